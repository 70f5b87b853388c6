#include "engine/VornBase/clsString.h"

#include "engine/VornBase/FileSicuro.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

namespace vornbase {

namespace {

// Largest capacity a buffer may have: capacity + 3 bytes must still be an int.
constexpr long long kMaxCapacity = INT_MAX - 3;

bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Unicode code points of the Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined
// map to the C1 control of the same value, so every byte survives a round trip through UTF-8.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code points with no Windows-1252 byte become this byte.
constexpr unsigned char kReplacementByte = '?';
constexpr int kReplacementCodePoint = 0xFFFD;

unsigned char CodePointToByte(int codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return kReplacementByte;
}

int ByteToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

int PutUtf8(int codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

clsString::clsString(const char* text)
{
    AssignText(text);
}

clsString::clsString(const clsString& other) : flag_(other.flag_)
{
    Assign(other.length_, other.buffer_.get(), 0);
}

clsString::clsString(clsString&& other) noexcept
    : buffer_(std::move(other.buffer_)), length_(other.length_), capacity_(other.capacity_), flag_(other.flag_)
{
    other.length_ = 0;
    other.capacity_ = 0;
}

clsString& clsString::operator=(const clsString& other)
{
    return AssignString(other);
}

clsString& clsString::operator=(clsString&& other) noexcept
{
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.length_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

clsString& clsString::operator=(const char* text)
{
    return AssignText(text);
}

clsString::~clsString() = default;

void clsString::Clear(bool free, bool wipe)
{
    if (free) {
        Release();
        return;
    }
    if (wipe && buffer_) {
        std::memset(buffer_.get(), 0, static_cast<size_t>(capacity_) + 3);
    }
    ResetLength();
}

const clsString& clsString::EmptyString() noexcept
{
    static const clsString empty;
    return empty;
}

std::string clsString::ToStdString() const
{
    return std::string(Text());
}

clsString clsString::FromStdString(const std::string& text)
{
    clsString result;
    if (text.size() <= static_cast<size_t>(kMaxCapacity)) {
        result.AssignBytes(text.data(), static_cast<int>(text.size()));
    }
    return result;
}

void clsString::Release() noexcept
{
    buffer_.reset();
    length_ = 0;
    capacity_ = 0;
}

void clsString::ResetLength() noexcept
{
    length_ = 0;
    if (buffer_) {
        buffer_[0] = 0;
    }
}

bool clsString::Owns(const void* bytes) const noexcept
{
    if (!buffer_ || !bytes) {
        return false;
    }
    const char* p = static_cast<const char*>(bytes);
    const char* begin = buffer_.get();
    std::less<const char*> less;
    return !less(p, begin) && less(p, begin + capacity_ + 3);
}

bool clsString::Reserve(int size, bool keep, bool zeroNew, bool exact)
{
    if (size >= capacity_) {
        const long long wanted = size;
        const long long newCapacity = exact ? wanted + 2 : wanted * 3 / 2 + 8;
        char* fresh = nullptr;
        if (newCapacity <= kMaxCapacity) {
            fresh = new (std::nothrow) char[static_cast<size_t>(newCapacity) + 3];
        }
        if (!fresh) {
            Release();
            return false;
        }
        if (zeroNew) {
            std::memset(fresh + capacity_, 0, static_cast<size_t>(newCapacity - capacity_) + 3);
        }
        if (keep && buffer_ && length_ > 0) {
            std::memcpy(fresh, buffer_.get(), static_cast<size_t>(length_) + 1);
        } else {
            fresh[0] = 0;
        }
        if (!keep || !buffer_) {
            length_ = 0;
        }
        buffer_.reset(fresh);
        capacity_ = static_cast<int>(newCapacity);
    }
    if (!keep) {
        ResetLength();
    }
    return buffer_ != nullptr;
}

clsString& clsString::Assign(int length, const char* text, int flags)
{
    if (flags == 0 && length > 0 && length < capacity_ - 2 && text && !Owns(text)) {
        // The buffer is large enough: the common case of a string reused in a loop.
        std::memcpy(buffer_.get(), text, static_cast<size_t>(length));
        SetTerminatedLength(length);
        return *this;
    }
    if (Owns(text)) {
        // The source lives in the buffer about to be rewritten: build the result aside.
        const int available = static_cast<int>(buffer_.get() + length_ - text);
        const int n = length < 0 ? BoundedLength(text, available) : std::min(length, std::max(available, 0));
        clsString part;
        part.Assign(n, text, flags);
        buffer_ = std::move(part.buffer_);
        length_ = part.length_;
        capacity_ = part.capacity_;
        return *this;
    }
    ResetLength();
    if (!text) {
        return *this;
    }
    const size_t measured = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (measured == 0 || measured > static_cast<size_t>(kMaxCapacity - 2)) {
        return *this;
    }
    const int n = static_cast<int>(measured);
    if (!Reserve(n + 2, true, false, false)) {
        return *this;
    }
    char* out = buffer_.get();
    if (flags == 0) {
        std::memcpy(out, text, measured);
        SetTerminatedLength(n);
        return *this;
    }
    SetTerminatedLength(NormalizeInto(out, text, n, flags));
    return *this;
}

int clsString::NormalizeInto(char* out, const char* text, int n, int flags)
{
    const bool foldLineEnds = (flags & 1) != 0;
    const bool trim = (flags & 2) != 0;
    const bool dropBlanks = (flags & 4) != 0;
    int i = 0;
    if (trim) {
        while (i < n && text[i] == ' ') {
            ++i;
        }
    }
    bool quoted = false;
    int written = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '\'') {
            quoted = !quoted;
            out[written++] = c;
        } else if (quoted) {
            out[written++] = c;
        } else if (c == '\r' || c == '\n') {
            if (!foldLineEnds) {
                out[written++] = c;
            } else if (!(dropBlanks && written > 0 && out[written - 1] == ' ')) {
                out[written++] = ' ';
            }
        } else if (c == ' ' && dropBlanks) {
            const bool firstSourceByte = i == 0;
            const bool betweenWords = written > 0 && IsAsciiAlnum(static_cast<unsigned char>(out[written - 1])) &&
                                      i + 1 < n && IsAsciiAlnum(static_cast<unsigned char>(text[i + 1]));
            if (firstSourceByte || betweenWords) {
                out[written++] = ' ';
            }
        } else {
            out[written++] = c;
        }
    }
    if (trim) {
        while (written > 0 && out[written - 1] == ' ') {
            --written;
        }
    }
    return written;
}

clsString& clsString::AssignText(const char* text)
{
    return Assign(-1, text, 0);
}

clsString& clsString::AssignChar(const char& c)
{
    return Assign(c == 0 ? 0 : 1, &c, 0);
}

clsString& clsString::AssignOther(const clsString& other)
{
    if (&other != this) {
        Assign(other.length_, other.buffer_.get(), 0);
    }
    return *this;
}

clsString& clsString::AssignBytes(const void* bytes, int n)
{
    if (!bytes || n <= 0) {
        ResetLength();
        return *this;
    }
    if (Owns(bytes)) {
        return Assign(n, static_cast<const char*>(bytes), 0);
    }
    ResetLength();
    if (!Reserve(n, true, false, false)) {
        return *this;
    }
    std::memcpy(buffer_.get(), bytes, static_cast<size_t>(n));
    length_ = n;
    buffer_[n] = 0;
    return *this;
}

clsString& clsString::AssignNormalized(const clsString& other, int flags)
{
    return Assign(other.buffer_ ? other.length_ : 0, other.buffer_.get(), flags);
}

void clsString::CopyTo(clsString& target) const
{
    target.AssignString(*this);
}

int clsString::LoadFromFile(const clsString& name)
{
    Release();
    if (name.IsEmpty()) {
        return 0;
    }
    std::FILE* file = std::fopen(name.SystemPath().c_str(), "rb");
    if (!file) {
        return 0;
    }
    bool loaded = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && size <= kMaxCapacity - 2 && std::fseek(file, 0, SEEK_SET) == 0 &&
            Reserve(static_cast<int>(size), true, false, false)) {
            const size_t read = std::fread(buffer_.get(), 1, static_cast<size_t>(size), file);
            if (read == static_cast<size_t>(size)) {
                SetTerminatedLength(static_cast<int>(size));
                loaded = true;
            }
        }
    }
    std::fclose(file);
    if (!loaded) {
        Release();
    }
    return length_;
}

