// Text-message dossiers through the outside postal service, and the mobile aliases they are sent from: their
// numbers registered and confirmed from the alias form.
#include "ServiziFixture.h"

#include "engine/state/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/FormAliasMobile.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/InvioSMS.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"


#include <memory>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpAnswer;
using contesto::test::Utf8;
using vornbase::clsString;
using vornbase::clsXML;

// Fixes the contract of NumeroSMS: blanks and dashes go, a national number gains +39, a leading
// 0039 becomes +39 and another country's prefix stays. Empty text means there is no usable number.
TEST(NumeroSMS, TheServiceGetsThePlusAndTheDigits)
{
    // The last two rows mark the short end: "+39 12" has only two digits after the prefix and
    // gives empty text, while "1234" is accepted and becomes "+391234". "0039 333 1234567" must
    // not end up with the prefix twice.
    const std::vector<std::pair<const char*, const char*>> casi = {
        {"333 123 4567", "+393331234567"}, {"+41 79-123 45", "+417912345"}, {"12345", "+3912345"},
        {"0039 333 1234567", "+393331234567"}, {"", ""}, {"   ", ""}, {"+39 12", ""}, {"1234", "+391234"}};
    for (const auto& [numero, atteso] : casi)
        EXPECT_EQ(Utf8(NumeroSMS(clsString(numero))), atteso) << numero;
}

// Lays down the archive and then sends in one of two ways: Invia calls the sending function
// directly, while the tests that need buttons and questions open the real form. In both, the
// service's answers have to be queued with Chiamate before the send starts.
class SmsTest : public fascicoli::test::ServiziTest {
protected:
    // Dossier 7 of text messages to Rossi (a national number), Bianchi (who takes none) and Verdi (no number).
    void ArchivioSMS(const std::vector<std::string>& altro = {})
    {
        // Persons 42 to 44 are updated, not inserted, so they have to be in the archive that
        // Archivio prepares. Alias 3 already carries the registration code PN-3, and dossier 7
        // names no alias.
        std::vector<std::string> righe = {
            "update Persone set Cellulare='333 123 4567',bInviaSMS=1 where idPersona=42",
            "update Persone set Cellulare='0039 333 7654321',bInviaSMS=0 where idPersona=43",
            "update Persone set Cellulare='',bInviaSMS=1 where idPersona=44",
            "insert into AliasMobile(idAliasMobile,Alias,Cellulare,Descrizione,Ordine,uuidMD) "
            "values(3,'Studio','+39 347 1112223','Cellulare dello studio',1,'PN-3')",
            "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Mittente,Messaggio,EMailNotifica,"
            "bAddebitaAlCondominio) values(7,1,'S','Avviso','Studio','Domani manca l''acqua','studio@esempio.it',0)",
        };
        // The recipient rows get the ids 72, 73 and 74, which differ from the person ids, so a
        // request that confused the two would show. Rows added by a test need other ids, as 80
        // below.
        for (const int persona : {42, 43, 44})
            righe.push_back("insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) "
                            "values(" + std::to_string(persona + 30) + ",7," + std::to_string(persona) + ",1)");
        // The caller's statements run last, so they can change dossier 7 or refer to alias 3.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
    }

    // Reads the dossier row afresh, sends it and returns the sender's own verdict. The messages
    // are appended to messaggi, which is not emptied here, so a caller that sends twice clears it
    // in between.
    bool Invia(int id, std::vector<std::string>& messaggi)
    {
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select * from Fascicoli where idFascicolo=" + std::to_string(id), false));
        vornbase::clsCStrings lista;
        const bool esito = InviaSMSFascicolo(Form, riga.get(), lista);
        for (int i = 0; i < lista.Count(); ++i)
            messaggi.push_back(Utf8(lista.GetValue(i)));
        return esito;
    }

    // Reads the stored code from the database, not from a form or an open data set. A null code
    // and an empty one both come back as "", so the two can't be told apart here.
    std::string Codice(int id)
    {
        return Text("select coalesce(CodiceInvio,'') from Fascicoli where idFascicolo=" + std::to_string(id));
    }

