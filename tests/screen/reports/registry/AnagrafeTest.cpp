/*
 * Prints the register of the holders of each unit and compares the grid row by row, then looks for
 * the title in the exported PDF. Registro fills persons, units, holdings, a group with its
 * members, parcels and thousandths; each test queues a period and then opens or rebuilds the
 * print, which picks the holdings that touch that period. A last test, without a database, checks
 * that the report names of this area are bound in the registry of prints. The others run on SQLite
 * and PostgreSQL.
 */
#include "AnagraficheFixture.h"

#include "screen/app/shell/FabbricaStampe.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class AnagrafeTest : public AnagraficheTest {
protected:
    // Rossi owns unit 1 (three parcels) and unit 2, Verdi rents unit 2 in 2024, the group Eredi Neri (members
    // Neri Carlo 1 and Neri Sara 2) owns unit 3 with the ceased Bianchi as usufructuary; every holding but
    // Verdi's is open.
    void Registro()
    {
        Persona(101, "Rossi Mario", 1, 1, "RSSMRA");
        Persona(102, "Verdi Anna", 2, 0, "VRDNNA");
        Persona(103, "Bianchi Luca", 3, 2);
        Persona(104, "Eredi Neri", 4);
        Persona(105, "Neri Carlo", 5);
        Persona(106, "Neri Sara", 6);
        Unita(1, "12", 1);
        Unita(2, "13", 2);
        Unita(3, "14", 3);
        // The last three arguments are owner, tenant and usufructuary, with 0 for none, and "null"
        // is a holding without an end.
        Subentro(1, 1, "2020-01-01", "null", 101);
        Subentro(2, 2, "2020-01-01", "null", 101);
        Subentro(3, 2, "2024-01-01", "2024-12-31", 101, 102);
        Subentro(4, 3, "2020-01-01", "null", 104, 0, 103);
        // The flag makes person 104 a group. The values of its members are parts of their sum, so
        // 1 and 2 print as 1/3 and 2/3.
        Sql({"update Persone set bCoPersone=1 where idPersona=104",
             "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) "
             "values(1,104,105,1)",
             "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) "
             "values(1,104,106,2)",
             // Three parcels of unit 1, stored out of their order.
             "insert into Subalterni(idSubalterno,idCondominio,idUnita,Ordine,Foglio,Mappale,Subalterno,"
             "SubalternoBarra,Categoria,Annotazioni) values(11,1,1,2,10,'200',5,'','A/2','')",
             "insert into Subalterni(idSubalterno,idCondominio,idUnita,Ordine,Foglio,Mappale,Subalterno,"
             "SubalternoBarra,Categoria,Annotazioni) values(12,1,1,1,10,'200',4,'B','C/6','Box')",
             "insert into Subalterni(idSubalterno,idCondominio,idUnita,Ordine,Foglio,Mappale,Subalterno,"
             "SubalternoBarra,Categoria,Annotazioni) values(13,1,1,3,10,'201',6,'','C/2','')",
             "insert into Tabelle(idTabella,idEsercizio,Nome,bTabellaPro) values(7,2,'Proprieta',1)",
             "insert into Letture(idLettura,idUnita,idTabella,Tipo,Lettura) values(1,1,7,1,125.5)",
             "insert into Letture(idLettura,idUnita,idTabella,Tipo,Lettura) values(2,2,7,1,100)"});
    }
};

