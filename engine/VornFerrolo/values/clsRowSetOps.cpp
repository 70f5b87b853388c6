/*
 * Reorders, filters, folds and joins the rows that a row set holds in rows_, a vector of owned
 * pointers in which a null slot stands for a row that is gone. The larger operations read keys or
 * solve formulas first, count their memory against the row budget and move rows last. DistinctRows
 * relies on Sort to bring equal keys together, and MergeColumn relies on DistinctRows; Join runs a
 * second query and walks two sorted sides in step. Row indexes taken before a sort or a pack do
 * not hold afterwards.
 */
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/RowKeys.h"
#include "engine/VornFerrolo/values/SqlText.h"

#include "engine/VornBase/clsCStrings.h"

#include <algorithm>
#include <numeric>

namespace ferrolo {

using namespace sqltext;

namespace {

// One unknown name gives an empty list instead of a shorter one, so positions in a non-empty
// result match the positions of the names.
std::vector<int> FieldIndexes(const clsRowSet& rowSet, const clsString& names)
{
    std::vector<int> indexes;
    for (const clsString& name : SplitList(names, ',', true)) {
        const int index = rowSet.GetFieldIndex(name);
        if (index < 0)
            return {};
        indexes.push_back(index);
    }
    return indexes;
}

// True when every field the sort list names is known, as Sort asks before it orders anything.
bool SortableBy(const clsRowSet& rowSet, const clsString& fields)
{
    // The cut at the first blank has to stay the same as in Sort: "price desc" asks for the field
    // price, and the word behind it is not checked.
    for (const clsString& token : SplitList(fields, ',', true)) {
        if (token.IsEmpty())
            continue;
        const int blank = token.FindChar(' ');
        if (rowSet.GetFieldIndex(blank < 0 ? token : token.Left(blank)) < 0)
            return false;
    }
    return true;
}

// The rows' key values (row i's k-th key at i * width + k), read once in the rows' order, and the row indexes
// in ascending key order; rows with equal keys keep their order, as Sort keeps them.
struct SortedRows {
    std::vector<rowkeys::Key> keys;
    // order[p] is the row at sorted place p, so that row's k-th key lies at order[p] * width + k.
    // With two keys, the second key of row 3 is keys[7].
    std::vector<std::size_t> order;
    // The row holding each row's values.
    std::vector<const clsRowData*> data;
};

// What sorting the rows holds while it runs is counted in held, the keys' texts as they are read.
SortedRows SortRows(const std::vector<std::unique_ptr<clsRow>>& rows, const std::vector<int>& columns,
                    const std::vector<char>& types, std::string& texts, clsHeldBytes& held)
{
    // No slot of rows may be null, because they are dereferenced unchecked below. Join takes the
    // null slots out of both sides before it comes here.
    const std::size_t width = columns.size();
    held.Take(static_cast<std::int64_t>(rows.size() * (width * sizeof(rowkeys::Key) + sizeof(const clsRowData*) +
                                                       sizeof(std::size_t))));
    SortedRows sorted;
    sorted.keys.resize(rows.size() * width);
    sorted.data.resize(rows.size());
    // Counting starts at the present size of texts, so that text already in the buffer is not
    // counted a second time.
    std::size_t counted = texts.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sorted.data[i] = rows[i]->GetDataRow();
        for (std::size_t k = 0; k < width; ++k)
            sorted.keys[i * width + k] = rowkeys::Read(rows[i]->GetField(columns[k]), types[k], texts);
        held.Take(static_cast<std::int64_t>(texts.size() - counted));
        counted = texts.size();
    }
    // A growing string may move its buffer, so text keys can be tied to their characters only when
    // texts is complete. This has to come after the last Read and before the first Compare.
    rowkeys::Finish(sorted.keys, texts);
    sorted.order.resize(rows.size());
    std::iota(sorted.order.begin(), sorted.order.end(), std::size_t{0});
    const rowkeys::Key* keys = sorted.keys.data();
    std::sort(sorted.order.begin(), sorted.order.end(), [keys, width](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < width; ++k) {
            const int c = rowkeys::Compare(keys[a * width + k], keys[b * width + k]);
            if (c != 0)
                return c < 0;
        }
        // std::sort does not keep equal elements in order by itself; the row index as last key
        // does that and makes the result the same on each run.
        return a < b;
    });
    return sorted;
}

} // namespace

