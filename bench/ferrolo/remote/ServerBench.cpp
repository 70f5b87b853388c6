// The engine server as a host runs it, with logins and every limit on: 1, 8, 32 and 64 clients each read a table
// of 10^3 rows field by field (SqlGetIntFieldByName, SqlNext) on a connection of its own, against the same requests
// sent to the plain loopback echo server; then 8 and 64 clients write rows into an archive of 10^5 rows, each write on
// disk before its answer (a synced record of the archive's journal) and, beside it, the same writes kept in memory
// only (on a second server, alike, over a copy of the archive: no save of the whole archive between the rounds),
// five rounds of 0.5 s a side in turn, the disk's syncs measured one after the other during the rounds in memory:
// both sides and the disk over the same stretch of a shared machine.
// Goals: the rate at 32 and 64 clients at least 0.8 of the rate at 8, and at least 0.5 of the echo's rate; the
// saved writes at least 0.5 of the rate without saves, and at least 0.85 of the ratio a writer waiting one sync of the
// disk's mean time beside its round trip without saves would reach, printed beside it. Fails when a server client
// read other values than the table's, an echo client missed a reply, a write was refused or lost, or a side of the
// writes wrote nothing.
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "screen/VornFerrolo/remote/FerroloServer.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "bench/support/ClientiBench.h"
#include "bench/support/EchoServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using benchclienti::MakeArchive;
using benchclienti::Rate;
using benchclienti::Recording;
using benchclienti::Replay;
using vornbase::clsString;

constexpr int kRows = 1000;
constexpr int kWriteRows = 100000;
// Each side of the writes runs this many rounds of this long, in turn with the other side's: 2.5 s a side.
constexpr int kRounds = 5;
constexpr auto kRound = std::chrono::milliseconds(500);
// The syncs of the disk measured alone before the writes.
constexpr int kSyncsMeasured = 200;

// The sum of the table's values, as MakeArchive writes them.
long long Expected()
{
    long long total = 0;
    for (int i = 0; i < kRows; ++i)
        total += i * 7 % 1000 + 1;
    return total;
}

// The work, counted into `failed` when it fails.
std::function<bool()> Counted(std::function<bool()> work, std::atomic<int>& failed)
{
    return [work = std::move(work), &failed] {
        const bool done = work();
        if (!done)
            ++failed;
        return done;
    };
}

// The times of writing a record into zeros written ahead and syncing it, as the journal does, in ms, appended: one
// after the other until `stop`, or kSyncsMeasured of them.
void MeasureSyncs(const std::string& file, std::vector<double>& times, const std::atomic<bool>* stop = nullptr)
{
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::vector<char> zeros(1 << 20, 0);
    const std::string record(80, 'x');
    const std::size_t places = zeros.size() / record.size();
    if (fd >= 0 && ::pwrite(fd, zeros.data(), zeros.size(), 0) == static_cast<ssize_t>(zeros.size()) &&
        ::fdatasync(fd) == 0) {
        for (std::size_t i = 0; stop != nullptr ? !stop->load() : i < kSyncsMeasured; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>(i % places * record.size())) < 0 ||
                ::fdatasync(fd) != 0)
                break;
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::unlink(file.c_str());
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// One client on its own connection, logged in.
// The engine server as the bench runs it, over the archive.
void Serve(ferrolo::TFerroloServer& server, ferrolo::TFerroloArchive& archive)
{
    server.Host = "127.0.0.1";
    server.SetUser("anna", "primavera");
    server.RequireLogin = true;
    server.MaxClients = 80;
    server.IdleTimeout = 60000;
    server.SetFerroloArchive(&archive);
    server.SetConnected(true);
}

// The table the writes go to, a copy of one of 10^5 rows, made in the server's archive and saved; its rows.
int AddWritten(ferrolo::TFerroloServer& server, ferrolo::TFerroloArchive& archive, const ferrolo::clsRowSet& table)
{
    server.Lock();
    ferrolo::clsTableInfo definition(table.TableInfo());
    definition.TableName = clsString("Scritte");
    archive.SetUserId(0);
    archive.CreateTable(definition);
    ferrolo::clsRowSet* target = archive.Engine().FindRowSet(clsString("Scritte"));
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const int made = target->NewDataRow(false);
        for (int column = 0; column < table.GetFieldCount(); ++column)
            target->SetTextFieldByColumn(column, made, table.GetTextFieldByColumn(column, row, 0), 0);
    }
    archive.Save(false);
    server.UnLock();
    return target->GetRowCount();
}

// The rows of the written table.
int WrittenRows(ferrolo::TFerroloServer& server, ferrolo::TFerroloArchive& archive)
{
    server.Lock();
    archive.SetUserId(0);
    const int rows = archive.SqlExecuteCount(clsString("select * from Scritte"));
    server.UnLock();
    return rows;
}

