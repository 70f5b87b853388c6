// Lookups in the archive's tables, interpolation, archive searches, sheet range sums and row counts.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
#include <vector>

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/formula/SelectText.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/formula/clsParserArchive.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTField.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

// LookupFunction switches on these codes to choose the permitted argument counts, the shape of the
// select and the way the answer is read. SearchFunction and RangeFunction compare with plain
// numbers instead, each with the function's name or meaning beside it where one is given.
constexpr int FT = 257;
constexpr int FTY = 258;
constexpr int FMIN = 259;
constexpr int FMAX = 260;
constexpr int FGET = 268;
constexpr int FGETX = 269;
constexpr int FGETF = 270;
constexpr int FGETV = 271;
constexpr int FLIST = 272;

// A value that the function itself puts between single quotes: its own quotes are doubled, so it cannot end
// the literal.
clsString Quoted(const clsString& value)
{
    return value.Quote('\'');
}

// Commas go only between names, so an empty list gives an empty string and one name stands without
// a comma.
clsString Joined(const vornbase::clsStrings& names)
{
    clsString result;
    for (int i = 0; i < names.Count(); ++i) {
        if (i > 0) {
            result.AppendChar(',');
        }
        result.Append(names.GetValueAt(i));
    }
    return result;
}

// The items of a comma list, blanks trimmed at both ends.
std::vector<clsString> CommaItems(const clsString& list)
{
    std::vector<clsString> items;
    int reading = 0;
    // NextToken moves reading past each token and sets it to -1 after the last one. As reading
    // starts at 0, the body runs at least once and the result holds at least one item, which may
    // be empty; callers test for that themselves.
    while (reading != -1) {
        clsString item = list.NextToken(',', reading, false, false, 0);
        item.Trim(' ', true, false);
        items.push_back(item);
    }
    return items;
}

// A name the select carries as one word: letters, digits and '_', an '@' only first when asked.
bool PlainName(const clsString& name, bool atFirst)
{
    const char* text = name.Text();
    for (int i = 0; i < name.Length(); ++i) {
        // The cast matters because isalnum has no defined result for a negative char, which bytes
        // above 127 can be.
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) == 0 && c != '_' && !(i == 0 && atFirst && c == '@')) {
            return false;
        }
    }
    return !name.IsEmpty();
}

// A field name of the select list: a plain name, or one with an '@' first.
bool PlainFieldName(const clsString& name)
{
    return PlainName(name, true);
}

// A table name with a dot, a blank or an '@' fails here, and FT then takes the route through the
// select.
bool PlainTableName(const clsString& name)
{
    return PlainName(name, false);
}

// A constant the select carries unchanged between its quotes: no quote, blank or control byte.
bool PlainConstant(const clsString& value)
{
    const char* text = value.Text();
    for (int i = 0; i < value.Length(); ++i) {
        // Compared as unsigned, so bytes above 127 count as larger than a blank and pass; as
        // signed chars they would be refused with the control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c == '\'' || c == '"') {
            return false;
        }
    }
    // An empty constant is not plain, so an empty key is left to the select.
    return !value.IsEmpty();
}

// A query of the archive closed when it goes out of scope.
class clsOpenQuery {
public:
    // The query runs in the constructor. A negative id marks one that failed, and the archive must
    // outlive this object because the destructor calls it.
    clsOpenQuery(clsParserArchive& archive, const clsString& select, bool firstMatch)
        : archive_(archive), id_(archive.SqlQuery(select, firstMatch, clsString()))
    {
    }
    // A copy would hold the same id and close the query a second time.
    clsOpenQuery(const clsOpenQuery&) = delete;
    clsOpenQuery& operator=(const clsOpenQuery&) = delete;
    ~clsOpenQuery()
    {
        if (id_ >= 0) {
            archive_.SqlClose(id_);
        }
    }
    int Id() const noexcept { return id_; }
    bool Open() const noexcept { return id_ >= 0; }
    // False for a failed query as well as for one without rows. Callers that must tell the two
    // apart ask Open first, as FINTER does.
    bool HasRows() const { return id_ >= 0 && archive_.SqlGetRowCount(id_) > 0; }

private:
    clsParserArchive& archive_;
    int id_;
};

} // namespace

