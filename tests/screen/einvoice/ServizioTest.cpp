// The exchange with the outside e-invoice service, against a local HTTPS fake: login, lots, marking, the trace and
// the synchronisation.
#include "FattureFixture.h"
#include "engine/common/ServiziApplicazione.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/state/Gestione.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/einvoice/ServizioFatture.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/ModalTest.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fatture::test {
namespace {

using condavero::fakes::HttpAnswer;
using condavero::fakes::HttpFake;
using condavero::fakes::HttpRecord;
using contesto::test::BackendName;
using vornbase::clsString;

// The login answer carries an access token and a refresh token. The access token must come back in
// the authorization header of every later request, and neither may show up in the trace, so the
// checks below repeat both values literally.
constexpr const char* kLogin = R"({"access_token":"AT-segreto-1","refresh_token":"RT-segreto-1"})";
constexpr const char* kPassword = "pw-s3greta";
// The moment every marking must carry. It is the clock fixed in SetUp, 31 January 2025 at 10:15,
// written out, and the trace's file name FE20250131.log comes from the same day: change the three
// together.
constexpr const char* kMomento = "2025-01-31 10:15:00";

// Makes a text fit to stand inside a JSON string, as an invoice's XML must within a lot. Quotes,
// backslashes and newlines are escaped and carriage returns dropped; other control characters pass
// unchanged, so the text given must not hold them.
std::string Json(const std::string& testo)
{
    std::string out;
    for (char c : testo) {
        // Only the backslash is written here; the character itself follows through the last branch
        // below, so a quote comes out as backslash and quote. A newline instead is replaced whole.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// The value of a query parameter of the request; "<assente>" without it.
std::string Parametro(const HttpRecord& richiesta, const std::string& nome)
{
    // The first field of that name wins. A parameter sent empty gives an empty string, which the
    // mark returned below keeps apart from one not sent at all.
    for (const auto& campo : richiesta.queryFields)
        if (campo.name == nome)
            return campo.value;
    return "<assente>";
}

// Reads the file byte for byte, so line ends can be compared exactly. A file that cannot be opened
// gives an empty string, so a check that something is absent needs another that something is
// there.
std::string Leggi(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Drives the e-invoices form against the fake server. A test first scripts the server's answers,
// then queues an answer for each dialog in the order they will open, and then runs a command. The
// command returns when its dialogs and requests are over, so the results are checked right after
// it.
class Servizio : public FattureTest {
protected:
    void SetUp() override
    {
        FattureTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked for
        // here before anything uses what the base prepares.
        if (IsSkipped())
            return;
        // A fatal failure in SetUp keeps GoogleTest from running the test's body; without a
        // running server every check after it would fail for the wrong reason.
        ASSERT_TRUE(Fake.Running()) << Fake.Error();
        Gestione.HelperLibraryName = clsString(CONDAVERO_HELPER_LIBRARY);
        // The fake answers over HTTPS with a certificate of its own, so its file is named to the
        // program before the first request.
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CertificatiFidati"), clsString(Fake.CertificateFile().c_str())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString(kImpostazioneHostFatture), clsString(Fake.Url("/").c_str())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString(kImpostazioneChiaveFatture), clsString("chiave di prova")));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Logs"), clsString((Lavoro / "Logs").c_str())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), clsString((Lavoro / "Priv").c_str())));
        // The order matters: the settings are written, then loaded into the engine, and the
        // folders are made from what was loaded. The trace checked below goes to the Logs folder.
        sqlEngine->LoadSettings();
        // Only the folders this test sets are made: the others stay unset, and the result says so.
        static_cast<void>(sqlEngine->CreateFolders());
        // Tests count the messages exactly, so whatever the preparation left in the list must not
        // be among them.
        Messaggi.clear();
        // The service has no clock of its own set: it goes by the program's.
        condavero::ImpostaOrologioOggi([] { return db::EncodeDateTime({2025, 1, 31, 10, 15}); });
    }

    // The clock and the settings outlive a test, so they are put back before the base takes down
    // its own part.
    void TearDown() override
    {
        condavero::ImpostaOrologioOggi({});
        // The user and the password are not written by SetUp but by an accepted login. Left
        // behind, they would fill in the login dialog of the next test and break the checks that
        // nothing was stored.
        for (const char* nome : {"CertificatiFidati", kImpostazioneHostFatture, kImpostazioneChiaveFatture, kImpostazioneUtenteFatture,
                                 kImpostazionePasswordFatture, "Logs", "Priv"})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
        FattureTest::TearDown();
    }

    // From the next request on, the answers as given (the last one repeats).
    void Risposte(const std::vector<HttpAnswer>& risposte)
    {
        // The script is counted from the server's first request, so one blank answer is put in for
        // each request already served. After two requests, a script of a login and an empty list
        // becomes four entries, and the next request takes the third.
        std::vector<HttpAnswer> tutte(Fake.Requests().size(), HttpAnswer{});
        tutte.insert(tutte.end(), risposte.begin(), risposte.end());
        Fake.Script(tutte);
    }

    // The requests made since the mark.
    std::vector<HttpRecord> Richieste(std::size_t da) const
    {
        // The mark is the number of requests counted before the command under test. It is held to
        // the size of the list, so a mark beyond the end gives an empty list and not an iterator
        // out of range.
        std::vector<HttpRecord> tutte = Fake.Requests();
        return std::vector<HttpRecord>(tutte.begin() + static_cast<std::ptrdiff_t>(std::min(da, tutte.size())),
                                       tutte.end());
    }

