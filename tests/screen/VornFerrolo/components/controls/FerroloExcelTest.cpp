/*
 * Sends query results into .xlsx workbooks and checks what lands in the cells, the reported range
 * and the files on disk. A fixture builds an archive with four tables, opens a query on a data set
 * and hands that data set to the exporter; tests then go through OleOpen, OleSendData and OleSave
 * in that order, because sending fails with no workbook open. Results are read back by openpyxl in
 * a child Python process, as an outside reader, or by xlsx::Leggi. Tests that need openpyxl or the
 * Italian locale skip themselves where it is absent.
 */
#include "screen/VornFerrolo/components/controls/FerroloExcel.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "engine/platform/xlsx/Xlsx.h"
#include "engine/platform/zip/ZipWriter.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace ferrolo {
namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// An absolute path, so the import probe and the scripts run by the tests use the same interpreter
// whatever PATH says.
constexpr const char* kPython = "/usr/bin/python3";

// The shell's exit status decides: a missing interpreter and a failed import both give a non-zero
// value, so either one makes the caller skip. Output is discarded to keep the test log quiet.
bool ConOpenpyxl()
{
    return std::system((std::string(kPython) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0;
}

// Every filled cell of the workbook's sheets as "Sheet!A1" -> text, read by openpyxl.
std::map<std::string, std::string> LettiDaOpenpyxl(const fs::path& file)
{
    const fs::path script = file.parent_path() / "leggi.py";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python is started on it. Records end in 0x1E and key and value are split by
    // 0x1F, so cell texts holding tabs or line feeds come through whole.
    std::ofstream(script) << "import sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "out = open(sys.argv[2], 'w', encoding='utf-8', newline='')\n"
                             "out.write('ACTIVE\\x1f' + wb.active.title + '\\x1e')\n"
                             "for ws in wb.worksheets:\n"
                             "    for row in ws.iter_rows():\n"
                             "        for c in row:\n"
                             "            if c.value is not None:\n"
                             "                out.write(ws.title + '!' + c.coordinate + '\\x1f' + str(c.value) + '\\x1e')\n";
    const fs::path uscita = file.parent_path() / "letti.txt";
    // Single quotes keep a path with spaces together as one argument.
    const std::string comando = std::string(kPython) + " '" + script.string() + "' '" + file.string() + "' '" +
                                uscita.string() + "'";
    std::map<std::string, std::string> celle;
    // A failed run gives an empty map, so the callers' size check or at() fails instead of
    // comparing stale data.
    if (std::system(comando.c_str()) != 0)
        return celle;
    std::ifstream in(uscita, std::ios::binary);
    // The extra parentheses round the first iterator stop the line from being parsed as a function
    // declaration.
    const std::string tutto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t inizio = 0;
    // Each pass takes one terminated record: "Foglio1!A1", 0x1F, "r0c0", 0x1E becomes
    // celle["Foglio1!A1"] = "r0c0". The active sheet's title arrives the same way under the key
    // "ACTIVE", so the map holds one entry more than there are filled cells.
    for (std::size_t fine = tutto.find('\x1e'); fine != std::string::npos; fine = tutto.find('\x1e', inizio)) {
        const std::string voce = tutto.substr(inizio, fine - inizio);
        const std::size_t sep = voce.find('\x1f');
        celle[voce.substr(0, sep)] = voce.substr(sep + 1);
        inizio = fine + 1;
    }
    return celle;
}

// Shared setup for the export tests. The data set starts on Larga, 3 rows by 27 fields, and a test
// that needs other data calls Apri; the exporter keeps pointing at the same data set, so it need
// not be attached again.
class FerroloExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's directory;
        // remove_all then clears what an earlier process with the same id may have left.
        cartella = fs::path(::testing::TempDir()) / ("excel_" + std::to_string(::getpid()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
        ASSERT_TRUE(archivio.New((cartella / "a.qfa").string(), ""));
        std::string campi;
        std::string tipi;
        // 27 fields take the sheet one column past Z, so the two-letter name AA is exercised too.
        // Each field gets one type letter, so campi and tipi must grow together.
        for (int c = 1; c <= 27; ++c) {
            campi += (c > 1 ? "," : "") + ("C" + std::to_string(c));
            tipi += 'T';
        }
        std::vector<std::string> righe;
        for (int r = 0; r < 3; ++r) {
            std::string riga;
            // The inner parentheses make the right operand a std::string, since two character
            // pointers cannot be added. Row 2 reads "r2c0|r2c1|...|r2c26", so each value names its
            // own place, counted from zero.
            for (int c = 0; c < 27; ++c)
                riga += (c > 0 ? "|" : "") + ("r" + std::to_string(r) + "c" + std::to_string(c));
            righe.push_back(riga);
        }
        sqltest::AddTable(archivio.Engine(), "Larga", campi.c_str(), tipi.c_str(),
                          {righe[0].c_str(), righe[1].c_str(), righe[2].c_str()}, -1);
        sqltest::AddTable(archivio.Engine(), "Vuota", "A,B", "TT", {}, -1);
        // The first row holds a tab and the single byte E0, the second a line feed and an empty
        // last value: texts that a tab-separated transfer would split or lose.
        sqltest::AddTable(archivio.Engine(), "Testi", "A,B", "TT", {"a\tb|citt\xe0", "riga\ndue|"}, -1);
        // The first Codice is 2 to the 53rd plus 1, which a double cannot hold; the nearest one is
        // 9007199254740992.
        sqltest::AddTable(archivio.Engine(), "Importi", "Conto,Importo,Rate,Codice", "TFLU",
                          {"Cassa|1234.5|3|9007199254740993", "Banca|-0.25|0|1"}, -1);
        // The archive must be attached before Apri, which opens a query on its tables.
        ds.SetFerroloArchive(&archivio);
        Apri("select * from Larga");
        excel.SetFerroloDataSet(&ds);
    }
    // Runs before the members are destroyed, so the archive object still exists while its
    // directory is deleted.
    void TearDown() override { fs::remove_all(cartella); }
    // Closes the data set before the SQL changes and opens it again after, so a test can switch
    // queries at any point.
    void Apri(const char* sql)
    {
        ds.SetConnected(false);
        ds.SetSql(clsString(sql));
        ds.SetConnected(true);
    }

    fs::path cartella;
    // Members are destroyed in reverse order: the exporter goes before the data set it points to,
    // and the data set before its archive.
    TFerroloArchive archivio{"archivio"};
    TFerroloDataSet ds{nullptr};
    TFerroloExcel excel{nullptr};
};

// Column letters count in base 26 without a zero digit: 52 is 1*26 + 26, so "AZ", and 703 is 26*26
// + 26 + 1, so "AAA". Zero has no letters and gives an empty text.
TEST(LettereColonnaTest, ColumnNumbersBecomeLetters)
{
    for (const auto& [numero, lettere] : std::vector<std::pair<int, const char*>>{
             {1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {703, "AAA"}, {0, ""}})
        EXPECT_EQ(xlsx::LettereColonna(numero), lettere) << numero;
}

TEST_F(FerroloExcelTest, RowsFillTheActiveSheetFromA1AndReadBackCellForCell)
{
    if (!ConOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl non installato (/usr/bin/python3)";
    const fs::path file = cartella / "uscita.xlsx";
    ASSERT_TRUE(excel.OleOpen(file.string()));
    EXPECT_TRUE(excel.GetOleConnected());
    EXPECT_FALSE(fs::exists(file)) << "opening a missing file writes nothing";
    ASSERT_TRUE(excel.OleSendData());
    // 27 columns end at AA and 3 rows at 3: the data starts in row 1, with no heading row of field
    // names.
    EXPECT_EQ(excel.GetLastRange(), "A1:AA3");
    ASSERT_TRUE(excel.OleSave(file.string()));

    const auto celle = LettiDaOpenpyxl(file);
    // 81 cells plus the "ACTIVE" entry.
    ASSERT_EQ(celle.size(), 3u * 27u + 1u);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 27; ++c) {
            // Data indexes count from zero and sheet places from one: r = 2, c = 26 is looked up
            // as "Foglio1!AA3" and must hold "r2c26". Foglio1 is the sheet a workbook gets when
            // its file did not exist.
            const std::string posto = "Foglio1!" + xlsx::LettereColonna(c + 1) + std::to_string(r + 1);
            EXPECT_EQ(celle.at(posto), "r" + std::to_string(r) + "c" + std::to_string(c)) << posto;
        }
    }
    for (const auto& voce : fs::directory_iterator(cartella))
        EXPECT_NE(voce.path().extension().string(), ".tmp") << "no temporary file is left";
}

TEST_F(FerroloExcelTest, TheEventsSeeEveryRowAndMayChangeACell)
{
    std::vector<std::pair<int, int>> righe;
    excel.OnSendRow = [&](QObject* sender, int riga, int totale) {
        EXPECT_EQ(sender, &excel);
        righe.emplace_back(riga, totale);
    };
    // The text comes by reference, so assigning it changes what is written. Row 1, column 26
    // counted from zero is cell AA2.
    excel.OnSendColumn = [](QObject*, int riga, int colonna, clsString& testo) {
        if (riga == 1 && colonna == 26)
            testo = clsString("cambiato");
    };
    const fs::path file = cartella / "eventi.xlsx";
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSendData());
    // Rows are announced once each, in order, numbered from zero and with the full count. The
    // outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(righe, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    ASSERT_TRUE(excel.OleSave(file.string()));
    xlsx::Cartella letta;
    std::string errore;
    ASSERT_TRUE(xlsx::Leggi(file.string(), letta, errore)) << errore;
    // Celle is keyed by row, then column, both from zero. The cell below is checked as well, to
    // show that the handler's change stayed in one place.
    EXPECT_EQ(letta.Fogli[0].Celle.at({1, 26}).Testo, "cambiato");
    EXPECT_EQ(letta.Fogli[0].Celle.at({2, 26}).Testo, "r2c26");
}

TEST_F(FerroloExcelTest, ATabOrALineFeedStaysInItsCellAndTheClipboardIsLeftAlone)
{
    // A known text is put on the clipboard first, so that a transfer passing through it would be
    // noticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
    Apri("select * from Testi");
    const fs::path file = cartella / "testi.xlsx";
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSendData());
    EXPECT_EQ(excel.GetLastRange(), "A1:B2");
    ASSERT_TRUE(excel.OleSave(file.string()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("prima"));
    xlsx::Cartella letta;
    std::string errore;
    ASSERT_TRUE(xlsx::Leggi(file.string(), letta, errore)) << errore;
    const auto& celle = letta.Fogli[0].Celle;
    EXPECT_EQ(celle.at({0, 0}).Testo, "a\tb");
    EXPECT_EQ(celle.at({0, 1}).Testo, "citt\xc3\xa0") << "the program's byte E0 as UTF-8";
    EXPECT_EQ(celle.at({1, 0}).Testo, "riga\ndue");
    // The empty value creates no cell, although the reported range still reaches B2.
    EXPECT_EQ(celle.count({1, 1}), 0u);
}

TEST_F(FerroloExcelTest, ASecondSendReplacesOnlyItsOwnRectangle)
{
    const fs::path file = cartella / "due.xlsx";
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSendData());
    Apri("select * from Testi");
    ASSERT_TRUE(excel.OleSendData());
    EXPECT_EQ(excel.GetLastRange(), "A1:B2");
    ASSERT_TRUE(excel.OleSave(file.string()));
    xlsx::Cartella letta;
    std::string errore;
    ASSERT_TRUE(xlsx::Leggi(file.string(), letta, errore)) << errore;
    const auto& celle = letta.Fogli[0].Celle;
    EXPECT_EQ(celle.at({0, 0}).Testo, "a\tb");
    EXPECT_EQ(celle.count({1, 1}), 0u) << "an empty text empties the cell the first send filled";
    EXPECT_EQ(celle.at({0, 2}).Testo, "r0c2");
    EXPECT_EQ(celle.at({2, 26}).Testo, "r2c26");
    // The first send filled 81 cells. The second overwrites A1, B1 and A2 and empties B2, which
    // leaves 80.
    EXPECT_EQ(celle.size(), 3u * 27u - 1u);
}