// Runs in stages: check the argument count, strip a trailing '?', try the keyed lookup for FT,
// otherwise build a select, run it and read the answer. Failures do not go through Fail as in
// SearchFunction and RangeFunction: an error value carrying the position is put in the result slot
// and 0 is returned, the same as on success.
int clsParser::LookupFunction(clsExpressionState& state, int code, int n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    // The result replaces argument 1, so whatever is needed from the arguments must be read before
    // the slot is set.
    clsOperando& slot = stack.At(base);
    // Arguments count from 1: with a base of 5, argument(3) is stack entry 7.
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    auto text = [&](int k) { return argument(k).ToString(); };
    auto errorResult = [&]() {
        slot.SetError(position);
        return 0;
    };

    // The count for FT, FMIN and FMAX: a table, a key for X and optionally one for Y. The switch
    // replaces it for the other codes.
    bool accepted = n == 2 || n == 3;
    switch (code) {
    case FLIST:
        // Four arguments are table, fields, condition and separator. The longer form adds a filter
        // field, a range table and the value that selects rows in it.
        accepted = n == 4 || n == 7;
        break;
    case FTY:
        accepted = n == 3 || n == 4;
        break;
    case FGET:
        // One argument is a whole statement; otherwise table, field and condition are all needed,
        // so two are too few.
        accepted = n >= 1 && n != 2;
        break;
    case FGETX:
    case FGETF:
    case FGETV:
        accepted = n >= 2;
        break;
    default:
        break;
    }
    if (!accepted || archive_ == nullptr) {
        return errorResult();
    }
    clsString table = text(1);
    // A '?' after the table name asks for the select's text instead of its answer: "Rates?"
    // becomes table "Rates" with explain set. A lone "?" leaves an empty name and ends in the
    // error below.
    const bool explain = !table.IsEmpty() && table.Text()[table.Length() - 1] == '?';
    if (explain) {
        table.Truncate(table.Length() - 1);
    }
    if (table.IsEmpty() || (n >= 2 && argument(2).IsError()) || (n == 3 && argument(3).IsError()) ||
        (n == 4 && argument(4).IsError())) {
        return errorResult();
    }

    // The field that FT, FTY, FMIN and FMAX return. FLIST also matches it in its range table.
    const clsString& field = ftField_;
    // A lookup of its keys goes straight to the table's rows; what they cannot answer goes through the select.
    if (code == FT && !explain && PlainTableName(table) && PlainFieldName(field)) {
        // With two arguments the Y entry is only a filler. The span below covers n - 1 entries, so
        // it leaves Y out when n is 2 and takes both when n is 3.
        const KeyEqual keys[] = {{clsString("X"), text(2)}, {clsString("Y"), n == 3 ? text(3) : clsString()}};
        const std::span<const KeyEqual> used(keys, static_cast<std::size_t>(n - 1));
        const bool plain = std::all_of(used.begin(), used.end(), [](const KeyEqual& key) {
            return PlainConstant(key.Constant);
        });
        clsString value;
        // Found and Missing both settle the lookup without a select. Unsure, which is also the
        // outcome when a key is not plain, falls through to the select below.
        const KeyLookup found = plain ? archive_->LookupByKey(table, used, field, value) : KeyLookup::Unsure;
        if (found == KeyLookup::Found) {
            slot.SetString(value);
            return 0;
        }
        if (found == KeyLookup::Missing) {
            return errorResult();
        }
    }
    clsString select;
    clsString readField;
    switch (code) {
    case FT:
    case FTY:
    case FMIN:
    case FMAX: {
        // FTY takes an element index before the keys.
        const int first = code == FTY ? 3 : 2;
        // For FT with three arguments first is 2, so the third is the Y key. FTY needs four
        // arguments for the same, its keys starting at 3.
        const bool withY = n == first + 1;
        // FMIN looks for the nearest key at or below the given one, FMAX for the nearest at or
        // above. With X values 10, 20 and 30 and a key of 25, FMIN reads the row of 20 and FMAX
        // that of 30.
        const char* comparison = code == FMIN ? "<=" : (code == FMAX ? ">=" : "=");
        select = clsString("select ") + field;
        if (code == FTY) {
            select = select + "[" + text(2) + "]";
        }
        select = select + ",X" + (withY ? ",Y" : "") + " from " + table + " where X" + comparison + Quoted(text(first));
        if (withY) {
            select = select + " and Y" + comparison + Quoted(text(first + 1));
        }
        // The sort puts the nearest row first, and only the first row is read. X decides before Y:
        // for keys 25 and 9, FMIN prefers a row with X 20 and Y 1 to one with X 10 and Y 5.
        if (code == FMIN) {
            select = select + (withY ? " order by X desc,Y desc" : " order by X desc");
        } else if (code == FMAX) {
            select = select + (withY ? " order by X asc,Y asc" : " order by X asc");
        }
        // The answer is read back by this name, for FTY too, without the index in brackets.
        readField = field;
        break;
    }
    case FGET:
        if (n == 1) {
            // A whole statement: only a select runs here.
            if (!IsSelectText(table)) {
                return errorResult();
            }
            // readField stays empty here, so the answer is the first column of the statement.
            select = table;
        } else {
            // A fifth argument adds columns to the select, but the value returned is still the
            // field of argument 2. The condition goes in as written, so it must bring its own
            // quotes.
            select = clsString("select ") + text(2) + (n >= 5 ? clsString(",") + text(5) : clsString()) + " from " +
                     table + " where " + text(3);
            readField = text(2);
        }
        break;
    case FLIST:
        // With seven arguments the filter field joins the select, since its column is looked up in
        // this same query further down.
        select = clsString("select ") + text(2) + (n == 7 ? clsString(",") + text(5) : clsString()) + " from " + table +
                 " where " + text(3);
        break;
    default: { // FGETX, FGETF, FGETV
        // FGETV has no field argument. Its field comes from the table's own field list below.
        clsString fields = code == FGETV ? clsString() : text(2);
        std::vector<clsString> prefixes;
        const bool fromList = code != FGETX;
        if (fromList) {
            if (const clsRowSet* rowSet = archive_->FindRowSet(table)) {
                if (code == FGETF) {
                    // Each FastGet item is put directly before a value, so it carries its own
                    // operator: items "A=" and "B=" with the values 1 and 2 give "A=1 and B=2".
                    // Without prefixes the values stand as conditions by themselves.
                    if (!rowSet->TableInfo().FastGet.IsEmpty()) {
                        prefixes = CommaItems(rowSet->TableInfo().FastGet);
                    }
                } else {
                    const std::vector<clsString> names = CommaItems(rowSet->GetFieldNames());
                    // The leading fields of the table are the keys, one for each value, and the
                    // field after them is returned. With three arguments fields 0 and 1 are
                    // compared and field 2 is read.
                    const std::size_t keys = static_cast<std::size_t>(n - 1);
                    if (names.size() <= keys || names[keys].IsEmpty()) {
                        // No field after the keys: nothing to return.
                        return errorResult();
                    }
                    fields = names[keys];
                    for (std::size_t i = 0; i < keys; ++i) {
                        prefixes.push_back(names[i] + "=");
                    }
                }
            } else if (code == FGETV) {
                // Without the row set FGETV has neither key names nor a field to read, whereas
                // FGETF can go on with the field from its argument.
                return errorResult();
            }
        }
        // The first argument not yet used: FGETV's values start right after the table, the others'
        // after the field.
        int next = code == FGETV ? 2 : 3;
        std::size_t item = 0;
        clsString conditions;
        clsString lastPart;
        for (;;) {
            // The loop outlasts the values while listed prefixes remain, because a prefix starting
            // with '_' needs no value of its own.
            if (next > n && !(fromList && item < prefixes.size())) {
                break;
            }
            clsString prefix;
            if (code == FGETX) {
                // FGETX alternates prefix and value in its arguments, so each round takes two of
                // them.
                prefix = text(next++);
            } else if (item < prefixes.size()) {
                prefix = prefixes[item++];
            }
            // A leading '_' reuses the previous value on the left of a further comparison. Prefix
            // "A<=", value 5 and prefix "_>=B" give "A<=5 and 5>=B".
            if (!prefix.IsEmpty() && prefix.Text()[0] == '_') {
                conditions = conditions + " and " + lastPart + prefix.FromPosition(1);
                continue;
            }
            // Prefixes beyond the last value have nothing to compare with.
            if (next > n) {
                // A last FGETX argument without a value is taken as a complete condition.
                if (code == FGETX && !prefix.IsEmpty()) {
                    conditions = conditions + (conditions.IsEmpty() ? "" : " and ") + prefix;
                }
                break;
            }
            if (!conditions.IsEmpty()) {
                conditions.AppendText(" and ");
            }
            conditions.Append(prefix);
            clsString value = text(next++);
            // FGETV's values become literals. FGETF and FGETX insert theirs as given, so text
            // values need quotes from the caller. lastPart keeps the form that was inserted.
            if (code == FGETV) {
                value = Quoted(value);
            }
            conditions.Append(value);
            lastPart = value;
        }
        select = clsString("select ") + fields + " from " + table;
        // Without conditions the where is left out, and the first row of the whole table answers.
        if (!conditions.IsEmpty()) {
            select = select + " where " + conditions;
        }
        break;
    }
    }

    if (explain) {
        slot.SetString(select);
        return 0;
    }
    // FMIN and FMAX depend on the order among all matches and FLIST visits each row, so these
    // three do not ask for the first match alone.
    const bool firstMatch = code != FMIN && code != FMAX && code != FLIST;
    const clsOpenQuery query(*archive_, select, firstMatch);
    if (!query.HasRows()) {
        return errorResult();
    }
    const int id = query.Id();
    archive_->SqlFirst(id);
    if (code != FLIST) {
        // An empty readField means the first column, as for a whole statement and for FGETX, FGETF
        // and FGETV.
        slot.SetString(readField.IsEmpty() ? archive_->SqlGetTextFieldByColumn(id, 0, -1)
                                           : archive_->SqlGetTextFieldByName(id, readField, -1));
        return 0;
    }

    std::vector<int> columns;
    for (const clsString& name : CommaItems(text(2))) {
        const int column = archive_->SqlGetFieldColumn(id, name);
        // Names the query does not know are dropped, and the remaining columns keep the order of
        // argument 2.
        if (column >= 0) {
            columns.push_back(column);
        }
    }
    const clsString separator = text(4);
    int filterColumn = -1;
    int range = -1;
    if (n == 7) {
        filterColumn = archive_->SqlGetFieldColumn(id, text(5));
        // These rows are the permitted ranges: those of the table in argument 6 whose field equals
        // argument 7, with X and Y handed to the range search below.
        range = archive_->SqlQuery(clsString("select ") + field + ",X,Y from " + text(6) + " where " + field + "=" +
                                       Quoted(text(7)) + " order by X,Y",
                                   false, clsString());
    }
    clsString result;
    bool first = true;
    clsTField<clsString> value;
    do {
        if (range >= 0) {
            const clsString filter = archive_->SqlGetTextFieldByColumn(id, filterColumn, -1);
            // A row with an empty filter value is listed without a range check.
            if (!filter.IsEmpty()) {
                value.SetFromText(filter, 0);
                if (archive_->SqlFindRowByRange(range, clsString("X"), clsString("Y"), value, false) < 0) {
                    // In a do-while loop, continue goes to the condition, so SqlNext still moves
                    // to the next row.
                    continue;
                }
            }
        }
        for (const int column : columns) {
            // One flag serves all rows and columns, so the separator does not mark row ends: two
            // rows of columns a and b with ";" give "a1;b1;a2;b2".
            if (!first) {
                result.Append(separator);
            }
            first = false;
            result.Append(archive_->SqlGetTextFieldByColumn(id, column, -1));
        }
    } while (archive_->SqlNext(id) >= 0);
    // This id has no clsOpenQuery around it, so a return added above this point would have to
    // close it as well.
    if (range >= 0) {
        archive_->SqlClose(range);
    }
    slot.SetString(result);
    return 0;
}

