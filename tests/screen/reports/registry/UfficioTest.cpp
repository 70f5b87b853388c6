/*
 * Opens the office reports (deadlines, history, unit statistics, interventions and suppliers) in
 * the preview window and compares their cells, captions and some of the PDF text with what the
 * inserted rows should give. Reports that take a period get Periodo() again before each opening
 * and each reread. Filters are set through the variables passed to Rileggi, and later steps put
 * earlier ones back to empty or "No" before they check something else. Test rows sit on the edges
 * of the rules, such as the first and last day of a period or 30 against 31 units, so a comparison
 * shifted by one shows up.
 */
#include "AnagraficheFixture.h"

#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class UfficioTest : public AnagraficheTest {
protected:
    // The cell of the row, "" past its end.
    static std::string Cella(TfrmAnteprima* anteprima, int riga, std::size_t colonna)
    {
        // Riga leaves out the empty cells at the end of a row, so a row can be shorter than the
        // headings and the index has to be checked.
        const std::vector<std::string> celle = Riga(anteprima, riga);
        return colonna < celle.size() ? celle[colonna] : std::string();
    }
    // Every cell of the column from the row on, up to the last row.
    static std::vector<std::string> Colonna(TfrmAnteprima* anteprima, std::size_t colonna, int da = 1)
    {
        std::vector<std::string> testi;
        for (int i = da; i < anteprima->grd->GetRows(); ++i) {
            const std::vector<std::string> celle = Riga(anteprima, i);
            // A wholly blank row, such as the closing one, is skipped, while a row that merely
            // lacks this column gives "". The result can therefore hold fewer entries than the
            // grid has rows.
            if (!Giunta(celle).empty())
                testi.push_back(colonna < celle.size() ? celle[colonna] : std::string());
        }
        return testi;
    }
};

