#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace vornbase {

namespace {

// Longest text the editing operations build: the buffer holds the text, two zero bytes and a spare byte.
constexpr long long kLongestText = INT_MAX / 2;

bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsPunctuation(unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool IsLineSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetterOrByte(char a, char b) {
    return UpperAscii(a) == UpperAscii(b);
}

bool InSet(const clsString& set, char c) {
    const char* bytes = set.Buffer();
    for (int i = 0; bytes && i < set.Length(); ++i) {
        if (SameLetterOrByte(bytes[i], c)) {
            return true;
        }
    }
    return false;
}

// Compares find's length of bytes as texts: a zero byte ends both.
bool MatchesAt(const char* text, const char* find, int n, bool caseSensitive) {
    for (int i = 0; i < n; ++i) {
        const char a = caseSensitive ? text[i] : UpperAscii(text[i]);
        const char b = caseSensitive ? find[i] : UpperAscii(find[i]);
        if (a != b) {
            return false;
        }
        if (a == 0) {
            return true;
        }
    }
    return true;
}

clsString FromBytes(const char* bytes, long long n) {
    clsString result;
    if (n > 0 && n <= kLongestText) {
        result.Assign(static_cast<int>(n), bytes, 0);
    }
    return result;
}

clsString FromStd(const std::string& text) {
    return FromBytes(text.data(), static_cast<long long>(text.size()));
}

int ZeroTerminatedLength(const char* bytes, int length) {
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(length));
    return zero ? static_cast<int>(static_cast<const char*>(zero) - bytes) : length;
}

} // namespace

clsString& clsString::Insert(int position, const clsString& other) {
    const int n = other.Buffer() ? other.Length() : 0;
    if (&other == this || n == 0 || position < 0 || position > length_ ||
        static_cast<long long>(length_) + n > kLongestText) {
        return *this;
    }
    const int oldLength = length_;
    if (!Reserve(oldLength + n, true, false, false)) {
        return *this;
    }
    char* text = buffer_.get();
    std::memmove(text + position + n, text + position, static_cast<size_t>(oldLength - position));
    std::memcpy(text + position, other.Buffer(), static_cast<size_t>(n));
    SetTerminatedLength(oldLength + n);
    return *this;
}

clsString& clsString::InsertChar(int position, char c) {
    if (position < 0 || position > length_ || length_ >= kLongestText) {
        return *this;
    }
    const int oldLength = length_;
    if (capacity_ < oldLength + 1 && !Reserve(oldLength + 8, true, false, false)) {
        return *this;
    }
    char* text = buffer_.get();
    std::memmove(text + position + 1, text + position, static_cast<size_t>(oldLength - position));
    text[position] = c;
    SetTerminatedLength(oldLength + 1);
    return *this;
}

clsString& clsString::MoveChar(int from, int to) {
    if (from < 0 || to < 0 || from >= length_ || to >= length_ || from == to) {
        return *this;
    }
    char* text = buffer_.get();
    if (from < to) {
        std::rotate(text + from, text + from + 1, text + to + 1);
    } else {
        std::rotate(text + to, text + from, text + from + 1);
    }
    return *this;
}

clsString& clsString::Delete(int position, int count) {
    if (position < 0 || position >= length_ || count <= 0) {
        return *this;
    }
    if (count >= length_ - position) {
        SetTerminatedLength(position);
        return *this;
    }
    char* text = buffer_.get();
    std::memmove(text + position, text + position + count, static_cast<size_t>(length_ - position - count));
    SetTerminatedLength(length_ - count);
    return *this;
}

clsString& clsString::Truncate(int length) {
    const int kept = std::max(length, 0);
    if (kept < length_) {
        SetTerminatedLength(kept);
    }
    return *this;
}

clsString& clsString::DropRight(int n) {
    const long long kept = static_cast<long long>(length_) - n;
    return Truncate(static_cast<int>(std::clamp<long long>(kept, 0, INT_MAX)));
}

clsString& clsString::DropLeft(int n) {
    if (n < 0) {
        Clear(true);
        return *this;
    }
    if (n == 0 || length_ == 0) {
        return *this;
    }
    if (n >= length_) {
        SetTerminatedLength(0);
        return *this;
    }
    char* text = buffer_.get();
    std::memmove(text, text + n, static_cast<size_t>(length_ - n));
    SetTerminatedLength(length_ - n);
    return *this;
}

clsString clsString::Left(int n) const {
    if (!buffer_) {
        return EmptyString();
    }
    const int count = n < 0 ? ZeroTerminatedLength(buffer_.get(), length_) : std::min(n, length_);
    return FromBytes(buffer_.get(), count);
}