// Closes the gaps left by null slots and keeps the order of the rest: A, null, B becomes A, B.
// Rows behind a gap get lower indexes, so a loop that still uses old indexes must end before this
// call.
void clsRowSet::PackRows()
{
    NoteRowsChanged();
    rows_.erase(std::remove(rows_.begin(), rows_.end(), nullptr), rows_.end());
}

// With allRows the answer runs from 0 to the last slot, null slots included. Otherwise the given
// list comes back as it is, without a range check.
std::vector<int> clsRowSet::ChosenRows(bool allRows, const std::vector<int>& rows) const
{
    if (!allRows)
        return rows;
    std::vector<int> every(rows_.size());
    std::iota(every.begin(), every.end(), 0);
    return every;
}

// The first row whose data lies in another row set decides the answer. If the rows all belong to
// this set, it is this set; with no rows at all it is the source, or this set when there is no
// source.
clsRowSet* clsRowSet::DataRowSet()
{
    // A query's rows of its own, left by a fold, hold no table's data: the next row tells.
    bool own = false;
    for (const auto& row : rows_) {
        if (!row)
            continue;
        clsRowSet* data = row->GetDataRowSet();
        if (data != nullptr && data != this)
            return data;
        own = true;
    }
    return own || !source_ ? this : source_;
}

// Takes a list such as "city,price desc" and returns 1, or 0 for an unknown field, in which case
// no row has moved. On success current_ is 0, also when the list is empty or there are fewer than
// two rows to order.
int clsRowSet::Sort(const clsString& fields)
{
    std::vector<int> keys;
    for (const clsString& token : SplitList(fields, ',', true)) {
        if (token.IsEmpty())
            continue;
        const int blank = token.FindChar(' ');
        const clsString name = blank < 0 ? token : token.Left(blank);
        clsString rest = blank < 0 ? clsString() : token.Mid(blank + 1);
        rest.Trim(' ');
        const int index = GetFieldIndex(name);
        if (index < 0)
            return 0;
        // The column is stored one higher so that its sign can carry the direction even for column
        // 0: column 0 descending is -1, column 4 ascending is 5. A word other than desc after the
        // name sorts ascending.
        keys.push_back(SameNoCase(rest, "desc") ? -(index + 1) : index + 1);
    }
    if (!keys.empty() && rows_.size() >= 2) {
        PackRows();
        // Each row's key values are read once. The first key travels with its row's index, so that most
        // comparisons read neither the rows nor the other keys; equal keys keep their rows' order, which the index
        // decides.
        struct Entry {
            rowkeys::Key first;
            std::size_t index;
        };
        const std::size_t width = keys.size();
        // What the sort holds while it runs counts against the row budget, before any row moves.
        clsHeldBytes held;
        held.Take(static_cast<std::int64_t>(rows_.size() * (sizeof(Entry) + (width - 1) * sizeof(rowkeys::Key) +
                                                            sizeof(std::unique_ptr<clsRow>))));
        std::vector<Entry> order(rows_.size());
        // The first key is left out here, so key k of row i lies at i * (width - 1) + k - 1. With
        // three keys, the third key (k = 2) of row 2 is at 5.
        std::vector<rowkeys::Key> others(rows_.size() * (width - 1));
        std::string texts;
        std::size_t counted = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int column = std::abs(keys[k]) - 1;
            const char type = GetFieldTypeByColumn(column);
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                PrefetchRowsAhead(rows_, i);
                const rowkeys::Key key = rowkeys::Read(rows_[i]->GetField(column), type, texts);
                if (k == 0)
                    order[i] = Entry{key, i};
                else
                    others[i * (width - 1) + k - 1] = key;
                held.Take(static_cast<std::int64_t>(texts.size() - counted));
                counted = texts.size();
            }
        }
        // Until now a text key holds its offset in texts, since the buffer may move while it
        // grows. Now that reading is over the offset becomes a pointer, and texts must not grow
        // again before the sort ends.
        for (Entry& entry : order) {
            if (entry.first.kind == rowkeys::Key::Text)
                entry.first.folded = texts.data() + entry.first.unsignedInteger;
        }
        rowkeys::Finish(others, texts);
        const bool firstDescending = keys[0] < 0;
        std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
            int c = rowkeys::Compare(a.first, b.first);
            if (c != 0)
                return firstDescending ? c > 0 : c < 0;
            for (std::size_t k = 1; k < width; ++k) {
                c = rowkeys::Compare(others[a.index * (width - 1) + k - 1], others[b.index * (width - 1) + k - 1]);
                if (c != 0)
                    return keys[k] < 0 ? c > 0 : c < 0;
            }
            // The tie on the index is not turned round for a descending key, so equal rows keep
            // their former order in both directions.
            return a.index < b.index;
        });
        std::vector<std::unique_ptr<clsRow>> sorted;
        sorted.reserve(rows_.size());
        // Each index stands once in order, so each row is moved out exactly once and none stays
        // behind in the vector that is replaced.
        for (const Entry& entry : order)
            sorted.push_back(std::move(rows_[entry.index]));
        rows_ = std::move(sorted);
        NoteRowsChanged();
    }
    current_ = 0;
    return 1;
}

