/*
 * Implements the parts of a variable scope that need the row set's definition. Numbers below
 * EntryCount() read stored entries, and the following ones read the linked row set's columns at
 * that moment, so values follow its current row.
 */
#include "engine/VornFerrolo/formula/clsVariabili.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace ferrolo {

using vornbase::clsString;

void clsVariabili::LinkRowSet(clsRowSet* rowSet)
{
    // The pointer is kept without ownership. The prefix is built once at linking, so a later
    // change of the table name takes effect only when linked again.
    rowSet_ = rowSet;
    prefix_.Truncate(0);
    if (rowSet != nullptr) {
        prefix_.AssignString(rowSet->TableInfo().TableName);
        prefix_.AppendChar('.');
    }
}

// Needs a linked row set; IndexOf checks that before calling.
int clsVariabili::ColumnOf(const char* name, int length) const
{
    clsString column;
    column.Assign(length, name, 0);
    return rowSet_->TableInfo().GetFieldIndex(column);
}

void clsVariabili::ReadVariable(int number, clsOperando& target) const
{
    const int entries = EntryCount();
    if (number >= 0 && number < entries) {
        target.Assign(entries_[static_cast<std::size_t>(number)].value);
    } else if (rowSet_ != nullptr && number >= entries && number < entries + rowSet_->GetFieldCount()) {
        // With three entries, number 4 reads column 1.
        target.SetString(rowSet_->GetTextFieldByColumn(number - entries, clsRowSet::CurrentRowIndex, -1));
    } else {
        target.SetText("");
    }
}

clsString clsVariabili::NameAt(int number) const
{
    const int entries = EntryCount();
    if (number >= 0 && number < entries) {
        const Entry& entry = entries_[static_cast<std::size_t>(number)];
        clsString name;
        name.Assign(entry.nameLength, NameText(entry), 0);
        return name;
    }
    if (rowSet_ != nullptr && number >= entries && number < entries + rowSet_->GetFieldCount()) {
        // The field name comes back without the prefix that IndexOf expects.
        return rowSet_->GetFieldName(number - entries);
    }
    return clsString();
}

int clsVariabili::Total() const
{
    return EntryCount() + (rowSet_ != nullptr ? rowSet_->GetFieldCount() : 0);
}

} // namespace ferrolo