clsString clsString::Right(int n) const {
    if (n <= 0 || n > length_) {
        return EmptyString();
    }
    return FromBytes(buffer_.get() + length_ - n, n);
}

clsString clsString::Mid(int start, int count) const {
    if (start < 0 || start >= length_) {
        return EmptyString();
    }
    const char* from = buffer_.get() + start;
    const int remaining = length_ - start;
    if (count == -1) {
        return FromBytes(from, remaining);
    }
    if (count < -1) {
        return FromBytes(from, ZeroTerminatedLength(from, remaining));
    }
    return FromBytes(from, std::min(count, remaining));
}

clsString clsString::FromPosition(int start) const {
    return Mid(start, -1);
}

clsString clsString::TailText(int start) const {
    return Mid(start, -2);
}

clsString clsString::Repeat(char c, int n) {
    if (n <= 0) {
        return EmptyString();
    }
    return FromStd(std::string(static_cast<size_t>(std::min<long long>(n, kLongestText)), c));
}

clsString clsString::InsertEvery(int n, const clsString& insert) const {
    // A chunk size below 1 has no chunks to separate: the text stays as it is.
    if (n <= 0) {
        return *this;
    }
    std::string result;
    const char* insertBytes = insert.Buffer() ? insert.Buffer() : "";
    const int insertLength = insert.Buffer() ? insert.Length() : 0;
    for (int start = 0; start < length_; start += std::min(n, length_ - start)) {
        result.append(buffer_.get() + start, static_cast<size_t>(std::min(n, length_ - start)));
        result.append(insertBytes, static_cast<size_t>(insertLength));
    }
    return FromStd(result);
}

void clsString::PutZeroAt(int position) {
    if (!buffer_ || position < 0 || position >= capacity_) {
        return;
    }
    buffer_[position] = 0;
    if (position == length_ - 1) {
        buffer_[length_] = 0;
    }
}

clsString& clsString::Trim(char c, bool both, bool rightOnly) {
    if (length_ == 0) {
        return *this;
    }
    char* text = buffer_.get();
    int end = length_;
    if (both || rightOnly) {
        while (end > 0 && text[end - 1] == c) {
            --end;
        }
    }
    int start = 0;
    if (!rightOnly) {
        while (start < end && text[start] == c) {
            ++start;
        }
    }
    std::memmove(text, text + start, static_cast<size_t>(end - start));
    SetTerminatedLength(end - start);
    return *this;
}

clsString& clsString::TrimLeft(char c) {
    return Trim(c, false, false);
}

clsString& clsString::TrimRight(char c) {
    return Trim(c, false, true);
}

clsString& clsString::TrimBlanks(bool leading) {
    if (length_ == 0) {
        return *this;
    }
    char* text = buffer_.get();
    int end = length_;
    while (end > 0 && IsLineSpace(text[end - 1])) {
        --end;
    }
    int start = 0;
    while (leading && start < end && IsLineSpace(text[start])) {
        ++start;
    }
    std::memmove(text, text + start, static_cast<size_t>(end - start));
    SetTerminatedLength(ZeroTerminatedLength(text, end - start));
    return *this;
}

clsString& clsString::PadRight(char c, int width) {
    if (width <= length_) {
        return Truncate(width);
    }
    if (width > kLongestText) {
        return *this;
    }
    const int oldLength = length_;
    if (!Reserve(width, true, false, false)) {
        return *this;
    }
    std::memset(buffer_.get() + oldLength, c, static_cast<size_t>(width - oldLength));
    SetTerminatedLength(width);
    return *this;
}

clsString& clsString::PadLeft(char c, int width) {
    const int kept = std::max(width, 0);
    if (kept <= length_) {
        return DropLeft(length_ - kept);
    }
    if (kept > kLongestText) {
        return *this;
    }
    const int oldLength = length_;
    if (!Reserve(kept, true, false, false)) {
        return *this;
    }
    char* text = buffer_.get();
    const int fill = kept - oldLength;
    std::memmove(text + fill, text, static_cast<size_t>(oldLength));
    std::memset(text, c, static_cast<size_t>(fill));
    SetTerminatedLength(kept);
    return *this;
}

clsString& clsString::Pad(char c, int width) {
    if (width > 0) {
        return PadRight(c, width);
    }
    if (width < 0) {
        return PadLeft(c, width == INT_MIN ? INT_MAX : -width);
    }
    return *this;
}

