#include "tests/screen/VornFerrolo/remote/CommandProbe.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "screen/VornFerrolo/components/FerroloSlots.h"
#include "screen/VornFerrolo/remote/FerroloCommands.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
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
    // The next reply, its header passed; none in time reads as the code -1.
    clsTcpPacket& Reply()
    {
        if (!WaitUntil("the reply", [&] { return tcp.Socket() == nullptr || tcp.Socket()->Pending(); }) ||
            !tcp.GetPacket(&tcp.Packet)) {
            ADD_FAILURE() << "no reply";
            tcp.Packet.Reset();
            tcp.Packet.Pack_int(-1);
            tcp.Packet.Rewind();
        }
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
        // The hook's two lists with an item after them.
        [](clsTcpPacket& request) {
            request.Pack_int(2);
            request.Pack_clsIntegers(vornbase::clsIntegers());
            request.Pack_clsStrings(vornbase::clsStrings());
            request.Pack_int(1);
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

// The properties of the cells' table, sorted, as "key=value;": a key held twice shown twice.
std::string Properties(const ferrolo::clsTableInfo& definition)
{
    std::multimap<std::string, std::string> sorted;
    for (int i = 0; i < definition.Formulas.Count(); ++i)
        sorted.emplace(T(definition.Formulas.GetKeyAt(i, clsString())), T(definition.Formulas.GetValueAt(i)));
    std::string shown;
    for (const auto& [key, value] : sorted)
        shown += key + "=" + value + ";";
    return shown;
}

// Whatever definition of the cells' table the administrator sets, each sheet keeps its owner: its own sheet's, whose
// entry it left out, and the other accounts' it is not shown; the properties it adds, changes or drops are as it set
// them. Sheet 0 is a sheet as the others; an account's name in another case is another account.
TEST_F(RemoteCommands, ADefinitionOfTheCellsKeepsEverySheetsOwner)
{
    StartServer();
    for (const char* name : {"alice", "bob", "capo", "Alice"})
        SetQuickUser(*server, name, "parola");
    server->Administrator = "capo";
    serverArchive->SetUserId(0);
    for (const char* sheet : {"0", "1", "2"})
        ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"), 1);
    clsRemote alice;
    clsRemote bob;
    clsRemote capo;
    clsRemote other;
    const std::pair<clsRemote*, const char*> accounts[] = {
        {&alice, "alice"}, {&bob, "bob"}, {&capo, "capo"}, {&other, "Alice"}};
    for (const auto& [remote, name] : accounts)
        ASSERT_TRUE(remote->Client.ImpostaClient(&remote->Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                                 clsString("parola")));
    const auto kept = [&] {
        serverArchive->SetUserId(0);
        ferrolo::clsTableInfo definition;
        EXPECT_TRUE(serverArchive->GetTableInfo(clsString("ZSYST_CELLS"), definition));
        return Properties(definition);
    };
    const auto shown = [](clsRemote& remote) {
        ferrolo::clsTableInfo definition;
        EXPECT_TRUE(remote.Client.GetTableInfo(clsString("ZSYST_CELLS"), definition));
        return Properties(definition);
    };
    // The administrator's definition as it is shown, changed.
    const auto set = [&](const std::function<void(vornbase::clsStrings&)>& change) {
        ferrolo::clsTableInfo definition;
        ASSERT_TRUE(capo.Client.GetTableInfo(clsString("ZSYST_CELLS"), definition));
        change(definition.Formulas);
        ASSERT_TRUE(capo.Client.SetTableInfo(definition));
    };
    const auto drop = [](vornbase::clsStrings& properties, const char* key) {
        const clsString name(key);
        properties.Remove(&name);
    };
    // No other account's sheet yet: the administrator's own entry comes back.
    ASSERT_EQ(capo.Client.FillSheet(2, 1, 2), 2);
    set([&](vornbase::clsStrings& properties) {
        drop(properties, "@Owner.2");
        properties.AddEntry(clsString("Nota"), clsString("uno"), true);
    });
    EXPECT_EQ(kept(), "@Owner.2=capo;Nota=uno;");
    ASSERT_EQ(alice.Client.FillSheet(0, 2, 2), 4);
    ASSERT_EQ(bob.Client.FillSheet(1, 1, 3), 3);
    EXPECT_EQ(kept(), "@Owner.0=alice;@Owner.1=bob;@Owner.2=capo;Nota=uno;");
    EXPECT_EQ(shown(alice), "@Owner.0=alice;Nota=uno;");
    EXPECT_EQ(shown(bob), "@Owner.1=bob;Nota=uno;");
    EXPECT_EQ(shown(capo), "@Owner.2=capo;Nota=uno;");
    EXPECT_EQ(shown(other), "Nota=uno;");
    EXPECT_EQ(other.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet = 0")), 0);
    // A value changed under the same keys.
    set([](vornbase::clsStrings& properties) { properties.AddEntry(clsString("Nota"), clsString("due"), true); });
    EXPECT_EQ(kept(), "@Owner.0=alice;@Owner.1=bob;@Owner.2=capo;Nota=due;");
    // A property dropped, another added, another account's sheet claimed, its own sheet given away.
    set([&](vornbase::clsStrings& properties) {
        drop(properties, "Nota");
        properties.AddEntry(clsString("Altro"), clsString("tre"), true);
        properties.AddEntry(clsString("@Owner.1"), clsString("capo"), true);
        properties.AddEntry(clsString("@Owner.2"), clsString("alice"), true);
    });
    EXPECT_EQ(kept(), "@Owner.0=alice;@Owner.1=bob;@Owner.2=capo;Altro=tre;");
    EXPECT_EQ(shown(bob), "@Owner.1=bob;Altro=tre;");
    EXPECT_EQ(Outcome([&] { return std::to_string(bob.Client.FillSheet(0, 3, 3)); }), "raised 4")
        << "alice's sheet 0 stays hers";
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 9);
}

// Without users each connection's queries hold the bytes a user's may, its own, also one that never logged in: a query
// up to them goes in, one past is refused and holds nothing; an update growing the archive's values is no own table's.
TEST_F(RemoteCommands, WithoutUsersEachConnectionsQueriesStopAtTheUsersBytes)
{
    StartServer();
    clsRemote logged;
    ASSERT_TRUE(logged.Link(port));
    const std::vector<int> users = server->UsersOf("127.0.0.1:" + std::to_string(logged.Tcp.BoundPort()));
    ASSERT_EQ(users.size(), 1u);
    const clsString one("select * from Persone where idPersona = 1");
    const auto open = [&](clsRemote& remote) {
        return Outcome([&] { return remote.Client.SqlQuery(one, clsString()) >= 0 ? "" : "no query"; });
    };
    ASSERT_EQ(open(logged), "");
    const std::int64_t bytes = server->QueryBytesHeld(users.front());
    ASSERT_GT(bytes, 0);
    server->UserBounds.QueryBytes = 2 * bytes;
    server->ServerBounds.QueryBytes = 8 * bytes;
    server->UserBounds.OwnBytes = 1;
    EXPECT_EQ(open(logged), "") << "at the bytes";
    EXPECT_EQ(server->QueryBytesHeld(users.front()), 2 * bytes);
    EXPECT_EQ(open(logged), "raised 5") << "one query past them";
    EXPECT_EQ(server->QueryBytesHeld(users.front()), 2 * bytes) << "the refused query holds nothing";
    clsRemote attached;
    ASSERT_TRUE(attached.Attach(port));
    EXPECT_EQ(open(attached), "") << "a connection not logged in";
    EXPECT_EQ(open(attached), "");
    EXPECT_EQ(server->QueryBytesHeld(0), 2 * bytes);
    EXPECT_EQ(open(attached), "raised 5");
    EXPECT_EQ(server->QueryBytesHeld(0), 2 * bytes);
    EXPECT_EQ(Outcome([&] {
                  return std::to_string(logged.Client.SqlExecuteCount(
                      clsString("update Persone set Nome = 'Rossi Bianchi Verdi Neri'")));
              }),
              "3")
        << "the archive's rows grown past a user's own bytes";
}

// An export's file takes any plain name, one with a dot seven from its end too; the names of the temporary files
// written beside a target are refused.
TEST_F(RemoteCommands, AnExportTakesAPlainNameNotATemporaryOnes)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const std::pair<const char*, bool> names[] = {
        {"conti.202601", true}, {"c.123456", true}, {".conti.qfa.Ab12Cd", false}, {".~77-1.tmp", false}};
    for (const auto& [name, taken] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(remote.Client.ExportArchive(name, ""), taken);
        EXPECT_EQ(fs::exists(folder / name), taken);
    }
}

// An export takes away what interrupted writes of its own target left beside it (its temporary file, a writer's and
// a writer's of that temporary), never what those of another target whose name starts as its own left.
TEST_F(RemoteCommands, AnExportRemovesItsOwnTargetsLeftoversOnly)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const std::pair<const char*, bool> leftovers[] = {
        {".conti.txt.Lf00Lf", false},          {"..conti.txt.Lf00Lf.Ab12Cd", false},
        {".~77-1.tmp", false},                 {".conti.txt.bak.Lf00Lf", true},
        {"..conti.txt.bak.Lf00Lf.Ab12Cd", true}, {".conti.tx.Lf00Lf", true},
    };
    for (const auto& [name, kept] : leftovers)
        std::ofstream(folder / name, std::ios::binary) << "parziale";
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_TRUE(remote.Client.SqlSaveToTxt(query, clsString("conti.txt"), false, 0, false, {}, true));
    EXPECT_TRUE(fs::exists(folder / "conti.txt"));
    for (const auto& [name, kept] : leftovers)
        EXPECT_EQ(fs::exists(folder / name), kept) << name;
}

