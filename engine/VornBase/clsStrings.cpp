/*
 * Keeps lists of text or integer values under keys and converts the text lists to and from
 * separated text, lines and files. Values are heap copies: AddString, AddEntry and AddInt hold a
 * new copy in a unique_ptr and release it only when the collection reports a position, so a
 * refused copy is freed. Split, SetLines, ParseUrl and LoadFromFile bring text in through those
 * adders; Join, ToJson and SaveToFile build text from the stored entries. GetValue and GetValueAt
 * answer a missing entry with an empty text or 0.
 */
#include "engine/VornBase/clsStrings.h"

#include "engine/VornBase/ListFile.h"
#include "engine/VornBase/clsRandom.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace vornbase {

namespace {

constexpr std::int64_t maxReserve = std::numeric_limits<int>::max() / 2;
// These four choose what AddSplit stores for the piece "a=1": the value alone, the piece as both
// key and value, key a with value 1, or key a with the whole piece as value.
constexpr int typeValueOnly = 0;
constexpr int typeSame = 1;
constexpr int typeNameValue = 2;
constexpr int typeNameWhole = 3;
constexpr int matchEqual = 2;

// The range is half-open, and an empty or reversed one gives an empty text.
clsString Slice(const clsString& text, int start, int end)
{
    clsString part;
    if (end > start)
        part.Assign(end - start, text.Text() + start);
    return part;
}

// Enclosed in the quote char with inner quote chars doubled; unchanged without a quote char.
clsString Quoted(const clsString& text, char quote)
{
    return quote != 0 ? text.Quote(quote) : text;
}

// In double quotes with inner double quotes doubled, then every backslash doubled.
clsString Escaped(const clsString& text)
{
    return text.Quote('"').Replaced(clsString("\\"), clsString("\\\\"));
}

} // namespace

clsStrings::clsStrings() : clsCollection(true, false, false, 0) {}

clsStrings::clsStrings(const clsStrings& other) : clsStrings()
{
    CopyFrom(other);
}

clsStrings& clsStrings::operator=(const clsStrings& other)
{
    CopyFrom(other);
    return *this;
}

clsStrings::~clsStrings() = default;

// Cuts at each separator with no regard to quotes. A separator at the very end starts no further
// piece: "a,b," gives a and b.
clsStrings clsStrings::InitSplit(const clsString& text, char separator)
{
    clsStrings map;
    const char* bytes = text.Text();
    int start = 0;
    while (start < text.Length()) {
        int end = start;
        while (end < text.Length() && bytes[end] != separator)
            ++end;
        map.AddText(bytes + start, end - start);
        start = end + 1;
    }
    return map;
}

clsStrings clsStrings::InitSplitText(const char* text, char separator, int type)
{
    clsStrings map;
    map.Split(clsString(text), separator, type);
    return map;
}

clsStrings clsStrings::InitArray(const char* const* texts, int count)
{
    clsStrings map;
    for (int i = 0; texts && i < count; ++i)
        map.AddText(texts[i]);
    return map;
}

void clsStrings::CopyFrom(const clsStrings& other)
{
    // Clearing would destroy the source when a list is copied onto itself, so that case leaves
    // early.
    if (this == &other)
        return;
    Clear(true);
    for (int i = 0; i < other.Count(); ++i) {
        const clsString* key = other.KeyAt(i);
        const clsString* value = other.GetAt(i);
        AddEntry(key ? *key : clsString(), value ? *value : clsString());
    }
}

// New keys are added either way; overwrite decides whether a known key gets the new value and
// whether entries without a key are appended. A replaced value keeps its place in the list.
clsStrings& clsStrings::Merge(const clsStrings& other, bool overwrite)
{
    for (int i = 0; i < other.Count(); ++i) {
        const clsString* value = other.GetAt(i);
        if (!value)
            continue;
        const clsString* key = other.KeyAt(i);
        if (!key) {
            if (overwrite)
                AddString(*value);
            continue;
        }
        const int position = Find(key);
        if (position < 0)
            AddEntry(*key, *value);
        else if (overwrite)
            SetValueAt(position, *value);
    }
    return *this;
}