    // The next login dialog: confirmed with the user and password, or cancelled; what it showed is kept.
    void RispondiLogin(bool conferma = true, const std::string& password = kPassword)
    {
        // The handler runs later, when the dialog opens inside the command, so it takes its own
        // copies of the arguments.
        support::Answer(
            [this, conferma, password](vcl::TModalCall& call) {
                // Another dialog in the login's place means the queued answers are out of step
                // with the command. It is reported as a failure and cancelled, so that the test
                // goes on instead of waiting on an open window.
                auto* login = dynamic_cast<condavero::TfrmChiediOperatore*>(call.Window);
                if (login == nullptr) {
                    ADD_FAILURE() << "non e' la richiesta del login: " << call.Kind.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                // Read before anything is typed over them: these are the values the dialog offered
                // by itself. They are kept for a cancelled login too.
                Proposti = {login->txtOperatore->Text().toStdString(), login->txtPassword->Text().toStdString(),
                            login->lblOperatore->text().toStdString()};
                // The dialog opens while the command is still running, so this is where a test can
                // see which commands are enabled in the middle of it.
                ComandiDurante = Comandi();
                if (!conferma)
                    return static_cast<int>(vcl::mrCancel);
                login->txtOperatore->SetText(QStringLiteral("amministratore"));
                // Latin-1 turns each byte into one character, so the control characters of a test
                // password reach the box unchanged.
                login->txtPassword->SetText(QString::fromLatin1(password.c_str()));
                login->Conferma();
                return static_cast<int>(vcl::mrOk);
            },
            "login");
    }

    // A lot of invoices of the sample with the ids given, numbered after them; addressed elsewhere when asked.
    static std::string Lotto(const std::vector<int>& ids, bool altroCondominio = false)
    {
        std::string voci;
        for (int id : ids) {
            // Each invoice gets a number, a file name and an id that agree: 17 gives number S17
            // and file f17.xml, so a stored row can be traced back to its document.
            std::string xml = Variante("<Numero>123</Numero>", "<Numero>S" + std::to_string(id) + "</Numero>");
            // Replaces the buyer's tax code, eleven characters, with one that belongs to no
            // condominium of the test. The sample must contain the first code: were it not found,
            // replace would throw out_of_range.
            if (altroCondominio)
                xml.replace(xml.find("09876543210"), 11, "11111111111");
            // A comma goes before every document but the first. The XML passes through Json
            // because its quotes and newlines would otherwise end or break the string around it.
            voci += (voci.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(id) +
                    ",\"filename\":\"f" + std::to_string(id) + ".xml\",\"xml\":\"" + Json(xml) + "\"}";
        }
        return "{\"data\":[" + voci + "],\"meta\":{}}";
    }

    // Consecutive ids from the first: Da(11, 10) gives 11 to 20, and a quantity of zero gives
    // none.
    static std::vector<int> Da(int primo, int quanti)
    {
        std::vector<int> ids;
        for (int i = 0; i < quanti; ++i)
            ids.push_back(primo + i);
        return ids;
    }

    // The download with its dialogs: the login, then the messages expected, kept in Messaggi.
    void Scarica(int messaggi = 0)
    {
        // The login is queued before the messages because its dialog is the first to open. Each
        // message box expected needs an answer of its own, hence the count.
        RispondiLogin();
        for (int i = 0; i < messaggi; ++i)
            contesto::test::RispondiMessaggio(Messaggi);
        Form->cmdDownloadClick();
    }

    // Whether the download, the synchronisation, the stop, the compaction and the list are enabled.
    std::string Comandi() const
    {
        // One digit per command in a fixed order, so that a single comparison covers all five:
        // 00100 is a running download, 11011 an idle form.
        std::string stato;
        for (const bool attivo : {Form->cmdAcquisisci->Enabled(), Form->cmdSincronizza->Enabled(),
                                  Form->cmdStop->Enabled(), Form->cmdCompatta->Enabled(), Form->dbg->isEnabled()})
            stato += attivo ? '1' : '0';
        return stato;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own server and no
    // requests recorded.
    HttpFake Fake{true};
    // The user, password and label the last login dialog showed; the commands' state it saw.
    std::vector<std::string> Proposti;
    std::string ComandiDurante;
};

// Twenty-five invoices come in lots of ten, ten and five. The short lot does not end the run: one
// more lot is asked for, and its empty list does. That makes eight requests: the login, three lots
// each with its marking, and the last lot.
TEST_P(Servizio, LotsOfTenStoreEveryInvoiceMarkEachLotAndStopAtTheEmptyOne)
{
    // The first marking's answer hands the session's tokens back: the trace keeps them out too.
    Risposte({{200, kLogin}, {200, Lotto(Da(1, 10))}, {200, kLogin}, {200, Lotto(Da(11, 10))}, {200, "[]"},
              {200, Lotto(Da(21, 5))}, {200, "[]"}, {200, "{\"data\":[]}"}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ho completato la ricerca dei documenti.");
    // While it runs only the stop is enabled; once done, the rest again.
    EXPECT_EQ(ComandiDurante, "00100");
    EXPECT_EQ(Comandi(), "11011");

    const std::vector<HttpRecord> richieste = Fake.Requests();
    ASSERT_EQ(richieste.size(), 8u);
    EXPECT_EQ(richieste[0].method, "POST");
    EXPECT_EQ(richieste[0].path, "/03010401/login");
    EXPECT_EQ(richieste[0].body, R"({"username": "amministratore", "password": "pw-s3greta"})");
    EXPECT_EQ(richieste[0].Header("content-type"), "application/json");
    // The fake gives an empty text for a header that was not sent; at the login there is no token
    // to send yet.
    EXPECT_EQ(richieste[0].Header("authorization"), "");
    std::vector<std::string> corpi;
    // After the login at index 0, lots and markings alternate: the odd indexes are GET requests
    // for a lot, the even ones the PATCH that marks the lot before it.
    for (std::size_t i = 1; i < richieste.size(); ++i) {
        const HttpRecord& r = richieste[i];
        EXPECT_EQ(r.path, "/03010401/fatture_passive");
        EXPECT_EQ(r.Header("authorization"), "Bearer AT-segreto-1");
        EXPECT_EQ(r.Header("cache-control"), "no-cache");
        if (i % 2 == 1) {
            EXPECT_EQ(r.method, "GET");
            EXPECT_EQ(Parametro(r, "limit"), "10");
            // Every lot request has the same limit, filter and order. It asks for documents not
            // yet marked, so it is the marking of one lot that lets the next request move on.
            EXPECT_EQ(Parametro(r, "filters"), "contabilizzata=NULL");
            EXPECT_EQ(Parametro(r, "sort"), "id");
            EXPECT_EQ(r.Header("content-type"), "");
        } else {
            EXPECT_EQ(r.Header("content-type"), "application/json");
            EXPECT_EQ(r.method, "PATCH");
            corpi.push_back(r.body);
        }
    }
    // Each marking holds its lot's ids, all at one moment.
    ASSERT_EQ(corpi.size(), 3u);
    const std::vector<int> lotti[] = {Da(1, 10), Da(11, 10), Da(21, 5)};
    // The bodies are compared as exact text, blanks included: a blank after each colon and after
    // the comma inside an object, none between one object and the next.
    for (std::size_t l = 0; l < corpi.size(); ++l) {
        std::string atteso;
        for (int id : lotti[l])
            atteso += (atteso.empty() ? "" : ",") + std::string("{\"id\": ") + std::to_string(id) +
                      ", \"contabilizzata\": \"" + kMomento + "\"}";
        EXPECT_EQ(corpi[l], "[" + atteso + "]") << "lot " << l + 1;
    }

    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 25);
    // Progressivo holds the service's id, and Acquisita is filled once the marking has been
    // accepted, so this one count proves that all were both stored and marked.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Progressivo between 1 and 25 and idIntermediario=3 "
                  "and Acquisita is not null"),
              25);
    EXPECT_EQ(Text("select Numero from FattureElettroniche where Progressivo=17"), "S17");
    EXPECT_EQ(Text("select NomeFile from FattureElettroniche where Progressivo=17"), "f17.xml");
    // The four answers and the messages of the run.
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2'"), 5);
    // The text kept in the database is the answer as it came, without a blank after the colon,
    // whereas the log box below shows it rewritten from its tree, with blanks.
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like '%\"filename\":\"f23.xml\"%'"), 1);
    // One line per answer, each at most 1000 characters of its tree.
    const QStringList righe = Form->memLog->Lines();
    ASSERT_EQ(righe.size(), 4);
    EXPECT_TRUE(righe[2].startsWith(QStringLiteral("{\"data\": [{\"id\": 21,"))) << righe[2].left(40).toStdString();
    EXPECT_EQ(righe[2].size(), 1000);

    // The trace of the day, for its owner only, keeps no secret.
    const std::filesystem::path traccia = Lavoro / "Logs" / "FE20250131.log";
    struct stat info {};
    ASSERT_EQ(::stat(traccia.c_str(), &info), 0);
    // The mask leaves the permission bits alone, without the file type; 0600 is reading and
    // writing for the owner and nothing for the others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string log = Leggi(traccia);
    // These two finds come first because they prove the trace was written and read: in an empty
    // text the secrets below would be missing as well.
    EXPECT_NE(log.find("fatture_passive"), std::string::npos);
    EXPECT_NE(log.find("/03010401/login"), std::string::npos);
    for (const char* segreto : {kPassword, "AT-segreto-1", "RT-segreto-1", "Bearer A"})
        EXPECT_EQ(log.find(segreto), std::string::npos) << segreto;

    // The credentials are kept: the user plain, the password scrambled.
    EXPECT_EQ(contesto::test::Utf8(Gestione.ReadSetting(clsString(kImpostazioneUtenteFatture), clsString())),
              "amministratore");
    clsString salvata = Gestione.ReadSetting(clsString(kImpostazionePasswordFatture), clsString());
    // An empty setting would pass the next check without proving that the password was kept at
    // all.
    EXPECT_FALSE(salvata.IsEmpty());
    EXPECT_EQ(salvata.ToStdString().find(kPassword), std::string::npos);
    // This turns the string back in place, with the key written in SetUp, so the check on the
    // scrambled form has to come before it.
    salvata.UnscrambleFromHex(clsString("chiave di prova"));
    EXPECT_EQ(salvata.ToStdString(), kPassword);
}

// What is typed in the box for invoices per lot, and the limit the request must then carry.
struct CasoLimite {
    const char* FatturePerLotto;
    const char* Limite;
};

// Follows the two number boxes of the download. Out-of-range numbers are brought to the nearest
// bound and the run goes on, 0 to 1 and 101 to 100, whereas a text that is no whole number stops
// the command before the login.
TEST_P(Servizio, TheLotSizeIsKeptBetweenOneAndAHundredAndTheNumberOfLotsIsHonoured)
{
    for (const CasoLimite& caso : {CasoLimite{"0", "1"}, CasoLimite{"1", "1"}, CasoLimite{"100", "100"},
                                   CasoLimite{"101", "100"}, CasoLimite{"500", "100"}}) {
        // The fixture's server keeps counting through all the runs of this test, so each run takes
        // its own mark and looks at the requests after it.
        const std::size_t prima = Fake.Requests().size();
        Risposte({{200, kLogin}, {200, "[]"}});
        Form->txtFattureLotto->SetText(QString::fromLatin1(caso.FatturePerLotto));
        Scarica(1);
        const std::vector<HttpRecord> richieste = Richieste(prima);
        ASSERT_EQ(richieste.size(), 2u) << caso.FatturePerLotto;
        EXPECT_EQ(Parametro(richieste[1], "limit"), caso.Limite) << caso.FatturePerLotto;
    }
    // No lots asked: one, the least.
    Form->txtNumeroLotti->SetText(QStringLiteral("0"));
    const std::size_t nessuno = Fake.Requests().size();
    Risposte({{200, kLogin}, {200, "[]"}});
    Scarica(1);
    EXPECT_EQ(Richieste(nessuno).size(), 2u);

    // A box that holds no number is refused, as every number box refuses one, naming the box: nothing is asked.
    const struct {
        // The two texts typed and the single message expected. The second case ends in a capital
        // letter O and not in a zero; the bytes C3 A8 are the accented e in UTF-8.
        const char* Lotto;
        const char* Lotti;
        const char* Messaggio;
    } rifiutati[] = {
        {"abc", "3", "Fatture per lotto: 'abc' non \xC3\xA8 un numero intero valido."},
        {"1O", "3", "Fatture per lotto: '1O' non \xC3\xA8 un numero intero valido."},
        {"", "3", "Fatture per lotto: '' non \xC3\xA8 un numero intero valido."},
        {"10", "2,5", "Numero di lotti: '2,5' non \xC3\xA8 un numero intero valido."},
    };
    for (const auto& caso : rifiutati) {
        Messaggi.clear();
        Form->txtFattureLotto->SetText(QString::fromLatin1(caso.Lotto));
        Form->txtNumeroLotti->SetText(QString::fromLatin1(caso.Lotti));
        const std::size_t prima = Fake.Requests().size();
        // No login is queued, only the message: both boxes are read before the user is asked for
        // credentials.
        contesto::test::RispondiMessaggio(Messaggi);
        Form->cmdDownloadClick();
        EXPECT_EQ(Fake.Requests().size(), prima) << caso.Lotto;
        ASSERT_EQ(Messaggi.size(), 1u) << caso.Lotto;
        EXPECT_EQ(Messaggi[0], caso.Messaggio);
    }

    // Three lots, each full: three lot requests, each followed by its marking, and no closing message.
    Messaggi.clear();
    Form->txtFattureLotto->SetText(QStringLiteral("1"));
    Form->txtNumeroLotti->SetText(QStringLiteral("3"));
    // Seven requests are expected: the login and three pairs of lot and marking. The lot with
    // invoice 34 is in the script to show that it is not fetched, as the run ends by its count of
    // lots and not by an empty one.
    const std::size_t prima = Fake.Requests().size();
    Risposte({{200, kLogin}, {200, Lotto({31})}, {200, "[]"}, {200, Lotto({32})}, {200, "[]"}, {200, Lotto({33})},
              {200, "[]"}, {200, Lotto({34})}});
    Scarica();
    const std::vector<HttpRecord> richieste = Richieste(prima);
    ASSERT_EQ(richieste.size(), 7u);
    EXPECT_EQ(richieste.back().method, "PATCH");
    EXPECT_TRUE(Messaggi.empty());
    // The earlier runs of this test brought only empty lots, so the three invoices counted are
    // those of this run.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Acquisita is not null"), 3);

    // Eleven lots asked: ten, the most, each full.
    Form->txtNumeroLotti->SetText(QStringLiteral("11"));
    std::vector<HttpAnswer> risposte = {{200, kLogin}};
    // The script holds eleven full lots and the run takes ten: 1 + 10 x 2 = 21 requests. Invoice
    // 51, in the eleventh, is not stored, so the range from 41 to 51 counts ten rows.
    for (int id = 41; id <= 51; ++id) {
        risposte.push_back({200, Lotto({id})});
        risposte.push_back({200, "[]"});
    }
    const std::size_t undici = Fake.Requests().size();
    Risposte(risposte);
    Scarica();
    EXPECT_EQ(Richieste(undici).size(), 21u);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Progressivo between 41 and 51"), 10);
}

TEST_P(Servizio, ALotOfUnknownBuyersStoresAndMarksNothingAndSaysHowManyWereNotAcquired)
{
    // The last true addresses the five invoices to a buyer the archive does not know. The run ends
    // after that lot: two requests in all, neither a marking nor another lot.
    Risposte({{200, kLogin}, {200, Lotto(Da(1, 5), true)}, {200, "[]"}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Devi verificare gli errori di acquisizione.\n\nFatture non acquisite: 5.");
    EXPECT_EQ(Fake.Requests().size(), 2u) << "no marking request";
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 0);
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like '%Condominio non gestito%'"), 1);
}

// Storing and marking are separate steps. When the service refuses the marking, the rows stay with
// Acquisita empty, and the next download meets the same ids again: it must not store them twice,
// but must still mark them.
TEST_P(Servizio, ARefusedMarkingLeavesTheInvoicesUnmarkedAndTheNextLotMarksThemAsAlreadyHeld)
{
    Form->txtNumeroLotti->SetText(QStringLiteral("1"));
    Risposte({{200, kLogin}, {200, Lotto({7, 9})}, {500, "marcatura rifiutata"}});
    Scarica();
    // On a failure the newest text of the run is printed, as it tells why the documents were not
    // acquired.
    ASSERT_EQ(Int("select count(*) from FattureElettroniche"), 2) << Text("select Testo from Testi where Tipo='2' order by idTesto desc");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Acquisita is not null"), 0);

    Form->txtNumeroLotti->SetText(QStringLiteral("10"));
    // Clears the texts of the first run, so that the count at the end concerns the second run
    // alone.
    Exec("delete from Testi");
    const std::size_t prima = Fake.Requests().size();
    Risposte({{200, kLogin}, {200, Lotto({7, 9})}, {200, "[]"}, {200, "[]"}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ho completato la ricerca dei documenti.");
    const std::vector<HttpRecord> richieste = Richieste(prima);
    ASSERT_EQ(richieste.size(), 4u);
    // Both invoices were already in the archive, yet the marking names them: one held already
    // counts as acquired for the service.
    EXPECT_EQ(richieste[2].body, std::string("[{\"id\": 7, \"contabilizzata\": \"") + kMomento +
                                     "\"},{\"id\": 9, \"contabilizzata\": \"" + kMomento + "\"}]");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 2);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Acquisita is not null"), 2);
    // The underscore in LIKE stands for any one character, here the accented letter, so the query
    // needs no accent of its own.
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like '%gi_ registrata%'"), 1);
}

TEST_P(Servizio, AnAnswerThatIsNotJsonIsAnAcquisitionError)
{
    // The page is 6 + 300 + 7 = 313 characters long, more than the 240 kept in the error's text,
    // so the cut is tested too.
    const std::string pagina = "<html>" + std::string(300, 'x') + "</html>";
    Risposte({{200, kLogin}, {200, pagina}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    // Nothing follows the blank line here: no single invoice was turned down, so there is no count
    // to give.
    EXPECT_EQ(Messaggi[0], "Devi verificare gli errori di acquisizione.\n\n");
    EXPECT_EQ(Fake.Requests().size(), 2u);
    EXPECT_EQ(Text("select Testo from Testi where Tipo='2' and Testo like 'Errore di acquisizione%'"),
              "Errore di acquisizione ( " + pagina.substr(0, 240) + " )");

    // A lot cut short after its first document's closing brace is no lot: nothing of it is stored or marked.
    Svuota();
    Exec("delete from Testi");
    const std::string lotto = Lotto({31, 32});
    // The + 1 keeps the closing brace of document 31 and drops all after it, the bracket of the
    // list included. A reader content with the first complete object would store 31, and the test
    // must catch that.
    const std::string tagliato = lotto.substr(0, lotto.find("},{\"id\":32") + 1);
    Messaggi.clear();
    const std::size_t prima = Fake.Requests().size();
    Risposte({{200, kLogin}, {200, tagliato}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Devi verificare gli errori di acquisizione.\n\n");
    EXPECT_EQ(Richieste(prima).size(), 2u);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 0);
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like 'Errore di acquisizione ( {\"data\":[{\"id\":31%'"),
              1);
}

TEST_P(Servizio, AFailedLotRequestIsSkippedAndSaidAtTheEnd)
{
    // Every lot refused: nothing stored nor marked, the refusals among the acquisition errors, one error box.
    Form->txtNumeroLotti->SetText(QStringLiteral("2"));
    // The last answer repeats, so this one 503 serves both lot requests. Unlike a lot that cannot
    // be read, a refused request does not end the run: the second lot is still asked for.
    Risposte({{200, kLogin}, {503, "servizio sospeso"}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Devi verificare gli errori di acquisizione.\n\n");
    ASSERT_EQ(Fake.Requests().size(), 3u) << "login and two lot requests, no marking";
    EXPECT_EQ(Fake.Requests()[2].method, "GET");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 0);
    const std::string errori = Text("select Testo from Testi where Tipo='2' and Testo like 'Errore di acquisizione%'");
    // Both refusals are in one stored text, one after the other, each with the status and the body
    // the server sent.
    EXPECT_EQ(errori, "Errore di acquisizione ( Errore\r\nHTTP 503\r\nservizio sospeso )\r\n"
                      "Errore di acquisizione ( Errore\r\nHTTP 503\r\nservizio sospeso )");

    // A refused lot between good ones: the next lot brings the invoices, the end is reached, and the refusal is
    // still said after it.
    Exec("delete from Testi");
    Messaggi.clear();
    Form->txtNumeroLotti->SetText(QStringLiteral("10"));
    const std::size_t prima = Fake.Requests().size();
    Risposte({{200, kLogin}, {500, "riprova"}, {200, Lotto({5, 6})}, {200, "[]"}, {200, "[]"}});
    // Two boxes in this order: the end of the search first, then the errors met on the way.
    Scarica(2);
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0], "Ho completato la ricerca dei documenti.");
    EXPECT_EQ(Messaggi[1], "Devi verificare gli errori di acquisizione.\n\n");
    // The login, the refused lot, the good one, its marking and the empty lot that ends the
    // search.
    EXPECT_EQ(Richieste(prima).size(), 5u);
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Acquisita is not null"), 2);
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like '%HTTP 500%riprova%'"), 1);
}

TEST_P(Servizio, TheLoginAsksEachTimeAndKeepsTheCredentialsOnlyWhenAccepted)
{
    // Cancelled: nothing is sent.
    RispondiLogin(false);
    // The result says whether a token is held after the call, not whether this dialog was
    // confirmed: here there is none yet, further down a cancelled dialog gives true.
    EXPECT_FALSE(Form->AccediRazodUdovida());
    EXPECT_TRUE(Fake.Requests().empty());

    // Refused: the server's answer; no answer: the connection error; an answer without a token: said. Nothing is
    // stored.
    Risposte({{401, "credenziali errate"}, {200, ""}, {200, R"({"errore":"utente sospeso"})"}});
    // Each refused login opens one message box, so each turn queues the dialog and then the
    // message. The three answers are a refused status, an empty body, and valid JSON without a
    // token.
    for (int i = 0; i < 3; ++i) {
        RispondiLogin();
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_FALSE(Form->AccediRazodUdovida());
    }
    ASSERT_EQ(Messaggi.size(), 3u);
    EXPECT_NE(Messaggi[0].find("credenziali errate"), std::string::npos);
    EXPECT_EQ(Messaggi[1], "Errore di connessione WEB");
    EXPECT_EQ(Messaggi[2], R"(Accesso non riuscito: {"errore":"utente sospeso"})");
    // Checked before any login is accepted: the credentials typed three times must not have
    // reached the settings.
    EXPECT_TRUE(Gestione.ReadSetting(clsString(kImpostazioneUtenteFatture), clsString()).IsEmpty());
    EXPECT_TRUE(Gestione.ReadSetting(clsString(kImpostazionePasswordFatture), clsString()).IsEmpty());

    // Accepted: the dialog opens the next time with what was stored. The host's blanks around it are dropped and
    // its slashes at its end are one.
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kImpostazioneHostFatture), clsString((" " + Fake.Url("//") + " ").c_str())));
    Risposte({{200, kLogin}});
    RispondiLogin();
    EXPECT_TRUE(Form->AccediRazodUdovida());
    EXPECT_EQ(Fake.Requests().back().path, "/03010401/login");
    // The trace's last entry names the address the login went to.
    const std::string traccia = Leggi(Lavoro / "Logs" / "FE20250131.log");
    // Takes the text from the last entry mark on, because the refused logins above wrote entries
    // of their own before it.
    EXPECT_EQ(traccia.substr(traccia.rfind("---- ")),
              "---- 2025-01-31 10:15:00 post " + Fake.Url("/03010401/login") + "\nrisposta: ricevuta\n");
    RispondiLogin(false);
    EXPECT_TRUE(Form->AccediRazodUdovida()) << "a cancelled login keeps the token held";
    // These are the values of the cancelled dialog, read before anything was typed, so they come
    // from the settings and show that the password is turned back when offered.
    EXPECT_EQ(Proposti, (std::vector<std::string>{"amministratore", kPassword, "Utente"}));

    // A refused login after an accepted one leaves no token in use; a password's quote, backslash and control
    // characters are sent as JSON writes them.
    Risposte({{401, "scaduta"}});
    RispondiLogin(true, "p\"w\\1\x1f\x01");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_FALSE(Form->AccediRazodUdovida());
    ASSERT_FALSE(Fake.Requests().empty());
    // The quote and the backslash get a backslash before them, while 1F and 01, which have no
    // short form, become four-digit escapes. The digit 1 after the backslash is an ordinary
    // character of the password.
    EXPECT_EQ(Fake.Requests().back().body, R"({"username": "amministratore", "password": "p\"w\\1\u001f\u0001"})");

    // Without a host nothing is asked nor sent.
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kImpostazioneHostFatture), clsString()));
    const std::size_t prima = Fake.Requests().size();
    Messaggi.clear();
    // A message is queued and no login, so the missing host has to be told before the dialog would
    // open.
    contesto::test::RispondiMessaggio(Messaggi);
    Form->AccediRazodUdovida();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Fake.Requests().size(), prima);
}

