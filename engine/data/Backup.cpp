// Backups of the database and of the dossiers into packages under the private folder's "Copie/<stamp>/", and the
// restore of the database from such a package.
#include "engine/data/DatabaseDump.h"
#include "engine/data/clsEngineADO.h"

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/common/Archivio7z.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TextFold.h"
#include "engine/platform/zip/ZipReader.h"
#include "engine/ports/Dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using vornbase::clsString;
namespace fs = std::filesystem;

clsString Text(const std::string& text)
{
    return clsString::FromStdString(text);
}

// "yyyymmddhhnnss" of the program's clock.
clsString Stamp()
{
    // The parts are zero-padded to a fixed width, 14 digits in all, so names that differ only in
    // their stamp sort in order of time.
    const db::DateParts p = db::DecodeDateTime(condavero::Adesso());
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
    return clsString(text);
}

// The program's clock as it shows a date and time.
clsString NowText()
{
    const db::DateParts p = db::DecodeDateTime(condavero::Adesso());
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour, p.Minute,
                  p.Second);
    return clsString(text);
}

// The folder of one backup, created with its parents; it, "Copie" and the private folder are the owner's alone.
// Empty when it cannot be made.
clsString MakeBackupFolder(const clsEngine& engine, const clsString& stamp)
{
    // An empty private folder would turn the path into "/Copie/<stamp>" at the root of the file
    // system, so nothing is made then.
    if (engine.PrivateFolder().IsEmpty())
        return clsString();
    const clsString folder = engine.PrivateFolder() + "/Copie/" + stamp;
    // The folders are taken from the outermost in, so that a parent is already there and closed to
    // others when the folder below it is made.
    for (const clsString& made : {engine.PrivateFolder(), engine.PrivateFolder() + "/Copie", folder})
        if (!vornbase::CartellaPrivata(made.SystemPath()))
            return clsString();
    return folder;
}

// True when the folder takes no more bytes: a megabyte written to a file of its own there falls short.
bool DiscoPieno(const std::string& folder)
{
    const std::string probe = folder + "/.spazio-" + std::to_string(getpid());
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // Only a lack of space or quota counts as a full disk here; a missing folder or a refused
    // permission answers false, so the user is not told of a full disk wrongly.
    if (fd < 0)
        return errno == ENOSPC || errno == EDQUOT;
    const std::vector<char> megabyte(1 << 20, 0);
    // The probe is 1 << 20 = 1048576 bytes. With 300 KB left the write takes fewer bytes than
    // asked, and with nothing left it gives -1: both fall short of the size in the comparison
    // below.
    const ssize_t written = write(fd, megabyte.data(), megabyte.size());
    close(fd);
    // The probe goes away before the answer, since on a full disk it would itself hold the last
    // free space.
    unlink(probe.c_str());
    return written < static_cast<ssize_t>(megabyte.size());
}

// Null when no application is registered; the callers below test for it, so backups and restores
// of the database also run without one.
condavero::clsVCLApplication* Application()
{
    return condavero::clsVCLApplication::Application();
}

void ShowProgress(const clsString& text)
{
    if (Application() != nullptr)
        Application()->ShowProgress(text);
}

// The flag is passed on as the warning flag; no question is asked, so the answer is dropped.
// Without an application the text is not shown at all.
void ShowMessage(const clsString& text, bool error)
{
    if (Application() != nullptr)
        Application()->ShowMessage(text, error);
}

// Sets the application's long-operation flag while it lives.
class LongOperation {
public:
    // The flag is read before it is set, and the destructor puts that value back: an operation
    // nested in another leaves the flag true until the outer one ends.
    LongOperation() : previous_(Application() != nullptr && Application()->bAttesa)
    {
        if (Application() != nullptr)
            Application()->bAttesa = true;
    }
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;
    ~LongOperation()
    {
        if (Application() != nullptr)
            Application()->bAttesa = previous_;
    }

private:
    bool previous_;
};

// The first "provider" entry of the connection string decides, compared through FoldText:
// "Provider=PostgreSQL" gives true. Without such an entry the answer is false, and the callers
// then treat the database as a SQLite file.
bool IsPostgres(const db::TADOConnection& connection)
{
    for (const auto& [name, value] : db::SplitConnectionString(connection.ConnectionString))
        if (db::FoldText(name) == "provider")
            return db::FoldText(value) == "postgresql" || db::FoldText(value) == "postgres";
    return false;
}