// Keeps the rows for which the formula gives a number other than 0: results 1, 0 and 7 keep the
// first and third row. Returns the new row count, or -1 without a parser or when the formula
// fails.
int clsRowSet::FilterRows(const clsString& formula)
{
    ParserServices* parser = Parser();
    if (!parser)
        return -1;
    // A null slot keeps its 1, as it needs no verdict; PackRows takes it out at the end.
    std::vector<char> keep(rows_.size(), 1);
    parser->PushVariables();
    bool failed = false;
    for (std::size_t i = 0; i < rows_.size() && !failed; ++i) {
        if (!rows_[i])
            continue;
        AddVariables(info_.TableName, static_cast<int>(i));
        clsString result;
        failed = parser->Solve(formula, result, false, false) != 0;
        int value = 0;
        result.GetInt(value);
        keep[i] = value != 0;
    }
    parser->PopVariables();
    if (failed)
        return -1;
    // Rows are dropped only after the whole pass has succeeded. A formula that fails on row 5
    // leaves rows 0 to 4 in place, even those that gave 0.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!keep[i])
            rows_[i].reset();
    }
    PackRows();
    return GetRowCount();
}

// Counts as FilterRows selects, but leaves the rows alone. With stopAtFirst the answer is 0 or 1,
// which is enough to ask whether a match exists.
int clsRowSet::CountRows(const clsString& formula, bool stopAtFirst)
{
    ParserServices* parser = Parser();
    if (!parser)
        return -1;
    int count = 0;
    bool failed = false;
    parser->PushVariables();
    for (std::size_t i = 0; i < rows_.size() && !failed; ++i) {
        if (!rows_[i])
            continue;
        AddVariables(info_.TableName, static_cast<int>(i));
        clsString result;
        failed = parser->Solve(formula, result, false, false) != 0;
        int value = 0;
        result.GetInt(value);
        if (value != 0) {
            ++count;
            if (stopAtFirst)
                break;
        }
    }
    parser->PopVariables();
    // A failed formula outweighs what was counted before it: the caller gets -1, not a partial
    // count.
    return failed ? -1 : count;
}

