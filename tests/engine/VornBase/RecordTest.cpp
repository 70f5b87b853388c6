#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vornbase::clsDateTime;
using vornbase::clsIBAN;
using vornbase::clsRecord;
using vornbase::clsString;

namespace {

std::string RawBytes(const clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

std::string Built(const std::function<void(clsRecord&)>& build)
{
    clsRecord record;
    build(record);
    return RawBytes(record);
}

const clsString code("AU001001");

} // namespace

TEST(Record, AppendedFields)
{
    const clsDateTime date = clsDateTime::InitFromParts(2023, 5, 17);
    struct Case {
        const char* what;
        std::function<void(clsRecord&)> build;
        std::string expected;
    };
    const Case cases[] = {
        {"blanks", [](clsRecord& r) { r.AddBlanks(3); }, "   "},
        {"no blanks", [](clsRecord& r) { r.AddBlanks(-2); }, ""},
        {"string with zero", [](clsRecord& r) { r.AddString(clsString("ab"), true); }, std::string("ab\0", 3)},
        {"text padded", [](clsRecord& r) { r.AddText(5, clsString("ab"), '*'); }, "ab***"},
        {"text cut", [](clsRecord& r) { r.AddText(3, clsString("abcdef"), ' '); }, "abc"},
        {"chars", [](clsRecord& r) { r.AddTextChars(4, "xy"); }, "xy  "},
        {"padded", [](clsRecord& r) { r.AddPadded(4, clsString("xyzzy")); }, "xyzz"},
        {"field16", [](clsRecord& r) { r.AddField16(clsString("Rossi")); }, "Rossi           "},
        {"text2", [](clsRecord& r) { r.AddText2(clsString("MIL")); }, "MI"},
        {"joined", [](clsRecord& r) { r.AddJoined(clsString("IM"), "\r\n"); }, "IM\r\n"},
        {"number cut", [](clsRecord& r) { r.AddNumber(5, 123456); }, "23456"},
        {"number padded", [](clsRecord& r) { r.AddNumber(5, 42); }, "00042"},
        {"negative number", [](clsRecord& r) { r.AddNumber(5, -42); }, "-0042"},
        {"number11", [](clsRecord& r) { r.AddNumber11(12345678901234LL); }, "45678901234"},
        {"double", [](clsRecord& r) { r.AddDouble(8, 12.5); }, "000012.5"},
        {"cents", [](clsRecord& r) { r.AddCents(9, 12.5); }, "000001250"},
        {"cents of a binary fraction", [](clsRecord& r) { r.AddCents(6, 0.29); }, "000029"},
        {"date", [&](clsRecord& r) { r.AddDate(date); }, "17052023"},
        {"empty date", [](clsRecord& r) { r.AddDate(clsDateTime()); }, "00000000"},
        {"no date", [](clsRecord& r) { r.AddNoDate(); }, "00000000"},
        {"flags", [](clsRecord& r) { r.AddFlag(true), r.AddFlag(false); }, "10"},
        {"bytes", [](clsRecord& r) { r.AddBytes(4, 0x01020304); }, "\x04\x03\x02\x01"},
        {"pad to column", [](clsRecord& r) { r.AddFlag(true), r.PadToColumn(4); }, "1   "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Built(c.build), c.expected) << c.what;
}

TEST(Record, PadToColumnNeverCuts)
{
    clsRecord record;
    record.AddFlag(true);
    EXPECT_EQ(record.PadToColumn(45), 45);
    clsRecord longer;
    longer.AddBlanks(50);
    EXPECT_EQ(longer.PadToColumn(45), 50);
}

TEST(Record, PutFieldOverwritesInPlace)
{
    clsRecord empty;
    EXPECT_EQ(empty.PutField(10, 5, clsString("AB")), 15);
    EXPECT_EQ(RawBytes(empty), std::string(10, ' ') + "AB   ");

    clsRecord full(clsString("012345678901234567890123456789"));
    EXPECT_EQ(full.PutField(10, 5, clsString("ABCDEFG")), 30);
    EXPECT_EQ(RawBytes(full), "0123456789ABCDE567890123456789");
    EXPECT_EQ(full.PutField(28, 5, clsString("xy")), 33);
    EXPECT_EQ(RawBytes(full), "0123456789ABCDE5678901234567xy   ");
}

TEST(Record, ReadField)
{
    clsRecord record;
    record.AddBlanks(118);
    record.AddText(2, clsString("Z"), ' ');
    record.PutField(3, 6, clsString(" ab"));
    int position = 118;
    EXPECT_EQ(RawBytes(record.ReadField(position, 5)), "Z");
    EXPECT_EQ(position, 123);
    EXPECT_EQ(record.ReadField(position, 5).Length(), 0);
    EXPECT_EQ(position, 128);
    position = 3;
    EXPECT_EQ(RawBytes(record.ReadFieldTo(position, 9)), " ab");
    EXPECT_EQ(position, 9);
    EXPECT_EQ(record.ReadField(position, 0).Length(), 0);
    EXPECT_EQ(position, 9);
    record.TrimOnRead = false;
    position = 3;
    EXPECT_EQ(RawBytes(record.ReadField(position, 6)), " ab   ");
    const clsRecord copy(record);
    EXPECT_FALSE(copy.TrimOnRead);
    position = -4;
    EXPECT_EQ(record.ReadField(position, 2).Length(), 0);
    position = 2147483647 - 1;
    EXPECT_EQ(record.ReadField(position, 5).Length(), 0);
    EXPECT_EQ(position, 2147483647);
}

TEST(Record, NonPositionalFields)
{
    const clsDateTime date = clsDateTime::InitFromParts(2023, 5, 17);
    const std::string name40 = "Condominio Via Roma numero quarantadue A";
    struct Case {
        const char* what;
        std::function<void(clsRecord&)> build;
        std::string expected;
    };
    const Case cases[] = {
        {"string", [](clsRecord& r) { r.AddNpString(code, clsString("abc")); }, "AU001001abc             "},
        {"empty string", [](clsRecord& r) { r.AddNpString(code, clsString()); }, ""},
        {"flag", [](clsRecord& r) { r.AddNpFlag(code, true); }, "AU001001               1"},
        {"no flag", [](clsRecord& r) { r.AddNpFlag(code, false); }, ""},
        {"int", [](clsRecord& r) { r.AddNpInt(code, 1234); }, "AU001001            1234"},
        {"zero int", [](clsRecord& r) { r.AddNpInt(code, 0); }, ""},
        {"number6", [](clsRecord& r) { r.AddNpNumber6(code, 42); }, "AU001001          000042"},
        {"amount", [](clsRecord& r) { r.AddNpAmount(code, 1234.5); }, "AU001001         1234,50"},
        {"zero amount", [](clsRecord& r) { r.AddNpAmount(code, 0); }, ""},
        {"date", [&](clsRecord& r) { r.AddNpDate(code, date); }, "AU001001        17052023"},
        {"empty date", [](clsRecord& r) { r.AddNpDate(code, clsDateTime()); }, ""},
        {"year", [&](clsRecord& r) { r.AddNpYear(code, date); }, "AU001001            2023"},
        {"16 characters", [](clsRecord& r) { r.AddNpText(code, clsString("0123456789abcdef")); },
         "AU0010010123456789abcdef"},
        {"17 characters", [](clsRecord& r) { r.AddNpText(code, clsString("0123456789abcdefg")); },
         "AU0010010123456789abcdefAU001001+g              "},
        {"40 characters", [&](clsRecord& r) { r.AddNpText(code, clsString(name40.c_str())); },
         "AU001001Condominio Via RAU001001+oma numero quarAU001001+antadue A      "},
        {"accented letter", [](clsRecord& r) { r.AddNpText(code, clsString("Citt\xE0")); },
         "AU001001Citt            "},
        {"empty text", [](clsRecord& r) { r.AddNpText(code, clsString()); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Built(c.build), c.expected) << c.what;
}

TEST(IBAN, AssignNormalises)
{
    struct Case {
        const char* text;
        const char* iban;
        int abi;
        int cab;
        const char* account;
    };
    const Case cases[] = {
        {"it 60 x 05428 11101 000000123456", "IT60X0542811101000000123456", 5428, 11101, "000000123456"},
        {"IT60X0542811101000000123456", "IT60X0542811101000000123456", 5428, 11101, "000000123456"},
        {"IT", "IT0000000000", 0, 0, ""},
        {"", "", 0, 0, ""},
        // A bank code with a letter keeps its leading digits; characters past the account are dropped.
        {"IT60X54A2811101000000123456XYZ", "IT60X0005411101000000123456", 54, 11101, "000000123456"},
        {"de89 3704 0044 0532 0130 00", "DE89370400440532013000", 70400, 44053, "2013000"},
        {"IT60-X.05428/11101", "IT60X0542811101", 5428, 11101, ""},
        {"\xC0\xE8 \x01!", "", 0, 0, ""},
    };
    for (const auto& c : cases) {
        clsIBAN iban;
        iban.Assign(clsString(c.text));
        EXPECT_EQ(RawBytes(iban), c.iban) << c.text;
        EXPECT_EQ(iban.GetABI(), c.abi) << c.text;
        EXPECT_EQ(iban.GetCAB(), c.cab) << c.text;
        EXPECT_EQ(RawBytes(iban.GetAccount()), c.account) << c.text;
    }
}

TEST(IBAN, Parts)
{
    clsIBAN iban;
    iban.SetItalian(clsString("60"), clsString("X"), 5428, 11101, clsString("123456"));
    EXPECT_EQ(RawBytes(iban), "IT60X0542811101123456");
    EXPECT_EQ(RawBytes(iban.GetCountry()), "IT");
    EXPECT_EQ(RawBytes(iban.GetCheckDigits()), "60");
    EXPECT_EQ(RawBytes(iban.GetCIN()), "X");
    iban.SetParts(clsString("DE"), clsString("89"), clsString("3704-0044"));
    EXPECT_EQ(RawBytes(iban), "DE8937040044");
}