// Gives the mark by which the callers tell file formats apart. A missing or shorter file gives
// fewer than two characters, even none, so it simply matches no mark.
std::string FirstBytes(const std::string& path)
{
    char bytes[2] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(bytes, 2);
    return std::string(bytes, static_cast<std::size_t>(in.gcount()));
}

// The whole file, or false when it cannot be read to its end.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (in == nullptr)
        return false;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, read);
    // fread answers 0 both at the end and on an error; ferror tells them apart. BackupArchives
    // relies on this, as it writes the file anew from what was read here.
    const bool whole = std::ferror(in) == 0;
    std::fclose(in);
    return whole;
}

// A listed file with the name that decides whether it is restored: its path inside the package or zip file.
struct Candidate {
    std::string Path;
    std::string Name;
};

// SetKey writes the key into header fields, so a scratch header is filled and its three key words
// are taken out; no package is touched.
vornbase::PackageKeyWords PackageKey(const clsString& password)
{
    vornbase::PackageEntryHeader keyed;
    vornbase::clsPackage::SetKey(keyed, password);
    return {keyed.Reserved16, keyed.Checksum, keyed.Reserved28};
}

// Unpacks every entry of the package below target, creating the entries' folders; names gets the relative paths
// (UTF-8, "/" between folders) of the entries it wrote or tried to; the report tells which failed. The result is
// the package walk's.
std::int64_t UnpackInto(const std::string& package, const std::string& target, const clsString& password,
                        std::vector<std::string>& names, vornbase::PackageReport& report)
{
    const vornbase::PackageKeyWords key = PackageKey(password);
    std::vector<std::string> resolved;
    const auto resolve = [&](const std::string& name) -> std::optional<std::string> {
        std::vector<std::string> parts;
        // A name that cannot be split into parts gets no path, so that entry is not unpacked.
        if (!vornbase::SplitEntryName(name, parts))
            return std::nullopt;
        std::string relative;
        for (const std::string& part : parts) {
            // Package names are in the single-byte encoding of clsString, while the file system
            // gets UTF-8: the byte E8 of an "è" becomes C3 A8. The conversion goes part by part,
            // with "/" put between the parts.
            clsString piece;
            piece.AssignBytes(part.data(), static_cast<int>(part.size()));
            if (!relative.empty())
                relative += '/';
            relative += piece.ToUtf8().ToStdString();
        }
        std::error_code error;
        fs::create_directories(fs::path(target + "/" + relative).parent_path(), error);
        // The name is noted before the entry is written, so a failed entry is in the list too; the
        // callers must look at the report before using the names.
        resolved.push_back(relative);
        return target + "/" + relative;
    };
    const std::int64_t walked = vornbase::UnpackEntries(package, key, resolve, &report);
    names = std::move(resolved);
    return walked;
}

using EsitoRipristino = clsEngine::EsitoRipristino;

