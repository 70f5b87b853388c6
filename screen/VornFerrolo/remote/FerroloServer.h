#pragma once
// The engine server: a TCP server component linked to one archive component. Each request names a command by its
// code; the command runs on the archive as the user of the request's connection, and the same packet becomes the
// reply (the error code 0, then the results). Codes 4 to 11 and codes without a case are never served; a request
// that fails is answered with an error code alone (kRequestFailed), so that the client does not wait for a reply;
// one that reaches what is not its connection's or the linked databases' secrets gets kNotAllowed, one over a
// limit kOverLimit.
// With users, a shared password or RequireLogin, a connection must first log in: until then every command but 3 and
// 25 is answered with the error code kNotLoggedIn alone and runs nothing.
#include "engine/VornFerrolo/net/VornTcp.h"
#include "screen/VornFerrolo/remote/FerroloJournal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vornbase {
class clsIntegers;
class clsStrings;
}  // namespace vornbase

namespace ferrolo {

class TFerroloArchive;
class clsRowSet;
struct clsStagedExport;

// A request that reaches what is not its connection's: answered with kNotAllowed.
class clsNotAllowed : public std::runtime_error {
public:
    clsNotAllowed() : std::runtime_error("non consentito") {}
};

// The error codes of a reply that carries no results.
constexpr int kNotLoggedIn = 1;
constexpr int kRequestFailed = 3;
constexpr int kNotAllowed = 4;
constexpr int kOverLimit = 5;

// The stored form of a user's password, as the operators' are kept: a salted slow hash of name and password. The
// hash keeps its rounds, and is checked with them.
constexpr int kHashRounds = 120000;
// The most rounds a stored hash may name: past them, or not written in digits, it matches no password.
constexpr int kMaxHashRounds = 10'000'000;
std::string UserPasswordHash(const std::string& name, const std::string& password, int rounds = kHashRounds);
// Why a stored hash of the user's or the section's password cannot be read ("'12x' non è un numero di iterazioni
// valido: va da 1 a 10000000"); empty when it can, or when the text is no such hash.
std::string HashRefusal(const std::string& stored);
[[nodiscard]] bool UserPasswordMatches(const std::string& stored, const std::string& name, const std::string& password);

class TFerroloServer : public vsockets::TVornTcpServer {
public:
    explicit TFerroloServer(std::string name = std::string());
    ~TFerroloServer() override;

    TFerroloArchive* GetFerroloArchive() const { return archive_; }
    void SetFerroloArchive(TFerroloArchive* archive);
    int GetState() const { return state_; }

    bool CreateSocketServer() override;
    // The files removed under the lock give their space back after it.
    bool UnLock() override;
    void SetConnected(bool value) override;
    // The archive's users of the peer go first ("*": every user).
    bool Disconnect(const vornbase::clsString& peer) override;
    // The hook of code 2: 0 and both lists unchanged here.
    virtual int VirtualFunction(vornbase::clsIntegers& integers, vornbase::clsStrings& strings);
    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override;
    bool Serving() const override { return active_; }
    bool NeedsLogin() const override { return LoginNeeded(); }
    // A login carries the password: it stays out of the binary log.
    bool LogsRequest(vsockets::clsTcpPacket& packet) override;

    // Keeps only a salted hash of the password; empty clears it.
    void SetPassword(const std::string& password);
    // The stored hash, as a settings file keeps it; empty without a password.
    const std::string& GetPasswordHash() const { return passwordHash_; }
    void SetPasswordHash(const std::string& hash) { passwordHash_ = hash; }
    bool PasswordMatches(const std::string& password) const;