TEST_P(UfficioTest, DeadlinesByTypeLetterWithTheirEntry)
{
    Sql({"insert into Condomini(idCondominio,Nome) values(2,'Condominio Borea')",
         "insert into Fornitori(idFornitore,Ditta) values(7,'IDRAULICA ROSSI')",
         "insert into Movimenti(idMovimento,Numero,Data,Tipo) values(40,12,'2025-03-05',1)"});
    // Six letters the report has a name for, then two it has none for: a lower-case 'a' and 'X'.
    // Letter i becomes deadline type i+1.
    const char* tipi = "ARPMCVaX";
    for (int i = 0; i < 8; ++i)
        Sql({"insert into TipoScadenze(idTipoScadenza,Descrizione,Tipo) values(" + std::to_string(i + 1) +
             ",'Tipo " + std::string(1, tipi[i]) + "','" + std::string(1, tipi[i]) + "')"});
    // One deadline a type, the first on the period's first day, the last on its last; one after the period.
    for (int i = 0; i < 8; ++i)
        Sql({"insert into Scadenze(idScadenza,idCondominio,idTipoScadenza,Data,AvvisoGiorni,Segnala,Importo,Note) "
             "values(" + std::to_string(i + 1) + ",1," + std::to_string(i + 1) + ",'2025-03-" +
             (i == 7 ? std::string("31") : "0" + std::to_string(i + 1)) + "',5," + (i == 0 ? "1" : "0") +
             ",12.5,'nota " + std::to_string(i + 1) + "')"});
    // Deadline 2 gets a movement and a supplier, deadline 3 moves to the other condominium, and
    // deadline 9 falls one day after the period.
    Sql({"update Scadenze set idMovimento=40,idFornitore=7 where idScadenza=2",
         "update Scadenze set idCondominio=2 where idScadenza=3",
         "insert into Scadenze(idScadenza,idCondominio,idTipoScadenza,Data) values(9,1,1,'2025-04-01')"});
    Periodo("01/03/2025", "31/03/2025");
    TfrmAnteprima* anteprima = Apri("clsStampaGridScadenzarioTutti");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Giunta(Riga(anteprima, 0)),
              "DATA|DESCRIZIONE|GIORNI\nAVVISO|SEGNALA|TIPO|FORNITORE|MOVIMENTO|IMPORTO|NOTE|CONDOMINIO");
    // Eight entries in date order, so deadline 9 is out. The last two are blank: the stored letter
    // is matched by case, and 'a' is not read as Assemblea.
    EXPECT_EQ(Colonna(anteprima, 4), (std::vector<std::string>{"Assemblea", "Scadenza Rata", "Da Pagare",
                                                               "Manutenzione", "Revisione Conti", "Varie", "", ""}))
        << Unite(Righe(anteprima));
    // Deadline 1 is the one with Segnala set, hence "Sì"; it has no supplier or movement, so those
    // two cells stay empty between the separators.
    EXPECT_EQ(Giunta(Riga(anteprima, 1)),
              "01/03/2025|Tipo A|5|Sì|Assemblea|||12,50 €|nota 1|Condominio Aurora");
    // The movement is shown by its number 12, not its id 40, and with a two-digit year, unlike the
    // deadline's own date.
    EXPECT_EQ(Giunta(Riga(anteprima, 2)),
              "02/03/2025|Tipo R|5|No|Scadenza Rata|IDRAULICA ROSSI|N.12 del 05/03/25|12,50 €|nota 2|"
              "Condominio Aurora");
    // Row 8 is the deadline of 31 March, so the period's last day is included.
    EXPECT_EQ(Cella(anteprima, 8, 0), "31/03/2025");
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Scadenzario");

    // A lower-case type letter selects as the capital; the supplier's name in any case.
    Periodo("01/03/2025", "31/03/2025");
    Rileggi(anteprima, {{"tipo", "r"}});
    EXPECT_EQ(Colonna(anteprima, 1), (std::vector<std::string>{"Tipo R"})) << Unite(Righe(anteprima));
    Periodo("01/03/2025", "31/03/2025");
    // The type filter is emptied first, so that the supplier's name alone selects the row. "rossi"
    // is just a part of 'IDRAULICA ROSSI'.
    Rileggi(anteprima, {{"tipo", ""}, {"fornitore", "rossi"}});
    EXPECT_EQ(Colonna(anteprima, 1), (std::vector<std::string>{"Tipo R"})) << Unite(Righe(anteprima));

    // The current condominium alone, without its column.
    Periodo("01/03/2025", "31/03/2025");
    anteprima = Apri("clsStampaGridScadenzarioCondominio");
    ASSERT_NE(anteprima, nullptr);
    Periodo("01/03/2025", "31/03/2025");
    // Empties the supplier filter, under which deadline 2 alone would remain.
    Rileggi(anteprima, {{"fornitore", ""}});
    // The ten headings of the full list less CONDOMINIO.
    EXPECT_EQ(Riga(anteprima, 0).size(), 9u);
    // "Tipo P" is missing because deadline 3 was moved to condominium 2.
    EXPECT_EQ(Colonna(anteprima, 1),
              (std::vector<std::string>{"Tipo A", "Tipo R", "Tipo M", "Tipo C", "Tipo V", "Tipo a", "Tipo X"}));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Scadenzario di Condominio Aurora");
    Pdf(anteprima, QStringLiteral("scadenzario.pdf"));
}

TEST_P(UfficioTest, HistoryInDateOrderAndTheRegisterOfAppointments)
{
    // Entries 3 and 2 share a date and are inserted in reverse, so the expected order cannot come
    // from insertion. Entry 4 falls on the period's last day and entry 5 on the day after.
    Sql({"insert into TipoStoria(idTipoStoria,Descrizione,bRegistroNomine) values(101,'Nomina amministratore',1)",
         "insert into TipoStoria(idTipoStoria,Descrizione,bRegistroNomine) values(102,'Lavori',0)",
         "insert into Storia(idStoria,idCondominio,idTipoStoria,DataStoria,Testo,Note) "
         "values(3,1,101,'2025-05-10','Nominato Rossi','verbale 4')",
         "insert into Storia(idStoria,idCondominio,idTipoStoria,DataStoria,Testo) "
         "values(2,1,102,'2025-05-10','Rifatto il tetto')",
         "insert into Storia(idStoria,idCondominio,idTipoStoria,DataStoria,Testo) "
         "values(4,1,102,'2025-06-30','Ultimo giorno')",
         "insert into Storia(idStoria,idCondominio,idTipoStoria,DataStoria,Testo) "
         "values(5,1,101,'2025-07-01','Fuori periodo')"});
    Periodo("01/01/2025", "30/06/2025");
    TfrmAnteprima* anteprima = Apri("clsStampaGridStoria");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> attese = {
        "Data|Tipo|Testo|Note",
        "10/05/25|Lavori|Rifatto il tetto",
        "10/05/25|Nomina amministratore|Nominato Rossi|verbale 4",
        "30/06/25|Lavori|Ultimo giorno",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    // Column 3 holds the notes: its width is 0, yet its text is in the cells and in the rows
    // compared above.
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(3), 0);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Stampa Storia del Condominio");

    Periodo("01/01/2025", "30/06/2025");
    Rileggi(anteprima, {{"registronomine", "Sì"}});
    // The type's bRegistroNomine flag selects here, so both 'Lavori' entries go. The period still
    // applies: the appointment of 1 July stays out.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"Data|Tipo|Testo|Note",
                                                          "10/05/25|Nomina amministratore|Nominato Rossi|verbale 4",
                                                          ""}));
    const QString pdf = Pdf(anteprima, QStringLiteral("storia.pdf"));
    // The register's title is not among the grid's rows, so it is looked for in the printed text.
    EXPECT_TRUE(pdf.contains(QStringLiteral("Registro nomine e revoche"))) << pdf.toStdString();
}