// The files a restore looks at, in order. A package or zip file that is damaged, or that its password does not
// open, gives that outcome, so that nothing of it is restored.
EsitoRipristino ListCandidates(const std::string& package, const std::string& work, const clsString& password,
                               std::vector<Candidate>& listed)
{
    // The first two bytes choose the reader, not the extension: a renamed zip or 7z file is still
    // opened as what it is.
    const std::string magic = FirstBytes(package);
    if (magic == "PK") {
        std::vector<std::string> extracted;
        std::vector<std::string> failed;
        if (!zipfile::ExtractAll(package, work + "/zip", extracted, failed, password.ToUtf8().ToStdString()))
            return EsitoRipristino::PacchettoDanneggiato;
        // "/zip/" is 5 characters long: with the work folder "/tmp/w" (6 characters) the file
        // "/tmp/w/zip/a/b.bak" is cut at 11 and gets the name "a/b.bak".
        for (const std::string& path : extracted)
            listed.push_back({path, path.substr(work.size() + 5)});
    } else if (magic == "7z") {
        vornbase::clsCStrings passwords;
        // An empty password adds no entry, so the list of passwords to try stays empty.
        if (!password.IsEmpty())
            passwords.Add(new clsString(password));
        vornbase::clsCStrings extracted;
        const std::string folder = work + "/7z";
        condavero::EstraiArchivio7z(clsString::FromStdString(package), extracted, passwords,
                                    clsString::FromStdString(folder));
        for (int n = 0; n < extracted.Count(); ++n) {
            const std::string path = extracted.GetValue(n).SystemPath();
            // Only the file name is kept here, without the folders it had inside the archive,
            // unlike the zip branch.
            listed.push_back({path, fs::path(path).filename().string()});
        }
        if (listed.empty())
            return EsitoRipristino::PacchettoDanneggiato;
    } else {
        // Any other file stands in the list itself, so a bare .bak file can be restored without a
        // package around it.
        listed.push_back({package, fs::path(package).filename().string()});
    }
    // Only a zip file without entries gets here with an empty list: an empty 7z result has
    // returned above, and the last branch always adds the package.
    if (listed.empty())
        return EsitoRipristino::NonBackup;
    // Riuscito from this function means only that nothing forbids going on; RestoreDatabase sets
    // its own outcome afterwards.
    if (!fs::exists(listed.front().Path))
        return EsitoRipristino::Riuscito;
    const std::string target = work + "/package";
    std::vector<std::string> names;
    vornbase::PackageReport report;
    // The first listed file is tried as a package. For a zip file holding one .dat package the
    // list becomes the .dat followed by the .bak unpacked from it, and IsDatabaseBackup later
    // passes over the .dat.
    const std::int64_t walked = UnpackInto(listed.front().Path, target, password, names, report);
    // With these two results the list stays as it is, and the files found so far are the
    // candidates.
    if (walked == -1 || walked == -2)
        return EsitoRipristino::Riuscito;
    // A package is used whole or not at all: a negative walk or a single entry missing from a
    // complete report ends the restore while the database is still open and unchanged.
    if (walked < 0 || !report.IsComplete()) {
        // The walk read every entry to the end but could not open them: the key is not the package's, unless
        // it opens the first block and the damage lies further on.
        const bool locked = !report.Incomplete && report.Refused.empty() && !report.Failed.empty() &&
                            !vornbase::PackageKeyFits(listed.front().Path, PackageKey(password)).value_or(false);
        // When the first block gives no answer about the key, the key counts as not fitting.
        // PasswordErrata matters to RestoreAskingPassword, which asks for a password on that
        // outcome alone.
        return locked ? EsitoRipristino::PasswordErrata : EsitoRipristino::PacchettoDanneggiato;
    }
    for (const std::string& name : names)
        listed.push_back({target + "/" + name, name});
    return EsitoRipristino::Riuscito;
}

// What the restore of one backup file would run, as the user can read it.
std::string RestoreText(const std::string& connectionString, const std::string& database, const std::string& backup,
                        bool postgres)
{
    // Nothing is run here. The first line names the backup, so the texts of several files stay
    // apart when RestoreDatabase joins them.
    if (postgres)
        return "-- " + backup + "\n" + data::PostgresRestoreText(database, backup);
    const std::string archive = data::SqliteArchivePath(connectionString);
    return "-- " + backup + "\ncopia di \"" + backup + "\" in un file accanto a \"" + archive +
           "\"\npragma integrity_check\nsostituzione di \"" + archive + "\" con la copia verificata\n";
}

// Who else has the archive open, as the user reads it; empty when nobody.
std::string ArchiveHolders(const std::string& connectionString, const std::string& database, bool postgres)
{
    // For a SQLite file the archive is looked at once, without waiting; the text names the
    // archive's "-wal" file, as there is no list of sessions to quote.
    if (!postgres) {
        const std::string archive = data::SqliteArchivePath(connectionString);
        return !archive.empty() && data::SqliteArchiveInUse(archive)
                   ? "il registro \"" + fs::path(archive).filename().string() + "-wal\" di un'altra postazione"
                   : std::string();
    }
    // A session just closed (this program's own, a workstation that just quit) stays listed until its server
    // process ends: the list is asked again for a while before its sessions are taken for holders.
    std::vector<std::string> sessions;
    // Up to 20 questions with 19 pauses of 100 ms between them: sessions that stay open delay the
    // answer by about 1.9 seconds, besides the time of the questions. The first empty list ends
    // the wait.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        try {
            sessions = data::OtherSessions(connectionString, database);
        } catch (const std::exception&) {
            // The server not reached: the restore that follows meets it and says so.
            vornbase::TracciaEccezione("ArchiveHolders");
            // Clearing the list ends the loop just below, so an unreachable server is not asked 20
            // times.
            sessions.clear();
        }
        if (sessions.empty())
            break;
    }
    std::string text;
    for (const std::string& session : sessions)
        text += (text.empty() ? "" : ", ") + session;
    return text;
}

