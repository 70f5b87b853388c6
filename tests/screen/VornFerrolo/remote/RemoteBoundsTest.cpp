#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "tests/screen/VornFerrolo/remote/CommandProbe.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/VornFerrolo/values/RowBudget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace remotetest {
namespace {

using vsockets::clsTcpPacket;

std::string Refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::string();
}

class RemoteBounds : public RemoteFixture {
protected:
    bool Link(clsRemote& remote, const char* name, const char* password)
    {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                           clsString(password));
    }
    // The server over the model with the users anna and bruno and the administrator capo, logging into "server.log";
    // a login's wait is not slept.
    void StartWithUsers()
    {
        StartServer();
        server->LogFile = Path("server.log");
        server->LoginWait = [this](std::chrono::steady_clock::duration wait) { waits.push_back(wait); };
        SetQuickUser(*server, "anna", "primavera");
        SetQuickUser(*server, "bruno", "estate");
        SetQuickUser(*server, "capo", "inverno");
        server->Administrator = "capo";
    }
    int User(clsRemote& remote) const
    {
        return server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort())).front();
    }
    // The cells made ahead for a fill of the connection's, as its thread makes them before the lock; let go after.
    std::int64_t Ahead(clsRemote& remote, int sheet, int rows, int columns)
    {
        clsTcpPacket packet;
        packet.Reset();
        packet.Pack_int(162);
        packet.Pack_int(sheet);
        packet.Pack_int(rows);
        packet.Pack_int(columns);
        packet.LoggedIn = true;
        packet.UserId = User(remote);
        server->Prepare(packet);
        const std::int64_t made = TFerroloServer::CellsMadeAhead();
        packet.Reset();
        packet.Pack_int(3);
        server->Prepare(packet);
        return made;
    }
    // The cells of every sheet, as the server holds them.
    int Cells()
    {
        server->Lock();
        const int cells = Table("ZSYST_CELLS")->GetRowCount();
        server->UnLock();
        return cells;
    }
    // The archive's table as the server holds it.
    const ferrolo::clsRowSet* Table(const char* name) const
    {
        return serverArchive->Engine().GetSystemUser()->FindTable(clsString(name));
    }

    std::vector<std::chrono::steady_clock::duration> waits;
};

// A name no account has is refused whatever its password, the one the server checks unknown names against too.
TEST_F(RemoteBounds, UnknownNamesAreRefusedWhateverTheirPassword)
{
    StartWithUsers();
    struct Case {
        const char* name;
        const char* password;
        bool admitted;
    };
    const Case cases[] = {
        {"", "\t", false}, {"\t", "", false}, {"nessuno", "", false}, {"anna", "estate", false},
        {"anna", "primavera", true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.name) + "/" + each.password);
        clsRemote remote;
        EXPECT_EQ(Link(remote, each.name, each.password), each.admitted);
    }
}

// An account moves none of the archive's tables, by folder nor one by one, and moves a folder of its own tables; the
// administrator moves the archive's.
TEST_F(RemoteBounds, AnAccountMovesNoneOfTheArchivesTables)
{
    StartWithUsers();
    serverArchive->SetUserId(0);
    ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYSFOLDERS (Code, Name) values (5, 'Altro')")), 1);
    const int was = Table("Persone")->GetFolderId();
    ASSERT_NE(was, 5);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const clsString from = serverArchive->QueryStr(clsString("select Name from ZSYSFOLDERS where Code = ") + was,
                                                   clsString(), false);
    EXPECT_EQ(Refusal([&] { bruno.Client.MoveTables(from, clsString("Altro")); }), "4");
    EXPECT_EQ(Refusal([&] { bruno.Client.MoveTable(clsString("Persone"), clsString("Altro")); }), "4");
    server->Lock();
    EXPECT_EQ(Table("Persone")->GetFolderId(), was);
    server->UnLock();
    // A folder holding its own tables only, the archive's elsewhere: bruno moves them.
    server->Lock();
    serverArchive->SetUserId(0);
    const bool made = serverArchive->SqlExecute(clsString("insert into ZSYSFOLDERS (Code, Name) values (6, 'Suo')"));
    server->UnLock();
    ASSERT_TRUE(made);
    ASSERT_TRUE(bruno.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    EXPECT_EQ(Refusal([&] { bruno.Client.MoveTable(clsString("Mia"), clsString("Suo")); }), "");
    EXPECT_EQ(Refusal([&] { EXPECT_EQ(bruno.Client.MoveTables(clsString("Suo"), clsString("Altro")), 1); }), "")
        << "its own table alone";
    server->Lock();
    EXPECT_EQ(Table("Mia")->GetFolderId(), 5);
    EXPECT_EQ(Table("Persone")->GetFolderId(), was);
    server->UnLock();
    clsRemote capo;
    ASSERT_TRUE(Link(capo, "capo", "inverno"));
    EXPECT_GE(capo.Client.MoveTables(from, clsString("Altro")), 1);
    server->Lock();
    EXPECT_EQ(Table("Persone")->GetFolderId(), 5);
    server->UnLock();
}

// The server's bound of the variables counts those every connection holds: a request past it beside another's
// variables is refused and logged, and counted for nothing.
TEST_F(RemoteBounds, TheServersVariablesCountEveryConnections)
{
    StartWithUsers();
    const auto write = [](clsTcpPacket& packet) {
        packet.Pack_int(18);
        packet.Pack_string(clsString("Voce=1"));
    };
    clsTcpPacket probe;
    probe.Reset();
    write(probe);
    const auto bytes = static_cast<std::int64_t>(probe.Length());
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_EQ(Ask(anna, write), 0);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    server->ServerBounds.VariableBytes = bytes;
    EXPECT_EQ(Ask(bruno, write), ferrolo::kOverLimit) << "anna's variable beside bruno's request";
    EXPECT_NE(LogText().find("over limit\tMaxVariableBytes\tbruno\t"), std::string::npos);
    server->ServerBounds.VariableBytes = 4 * bytes + 1000;
    EXPECT_EQ(Ask(bruno, write), 0);
}

// A sheet whose cells are all gone is nobody's: the next account that adds cells to it makes it its own.
TEST_F(RemoteBounds, AnEmptiedSheetGoesToTheNextAccountThatFillsIt)
{
    StartWithUsers();
    serverArchive->SetUserId(0);
    for (const char* sheet : {"1", "2"})
        ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"), 1);
    const auto owner = [&](const char* sheet) {
        server->Lock();
        serverArchive->SetUserId(0);
        ferrolo::clsTableInfo definition;
        EXPECT_TRUE(serverArchive->GetTableInfo(clsString("ZSYST_CELLS"), definition));
        server->UnLock();
        return T(definition.Formulas.GetValue(clsString("@Owner.") + sheet));
    };
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_EQ(Refusal([&] { anna.Client.FillSheet(1, 2, 2); }), "");
    ASSERT_EQ(owner("1"), "anna");
    ASSERT_EQ(anna.Client.SqlExecute(clsString("delete from ZSYST_CELLS where idSheet=1")), 1);
    ASSERT_EQ(anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 0);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_EQ(Refusal([&] { bruno.Client.FillSheet(2, 1, 1); }), "");
    EXPECT_EQ(owner("1"), "") << "the emptied sheet is nobody's";
    EXPECT_EQ(owner("2"), "bruno");
    EXPECT_EQ(Refusal([&] { bruno.Client.FillSheet(1, 1, 1); }), "");
    EXPECT_EQ(owner("1"), "bruno");
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 2);
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 0);
}

