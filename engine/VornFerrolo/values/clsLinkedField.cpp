/*
 * Splits a lookup definition into its parts and fills a list of keys and shown texts from it,
 * either from the fixed text or from a query. The list is filled on demand: GetValue and GetKey
 * call Reload with row -2 unless an earlier load succeeded. For a table, Reload runs the select of
 * BuildStatement, whose condition BuildWhere completes with values of the row. Entries enter
 * through Add, which charges them to the row budget, and bytes_ remembers the charge so that it
 * can be given back.
 */
#include "engine/VornFerrolo/values/clsLinkedField.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/RowBudget.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace ferrolo {

namespace {

// The text from the position up to the next mark (or the end); the position moves past the mark.
clsString Until(const clsString& text, int& position, char mark)
{
    // Past the end the piece is empty and the position stays at the length, so callers can chain
    // calls without testing each one.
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

// A plain decimal number: an optional sign, digits and at most one point.
bool IsNumber(const clsString& text)
{
    // "-1.5" and ".5" pass; an empty text, "-", "1.2.3", "1e5" and "1 or 1" do not.
    int digits = 0;
    int points = 0;
    for (int i = 0; i < text.Length(); ++i) {
        const char c = text.Text()[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!(i == 0 && (c == '-' || c == '+')))
            return false;
    }
    return digits > 0 && points <= 1;
}

bool SameText(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

} // namespace

clsLinkedField::clsLinkedField(clsRowSet* rowSet, const clsString& definition) : rowSet_(rowSet)
{
    int position = 0;
    // The parts are cut strictly from left to right. "city=towns.id?land='#land#':name" gives
    // field city, table towns, key field id, condition land='#land#' and shown field name. The key
    // part ends at the first ':', so the condition itself cannot contain one.
    fieldName_ = Until(definition, position, '=');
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

// Copies the template and replaces each #name# by its value. An odd number of single quotes
// written so far means that the placeholder stands inside a quoted text; doubling the quotes of a
// value adds an even number, so the test stays right for later placeholders.
bool clsLinkedField::BuildWhere(int row, clsString& where) const
{
    where.Clear();
    const clsString& text = whereTemplate_;
    int position = 0;
    while (position < text.Length()) {
        const int open = text.FindChar('#', position);
        if (open < 0) {
            where.Append(text.Mid(position));
            break;
        }
        where.Append(text.Mid(position, open - position));
        const int close = text.FindChar('#', open + 1);
        if (close < 0)
            break;
        clsString placeholder = text.Mid(open + 1, close - open - 1);
        placeholder.Trim(' ');
        if (placeholder.IsEmpty())
            break;
        // Without a row neither the parser nor the row set is asked; the fixed text takes the
        // placeholder's place.
        if (row == -2) {
            where.AppendText("=0");
            position = close + 1;
            continue;
        }
        clsString value;
        // Names starting with '@' are solved by the archive's parser, others are read as fields of
        // the row. If the source is absent the value stays empty, which is accepted between quotes
        // but fails the number test outside them.
        if (placeholder.FirstChar() == '@') {
            ArchiveServices* archive = rowSet_ ? rowSet_->GetArchive() : nullptr;
            ParserServices* parser = archive ? archive->CurrentParser() : nullptr;
            if (parser)
                value = parser->SolveToString(placeholder, false, false);
        } else if (rowSet_) {
            value = rowSet_->GetTextFieldByName(placeholder, row, -1);
        }
        // A value between quotes gets its quotes doubled; one outside quotes must be a number, so that no value
        // can change the condition.
        if (where.CountChar('\'') % 2 == 1)
            where.Append(value.Replaced(clsString("'"), clsString("''")));
        else if (IsNumber(value))
            where.Append(value);
        else
            return false;
        position = close + 1;
    }
    return true;
}

clsString clsLinkedField::BuildStatement(int row) const
{
    clsString statement = clsString("select ") + keyField_ + "," + displayField_ + " from " + table_;
    clsString where;
    // Empty text tells Reload to run no query.
    if (!BuildWhere(row, where))
        return clsString();
    if (!where.IsEmpty())
        statement = statement + " where " + where;
    return statement + " order by " + displayField_;
}

clsLinkedField::~clsLinkedField()
{
    GiveBackRowBytes(bytes_);
}

void clsLinkedField::Add(const clsString& key, const clsString& shown)
{
    // Counted before it is made: a list past the budget stops there.
    const std::int64_t bytes = key.Length() + shown.Length() + 2 * kValueCostBytes;
    SpendRowBytes(bytes);
    // Added only after the spending went through, so a throw there leaves the refused entry out of
    // bytes_.
    bytes_ += bytes;
    values_.AddEntry(key, shown);
}

int clsLinkedField::Reload(int row)
{
    // Cleared first, so that a return or throw before the end leaves the list to be read again at
    // the next lookup.
    loaded_ = false;
    values_.Clear();
    GiveBackRowBytes(bytes_);
    // Set to zero at once, or the destructor would give the same bytes back twice.
    bytes_ = 0;
    if (!fixedList_.IsEmpty()) {
        int position = 0;
        while (position < fixedList_.Length()) {
            const clsString item = Until(fixedList_, position, '|');
            int at = 0;
            // For 'A':'Open' the calls skip the opening quote, take A, pass the ':' and the next
            // quote, and take Open. Items were already cut at '|' without regard to quotes, so
            // neither text can contain that character.
            Until(item, at, '\'');
            const clsString key = Until(item, at, '\'');
            Until(item, at, ':');
            Until(item, at, '\'');
            const clsString shown = Until(item, at, '\'');
            Add(key, shown);
        }
        loaded_ = true;
        return values_.Count();
    }
    ArchiveServices* archive = rowSet_ ? rowSet_->GetArchive() : nullptr;
    const clsString statement = BuildStatement(row);
    if (!archive || statement.IsEmpty())
        return values_.Count();
    const int query = archive->SqlQuery(statement, false, clsString());
    // The list stays unloaded, so the next lookup tries the query again.
    if (query < 0)
        return values_.Count();
    const int count = archive->SqlGetRowCount(query);
    archive->SqlFirst(query);
    try {
        for (int i = 0; i < count; ++i) {
            Add(archive->SqlGetTextFieldByName(query, keyField_, -1),
                archive->SqlGetTextFieldByName(query, displayField_, -1));
            if (archive->SqlNext(query) < 0)
                break;
        }
    } catch (...) {
        // Stopped at the budget: the list holds nothing, to be read again when asked.
        archive->SqlClose(query);
        values_.Clear();
        GiveBackRowBytes(bytes_);
        bytes_ = 0;
        throw;
    }
    archive->SqlClose(query);
    // A result without rows counts as loaded too, so lookups do not repeat the query until Reload
    // is called.
    loaded_ = true;
    return values_.Count();
}

clsString clsLinkedField::GetValue(const clsString& key)
{
    if (!loaded_)
        Reload(-2);
    // The first match wins when keys repeat. An empty result can also mean an entry whose shown
    // text is empty.
    for (int i = 0; i < values_.Count(); ++i) {
        if (SameText(values_.GetKeyAt(i, clsString()), key))
            return values_.GetValueAt(i);
    }
    return clsString();
}

clsString clsLinkedField::GetKey(const clsString& shown)
{
    // A list filled earlier by Reload for a certain row is used as it stands.
    if (!loaded_)
        Reload(-2);
    for (int i = 0; i < values_.Count(); ++i) {
        if (SameText(values_.GetValueAt(i), shown))
            return values_.GetKeyAt(i, clsString());
    }
    return clsString();
}

} // namespace ferrolo
