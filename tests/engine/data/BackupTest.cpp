// Backups into packages and restores from them, on an SQLite archive file and on a PostgreSQL database of its own.
#include "EngineFixture.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DatabaseDump.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "tests/support/Attesa.h"
#include "tests/support/Permessi.h"
#include "tests/support/LimiteFile.h"
#include "tests/support/ModalTest.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/Uccisioni.h"
#include "engine/ports/Desktop.h"
#include "engine/ports/Modal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <chrono>
#include <cctype>
#include <random>
#include <fstream>
#include <iterator>
#include <map>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

namespace data::test {
// The error the probes of a folder's room meet as they create their file (a quota or the inodes used up); 0: none.
std::atomic<int> probeRefused{0};
}  // namespace data::test

extern "C" int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, mode_t);
        va_end(rest);
    }
    const int refused = data::test::probeRefused.load();
    if (refused != 0 && std::strstr(path, "/.spazio-") != nullptr) {
        errno = refused;
        return -1;
    }
    static const auto next = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}


namespace data::test {

namespace {

namespace fs = std::filesystem;
using vornbase::clsString;

// The main program's application object as the backups meet it: messages and progress texts are kept, the
// support request and the upload answer as the test sets them.
class TestApplication : public condavero::clsVCLApplication {
public:
    using clsVCLApplication::clsVCLApplication;
    bool ShowMessage(const clsString& text, bool warning, bool) override
    {
        Messages.push_back(std::string(warning ? "E:" : "I:") + Std(text));
        return false;
    }
    void ShowProgress(const clsString& text) override { Progress.push_back(Std(text)); }
    clsString UploadFileInParts(const clsString& address, const clsString& file, const clsString& name, bool& success,
                                int partSize, const vornbase::clsStrings&) override
    {
        Uploads.push_back(Std(address) + " " + Std(name) + " " + std::to_string(partSize) + " " + Std(file));
        success = AcceptUpload;
        return clsString();
    }
    bool SendSupportRequest(const clsString&, clsString& description, clsString& email, const clsString&,
                            const clsString&, bool) override
    {
        ++Requests;
        description = clsString("La stampa non parte");
        email = clsString("studio@example.it");
        return AnswerRequest;
    }

    std::vector<std::string> Messages;
    std::vector<std::string> Progress;
    std::vector<std::string> Uploads;
    int Requests = 0;
    bool AnswerRequest = true;
    bool AcceptUpload = false;
};

std::string Content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under the folder that holds the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && Content(entry.path().string()).find(text) != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

std::string WithCatalog(const std::string& connectionString, const std::string& catalog)
{
    std::string out;
    for (const auto& [name, value] : db::SplitConnectionString(connectionString))
        if (name != "Initial Catalog")
            out += name + "=" + value + ";";
    return out + "Initial Catalog=" + catalog;
}

// A table name (lower case) and its rows, each row its values as text.
using Snapshot = std::map<std::string, std::vector<std::string>>;

// The backups' and restores' work folders of this process under the temporary folder.
std::vector<fs::path> WorkFolders()
{
    std::vector<fs::path> found;
    for (const char* kind : {"backup", "ripristino", "pg"}) {
        const std::string prefix = std::string("condavero-") + kind + "-" + std::to_string(getpid()) + "-";
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
    }
    return found;
}

class BackupTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        std::string pattern = fs::temp_directory_path().string() + "/condavero-backup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        App = std::make_unique<TestApplication>(clsString("Condavero"), Root + "/condavero.ini");
        EXPECT_TRUE(App->WriteSetting(clsString("Priv"), clsString::FromStdString(Root + "/Priv")));
        EXPECT_TRUE(App->WriteSetting(clsString("Archivi"), clsString::FromStdString(Root + "/Archivi")));
        EXPECT_TRUE(App->WriteSetting(clsString("Backup"), clsString::FromStdString(Root + "/Chiavetta")));
        fs::create_directories(Root + "/Archivi");
        if (IsPostgres()) {
            const char* pg = std::getenv("CONDAVERO_PG");
            if (pg == nullptr || *pg == 0)
                GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
            static int counter = 0;
            Database = "condavero_bk" + std::to_string(getpid()) + "_" + std::to_string(++counter);
            Admin.ConnectionString = pg;
            Admin.Open();
            Admin.Execute("create database " + Database);
            Connection.ConnectionString = WithCatalog(pg, Database);
            Connection.Open();
            Connection.Execute("create extension if not exists citext");
        } else {
            Database = "condavero";
            Archive = Root + "/Archivi/condavero.db";
            std::ofstream(Archive).close();
            Connection.ConnectionString = "Provider=SQLite;Data Source=" + Archive;
            Connection.Open();
        }
        Engine = NewEngineADO(Connection.ConnectionString);
        Engine->SetConnection(&Connection);
        Engine->LoadSettings();
        Fill();
    }

    void TearDown() override
    {
        Engine.reset();
        Connection.Close();
        if (!Database.empty() && IsPostgres() && Admin.Connected())
            Admin.Execute("drop database if exists " + Database + " with (force)");
        App.reset();
        if (!Root.empty())
            fs::remove_all(Root);
    }

    bool IsPostgres() const { return GetParam() == "PostgreSQL"; }

    void Fill()
    {
        const bool pg = IsPostgres();
        Connection.Execute("create table Versioni (Numero integer)");
        Connection.Execute("insert into Versioni values (2025127301)");
        Connection.Execute(std::string("create table Persone (idPersona ") +
                           (pg ? "integer generated by default as identity primary key" : "integer primary key") +
                           ", Nome " + (pg ? "citext" : "text collate nocase") +
                           ", Saldo numeric(19,4), Nato date, Foto " + (pg ? "bytea" : "blob") + ")");
        Connection.Execute("create index idxPersoneNome on Persone (Nome)");
        Connection.BeginTrans();
        for (int i = 1; i <= 300; ++i)
            Connection.Execute("insert into Persone (Nome, Saldo, Nato) values (:n, :s, :d)",
                               {{"n", db::Value(std::string("Persona l'") + std::to_string(i) + " Società")},
                                {"s", db::Value(i * 12.3456)},
                                {"d", db::Value(std::string("2001-02-") + (i % 28 < 9 ? "0" : "") +
                                                std::to_string(i % 28 + 1))}});
        Connection.Execute("insert into Persone (Nome) values (null)");
        Connection.CommitTrans();
        Connection.Execute("create table Vuota (x integer)");
        // A view of no table, which no table's drop takes with it: a restore clears it as a view.
        Connection.Execute("create view Aliquote as select 22 as Aliquota union select 10");
    }

    // Changes every table after a backup, so that a restore has something to undo.
    void Change()
    {
        Connection.Execute("update Persone set Nome='Cambiato' where idPersona < 50");
        Connection.Execute("delete from Persone where idPersona > 250");
        Connection.Execute("update Versioni set Numero=1");
        Connection.Execute("drop table Vuota");
        Connection.Execute("create table Nuova (y integer)");
    }

    Snapshot Take()
    {
        if (!Connection.Connected())
            Engine->Connect();
        Snapshot snapshot;
        std::vector<std::string> tables;
        Connection.GetTableNames(tables);
        for (const std::string& table : tables) {
            const db::ResultSet rows = Connection.Query("select * from " + table + " order by 1");
            std::string key = table;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            std::vector<std::string>& lines = snapshot[key];
            lines.reserve(rows.RowCount());
            for (std::size_t r = 0; r < rows.RowCount(); ++r) {
                std::string& line = lines.emplace_back();
                for (std::size_t c = 0; c < rows.Columns.size(); ++c)
                    line.append(rows.Cells[r * rows.Columns.size() + c].ToString()).push_back('|');
            }
        }
        return snapshot;
    }

    std::string Backup(const std::string& password = std::string())
    {
        return Std(Engine->BackupDatabase(clsString("Condavero_X"), clsString::FromStdString(password), nullptr, nullptr));
    }

    bool Restore(const std::string& package, const std::string& password = std::string())
    {
        return Engine->RestoreDatabase(clsString::FromStdString(package), clsString::FromStdString(Database),
                                       clsString::FromStdString(password));
    }

    // A second backup file of another state of the database, made with the same tools.
    std::string OtherBackup(const std::string& path)
    {
        Connection.Execute("update Persone set Nome='Dal master'");
        const bool made = IsPostgres() ? DumpPostgres(Connection.ConnectionString, path, std::string())
                                       : DumpSqliteFile(Archive, path);
        EXPECT_TRUE(made);
        return path;
    }

    std::string Root;
    std::string Archive;
    std::string Database;
    std::unique_ptr<TestApplication> App;
    db::TADOConnection Admin;
    db::TADOConnection Connection;
    std::unique_ptr<clsEngineADO> Engine;
};

TEST_P(BackupTest, BackupThenRestoreGivesTheSameRowsTableByTable)
{
    const Snapshot before = Take();
    // Named by the program's clock, the year, then the month, then the day.
    const support::OrologioFisso orologio(db::EncodeDateTime({2025, 3, 14, 9, 26, 53}));
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(package, Root + "/Priv/Copie/20250314092653/" + Database + "_sql.Condavero_X.20250314092653.dat");
    const std::string backupFile = package.substr(0, package.size() - 3) + "bak";
    EXPECT_FALSE(fs::exists(backupFile)) << "no plain copy of the archive stays beside the package";
    EXPECT_TRUE(WorkFolders().empty());

    Change();
    ASSERT_NE(Take(), before);
    // The archive restored keeps the mode it had.
    if (!IsPostgres())
        fs::permissions(Archive, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Restore(package));
    EXPECT_FALSE(Connection.Connected()) << "the caller reconnects";
    if (!IsPostgres()) {
        EXPECT_EQ(support::Modo(Archive), 0640u);
    }
    // The restore leaves the archive alone in its folder, none of its copy's logs beside it.
    for (const std::string& file : support::FileSotto(Root + "/Archivi"))
        EXPECT_EQ(file.find(".ripristino-"), std::string::npos) << file;
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(Take().at("persone").size(), 301u);
}

// Backups made within one second are all kept: each later one takes a name beside the first, which stay as they were.
TEST_P(BackupTest, ThreeBackupsOfOneSecondAreAllKept)
{
    // The application is told to wait while each backup runs, and no longer once it ends.
    std::vector<bool> waiting;
    App->bAttesa = false;
    ASSERT_FALSE(Std(Engine->BackupDatabase(clsString("Condavero_X"), clsString(),
                                            [](void* seen, int, int) {
                                                static_cast<std::vector<bool>*>(seen)->push_back(
                                                    condavero::clsVCLApplication::Application()->bAttesa);
                                            },
                                            &waiting))
                     .empty());
    ASSERT_FALSE(waiting.empty());
    EXPECT_TRUE(waiting.front());
    EXPECT_FALSE(App->bAttesa);
    // A wait already on stays on: the backup gives back the flag it found.
    App->bAttesa = true;
    ASSERT_FALSE(Std(Engine->BackupDatabase(clsString("Condavero_X"), clsString(), nullptr, nullptr)).empty());
    EXPECT_TRUE(App->bAttesa);
    App->bAttesa = false;
    fs::remove_all(Root + "/Priv/Copie");
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // All three at one moment of the program's clock.
    const support::OrologioFisso orologio(db::EncodeDateTime({2025, 3, 14, 9, 26, 53}));
    std::vector<std::string> made;
    std::vector<std::string> madeBytes;
    for (int n = 0; n < 3; ++n) {
        made.push_back(Backup());
        madeBytes.push_back(bytes(made.back()));
    }
    const std::string stem = Root + "/Priv/Copie/20250314092653/" + Database + "_sql.Condavero_X.20250314092653";
    EXPECT_EQ(made, (std::vector<std::string>{stem + ".dat", stem + "-1.dat", stem + "-2.dat"}));
    for (std::size_t n = 0; n < made.size(); ++n) {
        EXPECT_FALSE(madeBytes[n].empty()) << made[n];
        EXPECT_EQ(bytes(made[n]), madeBytes[n]) << made[n] << " is replaced by a later backup";
    }
}

