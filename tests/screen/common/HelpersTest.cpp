/*
 * Checks the date, text, file, grid and dialog helpers of the program through GoogleTest. Many
 * checks are tables: a row holds the input and the expected text, a loop runs the helper over the
 * rows, and the input is often streamed into the failure message to name the row. Small functions
 * turn parts into dates, dates into text and text into amounts, so that expectations stay
 * readable. File tests share a fixture with a temporary folder. Several tests change state of the
 * whole process, such as the minus sign, the umask, PATH, the URL handlers or the cursor, and put
 * it back before the tests that follow.
 */
#include "CommonTest.h"

#include "engine/common/CercaFile.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/Appunti.h"
#include "screen/common/UtilGrid.h"
#include "engine/common/UtilText.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsStrings.h"

#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace condavero;
using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

// Builds a date from its parts. The time defaults to midnight, so a call with three numbers gives
// a date for which Italian prints no time.
TDateTime D(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return db::EncodeDateTime({year, month, day, hour, minute, second, ms});
}

// Prints a date for comparison: "0" stands for no date, and the time is added just when the date
// has one. A row that starts at 10:30 and expects a bare day therefore also checks that the helper
// drops the time.
std::string Italian(TDateTime date)
{
    return date.Val == 0 ? "0" : db::FormatItalianDateTime(date, db::HasTime(date));
}

// The day is clipped to the length of the month reached: 31/01/2024 plus a month is 29/02/2024,
// plus a year 31/01/2025. A leap day moved by a year falls back to the 28th, while 28/02/2027 plus
// a year goes to 29/02/2028, so the last day of February stays the last.
TEST(DateHelpers, MovingByAMonthAndAYear)
{
    const struct {
        TDateTime from;
        const char* month;
        const char* year;
    } rows[] = {
        {D(2024, 1, 31, 10, 30), "29/02/2024", "31/01/2025"},
        {D(2023, 1, 31), "28/02/2023", "31/01/2024"},
        {D(2024, 3, 31), "30/04/2024", "31/03/2025"},
        {D(2023, 1, 30), "28/02/2023", "30/01/2024"},
        {D(2023, 1, 29), "28/02/2023", "29/01/2024"},
        {D(2024, 1, 29), "29/02/2024", "29/01/2025"},
        {D(2024, 11, 30), "30/12/2024", "30/11/2025"},
        {D(2024, 12, 15), "15/01/2025", "15/12/2025"},
        {D(2027, 2, 28), "28/03/2027", "29/02/2028"},
        {D(2028, 2, 29), "29/03/2028", "28/02/2029"},
        {D(2024, 2, 28), "28/03/2024", "28/02/2025"},
        {D(2024, 10, 31), "30/11/2024", "31/10/2025"},
        {D(2024, 5, 31), "30/06/2024", "31/05/2025"},
        {D(2024, 8, 31), "30/09/2024", "31/08/2025"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Italian(AggiungiUnMese(row.from)), row.month) << Italian(row.from);
        EXPECT_EQ(Italian(AggiungiUnAnno(row.from)), row.year) << Italian(row.from);
    }
    // Months counted from the first date: a day clipped in a short month comes back in the longer ones.
    const struct {
        TDateTime from;
        // May be zero or negative. From 31/01/2026, 25 months reach February 2028, a leap year,
        // hence the 29th; 13 months back from 15/01/2026 cross two year starts and give
        // 15/12/2024.
        int months;
        const char* due;
    } steps[] = {
        {D(2026, 1, 31), 1, "28/02/2026"}, {D(2026, 1, 31), 2, "31/03/2026"}, {D(2024, 1, 31), 1, "29/02/2024"},
        {D(2026, 1, 31), 3, "30/04/2026"}, {D(2026, 1, 31), 6, "31/07/2026"}, {D(2026, 1, 31), 9, "31/10/2026"},
        {D(2026, 1, 31), 12, "31/01/2027"},
        // The last day of every month from the 31st.
        {D(2026, 1, 31), 4, "31/05/2026"}, {D(2026, 1, 31), 5, "30/06/2026"}, {D(2026, 1, 31), 7, "31/08/2026"},
        {D(2026, 1, 31), 8, "30/09/2026"}, {D(2026, 1, 31), 10, "30/11/2026"}, {D(2026, 1, 31), 11, "31/12/2026"}, {D(2025, 11, 30), 3, "28/02/2026"}, {D(2026, 1, 15), 0, "15/01/2026"},
        {D(2026, 1, 31), 25, "29/02/2028"}, {D(2025, 11, 30), 1, "30/12/2025"},
        // Back across the year's start.
        {D(2026, 1, 31), -1, "31/12/2025"}, {D(2026, 3, 31), -1, "28/02/2026"}, {D(2026, 1, 15), -13, "15/12/2024"},
    };
    for (const auto& step : steps)
        EXPECT_EQ(Italian(AggiungiMesi(step.from, step.months)), step.due) << Italian(step.from) << " + " << step.months;
    // The calendar's first year and its last are the edges: a step past either is refused.
    const TDateTime primo = AggiungiMesi(D(1, 2, 28), -1);
    // Year, month and day are packed into one number so that one comparison covers the three: 1 *
    // 10000 + 1 * 100 + 28 = 10128.
    EXPECT_EQ(AnnoData(primo) * 10000 + MeseData(primo) * 100 + GiornoData(primo), 10128);
    EXPECT_THROW(AggiungiMesi(D(1, 1, 15), -1), EConvertError);
    // 30/12/9999 is still inside the calendar, so this step must pass; the one from 01/12/9999
    // would land in the year 10000 and must throw.
    const TDateTime ultimo = AggiungiUnMese(D(9999, 11, 30));
    EXPECT_EQ(AnnoData(ultimo) * 10000 + MeseData(ultimo) * 100 + GiornoData(ultimo), 99991230);
    EXPECT_THROW(AggiungiUnMese(D(9999, 12, 1)), EConvertError);
    EXPECT_THROW(AggiungiUnAnno(D(9999, 1, 1)), EConvertError);
    // Every month's last day, in a common year and a leap one.
    const char* const fini2023[] = {"31/01/2023", "28/02/2023", "31/03/2023", "30/04/2023", "31/05/2023", "30/06/2023",
                                    "31/07/2023", "31/08/2023", "30/09/2023", "31/10/2023", "30/11/2023", "31/12/2023"};
    // Months count from 1 and the array from 0, hence mese - 1. The input is the 15th at 10:30 and
    // the expected text has no time, so the helper must drop it.
    for (int mese = 1; mese <= 12; ++mese)
        EXPECT_EQ(Italian(FineMese(D(2023, mese, 15, 10, 30))), fini2023[mese - 1]) << mese;
    EXPECT_EQ(Italian(FineMese(D(2024, 2, 10))), "29/02/2024");
    // A century year is leap when 400 divides it: 2100 has 28 days in February, 2000 has 29. A
    // plain test on 4 would pass the second and fail the first.
    EXPECT_EQ(Italian(FineMese(D(2100, 2, 1))), "28/02/2100");
    EXPECT_EQ(Italian(FineMese(D(2000, 2, 1))), "29/02/2000");
    EXPECT_EQ(Italian(FineMese(D(2024, 12, 3))), "31/12/2024");
    EXPECT_EQ(Italian(InizioMese(D(2024, 2, 29, 23, 59))), "01/02/2024");
    // A date that is already the first or last day of its period must stay on that day, losing its
    // time if it has one.
    EXPECT_EQ(Italian(InizioAnno(D(2024, 1, 1))), "01/01/2024");
    EXPECT_EQ(Italian(FineAnno(D(2024, 12, 31, 23, 59))), "31/12/2024");
    EXPECT_EQ(Italian(InizioMese(D(2024, 12, 3))), "01/12/2024");
    EXPECT_EQ(Italian(InizioAnno(D(2024, 12, 3))), "01/01/2024");
    EXPECT_EQ(Italian(FineAnno(D(2024, 2, 3))), "31/12/2024");
    EXPECT_EQ(AnnoData(D(2024, 3, 5)) * 10000 + MeseData(D(2024, 3, 5)) * 100 + GiornoData(D(2024, 3, 5)), 20240305);
    const char* const mesi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
    for (int mese = 1; mese <= 12; ++mese)
        EXPECT_EQ(NomeMese(mese), mesi[mese - 1]) << mese;
    // 0 and 13 lie just outside the twelve names. They must neither throw nor read past the table.
    EXPECT_EQ(NomeMese(0), "");
    EXPECT_EQ(NomeMese(13), "");
}

