#include "engine/VornBase/AmountWords.h"

#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using vornbase::AmountInWords;
using vornbase::NumberWords;

TEST(AmountWordsTest, NumberWords)
{
    struct Row {
        int n;
        const char* words;
    };
    const Row rows[] = {
        {0, "zero"},
        {1, "uno"},
        {3, "tre"},
        {17, "diciassette"},
        {21, "ventuno"},
        {23, "ventitre"},
        {28, "ventotto"},
        {31, "trentuno"},
        {98, "novantotto"},
        {100, "cento"},
        {101, "centouno"},
        {108, "centootto"},
        {180, "centottanta"},
        {188, "centottantotto"},
        {381, "trecentottantuno"},
        {1000, "mille"},
        {1001, "milleuno"},
        {1180, "millecentottanta"},
        {2000, "duemila"},
        {21000, "ventunomila"},
        {180000, "centottantamila"},
        {1000000, "milione"},
        {2500000, "duemilionicinquecentomila"},
        {1000000000, "miliardo"},
        {2147483647, "duemiliardicentoquarantasettemilioniquattrocentottantatremilaseicentoquarantasette"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NumberWords(row.n).ToStdString(), row.words) << row.n;
}

TEST(AmountWordsTest, NegativeNumberGivesEmptyText)
{
    EXPECT_TRUE(NumberWords(-1).IsEmpty());
}

TEST(AmountWordsTest, AmountInWords)
{
    struct Row {
        double amount;
        const char* words;
    };
    const Row rows[] = {
        {0, "zero/00"},
        {0.5, "zero/50"},
        {0.07, "zero/07"},
        {1234.56, "milleduecentotrentaquattro/56"},
        {-12.3, "-dodici/30"},
        {100.1, "cento/10"},
        {1.999, "uno/99"},
        {180.0, "centottanta/00"},
        {2147483647.25, "duemiliardicentoquarantasettemilioniquattrocentottantatremilaseicentoquarantasette/25"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AmountInWords(row.amount).ToStdString(), row.words) << row.amount;
}

TEST(AmountWordsTest, AmountsWithoutWordsGiveEmptyText)
{
    const double amounts[] = {2147483648.0, -3e12, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double amount : amounts)
        EXPECT_TRUE(AmountInWords(amount).IsEmpty()) << amount;
}

namespace {

// A second writer, by groups of three digits, for amounts given as their integer part and cents.
std::string Gruppo(int n)
{
    static const std::array<std::string, 20> unita = {
        "", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove", "dieci", "undici", "dodici",
        "tredici", "quattordici", "quindici", "sedici", "diciassette", "diciotto", "diciannove"};
    static const std::array<std::string, 10> decine = {"",         "",         "venti",    "trenta",  "quaranta",
                                                       "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
    const int centinaia = n / 100;
    const int resto = n % 100;
    std::string testo = centinaia == 0 ? "" : centinaia == 1 ? "cento" : unita[centinaia] + "cento";
    if (centinaia > 0 && resto / 10 == 8)
        testo.pop_back();
    if (resto < 20)
        return testo + unita[resto];
    std::string decina = decine[resto / 10];
    if (resto % 10 == 1 || resto % 10 == 8)
        decina.pop_back();
    return testo + decina + unita[resto % 10];
}

std::string Scritto(std::int64_t intero, int centesimi, bool negativo)
{
    std::string testo;
    const int miliardi = static_cast<int>(intero / 1000000000);
    const int milioni = static_cast<int>(intero / 1000000 % 1000);
    const int migliaia = static_cast<int>(intero / 1000 % 1000);
    const int unita = static_cast<int>(intero % 1000);
    if (miliardi > 0)
        testo += miliardi == 1 ? "miliardo" : Gruppo(miliardi) + "miliardi";
    if (milioni > 0)
        testo += milioni == 1 ? "milione" : Gruppo(milioni) + "milioni";
    if (migliaia > 0)
        testo += migliaia == 1 ? "mille" : Gruppo(migliaia) + "mila";
    testo += Gruppo(unita);
    if (testo.empty())
        testo = "zero";
    const char cifre[] = {static_cast<char>('0' + centesimi / 10), static_cast<char>('0' + centesimi % 10), 0};
    return (negativo ? "-" : "") + testo + "/" + cifre;
}

// The amount as the double a program holds for "intero,centesimi".
double Importo(std::int64_t intero, int centesimi, bool negativo)
{
    const std::string testo = (negativo ? "-" : "") + std::to_string(intero) + "." +
                              static_cast<char>('0' + centesimi / 10) + static_cast<char>('0' + centesimi % 10);
    double valore = 0;
    std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    return valore;
}

}  // namespace

// Every cent of the largest integer parts, where a double holds the fewest binary digits for the cents, and a
// wide sample of the rest, written as a second writer writes them.
TEST(AmountWordsTest, AmountInWordsAgreesWithASecondWriter)
{
    std::vector<std::int64_t> interi = {0, 1, 99, 100, 180, 1001, 268435455, 268435456, 536870911, 536870912,
                                        999999999, 1000000000, 1073741823, 1073741824, 2000000001, 2147483647};
    const std::size_t fissi = interi.size();
    std::mt19937_64 caso(150);
    for (int i = 0; i < 400; ++i)
        interi.push_back(static_cast<std::int64_t>(caso() % 2147483648ULL));
    for (int i = 0; i < 400; ++i)
        interi.push_back(268435456 + static_cast<std::int64_t>(caso() % (2147483648ULL - 268435456ULL)));
    int diversi = 0;
    for (std::size_t n = 0; n < interi.size(); ++n)
        for (int centesimi = 0; centesimi < 100; ++centesimi)
            for (const bool negativo : {false, true}) {
                if (negativo && n >= fissi)
                    continue;
                const std::int64_t intero = interi[n];
                const std::string atteso = Scritto(intero, centesimi, negativo && (intero > 0 || centesimi > 0));
                const std::string scritto = AmountInWords(Importo(intero, centesimi, negativo)).ToStdString();
                if (scritto != atteso && ++diversi <= 5)
                    ADD_FAILURE() << intero << "," << centesimi << ": " << scritto << " != " << atteso;
            }
    EXPECT_EQ(diversi, 0);
}
