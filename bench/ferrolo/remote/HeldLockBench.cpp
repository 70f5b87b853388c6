// The requests that hold the engine server longest, with its default bounds, over an archive of 10^5 rows: a join of
// those rows with 6,400 rows of a user's own table (640,000 pairs), as a query and as a count, the same join of
// fewer rows just within the bound (about 400,000 rows made and kept), two fills of another account's sheets of
// 250,000 cells each (the first with each write saved), an export beside them, then a save, an export and an update
// (each write saved) of the archive grown to about 270 MB.
// Another user, on a thread of its own, reads ten rows again and again.
// Goals: the join and its count refused at the user's bound (the code kOverLimit) with the process under 1 GB at its
// peak, the other user answered within 1 s while each request runs; the slowest answer and the peak are reported.
// Fails (exit 1) when the join or the count was answered, the save, an export or the update failed, or the other
// user missed an answer or read other rows, or a fill made other than its cells, or an export's file holds other
// than the archive's rows, its heavy rows, and none of the other account's cells.
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "screen/VornFerrolo/remote/FerroloServer.h"
#include "bench/support/ClientiBench.h"
#include "bench/support/UtentiBench.h"

#include "engine/VornBase/clsCStrings.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using benchutenti::Client;
using benchutenti::Other;
using benchutenti::PeakResident;
using benchutenti::Raised;
using benchutenti::ResetPeak;
using vornbase::clsString;

constexpr int kRows = 100000;
constexpr int kOwnRows = 6400;
// The rows of 100 KB that grow the archive to about 270 MB.
constexpr int kHeavyRows = 2700;

}  // namespace

