#pragma once

#include "VornBase/clsFile.h"
#include "VornBase/clsString.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace valuestest {

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline std::string Str(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// A file of its own in the temporary folder, removed at the end of the test.
class TempFile {
public:
    TempFile()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path()
                / ("values_" + std::to_string(::getpid()) + "_" + test->name() + "_" + std::to_string(counter_++));
    }
    ~TempFile() { std::filesystem::remove(path_); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    vornbase::clsString Name() const { return vornbase::clsString::FromStdString(path_.string()); }
    std::string Bytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void SetBytes(const std::string& bytes) const
    {
        std::ofstream out(path_, std::ios::binary);
        out << bytes;
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

} // namespace valuestest