// The checks run against the list as it grows, so a repeat inside other is skipped as well when
// its flag is set. The result is the new total, not the number added.
int clsStrings::AddFrom(const clsStrings& other, bool skipKnownKeys, bool skipKnownValues, bool replace)
{
    for (int i = 0; i < other.Count(); ++i) {
        const clsString* key = other.KeyAt(i);
        const clsString* value = other.GetAt(i);
        if (!key || !value)
            continue;
        if (skipKnownKeys && Exists(key))
            continue;
        if (skipKnownValues && FindMatch(*value, matchEqual) >= 0)
            continue;
        AddEntry(*key, *value, replace, false);
    }
    return Count();
}

int clsStrings::AddText(const char* text, int length)
{
    clsString value;
    value.Assign(length, text);
    return AddString(value);
}

int clsStrings::AddString(const clsString& value)
{
    auto copy = std::make_unique<clsString>(value);
    const int position = AddValue(copy.get());
    if (position >= 0)
        copy.release();
    return position;
}

// With unique, a known key keeps its value and its position is returned. A negative result means
// that nothing was stored.
int clsStrings::AddEntry(const clsString& key, const clsString& value, bool replace, bool unique)
{
    if (unique) {
        const int position = Find(&key);
        if (position >= 0)
            return position;
    }
    auto copy = std::make_unique<clsString>(value);
    const int position = replace ? Set(&key, copy.get()) : AddRef(key, copy.get());
    if (position >= 0)
        copy.release();
    return position;
}

int clsStrings::AddEntryText(const char* key, const clsString& value, bool replace, bool unique)
{
    return AddEntry(clsString(key), value, replace, unique);
}

bool clsStrings::Put(const clsString& key, const clsString& value)
{
    return AddEntry(key, value, true, false) >= 0;
}

// A missing key and a stored empty value look the same here; Find or Exists tells them apart.
clsString clsStrings::GetValue(const clsString& key) const
{
    const clsString* value = Get(&key);
    return value ? *value : clsString();
}

clsString clsStrings::GetValueAt(int index) const
{
    const clsString* value = GetAt(index);
    return value ? *value : clsString();
}

bool clsStrings::SetValueAt(int index, const clsString& value)
{
    clsString* stored = GetAt(index);
    if (!stored)
        return false;
    stored->AssignString(value);
    return true;
}

clsString clsStrings::Extract(const clsString& key)
{
    const int position = Find(&key);
    if (position < 0)
        return clsString();
    // The value is copied out first, because the stored one must not be used after RemoveAt.
    clsString value = GetValueAt(position);
    RemoveAt(position, false);
    return value;
}

int clsStrings::FindMatch(const clsString& text, int flags) const
{
    for (int i = 0; i < Count(); ++i) {
        const clsString* value = GetAt(i);
        if (value && value->Match(text, flags, false) != 0)
            return i;
    }
    return -1;
}

void clsStrings::RemoveEmpty(char c)
{
    // Running backwards keeps the indices still to be visited valid when a removal closes the gap.
    for (int i = Count() - 1; i >= 0; --i) {
        const clsString* value = GetAt(i);
        if (!value || value->IsEmptyOrAll(c))
            RemoveAt(i, true);
    }
}

int clsStrings::RemoveMatching(const clsString& text, bool compact)
{
    int removed = 0;
    // Each round searches again from the front, since a removal can move the entries behind it.
    // FindMatch passes over null values, so a slot left empty is not found again.
    for (int position = FindMatch(text, matchEqual); position >= 0; position = FindMatch(text, matchEqual)) {
        RemoveAt(position, compact);
        ++removed;
    }
    return removed;
}

