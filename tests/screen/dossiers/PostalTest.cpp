// A dossier sent through the outside postal service, against a local HTTPS fake playing the maker's service-data
// page and the service: the envelope, the charged account, the send request and the answer.
#include "FascicoliFixture.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/AccountAddebito.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "screen/dossiers/FormFascicoli.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/Postalizzazione.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include <QDesktopServices>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpAnswer;
using condavero::fakes::HttpFake;
using contesto::test::Utf8;
using vornbase::clsString;
using vornbase::clsXML;
namespace busta = vorncall::envelope;

// Three fields separated by semicolons: the host's name, the client's id and the client's key. The
// key is quoted because it contains a semicolon itself, and it must be read back as chiave;segreta
// without the quotes.
constexpr const char* kDatiServizio = "stage;cliente-7;'chiave;segreta'";
// The smallest answer that counts as a complete send: the uuid becomes the dossier's CodiceInvio
// and the webLink is the page that gets opened.
const std::string kAccettato =
    "{\"data\":{\"type\":\"queues\",\"attributes\":{\"uuid\":\"Q-77\",\"webLink\":\"https://servizio.example/Q-77\"}}}";

// Every page the shell opens, caught instead of reaching a browser.
class ApertiDallaShell : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, so Apri must stay a slot with this spelling and the
    // class needs its Q_OBJECT. Only https is caught; that is the scheme of the addresses used in
    // the tests.
    ApertiDallaShell() { QDesktopServices::setUrlHandler("https", this, "Apri"); }
    // The handler must be taken away before the object goes, or Qt would keep a pointer to a
    // destroyed receiver for the next https address.
    ~ApertiDallaShell() override { QDesktopServices::unsetUrlHandler("https"); }
    std::vector<std::string> Indirizzi;
public slots:
    void Apri(const QUrl& indirizzo) { Indirizzi.push_back(indirizzo.toString().toStdString()); }
};

// A test fills the archive with ArchivioPostale and Dossier, scripts the fake with Risposte, sends
// with Invia and then reads the request, the messages and the stored code. One fake plays both
// servers, so its list of requests shows the fetching of the service data and the calls to the
// service in the order they were made.
class PostalTest : public fascicoli::test::FascicoliTest {
protected:
    void SetUp() override
    {
        FascicoliTest::SetUp();
        ASSERT_TRUE(Servizio.Running()) << Servizio.Error();
        EXPECT_TRUE(Gestione.WriteSetting(kImpostazionePaginaDati, clsString(Servizio.Url("/dati").c_str())));
        // The setting maps a host's name to an address. The service data name "stage", so the
        // calls are expected under /api; a request under /prod would show that the wrong entry was
        // taken.
        EXPECT_TRUE(Gestione.WriteSetting("HostDoduvOzudadi",
                                          clsString(("stage=" + Servizio.Url("/api") + ";prod=" + Servizio.Url("/prod")).c_str())));
        EXPECT_TRUE(Gestione.WriteSetting("CertificatiFidati", clsString(Servizio.CertificateFile().c_str())));
        // The log starts switched off, because the envelope carries the log file's name and the
        // first checks expect it empty. The tests that need the log switch it on themselves.
        Gestione.bLogServizi = false;
        Comune = Documento("comune.pdf", "PDF comune");
        Personale = Documento("personale.pdf", "PDF di due");
    }

    // From the next request on: the service-data page answers with its markers around the encoded data, then the
    // service as given.
    void Risposte(const std::vector<HttpAnswer>& servizio, const std::string& dati = kDatiServizio)
    {
        // The fake matches answers to requests by their number since it started, so the places of
        // the requests already made are filled with default answers. After two requests the page
        // with the service data stands at index 2 and the service's first answer at index 3.
        std::vector<HttpAnswer> risposte(Servizio.Requests().size());
        risposte.push_back({200, "<p>(***(" + HttpFake::ServiceData(dati) + ")***)</p>"});
        risposte.insert(risposte.end(), servizio.begin(), servizio.end());
        Servizio.Script(risposte);
    }

    // The archive with the postal products 900 "r1r", 901 "AR", 902 "ar", 903 "RACC", the condominium's
    // addressee and account, Rossi (a foreign mobile, resident, paper), Bianchi (a mobile with a dash, the
    // dossier's channel) and Verdi (channel "_"), the plumber's mobile only blanks and the supplier 52 without
    // e-mail; then the rows given.
    void ArchivioPostale(const std::vector<std::string>& altro)
    {
        // These are updates of persons and suppliers that Archivio brings by itself, plus one new
        // supplier. The mobiles are written in different ways, foreign, with a dash and only
        // blanks, so that the request shows how each one is handled.
        std::vector<std::string> righe = {
            "update Condomini set Presso='c/o Portineria',MDAccountUUid='ACC-UUID-1' where idCondominio=1",
            "update Persone set Cellulare='+41 79 123 45 67',Residente=1,TipoInvio1='P' where idPersona=42",
            "update Persone set Cellulare='333-1234567',TipoInvio1='*' where idPersona=43",
            "update Persone set Cellulare='   ',TipoInvio1='_' where idPersona=44",
            "update Fornitori set Cellulare='   ' where idFornitore=50",
            "insert into Fornitori(idFornitore,Ditta,Ordine) values(52,'Senza Posta',3)",
        };
        // The ids follow the order of the list, 900 for "r1r" up to 903 for "RACC". "AR" and "ar"
        // differ only in case, and the test of the products expects a receipt for both.
        const char* codici[] = {"r1r", "AR", "ar", "RACC"};
        for (int i = 0; i < 4; ++i)
            righe.push_back("insert into z_TipiPosta(idTipoPosta,idMD,CodiceTipo,NomeTipo,OrdineTipo) values(" +
                            std::to_string(900 + i) + ",'X9','" + codici[i] + "','Prodotto di prova'," +
                            std::to_string(900 + i) + ")");
        // The dossiers come after the products and the persons they refer to, and the updates of
        // each test after its dossiers.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
    }

