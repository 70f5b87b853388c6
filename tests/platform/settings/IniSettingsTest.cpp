/*
 * Drives IniSettings through its public calls alone, against a file two levels below the temporary
 * directory. The fixture clears that folder before and after each of its tests but never creates
 * it, so the first successful Write has to make the folders itself. Results of Read are checked
 * both as present or absent and as text. The last test stands apart from the fixture, because it
 * changes an environment variable and touches no file.
 */
#include "platform/settings/IniSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class IniSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus test name gives each test its own folder, so test processes running side
        // by side do not delete each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("condavero-settings-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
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
    // The first store is still alive when the second one reads, so each value must be in the file
    // by the time Write returns, not when the store is destroyed.
    const settings::IniSettings store(File());
    for (const auto& row : rows)
        ASSERT_TRUE(store.Write("", row.name, row.value)) << row.name;
    const settings::IniSettings again(File());
    for (const auto& row : rows)
        EXPECT_EQ(again.Read("", row.name), row.value) << row.name;
}

TEST_F(IniSettingsTest, MissingFileGroupOrValueGivesNothing)
{
    const settings::IniSettings store(File());
    EXPECT_FALSE(store.Read("", "Archivi"));
    ASSERT_TRUE(store.Write("Finestre", "Principale", "1"));
    EXPECT_FALSE(store.Read("", "Principale"));
    EXPECT_FALSE(store.Read("Finestre", "Altro"));
    EXPECT_EQ(store.Read("Finestre", "Principale"), "1");
}

TEST_F(IniSettingsTest, RewritingAValueKeepsTheOthersAndItsGroup)
{
    const settings::IniSettings store(File());
    ASSERT_TRUE(store.Write("", "A", "1"));
    ASSERT_TRUE(store.Write("G", "A", "g"));
    ASSERT_TRUE(store.Write("", "B", "2"));
    // The second write of "A" comes after "B" and the "A" of group "G", so it must replace its own
    // line and leave both of those alone.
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
    for (const char* name : {"", "a=b", "a\nb", "[x"})
        EXPECT_FALSE(store.Write("", name, "v")) << name;
    // SetUp removed the folder, so a file here could only come from a refused Write.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(IniSettingsTest, UnwritableFolderFailsAndLeavesNoFile)
{
    std::filesystem::create_directories(folder_);
    // A plain file named "sub" blocks the creation of the folder even for a user whom permissions
    // would not stop.
    std::ofstream(folder_ / "sub") << "a file where the folder should be";
    const settings::IniSettings store(File());
    EXPECT_FALSE(store.Write("", "A", "1"));
    EXPECT_FALSE(store.Read("", "A"));
}

TEST(IniSettingsPath, FollowsTheUserConfigFolder)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string kept = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    // EXPECT rather than ASSERT, so that the variable is restored below even when the comparison
    // fails.
    EXPECT_EQ(settings::IniSettings::DefaultPath("Condavero"), "/tmp/cfg/Vorn/Condavero.ini");
    if (old != nullptr)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
