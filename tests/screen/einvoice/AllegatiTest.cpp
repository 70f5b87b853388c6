/*
 * Takes invoice attachments from XML built in memory to files on disk and checks what lands there.
 * Helpers build zip archives, encode bytes and wrap them in attachment elements; the main test
 * splices these into the sample invoice, imports it, makes it the current row of the form's master
 * dataset and inspects the folder the form returns. Two further tests exercise name cleaning and
 * zip extraction directly. Archives are written to the fixture's Lavoro folder, so that folder
 * must exist before the helpers run.
 */
#include "FattureFixture.h"

#include "engine/VornBase/clsString.h"
#include "engine/state/DataModuli.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/EstraiDaZip.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "engine/platform/db/ADO.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fatture::test {
namespace {

using contesto::test::BackendName;

// A zip archive holding these entries, names as given.
std::string Zip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& voci)
{
    int errore = 0;
    // ZIP_TRUNCATE drops an archive already at this path, so the result holds just the entries
    // passed in.
    zip_t* archivio = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    EXPECT_NE(archivio, nullptr);
    for (const auto& [nome, testo] : voci) {
        // With a last argument of 0 libzip neither copies nor frees the text, and it reads it at
        // zip_close, so voci has to stay alive until then.
        zip_source_t* sorgente = zip_source_buffer(archivio, testo.data(), testo.size(), 0);
        EXPECT_GE(zip_file_add(archivio, nome.c_str(), sorgente, ZIP_FL_ENC_UTF_8), 0) << nome;
    }
    EXPECT_EQ(zip_close(archivio), 0);
    // Read back only after zip_close, which is the call that writes the archive to disk.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Base64(const std::string& bytes)
{
    vornbase::clsString testo;
    // The length is passed along with the pointer because attachments may hold zero bytes, as the
    // PDF in the first test does.
    testo.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    testo.EncodeBase64(76, "\n");
    return std::string(testo.Text(), static_cast<std::size_t>(testo.Length()));
}

std::string Leggi(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Allegato(const std::string& nome, const std::string& algoritmo, const std::string& bytes)
{
    // An empty algoritmo leaves its element out altogether, which gives an archive that is not
    // declared compressed. Name and algorithm are pasted in unescaped, so neither may contain & or
    // <.
    return "<Allegati><NomeAttachment>" + nome + "</NomeAttachment>" +
           (algoritmo.empty() ? "" : "<AlgoritmoCompressione>" + algoritmo + "</AlgoritmoCompressione>") +
           "<Attachment>" + Base64(bytes) + "</Attachment></Allegati>";
}

using Allegati = FattureTest;

TEST_P(Allegati, AttachmentsGoToAPrivateFolderUnderTheirOwnBaseNames)
{
    // The explicit length keeps what follows the embedded zero; read as a C string the content
    // would end after 8 bytes.
    const std::string pdf("%PDF-1.4\0\x01fine", 14);
    const std::string zip = Zip(Lavoro / "allegato.zip", {{"dentro.pdf", "%PDF zip"}, {"../y", "fuori"}});
    // One case each: a blank and a question mark in the name, a name climbing out of the folder,
    // an archive with one refused entry, an archive declared in capitals whose entries are all
    // taken, and an archive with no algorithm.
    std::string allegati = Allegato("fattura 1?.pdf", "", pdf) + Allegato("../x.pdf", "", "%PDF x") +
                           Allegato("pacco.zip", "zip", zip) +
                           Allegato("sano.zip", "ZIP",
                                    Zip(Lavoro / "sano.zip", {{"interno.txt", "testo"}, {"0.pdf/dentro.txt", "d"}})) +
                           Allegato("piano.zip", "", Zip(Lavoro / "piano.zip", {{"chiuso.txt", "c"}}));
    // More PDFs, the one first in name order last: the first is found by its name, not by the folder's order.
    for (const char* altro : {"fattura 8.pdf", "fattura 7.pdf", "fattura 6.pdf", "fattura 5.pdf", "fattura 4.pdf",
                              "fattura 3.pdf", "fattura 2.pdf", "A.PDF"})
        allegati += Allegato(altro, "", "%PDF");
    // The attachments go in just before the closing tag of the body, which the replacement puts
    // back.
    std::string testo = Variante("</FatturaElettronicaBody>", allegati + "</FatturaElettronicaBody>");
    Importa(Cartella({{"con_allegati.xml", testo}, {"senza.xml", Variante("<Numero>123</Numero>", "<Numero>9</Numero>")}}));
    db::TDataSet* master = Form->Master();
    // The form works on the current row, so the loop stops on the invoice with the attachments;
    // senza.xml was given number 9 to tell the two apart.
    for (master->First(); !master->Eof() && GetFieldAsString(master, "Numero").ToStdString() != "123"; master->Next()) {
    }
    const std::filesystem::path cartella(contesto::test::Utf8(Form->EstraiAllegati()));
    ASSERT_FALSE(cartella.empty());
    struct stat info {};
    ASSERT_EQ(::stat(cartella.c_str(), &info), 0);
    // The mask leaves the permission bits alone; 0700 gives access to the owner and to nobody
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ifstream scritto(cartella / "CNDV_fattura-1-.pdf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(scritto), std::istreambuf_iterator<char>()), pdf);
    EXPECT_TRUE(std::filesystem::exists(cartella / "CNDV_x.pdf"));
    // The accepted entry of pacco.zip is extracted although its neighbour ../y is refused, and it
    // carries no CNDV_ prefix.
    EXPECT_TRUE(std::filesystem::exists(cartella / "dentro.pdf"));
    EXPECT_FALSE(std::filesystem::exists(cartella.parent_path() / "x.pdf"));
    EXPECT_FALSE(std::filesystem::exists(cartella.parent_path() / "y"));
    // The archive with a refused entry stays as it came; one whose every entry is taken gives way to them; one
    // not said compressed stays an attachment.
    EXPECT_TRUE(std::filesystem::exists(cartella / "CNDV_pacco.zip"));
    EXPECT_EQ(Leggi(cartella / "interno.txt"), "testo");
    EXPECT_FALSE(std::filesystem::exists(cartella / "CNDV_sano.zip"));
    EXPECT_TRUE(std::filesystem::exists(cartella / "CNDV_piano.zip"));
    EXPECT_FALSE(std::filesystem::exists(cartella / "chiuso.txt"));

    // The PDF of the current invoice (a folder named as one is none), each call in a folder of its own; nothing is
    // deleted.
    EXPECT_TRUE(std::filesystem::is_directory(cartella / "0.pdf"));
    const std::filesystem::path primo(contesto::test::Utf8(Form->PrimoPdfAllegato()));
    // In byte order the folder 0.pdf comes first but is no file, then CNDV_A.PDF precedes
    // CNDV_fattura-1-.pdf because A sorts before f. The capital extension counts as PDF too.
    EXPECT_EQ(primo.filename(), "CNDV_A.PDF");
    EXPECT_NE(primo.parent_path(), cartella);
    // The other attachments are extracted by this call as well, not just the PDF it returns.
    EXPECT_TRUE(std::filesystem::exists(primo.parent_path() / "CNDV_x.pdf"));
    for (master->First(); !master->Eof() && GetFieldAsString(master, "Numero").ToStdString() != "9"; master->Next()) {
    }
    // An invoice without attachments gives an empty path.
    EXPECT_EQ(contesto::test::Utf8(Form->PrimoPdfAllegato()), "");
    EXPECT_TRUE(std::filesystem::exists(primo));
}

// An attachment's name: its base after either kind of slash, every control, blank, non-ASCII byte and character a
// shell or a folder would read made a dash; the rest kept.
TEST(NomeAllegato, OnlyTheBaseNameOfPlainCharactersIsKept)
{
    // Replacement goes byte by byte: the two UTF-8 bytes of one accented letter become two dashes,
    // and five forbidden characters become five.
    const struct {
        const char* Nome;
        const char* Atteso;
    } casi[] = {
        {"cartella\\sotto\\f.pdf", "f.pdf"}, {"a/b\\c.pdf", "c.pdf"}, {"a b.pdf", "a-b.pdf"},
        {"\x1f\x7f~.pdf", "--~.pdf"},       {"\xC3\xA8.pdf", "--.pdf"},  {"\"*?`|.pdf", "-----.pdf"},
        {"<>:'!#$%&()+,;=@[]^{}_-.PDF", "<>:'!#$%&()+,;=@[]^{}_-.PDF"},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(NomeFilePulito(vornbase::clsString(caso.Nome)), caso.Atteso) << caso.Nome;
}

TEST_P(Allegati, ZipExtractionSaysWhenItFails)
{
    const std::filesystem::path destinazione = Lavoro / "zip";
    std::filesystem::create_directories(destinazione);
    const auto estrai = [&](const std::filesystem::path& file, const char* maschera) {
        return EstraiDaZip(vornbase::clsString(file.c_str()), vornbase::clsString(maschera),
                           vornbase::clsString(destinazione.c_str()));
    };
    Zip(Lavoro / "buono.zip", {{"a.pdf", "a"}, {"sotto/b.txt", "b"}});
    // Entries the mask leaves out do not count as failures, so the result is still 1.
    EXPECT_EQ(estrai(Lavoro / "buono.zip", "*.pdf"), 1);
    EXPECT_TRUE(std::filesystem::exists(destinazione / "a.pdf"));
    EXPECT_FALSE(std::filesystem::exists(destinazione / "sotto" / "b.txt"));
    // The second run meets the a.pdf left by the first and still succeeds; it also creates the
    // subfolder sotto.
    EXPECT_EQ(estrai(Lavoro / "buono.zip", "*.*"), 1);
    EXPECT_TRUE(std::filesystem::exists(destinazione / "sotto" / "b.txt"));
    // The good entry comes last, which shows that refused entries turn the result to 0 without
    // stopping the extraction.
    Zip(Lavoro / "cattivo.zip", {{"../fuga.txt", "x"}, {"/assoluto.txt", "x"}, {"ok.txt", "ok"}});
    EXPECT_EQ(estrai(Lavoro / "cattivo.zip", "*.*"), 0);
    EXPECT_FALSE(std::filesystem::exists(Lavoro / "fuga.txt"));
    EXPECT_TRUE(std::filesystem::exists(destinazione / "ok.txt"));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next call opens the file.
    std::ofstream(Lavoro / "non_zip.zip") << "testo";
    EXPECT_EQ(estrai(Lavoro / "non_zip.zip", "*.*"), 0);
    EXPECT_EQ(estrai(Lavoro / "manca.zip", "*.*"), 0);
}

INSTANTIATE_TEST_SUITE_P(Database, Allegati, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace fatture::test
