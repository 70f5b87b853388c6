/*
 * Reads zip archives through libzip, by entry index, either into memory up to a limit or onto
 * disk. An archive that does not open leaves the reader without a handle, and its methods then
 * answer with zero, empty or false. ExtractAll ties the pieces together: each name goes through
 * SafeEntryPath to get a path under the target folder, then ExtractTo writes the entry under a
 * temporary name and renames it when complete.
 */
#include "engine/platform/zip/ZipReader.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace zipfile {

// Owns the libzip handle. Discarding closes it without writing anything back.
struct ZipReader::Archive {
    zip_t* handle = nullptr;
    ~Archive()
    {
        if (handle != nullptr)
            zip_discard(handle);
    }
};

namespace {

// Closes the opened entry on every way out of a method. It must go before the archive it came
// from, so it is kept local to a call.
class Entry {
public:
    Entry(zip_t* archive, int index) : file_(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0)) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry()
    {
        if (file_ != nullptr)
            zip_fclose(file_);
    }
    bool IsOpen() const { return file_ != nullptr; }
    // Bytes read, 0 at the end, -1 on a damaged entry (a checksum that fails is reported at the end).
    zip_int64_t Read(char* buffer, std::size_t size) { return zip_fread(file_, buffer, size); }

private:
    zip_file_t* file_;
};

}  // namespace

ZipReader::ZipReader(const std::string& path, const std::string& password)
{
    int error = 0;
    // The added consistency check makes libzip refuse archives whose headers disagree, not just
    // files that are no zip.
    zip_t* handle = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (handle == nullptr)
        return;
    archive_ = std::make_unique<Archive>();
    archive_->handle = handle;
    if (!password.empty())
        zip_set_default_password(handle, password.c_str());
}

// Defaulted here, where Archive is a complete type and can be deleted.
ZipReader::~ZipReader() = default;

int ZipReader::Count() const
{
    if (!archive_)
        return 0;
    const zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

std::string ZipReader::Name(int index) const
{
    if (!archive_ || index < 0 || index >= Count())
        return std::string();
    const char* name = zip_get_name(archive_->handle, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    return name == nullptr ? std::string() : std::string(name);
}

bool ZipReader::IsFolder(int index) const
{
    // A zip marks a folder only by the slash that ends its name.
    const std::string name = Name(index);
    return !name.empty() && name.back() == '/';
}

// True only when the entry was read to its end, where the checksum is verified. On false, bytes
// may hold the part read so far.
bool ZipReader::Read(int index, std::string& bytes, std::uint64_t limit) const
{
    bytes.clear();
    if (!archive_ || index < 0 || index >= Count())
        return false;
    Entry entry(archive_->handle, index);
    if (!entry.IsOpen())
        return false;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = entry.Read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Counts the bytes really unpacked, not the size the archive declares. An entry of exactly
        // limit bytes passes.
        if (bytes.size() + static_cast<std::uint64_t>(n) > limit)
            return false;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Replaces a file already at path, but only once the entry is complete; until then the data lies
// beside it.
bool ZipReader::ExtractTo(int index, const std::string& path) const
{
    if (!archive_ || index < 0 || index >= Count() || IsFolder(index))
        return false;
    Entry entry(archive_->handle, index);
    if (!entry.IsOpen())
        return false;
    const std::string temporary = path + ".part" + std::to_string(getpid());
    bool complete = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        char buffer[65536];
        // Also ends when the file cannot be opened or a write fails; complete then stays false.
        while (out) {
            const zip_int64_t n = entry.Read(buffer, sizeof buffer);
            if (n < 0)
                break;
            if (n == 0) {
                complete = true;
                break;
            }
            out.write(buffer, n);
        }
        // Flushed before the check, so that a full disk shows up in the stream's state; the block
        // then closes the file ahead of the rename.
        out.flush();
        complete = complete && static_cast<bool>(out);
    }
    std::error_code error;
    if (complete)
        std::filesystem::rename(temporary, path, error);
    if (!complete || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// Joins the name to folder piece by piece, with both slashes as separators. "a/./b//c" under "/d"
// gives "/d/a/b/c", while "a/../b", "/a" and "C:a" give an empty text, which means refused.
std::string SafeEntryPath(const std::string& folder, const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != std::string::npos ||
        (name.size() > 1 && name[1] == ':'))
        return std::string();
    std::string path = folder;
    std::size_t start = 0;
    // The bound includes name.size(): a name ending in a slash gives one last empty piece, which
    // is skipped.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..")
            return std::string();
        if (!part.empty() && part != ".")
            path += "/" + part;
        start = end + 1;
    }
    // A name such as "./" adds nothing and would stand for the folder itself, so it is refused
    // too.
    return path == folder ? std::string() : path;
}

// Goes on past entries that fail and adds them to failed by their archive name; extracted gets
// paths on disk, without folders. Neither list is cleared, so failed must come in empty for the
// result to speak of this archive alone.
bool ExtractAll(const std::string& zipPath, const std::string& folder, std::vector<std::string>& extracted,
                std::vector<std::string>& failed, const std::string& password)
{
    const ZipReader reader(zipPath, password);
    if (!reader.IsOpen())
        return false;
    for (int i = 0; i < reader.Count(); ++i) {
        const std::string name = reader.Name(i);
        const std::string path = SafeEntryPath(folder, name);
        if (path.empty()) {
            failed.push_back(name);
            continue;
        }
        std::error_code error;
        if (reader.IsFolder(i)) {
            std::filesystem::create_directories(path, error);
            continue;
        }
        // Archives need not list their folders, so the parent is made here. Its error is not
        // looked at: ExtractTo then fails to open its file and the entry is listed as failed.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        if (reader.ExtractTo(i, path))
            extracted.push_back(path);
        else
            failed.push_back(name);
    }
    return failed.empty();
}

}  // namespace zipfile
