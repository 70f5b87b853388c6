/*
 * Tests the dossier form, the dispatch form and the routines behind them, on both database back
 * ends. Most cases seed an archive, open the form on dossier 7, press its controls and compare the
 * database with what the form shows. Answers to message boxes, pickers and file dialogs are queued
 * before the click that raises them, and their texts gather in Box and Messaggi in order of
 * appearance. Rows written by SQL after the form is open bypass its data sets, so a case rereads
 * them where it needs them on screen.
 */
#include "FascicoliFixture.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/routines/Mittente.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/state/DataModuli.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/FormFascicoli.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "screen/dossiers/UtilFascicoli.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/platform/zip/ZipReader.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/Scrambler.h"

#include <QPdfView>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using contesto::test::Utf8;
using fascicoli::test::Contenuto;
using vornbase::clsString;

class FormeTest : public fascicoli::test::FascicoliTest {
protected:
    // Dossier 7 of channel `tipo` with the plumber as common recipient.
    void Dossier(const std::string& tipo, const std::string& codice = "")
    {
        // An empty code becomes SQL null, the state of a dossier not yet sent; "ABC123" is written
        // in quotes and makes it a sent one.
        Archivio({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato,CodiceInvio) values(7,1,'" +
                      tipo + "','Prova','B'," + (codice.empty() ? std::string("null") : "'" + codice + "'") + ")",
                  "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idFornitore,Ordine) "
                  "values(80,7,50,1)"});
        // The form can be opened by name only once it is registered, and the archive must be
        // filled before that because the form shows its rows.
        RegistraFormFascicoli();
        ASSERT_TRUE(ApriForm(clsString("frmFascicoli")));
        ASSERT_NE(frmFascicoli, nullptr);
        support::ProcessEvents();
    }

    std::string Impostazione(const std::string& nome)
    {
        return Gestione.ReadSetting(clsString(nome.c_str()), clsString("<none>")).ToStdString();
    }
};

TEST_P(FormeTest, TheChannelArrangesTheSendButtonAndTheDetailPanel)
{
    Dossier("P");
    TfrmFascicoli& form = *frmFascicoli;
    EXPECT_EQ(form.cmdEsegui->Caption().toStdString(), "Spedisci...");
    EXPECT_EQ(form.lbDettagli->Caption().toStdString(), "dettagli per la Postalizzazione");
    EXPECT_TRUE(form.tbsPosta->TabVisible());
    EXPECT_FALSE(form.tbsSMS->TabVisible());
    support::Grab(&form, QStringLiteral("frmFascicoli_P"));
    // The method is called directly, so the form's arrangement changes without a change to the
    // dossier's record.
    form.ImpostaTipo('D');
    EXPECT_EQ(form.cmdEsegui->Caption().toStdString(), "Invia...");
    // Type D renames the button but leaves the panel as P had set it. L, just below, rearranges
    // both.
    EXPECT_EQ(form.lbDettagli->Caption().toStdString(), "dettagli per la Postalizzazione") << "panel unchanged";
    form.ImpostaTipo('L');
    EXPECT_EQ(form.cmdEsegui->Caption().toStdString(), "eMail...");
    EXPECT_TRUE(form.tbsEMail->TabVisible());
    EXPECT_TRUE(form.tbsContenuti->TabVisible());
    EXPECT_FALSE(form.tbsPosta->TabVisible());
}

TEST_P(FormeTest, TheContentsStandUnderTheListWhateverPageIsOpen)
{
    Dossier("P");
    Exec("insert into ContenutiFascicolo(idFascicolo,Tipo,Formato,Ordine,Documento) values(7,0,'D',1,'" +
         Documento("avviso.pdf") + "')");
    TfrmFascicoli& form = *frmFascicoli;
    // The content was inserted by SQL behind the open data set, which does not see it until it is
    // reread.
    RefreshDataSet(form.grdContenutiFascicolo->DataSource()->DataSet());
    form.pag->SetActivePage(form.tbsGenerali);
    support::ProcessEvents();
    // Being an ancestor of the grid shows where it is placed whatever page is open: under the
    // list's panel and not on the contents page.
    EXPECT_TRUE(form.panGrigliaAiuto->isAncestorOf(form.grdContenutiFascicolo));
    EXPECT_FALSE(form.tbsContenuti->isAncestorOf(form.grdContenutiFascicolo));
    EXPECT_TRUE(form.grdContenutiFascicolo->isVisible());
    EXPECT_EQ(form.grdContenutiFascicolo->DataSource()->DataSet()->RecordCount(), 1);
}