// The extension is taken from the path on disk, the exclusion from the name inside the package:
// "studio.BAK" passes, while "master.bak" does not, nor does "master/studio.bak" when its name
// keeps the folder.
bool IsDatabaseBackup(const Candidate& file)
{
    const std::string extension = fs::path(file.Path).extension().string();
    return db::FoldText(extension) == ".bak" && db::FoldText(file.Name).find("master") == std::string::npos;
}

}  // namespace

// The plain engine has no database to copy and answers with the empty name, which BackupArchives
// reports as a failed backup.
clsString clsEngine::BackupDatabase(const clsString&, const clsString&, BackupProgress, void*)
{
    return clsString();
}

// The plain engine restores nothing and leaves the outcome as it was.
bool clsEngine::RestoreDatabase(const clsString&, const clsString&, const clsString&, bool)
{
    return false;
}

// Dumps the database into a work folder, packs the dump there and only then copies the package to
// its final folder. Returns the package's full path, or an empty string on any failure;
// backupFailure_ holds an extra sentence only when a full disk was found.
clsString clsEngineADO::BackupDatabase(const clsString& namePart, const clsString& password,
                                       BackupProgress progress, void* userData)
{
    condavero::clsMouseWait wait;
    LongOperation longOperation;
    // Emptied first, so that BackupArchives does not add the reason of an earlier backup to a new
    // failure.
    backupFailure_ = clsString();
    if (connection_ == nullptr || !connection_->Connected())
        return clsString();
    // The database's name starts the file name; a connection that gives none falls back on a fixed
    // one.
    std::string name = GetDatabaseName();
    if (name.empty())
        name = "condavero";
    const clsString stamp = Stamp();
    // The plain copy and the package being made live in a work folder of their own, removed whatever the outcome.
    const data::TemporaryFolder work("condavero-backup-");
    if (work.Path().empty())
        return clsString();
    const clsString folder = Text(work.Path());
    // Every failure past here says so when the disk of the work or of the backup is full.
    const auto failed = [this, &folder](const clsString& target) {
        // The work folder is probed before the target, and the first full one is named. The lambda
        // gives back the empty string, so a failing step can return its result directly.
        for (const clsString& where : {folder, target})
            if (!where.IsEmpty() && DiscoPieno(where.SystemPath())) {
                backupFailure_ = clsString("\n\nIl disco \xE8 pieno: non c'\xE8 pi\xF9 spazio in ") + where + ".";
                break;
            }
        return clsString();
    };
    // With the database "studio" and the name part "App_7" the files are called
    // "studio_sql.App_7.<stamp>" with .bak, .dat or .log after it.
    const clsString suffix = clsString(".") + namePart + "." + stamp;
    const clsString fileName = Text(name) + "_sql" + suffix;
    const clsString backupFile = folder + "/" + fileName + ".bak";
    const clsString packed = folder + "/" + fileName + ".dat";
    const std::string log = (folder + "/" + fileName + ".log").SystemPath();
    // Only the PostgreSQL dump is handed the log's path; a SQLite archive is copied without one.
    const bool dumped =
        IsPostgres(*connection_)
            ? data::DumpPostgres(connection_->ConnectionString, backupFile.SystemPath(), log)
            : data::DumpSqliteFile(data::SqliteArchivePath(connection_->ConnectionString), backupFile.SystemPath());
    // The tool's messages, when it left any, stay beside the backup (or where it would have gone).
    std::error_code error;
    // The backups' folder is used only if it already exists and can be closed to others; otherwise
    // the backup goes to the private folder. The target is settled before the dump's result is
    // looked at, because a failed dump still needs a place for its log.
    const bool intoBackups = !BackupFolder().IsEmpty() && fs::is_directory(BackupFolder().SystemPath(), error) &&
                             vornbase::CartellaPrivata(BackupFolder().SystemPath());
    const clsString target = intoBackups ? BackupFolder() : MakeBackupFolder(*this, stamp);
    // An empty log is not kept. One that cannot be copied or made the owner's alone is removed
    // again, and this does not make the backup fail.
    if (!target.IsEmpty() && fs::exists(log, error) && fs::file_size(log, error) > 0) {
        const std::string kept = (target + "/" + fileName + ".log").SystemPath();
        fs::copy_file(log, kept, fs::copy_options::overwrite_existing, error);
        if (error || !vornbase::FilePrivato(kept))
            fs::remove(kept, error);
    }
    // The dump is a plain copy of the data, so it must be the owner's alone before the packing
    // goes on.
    if (!dumped || !vornbase::FilePrivato(backupFile.SystemPath()))
        return failed(target);
    vornbase::PackageReport report;
    // The mask "*.<name part>.<stamp>.bak" picks the dump alone, so the log and the package being
    // written in the same folder stay out of it.
    const std::int64_t length = vornbase::clsPackage::PackFileList(packed, folder, clsString("*") + suffix + ".bak",
                                                                   2, password, vornbase::clsCStrings(), progress, userData,
                                                                   &report);
    if (length < 0 || !report.IsComplete())
        return failed(target);
    // Into the backups' folder when there is one; else the private folder's "Copie/<stamp>/".
    if (target.IsEmpty())
        return clsString();
    // A backup made in the same second as another one keeps both.
    clsString packageFile = target + "/" + fileName + ".dat";
    // The second backup of the same second gets "-1" before ".dat", the third "-2". An error of
    // the test answers false and so ends the search.
    for (int n = 1; fs::exists(packageFile.SystemPath(), error); ++n)
        packageFile = target + "/" + fileName + "-" + clsString(std::to_string(n).c_str()) + ".dat";
    // The package is copied, not renamed, out of the work folder, as a rename cannot cross file
    // systems. The hidden name with the process number keeps the unfinished copy apart from
    // finished backups and from other processes.
    const std::string partial =
        (target + "/." + fileName + ".dat.parziale-" + clsString(std::to_string(getpid()).c_str())).SystemPath();
    fs::copy_file(packed.SystemPath(), partial, fs::copy_options::overwrite_existing, error);
    // The copy is made private before it gets its final name. Being in the same folder, the rename
    // happens in one step, so a half-written package never stands under the final name.
    if (error || !vornbase::FilePrivato(partial) || rename(partial.c_str(), packageFile.SystemPath().c_str()) != 0) {
        fs::remove(partial, error);
        return failed(target);
    }
    return packageFile;
}