    TfrmPasswordFascicolo Form;
};

TEST_P(SmsTest, GoesToThoseWhoTakeTextsAndStoresTheSendCode)
{
    // Dossier 8 differs from 7 in what matters here: it is sent from alias 3 and has Rossi as its
    // only recipient.
    ArchivioSMS({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Mittente,Messaggio,idAliasMobile) "
                 "values(8,1,'S','Studio','Ciao',3)",
                 "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) "
                 "values(80,8,42,1)"});
    const std::string risposta = "{\"data\":{\"attributes\":{\"legacySendCode\":\"SMS-9\"}}}";
    // The answers are used in the order given: SMS-9 goes to the send of dossier 7 and SMS-10 to
    // that of dossier 8. Swapping the two Invia calls would swap the stored codes.
    Chiamate({{200, risposta}, {200, "{\"data\":{\"attributes\":{\"legacySendCode\":\"SMS-10\"}}}"}});
    std::vector<std::string> messaggi;
    EXPECT_TRUE(Invia(7, messaggi));
    EXPECT_EQ(Codice(7), "SMS-9");
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find("\"legacySendCode\":\"SMS-9\""), std::string::npos) << "the whole answer";

    auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].path, "/api/sms");
    clsXML corpo;
    EXPECT_TRUE(corpo.ParseJson(clsString(richieste[0].body.c_str()))) << richieste[0].body;
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/sender/phoneNumber")), "") << "no alias";
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/sender/phoneNumberUuid")), "");
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/sender/smsSender")), "Studio");
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/sender/smsText")), "Domani manca l'acqua");
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/sender/notificationAddress")), "studio@esempio.it");
    const clsXML* destinatari = corpo.FindPath("/data/recipients");
    ASSERT_NE(destinatari, nullptr);
    ASSERT_EQ(destinatari->ChildCount(), 1) << "Bianchi takes no texts and Verdi has no number";
    // sourceId is the person's id, 42, and not the id of the recipient row, 72.
    EXPECT_EQ(Utf8(destinatari->ChildAt(0)->GetChildValue("sourceId")), "42");
    EXPECT_EQ(Utf8(destinatari->ChildAt(0)->GetChildValue("name")), "Rossi Mario");
    // The stored "333 123 4567" has passed through the same form that NumeroSMS gives.
    EXPECT_EQ(Utf8(destinatari->ChildAt(0)->GetChildValue("phoneNumber")), "+393331234567");

    messaggi.clear();
    EXPECT_TRUE(Invia(8, messaggi));
    clsXML conAlias;
    EXPECT_TRUE(conAlias.ParseJson(clsString(AlServizio().back().body.c_str()))) << AlServizio().back().body;
    // Unlike a recipient's number, the alias's number travels as it is stored, blanks included.
    // Its registration code goes with it.
    EXPECT_EQ(Utf8(conAlias.GetPathValue("/data/sender/phoneNumber")), "+39 347 1112223");
    EXPECT_EQ(Utf8(conAlias.GetPathValue("/data/sender/phoneNumberUuid")), "PN-3");
    EXPECT_EQ(Codice(8), "SMS-10");
}

TEST_P(SmsTest, WithoutAnAccountNothingIsSent)
{
    // The dossier is charged to the condominium, and the condominium has no tax code, so no
    // account can be found for the send.
    ArchivioSMS({"update Fascicoli set bAddebitaAlCondominio=1 where idFascicolo=7",
                 "update Condomini set CF=null where idCondominio=1"});
    // Replies to the message and to the question are arranged before the send, because a modal
    // window would otherwise wait for a user. 7 is the No button.
    RispondiMessaggio();
    RispondiBox(7);
    std::vector<std::string> messaggi;
    EXPECT_FALSE(Invia(7, messaggi));
    // The reason comes back through the list given to the sender. The escapes are the two UTF-8
    // bytes of the accented e, and the space after them ends the second escape.
    EXPECT_EQ(messaggi, std::vector<std::string>{"Manca l'account DoduvOzudadi oppure il condominio non \xC3\xA8 "
                                                 "registrato per il servizio scelto."});
    // No request at all may have gone out, which shows that the account is checked before the
    // service is called.
    EXPECT_TRUE(Servizio.Requests().empty());
}