TEST_P(Servizio, WithoutAKeyTheFirstAcceptedLoginMakesOneAndKeepsThePassword)
{
    // Blanks the key SetUp wrote, so that the program has to make one before it can scramble the
    // password.
    EXPECT_TRUE(Gestione.WriteSetting(clsString(kImpostazioneChiaveFatture), clsString()));
    Risposte({{200, kLogin}});
    RispondiLogin();
    ASSERT_TRUE(Form->AccediRazodUdovida());
    const clsString chiave = Gestione.ReadSetting(clsString(kImpostazioneChiaveFatture), clsString());
    // Sixteen bytes written as hexadecimal digits, capitals only, as the next check requires.
    ASSERT_EQ(chiave.Length(), 32);
    EXPECT_EQ(chiave.ToStdString().find_first_not_of("0123456789ABCDEF"), std::string::npos);
    clsString salvata = Gestione.ReadSetting(clsString(kImpostazionePasswordFatture), clsString());
    EXPECT_EQ(salvata.ToStdString().find(kPassword), std::string::npos);
    // The key read from the settings must be the very one used on the password, or this would not
    // give it back.
    salvata.UnscrambleFromHex(chiave);
    EXPECT_EQ(salvata.ToStdString(), kPassword);

    // The next login offers it; the key stays.
    RispondiLogin();
    ASSERT_TRUE(Form->AccediRazodUdovida());
    EXPECT_EQ(Proposti, (std::vector<std::string>{"amministratore", kPassword, "Utente"}));
    // A new key at each login would make a password scrambled with the old one unreadable.
    EXPECT_EQ(Gestione.ReadSetting(clsString(kImpostazioneChiaveFatture), clsString()).ToStdString(),
              chiave.ToStdString());
}