// Without users a connection's saved texts count against its export bytes as an account's do: a text refused over
// a file of its own leaves that file the connection's, still counted.
TEST_F(RemoteBounds, AConnectionsSavedTextRefusedOverItsOwnFileLeavesItCounted)
{
    StartServer();
    server->LogFile = Path("server.log");
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int all = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    const int few = remote.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString());
    ASSERT_GE(all, 0);
    ASSERT_GE(few, 0);
    const auto saved = [&](int query, const char* name) {
        return Refusal([&] {
            if (!remote.Client.SqlSaveToTxt(query, clsString(name), false, 0, false, {}, true))
                throw std::runtime_error("false");
        });
    };
    ASSERT_EQ(saved(all, "t1.txt"), "");
    ASSERT_EQ(saved(few, "t2.txt"), "");
    const auto one = static_cast<std::int64_t>(fs::file_size(folder / "t1.txt"));
    const auto small = static_cast<std::int64_t>(fs::file_size(folder / "t2.txt"));
    ASSERT_LT(small + 1, one);
    server->UserBounds.ExportBytes = one + small + 1;
    EXPECT_EQ(saved(all, "t2.txt"), "5") << "over a file of its own, past the bound";
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(folder / "t2.txt")), small) << "the file stays as it was";
    server->UserBounds.ExportBytes = one + 2 * small - 1;
    EXPECT_EQ(saved(few, "t3.txt"), "5") << "the file the refusal left still counted";
    EXPECT_FALSE(fs::exists(folder / "t3.txt"));
    server->UserBounds.ExportBytes = one + 2 * small;
    EXPECT_EQ(saved(few, "t3.txt"), "") << "at the bound";
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(folder / "t3.txt")), small);
    EXPECT_NE(LogText().find("over limit\tMaxUserExportBytes\t#"), std::string::npos);
}

// The folder at its count of files takes no new file, and still an export over a file there.
TEST_F(RemoteBounds, AFullFolderTakesAnExportOverAFileThere)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto exported = [&](const char* name) {
        return Refusal([&] {
            if (!anna.Client.ExportArchive(name, ""))
                throw std::runtime_error("false");
        });
    };
    ASSERT_EQ(exported("a1.qfa"), "");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    server->ServerBounds.Exports = files;
    EXPECT_EQ(exported("a2.qfa"), "5") << "a new file past the folder's count";
    EXPECT_FALSE(fs::exists(folder / "a2.qfa"));
    EXPECT_NE(LogText().find("over limit\tMaxExports\tanna\t"), std::string::npos);
    EXPECT_EQ(exported("a1.qfa"), "") << "over a file there";
    EXPECT_TRUE(fs::exists(folder / "a1.qfa"));
}

// Where the account's and the server's room for added bytes are alike, an update stopped past them names the
// account's bound, and leaves every row as it was.
TEST_F(RemoteBounds, AnUpdateStoppedAtAlikeRoomsNamesTheAccountsBound)
{
    StartWithUsers();
    server->UserBounds.AddedBytes = 1000;
    server->ServerBounds.AddedBytes = 1000;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const std::string big(3000, 'x');
    EXPECT_EQ(Refusal([&] {
                  anna.Client.SqlExecute(clsString("update Persone set Nome = '") + clsString(big.c_str()) + "'");
              }),
              "5");
    serverArchive->SetUserId(0);
    for (const char* name : {"Rossi", "Bianchi", "Verdi"})
        EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone where Nome = '") + name + "'"), 1)
            << name;
    const std::string text = LogText();
    EXPECT_NE(text.find("over limit\tMaxUserAddedBytes\tanna\t"), std::string::npos);
    EXPECT_EQ(text.find("over limit\tMaxAddedBytes\t"), std::string::npos);
}

// Nor does a peer's file command reach the archive's journal beside it: the journal stays as it was.
TEST_F(RemoteBounds, APeerCannotWriteTheArchivesJournal)
{
    StartServer();
    const auto read = [&] {
        std::ifstream journal(Path("server.qfa.giornale"), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(journal), std::istreambuf_iterator<char>()};
    };
    if (!fs::exists(Path("server.qfa.giornale")))
        std::ofstream(Path("server.qfa.giornale"), std::ios::binary) << "giornale";
    const std::string was = read();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    EXPECT_FALSE(remote.Client.ExportArchive("server.qfa.giornale", ""));
    EXPECT_FALSE(remote.Client.SqlSaveToTxt(query, clsString("server.qfa.giornale"), false, 0, false, {}, true));
    EXPECT_EQ(read(), was);
}

// An account's login admitted ends the turns its guesses took: the guesses after it wait as the first ones did.
TEST_F(RemoteBounds, AnAdmittedLoginEndsItsAccountsTurns)
{
    using namespace std::chrono_literals;
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    using Instant = decltype(server->LoginClock)::result_type;
    const Instant now{std::chrono::hours(1)};
    std::vector<std::chrono::milliseconds> taken;
    server->LoginClock = [&] { return now; };
    server->LoginWait = [&](Instant::duration wait) {
        taken.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
    };
    int address = 0;
    const auto login = [&](const char* password) {
        vsockets::clsTcpPacket packet;
        packet.Pack_int(25);
        packet.Pack_string(clsString());
        packet.Pack_string(clsString("anna"));
        packet.Pack_string(clsString(password));
        packet.Peer = clsString::FromStdString("10.0.5." + std::to_string(++address) + ":4000");
        server->Prepare(packet);
        return packet.Admitted;
    };
    for (int guess = 0; guess < 6; ++guess)
        EXPECT_FALSE(login("sbagliata"));
    EXPECT_EQ(taken, (std::vector<std::chrono::milliseconds>{200ms, 600ms}));
    EXPECT_TRUE(login("primavera"));
    taken.clear();
    for (int guess = 0; guess < 6; ++guess)
        EXPECT_FALSE(login("sbagliata"));
    EXPECT_EQ(taken, (std::vector<std::chrono::milliseconds>{200ms, 600ms})) << "no turn left from before";
}

// A guess waits the longer of its address's wait and its account's turn: past the account's free failures, one address
// guessing on waits as its own failures say.
TEST_F(RemoteBounds, AGuessWaitsTheLongerOfItsAddresssWaitAndItsAccountsTurn)
{
    using namespace std::chrono_literals;
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    using Instant = decltype(server->LoginClock)::result_type;
    const Instant now{std::chrono::hours(1)};
    std::vector<std::chrono::milliseconds> taken;
    server->LoginClock = [&] { return now; };
    server->LoginWait = [&](Instant::duration wait) {
        taken.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
    };
    for (int guess = 0; guess < 5; ++guess) {
        vsockets::clsTcpPacket packet;
        packet.Pack_int(25);
        packet.Pack_string(clsString());
        packet.Pack_string(clsString("anna"));
        packet.Pack_string(clsString("sbagliata"));
        packet.Peer = clsString("10.0.6.1:4000");
        server->Prepare(packet);
        EXPECT_FALSE(packet.Admitted);
    }
    EXPECT_EQ(taken, (std::vector<std::chrono::milliseconds>{200ms, 400ms, 800ms}));
}

// Another account's request that changes the cells reads again every account's cells: the room the host's removal
// of an account's cells left is the next fill made ahead for it.
TEST_F(RemoteBounds, AnotherAccountsFillReadsAgainTheCellsAFillMadeAheadCounts)
{
    StartWithUsers();
    server->UserBounds.Cells = 12;
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_EQ(Refusal([&] { anna.Client.FillSheet(1, 2, 3); }), "");
    ASSERT_EQ(Refusal([&] { anna.Client.FillSheet(2, 2, 3); }), "");
    EXPECT_EQ(Ahead(anna, 3, 1, 1), 0) << "at the bound";
    server->Lock();
    serverArchive->SetUserId(0);
    ASSERT_EQ(serverArchive->SqlExecute(clsString("delete from ZSYST_CELLS where idSheet = 1")), 1);
    server->UnLock();
    ASSERT_EQ(Refusal([&] { bruno.Client.FillSheet(4, 1, 1); }), "");
    EXPECT_EQ(Ahead(anna, 3, 2, 3), 6) << "the room the removed cells left";
    EXPECT_EQ(Ahead(anna, 3, 1, 7), 0) << "one past it";
}

