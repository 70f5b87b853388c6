#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <cstring>
#include <string_view>

#include <utility>
#include <vector>

namespace ferrolo {

namespace {

constexpr int DefaultWidth = 80;

// Every piece between separators, an empty one included, but none after a final separator; none for the empty
// text. Single quotes protect separators when asked.
std::vector<clsString> Split(const clsString& text, char separator, bool quoted = false)
{
    std::vector<clsString> pieces;
    const char* bytes = text.Text();
    bool inside = false;
    int start = 0;
    for (int i = 0; i < text.Length(); ++i) {
        if (quoted && bytes[i] == '\'')
            inside = !inside;
        if (bytes[i] == separator && !inside) {
            pieces.push_back(text.Mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.Length())
        pieces.push_back(text.Mid(start, text.Length() - start));
    return pieces;
}

clsString Join(const std::vector<clsString>& pieces, const char* separator)
{
    clsString text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text.AppendText(separator);
        text.Append(pieces[i]);
    }
    return text;
}

bool SameName(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

int FindName(const vornbase::clsStrings& list, const clsString& name)
{
    for (int i = 0; i < list.Count(); ++i) {
        const clsString* key = list.KeyAt(i);
        if (key && SameName(*key, name))
            return i;
    }
    return -1;
}

void SetNames(vornbase::clsStrings& list, const clsString& text)
{
    list.Clear();
    for (const clsString& name : Split(text, ','))
        list.AddEntry(name, name);
}

clsString JoinNames(const vornbase::clsStrings& list)
{
    std::vector<clsString> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.GetKeyAt(i, clsString()));
    return Join(names, ",");
}

// Items key=value; an item without "=" is a key with an empty value. The "=" is found past any NUL byte.
void SetPairs(vornbase::clsStrings& list, const clsString& text, char separator)
{
    list.Clear();
    for (const clsString& item : Split(text, separator)) {
        const char* bytes = item.Text();
        const void* found = std::memchr(bytes, '=', static_cast<std::size_t>(item.Length()));
        const int equals = found == nullptr ? -1 : static_cast<int>(static_cast<const char*>(found) - bytes);
        if (equals < 0)
            list.AddEntry(item, clsString());
        else
            list.AddEntry(item.Left(equals), item.Mid(equals + 1));
    }
}

clsString JoinPairs(const vornbase::clsStrings& list, const char* separator)
{
    std::vector<clsString> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.GetKeyAt(i, clsString()) + "=" + list.GetValueAt(i));
    return Join(items, separator);
}

// Reads key=value pairs up to the value separator; single quotes protect it when asked.
void ReadPairs(const clsString& text, char separator, bool quoted, bool needValue, vornbase::clsStrings& list)
{
    const char* bytes = text.Text();
    const int length = text.Length();
    int position = 0;
    while (position < length) {
        int equals = position;
        while (equals < length && bytes[equals] != '=')
            ++equals;
        const clsString key = text.Mid(position, equals - position);
        int end = equals < length ? equals + 1 : length;
        const int valueStart = end;
        bool inside = false;
        while (end < length && (bytes[end] != separator || inside)) {
            if (quoted && bytes[end] == '\'')
                inside = !inside;
            ++end;
        }
        const clsString value = text.Mid(valueStart, end - valueStart);
        if (!key.IsEmpty() && (!needValue || !value.IsEmpty()))
            list.AddEntry(key, value);
        position = end + 1;
    }
}

// The list with every item equal to the old name replaced by the new one.
clsString RenameItems(const clsString& list, const clsString& oldName, const clsString& newName)
{
    std::vector<clsString> items = Split(list, ',');
    for (clsString& item : items) {
        if (SameName(item, oldName))
            item = newName;
    }
    return Join(items, ",");
}

} // namespace

clsTableInfo::clsTableInfo(clsRowSet* owner) : Owner(owner) {}

clsTableInfo::clsTableInfo(clsRowSet* owner, const clsString& tableName, const clsString& fieldNames,
                           const clsString& fieldTypes, const clsString& primaryKey, const clsString& orderBy,
                           const clsString& filter, bool filtered, const int* widths, int folderId,
                           int autoIncIndex, int autoIncValue, bool userTable, const clsString& externalDB,
                           bool originalQuery, const clsString& tempFields, const clsString& linkFields,
                           const clsString& fastGet, const clsString& formulas)
{
    Define(owner, tableName, fieldNames, fieldTypes, primaryKey, orderBy, filter, filtered, widths, folderId,
           autoIncIndex, autoIncValue, userTable, externalDB, originalQuery, tempFields, linkFields, fastGet,
           formulas);
}

clsTableInfo::clsTableInfo(const clsTableInfo& other) = default;
clsTableInfo& clsTableInfo::operator=(const clsTableInfo& other) = default;
clsTableInfo::~clsTableInfo() = default;

void clsTableInfo::Clear()
{
    *this = clsTableInfo();
}

void clsTableInfo::Define(clsRowSet* owner, const clsString& tableName, const clsString& fieldNames,
                          const clsString& fieldTypes, const clsString& primaryKey, const clsString& orderBy,
                          const clsString& filter, bool filtered, const int* widths, int folderId,
                          int autoIncIndex, int autoIncValue, bool userTable, const clsString& externalDB,
                          bool originalQuery, const clsString& tempFields, const clsString& linkFields,
                          const clsString& fastGet, const clsString& formulas)
{
    Clear();
    Owner = owner;
    TableName = tableName;
    FolderId = folderId;
    FastGet = fastGet;
    SetTempFields(tempFields);
    FieldTypes = fieldTypes;
    AutoIncIndex = autoIncIndex;
    AutoIncValue = autoIncValue;
    clsString links = linkFields;
    int column = 0;
    for (const clsString& item : Split(fieldNames, ',', true)) {
        const int open = item.FindChar('(');
        const int close = open < 0 ? -1 : item.FindChar(')', open + 1);
        const int end = close < 0 ? item.Length() : close;
        const clsString definition = open < 0 ? clsString() : item.Mid(open + 1, end - open - 1);
        if (definition.IsEmpty()) {
            Fields.AddEntry(item, item);
            ++column;
            continue;
        }
        const clsString name = item.Left(open);
        const int equals = definition.FindChar('=');
        clsString type = equals < 0 ? definition : definition.Left(equals);
        const clsString link = equals < 0 ? clsString() : definition.Mid(equals + 1);
        if (type == clsString("+")) {
            type = "L";
            AutoIncIndex = column;
            AutoIncValue = 0;
        }
        Fields.AddEntry(name, name);
        FieldTypes.Append(type);
        if (!link.IsEmpty()) {
            if (!links.IsEmpty())
                links.AppendChar(',');
            links.Append(name + "=" + link);
        }
        ++column;
    }
    // "+" among the given letters is an autoincrement column too: it is stored as L.
    for (int i = 0; i < FieldTypes.Length(); ++i) {
        if (FieldTypes.Text()[i] == '+') {
            FieldTypes.Buffer()[i] = 'L';
            AutoIncIndex = i;
            AutoIncValue = 0;
        }
    }
    ReadPairs(links, ',', true, true, LinkFields);
    ReadPairs(formulas, '\r', false, false, Formulas);
    if (FieldTypes.Length() != Fields.Count()) {
        Clear();
        return;
    }
    PrimaryKey = primaryKey;
    OrderBy = orderBy;
    Corrupted = 0;
    if (widths) {
        for (int i = 0; i < Fields.Count(); ++i)
            DisplayWidths.Add(new int(widths[i]));
    }
    Filter = filter;
    Filtered = filtered ? 1 : 0;
    UserTable = userTable;
    ExternalDB = externalDB;
    OriginalQuery = originalQuery;
}

bool IsStoredFieldType(char type)
{
    static constexpr std::string_view stored = "=BCDFHILSTUbcdfhilstu";
    return type != 0 && stored.find(type) != std::string_view::npos;
}

bool clsTableInfo::IsLoadable() const
{
    if (FieldTypes.Length() != GetFieldCount())
        return false;
    for (int i = 0; i < FieldTypes.Length(); ++i) {
        if (!IsStoredFieldType(FieldTypes.Text()[i]))
            return false;
    }
    clsTableInfo reread;
    reread.SetFieldNames(GetFieldNames());
    if (reread.GetFieldCount() != GetFieldCount())
        return false;
    for (int i = 0; i < GetFieldCount(); ++i) {
        const clsString name = GetFieldName(i);
        if (name.IsEmpty() || name.ToStdString() != reread.GetFieldName(i).ToStdString())
            return false;
    }
    return true;
}

int clsTableInfo::GetFieldCount() const
{
    return Fields.Count();
}

clsString clsTableInfo::GetFieldName(int index) const
{
    return Fields.GetKeyAt(index, clsString());
}

int clsTableInfo::GetFieldIndex(const clsString& name) const
{
    const int found = FindName(Fields, name);
    if (found >= 0 || name.FirstChar() != '@')
        return found;
    if (name.Length() > 1 && name.Text()[1] == '1') {
        const int newValue = FindName(Fields, "NuovoValore");
        if (newValue >= 0)
            return newValue;
    }
    return FindName(Fields, "Valore");
}

char clsTableInfo::GetFieldType(const clsString& name) const
{
    const int index = GetFieldIndex(name);
    return index >= 0 && index < FieldTypes.Length() ? FieldTypes.Text()[index] : '\0';
}

bool clsTableInfo::IsArray(int index) const
{
    if (index < 0 || index >= FieldTypes.Length())
        return false;
    const char type = FieldTypes.Text()[index];
    return type != 0 && clsString("bcdfhilstu").FindChar(type) >= 0;
}

int clsTableInfo::GetColWidth(int index) const
{
    const int* width = DisplayWidths.GetItem(index);
    return width && *width > 0 ? *width : DefaultWidth;
}

int clsTableInfo::SetColWidth(int index, int width)
{
    if (index >= 0 && index < GetFieldCount() && DisplayWidths.GetItem(index))
        DisplayWidths.SetValue(index, width);
    return width;
}

clsString clsTableInfo::GetFieldNames() const
{
    return JoinNames(Fields);
}

void clsTableInfo::SetFieldNames(const clsString& text)
{
    SetNames(Fields, text);
}

clsString clsTableInfo::GetTempFields() const
{
    return JoinNames(TempFields);
}

void clsTableInfo::SetTempFields(const clsString& text)
{
    SetNames(TempFields, text);
}

clsString clsTableInfo::GetLinkedFields() const
{
    return JoinPairs(LinkFields, ",");
}

void clsTableInfo::SetLinkedFields(const clsString& text)
{
    SetPairs(LinkFields, text, ',');
}

clsString clsTableInfo::GetFormulas() const
{
    return JoinPairs(Formulas, "\r");
}

void clsTableInfo::SetFormulas(const clsString& text)
{
    SetPairs(Formulas, text, '\r');
}

clsString clsTableInfo::GetDisplayWidths() const
{
    return DisplayWidths.GetText(",");
}

bool clsTableInfo::SetDisplayWidths(const clsString& text)
{
    const std::vector<clsString> items = Split(text, ',');
    if (static_cast<int>(items.size()) != DisplayWidths.Count())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        int width = 0;
        items[i].GetInt(width);
        DisplayWidths.SetValue(static_cast<int>(i), width);
    }
    return true;
}

