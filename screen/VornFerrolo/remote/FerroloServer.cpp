#include "screen/VornFerrolo/remote/FerroloServer.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/remote/FerroloWire.h"
#include "engine/VornFerrolo/archive/AtomicFile.h"
#include "engine/VornFerrolo/archive/CellsAhead.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/archive/clsUser.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/VornBase/Scrambler.h"
#include "engine/VornFerrolo/values/clsSqlRowSet.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/RowWatch.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <unordered_map>

namespace ferrolo {

using vornbase::clsString;
using vsockets::clsTcpPacket;

namespace {

constexpr int kFirstCode = 3;
constexpr int kLastCode = 208;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr char kHashPrefix[] = "pbkdf2-sha256$";
constexpr char kUserHashPrefix[] = "$pbkdf2-sha256$";
constexpr char kExportsFolder[] = "esportazioni";
// Failed logins of one address before each further one waits, the first wait and the longest.
constexpr int kFreeFailures = 1;
constexpr std::chrono::milliseconds kFirstDelay{200};
constexpr std::chrono::milliseconds kLongestDelay{5000};
// Failed logins of one account, from any address, before each further one waits; the addresses kept per account.
constexpr int kFreeAccountFailures = 3;
constexpr std::size_t kKnownAddresses = 8;

std::chrono::milliseconds Backoff(int failures, int free)
{
    if (failures <= free)
        return std::chrono::milliseconds(0);
    const int doublings = std::min(failures - free - 1, 16);
    return std::min(kFirstDelay * (1 << doublings), kLongestDelay);
}

// Only one server at a time switches on or off.
std::atomic<bool> switching{false};

std::string Hex(const unsigned char* bytes, int n)
{
    std::string text;
    char pair[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

bool FromHex(const std::string& text, unsigned char* bytes, int n)
{
    if (static_cast<int>(text.size()) != 2 * n)
        return false;
    // Two hexadecimal digits a byte, no blank nor sign.
    for (int i = 0; i < 2 * n; ++i) {
        const auto value = std::string_view("0123456789abcdef").find(static_cast<char>(std::tolower(
            static_cast<unsigned char>(text[static_cast<std::size_t>(i)]))));
        if (value == std::string_view::npos)
            return false;
        bytes[i / 2] = static_cast<unsigned char>(i % 2 == 0 ? value << 4 : bytes[i / 2] | value);
    }
    return true;
}

void Derive(const std::string& password, const unsigned char* salt, int iterations, unsigned char* hash)
{
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltBytes, iterations,
                          EVP_sha256(), kHashBytes, hash) != 1)
        throw std::runtime_error("PBKDF2 non disponibile");
}

// The rounds a hash names, digits read whole from 1 to kMaxHashRounds.
std::optional<int> ParseRounds(const std::string& digits)
{
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto read = vornbase::LeggiIntero(digits, 1, kMaxHashRounds);
    return read ? std::optional<int>(static_cast<int>(*read)) : std::nullopt;
}

// "<iterations>$<salt>$<hash>" after the prefix: the iterations, salt and hash, or false.
bool ParseHash(const std::string& rest, int& iterations, unsigned char* salt, unsigned char* hash)
{
    const auto first = rest.find('$');
    const auto second = first == std::string::npos ? first : rest.find('$', first + 1);
    if (second == std::string::npos)
        return false;
    const std::optional<int> rounds = ParseRounds(rest.substr(0, first));
    iterations = rounds.value_or(0);
    return rounds && FromHex(rest.substr(first + 1, second - first - 1), salt, kSaltBytes) &&
           FromHex(rest.substr(second + 1), hash, kHashBytes);
}

bool Refused(int code)
{
    return code >= 4 && code <= 11;
}

// The commands whose first argument is a query and that change nothing but that query's current row: its values,
// field names, types and widths, row and column counts, row heights, marks, and the moves of its current row.
bool ReadsQuery(int code)
{
    switch (code) {
    case 84:
    case 86:
    case 87:
    case 109:
    case 155:
    case 177:
    case 181:
    case 182:
    case 191:
        return true;
    default:
        return (code >= 132 && code <= 153) || (code >= 192 && code <= 197);
    }
}

// Whether reading a value of the row set, or of the tables its rows come from, computes a formula.
bool ComputesFormulas(const clsRowSet& rowSet)
{
    for (const clsRowSet* each = &rowSet; each != nullptr; each = each->GetSourceTable()) {
        if (each->TableInfo().FieldTypes.FindChar('=') >= 0)
            return true;
    }
    return false;
}

// The address part of a peer id "a.b.c.d:port".
std::string Address(const clsString& peer)
{
    const std::string text = peer.ToStdString();
    return text.substr(0, text.rfind(':'));
}

// The tables an export of the list writes ("" all of them), without the linked databases' table; empty when the
// list named it alone. The engine leaves out the tables other accounts own, as tables never made.
std::string ExportedTables(const clsArchivio& engine, const std::string& list)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, comma - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty())
            names.push_back(name);
        start = comma + 1;
    }
    if (names.empty() && engine.GetSystemUser() != nullptr) {
        for (const clsRowSet* table : engine.GetSystemUser()->Tables()) {
            if (table != nullptr && table->GetKind() == clsRowSet::KindTable)
                names.push_back(table->GetName().ToStdString());
        }
    }
    std::string tables;
    for (const std::string& name : names) {
        if (clsString::FromStdString(name).Compare(clsString("ZSYSODBC"), false) != 0)
            tables += (tables.empty() ? "" : ",") + name;
    }
    return tables;
}

std::int64_t FileBytes(const std::string& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

// The query a request named, as its case checked it.
thread_local int touchedQuery = -1;

// An insert's or a statement's request read before the server's lock by the thread that runs it: its bytes, the
// table it names, its journal record but the last object id, and its statement's first word in lower case.
struct clsPreparedInsert {
    std::string request;
    clsString table;
    std::string record;
    std::string word;
};
thread_local std::optional<clsPreparedInsert> preparedInsert;

// What was read of the request before the lock, none when it is another.
clsPreparedInsert* PreparedFor(const clsTcpPacket& packet)
{
    if (!preparedInsert || preparedInsert->request.size() != static_cast<std::size_t>(packet.Length()) ||
        std::memcmp(preparedInsert->request.data(), packet.Text(), preparedInsert->request.size()) != 0)
        return nullptr;
    return &*preparedInsert;
}

// The cells made ahead of the lock by every thread, for as long as their blocks live: at most one fill's worth.
std::atomic<std::int64_t> cellsMadeAhead{0};

// The cells of a sheet's fill this thread made ahead of the lock; freed after it, and counted until then.
class clsPreparedCells {
public:
    explicit clsPreparedCells(std::int64_t reserved) noexcept : reserved_(reserved) {}
    ~clsPreparedCells() { cellsMadeAhead -= reserved_; }
    clsPreparedCells(const clsPreparedCells&) = delete;
    clsPreparedCells& operator=(const clsPreparedCells&) = delete;

    clsCellsBlock block;

private:
    std::int64_t reserved_;
};
thread_local std::optional<clsPreparedCells> preparedCells;

// Counts cells about to be made ahead, when all those made ahead stay within the most.
bool ReserveCellsAhead(std::int64_t cells, std::int64_t most)
{
    std::int64_t now = cellsMadeAhead.load();
    do {
        if (now + cells > most)
            return false;
    } while (!cellsMadeAhead.compare_exchange_weak(now, now + cells));
    return true;
}

// A journal record: the last object id given before the request (SetLastObject puts it), its code and its
// statement.
std::string Record(int code, const std::string& statement)
{
    std::string record(8, '\0');
    for (int i = 0; i < 4; ++i)
        record[static_cast<std::size_t>(4 + i)] = static_cast<char>(static_cast<std::uint32_t>(code) >> (8 * i));
    return record + statement;
}

void SetLastObject(std::string& record, std::uint32_t lastObject)
{
    for (int i = 0; i < 4; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<char>(lastObject >> (8 * i));
}

std::uint32_t RecordNumber(std::string_view record, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(record[at + static_cast<std::size_t>(i)]);
    return value;
}

// While it lives, the archive gives object ids after the last one a record names, as the run that wrote it did, also
// below those this run gave what it made in memory; at its end the next id is past both.
struct clsIdsAfter {
    clsIdsAfter(clsArchivio& given, std::uint32_t last) : engine(given), before(given.LastObjectId())
    {
        engine.GiveIdsAfter(last);
    }
    clsIdsAfter(const clsIdsAfter&) = delete;
    clsIdsAfter& operator=(const clsIdsAfter&) = delete;
    ~clsIdsAfter() { engine.ReserveObjectId(static_cast<int>(before)); }

    clsArchivio& engine;
    const std::uint32_t before;
};

// Runs the request of the record again as the archive's own user, its rows taking the object ids they took.
void ReplayRecord(TFerroloArchive& archive, std::string_view record)
{
    if (record.size() < 8) {
        vornbase::TracciaErrore("ReplayRecord", "record too short");
        return;
    }
    clsArchivio& engine = archive.Engine();
    const clsIdsAfter ids(engine, RecordNumber(record, 0));
    const clsArchivio::clsThreadUser asUser(engine, 0);
    archive.SetUserId(0);
    // An insert counted (code 78) writes the row a plain one (77) does.
    archive.SqlExecute(clsString::FromStdString(std::string(record.substr(8))));
}

// While it lives, the tables a request removes stay aside, to come back with its rollback; at its end they go.
struct clsRemovedAside {
    explicit clsRemovedAside(clsArchivio& kept) : engine(kept) { engine.KeepRemoved(true); }
    clsRemovedAside(const clsRemovedAside&) = delete;
    clsRemovedAside& operator=(const clsRemovedAside&) = delete;
    ~clsRemovedAside() { engine.DropRemoved(); }

    clsArchivio& engine;
};

// Marks the archive changed again at the end of a request while a failed save's changes are in memory only.
struct clsStillOwed {
    clsStillOwed(clsArchivio& changed, const bool& still) : engine(changed), owed(still) {}
    clsStillOwed(const clsStillOwed&) = delete;
    clsStillOwed& operator=(const clsStillOwed&) = delete;
    ~clsStillOwed()
    {
        if (owed)
            engine.SetModified();
    }

    clsArchivio& engine;
    const bool& owed;
};

// The property of the cells' table that names the account owning a sheet, followed by the sheet's id.
constexpr char kSheetOwner[] = "@Owner.";
// The ledger's properties: "rows bytes" an account added, followed by its name; the account that last exported a
// file, followed by the file's name.
constexpr char kAddedKey[] = "@Added.";
constexpr char kExportKey[] = "@Export.";
// What connections without an account added before they went: no connection is counted under it.
constexpr char kGoneConnections[] = "#";
// What a row costs in memory, as the row sets count what they make.
constexpr std::int64_t kRowBytes = kRowCostBytes;
constexpr std::int64_t kReferenceBytes = kReferenceCostBytes;

// The requests that add variables: what they add is at most their own bytes; a push copies them all.
bool AddsVariables(int code)
{
    return code == 12 || code == 16 || (code >= 18 && code <= 20) || code == 23;
}

// The requests that change or delete rows already there and add none: a field written through a query, fields set by
// a condition or by keys, rows deleted through a query.
bool ChangesRowsInPlace(int code)
{
    return (code >= 88 && code <= 103) || code == 105 || code == 106;
}

// The requests that add cells to the sheet named first: filling, inserting rows or columns, merging a CSV.
bool AddsCells(int code)
{
    return code == 162 || code == 164 || code == 166;
}

// The requests that change a sheet's cells or sizes and nothing else: those adding cells, removing rows or columns,
// setting, hiding or showing their sizes.
bool WritesSheet(int code)
{
    return AddsCells(code) || code == 163 || code == 165 || code == 168 || code == 170;
}

bool IsTable(const clsRowSet* rowSet)
{
    return rowSet != nullptr && rowSet->GetKind() == clsRowSet::KindTable;
}

std::int64_t RowBytes(const clsRow& row)
{
    return RowCost(row);
}

// What a query holds: its own rows whole, a reference for each row of its table, its lookup fields' lists.
std::int64_t QueryBytes(const clsRowSet& query)
{
    std::int64_t bytes = kRowBytes + query.LinkedBytes();
    for (int row = 0; row < query.GetRowCount(); ++row) {
        const clsRow* each = query.GetRow(row);
        if (each != nullptr)
            bytes += each->GetDataRowSet() == &query ? RowBytes(*each) : kReferenceBytes;
    }
    return bytes;
}

// A file and the numbered copies ("name.~r_n") that exports over it keep beside it.
std::int64_t BytesWithCopies(const std::string& file)
{
    namespace fs = std::filesystem;
    const fs::path own(file);
    const std::string start = own.stem().string() + ".~";
    std::int64_t bytes = FileBytes(file);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(own.parent_path(), error)) {
        if (entry.path().filename().string().rfind(start, 0) == 0 && entry.is_regular_file(error))
            bytes += FileBytes(entry.path().string());
    }
    return bytes;
}

// The rows of the table made after the mark, from the row given on, go.
void DropRowsAfter(clsRowSet& table, std::uint32_t mark, int from)
{
    for (int row = table.GetRowCount() - 1; row >= from; --row) {
        if (table.GetRow(row) != nullptr && static_cast<std::uint32_t>(table.GetRowIdObj(row)) > mark)
            table.RemoveRow(row);
    }
}

std::int64_t LiveRows(const clsRowSet& table)
{
    std::int64_t rows = 0;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const clsRow* each = table.GetRow(row);
        rows += each != nullptr && !each->IsDeleted() ? 1 : 0;
    }
    return rows;
}

std::string OwnerOf(const clsRowSet& table)
{
    return clsArchivio::TableOwner(table.TableInfo()).ToStdString();
}

clsString SheetKey(int sheet)
{
    return clsString(kSheetOwner) + sheet;
}

// The sheet of an owner's entry; -1 for another property.
int SheetOf(const clsString& key)
{
    const clsString prefix(kSheetOwner);
    if (key.Left(prefix.Length()).Compare(prefix, false) != 0)
        return -1;
    const auto sheet = vornbase::LeggiIntero(key.Mid(prefix.Length()).ToStdString(), 0,
                                             std::numeric_limits<int>::max());
    return sheet ? static_cast<int>(*sheet) : -1;
}

// The owners of the sheets, by sheet, as the cells' table keeps them.
std::map<int, clsString> SheetOwners(const clsArchivio& engine)
{
    std::map<int, clsString> owners;
    const clsUser* system = engine.GetSystemUser();
    const clsRowSet* cells = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    const vornbase::clsStrings* properties = cells != nullptr ? &cells->TableInfo().Formulas : nullptr;
    for (int i = 0; properties != nullptr && i < properties->Count(); ++i) {
        const int sheet = SheetOf(properties->GetKeyAt(i, clsString()));
        if (sheet >= 0)
            owners[sheet] = properties->GetValueAt(i);
    }
    return owners;
}

// A definition of the cells' table a peer set, shown without other accounts' sheets, keeps their owners.
void KeepSheetOwners(clsArchivio& engine, const std::map<int, clsString>& before)
{
    const clsUser* system = engine.GetSystemUser();
    clsRowSet* cells = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    if (cells == nullptr)
        return;
    vornbase::clsStrings& properties = cells->TableInfo().Formulas;
    for (const auto& [sheet, owner] : before) {
        if (properties.GetValue(SheetKey(sheet)) != owner) {
            properties.AddEntry(SheetKey(sheet), owner, true);
            engine.SetModified();
        }
    }
}

// The owners of sheets that hold no cell any more go, so that their entries stay as few as the sheets.
void ForgetEmptySheets(clsRowSet& cells, const std::map<int, std::int64_t>& present)
{
    vornbase::clsStrings& properties = cells.TableInfo().Formulas;
    for (int i = properties.Count() - 1; i >= 0; --i) {
        const int sheet = SheetOf(properties.GetKeyAt(i, clsString()));
        if (sheet >= 0 && !present.contains(sheet))
            properties.RemoveAt(i);
    }
}

std::unique_ptr<clsRowData> CopyOfRow(clsRowSet* table, const clsRowData& row)
{
    auto copy = std::make_unique<clsRowData>(table, false);
    for (int column = 0; column < row.GetFieldCount(); ++column) {
        const clsField* value = row.GetField(column);
        copy->AppendField(value != nullptr ? value->Clone() : nullptr);
    }
    return copy;
}

void PutRow(clsRowData& row, const clsRowData& copy, bool deleted)
{
    row.CopyFrom(&copy, 0, false);
    if (deleted && !row.IsDeleted())
        row.SetDeleted();
    else if (!deleted && row.IsDeleted())
        row.Undelete();
}

// The first word of a statement, in lower case.
std::string FirstWord(const std::string& text)
{
    std::string word;
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    for (std::size_t at = start; at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])); ++at)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    return word;
}

// The first word of the request's statement, in lower case; the read position is kept.
std::string StatementWord(clsTcpPacket& packet)
{
    if (const clsPreparedInsert* prepared = PreparedFor(packet))
        return prepared->word;
    clsString statement;
    packet.UnPack_string(statement);
    packet.Rewind();
    packet.SkipHeader();
    packet.UnPack_int();
    return FirstWord(statement.ToStdString());
}

}  // namespace

// A row of the archive a held-back change reaches, as it was before the change and as the change left it.
struct clsHeldRow {
    clsRowData* row = nullptr;
    std::unique_ptr<clsRowData> before;
    bool deletedBefore = false;
    std::unique_ptr<clsRowData> after;
    bool deletedAfter = false;
};

// While it watches, the first change of each row that was in a table before the mark (of its values, or its deletion)
// keeps a copy of its values, their bytes and whether it was deleted; rows made later are the request's own, and a row
// that goes is forgotten. Once the rows changed so far grew the archive's own tables past `mostOwn` bytes, all the
// archive's tables past `mostAll`, or the user's own tables past `mostMine`, the next row's change raises clsPassed: a
// request cannot grow the values without bound before it is counted. A bound already passed leaves no room, yet values
// that do not grow still go. The user's own are the tables apart (in memory only), which count for neither of the
// first two, and those its account owns.
class TFerroloServer::clsRowsBefore final : public RowWatcher {
public:
    class clsPassed : public std::runtime_error {
    public:
        clsPassed() : std::runtime_error("oltre il limite") {}
    };

