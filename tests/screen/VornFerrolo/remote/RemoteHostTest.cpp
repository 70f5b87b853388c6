#include "tests/screen/VornFerrolo/remote/RemoteTestSupport.h"

#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/FileMark.h"
#include "screen/VornFerrolo/remote/FerrPalvero.h"
#include "engine/platform/settings/IniSettings.h"
#include "tests/support/Uccisioni.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <thread>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace remotetest {
std::atomic<clsSyncs> syncs{clsSyncs::Taken};
std::atomic<int> heldSyncs{0};
std::atomic<int> syncsLetGo{0};
}  // namespace remotetest

namespace {

using remotetest::clsSyncs;

// Whether the descriptor is a journal's.
bool Journal(int fd)
{
    char path[4096];
    const ssize_t length =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    const std::string name(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return name.ends_with(".giornale");
}

// Whether the descriptor is one of a journal's writers'.
bool JournalWriters(int fd)
{
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY && Journal(fd);
}

bool Folder(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

bool Failing(int fd)
{
    const clsSyncs now = remotetest::syncs.load();
    if (now == clsSyncs::AllFail)
        return true;
    if (now == clsSyncs::FoldersFail)
        return Folder(fd);
    if (now == clsSyncs::JournalsFail)
        return Folder(fd) || Journal(fd);
    if (now == clsSyncs::ReadersFail)
        return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY && !Folder(fd);
    return now != clsSyncs::Taken && now != clsSyncs::WritersGated && JournalWriters(fd);
}

int Synced(int fd, long call)
{
    if (remotetest::syncs.load() == clsSyncs::WritersGated && JournalWriters(fd)) {
        const int number = ++remotetest::heldSyncs;
        // A gate the test never opens fails it here.
        [[maybe_unused]] const bool letGo = support::Attendi("the gated sync let go", [number] {
            return remotetest::syncsLetGo.load() >= number || remotetest::syncs.load() != clsSyncs::WritersGated;
        });
    }
    if (Failing(fd)) {
        if (remotetest::syncs.load() == clsSyncs::WritersHeld) {
            ++remotetest::heldSyncs;
            // A hold the test never lets go fails it here.
            [[maybe_unused]] const bool letGo = support::Attendi(
                "the held syncs let go", [] { return remotetest::syncs.load() != clsSyncs::WritersHeld; });
        }
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(call, fd));
}

}  // namespace

extern "C" int fdatasync(int fd)
{
    return Synced(fd, SYS_fdatasync);
}

extern "C" int fsync(int fd)
{
    return Synced(fd, SYS_fsync);
}

namespace remotetest {
namespace {

using ferrolo::TFerrPalvero;

// The test's folder is the current one while it lives: the host reads "palvero.ini" there.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

// Where each record of a journal ends: after the header, each its head of 12 bytes (the length first) and its bytes.
std::vector<std::size_t> JournalRecordEnds(const std::string& file)
{
    std::ifstream journal(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(journal), std::istreambuf_iterator<char>()};
    std::vector<std::size_t> ends;
    for (std::size_t at = 28; at + 12 <= bytes.size() && (bytes[at] != 0 || bytes[at + 1] != 0); at = ends.back())
        ends.push_back(at + 12 + (static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8));
    return ends;
}

class RemoteHost : public RemoteFixture {
protected:
    void WriteSettings(const std::string& text)
    {
        std::ofstream(folder / "palvero.ini", std::ios::binary) << text;
    }
    // The log's lines without their date and time.
    std::vector<std::string> LogLines() const
    {
        std::ifstream file(folder / "palvero.log", std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto tab = line.find('\t');
            lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
        return lines;
    }
    int Count(const std::string& start) const
    {
        int n = 0;
        for (const auto& line : LogLines())
            n += line.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    // A row added to the host's archive, then a save.
    static void SaveWithARow(TFerrPalvero& host, int id)
    {
        host.Lock();
        host.GetFerroloArchive()->SetUserId(0);
        host.GetFerroloArchive()->SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (") + id +
                                             ",'X',1)");
        host.UnLock();
        host.Save();
    }
    // A port that nothing listens on now.
    static int FreePort()
    {
        TFerroloServer probe("probe");
        probe.Host = "127.0.0.1";
        probe.SetConnected(true);
        const int free = probe.BoundPort();
        probe.SetConnected(false);
        return free;
    }
    // A host whose section names the archive, the log, a backup and a swap file.
    std::string Section(int backup, int swap)
    {
        fs::copy_file(Path("modello.qfa"), Path("host.qfa"), fs::copy_options::overwrite_existing);
        hostPort = FreePort();
        std::ostringstream text;
        text << ":\nIP=127.0.0.1\nPort=" << hostPort << "\nArchive=" << Path("host.qfa")
             << "\nBackupTimer=" << backup << "\nBackupFile=" << Path("copia.qfa") << "\nSwapTimer=" << swap
             << "\nSwapFile=" << Path("scambio.qfa") << "\nLogFile=" << Path("palvero.log") << "\n";
        return text.str();
    }

    int hostPort = 0;
};

TEST_F(RemoteHost, TheSettingsFileGivesSectionsAndEntries)
{
    InFolder here(folder);
    WriteSettings("IP=prima\nPort=1\n:\nIP=\nPort= 0\nBackupFile=b=c\nBackupTimer=12\n:altra\r\nArchive=x.qfa\r\n");
    TFerrPalvero host("palvero");
    ASSERT_TRUE(host.Init());
    ASSERT_TRUE(host.GetSetting());
    EXPECT_EQ(host.Host, "");
    EXPECT_EQ(host.Port, 0);
    EXPECT_EQ(host.BackupFile, "b=c") << "a value is the whole rest of its line";
    EXPECT_EQ(host.BackupTimer, 12);
    EXPECT_EQ(host.GetFerroloArchive()->Key, ferrolo::keys::DefaultArchiveKey());
    host.IniSection = "altra";
    ASSERT_TRUE(host.GetSetting());
    EXPECT_EQ(host.Port, 8000);
    EXPECT_EQ(host.GetFerroloArchive()->GetArchive(), "x.qfa");
    EXPECT_EQ(host.BackupFile, "");
    host.IniSection = "assente";
    EXPECT_FALSE(host.GetSetting());
    EXPECT_EQ(host.GetFerroloArchive()->GetArchive(), "x.qfa");

    WriteSettings("IP=1.2.3.4\nPort=9\n");
    host.IniSection.clear();
    EXPECT_FALSE(host.GetSetting()) << "entries before the first section belong to none";
    fs::remove(folder / "palvero.ini");
    EXPECT_FALSE(host.GetSetting());
}

// A section named twice is one: a password set replaces the entry wherever it stood, and the bounds are read.
// A number of the section is taken whole and within what its setting allows, or the start is refused with a line
// naming the file, the key and the value, and the host stays off; an absent key keeps its default.
TEST_F(RemoteHost, ASettingsNumberIsTakenWholeOrTheStartIsRefusedNamingIt)
{
    InFolder here(folder);
    const std::string section = Section(0, 0);
    const struct {
        const char* key;
        const char* value;  // nullptr: the key absent
        std::int64_t taken;  // -1: refused
        const char* limits;
    } casi[] = {
        {"Port", "65535", 65535, ""},
        {"Port", "65536", -1, "va da 0 a 65535"},
        {"MaxClients", nullptr, 64, ""},
        {"MaxClients", "abc", -1, "va da 0 a 2147483647"},
        {"MaxUserCells", "999999999999999999", 999999999999999999, ""},
        {"MaxUserCells", "1000000000000000000", -1, "va da 0 a 999999999999999999"},
        {"MaxUserCells", "10k", -1, "va da 0 a 999999999999999999"},
        {"IdleTimeout", " 2147483 ", 2147483000, ""},
        {"IdleTimeout", "2147484", -1, "va da 0 a 2147483"},
        {"IdleTimeout", "", -1, "va da 0 a 2147483"},
        {"KeptBackups", "0", 0, ""},
        {"KeptBackups", "-1", -1, "va da 0 a 2147483647"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.key) + "=" + (caso.value ? caso.value : "(assente)"));
        fs::remove(folder / "palvero.log");
        // The case's entry in place of the section's own.
        std::string text = section;
        if (const auto own = text.find(std::string("\n") + caso.key + "="); own != std::string::npos)
            text.erase(own + 1, text.find('\n', own + 1) - own);
        WriteSettings(text + (caso.value ? std::string(caso.key) + "=" + caso.value + "\n" : std::string()));
        TFerrPalvero host("palvero");
        ASSERT_TRUE(host.Init());
        if (caso.taken < 0) {
            EXPECT_FALSE(host.Start());
            host.SetConnected(true);
            EXPECT_FALSE(host.Connected()) << "a refused setting keeps the host off";
            EXPECT_EQ(Count(std::string("settings\trefused\tpalvero.ini\t") + caso.key + "=" + caso.value + "\t'" +
                            caso.value + "' non \xE8 un numero intero valido: " + caso.limits),
                      1);
            EXPECT_EQ(Count("socket\t"), 0) << "nothing of the refused settings is served";
            continue;
        }
        ASSERT_TRUE(host.GetSetting());
        const std::string key = caso.key;
        const std::int64_t taken = key == "Port"         ? host.Port
                                   : key == "MaxClients"   ? host.MaxClients
                                   : key == "MaxUserCells" ? host.UserBounds.Cells
                                   : key == "IdleTimeout"  ? host.IdleTimeout.load()
                                                           : host.KeptBackups;
        EXPECT_EQ(taken, caso.taken);
        EXPECT_EQ(Count("settings\t"), 0);
    }
}

// Every number of the section is taken at the bounds its setting allows and refused one past either, naming them.
TEST_F(RemoteHost, EachSettingsNumberIsTakenAtItsBoundsAndRefusedPastThem)
{
    InFolder here(folder);
    const std::string section = Section(0, 0);
    constexpr std::int64_t most = 999999999999999999;
    constexpr std::int64_t whole = 2147483647;
    const struct {
        const char* key;
        std::int64_t minimum;
        std::int64_t maximum;
    } bounds[] = {
        {"Port", 0, 65535},
        {"Code", -whole - 1, whole},
        {"BackupTimer", 0, whole},
        {"SwapTimer", 0, whole},
        {"MaxClients", 0, whole},
        {"IdleTimeout", 0, whole / 1000},
        {"MaxSheetCells", 0, whole},
        {"KeptBackups", 0, whole},
        {"LoginTimeout", 0, whole / 1000},
        {"MaxNotLoggedIn", 0, whole},
        {"JournalBytes", 0, most},
        {"MaxLogBytes", 0, most},
        {"MaxArchiveBytes", 0, most},
        {"MaxUserCells", 0, most},
        {"MaxUserVariableBytes", 0, most},
        {"MaxUserQueries", 0, most},
        {"MaxUserOwnRows", 0, most},
        {"MaxUserQueryBytes", 0, most},
        {"MaxUserAddedRows", 0, most},
        {"MaxUserAddedBytes", 0, most},
        {"MaxUserExports", 0, most},
        {"MaxUserExportBytes", 0, most},
        {"MaxUserOwnBytes", 0, most},
        {"MaxCells", 0, most},
        {"MaxVariableBytes", 0, most},
        {"MaxQueries", 0, most},
        {"MaxOwnRows", 0, most},
        {"MaxQueryBytes", 0, most},
        {"MaxAddedRows", 0, most},
        {"MaxAddedBytes", 0, most},
        {"MaxExports", 0, most},
        {"MaxExportBytes", 0, most},
        {"MaxOwnBytes", 0, most},
    };
    for (const auto& bound : bounds) {
        const std::string limits =
            "va da " + std::to_string(bound.minimum) + " a " + std::to_string(bound.maximum);
        const std::string past = bound.maximum == most ? "1000000000000000000" : std::to_string(bound.maximum + 1);
        for (const auto& [value, taken] : {std::pair{std::to_string(bound.maximum), true},
                                           std::pair{std::to_string(bound.minimum), true}, std::pair{past, false},
                                           std::pair{std::to_string(bound.minimum - 1), false}}) {
            SCOPED_TRACE(std::string(bound.key) + "=" + value);
            fs::remove(folder / "palvero.log");
            std::string text = section;
            if (const auto own = text.find(std::string("\n") + bound.key + "="); own != std::string::npos)
                text.erase(own + 1, text.find('\n', own + 1) - own);
            WriteSettings(text + bound.key + "=" + value + "\n");
            TFerrPalvero host("palvero");
            ASSERT_TRUE(host.Init());
            if (taken) {
                EXPECT_TRUE(host.GetSetting());
                continue;
            }
            EXPECT_FALSE(host.Start());
            EXPECT_EQ(Count(std::string("settings\trefused\tpalvero.ini\t") + bound.key + "=" + value + "\t'" +
                            value + "' non \xE8 un numero intero valido: " + limits),
                      1);
        }
    }
}

// The settings left out keep their defaults: logins asked, each write saved, no replay before a damage, a slot kept
// for the administrator only when one is named.
TEST_F(RemoteHost, AbsentSettingsKeepTheirDefaults)
{
    InFolder here(folder);
    const std::string section = Section(0, 0);
    for (const bool administrator : {false, true}) {
        SCOPED_TRACE(administrator);
        WriteSettings(section + (administrator ? "Administrator=anna\n" : ""));
        TFerrPalvero host("palvero");
        ASSERT_TRUE(host.Init());
        ASSERT_TRUE(host.GetSetting());
        EXPECT_TRUE(static_cast<bool>(host.RequireLogin));
        EXPECT_TRUE(static_cast<bool>(host.SaveEachWrite));
        EXPECT_FALSE(static_cast<bool>(host.ReplayBeforeDamage));
        EXPECT_EQ(static_cast<int>(host.ReservedClients), administrator ? 1 : 0);
        EXPECT_EQ(static_cast<int>(host.MaxClients), 64);
        EXPECT_EQ(static_cast<int>(host.IdleTimeout), 600000);
        EXPECT_EQ(static_cast<int>(host.LoginTimeout), 10000);
        EXPECT_EQ(static_cast<int>(host.MaxNotLoggedIn), 16);
        EXPECT_EQ(static_cast<int>(host.KeptBackups), 10);
        EXPECT_EQ(static_cast<int>(host.MaxSheetCells), 250000);
    }
}

// A stored password names its rounds in digits from 1 to the most allowed: any other count refuses the start at
// its line, naming the count and not the hash, and matches no password at a login.
TEST_F(RemoteHost, AStoredPasswordsRoundsAreReadWholeOrTheStartIsRefusedAtItsLine)
{
    InFolder here(folder);
    const std::string section = Section(0, 0);
    const std::string one = ferrolo::UserPasswordHash("anna", "primavera", 1);
    const std::string prefix = "$pbkdf2-sha256$";
    ASSERT_EQ(one.rfind(prefix + "1$", 0), 0u);
    const std::string saltAndHash = one.substr(prefix.size() + 1);
    const struct {
        const char* line;  // the entry after the section, "%" where the rounds go
        const char* rounds;
        bool taken;
    } casi[] = {
        {"User=anna:$pbkdf2-sha256$%", "1", true},
        {"User=anna:$pbkdf2-sha256$%", "10000000", true},
        {"User=anna:$pbkdf2-sha256$%", "10000001", false},
        {"User=anna:$pbkdf2-sha256$%", "0", false},
        {"User=anna:$pbkdf2-sha256$%", "1x", false},
        {"User=anna:$pbkdf2-sha256$%", "+1", false},
        {"User=anna:$pbkdf2-sha256$%", "", false},
        {"Password=pbkdf2-sha256$%", "7q", false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.line) + " " + caso.rounds);
        fs::remove(folder / "palvero.log");
        std::string entry = caso.line;
        entry.replace(entry.find('%'), 1, caso.rounds + saltAndHash);
        WriteSettings(section + entry + "\n");
        TFerrPalvero host("palvero");
        ASSERT_TRUE(host.Init());
        const std::string stored = prefix + caso.rounds + saltAndHash;
        if (caso.taken) {
            ASSERT_TRUE(host.GetSetting());
            EXPECT_EQ(Count("settings\t"), 0);
            continue;
        }
        EXPECT_FALSE(host.Start());
        const std::string key = entry.substr(0, entry.find(entry[0] == 'U' ? ':' : '='));
        EXPECT_EQ(Count(std::string("settings\trefused\tpalvero.ini\triga 10\t") + key + "\t'" + caso.rounds +
                        "' non \xE8 un numero di iterazioni valido: va da 1 a 10000000"),
                  1);
        for (const std::string& line : LogLines())
            EXPECT_EQ(line.find(saltAndHash.substr(1, 32)), std::string::npos) << "the hash stays out of the log";
        EXPECT_FALSE(ferrolo::UserPasswordMatches(stored, "anna", "primavera"));
    }
    EXPECT_TRUE(ferrolo::UserPasswordMatches(one, "anna", "primavera"));
    // Salt and hash are two hexadecimal digits a byte: a salt's byte "0a" written " a" or "+a" matches nothing.
    std::string zero;
    for (int attempt = 0; attempt < 64 && zero.empty(); ++attempt) {
        const std::string stored = ferrolo::UserPasswordHash("anna", "primavera", 1);
        const std::size_t salt = prefix.size() + 2;
        for (std::size_t i = salt; i < stored.find('$', salt) && zero.empty(); i += 2)
            if (stored[i] == '0')
                zero = stored.substr(0, i) + "#" + stored.substr(i + 1);
    }
    ASSERT_FALSE(zero.empty());
    EXPECT_TRUE(ferrolo::UserPasswordMatches(std::string(zero).replace(zero.find('#'), 1, "0"), "anna", "primavera"));
    for (const char* sign : {" ", "+"})
        EXPECT_FALSE(ferrolo::UserPasswordMatches(std::string(zero).replace(zero.find('#'), 1, sign), "anna",
                                                  "primavera"))
            << "'" << sign << "'";
}

TEST_F(RemoteHost, ASectionNamedTwiceIsReadAndWrittenAsOne)
{
    InFolder here(folder);
    const std::string old = ferrolo::UserPasswordHash("anna", "primavera");
    WriteSettings(Section(0, 0) + "MaxUserCells=1000\nMaxUserQueryBytes=4096\nLoginTimeout=3\n:altra\nPort=1\n:\nUser=anna:" +
                  old + "\nMaxQueries=7\nMaxArchiveBytes=9\nMaxUserOwnBytes=8192\nMaxLogBytes=300\n");
    TFerrPalvero host("palvero");
    host.Start();
    // Past its bytes the log is put aside as "<log>.1" and starts anew.
    for (int kind = 0; kind < 10; ++kind)
        host.Log(clsString("prova") + kind + "\t" + clsString::FromStdString(std::string(40, 'x')));
    EXPECT_TRUE(fs::exists(Path("palvero.log.1")));
    EXPECT_LE(fs::file_size(Path("palvero.log")), 300u);
    EXPECT_LE(fs::file_size(Path("palvero.log.1")), 300u);
    EXPECT_EQ(host.UserBounds.Cells, 1000);
    EXPECT_EQ(host.UserBounds.Queries, TFerrPalvero::DefaultUserBounds.Queries);
    EXPECT_EQ(host.ServerBounds.Queries, 7) << "the second part of the section counts";
    EXPECT_EQ(host.UserBounds.QueryBytes, 4096);
    EXPECT_EQ(host.UserBounds.AddedBytes, TFerrPalvero::DefaultUserBounds.AddedBytes);
    EXPECT_EQ(host.MaxArchiveBytes, 9);
    EXPECT_EQ(host.UserBounds.OwnBytes, 8192);
    EXPECT_EQ(host.ServerBounds.OwnBytes, TFerrPalvero::DefaultServerBounds.OwnBytes);
    EXPECT_EQ(host.LoginTimeout, 3000);
    EXPECT_TRUE(host.Admits("anna", "primavera"));
    ASSERT_TRUE(host.SetUserPassword("anna", "autunno"));
    std::ifstream file(folder / "palvero.ini", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find(old), std::string::npos) << "the old entry is gone from the second part";
    EXPECT_EQ(text.find("User=anna:"), text.rfind("User=anna:"));
    TFerrPalvero again("palvero");
    again.Start();
    EXPECT_FALSE(again.Admits("anna", "primavera"));
    EXPECT_TRUE(again.Admits("anna", "autunno"));
}

TEST_F(RemoteHost, BackupsFollowTheTicksWhileConnected)
{
    InFolder here(folder);
    WriteSettings(Section(5, 0));
    TFerrPalvero host("palvero");
    EXPECT_FALSE(host.Start()) << "the hosting program opens the socket";
    EXPECT_EQ(host.Port, hostPort);
    const std::vector<std::string> started = LogLines();
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0], "START");
    EXPECT_EQ(started[1], "socket\t127.0.0.1:" + std::to_string(hostPort));
    EXPECT_EQ(started[2], "archive\t<---\tloaded\t" + Path("host.qfa"));
    EXPECT_EQ(started[3], "timers\tswap=0\tbackup=5 seconds");
    host.SetConnected(true);
    ASSERT_TRUE(host.Connected());
    EXPECT_EQ(host.BoundPort(), hostPort);
    for (int tick = 1; tick <= 15; ++tick) {
        host.Tick();
        EXPECT_EQ(Count("backup\t--->\t" + Path("copia.qfa")), tick / 5) << tick;
    }
    EXPECT_TRUE(fs::exists(Path("copia.qfa")));
    {
        // The backup holds the archive's rows as they were.
        TFerroloArchive copy("copia");
        copy.SetArchive(Path("copia.qfa"));
        copy.SetConnected(true);
        ASSERT_TRUE(copy.GetConnected());
        EXPECT_EQ(copy.SqlExecuteCount(clsString("select * from Persone where Nome = 'Bianchi' and Eta = 35")), 1);
        EXPECT_EQ(copy.SqlExecuteCount(clsString("select * from Persone")), 3);
    }
    host.SetConnected(false);
    for (int tick = 0; tick < 10; ++tick)
        host.Tick();
    EXPECT_EQ(host.Ticks(), 15);
    EXPECT_EQ(Count("backup"), 3);
    host.SetConnected(true);
    host.Stop();
    EXPECT_EQ(Count("STOP"), 1);
    EXPECT_EQ(Count("save\t->\t" + Path("host.qfa")), 1);
    EXPECT_FALSE(host.GetFerroloArchive()->GetConnected());
}

TEST_F(RemoteHost, AnUnreachableArchiveGoesToTheSwapFileAndComesBack)
{
    InFolder here(folder);
    WriteSettings(Section(0, 1));
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    vsockets::TVornTcpClient listener("listener");
    listener.Host = "127.0.0.1";
    listener.Port = hostPort;
    listener.SetConnected(true);
    ASSERT_TRUE(listener.Connected());
    ASSERT_TRUE(WaitUntil("one client on the host", [&] { return host.SocketServer()->ClientCount() == 1; }));
    TFerroloArchive* archive = host.GetFerroloArchive();
    host.Tick();
    EXPECT_TRUE(archive->GetConnected());

    fs::rename(Path("host.qfa"), Path("altrove.qfa"));
    host.Tick();
    EXPECT_FALSE(archive->GetConnected());
    EXPECT_TRUE(fs::exists(Path("scambio.qfa")));
    EXPECT_EQ(Count("swap\t--->\t" + Path("scambio.qfa")), 1);
    ASSERT_TRUE(listener.GetPacket(&listener.Packet));
    listener.Packet.SkipHeader();
    EXPECT_EQ(listener.Packet.UnPack_int(), 2);
    EXPECT_EQ(listener.Packet.UnPack_int(), 1);
    clsString text;
    listener.Packet.UnPack_string(text);
    EXPECT_EQ(T(text), "Connection lost! Please, close this program and retry.");
    host.Tick();
    EXPECT_EQ(Count("swap\t--->\t"), 1) << "an archive already in the swap file is not written again";

    fs::rename(Path("altrove.qfa"), Path("host.qfa"));
    host.Tick();
    EXPECT_EQ(Count("swap\t<---\t" + Path("scambio.qfa")), 1);
    EXPECT_TRUE(archive->GetConnected());
    EXPECT_FALSE(fs::exists(Path("scambio.qfa")));
    EXPECT_TRUE(fs::exists(Path("host.qfa.~swap"))) << "the archive's own file is put aside, not overwritten";
    EXPECT_EQ(Count("backup\t--->\t"), 1);
    host.SetConnected(false);
}

TEST_F(RemoteHost, ASwapFileOfAnEarlierRunIsLeftAndLogged)
{
    InFolder here(folder);
    WriteSettings(Section(0, 1));
    std::ofstream(Path("scambio.qfa"), std::ios::binary) << "vecchio";
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    EXPECT_EQ(Count("swap\tstale\t" + Path("scambio.qfa")), 1);
    // The archive is disconnected while its file is there: the old swap file must not go over it.
    TFerroloArchive* archive = host.GetFerroloArchive();
    archive->SetConnected(false);
    const auto size = fs::file_size(Path("host.qfa"));
    host.Tick();
    host.Tick();
    EXPECT_TRUE(fs::exists(Path("scambio.qfa")));
    EXPECT_EQ(fs::file_size(Path("host.qfa")), size);
    EXPECT_FALSE(archive->GetConnected());
    EXPECT_EQ(Count("swap\t<---"), 0);
    EXPECT_EQ(Count("swap\tstale\t"), 1);
    host.SetConnected(false);
}

TEST_F(RemoteHost, WithoutSwapChecksBackupAndSaveAlwaysRun)
{
    InFolder here(folder);
    TFerrPalvero host("palvero");
    ASSERT_TRUE(host.Init());
    host.GetFerroloArchive()->SetArchive(Path("mancante.qfa"));
    EXPECT_TRUE(host.GetSwapOk());
    host.SwapTimer = 1;
    EXPECT_FALSE(host.GetSwapOk());
    host.SwapTimer = 0;
    host.LogFile = Path("palvero.log");
    host.BackupFile = Path("copia.qfa");
    EXPECT_TRUE(host.Backup());
    EXPECT_TRUE(host.Save());
    EXPECT_EQ(Count("backup\t--->\t" + Path("copia.qfa")), 1);
    EXPECT_EQ(Count("save\t->\t" + Path("mancante.qfa")), 1);
}

TEST_F(RemoteHost, TheSettingsAreMirroredAndThePasswordStaysAHash)
{
    InFolder here(folder);
    TFerroloServer keeper("keeper");
    keeper.SetPassword("segreta");
    WriteSettings(":ufficio\nIP=127.0.0.1\nPort=9100\nArchive=a.qfa\nCode=77\nSwapTimer=3\nPassword=" +
                  keeper.GetPasswordHash() + "\n");
    TFerrPalvero host("palvero");
    host.IniSection = "ufficio";
    ASSERT_TRUE(host.Init());
    ASSERT_TRUE(host.GetSetting());
    EXPECT_EQ(host.GetFerroloArchive()->Key, 77);
    EXPECT_TRUE(host.PasswordMatches("segreta"));
    EXPECT_FALSE(host.PasswordMatches("altra"));
    host.SaveSetting();
    const settings::IniSettings mirror(settings::IniSettings::DefaultPath("Palvero"));
    EXPECT_EQ(mirror.Read("Server/ufficio", "Archive").value_or("?"), "a.qfa");
    EXPECT_EQ(mirror.Read("Server/ufficio", "Code").value_or("?"), "77");
    EXPECT_EQ(mirror.Read("Server/ufficio", "Port").value_or("?"), "9100");
    EXPECT_EQ(mirror.Read("Server/ufficio", "SwapTimer").value_or("?"), "3");
    EXPECT_EQ(mirror.Read("Server/ufficio", "Password").value_or("?"), keeper.GetPasswordHash());
}

// A host serves no peer until its settings name users, or say explicitly that peers need none.
TEST_F(RemoteHost, APeerLogsInAsAUserOfTheSettingsOnly)
{
    InFolder here(folder);
    struct {
        const char* extra;
        const char* name;
        const char* password;
        bool served;
    } const cases[] = {
        {"", "", "", false},
        {"", "anna", "primavera", false},
        {"NoUsers=1\n", "", "", true},
        {"NoUsers=0\n", "", "", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.extra) + each.name);
        WriteSettings(Section(0, 0) + each.extra);
        TFerrPalvero host("palvero");
        host.Start();
        host.SetConnected(true);
        ASSERT_TRUE(host.Connected());
        clsRemote remote;
        EXPECT_EQ(remote.Client.ImpostaClient(&remote.Tcp, clsString("127.0.0.1:") + hostPort, clsString(each.name),
                                              clsString(each.password)),
                  each.served);
        EXPECT_EQ(Count("access\tNoUsers=1"), each.served ? 1 : 0);
        host.SetConnected(false);
        fs::remove(Path("palvero.log"));
    }
}

TEST_F(RemoteHost, TheHostStoresAUserPasswordAsAHashInItsSettings)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + ":altra\nPort=1\n");
    TFerrPalvero host("palvero");
    host.Start();
    ASSERT_TRUE(host.SetUserPassword("anna", "primavera"));
    ASSERT_TRUE(host.SetUserPassword("bruno", "estate"));
    ASSERT_TRUE(host.SetUserPassword("anna", "autunno")) << "a new password replaces the old one";
    for (const char* name : {"a:b", "", "a=b", "a\nb", "a\rb"})
        EXPECT_FALSE(host.SetUserPassword(name, "x")) << name;
    std::ifstream file(folder / "palvero.ini", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find("primavera"), std::string::npos);
    EXPECT_EQ(text.find("autunno"), std::string::npos);
    EXPECT_NE(text.find("User=anna:$pbkdf2-sha256$"), std::string::npos);
    EXPECT_EQ(text.find("User=anna:"), text.rfind("User=anna:")) << "one entry per user";
    EXPECT_LT(text.find("User=bruno:"), text.find(":altra")) << "the users stay in the host's section";
    const auto perms = fs::status(folder / "palvero.ini").permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    TFerrPalvero other("palvero");
    other.Start();
    other.SetConnected(true);
    ASSERT_TRUE(other.Connected());
    clsRemote refused;
    EXPECT_FALSE(refused.Client.ImpostaClient(&refused.Tcp, clsString("127.0.0.1:") + hostPort, clsString("anna"),
                                              clsString("primavera")));
    clsRemote anna;
    ASSERT_TRUE(anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + hostPort, clsString("anna"),
                                          clsString("autunno")));
    EXPECT_EQ(anna.Client.GetStatistic(0), other.GetFerroloArchive()->GetStatistic(0));
    ASSERT_TRUE(other.SetUserPassword("bruno", ""));
    {
        std::ifstream after(folder / "palvero.ini", std::ios::binary);
        const std::string left{std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()};
        EXPECT_EQ(left.find("User=bruno"), std::string::npos) << "a user without a password leaves the settings";
        EXPECT_NE(left.find("User=anna:$pbkdf2-sha256$"), std::string::npos);
    }
    clsRemote bruno;
    EXPECT_FALSE(bruno.Client.ImpostaClient(&bruno.Tcp, clsString("127.0.0.1:") + hostPort, clsString("bruno"),
                                            clsString("estate")))
        << "a removed user is refused at once";
    other.SetConnected(false);
}