int clsRowSet::DistinctRows(const clsString& keys, const clsString& mergeField, const clsString& separator,
                            bool allRows, const std::vector<int>& rows)
{
    std::vector<int> chosenIds;
    if (!allRows) {
        // The Sort below changes positions, so the chosen rows are remembered by object id. A
        // position without a row is passed over, and the ids are sorted afterwards for the binary
        // search.
        for (int row : rows) {
            if (const clsRow* found = GetRow(row))
                chosenIds.push_back(found->GetIdObj());
        }
        std::sort(chosenIds.begin(), chosenIds.end());
    }
    const clsString keyNames = (keys.IsEmpty() || keys == clsString("*")) ? GetFieldNames() : keys;
    const std::vector<int> keyIndexes = FieldIndexes(*this, keyNames);
    const int merge = GetFieldIndex(mergeField);
    clsString sortFields = keyNames;
    // With the merge field as last sort key, the rows of one group stand in the order of that
    // field, and so do the texts when they are joined.
    if (merge >= 0)
        sortFields.AppendSeparated(mergeField, ",");
    Sort(sortFields);
    // The rows that go into the row before them with the same keys, found first: what the merged texts add counts
    // against the row budget before any row changes, and each merged text is made once. Each pair holds the slot of
    // the row that starts the group and the row folded into it.
    std::vector<std::pair<std::size_t, clsRow*>> merged;
    clsHeldBytes held;
    std::int64_t growth = 0;
    // An index past the end means that no group is open yet, so the first row considered starts
    // one.
    std::size_t group = rows_.size();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        clsRow* row = rows_[i].get();
        // A row that was not chosen is stepped over without closing the group, so chosen rows on
        // either side of it can still fold together.
        if (!row || (!allRows && !std::binary_search(chosenIds.begin(), chosenIds.end(), row->GetIdObj())))
            continue;
        bool same = group < rows_.size();
        for (std::size_t k = 0; same && k < keyIndexes.size(); ++k)
            same = row->CompareWithRow(keyIndexes[k], rows_[group].get(), keyIndexes[k]) == 0;
        if (!same) {
            group = i;
            continue;
        }
        // sizeof does not evaluate its operand, so asking for front() is valid while merged is
        // still empty.
        held.Take(static_cast<std::int64_t>(sizeof(merged.front())));
        if (merge >= 0) {
            // Joining a, b and c with ; gives a;b;c. The first row grows by 2 for ;b and by 2 for
            // ;c, so growth is 4.
            growth += separator.Length() + row->GetTextValue(merge, 0).Length();
            // A query's group row takes the joined text in a copy of its own.
            if (merged.empty() || merged.back().first != group)
                growth += rows_[group]->GetDataRowSet() != this ? RowCost(*rows_[group]) : 0;
        }
        merged.emplace_back(group, row);
    }
    Charge(growth);
    // A query folds its own rows: its table's rows, which other readers share, stay as they are.
    const auto fold = [this](clsRow& row) {
        if (row.GetDataRowSet() == this)
            row.SetDeleted();
        else
            row.SetDeletedHere();
    };
    // The pairs were gathered in slot order, so those of one group are neighbours. The inner loop
    // moves at past the whole group, which is why this loop has no step of its own.
    for (std::size_t at = 0; at < merged.size();) {
        const std::size_t slot = merged[at].first;
        clsRow* into = rows_[slot].get();
        clsString joined = merge >= 0 ? into->GetTextValue(merge, 0) : clsString();
        for (; at < merged.size() && merged[at].first == slot; ++at) {
            if (merge >= 0) {
                joined.Append(separator);
                joined.Append(merged[at].second->GetTextValue(merge, 0));
            }
            fold(*merged[at].second);
        }
        if (merge < 0)
            continue;
        if (into->GetDataRowSet() != this) {
            auto own = std::make_unique<clsRowData>(this, false);
            own->ReserveValues(GetFieldCount());
            for (int column = 0; column < GetFieldCount(); ++column) {
                // A missing value becomes an empty field of the column's type, so that the values
                // after it stay at their column positions.
                const clsField* value = into->GetField(column);
                own->AppendField(value != nullptr ? value->Clone() : MakeField(GetFieldTypeByColumn(column)));
            }
            // The copy takes over the object id, so a lookup by id finds the group's row as
            // before.
            own->SetObjectId(into->GetIdObj());
            // The former row object dies with this assignment, so into has to be read again. The
            // pointers in merged stay valid: they name folded rows, while the row replaced is the
            // one that starts its group.
            rows_[slot] = std::move(own);
            into = rows_[slot].get();
        }
        into->SetTextValue(merge, joined, 0);
    }
    PackRows();
    return GetRowCount();
}

