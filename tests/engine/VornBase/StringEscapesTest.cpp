/*
 * Checks the methods that escape text for markup, JSON, URLs and separated lists, and those that
 * reduce it to a key or a signature. Tables pair a text with its exact result, and round trips
 * send a run of byte values through an encoder and its decoder. Bytes from 80 hex up are taken as
 * Windows-1252, so 80 becomes the euro sign, 8364 or 20AC. The decoders also get broken input,
 * which must give a defined result.
 */
#include "engine/VornBase/clsString.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using vornbase::clsString;
using vornbase::testing::Bytes;
using vornbase::testing::Str;

namespace {

std::string AllBytesFrom(int first)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap to 0 and never reach 256.
    for (int byte = first; byte < 256; ++byte)
        all += static_cast<char>(byte);
    return all;
}

} // namespace

// An ampersand is escaped even where it already starts an entity. basicOnly leaves double quotes
// alone, and high bytes turn into numbers only with numericHigh.
TEST(StringEscapesTest, EncodeEntities)
{
    struct Row {
        std::string text;
        bool quoted;
        bool numericHigh;
        bool basicOnly;
        std::string encoded;
    };
    const Row rows[] = {
        {"a<b & \"c\"", false, false, false, "a&lt;b &amp; &quot;c&quot;"},
        {"a<b & \"c\"", false, false, true, "a&lt;b &amp; \"c\""},
        {"it's > x\r\n", false, false, false, "it&apos;s &gt; x&#13;&#10;"},
        {"&amp;", false, false, false, "&amp;amp;"},
        {"x", true, false, false, "\"x\""},
        {"\xe8", false, false, false, "\xe8"},
        {"\xe8", false, true, false, "&#232;"},
        // The euro byte is written as its own character, not as the C1 control 128.
        {"\x80 \x9c", false, true, false, "&#8364; &#339;"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(Bytes(row.text).EncodeEntities(row.quoted, row.numericHigh, row.basicOnly)), row.encoded)
            << row.text;
}

// Decoding is a single pass: "&amp;lt;" becomes "&lt;" and stops there. An unknown name loses its
// ampersand, while a malformed or overflowing number stays as written. A number may lack its
// semicolon at the end of the text, but not before a blank.
TEST(StringEscapesTest, DecodeEntities)
{
    struct Row {
        std::string text;
        // When false, entities between double quotes are left encoded.
        bool insideQuotesToo;
        std::string decoded;
    };
    const Row rows[] = {
        {"x&amp;lt;y", false, "x&lt;y"},
        {"a &copy; b", false, "a copy; b"},
        {"&#65;", false, "A"},
        {"&#x41;&#X4a;", false, "AJ"},
        {"&lt;&gt;&apos;&quot;&#13;&#10;", false, "<>'\"\r\n"},
        {"\"&amp;\" &amp;", false, "\"&amp;\" &"},
        {"\"&amp;\" &amp;", true, "\"&\" &"},
        {"&#232;&#8364;&#339;", false, "\xe8\x80\x9c"},
        // Older writers stored the byte itself as the reference.
        {"&#128;", false, "\x80"},
        {"&#9731;", false, "?"},
        {"&#65", false, "A"},
        {"&#6x5;z", false, "&#6x5;z"},
        {"&#;", false, "&#;"},
        {"&#99999999999999999999;", false, "&#99999999999999999999;"},
        {"&#12 &amp;", false, "&#12 &"},
        {"end&", false, "end"},
        {"&am", false, "am"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(Bytes(row.text).DecodeEntities(row.insideQuotesToo)), row.decoded) << row.text;
}

// Numeric output for high bytes makes this cover the number mapping in both directions, zero byte
// included.
TEST(StringEscapesTest, EntitiesRoundTripEveryByte)
{
    const std::string all = AllBytesFrom(0);
    EXPECT_EQ(Str(Bytes(all).EncodeEntities(false, true, false).DecodeEntities(true)), all);
}

TEST(StringEscapesTest, EscapeJson)
{
    struct Row {
        std::string text;
        bool quoted;
        std::string escaped;
    };
    const Row rows[] = {
        {"a\"b/c", true, "\"a\\\"b\\/c\""},
        {"\\", false, "\\\\"},
        {"\b\t\n\f\r", false, "\\b\\t\\n\\f\\r"},
        {"\x07", false, "\\u0007"},
        {std::string(1, '\0'), false, "\\u0000"},
        {"\x7f", false, "\x7f"},
        // Regression: an accented byte was paired with the byte after it into one wrong escape.
        {"\xe8 ", false, "\\u00E8 "},
        {"\xe8", false, "\\u00E8"},
        {"\x80\x9c\x81", false, "\\u20AC\\u0153\\u0081"},
        {"", true, "\"\""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(Bytes(row.text).EscapeJson(row.quoted)), row.escaped) << row.text;
}

TEST(StringEscapesTest, EscapeJsonWritesOnlyAsciiWithoutControls)
{
    const std::string escaped = Str(Bytes(AllBytesFrom(0)).EscapeJson(true));
    for (char c : escaped) {
        // Plain char may be signed; the cast makes high bytes read as 128 to 255 here and in the
        // failure message.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 32 && byte < 128) << static_cast<int>(byte);
    }
}

TEST(StringEscapesTest, UnescapeJson)
{
    struct Row {
        std::string text;
        bool stripQuotes;
        std::string unescaped;
    };
    const Row rows[] = {
        {"\"x\\u0041\\q\"", true, "xA"},
        {"\\\"\\/\\\\\\b\\f\\n\\r\\t", false, "\"/\\\b\f\n\r\t"},
        {"\\u00e8\\u20AC\\u0153", false, "\xe8\x80\x9c"},
        // The shape older writers gave an accented byte and the byte after it.
        {"\\u20E8", false, "\xe8 "},
        {"\\uD83D\\uDE00!", false, "?!"},
        {"\\u4E2D", false, "?"},
        {"a\\u0000b", false, "ab"},
        {"a\\u12", false, "a12"},
        {"\\u00zz", false, "00zz"},
        {"trailing\\", false, "trailing"},
        {"\"", true, ""},
        {"", true, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(Bytes(row.text).UnescapeJson(row.stripQuotes)), row.unescaped) << row.text;
}

TEST(StringEscapesTest, JsonRoundTripEveryByteButZero)
{
    const std::string all = AllBytesFrom(1);
    EXPECT_EQ(Str(Bytes(all).EscapeJson(true).UnescapeJson(true)), all);
}

TEST(StringEscapesTest, Url)
{
    struct Row {
        std::string text;
        std::string encoded;
    };
    const Row rows[] = {
        {"a b&c=d/\xe9", "a%20b%26c%3Dd%2F%E9"},
        {"AZaz09!()*-._\x7f", "AZaz09!()*-._\x7f"},
        {"\"#$%'+,:;<>?@[\\]^`{|}~", "%22%23%24%25%27%2B%2C%3A%3B%3C%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E"},
        {std::string("\0\x1f\x80\xff", 4), "%00%1F%80%FF"},
    };
    // Each row is run both ways, so the encoded column must be exactly what UrlEncode writes, with
    // capital hex digits.
    for (const Row& row : rows) {
        EXPECT_EQ(Str(Bytes(row.text).UrlEncode()), row.encoded) << row.text;
        EXPECT_EQ(Str(Bytes(row.encoded).UrlDecode()), row.text) << row.encoded;
    }
    const std::string all = AllBytesFrom(0);
    EXPECT_EQ(Str(Bytes(all).UrlEncode().UrlDecode()), all);
}

// Input that UrlEncode doesn't write. A cut-off escape is dropped along with its digit, and a plus
// stays a plus because blanks are written as %20.
TEST(StringEscapesTest, UrlDecode)
{
    struct Row {
        const char* text;
        std::string decoded;
    };
    const Row rows[] = {
        {"50%4", "50"},
        {"50%", "50"},
        {"%41%4a", "AJ"},
        {"a+b", "a+b"},
        {"%e9x", "\xe9x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(clsString(row.text).UrlDecode()), row.decoded) << row.text;
}

TEST(StringEscapesTest, TextKey16)
{
    EXPECT_EQ(Str(clsString().TextKey16()), std::string(16, '\0'));
    struct Row {
        const char* text;
        const char* key;
    };
    const Row rows[] = {
        {"SELECT 1", "B958F450F143E14B0000000000000000"},
        {"SELECT * FROM t WHERE id = ?", "90CF72D17BE78CE0ACAFB3B5213B2DEE"},
    };
    for (const Row& row : rows) {
        // The key is raw bytes that may include zeros, so its length is checked and its content
        // compared as hex.
        const clsString key = clsString(row.text).TextKey16();
        EXPECT_EQ(key.Length(), 16);
        EXPECT_EQ(Str(key.ToHexText(clsString(), false, false)), row.key) << row.text;
    }
}

// Zero, 01 and the separator become 01 followed by the byte with its top bit flipped: ';' is 3B
// and turns into BB, and a BB separator turns into 3B. The separator itself thus never shows up in
// the result.
TEST(StringEscapesTest, EscapeSeparator)
{
    struct Row {
        std::string text;
        char separator;
        std::string escaped;
    };
    // The first expected literal is split because \xbb followed directly by b would be read as one
    // longer hex escape.
    const Row rows[] = {
        {"a;b", ';', "a\x01\xbb" "b"},
        {std::string("\0\x01\x02", 3), '\x02', "\x01\x80\x01\x81\x01\x82"},
        {"plain", ';', "plain"},
        {"\xbb", '\xbb', "\x01;"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Str(Bytes(row.text).EscapeSeparator(row.separator)), row.escaped) << row.text;
}

// A word counts only after a blank and with at least two letters, and " ab" and " abcdef" give the
// same 512. A second word adds its own bit: 4194816 is 512 + 4194304. A zero byte ends the scan.
TEST(StringEscapesTest, WordSignature)
{
    struct Row {
        std::string text;
        int signature;
    };
    const Row rows[] = {
        {"", 0},
        {"ab", 0},
        {" a", 0},
        {" ab", 512},
        {" abcdef", 512},
        {" ab cd", 4194816},
        {"x, Rossi Mario", 8388616},
        {std::string("ab\0 cd", 6), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Bytes(row.text).WordSignature(), row.signature) << row.text;
}