// Runs the system's 7-Zip in the folder: true when it ended well.
bool Run7z(const std::string& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("7z"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

TEST_P(BackupTest, AnArchiveOfSevenZipRestoresAsThePackageItHolds)
{
    const Snapshot before = Take();
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    const std::string archive = Root + "/copia.7z";
    ASSERT_TRUE(Run7z(fs::path(package).parent_path().string(),
                      {QStringLiteral("a"), QString::fromStdString(archive),
                       QString::fromStdString(fs::path(package).filename().string())}));
    Change();
    ASSERT_TRUE(Restore(archive));
    EXPECT_EQ(Take(), before);

    // A protected archive of a protected package opens with their password only.
    const std::string protectedPackage = Backup("segreto");
    ASSERT_FALSE(protectedPackage.empty());
    const std::string protectedArchive = Root + "/protetta.7z";
    ASSERT_TRUE(Run7z(fs::path(protectedPackage).parent_path().string(),
                      {QStringLiteral("a"), QStringLiteral("-psegreto"), QString::fromStdString(protectedArchive),
                       QString::fromStdString(fs::path(protectedPackage).filename().string())}));
    Change();
    const Snapshot changed = Take();
    EXPECT_FALSE(Restore(protectedArchive, "sbagliata"));
    EXPECT_EQ(Take(), changed);
    EXPECT_TRUE(Restore(protectedArchive, "segreto"));
    EXPECT_EQ(Take(), before);
}

TEST_P(BackupTest, WithoutSevenZipTheUserIsToldAndNothingIsRestored)
{
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    const std::string archive = Root + "/copia.7z";
    ASSERT_TRUE(Run7z(fs::path(package).parent_path().string(),
                      {QStringLiteral("a"), QString::fromStdString(archive),
                       QString::fromStdString(fs::path(package).filename().string())}));
    Change();
    const Snapshot changed = Take();
    const QByteArray path = qgetenv("PATH");
    fs::create_directories(Root + "/vuota");
    qputenv("PATH", QByteArray::fromStdString(Root + "/vuota"));
    std::vector<std::string> messages;
    support::Answer(
        [&messages](vcl::TModalCall& call) {
            messages.push_back(call.Text.toStdString());
            return static_cast<int>(vcl::IDOK);
        },
        "7z");
    const bool restored = Restore(archive);
    qputenv("PATH", path);
    support::CheckModalAnswers();
    EXPECT_FALSE(restored);
    EXPECT_EQ(messages, std::vector<std::string>{"Non trovo il programma 7z"});
    EXPECT_EQ(Take(), changed);
}

TEST_P(BackupTest, WithTheTextOnlyFlagTheRestoreTextGoesToTheClipboardAndNothingRuns)
{
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    Change();
    const Snapshot changed = Take();
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Engine->RestoreDatabase(clsString::FromStdString(package), clsString::FromStdString(Database),
                                         clsString(), true));
    EXPECT_EQ(Take(), changed);
    EXPECT_EQ(Engine->LastRestoreOutcome(), clsEngine::EsitoRipristino::NonRiuscito) << "nothing was restored";
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // The backup file unpacked, as its first line names it; then each step in its order.
    ASSERT_EQ(text.rfind("-- ", 0), 0u) << text;
    const std::string file = text.substr(3, text.find('\n') - 3);
    EXPECT_EQ(fs::path(file).filename().string().rfind(Database + "_sql.Condavero_X.", 0), 0u) << file;
    const std::string steps =
        IsPostgres() ? "pg_restore --list --file=elenco.txt " + file +
                           "\npg_restore --clean --if-exists --no-owner --use-list=elenco.txt --file=ripristino.sql " +
                           file + "\npsql --single-transaction --set=ON_ERROR_STOP=1 --file=svuota.sql "
                                  "--file=ripristino.sql --dbname=" + Database + "\n"
                     : "-- " + file + "\ncopia di \"" + file + "\" in un file accanto a \"" + Archive +
                           "\"\npragma integrity_check\nsostituzione di \"" + Archive + "\" con la copia verificata\n";
    EXPECT_TRUE(text.ends_with(steps)) << text;
    if (!IsPostgres())
        EXPECT_EQ(text, steps);
    else
        EXPECT_TRUE(text.starts_with("-- " + file + "\nDO $$\n")) << "the schema cleared first: " << text;
}

TEST_P(BackupTest, APasswordPackageRestoresWithItsPasswordOnly)
{
    const Snapshot before = Take();
    const std::string package = Backup("Chiave:segreta\\1");
    ASSERT_FALSE(package.empty());
    Change();
    const Snapshot changed = Take();
    EXPECT_FALSE(Restore(package));
    EXPECT_EQ(Take(), changed);
    EXPECT_FALSE(Restore(package, "chiave:segreta\\1"));
    EXPECT_EQ(Take(), changed);
    EXPECT_TRUE(Restore(package, "Chiave:segreta\\1"));
    EXPECT_EQ(Take(), before);
}

// A protected backup asks its password once the one given fails: the right one restores, the same typed in small
// letters restores a password kept in capitals, a wrong one or none typed leaves the archive as it was and says why;
// a package without a password is restored without a question.
TEST_P(BackupTest, TheAskedPasswordRestoresAlsoTypedInSmallLettersAndACancelTouchesNothing)
{
    const std::string locked = Root + "/chiuso.dat";
    fs::rename(Backup("CHIAVE"), locked);
    const std::string open = Backup();
    ASSERT_FALSE(open.empty());
    using Esito = clsEngine::EsitoRipristino;
    struct Caso {
        std::string Package;
        // Typed at the question; none when no question is expected.
        std::optional<std::string> Typed;
        bool Restored;
        Esito Outcome;
        // The question cancelled, rather than answered with what is typed.
        bool Cancelled = false;
    };
    const Caso casi[] = {
        {locked, "CHIAVE", true, Esito::Riuscito},
        {locked, "chiave", true, Esito::Riuscito},
        {locked, "Chiave", true, Esito::Riuscito},
        {locked, "chiavi", false, Esito::PasswordErrata},
        {locked, "", false, Esito::Annullato, true},
        {locked, "", false, Esito::Annullato},
        {open, std::nullopt, true, Esito::Riuscito},
    };
    const Snapshot before = Take();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Package + " / " + caso.Typed.value_or("(nessuna domanda)") +
                     (caso.Cancelled ? " (annullata)" : ""));
        Change();
        const Snapshot changed = Take();
        if (caso.Typed)
            support::Answer(
                [typed = *caso.Typed, cancelled = caso.Cancelled](vcl::TModalCall& call) {
                    if (cancelled)
                        return vcl::IDCANCEL;
                    call.Value = QString::fromStdString(typed);
                    return vcl::IDOK;
                },
                "password");
        EXPECT_EQ(Engine->RestoreAskingPassword(clsString::FromStdString(caso.Package),
                                                clsString::FromStdString(Database)),
                  caso.Restored);
        support::CheckModalAnswers();
        EXPECT_EQ(Engine->LastRestoreOutcome(), caso.Outcome);
        EXPECT_EQ(Take(), caso.Restored ? before : changed);
        if (caso.Restored)
            continue;
        EXPECT_EQ(Engine->LastRestoreMessage().ToStdString(),
                  caso.Outcome == Esito::Annullato
                      ? "Ripristino annullato: l'archivio non \xE8 stato toccato."
                      : "La password non \xE8 quella del backup: l'archivio non \xE8 stato toccato.");
        ASSERT_TRUE(Restore(open));
        EXPECT_EQ(Take(), before);
    }
}

// Every file a backup writes is its owner's alone whatever the umask, and so are their folders, also a private
// folder and a backups' folder that had a wider mode.
TEST_P(BackupTest, BackupsAndTheirFoldersAreTheOwnersOnlyWhateverTheUmask)
{
    EXPECT_TRUE(App->WriteSetting(clsString("CopiaBackup"), clsString("1")));
    Engine->LoadSettings();
    for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const support::Umask umask(mask);
        for (const char* folder : {"/Priv", "/Chiavetta"}) {
            fs::remove_all(Root + folder);
            fs::create_directories(Root + folder);
            fs::permissions(Root + folder, fs::perms::all);
        }
        // Into the backups' folder; without it, into the private folder's copies.
        const std::string package =
            Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr));
        ASSERT_FALSE(package.empty());
        EXPECT_EQ(fs::path(package).parent_path(), fs::path(Root + "/Chiavetta"));
        EXPECT_EQ(support::Modo(package), 0600u);
        EXPECT_EQ(support::Modo(Root + "/Chiavetta"), 0700u);
        fs::remove_all(Root + "/Chiavetta");
        const std::string copia =
            Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr));
        ASSERT_FALSE(copia.empty());
        EXPECT_EQ(support::Modo(copia), 0600u);
        const fs::path folder = fs::path(copia).parent_path();
        for (const fs::path& privata : {folder, folder.parent_path(), fs::path(Root + "/Priv")})
            EXPECT_EQ(support::Modo(privata.string()), 0700u) << privata;
        const std::string dossiers = Std(Engine->BackupDossiers(clsString("C1"), nullptr, nullptr));
        EXPECT_EQ(support::Modo(dossiers), 0600u);
        // The backups' folder plugged in while the package is written, with a file of the backup's name that
        // others may read: the backup is copied over it, its owner's alone. The earlier copy goes first, or a
        // backup of the same second would take another name and be copied beside that file.
        fs::remove_all(folder);
        const std::string stick = Root + "/Chiavetta";
        const std::string made = Std(Engine->BackupArchives(
            false, true, clsString(),
            [](void* folder, int, int) {
                const std::string& path = *static_cast<const std::string*>(folder);
                fs::create_directories(path);
                fs::permissions(path, fs::perms::all);
                for (const fs::path& work : WorkFolders())
                    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work))
                        if (entry.path().extension() == ".bak") {
                            const std::string old = path + "/" + entry.path().stem().string() + ".dat";
                            std::ofstream(old) << "vecchio";
                            fs::permissions(old, static_cast<fs::perms>(0644));
                        }
            },
            const_cast<std::string*>(&stick)));
        ASSERT_FALSE(made.empty());
        const std::string copied = stick + "/" + fs::path(made).filename().string();
        EXPECT_EQ(Content(copied), Content(made));
        EXPECT_EQ(support::Modo(copied), 0600u);
        EXPECT_EQ(support::Modo(stick), 0700u);
        // Over the file that was there, not beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(stick), fs::directory_iterator()), 1);
    }
}

// Makes the package's name a folder that a rename cannot replace, once the database's copy is made: the packing
// then fails at its very end.
void BlockPackageName(void*, int, int)
{
    for (const fs::path& work : WorkFolders())
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work))
            if (entry.path().extension() == ".bak")
                fs::create_directories(fs::path(entry.path()).replace_extension(".dat") / "occupato");
}

// A backup with a password leaves no plain copy of the database beside its package, packed or not.
TEST_P(BackupTest, APasswordBackupLeavesNoPlainCopyBesideItsPackageEvenWhenPackingFails)
{
    const auto files = [this] {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root + "/Priv"))
            if (entry.is_regular_file())
                found.push_back(entry.path().string());
        return found;
    };
    const std::string package = Backup("Chiave");
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(files(), std::vector<std::string>{package});

    fs::remove_all(Root + "/Priv");
    std::string root = Root + "/Priv";
    fs::create_directories(root);
    EXPECT_EQ(Std(Engine->BackupDatabase(clsString("Condavero_X"), clsString("Chiave"),
                                         BlockPackageName, &root)),
              "");
    EXPECT_TRUE(files().empty()) << files().front();
    EXPECT_TRUE(WorkFolders().empty());

    // Without a password no copy of the database stays beside its package either.
    fs::remove_all(Root + "/Priv");
    const std::string plain = Backup();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(files(), std::vector<std::string>{plain});
}

// Takes the database's copy away as its packing begins: the package then lacks it.
void RemoveDatabaseCopy(void*, int, int)
{
    for (const fs::path& work : WorkFolders())
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work))
            if (entry.path().extension() == ".bak")
                fs::remove(entry.path());
}

// A package that lacks the database's copy is no backup: it is reported as failed and nothing is kept.
TEST_P(BackupTest, APackageWithoutTheDatabasesCopyIsReportedAndNotKept)
{
    EXPECT_EQ(Std(Engine->BackupArchives(false, true, clsString(), RemoveDatabaseCopy,
                                         nullptr)),
              "");
    EXPECT_EQ(App->Messages, std::vector<std::string>{"E:Non posso eseguire il backup!"});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root))
        EXPECT_NE(entry.path().extension(), ".dat") << entry.path();
    EXPECT_TRUE(WorkFolders().empty());
}