    // The bounds' keys name the bounds the two figures come from.
    struct clsMost {
        std::int64_t bytes;
        const char* bound;
    };
    // What the user's own tables may grow by is asked once one of them grows.
    clsRowsBefore(std::uint32_t mark, std::vector<clsRowSet*> apart, std::string account, clsMost own,
                  std::int64_t mostAll, std::function<clsMost()> mine)
        : mark_(mark), apart_(std::move(apart)), account_(std::move(account)),
          mostOwn_(std::max<std::int64_t>(own.bytes, 0)), mostAll_(std::max<std::int64_t>(mostAll, 0)),
          ownBound_(own.bound), mine_(std::move(mine))
    {
        watch_.emplace(this);
    }
    ~clsRowsBefore() { watch_.reset(); }
    clsRowsBefore(const clsRowsBefore&) = delete;
    clsRowsBefore& operator=(const clsRowsBefore&) = delete;

    void Changing(clsRowData& row) override
    {
        clsRowSet* table = row.GetDataRowSet();
        if (!IsTable(table) || row.GetIdObj() == 0 || static_cast<std::uint32_t>(row.GetIdObj()) > mark_ ||
            kept_.contains(&row))
            return;
        const clsRowWatch aside(nullptr);
        // The row changed before this one is done: its growth is added up.
        if (last_ != nullptr) {
            const auto found = kept_.find(last_);
            const std::int64_t grown = RowBytes(*last_) - found->second.bytes;
            const std::string owner = OwnerOf(*found->second.table);
            const bool apart = std::find(apart_.begin(), apart_.end(), found->second.table) != apart_.end();
            if (!apart) {
                grownAll_ += grown;
                grownOwn_ += owner.empty() ? grown : 0;
            }
            if (apart || (!account_.empty() && owner == account_)) {
                grownMine_ += grown;
                if (!mostMine_) {
                    mostMine_ = mine_();
                    mostMine_->bytes = std::max<std::int64_t>(mostMine_->bytes, 0);
                }
            }
            last_ = nullptr;
        }
        const bool mine = mostMine_ && grownMine_ > mostMine_->bytes;
        if (grownOwn_ > mostOwn_ || grownAll_ > mostAll_ || mine) {
            passed_ = grownOwn_ > mostOwn_ ? ownBound_ : grownAll_ > mostAll_ ? "MaxArchiveBytes" : mostMine_->bound;
            throw clsPassed();
        }
        kept_.emplace(&row, clsKept{table, CopyOfRow(table, row), RowBytes(row), row.IsDeleted()});
        last_ = &row;
    }
    void Gone(const clsRowData& row) noexcept override
    {
        kept_.erase(const_cast<clsRowData*>(&row));
        if (last_ == &row)
            last_ = nullptr;
    }
    void Stop() { watch_.reset(); }
    // The bound a change passed, which stopped the request; none.
    const char* Passed() const { return passed_; }
    // By table, the bytes the changed rows' values hold now beyond what they held.
    std::map<clsRowSet*, std::int64_t> Grown() const
    {
        std::map<clsRowSet*, std::int64_t> grown;
        for (const auto& [row, kept] : kept_)
            grown[kept.table] += RowBytes(*row) - kept.bytes;
        return grown;
    }
    void Undo()
    {
        Stop();
        for (auto& [row, kept] : kept_)
            PutRow(*row, *kept.copy, kept.deleted);
    }
    // The tables of the rows changed so far.
    std::vector<clsRowSet*> Tables() const
    {
        std::vector<clsRowSet*> tables;
        for (const auto& [row, kept] : kept_)
            if (std::find(tables.begin(), tables.end(), kept.table) == tables.end())
                tables.push_back(kept.table);
        return tables;
    }
    // The change held back: each row changed as it is now, then as it was; nothing is kept here after.
    std::vector<clsHeldRow> HoldBack()
    {
        Stop();
        std::vector<clsHeldRow> held;
        for (auto& [row, kept] : kept_) {
            held.push_back({row, std::move(kept.copy), kept.deleted, CopyOfRow(kept.table, *row), row->IsDeleted()});
            PutRow(*row, *held.back().before, held.back().deletedBefore);
        }
        kept_.clear();
        return held;
    }

private:
    struct clsKept {
        clsRowSet* table;
        std::unique_ptr<clsRowData> copy;
        std::int64_t bytes;
        bool deleted;
    };
    std::uint32_t mark_;
    std::vector<clsRowSet*> apart_;
    std::string account_;
    std::int64_t mostOwn_;
    std::int64_t mostAll_;
    const char* ownBound_;
    std::function<clsMost()> mine_;
    std::optional<clsMost> mostMine_;
    const char* passed_ = nullptr;
    std::int64_t grownOwn_ = 0;
    std::int64_t grownAll_ = 0;
    std::int64_t grownMine_ = 0;
    clsRowData* last_ = nullptr;
    std::unordered_map<clsRowData*, clsKept> kept_;
    // Ends before the copies go.
    std::optional<clsRowWatch> watch_;
};

class TFerroloServer::clsVeil {
public:
    // The owners are the sheets' as the archive keeps them; without a sheet another account owns, nothing goes.
    clsVeil(const TFerroloServer& server, const std::map<int, clsString>& owners, const std::string& account)
        : server_(server)
    {
        const clsUser* system = server.archive_->Engine().GetSystemUser();
        cells_ = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
        const clsString own = clsString::FromStdString(account);
        for (const auto& [sheet, owner] : owners) {
            if (!owner.IsEmpty() && owner.Compare(own, true) != 0)
                apart_.push_back(sheet);
        }
        if (cells_ == nullptr || apart_.empty())
            return;
        serial_ = cells_->Changes().rowSet;
        server.CellsBySheet(*cells_);
        const std::vector<int>& ofRow = server.sheetCells_.ofRow;
        std::vector<bool> aside(ofRow.size(), false);
        for (std::size_t row = 0; row < ofRow.size(); ++row)
            aside[row] = Apart(ofRow[row]);
        vornbase::clsStrings& properties = cells_->TableInfo().Formulas;
        kept_.CopyFrom(properties);
        for (int i = properties.Count() - 1; i >= 0; --i) {
            if (Apart(SheetOf(properties.GetKeyAt(i, clsString()))))
                properties.RemoveAt(i);
        }
        shown_.CopyFrom(properties);
        unveiled_ = cells_->Changes();
        aside_ = cells_->SetAside(aside);
        veiled_ = cells_->Changes();
        active_ = true;
    }
    ~clsVeil()
    {
        try {
            Lift();
        } catch (...) {
            vornbase::TracciaEccezione("TFerroloServer::clsVeil");
        }
    }
    clsVeil(const clsVeil&) = delete;
    clsVeil& operator=(const clsVeil&) = delete;

    // The cells come back; true when the request left a cell in a sheet apart, made there or moved there.
    bool Lift()
    {
        if (!active_)
            return false;
        active_ = false;
        // A table the request removed takes its cells with it.
        const clsUser* system = server_.archive_->Engine().GetSystemUser();
        const std::vector<clsRowSet*> tables = system != nullptr ? system->Tables() : std::vector<clsRowSet*>();
        if (std::find(tables.begin(), tables.end(), cells_) == tables.end() || cells_->Changes().rowSet != serial_)
            return false;
        const bool changed = cells_->Changes() != veiled_;
        bool trespassed = false;
        const int column = cells_->GetFieldIndex(clsString("idSheet"));
        for (int row = 0; changed && !trespassed && row < cells_->GetRowCount(); ++row)
            trespassed = cells_->GetRow(row) != nullptr && Apart(cells_->GetIntFieldByColumn(column, row, -1));
        cells_->PutBack(std::move(aside_));
        vornbase::clsStrings& properties = cells_->TableInfo().Formulas;
        if (Same(properties, shown_)) {
            properties.CopyFrom(kept_);
        } else {
            for (int i = 0; i < kept_.Count(); ++i) {
                const clsString key = kept_.GetKeyAt(i, clsString());
                if (Apart(SheetOf(key)))
                    properties.AddEntry(key, kept_.GetValueAt(i), true);
            }
        }
        // Rows as they were: what is known of them holds.
        if (!changed && server_.sheetCells_.table == serial_ && server_.sheetCells_.changes == unveiled_.changes)
            server_.sheetCells_.changes = cells_->Changes().changes;
        return trespassed;
    }

private:
    bool Apart(int sheet) const { return std::find(apart_.begin(), apart_.end(), sheet) != apart_.end(); }
    static bool Same(const vornbase::clsStrings& a, const vornbase::clsStrings& b)
    {
        if (a.Count() != b.Count())
            return false;
        for (int i = 0; i < a.Count(); ++i) {
            if (a.GetKeyAt(i, clsString()) != b.GetKeyAt(i, clsString()) || a.GetValueAt(i) != b.GetValueAt(i))
                return false;
        }
        return true;
    }

    const TFerroloServer& server_;
    clsRowSet* cells_ = nullptr;
    std::uint64_t serial_ = 0;
    std::vector<int> apart_;
    vornbase::clsStrings kept_;
    vornbase::clsStrings shown_;
    clsRowSet::clsAside aside_;
    clsRowSet::ChangeMark unveiled_;
    clsRowSet::ChangeMark veiled_;
    bool active_ = false;
};

int ReplayJournal(TFerroloArchive& archive)
{
    if (!archive.GetConnected() || archive.GetArchive().empty())
        return 0;
    return clsJournal::Read(archive.GetArchive(), [&](std::string_view record) { ReplayRecord(archive, record); });
}

std::string UserPasswordHash(const std::string& name, const std::string& password, int rounds)
{
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1)
        throw std::runtime_error("Generatore casuale non disponibile");
    unsigned char hash[kHashBytes];
    Derive(name + '\t' + password, salt, rounds, hash);
    return std::string(kUserHashPrefix) + std::to_string(rounds) + "$" + Hex(salt, kSaltBytes) + "$" +
           Hex(hash, kHashBytes);
}

std::string HashRefusal(const std::string& stored)
{
    std::string rest;
    for (const std::string prefix : {kUserHashPrefix, kHashPrefix}) {
        if (stored.starts_with(prefix)) {
            rest = stored.substr(prefix.size());
            break;
        }
    }
    if (rest.empty() && stored.find("pbkdf2-sha256$") == std::string::npos)
        return {};
    int rounds = 0;
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    if (ParseHash(rest, rounds, salt, hash))
        return {};
    const std::string digits = rest.substr(0, rest.find('$'));
    if (rest.find('$') != std::string::npos && !ParseRounds(digits))
        return "'" + digits + "' non \xE8 un numero di iterazioni valido: va da 1 a " + std::to_string(kMaxHashRounds);
    return "la password registrata non ha la forma $pbkdf2-sha256$<iterazioni>$<sale>$<hash>";
}

bool UserPasswordMatches(const std::string& stored, const std::string& name, const std::string& password)
{
    const std::string prefix(kUserHashPrefix);
    if (stored.compare(0, prefix.size(), prefix) != 0)
        return false;
    int iterations = 0;
    unsigned char salt[kSaltBytes];
    unsigned char expected[kHashBytes];
    if (!ParseHash(stored.substr(prefix.size()), iterations, salt, expected))
        return false;
    unsigned char hash[kHashBytes];
    Derive(name + '\t' + password, salt, iterations, hash);
    return CRYPTO_memcmp(hash, expected, kHashBytes) == 0;
}

TFerroloServer::TFerroloServer(std::string name) : TVornTcpServer(std::move(name))
{
    // No request of the engine's needs more; a bigger one is refused before it is inflated.
    Limits.MaxPacket = 64u << 20;
}

// A whole save or an export of a large archive holds the lock only while its bytes are copied (the snapshot), a slice
// at a time (writes wait meanwhile, other requests are answered between the slices; a write or a table changed
// between them has it copied again whole, under the lock); their strings are scrambled, and the file written
// and synced, after the lock, beside other requests; then, under the lock again, the file goes in place and the
// request is answered. The journal stays in order: a save whose
// file was saved over since is dropped (that save holds all it took); when no record was appended since the
// snapshot the journal starts again as after any save; otherwise the journal first notes, synced, where the
// records the snapshot holds end, the file goes in place, and the records after go on following it. A stop at any
// moment finds the file before the save with every record, or the new file with the records after the note.
struct TFerroloServer::clsPending {
    int code = 0;
    clsArchivio::clsSnapshot snapshot;
    // Begun under the lock, copied after it beside the readers (CopyLater); for a save, whether its request was a
    // write saved as it came.
    bool copyLater = false;
    bool durable = false;
    // For a save: the save of the archive's file, and the journal's start, end and appended bytes, when taken.
    filemark::clsNumber fileSave{};
    bool journaled = false;
    std::uint64_t starts = 0;
    std::uint64_t end = 0;
    std::uint64_t appended = 0;
    // The writes a failed sync refused undone when taken: one undone since may be in the snapshot.
    std::uint64_t undone = 0;
    // For a save: the requests that may have written the archive when the snapshot was taken.
    std::uint64_t writes = 0;
    // A fold of the journal after a write: that write's answer is left as it is.
    bool fold = false;
    // For a held-back change: its rows, and what it was counted for (the connection's counts after it). It adds rows
    // to the cells' table alone, by a sheet's request whose cells have bounds of their own: no rows added to count.
    bool heldBack = false;
    std::vector<clsHeldRow> held;
    std::string who;
    std::int64_t bytes = 0;
    std::int64_t archiveBytes = 0;
    int user = -1;
    std::optional<clsCounts> counts;
    std::optional<clsCounts> countsWere;
    // For a sheet's change held back: the cells' table, its rows before it, the cells it appended while they are
    // set aside, and the table's properties before and after it.
    clsRowSet* grown = nullptr;
    std::size_t grownFrom = 0;
    std::optional<clsRowSet::clsAside> cellsAside;
    // The sheets of the cells set aside, row by row, and their count by sheet, when known as they went.
    std::optional<std::vector<int>> sheetsAside;
    std::map<int, std::int64_t> cellsTaken;
    vornbase::clsStrings propertiesBefore;
    vornbase::clsStrings propertiesAfter;
    // For an export: the file written, the tables it holds and the account that asked, for a copy taken again, which
    // lists again the tables asked (none: all).
    std::string target;
    std::string tables;
    std::string asked;
    std::string account;
};

// An export's file written under a temporary name beside its target, put in place once its answer is done and
// removed otherwise; what the account's count held for the target before it.
struct clsStagedExport {
    clsStagedExport(std::string file, int kind) : target(std::move(file)), code(kind) {}
    clsStagedExport(clsStagedExport&& other) noexcept { *this = std::move(other); }
    clsStagedExport& operator=(clsStagedExport&& other) noexcept
    {
        if (this != &other) {
            Remove();
            target = std::move(other.target);
            written = std::exchange(other.written, {});
            code = other.code;
            backup = other.backup;
            release = other.release;
            who = std::move(other.who);
            ownerWas = std::move(other.ownerWas);
            listedWas = other.listedWas;
            counted = other.counted;
        }
        return *this;
    }
    ~clsStagedExport() { Remove(); }
    void Remove() noexcept
    {
        std::error_code ignored;
        if (!written.empty())
            std::filesystem::remove(written, ignored);
        written.clear();
    }

    std::string target;
    std::string written;
    int code = 0;
    bool backup = false;
    int release = 0;
    std::string who;
    std::string ownerWas;
    bool listedWas = false;
    bool counted = false;
};

namespace {

// The server whose snapshot the request of this thread took, until its Settle.
thread_local const TFerroloServer* snapshotOf = nullptr;

// The files this thread removed under the lock, still open: their blocks are given back once it lets the lock go.
thread_local std::vector<int> removedOpen;

// The export this thread wrote beside its target, until Settle puts it in place or, refused, removes it.
thread_local std::optional<clsStagedExport> stagedExport;

// While an export's command runs: its target, and the file beside it the command writes instead.
thread_local std::pair<std::string, std::string> writtenInstead;

// Whether a plain name is one of the temporary files written beside a target (".name.XXXXXX", ".~pid-n.tmp").
bool TemporaryName(const std::string& name)
{
    constexpr std::size_t kTail = 7;
    return (name.size() > kTail + 1 && name.front() == '.' && name[name.size() - kTail] == '.') ||
           (name.rfind(".~", 0) == 0 && name.size() > 6 && name.ends_with(".tmp"));
}

// Whether the reply says done: no error, and true.
bool AnsweredDone(vsockets::clsTcpPacket& packet)
{
    bool done = false;
    try {
        packet.Rewind();
        packet.SkipHeader();
        if (packet.UnPack_int() == 0)
            packet.UnPack_bool(done);
    } catch (...) {
        vornbase::TracciaEccezione("AnsweredDone");
        done = false;
    }
    packet.Rewind();
    return done;
}

// While an export's command runs: it writes the file beside its target, and keeps no copy of what it replaces
// there (the target's own copy is kept when the file is put in place).
class clsWritingBeside {
public:
    clsWritingBeside(TFerroloArchive& archive, const clsStagedExport& staged)
        : archive_(archive), backup_(std::exchange(archive.BackupOnSaving, false))
    {
        writtenInstead = {staged.target, staged.written};
    }
    clsWritingBeside(const clsWritingBeside&) = delete;
    clsWritingBeside& operator=(const clsWritingBeside&) = delete;
    ~clsWritingBeside()
    {
        archive_.BackupOnSaving = backup_;
        writtenInstead = {};
    }

private:
    TFerroloArchive& archive_;
    bool backup_;
};

// Removes the file's name at once and frees what it holds after the lock.
void RemoveAfterLock(const std::string& file)
{
    const int held = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    std::error_code error;
    if (std::filesystem::remove(file, error) && held >= 0) {
        removedOpen.push_back(held);
        return;
    }
    if (held >= 0)
        ::close(held);
}

// The ledger's key of an export's file.
clsString ExportKey(const std::string& file)
{
    return clsString::FromStdString(kExportKey + std::filesystem::path(file).filename().string());
}

// An export's written file removed under the lock, its space given back after it.
void DropAfterLock(clsStagedExport& staged)
{
    if (!staged.written.empty())
        RemoveAfterLock(staged.written);
    staged.written.clear();
}

}  // namespace

TFerroloServer::~TFerroloServer()
{
    CloseSocketServer();
}

bool TFerroloServer::UnLock()
{
    const bool unlocked = TVornTcpServer::UnLock();
    for (const int held : removedOpen)
        ::close(held);
    removedOpen.clear();
    return unlocked;
}

void TFerroloServer::SetFerroloArchive(TFerroloArchive* archive)
{
    if (archive != archive_)
        archive_ = archive;
}