TEST_P(SmsTest, AnAcceptedSendWithoutCodeIsNotCalledAFailure)
{
    ArchivioSMS();
    RegistraFormFascicoli();
    // Pairs an answer of the service with the one message the user must see. A 200 without a code
    // asks the user to check before sending again, since a repeat could deliver the text twice; a
    // 422 is a plain failure.
    struct Caso {
        HttpAnswer risposta;
        std::string messaggio;
    } casi[] = {
        {{200, "{\"data\":{\"attributes\":{}}}"},
         "Il servizio ha accettato l'invio senza restituire un codice: verificalo su DoduvOzudadi prima di ripeterlo."},
        {{422, "{\"errors\":[{\"messages\":[\"testo troppo lungo\"]}]}"}, "Invio non completato!"},
    };
    for (const Caso& caso : casi) {
        Chiamate({caso.risposta});
        Messaggi.clear();
        std::string utente;
        // The callback is set before the form opens, because ApriInvioFascicolo returns only after
        // the form has closed. The text of memUtente is copied inside the callback, while the form
        // still exists.
        SuInvio([&utente](TfrmPasswordFascicolo& form) {
            form.cmdEsegui->Click();
            utente = form.memUtente->toPlainText().toStdString();
        });
        RispondiBox(6);
        RispondiMessaggio();
        // The result is 1 for the accepted send and for the refused one, so it says nothing about
        // the outcome. The message and the stored code do.
        ASSERT_EQ(ApriInvioFascicolo('S', 7, 0), 1);
        EXPECT_EQ(Messaggi, std::vector<std::string>{caso.messaggio});
        EXPECT_EQ(Codice(7), "");
        EXPECT_FALSE(utente.empty()) << "the answer shows";
    }
    // Box is not emptied between the rounds, so its first entry is the question of the first send.
    // The 6 given above answered it with Yes.
    EXPECT_EQ(Box.at(0), "Procedo con: Invia SMS?");
}

// The alias form's two buttons, each opening the dispatch form on the current alias.
class AliasTest : public SmsTest {
protected:
    // A skip raised in the base SetUp only leaves that function, so it is checked here before the
    // archive is touched. The forms are registered before one is opened, and the data set is
    // placed on alias 4 last because the buttons work on the current row.
    void SetUp() override
    {
        SmsTest::SetUp();
        if (IsSkipped())
            return;
        // Alias 4 starts without a registration code, unlike alias 3, so the first registration
        // can be followed from the beginning.
        ArchivioSMS({"insert into AliasMobile(idAliasMobile,Alias,Cellulare,Descrizione,Ordine) "
                     "values(4,'Amm','+39 333 1234567','Amministratore',2)"});
        RegistraFormFascicoli();
        ASSERT_TRUE(ApriForm(clsString("frmAliasMobile")));
        ASSERT_NE(frmAliasMobile, nullptr);
        support::ProcessEvents();
        ASSERT_TRUE(LocateId(frmAliasMobile->Master(), "idAliasMobile", 4));
    }

    // Reads the column from the database, with null as "". Mind the two names that differ by one
    // letter: uuidMD receives the code of the registration and uuisMD that of the confirmation.
    std::string Alias(const char* colonna)
    {
        return Text(std::string("select coalesce(") + colonna + ",'') from AliasMobile where idAliasMobile=4");
    }

    // Only prepares the click on the dispatch form. The form opens later, when a button of the
    // alias form is clicked, so this call has to come first.
    void Esegui()
    {
        SuInvio([](TfrmPasswordFascicolo& form) { form.cmdEsegui->Click(); });
    }
};

