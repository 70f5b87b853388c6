/*
 * Pins down how typed fields convert, compare, format and store their values, both as single
 * values and as growing lists. Many tests write through one type and read through another, since
 * conversions largely pass through the field's text. The stored forms are checked in two ways:
 * exact bytes under a zero key, and round trips in which fields of many types follow each other in
 * one file or buffer and are read back in the same order with the same key. Damaged or truncated
 * input has to be refused without harming the value already held.
 */
#include "engine/VornFerrolo/values/clsFieldCollection.h"
#include "engine/VornFerrolo/values/clsTField.h"

#include "ValuesTestSupport.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsVariantValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace ferrolo;
using vornbase::clsFile;
using vornbase::ScrambleKey;
using valuestest::Hex;
using valuestest::Str;
using valuestest::TempFile;

namespace {

// An amount is a whole number plus a count of decimals: 1250 with 2 decimals is 12.50.
clsCurrency Amount(std::int64_t scaled, int decimals)
{
    clsCurrency value;
    EXPECT_TRUE(value.SetScaled(scaled, decimals));
    return value;
}

// The archive bytes of one value written under the key.
std::string Archived(const clsField& field, const ScrambleKey& key)
{
    // The inner block closes the file before its bytes are read back; otherwise buffered output
    // could be missing.
    TempFile file;
    {
        clsFile out;
        EXPECT_TRUE(out.Open(file.Name(), "wb"));
        field.WriteBinary(key, out);
    }
    return file.Bytes();
}

TEST(FieldEncodingTest, ArchiveBytesUnderKeyZero)
{
    // A default key is the zero key, under which the values are stored as they are. This makes the
    // bytes below readable.
    const ScrambleKey zero;
    clsTField<int> one;
    one.SetInt(1, 0);
    // Numbers are stored with the low byte first and in the width of their type: four bytes for an
    // int, two for a short, where -2 is FE FF.
    EXPECT_EQ(Hex(Archived(one, zero)), "01 00 00 00");
    clsTField<short> minusTwo;
    minusTwo.SetInt(-2, 0);
    EXPECT_EQ(Hex(Archived(minusTwo, zero)), "FE FF");
    clsTField<clsCurrency> amount;
    amount.SetValue(Amount(1250, 2));
    // 1250 is hexadecimal 04E2, stored in eight bytes and followed by the decimals in four. Twelve
    // bytes print as 35 characters, two digits each and 11 blanks between them. The record is 16
    // bytes long; the last four are not compared.
    EXPECT_EQ(Hex(Archived(amount, zero)).substr(0, 35), "E2 04 00 00 00 00 00 00 02 00 00 00");
    EXPECT_EQ(Archived(amount, zero).size(), 16u);
    EXPECT_EQ(Hex(Archived(clsTField<clsString>(), zero)), "00");
    // An empty date takes a single zero byte, even under a key that is not zero.
    EXPECT_EQ(Hex(Archived(clsTField<clsDateTime>(), ScrambleKey{77, 0})), "00");
    clsTField<clsString> long_text;
    long_text.SetFromText(clsString::Repeat('x', 200), 0);
    // The length comes first, seven bits to a byte, with the high bit set when more follow: 200 is
    // 1*128 + 72, so 72 with the high bit gives C8 and then 01.
    EXPECT_EQ(Hex(Archived(long_text, zero)).substr(0, 5), "C8 01");
}

// A value of every type that is not the initial one, with a maker of an empty field of its kind.
struct Sample {
    // Returns a new field through the base class, so the loops can make a second, empty field of
    // the same type to read into.
    std::function<std::unique_ptr<clsField>()> make;
    const char* text;
    const char* separator;
};

template <class F>
std::function<std::unique_ptr<clsField>()> Maker()
{
    return [] { return std::make_unique<F>(); };
}

// The position in this table ties a written field to the maker that reads it back. Among the
// values are negative numbers, the largest 64-bit number, a list with an empty text in the middle
// and one that starts with an empty date.
const Sample samples[] = {
    {Maker<clsTField<int>>(), "-123456", ""},
    {Maker<clsTField<short>>(), "-300", ""},
    {Maker<clsTField<char>>(), "Q", ""},
    {Maker<clsTField<bool>>(), "1", ""},
    {Maker<clsTField<std::uint64_t>>(), "18446744073709551615", ""},
    {Maker<clsTField<double>>(), "-2.5", ""},
    {Maker<clsTField<float>>(), "0.25", ""},
    {Maker<clsTField<clsCurrency>>(), "-12.34", ""},
    {Maker<clsTField<clsDateTime>>(), "15/03/2024 10:30", ""},
    {Maker<clsTField<clsString>>(), "Rossi Mario", ""},
    {Maker<clsFieldCollection<int>>(), "1,2,3", ","},
    {Maker<clsFieldCollection<clsString>>(), "a,,ccc", ","},
    {Maker<clsFieldCollection<clsDateTime>>(), ",01/02/2023", ","},
    {Maker<clsFieldCollection<clsCurrency>>(), "1.5,-2", ","},
};

TEST(FieldEncodingTest, EveryTypeRoundTripsThroughTheArchiveForm)
{
    // The keys cover zero, a low half alone, and negative values in both halves.
    for (const ScrambleKey key : {ScrambleKey{0, 0}, ScrambleKey{0x5A17C3E1, 0}, ScrambleKey{-42, -1}}) {
        std::vector<std::unique_ptr<clsField>> fields;
        TempFile file;
        {
            // The fields go into one file with nothing between them, so a type that reads a byte
            // too many or too few also upsets those after it.
            clsFile out;
            ASSERT_TRUE(out.Open(file.Name(), "wb"));
            for (const Sample& sample : samples) {
                fields.push_back(sample.make());
                fields.back()->SetFromFormattedText(sample.text, sample.separator);
                EXPECT_TRUE(fields.back()->WriteBinary(key, out)) << sample.text;
            }
        }
        clsFile in;
        ASSERT_TRUE(in.Open(file.Name(), "rb"));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto back = samples[i].make();
            back->ReadBinary(key, in);
            EXPECT_EQ(back->Compare(fields[i].get()), 0) << samples[i].text << " key " << key.value;
            // Compare ignores upper and lower case in texts, so the formatted texts are compared
            // as well.
            EXPECT_EQ(Str(back->GetFormattedText(samples[i].separator)),
                      Str(fields[i]->GetFormattedText(samples[i].separator)));
        }
    }
}

