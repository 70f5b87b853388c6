#pragma once

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vornbase {

class clsFile;
struct ScrambleKey;
struct ScrambleLater;
template <class V, class K>
class clsCollection;
// Entries of a folder scan keyed by their full path; the list owns them.
using clsFileList = clsCollection<clsFile, clsString>;

// A file of the runtime library's streams with the binary encodings of archive files, packets and typed values,
// and an entry of a file list (folder, name, modification time, size, kind).
class clsFile {
public:
    clsFile() = default;
    // Reads the entry's information; opens the file too when a mode is given.
    explicit clsFile(const clsString& name, const char* mode = nullptr);
    clsFile(const clsFile&) = delete;
    clsFile& operator=(const clsFile&) = delete;
    virtual ~clsFile();

    // Opening and position
    bool Open(const clsString& name, const char* mode);
    // Writes into the bytes given, appended, until Close; nothing can be read or sought then.
    bool OpenMemory(std::string& bytes);
    bool Close();
    bool IsOk() const;
    bool ReadInfo(const clsString& name);
    int GetPosition() const;
    bool Seek(int offset);
    bool Rewind();
    bool SeekEnd();

    // Bytes and numbers
    int ReadByte();
    [[nodiscard]] bool WriteByte(int value);
    int ReadBytes(void* buffer, int count);
    [[nodiscard]] bool WriteBytes(const void* data, int count);
    [[nodiscard]] bool WriteString(const clsString& text);
    int WriteVarint(std::uint32_t value);
    std::uint32_t ReadVarint();
    [[nodiscard]] bool WriteTaggedInt(std::uint32_t value);
    [[nodiscard]] bool WriteNextNumber();
    // The byte 1, then n as a varint; false when the file is not open or a write failed.
    [[nodiscard]] bool WriteTaggedNumber(std::uint32_t n);
    // The file's running record count (kept across Open), incremented and written as a tagged number.
    [[nodiscard]] bool WriteNextRecordNumber();

    // Scrambled strings and dates
    bool ReadScrambledString(const ScrambleKey& key, clsString& text);
    [[nodiscard]] bool WriteScrambledString(const ScrambleKey& key, const clsString& text);
    // While a list is given, the scrambled strings are written plain and noted in it, to be scrambled later.
    void ScrambleAfter(std::vector<ScrambleLater>* later) noexcept { later_ = later; }
    bool ReadDate(const ScrambleKey& key, clsDateTime& date);
    [[nodiscard]] bool WriteDate(const ScrambleKey& key, const clsDateTime& date);
    // Set by the archive reader while it reads an archive of a format version below 26.
    static void SetOlderDateForm(bool older) noexcept;
    static bool OlderDateForm() noexcept;

    // The entry
    const clsString& Folder() const noexcept { return folder_; }
    const clsString& Name() const noexcept { return name_; }
    const clsDateTime& Modified() const noexcept { return modified_; }
    std::int64_t Size() const noexcept { return size_; }
    bool IsDirectory() const noexcept { return isDirectory_; }
    bool IsFile() const noexcept { return isFile_; }

    // Mode 0 files, 1 folders, any other both; the pattern is a % pattern; returns the list's count.
    [[nodiscard]] static int ScanFolder(const clsString& folder, const clsString& pattern, clsFileList& list, int mode,
                                        bool print, bool recurse);
    static int DeleteFiles(const clsFileList& list);

private:
    static void ScanInto(const clsString& folder, const clsString& pattern, clsFileList& list, int mode, bool print,
                         bool recurse);
    // Bytes left between the position and the end of the file.
    std::int64_t Remaining() const;

    std::FILE* stream_ = nullptr;
    std::string* memory_ = nullptr;
    std::vector<ScrambleLater>* later_ = nullptr;
    bool ownsStream_ = true;
    int sequence_ = 0;
    clsString folder_;
    clsString name_;
    clsDateTime modified_;
    std::int64_t size_ = 0;
    bool isDirectory_ = false;
    bool isFile_ = false;
};

} // namespace vornbase
