#include "VornBase/clsFile.h"
#include "VornBase/clsString.h"
#include "VornBase/clsVariant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using vornbase::clsFile;
using vornbase::clsString;
using vornbase::clsVariantString;

namespace {

namespace fs = std::filesystem;

class ScratchFile {
public:
    ScratchFile() : path_(fs::temp_directory_path() / ("strfile-" + std::to_string(std::random_device{}()))) {}
    ~ScratchFile() { fs::remove(path_); }
    clsString Name() const { return clsString(path_.string().c_str()); }
    void Write(const std::string& bytes) const
    {
        std::ofstream(path_, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string Read() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path path_;
};

std::string Std(const clsString& text)
{
    return std::string(text.Text(), std::size_t(text.Length()));
}

TEST(StringBridgeFileTest, CountedTextRoundTrip)
{
    ScratchFile scratch;
    const std::string body(300, 'q');
    {
        clsFile file(scratch.Name(), "wb");
        EXPECT_EQ(clsString(body.c_str()).WriteToFile(file, true), 302);
        EXPECT_EQ(clsString("abc").WriteToFile(file, false), 3);
        EXPECT_EQ(clsString().WriteToFile(file, true), 1);
    }
    EXPECT_EQ(scratch.Read(), std::string("\xAC\x02") + body + "abc" + std::string(1, '\0'));
    clsFile file(scratch.Name(), "rb");
    clsString text;
    EXPECT_TRUE(text.ReadCounted(file));
    EXPECT_EQ(Std(text), body);
    EXPECT_TRUE(text.ReadFromFile(file, 3));
    EXPECT_EQ(Std(text), "abc");
    EXPECT_TRUE(text.ReadCounted(file));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(StringBridgeFileTest, ReadingPastTheEnd)
{
    ScratchFile scratch;
    scratch.Write("0123456789");
    const struct {
        int seek;
        int n;
        const char* text;
        bool result;
    } rows[] = {
        {6, 10, "6789", false},
        {0, 4, "0123", true},
        {10, 5, "", false},
        {3, 0, "", true},
        {3, -1, "", false},
    };
    for (const auto& row : rows) {
        clsFile file(scratch.Name(), "rb");
        ASSERT_TRUE(file.Seek(row.seek));
        clsString text("previous");
        EXPECT_EQ(text.ReadFromFile(file, row.n), row.result) << row.seek << " " << row.n;
        EXPECT_EQ(Std(text), row.text) << row.seek << " " << row.n;
    }
}

TEST(StringBridgeFileTest, ForgedLengthReadsOnlyWhatIsThere)
{
    ScratchFile scratch;
    scratch.Write("\xFF\xFF\xFF\xFF\x07" "abc");
    clsFile file(scratch.Name(), "rb");
    clsString text;
    EXPECT_FALSE(text.ReadCounted(file));
    EXPECT_EQ(Std(text), "abc");
    EXPECT_LT(text.Capacity(), 1 << 20);
}

TEST(StringBridgeFileTest, VariantThroughAFile)
{
    ScratchFile scratch;
    clsString buffer;
    {
        clsFile file(scratch.Name(), "wb");
        EXPECT_EQ(clsVariantString(clsString("ab")).WriteToFile(file, buffer), 4);
        EXPECT_EQ(clsVariantString(clsString("xyz")).WriteToFile(file, buffer), 5);
    }
    EXPECT_EQ(scratch.Read(), std::string("\x4D\x02" "ab" "\x4D\x03" "xyz"));
    clsFile file(scratch.Name(), "rb");
    clsVariantString value;
    EXPECT_EQ(value.ReadFromFile(file, buffer), 4);
    EXPECT_EQ(Std(value.Text), "ab");
    EXPECT_EQ(value.ReadFromFile(file, buffer), 5);
    EXPECT_EQ(Std(value.Text), "xyz");
    EXPECT_EQ(value.ReadFromFile(file, buffer), 0);
    EXPECT_TRUE(value.Text.IsEmpty());

    clsFile closed;
    EXPECT_EQ(clsVariantString(clsString("ab")).WriteToFile(closed, buffer), 4);
}

TEST(StringBridgeFileTest, VariantReadRefusesOtherTypesAndCutValues)
{
    ScratchFile scratch;
    for (const std::string& bytes : {std::string("\x4F\x02" "ab"), std::string("\x4D\x09" "ab"),
                                    std::string("\x4D\xFF\xFF\xFF\xFF\x0F" "ab")}) {
        scratch.Write(bytes);
        clsFile file(scratch.Name(), "rb");
        clsString buffer;
        clsVariantString value(clsString("keep"));
        EXPECT_EQ(value.ReadFromFile(file, buffer), 0);
        EXPECT_TRUE(value.Text.IsEmpty());
    }
}

} // namespace