TEST(FieldEncodingTest, EveryTypeRoundTripsThroughTheMemoryForm)
{
    clsString buffer;
    std::vector<std::unique_ptr<clsField>> fields;
    for (const Sample& sample : samples) {
        fields.push_back(sample.make());
        fields.back()->SetFromFormattedText(sample.text, sample.separator);
        fields.back()->AppendToBuffer(ScrambleKey{}, buffer);
    }
    int at = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto back = samples[i].make();
        // The return value is the number of bytes used, which is the only way to find the start of
        // the next field. At the end the sum has to match the buffer's length exactly.
        const int used = back->ReadFromMemory(ScrambleKey{}, buffer.Text() + at, buffer.Length() - at);
        ASSERT_GT(used, 0) << samples[i].text;
        at += used;
        EXPECT_EQ(back->Compare(fields[i].get()), 0) << samples[i].text;
    }
    EXPECT_EQ(at, buffer.Length());
}

TEST(FieldEncodingTest, ScrambledBytesDifferAndNeedTheSameKey)
{
    clsTField<int> value;
    value.SetInt(123456789, 0);
    const ScrambleKey key{0x1234567, 0};
    EXPECT_NE(Archived(value, key), Archived(value, ScrambleKey{}));
    TempFile file;
    file.SetBytes(Archived(value, key));
    clsFile in;
    ASSERT_TRUE(in.Open(file.Name(), "rb"));
    clsTField<int> wrong;
    // Nothing is expected from the call itself; what counts is that the number read under another
    // key is not the one written.
    wrong.ReadBinary(ScrambleKey{0x7654321, 0}, in);
    EXPECT_NE(wrong.GetInt(0), 123456789);
}

