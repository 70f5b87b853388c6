#include "engine/schema/TipiIntervento.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace schema::test {
namespace {

TEST(TipiIntervento, EachEntryGivesCodeSubtypeSuperBonusAndName)
{
    const struct {
        std::size_t index;
        int code;
        int subtype;
        bool superBonus;
        std::string name;
    } rows[] = {
        {0, 1, 0, true, "Intervento di isolamento termico delle superfici opache verticali, orizzontali e inclinate "
                        "che interessano l'involucro dell'edificio con un'incidenza superiore al 25%"},
        {5, 6, 0, false, "Intervento di sostituzione di impianti di climatizzazione invernale con caldaie a "
                         "condensazione = classe A"},
        {17, 18, 1, false, "Facciata - Ristrutturazione [1]: Intervento di recupero o restauro della facciata degli "
                           "edifici esistenti"},
        {18, 18, 2, false, "Facciata - Risparmio energetico [2]: Intervento di recupero o restauro della facciata "
                           "degli edifici esistenti"},
        {19, 19, 0, false, "Intervento per l\x92installazione di impianti solari fotovoltaici connessi alla rete "
                           "elettrica su edifici NO SI"},
        {23, 23, 0, true, "Intervento di efficienza energetica finalizzato a migliorare la prestazione energetica "
                          "invernale ed estiva e che consegua almeno la qualit\xE0 media di cui al decreto del MISE "
                          "26 giugno 2015"},
        {29, 31, 0, false, "Intervento di recupero del patrimonio edilizio (tranne gli interventi identificati dai "
                           "codici 16, 17 e 28)"},
    };
    for (const auto& row : rows) {
        const TipoIntervento tipo = LeggiTipoIntervento(TipiInterventoStandard[row.index]);
        EXPECT_EQ(tipo.TipoInt, row.code) << row.index;
        EXPECT_EQ(tipo.SottoTipoInt, row.subtype) << row.index;
        EXPECT_EQ(tipo.SuperBonus, row.superBonus) << row.index;
        EXPECT_EQ(tipo.Nome, row.name) << row.index;
    }
}

TEST(TipiIntervento, ACodeOrSubtypeNotReadWholeIsNone)
{
    const struct {
        const char* voce;
        int code;
        int subtype;
    } rows[] = {
        {" 18 = Facciata [ 2 ]: restauro", 18, 2},
        {"18x = Facciata [2]: restauro", 0, 2},
        {"1 8 = Facciata [2]: restauro", 0, 2},
        {"18 = Facciata [2a]: restauro", 18, 0},
        {"18 = Facciata [2: restauro", 18, 0},
        {"-3 = Bonus verde", 0, 0},
    };
    for (const auto& row : rows) {
        const TipoIntervento tipo = LeggiTipoIntervento(row.voce);
        EXPECT_EQ(tipo.TipoInt, row.code) << row.voce;
        EXPECT_EQ(tipo.SottoTipoInt, row.subtype) << row.voce;
    }
}

TEST(TipiIntervento, TheListHoldsThirtyDistinctCodesAndSubtypes)
{
    std::set<std::pair<int, int>> seen;
    int superBonus = 0;
    for (const char* voce : TipiInterventoStandard) {
        const TipoIntervento tipo = LeggiTipoIntervento(voce);
        EXPECT_TRUE(seen.insert({tipo.TipoInt, tipo.SottoTipoInt}).second) << voce;
        EXPECT_FALSE(tipo.Nome.empty()) << voce;
        EXPECT_LE(tipo.Nome.size(), 254u) << voce;
        superBonus += tipo.SuperBonus ? 1 : 0;
    }
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_EQ(superBonus, 9);
}

}  // namespace
}  // namespace schema::test