class Reader {
public:
    explicit Reader(int port)
    {
        linked_ = client_.ImpostaClient(&tcp_, clsString("127.0.0.1:") + port, clsString("anna"),
                                        clsString("primavera"));
    }
    ~Reader() { client_.SetVornTcpClient(nullptr); }
    bool Read(std::vector<clsString>* sent)
    {
        if (!linked_)
            return false;
        const int query = client_.SqlQuery(clsString("select * from Righe"), clsString());
        tcp_.Sent = sent;
        long long total = 0;
        client_.SqlFirst(query);
        for (int row = 0; row < kRows; ++row) {
            total += client_.SqlGetIntFieldByName(query, clsString("Valore"), -1);
            client_.SqlNext(query);
        }
        tcp_.Sent = nullptr;
        client_.SqlClose(query);
        return total == Expected();
    }
    // Inserts rows of ids from `first` until the time is over; how many, -1 when one was refused.
    int Write(int first, std::chrono::steady_clock::time_point until)
    {
        int written = 0;
        while (std::chrono::steady_clock::now() < until) {
            const clsString insert = clsString("insert into Scritte (idRiga,Valore,Testo) values(") +
                                     (first + written) + ",1,'nuova')";
            if (!linked_ || client_.SqlExecute(insert) != 1)
                return -1;
            ++written;
        }
        return written;
    }

private:
    Recording tcp_{"tcp"};
    ferrolo::TFerroloClient client_{"client"};
    bool linked_ = false;
};

}  // namespace