// Follows one number through its states: confirmation refused, registered as PN-1, a new
// registration declined, registered again as PN-2 and at last confirmed. Each step relies on what
// the one before it stored.
TEST_P(AliasTest, RegisterThenConfirmTheNumber)
{
    RispondiMessaggio();
    support::Click(frmAliasMobile->BitBtn1);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Devi prima registrare il numero!"});
    EXPECT_TRUE(Servizio.Requests().empty());

    Chiamate({{200, "{\"data\":{\"attributes\":{\"uuid\":\"PN-1\"}}}"}});
    SuInvio([](TfrmPasswordFascicolo& form) {
        EXPECT_EQ(form.Caption().toStdString(), "Registra mobile");
        form.cmdEsegui->Click();
    });
    support::Click(frmAliasMobile->cmdRegistraAlias);
    EXPECT_EQ(Alias("uuidMD"), "PN-1");
    // The open data set must hold the new code as well as the database, since the next click reads
    // the alias from the form.
    EXPECT_EQ(Utf8(clsString(GetFieldAsString(frmAliasMobile->Master(), "uuidMD"))), "PN-1") << "the table shows it";
    auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].path, "/api/reg_mobile");
    clsXML corpo;
    EXPECT_TRUE(corpo.ParseJson(clsString(richieste[0].body.c_str()))) << richieste[0].body;
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/PhoneNumber")), "+39 333 1234567");
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/PhoneNumberUuid")), "");

    // Again: only Yes clears the registration, which then goes without its code.
    Messaggi.clear();
    RispondiMessaggio();
    // No keeps the registration: the number of requests stays at one.
    RispondiBox(7);
    support::Click(frmAliasMobile->cmdRegistraAlias);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Il numero \xC3\xA8 gi\xC3\xA0 stato registrato!"});
    EXPECT_EQ(Box.back(), "Vuoi annullare la registrazione e riprovare?\n\nFallo solo se hai cambiato il numero.");
    EXPECT_EQ(AlServizio().size(), 1u);
    Chiamate({{200, "{\"data\":{\"attributes\":{\"uuid\":\"PN-2\"}}}"}});
    RispondiMessaggio();
    RispondiBox(6);
    Esegui();
    support::Click(frmAliasMobile->cmdRegistraAlias);
    EXPECT_EQ(Alias("uuidMD"), "PN-2");
    clsXML ancora;
    EXPECT_TRUE(ancora.ParseJson(clsString(AlServizio().back().body.c_str()))) << AlServizio().back().body;
    EXPECT_EQ(Utf8(ancora.GetPathValue("/data/PhoneNumberUuid")), "") << "cleared before the dispatch form opened";

    Chiamate({{200, "{\"data\":{\"attributes\":{\"uuid\":\"PC-1\"}}}"}});
    Esegui();
    std::string richiesta;
    // The code prompt opens while the dispatch form is still running its click, so its answer is
    // prepared before BitBtn1 starts the whole chain.
    support::Answer(
        [&richiesta](vcl::TModalCall& call) {
            // The lambda returns a value, so an ASSERT can't be used in it. EXPECT records the
            // failure, and the explicit return closes the unexpected window instead of using a
            // null pointer.
            auto* valore = dynamic_cast<condavero::TfrmChiediValore*>(call.Window);
            EXPECT_NE(valore, nullptr) << call.Caption.toStdString();
            if (valore == nullptr)
                return static_cast<int>(vcl::mrCancel);
            richiesta = call.Caption.toStdString() + "|" + valore->lbl->text().toStdString();
            valore->cmb->setCurrentText(QStringLiteral("4711"));
            support::Click(valore->findChild<QWidget*>("cmdChiediOk"));
            return 1;
        },
        "codice");
    support::Click(frmAliasMobile->BitBtn1);
    EXPECT_EQ(richiesta, "Codice di conferma?|Inserisci il codice di conferma ricevuto sul cellulare:");
    EXPECT_EQ(Alias("uuisMD"), "PC-1");
    clsXML conferma;
    EXPECT_TRUE(conferma.ParseJson(clsString(AlServizio().back().body.c_str()))) << AlServizio().back().body;
    EXPECT_EQ(AlServizio().back().path, "/api/cnf_mobile");
    EXPECT_EQ(Utf8(conferma.GetPathValue("/data/ConfirmationCode")), "4711");
    // The confirmation carries the latest registration code, PN-2, and not the cancelled PN-1.
    EXPECT_EQ(Utf8(conferma.GetPathValue("/data/PhoneNumberUuid")), "PN-2");
}