// A sheet's cells have bounds of their own: a fill adds no rows to the archive's tables, whose bound takes every row
// of an insert after it.
TEST_F(RemoteBounds, AFillAddsNoRowsToTheArchivesTables)
{
    StartWithUsers();
    server->UserBounds.AddedRows = 2;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_EQ(Refusal([&] { anna.Client.FillSheet(1, 3, 4); }), "");
    const auto insert = [&](int key) {
        return Refusal([&] {
            anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'Neri')");
        });
    };
    EXPECT_EQ(insert(10), "");
    EXPECT_EQ(insert(11), "") << "at the bound";
    EXPECT_EQ(insert(12), "5") << "one past it";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 12);
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Persone")), 5);
}

// The values an update grows in a table of the account's count as its own bytes as a count made afresh does.
TEST_F(RemoteBounds, AnUpdateOfAnAccountsTableCountsItsOwnBytesAsAFreshCount)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    ASSERT_EQ(anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (1, 'breve')")), 1);
    const std::int64_t before = server->OwnBytesHeld(User(anna));
    const std::string longer(5000, 'x');
    ASSERT_EQ(anna.Client.SqlExecute(clsString("update Mia set Testo = '") + clsString(longer.c_str()) + "'"), 1);
    const std::int64_t grown = server->OwnBytesHeld(User(anna));
    EXPECT_GE(grown, before + 5000 - 5);
    Restart();
    clsRemote again;
    ASSERT_TRUE(Link(again, "anna", "primavera"));
    EXPECT_EQ(server->OwnBytesHeld(User(again)), grown) << "counted afresh";
    server->UserBounds.OwnBytes = grown;
    EXPECT_EQ(Refusal([&] { again.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (2, 'b')")); }),
              "5");
    EXPECT_EQ(again.Client.SqlExecuteCount(clsString("select * from Mia")), 1);
}

// The rows of an account's tables, the server's queries and an account's exports stop at their bounds: at the bound
// taken, one past refused, logged by the bound's name, and counted for nothing, over a reconnect too.
TEST_F(RemoteBounds, OwnRowsQueriesAndExportsStopAtTheirBoundsByName)
{
    StartWithUsers();
    server->UserBounds.OwnRows = 2;
    server->UserBounds.Exports = 1;
    {
        clsRemote anna;
        ASSERT_TRUE(Link(anna, "anna", "primavera"));
        ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
            nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(),
            clsString(), false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(),
            clsString())));
        for (int key = 1; key <= 2; ++key)
            EXPECT_EQ(Refusal([&] {
                          anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (") + key + ", 'a')");
                      }),
                      "")
                << key;
        EXPECT_EQ(Refusal([&] { anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (3, 'a')")); }),
                  "5");
        EXPECT_EQ(Refusal([&] { anna.Client.ExportArchive("a1.qfa", ""); }), "");
        EXPECT_EQ(Refusal([&] {
                      if (!anna.Client.ExportArchive("a2.qfa", ""))
                          throw std::runtime_error("false");
                  }),
                  "5");
    }
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(Refusal([&] { anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (3, 'a')")); }), "5")
        << "the account's rows over its connections";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia")), 2);
    ASSERT_EQ(anna.Client.SqlExecute(clsString("delete from Mia where idX = 1")), 1);
    EXPECT_EQ(Refusal([&] { anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (3, 'a')")); }), "")
        << "a removed row makes room";
    EXPECT_FALSE(fs::exists(folder / "a2.qfa"));
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_GE(anna.Client.SqlQuery(clsString("select * from Persone"), clsString()), 0);
    server->ServerBounds.Queries = OpenQueries() + 1;
    const auto query = [&] {
        return Refusal([&] { bruno.Client.SqlQuery(clsString("select * from Persone"), clsString()); });
    };
    EXPECT_EQ(query(), "") << "at the server's queries";
    EXPECT_EQ(query(), "5") << "one past them";
    EXPECT_EQ(OpenQueries(), server->ServerBounds.Queries) << "the refused query is not open";
    const std::string text = LogText();
    for (const char* line :
         {"over limit\tMaxUserOwnRows\tanna\t", "over limit\tMaxUserExports\tanna\t", "over limit\tMaxQueries\tbruno\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The server's own bytes count the tables the accounts made beside every connection's own copies: a row that brings
// them to the bound is taken, one a byte past it refused and logged, its bytes not counted.
TEST_F(RemoteBounds, TheServersOwnBytesCountTheAccountsTablesBesideTheCopies)
{
    StartWithUsers();
    const std::string big(20 << 10, 'x');
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    ASSERT_EQ(anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (1, '") + clsString(big.c_str()) +
                                     "')"),
              1);
    const std::int64_t account = server->OwnBytesHeld(User(anna));
    ASSERT_GT(account, 20 << 10);
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(bruno.Client.CreateUserTables(clsString("Persone")));
    const auto insert = [&](int key) {
        return Refusal([&] {
            bruno.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", '" +
                                    clsString(big.c_str()) + "')");
        });
    };
    ASSERT_EQ(insert(1), "");
    const std::int64_t row = server->OwnBytesHeld(User(bruno));
    ASSERT_GT(row, 20 << 10);
    server->ServerBounds.OwnBytes = account + 2 * row - 1;
    EXPECT_EQ(insert(2), "5") << "a byte past the server's own bytes";
    EXPECT_EQ(server->OwnBytesHeld(User(bruno)), row) << "the refused row's bytes not counted";
    server->ServerBounds.OwnBytes = account + 2 * row;
    EXPECT_EQ(insert(2), "") << "at the server's own bytes";
    EXPECT_EQ(server->OwnBytesHeld(User(bruno)), 2 * row);
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from Persone")), 2);
    EXPECT_NE(LogText().find("over limit\tMaxOwnBytes\tbruno\t"), std::string::npos);
}

// A user's own bytes are those of all its own copies together: with two copies filled, a row that takes the sum past
// the bound is refused, whichever copy it goes to.
TEST_F(RemoteBounds, AUsersOwnBytesSumAllItsCopies)
{
    StartWithUsers();
    sqltest::AddTable(serverArchive->Engine(), "Spese", "idSpesa,Voce", "LT", {}, 0);
    const std::string big(20 << 10, 'x');
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(bruno.Client.CreateUserTables(clsString("Persone,Spese")));
    const auto insert = [&](const char* into, int key) {
        return Refusal([&] {
            bruno.Client.SqlExecute(clsString("insert into ") + into + " values (" + key + ", '" +
                                    clsString(big.c_str()) + "')");
        });
    };
    ASSERT_EQ(insert("Persone (idPersona, Nome)", 1), "");
    ASSERT_EQ(insert("Spese (idSpesa, Voce)", 1), "");
    const std::int64_t both = server->OwnBytesHeld(User(bruno));
    EXPECT_GT(both, 2 * (20 << 10));
    server->UserBounds.OwnBytes = both;
    for (const char* into : {"Persone (idPersona, Nome)", "Spese (idSpesa, Voce)"}) {
        SCOPED_TRACE(into);
        EXPECT_EQ(insert(into, 2), "5") << "past the sum of both copies";
    }
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from Persone")), 1);
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from Spese")), 1);
    EXPECT_EQ(server->OwnBytesHeld(User(bruno)), both);
}

// A query is read beside the lock only when reading it computes no formula, of its own nor of the table it reads.
TEST_F(RemoteBounds, AQueryWhoseValuesComputeFormulasIsNotReadBesideTheLock)
{
    StartServer();
    sqltest::AddTable(serverArchive->Engine(), "Calcoli", "idC,Testo", "L=", {"1|a"}, 0);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const auto beside = [&](const char* select) {
        const int query = remote.Client.SqlQuery(clsString(select), clsString());
        EXPECT_GE(query, 0) << select;
        clsTcpPacket packet;
        packet.Reset();
        packet.Pack_int(151);
        packet.Pack_int(query);
        packet.LoggedIn = true;
        packet.UserId = server->UsersOf("127.0.0.1:" + std::to_string(remote.Tcp.BoundPort())).front();
        return server->Reads(packet);
    };
    EXPECT_TRUE(beside("select * from Persone"));
    EXPECT_FALSE(beside("select * from Calcoli"));
}

// The values a connection grows in its own copies are no bytes of the archive's, nor bytes it added; the same growth
// of the archive's table is.
TEST_F(RemoteBounds, GrownValuesOfAConnectionsOwnCopiesAreNotTheArchives)
{
    StartWithUsers();
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(bruno.Client.CreateUserTables(clsString("Persone")));
    ASSERT_EQ(bruno.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (1, 'a')")), 1);
    ASSERT_TRUE(server->SaveArchive());
    server->MaxArchiveBytes = static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))) + 100;
    server->UserBounds.AddedBytes = 100;
    const std::string big(3000, 'x');
    const std::string update = "update Persone set Nome = '" + big + "' where idPersona = 1";
    EXPECT_EQ(Refusal([&] { bruno.Client.SqlExecute(clsString(update.c_str())); }), "") << "its own copy";
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString(("select * from Persone where Nome = '" + big + "'").c_str())), 1);
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(Refusal([&] { anna.Client.SqlExecute(clsString(update.c_str())); }), "5") << "the archive's table";
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->SqlExecuteCount(clsString("select * from Persone where Nome = 'Rossi'")), 1);
}

// A password set and then cleared leaves the server open again.
TEST_F(RemoteBounds, AnEmptyPasswordTakesTheServersPasswordAway)
{
    StartServer();
    server->SetPassword("segreta");
    {
        clsRemote refused;
        EXPECT_FALSE(refused.Link(port, "altra"));
        clsRemote admitted;
        EXPECT_TRUE(admitted.Link(port, "segreta"));
    }
    server->SetPassword("");
    clsRemote open;
    EXPECT_TRUE(open.Link(port));
}

// A row an account removes from its table gives back its bytes at once: the account's bytes are as before the row
// came, and a row of its size goes in again up to the bound, not one past it.
TEST_F(RemoteBounds, ARowRemovedFromAnAccountsTableGivesBackItsBytes)
{
    StartWithUsers();
    const std::string big(20 << 10, 'x');
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    const auto insert = [&](int key) {
        return Refusal([&] {
            anna.Client.SqlExecute(clsString("insert into Mia (idX, Testo) values (") + key + ", '" +
                                   clsString(big.c_str()) + "')");
        });
    };
    ASSERT_EQ(insert(1), "");
    const std::int64_t one = server->OwnBytesHeld(User(anna));
    ASSERT_EQ(insert(2), "");
    const std::int64_t two = server->OwnBytesHeld(User(anna));
    ASSERT_GT(two, one);
    ASSERT_EQ(anna.Client.SqlExecute(clsString("delete from Mia where idX = 1")), 1);
    EXPECT_EQ(server->OwnBytesHeld(User(anna)), one) << "the removed row's bytes given back";
    server->UserBounds.OwnBytes = two;
    EXPECT_EQ(insert(3), "") << "at the bound";
    EXPECT_EQ(insert(4), "5") << "one row past it";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia")), 2);
}

// The names of the archive's persons in the table's order, as a connection reads them.
std::string Names(clsRemote& remote)
{
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    std::string text;
    for (int row = 0; row < remote.Client.SqlGetRowCount(query); ++row)
        text += (text.empty() ? "" : ",") + T(remote.Client.SqlGetTextFieldByNameRow(query, row, clsString("Nome"), -1));
    remote.Client.SqlClose(query);
    return text;
}

// Lines merged into a query over the archive's persons, keyed by the person's number; "" when taken.
std::string Merged(clsRemote& remote, const std::vector<const char*>& lines)
{
    vornbase::clsCStrings merged;
    for (const char* line : lines)
        merged.AddCopies(clsString(line), 1);
    return Refusal([&] {
        const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
        const bool taken = remote.Client.SqlMergeFromList(query, merged, false, false, false, false);
        remote.Client.SqlClose(query);
        if (!taken)
            throw std::runtime_error("false");
    });
}

// A request that shortens a value and adds a row is counted for the whole row it added, against the account's added
// bytes and the server's: what the shorter value gave back is no room for rows.
TEST_F(RemoteBounds, AMergeThatShortensAValueCountsTheRowItAddsWhole)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_EQ(Refusal([&] {
                  anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome, Eta) values (8, 'Neri', 20)"));
              }),
              "");
    server->Lock();
    const ferrolo::clsRowSet* persons = Table("Persone");
    const std::int64_t row = ferrolo::RowCost(*persons->GetRow(persons->GetRowCount() - 1));
    server->UnLock();
    const std::vector<const char*> lines = {"1\tR\t40", "9\tNeri\t20"};
    struct Case {
        std::int64_t user;
        std::int64_t all;
        const char* outcome;
        const char* names;
    };
    const Case cases[] = {
        {2 * row - 1, 1 << 20, "5", "Rossi,Bianchi,Verdi,Neri"},
        {1 << 20, 2 * row - 1, "5", "Rossi,Bianchi,Verdi,Neri"},
        {2 * row, 2 * row, "", "R,Bianchi,Verdi,Neri,Neri"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::to_string(each.user) + "/" + std::to_string(each.all));
        server->UserBounds.AddedBytes = each.user;
        server->ServerBounds.AddedBytes = each.all;
        EXPECT_EQ(Merged(anna, lines), each.outcome);
        EXPECT_EQ(Names(anna), each.names);
    }
    const std::string text = LogText();
    for (const char* line : {"over limit\tMaxUserAddedBytes\tanna\t", "over limit\tMaxAddedBytes\tanna\t"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A row one request changes twice is counted once, for what it holds at the end: two merges of the same person reach
// the account's added bytes exactly, a byte more is refused.
TEST_F(RemoteBounds, ARowChangedTwiceByOneRequestIsCountedOnce)
{
    StartWithUsers();
    server->UserBounds.AddedBytes = 5;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    EXPECT_EQ(Merged(anna, {"1\tRossissimo\t40", "1\tRossissimo\t40", "2\tBianchi\t35", "3\tVerdi\t52"}), "")
        << "five bytes more, the bound";
    EXPECT_EQ(Names(anna), "Rossissimo,Bianchi,Verdi");
    EXPECT_EQ(Merged(anna, {"2\tBianchis\t35"}), "5") << "a byte past it";
    EXPECT_EQ(Names(anna), "Rossissimo,Bianchi,Verdi");
}

// Values grown past a bound stop a request at the next row it changes, though that row would give the bytes back: with
// the room the first row's growth takes both rows go in, a byte less and neither does, the bound passed logged.
TEST_F(RemoteBounds, ValuesPastABoundStopTheRequestThoughALaterRowGivesTheBytesBack)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const std::string longer(200, 'x');
    const std::string shorter(400, 'y');
    // What the first person's row grows by, as the server counts it.
    const auto cost = [&](const std::string& name) {
        server->Lock();
        serverArchive->SetUserId(0);
        const int set = serverArchive->SqlExecuteCount(
            clsString::FromStdString("update Persone set Nome = '" + name + "' where idPersona = 1"));
        const std::int64_t bytes = set == 1 ? ferrolo::RowCost(*Table("Persone")->GetRow(0)) : -1;
        server->UnLock();
        return bytes;
    };
    const std::int64_t grows = cost(longer) - cost("Rossi");
    ASSERT_GT(grows, 100);
    const std::pair<const char*, std::function<void(std::int64_t)>> cases[] = {
        {"MaxUserAddedBytes", [&](std::int64_t room) { server->UserBounds.AddedBytes = room; }},
        {"MaxAddedBytes", [&](std::int64_t room) { server->ServerBounds.AddedBytes = room; }},
        {"MaxArchiveBytes",
         [&](std::int64_t room) {
             ASSERT_TRUE(server->SaveArchive());
             server->MaxArchiveBytes = static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))) + room;
         }},
    };
    for (const auto& [bound, set] : cases) {
        for (const std::int64_t room : {grows - 1, grows}) {
            SCOPED_TRACE(std::string(bound) + " " + std::to_string(room));
            server->Lock();
            serverArchive->SetUserId(0);
            const int reset =
                serverArchive->SqlExecuteCount(clsString("update Persone set Nome = 'Rossi' where idPersona = 1")) +
                serverArchive->SqlExecuteCount(
                    clsString::FromStdString("update Persone set Nome = '" + shorter + "' where idPersona = 2"));
            server->UnLock();
            ASSERT_EQ(reset, 2);
            server->UserBounds = TFerroloServer::DefaultUserBounds;
            server->ServerBounds = TFerroloServer::DefaultServerBounds;
            server->MaxArchiveBytes = TFerroloServer::DefaultArchiveBytes;
            set(room);
            fs::remove(Path("server.log"));
            const bool taken = room == grows;
            EXPECT_EQ(Merged(anna, {("1\t" + longer + "\t40").c_str(), "2\tB\t35"}), taken ? "" : "5");
            EXPECT_EQ(Names(anna), taken ? longer + ",B,Verdi" : "Rossi," + shorter + ",Verdi");
            const std::string text = LogText();
            const std::string line = std::string("over limit\t") + bound + "\tanna\t";
            EXPECT_EQ(text.find(line) != std::string::npos, !taken) << text;
            EXPECT_EQ(text.find("over limit\t"), text.find(line)) << "another bound logged\n" << text;
            EXPECT_EQ(text.find("over limit\t", text.find(line) + 1), std::string::npos) << text;
        }
    }
}

// Persons added beside the three, aged seven.
void AddSevens(TFerroloArchive& archive, int count)
{
    archive.SetUserId(0);
    vornbase::clsCStrings lines;
    for (int key = 10; key < 10 + count; ++key) {
        for (const std::string& value : {std::to_string(key), std::string("Neri"), std::string("7")})
            lines.AddCopies(clsString::FromStdString(value), 1);
    }
    archive.AddRecords(clsString("Persone"), clsString("idPersona,Nome,Eta"), lines);
}

// With an account and without one, a query past the user's bytes is refused, at them taken; a query reloaded past what the user's other query leaves is stopped while it is
// built: it stays open, empty and counted as empty, the other query as it was; a new query past it is not open.
TEST_F(RemoteBounds, AReloadStopsAtTheRoomTheUsersOtherQueriesLeaveWithOrWithoutAnAccount)
{
    for (const bool account : {true, false}) {
        SCOPED_TRACE(account ? "anna" : "no account");
        server.reset();
        serverArchive.reset();
        if (account) {
            StartWithUsers();
        } else {
            StartServer();
            server->LogFile = Path("server.log");
        }
        clsRemote remote;
        ASSERT_TRUE(account ? Link(remote, "anna", "primavera") : remote.Link(port));
        const int user = User(remote);
        const auto open = [&](const char* select) {
            int query = -1;
            const std::string refused = Refusal([&] { query = remote.Client.SqlQuery(clsString(select), clsString()); });
            return refused.empty() ? query : -1;
        };
        int all = open("select * from Persone");
        ASSERT_GE(all, 0);
        const std::int64_t three = server->QueryBytesHeld(user);
        ASSERT_EQ(remote.Client.SqlClose(all), 1);
        const std::string who = account ? "anna" : "#";
        for (std::int64_t* bound : {&server->ServerBounds.QueryBytes, &server->UserBounds.QueryBytes}) {
            const std::int64_t was = *bound;
            *bound = three - 1;
            EXPECT_LT(open("select * from Persone"), 0) << "a byte past the bytes";
            EXPECT_EQ(server->QueryBytesHeld(user), 0);
            *bound = was;
        }
        const std::string text = LogText();
        for (const char* bound : {"MaxQueryBytes", "MaxUserQueryBytes"})
            EXPECT_NE(text.find(std::string("over limit\t") + bound + "\t" + who), std::string::npos) << bound;
        server->UserBounds.QueryBytes = three;
        server->ServerBounds.QueryBytes = three;
        all = open("select * from Persone");
        ASSERT_GE(all, 0) << "at them";
        ASSERT_EQ(server->QueryBytesHeld(user), three);
        server->UserBounds.QueryBytes = 1 << 20;
        server->ServerBounds.QueryBytes = 1 << 20;
        const int sevens = remote.Client.SqlQuery(clsString("select * from Persone where Eta = 7"), clsString());
        ASSERT_GE(sevens, 0);
        const std::int64_t empty = server->QueryBytesHeld(user) - three;
        server->Lock();
        AddSevens(*serverArchive, 100);
        server->UnLock();
        const int measured = remote.Client.SqlQuery(clsString("select * from Persone where Eta = 7"), clsString());
        ASSERT_GE(measured, 0);
        const std::int64_t hundred = server->QueryBytesHeld(user) - three - empty;
        ASSERT_EQ(remote.Client.SqlClose(measured), 1);
        ASSERT_GT(hundred, three);
        server->UserBounds.QueryBytes = hundred;
        EXPECT_EQ(Refusal([&] { remote.Client.SqlReload(sevens); }), "5");
        EXPECT_EQ(remote.Client.SqlGetRowCount(sevens), 0) << "open and empty";
        EXPECT_EQ(remote.Client.SqlGetRowCount(all), 3);
        EXPECT_EQ(server->QueryBytesHeld(user), three + empty);
        const int queries = OpenQueries();
        EXPECT_LT(open("select * from Persone where Eta = 7"), 0) << "a new query past the room";
        EXPECT_EQ(OpenQueries(), queries) << "stopped, it is not open";
        EXPECT_EQ(server->QueryBytesHeld(user), three + empty);
        server->UserBounds.QueryBytes = three + hundred;
        EXPECT_EQ(Refusal([&] { remote.Client.SqlReload(sevens); }), "") << "at the bound";
        EXPECT_EQ(remote.Client.SqlGetRowCount(sevens), 100);
        EXPECT_EQ(server->QueryBytesHeld(user), three + hundred);
    }
}

// A query reloaded to the user's bytes exactly is taken: the bytes it held before are no part of what it holds after;
// grown a byte past them, it goes.
TEST_F(RemoteBounds, AQueryReloadedToTheUsersBytesExactlyIsTaken)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int user = User(anna);
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    const std::int64_t three = server->QueryBytesHeld(user);
    server->Lock();
    AddSevens(*serverArchive, 100);
    server->UnLock();
    const int measured = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(measured, 0);
    const std::int64_t all = server->QueryBytesHeld(user) - three;
    ASSERT_EQ(anna.Client.SqlClose(measured), 1);
    server->UserBounds.QueryBytes = all;
    EXPECT_EQ(Refusal([&] { anna.Client.SqlReload(query); }), "") << "at the bound, over the three rows it held";
    EXPECT_EQ(anna.Client.SqlGetRowCount(query), 103);
    EXPECT_EQ(server->QueryBytesHeld(user), all);
    server->UserBounds.QueryBytes = all - 1;
    EXPECT_EQ(Refusal([&] { anna.Client.SqlReload(query); }), "5") << "a byte past it";
    EXPECT_LT(anna.Client.SqlGetRowCount(query), 0) << "the query grown past it goes";
    EXPECT_EQ(server->QueryBytesHeld(user), 0);
}