    // The users a peer may log in as, by name with the stored form of the password; empty hash removes the user.
    void SetUserHash(const std::string& name, const std::string& hash);
    void SetUser(const std::string& name, const std::string& password);
    bool HasUsers() const;
    void ClearUsers();
    // Whether a peer must log in even without users or password: then no login succeeds.
    bool RequireLogin = false;
    // Whether a peer logging in with these credentials is let in.
    bool Admits(const std::string& name, const std::string& password) const;
    // The addresses, and the names, whose failed logins are remembered at most; the users' names always are.
    std::size_t RememberedFailures = 4096;
    // The wait imposed on the next login of a peer address after its failed ones.
    std::chrono::milliseconds LoginDelay(const std::string& address) const;
    // The wait imposed on the next login as the account from the address after the account's failed logins from
    // anywhere; none from an address the account logged in from before.
    std::chrono::milliseconds AccountDelay(const std::string& name, const std::string& address) const;
    // A login's credentials are checked here, outside the lock, after the wait its address and account earned;
    // logins of an account waiting beyond the longest wait are refused unchecked. A sheet's fill makes its cells here.
    void Prepare(vsockets::clsTcpPacket& packet) override;
    // The clock the accounts' turns to log in are kept by, and how a login waits its turn; unset, the steady clock
    // and a sleep.
    std::function<std::chrono::steady_clock::time_point()> LoginClock;
    std::function<void(std::chrono::steady_clock::duration)> LoginWait;
    // The cells made ahead of the lock, by every thread, for the fills still to run.
    static std::int64_t CellsMadeAhead();
    // A logged-in connection's request that reads a query of its own (its values, names, sizes) or moves that
    // query's current row, where the query holds no formula column: nothing another connection reaches changes.
    bool Reads(vsockets::clsTcpPacket& packet) override;
    // A logged-in connection's request of a code that may read so.
    bool MayRead(vsockets::clsTcpPacket& packet) override;

    // Each request that changed the archive is on disk before its answer: an insert into one of the archive's
    // tables as a record of the archive's journal, synced with those of the writers beside it, any other write as
    // a save of the archive (without a backup) that also folds the journal in. What a reply saw is on disk before
    // it goes. A failed save or sync answers kRequestFailed, the change kept in memory for the next save.
    bool SaveEachWrite = false;
    // A journal refused for a damage is, at the start, replayed up to the damage into the archive, which is saved,
    // and put aside whole ("<journal>.<date>"); otherwise the start stops.
    bool ReplayBeforeDamage = false;
    // The journal is folded into the archive's file once its records pass this many bytes.
    static constexpr std::int64_t DefaultJournalBytes = std::int64_t{64} << 20;
    std::int64_t JournalBytes = DefaultJournalBytes;
    // Saves the archive and starts its journal again; false when the archive could not be saved.
    bool Checkpoint();
    void Settle(vsockets::clsTcpPacket& packet) override;
    // The newest numbered backups ("name.~r_n") kept after a save of the archive, an export over a file or a
    // host's backup; 0 keeps them all.
    int KeptBackups = 0;
    // Saves the archive now as SaveEachWrite does; true when it is on disk.
    bool SaveArchive();
    // Under the lock: undoes the writes a failed sync refused that no save holds, as every request alone does first;
    // the writes undone so far. A copy of the archive taken before a later count may hold one.
    std::uint64_t UndoRefusedWrites();
    // Copies a snapshot begun under the lock a slice at a time (`slice`, CopySnapshot's answer), the lock taken for
    // each and given up between them so that other requests are answered; writes wait meanwhile. `first` runs under
    // the lock before the first slice and says whether the copy may be taken. False when it cannot be: a write came
    // between the slices, or a table changed.
    [[nodiscard]] bool CopyBeside(const std::function<int()>& slice, const std::function<bool()>& first);
    // The bytes a slice copies at most, about, and the pause between slices.
    static constexpr std::size_t kSliceBytes = std::size_t{4} << 20;
    static constexpr std::chrono::microseconds kSlicePause{500};
    // Under the lock: removes the oldest numbered backups of the archive beyond KeptBackups; the space they held is
    // given back once this thread lets the lock go.
    void PruneBackups();
    // The same for the numbered backups ("name.~r_n") that saves over the file left beside it.
    void PruneBackupsOf(const std::string& file) const;