// A name of the archive's numbered backups is refused beside the archive only: exports written in a folder of their
// own take it as a plain name.
TEST_F(RemoteCommands, AnExportTakesABackupsNameAwayFromTheArchive)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const std::pair<fs::path, bool> folders[] = {{folder, false}, {folder / "uscite", true}};
    for (const auto& [exports, taken] : folders) {
        SCOPED_TRACE(exports.string());
        server->Folder = exports.string();
        EXPECT_EQ(remote.Client.ExportArchive("server.~1_1", ""), taken);
        EXPECT_EQ(fs::exists(exports / "server.~1_1"), taken);
    }
}

// A server switched off and on again counts nothing of the connections it had: an account's room is whole again.
TEST_F(RemoteCommands, SwitchedOffAndOnTheServerCountsNoneOfItsFormerConnections)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    clsRemote anna;
    const auto link = [&] {
        return anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + port, clsString("anna"),
                                         clsString("primavera"));
    };
    const auto open = [&] {
        return Outcome([&] {
            return anna.Client.SqlQuery(clsString("select * from Persone"), clsString()) >= 0 ? "" : "no query";
        });
    };
    ASSERT_TRUE(link());
    const std::vector<int> users = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort()));
    ASSERT_EQ(users.size(), 1u);
    ASSERT_EQ(open(), "");
    const std::int64_t bytes = server->QueryBytesHeld(users.front());
    ASSERT_GT(bytes, 0);
    server->UserBounds.QueryBytes = bytes;
    EXPECT_EQ(open(), "raised 5");
    server->SetConnected(false);
    server->SetConnected(true);
    ASSERT_TRUE(server->Connected());
    port = server->BoundPort();
    EXPECT_EQ(server->QueryBytesHeld(users.front()), 0);
    ASSERT_TRUE(link());
    EXPECT_EQ(open(), "") << "the account's room whole again";
    EXPECT_EQ(open(), "raised 5");
}