TEST_F(FerroloExcelTest, AnExistingWorkbookKeepsItsOtherCellsAndSheets)
{
    if (!ConOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl non installato (/usr/bin/python3)";
    const fs::path file = cartella / "esistente.xlsx";
    const fs::path script = cartella / "crea.py";
    // Dati, the second sheet, is made the active one, so the send must go there and leave Primo
    // alone. The data covers A1:AA3; AC5 and B7 lie outside it and must survive, while A1 of Dati
    // is overwritten.
    std::ofstream(script) << "import sys, openpyxl\n"
                             "wb = openpyxl.Workbook()\n"
                             "wb.active.title = 'Primo'\n"
                             "wb.active['A1'] = 'intatta'\n"
                             "ws = wb.create_sheet('Dati')\n"
                             "ws['A1'] = 'sovrascritta'\n"
                             "ws['AC5'] = 'resta'\n"
                             "ws['B7'] = 12.5\n"
                             "wb.active = 1\n"
                             "wb.save(sys.argv[1])\n";
    ASSERT_EQ(std::system((std::string(kPython) + " '" + script.string() + "' '" + file.string() + "'").c_str()), 0);
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSendData());
    ASSERT_TRUE(excel.OleSave(file.string()));
    const auto celle = LettiDaOpenpyxl(file);
    EXPECT_EQ(celle.at("ACTIVE"), "Dati");
    EXPECT_EQ(celle.at("Primo!A1"), "intatta");
    EXPECT_EQ(celle.at("Dati!A1"), "r0c0");
    EXPECT_EQ(celle.at("Dati!AC5"), "resta");
    EXPECT_EQ(celle.at("Dati!B7"), "12.5");
}

