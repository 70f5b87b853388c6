// Halves at every scale the accounts use, positive and negative, worked by hand: a value that lies exactly
// between two steps goes away from zero, as a decimal column of that scale stores it.
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"
#include "engine/routines/Valuta.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>

namespace recalc::test {
namespace {

db::Currency C(const char* text)
{
    db::Currency amount;
    EXPECT_TRUE(db::Currency::FromText(text, amount)) << text;
    return amount;
}

TEST(Arrotondamenti, ArrotondaScalaTakesHalvesAwayFromZeroAtEveryScale)
{
    const struct {
        const char* importo;
        int decimali;
        const char* atteso;
    } casi[] = {
        // Whole euros.
        {"2.5", 0, "3"},          {"-2.5", 0, "-3"},        {"2.4999", 0, "2"},      {"-2.4999", 0, "-2"},
        {"0.5", 0, "1"},          {"-0.5", 0, "-1"},        {"2.5001", 0, "3"},
        // Tenths.
        {"1.25", 1, "1.3"},       {"-1.25", 1, "-1.3"},     {"0.05", 1, "0.1"},      {"-0.05", 1, "-0.1"},
        {"0.0499", 1, "0"},       {"-0.0499", 1, "0"},
        // Cents.
        {"1.235", 2, "1.24"},     {"-1.235", 2, "-1.24"},   {"0.005", 2, "0.01"},    {"-0.005", 2, "-0.01"},
        {"1.2349", 2, "1.23"},    {"-1.2349", 2, "-1.23"},  {"1.2351", 2, "1.24"},   {"-1.2351", 2, "-1.24"},
        {"33.335", 2, "33.34"},   {"-33.335", 2, "-33.34"}, {"1234567.895", 2, "1234567.9"},
        // Thousandths.
        {"1.2345", 3, "1.235"},   {"-1.2345", 3, "-1.235"}, {"0.0005", 3, "0.001"},  {"-0.0005", 3, "-0.001"},
        {"0.0004", 3, "0"},
        // Ten-thousandths and beyond the column: nothing to round.
        {"1.2345", 4, "1.2345"},  {"-0.0005", 4, "-0.0005"}, {"-1.2345", 6, "-1.2345"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(recalc::ArrotondaScala(C(c.importo), c.decimali).ToString(), c.atteso)
            << "ArrotondaScala(" << c.importo << ", " << c.decimali << ")";
}

TEST(Arrotondamenti, ProporzioniTakeHalfATenThousandthAwayFromZero)
{
    const struct {
        const char* importo;
        long long numeratore;
        long long denominatore;
        const char* atteso;
    } casi[] = {
        {"0.0001", 1, 2, "0.0001"},    {"-0.0001", 1, 2, "-0.0001"},  {"0.0001", 1, -2, "-0.0001"},
        {"0.0003", 1, 2, "0.0002"},    {"-0.0003", 1, 2, "-0.0002"},  {"0.0002", 1, 4, "0.0001"},
        {"100", 1, 3, "33.3333"},      {"200", 1, 3, "66.6667"},      {"-200", 1, 3, "-66.6667"},
        {"10.0005", 1, 2, "5.0003"},   {"-10.0005", 1, 2, "-5.0003"}, {"0.0001", 1, 3, "0"},
        {"1", 0, 7, "0"},              {"1", 7, 0, "0"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(recalc::ProporzioneValuta(C(c.importo), c.numeratore, c.denominatore).ToString(), c.atteso)
            << "ProporzioneValuta(" << c.importo << " x " << c.numeratore << " / " << c.denominatore << ")";
        EXPECT_EQ(recalc::ProporzioneReale(C(c.importo), static_cast<double>(c.numeratore),
                                           static_cast<double>(c.denominatore))
                      .ToString(),
                  c.atteso)
            << "ProporzioneReale(" << c.importo << " x " << c.numeratore << " / " << c.denominatore << ")";
    }
    // A day's share of an exemption: 182.5 days of 365 is one half.
    EXPECT_EQ(recalc::ProporzioneReale(C("0.0001"), 182.5, 365).ToString(), "0.0001");
    EXPECT_EQ(recalc::ProporzioneReale(C("-0.0001"), 182.5, 365).ToString(), "-0.0001");
}

// An amount scaled by a part of a whole truncates as the product and the quotient do one after the other, and
// amounts up to the largest one read scale one another without overflow; a result beyond the limits raises.
TEST(Arrotondamenti, AnAmountScaledByAPartOfAWholeTruncatesAsProductThenQuotient)
{
    const struct {
        const char *a, *b, *c, *atteso;
    } casi[] = {
        {"100", "1", "3", "33.3333"},
        {"-100", "1", "3", "-33.3333"},
        {"0.0007", "0.5", "0.3", "0.0010"},
        {"999999999999.9999", "999999999999.9999", "999999999999.9999", "999999999999.9998"},
        {"999999999999.99", "333333333333.33", "999999999999.99", "333333333333.33"},
        {"-999999999999.99", "1", "7", "-142857142857.1414"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(recalc::ProdottoQuoziente(C(c.a), C(c.b), C(c.c)).ToString(), db::Currency(C(c.atteso)).ToString())
            << c.a << " x " << c.b << " / " << c.c;
        if (std::string(c.a).size() < 10) {
            EXPECT_EQ(recalc::ProdottoQuoziente(C(c.a), C(c.b), C(c.c)),
                      recalc::QuozienteValuta(recalc::ProdottoValuta(C(c.a), C(c.b)), C(c.c)));
        }
    }
    EXPECT_THROW(recalc::ProdottoQuoziente(C("999999999999.9999"), C("999999999999.9999"), C("0.0001")),
                 std::runtime_error);
    EXPECT_THROW(recalc::ProdottoQuoziente(C("1"), C("1"), C("0")), std::runtime_error);
    // A share at either end of what an amount holds is given; past either end it raises.
    constexpr std::int64_t massimo = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t minimo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t quarto = std::int64_t{1} << 62;
    const struct {
        std::int64_t importo, numeratore, denominatore;
        bool dato;
    } estremi[] = {
        {massimo, 1, 1, true},  {minimo, 1, 1, true},           {minimo, -1, 1, false},
        {massimo, 2, 2, true},  {minimo, quarto + 1, quarto, false}, {massimo, quarto + 1, quarto, false},
    };
    for (const auto& e : estremi) {
        SCOPED_TRACE(std::to_string(e.importo) + " x " + std::to_string(e.numeratore) + " / " +
                     std::to_string(e.denominatore));
        if (e.dato) {
            EXPECT_EQ(recalc::ProporzioneValuta(db::Currency::FromScaled(e.importo), e.numeratore, e.denominatore).Val,
                      e.importo);
        } else {
            EXPECT_THROW(recalc::ProporzioneValuta(db::Currency::FromScaled(e.importo), e.numeratore, e.denominatore),
                         std::runtime_error);
        }
    }
}

TEST(Arrotondamenti, SharesOfHalfCentsAddUpToTheirAmount)
{
    // 0.05 in two equal parts is 0.025 each: one cent goes to the later part, so they still make 0.05.
    const auto due = recalc::DividiPerPesi(C("0.05"), {1, 1}, 2);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].ToString(), "0.02");
    EXPECT_EQ(due[1].ToString(), "0.03");
    const auto negative = recalc::DividiPerPesi(C("-0.05"), {1, 1}, 2);
    ASSERT_EQ(negative.size(), 2u);
    EXPECT_EQ(negative[0].ToString(), "-0.02");
    EXPECT_EQ(negative[1].ToString(), "-0.03");
    // Whole euros: 5 in two parts.
    const auto euro = recalc::DividiPerPesi(C("5"), {1, 1}, 0);
    ASSERT_EQ(euro.size(), 2u);
    EXPECT_EQ(euro[0].ToString(), "2");
    EXPECT_EQ(euro[1].ToString(), "3");
}

// A payment split among the units of its instalments: each of its payment amounts goes to a unit in the share
// of the unit's part, rounded to cents half away from zero.
class PagamentoInMezziCentesimiTest : public RicalcoloTest {
protected:
    void Movimento(int id, int capitolo, const std::string& importo, const std::string& altro,
                   const std::string& valori)
    {
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo" +
             altro + ") values(" + std::to_string(id) + ",2,3,1," + std::to_string(id) + ",0," +
             std::to_string(capitolo) + "," + importo + valori + ")");
        EXPECT_TRUE(Engine->RaiseIdentity("Movimenti", "idMovimento", 1000));
    }
    std::string Colonna(const char* colonna, int unita)
    {
        return Valuta(Importo(std::string("select ") + colonna + " from Movimenti where idMovimentoBase=1 and "
                              "Derivato<>0 and idUnita=" + std::to_string(unita)));
    }
};

TEST_P(PagamentoInMezziCentesimiTest, EachUnitGetsItsHalfCentRoundedAwayFromZero)
{
    Base();
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(45,2,'Versamento','V',20,10,100,0,0,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(46,2,'Rate','R',20,10,100,0,0,1)",
         "update Gestioni set idCapRate=46 where idGestione=3",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(1,3,'2023-02-01',0)",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(2,3,'2023-06-01',0)",
         // Person 102 owes 1.00 on unit 2, then 1.00 on unit 1.
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,102,2,1)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,2,102,1,1)"});
    // A payment of 2.00: each unit takes 1.00, one half of it, so one half of 1.01 paid is 0.505 and one half of
    // -0.03 of advances is -0.015.
    Movimento(1, 45, "2", ",idPersona,DataPagamento,Pagato,Acconti,PagatoRit",
              ",102,'2023-03-01',1.01,-0.03,0.01");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    for (int unita : {1, 2}) {
        SCOPED_TRACE("unit " + std::to_string(unita));
        EXPECT_EQ(Colonna("Importo", unita), Valuta(10000));
        EXPECT_EQ(Colonna("Pagato", unita), Valuta(5100)) << "0.505 is 0.51";
        EXPECT_EQ(Colonna("Acconti", unita), Valuta(-200)) << "-0.015 is -0.02";
        EXPECT_EQ(Colonna("PagatoRit", unita), Valuta(100)) << "0.005 is 0.01";
    }
}

// An expense of 0.05 on a chapter shared half and half by owner and tenant: each exact share is 0.025. The columns
// keep cents that add up to the expense, the owner last taking the cent the cuts leave; the units' totals by
// thousandths 500/300/200 of the owner's 0.03 (exactly 0.015, 0.009, 0.006) take the cents of the largest cuts.
TEST_P(PagamentoInMezziCentesimiTest, AnExpenseOfHalfCentsSharesAddUpToTheCent)
{
    Base();
    Sql({"update Capitoli set ValPro=1,ValAff=1,ValUsu=0 where idCapitolo=30",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
         "values(2,3,1,1,0,30,0.05)"});
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(Valuta(Importo("select ImportoPro from Importi where idGruppo=10")), "-0.03");
    EXPECT_EQ(Valuta(Importo("select ImportoAff from Importi where idGruppo=10")), "-0.02");
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    for (const auto& [unita, pro, aff] : {std::tuple{1, "-0.01", "-0.01"}, std::tuple{2, "-0.01", "-0.01"},
                                          std::tuple{3, "-0.01", "0"}}) {
        SCOPED_TRACE("unit " + std::to_string(unita));
        const std::string dove = " from Totali where idGruppo=10 and idUnita=" + std::to_string(unita);
        EXPECT_EQ(Valuta(Importo("select TotalePro" + dove)), pro);
        EXPECT_EQ(Valuta(Importo("select TotaleAff" + dove)), aff);
    }
    EXPECT_EQ(Valuta(Importo("select sum(TotalePro)+sum(TotaleAff) from Totali where idGruppo=10")), "-0.05");
}

INSTANTIATE_TEST_SUITE_P(Database, PagamentoInMezziCentesimiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