// Folds rows that agree in all columns but mergeField, by handing the other names to DistinctRows
// as keys. If there is no other column, the key list is empty, which DistinctRows takes to mean
// all fields.
int clsRowSet::MergeColumn(const clsString& mergeField, const clsString& separator, bool allRows,
                           const std::vector<int>& rows)
{
    clsString keys;
    for (int i = 0; i < GetFieldCount(); ++i) {
        const clsString name = GetFieldName(i);
        if (name.Length() != mergeField.Length() || name.Compare(mergeField, false) != 0)
            keys.AppendSeparated(name, ",");
    }
    return DistinctRows(keys, mergeField, separator, allRows, rows);
}

// Joins the rows held here with those of rightTable. Kind 1 keeps left rows without a partner,
// kind 2 keeps such right rows, and other kinds keep matches only. Returns the row count or -1; on
// failure the rows are cleared, except when the two key lists differ in length, where nothing has
// been touched yet.
int clsRowSet::Join(int kind, const clsString& list, const clsString& leftKeys, const clsString& rightKeys,
                    const clsString& rightTable)
{
    const std::vector<clsString> leftNames = SplitList(leftKeys, ',', true);
    const clsString qualifier = rightTable + ".";
    const std::vector<clsString> rightNames = SplitList(WithoutQualifier(rightKeys, qualifier), ',', true);
    if (leftNames.size() != rightNames.size())
        return -1;
    if (!SortableBy(*this, leftKeys)) {
        Clear();
        return -1;
    }
    if (!archive_) {
        Clear();
        return -1;
    }
    clsString rightOrder;
    for (const clsString& name : rightNames)
        rightOrder.AppendSeparated(name, ",");
    // The right rows are put in key order here, where their keys are read once.
    const clsString statement = clsString("select ") + WithoutQualifier(list, qualifier) + " from " + rightTable;
    const int query = archive_->SqlQuery(statement, false, clsString());
    clsRowSet* right = archive_->GetQueryRowSet(query);
    // A right table that does not open is a failure, not an empty join; so is a right key it does not have.
    if (!right || (!right->rows_.empty() && !SortableBy(*right, rightOrder))) {
        Clear();
        archive_->SqlClose(query);
        return -1;
    }
    try {
        {
            // Right columns get their table's name in front, so that a field called id on both
            // sides stays two distinct columns and the right keys are looked up by their full
            // names.
            right->info_.SetPrefix(qualifier, true);
            std::vector<std::unique_ptr<clsRow>> left;
            // The left rows leave rows_ so that the result can be built there, while left keeps
            // them alive until their values are copied.
            left.swap(rows_);
            NoteRowsChanged();
            left.erase(std::remove(left.begin(), left.end(), nullptr), left.end());
            // This has to be read before the right fields are added: it is the border between left
            // and right columns in a joined row.
            const int offset = GetFieldCount();
            for (int i = 0; i < right->GetFieldCount(); ++i)
                info_.AddField(right->GetFieldName(i), right->GetFieldTypeByColumn(i), false);
            std::vector<int> leftColumns;
            std::vector<int> rightColumns;
            for (std::size_t k = 0; k < leftNames.size(); ++k) {
                leftColumns.push_back(GetFieldIndex(leftNames[k]));
                rightColumns.push_back(right->GetFieldIndex(qualifier + rightNames[k]));
            }
            const bool keysFound = std::none_of(leftColumns.begin(), leftColumns.end(), [](int c) { return c < 0; })
                                   && std::none_of(rightColumns.begin(), rightColumns.end(),
                                                   [](int c) { return c < 0; });
            if (keysFound) {
                // After this, indexes into right->rows_ have to stay fixed, since the sorted
                // order, the costs and the pairs refer to them.
                right->PackRows();
                const std::size_t width = leftColumns.size();
                std::vector<char> leftTypes;
                std::vector<char> rightTypes;
                for (std::size_t k = 0; k < width; ++k) {
                    leftTypes.push_back(GetFieldTypeByColumn(leftColumns[k]));
                    rightTypes.push_back(right->GetFieldTypeByColumn(rightColumns[k]));
                }
                std::string leftTexts;
                std::string rightTexts;
                // The keys and the pairs are held while the join runs; each pair counts its row before it is made.
                clsHeldBytes held;
                const SortedRows leftSorted = SortRows(left, leftColumns, leftTypes, leftTexts, held);
                const SortedRows rightSorted = SortRows(right->rows_, rightColumns, rightTypes, rightTexts, held);
                // Keys of two types are never equal: they order by type letter.
                auto compare = [&](std::size_t i, std::size_t j) {
                    // i and j are places in the two sorted orders, not row indexes; order turns
                    // them into rows.
                    const rowkeys::Key* a = leftSorted.keys.data() + leftSorted.order[i] * width;
                    const rowkeys::Key* b = rightSorted.keys.data() + rightSorted.order[j] * width;
                    for (std::size_t k = 0; k < width; ++k) {
                        const int c = leftTypes[k] != rightTypes[k] ? (leftTypes[k] < rightTypes[k] ? -1 : 1)
                                                                    : rowkeys::Compare(a[k], b[k]);
                        if (c != 0)
                            return c;
                    }
                    return 0;
                };
                // The pairs of rows in the result's order, then the rows built from them.
                std::vector<std::pair<std::size_t, std::size_t>> pairs;
                // Marks the missing side of a pair in a left or right join. It is the largest
                // size_t, which no row index reaches.
                constexpr std::size_t none = static_cast<std::size_t>(-1);
                const std::int64_t fixedCost = kRowCostBytes + kValueCostBytes * GetFieldCount() +
                                               static_cast<std::int64_t>(sizeof(pairs.front()));
                // The bytes of each source row's values, read once each.
                std::vector<std::int64_t> leftCost(left.size(), -1);
                std::vector<std::int64_t> rightCost(right->rows_.size(), -1);
                const auto cost = [](std::vector<std::int64_t>& costs, const std::vector<std::unique_ptr<clsRow>>& rows,
                                     std::size_t at) {
                    if (at == none)
                        return std::int64_t{0};
                    std::int64_t& known = costs[at];
                    // RowCost includes the fixed share of the row and of its values, which
                    // fixedCost already counts for the joined row. What is left after taking them
                    // off is the bytes the values need beyond that.
                    if (known < 0)
                        known = RowCost(*rows[at]) - kRowCostBytes - kValueCostBytes * rows[at]->GetFieldCount();
                    return known;
                };
                const auto pair = [&](std::size_t i, std::size_t j) {
                    Charge(fixedCost + cost(leftCost, left, i) + cost(rightCost, right->rows_, j));
                    pairs.emplace_back(i, j);
                };
                held.Take(static_cast<std::int64_t>((left.size() + right->rows_.size()) * sizeof(std::int64_t)));
                pairs.reserve(left.size() + (kind == 2 ? right->rows_.size() : 0));
                // Both lists are sorted by their keys: equal keys meet as runs.
                const std::size_t leftCount = left.size();
                const std::size_t rightCount = right->rows_.size();
                std::size_t l = 0;
                std::size_t r = 0;
                while (l < leftCount || r < rightCount) {
                    // When one side has run out, the other counts as smaller, so its remaining
                    // rows pass through the branch for rows without a partner.
                    const int c = l >= leftCount ? 1 : (r >= rightCount ? -1 : compare(l, r));
                    if (c < 0) {
                        if (kind == 1)
                            pair(leftSorted.order[l], none);
                        ++l;
                    } else if (c > 0) {
                        if (kind == 2)
                            pair(none, rightSorted.order[r]);
                        ++r;
                    } else {
                        // Both runs hold at least one row, because l and r compared equal, so the
                        // walk moves on. A run of 2 left rows and one of 3 right rows give 6
                        // pairs.
                        std::size_t lEnd = l;
                        while (lEnd < leftCount && compare(lEnd, r) == 0)
                            ++lEnd;
                        std::size_t rEnd = r;
                        while (rEnd < rightCount && compare(l, rEnd) == 0)
                            ++rEnd;
                        // A right join goes through the right rows first: L1-R1, L2-R1, L1-R2,
                        // L2-R2. The other kinds go through the left rows first: L1-R1, L1-R2,
                        // L2-R1, L2-R2.
                        if (kind == 2) {
                            for (std::size_t j = r; j < rEnd; ++j)
                                for (std::size_t i = l; i < lEnd; ++i)
                                    pair(leftSorted.order[i], rightSorted.order[j]);
                        } else {
                            for (std::size_t i = l; i < lEnd; ++i)
                                for (std::size_t j = r; j < rEnd; ++j)
                                    pair(leftSorted.order[i], rightSorted.order[j]);
                        }
                        l = lEnd;
                        r = rEnd;
                    }
                }
                const int total = GetFieldCount();
                const clsString& types = info_.FieldTypes;
                rows_.reserve(pairs.size());
                // The source rows lie scattered in memory in key order: each is asked for some pairs ahead, in
                // steps, so that copying its values finds them loaded.
                auto prefetchRow = [](const clsRow* row, const clsRowData* data, int step) {
                    if (step == 0)
                        __builtin_prefetch(row);
                    if (data)
                        data->Prefetch(step);
                };
                auto prefetch = [&](std::size_t p, int step) {
                    if (p >= pairs.size())
                        return;
                    const auto [i, j] = pairs[p];
                    if (i != none)
                        prefetchRow(left[i].get(), leftSorted.data[i], step);
                    if (j != none)
                        prefetchRow(right->rows_[j].get(), rightSorted.data[j], step);
                };
                // The main loop starts its first step at pair 12, so the pairs before that get
                // theirs here.
                for (std::size_t p = 0; p < 12; ++p)
                    prefetch(p, 0);
                for (std::size_t p = 0; p < pairs.size(); ++p) {
                    // Pair 20 gets step 0 at p = 8, step 1 at 12, step 2 at 16 and step 3 at 18,
                    // and is copied at 20. Early pairs miss some steps, which costs time but not
                    // correctness, since a prefetch is a hint.
                    prefetch(p + 12, 0);
                    prefetch(p + 8, 1);
                    prefetch(p + 4, 2);
                    prefetch(p + 2, 3);
                    const auto [i, j] = pairs[p];
                    const clsRow* a = i == none ? nullptr : left[i].get();
                    const clsRow* b = j == none ? nullptr : right->rows_[j].get();
                    auto row = std::make_unique<clsRowData>(this, false);
                    row->ReserveValues(total);
                    for (int c = 0; c < total; ++c) {
                        const clsRow* from = c < offset ? a : b;
                        // With 3 left columns, joined column 4 is column 1 of the right row. A
                        // side that is missing gives no value, and the next line then makes an
                        // empty field of the column's type.
                        const clsField* value = from ? from->GetField(c < offset ? c : c - offset) : nullptr;
                        row->AppendField(value ? value->Clone() : MakeField(types.Text()[c]));
                    }
                    rows_.push_back(std::move(row));
                }
            }
            // The joined result holds rows of its own: it no longer shows its source through a column map.
            left.clear();
            source_ = nullptr;
            columnMap_.clear();
        }
    } catch (...) {
        // A join that breaks off leaves no half-built result, and the right query is closed on
        // this way out as well.
        Clear();
        archive_->SqlClose(query);
        return -1;
    }
    // The values were cloned, so the result no longer needs the right rows. The lists that point
    // into them ended with the inner block, before this call.
    archive_->SqlClose(query);
    First();
    return GetRowCount();
}