// The host's users are those its own section names before a colon: an entry without a name names no one; another
// section's entries are neither taken nor checked, and a password set leaves them as they are.
TEST_F(RemoteHost, TheUsersAreThoseNamedInTheHostsOwnSection)
{
    InFolder here(folder);
    const std::string other = ":altra\nUser=anna:vecchio\nPassword=pbkdf2-sha256$7q$00$00\n";
    WriteSettings(Section(0, 0) + "User=:" + ferrolo::UserPasswordHash("", "primavera", 1) + "\n" + other);
    TFerrPalvero host("palvero");
    ASSERT_TRUE(host.Init());
    ASSERT_TRUE(host.GetSetting()) << "another section's stored passwords are not the host's";
    EXPECT_FALSE(host.HasUsers());
    ASSERT_TRUE(host.SetUserPassword("anna", "primavera"));
    EXPECT_TRUE(host.HasUsers());
    std::ifstream file(folder / "palvero.ini", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(":altra\r\nUser=anna:vecchio\r\nPassword=pbkdf2-sha256$7q$00$00\r\n"), std::string::npos)
        << text;
    EXPECT_LT(text.find("User=anna:$pbkdf2-sha256$"), text.find(":altra")) << text;
}

TEST_F(RemoteHost, APeerCannotWriteTheHostsSettingsBackupOrSwapFile)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\nFolder=" + folder.string() + "\n");
    const std::string settings = [&] {
        std::ifstream file(folder / "palvero.ini", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }();
    std::ofstream(Path("copia.qfa"), std::ios::binary) << "copia";
    std::ofstream(Path("scambio.qfa"), std::ios::binary) << "scambio";
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(hostPort));
    for (const char* name : {"palvero.ini", "copia.qfa", "scambio.qfa", "palvero.log", "host.qfa"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(remote.Client.ExportArchive(name, ""));
    }
    host.SetConnected(false);
    std::ifstream file(folder / "palvero.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), settings);
    EXPECT_EQ(fs::file_size(Path("copia.qfa")), 5u);
    EXPECT_EQ(fs::file_size(Path("scambio.qfa")), 7u);
}

// What the host acknowledged is in the archive's file and its journal: a fresh load after a crash, with the
// journal's records, finds it. An insert into a table is a record; any other write saves the file, the records
// before it folded in.
TEST_F(RemoteHost, AnAcknowledgedWriteIsInTheFileBeforeItsAnswer)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\n");
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(hostPort));
    const auto onDisk = [&](const std::string& where, bool withJournal) {
        TFerroloArchive fresh("fresh");
        fresh.SetArchive(Path("host.qfa"));
        fresh.SetConnected(true);
        EXPECT_TRUE(fresh.GetConnected());
        if (withJournal)
            ferrolo::ReplayJournal(fresh);
        return fresh.SqlExecuteCount(clsString::FromStdString("select * from Persone where " + where));
    };
    const struct {
        const char* statement;
        const char* where;
        int rows;
        // The rows of the archive's file alone.
        int inFile;
    } writes[] = {
        {"insert into Persone (idPersona,Nome,Eta) values (4,'Neri',61)", "idPersona = 4", 1, 0},
        {"insert into Persone (idPersona,Nome,Eta) values (5,'Blu',20)", "idPersona >= 4", 2, 0},
        {"update Persone set Nome = 'Gialli' where idPersona = 2", "Nome = 'Gialli' or idPersona >= 4", 3, 3},
        {"insert into Persone (idPersona,Nome,Eta) values (6,'Viola',30)", "idPersona >= 4", 3, 2},
        {"delete from Persone where idPersona = 3", "idPersona = 3 or idPersona >= 4", 3, 3},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.statement);
        EXPECT_EQ(remote.Client.SqlExecute(clsString(write.statement)), 1);
        EXPECT_EQ(onDisk(write.where, true), write.rows);
        EXPECT_EQ(onDisk(write.where, false), write.inFile);
    }
    EXPECT_EQ(onDisk("idPersona > 0", true), 5);
    // A field written through a query of the table.
    const int query = remote.Client.SqlQuery(clsString("select * from Persone where idPersona = 1"), clsString());
    remote.Client.SqlSetTextFieldByName(query, clsString("Nome"), clsString("Rosa"), 0);
    EXPECT_EQ(onDisk("Nome = 'Rosa'", false), 1);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("host.", 0) == 0)
            beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"host.qfa", "host.qfa.giornale"})) << "a write's save keeps no backup";
    host.SetConnected(false);
}

