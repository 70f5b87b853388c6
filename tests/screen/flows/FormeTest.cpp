/*
 * Drives the MAV and statement forms through their actions, buttons and grids, then checks both
 * what they show and what they leave in the database. A test seeds the archive, opens a form by
 * its registered name with Apri, queues the dialog answers in the order the form will ask for
 * them, and only then triggers the action. The texts recorded in Box, Titoli and Messaggi show
 * which dialogs appeared. Each test runs once on each database backend, so its SQL has to work on
 * both.
 */
#include "FlussiFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/MAVFascicoli.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "screen/flows/FormEstratti.h"
#include "screen/flows/FormMAV.h"
#include "screen/flows/RegistraFlussi.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Scratch.h"

#include <QTableWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace flussi::test {
namespace {

using vornbase::clsString;

// Adds to the base fixture the registration of the flow forms, a typed way to open them, and
// answers for the file and text dialogs.
class FormeTest : public FlussiTest {
protected:
    void SetUp() override
    {
        FlussiTest::SetUp();
        // Registration has to follow the base SetUp, which resets the form registry; without it
        // Apri could not find the forms by name.
        RegistraFormFlussi();
    }
    // The checks in here are not fatal and a form of another type comes back as null, so the
    // caller must assert the pointer before using it. With vcl::TForm as the type, any registered
    // form is accepted.
    template <class Form>
    Form* Apri(const char* nome)
    {
        EXPECT_TRUE(ApriForm(clsString(nome)));
        support::ProcessEvents();
        auto* form = dynamic_cast<Form*>(IstanzaForm(clsString(nome)));
        EXPECT_NE(form, nullptr) << nome;
        if (form != nullptr) {
            // A fixed size gives the grabbed images and the clicks the same layout on every run.
            form->resize(1100, 700);
            support::Activate(form);
        }
        return form;
    }
    void RispondiFile(const std::string& percorso)
    {
        support::Answer(
            [percorso](vcl::TModalCall& call) {
                call.Value = QString::fromStdString(percorso);
                // The path goes into the single value and into the list, so it is found whichever
                // of the two the caller reads.
                call.Values = {call.Value};
                return static_cast<int>(vcl::IDOK);
            },
            "file");
    }
    void RispondiTesto(const QString& testo)
    {
        support::Answer(
            [testo](vcl::TModalCall& call) {
                call.Value = testo;
                return static_cast<int>(vcl::IDOK);
            },
            "testo");
    }
    // Binary mode writes the CR LF of the sample text unchanged. The temporary stream is destroyed
    // at the end of its statement, so the file is complete and closed before its path is handed to
    // a form. A file of the same name is overwritten.
    std::string Scrivi(const std::string& nome, const std::string& testo)
    {
        const std::string percorso = (std::filesystem::path(support::ScratchDir()) / nome).string();
        std::ofstream(percorso, std::ios::binary) << testo;
        return percorso;
    }
};

TEST_P(FormeTest, TheMAVFormMakesFlowsWithTheirDefaultsAndSendsOnlyMAVAndPostalOnceInADossier)
{
    // The single RateTotali row, 100 for due date 51, unit 80 and person 42, is the source of the
    // one flow row and of the "100,00" checked further down.
    Archivio({"update Condomini set idConto=5 where idCondominio=1",
              "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata,TipoPagamento) "
              "values(3,51,80,42,100,0)"});
    auto* form = Apri<TfrmMAV>("frmMAV");
    ASSERT_NE(form, nullptr);
    db::TDataSet* flussi = form->Master();
    ASSERT_NE(flussi, nullptr);

    // The three values read next are proposals: they are there before anything is typed or
    // confirmed. Account 5 is the one set on the condominium.
    form->actInserisci->Execute();
    EXPECT_EQ(GetFieldAsInt(flussi, "idConto"), 5);
    EXPECT_EQ(GetFieldAsString(flussi, "TipoBollettino").ToStdString(), "M");
    EXPECT_EQ(GetFieldAsString(flussi, "Testo").ToStdString(), "#CONDOMINIO# - Rata spese condominiali del #SCADENZA#");
    SetFieldAsInt(flussi, "idRata", 51);
    form->actConferma->Execute();
    // The id is read after the confirmation and kept, because the second flow inserted below
    // becomes the current record.
    const int primo = GetFieldAsInt(flussi, "idMav");
    ASSERT_GT(primo, 0);
    EXPECT_EQ(Int("select Tipo from Mav where idMav=" + std::to_string(primo)), 0);
    EXPECT_EQ(GetFieldAsString(flussi, "calDataRata").ToStdString(), "31/01/2025");
    support::Grab(form, "frmMAV_distinta");

    // A Freccia flow is not sent and makes no dossier.
    form->actInserisci->Execute();
    SetFieldAsString(flussi, "TipoBollettino", "F");
    form->actConferma->Execute();
    // The answer is queued before the click, since the click does not return until its message has
    // been answered.
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdInviaFlusso);
    EXPECT_EQ(Messaggi.back(), "Puoi inviare automaticamente solo MAV e bollettini postali 896!");
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 0);

    // The MAV flow without rows: rows first, then one dossier charged to the condominium; a second time refused.
    ASSERT_TRUE(LocateId(flussi, "idMav", primo));
    // The answers follow the order of the dialogs: two boxes, a message, the dossier dialog, two
    // more messages. Adding or removing a dialog in the sending path means changing this list at
    // the same position.
    RispondiBox(vcl::IDYES);
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    // The new dossier of the default kind asks its description; the flow's dossier then becomes "P".
    damCondavero->TipoFascicoloPredefinito = clsString("M");
    // Used here for the dossier dialog: it only presses cmdChiediOk and records the title, which
    // is checked below as "Creazione Fascicolo".
    ConfermaPagamento();
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdInviaFlusso);
    ASSERT_GE(Box.size(), 2u);
    EXPECT_EQ(Box[0], "Creo le righe del flusso?");
    EXPECT_EQ(Titoli.back(), "Creazione Fascicolo");
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=" + std::to_string(primo)), 1);
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where Formato='M' and idMAV=" + std::to_string(primo)), 1);
    EXPECT_EQ(Int("select count(*) from Fascicoli where Tipo='P' and idCondominio=1 and bAddebitaAlCondominio=1"), 1);
    // Joined only to be printed when the check below fails, so that the whole sequence of messages
    // can be seen and not just the last.
    std::string tutti;
    for (const std::string& m : Messaggi)
        tutti += m + "|";
    EXPECT_NE(Messaggi.back().find("Ho creato un nuovo Fascicolo che contiene il flusso MAV."), std::string::npos)
        << tutti;
    // Only one message is queued this time and no yes/no box: the refusal is expected before any
    // question, and the dossier count stays at 1.
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdInviaFlusso);
    // The escapes are the UTF-8 bytes of the two accented letters. The space after each pair also
    // ends the escape, which would otherwise take in any hexadecimal digit that followed.
    EXPECT_EQ(Messaggi.back(), "Questo flusso MAV \xC3\xA8 gi\xC3\xA0 stato inserito in un Fascicolo!");
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 1);

    // A bank generic flow is never added to a dossier.
    EXPECT_EQ(Int("select count(*) from Mav where TipoBollettino='F'"), 1);
    const int freccia = static_cast<int>(Int("select idMav from Mav where TipoBollettino='F'"));
    EXPECT_EQ(ImpostaAddebitoFascicoloMAV(freccia), 0);

    form->pag->SetActivePage(form->tbsRighe);
    ASSERT_TRUE(LocateId(flussi, "idMav", primo));
    // Lets the rows page settle on the located flow before it is grabbed and its rows are counted.
    support::ProcessEvents();
    support::Grab(form, "frmMAV_righe");
    // The row names its person and shows its amount as an amount.
    db::TDataSet* righe = damEsercizio->FindComponent<db::TADOTable>("tblRigheMAV");
    ASSERT_EQ(righe->RecordCount(), 1);
    EXPECT_EQ(GetFieldAsString(righe, "lkPersona").ToStdString(), "Rossi Mario");
    EXPECT_EQ(righe->FieldByName("Importo")->DisplayText(), "100,00");
    form->pag->SetActivePage(form->tbsEsiti);
    support::ProcessEvents();
    support::Grab(form, "frmMAV_esiti");
}

