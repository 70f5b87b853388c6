/*
 * Holds an archive's users and row sets, resolves tables by name, object id or slot, and settles
 * which user and which peer account the calling thread works for. Two thread-local states steer
 * this: one replaces the current user of a single archive, the other makes the lookups hide or
 * refuse tables. Scope objects set both and put the former values back, so scopes must end in
 * reverse order on the thread that made them. Users point at row sets the archive owns, which is
 * why users are freed first. The rest keeps the debug log, walks the folder tree and passes
 * records to the store.
 */
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include <sys/stat.h>

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornFerrolo/archive/clsPlev.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/odbc/clsOdbc.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

// The build date and time of the engine, as the compiler writes them.
const char BuildStamp[] = __DATE__ " " __TIME__;

// The archive a clsThreadUser of this thread names, and its user.
struct ThreadUser {
    // CurrentSlot compares this with its own archive, so a scope on one archive leaves others used
    // by the same thread alone.
    const clsArchivio* archive = nullptr;
    clsUser* user = nullptr;
};
thread_local ThreadUser threadUser;

// The peer scope of this thread, and whether the secret table was looked for in it.
struct PeerState {
    bool on = false;
    // Set just before clsOutOfReach is thrown, so the refusal is still known when something in
    // between catches the exception.
    bool reached = false;
    clsString account;
};
thread_local PeerState peerState;

constexpr char kSecretTable[] = "ZSYSODBC";
// The property of a table's definition that names the account owning it.
constexpr char kOwnerProperty[] = "@Owner";

bool SecretName(const clsString& name)
{
    return name.Compare(clsString(kSecretTable), false) == 0;
}

} // namespace

clsArchivio::clsThreadUser::clsThreadUser(const clsArchivio& archive, int id)
    : previousArchive_(threadUser.archive), previousUser_(threadUser.user)
{
    threadUser.archive = &archive;
    // A bad id or an emptied slot gives null, and CurrentSlot then answers null for this thread
    // instead of falling back to the archive's own user.
    threadUser.user = id >= 0 && id < archive.GetUserCount() ? archive.users_[static_cast<std::size_t>(id)].get()
                                                             : nullptr;
}

clsArchivio::clsThreadUser::~clsThreadUser()
{
    threadUser.archive = previousArchive_;
    threadUser.user = previousUser_;
}

clsArchivio::clsPeerScope::clsPeerScope(bool on, const clsString& account)
    : previousOn_(peerState.on), previousReached_(peerState.reached), previousAccount_(peerState.account)
{
    peerState.on = on;
    peerState.reached = false;
    if (on) {
        peerState.account = account;
    }
}

// When the enclosing scope is off, a refusal ends with the inner one: previousOn_ is false, so
// only the earlier flag comes back.
clsArchivio::clsPeerScope::~clsPeerScope()
{
    // A refusal inside a nested scope is one of the enclosing peer scope too.
    peerState.reached = previousReached_ || (previousOn_ && peerState.reached);
    peerState.on = previousOn_;
    peerState.account = previousAccount_;
}

bool clsArchivio::clsPeerScope::Reached() const noexcept
{
    // Reads the thread's flag, not a member, so it must be asked before this scope ends and while
    // no nested scope is open.
    return peerState.reached;
}

clsString clsArchivio::TableOwner(const clsTableInfo& definition)
{
    return definition.Formulas.GetValue(clsString(kOwnerProperty));
}

void clsArchivio::SetTableOwner(clsTableInfo& definition, const clsString& account)
{
    const clsString key(kOwnerProperty);
    // The old entry goes first, so an empty account leaves the table without an owner.
    definition.Formulas.Remove(&key);
    if (!account.IsEmpty()) {
        definition.Formulas.AddEntry(clsString(kOwnerProperty), account, true);
    }
}

