/*
 * Gives the invoice tests their starting point: a database with one posted condominium, an open
 * invoice form and a scratch folder. SetUp builds the database once as a model, then looks up the
 * ids, sets the current management and creates the form, in that order. The free functions supply
 * invoice texts, plain, altered or signed through the openssl command, and the remaining methods
 * feed folders to the form's import, empty the invoice tables or add a chapter. Tests share the
 * signing key within a process but each has its own form.
 */
#include "FattureFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/GuiTest.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fatture::test {

namespace {

// A file that cannot be opened reads as an empty string, with no error raised.
std::string Leggi(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes on return, so a command started afterwards finds the whole text in the file.
void Scrivi(const std::filesystem::path& file, const std::string& testo)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << testo;
}

// A key and a certificate for the envelopes, made once per run.
std::filesystem::path Firmatario()
{
    // Being static, the folder is kept for the life of the process, and later calls skip the key
    // generation. The process id in its name keeps concurrent runs apart.
    static std::filesystem::path cartella;
    if (cartella.empty()) {
        cartella = std::filesystem::temp_directory_path() / ("firma-" + std::to_string(::getpid()));
        std::filesystem::create_directories(cartella);
        // The -nodes option leaves the key without a passphrase, so that signing later never stops
        // to ask for one.
        const std::string comando = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + (cartella / "k.pem").string() +
                                    " -out " + (cartella / "c.pem").string() +
                                    " -subj /CN=fornitore -days 2 > /dev/null 2>&1";
        // The dash marks a failed attempt: it is not empty, so the command is not tried again, and
        // Busta recognises it.
        if (std::system(comando.c_str()) != 0)
            cartella = "-";
    }
    return cartella;
}

}  // namespace

std::string Campione(const std::string& nome)
{
    // The path is relative, so the tests depend on the directory they are started from.
    return Leggi(std::filesystem::path("../../engine/data/fatturapa") / nome);
}

// Replaces every occurrence of da in the sample. The search resumes after the inserted text, so a
// may itself contain da, as when attachments are put before a closing tag. If da is not found the
// sample comes back unchanged; da must not be empty, or the loop would not end.
std::string Variante(const std::string& da, const std::string& a)
{
    std::string testo = Campione("IT01234567890_FPR01.xml");
    for (std::size_t i = testo.find(da); i != std::string::npos; i = testo.find(da, i + a.size()))
        testo.replace(i, da.size(), a);
    return testo;
}

// Wraps the text in a signed envelope with the content inside. A forma of "stream" has openssl
// write it in streamed form, "base64" encodes the finished envelope as text, and other values give
// plain DER. An empty result means that the key or one of the commands failed.
std::string Busta(const std::string& testo, const std::string& forma)
{
    const std::filesystem::path firma = Firmatario();
    if (firma == "-")
        return std::string();
    // These file names are reused by each call, which is why the result is returned as bytes and
    // not as a path.
    const std::filesystem::path dentro = firma / "dentro.xml";
    const std::filesystem::path fuori = firma / "fuori.p7m";
    Scrivi(dentro, testo);
    std::string comando = "openssl cms -sign -binary -nodetach -outform DER " +
                          std::string(forma == "stream" ? "-stream " : "") + "-in " + dentro.string() + " -signer " +
                          (firma / "c.pem").string() + " -inkey " + (firma / "k.pem").string() + " -out " +
                          fuori.string() + " > /dev/null 2>&1";
    // The && runs the encoding only after a successful signature, so the one exit status tested
    // below covers both steps.
    if (forma == "base64")
        comando += " && base64 " + fuori.string() + " > " + (firma / "b64.p7m").string();
    if (std::system(comando.c_str()) != 0)
        return std::string();
    return Leggi(forma == "base64" ? firma / "b64.p7m" : fuori);
}

