/*
 * Checks SQL literals, token and range helpers, copies, and the removal of DER octet string
 * headers. The small cases run on fixed texts; the last test signs a large invoice with the
 * openssl command and compares the stripped envelope with the content openssl itself extracts.
 * That test needs a POSIX shell and is skipped when openssl doesn't run.
 */
#include "engine/VornBase/clsString.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vornbase {
namespace {

using testing::Bytes;
using testing::ReadAll;
using testing::Str;
using testing::TempFolder;
using testing::WriteAll;

struct SqlCase {
    std::string text;
    int maxRun;
    const char* sqlServer;
    const char* quoted;
};

// The default form writes control bytes as char(n) joined with plus signs; the Quoted form keeps
// them raw, drops a zero byte and ignores maxRun. With maxRun 2 the first run takes three bytes,
// then d is written as char(100), "ef" follows, and g becomes char(103).
TEST(StringExtras, ToSqlLiteralTable)
{
    const SqlCase cases[] = {
        {"abc", 0, "'abc'", "'abc'"},
        {"l'anno", 0, "'l''anno'", "'l''anno'"},
        {"ab\r\ncd", 0, "'ab'+char(13)+char(10)+'cd'", "'ab\r\ncd'"},
        {"\tx", 0, "char(9)+'x'", "'\tx'"},
        {"", 0, "''", "''"},
        {"abcdefg", 2, "'abc'+char(100)+'ef'+char(103)", "'abcdefg'"},
        {"a\\b", 0, "'a\\b'", "'a\\b'"},
        {"\xE8", 0, "'\xE8'", "'\xE8'"},
        {std::string("a\0b", 3), 0, "'a'+char(0)+'b'", "'ab'"},
    };
    for (const auto& row : cases) {
        clsString text = Bytes(row.text);
        EXPECT_EQ(Str(text.ToSqlLiteral(row.maxRun)), row.sqlServer) << row.text;
        // Uses the same text again, so the first call must not have changed it.
        EXPECT_EQ(Str(text.ToSqlLiteral(row.maxRun, clsString::SqlLiteralForm::Quoted)), row.quoted) << row.text;
    }
}

// Tokens count from 0. Position moves behind the separator that ends the token, here to 4, the
// index of c.
TEST(StringExtras, TokenAt)
{
    int position = 0;
    EXPECT_EQ(Str(clsString::TokenAt("a;b;c", ';', position, 1)), "b");
    EXPECT_EQ(position, 4);
    position = 0;
    EXPECT_EQ(Str(clsString::TokenAt("a;b", ';', position, 5)), "");
}

// Position receives the index of the opening mark, or -1 if there is none. That tells a missing
// mark from an empty or unclosed range, which return "" too.
TEST(StringExtras, ExtractBetween)
{
    int position = 0;
    EXPECT_EQ(Str(clsString::ExtractBetween("x=[ab] y", "[", "]", 0, 0, &position)), "ab");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(Str(clsString::ExtractBetween("x=[ab y", "[", "]", 0, 0, &position)), "");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(Str(clsString::ExtractBetween("x=[] y", "[", "]", 0, 0, &position)), "");
    // The 1 makes the search skip quoted parts, so the match is the bracket at index 7.
    EXPECT_EQ(Str(clsString::ExtractBetween("'[no]' [yes]", "[", "]", 0, 1, &position)), "yes");
    EXPECT_EQ(position, 7);
    EXPECT_EQ(Str(clsString::ExtractBetween("none", "[", "]", 0, 0, &position)), "");
    EXPECT_EQ(position, -1);
}

// A count of 0 inserts and too large a count is clipped, but a position equal to the length is
// refused, unlike in Insert.
TEST(StringExtras, ReplaceRange)
{
    const struct {
        int position;
        int count;
        const char* replacement;
        const char* result;
    } cases[] = {
        {2, 3, "XYZ", "abXYZfg"},
        {2, 3, "X", "abXfg"},
        {0, 0, "_", "_abcdefg"},
        {5, 9, "!", "abcde!"},
        {-1, 1, "X", "abcdefg"},
        {7, 1, "X", "abcdefg"},
    };
    for (const auto& row : cases) {
        clsString text("abcdefg");
        text.ReplaceRange(row.position, row.count, row.replacement);
        EXPECT_EQ(Str(text), row.result) << row.position << "," << row.count;
    }
}

TEST(StringExtras, WriteAt)
{
    clsString text("abcdefg");
    // WriteAt never grows the text: 5 + 3 passes the length of 7, so nothing is written, while 4 +
    // 3 just fits.
    EXPECT_FALSE(text.WriteAt(5, 3, "XYZ"));
    EXPECT_EQ(Str(text), "abcdefg");
    EXPECT_FALSE(text.WriteAt(-1, 1, "X"));
    EXPECT_TRUE(text.WriteAt(4, 3, "XYZ"));
    EXPECT_EQ(Str(text), "abcdXYZ");
}

TEST(StringExtras, CopiesAndConcatenations)
{
    clsString flagged("x");
    flagged.SetFlag(7);
    clsString copy = clsString::CopyFromPointer(&flagged);
    EXPECT_EQ(Str(copy), "x");
    // The flag travels with the copy, not just the text.
    EXPECT_EQ(copy.Flag(), 7);
    EXPECT_TRUE(clsString::CopyFromPointer(nullptr).IsEmpty());
    EXPECT_EQ(Str(clsString::TextConcat(nullptr, "ab")), "ab");
    EXPECT_EQ(Str(clsString::TextConcat("x", "ab")), "xab");
    EXPECT_TRUE(clsString::PrefixIfNotEmpty("IT", "").IsEmpty());
    EXPECT_TRUE(clsString::PrefixIfNotEmpty(nullptr, "1").IsEmpty());
    EXPECT_EQ(Str(clsString::PrefixIfNotEmpty("IT", "123")), "IT123");
}

// 04 is the octet string tag. A length byte below 80 hex is the length itself; 81, 82 and 83 say
// how many length bytes follow. A header cut off inside its length stays, but one that promises
// more bytes than remain is still removed.
TEST(StringExtras, StripOctetHeadersTable)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"\x04\x03" "ABC\x04\x81\x02" "DE", "ABCDE"},
        {std::string("\x04\x82\x00\x02XY", 6), "XY"},
        {std::string("\x04\x83\x00\x00\x01Z", 6), "Z"},
        {"\x04\x09" "AB", "AB"},
        {"\x04\x82\x01", "\x04\x82\x01"},
        {"\x04", "\x04"},
        {"plain", "plain"},
    };
    for (const auto& row : cases) {
        clsString text = Bytes(row.in);
        text.StripOctetHeaders();
        EXPECT_EQ(Str(text), row.out);
    }
}