bool clsArchivio::OwnedByAnother(const clsRowSet* rowSet) const
{
    if (!peerState.on || rowSet == nullptr) {
        return false;
    }
    const clsString owner = TableOwner(rowSet->TableInfo());
    // A table without an owner belongs to nobody else and stays visible; a peer with an empty
    // account is kept from every owned table.
    return !owner.IsEmpty() && owner.Compare(peerState.account, true) != 0;
}

void clsArchivio::HideOtherOwners(clsTableInfo& definition)
{
    if (!peerState.on) {
        return;
    }
    // "@Owner" of the table, "@Owner.<n>" of what it holds for an account.
    const clsString prefix(kOwnerProperty);
    vornbase::clsStrings& properties = definition.Formulas;
    // Backwards, because removing an entry moves the later ones down.
    for (int i = properties.Count() - 1; i >= 0; --i) {
        const clsString key = properties.GetKeyAt(i, clsString());
        if (key.Left(prefix.Length()).Compare(prefix, false) == 0
            && properties.GetValueAt(i).Compare(peerState.account, true) != 0) {
            properties.RemoveAt(i);
        }
    }
}

bool clsArchivio::Reaches(const clsRowSet* rowSet) const
{
    // A null row set counts as reached, so that a lookup that found nothing does not become a
    // refusal.
    if (!peerState.on || rowSet == nullptr || rowSet->GetKind() != clsRowSet::KindTable) {
        return true;
    }
    bool reaches = !OwnedByAnother(rowSet);
    // Compares the row set itself, not the name asked for, so a table resolved by its object id is
    // caught too.
    if (systemUser_ != nullptr && systemUser_->FindTable(clsString(kSecretTable)) == rowSet) {
        reaches = false;
    }
    const clsUser* current = CurrentSlot();
    for (const auto& user : users_) {
        // The system user's tables are shared and the current user's are its own; a table held by
        // any remaining user is out of reach.
        if (user == nullptr || user.get() == systemUser_ || user.get() == current) {
            continue;
        }
        const std::vector<clsRowSet*> tables = user->Tables();
        if (std::find(tables.begin(), tables.end(), rowSet) != tables.end()) {
            reaches = false;
        }
    }
    return reaches;
}

clsUser*& clsArchivio::CurrentSlot() const noexcept
{
    // Returned by reference: an assignment through it changes the thread's user inside a
    // clsThreadUser of this archive, and the archive's own user otherwise.
    return threadUser.archive == this ? threadUser.user : currentUser_;
}

void clsArchivio::ForgetUser(const clsUser* user) noexcept
{
    // Only the archive's pointer and the calling thread's are cleared, so no other thread's
    // clsThreadUser may name the user being freed.
    if (currentUser_ == user) {
        currentUser_ = nullptr;
    }
    if (threadUser.archive == this && threadUser.user == user) {
        threadUser.user = nullptr;
    }
}

clsArchivio::clsArchivio()
    : arraySeparator_("\n"), file_(std::make_unique<vornbase::clsFile>()), store_(std::make_unique<vornplev::clsPlev>()),
      odbc_(std::make_unique<vornbase::clsCollection<kvodbc::clsOdbcDatabase, vornbase::clsString>>(true))
{
    // The identity: two draws of the standard generator, seeded from the clock.
    std::srand(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(std::rand()));
    const auto high = static_cast<std::uint32_t>(std::rand());
    const auto low = static_cast<std::uint32_t>(std::rand());
    // With draws of 0x1234 and 0x5678 the id is 0x12345678; higher bits of the first draw are
    // shifted out.
    archiveId_ = (high << 16) ^ low;
    archiveIdText_.AssignHex(archiveId_, false, 8);
    // Must precede the system tables: AddRowSet refuses a table while there is no system user to
    // hold it.
    Reset();
    CreateSystemTables();
}

clsArchivio::~clsArchivio()
{
    store_->Close();
    ClearUsers();
    // Row sets go one at a time, so that none is reached while the list is being destroyed.
    while (!rowSets_.empty()) {
        std::unique_ptr<clsRowSet> last = std::move(rowSets_.back());
        rowSets_.pop_back();
    }
}

