// The engine server's host killed with SIGKILL while writers insert rows and another client saves the archive again and
// again (each save written beside the inserts), then its folder disturbed as an operator
// or a disk would leave it: nothing, a copy (cp -a) started instead, a move (mv) to another filesystem (/dev/shm and
// the disk, in turn), a touch of the archive, a byte of the journal's last or middle record flipped, the journal cut
// in the middle of its records. The host is started again on the folder: every insert a writer saw acknowledged is
// there, or the start is refused with a "journal refused" line naming the journal and the archive.
// Fails (exit 1) when a start lost an acknowledged insert, when a refused start named not both files, or when no
// insert was acknowledged.
// The same program is the host: "bench_ferrolo_crash host <folder>" serves the folder's palvero.ini until SIGTERM.
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/remote/FerrPalvero.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "screen/VornFerrolo/remote/FerroloJournal.h"
#include "bench/support/ClientiBench.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

constexpr int kRounds = 20;
constexpr int kWriters = 4;
// Ids of a writer's rows: its number times this, plus its count.
constexpr int kSpan = 1000000;
constexpr char kArchive[] = "righe.qfa";
constexpr char kLog[] = "palvero.log";
constexpr char kUser[] = "anna";
constexpr char kPassword[] = "primavera";

std::atomic<bool> stopping{false};

int Host(const std::string& folder)
{
    fs::current_path(folder);
    std::signal(SIGTERM, [](int) { stopping = true; });
    ferrolo::TFerrPalvero host("palvero");
    // The socket opens after the start, as the hosting program opens it.
    host.Start();
    host.SetConnected(true);
    if (!host.Connected())
        return 3;
    while (!stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        host.Tick();
    }
    host.Stop();
    return 0;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where each record of the journal starts, and where the last ends: a header of 28 bytes, then each record its head
// of 12 bytes (its length first) and its bytes.
std::vector<std::size_t> RecordStarts(const std::string& bytes)
{
    std::vector<std::size_t> starts;
    std::size_t at = 28;
    while (at + 12 <= bytes.size() && bytes.compare(at, 12, std::string(12, '\0')) != 0) {
        starts.push_back(at);
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
                            static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
                            static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 2])) << 16;
        at += 12 + length;
    }
    starts.push_back(at);
    return starts;
}

