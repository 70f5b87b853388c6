/*
 * Runs the settings store against real files in a temporary folder of each test, then checks two
 * static lookups that touch no file. Most tests write through one store and read back through it
 * or through a second one on the same path. Others first put a hand-made file, a blocking file or
 * restrictive modes in place, and check what Write refuses and what stays on disk. Two tests
 * redirect XDG_CONFIG_HOME, which the whole process shares, and put it back as their last step.
 */
#include "engine/platform/settings/IniSettings.h"
#include "tests/support/Permessi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

class IniSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at once apart, the test name the tests of one
        // program.
        folder_ = std::filesystem::temp_directory_path() /
                  ("condavero-settings-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Neither folder_ nor "sub" exists after SetUp, so a first Write succeeds only if the store
    // creates the missing folders.
    std::string File() const { return (folder_ / "sub" / "App.ini").string(); }

    std::filesystem::path folder_;
};

TEST_F(IniSettingsTest, ValuesSurviveTheFileWhateverTheirBytes)
{
    const struct {
        const char* name;
        std::string value;
    } rows[] = {
        {"Archivi", "/home/u/Archivi"},
        {"Connections", "A=x=1;y=2\tB=z"},
        {"Note", "riga\r\nriga 2\\fine"},
        {"Vuoto", ""},
        {"Accento", "citt\xc3\xa0"},
    };
    const settings::IniSettings store(File());
    for (const auto& row : rows)
        ASSERT_TRUE(store.Write("", row.name, row.value)) << row.name;
    const settings::IniSettings again(File());
    // The row with the empty value must come back as present and empty, unlike a missing value,
    // which tests as false.
    for (const auto& row : rows)
        EXPECT_EQ(again.Read("", row.name), row.value) << row.name;
}

TEST_F(IniSettingsTest, MissingFileGroupOrValueGivesNothing)
{
    const settings::IniSettings store(File());
    EXPECT_FALSE(store.Read("", "Archivi"));
    ASSERT_TRUE(store.Write("Finestre", "Principale", "1"));
    // The empty group is a group of its own, not a search through all of them.
    EXPECT_FALSE(store.Read("", "Principale"));
    EXPECT_FALSE(store.Read("Finestre", "Altro"));
    EXPECT_EQ(store.Read("Finestre", "Principale"), "1");
}

TEST_F(IniSettingsTest, RewritingAValueKeepsTheOthersAndItsGroup)
{
    const settings::IniSettings store(File());
    ASSERT_TRUE(store.Write("", "A", "1"));
    ASSERT_TRUE(store.Write("G", "A", "g"));
    // "B" arrives when group "G" already follows in the file; simply appended at the end, it would
    // land in "G".
    ASSERT_TRUE(store.Write("", "B", "2"));
    ASSERT_TRUE(store.Write("", "A", "3"));
    EXPECT_EQ(store.Read("", "A"), "3");
    EXPECT_EQ(store.Read("", "B"), "2");
    EXPECT_EQ(store.Read("G", "A"), "g");
    // A value name ending at the "=" only: "AB" is not "A".
    ASSERT_TRUE(store.Write("", "AB", "x"));
    EXPECT_EQ(store.Read("", "A"), "3");
}