// A connection logging in again holds the slot it has, not one more; with no administrator named the reserved slots
// are nobody's, whatever name a login gives.
TEST_F(RemoteCommands, ALoginAgainHoldsItsOwnSlotAndTheReservedOnesWantAnAdministrator)
{
    StartServer();
    server->SetPassword("segreta");
    server->MaxClients = 1;
    server->ReservedClients = 1;
    clsRemote first;
    ASSERT_TRUE(first.Attach(port));
    ASSERT_GE(first.Client.Login(std::string(), std::string(), "segreta"), 0);
    EXPECT_GE(first.Client.Login(std::string(), std::string(), "segreta"), 0) << "its own slot again";
    {
        clsRemote second;
        ASSERT_TRUE(second.Attach(port));
        EXPECT_EQ(Outcome([&] { return std::to_string(second.Client.Login(std::string(), std::string(), "segreta")); }),
                  "raised 5")
            << "an empty name is no administrator's";
    }
    EXPECT_EQ(first.Client.GetStatistic(0), serverArchive->GetStatistic(0));
}

// A text written over a file of its own keeps no copy of what it replaces; an archive's export over its file does.
TEST_F(RemoteCommands, ATextWrittenOverItsFileKeepsNoCopyOfIt)
{
    StartServer();
    serverArchive->BackupOnSaving = true;
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(remote.Client.SqlSaveToTxt(query, clsString("righe.txt"), false, 0, false, {}, true));
        ASSERT_TRUE(remote.Client.ExportArchive("copia.qfa", ""));
    }
    std::vector<std::string> texts;
    int archives = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("righe", 0) == 0)
            texts.push_back(name);
        archives += name.rfind("copia", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(texts, std::vector<std::string>{"righe.txt"});
    EXPECT_EQ(archives, 2) << "the archive's export and its copy";
}


// A query holds exactly a row's cost and a reference for each row of its table: a one-row query and a three-row one.
TEST_F(RemoteCommands, AQueryHoldsARowAndAReferenceForEachOfItsRows)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const std::vector<int> users = server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort()));
    ASSERT_EQ(users.size(), 1u);
    const std::pair<const char*, std::int64_t> queries[] = {
        {"select * from Persone where idPersona = 1", 1}, {"select * from Persone", 3}};
    std::int64_t held = 0;
    for (const auto& [text, rows] : queries) {
        SCOPED_TRACE(text);
        ASSERT_GE(remote.Client.SqlQuery(clsString(text), clsString()), 0);
        held += ferrolo::kRowCostBytes + rows * ferrolo::kReferenceCostBytes;
        EXPECT_EQ(server->QueryBytesHeld(users.front()), held);
    }
}

// Every request that adds variables is held to the bound in bytes: one byte past its own is refused.
TEST_F(RemoteCommands, EveryRequestAddingVariablesStopsAtTheBytes)
{
    StartServer();
    RawConnection raw(port);
    const int tables = raw.Statistic();
    vornbase::clsStrings pairs;
    pairs.AddEntry(clsString("Voce"), clsString("1"), false, false);
    const std::pair<int, std::function<void(clsTcpPacket&)>> requests[] = {
        {12, [&](clsTcpPacket& request) { request.Pack_clsStrings(pairs); }},
        {18, [](clsTcpPacket& request) { request.Pack_string(clsString("Voce=1")); }},
        {19, [&](clsTcpPacket& request) { request.Pack_clsStrings(pairs); }},
        {20,
         [](clsTcpPacket& request) {
             request.Pack_string(clsString("Voce"));
             request.Pack_string(clsString("1"));
         }},
        {23,
         [](clsTcpPacket& request) {
             request.Pack_int(0);
             request.Pack_string(clsString("v"));
         }},
    };
    for (const auto& [code, write] : requests) {
        SCOPED_TRACE(code);
        write(raw.Request(code));
        server->UserBounds.VariableBytes = static_cast<std::int64_t>(raw.tcp.Packet.Length()) - 1;
        ASSERT_TRUE(raw.Send());
        EXPECT_EQ(raw.Reply().UnPack_int(), ferrolo::kOverLimit);
    }
    EXPECT_EQ(raw.Statistic(), tables);
}

