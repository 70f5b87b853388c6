// The web publishing and web mail forms, and the preview's "pubblica": the checks at showing, the preview of a
// stored document, the personal notes made at once, the flags set again, the mail filters and a new message.
#include "FascicoliFixture.h"
#include "PrintTestDevice.h"

#include "engine/state/Fabbrica.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Subentri.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornTreeView.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/FormPostaWEB.h"
#include "screen/dossiers/FormPubblicazioneWEB.h"
#include "screen/dossiers/PortaleFascicolo.h"
#include "screen/dossiers/PubblicaDocumento.h"
#include "screen/dossiers/RegistraWeb.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "tests/fakes/FakeServers.h"
#include "engine/common/UtilDate.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/GuiTest.h"

#include <QBuffer>
#include <QFile>
#include <QTextDocument>
#include <QImage>
#include <QLabel>
#include <QScrollArea>

#include <memory>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpFake;
using contesto::test::Utf8;
using vornbase::clsString;

// The tests compare the whole text, so a change of wording or of a line break in the form has to
// be made here too. The two escaped bytes are the UTF-8 of "è"; the space after them ends the hex
// escape, which would otherwise take in any hex digit that followed.
const char* const kSenzaCF =
    "La Pubblicazione su WEB richiede il codice fiscale dell'amministratore!\n\nVerifica che nei dati del Condominio "
    "sia indicato chi ne \xc3\xa8 l'amministratore e che quest'ultimo (nei Fornitori) abbia indicato il codice "
    "fiscale corretto.";

// The stored form of a document's bytes, as the program loads a file into a record.
std::string Codificato(const QByteArray& byte)
{
    // Compression comes before Base64, since the compressed bytes are binary and the result has to
    // be text: it goes between apostrophes in an SQL statement, and the Base64 alphabet has no
    // apostrophe that could close the literal early.
    clsString testo;
    testo.AssignBytes(byte.constData(), static_cast<int>(byte.size()));
    testo.CompressLZ(false, 9, 2);
    testo.EncodeBase64(76, clsString("\r\n"));
    return testo.ToStdString();
}

// A red picture of 8 by 6 pixels, encoded in memory by the Qt writer that the format name selects.
// The preview test checks the width of 8, so the two change together.
QByteArray Immagine(const char* formato)
{
    QImage immagine(8, 6, QImage::Format_RGB32);
    immagine.fill(Qt::red);
    QByteArray byte;
    QBuffer buffer(&byte);
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, formato);
    return byte;
}

// A one-page PDF made by Qt's own writer.
QByteArray PaginaPdf(const std::string& cartella)
{
    // The file goes in the test's own folder under a fixed name, so a second call in the same test
    // overwrites the first. The failure check is an EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value.
    const std::string file = cartella + "/pagina.pdf";
    QTextDocument documento;
    documento.setPlainText(QStringLiteral("Verbale"));
    EXPECT_TRUE(EsportaDocumentoPdf(documento, QString::fromStdString(file)));
    QFile letto(QString::fromStdString(file));
    letto.open(QIODevice::ReadOnly);
    return letto.readAll();
}