TEST_P(UfficioTest, UnitsCountedBySizeClassAndGroup)
{
    // Condominium 3 is marked bProva and must not be counted; its one unit would otherwise raise a
    // figure below.
    Sql({"insert into z_GruppiTipologie(idGruppoTipologie,Nome) values(9,'Residenziale')",
         "insert into TipoUnita(IdTipologia,Descrizione,idGruppoTipologie) values(90,'Appartamento',9)",
         "insert into Condomini(idCondominio,Nome) values(2,'Condominio Borea')",
         "insert into Condomini(idCondominio,Nome,bProva) values(3,'Condominio Prova',1)"});
    // Condominium 1: 30 units and one ceased on the period's first day; condominium 2: 31 units.
    for (int i = 1; i <= 62; ++i) {
        // Units 1 to 31 go to condominium 1 and 32 to 62, which is 31 units, to condominium 2.
        const int condominio = i <= 31 ? 1 : 2;
        // Unit 31 ceases on the first day of the period and no longer counts. That leaves 30, the
        // largest number still in the lower class; counting it would move the whole condominium to
        // the upper one.
        const std::string cessata = i == 31 ? "'2025-01-01'" : "null";
        Sql({"insert into Unita(idUnita,idCondominio,idTipoUnita,DataCessazione) values(" + std::to_string(i) + "," +
             std::to_string(condominio) + ",90," + cessata + ")"});
    }
    Sql({"insert into Unita(idUnita,idCondominio,idTipoUnita) values(100,3,90)"});
    std::vector<std::string> domande;
    Periodo("01/01/2025", "31/12/2025");
    // Answers yes to the question raised while the report opens and keeps its text, to check below
    // that it was asked once.
    support::Answer(
        [&domande](vcl::TModalCall& call) {
            domande.push_back(call.Text.toStdString());
            return static_cast<int>(vcl::IDYES);
        },
        "sì");
    TfrmAnteprima* anteprima = Apri("clsStampaGridStudi");
    ASSERT_NE(anteprima, nullptr);
    // The size class comes first, then the group of types, its types and the group's total. Each
    // class has its own totals, and no sum runs over both.
    const std::vector<std::string> attese = {
        "TIPOLOGIA|NUMERO",
        "CONDOMINI <= 30 UNITA'",
        "Residenziale",
        "Appartamento|30",
        "TOTALE Residenziale|30",
        "CONDOMINI > 30 UNITA'",
        "Residenziale",
        "Appartamento|31",
        "TOTALE Residenziale|31",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(domande, (std::vector<std::string>{"Ricalcolo la dimensione di tutti i Condomìni?"}));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Stampa statistiche per studi di settore");
    Pdf(anteprima, QStringLiteral("studi.pdf"));
}

TEST_P(UfficioTest, InterventionsByStateAndScope)
{
    // Intervention 1 has a time and a type, 2 is resolved, and 3 has neither time nor type. Their
    // dates run 3, 2, 1, against the order of the ids.
    Sql({"insert into Condomini(idCondominio,Nome) values(2,'Condominio Borea')",
         "insert into TipoManutenzioni(idTipoManutenzione,Descrizione) values(1,'Idraulica')",
         "insert into Manutenzioni(idManutenzione,idCondominio,idTipoManutenzione,Data,Ora,Descrizione,Risolto) "
         "values(1,1,1,'2025-03-05','14:07:09','Perdita in cantina',0)",
         "insert into Manutenzioni(idManutenzione,idCondominio,Data,Descrizione,Risolto) "
         "values(2,2,'2025-03-04','Citofono',1)",
         "insert into Manutenzioni(idManutenzione,idCondominio,Data,Descrizione,Risolto) "
         "values(3,2,'2025-03-01','Cancello',0)"});
    Periodo("01/03/2025", "31/03/2025");
    TfrmAnteprima* anteprima = Apri("clsStampaGridListaInterventi");
    ASSERT_NE(anteprima, nullptr);
    // Resolved interventions are left out unless asked for, so 2 is missing. Without a time the
    // date keeps its dash with nothing after it.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{
                                    "DATA|NR.|TIPO|FATTO|CONDOMINIO|DESCRIZIONE",
                                    "01/03/2025 - |3||No|Condominio Borea|Cancello",
                                    "05/03/2025 - 14:07:09|1|Idraulica|No|Condominio Aurora|Perdita in cantina",
                                    ""}))
        << Unite(Righe(anteprima));
    Periodo("01/03/2025", "31/03/2025");
    Rileggi(anteprima, {{"StampaRisolti", "Sì"}});
    EXPECT_EQ(Colonna(anteprima, 1), (std::vector<std::string>{"3", "2", "1"}));
    Periodo("01/03/2025", "31/03/2025");
    Rileggi(anteprima, {{"StampaDaFare", "No"}, {"StampaRisolti", "No"}});
    // With both variables at "No" the resolved intervention is expected, not an empty list:
    // StampaDaFare at "No" drops the open ones.
    EXPECT_EQ(Colonna(anteprima, 1), (std::vector<std::string>{"2"}));

    // By condominium, then the current one alone.
    Periodo("01/03/2025", "31/03/2025");
    anteprima = Apri("clsStampaGridListaInterventiPerCond");
    ASSERT_NE(anteprima, nullptr);
    Periodo("01/03/2025", "31/03/2025");
    Rileggi(anteprima, {{"StampaDaFare", "Sì"}, {"StampaRisolti", "Sì"}});
    // Condominio Aurora with 1 comes first, then Borea with 3 and 2 in date order; by date alone
    // it would be 3, 2, 1.
    EXPECT_EQ(Colonna(anteprima, 1), (std::vector<std::string>{"1", "3", "2"}));
    Periodo("01/03/2025", "31/03/2025");
    anteprima = Apri("clsStampaGridListaInterventiCondominio");
    ASSERT_NE(anteprima, nullptr);
    // Condominium 1 is the current one, and intervention 1 is the one it has.
    EXPECT_EQ(Colonna(anteprima, 1), (std::vector<std::string>{"1"}));
    Pdf(anteprima, QStringLiteral("interventi.pdf"));

    // A cancelled period: an empty list and caption.
    Periodo("", "");
    Rileggi(anteprima, {});
    EXPECT_EQ(anteprima->grd->GetRows(), 0);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "");
}