TEST_P(BackupTest, AMasterBackupBesideTheRealOneIsNeverRestored)
{
    const Snapshot before = Take();
    const std::string folder = Root + "/copie";
    fs::create_directories(folder);
    const std::string real = folder + "/condavero_sql.Condavero_X.bak";
    ASSERT_TRUE(IsPostgres() ? DumpPostgres(Connection.ConnectionString, real, std::string())
                             : DumpSqliteFile(Archive, real));
    OtherBackup(folder + "/master_sql.Condavero_X.bak");
    OtherBackup(folder + "/zz_MASTER.bak");
    const std::string both = Root + "/due.dat";
    ASSERT_GT(vornbase::clsPackage::PackFileList(clsString::FromStdString(both), clsString::FromStdString(folder),
                                                 clsString("*.bak"), 2, clsString(), vornbase::clsCStrings(),
                                                 nullptr, nullptr),
              0);
    Change();
    ASSERT_TRUE(Restore(both));
    EXPECT_EQ(Take(), before);

    // The same files in a zip file: restored from the extracted file.
    Change();
    const std::string zipped = Root + "/copia.zip";
    int error = 0;
    zip_t* archive = zip_open(zipped.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    zip_file_add(archive, "master.bak", zip_source_file(archive, (folder + "/zz_MASTER.bak").c_str(), 0, 0), 0);
    zip_file_add(archive, "dentro/vero.bak", zip_source_file(archive, real.c_str(), 0, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    ASSERT_TRUE(Restore(zipped));
    EXPECT_EQ(Take(), before);
}

TEST_P(BackupTest, ADamagedPackageRestoresNothingAndLeavesTheArchiveUntouched)
{
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    Change();
    const Snapshot changed = Take();

    const std::string damaged = Root + "/rotto.dat";
    fs::copy_file(package, damaged);
    {
        std::fstream file(damaged, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(fs::file_size(damaged) / 2));
        file.write("\x13\x37\x13\x37\x13\x37\x13\x37", 8);
    }
    EXPECT_FALSE(Restore(damaged));
    EXPECT_EQ(Take(), changed);

    // A sound package around a cut backup file.
    const std::string cutFolder = Root + "/taglio";
    fs::create_directories(cutFolder);
    const std::string whole = Content(package.substr(0, package.size() - 3) + "bak");
    std::ofstream(cutFolder + "/tagliato.bak", std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    const std::string cut = Root + "/tagliato.dat";
    ASSERT_GT(vornbase::clsPackage::PackFileList(clsString::FromStdString(cut), clsString::FromStdString(cutFolder),
                                                 clsString("*.bak"), 2, clsString(), vornbase::clsCStrings(),
                                                 nullptr, nullptr),
              0);
    EXPECT_FALSE(Restore(cut));
    EXPECT_EQ(Take(), changed);
    // A backup file of the archive's own kind that does not restore is said as failed; a ".bak" of another kind, as
    // no backup of ours.
    const std::string dump = Root + "/intera.bak";
    ASSERT_TRUE(IsPostgres() ? DumpPostgres(Connection.ConnectionString, dump, std::string())
                             : DumpSqliteFile(Archive, dump));
    const std::string sound = Content(dump);
    using Esito = clsEngine::EsitoRipristino;
    for (const auto& [bytes, outcome] :
         {std::pair{sound.substr(0, sound.size() / 2), Esito::NonRiuscito},
          std::pair{std::string("appunti"), Esito::NonBackup}}) {
        std::ofstream(cutFolder + "/tagliato.bak", std::ios::binary | std::ios::trunc) << bytes;
        fs::remove(cut);
        ASSERT_GT(vornbase::clsPackage::PackFileList(clsString::FromStdString(cut), clsString::FromStdString(cutFolder),
                                                     clsString("*.bak"), 2, clsString(), vornbase::clsCStrings(),
                                                     nullptr, nullptr),
                  0);
        EXPECT_FALSE(Restore(cut));
        EXPECT_EQ(Engine->LastRestoreOutcome(), outcome) << bytes.size();
        EXPECT_EQ(Take(), changed);
    }

    EXPECT_FALSE(Restore(Root + "/manca.dat"));
    EXPECT_EQ(Take(), changed);
    if (!IsPostgres()) {
        // The open archive's write-ahead log files are its own.
        const auto leftovers = std::count_if(fs::directory_iterator(Root + "/Archivi"), fs::directory_iterator(),
                                             [](const fs::directory_entry& voce) {
                                                 const std::string nome = voce.path().filename().string();
                                                 return nome != "condavero.db-wal" && nome != "condavero.db-shm";
                                             });
        EXPECT_EQ(leftovers, 1) << "no file restored aside is left";
    }
}

// Several backup files in one package are restored in order; the result is the last one's.
TEST_P(BackupTest, EveryBackupFileOfAPackageIsRestoredInTurn)
{
    const Snapshot before = Take();
    const std::string dump = Root + "/intera.bak";
    ASSERT_TRUE(IsPostgres() ? DumpPostgres(Connection.ConnectionString, dump, std::string())
                             : DumpSqliteFile(Archive, dump));
    const std::string whole = Content(dump);
    const std::string folder = Root + "/due";
    fs::create_directories(folder);
    const auto pack = [&](const std::string& first, const std::string& second) {
        std::ofstream(folder + "/a.bak", std::ios::binary | std::ios::trunc) << first;
        std::ofstream(folder + "/b.bak", std::ios::binary | std::ios::trunc) << second;
        const std::string name = Root + "/due.dat";
        EXPECT_GT(vornbase::clsPackage::PackFileList(clsString::FromStdString(name), clsString::FromStdString(folder),
                                                     clsString("*.bak"), 2, clsString(), vornbase::clsCStrings(),
                                                     nullptr, nullptr),
                  0);
        return name;
    };
    const std::string cut = whole.substr(0, whole.size() / 2);
    Change();
    EXPECT_TRUE(Restore(pack(cut, whole)));
    EXPECT_EQ(Take(), before);
    Change();
    EXPECT_FALSE(Restore(pack(whole, cut))) << "the result is the second file's";
    EXPECT_EQ(Take(), before) << "the first file was restored whole";
    // A backup file in a folder of the package is restored from where it is unpacked.
    fs::create_directories(Root + "/annidato/copie/2025");
    fs::copy_file(dump, Root + "/annidato/copie/2025/intera.bak");
    const std::string nested = Root + "/annidato.dat";
    ASSERT_GT(vornbase::clsPackage::PackFileList(clsString::FromStdString(nested),
                                                 clsString::FromStdString(Root + "/annidato"), clsString("*.bak"), 2,
                                                 clsString(), vornbase::clsCStrings(), nullptr, nullptr),
              0);
    Change();
    EXPECT_TRUE(Restore(nested));
    EXPECT_EQ(Take(), before);
    // A plain copy named in capitals, as another system writes it, is restored as well.
    const std::string capitals = Root + "/INTERA.BAK";
    fs::copy_file(dump, capitals);
    Change();
    EXPECT_TRUE(Restore(capitals));
    EXPECT_EQ(Take(), before);
}

// The server's provider is known however it is spelt: its backup is the server's own dump.
TEST_P(BackupTest, TheServersProviderIsKnownHoweverItIsSpelt)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the archive file has one provider";
    const Snapshot before = Take();
    const std::string given = Connection.ConnectionString;
    for (const char* provider : {"postgres", "POSTGRESQL"}) {
        SCOPED_TRACE(provider);
        Connection.ConnectionString = std::regex_replace(given, std::regex("Provider=PostgreSQL"),
                                                         std::string("Provider=") + provider);
        const std::string package = Backup();
        ASSERT_FALSE(package.empty());
        Change();
        EXPECT_TRUE(Restore(package));
        EXPECT_EQ(Take(), before);
    }
    Connection.ConnectionString = given;
}

// A restore whose statements fail part way is refused whole: nothing of it stays and the user is told it failed.
TEST_P(BackupTest, ARestoreWhoseStatementsFailPartWayChangesNothing)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the archive file is replaced whole or not at all";
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    // The type of the backup's names is gone: its table of persons cannot be made again.
    Connection.Execute("drop extension citext cascade");
    const Snapshot changed = Take();
    EXPECT_FALSE(Restore(package));
    EXPECT_EQ(Engine->LastRestoreOutcome(), clsEngine::EsitoRipristino::NonRiuscito);
    EXPECT_EQ(Engine->LastRestoreMessage().ToStdString(), "Purtroppo non \xE8 stato possibile completare il ripristino.");
    EXPECT_EQ(Take(), changed);
}

TEST_P(BackupTest, NoDatabaseNameOrMasterRestoresNothing)
{
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    Change();
    const Snapshot changed = Take();
    for (const char* name : {"", "master", "MASTER"})
        EXPECT_FALSE(Engine->RestoreDatabase(clsString::FromStdString(package), clsString(name), clsString()))
            << name;
    EXPECT_TRUE(Connection.Connected());
    EXPECT_EQ(Take(), changed);
}

TEST_P(BackupTest, WithoutAConnectionNothingIsMade)
{
    Engine->SetConnection(nullptr);
    EXPECT_TRUE(Backup().empty());
    EXPECT_FALSE(fs::exists(Root + "/Priv/Copie"));
    EXPECT_EQ(Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr)), "");
    // A connection that is closed makes none either.
    Engine->SetConnection(&Connection);
    Connection.Close();
    EXPECT_TRUE(Backup().empty());
    EXPECT_FALSE(fs::exists(Root + "/Priv/Copie"));
}

TEST_P(BackupTest, ArchivesAreBackedUpCopiedAndSentAsTheSettingsSay)
{
    EXPECT_TRUE(App->WriteSetting(clsString("CopiaBackup"), clsString("1")));
    Engine->LoadSettings();
    fs::create_directories(Root + "/Chiavetta");
    const std::string package =
        Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr));
    ASSERT_FALSE(package.empty());
    EXPECT_NE(package.find("_sql.Condavero_."), std::string::npos) << "an empty customer code leaves the '_'";
    // The package is written into the backups' folder itself: nothing more to copy.
    EXPECT_EQ(fs::path(package).parent_path(), fs::path(Root + "/Chiavetta"));
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"Backup archivi...", "ok"}));
    EXPECT_TRUE(App->Messages.empty());

    // Sent to support: the request is noted in the archive folder, dated by the program's clock, and the package
    // goes up in parts.
    const support::OrologioFisso orologio(db::EncodeDateTime({2025, 3, 14, 9, 26, 53}));
    App->Progress.clear();
    App->SetCustomerCode(clsString("C123"));
    App->SiteAddress = clsString("https://www.condavero.example");
    EXPECT_TRUE(App->WriteSetting(clsString("Backup"), clsString::FromStdString(Root + "/manca")));
    Engine->LoadSettings();
    vcl::TakeOpenedUrls();
    const std::string sent =
        Std(Engine->BackupArchives(true, false, clsString(), nullptr, nullptr));
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(vcl::TakeOpenedUrls().isEmpty()) << "a backup sent opens no folder";
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"Backup archivi...", "Invio gli archivi...",
                                                       "Copio il backup in " + Root + "/manca", "ok"}));
    EXPECT_NE(sent.find("_sql.Condavero_C123."), std::string::npos);
    EXPECT_EQ(App->Uploads, std::vector<std::string>{
                                "https://www.condavero.example/assistenza/archivi/ archivi 4194304 " + sent});
    EXPECT_EQ(App->Messages, (std::vector<std::string>{"E:Errore di connessione WEB",
                                                       "E:Non posso copiare il backup in " + Root + "/manca!"}));
    const std::string note = Content(Root + "/Archivi/a.txt");
    EXPECT_EQ(support::Modo(Root + "/Archivi/a.txt"), 0600u) << "the request is its owner's alone";
    EXPECT_EQ(note, "\r\n_________________________ 14/03/2025 09:26:53\r\nLa stampa non parte\r\nemail = "
                    "studio@example.it\r\n");
    // An upload that ends well says so.
    App->AcceptUpload = true;
    App->Messages.clear();
    ASSERT_FALSE(Std(Engine->BackupArchives(true, false, clsString(), nullptr, nullptr)).empty());
    EXPECT_EQ(App->Messages,
              (std::vector<std::string>{"I:Ho finito.", "E:Non posso copiare il backup in " + Root + "/manca!"}));
    EXPECT_EQ(App->Uploads.size(), 2u);
    EXPECT_EQ(Content(Root + "/Archivi/a.txt"), note + note) << "each request is added to those before it";

    // A cancelled request makes no backup.
    App->AnswerRequest = false;
    App->Messages.clear();
    EXPECT_EQ(Std(Engine->BackupArchives(true, false, clsString(), nullptr, nullptr)), "");
    EXPECT_TRUE(App->Messages.empty());
    EXPECT_EQ(App->Uploads.size(), 2u);
}

TEST_P(BackupTest, ARequestThatCannotBeNotedSendsNothing)
{
    App->SetCustomerCode(clsString("C123"));
    App->SiteAddress = clsString("https://www.condavero.example");
    // A folder where the notes go: the request cannot be added, the user is told and nothing is made or sent.
    fs::create_directories(Root + "/Archivi/a.txt");
    App->Progress.clear();
    EXPECT_EQ(Std(Engine->BackupArchives(true, true, clsString(), nullptr, nullptr)), "");
    EXPECT_EQ(App->Messages, std::vector<std::string>{"E:Non posso scrivere la richiesta in " + Root +
                                                      "/Archivi/a.txt!"});
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"Backup archivi...", "ok"}));
    EXPECT_TRUE(App->Uploads.empty());
    EXPECT_TRUE(fs::is_directory(Root + "/Archivi/a.txt"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root)) {
        EXPECT_NE(entry.path().extension(), ".dat") << entry.path();
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_P(BackupTest, WithoutTheSiteAddressNothingIsSentToSupport)
{
    App->SiteAddress = clsString();
    EXPECT_EQ(Std(Engine->BackupArchives(true, true, clsString(), nullptr, nullptr)), "");
    EXPECT_EQ(App->Requests, 0);
    EXPECT_TRUE(App->Uploads.empty());
    EXPECT_EQ(App->Messages, std::vector<std::string>{
                                 "E:Manca l'indirizzo del sito: non posso inviare gli archivi all'assistenza!"});
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"Backup archivi...", "ok"})) << "the progress is closed";
    EXPECT_FALSE(fs::exists(Root + "/Archivi/a.txt"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root))
        EXPECT_NE(entry.path().extension(), ".dat") << entry.path();
}

TEST_P(BackupTest, ABackupNotSentOpensItsFolder)
{
    vcl::TakeOpenedUrls();
    const std::string package =
        Std(Engine->BackupArchives(false, false, clsString(), nullptr, nullptr));
    const QList<QUrl> urls = vcl::TakeOpenedUrls();
    ASSERT_FALSE(package.empty());
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls[0].toLocalFile().toStdString(), fs::path(package).parent_path().string());
}

TEST_P(BackupTest, ABackupOnAFullDiskSaysSoAndLeavesNothing)
{
    std::string package;
    {
        const support::FileSizeLimit pieno(2048);
        ASSERT_TRUE(pieno.Set());
        package = Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr));
    }
    EXPECT_EQ(package, "");
    ASSERT_EQ(App->Messages.size(), 1u);
    EXPECT_EQ(App->Messages[0].rfind("E:Non posso eseguire il backup!\n\nIl disco \xE8 pieno: non c'\xE8 pi\xF9 "
                                     "spazio in ",
                                     0),
              0u)
        << App->Messages[0];
    EXPECT_TRUE(WorkFolders().empty());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root))
        EXPECT_TRUE(entry.path().extension() != ".dat" && entry.path().extension() != ".bak") << entry.path();

    // The next backup, failing with room on the disk, is not told of the full disk.
    App->Messages.clear();
    EXPECT_EQ(Std(Engine->BackupArchives(false, true, clsString(), RemoveDatabaseCopy, nullptr)), "");
    EXPECT_EQ(App->Messages, std::vector<std::string>{"E:Non posso eseguire il backup!"});
}

// The backups' folder alone full (a stick of a few bytes), the work folder with room: the message names the stick.
// The stick is a small memory disk mounted in a mount namespace of the child's own, which needs the right to mount.
TEST_P(BackupTest, ABackupOntoAFullBackupsFolderNamesThatFolder)
{
    const std::string stick = Root + "/Chiavetta";
    const std::string said = Root + "/detto.txt";
    fs::create_directories(stick);
    const pid_t figlio = fork();
    if (figlio == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("condavero-chiavetta", stick.c_str(), "tmpfs", 0, "size=4k,mode=0700") != 0)
            _exit(3);
        {
            // Every block of the stick taken.
            std::ofstream riempitivo(stick + "/riempitivo", std::ios::binary);
            const std::string blocco(4096, 'x');
            for (int i = 0; i < 4 && riempitivo.write(blocco.data(), blocco.size()); ++i) {
            }
        }
        const std::string package =
            Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr));
        std::ofstream out(said, std::ios::binary);
        out << package << "\n";
        for (const std::string& message : App->Messages)
            out << message << "\n";
        // What the failed copy left on the stick beside the filler.
        for (const fs::directory_entry& entry : fs::directory_iterator(stick))
            out << entry.path().filename().string() << "\n";
        _exit(out.flush() ? 0 : 4);
    }
    ASSERT_GT(figlio, 0);
    int stato = 0;
    if (!support::Attendi("the backup onto the full stick", [&] { return waitpid(figlio, &stato, WNOHANG) == figlio; })) {
        kill(figlio, SIGKILL);
        waitpid(figlio, &stato, 0);
        return;
    }
    ASSERT_TRUE(WIFEXITED(stato));
    if (WEXITSTATUS(stato) == 3)
        GTEST_SKIP() << "no right to mount a memory disk here";
    ASSERT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(Content(said), "\nE:Non posso eseguire il backup!\n\nIl disco \xE8 pieno: non c'\xE8 pi\xF9 spazio in " +
                                 stick + ".\nriempitivo\n");
    EXPECT_TRUE(WorkFolders().empty());
}

