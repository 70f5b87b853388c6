/*
 * Packs a packet into a length-prefixed frame and unpacks such a block again. Frame picks one of
 * two compressors by packet size, writes the block behind a gap left for the length, then fills
 * the end of that gap once the length is known. Restore checks the header, inflates the rest and
 * accepts it only at the announced length. The streams are members reused from call to call, so
 * one object can serve one Frame and one Restore at a time.
 */
#include "engine/VornFerrolo/net/FrameCodec.h"

#include <zlib.h>

#include <cstring>

namespace vsockets {

namespace {

constexpr std::size_t kHeader = 16;
// A 32-bit length in groups of 7 bits takes at most five bytes.
constexpr std::size_t kVarint = 5;
constexpr unsigned char kMethod = 2;
// Packets up to this size fit the small compressor's window whole.
constexpr std::size_t kSmallPacket = 4096;
// 2^12 is 4096, the same as kSmallPacket; the two belong together.
constexpr int kSmallWindowBits = 12;
// Below zlib's default of 8, which gives smaller tables to clear on a reset.
constexpr int kSmallMemoryLevel = 5;

void PutLE32(char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::uint32_t LE32(const char* at)
{
    std::uint32_t value = 0;
    // The cast keeps a byte such as 0xAC from being sign-extended and setting the upper bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

}  // namespace

clsFrameCodec::~clsFrameCodec()
{
    for (z_stream_s* deflater : deflaters_) {
        if (deflater) {
            // zlib frees its inner state through the struct, so the end call must precede the
            // delete.
            deflateEnd(deflater);
            delete deflater;
        }
    }
    if (inflater_) {
        inflateEnd(inflater_);
        delete inflater_;
    }
}

void clsFrameCodec::Frame(const char* bytes, int length, std::vector<char>& frame, std::size_t& start)
{
    // A negative length counts as zero. An empty packet skips compression and becomes the single
    // length byte 0, with start at 4.
    const auto n = static_cast<std::size_t>(length > 0 ? length : 0);
    std::size_t blockLength = n;
    bool compressed = false;
    const bool small = n <= kSmallPacket;
    // A reference to the slot, so a compressor made below is kept for later frames, and a failed
    // one is set back to null and tried again next time.
    z_stream_s*& deflater = deflaters_[small ? 0 : 1];
    if (n > 0) {
        if (!deflater) {
            deflater = new z_stream{};
            const int made = small ? deflateInit2(deflater, 9, Z_DEFLATED, kSmallWindowBits, kSmallMemoryLevel,
                                                  Z_DEFAULT_STRATEGY)
                                   : deflateInit(deflater, 9);
            if (made != Z_OK) {
                delete deflater;
                deflater = nullptr;
            }
        } else {
            deflateReset(deflater);
        }
    }
    if (n > 0 && deflater) {
        // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room
        // to complete.
        const std::size_t room = deflateBound(deflater, static_cast<uLong>(n));
        frame.resize(kVarint + kHeader + room);
        char* block = frame.data() + kVarint;
        std::memset(block, 0, kHeader);
        block[0] = static_cast<char>(kMethod);
        PutLE32(block + 8, static_cast<std::uint32_t>(n));
        deflater->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        deflater->avail_in = static_cast<uInt>(n);
        deflater->next_out = reinterpret_cast<Bytef*>(block + kHeader);
        deflater->avail_out = static_cast<uInt>(room);
        if (deflate(deflater, Z_FINISH) == Z_STREAM_END) {
            blockLength = kHeader + deflater->total_out;
            compressed = true;
        }
    }
    // The block is then the bare bytes, without the 16-byte header.
    if (!compressed) {
        frame.resize(kVarint + n);
        if (n > 0)
            std::memcpy(frame.data() + kVarint, bytes, n);
    }
    // Cuts off the unused worst-case room.
    frame.resize(kVarint + blockLength);
    // The varint ends where the block begins.
    unsigned char varint[kVarint];
    std::size_t used = 0;
    auto value = static_cast<std::uint32_t>(blockLength);
    do {
        varint[used] = static_cast<unsigned char>(value & 127);
        value >>= 7;
        if (value != 0)
            varint[used] |= 128;
        ++used;
    } while (value != 0);
    // The length is right-aligned against the block, which spares moving the block. A block of 300
    // bytes gives 0xAC 0x02, so used is 2 and the frame starts at 3.
    start = kVarint - used;
    std::memcpy(frame.data() + start, varint, used);
}

bool clsFrameCodec::Restore(const std::vector<char>& block, std::vector<char>& bytes)
{
    if (block.size() < kHeader || static_cast<unsigned char>(block[0]) != kMethod)
        return false;
    const std::uint32_t length = LE32(block.data() + 8);
    if (!inflater_) {
        inflater_ = new z_stream{};
        if (inflateInit(inflater_) != Z_OK) {
            delete inflater_;
            inflater_ = nullptr;
            return false;
        }
    } else {
        inflateReset(inflater_);
    }
    // The output gets exactly the announced length. A stream that holds more runs out of room
    // before its end, and one that holds less fails the total_out check; both return false, and
    // the content of bytes then means nothing.
    bytes.resize(length);
    inflater_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data() + kHeader));
    inflater_->avail_in = static_cast<uInt>(block.size() - kHeader);
    inflater_->next_out = reinterpret_cast<Bytef*>(bytes.data());
    inflater_->avail_out = static_cast<uInt>(length);
    const int result = inflate(inflater_, Z_FINISH);
    return result == Z_STREAM_END && inflater_->total_out == length;
}

}  // namespace vsockets