    // Dossier `id` on paper with the product `tipoPosta`: the common document id*10 to Rossi, Bianchi and the
    // plumber, the document id*10+1 to Rossi and Bianchi; Verdi is addressed too, but his channel is "_".
    std::vector<std::string> Dossier(int id, int tipoPosta = 900) const
    {
        const std::string n = std::to_string(id);
        // Contents and addressees are numbered from ten times the dossier's id: dossier 7 has
        // contents 70 and 71 and addressees 70 to 75. Several dossiers can therefore share an
        // archive, and a test can name a row directly, such as content 111 for the second document
        // of dossier 11.
        const auto c = [id](int k) { return std::to_string(id * 10 + k); };
        // The first four addressees name no content and so belong to the dossier as a whole; the
        // last two are tied to the second document. PersonalizzaTipo is 'N', with which Verdi's
        // TipoInvio1 '_' leaves him out of the send.
        return {
            "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato,PersonalizzaTipo,idTipoPosta,"
            "Mittente,MittenteIndirizzo,MittenteCAP,MittenteComune,MittenteProvincia,MittenteCF,MittentePIVA,"
            "MittentePEC,EMailNotifica,bColori,bBustaChiusa,bFronteRetro,bGraffatura,bGraffaturaGlobale,bAccelera,"
            "bValoreLegale,bAddebitaAlCondominio,TestoListaMultiBox) values(" + n + ",1,'P','Convocazione','B','N'," +
                std::to_string(tipoPosta) +
                ",'Studio Amm','Corso Italia 1','00100','Roma','RM','STDMMM80A01H501X','01234567890',"
                "'studio@pec.esempio.it','studio@esempio.it',1,1,0,0,0,0,0,0,'')",
            "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento,GUID) "
            "values(" + c(0) + "," + n + ",0,'D',1,'" + Comune + "','G-" + c(0) + "')",
            "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,Documento,GUID) "
            "values(" + c(1) + "," + n + ",0,'D',2,'" + Personale + "','G-" + c(1) + "')",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) values(" + c(0) +
                "," + n + ",42,1)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) values(" + c(1) +
                "," + n + ",43,2)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idPersona,Ordine) values(" + c(2) +
                "," + n + ",44,3)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idFornitore,Ordine) values(" +
                c(3) + "," + n + ",50,4)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idContenutoFascicolo,idPersona,"
            "Ordine) values(" + c(4) + "," + n + "," + c(1) + ",42,5)",
            "insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idContenutoFascicolo,idPersona,"
            "Ordine) values(" + c(5) + "," + n + "," + c(1) + ",43,6)",
        };
    }

    // Runs the send of the dossier as the dispatcher hands it over; the messages come back.
    bool Invia(int id, std::vector<std::string>& messaggi)
    {
        // The left join keeps the dossier's row even when it has no postal product, so the send
        // still gets a row to check. The query's result is owned here and lives until the send has
        // finished.
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select * from Fascicoli left join z_TipiPosta on Fascicoli.idTipoPosta=z_TipiPosta.idTipoPosta "
                    "where Fascicoli.idFascicolo=" + std::to_string(id),
                    false));
        EXPECT_NE(riga, nullptr);
        vornbase::clsCStrings lista;
        // Form is the fixture's own and keeps its state from one send to the next, such as the
        // user and the password typed by the test.
        const bool esito = InviaPostalizzazione(Form, riga.get(), lista);
        // The messages are added to what the caller passes in, so a test that sends again with the
        // same vector must clear it first.
        for (int i = 0; i < lista.Count(); ++i)
            messaggi.push_back(Utf8(lista.GetValue(i)));
        return esito;
    }

    // The body of the last request, the one to the service after a successful service-data page.
    std::string Corpo()
    {
        const auto richieste = Servizio.Requests();
        return richieste.empty() ? std::string() : richieste.back().body;
    }

    std::vector<std::string> Destinatari() const
    {
        // The names come from the list that the send leaves in the form, in the order of the
        // recipients.
        std::vector<std::string> nomi;
        for (int i = 0; i < Form.ElencoDestinatari.Count(); ++i)
            nomi.push_back(Utf8(Form.ElencoDestinatari.GetValue(i)));
        return nomi;
    }

    std::string Codice(int id)
    {
        // A dossier never sent has a null code, which reads here as an empty text.
        return Text("select coalesce(CodiceInvio,'') from Fascicoli where idFascicolo=" + std::to_string(id));
    }

    HttpFake Servizio{true, 1 << 20, true};
    TfrmPasswordFascicolo Form;
    std::string Comune;
    std::string Personale;
};

// The JSON text as the base library reads and writes it back, so that only content is compared.
std::string Normale(const std::string& json)
{
    // Parsing and writing again removes differences in spacing and line ends, so the golden file
    // can be laid out for reading. A text that is not JSON fails here and shows itself.
    clsXML albero;
    EXPECT_TRUE(albero.ParseJson(clsString(json.c_str()))) << json;
    return Utf8(albero.ToJson(clsString(" ")));
}

