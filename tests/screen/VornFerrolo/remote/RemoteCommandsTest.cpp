#include "tests/screen/VornFerrolo/remote/CommandProbe.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "engine/VornBase/clsStrings.h"
#include "screen/VornFerrolo/components/FerroloSlots.h"
#include "screen/VornFerrolo/remote/FerroloCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace remotetest {
namespace {

using ferrolo::clsFerroloCommand;
using vsockets::clsTcpPacket;

// The commands number the archive component's operations in its slot order, the two that stay local left out.
TEST(FerroloCommandsTest, TheCodesFollowTheArchiveSlots)
{
    const auto commands = ferrolo::FerroloCommands();
    const auto slotTable = ferrolo::FerroloSlots();
    ASSERT_EQ(commands.size(), 206u);
    std::size_t slot = 0;
    for (const auto& command : commands) {
        while (slotTable[slot].Name == "CreateTablesFromStrings" || slotTable[slot].Name == "StoreMail")
            ++slot;
        EXPECT_EQ(command.Method, slotTable[slot].Name) << command.Code;
        const auto way = command.Code >= 4 && command.Code <= 11 ? clsFerroloCommand::local
                         : command.Code == 24                   ? clsFerroloCommand::client
                                                                : clsFerroloCommand::remote;
        EXPECT_EQ(command.Way, way) << command.Code;
        ++slot;
    }
    EXPECT_EQ(commands.front().Code, 3);
    EXPECT_EQ(commands[34].Method, "CreateTables");
    EXPECT_EQ(commands[34].Code, 37);
    EXPECT_EQ(commands[35].Method, "SqlGetTableInfo");
    EXPECT_EQ(commands.back().Code, 208);
}

class RemoteCommands : public RemoteFixture {
protected:
    // What the server's archive was called with: written by the server's thread, which may still drop a connection
    // after the test body ends, so it lives until the server is gone.
    std::vector<std::string> seenThere;
};

std::string Outcome(const std::function<std::string()>& call)
{
    try {
        return call();
    } catch (const std::exception& failure) {
        return std::string("raised ") + failure.what();
    }
}

bool FileCommand(int code)
{
    return code == 27 || code == 183 || code == 185;
}

// Every forwarded command, over TCP against a copy of the archive, gives what it gives on a local copy: the same
// result and written-back arguments, and the server's archive got the same arguments as the local one.
TEST_F(RemoteCommands, EachCommandAnswersOverTcpAsLocally)
{
    std::vector<std::string> seenHere;
    StartServer(ferrolo::NewProbeArchive("server archive", &seenThere));
    auto local = ferrolo::NewProbeArchive("local", &seenHere);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    remote.Client.ReplyTimeout = 1000;
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    int compared = 0;
    for (const auto& command : ferrolo::FerroloCommands()) {
        // Reload is answered by the server's state, Login by the server's own peer name; a connection removes only
        // the users its own logins made, which the samples are not (RemoteClient.AConnectionsUsersAndQueriesAreItsOwn).
        if (command.Way != clsFerroloCommand::remote || command.Code == 3 || command.Code == 25 ||
            command.Code == 35 || command.Code == 36)
            continue;
        SCOPED_TRACE(std::string(command.Method) + " " + std::to_string(command.Code));
        Load(*local, "locale.qfa");
        Load(*serverArchive, "server.qfa");
        // Each side's fresh archive has its first user again.
        ASSERT_EQ(remote.Client.Login("anna", "", ""), local->Login("anna", "", ""));
        ferrolo::clsSamples samples;
        samples.Query = local->SqlQuery(clsString("select * from Persone"), clsString());
        ASSERT_EQ(remote.Client.SqlQuery(clsString("select * from Persone"), clsString()), samples.Query);
        seenHere.clear();
        seenThere.clear();
        const std::string here = Outcome([&] { return ferrolo::CallCommand(*local, command.Code, samples); });
        const std::string there = Outcome([&] { return ferrolo::CallCommand(remote.Client, command.Code, samples); });
        // A table's id is an object id that counts every load of its archive component.
        if (command.Code != 59) {
            EXPECT_EQ(there, here);
        }
        ASSERT_FALSE(seenHere.empty());
        // The server resolves file names in its folder.
        if (!FileCommand(command.Code)) {
            EXPECT_EQ(seenThere, seenHere);
        }
        if (!remote.Tcp.Connected()) {
            ASSERT_TRUE(remote.Link(port));
        }
        ++compared;
    }
    fs::current_path(previous);
    EXPECT_EQ(compared, 206 - 8 - 3 - 2);
    EXPECT_EQ(server->ErrorCount(), 0);
}

// A raw connection to the server: requests are written by hand, replies read as they come.
class RawConnection {
public:
    explicit RawConnection(int port)
    {
        tcp.Host = "127.0.0.1";
        tcp.Port = port;
        tcp.SetConnected(true);
    }
    clsTcpPacket& Request(int code)
    {
        tcp.Packet.Reset();
        tcp.Packet.Pack_int(code);
        return tcp.Packet;
    }
    bool Send() { return tcp.SendPacket(&tcp.Packet, true); }
    // The next reply, its header passed.
    clsTcpPacket& Reply()
    {
        EXPECT_TRUE(tcp.GetPacket(&tcp.Packet));
        tcp.Packet.SkipHeader();
        return tcp.Packet;
    }
    // The number of tables, asked after a request: the first reply that comes is this one's when the request got
    // none.
    int Statistic()
    {
        Request(208).Pack_int(0);
        Send();
        clsTcpPacket& reply = Reply();
        EXPECT_EQ(reply.UnPack_int(), 0);
        return reply.UnPack_int();
    }