bool TFerroloServer::CreateSocketServer()
{
    CloseSocketServer();
    InstallSocketServer(std::make_unique<vsockets::clsFerroloServer>(this));
    return true;
}

void TFerroloServer::SetConnected(bool value)
{
    if (switching.exchange(true))
        return;
    if (!value) {
        Disconnect(clsString("*"));
        active_ = false;
    }
    if (value && archive_ != nullptr && archive_->GetConnected() && !archive_->GetArchive().empty()) {
        // Writes acknowledged before a stop are replayed whether or not this run journals its own; a journal that
        // cannot be read keeps the server off, since a save would leave its records behind.
        std::error_code error;
        Lock();
        const bool held = std::filesystem::exists(clsJournal::FileOf(archive_->GetArchive()), error);
        const bool opened = (!SaveEachWrite && !held) || OpenJournal();
        UnLock();
        if (held && !opened) {
            switching = false;
            return;
        }
    }
    if (!value && journal_.IsOpen()) {
        Lock();
        if ((journal_.Size() > 0 || owed_ || ledgerOwed_) && !Checkpoint())
            Log(clsString("journal\tnot folded: the archive could not be saved"));
        journal_.Close();
        UnLock();
    }
    TVornTcpServer::SetConnected(value);
    active_ = value;
    switching = false;
}

bool TFerroloServer::Disconnect(const clsString& peer)
{
    if (archive_ != nullptr) {
        Lock();
        try {
            // The users of the connection go, and with them their row sets, tables, variables and options.
            const std::string name = peer.ToStdString();
            if (name == "*") {
                archive_->RemovePeerUser(name);
                connectionUsers_.clear();
                held_.clear();
                cellsOf_.clear();
                std::erase_if(spent_, [](const auto& each) { return each.first.rfind('#', 0) == 0; });
            } else {
                const auto found = connectionUsers_.find(name);
                if (found != connectionUsers_.end()) {
                    for (const int user : found->second) {
                        archive_->RemoveUser(user);
                        // What the connection added stays in the archive: the server's totals keep it.
                        if (const auto spent = spent_.find("#" + std::to_string(user)); spent != spent_.end()) {
                            clsSpent& gone = spent_[kGoneConnections];
                            gone.rows += spent->second.rows;
                            gone.bytes += spent->second.bytes;
                            spent_.erase(spent);
                        }
                        held_.erase(user);
                    }
                    connectionUsers_.erase(found);
                }
            }
        } catch (...) {
            // The clients go whatever the archive says.
            vornbase::TracciaEccezione("TFerroloServer::Disconnect");
        }
        UnLock();
    }
    TVornTcpServer::Disconnect(peer);
    return true;
}

int TFerroloServer::VirtualFunction(vornbase::clsIntegers&, vornbase::clsStrings&)
{
    return 0;
}

bool TFerroloServer::LogsRequest(clsTcpPacket& packet)
{
    bool login = false;
    try {
        packet.Rewind();
        packet.SkipHeader();
        login = packet.UnPack_int() == 25;
    } catch (const std::exception&) {
        // A malformed request is logged as it came.
        vornbase::TracciaEccezione("TFerroloServer::LogsRequest");
    }
    packet.Rewind();
    return !login;
}

bool TFerroloServer::EvaluatePacket(clsTcpPacket* packet)
{
    if (!active_ || packet == nullptr)
        return false;
    // No record is appended beside this request but by it.
    packet->Awaits = journal_.Appended();
    packet->Wrote = false;
    // A request taken alone may write the archive: a save copied before it does not hold it.
    if (!packet->Shared)
        ++writes_;
    try {
        packet->SkipHeader();
        const int code = packet->UnPack_int();
        if (code != 2 && (code < kFirstCode || code > kLastCode || Refused(code)))
            return false;
        if (!packet->LoggedIn && code != 3 && code != 25 && LoginNeeded()) {
            packet->Reset();
            packet->Pack_int(kNotLoggedIn);
            return true;
        }
        if (code == 2) {
            vornbase::clsIntegers integers;
            vornbase::clsStrings strings;
            packet->UnPack_clsIntegers(integers);
            packet->UnPack_clsStrings(strings);
            CheckEnd(*packet);
            packet->Reset();
            const int result = VirtualFunction(integers, strings);
            packet->Pack_int(0);
            packet->Pack_int(result);
            packet->Pack_clsIntegers(integers);
            packet->Pack_clsStrings(strings);
            return true;
        }
        if (archive_ == nullptr)
            throw std::runtime_error("TFerroloServer: no archive");
        if (!packet->Shared)
            AwaitHeld(*packet, code);
        // The request runs as its connection's user on this thread only: readers of other connections run beside it.
        const clsArchivio::clsThreadUser asUser(archive_->Engine(), packet->UserId);
        if (!packet->Shared)
            archive_->SetUserId(packet->UserId);
        if (code == 3) {
            packet->Reset();
            packet->Pack_int(0);
            packet->Pack_bool(archive_->GetConnected());
            return true;
        }
        if (code == 25)
            return Login(*packet);
        // Writes a failed sync refused are gone before a request alone sees the archive.
        if (!packet->Shared) {
            UndoRefused();
            packet->Awaits = journal_.Appended();
        }
        CheckRemoval(*packet, code);
        if (!WithinLimits(*packet, code)) {
            packet->Reset();
            packet->Pack_int(kOverLimit);
            return true;
        }
        // An export goes to a file the peer may read back: it leaves out the linked databases' table. Over a file
        // it keeps the earlier copies as numbered backups, as many as a save keeps.
        std::string exported;
        std::string asked;
        if (code == 27) {
            exported = UnPackText(*packet);
            asked = UnPackText(*packet);
            const std::string tables = ExportedTables(archive_->Engine(), asked);
            CheckEnd(*packet);
            if (tables.empty())
                throw clsNotAllowed();
            packet->Reset();
            packet->Pack_int(code);
            packet->Pack_string(clsString::FromStdString(exported));
            packet->Pack_string(clsString::FromStdString(tables));
            packet->Rewind();
            packet->SkipHeader();
            packet->UnPack_int();
        }
        const bool counted = !packet->Shared;
        const bool durable = counted && SaveEachWrite;
        // A journal opened here, before the request, when the server did not journal at its start.
        if (durable && !journal_.IsOpen())
            OpenJournal();
        // Changes a failed save left in memory keep the archive marked; this request's own show apart from them.
        clsArchivio& engine = archive_->Engine();
        const bool owed = durable && owed_;
        if (owed)
            engine.RestoreFileName(engine.GetFileName(), false);
        const clsStillOwed still{engine, owed_};
        const bool clean = !owed && !archive_->GetModified();
        const std::string word = durable && code == 77 ? StatementWord(*packet) : std::string();
        const std::string record = durable ? JournalRecord(*packet, code) : std::string();
        const bool holdable =
            clean && (word == "update" || word == "delete" || (durable && (ChangesRowsInPlace(code) || WritesSheet(code))));
        // Also for a reader beside others: the accounts change only under the lock taken alone.
        const std::string account = AccountOf(packet->UserId);
        if (counted)
            CheckAlteration(*packet, code, account);
        const clsHeld before = counted ? Measure(*packet, code) : clsHeld();
        // A sheet's change held back takes the cells' table's properties back to these.
        std::optional<vornbase::clsStrings> cellsWere;
        if (holdable && WritesSheet(code)) {
            const clsUser* system = engine.GetSystemUser();
            if (const clsRowSet* cells = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr)
                cellsWere.emplace().CopyFrom(cells->TableInfo().Formulas);
        }
        std::string file;
        if (counted && (!WithinBounds(*packet, code, before) ||
                        ((code == 27 || code == 185) && !WithinExports(*packet, code, file)))) {
            packet->Reset();
            packet->Pack_int(kOverLimit);
            return true;
        }
        // An export writes beside its target under a name of its own: the target stays as it was until the answer
        // is done.
        std::optional<clsStagedExport> staged;
        if (!file.empty()) {
            RemoveExportLeftovers(file);
            staged.emplace(file, code);
            staged->backup = code == 27 && archive_->BackupOnSaving;
            staged->release = engine.GetIncrementalRelease();
        }
        const std::map<int, std::string> owners = counted ? TableOwners() : std::map<int, std::string>();
        const std::map<int, clsString> sheets = counted ? SheetOwners(engine) : std::map<int, clsString>();
        const std::optional<filemark::clsMark> markWas =
            code == 26 || code == 28 ? filemark::Read(archive_->GetArchive()) : std::nullopt;
        touchedQuery = -1;
        bool answered = false;
        std::optional<clsRowsBefore> changed;
        std::optional<clsRemovedAside> removed;
        if (counted) {
            WatchChanges(*packet, before, changed);
            removed.emplace(engine);
        }
        // The cells of other accounts' sheets stay apart, but from a save (a peer's or AutoSave's), which writes the
        // archive whole.
        std::optional<clsVeil> veil;
        if (counted && code != 26 && code != 28)
            veil.emplace(*this, sheets, account);
        // A request that leaves a cell in a sheet apart is undone.
        const auto trespassed = [&] {
            if (changed)
                changed->Stop();
            if (!veil || !veil->Lift())
                return false;
            RollBack(before, *changed);
            return true;
        };
        // The row sets the request builds stop as they grow past what its account, and all, may still hold.
        const char* room = nullptr;
        std::optional<clsRowBudget> budget;
        if (counted)
            budget.emplace(QueryRoom(packet->UserId, room));
        std::unique_ptr<clsPending> snapshot;
        try {
            // However a request names them, the linked databases' secrets, other users' tables and the tables
            // other accounts own stay here.
            const clsArchivio::clsPeerScope peer(true, clsString::FromStdString(account));
            snapshot = TakeSnapshot(*packet, code, durable);
            std::optional<clsCellsAhead> ahead;
            if (code == 162 && preparedCells)
                ahead.emplace(preparedCells->block);
            if (snapshot == nullptr && staged) {
                staged->written = atomicfile::MakeBeside(file).string();
                if (staged->written.empty())
                    throw std::runtime_error("export not written");
                const clsWritingBeside beside(*archive_, *staged);
                answered = EvaluateCommand(*this, *archive_, *packet, code);
            } else {
                answered = snapshot != nullptr || EvaluateCommand(*this, *archive_, *packet, code);
            }
            if (staged && !staged->written.empty() && !(answered && AnsweredDone(*packet)))
                staged->Remove();
            if (staged && !staged->written.empty() && !atomicfile::Sync(staged->written))
                throw std::runtime_error("export not synced");
            if (peer.Reached())
                throw clsNotAllowed();
        } catch (const clsRowsBefore::clsPassed&) {
            // Stopped where its values passed a bound: counted below, and refused.
            answered = true;
        } catch (const clsRowBudget::clsPassed&) {
            answered = true;
        } catch (...) {
            trespassed();
            throw;
        }
        // A request refused whole leaves the archive as clean as it found it: the next save and write run as before.
        const auto unmark = [&] {
            if (clean)
                engine.RestoreFileName(engine.GetFileName(), false);
        };
        if (trespassed()) {
            unmark();
            throw clsNotAllowed();
        }
        if (answered && counted) {
            KeepOwners(owners, account);
            KeepSheetOwners(engine, sheets);
        }
        // What the request is counted for goes again with it when the disk does not take it.
        const std::string who = counted ? Counted(packet->UserId) : std::string();
        const clsSpent spentWere = counted ? Spent(who) : clsSpent();
        const std::optional<clsCounts> countsWere =
            held_.contains(packet->UserId) ? std::optional<clsCounts>(held_[packet->UserId]) : std::nullopt;
        const std::int64_t archiveBytesWere = archiveBytes_;
        const bool owedWere = owed_;
        if (answered && counted &&
            (!Account(*packet, code, before, *changed, budget && budget->Passed() ? room : nullptr) ||
             (staged && !staged->written.empty() && !AccountExport(*packet, *staged)))) {
            unmark();
            packet->Reset();
            packet->Pack_int(kOverLimit);
            return true;
        }
        // A read changes nothing, and saves nothing beside the other readers: a save still owed waits for a write.
        // A write the disk did not take is undone: no reader sees it, and no later save writes it.
        // A change of rows already there held back is written after the lock, and answered then.
        if (holdable && answered && archive_->GetModified() && changed)
            snapshot = HoldBack(*packet, before, *changed, who, spentWere, countsWere, archiveBytesWere,
                                cellsWere ? &*cellsWere : nullptr);
        if (!snapshot && answered && durable && archive_->GetModified() && !Persist(*packet, record, clean)) {
            RollBack(before, *changed);
            const clsSpent spent = Spent(who);
            if (spent.rows != spentWere.rows || spent.bytes != spentWere.bytes)
                Spend(who, spentWere.rows - spent.rows, spentWere.bytes - spent.bytes);
            if (countsWere)
                held_[packet->UserId] = *countsWere;
            archiveBytes_ = archiveBytesWere;
            owed_ = owedWere;
            // Its export is not put in place: the file there is not the account's.
            if (staged)
                UncountExport(*staged);
            unmark();
            packet->Reset();
            packet->Pack_int(kRequestFailed);
            snapshot.reset();
        } else if (answered && packet->Wrote) {
            // Until a sync or a save covers it, what undoes it is kept.
            clsUnsynced write{packet->Awaits, before.lastObject, {}, who, 0, 0, 0};
            for (const auto& [table, seen] : before.tables) {
                if (IsTable(table) && table->GetRowCount() > seen.rows)
                    write.tables.emplace_back(table, seen.rows);
            }
            const clsSpent spent = Spent(who);
            write.rows = spent.rows - spentWere.rows;
            write.bytes = spent.bytes - spentWere.bytes;
            write.archiveBytes = archiveBytesWere >= 0 ? archiveBytes_ - archiveBytesWere : 0;
            const std::uint64_t covered = std::max(journal_.Covered(), savedUpto_);
            while (!unsynced_.empty() && unsynced_.front().end <= covered)
                unsynced_.pop_front();
            unsynced_.push_back(std::move(write));
        }
        if (snapshot) {
            // Written after the lock, and answered then; the writes a save holds are told where it goes in place.
            snapshot->asked = asked;
            // An export's copy starts here, the cells apart back in place: a change from now on has it taken again.
            if (code == 27 && snapshot->copyLater) {
                const int begun = engine.CopySnapshot(snapshot->snapshot, 0);
                if (begun < 0)
                    throw std::runtime_error("export not copied");
                snapshot->copyLater = begun == 0;
            }
            pending_ = std::move(snapshot);
            snapshotOf = this;
            if (pending_->heldBack) {
                const std::lock_guard<std::mutex> held(heldMutex_);
                heldPending_ = true;
            }
            return true;
        }
        if (answered && (code == 26 || code == 28)) {
            // The file a save wrote holds every write in memory.
            const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
            if (mark && (!markWas || mark->save != markWas->save)) {
                savedUpto_ = journal_.Appended();
                unsynced_.clear();
                refusedInFile_ = false;
            }
            PruneBackups();
        }
        if (staged && !staged->written.empty() && AnsweredDone(*packet)) {
            stagedExport = std::move(*staged);
            ++staged_;
        }
        return answered;
    } catch (const clsArchivio::clsOutOfReach&) {
        CountError();
        packet->Reset();
        packet->Pack_int(kNotAllowed);
        return true;
    } catch (const clsNotAllowed&) {
        CountError();
        packet->Reset();
        packet->Pack_int(kNotAllowed);
        return true;
    } catch (...) {
        // The client takes the error code as the request's failure instead of waiting for a reply.
        CountError();
        packet->Reset();
        packet->Pack_int(kRequestFailed);
        return true;
    }
}

bool TFerroloServer::Login(clsTcpPacket& packet)
{
    UnPackText(packet);
    const std::string text1 = UnPackText(packet);
    const std::string text2 = UnPackText(packet);
    CheckEnd(packet);
    int user = -1;
    const std::string peerId = packet.Peer.ToStdString();
    const bool allowed = packet.Admitted || !LoginNeeded();
    const bool unchecked = packet.Unchecked;
    packet.Admitted = false;
    packet.Unchecked = false;
    // Beyond MaxClients logged-in connections the slots left are the administrator's; connections that did not
    // log in hold none of them.
    const auto others = static_cast<int>(connectionUsers_.size()) - (connectionUsers_.contains(peerId) ? 1 : 0);
    const bool administrator = !Administrator.empty() && text1 == Administrator;
    const int slots = MaxClients + (administrator ? ReservedClients : 0);
    const bool full = LoginNeeded() && allowed && others >= slots;
    if (full)
        Log(clsString::FromStdString("login refused, server full\t" + text1 + "\t" + peerId));
    if (allowed && !full) {
        const vsockets::clsSocketServer* listening = SocketServer();
        const std::string peer = listening != nullptr ? listening->AddressText().ToStdString() : std::string();
        try {
            user = archive_->Login(peer, text1, text2);
        } catch (const std::bad_alloc&) {
            vornbase::TracciaEccezione("TFerroloServer::Login");
        }
        if (user < 0)
            Log(clsString::FromStdString("login refused, no memory to serve it\t" + text1 + "\t" + peerId));
    }
    // A login that could not be checked or served is answered as by a full server, never as a wrong password.
    if (full || unchecked || (allowed && user < 0)) {
        packet.Reset();
        packet.Pack_int(kOverLimit);
        return true;
    }
    packet.UserId = user;
    packet.LoggedIn = user >= 0;
    if (user >= 0) {
        connectionUsers_[packet.Peer.ToStdString()].push_back(user);
        // The bounds of an account hold for all its connections; without users each connection has its own.
        held_[user] = clsCounts{HasUsers() ? text1 : std::string(), 0, 0, 0, 0, {}};
    }
    packet.Reset();
    packet.Pack_int(0);
    packet.Pack_int(user);
    archive_->SetUserId(user);
    return true;
}