TEST_P(PostalTest, EnvelopeFetchesTheServiceDataWithItsOwnKeyEachTime)
{
    Archivio();
    // One scripted answer serves both calls. Since the page gives the same data each time, what
    // differs between the two requests comes from the program alone.
    Servizio.Script({{200, "(***(" + HttpFake::ServiceData(kDatiServizio) + ")***)"}});
    Form.txtUser->SetText(QStringLiteral("studio"));
    Form.txtPassword->SetText(QStringLiteral("segreta"));
    std::vector<clsXML*> buste;
    clsXML radice;
    // The beta box decides which host is asked for: ticked gives host-stage, not ticked gives
    // host-prod. The envelope says "stage" in both turns, because its host comes from the page's
    // answer and not from the box.
    for (const bool beta : {true, false}) {
        Form.ckBeta->SetChecked(beta);
        // The element belongs to radice, which is why the plain pointers kept in buste stay valid
        // until the checks further down.
        clsXML* dati = radice.AddElement("data");
        ASSERT_TRUE(EseguiChiamataWeb(Form, dati, clsString("me"), clsString("BILL-1"), clsString("multiinvio"), true));
        buste.push_back(dati);
    }
    const auto richieste = Servizio.Requests();
    ASSERT_EQ(richieste.size(), 2u);
    EXPECT_EQ(richieste[0].path, "/dati");
    EXPECT_EQ(richieste[0].Field("page")->value, "ruzedivadi");
    EXPECT_EQ(richieste[0].Field("type")->value, "host-stage");
    EXPECT_EQ(richieste[1].Field("type")->value, "host-prod");
    const std::string k0 = richieste[0].Field("k")->value;
    const std::string k1 = richieste[1].Field("k")->value;
    // Each call must send a new key, even when the service data are the same. The key is a number
    // from 1000000 up to but not including 1000000000, so it has seven to nine digits.
    EXPECT_NE(k0, k1);
    for (const std::string& k : {k0, k1}) {
        EXPECT_GE(std::stoll(k), 1000000);
        EXPECT_LT(std::stoll(k), 1000000000);
    }
    for (clsXML* dati : buste) {
        // The attributes are compared by position, so both their number and their order count. The
        // client's key appears without the quotes it had in the service data, with its semicolon
        // kept.
        const std::vector<std::pair<const char*, const char*>> attesi = {
            {busta::kKind, "RUZEDIVADI"},    {busta::kService, "multiinvio"}, {busta::kApplication, "Condavero"},
            {busta::kVersion, "20230910.01"}, {busta::kHost, "stage"},         {busta::kClientId, "cliente-7"},
            {busta::kClientKey, "chiave;segreta"}, {busta::kAccount, "me"},   {busta::kUser, "studio"},
            {busta::kPassword, "segreta"},   {busta::kBilling, "BILL-1"},     {busta::kOutputType, "json"}};
        ASSERT_EQ(dati->Attributes().size(), attesi.size());
        for (std::size_t i = 0; i < attesi.size(); ++i) {
            EXPECT_EQ(Utf8(dati->Attributes()[i].name), attesi[i].first);
            EXPECT_EQ(Utf8(dati->Attributes()[i].value), attesi[i].second);
        }
        const clsXML* applicazione = dati->FindChild("application");
        ASSERT_NE(applicazione, nullptr);
        EXPECT_EQ(Utf8(applicazione->GetAttribute("name")), "Condavero");
        // An attribute that is not set could read as empty too; counting two attributes shows that
        // logfile is really written, with an empty value, while the log is off.
        EXPECT_EQ(applicazione->Attributes().size(), 2u);
        EXPECT_EQ(Utf8(applicazione->GetAttribute("logfile")), "") << "the log is off";
    }

    // With the log on, the same attribute holds the full path of the log file in the program's
    // private folder.
    Gestione.bLogServizi = true;
    clsXML* conLog = radice.AddElement("data");
    ASSERT_TRUE(EseguiChiamataWeb(Form, conLog, clsString("me"), clsString(), clsString("weblogin"), true));
    EXPECT_EQ(Utf8(conLog->FindChild("application")->GetAttribute("logfile")),
              Utf8(sqlEngine->PrivateFolder()) + "/" + busta::kLogFileName);
}

TEST_P(PostalTest, EnvelopeStaysUnsetWhenTheServiceDataCannotBeRead)
{
    Archivio();
    struct Caso {
        std::string risposta;
        bool riempita;
        const char* host;
    } casi[] = {
        {")***)" + HttpFake::ServiceData(kDatiServizio) + "(***(", false, ""},
        {"(***(" + HttpFake::ServiceData("sta.ge;a;b") + ")***)", false, ""},
        {"(***(" + HttpFake::ServiceData("sta ge;a;b") + ")***)", false, ""},
        {"(***(" + HttpFake::ServiceData(";a;b") + ")***)", true, ""},
        {"nessun dato", false, ""},
    };
    std::vector<HttpAnswer> risposte;
    for (const Caso& caso : casi)
        risposte.push_back({200, caso.risposta});
    // The answers are used up in the order of the calls: one for each case of the loop, then this
    // error for the call after it.
    risposte.push_back({500, "errore"});
    Servizio.Script(risposte);
    for (const Caso& caso : casi) {
        // Each case gets a new element, so finding no attributes proves that the refused call
        // wrote nothing, not even part of the envelope.
        clsXML dati(clsXML::kElement, nullptr, clsString("data"));
        EXPECT_EQ(EseguiChiamataWeb(Form, &dati, clsString("me"), clsString(), clsString("multiinvio"), false),
                  caso.riempita)
            << caso.risposta;
        EXPECT_EQ(dati.Attributes().size(), caso.riempita ? 12u : 0u) << caso.risposta;
        EXPECT_EQ(Utf8(dati.GetAttribute(busta::kHost)), caso.host);
    }
    clsXML dati(clsXML::kElement, nullptr, clsString("data"));
    EXPECT_FALSE(EseguiChiamataWeb(Form, &dati, clsString("me"), clsString(), clsString("multiinvio"), false))
        << "a page that fails";
    // A call without an element to fill must return false and not touch the pointer.
    EXPECT_FALSE(EseguiChiamataWeb(Form, nullptr, clsString("me"), clsString(), clsString("multiinvio"), false));

    // The service data carry the client's key: never over plain http.
    const std::size_t prima = Servizio.Requests().size();
    // The same fake on the same port, but named with http. The number of requests must stay the
    // same, because the address has to be refused before anything is sent.
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazionePaginaDati,
                                      clsString(("http://127.0.0.1:" + std::to_string(Servizio.Port()) +
                                                                          "/dati").c_str())));
    EXPECT_FALSE(EseguiChiamataWeb(Form, &dati, clsString("me"), clsString(), clsString("multiinvio"), false));
    EXPECT_EQ(Servizio.Requests().size(), prima);
}