// A folder whose quota or inodes are used up refuses even the probe's file: that is a full disk too, another refusal
// is not.
TEST_P(BackupTest, AFolderThatRefusesNewFilesForLackOfRoomIsToldFull)
{
    const std::pair<int, bool> cases[] = {{EDQUOT, true}, {ENOSPC, true}, {EACCES, false}};
    for (const auto& [refusal, full] : cases) {
        SCOPED_TRACE(refusal);
        App->Messages.clear();
        probeRefused = refusal;
        const std::string package = Std(Engine->BackupArchives(false, true, clsString(), RemoveDatabaseCopy, nullptr));
        probeRefused = 0;
        EXPECT_EQ(package, "");
        ASSERT_EQ(App->Messages.size(), 1u);
        const std::string said = App->Messages[0];
        if (full)
            EXPECT_TRUE(std::regex_match(said, std::regex("E:Non posso eseguire il backup!\n\nIl disco \xE8 pieno: non "
                                                          "c'\xE8 pi\xF9 spazio in .*/condavero-backup-[0-9]+-.{6}\\.")))
                << said;
        else
            EXPECT_EQ(said, "E:Non posso eseguire il backup!");
    }
}

TEST_P(BackupTest, AFailedBackupIsReportedAndLeavesNoPackage)
{
    if (IsPostgres())
        Connection.ConnectionString = WithCatalog(Connection.ConnectionString, "manca_questo");
    else
        fs::remove(Archive);
    EXPECT_EQ(Std(Engine->BackupArchives(false, true, clsString(), nullptr, nullptr)), "");
    EXPECT_EQ(App->Messages, std::vector<std::string>{"E:Non posso eseguire il backup!"});
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root + "/Priv"))
        EXPECT_NE(entry.path().extension(), ".dat") << entry.path();
}

TEST_P(BackupTest, DossiersArePackedWhole)
{
    fs::create_directories(Root + "/Archivi/Fascicoli/2026/Rossi");
    std::ofstream(Root + "/Archivi/Fascicoli/verbale.txt") << "verbale";
    std::ofstream(Root + "/Archivi/Fascicoli/2026/Rossi/fattura.xml") << "<f/>";
    // A file without an extension is a dossier's file too.
    std::ofstream(Root + "/Archivi/Fascicoli/2026/LEGGIMI") << "leggimi";
    const std::string package = Std(Engine->BackupDossiers(clsString("C123"), nullptr, nullptr));
    EXPECT_TRUE(std::regex_match(package, std::regex(Root + "/Priv/Copie/(\\d{14})/fascicoli_C123\\.\\1\\.dat")))
        << package;
    const std::string cartella = Root + "/fuori";
    fs::create_directories(cartella + "/2026/Rossi");
    vornbase::clsCStrings names;
    vornbase::PackageReport report;
    vornbase::clsPackage::Unpack(clsString::FromStdString(package), clsString::FromStdString(cartella), clsString(),
                                 &names, &report);
    EXPECT_TRUE(report.IsComplete());
    EXPECT_EQ(Content(cartella + "/verbale.txt"), "verbale");
    EXPECT_EQ(Content(cartella + "/2026/Rossi/fattura.xml"), "<f/>");
    EXPECT_EQ(Content(cartella + "/2026/LEGGIMI"), "leggimi");
}

// A dossiers' backup that the disk cannot hold leaves no part of its package among the copies, also with a stick
// folder there; with room the package is there whole.
TEST_P(BackupTest, ADossiersBackupTheDiskCannotHoldLeavesNoPartOfItsPackage)
{
    fs::create_directories(Root + "/Chiavetta");
    fs::create_directories(Root + "/Archivi/Fascicoli");
    std::mt19937 caso(7);
    std::string verbale(200000, ' ');
    for (char& c : verbale)
        c = static_cast<char>('a' + caso() % 26);
    std::ofstream(Root + "/Archivi/Fascicoli/verbale.txt") << verbale;
    const auto pacchetti = [this] {
        std::vector<std::string> trovati;
        for (const char* cartella : {"/Chiavetta", "/Priv"})
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root + cartella))
                if (entry.is_regular_file())
                    trovati.push_back(entry.path().string());
        return trovati;
    };
    {
        const support::FileSizeLimit pieno(4096);
        ASSERT_TRUE(pieno.Set());
        EXPECT_EQ(Std(Engine->BackupDossiers(clsString("C1"), nullptr, nullptr)), "");
    }
    EXPECT_EQ(pacchetti(), std::vector<std::string>{}) << "a half-written package stays";
    const std::string package = Std(Engine->BackupDossiers(clsString("C1"), nullptr, nullptr));
    EXPECT_EQ(pacchetti(), std::vector<std::string>{package});
    vornbase::PackageReport report;
    vornbase::clsCStrings names;
    fs::create_directories(Root + "/fuori");
    vornbase::clsPackage::Unpack(clsString::FromStdString(package), clsString::FromStdString(Root + "/fuori"),
                                 clsString(), &names, &report);
    EXPECT_TRUE(report.IsComplete());
    EXPECT_EQ(Content(Root + "/fuori/verbale.txt"), verbale);
}

// Takes every dossier away as the packing begins: none of them is in the package.
void RemoveDossiers(void* folder, int, int)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(*static_cast<std::string*>(folder)))
        if (entry.is_regular_file())
            fs::remove(entry.path());
}

// A dossiers' package that lacks the files it listed is no backup: nothing is given back and nothing is kept.
TEST_P(BackupTest, ADossiersPackageWithoutTheFilesItListedIsNotKept)
{
    std::string dossiers = Root + "/Archivi/Fascicoli";
    fs::create_directories(dossiers + "/2026");
    std::ofstream(dossiers + "/verbale.txt") << "verbale";
    std::ofstream(dossiers + "/2026/fattura.xml") << "<f/>";
    EXPECT_EQ(Std(Engine->BackupDossiers(clsString("C1"), RemoveDossiers, &dossiers)), "");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root + "/Priv"))
        EXPECT_NE(entry.path().extension(), ".dat") << entry.path();
}

// Puts a folder where the package's copy into the stick folder is begun, once the database's copy is made: the
// copy into place then fails.
void BlockCopyIntoPlace(void* stick, int, int)
{
    for (const fs::path& work : WorkFolders())
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work))
            if (entry.path().extension() == ".bak")
                fs::create_directories(*static_cast<std::string*>(stick) + "/." +
                                       entry.path().stem().string() + ".dat.parziale-" + std::to_string(getpid()));
}

// A copy into the stick folder that fails is reported, and leaves nothing beside the user's own files there.
TEST_P(BackupTest, ACopyIntoTheStickFolderThatFailsLeavesNothingThere)
{
    std::string stick = Root + "/Chiavetta";
    fs::create_directories(stick);
    std::ofstream(stick + "/mio.txt") << "mio";
    EXPECT_EQ(Std(Engine->BackupArchives(false, true, clsString(), BlockCopyIntoPlace,
                                         &stick)),
              "");
    EXPECT_EQ(App->Messages, std::vector<std::string>{"E:Non posso eseguire il backup!"});
    std::vector<std::string> there;
    for (const fs::directory_entry& entry : fs::directory_iterator(stick))
        there.push_back(entry.path().filename().string());
    EXPECT_EQ(there, std::vector<std::string>{"mio.txt"});
    EXPECT_TRUE(WorkFolders().empty());
}

TEST_P(BackupTest, ThePasswordIsInNoCommandLineNoEnvironmentAndNoLogAndTheToolsWriteForTheOwnerOnly)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite has no password";
    const support::Umask umask(022);
    const std::string secret = "Segr:et0\\x";
    const std::string given = Connection.ConnectionString;
    // Stand-ins for the tools record what they were given.
    const std::string tools = Root + "/tools";
    fs::create_directories(tools);
    for (const char* tool : {"pg_dump", "pg_restore", "psql"}) {
        std::ofstream script(tools + "/" + tool);
        script << "#!/bin/sh\n"
                  "{ echo \"ARGS: $*\"; tr '\\0' ' ' < /proc/$$/cmdline; echo; env | grep -v '^PGPASSFILE='\n"
                  "  echo \"UMASK: $(umask)\"\n"
                  "  for a in \"$@\"; do case \"$a\" in --file=*) f=\"${a#--file=}\";\n"
                  "    [ -e \"$f\" ] && echo \"READ: ${f##*/} $(stat -c %a \"$f\")\";; esac; done\n"
                  "  if [ -n \"$PGPASSFILE\" ]; then echo \"MODE: $(stat -c %a \"$PGPASSFILE\")\";\n"
                  "    printf 'FILE: %s\\n' \"$(cat \"$PGPASSFILE\")\"; echo \"PATH: $PGPASSFILE\"; fi\n"
                  "} >> \""
               << tools << "/record.txt\"\n"
                  "for a in \"$@\"; do case \"$a\" in --file=*) printf 'PGDMP' > \"${a#--file=}\";; esac; done\n"
                  "echo 'messaggio dello strumento' >&2\n";
        script.close();
        fs::permissions(tools + "/" + tool, fs::perms::owner_all);
    }
    const std::string path = std::getenv("PATH");
    // Under either keyword; a password of the session itself is not what the tools that connect get (the two that
    // only read the backup keep the session's environment as it is).
    setenv("PGPASSWORD", "della-sessione", 1);
    for (const char* keyword : {"Password", "Pwd"}) {
        SCOPED_TRACE(keyword);
        Connection.ConnectionString = given + ";" + keyword + "=" + secret;
        fs::remove(tools + "/record.txt");
        fs::remove_all(Root + "/Priv");
        if (!Connection.Connected())
            Engine->Connect();
        setenv("PATH", (tools + ":" + path).c_str(), 1);
        const std::string package = Backup();
        const bool restored = Restore(package);
        setenv("PATH", path.c_str(), 1);
        EXPECT_FALSE(package.empty());
        EXPECT_TRUE(restored);

        const std::string record = Content(tools + "/record.txt");
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; start < record.size(); start = end + 1) {
            end = record.find('\n', start);
            if (end == std::string::npos)
                end = record.size();
            lines.push_back(record.substr(start, end - start));
        }
        int passFiles = 0;
        int umasks = 0;
        int svuota = 0;
        int sessionPasswords = 0;
        for (const std::string& line : lines) {
            if (line.rfind("FILE: ", 0) == 0) {
                EXPECT_EQ(line, "FILE: *:*:*:*:Segr\\:et0\\\\x");
                ++passFiles;
            } else if (line.rfind("MODE: ", 0) == 0) {
                EXPECT_EQ(line, "MODE: 600");
            } else if (line.rfind("UMASK: ", 0) == 0) {
                // What the tools write (the plain copy, the restore's script) is their owner's from the first byte.
                EXPECT_EQ(line, "UMASK: 0077");
                ++umasks;
            } else if (line.rfind("READ: ", 0) == 0) {
                // What the program wrote for the tools to read (the restore's clearing script) is the owner's too.
                EXPECT_TRUE(line.ends_with(" 600")) << line;
                svuota += line.rfind("READ: svuota.sql ", 0) == 0 ? 1 : 0;
            } else if (line.rfind("PATH: ", 0) == 0) {
                EXPECT_FALSE(fs::exists(line.substr(6))) << "the password file is gone";
            } else if (line == "PGPASSWORD=della-sessione") {
                ++sessionPasswords;
            } else {
                EXPECT_EQ(line.find("Segr"), std::string::npos) << line;
                EXPECT_EQ(line.find("PGPASSWORD"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(passFiles, 2);
        EXPECT_GT(umasks, 0);
        EXPECT_EQ(svuota, 1);
        EXPECT_EQ(sessionPasswords, 2);
        EXPECT_TRUE(FilesHolding(Root + "/Priv", "Segr").empty());
        const std::vector<std::string> logs = FilesHolding(Root + "/Priv", "messaggio dello strumento");
        EXPECT_FALSE(logs.empty()) << "the tool's log is kept";
        // The backup and the tool's log kept beside it are the owner's alone, whatever the umask.
        for (const std::string& file : logs)
            EXPECT_EQ(support::Modo(file) & 0777, 0600u) << file;
        if (!package.empty())
            EXPECT_EQ(support::Modo(package) & 0777, 0600u) << package;
    }
    unsetenv("PGPASSWORD");
    Connection.ConnectionString = given + ";Password=" + secret;

    // The real tools with the password in the connection string (the test cluster trusts its user).
    fs::remove_all(Root + "/Priv");
    const Snapshot before = Take();
    const std::string real = Backup();
    ASSERT_FALSE(real.empty());
    Change();
    ASSERT_TRUE(Restore(real));
    Connection.ConnectionString = WithCatalog(std::getenv("CONDAVERO_PG"), Database);
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(FilesHolding(Root + "/Priv", "Segr").empty());
}

TEST_P(BackupTest, ARestoreSaysWhetherThePasswordThePackageOrTheFileItselfStoppedIt)
{
    const std::string locked = Root + "/chiuso.dat";
    fs::rename(Backup("Chiave"), locked);
    const std::string open = Backup();
    ASSERT_FALSE(open.empty());
    const std::string cut = Root + "/tagliato.dat";
    const std::string whole = Content(open);
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    // A protected package with bytes spoilt inside: its right password opens it, its content is damaged.
    const std::string spoilt = Root + "/rovinato.dat";
    std::string spoiltBytes = Content(locked);
    for (std::size_t at = spoiltBytes.size() * 2 / 3, end = at + 64; at < end && at < spoiltBytes.size(); ++at)
        spoiltBytes[at] = static_cast<char>(spoiltBytes[at] ^ 0x55);
    std::ofstream(spoilt, std::ios::binary) << spoiltBytes;
    const std::string other = Root + "/altro.dat";
    std::ofstream(other, std::ios::binary) << "Questo non \xE8 un backup.";
    const std::string foreignFolder = Root + "/estraneo";
    fs::create_directories(foreignFolder);
    std::ofstream(foreignFolder + "/note.txt") << "appunti";
    // A zip file broken after its first bytes, and a whole zip file of no entries.
    const std::string brokenZip = Root + "/rotto.zip";
    std::ofstream(brokenZip, std::ios::binary) << "PK\x03\x04 non \xE8 un file zip intero";
    const std::string broken7z = Root + "/rotto.7z";
    std::ofstream(broken7z, std::ios::binary) << "7z\xBC\xAF\x27\x1C non \xE8 un archivio intero";
    // A protected package cut short: whatever the password, its walk stops before the end.
    const std::string cutLocked = Root + "/chiuso-tagliato.dat";
    const std::string lockedBytes = Content(locked);
    std::ofstream(cutLocked, std::ios::binary) << lockedBytes.substr(0, lockedBytes.size() * 2 / 3);
    const std::string emptyZip = Root + "/vuoto.zip";
    std::ofstream(emptyZip, std::ios::binary) << std::string("PK\x05\x06", 4) << std::string(18, '\0');
    // A file that cannot be opened to be read, here a socket, is no backup either.
    const std::string unreadable = Root + "/presa.bak";
    const int presa = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(presa, 0);
    sockaddr_un indirizzo{};
    indirizzo.sun_family = AF_UNIX;
    unreadable.copy(indirizzo.sun_path, sizeof indirizzo.sun_path - 1);
    ASSERT_EQ(bind(presa, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo), 0);
    close(presa);
    const std::string foreign = Root + "/estraneo.dat";
    ASSERT_GT(vornbase::clsPackage::PackFileList(clsString::FromStdString(foreign),
                                                 clsString::FromStdString(foreignFolder), clsString("*.*"), 2,
                                                 clsString(), vornbase::clsCStrings(), nullptr, nullptr),
              0);
    using Esito = clsEngine::EsitoRipristino;
    struct Caso {
        std::string Package;
        std::string Password;
        Esito Outcome;
        const char* Message;
    };
    const Caso casi[] = {
        {locked, "Sbagliata", Esito::PasswordErrata,
         "La password non \xE8 quella del backup: l'archivio non \xE8 stato toccato."},
        {locked, "", Esito::PasswordErrata,
         "La password non \xE8 quella del backup: l'archivio non \xE8 stato toccato."},
        {cut, "", Esito::PacchettoDanneggiato, "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {spoilt, "Chiave", Esito::PacchettoDanneggiato,
         "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {spoilt, "Sbagliata", Esito::PasswordErrata,
         "La password non \xE8 quella del backup: l'archivio non \xE8 stato toccato."},
        {other, "", Esito::NonBackup,
         "Il file scelto non \xE8 un backup degli archivi di Condavero: l'archivio non \xE8 stato toccato."},
        {foreign, "", Esito::NonBackup,
         "Il file scelto non \xE8 un backup degli archivi di Condavero: l'archivio non \xE8 stato toccato."},
        {brokenZip, "", Esito::PacchettoDanneggiato,
         "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {broken7z, "", Esito::PacchettoDanneggiato,
         "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {cutLocked, "Chiave", Esito::PacchettoDanneggiato,
         "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {cutLocked, "Sbagliata", Esito::PacchettoDanneggiato,
         "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {emptyZip, "", Esito::NonBackup,
         "Il file scelto non \xE8 un backup degli archivi di Condavero: l'archivio non \xE8 stato toccato."},
        {unreadable, "", Esito::NonBackup,
         "Il file scelto non \xE8 un backup degli archivi di Condavero: l'archivio non \xE8 stato toccato."},
    };
    Change();
    const Snapshot changed = Take();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Package + " / " + caso.Password);
        EXPECT_FALSE(Restore(caso.Package, caso.Password));
        EXPECT_EQ(Engine->LastRestoreOutcome(), caso.Outcome);
        EXPECT_EQ(Engine->LastRestoreMessage().ToStdString(), caso.Message);
        EXPECT_EQ(Take(), changed) << "the archive is untouched";
        EXPECT_TRUE(WorkFolders().empty());
    }
    EXPECT_TRUE(Restore(locked, "Chiave"));
    EXPECT_EQ(Engine->LastRestoreOutcome(), Esito::Riuscito);
    EXPECT_EQ(Engine->LastRestoreMessage().ToStdString(), "Ripristino completato.");
    EXPECT_NE(Take(), changed);
}