bool TFerroloServer::OpenJournal()
{
    if (journal_.IsOpen())
        return true;
    if (archive_ == nullptr || !archive_->GetConnected() || archive_->GetArchive().empty())
        return false;
    int replayed = 0;
    const bool opened = journal_.Open(
        archive_->GetArchive(),
        [&](std::string_view record) {
            ReplayRecord(*archive_, record);
            ++replayed;
        },
        [&](const std::string& note) { Log(clsString::FromStdString(note)); });
    if (!opened) {
        Log(clsString::FromStdString(!journal_.Refusal().empty()
                                         ? journal_.Refusal()
                                         : "journal\tcannot be opened\t" + clsJournal::FileOf(archive_->GetArchive()) +
                                               "\t" + std::strerror(journal_.Error())));
        return ReplayBeforeDamage && !journal_.Refusal().empty() && ReplayDamaged() && OpenJournal();
    }
    // Whatever the archive's file holds after a save of this run holds the journal's records too.
    archive_->Engine().SetFoldedMark(journal_.Followed());
    if (replayed > 0)
        Log(clsString::FromStdString("journal\treplayed\t" + std::to_string(replayed)));
    // The records that follow describe changes to the file as it is in memory.
    if (archive_->GetModified()) {
        if (!Checkpoint())
            Log(clsString("journal\tnot folded: the archive could not be saved"));
    }
    return true;
}

bool TFerroloServer::ReplayDamaged()
{
    const std::string archive = archive_->GetArchive();
    const std::optional<clsJournal::clsDamaged> damaged = clsJournal::Damaged(archive);
    if (!damaged)
        return false;
    if (!damaged->follows && !damaged->folded) {
        Log(clsString::FromStdString("journal\tnot replayed\t" + clsJournal::FileOf(archive) + "\t" + archive +
                                     "\tthe archive's file is another save, or which of its records that file holds "
                                     "cannot be told; the journal is left as it is"));
        return false;
    }
    // The records before the damage go into the archive's file first, marked as holding them: a stop before the
    // journal is put aside replays them no second time.
    std::size_t replayed = 0;
    if (damaged->follows) {
        for (const std::string& record : damaged->before)
            ReplayRecord(*archive_, record);
        replayed = damaged->before.size();
        archive_->Engine().SetFoldedMark(damaged->save);
        if (!SaveArchive()) {
            Log(clsString("journal\tnot replayed: the archive could not be saved"));
            return false;
        }
    }
    const std::string aside = clsJournal::PutAside(archive);
    if (aside.empty()) {
        Log(clsString::FromStdString("journal\tcannot be put aside\t" + clsJournal::FileOf(archive) + "\t" +
                                     std::strerror(errno)));
        return false;
    }
    Log(clsString::FromStdString("journal\tput aside\t" + aside + "\treplayed before the damage " +
                                 std::to_string(replayed) + ", whole after it left there " +
                                 std::to_string(damaged->after) + ", in the archive's file already " +
                                 std::to_string(damaged->held)));
    return true;
}

std::string TFerroloServer::JournalRecord(clsTcpPacket& packet, int code) const
{
    if (code != 77 && code != 78)
        return std::string();
    // Read before the lock, or here.
    std::optional<clsPreparedInsert> read;
    if (clsPreparedInsert* prepared = PreparedFor(packet)) {
        read = std::move(*prepared);
    } else {
        clsString statement;
        packet.UnPack_string(statement);
        packet.Rewind();
        packet.SkipHeader();
        packet.UnPack_int();
        read = clsPreparedInsert{{}, clsSqlRowSet::InsertTarget(statement), Record(code, statement.ToStdString()), {}};
    }
    preparedInsert.reset();
    const clsString& name = read->table;
    const clsArchivio& engine = archive_->Engine();
    const clsUser* system = engine.GetSystemUser();
    const clsRowSet* table = name.IsEmpty() || system == nullptr ? nullptr : system->FindTable(name);
    // An archive's table, the one the request finds, without formulas or a linked database: the insert reads
    // nothing but its own text, and its replay writes the same row.
    if (table == nullptr || engine.FindRowSet(name) != table || table->GetKind() != clsRowSet::KindTable ||
        table->GetSourceTable() != nullptr || !table->TableInfo().ExternalDB.IsEmpty() ||
        table->TableInfo().FieldTypes.FindChar('=') >= 0)
        return std::string();
    SetLastObject(read->record, engine.LastObjectId());
    return std::move(read->record);
}

bool TFerroloServer::Persist(clsTcpPacket& packet, const std::string& record, bool clean)
{
    // A write after one not on disk yet, or after a save the journal does not follow, saves the whole archive.
    const bool journaled = clean && !record.empty() && journal_.Follows();
    const std::uint64_t end = journaled ? journal_.Append(record) : 0;
    if (journaled && end == 0)
        DiskFailed("the journal could not be written: " + std::string(std::strerror(journal_.Error())));
    if (end != 0) {
        DiskWritten();
        packet.Awaits = end;
        packet.Wrote = true;
        clsArchivio& engine = archive_->Engine();
        engine.RestoreFileName(engine.GetFileName(), false);
        if (journal_.Size() > static_cast<std::uint64_t>(JournalBytes) && !Fold())
            Log(clsString("journal\tnot folded: the archive could not be saved"));
        return true;
    }
    return Checkpoint();
}

bool TFerroloServer::Fold()
{
    // A save being written beside already: the journal holds every record meanwhile, a later write folds it.
    if (pending_ != nullptr)
        return true;
    const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
    if (typeid(*archive_) != typeid(TFerroloArchive) || owed_ || archive_->GetModified() || !mark)
        return Checkpoint();
    // Written beside the requests as a peer's save, without a backup; the write's answer stays its own.
    auto job = std::make_unique<clsPending>();
    job->code = 26;
    job->fold = true;
    job->undone = undone_;
    job->fileSave = mark->save;
    job->journaled = true;
    job->starts = journal_.Starts();
    job->end = journal_.End();
    job->appended = journal_.Appended();
    if (!archive_->Engine().BeginSnapshot(clsString::FromStdString(archive_->GetArchive()), archive_->Key, false, {},
                                          job->snapshot))
        return Checkpoint();
    job->copyLater = true;
    pending_ = std::move(job);
    snapshotOf = this;
    return true;
}

bool TFerroloServer::Checkpoint()
{
    if (!SaveArchive())
        return false;
    if (journal_.IsOpen()) {
        if (journal_.Restart())
            archive_->Engine().SetFoldedMark(journal_.Followed());
        else
            DiskFailed("the journal could not be started again: " + std::string(std::strerror(journal_.Error())));
    }
    return true;
}

std::unique_ptr<TFerroloServer::clsPending> TFerroloServer::TakeSnapshot(clsTcpPacket& packet, int code, bool durable)
{
    // One at a time: the memory a snapshot takes is the archive's once. An archive component of a kind of its own
    // saves and exports as its own Save and ExportArchive do.
    if (code < 26 || code > 28 || pending_ != nullptr || typeid(*archive_) != typeid(TFerroloArchive))
        return nullptr;
    auto job = std::make_unique<clsPending>();
    job->code = code == 28 ? 26 : code;
    job->undone = undone_;
    clsArchivio& engine = archive_->Engine();
    bool taken = false;
    if (code == 26 || code == 28) {
        bool changes = false;
        if (code == 26)
            packet.UnPack_bool(changes);
        CheckEnd(packet);
        // A save of the changes only, or of an archive this request's write saves again, runs as it came; one that
        // AutoSave asks for (code 28) is written only when the archive was changed, as TestForSave does.
        const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
        const bool asked = code == 26 || (archive_->AutoSave && archive_->GetModified());
        if (asked && !changes && mark && !(durable && (owed_ || archive_->GetModified()))) {
            if (code == 26)
                archive_->Log2Tcp("save");
            job->fileSave = mark->save;
            job->journaled = journal_.IsOpen();
            job->starts = journal_.Starts();
            job->end = journal_.End();
            job->appended = journal_.Appended();
            job->writes = writes_;
            // Copied after the lock, beside the readers.
            taken = engine.BeginSnapshot(clsString::FromStdString(archive_->GetArchive()), archive_->Key,
                                         archive_->BackupOnSaving, {}, job->snapshot);
            job->copyLater = taken;
            job->durable = durable;
        }
    } else {
        std::string name = UnPackText(packet);
        if (FileInFolder(name)) {
            const std::string tables = UnPackText(packet);
            CheckEnd(packet);
            archive_->Log2Tcp("export");
            // The cells' table as the account sees it now, other accounts' sheets aside: its rows listed, copied
            // with the rest after the lock.
            const clsUser* system = engine.GetSystemUser();
            const clsRowSet* cells = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
            taken = engine.BeginSnapshot(clsString::FromStdString(name), archive_->Key, archive_->BackupOnSaving, {},
                                         job->snapshot,
                                         cells != nullptr ? std::vector<const clsRowSet*>{cells}
                                                          : std::vector<const clsRowSet*>{},
                                         clsString::FromStdString(tables));
            job->copyLater = taken;
            job->target = name;
            job->tables = tables;
            job->account = AccountOf(packet.UserId);
        }
    }
    if (taken) {
        packet.Reset();
        packet.Pack_int(0);
        packet.Pack_bool(true);
        return job;
    }
    // Its command reads the request again.
    packet.Rewind();
    packet.SkipHeader();
    packet.UnPack_int();
    return nullptr;
}

void TFerroloServer::FinishSnapshot(clsTcpPacket& packet)
{
    // Only this thread uses the snapshot until it goes, under the lock.
    clsPending& job = *pending_;
    bool copied = false;
    bool written = false;
    try {
        copied = !job.copyLater || CopyLater(job);
        written = copied && clsArchivio::WriteSnapshot(job.snapshot);
    } catch (...) {
        // Not written: a save runs as it came, an export answers false.
        vornbase::TracciaEccezione("TFerroloServer::FinishSnapshot");
    }
    Lock();
    try {
        // A write undone since the snapshot was taken may be in it: a save then runs as it came, on what memory
        // holds now and answered by the writes it sees now; an export answers false. A save in place holds the
        // writes a failed sync refused before it (they stay, answered done); an export does not: they go first.
        if (job.code != 26)
            UndoRefused();
        if (undone_ != job.undone)
            written = false;
        if (job.heldBack) {
            // The change's own answer when its file is in place.
            if (!copied)
                Log(clsString("write refused\tthe archive changed before its save was copied"));
            if (!copied || !PlaceHeld(job, written)) {
                CountError();
                packet.Reset();
                packet.Pack_int(kRequestFailed);
            }
            const std::unique_ptr<clsPending> finished = std::move(pending_);
            EndHeld();
            UnLock();
            return;
        }
        if (job.fold) {
            // A fold whose snapshot may hold an undone write saves what memory holds now.
            if (!(written ? PlaceSave(job, true) : Checkpoint()))
                Log(clsString("journal\tnot folded: the archive could not be saved"));
            const std::unique_ptr<clsPending> finished = std::move(pending_);
            UnLock();
            return;
        }
        if (undone_ != job.undone)
            packet.Awaits = journal_.Appended();
        // An export's file stays beside its target until the answer is done.
        std::optional<clsStagedExport> staged;
        if (job.code == 27 && written) {
            staged.emplace(job.target, job.code);
            staged->written = job.snapshot.TakeWritten();
            staged->backup = archive_->BackupOnSaving;
            staged->release = archive_->Engine().GetIncrementalRelease();
        }
        const bool done = job.code == 26 ? PlaceSave(job, written) : staged && !staged->written.empty();
        packet.Reset();
        packet.Pack_int(0);
        packet.Pack_bool(done);
        if (done && staged && !AccountExport(packet, *staged)) {
            packet.Reset();
            packet.Pack_int(kOverLimit);
        } else if (done && staged) {
            stagedExport = std::move(*staged);
            ++staged_;
        }
        if (job.code == 26 && done)
            PruneBackups();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloServer::FinishSnapshot");
        CountError();
        if (!job.fold) {
            packet.Reset();
            packet.Pack_int(kRequestFailed);
        }
    }
    // The snapshot's memory and the file it replaced are given back after the lock.
    const std::unique_ptr<clsPending> finished = std::move(pending_);
    EndHeld();
    UnLock();
}

bool TFerroloServer::CopyLater(clsPending& job)
{
    clsArchivio& engine = archive_->Engine();
    // An export reads the tables as its account does.
    const bool exporting = job.code == 27;
    std::optional<clsArchivio::clsPeerScope> peer;
    if (exporting)
        peer.emplace(true, clsString::FromStdString(job.account));
    const auto marks = [&] {
        // A held-back change was taken with the journal as it was then; an export writes no journal's place.
        if (job.heldBack || exporting)
            return true;
        // A save takes the journal's place and the file's save as they are when the archive is copied; one that
        // would not be written beside the requests then runs as it came, under the lock.
        const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
        if (mark)
            job.fileSave = mark->save;
        job.journaled = journal_.IsOpen();
        job.starts = journal_.Starts();
        job.end = journal_.End();
        job.appended = journal_.Appended();
        job.undone = undone_;
        return mark && (job.fold ? !owed_ && !archive_->GetModified()
                                 : !(job.durable && (owed_ || archive_->GetModified())));
    };
    // An export's tables named otherwise since it was asked (one renamed, or moved to the trash) are listed again.
    const auto slice = [&] {
        if (exporting && ExportedTables(engine, job.asked) != job.tables)
            return -1;
        return engine.CopySnapshot(job.snapshot, kSliceBytes);
    };
    if (CopyBeside(slice, marks))
        return true;
    // A write between the slices: copied again whole under the lock, as it is then; an export with the cells of
    // other accounts' sheets set aside again.
    Lock();
    try {
        bool copied = false;
        if (archive_ != nullptr && exporting) {
            const clsVeil veil(*this, SheetOwners(engine), job.account);
            // None left: an empty list would take the linked databases' table too.
            job.tables = ExportedTables(engine, job.asked);
            copied = !job.tables.empty() &&
                     engine.TakeSnapshot(clsString::FromStdString(job.target), archive_->Key, archive_->BackupOnSaving,
                                         clsString::FromStdString(job.tables), job.snapshot);
        } else {
            job.snapshot.CopyAgain();
            job.writes = writes_;
            copied = archive_ != nullptr && marks() && engine.CopySnapshot(job.snapshot, SIZE_MAX) == 1;
        }
        UnLock();
        return copied;
    } catch (...) {
        UnLock();
        throw;
    }
}

bool TFerroloServer::CopyBeside(const std::function<int()>& slice, const std::function<bool()>& first)
{
    {
        const std::lock_guard<std::mutex> held(heldMutex_);
        ++copying_;
    }
    // What a write leaves between the slices: the journal's end, the writes undone, the archive marked changed.
    std::uint64_t appended = 0;
    std::uint64_t undone = 0;
    bool modified = false;
    int state = 0;
    try {
        for (bool begun = false; state == 0; begun = true) {
            // A request waiting for the lock takes it before the next slice.
            if (begun)
                std::this_thread::sleep_for(kSlicePause);
            Lock();
            try {
                const bool quiet = archive_ != nullptr &&
                                   (!begun || (journal_.Appended() == appended && undone_ == undone &&
                                               archive_->GetModified() == modified));
                if (!quiet || (!begun && !first())) {
                    UnLock();
                    break;
                }
                appended = journal_.Appended();
                undone = undone_;
                modified = archive_->GetModified();
                state = slice();
            } catch (...) {
                UnLock();
                throw;
            }
            UnLock();
        }
    } catch (...) {
        EndCopy();
        throw;
    }
    EndCopy();
    return state == 1;
}

void TFerroloServer::EndCopy()
{
    {
        const std::lock_guard<std::mutex> held(heldMutex_);
        --copying_;
    }
    heldDone_.notify_all();
}

bool TFerroloServer::PlaceSave(clsPending& job, bool written)
{
    clsArchivio& engine = archive_->Engine();
    const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
    // A later save of this archive is in place: it holds all the snapshot took.
    if (mark && mark->save != job.fileSave && mark->save == engine.LastSave())
        return true;
    const bool journaled = journal_.IsOpen();
    const bool same = mark && mark->save == job.fileSave && journaled == job.journaled &&
                      (!journaled || journal_.Starts() == job.starts);
    const bool quiet = !journaled || journal_.Appended() == job.appended;
    bool noted = same && quiet;
    if (written && same && !quiet) {
        const std::uint64_t end = journal_.AppendSaved(job.snapshot.SaveNumber(), job.end);
        noted = end != 0 && journal_.Durable(end);
    }
    // Otherwise the save runs as the request came, under the lock: its file holds every write in memory.
    if (!written || !noted || !engine.PlaceSnapshot(job.snapshot)) {
        const bool saved = archive_->Save(false);
        const std::optional<filemark::clsMark> now = filemark::Read(archive_->GetArchive());
        if (now && (!mark || now->save != mark->save)) {
            savedUpto_ = journal_.Appended();
            unsynced_.clear();
            refusedInFile_ = false;
        }
        return saved;
    }
    // With no request that may write since the snapshot, the file holds all memory does: the archive is saved.
    if (!job.fold && !owed_ && writes_ == job.writes && undone_ == job.undone)
        engine.RestoreFileName(engine.GetFileName(), false);
    // The snapshot holds the writes journaled up to its taking, not those appended since.
    savedUpto_ = std::max(savedUpto_, job.appended);
    while (!unsynced_.empty() && unsynced_.front().end <= job.appended)
        unsynced_.pop_front();
    if (!journaled)
        return true;
    if (!quiet) {
        journal_.Continues(job.snapshot.SaveNumber());
    } else if (journal_.Restart()) {
        engine.SetFoldedMark(journal_.Followed());
        refusedInFile_ = false;
    } else {
        DiskFailed("the journal could not be started again: " + std::string(std::strerror(journal_.Error())));
    }
    return true;
}