// The fixture shared by the tests of both web forms. Its helpers prepare the archive, open the
// forms and queue answers for modal windows; an answer must be queued before the action that opens
// the window, because that action does not return until the window is closed.
class FormeWebTest : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the web forms are registered, before any test asks
        // ApriForm for one of them by name.
        FascicoliTest::SetUp();
        RegistraFormWeb();
    }

    // Sections 101 "Assemblee" > 102 "Verbali"; in "Verbali" a PDF for all (10), a JPEG for Rossi (11), a PNG (12);
    // a note of Rossi; a second condominium with a document and a text of its own.
    void ArchivioWeb(bool conCF)
    {
        // The rows are listed parents first: section 101 before its child 102, condominium 2
        // before its section and document. Nothing here inserts condominium 1 or persons 42 and
        // 43, which the archive must already supply. The documents and texts start with Modificato
        // at 0, so a test can tell which ones an operation has flagged.
        std::vector<std::string> righe = {
            "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) values(101,0,1,'Assemblee',1,'001')",
            "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) "
            "values(102,101,1,'Verbali',1,'001.001')",
            Contenuto(10, 1, 102, "null", "Verbale", Codificato(PaginaPdf(Cartella)), 0),
            Contenuto(11, 1, 102, "42", "Foto", Codificato(Immagine("JPG")), 0),
            Contenuto(12, 1, 102, "null", "Schema", Codificato(Immagine("PNG")), 0),
            "insert into TestiWEB(idTestoWEB,idCondominio,idPersona,TipoTesto,Nota,Modificato) "
            "values(201,1,42,1,'Nota di Rossi',0)",
            "insert into Condomini(idCondominio,Nome) values(2,'Secondo')",
            "insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) values(201,0,2,'Altro',1,'001')",
            Contenuto(20, 2, 201, "null", "Altrui", Codificato("x"), 0),
            "insert into TestiWEB(idTestoWEB,idCondominio,TipoTesto,Nota,Modificato) values(202,2,4,'Altrove',0)",
        };
        // Names supplier 51 as administrator of condominium 1. Without this row the forms show the
        // missing tax code message on opening, which a test must then be ready to answer.
        if (conCF)
            righe.push_back("update Condomini set idAmministratore=51 where idCondominio=1");
        Archivio(righe);
    }

    // Builds the insert by joining strings. The person goes in unquoted, so "null" becomes an SQL
    // NULL and "42" a number; title and document go in quoted and must hold no apostrophe. The id
    // serves as Ordine too, so documents 10, 11 and 12 sort in that order. The file name ends in
    // ".bin" whatever the content, so its extension tells nothing about a PDF or a picture.
    static std::string Contenuto(int id, int condominio, int sezione, const std::string& persona,
                                 const std::string& titolo, const std::string& documento, int modificato)
    {
        return "insert into Contenuti(idContenuto,idCondominio,idSezione,idPersona,Titolo,NomeFile,Documento,"
               "Modificato,Ordine) values(" + std::to_string(id) + "," + std::to_string(condominio) + "," +
               std::to_string(sezione) + "," + persona + ",'" + titolo + "','" + titolo + ".bin','" + documento +
               "'," + std::to_string(modificato) + "," + std::to_string(id) + ")";
    }

    // Opens the form and lets pending events run before handing it over. The checks here record a
    // failure without stopping the test, as the function returns a reference.
    TfrmPubblicazioneWEB& ApriPubblicazione()
    {
        EXPECT_TRUE(ApriForm(clsString("frmPubblicazioneWEB")));
        support::ProcessEvents();
        EXPECT_NE(frmPubblicazioneWEB, nullptr);
        return *frmPubblicazioneWEB;
    }

    // The section picked in the tree, so that its documents become the form's list.
    void ScegliSezioneAlbero(TfrmPubblicazioneWEB& form, int idSezione)
    {
        // A failed ASSERT leaves just this helper, not the test that called it; callers check the
        // record count afterwards. The master is refreshed after the selection, so that it is read
        // again for the new section.
        ASSERT_TRUE(form.trvSezioni->ItemSelect(idSezione));
        RefreshDataSet(form.Master());
        support::ProcessEvents();
    }

    // The portal of the test's server, with its certificate trusted, and the condominium's code on it.
    void CollegaPortale(const HttpFake& portale)
    {
        // The address and certificate come from the running fake, so it must be started before
        // this is called. The code CONDO1 is also the "user_folder" of the mail scripted in the
        // download test.
        EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneHostPortale, clsString(portale.Url("").c_str())));
        EXPECT_TRUE(Gestione.WriteSetting("CertificatiFidati", clsString(portale.CertificateFile().c_str())));
        Exec("update Condomini set CodiceWEB='CONDO1' where idCondominio=1");
    }

    // The next password request answered "pw".
    static void RispondiPassword()
    {
        support::Answer(
            [](vcl::TModalCall& call) {
                // A window of another kind is cancelled, so an unexpected dialogue cannot leave
                // the test waiting. The password is written before Conferma is called.
                auto* dialogo = dynamic_cast<condavero::TfrmChiediOperatore*>(call.Window);
                if (dialogo == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                dialogo->txtPassword->SetText(QStringLiteral("pw"));
                dialogo->Conferma();
                return static_cast<int>(vcl::mrOk);
            },
            "password");
    }

    // The next picker: the rows ticked and confirmed.
    static void Spunta(const std::vector<int>& righe)
    {
        // The row list is captured by value: the answer runs later, when the picker opens, and by
        // then the caller's temporary list is gone. The numbers are positions in the picker, not
        // person ids.
        support::Answer(
            [righe](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
                if (form == nullptr) {
                    ADD_FAILURE() << "non e' una scelta: " << call.Kind.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                for (const int riga : righe)
                    form->Spunta(riga, true);
                support::Click(form->cmdTlbConferma);
                // A modal result of 0 means that the click did not close the form; mrCancel is
                // then returned in its place.
                return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
            },
            "spunta");
    }
};

TEST_P(FormeWebTest, WithoutTheAdministratorsTaxCodeBothFormsSaySoAndStayOpen)
{
    // With no administrator set, both forms have a message to show on opening, so an answer is
    // queued ahead of each one. The order of opening fixes the order in Messaggi: publishing at 0,
    // mail at 1.
    ArchivioWeb(false);
    RispondiMessaggio();
    ApriPubblicazione();
    RispondiMessaggio();
    ASSERT_TRUE(ApriForm(clsString("frmPostaWEB")));
    support::ProcessEvents();
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0], kSenzaCF);
    EXPECT_EQ(Messaggi[1], "La Posta su WEB richiede il codice fiscale dell'amministratore!\n\nVerifica che nei dati "
                           "del Condominio sia indicato chi ne \xc3\xa8 l'amministratore e che quest'ultimo (nei "
                           "Fornitori) abbia indicato il codice fiscale corretto.");
    EXPECT_NE(frmPubblicazioneWEB, nullptr);
    EXPECT_NE(frmPostaWEB, nullptr);
}

