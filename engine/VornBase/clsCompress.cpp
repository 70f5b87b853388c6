#include "engine/VornBase/clsCompress.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace vornbase {

namespace {

// Deflate cannot expand data by more than this factor, so a declared size above it is a forged header.
constexpr std::uint64_t MaxInflateRatio = 1032;
constexpr std::uint32_t RestoreMargin = 64;

std::uint32_t ReadLE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void WriteLE32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
}

} // namespace

clsBuffer::~clsBuffer() = default;

std::uint8_t* clsBuffer::Reserve(std::uint32_t n)
{
    if (bytes_ && Size >= n)
        return bytes_.get();
    bytes_.reset();
    Size = 0;
    Data = nullptr;
    bytes_.reset(new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(n, 1)]);
    if (bytes_)
        Size = n;
    Data = bytes_.get();
    return bytes_.get();
}

clsCompress::~clsCompress() = default;

bool clsCompress::Fail()
{
    OutputSize = 0;
    return false;
}

std::uint8_t* clsCompress::PrepareBlock(std::uint8_t method, std::uint32_t uncompressedSize,
                                        std::uint32_t payloadSize)
{
    if (payloadSize > UINT32_MAX - HeaderSize)
        return nullptr;
    std::uint8_t* block = Output.Reserve(HeaderSize + payloadSize);
    if (!block)
        return nullptr;
    std::memset(block, 0, HeaderSize);
    block[0] = method;
    WriteLE32(block + 8, uncompressedSize);
    return block;
}

std::uint8_t* clsCompress::ReserveRestored(std::uint32_t uncompressedSize)
{
    if (uncompressedSize > UINT32_MAX - RestoreMargin)
        return nullptr;
    return Output.Reserve(uncompressedSize + RestoreMargin);
}

bool clsCompress::Compress(const clsBufferPointer& input, int /*mode*/)
{
    if (!input.Data && input.Size > 0)
        return Fail();
    std::uint8_t* block = PrepareBlock(MethodStored, input.Size, input.Size);
    if (!block || input.Size > std::uint32_t(INT32_MAX) - HeaderSize)
        return Fail();
    if (input.Size > 0)
        std::memcpy(block + HeaderSize, input.Data, input.Size);
    OutputSize = int(input.Size + HeaderSize);
    return true;
}

bool clsCompress::Uncompress(const clsBufferPointer& input)
{
    if (!input.Data || input.Size <= HeaderSize || input.Data[0] != MethodStored)
        return Fail();
    const std::uint32_t size = ReadLE32(input.Data + 8);
    // The declared size must be present in the block: never read past its end.
    if (size > input.Size - HeaderSize || size > std::uint32_t(INT32_MAX))
        return Fail();
    std::uint8_t* out = ReserveRestored(size);
    if (!out)
        return Fail();
    std::memcpy(out, input.Data + HeaderSize, size);
    OutputSize = int(size);
    return true;
}

clsCompressLZ::~clsCompressLZ() = default;

bool clsCompressLZ::Compress(const clsBufferPointer& input, int mode)
{
    if (!input.Data || (mode != 2 && mode != 3))
        return Fail();
    const std::uint64_t room = std::uint64_t(input.Size) * 105 / 100 + 32;
    if (room + HeaderSize > std::uint64_t(INT32_MAX))
        return Fail();
    std::uint8_t* block = PrepareBlock(MethodZlib, input.Size, std::uint32_t(room));
    if (!block)
        return Fail();
    const int level = std::clamp(Level, 0, 9);
    uLongf destLength = uLongf(room);
    if (compress2(block + HeaderSize, &destLength, input.Data, input.Size, level) != Z_OK)
        return Fail();
    OutputSize = int(destLength + HeaderSize);
    return true;
}

bool clsCompressLZ::Uncompress(const clsBufferPointer& input)
{
    if (!input.Data || input.Size < 1)
        return Fail();
    if (input.Size >= 2 && input.Data[0] == 'P' && input.Data[1] == 'K')
        return Fail();
    const std::uint8_t method = input.Data[0];
    std::uint32_t header = 0;
    std::uint32_t sizeOffset = 0;
    if (method == MethodZlib
        || (method == MethodOldZlib && input.Size >= 8
            && std::all_of(input.Data + 1, input.Data + 8, [](std::uint8_t b) { return b == 0; }))) {
        header = HeaderSize;
        sizeOffset = 8;
    } else if (method == MethodOldZlib) {
        header = 8;
        sizeOffset = 4;
    } else {
        return Fail();
    }
    if (input.Size < header)
        return Fail();
    const std::uint32_t size = ReadLE32(input.Data + sizeOffset);
    const std::uint32_t streamLength = input.Size - header;
    if (size > std::uint32_t(INT32_MAX) || size > std::uint64_t(streamLength) * MaxInflateRatio + RestoreMargin)
        return Fail();
    std::uint8_t* out = ReserveRestored(size);
    if (!out)
        return Fail();
    uLongf destLength = uLongf(size) + RestoreMargin;
    if (uncompress(out, &destLength, input.Data + header, streamLength) != Z_OK)
        return Fail();
    OutputSize = int(destLength);
    return true;
}

} // namespace vornbase
