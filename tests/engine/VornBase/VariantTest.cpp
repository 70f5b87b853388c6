#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsVariant.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;
using vornbase::clsVariant;
using vornbase::clsVariantString;
using vornbase::testing::Bytes;
using vornbase::testing::Str;

namespace {

TEST(VariantTest, SerialisedForm)
{
    const struct {
        std::string text;
        std::string bytes;
    } rows[] = {
        {"ab", std::string("\x4D\x02" "ab")},
        {"", std::string("\x4D\x00", 2)},
        {std::string(300, 'x'), std::string("\x4D\xAC\x02") + std::string(300, 'x')},
    };
    for (const auto& row : rows) {
        clsVariantString value(Bytes(row.text));
        clsString buffer;
        ASSERT_TRUE(value.Serialize(buffer));
        EXPECT_EQ(Str(buffer), row.bytes);
        clsVariantString back(clsString("old"));
        int position = 0;
        EXPECT_TRUE(back.Deserialize(buffer, position));
        EXPECT_EQ(Str(back.Text), row.text);
        EXPECT_EQ(position, buffer.Length());
    }
}

TEST(VariantTest, DeserializeRefusesOtherTypesAndShortBuffers)
{
    const struct {
        const char* what;
        std::string bytes;
        int position;
    } rows[] = {
        {"date-time code", std::string("\x4F\x02" "ab"), 1},
        {"length beyond the buffer", std::string("\x4D\x05" "ab"), 2},
        {"length of four gigabytes", std::string("\x4D\xFF\xFF\xFF\xFF\x0F" "ab"), 6},
    };
    for (const auto& row : rows) {
        clsVariantString value(clsString("keep"));
        int position = 0;
        EXPECT_FALSE(value.Deserialize(Bytes(row.bytes), position)) << row.what;
        EXPECT_TRUE(value.Text.IsEmpty()) << row.what;
        EXPECT_EQ(position, row.position) << row.what;
    }
}

TEST(VariantTest, ReadingTheTextAsOtherTypes)
{
    const struct {
        const char* text;
        int asInt;
        bool asBool;
    } rows[] = {
        {"", 0, false},    {"  -42abc", -42, false}, {"+7", 7, true},     {"no", 0, false},
        {"0", 0, false},   {"false", 0, false},      {" x", 0, false},    {"yes", 0, true},
    };
    for (const auto& row : rows) {
        const clsVariantString value{clsString(row.text)};
        EXPECT_EQ(value.GetInt(), row.asInt) << row.text;
        EXPECT_EQ(value.GetShort(), row.asInt) << row.text;
        EXPECT_EQ(value.GetBool(), row.asBool) << row.text;
    }
    EXPECT_DOUBLE_EQ(clsVariantString(clsString("12.5")).GetDouble(), 12.5);
    EXPECT_EQ(clsVariantString(clsString("300")).GetUChar(), 44);
    EXPECT_EQ(clsVariantString(clsString("12,50")).GetCurrency().Value(), 1250);
    EXPECT_EQ(clsVariantString(clsString("99999999999999999999999")).GetCurrency().Value(), 0);
    EXPECT_EQ(clsVariantString(clsString("31/12/2024")).GetDateTime().GetYear(), 2024);
}

TEST(VariantTest, WritingOtherTypesAsText)
{
    clsVariantString value;
    const struct {
        void (*set)(clsVariantString&);
        const char* text;
    } rows[] = {
        {[](clsVariantString& v) { v.SetBool(true); }, "1"},
        {[](clsVariantString& v) { v.SetBool(false); }, "0"},
        {[](clsVariantString& v) { v.SetInt(-15); }, "-15"},
        {[](clsVariantString& v) { v.SetInt64(1LL << 40); }, "1099511627776"},
        {[](clsVariantString& v) { v.SetUInt64(42); }, "42"},
        {[](clsVariantString& v) { v.SetUChar(200); }, "200"},
        {[](clsVariantString& v) { v.SetChar(-5); }, "-5"},
        {[](clsVariantString& v) { v.SetDouble(2.5); }, "2.5"},
        {[](clsVariantString& v) { v.SetDouble(1.0 / 3); }, "0.3333333333"},
        {[](clsVariantString& v) { v.SetCurrency(clsCurrency::InitFromDouble(12.3, 2)); }, "12.3"},
        {[](clsVariantString& v) { v.SetDateTime(clsDateTime::InitFromParts(2000, 1, 1, 12)); }, "730406.5"},
    };
    for (const auto& row : rows) {
        row.set(value);
        EXPECT_EQ(Str(value.Text), row.text);
    }
}

TEST(VariantTest, ComparisonIgnoresCase)
{
    const clsVariantString abc{clsString("Abc")};
    const clsVariantString upper{clsString("aBC")};
    const clsVariantString abd{clsString("abd")};
    EXPECT_TRUE(abc.IsEqual(upper));
    EXPECT_EQ(abc.Compare(&upper), 0);
    EXPECT_EQ(abc.Compare(nullptr), 1);
    EXPECT_TRUE(abc.IsLess(abd));
    EXPECT_TRUE(abd.IsGreater(abc));
    EXPECT_TRUE(abc.IsLessOrEqual(upper));
    EXPECT_TRUE(abc.IsGreaterOrEqual(upper));
    EXPECT_FALSE(abc.IsEqual(clsVariantString(clsString("Abcd"))));
}

TEST(VariantTest, AssignCloneAndSql)
{
    clsVariantString value;
    value.Assign(clsVariantString(clsString("x")));
    EXPECT_EQ(Str(value.Text), "x");
    const std::unique_ptr<clsVariant> copy(value.Clone());
    EXPECT_EQ(copy->TypeCode(), 77);
    EXPECT_EQ(Str(copy->GetString()), "x");
    value.SetOrClear(nullptr);
    EXPECT_TRUE(value.Text.IsEmpty());
    EXPECT_EQ(Str(clsVariantString(clsString("l'anno")).GetLiteral()), "'l''anno'");
}

} // namespace
