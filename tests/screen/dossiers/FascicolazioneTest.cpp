/*
 * Checks how a previewed report and mail-merge letters become PDF contents of dossiers, on both
 * database back ends. The first fixture registers a small sample report, installs the filing hook
 * and leaves a preview open; the second builds on it with another condominium and a letter form.
 * The dialogs are modal, so a case queues its answers in the order the dialogs will come and only
 * then runs the action. The outcome is read back from the database, the stored PDFs and the quick
 * dossier form, which outlives the action.
 */
#include "FascicoliFixture.h"
#include "PrintTestDevice.h"

#include "engine/state/Gestione.h"
#include "engine/state/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/Documenti.h"
#include "screen/dossiers/FascicolazioneRapida.h"
#include "screen/dossiers/FormFascicoli.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/support/GuiTest.h"

#include <QFileInfo>
#include <QTextEdit>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using vornbase::clsString;

// Thirty rows, ten to a page, under the report's title.
class StampaElenco : public clsStampaBaseCondavero {
public:
    StampaElenco(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    clsString NomeModulo() override { return clsString("Elenco di prova"); }
    void CreaRighe() override
    {
        // Emptying the grid first keeps a second run from adding its rows to those of the first.
        Griglia->DestroyRows();
        const int larghezze[] = {300, 1100};
        // Two widths for the two cells that each text below is split into at the semicolon: i = 3
        // gives "3" and "Condomino numero 3".
        Griglia->SetColumnsWidthDmm(2, larghezze);
        StampaTestataTitolo(clsString("Elenco dei condomini"));
        for (int i = 1; i <= 30; ++i) {
            Griglia->AddRow(clsString::FromStdString(std::to_string(i) + ";Condomino numero " + std::to_string(i)),
                            ';');
            // Rows 11 and 21 carry the break; i = 1 is left out so that no break comes before the
            // first row of data. The row is addressed through GetRows() and not through i, because
            // the title may already have put rows of its own in the grid.
            if (i % 10 == 1 && i > 1)
                Griglia->Row(Griglia->GetRows() - 1)->PageBreak = true;
        }
        ImpostaTitoloAnteprima(clsString("Elenco dei condomini"));
    }
};

class FascicolazioneTest : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        FascicoliTest::SetUp();
        // A skip in the base SetUp only returns from that method, so it has to be tested again
        // here before the database is used.
        if (IsSkipped())
            return;
        // One dossier exists from the start. A later count of 2 therefore means one was made, and
        // a count of 1 that none was.
        Archivio(
            {"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(7,1,'L','Aperto','B')"});
        // The base SetUp has emptied the form registry, so the dossier forms are registered after
        // it. The print registry is emptied too, and the hooks and the sample report must be in
        // place before ApriStampa below, which relies on them.
        RegistraFormFascicoli();
        AzzeraRegistroStampe();
        InstallaAnteprima(NuovaAnteprima);
        InstallaFascicolazione(FascicolaStampa);
        // The factory is stored under the same name that ApriStampa asks for, and builds a new
        // StampaElenco at each opening.
        RegistraStampa(clsString("clsStampaGridCapitoli"),
                       [](TfrmAnteprima* a, int id) { return std::make_unique<StampaElenco>(a, id); });
        ASSERT_TRUE(ApriStampa(clsString("clsStampaGridCapitoli"), 0));
        Anteprima = dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
        ASSERT_NE(Anteprima, nullptr);
    }
    void TearDown() override
    {
        // After a skipped SetUp the pointer may be null, which delete accepts. The hooks and the
        // print registry are global, so they are reset here or they would reach into the next
        // case.
        delete frmFascicolazioneRapida;
        InstallaFascicolazione(nullptr);
        InstallaAnteprima(nullptr);
        AzzeraRegistroStampe();
        FascicoliTest::TearDown();
    }

    // The next showing of the quick dossier: the action on it, then the window's own result.
    void SuFascicolazione(const std::function<void(TfrmFascicolazioneRapida&)>& azione)
    {
        // The action is captured by value because the answer runs later, when the window is shown,
        // and by then the caller's lambda is gone.
        support::Answer(
            [azione](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmFascicolazioneRapida*>(call.Window);
                // Another window in this place means that the queued answers and the dialogs are
                // out of step. The case is marked as failed and the window is cancelled, so the
                // run goes on instead of waiting in a modal loop.
                if (form == nullptr) {
                    ADD_FAILURE() << "non e' la fascicolazione: " << call.Kind.toStdString() << " "
                                  << call.Caption.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                azione(*form);
                return static_cast<int>(vcl::mrCancel);
            },
            "fascicolazione");
    }
    int Corrente() const
    {
        // Reads the row on which the shared tblFascicoli table stands, not a fresh query, so it
        // tells which dossier the application holds as current.
        return GetFieldAsInt(damCondavero->FindComponent<db::TADOTable>("tblFascicoli"), "idFascicolo");
    }

    // Set again whenever a case reopens the report; the fixture does not delete it.
    TfrmAnteprima* Anteprima = nullptr;
};

