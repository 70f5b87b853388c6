#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace remotetest {
namespace {

// The server with the users anna and bruno, its exports in a folder of their own ("uscite"), its log in "server.log".
class RemoteExports : public RemoteFixture {
protected:
    void SetUp() override
    {
        RemoteFixture::SetUp();
        StartServer();
        out = folder / "uscite";
        fs::create_directories(out);
        server->Folder = out.string();
        server->LogFile = Path("server.log");
        SetQuickUser(*server, "anna", "primavera");
        ASSERT_TRUE(anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + port, clsString("anna"),
                                              clsString("primavera")));
    }
    void TearDown() override
    {
        anna.Client.SetVornTcpClient(nullptr);
        RemoteFixture::TearDown();
    }
    // "" when the call answered true; the error it raised, or "false".
    static std::string Answer(const std::function<bool()>& call)
    {
        try {
            return call() ? std::string() : std::string("false");
        } catch (const std::exception& failure) {
            return failure.what();
        }
    }
    std::string Exported(const char* name, const char* tables)
    {
        return Answer([&] { return anna.Client.ExportArchive(name, tables); });
    }
    std::string Text(int query, const char* name)
    {
        return Answer([&] { return anna.Client.SqlSaveToTxt(query, clsString(name), true, 0, false, {}, true); });
    }
    std::int64_t Bytes(const std::string& name) const
    {
        std::error_code error;
        const auto size = fs::file_size(out / name, error);
        return error ? -1 : static_cast<std::int64_t>(size);
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(out / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The folder's files, by name.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The numbered copies beside the file, by name.
    std::vector<std::string> CopiesOf(const std::string& stem) const
    {
        std::vector<std::string> names;
        for (const std::string& name : Files())
            if (name.starts_with(stem + ".~"))
                names.push_back(name);
        return names;
    }
    std::int64_t ArchiveFileBytes() const { return static_cast<std::int64_t>(fs::file_size(Path("server.qfa"))); }

    fs::path out;
    clsRemote anna;
};

// An archive's export needs the room of a whole archive, the account's and the folder's: at exactly that room it goes
// in, a byte short of it it is refused and writes nothing.
TEST_F(RemoteExports, AnArchivesExportGoesInAtExactlyTheRoomOfAWholeArchive)
{
    const std::int64_t archive = ArchiveFileBytes();
    const struct {
        const char* name;
        std::int64_t user;
        std::int64_t folder;
        const char* answer;
        const char* logged;
    } cases[] = {
        {"a byte short of the account's bytes", archive - 1, archive, "5", "over limit\tMaxUserExportBytes\tanna\t"},
        {"a byte short of the folder's bytes", archive, archive - 1, "5", "over limit\tMaxExportBytes\tanna\t"},
        {"at both", archive, archive, "", nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server->UserBounds.ExportBytes = each.user;
        server->ServerBounds.ExportBytes = each.folder;
        EXPECT_EQ(Exported("p.qfa", "Persone"), each.answer);
        EXPECT_EQ(Files(), std::vector<std::string>(*each.answer == 0 ? 1 : 0, "p.qfa"));
        if (each.logged != nullptr) {
            EXPECT_NE(LogText().find(each.logged), std::string::npos) << each.logged;
        }
    }
}

// A text a query writes needs the room of its own bytes, not of a whole archive, and counts as one of the account's
// exports: with the account's bytes a byte short of the archive's file it goes in, again under its name too; a new
// one past the account's count is refused.
TEST_F(RemoteExports, ATextNeedsRoomForItselfAndCountsAsAnExport)
{
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_GE(query, 0);
    server->UserBounds.ExportBytes = ArchiveFileBytes() - 1;
    server->UserBounds.Exports = 1;
    EXPECT_EQ(Text(query, "a.txt"), "");
    const std::string text = Read("a.txt");
    for (const char* name : {"Nome", "Rossi", "Bianchi", "Verdi"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_EQ(Text(query, "a.txt"), "") << "the same text again";
    EXPECT_EQ(Text(query, "b.txt"), "5") << "one past the account's count";
    EXPECT_EQ(Files(), std::vector<std::string>{"a.txt"});
    EXPECT_NE(LogText().find("over limit\tMaxUserExports\tanna\t"), std::string::npos);
}

// A text written where an archive's export was, its numbered copies left beside it, keeps no copy and prunes none
// of them: the account's bytes count the text with every one, at exactly those bytes it goes in, a byte short it is
// refused and writes nothing.
TEST_F(RemoteExports, ATextBesideAnExportsCopiesCountsEveryOneAndPrunesNone)
{
    serverArchive->BackupOnSaving = true;
    for (int time = 0; time < 3; ++time)
        ASSERT_EQ(Exported("x.qfa", time == 1 ? "" : "Persone"), "");
    const std::vector<std::string> copies = CopiesOf("x");
    ASSERT_EQ(copies.size(), 2u);
    fs::remove(out / "x.qfa");
    std::int64_t held = 0;
    for (const std::string& copy : copies)
        held += Bytes(copy);
    const int query = anna.Client.SqlQuery(clsString("select * from Persone"), clsString());
    ASSERT_EQ(Text(query, "misura.txt"), "");
    const std::int64_t text = Bytes("misura.txt");
    ASSERT_GT(text, 0);
    fs::remove(out / "misura.txt");
    server->KeptBackups = 1;
    server->UserBounds.ExportBytes = held + text - 1;
    EXPECT_EQ(Text(query, "x.qfa"), "5") << "a byte short of the text and every copy";
    EXPECT_EQ(Bytes("x.qfa"), -1);
    server->UserBounds.ExportBytes = held + text;
    EXPECT_EQ(Text(query, "x.qfa"), "") << "at the text and every copy";
    EXPECT_EQ(Bytes("x.qfa"), text);
    EXPECT_EQ(CopiesOf("x"), copies) << "a text prunes no copy and makes none";
}

}  // namespace
}  // namespace remotetest
