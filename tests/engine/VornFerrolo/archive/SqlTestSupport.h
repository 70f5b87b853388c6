/*
 * Builds stored tables in an archive for tests and reads them back as plain strings. AddTable
 * turns lines of texts into a clsRowSet and moves it into the archive, AddT uses it for one fixed
 * table of six rows, and Column flattens one field into a single string that one assertion can
 * compare. The returned pointers are borrowed, since the table itself has been handed over to the
 * archive.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace sqltest {

using ferrolo::clsArchivio;
using ferrolo::clsRowSet;
using ferrolo::clsTableInfo;
using vornbase::clsString;

inline std::string Str(const clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// A stored table of the archive filled from rows of texts, one per column, separated by "|".
inline clsRowSet* AddTable(clsArchivio& archive, const char* name, const char* fields, const char* types,
                           std::initializer_list<const char*> rows, int autoIncIndex = -1)
{
    auto table = std::make_unique<clsRowSet>(&archive, clsRowSet::KindTable);
    table->SetTableInfo(clsTableInfo(nullptr, clsString(name), clsString(fields), clsString(types), clsString(),
                                     clsString(), clsString(), false, nullptr, 0, autoIncIndex, 0, false, clsString(),
                                     false, clsString(), clsString(), clsString(), clsString()));
    for (const char* line : rows) {
        const int row = table->NewDataRow(false);
        int position = 0;
        const clsString text(line);
        // The tokens in the line decide how many columns are written, not the field list: the loop
        // ends when NextToken leaves position at -1. "1|1|Rossi|5|9|a" fills columns 0 to 5.
        for (int column = 0; position != -1; ++column) {
            table->SetTextFieldByColumn(column, row, text.NextToken('|', position, false, false, 0), 0);
        }
    }
    // The unique_ptr is empty after the move, so the table is fetched again through the index that
    // AddRowSet returns.
    return archive.GetRowSet(archive.AddRowSet(clsString(name), std::move(table)));
}

// One column's texts over the rows that are there, joined with ",".
inline std::string Column(const clsRowSet& rowSet, const char* field)
{
    std::string texts;
    const int column = rowSet.GetFieldIndex(clsString(field));
    for (int row = 0; row < rowSet.GetRowCount(); ++row) {
        // A row number may have no row behind it, and such a number adds neither text nor comma.
        if (rowSet.GetRow(row) == nullptr) {
            continue;
        }
        if (!texts.empty()) {
            texts += ',';
        }
        texts += Str(rowSet.GetTextFieldByColumn(column, row, -1));
    }
    return texts;
}

// The table of the dialect's cases: Id, Tipo, Nome, Importo, Totale and an array of texts Voci.
inline clsRowSet* AddT(clsArchivio& archive)
{
    clsRowSet* t = AddTable(archive, "T", "Id,Tipo,Nome,Importo,Totale,Voci", "LLTFFt",
                            {"1|1|Rossi|5|9|a", "2|2|Ferro|15|40|b", "3|3|Romano|25|49|c", "4|1|Bianchi|12|30|d",
                             "5|2|Aroma|30|0|e", "6|4|Neri|8|1|f"});
    // Voci is column 5. The line has filled its element 0, and this loop adds elements 1 and 2, so
    // row 0 holds "a", "v1" and "v2-1".
    for (int row = 0; row < t->GetRowCount(); ++row) {
        t->SetTextFieldByColumn(5, row, clsString("v1"), 1);
        t->SetTextFieldByColumn(5, row, clsString("v2-") + (row + 1), 2);
    }
    return t;
}

} // namespace sqltest
