// Requests per second through the TCP components (the client compresses and sends, the server reads, evaluates
// under its lock and replies) against a plain loopback echo server that returns the same framed bytes with one
// thread per connection and no decompression. Both sides are driven by the same client component; 1 and 8
// clients, 64-byte and 64 KiB payloads; one run each, and the ratio. Then the processor time the idle server takes
// over two seconds once its clients are gone (goal: under 5 %).
#include "engine/VornFerrolo/net/VornTcp.h"
#include "bench/support/EchoServer.h"
#include "bench/support/TempoBench.h"


#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using vornbase::clsString;

class ReplyServer : public vsockets::TVornTcpServer {
public:
    ReplyServer() : TVornTcpServer("bench") { Host = "127.0.0.1"; }
    ~ReplyServer() override { CloseSocketServer(); }
    bool CreateSocketServer() override
    {
        CloseSocketServer();
        auto server = std::make_unique<vsockets::clsFerroloServer>(this);
        server->LogSink = [](const clsString&) {};
        InstallSocketServer(std::move(server));
        return true;
    }
    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override
    {
        packet->SkipHeader();
        packet->UnPack_string(text_);
        packet->Reset();
        packet->Pack_string(text_);
        return true;
    }

private:
    clsString text_;
};

clsString Payload(int size)
{
    static const char words[][8] = {"conto ", "rata ", "2024 ", "Milano ", "spesa ", "15,50 ", "scala "};
    std::mt19937 generator(7);
    clsString text;
    while (text.Length() < size)
        text += words[generator() % 7];
    return clsString(std::string(text.Text(), static_cast<std::size_t>(size)).c_str());
}

// Requests answered with anything but the text sent, in every run of both sides.
std::atomic<int> sbagliate{0};

double RequestsPerSecond(int port, int clients, int requests, const clsString& payload)
{
    std::atomic<int> failures{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> callers;
    for (int c = 0; c < clients; ++c) {
        callers.emplace_back([&] {
            vsockets::TVornTcpClient client("client");
            client.Host = "127.0.0.1";
            client.Port = port;
            client.SetConnected(true);
            clsString back;
            for (int r = 0; r < requests; ++r) {
                client.Packet.Reset();
                client.Packet.Pack_string(payload);
                if (!client.SendPacket(&client.Packet, false) || !client.GetPacket(&client.Packet)) {
                    ++failures;
                    continue;
                }
                client.Packet.SkipHeader();
                client.Packet.UnPack_string(back);
                // The whole text comes back, not its length alone.
                if (back.Length() != payload.Length() || std::string(back.Text(), static_cast<std::size_t>(back.Length())) !=
                                                             std::string(payload.Text(), static_cast<std::size_t>(payload.Length())))
                    ++failures;
            }
        });
    }
    for (auto& caller : callers)
        caller.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failures != 0)
        std::printf("  ERRORE: %d failed requests\n", failures.load());
    sbagliate += failures.load();
    return clients * requests / seconds;
}

}  // namespace

int main()
{
    ReplyServer components;
    components.SetConnected(true);
    bench::EchoServer echo;
    std::printf("%-8s %-8s %14s %14s %7s\n", "clients", "payload", "components/s", "echo/s", "ratio");
    for (const int clients : {1, 8}) {
        for (const int size : {64, 65536}) {
            const int requests = (size == 64 ? 4000 : 400) / clients;
            const clsString payload = Payload(size);
            const double ours = RequestsPerSecond(components.BoundPort(), clients, requests, payload);
            const double theirs = RequestsPerSecond(echo.Port(), clients, requests, payload);
            std::printf("%-8d %-8d %14.0f %14.0f %7.2f\n", clients, size, ours, theirs, ours / theirs);
        }
    }
    const bench::Tempo inattivo = bench::Misura([] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
    std::printf("idle server: %.1f %% of one processor over %.1f s (goal under 5 %%)\n",
                100 * inattivo.Cpu / inattivo.Muro, inattivo.Muro);
    return sbagliate == 0 ? 0 : 1;
}