TEST_P(PostalTest, AccountChargedFollowsTheDossierAndTheCondominium)
{
    // Dossier 10 asks to charge a condominium but has none, 11 charges condominium 2, which has
    // account 77, and 12 belongs to the same condominium but does not ask for the charge. Dossier
    // 13 is the hard case, with a condominium that has no account yet.
    Archivio({"insert into Condomini(idCondominio,Nome,MDAccountId) values(2,'Secondo',77)",
              "insert into Fascicoli(idFascicolo,idCondominio,Tipo,bAddebitaAlCondominio) values(10,null,'P',1)",
              "insert into Fascicoli(idFascicolo,idCondominio,Tipo,bAddebitaAlCondominio) values(11,2,'P',1)",
              "insert into Fascicoli(idFascicolo,idCondominio,Tipo,bAddebitaAlCondominio) values(12,2,'P',0)",
              "insert into Fascicoli(idFascicolo,idCondominio,Tipo,bAddebitaAlCondominio) values(13,1,'P',1)"});
    const auto account = [this](int id) {
        std::unique_ptr<db::TDataSet> riga(DbQuery("select * from Fascicoli where idFascicolo=" + std::to_string(id), false));
        vornbase::clsCStrings messaggi;
        return Utf8(LeggiAccountAddebito(Form, riga.get(), messaggi));
    };
    RispondiMessaggio();
    EXPECT_EQ(account(10), "");
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Non hai selezionato il condominio! Vedi la scheda 'Dati' del Fascicolo."});
    Messaggi.clear();
    EXPECT_EQ(account(11), "77");
    EXPECT_EQ(account(12), "me");
    vornbase::clsCStrings nessuno;
    // Without a dossier there is nothing that asks for another account, so the charge stays with
    // the administrator, "me", and no message or question is shown.
    EXPECT_EQ(Utf8(LeggiAccountAddebito(Form, nullptr, nessuno)), "me");
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_TRUE(Box.empty());

    // Condominium 1 has no account and the dossier names no sender to register it with: only Yes charges the
    // administrator.
    for (const int risposta : {7, 2, 6}) {
        RispondiMessaggio();
        RispondiMessaggio();
        RispondiBox(risposta);
        EXPECT_EQ(account(13), risposta == 6 ? "me" : "") << risposta;
    }
    EXPECT_EQ(Messaggi.at(0), "Per ragioni fiscali, il nome del condominio deve essere quello completo e non "
                              "semplicemente \"Condominio\"\n\nDevi correggere il nome nell'anagrafica "
                              "condom\xC3\xACni.");
    EXPECT_EQ(Messaggi.at(1), "Non riesco a registrare il Condominio per l'addebito diretto delle spese.");
    EXPECT_EQ(Box.at(0), "Vuoi proseguire addebitando le spese all'amministratore?");
    EXPECT_TRUE(Servizio.Requests().empty()) << "no call is made to decide the account";

    // An empty code or a dossier id of 0 is refused and writes nothing. This matters because the
    // stored code is what marks a dossier as sent.
    EXPECT_FALSE(SalvaCodiceInvio(Form, 11, clsString()));
    EXPECT_FALSE(SalvaCodiceInvio(Form, 0, clsString("Q-1")));
    EXPECT_EQ(Int("select count(*) from Fascicoli where CodiceInvio is not null"), 0);
    // The quote in the code must reach the database as it is, which an insert of the raw text into
    // the statement would not manage.
    EXPECT_TRUE(SalvaCodiceInvio(Form, 11, clsString("Q-'1")));
    EXPECT_EQ(Text("select CodiceInvio from Fascicoli where idFascicolo=11"), "Q-'1");
}

std::vector<std::string> Con(std::vector<std::string> righe, const std::vector<std::string>& altre)
{
    // The first list is taken by value, so the extended copy is returned and the caller's list
    // stays as it was. The order is kept: updates given in the second list run after the rows they
    // change.
    righe.insert(righe.end(), altre.begin(), altre.end());
    return righe;
}

TEST_P(PostalTest, RefusedAccountStopsTheSendBeforeItsCall)
{
    // The dossier asks to charge condominium 1, which has no MDAccountId, so the program first
    // tries to register it. The scripted answer has the right body but status 200, and the
    // question that follows is answered No.
    ArchivioPostale(Con(Dossier(7), {"update Fascicoli set bAddebitaAlCondominio=1 where idFascicolo=7"}));
    Risposte({{200, kAccettato}});
    RispondiMessaggio();
    RispondiBox(7);
    std::vector<std::string> messaggi;
    EXPECT_FALSE(Invia(7, messaggi));
    // The condominium's registration was tried and refused (not the status of a creation); the dossier never left.
    ASSERT_EQ(messaggi.size(), 3u);
    EXPECT_EQ(messaggi[0], "Errore:");
    EXPECT_EQ(messaggi[2], "Manca l'account DoduvOzudadi oppure il condominio non è registrato per il servizio scelto.");
    for (const auto& richiesta : Servizio.Requests())
        EXPECT_NE(richiesta.path, "/api/multiinvio");
    // Request 0 is the one for the service data, so request 1 is the first call to the service:
    // the registration, and not the send.
    EXPECT_EQ(Servizio.Requests().at(1).path, "/api/users/me/users");
}

