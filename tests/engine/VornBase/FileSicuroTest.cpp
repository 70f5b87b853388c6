#include "engine/VornBase/FileSicuro.h"

#include "TextTestSupport.h"
#include "tests/support/Permessi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using vornbase::CopiaFileSicuro;
using vornbase::ScriviFileSicuro;
using vornbase::ScriviTutto;
using vornbase::ScrittureSicure;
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

// A file written again keeps its permissions: a private one stays private, one its group or all may read stays so.
TEST(FileSicuro, AReplacedFileKeepsItsPermissions)
{
    TempFolder folder;
    const support::Umask umask(022);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0664}, mode_t{0755}}) {
        const std::string file = folder.File("segreto.txt");
        std::ofstream(file) << "vecchio";
        std::filesystem::permissions(file, std::filesystem::perms(mode));
        ASSERT_TRUE(ScriviFileSicuro(file, "nuovo"));
        EXPECT_EQ(Read(file), "nuovo");
        EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(mode)) << std::oct << mode;
    }
}

// While it is written the temporary is its owner's alone, whatever the file it replaces allows; a new file then
// takes the mode the umask gives, a replaced one its old mode, and a writer that sets a mode keeps it.
TEST(FileSicuro, TheTemporaryIsTheOwnersAloneUntilItTakesItsFinalMode)
{
    TempFolder folder;
    const std::string aperto = folder.File("aperto.txt");
    const support::Umask umask(022);
    std::vector<mode_t> durante;
    const auto scrivi = [&durante](int fd) {
        struct stat info {};
        ::fstat(fd, &info);
        durante.push_back(info.st_mode & 0777);
        return ScriviTutto(fd, "dati");
    };
    ASSERT_TRUE(ScriviFileSicuro(aperto, scrivi));
    EXPECT_EQ(std::filesystem::status(aperto).permissions(), std::filesystem::perms(0644));
    ASSERT_TRUE(ScriviFileSicuro(aperto, scrivi));
    EXPECT_EQ(std::filesystem::status(aperto).permissions(), std::filesystem::perms(0644));
    const std::string scelto = folder.File("scelto.txt");
    ASSERT_TRUE(ScriviFileSicuro(scelto, [](int fd) { return ::fchmod(fd, 0600) == 0 && ScriviTutto(fd, "x"); }));
    EXPECT_EQ(std::filesystem::status(scelto).permissions(), std::filesystem::perms(0600));
    // Under a umask that lets the group write, a new file is the group's to write too.
    {
        const support::Umask gruppo(002);
        const std::string condiviso = folder.File("condiviso.txt");
        ASSERT_TRUE(ScriviFileSicuro(condiviso, scrivi));
        EXPECT_EQ(std::filesystem::status(condiviso).permissions(), std::filesystem::perms(0664));
    }
    for (const mode_t modo : durante)
        EXPECT_EQ(modo & 077, 0u) << std::oct << modo;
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

// A name as long as the file system allows still has a temporary name beside it.
TEST(FileSicuro, TheLongestNameIsWritten)
{
    TempFolder folder;
    const std::string file = folder.File(std::string(255, 'n'));
    ASSERT_TRUE(ScriviFileSicuro(file, "pieno"));
    EXPECT_EQ(Read(file), "pieno");
}

// A bare name is the current folder's file: its temporary is written there too.
TEST(FileSicuro, ABareNameIsWrittenInTheCurrentFolderWithItsTemporaryBesideIt)
{
    TempFolder folder;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    std::size_t beside = 0;
    const bool written = ScriviFileSicuro("nudo.txt", [&beside](int fd) {
        beside = Entries(".");
        return ScriviTutto(fd, "dati");
    });
    std::filesystem::current_path(here);
    EXPECT_TRUE(written);
    EXPECT_EQ(beside, 1u) << "the temporary is in the target's folder";
    EXPECT_EQ(Read(folder.File("nudo.txt")), "dati");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

// The streaming form: the content written in pieces and at positions on the temporary file.
TEST(FileSicuro, TheWriterCallbackWritesInPiecesAndAtPositions)
{
    TempFolder folder;
    const std::string file = folder.File("flusso.bin");
    std::ofstream(file) << "vecchio contenuto";
    ASSERT_TRUE(ScriviFileSicuro(file, [](int fd) {
        // What was written is read back from the same descriptor.
        char back[4] = {};
        return ScriviTutto(fd, "xxxx") && ScriviTutto(fd, "coda") && ::pwrite(fd, "testa", 4, 0) == 4 &&
               ::pread(fd, back, 4, 4) == 4 && std::string(back, 4) == "coda";
    }));
    EXPECT_EQ(Read(file), "testcoda");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

// A writer that gives up or throws leaves the old file whole and no temporary file.
TEST(FileSicuro, AWriterThatFailsLeavesTheOldFile)
{
    TempFolder folder;
    const std::string file = folder.File("flusso.bin");
    std::ofstream(file) << "vecchio";
    EXPECT_FALSE(ScriviFileSicuro(file, [](int fd) {
        EXPECT_TRUE(ScriviTutto(fd, "mezzo"));
        return false;
    }));
    // The writer raises: there is no result to read.
    EXPECT_THROW((void)ScriviFileSicuro(file,
                                        [](int fd) -> bool {
                                            EXPECT_TRUE(ScriviTutto(fd, "mezzo"));
                                            throw std::runtime_error("interrotto");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(Read(file), "vecchio");
    EXPECT_EQ(Entries(folder.Path()), 1u);
}

TEST(FileSicuro, ACopyIsWholeAndANewOneTakesTheSourcePermissions)
{
    TempFolder folder;
    const std::string source = folder.File("origine.bin");
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    std::ofstream(source, std::ios::binary) << bytes;
    // A program the source is keeps its execute bits in a new copy.
    const std::string program = folder.File("programma.sh");
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms(0750));
    ASSERT_TRUE(CopiaFileSicuro(program, folder.File("programma-copia.sh")));
    EXPECT_EQ(std::filesystem::status(folder.File("programma-copia.sh")).permissions(), std::filesystem::perms(0750));
    std::filesystem::remove(program);
    std::filesystem::remove(folder.File("programma-copia.sh"));
    std::filesystem::permissions(source, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string copy = folder.File("copia.bin");
    ASSERT_TRUE(CopiaFileSicuro(source, copy));
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(std::filesystem::status(copy).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A missing source or a folder in the target's place leaves the target as it was.
    EXPECT_FALSE(CopiaFileSicuro(folder.File("manca.bin"), copy));
    std::filesystem::create_directory(folder.Path() / "cartella");
    std::ofstream(folder.File("cartella/dentro.txt")) << "resta";
    EXPECT_FALSE(CopiaFileSicuro(source, folder.File("cartella")));
    // A source that opens but cannot be read, a folder, is no copy.
    EXPECT_FALSE(CopiaFileSicuro(folder.File("cartella"), copy));
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(Read(folder.File("cartella/dentro.txt")), "resta");
    EXPECT_EQ(Entries(folder.Path()), 3u);
}

// Many files written together: none shows under its name before the writes are concluded, every one is whole after,
// across more files than are flushed at a time and in several folders, and no temporary file is left.
TEST(FileSicuro, ManyFilesWrittenTogetherTakeTheirNamesWholeAtTheEnd)
{
    TempFolder folder;
    for (const char* name : {"uno", "due"})
        std::filesystem::create_directory(folder.Path() / name);
    std::ofstream(folder.File("uno/0.txt")) << "vecchio";
    std::filesystem::permissions(folder.File("uno/0.txt"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back(folder.File(std::string(i % 2 == 0 ? "uno/" : "due/") + std::to_string(i) + ".txt"));
    {
        ScrittureSicure writes;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string content(i * 100 + 1, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(writes.Scrivi(paths[i], std::to_string(i), [&](int fd) { return ScriviTutto(fd, content); }));
            if (i == 0) {
                EXPECT_EQ(Read(folder.File("uno/0.txt")), "vecchio");
            }
        }
        // A name written twice keeps the later file.
        ASSERT_TRUE(writes.Scrivi(paths[1], "1", [](int fd) { return ScriviTutto(fd, "prima"); }));
        ASSERT_TRUE(writes.Scrivi(paths[1], "1", [](int fd) { return ScriviTutto(fd, "dopo"); }));
        // An empty file, the last written, takes its name too.
        ASSERT_TRUE(writes.Scrivi(folder.File("due/vuoto.txt"), "vuoto", [](int) { return true; }));
        EXPECT_TRUE(writes.Concludi().empty());
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(folder.File("due/vuoto.txt")));
    EXPECT_EQ(std::filesystem::file_size(folder.File("due/vuoto.txt")), 0u);
    EXPECT_EQ(Read(paths[1]), "dopo");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(Read(paths[i]), std::string(i * 100 + 1, static_cast<char>('a' + i % 26))) << paths[i];
        }
    }
    EXPECT_EQ(Entries(folder.Path() / "uno"), 150u);
    EXPECT_EQ(Entries(folder.Path() / "due"), 151u);
    EXPECT_EQ(std::filesystem::status(folder.File("uno/0.txt")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Writes that fail, cannot take their name or are never concluded leave the old files as they were, nothing under a
// new name and no temporary file; the ones that cannot take their name are told by their labels.
TEST(FileSicuro, ManyFilesWrittenTogetherLeaveNoHalfFile)
{
    const struct {
        const char* what;
        bool conclude;
        std::vector<std::string> failed;
    } rows[] = {
        {"concluded", true, {"cartella"}},
        {"interrupted before the end", false, {}},
    };
    for (const auto& row : rows) {
        TempFolder folder;
        std::ofstream(folder.File("vecchio.txt")) << "vecchio";
        std::filesystem::create_directory(folder.Path() / "cartella");
        std::ofstream(folder.File("cartella/dentro.txt")) << "resta";
        {
            ScrittureSicure writes;
            EXPECT_FALSE(writes.Scrivi(folder.File("vecchio.txt"), "vecchio", [](int fd) {
                EXPECT_TRUE(ScriviTutto(fd, "mezzo"));
                return false;
            })) << row.what;
            EXPECT_THROW((void)writes.Scrivi(folder.File("nuovo.txt"), "nuovo",
                                             [](int fd) -> bool {
                                                 EXPECT_TRUE(ScriviTutto(fd, "mezzo"));
                                                 throw std::runtime_error("interrotto");
                                             }),
                         std::runtime_error)
                << row.what;
            EXPECT_FALSE(writes.Scrivi(folder.File("manca/lista.txt"), "manca",
                                       [](int fd) { return ScriviTutto(fd, "intero"); }))
                << row.what;
            EXPECT_TRUE(writes.Scrivi(folder.File("cartella"), "cartella",
                                      [](int fd) { return ScriviTutto(fd, "intero"); }))
                << row.what;
            if (row.conclude) {
                EXPECT_EQ(writes.Concludi(), row.failed) << row.what;
            }
        }
        EXPECT_EQ(Read(folder.File("vecchio.txt")), "vecchio") << row.what;
        EXPECT_EQ(Read(folder.File("cartella/dentro.txt")), "resta") << row.what;
        EXPECT_EQ(Entries(folder.Path()), 2u) << row.what;
        EXPECT_EQ(Entries(folder.Path() / "cartella"), 1u) << row.what;
    }
}

// The files held open reach 256; the next one sends the oldest half past 128 (129 files) to their names, the rest
// wait for the end.
TEST(FileSicuro, PastTheFilesHeldTheOldestTakeTheirNamesAndTheRestWait)
{
    TempFolder folder;
    const auto path = [&](int i) { return folder.File(std::to_string(i) + ".txt"); };
    ScrittureSicure writes;
    const auto scrivi = [&](int i) {
        return writes.Scrivi(path(i), std::to_string(i), [i](int fd) { return ScriviTutto(fd, std::to_string(i)); });
    };
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(scrivi(i));
    EXPECT_FALSE(std::filesystem::exists(path(0)));
    EXPECT_EQ(Entries(folder.Path()), 256u);
    ASSERT_TRUE(scrivi(256));
    EXPECT_EQ(Read(path(0)), "0");
    EXPECT_EQ(Read(path(128)), "128");
    EXPECT_FALSE(std::filesystem::exists(path(129)));
    EXPECT_FALSE(std::filesystem::exists(path(256)));
    EXPECT_EQ(Entries(folder.Path()), 257u);
    EXPECT_TRUE(writes.Concludi().empty());
    EXPECT_EQ(Read(path(256)), "256");
    EXPECT_EQ(Entries(folder.Path()), 257u);
}

// A mode given for a new file is the one it gets, written alone or among many; a file replaced keeps its own.
TEST(FileSicuro, ANewFileTakesTheModeGivenAndAReplacedOneKeepsItsOwn)
{
    TempFolder folder;
    const auto modo = [](const std::string& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
    };
    const auto scrivi = [](int fd) { return ScriviTutto(fd, "dati"); };
    ASSERT_TRUE(ScriviFileSicuro(folder.File("solo.txt"), scrivi, 0640));
    EXPECT_EQ(modo(folder.File("solo.txt")), 0640);
    std::ofstream(folder.File("vecchio.txt")) << "vecchio";
    // Its group bit too.
    ASSERT_EQ(::chmod(folder.File("vecchio.txt").c_str(), 02604), 0);
    ASSERT_TRUE(ScriviFileSicuro(folder.File("vecchio.txt"), scrivi, 0640));
    EXPECT_EQ(modo(folder.File("vecchio.txt")), 02604);
    {
        ScrittureSicure writes;
        ASSERT_TRUE(writes.Scrivi(folder.File("insieme.txt"), "insieme", scrivi, 0604));
        EXPECT_TRUE(writes.Concludi().empty());
    }
    EXPECT_EQ(modo(folder.File("insieme.txt")), 0604);
    EXPECT_EQ(Read(folder.File("insieme.txt")), "dati");
}

}  // namespace