// Records beyond JournalBytes are folded into the file: the journal holds none, the next insert is one again. Records
// up to the bytes stay in the journal; one byte fewer folds the last of them, and the bytes are counted again from the
// fold.
TEST_F(RemoteHost, APassedJournalIsFoldedIntoTheFile)
{
    // Each insert is one record: its head of 12 bytes, the table's last object and the code, then the statement.
    const auto insert = [](int key) {
        return "insert into Persone (idPersona,Nome,Eta) values (" + std::to_string(key) + ",'Neri',61)";
    };
    const std::int64_t record = 12 + 8 + static_cast<std::int64_t>(insert(10).size());
    const struct {
        const char* name;
        std::int64_t bytes;
        std::vector<const char*> after;
    } cases[] = {
        {"two records and some", 200, {"4 rows, 1 records", "5 rows, 2 records", "6 rows, 0 records", "7 rows, 1 records"}},
        {"two records at their bytes",
         2 * record,
         {"4 rows, 1 records", "5 rows, 2 records", "6 rows, 0 records", "7 rows, 1 records", "8 rows, 2 records",
          "9 rows, 0 records"}},
        {"a byte short of two records",
         2 * record - 1,
         {"4 rows, 1 records", "5 rows, 0 records", "6 rows, 1 records", "7 rows, 0 records"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        InFolder here(folder);
        fs::remove(Path("host.qfa.giornale"));
        WriteSettings(Section(0, 0) + "NoUsers=1\nJournalBytes=" + std::to_string(each.bytes) + "\n");
        TFerrPalvero host("palvero");
        host.Start();
        host.SetConnected(true);
        clsRemote remote;
        ASSERT_TRUE(remote.Link(hostPort));
        const auto inFile = [&] {
            TFerroloArchive fresh("fresh");
            fresh.SetArchive(Path("host.qfa"));
            fresh.SetConnected(true);
            const int records = ferrolo::ReplayJournal(fresh);
            return std::to_string(fresh.SqlExecuteCount(clsString("select * from Persone"))) + " rows, " +
                   std::to_string(records) + " records";
        };
        for (std::size_t i = 0; i < each.after.size(); ++i) {
            EXPECT_EQ(remote.Client.SqlExecute(clsString::FromStdString(insert(10 + static_cast<int>(i)))), 1);
            EXPECT_EQ(inFile(), each.after[i]) << i;
        }
        remote.Client.SetVornTcpClient(nullptr);
        host.SetConnected(false);
        EXPECT_EQ(inFile(), std::to_string(3 + each.after.size()) + " rows, 0 records");
    }
}

// The files of a host stopped by a crash, then copied, touched, damaged or saved again: the next start serves every
// acknowledged insert, or drops a record cut at the end with a line naming its place, or stays off with a line
// naming the journal and the archive and leaves the journal as it is; put aside, the journal lets the host start.
TEST_F(RemoteHost, ACrashedHostsJournalIsReplayedOrRefusedNeverEmptied)
{
    const fs::path crash = folder / "crash";
    fs::create_directories(crash);
    {
        InFolder here(folder);
        WriteSettings(Section(0, 0) + "NoUsers=1\n");
        TFerrPalvero host("palvero");
        host.Start();
        host.SetConnected(true);
        clsRemote remote;
        ASSERT_TRUE(remote.Link(hostPort));
        // Records longer than a disk's sector, so that a write stopped short can end inside one.
        const clsString name = clsString::FromStdString(std::string(400, 'n'));
        for (int key = 10; key < 13; ++key)
            ASSERT_EQ(remote.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (") + key +
                                               ",'" + name + "',61)"),
                      1);
        // What the disk holds when the host is killed now.
        for (const char* name : {"host.qfa", "host.qfa.giornale"})
            fs::copy_file(Path(name), crash / name);
        host.SetConnected(false);
    }
    const std::vector<std::size_t> ends = JournalRecordEnds((crash / "host.qfa.giornale").string());
    ASSERT_EQ(ends.size(), 3u);
    // The same journal beside a save that holds its records, as one written before the journal starts again.
    const fs::path folded = folder / "piegato";
    fs::create_directories(folded);
    for (const char* name : {"host.qfa", "host.qfa.giornale"})
        fs::copy_file(crash / name, folded / name);
    {
        TFerroloArchive saved("saved");
        saved.SetArchive((folded / "host.qfa").string());
        saved.SetConnected(true);
        ASSERT_TRUE(saved.GetConnected());
        ASSERT_EQ(ferrolo::ReplayJournal(saved), 3);
        const std::optional<ferrolo::filemark::clsMark> mark = ferrolo::filemark::Read((crash / "host.qfa").string());
        ASSERT_TRUE(mark.has_value());
        saved.Engine().SetFoldedMark(mark->save);
        ASSERT_TRUE(saved.Save(false));
        saved.SetConnected(false);
    }
    // A write stopped short leaves the zeros written ahead from a sector's boundary on.
    const std::size_t sector = (ends[1] + 12 + 511) / 512 * 512;
    ASSERT_LT(sector, ends[2] - 1);
    enum class Change { None, CopiedAndTouched, Flipped, WrittenShort, LastByteZero, Cut, Ended, FlippedEnded, SavedSince,
                        FoldedLastByteZero, FoldedFlipped };
    const struct {
        const char* name;
        Change change;
        // "ReplayBeforeDamage=1" in the host's section.
        bool replay;
        bool starts;
        int rows;
        const char* line;
        // What the line tells of the records, when it tells it.
        const char* counts;
    } cases[] = {
        {"as it was", Change::None, false, true, 3, "journal\treplayed\t3", ""},
        {"copied with cp -a and touched", Change::CopiedAndTouched, false, true, 3, "journal\treplayed\t3", ""},
        {"a byte of the second record flipped", Change::Flipped, false, false, 0, "journal\trefused\t",
         "records before the damage 1, whole after it 1;"},
        {"the same, replayed before the damage", Change::Flipped, true, true, 1, "journal\tput aside\t",
         "replayed before the damage 1, whole after it left there 1, in the archive's file already 0"},
        {"the last record written short from a sector's boundary", Change::WrittenShort, false, true, 2,
         "journal\tdropped\t", ""},
        {"the last record's last byte read as 0", Change::LastByteZero, false, false, 0, "journal\trefused\t",
         "records before the damage 2, whole after it 0;"},
        {"the same, replayed before the damage", Change::LastByteZero, true, true, 2, "journal\tput aside\t",
         "replayed before the damage 2, whole after it left there 0, in the archive's file already 0"},
        {"the journal cut in its last record", Change::Cut, false, false, 0, "journal\trefused\t",
         "records before the damage 2, whole after it 0;"},
        // The zeros after the records cut off: the last record, whole, is not one after the damage.
        {"the journal cut where its last record ends", Change::Ended, false, false, 0, "journal\trefused\t",
         "records before the damage 2, whole after it 0;"},
        {"the same, a byte of the second record flipped", Change::FlippedEnded, false, false, 0,
         "journal\trefused\t", "records before the damage 1, whole after it 1;"},
        {"the archive saved since without it", Change::SavedSince, false, false, 0, "journal\trefused\t", ""},
        {"the same, with the setting to replay", Change::SavedSince, true, false, 0, "journal\trefused\t", ""},
        {"a save holding every record, the last record's last byte read as 0", Change::FoldedLastByteZero, false,
         false, 0, "journal\trefused\t", ""},
        {"the same, replayed before the damage", Change::FoldedLastByteZero, true, true, 3, "journal\tput aside\t",
         "replayed before the damage 0, whole after it left there 0, in the archive's file already 2"},
        {"a save holding every record, a byte of the second record flipped, replayed before the damage",
         Change::FoldedFlipped, true, true, 3, "journal\tput aside\t",
         "replayed before the damage 0, whole after it left there 1, in the archive's file already 1"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path there = folder / "riavvio";
        fs::remove_all(there);
        fs::create_directories(there);
        const std::string archive = (there / "host.qfa").string();
        const std::string journal = archive + ".giornale";
        const bool heldAll = each.change == Change::FoldedLastByteZero || each.change == Change::FoldedFlipped;
        for (const char* name : {"host.qfa", "host.qfa.giornale"})
            fs::copy_file((heldAll ? folded : crash) / name, there / name, fs::copy_options::copy_symlinks);
        if (each.change == Change::CopiedAndTouched)
            fs::last_write_time(archive, fs::file_time_type::clock::now() + std::chrono::hours(1));
        if (each.change == Change::Flipped || each.change == Change::FlippedEnded || each.change == Change::FoldedFlipped) {
            std::fstream bytes(journal, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(ends[1] - 5));
            bytes.put('#');
        }
        if (each.change == Change::WrittenShort || each.change == Change::LastByteZero ||
            each.change == Change::FoldedLastByteZero) {
            const std::size_t from = each.change == Change::WrittenShort ? sector : ends[2] - 1;
            std::fstream bytes(journal, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(static_cast<std::streamoff>(from));
            bytes << std::string(ends[2] - from, '\0');
        }
        if (each.change == Change::Cut)
            fs::resize_file(journal, ends[2] - 3);
        if (each.change == Change::Ended || each.change == Change::FlippedEnded)
            fs::resize_file(journal, ends[2]);
        if (each.change == Change::SavedSince) {
            TFerroloArchive other("other");
            other.SetArchive(archive);
            other.SetConnected(true);
            other.SqlExecute(clsString("update Persone set Eta = 1 where idPersona = 1"));
            ASSERT_TRUE(other.Save(false));
        }
        const auto journalBytes = [&] {
            std::ifstream file(journal, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        };
        const std::string before = journalBytes();
        InFolder here(there);
        const int port = FreePort();
        std::ofstream(there / "palvero.ini", std::ios::binary)
            << ":\nIP=127.0.0.1\nPort=" << port << "\nArchive=" << archive << "\nLogFile=" << (there / "palvero.log").string()
            << "\nNoUsers=1\n" << (each.replay ? "ReplayBeforeDamage=1\n" : "");
        const auto logged = [&](const std::string& start) {
            std::ifstream file(there / "palvero.log", std::ios::binary);
            std::string line;
            while (std::getline(file, line))
                if (const auto tab = line.find('\t'); tab != std::string::npos && line.compare(tab + 1, start.size(), start) == 0)
                    return line.substr(tab + 1);
            return std::string();
        };
        {
            TFerrPalvero host("palvero");
            host.Start();
            host.SetConnected(true);
            EXPECT_EQ(host.Connected(), each.starts);
            const std::string line = logged(each.line);
            EXPECT_FALSE(line.empty()) << each.line;
            EXPECT_NE(line.find(each.counts), std::string::npos) << line;
            if (!each.starts) {
                EXPECT_NE(line.find(journal + "\t" + archive), std::string::npos) << line;
                EXPECT_EQ(journalBytes(), before) << "a refused journal is left as it is";
                continue;
            }
            if (each.change == Change::WrittenShort) {
                EXPECT_NE(line.find("at byte " + std::to_string(ends[1])), std::string::npos) << line;
            }
            if (each.replay) {
                // The journal is aside whole, under the name the line gives; a new one follows the saved file.
                const std::string aside = line.substr(18, line.find('\t', 18) - 18);
                EXPECT_EQ(aside.rfind(journal + ".", 0), 0u) << line;
                std::ifstream file(aside, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), before);
                EXPECT_EQ(ferrolo::clsJournal::Read(archive, [](std::string_view) {}), 0) << "the new one holds no record";
            }
            EXPECT_EQ(host.GetFerroloArchive()->SqlExecuteCount(clsString("select * from Persone where idPersona >= 10")),
                      each.rows);
            host.SetConnected(false);
        }
    }
    // The operator puts the refused journal aside: the host starts with the archive's file as it is.
    const fs::path there = folder / "riavvio";
    const std::string archive = (there / "host.qfa").string();
    fs::rename(archive + ".giornale", archive + ".giornale.messo-da-parte");
    InFolder here(there);
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    EXPECT_TRUE(host.Connected());
    EXPECT_TRUE(fs::exists(archive + ".giornale.messo-da-parte"));
    host.SetConnected(false);
}

// A disk that takes no more bytes (here a file size limit below where the journal and a save write): the writes are
// refused with the error code 3, undone for every reader and for the next save, and the reads answered, once logged and
// without copies put aside; once the disk takes bytes again the next writes are journaled or saved again, without a
// restart.
TEST_F(RemoteHost, AFullDiskRefusesWritesNotReadsUntilItTakesBytesAgain)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\n");
    {
        // A folder to move a table into.
        TFerroloArchive prepared("preparato");
        prepared.BlobFolder = Path("blob");
        prepared.SetArchive(Path("host.qfa"));
        prepared.SetConnected(true);
        ASSERT_TRUE(prepared.GetConnected());
        prepared.SetUserId(0);
        ASSERT_EQ(prepared.SqlExecute(clsString("insert into ZSYSFOLDERS (Code, Name) values (5, 'Altro')")), 1);
        ASSERT_TRUE(prepared.Save(false));
    }
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(hostPort));
    const auto insert = [&](int key) {
        return remote.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (") + key + ",'" +
                                        clsString::FromStdString(std::string(3000, 'n')) + "',61)");
    };
    for (int key = 10; key < 14; ++key)
        ASSERT_EQ(insert(key), 1);
    const auto journalEnd = [&] {
        const std::vector<std::size_t> ends = JournalRecordEnds(Path("host.qfa.giornale"));
        return ends.empty() ? std::size_t{28} : ends.back();
    };
    const std::size_t full = journalEnd();
    // Below where the next record goes and below the bytes of the rows a save writes; above the log.
    ASSERT_LT(fs::file_size(Path("palvero.log")) + 4096, full - 2000);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    limit.rlim_cur = full - 2000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The client raises the error code of a refused request.
    const auto answer = [](const auto& request) {
        try {
            return std::to_string(request());
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    const std::string inserted = answer([&] { return insert(20); });
    const std::string updated =
        answer([&] { return remote.Client.SqlExecute(clsString("update Persone set Eta = 2 where idPersona = 1")); });
    const std::string deleted =
        answer([&] { return remote.Client.SqlExecute(clsString("delete from Persone where idPersona = 2")); });
    // Tables made or renamed by a refused request are as they were.
    const std::string renamed =
        answer([&] { return remote.Client.RenameTable(clsString("Persone"), clsString("Gente")); });
    const std::string copied =
        answer([&] { return remote.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true); });
    const std::string moved = answer([&] { return remote.Client.MoveTable(clsString("Persone"), clsString("Altro")); });
    const std::string inFolder = answer([&] {
        vornbase::clsStrings names;
        return remote.Client.ListTables(names, 5, false, false);
    });
    std::string tables;
    for (const char* name : {"Persone", "Gente", "Copia"})
        tables += answer([&] { return remote.Client.GetTableId(clsString(name)) > 0 ? 1 : 0; });
    const auto rowsOf = [&](const char* select) {
        return remote.Client.SqlGetRowCount(remote.Client.SqlQuery(clsString(select), clsString()));
    };
    // A refused write is not there for any reader.
    const std::string rows = answer([&] { return rowsOf("select * from Persone where idPersona < 10"); });
    const std::string refusedRows =
        answer([&] { return rowsOf("select * from Persone where idPersona = 20 or Eta = 2"); });
    const std::string name = answer([&] {
        const int query = remote.Client.SqlQuery(clsString("select * from Persone where idPersona = 2"), clsString());
        return remote.Client.SqlGetTextFieldByName(query, clsString("Nome"), 0).Length();
    });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, ignored);
    EXPECT_EQ(inserted, "error 3");
    EXPECT_EQ(updated, "error 3");
    EXPECT_EQ(deleted, "error 3");
    EXPECT_EQ(renamed, "error 3");
    EXPECT_EQ(copied, "error 3");
    EXPECT_EQ(moved, "error 3");
    EXPECT_EQ(inFolder, "0") << "the table moved by a refused request is back in its folder";
    EXPECT_EQ(tables, "100") << "only Persone is there";
    EXPECT_EQ(rows, "3") << "a read is answered";
    EXPECT_EQ(refusedRows, "0");
    EXPECT_EQ(name, "7");
    EXPECT_EQ(Count("disk\t"), 1) << "the failure is logged once";
    EXPECT_EQ(insert(30), 1);
    EXPECT_EQ(Count("disk\twritten again"), 1);
    EXPECT_EQ(insert(31), 1);
    EXPECT_GT(journalEnd(), std::size_t{28}) << "the inserts after it are journaled";
    EXPECT_EQ(rowsOf("select * from Persone where idPersona >= 30"), 2);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".bad") << "no copy is put aside";
    TFerroloArchive fresh("fresh");
    fresh.SetArchive(Path("host.qfa"));
    fresh.SetConnected(true);
    // The refused record left the journal, which goes on: the inserts before the failure and after it.
    EXPECT_EQ(ferrolo::ReplayJournal(fresh), 6);
    EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where idPersona >= 30")), 2);
    // The save after the refused writes wrote none of them.
    EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where idPersona < 10 and Eta <> 2")), 3);
    EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where idPersona = 20")), 0);
    host.SetConnected(false);
}

// A sync of the journal that fails after the insert's record was written and the lock given up: the insert is
// answered with the error code 3 and undone for every reader, for the journal's file and for the next save. Where the
// journal's file cannot be written again either, no write is taken until a save goes through.
TEST_F(RemoteHost, AnInsertWhoseSyncFailsIsUndoneEverywhere)
{
    struct clsCase {
        const char* name;
        clsSyncs failing;
        const char* logged;
        // The answer to a write after it, and to a table's removal, which a save of the archive makes durable.
        const char* update;
        const char* removal;
        int tables;
    };
    const clsCase cases[] = {
        {"the writers' syncs fail", clsSyncs::WritersFail, "journal\tundone\t1", "1", "1", 0},
        {"every sync fails", clsSyncs::AllFail, "journal\tkeeps refused writes", "error 3", "error 3", 1},
    };
    for (const clsCase& each : cases) {
        SCOPED_TRACE(each.name);
        InFolder here(folder);
        fs::remove(Path("host.qfa.giornale"));
        fs::remove(Path("palvero.log"));
        WriteSettings(Section(0, 0) + "NoUsers=1\n");
        TFerrPalvero host("palvero");
        host.Start();
        host.SetConnected(true);
        clsRemote remote;
        ASSERT_TRUE(remote.Link(hostPort));
        const auto answer = [](const auto& request) {
            try {
                return std::to_string(request());
            } catch (const std::exception& error) {
                return std::string("error ") + error.what();
            }
        };
        const auto insert = [&](int key) {
            return answer([&] {
                return remote.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (") + key +
                                                ",'n',61)");
            });
        };
        const auto rowsOf = [&](const char* select) {
            return answer([&] {
                return remote.Client.SqlGetRowCount(remote.Client.SqlQuery(clsString(select), clsString()));
            });
        };
        ASSERT_TRUE(remote.Client.DuplicateTable(clsString("Persone"), clsString("Copia"), true));
        ASSERT_EQ(insert(10), "1");
        const int copied = static_cast<int>(
            remote.Client.SqlGetRowCount(remote.Client.SqlQuery(clsString("select * from Copia"), clsString())));
        const std::size_t records = JournalRecordEnds(Path("host.qfa.giornale")).size();
        syncs = each.failing;
        const std::string refused = insert(20);
        const std::string rows = rowsOf("select * from Persone where idPersona = 20");
        EXPECT_EQ(JournalRecordEnds(Path("host.qfa.giornale")).size(), records) << "the refused record goes";
        const std::string updated = answer(
            [&] { return remote.Client.SqlExecute(clsString("update Persone set Eta = 2 where idPersona = 1")); });
        const std::string removed = answer([&] { return remote.Client.RemoveTable(clsString("Copia"), false); });
        syncs = clsSyncs::Taken;
        EXPECT_EQ(refused, "error 3");
        EXPECT_EQ(rows, "0") << "no reader sees a refused insert";
        EXPECT_EQ(updated, each.update);
        EXPECT_EQ(removed, each.removal);
        EXPECT_EQ(remote.Client.GetTableId(clsString("Copia")) > 0 ? 1 : 0, each.tables);
        EXPECT_EQ(Count(each.logged), 1);
        // Once the disk takes bytes, writes are saved and journaled again.
        EXPECT_EQ(remote.Client.SqlExecute(clsString("update Persone set Eta = 3 where idPersona = 1")), 1);
        EXPECT_EQ(insert(30), "1");
        EXPECT_EQ(rowsOf("select * from Persone where idPersona >= 10"), "2");
        EXPECT_EQ(JournalRecordEnds(Path("host.qfa.giornale")).size(), 1u);
        TFerroloArchive fresh("fresh");
        fresh.SetArchive(Path("host.qfa"));
        fresh.SetConnected(true);
        EXPECT_EQ(ferrolo::ReplayJournal(fresh), 1);
        EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where idPersona >= 10")), 2);
        EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where idPersona = 20")), 0);
        EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where Eta = 3")), 1);
        EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Copia")), each.tables > 0 ? copied : -2);
        host.SetConnected(false);
    }
}

// A save of the archive between an insert's record and its sync holds the insert: a failed sync then refuses nothing,
// and the insert is answered done.
TEST_F(RemoteHost, AnInsertASaveHoldsStandsWhenItsSyncFails)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\n");
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(hostPort));
    const auto insert = [&](int key) {
        try {
            return std::to_string(remote.Client.SqlExecute(
                clsString("insert into Persone (idPersona,Nome,Eta) values (") + key + ",'n',61)"));
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    ASSERT_EQ(insert(10), "1");
    heldSyncs = 0;
    syncs = clsSyncs::WritersHeld;
    std::future<std::string> answer = std::async(std::launch::async, [&] { return insert(20); });
    const bool held = WaitUntil("the insert's sync", [] { return heldSyncs.load() > 0; });
    host.Save();
    syncs = clsSyncs::Taken;
    ASSERT_TRUE(held);
    EXPECT_EQ(answer.get(), "1");
    EXPECT_EQ(remote.Client.SqlGetRowCount(
                  remote.Client.SqlQuery(clsString("select * from Persone where idPersona = 20"), clsString())),
              1);
    TFerroloArchive fresh("fresh");
    fresh.SetArchive(Path("host.qfa"));
    fresh.SetConnected(true);
    EXPECT_EQ(fresh.SqlExecuteCount(clsString("select * from Persone where idPersona >= 10")), 2);
    EXPECT_EQ(Count("journal\tundone"), 0);
    host.SetConnected(false);
}

// A host whose first lock taken while its backup's file lies written beside the copy runs a step first; held, the
// other threads' locks wait from then until that lock is given back.
class clsBackupBeside : public TFerrPalvero {
public:
    explicit clsBackupBeside(fs::path folder) : TFerrPalvero("palvero"), folder_(std::move(folder)) {}
    void Before(std::function<void()> step, bool hold)
    {
        step_ = std::move(step);
        hold_ = hold;
        armed_ = false;
    }
    int Waiting() const { return waiting_.load(); }
    bool Lock() override
    {
        std::error_code error;
        bool beside = false;
        for (const auto& entry : fs::directory_iterator(folder_, error))
            beside = beside || entry.path().filename().string().rfind(".copia.qfa.", 0) == 0;
        if (beside && !armed_.exchange(true)) {
            if (hold_) {
                saver_ = std::this_thread::get_id();
                holding_ = true;
            }
            step_();
        } else if (holding_ && std::this_thread::get_id() != saver_.load()) {
            ++waiting_;
            (void)WaitUntil("the backup's unlock", [&] { return !holding_.load(); });
        }
        return TFerrPalvero::Lock();
    }
    bool UnLock() override
    {
        const bool unlocked = TFerrPalvero::UnLock();
        if (std::this_thread::get_id() == saver_.load())
            holding_ = false;
        return unlocked;
    }

private:
    fs::path folder_;
    std::function<void()> step_;
    bool hold_ = false;
    std::atomic<bool> armed_{true};
    std::atomic<bool> holding_{false};
    std::atomic<std::thread::id> saver_{};
    std::atomic<int> waiting_{0};
};

// An insert a timed backup took in its snapshot, its sync failing while the copy is written: undone then, or refused
// once the copy's lock is taken, it stays out of the copy.
TEST_F(RemoteHost, ABackupLeavesOutAnInsertRefusedWhileItIsWritten)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\n");
    clsBackupBeside host(folder);
    host.Start();
    host.SetConnected(true);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(hostPort));
    const auto insert = [&](int key) {
        try {
            return std::to_string(remote.Client.SqlExecute(
                clsString("insert into Persone (idPersona,Nome,Eta) values (") + key + ",'n',61)"));
        } catch (const std::exception& error) {
            return std::string("error ") + error.what();
        }
    };
    ASSERT_EQ(insert(10), "1");
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "refused once the copy's lock is taken" : "undone while the copy is written");
        std::future<std::string> answer;
        host.Before(
            [&] {
                syncs = clsSyncs::Taken;
                if (hold)
                    (void)WaitUntil("the insert's lock", [&] { return host.Waiting() > 0; });
                else
                    (void)WaitUntil("the refused insert's answer", [&] {
                        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                    });
            },
            hold);
        heldSyncs = 0;
        syncs = clsSyncs::WritersHeld;
        answer = std::async(std::launch::async, [&] { return insert(hold ? 30 : 20); });
        const bool held = WaitUntil("the insert's sync", [] { return heldSyncs.load() > 0; });
        EXPECT_TRUE(host.Backup());
        syncs = clsSyncs::Taken;
        ASSERT_TRUE(held);
        EXPECT_NE(answer.get(), "1");
        TFerroloArchive copy("copy");
        copy.SetArchive(Path("copia.qfa"));
        copy.SetConnected(true);
        EXPECT_EQ(copy.SqlExecuteCount(clsString("select * from Persone where idPersona >= 10")), 1);
    }
    host.SetConnected(false);
}