TEST(DateHelpers, FixedForms)
{
    // Day, month, minute and second have one digit, so a form that forgets a leading zero shows up
    // as a mismatch.
    const TDateTime when = D(2024, 3, 5, 14, 7, 9);
    // A date with zero inside, meaning no date. The forms answer it differently: DataSql writes
    // null, the six-digit and eight-digit forms write zeros.
    const TDateTime none{};
    const struct {
        // Filled in while the table is built, so the helpers have run before the loop starts, and
        // an exception from one of them ends the test before the first comparison. In DataSql the
        // flags add the time and the quotes, and the text between them joins date and time. Dates
        // outside the years 1800 to 9999 become null, without quotes even when quotes are asked
        // for.
        std::string text;
        const char* expected;
    } rows[] = {
        {DataSql(when, true, "T", true), "'2024-03-05T14:07:09'"},
        {DataSql(when, false, "T", false), "2024-03-05"},
        {DataSql(D(1799, 12, 31), false, "T", true), "null"},
        {DataSql(D(2201, 1, 1), false, "T", true), "'2201-01-01'"},
        {DataSql(D(9999, 12, 31), false, "T", true), "'9999-12-31'"},
        {DataSql(D(10000, 1, 1), false, "T", true), "null"},
        {DataSql(D(1800, 1, 1), false, "T", true), "'1800-01-01'"},
        {DataSql(none, true, "T", true), "null"},
        {TestoData(when), "05/03/2024"},
        {TestoData(D(1899, 12, 31), true), ""},
        {TestoData(D(1899, 12, 31), false), "31/12/1899"},
        // The first day shown is 01/01/1901.
        {TestoData(D(1901, 1, 1), true), "01/01/1901"},
        {TestoData(D(1900, 12, 31, 23, 59), true), ""},
        {TestoDataBreve(D(1901, 1, 1), true), "01/01/01"},
        {TestoDataBreve(D(1900, 12, 31, 23, 59), true), ""},
        {TestoData(none), ""},
        {TestoDataBreve(when), "05/03/24"},
        {TestoDataDdmmyy(when), "050324"},
        {TestoDataDdmmyy(none), "000000"},
        {TestoDataYyyymmdd(when), "20240305"},
        {TestoDataYyyymmdd(none), "00000000"},
        {TestoDataOra(when), "20240305140709"},
        {TestoDataOra(none), ""},
        {TestoOra(when), "14:07:09"},
        {TestoOra(none), ""},
        {DataSql(when, true, " ", false), "2024-03-05 14:07:09"},
        {TestoDataBreve(D(2000, 1, 9)), "09/01/00"},
        {TestoDataOra(D(2024, 12, 31, 23, 59, 58)), "20241231235958"},
        {TestoOra(D(2024, 12, 31)), "00:00:00"},
        // A day before the calendar's zero keeps its date and its time.
        {TestoOra(D(1899, 12, 29, 10, 30)), "10:30:00"},
        {TestoData(D(1899, 12, 29, 10, 30), false), "29/12/1899"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.text, row.expected);
}

TEST(DateHelpers, ReadingDatesFromText)
{
    const struct {
        const char* text;
        // A pointer to the reader under test, so that one table serves several readers. They
        // differ on a bad date: the Auto and Compatta readers give no date, the Italiana and Iso
        // readers throw EConvertError. Two-digit years are completed by the reader: 24 becomes
        // 2024, 99 becomes 1999.
        TDateTime (*parser)(const std::string&);
        const char* expected;
    } rows[] = {
        {"05-03-2024 10.30", TestoInDataItaliana, "05/03/2024 10:30:00"},
        {"5/3/24", TestoInDataItaliana, "05/03/2024"},
        {"5/3/99", TestoInDataItaliana, "05/03/1999"},
        {"05.03.2024", TestoInDataItaliana, "05/03/2024"},
        {"", TestoInDataItaliana, "0"},
        {" \t", TestoInDataItaliana, "0"},
        {"05-03-2024", TestoInDataAuto, "05/03/2024"},
        {"2024-03-05", TestoInDataAuto, "05/03/2024"},
        {"20240305", TestoInDataAuto, "05/03/2024"},
        {"5/3/2024 8:05", TestoInDataAuto, "05/03/2024 08:05:00"},
        {"31/02/2024", TestoInDataAuto, "0"},
        {"2024-03-05T14:07:09", TestoInDataIso, "05/03/2024 14:07:09"},
        {"2024", TestoInDataCompatta, "0"},
        {"20241301", TestoInDataCompatta, "0"},
        {"20240230", TestoInDataCompatta, "0"},
        {"20240305", TestoInDataCompatta, "05/03/2024"},
        {"202403051", TestoInDataCompatta, "0"},
        {"2024030", TestoInDataCompatta, "0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Italian(row.parser(row.text)), row.expected) << row.text;
    // The digits after the point are a fraction of a second, not a count of milliseconds: .5 and
    // .500 both mean 500 ms.
    EXPECT_EQ(db::DecodeDateTime(TestoInDataIso("2024-03-05 01:02:03.5")).Millisecond, 500);
    EXPECT_EQ(db::DecodeDateTime(TestoInDataIso("2024-03-05 01:02:03.500")).Millisecond, 500);
    EXPECT_THROW(TestoInDataItaliana("31/02/2024"), EConvertError);
    EXPECT_THROW(TestoInDataIso("2024-02-31"), EConvertError);
    EXPECT_EQ(TestoInDataIso(" \t").Val, 0) << "a blank text is no date";
}

// Every date read from text takes the whole text, years 1900 to 9999 as written, or is refused saying what was
// written and why.
TEST(DateHelpers, EveryReaderTakesTheWholeDateOrSaysWhy)
{
    // The middle of the refusal message, between the quoted input and the reason; its first
    // apostrophe closes the quote opened before the input. Accented letters are single bytes
    // written as hex escapes, and such an escape swallows hex digits that follow it, so a letter
    // from a to f right after one needs a split literal.
    const std::string no = "' non \xE8 una data valida: ";
    const struct {
        const char* text;
        // Either the date as Italian prints it or the whole text of the exception.
        std::string expected;
        // What the day-first reader gives when it differs.
        std::string italiana = {};
    } rows[] = {
        {"01/01/0001", "'01/01/0001" + no + "l'anno 1 non \xE8 tra il 1900 e il 9999"},
        {"1/1/1", "'1/1/1" + no + "l'anno 1 non \xE8 tra il 1900 e il 9999"},
        {"16/12/202", "'16/12/202" + no + "l'anno 202 non \xE8 tra il 1900 e il 9999"},
        {"31/12/1899", "'31/12/1899" + no + "l'anno 1899 non \xE8 tra il 1900 e il 9999"},
        {"01/01/1900", "01/01/1900"},
        {"31/12/9999", "31/12/9999"},
        {"29/02/2400", "29/02/2400"},
        {"29/02/1900", "'29/02/1900" + no + "febbraio 1900 ha 28 giorni"},
        {"31/04/2026", "'31/04/2026" + no + "aprile 2026 ha 30 giorni"},
        {"15/13/2026", "'15/13/2026" + no + "il mese 13 non esiste"},
        {"00/03/2026", "'00/03/2026" + no + "il giorno 0 non esiste"},
        {"15/03/26 abc", "'15/03/26 abc" + no + "dopo la data c'\xE8 'abc', che non \xE8 un'ora"},
        {"15/03/2026 25:00", "'15/03/2026 25:00" + no + "dopo la data c'\xE8 '25:00', che non \xE8 un'ora"},
        {"marzo", "'marzo" + no + "va scritta giorno/mese/anno, come 15/03/2026"},
        {"15.03.26", "15/03/2026"},
        {"15.03.10", "15/03/2010"},
        {"15-03-10", "15/03/2010"},
        {"31-12-26", "31/12/2026"},
        {"31-12-2026", "31/12/2026"},
        {" 2026-03-15 ", "15/03/2026"},
        {"2026-03-15T10:30:00", "15/03/2026 10:30:00"},
        {"15/03/2026 10.30", "15/03/2026 10:30:00"},
        {"20260315", "15/03/2026", "'20260315" + no + "va scritta giorno/mese/anno, come 15/03/2026"},
        {"20261315", "'20261315' non \xE8 una data valida (aaaammgg): il mese 13 non esiste",
         "'20261315" + no + "va scritta giorno/mese/anno, come 15/03/2026"},
        {"20240230", "'20240230' non \xE8 una data valida (aaaammgg): febbraio 2024 ha 29 giorni",
         "'20240230" + no + "va scritta giorno/mese/anno, come 15/03/2026"},
        // Only eight digits are a compact date: one more or one less is read as people write.
        {"202603150", "'202603150" + no + "va scritta giorno/mese/anno, come 15/03/2026"},
        {"2026031", "'2026031" + no + "va scritta giorno/mese/anno, come 15/03/2026"},
        {"", "0"},
    };
    // Brings both outcomes to one string, the date read or the message of the refusal, so a row
    // needs a single comparison. Another type of exception is not caught and fails the test.
    const auto reading = [](TDateTime (*reader)(const std::string&), const std::string& text) {
        try {
            return Italian(reader(text));
        } catch (const EConvertError& errore) {
            return std::string(errore.what());
        }
    };
    for (const auto& row : rows) {
        EXPECT_EQ(reading(LeggiDataAuto, row.text), row.expected) << row.text;
        // An empty italiana means that the day-first reader must agree with the automatic one.
        // They part on eight bare digits: 20260315 is a date for LeggiDataAuto and a refusal here.
        EXPECT_EQ(reading(TestoInDataItaliana, row.text), row.italiana.empty() ? row.expected : row.italiana) << row.text;
        // Tells from the expected text whether the row is a date. Refusals of compact dates put
        // "(aaaammgg)" before the colon and so do not contain the common middle part, which is why
        // two searches are needed. For a refused row TestoInDataAuto must give no date instead of
        // throwing.
        const bool data = row.expected.find(no) == std::string::npos && row.expected.find("(aaaammgg)") == std::string::npos;
        EXPECT_EQ(Italian(TestoInDataAuto(row.text)), data ? row.expected : "0") << row.text;
    }
    // The lambda fixes the name of the variable and, as it captures nothing, converts to the
    // function pointer that reading expects. The name must appear in front of the usual message.
    EXPECT_EQ(reading([](const std::string& text) { return DataVariabile("oggi", text); }, "31/12/202"),
              "La variabile oggi: '31/12/202" + no + "l'anno 202 non \xE8 tra il 1900 e il 9999");
    EXPECT_EQ(reading(TestoInDataIso, "05/03/2024"),
              "'05/03/2024' non \xE8 una data valida (aaaa-mm-gg): va scritta anno-mese-giorno, come 2026-03-15");
    // The form is right and the day is not, so the message gives the length of the month and
    // leaves out the hint about the form.
    EXPECT_EQ(reading(TestoInDataIso, "2024-02-31"), "'2024-02-31" + no + "febbraio 2024 ha 29 giorni");
    // Four digits of year before the first dash, or the form it asks for.
    for (const char* text : {"20a4-03-05", "2024"})
        EXPECT_EQ(reading(TestoInDataIso, text), "'" + std::string(text) +
                                                      "' non \xE8 una data valida (aaaa-mm-gg): va scritta "
                                                      "anno-mese-giorno, come 2026-03-15")
            << text;
}

TEST(DateHelpers, BaseLibraryValues)
{
    EXPECT_TRUE(ValoreData(TDateTime{}, true).IsEmpty());
    // The flag keeps the time. The 400 milliseconds passed in must not survive, since the next
    // checks look for second 9 and nothing beyond it.
    const vornbase::clsDateTime value = ValoreData(D(2024, 3, 5, 14, 7, 9, 400), true);
    EXPECT_EQ(value.GetYear(), 2024);
    EXPECT_EQ(value.GetSecond(), 9);
    // GetMilliseconds counts the seconds in: 9 * 1000 + 0 = 9000. Had the 400 been kept, it would
    // be 9400.
    EXPECT_EQ(value.GetMilliseconds(), 9000) << "milliseconds dropped";
    EXPECT_EQ(Italian(TestoInData(value, true)), "05/03/2024 14:07:09");
    EXPECT_EQ(Italian(TestoInData(value, false)), "05/03/2024");
    // The two directions are not symmetrical: no date becomes an empty value, but an empty value
    // is refused on the way back.
    EXPECT_THROW(TestoInData(vornbase::clsDateTime(), false), EConvertError);
    // A day the calendar has not is refused, not moved.
    vornbase::clsDateTime trentuno;
    // The number is read as year, month, day, hour, minute and second in a row. 31 February makes
    // the call return false, and the message checked below shows zeros in place of the day.
    EXPECT_FALSE(trentuno.SetFromNumber(20240231000000));
    try {
        TestoInData(trentuno, false);
        // Reached when no exception came. The try block is written out, instead of EXPECT_THROW,
        // because the text of the exception is checked too.
        ADD_FAILURE() << "31/02/2024 taken";
    } catch (const EConvertError& errore) {
        EXPECT_STREQ(errore.what(), "'00/00/0000' non \xE8 una data valida");
    }
    // Without its time, the day alone.
    const vornbase::clsDateTime giorno = ValoreData(D(2024, 12, 31, 23, 59, 59, 999), false);
    // The last instant of the year must be cut, not rounded: rounding would give 01/01/2025.
    // Asking for the time back finds none.
    EXPECT_EQ(Italian(TestoInData(giorno, true)), "31/12/2024");
    EXPECT_TRUE(giorno.HasNoTime());
}

// Reads an amount written with a decimal point. EXPECT_TRUE is used because the ASSERT forms need
// a function that returns void; a text that cannot be read is reported as a failure and the test
// goes on.
Currency C(const char* text)
{
    Currency amount;
    EXPECT_TRUE(Currency::FromText(text, amount)) << text;
    return amount;
}

TEST(TextHelpers, Rounding)
{
    // Halves go up, towards the larger number, on both sides of zero: 0.005 becomes 0.01, -0.005
    // becomes 0 and -0.015 becomes -0.01, while -0.016 is past the half and becomes -0.02. The
    // last row is the largest amount a Currency holds, where adding half a cent before cutting
    // would overflow.
    const struct {
        const char* amount;
        const char* cents;
    } rows[] = {{"0.005", "0.01"},   {"-0.005", "0"},   {"-0.015", "-0.01"}, {"-0.016", "-0.02"},
                {"0.0049", "0"},     {"1.2350", "1.24"}, {"-1.2349", "-1.23"}, {"922337203685477.5807", "922337203685477.58"}};
    for (const auto& row : rows)
        EXPECT_EQ(ArrotondaCentesimi(C(row.amount)).ToString(), row.cents) << row.amount;
    const struct {
        const char* amount;
        // Currency keeps four decimals, so 6 or 12 change nothing, and a negative count leaves the
        // amount alone as well.
        int decimals;
        // True moves to the next larger value whatever is cut: 1.231 gives 1.24 and -1.239 gives
        // -1.23. False rounds to the nearest, with halves going up: 1.25 gives 1.3 and -1.25 gives
        // -1.2.
        bool up;
        const char* expected;
    } decimals[] = {
        {"1.231", 2, true, "1.24"}, {"-1.239", 2, true, "-1.23"}, {"1.25", 1, false, "1.3"},
        {"-1.25", 1, false, "-1.2"}, {"2.5", 0, false, "3"},     {"1.2345", 3, true, "1.235"},
        {"1.2345", 6, true, "1.2345"}, {"1.2345", 12, false, "1.2345"}, {"1.2345", -1, false, "1.2345"},
    };
    for (const auto& row : decimals) {
        // The helper changes its argument in place, so a fresh amount is made for the row.
        Currency amount = C(row.amount);
        ArrotondaDecimali(amount, row.decimals, row.up);
        EXPECT_EQ(amount.ToString(), row.expected) << row.amount << " " << row.decimals;
    }
}

TEST(TextHelpers, Amounts)
{
    const struct {
        const char* amount;
        // Decimals beyond those of the amount are filled with zeros, as in 12,00000. An amount
        // that rounds to zero loses its minus: -0.004 is 0,00.
        int decimals;
        bool thousands;
        const char* expected;
    } rows[] = {
        {"-1234.5", 2, true, "-1.234,50"}, {"1234567.891", 2, true, "1.234.567,89"}, {"1234.5", 0, false, "1235"},
        {"-0.004", 2, true, "0,00"},       {"0.125", 2, false, "0,13"},             {"12", 5, false, "12,00000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormattaImporto(C(row.amount), row.decimals, row.thousands), row.expected) << row.amount;
    // The sign is kept between calls and used by later ones. It takes the place of the minus in
    // front, and nothing is added at the end of the number.
    ImpostaSegnoMeno('(');
    EXPECT_EQ(FormattaImporto(C("-1234.5"), 2, true), "(1.234,50");
    // Must follow the check above, or amounts formatted later in the same process would still
    // carry the bracket.
    ImpostaSegnoMeno(0);
    // The amount is shown without decimals, 1234.4 as 1.234, and the flag decides whether the name
    // of the currency follows.
    EXPECT_EQ(ImportoConValuta(C("1234.4"), false, "Lire"), "1.234");
    EXPECT_EQ(ImportoConValuta(C("1234.4"), true, "Lire"), "1.234 Lire");
    EXPECT_STREQ(TestoImportoEuro(C("1234.56"), false).Text(), "1.234,56");
    // \x80 is the euro sign in Windows-1252, the single-byte set of these texts.
    EXPECT_STREQ(TestoImportoEuro(C("1234.56"), true).Text(), "1.234,56 \x80");
    // With -1 the number shows the decimals it has; a count of 2 fixes them, here with no
    // thousands separator.
    EXPECT_EQ(TestoNumero(1.5, -1), "1,5");
    EXPECT_EQ(TestoNumero(1234.5, 2), "1234,50");
}

TEST(TextHelpers, TextsAndLiterals)
{
    EXPECT_EQ(RaddoppiaApici("l'altro'"), "l''altro''");
    // The flag adds the comma that separates this literal from the next one in a list of values.
    EXPECT_EQ(StringaSqlSeparata("O'Brien", true), "'O''Brien',");
    EXPECT_EQ(StringaSqlSeparata("", false), "''");
    EXPECT_EQ(CondizioneLike("Nome", "Rossi"), "lower(Nome) like '%rossi%' escape '!'");
    // Lowering must cover accented bytes as well, \xC0 to \xE0; a conversion of the plain letters
    // a to z would leave the capital and the condition would not match. The apostrophe is doubled
    // as in any literal.
    EXPECT_EQ(CondizioneLike("Nome", "CIT\xC0'"), "lower(Nome) like '%cit\xE0''%' escape '!'");
    // The wildcards % and _ typed by the user must match themselves, so ! goes before them. The !
    // is doubled too: left single at the end, it would escape the closing % of the pattern.
    EXPECT_EQ(CondizioneLike("Nome", "5%_!"), "lower(Nome) like '%5!%!_!!%' escape '!'");
    const struct {
        // Computed while the table is built. Replacement runs from left to right without overlaps,
        // "aaa" giving "ba", and does not look again at what it put in, or replacing "a" with "aa"
        // would not end. Positions count from 1, so 0 and 5 are both outside "abcd". When the
        // separator is missing, the texts before and after it are the whole text.
        std::string got;
        const char* expected;
    } rows[] = {
        {SostituisciTesto("aaa", "aa", "b"), "ba"},  {SostituisciTesto("abc", "", "x"), "abc"},
        {SostituisciTesto("aXa", "a", "aa"), "aaXaa"}, {SinistraTesto("abc", 2), "ab"},
        {SinistraTesto("abc", 9), "abc"},            {SinistraTesto("abc", 0), ""},
        {TestoDaPosizione("abcd", 2), "bcd"},        {TestoDaPosizione("abcd", 0), ""},
        {TestoDaPosizione("abcd", 5), ""},           {FiltraAlfanumerici("a-b 1.\xE8z"), "ab1z"},
        {TestoPrimaDi("a.b.c", '.'), "a"},           {TestoPrimaDi("abc", '.'), "abc"},
        {TestoDopoUltimo("a.b.c", '.'), "c"},        {TestoDopoUltimo("abc", '.'), "abc"},
        {TestoDopoUltimo("abc.", '.'), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.got, row.expected);
}

// GoogleTest builds a new object of this class for each test, so a test starts with a folder of
// its own and sees no files of the others.
class FileHelpers : public ::testing::Test {
protected:
    // Writes a file under the folder. The parent folders are made first because a stream does not
    // create them, which lets a test name "dati/sotto/b.txt" directly.
    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories(fs::path(Folder.File(name)).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the bytes are on
        // file before the helper under test reads them. Binary mode keeps them as given.
        std::ofstream(Folder.File(name), std::ios::binary) << text;
    }
    vornbase::testing::TempFolder Folder;
};

TEST_F(FileHelpers, ContaFileDeletesTheFilesAndKeepsTheFolder)
{
    for (const char* name : {"a.txt", "b.dat", "c"})
        Write(name, name);
    Write("sotto/d.txt", "d");
    // The result counts the deleted files. "*.*" also takes "c", which has no point in its name,
    // and the last flag keeps the search out of the sub-folder.
    EXPECT_EQ(ContaFile(Folder.Name(""), "*.*", false), 3);
    EXPECT_FALSE(fs::exists(Folder.File("a.txt")));
    EXPECT_FALSE(fs::exists(Folder.File("c")));
    EXPECT_TRUE(fs::exists(Folder.File("sotto/d.txt")));
}

TEST_F(FileHelpers, CercaFileCopiesToTheTargetAndNamesByTheBase)
{
    Write("dati/a.txt", "uno");
    Write("dati/sotto/b.txt", "due");
    Write("dati/c.dat", "tre");
    FileList files(true);
    const clsString target = Folder.Name("copia");
    // The flag after the target asks for the sub-folders too. A file keeps its path below the
    // searched folder: dati/sotto/b.txt is copied to copia/sotto/b.txt. The result counts the
    // files found.
    EXPECT_EQ(CercaFile(Folder.Name("dati"), clsString(), "*.txt", target, true, files, clsString(), clsString(),
                        nullptr, nullptr, false, false, false),
              2);
    // If a copy were missing, its stream would fail to open, the line read would stay empty and
    // the comparison below would report it.
    std::ifstream a(Folder.File("copia/a.txt"));
    std::ifstream b(Folder.File("copia/sotto/b.txt"));
    std::string first, second;
    std::getline(a, first);
    std::getline(b, second);
    EXPECT_EQ(first, "uno");
    EXPECT_EQ(second, "due");
    EXPECT_FALSE(fs::exists(Folder.File("copia/c.dat")));
    EXPECT_TRUE(fs::exists(Folder.File("dati/a.txt"))) << "copied, not moved";

    FileList listed(true);
    EXPECT_EQ(ElencaFile(listed, Folder.Name("dati"), "*.txt", true), 2);
    // The keys are full paths, and their order is part of the check: the file of the folder comes
    // before the one of its sub-folder.
    EXPECT_EQ(listed.KeyAt(0)->ToStdString(), Folder.File("dati") + "/a.txt");
    EXPECT_EQ(listed.KeyAt(1)->ToStdString(), Folder.File("dati") + "/sotto/b.txt");

    // Moved: copied, then deleted.
    FileList moved(true);
    // The first of the three closing flags turns the copy into a move. It was false in the earlier
    // call, which left the source in place.
    EXPECT_EQ(CercaFile(Folder.Name("dati"), clsString(), "*.dat", Folder.Name("spostati"), false, moved, clsString(),
                        clsString(), nullptr, nullptr, true, false, false),
              1);
    EXPECT_TRUE(fs::exists(Folder.File("spostati/c.dat")));
    EXPECT_FALSE(fs::exists(Folder.File("dati/c.dat")));
}

TEST_F(FileHelpers, FilesInMemoryAndVerifiedCopies)
{
    Write("vuoto", "");
    // Starts at a value no file can have, so the zero expected below must have been written by the
    // call.
    std::int64_t length = -1;
    std::vector<unsigned char> bytes = LeggiFileInMemoria(Folder.File("vuoto"), length);
    EXPECT_EQ(length, 0);
    // The buffer is longer than the content and filled with zeros: 0 bytes and 13 bytes both come
    // in a buffer of 16. The true size is in length, not in the size of the vector.
    EXPECT_EQ(bytes, std::vector<unsigned char>(16, 0));
    Write("dati", std::string(13, 'x'));
    bytes = LeggiFileInMemoria(Folder.File("dati"), length);
    EXPECT_EQ(length, 13);
    // An ASSERT, because the next line reads index 13, the first byte after the content, and a
    // shorter buffer would be read past its end.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[13], 0);
    bytes = LeggiFileInMemoria(Folder.File("manca"), length);
    // Length is 0 for an empty file and for a missing one. The vector tells them apart: 16 bytes
    // for the first, none for the second.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(length, 0);

    EXPECT_TRUE(ScriviFileDaMemoria(Folder.File("scritto"), "abc", 3));
    EXPECT_TRUE(ConfrontaFileConMemoria("abc", 3, Folder.File("scritto")));
    EXPECT_FALSE(ConfrontaFileConMemoria("abd", 3, Folder.File("scritto")));
    EXPECT_TRUE(CopiaFileVerificato(Folder.File("scritto"), Folder.File("copia"), true));
    EXPECT_TRUE(ConfrontaFileConMemoria("abc", 3, Folder.File("copia")));
    EXPECT_FALSE(CopiaFileVerificato(Folder.File("manca"), Folder.File("copia"), true));
    EXPECT_TRUE(ConfrontaFileConMemoria("abc", 3, Folder.File("copia"))) << "a failed copy keeps the target";
    // The folders on the way are not created: writing fails when they are missing.
    EXPECT_FALSE(ScriviFileDaMemoria(Folder.File("non/esiste/x"), "a", 1));
    // A private file written again stays private; a folder in the file's place fails and is left as it was.
    fs::permissions(Folder.File("scritto"), fs::perms::owner_read | fs::perms::owner_write);
    // The content grows from three bytes to four while the mode stays read and write for the
    // owner. A rewrite through a new file would have to carry the mode over.
    EXPECT_TRUE(ScriviFileDaMemoria(Folder.File("scritto"), "abcd", 4));
    EXPECT_EQ(fs::status(Folder.File("scritto")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    Write("cartella/dentro", "resta");
    // Counts the entries before the failing write, so that a temporary file left behind would show
    // up as one more. The {} is the end iterator.
    const auto before = std::distance(fs::directory_iterator(Folder.Path()), {});
    EXPECT_FALSE(ScriviFileDaMemoria(Folder.File("cartella"), "a", 1));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), {}), before);
    EXPECT_TRUE(ConfrontaFileConMemoria("resta", 5, Folder.File("cartella/dentro")));
}

TEST_F(FileHelpers, FoldersNamesAndVersion)
{
    // The own folders are new and the owner's alone, whatever the mask of the process.
    const mode_t mask = umask(022);
    const std::string first = CartellaTemporanea(true).ToStdString();
    const std::string second = CartellaTemporanea(true).ToStdString();
    // Put back before the first check, since the mask belongs to the whole process.
    umask(mask);
    EXPECT_NE(first, second);
    for (const std::string& folder : {first, second}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        // Under the mask 022 a folder made with the default mode would come out readable by
        // others, so the helper must ask for the narrower mode itself.
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
        // With true the call makes a new folder; with false it names the common one in which the
        // new folders are made.
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(CartellaTemporanea(false).ToStdString())) << folder;
        EXPECT_EQ(fs::path(folder).filename().string().size(), 14u) << folder;
    }
    // These folders lie outside the one of the fixture, so they are removed by hand. fs::remove
    // takes a folder only while it is empty.
    fs::remove(first);
    fs::remove(second);
    EXPECT_NE(CartellaTemporanea(false).ToStdString().back(), '/');
    const std::string name = NomeFileTemporaneo("vorn", "", false).ToStdString();
    // The last nine characters: an underscore and eight hexadecimal digits. The search below
    // starts at 1 to skip the underscore and finds nothing else.
    const std::string tail = name.substr(name.size() - 9);
    EXPECT_EQ(tail[0], '_') << name;
    EXPECT_EQ(tail.find_first_not_of("0123456789ABCDEFabcdef", 1), std::string::npos) << name;
    // Here the point comes right after the base name, with no underscore and digits between them.
    EXPECT_NE(NomeFileTemporaneo("vorn", "txt", false).ToStdString().find("/vorn."), std::string::npos);
    EXPECT_EQ(CodiceUnivoco().size(), 14u);
    // The doubled separator is reduced to one and the backslash becomes a slash.
    EXPECT_EQ(UnisciPercorso("/a/b/", "\\c"), "/a/b/c");
    EXPECT_EQ(UnisciPercorso("", "c"), "c");
    EXPECT_EQ(CartellaProgramma().back(), '/');
    // The version is written out in these checks, so they must change together with the version of
    // the program. The short form keeps the first and the last number.
    EXPECT_EQ(VersioneFile(true), "2025.12.7.301");
    EXPECT_EQ(VersioneFile(false), "2025.301");
    EXPECT_EQ(InfoVersioneFile("FileVersion"), "2025.12.7.301");
    EXPECT_EQ(InfoVersioneFile("Commenti"), "__uncknown__");
    EXPECT_LE(NomeComputer().size(), 15u);
    setenv("CONDAVERO_PROVA", "valore", 1);
    EXPECT_STREQ(VariabileAmbiente("CONDAVERO_PROVA").Text(), "valore");
    // A value of 260 characters is not cut to fit: the helper answers as if there were nothing.
    setenv("CONDAVERO_PROVA", std::string(260, 'x').c_str(), 1);
    EXPECT_STREQ(VariabileAmbiente("CONDAVERO_PROVA").Text(), "");
    unsetenv("CONDAVERO_PROVA");
}

// True while some process has this word on its command line, which /proc gives as words ended by zero bytes.
bool RunningWith(const std::string& word)
{
    // With a zero byte on both sides the word must match whole: 30.12 is not found inside 30.123.
    // The name of the program opens the command line with no zero before it, so the search covers
    // the arguments after it.
    const std::string ended = '\0' + word + '\0';
    // Passing an error code keeps the iterator from throwing when /proc cannot be opened; the loop
    // then has nothing to visit.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        // Entries that are not processes have no cmdline. The stream does not open, the text is
        // empty and the entry is passed over.
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        const std::string words{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (words.find(ended) != std::string::npos)
            return true;
    }
    return false;
}

// Records what the desktop was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    // Qt calls this slot by the name given as text to setUrlHandler, so a new name here must be
    // changed there too; the compiler would not notice.
    void Open(const QUrl& url) { Urls << url; }
};

TEST_F(FileHelpers, ShellOpensAndProcesses)
{
    UrlCatcher catcher;
    // While the handlers are set, Qt hands the addresses to the catcher and no real viewer or
    // browser starts.
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    Write("documento.pdf", "%PDF");
    ApriConShell(Folder.File("documento.pdf"), "", nullptr);
    ApriConShellStr(clsString("https://www.example.org/manuale"), clsString(), nullptr);
    // A call with nothing to open must not reach the desktop, which is why two addresses are
    // expected after three calls.
    ApriConShellStr(clsString(), clsString(), nullptr);
    // The handlers point to a local object, so they are removed before it goes away, and ahead of
    // the ASSERT that may leave the test early.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(catcher.Urls[0].toLocalFile().toStdString(), Folder.File("documento.pdf"));
    EXPECT_EQ(catcher.Urls[1].toString(), "https://www.example.org/manuale");

    // The file is looked for right after the call, so the helper must wait for the process to end.
    // The double quotes keep the whole command as one argument of sh, which does the redirection.
    EXPECT_TRUE(EseguiProcesso(clsString(("sh -c \"echo ok > '" + Folder.File("fatto") + "'\"").c_str())));
    EXPECT_TRUE(fs::exists(Folder.File("fatto")));
    // Of its own the process would end well after the limit, with exit code 0.
    const std::string seconds = "30." + std::to_string(getpid());
    // The process number forms the decimals of the duration, say 30.1234, which makes the argument
    // unusual enough for RunningWith to find this sleep and not someone else's.
    EXPECT_FALSE(EseguiProcesso(clsString(("sleep " + seconds).c_str()), 300)) << "stopped at the time limit";
    // Stopped, not left running.
    EXPECT_FALSE(RunningWith(seconds));
    // A program that cannot be started is reported as false, like one stopped at the limit, and
    // not as an exception.
    EXPECT_FALSE(EseguiProcesso("/nessun/programma", 1000));
}

TEST_F(FileHelpers, ThePrintVerbHandsTheFileToTheSystemPrintCommand)
{
    // A stand-in lp first on PATH writes its arguments down.
    Write("bin/lp", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/stampato.tmp\"\n"
                    "mv \"$(dirname \"$0\")/stampato.tmp\" \"$(dirname \"$0\")/stampato\"\n");
    fs::permissions(Folder.File("bin/lp"), fs::perms::owner_all);
    // getenv gives a null pointer when the variable is missing, and a std::string must not be
    // built from one.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // An ASSERT, because going on with the old PATH could send the file to a real printer.
    ASSERT_EQ(setenv("PATH", (Folder.File("bin") + ":" + path).c_str(), 1), 0);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    Write("fattura 1.pdf", "%PDF");
    // The space in the name matters: the script writes one argument per line, so a path split in
    // two would give two lines and fail the comparison.
    ApriConShell(Folder.File("fattura 1.pdf"), "", "print");
    QDesktopServices::unsetUrlHandler("file");
    setenv("PATH", path.c_str(), 1);
    // The command is started, not waited for: its answer is awaited here.
    const std::string stampato = Folder.File("bin/stampato");
    // Waits up to 500 * 20 ms, about ten seconds. The script writes under another name and then
    // renames, so the file appears complete. If it does not appear, the text read below is empty
    // and the check fails.
    for (int i = 0; i < 500 && !fs::exists(stampato); ++i)
        usleep(20000);
    std::ifstream in(stampato);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              Folder.File("fattura 1.pdf") + "\n");
    EXPECT_TRUE(catcher.Urls.isEmpty()) << "printing opens nothing";
}

TEST(GridHelpers, GridsListsAndClipboard)
{
    QTableWidget grid(2, 2);
    grid.setItem(0, 0, new QTableWidgetItem("a"));
    grid.setItem(0, 1, new QTableWidgetItem("b"));
    grid.setItem(1, 0, new QTableWidgetItem("c"));
    grid.setItem(1, 1, new QTableWidgetItem("d"));
    // The row separator also follows the last row. Passing 0 for it, as in the next check, joins
    // the rows with nothing between them.
    EXPECT_STREQ(GrigliaInTesto(&grid, 0, 0, '\t', '\r').Text(), "a\tb\rc\td\r");
    EXPECT_STREQ(GrigliaInTesto(&grid, 0, 0, '\t', 0).Text(), "a\tbc\td");
    // The two numbers are the starting cell, so from 1, 1 a single cell is left.
    EXPECT_STREQ(GrigliaInTesto(&grid, 1, 1, '\t', '\r').Text(), "d\r");
    grid.item(0, 1)->setText("x\"y");
    // With a quote character the fields are wrapped in it and a quote inside is doubled. The 0 and
    // -1 limit the text to the first row with both its columns.
    EXPECT_STREQ(GrigliaInTesto(&grid, 0, 0, ';', '\n', 0, -1, '"').Text(), "\"a\";\"x\"\"y\"\n");

    QTableWidget small(1, 1);
    // The grid starts with one cell and must grow to the three rows of four columns in the text.
    // The closing \r ends the third row and does not open a fourth.
    TestoInGriglia(&small, "1\t2\t3\t4\r5\t6\t7\t8\r\"a\"\"b\"\t10\t11\t12\r", 0, 0, '\t', '\r', '"');
    EXPECT_EQ(small.rowCount(), 3);
    EXPECT_EQ(small.columnCount(), 4);
    EXPECT_EQ(small.item(2, 0)->text(), "a\"b");
    std::vector<int> widths;
    // Five widths are given to a grid of four columns, and five must come back.
    ImpostaLarghezzeColonne(&small, {40, 50, 60, 70, 80});
    EXPECT_EQ(LarghezzeColonne(&small, widths), (std::vector<int>{40, 50, 60, 70, 80}));
    small.setHorizontalHeaderLabels({"Uno"});
    // Shrinks the grid to one cell without an item in it, while the label of the header stays.
    SvuotaGriglia(&small, true);
    EXPECT_EQ(small.rowCount(), 1);
    EXPECT_EQ(small.columnCount(), 1);
    EXPECT_EQ(small.item(0, 0), nullptr);
    EXPECT_EQ(small.horizontalHeaderItem(0)->text(), "Uno");

    QTreeWidget list;
    vornbase::clsStrings texts;
    texts.AddString("uno;1;\"a;b\"");
    texts.AddString("due;2");
    // The quotes protect the separator, so "a;b" is one field and not two.
    RiempiListView(&list, texts, ';', '"');
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // The second line had two fields, yet its text has three: a short row is filled up to the
    // columns of the list, hence the tab before its \r.
    EXPECT_STREQ(ListViewInTesto(&list, 0, 0, '\t', '\r').Text(), "uno\t1\ta;b\rdue\t2\t\r");
    // A negative count leaves the list as it is; the next call keeps one row.
    TroncaListView(&list, -1, true);
    EXPECT_EQ(list.topLevelItemCount(), 2);
    TroncaListView(&list, 1, true);
    EXPECT_EQ(list.topLevelItemCount(), 1);

    CopiaNegliAppunti("da copiare \xE8");
    // The clipboard holds Unicode text, so the accented byte is converted on the way in and back
    // on the way out, and both must use the same set.
    EXPECT_STREQ(TestoDagliAppunti().Text(), "da copiare \xE8");
    auto* picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The clipboard takes ownership of the data, so the test does not delete it. With a picture
    // and no text the helper must answer without text.
    QGuiApplication::clipboard()->setMimeData(picture);
    EXPECT_STREQ(TestoDagliAppunti().Text(), "");

    vcl::TForm form;
    // The name may be that of the class or of one it derives from, here QWidget. Case counts, and
    // a null object is simply no match.
    EXPECT_TRUE(EreditaDaClasse("TForm", &form));
    EXPECT_TRUE(EreditaDaClasse("QWidget", &form));
    EXPECT_FALSE(EreditaDaClasse("tform", &form));
    EXPECT_FALSE(EreditaDaClasse("TForm", nullptr));
    // The form is the parent and deletes the child. The child must exist before the call, which
    // acts on those present.
    auto* child = new QWidget(&form);
    AbilitaControlliFigli(&form, false);
    EXPECT_FALSE(child->isEnabled());
}

TEST(DialogHelpers, BoxesInputAndHourglass)
{
    vcl::Application()->Title = "Condavero";
    // The reply is prepared before the call that opens the box, since a modal call does not return
    // until it is answered. The caption is checked inside the reply, while the box is up.
    support::Answer([](vcl::TModalCall& call) { EXPECT_EQ(call.Caption, "Condavero"); return vcl::IDYES; }, "box");
    EXPECT_EQ(MostraMessageBox("Procedo?", true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, ""), vcl::IDYES);
    support::Answer([](vcl::TModalCall& call) { EXPECT_EQ(call.Caption, "Attenzione"); return vcl::IDOK; }, "box");
    EXPECT_EQ(MostraAvviso("Fatto", "Attenzione"), vcl::IDOK);
    support::AnswerWith(vcl::IDCANCEL, "input");
    // Cancelling gives back the proposed text, and it is put in capitals all the same, accented
    // letter included. The std::string arguments here and the clsString ones below select two
    // forms of the helper.
    EXPECT_EQ(ChiediTestoMaiuscolo(std::string("Codice"), std::string("Scrivi il codice"), std::string("citt\xE0")), "CITT\xC0");
    support::Answer([](vcl::TModalCall& call) { call.Value = "rossi"; return vcl::IDOK; }, "input");
    EXPECT_STREQ(ChiediTestoMaiuscolo(clsString("Codice"), clsString("Nome"), clsString("x")).Text(), "ROSSI");
    // Pages go from 0 to 2, so -1 and 3 are the first numbers outside on either side.
    EXPECT_STREQ(TestoPrivacy(-1).Text(), "");
    EXPECT_STREQ(TestoPrivacy(3).Text(), "");
    for (int page = 0; page < 3; ++page)
        EXPECT_NE(TestoPrivacy(page).ToStdString().find("Accetta premendo su \"s\xEC\"/\"conferma\" o rifiuta con "
                                                        "\"no\"/\"annulla\"."),
                  std::string::npos);

    // A cursor other than the default, so that the last check can tell putting back the earlier
    // cursor from resetting to the default.
    vcl::Screen()->SetCursor(vcl::crHandPoint);
    {
        clsMouseWait outer;
        EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
        {
            // Ends at once. The hourglass must stay, because the outer object is still alive; the
            // cursor comes back when that one ends.
            clsMouseWait inner;
        }
        EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
    }
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHandPoint);
    // The screen is shared by the whole process, so the default cursor is set again for the tests
    // that follow.
    vcl::Screen()->SetCursor(vcl::crDefault);
}

}  // namespace

#include "HelpersTest.moc"