// A server switched off and on again knows nothing of the cells its accounts held: an account whose cells went while
// it was off has a fill up to its bound made ahead again.
TEST_F(RemoteCommands, SwitchedOffAndOnTheServerMakesCellsAheadFromWhatTheSheetsHoldNow)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    server->UserBounds.Cells = 6;
    clsRemote anna;
    const auto link = [&] {
        return anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + port, clsString("anna"),
                                         clsString("primavera"));
    };
    // The cells made ahead for a fill of anna's, let go after.
    const auto ahead = [&](int rows, int columns) {
        clsTcpPacket packet;
        packet.Pack_int(162);
        packet.Pack_int(1);
        packet.Pack_int(rows);
        packet.Pack_int(columns);
        packet.LoggedIn = true;
        packet.UserId = server->UsersOf("127.0.0.1:" + std::to_string(anna.Tcp.BoundPort())).front();
        server->Prepare(packet);
        const std::int64_t made = TFerroloServer::CellsMadeAhead();
        packet.Reset();
        packet.Pack_int(3);
        server->Prepare(packet);
        return made;
    };
    ASSERT_TRUE(link());
    ASSERT_EQ(anna.Client.FillSheet(1, 2, 3), 6);
    EXPECT_EQ(ahead(1, 1), 0) << "one past the bound";
    server->SetConnected(false);
    serverArchive->SetUserId(0);
    serverArchive->SqlExecute(clsString("delete from ZSYST_CELLS"));
    ASSERT_EQ(serverArchive->SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 0);
    server->SetConnected(true);
    ASSERT_TRUE(server->Connected());
    port = server->BoundPort();
    ASSERT_TRUE(link());
    EXPECT_EQ(ahead(2, 3), 6) << "up to the bound";
}

// Variables a pop or a clear gave back count no more: an add refused while they were there is taken after.
TEST_F(RemoteCommands, VariablesAPopOrAClearGaveBackCountNoMore)
{
    StartServer();
    RawConnection raw(port);
    const clsString add(("Voce=" + std::string(2000, 'x')).c_str());
    const auto send = [&](int code, const clsString* text) {
        clsTcpPacket& request = raw.Request(code);
        if (text != nullptr)
            request.Pack_string(*text);
        EXPECT_TRUE(raw.Send());
        return raw.Reply().UnPack_int() != ferrolo::kOverLimit;
    };
    raw.Request(18).Pack_string(add);
    const std::int64_t length = raw.tcp.Packet.Length();
    for (const int giveBack : {17, 22}) {
        SCOPED_TRACE(giveBack);
        ASSERT_TRUE(send(22, nullptr));
        // Room for one add, not for two.
        server->UserBounds.VariableBytes = length + 1000;
        if (giveBack == 17) {
            ASSERT_TRUE(send(16, nullptr));
        }
        ASSERT_TRUE(send(18, &add));
        EXPECT_FALSE(send(18, &add));
        ASSERT_TRUE(send(giveBack, nullptr));
        EXPECT_TRUE(send(18, &add));
    }
}

// The connection check answers whether the server's archive is open, also to a connection that has not logged in
// where a login is needed.
TEST_F(RemoteCommands, TheConnectionCheckAnswersWhetherTheArchiveIsOpen)
{
    StartServer();
    RawConnection raw(port);
    const auto check = [&] {
        raw.Request(3);
        EXPECT_TRUE(raw.Send());
        clsTcpPacket& reply = raw.Reply();
        EXPECT_EQ(reply.UnPack_int(), 0);
        bool connected = false;
        reply.UnPack_bool(connected);
        return connected;
    };
    EXPECT_TRUE(check());
    server->Lock();
    serverArchive->SetConnected(false);
    server->UnLock();
    EXPECT_FALSE(check()) << "the archive closed";
    SetQuickUser(*server, "anna", "primavera");
    EXPECT_FALSE(check()) << "not logged in, with users";
    server->Lock();
    serverArchive->SetConnected(true);
    server->UnLock();
    EXPECT_TRUE(check()) << "not logged in, with users";
    EXPECT_EQ(server->ErrorCount(), 0);
}