int main()
{
    benchclienti::Banco banco("bench_held", kRows, 1);
    const fs::path& folder = banco.folder;
    const std::string& file = banco.file;
    ferrolo::TFerroloArchive& archive = banco.archive;
    ferrolo::TFerroloServer server("server");
    server.Host = "127.0.0.1";
    server.SetUser("anna", "primavera");
    server.SetUser("bruno", "estate");
    server.SaveEachWrite = true;
    server.KeptBackups = 2;
    server.Folder = (folder / "esportazioni").string();
    server.LogFile = (folder / "server.log").string();
    server.SetFerroloArchive(&archive);
    server.SetConnected(true);
    const int port = server.BoundPort();

    Client anna(port, "anna", "primavera", 300000);
    bool failed = !anna.linked;
    failed = failed || !anna.client.CreateTable(ferrolo::clsTableInfo(
                           nullptr, clsString("Carico"), clsString("idCarico,Cliente"), clsString("LL"),
                           clsString("idCarico"), clsString(), clsString(), false, nullptr, 0, 0, 0, false, clsString(),
                           false, clsString(), clsString(), clsString(), clsString()));
    vornbase::clsCStrings lines;
    for (int key = 1; key <= kOwnRows; ++key) {
        lines.AddCopies(clsString() + key, 1);
        lines.AddCopies(clsString() + (key % 1000 + 1), 1);
    }
    failed = failed || anna.client.AddRecords(clsString("Carico"), clsString("idCarico,Cliente"), lines) <= 0;
    if (failed) {
        std::printf("FAILED: the user's own table could not be made\n");
        return 1;
    }
    std::printf("%-44s %10s %8s %10s %12s %8s\n", "request", "answer", "s", "peak MB", "other's ms", "served");
    const clsString join("select * from Righe inner join Carico on Righe.Valore=Carico.Cliente");
    const auto measure = [&](const char* name, const std::function<std::string()>& request, const std::string& wanted) {
        ResetPeak();
        Other other(port, std::chrono::milliseconds(5), 300000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = request();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        other.Stop();
        std::printf("%-44s %10s %8.2f %10.0f %12.1f %8d\n", name, answer.c_str(), seconds,
                    static_cast<double>(PeakResident()) / (1 << 20), other.Slowest(), other.Served());
        if (answer != wanted || other.Missed() != 0 || other.Served() == 0) {
            std::printf("FAILED: %s answered %s (%s wanted), the other user missed %d answers\n", name, answer.c_str(),
                        wanted.c_str(), other.Missed());
            failed = true;
        }
    };
    measure("join as a query", [&] { return Raised([&] { anna.client.SqlQuery(join, clsString()); }); }, "5");
    measure("join as a count", [&] { return Raised([&] { anna.client.SqlExecuteCount(join); }); }, "5");
    // The persons of the values up to the limit, each met by every client of its value: near the bound.
    constexpr int kLimit = 620;
    int clients = 0;
    for (int key = 1; key <= kOwnRows; ++key)
        clients += key % 1000 + 1 <= kLimit ? 1 : 0;
    const clsString within = join + clsString(" having Valore<=") + kLimit;
    measure("join within the bound", [&] {
        int query = -1;
        const std::string raised = Raised([&] { query = anna.client.SqlQuery(within, clsString()); });
        const int rows = query >= 0 ? anna.client.SqlGetRowCount(query) : -1;
        anna.client.SqlClose(query);
        return raised.empty() ? std::to_string(rows) : raised;
    }, std::to_string(clients * (kRows / 1000)));

    // Another account's sheets of 500,000 cells in all, veiled from an export.
    archive.SetUserId(0);
    for (int sheet = 1; sheet <= 2; ++sheet)
        archive.SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")");
    Client bruno(port, "bruno", "estate", 300000);
    // The first sheet filled with each write saved, the second without.
    for (int sheet = 1; sheet <= 2; ++sheet) {
        server.Lock();
        server.SaveEachWrite = sheet == 1;
        server.UnLock();
        measure(sheet == 1 ? "fill of 250,000 cells, each write saved" : "fill of 250,000 cells", [&] {
            int made = -1;
            const std::string raised = Raised([&] { made = bruno.client.FillSheet(sheet, 500, 500); });
            return raised.empty() ? std::to_string(made) : raised;
        }, "250000");
    }
    // The archive saved again, as each write saved leaves it before the export.
    server.Lock();
    server.SaveEachWrite = true;
    failed = !server.Checkpoint() || failed;
    server.UnLock();
    // What an export's file holds, as the archive's own user reads it: its rows, its cells, its heavy rows.
    const auto holds = [&](const char* name) {
        ferrolo::TFerroloArchive exported("exported");
        exported.SetArchive((folder / "esportazioni" / name).string());
        exported.SetConnected(true);
        if (!exported.GetConnected())
            return std::string("not an archive");
        exported.SetUserId(0);
        const auto count = [&](const char* table) {
            return std::to_string(exported.SqlExecuteCount(clsString("select * from ") + clsString(table)));
        };
        const std::string held = count("Righe") + " rows, " + count("ZSYST_CELLS") + " cells, " +
                                 (exported.Engine().FindRowSet(clsString("Pesante")) != nullptr ? count("Pesante")
                                                                                                 : std::string("0")) +
                                 " heavy rows";
        exported.SetConnected(false);
        return held;
    };
    const auto exportedHolds = [&](const char* name, int heavy) {
        const std::string held = holds(name);
        const std::string wanted = std::to_string(kRows) + " rows, 0 cells, " + std::to_string(heavy) + " heavy rows";
        if (held != wanted) {
            std::printf("FAILED: %s holds %s (%s wanted)\n", name, held.c_str(), wanted.c_str());
            failed = true;
        }
    };
    measure("export beside 500,000 cells of another's", [&] {
        return anna.client.ExportArchive("celle.qfa", "") ? std::string("exported") : std::string("failed");
    }, "exported");
    exportedHolds("celle.qfa", 0);

    // The archive grown by rows of 100 KB, as the host's own.
    {
        server.Lock();
        archive.SetUserId(0);
        auto table = std::make_unique<ferrolo::clsRowSet>(&archive.Engine(), ferrolo::clsRowSet::KindTable);
        table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Pesante"), clsString("idPeso,Testo"),
                                                  clsString("LT"), clsString("idPeso"), clsString(), clsString(), false,
                                                  nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(),
                                                  clsString(), clsString()));
        const std::string text(100 << 10, 'p');
        for (int i = 0; i < kHeavyRows; ++i) {
            const int row = table->NewDataRow(false);
            table->SetIntFieldByColumn(0, row, i + 1, 0);
            table->SetTextFieldByColumn(1, row, clsString::FromStdString(text + std::to_string(i)), 0);
        }
        archive.Engine().AddRowSet(clsString("Pesante"), std::move(table));
        failed = failed || !server.Checkpoint();
        server.UnLock();
        std::printf("the archive holds %.0f MB\n", static_cast<double>(fs::file_size(file)) / (1 << 20));
    }
    measure("save", [&] { return anna.client.Save(false) ? std::string("saved") : std::string("failed"); }, "saved");
    measure("export", [&] {
        return anna.client.ExportArchive("copia.qfa", "") ? std::string("exported") : std::string("failed");
    }, "exported");
    measure("update, each write saved", [&] {
        return Raised([&] { anna.client.SqlExecute(clsString("update Righe set Valore = 1 where idRiga = 1")); })
                       .empty()
                   ? std::string("updated")
                   : std::string("failed");
    }, "updated");
    // Read back last: the update is measured as it was before the file was loaded here.
    exportedHolds("copia.qfa", kHeavyRows);
    server.SetConnected(false);
    return failed ? 1 : 0;
}
