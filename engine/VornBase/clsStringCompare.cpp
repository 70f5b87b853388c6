#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/VornBase/clsPCollection.h"

namespace vornbase {

namespace {

// Letters fold to capitals, so the bytes [ \ ] ^ _ ` sort after every letter.
unsigned char FoldUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

unsigned char FoldLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

bool HasZeroByte(std::uint64_t word)
{
    return ((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0;
}

// Folded comparison of the bytes i..n-1, stopping where both hold a zero byte.
int CompareFolded(const char* a, const char* b, size_t i, size_t n)
{
    for (; i < n; ++i) {
        const unsigned char x = FoldUpper(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldUpper(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
    return 0;
}

// Compares at most n bytes of two texts, stopping where both hold a zero byte; both must hold n bytes.
int CompareTexts(const char* a, const char* b, size_t n, bool caseSensitive)
{
    if (caseSensitive) {
        return std::strncmp(a, b, n);
    }
    // Identical words without a zero byte need no folding: skip them eight bytes at a time.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y || HasZeroByte(x)) {
            break;
        }
    }
    return CompareFolded(a, b, i, n);
}

int CompareTerminated(const char* a, const char* b, bool caseSensitive)
{
    if (caseSensitive) {
        return Sign(std::strcmp(a, b));
    }
    return CompareFolded(a, b, 0, SIZE_MAX);
}

// Compares n bytes as memory: zero bytes are ordinary bytes.
int CompareMemory(const char* a, const char* b, size_t n, bool caseSensitive)
{
    if (caseSensitive) {
        return std::memcmp(a, b, n);
    }
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldUpper(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldUpper(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

bool ContainsMemory(const char* haystack, int n, const char* needle, int t, bool caseSensitive)
{
    if (t > n) {
        return false;
    }
    if (caseSensitive) {
        return t == 0 || memmem(haystack, static_cast<size_t>(n), needle, static_cast<size_t>(t)) != nullptr;
    }
    for (int i = 0; i <= n - t; ++i) {
        if (CompareMemory(haystack + i, needle, static_cast<size_t>(t), false) == 0) {
            return true;
        }
    }
    return false;
}

int TextLength(const char* text, int length)
{
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    return zero ? static_cast<int>(static_cast<const char*>(zero) - text) : length;
}

int WithoutTrailingBlanks(const char* text, int length)
{
    while (length > 0 && text[length - 1] == ' ') {
        --length;
    }
    return length;
}

enum class MatchMode { None, ThreeWay, Equal, StartsWith, EndsWith, Contains, ContainedIn, Pattern };

MatchMode ModeOf(int flags)
{
    if (flags & 2) {
        return MatchMode::Equal;
    }
    if (flags & 1) {
        return MatchMode::ThreeWay;
    }
    if (flags & 32) {
        return MatchMode::StartsWith;
    }
    if (flags & 64) {
        return MatchMode::EndsWith;
    }
    if (flags & 16) {
        return MatchMode::Contains;
    }
    if (flags & 1024) {
        return MatchMode::ContainedIn;
    }
    if (flags & 128) {
        return MatchMode::Pattern;
    }
    return MatchMode::None;
}

// The % pattern: prefix before the first %, middle up to the second %, suffix after the last %.
bool MatchesPattern(const char* text, int n, const char* pattern, int t)
{
    const char* end = pattern + t;
    const char* first = std::find(pattern, end, '%');
    const int prefixLength = static_cast<int>(first - pattern);
    const char* second = first == end ? end : std::find(first + 1, end, '%');
    const char* middle = first == end ? end : first + 1;
    const int middleLength = static_cast<int>(second - middle);
    const char* last = first;
    for (const char* p = first; p < end; ++p) {
        if (*p == '%') {
            last = p;
        }
    }
    const char* suffix = last == end ? end : last + 1;
    const int suffixLength = static_cast<int>(end - suffix);

    if (prefixLength > 0 &&
        (n < prefixLength || CompareMemory(text, pattern, static_cast<size_t>(prefixLength), false) != 0)) {
        return false;
    }
    if (middleLength > 0 && !ContainsMemory(text, n, middle, middleLength, false)) {
        return false;
    }
    return suffixLength == 0 || (n >= suffixLength && CompareMemory(text + n - suffixLength, suffix,
                                                                    static_cast<size_t>(suffixLength), false) == 0);
}

bool MarkerAt(const char* text, int length, int position, const clsString& marker)
{
    const int n = marker.Length();
    return n > 0 && position <= length - n &&
           std::memcmp(text + position, marker.Buffer(), static_cast<size_t>(n)) == 0;
}

bool IsSeparator(const char* separators, char c)
{
    return separators && c != 0 && std::strchr(separators, c) != nullptr;
}

void AddToken(clsPCollection<clsString>& tokens, const char* text, int n)
{
    auto token = std::make_unique<clsString>();
    token->Assign(n, text, 0);
    if (tokens.Add(token.get()) >= 0) {
        token.release();
    }
}

void AddTrimmedToken(clsPCollection<clsString>& tokens, const char* text, int n)
{
    while (n > 0 && *text == ' ') {
        ++text;
        --n;
    }
    while (n > 0 && text[n - 1] == ' ') {
        --n;
    }
    AddToken(tokens, text, n);
}

} // namespace

int clsString::CompareAt(int position, const clsString& other, bool caseSensitive) const
{
    const int m = other.buffer_ ? other.length_ : 0;
    if (position < 0) {
        return 1;
    }
    const int r = length_ - position;
    if (buffer_ && r > 0) {
        if (m == 0) {
            return 1;
        }
        const int result = CompareTexts(buffer_.get() + position, other.buffer_.get(),
                                        static_cast<size_t>(std::min(m, r)), caseSensitive);
        return result != 0 ? result : r - m;
    }
    return m > 0 ? -1 : 0;
}

int clsString::CompareText(const char* text, bool caseSensitive) const
{
    return CompareTextAt(0, text, caseSensitive);
}

int clsString::CompareTextAt(int position, const char* text, bool caseSensitive) const
{
    if ((!text && length_ > 0 && buffer_[0] != 0) || position < 0) {
        return 1;
    }
    const bool textEmpty = !text || *text == 0;
    if (length_ - position > 0) {
        return textEmpty ? 1 : CompareTerminated(buffer_.get() + position, text, caseSensitive);
    }
    return textEmpty ? 0 : -1;
}

int CompareStrings(const clsString& a, const clsString& b)
{
    const int result = a.Compare(b, false);
    if (result == 0 && a.Length() == b.Length()) {
        return 0;
    }
    return result > 0 ? 1 : -1;
}

int clsString::MatchText(const char* text, short flags, int textLength, bool caseSensitive) const
{
    if (textLength < 0) {
        textLength = text ? BoundedLength(text, INT_MAX) : 0;
    }
    const MatchMode mode = ModeOf(flags);
    if (!buffer_ || !text) {
        const bool both = !buffer_ && !text;
        switch (mode) {
        case MatchMode::ThreeWay:
            return both ? 0 : (!text ? 1 : -1);
        case MatchMode::StartsWith:
        case MatchMode::EndsWith:
        case MatchMode::Pattern:
            return both ? 1 : 0;
        case MatchMode::Contains:
            return !text ? 1 : 0;
        default:
            return 0;
        }
    }
    if (flags & 512) {
        return textLength == length_ &&
               (length_ == 0 || CompareMemory(buffer_.get(), text, static_cast<size_t>(length_), caseSensitive) == 0);
    }
    int n = TextLength(buffer_.get(), length_);
    int t = TextLength(text, textLength);
    if (flags & 256) {
        n = WithoutTrailingBlanks(buffer_.get(), n);
        t = WithoutTrailingBlanks(text, t);
    }
    if (n == 0 || t == 0) {
        switch (mode) {
        case MatchMode::ThreeWay:
            return n > 0 ? 1 : (t > 0 ? -1 : 0);
        case MatchMode::Pattern:
            return n == 0 && t == 0;
        case MatchMode::Contains:
            return t == 0;
        default:
            return 0;
        }
    }
    const char* s = buffer_.get();
    switch (mode) {
    case MatchMode::ThreeWay:
    case MatchMode::Equal: {
        int result = CompareMemory(s, text, static_cast<size_t>(std::min(n, t)), caseSensitive);
        if (result == 0) {
            result = n - t;
        }
        return mode == MatchMode::Equal ? result == 0 : result;
    }
    case MatchMode::StartsWith:
        return n >= t && CompareMemory(s, text, static_cast<size_t>(t), caseSensitive) == 0;
    case MatchMode::EndsWith:
        return n >= t && CompareMemory(s + n - t, text, static_cast<size_t>(t), caseSensitive) == 0;
    case MatchMode::Contains:
        return ContainsMemory(s, n, text, t, caseSensitive);
    case MatchMode::ContainedIn:
        return ContainsMemory(text, t, s, n, caseSensitive);
    case MatchMode::Pattern:
        return MatchesPattern(s, n, text, t);
    case MatchMode::None:
        break;
    }
    return 0;
}

int clsString::Match(const clsString& other, int flags, bool caseSensitive) const
{
    return MatchText(other.buffer_.get(), static_cast<short>(flags), other.buffer_ ? other.length_ : 0, caseSensitive);
}

bool clsString::Contains(const clsString& other, bool caseSensitive) const
{
    return Match(other, 16, caseSensitive) != 0;
}

bool clsString::StartsWith(const clsString& other, bool caseSensitive) const
{
    return Match(other, 32, caseSensitive) != 0;
}

bool clsString::EndsWith(const clsString& other, bool caseSensitive) const
{
    return Match(other, 64, caseSensitive) != 0;
}

bool clsString::IsEmptyOrAll(char c) const
{
    if (length_ == 0) {
        return true;
    }
    if (c == 0) {
        return false;
    }
    for (int i = 0; i < length_ && buffer_[i] != 0; ++i) {
        if (buffer_[i] != c) {
            return false;
        }
    }
    return true;
}

bool clsString::ContainsOnly(const clsString& set) const
{
    bool allowed[256] = {};
    for (int i = 0; i < set.length_; ++i) {
        const unsigned char c = static_cast<unsigned char>(set.buffer_[i]);
        allowed[c] = true;
        allowed[FoldUpper(c)] = true;
        allowed[FoldLower(c)] = true;
    }
    for (int i = 0; i < length_; ++i) {
        if (!allowed[static_cast<unsigned char>(buffer_[i])]) {
            return false;
        }
    }
    return true;
}

int clsString::FindChar(char c, int start, bool caseSensitive) const
{
    if (!buffer_ || start < 0 || start >= length_) {
        return -1;
    }
    const char* text = buffer_.get();
    if (caseSensitive) {
        const size_t span = static_cast<size_t>(length_ - start);
        const void* found = std::memchr(text + start, c, span);
        const void* zero = c == 0 ? found : std::memchr(text + start, 0, span);
        if (!found || (zero && zero < found)) {
            return -1;
        }
        return static_cast<int>(static_cast<const char*>(found) - text);
    }
    const unsigned char wanted = FoldLower(static_cast<unsigned char>(c));
    for (int i = start; i < length_; ++i) {
        const unsigned char b = FoldLower(static_cast<unsigned char>(text[i]));
        if (b == wanted) {
            return i;
        }
        if (b == 0) {
            return -1;
        }
    }
    return -1;
}

int clsString::Find(const clsString& what, int start, char quote1, char quote2, bool tagMode, bool caseSensitive) const
{
    const int whatLength = what.buffer_ ? what.length_ : 0;
    if (start < 0 || !buffer_ || length_ - start - whatLength + 1 <= 0) {
        return -1;
    }
    const char* text = buffer_.get();
    const int last = length_ - whatLength;
    if (quote1 == 0 && quote2 == 0 && caseSensitive && whatLength > 0 &&
        TextLength(what.buffer_.get(), whatLength) == whatLength) {
        // No quoted runs to skip and no zero byte in what: a plain byte search gives the same answer.
        const void* found = memmem(text + start, static_cast<size_t>(length_ - start), what.buffer_.get(),
                                   static_cast<size_t>(whatLength));
        return found ? static_cast<int>(static_cast<const char*>(found) - text) : -1;
    }
    char openQuote = 0;
    bool insideTag = false;
    for (int i = start; i <= last; ++i) {
        const char b = text[i];
        if (openQuote != 0) {
            if (b != openQuote) {
                continue;
            }
            openQuote = 0;
        } else {
            if (tagMode) {
                if (b == '<') {
                    insideTag = true;
                } else if (b == '>') {
                    insideTag = false;
                }
            }
            if (b != 0 && (b == quote1 || b == quote2) && (!tagMode || insideTag)) {
                openQuote = b;
                continue;
            }
        }
        if (b != 0 && (whatLength == 0 || CompareTexts(text + i, what.buffer_.get(), static_cast<size_t>(whatLength),
                                                       caseSensitive) == 0)) {
            return i;
        }
    }
    return -1;
}

int clsString::CountChar(char c, int mode, char quote) const
{
    if (mode < 0 || mode > 2) {
        return 0;
    }
    bool inside = false;
    int count = 0;
    if (mode == 0) {
        for (int i = 0; i < length_; ++i) {
            const char b = buffer_[i];
            if (b == quote) {
                inside = !inside;
            }
            if (!inside && b == c) {
                ++count;
            }
        }
        return count;
    }
    const int step = mode == 1 ? 1 : -1;
    for (int i = mode == 1 ? 0 : length_ - 1; i >= 0 && i < length_; i += step) {
        const char b = buffer_[i];
        if (b == quote) {
            inside = !inside;
        }
        if (inside) {
            continue;
        }
        if (b != c) {
            break;
        }
        ++count;
    }
    return count;
}

int clsString::BoundedLength(const char* text, int n)
{
    if (!text || n <= 0) {
        return 0;
    }
    return static_cast<int>(strnlen(text, static_cast<size_t>(n)));
}

clsString clsString::NextToken(char separator, int& position, bool quoteAware, bool skipEmpty, char quote) const
{
    for (;;) {
        if (position < 0 || position >= length_) {
            if (position >= length_) {
                position = -1;
            }
            return EmptyString();
        }
        const char* text = buffer_.get();
        const int start = position;
        const char tokenQuote = (text[start] == quote || text[start] == '"') ? text[start] : quote;
        bool inside = false;
        int i = start;
        for (; i < length_ && text[i] != 0; ++i) {
            const char b = text[i];
            if (b == tokenQuote) {
                inside = !inside;
            }
            if (b == separator && !(quoteAware && inside && i + 1 < length_)) {
                break;
            }
        }
        position = i + 1;
        if (i > start) {
            if (position >= length_) {
                position = -1;
            }
            clsString token;
            token.Assign(i - start, text + start, 0);
            return token;
        }
        if (!skipEmpty) {
            if (position >= length_) {
                position = -1;
            }
            return EmptyString();
        }
    }
}

clsString clsString::FirstToken(char separator) const
{
    int position = 0;
    return NextToken(separator, position, false, false, 0);
}

clsString clsString::TokenAfter(char marker, char separator, int& position) const
{
    const int found = FindChar(marker, position, false);
    if (found < 0) {
        position = -1;
        return EmptyString();
    }
    position = found + 1;
    return NextToken(separator, position, false, false, 0);
}

clsString clsString::Between(char c, int& position) const
{
    return TokenAfter(c, c, position);
}

clsString clsString::AfterFirst(char c, bool emptyWhenAbsent) const
{
    const int found = FindChar(c, 0, false);
    if (found < 0) {
        return emptyWhenAbsent ? EmptyString() : *this;
    }
    clsString result;
    result.Assign(length_ - found - 1, buffer_.get() + found + 1, 0);
    return result;
}

clsString clsString::AfterLast(char c, bool emptyWhenLast) const
{
    clsString result(*this);
    result.KeepAfterLast(c, emptyWhenLast);
    return result;
}

int clsString::KeepAfterLast(char c, bool emptyWhenLast)
{
    if (length_ == 0) {
        return 0;
    }
    const void* found = memrchr(buffer_.get(), c, static_cast<size_t>(length_));
    if (!found) {
        return length_;
    }
    const int at = static_cast<int>(static_cast<const char*>(found) - buffer_.get());
    if (at == length_ - 1) {
        if (emptyWhenLast) {
            Release();
        }
        return length_;
    }
    const int kept = length_ - at - 1;
    std::memmove(buffer_.get(), buffer_.get() + at + 1, static_cast<size_t>(kept));
    SetTerminatedLength(kept);
    return length_;
}

clsString clsString::BeforeLast(char c, bool emptyWhenAbsent) const
{
    clsString result(*this);
    result.KeepBeforeLast(c, emptyWhenAbsent);
    return result;
}

int clsString::KeepBeforeLast(char c, bool emptyWhenAbsent)
{
    const void* found = length_ > 0 ? memrchr(buffer_.get(), c, static_cast<size_t>(length_)) : nullptr;
    if (!found) {
        if (emptyWhenAbsent) {
            Release();
        }
        return length_;
    }
    length_ = static_cast<int>(static_cast<const char*>(found) - buffer_.get());
    buffer_[length_] = 0;
    return length_;
}

int clsString::Tokenize(const char* separators, clsPCollection<clsString>& tokens, bool keepQuotes, char quote1,
                        char quote2, char escape, const clsString& openMarker, const clsString& closeMarker) const
{
    tokens.Clear(true, false);
    if (!buffer_) {
        return 0;
    }
    const char* text = buffer_.get();
    int tokenStart = 0;
    bool insideMarkers = false;
    char openQuote = 0;
    int quoteStart = 0;
    // The terminating zero byte at position length takes part in the scan.
    for (int i = 0; i <= length_; ++i) {
        const char b = text[i];
        if (insideMarkers) {
            if (MarkerAt(text, length_, i, closeMarker)) {
                AddToken(tokens, text + tokenStart, i - tokenStart);
                tokenStart = i + closeMarker.Length();
                i = tokenStart - 1;
                insideMarkers = false;
            }
            continue;
        }
        if (openQuote != 0) {
            if (i < length_ && (b == escape || (b == openQuote && text[i + 1] == openQuote)) && b != 0) {
                ++i;
            } else if (b == openQuote) {
                openQuote = 0;
                if (keepQuotes) {
                    AddToken(tokens, text + quoteStart, i - quoteStart + 1);
                    tokenStart = i + 1;
                }
            }
            continue;
        }
        if (MarkerAt(text, length_, i, openMarker)) {
            insideMarkers = true;
            tokenStart = i + openMarker.Length();
            i = tokenStart - 1;
            continue;
        }
        if (b != 0 && (b == quote1 || b == quote2)) {
            openQuote = b;
            quoteStart = i;
            if (keepQuotes) {
                ++tokenStart;
            }
            continue;
        }
        const bool terminator = i == length_;
        if (terminator || IsSeparator(separators, b)) {
            if (i > tokenStart) {
                AddTrimmedToken(tokens, text + tokenStart, i - tokenStart);
            }
            AddToken(tokens, text + i, terminator ? 0 : 1);
            tokenStart = i + 1;
        }
    }
    if (openQuote != 0 && escape != 0 && keepQuotes) {
        AddToken(tokens, text + quoteStart, length_ - quoteStart);
    }
    return tokens.Count();
}

} // namespace vornbase
