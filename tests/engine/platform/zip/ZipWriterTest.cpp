/*
 * Packs small files and reads the result back, plain archives with the project's own reader and
 * the encrypted one with the 7z program, which the shell must be able to find. A writer goes
 * through Create, then Add or AddAs, then Close or Discard. Only Close produces the archive, so
 * the added files must still exist at that moment. Entries turns an archive into a map from name
 * to content, which makes the comparisons independent of entry order.
 */
#include "engine/platform/zip/ZipReader.h"
#include "engine/platform/zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ZipWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/condavero-zipw-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
    }
    void TearDown() override { fs::remove_all(Root); }

    std::string Write(const std::string& relative, const std::string& bytes)
    {
        const fs::path path = Root + "/" + relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::map<std::string, std::string> Entries(const std::string& zip)
    {
        std::map<std::string, std::string> entries;
        const zipfile::ZipReader reader(zip);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(reader.IsOpen()) << zip;
        for (int i = 0; i < reader.Count(); ++i) {
            std::string bytes;
            // The limit of 16 MiB lies far above the largest file packed here.
            EXPECT_TRUE(reader.Read(i, bytes, 1 << 24));
            entries[reader.Name(i)] = bytes;
        }
        return entries;
    }

    std::string Root;
};

TEST_F(ZipWriterTest, WritesTheAddedFilesByNameOrBelowTheBaseFolder)
{
    const std::string big(200000, 'z');
    const std::string uno = Write("doc/uno.pdf", "primo");
    const std::string due = Write("doc/sub/due.txt", big);
    const std::string fuori = Write("altro/tre.txt", "terzo");

    zipfile::ZipWriter plain;
    ASSERT_TRUE(plain.Create(Root + "/piatto.zip"));
    EXPECT_TRUE(plain.Add(uno));
    // Without a store path only the last part of the name is kept: doc/sub/due.txt becomes
    // due.txt.
    EXPECT_TRUE(plain.Add(due));
    EXPECT_EQ(plain.Count(), 2);
    EXPECT_FALSE(fs::exists(Root + "/piatto.zip")) << "nothing is written before the close";
    ASSERT_TRUE(plain.Close());
    EXPECT_FALSE(plain.IsActive());
    EXPECT_EQ(Entries(Root + "/piatto.zip"),
              (std::map<std::string, std::string>{{"uno.pdf", "primo"}, {"due.txt", big}}));

    zipfile::ZipWriter paths;
    ASSERT_TRUE(paths.Create(Root + "/percorsi.zip"));
    // Names now start below this folder, so the same file is stored as sub/due.txt. It is set
    // before the first Add.
    paths.SetStorePath(1, Root + "/doc");
    EXPECT_TRUE(paths.Add(uno));
    EXPECT_TRUE(paths.Add(due));
    EXPECT_TRUE(paths.Add(fuori)) << "a file outside the base folder keeps its name alone";
    ASSERT_TRUE(paths.Close());
    EXPECT_EQ(Entries(Root + "/percorsi.zip"),
              (std::map<std::string, std::string>{{"uno.pdf", "primo"}, {"sub/due.txt", big}, {"tre.txt", "terzo"}}));
}

TEST_F(ZipWriterTest, RefusesWhatItCannotAdd)
{
    const std::string uno = Write("a/uno.txt", "1");
    const std::string omonimo = Write("b/uno.txt", "2");
    zipfile::ZipWriter zip;
    EXPECT_FALSE(zip.Add(uno)) << "no archive open";
    EXPECT_FALSE(zip.Create(Root + "/manca/x.zip")) << "missing folder";
    // This succeeds although one archive at a time is the rule, so the failed Create above did not
    // leave the writer active.
    ASSERT_TRUE(zip.Create(Root + "/x.zip"));
    // The refused call leaves x.zip open, and the entries added below go there.
    EXPECT_FALSE(zip.Create(Root + "/y.zip")) << "one archive at a time";
    EXPECT_FALSE(zip.Add(Root + "/manca.txt"));
    EXPECT_FALSE(zip.Add(Root + "/a")) << "a folder is no file";
    EXPECT_TRUE(zip.Add(uno));
    EXPECT_FALSE(zip.Add(omonimo)) << "a second entry of the same name would hide the first";
    ASSERT_TRUE(zip.Close());
    EXPECT_EQ(Entries(Root + "/x.zip"), (std::map<std::string, std::string>{{"uno.txt", "1"}}));
}

