#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "tests/engine/VornFerrolo/net/NetTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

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

std::string Ricevuto()
{
    std::lock_guard<std::mutex> guard(ricevutoLock);
    return ricevuto;
}

}  // namespace

TEST(TcpLogClient, TheArchiveLogsThroughTheTcpClient)
{
    vsockets::clsSocketServer server(vornbase::clsString("127.0.0.1:0"), -1);
    server.LogSink = [](const vornbase::clsString&) {};
    server.SetCallback(0, Ricevi);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(nettest::WaitUntil("server.LocalPort() != 0", [&] { return server.LocalPort() != 0; }));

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
    EXPECT_TRUE(nettest::WaitUntil("Ricevuto() == \"login bruno|\"", [] { return Ricevuto() == "login bruno|"; })) << Ricevuto();
    server.PutInput("exit");
    std::filesystem::remove_all(cartella);
}

}  // namespace ferrolo
