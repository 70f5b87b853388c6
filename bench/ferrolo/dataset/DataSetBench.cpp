// Opening a table of 10^5 rows through the query-builder data set, with a data source and one listening control
// (the reload, then the first 40 rows read by five typed getters each), against the query and the same reads on
// the engine archive. Runs in turns, best of each, and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/VornFerrolo/components/controls/FerroloTable.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace {

using ferrolo::clsRowSet;
using ferrolo::TFerroloArchive;
using vornbase::clsString;

// Fills a table in an in-memory archive once, then runs both timed sides against that same
// archive. One side queries the engine directly, the other wires a table component, a data source
// and a listening control together and reloads. Both add what they read into a check sum that main
// resets before each turn and compares after the last one. The reads must therefore stay the same,
// in the same order, on both sides.
constexpr int Rows = 100000;
constexpr int Shown = 40;

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Gives the typed getters something different in each row: row 12345 holds 345.25 in Importo and
// 26.5 in Quota (12345 % 97 = 26). Quarters and halves are exact in binary, so adding them as
// doubles brings no rounding into the check sums.
void Fill(TFerroloArchive& archive)
{
    auto table = std::make_unique<clsRowSet>(&archive.Engine(), clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Rate"), clsString("Nome,Numero,Importo,Quota,Data"),
                                              clsString("TLCFD"), clsString(), clsString(), clsString(), false,
                                              nullptr, 1, -1, -1, false, clsString(), false, clsString(), clsString(),
                                              clsString(), clsString()));
    // Taken before the move, after which the unique_ptr is empty. The rows are then added through
    // this pointer to the table already in the archive.
    clsRowSet* t = table.get();
    archive.Engine().AddRowSet(clsString("Rate"), std::move(table));
    for (int i = 0; i < Rows; ++i) {
        const int row = t->NewDataRow(false);
        t->SetTextFieldByColumn(0, row, clsString("Persona ") + i, 0);
        t->SetTextFieldByColumn(1, row, clsString() + i, 0);
        t->SetTextFieldByColumn(2, row, clsString() + (i % 1000) + ".25", 0);
        t->SetTextFieldByColumn(3, row, clsString() + (i % 97) + ".5", 0);
        t->SetTextFieldByColumn(4, row, clsString("2025-03-14"), 0);
    }
}

// Stands in for a control on a form. It counts the notices and passes each one on to the base
// class, whose result it returns, so the base handling still runs and is part of the measured
// cost.
class Vista : public ferrolo::TFerroloControl {
public:
    using TFerroloControl::TFerroloControl;
    int Avvisi = 0;
    bool NotifyMe(const ferrolo::clsNotifyMessage* message) override
    {
        ++Avvisi;
        return TFerroloControl::NotifyMe(message);
    }
};

// Adds to check without clearing it, so the caller must zero it first. The time includes opening
// and closing the query.
double Engine(TFerroloArchive& archive, double& check)
{
    const auto start = std::chrono::steady_clock::now();
    ferrolo::clsArchivio& engine = archive.Engine();
    const int q = engine.SqlQuery(clsString("select * from Rate"), false, clsString());
    for (int row = 0; row < Shown; ++row) {
        // These getters read the query's current row, so the row must be set before them.
        engine.SqlSetCurrentRow(q, row);
        check += engine.SqlGetTextFieldByName(q, clsString("Nome"), -1).Length();
        check += engine.SqlGetIntFieldByName(q, clsString("Numero"), -1);
        check += engine.SqlGetCurrFieldByName(q, clsString("Importo"), -1).ToDouble();
        check += engine.SqlGetDoubleFieldByName(q, clsString("Quota"), -1);
        // Counts one for a date that is present. The date's value itself does not enter the sum.
        check += engine.SqlGetDateFieldByName(q, clsString("Data"), -1).IsEmpty() ? 0 : 1;
    }
    engine.SqlClose(q);
    return Seconds(std::chrono::steady_clock::now() - start);
}

// The objects are built inside the clock and destroyed after the time is taken. Being locals, they
// go in reverse order: the view first, then the source, then the table.
double Component(TFerroloArchive& archive, double& check)
{
    const auto start = std::chrono::steady_clock::now();
    ferrolo::TFerroloTable table(nullptr);
    ferrolo::TFerroloDataSource source(nullptr);
    Vista view(nullptr);
    // The chain from archive to table to source to view is complete before Reload, so the reload
    // runs with a listener attached.
    table.SetFerroloArchive(&archive);
    source.SetFerroloDataSet(&table);
    source.Notifier().AddClient(&view);
    table.SetTableName(clsString("Rate"));
    table.Reload(true);
    for (int row = 0; row < Shown; ++row) {
        // Here the row is passed to the getter, so no current row has to be moved as in Engine.
        check += table.GetTextFieldByName(clsString("Nome"), row, -1).Length();
        check += table.GetIntFieldByName(clsString("Numero"), row, -1);
        check += table.GetCurrFieldByName(clsString("Importo"), row, -1).ToDouble();
        check += table.GetDoubleFieldByName(clsString("Quota"), row, -1);
        check += table.GetDateFieldByName(clsString("Data"), row, -1).IsEmpty() ? 0 : 1;
    }
    return Seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already chosen in the environment. This must come
    // before QApplication, which reads the variable when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TFerroloArchive archive("archivio");
    // /dev/null is not a directory, so no file can be created under this path and the table stays
    // in memory.
    archive.New("/dev/null/non-salvato.qfa", "");
    archive.SetConnected(true);
    Fill(archive);
    double engine = 1e9;
    double component = 1e9;
    double engineCheck = 0;
    double componentCheck = 0;
    for (int turn = 0; turn < turns; ++turn) {
        // Without this reset the sums would grow from turn to turn, as both functions only add.
        engineCheck = 0;
        componentCheck = 0;
        engine = std::min(engine, Engine(archive, engineCheck));
        component = std::min(component, Component(archive, componentCheck));
    }
    // Exact comparison works because the summed values are whole numbers, quarters and halves.
    // With the first 40 rows in insertion order the sum is 390 for the name lengths, 780, 790 and
    // 800 for the three numeric fields and 40 for the dates, 2800 in all. Zero would mean that
    // nothing was read.
    if (engineCheck != componentCheck || engineCheck == 0) {
        std::printf("the two sides read different values (%f, %f)\n", engineCheck, componentCheck);
        return 1;
    }
    std::printf("engine query and reads: %.4f s\ntable, source and view:  %.4f s\nratio:                   %.2fx "
                "(goal at most 1.3x)\n",
                engine, component, component / engine);
    return 0;
}
