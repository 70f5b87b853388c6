// The condominiums as accounts of the outside postal service: registration, look-up by fiscal code, billing
// profile and MAV authorization stored in the condominium's row; the free registration page.
#include "ServiziFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "screen/dossiers/AccountAddebito.h"
#include "screen/dossiers/AccountCondomini.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include <QUrlQuery>

#include <memory>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpAnswer;
using contesto::test::Utf8;
using vornbase::clsString;

// The body expected for Condominio Aurora. Both sides are compared through Normale, so spacing
// does not matter but a missing or extra field does.
const std::string kRegistrazione =
    "{\"data\":{\"attributes\":{\"group\":\"BASIC_USER\",\"profile\":{\"username\":\"80012345678\","
    "\"displayName\":\"Condominio Aurora\",\"holderName\":{\"companyName\":\"Condominio Aurora\"},"
    "\"businessType\":\"BUILDING\",\"fiscalCode\":\"80012345678\",\"location\":{\"countryCode\":\"it\","
    "\"admLvl2\":\"MI\",\"admLvl3\":\"Milano\",\"streetAddress\":\"Via Verdi 3\",\"zipCode\":\"20100\"},"
    "\"allowCommercialCommunications\":false}}}}";
// The id goes into the later request paths and MDAccountId, the uuid into MDAccountUUid, so each
// can be followed from this answer to the row that Colonne reads.
const HttpAnswer kUtente{201, "{\"data\":{\"type\":\"users\",\"id\":\"501\",\"uuid\":\"U-501\"}}"};
// P-1 must be stored although this type differs from the "user-billing-profiles" of the default
// profile's answer, so storing it cannot hang on the type.
const HttpAnswer kProfilo{201, "{\"data\":{\"type\":\"foo-bars\",\"uuid\":\"P-1\"}}"};
const HttpAnswer kAutorizzazione{
    200, "{\"data\":{\"type\":\"mav-order-self-printing-authorizations\",\"uuid\":\"A-1\"}}"};

class AccountTest : public fascicoli::test::ServiziTest {
protected:
    // Condominium 1 "Condominio Aurora" with its bank account and IBAN.
    void Aurora(const std::vector<std::string>& altro = {})
    {
        std::vector<std::string> righe = {
            "insert into Conti(idConto,idCondominio,Nome,Tipo,IBAN) "
            "values(61,1,'Banca',0,'IT60X0542811101000000123456')",
            "update Condomini set Nome='Condominio Aurora',idConto=61 where idCondominio=1"};
        // The extra statements run last, so they can change the row set up here, as when a test
        // gives Aurora the account 77.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
    }

    // Registers without the dispatch form. Passing 0 as the condominium brings up the picking
    // list; the result is the account id as text, or empty when none was obtained. The null row
    // means there is no dossier to take data from.
    std::string Registra(int idCondominio, std::vector<std::string>& messaggi)
    {
        vornbase::clsCStrings lista;
        const std::string account = Utf8(RegistraCondomini(Form, nullptr, idCondominio, lista));
        for (int i = 0; i < lista.Count(); ++i)
            messaggi.push_back(Utf8(lista.GetValue(i)));
        return account;
    }

    std::string Colonne(int id)
    {
        // Null columns become empty, so a condominium without an account reads "|||". The number
        // is cast first because PostgreSQL does not take an empty text for a number in coalesce.
        return Text("select coalesce(" + std::string("cast(MDAccountId as varchar(20))") +
                    ",'')||'|'||coalesce(MDAccountUUid,'')||'|'||coalesce(MDBillingUUid,'')||'|'||"
                    "coalesce(MDBankUUid,'') from Condomini where idCondominio=" + std::to_string(id));
    }

    TfrmPasswordFascicolo Form;
};