TEST_P(Servizio, SynchronisingMarksTheListedInvoicesHeldInAnyCondominium)
{
    Exec("insert into Condomini(Nome,CF) values('Condominio Gamma','80000000001')");
    // The database assigns the id, so it is read back by name for the invoice inserted below.
    const int altro = static_cast<int>(Int("select idCondominio from Condomini where Nome='Condominio Gamma'"));
    Exec("insert into FattureElettroniche(idCondominio,Progressivo,Numero) values(" + std::to_string(idCondominio) +
         ",7,'A')");
    Exec("insert into FattureElettroniche(idCondominio,Progressivo,Numero) values(" + std::to_string(altro) +
         ",9,'B')");
    // An id not read whole marks nothing.
    Risposte({{200, kLogin},
              {200, R"({"data":[{"id":7,"numero":"A"},{"id":"9x"},{"id":9,"numero":"B"},{"id":11,"numero":"C"},)"
                    R"({"id":"7.0"}]})"},
              {200, "[]"}});
    // The command asks for a confirmation first, then opens the login, and tells the result last;
    // the answers are queued in that order.
    support::AnswerWith(vcl::IDYES, "sincronizza");
    RispondiLogin();
    contesto::test::RispondiMessaggio(Messaggi);
    Form->cmdSincronizzaClick();
    ASSERT_EQ(Messaggi.size(), 1u);
    // Of the five entries only 7 and 9 count. 11 is not in the archive, and the texts 9x and 7.0
    // are not whole numbers: read loosely they would mark 9 and 7 a second time.
    EXPECT_EQ(Messaggi[0], "Numero di fatture sincronizzate: 2.");
    const std::vector<HttpRecord> richieste = Fake.Requests();
    ASSERT_EQ(richieste.size(), 3u);
    EXPECT_EQ(richieste[1].method, "GET");
    EXPECT_EQ(richieste[1].path, "/03010401/fatture_passive");
    // The query is compared as sent, before decoding: the equals sign inside the filter is
    // percent-encoded, the comma between the fields is not.
    EXPECT_EQ(richieste[1].query, "fields=id,numero&filters=contabilizzata%3Dnull");
    EXPECT_EQ(richieste[2].method, "PATCH");
    EXPECT_EQ(richieste[2].body, std::string("[{\"id\": 7, \"contabilizzata\": \"") + kMomento +
                                     "\"},{\"id\": 9, \"contabilizzata\": \"" + kMomento + "\"}]");
    EXPECT_EQ(Int("select count(*) from FattureElettroniche where Acquisita is not null"), 2);

    // Nothing listed; a refused marking; a refused login; a No.
    struct Caso {
        // The server's answers, a piece of the last message, and how many boxes open: a refused
        // login shows two, the others one.
        std::vector<HttpAnswer> Risposte;
        std::string Messaggio;
        int Messaggi;
    };
    // Invoice 9 was marked in the first part of this test, and the first case still counts it:
    // what the service lists as unmarked is marked again, even if Acquisita is already filled.
    const Caso casi[] = {
        // A bare list is read as the one under "data".
        {{{200, kLogin}, {200, R"([{"id":9}])"}, {200, "[]"}}, "Numero di fatture sincronizzate: 1.", 1},
        {{{200, kLogin}, {200, R"({"data":[]})"}}, "Non ci sono fatture su RazodUdovida da segnare come contabilizzate.", 1},
        {{{200, kLogin}, {200, R"({"data":[{"id":9}]})"}, {409, "gi\xC3\xA0 segnata"}}, "HTTP 409", 1},
        {{{401, "no"}}, "Non riesco ad accedere a RazodUdovida!\n\nVerifica nome utente e password.", 2},
    };
    for (const Caso& caso : casi) {
        Risposte(caso.Risposte);
        Messaggi.clear();
        support::AnswerWith(vcl::IDYES, "sincronizza");
        RispondiLogin();
        for (int i = 0; i < caso.Messaggi; ++i)
            contesto::test::RispondiMessaggio(Messaggi);
        Form->cmdSincronizzaClick();
        ASSERT_EQ(Messaggi.size(), static_cast<std::size_t>(caso.Messaggi)) << caso.Messaggio;
        // Only the last box is compared, since after a refused login the server's answer is shown
        // before the command's own message.
        EXPECT_NE(Messaggi.back().find(caso.Messaggio), std::string::npos) << Messaggi.back();
    }
    const std::size_t prima = Fake.Requests().size();
    // After a No there is neither a login nor a message to answer, so nothing else is queued.
    support::AnswerWith(vcl::IDNO, "non sincronizzare");
    Form->cmdSincronizzaClick();
    EXPECT_EQ(Fake.Requests().size(), prima);
}

