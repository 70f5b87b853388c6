/*
 * Copies table rows between a database and an archive, in either direction, driven by a
 * line-by-line script. CopyTables loads the archive at a file line, collects the rules of a table
 * block and, at its closing brace, hands the block to ExportTable or ImportTable. Copied blocks
 * record their row keys, and later blocks look them up through FindTable and FindKey to drop rows
 * without a parent or to renumber references, so a source table must come before the tables that
 * refer to it. An import runs in one transaction; an export saves the archive once, at the end.
 */
#include "engine/data/clsToFerrolo.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/common/UtilDate.h"
#include "engine/data/DatabaseDump.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/clsTwin.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/Driver.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

using vornbase::clsString;

namespace {

namespace fs = std::filesystem;
using db::TFieldType;

// A copy that cannot go on: nothing of it is kept.
class CopiaFallita : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lowercases byte by byte, so the length stays the same and an offset in the result is also an
// offset in the source; ExpandMacros relies on this.
std::string Fold(std::string text)
{
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that
    // accented bytes give where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Same(const std::string& a, const std::string& b)
{
    // The size test comes first because it is cheap and spares two copies when the lengths differ.
    return a.size() == b.size() && Fold(a) == Fold(b);
}

std::string Trim(const std::string& text, const char* blanks = " ")
{
    const std::size_t start = text.find_first_not_of(blanks);
    // Empty or all-blank text ends here; substr with npos as its start would throw.
    if (start == std::string::npos)
        return {};
    // For "  a b " the start is 2 and the last non-blank is 4, so three characters are taken: "a
    // b". Inner blanks stay.
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

// Words separated by blanks; single quotes protect blanks inside a word and stay in it.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char c : line) {
        // The quote flips the state and is still added to the word below, so callers can see that
        // a word was quoted. The line key 'Cod Art' autoinc gives three words, the second with its
        // quotes.
        if (c == '\'')
            quoted = !quoted;
        if (c == ' ' && !quoted) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it, and an unclosed quote ends here too.
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::vector<std::string> List(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::string item;
    // The separator added at the end flushes the last item through the same branch as the others.
    // With a comma, "a, b,,c" gives a, b and c: items are trimmed and empty ones dropped.
    for (const char c : text + separator) {
        if (c != separator) {
            item += c;
            continue;
        }
        if (const std::string trimmed = Trim(item); !trimmed.empty())
            items.push_back(trimmed);
        item.clear();
    }
    return items;
}

bool Listed(const std::vector<std::string>& list, const std::string& name)
{
    for (const std::string& item : list)
        if (Same(item, name))
            return true;
    return false;
}

std::string Unquoted(std::string word)
{
    // Takes at most one quote from each end. The second emptiness test is needed because a word
    // made of a single quote is empty after the first step, and back() on an empty string is
    // undefined.
    if (!word.empty() && word.front() == '\'')
        word.erase(0, 1);
    if (!word.empty() && word.back() == '\'')
        word.pop_back();
    return word;
}

// Guards names that are joined into SQL text, where a parameter cannot stand for a table or
// column. A name with a dot is refused as well, and the exception ends the whole copy.
void RichiediNome(const std::string& name)
{
    if (!db::IsPlainSqlName(name) || name.find('.') != std::string::npos)
        throw CopiaFallita("nome non valido: " + name);
}

std::string Utf8(const std::string& text)
{
    // SQL built from script text goes through here before it reaches the database, which takes
    // UTF-8; Testo1252 converts the other way for names and values that come back.
    return clsString::FromStdString(text).ToUtf8().ToStdString();
}

std::string Testo1252(const std::string& utf8)
{
    return clsString::FromStdString(utf8).FromUtf8().ToStdString();
}

// The text of a database value as the copy keeps keys: Windows-1252, numbers in decimal, null empty.
std::string TestoValore(const db::Value& value)
{
    // Null and empty text both become the empty string, so a caller that must tell them apart has
    // to test IsNull first, as ImportTable does for its unique values.
    if (value.IsNull())
        return {};
    if (value.Is<std::int64_t>())
        return std::to_string(value.Get<std::int64_t>());
    return Testo1252(value.ToString());
}

// A decimal integer, 0 when the text is not one.
std::int64_t Intero(const std::string& text)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    // The whole trimmed text must be digits with an optional sign: " 12 " gives 12 and "007" gives
    // 7, while "12a" leaves end on the a and gives 0. A number beyond 64 bits is clamped by
    // strtoll.
    return end != nullptr && *end == 0 ? value : 0;
}

bool Testuale(TFieldType type)
{
    return type == TFieldType::ftString || type == TFieldType::ftMemo;
}

bool Intera(TFieldType type)
{
    // Auto-increment is not counted here: ExportTable adds it by hand, and ValoreColonna gives
    // false for it.
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftLargeint;
}

bool Decimale(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftBCD;
}

bool Data(TFieldType type)
{
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

// An archive text stored by the column's kind; a kind the import does not write gives false.
bool ValoreColonna(TFieldType type, const clsString& text, bool convertText, db::Value& value)
{
    if (Testuale(type)) {
        // With convertText the archive text is UTF-8 and is first brought to the program's own
        // code page; the value handed to the database is UTF-8 in both cases. Empty text stays an
        // empty string and does not become null.
        value = db::Value((convertText ? text.FromUtf8() : text).ToUtf8().ToStdString());
    } else if (Intera(type)) {
        value = db::Value(Intero(text.ToStdString()));
    } else if (type == TFieldType::ftBoolean) {
        // Text that is not an integer counts as 0 and so as false.
        value = db::Value(Intero(text.ToStdString()) != 0);
    } else if (type == TFieldType::ftFloat) {
        value = db::Value(text.ToDouble());
    } else if (type == TFieldType::ftCurrency || type == TFieldType::ftBCD) {
        // The currency is built from an integer count of ten-thousandths: 12.5 becomes 125000.
        // Rounding, not truncating, keeps a product that falls just below a whole number from
        // losing its last digit.
        value = db::Value(db::Currency::FromScaled(std::llround(text.ToDouble() * 10000)));
    } else if (Data(type)) {
        // An empty text is no date; any other the one reader takes whole or refuses.
        const db::TDateTime date = condavero::LeggiDataAuto(text.ToStdString());
        // A reading error is not caught here: it passes up to ImportTable, which adds the table,
        // row and column to it.
        value = date.Val == 0 ? db::Value() : db::Value(date);
    } else {
        return false;
    }
    return true;
}

// An archive date as the database's; null for an empty or impossible one.
db::Value ValoreData(const vornbase::clsDateTime& date)
{
    if (date.IsEmpty())
        return {};
    try {
        return db::Value(condavero::TestoInData(date, true));
    } catch (const condavero::EConvertError&) {
        // An impossible date read from a date column becomes null and the import goes on, whereas
        // a date read as text that cannot be understood stops it.
        return {};
    }
}

// The archive's numeric type letters: their merge values compare as numbers.
bool LetteraNumerica(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Either case of the letter is accepted. A zero character is not found, since the search in a
    // std::string does not see the terminator.
    return std::string("CDFILSU").find(upper) != std::string::npos;
}

// A savepoint per imported row where a refused statement spoils the transaction (PostgreSQL); SQLite undoes a
// refused statement by itself.
class PuntoRiga {
public:
    // The failure count is taken before the row's statement runs, so Annulla can discard the
    // failures recorded since then and leave earlier ones counted. The caller ends with Tieni or
    // Annulla; there is no destructor to do it.
    PuntoRiga(db::TADOConnection& connection, bool attivo)
        : connection_(connection), attivo_(attivo), fallite_(connection.Failures())
    {
        if (attivo_)
            connection_.Execute("savepoint ferrolo_riga");
    }
    // Releases the savepoint and keeps the row as part of the surrounding transaction; nothing is
    // committed yet.
    void Tieni()
    {
        if (attivo_)
            connection_.Execute("release savepoint ferrolo_riga");
    }
    // The refused row is skipped: its failure does not stop the import's commit.
    void Annulla()
    {
        // The rollback makes the transaction usable again on PostgreSQL, which otherwise refuses
        // further statements after an error.
        if (attivo_)
            connection_.Execute("rollback to savepoint ferrolo_riga");
        connection_.ForgetFailuresSince(fallite_);
    }

private:
    db::TADOConnection& connection_;
    bool attivo_;
    std::uint64_t fallite_;
};

// Closes the archive query when it goes.
class QueryArchivio {
public:
    QueryArchivio(ferrolo::clsArchivio& archivio, const std::string& select)
        : archivio_(archivio), id_(archivio.SqlQuery(clsString::FromStdString(select), false, clsString()))
    {
        // Throwing from the constructor means the destructor does not run, so SqlClose is not
        // called with a negative id.
        if (id_ < 0)
            throw CopiaFallita("archivio: " + select + ": " + archivio.GetLastError().ToStdString());
    }
    // Not copyable, because two objects would close the same query id.
    QueryArchivio(const QueryArchivio&) = delete;
    QueryArchivio& operator=(const QueryArchivio&) = delete;
    ~QueryArchivio() { archivio_.SqlClose(id_); }
    int Id() const { return id_; }

private:
    ferrolo::clsArchivio& archivio_;
    int id_;
};

// A name in the run's work folder for the copier's own temporary files.
std::string NomeTemporaneo(const data::TemporaryFolder& lavoro)
{
    // The counter is atomic and shared by the whole process, so two calls cannot get the same
    // number: the first gives ferrolo_1, the next ferrolo_2.
    static std::atomic<int> contatore{0};
    return lavoro.Path() + "/ferrolo_" + std::to_string(++contatore);
}

}  // namespace

// The first rule for a field wins if the script sets it twice; null means the column has no rule.
// The pointer leads into Sets, so it holds only while no rule is added, which is the case once the
// block is closed.
const clsTabSet* clsTabExport::FindSet(const std::string& field) const
{
    for (const clsTabSet& set : Sets)
        if (Same(set.Field, field))
            return &set;
    return nullptr;
}

// Each byte is lowercased before it is mixed in, as FoldEqual does when comparing. The two must
// fold alike, or keys that compare equal would land in different buckets and not be found.
std::size_t clsTabExport::FoldHash::operator()(const std::string& text) const noexcept
{
    std::size_t hash = 14695981039346656037ULL;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ULL;
    return hash;
}

// Compares without building lowercased copies, unlike Same, since it runs on each key lookup.
bool clsTabExport::FoldEqual::operator()(const std::string& a, const std::string& b) const noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Records one row's old and new key. When an old key comes twice both entries are stored, but
// emplace does not overwrite, so FindKey keeps answering with the first.
void clsTabExport::AddKey(clsTabKey key)
{
    // Must run before the push: the size is then the index the key is about to get, and OldKey has
    // not been moved away yet.
    first_.emplace(key.OldKey, keys_.size());
    keys_.push_back(std::move(key));
}

// Null when no copied row had this key. The pointer leads into keys_, so a later AddKey can
// invalidate it; callers use it at once.
const clsTabKey* clsTabExport::FindKey(const std::string& oldKey) const
{
    const auto found = first_.find(oldKey);
    return found != first_.end() ? &keys_[found->second] : nullptr;
}

// The count is added to what is already held. It is only a hint that spares reallocations; more or
// fewer keys may follow.
void clsTabExport::ReserveKeys(std::size_t count)
{
    keys_.reserve(keys_.size() + count);
    first_.reserve(first_.size() + count);
}

// The state of one CopyTables run that its table blocks share: the database side, the loaded
// archive and the path to save to. It holds references to the caller's connection and progress
// function, so it must not outlive the call.
struct clsToFerrolo::Copia {
    Copia(db::TADOConnection& connessione, const TProgresso& avanzamento, bool pg)
        : connection(connessione), progress(avanzamento), postgres(pg)
    {
    }
    db::TADOConnection& connection;
    const TProgresso& progress;
    bool postgres = false;
    ferrolo::clsArchivio archivio;
    std::string file;
    // True once a file line has loaded its archive; a block that has rows to copy fails without
    // it.
    bool caricato = false;
};

// Finds the first block with this name, without regard to case. Blocks are added as the script is
// read, so a block sees the earlier ones and itself but not later ones; a table that refers to
// itself therefore sees the keys of its rows copied so far.
clsTabExport* clsToFerrolo::FindTable(const std::string& name) const
{
    for (const auto& table : TableDefs)
        if (Same(table->Table, name))
            return table.get();
    return nullptr;
}

// Replaces macro names without regard to case, one macro after another in the given order, so a
// later macro can also act on text that an earlier one inserted.
std::string clsToFerrolo::ExpandMacros(const std::string& text) const
{
    std::string result = text;
    for (const auto& [name, value] : macros_) {
        // An empty name would match at each position without moving forward, and the loop below
        // would not end.
        if (name.empty())
            continue;
        const std::string key = Fold(name);
        std::string replaced;
        std::size_t from = 0;
        const std::string folded = Fold(result);
        // The search runs on the lowercased copy while the pieces are cut from the original, which
        // keeps its case. With x standing for 12, "A-X-b" matches at 2: "A-" and "12" are
        // appended, from becomes 3 and the tail "-b" follows, giving "A-12-b". Inserted text is
        // not searched again for the same macro.
        for (std::size_t at = folded.find(key); at != std::string::npos; at = folded.find(key, from)) {
            replaced.append(result, from, at - from).append(value);
            from = at + key.size();
        }
        result = replaced.append(result, from, std::string::npos);
    }
    return result;
}

// Runs the script from top to bottom and gives false on any failure. Only a value that cannot be
// read leaves a message, in ErroreValore. On import the options are replaced by the archive's own,
// and only after a successful commit; on export they are written into the archive.
bool clsToFerrolo::CopyTables(clsEngine* engine, const std::vector<std::string>& script,
                              const std::vector<std::string>& macros,
                              std::vector<std::pair<std::string, std::string>>& options, bool import,
                              bool structureOnly, const std::string& tables, const std::string& excluded,
                              db::TADOConnection* connection, bool createArchive, const TProgresso& progress)
{
    // The results of an earlier run are cleared before the null checks, so a refused call does not
    // leave old tables or an old message behind.
    TableDefs.clear();
    ErroreValore.clear();
    Engine = engine;
    macros_.clear();
    for (const std::string& line : macros) {
        // Splits at the first equals sign: "A=B=C" is macro A with the value "B=C". A line without
        // one is a macro that expands to nothing.
        const std::size_t equal = line.find('=');
        macros_.emplace_back(line.substr(0, equal),
                             equal == std::string::npos ? std::string() : line.substr(equal + 1));
    }
    if (engine == nullptr || connection == nullptr)
        return false;
    // Zero means texts are copied without conversion. An option whose value is not a number also
    // ends as 0.
    int codePage = 0;
    for (const auto& [name, value] : options)
        if (Same(name, "UTF8"))
            codePage = static_cast<int>(Intero(value));
    const std::vector<std::string> listed = List(tables, ',');
    const std::vector<std::string> left = List(excluded, ',');
    std::vector<std::pair<std::string, std::string>> archiveOptions;
    // An export writes nothing beside the chosen file until the archive is whole: a killed run leaves its work
    // here, which the next start removes.
    const std::unique_ptr<data::TemporaryFolder> lavoro =
        import ? nullptr : std::make_unique<data::TemporaryFolder>("condavero-esporta-");
    // Without a work folder an export has nowhere to build its file, so it stops before touching
    // anything.
    if (lavoro && lavoro->Path().empty())
        return false;
    try {
        // One transaction spans all the tables of an import. It is created inside the try block,
        // so an exception destroys it without a commit.
        std::unique_ptr<clsTransaction> scope = import ? std::make_unique<clsTransaction>(connection) : nullptr;
        Copia copia{*connection, progress, SchemaIsPostgres(*engine)};
        clsTabExport* current = nullptr;
        const int lines = static_cast<int>(script.size());
        for (int index = 0; index < lines; ++index) {
            const std::string line = Trim(script[static_cast<std::size_t>(index)], " \t");
            // Blank lines, lines that start with a single quote and opening braces are skipped. A
            // block is opened by its table line and closed by the closing brace, so the opening
            // brace carries no meaning.
            if (line.empty() || line.front() == '\'' || line.front() == '{')
                continue;
            const std::vector<std::string> words = Words(line);
            const std::string keyword = Fold(words[0]);
            // The text after the keyword is kept whole beside the split words, because conditions
            // and orderings need their inner blanks and quotes unchanged.
            const std::size_t after = line.find(' ');
            const std::string rest = after == std::string::npos ? std::string() : Trim(line.substr(after + 1));
            if (keyword == "file") {
                // The path is the fourth word; the second and third are required but not read. A
                // path with blanks has to be quoted.
                if (words.size() < 4)
                    throw CopiaFallita("riga file incompleta");
                // File names keep their case: the system tells them apart.
                copia.file = ExpandMacros(Unquoted(words[3]));
                copia.caricato = false;
                const std::string path = clsString::FromStdString(copia.file).SystemPath();
                std::string load = copia.file;
                std::error_code ignored;
                // An export into a new archive first gets an empty one with the database's
                // structure: a script is written from the connection and run into a temporary
                // archive. Otherwise the archive must already exist, and an export adds its rows
                // to it.
                if (!import && createArchive) {
                    const std::string base = NomeTemporaneo(*lavoro);
                    clsTwin twin;
                    twin.SetEngine(engine);
                    // The second step runs only if the script was written; the script file is
                    // removed whatever the outcome.
                    const bool made = twin.WriteScript(connection, base + ".tws", {}) &&
                                      twin.RunScript(base + ".tws", base + ".fer");
                    fs::remove(base + ".tws", ignored);
                    if (!made) {
                        fs::remove(base + ".fer", ignored);
                        throw CopiaFallita("archivio non creato");
                    }
                    load = Testo1252(base + ".fer");
                } else if (!fs::is_regular_file(path, ignored)) {
                    throw CopiaFallita("archivio mancante");
                }
                ferrolo::clsArchivio::clsLoadArchive loadOptions;
                loadOptions.key = ferrolo::keys::DefaultArchiveKey();
                const int loaded = copia.archivio.LoadArchive(clsString::FromStdString(load), loadOptions);
                // The names differ only when a temporary archive was made. It is removed before
                // the result is checked, so a failed load does not leave it behind.
                if (load != copia.file)
                    fs::remove(clsString::FromStdString(load).SystemPath(), ignored);
                if (loaded != 1 || copia.archivio.IsCorrupted())
                    throw CopiaFallita("archivio illeggibile");
                copia.caricato = true;
                // Options are collected afresh for each file line, so the last archive's options
                // are the ones given back to the caller.
                if (import) {
                    archiveOptions.clear();
                    if (copia.archivio.FindRowSet(clsString("ZSYSOPTIONS")) != nullptr) {
                        QueryArchivio query(copia.archivio, "select Name,Value from ZSYSOPTIONS");
                        for (copia.archivio.SqlFirst(query.Id()); !copia.archivio.SqlEof(query.Id());
                             copia.archivio.SqlNext(query.Id()))
                            archiveOptions.emplace_back(
                                copia.archivio.SqlGetTextFieldByName(query.Id(), clsString("Name"), -1).ToStdString(),
                                copia.archivio.SqlGetTextFieldByName(query.Id(), clsString("Value"), -1).ToStdString());
                    }
                    // The archive says how its texts are stored.
                    for (const auto& [name, value] : archiveOptions)
                        if (Same(name, "UTF8"))
                            codePage = static_cast<int>(Intero(value));
                } else {
                    // The system tables are created only when the options table is absent, and
                    // before the options are set.
                    if (copia.archivio.FindRowSet(clsString("ZSYSOPTIONS")) == nullptr)
                        copia.archivio.CreateSystemTables();
                    for (const auto& [name, value] : options)
                        copia.archivio.SetOption(clsString::FromStdString(name), clsString::FromStdString(value));
                }
            } else if (keyword == "table") {
                const std::string name = words.size() > 1 ? words[1] : std::string();
                RichiediNome(name);
                auto table = std::make_unique<clsTabExport>();
                table->Table = name;
                // The code page is fixed when the block opens, so on import the file line must
                // come first for the archive's own setting to count.
                table->CodePage = codePage;
                table->ConvertText = codePage > 0;
                current = table.get();
                // The block stays in TableDefs after it ends, because later blocks need its keys.
                // The vector holds pointers, so current and the source pointers stay valid while
                // it grows.
                TableDefs.push_back(std::move(table));
                if (progress)
                    progress(*current, index, lines);
            } else if (current == nullptr) {
                // Rule lines outside a block are ignored.
                continue;
            } else if (keyword == "key" && words.size() > 1) {
                // Quotes around the key name mark a text key: any non-empty value is then a valid
                // key, while for other keys 0 counts as none.
                current->TextKey = words[1].front() == '\'';
                current->KeyField = Unquoted(words[1]);
                const std::size_t key = rest.find(words[1]);
                // With "key Id autoinc" the counter column is Id. With "key Id,Riga autoinc" it is
                // the first name, again Id.
                if (Same(Trim(rest.substr(key + words[1].size())), "autoinc"))
                    current->AutoIncField = current->KeyField.substr(0, current->KeyField.find(','));
            } else if (keyword == "order") {
                current->Order = rest;
            } else if (keyword == "where") {
                current->Where = ExpandMacros(rest);
            } else if (keyword == "where_imp") {
                current->WhereImport = ExpandMacros(rest);
            } else if (keyword == "merge") {
                current->Merge = ExpandMacros(rest);
            } else if (keyword == "unique") {
                current->Unique = ExpandMacros(rest);
            } else if (keyword == "set" && words.size() > 1) {
                // Three forms are read: "set F null", "set F from T.K" and "set F detail from
                // T.K". The first empties the column on import, the second renumbers it on import,
                // and the third also drops exported rows whose parent was not exported.
                clsTabSet set;
                set.Field = words[1];
                std::size_t next = 2;
                if (next < words.size() && Fold(words[next]) == "detail") {
                    set.Detail = true;
                    ++next;
                }
                if (next < words.size() && Fold(words[next]) == "null") {
                    set.SetNull = true;
                } else if (next + 1 < words.size() && Fold(words[next]) == "from") {
                    const std::string& source = words[next + 1];
                    // A source without a dot names the table and leaves the field empty. Lookups
                    // go by the table's recorded keys and do not use the field.
                    const std::size_t dot = source.find('.');
                    set.SourceTable = source.substr(0, dot);
                    set.SourceField = dot == std::string::npos ? std::string() : source.substr(dot + 1);
                }
                current->Sets.push_back(set);
            } else if (keyword == "}") {
                // The copy happens here, once all rules of the block are known. A table named in
                // either list, or any table when only the structure is wanted, keeps its
                // definition but records no keys.
                if (!structureOnly && !Listed(listed, current->Table) && !Listed(left, current->Table)) {
                    if (!copia.caricato)
                        throw CopiaFallita("nessun archivio");
                    if (import)
                        ImportTable(copia, *current);
                    else
                        ExportTable(copia, *current);
                }
                current = nullptr;
            }
        }
        if (import) {
            // Leaving without a commit also leaves the caller's options unchanged.
            if (!scope->Commit())
                return false;
            options = archiveOptions;
            return true;
        }
        // A script without a file line has nothing to save and counts as done.
        if (!copia.caricato)
            return true;
        const std::string finito = lavoro->Path() + "/archivio.qfa";
        // The archive is written in the work folder first and put in its place only if the save
        // succeeded, so a failed save leaves the chosen file as it was.
        return copia.archivio.Save(clsString::FromStdString(Testo1252(finito)), 0, ferrolo::keys::DefaultArchiveKey(),
                                   false, false, false, clsString()) != 0 &&
               data::PlaceFinishedFile(*lavoro, finito, clsString::FromStdString(copia.file).SystemPath());
    } catch (const vornbase::ErroreLettura& errore) {
        // The handler for reading errors stands before the general one, which would otherwise take
        // them and lose the message meant for the user.
        ErroreValore = errore.what();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Streams the chosen rows into the archive. The rows are appended to those the archive already
// holds, and their keys are recorded for the detail blocks that follow.
void clsToFerrolo::ExportTable(Copia& copia, clsTabExport& table)
{
    ferrolo::clsArchivio& archivio = copia.archivio;
    const std::string where = table.Where.empty() ? std::string() : " where " + table.Where;
    // The block's own ordering comes first, then the key, then none.
    const std::string order = !table.Order.empty()      ? " order by " + table.Order
                              : !table.KeyField.empty() ? " order by " + table.KeyField
                                                        : std::string();
    // The count serves the progress report and the reservation of keys; the loop itself runs until
    // the cursor ends, whatever the count said.
    const db::ResultSet count = copia.connection.Query(Utf8("select count(*) from " + table.Table + where));
    const int total = count.RowCount() > 0 ? static_cast<int>(count.Cells[0].ToInt64()) : 0;
    table.ReserveKeys(static_cast<std::size_t>(total));
    // This archive query has no condition: it is the handle through which columns are resolved and
    // new rows are added.
    const QueryArchivio query(archivio, "select * from " + table.Table);
    const int id = query.Id();
    std::unique_ptr<db::Cursor> cursor =
        copia.connection.GetDriver().OpenCursor(Utf8("select * from " + table.Table + where + order), {});

    struct Colonna {
        TFieldType type;
        int archivio;
        bool chiave;
        // A detail rule: the first block of its source table, or none (every row dropped).
        bool dettaglio;
        const clsTabExport* sorgente;
    };
    // What to do with each column is worked out once here, so the row loop needs no name lookups.
    // A column the archive lacks gets a negative index.
    std::vector<Colonna> colonne;
    for (const db::ColumnInfo& column : cursor->Columns()) {
        const std::string name = Testo1252(column.Name);
        const clsTabSet* set = table.FindSet(name);
        const bool detail = set != nullptr && set->Detail;
        colonne.push_back({column.Type, archivio.SqlGetFieldColumn(id, clsString::FromStdString(name)),
                           Same(name, table.KeyField), detail, detail ? FindTable(set->SourceTable) : nullptr});
    }
    // The largest value of the auto-increment column: of the rows the archive held, then of those exported.
    const int colonnaContatore =
        table.AutoIncField.empty() ? -1 : archivio.SqlGetFieldColumn(id, clsString::FromStdString(table.AutoIncField));
    int massimo = 0;
    int contatore = -1;
    // The counter is needed twice: as an archive column, for the rows already held, and as a
    // cursor column, for the rows being read. The two are matched through the archive index.
    for (std::size_t c = 0; c < colonne.size(); ++c)
        if (colonne[c].archivio >= 0 && colonne[c].archivio == colonnaContatore)
            contatore = static_cast<int>(c);
    const clsString nomeContatore = clsString::FromStdString(table.AutoIncField);
    // Rows already in the archive count too: if they reach 40 and the exported ones only 37, the
    // counter must be stored as 40.
    if (colonnaContatore >= 0)
        for (int riga = 0; riga < archivio.SqlGetRowCount(id); ++riga)
            massimo = std::max(massimo, archivio.SqlGetIntFieldByNameRow(id, riga, nomeContatore, -1));
    using Orologio = std::chrono::steady_clock;
    Orologio::time_point ultimo = Orologio::now();
    std::vector<db::Value> row;
    while (cursor->Fetch(row)) {
        bool tieni = true;
        // The detail test runs before a row is created, so a dropped row leaves no empty one
        // behind. Its key is not recorded either, so its own details are dropped in turn. A null
        // reference is dropped as well, because empty keys are not recorded on export.
        for (std::size_t c = 0; c < colonne.size() && tieni; ++c)
            if (colonne[c].dettaglio)
                tieni = colonne[c].sorgente != nullptr && colonne[c].sorgente->FindKey(TestoValore(row[c])) != nullptr;
        if (!tieni)
            continue;
        const int indice = archivio.SqlNewDataRow(id, false);
        // Progress is reported at most once a second, except that rows from total - 10 onwards are
        // each reported. The total is passed as 1 when it is 0, so a callback that divides by it
        // does not divide by zero.
        if (copia.progress && (indice >= total - 10 || Orologio::now() - ultimo >= std::chrono::seconds(1))) {
            copia.progress(table, indice, total == 0 ? 1 : total);
            ultimo = Orologio::now();
        }
        std::string chiave;
        for (std::size_t c = 0; c < colonne.size(); ++c) {
            const Colonna& colonna = colonne[c];
            const db::Value& value = row[c];
            // The key is taken before the skip below, so it is recorded even when the archive has
            // no such column.
            if (colonna.chiave)
                chiave = TestoValore(value);
            // A null is not written: the cell keeps what a new row starts with.
            if (colonna.archivio < 0 || value.IsNull())
                continue;
            if (Testuale(colonna.type)) {
                // Database text is UTF-8. It is brought to the program's code page and, if the
                // block converts texts, then to the archive's.
                const clsString testo = clsString::FromStdString(
                                            value.Is<std::string>() ? value.Get<std::string>() : value.ToString())
                                            .FromUtf8();
                archivio.SqlSetTextFieldByColumn(id, colonna.archivio,
                                                 table.ConvertText ? testo.ToUtf8(table.CodePage) : testo, -1);
            } else if (Intera(colonna.type) || colonna.type == TFieldType::ftAutoInc) {
                archivio.SqlSetIntFieldByColumn(id, colonna.archivio, static_cast<int>(value.ToInt64()), -1);
            } else if (colonna.type == TFieldType::ftBoolean) {
                archivio.SqlSetIntFieldByColumn(id, colonna.archivio, value.ToBool() ? 1 : 0, -1);
            } else if (Decimale(colonna.type)) {
                archivio.SqlSetDoubleFieldByColumn(id, colonna.archivio, value.ToDouble(), -1);
            } else if (Data(colonna.type)) {
                archivio.SqlSetDateFieldByColumn(id, colonna.archivio, condavero::ValoreData(value.ToDateTime(), true),
                                                 -1);
            }
        }
        if (!chiave.empty())
            table.AddKey({chiave, std::string()});
        if (contatore >= 0 && !row[static_cast<std::size_t>(contatore)].IsNull())
            massimo = std::max(massimo, static_cast<int>(row[static_cast<std::size_t>(contatore)].ToInt64()));
    }
    // The counter is set after the last row, when the maximum is final.
    if (colonnaContatore >= 0)
        archivio.SetAutoInc(clsString::FromStdString(table.Table), colonnaContatore, massimo);
}

// Inserts the archive's rows into the database and maps each old key to the new one. A row that
// matches an existing one, by a merge column or by the unique columns, is not inserted; its old
// key is mapped to the row found.
void clsToFerrolo::ImportTable(Copia& copia, clsTabExport& table)
{
    ferrolo::clsArchivio& archivio = copia.archivio;
    // An archive written by an older script may lack the table: it brings no rows.
    if (archivio.FindRowSet(clsString::FromStdString(table.Table)) == nullptr)
        return;
    const std::string whereImport = Trim(table.WhereImport);
    const std::string order = !table.Order.empty()      ? " order by " + table.Order
                              : !table.KeyField.empty() ? " order by " + table.KeyField
                                                        : std::string();
    // The filter and the order apply to the archive's rows. The order matters for a table that
    // refers to itself: a parent must come before its children, or their reference becomes null.
    const QueryArchivio query(archivio, "select * from " + table.Table +
                                            (whereImport.empty() ? std::string() : " where " + whereImport) + order);
    const int id = query.Id();
    ferrolo::clsTableInfo info;
    archivio.SqlGetTableInfo(id, info);

    struct Colonna {
        std::string nome;
        TFieldType type;
        int archivio;
        const clsTabSet* regola;
        const clsTabExport* sorgente;
        // A number without rules read as the archive holds it: 'L' an integer, 'F' a double; 0 as text.
        char diretta;
    };
    std::vector<Colonna> colonne;
    std::string identita;
    {
        // The condition 1=0 gives the column list without rows. The inner block closes the cursor
        // before the inserts begin.
        const std::unique_ptr<db::Cursor> struttura =
            copia.connection.GetDriver().OpenCursor("select * from " + table.Table + " where 1=0", {});
        for (const db::ColumnInfo& column : struttura->Columns()) {
            const std::string name = Testo1252(column.Name);
            // The identity column is left out of the insert, so the database assigns the new
            // number.
            if (column.Type == TFieldType::ftAutoInc) {
                identita = name;
                continue;
            }
            // A trial conversion of empty text shows whether the column's kind can be written at
            // all; the value is thrown away. Because of this test the row loop need not check the
            // result of ValoreColonna.
            db::Value prova;
            if (!db::IsPlainSqlName(name) || !ValoreColonna(column.Type, clsString(), false, prova))
                continue;
            const clsTabSet* set = table.FindSet(name);
            const clsString nome = clsString::FromStdString(name);
            const char lettera = static_cast<char>(std::toupper(static_cast<unsigned char>(info.GetFieldType(nome))));
            // A column is read directly only if it has no rule and the archive's type letter fits
            // the database type; 'D' stands for a date read as one. All others go through text.
            char diretta = 0;
            if (set == nullptr && lettera == 'L' && (Intera(column.Type) || column.Type == TFieldType::ftBoolean))
                diretta = 'L';
            else if (set == nullptr && lettera == 'F' && column.Type == TFieldType::ftFloat)
                diretta = 'F';
            else if (set == nullptr && lettera == 'D' && Data(column.Type))
                diretta = 'D';
            // A rule whose source table is not among the blocks gives a null source here, and the
            // value is then imported unchanged.
            colonne.push_back({name, column.Type, archivio.SqlGetFieldColumn(id, nome), set,
                               set != nullptr && !set->SetNull ? FindTable(set->SourceTable) : nullptr, diretta});
        }
    }
    std::string insert = "insert into " + table.Table + " (";
    std::string values;
    // Columns and parameters are numbered alike: Nome and Data give "(Nome,Data) values
    // (:p0,:p1)". The names in params below must follow the same numbering.
    for (std::size_t c = 0; c < colonne.size(); ++c) {
        insert += (c > 0 ? "," : "") + colonne[c].nome;
        values += (c > 0 ? ",:p" : ":p") + std::to_string(c);
    }
    insert += ") values (" + values + ")";
    const bool chiaveSemplice = !table.KeyField.empty() && db::IsPlainSqlName(table.KeyField) &&
                                table.KeyField.find('.') == std::string::npos;
    // The new key: the identity the database gives, or the value the key column receives.
    const bool chiaveIdentita = chiaveSemplice && Same(identita, table.KeyField);
    // Stays -1 when the key is the identity, since that column is not among those inserted.
    int parametroChiave = -1;
    for (std::size_t c = 0; c < colonne.size(); ++c)
        if (Same(colonne[c].nome, table.KeyField))
            parametroChiave = static_cast<int>(c);
    // On PostgreSQL the insert itself gives back the new identity; elsewhere it is asked for after
    // the insert.
    if (chiaveIdentita && copia.postgres)
        insert += " returning " + table.KeyField;

    struct Fusione {
        std::string select;
        int archivio;
        bool numerica;
    };
    std::vector<Fusione> fusioni;
    if (chiaveSemplice) {
        // Each merge column becomes its own query that looks for an existing row by that value
        // alone. The names are joined into SQL, so an unusable one stops the import.
        for (const std::string& column : List(table.Merge, ' ')) {
            RichiediNome(column);
            fusioni.push_back({"select " + table.KeyField + " from " + table.Table + " where " + column + "=:v",
                               archivio.SqlGetFieldColumn(id, clsString::FromStdString(column)),
                               LetteraNumerica(info.GetFieldType(clsString::FromStdString(column)))});
        }
    }
    // Unique columns are kept as positions among the inserted columns; a name that is not among
    // them is ignored.
    std::vector<std::size_t> uniche;
    for (const std::string& column : List(table.Unique, ' '))
        for (std::size_t c = 0; c < colonne.size(); ++c)
            if (Same(colonne[c].nome, column))
                uniche.push_back(c);
    const int colonnaChiave =
        table.KeyField.empty() ? -1 : archivio.SqlGetFieldColumn(id, clsString::FromStdString(table.KeyField));
    const bool chiaveIntera = std::toupper(static_cast<unsigned char>(
                                  info.GetFieldType(clsString::FromStdString(table.KeyField)))) == 'L';

    const int righe = archivio.SqlGetRowCount(id);
    if (!table.KeyField.empty() && righe > 0)
        table.ReserveKeys(static_cast<std::size_t>(righe));
    // The names are set once and only the values change. A row that is inserted fills all of them
    // first, so nothing carries over from the row before.
    db::Params params(colonne.size());
    for (std::size_t c = 0; c < colonne.size(); ++c)
        params[c].first = "p" + std::to_string(c);
    for (archivio.SqlFirst(id); !archivio.SqlEof(id); archivio.SqlNext(id)) {
        if (copia.progress)
            copia.progress(table, archivio.SqlGetCurrentRow(id), righe);
        // The row's new key, from the first that gives one: a merge match, an earlier row with the
        // same unique values, or the insert.
        std::string trovato;
        for (const Fusione& fusione : fusioni) {
            if (!trovato.empty() || fusione.archivio < 0)
                break;
            const std::string testo = archivio.SqlGetTextFieldByColumn(id, fusione.archivio, -1).ToStdString();
            // A blank merge value is no evidence of a match, so the next merge column is tried.
            if (testo.empty())
                continue;
            const clsString valoreTesto = clsString::FromStdString(testo);
            const db::Value valore = fusione.numerica ? db::Value(valoreTesto.ToDouble())
                                                      : db::Value(valoreTesto.ToUtf8().ToStdString());
            const db::ResultSet rs = copia.connection.Query(fusione.select, {{"v", valore}});
            if (rs.RowCount() == 0 || rs.Cells[0].IsNull())
                continue;
            const std::string chiave = TestoValore(rs.Cells[0]);
            // A numeric key of 0, or one that is not a number, does not count as found.
            if (table.TextKey ? !chiave.empty() : Intero(chiave) != 0)
                trovato = chiave;
        }
        if (trovato.empty()) {
            for (std::size_t c = 0; c < colonne.size(); ++c) {
                const Colonna& colonna = colonne[c];
                if (colonna.diretta != 0 && colonna.archivio >= 0) {
                    if (colonna.diretta == 'D')
                        params[c].second = ValoreData(archivio.SqlGetDateFieldByColumn(id, colonna.archivio, -1));
                    else if (colonna.diretta == 'F')
                        params[c].second = db::Value(archivio.SqlGetDoubleFieldByColumn(id, colonna.archivio, -1));
                    else if (colonna.type == TFieldType::ftBoolean)
                        params[c].second = db::Value(archivio.SqlGetIntFieldByColumn(id, colonna.archivio, -1) != 0);
                    else
                        params[c].second = db::Value(archivio.SqlGetIntFieldByColumn(id, colonna.archivio, -1));
                    continue;
                }
                // A column the archive lacks is treated as empty text, which gives an empty
                // string, 0, false or null according to its kind.
                clsString testo =
                    colonna.archivio < 0 ? clsString() : archivio.SqlGetTextFieldByColumn(id, colonna.archivio, -1);
                bool nullo = false;
                if (colonna.regola != nullptr && colonna.regola->SetNull) {
                    nullo = true;
                } else if (colonna.sorgente != nullptr) {
                    // Turns an old reference into the new one: if the parent with key 7 was
                    // inserted as 152, a 7 here becomes 152. A key that is not recorded gives
                    // null, which also happens to references to a refused row.
                    const clsTabKey* key = colonna.sorgente->FindKey(testo.ToStdString());
                    nullo = key == nullptr;
                    testo = nullo ? clsString() : clsString::FromStdString(key->NewKey);
                }
                if (nullo)
                    params[c].second = db::Value();
                else
                    try {
                        ValoreColonna(colonna.type, testo, table.ConvertText, params[c].second);
                    } catch (const condavero::EConvertError& errore) {
                        // Stops the whole import and names the place; the row is counted from 1,
                        // as a reader would.
                        throw vornbase::ErroreLettura("tabella " + table.Table + ", riga " +
                                                          std::to_string(archivio.SqlGetCurrentRow(id) + 1) +
                                                          ", colonna " + colonna.nome,
                                                      errore.what());
                    }
            }
            // Joins the non-empty unique values with a tab: A1 and 2024 give A1, a tab and 2024.
            // If all are empty the row takes no part in the test.
            std::string unico;
            for (const std::size_t c : uniche) {
                const std::string parte = params[c].second.IsNull() ? std::string() : TestoValore(params[c].second);
                if (!parte.empty())
                    unico += (unico.empty() ? "" : "\t") + parte;
            }
            if (!unico.empty())
                if (const auto found = table.UniqueIds.find(unico); found != table.UniqueIds.end())
                    trovato = std::to_string(found->second);
            if (trovato.empty()) {
                // The savepoint must be set before the insert, so that a refusal undoes this row
                // alone.
                PuntoRiga punto(copia.connection, copia.postgres);
                std::string nuova;
                try {
                    if (chiaveIdentita && copia.postgres) {
                        const db::ResultSet rs = copia.connection.Query(insert, params);
                        nuova = rs.RowCount() > 0 ? TestoValore(rs.Cells[0]) : std::string();
                    } else {
                        copia.connection.Execute(insert, params);
                        if (chiaveIdentita)
                            nuova = std::to_string(copia.connection.LastInsertId());
                        else if (parametroChiave >= 0)
                            nuova = TestoValore(params[static_cast<std::size_t>(parametroChiave)].second);
                    }
                    punto.Tieni();
                } catch (const db::ESqlError& error) {
                    // A lost connection is not a refusal of one row: no later row could be
                    // written, so the whole import fails.
                    if (error.ConnectionLost())
                        throw;
                    punto.Annulla();
                    // All refusals are counted but only the first reason is kept.
                    if (table.Refused++ == 0)
                        table.RefusalReason = error.what();
                    // Skips the key record below, so a refused row is unknown to later blocks.
                    continue;
                }
                // A row without a key value (a plain column) still keeps its twins out.
                if (!unico.empty())
                    table.UniqueIds.emplace(unico, static_cast<int>(Intero(nuova)));
                trovato = nuova;
            }
        }
        // Matched rows are recorded as well as inserted ones, so that later blocks can renumber
        // references to both.
        if (!table.KeyField.empty()) {
            std::string vecchia;
            // An integer key is read as a number and printed in plain decimal, other keys as their
            // text; this is the form FindKey is asked for later.
            if (colonnaChiave >= 0)
                vecchia = chiaveIntera ? std::to_string(archivio.SqlGetIntFieldByColumn(id, colonnaChiave, -1))
                                       : archivio.SqlGetTextFieldByColumn(id, colonnaChiave, -1).ToStdString();
            table.AddKey({std::move(vecchia), std::move(trovato)});
        }
    }
}
