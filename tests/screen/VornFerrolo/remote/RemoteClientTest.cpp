/*
 * Drives TFerroloClient objects over loopback TCP against a server in the same process, and checks
 * the outcome in the client's answers, in serverArchive (the archive behind the server) or in the
 * files left on disk. A typical test starts the server, joins one clsRemote per peer (Attach
 * connects without a login, Link logs in too), sends commands through remote.Client and compares.
 * Refusals reach the client as exceptions whose text is a number: in these tests 1 is a connection
 * not logged in, 4 something the peer may not reach or change, 5 a limit passed or a server too
 * full. The current user of serverArchive is shared state that requests change, so tests set user
 * 0 before reading it as the host. Tests that must choose a peer's address skip the socket and
 * hand a packet to server->Prepare.
 */
#include "tests/screen/VornFerrolo/remote/CommandProbe.h"
#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "screen/VornFerrolo/remote/FerroloJournal.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace remotetest {
namespace {

using ferrolo::clsTableInfo;
using vornbase::clsCStrings;
using vornbase::clsStrings;

// Builds a table of two fields whose names and type letters run in parallel: idX is L, Testo is T.
// It carries no owner entry, which the tests that set a definition back rely on, and the table
// name is the only part that varies.
clsTableInfo Definition(const char* table)
{
    return clsTableInfo(nullptr, clsString(table), clsString("idX,Testo"), clsString("LT"), clsString("idX"),
                        clsString(), clsString(), false, nullptr, 0, 0, 0, false, clsString(), false, clsString(),
                        clsString(), clsString(), clsString());
}

// Turns the outcome of a call into text so that it can be compared: the exception's what(), or an
// empty string when nothing was thrown. The call's own return value is dropped, so a call that
// fails by returning false or -1 also gives the empty string. An exception not derived from
// std::exception passes through and fails the test.
std::string Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return std::string();
}

// Adds to the shared fixture what several tests need beyond a running server: opening an exported
// file, finding a table's row set number and setting up three accounts. The helpers use ASSERT
// inside void functions, which on failure leaves the helper alone; the calling test goes on.
class RemoteClient : public RemoteFixture {
protected:
    // The file of an export, loaded as an archive of its own, read as that archive's own user.
    void OpenExported(TFerroloArchive& exported, const char* name)
    {
        // The blob folder and the file are set before SetConnected(true), which is the step that
        // loads the archive; the GetConnected check then proves that the file could be read at
        // all.
        exported.BlobFolder = Path("blob");
        exported.SetArchive((folder / name).string());
        exported.SetConnected(true);
        ASSERT_TRUE(exported.GetConnected());
        exported.SetUserId(0);
    }
    // The row set's number of the archive's table, as the server holds it; -1 without one.
    int TableNumber(const char* name)
    {
        // The archive still runs as whoever sent the last request, and that user may not see the
        // table. The call leaves user 0 set; the next request sets its own user again.
        serverArchive->SetUserId(0);
        // Queries are numbered in the same list as tables, so the kind is checked as well as the
        // name, and a number can be empty, so null is skipped. The number found is what a peer
        // would have to send to reach the table without naming it.
        for (int id = 0; id < serverArchive->Engine().GetRowSetCount(); ++id) {
            const ferrolo::clsRowSet* rowSet = serverArchive->Engine().GetRowSet(id);
            if (rowSet != nullptr && rowSet->GetKind() == ferrolo::clsRowSet::KindTable && T(rowSet->GetName()) == name)
                return id;
        }
        return -1;
    }
    // The server with the accounts alice, bob and the administrator capo, each linked, and the sheets 1 and 2.
    void StartWithAccounts(clsRemote& alice, clsRemote& bob, clsRemote& capo)
    {
        StartServer();
        // The accounts must exist before the ImpostaClient calls below, which log in with these
        // names and the one shared password.
        for (const char* name : {"alice", "bob", "capo"})
            SetQuickUser(*server, name, "parola");
        server->Administrator = "capo";
        // The sheet rows are inserted by the host as user 0, not by an account. In the tests that
        // use them, the account that fills a sheet with cells then shows up as its owner.
        serverArchive->SetUserId(0);
        for (const char* sheet : {"1", "2"})
            ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (") + sheet + ")"),
                      1);
        // Pairs each remote with its account so that one loop can link them. The remotes belong to
        // the caller and must outlive their use in the test; only pointers are held here.
        const std::pair<clsRemote*, const char*> accounts[] = {{&alice, "alice"}, {&bob, "bob"}, {&capo, "capo"}};
        for (const auto& [remote, name] : accounts)
            ASSERT_TRUE(remote->Client.ImpostaClient(&remote->Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                                     clsString("parola")));
    }
};

// As the archive's own user, whoever the last request ran as.
int Rows(TFerroloArchive& archive)
{
    archive.SetUserId(0);
    // The count is read before SqlClose, because the number names the query only while it is open.
    // Closing it keeps the helper from leaving a row set behind that would shift what later checks
    // find in the engine.
    const int query = archive.SqlQuery(clsString("select * from Persone"), clsString());
    const int rows = archive.SqlGetRowCount(query);
    archive.SqlClose(query);
    return rows;
}

// The connection keeps working while the archive behind it is switched off, so each command
// travels to the server and brings back that command's fallback. The values differ from call to
// call (-1, -2, "-1", 0, the caller's default), and callers may test for them, so each is pinned
// on its own.
TEST_F(RemoteClient, ADisconnectedServerArchiveAnswersItsDefaults)
{
    StartServer();
    clsRemote remote;
    // The link is made while the archive is still connected and the archive is switched off
    // afterwards, so that the login is no part of what is tested.
    remote.Link(port);
    serverArchive->SetConnected(false);
    TFerroloClient& c = remote.Client;
    clsStrings pairs;
    EXPECT_EQ(c.SetVariables(pairs), -1);
    EXPECT_EQ(c.SqlFindRowByIntColumn(0, 0, 1, false, false), -1);
    EXPECT_EQ(c.SqlClose(0), -1);
    EXPECT_EQ(c.SqlExecute(clsString("delete from Persone")), -1);
    EXPECT_EQ(c.SqlQuery(clsString("select * from Persone"), clsString()), -1);
    EXPECT_EQ(c.SqlNewDataRow(0, false), -1);
    EXPECT_EQ(c.SqlSetCurrentRow(0, 1), -2);
    EXPECT_EQ(c.SqlGetCurrentRow(0), -2);
    EXPECT_EQ(T(c.SqlGetLinkedFieldValue(0, clsString("Nome"), clsString("1"))), "-1");
    EXPECT_EQ(T(c.SqlGetLinkedFieldKey(0, clsString("Nome"), clsString("Rossi"))), "-1");
    EXPECT_EQ(T(c.SqlGetFieldName(0, 1)), "-1");
    // The type letter comes back as a char holding -1. Whether char is signed depends on the
    // platform, so the cast to unsigned char gives 255 on both kinds.
    EXPECT_EQ(static_cast<unsigned char>(c.SqlGetFieldTypeByColumn(0, 1)), 255);
    EXPECT_EQ(T(c.QueryStr(clsString("select Nome from Persone"), clsString("nessuno"), false)), "nessuno");
    // QueryInt differs from QueryStr in the line before: the default passed in is 9, yet the
    // answer is 0, whereas QueryStr hands back its default "nessuno".
    EXPECT_EQ(c.QueryInt(clsString("select Eta from Persone"), 9, false), 0);
    EXPECT_EQ(T(c.GetOption(clsString("qualsiasi"))), "0");
    // An unsigned field cannot hold -1, so the fallback is the same bits read unsigned: all 64
    // set, 18446744073709551615.
    EXPECT_EQ(c.SqlGetU64FieldByColumn(0, 1, -1), ~std::uint64_t{0});
    EXPECT_EQ(c.SqlGetU64FieldByName(0, clsString("Eta"), -1), ~std::uint64_t{0});
    // Both ways to read an amount, by column and by name, must agree. A value of -100 with 2
    // decimals reads as -1.00, in line with the -1 of the integer commands.
    for (const auto& amount : {c.SqlGetCurrFieldByColumn(0, 1, -1), c.SqlGetCurrFieldByName(0, clsString("Eta"), -1)}) {
        EXPECT_EQ(amount.Value(), -100);
        EXPECT_EQ(amount.Decimals(), 2);
    }
    // GetTableInfo answers true here without filling anything: the definition passed in comes back
    // with its own name and fields, not those of Persone. A true alone therefore does not prove
    // that a definition was read.
    clsTableInfo sent = Definition("Mandata");
    EXPECT_TRUE(c.GetTableInfo(clsString("Persone"), sent));
    EXPECT_EQ(T(sent.TableName), "Mandata");
    EXPECT_EQ(T(sent.GetFieldNames()), "idX,Testo");
    // The fallbacks are ordinary answers: none of the commands above may have been counted by the
    // server as an error.
    EXPECT_EQ(server->ErrorCount(), 0);
}

// The user is chosen for each request from the connection it came on, not kept from the request
// before. One connection logs in, the other does not and runs as user 0, and their requests are
// interleaved a, b, a, with the archive's current user read after each.
TEST_F(RemoteClient, EachConnectionRunsAsItsOwnUser)
{
    StartServer();
    clsRemote a;
    clsRemote b;
    ASSERT_TRUE(a.Attach(port));
    ASSERT_TRUE(b.Attach(port));
    const int user = a.Client.Login("a", "", "");
    ASSERT_GT(user, 0);
    // GetStatistic is used merely as a request without side effects on the data; what matters is
    // the user it leaves set in the archive.
    a.Client.GetStatistic(0);
    EXPECT_EQ(serverArchive->GetUserId(), user);
    b.Client.GetStatistic(0);
    EXPECT_EQ(serverArchive->GetUserId(), 0);
    // The second request of a follows one that ran as user 0. If the server kept the last user
    // instead of setting it anew, this one would run as user 0 too.
    a.Client.GetStatistic(0);
    EXPECT_EQ(serverArchive->GetUserId(), user);
    // The client carries its user id in its own packet, where the number answered by Login must
    // have been stored.
    EXPECT_EQ(a.Tcp.Packet.UserId, user);
    EXPECT_TRUE(b.Client.RemovePeerUser("*"));
}

// Lists written back hold, after the call, exactly what the server's archive left in them.
TEST_F(RemoteClient, ListsComeBackAsTheServerLeftThem)
{
    // A local archive is the reference: the same call is made on it and through the client,
    // starting from equal lists, and both the returned number and the list must match. Starting
    // with one entry, "prima", shows whether a command replaces the list or adds to it, which an
    // empty list would hide.
    StartServer();
    clsRemote remote;
    remote.Link(port);
    TFerroloClient& c = remote.Client;
    TFerroloArchive local("locale");
    Load(local, "locale.qfa");

    clsStrings before;
    before.AddString(clsString("prima"));
    clsStrings here = before;
    clsStrings there = before;
    EXPECT_EQ(c.ListTables(there, -1, false, true), local.ListTables(here, -1, false, true));
    EXPECT_EQ(there.Join(clsString(","), true, false, clsString(), 0, -1, 0),
              here.Join(clsString(","), true, false, clsString(), 0, -1, 0));

    clsStrings script;
    script.AddString(clsString("select Nome from Persone where idPersona = 1"));
    clsStrings output = before;
    clsStrings localOutput = before;
    // The script selects one person, so the output gets a result after the entry already there.
    // Comparing with the local run covers the result, and the check of index 0 covers that the old
    // entry stayed in front.
    EXPECT_EQ(c.ExecuteScript(script, output), local.ExecuteScript(script, localOutput));
    EXPECT_EQ(T(output.Join(clsString("|"))), T(localOutput.Join(clsString("|"))));
    EXPECT_EQ(T(output.GetValueAt(0)), "prima");

    // Sizes: only the new ones; master columns and variables: the old ones first.
    std::vector<int> sizes{99};
    // The 99 is a marker put in beforehand. For the sizes it must be gone after the call; for the
    // master columns below it must still be the first element.
    c.GetSheetColRowDims(1, sizes, true, 12);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 99), 0);
    const int query = c.SqlQuery(clsString("select * from Persone"), clsString());
    std::vector<int> columns{99};
    c.SqlGetMasterDestFields(query, columns);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front(), 99);
    // With x set and "prima" already in the list, the answer must be at least 2. The comparison is
    // not exact, so that further variables in the archive do not break it.
    c.AddVariable(clsString("x=1"));
    clsCStrings variables;
    variables.AddCopies(clsString("prima"), 1);
    EXPECT_GE(c.ListVariables(variables), 2);
    EXPECT_EQ(T(variables.GetValue(0)), "prima");
}