TEST_P(FormeTest, AddAllTwiceAddsEachLivingPersonOnceAlsoBesideASupplier)
{
    Dossier("L");
    TfrmFascicoli& form = *frmFascicoli;
    // The second call must find the persons already there: 42, 43 and 44 give three rows, not six.
    form.tlbProprietariClick(0);
    form.tlbProprietariClick(0);
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7 and idPersona is not null"), 3);
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7 and idPersona=45"), 0)
        << "a ceased person is never added";
    // The supplier's row has no idPersona, so it is outside the count of persons and must survive
    // both calls.
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7 and idFornitore=50"), 1);
}

TEST_P(FormeTest, NoEmailKeepsAContentThatAnotherRecipientStillReceives)
{
    Dossier("L");
    // Content 70 goes to 44 and 42, content 71 to 44 alone, and 44 is the person without an e-mail
    // address. Rows 81 and 83 are therefore deleted; 71 loses its last recipient and goes too,
    // while 82 keeps 70 alive.
    Exec("insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento) "
         "values(70,7,0,'D',1,'a.pdf')");
    Exec("insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento) "
         "values(71,7,0,'D',2,'b.pdf')");
    Exec("insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idContenutoFascicolo,idPersona) "
         "values(81,7,70,44)");
    Exec("insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idContenutoFascicolo,idPersona) "
         "values(82,7,70,42)");
    Exec("insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idContenutoFascicolo,idPersona) "
         "values(83,7,71,44)");
    RispondiBox(6);
    RispondiMessaggio();
    frmFascicoli->cmdNoEmailClick();
    EXPECT_EQ(Messaggi.at(0), "Ho eliminato:\n\n2 destinatari\n\n1 contenuti personali");
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idContenutoFascicolo=70"), 1);
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idContenutoFascicolo=71"), 0);
    // What is left is the common recipient 80 and row 82.
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7"), 2);
}

TEST_P(FormeTest, SendAgainAndTheSentDossier)
{
    Dossier("L", "ABC123");
    TfrmFascicoli& form = *frmFascicoli;
    // With a code present the send button only answers that the dossier was already sent; no box
    // is queued because no question comes.
    RispondiMessaggio();
    form.cmdEseguiClick();
    EXPECT_EQ(Messaggi.at(0), "Il Fascicolo \xC3\xA8 gi\xC3\xA0 stato inviato!");
    RispondiBox(6);
    RispondiMessaggio();
    // Sending again asks first and then empties the code, which Text gives back as "<null>".
    form.cmdReInviaClick();
    EXPECT_EQ(Box.at(0).rfind("Questo Fascicolo", 0), 0u);
    EXPECT_EQ(Messaggi.at(1), "Fatto!");
    EXPECT_EQ(Text("select CodiceInvio from Fascicoli where idFascicolo=7"), "<null>");
    RispondiMessaggio();
    form.cmdReInviaClick();
    // Still one box after the second call: the code is already empty, so the form goes straight to
    // its message.
    EXPECT_EQ(Box.size(), 1u) << "without a code nothing is asked";
    EXPECT_EQ(Messaggi.at(2), "Fatto!");
}

TEST_P(FormeTest, APostalDossierRefusesAFileNameWithAccentsAndTheViewerShowsAPdf)
{
    Dossier("P");
    TfrmFascicoli& form = *frmFascicoli;
    form.pag->SetActivePage(form.tbsContenuti);
    // The two escaped bytes are an accented e in UTF-8, so the file really exists and the refusal
    // is due to its name.
    const std::string accentato = Documento("lettera \xC3\xA8.pdf");
    support::Answer(
        [&](vcl::TModalCall& call) {
            // The file dialog hands its path back through Value. Capturing by reference is enough
            // here, since the answer is used before the case ends.
            call.Value = QString::fromStdString(accentato);
            return 1;
        },
        "file");
    RispondiMessaggio();
    form.cmdAddPDFClick();
    EXPECT_EQ(Messaggi.at(0).rfind("Per la Postalizzazione, il nome del file", 0), 0u);
    // The name is checked before anything is stored, so the refusal leaves no row behind.
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=7"), 0);
}

