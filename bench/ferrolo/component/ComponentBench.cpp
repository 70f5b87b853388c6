// What a user feels of the archive component: loading an archive of about 50 MB, reading its 10^5 rows field by
// field through a query and saving it, through the component against the same calls on the engine archive.
// Runs in turns, best of each, and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace {

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::TFerroloArchive;
using vornbase::clsString;

// Builds one archive file, then lets two timed functions take turns on it, each loading it,
// walking a full query and saving it back under the same name. A run therefore reads what the run
// before it wrote, so both sides must keep the file loadable for each other. Both walks go through
// the same template and return a total of text lengths, and main accepts the times only when the
// two totals agree.
constexpr int Rows = 100000;
// These names must match the field list given to the table in Make, because Walk reads the fields
// by name.
const char* const Fields[] = {"Nome", "Citta", "Codice", "Numero", "Nota"};

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Runs once, outside both clocks. The file it leaves is the input of the first timed run.
void Make(const std::string& file)
{
    TFerroloArchive archive("preparazione");
    archive.New(file, "");
    auto table = std::make_unique<clsRowSet>(&archive.Engine(), clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Righe"), clsString("Nome,Citta,Codice,Numero,Nota"),
                                              clsString("TTTLT"), clsString(), clsString(), clsString(), false,
                                              nullptr, 1, -1, -1, false, clsString(), false, clsString(), clsString(),
                                              clsString(), clsString()));
    // The plain pointer is taken before the move, because afterwards the unique_ptr no longer
    // gives access to the row set.
    clsRowSet* t = table.get();
    archive.Engine().AddRowSet(clsString("Righe"), std::move(table));
    // This filler makes up most of the file. Row 12345 holds 13 + 6 + 6 + 5 + 425 = 455
    // characters, so 100000 rows come to about 45 MB of text.
    const clsString nota(std::string(420, 'n').c_str());
    for (int i = 0; i < Rows; ++i) {
        const int row = t->NewDataRow(false);
        t->SetTextFieldByColumn(0, row, clsString("Persona ") + i, 0);
        t->SetTextFieldByColumn(1, row, clsString("Milano"), 0);
        t->SetTextFieldByColumn(2, row, clsString("C") + i * 7, 0);
        t->SetTextFieldByColumn(3, row, clsString() + i, 0);
        t->SetTextFieldByColumn(4, row, nota + i, 0);
    }
    archive.SetModified(true);
    archive.Save(false);
}

// The same walk on either side: a query over every row, every field read by name.
template <class Archive>
long long Walk(Archive& archive, int query)
{
    // The caller must have placed the query on its first row, and must close it afterwards. Adding
    // up lengths uses every text read and gives main one number to compare.
    long long bytes = 0;
    for (; !archive.SqlEof(query); archive.SqlNext(query))
        for (const char* field : Fields)
            bytes += archive.SqlGetTextFieldByName(query, clsString(field), -1).Length();
    return bytes;
}

// The clock covers construction, load, walk and save. The return value is computed before the
// local archive is destroyed, so teardown is not counted. bytes is overwritten, not added to, on
// each turn.
double Engine(const std::string& file, long long& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    clsArchivio archive;
    clsArchivio::clsLoadArchive options;
    options.key = ferrolo::keys::DefaultArchiveKey();
    options.createSystemTables = true;
    archive.LoadArchive(clsString(file.c_str()), options);
    const int query = archive.SqlQuery(clsString("select * from Righe"), false, clsString());
    archive.SqlFirst(query);
    bytes = Walk(archive, query);
    archive.SqlClose(query);
    clsString built;
    // Saves with the key used for loading, so that the next turn can open the file again. A result
    // of 0 means failure and ends the program.
    if (archive.Save(clsString(file.c_str()), archive.GetUserRelease(built), ferrolo::keys::DefaultArchiveKey(), false,
                     false, false, clsString()) == 0) {
        std::fprintf(stderr, "FAILED: the archive cannot be saved\n");
        std::exit(1);
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

// Measures the same span as Engine, with teardown again outside the clock. The file must be named
// before SetConnected(true), since the query that follows needs the loaded table.
double Component(const std::string& file, long long& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    TFerroloArchive archive("archivio");
    archive.SetArchive(file);
    archive.SetConnected(true);
    const int query = archive.SqlQuery(clsString("select * from Righe"), clsString());
    archive.SqlFirst(query);
    bytes = Walk(archive, query);
    archive.SqlClose(query);
    archive.SaveAs(file, false, false);
    return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, and max raises that to one turn.
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The process id in the name keeps simultaneous runs from sharing a file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_componente_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "righe.qfa").string();
    Make(file);
    std::printf("archive file: %.1f MB, %d rows\n", std::filesystem::file_size(file) / 1e6, Rows);
    // Starts above any real time, so that the first turn replaces it.
    double engine = 1e9;
    double component = 1e9;
    long long engineBytes = 0;
    long long componentBytes = 0;
    for (int turn = 0; turn < turns; ++turn) {
        engine = std::min(engine, Engine(file, engineBytes));
        component = std::min(component, Component(file, componentBytes));
    }
    std::filesystem::remove_all(folder);
    // The test for zero catches two walks that read nothing, whose totals would otherwise agree.
    if (engineBytes != componentBytes || engineBytes == 0) {
        std::printf("the two walks read different data\n");
        return 1;
    }
    std::printf("engine archive: %.3f s\ncomponent:      %.3f s\nratio:          %.2fx (goal at most 1.1x)\n", engine,
                component, component / engine);
    return 0;
}