TEST_F(RemoteHost, TheStartRemovesAnInterruptedSavesFileAndSavesKeepFewBackups)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "KeptBackups=3\n");
    std::ofstream(Path(".host.qfa.Ab12Cd"), std::ios::binary) << "parziale";
    // Names beside it a letter shorter or longer than a save's are none of its.
    std::ofstream(Path(".host.qfa.copia"), std::ios::binary) << "altro";
    std::ofstream(Path(".host.qfa.copiaX2"), std::ios::binary) << "altro";
    // And an interrupted export's, beside its target in the exports' folder.
    const fs::path exports = folder / "esportazioni";
    fs::create_directories(exports);
    std::ofstream(exports / ".uscita.qfa.Xy34Zw", std::ios::binary) << "parziale";
    std::ofstream(exports / "uscita.qfa", std::ios::binary) << "intera";
    TFerrPalvero host("palvero");
    host.Start();
    EXPECT_FALSE(fs::exists(Path(".host.qfa.Ab12Cd")));
    EXPECT_TRUE(fs::exists(Path(".host.qfa.copia")));
    EXPECT_TRUE(fs::exists(Path(".host.qfa.copiaX2")));
    EXPECT_EQ(Count("leftover\tremoved\t" + Path(".host.qfa.Ab12Cd")), 1);
    EXPECT_FALSE(fs::exists(exports / ".uscita.qfa.Xy34Zw"));
    EXPECT_TRUE(fs::exists(exports / "uscita.qfa"));
    EXPECT_EQ(Count("leftover\tremoved\t" + (exports / ".uscita.qfa.Xy34Zw").string()), 1);
    host.SetConnected(true);
    TFerroloArchive* archive = host.GetFerroloArchive();
    ASSERT_TRUE(archive->BackupOnSaving);
    for (int save = 0; save < 6; ++save) {
        SaveWithARow(host, 10 + save);
    }
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        backups += entry.path().filename().string().rfind("host.~", 0) == 0 ? 1 : 0;
    EXPECT_EQ(backups, 3);
    host.SetConnected(false);
}

