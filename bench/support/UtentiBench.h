#pragma once
// What the engine server's benches with accounts share: a client logged in as a user, the text a call raised, the
// process's peak of resident memory, and another user reading ten rows again and again on a thread of its own.
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace benchutenti {

// A client on its own connection, logged in as the user.
struct Client {
    Client(int port, const char* name, const char* password, int replyTimeout = 30000)
    {
        linked = client.ImpostaClient(&tcp, vornbase::clsString("127.0.0.1:") + port, vornbase::clsString(name),
                                      vornbase::clsString(password));
        client.ReplyTimeout = replyTimeout;
    }
    ~Client() { client.SetVornTcpClient(nullptr); }
    vsockets::TVornTcpClient tcp{"tcp"};
    ferrolo::TFerroloClient client{"client"};
    bool linked = false;
};

// What the call raised ("5": over a bound); empty when it was answered.
inline std::string Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::string();
}

// The process's peak of resident memory, in bytes.
inline std::int64_t PeakResident()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// The peak starts again from what the process holds now.
inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The other user ("bruno", "estate") counting ten rows of Righe after each pause, each answer timed.
class Other {
public:
    Other(int port, std::chrono::milliseconds pause, int replyTimeout)
        : bruno_(port, "bruno", "estate", replyTimeout)
    {
        thread_ = std::thread([this, pause] {
            while (!done_) {
                const auto start = std::chrono::steady_clock::now();
                int rows = -1;
                const std::string raised = Raised([&] {
                    rows = bruno_.client.SqlExecuteCount(vornbase::clsString("select * from Righe where idRiga <= 10"));
                });
                const double took =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                slowest_ = std::max(slowest_.load(), took);
                ++(bruno_.linked && raised.empty() && rows == 10 ? served_ : missed_);
                std::this_thread::sleep_for(pause);
            }
        });
    }
    Other(const Other&) = delete;
    Other& operator=(const Other&) = delete;
    ~Other() { Stop(); }
    void Stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // The slowest answer in ms since the start or the last reset.
    double Slowest() const { return slowest_; }
    void ResetSlowest() { slowest_ = 0; }
    int Served() const { return served_; }
    int Missed() const { return missed_; }

private:
    Client bruno_;
    std::atomic<bool> done_{false};
    std::atomic<double> slowest_{0};
    std::atomic<int> served_{0};
    std::atomic<int> missed_{0};
    std::thread thread_;
};

}  // namespace benchutenti
