#include "engine/VornBase/clsCStrings.h"

#include "engine/VornBase/ListFile.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace vornbase {

namespace {

constexpr std::int64_t maxReserve = std::numeric_limits<int>::max() / 2;
constexpr int longestLine = 65535;

// Calls take(piece) for every piece between separators: an empty text has none, a separator at the very end
// starts no further piece. Stops early and returns false when take does.
template <class Take>
bool ForEachPiece(const clsString& text, char separator, Take take)
{
    const char* bytes = text.Text();
    const int length = text.Length();
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && bytes[end] != separator)
            ++end;
        clsString piece;
        piece.Assign(end - start, bytes + start);
        if (!take(piece))
            return false;
        start = end + 1;
    }
    return true;
}

void Normalise(clsString& piece, bool trim, char unquote)
{
    if (unquote != 0)
        piece.Unquote(true, unquote);
    if (trim)
        piece.Trim(' ');
}

// Leading blanks, an optional sign and decimal digits; 0 without digits. Saturates instead of overflowing.
int DecimalValue(const clsString& text)
{
    const char* bytes = text.Text();
    const int length = text.Length();
    int i = 0;
    while (i < length && bytes[i] == ' ')
        ++i;
    bool negative = false;
    if (i < length && (bytes[i] == '-' || bytes[i] == '+')) {
        negative = bytes[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        value = value * 10 + (bytes[i] - '0');
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max() + 1LL;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int LastIndex(int to, int count)
{
    return (to < 0 || to >= count) ? count - 1 : to;
}

} // namespace

clsCStrings::~clsCStrings() = default;

clsCStrings clsCStrings::InitSplit(const clsString& text, char separator, bool trim, char unquote, bool quoteAware)
{
    clsCStrings result;
    int position = 0;
    do {
        clsString token = text.NextToken(separator, position, quoteAware, false, '\'');
        Normalise(token, trim, unquote);
        if (result.AddCopies(token, 1) < 0)
            break;
    } while (position >= 0);
    return result;
}

clsCStrings clsCStrings::InitLines(const clsString& text)
{
    clsCStrings result;
    int position = 0;
    do {
        clsString line = text.NextToken('\n', position, false, false);
        line.TrimRight('\r');
        if (result.AddCopies(line, 1) < 0)
            break;
    } while (position >= 0);
    return result;
}

int clsCStrings::SetText(const clsString& text, char separator, bool trim, char unquote)
{
    Clear(true, true);
    const bool appended = ForEachPiece(text, separator, [&](clsString& piece) {
        Normalise(piece, trim, unquote);
        return AddCopies(piece, 1) >= 0;
    });
    return appended ? Count() : -1;
}

clsString clsCStrings::GetText(const clsString& separator, char, int from, int to) const
{
    if (from < 0)
        from = 0;
    const int last = LastIndex(to, Count());
    std::int64_t size = 8;
    for (int i = from; i <= last; ++i) {
        if (const clsString* item = GetItem(i))
            size += item->Length() + separator.Length();
    }
    clsString result;
    // Sized once when it can be; a text beyond the limit fails in the appends instead.
    if (size < maxReserve)
        result.Reserve(static_cast<int>(size));
    for (int i = from; i <= last; ++i) {
        const clsString* item = GetItem(i);
        if (!item)
            continue;
        if (i != from)
            result.Append(separator);
        result.Append(*item);
    }
    return result;
}

bool clsCStrings::LoadFromFile(const clsString& fileName)
{
    Clear(true, true);
    return AppendFromFile(fileName);
}

bool clsCStrings::AppendFromFile(const clsString& fileName)
{
    std::FILE* file = std::fopen(fileName.SystemPath().c_str(), "rb");
    if (!file)
        return false;
    bool appended = true;
    std::string line;
    auto emit = [&]() {
        clsString item;
        item.Assign(static_cast<int>(line.size()), line.data());
        if (AddCopies(item, 1) < 0)
            appended = false;
        line.clear();
    };
    auto add = [&](char c) {
        if (static_cast<int>(line.size()) == longestLine)
            emit();
        line += c;
    };
    // A CR is held back until the next byte shows whether it ends the line (CR LF) or belongs to the text.
    bool heldCr = false;
    char block[16384];
    std::size_t n = 0;
    while (appended && (n = std::fread(block, 1, sizeof block, file)) > 0) {
        for (std::size_t i = 0; i < n && appended; ++i) {
            const char c = block[i];
            if (c == '\n') {
                heldCr = false;
                emit();
                continue;
            }
            if (heldCr)
                add('\r');
            heldCr = c == '\r';
            if (!heldCr)
                add(c);
        }
    }
    if (std::ferror(file))
        appended = false;
    if (appended && (heldCr || !line.empty()))
        emit();
    std::fclose(file);
    return appended;
}

bool clsCStrings::SaveToFile(const clsString& fileName, const clsString& lineEnd, bool overwrite) const
{
    clsString content;
    std::int64_t size = 0;
    for (int i = 0; i < Count(); ++i) {
        const clsString* item = GetItem(i);
        size += (item ? item->Length() : 0) + lineEnd.Length();
    }
    if (size < maxReserve)
        content.Reserve(static_cast<int>(size));
    for (int i = 0; i < Count(); ++i) {
        if (const clsString* item = GetItem(i))
            content.Append(*item);
        content.Append(lineEnd);
    }
    return SaveListText(content, fileName, overwrite);
}

void clsCStrings::RemoveEmpty(char c)
{
    for (int i = Count() - 1; i >= 0; --i) {
        const clsString* item = GetItem(i);
        if (!item || item->IsEmptyOrAll(c))
            RemoveAt(i, true);
    }
}

clsCInts::~clsCInts() = default;

int clsCInts::SetText(const clsString& text, char separator, bool trim, char unquote)
{
    Clear(true, true);
    const bool appended = ForEachPiece(text, separator, [&](clsString& piece) {
        Normalise(piece, trim, unquote);
        return AddCopies(DecimalValue(piece), 1) >= 0;
    });
    return appended ? Count() : -1;
}

clsString clsCInts::GetText(const clsString& separator, char quote, int from, int to) const
{
    if (from < 0)
        from = 0;
    const int last = LastIndex(to, Count());
    clsString result;
    const std::int64_t size = (static_cast<std::int64_t>(last) - from + 1) * (separator.Length() + 13) + 8;
    if (size > 0 && size < maxReserve)
        result.Reserve(static_cast<int>(size));
    for (int i = from; i <= last; ++i) {
        const int* item = GetItem(i);
        if (!item)
            continue;
        if (i != from)
            result.Append(separator);
        clsString number;
        number.AssignNumber(*item, 10);
        result.Append(quote != 0 ? number.Quote(quote) : number);
    }
    return result;
}

const clsCStrings& EmptyStrings()
{
    static const clsCStrings empty;
    return empty;
}

const clsCInts& EmptyInts()
{
    static const clsCInts empty;
    return empty;
}

} // namespace vornbase