// The navigators of the bank codes and of the statement rows ask "Elimino la riga?": cancelled, the row stays;
// confirmed, it goes.
TEST_P(FormeTest, TheRowNavigatorsAskBeforeDeletingARow)
{
    // One row per table is enough, and needed: the counting queries have no filter, so they must
    // go from exactly 1 to 0.
    Archivio({"insert into CodiciMAV(idCondominio,Codice) values(1,'ABC123')",
              "insert into Estratti(idEstratto,idCondominio,Nome,TipoEstratto,idConto) values(9,1,'Gennaio','S',5)",
              "insert into RigheEstratto(idRigaEstratto,idEstratto,Importo,Dare,Avere,Causale,bIgnoraRiga) "
              "values(3,9,-1,1,0,'99',0)"});
    struct Caso {
        const char* Form;
        // A function rather than a name, because the two navigators sit at different depths: one
        // directly on the MAV form, the other inside a frame of the statement form.
        std::function<condavero::TDBNavigator*(vcl::TForm*)> Navigatore;
        const char* Tabella;
        const char* Conta;
    };
    const Caso casi[] = {
        {"frmMAV", [](vcl::TForm* form) { return dynamic_cast<TfrmMAV*>(form)->navCodiciMAV; }, "tblCodiciMAV",
         "select count(*) from CodiciMAV"},
        {"frmEstratti",
         [](vcl::TForm* form) {
             return dynamic_cast<TfrmEstratti*>(form)->frRigheEstrattoInEstratti->dbnavRigheEstratto;
         },
         "tblRigheEstratto", "select count(*) from RigheEstratto"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Form);
        auto* form = Apri<vcl::TForm>(caso.Form);
        ASSERT_NE(form, nullptr);
        condavero::TDBNavigator* navigatore = caso.Navigatore(form);
        // The table is read again before the click, so that the seeded row is loaded and there is
        // something to delete.
        RefreshDataSet(damCondominio->FindComponent<db::TADOTable>(caso.Tabella));
        ASSERT_EQ(Int(caso.Conta), 1);
        // Box collects over the whole test. Emptied here, it must hold 1 text after the cancel and
        // 2 after the confirmation, for each form alike.
        Box.clear();
        // Cancel comes first because the same row serves both halves: it must survive the first
        // click to be deleted by the second.
        RispondiBox(vcl::IDCANCEL);
        support::Click(navigatore->Bottone(condavero::TNavigateBtn::nbDelete));
        ASSERT_EQ(Box.size(), 1U);
        EXPECT_EQ(Box.back(), "Elimino la riga?");
        EXPECT_EQ(Int(caso.Conta), 1);
        RispondiBox(vcl::IDOK);
        support::Click(navigatore->Bottone(condavero::TNavigateBtn::nbDelete));
        EXPECT_EQ(Box.size(), 2U);
        EXPECT_EQ(Int(caso.Conta), 0);
        form->Close();
        support::ProcessEvents();
    }
}