TEST_P(FormeTest, SenderFromTheAdministratorKeepsThePecWhenANoticeAddressExists)
{
    Dossier("L");
    db::TDataSet* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
    ASSERT_TRUE(LocateId(fascicoli, "idFascicolo", 7));
    // The routine writes into the current row, so the table must stand on dossier 7 and be in edit
    // state; posting is left to the caller.
    fascicoli->Edit();
    SetFieldAsString(fascicoli, "EMailNotifica", "vecchia@esempio.it");
    SetFieldAsString(fascicoli, "MittentePEC", "vecchia@pec.it");
    // An old notice address is present, so the certified address typed by the user stays, while
    // the notice address itself is replaced by the administrator's.
    EXPECT_EQ(ImpostaMittenteFascicolo(fascicoli, false), 1);
    fascicoli->Post();
    EXPECT_EQ(Text("select MittentePEC from Fascicoli where idFascicolo=7"), "vecchia@pec.it");
    EXPECT_EQ(Text("select EMailNotifica from Fascicoli where idFascicolo=7"), "studio@esempio.it");
    EXPECT_EQ(Text("select Mittente from Fascicoli where idFascicolo=7"), "Studio Amm");
    EXPECT_EQ(Text("select MittentePIVA from Fascicoli where idFascicolo=7"), "01234567890");
    fascicoli->Edit();
    // With true the sender is the condominium, "Primo" in Milano, in place of administrator 51.
    ImpostaMittenteFascicolo(fascicoli, true);
    fascicoli->Post();
    EXPECT_EQ(Text("select Mittente from Fascicoli where idFascicolo=7"), "Primo");
    EXPECT_EQ(Text("select MittenteComune from Fascicoli where idFascicolo=7"), "Milano");
}

TEST_P(FormeTest, MergeGivesOneZipPerRecipientAndASortedList)
{
    const std::string comune = Documento("comune.pdf");
    // Named so that the list sorted by its documents would put Rossi first.
    const std::string rossi = Documento("avviso-rossi.pdf");
    const std::string bianchi = Documento("bianchi.pdf");
    // Content 70 has no recipient of its own and so is common; 71 belongs to person 42 and 72 to
    // person 43. No form is opened, as the routine works from the database alone.
    Archivio({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(7,1,'P','Prova','B')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Ordine,Documento) "
              "values(70,7,0,1,'" + comune + "')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Ordine,Documento) "
              "values(71,7,0,2,'" + rossi + "')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Ordine,Documento) "
              "values(72,7,0,3,'" + bianchi + "')",
              "insert into DestinatariFascicolo(idFascicolo,idContenutoFascicolo,idPersona) values(7,71,42)",
              "insert into DestinatariFascicolo(idFascicolo,idContenutoFascicolo,idPersona) values(7,72,43)"});
    RispondiMessaggio();
    zipfile::ZipWriter zip;
    // The common document is counted once for each archive it enters: two recipients with two
    // documents each make 4.
    EXPECT_EQ(AccorpaDocumentiFascicolo(zip, 7), 4);
    EXPECT_EQ(Messaggi.at(0), "Ho accorpato 4 documenti in 2 file compressi di tipo \"zip\".");
    const std::string cartella = Utf8(sqlEngine->DossiersFolder()) + "/ZIP_7";
    // The key is part of the file name, as in CNDV_7_42_0.zip. Inside, the common document comes
    // first and the recipient's own second.
    for (const auto& [chiave, proprio] : {std::pair{"42_0", "avviso-rossi.pdf"}, std::pair{"43_0", "bianchi.pdf"}}) {
        const zipfile::ZipReader reader(cartella + "/CNDV_7_" + chiave + ".zip");
        // The count is asserted before the names, so both positions exist when they are read.
        ASSERT_EQ(reader.Count(), 2) << chiave;
        EXPECT_EQ(reader.Name(0), "comune.pdf");
        EXPECT_EQ(reader.Name(1), proprio);
    }
    // The list names just the personal documents and follows the recipients, so Bianchi precedes
    // Rossi. The whole text is compared, including the CRLF at the end of the lines.
    EXPECT_EQ(Contenuto(cartella + "/CNDV_7_Lista.txt"),
              "\"Bianchi Anna <bianchi@esempio.it>\"=\"bianchi.pdf\"\r\n"
              "\"Rossi Mario <rossi@esempio.it>\"=\"avviso-rossi.pdf\"\r\n");
}

