// The tools of the e-invoice form: the attachment opened or printed, the document's text, the draft print, the
// traces, the compaction of duplicates, the search, the supplier filter and the commands' state.
#include "FattureFixture.h"

#include "engine/VornBase/clsString.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/einvoice/ServizioFatture.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Desktop.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/registry/StampeAnagrafiche.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fatture::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// Wraps the encoded text with a newline at a width of 76, so the import also meets an attachment
// broken over lines when its bytes are long enough. Pointer and length travel together in both
// directions, so nothing here relies on a terminating NUL.
std::string Base64(const std::string& bytes)
{
    clsString testo;
    testo.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    testo.EncodeBase64(76, "\n");
    return std::string(testo.Text(), static_cast<std::size_t>(testo.Length()));
}

// The sample numbered as given, with these attachments (name, bytes).
std::string ConAllegati(const std::string& numero, const std::vector<std::pair<std::string, std::string>>& allegati)
{
    // The blocks keep the order of the argument, which lets a test put the expected attachment
    // anywhere but first. An empty list leaves this string empty, and the result is then the
    // sample with just its number changed.
    std::string testo;
    for (const auto& [nome, bytes] : allegati)
        testo += "<Allegati><NomeAttachment>" + nome + "</NomeAttachment><Attachment>" + Base64(bytes) +
                 "</Attachment></Allegati>";
    std::string xml = Variante("<Numero>123</Numero>", "<Numero>" + numero + "</Numero>");
    // A replace of length 0 is an insertion: the blocks land just before the closing body tag. The
    // sample must contain that tag, since a failed find would give npos and make replace throw
    // std::out_of_range.
    xml.replace(xml.find("</FatturaElettronicaBody>"), 0, testo);
    return xml;
}