bool clsString::SaveToFile(const clsString& name, bool overwrite) const
{
    if (name.IsEmpty()) {
        return false;
    }
    const std::string path = name.SystemPath();
    if (!overwrite) {
        std::FILE* file = std::fopen(path.c_str(), "ab+");
        if (!file) {
            return false;
        }
        const bool written = length_ > 0 && std::fwrite(buffer_.get(), 1, static_cast<size_t>(length_), file) ==
                                                static_cast<size_t>(length_);
        const bool closed = std::fclose(file) == 0;
        return written && closed;
    }
    // A save that fails half-way must leave the previous file as it was.
    if (!ScriviFileSicuro(path, std::string_view(buffer_.get(), static_cast<std::size_t>(length_)))) {
        return false;
    }
    return length_ > 0;
}

clsString& clsString::AppendText(const char* bytes, int n)
{
    if (length_ == 0 || !buffer_) {
        return Assign(n, bytes, 0);
    }
    if (!bytes) {
        return *this;
    }
    if (n < 0) {
        // As in Assign: a negative length means the text up to its zero byte, whether or not this string is empty.
        n = BoundedLength(bytes, INT_MAX);
    }
    if (n < capacity_ - length_ && !Owns(bytes)) {
        std::memcpy(buffer_.get() + length_, bytes, static_cast<size_t>(n));
        SetTerminatedLength(length_ + n);
        return *this;
    }
    std::ptrdiff_t offset = -1;
    if (Owns(bytes)) {
        // Appending a part of this text: the buffer may move when it grows.
        offset = bytes - buffer_.get();
        n = std::min(n, std::max(length_ - static_cast<int>(offset), 0));
    }
    if (n > kMaxCapacity - 2 - length_ || !Reserve(length_ + n, true, false, false)) {
        return *this;
    }
    if (offset >= 0) {
        bytes = buffer_.get() + offset;
    }
    std::memmove(buffer_.get() + length_, bytes, static_cast<size_t>(n));
    SetTerminatedLength(length_ + n);
    return *this;
}