// Handles FINTER, the searches of code 274, whose first argument is a mode word, and code 275, a
// value search without that word. Unlike LookupFunction it reports failures through Fail with an
// error number.
int clsParser::SearchFunction(clsExpressionState& state, int code, int n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    auto text = [&](int k) { return argument(k).ToString(); };
    if (archive_ == nullptr) {
        return Fail(state, 7, position);
    }
    if (code == 261) { // FINTER
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const double x = argument(2).ToDouble();
        const clsString table = text(1);
        const clsString key = Quoted(text(2));
        const clsString& field = ftField_;
        // Side 0 holds the X and the value of the nearest row at or below x, side 1 those of the
        // nearest at or above.
        double points[2][2] = {{0, 0}, {0, 0}};
        bool found[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            const clsString select = clsString("select X,") + field + " from " + table + " where X" +
                                     (side == 0 ? "<=" : ">=") + key + (side == 0 ? " order by X desc" : " order by X asc");
            // Declared inside the loop, so the first side's query is closed before the second one
            // opens.
            const clsOpenQuery query(*archive_, select, false);
            // A query that fails is an error, while one without rows only leaves this side
            // unfound.
            if (!query.Open()) {
                return Fail(state, 15, position);
            }
            if (query.HasRows()) {
                archive_->SqlFirst(query.Id());
                const clsString xText = archive_->SqlGetTextFieldByName(query.Id(), clsString("X"), -1);
                if (xText.Length() >= 8192) {
                    return Fail(state, 15, position);
                }
                points[side][0] = xText.ToDouble(0, false);
                points[side][1] = archive_->SqlGetTextFieldByName(query.Id(), field, -1).ToDouble(0, false);
                found[side] = true;
            }
        }
        // Outside the table's keys the one side found is used for both, so the result stays flat:
        // below a smallest X of 10 it is the value at 10. With neither side found, both points
        // stay zero and so does the result.
        if (!found[0] && found[1]) {
            points[0][0] = points[1][0];
            points[0][1] = points[1][1];
        } else if (found[0] && !found[1]) {
            points[1][0] = points[0][0];
            points[1][1] = points[0][1];
        }
        const double xBelow = points[0][0];
        const double yBelow = points[0][1];
        const double xAbove = points[1][0];
        const double yAbove = points[1][1];
        double result = yBelow;
        // An exact hit gives the same row on both sides, and equal values skip the division by a
        // zero distance. The same X with two different values has no answer and fails.
        if (yAbove != yBelow) {
            if (xAbove == xBelow) {
                return Fail(state, 15, position);
            }
            // An interpolated value loses its fraction: between (10, 100) and (20, 205), x = 15
            // gives 152.5 and the result is 152.
            result = static_cast<double>(
                TruncateToInt64(yBelow + (x - xBelow) * (yAbove - yBelow) / (xAbove - xBelow)));
        }
        slot.SetDouble(result);
        return 0;
    }
    if (n == 0) {
        return Fail(state, 8, position);
    }
    // Code 275 has no mode word, so its first argument is already a value to search for.
    const clsString mode = code == 275 ? clsString("value") : text(1);
    auto is = [&mode](const char* word) {
        return mode.Length() == static_cast<int>(std::char_traits<char>::length(word)) &&
               mode.Compare(clsString(word), false) == 0;
    };
    vornbase::clsStrings names;
    clsString result;
    if (code == 274 && is("table") && n == 2) {
        result = archive_->GetTableFolderPath(text(2));
    } else if (code == 274 && is("tables")) {
        archive_->ListTables(names, -1, false, false);
        result = Joined(names);
    } else if (code == 274 && is("tables formula") && n == 2) {
        const clsString formula = text(2);
        vornbase::clsStrings all;
        archive_->ListTables(all, -1, false, false);
        // The rows are counted between EnterState and LeaveState, and LeaveState is called only
        // after a successful EnterState. If that fails, the list stays empty.
        if (EnterState() >= 0) {
            for (int i = 0; i < all.Count(); ++i) {
                const clsString name = all.GetValueAt(i);
                clsRowSet* rowSet = archive_->FindRowSet(name);
                if (rowSet != nullptr && rowSet->CountRows(formula, true) > 0) {
                    names.AddEntry(name, name);
                }
            }
            LeaveState();
        }
        result = Joined(names);
    } else if (code == 274 && is("folder")) {
        result = clsString("#") + text(1) + "#";
    } else if (is("value") && (code == 275 || n >= 3)) {
        // Code 274 names its field in argument 2 and lists values from argument 3 on, hence the
        // minimum of three. Code 275 uses the default field and treats each argument as a value.
        const clsString fieldName = code == 275 ? ftField_ : text(2);
        vornbase::clsCStrings values;
        for (int k = code == 275 ? 1 : 3; k <= n; ++k) {
            values.AddCopies(text(k), 1);
        }
        std::vector<int> hits;
        archive_->SearchTablesByValues(fieldName, values, names, hits, 2);
        result = Joined(names);
    } else {
        // Reached for an unknown mode word and also for a known one with the wrong number of
        // arguments.
        return Fail(state, 8, position);
    }
    slot.SetString(result);
    return 0;
}