TEST_F(FerroloExcelTest, NumericFieldsAreNumbersWrittenWithAPointWhateverTheLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer the returned
    // pointer refers to.
    const std::string prima = std::setlocale(LC_NUMERIC, nullptr);
    // A null result means the locale is not installed, and then the current one is left unchanged.
    // With it in force the C library writes a decimal comma, so number formatting that follows the
    // locale would give "1234,5".
    if (std::setlocale(LC_NUMERIC, "it_IT.UTF-8") == nullptr)
        GTEST_SKIP() << "locale it_IT.UTF-8 non installato";
    Apri("select * from Importi");
    const fs::path file = cartella / "importi.xlsx";
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSendData());
    ASSERT_TRUE(excel.OleSave(file.string()));
    // Opened again and saved untouched: what was read as a number is written as one.
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSave(file.string()));
    xlsx::Cartella letta;
    std::string errore;
    // The result is kept and checked only after the old locale is back, because a failing ASSERT
    // leaves the test at once.
    const bool letto = xlsx::Leggi(file.string(), letta, errore);
    std::setlocale(LC_NUMERIC, prima.c_str());
    ASSERT_TRUE(letto) << errore;
    const auto& celle = letta.Fogli[0].Celle;
    // Each entry is a place as row and column, the expected text, and whether the cell must be a
    // number. The long Codice must stay text to keep its last digit, and the zero must be written
    // as a number, not taken for an empty value.
    for (const auto& [posto, testo, numero] : std::vector<std::tuple<std::pair<int, int>, const char*, bool>>{
             {{0, 0}, "Cassa", false},
             {{0, 1}, "1234.5", true},
             {{0, 2}, "3", true},
             {{0, 3}, "9007199254740993", false},
             {{1, 1}, "-0.25", true},
             {{1, 2}, "0", true}}) {
        ASSERT_EQ(celle.count(posto), 1u) << posto.first << "," << posto.second;
        EXPECT_EQ(celle.at(posto).Testo, testo) << posto.first << "," << posto.second;
        EXPECT_EQ(celle.at(posto).Numero, numero) << posto.first << "," << posto.second;
    }
}