// A second section stored with a path that puts it first: a reader is shown the sections in their own order and the
// stored paths stay as they were.
TEST_P(FormeWebTest, UnderReadingOnlyTheSectionsFollowThePathsComputedAndLeaveThoseStored)
{
    ArchivioWeb(true);
    // Section 103 has Ordine 2, which places it after 101, but its stored path '000' sorts before
    // '001'. The two orders disagree, so the tree shows which one was followed.
    Exec("insert into Sezioni(idSezione,idBase,idCondominio,Sezione,Ordine,Path) values(103,0,1,'Bilanci',2,'000')");
    const std::string percorsi = "select Path from Sezioni where idSezione=";
    // Guards the premise: if the computed path were also "000", the order of the tree would prove
    // nothing.
    EXPECT_NE(PercorsiSezioni(1).at(103), "000") << "the stored path is out of step";
    Gestione.Rights.Clear();
    // The read right has to be in place while the form opens. Gestione is shared state, so the
    // entry is cleared as soon as the form is open.
    Gestione.Rights.AddEntry(ParolaChiaveForm(clsString("frmPubblicazioneWEB")), clsString("R"));
    TfrmPubblicazioneWEB& form = ApriPubblicazione();
    Gestione.Rights.Clear();
    ASSERT_EQ(form.trvSezioni->topLevelItemCount(), 2);
    EXPECT_EQ(condavero::TVornTreeView::NodeKey(form.trvSezioni->topLevelItem(0)), 101);
    EXPECT_EQ(condavero::TVornTreeView::NodeKey(form.trvSezioni->topLevelItem(1)), 103);
    EXPECT_EQ(Text(percorsi + "103"), "000");
    EXPECT_EQ(Text(percorsi + "102"), "001.001");
}