// An account alters its own copy of an archive's table, never the archive's table itself.
TEST_F(RemoteBounds, AnAccountAltersItsOwnCopyNotTheArchivesTable)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(anna.Client.CreateUserTables(clsString("Persone")));
    ASSERT_EQ(anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (9, 'Neri')")), 1);
    const auto added = [](clsRemote& remote) {
        return Refusal([&] { remote.Client.AddField(clsString("Persone"), clsString("Nota"), 'T', clsString()); });
    };
    EXPECT_EQ(added(anna), "") << "its own copy";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select Nota from Persone")), 1) << "the copy's new field";
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    EXPECT_EQ(added(bruno), "4") << "the archive's table";
    server->Lock();
    EXPECT_LT(Table("Persone")->GetFieldIndex(clsString("Nota")), 0);
    server->UnLock();
}

// The query bytes an account holds are those of every connection of its: each connection's figure is the sum.
TEST_F(RemoteBounds, AnAccountsQueryBytesAreThoseOfEveryConnectionOfIts)
{
    StartWithUsers();
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(Link(first, "anna", "primavera"));
    ASSERT_TRUE(Link(second, "anna", "primavera"));
    ASSERT_GE(first.Client.SqlQuery(clsString("select * from Persone"), clsString()), 0);
    const std::int64_t one = server->QueryBytesHeld(User(first));
    ASSERT_GT(one, 0);
    ASSERT_GE(second.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString()), 0);
    const std::int64_t both = server->QueryBytesHeld(User(second));
    EXPECT_GT(both, one);
    EXPECT_EQ(server->QueryBytesHeld(User(first)), both);
}