int clsArchivio::Reset()
{
    ClearUsers();
    modified_ = false;
    corrupted_ = false;
    // users_ is empty here, so the system user gets slot 0; the second Login gets slot 1 and stays
    // current.
    const int system = Login();
    systemUser_ = system >= 0 ? users_[static_cast<std::size_t>(system)].get() : nullptr;
    // Without memory for the archive's own user the system user stays current.
    if (Login() < 0)
        vornbase::TracciaErrore("clsArchivio::Reset", "utente dell'archivio non creato");
    // Inside a clsThreadUser of this archive, Login left currentUser_ on the system user, the
    // first to log in; this moves it to the second.
    currentUser_ = CurrentSlot();
    return 1;
}

void clsArchivio::ClearUsers()
{
    currentUser_ = nullptr;
    // Inside a clsThreadUser this clears the thread's pointer, which the assignment to
    // currentUser_ does not touch. Both go before the users, so no call made while one is freed
    // finds it as current.
    CurrentSlot() = nullptr;
    systemUser_ = nullptr;
    // One at a time: a user closes its queries through the archive while it is freed.
    while (!users_.empty()) {
        std::unique_ptr<clsUser> last = std::move(users_.back());
        users_.pop_back();
        last.reset();
    }
}

void clsArchivio::Clear()
{
    ClearUsers();
    while (!rowSets_.empty()) {
        std::unique_ptr<clsRowSet> last = std::move(rowSets_.back());
        rowSets_.pop_back();
    }
    // Makes the two users again; CreateSystemTables is not called here, unlike in the constructor.
    Reset();
}

int clsArchivio::Login()
{
    // The id is the slot. RemoveUser empties slots without erasing them, so the size is an id no
    // listed user has had.
    const int number = GetUserCount();
    try {
        users_.push_back(std::make_unique<clsUser>(this, number));
    } catch (...) {
        return -1;
    }
    CurrentSlot() = users_.back().get();
    // An archive left without a user of its own takes the first that logs in, on whatever thread.
    if (currentUser_ == nullptr) {
        currentUser_ = users_.back().get();
    }
    // Comes after the slot is set, because the variables go to the current user.
    LoadVariables();
    return number;
}

bool clsArchivio::SetUserId(int id)
{
    // A bad id does not keep the former user: it leaves none current.
    CurrentSlot() = id >= 0 && id < GetUserCount() ? users_[static_cast<std::size_t>(id)].get() : nullptr;
    return CurrentSlot() != nullptr;
}

bool clsArchivio::RemoveUser(int id)
{
    if (id == -2) {
        // No user is current afterwards, even if it was the system user, which itself stays.
        currentUser_ = nullptr;
        CurrentSlot() = nullptr;
        for (int i = GetUserCount() - 1; i >= 0; --i) {
            if (users_[static_cast<std::size_t>(i)].get() != systemUser_) {
                // The slot is emptied before the user is freed, so a call back into the archive
                // meets null there, and the other users keep their ids.
                std::unique_ptr<clsUser> user = std::move(users_[static_cast<std::size_t>(i)]);
                user.reset();
            }
        }
        return true;
    }
    if (id < 0 || id >= GetUserCount() || users_[static_cast<std::size_t>(id)] == nullptr
        || users_[static_cast<std::size_t>(id)].get() == systemUser_) {
        return false;
    }
    ForgetUser(users_[static_cast<std::size_t>(id)].get());
    std::unique_ptr<clsUser> user = std::move(users_[static_cast<std::size_t>(id)]);
    user.reset();
    return true;
}

clsParser* clsArchivio::GetParser() const noexcept
{
    return CurrentSlot();
}

ParserServices* clsArchivio::CurrentParser()
{
    return CurrentSlot();
}

bool clsArchivio::IsCurrentParser(const clsParser* parser) const
{
    return parser != nullptr && parser == CurrentSlot();
}

