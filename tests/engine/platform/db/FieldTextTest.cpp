#include "DbFixture.h"

#include "engine/platform/db/DbError.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/VornBase/LetturaTesto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace db::test {
namespace {

TDateTime Date(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return EncodeDateTime({y, m, d, h, n, s, 0});
}

TEST(ItalianFormatsTest, NumbersByMask)
{
    struct Case {
        const char* Mask;
        double Value;
        const char* Text;
    };
    const Case cases[] = {
        {"", 1234.5, "1234,5"},
        {"", 0.1 + 0.2, "0,3"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234567.891, "-1.234.567,89"},
        {"#,##0", 999, "999"},
        {"#,##0", 1000, "1.000"},
        {"0.00", 1.005, "1,01"},
        {"0.00", -0.001, "0,00"},
        {"0.##", 5, "5"},
        {"0.##", 5.1, "5,1"},
        {"000", 7, "007"},
        {".00", 1234.5, "1234,50"},
        {"0.00 €", 12, "12,00 €"},
        {"'Totale' #,##0.00", 1500, "Totale 1.500,00"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;(#,##0.00);'-'", 0, "-"},
        {"#,##0.00;(#,##0.00);'-'", 0.001, "-"},
        // A negative that rounds to zero takes the first section, without its sign; an empty second one is none.
        {"#,##0.00;(#,##0.00)", -0.001, "0,00"},
        {"#,##0.00;;'-'", -5, "-5,00"},
        // A carry that makes a new digit, under the places and over a thousand.
        {"0.00", 9.995, "10,00"},
        {"#,##0.00", 999999.995, "1.000.000,00"},
        {"0.00", 0.005, "0,01"},
        {"0.00", 0.004, "0,00"},
        {"0.00", 0.0004, "0,00"},
        {"0", 0.5, "1"},
        {"0.##", 5.01, "5,01"},
        {"000", 1234, "1234"},
        // A semicolon inside either quote is text, not a section's end.
        {"\"a;b\" 0", 5, "a;b 5"},
        {"'a;b' 0;(0)", -5, "(5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formats::FormatFloat(c.Mask, c.Value), c.Text) << c.Mask << " " << c.Value;
    EXPECT_EQ(formats::FormatCurrency("#,##0.00", Currency::FromScaled(1250)), "0,13") << "half away from zero";
    EXPECT_EQ(formats::FormatCurrency("#,##0.00", Currency::FromScaled(-1250)), "-0,13");
    EXPECT_EQ(formats::FormatCurrency("", Currency::FromScaled(12345678)), "1234,5678");
    EXPECT_EQ(formats::MoneyText(Currency::FromScaled(12345000)), "1.234,50 €");
    // A negative amount that rounds to zero shows no sign, in the first section or in its own.
    const std::pair<const char*, const char*> zeri[] = {
        {"0.00", "0,00"}, {"#,##0.000", "0,000"}, {"0.00;(0.00)", "0,00"}, {"0.00;(0.00);'zero'", "zero"},
    };
    for (const auto& [mask, text] : zeri)
        EXPECT_EQ(formats::FormatCurrency(mask, Currency::FromScaled(-4)), text) << mask;
    // What is no number shows as such, with its sign, under a mask or without.
    for (const char* mask : {"", "#,##0.00"}) {
        EXPECT_EQ(formats::FormatFloat(mask, std::nan("")), "NAN") << mask;
        EXPECT_EQ(formats::FormatFloat(mask, INFINITY), "INF") << mask;
        EXPECT_EQ(formats::FormatFloat(mask, -INFINITY), "-INF") << mask;
    }
}

TEST(ItalianFormatsTest, DatesByMask)
{
    const TDateTime tuesday = Date(2024, 3, 5, 9, 7, 3);
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},      {"d/m/yy", "5/3/24"},        {"d mmmm yyyy", "5 marzo 2024"},
        {"dddd d mmm", "martedì 5 mar"},  {"hh:nn:ss", "09:07:03"},    {"h:mm", "9:07"},
        {"'Anno' yyyy", "Anno 2024"},      {"ddddd", "05/03/2024"},     {"c", "05/03/2024 09:07:03"},
        {"dddddd", "martedì 5 marzo 2024"}, {"dd ddd", "05 mar"},      {"mmm mmmm", "mar marzo"},
        {"h hh n nn s ss", "9 09 7 07 3 03"}, {"hh:mm mm", "09:07 03"}, {"t", "09:07"},
        {"tt", "09:07:03"},                {"yy yyyy", "24 2024"},        {"h:m", "9:7"},
        {"hh:m", "09:7"},
        // Letters in capitals as in small; a year of one letter is two digits, of three the whole year; a month
        // after the hour is a minute only in one or two letters; an unclosed quote is text to the end.
        {"DD/MM/YYYY", "05/03/2024"}, {"HH:NN:SS", "09:07:03"}, {"y", "24"}, {"yyy", "2024"},
        {"hh mmm", "09 mar"},          {"h d m", "9 5 3"},     {"'Anno yyyy", "Anno yyyy"},
    };
    for (const auto& [mask, text] : cases)
        EXPECT_EQ(formats::FormatDateTime(mask, tuesday), text) << mask;
    // Every month's names and every day's, on either side of the calendar's zero.
    const char* const mesi[] = {"gen gennaio",   "feb febbraio", "mar marzo",    "apr aprile",
                                "mag maggio",    "giu giugno",   "lug luglio",   "ago agosto",
                                "set settembre", "ott ottobre",  "nov novembre", "dic dicembre"};
    for (int mese = 1; mese <= 12; ++mese)
        EXPECT_EQ(formats::FormatDateTime("mmm mmmm", Date(2024, mese, 1)), mesi[mese - 1]) << mese;
    const char* const giorni[] = {"dom domenica", "lun lunedì",  "mar martedì", "mer mercoledì",
                                  "gio giovedì",  "ven venerdì", "sab sabato"};
    for (int giorno = 0; giorno < 7; ++giorno) {
        // 3 March 2024 and 24 December 1899 were Sundays.
        EXPECT_EQ(formats::FormatDateTime("ddd dddd", Date(2024, 3, 3 + giorno)), giorni[giorno]) << giorno;
        EXPECT_EQ(formats::FormatDateTime("ddd dddd", Date(1899, 12, 24 + giorno)), giorni[giorno]) << giorno;
    }
    const TDateTime milli = EncodeDateTime({2024, 3, 5, 9, 7, 3, 5});
    for (const auto& [mask, text] : {std::pair{"z", "5"}, std::pair{"zz", "5"}, std::pair{"zzz", "005"}})
        EXPECT_EQ(formats::FormatDateTime(mask, milli), text) << mask;
    EXPECT_EQ(formats::DateTimeText(Date(2024, 3, 5)), "05/03/2024") << "midnight shows no time";
    EXPECT_EQ(formats::FormatDateTime("c", Date(2024, 3, 5)), "05/03/2024") << "midnight shows no time";
}

TEST(ItalianFormatsTest, ReadsWhatAUserTypes)
{
    const std::pair<const char*, double> numbers[] = {
        {"1234,5", 1234.5}, {"1.234,5", 1234.5}, {" -3 ", -3}, {"1.5", 1.5}, {"1.234", 1234},
        {"1.234.567", 1234567}, {"1,234.5", 1234.5}, {"€ 1.234,50", 1234.5}, {"12,00 €", 12},
    };
    for (const auto& [text, value] : numbers) {
        double read = 0;
        EXPECT_TRUE(formats::ParseFloat(text, read)) << text;
        EXPECT_EQ(read, value) << text;
    }
    for (const char* bad : {"", "abc", "12,3,4", "1.23.4", "1,2.3", "12a", "--1", ",5", "1000000000000"}) {
        double read = 0;
        EXPECT_FALSE(formats::ParseFloat(bad, read)) << bad;
    }
    std::int64_t n = 0;
    EXPECT_TRUE(formats::ParseInteger("1.000", n));
    EXPECT_EQ(n, 1000);
    EXPECT_FALSE(formats::ParseInteger("1,5", n));
    // An amount of four places or of any rounds past them, a half to the even; one of fewer takes no more.
    const struct {
        const char* text;
        int places;
        std::int64_t read;  // -1: refused
    } amounts[] = {
        {"1.234,5678", -1, 12345678}, {"1,00005", -1, 10000}, {"1,00015", -1, 10002}, {"1,23456", 4, 12346}, {"-1,23455", 4, -12346},
        {"1,23", 2, 12300},           {"1,234", 2, -1},
    };
    for (const auto& a : amounts) {
        Currency c;
        const bool read = formats::ParseCurrency(a.text, c, a.places);
        EXPECT_EQ(read ? c.Val : -1, a.read) << a.text << " " << a.places;
    }

    const std::pair<const char*, TDateTime> dates[] = {
        {"05/03/2024", Date(2024, 3, 5)}, {"5/3/24", Date(2024, 3, 5)}, {"5-3-2024", Date(2024, 3, 5)},
        {"5.3.2024", Date(2024, 3, 5)},   {"2024-03-05", Date(2024, 3, 5)},
    };
    for (const auto& [text, value] : dates) {
        TDateTime read;
        EXPECT_TRUE(formats::ParseDate(text, read)) << text;
        EXPECT_EQ(read, value) << text;
    }
    for (const char* bad : {"31/02/2024", "5/13/2024", "x", "5/3/202", "05/03/2024 10:00"}) {
        TDateTime read;
        EXPECT_FALSE(formats::ParseDate(bad, read)) << bad;
    }
    const std::pair<const char*, TDateTime> moments[] = {
        {"06/04/2025 09:15", Date(2025, 4, 6, 9, 15)}, {" 06/04/2025 23:59:59 ", Date(2025, 4, 6, 23, 59, 59)},
        {"06/04/2025", Date(2025, 4, 6)},
    };
    for (const auto& [text, value] : moments) {
        TDateTime read;
        EXPECT_TRUE(formats::ParseDateTime(text, read)) << text;
        EXPECT_EQ(read, value) << text;
    }
    for (const char* bad : {"06/04/2025 24:00", "06/04/2025 9:5", "06/04/2025 x", "31/04/2025 09:15"}) {
        TDateTime read;
        EXPECT_FALSE(formats::ParseDateTime(bad, read)) << bad;
    }
    // Hours of one or two digits, minutes of two, seconds of up to two; each under its bound.
    const std::pair<const char*, const char*> times[] = {
        {"9:15:30", "09:15:30"}, {"23:59:59", "23:59:59"}, {"00:00", "00:00:00"}, {"9:15:5", "09:15:05"},
        {" 9:15 ", "09:15:00"},  {"24:00", nullptr},       {"9:60", nullptr},     {"9:15:60", nullptr},
        {"9:5", nullptr},        {"123:15", nullptr},      {"9:15:", nullptr},    {"9:15:300", nullptr},
        {"915", nullptr},        {"9:1a", nullptr},         {"9:-5", nullptr},     {"-9:15", nullptr},
        {"9:15:-1", nullptr},          {"010:15", nullptr},
    };
    for (const auto& [text, shown] : times) {
        TDateTime time;
        const bool read = formats::ParseTime(text, time);
        EXPECT_EQ(read, shown != nullptr) << text;
        if (read && shown != nullptr)
            EXPECT_EQ(formats::TimeText(time), shown) << text;
    }
    for (const char* yes : {"Sì", "si", "S", "vero", "v", "TRUE", "t", "1", " sì "}) {
        bool b = false;
        EXPECT_TRUE(formats::ParseBoolean(yes, b)) << yes;
        EXPECT_TRUE(b) << yes;
    }
    for (const char* no : {"no", "N", "falso", "f", "false", "0", "\tno\t"}) {
        bool b = true;
        EXPECT_TRUE(formats::ParseBoolean(no, b)) << no;
        EXPECT_FALSE(b) << no;
    }
    for (const char* bad : {"forse", "", "2", "sii"}) {
        bool b = false;
        EXPECT_FALSE(formats::ParseBoolean(bad, b)) << bad;
    }
}

// A value given to a column in another kind is kept in the column's own: a number, a day and its time, bytes, a yes
// or no; blanks are no value but in a text or a column of no kind.
TEST(ConvertForFieldTest, AValueIsKeptInItsColumnsKind)
{
    Blob bytes;
    bytes.Bytes = {'a', 'b'};
    const struct {
        Value given;
        TFieldType type;
        Value kept;
    } casi[] = {
        {Value(std::string("42")), TFieldType::ftAutoInc, Value(std::int64_t{42})},
        {Value(std::string("42")), TFieldType::ftSmallint, Value(std::int64_t{42})},
        {Value(std::string("42")), TFieldType::ftLargeint, Value(std::int64_t{42})},
        {Value(std::int64_t{1}), TFieldType::ftBoolean, Value(true)},
        {Value(std::int64_t{0}), TFieldType::ftBoolean, Value(false)},
        {Value(std::int64_t{42}), TFieldType::ftString, Value(std::string("42"))},
        {Value(std::string("ab")), TFieldType::ftBlob, Value(bytes)},
        {Value(Date(2025, 4, 6, 9, 15, 30)), TFieldType::ftDateTime, Value(Date(2025, 4, 6, 9, 15, 30))},
        {Value(Date(2025, 4, 6, 9, 15, 30)), TFieldType::ftDate, Value(Date(2025, 4, 6))},
        // 29/12/1899 at six, a day before the calendar's zero: the day is kept, not the one before.
        {Value(TDateTime{-1.25}), TFieldType::ftDate, Value(TDateTime{-1})},
        {Value(std::string("  ")), TFieldType::ftUnknown, Value(std::string("  "))},
        {Value(std::string("  ")), TFieldType::ftString, Value(std::string("  "))},
        {Value(std::string("  ")), TFieldType::ftInteger, Value()},
        {Value(std::string("  ")), TFieldType::ftDateTime, Value()},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(ConvertForField(caso.given, caso.type), caso.kept) << static_cast<int>(caso.type);
}

class FieldTextTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        const bool pg = IsPostgres();
        Ddl(std::string("create table Tipi (idTipo %ID%, Piccolo smallint, Intero integer, Reale ") +
            (pg ? "double precision" : "float") +
            ", Importo numeric(19,4), Soldi money, Giorno %DATE%, Ora time, Momento %DATETIME%, "
            "Nome varchar(30), Note text, Attivo %BOOL%)");
        Connection.Execute("insert into Tipi (Piccolo, Intero, Reale, Importo, Soldi, Giorno, Ora, Momento, Nome, "
                           "Note, Attivo) values (7, 1234, 1234.5, 1234.5678, 1234.5, '2024-03-05', '10:30:00', "
                           "'2024-03-05 10:30:00', 'Rossi', 'Nota', 1)");
        Tipi.SetConnection(&Connection);
        Tipi.SetTableName("Tipi");
        Tipi.Open();
    }

    TField* F(const char* name) { return Tipi.FieldByName(name); }

    TADOTable Tipi;
};

// A real column shown with decimals holds an amount: typed, it takes as many decimals as it shows and no more;
// shown without them it takes a number of any decimals.
TEST_P(FieldTextTest, ARealColumnShownWithDecimalsTakesNoMore)
{
    const struct {
        const char* maschera;
        const char* testo;
        double atteso;  // 0: refused
        const char* errore = nullptr;
    } casi[] = {
        {"#,##0.00", "12,34", 12.34},          {"#,##0.00", "12,345", 0},     {"#,##0.00", "12,340", 12.34},
        {"#,##0.00", "999.999.999.999,99", 999999999999.99}, {"#,##0.00", "1000000000000", 0},
        {"#,##0.0000", "1,2345", 1.2345},     {"#,##0.0000", "1,23456", 0},  {"0.0", "2,5", 2.5},
        {"0.0", "2,55", 0},                   {"#,##0", "2,555", 2.555},     {"", "2,555", 2.555},
        {"0.00%", "2,555", 2.555},            {"0.00000", "1,234567", 1.234567},
        // Money's two decimals are told as an amount; other decimals as a value, named.
        {"#,##0.00", "12,3x", 0, "'12,3x' non è un importo valido"},
        {"#,##0.00", "12,345", 0, "'12,345' non è un importo valido"},
        {"#,##0.000", "1,2345", 0, "'1,2345' non è un valore valido: ha più di 3 decimali"},
        {"0.0", "2,55", 0, "'2,55' non è un valore valido: ha più di un decimale"},
        // A mask with its negative section counts the decimals of the first.
        {"#,##0.00;-#,##0.00", "12,34", 12.34}, {"#,##0.00;-#,##0.00", "12,345", 0},
        // Optional places count as places.
        {"#,##0.00##", "1,2345", 1.2345},     {"#,##0.00##", "1,23456", 0},
    };
    for (const auto& caso : casi) {
        Tipi.Edit();
        F("Reale")->DisplayFormat = caso.maschera;
        try {
            F("Reale")->SetText(caso.testo);
            EXPECT_EQ(F("Reale")->AsFloat(), caso.atteso) << caso.maschera << " " << caso.testo;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(caso.atteso, 0) << caso.maschera << " " << caso.testo << ": " << e.what();
            if (caso.errore != nullptr) {
                EXPECT_STREQ(e.what(), caso.errore) << caso.maschera;
            }
        }
        Tipi.Cancel();
    }
    F("Reale")->DisplayFormat.clear();
}

TEST_P(FieldTextTest, ColumnsReadTheirTypes)
{
    const std::pair<const char*, TFieldType> types[] = {
        {"idTipo", TFieldType::ftAutoInc},   {"Piccolo", TFieldType::ftSmallint}, {"Intero", TFieldType::ftInteger},
        {"Reale", TFieldType::ftFloat},      {"Importo", TFieldType::ftBCD},      {"Soldi", TFieldType::ftCurrency},
        {"Giorno", TFieldType::ftDate},      {"Ora", TFieldType::ftTime},         {"Momento", TFieldType::ftDateTime},
        {"Nome", TFieldType::ftString},
    };
    for (const auto& [name, type] : types)
        EXPECT_EQ(F(name)->DataType(), type) << name;
    EXPECT_EQ(F("Nome")->Size, 30);
    // PostgreSQL's text has no width either way, and the program's texts there are all citext: no memo.
    EXPECT_EQ(F("Note")->DataType(), IsPostgres() ? TFieldType::ftString : TFieldType::ftMemo);

    // A composite key is no identity; AUTOINCREMENT and serial are.
    Ddl("create table Coppie (a integer, b integer, primary key (a, b))");
    Ddl(IsPostgres() ? "create table Seriali (id serial primary key, x integer)"
                     : "create table Seriali (id integer primary key autoincrement, x integer)");
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select a, b from Coppie");
    query.Open();
    EXPECT_EQ(query.FieldByName("a")->DataType(), TFieldType::ftInteger);
    query.SetSQL("select id, x from Seriali");
    EXPECT_EQ(query.FieldByName("id")->DataType(), TFieldType::ftAutoInc);
    query.Close();
    query.CursorType = TCursorType::ctOpenForwardOnly;
    query.Open();
    EXPECT_EQ(query.FieldByName("id")->DataType(), TFieldType::ftAutoInc) << "forward-only cursors too";
}

TEST_P(FieldTextTest, DisplayAndEditTextsInItalian)
{
    struct Case {
        const char* Field;
        const char* Display;
        const char* Edit;
    };
    const Case cases[] = {
        {"Piccolo", "7", "7"},
        {"Intero", "1234", "1234"},
        {"Reale", "1234,5", "1234,5"},
        {"Importo", "1.234,5678", "1234,5678"},
        {"Soldi", "1.234,50 €", "1234,50"},
        {"Giorno", "05/03/2024", "05/03/2024"},
        {"Ora", "10:30:00", "10:30:00"},
        {"Momento", "05/03/2024 10:30:00", "05/03/2024 10:30:00"},
        {"Nome", "Rossi", "Rossi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F(c.Field)->DisplayText(), c.Display) << c.Field;
        EXPECT_EQ(F(c.Field)->EditText(), c.Edit) << c.Field;
        EXPECT_EQ(F(c.Field)->Text(), c.Edit) << c.Field;
    }
    // A date's and a time's value as a text: the day alone, the time alone.
    EXPECT_EQ(F("Giorno")->AsString(), "05/03/2024");
    EXPECT_EQ(F("Ora")->AsString(), "10:30:00");
    EXPECT_EQ(F("Momento")->AsString(), "05/03/2024 10:30:00");
    // PostgreSQL keeps the program's yes-no columns as smallint 0/1: there they read as small integers.
    EXPECT_EQ(F("Attivo")->DisplayText(), IsPostgres() ? "1" : "Sì");
    EXPECT_EQ(F("Attivo")->DataType(), IsPostgres() ? TFieldType::ftSmallint : TFieldType::ftBoolean);
    const std::pair<const char*, const char*> masks[][2] = {
        {{"Reale", "#,##0.00"}, {"1.234,50", ""}},
        {{"Intero", "000000"}, {"001234", ""}},
        {{"Importo", "#,##0.00"}, {"1.234,57", ""}},
        {{"Soldi", "#,##0.00"}, {"1.234,50", ""}},
        {{"Ora", "hh.nn"}, {"10.30", ""}},
        {{"Giorno", "d mmmm yyyy"}, {"5 marzo 2024", ""}},
        {{"Momento", "dd/mm/yy hh:nn"}, {"05/03/24 10:30", ""}},
    };
    for (const auto& m : masks) {
        TField* field = F(m[0].first);
        const std::string edit = field->EditText();
        field->DisplayFormat = m[0].second;
        EXPECT_EQ(field->DisplayText(), m[1].first) << m[0].first;
        EXPECT_EQ(field->EditText(), edit) << "the display format leaves the edit text alone: " << m[0].first;
    }
    Tipi.Append();
    EXPECT_EQ(F("Reale")->DisplayText(), "") << "null shows nothing, whatever the mask";
    Tipi.Cancel();
}

// Every reader gives the column's own value, on a cursor that browses and on a forward-only one: an amount to the
// four decimals it keeps, a real as stored, an integer whole at the end of its range.
TEST_P(FieldTextTest, EachReaderGivesTheColumnsOwnValue)
{
    Connection.Execute("update Tipi set Importo=0.12345678, Reale=0.12345678, Intero=-2147483648, Piccolo=-7, "
                       "Soldi=0.12345678");
    for (const TCursorType cursore : {TCursorType::ctUnspecified, TCursorType::ctOpenForwardOnly}) {
        TADOQuery query;
        query.SetConnection(&Connection);
        query.CursorType = cursore;
        query.SetSQL("select Importo, Reale, Intero, Piccolo, Nome, Soldi, Attivo from Tipi");
        query.Open();
        TField* importo = query.FieldByName("Importo");
        EXPECT_EQ(importo->AsFloat(), 0.1235);
        EXPECT_EQ(importo->AsCurrency().Val, 1235);
        EXPECT_EQ(importo->DisplayText(), "0,1235");
        EXPECT_EQ(query.FieldByName("Reale")->AsFloat(), 0.12345678);
        EXPECT_EQ(query.FieldByName("Soldi")->AsFloat(), IsPostgres() ? 0.12 : 0.1235);
        TField* intero = query.FieldByName("Intero");
        EXPECT_EQ(intero->AsInteger(), INT_MIN);
        EXPECT_EQ(intero->AsLargeInt(), INT_MIN);
        EXPECT_EQ(intero->AsFloat(), -2147483648.0);
        EXPECT_EQ(intero->AsString(), "-2147483648");
        EXPECT_EQ(query.FieldByName("Piccolo")->AsString(), "-7");
        EXPECT_EQ(query.FieldByName("Nome")->AsString(), "Rossi");
        // A yes read straight from its cell gives the text of the column's value, as any other reader.
        EXPECT_TRUE(query.FieldByName("Attivo")->AsBoolean());
        EXPECT_EQ(query.FieldByName("Attivo")->AsString(), query.FieldByName("Attivo")->Value().ToString());
        query.Close();
    }
    // A decimal of no declared places as it comes from the database: the four places of an amount; digits in a text
    // are read as written.
    Ddl("create table Quote (idQuota %ID%, Quota numeric, Testo varchar(20))");
    Connection.Execute("insert into Quote (Quota, Testo) values (0.12345678, '0.12345678')");
    for (const TCursorType cursore : {TCursorType::ctUnspecified, TCursorType::ctOpenForwardOnly}) {
        TADOQuery query;
        query.SetConnection(&Connection);
        query.CursorType = cursore;
        query.SetSQL("select Quota, Testo from Quote");
        query.Open();
        TField* quota = query.FieldByName("Quota");
        EXPECT_EQ(quota->AsFloat(), 0.1235);
        EXPECT_EQ(quota->AsCurrency().Val, 1235);
        EXPECT_EQ(quota->DisplayText(), "0,1235");
        EXPECT_EQ(query.FieldByName("Testo")->AsFloat(), 0.12345678);
        query.Close();
    }
    // A debt in money keeps its sign; a whole number in a decimal column is that many units.
    Connection.Execute("update Tipi set Soldi=-1234.56, Importo=12");
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select Soldi, Importo from Tipi");
    query.Open();
    EXPECT_EQ(query.FieldByName("Soldi")->AsCurrency().Val, -12345600);
    EXPECT_EQ(query.FieldByName("Importo")->AsCurrency().Val, 120000);
}

// SQLite keeps what it is given: a cell whose value is not of its column's kind shows its plain text, whatever the
// column's form.
TEST_P(FieldTextTest, ACellNotOfItsColumnsKindShowsItsText)
{
    if (IsPostgres())
        GTEST_SKIP() << "PostgreSQL keeps only values of the column's kind";
    Connection.Execute("update Tipi set Reale='r', Importo='i', Soldi='s', Giorno='g', Ora='o', Momento='m', Attivo='a'");
    Tipi.Close();
    Tipi.Open();
    for (const auto& [name, text] : {std::pair{"Reale", "r"}, std::pair{"Importo", "i"}, std::pair{"Soldi", "s"},
                                     std::pair{"Giorno", "g"}, std::pair{"Ora", "o"}, std::pair{"Momento", "m"},
                                     std::pair{"Attivo", "a"}}) {
        EXPECT_EQ(F(name)->DisplayText(), text) << name;
        EXPECT_EQ(F(name)->EditText(), text) << name;
    }
}

// A column's own text handler gives the text of both boxes, told which one asks.
TEST_P(FieldTextTest, AColumnsTextHandlerGivesBothTexts)
{
    F("Intero")->OnGetText = [](const TField*, std::string& testo, bool display) {
        testo = (display ? "mostrato " : "scritto ") + testo;
    };
    F("Intero")->DisplayFormat = "#,##0";
    EXPECT_EQ(F("Intero")->DisplayText(), "mostrato 1.234");
    EXPECT_EQ(F("Intero")->EditText(), "scritto 1234");
    F("Intero")->OnGetText = nullptr;
    EXPECT_EQ(F("Intero")->DisplayText(), "1.234");
    F("Intero")->DisplayFormat.clear();
}

// A decimal column shows every place it declares, as an amount of the books is read: 95,50, never 95,5.
TEST_P(FieldTextTest, DecimalColumnsShowThePlacesTheyDeclare)
{
    struct Case {
        const char* Declared;
        const char* Stored;
        const char* Display;
        const char* Edit;
    };
    const Case cases[] = {
        {"decimal(7,2)", "95.5", "95,50", "95,5"},
        {"decimal(7,2)", "-2.5", "-2,50", "-2,5"},
        {"decimal(19,2)", "1234.5", "1.234,50", "1234,5"},
        {"decimal(9,2)", "0", "0,00", "0"},
        {"numeric(7,3)", "1000", "1.000,000", "1000"},
        {"decimal(12,4)", "0.5", "0,5000", "0,5"},
        {"numeric(9,0)", "1234", "1.234", "1234"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string tabella = "Decimali" + std::to_string(++n);
        Ddl("create table " + tabella + " (idDecimale %ID%, Valore " + c.Declared + ")");
        Connection.Execute("insert into " + tabella + " (Valore) values (" + c.Stored + ")");
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SetSQL("select Valore from " + tabella);
        query.Open();
        TField* valore = query.FieldByName("Valore");
        EXPECT_EQ(valore->DisplayText(), c.Display) << c.Declared << " " << c.Stored;
        EXPECT_EQ(valore->EditText(), c.Edit) << c.Declared << " " << c.Stored;
        query.Close();
    }
    // A mask of its own still wins; a sum declares no places and keeps the general form.
    Ddl("create table Decimali (idDecimale %ID%, Valore decimal(7,2))");
    Connection.Execute("insert into Decimali (Valore) values (95.5)");
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select Valore from Decimali");
    query.Open();
    query.FieldByName("Valore")->DisplayFormat = "0.0";
    EXPECT_EQ(query.FieldByName("Valore")->DisplayText(), "95,5");
    query.Close();
}

// The connection's hook sees each data field once its data set has bound it, before any row is shown.
TEST_P(FieldTextTest, EveryDataSetOfTheConnectionTakesTheFormatsItsHookGives)
{
    std::vector<std::string> visti;
    Connection.OnFieldBound = [&visti](TField& field) {
        visti.push_back(field.FieldName());
        if (field.FieldName() == "Reale")
            field.DisplayFormat = "#,##0.00";
    };
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select Reale, Nome from Tipi");
    query.Open();
    EXPECT_EQ(visti, (std::vector<std::string>{"Reale", "Nome"}));
    EXPECT_EQ(query.FieldByName("Reale")->DisplayText(), "1.234,50");
    EXPECT_EQ(query.FieldByName("Reale")->EditText(), "1234,5");
    query.Close();
    query.CursorType = TCursorType::ctOpenForwardOnly;
    query.Open();
    EXPECT_EQ(query.FieldByName("Reale")->DisplayText(), "1.234,50") << "forward-only cursors too";
    query.Close();
    Connection.OnFieldBound = nullptr;
}

TEST_P(FieldTextTest, SetTextReadsTheEditFormsBack)
{
    Tipi.Edit();
    const std::pair<const char*, const char*> typed[] = {
        {"Intero", "1.000"},      {"Reale", "2.345,25"}, {"Importo", "0,0001"},           {"Soldi", "10,5"},
        {"Giorno", "6/4/2025"},   {"Ora", "9:15"},       {"Momento", "06/04/2025 09:15"}, {"Nome", "Bianchi"},
        {"Piccolo", ""},
    };
    for (const auto& [name, text] : typed)
        F(name)->SetText(text);
    Tipi.Post();
    Tipi.Close();
    Tipi.Open();
    EXPECT_EQ(F("Intero")->AsInteger(), 1000);
    EXPECT_EQ(F("Reale")->AsFloat(), 2345.25);
    EXPECT_EQ(F("Importo")->AsCurrency().Val, 1);
    EXPECT_EQ(F("Soldi")->AsCurrency().Val, 105000);
    EXPECT_EQ(F("Giorno")->AsDateTime(), Date(2025, 4, 6));
    EXPECT_EQ(F("Ora")->EditText(), "09:15:00");
    EXPECT_EQ(F("Momento")->AsDateTime(), Date(2025, 4, 6, 9, 15));
    EXPECT_EQ(F("Nome")->AsString(), "Bianchi");
    EXPECT_TRUE(F("Piccolo")->IsNull()) << "a blank text clears a number";
    // A box of blanks empties its number, amount or date.
    const char* vuotati[] = {"Intero", "Reale", "Soldi", "Giorno", "Momento"};
    Tipi.Edit();
    for (const char* name : vuotati)
        F(name)->SetText(" \t ");
    Tipi.Post();
    for (const char* name : vuotati)
        EXPECT_TRUE(F(name)->IsNull()) << name << ": a box of blanks";
    // A value of blanks given to them is none too; a text keeps its blanks, a time its hours without the day.
    Tipi.Edit();
    for (const char* name : vuotati) {
        F(name)->SetAsString("  ");
        EXPECT_TRUE(F(name)->IsNull()) << name << ": a value of blanks";
    }
    F("Nome")->SetAsString("  ");
    EXPECT_FALSE(F("Nome")->IsNull());
    EXPECT_EQ(F("Nome")->AsString(), "  ");
    F("Ora")->SetAsDateTime(Date(2025, 4, 6, 9, 15));
    EXPECT_NEAR(F("Ora")->AsDateTime().Val, (9 * 60 + 15) / 1440.0, 1e-9);
    // 29/12/1899 at six: a day before the calendar's zero keeps its hours as a time, not hours before midnight.
    F("Ora")->SetAsDateTime(TDateTime{-1.25});
    EXPECT_NEAR(F("Ora")->AsDateTime().Val, 0.25, 1e-9);
    Tipi.Cancel();
    // A date and time typed keeps every part of its time, to the thousandth.
    Tipi.Edit();
    F("Momento")->SetText("06/04/2025 09:15:30,250");
    const DateParts parti = DecodeDateTime(F("Momento")->AsDateTime());
    EXPECT_EQ((std::vector<int>{parti.Year, parti.Month, parti.Day, parti.Hour, parti.Minute, parti.Second,
                                parti.Millisecond}),
              (std::vector<int>{2025, 4, 6, 9, 15, 30, 250}));
    Tipi.Cancel();
    // Editing an amount shows every decimal it keeps.
    Tipi.Edit();
    F("Soldi")->SetText("10,1234");
    EXPECT_EQ(F("Soldi")->EditText(), "10,1234");
    F("Soldi")->SetText("10,5");
    EXPECT_EQ(F("Soldi")->EditText(), "10,50");
    Tipi.Cancel();

    Tipi.Edit();
    // Refused with what the box takes, its value as it was.
    const struct {
        const char* Field;
        const char* Typed;
        std::string Message;
    } refused[] = {
        {"Intero", "1,5", "'1,5' non è un numero intero valido"},
        {"Reale", "due", "'due' non è un importo valido"},
        {"Giorno", "31/02/2025", "'31/02/2025' non è una data valida: febbraio 2025 ha 28 giorni"},
        {"Momento", "06/04/2025 9:75", "'06/04/2025 9:75' non è una data valida: dopo la data c'è '9:75', che non è un'ora"},
        {"Ora", "24:00", "'24:00' non è un'ora valida"},
        {"Soldi", "10,5,1", "'10,5,1' non è un importo valido"},
        // PostgreSQL keeps a yes-no column as a small integer.
        {"Attivo", "forse", IsPostgres() ? "'forse' non è un numero intero valido" : "'forse' non è un valore booleano valido"},
    };
    for (const auto& c : refused) {
        const Value before = F(c.Field)->Value();
        try {
            F(c.Field)->SetText(c.Typed);
            ADD_FAILURE() << c.Field << " " << c.Typed << ": accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.what(), c.Message) << c.Field;
        }
        EXPECT_EQ(F(c.Field)->Value(), before) << c.Field;
    }
    // A yes-no box takes the words for yes and no.
    if (!IsPostgres()) {
        for (const auto& [typed, value] : {std::pair{"No", false}, std::pair{"sì", true}, std::pair{"n", false}}) {
            F("Attivo")->SetText(typed);
            EXPECT_EQ(F("Attivo")->AsBoolean(), value) << typed;
            EXPECT_EQ(F("Attivo")->DisplayText(), value ? "Sì" : "No") << typed;
        }
    }
    for (const char* name : {"Importo", "Soldi"}) {
        const Value before = F(name)->Value();
        try {
            F(name)->SetAsFloat(1e15);
            ADD_FAILURE() << name << ": accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), "'1000000000000000' non è un valore monetario valido") << name;
        }
        EXPECT_EQ(F(name)->Value(), before) << name;
    }
    Tipi.Cancel();
}

// A typed amount, number or date is read as every reader of outside text reads it, with the same limits and texts.
TEST_P(FieldTextTest, TypedValuesAreReadAsTheImportsReadThem)
{
    const std::string reale = IsPostgres() ? "double precision" : "float";
    Ddl("create table Voci (idVoce %ID%, Importo decimal(19,2), Quota numeric, Quote decimal(7,4), Quantita " + reale +
        ", Lettura " + reale + ", Contatore decimal(7,4), Numero integer, Giorno %DATE%)");
    Connection.Execute("insert into Voci (Importo) values (1)");
    TADOTable voci;
    voci.SetConnection(&Connection);
    voci.SetTableName("Voci");
    voci.Open();
    // A real column shown with four decimals, as the readings are.
    voci.FieldByName("Lettura")->DisplayFormat = "#,##0.0000";
    // A four-decimal column shown with its four decimals, as the readings' table is.
    voci.FieldByName("Contatore")->DisplayFormat = "#,##0.0000";
    struct Case {
        const char* Field;
        const char* Typed;
        std::string Stored;  // the edit text read back, or the refusal
    };
    const Case cases[] = {
        {"Importo", "999.999.999.999,99", "999999999999,99"},
        {"Importo", "1000000000000,00", "'1000000000000,00' supera i limiti ammessi"},
        {"Importo", "-1000000000000", "'-1000000000000' supera i limiti ammessi"},
        {"Importo", "9.999.999.999.999,99", "'9.999.999.999.999,99' supera i limiti ammessi"},
        {"Importo", "12,345", "'12,345' non è un importo valido"},
        {"Importo", "12,340", "12,34"},
        {"Importo", "1,234.56", "1234,56"},
        {"Importo", "1.234,56 €", "1234,56"},
        {"Importo", "1.2345", "'1.2345' non è un importo valido"},
        {"Importo", "12,3 €x", "'12,3 €x' non è un importo valido"},
        {"Quota", "12,34567", "12,3457"},
        {"Quota", "999999999999,9999", "999999999999,9999"},
        {"Quota", "-999999999999,9999", "-999999999999,9999"},
        {"Quota", "999999999999,99995", "'999999999999,99995' supera i limiti ammessi"},
        {"Quota", "1000000000000", "'1000000000000' supera i limiti ammessi"},
        {"Quote", "0,333333", "0,3333"},
        {"Quantita", "1,234.5", "1234,5"},
        {"Quantita", "1e3", "'1e3' non è un importo valido"},
        {"Lettura", "7,1234", "7,1234"},
        {"Lettura", "7,12345", "'7,12345' non è un valore valido: ha più di 4 decimali"},
        {"Lettura", "abc", "'abc' non è un valore valido"},
        {"Lettura", "999999999999,99", "999999999999,99"},
        {"Lettura", "1000000000000", "'1000000000000' supera i limiti ammessi"},
        {"Contatore", "7,1234", "7,1234"},
        {"Contatore", "7,12340", "7,1234"},
        {"Contatore", "7,12345", "'7,12345' non è un valore valido: ha più di 4 decimali"},
        {"Contatore", "1.234,00001", "'1.234,00001' non è un valore valido: ha più di 4 decimali"},
        {"Contatore", "7,1x", "'7,1x' non è un valore valido"},
        {"Numero", "1.000", "1000"},
        {"Numero", "1,5", "'1,5' non è un numero intero valido"},
        {"Giorno", "01/01/1900", "01/01/1900"},
        {"Giorno", "31/12/9999", "31/12/9999"},
        {"Giorno", "01/01/10000", "'01/01/10000' non è una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {"Giorno", "31/12/1899", "'31/12/1899' non è una data valida: l'anno 1899 non è tra il 1900 e il 9999"},
        {"Giorno", "01/01/0001", "'01/01/0001' non è una data valida: l'anno 1 non è tra il 1900 e il 9999"},
        {"Giorno", "0001-01-01", "'0001-01-01' non è una data valida: l'anno 1 non è tra il 1900 e il 9999"},
        {"Giorno", "10/01/2023 abc", "'10/01/2023 abc' non è una data valida: dopo la data c'è 'abc', che non è un'ora"},
        {"Giorno", "29/02/2023", "'29/02/2023' non è una data valida: febbraio 2023 ha 28 giorni"},
        {"Giorno", "29/02/2024", "29/02/2024"},
        {"Giorno", "10/13/2023", "'10/13/2023' non è una data valida: il mese 13 non esiste"},
        {"Giorno", "dieci gennaio", "'dieci gennaio' non è una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {"Giorno", "10/01/2023 10.30", "10/01/2023"},
        {"Giorno", "10/01/2023\u00A010.30", "10/01/2023"},
        {"Giorno", "15/03/99", "15/03/1999"},
        {"Giorno", "15/03/26", "15/03/" + std::to_string(vornbase::AnnoDaDueCifre(26))},
    };
    for (const Case& c : cases) {
        voci.Edit();
        TField* field = voci.FieldByName(c.Field);
        std::string read;
        try {
            field->SetText(c.Typed);
            voci.Post();
            read = field->EditText();
        } catch (const EDatabaseError& e) {
            read = e.what();
            voci.Cancel();
        }
        EXPECT_EQ(read, c.Stored) << c.Field << " " << c.Typed;
    }
    // An integer read as a card's int: each end of its range, one past either refused.
    const std::pair<const char*, const char*> interi[] = {
        {"2147483647", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"2147483648", "'2147483648' non è un valore intero valido"},
        {"-2147483649", "'-2147483649' non è un valore intero valido"},
    };
    for (const auto& [typed, stored] : interi) {
        voci.Edit();
        TField* numero = voci.FieldByName("Numero");
        numero->SetText(typed);
        std::string read;
        try {
            read = std::to_string(numero->AsInteger());
        } catch (const EDatabaseError& e) {
            read = e.what();
        }
        voci.Cancel();
        EXPECT_EQ(read, stored) << typed;
    }
    // A date typed with its time keeps only its day in a date column.
    voci.Edit();
    voci.FieldByName("Giorno")->SetText("10/01/2023 10.30");
    voci.Post();
    EXPECT_EQ(voci.FieldByName("Giorno")->AsDateTime(), Date(2023, 1, 10));
}

// A reading's box shows, read back from the database, the figure typed: at the most digits it keeps exactly, either
// sign, and one digit past them refused.
TEST_P(FieldTextTest, AReadingShowsWhatWasTypedUpToItsLimit)
{
    const std::string reale = IsPostgres() ? "double precision" : "float";
    // Four places with the digits of money, as the schema makes a reading's column on either database.
    Ddl("create table Letture2 (idLettura %ID%, Lettura " + reale + ", Contatore decimal(19,4))");
    Connection.Execute("insert into Letture2 (Lettura) values (0)");
    TADOTable letture;
    letture.SetConnection(&Connection);
    letture.SetTableName("Letture2");
    struct Caso {
        const char* Field;
        const char* Typed;
        std::string Shown;  // what the box shows once read back, or the refusal
    };
    const std::string oltre = "supera i limiti ammessi: si conservano esatte al pi\u00F9 15 cifre, come 99.999.999.999,9999";
    const Caso casi[] = {
        {"Contatore", "99.999.999.999,9999", "99.999.999.999,9999"},
        {"Contatore", "-99.999.999.999,9999", "-99.999.999.999,9999"},
        {"Contatore", "999.999.999.999,99", "999.999.999.999,9900"},
        {"Contatore", "608.624.183.915,18", "608.624.183.915,1800"},
        {"Contatore", "-835.772.978.900,56", "-835.772.978.900,5600"},
        {"Contatore", "999.999.999.999,9999", "'999.999.999.999,9999' " + oltre},
        {"Contatore", "-100.000.000.000,0001", "'-100.000.000.000,0001' " + oltre},
        {"Lettura", "99.999.999.999,9999", "99.999.999.999,9999"},
        {"Lettura", "-99.999.999.999,9999", "-99.999.999.999,9999"},
        {"Lettura", "999.999.999.999,99", "999.999.999.999,9900"},
        {"Lettura", "100.000.000.000", "100.000.000.000,0000"},
        {"Lettura", "999.999.999.999,9999", "'999.999.999.999,9999' " + oltre},
        {"Lettura", "100.000.000.000,0001", "'100.000.000.000,0001' " + oltre},
        {"Lettura", "1.000.000.000.000", "'1.000.000.000.000' supera i limiti ammessi"},
    };
    for (const Caso& caso : casi) {
        letture.Open();
        letture.FieldByName(caso.Field)->DisplayFormat = "#,##0.0000";
        letture.Edit();
        std::string shown;
        try {
            letture.FieldByName(caso.Field)->SetText(caso.Typed);
            letture.Post();
            letture.Close();
            letture.Open();
            letture.FieldByName(caso.Field)->DisplayFormat = "#,##0.0000";
            shown = letture.FieldByName(caso.Field)->DisplayText();
        } catch (const EDatabaseError& e) {
            shown = e.what();
            letture.Cancel();
        }
        letture.Close();
        EXPECT_EQ(shown, caso.Shown) << caso.Field << " " << caso.Typed;
    }
}

// An integer shown with a mask keeps its digits to either end of the amounts' range, and past it too.
TEST_P(FieldTextTest, AnIntegerOfManyDigitsIsShownWithItsMask)
{
    Ddl("create table Grandi (idGrande %ID%, Quanti bigint)");
    Connection.Execute("insert into Grandi (Quanti) values (922337203685476), (-922337203685476), "
                       "(922337203685477), (1000000000000000), (-1000000000000000), "
                       "(1000000000000000000), (-1000000000000000000)");
    TADOQuery grandi;
    grandi.SetConnection(&Connection);
    grandi.SetSQL("select Quanti from Grandi order by idGrande");
    grandi.Open();
    grandi.FieldByName("Quanti")->DisplayFormat = "#,##0";
    std::vector<std::string> shown;
    for (; !grandi.Eof(); grandi.Next())
        shown.push_back(grandi.FieldByName("Quanti")->DisplayText());
    EXPECT_EQ(shown, (std::vector<std::string>{"922.337.203.685.476", "-922.337.203.685.476", "922.337.203.685.477",
                                               "1.000.000.000.000.000", "-1.000.000.000.000.000",
                                               "1.000.000.000.000.000.000", "-1.000.000.000.000.000.000"}));
}

TEST_P(FieldTextTest, RequiredFieldErrorIsItsOwnKind)
{
    F("Nome")->Required = true;
    Tipi.Append();
    try {
        Tipi.Post();
        FAIL() << "posted without the required field";
    } catch (const ERequiredFieldError& e) {
        EXPECT_EQ(e.FieldName(), F("Nome")->FieldName());
    }
    EXPECT_EQ(Tipi.State(), TDataSetState::dsInsert);
    Tipi.Cancel();
}

TEST_P(FieldTextTest, NamesKeepTheSchemaSpelling)
{
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select idTipo, Nome, t.Nome as NomeCompleto, count(*) as \"quoted\" from Tipi t "
                 "group by idTipo, Nome");
    query.Open();
    EXPECT_EQ(query.GetFieldNames(), (std::vector<std::string>{"idTipo", "Nome", "NomeCompleto", "quoted"}));
    EXPECT_EQ(query.FieldByName("NomeCompleto")->DisplayLabel(), "NomeCompleto");

    // Names the text does not spell come from the names a higher layer registered.
    RegisterNameSpellings({"Tipi", "Piccolo", "Momento"});
    TADOTable table;
    table.SetConnection(&Connection);
    table.SetTableName("tipi");
    table.Open();
    EXPECT_EQ(table.Fields(1)->FieldName(), "Piccolo");
    EXPECT_EQ(table.FieldByName("momento")->FieldName(), "Momento");
    // Other test programs may hold tables of their own in the shared schema of the PostgreSQL cluster.
    std::vector<std::string> tables;
    Connection.GetTableNames(tables);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "Tipi"), 1);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "tipi"), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, FieldTextTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

class DisplayRecordTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Righe (idRiga %ID%, Nome %TEXT%, Tipo integer)");
        Ddl("create table TipiRiga (idTipo %ID%, Descrizione %TEXT%)");
        for (const char* name : {"Uno", "Due", "Tre", "Quattro", "Cinque"})
            Connection.Execute("insert into Righe (Nome, Tipo) values (:n, 1)", {{"n", name}});
        Connection.Execute("update Righe set Tipo = 2 where Nome = 'Tre'");
        Connection.Execute("insert into TipiRiga (Descrizione) values ('Primo')");
        Connection.Execute("insert into TipiRiga (Descrizione) values ('Secondo')");
        Tipi.SetConnection(&Connection);
        Tipi.SetTableName("TipiRiga");
        Tipi.Open();
        Righe.SetConnection(&Connection);
        Righe.SetTableName("Righe");
        Righe.SetIndexFieldNames("idRiga");
        Righe.AddCalcField("calLunghezza", TFieldType::ftInteger);
        Righe.AddLookupField("lkTipo", TFieldType::ftString, "Tipo", &Tipi, "idTipo", "Descrizione");
        Righe.OnCalcFields = [](TDataSet* set) {
            set->FieldByName("calLunghezza")->SetAsInteger(
                static_cast<int>(set->FieldByName("Nome")->AsString().size()));
        };
        Righe.Open();
    }

    std::string Nome() { return Righe.FieldByName("Nome")->AsString(); }

    TADOTable Tipi;
    TADOTable Righe;
};

TEST_P(DisplayRecordTest, FieldsReadAnotherRowWithoutMoving)
{
    int scrolls = 0;
    Righe.AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
    TDataSource source(&Righe);
    int changes = 0;
    source.OnDataChange = [&changes](TDataSource*, TField*) { ++changes; };
    {
        TDisplayRecord third(Righe, 3);
        EXPECT_EQ(Nome(), "Tre");
        EXPECT_EQ(Righe.FieldByName("calLunghezza")->AsInteger(), 3);
        EXPECT_EQ(Righe.FieldByName("lkTipo")->AsString(), "Secondo");
        EXPECT_EQ(Righe.RecNo(), 1);
        {
            TDisplayRecord fifth(Righe, 5);
            EXPECT_EQ(Nome(), "Cinque");
            EXPECT_EQ(Righe.FieldByName("calLunghezza")->AsInteger(), 6);
            TDisplayRecord active(Righe, 0);
            EXPECT_EQ(Nome(), "Uno");
        }
        EXPECT_EQ(Nome(), "Tre") << "display records nest";
    }
    EXPECT_EQ(Nome(), "Uno");
    EXPECT_EQ(Righe.FieldByName("lkTipo")->AsString(), "Primo");
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_THROW(TDisplayRecord(Righe, 6), EDatabaseError);
    EXPECT_THROW(TDisplayRecord(Righe, -1), EDatabaseError);
}

TEST_P(DisplayRecordTest, TheEditedRowShowsItsEdits)
{
    Righe.Next();
    Righe.Edit();
    Righe.FieldByName("Nome")->SetAsString("Modificato");
    {
        TDisplayRecord edited(Righe, 2);
        EXPECT_EQ(Nome(), "Modificato");
        TDisplayRecord other(Righe, 1);
        EXPECT_EQ(Nome(), "Uno");
    }
    EXPECT_EQ(Nome(), "Modificato");
    Righe.Post();
    Righe.Append();
    Righe.FieldByName("Nome")->SetAsString("Nuovo");
    {
        TDisplayRecord inserted(Righe, 0);
        EXPECT_EQ(Nome(), "Nuovo");
        TDisplayRecord last(Righe, 5);
        EXPECT_EQ(Nome(), "Cinque");
    }
    EXPECT_EQ(Nome(), "Nuovo");
    Righe.Cancel();
}

TEST_P(DisplayRecordTest, ClosingEndsTheDisplay)
{
    TDisplayRecord display(Righe, 4);
    EXPECT_EQ(Nome(), "Quattro");
    Righe.Close();
    Righe.Open();
    EXPECT_EQ(Nome(), "Uno");
}

INSTANTIATE_TEST_SUITE_P(Db, DisplayRecordTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
