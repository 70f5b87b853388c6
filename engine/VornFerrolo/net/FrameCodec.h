#pragma once
// The compression of frames: a packet's bytes become an LZ block (a 16-byte header: byte 0 the method 2, bytes 8
// to 11 the length as 32-bit little-endian, the rest 0; then a zlib stream at level 9) and back. The zlib streams
// are kept and reset between frames, so a socket does not set one up for every packet; small packets use a
// compressor with a small window, whose reset clears little (the stream is the same zlib format).
#include <cstdint>
#include <vector>

struct z_stream_s;

namespace vsockets {

class clsFrameCodec {
public:
    clsFrameCodec() = default;
    clsFrameCodec(const clsFrameCodec&) = delete;
    clsFrameCodec& operator=(const clsFrameCodec&) = delete;
    ~clsFrameCodec();

    // The frame of the bytes: the block's length as a varint, then the block. Without a working compressor the
    // bytes go as they are. The frame is frame[start..end).
    void Frame(const char* bytes, int length, std::vector<char>& frame, std::size_t& start);
    // The bytes of a block made as above; false when the block is not one or does not restore to its length.
    bool Restore(const std::vector<char>& block, std::vector<char>& bytes);

private:
    // The compressors of small and of large packets.
    z_stream_s* deflaters_[2] = {};
    z_stream_s* inflater_ = nullptr;
};

}  // namespace vsockets