TEST_P(Servizio, ADocumentWhoseIdIsNoNumberIsToldAndNotAcquired)
{
    std::string lotto = Lotto({41});
    // Cuts the single document out of its lot: from the second opening brace, the first being the
    // envelope's, up to the bracket that closes the list.
    const std::string primo = lotto.substr(lotto.find('{', 1), lotto.find("],\"meta\"") - lotto.find('{', 1));
    std::string rotto = primo;
    // The id is the first field, so the first 41 found is the id and not the one in the file name
    // or the invoice number.
    rotto.replace(rotto.find("41"), 2, "\"4x\"");
    // A number from 1: the id 0 is none.
    std::string zero = primo;
    zero.replace(zero.find("41"), 2, "0");
    // The lot now holds three documents with the ids 41, the text 4x, and 0. The good one comes
    // first and must be stored despite the other two.
    lotto.insert(lotto.find("],\"meta\""), "," + rotto + "," + zero);
    Form->txtNumeroLotti->SetText(QStringLiteral("1"));
    Risposte({{200, kLogin}, {200, lotto}, {200, "[]"}});
    Scarica(1);
    ASSERT_EQ(Messaggi.size(), 1u);
    // Looking backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves out what follows.
    EXPECT_EQ(Messaggi[0].rfind("Devi verificare gli errori di acquisizione.", 0), 0u) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 1);
    EXPECT_EQ(Int("select Progressivo from FattureElettroniche"), 41);
    // Documents are told by their place in the lot, counted from 1, since their id is the very
    // thing that cannot be used. The doubled quotes are single ones inside the SQL text.
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like '%Documento 2: l''id ''4x'' non %'"), 1)
        << Text("select Testo from Testi where Tipo='2'");
    EXPECT_EQ(Int("select count(*) from Testi where Tipo='2' and Testo like '%Documento 3: l''id ''0'' non %'"), 1);
}