// Each outcome's message as the user reads it.
TEST(RestoreMessageTest, EveryOutcomeHasItsWholeMessage)
{
    using Esito = clsEngine::EsitoRipristino;
    const std::pair<Esito, const char*> casi[] = {
        {Esito::Riuscito, "Ripristino completato."},
        {Esito::PasswordErrata, "La password non \xE8 quella del backup: l'archivio non \xE8 stato toccato."},
        {Esito::PacchettoDanneggiato, "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato."},
        {Esito::NonBackup,
         "Il file scelto non \xE8 un backup degli archivi di Condavero: l'archivio non \xE8 stato toccato."},
        {Esito::Annullato, "Ripristino annullato: l'archivio non \xE8 stato toccato."},
        {Esito::AltrePostazioni, "Altre postazioni hanno l'archivio aperto: chiudile prima del ripristino."},
        {Esito::NonRiuscito, "Purtroppo non \xE8 stato possibile completare il ripristino."},
    };
    for (const auto& [esito, testo] : casi)
        EXPECT_EQ(clsEngine::RestoreMessage(esito).ToStdString(), testo) << static_cast<int>(esito);
}

// Another workstation with the archive open stops the restore, which names it; once it is closed the restore runs.
TEST_P(BackupTest, ARestoreWhileAnotherWorkstationHasTheArchiveOpenIsRefusedNamingIt)
{
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    Change();
    const Snapshot changed = Take();
    {
        db::TADOConnection postazione(Connection.ConnectionString);
        postazione.Open();
        const db::ResultSet scheda = postazione.Query("select Nome from Persone where idPersona = 7");
        ASSERT_EQ(scheda.RowCount(), 1u);
        // On the server a second workstation, of another user, is named too, after a comma, in the order they came.
        std::string owner;
        std::string second;
        for (const auto& [name, value] : db::SplitConnectionString(Connection.ConnectionString))
            if (name != "User ID")
                second += name + "=" + value + ";";
            else
                owner = value;
        const std::string user = "postazione_" + std::to_string(getpid());
        db::TADOConnection seconda(second + "User ID=" + user);
        if (IsPostgres()) {
            Admin.Execute("create role " + user + " login");
            seconda.Open();
        }
        EXPECT_FALSE(Restore(package));
        EXPECT_EQ(Engine->LastRestoreOutcome(), clsEngine::EsitoRipristino::AltrePostazioni);
        const std::string message = Std(Engine->LastRestoreMessage());
        EXPECT_EQ(message, "Altre postazioni hanno l'archivio aperto: " +
                               (IsPostgres() ? owner + " da questo computer, " + user + " da questo computer"
                                             : std::string("il registro \"condavero.db-wal\" di un'altra postazione")) +
                               "; chiudile prima del ripristino.");
        // A database's name with a quote is looked for as it is.
        if (IsPostgres())
            EXPECT_TRUE(data::OtherSessions(Connection.ConnectionString, "dell'altro").empty());
        EXPECT_EQ(Take(), changed) << "the archive is untouched";
        EXPECT_TRUE(WorkFolders().empty());
        // A damaged file tried next is told as damaged, not by the workstations of the attempt before.
        const std::string broken = Root + "/rotto.zip";
        std::ofstream(broken, std::ios::binary) << "PK\x03\x04 non \xE8 un file zip intero";
        EXPECT_FALSE(Restore(broken));
        EXPECT_EQ(Engine->LastRestoreMessage().ToStdString(),
                  "Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato.");
        // The text alone is given while the workstations are still there: it runs nothing.
        QGuiApplication::clipboard()->clear();
        EXPECT_FALSE(Engine->RestoreDatabase(clsString::FromStdString(package), clsString::FromStdString(Database),
                                             clsString(), true));
        EXPECT_EQ(Engine->LastRestoreOutcome(), clsEngine::EsitoRipristino::NonRiuscito);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString().rfind("-- ", 0), 0u);
        seconda.Close();
        if (IsPostgres())
            Admin.Execute("drop role " + user);
    }
    Connection.Close();
    EXPECT_TRUE(Restore(package));
    EXPECT_NE(Take(), changed);
    // A workstation that quits while the restore looks (its server process still ending) holds nothing.
    if (IsPostgres()) {
        Engine->Connect();
        Change();
        db::TADOConnection uscente(Connection.ConnectionString);
        uscente.Open();
        std::thread chiude([&uscente] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            uscente.Close();
        });
        const bool restored = Restore(package);
        chiude.join();
        EXPECT_TRUE(restored) << Std(Engine->LastRestoreMessage());
        EXPECT_NE(Take(), changed);
    }
}

// The workstations holding the archive are named as its file is, accents included.
TEST_P(BackupTest, TheWorkstationsHoldingTheArchiveAreNamedWithItsAccents)
{
    if (IsPostgres())
        GTEST_SKIP() << "the archive's file name: SQLite only";
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    Connection.Close();
    const std::string accentato = Root + "/Archivi/Societ\xC3\xA0.db";
    fs::copy_file(Archive, accentato);
    db::TADOConnection connessione("Provider=SQLite;Data Source=" + accentato);
    connessione.Open();
    const std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione.ConnectionString);
    engine->SetConnection(&connessione);
    db::TADOConnection postazione(connessione.ConnectionString);
    postazione.Open();
    postazione.Execute("pragma journal_mode=wal");
    EXPECT_FALSE(engine->RestoreDatabase(clsString::FromStdString(package), clsString("condavero"), clsString()));
    EXPECT_EQ(Std(engine->LastRestoreMessage()), "Altre postazioni hanno l'archivio aperto: il registro \"Societ\xE0.db-wal\" "
                                                 "di un'altra postazione; chiudile prima del ripristino.");
}

// Everything a killed child left: its work folders and the half-written files under the test's root.
std::vector<std::string> Avanzi(pid_t figlio, const std::string& root)
{
    std::vector<std::string> avanzi;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path())) {
        const std::string nome = entry.path().filename().string();
        if (nome.rfind("condavero-", 0) == 0 && nome.find("-" + std::to_string(figlio) + "-") != std::string::npos)
            avanzi.push_back(entry.path().string());
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string nome = entry.path().filename().string();
        if (entry.path().extension() == ".bak" || entry.path().extension() == ".tmp" ||
            nome.find(".ripristino-") != std::string::npos || nome.find(".parziale-") != std::string::npos)
            avanzi.push_back(entry.path().string());
    }
    return avanzi;
}

// A restoring child's wait status: it ran to its end and restored (it exits with its outcome).
bool FinitoRiuscito(int stato)
{
    return WIFEXITED(stato) && WEXITSTATUS(stato) == static_cast<int>(clsEngine::EsitoRipristino::Riuscito);
}

TEST_P(BackupTest, WhatAKilledBackupOrRestoreLeftIsGoneAtTheNextStart)
{
    // A larger archive (4 MB), so that the restore is still running when it is killed: after the backup's first
    // bytes are unpacked it still writes the rest and the archive from it.
    Connection.BeginTrans();
    for (int i = 0; i < 1000; ++i)
        Connection.Execute("insert into Persone (Nome, Foto) values (:n, :f)",
                           {{"n", db::Value(std::string("Riempitivo ") + std::to_string(i))},
                            {"f", db::Value(std::string(4096, static_cast<char>('a' + i % 26)))}});
    Connection.CommitTrans();
    const std::string package = Backup("Chiave");
    ASSERT_FALSE(package.empty());
    const Snapshot before = Take();
    // A kill lands anywhere in the run: twenty of each. A restore may end before the watcher sees it unpack (a
    // loaded machine); each round, killed or not, leaves nothing behind and the archive whole.
    int ripristiniUccisi = 0;
    for (int giro = 0; giro < 20; ++giro) {
        SCOPED_TRACE(giro);
        // The backup is killed once its plain copy is made, while the package is being written.
        pid_t figlio = fork();
        if (figlio == 0) {
            static_cast<void>(Engine->BackupDatabase(clsString("Condavero_X"), clsString("Chiave"),
                                                     [](void*, int, int) { raise(SIGKILL); }, nullptr));
            _exit(0);
        }
        int stato = 0;
        waitpid(figlio, &stato, 0);
        ASSERT_TRUE(WIFSIGNALED(stato));
        EXPECT_FALSE(Avanzi(figlio, Root).empty()) << "the killed backup left its work behind";
        Engine->RemoveInterruptedWork();
        EXPECT_EQ(Avanzi(figlio, Root), std::vector<std::string>{});

        // The restore is killed once it has begun to unpack the backup. The test's own connection would stop it
        // as another workstation's, were it not killed first.
        Connection.Close();
        figlio = fork();
        if (figlio == 0) {
            static_cast<void>(Restore(package, "Chiave"));
            _exit(static_cast<int>(Engine->LastRestoreOutcome()));
        }
        const std::string prefisso = std::string("condavero-ripristino-") + std::to_string(figlio) + "-";
        bool ucciso = false;
        const bool visto = support::Attendi("the restore's end or its unpacking of the backup", [&] {
            if (waitpid(figlio, &stato, WNOHANG) == figlio)
                return true;
            std::error_code errore;
            for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path()))
                if (!ucciso && entry.path().filename().string().rfind(prefisso, 0) == 0)
                    for (const fs::directory_entry& file : fs::recursive_directory_iterator(entry.path(), errore))
                        if (!ucciso && file.path().extension() == ".bak" && file.file_size(errore) > 0) {
                            kill(figlio, SIGKILL);
                            ucciso = true;
                        }
            return ucciso;
        });
        if (!visto) {
            kill(figlio, SIGKILL);
            ucciso = true;
        }
        if (ucciso) {
            waitpid(figlio, &stato, 0);
            ++ripristiniUccisi;
        } else {
            EXPECT_TRUE(FinitoRiuscito(stato)) << "a restore that ran to its end was refused or failed: " << stato;
        }
        Engine->RemoveInterruptedWork();
        EXPECT_EQ(Avanzi(figlio, Root), std::vector<std::string>{});
        EXPECT_EQ(Take(), before) << "the archive is whole";
    }
    EXPECT_GT(ripristiniUccisi, 0) << "no restore was killed while it unpacked";
}

// What a backup's child does at the first news of its packing: it makes, under the name the package will be written
// beside its target, a half-written one, and waits until the test holds that file.
struct Accanto {
    std::string Cartella;  // the target folder; the copies' folder of the backup's second when it ends in "/Copie"
    int Scrivi = -1;
    int Leggi = -1;
    bool Fatto = false;
};

void PreparaAccanto(void* dati, int, int)
{
    Accanto& accanto = *static_cast<Accanto*>(dati);
    if (accanto.Fatto)
        return;
    accanto.Fatto = true;
    for (const fs::path& work : WorkFolders())
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            if (entry.path().extension() == ".bak") {
                const std::string stem = entry.path().stem().string();
                const std::string folder = accanto.Cartella.ends_with("/Copie")
                                               ? accanto.Cartella + "/" + stem.substr(stem.size() - 14)
                                               : accanto.Cartella;
                const std::string riga = folder + "/." + stem + ".dat.parziale-" + std::to_string(getpid());
                std::ofstream(riga, std::ios::binary) << "met\xE0 di un pacchetto";
                char via = 0;
                if (write(accanto.Scrivi, riga.data(), riga.size()) != static_cast<ssize_t>(riga.size()) ||
                    close(accanto.Scrivi) != 0 || read(accanto.Leggi, &via, 1) != 1)
                    _exit(3);
                return;
            }
    _exit(2);
}