TEST_P(AccountTest, RegistersTheCondominiumThenItsDossiersGoWithoutAQuestion)
{
    Aurora({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,bAddebitaAlCondominio) values(7,1,'P',1)"});
    // One answer per call, in order: account, billing profile, authorization, log-in page.
    Chiamate({kUtente, kProfilo, kAutorizzazione,
              {200, "{\"data\":{\"attributes\":{\"loginUrl\":\"https://servizio.example/entra\"}}}"}});
    fascicoli::test::PagineAperte shell;
    SuInvio([](TfrmPasswordFascicolo& form) { form.cmdEsegui->Click(); });
    // The one question asked is about direct debit; 6 answers Yes, and the profile's body then
    // carries the IBAN.
    RispondiBox(6);
    RispondiMessaggio();
    ASSERT_EQ(ApriInvioFascicolo('^', 0, 1), 1);

    const auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 4u);
    EXPECT_EQ(richieste[0].method, "POST");
    EXPECT_EQ(richieste[0].path, "/api/users/me/users");
    EXPECT_EQ(Normale(richieste[0].body), Normale(kRegistrazione)) << richieste[0].body;
    EXPECT_EQ(richieste[1].method, "POST");
    EXPECT_EQ(richieste[1].path, "/api/users/501/billing-profiles");
    vornbase::clsXML profilo;
    EXPECT_TRUE(profilo.ParseJson(clsString(richieste[1].body.c_str()))) << richieste[1].body;
    EXPECT_EQ(Utf8(profilo.GetPathValue("/data/attributes/payments/banking/iban")), "IT60X0542811101000000123456");
    // Looked for as text, so it depends on the space the program's writer puts after the colon. It
    // also shows that true goes out as a JSON literal and not as a quoted string.
    EXPECT_NE(richieste[1].body.find("\"sepaDirectDebitEnabled\": true"), std::string::npos) << richieste[1].body;
    EXPECT_EQ(Utf8(profilo.GetPathValue("/data/attributes/type")), "BUILDING");
    EXPECT_EQ(richieste[2].method, "GET");
    // Both ids come from earlier answers, 501 from the account and P-1 from the profile, so these
    // calls cannot change places.
    EXPECT_EQ(richieste[2].path, "/api/users/501/billing-profiles/P-1/mav-order-self-printing-authorizations/mine");
    EXPECT_EQ(richieste[3].path, "/api/weblogin");
    EXPECT_EQ(Colonne(1), "501|U-501|P-1|A-1");
    EXPECT_EQ(Int("select MDAccountId from Condomini where idCondominio=1"), 501);
    EXPECT_EQ(Box, std::vector<std::string>{"Vuoi consentire l'addebito diretto dei servizi DoduvOzudadi sul conto "
                                            "corrente di Condominio Aurora?"});
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Ho finito.\n\nAccedi a DoduvOzudadi, per eventuali verifiche e "
                                                 "configurazioni dei Condom\xC3\xACni registrati."});
    EXPECT_EQ(shell.Indirizzi, std::vector<std::string>{"https://servizio.example/entra"});

    // A dossier charged to the condominium now finds its account without asking anything.
    std::unique_ptr<db::TDataSet> riga(DbQuery("select * from Fascicoli where idFascicolo=7", false));
    vornbase::clsCStrings messaggi;
    EXPECT_EQ(Utf8(LeggiAccountAddebito(Form, riga.get(), messaggi)), "501");
    // Still the one question and the four requests of the registration above: the stored 501 was
    // enough, so neither count grew.
    EXPECT_EQ(Box.size(), 1u);
    EXPECT_EQ(AlServizio().size(), 4u);
}

TEST_P(AccountTest, ANameThatIsOnlyCondominioIsRefused)
{
    Archivio();
    // Lower case and a trailing blank must not let the bare word through, and a name made of
    // blanks is refused in the same way.
    for (const std::string nome : {"condominio ", "  "}) {
        Exec("update Condomini set Nome='" + nome + "' where idCondominio=1");
        RispondiMessaggio();
        std::vector<std::string> messaggi;
        EXPECT_EQ(Registra(1, messaggi), "");
        EXPECT_TRUE(messaggi.empty());
    }
    EXPECT_EQ(Messaggi, std::vector<std::string>(2, "Per ragioni fiscali, il nome del condominio deve essere quello "
                                                    "completo e non semplicemente \"Condominio\"\n\nDevi correggere "
                                                    "il nome nell'anagrafica condom\xC3\xACni."));
    // Looks at all requests, not at AlServizio, so even the service-data page must not have been
    // asked for.
    EXPECT_TRUE(Servizio.Requests().empty());
}

