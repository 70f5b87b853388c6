#pragma once

#include <cstdint>
#include <memory>

namespace vornbase {

// A block of bytes described by its address and length; the input of a compressor.
struct clsBufferPointer {
    const std::uint8_t* Data = nullptr;
    std::uint32_t Size = 0;
};

// Growable byte buffer that owns its bytes; Size is its capacity.
class clsBuffer : public clsBufferPointer {
public:
    clsBuffer() = default;
    clsBuffer(const clsBuffer&) = delete;
    clsBuffer& operator=(const clsBuffer&) = delete;
    virtual ~clsBuffer();

    // Returns room for at least n bytes; the old content is not kept when the buffer grows. Null on failure.
    std::uint8_t* Reserve(std::uint32_t n);
    std::uint8_t* Bytes() noexcept { return bytes_.get(); }
    const std::uint8_t* Bytes() const noexcept { return bytes_.get(); }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// Stored (uncompressed) method and base of the compressors. Every result is a self-describing block:
// method byte, seven zero bytes, the uncompressed size (32-bit little-endian), four zero bytes, payload.
class clsCompress {
public:
    static constexpr std::uint32_t HeaderSize = 16;
    static constexpr std::uint8_t MethodStored = 0;
    static constexpr std::uint8_t MethodOldZlib = 1;
    static constexpr std::uint8_t MethodZlib = 2;

    explicit clsCompress(int level) : Level(level) {}
    virtual ~clsCompress();

    virtual bool Compress(const clsBufferPointer& input, int mode);
    virtual bool Uncompress(const clsBufferPointer& input);

    int Level;
    int OutputSize = 0;
    clsBuffer Output;

protected:
    // Reserves header + payload bytes and writes the header; returns the start of the block or null.
    std::uint8_t* PrepareBlock(std::uint8_t method, std::uint32_t uncompressedSize, std::uint32_t payloadSize);
    // Reserves room for a restored block of the given size (plus a small margin); null on failure.
    std::uint8_t* ReserveRestored(std::uint32_t uncompressedSize);
    bool Fail();
};

// The zlib method: payload is a zlib stream (RFC 1950).
class clsCompressLZ : public clsCompress {
public:
    explicit clsCompressLZ(int level) : clsCompress(level) {}
    ~clsCompressLZ() override;

    // Modes 2 and 3 give the same block; any other mode fails.
    bool Compress(const clsBufferPointer& input, int mode) override;
    bool Uncompress(const clsBufferPointer& input) override;
};

} // namespace vornbase
