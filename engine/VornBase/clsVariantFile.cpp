#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsVariant.h"

#include <algorithm>
#include <cstdint>

namespace vornbase {

namespace {

constexpr int MaxVarintBytes = 10;
constexpr int ReadChunk = 1 << 16;

// Copies one varint from the file into the buffer; its value, or -1 when the file ends inside it.
std::int64_t CopyVarint(clsFile& file, clsString& buffer)
{
    std::uint64_t value = 0;
    for (int i = 0; i < MaxVarintBytes; ++i) {
        const int byte = file.ReadByte();
        if (byte < 0)
            return -1;
        buffer.AppendChar(static_cast<unsigned char>(byte));
        if (i < 9)
            value |= std::uint64_t(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0)
            return value > std::uint64_t(INT64_MAX) ? INT64_MAX : std::int64_t(value);
    }
    return -1;
}

// Copies n bytes in pieces, so that a forged length costs no more memory than the file holds.
bool CopyBytes(clsFile& file, clsString& buffer, std::int64_t n)
{
    char piece[ReadChunk];
    while (n > 0) {
        const int want = int(std::min<std::int64_t>(n, ReadChunk));
        const int got = file.ReadBytes(piece, want);
        if (got != want)
            return false;
        buffer.AppendText(piece, got);
        n -= got;
    }
    return true;
}

// Copies a number's text: one TAB, then the bytes a number's text is made of. The first other byte is left in
// the file for the next reader.
bool CopyNumberText(clsFile& file, clsString& buffer)
{
    bool first = true;
    for (;;) {
        const int position = file.GetPosition();
        const int byte = file.ReadByte();
        if (byte < 0)
            return true;
        const bool part = (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || (first && byte == '\t');
        if (!part)
            return file.Seek(position);
        buffer.AppendChar(static_cast<unsigned char>(byte));
        first = false;
    }
}

bool IsNumberCode(std::int64_t code)
{
    return code == clsVariant::TypeBool || code == clsVariant::TypeInt || code == clsVariant::TypeInt64
           || code == clsVariant::TypeUInt64 || code == clsVariant::TypeDouble;
}

} // namespace

int clsVariant::WriteToFile(clsFile& file, clsString& buffer) const
{
    buffer.Clear();
    if (!Serialize(buffer))
        return 0;
    if (file.IsOk() && buffer.Length() > 0 && !file.WriteBytes(buffer.Buffer(), buffer.Length()))
        return 0;
    return buffer.Length();
}

int clsVariant::ReadFromFile(clsFile& file, clsString& buffer)
{
    buffer.Clear();
    const std::int64_t code = CopyVarint(file, buffer);
    if (code != TypeCode()) {
        Clear();
        return 0;
    }
    // The value's fields, by the serialised form of each type.
    bool complete = false;
    if (code == TypeString) {
        const std::int64_t length = CopyVarint(file, buffer);
        complete = length >= 0 && CopyBytes(file, buffer, length);
    } else if (code == TypeCurrency) {
        complete = CopyVarint(file, buffer) >= 0 && CopyVarint(file, buffer) >= 0;
    } else if (code == TypeDateTime) {
        complete = CopyVarint(file, buffer) >= 0;
    } else if (IsNumberCode(code)) {
        complete = CopyNumberText(file, buffer);
    }
    int position = 0;
    if (!complete || !Deserialize(buffer, position)) {
        Clear();
        return 0;
    }
    return buffer.Length();
}

} // namespace vornbase