// Without the setting a save keeps ten backups: the tenth is kept, the one after it takes the oldest's place.
TEST_F(RemoteHost, SavesKeepTenBackupsByDefaultAndDropTheOldest)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0));
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    TFerroloArchive* archive = host.GetFerroloArchive();
    ASSERT_TRUE(archive->BackupOnSaving);
    // Each backup by its modification time; a name a removed backup left free may be given again.
    const auto backups = [this] {
        std::vector<fs::file_time_type> times;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("host.~", 0) == 0)
                times.push_back(entry.last_write_time());
        std::sort(times.begin(), times.end());
        return times;
    };
    std::vector<fs::file_time_type> before;
    for (int save = 0; save < 12; ++save) {
        SaveWithARow(host, 10 + save);
        const std::vector<fs::file_time_type> now = backups();
        ASSERT_EQ(now.size(), std::min<std::size_t>(save + 1, 10)) << "after save " << save + 1;
        // Past the tenth, the oldest goes and the others stay.
        if (before.size() == 10) {
            EXPECT_EQ(std::vector<fs::file_time_type>(now.begin(), now.end() - 1),
                      std::vector<fs::file_time_type>(before.begin() + 1, before.end()))
                << "after save " << save + 1;
        }
        before = now;
    }
    host.SetConnected(false);
}

