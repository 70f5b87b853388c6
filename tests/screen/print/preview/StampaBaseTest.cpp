/*
 * Exercises the base class of the reports through a small derived report fed with records from
 * memory. The usual path is to create the preview window, hand the report over with ImpostaStampa,
 * which prepares its module and styles, and then call the printing methods and inspect the cells,
 * lines or files they leave. The window owns the report from then on, so each test keeps a plain
 * pointer taken before the move. Message boxes are answered by replies queued with
 * RispondiMessaggio, one for each message expected, and their texts are collected for comparison.
 * Folders, database rows and the current account are changed as a test goes on, so the order of
 * its steps matters.
 */
#include "PrintTestDevice.h"
#include "StampaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Intestazione.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/DbFunctions.h"
#include "screen/print/PageCells.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornWord.h"
#include "engine/platform/db/DateTime.h"
#include "screen/print/preview/StoricoStampe.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"
#include "tests/support/OrologioFisso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <vector>

namespace stampa::test {
namespace {

// A report of its own module on the grid or the page document; its record loop gives the records queued.
class StampaModulo : public clsStampaBaseCondavero {
public:
    // The name is kept as a plain pointer, not copied, so it must outlive the report; the tests
    // pass literals. The type chooses between grid and page document.
    StampaModulo(TfrmAnteprima* anteprima, int tipo, const char* modulo)
        : clsStampaBaseCondavero(anteprima, tipo, 0), modulo_(modulo)
    {
    }
    clsString NomeModulo() override { return clsString(modulo_); }
    // Starting again at the first record is what lets one report be built twice. The keys are
    // appended to the document at each opening and are not cleared here. Documento is used only if
    // there are keys, so a report without them does not need it. False means there is nothing to
    // print.
    bool ApriRecord() override
    {
        prossimo_ = 0;
        for (const auto& chiave : Chiavi)
            Documento->NamedIntLists.push_back(chiave);
        return !Record.empty();
    }
    // Puts the values of one record into the variables before its pages are added, because the
    // cells take their texts from those variables. The record number passed on counts from 1, so
    // index 0 becomes 1. A variable the record does not mention is not reset here.
    bool ProssimoRecord() override
    {
        if (prossimo_ >= Record.size())
            return false;
        for (const auto& [chiave, valore] : Record[prossimo_])
            Variabili.Put(clsString::FromStdString(chiave), clsString::FromStdString(valore));
        AggiungiPagineModulo(static_cast<int>(prossimo_) + 1);
        ++prossimo_;
        return true;
    }
    // One entry per record, each a list of placeholder and value, the hash signs being part of the
    // placeholder. It has to be filled before the pages are built.
    std::vector<std::vector<std::pair<std::string, std::string>>> Record;
    // Page keys the build declares, as a report does when it opens its records.
    std::vector<std::pair<std::string, std::vector<int>>> Chiavi;

private:
    const char* modulo_;
    // Index of the next record to give; it equals the size of Record once all have been given.
    std::size_t prossimo_ = 0;
};

class StampaBaseTest : public StampaTest {
protected:
    // AfterConstruction is called by hand because make_unique runs the constructor alone. The
    // caller owns the window, and the report pointer of a test is valid only while that window
    // holds the report.
    std::unique_ptr<TfrmAnteprima> Anteprima()
    {
        auto anteprima = std::make_unique<TfrmAnteprima>();
        anteprima->AfterConstruction();
        return anteprima;
    }
    // Texts of the messages shown. Replies append to it, so a test clears it before each new
    // situation it wants to compare on its own.
    std::vector<std::string> Messaggi;
};

std::string Utf8(const clsString& testo)
{
    return contesto::test::Utf8(testo);
}

// Takes a grid report through its preparation and then through each of its printed parts; later
// blocks depend on the module row, the notes and the switches set up at the start.
TEST_P(StampaBaseTest, StandardStylesVariablesTitleHeaderNotesAndBreakKeys)
{
    // A report that has not been given to a window: privacy is on by default and no style has a
    // number yet.
    const StampaModulo nuova(nullptr, clsStampaBaseCondavero::kGriglia, "Elenco di prova");
    EXPECT_TRUE(nuova.Privacy);
    for (const int stile : nuova.Stili)
        EXPECT_EQ(stile, 0);

    // Keys are separated by a bar and their fields by commas: field, type, records a page, height.
    // The second key gives just the first two, so its records default to 1 and its height to 0.
    Exec("insert into Moduli(Nome,Rotture) values('Elenco di prova','campo,rtPAGINA,3,400|campo2,tipo2')");
    const int modulo = static_cast<int>(Int("select idModulo from Moduli where Nome='Elenco di prova'"));
    // The columns are order, level, overwrite flag and text. The second note has the overwrite
    // flag, and the last two belong to levels 1 and 2.
    const char* note[][4] = {{"1", "0", "0", "prima"},       {"2", "0", "1", "seconda"}, {"3", "0", "0", "terza"},
                             {"4", "1", "0", "livello uno"}, {"5", "2", "0", "livello due"}};
    for (const auto& nota : note)
        Exec("insert into Note(idModulo,Ordine,Livello,bSovrascrivi,bNotaGlobale,idCondominio,Nota) values(" +
             std::to_string(modulo) + "," + nota[0] + "," + nota[1] + "," + nota[2] + ",0,1,'" + nota[3] + "')");
    // The remark switch and the site address must be set before the report is handed over; the
    // address is the text expected as the remark of the grid further down.
    Exec("update Defaults set StampaRemark=1");
    Gestione.SiteAddress = clsString("www.condavero.example");

    std::unique_ptr<TfrmAnteprima> anteprima = Anteprima();
    auto stampa = std::make_unique<StampaModulo>(anteprima.get(), clsStampaBaseCondavero::kGriglia, "Elenco di prova");
    StampaModulo* report = stampa.get();
    // With a download host, a module without configuration tries to fetch its file (the host is unreachable).
    std::vector<std::string> scaricamento;
    // Both replies are needed before ImpostaStampa, since the failed fetch reports itself inside
    // that call.
    contesto::test::RispondiMessaggio(scaricamento);
    contesto::test::RispondiMessaggio(scaricamento);
    anteprima->ImpostaStampa(std::move(stampa));
    ASSERT_EQ(scaricamento.size(), 2u);
    EXPECT_EQ(scaricamento[1], "Non riesco a scaricare questo modulo dal sito.");
    ASSERT_EQ(anteprima->Dispositivo, anteprima->grd);
    // A grid's amounts: flush right inside the four frame lines.
    EXPECT_EQ(anteprima->grd->GetStyleP(clsString("importi"))->Frame, 0x1154);
    // A style the device already has (as a stored module gives it) keeps its options.
    anteprima->grd->RemoveStyle(clsString("importi"));
    // Registers the style again with options other than the 0x1154 it got above. If ImpostaStili
    // replaced existing styles, the table below would find 0x1154 in place of 0x554.
    anteprima->grd->NeedStyle(clsString("importi"), 0x554);
    report->ImpostaStili();
    EXPECT_EQ(report->idModulo, modulo);
    EXPECT_EQ(Utf8(report->Titolo), "Elenco di prova") << "no title: the module's name";
    const std::pair<const char*, int> stili[] = {{"default", 1364}, {"testata", 82420}, {"piede", 1364},
                                                 {"note", 1364},    {"righe", 1364},     {"colonne", 1364},
                                                 {"spazi", 1364},   {"importi", 0x554}};
    for (const auto& [nome, cornice] : stili) {
        const condavero::TVornStyle* stile = anteprima->grd->GetStyleP(clsString(nome));
        ASSERT_NE(stile, nullptr) << nome;
        EXPECT_EQ(stile->Frame, cornice) << nome;
    }
    // The report keeps the style numbers in an array by purpose; they must be the numbers the
    // device gives for the same names, or cells would be printed in another style.
    EXPECT_EQ(report->Stili[clsStampaBaseCondavero::StileImporti], anteprima->grd->GetStyle(clsString("importi")));
    EXPECT_EQ(report->Stili[clsStampaBaseCondavero::StileSpazi], anteprima->grd->GetStyle(clsString("spazi")));
    EXPECT_EQ(Utf8(anteprima->grd->GetVarStr(clsString("StampaPiede"))), "S\u00ec");
    EXPECT_EQ(Utf8(anteprima->grd->GetVarStr(clsString("TitoloStampa"))), "#titolo#");

    // Break keys: the module's, then an empty text.
    ASSERT_EQ(report->Rotture.size(), 2u);
    EXPECT_EQ(Utf8(report->Rotture[0].Tipo), "rtPAGINA");
    EXPECT_EQ(report->Rotture[0].RecordInPagina, 3);
    EXPECT_EQ(report->Rotture[0].Altezza, 400);
    EXPECT_EQ(Utf8(report->Rotture[1].Campo), "campo2");
    EXPECT_EQ(report->Rotture[1].RecordInPagina, 1);
    EXPECT_EQ(report->Rotture[1].Altezza, 0);
    // An empty text still gives one key, blank and with one record a page, so the report has an
    // entry to work with even when the module defines none.
    EXPECT_EQ(report->LeggiRotture(clsString()), 1);
    EXPECT_TRUE(report->Rotture[0].Campo.IsEmpty() && report->Rotture[0].Tipo.IsEmpty());
    EXPECT_EQ(report->Rotture[0].RecordInPagina, 1);
    // A key's records a page and height are read whole: a number that is not keeps its default, told with it.
    const struct {
        const char* rotture;
        int perPagina;
        int altezza;
        const char* detto;
    } numeri[] = {
        {"campo,rtPAGINA, 4 ,-20", 4, -20, nullptr},
        {"campo,rtPAGINA,,", 1, 0, nullptr},
        {"campo,rtPAGINA,3x,400", 1, 400, "'3x' non \u00e8 un numero intero valido, vale 1."},
        {"campo,rtPAGINA,2,40 0", 2, 0, "'40 0' non \u00e8 un numero intero valido, vale 0."},
    };
    for (const auto& caso : numeri) {
        std::vector<std::string> detti;
        // A reply is queued just for the cases that should speak, and the list is local to the
        // round, so a message cannot be counted in the next case.
        if (caso.detto != nullptr)
            contesto::test::RispondiMessaggio(detti);
        ASSERT_EQ(report->LeggiRotture(clsString(caso.rotture)), 1) << caso.rotture;
        EXPECT_EQ(report->Rotture[0].RecordInPagina, caso.perPagina) << caso.rotture;
        EXPECT_EQ(report->Rotture[0].Altezza, caso.altezza) << caso.rotture;
        EXPECT_EQ(detti, caso.detto != nullptr ? std::vector<std::string>{std::string("Chiavi di rottura del modulo "
                                                                                      "'Elenco di prova': ") +
                                                                          caso.detto}
                                               : std::vector<std::string>{})
            << caso.rotture;
    }

    // The title placeholder, twice, once in capitals.
    anteprima->grd->SetVarStr(clsString("TitoloStampa"), clsString("#titolo# / #TITOLO#"));
    // Both spellings of the placeholder are replaced by the title, so the match ignores case. The
    // #N# stays in the text at this point as the mark for the page number.
    report->StampaTestataGriglia(clsString("Bilancio"), false, false, true, vornbase::EmptyInts());
    const clsString testata = anteprima->grd->HeaderRow().Cells.front()->Text;
    EXPECT_NE(Utf8(testata).find("Bilancio / Bilancio (pag.#N#)"), std::string::npos) << Utf8(testata);
    EXPECT_EQ(Utf8(anteprima->grd->Remark), "www.condavero.example");

    // Switched off: no header, the remark still set.
    anteprima->grd->SetHeader(clsString(), 0, clsString());
    // Header and remark have been emptied or are emptied here, so whatever is found afterwards was
    // written by the next call and is not left over from the first one.
    anteprima->grd->SetVarStr(clsString("StampaTestata"), clsString("No"));
    anteprima->grd->Remark = clsString();
    report->StampaTestataGriglia(clsString("Bilancio"), false, false, true, vornbase::EmptyInts());
    EXPECT_TRUE(anteprima->grd->HeaderRow().Cells.empty() || anteprima->grd->HeaderRow().Cells.front()->Text.IsEmpty());
    EXPECT_EQ(Utf8(anteprima->grd->Remark), "www.condavero.example");
    // With the header switched off, the page document version adds no cell and returns null;
    // callers must allow for that.
    EXPECT_EQ(report->StampaTestataModulo(clsString("Bilancio"), false, true, vornbase::EmptyInts()), nullptr);

    // Notes: the one that overwrites drops those before it; the level chooses 0 and its own.
    report->StampaNote();
    // With no level chosen, the notes of levels 1 and 2 are left out. Of the three at level 0,
    // seconda overwrites prima, and terza, which comes after it, is kept.
    std::vector<std::string> righe;
    for (const clsString& riga : anteprima->grd->MemoLines)
        righe.push_back(Utf8(riga));
    EXPECT_EQ(righe, (std::vector<std::string>{"seconda", "terza"}));
    // Level 2 adds its own note to those of level 0 but not the one of level 1: levels are not
    // cumulative. The result also shows that a second call replaces the lines and does not append
    // to them.
    anteprima->grd->SetVarStr(clsString("LivelloNote"), clsString("2"));
    report->StampaNote();
    righe.clear();
    for (const clsString& riga : anteprima->grd->MemoLines)
        righe.push_back(Utf8(riga));
    EXPECT_EQ(righe, (std::vector<std::string>{"seconda", "terza", "livello due"}));

    // The person's name: the privacy form when there is one.
    const std::pair<const char*, const char*> nomi[] = {{"''", "Rossi Mario"}, {"'R. M.'", "R. M."}};
    // An empty privacy name falls back to the full name, which is trimmed: ' Rossi Mario ' comes
    // back without its outer blanks.
    for (const auto& [privacy, atteso] : nomi) {
        std::unique_ptr<db::TDataSet> riga(
            DbQuery(std::string("select ") + privacy + " as NomePrivacy,' Rossi Mario ' as Nominativo", false));
        EXPECT_EQ(Utf8(report->NomePersona(riga.get())), atteso);
    }
    // With privacy off the full name is used even though a privacy name is present.
    report->Privacy = false;
    std::unique_ptr<db::TDataSet> riga(DbQuery("select 'R. M.' as NomePrivacy,'Rossi Mario' as Nominativo", false));
    EXPECT_EQ(Utf8(report->NomePersona(riga.get())), "Rossi Mario");
}

// Follows a page document from the shipped package to the finished PDF: backgrounds are unpacked,
// cells filled for two records, then header, footer and a single page are added before everything
// is built afresh and written out.
TEST_P(StampaBaseTest, ModulePagesFillTheCellsOfEachRecordOverTheBackgrounds)
{
    // Two JPEG pages shipped with the program.
    const QString programma = Cartella.path() + QStringLiteral("/programma");
    const QString moduli = programma + QStringLiteral("/Moduli");
    QDir().mkpath(moduli);
    const QString sorgenti = Cartella.path() + QStringLiteral("/sorgenti");
    QDir().mkpath(sorgenti);
    for (int pagina = 1; pagina <= 2; ++pagina) {
        // The size has the proportions of an A4 page. The names end in _1 and _2, the page numbers
        // by which the backgrounds are looked up.
        QImage immagine(420, 594, QImage::Format_RGB32);
        immagine.fill(pagina == 1 ? QColor(230, 240, 255) : QColor(255, 240, 220));
        QPainter pittore(&immagine);
        pittore.drawRect(20, 20, 380, 554);
        // Painting has to be finished before the image is saved.
        pittore.end();
        immagine.save(sorgenti + QStringLiteral("/Bollettino_%1.jpg").arg(pagina), "JPG");
    }
    vornbase::clsStrings nomi;
    nomi.Put(clsString(), clsString("*.jpg"));
    // Packs every file that matches the mask in nomi into the Moduli folder of the program. A
    // result above 0 is required, or the rest of the test would have no backgrounds.
    ASSERT_GT(vornbase::clsPackage::Pack(condavero::FromQtString(moduli + QStringLiteral("/Bollettino.dat")),
                                         condavero::FromQtString(sorgenti), nomi, 1, clsString(),
                                         vornbase::EmptyStrings(), nullptr, nullptr),
              0);
    // The program folder must be set before the backgrounds are loaded, as this is where the
    // shipped package is looked for. The path needs its closing slash.
    condavero::ImpostaCartellaProgramma(programma.toStdString() + "/");

    Exec("insert into Moduli(Nome) values('Bollettino')");
    const std::string modulo = std::to_string(Int("select idModulo from Moduli where Nome='Bollettino'"));
    // Columns are x, y, w, h, text, Caratteri, module page and copy. With Caratteri at -6 the text
    // fills exactly six places from the right: abcd gets two blanks in front, xy gets four, and
    // abcdefgh loses its first two letters and becomes cdefgh. The cell for module page 3 must
    // stay out of a build with two pages.
    const char* celle[] = {
        "1000,500,300,50,'#valore#',-6,1,0",   "1000,700,300,50,'#lungo#',-6,1,0",
        "200,900,600,50,'#persona#',0,1,0",    "200,1100,600,50,'##',0,null,0",
        "200,1300,600,50,'seconda pagina',0,2,0", "200,1500,600,50,'terza pagina',0,3,0",
        "200,1700,600,50,'copia due',0,1,2",   "200,1900,600,50,'#cntpag#/#pagmod# #',0,1,0",
    };
    int ordine = 0;
    for (const char* cella : celle)
        Exec("insert into CelleModulo(idModulo,x,y,w,h,Testo,Caratteri,Pagina,Copia,Ordine,Stile) values(" + modulo +
             "," + cella + "," + std::to_string(++ordine) + ",'campo')");

    std::unique_ptr<TfrmAnteprima> anteprima = Anteprima();
    auto stampa =
        std::make_unique<StampaModulo>(anteprima.get(), clsStampaBaseCondavero::kDocumento, "Bollettino");
    StampaModulo* report = stampa.get();
    // The idPersona value becomes the record number of the cells: 12 is taken over, while x1 is no
    // number and gives 0. The second record also leaves out #lungo#.
    report->Record = {{{"#valore#", "abcd"}, {"#lungo#", "abcdefgh"}, {"#persona#", "Rossi"}, {"#idPersona#", "12"}},
                      {{"#valore#", "xy"}, {"#persona#", "Verdi"}, {"#idPersona#", "x1"}}};
    anteprima->ImpostaStampa(std::move(stampa));
    ASSERT_EQ(anteprima->Dispositivo, anteprima->word);
    condavero::TVornWord* documento = anteprima->word;
    EXPECT_EQ(documento->GetStyleP(clsString("importi"))->Frame, 0x1000) << "a page document's amounts: no frame";
    // Two module pages for each record. A zoom of 5000 halves the x, so 1000 becomes 500, which
    // makes 10000 the natural size; the width of 300 is not scaled and the right edge lands on
    // 800.
    documento->SetVarStr(clsString("Pagine"), clsString("2"));
    documento->SetVarStr(clsString("ZoomCelleX"), clsString("5000"));

    // The package travels from the program folder to the archive and its pictures from there to
    // the private folder; the checks below look at both stops. The list has one entry per page
    // asked for.
    report->CaricaSfondiModulo(clsString("Bollettino"), 2, clsString(".jpg"), 0, 0, 0, 0, false);
    ASSERT_EQ(report->Sfondi.size(), 2u);
    EXPECT_NE(report->Sfondi[0], nullptr);
    EXPECT_NE(report->Sfondi[1], nullptr);
    EXPECT_TRUE(QFileInfo::exists(Cartella.path() + QStringLiteral("/Archivi/Moduli/Bollettino.dat")))
        << "the shipped package is copied into the archive";
    EXPECT_TRUE(QFileInfo::exists(Cartella.path() + QStringLiteral("/Priv/Bollettino_1.jpg")));
    report->CaricaSfondiModulo(clsString("Bollettino"), 2, clsString(".jpg"), 0, 0, 0, 0, false);
    EXPECT_EQ(report->Sfondi.size(), 2u) << "loaded again, not appended";

    report->CreaPagineModulo(clsString("Bollettino"));
    EXPECT_EQ(report->PagineCreate, 4) << "two records of two module pages";
    // Keeps plain pointers to cells the document owns. They remain usable while cells are added,
    // but not after DestroyCells further down.
    std::vector<std::pair<std::string, const condavero::clsCell*>> testi;
    for (const auto& cella : documento->Cells)
        testi.emplace_back(Utf8(cella->Text), cella.get());
    // Text and output page must both match, since the same text may stand on pages of different
    // records. Output pages count from 0, so the second record starts on page 2.
    const auto trova = [&testi](const std::string& testo, int pagina) -> const condavero::clsCell* {
        for (const auto& [t, c] : testi)
            if (t == testo && c->Page == pagina)
                return c;
        return nullptr;
    };
    ASSERT_NE(trova("  abcd", 0), nullptr);
    EXPECT_NE(trova("cdefgh", 0), nullptr);
    EXPECT_NE(trova("    xy", 2), nullptr);
    EXPECT_EQ(trova("  abcd", 0)->Rect.Left, 500) << "the zoom halves the position";
    EXPECT_EQ(trova("  abcd", 0)->Rect.Right, 800) << "the width is kept";
    ASSERT_NE(trova("Rossi", 0), nullptr);
    EXPECT_EQ(trova("Rossi", 0)->Record, 12);
    EXPECT_EQ(trova("Verdi", 2)->Record, 0) << "an id that is not a number";
    EXPECT_NE(trova("", 0), nullptr) << "a text of two hash signs prints empty";
    EXPECT_NE(trova("seconda pagina", 1), nullptr);
    EXPECT_EQ(trova("terza pagina", 1), nullptr);
    EXPECT_EQ(trova("copia due", 0)->Copy, 2);
    EXPECT_NE(trova("1/1 ", 0), nullptr) << "counter, module page; a single hash drops what follows";
    // The background cells: the first picture under pages 0 and 2, the second under 1 and 3, not clickable.
    int sfondi = 0;
    // Background cells are those with no text that cannot be clicked; the cell printed from two
    // hash signs is empty as well, and being clickable sets it apart. For output page 3, the
    // remainder 1 selects the second picture, and 3 / 2 + 1 gives record 2.
    for (const auto& cella : documento->Cells) {
        if (!cella->Text.IsEmpty() || cella->Clickable)
            continue;
        ++sfondi;
        EXPECT_EQ(cella->Picture, report->Sfondi[static_cast<std::size_t>(cella->Page % 2)].get()) << cella->Page;
        EXPECT_EQ(cella->Record, cella->Page / 2 + 1);
    }
    EXPECT_EQ(sfondi, 4);
    EXPECT_EQ(report->idModulo, std::stoi(modulo));

    // The header cell of a page document: every page, across the top, numbered.
    const condavero::clsCell* testata =
        report->StampaTestataModulo(clsString("Avviso di pagamento"), false, true, vornbase::EmptyInts());
    ASSERT_NE(testata, nullptr);
    EXPECT_EQ(testata->Options, 0x9290);
    EXPECT_NE(Utf8(testata->Text).find("Avviso di pagamento (pag.#N#)"), std::string::npos);
    // The footer is the last cell added, which is why its options are read from the back of the
    // list.
    EXPECT_NE(report->StampaPiedeModulo(), nullptr);
    EXPECT_EQ(documento->Cells.back()->Options, 0xC2A0);

    // Output page 5 with two background pages takes module page 3.
    report->PagineSfondo = 2;
    // Remembers where the new cells will begin: the first one is the background and the next the
    // text, hence prima + 1.
    const std::size_t prima = documento->Cells.size();
    EXPECT_EQ(report->RiempiPaginaCorrente(5, 0, 0, 10000, 10000), 2);
    EXPECT_EQ(Utf8(documento->Cells[prima + 1]->Text), "terza pagina");
    EXPECT_EQ(documento->Cells[prima + 1]->Page, 5);

    // Written out: four A4 pages over their backgrounds.
    documento->DestroyCells();
    // The pages are built again from nothing, so the header, the footer and the lone page 5 added
    // above do not end up in the file, which must have four pages.
    report->CreaPagineModulo(clsString("Bollettino"));
    condavero::TVornPdfOutput pdf;
    QDir().mkpath(support::ScreensDir());
    pdf.FileName = PercorsoPdf(QStringLiteral("modulo-bollettino.pdf"));
    Messaggi.clear();
    // Printing ends with a message that gives the number of pages; the reply has to be waiting
    // before PrintAll is called.
    contesto::test::RispondiMessaggio(Messaggi);
    documento->PrintAll(&pdf, 0, false, false, {}, nullptr);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Stampa Completata\nHo stampato 4 pagine"}));
    EXPECT_TRUE(PdfText(pdf.FileName).contains(QStringLiteral("abcd")));
    EXPECT_TRUE(PdfInfo(pdf.FileName).contains(QRegularExpression(QStringLiteral("Pages:\\s+4"))));
}

// A page filled once per key value is filled again by a new build of the same records, its page counter from one.
TEST_P(StampaBaseTest, ABuildAgainFillsTheKeyedPagesAsTheFirstBuildDid)
{
    Exec("insert into Moduli(Nome) values('Avviso')");
    const std::string modulo = std::to_string(Int("select idModulo from Moduli where Nome='Avviso'"));
    Exec("insert into CelleModulo(idModulo,x,y,w,h,Testo,Caratteri,Pagina,Copia,Ordine,Stile) values(" + modulo +
         ",200,900,600,50,'#persona# #cntpag#',0,1,0,1,'campo')");
    std::unique_ptr<TfrmAnteprima> anteprima = Anteprima();
    auto stampa = std::make_unique<StampaModulo>(anteprima.get(), clsStampaBaseCondavero::kDocumento, "Avviso");
    StampaModulo* report = stampa.get();
    report->Record = {{{"#persona#", "Rossi"}}};
    // Declares a page key named persona, which lets page 1 be filled once for each value of
    // #persona#.
    report->Chiavi = {{"persona", {1}}};
    anteprima->ImpostaStampa(std::move(stampa));
    condavero::TVornWord* documento = anteprima->word;
    // Collects the texts in the order of the cells and skips the empty ones, so each call shows
    // the state of the document at that moment.
    const auto testi = [documento] {
        std::vector<std::string> righe;
        for (const auto& cella : documento->Cells)
            if (!cella->Text.IsEmpty())
                righe.push_back(Utf8(cella->Text));
        return righe;
    };
    report->CreaPagineModulo(clsString("Avviso"));
    EXPECT_EQ(testi(), std::vector<std::string>{"Rossi 1"});
    // The second build must forget what the first one left. A remembered key value would leave the
    // page unfilled, a counter carried on would print Rossi 2, and cells not cleared would give
    // two lines.
    report->CreaPagineModulo(clsString("Avviso"));
    EXPECT_EQ(testi(), std::vector<std::string>{"Rossi 1"});
}

// Goes through the ways in which backgrounds can fail to load, each with its own message and its
// own state of Sfondi, and ends with a module that cannot be registered.
TEST_P(StampaBaseTest, ADamagedOrHostilePackagePrintsBareAndWritesNothingOutsideThePrivateFolder)
{
    const QString moduli = Cartella.path() + QStringLiteral("/Archivi/Moduli");
    QDir().mkpath(moduli);
    // Nothing creates this folder, so there is no shipped package to fall back on and the one in
    // the archive decides.
    condavero::ImpostaCartellaProgramma(Cartella.path().toStdString() + "/vuota/");
    std::unique_ptr<TfrmAnteprima> anteprima = Anteprima();
    auto stampa = std::make_unique<StampaModulo>(anteprima.get(), clsStampaBaseCondavero::kDocumento, "Avviso");
    StampaModulo* report = stampa.get();
    anteprima->ImpostaStampa(std::move(stampa));

    // Damaged: the magic and then noise.
    {
        QFile file(moduli + QStringLiteral("/Avviso.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("VORN0001") + QByteArray(300, '\x5A'));
    }
    // Two replies, because each of the two pages asked for reports its own missing background.
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    report->CaricaSfondiModulo(clsString("Avviso"), 2, clsString(".jpg"), 0, 0, 0, 0, false);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Manca il file per lo sfondo!", "Manca il file per lo sfondo!"}));
    // The list keeps one place per page, with null where the picture is missing, so page numbers
    // still match their positions.
    ASSERT_EQ(report->Sfondi.size(), 2u);
    EXPECT_EQ(report->Sfondi[0], nullptr);
    EXPECT_EQ(report->Sfondi[1], nullptr);

    // Hostile: an entry that climbs out of the private folder.
    const QString sorgente = Cartella.path() + QStringLiteral("/fuori.jpg");
    QImage(10, 10, QImage::Format_RGB32).save(sorgente, "JPG");
    vornbase::PackageEntryHeader chiave;
    // The same key words that clsPackage uses for an empty key are taken from a header and passed
    // on, because PackEntries works below the class and expects them ready.
    vornbase::clsPackage::SetKey(chiave, clsString());
    const vornbase::PackageKeyWords parole{chiave.Reserved16, chiave.Checksum, chiave.Reserved28};
    // PackEntries stores the entry names as given. The first would lead from the private folder to
    // its parent, which is exactly the place where the check below looks for Avviso_1.jpg; the
    // second entry is an ordinary one and must still be loaded.
    ASSERT_GT(vornbase::PackEntries((moduli + QStringLiteral("/Avviso.dat")).toStdString(),
                                    {{"..\\Avviso_1.jpg", sorgente.toStdString()},
                                     {"Avviso_2.jpg", sorgente.toStdString()}},
                                    1, parole, nullptr, nullptr, nullptr),
              0);
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    report->CaricaSfondiModulo(clsString("Avviso"), 2, clsString(".jpg"), 0, 0, 0, 0, false);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Manca il file per lo sfondo!"}));
    EXPECT_FALSE(QFileInfo::exists(Cartella.path() + QStringLiteral("/Avviso_1.jpg")));
    EXPECT_EQ(report->Sfondi[0], nullptr);
    EXPECT_NE(report->Sfondi[1], nullptr) << "a missing page leaves only that page bare";

    // Without the private folder nothing is extracted, and the message says why.
    ASSERT_TRUE(QDir(Cartella.path() + QStringLiteral("/Priv")).removeRecursively());
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    report->CaricaSfondiModulo(clsString("Avviso"), 2, clsString(".jpg"), 0, 0, 0, 0, false);
    ASSERT_EQ(Messaggi.size(), 1u);
    // A search from the end limited to position 0 tests how the text begins. The rest of the
    // message depends on the temporary folder and is not compared.
    EXPECT_EQ(Messaggi[0].rfind("Non riesco a estrarre gli sfondi del modulo Avviso: manca la cartella ", 0), 0u);
    ASSERT_EQ(report->Sfondi.size(), 2u);
    EXPECT_EQ(report->Sfondi[1], nullptr);
    // A missing private folder is reported and not created on the way.
    EXPECT_FALSE(QFileInfo::exists(Cartella.path() + QStringLiteral("/Priv")));

    // A module name that would leave the folders is refused with the missing-backgrounds message.
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    report->CaricaSfondiModulo(clsString("../Avviso"), 1, clsString(".jpg"), 0, 0, 0, 0, false);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Mancano gli sfondi per la creazione del modulo ../Avviso e non sono riuscito", 0), 0u);
    // Here the list is empty, unlike the cases above where it holds null for each missing page:
    // the name is refused before any page is considered.
    EXPECT_TRUE(report->Sfondi.empty());

    // Neither shipped nor stored: asked of the download service, which has no address here.
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    report->CaricaSfondiModulo(clsString("F24 nuovo"), 3, clsString(".emf"), 20, 50, 20, 50, false);
    // Two messages in order: first the failed download, then the missing backgrounds that result
    // from it.
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[0], "Non riesco a scaricare la grafica del modulo F24 nuovo!");
    EXPECT_EQ(Messaggi[1].rfind("Mancano gli sfondi per la creazione del modulo F24 nuovo", 0), 0u);

    // A module row that cannot be inserted is tried once more, then the build stops with a message.
    if (IsPostgres()) {
        // Makes every insert into Moduli fail. PostgreSQL needs a function for the trigger to
        // call, while SQLite can raise the error in the body of the trigger.
        Connessione->Execute("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; "
                             "end $$ language plpgsql");
        Connessione->Execute("create trigger rifiuta before insert on Moduli for each row execute function rifiuta()");
    } else {
        Connessione->Execute(
            "create trigger rifiuta before insert on Moduli begin select raise(abort,'rifiutato'); end");
    }
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    report->Record = {{{"#valore#", "abcd"}}};
    report->CreaPagineModulo(clsString("Modulo nuovo"));
    // One message, although the insert is tried twice: the first failure is not shown. No cells
    // are left, so the document does not print half a module.
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Non riesco a registrare il modulo di stampa Modulo nuovo!"}));
    EXPECT_TRUE(anteprima->word->Cells.empty());
}

// Counts the rows of StoricoStampe after each registration. Rows without a note are the daily
// summaries, rows with a note come from the keys a report adds.
TEST_P(StampaBaseTest, TheHistoryKeepsOneSummaryRowADayPerAccountAndTheKeysOfTheReport)
{
    Exec("insert into Moduli(Nome) values('Elenco di prova')");
    const int modulo = static_cast<int>(Int("select idModulo from Moduli where Nome='Elenco di prova'"));
    std::unique_ptr<TfrmAnteprima> anteprima = Anteprima();
    auto stampa = std::make_unique<StampaModulo>(anteprima.get(), clsStampaBaseCondavero::kGriglia, "Elenco di prova");
    StampaModulo* report = stampa.get();
    anteprima->ImpostaStampa(std::move(stampa));
    ASSERT_EQ(report->idModulo, modulo);

    auto chiave = std::make_unique<clsStorico>();
    chiave->idModulo = modulo;
    // The apostrophe and the comma would break a statement put together without quoting; the text
    // must come back exactly as it was written.
    chiave->Note = clsString("Sollecito dell'anno: 12,50");
    // The key is passed by reference and is taken over only when it is accepted. On a refusal it
    // stays with the caller, as the later case shows.
    EXPECT_TRUE(report->AggiungiStorico(chiave));
    EXPECT_EQ(chiave, nullptr) << "the report keeps the key";
    report->RegistraStorico();
    // The keys are cleared so that the second registration has just the summary to write; since
    // today's summary for this account exists, the count must stay at 1.
    report->Storico.clear();
    report->RegistraStorico();
    EXPECT_EQ(Int("select count(*) from StoricoStampe where Note is null"), 1);
    EXPECT_EQ(Text("select Note from StoricoStampe where Note is not null"), "Sollecito dell'anno: 12,50");
    EXPECT_EQ(
        Int("select count(*) from StoricoStampe where Note is not null and idPersona is null and idUnita is null"), 1)
        << "keys never set are written as null";
    EXPECT_EQ(Int("select count(*) from StoricoStampe where idGestione=3 and idCondominio=1 and idEsercizio=2"), 2);

    auto tardiva = std::make_unique<clsStorico>();
    tardiva->idModulo = modulo;
    EXPECT_FALSE(report->AggiungiStorico(tardiva)) << "the module was printed today in this account";
    EXPECT_NE(tardiva, nullptr);

    // The account is part of what makes a summary unique, so the same module on the same day gets
    // a second row.
    Gestione.idGestione = 4;
    report->RegistraStorico();
    EXPECT_EQ(Int("select count(*) from StoricoStampe where Note is null"), 2) << "another account, another row";

    // An id of 0 stands for none and is stored as null, not as 0.
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    report->RegistraStorico();
    EXPECT_EQ(Int("select count(*) from StoricoStampe where idCondominio is null and idEsercizio is null and "
                  "idGestione is null and idModulo=" + std::to_string(modulo)),
              1);

    // The list of the prints.
    auto* storico = static_cast<TfrmStoricoStampe*>(NuovoStoricoStampe());
    storico->AfterConstruction();
    EXPECT_EQ(frmStoricoStampe, storico);
    EXPECT_EQ(storico->Caption(), QStringLiteral("Storico Stampe"));
    ASSERT_TRUE(storico->sqlStoricoStampe->Active());
    // The four rows are the one key and three summaries: for account 3, for account 4 and for no
    // account.
    EXPECT_EQ(storico->sqlStoricoStampe->RecordCount(), 4);
    EXPECT_EQ(Utf8(clsString::FromStdString(storico->sqlStoricoStampe->FieldByName("Modulo")->AsString())),
              "Elenco di prova");
    // The destructor must reset the global pointer, or later code would find a window that no
    // longer exists.
    delete storico;
    EXPECT_EQ(frmStoricoStampe, nullptr);
}

// Compares the header text as a whole, so line breaks and blanks count too; the switches in
// Defaults stay in force from one case to the next until they are changed.
TEST_P(StampaBaseTest, ThePrintHeaderFollowsTheSwitchesTheDateAndTheAccounts)
{
    const vornbase::clsCInts nessuna;
    EXPECT_EQ(Utf8(DatiIntestazioneStampa(Gestione, false, false, false, nessuna, clsString("Bilancio"))),
              "Condominio Aurora\nBilancio (pag.#N#)\nEsercizio 2026 - Ordinaria - CF:80012345678");
    // From here the date follows the title. The case below also passes true as the last switch,
    // and the name of the account disappears from the third line.
    Exec("update Defaults set StampaData=1,UsaDataStampa='2026-03-15'");
    EXPECT_EQ(Utf8(DatiIntestazioneStampa(Gestione, false, false, true, nessuna, clsString("Bilancio"))),
              "Condominio Aurora\nBilancio (pag.#N#) - 15/03/2026 \nEsercizio 2026 - CF:80012345678");
    const std::string senza =
        Utf8(DatiIntestazioneStampa(Gestione, true, false, false, nessuna, clsString("Bilancio")));
    // With the first switch on, the condominium and the financial year are left out but their
    // lines remain, so the title is still on the second line.
    EXPECT_EQ(senza, "\nBilancio (pag.#N#) - 15/03/2026 \n ");
    Exec("update Defaults set UsaDataStampa=null");
    {
        // Fixes the clock for this block alone, so the expected date does not depend on the day
        // the test runs.
        const support::OrologioFisso orologio(2025, 12, 31, 23);
        EXPECT_NE(Utf8(DatiIntestazioneStampa(Gestione, false, true, false, nessuna, clsString("T"))).find(" - 31/12/2025 "),
                  std::string::npos)
            << "without a chosen date, the program's today";
    }
    Exec("update Defaults set StampaData=0");
    vornbase::clsCInts gestioni;
    // The accounts are added as 4 and then 3, yet the header names Ordinaria, the current account,
    // first: the order of adding does not decide the order of the names.
    gestioni.Add(new int(4));
    gestioni.Add(new int(3));
    EXPECT_EQ(Utf8(DatiIntestazioneStampa(Gestione, false, false, false, gestioni, clsString("Riparto"))),
              "Condominio Aurora\nRiparto (pag.#N#)\nEsercizio 2026 - Ordinaria, Straordinaria tetto - CF:80012345678");

    // The lookups of the reports on an archive without allocations, entries or groups, then with a main group.
    EXPECT_EQ(DifferenzaSaldiRiparto(Gestione, 1).Val, 0);
    vornbase::clsCollection<db::Currency, clsString> somme;
    EXPECT_EQ(SommeMovimentiPersona("3,4", "'A','O','R','S'", somme), 0);
    EXPECT_TRUE(PercorsoGruppoPrincipale(Gestione).IsEmpty());
    // Both groups are marked as main. The one inserted first comes last by name and by path, so
    // getting 0002 shows that neither of those decides.
    Exec("insert into Gruppi(idCondominio,Nome,Path,bPrincipale) values(1,'Scala B','0002',1)");
    Exec("insert into Gruppi(idCondominio,Nome,Path,bPrincipale) values(1,'Scala A','0001',1)");
    EXPECT_EQ(Utf8(PercorsoGruppoPrincipale(Gestione)), "0002") << "the lowest id";
}

// The trigger test is the one that asks which database it is on; the other tests run the same
// statements on both.
INSTANTIATE_TEST_SUITE_P(Databases, StampaBaseTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test