// An archive whose rows have object ids with the high bit set, and that keeps the ids it is asked for.
class AltiIds : public TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
    // 2147483648 is 2 to the 31st, one more than the largest int. The cast keeps the 32 bits, so
    // as an int the id is -2147483648, and a caller who reads it as unsigned gets the id back.
    int SqlGetRowIdObj(int, int) override { return static_cast<int>(2147483648u); }
    int SqlFindRowByIdObj(int, unsigned objectId) override
    {
        // Written while the server handles the request and read by the test only after the client
        // call has returned, so the answer orders the two.
        Asked = objectId;
        return 0;
    }
    // The last id asked for; 0 until SqlFindRowByIdObj has run, so a request that never arrived
    // would show as 0 and not as the expected id.
    unsigned Asked = 0;
};

// An id with the high bit set must survive both directions: in an answer (SqlGetRowIdObj) and in
// an argument (SqlFindRowByIdObj). Code that took the negative int for an error code or clipped it
// would fail here, while small ids would pass.
TEST_F(RemoteClient, RowObjectIdsTravelUnsigned)
{
    auto archive = std::make_unique<AltiIds>("alti");
    // The raw pointer is taken before the unique_ptr is moved into StartServer. Moving hands over
    // ownership but leaves the object where it is, so the pointer stays good as long as the
    // server's archive lives.
    AltiIds* alti = archive.get();
    StartServer(std::move(archive));
    clsRemote remote;
    remote.Link(port);
    EXPECT_EQ(static_cast<unsigned>(remote.Client.SqlGetRowIdObj(0, 0)), 2147483648u);
    remote.Client.SqlFindRowByIdObj(0, 2147483648u);
    EXPECT_EQ(alti->Asked, 2147483648u);
}

// A client with no TCP client linked must behave as the plain archive it derives from. The same
// steps run on both, the results are collected as text, and the two lists are compared; the order
// of the steps matters, since later ones work on what earlier ones left.
TEST_F(RemoteClient, WithoutATcpClientEveryOperationIsLocal)
{
    TFerroloArchive archive("archivio");
    TFerroloClient client("client");
    Load(archive, "a.qfa");
    Load(client, "b.qfa");
    // Index 0 holds the plain archive's results and index 1 the client's, in the order in which
    // the loop below visits them.
    std::vector<std::string> results[2];
    int side = 0;
    // Both are driven through the base class pointer, so for the client the overrides of virtual
    // methods are what runs, and these have to fall back to the local work.
    for (TFerroloArchive* each : {static_cast<TFerroloArchive*>(&archive), static_cast<TFerroloArchive*>(&client)}) {
        auto& r = results[side++];
        r.push_back(std::to_string(each->FindRowSet(clsString("Persone")) != nullptr));
        r.push_back(std::to_string(each->AddRow(clsString("Persone"), "4\tNeri\t28")));
        // The file names are built from each archive's Name, "archivio" or "client", so the second
        // pass does not find or overwrite the files of the first.
        r.push_back(std::to_string(each->CopyToQfa(Path(each->Name + ".copia.qfa"), false)));
        r.push_back(std::to_string(fs::exists(Path(each->Name + ".copia.qfa"))));
        r.push_back(std::to_string(each->DiscardChanges()));
        r.push_back(std::to_string(each->SaveAs(Path(each->Name + ".salvato.qfa"), false, false)));
        r.push_back(std::to_string(each->MergeArchive(Path("modello.qfa"), "", false)));
        each->EnableDebugLog(0);
        r.push_back(std::to_string(each->GetStatistic(1)));
        r.push_back(std::to_string(each->Login("", "", "")));
    }
    // Equal lists alone would also come from two sides failing alike. Entry 0 (the row set was
    // found) and entry 3 (the copied file exists) are therefore pinned to 1 as proof that work was
    // done.
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[0][0], "1");
    EXPECT_EQ(results[0][3], "1");
    EXPECT_TRUE(client.New(Path("nuovo.qfa"), Path("blob")));
}

// Linking a TCP client switches the client to remote mode even before a connection exists.
// Commands with a remote form then raise "no connection", while those without one raise their own
// message; as there is no connection here either, that refusal must come before the connection is
// looked at.
TEST_F(RemoteClient, ALinkedClientWithoutConnectionRaises)
{
    vsockets::TVornTcpClient tcp("tcp");
    TFerroloClient client("client");
    client.SetVornTcpClient(&tcp);
    EXPECT_EQ(Raised([&] { client.GetStatistic(0); }), "no connection");
    EXPECT_EQ(Raised([&] { client.SaveAs(Path("x.qfa"), false, false); }),
              "Function SaveAs is not available in TCP mode!");
    EXPECT_EQ(Raised([&] { client.FindRowSet(clsString("Persone")); }),
              "Function FindRowSet is not available in TCP mode!");
    // EnableDebugLog is the exception among these calls: without a connection it passes quietly.
    EXPECT_EQ(Raised([&] { client.EnableDebugLog(1); }), "");
    // TestError is what turns a negative answer into an exception, with the number itself as the
    // text; 0 passes.
    EXPECT_EQ(Raised([] { TFerroloClient::TestError(-7); }), "-7");
    EXPECT_EQ(Raised([] { TFerroloClient::TestError(0); }), "");
    client.SetVornTcpClient(nullptr);
}

// Covers how an address is split at the colon. A missing or empty port gives 8000; a port must be
// digits only and from 1 to 65535, so "65536", "0", "abc" and "91x" are refused. The host is
// stored even when the port is refused.
TEST_F(RemoteClient, TheAddressGivesHostAndPort)
{
    const struct {
        const char* address;
        const char* host;
        int port;  // 0: refused, the connection not tried
    } cases[] = {{"host", "host", 8000},       {"host:", "host", 8000},   {"host:9100", "host", 9100},
                 {"host:65535", "host", 65535}, {"host:65536", "host", 0}, {"host:0", "host", 0},
                 {"host:abc", "host", 0},       {"host:91x", "host", 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.address);
        vsockets::TVornTcpClient tcp("tcp");
        TFerroloClient client("client");
        // The answer is false in each row, because no server is reached under the name "host".
        // Refused and merely failed are told apart by what is left behind: a refused address gives
        // Port 0 and no linked TCP client, a failed connection keeps both the port and the link.
        EXPECT_FALSE(client.ImpostaClient(&tcp, clsString(each.address), clsString(), clsString()));
        EXPECT_EQ(tcp.Host, each.host);
        EXPECT_EQ(tcp.Port, each.port);
        EXPECT_EQ(client.GetVornTcpClient(), each.port == 0 ? nullptr : &tcp);
        EXPECT_FALSE(client.GetTcpConnected());
        // The link is undone before the pass ends, so client and tcp part while both still exist.
        client.SetVornTcpClient(nullptr);
    }
    TFerroloClient client("client");
    // With no TCP client to link, a well-formed address does not help: the call fails and the
    // client does not fall back to being connected locally.
    EXPECT_FALSE(client.ImpostaClient(nullptr, clsString("host:9100"), clsString(), clsString()));
    EXPECT_FALSE(client.GetConnected());
}

// A control bound to the client: it keeps the kinds of the notices it gets.
class Ascolto : public ferrolo::TNotifyComponent {
public:
    using TNotifyComponent::TNotifyComponent;
    std::vector<std::uint32_t> Kinds;

protected:
    // Kinds are added in order of arrival, so comparing the whole vector checks which notices
    // came, in what order, and how many.
    void NotifyMe(const ferrolo::clsNotifyMessage& message) override { Kinds.push_back(message.Kind); }
};

// Two states are kept apart: Tcp.Connected() says that the socket is open, GetTcpConnected() that
// the client has been switched on with SetTcpConnected. The test walks through the cases where the
// first holds without the second, then the one where both do, then the change of TCP client that
// ends both.
TEST_F(RemoteClient, TheTcpLinkIsConnectedOnlyThroughItsOwnFlag)
{
    StartServer();
    clsRemote remote;
    TFerroloClient& c = remote.Client;
    c.SetTcpConnected(true);
    EXPECT_FALSE(c.GetTcpConnected()) << "no TCP client linked";
    ASSERT_TRUE(remote.Link(port));
    EXPECT_TRUE(remote.Tcp.Connected());
    EXPECT_FALSE(c.GetTcpConnected()) << "the address link does not set it";
    c.Loading = true;
    c.SetTcpConnected(true);
    EXPECT_FALSE(c.GetTcpConnected()) << "not while the client is being built";
    c.Loading = false;
    // The listener is added only now, after the attempts that must not take effect, so that the
    // single nmReloaded below belongs to the call that does switch the client on.
    Ascolto control("controllo");
    c.Notifier().AddClient(&control);
    c.SetTcpConnected(true);
    EXPECT_TRUE(c.GetTcpConnected());
    EXPECT_TRUE(remote.Tcp.Connected());
    EXPECT_EQ(control.Kinds, (std::vector<std::uint32_t>{ferrolo::nmReloaded}));
    c.SetVornTcpClient(&remote.Tcp);
    EXPECT_TRUE(remote.Tcp.Connected()) << "the same client again changes nothing";
    vsockets::TVornTcpClient other("altro");
    // Replacing the linked TCP client must close the connection of the old one; otherwise its
    // socket would stay open with no client using it, and the flag would speak of a link that is
    // gone.
    c.SetVornTcpClient(&other);
    EXPECT_FALSE(remote.Tcp.Connected()) << "another client first ends the old connection";
    EXPECT_FALSE(c.GetTcpConnected());
    // The locals control and other are destroyed before remote, which was declared first. The
    // client has to let go of both here, or it would be left holding pointers to objects that no
    // longer exist.
    c.Notifier().RemoveClient(&control);
    c.SetVornTcpClient(nullptr);
}

// The server can send a notice at any moment on the same stream that carries replies. The notice
// is sent first here, so it lies ahead of the reply the client then waits for, and the client has
// to step over it.
TEST_F(RemoteClient, ANoticeOfTheServerIsNotTakenForAReply)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int tables = serverArchive->GetStatistic(0);
    ASSERT_TRUE(server->NotifyClients(1, clsString("avviso")));
    EXPECT_EQ(remote.Client.GetStatistic(0), tables);
    // The second request matters as much as the first: had the notice been taken for the first
    // reply, the real reply would still be in the stream and would be read as the answer to this
    // one.
    EXPECT_EQ(remote.Client.GetStatistic(0), tables);
}

// A client that keeps the names of the tables it creates.
class Nomi : public TFerroloClient {
public:
    using TFerroloClient::TFerroloClient;
    bool CreateTable(const clsTableInfo& definition) override
    {
        // The name is noted before the call is passed on, so the list holds attempts as well as
        // successes; the test then checks the outcome through the server's table count.
        Created.push_back(T(definition.TableName));
        return TFerroloClient::CreateTable(definition);
    }
    std::vector<std::string> Created;
};

// Stress must create tables under recognisable names, report each step and remove what it made.
// The proof of the removal is the table count of the server's archive, taken before and after.
TEST_F(RemoteClient, StressWorksThrowAwayTablesAndLeavesNone)
{
    StartServer();
    vsockets::TVornTcpClient tcp("tcp");
    Nomi client("stress");
    ASSERT_TRUE(client.ImpostaClient(&tcp, clsString("127.0.0.1:") + port, clsString(), clsString()));
    const int tables = serverArchive->GetStatistic(0);
    // With no steps asked for the call still succeeds but must not create a table.
    EXPECT_TRUE(client.Stress(0, 0, 0));
    EXPECT_TRUE(client.Created.empty());
    // Fixing the seed before the run keeps the random choices of Stress the same from one run of
    // the test to the next.
    client.SetStressSeed(4821);
    int steps = 0;
    client.OnStress = [&](TFerroloClient*, int, int, int, int) { ++steps; };
    EXPECT_TRUE(client.Stress(3, 0, 0));
    ASSERT_EQ(client.Created.size(), 3u);
    // Group 1 is the table's position in the run (0, 1, 2) and group 2 a number shared by the
    // tables of one run. The match results point into the strings of client.Created, so that
    // vector must not change while first and parts are in use.
    const std::regex name(R"([A-Z]\d+_(\d+)_DUMMY_STRESS_(\d+))");
    std::smatch first;
    ASSERT_TRUE(std::regex_match(client.Created[0], first, name));
    for (std::size_t i = 0; i < client.Created.size(); ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(client.Created[i], parts, name)) << client.Created[i];
        EXPECT_EQ(parts[1].str(), std::to_string(i));
        EXPECT_EQ(parts[2].str(), first[2].str());
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(serverArchive->GetStatistic(0), tables);
    client.SetVornTcpClient(nullptr);
}