TEST_P(FormeTest, ANewFlowOfACondominiumWhoseAccountIsGoneHasNoAccount)
{
    // Account 99 is not in Conti, so the reference leads nowhere. The new flow must then leave its
    // account null rather than copy 99, while the type is still proposed as "M".
    Archivio({"update Condomini set idConto=99 where idCondominio=1"});
    auto* form = Apri<TfrmMAV>("frmMAV");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->dbgrdEsitiMAV->selectionBehavior(), QAbstractItemView::SelectRows) << "outcomes: whole rows";
    form->actInserisci->Execute();
    EXPECT_TRUE(IsFieldNull(form->Master(), "idConto"));
    EXPECT_EQ(GetFieldAsString(form->Master(), "TipoBollettino").ToStdString(), "M");
    form->actConferma->Execute();
    EXPECT_EQ(Text("select calDataRata from Mav where 1=0"), "<none>");
}

// The titles a column of a statement can take are offered as words; the column keeps the title it stores.
TEST_P(FormeTest, AStatementColumnsTitlesAreOfferedAsWords)
{
    Archivio();
    auto* form = Apri<TfrmEstratti>("frmEstratti");
    ASSERT_NE(form, nullptr);
    // The three headers cover different cases: "Importo" is recognised as it stands, while "Data"
    // and "Documento" are not. The third column is the one given a title by hand.
    RispondiFile(Scrivi("marzo.csv", "Data;Importo;Documento\r\n03/03/2025;-10,00;F12\r\n"));
    RispondiTesto(QStringLiteral("Estratto conto marzo 2025"));
    RispondiScelta("Banca");
    form->actInserisci->Execute();
    ASSERT_EQ(form->grdDati->columnCount(), 3);
    std::vector<std::string> offerte;
    // RispondiScelta would record only the title of the picker, so this handler also collects
    // every text offered. It compares whole texts, not parts of them.
    support::Answer(
        [&offerte](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int i = 0; i < scelta->Elencate(); ++i)
                offerte.push_back(scelta->TestoElencata(i).toStdString());
            const auto numero = std::find(offerte.begin(), offerte.end(), "Numero doc");
            if (numero == offerte.end())
                return static_cast<int>(vcl::mrCancel);
            // The texts were collected from row 0 upwards, so the position in the vector is also
            // the row number in the picker.
            scelta->Seleziona(static_cast<int>(numero - offerte.begin()));
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult() != 0 ? scelta->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
    // The first argument is the grid row and the second the column: row 0 holds the titles, and a
    // click there opens the picker for column 2.
    form->grdDatiMouseDown(0, 2);
    for (const char* parola : {"Data contabile", "Data valuta", "Numero doc", "Importo", "?"})
        EXPECT_NE(std::find(offerte.begin(), offerte.end(), parola), offerte.end()) << parola;
    // "Importo" is missing from this list because its word and its stored title are the same, so
    // finding it among the offers proves nothing.
    for (const char* codice : {"DataContabile", "DataValuta", "NumeroDoc"})
        EXPECT_EQ(std::find(offerte.begin(), offerte.end(), codice), offerte.end()) << codice;
    EXPECT_EQ(form->grdDati->item(0, 2)->text(), QStringLiteral("NumeroDoc"));
    // The titles are joined by tabs in column order. The first column has none, so the text starts
    // with a tab: empty, "Importo", "NumeroDoc".
    EXPECT_EQ(Text("select Header from Estratti"), "\tImporto\tNumeroDoc");
}

TEST_P(FormeTest, AStatementIsAcquiredTitledStoredAndItsRowsRegisteredBesideTheEntries)
{
    Archivio();
    auto* form = Apri<TfrmEstratti>("frmEstratti");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->frRigheEstrattoInEstratti->grdRigheEstratto->selectionBehavior(), QAbstractItemView::SelectRows);
    const std::string file = Scrivi("gennaio.csv", "Data Valuta;Importo;Descrizione;Causale\r\n"
                                                   "03/02/2025;-100,00;Commissioni;48\r\n"
                                                   "04/02/2025;250,00;Bonifico Rossi;26\r\n");
    // The insert action asks for the file, then the name of the statement, then the account; the
    // three answers are queued in that order.
    RispondiFile(file);
    RispondiTesto(QStringLiteral("Estratto conto gennaio 2025"));
    RispondiScelta("Banca");
    form->actInserisci->Execute();
    db::TDataSet* estratti = form->Master();
    EXPECT_EQ(GetFieldAsString(estratti, "Nome").ToStdString(), "Estratto conto gennaio 2025");
    EXPECT_EQ(GetFieldAsInt(estratti, "idConto"), 5);
    EXPECT_EQ(form->pag->ActivePage(), form->tbsRigheOriginali);
    ASSERT_EQ(form->grdDati->columnCount(), 4);
    // Grid row 0 shows the title recognised for the column, row 1 the header as written in the
    // file, and the data starts at row 2. So "Data Valuta" appears as "DataValuta" above its
    // original, and "-100,00" is at row 2, column 1.
    EXPECT_EQ(form->grdDati->item(0, 0)->text(), QStringLiteral("DataValuta"));
    EXPECT_EQ(form->grdDati->item(1, 0)->text(), QStringLiteral("Data Valuta"));
    EXPECT_EQ(form->grdDati->item(2, 1)->text(), QStringLiteral("-100,00"));

    // A click on the grid stores the titles; "acquisisci le righe" stores the lines.
    form->grdDatiMouseDown(2, 0);
    EXPECT_EQ(Text("select Header from Estratti"), "DataValuta\tImporto\tDescrizione\tCausale");
    support::Grab(form, "frmEstratti_righe_originali");
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdElabora);
    // The file has three lines, but the header is not counted or stored as a row.
    EXPECT_EQ(Messaggi.back(), "Ho elaborato 2 righe");
    EXPECT_EQ(form->pag->ActivePage(), form->tbsRigheAcquisite);
    EXPECT_EQ(Int("select count(*) from RigheEstratto"), 2);

    // The frame registers the current row and opens the window beside the entries.
    db::TADOTable* righe = damCondominio->FindComponent<db::TADOTable>("tblRigheEstratto");
    // The button registers the current row, so the one with causal 48, the charge of -100,00, is
    // located first. The inner query is unambiguous because the other row has 26.
    ASSERT_TRUE(LocateId(righe, "idRigaEstratto", static_cast<int>(Int("select idRigaEstratto from RigheEstratto "
                                                                        "where Causale='48'"))));
    // Chapter 32 is chosen by its text, then the proposed date and amount are accepted unchanged.
    RispondiScelta("Spese bancarie");
    ConfermaPagamento();
    support::Click(form->frRigheEstrattoInEstratti->cmdCreaMovimento);
    support::ProcessEvents();
    EXPECT_EQ(Int("select count(*) from RigheEstratto where Causale='48' and idMovimento is not null"), 1);
    // The statement row is -100,00 but the entry holds the amount without its sign: 100.00 * 100
    // gives 10000 cents.
    EXPECT_EQ(Centesimi("select Importo from Movimenti"), 10000);
    // Nothing in the test opens this window itself; finding its instance shows that the button
    // did.
    auto* finestra = dynamic_cast<TfrmMovimentiEstratto*>(IstanzaForm(clsString("frmMovimentiEstratto")));
    ASSERT_NE(finestra, nullptr);
    finestra->resize(1000, 420);
    support::Grab(finestra, "frmMovimentiEstratto");
    support::Grab(form, "frmEstratti_righe_acquisite");

    // A second statement with the same header shows the titles of the first.
    const std::string secondo = Scrivi("febbraio.csv", "Data Valuta;Importo;Descrizione;Causale\r\n"
                                                       "05/03/2025;-10,00;Bolli;48\r\n");
    RispondiFile(secondo);
    RispondiTesto(QStringLiteral("Estratto conto febbraio 2025"));
    RispondiScelta("Banca");
    form->actInserisci->Execute();
    // The title is shown as soon as the statement is acquired, with no click on the grid of this
    // second file.
    EXPECT_EQ(form->grdDati->item(0, 3)->text(), QStringLiteral("Causale"));
    EXPECT_EQ(Text("select Header from Estratti where Nome='Estratto conto febbraio 2025'"), "<null>");
}

// The parameter names the backend that the archive is created on, and BackendName turns it into
// the suffix of the test name. The five tests above therefore run as ten.
INSTANTIATE_TEST_SUITE_P(Database, FormeTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace flussi::test
