// Exporting 10^5 rows of 10 columns to a saved workbook through the data set's workbook bridge against
// libxlsxwriter writing the same cells directly. Runs in turns, best of each, and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include <xlsxwriter.h>

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloExcel.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace {

using ferrolo::clsRowSet;
using vornbase::clsString;

// Exports one generated table through the bridge and writes the same texts with libxlsxwriter in
// two memory modes, timing each. After the last turn main unzips the bridge's workbook and the
// constant-memory one and compares their cell texts in order. The comparison rests on Fill and
// Direct taking their texts from the same generator. Failures are gathered in one flag that
// decides the exit code, so the figures are printed even when a check fails.
constexpr int Rows = 100000;
constexpr int Columns = 10;

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Gives a different text for each cell, so a swapped or shifted cell shows up in the comparison:
// row 12, column 3 is "r12 c3".
std::string Testo(int row, int column)
{
    return "r" + std::to_string(row) + " c" + std::to_string(column);
}

void Fill(ferrolo::TFerroloArchive& archive)
{
    clsString campi;
    clsString tipi;
    for (int c = 0; c < Columns; ++c) {
        // Builds "C0,C1,...,C9", with the comma left out before the first name, while tipi grows
        // by one letter per column to stay in step.
        campi = campi + (c > 0 ? "," : "") + "C" + c;
        tipi = tipi + "T";
    }
    auto table = std::make_unique<clsRowSet>(&archive.Engine(), clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Righe"), campi, tipi, clsString(), clsString(),
                                              clsString(), false, nullptr, 1, -1, -1, false, clsString(), false,
                                              clsString(), clsString(), clsString(), clsString()));
    clsRowSet* t = table.get();
    archive.Engine().AddRowSet(clsString("Righe"), std::move(table));
    for (int r = 0; r < Rows; ++r) {
        const int row = t->NewDataRow(false);
        for (int c = 0; c < Columns; ++c)
            t->SetTextFieldByColumn(c, row, clsString(Testo(r, c).c_str()), 0);
    }
}

// Returns the seconds taken, or -1 on failure. The data set is connected before the clock starts,
// so opening the query is not counted.
double Bridge(ferrolo::TFerroloArchive& archive, const std::string& file)
{
    ferrolo::TFerroloDataSet ds(nullptr);
    ds.SetFerroloArchive(&archive);
    ds.SetSql(clsString("select * from Righe"));
    ds.SetConnected(true);
    // Removes the workbook of an earlier turn, so that OleOpen starts without one at that path.
    std::filesystem::remove(file);
    ferrolo::TFerroloExcel excel(nullptr);
    excel.SetFerroloDataSet(&ds);
    const auto start = std::chrono::steady_clock::now();
    // The order matters: the data is sent only if the open succeeded.
    if (!excel.OleOpen(file) || !excel.OleSendData()) {
        std::printf("the bridge failed to send\n");
        return -1;
    }
    // Splits the time in two: reading and placing the rows before this point, saving the workbook
    // after it.
    const auto sent = std::chrono::steady_clock::now();
    if (!excel.OleSave(file)) {
        std::printf("the bridge failed to save: %s\n", excel.GetLastError().c_str());
        return -1;
    }
    const auto end = std::chrono::steady_clock::now();
    std::printf("bridge: rows read and placed %.3f s, workbook written %.3f s\n", Seconds(sent - start),
                Seconds(end - sent));
    return Seconds(end - start);
}

// libxlsxwriter's default mode, or the constant-memory mode that the bridge's writer uses.
double Direct(const std::string& file, bool constantMemory)
{
    std::filesystem::remove(file);
    const auto start = std::chrono::steady_clock::now();
    // The empty braces zero the remaining options, which leaves them at the library's defaults.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Foglio1");
    // Rows must be the outer loop. In constant-memory mode a row is flushed when a later one
    // begins, and cells can no longer be added to it.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), Testo(r, c).c_str(),
                                   nullptr);
    // Closing assembles and writes the file, so it belongs inside the clock. It also frees the
    // workbook, and neither book nor sheet may be used after it.
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::printf("libxlsxwriter failed\n");
        return -1;
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

