#pragma once
// Writing zip files: an archive is created, files are added by path and everything is written when it is closed,
// to a temporary file renamed into place, so a failed close leaves no half-written archive under the name.
#include <functional>
#include <memory>
#include <string>

namespace zipfile {

class ZipWriter {
public:
    // Per-file progress while the archive is written: the entry's position, its stored name and the share of its
    // bytes read so far, 0 to 100.
    using Progress = std::function<void(int index, const std::string& name, double percent)>;

    ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    // An archive still open is discarded.
    ~ZipWriter();

    // Starts a new archive at path; an existing file there is replaced when the archive is closed. False when the
    // archive cannot be started (a missing folder, an archive already open).
    [[nodiscard]] bool Create(const std::string& path);
    bool IsActive() const { return archive_ != nullptr; }
    const std::string& FileName() const { return fileName_; }

    // How added files are named inside: mode 0 by their file name alone, mode 1 by their path below baseFolder
    // (a file outside it keeps its file name alone).
    void SetStorePath(int mode, const std::string& baseFolder);

    // Adds a regular file, read when the archive is written. False when the file is missing or not a regular
    // file, no archive is open, or the archive already holds an entry of the same name.
    [[nodiscard]] bool Add(const std::string& path);
    // Adds a regular file under the given entry name ("/"-separated, relative), under the same rules as Add.
    [[nodiscard]] bool AddAs(const std::string& path, const std::string& name);
    int Count() const;

    // Files added from now on to the open archive are encrypted (AES-256) under the password; an empty password
    // adds them plain. A new archive starts without one.
    void SetPassword(const std::string& password);

    // Writes the archive and ends it. False when it cannot be written (a file that vanished or became
    // unreadable meanwhile): then nothing replaces the file at FileName. An archive without entries writes no file.
    [[nodiscard]] bool Close(const Progress& progress = Progress());
    // Ends the archive without writing it.
    void Discard();

private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
    std::string fileName_;
    int storePath_ = 0;
    std::string baseFolder_;
    std::string password_;
};

}  // namespace zipfile
