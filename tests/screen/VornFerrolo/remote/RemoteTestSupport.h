#pragma once
// An engine server on 127.0.0.1 at a free port with its archive, and engine clients linked to it, over a model
// archive of three persons copied into a folder of the test's own.
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "screen/VornFerrolo/remote/FerroloClient.h"
#include "screen/VornFerrolo/remote/FerroloJournal.h"
#include "screen/VornFerrolo/remote/FerroloServer.h"
#include "tests/engine/VornFerrolo/archive/SqlTestSupport.h"
#include "tests/support/Attesa.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <source_location>
#include <string>
#include <thread>

namespace remotetest {

// The disk the syncs of this program reach, which it fails on demand: as it is, failing the syncs of a journal's
// writers (its descriptors opened for reading), holding them until the disk is as it is again and then failing them
// (heldSyncs counts those held), holding each of them until syncsLetGo reaches its number (counted from 1 in
// heldSyncs) and then taking it, failing every sync of a folder, failing every sync of every file, failing the
// syncs of every file's descriptors opened for reading (a file's writer's sync taken), or failing every sync of a
// journal and of a folder (an archive's file taken).
enum class clsSyncs { Taken, WritersFail, WritersHeld, WritersGated, FoldersFail, AllFail, ReadersFail, JournalsFail };
extern std::atomic<clsSyncs> syncs;
extern std::atomic<int> heldSyncs;
extern std::atomic<int> syncsLetGo;

namespace fs = std::filesystem;
using ferrolo::TFerroloArchive;
using ferrolo::TFerroloClient;
using ferrolo::TFerroloServer;
using vornbase::clsString;

// The bytes of a file; none when it is not there.
inline std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file that stands for an archive: its bytes, then the mark of its save.
inline void WriteArchive(const std::string& file, const ferrolo::filemark::clsMark& mark)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "archivio" << ferrolo::filemark::Bytes(mark);
}

// A folder of its own for the test, holding an archive's file with its mark; the file's path.
inline std::string NewArchive(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string archive = (folder / "a.qfa").string();
    WriteArchive(archive, {ferrolo::filemark::NewNumber(), ferrolo::filemark::NewNumber()});
    return archive;
}

// While it stands, no file of this process grows past the bytes given, as on a full disk: a write past them fails.
class clsFileLimit {
public:
    explicit clsFileLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &was_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = was_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~clsFileLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &was_);
        std::signal(SIGXFSZ, handler_);
    }
    clsFileLimit(const clsFileLimit&) = delete;
    clsFileLimit& operator=(const clsFileLimit&) = delete;

private:
    rlimit was_{};
    void (*handler_)(int) = nullptr;
};

inline std::string T(const clsString& text)
{
    return sqltest::Str(text);
}

// Waits for another thread's work; work that does not come in time fails the test, naming what was awaited.
[[nodiscard]] inline bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
                                   std::source_location where = std::source_location::current())
{
    return support::Attendi(what, condition, support::AttesaMassima, where);
}

// An account whose stored hash names a thousand rounds, not the program's default: the server checks a hash with
// the rounds it names, and a login of the sanitized host then costs a fraction of a second less. For the tests
// that look at who gets in and when, not at what a hash costs.
inline void SetQuickUser(TFerroloServer& server, const std::string& name, const std::string& password)
{
    server.SetUserHash(name, ferrolo::UserPasswordHash(name, password, 1000));
}

// A client component with its own TCP client.
struct clsRemote {
    vsockets::TVornTcpClient Tcp{"tcp"};
    TFerroloClient Client{"client"};

    ~clsRemote() { Client.SetVornTcpClient(nullptr); }
    bool Link(int port, const char* password = "")
    {
        return Client.ImpostaClient(&Tcp, clsString("127.0.0.1:") + port, clsString(), clsString(password));
    }
    // Linked and connected, without a login.
    bool Attach(int port)
    {
        Tcp.Host = "127.0.0.1";
        Tcp.Port = port;
        Tcp.SetConnected(true);
        Client.SetVornTcpClient(&Tcp);
        return Tcp.Connected();
    }
};

// Whether a file is being written beside the archive in `folder` (its hidden new copy).
inline bool FileWrittenBeside(const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (const std::string name = entry.path().filename().string();
            name.starts_with('.') && name.find(".qfa.") != std::string::npos)
            return true;
    return false;
}