// With a server password set, a connection counts as logged in only after its own login with that
// password. A refused command raises 1, while a wrong password makes Login answer -1 without
// raising, and neither changes the data.
TEST_F(RemoteClient, WithAPasswordOnlyALoggedConnectionIsServed)
{
    StartServer();
    server->SetPassword("segreta");
    // What the server keeps must not contain the password in clear text.
    EXPECT_EQ(server->GetPasswordHash().find("segreta"), std::string::npos);
    const int rows = Rows(*serverArchive);
    clsRemote remote;
    ASSERT_TRUE(remote.Attach(port));
    EXPECT_EQ(Raised([&] { remote.Client.SqlExecute(clsString("delete from Persone")); }), "1");
    // The count is read straight from the server's archive: the refusal has to come before the
    // statement runs, not after.
    EXPECT_EQ(Rows(*serverArchive), rows);
    EXPECT_EQ(remote.Client.Login("x", "", "sbagliata"), -1);
    // A failed login must leave the connection exactly as it was, still refused.
    EXPECT_EQ(Raised([&] { remote.Client.SqlExecute(clsString("delete from Persone")); }), "1");
    EXPECT_TRUE(remote.Client.Reload(false)) << "the state of the archive is always answered";
    EXPECT_GE(remote.Client.Login("x", "", "segreta"), 0);
    // The first statement that is let through removes one person by key, so the table shrinks by
    // one. This shows that the earlier refusals came from the missing login and not from the
    // statement.
    EXPECT_EQ(remote.Client.SqlExecute(clsString("delete from Persone where idPersona = 1")), 1);
    EXPECT_EQ(Rows(*serverArchive), rows - 1);
    // A login counts for its own connection only: a second one, opened after the first logged in,
    // is refused as before.
    clsRemote other;
    ASSERT_TRUE(other.Attach(port));
    EXPECT_EQ(Raised([&] { other.Client.GetStatistic(0); }), "1");
}

// Once accounts exist, a login needs a name and the password of that same name. The cases mix the
// pairs: another account's password, an unknown name, no name at all and a name in other capitals
// are all refused. The log is then read to see what it says of them.
TEST_F(RemoteClient, WithUsersOnlyTheirNamesAndPasswordsLogIn)
{
    StartServer();
    server->LogFile = Path("server.log");
    // Accounts as the host makes them, with the program's own rounds.
    server->SetUser("anna", "primavera");
    server->SetUser("bruno", "estate");
    const int rows = Rows(*serverArchive);
    struct {
        const char* name;
        const char* password;
        bool admitted;
    } const cases[] = {
        {"anna", "primavera", true}, {"bruno", "estate", true},  {"anna", "estate", false},
        {"carla", "primavera", false}, {"", "", false},          {"Anna", "primavera", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.name) + "/" + each.password);
        // Each case gets a connection of its own, so that an admitted login cannot help the case
        // after it.
        clsRemote remote;
        EXPECT_EQ(remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString(each.name),
                                              clsString(each.password)),
                  each.admitted);
        EXPECT_EQ(remote.Tcp.Connected(), each.admitted) << "a refused login leaves no connection";
        if (each.admitted) {
            EXPECT_EQ(remote.Client.GetStatistic(0), serverArchive->GetStatistic(0));
        }
    }
    // Not logged in: every command but the login is refused and runs nothing.
    clsRemote intruder;
    ASSERT_TRUE(intruder.Attach(port));
    EXPECT_EQ(Raised([&] { intruder.Client.SqlExecute(clsString("delete from Persone")); }), "1");
    EXPECT_EQ(Raised([&] { intruder.Client.ExportArchive("x.qfa", ""); }), "1");
    // The account's name is the second argument of Login and the password the third; the first
    // stays empty here. This is the fifth wrong login that the log has to show.
    EXPECT_EQ(intruder.Client.Login("", "anna", "inverno"), -1);
    EXPECT_EQ(Raised([&] { intruder.Client.SqlExecute(clsString("delete from Persone")); }), "1");
    EXPECT_EQ(Rows(*serverArchive), rows);
    // The refused export must not have left a file, not even an empty one.
    EXPECT_FALSE(fs::exists(Path("x.qfa")));

    std::ifstream log(Path("server.log"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    int refused = 0;
    for (auto at = text.find("login refused\t"); at != std::string::npos; at = text.find("login refused\t", at + 1))
        ++refused;
    // Four of the cases above are refused, and the connection that only tried "inverno" adds the
    // fifth. Commands refused for want of a login are not counted, as they are no logins.
    EXPECT_EQ(refused, 5);
    // A log entry names the account tried and the peer with its port, separated by tabs, so a name
    // that belongs to no account can still be traced to an address.
    EXPECT_NE(text.find("login refused\tcarla\t127.0.0.1:"), std::string::npos);
    EXPECT_EQ(text.find("primavera"), std::string::npos) << "no password in the log";
}

// The wait belongs to the address the failures came from and is reset by a good login. The failed
// logins here go over the real connection, so their address is 127.0.0.1.
TEST_F(RemoteClient, FailedLoginsSlowTheirAddressOnly)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    EXPECT_EQ(server->LoginDelay("127.0.0.1").count(), 0);
    std::vector<long long> delays;
    clsRemote remote;
    ASSERT_TRUE(remote.Attach(port));
    for (int attempt = 0; attempt < 4; ++attempt) {
        EXPECT_EQ(remote.Client.Login("", "anna", "sbagliata"), -1);
        delays.push_back(server->LoginDelay("127.0.0.1").count());
    }
    // The first failure costs nothing, the second makes the next login wait 200 ms, and from then
    // on each failure doubles it. After n failures, from the second on, the delay is 200 times 2
    // to the power n - 2: with 4 failures 800.
    EXPECT_EQ(delays, (std::vector<long long>{0, 200, 400, 800}));
    EXPECT_EQ(server->LoginDelay("10.0.0.9").count(), 0) << "another address waits for nothing";
    EXPECT_GE(remote.Client.Login("", "anna", "primavera"), 0);
    EXPECT_EQ(server->LoginDelay("127.0.0.1").count(), 0) << "a good login clears the count";
}

// Guesses at one account from many addresses slow that account, not its user at an address it logged in from, of
// The failed logins of as many addresses as the server remembers are kept, and counted on; a failure from one address
// more starts the count again from it.
TEST_F(RemoteClient, FailedLoginsOfAsManyAddressesAsRememberedAreKept)
{
    // The list of remembered addresses is bounded, here to three. Two rules are checked: a known
    // address can go on counting when the list is full, and a new one beyond the bound empties the
    // list and starts it with itself.
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    server->RememberedFailures = 3;
    // The waits are replaced by nothing, so the test reads the delays without spending them.
    server->LoginWait = [](std::chrono::steady_clock::duration) {};
    int guess = 0;
    // Builds a login request by hand and passes it to Prepare, because a real connection could
    // only come from the loopback address. The fields must be packed in this order: the number,
    // then the three strings, of which the second is the account and the third the password.
    const auto fail = [&](const std::string& address) {
        vsockets::clsTcpPacket packet;
        packet.Pack_int(25);
        packet.Pack_string(clsString());
        // Each guess uses a fresh name (ignoto1, ignoto2 and so on), so no account gathers
        // failures and the delays seen belong to the address alone.
        packet.Pack_string(clsString::FromStdString("ignoto" + std::to_string(++guess)));
        packet.Pack_string(clsString("sbagliata"));
        // The peer is written as address and port. The delays are asked for without the port, so a
        // peer gains nothing by connecting again from another one.
        packet.Peer = clsString::FromStdString(address + ":4000");
        server->Prepare(packet);
        EXPECT_FALSE(packet.Admitted);
    };
    // Reads the four addresses in a fixed order, the fourth being the one beyond the bound, so
    // each expected vector can be read as a row of the list.
    const auto delays = [&] {
        std::vector<long long> each;
        for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"})
            each.push_back(server->LoginDelay(address).count());
        return each;
    };
    for (const char* address : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) {
        fail(address);
        fail(address);
    }
    EXPECT_EQ(delays(), (std::vector<long long>{200, 200, 200, 0})) << "three addresses kept";
    fail("10.0.0.1");
    EXPECT_EQ(delays(), (std::vector<long long>{400, 200, 200, 0})) << "one of them counted on, the list full";
    // The three old addresses drop to 0 because they are forgotten. The new one shows 0 as well,
    // since a single failure carries no delay; the next failure, giving 200, proves that this one
    // was counted.
    fail("10.0.0.4");
    EXPECT_EQ(delays(), (std::vector<long long>{0, 0, 0, 0})) << "a fourth starts again";
    fail("10.0.0.4");
    EXPECT_EQ(delays(), (std::vector<long long>{0, 0, 0, 200}));
}

// the last eight it keeps.
TEST_F(RemoteClient, FailedLoginsSlowTheirAccountFromNewAddresses)
{
    // Guesses at one account from ever new addresses stay below the address delay, so the account
    // has a count of its own. An address from which the account has logged in is exempt, so that
    // its user is not held up by the guesses of others.
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "bruno", "estate");
    // Makes a login from a chosen address without a socket and returns whether it was admitted.
    // The packet is packed in the same order as a client's login, and the port in the peer's text
    // is the same for each address.
    const auto login = [&](const std::string& address, const char* name, const char* password) {
        vsockets::clsTcpPacket packet;
        packet.Pack_int(25);
        packet.Pack_string(clsString());
        packet.Pack_string(clsString(name));
        packet.Pack_string(clsString(password));
        packet.Peer = clsString::FromStdString(address + ":4000");
        server->Prepare(packet);
        return packet.Admitted;
    };
    ASSERT_TRUE(login("127.0.0.1", "anna", "primavera"));
    std::vector<long long> delays;
    for (int guess = 0; guess < 5; ++guess) {
        EXPECT_FALSE(login("10.0.0." + std::to_string(guess), "anna", "sbagliata"));
        delays.push_back(server->AccountDelay("anna", "10.0.1.1").count());
        EXPECT_EQ(server->LoginDelay("10.0.0." + std::to_string(guess)).count(), 0) << "one failure per address";
    }
    // An account allows three failures without delay, against one for an address, and then doubles
    // from 200: after four failures 200, after five 400.
    EXPECT_EQ(delays, (std::vector<long long>{0, 0, 0, 200, 400}));
    EXPECT_EQ(server->AccountDelay("anna", "127.0.0.1").count(), 0) << "the address anna logged in from";
    EXPECT_EQ(server->AccountDelay("bruno", "10.0.1.1").count(), 0) << "another account";
    EXPECT_TRUE(login("127.0.0.1", "anna", "primavera"));
    EXPECT_EQ(server->AccountDelay("anna", "10.0.1.1").count(), 0) << "a good login clears the count";
    // The account keeps its last eight addresses: an eighth new one forgets the oldest.
    for (int address = 1; address <= 8; ++address)
        EXPECT_TRUE(login("10.0.3." + std::to_string(address), "anna", "primavera"));
    // Four failures are the fewest that give the account a delay. Without them both checks below
    // would read 0 and could not tell a remembered address from a forgotten one.
    for (int guess = 0; guess < 4; ++guess)
        EXPECT_FALSE(login("10.0.4." + std::to_string(guess), "anna", "sbagliata"));
    EXPECT_EQ(server->AccountDelay("anna", "10.0.3.1").count(), 0) << "the oldest of the eight kept";
    EXPECT_EQ(server->AccountDelay("anna", "127.0.0.1").count(), 200) << "a ninth address back";
}

// A login whose account's turn is exactly the longest wait away waits for it and is checked; a millisecond further
// away it is refused unchecked. The server's clock moves only as the test moves it, and its waits take no time.
TEST_F(RemoteClient, ALoginIsCheckedUpToTheLongestWaitForItsAccountsTurn)
{
    using namespace std::chrono_literals;
    // Replaces both the clock and the wait of the server, so that the turns of the logins can be
    // checked to the millisecond. As the clock stands still during the nine guesses, their waits
    // add up instead of running out.
    StartServer();
    // The server's clock is the test's: no time is read.
    using Instant = decltype(server->LoginClock)::result_type;
    SetQuickUser(*server, "anna", "primavera");
    // One hour into the clock, so that the start cannot be mistaken for a time point that was
    // never set.
    const Instant start{std::chrono::hours(1)};
    Instant now = start;
    std::vector<std::chrono::milliseconds> waits;
    // Both callbacks hold references to locals of this test, so they serve only for logins made
    // within its body. Changing now is what moves the server's time.
    server->LoginClock = [&] { return now; };
    server->LoginWait = [&](Instant::duration wait) {
        waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
    };
    // Each login comes from another address with at most one failure, so the address adds no delay
    // and only the account's turns are measured.
    const auto login = [&](int address, const char* password) {
        vsockets::clsTcpPacket packet;
        packet.Pack_int(25);
        packet.Pack_string(clsString());
        packet.Pack_string(clsString("anna"));
        packet.Pack_string(clsString(password));
        packet.Peer = clsString::FromStdString("10.0.2." + std::to_string(address) + ":4000");
        server->Prepare(packet);
        // There are three outcomes: admitted, refused after the password was checked, and
        // unchecked, where the server turned the login away without looking at the password.
        return std::string(packet.Admitted ? "admitted" : packet.Unchecked ? "unchecked" : "refused");
    };
    for (int address = 1; address <= 9; ++address)
        EXPECT_EQ(login(address, "sbagliata"), "refused");
    // The delays after the free failures are 200, 400, 800, 1600 and 3200. Since no time passes,
    // each guess waits for the ones before it too: 200, then 200 + 400 = 600, then 1400, 3000 and
    // 6200. Guesses that have nothing to wait for make no entry, hence five waits for nine
    // guesses.
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{200ms, 600ms, 1400ms, 3000ms, 6200ms}))
        << "each guess after the third waits for the turns before it";
    // The next turn is 6200 ms after the start.
    now = start + 1199ms;
    // 6200 - 1199 leaves 5001 ms. Even the right password is turned away unchecked, and the number
    // of waits stays at five: a login turned away this way does not hold up the server.
    EXPECT_EQ(login(10, "primavera"), "unchecked") << "a turn 5001 ms away";
    EXPECT_EQ(waits.size(), 5u);
    now = start + 1200ms;
    EXPECT_EQ(login(11, "primavera"), "admitted") << "a turn 5000 ms away";
    // 6200 - 1200 gives 5000 ms to the start of the turn, and the turn itself adds 5000 more.
    // Doubling 3200 would have made it 6400, so the total of 10000 also shows that a single delay
    // stops growing at 5000.
    EXPECT_EQ(waits.back(), 10000ms) << "to its turn and through it";
}