    // The user the reserved slots are kept for: beyond MaxClients logged-in connections, only its logins are
    // admitted; any other is answered kOverLimit, as by a full server.
    std::string Administrator;
    // A sheet request makes at most this many cells, and no sheet side beyond MaxSheetSide.
    int MaxSheetCells = 250000;
    int MaxSheetSide = 20000;
    // The elements of all the lists of one request together.
    std::int64_t MaxRequestElements = 1000000;

    // What one account's requests may hold at most, all its connections together and over time, and what all
    // together may: Cells, the cells of its sheets in the archive (a sheet is the account's that first added cells
    // to it; all: every cell of the archive's sheets); VariableBytes, its variables; Queries and QueryBytes, its
    // open queries and the bytes they hold; OwnRows and OwnBytes, the rows of the tables it made (its own copies
    // for its connections, and those it created in the archive) and the bytes they hold; AddedRows and AddedBytes, the
    // rows it added to the archive's own tables and the bytes its rows and its changes of their values added, kept
    // in the archive; Exports and ExportBytes, the files its exports wrote and their numbered copies on disk (all:
    // the files of the server's folder). Without users each connection has bounds of its own. A request that would
    // pass one is answered kOverLimit, logged, and keeps nothing.
    struct clsBounds {
        std::int64_t Cells;
        std::int64_t VariableBytes;
        std::int64_t Queries;
        std::int64_t OwnRows;
        std::int64_t QueryBytes;
        std::int64_t AddedRows;
        std::int64_t AddedBytes;
        std::int64_t Exports;
        std::int64_t ExportBytes;
        std::int64_t OwnBytes;
    };
    // Eight users at their bounds fit a machine of 24 GiB.
    static constexpr clsBounds DefaultUserBounds{500000,         std::int64_t{16} << 20, 1000, 200000,
                                                 std::int64_t{256} << 20, 1000000, std::int64_t{128} << 20,
                                                 200,            std::int64_t{1} << 30,
                                                 std::int64_t{256} << 20};
    static constexpr clsBounds DefaultServerBounds{4000000,        std::int64_t{256} << 20, 10000, 2000000,
                                                   std::int64_t{2} << 30, 8000000, std::int64_t{1} << 30,
                                                   2000,           std::int64_t{8} << 30,
                                                   std::int64_t{2} << 30};
    clsBounds UserBounds = DefaultUserBounds;
    clsBounds ServerBounds = DefaultServerBounds;
    // The archive's size: its file at the last save and the rows and values added since.
    static constexpr std::int64_t DefaultArchiveBytes = std::int64_t{2} << 30;
    std::int64_t MaxArchiveBytes = DefaultArchiveBytes;

    // The row set a request names, as its command is to take it: raises clsNotAllowed unless it was opened by the
    // user of the request's connection or by another connection of its account; another account's query is a
    // number never given (-1). A connection that did not log in (a server without login) runs as the archive's own
    // user and reaches every row set.
    int CheckQuery(const vsockets::clsTcpPacket& packet, int query) const;
    // Raises when the request holds bytes after the last item its command reads: such a request runs nothing.
    static void CheckEnd(const vsockets::clsTcpPacket& packet);
    // The users the logins of a connection made, by its peer id.
    std::vector<int> UsersOf(const std::string& peer) const;
    // The bytes the open queries of the user's account hold, as the bounds count them.
    std::int64_t QueryBytesHeld(int user) const;
    // The bytes the rows of the tables of the user's own and its account's hold, as the bounds count them.
    std::int64_t OwnBytesHeld(int user);