TEST_P(PostalTest, SendRequestMatchesTheGoldenTree)
{
    ArchivioPostale(Con(Dossier(7), {"update Condomini set MDBillingUUid='BILL-1' where idCondominio=1"}));
    Risposte({{201, kAccettato}});
    Form.txtUser->SetText(QStringLiteral("studio"));
    Form.txtPassword->SetText(QStringLiteral("segreta"));
    // It must exist before the send, as the send opens the answer's page straight away.
    ApertiDallaShell shell;
    std::vector<std::string> messaggi;
    EXPECT_TRUE(Invia(7, messaggi));
    // The text after << is evaluated only when the check fails, that is, when there is a first
    // message to read; at(0) is never reached with an empty list.
    EXPECT_TRUE(messaggi.empty()) << messaggi.at(0);
    std::string corpo = Corpo();
    // The paths of the documents contain the test's own folder, which the golden file cannot know,
    // so it is replaced by a fixed mark. Searching from the start each time ends, because the mark
    // does not contain the folder.
    for (std::size_t at = corpo.find(Cartella); at != std::string::npos; at = corpo.find(Cartella))
        corpo.replace(at, Cartella.size(), "<cartella>");
    EXPECT_EQ(Normale(corpo), Normale(fascicoli::test::Contenuto(CONDAVERO_POSTAL_GOLDEN))) << corpo;
    // Verdi is among the dossier's addressees but not in this list, because his channel says not
    // to send. Rossi and Bianchi are there once each, although they also receive the second
    // document.
    EXPECT_EQ(Destinatari(), (std::vector<std::string>{"Rossi Mario", "Bianchi Anna", "Idraulico Blu"}));
    EXPECT_EQ(Codice(7), "Q-77");
    EXPECT_EQ(shell.Indirizzi, std::vector<std::string>{"https://servizio.example/Q-77"});
}

TEST_P(PostalTest, OnlyAWebAddressOfTheAnswerIsOpened)
{
    ArchivioPostale(Dossier(7));
    std::vector<std::string> avviati;
    // Catches programs the send might start, so that the path in the answer would be noticed even
    // if it were run instead of opened as a page. Returning true tells the program that the start
    // succeeded.
    condavero::ImpostaAvvioProgramma([&avviati](const std::string& programma, const std::vector<std::string>&) {
        avviati.push_back(programma);
        return true;
    });
    // The answer is complete apart from its webLink, which is a local path. The send still counts
    // and its code is stored; only the opening is left out.
    Risposte({{201, "{\"data\":{\"type\":\"queues\",\"attributes\":{\"uuid\":\"Q-77\",\"webLink\":\"/usr/bin/true\"}}}"}});
    ApertiDallaShell shell;
    std::vector<std::string> messaggi;
    EXPECT_TRUE(Invia(7, messaggi));
    // The function holds a reference to avviati, so it must be removed before that vector goes out
    // of scope.
    condavero::ImpostaAvvioProgramma(nullptr);
    EXPECT_TRUE(messaggi.empty()) << messaggi.at(0);
    EXPECT_EQ(Codice(7), "Q-77");
    EXPECT_TRUE(shell.Indirizzi.empty());
    EXPECT_TRUE(avviati.empty());
}

TEST_P(PostalTest, ProductsWithAReceiptAndOtherProducts)
{
    // The product is 893 plus the dossier's id: 7 gives 900 "r1r", 8 gives 901 "AR", 9 gives 902
    // "ar" and 10 gives 903 "RACC". The first three must ask for a receipt, the last must not.
    const std::vector<std::pair<int, std::string>> prodotti = {{8, "true"}, {7, "true"}, {9, "true"}, {10, "false"}};
    std::vector<std::string> righe;
    for (const auto& [id, ricevuta] : prodotti)
        righe = Con(righe, Dossier(id, 893 + id));
    ArchivioPostale(righe);
    ApertiDallaShell shell;
    for (const auto& [id, ricevuta] : prodotti) {
        SCOPED_TRACE(id);
        Risposte({{201, kAccettato}});
        std::vector<std::string> messaggi;
        EXPECT_TRUE(Invia(id, messaggi));
        clsXML albero;
        EXPECT_TRUE(albero.ParseJson(clsString(Corpo().c_str()))) << Corpo();
        clsXML* elenco = albero.FindPath("/data/recipients");
        ASSERT_NE(elenco, nullptr);
        // The number of recipients is fixed first, Rossi, Bianchi and the plumber, so the loop
        // cannot pass by finding an empty list.
        ASSERT_EQ(elenco->ChildCount(), 3);
        for (int i = 0; i < elenco->ChildCount(); ++i) {
            EXPECT_EQ(Utf8(elenco->ChildAt(i)->GetChildValue("_deliveryReceipt_")), ricevuta);
            EXPECT_EQ(Utf8(elenco->ChildAt(i)->GetChildValue("storageEnabled")), ricevuta);
        }
    }
}

TEST_P(PostalTest, EachPersonsChannelFollowsTheDossiersChoice)
{
    // The letter in PersonalizzaTipo picks the field of the person that is read: 'C' looks at
    // TipoInvio3 and 'I' at TipoInvio2. A person with nothing there falls back to the dossier's
    // own type, 'P', which is sendposta.
    ArchivioPostale(Con(Con(Dossier(7), Dossier(8)),
                        {"update Fascicoli set PersonalizzaTipo='C' where idFascicolo=7",
                         "update Fascicoli set PersonalizzaTipo='I' where idFascicolo=8",
                         "update Persone set TipoInvio3='E' where idPersona=42",
                         "update Persone set TipoInvio2='M' where idPersona=43"}));
    ApertiDallaShell shell;
    // Four channels and not three: Verdi's '_' is in TipoInvio1, which neither choice reads, so he
    // receives both dossiers on paper. In dossier 7 Rossi's 'E' gives pec, and in dossier 8
    // Bianchi's 'M' gives sendemail.
    const std::vector<std::pair<int, std::vector<std::string>>> attesi = {
        {7, {"pec", "sendposta", "sendposta", "sendposta"}}, {8, {"sendposta", "sendemail", "sendposta", "sendposta"}}};
    for (const auto& [id, canali] : attesi) {
        SCOPED_TRACE(id);
        Risposte({{201, kAccettato}});
        std::vector<std::string> messaggi;
        EXPECT_TRUE(Invia(id, messaggi));
        clsXML albero;
        EXPECT_TRUE(albero.ParseJson(clsString(Corpo().c_str()))) << Corpo();
        clsXML* elenco = albero.FindPath("/data/recipients");
        ASSERT_NE(elenco, nullptr);
        std::vector<std::string> trovati;
        for (int i = 0; i < elenco->ChildCount(); ++i)
            trovati.push_back(Utf8(elenco->ChildAt(i)->GetChildValue("channel")));
        EXPECT_EQ(trovati, canali);
    }
    // After two sends with the same form the list holds four names and not eight, so each send
    // builds it anew.
    EXPECT_EQ(Destinatari(), (std::vector<std::string>{"Rossi Mario", "Bianchi Anna", "Verdi", "Idraulico Blu"}));
}

