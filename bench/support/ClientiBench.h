#pragma once
// What the engine's remote benches share: a client that keeps its requests, an archive of rows to read, the
// recorded requests replayed to an echo server, and the rate of clients working each on its own thread.
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace benchclienti {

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
    std::vector<vornbase::clsString>* Sent = nullptr;
};

// An archive file with a table "Righe" (idRiga, Valore, Testo) of `rows` rows; Valore is i*7 mod 1000 plus `first`.
inline void MakeArchive(const std::string& file, int rows, int first)
{
    using vornbase::clsString;
    ferrolo::TFerroloArchive archive("modello");
    archive.New(file, "");
    auto table = std::make_unique<ferrolo::clsRowSet>(&archive.Engine(), ferrolo::clsRowSet::KindTable);
    table->SetTableInfo(ferrolo::clsTableInfo(nullptr, clsString("Righe"), clsString("idRiga,Valore,Testo"),
                                              clsString("LLT"), clsString("idRiga"), clsString(), clsString(), false,
                                              nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(),
                                              clsString(), clsString()));
    for (int i = 0; i < rows; ++i) {
        const int row = table->NewDataRow(false);
        table->SetTextFieldByColumn(0, row, clsString() + (i + 1), 0);
        table->SetTextFieldByColumn(1, row, clsString() + (i * 7 % 1000 + first), 0);
        table->SetTextFieldByColumn(2, row, clsString("riga ") + i, 0);
    }
    archive.Engine().AddRowSet(clsString("Righe"), std::move(table));
    archive.Save(false);
}

// A folder of its own under the temporary one (its name and the process's id), holding an archive made by
// MakeArchive that the archive component is connected to; the folder goes at the end.
struct Banco {
    Banco(const std::string& name, int rows, int first)
        : folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
          file((folder / "righe.qfa").string())
    {
        std::filesystem::create_directories(folder);
        MakeArchive(file, rows, first);
        archive.SetArchive(file);
        archive.SetConnected(true);
    }
    Banco(const Banco&) = delete;
    Banco& operator=(const Banco&) = delete;
    ~Banco()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    const std::filesystem::path folder;
    const std::string file;
    ferrolo::TFerroloArchive archive{"server archive"};
};

// The recorded requests sent to the echo server, each reply awaited.
inline bool Replay(int port, const std::vector<vornbase::clsString>& requests)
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

// Requests a second of the clients' works, each on a thread of its own; `riuscito`, when given, turns false when a
// work failed.
inline double Rate(const std::vector<std::function<bool()>>& works, long long requests, bool* riuscito = nullptr)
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
    if (riuscito != nullptr && failures != 0)
        *riuscito = false;
    return static_cast<double>(works.size()) * static_cast<double>(requests) / seconds;
}

}  // namespace benchclienti
