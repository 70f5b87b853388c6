// A new archive file: whole under its name or not there at all, even when the process is killed while it works.
#include "engine/schema/Archive.h"
#include "engine/schema/NuovoArchivio.h"
#include "engine/schema/UpgradeHost.h"
#include "tests/support/Attesa.h"
#include "tests/support/Permessi.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FolderHost : public clsUpgradeHost {
public:
    std::string ProgramFolder() override { return Folder + "/"; }
    std::string Folder;
};

// "<number> <integrity>" of an archive file opened read-only; "" when it does not open as a database.
std::string Check(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* sql : {"select Numero from Versioni", "pragma integrity_check"}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            else
                result += "<failed>";
            result += ' ';
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    if (!result.empty())
        result.pop_back();
    return result;
}

// The names of the views of an archive file, in order.
std::string Views(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string names;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "select name from sqlite_master where type='view' order by name", -1, &statement,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                names += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + " ";
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

// Reads away the events waiting on a file descriptor that does not block.
void Drain(int fd)
{
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

class NewArchiveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/condavero-nuovo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        Host.Folder = Root;
        SetUpgradeHost(&Host);
    }
    void TearDown() override
    {
        SetUpgradeHost(nullptr);
        fs::remove_all(Root);
    }

    pid_t Start(const std::string& path, long long sizeLimit = 0, int output = -1)
    {
        // Under AddressSanitizer, filling every new block costs most of the helper's time and tells nothing about
        // what is tested here: the file's name against its content. Read by the helper only, at its start.
        static const bool set = [] {
            const char* options = std::getenv("ASAN_OPTIONS");
            std::string asan = options != nullptr && *options != 0 ? std::string(options) + ":" : std::string();
            asan += "max_malloc_fill_size=0";
            return setenv("ASAN_OPTIONS", asan.c_str(), 1) == 0;
        }();
        (void)set;
        const pid_t child = fork();
        if (child == 0) {
            // A file limit stands for a full disk: writes beyond it fail short instead of raising a signal.
            if (sizeLimit > 0) {
                const rlimit limit{static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit)};
                signal(SIGXFSZ, SIG_IGN);
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (output >= 0)
                dup2(output, STDOUT_FILENO);
            execl(NEW_ARCHIVE_HELPER, NEW_ARCHIVE_HELPER, path.c_str(), Root.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return child;
    }

    std::string Root;
    FolderHost Host;
};

const std::string Complete = std::to_string(schema::kNumeroProgramma) + " ok";

TEST_F(NewArchiveFileTest, TheFileIsACompleteArchiveAndNothingElseIsLeft)
{
    const std::string path = Root + "/condavero.db";
    // Even the most permissive umask leaves the archive to its owner alone.
    {
        const support::Umask umask(0);
        ASSERT_TRUE(schema::CreaFileArchivio(path));
    }
    EXPECT_EQ(support::Modo(path), 0600u);
    EXPECT_EQ(Check(path), Complete);
    // The context views are there: the first start opens the persons of a condominium through one of them.
    EXPECT_EQ(Views(path), "ViewCapitoliEsercizio ViewLettureEsercizio ViewMovCCCondominio ViewMovCCEsercizio "
                           "ViewMovCUEsercizio ViewMovimentiEsercizio ViewMovimentiGestione ViewMovimentiGestioneCons "
                           "ViewMovimentiGestionePrev ViewPersoneCondominio ViewTabelleEsercizio ");
    for (const fs::directory_entry& entry : fs::directory_iterator(Root))
        EXPECT_TRUE(entry.path() == path || entry.is_directory()) << entry.path();
    // The prints folder belongs under the data folders, never beside the program.
    EXPECT_FALSE(fs::exists(Root + "/StampeCondavero"));
}

TEST_F(NewArchiveFileTest, AnExistingFileOrAMissingFolderMakesNothing)
{
    const std::string path = Root + "/esiste.db";
    std::ofstream(path) << "dati dell'utente";
    EXPECT_FALSE(schema::CreaFileArchivio(path));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dati dell'utente");
    EXPECT_FALSE(schema::CreaFileArchivio(Root + "/manca/condavero.db"));
    EXPECT_FALSE(fs::exists(Root + "/manca"));
}

TEST_F(NewArchiveFileTest, AFullDiskSaysSoAndWhereAndLeavesNothing)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string path = Root + "/condavero.db";
    const pid_t child = Start(path, 200000, pipeEnds[1]);
    close(pipeEnds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(said.rfind("Il disco è pieno: ", 0), 0u) << said;
    EXPECT_NE(said.find(path + ". "), std::string::npos) << said;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}

TEST_F(NewArchiveFileTest, AKilledCreationsTemporaryFileGoesAtTheNextOneAndALivingOneStays)
{
    const std::string killed = Root + "/.condavero.db.nuovo-a1B2c3";
    const std::string living = Root + "/.condavero.db.nuovo-d4E5f6";
    const std::string other = Root + "/.altro.db.nuovo-a1B2c3";
    for (const std::string& file : {killed, living, other})
        std::ofstream(file) << "mezzo archivio";
    const int held = open(living.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_TRUE(schema::CreaFileArchivio(Root + "/condavero.db"));
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(living));
    EXPECT_TRUE(fs::exists(other));
    close(held);
    EXPECT_EQ(Check(Root + "/condavero.db"), Complete);
}

// A kill leaves the files as they are at its moment. The creation is stopped at random moments about every 25 ms
// and as soon as a name appears in the folder, and the name looked at while nothing moves: absent or complete, as a
// kill there would leave it. Then the process is killed for real at random moments.
TEST_F(NewArchiveFileTest, KilledAtAnyMomentTheNameIsAbsentOrComplete)
{
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    const std::string whole = Root + "/intero.db";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, Root.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    std::uniform_int_distribution<int> gap(0, 50);
    const pid_t child = Start(whole);
    int status = 0;
    int looks = 0;
    bool gone = false;
    // One look: a pause of a random gap or until a name appears, the helper stopped, the name looked at.
    const auto look = [&] {
        pollfd events{watch, POLLIN, 0};
        if (poll(&events, 1, gap(random)) > 0)
            Drain(watch);
        kill(child, SIGSTOP);
        gone = !support::Attendi("the helper's stop or end",
                                 [&] { return waitpid(child, &status, WNOHANG | WUNTRACED) == child; });
        if (gone || !WIFSTOPPED(status))
            return true;
        ++looks;
        if (fs::exists(whole)) {
            EXPECT_EQ(Check(whole), Complete) << "look " << looks << ", seed " << seed;
        }
        kill(child, SIGCONT);
        return false;
    };
    if (!support::AttendiOgni("the helper's end", look, support::AttesaMassima, std::chrono::milliseconds(0)) || gone) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "seed " << seed;
    }
    close(watch);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Check(whole), Complete);

    // Killed for real after as many gaps as a random share, up to 1.1 times, of the looks the whole creation took.
    std::uniform_int_distribution<int> moment(0, looks * 11 / 10);
    int absent = 0;
    int complete = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string path = Root + "/ucciso" + std::to_string(i) + ".db";
        const pid_t killed = Start(path);
        for (int gaps = moment(random); gaps > 0; --gaps)
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
        kill(killed, SIGKILL);
        waitpid(killed, &status, 0);
        if (!fs::exists(path)) {
            ++absent;
            continue;
        }
        EXPECT_EQ(Check(path), Complete) << "moment " << i << ", seed " << seed;
        ++complete;
    }
    EXPECT_EQ(absent + complete, 4);
    RecordProperty("looks", looks);
    RecordProperty("absent", absent);
    RecordProperty("complete", complete);
}

}  // namespace