// Records what the desktop was asked to open.
class FileAperti : public QObject {
    Q_OBJECT
public:
    // Takes over file URLs for the whole application. Qt calls the slot by its name, so "Apri"
    // must match a slot that takes a QUrl.
    FileAperti() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Apri"); }
    // Hands file URLs back to the platform once the test is done.
    ~FileAperti() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> Url;
public slots:
    void Apri(const QUrl& url) { Url << url; }
};

TEST_F(FerroloExcelTest, AVisibleWorkbookIsOpenedOnceSaved)
{
    FileAperti aperti;
    const fs::path file = cartella / "visibile.xlsx";
    ASSERT_TRUE(excel.OleOpen(file.string()));
    ASSERT_TRUE(excel.OleSendData());
    ASSERT_TRUE(excel.OleSave(file.string()));
    EXPECT_TRUE(aperti.Url.isEmpty()) << "not asked to show it";
    excel.OleVisible = true;
    ASSERT_TRUE(excel.OleSave(file.string()));
    ASSERT_EQ(aperti.Url.size(), 1);
    EXPECT_EQ(fs::path(aperti.Url.front().toLocalFile().toStdString()), fs::absolute(file));
    // OleVisible is still on here, so the unchanged count below shows that a refused save opens
    // nothing.
    EXPECT_FALSE(excel.OleSave("")) << "no name, nothing saved or opened";
    EXPECT_EQ(aperti.Url.size(), 1);
}