TEST(FieldEncodingTest, MemoryForm)
{
    const ScrambleKey zero;
    clsString buffer;
    clsTField<short> s;
    s.AppendToBuffer(zero, buffer);
    EXPECT_EQ(buffer.Length(), 2);
    clsTField<clsCurrency> c;
    c.SetValue(Amount(12345, 4));
    c.AppendToBuffer(zero, buffer);
    // The two bytes of the short come first and the amount adds 16, which is why the read below
    // starts at offset 2.
    EXPECT_EQ(buffer.Length(), 18);
    clsTField<clsCurrency> back;
    EXPECT_EQ(back.ReadFromMemory(zero, buffer.Text() + 2, buffer.Length() - 2), 16);
    EXPECT_EQ(back.GetValuePtr()->Value(), 12345);
    EXPECT_EQ(back.GetValuePtr()->Decimals(), 4);
    clsTField<double> d;
    // Only the byte count matters here, as the eight bytes belong to other values. With seven
    // there is no whole double, so nothing is taken and the result is 0.
    EXPECT_EQ(d.ReadFromMemory(zero, buffer.Text(), 8), 8);
    EXPECT_EQ(d.ReadFromMemory(zero, buffer.Text(), 7), 0);

    // A key whose low half is 0 leaves the image as it is.
    clsString plain;
    clsString highOnly;
    c.AppendToBuffer(zero, plain);
    c.AppendToBuffer(ScrambleKey{0, 99}, highOnly);
    EXPECT_EQ(Str(plain), Str(highOnly));
}

TEST(FieldEncodingTest, TextMemoryFormCarriesItsBytes)
{
    clsTField<clsString> text;
    text.SetFromText("Via Roma 1", 0);
    clsString buffer;
    text.AppendToBuffer(ScrambleKey{}, buffer);
    // One byte for the count, 0A for ten, and then the ten letters: the 11 bytes that the read
    // reports.
    EXPECT_EQ(Hex(Str(buffer)).substr(0, 2), "0A");
    clsTField<clsString> back;
    EXPECT_EQ(back.ReadFromMemory(ScrambleKey{}, buffer.Text(), buffer.Length()), 11);
    EXPECT_EQ(Str(back.GetText(0)), "Via Roma 1");
    // A count beyond the bytes given takes nothing.
    EXPECT_EQ(back.ReadFromMemory(ScrambleKey{}, buffer.Text(), 5), 0);
    // The count promises ten letters but only four bytes follow it, so the read is refused and the
    // earlier text stays.
    EXPECT_EQ(Str(back.GetText(0)), "Via Roma 1");
}

TEST(FieldTest, NewFieldsAndTextForms)
{
    // A new field reads as "0" for numbers, flags and amounts, and as an empty text for strings
    // and dates.
    EXPECT_EQ(Str(clsTField<clsString>().GetText(0)), "");
    EXPECT_EQ(Str(clsTField<int>().GetText(0)), "0");
    EXPECT_EQ(Str(clsTField<bool>().GetText(0)), "0");
    EXPECT_EQ(Str(clsTField<clsCurrency>().GetText(0)), "0");
    EXPECT_EQ(Str(clsTField<clsDateTime>().GetText(0)), "");
    EXPECT_FALSE(clsTField<double>().GetBool(0));

    clsTField<int> number;
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number.
    number.SetFromText(" -12abc", 0);
    EXPECT_EQ(Str(number.GetText(0)), "-12");
    EXPECT_EQ(number.GetChar(0), '-');
    EXPECT_TRUE(number.GetBool(0));
    number.SetInt(65, 0);
    // GetChar gives the first character of the text, so 65 answers '6' and not the letter with
    // code 65.
    EXPECT_EQ(number.GetChar(0), '6');
}

