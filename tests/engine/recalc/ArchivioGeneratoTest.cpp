/*
 * Runs the recalculation on a generated building and checks with SQL sums that no amount is lost
 * between entries, allocations, totals and balances. The tests fill the archive, set the context,
 * run the steps in order and then read the result tables as pairs of a text key and an amount.
 * Those keys join rows of different tables in memory, so the column order of a select matters as
 * much as its content. The suite runs once per database, and the rows of the SQLite run are kept
 * in a static map for the PostgreSQL run to compare with.
 */
#include "ArchivioGenerato.h"
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/recalc/Ricalcolo.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace recalc::test {
namespace {

// The rows of each database, kept to compare the second with the first.
std::map<std::string, std::vector<std::pair<std::string, double>>>& Righe()
{
    // GoogleTest builds a new fixture object for each test, so rows that must outlive one test are
    // held in a function static. The key is the parameter name of the database.
    static std::map<std::string, std::vector<std::pair<std::string, double>>> righe;
    return righe;
}

class ArchivioGeneratoTest : public RicalcoloTest {
protected:
    // Rows of a select whose last column is an amount, the others its key.
    std::vector<std::pair<std::string, double>> Leggi(const std::string& sql)
    {
        // Each key column is followed by a bar and a null is written as "-", so Tipo 1, table 20
        // and a null group give "1|20|-|". A null amount becomes 0, and a select of one column has
        // an empty key.
        std::vector<std::pair<std::string, double>> out;
        // A null data set marks the test as failed but returns no rows, so the caller goes on with
        // an empty result.
        std::unique_ptr<db::TDataSet> ds(DbQuery(sql, false));
        EXPECT_NE(ds, nullptr) << sql;
        if (ds == nullptr)
            return out;
        // Declared after ds, so it is destroyed before the data set it reads.
        clsSmartDataSet r(ds.get());
        const int n = ds->FieldCount();
        for (; !r.Eof(); r.Next()) {
            std::string chiave;
            for (int i = 0; i + 1 < n; ++i)
                chiave += (ds->Fields(i)->IsNull() ? std::string("-") : ds->Fields(i)->AsString()) + "|";
            out.emplace_back(chiave, ds->Fields(n - 1)->IsNull() ? 0.0 : ds->Fields(n - 1)->AsFloat());
        }
        return out;
    }
    // Reads the last column of the first row. A sum over no rows is null in SQL and comes back as
    // 0, the same as an empty result.
    double Somma(const std::string& sql)
    {
        const auto righe = Leggi(sql);
        return righe.empty() ? 0 : righe[0].second;
    }
};

// The first actual entry of the generated building (paid, with owners and tenants, a sale, an exemption) raised to
// the largest amount a card takes: the whole recalculation runs, the closing check finds nothing, and the
// allocation holds every entry to the cent.
TEST_P(ArchivioGeneratoTest, AnEntryOfTheLargestAmountIsRecalculatedToTheCent)
{
    GeneraArchivio(DimensioniArchivio{});
    // The entry is chosen with idPersona null, which leaves out the personal ones, so the large
    // amount is split over a group of units.
    Sql({"update Esercizi set ArrMassimo=0.5", "update Gruppi set bPrincipale=" + Engine->SqlTrue() + " where idGruppo=10",
         "update Movimenti set Importo=999999999999.99 where idMovimento=(select min(idMovimento) from Movimenti "
         "where Tipo=1 and idPersona is null)"});
    Contesto("0,1");
    Gestione.Stato = 1;
    OpzioniRate();
    Gestione.bRateConsuntivo = false;
    Gestione.CalcolaInteressi = false;
    clsOpzioniRicalcolo opzioni;
    opzioni.ImpostaStato(1);
    opzioni.bIntestazione = true;
    ASSERT_EQ(RicalcolaGestione(Gestione, opzioni), 1) << Utf8Log();
    EXPECT_EQ(Utf8Log().find("errore"), std::string::npos) << Utf8Log();
    // Both sides are summed as whole cents and compared as text, without a tolerance. Rounding row
    // by row keeps binary fractions from piling up, and 99999999999999 cents is still far below
    // 2^53, up to which a double holds every integer.
    const std::string movimenti = Text(
        "select cast(sum(round(case when Capitoli.Tipo='E' then Importo else -Importo end*100)) as bigint) from "
        "Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where Movimenti.Tipo=1 and "
        "Movimenti.Derivato=0 and Capitoli.Tipo not in ('V','P','B','D','M')");
    EXPECT_EQ(Text("select cast(sum(round((ImportoPro+ImportoAff+ImportoUsu)*100)) as bigint) from Importi where Tipo=1"),
              movimenti);
}

TEST_P(ArchivioGeneratoTest, EveryStepAddsUpAndBothDatabasesAgree)
{
    GeneraArchivio(DimensioniArchivio{});
    Contesto("0,1");
    // Each step works on what the earlier ones left, so the order is fixed, and ASSERT ends the
    // test at the first step that does not return 1.
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    ASSERT_EQ(RicalcolaSaldi(Gestione), 1) << Log();

    // The allocation holds every entry, signed: expenses charge, income credits.
    for (const char* tipo : {"0", "1"}) {
        // An expense of 12.50 counts as -12.50. The default building has no income chapter, so
        // these sums are negative.
        const double movimenti = Somma(std::string("select sum(case when Capitoli.Tipo='E' then Importo else -Importo end) "
                                                   "from Movimenti inner join Capitoli on Movimenti.idCapitolo="
                                                   "Capitoli.idCapitolo where Movimenti.Tipo=") + tipo);
        const double importi = Somma(std::string("select sum(ImportoPro+ImportoAff+ImportoUsu) from Importi where Tipo=") + tipo);
        EXPECT_NEAR(importi, movimenti, 1e-6) << tipo;
        const double saldi = Somma(std::string("select sum(X) from SaldiTabelle where Tipo=") + tipo);
        EXPECT_NEAR(saldi, movimenti, 1e-6) << tipo;
    }
    // Totals equal allocations per key.
    const auto importi = Leggi("select Tipo,idTabella,idGruppo,idUnita,idPersona,ImportoPro+ImportoAff+ImportoUsu from "
                               "Importi order by Tipo,idTabella,idGruppo,idUnita,idPersona");
    // Importi holds one row for a group where Totali holds one per unit. Blanking the unit when a
    // group is set folds those rows together, so both selects have the same keys.
    const auto totali = Leggi("select Tipo,idTabella,idGruppo,case when idGruppo is null then idUnita end,idPersona,"
                              "sum(TotalePro+TotaleAff+TotaleUsu) from Totali group by Tipo,idTabella,idGruppo,case when "
                              "idGruppo is null then idUnita end,idPersona order by Tipo,idTabella,idGruppo,4,idPersona");
    ASSERT_EQ(importi.size(), totali.size());
    // Rows are paired by position, which relies on the equal sizes asserted above and on both
    // selects sorting by the same columns.
    for (std::size_t i = 0; i < importi.size(); ++i)
        EXPECT_NEAR(importi[i].second, totali[i].second, 1e-6) << importi[i].first;
    // The period shares of each table and group add up to its totals.
    const auto quote = Leggi("select Tipo,idTabella,sum(X+Y+Z) from SubentriSaldi group by Tipo,idTabella order by "
                             "Tipo,idTabella");
    const auto perTabella = Leggi("select Tipo,idTabella,sum(TotalePro+TotaleAff+TotaleUsu) from Totali group by "
                                  "Tipo,idTabella order by Tipo,idTabella");
    ASSERT_EQ(quote.size(), perTabella.size());
    for (std::size_t i = 0; i < quote.size(); ++i)
        EXPECT_NEAR(quote[i].second, perTabella[i].second, 1e-6) << quote[i].first;
    // The sums would also agree if the co-persons of 1003 or the exemption had been ignored; these
    // two counts make sure both cases produced rows.
    EXPECT_GT(Int("select count(*) from SubentriSaldi where idCoProprietario=1003"), 0);
    EXPECT_GT(Int("select count(*) from SubentriSaldi where bEsentato=1"), 0);

    // SQLite sorts nulls first and PostgreSQL last, so nullable sort columns are replaced by a
    // fixed value to get one order on both.
    auto righe = Leggi("select Tipo,idUnita,idTabella,idGruppo,idPersona,ProAff,X from SaldiTabelle order by "
                       "Tipo,idUnita,idTabella,coalesce(idGruppo,0),idPersona,ProAff");
    // The final 8 sorts by the amount, which settles the order of rows whose other sort columns
    // are equal.
    const auto saldi = Leggi("select Tipo,idUnita,idTabella,idGruppo,idProprietario,idAffittuario,DataDal,X+Y+Z from "
                             "SubentriSaldi order by Tipo,idUnita,idTabella,coalesce(idGruppo,0),coalesce(idProprietario,0),"
                             "coalesce(idAffittuario,0),coalesce(DataDal,'1900-01-01'),8");
    righe.insert(righe.end(), saldi.begin(), saldi.end());
    Righe()[GetParam()] = righe;
    const auto& altri = Righe();
    // The comparison needs the SQLite run earlier in the same process. When PostgreSQL runs alone,
    // the map has no such entry and this part is skipped.
    if (IsPostgres() && altri.count("SQLite") != 0) {
        const auto& sqlite = altri.at("SQLite");
        // Reports the first differing key before the sizes are asserted, so a missing or extra row
        // is named and not just counted. The shorter length bounds the loop.
        for (std::size_t i = 0; i < std::min(sqlite.size(), righe.size()); ++i)
            if (sqlite[i].first != righe[i].first) {
                ADD_FAILURE() << i << " " << sqlite[i].first << " / " << righe[i].first;
                break;
            }
        ASSERT_EQ(sqlite.size(), righe.size());
        for (std::size_t i = 0; i < righe.size(); ++i)
            EXPECT_NEAR(sqlite[i].second, righe[i].second, 0.0001) << righe[i].first;
    }
}

// A building of 200 units with uneven thousandths: each unit's share of a group's amount is within a cent of the
// amount times its reading over the group's readings, the shares add up to the amount, and the balances in cents
// keep within a cent of their exact values share by share.
TEST_P(ArchivioGeneratoTest, EachShareOfABigBuildingIsWithinACentOfItsExactValue)
{
    DimensioniArchivio d;
    d.Unita = 200;
    d.Movimenti = 200;
    GeneraArchivio(d);
    Contesto("0,1");
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    ASSERT_EQ(RicalcolaSaldi(Gestione), 1) << Log();

    // Keys here look like "1|20|7|" for type, table and unit; the lookups below build the same
    // text from pieces.
    std::map<std::string, double> letture;
    for (const auto& [chiave, lettura] : Leggi("select Tipo,idTabella,idUnita,Lettura from Letture"))
        letture[chiave] = lettura;
    std::map<std::string, std::vector<std::string>> gruppi;
    // The unit arrives as a double, so it is cast to int to give "7|" and not "7.000000|", which
    // would match no reading.
    for (const auto& [chiave, unita] : Leggi("select idGruppoExp,idUnita from GruppiUnitaExp order by idGruppiUnitaExp"))
        gruppi[chiave].push_back(std::to_string(static_cast<int>(unita)) + "|");
    // The role comes first in the key, as in "Pro|1|20|10|7|", so one map serves the three roles.
    std::map<std::string, double> totali;
    for (const char* ruolo : {"Pro", "Aff", "Usu"})
        for (const auto& [chiave, quota] :
             Leggi(std::string("select '") + ruolo + "',Tipo,idTabella,idGruppo,idUnita,Totale" + ruolo +
                   " from Totali where idGruppo is not null"))
            totali[chiave] = quota;
    int quote = 0;
    for (const char* ruolo : {"Pro", "Aff", "Usu"})
        for (const auto& [chiave, importo] :
             Leggi(std::string("select Tipo,idTabella,idGruppo,Importo") + ruolo +
                   " from Importi where idGruppo is not null")) {
            // Cuts after the second bar: "1|20|10|" gives "1|20|" for the readings and leaves
            // "10|" for the group.
            const std::string tipoTabella = chiave.substr(0, chiave.find('|', chiave.find('|') + 1) + 1);
            const std::string gruppo = chiave.substr(tipoTabella.size());
            const std::vector<std::string>& unita = gruppi[gruppo];
            // A reading or group absent from the maps counts as zero or empty. The assertion on
            // the sum catches a group without readings before it is used as a divisor.
            double somma = 0;
            for (const std::string& u : unita)
                somma += letture[tipoTabella + u];
            ASSERT_GT(somma, 0) << chiave;
            double ripartito = 0;
            for (const std::string& u : unita) {
                // Readings of 10, 20 and 30 split an amount of -90 into -15, -30 and -45.
                const double esatta = importo * letture[tipoTabella + u] / somma;
                const double quota = totali[std::string(ruolo) + "|" + chiave + u];
                EXPECT_LE(std::fabs(quota - esatta), 0.01 + 1e-9) << ruolo << " " << chiave << u;
                ripartito += quota;
                ++quote;
            }
            EXPECT_NEAR(ripartito, importo, 1e-6) << ruolo << " " << chiave;
        }
    // Guards against empty selects, with which the loops above would check nothing and still pass.
    EXPECT_GT(quote, 1000);
    // The cents: each table and group holds its exact sum rounded, each unit's part of it is within a cent of its
    // exact part, each period's share within a cent of its exact share, and a balance is the sum of its shares'
    // cents, so within a cent per share.
    for (const auto& [chiave, scarto] :
         Leggi("select Tipo,idTabella,idGruppo,sum(Saldo)-sum(X) from SaldiTabelle group by Tipo,idTabella,idGruppo"))
        EXPECT_LE(std::fabs(scarto), 0.005 + 1e-9) << chiave;
    for (const auto& [chiave, scarto] :
         Leggi("select Tipo,idUnita,idTabella,idGruppo,sum(Saldo)-sum(X) from SaldiTabelle group by Tipo,idUnita,"
               "idTabella,idGruppo"))
        EXPECT_LT(std::fabs(scarto), 0.01) << chiave;
    // What the period shares of one person in one role add up to: the rounded sum, the exact sum
    // and the number of shares, which sets the tolerance of the last comparison.
    struct Saldo {
        double Centesimi = 0;
        double Esatto = 0;
        int Quote = 0;
    };
    const std::string chiavi = "Tipo,idLavoro,idUnita,idTabella,idGruppo,";
    std::map<std::string, Saldo> perPersona;
    // Person, cents and exact columns for each role. The row index is appended to the key and must
    // equal the ProAff value stored in SaldiTabelle, so the rows cannot be reordered.
    const char* ruoli[3][3] = {{"idProprietario", "SaldoPro", "X"}, {"idAffittuario", "SaldoAff", "Y"},
                               {"idUsufruttuario", "SaldoUsu", "Z"}};
    for (int ruolo = 0; ruolo < 3; ++ruolo) {
        const std::string persona = ruoli[ruolo][0];
        const std::string centesimi = ruoli[ruolo][1];
        const std::string esatto = ruoli[ruolo][2];
        // Zero shares are left out because they would raise the count and so widen the tolerance.
        // The three grouped selects below share this text, which gives them the same keys.
        const std::string da = " from SubentriSaldi where " + persona + " is not null and " + esatto + "<>0";
        for (const auto& [chiave, scarto] : Leggi("select idSubentroSaldo," + centesimi + "-" + esatto + da))
            EXPECT_LT(std::fabs(scarto), 0.01) << centesimi << " " << chiave;
        const std::string gruppo = " group by " + chiavi + persona + " order by " + chiavi + persona;
        for (const auto& [chiave, somma] : Leggi("select " + chiavi + persona + ",sum(" + centesimi + ")" + da + gruppo))
            perPersona[chiave + std::to_string(ruolo)].Centesimi = somma;
        for (const auto& [chiave, somma] : Leggi("select " + chiavi + persona + ",sum(" + esatto + ")" + da + gruppo))
            perPersona[chiave + std::to_string(ruolo)].Esatto = somma;
        for (const auto& [chiave, quote] : Leggi("select " + chiavi + persona + ",count(*)" + da + gruppo))
            perPersona[chiave + std::to_string(ruolo)].Quote = static_cast<int>(quote);
    }
    // First is the sum of cents, second the exact sum. Dropping the final bar turns "...|1007|0|"
    // into "...|1007|0", the form of the perPersona keys.
    std::map<std::string, std::pair<double, double>> saldi;
    for (const auto& [chiave, saldo] : Leggi("select " + chiavi + "idPersona,ProAff,sum(Saldo) from SaldiTabelle group by " +
                                             chiavi + "idPersona,ProAff"))
        saldi[chiave.substr(0, chiave.size() - 1)].first = saldo;
    for (const auto& [chiave, esatto] : Leggi("select " + chiavi + "idPersona,ProAff,sum(X) from SaldiTabelle group by " +
                                              chiavi + "idPersona,ProAff"))
        saldi[chiave.substr(0, chiave.size() - 1)].second = esatto;
    for (const auto& [chiave, saldo] : perPersona) {
        // A person without a balance row counts as zero, which passes only if the shares cancel
        // out.
        const std::pair<double, double> scritto = saldi.count(chiave) != 0 ? saldi.at(chiave) : std::pair{0.0, 0.0};
        EXPECT_NEAR(scritto.first, saldo.Centesimi, 1e-6) << chiave;
        EXPECT_NEAR(scritto.second, saldo.Esatto, 1e-6) << chiave;
        // Three shares allow a difference below 0.03.
        EXPECT_LT(std::fabs(scritto.first - scritto.second), 0.01 * saldo.Quote) << chiave;
    }
    // The opposite direction: a balance with no nonzero share behind it fails.
    for (const auto& [chiave, scritto] : saldi)
        EXPECT_EQ(perPersona.count(chiave), 1U) << chiave;
}

// SQLite is listed first so that its rows are stored before PostgreSQL looks for them, and its
// name must match the key used in that comparison.
INSTANTIATE_TEST_SUITE_P(Database, ArchivioGeneratoTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