TEST_P(AnagrafeTest, HoldersOfThePeriodWithParcelsGroupsAndThousandths)
{
    Registro();
    // The period is queued before the print is opened, because the print asks for it while it is
    // built.
    Periodo("01/01/2000", "31/12/2099");
    TfrmAnteprima* anteprima = Apri("clsStampaGridAnagrafe");
    ASSERT_NE(anteprima, nullptr);
    // Empty cells at the end of a row are left out of the text, which is why rows of the same grid
    // differ in length. A holding shows its dates only when it has an end: the open ones print the
    // title alone.
    const std::vector<std::string> attese = {
        "NOME§CF|RESIDENZA|TITOLO§PERIODO|INTERNO§CATEGORIA|COMUNE§SEZIONE AMM/URB|FOGLIO§MAPPALE|SUBALTERNO§VANI|"
        "SUPERFICIE§RENDITA|MILLESIMI|INDIRIZZO§ANNOTAZIONI",
        // Three parcels in their order, name and residence on the first row only.
        "Rossi Mario§RSSMRA|Via 101§10100 Torino (TO)|Proprietario|12§C/6|§ |10§200|4/B|||Box",
        "||Proprietario|12§A/2|§ |10§200|5",
        "||Proprietario|12§C/2|§ |10§201|6",
        // A unit without parcels; the rented period of the same unit, later than the first holding.
        "||Proprietario|13|§ ",
        "||Proprietario§dal 01/01/24§al 31/12/24|13|§ ",
        "Verdi Anna§VRDNNA|Via 102§10100 Torino (TO)|Affittuario§dal 01/01/24§al 31/12/24|13|§ ",
        // The group record, then its members with their shares; the ceased usufructuary is left out.
        "* coobbligati§Eredi Neri|Via 104§10100 Torino (TO)|Proprietario|14|§ ",
        "Neri Carlo|Via 105§10100 Torino (TO)|Proprietario§quota: 1/3",
        "Neri Sara|Via 106§10100 Torino (TO)|Proprietario§quota: 2/3",
        "",
    };
    // The whole list is compared, so the order of the rows, a row too many and the blank row at
    // the end are all covered.
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    // Every holding inside the period, the end in the future: the title alone.
    const QString pdf = Pdf(anteprima, QStringLiteral("anagrafe.pdf"));
    // The page number straight after the title shows that no dates were put between them.
    EXPECT_TRUE(pdf.contains(QStringLiteral("Anagrafe Condominiale (pag.1"))) << pdf.toStdString();
    EXPECT_EQ(Stato(), "");
}

TEST_P(AnagrafeTest, ThePeriodTheCeasedAndTheThousandthsOfTheOwners)
{
    Registro();
    // The period lies after the end of the tenancy on 31/12/2024, and the open holdings run
    // through it.
    Periodo("01/01/2025", "31/12/2025");
    TfrmAnteprima* anteprima = Apri("clsStampaGridAnagrafe");
    ASSERT_NE(anteprima, nullptr);
    // The tenancy of 2024 is left out; the open holdings stay.
    EXPECT_EQ(TrovaRiga(anteprima, "Verdi Anna"), -1) << Unite(Righe(anteprima));
    EXPECT_NE(TrovaRiga(anteprima, "* coobbligati§Eredi Neri"), -1);
    const QString pdf = Pdf(anteprima, QStringLiteral("anagrafe-2025.pdf"));
    // This period does not cover every holding from start to end, so the title names it, unlike in
    // the test above.
    EXPECT_TRUE(pdf.contains(QStringLiteral("Anagrafe Condominiale dal 01/01/2025 al 31/12/2025")))
        << pdf.toStdString();

    // The ceased usufructuary when asked; the thousandths of year 2026 on the owners' rows only; a member's share
    // changed since the last print, the group's sum with it.
    Sql({"update CoPersone set Valore=3 where idPersonaSlave=106"});
    // Going back to 2024 brings the tenancy in again, which is needed to show that a tenant's row
    // has no thousandths.
    Periodo("01/01/2024", "31/12/2024");
    Rileggi(anteprima, {{"stampacessati", "1"}, {"colonnamillesimi", "150"}});
    const std::vector<std::string> righe = Righe(anteprima);
    ASSERT_GE(righe.size(), 11u) << Unite(righe);
    // The 125.5 of unit 1 appears on its first parcel row, in the column before the notes.
    EXPECT_EQ(righe[1], "Rossi Mario§RSSMRA|Via 101§10100 Torino (TO)|Proprietario|12§C/6|§ |10§200|4/B||125.5|Box");
    // Row 4 is unit 2, after the three parcel rows of unit 1, with its own value of 100.
    EXPECT_EQ(righe[4], "||Proprietario|13|§ ||||100");
    EXPECT_EQ(righe[6], "Verdi Anna§VRDNNA|Via 102§10100 Torino (TO)|Affittuario§dal 01/01/24§al 31/12/24|13|§ ");
    EXPECT_EQ(righe[7], "Bianchi Luca§|Via 103§10100 Torino (TO)|Usufruttuario|14|§ ") << Unite(righe);
    // The group owns a unit without a value.
    EXPECT_EQ(righe[8], "* coobbligati§Eredi Neri|Via 104§10100 Torino (TO)|Proprietario|14|§ ");
    EXPECT_EQ(righe[9], "Neri Carlo|Via 105§10100 Torino (TO)|Proprietario§quota: 1/4");
    EXPECT_EQ(righe[10], "Neri Sara|Via 106§10100 Torino (TO)|Proprietario§quota: 3/4");
}

