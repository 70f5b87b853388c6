#include "engine/VornBase/AmountWords.h"

#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
