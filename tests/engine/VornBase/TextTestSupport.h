/*
 * Gives the tests conversions between clsString and std::string by explicit length, whole-file
 * reading and writing, and a scratch folder that lives as long as its TempFolder object.
 */
#pragma once

#include "engine/VornBase/clsString.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace vornbase::testing {

// Passes the length along, so a zero byte does not mark the end of the input.
inline clsString Bytes(const std::string& bytes)
{
    clsString s;
    s.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    return s;
}

inline std::string Str(const clsString& s)
{
    return std::string(s.Text(), static_cast<std::size_t>(s.Length()));
}

// Binary mode keeps CR LF as stored. A file that cannot be opened reads as empty.
inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("condavero-test-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        // With an error code a failed removal is reported instead of thrown; an exception leaving
        // the destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    vornbase::clsString Name(const std::string& name) const { return clsString(File(name).c_str()); }

private:
    std::filesystem::path path_;
};

} // namespace vornbase::testing