TEST_P(FormeWebTest, ThePreviewShowsAPdfInTheViewerAJpegAsAPictureAndAPngNothing)
{
    ArchivioWeb(true);
    TfrmPubblicazioneWEB& form = ApriPubblicazione();
    EXPECT_EQ(form.trvSezioni->topLevelItemCount(), 1);
    ScegliSezioneAlbero(form, 102);
    db::TDataSet* contenuti = form.Master();
    ASSERT_EQ(contenuti->RecordCount(), 3);
    struct Caso {
        int id;
        bool pdf;
        bool immagine;
    } casi[] = {{10, true, false}, {11, false, true}, {12, false, false}};
    for (const Caso& caso : casi) {
        ASSERT_TRUE(LocateId(contenuti, "idContenuto", caso.id));
        form.MostraAnteprima();
        // isVisibleTo asks whether the control would show if the form did, so the result does not
        // depend on the form being on screen.
        EXPECT_EQ(form.pdf->isVisibleTo(&form), caso.pdf) << caso.id;
        EXPECT_EQ(form.img->isVisibleTo(&form), caso.immagine) << caso.id;
        EXPECT_EQ(form.UltimoId, caso.id);
        if (caso.id == 10)
            support::Grab(&form, QStringLiteral("frmPubblicazioneWEB"));
    }
    EXPECT_EQ(form.img->Picture().Width(), 8) << "the JPEG stays in the picture";
    // Returning to the PDF after the PNG case checks that the viewer is filled again once it has
    // been hidden.
    ASSERT_TRUE(LocateId(contenuti, "idContenuto", 10));
    form.MostraAnteprima();
    EXPECT_GT(form.pdfPagine->pixmap().height(), 100) << "the PDF's page is drawn";
    // The sampled point is 3 pixels in from the top right corner, away from the short text at the
    // left, so it shows the paper and not a letter.
    const QImage pagina = form.pdfPagine->pixmap().toImage();
    EXPECT_EQ(pagina.pixelColor(pagina.width() - 3, 3), QColor(Qt::white)) << "on white paper";
    // The personal document is drawn in blue, the common ones in the grid's text colour.
    for (const auto& [id, blu] : {std::pair{11, true}, std::pair{10, false}}) {
        ASSERT_TRUE(LocateId(contenuti, "idContenuto", id));
        vcl::TColor fondo = 0;
        vcl::TColor testo = 0;
        // The handler is called directly, with the dataset already on the record, so the colour
        // can be checked without painting the grid. Document 11 belongs to person 42 and must come
        // out blue; document 10 has no person.
        form.dbg->OnSelectBackColor(form.dbg, 0, 0, contenuti, fondo, testo);
        EXPECT_EQ(testo == vcl::clBlue, blu) << id;
    }
}

TEST_P(FormeWebTest, CreateLeavesOutWhoHasANoteAndReactivateTouchesThisCondominiumOnly)
{
    ArchivioWeb(true);
    TfrmPubblicazioneWEB& form = ApriPubblicazione();
    // Both rows are ticked, yet Rossi's count must stay at 1, the note 201 from ArchivioWeb.
    // Person 43 had none and must gain one of TipoTesto 1.
    Spunta({0, 1});
    form.cmdCreaNoteClick();
    EXPECT_EQ(Int("select count(*) from TestiWEB where idCondominio=1 and idPersona=42"), 1) << "Rossi had one";
    EXPECT_EQ(Int("select count(*) from TestiWEB where idCondominio=1 and idPersona=43 and TipoTesto=1"), 1);
    EXPECT_EQ(form.pag->ActivePage(), form.tbsNotePersonali);

    RispondiMessaggio();
    form.cmdRiattivaClick();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto!");
    // This condominium's documents and texts are flagged to publish again, the other condominium's are not.
    struct Caso {
        const char* righe;
        // Each string completes "select count(*) from". The 3 are documents 10, 11 and 12, all
        // stored with Modificato 0; document 20 and text 202 belong to condominium 2 and must
        // still be at 0.
        int quante;
    } casi[] = {{"Contenuti where idCondominio=1 and Modificato=1", 3},
                {"Contenuti where idContenuto=20 and Modificato=0", 1},
                {"TestiWEB where idTestoWEB=202 and Modificato=0", 1},
                {"TestiWEB where idTestoWEB=201 and Modificato=1", 1}};
    for (const Caso& caso : casi)
        EXPECT_EQ(Int(std::string("select count(*) from ") + caso.righe), caso.quante) << caso.righe;
}

