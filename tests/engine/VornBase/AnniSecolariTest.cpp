#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using vornbase::FormaData;

// The 29th of February exists in a century's year only when the year divides by 400: in 2000 and 2400, not in
// 1900 or 2100. Each spelling a reader takes says so.
TEST(AnniSecolari, TheTwentyNinthOfFebruaryOfACenturyExistsOnlyEveryFourHundredYears)
{
    const struct {
        int anno;
        bool esiste;
    } anni[] = {{1900, false}, {2000, true}, {2100, false}, {2400, true}};
    const struct {
        const char* forma;  // the year as %d
        FormaData lettura;
    } scritture[] = {{"29/02/%d", FormaData::Persone}, {"29-02-%d", FormaData::Persone},
                     {"29.02.%d", FormaData::Persone}, {"%d-02-29", FormaData::Persone},
                     {"%d-02-29", FormaData::Xml},     {"%d-02-29Z", FormaData::Xml}};
    for (const auto& scrittura : scritture)
        for (const auto& anno : anni) {
            char testo[32];
            std::snprintf(testo, sizeof testo, scrittura.forma, anno.anno);
            const auto letta = vornbase::LeggiData(testo, scrittura.lettura);
            ASSERT_EQ(letta.has_value(), anno.esiste) << "'" << testo << "'";
            if (letta) {
                EXPECT_EQ(letta->anno, anno.anno) << testo;
                EXPECT_EQ(letta->mese, 2) << testo;
                EXPECT_EQ(letta->giorno, 29) << testo;
            }
            // The day before exists every year.
            std::string prima = testo;
            prima.replace(prima.find("29"), 2, "28");
            EXPECT_TRUE(vornbase::LeggiData(prima, scrittura.lettura).has_value()) << "'" << prima << "'";
        }
}

// The program's own dates read from text take the same calendar: its day-first, dotted, ISO and day-month-name
// spellings.
TEST(AnniSecolari, TheProgramsDatesTakeTheSameCenturyYears)
{
    const struct {
        int anno;
        bool esiste;
    } anni[] = {{1900, false}, {2000, true}, {2100, false}, {2400, true}};
    for (const char* forma : {"29/02/%d", "29.02.%d", "29-02-%d", "%d-02-29", "29 feb %d"})
        for (const auto& anno : anni) {
            char testo[32];
            std::snprintf(testo, sizeof testo, forma, anno.anno);
            vornbase::clsDateTime data;
            ASSERT_EQ(data.Parse(vornbase::clsString(testo)), anno.esiste) << "'" << testo << "'";
            if (anno.esiste) {
                EXPECT_EQ(data.GetYear(), anno.anno) << testo;
                EXPECT_EQ(data.GetMonth(), 2) << testo;
                EXPECT_EQ(data.GetDay(), 29) << testo;
            }
        }
}

}  // namespace