int clsTableInfo::AddField(const clsString& name, char type, bool temporary)
{
    if (FindName(Fields, name) >= 0)
        return -1;
    // Widths missing for earlier columns are filled first, so the new width stays with its column.
    while (DisplayWidths.Count() < Fields.Count())
        DisplayWidths.Add(new int(DefaultWidth));
    Fields.AddEntry(name, name);
    FieldTypes.AppendChar(static_cast<unsigned char>(type));
    DisplayWidths.Add(new int(DefaultWidth));
    if (temporary)
        TempFields.AddEntry(name, name);
    return Fields.Count() - 1;
}

void clsTableInfo::RemoveField(const clsString& name)
{
    const int index = FindName(Fields, name);
    if (index < 0)
        return;
    Fields.RemoveAt(index);
    if (index < FieldTypes.Length())
        FieldTypes.Delete(index, 1);
    if (index < DisplayWidths.Count())
        DisplayWidths.RemoveAt(index);
    std::vector<clsString> order = Split(OrderBy, ',');
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (SameName(*it, name)) {
            order.erase(it);
            break;
        }
    }
    OrderBy = Join(order, ",");
    const int temporary = FindName(TempFields, name);
    if (temporary >= 0)
        TempFields.RemoveAt(temporary);
    if (index == AutoIncIndex) {
        // The column is gone, so nothing may count on it any longer.
        AutoIncIndex = -1;
        AutoIncValue = -1;
    } else if (index < AutoIncIndex) {
        --AutoIncIndex;
    }
}