// Exports over one name and timed backups keep as few earlier copies as saves do.
TEST_F(RemoteHost, ExportsAndTimedBackupsKeepFewCopies)
{
    InFolder here(folder);
    WriteSettings(Section(1, 0) + "KeptBackups=3\n");
    TFerrPalvero host("palvero");
    host.Start();
    ASSERT_TRUE(host.SetUserPassword("anna", "primavera"));
    host.SetConnected(true);
    ASSERT_TRUE(host.Connected());
    clsRemote anna;
    ASSERT_TRUE(anna.Client.ImpostaClient(&anna.Tcp, clsString("127.0.0.1:") + hostPort, clsString("anna"),
                                          clsString("primavera")));
    for (int round = 0; round < 8; ++round) {
        ASSERT_TRUE(anna.Client.ExportArchive("uscita.qfa", ""));
        host.Tick();
    }
    const auto copies = [](const fs::path& where, const std::string& start) {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(where))
            n += entry.path().filename().string().rfind(start, 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(copies(folder / "esportazioni", "uscita.~"), 3);
    EXPECT_TRUE(fs::exists(folder / "esportazioni" / "uscita.qfa"));
    EXPECT_EQ(copies(folder, "copia.~"), 3);
    EXPECT_TRUE(fs::exists(Path("copia.qfa")));
    host.SetConnected(false);
}

// A host whose address space has no room for another connection's thread refuses the connection and logs it.
TEST_F(RemoteHost, AConnectionWithoutAThreadIsRefusedAndLogged)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer needs more address space than a thread";
#endif
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\n");
    const pid_t child = ::fork();
    if (child == 0) {
        // A host left by a test killed at its time limit goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        TFerrPalvero host("palvero");
        host.Start();
        host.SetConnected(true);
        // What the process holds now, and a little: no thread's stack fits.
        std::ifstream statm("/proc/self/statm");
        long long pages = 0;
        statm >> pages;
        const rlim_t bytes = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + (2 << 20));
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        // The stacks the test's earlier threads left to the thread library come with the fork, and a thread started
        // on one needs no address space: idle threads take them all, so that the host's next thread finds none.
        for (;;) {
            pthread_t idle;
            if (::pthread_create(&idle, nullptr, [](void*) -> void* {
                    for (;;)
                        ::pause();
                }, nullptr) != 0)
                break;
        }
        for (;;)
            ::pause();
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitUntil("the host's socket line in its log", [&] { return Count("socket\t") == 1; }));
    clsRemote remote;
    ASSERT_TRUE(WaitUntil("the refused connection in the host's log", [&] {
        if (remote.Link(hostPort)) {
            remote.Client.SetVornTcpClient(nullptr);
            remote.Tcp.SetConnected(false);
        }
        return Count("client refused: no thread or memory to serve it\t") >= 1;
    }));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// The host killed while writes come, again and again: after each restart every acknowledged row is there, beside