// A damaged entry of the ledger counts for nothing and is traced: the account's inserts count afresh from it, up to
// the bound and not one past, and the ledger holds their figure again.
TEST_F(RemoteBounds, ADamagedLedgerEntryCountsForNothingAndIsTraced)
{
    StartWithUsers();
    server->UserBounds.AddedRows = 2;
    server->Lock();
    ferrolo::clsRowSet* ledger = serverArchive->Engine().FindRowSet(clsString("ZSYSODBC"));
    ASSERT_NE(ledger, nullptr);
    ledger->TableInfo().Formulas.AddEntry(clsString("@Added.anna"), clsString("due righe"), true);
    server->UnLock();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto insert = [&](int key) {
        return Refusal([&] {
            anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'Neri')");
        });
    };
    ::testing::internal::CaptureStdout();
    const std::string first = insert(10);
    const std::string traced = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, "");
    EXPECT_NE(traced.find("# ParseSpent: 'due righe' non "), std::string::npos) << traced;
    EXPECT_EQ(insert(11), "") << "at the bound";
    EXPECT_EQ(insert(12), "5") << "one past it";
    server->Lock();
    const std::string entry = T(ledger->TableInfo().Formulas.GetValue(clsString("@Added.anna")));
    server->UnLock();
    EXPECT_EQ(entry.substr(0, 2), "2 ") << entry;
}


