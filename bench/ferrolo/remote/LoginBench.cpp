// The server's host with its default settings and two accounts: 64 clients with the right password connect at
// once and all log in. Then a flood of failed logins of made-up names, each from an address of its own, runs past
// the failures the host remembers while four addresses guess at one account, and that account's own address logs
// in with its password; then the four guess as long at the other account, without a flood: the throttle's own rate.
// Fails (exit 1) when a client of the 64 is not admitted, when the flood got the account's guesses checked more
// than the throttle's own rate (two turns of slack), when the account's own login was refused or waited longer than
// 2 s, or when the flood did not pass the remembered failures.
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/VornFerrolo/remote/FerrPalvero.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "bench/support/ClientiBench.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vornbase::clsString;

constexpr char kUser[] = "anna";
constexpr char kPassword[] = "primavera";
// An account guessed at without a flood, for the throttle's own rate.
constexpr char kOther[] = "bruno";
constexpr int kClients = 64;

class Client {
public:
    Client(int port, const char* password)
    {
        try {
            linked_ = client_.ImpostaClient(&tcp_, clsString("127.0.0.1:") + port, clsString(kUser),
                                            clsString(password));
        } catch (const std::exception&) {
            linked_ = false;
        }
    }
    ~Client() { client_.SetVornTcpClient(nullptr); }
    bool Linked() const { return linked_; }

private:
    vsockets::TVornTcpClient tcp_{"tcp"};
    ferrolo::TFerroloClient client_{"client"};
    bool linked_ = false;
};

// A login frame as a peer writes it: its length, then its packet compressed.
std::string LoginFrame(const std::string& name, const std::string& password)
{
    vsockets::clsTcpPacket packet;
    packet.Reset();
    packet.Pack_int(25);
    packet.Pack_string(clsString());
    packet.Pack_string(clsString::FromStdString(name));
    packet.Pack_string(clsString::FromStdString(password));
    clsString block;
    block.AssignBytes(packet.Buffer(), packet.Length());
    block.CompressLZ(false, 9, 2);
    clsString frame;
    frame.AppendVarint(static_cast<std::uint32_t>(block.Length()));
    frame.Append(block);
    return std::string(frame.Buffer(), static_cast<std::size_t>(frame.Length()));
}