TEST_F(IniSettingsTest, NameThatWouldBreakTheFileIsRefused)
{
    const settings::IniSettings store(File());
    // Each name would change how its line reads: nothing before the "=", an earlier split between
    // name and value, a second line, a group header.
    for (const char* name : {"", "a=b", "a\nb", "[x"})
        EXPECT_FALSE(store.Write("", name, "v")) << name;
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(IniSettingsTest, UnwritableFolderFailsAndLeavesNoFile)
{
    std::filesystem::create_directories(folder_);
    // A plain file in the folder's place blocks root too, which a permission bit would not. The
    // temporary stream closes at the end of the statement.
    std::ofstream(folder_ / "sub") << "a file where the folder should be";
    const settings::IniSettings store(File());
    EXPECT_FALSE(store.Write("", "A", "1"));
    EXPECT_FALSE(store.Read("", "A"));
}

TEST_F(IniSettingsTest, AwkwardTextsRoundTripAndCarriageReturnsStay)
{
    const std::string texts[] = {
        "riga\r\nriga", "a\tb", "a=b", "x;y", "1,5", "\"citato\"", "C:\\Vorn\\", "caff\xc3\xa8", "\xe2\x82\xac 12,50",
        "fine\r", "\r\r", " spazi ", "@Variant(0)", "[Gruppo]",
    };
    const settings::IniSettings store(File());
    int n = 0;
    for (const std::string& text : texts)
        ASSERT_TRUE(store.Write("Prove", "v" + std::to_string(n++), text)) << text;
    // Two more saves: nothing is lost or added on the way.
    ASSERT_TRUE(store.Write("", "Altro", "1"));
    // Saving another group makes the store carry the "Prove" lines along, so an escape applied
    // twice or a carriage return lost at each save would show below.
    ASSERT_TRUE(store.Write("", "Altro", "2"));
    n = 0;
    for (const std::string& text : texts)
        EXPECT_EQ(settings::IniSettings(File()).Read("Prove", "v" + std::to_string(n++)), text) << text;
}

TEST_F(IniSettingsTest, GroupLineEndingInTwoCarriageReturnsNeverBecomesAGroup)
{
    std::filesystem::create_directories(folder_ / "sub");
    // Without its line ending the header is "[Gruppo]\r", which does not end in "]" and so opens
    // no group. Binary mode keeps these bytes as given.
    std::ofstream(File(), std::ios::binary) << "[General]\r\nA=1\r\n[Gruppo]\r\r\nB=2\r\n";
    const settings::IniSettings store(File());
    EXPECT_FALSE(store.Read("Gruppo", "B"));
    EXPECT_EQ(store.Read("", "A"), "1");
    ASSERT_TRUE(store.Write("", "C", "3"));
    // A save that dropped one carriage return would turn the odd line into a real header, and "B"
    // would appear in "Gruppo" at the next read. Two saves give such a drift time to show.
    ASSERT_TRUE(store.Write("", "C", "4"));
    EXPECT_FALSE(store.Read("Gruppo", "B"));
    std::ifstream in(File(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("[Gruppo]"), std::string::npos) << text;
}

TEST_F(IniSettingsTest, FolderThatCannotBeWrittenFailsAndTheFileStays)
{
    // Nobody, not even root, creates files in /proc.
    const settings::IniSettings proc("/proc/version");
    std::ifstream before("/proc/version");
    const std::string kept((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(proc.Write("", "A", "1"));
    std::ifstream after("/proc/version");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), kept);

    // Root passes over permission bits, so the refusal expected below would not happen; the test
    // ends here as passed.
    if (geteuid() == 0)
        return;
    const settings::IniSettings store(File());
    ASSERT_TRUE(store.Write("", "A", "1"));
    // App.ini itself stays writable by its owner; only creating, renaming and removing entries in
    // "sub" is barred. The expected failure therefore means that a save needs to change the
    // folder, not just the file.
    std::filesystem::permissions(folder_ / "sub", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(store.Write("", "A", "2"));
    EXPECT_EQ(store.Read("", "A"), "1");
    // TearDown could not delete App.ini from a folder without write permission. The checks above
    // are EXPECT, so this line is reached even when they fail.
    std::filesystem::permissions(folder_ / "sub", std::filesystem::perms::owner_all);
}

// Settings may hold a login: every file written is 0600, also one that was 0644, and the programs' settings folder
// is 0700 whatever the umask; a folder of other settings files keeps its mode.
TEST_F(IniSettingsTest, WrittenSettingsAreTheOwnersOnlyWhateverTheUmask)
{
    // The text is copied because setenv may invalidate the pointer; afterwards old only tells an
    // unset variable from an empty one.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    // Mask 0 takes nothing away from a requested mode, so 0600 and 0700 can only come from the
    // store itself.
    for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const support::Umask umask(mask);
        std::filesystem::remove_all(folder_);
        const settings::IniSettings programma(settings::IniSettings::DefaultPath("Condavero"));
        ASSERT_TRUE(programma.Write("", "SQL-User", "x"));
        EXPECT_EQ(support::Modo(programma.Path()), 0600u);
        EXPECT_EQ(support::Modo(settings::IniSettings::DefaultFolder()), 0700u);
        // The file goes to 0644 and its folder to 0777, so the second Write has to tighten what
        // exists, not only what it creates.
        std::filesystem::permissions(programma.Path(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
        std::filesystem::permissions(settings::IniSettings::DefaultFolder(), std::filesystem::perms::all);
        ASSERT_TRUE(programma.Write("", "SQL-User", "y"));
        EXPECT_EQ(support::Modo(programma.Path()), 0600u);
        EXPECT_EQ(support::Modo(settings::IniSettings::DefaultFolder()), 0700u);

        const settings::IniSettings altro(File());
        ASSERT_TRUE(altro.Write("", "A", "1"));
        EXPECT_EQ(support::Modo(altro.Path()), 0600u);
        // An ordinary folder follows the umask: 0755 in the first pass, 0777 in the second.
        EXPECT_EQ(support::Modo((folder_ / "sub").string()), 0777u & ~mask);
    }
    if (old != nullptr)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(IniSettingsKeys, RegistryKeysMapToTheApplicationFileAndItsGroups)
{
    // Outer backslashes are dropped, the third part picks the file, and the parts after it form
    // the group, joined by "/". With nothing after the third part the group is empty.
    const auto main = settings::IniSettings::KeyLocation("\\Software\\Vorn\\Condavero\\");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Path, settings::IniSettings::DefaultPath("Condavero"));
    EXPECT_EQ(main->Group, "");
    const auto server = settings::IniSettings::KeyLocation("Software\\Vorn\\Palvero\\Server\\");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->Path, settings::IniSettings::DefaultPath("Palvero"));
    EXPECT_EQ(server->Group, "Server");
    EXPECT_EQ(settings::IniSettings::KeyLocation("\\Software\\Vorn\\Condavero\\Finestre\\Principale")->Group,
              "Finestre/Principale");
    // A key under another second part belongs to no settings file and gives no location.
    EXPECT_FALSE(settings::IniSettings::KeyLocation("\\Software\\Altro\\X"));
}

TEST(IniSettingsPath, FollowsTheUserConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(settings::IniSettings::DefaultPath("Condavero"), "/tmp/cfg/Vorn/Condavero.ini");
    if (old != nullptr)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