    vsockets::TVornTcpClient tcp{"raw"};
};

TEST_F(RemoteCommands, CodesWithoutACaseGetNoReply)
{
    StartServer();
    RawConnection raw(port);
    ASSERT_TRUE(raw.tcp.Connected());
    const int tables = raw.Statistic();
    for (const int code : {0, 1, 209, -4}) {
        SCOPED_TRACE(code);
        const auto read = server->PacketsRead();
        const auto written = server->PacketsWrite();
        raw.Request(code);
        ASSERT_TRUE(raw.Send());
        EXPECT_EQ(raw.Statistic(), tables);
        EXPECT_EQ(server->PacketsRead(), read + 2);
        EXPECT_EQ(server->PacketsWrite(), written + 1);
    }
    EXPECT_EQ(server->ErrorCount(), 0);
}

TEST_F(RemoteCommands, LocalOnlyCodesAreRefusedAndTouchNothing)
{
    StartServer();
    RawConnection raw(port);
    // Code 5 would drop the archive's changes: a new table stays.
    const int tables = raw.Statistic();
    raw.Request(32).Pack_clsTableInfo(ferrolo::clsSamples().TableInfo("definition"));
    raw.Send();
    raw.Reply();
    ASSERT_EQ(raw.Statistic(), tables + 1);
    for (int code = 4; code <= 11; ++code) {
        raw.Request(code);
        ASSERT_TRUE(raw.Send());
        EXPECT_EQ(raw.Statistic(), tables + 1) << code;
    }
    EXPECT_TRUE(serverArchive->GetModified());
}

TEST_F(RemoteCommands, TheHookAnswersZeroAndSendsTheListsBack)
{
    StartServer();
    RawConnection raw(port);
    vornbase::clsIntegers integers;
    integers.AddInt(clsString("a"), 7);
    vornbase::clsStrings strings;
    strings.AddEntry(clsString("k"), clsString("v"), false, false);
    clsTcpPacket& request = raw.Request(2);
    request.Pack_clsIntegers(integers);
    request.Pack_clsStrings(strings);
    raw.Send();
    clsTcpPacket& reply = raw.Reply();
    EXPECT_EQ(reply.UnPack_int(), 0);
    EXPECT_EQ(reply.UnPack_int(), 0);
    vornbase::clsIntegers integersBack;
    vornbase::clsStrings stringsBack;
    reply.UnPack_clsIntegers(integersBack);
    reply.UnPack_clsStrings(stringsBack);
    ASSERT_EQ(integersBack.Count(), 1);
    EXPECT_EQ(integersBack.GetValueAt(0), 7);
    ASSERT_EQ(stringsBack.Count(), 1);
    EXPECT_EQ(T(stringsBack.GetValueAt(0)), "v");
}

// A request that cannot be read whole runs nothing and is answered with the failure code alone.
TEST_F(RemoteCommands, AMalformedRequestIsCountedAndAnsweredWithAFailure)
{
    StartServer();
    RawConnection raw(port);
    const int tables = raw.Statistic();
    const auto rows = [&] {
        raw.Request(78).Pack_string(clsString("select * from Persone"));
        raw.Send();
        clsTcpPacket& reply = raw.Reply();
        EXPECT_EQ(reply.UnPack_int(), 0);
        return reply.UnPack_int();
    };
    ASSERT_EQ(rows(), 3);
    const std::function<void(clsTcpPacket&)> requests[] = {
        // SqlClose with a text where its handle stands.
        [](clsTcpPacket& request) {
            request.Pack_int(60);
            request.Pack_string(clsString("uno"));
        },
        // A statement whose length claims more than the packet holds, as its last item.
        [](clsTcpPacket& request) {
            request.Pack_int(77);
            request.PutCode(vsockets::itString);
            request.Pack_int(1000000000);
            request.AppendText("delete from Persone", 19);
        },
        // The same one byte longer than its text.
        [](clsTcpPacket& request) {
            request.Pack_int(77);
            request.PutCode(vsockets::itString);
            request.Pack_int(20);
            request.AppendText("delete from Persone", 19);
        },
        // A whole statement with an item after it.
        [](clsTcpPacket& request) {
            request.Pack_int(77);
            request.Pack_string(clsString("delete from Persone"));
            request.Pack_int(1);
        },
        // A whole statement with one stray byte after it.
        [](clsTcpPacket& request) {
            request.Pack_int(77);
            request.Pack_string(clsString("delete from Persone"));
            request.PutCode(0);
        },
    };
    int errors = 0;
    for (const auto& request : requests) {
        raw.tcp.Packet.Reset();
        request(raw.tcp.Packet);
        raw.Send();
        EXPECT_EQ(raw.Reply().UnPack_int(), ferrolo::kRequestFailed);
        EXPECT_EQ(server->ErrorCount(), ++errors);
        EXPECT_EQ(rows(), 3);
    }
    EXPECT_EQ(raw.Statistic(), tables);
}

TEST_F(RemoteCommands, SwitchingOnAgainDropsTheClientsOfTheFirstSocket)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int tables = remote.Client.GetStatistic(0);
    server->SetConnected(true);
    ASSERT_TRUE(server->Connected());
    EXPECT_THROW(remote.Client.GetStatistic(0), std::runtime_error);
    ASSERT_TRUE(remote.Link(server->BoundPort()));
    EXPECT_EQ(remote.Client.GetStatistic(0), tables);
}

TEST_F(RemoteCommands, ASwitchedOffServerAnswersAndCountsNothing)
{
    TFerroloArchive archive("archivio");
    TFerroloServer off("spento");
    off.SetFerroloArchive(&archive);
    clsTcpPacket packet;
    packet.Pack_int(208);
    packet.Pack_int(0);
    EXPECT_FALSE(off.EvaluatePacket(&packet));
    EXPECT_EQ(off.PacketsRead(), 0);
    EXPECT_EQ(off.ErrorCount(), 0);
    EXPECT_FALSE(off.Serving());
}

}  // namespace
}  // namespace remotetest