TEST_F(ZipWriterTest, ReportsEachFileUpToItsWholeAndFailsCleanlyWhenAFileVanishes)
{
    const std::string uno = Write("uno.txt", std::string(300000, 'a'));
    // An empty file has no bytes to measure progress by, yet it must still end at 100.
    const std::string vuoto = Write("vuoto.txt", "");
    std::vector<std::pair<int, double>> reports;
    zipfile::ZipWriter zip;
    ASSERT_TRUE(zip.Create(Root + "/p.zip"));
    ASSERT_TRUE(zip.Add(uno));
    ASSERT_TRUE(zip.Add(vuoto));
    // The callback runs inside Close, so the local variables it captures by reference are alive.
    // The index follows the order of the Add calls.
    ASSERT_TRUE(zip.Close([&](int index, const std::string& name, double percent) {
        EXPECT_EQ(name, index == 0 ? "uno.txt" : "vuoto.txt");
        reports.emplace_back(index, percent);
    }));
    ASSERT_FALSE(reports.empty());
    // The pairs are compared exactly, so the ends of the range must be precisely 0 and 100, not
    // rounded neighbours.
    EXPECT_EQ(reports.front(), std::make_pair(0, 0.0));
    EXPECT_EQ(reports.back(), std::make_pair(1, 100.0));
    EXPECT_GT(std::count(reports.begin(), reports.end(), std::make_pair(0, 100.0)), 0);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        // Progress may only rise within one file; from one file to the next it falls back, as from
        // (0, 100) to (1, 0).
        if (reports[i].first == reports[i - 1].first) {
            EXPECT_GE(reports[i].second, reports[i - 1].second);
        }
    }

    // The old archive stays when the new one cannot be written.
    const std::string sparito = Write("sparito.txt", "x");
    ASSERT_TRUE(zip.Create(Root + "/p.zip"));
    ASSERT_TRUE(zip.Add(sparito));
    // The file goes after Add has accepted it, so the failure can only come up in Close. The p.zip
    // with two entries from the first half must outlive it.
    fs::remove(sparito);
    EXPECT_FALSE(zip.Close());
    EXPECT_FALSE(zip.IsActive());
    EXPECT_EQ(Entries(Root + "/p.zip").size(), 2u);
    // The dot after "p.zip" matches names that extend the archive's name, not the archive itself.
    for (const auto& entry : fs::directory_iterator(Root))
        EXPECT_EQ(entry.path().string().find("p.zip."), std::string::npos) << "temporary left: " << entry.path();
}

TEST_F(ZipWriterTest, DiscardWritesNothing)
{
    const std::string uno = Write("uno.txt", "1");
    {
        zipfile::ZipWriter zip;
        ASSERT_TRUE(zip.Create(Root + "/d.zip"));
        ASSERT_TRUE(zip.Add(uno));
        zip.Discard();
        EXPECT_FALSE(zip.IsActive());
        // The same writer starts a second archive after Discard. It is still open when the block
        // ends, so the destructor has to drop it and not finish it.
        ASSERT_TRUE(zip.Create(Root + "/e.zip"));
        ASSERT_TRUE(zip.Add(uno));
    }
    EXPECT_FALSE(fs::exists(Root + "/d.zip"));
    EXPECT_FALSE(fs::exists(Root + "/e.zip")) << "an archive left open is not written";
}

}  // namespace

namespace {

// The output of a command; its exit status in status.
std::string Esegui(const std::string& comando, int& status)
{
    std::string output;
    // popen hands the line to the shell, which is why the commands below can use quotes and
    // redirections.
    FILE* pipe = popen(comando.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t letti = 0;
    // Reading to the end before pclose keeps the command from blocking on a full pipe; appending
    // by count also keeps null bytes.
    while ((letti = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, letti);
    // pclose waits for the command and returns a wait status, not the bare exit code. The callers
    // only tell zero from the rest, and the -1 above counts as a failure too.
    status = pclose(pipe);
    return output;
}

TEST_F(ZipWriterTest, EncryptsUnderThePasswordAndNamesEntriesAsAsked)
{
    const std::string uno = Write("uno.txt", "segreto uno");
    const std::string due = Write("sub/due.txt", "in chiaro");
    zipfile::ZipWriter zip;
    ASSERT_TRUE(zip.Create(Root + "/c.zip"));
    EXPECT_FALSE(zip.AddAs(uno, "")) << "an entry needs a name";
    zip.SetPassword("P4ss");
    ASSERT_TRUE(zip.AddAs(uno, "Users/A1/Documents/uno.txt"));
    EXPECT_FALSE(zip.AddAs(due, "Users/A1/Documents/uno.txt")) << "one entry per name";
    ASSERT_TRUE(zip.Close());

    int status = 0;
    // The -slt listing gives one "Key = value" line per property, which the searches below rely
    // on. Error output is merged in so that a failed check shows it.
    const std::string elenco = Esegui("7z l -slt -pP4ss '" + Root + "/c.zip' 2>&1", status);
    EXPECT_EQ(status, 0) << elenco;
    EXPECT_NE(elenco.find("Path = Users/A1/Documents/uno.txt"), std::string::npos) << elenco;
    EXPECT_NE(elenco.find("Encrypted = +"), std::string::npos) << elenco;
    EXPECT_NE(elenco.find("AES-256"), std::string::npos) << elenco;
    // With -so the entry's bytes go to standard output, and error output is dropped, so the result
    // is the content alone.
    EXPECT_EQ(Esegui("7z x -so -pP4ss '" + Root + "/c.zip' 2>/dev/null", status), "segreto uno");
    Esegui("7z x -so -psbagliata '" + Root + "/c.zip' >/dev/null 2>&1", status);
    EXPECT_NE(status, 0) << "the wrong password opens nothing";

    // A new archive starts without the password.
    ASSERT_TRUE(zip.Create(Root + "/d.zip"));
    ASSERT_TRUE(zip.Add(due));
    ASSERT_TRUE(zip.Close());
    // The reader is given no password, so the readable content shows that the one set for the
    // previous archive was not carried over.
    EXPECT_EQ(Entries(Root + "/d.zip"), (std::map<std::string, std::string>{{"due.txt", "in chiaro"}}));
}

}  // namespace