TEST_P(PostalTest, ChecksOfTheDossierStopTheSendWithTheirMessage)
{
    struct Caso {
        int id;
        std::string modifica;
        std::vector<std::string> messaggi;
        bool servizio;  // the service-data page was asked
    };
    // The cases fall into two groups. A missing text or missing sender data stops the send before
    // any request; the others are noticed while the recipients are put together, after the service
    // data have been fetched. Their last message is the general one, preceded by those that name
    // the cause.
    const std::vector<Caso> casi = {
        {7, "update Fascicoli set Tipo='M',SendSubject='',SendText='Testo' where idFascicolo=7",
         {"Devi compilare l'oggetto e il testo nella scheda \"Dettagli\" del Fascicolo!"}, false},
        {8, "update Fascicoli set MittenteCAP='' where idFascicolo=8", {"Mancano alcune informazioni del mittente!"},
         false},
        {9, "update Fascicoli set Tipo='C',TipoInvioAltMC=null where idFascicolo=9",
         {"Devi definire il canale alternativo per MultiCerta, sul Fascicolo o nella scheda Contatti delle Persone!",
          "Mancano documenti/destinatari oppure i dati dei destinatari sono incompleti!"},
         true},
        {10, "update Fascicoli set Tipo='M',PersonalizzaTipo='=',SendSubject='Oggetto',SendText='Testo' "
             "where idFascicolo=10",
         {"Manca l'email di: Verdi", "Manca l'email di: Senza Posta",
          "Mancano documenti/destinatari oppure i dati dei destinatari sono incompleti!"},
         true},
        {11, "update ContenutiFascicolo set Documento='/nessuna/cartella/manca.pdf' where idContenutoFascicolo=111",
         {"Manca questo documento: /nessuna/cartella/manca.pdf",
          "Mancano documenti/destinatari oppure i dati dei destinatari sono incompleti!"},
         true},
    };
    std::vector<std::string> righe;
    for (const Caso& caso : casi)
        righe = Con(righe, Con(Dossier(caso.id), {caso.modifica}));
    righe.push_back("insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,idFornitore,Ordine) "
                    "values(1009,10,52,7)");
    ArchivioPostale(righe);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.modifica);
        // Counted before the answers are scripted, so each case is measured by its own requests
        // although the fake keeps those of the earlier cases.
        const std::size_t prima = Servizio.Requests().size();
        Risposte({{201, kAccettato}});
        std::vector<std::string> messaggi;
        EXPECT_FALSE(Invia(caso.id, messaggi));
        EXPECT_EQ(messaggi, caso.messaggi);
        EXPECT_EQ(Servizio.Requests().size(), prima + (caso.servizio ? 1u : 0u)) << "the service is never called";
        // No code may be stored, otherwise the dossier would count as sent and could not be sent
        // after the data have been completed.
        EXPECT_EQ(Codice(caso.id), "");
    }
}

TEST_P(PostalTest, UnreadableServiceDataStopTheSend)
{
    ArchivioPostale(Dossier(7));
    // The host with a dot is refused, so the envelope stays unset; the accepted answer scripted
    // after it must never be asked for.
    Risposte({{201, kAccettato}}, "sta.ge;a;b");
    std::vector<std::string> messaggi;
    EXPECT_FALSE(Invia(7, messaggi));
    EXPECT_EQ(messaggi, std::vector<std::string>{"Non riesco a collegarmi al sito di DoduvOzudadi!"});
    EXPECT_EQ(Servizio.Requests().size(), 1u) << "the bare request is not sent";
}

