/*
 * Translates between the keys a field stores and the texts shown for them. The constructor splits
 * a definition that describes either a fixed list or a table to query. Reload turns the fixed
 * items or the query's rows into pairs, and GetValue and GetKey load the pairs on first use and
 * then search them in order. The pairs stay until the next Reload, so a list loaded for one row
 * keeps that row's choices.
 */
#include "VornFerrolo/values/clsLinkedField.h"

#include "VornFerrolo/values/EngineServices.h"
#include "VornFerrolo/values/clsRowSet.h"

namespace ferrolo {

namespace {

// The text from the position up to the next mark (or the end); the position moves past the mark.
clsString Until(const clsString& text, int& position, char mark)
{
    // At the end, further calls keep giving empty pieces, so callers can chain them without
    // testing whether a part is present.
    if (position < 0 || position >= text.Length()) {
        position = text.Length();
        return clsString();
    }
    const int found = text.FindChar(mark, position);
    const int end = found < 0 ? text.Length() : found;
    clsString piece = text.Mid(position, end - position);
    position = found < 0 ? text.Length() : found + 1;
    return piece;
}

bool SameText(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

} // namespace

clsLinkedField::clsLinkedField(clsRowSet* rowSet, const clsString& definition) : rowSet_(rowSet)
{
    // For example, "Cliente=Clienti.Id?Attivo=1:Nome" gives field Cliente, table Clienti, key
    // field Id, where template "Attivo=1" and display field Nome. Without a question mark the
    // template is empty.
    int position = 0;
    fieldName_ = Until(definition, position, '=');
    // A bar right after the equals sign means a fixed list, as in
    // "Stato=|'A':'Aperto'|'C':'Chiuso'"; the table parts then stay empty.
    if (position < definition.Length() && definition.Text()[position] == '|') {
        fixedList_ = definition.Mid(position + 1);
        return;
    }
    table_ = Until(definition, position, '.');
    const clsString key = Until(definition, position, ':');
    const int question = key.FindChar('?');
    keyField_ = question < 0 ? key : key.Left(question);
    whereTemplate_ = question < 0 ? clsString() : key.Mid(question + 1);
    displayField_ = Until(definition, position, ',');
}

// Copies the template and replaces each name between two # marks with a value: "Tipo=#Codice#"
// becomes "Tipo=5" for a row whose Codice reads 5.
clsString clsLinkedField::BuildWhere(int row) const
{
    clsString where;
    const clsString& text = whereTemplate_;
    int position = 0;
    while (position < text.Length()) {
        const int open = text.FindChar('#', position);
        if (open < 0) {
            where.Append(text.Mid(position));
            break;
        }
        where.Append(text.Mid(position, open - position));
        // An opening mark without a closing one ends the clause at the text before it; an empty
        // placeholder does the same.
        const int close = text.FindChar('#', open + 1);
        if (close < 0)
            break;
        clsString placeholder = text.Mid(open + 1, close - open - 1);
        placeholder.Trim(' ');
        if (placeholder.IsEmpty())
            break;
        // Row -2 is what GetValue and GetKey pass when they load the list without a row, so no
        // field is read.
        if (row == -2) {
            where.AppendText("=0");
        } else if (placeholder.FirstChar() == '@') {
            // A placeholder starting with @ is a formula for the archive's current parser. Without
            // an archive or a parser it adds nothing.
            ArchiveServices* archive = rowSet_ ? rowSet_->GetArchive() : nullptr;
            ParserServices* parser = archive ? archive->CurrentParser() : nullptr;
            if (parser)
                where.Append(parser->SolveToString(placeholder, false, false));
        } else if (rowSet_) {
            where.Append(rowSet_->GetTextFieldByName(placeholder, row, -1));
        }
        position = close + 1;
    }
    return where;
}

// With the table definition shown in the constructor the result is "select Id,Nome from Clienti
// where Attivo=1 order by Nome"; an empty clause leaves out the word where as well.
clsString clsLinkedField::BuildStatement(int row) const
{
    clsString statement = clsString("select ") + keyField_ + "," + displayField_ + " from " + table_;
    const clsString where = BuildWhere(row);
    if (!where.IsEmpty())
        statement = statement + " where " + where;
    return statement + " order by " + displayField_;
}

int clsLinkedField::Reload(int row)
{
    // Reset first, so that a missing archive or a refused query leaves an empty list still marked
    // as not loaded, and the next GetValue or GetKey tries again.
    loaded_ = false;
    values_.Clear();
    if (!fixedList_.IsEmpty()) {
        int position = 0;
        while (position < fixedList_.Length()) {
            const clsString item = Until(fixedList_, position, '|');
            int at = 0;
            // For 'A':'Aperto' the five calls skip to the first quote, take A, pass the colon,
            // skip to the next quote and take Aperto. Items are split at bars beforehand, so a bar
            // inside the quotes would end the item.
            Until(item, at, '\'');
            const clsString key = Until(item, at, '\'');
            Until(item, at, ':');
            Until(item, at, '\'');
            const clsString shown = Until(item, at, '\'');
            values_.AddEntry(key, shown);
        }
        loaded_ = true;
        return values_.Count();
    }
    ArchiveServices* archive = rowSet_ ? rowSet_->GetArchive() : nullptr;
    if (!archive)
        return values_.Count();
    const int query = archive->SqlQuery(BuildStatement(row), false, clsString());
    if (query < 0)
        return values_.Count();
    const int count = archive->SqlGetRowCount(query);
    archive->SqlFirst(query);
    for (int i = 0; i < count; ++i) {
        values_.AddEntry(archive->SqlGetTextFieldByName(query, keyField_, -1),
                         archive->SqlGetTextFieldByName(query, displayField_, -1));
        // The row count bounds the loop, and a negative answer ends it early. Leaving by break
        // still reaches the SqlClose below.
        if (archive->SqlNext(query) < 0)
            break;
    }
    archive->SqlClose(query);
    loaded_ = true;
    return values_.Count();
}

clsString clsLinkedField::GetValue(const clsString& key)
{
    if (!loaded_)
        Reload(-2);
    // The first matching pair wins. A key that is not in the list gives an empty text, the same
    // result as a pair whose shown text is empty.
    for (int i = 0; i < values_.Count(); ++i) {
        if (SameText(values_.GetKeyAt(i, clsString()), key))
            return values_.GetValueAt(i);
    }
    return clsString();
}

// The reverse of GetValue: when two keys share one shown text, the earlier pair's key is returned.
clsString clsLinkedField::GetKey(const clsString& shown)
{
    if (!loaded_)
        Reload(-2);
    for (int i = 0; i < values_.Count(); ++i) {
        if (SameText(values_.GetValueAt(i), shown))
            return values_.GetKeyAt(i, clsString());
    }
    return clsString();
}

} // namespace ferrolo