// A backup killed while it writes its package beside the target, the stick folder or the day's copies: the test
// holds a lease on the file the child is about to write, so that the child stands at its opening until it is
// killed. After the next start the folder holds the user's own files and the earlier backup, as they were.
TEST_P(BackupTest, ABackupKilledWhileItWritesBesideItsTargetLeavesTheUsersFilesAsTheyWere)
{
    for (const bool chiavetta : {true, false}) {
        SCOPED_TRACE(chiavetta ? "the stick folder" : "the day's copies");
        const std::string cartella = chiavetta ? Root + "/Chiavetta" : Root + "/Priv/Copie";
        if (chiavetta) {
            fs::create_directories(cartella);
            std::ofstream(cartella + "/mio.txt") << "mio";
        } else {
            fs::remove_all(Root + "/Chiavetta");
        }
        const std::string prima = Backup();
        ASSERT_EQ(prima.rfind(cartella + "/", 0), 0u) << prima;
        const std::string pacchetto = Content(prima);
        const std::vector<std::string> file = support::FileSotto(cartella);
        const Snapshot before = Take();
        int versoTest[2];
        int versoFiglio[2];
        ASSERT_EQ(pipe(versoTest), 0);
        ASSERT_EQ(pipe(versoFiglio), 0);
        Accanto accanto{cartella, versoTest[1], versoFiglio[0]};
        const pid_t figlio = fork();
        if (figlio == 0) {
            static_cast<void>(Engine->BackupDatabase(clsString("Condavero_X"), clsString(),
                                                     PreparaAccanto, &accanto));
            _exit(0);
        }
        close(versoTest[1]);
        close(versoFiglio[0]);
        std::string parziale;
        char c = 0;
        while (read(versoTest[0], &c, 1) == 1)
            parziale += c;
        close(versoTest[0]);
        const int tenuto = parziale.empty() ? -1 : open(parziale.c_str(), O_RDONLY | O_CLOEXEC);
        // The child's opening breaks the lease: it waits in it, and the test sees the break begun.
        const bool inAffitto = tenuto >= 0 && fcntl(tenuto, F_SETSIG, SIGURG) == 0 &&
                               fcntl(tenuto, F_SETLEASE, F_RDLCK) == 0;
        int stato = 0;
        bool finito = false;
        bool fermo = false;
        if (inAffitto && write(versoFiglio[1], "v", 1) == 1)
            fermo = support::Attendi("the child's opening of its package beside the target", [&] {
                finito = waitpid(figlio, &stato, WNOHANG) == figlio;
                return finito || fcntl(tenuto, F_GETLEASE) == F_UNLCK;
            }) && !finito;
        close(versoFiglio[1]);
        if (!finito) {
            kill(figlio, SIGKILL);
            waitpid(figlio, &stato, 0);
        }
        const bool rimasto = fs::exists(parziale);
        if (tenuto >= 0)
            close(tenuto);
        ASSERT_TRUE(inAffitto && fermo) << "the child never opened " << parziale;
        ASSERT_TRUE(rimasto) << "the kill left nothing beside the target";
        Connection.Close();
        Engine->RemoveInterruptedWork();
        EXPECT_EQ(support::FileSotto(cartella), file) << "a half-written package is left beside the target";
        EXPECT_EQ(Content(prima), pacchetto) << "the earlier backup is as it was";
        EXPECT_EQ(Avanzi(figlio, Root), std::vector<std::string>{});
        EXPECT_EQ(Take(), before) << "a backup changes nothing";
    }
}

// A restore killed while it writes the archive it brings back: on SQLite while its copy grows beside the archive,
// the child stopped at a change in the archive's folder and killed once the copy is there; on PostgreSQL once its
// script has emptied the archive and fills a table again. After the next start nothing of it is left, no tool runs, and the archive is as it was.
TEST_P(BackupTest, ARestoreKilledMidWayLeavesTheArchiveAsItWasAndNothingBeside)
{
    support::AdottaOrfani();
    Connection.BeginTrans();
    for (int i = 0; i < 3000; ++i)
        Connection.Execute("insert into Persone (Nome, Foto) values (:n, :f)",
                           {{"n", db::Value(std::string("Riempitivo ") + std::to_string(i))},
                            {"f", db::Value(std::string(4096, static_cast<char>('a' + i % 26)))}});
    Connection.CommitTrans();
    const std::string package = Backup();
    ASSERT_FALSE(package.empty());
    Change();
    const Snapshot changed = Take();
    // The test's own connection would stop the restore as another workstation's.
    Connection.Close();
    const std::string folder = Root + "/Archivi";
    const std::vector<std::string> prima = support::FileSotto(folder);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY), 0);
    const pid_t figlio = fork();
    if (figlio == 0) {
        static_cast<void>(Restore(package));
        _exit(0);
    }
    const std::string copia = ".condavero.db.ripristino-";
    // The copy beside the archive, with its first pages, while the child stands still.
    const auto copiaIniziata = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(copia, 0) == 0 && entry.file_size() > 0)
                return true;
        return false;
    };
    // The restore's tool at work on the database: it is filling a table again, its emptying done.
    const auto strumento = [&] {
        return Admin.Query("select count(*) from pg_stat_activity where datname = '" + Database +
                           "' and application_name = 'psql' and query like 'COPY %'")
                   .Cells[0]
                   .ToString() != "0";
    };
    int stato = 0;
    bool finito = false;
    const bool colto = support::Attendi("the restore's writing of the archive", [&] {
        if (waitpid(figlio, &stato, WNOHANG) == figlio) {
            finito = true;
            return true;
        }
        if (IsPostgres())
            return strumento();
        pollfd events{watch, POLLIN, 0};
        if (poll(&events, 1, 0) <= 0)
            return false;
        char buffer[4096];
        while (read(watch, buffer, sizeof buffer) > 0) {
        }
        kill(figlio, SIGSTOP);
        if (waitpid(figlio, &stato, WUNTRACED) != figlio || !WIFSTOPPED(stato)) {
            finito = true;
            return true;
        }
        if (copiaIniziata())
            return true;
        kill(figlio, SIGCONT);
        return false;
    });
    close(watch);
    if (!finito) {
        kill(figlio, SIGKILL);
        waitpid(figlio, &stato, 0);
    }
    ASSERT_TRUE(colto && !finito) << "the restore ended before it was caught writing the archive";
    Engine->RemoveInterruptedWork();
    EXPECT_EQ(support::ProcessiRimasti(), std::vector<std::string>{});
    EXPECT_EQ(Avanzi(figlio, Root), std::vector<std::string>{});
    EXPECT_EQ(support::FileSotto(folder), prima) << "the restore's copy is left beside the archive";
    EXPECT_EQ(Take(), changed) << "the archive is as it was";
    EXPECT_TRUE(Restore(package)) << "the archive is restored at the next try";
}

// The next start sweeps the copies the backups of a gone process began in the copies' folders and in the stick
// folder; a living process's copy, a finished backup and the user's own file stay.
TEST_P(BackupTest, TheNextStartSweepsTheCopiesAGoneBackupBeganInEveryBackupsFolder)
{
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const pid_t living = fork();
    if (living == 0) {
        pause();
        _exit(0);
    }
    const std::string copies = Root + "/Priv/Copie/20260101120000";
    const std::string stick = Root + "/Chiavetta";
    struct Case {
        std::string File;
        bool Stays;
        // Another user's, when this run may give it one: it stays.
        bool Others = false;
    };
    std::vector<Case> cases = {
        {copies + "/.condavero_sql.X.20260101120000.dat.parziale-" + std::to_string(gone), false},
        {stick + "/.condavero_sql.X.20260101120002.dat.parziale-" + std::to_string(gone), false, true},
        {stick + "/.condavero_sql.X.20260101120000.dat.parziale-" + std::to_string(gone), false},
        {stick + "/.condavero_sql.X.20260101120001.dat.parziale-" + std::to_string(living), true},
        // A restore's copy goes with the journal it left.
        {stick + "/.condavero.db.ripristino-" + std::to_string(gone) + "-AbC123", false},
        {stick + "/.condavero.db.ripristino-" + std::to_string(gone) + "-AbC123-journal", false},
        {stick + "/.~" + std::to_string(gone) + "-1.tmp", false},
        {copies + "/condavero_sql.X.20260101120000.dat", true},
        {stick + "/mio.txt", true},
    };
    // An archive file away from the archives' folder: the folder it lives in is swept too.
    if (!IsPostgres()) {
        EXPECT_TRUE(App->WriteSetting(clsString("SQL-Server"), clsString::FromStdString(Connection.ConnectionString)));
        EXPECT_TRUE(App->WriteSetting(clsString("Archivi"), clsString::FromStdString(Root + "/AltriArchivi")));
        Engine->LoadSettings();
        cases.push_back({Root + "/Archivi/.condavero.db.ripristino-" + std::to_string(gone) + "-AbC123", false});
        cases.push_back({Root + "/Archivi/.condavero.db.ripristino-" + std::to_string(living) + "-AbC123", true});
    }
    for (auto& c : cases) {
        fs::create_directories(fs::path(c.File).parent_path());
        std::ofstream(c.File) << "parte";
        c.Stays = c.Stays || (c.Others && ::chown(c.File.c_str(), getuid() + 4242, getgid()) == 0);
    }
    Engine->RemoveInterruptedWork();
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(c.File), c.Stays) << c.File;
    kill(living, SIGKILL);
    waitpid(living, nullptr, 0);
}

// The files below the folder that were not in the list before, with their modes.
std::vector<std::string> FileNuovi(const std::string& root, const std::vector<std::string>& prima)
{
    std::vector<std::string> nuovi;
    for (const std::string& file : support::FileSotto(root))
        if (std::find(prima.begin(), prima.end(), file) == prima.end())
            nuovi.push_back(file);
    return nuovi;
}

// Backups and restores killed at random points, their database tools with them: after the next start's sweep no
// work folder, no half-written file and no tool is left, every file they made is the owner's alone, and the
// archive is whole, as it was or as the backup has it.
TEST_P(BackupTest, BackupsAndRestoresKilledAtRandomLeaveNoFileAndNoProcess)
{
    support::AdottaOrfani();
    Connection.BeginTrans();
    for (int i = 0; i < 2000; ++i)
        Connection.Execute("insert into Persone (Nome, Foto) values (:n, :f)",
                           {{"n", db::Value(std::string("Riempitivo ") + std::to_string(i))},
                            {"f", db::Value(std::string(4096, static_cast<char>('a' + i % 26)))}});
    Connection.CommitTrans();
    const long long primaDelBackup = support::ByteLavorati(::getpid());
    const std::string package = Backup("Chiave");
    ASSERT_FALSE(package.empty());
    const long long lavoroBackup = support::ByteLavorati(::getpid()) - primaDelBackup;
    const Snapshot salvato = Take();
    Change();
    const Snapshot cambiato = Take();
    // The work of a restore up to its check of the other workstations (here refused by a second one), then to
    // its end; the test's connection closed first, as the killed ones find it.
    long long lavoroVerifica = 0;
    Connection.Close();
    {
        db::TADOConnection postazione(Connection.ConnectionString);
        postazione.Open();
        const long long primaDellaVerifica = support::ByteLavorati(::getpid());
        ASSERT_FALSE(Restore(package, "Chiave"));
        lavoroVerifica = support::ByteLavorati(::getpid()) - primaDellaVerifica;
        ASSERT_EQ(Engine->LastRestoreOutcome(), clsEngine::EsitoRipristino::AltrePostazioni);
    }
    Connection.Close();
    const long long primaDelRipristino = support::ByteLavorati(::getpid());
    ASSERT_TRUE(Restore(package, "Chiave"));
    const long long lavoroRipristino = support::ByteLavorati(::getpid()) - primaDelRipristino;
    ASSERT_EQ(Take(), salvato);
    ASSERT_LT(lavoroVerifica, lavoroRipristino);
    const std::vector<std::string> prima = support::FileSotto(Root);
    const unsigned seme = std::random_device{}();
    SCOPED_TRACE("seme " + std::to_string(seme));
    std::mt19937 caso(seme);
    // A point of the work, by the bytes it has read and written, up to a little past its end.
    const auto a = [&caso](long long lavoro) {
        return std::uniform_int_distribution<long long>(0, lavoro + lavoro / 4)(caso);
    };
    const auto controlla = [&](pid_t figlio) {
        // The child's connection shared this one's: it is opened again.
        Connection.Close();
        Engine->RemoveInterruptedWork();
        EXPECT_EQ(support::ProcessiRimasti(), std::vector<std::string>{});
        EXPECT_EQ(Avanzi(figlio, Root), std::vector<std::string>{});
        for (const std::string& file : FileNuovi(Root, prima)) {
            EXPECT_TRUE(file.ends_with(" 0600")) << file;
            EXPECT_EQ(file.find(".parziale-"), std::string::npos) << file;
        }
    };
    for (int giro = 0; giro < support::GiriUccisioni(3); ++giro) {
        SCOPED_TRACE(giro);
        controlla(support::UccidiDopo([this] { static_cast<void>(Backup("Chiave")); }, a(lavoroBackup)));
        EXPECT_EQ(Take(), salvato) << "a backup changes nothing";
        Change();
        // The restore is killed while it writes the archive, past its check of the other workstations: the test's
        // own connection, closed first, would stop it there.
        Connection.Close();
        int stato = 0;
        const long long punto = std::uniform_int_distribution<long long>(lavoroVerifica, lavoroRipristino)(caso);
        controlla(support::UccidiDopo(
            [&] {
                static_cast<void>(Restore(package, "Chiave"));
                _exit(static_cast<int>(Engine->LastRestoreOutcome()));
            },
            punto, &stato));
        EXPECT_TRUE(WIFSIGNALED(stato) || FinitoRiuscito(stato))
            << "the restore did not run to its writing of the archive: " << stato;
        const Snapshot dopo = Take();
        EXPECT_TRUE(dopo == cambiato || dopo == salvato) << "the archive is whole";
        ASSERT_TRUE(Restore(package, "Chiave")) << "the next restore runs";
        EXPECT_EQ(Take(), salvato);
    }
}