TEST(FieldTest, WritesConvertByTheValueType)
{
    // Numbers that do not fit wrap around: 3000000000 - 4294967296 is -1294967296, and 70000 -
    // 65536 is 4464. Fractions are cut, so -2.7 gives -2, and a NaN gives 0. A float shows ten
    // significant digits, which exposes its rounding of 0.1. A char written to a text field is
    // stored as its code, "65". A date becomes one integer, 0F03E807 in hexadecimal: day 15, month
    // 3 and the year 2024 (07E8) with its two bytes swapped. The way back from that integer is
    // tested too.
    const struct {
        std::function<std::unique_ptr<clsField>()> make;
        std::function<void(clsField&)> write;
        const char* text;
    } rows[] = {
        {[] { return std::make_unique<clsTField<int>>(); }, [](clsField& f) { f.SetDouble(3000000000.0, 0); },
         "-1294967296"},
        {[] { return std::make_unique<clsTField<int>>(); }, [](clsField& f) { f.SetDouble(-2.7, 0); }, "-2"},
        {[] { return std::make_unique<clsTField<int>>(); },
         [](clsField& f) { f.SetDouble(std::numeric_limits<double>::quiet_NaN(), 0); }, "0"},
        {[] { return std::make_unique<clsTField<short>>(); }, [](clsField& f) { f.SetInt(70000, 0); }, "4464"},
        {[] { return std::make_unique<clsTField<float>>(); }, [](clsField& f) { f.SetFromText("0.1", 0); },
         "0.1000000015"},
        {[] { return std::make_unique<clsTField<clsString>>(); }, [](clsField& f) { f.SetChar('A', 0); }, "65"},
        {[] { return std::make_unique<clsTField<clsString>>(); }, [](clsField& f) { f.SetBool(true, 0); }, "1"},
        {[] { return std::make_unique<clsTField<clsString>>(); }, [](clsField& f) { f.SetDouble(2.5, 0); },
         "2.5"},
        {[] { return std::make_unique<clsTField<clsString>>(); }, [](clsField& f) { f.SetDouble(3.0, 0); }, "3"},
        {[] { return std::make_unique<clsTField<clsString>>(); },
         [](clsField& f) { f.SetUInt64(18446744073709551615ULL, 0); }, "18446744073709551615"},
        {[] { return std::make_unique<clsTField<clsString>>(); },
         [](clsField& f) { f.SetCurrency(Amount(1250, 2), 0); }, "12.50"},
        {[] { return std::make_unique<clsTField<clsString>>(); },
         [](clsField& f) { f.SetDateTime(clsDateTime::InitFromParts(2024, 3, 15), 0); }, "251914247"},
        {[] { return std::make_unique<clsTField<int>>(); },
         [](clsField& f) { f.SetDateTime(clsDateTime::InitFromParts(2024, 3, 15), 0); }, "251914247"},
        {[] { return std::make_unique<clsTField<clsDateTime>>(); }, [](clsField& f) { f.SetInt(251914247, 0); },
         "15/03/2024"},
        {[] { return std::make_unique<clsTField<clsCurrency>>(); },
         [](clsField& f) { f.SetCurrency(Amount(12345, 4), 0); }, "1.2345"},
        {[] { return std::make_unique<clsTField<char>>(); }, [](clsField& f) { f.SetInt(0, 0); }, ""},
    };
    // Each row gets a new field, so no value or number of decimals carries over from the row
    // before.
    for (const auto& row : rows) {
        auto field = row.make();
        row.write(*field);
        EXPECT_EQ(Str(field->GetText(0)), row.text);
    }
}