bool clsTableInfo::RenameField(const clsString& oldName, const clsString& newName)
{
    const int index = FindName(Fields, oldName);
    if (index < 0 || FindName(Fields, newName) >= 0)
        return false;
    Fields.SetKeyAt(index, newName);
    Fields.SetValueAt(index, newName);
    OrderBy = RenameItems(OrderBy, oldName, newName);
    PrimaryKey = RenameItems(PrimaryKey, oldName, newName);
    return true;
}

bool clsTableInfo::ExchangeFields(int a, int b)
{
    char* types = FieldTypes.Buffer();
    const int length = FieldTypes.Length();
    const char typeA = a >= 0 && a < length ? types[a] : '\0';
    const char typeB = b >= 0 && b < length ? types[b] : '\0';
    if (a >= 0 && a < length)
        types[a] = typeB;
    if (b >= 0 && b < length)
        types[b] = typeA;
    if (DisplayWidths.GetItem(a) && DisplayWidths.GetItem(b))
        DisplayWidths.Swap(a, b);
    const int count = Fields.Count();
    if (a >= 0 && a < count && b >= 0 && b < count && a != b) {
        const clsString nameA = GetFieldName(a);
        const clsString nameB = GetFieldName(b);
        Fields.SetKeyAt(a, nameB);
        Fields.SetValueAt(a, nameB);
        Fields.SetKeyAt(b, nameA);
        Fields.SetValueAt(b, nameA);
    }
    if (AutoIncIndex == a)
        AutoIncIndex = b;
    else if (AutoIncIndex == b)
        AutoIncIndex = a;
    return true;
}