TEST_P(FormeWebTest, TheMailFiltersPassOnlyMessagesToSendAndToReadAndANewOneStartsToSend)
{
    ArchivioWeb(true);
    // The last two values are Tipo and DaLeggere, combined so that the filters overlap: A is to
    // send and to read, B to send, C to read, D neither. E is to read as well, but in condominium
    // 2.
    for (const char* valori : {"1,42,'A','|',1", "1,42,'B','|',0", "1,43,'C','<',1", "1,43,'D','>',0",
                               "2,60,'E','<',1"})
        Exec(std::string("insert into PostaWEB(idCondominio,idPersona,Oggetto,Tipo,DaLeggere) values(") + valori +
             ")");
    ASSERT_TRUE(ApriForm(clsString("frmPostaWEB")));
    support::ProcessEvents();
    TfrmPostaWEB& form = *frmPostaWEB;
    support::Grab(&form, QStringLiteral("frmPostaWEB"));
    db::TDataSet* posta = form.Master();
    // Walks the dataset and joins the one-letter subjects, so a single string checks which
    // messages pass and in what order. It leaves the dataset at its end.
    const auto oggetti = [posta] {
        std::string elenco;
        for (posta->First(); !posta->Eof(); posta->Next())
            elenco += Utf8(GetFieldAsString(posta, "Oggetto"));
        return elenco;
    };
    EXPECT_TRUE(form.ckDelCondominio->Checked());
    EXPECT_EQ(oggetti(), "ABCD");
    struct Caso {
        bool daLeggere;
        bool daInviare;
        // The two conditions are joined by "and": to read gives A and C, to send gives A and B,
        // both together leave A. With neither ticked the filter must be switched off, not just let
        // everything through.
        const char* passano;
    } casi[] = {{true, false, "AC"}, {false, true, "AB"}, {true, true, "A"}, {false, false, "ABCD"}};
    for (const Caso& caso : casi) {
        form.ckDaLeggere->SetChecked(caso.daLeggere);
        form.ckDaInviare->SetChecked(caso.daInviare);
        form.ckDaLeggereClick();
        EXPECT_EQ(oggetti(), caso.passano) << caso.daLeggere << caso.daInviare;
        EXPECT_EQ(posta->Filtered(), caso.daLeggere || caso.daInviare);
    }
    form.ckDelCondominio->SetChecked(false);
    form.ckDelCondominioClick();
    // With one letter to a subject, the length is the number of messages: A to D plus E.
    EXPECT_EQ(oggetti().size(), 5u) << "every condominium's messages";
    form.ckDelCondominio->SetChecked(true);
    form.ckDelCondominioClick();
    EXPECT_EQ(oggetti(), "ABCD");

    // The clock is fixed before Append, which fills in the new record's date, and the last minute
    // of the year makes every part of the date and time predictable. Cancel then drops the record
    // unsaved.
    const support::OrologioFisso orologio(db::EncodeDateTime({2025, 12, 31, 23, 59}));
    posta->Append();
    EXPECT_EQ(Utf8(GetFieldAsString(posta, "Tipo")), "|");
    EXPECT_TRUE(GetFieldAsBool(posta, "DaLeggere"));
    EXPECT_EQ(condavero::TestoDataOra(posta->FieldByName("DataOra")->AsDateTime()), "20251231235900");
    posta->Cancel();
}