TEST(FieldTest, CurrencyFieldKeepsItsDecimals)
{
    clsTField<clsCurrency> amount;
    // SetCurrency also brings in the decimals, four here, and they remain in force for the writes
    // that follow.
    amount.SetCurrency(Amount(12345, 4), 0);
    EXPECT_EQ(amount.GetValuePtr()->Value(), 12345);
    EXPECT_EQ(amount.GetCurrency(0).Decimals(), 4);
    EXPECT_EQ(amount.Clone()->Compare(&amount), 0);
    auto variant = amount.ToVariant(0);
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->GetCurrency().Value(), 12345);
    // Numbers and texts are rounded half away from zero to the field's decimals.
    amount.SetDouble(2.00005, 0);
    // With four decimals 2.00005 is 20000.5 units, rounded to 20001. In the next text the comma is
    // read as the decimal sign, and 31415.9 units become 31416.
    EXPECT_EQ(amount.GetValuePtr()->Value(), 20001);
    amount.SetFromText("3,14159", 0);
    EXPECT_EQ(amount.GetValuePtr()->Value(), 31416);
    amount.SetInt(-7, 0);
    // A whole amount written from an integer shows no decimals in its text, though the field still
    // keeps four.
    EXPECT_EQ(Str(amount.GetText(0)), "-7");
    EXPECT_EQ(amount.GetValuePtr()->Decimals(), 4);
    // Another kind reads an amount through its text, with 2 decimals.
    clsTField<double> number;
    number.SetDouble(1.2345, 0);
    EXPECT_EQ(number.GetCurrency(0).Value(), 123);

    clsFieldCollection<clsCurrency> amounts;
    // In a list the decimals belong to the element: 0.0125 written over an amount with three
    // decimals is 12.5 units and becomes 13.
    amounts.SetCurrency(Amount(-5, 3), 1);
    EXPECT_EQ(amounts.GetCurrency(1).Decimals(), 3);
    EXPECT_EQ(amounts.GetCurrency(1).Value(), -5);
    amounts.SetDouble(0.0125, 1);
    EXPECT_EQ(amounts.GetCurrency(1).Value(), 13);
    EXPECT_EQ(amounts.ToVariant(1)->GetCurrency().Decimals(), 3);
}

TEST(FieldTest, BoolAndCharAndDateReads)
{
    // A leading blank makes " 1" false although "1" is true, and in the second list an unknown
    // word such as "x" counts as true.
    for (const char* text : {"no", "0", "false", " 1", ""}) {
        clsTField<bool> flag;
        flag.SetFromText(text, 0);
        EXPECT_FALSE(flag.GetBool(0)) << text;
    }
    for (const char* text : {"yes", "1", "true", "x"}) {
        clsTField<bool> flag;
        flag.SetFromText(text, 0);
        EXPECT_TRUE(flag.GetBool(0)) << text;
    }
    clsTField<char> c;
    c.SetFromText("A", 0);
    // The integer comes from the text and not from the character code: "A" has no number in it and
    // gives 0, "7" gives 7.
    EXPECT_EQ(c.GetInt(0), 0);
    c.SetFromText("7", 0);
    EXPECT_EQ(c.GetInt(0), 7);
    clsTField<clsDateTime> date;
    date.SetFromText("05/03/2024", 0);
    // A date also answers through its text: "05/03/2024" starts with the number 5. As a flag it is
    // false here, while "15/03/2024" is true, so GetBool does not tell whether a date is set.
    EXPECT_EQ(date.GetInt(0), 5);
    EXPECT_FALSE(date.GetBool(0));
    date.SetFromText("15/03/2024", 0);
    EXPECT_EQ(date.GetInt(0), 15);
    EXPECT_TRUE(date.GetBool(0));
}