// A copy that the disk has no room for leaves neither the copy nor its journal beside the target.
// A finished file put in place of one of the user's keeps that file's permissions; a new one is its owner's alone.
// Either way nothing is left beside it.
TEST(PlaceFinishedFileTest, AReplacedFileKeepsItsModeANewOneIsTheOwnersAlone)
{
    const TemporaryFolder work("condavero-esporta-");
    ASSERT_FALSE(work.Path().empty());
    const std::string source = work.Path() + "/finito";
    std::ofstream(source) << "nuovo";
    const TemporaryFolder target("condavero-prova-");
    const support::Umask umask(0);
    for (const auto& [before, after] : {std::pair{-1, 0600}, std::pair{0640, 0640}, std::pair{0604, 0604}}) {
        SCOPED_TRACE(before);
        const std::string file = target.Path() + "/archivio.qfa";
        fs::remove(file);
        if (before >= 0) {
            std::ofstream(file) << "vecchio";
            fs::permissions(file, static_cast<fs::perms>(before));
        }
        ASSERT_TRUE(PlaceFinishedFile(work, source, file));
        EXPECT_EQ(support::Modo(file), static_cast<unsigned>(after));
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "nuovo");
        EXPECT_EQ(support::FileSotto(target.Path()).size(), 1u) << "nothing beside it";
    }
}

// A target named without its folder is the current folder's file, on whatever disk that folder lies: the finished
// file is put there. The disk is a small memory disk mounted in a mount namespace of the child's own.
TEST(PlaceFinishedFileTest, ATargetWithoutItsFolderIsPlacedInTheCurrentFolder)
{
    const TemporaryFolder work("condavero-esporta-");
    ASSERT_FALSE(work.Path().empty());
    const std::string source = work.Path() + "/finito";
    std::ofstream(source) << "nuovo";
    const TemporaryFolder target("condavero-prova-");
    const pid_t figlio = fork();
    if (figlio == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("condavero-disco", target.Path().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            _exit(3);
        if (chdir(target.Path().c_str()) != 0 || !PlaceFinishedFile(work, source, "archivio.qfa"))
            _exit(4);
        _exit(Content(target.Path() + "/archivio.qfa") == "nuovo" && support::FileSotto(target.Path()).size() == 1
                  ? 0
                  : 5);
    }
    ASSERT_GT(figlio, 0);
    int stato = 0;
    if (!support::Attendi("the file placed on the memory disk",
                          [&] { return waitpid(figlio, &stato, WNOHANG) == figlio; })) {
        kill(figlio, SIGKILL);
        waitpid(figlio, &stato, 0);
        return;
    }
    ASSERT_TRUE(WIFEXITED(stato));
    if (WEXITSTATUS(stato) == 3)
        GTEST_SKIP() << "no right to mount a memory disk here";
    EXPECT_EQ(WEXITSTATUS(stato), 0) << "4: not placed, 5: not whole or not alone";
}

// A source that cannot be read to its end (a folder), a missing one, or a copy the disk has no room for: false, and
// the target keeps what it held, with nothing beside it.
TEST(PlaceFinishedFileTest, ASourceNotReadWholeOrADiskFullLeavesTheTargetAsItWas)
{
    const TemporaryFolder work("condavero-esporta-");
    ASSERT_FALSE(work.Path().empty());
    const std::string cartella = work.Path() + "/cartella";
    fs::create_directory(cartella);
    const std::string grande = work.Path() + "/grande";
    std::ofstream(grande) << std::string(300000, 'g');
    const TemporaryFolder target("condavero-prova-");
    const std::string file = target.Path() + "/archivio.qfa";
    for (const auto& [source, limite] : {std::pair{cartella, 0}, std::pair{work.Path() + "/manca", 0},
                                         std::pair{grande, 100000}}) {
        SCOPED_TRACE(source);
        std::ofstream(file) << "vecchio";
        bool posto = true;
        {
            std::optional<support::FileSizeLimit> discoPieno;
            if (limite > 0) {
                discoPieno.emplace(limite);
                ASSERT_TRUE(discoPieno->Set());
            }
            posto = PlaceFinishedFile(work, source, file);
        }
        EXPECT_FALSE(posto);
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "vecchio");
        EXPECT_EQ(support::FileSotto(target.Path()).size(), 1u) << "nothing beside it";
    }
}

// Every file a gone run noted beside its targets goes at the next start, with its work folder; the user's own files
// beside them stay.
TEST(PlaceFinishedFileTest, EveryHalfFileAGoneRunNotedIsRemovedAtTheNextStart)
{
    const TemporaryFolder target("condavero-prova-");
    ASSERT_FALSE(target.Path().empty());
    std::ofstream(target.Path() + "/primo.qfa") << "mio";
    fs::permissions(target.Path() + "/primo.qfa", static_cast<fs::perms>(0640));
    const pid_t figlio = fork();
    if (figlio == 0) {
        // Left as a killed run leaves it: no destructor runs.
        const auto* work = new TemporaryFolder("condavero-esporta-");
        for (const char* name : {"primo", "secondo", "altrui"}) {
            const std::string half = target.Path() + "/." + name + ".qfa.parziale-" + std::to_string(getpid());
            if (!work->Note(half))
                _exit(2);
            std::ofstream(half) << "mezzo";
        }
        // A name noted without its folder is no file of a target: it is never taken, wherever the sweep runs.
        const std::string relative = ".relativo.qfa.parziale-" + std::to_string(getpid());
        if (!work->Note(relative))
            _exit(2);
        std::ofstream(target.Path() + "/" + relative) << "mezzo";
        _exit(work->Path().empty() ? 3 : 0);
    }
    ASSERT_GT(figlio, 0);
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    EXPECT_EQ(support::FileSotto(target.Path()).size(), 5u);
    // A noted file another user has made since is not this user's to remove.
    const std::string altrui = target.Path() + "/.altrui.qfa.parziale-" + std::to_string(figlio);
    const bool altruiResta = ::chown(altrui.c_str(), getuid() + 4242, getgid()) == 0;
    const fs::path here = fs::current_path();
    fs::current_path(target.Path());
    RemoveInterruptedWork({});
    fs::current_path(here);
    EXPECT_EQ(fs::exists(altrui), altruiResta);
    fs::remove(altrui);
    const std::string relative = target.Path() + "/.relativo.qfa.parziale-" + std::to_string(figlio);
    EXPECT_TRUE(fs::exists(relative));
    fs::remove(relative);
    EXPECT_EQ(support::FileSotto(target.Path()), std::vector<std::string>{target.Path() + "/primo.qfa 0640"});
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_EQ(entry.path().filename().string().find("-" + std::to_string(figlio) + "-"), std::string::npos)
            << entry.path();
}

// A safe write killed while it writes leaves its temporary beside the target: the next start takes it away.
TEST(PlaceFinishedFileTest, ASafeWriteKilledMidWayLeavesNothingAfterTheNextStart)
{
    const TemporaryFolder target("condavero-prova-");
    ASSERT_FALSE(target.Path().empty());
    const pid_t figlio = fork();
    if (figlio == 0) {
        static_cast<void>(vornbase::ScriviFileSicuro(target.Path() + "/lista.txt", [](int fd) {
            static_cast<void>(vornbase::ScriviTutto(fd, "mezzo"));
            _exit(0);
            return true;
        }));
        _exit(1);
    }
    ASSERT_GT(figlio, 0);
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_EQ(support::FileSotto(target.Path()).size(), 1u) << "the temporary left";
    RemoveInterruptedWork({target.Path()});
    EXPECT_EQ(support::FileSotto(target.Path()), std::vector<std::string>{});
}

TEST(SqliteCopyTest, ACopyOnAFullDiskLeavesNoFileAndNoJournal)
{
    std::string cartella = std::filesystem::temp_directory_path().string() + "/condavero-copia-XXXXXX";
    ASSERT_NE(mkdtemp(cartella.data()), nullptr);
    const std::string archivio = cartella + "/condavero.db";
    {
        std::ofstream(archivio).close();
        db::TADOConnection connessione("Provider=SQLite;Data Source=" + archivio);
        connessione.Open();
        connessione.Execute("create table Dati (Testo text)");
        for (int i = 0; i < 40; ++i)
            connessione.Execute("insert into Dati values (hex(randomblob(20000)))");
    }
    const std::string copia = cartella + "/copia.db";
    // What an earlier copy that failed left.
    std::ofstream(copia + "-journal") << std::string(4096, '\x5A');
    bool copiato = true;
    {
        const support::FileSizeLimit discoPieno(200000);
        ASSERT_TRUE(discoPieno.Set());
        copiato = DumpSqliteFile(archivio, copia);
    }
    EXPECT_FALSE(copiato);
    for (const std::filesystem::directory_entry& voce : std::filesystem::directory_iterator(cartella))
        EXPECT_EQ(voce.path().string(), archivio);
    std::filesystem::remove_all(cartella);
}

// A copy made where an earlier one was given up keeps nothing of that one: no journal, log or log index beside it.
TEST(SqliteCopyTest, ACopyWhereAnEarlierOneWasGivenUpKeepsNothingOfThatOne)
{
    const TemporaryFolder cartella("condavero-prova-");
    ASSERT_FALSE(cartella.Path().empty());
    const std::string archivio = cartella.Path() + "/condavero.db";
    {
        std::ofstream(archivio).close();
        db::TADOConnection connessione("Provider=SQLite;Data Source=" + archivio);
        connessione.Open();
        connessione.Execute("create table Versioni (Numero integer)");
        connessione.Execute("insert into Versioni values (7)");
    }
    const std::string copia = cartella.Path() + "/copia.db";
    for (const char* accanto : {"", "-journal", "-wal", "-shm"})
        std::ofstream(copia + accanto) << std::string(4096, '\x5A');
    ASSERT_TRUE(DumpSqliteFile(archivio, copia));
    std::vector<std::string> nomi;
    for (const fs::directory_entry& voce : fs::directory_iterator(cartella.Path()))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    EXPECT_EQ(nomi, (std::vector<std::string>{"condavero.db", "copia.db"}));
    db::TADOConnection letta("Provider=SQLite;Data Source=" + copia);
    letta.Open();
    EXPECT_EQ(letta.Query("select Numero from Versioni").Cells.at(0).ToString(), "7");
}

// The plain copy of an SQLite archive and its journal are their owner's alone from their first byte, whatever the
// umask: a copy stopped at any point leaves nothing another user can read.
TEST(SqliteCopyTest, TheCopyAndItsJournalAreTheOwnersFromTheirFirstByte)
{
    const support::Umask umask(022);
    std::string cartella = std::filesystem::temp_directory_path().string() + "/condavero-copia-XXXXXX";
    ASSERT_NE(mkdtemp(cartella.data()), nullptr);
    const std::string archivio = cartella + "/condavero.db";
    {
        std::ofstream(archivio).close();
        db::TADOConnection connessione("Provider=SQLite;Data Source=" + archivio);
        connessione.Open();
        connessione.Execute("create table Dati (Testo text)");
        for (int i = 0; i < 40; ++i)
            connessione.Execute("insert into Dati values (hex(randomblob(20000)))");
    }
    const std::string copia = cartella + "/copia.db";
    const long long prima = support::ByteLavorati(::getpid());
    ASSERT_TRUE(DumpSqliteFile(archivio, copia));
    const long long lavoro = support::ByteLavorati(::getpid()) - prima;
    EXPECT_EQ(support::Modo(copia), 0600u);
    // Stopped at points all along the work: what is left (the copy, a journal beside it) is the owner's.
    int lasciati = 0;
    for (long long parte = 1; parte < 20; ++parte) {
        const long long punto = lavoro * parte / 20;
        std::filesystem::remove(copia);
        const pid_t figlio = support::UccidiDopo([&] { static_cast<void>(DumpSqliteFile(archivio, copia)); }, punto);
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        for (const std::filesystem::directory_entry& voce : std::filesystem::directory_iterator(cartella)) {
            // The archive's own files keep the archive's mode.
            if (voce.path().string().starts_with(archivio))
                continue;
            ++lasciati;
            EXPECT_EQ(support::Modo(voce.path().string()), 0600u) << voce.path() << " " << punto;
        }
    }
    EXPECT_GT(lasciati, 0);
    std::filesystem::remove_all(cartella);
}

// A restore over an archive with a journal or a log beside it (a workstation still at work, or a run killed before
// its journal was rolled back) is refused and leaves the archive, the backup and what is beside them as they were.
TEST(SqliteCopyTest, ARestoreOverAnArchiveWithItsJournalOrLogBesideIsRefused)
{
    const TemporaryFolder cartella("condavero-prova-");
    ASSERT_FALSE(cartella.Path().empty());
    const std::string archivio = cartella.Path() + "/condavero.db";
    const std::string copia = cartella.Path() + "/copia.db";
    {
        std::ofstream(archivio).close();
        db::TADOConnection connessione("Provider=SQLite;Data Source=" + archivio);
        connessione.Open();
        connessione.Execute("create table Versioni (Numero integer)");
        connessione.Execute("insert into Versioni values (1)");
    }
    ASSERT_TRUE(DumpSqliteFile(archivio, copia));
    const std::string prima = Content(archivio);
    for (const char* accanto : {"-journal", "-wal"}) {
        SCOPED_TRACE(accanto);
        std::ofstream(archivio + accanto) << "in corso";
        EXPECT_FALSE(RestoreSqliteFile(copia, archivio));
        EXPECT_EQ(Content(archivio), prima);
        EXPECT_EQ(Content(archivio + accanto), "in corso");
        EXPECT_EQ(support::FileSotto(cartella.Path()).size(), 3u) << "nothing beside them";
        fs::remove(archivio + accanto);
    }
    EXPECT_TRUE(RestoreSqliteFile(copia, archivio));
}