TEST_P(FascicolazioneTest, APreviewedReportFiledIntoANewDossierIsAPdfContent)
{
    // The whole way for a new dossier: quick form, choice of kind, description, print, closing
    // message. The four answers after the form's own are queued in just that order.
    EXPECT_TRUE(Anteprima->actFascicola->Enabled());
    SuFascicolazione([](TfrmFascicolazioneRapida& form) {
        EXPECT_EQ(form.Caption().toStdString(), "Fascicolazione Stampe di Condavero");
        EXPECT_EQ(form.cmdCrea->Caption().toStdString(), "  Crea un nuovo Fascicolo");
        support::Grab(&form, QStringLiteral("frmFascicolazioneRapida"));
        support::Click(form.cmdCrea);
    });
    Scegli(8);  // email smtps
    RispondiMessaggio();  // the new dossier's description, as proposed
    RispondiMessaggio();  // the print's end
    RispondiMessaggio();  // what is left to do
    Anteprima->actFascicolaExecute();

    // The form is still alive after the action and keeps the id of the dossier it filed into.
    const int nuovo = frmFascicolazioneRapida->idFascicolo;
    EXPECT_NE(nuovo, 7);
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 2);
    EXPECT_EQ(Text("select Tipo from Fascicoli where idFascicolo=" + std::to_string(nuovo)), "L");
    ASSERT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=" + std::to_string(nuovo)), 1);
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo"), 0) << "one common document";
    // No filter is needed: dossier 7 was seeded without contents, and the new one has just been
    // found to hold exactly one.
    const QString pdf = QString::fromStdString(Text("select Documento from ContenutiFascicolo"));
    // The spaces of the module's name become hyphens and the dossier's id follows the Z, so a
    // dossier numbered 8 gives "MElenco-di-prova_Z8P0F0_". What follows that prefix is left open.
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("MElenco-di-prova_Z%1P0F0_").arg(nuovo)));
    const QString testo = PdfText(pdf);
    EXPECT_TRUE(testo.contains(QStringLiteral("Elenco dei condomini"))) << testo.toStdString();
    // Row 30 lies after the last page break, so finding it shows that the PDF goes on to the end
    // of the report.
    EXPECT_TRUE(testo.contains(QStringLiteral("Condomino numero 30")));
    ASSERT_GE(Messaggi.size(), 3u);
    // A search with rfind from position 0 can match only at the start, so this is a test of the
    // prefix and the rest of the message may vary.
    EXPECT_EQ(Messaggi.back().rfind("Ora devi completare le schede: Dati, Dettagli, Destinatari Comuni", 0), 0u);
    EXPECT_EQ(Corrente(), nuovo) << "the new dossier stays current";
    ASSERT_NE(frmFascicoli, nullptr) << "the dossier form is opened";
    EXPECT_EQ(GetFieldAsInt(frmFascicoli->Master(), "idFascicolo"), nuovo);
    EXPECT_FALSE(Anteprima->isVisible()) << "the preview closes";
    EXPECT_FALSE(frmFascicolazioneRapida->bTornaAllaStampa);
}