int main()
{
    benchclienti::Banco banco("bench_server", kRows, 1);
    const fs::path& folder = banco.folder;
    const std::string& file = banco.file;
    ferrolo::TFerroloArchive& archive = banco.archive;
    ferrolo::TFerroloServer server("server");
    Serve(server, archive);
    bench::EchoServer echo;

    std::vector<clsString> requests;
    if (!Reader(server.BoundPort()).Read(&requests) || requests.empty()) {
        std::printf("FAILED: the first client did not read the table's %d rows\n", kRows);
        return 1;
    }
    const auto count = static_cast<long long>(requests.size());
    std::printf("%lld requests a client\n", count);
    // Reads that missed a value or a reply, writes that were refused: on either side they fail the run.
    std::atomic<int> failedServer{0};
    std::atomic<int> failedEcho{0};
    std::printf("%-8s %14s %14s %7s %9s\n", "clients", "server/s", "echo/s", "ratio", "to 8");
    double atEight = 0;
    for (const int clients : {1, 8, 32, 64}) {
        std::vector<std::unique_ptr<Reader>> readers;
        std::vector<std::function<bool()>> reads;
        std::vector<std::function<bool()>> replays;
        for (int c = 0; c < clients; ++c) {
            readers.push_back(std::make_unique<Reader>(server.BoundPort()));
            reads.push_back(Counted([reader = readers.back().get()] { return reader->Read(nullptr); }, failedServer));
            replays.push_back(Counted([&] { return Replay(echo.Port(), requests); }, failedEcho));
        }
        const double served = Rate(reads, count);
        const double plain = Rate(replays, count);
        if (clients == 8)
            atEight = served;
        std::printf("%-8d %14.0f %14.0f %7.2f %9.2f\n", clients, served, plain, served / plain,
                    atEight > 0 ? served / atEight : 0.0);
    }
    // The writes go to a table of 10^5 rows of the same archive; those kept in memory to the same table of a copy.
    benchclienti::Banco copy("bench_server_memory", kRows, 1);
    ferrolo::TFerroloServer memory("memory");
    Serve(memory, copy.archive);
    {
        const std::string rows = (folder / "scritte.qfa").string();
        MakeArchive(rows, kWriteRows, 1);
        ferrolo::TFerroloArchive source("scritte");
        source.SetArchive(rows);
        source.SetConnected(true);
        const ferrolo::clsRowSet& table = *source.Engine().FindRowSet(clsString("Righe"));
        const int made = AddWritten(server, archive, table);
        if (AddWritten(memory, copy.archive, table) != made) {
            std::printf("FAILED: the copy's written table differs\n");
            return 1;
        }
        std::printf("%d rows in the written table\n", made);
    }
    server.SaveEachWrite = true;
    memory.SaveEachWrite = false;
    // What the disk gives: a writer waits at least a sync of its record, so that no more than this many writers
    // over a sync's time can be on disk a second.
    std::vector<double> lone;
    MeasureSyncs((folder / "sync.prova").string(), lone);
    const double sync = Median(lone);
    std::printf("a sync of the disk takes %.2f ms (median): at most %.0f and %.0f saved writes/s at 8 and 64 writers\n",
                sync, 8000 / sync, 64000 / sync);
    // A saved write waits a sync beside the round trip of a write kept in memory: the ratio at one sync of the disk,
    // its syncs measured one after the other while the writes kept in memory run (they leave the disk alone), in turn
    // with the saved ones, as the disk shared with other jobs varies and stalls. Like the rates, the sync is a mean
    // over the same stretch (the median beside it); the share of that ratio the saved writes reached beside it.
    std::printf("%-8s %10s %10s %7s %9s %9s %8s %8s %7s %7s\n", "writers", "saved/s", "unsaved/s", "ratio", "saved",
                "unsaved", "sync ms", "mean ms", "1 sync", "share");
    // Each writer's ids start at a multiple of this.
    constexpr int kSpan = 1000000;
    int first = kSpan;
    // The rows written on each side, saved and in memory.
    long long added[2] = {};
    bool worked = true;
    for (const int clients : {8, 64}) {
        std::vector<std::unique_ptr<Reader>> writers[2];
        for (int c = 0; c < clients; ++c) {
            writers[0].push_back(std::make_unique<Reader>(server.BoundPort()));
            writers[1].push_back(std::make_unique<Reader>(memory.BoundPort()));
        }
        double seconds[2] = {};
        long long rows[2] = {};
        std::vector<double> syncs;
        for (int round = 0; round < kRounds; ++round) {
            for (const int side : {0, 1}) {
                std::atomic<bool> stop{false};
                std::thread disk;
                if (side == 1)
                    disk = std::thread([&] { MeasureSyncs((folder / "sync.prova").string(), syncs, &stop); });
                std::vector<int> written(static_cast<std::size_t>(clients), 0);
                const auto start = std::chrono::steady_clock::now();
                std::vector<std::thread> threads;
                for (int c = 0; c < clients; ++c)
                    threads.emplace_back([&, c] {
                        written[static_cast<std::size_t>(c)] =
                            writers[side][static_cast<std::size_t>(c)]->Write(first + c * kSpan, start + kRound);
                    });
                for (auto& thread : threads)
                    thread.join();
                stop = true;
                if (disk.joinable())
                    disk.join();
                seconds[side] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                first += clients * kSpan;
                long long done = 0;
                for (const int each : written) {
                    if (each < 0)
                        ++failedServer;
                    done += std::max(each, 0);
                }
                rows[side] += done;
                added[side] += done;
                worked = worked && done > 0;
            }
        }
        const double rates[2] = {seconds[0] > 0 ? rows[0] / seconds[0] : 0, seconds[1] > 0 ? rows[1] / seconds[1] : 0};
        // A writer's round trip without saves, in seconds.
        const double trip = rates[1] > 0 ? clients / rates[1] : 0;
        const double mean = Mean(syncs);
        const double bound = trip > 0 ? trip / (mean / 1000 + trip) : 0;
        const double ratio = rates[1] > 0 ? rates[0] / rates[1] : 0;
        std::printf("%-8d %10.0f %10.0f %7.3f %9lld %9lld %8.2f %8.2f %7.2f %7.2f\n", clients, rates[0], rates[1], ratio,
                    rows[0], rows[1], Median(syncs), mean, bound, bound > 0 ? ratio / bound : 0.0);
    }
    // Every write is there, once.
    const int written[2] = {WrittenRows(server, archive), WrittenRows(memory, copy.archive)};
    bool whole = failedServer == 0 && failedEcho == 0 && worked;
    if (!worked)
        std::printf("FAILED: a side of the writes wrote no row\n");
    if (failedServer != 0 || failedEcho != 0)
        std::printf("FAILED: %d server clients and %d echo clients did not finish their work\n", failedServer.load(),
                    failedEcho.load());
    for (const int side : {0, 1}) {
        if (written[side] != kWriteRows + added[side]) {
            std::printf("FAILED: the written table %s holds %d rows, not %lld\n", side == 0 ? "saved" : "in memory",
                        written[side], kWriteRows + added[side]);
            whole = false;
        }
    }
    // What a start after a crash would find: the file with its journal.
    {
        ferrolo::TFerroloArchive fresh("fresh");
        fresh.SetArchive(file);
        fresh.SetConnected(true);
        ferrolo::ReplayJournal(fresh);
        fresh.SetUserId(0);
        const int onDisk = fresh.SqlExecuteCount(clsString("select * from Scritte"));
        if (onDisk < kWriteRows + added[0]) {
            std::printf("FAILED: the file and its journal hold %d rows, not at least %lld\n", onDisk,
                        kWriteRows + added[0]);
            whole = false;
        }
    }
    memory.SetConnected(false);
    server.SetConnected(false);
    return whole ? 0 : 1;
}
