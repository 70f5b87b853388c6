#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vornbase::FormaData;
using vornbase::FormaNumero;

constexpr std::int64_t kNo = INT64_MIN;

TEST(LetturaTestoTest, AmountsAreReadWholeOrRefused)
{
    const struct {
        const char* testo;
        std::int64_t atteso;  // ten-thousandths, kNo when refused
        int decimali = 2;
        FormaNumero forma = FormaNumero::Persone;
        bool arrotonda = false;
    } casi[] = {
        {"1.234,56", 12345600},
        {"1234,56", 12345600},
        {"1,234.56", 12345600},
        {"12,50 \x80", 125000},
        {"12,50\xE2\x82\xAC", 125000},
        {"\x80 12,50", 125000},
        // One digit beside the sign, of one byte or three.
        {"5\x80", 50000},
        {"5\xE2\x82\xAC", 50000},
        {"\x80" "5", 50000},
        {"-50,00", -500000},
        {"  -5 ", -50000},
        {"1.000", 10000000},
        {"1.5", 15000},
        {"0.500", 5000},
        {"1,234,567", 12345670000},
        // A first part of four digits is no group of thousands: its point is the decimal one.
        {"1234.567", 12345670, 4},
        {"1234.567,00", kNo},
        {"1.234.567,8", 12345678000},
        {"12,3400", 123400},
        {"999.999.999.999,99", 9999999999999900},
        // The largest amount read, and the smallest one past it.
        {"999.999.999.999,9999", 9999999999999999, 4},
        {"-999.999.999.999,9999", -9999999999999999, 4},
        {"1.000.000.000.000,0000", kNo, 4},
        {"999999999999.9999", 9999999999999999, 4, FormaNumero::Xml},
        {"1000000000000.0000", kNo, 4, FormaNumero::Xml},
        {"12", 120000, 0},
        {"12,5", kNo, 0},
        {"1,2345", 12345, 4},
        {"1 234,56", kNo},
        {"1'234,56", kNo},
        {"(50,00)", kNo},
        {"+10,00", kNo},
        {"abc", kNo},
        {"1e309", kNo},
        {"-", kNo},
        {"", kNo},
        {"12,345", kNo},
        {"12,", kNo},
        {",5", kNo},
        {"1.2.3", kNo},
        {"1.234.5", kNo},
        {"1,23,4", kNo},
        {"12,50 \x80 \x80", kNo},
        {"1.234,56.7", kNo},
        {"1000000000000", kNo},
        {"922337203685477,58", kNo},
        {"1,23456", 12346, 4, FormaNumero::Persone, true},
        {"1,23455", 12346, 4, FormaNumero::Persone, true},
        {"1,23445", 12344, 4, FormaNumero::Persone, true},
        {"1,234451", 12345, 4, FormaNumero::Persone, true},
        {"1,23456", kNo, 4},
        // Halves to the even cent: the digit kept is the one before the cut.
        {"0,125", 1200, 2, FormaNumero::Persone, true},
        {"0,135", 1400, 2, FormaNumero::Persone, true},
        {"-0,135", -1400, 2, FormaNumero::Persone, true},
        // A half followed by zeros is still a half; any digit after it makes it more.
        {"0,1250", 1200, 2, FormaNumero::Persone, true},
        {"0,13500", 1400, 2, FormaNumero::Persone, true},
        {"0,12501", 1300, 2, FormaNumero::Persone, true},
        {"0,1249", 1200, 2, FormaNumero::Persone, true},
        {"6.10", 61000, 2, FormaNumero::Xml},
        {"-1234.50", -12345000, 2, FormaNumero::Xml},
        {"+3", 30000, 2, FormaNumero::Xml},
        {"12.345", 123450, 4, FormaNumero::Xml},
        {"1,234.50", kNo, 2, FormaNumero::Xml},
        {"1 234.50", kNo, 2, FormaNumero::Xml},
        {"1.2.3", kNo, 2, FormaNumero::Xml},
        {"12,50", kNo, 2, FormaNumero::Xml},
        {"12.50 \x80", kNo, 2, FormaNumero::Xml},
        // The schema's decimal may lack either side of its point, not both.
        {".5", 5000, 2, FormaNumero::Xml},
        {"5.", 50000, 2, FormaNumero::Xml},
        {".", kNo, 2, FormaNumero::Xml},
        {"-.", kNo, 2, FormaNumero::Xml},
    };
    for (const auto& caso : casi) {
        const std::optional<std::int64_t> letto =
            vornbase::LeggiImporto(caso.testo, caso.decimali, caso.forma, caso.arrotonda);
        EXPECT_EQ(letto.value_or(kNo), caso.atteso) << "'" << caso.testo << "'";
    }
    EXPECT_EQ(vornbase::ImportoNonValido("1 234,56"), "'1 234,56' non \xE8 un importo valido");
    EXPECT_EQ(vornbase::ImportoNonValido("1000000000000.00", FormaNumero::Xml),
              "'1000000000000.00' supera i limiti ammessi");
    // Rounded to the four decimals kept, a text past the largest amount is beyond the limits, not of a wrong form.
    const std::pair<const char*, const char*> motivi[] = {
        {"999.999.999.999,99995", "supera i limiti ammessi"},
        {"-999.999.999.999,99995", "supera i limiti ammessi"},
        {"999.999.999.999,99994", "non \xE8 un importo valido"},
        {"1.000.000.000.000", "supera i limiti ammessi"},
        {"12,3x", "non \xE8 un importo valido"},
    };
    for (const auto& [testo, motivo] : motivi)
        EXPECT_EQ(vornbase::MotivoImportoNonValido(testo), motivo) << testo;
    // A value that is no money is refused in the words of its kind, its decimals named.
    const std::pair<const char*, std::string> valori[] = {
        {"7,12345", "'7,12345' non \xE8 una lettura valida: ha pi\xF9 di 4 decimali"},
        {"7,12340", ""},
        {"1.234,00001", "'1.234,00001' non \xE8 una lettura valida: ha pi\xF9 di 4 decimali"},
        {"abc", "'abc' non \xE8 una lettura valida"},
        {"7,1x", "'7,1x' non \xE8 una lettura valida"},
        {"1000000000000", "'1000000000000' supera i limiti ammessi"},
        {"999.999.999.999,99995", "'999.999.999.999,99995' supera i limiti ammessi"},
    };
    for (const auto& [testo, atteso] : valori)
        EXPECT_EQ(vornbase::LeggiImporto(testo, 4) ? "" : vornbase::ValoreNonValido(testo, 4, "una lettura valida"),
                  atteso);
    EXPECT_EQ(vornbase::ValoreNonValido("0,5", 0, "un valore valido"),
              "'0,5' non \xE8 un valore valido: non deve avere decimali");
    EXPECT_EQ(vornbase::ValoreNonValido("0,25", 1, "un valore valido"),
              "'0,25' non \xE8 un valore valido: ha pi\xF9 di un decimale");
    EXPECT_EQ(vornbase::ValoreNonValido("0,125", 2, "un valore valido"),
              "'0,125' non \xE8 un valore valido: ha pi\xF9 di 2 decimali");
    EXPECT_EQ(vornbase::LeggiNumero("1.23456789", FormaNumero::Xml).value_or(0), 1.23456789);
    EXPECT_EQ(vornbase::LeggiNumero("999999999999.5", FormaNumero::Xml).value_or(0), 999999999999.5);
    EXPECT_FALSE(vornbase::LeggiNumero("1000000000000", FormaNumero::Xml).has_value());
    EXPECT_FALSE(vornbase::LeggiNumero("1.2x", FormaNumero::Xml).has_value());
    // A number keeps its sign, in either form.
    const std::pair<const char*, double> numeri[] = {
        {"-1.5", -1.5}, {"+2.25", 2.25}, {"-999999999999.5", -999999999999.5}, {"-.5", -0.5},
    };
    for (const auto& [testo, valore] : numeri)
        EXPECT_EQ(vornbase::LeggiNumero(testo, FormaNumero::Xml).value_or(0), valore) << testo;
    EXPECT_EQ(vornbase::LeggiNumero("-1.234,5", FormaNumero::Persone).value_or(0), -1234.5);
    // A zero has no integer digit left once its leading zeros are gone: it is still a number.
    for (const char* zero : {"0", "-0", "000"})
        EXPECT_EQ(vornbase::LeggiNumero(zero, FormaNumero::Xml).value_or(-1), 0.0) << zero;
    // A double keeps 15 significant digits, the zeros after them aside.
    const std::pair<std::int64_t, bool> esatti[] = {
        {9999999999999900, true},  {-9999999999999900, true}, {999999999999999, true}, {1000000000000000, true},
        {1000000000000001, false}, {-9999999999999999, false}, {0, true},
    };
    for (const auto& [scalato, esatto] : esatti)
        EXPECT_EQ(vornbase::EsattoInReale(scalato), esatto) << scalato;
}