TEST_P(AccountTest, PickedCondominiumsGoOnAfterOneRefusedForItsName)
{
    // Condominium 1 is refused for its bare name; condominium 2 already has bAddebitoDirettoMD
    // set, so no direct-debit question needs an answer.
    Archivio({"update Condomini set Nome='Condominio' where idCondominio=1",
              "insert into Condomini(idCondominio,Nome,Indirizzo,CAP,Comune,Provincia,CF,bAddebitoDirettoMD) "
              "values(2,'Condominio Betulla','Via Roma 1','20100','Milano','MI','80098765432',1)"});
    Chiamate({{201, "{\"data\":{\"type\":\"users\",\"id\":\"502\",\"uuid\":\"U-502\"}}"}, kProfilo,
              kAutorizzazione});
    std::vector<std::string> scelti;
    support::Answer(
        [&scelti](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            EXPECT_NE(scelta, nullptr) << call.Caption.toStdString();
            // Another kind of window is cancelled, so the test fails on the expectation above
            // instead of following a null pointer.
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int riga = 0; riga < scelta->Elencate(); ++riga) {
                scelti.push_back(scelta->TestoElencata(riga).toStdString());
                scelta->Spunta(riga, true);
            }
            support::Click(scelta->cmdTlbConferma);
            // If the click leaves the modal result at 0, mrOk is returned in its place, so the
            // dialog still ends as confirmed.
            return scelta->ModalResult() != 0 ? scelta->ModalResult() : static_cast<int>(vcl::mrOk);
        },
        "scelta");
    RispondiMessaggio();
    std::vector<std::string> messaggi;
    EXPECT_EQ(Registra(0, messaggi), "502");
    EXPECT_EQ(scelti.size(), 2u);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Per ragioni fiscali", 0), 0u);
    EXPECT_EQ(Colonne(1), "|||");
    EXPECT_EQ(Colonne(2), "502|U-502|P-1|A-1");
    EXPECT_EQ(AlServizio().at(0).path, "/api/users/me/users");
}

TEST_P(AccountTest, WithoutAnIdTheAccountIsLookedUpByFiscalCodeAndTheLastTaken)
{
    Aurora();
    // The account is created but the answer has no id, which leads to the look-up by fiscal code.
    // It finds 601 and 602, and the last one, 602, goes into the profile's path and the stored
    // columns.
    Chiamate({{201, "{\"data\":{\"type\":\"users\"}}"},
              {200, "{\"data\":[{\"id\":\"601\",\"uuid\":\"U-601\"},{\"id\":\"602\",\"uuid\":\"U-602\"}]}"}, kProfilo,
              kAutorizzazione});
    // 7 answers No: the profile is still created, but without "payments".
    RispondiBox(7);
    std::vector<std::string> messaggi;
    EXPECT_EQ(Registra(1, messaggi), "602");
    EXPECT_EQ(messaggi, std::vector<std::string>{"Ho trovato 2 account DoduvOzudadi per il codice fiscale 80012345678 "
                                                 "di Condominio Aurora: uso l'ultimo."});
    const auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 4u);
    EXPECT_EQ(richieste[1].method, "GET");
    EXPECT_EQ(richieste[1].path, "/api/users/me/users");
    EXPECT_EQ(richieste[1].query, "fiscalCode=80012345678");
    EXPECT_EQ(richieste[2].path, "/api/users/602/billing-profiles");
    EXPECT_EQ(richieste[2].body.find("payments"), std::string::npos) << "direct debit refused";
    EXPECT_EQ(Colonne(1), "602|U-602|P-1|A-1");
}