int clsArchivio::AddRowSet(const clsString& name, std::unique_ptr<clsRowSet> rowSet)
{
    // Kind 2 is entered under the current user; other kinds go to the system user, whose tables
    // FindRowSet offers to the rest.
    clsUser* owner = rowSet != nullptr && rowSet->GetKind() == 2 ? CurrentSlot() : systemUser_;
    if (rowSet == nullptr || owner == nullptr) {
        // The row set came by value, so a refusal frees it.
        return -1;
    }
    // The name is entered first, since rowSet is null once moved into the list.
    owner->AddTable(name, rowSet.get());
    rowSets_.push_back(std::move(rowSet));
    return GetRowSetCount() - 1;
}

clsRowSet* clsArchivio::FindRowSet(const clsString& name, bool ownOnly) const
{
    const clsUser* current = CurrentSlot();
    if (name.IsEmpty() || current == nullptr) {
        return nullptr;
    }
    // A user's own table hides the system user's table of the same name.
    clsRowSet* found = current->FindTable(name);
    if (found == nullptr && !ownOnly && systemUser_ != nullptr && systemUser_ != current) {
        found = systemUser_->FindTable(name);
    }
    // By whatever spelling the name came, the table is refused once it is resolved; another account's table is
    // not there for the peer, as a table never made.
    if (peerState.on && !SecretName(name) && OwnedByAnother(found)) {
        return nullptr;
    }
    // The secret name is refused even when nothing was found. Any other absent table passes
    // Reaches as null and comes back as null.
    if (peerState.on && (SecretName(name) || !Reaches(found))) {
        peerState.reached = true;
        throw clsOutOfReach();
    }
    return found;
}

clsRowSet* clsArchivio::GetQueryRowSet(int queryId) const
{
    return GetRowSet(queryId);
}

clsRowSet* clsArchivio::FindRowSetById(unsigned objectId) const
{
    if (objectId == 0) {
        return nullptr;
    }
    for (const auto& rowSet : rowSets_) {
        if (rowSet != nullptr && static_cast<unsigned>(rowSet->GetIdObj()) == objectId) {
            // Asked before Reaches, which is false for such a table too and would turn the quiet
            // null into an exception.
            if (OwnedByAnother(rowSet.get())) {
                return nullptr;
            }
            if (!Reaches(rowSet.get())) {
                peerState.reached = true;
                throw clsOutOfReach();
            }
            return rowSet.get();
        }
    }
    return nullptr;
}

unsigned clsArchivio::GetTableId(const clsString& name) const
{
    const clsRowSet* table = FindRowSet(name);
    return table != nullptr ? static_cast<unsigned>(table->GetIdObj()) : 0;
}

int clsArchivio::GetUserRelease(clsString& built) const
{
    built = BuildStamp;
    return userRelease_;
}

clsRowSet* clsArchivio::GetRowSet(int id) const
{
    clsRowSet* rowSet = id >= 0 && id < GetRowSetCount() ? rowSets_[static_cast<std::size_t>(id)].get() : nullptr;
    // Another account's table is not there for the peer by its number either.
    return rowSet != nullptr && rowSet->GetKind() == clsRowSet::KindTable && OwnedByAnother(rowSet) ? nullptr : rowSet;
}

int clsArchivio::NextObjectId()
{
    // The counter holds the last id given; it starts at 1, so the first call gives 2.
    return static_cast<int>(++objectIdCounter_);
}

bool clsArchivio::ReserveObjectId(int id)
{
    const auto value = static_cast<std::uint32_t>(id);
    // Ids up to the counter count as taken, whether or not they were given: with the counter at
    // 10, 7 is refused, while 15 is accepted and the next id is 16.
    if (value <= objectIdCounter_) {
        return false;
    }
    objectIdCounter_ = value;
    return true;
}

