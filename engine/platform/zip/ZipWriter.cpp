#include "engine/platform/zip/ZipWriter.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace zipfile {

struct ZipWriter::Archive {
    zip_t* handle = nullptr;
    // The progress of the running Close, read by the entries' sources.
    const Progress* progress = nullptr;
    ~Archive()
    {
        if (handle != nullptr)
            zip_discard(handle);
    }
};

namespace {

// One added file: libzip reads it through this source when the archive is written, which lets each entry report
// its own progress.
class FileSource {
public:
    FileSource(const ZipWriter::Progress* const& progress, std::string path, std::string name, int index)
        : progress_(progress), path_(std::move(path)), name_(std::move(name)), index_(index)
    {
        zip_error_init(&error_);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() { zip_error_fini(&error_); }

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<FileSource*>(state)->Command(data, length, command);
    }

private:
    zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            return Open();
        case ZIP_SOURCE_READ:
            return Read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            in_.close();
            Report(100.0);
            return 0;
        case ZIP_SOURCE_STAT:
            return Stat(data, length);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE:
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t Open()
    {
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            zip_error_set(&error_, ZIP_ER_OPEN, errno);
            return -1;
        }
        size_ = static_cast<zip_uint64_t>(info.st_size);
        read_ = 0;
        in_.open(path_, std::ios::binary);
        if (!in_) {
            zip_error_set(&error_, ZIP_ER_OPEN, errno);
            return -1;
        }
        Report(0.0);
        return 0;
    }

    zip_int64_t Read(char* buffer, zip_uint64_t length)
    {
        in_.read(buffer, static_cast<std::streamsize>(length));
        if (in_.bad()) {
            zip_error_set(&error_, ZIP_ER_READ, errno);
            return -1;
        }
        const auto count = static_cast<zip_uint64_t>(in_.gcount());
        read_ += count;
        if (count > 0 && size_ > 0)
            Report(100.0 * static_cast<double>(read_ < size_ ? read_ : size_) / static_cast<double>(size_));
        return static_cast<zip_int64_t>(count);
    }

    zip_int64_t Stat(void* data, zip_uint64_t length)
    {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&error_, ZIP_ER_INVAL, 0);
            return -1;
        }
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0) {
            zip_error_set(&error_, ZIP_ER_READ, errno);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(info.st_size);
        st->mtime = info.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    void Report(double percent) const
    {
        if (progress_ != nullptr && *progress_)
            (*progress_)(index_, name_, percent);
    }

    const ZipWriter::Progress* const& progress_;
    std::string path_;
    std::string name_;
    int index_;
    zip_error_t error_;
    std::ifstream in_;
    zip_uint64_t size_ = 0;
    zip_uint64_t read_ = 0;
};

std::string StoredName(const std::filesystem::path& file, int mode, const std::string& baseFolder)
{
    if (mode == 1 && !baseFolder.empty()) {
        const std::filesystem::path relative =
            file.lexically_normal().lexically_relative(std::filesystem::path(baseFolder).lexically_normal());
        const std::string text = relative.generic_string();
        if (!text.empty() && text != "." && text.rfind("..", 0) != 0)
            return text;
    }
    return file.filename().string();
}

}  // namespace

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter() = default;

bool ZipWriter::Create(const std::string& path)
{
    if (archive_ || path.empty())
        return false;
    // libzip writes only at the close: a folder that cannot take the file is found now.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    if (!std::filesystem::is_directory(folder) || ::access(folder.c_str(), W_OK) != 0)
        return false;
    int error = 0;
    zip_t* handle = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (handle == nullptr)
        return false;
    archive_ = std::make_unique<Archive>();
    archive_->handle = handle;
    fileName_ = path;
    password_.clear();
    return true;
}

void ZipWriter::SetStorePath(int mode, const std::string& baseFolder)
{
    storePath_ = mode;
    baseFolder_ = baseFolder;
}

bool ZipWriter::Add(const std::string& path)
{
    return AddAs(path, StoredName(std::filesystem::path(path), storePath_, baseFolder_));
}

void ZipWriter::SetPassword(const std::string& password)
{
    password_ = password;
}

bool ZipWriter::AddAs(const std::string& path, const std::string& name)
{
    if (!archive_ || name.empty())
        return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    auto* state = new FileSource(archive_->progress, path, name, Count());
    zip_source_t* source = zip_source_function(archive_->handle, &FileSource::Callback, state);
    if (source == nullptr) {
        delete state;
        return false;
    }
    const zip_int64_t index = zip_file_add(archive_->handle, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    zip_file_set_external_attributes(archive_->handle, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(info.st_mode) << 16);
    if (!password_.empty() && zip_file_set_encryption(archive_->handle, static_cast<zip_uint64_t>(index),
                                                      ZIP_EM_AES_256, password_.c_str()) != 0) {
        zip_delete(archive_->handle, static_cast<zip_uint64_t>(index));
        return false;
    }
    return true;
}

int ZipWriter::Count() const
{
    if (!archive_)
        return 0;
    const zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
    return count < 0 ? 0 : static_cast<int>(count);
}

bool ZipWriter::Close(const Progress& progress)
{
    if (!archive_)
        return false;
    archive_->progress = &progress;
    const bool written = zip_close(archive_->handle) == 0;
    if (written)
        archive_->handle = nullptr;
    archive_.reset();
    return written;
}

void ZipWriter::Discard()
{
    archive_.reset();
}

}  // namespace zipfile