// Where a login is needed, a connection that never logged in, or whose last login was refused, gets every request
// but the connection check and the login answered "not logged in" alone: nothing runs, nothing is written.
TEST_F(RemoteCommands, AConnectionNotLoggedInRunsNothingWhereALoginIsNeeded)
{
    StartServer();
    server->LoginWait = [](std::chrono::steady_clock::duration) {};
    const auto login = [](RawConnection& raw, const char* name, const char* password) {
        clsTcpPacket& request = raw.Request(25);
        request.Pack_string(clsString());
        request.Pack_string(clsString(name));
        request.Pack_string(clsString(password));
        EXPECT_TRUE(raw.Send());
        clsTcpPacket& reply = raw.Reply();
        EXPECT_EQ(reply.UnPack_int(), 0);
        return reply.UnPack_int();
    };
    // Every code but 3 and 25 (or a few of them), its arguments left out, and a whole insert.
    const auto refusedAll = [&](RawConnection& raw, bool every) {
        std::vector<int> answered;
        for (int code = 2; code <= 208; ++code) {
            if (code == 3 || code == 25 || (code >= 4 && code <= 11) ||
                (!every && code != 2 && code != 26 && code != 32 && code != 77 && code != 162 && code != 208))
                continue;
            raw.Request(code);
            EXPECT_TRUE(raw.Send());
            clsTcpPacket& reply = raw.Reply();
            const int error = reply.UnPack_int();
            if (error != ferrolo::kNotLoggedIn || reply.Position() != reply.Length())
                answered.push_back(code);
            if (error < 0)
                return answered;
        }
        raw.Request(77).Pack_string(clsString("insert into Persone (idPersona,Nome,Eta) values (9,'Neri',30)"));
        EXPECT_TRUE(raw.Send());
        if (raw.Reply().UnPack_int() != ferrolo::kNotLoggedIn)
            answered.push_back(77);
        // The codes never served get no reply: the next one is the connection check's.
        for (const int code : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 209}) {
            raw.Request(code);
            EXPECT_TRUE(raw.Send());
            raw.Request(3);
            EXPECT_TRUE(raw.Send());
            clsTcpPacket& reply = raw.Reply();
            const int error = reply.UnPack_int();
            if (error != 0 || reply.Length() - reply.Position() != 1)
                answered.push_back(code);
            if (error < 0)
                return answered;
        }
        return answered;
    };
    const auto rows = [&] {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from Persone"));
    };
    const int tables = serverArchive->GetStatistic(0);
    struct clsNeed {
        const char* what;
        std::function<void()> set;
        const char* name;
        const char* password;
    };
    const clsNeed needs[] = {
        {"users", [&] { SetQuickUser(*server, "anna", "primavera"); }, "anna", "primavera"},
        {"a shared password", [&] { server->SetPassword("segreta"); }, "", "segreta"},
        {"a login required alone", [&] { server->RequireLogin = true; }, nullptr, nullptr},
    };
    for (const clsNeed& need : needs) {
        SCOPED_TRACE(need.what);
        server->ClearUsers();
        server->SetPassword("");
        server->RequireLogin = false;
        need.set();
        RawConnection never(port);
        EXPECT_EQ(refusedAll(never, true), std::vector<int>()) << "never logged in";
        RawConnection refused(port);
        EXPECT_EQ(login(refused, "anna", "sbagliata"), -1);
        EXPECT_EQ(refusedAll(refused, false), std::vector<int>()) << "its login refused";
        if (need.name != nullptr) {
            RawConnection again(port);
            ASSERT_GE(login(again, need.name, need.password), 0);
            EXPECT_EQ(login(again, "anna", "sbagliata"), -1);
            EXPECT_EQ(refusedAll(again, false), std::vector<int>()) << "logged in, then a login refused";
        }
        EXPECT_EQ(rows(), 3);
        EXPECT_EQ(serverArchive->GetStatistic(0), tables);
    }
    EXPECT_EQ(server->ErrorCount(), 0);
}

// The hook of code 2 answers what an override returns and the lists as it left them.
class clsHooked : public TFerroloServer {
public:
    clsHooked() : TFerroloServer("server") {}
    int VirtualFunction(vornbase::clsIntegers& integers, vornbase::clsStrings& strings) override
    {
        integers.AddInt(clsString("b"), integers.GetValueAt(0) + 1);
        strings.AddEntry(clsString("k2"), strings.GetValueAt(0) + clsString("w"), false, false);
        return 40 + integers.Count();
    }
};

TEST_F(RemoteCommands, TheHookAnswersWhatAnOverrideReturnsAndTheListsItLeft)
{
    StartServer();
    server->SetConnected(false);
    server = std::make_unique<clsHooked>();
    server->Host = "127.0.0.1";
    server->Port = 0;
    server->SetFerroloArchive(serverArchive.get());
    server->SetConnected(true);
    ASSERT_TRUE(server->Connected());
    RawConnection raw(server->BoundPort());
    vornbase::clsIntegers integers;
    integers.AddInt(clsString("a"), 7);
    vornbase::clsStrings strings;
    strings.AddEntry(clsString("k"), clsString("v"), false, false);
    clsTcpPacket& request = raw.Request(2);
    request.Pack_clsIntegers(integers);
    request.Pack_clsStrings(strings);
    ASSERT_TRUE(raw.Send());
    clsTcpPacket& reply = raw.Reply();
    EXPECT_EQ(reply.UnPack_int(), 0);
    EXPECT_EQ(reply.UnPack_int(), 42);
    vornbase::clsIntegers integersBack;
    vornbase::clsStrings stringsBack;
    reply.UnPack_clsIntegers(integersBack);
    reply.UnPack_clsStrings(stringsBack);
    ASSERT_EQ(integersBack.Count(), 2);
    EXPECT_EQ(integersBack.GetValueAt(0), 7);
    EXPECT_EQ(integersBack.GetValueAt(1), 8);
    ASSERT_EQ(stringsBack.Count(), 2);
    EXPECT_EQ(T(stringsBack.GetKeyAt(1, clsString())), "k2");
    EXPECT_EQ(T(stringsBack.GetValueAt(1)), "vw");
}

// Only a login stays out of the binary log; a request that cannot be read is logged as it came.
TEST_F(RemoteCommands, OnlyALoginStaysOutOfTheLog)
{
    TFerroloServer alone("server");
    for (const int code : {2, 3, 24, 25, 26, 77}) {
        clsTcpPacket packet;
        packet.Pack_int(code);
        packet.Pack_string(clsString("segreta"));
        EXPECT_EQ(alone.LogsRequest(packet), code != 25) << code;
        EXPECT_EQ(packet.Position(), 0) << code;
    }
    clsTcpPacket empty;
    empty.Reset();
    EXPECT_TRUE(alone.LogsRequest(empty));
}