TEST_P(Servizio, StopEndsTheDownloadBeforeItsNextLot)
{
    // The first lot holds an unreadable document: its box is where the user presses "stop!".
    std::string lotto = Lotto({41});
    // The added document is well-formed XML but no invoice, so the lot as a whole is read and only
    // this document fails.
    lotto.insert(lotto.find("],\"meta\""), R"(,{"id":42,"filename":"rotto.xml","xml":"<a>non una fattura</a>"})");
    Risposte({{200, kLogin}, {200, lotto}, {200, "[]"}, {200, Lotto({43})}});
    RispondiLogin();
    // Stop has to be pressed while the download runs, and the open box is such a moment: the click
    // happens inside the handler, before the box is closed.
    support::Answer(
        [this](vcl::TModalCall& call) {
            Messaggi.push_back(call.Text.toStdString());
            Form->cmdStop->Click();
            return static_cast<int>(vcl::IDOK);
        },
        "stop");
    Form->cmdDownloadClick();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Devi verificare gli errori di acquisizione.\n\n");
    const std::vector<HttpRecord> richieste = Fake.Requests();
    ASSERT_EQ(richieste.size(), 3u) << "login, the first lot and its marking";
    // The lot in hand is finished: 41 is marked, 42 was not acquired and is left out, and the
    // scripted lot with 43 is not asked for.
    EXPECT_EQ(richieste[2].body, std::string("[{\"id\": 41, \"contabilizzata\": \"") + kMomento + "\"}]");
    EXPECT_FALSE(Form->cmdStop->Enabled()) << "stop is enabled only while downloading";
}

TEST_P(Servizio, TheSiteCommandOpensTheDispatchFormInItsServiceMode)
{
    // Stays zero if no dialog opens or if it is of another class, so the comparison below checks
    // the form and its mode at once.
    char modo = 0;
    support::Answer(
        [&modo](vcl::TModalCall& call) {
            if (auto* invio = dynamic_cast<TfrmPasswordFascicolo*>(call.Window))
                modo = invio->Modo;
            // The form is cancelled as soon as its mode has been read, and opening it must not
            // have sent any request.
            return static_cast<int>(vcl::mrCancel);
        },
        "invio");
    Form->cmdSitoServizio->Click();
    EXPECT_EQ(modo, '>');
    EXPECT_TRUE(Fake.Requests().empty());
}

// Each test runs once per database, as the SQL and the stored texts must work on both; BackendName
// puts the database in the test's name.
INSTANTIATE_TEST_SUITE_P(Archivi, Servizio, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace fatture::test