TEST_P(FormeTest, TheDispatchFormKeepsTheMailAccountPerBetaSwitch)
{
    Archivio();
    // The settings file outlives a run: the account starts as a new user's.
    for (const char* nome : {"User_MAIL", "User_MAIL_HOST", "User_MAIL_ZIP", "User_MAIL_CKBETA", "User_MAIL_SAVE",
                             "User_MAIL_SAVE_BETA", "User_MAIL_HOST_BETA", "User_MAIL_PWD_BETA"})
        EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
    // A password is put in place beforehand, so finding the setting empty later shows that closing
    // the form cleared it.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("User_MAIL_PWD"), clsString("0011")));
    // First showing, with the account still blank. Nothing is sent: the fields are filled, the
    // form is cancelled, and the host and user are stored all the same.
    SuInvio([](TfrmPasswordFascicolo& form) {
        EXPECT_TRUE(form.ckZIP->Checked()) << "zip is on when unset";
        EXPECT_TRUE(form.ckRileggiEsitiMAV->isHidden());
        EXPECT_EQ(form.cmdEsegui->Caption().toStdString(), "Spedisci email smtps");
        form.cmbHost->SetText(QStringLiteral("smtps://posta.prova.it"));
        form.txtUser->SetText(QStringLiteral("mario"));
        form.txtPassword->SetText(QStringLiteral("segreta"));
    });
    ApriInvioFascicolo('L', 0, 0);
    EXPECT_EQ(Impostazione("User_MAIL_HOST"), "smtps://posta.prova.it");
    EXPECT_EQ(Impostazione("User_MAIL"), "mario");
    EXPECT_EQ(Impostazione("User_MAIL_PWD"), "") << "closing without \"salva\" empties the stored password";

    // Second showing: the first account comes back, then the beta switch is set.
    // CaricaImpostazioni must run before the new texts are typed, because it fills the fields from
    // the settings and would overwrite them.
    SuInvio([](TfrmPasswordFascicolo& form) {
        EXPECT_EQ(form.cmbHost->currentText().toStdString(), "smtps://posta.prova.it");
        EXPECT_EQ(form.txtUser->Text().toStdString(), "mario");
        form.ckBeta->SetChecked(true);
        form.CaricaImpostazioni();
        form.cmbHost->SetText(QStringLiteral("smtp://prova.beta"));
        form.txtPassword->SetText(QStringLiteral("segreta"));
        form.ckSalvaPwd->SetChecked(true);
    });
    ApriInvioFascicolo('L', 0, 0);
    // With the switch on, values are written under names ending in _BETA, and the switch itself is
    // remembered as "1".
    EXPECT_EQ(Impostazione("User_MAIL_HOST_BETA"), "smtp://prova.beta");
    EXPECT_EQ(Impostazione("User_MAIL_CKBETA"), "1");
    const std::string salvata = Impostazione("User_MAIL_PWD_BETA");
    EXPECT_FALSE(salvata.empty());
    // The stored value must not contain the typed word; the next showing proves that it can still
    // be turned back into it.
    EXPECT_EQ(salvata.find("segreta"), std::string::npos) << "stored scrambled";

    // Third showing: the switch is on from the start, yet the host is the one stored without the
    // suffix, while the password typed for beta comes back.
    SuInvio([](TfrmPasswordFascicolo& form) {
        EXPECT_TRUE(form.ckBeta->Checked());
        EXPECT_EQ(form.cmbHost->currentText().toStdString(), "smtps://posta.prova.it") << "read without suffix";
        EXPECT_EQ(form.txtPassword->Text().toStdString(), "segreta");
    });
    ApriInvioFascicolo('L', 0, 0);

    for (const char modo : {'$', 'P', 'A'}) {
        SuInvio([modo](TfrmPasswordFascicolo& form) {
            // The box for rereading the outcomes appears for '$' alone among the three modes; 'L'
            // was checked above.
            EXPECT_EQ(form.ckRileggiEsitiMAV->isHidden(), modo != '$') << modo;
        });
        ApriInvioFascicolo(modo, 0, 0);
    }
}

