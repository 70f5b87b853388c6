#include "engine/data/DatabaseDump.h"

#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TextFold.h"
#include "engine/VornBase/FilePrivato.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace data {

namespace {

// The list, in a work folder, of the files its run began outside it.
constexpr const char* NotedFiles = "altrove.txt";

class SqliteFile {
public:
    SqliteFile(const std::string& path, int flags)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        } else {
            sqlite3_busy_timeout(db_, 10000);
        }
    }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile() { Close(); }
    sqlite3* Handle() const { return db_; }
    bool Close() { return sqlite3_close(std::exchange(db_, nullptr)) == SQLITE_OK; }
    // The first column of the first row as text; empty when there is none.
    std::string Text(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

bool Copy(const std::string& from, const std::string& to)
{
    // Read through a connection that may write, so that, the last to close, it takes away the write-ahead log
    // files it opened beside the archive, as every workstation does; it writes nothing.
    SqliteFile source(from, SQLITE_OPEN_READWRITE);
    SqliteFile target(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (source.Handle() == nullptr || target.Handle() == nullptr)
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(target.Handle(), "main", source.Handle(), "main");
    if (backup == nullptr)
        return false;
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    return step == SQLITE_DONE && finish == SQLITE_OK && target.Close();
}

bool SyncPath(const std::string& path, bool folder)
{
    const int fd = open(path.c_str(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A copy given up, with the journal a failed write can leave beside it: a journal left would stop a later restore.
void RemoveDatabaseFile(const std::string& path)
{
    std::error_code error;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix, error);
}

// A file of its own made in folder, mode 0600; empty when it cannot be made.
std::string NewPrivateFile(const std::string& folder, const std::string& prefix)
{
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return std::string();
    close(fd);
    return pattern;
}

// What the outside tools need of a PostgreSQL connection string; the password stays out of every command line.
struct PgTarget {
    std::vector<std::pair<std::string, std::string>> Environment;
    std::string Database;
    std::string Password;
};

PgTarget ParsePgTarget(const std::string& connectionString)
{
    static const std::pair<const char*, const char*> names[] = {
        {"data source", "PGHOST"}, {"server", "PGHOST"},  {"host", "PGHOST"},          {"port", "PGPORT"},
        {"user id", "PGUSER"},     {"uid", "PGUSER"},     {"user", "PGUSER"},          {"sslmode", "PGSSLMODE"},
        {"connect_timeout", "PGCONNECT_TIMEOUT"}};
    PgTarget target;
    for (const auto& [name, value] : db::SplitConnectionString(connectionString)) {
        const std::string key = db::FoldText(name);
        if (key == "initial catalog" || key == "database" || key == "dbname")
            target.Database = value;
        else if (key == "password" || key == "pwd")
            target.Password = value;
        for (const auto& [from, variable] : names)
            if (key == from)
                target.Environment.emplace_back(variable, value);
    }
    return target;
}

std::string PassFileLine(const std::string& password)
{
    std::string line = "*:*:*:*:";
    for (char c : password) {
        if (c == ':' || c == '\\')
            line += '\\';
        line += c;
    }
    return line + "\n";
}

// A libpq connection value between single quotes, so that a name cannot add keywords.
std::string ConnInfoQuoted(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The tool's file: the first executable of that name along PATH.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// Runs the tool with the target's parameters in its environment; true when it ends with status 0. A tool that
// connects gets the password in a password file of its own.
bool RunTool(std::vector<std::string> arguments, const PgTarget& target, const std::string& logPath,
             bool connects = true)
{
    std::vector<std::pair<std::string, std::string>> settings = target.Environment;
    const TemporaryFolder folder("condavero-pg-");
    if (connects && !target.Password.empty()) {
        if (folder.Path().empty())
            return false;
        const std::string passFile = folder.Path() + "/pgpass";
        const int fd = open(passFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        const bool written = WriteAll(fd, PassFileLine(target.Password));
        close(fd);
        if (!written)
            return false;
        settings.emplace_back("PGPASSFILE", passFile);
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // The connection's own parameters win over a service file; a password of ours over the session's.
        bool replaced = name == "PGDATABASE" || name == "PGSERVICE" ||
                        (name == "PGPASSWORD" && connects && !target.Password.empty());
        for (const auto& [variable, value] : settings)
            replaced = replaced || name == variable;
        if (!replaced)
            environment.push_back(text);
    }
    for (const auto& [variable, value] : settings)
        environment.push_back(variable + "=" + value);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string program = FindProgram(arguments.front());
    if (program.empty())
        return false;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The tool ends with the program, killed or not: a restore stopped is not carried out behind its back
        // (psql's transaction is rolled back with its connection), a dump does not go on alone.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        // The copies and scripts the tools write are their owner's alone from the first byte.
        umask(077);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        const int err = logPath.empty() ? open("/dev/null", O_WRONLY)
                                        : open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Drops the tables, views and sequences of the public schema before the backup's own statements run, so that
// what was made after the backup goes too; it runs in the restore's transaction.
const char* const ClearSchema = R"(DO $$
DECLARE
    item record;
BEGIN
    FOR item IN
        SELECT format('drop %s if exists %I.%I cascade',
                      CASE c.relkind WHEN 'v' THEN 'view' WHEN 'm' THEN 'materialized view'
                                     WHEN 'S' THEN 'sequence' ELSE 'table' END,
                      n.nspname, c.relname) AS sql
        FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm', 'S')
          AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND d.deptype IN ('e', 'a', 'i'))
    LOOP
        EXECUTE item.sql;
    END LOOP;
END $$;
)";

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    std::string pattern = temporary.string() + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    if (!path_.empty())
        std::filesystem::remove_all(path_, error);
}

bool TemporaryFolder::Note(const std::string& outside) const
{
    if (path_.empty())
        return false;
    const int fd = open((path_ + "/" + NotedFiles).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, outside + "\n") && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

void RemoveInterruptedWork(const std::vector<std::string>& folders)
{
    static const std::regex workFolder("condavero-(?:pg|ripristino|backup|esporta)-([0-9]+)-[A-Za-z0-9]{6}");
    static const std::regex halfWritten(
        "\\.(?:.+\\.(?:ripristino-([0-9]+)-[A-Za-z0-9]{6}|(?:dat\\.)?parziale-([0-9]+))|~([0-9]+)-[0-9]+\\.tmp)"
        "(?:-journal|-wal|-shm)?");
    // The process id in the name, when that process is gone.
    const auto gone = [](const std::smatch& match) {
        for (std::size_t group = 1; group < match.size(); ++group)
            if (match[group].matched) {
                const long pid = std::strtol(match[group].str().c_str(), nullptr, 10);
                return pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
            }
        return false;
    };
    const auto mine = [](const std::filesystem::path& path) {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0 && info.st_uid == getuid();
    };
    const auto left = [&](const std::filesystem::path& folder, const std::regex& pattern) {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error))
            return found;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            std::smatch match;
            if (std::regex_match(name, match, pattern) && mine(entry->path()) && gone(match))
                found.push_back(entry->path());
        }
        return found;
    };
    std::error_code error;
    for (const std::filesystem::path& work : left(std::filesystem::temp_directory_path(error), workFolder)) {
        // The files it had begun beside a target of its own choosing, each named for that process.
        std::ifstream noted(work / NotedFiles);
        for (std::string line; std::getline(noted, line);) {
            const std::filesystem::path outside(line);
            std::smatch match;
            const std::string name = outside.filename().string();
            if (outside.is_absolute() && std::regex_match(name, match, halfWritten) && mine(outside) && gone(match))
                std::filesystem::remove(outside, error);
        }
        std::filesystem::remove_all(work, error);
    }
    for (const std::string& folder : folders)
        for (const std::filesystem::path& path : left(std::filesystem::path(folder), halfWritten))
            std::filesystem::remove_all(path, error);
}

bool PlaceFinishedFile(const TemporaryFolder& work, const std::string& source, const std::string& target)
{
    const std::filesystem::path targetPath = std::filesystem::absolute(target);
    const std::string folder = targetPath.parent_path().string();
    const std::string partial =
        folder + "/." + targetPath.filename().string() + ".parziale-" + std::to_string(getpid());
    if (!work.Note(partial))
        return false;
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool copied = out >= 0;
    std::vector<char> buffer(1 << 16);
    while (copied) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = WriteAll(out, std::string(buffer.data(), static_cast<std::size_t>(n)));
    }
    close(in);
    struct stat old {};
    // A file replaced keeps its permissions; a new one stays its owner's alone.
    if (copied && stat(targetPath.c_str(), &old) == 0)
        copied = fchmod(out, old.st_mode & 07777) == 0;
    copied = copied && fsync(out) == 0;
    if (out >= 0)
        copied = close(out) == 0 && copied;
    copied = copied && rename(partial.c_str(), targetPath.c_str()) == 0;
    if (!copied) {
        std::error_code error;
        std::filesystem::remove(partial, error);
        return false;
    }
    SyncPath(folder, true);
    return true;
}

std::string SqliteArchivePath(const std::string& connectionString)
{
    std::string source;
    for (const auto& [name, value] : db::SplitConnectionString(connectionString))
        if (db::FoldText(name) == "data source")
            source = value;
    if (source.empty() || source == ":memory:" || source.rfind("file:", 0) == 0)
        return std::string();
    return source;
}

bool OwnSqliteFile(const std::string& path)
{
    // Immutable: read without a lock or a file beside it, so that a file not ours is not touched at all.
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char digits[] = "0123456789abcdef";
            uri += '%';
            uri += digits[static_cast<unsigned char>(c) >> 4];
            uri += digits[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    const SqliteFile file(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (file.Handle() == nullptr)
        return false;
    const std::string tables = file.Text("select count(*) from sqlite_master where type='table'");
    const std::string own = file.Text("select count(*) from sqlite_master where type='table' and "
                                      "name='Versioni' collate nocase");
    return tables == "0" || (!own.empty() && own != "0");
}

std::vector<std::string> OtherSessions(const std::string& connectionString, const std::string& database)
{
    std::string literal = "'";
    for (const char c : database) {
        literal += c;
        if (c == '\'')
            literal += c;
    }
    literal += "'";
    db::TADOConnection probe(connectionString);
    probe.Open();
    const db::ResultSet rows = probe.Query(
        "select coalesce(usename, '?') || ' da ' || coalesce(nullif(client_hostname, ''), host(client_addr), "
        "'questo computer') from pg_stat_activity where datname = " + literal +
        " and pid <> pg_backend_pid() and backend_type = 'client backend' order by backend_start");
    std::vector<std::string> sessions;
    for (std::size_t row = 0; row < rows.RowCount(); ++row)
        sessions.push_back(rows.Cells[row].ToString());
    return sessions;
}

bool SqliteArchiveInUse(const std::string& archive)
{
    if (!Exists(archive + "-wal") && !Exists(archive + "-journal"))
        return false;
    {
        // The last connection to close takes its log away (a log a killed run left is rolled into the file); one
        // still there belongs to a connection still open.
        SqliteFile file(archive, SQLITE_OPEN_READWRITE);
        if (file.Handle() != nullptr)
            static_cast<void>(file.Text("select count(*) from sqlite_master"));
    }
    return Exists(archive + "-wal") || Exists(archive + "-journal");
}

bool DumpSqliteFile(const std::string& archive, const std::string& target)
{
    if (archive.empty() || !Exists(archive))
        return false;
    // A journal left by an earlier copy would be taken for the new copy's own.
    RemoveDatabaseFile(target);
    // Made the owner's before the first page: the journal takes the copy's mode.
    const bool copied = vornbase::CreaFilePrivato(target) && Copy(archive, target) && SyncPath(target, false);
    if (!copied)
        RemoveDatabaseFile(target);
    return copied;
}

bool RestoreSqliteFile(const std::string& backup, const std::string& archive)
{
    if (archive.empty() || !Exists(backup) || Exists(archive + "-journal") || Exists(archive + "-wal"))
        return false;
    const std::filesystem::path archivePath(archive);
    const std::string folder = archivePath.parent_path().empty() ? "." : archivePath.parent_path().string();
    std::string prefix = ".";
    prefix += archivePath.filename().string();
    prefix += ".ripristino-" + std::to_string(getpid()) + "-";
    const std::string aside = NewPrivateFile(folder, prefix);
    if (aside.empty())
        return false;
    bool sound = Copy(backup, aside);
    if (sound) {
        // Read-write, so that closing takes away the -wal and -shm a copy in WAL mode opens beside it.
        SqliteFile restored(aside, SQLITE_OPEN_READWRITE);
        sound = restored.Handle() != nullptr && restored.Text("pragma integrity_check") == "ok" &&
                restored.Text("select count(*) from sqlite_master where type='table' and name='Versioni' "
                              "collate nocase") == "1";
    }
    struct stat info {};
    if (sound && stat(archive.c_str(), &info) == 0)
        chmod(aside.c_str(), info.st_mode & 07777);
    sound = sound && SyncPath(aside, false) && rename(aside.c_str(), archive.c_str()) == 0;
    if (!sound) {
        RemoveDatabaseFile(aside);
        return false;
    }
    RemoveDatabaseFile(aside);
    SyncPath(folder, true);
    return true;
}

bool DumpPostgres(const std::string& connectionString, const std::string& target, const std::string& logPath)
{
    const PgTarget pg = ParsePgTarget(connectionString);
    if (pg.Database.empty())
        return false;
    std::error_code error;
    std::filesystem::remove(target, error);
    const bool dumped = RunTool({"pg_dump", "--format=custom", "--no-password", "--file=" + target,
                                 "--dbname=dbname=" + ConnInfoQuoted(pg.Database)},
                                pg, logPath) &&
                        Exists(target) && SyncPath(target, false);
    if (!dumped)
        std::filesystem::remove(target, error);
    return dumped;
}

bool RestorePostgres(const std::string& connectionString, const std::string& database, const std::string& backup,
                     const std::string& workFolder)
{
    if (database.empty() || !Exists(backup))
        return false;
    const PgTarget pg = ParsePgTarget(connectionString);
    const std::string log = workFolder + "/pg_restore.log";
    const std::string list = workFolder + "/elenco.txt";
    const std::string script = workFolder + "/ripristino.sql";
    const std::string clear = workFolder + "/svuota.sql";
    // The extension is the installation's, as when the database was created: it is neither dropped nor made.
    if (!RunTool({"pg_restore", "--list", "--file=" + list, backup}, pg, log, false))
        return false;
    std::ifstream in(list);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(" EXTENSION ") == std::string::npos)
            kept += line + "\n";
    {
        // The list and the script name the archive's tables: their owner's alone from the first byte.
        if (!vornbase::CreaFilePrivato(list) || !vornbase::CreaFilePrivato(clear))
            return false;
        std::ofstream out(list, std::ios::trunc);
        out << kept;
        std::ofstream script(clear, std::ios::trunc);
        script << ClearSchema;
        if (!out.flush() || !script.flush())
            return false;
    }
    return RunTool({"pg_restore", "--clean", "--if-exists", "--no-owner", "--use-list=" + list, "--file=" + script,
                    backup},
                   pg, log, false) &&
           RunTool({"psql", "--no-psqlrc", "--quiet", "--single-transaction", "--set=ON_ERROR_STOP=1",
                    "--no-password", "--output=/dev/null", "--file=" + clear, "--file=" + script,
                    "--dbname=dbname=" + ConnInfoQuoted(database)},
                   pg, log);
}

std::string PostgresRestoreText(const std::string& database, const std::string& backup)
{
    return std::string(ClearSchema) + "\n" + "pg_restore --list --file=elenco.txt " + backup + "\n" +
           "pg_restore --clean --if-exists --no-owner --use-list=elenco.txt --file=ripristino.sql " + backup + "\n" +
           "psql --single-transaction --set=ON_ERROR_STOP=1 --file=svuota.sql --file=ripristino.sql --dbname=" +
           database + "\n";
}

}  // namespace data
