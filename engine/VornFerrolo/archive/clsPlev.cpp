/*
 * Reads records laid out as '<', a mark, a Base64 header, '>', '[', the body and ']'. Get finds
 * the record by id in the index and hands it to ReadRecord, which lets ReadParts parse it and then
 * places the file or clears the record. The mutex is held through the whole of Get, since the file
 * position and the indexed records are shared.
 */
#include "engine/VornFerrolo/archive/clsPlev.h"

#include <climits>
#include <cstdio>
#include <string>

#include "engine/VornBase/clsCompress.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"

namespace vornplev {

using vornbase::clsString;

namespace {

// Bits that combine in the header's flags, undone in this order: Base64, cipher, compression.
// Flags 5 means Base64 over compressed content, without the cipher.
constexpr std::uint8_t BodyBase64 = 1;
constexpr std::uint8_t BodyEnciphered = 2;
constexpr std::uint8_t BodyCompressed = 4;

// Reads LEB128 groups from the decoded header; false past its end or beyond 64 bits.
class HeaderReader {
public:
    // Keeps a reference only, so the decoded header must outlive the reader.
    explicit HeaderReader(const clsString& bytes) : bytes_(bytes) {}

    bool Byte(std::uint8_t& value)
    {
        if (at_ >= bytes_.Length())
            return false;
        value = static_cast<std::uint8_t>(bytes_.Text()[at_++]);
        return true;
    }

