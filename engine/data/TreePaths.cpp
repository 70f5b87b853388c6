/*
 * Gives the rows of a tree table text paths whose byte order lists each parent before its
 * descendants. One shared calculation reads the selection into memory, links rows to parents, cuts
 * loops and recomputes paths until they settle. One entry point returns those paths without
 * writing; the other writes the marked rows back in a transaction. The rows point at each other
 * inside one vector, so it must not grow once they are linked.
 */
#include "engine/data/TreePaths.h"

#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <cctype>
#include <exception>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

struct clsObjPath {
    bool Changed = false;
    int Id = 0;
    int ParentId = 0;
    // Points into the vector that holds this row too. Moving the vector keeps it valid; copying it
    // or adding rows would not.
    const clsObjPath* Parent = nullptr;
    std::string Path;
};

// The digits of one path level for a selection of count rows: enough that count + 1 needs no more.
int PathWidth(std::size_t count)
{
    // 24 rows need one digit, 25 need two and 675 need three. All levels share this width, so
    // crossing such a limit changes every path of the selection.
    int width = 1;
    for (std::size_t power = 26; power <= count + 1; power *= 26)
        ++width;
    return width;
}

std::string Digits(std::size_t position, int width)
{
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOP";
    // Leading zeros make text order equal to number order. At width 2, position 27 gives "11" and
    // position 36 gives "1A".
    std::string text(static_cast<std::size_t>(width), '0');
    for (auto i = static_cast<std::size_t>(width); i-- > 0 && position > 0; position /= 26)
        text[i] = kDigits[position % 26];
    return text;
}

bool SamePath(const std::string& a, const std::string& b)
{
    // Letter case is ignored, so a stored path that differs only in case does not cause a write.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<clsObjPath> ReadRows(const std::string& sql, const std::string& keyColumn,
                                 const std::string& parentColumn, const std::string& pathColumn)
{
    std::vector<clsObjPath> records;
    std::unordered_map<int, std::size_t> seen;
    try {
        clsSmartDataSet query(sql, false);
        if (query.GetDataSet() == nullptr)
            return records;
        for (; !query.Eof(); query.Next()) {
            clsObjPath record;
            record.Id = query.GetInt(keyColumn);
            record.ParentId = query.GetInt(parentColumn);
            record.Path = query.GetAnsiString(pathColumn);
            // The first row with a given key wins; later duplicates are left out and get no
            // position.
            if (seen.emplace(record.Id, records.size()).second)
                records.push_back(std::move(record));
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("ReadRows");
        // Rows read before a failure are dropped as well: with a partial selection, children would
        // seem to have lost their parents.
        records.clear();
    }
    return records;
}

// Each key of the list with its nulls first, as both databases read it: a null sorts first on one and last on the
// other when left alone.
std::string NulliPrima(const std::string& orderBy)
{
    // "Ordine,Nome" becomes "(Ordine is not null),Ordine,(Nome is not null),Nome"; false sorts
    // before true, which puts the nulls first. The list is split at every comma and each key is
    // repeated inside a test, so a key must hold no comma and no "desc".
    std::string out;
    std::size_t from = 0;
    while (from <= orderBy.size()) {
        std::size_t to = orderBy.find(',', from);
        if (to == std::string::npos)
            to = orderBy.size();
        const std::string key = orderBy.substr(from, to - from);
        out += (out.empty() ? "(" : ",(") + key + " is not null)," + key;
        from = to + 1;
    }
    return out;
}

// The selection's rows with the paths and parents they take; those that change are marked.
std::vector<clsObjPath> Calcola(const std::string& table, const std::string& keyColumn, const std::string& parentColumn,
                                const std::string& pathColumn, const std::string& condition,
                                const std::string& orderBy, const std::function<void(const char*, int, int)>& report)
{
    report("Ricerca ", 1, 4);
    std::string sql = "select * from " + table;
    if (!condition.empty())
        sql += " where " + condition;
    if (!orderBy.empty())
        sql += " order by " + NulliPrima(orderBy);
    std::vector<clsObjPath> records = ReadRows(sql, keyColumn, parentColumn, pathColumn);
    const std::size_t count = records.size();
    std::unordered_map<int, clsObjPath*> byId;
    // Takes addresses of the vector's elements, so records must keep its size from here on.
    for (clsObjPath& record : records)
        byId.emplace(record.Id, &record);

    report("Collegamento ", 2, 4);
    for (clsObjPath& record : records) {
        if (record.ParentId == 0)
            continue;
        const auto parent = byId.find(record.ParentId);
        if (parent != byId.end()) {
            record.Parent = parent->second;
        } else {
            // A parent outside the selection counts as missing, and the row becomes a root whose
            // parent is later written as null. A condition therefore has to select parents
            // together with their children.
            record.ParentId = 0;
            record.Changed = true;
        }
    }

    report("Verifica ", 3, 4);
    for (clsObjPath& record : records) {
        const clsObjPath* ancestor = record.Parent;
        // The step limit ends the walk for a row that hangs below a loop without being part of it.
        for (std::size_t step = 0; ancestor != nullptr && step < count; ++step, ancestor = ancestor->Parent)
            if (ancestor == &record) {
                // The first row found on a loop becomes a root, which opens the loop for the
                // others: with 1 under 2 and 2 under 1, and 1 read first, 1 becomes the root and 2
                // stays its child.
                record.Parent = nullptr;
                record.ParentId = 0;
                record.Changed = true;
                break;
            }
    }

    report("Aggiornamento ", 4, 4);
    const int width = PathWidth(count);
    // A child sorted before its parent is first computed from the parent's old path, so passes
    // repeat until one changes nothing. With a child at position 0, its parent at 1 and empty
    // stored paths, the child gets ".0", then ".1.0". Loops must be cut beforehand, or their paths
    // would grow without end.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t position = 0; position < count; ++position) {
            clsObjPath& record = records[position];
            const std::string candidate =
                (record.Parent != nullptr ? record.Parent->Path : std::string()) + "." + Digits(position, width);
            if (!SamePath(candidate, record.Path)) {
                record.Path = candidate;
                record.Changed = true;
                changed = true;
            }
        }
    }
    return records;
}

}  // namespace