// Binary mode keeps line ends and other bytes as they are on disk, so the result can be compared
// byte for byte. A file that cannot be opened reads as an empty string, not as an error.
std::string Leggi(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the form's commands against a work folder with its own Logs and Priv, and replaces the two
// ways out of the program, the desktop opener and the program launcher, with recorders. The tests
// then click a button and look at Aperti(), Avviati, Messaggi and the database. The parameter is
// the database the test runs on.
class Strumenti : public FattureTest {
protected:
    void SetUp() override
    {
        FattureTest::SetUp();
        // A skip in the base set-up returns from that function alone, so it has to be asked for
        // here before the settings and the engine are touched.
        if (IsSkipped())
            return;
        // Messages gathered while the base prepared the form are dropped, so that a test can count
        // its own from zero.
        Messaggi.clear();
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Logs"), clsString((Lavoro / "Logs").c_str())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), clsString((Lavoro / "Priv").c_str())));
        // The order matters: the settings are written first, then loaded by the engine, and the
        // folders are made from what it has loaded.
        sqlEngine->LoadSettings();
        // Only the folders this test sets are made: the others stay unset, and the result says so.
        static_cast<void>(sqlEngine->CreateFolders());
        // Takes the place of the desktop: the path is noted and true reports success, so the
        // command goes on as if the file had been shown.
        vcl::SetUrlOpener([this](const QUrl& indirizzo) {
            Aperti_.push_back(indirizzo.toLocalFile().toStdString());
            return true;
        });
        // Notes the program and then its arguments in one flat list. Printing a file therefore
        // adds two entries, the program at index 0 and the path at index 1.
        condavero::ImpostaAvvioProgramma([this](const std::string& programma, const std::vector<std::string>& argomenti) {
            Avviati.push_back(programma);
            Avviati.insert(Avviati.end(), argomenti.begin(), argomenti.end());
            return true;
        });
    }

    void TearDown() override
    {
        // Both recorders hold this fixture's pointer, so they are taken out before the object is
        // destroyed; a later call would otherwise write into a dead fixture.
        condavero::ImpostaAvvioProgramma(nullptr);
        vcl::SetUrlOpener(nullptr);
        // The settings outlive the single test, so they are emptied here, including the host,
        // which just one test sets.
        for (const char* nome : {"Logs", "Priv", kImpostazioneHostFatture})
            EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
        FattureTest::TearDown();
    }

    // Makes the invoice of that number the current one.
    void Vai(const std::string& numero)
    {
        // Walks the form's own dataset and stops on the match, because the commands work on its
        // current row. With equal numbers the first one wins. When none matches, the failure is
        // recorded but the test goes on with the cursor past the end.
        db::TDataSet* fatture = Form->Master();
        for (fatture->First(); !fatture->Eof(); fatture->Next())
            if (GetFieldAsString(fatture, "Numero").ToStdString() == numero)
                return;
        ADD_FAILURE() << "manca la fattura " << numero;
    }

    // The files opened by the desktop since the last call.
    std::vector<std::string> Aperti() { return std::exchange(Aperti_, {}); }

    // An invoice row straight into the table; its id.
    int Fattura(int progressivo, int idMovimento)
    {
        // An idMovimento of 0 is written as NULL, an invoice without an entry. The number comes
        // from the service id: 15 gives 'P15', so duplicates share it too.
        Exec("insert into FattureElettroniche(idCondominio,Progressivo,idMovimento,Numero) values(" +
             std::to_string(idCondominio) + "," + std::to_string(progressivo) + "," +
             (idMovimento == 0 ? std::string("NULL") : std::to_string(idMovimento)) + ",'P" +
             std::to_string(progressivo) + "')");
        // The row just inserted has the highest id, as nothing else writes to the table in
        // between. Ids therefore grow in call order, which the compaction test needs to know which
        // of two is the lowest.
        const int id = static_cast<int>(Int("select max(idFatturaElettronica) from FattureElettroniche"));
        // One line for each invoice makes the lines countable: the rows left in this table tell
        // whether those of a deleted invoice went with it.
        Exec("insert into RigheFattureElettroniche(idFatturaElettronica,Descrizione,Ordine) values(" +
             std::to_string(id) + ",'riga',1)");
        return id;
    }

    // The Yes and the message recorder are put in place before the click, since the questions come
    // up while it runs. Returns the last message shown, or an empty string when there was none.
    std::string Compatta()
    {
        support::AnswerWith(vcl::IDYES, "compatta");
        contesto::test::RispondiMessaggio(Messaggi);
        Form->cmdCompattaClick();
        return Messaggi.empty() ? std::string() : Messaggi.back();
    }

    // Program names and arguments in the order of launch. Unlike Aperti(), reading it does not
    // empty it, so a test that prints more than once clears it in between.
    std::vector<std::string> Avviati;
    // Filled by the desktop recorder; Aperti() hands the content over and leaves it empty.
    std::vector<std::string> Aperti_;
};

TEST_P(Strumenti, TheAttachmentIsOpenedOrPrintedWhenOfAKnownKind)
{
    // Every other kind the list accepts, whatever its letter case; a program, kinds near those accepted, a name
    // without a kind.
    const std::pair<std::string, bool> tipi[] = {{".JPG", true},  {".jpeg", true}, {".bmp", true}, {".png", true},
                                                 {".tiff", true}, {".txt", true},  {".rtf", true}, {".exe", false},
                                                 {".jpe", false}, {".tif", false}, {"", false}};
    // One import brings in the whole set: a PDF, a document without attachments, one with six of
    // them out of name order, and then a document for each row of tipi.
    std::vector<std::pair<std::string, std::string>> file = {
        {"pdf.xml", ConAllegati("PDF1", {{"fattura.pdf", "%PDF-1.4 uno"}})},
        {"nessuno.xml", ConAllegati("NO1", {})},
        {"vari.xml", ConAllegati("VARI1", {{"z.png", "z"}, {"c.jpg", "c"}, {"m.txt", "m"}, {"a.rtf", "a"},
                                           {"q.bmp", "q"}, {"k.tiff", "k"}})}};
    // The index ties file, invoice number and row together: row 0 becomes t0.xml, number T0,
    // attachment scansione.JPG. The last row adds nothing to the name, so its attachment has no
    // extension.
    for (std::size_t i = 0; i < std::size(tipi); ++i)
        file.emplace_back("t" + std::to_string(i) + ".xml",
                          ConAllegati("T" + std::to_string(i), {{"scansione" + tipi[i].first, "dati"}}));
    Importa(Cartella(file));
    // Three fixed files and eleven from the table make 14 invoices. This stops the test if one was
    // refused, because the searches by number below rely on them.
    ASSERT_EQ(Int("select count(*) from FattureElettroniche"), static_cast<long long>(file.size()));

    Vai("PDF1");
    Form->cmdStampaPdf->Click();
    // The launch must be exactly "lp" and one path. It is an ASSERT because the next lines index
    // the list.
    ASSERT_EQ(Avviati.size(), 2u);
    EXPECT_EQ(Avviati[0], "lp");
    EXPECT_EQ(std::filesystem::path(Avviati[1]).filename(), "CNDV_fattura.pdf");
    // The printed copy holds the decoded attachment, the same bytes that went through Base64
    // above.
    EXPECT_EQ(Leggi(Avviati[1]), "%PDF-1.4 uno");
    EXPECT_TRUE(Aperti().empty());
    Form->cmdEsportaPdf->Click();
    // Kept in a variable because a second call to Aperti() would return an empty list.
    std::vector<std::string> aperti = Aperti();
    ASSERT_EQ(aperti.size(), 1u);
    EXPECT_EQ(std::filesystem::path(aperti[0]).filename(), "CNDV_fattura.pdf");

    // Each kind the list accepts is opened and printed; any other is neither.
    for (std::size_t i = 0; i < std::size(tipi); ++i) {
        const auto& [tipo, accettato] = tipi[i];
        // Without this the launches of the rows before would still be there, and the checks for
        // two entries or none would fail.
        Avviati.clear();
        Vai("T" + std::to_string(i));
        Form->cmdEsportaPdf->Click();
        Form->cmdStampaPdf->Click();
        aperti = Aperti();
        if (!accettato) {
            EXPECT_TRUE(aperti.empty()) << tipo;
            EXPECT_TRUE(Avviati.empty()) << tipo;
            continue;
        }
        ASSERT_EQ(aperti.size(), 1u) << tipo;
        // The letter case of the extension is kept in the copy: .JPG is recognised and stays .JPG.
        EXPECT_EQ(std::filesystem::path(aperti[0]).filename(), "CNDV_scansione" + tipo);
        ASSERT_EQ(Avviati.size(), 2u) << tipo;
        EXPECT_EQ(std::filesystem::path(Avviati[1]).filename(), "CNDV_scansione" + tipo);
    }

    // Of several attachments without a PDF, the first in name order.
    Vai("VARI1");
    // The document lists z.png first and a.rtf fourth, so taking the first in document order would
    // fail here.
    Form->cmdEsportaPdf->Click();
    aperti = Aperti();
    ASSERT_EQ(aperti.size(), 1u);
    EXPECT_EQ(std::filesystem::path(aperti[0]).filename(), "CNDV_a.rtf");

    Vai("NO1");
    contesto::test::RispondiMessaggio(Messaggi);
    Form->cmdEsportaPdf->Click();
    ASSERT_EQ(Messaggi.size(), 1u);
    // The escapes are the UTF-8 bytes of the accented letter. The same message covers a document
    // with no attachment and one of a kind that is not accepted.
    EXPECT_EQ(Messaggi[0], "Non c'\xC3\xA8 l'allegato nel file XML oppure \xC3\xA8 in un formato sconosciuto.");
    EXPECT_TRUE(Aperti().empty());
}

TEST_P(Strumenti, TheDocumentTextGoesToThePrivateFolderUnderItsOwnBaseName)
{
    Importa(Cartella({{"x.xml", Variante("<Numero>123</Numero>", "<Numero>X1</Numero>")}}));
    Vai("X1");
    // A file of the same name is replaced.
    const std::filesystem::path file = Lavoro / "Priv" / "x.txt";
    // The temporary stream is closed at the end of the statement, so the old text is on disk
    // before the click. The last check of this block then proves it was replaced and not added to.
    std::ofstream(file) << "testo di prima";
    Form->cmdSalvaXml->Click();
    const std::string testo = Leggi(file);
    EXPECT_NE(testo.find("<Numero>X1</Numero>"), std::string::npos);
    // A newline, two tabs and a tag can come from the second level of an indented tree, so the
    // text is laid out again on its way to the file.
    EXPECT_NE(testo.find("\n\t\t<"), std::string::npos) << "the tree is indented";
    EXPECT_EQ(Aperti(), (std::vector<std::string>{file.string()}));
    EXPECT_EQ(testo.find("testo di prima"), std::string::npos);

    // A name from outside keeps only its base name: nothing is written outside the private folder.
    Exec("update FattureElettroniche set NomeFile='../../fuori dal?.xml'");
    // The update goes to the table behind the open dataset, so it is reopened to see the new name,
    // and the invoice is then looked up again to make it current.
    ReopenDataSet(Form->Master());
    Vai("X1");
    Form->cmdSalvaXml->Click();
    // From '../../fuori dal?.xml' the folders are dropped, the space and the question mark become
    // hyphens, and .xml gives way to .txt.
    EXPECT_TRUE(std::filesystem::exists(Lavoro / "Priv" / "fuori-dal-.txt"));
    EXPECT_FALSE(std::filesystem::exists(Lavoro / "fuori dal?.txt"));
    // Throws away the path just opened, so that the emptiness check of the next case does not see
    // it.
    Aperti();

    // A name that cannot be written (a folder stands there) leaves it as it was and opens nothing, silently.
    std::filesystem::create_directory(Lavoro / "Priv" / "occupato.txt");
    Exec("update FattureElettroniche set NomeFile='occupato.xml'");
    ReopenDataSet(Form->Master());
    Vai("X1");
    Form->cmdSalvaXml->Click();
    EXPECT_TRUE(std::filesystem::is_directory(Lavoro / "Priv" / "occupato.txt"));
    EXPECT_TRUE(Aperti().empty());
    EXPECT_TRUE(Messaggi.empty());

    // A name that is only its kind has no base name: nothing is written or opened.
    Exec("update FattureElettroniche set NomeFile='.xml'");
    ReopenDataSet(Form->Master());
    Vai("X1");
    Form->cmdSalvaXml->Click();
    EXPECT_FALSE(std::filesystem::exists(Lavoro / "Priv" / ".txt"));
    EXPECT_TRUE(Aperti().empty());

    // A text that is not XML writes and opens nothing, silently.
    Exec("update FattureElettroniche set xml='non xml <', NomeFile='rotto.xml'");
    ReopenDataSet(Form->Master());
    Vai("X1");
    Form->cmdSalvaXml->Click();
    EXPECT_FALSE(std::filesystem::exists(Lavoro / "Priv" / "rotto.txt"));
    EXPECT_TRUE(Aperti().empty());
}

TEST_P(Strumenti, TheDraftPrintAndTheTracesFolderOpen)
{
    Importa(Cartella({{"x.xml", Variante("<Numero>123</Numero>", "<Numero>X1</Numero>")}}));
    // The draft needs both the registered prints and a preview factory, so the two are set up
    // before the click.
    RegistraStampeAnagrafiche();
    InstallaAnteprima(NuovaAnteprima);
    Vai("X1");
    Form->cmdStampaBozza->Click();
    EXPECT_NE(AnteprimaCorrente(), nullptr);
    // The preview, the print registry and the factory are shared state outside the fixture. The
    // test deletes the window itself and puts the other two back, so later tests do not find them.
    delete AnteprimaCorrente();
    AzzeraRegistroStampe();
    InstallaAnteprima(nullptr);

    Form->pag->SetActivePage(Form->tbsAcquisizione);
    Form->cmdVediTracce->Click();
    // The folder itself is handed to the desktop, by the same path that the set-up wrote in the
    // Logs setting.
    EXPECT_EQ(Aperti(), (std::vector<std::string>{(Lavoro / "Logs").string()}));
}

// Builds nine invoices with a line each and a run of 502 without lines, makes a first compaction
// fail half way, then runs it for real, again with nothing to do, and last with a No. Two invoices
// are duplicates when they share a service id other than 0 and the same entry, or both have none.
TEST_P(Strumenti, CompactionKeepsTheLowestOfEachRunAndMovesTheEntriesToIt)
{
    Exec("insert into Movimenti(idMovimento,Importo) values(40,10)");
    Exec("insert into Movimenti(idMovimento,Importo) values(41,10)");
    const int primo = Fattura(15, 0);
    const int doppio = Fattura(15, 0);
    const int conMovimento = Fattura(15, 40);
    // A run of the same service id with another entry is a run of its own.
    const int conMovimentoBis = Fattura(15, 40);
    // A service id of 0 never makes a run: these two are alike in everything but the id, and both
    // must stay.
    const int daFile = Fattura(0, 0);
    const int daFileBis = Fattura(0, 0);
    // One linked to an entry that is gone loses the link and stays.
    const int senzaMovimento = Fattura(0, 99);
    const int basso = Fattura(20, 41);
    const int alto = Fattura(20, 41);
    // A run longer than the statements' batches: every duplicate goes, the entry of the last follows the first.
    std::string lunga;
    // Joins 502 value groups into one insert. No idMovimento is given, so it is NULL in all of
    // them and they form a single run; they have no lines, which keeps the line counts below
    // small.
    for (int i = 0; i < 502; ++i)
        lunga += (i == 0 ? "(" : ",(") + std::to_string(idCondominio) + ",30,'L')";
    Exec("insert into FattureElettroniche(idCondominio,Progressivo,Numero) values" + lunga);
    const int lungaPrima =
        static_cast<int>(Int("select min(idFatturaElettronica) from FattureElettroniche where Progressivo=30"));
    // Entry 42 hangs on the highest id of the run, the last duplicate to be reached, so its move
    // to the first shows that the whole run was handled.
    Exec("insert into Movimenti(idMovimento,Importo,idFatturaElettronica) values(42,10,(select max(idFatturaElettronica) "
         "from FattureElettroniche where Progressivo=30))");
    // Entry 41 points at the higher of its pair, which will be deleted, so its link has to move.
    // Entry 40 already points at the one that stays and must keep it.
    Exec("update Movimenti set idFatturaElettronica=" + std::to_string(alto) + " where idMovimento=41");
    Exec("update Movimenti set idFatturaElettronica=" + std::to_string(conMovimento) + " where idMovimento=40");

    // A failure in the cleaning of the lines changes no row.
    if (IsPostgres()) {
        Exec("create function blocca_righe() returns trigger language plpgsql as $$ begin raise exception "
             "'bloccato'; end $$");
        Exec("create trigger blocca before delete on RigheFattureElettroniche for each row execute function "
             "blocca_righe()");
    } else {
        damCondavero->dbCondavero->Execute("create trigger blocca before delete on RigheFattureElettroniche begin "
                                           "select raise(abort,'bloccato'); end");
    }
    // The trigger refuses any deletion of lines, so this run must end with the failure message and
    // leave the database as it was.
    EXPECT_NE(Compatta().find("Compattazione non eseguita"), std::string::npos);
    // Nine single rows and the run of 502 make 511; the nine lines are those Fattura() wrote.
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 511);
    EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche"), 9);
    const std::string movimentoPerso =
        "select idMovimento from FattureElettroniche where idFatturaElettronica=" + std::to_string(senzaMovimento);
    // The dead link 99 and the link of entry 41 are also as before, so the failure undoes more
    // than the deletions.
    EXPECT_EQ(Text(movimentoPerso), "99");
    EXPECT_EQ(Int("select idFatturaElettronica from Movimenti where idMovimento=41"), alto);
    EXPECT_TRUE(Form->Master()->Active()) << "the list is opened again";
    // PostgreSQL wants the table named when a trigger is dropped, SQLite does not accept it.
    Exec("drop trigger blocca" + std::string(IsPostgres() ? " on RigheFattureElettroniche" : ""));

    // One duplicate each from the pairs of service id 15 without entry, 15 with entry 40 and 20
    // with entry 41, and 501 from the long run: 3 + 501 = 504.
    EXPECT_EQ(Compatta(), "Ho eliminato 504 Fatture Elettroniche duplicate.");
    std::vector<int> rimaste;
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select idFatturaElettronica from FattureElettroniche order by idFatturaElettronica", true));
    for (; !righe->Eof(); righe->Next())
        rimaste.push_back(GetFieldAsInt(righe.get(), "idFatturaElettronica"));
    righe.reset();
    // Of 511 invoices 7 are left, each the lowest id of its run or one that belongs to no run.
    EXPECT_EQ(rimaste, (std::vector<int>{primo, conMovimento, daFile, daFileBis, senzaMovimento, basso, lungaPrima}));
    EXPECT_EQ(Text(movimentoPerso), "<null>");
    EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche where idFatturaElettronica in(" +
                  std::to_string(doppio) + "," + std::to_string(alto) + "," + std::to_string(conMovimentoBis) + ")"),
              0);
    // Nine lines less the three of the deleted duplicates; the long run had none.
    EXPECT_EQ(Int("select count(*) from RigheFattureElettroniche"), 6);
    EXPECT_EQ(Int("select idFatturaElettronica from Movimenti where idMovimento=41"), basso);
    EXPECT_EQ(Int("select idFatturaElettronica from Movimenti where idMovimento=40"), conMovimento);
    EXPECT_EQ(Int("select idFatturaElettronica from Movimenti where idMovimento=42"), lungaPrima);

    EXPECT_EQ(Compatta(), "Nessuna Fattura da eliminare.");
    // A No asks nothing more and changes nothing.
    Fattura(15, 0);
    // The invoice just added duplicates the first one, so a compaction would delete it. After the
    // No it is still there: 7 + 1 = 8.
    support::AnswerWith(vcl::IDNO, "non compattare");
    Form->cmdCompattaClick();
    EXPECT_EQ(Int("select count(*) from FattureElettroniche"), 8);
    EXPECT_TRUE(Form->Master()->Active());
}

