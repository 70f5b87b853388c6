#pragma once
// Reading zip files: the entries' names, their bytes with a size limit, and extraction under a folder. Names that
// are absolute or climb out with ".." are refused; nothing trusts the sizes the file declares.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zipfile {

class ZipReader {
public:
    // Opens the file read-only; IsOpen tells whether it is a readable zip file. An empty password reads plain
    // entries only.
    explicit ZipReader(const std::string& path, const std::string& password = std::string());
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    bool IsOpen() const { return archive_ != nullptr; }
    int Count() const;
    // The stored name, "/" between folders; folder entries end with "/".
    std::string Name(int index) const;
    bool IsFolder(int index) const;
    // The entry's bytes; false when it cannot be read, is damaged or holds more than limit bytes.
    bool Read(int index, std::string& bytes, std::uint64_t limit) const;
    // Writes the entry to path through a temporary file renamed into place; an existing file is replaced only
    // after the whole entry was read and its checksum matched.
    bool ExtractTo(int index, const std::string& path) const;

private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
};

// The path below folder for a stored name; empty for a name that is empty, absolute, holds a drive, a zero byte
// or a ".." part.
std::string SafeEntryPath(const std::string& folder, const std::string& name);

// Extracts every file entry under folder (folders are created); extracted gets the paths written in entry order,
// failed the names refused or not extracted. False when the file is no readable zip or any entry failed.
bool ExtractAll(const std::string& zipPath, const std::string& folder, std::vector<std::string>& extracted,
                std::vector<std::string>& failed, const std::string& password = std::string());

}  // namespace zipfile
