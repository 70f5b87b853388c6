/*
 * Gives each archive test a private folder on disk and the means to build, damage and inspect
 * archive files byte by byte. A test makes the folder first, fills an archive through the table
 * helper, saves it under a name in that folder, then reads the raw bytes back, patches or counts
 * them and loads the result. The small converters carry text and bytes between standard strings
 * and the engine's string class.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace archivetest {

using vornbase::clsString;

// A folder of its own for each test, removed at the end.
class TempFolder {
public:
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart, but two instances in one test would
        // share the path, and the second would empty the first's folder.
        path_ = std::filesystem::temp_directory_path()
                / ("ferrolo_files_" + std::to_string(::getpid()) + "_" + (info != nullptr ? info->name() : "x"));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // A copy's destructor would delete the folder while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { std::filesystem::remove_all(path_); }

    const std::filesystem::path& Path() const { return path_; }
    clsString Name(const char* file) const { return clsString((path_ / file).string().c_str()); }
    // The names in the folder, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        // Hidden files and subfolders are listed too, so a leftover beside a save shows up.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const clsString& file)
{
    std::ifstream in(file.Text(), std::ios::binary);
    // Stream buffer iterators skip no whitespace, so bytes such as 0x20 survive; a file that
    // cannot be opened reads as empty.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const clsString& file, const std::string& bytes)
{
    std::ofstream out(file.Text(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline int CountOf(const std::string& bytes, const std::string& pattern)
{
    int count = 0;
    // Stepping by one counts overlapping matches: "aa" occurs twice in "aaa".
    for (std::size_t at = bytes.find(pattern); at != std::string::npos; at = bytes.find(pattern, at + 1)) {
        ++count;
    }
    return count;
}

inline std::string Hex(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes) {
        // Each int becomes one byte, zeros included: {3, 0} gives a string of length 2.
        text.push_back(static_cast<char>(b));
    }
    return text;
}

// A table of the given fields and types in the folder, made through the archive.
inline ferrolo::clsRowSet* MakeTable(ferrolo::clsArchivio& archive, const char* name, const char* fields,
                                     const char* types, int folder = 1, int autoIncIndex = -1)
{
    archive.CreateTable(ferrolo::clsTableInfo(nullptr, clsString(name), clsString(fields), clsString(types),
                                              clsString(), clsString(), clsString(), false, nullptr, folder,
                                              autoIncIndex, autoIncIndex, false, clsString(), false, clsString(),
                                              clsString(), clsString(), clsString()));
    return archive.FindRowSet(clsString(name));
}

inline clsString Str(const char* text)
{
    return clsString(text);
}

inline std::string Std(const clsString& text)
{
    // Passing the length keeps any zero byte inside the text.
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

} // namespace archivetest