TEST_P(UfficioTest, AnOlderFitToPageSettingZoomsAndIsGone)
{
    // An empty period is enough, as the test looks at the grid's settings and not at its rows.
    Periodo("", "");
    TfrmAnteprima* anteprima = Apri("clsStampaGridListaInterventi");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_FALSE(anteprima->grd->GetAutoZoom());
    // Puts the setting into the grid as a variable. ImpostaStili turns it into automatic zoom and
    // removes the variable.
    anteprima->grd->SetVarStr(vornbase::clsString("dafare"), vornbase::clsString("1"));
    anteprima->Stampa()->ImpostaStili();
    EXPECT_TRUE(anteprima->grd->GetAutoZoom());
    EXPECT_FALSE(anteprima->grd->VarExists(vornbase::clsString("dafare")));
    // A second pass changes nothing.
    anteprima->Stampa()->ImpostaStili();
    // The zoom must hold although the variable that switched it on is gone.
    EXPECT_TRUE(anteprima->grd->GetAutoZoom());
}

TEST_P(UfficioTest, SupplierDirectoryByTypeWithItsFilters)
{
    // The suppliers differ in what they lack: 2 has an empty postcode, 3 has no address and a type
    // with limit 0, and 4 has no type. The movements of 2 and 1 lie on either side of 1 January
    // 2024.
    Sql({"insert into TipoFornitori(idTipoFornitore,Tipo,CodiceTributo,Limite) values(1,'Imprese EDILI','1040',1500)",
         "insert into TipoFornitori(idTipoFornitore,Tipo,CodiceTributo,Limite) values(2,'Professionisti','1019',"
         "1032.91)",
         "insert into TipoFornitori(idTipoFornitore,Tipo,CodiceTributo,Limite) values(3,'Pulizie','1020',0)",
         "insert into Fornitori(idFornitore,Ditta,Indirizzo,CAP,Comune,Provincia,Telefono,email,idTipo) "
         "values(1,'Edil Rossi','Via Po 3','10100','Torino','TO','011','r@e.it',1)",
         "insert into Fornitori(idFornitore,Ditta,Indirizzo,CAP,Comune,idTipo) values(2,'Studio Bianchi','Via Dora',"
         "'','Torino',2)",
         "insert into Fornitori(idFornitore,Ditta,idTipo) values(3,'Pulito Srl',3)",
         "insert into Fornitori(idFornitore,Ditta) values(4,'Senza Tipo')",
         "insert into Movimenti(idMovimento,idFornitore,Data,Tipo) values(1,2,'2024-01-01',1)",
         "insert into Movimenti(idMovimento,idFornitore,Data,Tipo) values(2,1,'2023-12-31',1)"});
    TfrmAnteprima* anteprima = Apri("clsStampaGridListaFornitori");
    ASSERT_NE(anteprima, nullptr);
    // Sorted by name. Studio Bianchi has a town but no postcode, and the address stops at the
    // street. A limit of 0 is not printed, so Pulizie shows its code alone.
    const std::vector<std::string> attese = {
        "DITTA|INDIRIZZO|TELEFONO§EMAIL|COD.TRIBUTO§LIMITE €",
        "Edil Rossi|Via Po 3, 10100 Torino (TO)|011\nr@e.it|1040 1500€",
        "Pulito Srl|||1020",
        "Senza Tipo",
        "Studio Bianchi|Via Dora||1019 1032.91€",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Lista Fornitori");

    // The details' labels stand also without codes; a movement from the date on keeps the supplier.
    Rileggi(anteprima, {{"dettaglio", "Sì"}, {"AttiviDal", "01/01/2024"}});
    // Edil Rossi drops out because its movement is one day too early, and the two suppliers
    // without movements go as well. "CF:" and "PIVA:" stand with nothing after them.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"DITTA|INDIRIZZO|TELEFONO§EMAIL|COD.TRIBUTO§LIMITE €",
                                                          "Studio Bianchi\nCF: PIVA:|Via Dora||1019 1032.91€",
                                                          ""}))
        << Unite(Righe(anteprima));
    // A date that is no date stops the list saying what was written and why.
    std::vector<std::string> messaggi;
    // The handler is set before the reread, as the message appears during it.
    contesto::test::RispondiMessaggio(messaggi);
    Rileggi(anteprima, {{"AttiviDal", "non una data"}, {"dettaglio", "No"}});
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Errore durante la creazione della stampa:\n\nLa variabile AttiviDal: 'non una data' non "
                           "\xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026");

    anteprima = Apri("clsStampaGridListaFornitoriTipo");
    ASSERT_NE(anteprima, nullptr);
    // Takes away the unreadable date, which would stop this list too.
    Rileggi(anteprima, {{"AttiviDal", ""}});
    // Type headings and suppliers share column 0. Suppliers without a type come first under their
    // own heading, then the types follow by name.
    EXPECT_EQ(Colonna(anteprima, 0), (std::vector<std::string>{"* Senza Categoria *", "Senza Tipo", "Imprese EDILI",
                                                               "Edil Rossi", "Professionisti", "Studio Bianchi",
                                                               "Pulizie", "Pulito Srl"}))
        << Unite(Righe(anteprima));
    // Matches a part of the type's name in any case: "edil" finds 'Imprese EDILI', and the group
    // without a type disappears.
    Rileggi(anteprima, {{"tipofornitore", "edil"}});
    EXPECT_EQ(Colonna(anteprima, 0), (std::vector<std::string>{"Imprese EDILI", "Edil Rossi"}));
    Pdf(anteprima, QStringLiteral("lista-fornitori.pdf"));
}

// Runs the tests once on each database, so the SQL written here has to be valid on both.
INSTANTIATE_TEST_SUITE_P(Databases, UfficioTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