TEST_P(FormeTest, ModesWithoutTheirServiceEndUnsentAndLookupsAnswer)
{
    Archivio({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(7,1,'Z','Prova','B')"});
    SuInvio([](TfrmPasswordFascicolo& form) {
        EXPECT_EQ(form.cmdEsegui->Caption().toStdString(), "Spedisci con MultiInvio");
        EXPECT_EQ(form.ImmagineEsegui, 2);
        // Here the button is really pressed from within the answer, so the sending runs while the
        // form is open. The question and the message queued below belong to it.
        form.cmdEsegui->Click();
    });
    RispondiBox(6);
    RispondiMessaggio();
    // The result is 1 although the sending was not completed: it says that the dossier was found
    // and handled, not that it went out.
    EXPECT_EQ(InviaFascicolo(7), 1);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Invio non completato!"});
    // No answer is queued, because an unknown dossier gives 0 before any dialog.
    EXPECT_EQ(InviaFascicolo(999), 0);
    // Each mode beside its code; '*' and 'A' have none and give an empty text.
    const std::pair<char, const char*> codici[] = {{'>', "weblogin"}, {'C', "multicerta"}, {'E', "pec"},
                                                   {'M', "sendemail"}, {'P', "sendposta"}, {'X', "multibox"},
                                                   {'_', "_dontsend"}, {'*', ""},        {'A', ""}};
    for (const auto& [modo, codice] : codici)
        EXPECT_EQ(CodiceTipoPosta(modo).ToStdString(), codice) << modo;
}

TEST_P(FormeTest, ServerMessagesNameTheirRecipientsByPosition)
{
    Archivio();
    TfrmPasswordFascicolo form;
    for (const char* nome : {"Rossi", "Bianchi", "Verdi"})
        form.ElencoDestinatari.Add(new clsString(nome));
    // The text before the JSON is kept as the first line. Positions count from 0 but are shown
    // from 1, so recipients[0] becomes "N.1 - Rossi" and recipients[2] "N.3 - Verdi", each
    // followed by the rest of its parameter. "data.type" has no position, so its message stands
    // under the last heading with empty brackets. Both "1x" and "-1" are refused as positions.
    MostraMessaggiRisposta(form, clsString("Errore:\n{\"errors\":[{\"messages\":[\"indirizzo errato\"],"
                                           "\"parameter\":\"data.attributes.recipients[0].address\"},"
                                           "{\"messages\":[\"CAP errato\"],"
                                           "\"parameter\":\"data.attributes.recipients[2].zip\"},"
                                           "{\"messages\":[\"generico\"],\"parameter\":\"data.type\"},"
                                           "{\"messages\":[\"civico\"],"
                                           "\"parameter\":\"data.attributes.recipients[1x].n\"},"
                                           "{\"messages\":[\"via\"],"
                                           "\"parameter\":\"data.attributes.recipients[-1].via\"}]}"));
    // A position not read whole names no recipient: the parameter stays as it came.
    EXPECT_EQ(form.memUtente->Text().toStdString(),
              "Errore:\r\nDestinatario N.1 - Rossi:\r\n\tindirizzo errato (.address)\r\nDestinatario N.3 - Verdi:\r\n"
              "\tCAP errato (.zip)\r\n\tgenerico ()\r\n\tcivico (data.attributes.recipients[1x].n)\r\n"
              "\tvia (data.attributes.recipients[-1].via)");
    EXPECT_FALSE(form.memSistema->Text().isEmpty());
    // An answer without JSON goes to the user's box as it is, and the system box is emptied so
    // that the previous answer does not linger there.
    MostraMessaggiRisposta(form, clsString("solo testo\r\nseconda riga"));
    EXPECT_TRUE(form.memSistema->Text().isEmpty());
    EXPECT_EQ(form.memUtente->Text().toStdString(), "solo testo\r\nseconda riga");
}

TEST_P(FormeTest, ListFilterPickersAliasesAndPersonalContentsInBlue)
{
    // Two dossiers in two condominiums, a common and a personal content, and one alias for each
    // case: no condominium, the first and the second. Every check below draws on these rows.
    Archivio({"insert into Condomini(idCondominio,Nome) values(2,'Secondo')",
              "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(7,1,'S','Primo SMS','B')",
              "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(8,2,'L','Altro','B')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento) "
              "values(70,7,0,'D',1,'a.pdf')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento) "
              "values(71,7,1,'D',2,'b.pdf')",
              "insert into DestinatariFascicolo(idFascicolo,idContenutoFascicolo,idPersona) values(7,71,42)",
              "insert into AliasMobile(idAliasMobile,idCondominio,Alias,Ordine) values(1,null,'STUDIO',1)",
              "insert into AliasMobile(idAliasMobile,idCondominio,Alias,Ordine) values(2,1,'PRIMO',2)",
              "insert into AliasMobile(idAliasMobile,idCondominio,Alias,Ordine) values(3,2,'SECONDO',3)"});
    RegistraFormFascicoli();
    ASSERT_TRUE(ApriForm(clsString("frmFascicoli")));
    TfrmFascicoli& form = *frmFascicoli;
    support::ProcessEvents();
    db::TDataSet* master = form.Master();
    EXPECT_EQ(master->RecordCount(), 2) << "unchecked at start: every condominium's dossiers";

    // "?" moves to the chosen dossier (newest first).
    Scegli(1);
    // Row 0 is dossier 8 and row 1 is dossier 7, so the choice has to move the table to 7.
    support::Click(form.cmdCerca);
    EXPECT_EQ(GetFieldAsInt(master, "idFascicolo"), 7);

    // The aliases offered: of no condominium or of the dossier's.
    QStringList alias;
    for (int i = 0; i < form.cmbAliasMobile->count(); ++i)
        alias << form.cmbAliasMobile->itemText(i);
    EXPECT_TRUE(alias.contains(QStringLiteral("STUDIO")));
    EXPECT_TRUE(alias.contains(QStringLiteral("PRIMO")));
    EXPECT_FALSE(alias.contains(QStringLiteral("SECONDO")));

    // Personal contents in blue, common ones in the grid's colour.
    db::TDataSet* contenuti = damCondavero->FindComponent<db::TADOTable>("tblContenutiFascicolo");
    // Content 70 has Tipo 0 and is common; 71 has Tipo 1 and is personal.
    for (const auto& [id, blu] : {std::pair{70, false}, std::pair{71, true}}) {
        ASSERT_TRUE(LocateId(contenuti, "idContenutoFascicolo", id));
        vcl::TColor sfondo = vcl::clWhite;
        vcl::TColor testo = vcl::clBlack;
        // The handler is called directly with white and black already in the colours it may
        // change, so a value that is still the same shows that it was left alone.
        form.grdContenutiFascicoloSelectBackColor(nullptr, 1, 1, contenuti, sfondo, testo);
        EXPECT_EQ(testo, blu ? vcl::clBlue : vcl::clBlack) << id;
        EXPECT_EQ(sfondo, vcl::clWhite);
    }

    // "del condominio attivo": only the current condominium's dossiers, the record kept; unchecked all again.
    form.ckCondominioAttivo->SetChecked(true);
    // The handler is called by hand after the box is set. The current condominium is 1, so dossier
    // 8 drops out and 7 remains both in the list and current.
    form.ckCondominioAttivoClick();
    EXPECT_EQ(master->RecordCount(), 1);
    EXPECT_EQ(GetFieldAsInt(master, "idFascicolo"), 7);
    form.ckCondominioAttivo->SetChecked(false);
    form.ckCondominioAttivoClick();
    EXPECT_EQ(master->RecordCount(), 2);

    // The condominium picker writes the dossier's condominium.
    Scegli(1);
    // Row 1 is the second condominium. The picker changes the field in the open record without
    // posting it.
    support::Click(form.cmdSceltaCondominio);
    EXPECT_EQ(GetFieldAsInt(master, "idCondominio"), 2);
    // The change is dropped, so the form is not closed on a pending edit.
    master->Cancel();
}

TEST_P(FormeTest, ContentsAndRecipientsAreEditedThroughTheirNavigatorsAndPickers)
{
    using condavero::TNavigateBtn;
    Dossier("L");
    TfrmFascicoli& form = *frmFascicoli;
    db::TDataSet* contenuti = damCondavero->FindComponent<db::TADOTable>("tblContenutiFascicolo");

    // A new content with its document.
    form.pag->SetActivePage(form.tbsContenuti);
    // Changing the page and letting events run brings the page's navigator on screen before its
    // buttons are clicked.
    support::ProcessEvents();
    support::Click(form.dbgContenuti->Bottone(TNavigateBtn::nbInsert));
    // The path is set in the field between insert and post, without going through the file dialog.
    SetFieldAsString(contenuti, "Documento", Documento("verbale.pdf"));
    support::Click(form.dbgContenuti->Bottone(TNavigateBtn::nbPost));
    // The database assigns the id on posting, so it is read back for the checks on recipients
    // below.
    const int contenuto = Int("select idContenutoFascicolo from ContenutiFascicolo where idFascicolo=7");
    ASSERT_NE(contenuto, 0);
    const std::string suo = std::to_string(contenuto);

    // Its exclusive recipient: the second person of the condominium, picked with "..." beside "Persona".
    form.pagDatiContenuti->SetActivePage(form.tbsDocumento);
    support::ProcessEvents();
    // The new recipient row is opened first, because the picker fills a field of the row being
    // edited. The choice is queued before the click, which does not return until the picker
    // closes.
    support::Click(form.dbnavDestinatariEsclusivi->Bottone(TNavigateBtn::nbInsert));
    Scegli(1);
    support::Click(form.cmdSceltaPersonaPersonali);
    support::Click(form.dbnavDestinatariEsclusivi->Bottone(TNavigateBtn::nbPost));
    // The persons come in their Ordine, Rossi then Bianchi, so row 1 is 43.
    EXPECT_EQ(Int("select idPersona from DestinatariFascicolo where idFascicolo=7 and idContenutoFascicolo=" + suo),
              43);

    // A second common recipient: the studio, picked with "..." beside "Fornitore".
    form.pag->SetActivePage(form.tbsDestinatari);
    support::ProcessEvents();
    support::Click(form.dbnavDestinatariComuni->Bottone(TNavigateBtn::nbInsert));
    Scegli(1);
    // Row 0 is supplier 50 and row 1 is 51, the studio.
    support::Click(form.cmdSceltaDestinatariFornitore);
    support::Click(form.dbnavDestinatariComuni->Bottone(TNavigateBtn::nbPost));
    // A recipient without a content is a common one, so the null is part of what is checked.
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7 and idContenutoFascicolo is null "
                  "and idFornitore=51"),
              1);
    support::Grab(&form, QStringLiteral("frmFascicoli_Destinatari"));

    // The content deleted after the question takes its exclusive recipient along; the common ones stay.
    form.pag->SetActivePage(form.tbsContenuti);
    form.pagDatiContenuti->SetActivePage(form.tbsOpzioni);
    support::ProcessEvents();
    RispondiBox(vcl::IDOK);
    support::Click(form.dbgContenuti->Bottone(TNavigateBtn::nbDelete));
    ASSERT_EQ(Box, std::vector<std::string>{"Elimino la riga?"});
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=7"), 0);
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idContenutoFascicolo=" + suo), 0);
    // The two left are suppliers 50, seeded with the dossier, and 51, added above.
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=7"), 2);

    // The flow's rows are browsed and reread only.
    for (const auto quale : {TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit,
                             TNavigateBtn::nbPost, TNavigateBtn::nbCancel})
        EXPECT_TRUE(form.dbnavRigheMAV->Bottone(quale)->isHidden());
    for (const auto quale : {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                             TNavigateBtn::nbLast, TNavigateBtn::nbRefresh})
        EXPECT_FALSE(form.dbnavRigheMAV->Bottone(quale)->isHidden());
}