// A part of the workbook's zip as unzip gives it; empty when there is none.
std::string Parte(const std::string& file, const char* part)
{
    std::string text;
    // Needs the unzip command. Its error messages are discarded, so a part that does not exist
    // simply produces no output and an empty text.
    FILE* pipe = popen(("unzip -p '" + file + "' " + part + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[65536];
    // Appends by count, not as a C string, so the bytes are kept as they come. fread returning 0
    // ends the loop.
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    pclose(pipe);
    return text;
}

// The text between the first <t...> and </t> from `from` up to `end`.
std::string Testo(const std::string& xml, std::size_t from, std::size_t end)
{
    // In "<si><t>r0 c0</t></si>" searched from 0, open is 4, start is 6 and close is 12, so five
    // characters from position 7 are returned: "r0 c0".
    const std::size_t open = xml.find("<t", from);
    const std::size_t start = open == std::string::npos ? open : xml.find('>', open);
    // A failed search passes npos along instead of searching again from it.
    const std::size_t close = start == std::string::npos ? start : xml.find("</t>", start);
    // A closing tag beyond end belongs to a later element, so the result is empty rather than that
    // element's text.
    return close == std::string::npos || close > end ? std::string() : xml.substr(start + 1, close - start - 1);
}

// The texts of the first sheet's cells in the order written, shared or inline.
std::vector<std::string> Celle(const std::string& file)
{
    // Default mode keeps texts in a shared table and stores indexes in the cells, while
    // constant-memory mode writes them inside the cells. Both forms are read. The shared part may
    // be missing, which leaves strings empty.
    const std::string sheet = Parte(file, "xl/worksheets/sheet1.xml");
    const std::string shared = Parte(file, "xl/sharedStrings.xml");
    std::vector<std::string> strings;
    // An entry is pushed even when its text is empty, because cells refer to entries by position.
    for (std::size_t at = shared.find("<si>"); at != std::string::npos; at = shared.find("<si>", at + 4))
        strings.push_back(Testo(shared, at, shared.find("</si>", at)));
    std::vector<std::string> cells;
    // The space in the pattern keeps "<cols>" and "<col " from being taken for cells.
    for (std::size_t at = sheet.find("<c "); at != std::string::npos; at = sheet.find("<c ", at + 3)) {
        const std::size_t tag = sheet.find('>', at);
        const std::size_t end = sheet.find("</c>", at);
        if (tag == std::string::npos || end == std::string::npos)
            break;
        // A self-closed cell has no content. It is still recorded as an empty text, so that the
        // later cells keep their positions.
        if (sheet.compare(tag - 1, 1, "/") == 0) {
            cells.emplace_back();
            continue;
        }
        const std::string head = sheet.substr(at, tag - at);
        if (head.find("t=\"s\"") != std::string::npos) {
            const std::size_t v = sheet.find("<v>", tag);
            // For <v>1</v> this gives 1, as strtoul stops at the tag. Without a value inside this
            // cell the index becomes strings.size(), which the next line turns into an empty text.
            const std::size_t index = v < end ? std::strtoul(sheet.c_str() + v + 3, nullptr, 10) : strings.size();
            cells.push_back(index < strings.size() ? strings[index] : std::string());
        } else {
            cells.push_back(Testo(sheet, tag, end));
        }
    }
    return cells;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const std::string folder = std::filesystem::temp_directory_path() / ("bench_excel_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ferrolo::TFerroloArchive archive("archivio");
    archive.New("/dev/null/non-salvato.qfa", "");
    archive.SetConnected(true);
    Fill(archive);
    double bridge = 1e9;
    double direct = 1e9;
    double constant = 1e9;
    // Once false it stays false: the loop combines it with each turn's results, and the checks
    // after the loop only clear it.
    bool riuscito = true;
    for (int turn = 0; turn < turns; ++turn) {
        const double b = Bridge(archive, folder + "/ponte.xlsx");
        const double d = Direct(folder + "/diretto.xlsx", false);
        const double c = Direct(folder + "/costante.xlsx", true);
        // A failed run returns -1, which std::min would pick as the best time, so failure is
        // recorded here and not read from the times.
        riuscito = b >= 0 && d >= 0 && c >= 0 && riuscito;
        bridge = std::min(bridge, b);
        direct = std::min(direct, d);
        constant = std::min(constant, c);
    }
    // Both workbooks in the same mode hold the same cells: of about the same size.
    std::error_code nessuno;
    const auto ponte = std::filesystem::file_size(folder + "/ponte.xlsx", nessuno);
    const auto costante = std::filesystem::file_size(folder + "/costante.xlsx", nessuno);
    std::printf("workbooks: bridge %ju bytes, libxlsxwriter in constant memory %ju bytes\n",
                static_cast<std::uintmax_t>(ponte), static_cast<std::uintmax_t>(costante));
    // Requires the bridge's file to reach nine tenths of the other's size, in integers: against
    // 1000000 bytes it needs at least 900000. A larger bridge file passes.
    if (!riuscito || nessuno || ponte * 10 < costante * 9 || costante == 0) {
        std::printf("ERRORE: the workbooks differ or one was not written\n");
        riuscito = false;
    }
    // And they read back with the same texts in the same cells.
    const std::vector<std::string> celleNostre = Celle(folder + "/ponte.xlsx");
    // The default-mode workbook is only timed. The comparison uses the constant-memory one.
    const std::vector<std::string> celleSue = Celle(folder + "/costante.xlsx");
    // Counts the leading cells that agree, which makes it the index of the first difference.
    std::size_t prima = 0;
    while (prima < celleNostre.size() && prima < celleSue.size() && celleNostre[prima] == celleSue[prima])
        ++prima;
    std::printf("cells read back: bridge %zu, libxlsxwriter %zu\n", celleNostre.size(), celleSue.size());
    // The count is also checked against the expected 1000000, because two lists cut short in the
    // same way would still be equal.
    if (celleSue.size() != static_cast<std::size_t>(Rows * Columns) || celleNostre != celleSue) {
        // The printed position counts from 1 along the rows: index 10 is the first cell of the
        // second row and is shown as cell 11. If one list ended early its text is shown as empty.
        std::printf("ERRORE: the cells differ from cell %zu: '%s' / '%s'\n", prima + 1,
                    prima < celleNostre.size() ? celleNostre[prima].c_str() : "",
                    prima < celleSue.size() ? celleSue[prima].c_str() : "");
        riuscito = false;
    }
    // Must follow the read-back, which opens the workbooks in this folder.
    std::filesystem::remove_all(folder);
    std::printf("cells: %d\nbridge:                          %.3f s\nlibxlsxwriter:                   %.3f s\n"
                "libxlsxwriter, constant memory:  %.3f s\nratio:  %.2fx, against the same mode %.2fx (goal at most "
                "1.3x)\n",
                Rows * Columns, bridge, direct, constant, bridge / direct, bridge / constant);
    return riuscito ? 0 : 1;
}