bool HasOpenssl()
{
    return std::system("openssl version > /dev/null 2>&1") == 0;
}

// An invoice with many bodies, so that its content passes 64 KiB and the signed envelope needs long lengths.
std::string LargeInvoice()
{
    std::string text = ReadAll("../data/fatturapa/IT01234567890_FPR03.xml");
    // Copies everything from the first body to the closing root tag. If the opening marker were
    // missing, substr would throw.
    std::size_t start = text.find("<FatturaElettronicaBody>");
    std::size_t end = text.find("</p:FatturaElettronica>");
    std::string body = text.substr(start, end - start);
    std::string bodies;
    for (int i = 0; i < 20; ++i)
        bodies += body;
    // The copies go in before the closing tag, so the document stays well formed.
    return text.insert(end, bodies);
}

TEST(StringExtras, SignedEnvelopeContentEqualsTheOutsideTool)
{
    if (!HasOpenssl())
        GTEST_SKIP() << "openssl is not installed";
    TempFolder folder;
    WriteAll(folder.File("invoice.xml"), LargeInvoice());
    const std::string dir = folder.Path().string();
    // Without -nodes openssl would ask for a passphrase and block the test.
    const std::string key = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir + "/k.pem -out " + dir
                            + "/c.pem -subj /CN=test -days 2 > /dev/null 2>&1";
    ASSERT_EQ(std::system(key.c_str()), 0);
    // With -stream the content is split into several octet strings, so headers lie inside the XML;
    // without it there is a single long one.
    for (const std::string mode : {"", "-stream"}) {
        const std::string envelope = dir + "/invoice" + mode + ".xml.p7m";
        // -binary stops openssl from converting line ends, and -nodetach puts the content inside
        // the envelope.
        const std::string sign = "openssl cms -sign -binary -nodetach -outform DER " + mode + " -in " + dir
                                 + "/invoice.xml -signer " + dir + "/c.pem -inkey " + dir + "/k.pem -out "
                                 + envelope + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(sign.c_str()), 0) << mode;
        // -noverify skips the certificate chain, which a self-signed certificate would fail; the
        // signature is still checked.
        const std::string verify = "openssl cms -verify -noverify -inform DER -in " + envelope + " -out " + dir
                                   + "/extracted.xml > /dev/null 2>&1";
        ASSERT_EQ(std::system(verify.c_str()), 0) << mode;
        const std::string extracted = ReadAll(dir + "/extracted.xml");
        clsString content;
        ASSERT_GT(content.LoadFromFile(envelope.c_str()), 0);
        content.StripOctetHeaders();
        const std::string stripped = Str(content);
        // Other envelope fields come before the content, so the comparison starts at the XML
        // declaration.
        std::size_t at = stripped.find("<?xml ");
        ASSERT_NE(at, std::string::npos) << mode;
        // Certificate and signature follow the content, so only as many bytes as openssl extracted
        // are compared.
        EXPECT_EQ(stripped.substr(at, extracted.size()), extracted) << mode;
    }
}

} // namespace
} // namespace vornbase