TEST_P(FormeWebTest, TheMailDownloadShowsTheAnswerAndTheNewMessageInArrivo)
{
    ArchivioWeb(true);
    HttpFake portale(true);
    ASSERT_TRUE(portale.Running()) << portale.Error();
    CollegaPortale(portale);
    // P0001 is the "from" of the scripted mail, so the sender is known to the condominium.
    Exec("update Persone set CodiceWEB='P0001',PasswordWEB='x' where idCondominio=1");
    portale.Script({{200, "{\"mails\":[{\"uuid\":\"u-9\",\"user_folder\":\"CONDO1\",\"from\":\"P0001\","
                          "\"subject\":\"Ascensore\",\"text\":\"Fermo\",\"date\":\"20250401101500\"}]}"}});
    ASSERT_TRUE(ApriForm(clsString("frmPostaWEB")));
    support::ProcessEvents();
    TfrmPostaWEB& form = *frmPostaWEB;
    // Both answers are queued before the download starts: it asks for the password and ends with a
    // message.
    RispondiPassword();
    RispondiMessaggio();
    form.cmdDownloadMailsClick(2);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto!");
    EXPECT_NE(form.memEsito->Text().indexOf(QStringLiteral("Ascensore")), -1);
    db::TDataSet* posta = form.Master();
    // Locating the message also makes it the current record, which the checks below read.
    ASSERT_TRUE(LocateText(posta, "Oggetto", "Ascensore"));
    EXPECT_EQ(Utf8(GetFieldAsString(posta, "Tipo")), "<");
    EXPECT_TRUE(GetFieldAsBool(posta, "DaLeggere"));
    EXPECT_EQ(Utf8(GetFieldAsString(posta, "calTesto")), "Fermo");
}

TEST_P(FormeWebTest, ThePublishButtonSaysDoneOrAnErrorAndShowsTheAnswer)
{
    ArchivioWeb(true);
    HttpFake portale(true);
    ASSERT_TRUE(portale.Running()) << portale.Error();
    CollegaPortale(portale);
    // The operator || joins text in both SQLite and PostgreSQL, so person 42 gets the code P42 on
    // either.
    Exec("update Persone set CodiceWEB='P'||idPersona,PasswordWEB='x' where idCondominio=1");
    // Document 10 is the one document flagged, so its Modificato tells whether the publishing went
    // through.
    Exec("update Contenuti set Modificato=1 where idContenuto=10");
    TfrmPubblicazioneWEB& form = ApriPubblicazione();
    // Runs one publishing against one scripted answer and returns its message. Messaggi is emptied
    // first, so that messages of an earlier run are not counted; if there is not exactly one, the
    // text returned carries the number, and the comparison fails with that in view. The click goes
    // through the button itself, so its connection to the handler is tested too.
    const auto pubblica = [&form, &portale, this](const std::string& risposta) {
        portale.Script({{200, risposta}});
        Messaggi.clear();
        RispondiPassword();
        RispondiMessaggio();
        form.cmdPubblica->click();
        return Messaggi.size() == 1 ? Messaggi[0] : std::string("<messaggi: ") + std::to_string(Messaggi.size());
    };

    // The answer has status 200 but no brace, and must still count as an error. The flag therefore
    // stays at 1, which leaves document 10 to publish in the second run; the order of the two runs
    // matters.
    EXPECT_EQ(pubblica("senza graffa"), "Si \xc3\xa8 verificato un errore!");
    EXPECT_EQ(Int("select count(*) from Contenuti where idContenuto=10 and Modificato=1"), 1) << "still to publish";
    EXPECT_EQ(pubblica("{\"esito\":\"pubblicato\"}"), "Fatto!");
    EXPECT_NE(form.memEsito->Text().indexOf(QStringLiteral("pubblicato")), -1) << form.memEsito->Text().toStdString();
    EXPECT_EQ(Int("select count(*) from Contenuti where idContenuto=10 and Modificato=0"), 1);
    const auto richieste = portale.Requests();
    // One request for each run, so index 1 is the successful one. The size is asserted first
    // because the next line indexes the list.
    ASSERT_EQ(richieste.size(), 2u);
    EXPECT_EQ(richieste[1].Field("command")->value, "publish");
}

// Runs every test of the fixture once on SQLite and once on PostgreSQL, so the SQL written in them
// has to be valid on both.
INSTANTIATE_TEST_SUITE_P(Archivi, FormeWebTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