int Run(const std::string& self, const fs::path& folder)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The host's own output goes to a file of its folder.
        const int out = ::open((folder / "host.out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(self.c_str(), self.c_str(), "host", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

class Client {
public:
    explicit Client(int port)
    {
        client_.ReplyTimeout = 10000;
        linked_ = client_.ImpostaClient(&tcp_, clsString("127.0.0.1:") + port, clsString(kUser), clsString(kPassword));
    }
    ~Client() { client_.SetVornTcpClient(nullptr); }
    bool Linked() const { return linked_; }
    // False when it was refused or the host went: the client says "no connection" by throwing.
    bool Insert(int id)
    {
        try {
            return client_.SqlExecute(clsString("insert into Righe (idRiga,Valore,Testo) values(") + id +
                                      ",1,'scritta dopo il salvataggio')") == 1;
        } catch (const std::exception&) {
            return false;
        }
    }
    // False when the save failed or the host went.
    bool Save()
    {
        try {
            return client_.Save(false);
        } catch (const std::exception&) {
            return false;
        }
    }
    // The rows of ids from `first` to before `last`, -1 when the query failed.
    int Count(int first, int last)
    {
        try {
            const int query = client_.SqlQuery(clsString("select * from Righe where idRiga >= ") + first +
                                                   " and idRiga < " + last,
                                               clsString());
            if (query < 0)
                return -1;
            const int rows = client_.SqlGetRowCount(query);
            client_.SqlClose(query);
            return rows;
        } catch (const std::exception&) {
            return -1;
        }
    }

private:
    vsockets::TVornTcpClient tcp_{"tcp"};
    ferrolo::TFerroloClient client_{"client"};
    bool linked_ = false;
};

// Waits until the host on the folder serves a login or ends; the host's exit status, or -1 while it serves.
int Started(pid_t pid, int port)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (Client(port).Linked())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return 124;
}

enum class Disturbance { None, Copy, Move, Touch, FlipLast, FlipMiddle, Cut };

struct Totals {
    const char* name;
    Disturbance disturbance;
    long long acknowledged = 0;
    long long started = 0;
    long long found = 0;
    long long saves = 0;
    int refused = 0;
    int lines = 0;
    int lost = 0;
    int unnamed = 0;
    int failed = 0;
};

void Shell(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::printf("  %s failed\n", command.c_str());
}

void Flip(const fs::path& journal, bool last, std::mt19937& random)
{
    const std::string bytes = Bytes(journal);
    const std::vector<std::size_t> starts = RecordStarts(bytes);
    if (starts.size() < 3)
        return;
    const std::size_t record = last ? starts.size() - 2 : (starts.size() - 1) / 2;
    const std::size_t from = starts[record];
    const std::size_t at = from + random() % (starts[record + 1] - from);
    std::fstream file(journal, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.put(static_cast<char>(bytes[at] ^ (1 << (random() % 8))));
}

// One round: the host started on a new folder, writers inserting until the host is killed, the folder disturbed,
// the host started again and what it serves counted.
void Round(const std::string& self, const fs::path& model, const fs::path& disk, const fs::path& memory, int round,
           Totals& totals, std::mt19937& random)
{
    const fs::path home = (round % 2 == 0 ? disk : memory) / ("giro" + std::to_string(round));
    const fs::path other = (round % 2 == 0 ? memory : disk) / ("giro" + std::to_string(round));
    fs::remove_all(home);
    fs::remove_all(other);
    fs::create_directories(home);
    fs::copy_file(model, home / kArchive);
    ferrolo::TFerroloServer probe("probe");
    probe.Host = "127.0.0.1";
    probe.Port = 0;
    probe.SetConnected(true);
    const int port = probe.BoundPort();
    probe.SetConnected(false);
    std::ofstream(home / "palvero.ini", std::ios::binary)
        << ":\nIP=127.0.0.1\nPort=" << port << "\nArchive=" << kArchive << "\nLogFile=" << kLog << "\nUser=" << kUser
        << ":" << ferrolo::UserPasswordHash(kUser, kPassword) << "\n";
    pid_t pid = Run(self, home);
    if (Started(pid, port) != -1) {
        std::printf("  round %d: the host did not start:\n%s\n", round, Bytes(home / kLog).c_str());
        ++totals.failed;
        return;
    }
    std::vector<int> acknowledged(kWriters, 0);
    std::atomic<int> linked{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            Client client(port);
            ++linked;
            while (client.Linked() && client.Insert((w + 1) * kSpan + acknowledged[w]))
                ++acknowledged[w];
        });
    std::atomic<int> saves{0};
    writers.emplace_back([&] {
        Client client(port);
        ++linked;
        while (client.Linked() && client.Save()) {
            ++saves;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The kill comes once every writer and the saver logged in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (linked < kWriters + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 900));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (auto& writer : writers)
        writer.join();

    fs::path start = home;
    const fs::path journal = home / ferrolo::clsJournal::FileOf(kArchive);
    switch (totals.disturbance) {
    case Disturbance::None:
        break;
    case Disturbance::Copy:
        start = home.string() + ".copia";
        Shell("cp -a '" + home.string() + "' '" + start.string() + "'");
        break;
    case Disturbance::Move:
        start = other;
        fs::create_directories(other.parent_path());
        Shell("mv '" + home.string() + "' '" + other.string() + "'");
        break;
    case Disturbance::Touch:
        Shell("touch '" + (home / kArchive).string() + "'");
        break;
    case Disturbance::FlipLast:
    case Disturbance::FlipMiddle:
        Flip(journal, totals.disturbance == Disturbance::FlipLast, random);
        break;
    case Disturbance::Cut: {
        const std::vector<std::size_t> starts = RecordStarts(Bytes(journal));
        Shell("truncate -s " + std::to_string((28 + starts.back()) / 2) + " '" + journal.string() + "'");
        break;
    }
    }
    const std::string before = Bytes(start / kLog);
    pid = Run(self, start);
    const int status = Started(pid, port);
    const std::string log = Bytes(start / kLog).substr(before.size());
    const auto lines = [&](const std::string& kind) {
        int n = 0;
        for (std::size_t at = log.find("\tjournal\t" + kind); at != std::string::npos;
             at = log.find("\tjournal\t" + kind, at + 1))
            ++n;
        return n;
    };
    totals.lines += lines("refused") + lines("dropped");
    int total = 0;
    for (const int each : acknowledged)
        total += each;
    totals.acknowledged += total;
    totals.saves += saves;
    if (status != -1) {
        ++totals.refused;
        const std::string named = std::string("\tjournal\trefused\t") + ferrolo::clsJournal::FileOf(kArchive) + "\t" +
                                  kArchive + "\t";
        if (log.find(named) == std::string::npos) {
            std::printf("  round %d: the start ended (%d) without naming both files:\n%s\n", round, status,
                        log.c_str());
            ++totals.unnamed;
        }
    } else {
        totals.started += total;
        Client reader(port);
        for (int w = 0; w < kWriters; ++w) {
            const int found = reader.Count((w + 1) * kSpan, (w + 1) * kSpan + acknowledged[w]);
            totals.found += found;
            if (found != acknowledged[w]) {
                std::printf("  round %d writer %d: %d of %d acknowledged inserts found; the log after the start:\n%s",
                            round, w, found, acknowledged[w], log.c_str());
                ++totals.lost;
            }
        }
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::error_code error;
    fs::remove_all(home, error);
    fs::remove_all(other, error);
    fs::remove_all(home.string() + ".copia", error);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "host")
        return Host(argv[2]);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string own = "bench_crash_" + std::to_string(::getpid());
    const fs::path disk = fs::temp_directory_path() / own;
    const fs::path memory = fs::path("/dev/shm") / own;
    fs::create_directories(disk);
    fs::create_directories(memory);
    const fs::path model = disk / "modello.qfa";
    benchclienti::MakeArchive(model.string(), 1000, 1);
    std::mt19937 random(argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 141u);
    std::vector<Totals> table{{"nothing", Disturbance::None},
                              {"cp -a", Disturbance::Copy},
                              {"mv to the other filesystem", Disturbance::Move},
                              {"touch of the archive", Disturbance::Touch},
                              {"byte flipped, last record", Disturbance::FlipLast},
                              {"byte flipped, middle record", Disturbance::FlipMiddle},
                              {"journal cut in half", Disturbance::Cut}};
    bool whole = true;
    std::printf("%-28s %6s %12s %12s %12s %7s %8s %6s %6s\n", "disturbance", "rounds", "acknowledged", "of started",
                "found", "saves", "refused", "lines", "lost");
    for (Totals& each : table) {
        for (int round = 0; round < kRounds; ++round)
            Round(self, model, disk, memory, round, each, random);
        std::printf("%-28s %6d %12lld %12lld %12lld %7lld %8d %6d %6d\n", each.name, kRounds, each.acknowledged,
                    each.started, each.found, each.saves, each.refused, each.lines, each.lost);
        std::fflush(stdout);
        whole = whole && each.lost == 0 && each.unnamed == 0 && each.failed == 0 && each.acknowledged > 0;
    }
    std::error_code error;
    fs::remove_all(disk, error);
    fs::remove_all(memory, error);
    if (!whole)
        std::printf("FAILED: acknowledged inserts lost, a refusal without both files, or a round without writes\n");
    return whole ? 0 : 1;
}
