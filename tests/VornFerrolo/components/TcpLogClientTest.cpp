#include "VornFerrolo/components/FerroloArchive.h"
#include "VornFerrolo/net/VornTcp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace ferrolo {
namespace {

std::mutex ricevutoLock;
std::string ricevuto;

int Ricevi(std::uint32_t, vsockets::clsSocketClient*, const vornbase::clsString& text)
{
    std::lock_guard<std::mutex> guard(ricevutoLock);
    ricevuto += text.ToStdString() + "|";
    return 0;
}

bool AttendiTesto(const std::string& atteso)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limite) {
        {
            std::lock_guard<std::mutex> guard(ricevutoLock);
            if (ricevuto == atteso)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(TcpLogClient, TheArchiveLogsThroughTheTcpClient)
{
    vsockets::clsSocketServer server(vornbase::clsString("127.0.0.1:0"), -1);
    server.LogSink = [](const vornbase::clsString&) {};
    server.SetCallback(0, Ricevi);
    ASSERT_TRUE(server.Start());
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.LocalPort() == 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    vsockets::TVornTcpClient client("VornTcpClient1");
    TFerroloArchive archivio("archivio");
    archivio.TcpLog = &client;
    const auto cartella = std::filesystem::path(::testing::TempDir()) / ("tcplog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(cartella);
    const std::string file = (cartella / "main.qfa").string();
    ASSERT_TRUE(archivio.New(file, ""));
    // Not connected: the line goes nowhere.
    archivio.Login("anna", "", "");

    client.Host = "127.0.0.1";
    client.Port = server.LocalPort();
    client.SetConnected(true);
    ASSERT_TRUE(client.Connected());
    archivio.Login("bruno", "", "");
    EXPECT_TRUE(AttendiTesto("login bruno|"));
    server.PutInput("exit");
    std::filesystem::remove_all(cartella);
}

}  // namespace ferrolo
