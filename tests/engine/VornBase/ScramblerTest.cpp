#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsString.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vornbase {
namespace {

using testing::Bytes;
using testing::Str;

const std::string kTexts[] = {
    std::string(),
    std::string("a"),
    std::string("password"),
    std::string("\0\0\0\0", 4),
    std::string("zero\0inside\0", 12),
    std::string(1000, '\xFF'),
};

TEST(Scrambler, UnscrambleRestoresEveryByte)
{
    const ScrambleKey keys[] = {{1, 0}, {-1, -1}, {0x12345678, 0}, {0, 1}};
    for (const auto& key : keys) {
        for (const auto& text : kTexts) {
            clsString s = Bytes(text);
            s.Scramble(key);
            if (text.size() > 2) {
                EXPECT_NE(Str(s), text);
            }
            s.Unscramble(key);
            EXPECT_EQ(Str(s), text);
        }
    }
}

TEST(Scrambler, KeyZeroAndItsEnablingHalf)
{
    clsString plain("abcdef");
    plain.Scramble({0, 0});
    EXPECT_EQ(Str(plain), "abcdef");
    clsString enabled("abcdef");
    enabled.Scramble({0, 5});
    EXPECT_EQ(Str(enabled).substr(0, 1), "a");
    EXPECT_NE(Str(enabled).substr(1), "bcdef");
}

// One scrambled byte changes only its own plain byte and the running value after it.
TEST(Scrambler, AChangedByteAffectsOnlyItsOwnPlainByte)
{
    clsString s("abcdefgh");
    s.Scramble({77, 0});
    s.Buffer()[3] = static_cast<char>(s.Buffer()[3] ^ 1);
    s.Unscramble({77, 0});
    EXPECT_EQ(Str(s).substr(0, 3), "abc");
    EXPECT_NE(Str(s).substr(3, 1), "d");
}

TEST(Scrambler, HexForm)
{
    for (const auto& text : kTexts) {
        clsString s = Bytes(text);
        s.ScrambleToHex("chiave");
        EXPECT_EQ(s.Length(), static_cast<int>(text.size()) * 2);
        EXPECT_EQ(s.ContainsOnly("0123456789ABCDEF"), true);
        s.UnscrambleFromHex("chiave");
        EXPECT_EQ(Str(s), text);
    }
    clsString one("x");
    one.ScrambleToHex("k");
    EXPECT_EQ(one.Length(), 2);
    clsString wrongKey("segreto");
    wrongKey.ScrambleToHex("a");
    wrongKey.UnscrambleFromHex("b");
    EXPECT_NE(Str(wrongKey), "segreto");
}

TEST(Scrambler, EnvelopeForm)
{
    clsString first("testo riservato");
    clsString second("testo riservato");
    first.Encipher();
    second.Encipher();
    EXPECT_NE(Str(first), Str(second));
    EXPECT_TRUE(first.ContainsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
    first.Decipher();
    second.Decipher();
    EXPECT_EQ(Str(first), "testo riservato");
    EXPECT_EQ(Str(second), "testo riservato");
    clsString empty;
    empty.Decipher();
    EXPECT_TRUE(empty.IsEmpty());
    clsString withZeros = Bytes(std::string("a\0b", 3));
    withZeros.Encipher();
    EXPECT_EQ(Str(clsString::DecipherText(withZeros.Text())), std::string("a\0b", 3));
}

TEST(Scrambler, DecipherIgnoresLineBreaksAndBlanks)
{
    clsString text("una riga abbastanza lunga da andare a capo");
    text.Encipher();
    std::string wrapped = Str(text);
    wrapped.insert(10, "\r\n ");
    clsString back = Bytes(wrapped);
    back.Decipher();
    EXPECT_EQ(Str(back), "una riga abbastanza lunga da andare a capo");
}

TEST(Scrambler, BlockScrambler)
{
    std::uint64_t check = 1;
    clsString empty;
    empty.ScrambleBlocks({5, 0}, check);
    EXPECT_EQ(check, 0u);
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    clsString a("blocco di diciannove");
    clsString b("blocco di diciannove");
    a.ScrambleBlocks({5, 0}, first);
    b.ScrambleBlocks({5, 0}, second);
    EXPECT_EQ(Str(a), Str(b));
    EXPECT_EQ(first, second);
    EXPECT_NE(Str(a), "blocco di diciannove");
    clsString c("blocco di diciannove");
    c.ScrambleBlocks({6, 0}, second);
    EXPECT_NE(first, second);
}

} // namespace
} // namespace vornbase