    // Makes a file name of a request the path of that plain name inside the server's folder, made when missing;
    // false for a name with a separator, "." or "..", an empty one, or one of the files the server keeps.
    bool FileInFolder(std::string& name) const;
    // Where the files named by requests live; empty: the folder "esportazioni" beside the archive.
    std::string Folder;
    // That folder, as it is found now.
    std::filesystem::path ExportsFolder() const;
    // Whether a request's file would reach the archive, its backups or its journal, or the logs.
    virtual bool Keeps(const std::string& file) const;
    // Under the lock: removes the temporary files interrupted exports left in the folder (only the target's when
    // one is named), while no export is under way; the paths removed.
    std::vector<std::string> RemoveExportLeftovers(const std::string& target = {}) const;

private:
    bool Login(vsockets::clsTcpPacket& packet);
    // The journal of the archive opened, its records replayed and folded in; false when it cannot be had.
    bool OpenJournal();
    // A damaged journal's records before the damage replayed and saved, and the journal put aside; false when it
    // cannot be done (the journal stays where it is).
    bool ReplayDamaged();
    // The journal's record of a request run as it came: empty for one whose replay could differ.
    std::string JournalRecord(vsockets::clsTcpPacket& packet, int code) const;
    // A save of the archive (code 26, or 28 as AutoSave asks) or an export (27) taken under the lock and written
    // after it; none for a request that runs as it came (another is being written, or what it asks is not written
    // so).
    struct clsPending;
    std::unique_ptr<clsPending> TakeSnapshot(vsockets::clsTcpPacket& packet, int code, bool durable);
    // After the lock: the snapshot written, then under the lock put in place and answered.
    void FinishSnapshot(vsockets::clsTcpPacket& packet);
    // The rest of a snapshot begun under the lock, copied by CopyBeside; a save takes the journal's place then.
    [[nodiscard]] bool CopyLater(clsPending& job);
    // Under the lock: a written save of the archive in place of its file, the journal kept in order; the answer.
    bool PlaceSave(clsPending& job, bool written);
    // Makes the write durable: by its record when the archive was clean before it, else by a save.
    bool Persist(vsockets::clsTcpPacket& packet, const std::string& record, bool clean);
    // The journal past JournalBytes folded into the archive's file: by a snapshot written after the lock where one
    // can be taken, else by Checkpoint; false when the archive could not be saved.
    bool Fold();
    bool LoginNeeded() const;
    // After a failed sync: the journaled writes it refused that no save holds are undone, newest first, and dropped
    // from the journal's file; while the file could still give them back, no write is taken until a save.
    void UndoRefused();
    // The first failure of a write to disk is logged, and so is the first write after it.
    void DiskFailed(const std::string& why);
    void DiskWritten();
    // Removing users: a connection only its own.
    void CheckRemoval(vsockets::clsTcpPacket& packet, int code) const;
    // Whether the request's sheet sizes are within the limits; the read position is kept.
    bool WithinLimits(vsockets::clsTcpPacket& packet, int code) const;
    // What a user holds, measured before a request.
    struct clsHeld {
        std::int64_t cells = 0;
        std::int64_t variableBytes = 0;
        std::vector<int> queries;
        std::uint32_t lastObject = 0;
        // The rows of every table the request could add to, with the mark of their changes, and the sheet it adds
        // cells to.
        struct clsSeen {
            int rows = 0;
            std::uint64_t mark = 0;
            vornbase::clsString name;
            int folder = 0;
        };
        std::map<const clsRowSet*, clsSeen> tables;
        int sheet = -1;
        // For a request that adds cells: the cells' table's mark.
        std::uint64_t cellsTable = 0;
        std::uint64_t cellsChanges = 0;
    };
    // Whether the request may run within the bounds, by what it could add at most; the read position is kept.
    // Raises clsNotAllowed for cells of another account's sheet.
    bool WithinBounds(vsockets::clsTcpPacket& packet, int code, const clsHeld& before);
    // The rows already in a table that a request changes, as they were before it; a request whose values grow past
    // what its user may still add is stopped.
    class clsRowsBefore;
    void WatchChanges(const vsockets::clsTcpPacket& packet, const clsHeld& before,
                      std::optional<clsRowsBefore>& changed);
    // After a request: what it added is counted; false when it passed a bound, the rows and queries it made gone
    // and the values it changed as they were. Stopped names the bound its row sets passed as they grew.
    bool Account(const vsockets::clsTcpPacket& packet, int code, const clsHeld& before, clsRowsBefore& changed,
                 const char* stopped);
    clsHeld Measure(vsockets::clsTcpPacket& packet, int code) const;
    // The bytes the user's row sets may still hold in queries, within its account's bound and all's; the bound
    // that leaves less.
    std::int64_t QueryRoom(int user, const char*& bound) const;
    std::int64_t SheetCells() const;
    // The account of the archive user; empty without users.
    std::string AccountOf(int user) const;
    // Whom the rows a user adds and the files it exports are counted for: its account, or its connection.
    std::string Counted(int user) const;
    // The cells of the sheets the account owns, as the archive holds them.
    std::int64_t AccountCells(const std::string& account) const;
    // The cells of each sheet that holds any, read again only once the cells' table has changed.
    const std::map<int, std::int64_t>& CellsBySheet(const clsRowSet& cells) const;
    // Cells known by sheet as the table was at the mark (table, changes) with `from` rows, whose rows were appended to
    // since while the earlier ones kept their sheets: the appended ones are read alone. Otherwise they are all read
    // again when next asked.
    void CellsAppended(const clsRowSet& cells, std::size_t from, std::uint64_t table, std::uint64_t changes) const;
    // The same before the rows past `from` go aside, the cells they take out by sheet counted into `taken`; the cells
    // known after it once SetAside has run, the sheets of the rows gone moved into `sheets`.
    bool CellsGoing(const clsRowSet& cells, std::size_t from, std::map<int, std::int64_t>& taken) const;
    void CellsGone(const clsRowSet& cells, std::size_t from, std::vector<int>& sheets) const;
    // The rows gone put back after `from`, as they went: known again from what went with them, not read again.
    void CellsBack(const clsRowSet& cells, std::size_t from, std::uint64_t table, std::uint64_t changes,
                   std::vector<int>& sheets, const std::map<int, std::int64_t>& taken) const;
    // While it lives, the cells of the sheets other accounts own, and their owners' entries, are out of the cells'
    // table: a request reads, changes, removes and exports only the cells of the sheets its account may see.
    class clsVeil;
    // The request's changes undone: the rows it made go, the values it changed are as they were.
    void RollBack(const clsHeld& before, clsRowsBefore& changed);
    // The archive's tables the account owns, or all owned tables for an empty account; and their rows.
    std::vector<const clsRowSet*> OwnedTables(const std::string& account) const;
    std::int64_t OwnedRows(const std::string& account) const;
    // What a table's live rows hold, by what the request added to it (rows, bytes) when it was known before; the
    // figure is kept once `keep`, or when read whole from the table as the request found it.
    using clsGrowth = std::map<const clsRowSet*, std::pair<std::int64_t, std::int64_t>>;
    std::int64_t TableBytes(const clsRowSet& table, const clsHeld& before, const clsGrowth& growth, bool keep);
    // The same for the archive's tables the account owns, or all owned tables for an empty account.
    std::int64_t OwnedBytes(const std::string& account, const clsHeld& before, const clsGrowth& growth, bool keep);
    // Raises clsNotAllowed when the request would remove or alter one of the archive's own tables and the
    // account is not the administrator.
    void CheckAlteration(vsockets::clsTcpPacket& packet, int code, const std::string& account) const;
    // The owners of the archive's tables; after a request, each keeps its owner and a new one is the account's.
    std::map<int, std::string> TableOwners() const;
    void KeepOwners(const std::map<int, std::string>& before, const std::string& account);
    // Whether an export of the request fits the bounds of its user; the file it would write is kept.
    bool WithinExports(vsockets::clsTcpPacket& packet, int code, std::string& file);
    // After an export written beside its target: its file counted as it will be once in place; false when it
    // passes its account's bytes or its folder's, the written file then removed and the count as before.
    bool AccountExport(const vsockets::clsTcpPacket& packet, clsStagedExport& staged);
    // The bytes the export's file and its numbered copies will hold once it is in place.
    std::int64_t PlacedBytes(const clsStagedExport& staged) const;
    // The bytes the export's folder will hold once its file is in place.
    std::int64_t FolderBytesPlaced(const clsStagedExport& staged) const;
    // The export's file counted for its account as before the export.
    void UncountExport(const clsStagedExport& staged);
    // Under the lock, once its answer is done: the written file renamed over its target (the target kept as a
    // numbered copy when it keeps them); false, with the file removed and the count as before, when it cannot be.
    bool PlaceExport(clsStagedExport& staged);
    // The files the exports of an account (or connection) wrote that are on disk, as paths in the folder.
    std::vector<std::string> ExportsOf(const std::string& who);
    // What an account (or connection) added to the archive's tables, and all of them together.
    struct clsSpent;
    clsSpent Spent(const std::string& who) const;
    clsSpent AllSpent() const;
    void Spend(const std::string& who, std::int64_t rows, std::int64_t bytes);
    // Where the accounts' additions and exports are kept: the definition of a table no peer reads or exports.
    clsRowSet* Ledger() const;
    // The archive's file at the last save and the rows and values added since.
    std::int64_t ArchiveBytes();
    // The one log line of a refused request.
    void LogOverLimit(const vsockets::clsTcpPacket& packet, int code, const char* bound);