// at most the one request that was on its way, and no file of an interrupted save is left.
TEST_F(RemoteHost, AcknowledgedWritesSurviveAKilledHost)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\nJournalBytes=2000\n");
    const auto startHost = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            TFerrPalvero host("palvero");
            host.Start();
            host.SetConnected(true);
            for (;;)
                ::pause();
        }
        return child;
    };
    const auto link = [&](clsRemote& remote) {
        ASSERT_TRUE(WaitUntil("the client linked to the restarted host", [&] { return remote.Link(hostPort); }));
    };
    const auto count = [](clsRemote& remote, const std::string& where) {
        return remote.Client.SqlExecuteCount(clsString::FromStdString("select * from Persone where " + where));
    };
    // Inserts (journal records) and, every seventh write, an update of the first person's age (a save).
    std::vector<int> acknowledged;
    std::size_t lastRound = 0;
    int age = 40;
    int next = 1000;
    std::mt19937 draw(4242);
    // A host left by a failed check goes with the check.
    struct clsKilled {
        pid_t child;
        ~clsKilled()
        {
            if (child > 0 && ::kill(child, SIGKILL) == 0)
                ::waitpid(child, nullptr, 0);
        }
    };
    for (int round = 0; round < support::GiriUccisioni(20); ++round) {
        SCOPED_TRACE(round);
        const pid_t child = startHost();
        ASSERT_GT(child, 0);
        const clsKilled killed{child};
        clsRemote remote;
        link(remote);
        // What the last host acknowledged is all there, and nothing beyond the request it was killed with.
        const int rows = count(remote, "idPersona >= 1000");
        ASSERT_TRUE(rows == static_cast<int>(acknowledged.size()) || rows == static_cast<int>(acknowledged.size()) + 1)
            << rows << " of " << acknowledged.size();
        // The earlier rounds' rows were looked at by the earlier rounds; they are counted.
        for (std::size_t i = lastRound; i < acknowledged.size(); ++i)
            EXPECT_EQ(count(remote, "idPersona = " + std::to_string(acknowledged[i])), 1) << acknowledged[i];
        lastRound = acknowledged.size();
        if (rows == static_cast<int>(acknowledged.size()) + 1)
            acknowledged.push_back(next - 1);
        const int ageNow = count(remote, "idPersona = 1 and Eta = " + std::to_string(age)) == 1 ? age : age + 1;
        EXPECT_EQ(count(remote, "idPersona = 1 and Eta = " + std::to_string(ageNow)), 1) << age;
        age = ageNow;
        // Writes go on until the host is killed after a drawn amount of its work.
        std::atomic<bool> stopped{false};
        std::thread writer([&] {
            for (int write = 1; !stopped; ++write) {
                const bool insert = write % 7 != 0;
                const clsString statement =
                    insert ? clsString("insert into Persone (idPersona,Nome,Eta) values (") + next++ + ",'K',1)"
                           : clsString("update Persone set Eta = ") + (age + 1) + " where idPersona = 1";
                try {
                    if (remote.Client.SqlExecute(statement) != 1)
                        return;
                } catch (const std::runtime_error&) {
                    // The host is gone: the write was not acknowledged.
                    return;
                }
                if (insert)
                    acknowledged.push_back(next - 1);
                else
                    ++age;
            }
        });
        const long long from = support::ByteLavorati(child);
        const long long until = from + static_cast<long long>(draw() % 12000);
        const bool worked =
            WaitUntil("the host's work before it is killed", [&] { return support::ByteLavorati(child) >= until; });
        ::kill(child, SIGKILL);
        stopped = true;
        writer.join();
        ASSERT_TRUE(worked);
    }
    const clsKilled last{startHost()};
    {
        clsRemote remote;
        link(remote);
        const int rows = count(remote, "idPersona >= 1000");
        EXPECT_GE(rows, static_cast<int>(acknowledged.size()));
        EXPECT_LE(rows, static_cast<int>(acknowledged.size()) + 1);
        for (const int key : acknowledged)
            EXPECT_EQ(count(remote, "idPersona = " + std::to_string(key)), 1) << key;
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".host.qfa.", 0), 0u) << entry.path();
}

// Each key of the section reaches its own setting: no two are read into one, and none is left at its default.
TEST_F(RemoteHost, EachSettingsKeyReachesItsOwnSetting)
{
    InFolder here(folder);
    TFerrPalvero host("palvero");
    const auto user = [&](auto field) { return [&host, field] { return host.UserBounds.*field; }; };
    const auto all = [&](auto field) { return [&host, field] { return host.ServerBounds.*field; }; };
    using Bounds = TFerroloServer::clsBounds;
    const std::vector<std::pair<const char*, std::function<std::int64_t()>>> keys = {
        {"Port", [&] { return host.Port; }},
        {"Code", [&] { return host.GetFerroloArchive()->Key; }},
        {"BackupTimer", [&] { return host.BackupTimer; }},
        {"SwapTimer", [&] { return host.SwapTimer; }},
        {"MaxClients", [&] { return host.MaxClients; }},
        {"IdleTimeout", [&] { return host.IdleTimeout / 1000; }},
        {"MaxSheetCells", [&] { return host.MaxSheetCells; }},
        {"KeptBackups", [&] { return host.KeptBackups; }},
        {"LoginTimeout", [&] { return host.LoginTimeout / 1000; }},
        {"MaxNotLoggedIn", [&] { return host.MaxNotLoggedIn.load(); }},
        {"JournalBytes", [&] { return host.JournalBytes; }},
        {"MaxLogBytes", [&] { return host.MaxLogBytes; }},
        {"MaxArchiveBytes", [&] { return host.MaxArchiveBytes; }},
        {"MaxUserCells", user(&Bounds::Cells)},
        {"MaxUserVariableBytes", user(&Bounds::VariableBytes)},
        {"MaxUserQueries", user(&Bounds::Queries)},
        {"MaxUserOwnRows", user(&Bounds::OwnRows)},
        {"MaxUserQueryBytes", user(&Bounds::QueryBytes)},
        {"MaxUserAddedRows", user(&Bounds::AddedRows)},
        {"MaxUserAddedBytes", user(&Bounds::AddedBytes)},
        {"MaxUserExports", user(&Bounds::Exports)},
        {"MaxUserExportBytes", user(&Bounds::ExportBytes)},
        {"MaxUserOwnBytes", user(&Bounds::OwnBytes)},
        {"MaxCells", all(&Bounds::Cells)},
        {"MaxVariableBytes", all(&Bounds::VariableBytes)},
        {"MaxQueries", all(&Bounds::Queries)},
        {"MaxOwnRows", all(&Bounds::OwnRows)},
        {"MaxQueryBytes", all(&Bounds::QueryBytes)},
        {"MaxAddedRows", all(&Bounds::AddedRows)},
        {"MaxAddedBytes", all(&Bounds::AddedBytes)},
        {"MaxExports", all(&Bounds::Exports)},
        {"MaxExportBytes", all(&Bounds::ExportBytes)},
        {"MaxOwnBytes", all(&Bounds::OwnBytes)},
    };
    std::string text = ":\nIP=10.1.2.3\nArchive=a.qfa\nBackupFile=b.qfa\nSwapFile=s.qfa\nLogFile=l.log\nFolder=f\n"
                       "Administrator=anna\nSaveEachWrite=0\nReplayBeforeDamage=1\nNoUsers=1\n";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += std::string(keys[i].first) + "=" + std::to_string(101 + i) + "\n";
    WriteSettings(text);
    ASSERT_TRUE(host.Init());
    ASSERT_TRUE(host.GetSetting());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].second(), static_cast<std::int64_t>(101 + i)) << keys[i].first;
    EXPECT_EQ(host.IdleTimeout.load(), 106000) << "seconds in the file, milliseconds in the host";
    EXPECT_EQ(host.LoginTimeout.load(), 109000);
    EXPECT_EQ(host.Host, "10.1.2.3");
    EXPECT_EQ(host.GetFerroloArchive()->GetArchive(), "a.qfa");
    EXPECT_EQ(host.BackupFile, "b.qfa");
    EXPECT_EQ(host.GetSwapFile(), "s.qfa");
    EXPECT_EQ(host.LogFile, "l.log");
    EXPECT_EQ(host.Folder, "f");
    EXPECT_EQ(host.Administrator, "anna");
    EXPECT_EQ(static_cast<int>(host.ReservedClients), 1);
    EXPECT_FALSE(static_cast<bool>(host.SaveEachWrite));
    EXPECT_TRUE(static_cast<bool>(host.ReplayBeforeDamage));
    EXPECT_FALSE(static_cast<bool>(host.RequireLogin));
    // Only "SaveEachWrite=0" leaves saving, only "ReplayBeforeDamage=1" replays, only "NoUsers=1" serves anyone.
    WriteSettings(":\nSaveEachWrite=2\nReplayBeforeDamage=2\nNoUsers=2\n");
    ASSERT_TRUE(host.GetSetting());
    EXPECT_TRUE(static_cast<bool>(host.SaveEachWrite));
    EXPECT_FALSE(static_cast<bool>(host.ReplayBeforeDamage));
    EXPECT_TRUE(static_cast<bool>(host.RequireLogin));
}

// A key written without "=" holds an empty value, refused for a number; the line of a refusal counts the blank lines
// before it.
TEST_F(RemoteHost, ASettingsRefusalNamesItsKeyAndItsLineCountingBlankOnes)
{
    InFolder here(folder);
    const std::string log = "LogFile=" + Path("palvero.log") + "\n";
    const std::string zero = ferrolo::UserPasswordHash("anna", "primavera", 1).replace(15, 1, "0");
    const struct {
        std::string text;
        std::string refusal;
    } casi[] = {
        {":\n" + log + "KeptBackups\n", "KeptBackups=\t'' non \xE8 un numero intero valido: va da 0 a 2147483647"},
        {":\n\n" + log + "\n\nUser=anna:" + zero + "\n",
         "riga 6\tUser=anna\t'0' non \xE8 un numero di iterazioni valido: va da 1 a 10000000"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.text);
        fs::remove(folder / "palvero.log");
        WriteSettings(caso.text);
        TFerrPalvero host("palvero");
        ASSERT_TRUE(host.Init());
        EXPECT_FALSE(host.Start());
        EXPECT_EQ(Count("settings\trefused\tpalvero.ini\t" + caso.refusal), 1);
    }
}

// While the archive's file cannot be reached neither a backup nor a save writes anything.
TEST_F(RemoteHost, WhileTheArchivesFileIsAwayNoBackupNorSaveIsWritten)
{
    InFolder here(folder);
    TFerrPalvero host("palvero");
    ASSERT_TRUE(host.Init());
    host.GetFerroloArchive()->SetArchive(Path("mancante.qfa"));
    host.SwapTimer = 1;
    host.LogFile = Path("palvero.log");
    host.BackupFile = Path("copia.qfa");
    EXPECT_TRUE(host.Backup());
    EXPECT_TRUE(host.Save());
    EXPECT_FALSE(fs::exists(Path("copia.qfa")));
    EXPECT_FALSE(fs::exists(Path("mancante.qfa")));
    EXPECT_EQ(Count("backup"), 0);
    EXPECT_EQ(Count("save"), 0);
}

// Without a settings file the host starts with what its program set: the archive is loaded and served; with no
// archive named no file is taken for a save's leftover.
TEST_F(RemoteHost, WithoutASettingsFileTheHostStartsAsItsProgramSetIt)
{
    InFolder here(folder);
    fs::copy_file(Path("modello.qfa"), Path("host.qfa"));
    std::ofstream(Path("..Ab12Cd"), std::ios::binary) << "del cliente";
    TFerrPalvero host("palvero");
    ASSERT_TRUE(host.Init());
    host.LogFile = Path("palvero.log");
    host.Host = "127.0.0.1";
    host.Port = 0;
    host.Start();
    EXPECT_TRUE(fs::exists(Path("..Ab12Cd")));
    EXPECT_EQ(Count("leftover"), 0);
    host.GetFerroloArchive()->SetArchive(Path("host.qfa"));
    host.Start();
    EXPECT_TRUE(host.GetFerroloArchive()->GetConnected());
    EXPECT_EQ(Count("archive\t<---\tloaded\t" + Path("host.qfa")), 1);
    EXPECT_EQ(Count("settings"), 0);
}

// An archive switched off while its file is there, with no swap file, is left as it is: nothing is swapped.
TEST_F(RemoteHost, AnArchiveOffWithoutASwapFileIsLeftAsItIs)
{
    InFolder here(folder);
    WriteSettings(Section(0, 1));
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    TFerroloArchive* archive = host.GetFerroloArchive();
    archive->SetConnected(false);
    host.Tick();
    host.Tick();
    EXPECT_FALSE(archive->GetConnected());
    EXPECT_FALSE(fs::exists(Path("scambio.qfa")));
    EXPECT_EQ(Count("swap"), 0);
    host.SetConnected(false);
}