clsString clsString::Upper() const {
    clsString result(*this);
    char* text = result.Buffer();
    for (int i = 0; i < result.Length() && text[i] != 0; ++i) {
        text[i] = UpperAscii(text[i]);
    }
    return result;
}

clsString clsString::Lower() const {
    clsString result(*this);
    char* text = result.Buffer();
    for (int i = 0; i < result.Length() && text[i] != 0; ++i) {
        text[i] = LowerAscii(text[i]);
    }
    return result;
}

clsString clsString::CapitalizeWords() const {
    clsString result = Lower();
    char* text = result.Buffer();
    bool wordStart = true;
    for (int i = 0; i < result.Length() && text[i] != 0; ++i) {
        const bool alnum = IsAlnum(static_cast<unsigned char>(text[i]));
        if (alnum && wordStart) {
            text[i] = UpperAscii(text[i]);
        }
        wordStart = !alnum;
    }
    return result;
}

clsString clsString::CapitalizeFirst() const {
    clsString result(*this);
    if (result.Length() > 0) {
        result.Buffer()[0] = UpperAscii(result.Buffer()[0]);
    }
    return result;
}

clsString& clsString::Replace(const clsString& find, const clsString& replacement, bool firstOnly,
                              bool caseSensitive, bool wordStart) {
    const int findLength = find.Buffer() ? find.Length() : 0;
    if (length_ == 0 || findLength == 0) {
        return *this;
    }
    const char* text = buffer_.get();
    std::vector<int> matches;
    for (int position = 0; position <= length_ - findLength;) {
        const bool atWordStart = position == 0 || !IsAlnum(static_cast<unsigned char>(text[position - 1]));
        if ((!wordStart || atWordStart) && MatchesAt(text + position, find.Buffer(), findLength, caseSensitive)) {
            matches.push_back(position);
            if (firstOnly) {
                break;
            }
            position += findLength;
        } else {
            ++position;
        }
    }
    if (matches.empty()) {
        return *this;
    }
    const int replacementLength = replacement.Buffer() ? replacement.Length() : 0;
    const long long newLength =
        length_ + static_cast<long long>(matches.size()) * (replacementLength - findLength);
    if (newLength > kLongestText) {
        return *this;
    }
    std::string rebuilt;
    rebuilt.reserve(static_cast<size_t>(newLength));
    int copied = 0;
    for (const int match : matches) {
        rebuilt.append(text + copied, static_cast<size_t>(match - copied));
        rebuilt.append(replacementLength > 0 ? replacement.Buffer() : "", static_cast<size_t>(replacementLength));
        copied = match + findLength;
    }
    rebuilt.append(text + copied, static_cast<size_t>(length_ - copied));
    if (replacementLength <= findLength) {
        // Not longer: the text fits in its own buffer.
        std::memcpy(buffer_.get(), rebuilt.data(), rebuilt.size());
        SetTerminatedLength(static_cast<int>(rebuilt.size()));
        return *this;
    }
    *this = FromStd(rebuilt);
    return *this;
}

clsString clsString::Replaced(const clsString& find, const clsString& replacement, bool firstOnly,
                              bool caseSensitive, bool wordStart) const {
    clsString result(*this);
    result.Replace(find, replacement, firstOnly, caseSensitive, wordStart);
    return result;
}

clsString clsString::ReplaceChar(char from, char to, bool eitherCase) const {
    clsString result(*this);
    char* text = result.Buffer();
    const char other = from >= 'a' && from <= 'z' ? UpperAscii(from) : LowerAscii(from);
    for (int i = 0; i < result.Length(); ++i) {
        if (text[i] == from || (eitherCase && text[i] == other)) {
            text[i] = to;
        }
    }
    return result;
}

clsString clsString::ReplaceLineEnds(char c) const {
    std::string result;
    for (int i = 0; i < length_; ++i) {
        const char byte = buffer_[i];
        if (byte == '\r' || byte == '\n') {
            result.push_back(c);
            if (byte == '\r' && i + 1 < length_ && buffer_[i + 1] == '\n') {
                ++i;
            }
        } else {
            result.push_back(byte);
        }
    }
    return FromStd(result);
}

clsString& clsString::RemoveChar(char c) {
    char* text = buffer_.get();
    int written = 0;
    for (int i = 0; i < length_; ++i) {
        if (text[i] != c) {
            text[written++] = text[i];
        }
    }
    if (text) {
        SetTerminatedLength(written);
    }
    return *this;
}

clsString clsString::WithoutChar(char c) const {
    clsString result(*this);
    result.RemoveChar(c);
    return result;
}