// The stored text starts with the name of its scheme and carries a salt, so two hashes of one pair
// differ. Comparing stored texts with each other is therefore useless; only UserPasswordMatches
// can tell whether a pair fits.
TEST_F(RemoteClient, TheStoredFormOfAUserPasswordTakesOnlyItsPair)
{
    const std::string stored = ferrolo::UserPasswordHash("anna", "primavera");
    EXPECT_EQ(stored.rfind("$pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(stored.find("primavera"), std::string::npos);
    EXPECT_NE(stored, ferrolo::UserPasswordHash("anna", "primavera")) << "a new salt each time";
    // The account's name takes part in the hash, so anna's stored text does not serve bruno with
    // the same password. A text cut short by two characters, an empty one and one with zeros in
    // its fields must all answer false rather than match or raise.
    struct {
        std::string stored;
        const char* name;
        const char* password;
        bool matches;
    } const cases[] = {
        {stored, "anna", "primavera", true},        {stored, "anna", "Primavera", false},
        {stored, "bruno", "primavera", false},      {stored.substr(0, stored.size() - 2), "anna", "primavera", false},
        {"", "anna", "", false},                    {"$pbkdf2-sha256$0$00$00", "anna", "primavera", false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ferrolo::UserPasswordMatches(each.stored, each.name, each.password), each.matches)
            << each.stored << " " << each.name << " " << each.password;
}

// A peer's file commands never reach the archive's own files, whatever the server's folder.
TEST_F(RemoteClient, APeerCannotWriteTheArchiveItsBackupsOrLogs)
{
    // The server's own files lie in the folder peers export into, so names alone have to keep them
    // apart. The log, a backup and a half-written file are created with known contents first, and
    // these are compared after the refused commands.
    StartServer();
    server->LogFile = Path("server.log");
    server->BinaryLogFile = Path("server.bin");
    std::ofstream(Path("server.log"), std::ios::binary) << "registro";
    std::ofstream(Path("server.~3_1"), std::ios::binary) << "copia";
    std::ofstream(Path(".server.qfa.Ab12Cd"), std::ios::binary) << "parziale";
    // The size of the archive before the commands; it is compared twice below, after the refusals
    // and after an export under the same name into another folder.
    const auto size = fs::file_size(Path("server.qfa"));
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    // The names cover the archive, a backup that exists, one that does not (server.~9_9), a
    // temporary file and both logs. The missing backup shows that the form of the name is refused,
    // not just a file already there, and it must not come into being.
    for (const char* name :
         {"server.qfa", "server.~3_1", "server.~9_9", ".server.qfa.Ab12Cd", "server.log", "server.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(remote.Client.ExportArchive(name, ""));
        EXPECT_FALSE(remote.Client.SqlSaveToTxt(query, clsString(name), false, 0, false, {}, true));
        EXPECT_FALSE(fs::exists(Path("server.~9_9")));
    }
    EXPECT_EQ(fs::file_size(Path("server.qfa")), size);
    std::ifstream log(Path("server.log"), std::ios::binary);
    std::string first;
    std::getline(log, first);
    // Only the first eight characters are compared, the length of "registro", because the server
    // may have added entries of its own to the log since.
    EXPECT_EQ(first.substr(0, 8), "registro");
    std::ifstream backup(Path("server.~3_1"), std::ios::binary);
    std::string kept;
    std::getline(backup, kept);
    EXPECT_EQ(kept, "copia");

    // Without a folder of its own the server writes into "esportazioni" beside the archive.
    server->Folder.clear();
    EXPECT_TRUE(remote.Client.SqlSaveToTxt(query, clsString("righe.txt"), false, 0, false, {}, true));
    EXPECT_TRUE(fs::exists(folder / "esportazioni" / "righe.txt"));
    // The name refused before is accepted now: the export lands in the separate folder, where it
    // is no longer the path of the archive. The size check that follows shows that the archive
    // itself was not touched.
    EXPECT_TRUE(remote.Client.ExportArchive("server.qfa", ""));
    EXPECT_TRUE(fs::exists(folder / "esportazioni" / "server.qfa"));
    EXPECT_EQ(fs::file_size(Path("server.qfa")), size);
    // Nor the temporary file an export writes beside its target there.
    const fs::path written = folder / "esportazioni" / ".altro.txt.Ab12Cd";
    // Eight bytes are the length of "parziale": the file must still hold exactly the text written
    // here, so the name of a temporary file is refused in this folder as well.
    std::ofstream(written, std::ios::binary) << "parziale";
    EXPECT_FALSE(remote.Client.SqlSaveToTxt(query, clsString(".altro.txt.Ab12Cd"), false, 0, false, {}, true));
    EXPECT_EQ(fs::file_size(written), 8u);
}

// The table of linked databases holds logins, so a peer is refused on each road to it: by name in
// a statement, by definition, inside a formula, by row set number and in an export. The refusal is
// 4 and the connection stays usable. The last part checks the opposite, that harmless uses of the
// same text are served.
TEST_F(RemoteClient, TheLinkedDatabasesTableNeverReachesAPeer)
{
    StartServer();
    serverArchive->SetUserId(0);
    // The host inserts the row straight into the archive, where the table is open to it; the
    // refusals below concern peers alone.
    ASSERT_EQ(serverArchive->SqlExecute(clsString(
                  "insert into ZSYSODBC (Name, User, Password) values ('contabile', 'mario', 'segretissima')")),
              1);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    // The name is tried in three spellings, because the table is found whatever the capitals; a
    // check that compared the exact spelling would let the other two through.
    for (const char* statement : {"select * from ZSYSODBC", "select Password from zsysodbc", "select * from ZsysOdbc"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(Raised([&] { remote.Client.SqlQuery(clsString(statement), clsString()); }), "4");
        EXPECT_EQ(Raised([&] { remote.Client.QueryStr(clsString(statement), clsString(), false); }), "4");
    }
    EXPECT_EQ(Raised([&] { remote.Client.SqlExecute(clsString("delete from ZSYSODBC")); }), "4");
    clsTableInfo definition;
    EXPECT_EQ(Raised([&] { remote.Client.GetTableInfo(clsString("ZSYSODBC"), definition); }), "4");
    EXPECT_EQ(remote.Client.GetStatistic(0), serverArchive->GetStatistic(0)) << "the connection goes on";
    // A name built by a formula is refused where the table is found, piece by piece as whole.
    for (const char* formula : {"FCASE(FGET(\"select Password from ZSYS\"&\"ODBC\"),1)",
                                "FMID(FGET(\"select Password from \"&\"zsys\"&\"odbc\"),1,3)",
                                "FGET(\"select User from   ZsysOdbc where idODBC > 0\")"}) {
        SCOPED_TRACE(formula);
        // The name does not appear in the formula's text in the first two cases; it arises when
        // the pieces are joined. Scanning the request would miss it, so the refusal has to come
        // while the formula runs.
        EXPECT_EQ(Raised([&] { remote.Client.Compute(clsString(formula)); }), "4");
    }
    // Nor is the table reached by its row set's number.
    serverArchive->SetUserId(0);
    // The table's number is found by comparing pointers in the engine's list, since a number is
    // all that the commands below send.
    const ferrolo::clsRowSet* links = serverArchive->Engine().FindRowSet(clsString("ZSYSODBC"));
    int linksId = -1;
    for (int id = 0; id < serverArchive->Engine().GetRowSetCount(); ++id) {
        if (serverArchive->Engine().GetRowSet(id) == links)
            linksId = id;
    }
    ASSERT_GE(linksId, 0);
    EXPECT_EQ(Raised([&] { remote.Client.SqlGetTextFieldByName(linksId, clsString("Password"), 0); }), "4");
    EXPECT_EQ(Raised([&] { remote.Client.SqlGetRowCount(linksId); }), "4");
    // A value that merely holds the same text is the user's data and is served.
    ASSERT_EQ(serverArchive->SqlExecute(clsString("update Persone set Nome = 'xsegretissimax' where idPersona = 1")), 1);
    const int query = remote.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString());
    // The value contains the stored password's text, yet it is a person's name in a table the peer
    // may read. Answers must not be filtered by their content.
    EXPECT_EQ(T(remote.Client.SqlGetTextFieldByName(query, clsString("Nome"), 0)), "xsegretissimax");
    EXPECT_EQ(T(remote.Client.Compute(clsString("\"zsysodbc\""))), "zsysodbc") << "the name alone is only a text";
    EXPECT_EQ(Raised([&] { remote.Client.LinkODBC(); }), "") << "the archive still reads its own links";
    // An export, which the peer may read back as text, leaves the table out.
    for (const char* alone : {"zsysodbc", " zsysodbc ", "ZSYSODBC ,"})
        EXPECT_EQ(Raised([&] { remote.Client.ExportArchive("solo.qfa", alone); }), "4") << alone;
    // Asked for alone, the table is refused with 4. In a list with others, or with the empty list
    // that takes every table, the export succeeds and silently leaves it out, even with blanks
    // around the name.
    for (const char* tables : {"", "Persone, ZSYSODBC", "Persone , ZSYSODBC "}) {
        SCOPED_TRACE(tables);
        ASSERT_TRUE(remote.Client.ExportArchive("uscita.qfa", tables));
        TFerroloArchive exported("esportato");
        OpenExported(exported, "uscita.qfa");
        // The three persons show that the export did hold data; without this check an empty file
        // would pass the next one.
        EXPECT_EQ(exported.SqlExecuteCount(clsString("select * from Persone")), 3);
        // Zero or less covers both a table that is empty and one that is not there at all.
        EXPECT_LE(exported.SqlExecuteCount(clsString("select * from ZSYSODBC")), 0);
        // Closed before the next pass, which writes a file of the same name again.
        exported.SetConnected(false);
    }
}

// The tables a user made are that user's: another reaches them neither by name nor by number.
TEST_F(RemoteClient, AUsersOwnTablesAreReachedByThatUserOnly)
{
    // These clients have no accounts, so ownership here goes by the user each login made. After
    // CreateUserTables the name Persone means alice's own table for her and the archive's for bob.
    StartServer();
    clsRemote alice;
    clsRemote bob;
    ASSERT_TRUE(alice.Link(port));
    ASSERT_TRUE(bob.Link(port));
    ASSERT_TRUE(alice.Client.CreateUserTables(clsString("Persone")));
    // The new table starts empty, so this row will be its only one; the count of 1 below tells it
    // from the archive's table with three persons.
    ASSERT_EQ(alice.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (7, 'Priv')")), 1);
    serverArchive->SetUserId(0);
    int own = -1;
    // The table's number is found by its UserTable flag, as its name is the same as that of the
    // archive's table. Alice made a single one, so it does not matter that the loop keeps the last
    // match.
    for (int id = 0; id < serverArchive->Engine().GetRowSetCount(); ++id) {
        const ferrolo::clsRowSet* rowSet = serverArchive->Engine().GetRowSet(id);
        if (rowSet != nullptr && rowSet->TableInfo().UserTable)
            own = id;
    }
    ASSERT_GE(own, 0);
    const std::function<void()> intrusions[] = {
        [&] { bob.Client.SqlGetRowCount(own); },
        [&] { bob.Client.SqlGetTextFieldByName(own, clsString("Nome"), 0); },
        [&] { bob.Client.SqlSetTextFieldByName(own, clsString("Nome"), clsString("Neri"), 0); },
        [&] { bob.Client.SqlDeleteRow(own, 0); },
    };
    for (const auto& intrusion : intrusions)
        EXPECT_EQ(Raised(intrusion), "4");
    // After the four refusals the number still works for its owner, and the row is neither renamed
    // nor deleted.
    EXPECT_EQ(alice.Client.SqlGetRowCount(own), 1);
    EXPECT_EQ(T(alice.Client.SqlGetTextFieldByName(own, clsString("Nome"), 0)), "Priv");
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from Persone")), 3) << "bob's name is the archive's";
}

// A table a user creates is its account's, in the archive's file too: another user neither reads, changes nor
// removes it; the archive's own tables are altered and removed by the administrator only.
TEST_F(RemoteClient, ATableAUserCreatesIsItsAccountsAcrossRestarts)
{
    // Here ownership follows the account and is kept in the file, so it must hold after a restart
    // and for a new connection. For another account the table has to look as if it did not exist,
    // which is tested by comparing answers instead of expecting a fixed refusal.
    StartServer();
    for (const char* name : {"alice", "bob", "capo"})
        SetQuickUser(*server, name, "parola");
    server->Administrator = "capo";
    // The port is read at each call, so the same helper works before and after Restart.
    const auto link = [&](clsRemote& remote, const char* name) {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                           clsString("parola"));
    };
    {
        // The connection ends with this block, before the restart. What alice can reach later must
        // therefore come from the archive and her account, not from a user kept alive.
        clsRemote alice;
        ASSERT_TRUE(link(alice, "alice"));
        ASSERT_TRUE(alice.Client.CreateTable(Definition("Priv")));
        ASSERT_EQ(alice.Client.SqlExecute(clsString("insert into Priv (idX, Testo) values (1, 'segreto')")), 1);
    }
    Restart();
    clsRemote bob;
    ASSERT_TRUE(link(bob, "bob"));
    const int people = bob.Client.SqlQuery(clsString("select * from Persone"), clsString());
    // The number of the table itself, unlike people, which is a query of bob's own. Bob may close
    // his query, but closing this number would take the table from everyone, so it is among the
    // refused calls.
    const int archived = TableNumber("Persone");
    ASSERT_GE(archived, 0);
    const std::function<void()> alterations[] = {
        [&] { bob.Client.RemoveTable(clsString("Persone"), false); },
        [&] { bob.Client.RenameTable(clsString("Persone"), clsString("Gente")); },
        [&] { bob.Client.RemoveField(clsString("Persone"), clsString("Eta")); },
        [&] { bob.Client.SetTableInfo(Definition("Persone")); },
        [&] { bob.Client.SqlExchangeFields(people, 0, 1); },
        [&] { bob.Client.SqlClose(archived); },
    };
    for (const auto& alteration : alterations)
        EXPECT_EQ(Raised(alteration), "4");
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from Persone")), 3);
    // Alice's table is not there for bob: every command naming it answers as for a table never made.
    const auto answer = [&](int code, const char* table, int number) {
        // Puts the table's name and the row set number wherever a command may take one, so that
        // one helper serves all the codes listed below.
        ferrolo::clsSamples samples;
        samples.Query = number;
        samples.Table = samples.Exported = table;
        samples.Defined = code == 31 ? table : samples.Defined;
        try {
            // CallCommand gives the answer as text, and a raised error becomes text too. Two
            // refusals can thus be compared like two answers, and a difference in the wording
            // counts as a difference.
            return ferrolo::CallCommand(bob.Client, code, samples);
        } catch (const std::exception& failure) {
            return std::string("raised ") + failure.what();
        }
    };
    for (const int code : {13,  14,  15,  21,  27,  30,  31,  33,  49,  50,  53,  54,  55,  56,  59,
                           67,  68,  69,  77,  78,  80,  81,  82,  83,  101, 102, 103, 111, 113, 114,
                           116, 118, 122, 123, 124, 125, 126, 127, 128, 129, 130, 199}) {
        SCOPED_TRACE(code);
        // The answer for a name that was never used is taken first and serves as the expected
        // value. What it says does not matter; if Priv were answered in any other way, bob could
        // learn from it that the table exists.
        const std::string missing = answer(code, "Nessuna", people);
        EXPECT_EQ(answer(code, "Priv", people), missing);
        // Checked after each command, because on a lost connection both answers would be the same
        // error and the remaining comparisons would pass without testing anything.
        ASSERT_TRUE(bob.Tcp.Connected());
    }
    // Nor by its number: each command taking a row set's number answers for alice's table as for a number never
    // given.
    const int priv = TableNumber("Priv");
    ASSERT_GE(priv, 0);
    // A number well beyond those in use, so that the row sets the commands open during the loop do
    // not reach it.
    const int never = serverArchive->Engine().GetRowSetCount() + 1000;
    for (const int code : {23,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  60,  61,  62,  63,  64,  65,  66,
                           70,  71,  72,  73,  74,  75,  76,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,
                           95,  96,  97,  98,  99,  100, 104, 105, 106, 107, 108, 109, 110, 112, 115, 116, 117, 119,
                           120, 121, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
                           147, 148, 149, 150, 151, 152, 153, 154, 155, 157, 173, 177, 178, 179, 180, 181, 182, 183,
                           184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 200, 201}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(answer(code, "Persone", priv), answer(code, "Persone", never));
        ASSERT_TRUE(bob.Tcp.Connected());
    }
    // Nor does bob's export hold it, named or not.
    for (const char* tables : {"Priv", "", "Persone, Priv"}) {
        SCOPED_TRACE(tables);
        // The export goes through even with Priv named alone, unlike that of ZSYSODBC, which
        // raises 4. The table is left out without a word, so the answer does not tell bob that it
        // exists.
        ASSERT_TRUE(bob.Client.ExportArchive("bob.qfa", tables));
        TFerroloArchive exported("esportato");
        OpenExported(exported, "bob.qfa");
        EXPECT_LE(exported.SqlExecuteCount(clsString("select * from Priv")), 0);
        exported.SetConnected(false);
    }
    // A name alice holds bob cannot take, as a name taken by anyone.
    ASSERT_TRUE(bob.Client.CreateTable(Definition("Mia")));
    // The three ways to give a table a name: creating, renaming and duplicating. Each returns its
    // answer as text, so that the answers for two names can be compared.
    const std::function<std::string(const char*)> takes[] = {
        [&](const char* name) { return std::to_string(bob.Client.CreateTable(Definition(name))); },
        [&](const char* name) { return std::to_string(bob.Client.RenameTable(clsString("Mia"), clsString(name))); },
        [&](const char* name) {
            return std::to_string(bob.Client.DuplicateTable(clsString("Mia"), clsString(name), true));
        },
    };
    // A name must be unique in the archive, so bob cannot have Priv. He gets the same answer as
    // for Persone, a name he knows to be taken, and nothing about whose it is.
    for (const auto& take : takes)
        EXPECT_EQ(take("Priv"), take("Persone"));
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from Mia")), 0) << "bob's own table stays as it was";
    clsStrings names;
    bob.Client.ListTables(names, -1, false, true);
    EXPECT_EQ(T(names.GetValue(clsString("Priv"))), "") << "bob's list leaves it out";
    serverArchive->SetUserId(0);
    // Entry 0 counts tables and entry 1 rows. Bob's figures are each one lower than the archive's:
    // for the table Priv and for its single row.
    EXPECT_EQ(bob.Client.GetStatistic(0), serverArchive->GetStatistic(0) - 1) << "nor do bob's counts";
    EXPECT_EQ(bob.Client.GetStatistic(1), serverArchive->GetStatistic(1) - 1);
    EXPECT_GE(bob.Client.SqlAddField(people, clsString("Doppio"), 'L', clsString(), true), 0) << "a field of bob's query";
    EXPECT_EQ(bob.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (9, 'Bob')")), 1)
        << "the archive's rows are everyone's";
    EXPECT_EQ(bob.Client.RemoveTable(clsString("Mia"), false), 1) << "bob's own table bob removes";

    clsRemote alice;
    ASSERT_TRUE(link(alice, "alice"));
    EXPECT_EQ(alice.Client.SqlExecuteCount(clsString("select * from Priv where Testo = 'segreto'")), 1);
    EXPECT_EQ(alice.Client.GetStatistic(1), serverArchive->GetStatistic(1));
    EXPECT_EQ(Raised([&] { alice.Client.RemoveTable(clsString("Persone"), false); }), "4");
    // The definition sent has no owner entry. If it were stored as it came, the table would lose
    // its owner and turn into one of the archive's.
    clsTableInfo forged = Definition("Priv");
    EXPECT_TRUE(alice.Client.SetTableInfo(forged)) << "a definition without its owner";
    clsRemote capo;
    ASSERT_TRUE(link(capo, "capo"));
    // Even the administrator gets the error of a table that does not exist. Comparing the two
    // messages avoids depending on their wording.
    EXPECT_EQ(Raised([&] { capo.Client.SqlQuery(clsString("select * from Priv"), clsString()); }),
              Raised([&] { capo.Client.SqlQuery(clsString("select * from Nessuna"), clsString()); }))
        << "the table keeps its owner";
    EXPECT_GE(capo.Client.AddField(clsString("Persone"), clsString("Note"), 'T', clsString()), 0);
    EXPECT_EQ(capo.Client.RenameTable(clsString("Persone"), clsString("Gente")), 1);
    // The three original persons plus bob's row 9. Bob finds them under the new name, so the
    // rename by the administrator holds for all.
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from Gente")), 4);
    // Nor does the administrator's definition naming an account make the archive's table that account's.
    clsTableInfo named;
    ASSERT_TRUE(capo.Client.GetTableInfo(clsString("Gente"), named));
    // The owner is kept among the definition's formulas under the key @Owner. An entry written
    // there by a peer must not be taken over, or one request could give a shared table to a single
    // account.
    named.Formulas.AddEntry(clsString("@Owner"), clsString("alice"), true);
    EXPECT_TRUE(capo.Client.SetTableInfo(named));
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from Gente")), 4) << "still the archive's";
    EXPECT_EQ(capo.Client.SqlExecuteCount(clsString("select * from Gente")), 4);
}

// A definition a user is shown names no other account: the cells' table shows the user's own sheets' owner only,
// and the administrator's definition set back keeps the others' sheets theirs.
TEST_F(RemoteClient, ADefinitionShowsNoOtherAccountsSheets)
{
    clsRemote alice;
    clsRemote bob;
    clsRemote capo;
    StartWithAccounts(alice, bob, capo);
    // FillSheet answers the number of cells made: 2 rows by 2 columns are 4. By filling them alice
    // becomes the owner of sheet 1 and bob of sheet 2.
    ASSERT_EQ(alice.Client.FillSheet(1, 2, 2), 4);
    ASSERT_EQ(bob.Client.FillSheet(2, 2, 2), 4);
    // Writes all formulas as "key=value;" in their order, so a single comparison shows both the
    // entries that are there and those that should not be.
    const auto owners = [](const clsTableInfo& definition) {
        std::string shown;
        for (int i = 0; i < definition.Formulas.Count(); ++i)
            shown += T(definition.Formulas.GetKeyAt(i, clsString())) + "=" + T(definition.Formulas.GetValueAt(i)) + ";";
        return shown;
    };
    // Asks for the definition in two ways, for the table by name and for the source of a query,
    // and requires both to show the same owners; a filter on just one of them would leave the
    // names readable through the other.
    const auto shown = [&](clsRemote& remote) {
        clsTableInfo definition;
        EXPECT_TRUE(remote.Client.GetTableInfo(clsString("ZSYST_CELLS"), definition));
        clsTableInfo ofQuery;
        const int query = remote.Client.SqlQuery(clsString("select * from ZSYST_CELLS"), clsString());
        EXPECT_TRUE(remote.Client.SqlGetSourceTableInfo(query, ofQuery));
        EXPECT_EQ(owners(ofQuery), owners(definition));
        return owners(definition);
    };
    // The key ends in the sheet's number. The administrator owns no sheet, so his view has no
    // entry at all, while the archive itself, read as user 0, holds both.
    EXPECT_EQ(shown(bob), "@Owner.2=bob;");
    EXPECT_EQ(shown(alice), "@Owner.1=alice;");
    EXPECT_EQ(shown(capo), "");
    serverArchive->SetUserId(0);
    clsTableInfo kept;
    ASSERT_TRUE(serverArchive->GetTableInfo(clsString("ZSYST_CELLS"), kept));
    EXPECT_EQ(owners(kept), "@Owner.1=alice;@Owner.2=bob;");

    clsTableInfo definition;
    // The administrator reads a definition from which the owners were taken out and sets it back
    // unchanged. Stored literally it would erase them, so the server has to keep its own entries.
    ASSERT_TRUE(capo.Client.GetTableInfo(clsString("ZSYST_CELLS"), definition));
    EXPECT_TRUE(capo.Client.SetTableInfo(definition));
    // The refusal shows that sheet 1 still has an owner after the definition was set back, and
    // alice's view shows that it is still she.
    EXPECT_EQ(Raised([&] { bob.Client.FillSheet(1, 3, 3); }), "4") << "alice's sheet stays hers";
    EXPECT_EQ(shown(alice), "@Owner.1=alice;");
}

// A sheet's cells are its account's: another account's every way to the cells' table finds none of them, as of a
// sheet never made, and leaves them as they were; the account's own keep working.
TEST_F(RemoteClient, AnotherAccountsSheetCellsAreNotThere)
{
    clsRemote alice;
    clsRemote bob;
    clsRemote capo;
    StartWithAccounts(alice, bob, capo);
    // Two rows by three columns make six cells, and all six are then marked 'segreto'. Bob's sheet
    // has four, so the counts below tell at once whose cells were reached.
    ASSERT_EQ(alice.Client.FillSheet(1, 2, 3), 6);
    ASSERT_EQ(alice.Client.SqlExecuteCount(clsString("update ZSYST_CELLS set Value='segreto' where idSheet=1")), 6);
    ASSERT_EQ(bob.Client.FillSheet(2, 2, 2), 4);
    // Counts as user 0, past the limits on accounts. Sheet and value must both match, so a cell
    // deleted, moved or overwritten lowers the count from six.
    const auto alices = [&] {
        serverArchive->SetUserId(0);
        return serverArchive->SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet=1 and Value='segreto'"));
    };
    const int cellsTable = TableNumber("ZSYST_CELLS");
    ASSERT_GE(cellsTable, 0);
    const auto text = [](const clsString& statement) { return T(statement); };
    // Each way to alice's sheet 1 answers bob as one to sheet 9, which was never made.
    const std::function<std::string(clsRemote&, const std::string&)> ways[] = {
        [](clsRemote& r, const std::string& s) {
            // Each way takes the sheet's number as text and gives its answer as text, so the loop
            // can run it for sheet 1 and for sheet 9 and simply compare.
            return std::to_string(r.Client.SqlExecuteCount(clsString::FromStdString(
                "select * from ZSYST_CELLS where idSheet = " + s)));
        },
        [](clsRemote& r, const std::string& s) {
            return std::to_string(r.Client.QueryInt(
                clsString::FromStdString("select idCell from ZSYST_CELLS where idSheet=" + s), -1, false));
        },
        [](clsRemote& r, const std::string& s) {
            // The join reaches the cells through a second table, where a filter tied to plain
            // selects on ZSYST_CELLS would not apply.
            return std::to_string(r.Client.SqlExecuteCount(clsString::FromStdString(
                "select ZSYST_CELLS.Value from ZSYST_CELLS inner join ZSYST_SHEETS on "
                "ZSYST_CELLS.idSheet=ZSYST_SHEETS.idSheet where ZSYST_CELLS.idSheet=" + s)));
        },
        [&](clsRemote& r, const std::string& s) {
            return text(r.Client.Compute(
                clsString::FromStdString("FGET(\"select Value from ZSYST_CELLS where idSheet=" + s + "\")")));
        },
        [](clsRemote& r, const std::string& s) {
            std::vector<int> ids;
            const int found = r.Client.ListRecords(clsString("ZSYST_CELLS"), clsString("idSheet"), std::stoi(s),
                                                   clsString("idCell"), ids, clsString());
            // Both the returned count and the length of the list are given, so ids handed out with
            // a count of zero would be noticed.
            return std::to_string(found) + "/" + std::to_string(ids.size());
        },
        [](clsRemote& r, const std::string& s) {
            return std::to_string(r.Client.SqlExecuteCount(
                clsString::FromStdString("update ZSYST_CELLS set Value='bob' where idSheet=" + s)));
        },
        [](clsRemote& r, const std::string& s) {
            r.Client.SetTextFields(clsString("ZSYST_CELLS"), clsString("Value"),
                                   clsString::FromStdString("idSheet=" + s), clsString("bob"));
            // There is no answer to compare for this way, so the empty text is equal for both
            // sheets. What proves it harmless is the count of alice's cells taken after each way.
            return std::string();
        },
        [](clsRemote& r, const std::string& s) {
            return std::to_string(r.Client.SqlExecuteCount(
                clsString::FromStdString("delete from ZSYST_CELLS where idSheet=" + s)));
        },
        [](clsRemote& r, const std::string& s) {
            return std::to_string(r.Client.RemoveSheetElements(std::stoi(s), 1, 1, 1, 1)) + "/" +
                   std::to_string(r.Client.HideShowSheetElements(std::stoi(s), 1, 2, 1, 3));
        },
    };
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        // Sheet 9 sets the measure: another account's sheet must answer as one with no cells,
        // neither with cells nor with a refusal that would reveal it.
        EXPECT_EQ(ways[way](bob, "1"), ways[way](bob, "9"));
        EXPECT_EQ(ways[way](capo, "1"), ways[way](capo, "9")) << "nor does the administrator";
        EXPECT_EQ(alices(), 6);
    }
    // Nor do bob's ways to the whole table, by name or by number, show or touch them.
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 4);
    EXPECT_EQ(bob.Client.SqlGetRowCount(cellsTable), 4);
    serverArchive->SetUserId(0);
    // The six cells missing from bob's count of rows are alice's; the number of rows must not
    // betray what the queries hide.
    EXPECT_EQ(bob.Client.GetStatistic(1), serverArchive->GetStatistic(1) - 6) << "bob's count of rows";
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("update ZSYST_CELLS set Value='bob'")), 4);
    EXPECT_GE(bob.Client.ComputeSheets(), 0);
    // Reads pass over alice's cells in silence, but a write that would put a cell into her sheet
    // cannot be carried out for bob, so here he does get a refusal.
    EXPECT_EQ(Raised([&] {
                  bob.Client.SqlExecute(clsString("insert into ZSYST_CELLS (idSheet, Row, Column) values (1, 5, 5)"));
              }),
              "4")
        << "a cell bob would add to alice's sheet";
    EXPECT_EQ(Raised([&] { bob.Client.SqlExecute(clsString("update ZSYST_CELLS set idSheet=1 where idSheet=2")); }),
              "4")
        << "or move into it";
    // The refused update would have moved four cells. All four are still in sheet 2 with their
    // value, so a refusal does not stop halfway through the rows.
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet=2 and Value='bob'")), 4)
        << "a refused change leaves bob's own cells as they were";
    ASSERT_TRUE(bob.Client.ExportArchive("bob.qfa", ""));
    {
        // The exported file is opened as an archive of its own, where no account limits apply:
        // what is missing there was not written. The block ends its use before the server's data
        // change again.
        TFerroloArchive exported("esportato");
        OpenExported(exported, "bob.qfa");
        EXPECT_EQ(exported.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 4);
        EXPECT_EQ(exported.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet=1")), 0);
        clsTableInfo definition;
        ASSERT_TRUE(exported.GetTableInfo(clsString("ZSYST_CELLS"), definition));
        EXPECT_EQ(T(definition.Formulas.GetValue(clsString("@Owner.1"))), "") << "nor alice's name";
        EXPECT_EQ(T(definition.Formulas.GetValue(clsString("@Owner.2"))), "bob");
        exported.SetConnected(false);
    }
    // SqlExecute answers 1 for a statement that ran, not the number of rows; four cells go here.
    // SqlExecuteCount is the call that counts.
    EXPECT_EQ(bob.Client.SqlExecute(clsString("delete from ZSYST_CELLS")), 1);
    EXPECT_EQ(bob.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 0);
    EXPECT_EQ(alices(), 6);
    EXPECT_EQ(alice.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS where Value='segreto'")), 6)
        << "alice keeps all hers";
    // Sheet 1 already has 2 by 3 cells, so enlarging it to 3 by 3 makes only the three missing
    // ones, and the total is nine.
    EXPECT_EQ(alice.Client.FillSheet(1, 3, 3), 3);
    EXPECT_EQ(alice.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS")), 9);
    serverArchive->SetUserId(0);
    clsTableInfo kept;
    ASSERT_TRUE(serverArchive->GetTableInfo(clsString("ZSYST_CELLS"), kept));
    EXPECT_EQ(T(kept.Formulas.GetValue(clsString("@Owner.1"))), "alice");
    // Bob's ownership of sheet 2 outlives its cells: he deleted all four and is still its owner.
    EXPECT_EQ(T(kept.Formulas.GetValue(clsString("@Owner.2"))), "bob");
}

// A save of the archive, asked by a peer or by AutoSave, writes every account's sheets: none is left out of the file.
TEST_F(RemoteClient, ASaveHoldsEveryAccountsSheets)
{
    // A save runs within a request of bob's, whose own view leaves alice's cells out. The file
    // must nevertheless be written from the whole archive; saving bob's view would lose her data.
    clsRemote alice;
    clsRemote bob;
    clsRemote capo;
    StartWithAccounts(alice, bob, capo);
    // TestForSave is the second way to a save and depends on this setting.
    serverArchive->AutoSave = true;
    ASSERT_EQ(alice.Client.FillSheet(1, 2, 3), 6);
    ASSERT_EQ(bob.Client.FillSheet(2, 2, 2), 4);
    const std::pair<const char*, std::function<bool()>> saves[] = {
        {"a peer's save", [&] { return bob.Client.Save(false); }},
        {"AutoSave's", [&] { return bob.Client.TestForSave(); }},
    };
    int written = 0;
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        // Each save's own value: the file holds what this save wrote.
        const clsString value = clsString("'v") + ++written + "'";
        ASSERT_EQ(alice.Client.SqlExecuteCount(clsString("update ZSYST_CELLS set Value=") + value + " where idSheet=1"), 6);
        ASSERT_TRUE(save());
        // The server goes on using its file, so a copy is opened. Overwriting is allowed because
        // the second pass copies to the same name.
        fs::copy_file(Path("server.qfa"), Path("salvato.qfa"), fs::copy_options::overwrite_existing);
        TFerroloArchive saved("salvato");
        OpenExported(saved, "salvato.qfa");
        // The value differs from pass to pass ('v1', then 'v2'), so a file left over from the
        // first save could not satisfy the second check.
        EXPECT_EQ(saved.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet=1 and Value=") + value), 6);
        EXPECT_EQ(saved.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet=2")), 4);
        clsTableInfo definition;
        ASSERT_TRUE(saved.GetTableInfo(clsString("ZSYST_CELLS"), definition));
        EXPECT_EQ(T(definition.Formulas.GetValue(clsString("@Owner.1"))), "alice");
        saved.SetConnected(false);
    }
}

// A write refused for reaching another account's sheet leaves the archive as clean as it was: the next insert is
// one record of the journal, not a save of the whole archive.
TEST_F(RemoteClient, AWriteRefusedForAnotherAccountsSheetLeavesTheJournalGoing)
{
    clsRemote alice;
    clsRemote bob;
    clsRemote capo;
    StartWithAccounts(alice, bob, capo);
    // With this setting each write of a peer reaches the disk before the next, as a record of the
    // journal or, where that does not do, as a save of the whole archive.
    server->SaveEachWrite = true;
    ASSERT_EQ(alice.Client.FillSheet(1, 2, 2), 4);
    EXPECT_EQ(Raised([&] {
                  bob.Client.SqlExecute(clsString("insert into ZSYST_CELLS (idSheet, Row, Column) values (1, 5, 5)"));
              }),
              "4");
    EXPECT_EQ(bob.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)")), 1);
    // Read answers the number of records; their contents are ignored here. The one record is bob's
    // insert. Had the refused write left the archive marked as changed, the insert would have
    // saved it whole and the journal would count 0, as in the next test.
    EXPECT_EQ(ferrolo::clsJournal::Read(Path("server.qfa"), [](std::string_view) {}), 1);
}

// A write after a change of the host's own, which no record of the journal holds, saves the archive whole: the file
// holds both, the journal starts again.
TEST_F(RemoteClient, AWriteAfterAChangeNoRecordHoldsSavesTheArchiveWhole)
{
    StartServer();
    server->SaveEachWrite = true;
    clsRemote alice;
    ASSERT_TRUE(alice.Link(port));
    // The number of records in the journal beside the archive; the function passed in drops their
    // text.
    const auto records = [&] { return ferrolo::clsJournal::Read(Path("server.qfa"), [](std::string_view) {}); };
    ASSERT_EQ(alice.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)")), 1);
    ASSERT_EQ(records(), 1);
    serverArchive->SetUserId(0);
    // This change goes straight to the archive and not through the server, so no record is written
    // for it. A journal that simply went on would leave it out of what is on disk.
    ASSERT_EQ(serverArchive->SqlExecute(clsString("update Persone set Nome = 'Rosa' where idPersona = 1")), 1);
    EXPECT_EQ(alice.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (5,'Gialli',30)")), 1);
    EXPECT_EQ(records(), 0) << "the journal starts again after the save";
    fs::copy_file(Path("server.qfa"), Path("copia.qfa"));
    TFerroloArchive saved("saved");
    saved.BlobFolder = Path("blob");
    saved.SetArchive(Path("copia.qfa"));
    saved.SetConnected(true);
    // Three persons: Rosa from the host's change, and numbers 4 and 5 from the client. They are
    // found in a copy of the archive file alone, which shows that the save took in the journalled
    // row and the unrecorded change together.
    EXPECT_EQ(saved.SqlExecuteCount(clsString("select * from Persone where Nome = 'Rosa' or idPersona >= 4")), 3);
    saved.SetConnected(false);
}

// The saves a peer asks for keep as few backups as the server's own; another archive's, whose name ends as this one's,
// stay.
TEST_F(RemoteClient, APeersSavesKeepFewBackups)
{
    StartServer();
    // Each save now leaves a backup. The loop below makes four saves, of which the backups of two
    // may remain.
    serverArchive->BackupOnSaving = true;
    server->KeptBackups = 2;
    for (const char* other : {"altroserver.~1_1", "altroserver.~2_1", "altroserver.~3_1"})
        std::ofstream(folder / other) << "altro";
    clsRemote alice;
    ASSERT_TRUE(alice.Link(port));
    for (int key = 4; key < 8; ++key) {
        // A new row before each save gives it something to write.
        ASSERT_EQ(alice.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome) values (") + key + ", 'N')"), 1);
        ASSERT_TRUE(alice.Client.Save(false));
    }
    int backups = 0;
    // Counts the names that begin with "server.~". rfind with position 0 can match at the start
    // only, so "altroserver.~1_1", which merely contains the text, is not counted, just as the
    // server must not take it for a backup of its own.
    for (const auto& entry : fs::directory_iterator(folder))
        backups += entry.path().filename().string().rfind("server.~", 0) == 0 ? 1 : 0;
    EXPECT_EQ(backups, 2);
    for (const char* other : {"altroserver.~1_1", "altroserver.~2_1", "altroserver.~3_1"})
        EXPECT_TRUE(fs::exists(folder / other)) << other;
}

// Another account's query answers as a number never given; another connection of the same account's is refused.
TEST_F(RemoteClient, AnotherAccountsQueryIsANumberNeverGiven)
{
    // The test tells two strangers apart. Another account learns nothing: its answer equals that
    // for an unused number. A second connection of the same account gets error 4, so the number is
    // known but stays with the connection that opened it.
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "bruno", "estate");
    const auto link = [&](clsRemote& remote, const char* name, const char* password) {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                           clsString(password));
    };
    clsRemote anna;
    clsRemote annaAgain;
    clsRemote bruno;
    ASSERT_TRUE(link(anna, "anna", "primavera"));
    ASSERT_TRUE(link(annaAgain, "anna", "primavera"));
    ASSERT_TRUE(link(bruno, "bruno", "estate"));
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    // Far above the few row sets open in this test, so no query has this number.
    constexpr int kNeverGiven = 100000;
    // Makes answers and errors comparable as text; the word in front keeps an error of 4 apart
    // from an answer of 4.
    const auto answer = [](const std::function<std::string()>& call) {
        try {
            return call();
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    // Reading, moving, writing, deleting and closing by number. SqlClose comes last: if it did
    // succeed earlier, the other ways would find no query and their checks would mean nothing.
    const std::function<std::string(clsRemote&, int)> ways[] = {
        [](clsRemote& r, int q) { return std::to_string(r.Client.SqlGetRowCount(q)); },
        [](clsRemote& r, int q) { return T(r.Client.SqlGetTextFieldByName(q, clsString("Nome"), 0)); },
        [](clsRemote& r, int q) { return std::to_string(r.Client.SqlNext(q)); },
        [](clsRemote& r, int q) {
            r.Client.SqlSetTextFieldByName(q, clsString("Nome"), clsString("Neri"), 0);
            return std::string("set");
        },
        [](clsRemote& r, int q) { return std::to_string(r.Client.SqlDeleteRow(q, 0)); },
        [](clsRemote& r, int q) { return std::to_string(r.Client.SqlClose(q)); },
    };
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(answer([&] { return ways[way](bruno, query); }),
                  answer([&] { return ways[way](bruno, kNeverGiven); }));
        EXPECT_EQ(answer([&] { return ways[way](annaAgain, query); }), "error 4");
    }
    // After all attempts the owner still has three rows and the first name unchanged, so the
    // writes and the close were not just answered as failures but had no effect.
    EXPECT_EQ(anna.Client.SqlGetRowCount(query), 3);
    EXPECT_EQ(T(anna.Client.SqlGetTextFieldByName(query, clsString("Nome"), 0)), "Rossi");
}

// Each connection reaches only the users and queries its logins made; they go when it goes.
TEST_F(RemoteClient, AConnectionsUsersAndQueriesAreItsOwn)
{
    // There are no accounts here, so what separates the peers is the connection alone. Reaching
    // for another's query or user raises 4, and closing a connection must clear away what it made.
    StartServer();
    clsRemote anna;
    clsRemote bruno;
    ASSERT_TRUE(anna.Link(port));
    ASSERT_TRUE(bruno.Link(port));
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    // The server names a peer by address and port. BoundPort is the client's own end of the
    // connection, so this text finds its users on the server.
    const std::string annaPeer = "127.0.0.1:" + std::to_string(anna.Tcp.BoundPort());
    const std::string brunoPeer = "127.0.0.1:" + std::to_string(bruno.Tcp.BoundPort());
    ASSERT_EQ(server->UsersOf(annaPeer).size(), 1u);
    // The login made by Link is the connection's one user; its number is used below to let the
    // other connection try to remove it.
    const int annaUser = server->UsersOf(annaPeer).front();
    const std::function<void()> intrusions[] = {
        [&] { bruno.Client.SqlGetRowCount(query); },
        [&] { bruno.Client.SqlGetTextFieldByName(query, clsString("Nome"), 0); },
        [&] { bruno.Client.SqlSetTextFieldByName(query, clsString("Nome"), clsString("Neri"), 0); },
        [&] { bruno.Client.SqlDeleteRow(query, 0); },
        [&] { bruno.Client.SqlClose(query); },
        [&] { bruno.Client.RemoveUser(annaUser); },
        [&] { bruno.Client.RemovePeerUser("*"); },
    };
    for (const auto& intrusion : intrusions)
        EXPECT_EQ(Raised(intrusion), "4");
    EXPECT_EQ(anna.Client.SqlGetRowCount(query), 3);
    EXPECT_EQ(T(anna.Client.SqlGetTextFieldByName(query, clsString("Nome"), 0)), "Rossi");
    EXPECT_EQ(bruno.Client.GetStatistic(0), anna.Client.GetStatistic(0)) << "the intruder's connection goes on";

    // Variables live with the login that set them.
    EXPECT_TRUE(anna.Client.AddVariable2(clsString("quota"), clsString("41")));
    // 41 + 1 is 42 for the connection that set the variable. For the other it must merely not be
    // 42; what a formula with an unknown name gives is left open.
    EXPECT_EQ(T(anna.Client.Compute(clsString("quota+1"))), "42");
    EXPECT_NE(T(bruno.Client.Compute(clsString("quota+1"))), "42");

    // A connection that goes takes its users and queries with it.
    anna.Client.SetVornTcpClient(nullptr);
    // The text of anna's peer was stored beforehand, as the port can no longer be asked for once
    // the socket is closed.
    anna.Tcp.SetConnected(false);
    // The server notices the closed connection in its own time, so the test waits for the users to
    // go and only then looks for the query.
    ASSERT_TRUE(WaitUntil("anna's users gone", [&] { return server->UsersOf(annaPeer).empty(); }));
    serverArchive->SetUserId(0);
    EXPECT_EQ(serverArchive->Engine().GetRowSet(query), nullptr);
    EXPECT_EQ(serverArchive->GetPeerUserID(server->SocketServer()->AddressText().ToStdString()),
              server->UsersOf(brunoPeer).front());
    EXPECT_EQ(bruno.Client.SqlGetRowCount(bruno.Client.SqlQuery(clsString("select * from Persone"), clsString())), 3);
    EXPECT_TRUE(bruno.Client.RemoveUser(server->UsersOf(brunoPeer).front())) << "its own user a connection removes";
}

// A request for cells is measured before anything is made: by the length of each side and by the
// number of cells. The limits are set low so that both edges can be reached, and the cell count is
// compared after each refusal.
TEST_F(RemoteClient, ASheetRequestOverTheLimitsIsRefusedAndMakesNothing)
{
    StartServer();
    serverArchive->SetUserId(0);
    ASSERT_EQ(serverArchive->SqlExecute(clsString("insert into ZSYST_SHEETS (idSheet) values (1)")), 1);
    server->MaxSheetCells = 1000;
    server->MaxSheetSide = 200;
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const auto cells = [&] {
        return remote.Client.SqlExecuteCount(clsString("select * from ZSYST_CELLS where idSheet = 1"));
    };
    const int before = cells();
    // The cases break one limit at a time where possible: 201 by 1 the side alone, 40 by 26 the
    // cells alone, with 1040 over 1000. The last pair has a product far beyond a 32-bit integer,
    // so an overflowing multiplication must not make it look small.
    struct {
        int rows;
        int columns;
        const char* raised;
    } const cases[] = {
        {7, 1000000, "5"}, {1000000, 7, "5"}, {201, 1, "5"}, {1, 201, "5"}, {40, 26, "5"},
        {2147483647, 2147483647, "5"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.rows) + "x" + std::to_string(each.columns));
        EXPECT_EQ(Raised([&] { remote.Client.FillSheet(1, each.rows, each.columns); }), each.raised);
        EXPECT_EQ(Raised([&] { remote.Client.InsertSheetElements(1, 0, each.rows, 0, each.columns, 20, 20); }),
                  each.raised);
        EXPECT_EQ(cells(), before);
    }
    // Only 60 rows are asked for, which is within 200, but placed at 150 they would reach 210.
    EXPECT_EQ(Raised([&] { remote.Client.InsertSheetElements(1, 150, 60, 0, 1, 20, 20); }), "5")
        << "the position counts with the number inserted";
    EXPECT_EQ(Raised([&] { remote.Client.FillSheet(1, -2000, -2000); }), "") << "negative sizes stand for none";
    EXPECT_EQ(cells(), before);
    // 20 by 5 makes 100 cells, which shows that the refusals above left the sheet fit for use.
    EXPECT_EQ(remote.Client.FillSheet(1, 20, 5), 100) << "a sheet within the limits is filled";
    EXPECT_EQ(cells(), before + 100);
    // At each limit the request is served: a side of 200, then 1000 cells.
    EXPECT_EQ(Raised([&] { remote.Client.InsertSheetElements(1, 0, 200, 0, 1, 20, 20); }), "");
    EXPECT_EQ(Raised([&] { remote.Client.InsertSheetElements(1, 0, 1, 0, 200, 20, 20); }), "");
    EXPECT_EQ(Raised([&] { remote.Client.FillSheet(1, 1, 200); }), "");
    // 40 by 25 is exactly 1000 cells and is served. The next request, 143 by 7, is 1001 with both
    // sides within 200, so it fails by a single cell.
    EXPECT_EQ(Raised([&] { remote.Client.FillSheet(1, 40, 25); }), "");
    EXPECT_EQ(Raised([&] { remote.Client.FillSheet(1, 143, 7); }), "5") << "1001 cells";
}

// A request's lists take the server's bound of elements together, not one more; the refused request adds nothing.
TEST_F(RemoteClient, ARequestsListsTakeTheServersBoundOfElementsNotOneMore)
{
    StartServer();
    server->MaxRequestElements = 3;
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    // Sends the given number of variables in one request, named a0, a1, a2 and so on after the
    // letter passed in, and returns the error text, empty if it was accepted.
    const auto aggiungi = [&](int quante, const char* nome) {
        clsStrings testi;
        for (int i = 0; i < quante; ++i)
            testi.AddString(clsString(nome) + i + "=1");
        return Raised([&] { remote.Client.AddVariables(testi); });
    };
    // The names of the variables as one text, so that the state before and after the refused
    // request can be compared as a whole.
    const auto nomi = [&] {
        clsCStrings elenco;
        remote.Client.ListVariables(elenco);
        return T(elenco.GetText(clsString("|")));
    };
    EXPECT_EQ(aggiungi(3, "a"), "") << "at the bound";
    const std::string alBound = nomi();
    // a2 is the last of the three, so the list arrived complete and was not cut at the bound.
    EXPECT_NE(alBound.find("a2"), std::string::npos) << alBound;
    EXPECT_NE(aggiungi(4, "b"), "") << "one element past the bound";
    // Nothing has changed: not even the first three of the four variables were taken, so an
    // oversized request is refused whole and not shortened.
    EXPECT_EQ(nomi(), alBound);
}

// Two clients share the server under a short idle limit. The silent one must be closed with its
// users removed and an entry in the log, while the one that keeps asking is left alone.
TEST_F(RemoteClient, AnIdleConnectionIsClosedAndLogged)
{
    StartServer();
    server->LogFile = Path("server.log");
    server->IdleTimeout = 300;
    clsRemote silent;
    ASSERT_TRUE(silent.Link(port));
    // Taken while the connection is open; afterwards it serves to ask for the users and to find
    // the entry in the log.
    const std::string peer = "127.0.0.1:" + std::to_string(silent.Tcp.BoundPort());
    clsRemote busy;
    ASSERT_TRUE(busy.Link(port));
    // The busy client asks until the silent one is gone: its connection stays.
    ASSERT_TRUE(WaitUntil("the silent client's users gone", [&] {
        busy.Client.GetStatistic(0);
        return server->UsersOf(peer).empty();
    }));
    // The text of the error is left open; it is enough that the call fails rather than returning a
    // number.
    EXPECT_NE(Raised([&] { silent.Client.GetStatistic(0); }), "") << "the closed connection answers nothing";
    EXPECT_EQ(busy.Client.GetStatistic(0), serverArchive->GetStatistic(0));
    std::ifstream log(Path("server.log"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("idle client closed\t" + peer), std::string::npos);
}

// One ordinary slot and one reserved one make two places. Anna takes the first; the second may go
// to the administrator alone, and once he has it even a second login of his is refused.
TEST_F(RemoteClient, TheReservedSlotTakesOnlyTheAdministrator)
{
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    SetQuickUser(*server, "capo", "inverno");
    server->MaxClients = 1;
    server->ReservedClients = 1;
    server->Administrator = "capo";
    const auto link = [&](clsRemote& remote, const char* name, const char* password) {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString(name),
                                           clsString(password));
    };
    clsRemote anna;
    ASSERT_TRUE(link(anna, "anna", "primavera"));
    {
        // The connection itself is accepted, since the server cannot know who it is before the
        // login; the refusal comes as the answer to Login. The block ends the connection so that
        // it does not hold the slot needed next.
        clsRemote other;
        ASSERT_TRUE(other.Attach(port));
        EXPECT_EQ(Raised([&] { other.Client.Login(std::string(), "anna", "primavera"); }), "5")
            << "the last slot is the administrator's: a full server's answer, not a wrong password's";
    }
    // The refused connection's slot comes free once its thread has ended.
    ASSERT_TRUE(WaitUntil("one client running", [&] { return server->ServerThread()->RunningClients() == 1; }));
    clsRemote capo;
    ASSERT_TRUE(link(capo, "capo", "inverno"));
    EXPECT_EQ(capo.Client.GetStatistic(0), serverArchive->GetStatistic(0));
    clsRemote late;
    EXPECT_FALSE(link(late, "capo", "inverno")) << "beyond the reserved slot nobody is served";
    EXPECT_EQ(anna.Client.GetStatistic(0), serverArchive->GetStatistic(0));
}

// A server switched off lets go of its connections' slots: switched on again, a full server's login comes in.
TEST_F(RemoteClient, AServerSwitchedOnAgainHoldsNoSlotOfItsEarlierConnections)
{
    // With a single slot, one connection that is still counted after the restart would be enough
    // to shut everyone out, so the second login shows whether the count was cleared.
    StartServer();
    SetQuickUser(*server, "anna", "primavera");
    server->MaxClients = 1;
    const auto link = [&](clsRemote& remote) {
        return remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + port, clsString("anna"),
                                           clsString("primavera"));
    };
    {
        // This client is still linked while the server restarts: the slot has to be freed by the
        // server's own stop, not by the client hanging up.
        clsRemote before;
        ASSERT_TRUE(link(before));
        Restart();
    }
    clsRemote after;
    ASSERT_TRUE(link(after)) << "the only slot held by the connection before the stop";
    EXPECT_EQ(after.Client.GetStatistic(0), serverArchive->GetStatistic(0));
}

// Switched off, a server forgets what connections without an account added: switched on again, its bound of the rows
// added holds all its room.
TEST_F(RemoteClient, AServerSwitchedOnAgainCountsNoRowsOfItsEarlierConnections)
{
    // The bound lets connections without an account add one row in total, so the second row from
    // the same connection is refused and shows that the bound is at work.
    StartServer();
    server->ServerBounds.AddedRows = 1;
    // Inserts a person under the given number and returns the error text, empty on success. The
    // numbers differ at each call, so a duplicate key cannot be the cause of a refusal.
    const auto added = [&](clsRemote& remote, int id) {
        return Raised([&] {
            remote.Client.SqlExecute(clsString("insert into Persone (idPersona, Nome) values (") + id + ", 'P')");
        });
    };
    {
        clsRemote before;
        ASSERT_TRUE(before.Link(port));
        ASSERT_EQ(added(before, 9), "");
        EXPECT_EQ(added(before, 10), "5") << "past the rows the server takes";
        Restart();
    }
    clsRemote after;
    ASSERT_TRUE(after.Link(port));
    EXPECT_EQ(added(after, 11), "") << "the row of the connection before the stop";
}

// An archive whose logins fail, as the engine's do when no memory is left for a new user.
class ArchiveWithoutMemory : public TFerroloArchive {
public:
    using TFerroloArchive::TFerroloArchive;
    // While full is set the login fails at the archive, after the server has done its own part;
    // once it is cleared the normal login runs.
    int Login(const std::string& user, const std::string& text1, const std::string& text2) override
    {
        return full ? -1 : TFerroloArchive::Login(user, text1, text2);
    }
    // Atomic because the server reads it while handling a login and the test changes it. It starts
    // out true, so the first login meets the failure.
    std::atomic<bool> full{true};
};

// A correct password the server has no memory to serve is answered as by a full server, never as a wrong one.
TEST_F(RemoteClient, ALoginTheServerCannotServeIsAnsweredAsBusy)
{
    auto archive = std::make_unique<ArchiveWithoutMemory>("server archive");
    // The reference is taken before the move; StartServer takes over the pointer and the object
    // stays in place, so the test can still switch it.
    ArchiveWithoutMemory& withoutMemory = *archive;
    StartServer(std::move(archive));
    server->LogFile = Path("server.log");
    SetQuickUser(*server, "anna", "primavera");
    clsRemote anna;
    ASSERT_TRUE(anna.Attach(port));
    // The password is right, so the client must not be told otherwise: the failure raises 5, as
    // from a full server, where a wrong password would return -1.
    EXPECT_EQ(Raised([&] { anna.Client.Login(std::string(), "anna", "primavera"); }), "5");
    EXPECT_EQ(anna.Client.Login(std::string(), "anna", "sbagliata"), -1) << "a wrong password is still one";
    withoutMemory.full = false;
    // Once the archive can serve again the same connection logs in, so the earlier failure did not
    // leave it unusable.
    EXPECT_GE(anna.Client.Login(std::string(), "anna", "primavera"), 0);
    std::ifstream log(Path("server.log"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("login refused, no memory to serve it\tanna\t"), std::string::npos) << text;
}

// A definition that could be created but not loaded again would make the saved archive unreadable.
// It must be refused at creation, and the test then saves and reloads the file to show that it
// still opens.
TEST_F(RemoteClient, APeersTableTheLoaderWouldRefuseIsNeverMade)
{
    StartServer();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    const int tables = remote.Client.GetStatistic(0);
    clsTableInfo wrong = Definition("Errata");
    // The two letters stand for the two fields: idX keeps its L, while Testo gets Q, which is not
    // a type that can be loaded.
    wrong.FieldTypes = clsString("LQ");
    EXPECT_FALSE(remote.Client.CreateTable(wrong));
    EXPECT_EQ(remote.Client.GetStatistic(0), tables);
    EXPECT_TRUE(remote.Client.CreateTable(Definition("Buona")));
    ASSERT_TRUE(remote.Client.Save(false));
    TFerroloArchive reloaded("riletto");
    reloaded.SetArchive(Path("server.qfa"));
    reloaded.SetConnected(true);
    ASSERT_TRUE(reloaded.GetConnected());
    // One table more than before: Buona is in the file and Errata is not.
    EXPECT_EQ(reloaded.GetStatistic(0), tables + 1);
}

// The binary log records the traffic, and a login carries a password. The test runs a login and
// one other command and then searches the raw bytes of the file.
TEST_F(RemoteClient, ALoginStaysOutOfTheBinaryLog)
{
    StartServer();
    // The log file is set while the server is off, so it is in force when the connection is made.
    // The port is read again, as switching on may bind another one.
    server->SetConnected(false);
    server->BinaryLogFile = Path("binario.log");
    server->SetConnected(true);
    port = server->BoundPort();
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port, "parolasegreta"));
    remote.Client.GetStatistic(0);
    // The client is unlinked and the server switched off before the file is read, so that what
    // they still had to write is in it.
    remote.Client.SetVornTcpClient(nullptr);
    server->SetConnected(false);
    std::ifstream file(Path("binario.log"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The log must hold something; in an empty file the missing password would prove nothing.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("parolasegreta"), std::string::npos);
}

// The name in a request is a plain file name within the server's folder. Paths upwards, absolute
// ones, subfolders, both kinds of slash, ".." and the empty name are refused, for writing as well
// as for reading.
TEST_F(RemoteClient, FilesOfRequestsStayInTheServerFolder)
{
    StartServer();
    clsRemote remote;
    remote.Link(port);
    for (const char* name : {"../x.qfa", "/tmp/x.qfa", "sotto/x.qfa", "..\\x.qfa", "sotto\\x.qfa", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(remote.Client.ExportArchive(name, ""));
        // A query is opened for each name, so that the refusals come from the name and not from a
        // missing query.
        const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
        EXPECT_FALSE(remote.Client.SqlSaveToTxt(query, clsString(name), false, 0, false, {}, true));
        EXPECT_FALSE(remote.Client.SqlMergeFromTxt(query, clsString(name), true, false, false, false));
    }
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.qfa"));
    // The same name without a path is accepted, and the file appears in the folder itself.
    EXPECT_TRUE(remote.Client.ExportArchive("x.qfa", ""));
    EXPECT_TRUE(fs::exists(folder / "x.qfa"));
    const int query = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    EXPECT_TRUE(remote.Client.SqlSaveToTxt(query, clsString("righe.txt"), false, 0, false, {}, true));
    EXPECT_TRUE(fs::exists(folder / "righe.txt"));
    // A text outside the folder is not read though it is there; one inside is.
    const fs::path outside = folder.parent_path() / ("fuori_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(outside) << "4\tNeri\t61\n";
    std::ofstream(folder / "dentro.txt") << "5\tRosa\t62\n";
    const int merged = remote.Client.SqlQuery(clsString("select * from Persone"), clsString());
    // The file exists and can be reached by both spellings, relative and absolute, so a refusal
    // can only come from the rule on names.
    for (const std::string& name : {"../" + outside.filename().string(), outside.string()}) {
        EXPECT_FALSE(remote.Client.SqlMergeFromTxt(merged, clsString::FromStdString(name), false, false, false, false))
            << name;
    }
    EXPECT_TRUE(remote.Client.SqlMergeFromTxt(merged, clsString("dentro.txt"), false, false, false, false));
    // Three persons and Rosa make four; a fifth would mean that Neri was read from outside.
    EXPECT_EQ(remote.Client.SqlGetRowCount(merged), 4) << "Rosa alone merged";
    // It lies outside the test's own folder, so the test removes it itself.
    fs::remove(outside);
}


// Linked to an address nobody listens at, the client is not connected and no control is told of a reload.
TEST_F(RemoteClient, TheTcpLinkIsNotConnectedWhereNoServerListens)
{
    // Holds a port that was free a moment ago. It is found by binding a socket, reading its number
    // and closing it without ever listening.
    int freed = -1;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(probe, 0);
        // Zeroed, so the port asked for is 0 and the system chooses a free one; getsockname then
        // tells which.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
                           ::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &size) == 0;
        ::close(probe);
        // Checked after close, so that a failure here does not leave the socket open.
        ASSERT_TRUE(bound);
        freed = ntohs(at.sin_port);
    }
    vsockets::TVornTcpClient tcp("tcp");
    tcp.Host = "127.0.0.1";
    tcp.Port = freed;
    TFerroloClient c("client");
    Ascolto control("controllo");
    c.Notifier().AddClient(&control);
    // Linking does not connect yet; SetTcpConnected tries to, and finds nobody. Neither the socket
    // nor the flag may end up on, and the listener must not hear of a reload that did not happen.
    c.SetVornTcpClient(&tcp);
    c.SetTcpConnected(true);
    EXPECT_FALSE(tcp.Connected());
    EXPECT_FALSE(c.GetTcpConnected());
    EXPECT_TRUE(control.Kinds.empty());
    // The listener is removed before it is destroyed, as it goes out of scope ahead of the client.
    c.Notifier().RemoveClient(&control);
    c.SetVornTcpClient(nullptr);
}

// The first account of an archive is user 0: a login the server answers with it connects the client.
TEST_F(RemoteClient, ALoginAnsweredWithUserZeroConnects)
{
    // Lets the login run as usual and answers 0 for each success, while a failure stays -1. This
    // gives the answer of an archive whose first account is user 0 without having to build one.
    class FirstUser : public TFerroloArchive {
    public:
        using TFerroloArchive::TFerroloArchive;
        int Login(const std::string& user, const std::string& text1, const std::string& text2) override
        {
            return TFerroloArchive::Login(user, text1, text2) >= 0 ? 0 : -1;
        }
    };
    StartServer(std::make_unique<FirstUser>("server archive"));
    clsRemote remote;
    ASSERT_TRUE(remote.Link(port));
    // A client that took only numbers above 0 for a success would close the connection here. Zero
    // counts as a user, and a negative answer alone means a refusal.
    EXPECT_TRUE(remote.Client.GetConnected());
    EXPECT_TRUE(remote.Tcp.Connected());
    EXPECT_EQ(remote.Tcp.Packet.UserId, 0);
}

}  // namespace
}  // namespace remotetest
