/*
 * Checks the amount arithmetic of the recalculation in memory, without a database: scaling part of
 * an entry from its whole, currency products and quotients, splitting an amount by weights, and
 * summing instalments. The Proporziona tests share one path: Intero builds a whole, a copy of it
 * becomes the part, and the part is scaled against the whole after its Importo is set. Currency
 * expectations go through C, so they are compared as fixed decimals and not as doubles. No test
 * leaves state behind for another.
 */
#include "engine/routines/Movimento.h"
#include "engine/recalc/Ricalcolo.h"
#include "engine/routines/Valuta.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// FromDouble fills its second argument, so this wrapper turns it into a value that can stand
// inside an expression.
db::Currency C(double value)
{
    db::Currency c;
    db::Currency::FromDouble(value, c);
    return c;
}

// Both amounts start equal; a part copied from this whole then changes Importo alone and keeps the
// whole's ImportoIniziale. The withheld share is contained in the amount: 10.00 with 2.00 withheld
// leaves 8.00 net.
clsMovimento Intero(double importo, double ritenuta)
{
    clsMovimento m;
    m.Importo = C(importo);
    m.ImportoIniziale = m.Importo;
    m.Ritenuta = C(ritenuta);
    return m;
}

// The part is 3.33 of 10.00. Withheld 2.00 gives 0.666, so 0.67, and the net is 3.33 - 0.67 =
// 2.66. Paid and withheld must add up to 3.33 again, or a fully paid entry would leave a cent open
// in its parts.
TEST(Proporziona, APartOfAFullyPaidEntryIsPaidToTheCent)
{
    clsMovimento w = Intero(10.00, 2.00);
    w.Pagamento.Pagato = C(8.00);
    w.Pagamento.PagatoRit = C(2.00);
    clsMovimento p = w;
    p.Importo = C(3.33);
    p.Proporziona(w);
    EXPECT_EQ(p.Ritenuta, C(0.67));
    EXPECT_EQ(p.Pagamento.Pagato, C(2.66));
    EXPECT_EQ(p.Pagamento.PagatoRit, C(0.67));
}

// Both cases scale to half a cent: 0.335 becomes 0.34, while -0.335 becomes -0.33. The half goes
// toward the higher figure, not away from zero.
TEST(Proporziona, HalfCentsGoUpWhenPositiveAndTowardZeroWhenNegative)
{
    struct Caso {
        double parte, intero, ritenuta, atteso;
    };
    for (const Caso& c : {Caso{3.35, 10.00, 1.00, 0.34}, Caso{-3.35, -10.00, -1.00, -0.33}}) {
        clsMovimento w = Intero(c.intero, c.ritenuta);
        clsMovimento p = w;
        p.Importo = C(c.parte);
        p.Proporziona(w);
        EXPECT_EQ(p.Ritenuta, C(c.atteso)) << c.parte;
    }
}

// With an amount equal to the whole the copied payment stays as it is, date included. The same
// part is then set to zero, which must clear the withheld share, the paid amount and the date, not
// just scale them.
TEST(Proporziona, TheWholeCopiesAndZeroEmpties)
{
    clsMovimento w = Intero(10.00, 1.00);
    w.Pagamento.Pagato = C(4.00);
    w.Pagamento.DataPagamento = 45300;
    clsMovimento p = w;
    p.Proporziona(w);
    EXPECT_EQ(p.Pagamento.Pagato, C(4.00));
    EXPECT_EQ(p.Pagamento.DataPagamento, 45300);
    p.Importo = db::Currency();
    p.Proporziona(w);
    EXPECT_EQ(p.Ritenuta, db::Currency());
    EXPECT_EQ(p.Pagamento.Pagato, db::Currency());
    EXPECT_EQ(p.Pagamento.DataPagamento, 0);
}

// Each paid column of a part: scaled from the whole, or the part's own full figure where the whole was paid in full.
TEST(Proporziona, EachColumnPaidInFullByTheWholeIsPaidInFullByThePart)
{
    // The whole's net is 0.10 - 0.03 = 0.07, so Pagato and PagatoEse count as paid in full and
    // give the part's net, 0.03. PagatoGes, at 0.05, is scaled: 0.025 to 0.03. The advances are
    // scaled even when they equal the net: 0.07 gives 0.035, then 0.04.
    clsMovimento w = Intero(0.10, 0.03);
    clsPagamento& wp = w.Pagamento;
    wp.Pagato = C(0.07);
    wp.PagatoEse = C(0.07);
    wp.PagatoGes = C(0.05);
    wp.PagatoRit = C(0.03);
    wp.PagatoRitEse = C(0.01);
    wp.PagatoRitGes = C(0.03);
    wp.Acconti = C(0.07);
    wp.AccontiEse = C(0.03);
    wp.AccontiGes = C(0.07);
    clsMovimento p = w;
    p.Importo = C(0.05);
    p.Proporziona(w);
    // Withheld 0.015 -> 0.02, net 0.03; 0.07 scaled would be 0.04.
    EXPECT_EQ(p.Ritenuta, C(0.02));
    const clsPagamento& pp = p.Pagamento;
    const std::vector<std::pair<db::Currency, double>> colonne = {
        {pp.Pagato, 0.03},   {pp.PagatoEse, 0.03},    {pp.PagatoGes, 0.03},    {pp.PagatoRit, 0.02},
        {pp.PagatoRitEse, 0.01}, {pp.PagatoRitGes, 0.02}, {pp.Acconti, 0.04}, {pp.AccontiEse, 0.02},
        {pp.AccontiGes, 0.04}};
    for (std::size_t i = 0; i < colonne.size(); ++i)
        EXPECT_EQ(colonne[i].first, C(colonne[i].second)) << i;
}

