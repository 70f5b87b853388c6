#include "engine/VornBase/clsFile.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsTimer.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace vornbase {

namespace {

// Per thread: two archives read at once on two threads keep their own date forms.
thread_local bool olderDateForm = false;

constexpr int kMaxVarintBytes = 5;

std::string_view View(const clsString& text) noexcept
{
    return std::string_view(text.Text(), static_cast<std::size_t>(text.Length()));
}

clsString FromView(std::string_view text)
{
    clsString result;
    result.Assign(static_cast<int>(text.size()), text.data());
    return result;
}

clsString Joined(const clsString& folder, const clsString& name)
{
    return clsString::JoinedPath(folder, name);
}

} // namespace

clsFile::clsFile(const clsString& name, const char* mode)
{
    if (name.IsEmpty())
        return;
    ReadInfo(name);
    if (mode)
        Open(name, mode);
}

clsFile::~clsFile()
{
    Close();
}

bool clsFile::Open(const clsString& name, const char* mode)
{
    Close();
    ownsStream_ = true;
    name_ = name;
    if (!name.IsEmpty() && mode)
        stream_ = std::fopen(name.SystemPath().c_str(), mode);
    return IsOk();
}

bool clsFile::OpenMemory(std::string& bytes)
{
    Close();
    name_.Clear();
    memory_ = &bytes;
    return true;
}

bool clsFile::Close()
{
    // A write that failed only when the buffer went out is reported here.
    bool ok = true;
    if (stream_ && ownsStream_)
        ok = std::fclose(stream_) == 0;
    stream_ = nullptr;
    memory_ = nullptr;
    return ok;
}

bool clsFile::IsOk() const
{
    return memory_ != nullptr || (stream_ && !std::ferror(stream_));
}

bool clsFile::ReadInfo(const clsString& name)
{
    std::string_view path = View(name);
    std::size_t slash = path.find_last_of("/\\");
    folder_ = slash == std::string_view::npos ? clsString() : FromView(path.substr(0, slash));
    std::size_t nameStart = path.find_last_of("/\\:");
    name_ = FromView(nameStart == std::string_view::npos ? path : path.substr(nameStart + 1));
    struct stat info {};
    if (!name.IsEmpty() && ::stat(name.SystemPath().c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) {
        isDirectory_ = S_ISDIR(info.st_mode);
        isFile_ = S_ISREG(info.st_mode);
        modified_.SetFromTime(info.st_mtime);
        size_ = static_cast<std::int64_t>(info.st_size);
        return true;
    }
    modified_.Clear();
    size_ = 0;
    isDirectory_ = false;
    isFile_ = false;
    return false;
}

int clsFile::GetPosition() const
{
    if (memory_ != nullptr)
        return static_cast<int>(memory_->size());
    return stream_ ? static_cast<int>(std::ftell(stream_)) : -1;
}

bool clsFile::Seek(int offset)
{
    if (offset < 0)
        return true;
    return stream_ && std::fseek(stream_, offset, SEEK_SET) == 0;
}

bool clsFile::Rewind()
{
    return stream_ && std::fseek(stream_, 0, SEEK_SET) == 0;
}

bool clsFile::SeekEnd()
{
    return stream_ && std::fseek(stream_, 0, SEEK_END) == 0;
}

int clsFile::ReadByte()
{
    if (!stream_)
        return -1;
    int c = std::fgetc(stream_);
    return c == EOF ? -1 : c;
}

bool clsFile::WriteByte(int value)
{
    if (memory_ != nullptr) {
        memory_->push_back(static_cast<char>(value));
        return true;
    }
    return stream_ && std::fputc(static_cast<unsigned char>(value), stream_) != EOF;
}

int clsFile::ReadBytes(void* buffer, int count)
{
    if (!stream_ || !buffer || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(count), stream_));
}

bool clsFile::WriteBytes(const void* data, int count)
{
    if (memory_ != nullptr && data && count > 0) {
        memory_->append(static_cast<const char*>(data), static_cast<std::size_t>(count));
        return true;
    }
    if (!stream_ || !data || count <= 0)
        return false;
    return std::fwrite(data, static_cast<std::size_t>(count), 1, stream_) == 1;
}