void clsStrings::WipeAndClear()
{
    for (int i = 0; i < Count(); ++i) {
        clsString* value = GetAt(i);
        if (value && value->Buffer()) {
            // The random bytes cover the whole capacity, not just the length, so remains of a
            // longer earlier text are overwritten too. This has to come before the clearing.
            clsRandom::Shared().FillBytes(reinterpret_cast<unsigned char*>(value->Buffer()), value->Capacity(), 0,
                                          255);
            value->Clear(true, false);
        }
    }
    Clear(true);
}

int clsStrings::Split(const clsString& text, char separator, int type, bool trim, bool protectQuoted, bool unquote,
                      char quote, bool keyPrefix)
{
    // The list is cleared before text is read, so text must not be one of its own values.
    Clear(true);
    return AddSplit(text, separator, type, trim, protectQuoted, unquote, quote, keyPrefix, false);
}

// Appends the pieces and returns the new total. With protectQuoted, separators between quote
// characters do not cut: "'a;b';c" at ';' gives 'a;b' and c. A doubled quote switches inQuotes
// twice and so changes nothing.
int clsStrings::AddSplit(const clsString& text, char separator, int type, bool trim, bool protectQuoted, bool unquote,
                         char quote, bool keyPrefix, bool urlDecode)
{
    const char* bytes = text.Text();
    const int length = text.Length();
    const char quoteChar = quote != 0 ? quote : '\'';
    const clsString prefix(std::string(1, separator).c_str());
    bool inQuotes = false;
    int i = 0;
    while (i < length) {
        if (trim) {
            // Blanks are passed before start is set, so a quote behind them is the first character
            // that Unquote sees.
            while (i < length && bytes[i] == ' ')
                ++i;
        }
        const int start = i;
        for (; i < length; ++i) {
            if (bytes[i] == quoteChar)
                inQuotes = !inQuotes;
            else if (bytes[i] == separator && !(inQuotes && protectQuoted))
                break;
        }
        clsString piece = Slice(text, start, i);
        ++i;
        if (unquote)
            piece.Unquote(true, quote);
        if (trim)
            piece.Trim(' ');
        if (type == typeNameValue) {
            int position = 0;
            clsString key = piece.NextToken('=', position, false, false, '\'');
            // A negative position means that no rest is left after the key, so the value is empty.
            clsString value = position >= 0 ? Slice(piece, position, piece.Length()) : clsString();
            if (unquote) {
                key.Unquote(true, 0);
                value.Unquote(true, 0);
            }
            if (urlDecode)
                value = value.UrlDecode();
            if (trim) {
                key.Trim(' ');
                value.Trim(' ');
            }
            if (keyPrefix && separator != 0)
                key = prefix + key;
            AddEntry(key, value);
        } else if (type == typeNameWhole) {
            clsString key = piece.FirstToken('=');
            if (trim)
                key.Trim(' ');
            if (keyPrefix && separator != 0)
                key = prefix + key;
            AddEntry(key, piece);
        } else if (type == typeSame) {
            AddEntry(piece, piece);
        } else {
            AddString(piece);
        }
    }
    return Count();
}

int clsStrings::SetLines(const clsString& text, int type, bool unquote)
{
    if (text.IsEmpty()) {
        Clear(true);
        return 0;
    }
    // CRLF becomes LF first, since Split cuts at a single character and would leave the carriage
    // return on the line.
    return Split(text.Replaced(clsString("\r\n"), clsString("\n")), '\n', type, false, false, unquote, 0, false);
}