// Checks and unpacks the package first, then closes the connection, makes sure nobody else has the
// archive open and restores the backup files found. With textOnly it changes no database: it puts
// the text of the restore on the clipboard and answers false.
bool clsEngineADO::RestoreDatabase(const clsString& package, const clsString& database, const clsString& password,
                                   bool textOnly)
{
    restoreOutcome_ = EsitoRipristino::NonRiuscito;
    const std::string name = database.ToUtf8().ToStdString();
    // The name "master" is refused in any spelling that folds to it, and an empty name too; the
    // outcome then stays NonRiuscito, set just above.
    if (name.empty() || db::FoldText(name) == "master" || connection_ == nullptr)
        return false;
    condavero::clsMouseWait wait;
    // The unpacked backup (a plain copy of an archive) lives in a work folder of its own, removed at the end.
    const data::TemporaryFolder work("condavero-ripristino-");
    std::vector<Candidate> listed;
    if (work.Path().empty())
        return false;
    // This comes before any Disconnect, so a damaged package or a wrong password leaves the
    // connection and the archive as they were.
    restoreOutcome_ = ListCandidates(package.SystemPath(), work.Path(), password, listed);
    if (restoreOutcome_ != EsitoRipristino::Riuscito)
        return false;
    // The list is good, but it may hold no backup file: this outcome stands unless the loop below
    // restores one.
    restoreOutcome_ = EsitoRipristino::NonBackup;
    const bool postgres = IsPostgres(*connection_);
    const std::string connectionString = connection_->ConnectionString;
    restoreHolders_.clear();
    // The text alone needs no closed connection, so the program stays connected and other
    // workstations may go on working.
    if (!textOnly) {
        // A workstation still at work would write into the restored archive without a word: none may have it open.
        Disconnect();
        // Asked after this program's own Disconnect, or its own connection could count among the
        // holders.
        restoreHolders_ = ArchiveHolders(connectionString, name, postgres);
        if (!restoreHolders_.empty()) {
            restoreOutcome_ = EsitoRipristino::AltrePostazioni;
            return false;
        }
    }
    bool result = false;
    std::string text;
    for (const Candidate& file : listed) {
        if (!IsDatabaseBackup(file))
            continue;
        if (textOnly) {
            text += RestoreText(connectionString, name, file.Path, postgres);
            continue;
        }
        Disconnect();
        result = postgres ? data::RestorePostgres(connectionString, name, file.Path, work.Path())
                          : data::RestoreSqliteFile(file.Path, data::SqliteArchivePath(connectionString));
        // The first bytes sort out a failed restore: a PostgreSQL dump starts with "PG", a SQLite
        // file with "SQ". A SQLite copy chosen for a PostgreSQL database thus gives NonBackup,
        // while a file of the right kind gives NonRiuscito.
        const bool ours = postgres ? FirstBytes(file.Path) == "PG" : FirstBytes(file.Path) == "SQ";
        restoreOutcome_ = result ? EsitoRipristino::Riuscito
                                 : (ours ? EsitoRipristino::NonRiuscito : EsitoRipristino::NonBackup);
    }
    if (textOnly) {
        // No restore took place, so the outcome must not claim one. The clipboard exists only with
        // a running Qt GUI application, hence the test.
        restoreOutcome_ = EsitoRipristino::NonRiuscito;
        if (qGuiApp != nullptr)
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    return result;
}

// Tries without a password, then with the typed one, then with its upper-case form. A further try
// follows only PasswordErrata, which arises while the package is being read, before the connection
// is closed.
bool clsEngine::RestoreAskingPassword(const clsString& package, const clsString& database, bool textOnly)
{
    if (RestoreDatabase(package, database, clsString(), textOnly))
        return true;
    // Any other failure is final: a password would not help, and LastRestoreMessage tells the
    // reason.
    if (restoreOutcome_ != EsitoRipristino::PasswordErrata)
        return false;
    QString typed;
    // Closing the question and leaving it empty both count as giving up, since the empty password
    // has already been tried above.
    if (!vcl::InputQuery(QStringLiteral("Password?"), QStringLiteral("Il backup \u00e8 protetto da una password:"),
                         typed, true) ||
        typed.isEmpty()) {
        restoreOutcome_ = EsitoRipristino::Annullato;
        return false;
    }
    const clsString password = condavero::FromQtString(typed);
    if (RestoreDatabase(package, database, password, textOnly))
        return true;
    // "Rossi1" is tried again as "ROSSI1"; "ROSSI1" is not, as its upper-case form is the same.
    // The comparison stands before the call so that the same password does not unpack the package
    // twice.
    return restoreOutcome_ == EsitoRipristino::PasswordErrata && password.Upper() != password &&
           RestoreDatabase(package, database, password.Upper(), textOnly);
}

// The texts are in the single-byte encoding, so accented letters are written as escapes. An escape
// takes in all hexadecimal digits that follow, so the character after it must not be one; here it
// is a space.
clsString clsEngine::RestoreMessage(EsitoRipristino outcome)
{
    switch (outcome) {
    case EsitoRipristino::Riuscito: return clsString("Ripristino completato.");
    case EsitoRipristino::PasswordErrata:
        return clsString("La password non \xE8 quella del backup: l'archivio non \xE8 stato toccato.");
    case EsitoRipristino::PacchettoDanneggiato:
        return clsString("Il file di backup \xE8 danneggiato: l'archivio non \xE8 stato toccato.");
    case EsitoRipristino::NonBackup:
        return clsString("Il file scelto non \xE8 un backup degli archivi di Condavero: l'archivio non \xE8 stato "
                         "toccato.");
    case EsitoRipristino::Annullato: return clsString("Ripristino annullato: l'archivio non \xE8 stato toccato.");
    case EsitoRipristino::AltrePostazioni:
        return clsString("Altre postazioni hanno l'archivio aperto: chiudile prima del ripristino.");
    // Leaves the switch for the general text below, which also serves a value outside the listed
    // ones.
    case EsitoRipristino::NonRiuscito: break;
    }
    return clsString("Purtroppo non \xE8 stato possibile completare il ripristino.");
}

// Adds to the fixed text who has the archive open, when the last restore stopped for that reason
// and the holders are known.
clsString clsEngine::LastRestoreMessage() const
{
    if (restoreOutcome_ != EsitoRipristino::AltrePostazioni || restoreHolders_.empty())
        return RestoreMessage(restoreOutcome_);
    // The holders are kept as UTF-8, with names that may come from files or the server, and are
    // converted to the encoding of the text around them.
    return clsString("Altre postazioni hanno l'archivio aperto: ") +
           clsString::FromStdString(restoreHolders_).FromUtf8() + "; chiudile prima del ripristino.";
}

// Gathers the folders where backups and restores leave their files: the archive folder, the
// backups' folder, the folder of the SQLite archive and the single folders under "Copie". A folder
// may be listed twice when two of these are the same.
void clsEngine::RemoveInterruptedWork() const
{
    std::vector<std::string> folders;
    for (const clsString& folder : {ArchiveFolder(), BackupFolder()})
        if (!folder.IsEmpty())
            folders.push_back(folder.SystemPath());
    const std::string archive = data::SqliteArchivePath(ConnectionString().ToStdString());
    if (!archive.empty())
        folders.push_back(fs::path(archive).parent_path().string());
    std::error_code error;
    const fs::path copies = fs::path(PrivateFolder().SystemPath()) / "Copie";
    // The emptiness test matters because the path would otherwise be the relative "Copie", looked
    // up in the current directory. The loop stops at the first error and keeps the folders found
    // until then.
    if (!PrivateFolder().IsEmpty() && fs::is_directory(copies, error))
        for (fs::directory_iterator entry(copies, error), end; !error && entry != end; entry.increment(error))
            if (entry->is_directory(error))
                folders.push_back(entry->path().string());
    data::RemoveInterruptedWork(folders);
}

// Packs the dossiers' folder straight into "Copie/<stamp>/" of the private folder, without a
// password and without the work folder or the backups' folder that BackupDatabase uses.
clsString clsEngine::BackupDossiers(const clsString& namePart, BackupProgress progress, void* userData)
{
    condavero::clsMouseWait wait;
    const clsString stamp = Stamp();
    const clsString folder = MakeBackupFolder(*this, stamp);
    if (folder.IsEmpty())
        return clsString();
    const clsString packageFile = folder + "/fascicoli_" + namePart + "." + stamp + ".dat";
    vornbase::PackageReport report;
    const std::int64_t length = vornbase::clsPackage::PackFileList(
        packageFile, DossiersFolder(), clsString("*.*"), 2, clsString(), vornbase::clsCStrings(), progress, userData,
        &report);
    // The package is written under its final name, so an incomplete one, or one that cannot be
    // made private, is removed: what the method leaves behind is a whole package.
    if (length < 0 || !report.IsComplete() || !vornbase::FilePrivato(packageFile.SystemPath())) {
        std::error_code error;
        fs::remove(packageFile.SystemPath(), error);
        return clsString();
    }
    return packageFile;
}

// Runs a backup for the user, with progress and messages: takes down the support request if there
// is one, makes the backup, then sends it or opens its folder, and copies it when the settings
// ask. Returns the package's path, or an empty string when no backup was made.
clsString clsEngine::BackupArchives(bool sendToSupport, bool keepClosed, const clsString& password,
                                    BackupProgress progress, void* userData)
{
    condavero::clsMouseWait wait;
    condavero::clsVCLApplication* application = Application();
    if (application == nullptr)
        return clsString();
    ShowProgress(clsString("Backup archivi..."));
    // The address is checked before the user writes a description and before the long backup, as
    // neither would be of use without it.
    const clsString supportAddress = sendToSupport ? application->GetSupportCode() : clsString();
    if (sendToSupport && supportAddress.IsEmpty()) {
        ShowMessage(clsString("Manca l'indirizzo del sito: non posso inviare gli archivi all'assistenza!"), true);
        ShowProgress(clsString("ok"));
        return clsString();
    }
    if (sendToSupport) {
        clsString description;
        clsString email;
        // This literal holds its accented letter as UTF-8 and therefore goes through FromUtf8,
        // unlike the texts written with escapes. When the request is given up, no backup is made.
        if (!application->SendSupportRequest(
                clsString("Descrizione del problema"), description, email,
                clsString("Descrivere brevemente e chiaramente il problema, indicando ogni dato importante per "
                          "riprodurre l'errore e poterlo così risolvere velocemente.\r\n\r\nIndicare sempre "
                          "l'indirizzo email per la risposta.")
                    .FromUtf8(),
                clsString(), true))
            return clsString();
        const clsString note = clsString("\r\n_________________________ ") + NowText() + "\r\n" + description +
                               "\r\nemail = " + email + "\r\n";
        // The request is added whole to those before it, or the backup is not sent.
        const clsString notePath = ArchiveFolder() + "/a.txt";
        const std::string nota = notePath.SystemPath();
        std::string notes;
        std::error_code error;
        // A file that is not there yet is fine, but one whose existence or content cannot be read
        // stops here: writing it anew from a partial text would lose the earlier requests.
        const bool known = !fs::exists(nota, error) ? !error : ReadWhole(nota, notes);
        if (!known || !vornbase::ScriviFileSicuro(
                          nota, [&](int fd) { return vornbase::ScriviTutto(fd, notes.append(note.Text(), note.Length())); },
                          0600)) {
            ShowMessage(clsString("Non posso scrivere la richiesta in ") + notePath + "!", true);
            ShowProgress(clsString("ok"));
            return clsString();
        }
    }
    // Becomes the middle of the file name; without a customer code it ends in "_".
    const clsString namePart = application->Name + "_" + application->CustomerCode();
    const clsString result = BackupDatabase(namePart, password, progress, userData);
    if (!result.IsEmpty()) {
        if (sendToSupport) {
            ShowProgress(clsString("Invio gli archivi..."));
            vornbase::SleepMs(300);
            bool sent = false;
            // Pieces of 4194304 bytes, 4 MiB: a package of 10 MiB goes in three requests of 4, 4
            // and 2 MiB.
            application->UploadFileInParts(supportAddress, result, clsString("archivi"), sent,
                                           4194304);
            ShowMessage(clsString(sent ? "Ho finito." : "Errore di connessione WEB"), !sent);
        } else if (!keepClosed) {
            // The folder is shown only for a backup that stays here, unless the caller asked to
            // keep it closed.
            condavero::ApriConShellStr(result.ExtractFolder(), clsString());
        }
        std::error_code same;
        // Compares the folders themselves and not their spelling, so a link or a trailing "/"
        // makes no difference. If the comparison fails the answer is false, and the copy below
        // then meets the problem and reports it.
        const bool inBackups =
            !BackupFolder().IsEmpty() && fs::equivalent(fs::path(result.SystemPath()).parent_path(),
                                                        fs::path(BackupFolder().SystemPath()), same);
        // A backup already written into the backups' folder is not copied onto itself; the copy
        // serves for one that went to the private folder.
        if (CopyBackup() && !inBackups) {
            ShowProgress(clsString("Copio il backup in ") + BackupFolder());
            const clsString copy = BackupFolder() + "/" + result.ExtractFileName();
            // The backups' folder (never made here: a missing one may be a drive not plugged in) and the copy in
            // it are the owner's alone, as the backup itself.
            std::error_code error;
            const std::string folder = BackupFolder().SystemPath();
            // The tests stop at the first that fails, so nothing is copied into a folder that is
            // missing or cannot be closed to others. A failed copy gives a warning only: the
            // backup itself stands.
            if (BackupFolder().IsEmpty() || !fs::is_directory(folder, error) || !vornbase::CartellaPrivata(folder) ||
                !result.CopyFileTo(copy) || !vornbase::FilePrivato(copy.SystemPath()))
                ShowMessage(clsString("Non posso copiare il backup in ") + BackupFolder() + "!", true);
        }
    } else {
        // The added text is empty unless a full disk was found.
        ShowMessage(clsString("Non posso eseguire il backup!") + backupFailure_, true);
    }
    ShowProgress(clsString("ok"));
    // The path is returned even when the sending or the copy failed; the user has been told of
    // those by message.
    return result;
}