    // Seven bits a byte, lowest group first, the top bit telling that more follow. Bytes AC 02
    // give 0x2C + (2 << 7) = 300. A number takes at most ten bytes.
    bool Varint(std::uint64_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t byte = 0;
            if (!Byte(byte))
                return false;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }

private:
    const clsString& bytes_;
    int at_ = 0;
};

bool Uncompress(clsString& content)
{
    vornbase::clsCompressLZ lz(0);
    vornbase::clsBufferPointer input;
    // The input points into content itself, so content may be replaced only after the
    // uncompressing has ended. On failure it is left as it was.
    input.Data = reinterpret_cast<const std::uint8_t*>(content.Text());
    input.Size = static_cast<std::uint32_t>(content.Length());
    if (!lz.Uncompress(input))
        return false;
    content.Assign(lz.OutputSize, reinterpret_cast<const char*>(lz.Output.Bytes()));
    return true;
}

// Reads the record's parts from its offset; false at the first part that breaks the format.
bool ReadParts(clsPlevRecord& record, vornbase::clsFile& file, bool headerOnly)
{
    // Offset 0 means no place in the file, which is what Clear leaves behind. The upper bound is
    // there because Seek takes an int.
    if (record.offset <= 0 || record.offset > INT32_MAX || !file.Seek(static_cast<int>(record.offset)))
        return false;
    if (file.ReadByte() != '<')
        return false;
    const int mark = file.ReadByte();
    if (mark != ' ' && mark != '?')
        return false;
    // A '?' record has its body handed over as stored, neither decoded nor checked.
    record.flag = mark == '?' ? 1 : 0;
    clsString header;
    for (;;) {
        const int byte = file.ReadByte();
        if (byte == '>')
            break;
        // Only bytes 1 to 126 may stand in the header, and a second '<' means that the closing '>'
        // is missing.
        if (byte <= 0 || byte >= 127 || byte == '<')
            return false;
        header.AppendChar(static_cast<unsigned char>(byte));
    }
    header.DecodeBase64();
    HeaderReader reader(header);
    std::uint64_t size = 0;
    std::uint64_t bodyLength = 0;
    std::uint64_t id = 0;
    std::uint64_t check = 0;
    std::uint64_t value = 0;
    std::uint64_t magic = 0;
    // The fields have no separators, so they must be read in exactly this order. The body must be
    // shorter than the whole record, which also makes its length fit 32 bits once size does. The
    // magic comes last and confirms that the fields before it lined up.
    if (!reader.Byte(record.flags) || record.flags >= 8 || !reader.Varint(size) || size == 0 || size > UINT32_MAX
        || !reader.Varint(bodyLength) || bodyLength >= size || !reader.Varint(id) || !reader.Varint(check)
        || !reader.Varint(value) || !reader.Varint(magic) || magic != clsPlev::Magic) {
        return false;
    }
    record.size = static_cast<std::uint32_t>(size);
    record.bodyLength = static_cast<std::uint32_t>(bodyLength);
    record.id = id;
    record.check = check;
    record.value = static_cast<std::uint32_t>(value);
    if (file.ReadByte() != '[')
        return false;
    // The file now stands just behind the '[', and content is still empty.
    if (headerOnly)
        return true;
    clsString body;
    if (record.bodyLength > 0) {
        // The length comes from the file: never more than the file still holds.
        const int position = file.GetPosition();
        if (!file.SeekEnd() || file.GetPosition() - position < static_cast<int>(record.bodyLength)
            || !file.Seek(position))
            return false;
        std::string bytes(record.bodyLength, '\0');
        if (file.ReadBytes(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
            return false;
        body.Assign(static_cast<int>(bytes.size()), bytes.data());
    }
    if (file.ReadByte() != ']')
        return false;
    if (record.flag == 0) {
        if (record.flags & BodyBase64)
            body.DecodeBase64();
        // Only the cipher step sets this, so a record without BodyEnciphered passes only if its
        // stored check is 0.
        std::uint64_t computed = 0;
        if (record.flags & BodyEnciphered) {
            std::uint32_t first = 0;
            std::uint32_t second = 0;
            ferrolo::keys::StoreKey(first, second);
            clsString::CipherWithCheck(body.Buffer(), body.Length(), first, second, computed);
        }
        if ((record.flags & BodyCompressed) && !Uncompress(body))
            return false;
        if (computed != record.check)
            return false;
    }
    // Assigned last, so a record that fails on the way never shows a partial body.
    record.content = body;
    return true;
}

} // namespace

void clsPlevRecord::Clear()
{
    content.Clear();
    offset = 0;
    flag = 0;
}

void clsPlevRecord::Dump() const
{
    std::fprintf(stderr, "%s offset %lld size %u\n", flag != 0 ? "#" : "-", static_cast<long long>(offset), size);
}

clsPlev::clsPlev() = default;

clsPlev::~clsPlev()
{
    Close();
}

bool clsPlev::Get(clsPlevData& data)
{
    vornbase::clsMutexLock lock(mutex_);
    const auto found = index_.find(data.id);
    // Reads into the indexed record itself. The caller's data is touched only after success.
    if (found == index_.end() || !ReadRecord(*found->second, file_, false))
        return false;
    data.content = found->second->content;
    data.id = found->second->id;
    data.value = found->second->value;
    data.flag = found->second->flag;
    return true;
}

bool clsPlev::Put(const clsPlevData&)
{
    vornbase::clsMutexLock lock(mutex_);
    return false;
}

void clsPlev::Clear()
{
    vornbase::clsMutexLock lock(mutex_);
    words_[0] = 0;
    words_[1] = 0;
    index_.clear();
    offsets_.Clear();
}

void clsPlev::Close()
{
    vornbase::clsMutexLock lock(mutex_);
    if (file_.IsOk())
        file_.Close();
    Clear();
}

bool clsPlev::ReadRecord(clsPlevRecord& record, vornbase::clsFile& file, bool headerOnly)
{
    record.content.Clear();
    // Kept aside because Clear sets the offset to 0 on failure.
    const std::int64_t start = record.offset;
    if (ReadParts(record, file, headerOnly)) {
        // A record at 100 with size 40 leaves the file at 140, whatever the parser consumed. A
        // header-only read skips this step and stays at the body.
        if (!headerOnly)
            file.Seek(static_cast<int>(start + record.size));
        return true;
    }
    // The same range as in ReadParts: outside it there is no start to return to.
    if (start > 0 && start <= INT32_MAX)
        file.Seek(static_cast<int>(start));
    record.Clear();
    return false;
}

} // namespace vornplev