// Returns 1 when each value is found in some row, with the id of the first matching row per value;
// one row can thus appear twice in ids. At the first value without a match it returns 0, and ids
// keeps what was found until then.
int clsRowSet::SearchByValues(const clsString& field, const vornbase::clsCStrings& values, std::vector<int>& ids,
                              int flags) const
{
    ids.clear();
    const int column = field.IsEmpty() ? -1 : GetFieldIndex(field);
    if ((!field.IsEmpty() && column < 0) || rows_.empty())
        return 0;
    for (int v = 0; v < values.Count(); ++v) {
        const clsString value = values.GetValue(v);
        int found = 0;
        for (const auto& row : rows_) {
            if (!row)
                continue;
            bool match = false;
            if (column >= 0) {
                const clsString text = row->GetTextValue(column, ResolveElement(column, -1));
                match = value.Match(text, flags, false) != 0;
            } else {
                // Without a field name the columns are tried in turn until one matches; columns
                // without a value are passed over.
                for (int c = 0; c < row->GetFieldCount() && !match; ++c) {
                    if (!row->GetField(c))
                        continue;
                    match = row->GetTextValue(c, 0).Match(value, flags, false) != 0;
                }
            }
            if (match) {
                ids.push_back(row->GetIdObj());
                found = 1;
                break;
            }
        }
        if (!found)
            return 0;
    }
    return 1;
}

