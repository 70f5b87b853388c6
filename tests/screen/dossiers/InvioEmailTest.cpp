/*
 * Drives the e-mail dispatch form of a dossier against a local SMTP fake and checks the mails,
 * zips, dialog texts and Log rows that result. A test seeds the archive with Dossier, queues the
 * form actions and the dialog answers, and only then opens the form, since the modal dialogs run
 * inside that call. Box and Messaggi gather the texts shown on the way, so they are read after the
 * form has closed. The fake must be listening before its host is typed into the form.
 */
#include "FascicoliFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/platform/zip/ZipReader.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using contesto::test::Utf8;
using fascicoli::test::Contenuto;
using condavero::fakes::SmtpSink;

class InvioEmailTest : public fascicoli::test::FascicoliTest {
protected:
    // Dossier 7 of channel `tipo`: Rossi, Bianchi and the plumber as common recipients, one common document and
    // one for Rossi alone.
    void Dossier(const std::string& tipo, bool comuneEsiste = true)
    {
        // When the file is not wanted, the row still gets a path, but to a file nobody creates, so
        // the dossier looks complete in the database and fails only on disk.
        Comune = comuneEsiste ? Documento("comune.pdf", "PDF comune") : Cartella + "/manca.pdf";
        Personale = Documento("personale.pdf", "PDF di Rossi");
        // Row 70 has no recipient tied to it, which makes it common. Recipient row 83 ties
        // document 71 to person 42, so Rossi appears twice: as a common recipient (80) and as the
        // owner of 71.
        Archivio({
            "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,SendSubject,SendText,Stato) "
            "values(7,1,'" + tipo + "','Convocazione','Oggetto della mail','Testo della mail','B')",
            "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento) "
            "values(70,7,0,'D',1,'" + Comune + "')",
            "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento) "
            "values(71,7,0,'D',2,'" + Personale + "')",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) values(80,7,42,1)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) values(81,7,43,2)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idFornitore,Ordine) "
            "values(82,7,50,3)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idContenutoFascicolo,idPersona,"
            "Ordine) values(83,7,71,42,4)",
        });
    }

    // Opens the dispatch form of dossier 7, types the server (and user and password) and presses "invia"; the
    // question "Procedo" is answered Yes, the send question with `spedire`, `messaggi` dialogs confirmed.
    void Invia(char modo, const std::string& server, int spedire, int messaggi, const std::string& utente = "",
               const std::string& password = "")
    {
        // The callback is only registered here and runs when ApriInvioFascicolo shows the form
        // further down. It captures by reference, which holds because that call happens before
        // Invia returns.
        SuInvio([&](TfrmPasswordFascicolo& form) {
            form.cmbHost->SetText(QString::fromStdString(server));
            form.txtUser->SetText(QString::fromStdString(utente));
            form.txtEMail->SetText(QStringLiteral("studio@esempio.it"));
            form.txtPassword->SetText(QString::fromStdString(password));
            support::Grab(&form, QStringLiteral("frmPasswordFascicolo_%1").arg(QChar(modo)));
            form.cmdEsegui->Click();
        });
        // Answers are queued in the order the dialogs appear: first the confirmation, then the
        // send question, then the messages. 6 is Yes and 7 is No.
        RispondiBox(6);
        // Zero means the run is expected to stop before the send question, so no answer is queued
        // for it.
        if (spedire != 0)
            RispondiBox(spedire);
        for (int i = 0; i < messaggi; ++i)
            RispondiMessaggio();
        // A fatal assertion in a helper ends only the helper; the calling test goes on and checks
        // its own expectations.
        ASSERT_EQ(ApriInvioFascicolo(modo, 7, 0), 1);
    }

    // Looks at the top level of the dossiers folder only, and the extension must be lower case to
    // count.
    std::vector<std::string> ZipNelleCartella() const
    {
        std::vector<std::string> zips;
        for (const auto& voce : fs::directory_iterator(Utf8(sqlEngine->DossiersFolder())))
            if (voce.path().extension() == ".zip")
                zips.push_back(voce.path().filename().string());
        return zips;
    }

    // Full paths set by Dossier; empty until it has run.
    std::string Comune;
    std::string Personale;
};

// The mails carry 2 + 1 + 1 = 4 attachments, matching the "4 documenti a 3 destinatari" of the
// first message. Rossi gets the common zip and his own, the other two only the common one.
TEST_P(InvioEmailTest, SendsOneMailPerRecipientWithTheCommonAndOwnZipsAndLogsEach)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.Running()) << sink.Error();
    Dossier("L");
    Invia('L', sink.Host(), 6, 2);
    EXPECT_EQ(Box.at(0), "Procedo con: Spedisci email smtps?");
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Ho spedito 4 documenti a 3 destinatari.", "Fatto."}));

    const std::vector<condavero::fakes::MailMessage> posta = sink.Messages();
    ASSERT_EQ(posta.size(), 3u);
    // A set, because the order of sending is not under test here; three distinct entries in three
    // mails prove that nobody was written to twice.
    std::set<std::string> destinatari;
    for (const auto& mail : posta) {
        destinatari.insert(mail.to);
        EXPECT_EQ(mail.subject, "Oggetto della mail");
        EXPECT_NE(mail.body.find("Testo della mail"), std::string::npos);
        const std::regex zipC("CNDV7_[0-9]{14}_C\\.zip");
        const std::regex zipP("CNDV7_[0-9]{14}_P\\.zip");
        const bool rossi = mail.to.find("rossi@esempio.it") != std::string::npos;
        // Fatal on purpose: the lines below index the attachments, and the common zip must come
        // first.
        ASSERT_EQ(mail.attachments.size(), rossi ? 2u : 1u) << mail.to;
        EXPECT_TRUE(std::regex_match(mail.attachments[0].fileName, zipC)) << mail.attachments[0].fileName;
        if (rossi) {
            EXPECT_TRUE(std::regex_match(mail.attachments[1].fileName, zipP)) << mail.attachments[1].fileName;
        }
    }
    EXPECT_EQ(destinatari.size(), 3u);
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7"), 3);
    EXPECT_NE(Text("select Comandi from Log where idFascicolo=7 and Comandi like '%rossi%'").find("_P.zip"),
              std::string::npos);
}