TEST(Pagamento, AYearBefore2000LoadsAsZero)
{
    clsPagamento p;
    p.AnnoF24 = 1999;
    p.MeseF24 = 5;
    p.RegolaAnno();
    EXPECT_EQ(p.AnnoF24, 0);
    EXPECT_EQ(p.MeseF24, 0);
    // The copy constructor applies the same rule by itself: RegolaAnno is not called here, yet the
    // copy of a 1999 year comes out with year and month at 0.
    clsPagamento copia;
    copia.AnnoF24 = 1999;
    copia.MeseF24 = 3;
    clsPagamento dopo(copia);
    EXPECT_EQ(dopo.AnnoF24, 0);
    EXPECT_EQ(dopo.MeseF24, 0);
    clsPagamento limite;
    limite.AnnoF24 = 2000;
    limite.MeseF24 = 5;
    limite.RegolaAnno();
    EXPECT_EQ(limite.AnnoF24, 2000);
    EXPECT_EQ(limite.MeseF24, 5);
}

TEST(Movimento, DescriptionAndCoPersonsOfOne)
{
    clsMovimento m;
    m.Tipo = 0;
    m.Numero = 12;
    EXPECT_EQ(m.TestoMovimento().ToStdString(), "Movimento Preventivo N.12");
    CollezioneCoPersone gruppi;
    clsCoPersone g;
    // With no group stored under person 5 the result is a group of one: the person alone, value 1
    // over a sum of 1, so a division by shares needs no special case.
    TrovaCoPersone(gruppi, g, 5);
    ASSERT_EQ(g.Coobbligati.size(), 1u);
    EXPECT_EQ(g.idPersonaMaster, 5);
    EXPECT_EQ(g.Somma, 1.0);
    EXPECT_EQ(g.Coobbligati[0].Valore, 1.0);
    gruppi[5].idPersonaMaster = 5;
    gruppi[5].Somma = 3;
    // Stored with person 9 before person 4, the members must come back with 4 first.
    gruppi[5].Coobbligati = {{2, 9}, {1, 4}};
    clsCoPersone copia;
    TrovaCoPersone(gruppi, copia, 5);
    ASSERT_EQ(copia.Coobbligati.size(), 2u);
    EXPECT_EQ(copia.Coobbligati[0].idPersonaSlave, 4);
}

// Cut toward zero at four decimals: -1 / 3 gives -0.3333. A product beyond the 64-bit scaled range
// and a zero divisor both throw instead of returning a wrong amount.
TEST(Valuta, ProductAndQuotientTruncateAndRefuseOverflow)
{
    EXPECT_EQ(recalc::ProdottoValuta(C(3.33), C(2.00)), C(6.66));
    EXPECT_EQ(recalc::QuozienteValuta(C(6.66), C(10.00)), C(0.666));
    EXPECT_EQ(recalc::QuozienteValuta(C(-1), C(3)), C(-0.3333));
    EXPECT_THROW(recalc::ProdottoValuta(db::Currency::FromScaled(INT64_MAX / 2), C(100000)), std::runtime_error);
    EXPECT_THROW(recalc::QuozienteValuta(C(1), db::Currency()), std::runtime_error);
}