bool clsString::GrowForChar()
{
    return length_ < kMaxCapacity - 32 && Reserve(length_ + 16, true, false, false);
}

clsString clsString::ConcatText(const char* text) const
{
    clsString result(*this);
    if (text && *text) {
        result.AppendText(text, -1);
    }
    return result;
}

clsString clsString::Concat(const clsString& other) const
{
    clsString result(*this);
    result.Append(other);
    return result;
}

clsString clsString::ConcatInt(int value) const
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    clsString result(*this);
    result.AppendText(digits, static_cast<int>(end - digits));
    return result;
}

clsString& clsString::AppendSeparated(const clsString& text, const char* separator, bool force)
{
    if (force || (!IsEmpty() && separator && !text.IsEmpty())) {
        AppendText(separator, -1);
    }
    return Append(text);
}

clsString& clsString::AppendSeparatedString(const clsString& text, const clsString& separator, bool force)
{
    if (force || (!IsEmpty() && !separator.IsEmpty() && !text.IsEmpty())) {
        Append(separator);
    }
    return Append(text);
}

clsString clsString::JoinWithLeadChar(const clsString& other) const
{
    clsString result(*this);
    if (!IsEmpty() && !other.IsEmpty()) {
        result.AppendChar(static_cast<unsigned char>(buffer_[0]));
    }
    result.Append(other);
    return result;
}

clsString clsString::SuffixIfNotEmpty(const char* suffix) const
{
    if (IsEmpty() || !suffix) {
        return EmptyString();
    }
    return ConcatText(suffix);
}

clsString clsString::SuffixStringIfNotEmpty(const clsString& suffix) const
{
    if (IsEmpty() || suffix.IsEmpty()) {
        return EmptyString();
    }
    return Concat(suffix);
}

char clsString::FirstChar() const noexcept
{
    return length_ > 0 ? buffer_[0] : 0;
}

int clsString::LastChar() const noexcept
{
    return length_ > 0 ? static_cast<unsigned char>(buffer_[length_ - 1]) : 0;
}