TEST(FieldTest, Comparisons)
{
    clsTField<int> i;
    clsTField<short> s;
    // A field of another kind and a null pointer both answer 1. This means "not equal" and gives
    // no usable order.
    EXPECT_EQ(i.Compare(&s), 1);
    EXPECT_EQ(i.Compare(nullptr), 1);
    clsTField<clsString> a;
    clsTField<clsString> b;
    a.SetFromText("abc", 0);
    b.SetFromText("ABC", 0);
    EXPECT_EQ(a.Compare(&b), 0);
    a.SetFromText("ab", 0);
    EXPECT_EQ(a.Compare(&b), -1);
    clsTField<char> high;
    clsTField<char> letter;
    high.SetInt(233, 0);
    letter.SetFromText("A", 0);
    // Characters compare as signed numbers: code 233 counts as -23 and comes before 'A' with 65.
    EXPECT_EQ(high.Compare(&letter), -1);
    clsFieldCollection<clsString> array;
    // A single text and a list of texts are different kinds, even when both are empty.
    EXPECT_EQ(a.Compare(&array), 1);
}

TEST(FieldTest, Variants)
{
    // Short, char and float have no variant form and return a null pointer, so callers have to
    // test the result before using it.
    EXPECT_FALSE(clsTField<short>().ToVariant(0));
    EXPECT_FALSE(clsTField<char>().ToVariant(0));
    EXPECT_FALSE(clsTField<float>().ToVariant(0));
    clsTField<clsCurrency> amount;
    amount.SetFromText("12.34", 0);
    auto variant = amount.ToVariant(0);
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->TypeCode(), vornbase::clsVariant::TypeCurrency);
    // The text sets the decimals of a new amount: "12.34" is held as 1234 with two.
    EXPECT_EQ(variant->GetCurrency().Value(), 1234);
}

TEST(FieldTest, FormattedText)
{
    clsTField<clsString> text;
    text.SetFromText("a\r\nb", 0);
    // The argument stands for a line break inside the text. The result is put in quotes, and on
    // the way back the mark is found in either letter case.
    const clsString formatted = text.GetFormattedText("<br>");
    EXPECT_EQ(Str(formatted), "\"a<br>b\"");
    clsTField<clsString> back;
    back.SetFromFormattedText(formatted, "<BR>");
    EXPECT_EQ(Str(back.GetText(0)), "a\r\nb");
    text.SetFromText("\"", 0);
    // A quote within the text is doubled, so a single one gives four: the outer pair and the
    // doubled one.
    EXPECT_EQ(Str(text.GetFormattedText("")), "\"\"\"\"");
    back.SetFromFormattedText(text.GetFormattedText(""), "");
    EXPECT_EQ(Str(back.GetText(0)), "\"");
    EXPECT_EQ(Str(clsTField<clsString>().GetFormattedText("")), "\"\"");
    clsTField<int> seven;
    seven.SetInt(7, 0);
    EXPECT_EQ(Str(seven.GetFormattedText("<br>")), "7");
    // Numbers have no line breaks, so the mark has no effect on them.
    seven.SetFromFormattedText("9", "zzz");
    EXPECT_EQ(seven.GetInt(0), 9);
}

TEST(ArrayTest, WritesGrowTheList)
{
    clsFieldCollection<int> numbers;
    EXPECT_EQ(numbers.GetCount(), 0);
    EXPECT_EQ(Str(numbers.GetText(0)), "");
    EXPECT_EQ(Str(numbers.GetFormattedText(",")), "");
    // Writing at position 3 of an empty list makes four elements, and the skipped ones hold the
    // type's initial value.
    numbers.SetInt(7, 3);
    EXPECT_EQ(numbers.GetCount(), 4);
    EXPECT_EQ(Str(numbers.GetFormattedText(",")), "0,0,0,7");
    // A negative position is ignored on writing. Reads outside the list answer 0 and do not make
    // it grow.
    numbers.SetInt(9, -1);
    EXPECT_EQ(numbers.GetCount(), 4);
    EXPECT_EQ(numbers.GetInt(-1), 0);
    EXPECT_EQ(numbers.GetInt(4), 0);

    clsFieldCollection<clsString> texts;
    texts.SetCurrency(Amount(1250, 2), 2);
    EXPECT_EQ(texts.GetCount(), 3);
    EXPECT_EQ(Str(texts.GetText(2)), "12.50");
    texts.SetChar('A', 0);
    // In a list of texts a char is stored as the letter itself, unlike the single text field,
    // which stores its code.
    EXPECT_EQ(Str(texts.GetText(0)), "A");
}