// Joins the entries from..to, where a to that is negative or past the end means the last one. Null
// values are passed over, and withKeys writes the key separator even for an entry without a key.
clsString clsStrings::Join(const clsString& separator, bool useSeparator, bool withKeys, const clsString& keySeparator,
                           int from, int to, char quote) const
{
    const int last = (to < 0 || to >= Count()) ? Count() - 1 : to;
    if (from < 0)
        from = 0;
    // Summed in 64 bits so that a long list cannot overflow it, and used for the reservation
    // alone.
    std::int64_t size = 8;
    for (int i = from; i <= last; ++i) {
        size += separator.Length();
        if (const clsString* value = GetAt(i)) {
            size += value->Length() + (quote != 0 ? 4 : 0);
            const clsString* key = KeyAt(i);
            if (withKeys && key)
                size += key->Length() + 1;
        }
    }
    clsString result;
    // Sized once when it can be; a text beyond the limit fails in the appends instead.
    if (size < maxReserve)
        result.Reserve(static_cast<int>(size));
    for (int i = from; i <= last; ++i) {
        const clsString* value = GetAt(i);
        if (!value)
            continue;
        if (useSeparator && i > from)
            result.Append(separator);
        if (withKeys) {
            if (const clsString* key = KeyAt(i))
                result.Append(Quoted(*key, quote));
            result.Append(keySeparator);
        }
        result.Append(Quoted(*value, quote));
    }
    return result;
}

// Entries a=1 and b=2 give {"a": "1","b": "2"}, and an empty list gives {}.
clsString clsStrings::ToJson() const
{
    clsString json("{");
    json.Append(Join(clsString(","), true, true, clsString(": "), 0, -1, '"'));
    json.AppendChar('}');
    return json;
}

// Returns the part before the '?' and appends the query without clearing the list: "p?a=1&b=2"
// returns p and adds a with 1 and b with 2.
clsString clsStrings::ParseUrl(const clsString& url, bool urlDecode, bool keyPrefix)
{
    int position = 0;
    clsString path = url.NextToken('?', position);
    if (position >= 0)
        AddSplit(Slice(url, position, url.Length()), '&', typeNameValue, false, false, false, 0, keyPrefix,
                 urlDecode);
    return path;
}

bool clsStrings::LoadFromFile(const clsString& fileName, int chunkSize)
{
    Clear(true);
    clsString text;
    text.LoadFromFile(fileName);
    // A positive chunkSize cuts by length alone, so 10 bytes in chunks of 4 give 4, 4 and 2;
    // otherwise each line becomes a value.
    if (chunkSize > 0) {
        for (int start = 0; start < text.Length(); start += chunkSize) {
            const int n = text.Length() - start < chunkSize ? text.Length() - start : chunkSize;
            AddText(text.Text() + start, n);
        }
    } else {
        SetLines(text, typeValueOnly, false);
    }
    return true;
}

// Writes each value on a line of its own, the last one closed by CRLF too. With keys, a nonzero
// keySeparator is written even when the key is empty or missing, so the lines keep one layout.
bool clsStrings::SaveToFile(const clsString& fileName, bool withKeys, bool escape, bool overwrite,
                            char keySeparator) const
{
    clsString content;
    for (int i = 0; i < Count(); ++i) {
        const clsString* value = GetAt(i);
        if (!value)
            continue;
        if (withKeys) {
            const clsString* key = KeyAt(i);
            if (key && !key->IsEmpty())
                content.Append(escape ? Escaped(*key) : *key);
            if (keySeparator != 0)
                content.AppendChar(static_cast<unsigned char>(keySeparator));
        }
        content.Append(escape ? Escaped(*value) : *value);
        content.AppendText("\r\n", 2);
    }
    return SaveListText(content, fileName, overwrite);
}

clsIntegers::clsIntegers() : clsCollection(true, false, false, 0) {}

clsIntegers::~clsIntegers() = default;

int clsIntegers::AddInt(const clsString& key, int value)
{
    auto copy = std::make_unique<int>(value);
    const int position = AddRef(key, copy.get());
    if (position >= 0)
        copy.release();
    return position;
}

int clsIntegers::GetValue(const clsString& key) const
{
    const int* value = Get(&key);
    return value ? *value : 0;
}

int clsIntegers::GetValueAt(int index) const
{
    const int* value = GetAt(index);
    return value ? *value : 0;
}

const clsStrings& EmptyStringMap()
{
    // Built on the first call and shared by all callers, so the returned reference outlives the
    // call.
    static const clsStrings empty;
    return empty;
}

} // namespace vornbase