TEST_P(AnagrafeTest, ACancelledPeriodPrintsNothingAndARefusedQueryIsSaid)
{
    Registro();
    // Two empty dates stand for a period that was cancelled. The window still opens, but its grid
    // has no row at all, not even the titles.
    Periodo("", "");
    TfrmAnteprima* anteprima = Apri("clsStampaGridAnagrafe");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_TRUE(Righe(anteprima).empty());

    // The table of parcels is removed after the first build, so the rebuild in the same window is
    // the one that fails.
    Exec("drop table Subalterni");
    Periodo("01/01/2000", "31/12/2099");
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    Rileggi(anteprima, {});
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find("Non riesco a leggere i dati della stampa"), std::string::npos) << messaggi[0];
    EXPECT_EQ(Stato(), "Errore");
    EXPECT_EQ(TrovaRiga(anteprima, "Rossi"), -1);
    // After a failed query the titles are there in row 0 but no person follows, which sets it
    // apart from a cancelled period.
    EXPECT_EQ(TrovaRiga(anteprima, "NOME"), 0);
}

TEST(StampeAnagraficheTest, EveryRegistryAndMeetingReportIsBoundByItsName)
{
    // The registry is shared by the whole program. Clearing it first proves that the names come
    // from RegistraStampeAnagrafiche alone, and clearing it at the end keeps them from other
    // tests.
    AzzeraRegistroStampe();
    RegistraStampeAnagrafiche();
    for (const char* classe :
         {"clsStampaGridAnagrafe", "clsStampaGridConsegnaConvocazioni", "clsStampaGridListaCondomini",
          "clsStampaGridListaGestioni", "clsStampaGridRaccomandate", "clsStampaGridRaccomandateSolleciti",
          "clsStampaGridRaccomandateAssemblee", "clsStampaGridRaccomandateScelta", "clsStampaGridUnita",
          "clsStampaGridUnitaOrdine", "clsStampaGridUnitaProprietario", "clsStampaGridUnitaInterno",
          "clsStampaGridUnitaCondominio", "clsStampaGridAssemblee", "clsStampaGridGruppi",
          "clsStampaGridGruppiDettaglio", "clsStampaGridSubentri", "clsStampaWordModuliConvocazioni",
          "clsStampaGridFornitori", "clsStampaGridFornitoriData", "clsStampaGridFornitoriPersona",
          "clsStampaGridFornitoriDaPagare", "clsStampaGridFornitoriTutti", "clsStampaGridFornitoriTuttiDaPagare",
          "clsStampaGridFornitoriSituazione", "clsStampaGridFattura", "clsStampaGridListaFornitori",
          "clsStampaGridListaFornitoriTipo", "clsStampaGridListaInterventi", "clsStampaGridListaInterventiPerCond",
          "clsStampaGridListaInterventiCondominio", "clsStampaGridManutenzioni",
          "clsStampaGridManutenzioniInterventi", "clsStampaGridManutenzioniAssicurazione", "clsStampaGridModelloAC",
          "clsStampaGridScadenzario", "clsStampaGridScadenzarioTutti", "clsStampaGridScadenzarioCondominio",
          "clsStampaGridStoria", "clsStampaGridStudi"}) {
        // Each name is tested on both sides: known to the registry, and turned into an object by
        // the factory. A report added to one and not to the other fails here, with its name in the
        // output.
        EXPECT_TRUE(StampaRegistrata(vornbase::clsString(classe))) << classe;
        EXPECT_NE(CreaStampaAnagrafica(vornbase::clsString(classe), nullptr, 0), nullptr) << classe;
    }
    // A name that is not of this area gives null and no substitute report.
    EXPECT_EQ(CreaStampaAnagrafica(vornbase::clsString("clsStampaGridRiepilogoRitenute"), nullptr, 0), nullptr);
    AzzeraRegistroStampe();
}

// The parameter picks the database, and BackendName makes it part of the test name, so a failure
// shows which of the two it came from.
INSTANTIATE_TEST_SUITE_P(Databases, AnagrafeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