TEST(ArrayTest, SplitAndJoin)
{
    // An empty part between two separators counts as an element, but a separator at the very end
    // does not open a new one. An empty text still gives one empty element, and an empty separator
    // leaves the text in one piece.
    const struct {
        const char* text;
        const char* separator;
        int count;
        const char* joined;
    } rows[] = {
        {"a;;b", ";", 3, "a||b"},
        {"a;b;", ";", 2, "a|b"},
        {"", ";", 1, ""},
        {"a;b", "", 1, "a;b"},
    };
    for (const auto& row : rows) {
        clsFieldCollection<clsString> texts;
        texts.SetFromFormattedText(row.text, row.separator);
        EXPECT_EQ(texts.GetCount(), row.count) << row.text;
        EXPECT_EQ(Str(texts.GetFormattedText("|")), row.joined) << row.text;
    }
    clsFieldCollection<clsString> three;
    three.SetFromFormattedText("a;b;c", ";");
    three.SetFromFormattedText("x", ";");
    // Splitting overwrites from the first element on and does not shorten the list, so "b" and "c"
    // survive. A caller who wants just the new parts needs an empty list.
    EXPECT_EQ(Str(three.GetFormattedText(";")), "x;b;c");

    clsFieldCollection<int> numbers;
    numbers.SetFromFormattedText("1, 2, 3", ", ");
    EXPECT_EQ(Str(numbers.GetFormattedText(", ")), "1, 2, 3");
    // A separator may have several characters; an empty one joins the elements with nothing in
    // between.
    EXPECT_EQ(Str(numbers.GetFormattedText("")), "123");
}

TEST(ArrayTest, ElementReadsGoThroughText)
{
    clsFieldCollection<bool> flags;
    flags.SetBool(false, 0);
    flags.SetBool(true, 1);
    EXPECT_EQ(Str(flags.GetText(0)), "0");
    // The answer is the character '0', not the number zero, because it is taken from the element's
    // text.
    EXPECT_EQ(flags.GetChar(0), '0');
    EXPECT_EQ(flags.GetChar(1), '1');
    EXPECT_EQ(flags.GetInt(1), 1);
    clsFieldCollection<char> chars;
    chars.SetInt(0, 0);
    EXPECT_EQ(Str(chars.GetText(0)), "");
    // A zero character has an empty text, and reading it back as a character still gives 0.
    EXPECT_EQ(chars.GetChar(0), 0);
    clsFieldCollection<double> doubles;
    doubles.SetDouble(3.75, 0);
    EXPECT_EQ(doubles.GetInt(0), 3);
    clsFieldCollection<float> floats;
    floats.SetDouble(1, 0);
    EXPECT_FALSE(floats.ToVariant(0));
    clsFieldCollection<clsString> texts;
    // A position that does not exist has no variant, even for a type that supports one; after the
    // write below it does.
    EXPECT_FALSE(texts.ToVariant(0));
    texts.SetFromText("x", 0);
    ASSERT_TRUE(texts.ToVariant(0));
    EXPECT_EQ(Str(texts.ToVariant(0)->GetString()), "x");
}