// Answering No (7) to the send question leaves one closing message instead of two and writes the
// list file.
TEST_P(InvioEmailTest, ListOnlyWritesTheListWithoutThePasswordAndSendsNothing)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.Running()) << sink.Error();
    Dossier("L");
    Invia('L', sink.Host(), 7, 1, "utente", "segretissima");
    EXPECT_EQ(Box.at(1).rfind("Vuoi spedire le email?", 0), 0u);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Fatto."});
    EXPECT_TRUE(sink.Messages().empty());
    const std::string elenco = Contenuto(Utf8(sqlEngine->PrivateFolder()) + "/ElencoMail.txt");
    EXPECT_NE(elenco.find("\tutente\t"), std::string::npos) << elenco;
    EXPECT_NE(elenco.find("\trossi@esempio.it\t"), std::string::npos);
    // Looks for a run of at least 37 dashes closed by CRLF, so the line ending is checked as well.
    EXPECT_NE(elenco.find(std::string(37, '-') + "\r\n"), std::string::npos);
    EXPECT_EQ(elenco.find("segretissima"), std::string::npos);
    // Counts the whole Log table: a list that was not sent must leave no trace of a dispatch.
    EXPECT_EQ(Int("select count(*) from Log"), 0);
}

// Channel D prefers the certified address, and falls back to the ordinary one for Bianchi, who has
// none.
TEST_P(InvioEmailTest, CertifiedModeWritesToThePecWhenThereIsOne)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.Running()) << sink.Error();
    Dossier("D");
    Invia('D', sink.Host(), 6, 2);
    std::set<std::string> destinatari;
    for (const auto& mail : sink.Messages())
        destinatari.insert(mail.to);
    EXPECT_EQ(destinatari.count("rossi@pec.esempio.it"), 1u);
    EXPECT_EQ(destinatari.count("bianchi@esempio.it"), 1u) << "no PEC: the ordinary address";
}

TEST_P(InvioEmailTest, RefusesWithoutServerOrCommonDocumentLeavingNoZip)
{
    // Both obstacles are present from the start. The first run reports only the server, which
    // shows that the server is checked before the documents.
    Dossier("L", false);
    Invia('L', "", 0, 2);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Manca il nome del server di posta in uscita!",
                                                  "Invio non completato!"}));
    // Messaggi accumulates over runs; without this the second comparison would see four texts.
    Messaggi.clear();
    Invia('L', "127.0.0.1:9", 0, 2);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Mancano alcuni documenti comuni, non posso proseguire!",
                                                  "Invio non completato!"}));
    EXPECT_TRUE(ZipNelleCartella().empty());
}

// Only Bianchi is served: the plumber's refusal ends the run before Rossi's turn, even though
// Rossi has the lowest Ordine. The Log must agree with what the sink really received.
TEST_P(InvioEmailTest, ARefusedRecipientStopsTheSendingAndTheLogTellsWhoGotIt)
{
    SmtpSink sink(SmtpSink::Security::Plain, "", "", {"idraulico@esempio.it"});
    ASSERT_TRUE(sink.Running()) << sink.Error();
    Dossier("L");
    Invia('L', sink.Host(), 6, 2);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Errore nell'invio delle email!", "Invio non completato!"}));
    const auto posta = sink.Messages();
    ASSERT_EQ(posta.size(), 1u);
    EXPECT_EQ(posta[0].to, "bianchi@esempio.it");
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7"), 1);
    EXPECT_NE(Text("select Comandi from Log where idFascicolo=7").find("bianchi@esempio.it"), std::string::npos);
}

TEST_P(InvioEmailTest, AMissingOwnDocumentIsNotSentAndNamed)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.Running()) << sink.Error();
    Dossier("L");
    // Removed after the rows are written, so the dossier still refers to the file.
    fs::remove(Personale);
    // Only compared with null, to prove that the callback ran; the form must not be used through
    // it after the dispatch has returned.
    TfrmPasswordFascicolo* aperto = nullptr;
    // Written out instead of using Invia, because memUtente has to be read after the click while
    // the form is still open.
    SuInvio([&](TfrmPasswordFascicolo& form) {
        form.cmbHost->SetText(QString::fromStdString(sink.Host()));
        form.txtEMail->SetText(QStringLiteral("studio@esempio.it"));
        form.cmdEsegui->Click();
        aperto = &form;
        EXPECT_NE(form.memUtente->Text().toStdString().find("personale.pdf"), std::string::npos)
            << form.memUtente->Text().toStdString();
    });
    RispondiBox(6);
    RispondiBox(6);
    RispondiMessaggio();
    RispondiMessaggio();
    ApriInvioFascicolo('L', 7, 0);
    EXPECT_NE(aperto, nullptr);
    EXPECT_EQ(Messaggi.at(0), "Errore nell'invio delle email!");
    // Mails to the other recipients are allowed; what must not happen is Rossi getting the common
    // zip without his own.
    for (const auto& mail : sink.Messages())
        EXPECT_EQ(mail.to.find("rossi"), std::string::npos) << "sent without its own document";
}

// Runs each test above once per database, with the backend's name as suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Archivi, InvioEmailTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