bool clsFile::WriteString(const clsString& text)
{
    return WriteBytes(text.Text(), text.Length());
}

int clsFile::WriteVarint(std::uint32_t value)
{
    unsigned char bytes[kMaxVarintBytes];
    int n = 0;
    do {
        unsigned char group = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        bytes[n++] = value != 0 ? static_cast<unsigned char>(group | 0x80) : group;
    } while (value != 0);
    return WriteBytes(bytes, n) ? n : 0;
}

std::uint32_t clsFile::ReadVarint()
{
    std::uint32_t value = 0;
    // Five groups hold 32 bits; a longer number does not come from WriteVarint and is cut there.
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        int byte = ReadByte();
        if (byte < 0)
            return 0;
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}

bool clsFile::WriteTaggedInt(std::uint32_t value)
{
    if (!WriteByte(1))
        return false;
    WriteVarint(value);
    return IsOk();
}

bool clsFile::WriteNextNumber()
{
    ++sequence_;
    return WriteTaggedInt(static_cast<std::uint32_t>(sequence_));
}

bool clsFile::WriteTaggedNumber(std::uint32_t n)
{
    return WriteTaggedInt(n);
}

bool clsFile::WriteNextRecordNumber()
{
    return stream_ != nullptr && WriteNextNumber();
}

std::int64_t clsFile::Remaining() const
{
    struct stat info {};
    long position = stream_ ? std::ftell(stream_) : -1;
    if (position < 0 || ::fstat(fileno(stream_), &info) != 0)
        return 0;
    return info.st_size > position ? static_cast<std::int64_t>(info.st_size) - position : 0;
}

bool clsFile::ReadScrambledString(const ScrambleKey& key, clsString& text)
{
    text.Clear();
    if (!stream_)
        return false;
    std::uint32_t length = ReadVarint();
    // A length cut off by the end of the file, or one beyond what the file still holds, is refused. A short text
    // is read without asking the file's size: a short read refuses it as well.
    constexpr std::uint32_t shortText = 4096;
    if (std::feof(stream_) || (length > shortText && length > static_cast<std::uint64_t>(Remaining()))
        || length > 0x7FFFFFF0u)
        return false;
    if (length == 0)
        return IsOk();
    std::unique_ptr<char[]> bytes(new char[length]);
    if (ReadBytes(bytes.get(), static_cast<int>(length)) != static_cast<int>(length))
        return false;
    text.Assign(static_cast<int>(length), bytes.get());
    text.Unscramble(key);
    return true;
}

bool clsFile::WriteScrambledString(const ScrambleKey& key, const clsString& text)
{
    if (later_ != nullptr && !text.IsEmpty()) {
        if (WriteVarint(static_cast<std::uint32_t>(text.Length())) == 0)
            return false;
        const std::int64_t at = memory_ != nullptr ? static_cast<std::int64_t>(memory_->size()) : std::ftell(stream_);
        if (at < 0)
            return false;
        later_->push_back({at, text.Length(), key});
        return WriteString(text);
    }
    clsString copy = text;
    copy.Scramble(key);
    if (WriteVarint(static_cast<std::uint32_t>(copy.Length())) == 0)
        return false;
    return copy.IsEmpty() ? IsOk() : WriteString(copy);
}

bool clsFile::ReadDate(const ScrambleKey& key, clsDateTime& date)
{
    date.Clear();
    if (OlderDateForm()) {
        unsigned char bytes[4];
        if (ReadBytes(bytes, 4) != 4)
            return false;
        UnscrambleBuffer(key, bytes, 4);
        std::int32_t days = static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)
                                                      | (static_cast<std::uint32_t>(bytes[3]) << 24));
        return date.SetDaySerial(days);
    }
    clsString raw;
    if (!ReadScrambledString(key, raw))
        return false;
    if (raw.Length() != 8 || !date.FromBytes(raw)) {
        date.Clear();
        return raw.IsEmpty();
    }
    return true;
}