// A time of day at each bound is read, one past it refused; after a date as well.
TEST(LetturaTestoTest, TimesOfDayAreReadInsideTheirBounds)
{
    const struct {
        const char* testo;
        const char* letta;  // "h:m:s.ms", empty when refused
    } casi[] = {
        {"0:00", "0:0:0.0"},           {"23:59:59.999", "23:59:59.999"}, {"24:00", ""},
        {"23:60", ""},                 {"23:59:60", ""},                 {"10:30:15,123", "10:30:15.123"},
        {"10:30:15,5", "10:30:15.500"},  {"10:30:15,05", "10:30:15.50"},
        {"10:30:15.1234", ""},         {"10:30:15.", ""},                {"10.30", "10:30:0.0"},
        {"10.30.15", "10:30:15.0"},    {"10:30.15", ""},      {"10:3", ""},
        {"100:30", ""},                {"10:30:15:00", ""},              {"10", ""},
        // Two digits at most in the hour too, leading zero or not; only digits after the seconds' mark.
        {"010:30", ""},                {"09:05", "9:5:0.0"},             {"10:30:15.ab", ""},
        {"10:30:15,5x", ""},           {"10:30:15./", ""},               {"10:30:15.9:", ""},
    };
    for (const auto& caso : casi) {
        const std::optional<vornbase::OraLetta> ora = vornbase::LeggiOra(caso.testo);
        const std::string letta = ora ? std::to_string(ora->ora) + ":" + std::to_string(ora->minuto) + ":" +
                                            std::to_string(ora->secondo) + "." + std::to_string(ora->millesimi)
                                      : std::string();
        EXPECT_EQ(letta, caso.letta) << caso.testo;
        const std::string conData = std::string("31/12/2026 ") + caso.testo;
        EXPECT_EQ(vornbase::LeggiDataOra(conData).has_value(), ora.has_value()) << conData;
    }
    // After the 'T' of a written date and time the time follows at once.
    EXPECT_TRUE(vornbase::LeggiDataOra("2026-12-31T10:30").has_value());
    EXPECT_FALSE(vornbase::LeggiDataOra("2026-12-31T 10:30").has_value());
    EXPECT_FALSE(vornbase::LeggiDataOra("2026-12-31T").has_value());
    // A tab or a no-break space parts the time from the date as a blank does.
    for (const char* testo : {"31/12/2026\t10:30", "31/12/2026\xA0" "10:30", "31/12/2026  10:30"}) {
        const auto letta = vornbase::LeggiDataOra(testo);
        ASSERT_TRUE(letta.has_value()) << testo;
        EXPECT_EQ(letta->data.giorno * 10000 + letta->ora.ora * 100 + letta->ora.minuto, 311030) << testo;
    }
}