TEST_P(PostalTest, MavOrdersGoToTheirPersonsAndNeedTheBankAuthorisation)
{
    std::vector<std::string> righe = Con(Con(Dossier(7), Dossier(8)), Dossier(9));
    // MAV 5 has two lines for Rossi and one for Neri, who is an addressee of none of these
    // dossiers. Neri's line must neither be sent nor be counted, which is why the refusal further
    // down speaks of 2 MAV and not of 3.
    righe = Con(righe, {
        "insert into MAV(idMAV,idGestione) values(5,3)",
        "insert into RigheMAV(idRigaMAV,idMAV,idPersona,TestoRiga,Importo,Scadenza) "
        "values(12,5,42,'Rata 1',120.5,'2025-03-31')",
        "insert into RigheMAV(idRigaMAV,idMAV,idPersona,TestoRiga,Importo,Scadenza) "
        "values(13,5,42,'Rata 2',99.99,'2025-06-30')",
        "insert into RigheMAV(idRigaMAV,idMAV,idPersona,TestoRiga,Importo,Scadenza) "
        "values(14,5,45,'Rata di Neri',10,'2025-03-31')",
        "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,idMAV) "
        "values(72,7,0,'M',3,5)",
        // Dossier 8 holds the MAV slips only.
        "delete from DestinatariFascicolo where idFascicolo=8 and idContenutoFascicolo is not null",
        "delete from ContenutiFascicolo where idFascicolo=8",
        "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,idMAV) "
        "values(82,8,0,'M',1,5)",
        // Dossier 9 carries a postal slip, which needs no bank authorisation.
        "insert into MAV(idMAV,idGestione) values(6,3)",
        "insert into RigheMAV(idRigaMAV,idMAV,idPersona,TestoRiga,Importo,Scadenza) "
        "values(15,6,43,'Bollettino',0.1,'2025-04-30')",
        "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,idMAV) "
        "values(92,9,0,'8',3,6)",
    });
    ArchivioPostale(righe);
    ApertiDallaShell shell;
    // Dossier 9 goes first, while the condominium has no MDBankUUid yet: this shows that a postal
    // slip leaves without the authorisation. Its line is Bianchi's, the second recipient, hence
    // ChildAt(1).
    Risposte({{201, kAccettato}});
    std::vector<std::string> bollettino;
    EXPECT_TRUE(Invia(9, bollettino));
    {
        clsXML albero;
        EXPECT_TRUE(albero.ParseJson(clsString(Corpo().c_str()))) << Corpo();
        clsXML* pagamenti = albero.FindPath("/data/recipients")->ChildAt(1)->FindChild("payments");
        ASSERT_NE(pagamenti, nullptr);
        ASSERT_EQ(pagamenti->ChildCount(), 1);
        EXPECT_EQ(Utf8(pagamenti->ChildAt(0)->GetChildValue("vector")), "IT-POSTAL-ORDER-896");
        // The amount must be written in its shortest form, 0.1, without padding zeros and without
        // the digits that a binary fraction would add.
        EXPECT_EQ(Utf8(pagamenti->ChildAt(0)->GetChildValue("amount")), "0.1");
        // The payee carries the bank authorisation in the MAV case below, so a postal slip must
        // not have one.
        EXPECT_EQ(pagamenti->ChildAt(0)->FindChild("payee"), nullptr);
    }

    Risposte({{201, kAccettato}});
    std::vector<std::string> messaggi;
    EXPECT_FALSE(Invia(7, messaggi));
    EXPECT_EQ(messaggi, std::vector<std::string>{"Manca l'autorizzazione per l'invio di 2 MAV per questo Condominio!"
                                                 "\n\nVedi la scheda \"Servizi\" del Condominio corrente:."});

    // The authorisation is the only thing that changes between the refused send and this one.
    Exec("update Condomini set MDBankUUid='BANK-1' where idCondominio=1");
    Risposte({{201, kAccettato}});
    messaggi.clear();
    EXPECT_TRUE(Invia(7, messaggi));
    clsXML albero;
    EXPECT_TRUE(albero.ParseJson(clsString(Corpo().c_str()))) << Corpo();
    clsXML* elenco = albero.FindPath("/data/recipients");
    ASSERT_NE(elenco, nullptr);
    clsXML* pagamenti = elenco->ChildAt(0)->FindChild("payments");
    ASSERT_NE(pagamenti, nullptr);
    ASSERT_EQ(pagamenti->ChildCount(), 2);
    // The payment is compared as one text, so the order of its members counts as well. The
    // customer code starts with the line's id 12 and the person's id 42, each filled up to six
    // digits, and the due date is written as midnight UTC.
    EXPECT_EQ(Utf8(pagamenti->ChildAt(0)->ToJson(clsString(), true)),
              "{\"id\": \"12\",\"vector\": \"IT-BANK-ORDER-MAV\",\"reason\": \"Rata 1\",\"amount\": \"120.5\","
              "\"currency\": \"EUR\",\"customerCode\": \"00001200004299\",\"dueDate\": \"2025-03-31T00:00:00Z\","
              "\"payee\": {\"coors\": {\"authorizationUuid\": \"BANK-1\"}},\"payer\": {\"code\": \"42\","
              "\"name\": \"Rossi Mario\",\"streetAddress\": \"\",\"zipCode\": \"\",\"city\": \"\",\"province\": \"\"}}");
    EXPECT_EQ(Utf8(pagamenti->ChildAt(1)->GetChildValue("amount")), "99.99");
    EXPECT_EQ(elenco->ChildAt(1)->FindChild("payments"), nullptr);
    EXPECT_EQ(Corpo().find("Rata di Neri"), std::string::npos) << "Neri is no recipient";

    Risposte({{201, kAccettato}});
    messaggi.clear();
    // The authorisation is there by now, so the refusal has another cause: dossier 8 has payment
    // slips but no document, and slips alone make nothing to send.
    EXPECT_FALSE(Invia(8, messaggi));
    EXPECT_EQ(messaggi,
              std::vector<std::string>{"Mancano documenti/destinatari oppure i dati dei destinatari sono incompleti!"});
}

TEST_P(PostalTest, AnswersWithoutAPageOrFromAFailedCallStoreNothing)
{
    // The first answer has a code but no page, the second an error status, and the third is one
    // closing brace short. In the last the code and the page could be picked out of the text, but
    // an answer that cannot be parsed must not be believed in part.
    struct Caso {
        int id;
        HttpAnswer risposta;
        std::string messaggio;
    } casi[] = {
        {7, {201, "{\"data\":{\"attributes\":{\"uuid\":\"Q-77\"}}}"},
         "Non riesco a collegarmi al sito di DoduvOzudadi!\n\n{\"vorncall\":{\"web_link\":\"\",\"uuid\":\"Q-77\","
         "\"user_login\":\"\"},\"data\":{\"attributes\":{\"uuid\":\"Q-77\"}}}"},
        {8, {422, "{\"errors\": [ {\"parameter\": \"x\"} ]}"},
         "Errore nell'invio!\n\n{\"errors\": [{\"parameter\": \"x\"}]}"},
        // Cut short after an inner closing brace: its page and code are not taken.
        {7, {201, "{\"data\":{\"attributes\":{\"uuid\":\"Q-78\",\"webLink\":\"https://servizio.example/Q-78\"}}"},
         "Errore nell'invio!\n\nErrore\r\nRisposta del servizio non leggibile\r\n{\"data\":{\"attributes\":{\"uuid\":"
         "\"Q-78\",\"webLink\":\"https://servizio.example/Q-78\"}}"},
    };
    ArchivioPostale(Con(Dossier(7), Dossier(8)));
    ApertiDallaShell shell;
    for (const Caso& caso : casi) {
        // Dossier 7 is used twice; this works because its first, failed send stored no code.
        Risposte({caso.risposta});
        std::vector<std::string> messaggi;
        EXPECT_FALSE(Invia(caso.id, messaggi));
        EXPECT_EQ(messaggi, std::vector<std::string>{caso.messaggio});
        EXPECT_EQ(Codice(caso.id), "");
    }
    EXPECT_TRUE(shell.Indirizzi.empty());
}