// A server that needs no login bounds its connections, not their logins: the reserved slot takes anyone's login.
TEST_F(RemoteCommands, WithoutALoginNeededTheReservedSlotTakesAnyLogin)
{
    StartServer();
    server->MaxClients = 1;
    server->ReservedClients = 1;
    server->Administrator = "capo";
    clsRemote remotes[2];
    for (clsRemote& remote : remotes) {
        ASSERT_TRUE(remote.Attach(port));
        EXPECT_GE(remote.Client.Login(std::string(), "anna", std::string()), 0);
    }
    EXPECT_EQ(remotes[1].Client.GetStatistic(0), serverArchive->GetStatistic(0));
}

// Beside other readers runs only a logged-in connection's read of its own query: not another's query, not a table, not
// a connection without a login, not over a closed archive; the codes that may read so are the reads of a query alone.
TEST_F(RemoteCommands, OnlyALoggedConnectionsReadOfItsOwnQueryRunsBesideOthers)
{
    StartServer();
    clsRemote owner;
    clsRemote other;
    ASSERT_TRUE(owner.Link(port));
    ASSERT_TRUE(other.Link(port));
    const int query = owner.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    const int user = server->UsersOf("127.0.0.1:" + std::to_string(owner.Tcp.BoundPort())).front();
    const int otherUser = server->UsersOf("127.0.0.1:" + std::to_string(other.Tcp.BoundPort())).front();
    int table = -1;
    server->Lock();
    const ferrolo::clsRowSet* persone = serverArchive->Engine().GetSystemUser()->FindTable(clsString("Persone"));
    for (int id = 0; id < serverArchive->Engine().GetRowSetCount(); ++id) {
        if (serverArchive->Engine().GetRowSet(id) == persone)
            table = id;
    }
    server->UnLock();
    ASSERT_GE(table, 0);
    const auto reads = [&](int code, int rowSet, int as, bool loggedIn) {
        clsTcpPacket packet;
        packet.Pack_int(code);
        packet.Pack_int(rowSet);
        packet.UserId = as;
        packet.LoggedIn = loggedIn;
        const bool shared = server->Reads(packet);
        EXPECT_EQ(packet.Position(), 0);
        return shared;
    };
    EXPECT_TRUE(reads(134, query, user, true));
    EXPECT_FALSE(reads(134, query, otherUser, true)) << "another connection's query";
    EXPECT_FALSE(reads(134, query, user, false)) << "not logged in";
    EXPECT_FALSE(reads(134, table, user, true)) << "a table";
    EXPECT_FALSE(reads(77, query, user, true)) << "a statement";
    server->Lock();
    serverArchive->SetConnected(false);
    server->UnLock();
    EXPECT_FALSE(reads(134, query, user, true)) << "the archive closed";
    const auto mayRead = [&](int code, bool loggedIn) {
        clsTcpPacket packet;
        packet.Pack_int(code);
        packet.Pack_int(query);
        packet.LoggedIn = loggedIn;
        return server->MayRead(packet);
    };
    for (const int code : {84, 86, 87, 109, 132, 153, 155, 177, 181, 182, 191, 192, 197}) {
        EXPECT_TRUE(mayRead(code, true)) << code;
        EXPECT_FALSE(mayRead(code, false)) << code << " not logged in";
    }
    for (const int code : {83, 85, 88, 108, 110, 131, 154, 156, 176, 178, 180, 183, 190, 198, 77, 3, 25})
        EXPECT_FALSE(mayRead(code, true)) << code;
}

// Bytes as two hexadecimal digits each.
std::string HexOf(const unsigned char* bytes, std::size_t n)
{
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The server's stored form of the password at the rounds given, as SetPassword writes it at its own.
std::string ServerHash(const std::string& password, int rounds)
{
    const unsigned char salt[16] = {7, 1, 9, 3, 5, 2, 8, 6, 4, 0, 11, 13, 12, 15, 14, 10};
    unsigned char hash[32] = {};
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, sizeof salt, rounds,
                                EVP_sha256(), sizeof hash, hash),
              1);
    return "pbkdf2-sha256$" + std::to_string(rounds) + "$" + HexOf(salt, sizeof salt) + "$" + HexOf(hash, sizeof hash);
}