// Without users each connection's cells count apart, from request to request: a connection fills up to its bound and
// not one past, and another fills up to its own beside it.
TEST_F(RemoteBounds, WithoutUsersEachConnectionsCellsCountApart)
{
    StartServer();
    server->LogFile = Path("server.log");
    server->UserBounds.Cells = 6;
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(first.Link(port));
    ASSERT_TRUE(second.Link(port));
    const struct {
        clsRemote* remote;
        int sheet;
        int rows;
        int columns;
        const char* answer;
        const char* note;
    } steps[] = {
        {&first, 1, 2, 2, "", "four"},
        {&first, 2, 1, 2, "", "at the bound"},
        {&first, 3, 1, 1, "5", "one past it"},
        {&second, 4, 2, 3, "", "the other's own bound"},
        {&second, 5, 1, 1, "5", "one past it"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.note);
        EXPECT_EQ(Refusal([&] { step.remote->Client.FillSheet(step.sheet, step.rows, step.columns); }), step.answer);
    }
    EXPECT_EQ(first.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 12);
    // Each refusal logged with its connection's number, its address and the request's code.
    for (clsRemote* remote : {&first, &second}) {
        const std::string line = "over limit\tMaxUserCells\t#" + std::to_string(User(*remote)) + "\t127.0.0.1:" +
                                 std::to_string(remote->Tcp.BoundPort()) + "\t162\r\n";
        EXPECT_NE(LogText().find(line), std::string::npos) << line;
    }
}

// Without users each connection's query bytes are its own: another connection's queries leave it its whole room, and
// each connection's figure is its own.
TEST_F(RemoteBounds, WithoutUsersEachConnectionsQueryBytesAreItsOwn)
{
    StartServer();
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(first.Link(port));
    ASSERT_TRUE(second.Link(port));
    ASSERT_GE(first.Client.SqlQuery(clsString("select * from Persone"), clsString()), 0);
    const std::int64_t three = server->QueryBytesHeld(User(first));
    ASSERT_GT(three, 0);
    server->UserBounds.QueryBytes = three;
    EXPECT_GE(second.Client.SqlQuery(clsString("select * from Persone"), clsString()), 0) << "at its own bound";
    EXPECT_EQ(server->QueryBytesHeld(User(first)), three);
    EXPECT_EQ(server->QueryBytesHeld(User(second)), three);
    int past = -1;
    const std::string refused =
        Refusal([&] { past = second.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString()); });
    EXPECT_TRUE(!refused.empty() || past < 0) << "one query past it";
    EXPECT_EQ(server->QueryBytesHeld(User(second)), three);
}

