/*
 * Stores files as entries of a package and extracts them again, with optional compression and
 * scrambling. Writing takes the source in chunks, sums the plain bytes, compresses, scrambles and
 * writes them, then fills in the entry header last; extraction reverses those steps and compares
 * the sums at the end. The key comes from three header fields that reading an entry overwrites, so
 * it is derived first, and the caller must set the fields again for the next entry. Reads and
 * writes move the descriptor's file offset, and a lock on the package's first byte guards both
 * directions.
 */
#include "engine/VornBase/package/PackageBlocks.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsCompress.h"

#include <fcntl.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace vornbase {

namespace {

// Constants of the package format: writer and reader must agree on them, and so must every program.
constexpr std::uint32_t ScrambleMask = 0x96;
constexpr std::uint32_t PositionConstant = 0x2B6D1F83;
constexpr std::uint32_t KeyConstant = 0x7C3A9E51;

// The codes of the run-length format. A data byte with one of these values cannot stand for itself
// and is written as a two-byte escape by EncodeRun.
constexpr std::uint8_t RleTwoZeros = 0xAB;
constexpr std::uint8_t RleZeros = 0xAF;
constexpr std::uint8_t RleTwoOnes = 0xD5;
constexpr std::uint8_t RleOnes = 0xF3;
constexpr std::uint8_t RleEscape = 0xDD;
// A run length is stored in one byte, so longer runs are split: 600 equal bytes become runs of
// 255, 255 and 90.
constexpr int MaxRun = 255;

// Built byte by byte, so the value is little-endian on any host and p needs no alignment.
std::uint32_t Load32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Store32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

// Mixes the offset o with k when o, k and s share a set bit inside the mask, otherwise with s.
// With o = 4, k = 5, s = 6 the shared bit 4 lies in 0x96 and the result is 4 ^ 5 = 1; with k = 1
// no bit is shared and it is 4 ^ 6 = 2.
std::uint32_t Keystream(std::uint32_t o, std::uint32_t k, std::uint32_t s)
{
    // Selected by a mask rather than a branch: the choice follows the data and would defeat prediction.
    const std::uint32_t useKey = 0u - std::uint32_t((o & k & s & ScrambleMask) != 0);
    return o ^ ((k & useKey) | (s & ~useKey));
}

std::uint32_t RotateLeft(std::uint32_t k)
{
    return (k << 1) | (k >> 31);
}

// Decides which lock LockWithRetry asks for, since a descriptor opened read-only cannot take a
// write lock. A failed query counts as not writable.
bool IsWritable(PackageHandle handle)
{
    const int flags = fcntl(handle, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

bool LockFirstByte(PackageHandle handle, short type)
{
    // Zeroed as a whole because locks of the open file description require l_pid to be 0. The
    // locked byte need not exist, so a new, empty package can be locked too.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // Locks of the open file description, so that two handles of one process exclude each other as well.
    return fcntl(handle, F_OFD_SETLK, &lock) == 0;
}

// Repeats short and interrupted reads until count bytes are in or the file ends, so a result below
// count without failed means end of file. It sets failed but does not clear it; the caller starts
// it as false.
std::size_t ReadFully(int fd, std::uint8_t* buffer, std::size_t count, bool& failed)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = read(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// On false a part of the bytes may already be in the file.
bool WriteFully(int fd, const std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Collects encoded bytes up to a fixed limit. Put adds a whole code or nothing, so a multi-byte
// code is not cut in half at the limit.
class RleWriter {
public:
    explicit RleWriter(std::size_t limit) : limit_(limit) { out_.reserve(limit); }
    bool Put(std::initializer_list<std::uint8_t> bytes)
    {
        if (out_.size() + bytes.size() > limit_)
            return false;
        out_.insert(out_.end(), bytes);
        return true;
    }
    const std::vector<std::uint8_t>& Bytes() const { return out_; }

private:
    std::size_t limit_;
    std::vector<std::uint8_t> out_;
};

// Encodes one run of 1 to MaxRun equal bytes. Zeros and 0xFF have codes of their own: one zero
// stays 00, two become AB, seven become AF 07.
bool EncodeRun(RleWriter& writer, std::uint8_t c, int run)
{
    if (c == 0x00 || c == 0xFF) {
        if (run == 1)
            return writer.Put({c});
        if (run == 2)
            return writer.Put({c == 0 ? RleTwoZeros : RleTwoOnes});
        return writer.Put({c == 0 ? RleZeros : RleOnes, std::uint8_t(run)});
    }
    // Shorter runs are written out as literals, because after RleEscape the values 0 to 3 mean
    // escaped literals and not lengths. Five times 0x41 becomes DD 05 41, three times stays 41 41
    // 41.
    if (run >= 4)
        return writer.Put({RleEscape, std::uint8_t(run), c});
    for (int i = 0; i < run; ++i) {
        bool ok = true;
        switch (c) {
        case RleTwoZeros: ok = writer.Put({RleEscape, 0}); break;
        case RleZeros: ok = writer.Put({RleEscape, 1}); break;
        case RleTwoOnes: ok = writer.Put({RleEscape, 2}); break;
        case RleOnes: ok = writer.Put({RleEscape, 3}); break;
        // The escape byte borrows a zero run of length 0, which the encoder does not produce for
        // real zeros.
        case RleEscape: ok = writer.Put({RleZeros, 0}); break;
        default: ok = writer.Put({c}); break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// The uncompressed size a compressed block announces, read the way the decompressor reads it.
std::uint64_t DeclaredSize(const std::uint8_t* block, std::size_t length)
{
    // The size stands at offset 8 when the first byte is 2, or when it is 1 and the next seven
    // bytes are zero. This test comes first because such a block would also match the one below,
    // which would read its zero bytes at offset 4 as the size.
    if (length >= 12 && (block[0] == 2 || (block[0] == 1 && std::all_of(block + 1, block + 8, [](auto b) {
                                                 return b == 0;
                                             }))))
        return Load32(block + 8);
    if (length >= 8 && block[0] == 1)
        return Load32(block + 4);
    // Larger than a chunk can be, so callers that compare it with PackageChunkSize turn an unknown
    // or too short block away.
    return UINT64_MAX;
}

// Continues from crc, so chunks can be fed one after another. The length is handed over in parts
// of at most 1 GiB because zlib takes it as a uInt; with length 0 the given value comes back
// unchanged.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length)
{
    uLong value = crc;
    while (length > 0) {
        const auto part = static_cast<uInt>(std::min<std::size_t>(length, 1u << 30));
        value = crc32(value, bytes, part);
        bytes += part;
        length -= part;
    }
    return std::uint32_t(value);
}

} // namespace

std::uint32_t ByteSum(const std::uint8_t* bytes, std::size_t length)
{
    // Eight bytes at a time into four 16-bit lanes, folded before a lane can overflow (128 words add at most
    // 128 * 2 * 255 to a lane).
    constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFull;
    std::uint32_t sum = 0;
    std::size_t i = 0;
    while (length - i >= 8) {
        std::uint64_t lanes = 0;
        for (int word = 0; word < 128 && length - i >= 8; ++word, i += 8) {
            std::uint64_t value;
            std::memcpy(&value, bytes + i, 8);
            lanes += (value & EvenBytes) + ((value >> 8) & EvenBytes);
        }
        sum += std::uint32_t((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48));
    }
    // The last 0 to 7 bytes. The total wraps modulo 2^32, in writer and reader alike.
    for (; i < length; ++i)
        sum += bytes[i];
    return sum;
}

// Needs the three key words in the header, not values read from disk, where the same fields hold
// the CRC, the byte sum and the high half of the packed size. A result of 0 means the entry is not
// scrambled.
std::uint32_t PackageScrambleKey(const PackageEntryHeader& header)
{
    const std::uint32_t a = header.Reserved16;
    const std::uint32_t b = header.Checksum;
    const std::uint32_t c = header.Reserved28;
    return (c - (b ^ KeyConstant)) ^ a;
}

// Works in place and starts from the key on each call, so a block must be unscrambled from its
// first byte and with the same length. The last one to four bytes stay plain: 16 bytes have their
// words at 0, 4 and 8 changed, 17 bytes also the word at 12.
void ScrambleBlock(std::uint8_t* words, std::size_t length, std::uint32_t key)
{
    std::uint32_t k = key;
    std::uint32_t s = key;
    for (std::size_t i = 0; 4 * (i + 1) < length; ++i) {
        std::uint8_t* p = words + 4 * i;
        const std::uint32_t plain = Load32(p);
        Store32(p, plain ^ Keystream(std::uint32_t(4 * (i + 1)), k, s));
        // The sum takes the plain word, which UnscrambleBlock also has once it has decoded it. If
        // either side added the scrambled word, the two keystreams would part from the next word
        // on.
        s += plain;
        k = RotateLeft(k);
    }
}

// Must go through the words in order, since each decoded word feeds the keystream of the next. The
// loop bound and the state updates have to stay identical to ScrambleBlock.
void UnscrambleBlock(std::uint8_t* words, std::size_t length, std::uint32_t key)
{
    std::uint32_t k = key;
    std::uint32_t s = key;
    for (std::size_t i = 0; 4 * (i + 1) < length; ++i) {
        std::uint8_t* p = words + 4 * i;
        const std::uint32_t plain = Load32(p) ^ Keystream(std::uint32_t(4 * (i + 1)), k, s);
        Store32(p, plain);
        s += plain;
        k = RotateLeft(k);
    }
}

// Offsets 4 GiB apart give the same stored value, as only the low 32 bits survive. Offset 0
// becomes 1 ^ 0x2B6D1F83 = 0x2B6D1F82.
std::uint32_t EncodePackagePosition(std::uint64_t offset)
{
    return std::uint32_t(offset + 1) ^ PositionConstant;
}

bool PackagePositionMatches(std::uint32_t stored, std::uint64_t offset)
{
    return stored == std::uint32_t(offset) || stored == EncodePackagePosition(offset);
}

// Fills PackageEntryHeaderSize bytes. Position and UncompressedSize lose their high halves here;
// PackedSize keeps both, so 0x100000020 is stored as 0x20 at offset 12 and 1 at offset 28.
// Reserved28 itself is not written.
void EncodeEntryHeader(const PackageEntryHeader& header, std::uint8_t* bytes)
{
    Store32(bytes, header.Flags);
    Store32(bytes + 4, std::uint32_t(header.Position));
    Store32(bytes + 8, std::uint32_t(header.UncompressedSize));
    Store32(bytes + 12, std::uint32_t(header.PackedSize));
    Store32(bytes + 16, header.Reserved16);
    Store32(bytes + 20, header.Method);
    Store32(bytes + 24, header.Checksum);
    Store32(bytes + 28, std::uint32_t(header.PackedSize >> 32));
}

// Position comes back with its low 32 bits only, so callers put the real offset back afterwards.
// Reserved28 and the high half of PackedSize are the same disk field.
PackageEntryHeader DecodeEntryHeader(const std::uint8_t* bytes)
{
    PackageEntryHeader header;
    header.Flags = Load32(bytes);
    header.Position = Load32(bytes + 4);
    header.UncompressedSize = Load32(bytes + 8);
    header.Reserved28 = Load32(bytes + 28);
    header.PackedSize = std::uint64_t(header.Reserved28) << 32 | Load32(bytes + 12);
    header.Reserved16 = Load32(bytes + 16);
    header.Method = Load32(bytes + 20);
    header.Checksum = Load32(bytes + 24);
    return header;
}

// Modes 1 and 2 differ in O_TRUNC alone: mode 1 keeps the existing content. A failed open returns
// -1, which equals InvalidPackageHandle.
PackageHandle OpenPackageFile(const std::string& path, int mode)
{
    switch (mode) {
    case 0: return open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A package and what it unpacks hold archives: their owner's alone from the first byte.
    case 1: return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    case 2: return open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    default: return InvalidPackageHandle;
    }
}

void ClosePackageFile(PackageHandle handle)
{
    if (handle == InvalidPackageHandle)
        return;
    UnlockFirstByte(handle);
    close(handle);
}

// Waits 100 ms between attempts, not after the last: 5 attempts take about 400 ms before giving
// up. Any failure is retried, not just a byte held by someone else, and with attempts of 0 or less
// no lock is tried.
bool LockWithRetry(PackageHandle handle, int attempts)
{
    if (handle == InvalidPackageHandle)
        return false;
    // Readers share the byte with one another; a writer has it alone.
    const short type = IsWritable(handle) ? F_WRLCK : F_RDLCK;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (LockFirstByte(handle, type))
            return true;
    }
    return false;
}

void UnlockFirstByte(PackageHandle handle)
{
    if (handle != InvalidPackageHandle)
        LockFirstByte(handle, F_UNLCK);
}

std::int64_t SeekFile(PackageHandle handle, std::int64_t position)
{
    if (handle == InvalidPackageHandle)
        return -1;
    if (position == -1)
        return lseek(handle, 0, SEEK_CUR);
    if (position < 0)
        return -1;
    return lseek(handle, off_t(position), SEEK_SET);
}

// Gives count or 0, though some bytes may have been written before a failure. The file offset is
// left just behind the data, and WritePackedFile relies on that to put its blocks after the
// header.
std::size_t WriteAt(PackageHandle handle, std::int64_t position, std::size_t count, const void* buffer)
{
    if (SeekFile(handle, position) < 0)
        return 0;
    return WriteFully(handle, static_cast<const std::uint8_t*>(buffer), count) ? count : 0;
}

// Fewer bytes than count means the end of the file was reached, and an error gives 0, so callers
// compare the result with the size they need.
std::size_t ReadAt(PackageHandle handle, std::int64_t position, std::size_t count, void* buffer)
{
    if (SeekFile(handle, position) < 0)
        return 0;
    bool failed = false;
    const std::size_t n = ReadFully(handle, static_cast<std::uint8_t*>(buffer), count, failed);
    return failed ? 0 : n;
}

// Encodes in place and returns the new size, or 0 when the encoding would outgrow the input. The
// buffer changes only after the whole of it has been encoded, so on 0 the caller can still store
// it uncompressed.
std::size_t RleCompress(std::uint8_t* buffer, std::size_t length)
{
    if (!buffer || length == 0)
        return 0;
    RleWriter writer(length);
    std::size_t i = 0;
    while (i < length) {
        const std::uint8_t c = buffer[i];
        int run = 1;
        while (i + run < length && run < MaxRun && buffer[i + run] == c)
            ++run;
        if (!EncodeRun(writer, c, run))
            return 0;
        i += std::size_t(run);
    }
    std::memcpy(buffer, writer.Bytes().data(), writer.Bytes().size());
    return writer.Bytes().size();
}

std::size_t RleUncompress(const std::uint8_t* encoded, std::size_t length, std::uint8_t* output,
                          std::size_t capacity)
{
    std::size_t out = 0;
    auto put = [&](std::uint8_t c, std::size_t n) {
        // Compared by subtraction because out stays within capacity; an addition could wrap.
        if (n > capacity - out)
            return false;
        std::memset(output + out, c, n);
        out += n;
        return true;
    };
    std::size_t i = 0;
    while (i < length) {
        const std::uint8_t b = encoded[i++];
        bool ok = true;
        if (b == RleTwoZeros || b == RleTwoOnes) {
            ok = put(b == RleTwoZeros ? 0x00 : 0xFF, 2);
        } else if (b == RleZeros || b == RleOnes || b == RleEscape) {
            if (i >= length)
                return 0;
            const std::uint8_t n = encoded[i++];
            // Count 0 is the escaped RleEscape byte. Counts 1 and 2 put nothing out, as the
            // encoder uses shorter forms for those runs.
            if (b == RleZeros)
                ok = n == 0 ? put(RleEscape, 1) : (n < 3 || put(0x00, n));
            else if (b == RleOnes)
                ok = n < 3 || put(0xFF, n);
            else if (n < 4)
                ok = put(std::array<std::uint8_t, 4>{RleTwoZeros, RleZeros, RleTwoOnes, RleOnes}[n], 1);
            else if (i >= length)
                return 0;
            else
                ok = put(encoded[i++], n);
        } else {
            ok = put(b, 1);
        }
        if (!ok)
            return 0;
    }
    return out;
}

// Same contract as RleCompress: compresses in place, returns 0 and leaves the buffer alone when
// the result would be larger than the input.
std::size_t ZlibCompressBlock(std::uint8_t* buffer, std::size_t length)
{
    if (!buffer || length > PackageChunkSize)
        return 0;
    clsCompressLZ lz(9);
    if (!lz.Compress(clsBufferPointer{buffer, std::uint32_t(length)}, 2) || std::size_t(lz.OutputSize) > length)
        return 0;
    std::memcpy(buffer, lz.Output.Bytes(), std::size_t(lz.OutputSize));
    return std::size_t(lz.OutputSize);
}

// Returns 0 on failure. The length must fit 32 bits because it is narrowed for the buffer pointer,
// and the real output size is checked again before the copy, independent of the announced one.
std::size_t ZlibUncompressBlock(const std::uint8_t* block, std::size_t length, std::uint8_t* output,
                                std::size_t capacity)
{
    // The announced size is checked before the decompressor reserves room for it.
    if (!block || length > UINT32_MAX || DeclaredSize(block, length) > capacity)
        return 0;
    clsCompressLZ lz(9);
    if (!lz.Uncompress(clsBufferPointer{block, std::uint32_t(length)}) || std::size_t(lz.OutputSize) > capacity)
        return 0;
    std::memcpy(output, lz.Output.Bytes(), std::size_t(lz.OutputSize));
    return std::size_t(lz.OutputSize);
}

// On entry header carries the method and the key words, and without append also the position to
// write at. On success it gains the sizes but keeps the key words, so the same header can serve
// the next entry.
std::uint64_t WritePackedFile(const std::string& source, PackageHandle package, PackageEntryHeader& header,
                              bool append, int lockAttempts)
{
    const int input = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = input >= 0 && LockWithRetry(package, lockAttempts);
    struct stat info {};
    if (!locked || fstat(input, &info) != 0) {
        if (locked)
            UnlockFirstByte(package);
        if (input >= 0)
            close(input);
        return 0;
    }
    if (append) {
        const off_t end = lseek(package, 0, SEEK_END);
        header.UncompressedSize = std::uint64_t(info.st_size);
        header.Position = end < 0 ? 0 : std::uint64_t(end);
    }
    // Derived before the CRC and the byte sum take the place of the key words in the stored copy.
    const std::uint32_t key = PackageScrambleKey(header);
    const std::int64_t position = std::int64_t(header.Position);
    std::array<std::uint8_t, PackageEntryHeaderSize> headerBytes{};
    // Reserves the header's room with zeros, since sums and size are known only at the end. Until
    // then the packed size reads 0, which is below PackageEntryHeaderSize, so an entry cut short
    // is not taken for a whole one.
    bool ok = WriteAt(package, position, headerBytes.size(), headerBytes.data()) == headerBytes.size();

    std::vector<std::uint8_t> chunk(PackageChunkSize);
    std::uint32_t sum = 0;
    std::uint32_t crc = Crc32(0, nullptr, 0);
    std::uint64_t end = std::uint64_t(position) + PackageEntryHeaderSize;
    while (ok) {
        bool readFailed = false;
        const std::size_t n = ReadFully(input, chunk.data(), chunk.size(), readFailed);
        ok = !readFailed;
        if (n == 0 || !ok)
            break;
        // Both sums cover the plain content and must come before the compression, which overwrites
        // the chunk.
        sum += ByteSum(chunk.data(), n);
        crc = Crc32(crc, chunk.data(), n);
        std::size_t length = n;
        std::uint8_t method = 0;
        const std::size_t packed = header.Method == 1   ? RleCompress(chunk.data(), n)
                                   : header.Method == 2 ? ZlibCompressBlock(chunk.data(), n)
                                                        : 0;
        // A chunk that does not shrink is stored as it is, with method 0 in its prefix, so one
        // entry can mix compressed and plain blocks.
        if (packed > 0) {
            length = packed;
            method = std::uint8_t(header.Method);
        }
        if (key != 0)
            ScrambleBlock(chunk.data(), length, key);
        // Entries of method 0 carry no block prefixes: the reader takes their blocks by size.
        if (header.Method != 0) {
            // The length takes 24 bits, little-endian: a full chunk of 1048576 is 00 00 10. The
            // prefix stays unscrambled because the reader needs the length before it can
            // unscramble the block.
            const std::uint8_t prefix[4] = {std::uint8_t(length), std::uint8_t(length >> 8),
                                            std::uint8_t(length >> 16), method};
            ok = WriteFully(package, prefix, sizeof prefix);
            end += sizeof prefix;
        }
        ok = ok && WriteFully(package, chunk.data(), length);
        end += length;
    }
    close(input);
    if (!ok) {
        UnlockFirstByte(package);
        return 0;
    }
    // Counts the header and the prefixes too. A source of 1500000 bytes with method 0 gives
    // 1500032; with another method and two blocks that do not shrink it gives 1500040.
    const std::uint64_t packedSize = end - std::uint64_t(position);
    if (header.UncompressedSize == 0)
        header.UncompressedSize = packedSize;

    // A copy, so that the key words in the caller's header survive. The blocks-follow and CRC
    // flags both tell the reader that the first block starts right behind the header.
    PackageEntryHeader stored = header;
    stored.Flags = PackageFlagChecksum | PackageFlagBlocksFollow | PackageFlagCrc
                   | (key != 0 ? PackageFlagScrambled : 0);
    stored.PackedSize = packedSize;
    stored.Reserved16 = crc;
    stored.Checksum = sum;
    EncodeEntryHeader(stored, headerBytes.data());
    ok = WriteAt(package, position, headerBytes.size(), headerBytes.data()) == headerBytes.size();
    header.PackedSize = packedSize;
    UnlockFirstByte(package);
    return ok ? packedSize : 0;
}

// Replaces the key words in header by the disk values, so a key must be derived beforehand. On
// failure header is unchanged. It takes no lock and does not check the stored position.
bool ReadEntryHeader(PackageHandle package, PackageEntryHeader& header)
{
    std::array<std::uint8_t, PackageEntryHeaderSize> bytes{};
    const std::uint64_t position = header.Position;
    if (ReadAt(package, std::int64_t(position), bytes.size(), bytes.data()) != bytes.size())
        return false;
    header = DecodeEntryHeader(bytes.data());
    header.Position = position;
    return true;
}

// Takes the header by value, so the caller's key words are still there to try on an entry
// afterwards.
std::optional<bool> FirstBlockFitsKey(PackageHandle package, PackageEntryHeader header)
{
    // Before ReadEntryHeader, which overwrites the fields the key is made from.
    const std::uint32_t key = PackageScrambleKey(header);
    const std::uint64_t position = header.Position;
    if (!ReadEntryHeader(package, header) || header.Method == 0 || key == 0)
        return std::nullopt;
    // An entry without the checksum flag counts as scrambled even if the scrambled flag is
    // missing; WriteEntry applies the same rule.
    const bool unscramble = (header.Flags & PackageFlagScrambled) != 0 || (header.Flags & PackageFlagChecksum) == 0;
    std::uint64_t at = position + PackageEntryHeaderSize;
    // Without either flag a gap may lie between header and blocks, sized by Reserved16 less 4: a
    // value of 20 skips 16 bytes, values under 4 skip none.
    if ((header.Flags & PackageFlagBlocksFollow) == 0 && (header.Flags & PackageFlagCrc) == 0)
        at += header.Reserved16 >= 4 ? header.Reserved16 - 4 : 0;
    std::uint8_t prefix[4];
    if (!unscramble || ReadAt(package, std::int64_t(at), sizeof prefix, prefix) != sizeof prefix || prefix[3] != 2)
        return std::nullopt;
    const std::size_t length = std::size_t(prefix[0]) | std::size_t(prefix[1]) << 8 | std::size_t(prefix[2]) << 16;
    // The opening words of a compressed block are enough: a wrong key turns them into noise.
    std::array<std::uint8_t, 16> block{};
    if (length < block.size() || ReadAt(package, std::int64_t(at + sizeof prefix), block.size(), block.data())
                                     != block.size())
        return std::nullopt;
    // Sixteen bytes decode the words at 0, 4 and 8, and DeclaredSize reads no further than byte
    // 11. The block has to be at least that long, otherwise its own plain tail would begin
    // earlier.
    UnscrambleBlock(block.data(), block.size(), key);
    const std::uint64_t declared = DeclaredSize(block.data(), block.size());
    return declared > 0 && declared <= PackageChunkSize;
}

namespace {

// Writes the entry at header.Position to out: the bytes written, -1 when the entry is damaged (blocks that do not
// decode, or reach beyond the end of the package) or its check fails, nothing when its header cannot be read.
std::optional<std::int64_t> WriteEntry(PackageHandle package, int out, PackageEntryHeader& header)
{
    // Must precede the decoding below: from there on header holds disk values and no longer the
    // key words.
    const std::uint32_t key = PackageScrambleKey(header);
    const std::uint64_t position = header.Position;
    std::array<std::uint8_t, PackageEntryHeaderSize> bytes{};
    if (ReadAt(package, std::int64_t(position), bytes.size(), bytes.data()) != bytes.size()) {
        return std::nullopt;
    }
    header = DecodeEntryHeader(bytes.data());
    const std::uint32_t storedPosition = std::uint32_t(header.Position);
    header.Position = position;
    // Guards against reading arbitrary bytes as a header: the stored position has to name the
    // place it was read from, plain or encoded.
    if (!PackagePositionMatches(storedPosition, position)) {
        return std::nullopt;
    }
    // A failed fstat leaves the size at 0, which the next test rejects. Position is compared first
    // so that the subtraction there cannot wrap.
    struct stat info {};
    const std::uint64_t fileSize = fstat(package, &info) == 0 ? std::uint64_t(info.st_size) : 0;
    // An entry lies whole inside the package.
    if (header.PackedSize < PackageEntryHeaderSize || position > fileSize
        || header.PackedSize > fileSize - position) {
        return -1;
    }
    const bool hasCrc = (header.Flags & PackageFlagCrc) != 0;

    std::uint64_t consumed = PackageEntryHeaderSize;
    std::uint64_t at = position + PackageEntryHeaderSize;
    if ((header.Flags & PackageFlagBlocksFollow) == 0 && !hasCrc) {
        const std::uint64_t skip = header.Reserved16 >= 4 ? header.Reserved16 - 4 : 0;
        consumed += skip;
        at += skip;
    }
    const bool unscramble =
        key != 0 && ((header.Flags & PackageFlagScrambled) != 0 || (header.Flags & PackageFlagChecksum) == 0);
    // The working buffers outlive the entry: fresh megabytes for every entry of a package cost page faults.
    thread_local std::vector<std::uint8_t> raw;
    thread_local std::vector<std::uint8_t> decoded;
    thread_local clsCompressLZ work(9);
    raw.resize(PackageChunkSize);
    std::uint32_t sum = 0;
    std::uint32_t crc = Crc32(0, nullptr, 0);
    std::int64_t written = 0;
    bool damaged = false;
    // An entry of exactly 32 bytes skips the loop and succeeds with 0 bytes written, provided its
    // sums match an empty content.
    while (consumed < header.PackedSize && !damaged) {
        std::size_t length = 0;
        std::uint8_t method = 0;
        // Blocks without prefixes must be cut exactly as the writer cut them, because the
        // keystream restarts with each block: 1500000 bytes are read as 1048576 and then 451424.
        if (header.Method == 0) {
            length = std::size_t(std::min<std::uint64_t>(header.PackedSize - consumed, PackageChunkSize));
        } else {
            std::uint8_t prefix[4];
            if (ReadAt(package, std::int64_t(at), sizeof prefix, prefix) != sizeof prefix) {
                damaged = true;
                break;
            }
            length = std::size_t(prefix[0]) | std::size_t(prefix[1]) << 8 | std::size_t(prefix[2]) << 16;
            method = prefix[3];
            at += sizeof prefix;
            consumed += sizeof prefix;
        }
        // A prefix can state up to 16777215 bytes but raw holds one chunk, so the length is
        // bounded before the read.
        if (length == 0 || length > PackageChunkSize
            || ReadAt(package, std::int64_t(at), length, raw.data()) != length) {
            damaged = true;
            break;
        }
        at += length;
        consumed += length;
        if (unscramble)
            UnscrambleBlock(raw.data(), length, key);
        const std::uint8_t* data = raw.data();
        std::size_t size = length;
        if (method == 1) {
            decoded.resize(PackageChunkSize);
            size = RleUncompress(raw.data(), length, decoded.data(), decoded.size());
            data = decoded.data();
        } else if (method == 2) {
            // Restored straight into the decompressor's buffer, which stays allocated from block to block.
            const bool restored = DeclaredSize(raw.data(), length) <= PackageChunkSize
                && work.Uncompress(clsBufferPointer{raw.data(), std::uint32_t(length)})
                && std::size_t(work.OutputSize) <= PackageChunkSize;
            size = restored ? std::size_t(work.OutputSize) : 0;
            data = work.Output.Bytes();
        }
        // A decoder reports failure as size 0, and since empty blocks were refused above, 0 can
        // only mean damage here.
        if (size == 0 || !WriteFully(out, data, size)) {
            damaged = true;
            break;
        }
        sum += ByteSum(data, size);
        if (hasCrc)
            crc = Crc32(crc, data, size);
        written += std::int64_t(size);
    }
    // Judged after the output has been written, so a mismatch does not undo the bytes in out;
    // Extract then reports failure to the safe write. Checks whose flag is missing are skipped.
    if (damaged || ((header.Flags & PackageFlagChecksum) != 0 && sum != header.Checksum)
        || (hasCrc && crc != header.Reserved16)) {
        return -1;
    }
    return written;
}

} // namespace

namespace {

// Extracts the entry through the given safe write of the output file.
template <class Write>
std::int64_t Extract(PackageHandle package, PackageEntryHeader& header, int lockAttempts, bool* extracted,
                     Write write)
{
    if (extracted)
        *extracted = false;
    // Declared outside the callback because the lock is taken inside it but released after write
    // has returned. If the lock is not obtained, result stays empty and the write is told to fail.
    bool locked = false;
    std::optional<std::int64_t> result;
    // An existing output file is replaced only by an entry extracted whole.
    const bool renamed = write([&](int out) {
        locked = LockWithRetry(package, lockAttempts);
        if (locked)
            result = WriteEntry(package, out, header);
        return result && *result >= 0;
    });
    if (locked)
        UnlockFirstByte(package);
    if (extracted)
        *extracted = renamed;
    // An empty result does not compare equal to -1, so a missed lock or an unreadable header gives
    // 0 and only damage gives -1. An entry that decoded well but whose output could not be put in
    // place also gives 0.
    return renamed ? *result : result == -1 ? -1 : 0;
}

} // namespace

// Header must carry the position and the key words again for each call, as it comes back filled
// from disk.
std::int64_t ReadPackedFile(PackageHandle package, const std::string& output, PackageEntryHeader& header,
                            int lockAttempts, bool* extracted)
{
    return Extract(package, header, lockAttempts, extracted, [&](const std::function<bool(int)>& scrivi) {
        return ScriviFileSicuro(output, scrivi, 0600);
    });
}

// Shares Extract with the overload above, so locking, checks and return values follow the same
// rules; only the safe write differs.
std::int64_t ReadPackedFile(PackageHandle package, const std::string& output, PackageEntryHeader& header,
                            int lockAttempts, ScrittureSicure& writes, const std::string& label, bool* extracted)
{
    return Extract(package, header, lockAttempts, extracted, [&](const std::function<bool(int)>& scrivi) {
        return writes.Scrivi(output, label, scrivi, 0600);
    });
}

} // namespace vornbase