TEST(LetturaTestoTest, DatesAreDaysThatExist)
{
    const struct {
        const char* testo;
        const char* atteso;  // yyyy-mm-dd, "" when refused
        FormaData forma = FormaData::Persone;
    } casi[] = {
        {"10/01/2024", "2024-01-10"},
        {"1/2/2024", "2024-02-01"},
        {"12-01-24", "2024-01-12"},
        {"21.01.2024", "2024-01-21"},
        {"2024-02-29", "2024-02-29"},
        {"2024-02-29x", ""},
        {"2024-02-2900", ""},
        {"29/02/2023", ""},
        {"31/02/2024", ""},
        {"31/04/2024", ""},
        {"00/01/2024", ""},
        {"10/13/2024", ""},
        {"10/01/224", ""},
        {"10/01-2024", ""},
        {"10/01/2024x", ""},
        {"10/01", ""},
        {"", ""},
        {"15/03/99", "1999-03-15"},
        {"01/01/1900", "1900-01-01"},
        {"31/12/1899", ""},
        {"31/12/9999", "9999-12-31"},
        {"01/01/10000", ""},
        {"31/01/2024", "2024-01-31"},
        {"32/01/2024", ""},
        {"30/04/2024", "2024-04-30"},
        {"10/12/2024", "2024-12-10"},
        {"001/02/2024", ""},
        {"01/002/2024", ""},
        {"01/01/0001", ""},
        {"0001-01-01", ""},
        {"2023-02-01", "2023-02-01", FormaData::Xml},
        {"2023-02-01Z", "2023-02-01", FormaData::Xml},
        {"2023-02-01+01:00", "2023-02-01", FormaData::Xml},
        {"2023-02-01+14:00", "2023-02-01", FormaData::Xml},
        {"2023-02-01+15:00", "", FormaData::Xml},
        {"2023-02-01-01:59", "2023-02-01", FormaData::Xml},
        {"2023-02-01-01:60", "", FormaData::Xml},
        {"2023-02-01+01-00", "", FormaData::Xml},
        {"2023-02-01+0100", "", FormaData::Xml},
        {"2023-02-01z", "", FormaData::Xml},
        // A zone is "Z" or six characters, not one more nor one less.
        {"2023-02-01+01:000", "", FormaData::Xml},
        {"2023-02-01+01:0", "", FormaData::Xml},
        {"2023-02-01ZZ", "", FormaData::Xml},
        {"2023-02-01-00:00", "2023-02-01", FormaData::Xml},
        {"1900-01-01", "1900-01-01", FormaData::Xml},
        {"1899-12-31", "", FormaData::Xml},
        {"9999-12-31", "9999-12-31", FormaData::Xml},
        {"10000-01-01", "", FormaData::Xml},
        {"2023-02-31", "", FormaData::Xml},
        {"2023-2-1", "", FormaData::Xml},
        {"2023-02.01", "", FormaData::Xml},
        {"2023x02-01", "", FormaData::Xml},
        {"2023-02.01", ""},
        {"01/02/2023", "", FormaData::Xml},
        {"2023-02-01T10:00", "", FormaData::Xml},
    };
    // Every month's last day is taken and the one after refused, in a common year and for February in a leap one.
    const int ultimi[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int mese = 1; mese <= 12; ++mese) {
        const int ultimo = ultimi[mese - 1];
        EXPECT_TRUE(vornbase::LeggiData(std::to_string(ultimo) + "/" + std::to_string(mese) + "/2023")) << mese;
        EXPECT_FALSE(vornbase::LeggiData(std::to_string(ultimo + 1) + "/" + std::to_string(mese) + "/2023")) << mese;
    }
    EXPECT_TRUE(vornbase::LeggiData("29/2/2024"));
    EXPECT_FALSE(vornbase::LeggiData("30/2/2024"));
    for (const auto& caso : casi) {
        const auto letta = vornbase::LeggiData(caso.testo, caso.forma);
        char testo[16] = "";
        if (letta) {
            std::snprintf(testo, sizeof testo, "%04d-%02d-%02d", letta->anno, letta->mese, letta->giorno);
        }
        EXPECT_STREQ(testo, caso.atteso) << "'" << caso.testo << "'";
    }
}