namespace {

// Keeps the bytes the test accepts; the others are replaced, or dropped when the replacement is 0.
template <class Keep>
int FilterBytes(char* text, int length, char replacement, Keep keep) {
    int written = 0;
    for (int i = 0; i < length; ++i) {
        if (keep(text[i])) {
            text[written++] = text[i];
        } else if (replacement != 0) {
            text[written++] = replacement;
        }
    }
    return written;
}

} // namespace

clsString& clsString::KeepPrintableAscii(char replacement) {
    if (buffer_) {
        SetTerminatedLength(FilterBytes(buffer_.get(), length_, replacement, [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 32 && byte <= 126;
        }));
    }
    return *this;
}

clsString& clsString::KeepChars(const clsString& set, char replacement) {
    if (buffer_) {
        // The set may be this very string, which the filter rewrites.
        const clsString bytes(set);
        SetTerminatedLength(
            FilterBytes(buffer_.get(), length_, replacement, [&bytes](char c) { return InSet(bytes, c); }));
    }
    return *this;
}

clsString& clsString::RemoveChars(const clsString& set, char replacement) {
    if (buffer_) {
        const clsString bytes(set);
        SetTerminatedLength(
            FilterBytes(buffer_.get(), length_, replacement, [&bytes](char c) { return !InSet(bytes, c); }));
    }
    return *this;
}

clsString& clsString::KeepAlnum(char replacement, char extra) {
    if (buffer_) {
        SetTerminatedLength(FilterBytes(buffer_.get(), length_, replacement, [extra](char c) {
            return IsAlnum(static_cast<unsigned char>(c)) || (extra != 0 && c == extra);
        }));
    }
    return *this;
}

clsString& clsString::CollapseRepeats(char c) {
    if (length_ == 0) {
        return *this;
    }
    char* text = buffer_.get();
    char previous = text[0];
    int written = 1;
    for (int i = 1; i < length_; ++i) {
        const char byte = text[i];
        const bool repeated = byte == previous && (c == '\xFF' || byte == c);
        previous = byte;
        if (!repeated) {
            text[written++] = byte;
        }
    }
    SetTerminatedLength(written);
    return *this;
}

clsString& clsString::CollapseBlanks(bool afterPunctuation) {
    if (length_ == 0 || !buffer_) {
        length_ = 0;
        return *this;
    }
    char* text = buffer_.get();
    const int end = ZeroTerminatedLength(text, length_);
    int written = 0;
    bool afterMark = false;
    for (int i = 0; i < end;) {
        const char byte = text[i];
        if (byte == '\'' || byte == '"') {
            int close = i + 1;
            while (close < end && text[close] != byte) {
                ++close;
            }
            const int stop = std::min(close + 1, end);
            while (i < stop) {
                text[written++] = text[i++];
            }
            afterMark = false;
        } else if (IsLineSpace(byte)) {
            while (i < end && IsLineSpace(text[i])) {
                ++i;
            }
            if (!(afterPunctuation && afterMark)) {
                text[written++] = ' ';
            }
            afterMark = false;
        } else {
            text[written++] = byte;
            afterMark = IsPunctuation(static_cast<unsigned char>(byte)) && byte != '*';
            ++i;
        }
    }
    while (written > 0 && text[written - 1] == ' ') {
        --written;
    }
    SetTerminatedLength(written);
    return *this;
}

clsString clsString::CollapsedBlanks(bool afterPunctuation) const {
    clsString result(*this);
    result.CollapseBlanks(afterPunctuation);
    return result;
}

clsString clsString::Quote(char q) const {
    if (q == 0) {
        return *this;
    }
    std::string result(1, q);
    for (int i = 0; i < length_; ++i) {
        result.push_back(buffer_[i]);
        if (buffer_[i] == q) {
            result.push_back(q);
        }
    }
    result.push_back(q);
    return FromStd(result);
}

clsString& clsString::Unquote(bool strip, char q) {
    if (length_ == 0) {
        return *this;
    }
    char* text = buffer_.get();
    char only = q;
    auto isQuote = [&only](char c) { return only != 0 ? c == only : (c == '\'' || c == '"'); };
    int i = 0;
    int written = 0;
    if (strip && isQuote(text[0])) {
        only = text[0];
        i = 1;
    }
    for (; i < length_; ++i) {
        const char byte = text[i];
        if (strip && i == length_ - 1 && isQuote(byte)) {
            break;
        }
        text[written++] = byte;
        if (isQuote(byte) && i + 1 < length_ && text[i + 1] == byte) {
            ++i;
        }
    }
    SetTerminatedLength(written);
    return *this;
}

} // namespace vornbase