// A failed login from the address; how long its answer took, negative when none came in 20 s.
double Guess(int port, in_addr_t address, const std::string& name)
{
    const std::string frame = LoginFrame(name, "sbagliata");
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval deadline{20, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    const auto start = Clock::now();
    char byte = 0;
    const bool answered = ::bind(descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                          ::connect(descriptor, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
                          ::send(descriptor, frame.data(), frame.size(), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(frame.size()) &&
                          ::recv(descriptor, &byte, 1, 0) > 0;
    ::close(descriptor);
    return answered ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
}

}  // namespace

int main()
{
    const fs::path folder = fs::temp_directory_path() / ("bench_logins_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    benchclienti::MakeArchive((folder / "righe.qfa").string(), 1000, 1);
    int port = 0;
    {
        ferrolo::TFerroloServer probe("probe");
        probe.Host = "127.0.0.1";
        probe.Port = 0;
        probe.SetConnected(true);
        port = probe.BoundPort();
        probe.SetConnected(false);
    }
    std::ofstream(folder / "palvero.ini", std::ios::binary)
        << ":\nIP=127.0.0.1\nPort=" << port << "\nArchive=" << (folder / "righe.qfa").string()
        << "\nLogFile=" << (folder / "palvero.log").string() << "\nUser=" << kUser << ":"
        << ferrolo::UserPasswordHash(kUser, kPassword) << "\nUser=" << kOther << ":"
        << ferrolo::UserPasswordHash(kOther, "estate") << "\n";
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    ferrolo::TFerrPalvero host("palvero");
    host.Start();
    // Every line written, none summed up: the log then counts the guesses the host checked.
    host.LogInterval = std::chrono::milliseconds(0);
    host.SetConnected(true);
    fs::current_path(previous);
    if (!host.Connected()) {
        std::printf("FAILED: the host did not start\n");
        return 1;
    }
    bool whole = true;

    // An office starting together.
    {
        std::atomic<int> admitted{0};
        std::vector<std::unique_ptr<Client>> clients(kClients);
        std::vector<std::thread> logins;
        const auto start = Clock::now();
        for (auto& client : clients)
            logins.emplace_back([&] {
                client = std::make_unique<Client>(port, kPassword);
                if (client->Linked())
                    ++admitted;
            });
        for (auto& login : logins)
            login.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%d clients logging in at once: %d admitted in %.1f s\n", kClients, admitted.load(), seconds);
        whole = whole && admitted == kClients;
    }

    // The guesses the host checked: each logged refused (those it refused unchecked say "account waiting").
    const auto checked = [&](const std::string& name) {
        std::ifstream log(folder / "palvero.log", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
        const std::string line = "\tlogin refused\t" + name + "\t";
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    // Four addresses guessing at an account until the time is over; how many guesses were sent.
    const auto guess = [&](const std::string& name, const std::function<bool()>& over) {
        std::atomic<bool> done{false};
        std::atomic<int> sent{0};
        std::vector<std::thread> guessers;
        for (int i = 0; i < 4; ++i)
            guessers.emplace_back([&, address = htonl((127u << 24) | static_cast<std::uint32_t>(2 + i))] {
                while (!done) {
                    Guess(port, address, name);
                    ++sent;
                }
            });
        while (!over())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
        for (auto& each : guessers)
            each.join();
        return sent.load();
    };

    // The flood: made-up names, each from an address of its own (127.1.0.0 onwards), until they pass the failures
    // the host remembers, while the account is guessed at.
    std::atomic<bool> stop{false};
    std::atomic<int> names{0};
    std::atomic<int> unanswered{0};
    std::atomic<std::uint32_t> next{0};
    std::vector<std::thread> flood;
    const auto start = Clock::now();
    for (int i = 0; i < 16; ++i)
        flood.emplace_back([&] {
            while (!stop) {
                const std::uint32_t k = next++;
                if (Guess(port, htonl((127u << 24) | (1u << 16) | (k & 0xFFFFu)), "inventato" + std::to_string(k)) < 0)
                    ++unanswered;
                else
                    ++names;
            }
        });
    const auto enough = start + std::chrono::seconds(300);
    const int sent = guess(kUser, [&] {
        return names >= static_cast<int>(host.RememberedFailures) + 500 || Clock::now() >= enough;
    });
    const auto flooded = Clock::now() - start;
    const int floodChecked = checked(kUser);
    // The account's own address, during the flood.
    const auto own = Clock::now();
    const bool in = Client(port, kPassword).Linked();
    const double ownSeconds = std::chrono::duration<double>(Clock::now() - own).count();
    stop = true;
    for (auto& each : flood)
        each.join();
    const double seconds = std::chrono::duration<double>(flooded).count();
    std::printf("name flood: %d made-up names answered in %.0f s (%d unanswered)\n", names.load(), seconds,
                unanswered.load());
    std::printf("guesses at the account during the flood: %d sent, %d checked\n", sent, floodChecked);
    std::printf("the account's own address: %s in %.2f s\n", in ? "admitted" : "REFUSED", ownSeconds);
    // The throttle's own rate: another account guessed at as long, without a flood.
    const auto quiet = Clock::now();
    const int alone = guess(kOther, [&] { return Clock::now() - quiet >= flooded; });
    const int aloneChecked = checked(kOther);
    std::printf("guesses at an account without a flood: %d sent in %.0f s, %d checked\n", alone, seconds,
                aloneChecked);
    // Two turns of slack for the moments the guesses start and stop.
    whole = whole && names > static_cast<int>(host.RememberedFailures) && aloneChecked > 0 &&
            floodChecked <= aloneChecked + 2 && in && ownSeconds <= 2.0;
    host.SetConnected(false);
    std::error_code error;
    fs::remove_all(folder, error);
    if (!whole)
        std::printf("FAILED: a client of the office refused, the account's guesses checked past the throttle's rate, "
                    "its own login refused or late, or the flood under the remembered failures\n");
    return whole ? 0 : 1;
}
