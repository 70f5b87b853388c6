// One user's loops against the engine server with its default bounds, each request saved before its answer, over
// an archive of 10^5 rows: sheets of 250,000 cells each from a new connection, `select *` of the 10^5 rows kept
// open, inserts of 60 KB, exports under new names. Each loop must be refused (the code kOverLimit) before its
// cap of requests, while another user, on a thread of its own, reads ten rows every 100 ms and gets them.
// Goals: every loop stopped at its bound, the process (host and clients) under 2 GB at its peak, the other user
// answered every time; its slowest answer in each loop is reported. Fails (exit 1) when a loop was not stopped, the peak passed 2 GB, or the other user missed
// an answer or read other rows.
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "screen/VornFerrolo/remote/FerroloServer.h"
#include "bench/support/ClientiBench.h"
#include "bench/support/UtentiBench.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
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
using vornbase::clsString;

constexpr int kRows = 100000;
constexpr int kSheets = 20;
constexpr std::int64_t kMostBytes = std::int64_t{2} << 30;

// A loop of one kind of request: how many were answered before the first refusal, or the cap when none came.
struct Loop {
    const char* name;
    int cap;
    std::function<std::string(int)> request;
};

}  // namespace

int main()
{
    benchclienti::Banco banco("bench_bounds", kRows, 1);
    const fs::path& folder = banco.folder;
    ferrolo::TFerroloArchive& archive = banco.archive;
    archive.SetUserId(0);
    for (int sheet = 1; sheet <= kSheets; ++sheet)
        archive.SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")");
    archive.Save(false);
    ferrolo::TFerroloServer server("server");
    server.Host = "127.0.0.1";
    server.SetUser("anna", "primavera");
    server.SetUser("bruno", "estate");
    server.SaveEachWrite = true;
    server.KeptBackups = 10;
    server.Folder = (folder / "esportazioni").string();
    server.LogFile = (folder / "server.log").string();
    server.SetFerroloArchive(&archive);
    server.SetConnected(true);
    const int port = server.BoundPort();

    // The other user reads ten rows every 100 ms until the loops end.
    Other other(port, std::chrono::milliseconds(100), 30000);

    Client anna(port, "anna", "primavera", 300000);
    const std::string big(60 << 10, 'x');
    const Loop loops[] = {
        {"sheets of 250,000 cells, each from a new connection", kSheets,
         [&](int i) {
             Client again(port, "anna", "primavera", 300000);
             return Raised([&] { again.client.FillSheet(i + 1, 500, 500); });
         }},
        {"select * of 100,000 rows kept open", 1000,
         [&](int) {
             return Raised([&] { anna.client.SqlQuery(clsString("select * from Righe"), clsString()); });
         }},
        {"inserts of 60 KB", 20000,
         [&](int i) {
             return Raised([&] {
                 anna.client.SqlExecute(clsString("insert into Righe (idRiga, Valore, Testo) values (") +
                                        (kRows + 1 + i) + ", 1, '" + clsString(big.c_str()) + "')");
             });
         }},
        {"exports under new names", 1000,
         [&](int i) {
             return Raised([&] {
                 if (!anna.client.ExportArchive("copia" + std::to_string(i) + ".qfa", ""))
                     throw std::runtime_error("false");
             });
         }},
    };
    bool failed = !anna.linked;
    std::printf("%-52s %9s %8s %10s %10s %12s\n", "loop", "answered", "stopped", "seconds", "other ms",
                "peak MB");
    double slowestOfAll = 0;
    for (const Loop& loop : loops) {
        other.ResetSlowest();
        const auto start = std::chrono::steady_clock::now();
        int answered = 0;
        std::string refusal;
        while (answered < loop.cap && (refusal = loop.request(answered)).empty())
            ++answered;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowestOfAll = std::max(slowestOfAll, other.Slowest());
        std::printf("%-52s %9d %8s %10.1f %10.0f %12.0f\n", loop.name, answered,
                    refusal.empty() ? "no" : refusal.c_str(), seconds, other.Slowest(),
                    static_cast<double>(PeakResident()) / (1 << 20));
        std::fflush(stdout);
        failed = failed || refusal != "5";
    }
    other.Stop();
    const std::int64_t peak = PeakResident();
    std::printf("peak resident %.0f MB; the other user served %d times, missed %d, slowest answer %.0f ms\n",
                static_cast<double>(peak) / (1 << 20), other.Served(), other.Missed(), slowestOfAll);
    failed = failed || peak > kMostBytes || other.Missed() > 0 || other.Served() == 0;
    server.SetConnected(false);
    if (failed)
        std::printf("FAILED: a loop was not stopped at its bound, the peak passed 2 GB or the other user missed\n");
    return failed ? 1 : 0;
}
