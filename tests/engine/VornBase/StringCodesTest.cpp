#include "engine/VornBase/clsString.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <set>
#include <string>

using vornbase::clsString;
using vornbase::testing::Bytes;
using vornbase::testing::Str;

TEST(StringCodesTest, MD5)
{
    struct Row {
        std::string text;
        bool lowerCase;
        const char* digest;
    };
    const Row rows[] = {
        {"", false, "D41D8CD98F00B204E9800998ECF8427E"},
        {"", true, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", false, "900150983CD24FB0D6963F7D28E17F72"},
        {"The quick brown fox jumps over the lazy dog", true, "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("a\0b", 3), false, "70350F6027BCE3713F6B76473084309B"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(Bytes(row.text).MD5(row.lowerCase)), row.digest) << row.text;
}

TEST(StringCodesTest, ReverseBlocks)
{
    struct Row {
        const char* text;
        int n;
        const char* result;
    };
    const Row rows[] = {
        {"abcd", 1, "dcba"},
        {"D41D8CD9", 2, "D98C1DD4"},
        {"abcdef", 3, "defabc"},
        {"abcde", 2, "decab"},
        {"abc", 2, "abc"},
        {"abcd", 0, "abcd"},
        {"abcd", -2, "abcd"},
        {"", 1, ""},
    };
    for (const Row& row : rows) {
        clsString text(row.text);
        text.ReverseBlocks(row.n);
        EXPECT_EQ(Str(text), row.result) << row.text << " " << row.n;
    }
}

TEST(StringCodesTest, EncodeBase64)
{
    struct Row {
        std::string text;
        int lineLength;
        const char* lineBreak;
        std::string encoded;
    };
    const std::string line57(57, 'x');
    std::string expected57;
    for (int i = 0; i < 19; ++i)
        expected57 += "eHh4";
    const Row rows[] = {
        {"", 0, "", ""},
        {"abc", 0, "", "YWJj"},
        {"ab", 0, "", "YWI="},
        {"a", 0, "", "YQ=="},
        {std::string("\xff\x00\xfe", 3), 0, "", "/wD+"},
        {line57, 76, "\r\n", expected57 + "\r\n"},
        {line57 + "x", 76, "\r\n", expected57 + "\r\neA==" },
        {"abcabc", 4, "|", "YWJj|YWJj|"},
        {"abcabc", 3, "|", "YWJjYWJj"},
        {"abcabc", 76, "", "YWJjYWJj"},
    };
    for (const Row& row : rows) {
        clsString text = Bytes(row.text);
        text.EncodeBase64(row.lineLength, clsString(row.lineBreak));
        EXPECT_EQ(Str(text), row.encoded) << row.text;
    }
}

TEST(StringCodesTest, DecodeBase64)
{
    struct Row {
        const char* encoded;
        std::string decoded;
    };
    const Row rows[] = {
        {"YWJj", "abc"},
        {"YW Jj\r\n", "abc"},
        {"YWI=", "ab"},
        {"YQ==", "a"},
        {"YWJjY", "abc"},
        {"/wD+", std::string("\xff\x00\xfe", 3)},
        {"Y", ""},
        {"", ""},
        {"\t=\r\n", ""},
        {"*!*!", std::string("\0\0\0", 3)},
    };
    for (const Row& row : rows) {
        clsString text(row.encoded);
        text.DecodeBase64();
        EXPECT_EQ(Str(text), row.decoded) << row.encoded;
    }
}

TEST(StringCodesTest, Base64RoundTripOfEveryByte)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    clsString text = Bytes(all);
    text.EncodeBase64(76, clsString("\r\n"));
    text.DecodeBase64();
    EXPECT_EQ(Str(text), all);
}

TEST(StringCodesTest, ToHexTextAndParseHex)
{
    EXPECT_EQ(Str(Bytes(std::string("\x01\xab\x00", 3)).ToHexText(clsString(" "), false, false)), "01 AB 00 ");
    EXPECT_EQ(Str(Bytes("\xab").ToHexText(clsString(""), true, true)), "\"ab\"");
    EXPECT_EQ(Str(clsString().ToHexText(clsString(","), false, true)), "\"\"");

    struct Row {
        const char* text;
        std::uint64_t value;
    };
    const Row rows[] = {
        {"", 0},
        {"FF", 255},
        {"ff", 255},
        {"1A2b", 0x1A2B},
        {"FFFFFFFFFFFFFFFF", UINT64_MAX},
        {"10000000000000000", 0},
        {"G", 16},
    };
    for (const Row& row : rows)
        EXPECT_EQ(clsString(row.text).ParseHex(), row.value) << row.text;
}

TEST(StringCodesTest, CheckChar)
{
    struct Row {
        std::string text;
        char check;
    };
    const Row rows[] = {
        {"", 0},
        {std::string(1, '\x24'), 'Z'},
        {std::string(1, '\x25'), '0'},
        {std::string(1, '\x23'), 'Y'},
        {"AB", 'G'},
        {"0", 'B'},
        // Bytes above 127 count as negative: the remainder is taken non-negative.
        {"\xff", 'Y'},
        {"\x80", 'F'},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Bytes(row.text).CheckChar(), row.check) << row.text;
}

TEST(StringCodesTest, Base31Codes)
{
    struct Row {
        std::uint64_t value;
        int width;
        const char* code;
    };
    const Row rows[] = {
        {0, 3, "ZZZ"},
        {31, 0, "YZ"},
        {18, 0, "X"},
        {19, 0, "W"},
        {24, 0, "V"},
        {30, 2, "ZU"},
        {UINT64_MAX, 0, nullptr},
    };
    for (const Row& row : rows) {
        clsString code;
        code.AssignBase31Code(row.value, row.width);
        if (row.code != nullptr) {
            EXPECT_EQ(Str(code), row.code) << row.value;
        }
        EXPECT_EQ(code.ParseBase31Code(), row.value) << row.value;
    }
}

TEST(StringCodesTest, Base36CodeEndsWithItsCheckCharacter)
{
    clsString code;
    code.AssignBase36Code(35, 3);
    EXPECT_EQ(Str(code), "00Z" + std::string(1, clsString("00Z").CheckChar()));
    code.AssignBase36Code(36 * 36, 0);
    EXPECT_EQ(Str(code).substr(0, 3), "100");
    EXPECT_EQ(code.Length(), 4);
}

TEST(StringCodesTest, Letters)
{
    struct Row {
        std::uint64_t value;
        const char* letters;
    };
    const Row rows[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"},
        {UINT64_MAX, "GKGWBYLWRXTLPP"},
    };
    for (const Row& row : rows) {
        clsString text;
        text.AssignLetters(row.value);
        EXPECT_EQ(Str(text), row.letters) << row.value;
        EXPECT_EQ(text.ParseLetters(), row.value) << row.letters;
    }
}

TEST(StringCodesTest, Checksum16)
{
    struct Row {
        std::string text;
        std::uint16_t sum;
    };
    const Row rows[] = {
        {"", 0},
        {"A", 0x0041},
        {"AB", 0x4241},
        {"ABAB", 0},
        {"ABC", 0x4241 ^ 0x0043},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Bytes(row.text).Checksum16(), row.sum) << row.text;
}

TEST(StringCodesTest, AppendVarint)
{
    struct Row {
        std::uint64_t value;
        std::string bytes;
    };
    const Row rows[] = {
        {0, std::string(1, '\0')},
        {127, "\x7f"},
        {128, "\x80\x01"},
        {300, "\xac\x02"},
        {4294967295u, "\xff\xff\xff\xff\x0f"},
        {UINT64_MAX, "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"},
    };
    for (const Row& row : rows) {
        clsString text("x");
        text.AppendVarint64(row.value);
        EXPECT_EQ(Str(text), "x" + row.bytes) << row.value;
        int position = 1;
        EXPECT_EQ(text.ReadVarint(position), row.value);
        EXPECT_EQ(position, text.Length());
        if (row.value <= UINT32_MAX) {
            clsString narrow;
            narrow.AppendVarint(static_cast<std::uint32_t>(row.value));
            EXPECT_EQ(Str(narrow), row.bytes) << row.value;
        }
    }
}

TEST(StringCodesTest, ReadVarintAtTheEdges)
{
    struct Row {
        std::string bytes;
        int position;
        std::uint64_t value;
        int after;
    };
    const Row rows[] = {
        {"\xac\x02", 2, 0, 2},
        {"\xac\x02", 5, 0, 5},
        {"\xac\x02", -1, 0, -1},
        {"", 0, 0, 0},
        // Cut off by the end of the text: the groups read so far.
        {"\xac", 0, 0x2c, 1},
        {"\x05\xac\x02", 1, 300, 3},
        // Longer than 64 bits: refused, the position does not move.
        {"\xff\xff\xff\xff\xff\xff\xff\xff\xff\x02", 0, 0, 0},
        {"\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01", 0, 0, 0},
        {"\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01", 0, 0x8000000000000000u, 10},
    };
    for (const Row& row : rows) {
        int position = row.position;
        EXPECT_EQ(Bytes(row.bytes).ReadVarint(position), row.value) << row.position;
        EXPECT_EQ(position, row.after) << row.position;
    }
}

TEST(StringCodesTest, ReadInt64)
{
    const clsString text = Bytes(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    int position = 0;
    EXPECT_EQ(text.ReadInt64(position), 0x0807060504030201u);
    EXPECT_EQ(position, 8);
    position = 2;
    EXPECT_EQ(text.ReadInt64(position), 0);
    EXPECT_EQ(position, 9);
    position = -3;
    EXPECT_EQ(text.ReadInt64(position), 0);
    EXPECT_EQ(position, 9);
}

TEST(StringCodesTest, ReadBytes)
{
    struct Row {
        int position;
        int n;
        const char* result;
        int after;
    };
    const Row rows[] = {
        {0, 3, "abc", 3},
        {3, 10, "de", 13},
        {5, 2, "", 7},
        {9, 2, "", 11},
        {1, -1, "", 1},
        {-2, 3, "", -2},
        {1, 0, "", 1},
        {2, INT_MAX, "cde", INT_MAX},
    };
    const clsString text("abcde");
    for (const Row& row : rows) {
        int position = row.position;
        EXPECT_EQ(Str(text.ReadBytes(position, row.n)), row.result) << row.position << " " << row.n;
        EXPECT_EQ(position, row.after) << row.position << " " << row.n;
    }
}

TEST(StringCodesTest, ReadChar)
{
    const clsString text("ab");
    int position = 0;
    EXPECT_EQ(text.ReadChar(position), 'a');
    EXPECT_EQ(text.ReadChar(position), 'b');
    EXPECT_EQ(position, 2);
    EXPECT_EQ(text.ReadChar(position), 0);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(text.ReadChar(position), 0);
    EXPECT_EQ(position, -1);
    position = 0;
    EXPECT_EQ(clsString().ReadChar(position), 0);
    EXPECT_EQ(position, -1);
}

TEST(StringCodesTest, NewGuidTextShape)
{
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string plain = Str(clsString::NewGuidText(false));
        ASSERT_EQ(plain.size(), 36u);
        for (std::size_t k = 0; k < plain.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(plain[k], '-') << plain;
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(plain[k])) && !std::islower(plain[k])) << plain;
        }
        seen.insert(plain);
    }
    EXPECT_GT(seen.size(), 1u);
    const std::string braced = Str(clsString::NewGuidText(true));
    ASSERT_EQ(braced.size(), 38u);
    EXPECT_EQ(braced.front(), '{');
    EXPECT_EQ(braced.back(), '}');
}
