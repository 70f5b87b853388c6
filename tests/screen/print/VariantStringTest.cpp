// The text variant as the page engine relies on it for its variables.
#include "engine/VornBase/clsVariant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using vornbase::clsString;
using vornbase::clsVariantString;

// The same object is set again and again, and each setter replaces the text before it. The values
// sit at the edges: the largest 64-bit number has 20 digits, and -5000000000 doesn't fit in 32
// bits.
TEST(VariantString, SettersWriteDecimalTexts)
{
    clsVariantString value;
    value.SetBool(true);
    EXPECT_TRUE(value.GetBool());
    EXPECT_STREQ(value.GetString().Text(), "1");
    value.SetUInt64(std::numeric_limits<std::uint64_t>::max());
    EXPECT_STREQ(value.GetString().Text(), "18446744073709551615");
    value.SetInt64(-5000000000LL);
    EXPECT_STREQ(value.GetString().Text(), "-5000000000");
    value.SetUShort(65535);
    EXPECT_STREQ(value.GetString().Text(), "65535");
    value.SetShort(-1);
    EXPECT_STREQ(value.GetString().Text(), "-1");
}

TEST(VariantString, ComparesIgnoringCase)
{
    const clsVariantString rossi{clsString("Rossi")};
    EXPECT_TRUE(rossi.IsEqual(clsVariantString(clsString("ROSSI"))));
    // Case is ignored but a trailing blank still counts.
    EXPECT_FALSE(rossi.IsEqual(clsVariantString(clsString("Rossi "))));
    EXPECT_TRUE(clsVariantString(clsString("Ros")).IsLess(rossi));
    // A null operand sorts before a real value.
    EXPECT_EQ(rossi.Compare(nullptr), 1);
    // The quote inside the text is doubled and the whole is put in single quotes.
    EXPECT_STREQ(clsVariantString(clsString("l'anno")).GetLiteral().Text(), "'l''anno'");
    // Leading digits are read up to the first other character; with none the result is 0.
    EXPECT_EQ(clsVariantString(clsString("12abc")).GetInt(), 12);
    EXPECT_EQ(clsVariantString(clsString("abc")).GetInt(), 0);
    EXPECT_FALSE(clsVariantString(clsString("")).GetBool());
    EXPECT_FALSE(clsVariantString(clsString("no")).GetBool());
}

TEST(VariantString, SerialisesWithAVarintLength)
{
    clsString text;
    for (int i = 0; i < 300; ++i) {
        text.AppendChar(static_cast<unsigned char>('a' + i % 26));
    }
    const clsVariantString value{text};
    EXPECT_EQ(value.TypeCode(), 77);
    clsString buffer;
    ASSERT_TRUE(value.Serialize(buffer));
    // One byte for the type code, two for the length and 300 for the text.
    ASSERT_EQ(buffer.Length(), 1 + 2 + 300);
    EXPECT_EQ(static_cast<unsigned char>(buffer.Text()[0]), 77);
    // The length goes out seven bits at a time, lowest first: 300 is 2 * 128 + 44, so the first
    // byte is 44 with the top bit set, 0xAC, and the second is 2.
    EXPECT_EQ(static_cast<unsigned char>(buffer.Text()[1]), 0xAC);
    EXPECT_EQ(static_cast<unsigned char>(buffer.Text()[2]), 0x02);
    clsVariantString back;
    // Reading starts after the type code, which ReadValue doesn't consume, and moves the position
    // to the end.
    int position = 1;
    ASSERT_TRUE(back.ReadValue(buffer, position));
    EXPECT_EQ(position, buffer.Length());
    EXPECT_TRUE(back.IsEqual(value));
    clsString empty;
    // WriteValue leaves out the type code, so an empty text takes just its length byte.
    clsVariantString().WriteValue(empty);
    EXPECT_EQ(empty.Length(), 1);
}