// An update or a delete of a large archive, or a sheet's change, each write saved, holds the lock while the tables it
// changed are copied, not while the rest is copied (a slice at a time, as a save's) or written: the snapshot holds
// the change, which then is taken back in memory (rows changed, cells appended, the cells' properties and the
// counts), so that every reader sees the archive as before it until the file is in place. Then, under the lock again, the change is applied and the file placed only
// when nothing was written meanwhile (no save, no record, nothing undone); otherwise the change, made on what the
// archive was, is answered kRequestFailed and nothing of it stays. The answer waits for the file: acknowledged, the
// change is on disk; refused, no reader saw it and no later save writes it.
std::unique_ptr<TFerroloServer::clsPending> TFerroloServer::HoldBack(const clsTcpPacket& packet, const clsHeld& before,
                                                                    clsRowsBefore& changed, const std::string& who,
                                                                    const clsSpent& spentWere,
                                                                    const std::optional<clsCounts>& countsWere,
                                                                    std::int64_t archiveBytesWere,
                                                                    const vornbase::clsStrings* cellsWere)
{
    clsArchivio& engine = archive_->Engine();
    const clsUser* system = engine.GetSystemUser();
    if (pending_ != nullptr || typeid(*archive_) != typeid(TFerroloArchive) || !archive_->GetConnected() ||
        system == nullptr)
        return nullptr;
    // No table of the archive made, grown or renamed but the cells' table a sheet's change grew by new rows alone, and
    // rows of its own tables changed only, without formulas or a linked database.
    clsRowSet* cells = cellsWere != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    std::size_t cellsFrom = 0;
    bool filled = false;
    for (const clsRowSet* table : system->Tables()) {
        const auto found = before.tables.find(table);
        if (found == before.tables.end() || table->GetName() != found->second.name ||
            table->TableInfo().FolderId != found->second.folder)
            return nullptr;
        if (table->GetRowCount() == found->second.rows)
            continue;
        if (table != cells || table->GetRowCount() < found->second.rows)
            return nullptr;
        for (int row = found->second.rows; row < table->GetRowCount(); ++row) {
            if (table->GetRow(row) == nullptr || static_cast<std::uint32_t>(table->GetRowIdObj(row)) <= before.lastObject)
                return nullptr;
        }
        cellsFrom = static_cast<std::size_t>(found->second.rows);
        filled = true;
    }
    if (!filled)
        cells = nullptr;
    std::vector<clsRowSet*> tables = changed.Tables();
    if (cells != nullptr && std::find(tables.begin(), tables.end(), cells) == tables.end())
        tables.push_back(cells);
    if (tables.empty())
        return nullptr;
    for (const clsRowSet* table : tables) {
        if (table == nullptr || system->FindTable(table->GetName()) != table ||
            table->GetKind() != clsRowSet::KindTable || table->TableInfo().UserTable ||
            table->GetSourceTable() != nullptr || !table->TableInfo().ExternalDB.IsEmpty() ||
            table->TableInfo().FieldTypes.FindChar('=') >= 0)
            return nullptr;
    }
    const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
    if (!mark)
        return nullptr;
    auto job = std::make_unique<clsPending>();
    job->code = 26;
    job->undone = undone_;
    job->fileSave = mark->save;
    job->journaled = journal_.IsOpen();
    job->starts = journal_.Starts();
    job->end = journal_.End();
    job->appended = journal_.Appended();
    // The tables whose rows it changed copied now, as it left them; the cells' table it only grew, its rows listed
    // (those it appended go aside, unchanged); the rest after the lock, unchanged by it.
    const std::vector<clsRowSet*> rewritten = changed.Tables();
    const bool grownOnly = cells != nullptr && std::find(rewritten.begin(), rewritten.end(), cells) == rewritten.end();
    if (!engine.BeginSnapshot(clsString::FromStdString(archive_->GetArchive()), archive_->Key, false,
                              {rewritten.begin(), rewritten.end()},
                              job->snapshot, grownOnly ? std::vector<const clsRowSet*>{cells}
                                                       : std::vector<const clsRowSet*>{}))
        return nullptr;
    job->copyLater = true;
    job->heldBack = true;
    job->held = changed.HoldBack();
    if (cells != nullptr) {
        job->grown = cells;
        job->grownFrom = cellsFrom;
        job->propertiesBefore.CopyFrom(*cellsWere);
        job->propertiesAfter.CopyFrom(cells->TableInfo().Formulas);
    }
    const clsSpent spent = Spent(who);
    job->who = who;
    job->bytes = spent.bytes - spentWere.bytes;
    job->archiveBytes = archiveBytesWere >= 0 ? archiveBytes_ - archiveBytesWere : 0;
    job->user = packet.UserId;
    if (const auto found = held_.find(packet.UserId); found != held_.end())
        job->counts = found->second;
    job->countsWere = countsWere;
    ApplyHeld(*job, false);
    return job;
}

// A statement that writes, or a save, would have a held-back change refused: it waits for the change's file, the
// lock given up; reads and other requests go on.
bool TFerroloServer::Gated()
{
    const std::lock_guard<std::mutex> held(heldMutex_);
    return heldPending_ || copying_ > 0;
}

void TFerroloServer::AwaitHeld(clsTcpPacket& packet, int code)
{
    if (!Gated())
        return;
    const std::string word = code == 77 || code == 78 ? StatementWord(packet) : std::string();
    if (code != 26 && code != 28 && !WritesSheet(code) && !ChangesRowsInPlace(code) && word != "insert" &&
        word != "update" && word != "delete")
        return;
    Log(clsString("write waits\ta change's save is being written"));
    while (Gated()) {
        UnLock();
        {
            std::unique_lock<std::mutex> waiting(heldMutex_);
            heldDone_.wait(waiting, [this] { return !heldPending_ && copying_ == 0; });
        }
        Lock();
    }
}

void TFerroloServer::EndHeld()
{
    {
        const std::lock_guard<std::mutex> held(heldMutex_);
        heldPending_ = false;
    }
    heldDone_.notify_all();
}

void TFerroloServer::ApplyHeld(clsPending& job, bool apply)
{
    for (clsHeldRow& each : job.held) {
        if (apply)
            PutRow(*each.row, *each.after, each.deletedAfter);
        else
            PutRow(*each.row, *each.before, each.deletedBefore);
    }
    // The cells a sheet's change appended go aside, and come back after the rows that were there.
    if (job.grown != nullptr) {
        if (apply && job.cellsAside) {
            const clsRowSet::ChangeMark was = job.grown->Changes();
            job.grown->PutBack(std::move(*job.cellsAside));
            job.cellsAside.reset();
            if (job.sheetsAside)
                CellsBack(*job.grown, job.grownFrom, was.rowSet, was.changes, *job.sheetsAside, job.cellsTaken);
            else
                CellsAppended(*job.grown, job.grownFrom, was.rowSet, was.changes);
            job.sheetsAside.reset();
            job.cellsTaken.clear();
        } else if (!apply && !job.cellsAside) {
            std::vector<bool> aside(static_cast<std::size_t>(job.grown->GetRowCount()), false);
            std::fill(aside.begin() + static_cast<std::ptrdiff_t>(std::min(job.grownFrom, aside.size())), aside.end(),
                      true);
            job.cellsTaken.clear();
            const bool known = CellsGoing(*job.grown, job.grownFrom, job.cellsTaken);
            job.cellsAside = job.grown->SetAside(aside);
            if (known)
                CellsGone(*job.grown, job.grownFrom, job.sheetsAside.emplace());
        }
        job.grown->TableInfo().Formulas.CopyFrom(apply ? job.propertiesAfter : job.propertiesBefore);
    }
    const int sign = apply ? 1 : -1;
    if (job.bytes != 0)
        Spend(job.who, 0, sign * job.bytes);
    if (archiveBytes_ >= 0)
        archiveBytes_ += sign * job.archiveBytes;
    // The connection's counts, while it is there.
    const std::optional<clsCounts>& counts = apply ? job.counts : job.countsWere;
    if (counts && held_.contains(job.user))
        held_[job.user] = *counts;
    // The archive in memory is its file again, or holds what the file does not yet.
    clsArchivio& engine = archive_->Engine();
    engine.RestoreFileName(engine.GetFileName(), apply);
}

bool TFerroloServer::PlaceHeld(clsPending& job, bool written)
{
    const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
    const bool quiet = archive_->GetConnected() && !owed_ && !archive_->GetModified() && undone_ == job.undone &&
                       mark && mark->save == job.fileSave && journal_.IsOpen() == job.journaled &&
                       (!job.journaled || (journal_.Starts() == job.starts && journal_.Appended() == job.appended));
    if (!written) {
        DiskFailed("the archive's save could not be written");
        return false;
    }
    if (!quiet) {
        Log(clsString("write refused\tanother write came while its save was written"));
        return false;
    }
    ApplyHeld(job, true);
    bool placed = false;
    try {
        placed = PlaceSave(job, true);
    } catch (...) {
        Unplaced(job);
        throw;
    }
    if (!placed) {
        Unplaced(job);
        return false;
    }
    // The file holds what memory does.
    DiskWritten();
    clsArchivio& engine = archive_->Engine();
    engine.RestoreFileName(engine.GetFileName(), false);
    return true;
}

void TFerroloServer::Unplaced(clsPending& job)
{
    ApplyHeld(job, false);
    DiskFailed("the archive's save could not be put in place");
}

void TFerroloServer::Settle(clsTcpPacket& packet)
{
    // The cells made ahead that the request did not take go after the lock.
    preparedCells.reset();
    if (snapshotOf == this) {
        snapshotOf = nullptr;
        FinishSnapshot(packet);
    }
    std::optional<clsStagedExport> staged = std::exchange(stagedExport, std::nullopt);
    bool settled = !staged;
    try {
        const bool synced = journal_.Durable(packet.Awaits);
        // The sync's error, read before the undoing drops the refused records and starts the journal clean of it.
        const int error = synced ? 0 : journal_.Error();
        if (synced && !staged)
            return;
        // A sync that failed refuses the writes it held, undone under the lock, and the reads that saw them; a save
        // since holds those it did not undo.
        Lock();
        bool saved = synced;
        bool placed = true;
        try {
            if (!settled)
                --staged_;
            settled = true;
            if (!synced) {
                UndoRefused();
                saved = packet.Awaits <= savedUpto_ && !journal_.Refused(packet.Awaits);
            }
            // An export's file goes over its target once its answer is done; refused, the target stays as it was.
            if (staged && saved)
                placed = PlaceExport(*staged);
            else if (staged)
                UncountExport(*staged);
        } catch (...) {
            UnLock();
            throw;
        }
        UnLock();
        if (saved && placed)
            return;
        if (!saved && packet.Wrote)
            DiskFailed("the journal could not be synced: " + std::string(error != 0 ? std::strerror(error) : "?"));
        CountError();
        packet.Reset();
        packet.Pack_int(kRequestFailed);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloServer::Settle");
        if (staged) {
            // Not in place: the answer says so.
            Lock();
            if (!settled)
                --staged_;
            UncountExport(*staged);
            UnLock();
            packet.Reset();
            packet.Pack_int(kRequestFailed);
        }
    }
}

std::uint64_t TFerroloServer::UndoRefusedWrites()
{
    UndoRefused();
    return undone_;
}

void TFerroloServer::UndoRefused()
{
    if (journal_.IsOpen() && journal_.Failed()) {
        // A save since the journal started or continued (the host's own, or a request's) holds every record: none
        // is appended after a save the journal does not follow. A save the journal continues after holds those
        // before its note only.
        const std::optional<filemark::clsMark> mark = filemark::Read(archive_->GetArchive());
        if (mark && mark->save != journal_.Continued()) {
            savedUpto_ = journal_.Appended();
            unsynced_.clear();
            refusedInFile_ = false;
        }
        const std::uint64_t covered = std::max(journal_.Covered(), savedUpto_);
        clsArchivio& engine = archive_->Engine();
        const clsUser* system = engine.GetSystemUser();
        const std::vector<clsRowSet*> tables = system != nullptr ? system->Tables() : std::vector<clsRowSet*>();
        int undone = 0;
        for (; !unsynced_.empty() && unsynced_.back().end > covered; unsynced_.pop_back()) {
            const clsUnsynced& write = unsynced_.back();
            for (const auto& [table, rows] : write.tables) {
                const auto found = std::find(tables.begin(), tables.end(), table);
                if (found != tables.end())
                    DropRowsAfter(**found, write.lastObject, rows);
            }
            if (write.rows != 0 || write.bytes != 0)
                Spend(write.who, -write.rows, -write.bytes);
            archiveBytes_ -= write.archiveBytes;
            ++undone;
        }
        undone_ += static_cast<std::uint64_t>(undone);
        unsynced_.clear();
        if (undone > 0) {
            // What is in memory is what the file and the synced records hold.
            if (!owed_)
                engine.RestoreFileName(engine.GetFileName(), false);
            refusedInFile_ = true;
            Log(clsString::FromStdString("journal\tundone\t" + std::to_string(undone) +
                                         " writes a failed sync refused"));
        }
        if (refusedInFile_ && journal_.DropRefused())
            refusedInFile_ = false;
        else if (refusedInFile_ && undone > 0)
            Log(clsString::FromStdString("journal\tkeeps refused writes\t" +
                                         clsJournal::FileOf(archive_->GetArchive()) + "\t" +
                                         std::strerror(journal_.Error()) +
                                         ": no write is taken until a save of the archive folds it"));
    }
}

void TFerroloServer::DiskFailed(const std::string& why)
{
    if (!diskFailing_.exchange(true))
        Log(clsString::FromStdString("disk\t" + why + "\twrites are refused until the disk takes them again"));
}

void TFerroloServer::DiskWritten()
{
    if (diskFailing_.exchange(false))
        Log(clsString("disk\twritten again: writes are journaled and saved as before"));
}

bool TFerroloServer::SaveArchive()
{
    if (archive_ == nullptr || archive_->GetArchive().empty())
        return false;
    // One attempt, no backup and no copy put aside: a save that fails leaves the file as it was.
    clsArchivio& engine = archive_->Engine();
    vornbase::clsString build;
    errno = 0;
    const bool saved = engine.Save(clsString::FromStdString(archive_->GetArchive()), engine.GetUserRelease(build),
                                   archive_->Key, false, false, false, clsString()) != 0;
    owed_ = !saved;
    if (!saved) {
        DiskFailed("the archive could not be saved: " + std::string(errno != 0 ? std::strerror(errno) : "?"));
        return false;
    }
    DiskWritten();
    engine.RestoreFileName(engine.GetFileName(), false);
    savedUpto_ = journal_.Appended();
    unsynced_.clear();
    refusedInFile_ = false;
    archiveBytes_ = FileBytes(archive_->GetArchive());
    ledgerOwed_ = false;
    return true;
}

void TFerroloServer::PruneBackups()
{
    if (archive_ != nullptr)
        PruneBackupsOf(archive_->GetArchive());
}

void TFerroloServer::PruneBackupsOf(const std::string& file) const
{
    namespace fs = std::filesystem;
    if (KeptBackups <= 0 || file.empty())
        return;
    const fs::path own(file);
    const std::string start = own.stem().string() + ".~";
    std::vector<std::pair<fs::file_time_type, fs::path>> backups;
    std::error_code error;
    const fs::path folder = own.parent_path().empty() ? fs::path(".") : own.parent_path();
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(start, 0) == 0 && entry.is_regular_file(error))
            backups.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (static_cast<int>(backups.size()) <= KeptBackups)
        return;
    std::sort(backups.begin(), backups.end());
    for (std::size_t i = 0; i + static_cast<std::size_t>(KeptBackups) < backups.size(); ++i)
        RemoveAfterLock(backups[i].second.string());
}

bool TFerroloServer::WithinLimits(clsTcpPacket& packet, int code) const
{
    if (code != 162 && code != 164)
        return true;
    // Negative positions and counts stand for none.
    const auto next = [&] { return std::max<long long>(packet.UnPack_int(), 0); };
    long long rows = 0;
    long long columns = 0;
    packet.UnPack_int();
    if (code == 162) {
        rows = next();
        columns = next();
    } else {
        rows = next();
        rows += next();
        columns = next();
        columns += next();
    }
    const bool within = rows <= MaxSheetSide && columns <= MaxSheetSide && rows * columns <= MaxSheetCells;
    packet.Rewind();
    packet.SkipHeader();
    packet.UnPack_int();
    return within;
}

std::int64_t TFerroloServer::SheetCells() const
{
    const clsUser* system = archive_->Engine().GetSystemUser();
    const clsRowSet* cells = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    return cells != nullptr ? cells->GetRowCount() : 0;
}

TFerroloServer::clsHeld TFerroloServer::Measure(clsTcpPacket& packet, int code) const
{
    clsHeld held;
    held.cells = SheetCells();
    const clsArchivio& engine = archive_->Engine();
    const clsUser* current = engine.GetCurrentUser();
    const auto note = [&](const clsRowSet* table) {
        held.tables[table] = table != nullptr ? clsHeld::clsSeen{table->GetRowCount(), table->Changes().changes,
                                                                 table->GetName(), table->TableInfo().FolderId}
                                              : clsHeld::clsSeen{};
    };
    if (current != nullptr) {
        held.queries = current->QueryIds();
        for (const clsRowSet* table : current->Tables())
            note(table);
    }
    if (const clsUser* system = engine.GetSystemUser()) {
        for (const clsRowSet* table : system->Tables())
            note(table);
    }
    const auto found = held_.find(packet.UserId);
    held.variableBytes = found != held_.end() ? found->second.variableBytes : 0;
    held.lastObject = engine.LastObjectId();
    if (AddsCells(code)) {
        if (const clsRowSet* cells =
                engine.GetSystemUser() != nullptr ? engine.GetSystemUser()->FindTable(clsString("ZSYST_CELLS")) : nullptr) {
            held.cellsTable = cells->Changes().rowSet;
            held.cellsChanges = cells->Changes().changes;
        }
        held.sheet = packet.UnPack_int();
        packet.Rewind();
        packet.SkipHeader();
        packet.UnPack_int();
    }
    return held;
}

TFerroloServer::clsCounts TFerroloServer::AccountCounts(int user) const
{
    const auto found = held_.find(user);
    if (found == held_.end())
        return clsCounts();
    if (found->second.account.empty())
        return found->second;
    clsCounts all;
    all.account = found->second.account;
    for (const auto& [id, counts] : held_) {
        if (counts.account == all.account) {
            all.variableBytes += counts.variableBytes;
            all.ownRows += counts.ownRows;
            all.ownBytes += counts.ownBytes;
        }
    }
    return all;
}


std::string TFerroloServer::AccountOf(int user) const
{
    const auto found = held_.find(user);
    return found != held_.end() ? found->second.account : std::string();
}

std::string TFerroloServer::Counted(int user) const
{
    const std::string account = AccountOf(user);
    return account.empty() ? "#" + std::to_string(user) : account;
}

void TFerroloServer::LogOverLimit(const clsTcpPacket& packet, int code, const char* bound)
{
    Log(clsString::FromStdString(std::string("over limit\t") + bound + "\t" + Counted(packet.UserId) + "\t" +
                                 packet.Peer.ToStdString() + "\t" + std::to_string(code)));
}