    TFerroloArchive* archive_ = nullptr;
    clsJournal journal_;
    // Set and cleared under the lock; between, only the thread of its request uses it.
    std::unique_ptr<clsPending> pending_;
    // The exports written beside their targets whose answers are not yet settled.
    int staged_ = 0;
    std::atomic<bool> active_{false};
    std::atomic<bool> diskFailing_{false};
    // Under the lock: changes a save that failed left in memory only.
    bool owed_ = false;
    // Under the lock: the exports' owners noted in the ledger since the last save.
    bool ledgerOwed_ = false;
    int state_ = 0;
    std::string passwordHash_;
    mutable std::mutex accessLock_;
    std::map<std::string, std::string> users_;
    // Failed logins in a row, by peer address and by account.
    std::map<std::string, int> failures_;
    std::map<std::string, int> accountFailures_;
    // By account: when its next login may be checked, and the addresses it logged in from.
    std::map<std::string, std::chrono::steady_clock::time_point> accountTurn_;
    std::map<std::string, std::vector<std::string>> accountAddresses_;
    // Under the lock: the users each connection's logins made.
    std::map<std::string, std::vector<int>> connectionUsers_;
    // Under the lock, by archive user: its account, the cells its requests added (without an account), the bytes
    // of its variables, the rows of its own tables and the bytes of each of its open queries.
    struct clsCounts {
        std::string account;
        std::int64_t cells = 0;
        std::int64_t variableBytes = 0;
        std::int64_t ownRows = 0;
        std::int64_t ownBytes = 0;
        std::map<int, std::int64_t> queryBytes;
    };
    std::map<int, clsCounts> held_;
    // Under the lock: the cells of each sheet, and the sheet of each row, as the table was at its mark.
    struct clsSheetCells {
        std::uint64_t table = 0;
        std::uint64_t changes = 0;
        std::map<int, std::int64_t> bySheet;
        std::vector<int> ofRow;
    };
    mutable clsSheetCells sheetCells_;
    // Under the lock, read beside the readers: the cells of each account's sheets as its last fill found and left
    // them.
    std::map<std::string, std::int64_t> cellsOf_;
    // Under the lock, by table: the bytes of its live rows, as it was at its mark.
    struct clsTableBytes {
        std::uint64_t changes = 0;
        std::int64_t live = 0;
        std::int64_t bytes = 0;
    };
    std::map<std::uint64_t, clsTableBytes> tableBytes_;
    // All the logins of the user's account together; a user without an account alone.
    clsCounts AccountCounts(int user) const;
    // Outside the lock, for a fill within the request's bounds and the server's cells: its cells made ahead, in a
    // block of this thread's that the fill takes them from under the lock.
    void PrepareCells(vsockets::clsTcpPacket& packet);
    // An update or a delete of the archive's rows (a statement, or through a query), or a sheet's change (cellsWere:
    // the cells' properties before it), counted, made durable by a snapshot written after the lock: the change is held
    // back from every reader until its file goes in place; none where it cannot be so.
    std::unique_ptr<clsPending> HoldBack(const vsockets::clsTcpPacket& packet, const clsHeld& before,
                                         clsRowsBefore& changed, const std::string& who, const clsSpent& spentWere,
                                         const std::optional<clsCounts>& countsWere, std::int64_t archiveBytesWere,
                                         const vornbase::clsStrings* cellsWere);
    // Under the lock: a held-back change applied and its file put in place when nothing was written meanwhile; false
    // (the archive left as before the change) otherwise.
    bool PlaceHeld(clsPending& job, bool written);
    // Under the lock: a held-back change whose file was not put in place taken back, and the disk's failure told.
    void Unplaced(clsPending& job);
    // A held-back change applied to the archive and its counts, or taken away again.
    void ApplyHeld(clsPending& job, bool apply);
    // Under the lock: a request that would have a held-back change refused (a statement's write, a save) waits, the
    // lock given up, until the change's file is in place; EndHeld lets those waiting go.
    void AwaitHeld(vsockets::clsTcpPacket& packet, int code);
    void EndHeld();
    // Whether writes wait (a held-back change's file written, or a snapshot copied); the end of a copy.
    bool Gated();
    void EndCopy();
    // Set under the lock and heldMutex_ while a held-back change's file is written, or a snapshot copied.
    bool heldPending_ = false;
    int copying_ = 0;
    std::mutex heldMutex_;
    std::condition_variable heldDone_;
    // After a request its row sets stopped: the queries it opened go, the one it named is measured as it is left.
    void DropQueries(const clsHeld& before, clsCounts& counts);
    // Under the lock, by Counted, for a connection without an account (or an archive without the ledger): the
    // rows and bytes added to the archive's tables, and the files its exports wrote.
    struct clsSpent {
        std::int64_t rows = 0;
        std::int64_t bytes = 0;
        std::vector<std::string> exports;
    };
    std::map<std::string, clsSpent> spent_;
    std::int64_t archiveBytes_ = -1;
    // Under the lock: the journaled writes no sync or save covered yet, in order, with what undoes each: the rows past
    // the last object before it in the tables it grew, and what it was counted for.
    struct clsUnsynced {
        std::uint64_t end = 0;
        std::uint32_t lastObject = 0;
        std::vector<std::pair<const clsRowSet*, int>> tables;
        std::string who;
        std::int64_t rows = 0;
        std::int64_t bytes = 0;
        std::int64_t archiveBytes = 0;
    };
    std::deque<clsUnsynced> unsynced_;
    // Under the lock: where the journal's records ended at the last save of the archive, which holds them; whether
    // the journal's file may still hold writes refused to their clients.
    std::uint64_t savedUpto_ = 0;
    bool refusedInFile_ = false;
    // Under the lock: the writes undone so far.
    std::uint64_t undone_ = 0;
    // Under the lock: the requests so far that may have written the archive (every one taken alone).
    std::uint64_t writes_ = 0;
};

// Brings a loaded archive to what the records of its journal hold, as a starting server does; the files stay as
// they are. The records replayed, -1 for a journal a start would refuse (nothing replayed).
int ReplayJournal(TFerroloArchive& archive);

// The generated cases of the commands; false for a code without one.
bool EvaluateCommand(TFerroloServer& server, TFerroloArchive& archive, vsockets::clsTcpPacket& packet, int code);

}  // namespace ferrolo
