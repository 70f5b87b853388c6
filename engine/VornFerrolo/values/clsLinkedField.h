#pragma once

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <cstdint>

namespace ferrolo {

class clsRowSet;

using vornbase::clsString;

// A lookup column: the allowed keys of a column with the text shown for each, from a fixed list
// ("name=|'key':'text'|...") or from the rows of another table ("name=table.key?where:shown").
class clsLinkedField {
public:
    clsLinkedField(clsRowSet* rowSet, const clsString& definition);
    // What the list holds goes back to the row budget of the thread, when there is one.
    ~clsLinkedField();
    clsLinkedField(const clsLinkedField&) = delete;
    clsLinkedField& operator=(const clsLinkedField&) = delete;

    // Fills the list; row -2 fills it without row values. Returns its count.
    int Reload(int row);
    // The shown text of the key; empty when there is none.
    clsString GetValue(const clsString& key);
    // The key of the first entry showing the text, letter case ignored; empty when there is none.
    clsString GetKey(const clsString& shown);
    // The select a reload runs for the row; empty when a value outside quotes is not a number.
    clsString BuildStatement(int row) const;

    const clsString& GetFieldName() const noexcept { return fieldName_; }
    const vornbase::clsStrings& GetValues() const noexcept { return values_; }
    // The bytes the list holds, as the row budget counts them.
    std::int64_t Bytes() const noexcept { return bytes_; }

private:
    bool BuildWhere(int row, clsString& where) const;
    void Add(const clsString& key, const clsString& shown);

    clsRowSet* rowSet_ = nullptr;
    bool loaded_ = false;
    clsString fieldName_;
    clsString table_;
    clsString keyField_;
    clsString whereTemplate_;
    clsString displayField_;
    clsString fixedList_;
    vornbase::clsStrings values_;
    std::int64_t bytes_ = 0;
};

} // namespace ferrolo