int clsArchivio::LoadVariables()
{
    if (CurrentSlot() == nullptr) {
        return 0;
    }
    const char cr[] = {13, 0};
    const char lf[] = {10, 0};
    const char crlf[] = {13, 10, 0};
    const char tab[] = {9, 0};
    clsUser* user = CurrentSlot();
    user->SetGlobalVariable(clsString("CR"), clsString(cr));
    user->SetGlobalVariable(clsString("LF"), clsString(lf));
    user->SetGlobalVariable(clsString("CRLF"), clsString(crlf));
    user->SetGlobalVariable(clsString("TAB"), clsString(tab));
    user->SetGlobalVariable(clsString("NULL"), clsString());
    if (FindRowSet(clsString("ZSYSVARS")) == nullptr) {
        return 1;
    }
    const int query = SqlQuery(clsString("select * from ZSYSVARS order by Name"), false, clsString());
    if (query < 0) {
        return 1;
    }
    for (SqlFirst(query); !SqlEof(query); SqlNext(query)) {
        // Read by position, so the first two columns of ZSYSVARS must stay the name and the value.
        // These rows come after the built-in variables, so one named TAB is set last.
        const clsString name = SqlGetTextFieldByColumn(query, 0, -1);
        if (!name.IsEmpty()) {
            user->SetGlobalVariable(name, SqlGetTextFieldByColumn(query, 1, -1));
        }
    }
    SqlClose(query);
    return 1;
}

void clsArchivio::LogQuery(const clsString& text)
{
    // Trimmed before the new text is added: 101 texts are cut to 100, then the new one makes 101
    // again.
    while (static_cast<int>(debugLog_.size()) > DebugLogLimit) {
        debugLog_.pop_front();
    }
    debugLog_.push_back(text);
    // Rewrites the whole file for each text; a failed write is ignored and the text stays in
    // memory.
    WriteDebugLog();
}

bool clsArchivio::WriteDebugLog() const
{
    if (debugFolder_.IsEmpty()) {
        return false;
    }
    std::string text;
    for (const clsString& line : debugLog_) {
        text.append(line.Text(), static_cast<std::size_t>(line.Length())).append("\r\n");
    }
    // The log shows the queries: only its owner reads it.
    return vornbase::ScriviFileSicuro(clsString::JoinedPath(debugFolder_, clsString("ferrolo_log.txt")).SystemPath(),
                                      [&text](int fd) {
                                          // The permissions are narrowed before any text is
                                          // written; if that fails, nothing is written and the
                                          // result is false.
                                          return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0
                                                 && vornbase::ScriviTutto(fd, text);
                                      });
}

bool clsArchivio::IsSubFolder(int ancestor, int folder)
{
    clsRowSet* folders = FindRowSet(clsString("ZSYSFOLDERS"));
    const clsString code("Code");
    const clsString parent("Parent");
    // The walk up ends at 0; a damaged tree that loops ends after as many steps as it has rows.
    int steps = folders != nullptr ? folders->GetRowCount() + 1 : 1;
    for (int current = folder; steps-- > 0;) {
        // Tested before the stop at 0, so ancestor 0 holds a folder whose walk reaches the top,
        // and a folder lies in itself even without ZSYSFOLDERS.
        if (current == ancestor) {
            return true;
        }
        if (current == 0 || folders == nullptr) {
            return false;
        }
        const int row = folders->FindRowByIntName(code, current, false, false);
        if (row < 0) {
            return false;
        }
        current = folders->GetIntFieldByName(parent, row, 0);
    }
    // Reached when the steps run out: if 5 and 6 are each other's parent and the only rows, asking
    // whether 5 lies in 9 visits 5, 6, 5 and ends here.
    return false;
}

bool clsArchivio::ReadStoreRecord(std::uint64_t key, clsString& data)
{
    vornplev::clsPlevData record;
    record.id = key;
    // On a miss the caller's data keeps its former content.
    if (!store_->Get(record)) {
        return false;
    }
    data = record.content;
    return true;
}

bool clsArchivio::WriteStoreRecord(std::uint64_t key, const clsString& data)
{
    vornplev::clsPlevData record;
    record.id = key;
    record.content = data;
    return store_->Put(record);
}

} // namespace ferrolo
