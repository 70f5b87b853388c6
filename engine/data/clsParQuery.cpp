/*
 * Cuts an SQL text at its parameters and joins it again with literals in their place. The
 * constructor builds one list in text order; the setters replace parameter values in it, and
 * Statement concatenates it for execution. A query can therefore run repeatedly, each parameter
 * keeping its last value. The setters for texts and booleans get their literals from sqlEngine,
 * which must exist by then.
 */
#include "engine/data/clsParQuery.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"

namespace {

// Plain ASCII ranges: an accented Windows-1252 letter ends a name.
bool NameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

vornbase::clsString Slice(const vornbase::clsString& text, int from, int to)
{
    vornbase::clsString piece;
    piece.AssignBytes(text.Text() + from, to - from);
    return piece;
}

vornbase::clsString FromStd(const std::string& text)
{
    vornbase::clsString s;
    s.AssignBytes(text.data(), static_cast<int>(text.size()));
    return s;
}

}  // namespace

// "Id=:id and X=':a'" gives the piece "Id=", the parameter id and the piece " and X=':a'", since a
// colon inside the quotes starts no parameter. A doubled quote flips the flag twice, so the scan
// stays inside the literal.
clsParQuery::clsParQuery(const vornbase::clsString& sql) : text_(sql)
{
    const char* text = sql.Text();
    const int length = sql.Length();
    int position = 0;
    for (;;) {
        const char quote = position < length && text[position] == '"' ? '"' : '\'';
        bool quoted = false;
        int end = position;
        for (; end < length; ++end) {
            if (text[end] == quote)
                quoted = !quoted;
            else if (text[end] == ':' && (!quoted || end == length - 1))
                break;
        }
        entries_.push_back({false, {}, Slice(sql, position, end)});
        // Ends the scan when no colon was found, or when it is the last character: that one has no
        // name after it and goes into no piece.
        if (end >= length - 1)
            break;
        position = end + 1;
        int nameEnd = position;
        while (nameEnd < length && NameChar(text[nameEnd]))
            ++nameEnd;
        // A parameter that is never set goes out as SQL null.
        entries_.push_back({true, Slice(sql, position, nameEnd), vornbase::clsString("null")});
        position = nameEnd;
    }
}

clsParQuery::~clsParQuery() = default;

std::string clsParQuery::Statement() const
{
    std::string out;
    for (const Entry& entry : entries_)
        out.append(entry.Value.Text(), static_cast<std::size_t>(entry.Value.Length()));
    return out;
}

int clsParQuery::Execute()
{
    return DbExecute(Statement());
}

db::TDataSet* clsParQuery::Open()
{
    return nullptr;
}

db::TDataSet* clsParQueryADO::Open()
{
    return DbQuery(Statement(), true);
}

// Inserts the value without quoting, which is left to the typed setters. Colons in it start no
// parameters, as the text was cut up earlier. An unknown name changes nothing and is not reported.
void clsParQuery::SetParam(const vornbase::clsString& name, const vornbase::clsString& value)
{
    for (Entry& entry : entries_)
        if (entry.Parameter && entry.Name == name)
            entry.Value = value;
}

void clsParQuery::SetParamIntText(const vornbase::clsString& name, int value)
{
    SetParam(name, FromStd(std::to_string(value)));
}

void clsParQuery::SetParamString(const vornbase::clsString& name, const vornbase::clsString& text)
{
    SetParam(name, FromStd(sqlEngine->SqlString(text)));
}

void clsParQuery::SetParamText(const vornbase::clsString& name, const vornbase::clsString& text)
{
    SetParamString(name, text);
}

void clsParQuery::SetParamChar(const vornbase::clsString& name, char c)
{
    vornbase::clsString text;
    text.AssignChar(c);
    SetParamString(name, text);
}

void clsParQuery::SetParamId(const vornbase::clsString& name, int id)
{
    SetParam(name, id == 0 ? vornbase::clsString("null") : FromStd(std::to_string(id)));
}

// Val is in ten-thousandths: 123400 is written as the number 12.34.
void clsParQuery::SetParamCurrency(const vornbase::clsString& name, db::Currency amount)
{
    SetParamFloat(name, static_cast<double>(amount.Val) / 10000.0);
}

void clsParQuery::SetParamFloat(const vornbase::clsString& name, double value)
{
    vornbase::clsString text;
    text.AssignDouble(value, -1);
    SetParam(name, text);
}

void clsParQuery::SetParamDate(const vornbase::clsString& name, db::TDateTime date)
{
    SetParam(name, FromStd(DbDate(date, false)));
}

void clsParQuery::SetParamDateOrNull(const vornbase::clsString& name, db::TDateTime date)
{
    SetParam(name, FromStd(DbDateOrNull(date, false)));
}

void clsParQuery::SetParamBool(const vornbase::clsString& name, bool value)
{
    SetParam(name, FromStd(value ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse()));
}

// Counts places, not names: a name used twice counts as 2.
int clsParQuery::ParamCount() const
{
    int count = 0;
    for (const Entry& entry : entries_)
        count += entry.Parameter ? 1 : 0;
    return count;
}

// n starts at 0 and is tested and lowered on parameters only, so fixed pieces do not count. A
// negative or too large n gives null, which ParamName and ParamValue turn into an empty string.
const clsParQuery::Entry* clsParQuery::ParamEntry(int n) const
{
    for (const Entry& entry : entries_)
        if (entry.Parameter && n-- == 0)
            return &entry;
    return nullptr;
}

vornbase::clsString clsParQuery::ParamName(int n) const
{
    const Entry* entry = ParamEntry(n);
    return entry != nullptr ? entry->Name : vornbase::clsString();
}

// Gives the literal as it will stand in the statement, "null" until one is set.
vornbase::clsString clsParQuery::ParamValue(int n) const
{
    const Entry* entry = ParamEntry(n);
    return entry != nullptr ? entry->Value : vornbase::clsString();
}