TEST(ArrayTest, ListComparison)
{
    auto ints = [](const char* text) {
        clsFieldCollection<int> field;
        field.SetFromFormattedText(text, ",");
        return field;
    };
    const auto shorter = ints("1,2");
    const auto longer = ints("1,2,3");
    const auto bigger = ints("1,3");
    // The first pair that differs decides: 3 against 2 makes "1,3" the greater, although it is
    // shorter. Length counts only when one list is the beginning of the other.
    EXPECT_EQ(shorter.CompareSameType(&longer), -1);
    EXPECT_EQ(bigger.CompareSameType(&longer), 1);
    EXPECT_EQ(longer.CompareSameType(&shorter), 1);
    clsFieldCollection<clsString> lower;
    clsFieldCollection<clsString> upper;
    lower.SetFromText("abc", 0);
    upper.SetFromText("ABC", 0);
    EXPECT_EQ(lower.Compare(&upper), 0);
    clsTField<clsString> single;
    EXPECT_EQ(lower.Compare(&single), 1);
}

TEST(ArrayTest, CloneIsIndependent)
{
    auto source = std::make_unique<clsFieldCollection<clsString>>();
    source->SetFromText("a", 0);
    auto copy = source->Clone();
    copy->SetFromText("b", 0);
    EXPECT_EQ(Str(source->GetText(0)), "a");
    // The copy must own its elements, since it is read after the source has been destroyed.
    source.reset();
    EXPECT_EQ(Str(copy->GetText(0)), "b");
}

TEST(ArrayTest, ArchiveAndMemoryForms)
{
    for (const ScrambleKey key : {ScrambleKey{}, ScrambleKey{991, 0}}) {
        clsFieldCollection<int> numbers;
        numbers.SetFromFormattedText("5,-6,7", ",");
        TempFile file;
        {
            clsFile out;
            ASSERT_TRUE(out.Open(file.Name(), "wb"));
            EXPECT_TRUE(numbers.WriteBinary(key, out));
        }
        clsFile in;
        ASSERT_TRUE(in.Open(file.Name(), "rb"));
        clsFieldCollection<int> back;
        // Here the result is the number of elements, not of bytes.
        EXPECT_EQ(back.ReadBinary(key, in), 3);
        EXPECT_EQ(Str(back.GetFormattedText(",")), "5,-6,7");
    }
    // An empty list is stored as its count alone.
    EXPECT_EQ(Hex(Archived(clsFieldCollection<int>(), ScrambleKey{})), "00");

    clsFieldCollection<clsString> texts;
    texts.SetFromFormattedText("uno;due", ";");
    clsString buffer;
    // Appending reports the elements written, two, whereas reading from memory reports the bytes
    // used. The two results must not be mixed up when moving through a buffer.
    EXPECT_EQ(texts.AppendToBuffer(ScrambleKey{}, buffer), 2);
    clsFieldCollection<clsString> back;
    EXPECT_EQ(back.ReadFromMemory(ScrambleKey{}, buffer.Text(), buffer.Length()), buffer.Length());
    EXPECT_EQ(Str(back.GetFormattedText(";")), "uno;due");
    EXPECT_EQ(clsFieldCollection<int>().ReadFromMemory(ScrambleKey{}, nullptr, 0), 0);
}

TEST(ArrayTest, CountBeyondTheFileIsRefused)
{
    TempFile file;
    // A count of 2^28 followed by four bytes.
    file.SetBytes(std::string("\x80\x80\x80\x80\x01\x01\x00\x00\x00", 9));
    // The first four bytes add only zero bits, seven each, and the fifth puts a 1 at bit 28, which
    // makes 268435456. The remaining four bytes hold just one int, so the count has to be checked
    // against what the file can contain before the list grows.
    clsFile in;
    ASSERT_TRUE(in.Open(file.Name(), "rb"));
    clsFieldCollection<int> numbers;
    EXPECT_EQ(numbers.ReadBinary(ScrambleKey{}, in), 0);
    EXPECT_EQ(numbers.GetCount(), 0);

    clsString buffer;
    // A million doubles would need 8000000 bytes, but the buffer ends right after the count, so
    // nothing is taken.
    buffer.AppendVarint(1000000);
    clsFieldCollection<double> doubles;
    EXPECT_EQ(doubles.ReadFromMemory(ScrambleKey{}, buffer.Text(), buffer.Length()), 0);
}

} // namespace
