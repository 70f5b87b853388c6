// A dossier published on the web portal and the database archived there, against a local HTTPS fake of the
// portal's pages: the encrypted zip and its entries, the request, the pieces of an upload, what the dossier keeps.
#include "FascicoliFixture.h"

#include "engine/state/Gestione.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "engine/data/DbFunctions.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/PortaleFascicolo.h"
#include "screen/dossiers/UtilFascicoli.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsStrings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpFake;
using condavero::fakes::HttpRecord;
using contesto::test::Utf8;
using vornbase::clsString;

// The output of a command; its exit status in status.
std::string Comando(const std::string& comando, int& status)
{
    // Only standard output is captured, so a caller who wants the error text redirects it in the
    // command.
    std::string uscita;
    FILE* pipe = popen(comando.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return uscita;
    }
    char buffer[4096];
    std::size_t letti = 0;
    // Appends by length, so binary output with zero bytes survives. The pipe is drained before it
    // is closed, letting the command finish writing.
    while ((letti = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        uscita.append(buffer, letti);
    // This is the wait status as pclose gives it: zero means success, but another value is not the
    // plain exit code. It is -1 when the command could not be started.
    status = pclose(pipe);
    return uscita;
}

// The entries of an encrypted zip as 7z lists them with the password, in order; empty when the password does not
// open every entry.
std::vector<std::string> Voci7z(const std::string& zip, const std::string& password)
{
    // The test run comes first because a zip lists its entry names even to someone without the
    // password; only decrypting the entries proves that it fits. Path and password stand between
    // single quotes, so neither may contain one.
    int status = 0;
    Comando("7z t -p'" + password + "' '" + zip + "' >/dev/null 2>&1", status);
    if (status != 0)
        return {};
    const std::string elenco = Comando("7z l -slt -p'" + password + "' '" + zip + "' 2>&1", status);
    std::vector<std::string> voci;
    if (status != 0)
        return voci;
    // 7z prints a "Path = " for the archive itself above the dashed line, and starting from that
    // line skips it. If the line is absent the search starts at npos, finds nothing and the list
    // stays empty.
    std::size_t inizio = elenco.find("----------");
    while ((inizio = elenco.find("\nPath = ", inizio)) != std::string::npos) {
        // 8 is the length of "\nPath = ", newline included, so the name starts right here and runs
        // to the end of the line.
        inizio += 8;
        voci.push_back(elenco.substr(inizio, elenco.find('\n', inizio) - inizio));
    }
    return voci;
}

// Joins the portal fake, a form that is never shown unless a test opens its own, and helpers that
// read back what the dossier recorded. GoogleTest builds a new fixture for each test, so the list
// of requests starts empty every time.
class PortaleTest : public fascicoli::test::FascicoliTest {
protected:
    // The base set-up goes first, since the settings below are written through Gestione. The fake
    // must be running before its address and certificate file are stored; a fatal failure here
    // keeps the test body from running.
    void SetUp() override
    {
        FascicoliTest::SetUp();
        ASSERT_TRUE(Portale.Running()) << Portale.Error();
        EXPECT_TRUE(Gestione.WriteSetting(kImpostazioneHostPortale, clsString(Portale.Url("").c_str())));
        EXPECT_TRUE(Gestione.WriteSetting("CertificatiFidati", clsString(Portale.CertificateFile().c_str())));
    }

    // Dossier 7 of condominium 1 to publish: "x.pdf" common twice (two folders), "p.pdf" to Rossi (code
    // "AB.12 3"), Bianchi (code "B2") and Verdi (no code), "f.pdf" to the plumber alone, and a missing file.
    void ArchivioWeb(const std::vector<std::string>& altro = {})
    {
        // Two folders allow two files of the same name with different contents, which forces the
        // package to rename one of them.
        std::filesystem::create_directories(Cartella + "/a");
        std::filesystem::create_directories(Cartella + "/b");
        const std::string x1 = Documento("a/x.pdf", "primo x");
        const std::string x2 = Documento("b/x.pdf", "secondo x");
        const std::string p = Documento("p.pdf", "personale");
        const std::string f = Documento("f.pdf", "fornitore");
        // With no tax code the request goes out with base "all"; a test that needs a code sets it
        // through altro.
        std::vector<std::string> righe = {
            "update Condomini set CF=null where idCondominio=1",
            "update Persone set CodiceWEB='AB.12 3' where idPersona=42",
            "update Persone set CodiceWEB='B2' where idPersona=43",
            "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(7,1,'W','Web','B')",
        };
        // Adds the row of one document; the callers below number them 70 to 74 in display order.
        const auto contenuto = [&righe](int id, int ordine, const std::string& file) {
            righe.push_back("insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,"
                            "Documento) values(" + std::to_string(id) + ",7,0,'D'," + std::to_string(ordine) + ",'" +
                            file + "')");
        };
        // 70 and 71 get no recipient of their own and are therefore common documents.
        contenuto(70, 1, x1);
        contenuto(71, 2, x2);
        contenuto(72, 3, p);
        contenuto(73, 4, f);
        // This path is never created: publishing has to cope with a document that is listed but
        // absent.
        contenuto(74, 5, Cartella + "/manca.pdf");
        int id = 700;
        // Each text is split at its comma into column and value. "idFornitore,50" becomes row 703,
        // tying supplier 50 to document 73, while the three persons become rows 700 to 702, all
        // tied to document 72.
        for (const char* chi : {"idPersona,42", "idPersona,43", "idPersona,44", "idFornitore,50"}) {
            const std::string campo = std::string(chi).substr(0, std::string(chi).find(','));
            const std::string valore = std::string(chi).substr(std::string(chi).find(',') + 1);
            righe.push_back("insert into DestinatariFascicolo(idDestinatarioFascicolo,idFascicolo,"
                            "idContenutoFascicolo," + campo + ",Ordine) values(" + std::to_string(id) + ",7," +
                            (campo == "idFornitore" ? "73" : "72") + "," + valore + "," + std::to_string(id) + ")");
            ++id;
        }
        // The extra statements go last, so they can override the rows and updates above, as the
        // tax code does.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
    }

    // The left join keeps the dossier's row even when it has no postal type, as is the case for
    // the ones inserted here. The caller owns the data set.
    std::unique_ptr<db::TDataSet> Riga(int id)
    {
        return std::unique_ptr<db::TDataSet>(
            DbQuery("select * from Fascicoli left join z_TipiPosta on Fascicoli.idTipoPosta=z_TipiPosta.idTipoPosta "
                    "where Fascicoli.idFascicolo=" + std::to_string(id),
                    false));
    }

    // Calls the publication directly, without showing the form. The data set is only lent to it
    // and is released when this helper returns.
    bool Pubblica(int id)
    {
        Form.idFascicolo = id;
        Form.txtUser->SetText(QStringLiteral("mario"));
        Form.txtPassword->SetText(QStringLiteral("pw123"));
        auto riga = Riga(id);
        return PubblicaFascicoloWeb(Form, riga.get());
    }

    // The next password dialog answered with the text, or cancelled for an empty one.
    void RispondiPassword(const std::string& password)
    {
        // The password is captured by value because the answer is used later, when the dialog
        // opens and this function has long returned.
        support::Answer(
            [password](vcl::TModalCall& call) {
                // Another dialog in this place is recorded as a failure and cancelled, so that the
                // test ends instead of waiting on it.
                auto* dialogo = dynamic_cast<condavero::TfrmChiediOperatore*>(call.Window);
                if (dialogo == nullptr) {
                    ADD_FAILURE() << "non e' la richiesta della password: " << call.Kind.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                EXPECT_EQ(dialogo->Caption(), QStringLiteral("Inserisci la password"));
                // The dialog is shared with the operator's login; here only the password may be
                // asked for.
                EXPECT_FALSE(dialogo->txtOperatore->isVisible());
                if (password.empty())
                    return static_cast<int>(vcl::mrCancel);
                dialogo->txtPassword->SetText(QString::fromStdString(password));
                dialogo->Conferma();
                return static_cast<int>(vcl::mrOk);
            },
            "password");
    }

    // A null column reads as an empty text, so the two cannot be told apart here. The column name
    // goes into the query as it is.
    std::string Registrato(const std::string& colonna, int id = 7)
    {
        return Text("select coalesce(" + colonna + ",'') from Fascicoli where idFascicolo=" + std::to_string(id));
    }

    // Speaks HTTPS and keeps every request, so tests that send more than once count from an
    // earlier size or look at the last one.
    HttpFake Portale{true, 16 << 20};
    TfrmPasswordFascicolo Form;
};

// Follows one publication from the request to the zip, then to what the database keeps of it.
TEST_P(PortaleTest, PublishesTheDossierPerPersonInAnEncryptedZip)
{
    ArchivioWeb();
    Portale.Script({{200, "ok"}});
    ASSERT_TRUE(Pubblica(7));

    const auto richieste = Portale.Requests();
    ASSERT_EQ(richieste.size(), 1u) << "a publication goes in one request";
    const HttpRecord& richiesta = richieste[0];
    EXPECT_EQ(richiesta.path, "/main-publish.php");
    EXPECT_EQ(richiesta.Header("cache-control"), "no-cache");
    ASSERT_NE(richiesta.Field("type"), nullptr);
    EXPECT_EQ(richiesta.Field("type")->value, "publish");
    EXPECT_EQ(richiesta.Field("base")->value, "all") << "no tax code";
    EXPECT_EQ(richiesta.Field("username")->value, "mario");
    EXPECT_EQ(richiesta.Field("password")->value, "pw123");
    const condavero::fakes::HttpPart* file = richiesta.Field("uploadedfile");
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->fileName.empty());

    // The received bytes go to disk for 7z to open. The stream is a temporary, closed at the end
    // of its statement, so the file is complete before it is read.
    const std::string zip = Cartella + "/ricevuto.zip";
    std::ofstream(zip, std::ios::binary) << file->value;
    // The package password depends on both user and typed password. Comparing with a fixed text
    // reveals any change in the derivation, which a round trip through the same function would
    // hide.
    EXPECT_EQ(PasswordPacchettoWeb(clsString("mario"), clsString("pw123")).ToStdString(),
              "307B191E8A75D239F8E254740D882A1E");
    std::vector<std::string> voci = Voci7z(zip, "307B191E8A75D239F8E254740D882A1E");
    // Five documents and one closing entry. Verdi, who has no web code, gets no folder, and the
    // absent file is left out without stopping the publication.
    ASSERT_EQ(voci.size(), 6u);
    EXPECT_EQ(voci[5].rfind("cndv_", 0), 0u) << voci[5];
    // Only the prefix of the closing entry is checked, so it is taken off before the exact
    // comparison of the others.
    voci.pop_back();
    // The code "AB.12 3" turns into the folder AB123, without dot and blank. The plumber's
    // document lands among the common ones, not under Users.
    EXPECT_EQ(std::set<std::string>(voci.begin(), voci.end()),
              (std::set<std::string>{"Documents/x.pdf", "Documents/x (2).pdf", "Users/AB123/Documents/p.pdf",
                                     "Users/B2/Documents/p.pdf", "Documents/f.pdf"}));
    int status = 0;
    // Reading the content shows that the renamed entry is really the second file and not a second
    // copy of the first.
    EXPECT_EQ(Comando("7z x -so -p307B191E8A75D239F8E254740D882A1E '" + zip + "' 'Documents/x (2).pdf' 2>/dev/null",
                      status),
              "secondo x");
    EXPECT_TRUE(Voci7z(zip, "pw123").empty()) << "the typed password alone does not open it";

    EXPECT_EQ(Registrato("Stato"), "C");
    const std::string risposte = Registrato("RisposteServer");
    EXPECT_NE(risposte.find("\tok\r\nFileNames='"), std::string::npos) << risposte;
    const std::string coda = "\r\npublish\r\nall\r\nmario\r\nno-cache\r\n'";
    // The minimum keeps the start position from wrapping below zero: a text shorter than the
    // expected tail is compared whole and fails, instead of throwing.
    EXPECT_EQ(risposte.substr(risposte.size() - std::min(risposte.size(), coda.size())), coda) << risposte;
    const std::string archive = Registrato("Archive");
    EXPECT_NE(archive.find("\tpublish\tall\tmario\tno-cache"), std::string::npos) << archive;
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7"), 1);
    EXPECT_EQ(Text("select Comandi from Log where idFascicolo=7"), Portale.Url("/main-publish.php"));
    // The typed password must not survive in any of the four texts kept after the dispatch.
    for (const std::string& testo : {risposte, archive, Text("select Comandi from Log where idFascicolo=7"),
                                     Text("select Esito from Log where idFascicolo=7")})
        EXPECT_EQ(testo.find("pw123"), std::string::npos) << testo;
}

// The answer must contain "ok" as a word of its own, in either case. Brackets delimit it, so "[ok]
// caricato" passes, while "token" and "BOOKED" merely contain the letters. A status of 500 fails
// even with "OK" as its text.
TEST_P(PortaleTest, OnlyAWordOkOverAGoodTransportLoadsTheDossier)
{
    ArchivioWeb({"update Condomini set CF='80012345678' where idCondominio=1"});
    struct Caso {
        int status;
        std::string risposta;
        bool esito;
    } casi[] = {
        {200, "OK", true},
        {200, "[ok] caricato", true},
        {200, "token non valido", false},
        {200, "BOOKED", false},
        {500, "OK", false},
    };
    for (const Caso& caso : casi) {
        // The same dossier serves all the cases, so it is put back first; otherwise the "C" or the
        // answer left by one case could decide the next.
        Exec("update Fascicoli set Stato='B',RisposteServer=null,Archive=null where idFascicolo=7");
        Portale.Script({{caso.status, caso.risposta}});
        EXPECT_EQ(Pubblica(7), caso.esito) << caso.risposta;
        EXPECT_EQ(Registrato("Stato"), caso.esito ? "C" : "B") << caso.risposta;
        EXPECT_NE(Registrato("RisposteServer"), "") << "the answer is kept all the same";
        EXPECT_NE(Portale.Requests().back().Field("base"), nullptr);
        EXPECT_EQ(Portale.Requests().back().Field("base")->value, "80012345678");
    }
}

// Both pages get the same 9,000,000 bytes. Three requests mean that a full piece holds at least
// 3,000,000 and fewer than 4,500,000 bytes.
TEST_P(PortaleTest, AnUploadPageTakesTheFileInPiecesAndAnyOtherInOne)
{
    ArchivioWeb({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(8,1,'A','Arc','B')"});
    const std::string grande = Documento("grande.dat", std::string(9000000, 'g'));
    Form.idFascicolo = 8;
    for (const char* pagina : {"/main-upload.php", "/main-publish.php"}) {
        // Requests pile up over both rounds, so only those from this position on belong to the
        // current page.
        const std::size_t prima = Portale.Requests().size();
        vornbase::clsStrings parametri;
        // The names carry their "?" or "&" as in a query string; the portal receives them without
        // it, as the lookups of "uploadedfile" and "user" below show.
        parametri.AddEntry(clsString("?uploadedfile"), clsString(grande.c_str()));
        parametri.AddEntry(clsString("&user"), clsString("mario"));
        parametri.AddEntry(clsString(kCampoPasswordPortale), clsString("pw123"));
        ASSERT_TRUE(InviaAlPortale(Form, IndirizzoPortale(pagina), parametri)) << pagina;
        const auto richieste = Portale.Requests();
        const std::size_t pezzi = richieste.size() - prima;
        EXPECT_EQ(pezzi, std::string(pagina) == "/main-upload.php" ? 3u : 1u) << pagina;
        long long totale = 0;
        for (std::size_t i = prima; i < richieste.size(); ++i) {
            EXPECT_EQ(richieste[i].path, pagina);
            EXPECT_EQ(richieste[i].Field("user")->value, "mario");
            ASSERT_NE(richieste[i].Field("uploadedfile"), nullptr);
            totale += richieste[i].Field("uploadedfile")->size;
            // The first piece starts the file and carries no append; each later one must say
            // "true", or the portal could not tell a continuation from a new file.
            const auto* accoda = richieste[i].Field("append");
            if (i == prima)
                EXPECT_EQ(accoda, nullptr);
            else
                EXPECT_TRUE(accoda != nullptr && accoda->value == "true");
        }
        // The sizes must add up exactly: no byte lost or sent twice where the pieces meet.
        EXPECT_EQ(totale, 9000000);
    }
    EXPECT_EQ(Registrato("Stato", 8), "C");
    const std::string archive = Registrato("Archive", 8);
    // An exact match after two sends: the column holds the values of one send, not of both in a
    // row.
    EXPECT_EQ(archive, grande + "\tmario") << "no \"?\", no password";
}

// The single parameter has 300 characters, and the column must hold the first 250. State "C" shows
// that the update itself went through.
TEST_P(PortaleTest, ALongArchiveTextIsCutSoTheDossierIsStillUpdated)
{
    ArchivioWeb();
    Form.idFascicolo = 7;
    vornbase::clsStrings parametri;
    parametri.AddEntry(clsString("&type"), clsString(std::string(300, 'n').c_str()));
    EXPECT_TRUE(InviaAlPortale(Form, IndirizzoPortale("/main-publish.php"), parametri));
    EXPECT_EQ(Registrato("Stato"), "C");
    EXPECT_EQ(Registrato("Archive"), std::string(250, 'n'));
}

// The package password comes from a dialog of its own, not from the form's password box, which
// stays unset here.
TEST_P(PortaleTest, TheRemoteArchiveAsksAPasswordAndSendsThePackageUnderIt)
{
    ArchivioWeb({"insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,Stato) values(8,1,'A','Arc','B')"});
    Form.idFascicolo = 8;
    Form.txtUser->SetText(QStringLiteral("mario"));
    auto riga = Riga(8);

    // Cancelling counts as an empty password: it gives the message below and a false result,
    // before any request leaves.
    RispondiPassword("");
    RispondiMessaggio();
    EXPECT_FALSE(InviaArchivioRemoto(Form, riga.get()));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "La password del pacchetto non può essere vuota.");
    EXPECT_TRUE(Portale.Requests().empty()) << "an unprotected database is never sent";

    // The second attempt reuses the form and the data set, so a cancelled one must leave both
    // usable.
    RispondiPassword("pacchetto1");
    ASSERT_TRUE(InviaArchivioRemoto(Form, riga.get()));
    const auto richieste = Portale.Requests();
    ASSERT_FALSE(richieste.empty());
    EXPECT_EQ(richieste[0].path, "/main-upload.php");
    EXPECT_EQ(richieste[0].Field("user")->value, "mario");
    ASSERT_NE(richieste[0].Field("uploadedfile"), nullptr);
    EXPECT_GT(richieste[0].Field("uploadedfile")->size, 0);
    EXPECT_EQ(Registrato("Stato", 8), "C");
    EXPECT_EQ(Registrato("Archive", 8).find("pacchetto1"), std::string::npos);
}

// Enters through the dispatch window instead of calling the publication directly; mode W decides
// the caption and the action.
TEST_P(PortaleTest, TheDispatcherPublishesInModeW)
{
    ArchivioWeb();
    // The stored user is what the window proposes in its user box, so the callback only types the
    // password.
    EXPECT_TRUE(Gestione.WriteSetting("User_VORN", clsString("mario")));
    SuInvio([this](TfrmPasswordFascicolo& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Pubblica su WEB"));
        EXPECT_EQ(form.txtUser->Text(), QStringLiteral("mario"));
        form.txtPassword->SetText(QStringLiteral("pw123"));
        // The answers must be queued before the click, because the confirmation and the closing
        // message open while it is running.
        RispondiBox(6);
        RispondiMessaggio();
        form.cmdEseguiClick();
    });
    ApriInvioFascicolo('W', 7, 0);
    ASSERT_EQ(Box.size(), 1u);
    EXPECT_EQ(Box[0], "Procedo con: Pubblica su WEB?");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto.");
    EXPECT_EQ(Registrato("Stato"), "C");
    ASSERT_EQ(Portale.Requests().size(), 1u);
}

TEST_P(PortaleTest, TheRemoteArchivingOpensADossierOfTypeAAndSendsTheDatabase)
{
    ArchivioWeb();
    EXPECT_TRUE(Gestione.WriteSetting("User_VORN", clsString("mario")));
    // One whole archiving with the given portal answer; returns the id of the dossier it opened.
    // The dialogs come in this order: description, dispatch window, confirmation, package
    // password, closing message.
    const auto archivia = [this](const std::string& risposta) {
        Portale.Script({{200, risposta}});
        // Cleared so that each run can be checked for exactly one question and one message.
        Box.clear();
        Messaggi.clear();
        // The dossier's description, as proposed.
        support::Answer(
            [](vcl::TModalCall& call) {
                auto* dialogo = dynamic_cast<condavero::TfrmChiediValore*>(call.Window);
                if (dialogo == nullptr) {
                    ADD_FAILURE() << "non e' la descrizione: " << call.Kind.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                // Confirmed without typing, so the proposed description is the one stored.
                dialogo->Conferma();
                return static_cast<int>(vcl::mrOk);
            },
            "descrizione");
        SuInvio([this](TfrmPasswordFascicolo& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Archiviazione remota"));
            EXPECT_EQ(form.txtUser->Text(), QStringLiteral("mario"));
            RispondiBox(6);
            RispondiPassword("pacchetto1");
            RispondiMessaggio();
            form.cmdEseguiClick();
        });
        NuovoFascicolo();
        // The highest id of type A is the dossier just created; the W dossier seeded above does
        // not count.
        return Int("select max(idFascicolo) from Fascicoli where Tipo='A'");
    };

    const int accettato = archivia("[OK] archivio ricevuto");
    ASSERT_GT(accettato, 0);
    EXPECT_NE(accettato, 7);
    ASSERT_EQ(Box.size(), 1u);
    EXPECT_EQ(Box[0], "Procedo con: Archiviazione remota?");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto.");
    EXPECT_EQ(Registrato("Stato", accettato), "C");
    EXPECT_EQ(Registrato("Descrizione", accettato).rfind("Archiviazione remota degli archivi del ", 0), 0u)
        << "the type's name proposed";
    ASSERT_FALSE(Portale.Requests().empty());
    // An upload may take several requests, so the last one is examined. It is copied and does not
    // depend on the list it came from.
    const HttpRecord ultima = Portale.Requests().back();
    EXPECT_EQ(ultima.path, "/main-upload.php");
    EXPECT_EQ(ultima.Field("user")->value, "mario");
    ASSERT_NE(ultima.Field("uploadedfile"), nullptr);
    EXPECT_GT(ultima.Field("uploadedfile")->size, 0);

    // A refusal still leaves the new dossier in place, in state "B" and with the portal's answer
    // recorded, so the reason can be read later.
    const int rifiutato = archivia("token non valido");
    EXPECT_GT(rifiutato, accettato);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Invio non completato!");
    EXPECT_EQ(Registrato("Stato", rifiutato), "B");
    EXPECT_NE(Registrato("RisposteServer", rifiutato).find("token non valido"), std::string::npos);
    // Accepted or refused, the package password must not show up in the dossier's row.
    for (const int id : {accettato, rifiutato})
        EXPECT_EQ((Registrato("RisposteServer", id) + Registrato("Archive", id)).find("pacchetto1"),
                  std::string::npos);
}

// Each test runs on both databases, which also tries the hand-written SQL above on both.
INSTANTIATE_TEST_SUITE_P(Archivi, PortaleTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