// A sheet's merge is counted for the cells it adds, not for its bytes: places that hold a cell already add none. Up to
// the account's bound it goes in, one cell past it is refused and adds nothing.
TEST_F(RemoteBounds, AMergeIntoASheetCountsTheCellsItAdds)
{
    StartWithUsers();
    server->UserBounds.Cells = 3;
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto merged = [&](std::initializer_list<const char*> values) {
        vornbase::clsCStrings lines;
        std::string line;
        for (const char* value : values)
            line += (line.empty() ? "" : ";") + std::string(value);
        lines.AddCopies(clsString::FromStdString(line), 1);
        return Refusal([&] {
            if (!anna.Client.MergeSheetFromCSV(1, 1, 1, lines, ';', '"'))
                throw std::runtime_error("false");
        });
    };
    const auto cells = [&] { return anna.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")); };
    EXPECT_EQ(merged({"uno", "due"}), "") << "two cells, fewer than its bytes";
    EXPECT_EQ(cells(), 2);
    EXPECT_EQ(merged({"tre", "quattro", "cinque"}), "") << "one more, at the bound";
    EXPECT_EQ(cells(), 3);
    EXPECT_EQ(merged({"a", "b", "c", "d"}), "5") << "one past it";
    EXPECT_EQ(cells(), 3);
    EXPECT_NE(LogText().find("over limit\tMaxUserCells\tanna\t"), std::string::npos);
}

// An account alters none of the archive's tables, by any command that alters one, named or by its number or through
// a query over it: each is refused and the table stays as it was; the administrator's is taken.
TEST_F(RemoteBounds, EveryAlterationOfAnArchivesTableIsRefusedToAnAccount)
{
    StartWithUsers();
    clsRemote bruno;
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const int people = bruno.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(people, 0);
    // The archive's table's row set number, as the server holds it.
    int table = -1;
    server->Lock();
    for (int id = 0; id < serverArchive->Engine().GetRowSetCount(); ++id) {
        if (serverArchive->Engine().GetRowSet(id) == Table("Persone"))
            table = id;
    }
    server->UnLock();
    ASSERT_GE(table, 0);
    const auto answer = [&](clsRemote& remote, int code, int number) {
        ferrolo::clsSamples samples;
        samples.Query = number;
        samples.Defined = "Persone";
        try {
            return ferrolo::CallCommand(remote.Client, code, samples);
        } catch (const std::exception& failure) {
            return std::string("raised ") + failure.what();
        }
    };
    const auto persons = [&] {
        server->Lock();
        const ferrolo::clsRowSet* rows = Table("Persone");
        const std::string text = rows == nullptr ? "-"
                                                 : T(rows->TableInfo().GetFieldNames()) + "/" + T(rows->TableInfo().FieldTypes) +
                                                       "/" + sqltest::Column(*rows, "Nome");
        server->UnLock();
        return text;
    };
    const std::string was = persons();
    for (const int code : {31, 53, 54, 56, 68, 69, 118, 125, 126, 127, 128, 129, 199}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(answer(bruno, code, people), "raised 4") << "by its name";
    }
    for (const int code : {39, 41, 42, 66, 200, 201}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(answer(bruno, code, people), "raised 4") << "through a query over it";
    }
    for (const int code : {60, 117}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(answer(bruno, code, table), "raised 4") << "by its number";
    }
    EXPECT_EQ(persons(), was);
    clsRemote capo;
    ASSERT_TRUE(Link(capo, "capo", "inverno"));
    EXPECT_EQ(Refusal([&] { capo.Client.AddField(clsString("Persone"), clsString("Nota"), 'T', clsString()); }), "")
        << "the administrator's field";
    EXPECT_EQ(persons(), "idPersona,Nome,Eta,Nota/LTLT/Rossi,Bianchi,Verdi");
}

// Without users each connection's added rows count apart against its bound, and together against the server's: a
// connection inserts up to its own and not one past, another up to what the server's leaves, each refusal logged
// with its connection's number.
TEST_F(RemoteBounds, WithoutUsersEachConnectionsAddedRowsCountApartAndTogether)
{
    StartServer();
    server->LogFile = Path("server.log");
    server->UserBounds.AddedRows = 2;
    server->ServerBounds.AddedRows = 3;
    clsRemote first;
    clsRemote second;
    ASSERT_TRUE(first.Link(port));
    ASSERT_TRUE(second.Link(port));
    const struct {
        clsRemote* remote;
        const char* answer;
        const char* bound;
    } steps[] = {
        {&first, "", nullptr},       {&first, "", nullptr},  {&first, "5", "MaxUserAddedRows"},
        {&second, "", nullptr},      {&second, "5", "MaxAddedRows"},
    };
    int key = 10;
    for (const auto& step : steps) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Refusal([&] {
                      step.remote->Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key +
                                                     ", 'Neri')");
                  }),
                  step.answer);
        ++key;
        if (step.bound != nullptr) {
            const std::string line = std::string("over limit\t") + step.bound + "\t#" + std::to_string(User(*step.remote)) +
                                     "\t127.0.0.1:" + std::to_string(step.remote->Tcp.BoundPort()) + "\t77\r\n";
            EXPECT_NE(LogText().find(line), std::string::npos) << line;
        }
    }
    EXPECT_EQ(first.Client.SqlExecuteCount(clsString("select * from Persone")), 6);
}

// An insert into a sheet reaches as far as its position and its count together, down and across: the side and the
// cells it reaches take it at their bounds and refuse it one past, whichever of the four numbers passes; the account's
// cells the same, and a refusal makes nothing.
TEST_F(RemoteBounds, ASheetsInsertReachesItsPositionAndCountOnBothSides)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const struct {
        const char* bound;
        int row;
        int rows;
        int column;
        int columns;
        const char* answer;
    } cases[] = {
        {"side", 2, 3, 0, 1, ""},  {"side", 3, 3, 0, 1, "5"}, {"side", 2, 4, 0, 1, "5"},
        {"side", 0, 1, 2, 3, ""},  {"side", 0, 1, 3, 3, "5"}, {"side", 0, 1, 2, 4, "5"},
        {"sheet", 1, 2, 1, 3, ""}, {"sheet", 2, 2, 1, 3, "5"}, {"sheet", 1, 3, 1, 3, "5"},
        {"sheet", 1, 2, 2, 3, "5"}, {"sheet", 1, 2, 1, 4, "5"},
        {"account", 1, 2, 1, 3, ""}, {"account", 2, 2, 1, 3, "5"}, {"account", 1, 3, 1, 3, "5"},
        {"account", 1, 2, 2, 3, "5"}, {"account", 1, 2, 1, 4, "5"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.bound) + " " + std::to_string(each.row) + "+" + std::to_string(each.rows) + " x " +
                     std::to_string(each.column) + "+" + std::to_string(each.columns));
        const std::string bound = each.bound;
        const int before = Cells();
        server->MaxSheetSide = bound == "side" ? 5 : 100;
        server->MaxSheetCells = bound == "sheet" ? 12 : 10000;
        server->UserBounds.Cells = bound == "account" ? before + 12 : 10000;
        EXPECT_EQ(Refusal([&] { anna.Client.InsertSheetElements(1, each.row, each.rows, each.column, each.columns, 20, 20); }),
                  each.answer);
        if (*each.answer != 0) {
            EXPECT_EQ(Cells(), before) << "nothing made";
        }
    }
    EXPECT_NE(LogText().find("over limit\tMaxUserCells\tanna\t127.0.0.1:" + std::to_string(anna.Tcp.BoundPort()) +
                             "\t164\r\n"),
              std::string::npos);
}

// The server's cells count every account's: a fill that brings them to the bound is taken, and made ahead of the
// lock, one a cell past it is refused, logged, makes nothing and has nothing made ahead.
TEST_F(RemoteBounds, TheServersCellsTakeAFillAtTheirBoundAndNotOnePast)
{
    StartWithUsers();
    server->ServerBounds.Cells = 10;
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_EQ(Refusal([&] { anna.Client.FillSheet(1, 2, 3); }), "");
    EXPECT_EQ(Ahead(bruno, 2, 2, 2), 4) << "made ahead at the bound";
    EXPECT_EQ(Ahead(bruno, 2, 1, 5), 0) << "one past it";
    EXPECT_EQ(Refusal([&] { bruno.Client.FillSheet(2, 1, 5); }), "5") << "a cell past the bound";
    EXPECT_EQ(Cells(), 6);
    EXPECT_EQ(Refusal([&] { bruno.Client.FillSheet(2, 2, 2); }), "") << "at the bound";
    EXPECT_EQ(Cells(), 10);
    EXPECT_EQ(Ahead(anna, 3, 1, 1), 0) << "none left";
    EXPECT_NE(LogText().find("over limit\tMaxCells\tbruno\t127.0.0.1:" + std::to_string(bruno.Tcp.BoundPort()) +
                             "\t162\r\n"),
              std::string::npos);
}