TEST_P(PostalTest, DispatcherSendsAndTheFormRefusesASecondSend)
{
    ArchivioPostale(Dossier(7));
    // The form must be registered before ApriForm can find it by name, and the events are
    // processed so that it has finished opening before the button is used.
    RegistraFormFascicoli();
    ASSERT_TRUE(ApriForm(clsString("frmFascicoli")));
    ASSERT_NE(frmFascicoli, nullptr);
    support::ProcessEvents();
    Risposte({{201, kAccettato}});
    ApertiDallaShell shell;
    // Set before the click, since the password window opens inside cmdEseguiClick and that call
    // returns only when the window is closed. The handler fills in the window and presses its
    // button as a user would.
    SuInvio([](TfrmPasswordFascicolo& form) {
        form.txtUser->SetText(QStringLiteral("studio"));
        form.txtPassword->SetText(QStringLiteral("segreta"));
        form.cmdEsegui->Click();
    });
    // Yes to the question before the send, then the closing message "Fatto.". The log is switched
    // on as well, so that the trace can be read afterwards.
    RispondiBox(6);
    RispondiMessaggio();
    Gestione.bLogServizi = true;
    frmFascicoli->cmdEseguiClick();
    EXPECT_EQ(Box.at(0), "Procedo con: Spedisci con MultiInvio?");
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Fatto."});
    EXPECT_EQ(Codice(7), "Q-77");
    EXPECT_EQ(shell.Indirizzi, std::vector<std::string>{"https://servizio.example/Q-77"});
    EXPECT_EQ(Servizio.Requests().at(1).path, "/api/multiinvio");
    const std::string privata = Utf8(sqlEngine->PrivateFolder());
    // The file starts with the page's address, a dash and the code, and the code repeats the end
    // of the address, hence Q-77-Q-77. Only the beginning is compared; what follows is left open.
    EXPECT_EQ(fascicoli::test::Contenuto(privata + "/componente.txt").rfind("https://servizio.example/Q-77-Q-77", 0), 0u);
    const std::string traccia = fascicoli::test::Contenuto(privata + "/" + busta::kLogFileName);
    EXPECT_NE(traccia.find("/api/multiinvio"), std::string::npos);
    // The typed password is "segreta" and the client's key ends with the same word, so one search
    // covers both.
    EXPECT_EQ(traccia.find("segreta"), std::string::npos) << "neither the password nor the client's key";

    // The second click is given only a message to answer, no question and no password: the stored
    // code must stop it before those. The count of two is the service data and the one send.
    RispondiMessaggio();
    frmFascicoli->cmdEseguiClick();
    EXPECT_EQ(Messaggi.at(1), "Il Fascicolo \xC3\xA8 gi\xC3\xA0 stato inviato!");
    EXPECT_EQ(Servizio.Requests().size(), 2u) << "not sent twice";
}

TEST_P(PostalTest, LogInOpensTheServicesPageOrTheWebApplication)
{
    Archivio();
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneWebApp, clsString("https://app.servizio.example/")));
    // First the service gives its own log-in page, which is opened as it is; then it gives an
    // empty one, and the address from the settings takes its place.
    for (const std::string& pagina : {std::string("https://servizio.example/entra?t=1"), std::string()}) {
        Risposte({{200, "{\"data\":{\"attributes\":{\"loginUrl\":\"" + pagina + "\"}}}"}});
        // Made anew in each turn, so it holds only that turn's address; the previous one has
        // already removed its handler when this one sets its own.
        ApertiDallaShell shell;
        SuInvio([](TfrmPasswordFascicolo& form) { form.cmdEsegui->Click(); });
        // The '>' stands for the log-in, which CanaleDaTipo turns into "weblogin". No dossier is
        // involved, so both numbers are 0.
        ASSERT_EQ(ApriInvioFascicolo('>', 0, 0), 1);
        EXPECT_EQ(shell.Indirizzi,
                  std::vector<std::string>{pagina.empty() ? "https://app.servizio.example/" : pagina});
        EXPECT_EQ(Servizio.Requests().back().path, "/api/weblogin");
    }
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_TRUE(Box.empty()) << "no question before a log-in";
}

TEST(CanaleDaTipo, NamesTheServicesChannels)
{
    // The letters are matched by case: 'P' is sendposta but 'p' has no channel. The last four show
    // that an unknown letter, and even the zero character, gives an empty name and not a default
    // channel.
    const std::vector<std::pair<char, const char*>> casi = {
        {'>', "weblogin"}, {'C', "multicerta"}, {'E', "pec"}, {'M', "sendemail"}, {'P', "sendposta"},
        {'X', "multibox"}, {'_', "_dontsend"}, {'*', ""}, {'A', ""}, {'p', ""}, {0, ""}};
    // EXPECT_STREQ compares the characters; a plain EXPECT_EQ on the two pointers would compare
    // addresses.
    for (const auto& [tipo, canale] : casi)
        EXPECT_STREQ(CanaleDaTipo(tipo).Text(), canale) << tipo;
}

INSTANTIATE_TEST_SUITE_P(Archivi, PostalTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace

#include "PostalTest.moc"
