#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsVariantValues.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace vornbase;
using vornbase::testing::Str;

namespace {

clsCurrency Amount(std::int64_t scaled, int decimals)
{
    clsCurrency value;
    EXPECT_TRUE(value.SetScaled(scaled, decimals));
    return value;
}

std::string Hex(const clsString& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < bytes.Length(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.Text()[i]);
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

clsDateTime Ides()
{
    return clsDateTime::InitFromParts(2024, 3, 15, 10, 30);
}

TEST(VariantValuesTest, DateTimeGivenToNumbersIsItsPackedValue)
{
    clsVariantDateTime date;
    date.SetDateTime(Ides());
    EXPECT_EQ(date.GetInt64(), 33028550420487);
    EXPECT_EQ(date.GetInt(), 251914247);
    EXPECT_EQ(date.GetShort(), -6137);
    EXPECT_EQ(date.GetUChar(), 7);
    EXPECT_EQ(date.GetDouble(), 33028550420487.0);
    EXPECT_EQ(Str(date.GetString()), "15/03/2024 10:30:00");
    EXPECT_EQ(Str(date.GetLiteral()), "'2024-03-15 10:30:00'");
    clsString buffer;
    ASSERT_TRUE(date.Serialize(buffer));
    EXPECT_EQ(Hex(buffer), "4F 87 D0 8F F8 A0 C1 07");
}

TEST(VariantValuesTest, SerializedBytes)
{
    clsVariantCurrency minusOne;
    minusOne.SetCurrency(Amount(-100, 2));
    clsString buffer;
    ASSERT_TRUE(minusOne.Serialize(buffer));
    EXPECT_EQ(Hex(buffer), "4E 9C FF FF FF FF FF FF FF FF 01 02");
    clsVariantBool yes;
    yes.SetBool(true);
    buffer.Clear();
    ASSERT_TRUE(yes.Serialize(buffer));
    EXPECT_EQ(Hex(buffer), "42 09 31");
}

TEST(VariantValuesTest, EveryVariantReadsBackItsOwnSerialize)
{
    clsVariantDouble d;
    d.SetDouble(-2.125);
    clsVariantUInt64 u;
    u.SetUInt64(18446744073709551615ULL);
    clsVariantInt64 l;
    l.SetInt64(-1234567890123);
    clsVariantInt i;
    i.SetInt(-7);
    clsVariantBool b;
    b.SetInt(5);
    clsVariantCurrency c;
    c.SetCurrency(Amount(-12345, 3));
    clsVariantDateTime t;
    t.SetDateTime(Ides());
    const clsVariant* values[] = {&d, &u, &l, &i, &b, &c, &t};
    for (const clsVariant* value : values) {
        clsString buffer;
        ASSERT_TRUE(value->Serialize(buffer));
        std::unique_ptr<clsVariant> back(value->Clone());
        back->Clear();
        int position = 0;
        ASSERT_TRUE(back->Deserialize(buffer, position)) << value->TypeCode();
        EXPECT_EQ(back->Compare(value), 0) << value->TypeCode();
        EXPECT_EQ(Str(back->GetString()), Str(value->GetString())) << value->TypeCode();
    }
    EXPECT_EQ(u.GetString().ToStdString(), "18446744073709551615");
}

TEST(VariantValuesTest, NumbersWrittenOneAfterAnotherReadBackInOrder)
{
    clsString buffer;
    clsVariantInt a;
    a.SetInt(12);
    clsVariantDouble b;
    b.SetDouble(0.5);
    a.WriteValue(buffer);
    b.WriteValue(buffer);
    a.WriteValue(buffer);
    EXPECT_EQ(Str(buffer), "12\t0.5\t12");
    int position = 0;
    clsVariantDouble x;
    x.ReadValue(buffer, position);
    EXPECT_EQ(x.Value, 12);
    x.ReadValue(buffer, position);
    EXPECT_EQ(x.Value, 0.5);
    x.ReadValue(buffer, position);
    EXPECT_EQ(x.Value, 12);
    EXPECT_EQ(position, -1);
}

TEST(VariantValuesTest, BoolKeepsTheIntItIsGiven)
{
    clsVariantBool b;
    b.SetInt(5);
    EXPECT_EQ(b.GetInt(), 5);
    EXPECT_EQ(Str(b.GetString()), "5");
    EXPECT_TRUE(b.GetBool());
    EXPECT_EQ(Str(b.GetLiteral()), "true");
    clsVariantInt five;
    five.SetInt(5);
    b.Assign(five);
    EXPECT_EQ(b.GetInt(), 1);
    b.SetBool(false);
    EXPECT_EQ(Str(b.GetLiteral()), "false");
}

TEST(VariantValuesTest, CurrencyKeepsItsDecimalsExceptThroughText)
{
    clsVariantCurrency c;
    c.SetCurrency(Amount(0, 3));
    c.SetInt(7);
    EXPECT_EQ(c.Value.Decimals(), 3);
    EXPECT_EQ(c.Value.Value(), 7000);
    c.SetDouble(1.2345);
    EXPECT_EQ(c.Value.Value(), 1235);
    c.SetDateTime(clsDateTime::InitFromParts(1900, 1, 1));
    EXPECT_EQ(c.Value.Decimals(), 3);
    c.Clear();
    EXPECT_EQ(c.Value.Decimals(), 3);
    EXPECT_EQ(c.Value.Value(), 0);
    c.SetString("4,5");
    EXPECT_EQ(c.Value.Decimals(), 2);
    EXPECT_EQ(c.Value.Value(), 450);
    c.SetCurrency(Amount(1250, 2));
    EXPECT_EQ(Str(c.GetString()), "12.5");
    EXPECT_EQ(Str(c.GetLiteral()), "12.5");
    c.SetCurrency(Amount(1299, 2));
    EXPECT_EQ(c.GetInt(), 12);
    c.SetCurrency(Amount(-1299, 2));
    EXPECT_EQ(c.GetInt(), -12);
    clsVariantCurrency other;
    other.SetCurrency(Amount(15, 1));
    c.SetCurrency(Amount(150, 2));
    EXPECT_EQ(c.Compare(&other), 0);
}

TEST(VariantValuesTest, DamagedCurrencyDecimalsAreRefused)
{
    clsString buffer;
    buffer.AppendVarint(clsVariant::TypeCurrency);
    buffer.AppendVarint64(5);
    buffer.AppendVarint(40);
    clsVariantCurrency c;
    int position = 0;
    EXPECT_FALSE(c.Deserialize(buffer, position));
    EXPECT_EQ(c.Value.Value(), 0);
    EXPECT_EQ(c.Value.Decimals(), 2);
}

TEST(VariantValuesTest, DateTimeSetters)
{
    clsVariantDateTime t;
    t.SetDateTime(Ides());
    t.SetBool(true);
    EXPECT_EQ(t.GetInt64(), 33028550420487);
    t.SetBool(false);
    EXPECT_FALSE(t.GetBool());
    EXPECT_TRUE(t.GetString().IsEmpty());
    t.SetInt(5);
    EXPECT_TRUE(t.Value.IsEmpty());
    t.SetInt(251914247);
    EXPECT_EQ(Str(t.GetString()), "15/03/2024");
    clsVariantDateTime later;
    later.SetDateTime(clsDateTime::InitFromParts(2024, 3, 15, 10, 31));
    t.SetDateTime(Ides());
    EXPECT_LT(t.Compare(&later), 0);
    EXPECT_GT(later.Compare(&t), 0);
    EXPECT_TRUE(t.IsLess(later));
}

TEST(VariantValuesTest, NumbersCompareThroughDoubles)
{
    clsVariantInt three;
    three.SetInt(3);
    clsVariantCurrency threeAmount;
    threeAmount.SetCurrency(Amount(300, 2));
    EXPECT_EQ(three.Compare(&threeAmount), 0);
    clsVariantDateTime date;
    date.SetDateTime(Ides());
    EXPECT_EQ(three.Compare(&date), -1);
    EXPECT_EQ(three.Compare(nullptr), 1);
}

TEST(VariantValuesTest, DoubleToIntegerConversions)
{
    const struct {
        double value;
        int expected;
    } rows[] = {
        {-2.7, -2},
        {3000000000.0, -1294967296},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e300, 0},
        {-1e300, 0},
    };
    for (const auto& row : rows) {
        clsVariantInt value;
        value.SetDouble(row.value);
        EXPECT_EQ(value.GetInt(), row.expected) << row.value;
    }
    clsVariantDouble nan;
    nan.SetDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.GetInt64(), 0);
}

TEST(VariantValuesTest, NumberVariantsRoundTripThroughAFile)
{
    vornbase::testing::TempFolder folder;
    const clsString name = clsString::FromStdString((folder.Path() / "values.bin").string());
    clsVariantInt64 first;
    first.SetInt64(-42);
    clsVariantCurrency second;
    second.SetCurrency(Amount(1999, 2));
    {
        clsFile file;
        ASSERT_TRUE(file.Open(name, "wb"));
        clsString buffer;
        EXPECT_GT(first.WriteToFile(file, buffer), 0);
        EXPECT_GT(second.WriteToFile(file, buffer), 0);
    }
    clsFile file;
    ASSERT_TRUE(file.Open(name, "rb"));
    clsString buffer;
    clsVariantInt64 a;
    clsVariantCurrency b;
    EXPECT_EQ(a.ReadFromFile(file, buffer), 5);
    EXPECT_EQ(a.GetInt64(), -42);
    EXPECT_GT(b.ReadFromFile(file, buffer), 0);
    EXPECT_EQ(b.Value.Value(), 1999);
}

} // namespace
