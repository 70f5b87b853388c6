#include "VornBase/FileSicuro.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using vornbase::ScriviFileSicuro;
using vornbase::testing::TempFolder;

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t Entries(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileSicuro, WritesANewFileAndReplacesAnOldOneWhole)
{
    TempFolder folder;
    const std::string file = folder.File("lista.txt");
    const std::string bytes("a\0b\r\n\xe8", 6);
    ASSERT_TRUE(ScriviFileSicuro(file, bytes));
    EXPECT_EQ(Read(file), bytes);
    ASSERT_TRUE(ScriviFileSicuro(file, "breve"));
    EXPECT_EQ(Read(file), "breve");
    ASSERT_TRUE(ScriviFileSicuro(file, ""));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Read(file), "");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

// A private file stays private when it is written again.
TEST(FileSicuro, AReplacedFileKeepsItsPermissions)
{
    TempFolder folder;
    const std::string file = folder.File("segreto.txt");
    std::ofstream(file) << "vecchio";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(ScriviFileSicuro(file, "nuovo"));
    EXPECT_EQ(Read(file), "nuovo");
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A write that cannot happen leaves what was there and no temporary file.
TEST(FileSicuro, AFailedWriteLeavesTheFolderAsItWas)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "cartella");
    std::ofstream(folder.File("cartella/dentro.txt")) << "resta";
    const struct {
        const char* what;
        std::string path;
    } rows[] = {
        {"a missing folder", folder.File("manca/lista.txt")},
        {"a folder in the file's place", folder.File("cartella")},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(ScriviFileSicuro(row.path, "nuovo")) << row.what;
        EXPECT_EQ(Entries(folder.Path()), 1u) << row.what;
        EXPECT_EQ(Read(folder.File("cartella/dentro.txt")), "resta") << row.what;
    }
}

}  // namespace