// A file is the program's archive when it holds the versions' table, or no table at all (a new archive); another
// program's database is not, and a copy of it is never restored over the archive.
TEST(SqliteCopyTest, AnArchiveIsOursNewOrWithItsVersionsAndAnotherProgramsIsNeverRestored)
{
    const TemporaryFolder cartella("condavero-prova-");
    ASSERT_FALSE(cartella.Path().empty());
    const auto archivio = [&cartella](const std::string& nome, const char* tabella) {
        const std::string file = cartella.Path() + "/" + nome;
        std::ofstream(file).close();
        if (tabella != nullptr) {
            db::TADOConnection connessione("Provider=SQLite;Data Source=" + file);
            connessione.Open();
            connessione.Execute(std::string("create table ") + tabella + " (Numero integer)");
            connessione.Execute(std::string("insert into ") + tabella + " values (1)");
        }
        return file;
    };
    const struct {
        const char* Nome;
        const char* Tabella;
        bool Nostro;
    } casi[] = {{"nuovo.db", nullptr, true},
                {"nostro.db", "Versioni", true},
                {"minuscole.db", "versioni", true},
                {"altro.db", "Clienti", false},
                // Named with the marks a file's address escapes.
                {"nostro 100%#1?.db", "Versioni", true},
                {"altro 100%#1?.db", "Clienti", false}};
    for (const auto& caso : casi)
        EXPECT_EQ(OwnSqliteFile(archivio(caso.Nome, caso.Tabella)), caso.Nostro) << caso.Nome;
    const std::string nostro = cartella.Path() + "/nostro.db";
    const std::string prima = Content(nostro);
    EXPECT_FALSE(RestoreSqliteFile(cartella.Path() + "/altro.db", nostro));
    EXPECT_EQ(Content(nostro), prima);
    EXPECT_EQ(support::FileSotto(cartella.Path()).size(), 6u) << "nothing beside them";
    // The versions' table named in small letters is ours all the same.
    EXPECT_TRUE(RestoreSqliteFile(cartella.Path() + "/minuscole.db", nostro));
    db::TADOConnection letta("Provider=SQLite;Data Source=" + nostro);
    letta.Open();
    EXPECT_EQ(letta.Query("select name from sqlite_master where type='table'").Cells.at(0).ToString(), "versioni");
}

// A copy whose pages are damaged, though its tables are listed, is never put in the archive's place.
TEST(SqliteCopyTest, ADamagedCopyIsNeverRestored)
{
    const TemporaryFolder cartella("condavero-prova-");
    ASSERT_FALSE(cartella.Path().empty());
    const std::string archivio = cartella.Path() + "/condavero.db";
    const std::string copia = cartella.Path() + "/copia.db";
    std::string radice;
    std::string pagina;
    for (const std::string& file : {archivio, copia}) {
        std::ofstream(file).close();
        db::TADOConnection connessione("Provider=SQLite;Data Source=" + file);
        connessione.Open();
        connessione.Execute("pragma journal_mode=delete");
        connessione.Execute("create table Versioni (Numero integer)");
        connessione.Execute("create index idxVersioni on Versioni (Numero)");
        connessione.Execute(file == archivio ? "insert into Versioni values (1)" : "insert into Versioni values (2)");
        radice = connessione.Query("select rootpage from sqlite_master where name='idxVersioni'").Cells.at(0).ToString();
        pagina = connessione.Query("pragma page_size").Cells.at(0).ToString();
    }
    {
        // The index's page wiped out.
        std::fstream file(copia, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>((std::stoll(radice) - 1) * std::stoll(pagina)));
        const std::string zeri(static_cast<std::size_t>(std::stoll(pagina)), '\0');
        file.write(zeri.data(), static_cast<std::streamsize>(zeri.size()));
    }
    const std::string prima = Content(archivio);
    EXPECT_FALSE(RestoreSqliteFile(copia, archivio));
    EXPECT_EQ(Content(archivio), prima);
    EXPECT_EQ(support::FileSotto(cartella.Path()).size(), 2u) << "nothing beside them";
}

// A workstation at work on the archive file leaves beside it its write-ahead log, or the journal of a transaction
// under way: the archive is in use until they go.
TEST(SqliteCopyTest, AnArchiveIsInUseWhileAWorkstationHoldsItsLogOrItsJournal)
{
    const TemporaryFolder cartella("condavero-prova-");
    ASSERT_FALSE(cartella.Path().empty());
    const std::string archivio = cartella.Path() + "/condavero.db";
    std::ofstream(archivio).close();
    std::vector<std::string> visti;
    const auto guarda = [&](const char* quando) {
        visti.push_back(std::string(quando) + (SqliteArchiveInUse(archivio) ? " in uso" : " libero"));
    };
    guarda("chiuso");
    {
        db::TADOConnection postazione("Provider=SQLite;Data Source=" + archivio);
        postazione.Open();
        postazione.Execute("pragma journal_mode=wal");
        postazione.Execute("create table Versioni (Numero integer)");
        guarda("registro");
        postazione.Execute("pragma journal_mode=delete");
        guarda("senza registro");
        postazione.BeginTrans();
        postazione.Execute("insert into Versioni values (1)");
        guarda("transazione");
        postazione.CommitTrans();
        guarda("finita");
    }
    guarda("richiuso");
    // A workstation killed at work leaves its log: the look rolls it into the file, which is free again.
    const pid_t figlio = fork();
    if (figlio == 0) {
        db::TADOConnection postazione("Provider=SQLite;Data Source=" + archivio);
        postazione.Open();
        postazione.Execute("pragma journal_mode=wal");
        postazione.Execute("insert into Versioni values (2)");
        _exit(0);
    }
    ASSERT_GT(figlio, 0);
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(fs::exists(archivio + "-wal"));
    guarda("uccisa");
    EXPECT_FALSE(fs::exists(archivio + "-wal"));
    EXPECT_EQ(visti, (std::vector<std::string>{"chiuso libero", "registro in uso", "senza registro libero",
                                               "transazione in uso", "finita libero", "richiuso libero",
                                               "uccisa libero"}));
    db::TADOConnection letta("Provider=SQLite;Data Source=" + archivio);
    letta.Open();
    EXPECT_EQ(letta.Query("select count(*) from Versioni").Cells.at(0).ToString(), "2");
}

// The archive's file is the connection's data source, unless that is no file of its own.
TEST(SqliteCopyTest, TheArchiveIsTheDataSourceOfAFileOnly)
{
    const std::pair<const char*, const char*> casi[] = {
        {"Provider=SQLite;Data Source=/dati/condavero.db", "/dati/condavero.db"},
        {"data source=/dati/Studio Rossi.db;Provider=SQLite", "/dati/Studio Rossi.db"},
        {"Provider=SQLite;Data Source=:memory:", ""},
        {"Provider=SQLite;Data Source=file:condavero.db?mode=ro", ""},
        {"Provider=SQLite", ""},
    };
    for (const auto& [connessione, archivio] : casi)
        EXPECT_EQ(SqliteArchivePath(connessione), archivio) << connessione;
}

// A database whose name holds a backslash, an apostrophe and a blank is dumped and restored as it is named, with
// every spelling of the connection string's keywords.
TEST(PostgresDumpTest, ADatabaseNamedWithABackslashAndAnApostropheIsDumpedAndRestored)
{
    const char* pg = std::getenv("CONDAVERO_PG");
    if (pg == nullptr || *pg == 0)
        GTEST_SKIP() << "CONDAVERO_PG non impostata: i casi su PostgreSQL girano con ./test.sh";
    const std::string name = "condavero_bk" + std::to_string(getpid()) + "_a\\b'c d";
    std::string folder;
    std::string user;
    for (const auto& [key, value] : db::SplitConnectionString(pg)) {
        if (key == "Data Source")
            folder = value;
        else if (key == "User ID")
            user = value;
    }
    const std::vector<std::string> spellings = {
        WithCatalog(pg, name),
        "Provider=PostgreSQL;Host=" + folder + ";Port=5432;Database=" + name + ";User=" + user,
        "Provider=PostgreSQL;Server=" + folder + ";dbname=" + name + ";uid=" + user,
    };
    db::TADOConnection admin;
    admin.ConnectionString = pg;
    admin.Open();
    admin.Execute("create database \"" + name + "\"");
    const TemporaryFolder cartella("condavero-prova-");
    ASSERT_FALSE(cartella.Path().empty());
    std::vector<std::string> outcomes;
    {
        db::TADOConnection connection;
        connection.ConnectionString = WithCatalog(pg, name);
        connection.Open();
        connection.Execute("create table Conti (Saldo integer)");
        connection.Execute("insert into Conti values (0)");
        for (std::size_t n = 0; n < spellings.size(); ++n) {
            connection.Execute("update Conti set Saldo=" + std::to_string(1234 + n));
            const std::string copy = cartella.Path() + "/copia" + std::to_string(n) + ".bak";
            const bool dumped = DumpPostgres(spellings[n], copy, std::string());
            connection.Execute("update Conti set Saldo=0");
            const bool restored = dumped && RestorePostgres(spellings[n], name, copy, cartella.Path());
            outcomes.push_back(std::to_string(dumped) + std::to_string(restored) + " " +
                               connection.Query("select Saldo from Conti").Cells.at(0).ToString());
        }
        connection.Close();
    }
    admin.Execute("drop database if exists \"" + name + "\" with (force)");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"11 1234", "11 1235", "11 1236"})) << "dumped, restored, the balance";
}

INSTANTIATE_TEST_SUITE_P(Databases, BackupTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

// The session's variables a test changes, given back as they were when it ends, however it ends.
class VariabiliSessione {
public:
    explicit VariabiliSessione(std::initializer_list<const char*> nomi)
    {
        for (const char* nome : nomi) {
            const char* valore = std::getenv(nome);
            prima_.emplace_back(nome, valore != nullptr ? std::optional<std::string>(valore) : std::nullopt);
        }
    }
    VariabiliSessione(const VariabiliSessione&) = delete;
    VariabiliSessione& operator=(const VariabiliSessione&) = delete;
    ~VariabiliSessione()
    {
        for (const auto& [nome, valore] : prima_)
            if (valore)
                setenv(nome.c_str(), valore->c_str(), 1);
            else
                unsetenv(nome.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> prima_;
};
// The tools are looked for along PATH, an empty entry (first, between two, last) being the current folder; the
// connection's own parameters win over the session's database and service.
TEST(PostgresDumpTest, TheToolIsFoundAlongThePathAndRunsWithTheConnectionsParameters)
{
    const TemporaryFolder tools("condavero-prova-");
    ASSERT_FALSE(tools.Path().empty());
    const std::string tool = tools.Path() + "/pg_dump";
    std::ofstream(tool) << "#!/bin/sh\nfor a; do case \"$a\" in --file=*) "
                           "echo \"$PGDATABASE|$PGSERVICE|$PGHOST\" > \"${a#--file=}\";; esac; done\n";
    fs::permissions(tool, static_cast<fs::perms>(0700));
    const VariabiliSessione session{"PATH", "PGDATABASE", "PGSERVICE"};
    const fs::path here = fs::current_path();
    fs::current_path(tools.Path());
    setenv("PGDATABASE", "altro", 1);
    setenv("PGSERVICE", "servizio", 1);
    struct Case {
        std::string Path;
        bool Found;
    };
    const Case cases[] = {
        {tools.Path(), true}, {":/manca", true}, {"/manca::/manca2", true}, {"/manca:", true},
        {"/manca", false},    {"/manca:" + tools.Path(), true},
    };
    const std::string target = tools.Path() + "/copia.bak";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        setenv("PATH", c.Path.c_str(), 1);
        EXPECT_EQ(data::DumpPostgres("Provider=PostgreSQL;Server=ospite;Database=prova", target, std::string()),
                  c.Found);
        EXPECT_EQ(fs::exists(target) ? Content(target) : std::string(), c.Found ? "||ospite\n" : "");
        fs::remove(target);
    }
    fs::current_path(here);
}

// Each keyword of the connection string reaches the tool as its variable, over the session's own; a tool of that name
// that cannot run is passed over; a connection string that names no database runs no tool.
TEST(PostgresDumpTest, EveryKeywordOfTheConnectionReachesTheToolOverTheSessions)
{
    const TemporaryFolder tools("condavero-prova-");
    ASSERT_FALSE(tools.Path().empty());
    const std::string tool = tools.Path() + "/pg_dump";
    // The environment as the tool was given it, a variable given twice included.
    std::ofstream(tool) << "#!/bin/sh\nfor a; do case \"$a\" in --dbname=*) d=\"${a#--dbname=}\";; "
                           "--file=*) f=\"${a#--file=}\";; esac; done\n"
                           "{ tr '\\0' '\\n' < /proc/$$/environ | grep -E '^PG(HOST|PORT|USER|SSLMODE|CONNECT_TIMEOUT)=' "
                           "| sort; echo \"$d\"; } > \"$f\"\n";
    fs::permissions(tool, static_cast<fs::perms>(0700));
    const std::string off = tools.Path() + "/spento";
    fs::create_directory(off);
    std::ofstream(off + "/pg_dump") << "#!/bin/sh\nexit 0\n";
    fs::permissions(off + "/pg_dump", static_cast<fs::perms>(0600));
    const VariabiliSessione session{"PATH", "PGHOST", "PGPORT", "PGUSER", "PGSSLMODE", "PGCONNECT_TIMEOUT"};
    for (const char* name : {"PGHOST", "PGPORT", "PGUSER", "PGSSLMODE", "PGCONNECT_TIMEOUT"})
        setenv(name, "sessione", 1);
    setenv("PATH", (off + ":" + tools.Path() + ":" + std::getenv("PATH")).c_str(), 1);
    const std::pair<const char*, const char*> cases[] = {
        {"Provider=PostgreSQL;Data Source=h1;Port=5433;User ID=u1;SSLMode=require;Connect_Timeout=7;"
         "Initial Catalog=prova",
         "PGCONNECT_TIMEOUT=7\nPGHOST=h1\nPGPORT=5433\nPGSSLMODE=require\nPGUSER=u1\ndbname='prova'\n"},
        {"Provider=PostgreSQL;Server=h2;uid=u2;dbname=prova",
         "PGCONNECT_TIMEOUT=sessione\nPGHOST=h2\nPGPORT=sessione\nPGSSLMODE=sessione\nPGUSER=u2\ndbname='prova'\n"},
        {"Provider=PostgreSQL;Host=h3;User=u3;Database=prova",
         "PGCONNECT_TIMEOUT=sessione\nPGHOST=h3\nPGPORT=sessione\nPGSSLMODE=sessione\nPGUSER=u3\ndbname='prova'\n"},
        {"Provider=PostgreSQL;Server=h4;User=u4", ""},
    };
    const std::string target = tools.Path() + "/copia.bak";
    for (const auto& [connection, seen] : cases) {
        SCOPED_TRACE(connection);
        EXPECT_EQ(data::DumpPostgres(connection, target, std::string()), *seen != 0);
        EXPECT_EQ(fs::exists(target) ? Content(target) : std::string(), seen);
        fs::remove(target);
    }
}

}  // namespace

}  // namespace data::test

