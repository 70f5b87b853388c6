#pragma once
// The database's own backup files: SQLite's online backup of the archive file, PostgreSQL's pg_dump and
// pg_restore with the connection's parameters (the password goes through a private password file, never on a
// command line).
#include <string>
#include <vector>

namespace data {

// A folder of its own (mode 0700) under the temporary folder, removed with everything in it; Path is empty when
// it could not be made. Its name holds the process id, so that what a killed run left is found at the next start.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();
    const std::string& Path() const { return path_; }
    // Notes a file the run makes outside the folder (named for this process, see PlaceFinishedFile), so that the
    // start after a killed run removes it too; false when it cannot be noted.
    [[nodiscard]] bool Note(const std::string& outside) const;

private:
    std::string path_;
};

// Removes what a run killed midway left behind, of every process of this user that is gone: the work folders of
// the temporary folder (copies, dumps, password files, unpacked backups, partial packages), and in each of the
// folders given (the archive's, the backups', the private copies') the restore copies and packages half written.
void RemoveInterruptedWork(const std::vector<std::string>& folders);

// Puts a finished file of the work folder in place of target: copied into ".<name>.parziale-<pid>" beside it (mode
// 0600, noted in the work folder first), flushed and renamed. A target replaced keeps its permissions, a new one is
// 0600. False leaves target as it was and nothing beside it.
[[nodiscard]] bool PlaceFinishedFile(const TemporaryFolder& work, const std::string& source,
                                     const std::string& target);

// The file behind a SQLite connection string; empty for a database in memory.
std::string SqliteArchivePath(const std::string& connectionString);

// The SQLite file can be read and holds the archive's table of versions, or no table yet. Another program's file or
// a damaged one is not.
bool OwnSqliteFile(const std::string& path);

// The other sessions on the PostgreSQL database, as "user da host"; raises when the server cannot be reached.
std::vector<std::string> OtherSessions(const std::string& connectionString, const std::string& database);
// Another connection has the SQLite archive open: its write-ahead log or journal stays when a connection of ours
// opens and closes it. The archive's connections of this program must be closed.
bool SqliteArchiveInUse(const std::string& archive);

// Copies the archive into target with the online backup; true when the copy is whole.
[[nodiscard]] bool DumpSqliteFile(const std::string& archive, const std::string& target);
// Copies the backup into a new file beside the archive, checks it and renames it over the archive; on any
// failure the archive stays as it was. The archive's connection must be closed.
[[nodiscard]] bool RestoreSqliteFile(const std::string& backup, const std::string& archive);

// pg_dump in custom format of the connection's database into target; true when pg_dump succeeded. The tool's
// messages go to logPath.
[[nodiscard]] bool DumpPostgres(const std::string& connectionString, const std::string& target,
                                const std::string& logPath);
// Restores the backup into database in one transaction: the tables, views and sequences of its public schema are
// dropped and the backup's objects made again (the installation's extensions are left as they are). A failure
// leaves the database as it was. The working files and the tools' messages go to workFolder.
[[nodiscard]] bool RestorePostgres(const std::string& connectionString, const std::string& database,
                                   const std::string& backup, const std::string& workFolder);

// What RestorePostgres runs for the backup, as text: the statements that empty the schema and the tools' command
// lines (the connection's password is not in it).
std::string PostgresRestoreText(const std::string& database, const std::string& backup);

}  // namespace data