// A two-digit year is the nearest one at most 79 years back and 20 ahead, wherever it is read.
TEST(LetturaTestoTest, TwoDigitYearsAreTheNearestOnes)
{
    const struct {
        int dueCifre;
        int oggi;
        int anno;
    } casi[] = {
        {99, 2026, 1999}, {26, 2026, 2026}, {46, 2026, 2046}, {47, 2026, 1947}, {0, 2026, 2000},
        {40, 2026, 2040}, {19, 2000, 2019}, {20, 2000, 2020}, {21, 2000, 1921}, {79, 2059, 2079},
        {80, 2059, 1980}, {80, 2060, 2080}, {0, 2080, 2100},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(vornbase::AnnoDaDueCifre(caso.dueCifre, caso.oggi), caso.anno)
            << caso.dueCifre << " in " << caso.oggi;
    const std::time_t adesso = std::time(nullptr);
    std::tm oggi{};
    localtime_r(&adesso, &oggi);
    const int anno = oggi.tm_year + 1900;
    EXPECT_EQ(vornbase::AnnoDaDueCifre(anno % 100), anno);
    const auto letta = vornbase::LeggiData("01/02/" + std::to_string((anno + 20) % 100 + 100).substr(1));
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->anno, anno + 20);
    vornbase::clsDateTime data;
    ASSERT_TRUE(data.Parse(vornbase::clsString(("01/02/" + std::to_string((anno + 21) % 100 + 100).substr(1)).c_str())));
    EXPECT_EQ(data.GetYear(), anno - 79);
    ASSERT_TRUE(data.SetShortYMD((anno + 20) % 100 * 10000 + 101));
    EXPECT_EQ(data.GetYear(), anno + 20);
    ASSERT_TRUE(data.SetDMY(10100 + (anno + 21) % 100));
    EXPECT_EQ(data.GetYear(), anno - 79);
}

TEST(LetturaTestoTest, IntegersAreDigitsInsideTheirLimits)
{
    EXPECT_EQ(vornbase::LeggiIntero(" 42 ", 0, 100).value_or(-1), 42);
    EXPECT_EQ(vornbase::LeggiIntero("-7", -10, 10).value_or(0), -7);
    EXPECT_EQ(vornbase::LeggiIntero("007", 0, 10).value_or(-1), 7);
    EXPECT_EQ(vornbase::LeggiIntero("+4", 0, 10).value_or(-1), 4);
    // Each limit is taken, one past it refused; eighteen digits at most.
    EXPECT_EQ(vornbase::LeggiIntero("100", 0, 100).value_or(-1), 100);
    EXPECT_EQ(vornbase::LeggiIntero("0", 0, 100).value_or(-1), 0);
    EXPECT_EQ(vornbase::LeggiIntero("999999999999999999", 0, INT64_MAX).value_or(-1), 999999999999999999);
    EXPECT_FALSE(vornbase::LeggiIntero("1000000000000000000", 0, INT64_MAX).has_value());
    // Leading zeros are no digits of the number.
    EXPECT_EQ(vornbase::LeggiIntero("00999999999999999999", 0, INT64_MAX).value_or(-1), 999999999999999999);
    EXPECT_EQ(vornbase::LeggiIntero("-0000000000000000000042", -100, 0).value_or(0), -42);
    for (const char* rifiutato : {"101", "-1", "4 2", "42abc", "+-4", "+", "", "-", "1.0", "99999999999999999999"}) {
        EXPECT_FALSE(vornbase::LeggiIntero(rifiutato, 0, 100).has_value()) << rifiutato;
    }
}