// A reading again takes the users the file names now; a password set where the file has no section of the host's
// starts one at its end, leaving the entries before the first section to none.
TEST_F(RemoteHost, TheUsersFollowTheSettingsFileAsItIsNow)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "User=anna:" + ferrolo::UserPasswordHash("anna", "primavera", 1) + "\n");
    TFerrPalvero host("palvero");
    ASSERT_TRUE(host.Init());
    ASSERT_TRUE(host.GetSetting());
    EXPECT_TRUE(host.Admits("anna", "primavera"));
    WriteSettings(Section(0, 0));
    ASSERT_TRUE(host.GetSetting());
    EXPECT_FALSE(host.HasUsers()) << "a user the file no longer names is gone";
    EXPECT_FALSE(host.Admits("anna", "primavera"));

    WriteSettings("Port=1\n:altra\nPort=2\n");
    ASSERT_TRUE(host.SetUserPassword("bruno", "estate"));
    ASSERT_TRUE(host.GetSetting());
    EXPECT_EQ(host.Port, 8000);
    EXPECT_TRUE(host.Admits("bruno", "estate"));
    host.IniSection = "altra";
    ASSERT_TRUE(host.GetSetting());
    EXPECT_EQ(host.Port, 2);
    EXPECT_FALSE(host.HasUsers());
}

// A host over an archive of its program's own kind writes its timed backups under the lock, and keeps as few.
TEST_F(RemoteHost, TimedBackupsOfAnArchiveOfTheProgramsKindKeepFewCopies)
{
    class clsOwnArchive : public TFerroloArchive {
    public:
        using TFerroloArchive::TFerroloArchive;
    };
    InFolder here(folder);
    WriteSettings(Section(1, 0) + "KeptBackups=2\n");
    clsOwnArchive archive("propria");
    TFerrPalvero host("palvero");
    host.SetFerroloArchive(&archive);
    host.Start();
    host.SetConnected(true);
    ASSERT_TRUE(archive.GetConnected());
    for (int tick = 0; tick < 5; ++tick)
        host.Tick();
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        copies += entry.path().filename().string().rfind("copia.~", 0) == 0 ? 1 : 0;
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(fs::exists(Path("copia.qfa")));
    host.SetConnected(false);
}

// The swap file goes back over the archive's file only once that file is put aside: where it cannot be, both stay.
TEST_F(RemoteHost, TheSwapFileGoesBackOnlyOnceTheArchivesFileIsPutAside)
{
    InFolder here(folder);
    WriteSettings(Section(0, 1));
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    TFerroloArchive* archive = host.GetFerroloArchive();
    fs::rename(Path("host.qfa"), Path("altrove.qfa"));
    host.Tick();
    ASSERT_FALSE(archive->GetConnected());
    ASSERT_TRUE(fs::exists(Path("scambio.qfa")));
    fs::create_directories(folder / "host.qfa.~swap" / "occupato");
    fs::rename(Path("altrove.qfa"), Path("host.qfa"));
    std::ifstream before(Path("host.qfa"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
    host.Tick();
    EXPECT_FALSE(archive->GetConnected());
    EXPECT_TRUE(fs::exists(Path("scambio.qfa")));
    std::ifstream after(Path("host.qfa"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), bytes);
    host.SetConnected(false);
}

// A stored password is a plain one or a hash read whole: a hash's rounds are refused naming their bounds, anything else
// amiss naming the form it should have; only a user's hash read whole matches, its digits in either case.
TEST(RemoteHostHashes, AStoredHashIsReadWholeOrRefusedSayingWhatIsAmiss)
{
    const std::string prefix = "$pbkdf2-sha256$";
    const std::string one = ferrolo::UserPasswordHash("anna", "primavera", 1);
    const std::string salt = one.substr(prefix.size() + 2, 32);
    const std::string hash = one.substr(prefix.size() + 2 + 33);
    ASSERT_EQ(one, prefix + "1$" + salt + "$" + hash);
    std::string upper = salt + "$" + hash;
    for (char& digit : upper)
        digit = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    const std::string form = "la password registrata non ha la forma $pbkdf2-sha256$<iterazioni>$<sale>$<hash>";
    const std::string rounds = "' non \xE8 un numero di iterazioni valido: va da 1 a 10000000";
    const struct {
        std::string stored;
        std::string refusal;
        bool matches;
    } casi[] = {
        {one, "", true},
        {prefix + "1$" + upper, "", true},
        {"segreta", "", false},
        {prefix.substr(1) + "1$" + salt + "$" + hash, "", false},
        {prefix + "1", form, false},
        {prefix + "1$" + salt, form, false},
        {prefix + "1$" + salt + "0$" + hash, form, false},
        {prefix + "1$" + salt.substr(2) + "$" + hash, form, false},
        {prefix + "1$" + salt + "$" + hash + "0", form, false},
        {prefix + "1$" + salt + "$" + hash.substr(0, 63) + "g", form, false},
        {"x" + prefix + "1$" + salt + "$" + hash, form, false},
        {prefix + "0$" + salt + "$" + hash, "'0" + rounds, false},
        {prefix + "$" + salt + "$" + hash, "'" + rounds, false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.stored);
        EXPECT_EQ(ferrolo::HashRefusal(caso.stored), caso.refusal);
        EXPECT_EQ(ferrolo::UserPasswordMatches(caso.stored, "anna", "primavera"), caso.matches);
    }
}

// The host's archive and its backups, each by name with its bytes.
std::map<std::string, std::string> SavedFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "host.qfa" || name.rfind("host.~", 0) == 0) {
            std::ifstream file(entry.path(), std::ios::binary);
            files[name] = std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        }
    }
    return files;
}

// Runs a step once, on the thread of a save whose file is written beside the archive's, before it takes the lock to
// put that file in place.
class clsSaveBeside : public TFerrPalvero {
public:
    explicit clsSaveBeside(fs::path folder) : TFerrPalvero("palvero"), folder_(std::move(folder)) {}
    void Before(std::function<void()> step)
    {
        step_ = std::move(step);
        armed_ = true;
    }
    bool Lock() override
    {
        std::error_code error;
        bool beside = false;
        for (const auto& entry : fs::directory_iterator(folder_, error))
            beside = beside || entry.path().filename().string().rfind(".host.qfa.", 0) == 0;
        if (beside && armed_.exchange(false))
            step_();
        return TFerrPalvero::Lock();
    }

private:
    fs::path folder_;
    std::function<void()> step_;
    std::atomic<bool> armed_{false};
};

// Writes not each saved, AutoSave writes the archive beside the requests. With no write since, the next AutoSaves
// write nothing: the file stays, no backup is made and the backups of the earlier states stay. A write while a save
// is written beside stays marked: the next AutoSave writes it, and a restart finds it.
TEST_F(RemoteHost, AnAutoSaveWithoutAWriteSinceKeepsTheFileAndItsBackups)
{
    InFolder here(folder);
    WriteSettings(Section(0, 0) + "NoUsers=1\nSaveEachWrite=0\n");
    {
        clsSaveBeside host(folder);
        host.Start();
        host.SetConnected(true);
        ASSERT_FALSE(static_cast<bool>(host.SaveEachWrite));
        host.Lock();
        host.GetFerroloArchive()->AutoSave = true;
        host.UnLock();
        clsRemote remote;
        clsRemote other;
        ASSERT_TRUE(remote.Link(hostPort));
        ASSERT_TRUE(other.Link(hostPort));
        const auto insert = [](clsRemote& peer, int key) {
            return peer.Client.SqlExecute(clsString("insert into Persone (idPersona,Nome,Eta) values (") + key +
                                          ",'n',61)");
        };
        for (const int key : {10, 11}) {
            EXPECT_EQ(insert(remote, key), 1);
            EXPECT_TRUE(remote.Client.TestForSave()) << key;
        }
        const std::map<std::string, std::string> saved = SavedFiles(folder);
        ASSERT_EQ(saved.size(), 3u) << "the file and the backups of its two earlier states";
        const auto names = [](const std::map<std::string, std::string>& files) {
            std::string listed;
            for (const auto& [name, bytes] : files)
                listed += name + " (" + std::to_string(bytes.size()) + " bytes) ";
            return listed;
        };
        for (int save = 0; save < 2; ++save) {
            EXPECT_FALSE(remote.Client.TestForSave()) << save;
            const std::map<std::string, std::string> now = SavedFiles(folder);
            EXPECT_TRUE(now == saved) << save << ": " << names(now) << "were " << names(saved);
        }
        EXPECT_EQ(insert(remote, 12), 1);
        host.Before([&] { EXPECT_EQ(insert(other, 13), 1); });
        EXPECT_TRUE(remote.Client.TestForSave());
        const auto inFile = [this] {
            TFerroloArchive fresh("fresh");
            fresh.SetArchive(Path("host.qfa"));
            fresh.SetConnected(true);
            return fresh.SqlExecuteCount(clsString("select * from Persone where idPersona >= 10"));
        };
        EXPECT_EQ(inFile(), 3);
        EXPECT_TRUE(remote.Client.TestForSave()) << "the write while the save was written beside";
        EXPECT_EQ(inFile(), 4);
        EXPECT_EQ(SavedFiles(folder).size(), 5u);
        host.Stop();
    }
    TFerrPalvero again("palvero");
    again.Start();
    again.SetConnected(true);
    clsRemote remote;
    ASSERT_TRUE(remote.Link(hostPort));
    EXPECT_EQ(remote.Client.SqlExecuteCount(clsString("select * from Persone where idPersona >= 10")), 4);
    again.SetConnected(false);
}

// A swap file that cannot be copied back leaves the archive's own file where it was, whole, and the archive off
// until the next tick finds a swap file it can take.
TEST_F(RemoteHost, ASwapFileThatCannotBeCopiedBackLeavesTheArchivesFileInPlace)
{
    InFolder here(folder);
    WriteSettings(Section(0, 1));
    TFerrPalvero host("palvero");
    host.Start();
    host.SetConnected(true);
    TFerroloArchive* archive = host.GetFerroloArchive();
    fs::rename(Path("host.qfa"), Path("altrove.qfa"));
    host.Tick();
    ASSERT_FALSE(archive->GetConnected());
    ASSERT_TRUE(fs::exists(Path("scambio.qfa")));
    fs::rename(Path("scambio.qfa"), Path("scambio.qfa.via"));
    fs::create_directory(Path("scambio.qfa"));
    fs::rename(Path("altrove.qfa"), Path("host.qfa"));
    std::ifstream before(Path("host.qfa"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
    host.Tick();
    EXPECT_EQ(Count("swap\t<---\t" + Path("scambio.qfa")), 1);
    EXPECT_FALSE(archive->GetConnected());
    std::ifstream after(Path("host.qfa"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), bytes);
    EXPECT_FALSE(fs::exists(Path("host.qfa.~swap")));
    // The swap file as it was written comes back at the next tick.
    fs::remove(Path("scambio.qfa"));
    fs::rename(Path("scambio.qfa.via"), Path("scambio.qfa"));
    host.Tick();
    EXPECT_EQ(Count("swap\t<---\t" + Path("scambio.qfa")), 2);
    EXPECT_TRUE(archive->GetConnected());
    EXPECT_FALSE(fs::exists(Path("scambio.qfa")));
    // Taken back, the swap file is written no more: one left later is stale.
    std::ofstream(Path("scambio.qfa"), std::ios::binary) << "vecchio";
    archive->SetConnected(false);
    host.Tick();
    EXPECT_EQ(Count("swap\t<---\t"), 2);
    EXPECT_EQ(Count("swap\tstale\t" + Path("scambio.qfa")), 1);
    EXPECT_TRUE(fs::exists(Path("scambio.qfa")));
    host.SetConnected(false);
}

}  // namespace
}  // namespace remotetest
