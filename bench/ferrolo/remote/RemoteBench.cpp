// What a form on a remote archive feels: a data set on an engine client opens a table of 10^4 rows, reads it field
// by field (SqlGetIntFieldByName, SqlNext) and lists the tables, through the engine server over loopback TCP;
// against the same request packets sent to the plain loopback echo server of the TCP bench, which returns them
// without decompressing or evaluating. 1 and 8 clients; one run each, requests per second and their ratio
// (goal: at least 0.4).
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "screen/VornFerrolo/remote/FerroloServer.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "bench/support/EchoServer.h"

#include <QApplication>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

constexpr int kRows = 10000;

// A TCP client that keeps a copy of every request it sends.
class Recording : public vsockets::TVornTcpClient {
public:
    using TVornTcpClient::TVornTcpClient;
    bool SendPacket(vsockets::clsTcpPacket* packet, bool reset) override
    {
        if (Sent != nullptr)
            Sent->push_back(*packet);
        return TVornTcpClient::SendPacket(packet, reset);
    }
    std::vector<clsString>* Sent = nullptr;
};

void MakeArchive(const std::string& file)
{
    ferrolo::TFerroloArchive archive("modello");
    archive.New(file, "");
    auto table = std::make_unique<ferrolo::clsRowSet>(&archive.Engine(), ferrolo::clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Righe"), clsString("idRiga,Valore,Testo"),
                                              clsString("LLT"), clsString("idRiga"), clsString(), clsString(), false,
                                              nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(),
                                              clsString(), clsString()));
    for (int i = 0; i < kRows; ++i) {
        const int row = table->NewDataRow(false);
        table->SetTextFieldByColumn(0, row, clsString() + (i + 1), 0);
        table->SetTextFieldByColumn(1, row, clsString() + (i * 7 % 1000), 0);
        table->SetTextFieldByColumn(2, row, clsString("riga ") + i, 0);
    }
    archive.Engine().AddRowSet(clsString("Righe"), std::move(table));
    archive.Save(false);
}

// One form on its own connection: the data set opens the table on the program's thread; Read then reads every
// row's field and lists the tables, on a thread of its own.
class Form {
public:
    explicit Form(int port)
    {
        if (!client_.ImpostaClient(&tcp_, clsString("127.0.0.1:") + port, clsString(), clsString()))
            return;
        form_.SetFerroloArchive(&client_);
        form_.SetSql(clsString("select * from Righe"));
        open_ = form_.Reload(true) && form_.GetRowCount() == kRows;
    }
    ~Form()
    {
        form_.SetFerroloArchive(nullptr);
        client_.SetVornTcpClient(nullptr);
    }
    bool Read(std::vector<clsString>* sent)
    {
        tcp_.Sent = sent;
        const int query = form_.GetSqlId();
        long long total = 0;
        client_.SqlFirst(query);
        for (int row = 0; row < kRows; ++row) {
            total += client_.SqlGetIntFieldByName(query, clsString("Valore"), -1);
            client_.SqlNext(query);
        }
        vornbase::clsStrings tables;
        const bool listed = client_.ListTables(tables, -1, false, true) > 0;
        tcp_.Sent = nullptr;
        return open_ && listed && total > 0;
    }

private:
    Recording tcp_{"tcp"};
    ferrolo::TFerroloClient client_{"client"};
    ferrolo::TFerroloDataSet form_{nullptr};
    bool open_ = false;
};

// The recorded requests sent to the echo server, each reply awaited.
bool Replay(int port, const std::vector<clsString>& requests)
{
    vsockets::TVornTcpClient tcp("echo");
    tcp.Host = "127.0.0.1";
    tcp.Port = port;
    tcp.SetConnected(true);
    for (const auto& request : requests) {
        tcp.Packet.SetData(request);
        if (!tcp.SendPacket(&tcp.Packet, false) || !tcp.GetPacket(&tcp.Packet))
            return false;
    }
    return true;
}

// Requests a second of the clients' works, each on a thread of its own.
double Rate(const std::vector<std::function<bool()>>& works, long long requests)
{
    std::atomic<int> failures{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (const auto& work : works)
        threads.emplace_back([&] { failures += work() ? 0 : 1; });
    for (auto& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failures != 0)
        std::printf("  %d clients failed\n", failures.load());
    return static_cast<double>(works.size()) * static_cast<double>(requests) / seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const fs::path folder = fs::temp_directory_path() / ("bench_remote_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "righe.qfa").string();
    MakeArchive(file);

    ferrolo::TFerroloArchive archive("server archive");
    archive.SetArchive(file);
    archive.SetConnected(true);
    ferrolo::TFerroloServer server("server");
    server.Host = "127.0.0.1";
    server.SetFerroloArchive(&archive);
    server.SetConnected(true);
    bench::EchoServer echo;

    std::vector<clsString> requests;
    Form(server.BoundPort()).Read(&requests);
    std::printf("%zu requests a form\n", requests.size());
    std::printf("%-8s %14s %14s %7s\n", "clients", "remote/s", "echo/s", "ratio");
    const auto count = static_cast<long long>(requests.size());
    for (const int clients : {1, 8}) {
        std::vector<std::unique_ptr<Form>> forms;
        std::vector<std::function<bool()>> reads;
        std::vector<std::function<bool()>> replays;
        for (int c = 0; c < clients; ++c) {
            forms.push_back(std::make_unique<Form>(server.BoundPort()));
            reads.emplace_back([form = forms.back().get()] { return form->Read(nullptr); });
            replays.emplace_back([&] { return Replay(echo.Port(), requests); });
        }
        const double remote = Rate(reads, count);
        const double plain = Rate(replays, count);
        std::printf("%-8d %14.0f %14.0f %7.2f\n", clients, remote, plain, remote / plain);
    }
    server.SetConnected(false);
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
}