TEST(LetturaTestoTest, AnIbanIsValidWhenItsCheckDigitsAgree)
{
    // The shortest and the longest an IBAN may be: 15 and 34 characters.
    for (const char* buono : {"IT60X0542811101000000123456", "it 60 x 05428 11101 000000123456",
                              "IT60\tX054281110\xA0" "1000000123456",
                              "IT68Z0542811101000000123456", "IT65A0542811101000000123456",
                              "IT68z0542811101000000123456", "IT65a0542811101000000123456",
                              "GB82WEST12345698765432", "DE89370400440532013000", "NO9386011117947",
                              "LC45HEMM00000000000000000000000000"}) {
        EXPECT_TRUE(vornbase::IbanValido(buono)) << buono;
    }
    // Check digits one off either way: remainders of 2 and of 0, where 1 is the right one.
    for (const char* cattivo : {"IT61X0542811101000000123456", "IT59X0542811101000000123456",
                                "IT60X0542811101000000123457",
                                "IT60X054281110100000012345", "GB82WEST12345698765433", "IT60X05428111010000001234-6",
                                "1T60X0542811101000000123456", "I160X0542811101000000123456", "", "IT"}) {
        EXPECT_FALSE(vornbase::IbanValido(cattivo)) << cattivo;
    }
    const struct {
        const char* iban;
        const char* messaggio;
    } casi[] = {
        {" IT61X0542811101000000123456 ",
         "L'IBAN IT61X0542811101000000123456 non \xE8 valido: le cifre di controllo non corrispondono."},
        {"IT60X054281110100000012345",
         "'IT60X054281110100000012345' non \xE8 un IBAN: ha 26 caratteri, un IBAN italiano ne ha 27."},
        {"IT60X05428111010000001234567",
         "'IT60X05428111010000001234567' non \xE8 un IBAN: ha 28 caratteri, un IBAN italiano ne ha 27."},
        {"GB82WEST1234", "'GB82WEST1234' non \xE8 un IBAN: ha 12 caratteri, un IBAN ne ha da 15 a 34."},
        {"NO698601111794", "'NO698601111794' non \xE8 un IBAN: ha 14 caratteri, un IBAN ne ha da 15 a 34."},
        {"LC41HEMM000000000000000000000000000",
         "'LC41HEMM000000000000000000000000000' non \xE8 un IBAN: ha 35 caratteri, un IBAN ne ha da 15 a 34."},
        {"1T60X0542811101000000123456", "'1T60X0542811101000000123456' non \xE8 un IBAN: non comincia con le due "
                                        "lettere del paese."},
        {"ITX60542811101000000123456", "'ITX60542811101000000123456' non \xE8 un IBAN: dopo il paese non ha le due "
                                       "cifre di controllo."},
        {"IT6XX0542811101000000123456", "'IT6XX0542811101000000123456' non \xE8 un IBAN: dopo il paese non ha le "
                                        "due cifre di controllo."},
        {"IT60X05428111010000001234-6", "'IT60X05428111010000001234-6' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"abc", "'abc' non \xE8 un IBAN: dopo il paese non ha le due cifre di controllo."},
        // Each part of the form at its edge: the country's second letter, the second check digit, the length.
        {"I160X0542811101000000123456", "'I160X0542811101000000123456' non \xE8 un IBAN: non comincia con le due "
                                        "lettere del paese."},
        {"I", "'I' non \xE8 un IBAN: non comincia con le due lettere del paese."},
        {"IT6", "'IT6' non \xE8 un IBAN: dopo il paese non ha le due cifre di controllo."},
        {"IT60", "'IT60' non \xE8 un IBAN: ha 4 caratteri, un IBAN italiano ne ha 27."},
        // Just outside the letters and the digits, in capitals or small, in each part of the form.
        {"@T60X0542811101000000123456", "'@T60X0542811101000000123456' non \xE8 un IBAN: non comincia con le due "
                                        "lettere del paese."},
        {"I[60X0542811101000000123456", "'I[60X0542811101000000123456' non \xE8 un IBAN: non comincia con le due "
                                        "lettere del paese."},
        {"`T60X0542811101000000123456", "'`T60X0542811101000000123456' non \xE8 un IBAN: non comincia con le due "
                                        "lettere del paese."},
        {"i{60X0542811101000000123456", "'i{60X0542811101000000123456' non \xE8 un IBAN: non comincia con le due "
                                        "lettere del paese."},
        {"IT/0X0542811101000000123456", "'IT/0X0542811101000000123456' non \xE8 un IBAN: dopo il paese non ha le "
                                        "due cifre di controllo."},
        {"IT6:X0542811101000000123456", "'IT6:X0542811101000000123456' non \xE8 un IBAN: dopo il paese non ha le "
                                        "due cifre di controllo."},
        {"IT60@0542811101000000123456", "'IT60@0542811101000000123456' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"IT60[0542811101000000123456", "'IT60[0542811101000000123456' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"IT60`0542811101000000123456", "'IT60`0542811101000000123456' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"IT60{0542811101000000123456", "'IT60{0542811101000000123456' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"IT60X05428111010000001234/6", "'IT60X05428111010000001234/6' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"IT60X05428111010000001234:6", "'IT60X05428111010000001234:6' non \xE8 un IBAN: ha caratteri che non sono "
                                        "lettere o cifre."},
        {"de89 3704 0044 0532 0130 01", "L'IBAN de89 3704 0044 0532 0130 01 non \xE8 valido: le cifre di controllo "
                                        "non corrispondono."},
    };
    for (const auto& caso : casi) {
        EXPECT_EQ(vornbase::IbanNonValido(caso.iban), caso.messaggio) << caso.iban;
    }
}

TEST(LetturaTestoTest, AnItalianFlowTakesOnlyAValidItalianIban)
{
    const struct {
        const char* iban;
        const char* messaggio;
    } casi[] = {
        {"IT60X0542811101000000123456", ""},
        {" it60x0542811101000000123456 ", ""},
        {"DE89370400440532013000",
         "L'IBAN DE89370400440532013000 \xE8 di un conto estero (DE): il flusso vale solo per i conti italiani."},
        {"IE29AIBK93115212345678",
         "L'IBAN IE29AIBK93115212345678 \xE8 di un conto estero (IE): il flusso vale solo per i conti italiani."},
        {" de89 3704 0044 0532 0130 00 ", "L'IBAN de89 3704 0044 0532 0130 00 \xE8 di un conto estero (DE): il "
                                          "flusso vale solo per i conti italiani."},
        {"SM86U0322509800000000270100",
         "L'IBAN SM86U0322509800000000270100 \xE8 di un conto estero (SM): il flusso vale solo per i conti italiani."},
        {"IT61X0542811101000000123456",
         "L'IBAN IT61X0542811101000000123456 non \xE8 valido: le cifre di controllo non corrispondono."},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(vornbase::IbanNonItaliano(caso.iban), caso.messaggio) << caso.iban;
}

TEST(LetturaTestoTest, CsvFieldsAsRfc4180)
{
    using Righe = vornbase::RigheCSV;
    EXPECT_EQ(vornbase::LeggiCSV("a;\"Ditta \"\"Blu\"\" Srl\";c\r\n\"x;y\";\"riga\r\ndue\"; z \r\n"),
              (Righe{{"a", "Ditta \"Blu\" Srl", "c"}, {"x;y", "riga\r\ndue", "z"}}));
    // Empty lines give no row; a missing last line end loses nothing; the separator of the first line holds.
    EXPECT_EQ(vornbase::LeggiCSV("a,b\n\n\nc;d,e"), (Righe{{"a", "b"}, {"c;d", "e"}}));
    EXPECT_EQ(vornbase::LeggiCSV("a\tb;c\tx\rd\te\t"), (Righe{{"a", "b;c", "x"}, {"d", "e", ""}}));
    EXPECT_EQ(vornbase::LeggiCSV(" \"a\" ;b 2\"c\n"), (Righe{{"a", "b 2\"c"}}));
    // The first line alone chooses the separator.
    EXPECT_EQ(vornbase::LeggiCSV("a,b\nc;d;e;f"), (Righe{{"a", "b"}, {"c;d;e;f"}}));
    // As many commas as semicolons, none among them: the comma.
    EXPECT_EQ(vornbase::LeggiCSV("a;b,c\nd;e,f"), (Righe{{"a;b", "c"}, {"d;e", "f"}}));
    // As many tabs as semicolons, or as commas: the other.
    EXPECT_EQ(vornbase::LeggiCSV("a\tb;c\nd\te;f"), (Righe{{"a\tb", "c"}, {"d\te", "f"}}));
    EXPECT_EQ(vornbase::LeggiCSV("a\tb,c\nd\te,f"), (Righe{{"a\tb", "c"}, {"d\te", "f"}}));
    EXPECT_EQ(vornbase::LeggiCSV("Nome\nRossi,Mario"), (Righe{{"Nome"}, {"Rossi", "Mario"}}));
    // Separators inside quotes do not choose the separator.
    EXPECT_EQ(vornbase::LeggiCSV("\"1,5,7\";\"2,3\"\n"), (Righe{{"1,5,7", "2,3"}}));
    // A line break inside quotes does not end the first line: its separators after it still count.
    EXPECT_EQ(vornbase::LeggiCSV("\"a\nb\";c;d\ne,f"), (Righe{{"a\nb", "c", "d"}, {"e,f"}}));
    // A byte-order mark is dropped; a line "" is a row of one empty field; each row knows the file's line it
    // begins on, quoted line breaks and empty lines counted.
    std::vector<int> linee;
    EXPECT_EQ(vornbase::LeggiCSV("\xEF\xBB\xBF" "a;b\r\n\r\n\"\"\n\"x\r\ny\";z\rw\r\n", 0, &linee),
              (Righe{{"a", "b"}, {""}, {"x\r\ny", "z"}, {"w"}}));
    EXPECT_EQ(linee, (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(vornbase::LeggiCSV("\nx", 0, &linee), (Righe{{"x"}}));
    EXPECT_EQ(linee, (std::vector<int>{2})) << "the lines of this reading alone";
    // A last line "" without its line end is a row too.
    EXPECT_EQ(vornbase::LeggiCSV("a\n\"\""), (Righe{{"a"}, {""}}));
    EXPECT_EQ(vornbase::LeggiCSV("a;\"\""), (Righe{{"a", ""}}));
    // A quoted field keeps its blanks; a plain one loses those around it.
    EXPECT_EQ(vornbase::LeggiCSV("\" a \"; b \n"), (Righe{{" a ", "b"}}));
    const struct {
        std::string testo;
        const char* errore;
    } rifiutati[] = {
        {std::string("a;b\r\nDitta\0Rossi;c\r\n", 20),
         "riga 2, colonna 1: il campo contiene un carattere nullo (NUL)"},
        {std::string("a;\"b\0\";c", 8), "riga 1, colonna 2: il campo contiene un carattere nullo (NUL)"},
        {"a;\"b\"c;d", "riga 1, colonna 2: testo dopo le virgolette di chiusura del campo"},
        {"a;b\nc;\"d\n", "riga 2, colonna 2: virgolette non chiuse"},
        {"a;b\n\n\"c\nd\";e\nf;\"g\"h", "riga 5, colonna 2: testo dopo le virgolette di chiusura del campo"},
        {std::string("a;x\r\n\r\nb;\0", 11), "riga 3, colonna 2: il campo contiene un carattere nullo (NUL)"},
    };
    for (const auto& caso : rifiutati) {
        try {
            vornbase::LeggiCSV(caso.testo);
            ADD_FAILURE() << caso.errore;
        } catch (const vornbase::ErroreLettura& e) {
            EXPECT_STREQ(e.what(), caso.errore);
        }
    }
}

// A refused date tells why, in the words the user reads: the field that does not exist, the month's last day, the form.
TEST(LetturaTestoTest, ARefusedDateTellsWhy)
{
    const struct {
        const char* testo;
        const char* motivo;
        FormaData forma = FormaData::Persone;
    } casi[] = {
        {"15/03/2026", ""},
        {" \t", "manca la data"},
        {"29/02/2024", ""},
        {"29/02/2025", "febbraio 2025 ha 28 giorni"},
        {"31/04/2025", "aprile 2025 ha 30 giorni"},
        {"32/01/2025", "gennaio 2025 ha 31 giorni"},
        {"32/12/2025", "dicembre 2025 ha 31 giorni"},
        {"32/12/9999", "dicembre 9999 ha 31 giorni"},
        {"29/02/1900", "febbraio 1900 ha 28 giorni"},
        {"00/03/2025", "il giorno 0 non esiste"},
        {"15/13/2025", "il mese 13 non esiste"},
        {"15/00/2025", "il mese 0 non esiste"},
        {"16/12/202", "l'anno 202 non \xE8 tra il 1900 e il 9999"},
        {"31/12/1899", "l'anno 1899 non \xE8 tra il 1900 e il 9999"},
        {"15 marzo 2026", "va scritta giorno/mese/anno, come 15/03/2026"},
        // A day, a month of three digits or a year of five are no form of a date.
        {"015/03/2026", "va scritta giorno/mese/anno, come 15/03/2026"},
        {"15/003/2026", "va scritta giorno/mese/anno, come 15/03/2026"},
        {"15/03/20260", "va scritta giorno/mese/anno, come 15/03/2026"},
        {"15/03/2026 abc", "dopo la data c'\xE8 'abc', che non \xE8 un'ora"},
        {"2026-03-15Tabc", "dopo la data c'\xE8 'abc', che non \xE8 un'ora"},
        {"2026-03-15T10:61", "dopo la data c'\xE8 '10:61', che non \xE8 un'ora"},
        {"2026-03-15", "", FormaData::Xml},
        {"", "manca la data", FormaData::Xml},
        {"15/03/2026", "va scritta anno-mese-giorno, come 2026-03-15", FormaData::Xml},
        {"2026-3-15", "va scritta anno-mese-giorno, come 2026-03-15", FormaData::Xml},
        {"2025-02-29", "febbraio 2025 ha 28 giorni", FormaData::Xml},
        {"2025-13-01", "il mese 13 non esiste", FormaData::Xml},
        {"1899-12-31", "l'anno 1899 non \xE8 tra il 1900 e il 9999", FormaData::Xml},
        {"2026-03-15x", "dopo la data c'\xE8 'x', che non \xE8 un fuso orario", FormaData::Xml},
        {"2026-03-15+15:00", "dopo la data c'\xE8 '+15:00', che non \xE8 un fuso orario", FormaData::Xml},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(vornbase::MotivoDataNonValida(caso.testo, caso.forma), caso.motivo) << "'" << caso.testo << "'";
    EXPECT_EQ(vornbase::DataNonValidaPerche(" 16/12/202 "),
              "'16/12/202' non \xE8 una data valida: l'anno 202 non \xE8 tra il 1900 e il 9999");
    EXPECT_EQ(vornbase::DataNonValidaPerche(" "), "Manca la data");

    // Fixed digits in the order of their form.
    const struct {
        const char* testo;
        const char* forma;
        const char* motivo;
    } cifre[] = {
        {"150326", "ggmmaa", ""},
        {"290225", "ggmmaa", "febbraio 2025 ha 28 giorni"},
        {"251301", "aammgg", "il mese 13 non esiste"},
        {"260431", "aammgg", "aprile 2026 ha 30 giorni"},
        {"20260229", "aaaammgg", "febbraio 2026 ha 28 giorni"},
        {"18991231", "aaaammgg", "l'anno 1899 non \xE8 tra il 1900 e il 9999"},
        {"1503266", "ggmmaa", "va scritta con sei cifre, come 150326"},
        {"15032a", "ggmmaa", "va scritta con sei cifre, come 150326"},
        {"26031", "aammgg", "va scritta con sei cifre, come 260315"},
        {"202603151", "aaaammgg", "va scritta con otto cifre, come 20260315"},
    };
    for (const auto& caso : cifre)
        EXPECT_EQ(vornbase::MotivoDataCifre(caso.testo, caso.forma), caso.motivo) << caso.testo << " " << caso.forma;
}

// A place is its row, and its column when there is one; a refusal without a place is its reason alone.
TEST(LetturaTestoTest, ARefusalNamesItsPlace)
{
    EXPECT_EQ(vornbase::LuogoRiga(3, 0), "riga 3");
    EXPECT_EQ(vornbase::LuogoRiga(3, 1), "riga 3, colonna 1");
    const vornbase::ErroreLettura conLuogo(vornbase::LuogoRiga(2, 5), "non \xE8 un importo valido");
    EXPECT_STREQ(conLuogo.what(), "riga 2, colonna 5: non \xE8 un importo valido");
    EXPECT_EQ(conLuogo.Luogo(), "riga 2, colonna 5");
    EXPECT_EQ(conLuogo.Motivo(), "non \xE8 un importo valido");
    EXPECT_STREQ(vornbase::ErroreLettura("", "virgolette non chiuse").what(), "virgolette non chiuse");
}

// A number the program wrote itself is read inside its limits; blank, the default; anything else the default too.
TEST(LetturaTestoTest, ANumberWithADefaultTakesOnlyWhatItsLimitsAllow)
{
    const struct {
        const char* testo;
        std::int64_t letto;
    } casi[] = {{"", 5}, {" \t", 5}, {"0", 0}, {" 9 ", 9}, {"+3", 3}, {"10", 5}, {"-1", 5}, {"7,0", 5}, {"sette", 5}};
    for (const auto& caso : casi)
        EXPECT_EQ(vornbase::InteroOPredefinito(caso.testo, 0, 9, 5, "Prova"), caso.letto) << caso.testo;
    // A text refused leaves a trace of what it was, the limits and the default taken; a blank one none.
    for (const auto& [testo, traccia] : {std::pair{"10", "# Prova: '10' non \xE8 un numero intero da 0 a 9: vale 5\n"},
                                         std::pair{" ", ""}}) {
        std::ostringstream scritto;
        std::streambuf* const prima = std::cout.rdbuf(scritto.rdbuf());
        vornbase::InteroOPredefinito(testo, 0, 9, 5, "Prova");
        std::cout.rdbuf(prima);
        EXPECT_EQ(scritto.str(), traccia) << testo;
    }
}

}  // namespace