TEST_P(Strumenti, TheSearchMovesTheListAndTheLabelFiltersBySupplier)
{
    std::string altro = Variante("<Numero>123</Numero>", "<Numero>B1</Numero>");
    // The supplier's number occurs more than once, or may, so each occurrence is replaced. Both
    // strings are 11 characters long and the new one does not contain the old, so the search moves
    // on and ends.
    for (std::size_t i = altro.find("01234567890"); i != std::string::npos; i = altro.find("01234567890", i))
        altro.replace(i, 11, "02222222222");
    // 18 is the length of the name replaced; a different count would eat into the tag after it or
    // leave part of the name behind.
    altro.replace(altro.find("SOCIETA' ALPHA SRL"), 18, "DITTA BETA");
    Importa(Cartella({{"a.xml", Variante("<Numero>123</Numero>", "<Numero>A1</Numero>")},
                      {"a2.xml", Variante("<Numero>123</Numero>", "<Numero>A2</Numero>")},
                      {"b.xml", altro}}));
    db::TDataSet* master = Form->Master();
    ASSERT_EQ(master->RecordCount(), 3);

    Vai("A1");
    support::RispondiScelta(2, QStringLiteral("fattura"));
    Form->cmdCercaFattura->Click();
    // The choice given is counted from 0, so 2 is the third row, which is offset 2 in the list's
    // order. The three documents carry the same date, and the id decides among them.
    const int scelta = static_cast<int>(
        Int("select idFatturaElettronica from FattureElettroniche order by Data,idFatturaElettronica limit 1 offset 2"));
    EXPECT_EQ(GetFieldAsInt(master, "idFatturaElettronica"), scelta);
    // -1 stands for a picker closed without a choice.
    support::RispondiScelta(-1, QStringLiteral("nessuna"));
    Form->cmdCercaFattura->Click();
    EXPECT_EQ(GetFieldAsInt(master, "idFatturaElettronica"), scelta) << "a cancel leaves the list where it was";

    // The label: a supplier chosen becomes the filter, a second click clears it.
    support::RispondiScelta(0, QStringLiteral("fornitore"));
    support::Click(Form->lblFornitore);
    // 0 means no filter, so the checks below would say nothing about a supplier if the click had
    // left it there.
    ASSERT_NE(Form->idFornitoreFiltro, 0);
    const long long suoi = Int("select count(*) from FattureElettroniche where idFornitore=" +
                               std::to_string(Form->idFornitoreFiltro));
    // Keeps the comparison that follows from passing with 0 rows on both sides.
    EXPECT_GT(suoi, 0);
    EXPECT_EQ(master->RecordCount(), suoi);
    for (master->First(); !master->Eof(); master->Next())
        EXPECT_EQ(GetFieldAsInt(master, "idFornitore"), Form->idFornitoreFiltro);
    // No answer is prepared for this click: it clears the filter without asking for a supplier.
    support::Click(Form->lblFornitore);
    EXPECT_EQ(Form->idFornitoreFiltro, 0);
    EXPECT_EQ(master->RecordCount(), 3);
}