bool TFerroloServer::WithinBounds(clsTcpPacket& packet, int code, const clsHeld& before)
{
    std::int64_t cells = 0;
    if (code == 162 || code == 164) {
        const auto next = [&] { return std::max<std::int64_t>(packet.UnPack_int(), 0); };
        packet.UnPack_int();
        if (code == 162) {
            cells = next();
            cells *= next();
        } else {
            const std::int64_t rows = next() + next();
            cells = rows * (next() + next());
        }
        packet.Rewind();
        packet.SkipHeader();
        packet.UnPack_int();
    } else if (code == 166) {
        cells = packet.Length();
    }
    const std::string account = AccountOf(packet.UserId);
    const clsCounts counts = AccountCounts(packet.UserId);
    if (cells > 0) {
        const clsUser* system = archive_->Engine().GetSystemUser();
        const clsRowSet* table = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
        const std::string owner =
            table != nullptr ? table->TableInfo().Formulas.GetValue(SheetKey(before.sheet)).ToStdString() : "";
        if (!account.empty() && !owner.empty() && owner != account)
            throw clsNotAllowed();
        const std::int64_t held = account.empty() ? counts.cells : AccountCells(account);
        if (!account.empty())
            cellsOf_[account] = held;
        // The bound the cells would pass; none within them.
        const auto passed = [&](std::int64_t more) -> const char* {
            if (held + more > UserBounds.Cells)
                return "MaxUserCells";
            return before.cells + more > ServerBounds.Cells ? "MaxCells" : nullptr;
        };
        // A merge adds at most a cell for each of its bytes: past a bound by them, the places it fills that hold no
        // cell yet are counted.
        if (code == 166 && passed(cells) != nullptr) {
            const int sheet = packet.UnPack_int();
            const int row = packet.UnPack_int();
            const int column = packet.UnPack_int();
            vornbase::clsCStrings lines;
            packet.UnPack_clsCStrings(lines);
            const char separator = packet.UnPack_char();
            const char quote = packet.UnPack_char();
            packet.Rewind();
            packet.SkipHeader();
            packet.UnPack_int();
            cells = archive_->Engine().MergeSheetFromCSVAdds(sheet, row, column, lines, separator, quote);
        }
        if (const char* bound = passed(cells)) {
            LogOverLimit(packet, code, bound);
            return false;
        }
    }
    if (!AddsVariables(code))
        return true;
    const std::int64_t more = code == 16 ? before.variableBytes : packet.Length();
    std::int64_t all = 0;
    for (const auto& [user, each] : held_)
        all += each.variableBytes;
    const char* passed = counts.variableBytes + more > UserBounds.VariableBytes ? "MaxUserVariableBytes"
                         : all + more > ServerBounds.VariableBytes               ? "MaxVariableBytes"
                                                                                 : nullptr;
    if (passed != nullptr) {
        LogOverLimit(packet, code, passed);
        return false;
    }
    return true;
}

std::int64_t TFerroloServer::QueryRoom(int user, const char*& bound) const
{
    const std::string account = AccountOf(user);
    std::int64_t all = 0;
    std::int64_t mine = 0;
    for (const auto& [id, each] : held_) {
        for (const auto& [query, bytes] : each.queryBytes) {
            all += bytes;
            mine += id == user || (!account.empty() && each.account == account) ? bytes : 0;
        }
    }
    const std::int64_t left = UserBounds.QueryBytes - mine;
    const std::int64_t others = ServerBounds.QueryBytes - all;
    bound = left <= others ? "MaxUserQueryBytes" : "MaxQueryBytes";
    return std::max<std::int64_t>(std::min(left, others), 0);
}

void TFerroloServer::DropQueries(const clsHeld& before, clsCounts& counts)
{
    clsArchivio& engine = archive_->Engine();
    // Only after a request of a user's.
    const std::vector<int> now = engine.GetCurrentUser()->QueryIds();
    for (const int id : now) {
        if (std::find(before.queries.begin(), before.queries.end(), id) == before.queries.end()) {
            counts.queryBytes.erase(id);
            archive_->SqlClose(id);
        } else if (id == touchedQuery && engine.GetRowSet(id) != nullptr) {
            counts.queryBytes[id] = QueryBytes(*engine.GetRowSet(id));
        }
    }
}

bool TFerroloServer::Account(const clsTcpPacket& packet, int code, const clsHeld& before, clsRowsBefore& changed,
                             const char* stopped)
{
    clsArchivio& engine = archive_->Engine();
    clsUser* current = engine.GetCurrentUser();
    const clsUser* system = engine.GetSystemUser();
    const std::string account = AccountOf(packet.UserId);
    auto& counts = held_[packet.UserId];
    const std::int64_t cells = SheetCells();
    if (cells > before.cells && account.empty())
        counts.cells += cells - before.cells;
    // Adding cells leaves the sheets of the cells there as they were.
    clsRowSet* addedTo = AddsCells(code) && system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    if (cells > before.cells && addedTo != nullptr)
        CellsAppended(*addedTo, static_cast<std::size_t>(before.cells), before.cellsTable, before.cellsChanges);
    // The sheet is the account's that first added cells to it.
    const clsString key = SheetKey(before.sheet);
    if (cells > before.cells && !account.empty() && addedTo != nullptr &&
        addedTo->TableInfo().Formulas.GetValue(key).IsEmpty()) {
        ForgetEmptySheets(*addedTo, CellsBySheet(*addedTo));
        addedTo->TableInfo().Formulas.AddEntry(key, clsString::FromStdString(account), true);
        engine.SetModified();
    }
    // The accounts' cells as a fill made ahead of the lock reads them, again after any change of the cells' table: a
    // statement's delete leaves room for the next fill made ahead.
    const clsRowSet* cellsTable = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    const auto seen = cellsTable != nullptr ? before.tables.find(cellsTable) : before.tables.end();
    if (cellsTable != nullptr && (WritesSheet(code) || seen == before.tables.end() ||
                                  seen->second.mark != cellsTable->Changes().changes ||
                                  seen->second.rows != cellsTable->GetRowCount())) {
        if (!account.empty())
            cellsOf_[account] = AccountCells(account);
        for (auto& [who, held] : cellsOf_)
            held = AccountCells(who);
    }
    // Formulas set variables too; a pop and a clear give theirs back.
    if (current != nullptr && (AddsVariables(code) || code == 17 || code == 22 || (code >= 159 && code <= 161)))
        counts.variableBytes = engine.VariableBytes();
    if (current == nullptr)
        return true;

    // The rows the request added: to the user's own tables, or to the archive's; and what it added to the values
    // of the rows already there.
    std::int64_t ownAdded = 0;
    std::int64_t rowsAdded = 0;
    std::int64_t bytesAdded = 0;
    std::int64_t archiveAdded = 0;
    const std::vector<clsRowSet*> ownTables = current->Tables();
    // What the request added to each of the tables of the user's own and its account's.
    clsGrowth growth;
    // Rows are appended: those past the table's earlier count.
    const auto look = [&](clsRowSet* table, bool own, bool archived) {
        const auto found = before.tables.find(table);
        const int was = found != before.tables.end() ? found->second.rows : 0;
        if (!IsTable(table) || table->GetRowCount() <= was)
            return;
        for (int row = was; row < table->GetRowCount(); ++row) {
            const clsRow* each = table->GetRow(row);
            if (each == nullptr || static_cast<std::uint32_t>(table->GetRowIdObj(row)) <= before.lastObject)
                continue;
            const std::int64_t bytes = RowBytes(*each);
            if (own) {
                ++growth[table].first;
                growth[table].second += bytes;
            }
            ownAdded += own ? 1 : 0;
            rowsAdded += own ? 0 : 1;
            bytesAdded += own ? 0 : bytes;
            archiveAdded += archived ? bytes : 0;
        }
    };
    // The cells of a sheet request have bounds of their own.
    const clsRowSet* sheetCells =
        AddsCells(code) && system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    for (clsRowSet* table : ownTables)
        look(table, true, false);
    if (system != nullptr && system != current) {
        for (clsRowSet* table : system->Tables()) {
            if (table != sheetCells)
                look(table, IsTable(table) && !OwnerOf(*table).empty(), true);
        }
    }
    std::int64_t valuesGrown = 0;
    std::int64_t archiveGrown = 0;
    for (const auto& [table, bytes] : changed.Grown()) {
        const bool apart = std::find(ownTables.begin(), ownTables.end(), table) != ownTables.end();
        if (apart || (!account.empty() && OwnerOf(*table) == account))
            growth[table].second += bytes;
        if (apart)
            continue;
        archiveGrown += bytes;
        valuesGrown += OwnerOf(*table).empty() ? bytes : 0;
    }
    bytesAdded += std::max<std::int64_t>(valuesGrown, 0);
    archiveAdded += std::max<std::int64_t>(archiveGrown, 0);
    const char* passed = nullptr;
    const std::int64_t ownBytesWere = counts.ownBytes;
    if (ownAdded > 0 || !growth.empty()) {
        counts.ownRows = 0;
        counts.ownBytes = 0;
        for (const clsRowSet* table : ownTables) {
            counts.ownRows += IsTable(table) ? LiveRows(*table) : 0;
            counts.ownBytes += IsTable(table) ? TableBytes(*table, before, growth, false) : 0;
        }
        std::int64_t all = OwnedRows(std::string());
        std::int64_t allBytes = OwnedBytes(std::string(), before, growth, false);
        for (const auto& [user, each] : held_) {
            all += each.ownRows;
            allBytes += each.ownBytes;
        }
        const clsCounts mine = AccountCounts(packet.UserId);
        const bool grew = ownAdded > 0 || std::any_of(growth.begin(), growth.end(), [](const auto& each) {
                              return each.second.second > 0;
                          });
        if (ownAdded > 0 && mine.ownRows + (account.empty() ? 0 : OwnedRows(account)) > UserBounds.OwnRows)
            passed = "MaxUserOwnRows";
        else if (ownAdded > 0 && all > ServerBounds.OwnRows)
            passed = "MaxOwnRows";
        else if (grew && mine.ownBytes + (account.empty() ? 0 : OwnedBytes(account, before, growth, false)) >
                             UserBounds.OwnBytes)
            passed = "MaxUserOwnBytes";
        else if (grew && allBytes > ServerBounds.OwnBytes)
            passed = "MaxOwnBytes";
    }
    const std::string who = Counted(packet.UserId);
    if (passed == nullptr && (rowsAdded > 0 || bytesAdded > 0 || archiveAdded > 0)) {
        const clsSpent spent = Spent(who);
        const clsSpent all = AllSpent();
        if (rowsAdded > 0 && spent.rows + rowsAdded > UserBounds.AddedRows)
            passed = "MaxUserAddedRows";
        else if (bytesAdded > 0 && spent.bytes + bytesAdded > UserBounds.AddedBytes)
            passed = "MaxUserAddedBytes";
        else if (rowsAdded > 0 && all.rows + rowsAdded > ServerBounds.AddedRows)
            passed = "MaxAddedRows";
        else if (bytesAdded > 0 && all.bytes + bytesAdded > ServerBounds.AddedBytes)
            passed = "MaxAddedBytes";
        else if (archiveAdded > 0 && ArchiveBytes() + archiveAdded > MaxArchiveBytes)
            passed = "MaxArchiveBytes";
    }
    if (passed == nullptr)
        passed = changed.Passed();
    if (passed == nullptr)
        passed = stopped;
    if (passed != nullptr) {
        RollBack(before, changed);
        if (passed == stopped)
            DropQueries(before, counts);
        counts.ownRows = 0;
        for (const clsRowSet* table : ownTables)
            counts.ownRows += IsTable(table) ? LiveRows(*table) : 0;
        counts.ownBytes = ownBytesWere;
        // The tables are as they were: so is what they hold.
        for (const auto& [table, added] : growth) {
            const auto known = tableBytes_.find(table->Changes().rowSet);
            const auto seen = before.tables.find(table);
            if (known != tableBytes_.end() && seen != before.tables.end() && known->second.changes == seen->second.mark &&
                LiveRows(*table) == known->second.live)
                known->second.changes = table->Changes().changes;
        }
        LogOverLimit(packet, code, passed);
        return false;
    }
    for (const clsRowSet* table : ownTables) {
        if (IsTable(table))
            TableBytes(*table, before, growth, true);
    }
    if (!account.empty() && !growth.empty())
        OwnedBytes(account, before, growth, true);
    if (rowsAdded > 0 || bytesAdded > 0)
        Spend(who, rowsAdded, bytesAdded);
    archiveBytes_ = ArchiveBytes() + archiveAdded;

    // The queries the request opened, and the one it named, are measured again.
    const std::vector<int> now = current->QueryIds();
    std::erase_if(counts.queryBytes, [&](const auto& each) {
        return std::find(now.begin(), now.end(), each.first) == now.end();
    });
    std::vector<int> measured;
    for (const int id : now) {
        const bool opened = std::find(before.queries.begin(), before.queries.end(), id) == before.queries.end();
        if ((opened || (id == touchedQuery && !ReadsQuery(code))) && engine.GetRowSet(id) != nullptr) {
            counts.queryBytes[id] = QueryBytes(*engine.GetRowSet(id));
            measured.push_back(id);
        }
    }
    if (measured.empty())
        return true;
    std::int64_t queries = 0;
    std::int64_t allBytes = 0;
    std::int64_t mine = 0;
    // The account's open queries: this connection's, and those of its others.
    auto open = static_cast<std::int64_t>(now.size());
    for (const auto& [user, each] : held_) {
        const bool ours = !account.empty() && each.account == account;
        for (const auto& [id, bytes] : each.queryBytes) {
            allBytes += bytes;
            mine += ours ? bytes : 0;
        }
        open += ours && user != packet.UserId ? static_cast<std::int64_t>(each.queryBytes.size()) : 0;
    }
    if (account.empty()) {
        for (const auto& [id, bytes] : counts.queryBytes)
            mine += bytes;
    }
    for (int id = 0; id < engine.GetRowSetCount(); ++id) {
        const clsRowSet* rowSet = engine.GetRowSet(id);
        queries += rowSet != nullptr && rowSet->GetQueryId() >= 0 ? 1 : 0;
    }
    const bool more = now.size() > before.queries.size();
    if (more && open > UserBounds.Queries)
        passed = "MaxUserQueries";
    else if (more && queries > ServerBounds.Queries)
        passed = "MaxQueries";
    else if (mine > UserBounds.QueryBytes)
        passed = "MaxUserQueryBytes";
    else if (allBytes > ServerBounds.QueryBytes)
        passed = "MaxQueryBytes";
    if (passed == nullptr)
        return true;
    // The queries the request opened or grew go again.
    for (const int id : measured) {
        counts.queryBytes.erase(id);
        archive_->SqlClose(id);
    }
    LogOverLimit(packet, code, passed);
    return false;
}

void TFerroloServer::RollBack(const clsHeld& before, clsRowsBefore& changed)
{
    changed.Undo();
    clsArchivio& engine = archive_->Engine();
    const auto all = [&] {
        std::vector<clsRowSet*> tables = engine.GetSystemUser() != nullptr ? engine.GetSystemUser()->Tables()
                                                                             : std::vector<clsRowSet*>();
        if (const clsUser* current = engine.GetCurrentUser(); current != nullptr && current != engine.GetSystemUser()) {
            const std::vector<clsRowSet*> own = current->Tables();
            tables.insert(tables.end(), own.begin(), own.end());
        }
        return tables;
    };
    // The tables the request made go, from the trash too, and those it removed come back; those it renamed or moved
    // take back their names and folders.
    engine.KeepRemoved(false);
    for (clsRowSet* table : all()) {
        if (table != nullptr && !before.tables.contains(table)) {
            table->TableInfo().FolderId = clsArchivio::TrashFolder;
            engine.RemoveTable(table->GetName(), false);
        }
    }
    engine.PutBackRemoved();
    const std::vector<clsRowSet*> tables = all();
    for (clsRowSet* table : tables) {
        const auto found = before.tables.find(table);
        if (found == before.tables.end())
            continue;
        if (table->GetName() != found->second.name)
            engine.RenameTable(table->GetName(), found->second.name);
        table->TableInfo().FolderId = found->second.folder;
    }
    // Rows are appended: those past the table's earlier count.
    for (clsRowSet* table : tables) {
        const auto found = before.tables.find(table);
        const int was = found != before.tables.end() ? found->second.rows : 0;
        if (IsTable(table) && table->GetRowCount() > was)
            DropRowsAfter(*table, before.lastObject, was);
    }
}

std::int64_t TFerroloServer::AccountCells(const std::string& account) const
{
    const clsUser* system = archive_->Engine().GetSystemUser();
    const clsRowSet* cells = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
    if (cells == nullptr || account.empty())
        return 0;
    const std::map<int, std::int64_t>& bySheet = CellsBySheet(*cells);
    const vornbase::clsStrings& properties = cells->TableInfo().Formulas;
    std::int64_t count = 0;
    for (int i = 0; i < properties.Count(); ++i) {
        const auto found = bySheet.find(SheetOf(properties.GetKeyAt(i, clsString())));
        if (found != bySheet.end() && properties.GetValueAt(i).ToStdString() == account)
            count += found->second;
    }
    return count;
}

const std::map<int, std::int64_t>& TFerroloServer::CellsBySheet(const clsRowSet& cells) const
{
    const clsRowSet::ChangeMark mark = cells.Changes();
    if (mark.rowSet == sheetCells_.table && mark.changes == sheetCells_.changes)
        return sheetCells_.bySheet;
    sheetCells_.bySheet.clear();
    sheetCells_.ofRow.assign(static_cast<std::size_t>(cells.GetRowCount()), 0);
    const int column = cells.GetFieldIndex(clsString("idSheet"));
    for (int row = 0; row < cells.GetRowCount(); ++row) {
        if (cells.GetRow(row) == nullptr)
            continue;
        const int sheet = cells.GetIntFieldByColumn(column, row, -1);
        sheetCells_.ofRow[static_cast<std::size_t>(row)] = sheet;
        if (!cells.GetDeleted(row))
            ++sheetCells_.bySheet[sheet];
    }
    sheetCells_.table = mark.rowSet;
    sheetCells_.changes = mark.changes;
    return sheetCells_.bySheet;
}

void TFerroloServer::CellsAppended(const clsRowSet& cells, std::size_t from, std::uint64_t table,
                                   std::uint64_t changes) const
{
    const auto rows = static_cast<std::size_t>(cells.GetRowCount());
    if (sheetCells_.table != table || sheetCells_.changes != changes || sheetCells_.ofRow.size() != from || rows < from)
        return;
    const int column = cells.GetFieldIndex(clsString("idSheet"));
    for (std::size_t each = from; each < rows; ++each) {
        const int row = static_cast<int>(each);
        const int sheet = cells.GetRow(row) != nullptr ? cells.GetIntFieldByColumn(column, row, -1) : 0;
        sheetCells_.ofRow.push_back(sheet);
        if (cells.GetRow(row) != nullptr && !cells.GetDeleted(row))
            ++sheetCells_.bySheet[sheet];
    }
    sheetCells_.changes = cells.Changes().changes;
}

