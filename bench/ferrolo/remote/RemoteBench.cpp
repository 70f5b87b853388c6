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
#include "bench/support/ClientiBench.h"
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
using benchclienti::Rate;
using benchclienti::Recording;
using benchclienti::Replay;
using vornbase::clsString;

constexpr int kRows = 10000;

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
        // Every row read, with its value as the archive holds it (Valore is i * 7 % 1000 of row i).
        long long atteso = 0;
        for (int i = 0; i < kRows; ++i)
            atteso += i * 7 % 1000;
        return open_ && listed && total == atteso && total > 0;
    }

private:
    Recording tcp_{"tcp"};
    ferrolo::TFerroloClient client_{"client"};
    ferrolo::TFerroloDataSet form_{nullptr};
    bool open_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchclienti::Banco banco("bench_remote", kRows, 0);
    ferrolo::TFerroloArchive& archive = banco.archive;
    ferrolo::TFerroloServer server("server");
    server.Host = "127.0.0.1";
    server.SetFerroloArchive(&archive);
    server.SetConnected(true);
    bench::EchoServer echo;

    std::vector<clsString> requests;
    bool riuscito = Form(server.BoundPort()).Read(&requests) && !requests.empty();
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
        const double remote = Rate(reads, count, &riuscito);
        const double plain = Rate(replays, count, &riuscito);
        std::printf("%-8d %14.0f %14.0f %7.2f\n", clients, remote, plain, remote / plain);
    }
    server.SetConnected(false);
    if (!riuscito)
        std::printf("ERRORE: a client did not read every row or the echo did not answer every request\n");
    return riuscito ? 0 : 1;
}
