#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsVariant.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using vornbase::clsFile;
using vornbase::clsString;
using vornbase::clsVariantString;
using vornbase::testing::ReadAll;
using vornbase::testing::Str;
using vornbase::testing::TempFolder;
using vornbase::testing::WriteAll;

namespace {

TEST(StringBridgeFileTest, CountedTextRoundTrip)
{
    const TempFolder scratch;
    const std::string body(300, 'q');
    {
        clsFile file(scratch.Name("scratch.bin"), "wb");
        EXPECT_EQ(clsString(body.c_str()).WriteToFile(file, true), 302);
        EXPECT_EQ(clsString("abc").WriteToFile(file, false), 3);
        EXPECT_EQ(clsString().WriteToFile(file, true), 1);
    }
    EXPECT_EQ(ReadAll(scratch.Path() / "scratch.bin"), std::string("\xAC\x02") + body + "abc" + std::string(1, '\0'));
    clsFile file(scratch.Name("scratch.bin"), "rb");
    clsString text;
    EXPECT_TRUE(text.ReadCounted(file));
    EXPECT_EQ(Str(text), body);
    EXPECT_TRUE(text.ReadFromFile(file, 3));
    EXPECT_EQ(Str(text), "abc");
    EXPECT_TRUE(text.ReadCounted(file));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(StringBridgeFileTest, ReadingPastTheEnd)
{
    const TempFolder scratch;
    WriteAll(scratch.Path() / "scratch.bin", "0123456789");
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
        clsFile file(scratch.Name("scratch.bin"), "rb");
        ASSERT_TRUE(file.Seek(row.seek));
        clsString text("previous");
        EXPECT_EQ(text.ReadFromFile(file, row.n), row.result) << row.seek << " " << row.n;
        EXPECT_EQ(Str(text), row.text) << row.seek << " " << row.n;
    }
}

TEST(StringBridgeFileTest, ForgedLengthReadsOnlyWhatIsThere)
{
    const TempFolder scratch;
    WriteAll(scratch.Path() / "scratch.bin", "\xFF\xFF\xFF\xFF\x07" "abc");
    clsFile file(scratch.Name("scratch.bin"), "rb");
    clsString text;
    EXPECT_FALSE(text.ReadCounted(file));
    EXPECT_EQ(Str(text), "abc");
    EXPECT_LT(text.Capacity(), 1 << 20);
}

TEST(StringBridgeFileTest, VariantThroughAFile)
{
    const TempFolder scratch;
    clsString buffer;
    {
        clsFile file(scratch.Name("scratch.bin"), "wb");
        EXPECT_EQ(clsVariantString(clsString("ab")).WriteToFile(file, buffer), 4);
        EXPECT_EQ(clsVariantString(clsString("xyz")).WriteToFile(file, buffer), 5);
    }
    EXPECT_EQ(ReadAll(scratch.Path() / "scratch.bin"), std::string("\x4D\x02" "ab" "\x4D\x03" "xyz"));
    clsFile file(scratch.Name("scratch.bin"), "rb");
    clsVariantString value;
    EXPECT_EQ(value.ReadFromFile(file, buffer), 4);
    EXPECT_EQ(Str(value.Text), "ab");
    EXPECT_EQ(value.ReadFromFile(file, buffer), 5);
    EXPECT_EQ(Str(value.Text), "xyz");
    EXPECT_EQ(value.ReadFromFile(file, buffer), 0);
    EXPECT_TRUE(value.Text.IsEmpty());

    clsFile closed;
    EXPECT_EQ(clsVariantString(clsString("ab")).WriteToFile(closed, buffer), 4);
}

TEST(StringBridgeFileTest, VariantReadRefusesOtherTypesAndCutValues)
{
    const TempFolder scratch;
    for (const std::string& bytes : {std::string("\x4F\x02" "ab"), std::string("\x4D\x09" "ab"),
                                    std::string("\x4D\xFF\xFF\xFF\xFF\x0F" "ab")}) {
        WriteAll(scratch.Path() / "scratch.bin", bytes);
        clsFile file(scratch.Name("scratch.bin"), "rb");
        clsString buffer;
        clsVariantString value(clsString("keep"));
        EXPECT_EQ(value.ReadFromFile(file, buffer), 0);
        EXPECT_TRUE(value.Text.IsEmpty());
    }
}

} // namespace
