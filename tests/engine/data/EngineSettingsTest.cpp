/*
 * Checks how an engine takes its folders, backup options and named connections from an
 * application's settings, makes those folders, builds unique file names and traces statements. The
 * settings tests write values through a clsVCLApplication kept on an ini file in a scratch folder,
 * then call LoadSettings on an engine that is never handed that application. The order therefore
 * matters: write first, load next, and load again after a further write. The trace test stands
 * apart, with an engine of its own and no settings.
 */
#include "EngineFixture.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/EngineDialects.h"
#include "tests/support/Permessi.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace data::test {
namespace {

namespace fs = std::filesystem;
using condavero::clsVCLApplication;
using vornbase::clsString;

class EngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep parallel runs, and the tests of one run, out of
        // each other's folder.
        folder_ = fs::temp_directory_path() / ("condavero-engine-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so what an interrupted run left behind is cleared
        // first; a folder that is not there is no error.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        application_ = std::make_unique<clsVCLApplication>(clsString("Condavero"), (folder_ / "app.ini").string());
    }
    void TearDown() override
    {
        // The application goes before the folder, so its ini file is not pulled away from under a
        // living object.
        application_.reset();
        fs::remove_all(folder_);
    }
    void Write(const char* name, const std::string& value)
    {
        // A failed ASSERT leaves this helper only: the test that called it is marked as failed but
        // runs on.
        ASSERT_TRUE(application_->WriteSetting(clsString(name), Bytes(value)));
    }
    std::string Folder(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
    std::unique_ptr<clsVCLApplication> application_;
    clsEngineSQLite engine_;
};

TEST_F(EngineSettingsTest, EmptySetupReadsEverythingButAnswersFalse)
{
    Write("Archivi", "/arc");
    Write("Priv", "/arc/priv");
    Write("OraBackup", "13:30");
    Write("CopiaBackup", "1");
    Write("SQL-Server", "Provider=SQLite;Data Source=/arc/c.db");
    // A tab parts the entries and the first equals sign ends the name, so "A=x=1;y=2" is the entry
    // A with the value "x=1;y=2".
    Write("Connections", "A=x=1;y=2\tB=z");
    Write("Setup", "");
    EXPECT_FALSE(engine_.LoadSettings());
    EXPECT_EQ(Std(engine_.ArchiveFolder()), "/arc");
    EXPECT_EQ(Std(engine_.PrivateFolder()), "/arc/priv");
    EXPECT_EQ(Std(engine_.BackupTime()), "13:30");
    EXPECT_TRUE(engine_.CopyBackup());
    EXPECT_EQ(Std(engine_.ConnectionString()), "Provider=SQLite;Data Source=/arc/c.db");
    // Not a setting of its own: the name is appended to the archive folder, "/arc" + "/Moduli".
    EXPECT_EQ(Std(engine_.ModuleFolder()), "/arc/Moduli");
    EXPECT_EQ(Std(engine_.FlowsFolder()), "/arc/Flussi");
    EXPECT_EQ(Std(engine_.DossiersFolder()), "/arc/Fascicoli");
    ASSERT_EQ(engine_.Connections().Count(), 2);
    EXPECT_EQ(Std(engine_.Connections().GetValue(clsString("A"))), "x=1;y=2");
    EXPECT_EQ(Std(engine_.Connections().GetValue(clsString("B"))), "z");

    // Nothing but Setup changes here, so the answer of LoadSettings hangs on that value and not on
    // the others.
    Write("Setup", "1");
    EXPECT_TRUE(engine_.LoadSettings());
}

TEST_F(EngineSettingsTest, MissingValuesAreEmptyAndAnEmptyArchiveFolderIsTheDefaultOne)
{
    // Built from Qt's own data location, so the expected path follows the environment the test
    // runs in.
    const std::string predefinita =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/Vorn/Condavero/Archivi";
    EXPECT_FALSE(engine_.LoadSettings());
    EXPECT_EQ(Std(engine_.ArchiveFolder()), predefinita);
    EXPECT_EQ(Std(engine_.PrivateFolder()), "");
    EXPECT_FALSE(engine_.CopyBackup());
    EXPECT_EQ(Std(engine_.ModuleFolder()), predefinita + "/Moduli");
    EXPECT_EQ(engine_.Connections().Count(), 0);

    // Written back empty after a folder of its own: the default again, never a folder at the root.
    Write("Archivi", "/arc");
    engine_.LoadSettings();
    EXPECT_EQ(Std(engine_.DossiersFolder()), "/arc/Fascicoli");
    Write("Archivi", "");
    engine_.LoadSettings();
    EXPECT_EQ(Std(engine_.ArchiveFolder()), predefinita);
    EXPECT_EQ(Std(engine_.FlowsFolder()), predefinita + "/Flussi");
}

TEST_F(EngineSettingsTest, NoApplicationReadsNothing)
{
    Write("Archivi", "/arc");
    Write("Setup", "1");
    // The values are already written, so what is missing below is the application and not the
    // settings.
    application_.reset();
    EXPECT_FALSE(engine_.LoadSettings());
    // Empty, and not the default folder: that one is filled in when an application is there to be
    // read.
    EXPECT_EQ(Std(engine_.ArchiveFolder()), "");
}

TEST_F(EngineSettingsTest, CreateFoldersMakesEveryFolderItCan)
{
    Write("Archivi", Folder("arc"));
    // "blocked" becomes a plain file below, so no folder can be made inside it.
    Write("Net", Folder("blocked/net"));
    Write("Priv", Folder("priv/deep"));
    Write("Logs", Folder("logs"));
    std::ofstream(folder_ / "blocked") << "a file where a folder should be";
    engine_.LoadSettings();
    // One folder that fails turns the answer to false but does not stop the others. "priv/deep"
    // also shows that a missing parent is made on the way.
    EXPECT_FALSE(engine_.CreateFolders());
    for (const char* made : {"arc", "priv/deep", "logs", "arc/Moduli", "arc/Flussi", "arc/Fascicoli"})
        EXPECT_TRUE(fs::is_directory(folder_ / made)) << made;

    fs::remove(folder_ / "blocked");
    // The folders made by the first call are met again here, and an existing folder does not count
    // as a failure.
    EXPECT_TRUE(engine_.CreateFolders());
}

// The archive's folder, the private one and the logs are the owner's alone, whatever the umask and the mode they
// had; the other folders keep the usual mode.
TEST_F(EngineSettingsTest, CreateFoldersMakesTheArchiveAndPrivateFoldersTheOwnersOnly)
{
    // Under 022 a folder would come out as 0755 and under 0 as 0777, so neither mask can produce
    // the expected 0700 by itself.
    for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const support::Umask umask(mask);
        fs::remove_all(folder_ / "dati");
        fs::create_directories(folder_ / "dati/priv");
        // The private folder exists beforehand and is open to everybody, so CreateFolders has to
        // tighten a mode and not merely choose one at creation.
        fs::permissions(folder_ / "dati/priv", fs::perms::all);
        Write("Archivi", Folder("dati/arc"));
        Write("Net", Folder("dati/net"));
        Write("Priv", Folder("dati/priv"));
        Write("Logs", Folder("dati/priv/logs"));
        engine_.LoadSettings();
        EXPECT_TRUE(engine_.CreateFolders());
        for (const char* privata : {"dati/arc", "dati/priv", "dati/priv/logs"})
            EXPECT_EQ(support::Modo(Folder(privata)), 0700u) << privata;
        // 0755 under the first mask, 0777 under the second.
        EXPECT_EQ(support::Modo(Folder("dati/net")), 0777u & ~mask);
    }
}