// Rows are paired by object id: a row whose id is known here is overwritten, another one is added
// as a new row. At the first failure it returns 0, and the rows copied before that stay changed.
int clsRowSet::MergeFrom(const clsRowSet& other, bool copyId)
{
    try {
        for (const auto& row : other.rows_) {
            if (!row)
                continue;
            const int index = FindRowByIdObj(row->GetIdObj());
            clsRow* target = index >= 0 ? GetRow(index) : NewRow();
            if (!target || !target->CopyFrom(row.get(), 0, copyId))
                return 0;
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// Moves no row; it writes the new positions into the order field. Moving 1 to 3 gives row 1 the
// value 3, row 2 the value 1 and row 3 the value 2, and rows outside that range get their own
// index. Without a known order field nothing is written and the answer is still true.
bool clsRowSet::MoveRow(int from, int to, const clsString& orderField)
{
    const int column = orderField.IsEmpty() ? -1 : GetFieldIndex(orderField);
    if (column < 0)
        return true;
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    for (int i = 0; i < GetRowCount(); ++i) {
        int value = i;
        if (i == from)
            value = to;
        else if (i >= low && i <= high)
            value = to < from ? i + 1 : i - 1;
        SetIntFieldByColumn(column, i, value, 0);
    }
    return true;
}

bool clsRowSet::ClearRows()
{
    NoteRowsChanged();
    rows_.clear();
    info_.RowCount = 0;
    return true;
}

void clsRowSet::ClearRowsWithSource()
{
    // The data's row set has to be asked for before the rows go, since DataRowSet reads it from
    // them. The recursion ends at a row set that is its own data.
    clsRowSet* data = DataRowSet();
    if (data != this)
        data->ClearRowsWithSource();
    ClearRows();
}

} // namespace ferrolo