// FRCOUNT counts the rows of a table and FRADD adds numbers and the cells of sheet ranges. For
// other codes the slot is left alone, which makes argument 1 the result.
int clsParser::RangeFunction(clsExpressionState& state, int code, int n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    if (archive_ == nullptr) {
        return Fail(state, 7, position);
    }
    if (code == 362) { // FRCOUNT
        if (n != 2) {
            return Fail(state, 8, position);
        }
        clsString select = clsString("select * from ") + argument(1).ToString();
        const clsString condition = argument(2).ToString();
        // An empty condition counts the whole table. A query that fails is an error, but one
        // without rows gives 0.
        if (!condition.IsEmpty()) {
            select = select + " where " + condition;
        }
        const clsOpenQuery query(*archive_, select, false);
        if (!query.Open()) {
            return Fail(state, 8, position);
        }
        slot.SetInt(archive_->SqlGetRowCount(query.Id()));
        return 0;
    }
    if (code != 366) { // FRADD and the other names keep argument 1
        return 0;
    }
    double total = 0;
    // The cell table and its column numbers are looked up at the first range that names a sheet
    // and kept for later ranges.
    clsRowSet* cells = nullptr;
    int sheetColumn = -1;
    int rowColumn = -1;
    int columnColumn = -1;
    int valueColumn = -1;
    for (int k = 1; k <= n; ++k) {
        const clsOperando& value = argument(k);
        if (value.GetKind() != clsOperando::RangeKind) {
            total += value.ToDouble();
            continue;
        }
        const clsString range = value.ToString();
        const int dot = range.FindChar('.');
        // A range that names no sheet adds nothing.
        if (dot < 0) {
            continue;
        }
        // The text before the dot is the sheet, with '$' stripped: "$Main.A1:B3" gives the sheet
        // code "Main" and the corners A1 and B3.
        clsString sheetCode = range.Left(dot);
        sheetCode.Trim('$', true, false);
        int reading = dot + 1;
        const clsString firstCorner = range.NextToken(':', reading, false, false, 0);
        const clsString secondCorner = range.NextToken(':', reading, false, false, 0);
        int row1 = 0;
        int column1 = 0;
        int row2 = 0;
        int column2 = 0;
        firstCorner.ParseCellReference(row1, column1);
        secondCorner.ParseCellReference(row2, column2);
        // Corners may come in either order. After the swaps B3:A1 covers the same cells as A1:B3,
        // and the tests below rely on low before high.
        if (row2 < row1) {
            std::swap(row1, row2);
        }
        if (column2 < column1) {
            std::swap(column1, column2);
        }
        // The number of cells in the range, 6 for A1:B3. The scan stops after that many matching
        // rows. The widening to long long keeps the product of a very large range from overflowing
        // an int.
        long long remaining = (static_cast<long long>(column2) - column1 + 1) * (static_cast<long long>(row2) - row1 + 1);
        const int sheet = archive_->QueryInt(clsString("select idSheet from ZSYST_SHEETS where Code=") + Quoted(sheetCode), 0,
                                             false);
        if (cells == nullptr) {
            cells = archive_->FindRowSet(clsString("ZSYST_CELLS"));
            if (cells == nullptr) {
                break;
            }
            sheetColumn = cells->GetFieldIndex(clsString("idSheet"));
            columnColumn = cells->GetFieldIndex(clsString("Column"));
            rowColumn = cells->GetFieldIndex(clsString("Row"));
            valueColumn = cells->GetFieldIndex(clsString("Value"));
        }
        // The rows are read by index, so the table's cursor stays where it was.
        const int rows = cells->GetRowCount();
        for (int row = 0; row < rows && remaining > 0; ++row) {
            // Deleted and hidden rows and those of other sheets are left out. They do not count
            // against remaining either.
            if (cells->GetRow(row) == nullptr || cells->GetDeleted(row) || cells->GetHidden(row) ||
                cells->GetIntFieldByColumn(sheetColumn, row, -1) != sheet) {
                continue;
            }
            const int cellRow = cells->GetIntFieldByColumn(rowColumn, row, -1);
            const int cellColumn = cells->GetIntFieldByColumn(columnColumn, row, -1);
            if (cellRow >= row1 && cellRow <= row2 && cellColumn >= column1 && cellColumn <= column2) {
                --remaining;
                total += cells->GetTextFieldByColumn(valueColumn, row, -1).ToDouble(0, false);
            }
        }
    }
    slot.SetDouble(total);
    return 0;
}

} // namespace ferrolo
