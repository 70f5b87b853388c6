#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <climits>

namespace vornbase {

namespace {

// Counted texts grow as their bytes arrive, so a forged count cannot ask for more memory than the file holds.
constexpr int ReadChunk = 1 << 16;

} // namespace

bool clsString::ReadFromFile(clsFile& file, int n)
{
    Clear(true);
    if (n < 0)
        return false;
    if (n == 0)
        return file.IsOk();
    int read = 0;
    while (read < n) {
        const int chunk = std::min(n - read, ReadChunk);
        if (!Reserve(read + chunk + 2, true))
            return false;
        const int got = file.ReadBytes(buffer_.get() + read, chunk);
        read += got > 0 ? got : 0;
        SetTerminatedLength(read);
        if (got < chunk)
            break;
    }
    if (read == 0) {
        Clear(true);
        return false;
    }
    return file.IsOk() && read == n;
}

bool clsString::ReadCounted(clsFile& file)
{
    const std::uint32_t n = file.ReadVarint();
    if (n > std::uint32_t(INT_MAX)) {
        Clear(true);
        return false;
    }
    return ReadFromFile(file, int(n));
}

int clsString::WriteToFile(clsFile& file, bool withLength) const
{
    int written = 0;
    if (withLength) {
        written = file.WriteVarint(std::uint32_t(length_));
        if (written == 0)
            return 0;
    }
    if (length_ > 0) {
        if (!file.WriteBytes(buffer_.get(), length_))
            return 0;
        written += length_;
    }
    return written;
}

} // namespace vornbase