TEST_P(Strumenti, EachCommandIsEnabledWhenItsConditionsHold)
{
    struct Stato {
        const char* Nome;
        // A pointer to member lets the table name the buttons without a form; the loops join it to
        // the current one with Form->*.
        vcl::TButton* TfrmFattureElettroniche::*Comando;
        bool SenzaFatture;
        bool ConFattureEServizio;
    };
    using F = TfrmFattureElettroniche;
    // The first flag is the state with no invoice and no service host, the second with both. The
    // stop command is off in both, as no work is running.
    const Stato stati[] = {
        {"esporta PDF", &F::cmdEsportaPdf, false, true},   {"salva xml", &F::cmdSalvaXml, false, true},
        {"stampa PDF", &F::cmdStampaPdf, false, true},     {"stampa bozza", &F::cmdStampaBozza, false, true},
        {"?", &F::cmdCercaFattura, true, true},            {"acquisisci", &F::cmdAcquisisci, false, true},
        {"sincronizza", &F::cmdSincronizza, false, true},  {"stop!", &F::cmdStop, false, false},
        {"razodudovida", &F::cmdSitoServizio, true, true}, {"vedi tracce", &F::cmdVediTracce, true, true},
        {"compatta", &F::cmdCompatta, true, true},
    };
    Form->AggiornaComandi();
    for (const Stato& s : stati)
        EXPECT_EQ((Form->*s.Comando)->Enabled(), s.SenzaFatture) << s.Nome;

    EXPECT_TRUE(Gestione.WriteSetting(clsString(kImpostazioneHostFatture), clsString("https://127.0.0.1:9")));
    Importa(Cartella({{"x.xml", Variante("<Numero>123</Numero>", "<Numero>X1</Numero>")}}));
    // The test does not call AggiornaComandi() here: it leaves the page and comes back, and the
    // states must be right after that.
    Form->pag->SetActivePage(Form->tbsRigheFatturaElettronica);
    Form->pag->SetActivePage(Form->tbsAcquisizione);
    for (const Stato& s : stati)
        EXPECT_EQ((Form->*s.Comando)->Enabled(), s.ConFattureEServizio) << s.Nome;
    // Without a traces folder there is none to show.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Logs"), clsString()));
    // Writing the setting is not enough: the engine has to load it again before the commands are
    // worked out.
    sqlEngine->LoadSettings();
    Form->AggiornaComandi();
    EXPECT_FALSE(Form->cmdVediTracce->Enabled());
    // Just the command that needs the folder is switched off; the search does not depend on it.
    EXPECT_TRUE(Form->cmdCercaFattura->Enabled());
}

TEST_P(Strumenti, TheLinesPageShowsTheLinesWrittenMeanwhile)
{
    Importa(Cartella({{"x.xml", Variante("<Numero>123</Numero>", "<Numero>X1</Numero>")}}));
    Vai("X1");
    db::TDataSet* righe = damCondavero->FindComponent<db::TADOTable>("tblRigheFattureElettroniche");
    ASSERT_TRUE(righe->Active());
    const int prima = righe->RecordCount();
    // The line goes in by SQL, behind the open dataset, so its count changes only if the page
    // change reads the table again.
    Exec("insert into RigheFattureElettroniche(idFatturaElettronica,Descrizione,Ordine) values(" +
         std::to_string(GetFieldAsInt(Form->Master(), "idFatturaElettronica")) + ",'aggiunta',9)");
    Form->pag->SetActivePage(Form->tbsRigheFatturaElettronica);
    EXPECT_EQ(righe->RecordCount(), prima + 1);
}

// Runs each test of this fixture once on each database; the parameter also gives the test its
// readable name.
INSTANTIATE_TEST_SUITE_P(Archivi, Strumenti, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace fatture::test