TEST_P(FascicolazioneTest, BackToThePrintOrAFailedDossierStaysInThePreview)
{
    // First way back: the button that declines the print. No message is queued, and the dossier
    // form must not have been created.
    SuFascicolazione([](TfrmFascicolazioneRapida& form) { support::Click(form.cmdNonStampare); });
    Anteprima->actFascicolaExecute();
    EXPECT_TRUE(Anteprima->isVisible());
    EXPECT_EQ(IstanzaForm(clsString("frmFascicoli")), nullptr);

    // The kind of the new dossier not chosen: it is not made and nothing is filed.
    SuFascicolazione([](TfrmFascicolazioneRapida& form) { support::Click(form.cmdCrea); });
    // Second way back: the row -1 cancels the picker of kinds, and the message queued next is the
    // one about the failed creation.
    Scegli(-1);
    RispondiMessaggio();
    Anteprima->actFascicolaExecute();
    // Exactly one message also proves that the first way back showed none.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Non riesco a creare il fascicolo.\n\n", 0), 0u) << Messaggi[0];
    EXPECT_TRUE(frmFascicolazioneRapida->bTornaAllaStampa);
    EXPECT_TRUE(Anteprima->isVisible());
    // The one dossier counted is the seeded number 7.
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 1);
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo"), 0);
}

TEST_P(FascicolazioneTest, AnExistingDossierReceivesThePrintAndACancelledPickerFilesNothing)
{
    // Dossier 9 is newer than 7. With the newest first, row 0 of the picker is 9 and row 1 is 7,
    // so the choice below cannot pass by merely taking the first row.
    Exec("insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(9,1,'L','Altro','B')");
    SuFascicolazione([](TfrmFascicolazioneRapida& form) { support::Click(form.cmdStampaSuEsistente); });
    Scegli(1);  // the open dossiers, newest first
    // Two messages here against three for a new dossier, since there is no description to confirm.
    RispondiMessaggio();
    RispondiMessaggio();
    Anteprima->actFascicolaExecute();
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=7"), 1);
    EXPECT_EQ(Corrente(), 7);
    EXPECT_FALSE(Anteprima->isVisible());

    // Filing has closed the preview, so the report is opened again and the pointer renewed before
    // the second round.
    ASSERT_TRUE(ApriStampa(clsString("clsStampaGridCapitoli"), 0));
    Anteprima = dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
    SuFascicolazione([](TfrmFascicolazioneRapida& form) { support::Click(form.cmdStampaSuEsistente); });
    Scegli(-1);
    RispondiMessaggio();
    Anteprima->actFascicolaExecute();
    // A cancelled picker leaves 0 as the id, meaning that no dossier was chosen.
    EXPECT_EQ(frmFascicolazioneRapida->idFascicolo, 0);
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo"), 1) << "nothing more filed";
    ASSERT_NE(frmFascicoli, nullptr) << "the dossier form still opens";
    // Dossier 7 became current in the first round and the cancelled choice has not moved the
    // table.
    EXPECT_EQ(GetFieldAsInt(frmFascicoli->Master(), "idFascicolo"), 7) << "on the dossier current before";
}