TEST_P(AccountTest, WithoutAFiscalCodeNoAccountIsLookedUp)
{
    // The dossier's sender has a VAT number but no fiscal code, and its row is passed to
    // RegistraCondomini in place of a null one.
    Aurora({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Mittente,MittentePIVA,bAddebitaAlCondominio) "
            "values(7,1,'P','Condominio Aurora','01234567890',1)"});
    // The second answer must stay unused: a look-up without a fiscal code could return an account
    // that has nothing to do with this condominium, here 999, and its id would end up in the row.
    Chiamate({{201, "{\"data\":{\"type\":\"users\"}}"},
              {200, "{\"data\":[{\"id\":\"999\",\"uuid\":\"U-ALTRUI\"}]}"}});
    std::unique_ptr<db::TDataSet> riga(DbQuery("select * from Fascicoli where idFascicolo=7", false));
    vornbase::clsCStrings messaggi;
    EXPECT_EQ(Utf8(RegistraCondomini(Form, riga.get(), 1, messaggi)), "");
    const auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 1u) << "the registration only";
    vornbase::clsXML corpo;
    EXPECT_TRUE(corpo.ParseJson(clsString(richieste[0].body.c_str()))) << richieste[0].body;
    EXPECT_EQ(Utf8(corpo.GetPathValue("/data/attributes/profile/vatCode")), "01234567890");
    // A null node shows that the field is left out, not sent empty.
    EXPECT_EQ(corpo.FindPath("/data/attributes/profile/fiscalCode"), nullptr);
    EXPECT_EQ(Colonne(1), "|||");
}

TEST_P(AccountTest, AFailedRegistrationSaysWhyAndStoresNothing)
{
    Aurora();
    // The registration is refused, and a 500 stands ready for the look-up, so no account comes
    // out. The messages report just the 422: a heading, then the status with the body.
    Chiamate({{422, "{\"errors\":[{\"messages\":[\"CF errato\"]}]}"}, {500, "guasto"}});
    std::vector<std::string> messaggi;
    EXPECT_EQ(Registra(1, messaggi), "");
    ASSERT_EQ(messaggi.size(), 2u);
    EXPECT_EQ(messaggi[0], "Errore:");
    EXPECT_EQ(messaggi[1], "Errore\r\nHTTP 422\r\n{\"errors\":[{\"messages\":[\"CF errato\"]}]}");
    EXPECT_EQ(Colonne(1), "|||");
    // With no account there is no profile to create, so the direct-debit question is not asked.
    EXPECT_TRUE(Box.empty());
}

TEST_P(AccountTest, AnExistingAccountReadsItsProfileAgainAndKeepsItsId)
{
    // An account id already in the row means no registration call: the first request is the one
    // for the profile.
    Aurora({"update Condomini set MDAccountId=77,MDAccountUUid='U-77',MDBillingUUid='VECCHIO',"
            "bAddebitoDirettoMD=1 where idCondominio=1"});
    // When creating the profile is refused, the default one is read instead. Its identifier comes
    // as "id" and not "uuid", and P-DEF then replaces VECCHIO in the row.
    Chiamate({{422, "{\"errors\":[]}"}, {200, "{\"data\":{\"type\":\"user-billing-profiles\",\"id\":\"P-DEF\"}}"},
              {200, "{\"data\":{\"type\":\"mav-order-self-printing-authorizations\",\"uuid\":\"A-2\"}}"}});
    std::vector<std::string> messaggi;
    EXPECT_EQ(Registra(1, messaggi), "77");
    const auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 3u);
    EXPECT_EQ(richieste[0].path, "/api/users/77/billing-profiles");
    EXPECT_NE(richieste[0].body.find("\"iban\""), std::string::npos) << "direct debit already allowed";
    EXPECT_EQ(richieste[1].method, "GET");
    EXPECT_EQ(richieste[1].path, "/api/users/77/billing-profiles/default");
    EXPECT_EQ(richieste[2].path, "/api/users/77/billing-profiles/P-DEF/mav-order-self-printing-authorizations/mine");
    EXPECT_EQ(Colonne(1), "77|U-77|P-DEF|A-2");
    EXPECT_TRUE(Box.empty()) << "no question on an allowed direct debit";
}