TEST_F(FerroloExcelTest, NothingToSendOrNothingReadableGivesFalse)
{
    const fs::path file = cartella / "vuota.xlsx";
    EXPECT_FALSE(excel.OleSendData()) << "no workbook open";
    Apri("select * from Vuota");
    ASSERT_TRUE(excel.OleOpen(file.string()));
    // The workbook is open this time, so the failure comes from the query having no rows.
    EXPECT_FALSE(excel.OleSendData());
    EXPECT_FALSE(fs::exists(file));

    const fs::path rotto = cartella / "rotto.xlsx";
    std::ofstream(rotto) << "non sono una cartella di lavoro";
    // A workbook was open until now; the failed open leaves the exporter unconnected instead of
    // keeping the earlier one.
    EXPECT_FALSE(excel.OleOpen(rotto.string()));
    EXPECT_FALSE(excel.GetOleConnected());
    EXPECT_FALSE(excel.OleSendData());
    // With nothing open the save fails too, and the unreadable file must keep its content, which
    // is read back below.
    EXPECT_FALSE(excel.OleSave(rotto.string()));
    std::ifstream in(rotto);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "non sono una cartella di lavoro");

    excel.SetFerroloDataSet(nullptr);
    // Opening works again after a failed attempt, so only the detached data set can make the send
    // fail.
    ASSERT_TRUE(excel.OleOpen(file.string()));
    EXPECT_FALSE(excel.OleSendData()) << "no data set";
}

TEST_F(FerroloExcelTest, ASharedTextsPlaceIsReadWhole)
{
    // A workbook of one sheet whose cell A1 names a shared text by its place.
    const auto cartellaDi = [this](const std::string& nome, const std::string& posto, const std::string& attivo) {
        const fs::path parti = cartella / (nome + "_parti");
        fs::create_directories(parti);
        // Just the parts needed to reach the cell: the workbook names the sheet, the relationship
        // rId1 leads to its file, and the cell's <v> is an index into the shared texts. There are
        // two of these, so 0 and 1 are the valid places.
        const std::pair<const char*, std::string> contenuti[] = {
            {"xl/workbook.xml", "<workbook><bookViews><workbookView activeTab=\"" + attivo +
                                    "\"/></bookViews><sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\" "
                                    "xmlns:r=\"r\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/sharedStrings.xml", "<sst><si><t>primo</t></si><si><t>secondo</t></si></sst>"},
            {"xl/worksheets/sheet1.xml",
             "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + posto +
                 "</v></c></row></sheetData></worksheet>"},
        };
        zipfile::ZipWriter zip;
        const fs::path file = cartella / (nome + ".xlsx");
        // EXPECT, not ASSERT: the lambda returns a string, and ASSERT's bare return would not
        // compile in it.
        EXPECT_TRUE(zip.Create(file.string()));
        for (const auto& [parte, testo] : contenuti) {
            // Scratch files are named by the last path component alone, which works because the
            // four differ; the full name inside the archive is given to AddAs.
            const fs::path scritto = parti / fs::path(parte).filename();
            std::ofstream(scritto) << testo;
            EXPECT_TRUE(zip.AddAs(scritto.string(), parte)) << parte;
        }
        EXPECT_TRUE(zip.Close());
        return file.string();
    };
    // A null text marks a workbook that must be refused. "1x" must not pass as 1, -1 and 2 fall
    // outside the two texts, and an empty place is no index. An active tab of "x" does not make
    // the file unreadable: sheet 0 is used.
    const struct {
        const char* posto;
        const char* attivo;
        const char* testo;
    } casi[] = {{"1", "0", "secondo"}, {"0", "x", "primo"}, {"1x", "0", nullptr}, {"-1", "0", nullptr},
                {"2", "0", nullptr},   {"", "0", nullptr}};
    int numero = 0;
    for (const auto& caso : casi) {
        const std::string file = cartellaDi("condivisi" + std::to_string(++numero), caso.posto, caso.attivo);
        xlsx::Cartella letta;
        std::string errore;
        const bool leggibile = xlsx::Leggi(file, letta, errore);
        ASSERT_EQ(leggibile, caso.testo != nullptr) << caso.posto << ": " << errore;
        if (!leggibile) {
            EXPECT_EQ(errore, "Il foglio \"Foglio1\" di " + file + " non \u00e8 leggibile.") << caso.posto;
            continue;
        }
        EXPECT_EQ(letta.Attivo, 0) << caso.posto;
        ASSERT_EQ(letta.Fogli.size(), 1u) << caso.posto;
        // The outer parentheses are needed because square brackets do not protect the comma in {0,
        // 0} from the macro.
        EXPECT_EQ((letta.Fogli[0].Celle[{0, 0}].Testo), caso.testo) << caso.posto;
    }
}

}  // namespace
}  // namespace ferrolo

#include "FerroloExcelTest.moc"