// The letters' dossier mode against the real dossiers: a second condominium with one person.
class UnioneFascicoliTest : public FascicolazioneTest {
protected:
    void SetUp() override
    {
        FascicolazioneTest::SetUp();
        // The base fixture may have been skipped, and this return is needed for the same reason as
        // there.
        if (IsSkipped())
            return;
        // The first condominium was seeded without an Ordine. Giving it 1 and the new one 2 puts
        // both in a definite order.
        Exec("insert into Condomini(idCondominio,Nome,Ordine) values(2,'Secondo',2)");
        Exec("update Condomini set Ordine=1 where idCondominio=1");
        // Person 60 belongs to the second condominium, so a letter limited to the first one must
        // not reach her or him.
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine,Residente) values(60,2,'Gialli',1,0)");
        Form = static_cast<TfrmDocumenti*>(NuovoDocumenti());
        // The form comes straight from its factory and not through ApriForm, so the steps of its
        // opening are taken here one by one; the data set is opened only if it is not active by
        // then.
        Form->AfterConstruction();
        support::Activate(Form);
        if (!Form->Master()->Active())
            Form->ApriDataSet();
    }
    void TearDown() override
    {
        // The form works on the archive's data sets, so it goes before the base class takes the
        // archive down. It is null after a skip.
        delete Form;
        FascicolazioneTest::TearDown();
    }
    // A letter of the type with the text; with all condominiums and ceased ones included for type 0.
    void Lettera(int tipo, const QString& testo)
    {
        db::TDataSet* riga = Form->Master();
        riga->Append();
        SetFieldAsString(riga, "Nome", "Lettera " + std::to_string(tipo));
        SetFieldAsInt(riga, "Tipo", tipo);
        // Type 4 gives false here and true for bEscludiCessati; type 0 gives the reverse.
        SetFieldAsBool(riga, "bTuttiCondomini", tipo == 0);
        SetFieldAsBool(riga, "bEscludiCessati", tipo != 0);
        riga->Post();
        Form->rve->setPlainText(testo);
    }
    // The next new dossier: its postal kind chosen and its description as proposed.
    void NuovoDossier()
    {
        // Row 0 of the kinds yields a dossier of Tipo 'P'. The choice is queued before the
        // description because the dialogs come in that order.
        Scegli(0);
        RispondiMessaggio();
    }

    TfrmDocumenti* Form = nullptr;
};

TEST_P(UnioneFascicoliTest, EachPersonsLetterIsAPdfContentOfTheCondominiumsPostalDossier)
{
    // The seeded dossier is removed so that the counts below start at zero.
    Exec("delete from Fascicoli");
    Lettera(4, QStringLiteral("Gentile #PER_NOMINATIVO#"));
    RispondiBox(vcl::IDNO);
    Form->actFascicolaExecute();
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 0) << "only Yes goes on";
    EXPECT_EQ(IstanzaForm(clsString("frmFascicoli")), nullptr);

    // Two questions follow each other: whether to make the dossier, then whether to charge the
    // postage. With the No given above, Box holds three texts, and index 0 is that earlier
    // question.
    RispondiBox(vcl::IDYES);
    RispondiBox(vcl::IDYES);
    NuovoDossier();
    Form->actFascicolaExecute();
    ASSERT_EQ(Box.size(), 3u);
    EXPECT_EQ(Box[1], "Creo un fascicolo di Postalizzazione per la stampa unione?");
    EXPECT_EQ(Box[2], "Addebito la Postalizzazione ai singoli Condom\xC3\xACni?");
    ASSERT_EQ(Int("select count(*) from Fascicoli"), 1);
    EXPECT_EQ(Int("select count(*) from Fascicoli where Tipo='P' and idCondominio=1 and bAddebitaAlCondominio=1"), 1);
    const std::string fascicolo = Text("select idFascicolo from Fascicoli");
    const std::pair<int, const char*> persone[] = {{42, "Rossi Mario"}, {43, "Bianchi Anna"}, {44, "Verdi"}};
    // Letters to persons are stored with Tipo 1; the pages for whole condominiums, checked in a
    // later case, have Tipo 0. Three are expected because 45 has ceased and type 4 leaves such
    // persons out.
    ASSERT_EQ(Int("select count(*) from ContenutiFascicolo where Tipo=1 and idFascicolo=" + fascicolo), 3);
    for (const auto& [persona, nome] : persone) {
        // The recipient row ties a person to a content, so the join finds the one document written
        // for that person and the name inside it can be checked.
        const std::string documento =
            Text("select Documento from ContenutiFascicolo inner join DestinatariFascicolo on "
                 "ContenutiFascicolo.idContenutoFascicolo=DestinatariFascicolo.idContenutoFascicolo where "
                 "DestinatariFascicolo.idPersona=" +
                 std::to_string(persona));
        EXPECT_TRUE(PdfText(QString::fromStdString(documento)).contains(QStringLiteral("Gentile %1").arg(nome)))
            << nome;
    }
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idPersona=45"), 0) << "a ceased person";
    EXPECT_TRUE(Form->rveUnione->document()->isEmpty()) << "the merge view stays empty";
    EXPECT_NE(IstanzaForm(clsString("frmFascicoli")), nullptr) << "the dossier form is opened";

    // A page that cannot be stored stops the merge and says so.
    const std::string cartella = contesto::test::Utf8(sqlEngine->DossiersFolder());
    // An ordinary file now stands where the folder was, so nothing can be saved below that path.
    // The stored PDFs vanish with the folder, which is why their text is read before this step.
    std::filesystem::remove_all(cartella);
    std::ofstream(cartella) << "non una cartella";
    RispondiBox(vcl::IDYES);
    RispondiBox(vcl::IDYES);
    NuovoDossier();
    RispondiMessaggio();
    Form->actFascicolaExecute();
    EXPECT_EQ(Messaggi.back(), "Si \xC3\xA8 verificato un errore!\n\nfase=8\n\nNon ho potuto salvare il documento nel "
                               "fascicolo.");
    // The three are those of the first merge.
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo"), 3) << "nothing stored for the new dossier";
}