// Each share within one unit of the decimals from its exact value and the shares adding up to the amount: the cut
// to the decimals goes toward zero, and what it leaves goes to the largest cuts, the later share on equal cuts.
TEST(Valuta, SharesAddUpToTheirWholeEachWithinAUnit)
{
    struct Caso {
        const char* nome;
        double importo;
        std::vector<double> pesi;
        int decimali;
        std::vector<double> attese;
    };
    // Worked case, 10 by weights 1 to 6: the cuts 0.47, 0.95, 1.42, 1.90, 2.38 and 2.85 make 9.97,
    // and the three cents left go to the third, sixth and first share, which lost most. A single
    // part keeps the amount whole, even below the cent.
    const Caso casi[] = {
        {"equal cuts, negative amount", -100, {1, 1, 1}, 2, {-33.33, -33.33, -33.34}},
        {"equal cuts, positive amount", 100, {1, 1, 1}, 2, {33.33, 33.33, 33.34}},
        {"two cents to the two later", 0.05, {1, 1, 1}, 2, {0.01, 0.02, 0.02}},
        {"the largest cut first", 10, {1, 2, 3, 4, 5, 6}, 2, {0.48, 0.95, 1.43, 1.90, 2.38, 2.86}},
        {"four decimals", -100, {1, 1, 1}, 4, {-33.3333, -33.3333, -33.3334}},
        {"zero weights get nothing", 1, {0, 1, 0, 2, 0}, 2, {0, 0.33, 0, 0.67, 0}},
        {"all weights zero", 100, {0, 0}, 2, {0, 0}},
        {"weights summing to zero", 100, {1, -1}, 2, {0, 0}},
        {"one part", -12.3456, {7}, 2, {-12.3456}},
        {"negative weights", 0.1, {2, -1, 3}, 2, {0.05, -0.03, 0.08}},
        {"amount zero", 0, {1, 2}, 2, {0, 0}},
        {"no parts", 5, {}, 2, {}},
        {"to whole euro", 10, {1, 1, 1}, 0, {3, 3, 4}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::vector<db::Currency> parti = recalc::DividiPerPesi(C(c.importo), c.pesi, c.decimali);
        ASSERT_EQ(parti.size(), c.attese.size());
        for (std::size_t i = 0; i < parti.size(); ++i)
            EXPECT_EQ(parti[i], C(c.attese[i])) << i;
    }
}

TEST(Valuta, ExactSharesRoundedToTheirTotal)
{
    // The shares are in ten-thousandths, the total in currency: 12050 is 1.205. For 2.05 over two
    // shares of 1.00, five cents are left: two rounds of one each, then the last to the later
    // share.
    const auto q = [](std::vector<long double> esatte, double totale) {
        return recalc::QuadraQuote(esatte, C(totale), 2);
    };
    // Shares of mixed signs in ten-thousandths: the cent goes to the largest cut toward the total's sign.
    EXPECT_EQ(q({12050, 12150}, 2.42), (std::vector<db::Currency>{C(1.20), C(1.22)}));
    EXPECT_EQ(q({40, -40}, 0), (std::vector<db::Currency>{C(0), C(0)}));
    EXPECT_EQ(q({-12050, -12150}, -2.42), (std::vector<db::Currency>{C(-1.20), C(-1.22)}));
    // A total the shares do not make: the difference is spread round after round, taken back from the smallest cuts.
    EXPECT_EQ(q({10000, 10000}, 2.05), (std::vector<db::Currency>{C(1.02), C(1.03)}));
    EXPECT_EQ(q({10000, 10040}, 1.99), (std::vector<db::Currency>{C(0.99), C(1.00)}));
    EXPECT_EQ(recalc::ProporzioneValuta(C(100), 90, 365), C(24.6575));
}

// At four decimals the odd ten-thousandth of -100 over three goes to Pro. When the three weights
// are all zero the last argument decides: 1 puts the whole amount in Aff.
TEST(DividiTitoli, SharesOfTheChapterAndTheRoleOfThePerson)
{
    const ImportiTitoli uguali = DividiTitoli(C(-100), C(1), C(1), C(1), 0);
    EXPECT_EQ(uguali.Pro, C(-33.3334));
    EXPECT_EQ(uguali.Aff, C(-33.3333));
    EXPECT_EQ(uguali.Usu, C(-33.3333));
    const ImportiTitoli sessanta = DividiTitoli(C(-200), C(60), C(40), C(0), 0);
    EXPECT_EQ(sessanta.Pro, C(-120));
    EXPECT_EQ(sessanta.Aff, C(-80));
    const ImportiTitoli inquilino = DividiTitoli(C(-50), C(0), C(0), C(0), 1);
    EXPECT_EQ(inquilino.Aff, C(-50));
    EXPECT_EQ(inquilino.Pro, C(0));
}

}  // namespace

#include "engine/recalc/Rate.h"

namespace {

// Somma and Sottrai must cancel out, leaving 6.00. Asking again for the same person must return
// the same object, not a second one, because callers hold a reference to it.
TEST(Rata, AddingAKindRecomputesItsTotals)
{
    clsRata r;
    r.Aggiungi(3, 1.00, 2.00, 3.00);
    EXPECT_EQ(r.TotaleVoce[3], 6.00);
    EXPECT_EQ(r.Totale, 6.00);
    clsRata altra;
    altra.Aggiungi(0, 5, 0, 0);
    r.Somma(altra);
    r.Sottrai(altra);
    EXPECT_EQ(r.Totale, 6.00);
    clsRateUnita unita;
    clsRatePersona& p = unita.Persona(7, 4);
    ASSERT_EQ(p.Scadenze.size(), 4u);
    EXPECT_EQ(&unita.Persona(7, 4), &p);
    EXPECT_EQ(p.Scadenze[3].Totale, 0);
}

}  // namespace