void clsString::CopyToBuffer(char* destination, int size, bool terminate) const
{
    if (!destination || size < 0) {
        return;
    }
    if (!buffer_) {
        if (size > 0) {
            destination[0] = 0;
        }
        return;
    }
    const int copied = std::min(terminate ? length_ + 1 : length_, size);
    std::memcpy(destination, buffer_.get(), static_cast<size_t>(copied));
    std::memset(destination + copied, 0, static_cast<size_t>(size - copied));
    if (terminate) {
        destination[size] = 0;
    }
}

clsString clsString::FromUtf8() const
{
    clsString result;
    if (length_ == 0 || !result.Reserve(length_, true, false, false)) {
        return result;
    }
    char* out = result.buffer_.get();
    int written = 0;
    int position = 0;
    while (position >= 0 && position < length_) {
        const unsigned char byte = static_cast<unsigned char>(buffer_[position]);
        if (byte >= 1 && byte < 0x80) {
            // Plain ASCII, the bulk of most texts, copied as it is; stray continuation bytes after it are skipped
            // as the general step does.
            out[written++] = static_cast<char>(byte);
            ++position;
            while (position < length_ && IsContinuationByte(buffer_[position])) {
                ++position;
            }
            continue;
        }
        const int codePoint = Utf8Next(position);
        if (codePoint != 0) {
            out[written++] = static_cast<char>(CodePointToByte(codePoint));
        }
    }
    result.SetTerminatedLength(written);
    return result;
}

clsString clsString::ToUtf8(int codePage) const
{
    clsString result;
    if (codePage != 1252 || length_ == 0 || length_ > (kMaxCapacity - 2) / 3 ||
        !result.Reserve(3 * length_ + 2, true, false, false)) {
        return result;
    }
    char* out = result.buffer_.get();
    int written = 0;
    for (int i = 0; i < length_; ++i) {
        written += PutUtf8(ByteToCodePoint(static_cast<unsigned char>(buffer_[i])), out + written);
    }
    result.SetTerminatedLength(written);
    return result;
}

int clsString::Utf8DecodeAt(int position) const
{
    if (position < 0 || position >= length_) {
        return 0;
    }
    const unsigned char lead = static_cast<unsigned char>(buffer_[position]);
    if (lead < 0x80) {
        return lead;
    }
    int needed = 0;
    int codePoint = 0;
    if (lead < 0xC0) {
        return 0;
    } else if (lead < 0xE0) {
        needed = 1;
        codePoint = lead & 0x1F;
    } else if (lead < 0xF0) {
        needed = 2;
        codePoint = lead & 0x0F;
    } else if (lead < 0xF8) {
        needed = 3;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    for (int k = 1; k <= needed; ++k) {
        // A sequence cut short by the end or by a byte that is not a continuation is not a character.
        if (position + k >= length_ || !IsContinuationByte(buffer_[position + k])) {
            return kReplacementCodePoint;
        }
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(buffer_[position + k]) & 0x3F);
    }
    // A character written with more bytes than it needs (such as C0 AF for '/') is refused, so that no
    // check made on the UTF-8 text can be dodged by the conversion.
    constexpr int kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    return codePoint < kSmallest[needed] ? kReplacementCodePoint : codePoint;
}

int clsString::Utf8Next(int& position) const
{
    const int codePoint = Utf8DecodeAt(position);
    position = Utf8Advance(position, 1);
    return codePoint;
}

int clsString::Utf8Advance(int position, int n) const
{
    const int step = n <= 0 ? -1 : 1;
    if (!buffer_ || length_ == 0 || position < 0 || position > length_) {
        return position + step;
    }
    long long remaining = n < 0 ? -static_cast<long long>(n) : n;
    while (remaining > 0 && position >= 0 && (position < length_ || (step < 0 && position == length_))) {
        position += step;
        while (position >= 1 && position <= length_ - 1 && IsContinuationByte(buffer_[position])) {
            position += step;
        }
        --remaining;
    }
    return position;
}

void clsString::RemoveUtf8Bom()
{
    if (length_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) {
        std::memmove(buffer_.get(), buffer_.get() + 3, static_cast<size_t>(length_ - 3) + 1);
        length_ -= 3;
    }
}

bool operator==(const clsString& a, const clsString& b) noexcept
{
    return a.length_ == b.length_ && (a.length_ == 0 || std::memcmp(a.Buffer(), b.Buffer(), a.length_) == 0);
}

} // namespace vornbase