TEST_P(UnioneFascicoliTest, UnderAReadingRightTheMergeMakesNoDossier)
{
    Exec("delete from Fascicoli");
    Lettera(4, QStringLiteral("Gentile #PER_NOMINATIVO#"));
    // The form's help keyword is the name under which the right is entered, and the refusal quotes
    // it.
    const std::string diritto = Form->HelpKeyword.toStdString();
    ASSERT_FALSE(diritto.empty());
    Gestione.Rights.Clear();
    Gestione.Rights.AddEntry(clsString(diritto.c_str()), clsString("R"));
    // The action is run through Execute(), as a click on its button would, and not by calling the
    // form's handler as the other cases do.
    auto* azione = Form->findChild<vcl::TAction*>(QStringLiteral("actFascicola"));
    ASSERT_NE(azione, nullptr);
    RispondiMessaggio();
    azione->Execute();
    // The rights are global. They are cleared before the assertions, since a failed ASSERT returns
    // at once and would leave them to the following cases.
    Gestione.Rights.Clear();
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Non sei abilitato all'uso di \"" + diritto + "\"");
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 0);
}

TEST_P(UnioneFascicoliTest, TwoCondominiumsGiveTwoDossiers)
{
    Exec("delete from Fascicoli");
    Lettera(0, QStringLiteral("Spett. #Con_Nome#"));
    // Yes to the dossier and No to the charge, hence the expected bAddebitaAlCondominio of 0.
    RispondiBox(vcl::IDYES);
    RispondiBox(vcl::IDNO);
    // One pair of answers for each condominium, as the merge makes a dossier for both.
    NuovoDossier();
    NuovoDossier();
    Form->actFascicolaExecute();
    ASSERT_EQ(Int("select count(*) from Fascicoli where bAddebitaAlCondominio=0"), 2);
    for (const auto& [condominio, nome] : {std::pair{1, "Primo"}, std::pair{2, "Secondo"}}) {
        const std::string fascicolo =
            Text("select idFascicolo from Fascicoli where idCondominio=" + std::to_string(condominio));
        ASSERT_EQ(Int("select count(*) from ContenutiFascicolo where Tipo=0 and idFascicolo=" + fascicolo), 1);
        const std::string documento = Text("select Documento from ContenutiFascicolo where idFascicolo=" + fascicolo);
        // The placeholder takes the name of the dossier's own condominium: "Spett. Primo" for 1
        // and "Spett. Secondo" for 2.
        EXPECT_TRUE(PdfText(QString::fromStdString(documento)).contains(QStringLiteral("Spett. %1").arg(nome)));
    }
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo"), 0) << "pages of condominiums have no recipient";
}

// A derived fixture is a suite of its own in GoogleTest and does not take over the values of its
// base, so both need an instantiation.
INSTANTIATE_TEST_SUITE_P(Archivi, UnioneFascicoliTest,
                         ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

INSTANTIATE_TEST_SUITE_P(Archivi, FascicolazioneTest,
                         ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