// A server whose first lock taken while a save's or an export's file lies written beside its place lets another
// connection's write run to its answer first: a write that comes while the file is written.
class clsWriteBeside : public ferrolo::TFerroloServer {
public:
    clsWriteBeside(fs::path folder, std::function<bool()> write)
        : TFerroloServer("server"), folder_(std::move(folder)), write_(std::move(write))
    {
    }
    // Its clients' threads end before what its lock reads goes.
    ~clsWriteBeside() override { CloseSocketServer(); }
    bool Lock() override
    {
        if (write_ && FileWrittenBeside(folder_) && !armed_.exchange(true)) {
            auto answer = std::async(std::launch::async, write_);
            if (WaitUntil("the write beside the save", [&] {
                    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                }))
                answered_ = answer.get();
        }
        return TFerroloServer::Lock();
    }
    bool Answered() const { return answered_; }
    // The next file written beside lets the write run again.
    void Rearm()
    {
        answered_ = false;
        armed_ = false;
    }

private:
    fs::path folder_;
    std::function<bool()> write_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> answered_{false};
};

class RemoteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) / ("remoto_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "blob");
        TFerroloArchive model("modello");
        ASSERT_TRUE(model.New(Path("modello.qfa"), Path("blob")));
        sqltest::AddTable(model.Engine(), "Persone", "idPersona,Nome,Eta", "LTL",
                          {"1|Rossi|40", "2|Bianchi|35", "3|Verdi|52"}, 0);
        ASSERT_TRUE(model.Save(false));
    }
    void TearDown() override
    {
        server.reset();
        serverArchive.reset();
        fs::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // The server's log as written so far.
    std::string LogText() const
    {
        std::ifstream log(Path("server.log"), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }
    // The error code of a request written by hand on a connection that logged in; -1 when no reply came.
    static int Ask(clsRemote& remote, const std::function<void(vsockets::clsTcpPacket&)>& write)
    {
        vsockets::clsTcpPacket& packet = remote.Tcp.Packet;
        packet.Reset();
        write(packet);
        if (!remote.Tcp.SendPacket(&packet, true) || !remote.Tcp.GetPacket(&packet))
            return -1;
        // A closing connection's last bytes are no reply.
        try {
            packet.SkipHeader();
            return packet.UnPack_int();
        } catch (const std::exception&) {
            return -1;
        }
    }
    // The server stopped and switched on again over its archive as it saved it.
    void Restart()
    {
        ASSERT_TRUE(server->SaveArchive());
        server->SetConnected(false);
        serverArchive->SetConnected(false);
        serverArchive->SetConnected(true);
        ASSERT_TRUE(serverArchive->GetConnected());
        server->SetConnected(true);
        ASSERT_TRUE(server->Connected());
        port = server->BoundPort();
    }
    // A copy of the model under the name, loaded into the archive component.
    void Load(TFerroloArchive& archive, const std::string& name)
    {
        archive.SetConnected(false);
        fs::copy_file(Path("modello.qfa"), Path(name), fs::copy_options::overwrite_existing);
        archive.BlobFolder = Path("blob");
        archive.SetArchive(Path(name));
        archive.SetConnected(true);
        ASSERT_TRUE(archive.GetConnected());
    }
    // The server switched on over its own copy of the model (or the archive given).
    void StartServer(std::unique_ptr<TFerroloArchive> archive = nullptr)
    {
        serverArchive = archive ? std::move(archive) : std::make_unique<TFerroloArchive>("server archive");
        Load(*serverArchive, "server.qfa");
        Serve();
    }
    // A new server switched on over the server's archive.
    void Serve()
    {
        server = std::make_unique<TFerroloServer>("server");
        server->Host = "127.0.0.1";
        server->Port = 0;
        server->Folder = folder.string();
        server->SetFerroloArchive(serverArchive.get());
        server->SetConnected(true);
        ASSERT_TRUE(server->Connected());
        port = server->BoundPort();
    }

    // The queries the server's engine holds open, of every connection.
    int OpenQueries()
    {
        server->Lock();
        int queries = 0;
        const ferrolo::clsArchivio& engine = serverArchive->Engine();
        for (int id = 0; id < engine.GetRowSetCount(); ++id) {
            const ferrolo::clsRowSet* rowSet = engine.GetRowSet(id);
            queries += rowSet != nullptr && rowSet->GetQueryId() >= 0 ? 1 : 0;
        }
        server->UnLock();
        return queries;
    }

    fs::path folder;
    std::unique_ptr<TFerroloArchive> serverArchive;
    std::unique_ptr<TFerroloServer> server;
    int port = 0;
};

}  // namespace remotetest