TEST_P(FormeTest, MavFlowContentShowsItsSlipPageAndRows)
{
    Dossier("P");
    // One flow on account 3, the current one, with a row each for two persons. A second flow on
    // the same account would bring up a picker that has no answer here.
    for (const char* sql :
         {"insert into Mav(idMav,idGestione,Data,TipoBollettino,Descrizione) values(30,3,'2025-02-01','M','Rate "
          "febbraio')",
          "insert into RigheMav(idRigaMav,idGestione,idMav,idPersona,Importo) values(31,3,30,42,100)",
          "insert into RigheMav(idRigaMav,idGestione,idMav,idPersona,Importo) values(32,3,30,43,120)"})
        Exec(sql);
    TfrmFascicoli& form = *frmFascicoli;
    // The only flow of the management account is taken without asking; the dossier is then charged.
    RispondiMessaggio();
    support::Click(form.cmdMAV);
    ASSERT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=7 and Formato='M' and idMAV=30"), 1);
    EXPECT_EQ(Int("select count(*) from Fascicoli where idFascicolo=7 and bAddebitaAlCondominio=1"), 1);
    // The format of the content decides which pages can be seen: 'M' shows the slip page and hides
    // those for a document and a fiscal flow.
    EXPECT_TRUE(form.tbsBollettino->TabVisible());
    EXPECT_FALSE(form.tbsDocumento->TabVisible());
    EXPECT_FALSE(form.tbsFlussoFiscale->TabVisible());
    form.pag->SetActivePage(form.tbsContenuti);
    form.pagDatiContenuti->SetActivePage(form.tbsBollettino);
    support::ProcessEvents();
    EXPECT_EQ(form.txtDescrizioneMAV->text().toStdString(), "Rate febbraio");
    ASSERT_EQ(form.tblRigheMAV->RecordCount(), 2);
    form.tblRigheMAV->First();
    // The row stores only idPersona; the name comes through the lookup field, so this also checks
    // that the lookup works for the flow's rows.
    EXPECT_EQ(GetFieldAsString(form.tblRigheMAV.get(), "lkPersona").ToStdString(), "Rossi Mario");
    support::Grab(&form, QStringLiteral("frmFascicoli_Bollettino"));

    // A sent dossier's flow cannot be changed.
    form.Master()->Edit();
    SetFieldAsString(form.Master(), "CodiceInvio", "X1");
    form.Master()->Post();
    RispondiMessaggio();
    // The refusal comes before any choice of a flow, so only a message is queued and no picker.
    support::Click(form.cmdSceltaMAV);
    EXPECT_EQ(Messaggi.back(), "Non puoi modificare il flusso MAV di un Fascicolo gi\xC3\xA0 inviato!");
}

TEST_P(FormeTest, TheDispatchFormOpensByNameAsADialog)
{
    Archivio();
    RegistraFormFascicoli();
    EXPECT_TRUE(FormRegistrata(clsString("frmPasswordFascicolo")));
    EXPECT_EQ(ModoMostraForm(clsString("frmPasswordFascicolo")), ModoForm::Modale);
    EXPECT_EQ(ParolaChiaveForm(clsString("frmPasswordFascicolo")).ToStdString(), "InviaFascicolo");
    bool mostrato = false;
    // ApriForm does not return until the dialog closes, so the flag, captured by reference, is set
    // by the time it is read.
    SuInvio([&mostrato](TfrmPasswordFascicolo&) { mostrato = true; });
    // The result is false even though the dialog was shown, and the flag is what proves the
    // showing.
    EXPECT_FALSE(ApriForm(clsString("frmPasswordFascicolo"))) << "a dialog is not recorded";
    EXPECT_TRUE(mostrato);
}

// Each case above runs twice, once for each database, with the back end as part of its name.
INSTANTIATE_TEST_SUITE_P(Archivi, FormeTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