TEST_F(EngineSettingsTest, AnEmptyArchiveFolderIsMadeWhereTheDefaultOneIs)
{
    Write("Priv", Folder("priv"));
    Write("Logs", Folder("priv/Logs"));
    Write("Net", Folder("net"));
    engine_.LoadSettings();
    const fs::path predefinita = Std(engine_.ArchiveFolder());
    // Stops the test before the remove_all below if the path does not end in the expected name.
    ASSERT_EQ(predefinita.filename(), "Archivi");
    fs::remove_all(predefinita);
    EXPECT_TRUE(engine_.CreateFolders());
    EXPECT_TRUE(fs::is_directory(predefinita / "Moduli"));
    EXPECT_TRUE(fs::is_directory(folder_ / "priv"));
    // This is the path that an empty archive folder joined with "/Moduli" would give.
    EXPECT_FALSE(fs::exists("/Moduli"));
    fs::remove_all(predefinita);
}

TEST_F(EngineSettingsTest, UniqueNameCountsInBase26AndRepeatsAfter1000)
{
    Write("Priv", "/p");
    engine_.LoadSettings();
    std::vector<std::string> counters;
    for (int i = 0; i < 1001; ++i) {
        const std::string name = Std(engine_.UniqueName(clsString("Errori"), clsString("txt")));
        ASSERT_EQ(name.rfind("/p/Errori", 0), 0u) << name;
        // 9 characters of folder and name, then 14 + 1, the counter's 4 and ".txt": 32 in all.
        ASSERT_EQ(name.size(), std::string("/p/Errori").size() + 14 + 1 + 4 + 4) << name;
        ASSERT_EQ(name.substr(name.size() - 4), ".txt");
        // The counter is the four characters just before the extension.
        counters.push_back(name.substr(name.size() - 8, 4));
    }
    // 1001 names are made: the last has the counter of the first, and the thousand before it all
    // differ.
    EXPECT_EQ(counters[1000], counters[0]);
    EXPECT_EQ(std::set<std::string>(counters.begin(), counters.end() - 1).size(), 1000u);
    // The digits run 0-9 and then A-P, so this is 1*676 + 12*26 + 11 = 999, the highest value, and
    // "000P" is 25. The count includes the repeated last name, so neither value may be the one the
    // run starts from.
    EXPECT_EQ(std::count(counters.begin(), counters.end(), "01CB"), 1);
    EXPECT_EQ(std::count(counters.begin(), counters.end(), "000P"), 1);
}

TEST(EngineTrace, LinesOnlyWhileSwitchedOn)
{
    // Without a connection nothing runs; the statement is traced all the same.
    clsEngineSQLite engine;
    EXPECT_EQ(engine.Execute("update T set a=1"), -1);
    engine.SetTrace(true);
    EXPECT_EQ(engine.Execute("update T set a=2"), -1);
    engine.SetTrace(false);
    EXPECT_EQ(engine.Execute("update T set a=3"), -1);
    // Just the middle statement is kept, and switching the trace off does not drop it.
    ASSERT_EQ(engine.TraceLines().Count(), 1);
    const std::string line = Std(engine.TraceLines().GetValue(0));
    // A tab, the count 1, the milliseconds twice, the kind and the text.
    const std::string prefix = "\t1\t";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string rest = line.substr(prefix.size());
    const std::size_t tab = rest.find('\t');
    const std::string ms = rest.substr(0, tab);
    // The time varies from run to run, so the second figure is compared with the first one read
    // and not with a fixed number.
    EXPECT_EQ(rest.substr(tab + 1), ms + "\texecute\tupdate T set a=2");
}

}  // namespace
}  // namespace data::test