TEST_P(AccountTest, TheRegistrationButtonShowsTheCallsProblemsBeforeItsEnd)
{
    Aurora();
    // The registration and the look-up fail, and the log-in answer has no loginUrl, so the page
    // opened is the one from the setting written below.
    Chiamate({{422, "{\"errors\":[]}"}, {500, "guasto"}, {200, "{\"data\":{\"attributes\":{}}}"}});
    EXPECT_TRUE(Gestione.WriteSetting("WebAppDoduvOzudadi", clsString("https://app.servizio.example/")));
    fascicoli::test::PagineAperte shell;
    SuInvio([](TfrmPasswordFascicolo& form) { form.cmdRegistraCondomini->Click(); });
    // Two messages come up in turn, first the problems of the calls and then the end, so two
    // answers are set up.
    RispondiMessaggio();
    RispondiMessaggio();
    ASSERT_EQ(ApriInvioFascicolo('P', 0, 1), 1);
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0], "Errore:\nErrore\r\nHTTP 422\r\n{\"errors\":[]}");
    EXPECT_EQ(Messaggi[1].rfind("Ho finito.", 0), 0u);
    EXPECT_EQ(shell.Indirizzi, std::vector<std::string>{"https://app.servizio.example/"});
}

TEST_P(AccountTest, TheLogInOpensOnlyAWebAddressOfTheAnswer)
{
    Archivio();
    EXPECT_TRUE(Gestione.WriteSetting("WebAppDoduvOzudadi", clsString("https://app.servizio.example/")));
    // The path and the file: address are not opened; the page from the setting is opened in their
    // place. The third is accepted despite its leading blank and capitals, and arrives trimmed
    // with the scheme in lower case.
    for (const std::string indirizzo : {"/usr/bin/true", "file:///etc/hostname", " HTTPS://servizio.example/entra"}) {
        Chiamate({{200, "{\"data\":{\"attributes\":{\"loginUrl\":\"" + indirizzo + "\"}}}"}});
        fascicoli::test::PagineAperte shell;
        SuInvio([](TfrmPasswordFascicolo& form) { form.cmdEsegui->Click(); });
        ASSERT_EQ(ApriInvioFascicolo('>', 0, 0), 1);
        EXPECT_EQ(shell.Indirizzi, std::vector<std::string>{indirizzo[0] == ' ' ? "https://servizio.example/entra"
                                                                              : "https://app.servizio.example/"})
            << indirizzo;
    }
    EXPECT_EQ(AlServizio().size(), 3u);
}

TEST_P(AccountTest, TheFreeRegistrationPageGetsTheAdministratorsDataEncoded)
{
    // The "&", the blanks and the "+" need encoding in a query string: sent as they are, "Rossi &
    // Figli" would split into two fields and "+39" could be read with a blank.
    Archivio({"update Fornitori set Ditta='Rossi & Figli',Telefono='06 1234',Cellulare='+39 333 1' "
              "where idFornitore=51"});
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneRegistrazione, clsString("https://servizio.example/condavero")));
    fascicoli::test::PagineAperte shell;
    // First No, then Yes with 6 below: the question is asked both times, but the page opens only
    // the second time.
    RispondiBox(7);
    Form.cmdRegistrati->Click();
    EXPECT_TRUE(shell.Indirizzi.empty()) << "only on Yes";
    RispondiBox(6);
    Form.cmdRegistrati->Click();
    ASSERT_EQ(shell.Indirizzi.size(), 1u);
    const QUrl pagina(QString::fromStdString(shell.Indirizzi[0]));
    EXPECT_EQ(pagina.path().toStdString(), "/condavero");
    const QUrlQuery campi(pagina);
    const std::vector<std::pair<const char*, const char*>> attesi = {
        {"rag_soc", "Rossi & Figli"}, {"cod_fisc", "STDMMM80A01H501X"}, {"p_iva", "01234567890"}, {"prov", "RM"},
        {"com", "Roma"}, {"indirizzo", "Corso Italia 1"}, {"cap", "00100"}, {"email", "studio@esempio.it"},
        {"tell", "06 1234"}, {"cel", "+39 333 1"}};
    // The exact count catches a field split at an unencoded "&", which would give eleven items
    // instead of ten.
    EXPECT_EQ(campi.queryItems().size(), attesi.size()) << shell.Indirizzi[0];
    for (const auto& [nome, valore] : attesi)
        EXPECT_EQ(campi.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded).toStdString(), valore) << nome;
    EXPECT_EQ(Box, (std::vector<std::string>(2, "Vuoi registrarti gratuitamente al servizio di Postalizzazione?")));
}

INSTANTIATE_TEST_SUITE_P(Archivi, AccountTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