std::unordered_map<int, std::string> CalcolaPercorsi(const std::string& table, const std::string& keyColumn,
                                                     const std::string& parentColumn, const std::string& pathColumn,
                                                     const std::string& condition, const std::string& orderBy)
{
    std::unordered_map<int, std::string> percorsi;
    // The calculation may have turned rows into roots; only their paths show it here, and the
    // table keeps its old parents.
    for (clsObjPath& record :
         Calcola(table, keyColumn, parentColumn, pathColumn, condition, orderBy, [](const char*, int, int) {}))
        percorsi.emplace(record.Id, std::move(record.Path));
    return percorsi;
}

int AggiornaPercorsi(const std::string& table, const std::string& keyColumn, const std::string& parentColumn,
                     const std::string& pathColumn, const std::string& condition, const std::string& orderBy,
                     const PercorsiProgress& progress)
{
    const auto report = [&](const char* text, int position, int total) {
        if (progress)
            progress(vornbase::clsString(text) + vornbase::clsString(table.c_str()) + "...", position, total, 0, 0);
    };
    const std::vector<clsObjPath> records =
        Calcola(table, keyColumn, parentColumn, pathColumn, condition, orderBy, report);
    const std::size_t count = records.size();

    if (sqlEngine == nullptr || count == 0)
        return static_cast<int>(count);
    try {
        clsTransaction scope(*sqlEngine);
        int row = 0;
        for (const clsObjPath& record : records) {
            // Unchanged rows are counted too, so the progress reaches its total.
            report("Aggiornamento ", ++row, static_cast<int>(count));
            if (!record.Changed)
                continue;
            // A failed row is undone alone; the others are still written.
            clsTransaction update(*sqlEngine);
            if (DbExecute("update " + table + " set " + pathColumn + "=" + condavero::StringaSql(record.Path) + "," +
                          parentColumn + "=" + (record.ParentId == 0 ? "null" : std::to_string(record.ParentId)) +
                          " where " + keyColumn + "=" + std::to_string(record.Id)) == 1)
                static_cast<void>(update.Commit());
        }
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception&) {
        // Nothing is reported: the rows stay as they were.
        vornbase::TracciaEccezione("AggiornaPercorsi");
    }
    // The number of rows selected, not of rows written; it is the same when the writing failed.
    return static_cast<int>(count);
}