bool TFerroloServer::CellsGoing(const clsRowSet& cells, std::size_t from, std::map<int, std::int64_t>& taken) const
{
    const clsRowSet::ChangeMark mark = cells.Changes();
    const auto rows = static_cast<std::size_t>(cells.GetRowCount());
    if (mark.rowSet != sheetCells_.table || mark.changes != sheetCells_.changes || sheetCells_.ofRow.size() != rows ||
        rows < from)
        return false;
    for (std::size_t each = from; each < rows; ++each) {
        const int row = static_cast<int>(each);
        if (cells.GetRow(row) == nullptr || cells.GetDeleted(row))
            continue;
        const auto found = sheetCells_.bySheet.find(sheetCells_.ofRow[each]);
        if (found == sheetCells_.bySheet.end())
            continue;
        ++taken[found->first];
        if (--found->second <= 0)
            sheetCells_.bySheet.erase(found);
    }
    return true;
}

void TFerroloServer::CellsGone(const clsRowSet& cells, std::size_t from, std::vector<int>& sheets) const
{
    sheets.assign(sheetCells_.ofRow.begin() + static_cast<std::ptrdiff_t>(from), sheetCells_.ofRow.end());
    sheetCells_.ofRow.resize(from);
    sheetCells_.changes = cells.Changes().changes;
}

void TFerroloServer::CellsBack(const clsRowSet& cells, std::size_t from, std::uint64_t table, std::uint64_t changes,
                               std::vector<int>& sheets, const std::map<int, std::int64_t>& taken) const
{
    if (sheetCells_.table != table || sheetCells_.changes != changes || sheetCells_.ofRow.size() != from ||
        static_cast<std::size_t>(cells.GetRowCount()) != from + sheets.size())
        return;
    sheetCells_.ofRow.insert(sheetCells_.ofRow.end(), sheets.begin(), sheets.end());
    for (const auto& [sheet, count] : taken)
        sheetCells_.bySheet[sheet] += count;
    sheetCells_.changes = cells.Changes().changes;
}

std::vector<const clsRowSet*> TFerroloServer::OwnedTables(const std::string& account) const
{
    const clsUser* system = archive_->Engine().GetSystemUser();
    std::vector<const clsRowSet*> owned;
    for (const clsRowSet* table : system != nullptr ? system->Tables() : std::vector<clsRowSet*>()) {
        if (!IsTable(table))
            continue;
        const std::string owner = OwnerOf(*table);
        if (!owner.empty() && (account.empty() || owner == account))
            owned.push_back(table);
    }
    return owned;
}

std::int64_t TFerroloServer::OwnedRows(const std::string& account) const
{
    std::int64_t rows = 0;
    for (const clsRowSet* table : OwnedTables(account))
        rows += LiveRows(*table);
    return rows;
}

std::int64_t TFerroloServer::TableBytes(const clsRowSet& table, const clsHeld& before, const clsGrowth& growth,
                                        bool keep)
{
    const clsRowSet::ChangeMark mark = table.Changes();
    const auto known = tableBytes_.find(mark.rowSet);
    if (known != tableBytes_.end() && known->second.changes == mark.changes)
        return known->second.bytes;
    clsTableBytes now{mark.changes, LiveRows(table), 0};
    const auto was = before.tables.find(&table);
    const auto added = growth.find(&table);
    const std::int64_t rows = added != growth.end() ? added->second.first : 0;
    // Known as the request found it, and grown by rows appended and values changed only: the figure follows.
    const bool follows = known != tableBytes_.end() && was != before.tables.end() &&
                         known->second.changes == was->second.mark && now.live == known->second.live + rows;
    if (follows) {
        now.bytes = known->second.bytes + (added != growth.end() ? added->second.second : 0);
    } else {
        for (int row = 0; row < table.GetRowCount(); ++row) {
            const clsRow* each = table.GetRow(row);
            now.bytes += each != nullptr && !each->IsDeleted() ? RowBytes(*each) : 0;
        }
    }
    // A figure that follows holds once the request is taken; one read whole, for the table as the request found it.
    if (keep || (!follows && (was == before.tables.end() || was->second.mark == mark.changes))) {
        tableBytes_[mark.rowSet] = now;
        // The figures of tables gone go too.
        if (tableBytes_.size() > 2 * static_cast<std::size_t>(archive_->Engine().GetRowSetCount()) + 64) {
            std::map<std::uint64_t, clsTableBytes> live;
            for (int id = 0; id < archive_->Engine().GetRowSetCount(); ++id) {
                const clsRowSet* each = archive_->Engine().GetRowSet(id);
                const auto found = each != nullptr ? tableBytes_.find(each->Changes().rowSet) : tableBytes_.end();
                if (found != tableBytes_.end())
                    live.insert(*found);
            }
            tableBytes_ = std::move(live);
        }
    }
    return now.bytes;
}

std::int64_t TFerroloServer::OwnedBytes(const std::string& account, const clsHeld& before, const clsGrowth& growth,
                                        bool keep)
{
    std::int64_t bytes = 0;
    for (const clsRowSet* table : OwnedTables(account))
        bytes += TableBytes(*table, before, growth, keep);
    return bytes;
}

std::map<int, std::string> TFerroloServer::TableOwners() const
{
    std::map<int, std::string> owners;
    const clsUser* system = archive_->Engine().GetSystemUser();
    for (const clsRowSet* table : system != nullptr ? system->Tables() : std::vector<clsRowSet*>()) {
        if (IsTable(table))
            owners[table->GetIdObj()] = OwnerOf(*table);
    }
    return owners;
}

void TFerroloServer::KeepOwners(const std::map<int, std::string>& before, const std::string& account)
{
    clsArchivio& engine = archive_->Engine();
    const clsUser* system = engine.GetSystemUser();
    for (clsRowSet* table : system != nullptr ? system->Tables() : std::vector<clsRowSet*>()) {
        if (!IsTable(table))
            continue;
        // A definition a peer set keeps its owner; a table a peer made is its account's.
        const auto found = before.find(table->GetIdObj());
        const std::string owner = found != before.end() ? found->second : account;
        if (OwnerOf(*table) != owner) {
            clsArchivio::SetTableOwner(table->TableInfo(), clsString::FromStdString(owner));
            engine.SetModified();
        }
    }
}

void TFerroloServer::CheckAlteration(clsTcpPacket& packet, int code, const std::string& account) const
{
    if (account.empty() || account == Administrator)
        return;
    clsArchivio& engine = archive_->Engine();
    const clsUser* system = engine.GetSystemUser();
    const auto archives = [&](const clsRowSet* table) {
        return IsTable(table) && system != nullptr && system->FindTable(table->GetName()) == table &&
               OwnerOf(*table).empty();
    };
    std::vector<const clsRowSet*> targets;
    switch (code) {
    case 53: case 54: case 56: case 68: case 69: case 118: case 125: case 126: case 127: case 128: case 129:
    case 199: {
        clsString name;
        packet.UnPack_string(name);
        targets.push_back(engine.FindRowSet(name));
        break;
    }
    case 31: {
        clsTableInfo definition;
        packet.UnPack_clsTableInfo(definition);
        targets.push_back(engine.FindRowSet(definition.TableName));
        break;
    }
    case 39: case 41: case 42: case 66: case 117: case 200: case 201: {
        // A query passes these on to the table it reads, but a field of its own; display widths are everyone's.
        for (const clsRowSet* each = engine.GetRowSet(packet.UnPack_int()); each != nullptr;
             each = code == 117 ? nullptr : each->GetSourceTable())
            targets.push_back(each);
        if (code == 41) {
            clsTableInfo definition;
            packet.UnPack_clsTableInfo(definition);
            targets.push_back(engine.FindRowSet(definition.TableName));
        }
        break;
    }
    case 60: {
        // Closing a table, not a query, takes it out of the archive.
        const clsRowSet* closed = engine.GetRowSet(packet.UnPack_int());
        if (closed != nullptr && closed->GetQueryId() < 0)
            targets.push_back(closed);
        break;
    }
    case 57: {
        clsString from;
        packet.UnPack_string(from);
        const int folder = engine.GetFolderId(from);
        for (const clsRowSet* table : system != nullptr ? system->Tables() : std::vector<clsRowSet*>()) {
            if (IsTable(table) && table->GetFolderId() == folder)
                targets.push_back(table);
        }
        break;
    }
    default:
        return;
    }
    packet.Rewind();
    packet.SkipHeader();
    packet.UnPack_int();
    if (std::any_of(targets.begin(), targets.end(), archives))
        throw clsNotAllowed();
}

bool TFerroloServer::WithinExports(clsTcpPacket& packet, int code, std::string& file)
{
    if (code == 185)
        packet.UnPack_int();
    std::string name = UnPackText(packet);
    packet.Rewind();
    packet.SkipHeader();
    packet.UnPack_int();
    // A name the case refuses writes nothing.
    if (!FileInFolder(name))
        return true;
    file = name;
    const std::vector<std::string> exports = ExportsOf(Counted(packet.UserId));
    std::int64_t bytes = 0;
    for (const std::string& each : exports)
        bytes += BytesWithCopies(each);
    const bool again = std::find(exports.begin(), exports.end(), file) != exports.end();
    // An export writes at most the archive.
    const std::int64_t most = code == 27 ? ArchiveBytes() : 0;
    std::error_code error;
    const bool existed = std::filesystem::exists(file, error);
    std::int64_t files = 0;
    std::int64_t folderBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path(), error)) {
        if (entry.is_regular_file(error)) {
            ++files;
            folderBytes += FileBytes(entry.path().string());
        }
    }
    const char* passed = nullptr;
    if (!again && static_cast<std::int64_t>(exports.size()) >= UserBounds.Exports)
        passed = "MaxUserExports";
    else if (bytes + most > UserBounds.ExportBytes || bytes >= UserBounds.ExportBytes)
        passed = "MaxUserExportBytes";
    else if (!existed && files >= ServerBounds.Exports)
        passed = "MaxExports";
    else if (folderBytes + most > ServerBounds.ExportBytes || folderBytes >= ServerBounds.ExportBytes)
        passed = "MaxExportBytes";
    if (passed == nullptr)
        return true;
    LogOverLimit(packet, code, passed);
    return false;
}

void TFerroloServer::WatchChanges(const clsTcpPacket& packet, const clsHeld& before,
                                  std::optional<clsRowsBefore>& changed)
{
    const clsUser* current = archive_->Engine().GetCurrentUser();
    const clsSpent spent = Spent(Counted(packet.UserId));
    const clsSpent all = AllSpent();
    const std::int64_t user = UserBounds.AddedBytes - spent.bytes;
    const std::int64_t server = ServerBounds.AddedBytes - all.bytes;
    // What the user's own tables may still grow by: its account's over its connections, and all of them.
    const std::string account = AccountOf(packet.UserId);
    const auto mine = [this, &before, account, user = packet.UserId] {
        std::int64_t all = OwnedBytes(std::string(), before, {}, false);
        for (const auto& [id, each] : held_)
            all += each.ownBytes;
        const std::int64_t left = UserBounds.OwnBytes - AccountCounts(user).ownBytes -
                                  (account.empty() ? 0 : OwnedBytes(account, before, {}, false));
        const std::int64_t others = ServerBounds.OwnBytes - all;
        return clsRowsBefore::clsMost{std::min(left, others), left <= others ? "MaxUserOwnBytes" : "MaxOwnBytes"};
    };
    changed.emplace(before.lastObject, current != nullptr ? current->Tables() : std::vector<clsRowSet*>(), account,
                    clsRowsBefore::clsMost{std::min(user, server), user <= server ? "MaxUserAddedBytes" : "MaxAddedBytes"},
                    MaxArchiveBytes - ArchiveBytes(), mine);
}

bool TFerroloServer::AccountExport(const clsTcpPacket& packet, clsStagedExport& staged)
{
    const std::string who = Counted(packet.UserId);
    const clsString key = ExportKey(staged.target);
    clsRowSet* ledger = who.front() != '#' ? Ledger() : nullptr;
    staged.who = who;
    staged.counted = true;
    if (ledger != nullptr) {
        // Saved with the next save of the archive, at the latest at the stop: an export is no change of the rows.
        staged.ownerWas = ledger->TableInfo().Formulas.GetValue(key).ToStdString();
        ledger->TableInfo().Formulas.AddEntry(key, clsString::FromStdString(who), true);
        ledgerOwed_ = true;
    } else if (auto& exports = spent_[who].exports;
               std::find(exports.begin(), exports.end(), staged.target) == exports.end()) {
        exports.push_back(staged.target);
    } else {
        staged.listedWas = true;
    }
    std::int64_t bytes = PlacedBytes(staged);
    for (const std::string& each : ExportsOf(who)) {
        if (each != staged.target)
            bytes += BytesWithCopies(each);
    }
    const char* passed = nullptr;
    if (bytes > UserBounds.ExportBytes)
        passed = "MaxUserExportBytes";
    else if (FolderBytesPlaced(staged) > ServerBounds.ExportBytes)
        passed = "MaxExportBytes";
    if (passed == nullptr)
        return true;
    UncountExport(staged);
    DropAfterLock(staged);
    LogOverLimit(packet, staged.code, passed);
    return false;
}

std::int64_t TFerroloServer::FolderBytesPlaced(const clsStagedExport& staged) const
{
    namespace fs = std::filesystem;
    // The folder's other files, and what the target and its copies hold once it is in place.
    const fs::path own(staged.target);
    const std::string start = own.stem().string() + ".~";
    std::int64_t bytes = PlacedBytes(staged);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(own.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name != own.filename().string() &&
            name != fs::path(staged.written).filename().string() && name.rfind(start, 0) != 0)
            bytes += FileBytes(entry.path().string());
    }
    return bytes;
}

std::int64_t TFerroloServer::PlacedBytes(const clsStagedExport& staged) const
{
    namespace fs = std::filesystem;
    // The numbered copies beside it, the target among them when the export keeps it, as few as a prune leaves.
    const fs::path own(staged.target);
    const std::string start = own.stem().string() + ".~";
    std::vector<std::pair<fs::file_time_type, std::int64_t>> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(own.parent_path(), error)) {
        if (entry.path().filename().string().rfind(start, 0) == 0 && entry.is_regular_file(error))
            copies.emplace_back(entry.last_write_time(error), FileBytes(entry.path().string()));
    }
    if (staged.backup && fs::exists(own, error))
        copies.emplace_back(fs::last_write_time(own, error), FileBytes(staged.target));
    if (staged.code == 27 && KeptBackups > 0 && copies.size() > static_cast<std::size_t>(KeptBackups)) {
        std::sort(copies.begin(), copies.end());
        copies.erase(copies.begin(), copies.end() - KeptBackups);
    }
    std::int64_t bytes = FileBytes(staged.written);
    for (const auto& [time, each] : copies)
        bytes += each;
    return bytes;
}

void TFerroloServer::UncountExport(const clsStagedExport& staged)
{
    if (!staged.counted)
        return;
    const clsString key = ExportKey(staged.target);
    if (clsRowSet* ledger = staged.who.front() != '#' ? Ledger() : nullptr) {
        if (staged.ownerWas.empty())
            ledger->TableInfo().Formulas.Remove(&key);
        else
            ledger->TableInfo().Formulas.AddEntry(key, clsString::FromStdString(staged.ownerWas), true);
    } else if (!staged.listedWas) {
        std::erase(spent_[staged.who].exports, staged.target);
    }
}

bool TFerroloServer::PlaceExport(clsStagedExport& staged)
{
    const atomicfile::clsPlaced placed =
        atomicfile::PutInPlace(staged.written, staged.target, staged.backup, staged.release);
    if (placed == atomicfile::clsPlaced::No) {
        Log(clsString::FromStdString("export\tnot put in place\t" + staged.target));
        UncountExport(staged);
        DropAfterLock(staged);
        return false;
    }
    // Renamed, the file is in the folder and stays counted; an unflushed folder refuses the answer alone.
    staged.written.clear();
    if (staged.code == 27)
        PruneBackupsOf(staged.target);
    if (placed == atomicfile::clsPlaced::Done)
        return true;
    Log(clsString::FromStdString("export\tin place, its folder not flushed\t" + staged.target));
    return false;
}

std::vector<std::string> TFerroloServer::RemoveExportLeftovers(const std::string& target) const
{
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    if (pending_ != nullptr || staged_ > 0)
        return removed;
    // Beside the target: its own temporary (".name.XXXXXX") and those of the writers of it (".~pid-n.tmp",
    // "..name.XXXXXX.XXXXXX").
    const std::string own = target.empty() ? std::string() : "." + fs::path(target).filename().string() + ".";
    const auto left = [&](const std::string& name) {
        return TemporaryName(name) &&
               (own.empty() || name.rfind(".~", 0) == 0 ||
                (name.rfind(own, 0) == 0 && name.size() == own.size() + 6) ||
                (name.rfind("." + own, 0) == 0 && name.size() == own.size() + 14));
    };
    std::error_code error;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(ExportsFolder(), error)) {
        if (entry.is_regular_file(error) && left(entry.path().filename().string()))
            found.push_back(entry.path());
    }
    for (const fs::path& each : found) {
        if (fs::remove(each, error))
            removed.push_back(each.string());
    }
    return removed;
}

std::vector<std::string> TFerroloServer::ExportsOf(const std::string& who)
{
    std::vector<std::string> files;
    const clsRowSet* ledger = who.front() != '#' ? Ledger() : nullptr;
    if (ledger == nullptr) {
        const auto found = spent_.find(who);
        if (found != spent_.end())
            files = found->second.exports;
    } else {
        const clsString prefix(kExportKey);
        const vornbase::clsStrings& properties = ledger->TableInfo().Formulas;
        for (int i = 0; i < properties.Count(); ++i) {
            const clsString key = properties.GetKeyAt(i, clsString());
            std::string name = key.Mid(prefix.Length()).ToStdString();
            if (key.Left(prefix.Length()).Compare(prefix, false) == 0 &&
                properties.GetValueAt(i).ToStdString() == who && FileInFolder(name))
                files.push_back(name);
        }
    }
    std::error_code error;
    std::erase_if(files, [&](const std::string& file) { return !std::filesystem::exists(file, error); });
    return files;
}

clsRowSet* TFerroloServer::Ledger() const
{
    const clsUser* system = archive_->Engine().GetSystemUser();
    return system != nullptr ? system->FindTable(clsString("ZSYSODBC")) : nullptr;
}