bool clsFile::WriteDate(const ScrambleKey& key, const clsDateTime& date)
{
    return WriteScrambledString(key, date.IsValid() ? date.ToBytes() : clsString());
}

void clsFile::SetOlderDateForm(bool older) noexcept
{
    olderDateForm = older;
}

bool clsFile::OlderDateForm() noexcept
{
    return olderDateForm;
}

clsString clsString::FindFile(const clsString& name, const clsCStrings& folders, bool tryName)
{
    for (int i = 0; i < folders.Count(); ++i) {
        const clsString* folder = folders.GetItem(i);
        if (!folder)
            continue;
        clsString path = Joined(*folder, name);
        if (path.FileExists())
            return path;
    }
    return tryName && name.FileExists() ? name : clsString();
}

void clsFile::ScanInto(const clsString& folder, const clsString& pattern, clsFileList& list, int mode, bool print,
                       bool recurse)
{
    namespace fs = std::filesystem;
    std::vector<clsString> subfolders;
    std::error_code error;
    for (fs::directory_iterator it(folder.ToStdString(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kindError;
        const bool directory = it->is_directory(kindError);
        const clsString fileName(name.c_str());
        const clsString path = Joined(folder, fileName);
        if (recurse && directory)
            subfolders.push_back(path);
        if ((mode == 0 && directory) || (mode == 1 && !directory))
            continue;
        if (!pattern.IsEmpty() && !fileName.Match(pattern, 128, false))
            continue;
        if (print)
            clsTSafeOutput::Shared().Print(path);
        auto entry = std::make_unique<clsFile>();
        entry->folder_ = folder;
        entry->name_ = fileName;
        entry->isDirectory_ = directory;
        entry->isFile_ = !directory && it->is_regular_file(kindError);
        entry->size_ = entry->isFile_ ? static_cast<std::int64_t>(it->file_size(kindError)) : 0;
        if (list.AddRef(path, entry.get()) >= 0)
            entry.release();
        if (print)
            clsTSafeOutput::Shared().Print(path);
    }
    for (const auto& subfolder : subfolders)
        ScanInto(subfolder, pattern, list, mode, print, recurse);
}

int clsFile::ScanFolder(const clsString& folder, const clsString& pattern, clsFileList& list, int mode, bool print,
                        bool recurse)
{
    try {
        ScanInto(folder, pattern, list, mode, print, recurse);
    } catch (...) {
        list.Clear(true);
        return 0;
    }
    return list.Count();
}

int clsFile::DeleteFiles(const clsFileList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (const clsString* key = list.KeyAt(i))
            key->RemoveFile();
    }
    return list.Count();
}

bool clsString::FileExists() const
{
    if (IsEmpty())
        return false;
    std::ifstream file(SystemPath(), std::ios::binary);
    return file.is_open();
}

std::int64_t clsString::FileSize() const
{
    if (IsEmpty())
        return -1;
    std::ifstream file(SystemPath(), std::ios::binary | std::ios::ate);
    if (!file.is_open())
        return -1;
    return static_cast<std::int64_t>(file.tellg());
}

bool clsString::RemoveFile() const
{
    return !IsEmpty() && std::remove(SystemPath().c_str()) == 0;
}

bool clsString::RenameFile(const clsString& newName) const
{
    return !IsEmpty() && !newName.IsEmpty() && std::rename(SystemPath().c_str(), newName.SystemPath().c_str()) == 0;
}

bool clsString::ForceDirectories() const
{
    std::string_view path(Text(), static_cast<std::size_t>(Length()));
    if (path.empty() || path == "\\\\" || path.back() == ':')
        return true;
    std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos && slash > 0)
        FromView(path.substr(0, slash)).ForceDirectories();
    return ::mkdir(SystemPath().c_str(), 0777) == 0;
}

bool clsString::CopyFileTo(const clsString& target) const
{
    // Through the safe write, so a failed copy leaves the target as it was.
    return !IsEmpty() && !target.IsEmpty() && CopiaFileSicuro(SystemPath(), target.SystemPath());
}

} // namespace vornbase