TEST_P(AliasTest, AConfirmationWithoutACodeSendsNothingAndKeepsTheFormOpen)
{
    // The code is written straight to the database to skip the registration. The open data set
    // doesn't know of it, hence the refresh, and the row is located again because the buttons need
    // alias 4 to be current.
    Exec("update AliasMobile set uuidMD='PN-4' where idAliasMobile=4");
    RefreshDataSet(frmAliasMobile->Master());
    ASSERT_TRUE(LocateId(frmAliasMobile->Master(), "idAliasMobile", 4));
    // Starts as true so that the check for false also fails if the callback never ran.
    bool inviato = true;
    SuInvio([&inviato](TfrmPasswordFascicolo& form) {
        form.cmdEsegui->Click();
        inviato = form.bInviato;
    });
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::mrCancel); }, "codice");
    support::Click(frmAliasMobile->BitBtn1);
    EXPECT_FALSE(inviato);
    EXPECT_TRUE(AlServizio().empty());
    EXPECT_EQ(Alias("uuisMD"), "");
}

TEST_P(AliasTest, ARefusedRegistrationShowsTheAnswerAndKeepsTheFormOpen)
{
    Chiamate({{422, "{\"errors\":[{\"messages\":[\"numero non valido\"]}]}"}});
    bool inviato = true;
    std::string utente;
    SuInvio([&](TfrmPasswordFascicolo& form) {
        form.cmdEsegui->Click();
        inviato = form.bInviato;
        // Both memos are joined, so the check holds whichever of the two shows the service's
        // reason.
        utente = form.memUtente->toPlainText().toStdString() + form.memSistema->toPlainText().toStdString();
    });
    RispondiMessaggio();
    support::Click(frmAliasMobile->cmdRegistraAlias);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Invio non completato!"});
    EXPECT_FALSE(inviato);
    EXPECT_NE(utente.find("numero non valido"), std::string::npos) << utente;
    EXPECT_EQ(Alias("uuidMD"), "");
}

TEST_P(AliasTest, TheActiveCondominiumShowsItsOwnAliasesAndTheSharedOnes)
{
    Exec("insert into Condomini(idCondominio,Nome) values(2,'Secondo')");
    // Alias 5 belongs to condominium 2 and alias 6 to condominium 1. Aliases 3 and 4 were stored
    // without a condominium, which makes them shared.
    Exec("insert into AliasMobile(idAliasMobile,idCondominio,Alias,Ordine) values(5,2,'Altro',3)");
    Exec("insert into AliasMobile(idAliasMobile,idCondominio,Alias,Ordine) values(6,1,'Mio',4)");
    db::TDataSet* alias = frmAliasMobile->Master();
    RefreshDataSet(alias);
    const auto elenco = [alias] {
        std::vector<int> ids;
        for (alias->First(); !alias->Eof(); alias->Next())
            ids.push_back(GetFieldAsInt(alias, "idAliasMobile"));
        return ids;
    };
    EXPECT_EQ(elenco(), (std::vector<int>{3, 4, 5, 6}));
    support::Click(frmAliasMobile->ckCondominioAttivo);
    EXPECT_EQ(elenco(), (std::vector<int>{3, 4, 6}));
    // The box is still ticked here, and that is when a new row takes the active condominium.
    // Cancel drops the row, so the final count is four and not five.
    alias->Append();
    EXPECT_EQ(GetFieldAsInt(alias, "idCondominio"), 1) << "a new alias belongs to the active condominium";
    alias->Cancel();
    support::Click(frmAliasMobile->ckCondominioAttivo);
    EXPECT_EQ(elenco().size(), 4u);
}

// Each fixture needs its own instantiation. AliasTest derives from SmsTest but doesn't repeat its
// tests, and without the second one its own tests would not run on either database.
INSTANTIATE_TEST_SUITE_P(Archivi, SmsTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Archivi, AliasTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