namespace {

// "rows bytes" as the ledger keeps them.
std::pair<std::int64_t, std::int64_t> ParseSpent(const clsString& text)
{
    const std::string whole = text.ToStdString();
    const auto blank = whole.find(' ');
    const auto rows = vornbase::LeggiIntero(whole.substr(0, blank), 0, std::numeric_limits<std::int64_t>::max());
    const auto bytes = blank == std::string::npos
                           ? std::nullopt
                           : vornbase::LeggiIntero(whole.substr(blank + 1), 0, std::numeric_limits<std::int64_t>::max());
    if (!rows || !bytes) {
        if (!whole.empty())
            vornbase::TracciaErrore("ParseSpent", "'" + whole + "' non \xE8 una spesa registrata");
        return {0, 0};
    }
    return {*rows, *bytes};
}

}  // namespace

TFerroloServer::clsSpent TFerroloServer::Spent(const std::string& who) const
{
    const clsRowSet* ledger = who.front() != '#' ? Ledger() : nullptr;
    if (ledger == nullptr) {
        const auto found = spent_.find(who);
        return found != spent_.end() ? found->second : clsSpent();
    }
    clsSpent spent;
    std::tie(spent.rows, spent.bytes) =
        ParseSpent(ledger->TableInfo().Formulas.GetValue(clsString::FromStdString(kAddedKey + who)));
    return spent;
}

TFerroloServer::clsSpent TFerroloServer::AllSpent() const
{
    clsSpent all;
    for (const auto& [who, each] : spent_) {
        all.rows += each.rows;
        all.bytes += each.bytes;
    }
    if (const clsRowSet* ledger = Ledger()) {
        const clsString prefix(kAddedKey);
        const vornbase::clsStrings& properties = ledger->TableInfo().Formulas;
        for (int i = 0; i < properties.Count(); ++i) {
            if (properties.GetKeyAt(i, clsString()).Left(prefix.Length()).Compare(prefix, false) != 0)
                continue;
            const auto [rows, bytes] = ParseSpent(properties.GetValueAt(i));
            all.rows += rows;
            all.bytes += bytes;
        }
    }
    return all;
}

void TFerroloServer::Spend(const std::string& who, std::int64_t rows, std::int64_t bytes)
{
    clsRowSet* ledger = who.front() != '#' ? Ledger() : nullptr;
    if (ledger == nullptr) {
        spent_[who].rows += rows;
        spent_[who].bytes += bytes;
        return;
    }
    // Saved with the request's own change of the archive.
    const clsSpent spent = Spent(who);
    const std::string text = std::to_string(spent.rows + rows) + " " + std::to_string(spent.bytes + bytes);
    ledger->TableInfo().Formulas.AddEntry(clsString::FromStdString(kAddedKey + who), clsString::FromStdString(text),
                                          true);
}

std::int64_t TFerroloServer::ArchiveBytes()
{
    if (archiveBytes_ < 0)
        archiveBytes_ = archive_ != nullptr ? FileBytes(archive_->GetArchive()) : 0;
    return archiveBytes_;
}

void TFerroloServer::CheckRemoval(clsTcpPacket& packet, int code) const
{
    if ((code != 35 && code != 36) || !packet.LoggedIn)
        return;
    int user = -1;
    if (code == 35) {
        user = packet.UnPack_int();
    } else {
        const std::string name = UnPackText(packet);
        user = name == "*" ? -2 : archive_->GetPeerUserID(name);
    }
    // The command reads its arguments again.
    packet.Rewind();
    packet.SkipHeader();
    packet.UnPack_int();
    const std::vector<int> own = UsersOf(packet.Peer.ToStdString());
    if (std::find(own.begin(), own.end(), user) == own.end())
        throw clsNotAllowed();
}

int TFerroloServer::CheckQuery(const clsTcpPacket& packet, int query) const
{
    if (archive_ == nullptr)
        return query;
    // The archive's tables are everyone's but the linked databases'; a table a user made, and a query, its user's.
    touchedQuery = query;
    const clsArchivio& engine = archive_->Engine();
    const clsRowSet* rowSet = engine.GetRowSet(query);
    if (rowSet != nullptr && !engine.Reaches(rowSet))
        throw clsNotAllowed();
    if (!packet.LoggedIn || rowSet == nullptr || rowSet->GetQueryId() < 0)
        return query;
    const auto opened = [&](const clsUser* user) {
        return user != nullptr && std::find(user->QueryIds().begin(), user->QueryIds().end(), query) !=
                                      user->QueryIds().end();
    };
    if (opened(engine.GetCurrentUser()))
        return query;
    // Another connection of the account holds it; for another account it is not there, as a table of another's.
    const std::string account = AccountOf(packet.UserId);
    if (account.empty())
        throw clsNotAllowed();
    for (const auto& [user, counts] : held_) {
        if (user == packet.UserId || counts.account != account)
            continue;
        const clsArchivio::clsThreadUser asOther(engine, user);
        if (opened(engine.GetCurrentUser()))
            throw clsNotAllowed();
    }
    touchedQuery = -1;
    return -1;
}

void TFerroloServer::CheckEnd(const clsTcpPacket& packet)
{
    if (packet.Position() != packet.Length())
        throw std::runtime_error("clsTcpPacket: bytes after the last item");
}

std::vector<int> TFerroloServer::UsersOf(const std::string& peer) const
{
    auto& self = const_cast<TFerroloServer&>(*this);
    self.Lock();
    const auto found = connectionUsers_.find(peer);
    std::vector<int> users = found != connectionUsers_.end() ? found->second : std::vector<int>();
    self.UnLock();
    return users;
}

std::int64_t TFerroloServer::OwnBytesHeld(int user)
{
    Lock();
    const std::string account = AccountOf(user);
    const std::int64_t bytes = AccountCounts(user).ownBytes + (account.empty() ? 0 : OwnedBytes(account, {}, {}, false));
    UnLock();
    return bytes;
}

std::int64_t TFerroloServer::QueryBytesHeld(int user) const
{
    auto& self = const_cast<TFerroloServer&>(*this);
    self.Lock();
    const std::string account = AccountOf(user);
    std::int64_t bytes = 0;
    for (const auto& [id, counts] : held_) {
        if (id == user || (!account.empty() && counts.account == account)) {
            for (const auto& [query, each] : counts.queryBytes)
                bytes += each;
        }
    }
    self.UnLock();
    return bytes;
}

void TFerroloServer::SetPassword(const std::string& password)
{
    if (password.empty()) {
        passwordHash_.clear();
        return;
    }
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1)
        throw std::runtime_error("Generatore casuale non disponibile");
    unsigned char hash[kHashBytes];
    Derive(password, salt, kHashRounds, hash);
    passwordHash_ = std::string(kHashPrefix) + std::to_string(kHashRounds) + "$" + Hex(salt, kSaltBytes) + "$" +
                    Hex(hash, kHashBytes);
}

bool TFerroloServer::PasswordMatches(const std::string& password) const
{
    const std::string prefix(kHashPrefix);
    if (passwordHash_.compare(0, prefix.size(), prefix) != 0)
        return false;
    int iterations = 0;
    unsigned char salt[kSaltBytes];
    unsigned char stored[kHashBytes];
    if (!ParseHash(passwordHash_.substr(prefix.size()), iterations, salt, stored))
        return false;
    unsigned char hash[kHashBytes];
    Derive(password, salt, iterations, hash);
    return CRYPTO_memcmp(hash, stored, kHashBytes) == 0;
}

void TFerroloServer::SetUserHash(const std::string& name, const std::string& hash)
{
    const std::lock_guard<std::mutex> guard(accessLock_);
    if (hash.empty())
        users_.erase(name);
    else
        users_[name] = hash;
}

void TFerroloServer::SetUser(const std::string& name, const std::string& password)
{
    SetUserHash(name, UserPasswordHash(name, password));
}

bool TFerroloServer::HasUsers() const
{
    const std::lock_guard<std::mutex> guard(accessLock_);
    return !users_.empty();
}

void TFerroloServer::ClearUsers()
{
    const std::lock_guard<std::mutex> guard(accessLock_);
    users_.clear();
}

bool TFerroloServer::LoginNeeded() const
{
    return RequireLogin || !passwordHash_.empty() || HasUsers();
}

bool TFerroloServer::Admits(const std::string& name, const std::string& password) const
{
    std::string stored;
    bool withUsers = false;
    {
        const std::lock_guard<std::mutex> guard(accessLock_);
        withUsers = !users_.empty();
        const auto found = users_.find(name);
        if (found != users_.end())
            stored = found->second;
    }
    // An unknown name costs the hash a known one does, and is refused.
    static const std::string unknown = UserPasswordHash(std::string(), "\t");
    if (withUsers)
        return UserPasswordMatches(stored.empty() ? unknown : stored, name, password) && !stored.empty();
    if (!passwordHash_.empty())
        return PasswordMatches(password);
    return !RequireLogin;
}

std::chrono::milliseconds TFerroloServer::LoginDelay(const std::string& address) const
{
    int failures = 0;
    {
        const std::lock_guard<std::mutex> guard(accessLock_);
        const auto found = failures_.find(address);
        failures = found != failures_.end() ? found->second : 0;
    }
    return Backoff(failures, kFreeFailures);
}

std::chrono::milliseconds TFerroloServer::AccountDelay(const std::string& name, const std::string& address) const
{
    const std::lock_guard<std::mutex> guard(accessLock_);
    const auto known = accountAddresses_.find(name);
    if (known != accountAddresses_.end() &&
        std::find(known->second.begin(), known->second.end(), address) != known->second.end())
        return std::chrono::milliseconds(0);
    const auto found = accountFailures_.find(name);
    return Backoff(found != accountFailures_.end() ? found->second : 0, kFreeAccountFailures);
}

bool TFerroloServer::MayRead(clsTcpPacket& packet)
{
    if (!active_ || !packet.LoggedIn)
        return false;
    packet.Rewind();
    packet.SkipHeader();
    const bool reads = ReadsQuery(packet.UnPack_int());
    packet.Rewind();
    return reads;
}

bool TFerroloServer::Reads(clsTcpPacket& packet)
{
    if (!active_ || !packet.LoggedIn || archive_ == nullptr || !archive_->GetConnected())
        return false;
    packet.Rewind();
    packet.SkipHeader();
    const int code = packet.UnPack_int();
    const int query = ReadsQuery(code) ? packet.UnPack_int() : -1;
    packet.Rewind();
    if (query < 0)
        return false;
    // A table's current row is everyone's; a query is its user's alone, as long as the user is.
    const clsArchivio& engine = archive_->Engine();
    const clsRowSet* rowSet = engine.GetRowSet(query);
    if (rowSet == nullptr || rowSet->GetQueryId() != query || ComputesFormulas(*rowSet))
        return false;
    const clsArchivio::clsThreadUser asUser(engine, packet.UserId);
    const clsUser* user = engine.GetCurrentUser();
    return user != nullptr && std::find(user->QueryIds().begin(), user->QueryIds().end(), query) !=
                                  user->QueryIds().end();
}

void TFerroloServer::Prepare(clsTcpPacket& packet)
{
    packet.Admitted = false;
    packet.Unchecked = false;
    packet.MaxElements = MaxRequestElements;
    packet.Rewind();
    packet.SkipHeader();
    const int code = packet.UnPack_int();
    preparedInsert.reset();
    preparedCells.reset();
    if (code == 162) {
        try {
            PrepareCells(packet);
        } catch (const std::exception&) {
            // Its evaluation reads it again and answers; the cells are made there.
            vornbase::TracciaEccezione("TFerroloServer::Prepare");
            preparedCells.reset();
        }
        return;
    }
    if ((code == 77 || code == 78) && SaveEachWrite) {
        try {
            clsString statement;
            packet.UnPack_string(statement);
            const std::string text = statement.ToStdString();
            preparedInsert = clsPreparedInsert{std::string(packet.Text(), static_cast<std::size_t>(packet.Length())),
                                               clsSqlRowSet::InsertTarget(statement), Record(code, text),
                                               FirstWord(text)};
        } catch (const std::exception&) {
            // Its evaluation reads it again and answers.
            vornbase::TracciaEccezione("TFerroloServer::Prepare");
        }
        return;
    }
    if (code != 25 || !LoginNeeded())
        return;
    UnPackText(packet);
    const std::string name = UnPackText(packet);
    const std::string password = UnPackText(packet);
    const std::string address = Address(packet.Peer);
    using Clock = std::chrono::steady_clock;
    auto wait = std::chrono::duration_cast<Clock::duration>(LoginDelay(address));
    // Guesses at one account from many addresses take their turns one at a time.
    if (const auto delay = AccountDelay(name, address); delay.count() > 0) {
        bool queued = true;
        {
            const std::lock_guard<std::mutex> guard(accessLock_);
            const auto now = LoginClock ? LoginClock() : Clock::now();
            auto& turn = accountTurn_[name];
            const auto start = std::max(turn, now);
            queued = start - now <= kLongestDelay;
            if (queued) {
                turn = start + delay;
                wait = std::max(wait, turn - now);
            }
        }
        // The log takes the server's lock: never while holding this one.
        if (!queued) {
            Log(clsString::FromStdString("login refused, account waiting\t" + name + "\t" +
                                         packet.Peer.ToStdString()));
            packet.Unchecked = true;
            return;
        }
    }
    if (wait.count() > 0 && LoginWait)
        LoginWait(wait);
    else if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
    bool admitted = false;
    try {
        admitted = Admits(name, password);
    } catch (const std::exception&) {
        // No memory for the hash: neither a failure of the account nor of the address.
        vornbase::TracciaEccezione("TFerroloServer::Prepare");
        packet.Unchecked = true;
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(accessLock_);
        if (admitted) {
            failures_.erase(address);
            accountFailures_.erase(name);
            accountTurn_.erase(name);
            auto& known = accountAddresses_[name];
            if (std::find(known.begin(), known.end(), address) == known.end()) {
                if (known.size() >= kKnownAddresses)
                    known.erase(known.begin());
                known.push_back(address);
            }
        } else {
            if (failures_.size() >= RememberedFailures && failures_.find(address) == failures_.end())
                failures_.clear();
            ++failures_[address];
            // Made-up names make room among themselves: the users' failures and turns stay.
            if (accountFailures_.size() >= RememberedFailures && !accountFailures_.contains(name)) {
                std::erase_if(accountFailures_, [&](const auto& each) { return !users_.contains(each.first); });
                std::erase_if(accountTurn_, [&](const auto& each) { return !users_.contains(each.first); });
            }
            if (accountFailures_.size() < RememberedFailures || users_.contains(name))
                ++accountFailures_[name];
        }
    }
    if (!admitted)
        Log(clsString::FromStdString("login refused\t" + name + "\t" + packet.Peer.ToStdString()));
    packet.Admitted = admitted;
}

std::int64_t TFerroloServer::CellsMadeAhead()
{
    return cellsMadeAhead.load();
}

void TFerroloServer::PrepareCells(clsTcpPacket& packet)
{
    const int sheet = packet.UnPack_int();
    const int rows = packet.UnPack_int();
    const int columns = packet.UnPack_int();
    const std::int64_t cells = static_cast<std::int64_t>(rows) * columns;
    // Nothing is made for a connection not logged in.
    if ((!packet.LoggedIn && LoginNeeded()) || sheet < 0 || rows <= 0 || columns <= 0 || rows > MaxSheetSide ||
        columns > MaxSheetSide || cells > MaxSheetCells)
        return;
    // The cells' table's definition and the account's cells are read beside the readers; the rows are made with no
    // lock held. A fill its account's or the server's bound refuses has none made.
    std::optional<clsTableInfo> definition;
    LockShared();
    try {
        const clsUser* system = archive_ != nullptr && archive_->GetConnected() ? archive_->Engine().GetSystemUser()
                                                                               : nullptr;
        const clsRowSet* table = system != nullptr ? system->FindTable(clsString("ZSYST_CELLS")) : nullptr;
        const std::string account = AccountOf(packet.UserId);
        const auto known = cellsOf_.find(account);
        const std::int64_t held =
            account.empty() ? AccountCounts(packet.UserId).cells : known != cellsOf_.end() ? known->second : 0;
        if (table != nullptr && table->GetRowCount() + cells <= ServerBounds.Cells &&
            held + cells <= UserBounds.Cells && ReserveCellsAhead(cells, MaxSheetCells)) {
            preparedCells.emplace(cells);
            definition.emplace(table->TableInfo());
        }
    } catch (...) {
        UnLockShared();
        throw;
    }
    UnLockShared();
    if (definition)
        preparedCells->block = MakeCellsBlock(*definition, sheet, rows, columns);
}

std::filesystem::path TFerroloServer::ExportsFolder() const
{
    namespace fs = std::filesystem;
    if (!Folder.empty())
        return Folder;
    const fs::path beside = archive_ != nullptr ? fs::path(archive_->GetArchive()).parent_path() : fs::path();
    return (beside.empty() ? fs::path(".") : beside) / kExportsFolder;
}

bool TFerroloServer::FileInFolder(std::string& name) const
{
    namespace fs = std::filesystem;
    // The temporary files exports write beside their targets are the server's own.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        TemporaryName(name))
        return false;
    const fs::path folder = ExportsFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return false;
    const std::string target = (folder / name).string();
    if (Keeps(target))
        return false;
    // An export's command writes the file beside its target.
    name = target == writtenInstead.first ? writtenInstead.second : target;
    return true;
}

bool TFerroloServer::Keeps(const std::string& file) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target = fs::weakly_canonical(file, error);
    const auto same = [&](const std::string& other) {
        std::error_code ignored;
        return !other.empty() && fs::weakly_canonical(other, ignored) == target;
    };
    if (same(LogFile) || same(BinaryLogFile))
        return true;
    if (archive_ == nullptr || archive_->GetArchive().empty())
        return false;
    const fs::path own = fs::weakly_canonical(archive_->GetArchive(), error);
    if (target == own)
        return true;
    // Its numbered backups ("name.~r_n") and its journal beside it; a save's temporary file (".name.XXXXXX") is a
    // temporary name, refused before.
    const std::string name = target.filename().string();
    const std::string stem = own.stem().string();
    return target.parent_path() == own.parent_path() &&
           (name.rfind(stem + ".~", 0) == 0 || target == fs::weakly_canonical(clsJournal::FileOf(own.string()), error));
}

}  // namespace ferrolo
