/*
 * Checks reading and unpacking of archives that the tests build themselves with libzip. Each test
 * gets a fresh folder; MakeZip puts an archive there, the code under test lists, reads or extracts
 * it, and Content reads back what reached the disk. ExtractAll is judged by its return value
 * together with the two lists it fills, the paths written and the entries that failed.
 */
#include "engine/platform/zip/ZipReader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ZipReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/condavero-zip-XXXXXX";
        // mkdtemp replaces the six X in the buffer with a unique suffix and creates the folder, so
        // pattern holds the real name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
    }
    void TearDown() override { fs::remove_all(Root); }

    // A zip file of the entries (name, bytes); a name ending in "/" is a folder.
    std::string MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const std::string path = Root + "/" + name;
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const auto& [entry, bytes] : entries) {
            if (!entry.empty() && entry.back() == '/') {
                zip_dir_add(archive, entry.c_str(), 0);
                continue;
            }
            // The final 0 leaves the buffer with the caller, and libzip reads it only in
            // zip_close. The loop therefore binds the entries by reference: bytes copied in each
            // round would be gone by then.
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            EXPECT_GE(zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE), 0);
        }
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    static std::string Content(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string Root;
};

TEST_F(ZipReaderTest, ListsReadsAndExtractsEntriesUnderTheFolder)
{
    const std::string big(300000, 'x');
    const std::string path = MakeZip("a.zip", {{"uno.bak", "primo"}, {"sub/", ""}, {"sub/due.txt", big}});
    const zipfile::ZipReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_EQ(reader.Count(), 3);
    EXPECT_EQ(reader.Name(0), "uno.bak");
    EXPECT_TRUE(reader.IsFolder(1));
    std::string bytes;
    EXPECT_TRUE(reader.Read(2, bytes, big.size()));
    EXPECT_EQ(bytes, big);
    // The limit counts unpacked bytes and is inclusive: 300000 passes with a limit of 300000 and
    // fails with 299999.
    EXPECT_FALSE(reader.Read(2, bytes, big.size() - 1)) << "more than the limit is refused";

    std::vector<std::string> extracted;
    std::vector<std::string> failed;
    ASSERT_TRUE(zipfile::ExtractAll(path, Root + "/out", extracted, failed));
    // The folder entry counts among the three of the archive but is not reported as extracted;
    // only files are.
    EXPECT_EQ(extracted, (std::vector<std::string>{Root + "/out/uno.bak", Root + "/out/sub/due.txt"}));
    EXPECT_EQ(Content(Root + "/out/sub/due.txt"), big);
    EXPECT_TRUE(failed.empty());
}

TEST_F(ZipReaderTest, NamesThatLeaveTheFolderAreRefusedAndNothingIsWrittenOutside)
{
    const std::string path = MakeZip("evil.zip", {{"../fuori.txt", "x"}, {"/tmp/assoluto.txt", "x"},
                                                  {"a/../../fuori2.txt", "x"}, {"buono.txt", "ok"}});
    std::vector<std::string> extracted;
    std::vector<std::string> failed;
    // One refused name makes the result false but does not stop the work: the good entry comes
    // last and is still written.
    EXPECT_FALSE(zipfile::ExtractAll(path, Root + "/out", extracted, failed));
    EXPECT_EQ(extracted, std::vector<std::string>{Root + "/out/buono.txt"});
    EXPECT_EQ(failed.size(), 3u);
    EXPECT_FALSE(fs::exists(Root + "/fuori.txt"));
    EXPECT_FALSE(fs::exists(Root + "/fuori2.txt"));
}

TEST_F(ZipReaderTest, SafeEntryPathTable)
{
    // An empty result means refused. Backslashes separate like slashes and "." parts vanish, so
    // "./" leaves no name at all. "d/../../a" goes one level down and two up, which is outside.
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "/f/a.txt"},  {"d/e/a.txt", "/f/d/e/a.txt"}, {"d\\a.txt", "/f/d/a.txt"}, {"./a.txt", "/f/a.txt"},
        {"../a.txt", ""},       {"d/../../a", ""},              {"/etc/passwd", ""},         {"\\x", ""},
        {"C:/x", ""},           {"", ""},                       {"./", ""}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(zipfile::SafeEntryPath("/f", name), expected) << name;
}

TEST_F(ZipReaderTest, ADamagedEntryLeavesTheExistingFileAsItWas)
{
    std::string content;
    unsigned seed = 7;
    for (int i = 0; i < 20000; ++i) {
        // The fixed seed gives the same bytes on every run, and the unsigned product simply wraps.
        // Such noise hardly compresses, so the entry fills about 20000 bytes of the archive and
        // offset 5000 falls inside its data.
        seed = seed * 1103515245u + 12345u;
        content += static_cast<char>(seed >> 24);
    }
    const std::string path = MakeZip("rotto.zip", {{"dati.bak", content}});
    {
        // Stored bytes changed in the middle of the compressed data: the checksum no longer matches.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(5000);
        file.write("\x55\xAA\x55", 3);
    }
    fs::create_directories(Root + "/out");
    std::ofstream(Root + "/out/dati.bak") << "vecchio";
    std::vector<std::string> extracted;
    std::vector<std::string> failed;
    EXPECT_FALSE(zipfile::ExtractAll(path, Root + "/out", extracted, failed));
    EXPECT_TRUE(extracted.empty());
    // The damage shows only while the data is being unpacked, so the old content survives only if
    // the new bytes do not go straight over it.
    EXPECT_EQ(Content(Root + "/out/dati.bak"), "vecchio");
    EXPECT_EQ(fs::directory_iterator(Root + "/out")->path().filename(), "dati.bak") << "no partial file is left";
}

TEST_F(ZipReaderTest, AFileThatIsNoZipDoesNotOpen)
{
    // The text begins with the two letters that open a zip signature, so looking at those alone
    // would not be enough to reject it.
    std::ofstream(Root + "/finto.zip") << "PK non proprio";
    EXPECT_FALSE(zipfile::ZipReader(Root + "/finto.zip").IsOpen());
    EXPECT_FALSE(zipfile::ZipReader(Root + "/manca.zip").IsOpen());
    std::vector<std::string> extracted;
    std::vector<std::string> failed;
    EXPECT_FALSE(zipfile::ExtractAll(Root + "/finto.zip", Root + "/out", extracted, failed));
}

}  // namespace