bool clsTableInfo::MoveField(int from, int to)
{
    if (!Fields.Move(from, to))
        return false;
    if (from < FieldTypes.Length() && to < FieldTypes.Length())
        FieldTypes.MoveChar(from, to);
    if (DisplayWidths.GetItem(from) && DisplayWidths.GetItem(to)) {
        const int width = DisplayWidths.GetValue(from);
        DisplayWidths.RemoveAt(from);
        DisplayWidths.InsertAt(to, new int(width));
    }
    int& a = AutoIncIndex;
    if (a == from)
        a = to;
    else if (from < to && a > from && a <= to)
        --a;
    else if (from > to && a >= to && a < from)
        ++a;
    return true;
}

void clsTableInfo::SetPrefix(const clsString& prefix, bool keep)
{
    auto prefixed = [&prefix, keep](vornbase::clsStrings& list) {
        for (int i = 0; i < list.Count(); ++i) {
            clsString name = list.GetKeyAt(i, clsString());
            if (!keep && name.FindChar('.') >= 0)
                name = name.AfterLast('.');
            name = prefix + name;
            list.SetKeyAt(i, name);
            list.SetValueAt(i, name);
        }
    };
    prefixed(Fields);
    prefixed(TempFields);
    for (clsString* list : {&PrimaryKey, &OrderBy}) {
        if (!list->IsEmpty())
            *list = prefix + list->Replaced(",", clsString(",") + prefix);
    }
}

} // namespace ferrolo