// The early returns leave the later members unset, and TearDown still runs after them.
void FattureTest::SetUp()
{
    ArchivioTest::SetUp();
    if (IsSkipped())
        return;
    // The condominium is posted through the modules once per process and database; each test starts on a copy.
    PreparaModello("beta", [this] {
        // A condominium and two years made and taken away before: the condominium, its year and its management
        // have ids unlike one another, so that one read for another shows other rows.
        Exec("insert into Condomini(Nome,CF) values('Prima','')");
        for (const char* anno : {"Prima 1", "Prima 2"})
            Exec(std::string("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values((select idCondominio "
                             "from Condomini where Nome='Prima'),'") + anno + "','2001-01-01','2001-12-31')");
        // The rows above were inserted by plain SQL, so the cache is refreshed before the modules
        // are used.
        CacheCondavero.Aggiorna(true);
        db::TDataSet* condomini = damCondavero->tblCondomini;
        condomini->Append();
        SetFieldAsString(condomini, "Nome", "Condominio Beta");
        SetFieldAsString(condomini, "CF", "09876543210");
        // The sample's buyer code fails the check digit: the program warns and keeps it.
        contesto::test::RispondiMessaggio(Messaggi);
        condomini->Post();
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_NE(Messaggi[0].find("09876543210"), std::string::npos);
        Messaggi.clear();
        // Nothing here sets a management explicitly: posting the condominium must have left one
        // current.
        ASSERT_NE(Gestione.idGestione, 0);
        // Removed only after Beta is posted, while its ids are already assigned. If ids count up
        // from 1, Beta is condominium 2 and its year is 3; deleting first could let the numbers be
        // used again.
        Exec("delete from Esercizi where Descrizione like 'Prima %'");
        Exec("delete from Condomini where Nome='Prima'");
    });
    // A failed ASSERT inside the lambda leaves just the lambda, so SetUp has to check for it here.
    if (HasFatalFailure())
        return;
    CacheCondavero.Aggiorna(true);
    Start();
    // Looked up by name, because the lambda that posted the condominium does not run for every
    // test.
    idCondominio = static_cast<int>(Int("select idCondominio from Condomini where Nome='Condominio Beta'"));
    ASSERT_NE(idCondominio, 0);
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(static_cast<int>(
        Int("select min(idGestione) from Gestioni where idCondominio=" + std::to_string(idCondominio)))));
    ASSERT_EQ(Gestione.idCondominio, idCondominio);
    idEsercizio = Gestione.idEsercizio;
    idGestione = Gestione.idGestione;
    ASSERT_NE(idGestione, 0);
    // These three checks guard the purpose of the rows made and deleted above: if two ids were
    // equal, a query using the wrong one could still pass.
    ASSERT_NE(idCondominio, idEsercizio);
    ASSERT_NE(idEsercizio, idGestione);
    ASSERT_NE(idCondominio, idGestione);
    Form = static_cast<TfrmFattureElettroniche*>(NuovoFattureElettroniche());
    Form->AfterConstruction();
    support::Activate(Form);
    // Process id and database name keep runs apart; anything left under the same name is cleared
    // first.
    Lavoro = std::filesystem::temp_directory_path() / ("fatture-" + std::to_string(::getpid()) + "-" + GetParam());
    std::filesystem::remove_all(Lavoro);
    std::filesystem::create_directories(Lavoro);
}

void FattureTest::TearDown()
{
    delete Form;
    Form = nullptr;
    // Lavoro is still empty when SetUp returned early, and then there is no folder to remove.
    if (!Lavoro.empty())
        std::filesystem::remove_all(Lavoro);
    ArchivioTest::TearDown();
}

// Empties and refills the same folder at each call, so a path from an earlier call in the same
// test now shows the new files.
std::filesystem::path FattureTest::Cartella(const std::vector<std::pair<std::string, std::string>>& file)
{
    const std::filesystem::path cartella = Lavoro / "in";
    std::filesystem::remove_all(cartella);
    std::filesystem::create_directories(cartella);
    for (const auto& [nome, testo] : file)
        Scrivi(cartella / nome, testo);
    return cartella;
}

// Returns the messages of the import as UTF-8, in the order the form gave them.
std::vector<std::string> FattureTest::Importa(const std::filesystem::path& cartella)
{
    const vornbase::clsCStrings messaggi =
        Form->ImportaCartella(vornbase::clsString(cartella.string().c_str()).FromUtf8());
    std::vector<std::string> righe;
    for (int i = 0; i < messaggi.Count(); ++i)
        righe.push_back(contesto::test::Utf8(messaggi.GetValue(i)));
    return righe;
}

// Rows that refer to others go first. The supplier links must be deleted before the suppliers,
// since the subquery finds them through Fornitori. The SQL bypasses the form, hence the reopening
// of its master dataset at the end.
void FattureTest::Svuota()
{
    Exec("delete from RigheFattureElettroniche");
    Exec("delete from FattureElettroniche");
    Exec("delete from FornitoriCondominio where idFornitore in(select idFornitore from Fornitori where PIVA "
         "like 'IT%')");
    Exec("delete from Fornitori where PIVA like 'IT%'");
    Exec("delete from Testi");
    ReopenDataSet(Form->Master());
}

// Posts a table and then a chapter that points to it, and returns the chapter's id. The table must
// be posted first because its id is needed for the chapter's idTabella.
int FattureTest::NuovoCapitolo(const std::string& nome)
{
    db::TADOTable* tabelle = damEsercizio->FindComponent<db::TADOTable>("tblTabelle");
    if (!tabelle->Active())
        tabelle->Open();
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", "Millesimi " + nome);
    tabelle->Post();
    const int idTabella = GetFieldAsInt(tabelle, "idTabella");
    db::TADOTable* capitoli = damEsercizio->FindComponent<db::TADOTable>("tblCapitoli");
    if (!capitoli->Active())
        capitoli->Open();
    capitoli->Append();
    SetFieldAsString(capitoli, "Nome", nome);
    SetFieldAsString(capitoli, "Tipo", "U");
    SetFieldAsString(capitoli, "Competenza", "P");
    SetFieldAsInt(capitoli, "idTabella", idTabella);
    capitoli->Post();
    // The new row is still the current one after Post, so its id can be read straight from the
    // dataset.
    return GetFieldAsInt(capitoli, "idCapitolo");
}

}  // namespace fatture::test