// Who a server lets in: anyone without users, a password or RequireLogin; with a password whoever gives it, checked at
// the rounds its hash names; with users
// only a user with its own password, the server's password then opening nothing; a user removed by an empty hash is
// gone, and with the last one the need of a login.
TEST(RemoteAdmits, UsersAPasswordOrNeitherDecideWhoIsLetIn)
{
    TFerroloServer alone("server");
    struct clsLogin {
        const char* name;
        const char* password;
        bool admitted;
    };
    const struct {
        const char* what;
        std::function<void()> set;
        bool needed;
        std::vector<clsLogin> logins;
    } cases[] = {
        {"neither", [] {}, false, {{"", "", true}, {"anna", "x", true}}},
        {"a login required", [&] { alone.RequireLogin = true; }, true, {{"", "", false}, {"anna", "primavera", false}}},
        {"a password", [&] { alone.SetPassword("segreta"); }, true,
         {{"", "segreta", true}, {"anna", "segreta", true}, {"", "segret", false}, {"", "", false}}},
        {"a password hashed at other rounds", [&] { alone.SetPasswordHash(ServerHash("segreta", 1000)); }, true,
         {{"", "segreta", true}, {"anna", "segreta", true}, {"", "segret", false}}},
        {"a password's hash naming other rounds", [&] {
             alone.SetPassword("segreta");
             std::string hash = alone.GetPasswordHash();
             const std::string rounds = "$" + std::to_string(ferrolo::kHashRounds) + "$";
             hash.replace(hash.find(rounds), rounds.size(), "$1000$");
             alone.SetPasswordHash(hash);
         }, true, {{"", "segreta", false}}},
        {"a password's hash of a user's form", [&] {
             alone.SetPasswordHash(ferrolo::UserPasswordHash("", "segreta", 1000));
         }, true, {{"", "segreta", false}, {"", "", false}}},
        {"a password's hash without its salt", [&] {
             const std::string hash = ServerHash("segreta", 1000);
             alone.SetPasswordHash(hash.substr(0, hash.find('$', 15)) + hash.substr(hash.rfind('$')));
         }, true, {{"", "segreta", false}, {"", "", false}}},
        {"users", [&] { SetQuickUser(alone, "anna", "primavera"); }, true,
         {{"anna", "primavera", true}, {"anna", "segreta", false}, {"bruno", "primavera", false}, {"", "\t", false}}},
        {"users and a password", [&] {
             SetQuickUser(alone, "anna", "primavera");
             alone.SetPassword("segreta");
         }, true, {{"anna", "primavera", true}, {"", "segreta", false}, {"anna", "segreta", false}}},
        {"the last user removed", [&] {
             SetQuickUser(alone, "anna", "primavera");
             alone.SetUserHash("anna", "");
         }, false, {{"bruno", "x", true}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        alone.ClearUsers();
        alone.SetPassword("");
        alone.RequireLogin = false;
        each.set();
        EXPECT_EQ(alone.NeedsLogin(), each.needed);
        for (const clsLogin& login : each.logins)
            EXPECT_EQ(alone.Admits(login.name, login.password), login.admitted) << login.name << "/" << login.password;
    }
}

// A stored hash is taken whole, or refused with the reason the host tells: a text that does not name the kind is a
// plain password, taken as it is; one naming it is refused with the form it lacks, or its rounds when they are not
// from 1 to the most.
TEST(RemoteAdmits, AStoredHashIsTakenWholeOrRefusedWithItsReason)
{
    const std::string server = ServerHash("segreta", 1000);
    const std::string user = ferrolo::UserPasswordHash("anna", "primavera", 1);
    const std::string tail = user.substr(user.find('$', 15));
    const std::string form = "la password registrata non ha la forma $pbkdf2-sha256$<iterazioni>$<sale>$<hash>";
    const std::string rounds = "' non \xE8 un numero di iterazioni valido: va da 1 a " +
                               std::to_string(ferrolo::kMaxHashRounds);
    const std::string most = std::to_string(ferrolo::kMaxHashRounds);
    const std::string past = std::to_string(ferrolo::kMaxHashRounds + 1);
    const struct {
        std::string stored;
        std::string refusal;
    } cases[] = {
        {server, ""},
        {user, ""},
        {"", ""},
        {"pbkdf2-sha256", ""},
        {"pbkdf2-sha256$abc", form},
        {"$pbkdf2-sha256$12", form},
        {"$pbkdf2-sha256$", form},
        {"#pbkdf2-sha256$1000" + tail, form},
        {"$pbkdf2-sha256$x1" + tail, "'x1" + rounds},
        {"$pbkdf2-sha256$" + most + tail, ""},
        {"$pbkdf2-sha256$" + past + tail, "'" + past + rounds},
        {"pbkdf2-sha256$" + past + tail, "'" + past + rounds},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.stored);
        EXPECT_EQ(ferrolo::HashRefusal(each.stored), each.refusal);
    }
}

// A login whose account waits beyond the longest wait is refused unchecked, answered as by a full server and logged,
// even with the right password; its connection stays without a login; at the longest wait it is checked again.
TEST_F(RemoteCommands, ALoginTooFarFromItsAccountsTurnIsAnsweredAsBusyNotAsWrong)
{
    using namespace std::chrono_literals;
    StartServer();
    server->LogFile = Path("server.log");
    SetQuickUser(*server, "anna", "primavera");
    using Instant = decltype(server->LoginClock)::result_type;
    const Instant start{std::chrono::hours(1)};
    Instant now = start;
    server->LoginClock = [&] { return now; };
    server->LoginWait = [](Instant::duration) {};
    RawConnection raw(port);
    const auto login = [&](const char* password) {
        clsTcpPacket& request = raw.Request(25);
        request.Pack_string(clsString());
        request.Pack_string(clsString("anna"));
        request.Pack_string(clsString(password));
        EXPECT_TRUE(raw.Send());
        clsTcpPacket& reply = raw.Reply();
        const int error = reply.UnPack_int();
        return error != 0 ? "error " + std::to_string(error) : "user " + std::to_string(reply.UnPack_int());
    };
    // The ninth guess's turn is 6200 ms after the start.
    for (int guess = 1; guess <= 9; ++guess)
        ASSERT_EQ(login("sbagliata"), "user -1") << guess;
    EXPECT_EQ(login("primavera"), "error " + std::to_string(ferrolo::kOverLimit));
    EXPECT_NE(LogText().find("login refused, account waiting\tanna\t127.0.0.1:" + std::to_string(raw.tcp.BoundPort())),
              std::string::npos);
    raw.Request(208).Pack_int(0);
    ASSERT_TRUE(raw.Send());
    EXPECT_EQ(raw.Reply().UnPack_int(), ferrolo::kNotLoggedIn);
    now = start + 1200ms;
    EXPECT_EQ(login("primavera").rfind("user ", 0), 0u);
    raw.Request(208).Pack_int(0);
    ASSERT_TRUE(raw.Send());
    EXPECT_EQ(raw.Reply().UnPack_int(), 0);
}

// A fill's cells are made ahead of the lock for a logged-in connection, and for any where no login is needed; never for
// a connection not logged in where one is.
TEST_F(RemoteCommands, NoCellsAreMadeAheadForAConnectionThatMustLogInFirst)
{
    StartServer();
    const auto ahead = [&](bool loggedIn) {
        clsTcpPacket packet;
        packet.Pack_int(162);
        packet.Pack_int(1);
        packet.Pack_int(2);
        packet.Pack_int(3);
        packet.LoggedIn = loggedIn;
        server->Prepare(packet);
        const std::int64_t made = TFerroloServer::CellsMadeAhead();
        packet.Reset();
        packet.Pack_int(3);
        server->Prepare(packet);
        return made;
    };
    EXPECT_EQ(ahead(false), 6) << "no login needed";
    SetQuickUser(*server, "anna", "primavera");
    EXPECT_EQ(ahead(false), 0) << "not logged in";
    EXPECT_EQ(ahead(true), 6) << "logged in";
    EXPECT_EQ(TFerroloServer::CellsMadeAhead(), 0);
}

// The cells made ahead by every thread at once stay within one fill's most: beside a fill made ahead, another is
// made up to that most, not one cell past it.
TEST_F(RemoteCommands, TheCellsMadeAheadAtOnceStayWithinOneFillsMost)
{
    StartServer();
    server->MaxSheetCells = 10;
    const auto fill = [&](clsTcpPacket& packet, int rows, int columns) {
        packet.Reset();
        packet.Pack_int(162);
        packet.Pack_int(1);
        packet.Pack_int(rows);
        packet.Pack_int(columns);
        server->Prepare(packet);
    };
    clsTcpPacket held;
    fill(held, 2, 3);
    ASSERT_EQ(TFerroloServer::CellsMadeAhead(), 6);
    // Another thread's fill, let go after.
    const auto beside = [&](int rows, int columns) {
        std::int64_t made = -1;
        std::thread other([&] {
            clsTcpPacket packet;
            fill(packet, rows, columns);
            made = TFerroloServer::CellsMadeAhead();
            packet.Reset();
            packet.Pack_int(3);
            server->Prepare(packet);
        });
        other.join();
        return made;
    };
    EXPECT_EQ(beside(2, 2), 10) << "up to the most";
    EXPECT_EQ(beside(1, 5), 6) << "one past it";
    held.Reset();
    held.Pack_int(3);
    server->Prepare(held);
    EXPECT_EQ(TFerroloServer::CellsMadeAhead(), 0);
}

// The log names what each refusal turned away, whole: a login past the slots with its name and peer; a request past
// a bound with the bound, the connection counted, its peer and its code.
TEST_F(RemoteCommands, TheLogTellsEachRefusalWithItsNamePeerAndCode)
{
    StartServer();
    server->LogFile = Path("server.log");
    server->SetPassword("segreta");
    server->MaxClients = 2;
    clsRemote first;
    ASSERT_TRUE(first.Attach(port));
    const int user = first.Client.Login(std::string(), "primo", "segreta");
    ASSERT_GE(user, 0);
    clsRemote second;
    ASSERT_TRUE(second.Attach(port));
    ASSERT_GE(second.Client.Login(std::string(), "secondo", "segreta"), 0) << "at the slots";
    clsRemote third;
    ASSERT_TRUE(third.Attach(port));
    EXPECT_EQ(Outcome([&] { return std::to_string(third.Client.Login(std::string(), "terzo", "segreta")); }),
              "raised 5")
        << "one past them";
    const std::string peer = "127.0.0.1:" + std::to_string(third.Tcp.BoundPort());
    EXPECT_NE(LogText().find("\tlogin refused, server full\tterzo\t" + peer + "\r\n"), std::string::npos)
        << LogText();
    server->UserBounds.VariableBytes = 1;
    EXPECT_EQ(Ask(first,
                  [](clsTcpPacket& packet) {
                      packet.Pack_int(18);
                      packet.Pack_string(clsString("Voce=1"));
                  }),
              ferrolo::kOverLimit);
    EXPECT_NE(LogText().find("\tover limit\tMaxUserVariableBytes\t#" + std::to_string(user) + "\t127.0.0.1:" +
                             std::to_string(first.Tcp.BoundPort()) + "\t18\r\n"),
              std::string::npos)
        << LogText();
}

}  // namespace
}  // namespace remotetest