// The server's own rows count every account's tables and copies together: a row that brings them to the bound is
// taken, one past it refused, logged and not kept; the refused account's rows stay counted as they were.
TEST_F(RemoteBounds, TheServersOwnRowsTakeARowAtTheirBoundAndNotOnePast)
{
    StartWithUsers();
    server->ServerBounds.OwnRows = 3;
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    ASSERT_TRUE(anna.Client.CreateTable(ferrolo::clsTableInfo(
        nullptr, clsString("Mia"), clsString("idX,Testo"), clsString("LT"), clsString("idX"), clsString(), clsString(),
        false, nullptr, 0, 0, 0, false, clsString(), false, clsString(), clsString(), clsString(), clsString())));
    ASSERT_TRUE(bruno.Client.CreateUserTables(clsString("Persone")));
    const auto insert = [](clsRemote& remote, const char* table, int key) {
        const bool mine = std::string(table) == "Mia";
        return Refusal([&] {
            remote.Client.SqlExecute(clsString("insert into ") + table + (mine ? " (idX, Testo)" : " (idPersona, Nome)") +
                                     " values (" + key + ", 'a')");
        });
    };
    ASSERT_EQ(insert(anna, "Mia", 1), "");
    ASSERT_EQ(insert(anna, "Mia", 2), "");
    EXPECT_EQ(insert(bruno, "Persone", 1), "") << "at the bound";
    EXPECT_EQ(insert(bruno, "Persone", 2), "5") << "one past it, in a copy";
    EXPECT_EQ(insert(anna, "Mia", 3), "5") << "one past it, in an account's table";
    EXPECT_EQ(bruno.Client.SqlExecuteCount(clsString("select * from Persone")), 1);
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Mia")), 2);
    ASSERT_EQ(anna.Client.SqlExecute(clsString("delete from Mia where idX = 1")), 1);
    EXPECT_EQ(insert(bruno, "Persone", 2), "") << "the room a removed row left";
    const std::string text = LogText();
    for (const char* who : {"bruno", "anna"}) {
        EXPECT_NE(text.find(std::string("over limit\tMaxOwnRows\t") + who + "\t"), std::string::npos) << who;
    }
}

// The server's added bytes count every account's: an insert that brings them to the bound is taken, one a byte past
// it refused and logged by the server's bound, its bytes not counted.
TEST_F(RemoteBounds, TheServersAddedBytesTakeAnInsertAtTheirBoundAndNotAByteMore)
{
    StartWithUsers();
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const auto insert = [](clsRemote& remote, int key) {
        return Refusal([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'Neri')");
        });
    };
    // The ledger's "rows bytes" of the account.
    const auto spent = [&](const char* who) {
        server->Lock();
        const std::string entry =
            T(Table("ZSYSODBC")->TableInfo().Formulas.GetValue(clsString("@Added.") + who));
        server->UnLock();
        return entry;
    };
    ASSERT_EQ(insert(anna, 10), "");
    const std::string one = spent("anna");
    ASSERT_EQ(one.substr(0, 2), "1 ") << one;
    const std::int64_t bytes = std::stoll(one.substr(2));
    ASSERT_GT(bytes, 0);
    server->ServerBounds.AddedBytes = 2 * bytes - 1;
    EXPECT_EQ(insert(bruno, 11), "5") << "a byte past the server's bytes";
    EXPECT_EQ(spent("bruno"), "");
    server->ServerBounds.AddedBytes = 2 * bytes;
    EXPECT_EQ(insert(bruno, 12), "") << "at them";
    EXPECT_EQ(spent("bruno"), "1 " + std::to_string(bytes));
    EXPECT_EQ(insert(anna, 13), "5") << "none left";
    EXPECT_EQ(spent("anna"), one);
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Persone")), 5);
    EXPECT_NE(LogText().find("over limit\tMaxAddedBytes\tbruno\t"), std::string::npos);
    EXPECT_NE(LogText().find("over limit\tMaxAddedBytes\tanna\t"), std::string::npos);
}

// An account's queries count over its connections: with the bound's queries open on one, another connection of the
// account opens none, and one of another account opens its own; one query closed makes room for one.
TEST_F(RemoteBounds, AnAccountsQueriesCountOverItsConnections)
{
    StartWithUsers();
    server->UserBounds.Queries = 2;
    clsRemote first;
    clsRemote second;
    clsRemote bruno;
    ASSERT_TRUE(Link(first, "anna", "primavera"));
    ASSERT_TRUE(Link(second, "anna", "primavera"));
    ASSERT_TRUE(Link(bruno, "bruno", "estate"));
    const auto open = [](clsRemote& remote) {
        int query = -1;
        const std::string refused =
            Refusal([&] { query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString()); });
        return refused.empty() ? query : -1;
    };
    const int one = open(first);
    EXPECT_GE(one, 0);
    EXPECT_GE(open(first), 0) << "at the bound";
    const int queries = OpenQueries();
    EXPECT_LT(open(second), 0) << "one past it, on the account's other connection";
    EXPECT_LT(open(first), 0) << "one past it";
    EXPECT_EQ(OpenQueries(), queries);
    EXPECT_GE(open(bruno), 0) << "another account's";
    ASSERT_EQ(first.Client.SqlClose(one), 1);
    EXPECT_GE(open(second), 0) << "the room the closed query left";
    EXPECT_NE(LogText().find("over limit\tMaxUserQueries\tanna\t"), std::string::npos);
}

// The archive's bytes are its file's and every row added since: the insert that brings them to the bound is taken,
// one a byte past it refused and logged, and the rows refused add nothing to them.
TEST_F(RemoteBounds, TheArchivesBytesCountEveryRowAddedSinceItsFile)
{
    StartWithUsers();
    const auto file = static_cast<std::int64_t>(fs::file_size(Path("server.qfa")));
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const auto insert = [&](int key) {
        return Refusal([&] {
            anna.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + key + ", 'Neri')");
        });
    };
    ASSERT_EQ(insert(10), "");
    server->Lock();
    const std::string one = T(Table("ZSYSODBC")->TableInfo().Formulas.GetValue(clsString("@Added.anna")));
    server->UnLock();
    ASSERT_EQ(one.substr(0, 2), "1 ") << one;
    const std::int64_t row = std::stoll(one.substr(2));
    server->MaxArchiveBytes = file + 2 * row - 1;
    EXPECT_EQ(insert(11), "5") << "a byte past the archive's bytes";
    server->MaxArchiveBytes = file + 2 * row;
    EXPECT_EQ(insert(11), "") << "at them";
    EXPECT_EQ(insert(12), "5") << "none left";
    EXPECT_EQ(anna.Client.SqlExecuteCount(clsString("select * from Persone")), 5);
    EXPECT_NE(LogText().find("over limit\tMaxArchiveBytes\tanna\t"), std::string::npos);
}

// A merge through a query that grows the query past the room its account has left is stopped and refused: the row it
// added goes, the query stays open, empty and counted as an empty query is.
TEST_F(RemoteBounds, AMergeStoppedAtTheQueryRoomLeavesTheQueryAsItWas)
{
    StartWithUsers();
    clsRemote anna;
    ASSERT_TRUE(Link(anna, "anna", "primavera"));
    const int user = User(anna);
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    const std::int64_t three = server->QueryBytesHeld(user);
    server->UserBounds.QueryBytes = three;
    vornbase::clsCStrings merged;
    merged.AddCopies(clsString("9\tNeri\t20"), 1);
    EXPECT_EQ(Refusal([&] {
                  if (!anna.Client.SqlMergeFromList(query, merged, false, false, false, false))
                      throw std::runtime_error("false");
              }),
              "5");
    server->UserBounds.QueryBytes = 1 << 20;
    EXPECT_EQ(anna.Client.SqlGetRowCount(query), 0) << "open and empty";
    const std::int64_t emptied = server->QueryBytesHeld(user);
    EXPECT_LT(emptied, three);
    ASSERT_GE(anna.Client.SqlQuery(clsString("select * from Persone where Eta = 7"), clsString()), 0);
    EXPECT_EQ(server->QueryBytesHeld(user), 2 * emptied) << "counted as an empty query";
    EXPECT_EQ(Names(anna), "Rossi,Bianchi,Verdi");
}
}  // namespace
}  // namespace remotetest
