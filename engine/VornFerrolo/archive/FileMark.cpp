/*
 * Builds, checks and reads back a fixed trailer of 44 bytes at the end of a file: 8 magic bytes,
 * two 16-byte numbers and a 4-byte checksum. Bytes lays them out in that order and Parse takes
 * them apart by the same offsets, so the two must change together. Read fetches the file's last 44
 * bytes and leaves the judgement to Parse.
 */
#include "engine/VornFerrolo/archive/FileMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace ferrolo::filemark {

namespace {

constexpr char kMagic[8] = {'F', 'E', 'R', 'M', 'A', 'R', 'C', '1'};
static_assert(kBytes == sizeof kMagic + 2 * sizeof(clsNumber) + 4);

std::uint32_t Sum(const unsigned char* bytes, std::size_t n)
{
    // FNV-1a: it tells a mark from bytes that only look like one.
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        sum = (sum ^ bytes[i]) * 16777619u;
    return sum;
}

}  // namespace

clsNumber NewNumber()
{
    std::random_device device;
    clsNumber number{};
    for (std::size_t i = 0; i < number.size(); i += 4) {
        const std::uint32_t value = device();
        std::memcpy(number.data() + i, &value, 4);
    }
    return number;
}

std::string Bytes(const clsMark& mark)
{
    std::string bytes(kMagic, sizeof kMagic);
    bytes.append(reinterpret_cast<const char*>(mark.save.data()), mark.save.size());
    bytes.append(reinterpret_cast<const char*>(mark.folded.data()), mark.folded.size());
    // Taken before its own four bytes are appended, so it covers the magic and both numbers.
    const std::uint32_t sum = Sum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Lowest byte first whatever the machine: 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(sum >> (8 * i)));
    return bytes;
}

std::optional<clsMark> Parse(const unsigned char* bytes, std::size_t n)
{
    // The length is tested first, so memcmp never runs on fewer than 8 bytes.
    if (n != kBytes || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    std::uint32_t sum = 0;
    for (int i = 3; i >= 0; --i)
        sum = (sum << 8) | bytes[kBytes - 4 + static_cast<std::size_t>(i)];
    if (sum != Sum(bytes, kBytes - 4))
        return std::nullopt;
    clsMark mark;
    std::memcpy(mark.save.data(), bytes + sizeof kMagic, mark.save.size());
    std::memcpy(mark.folded.data(), bytes + sizeof kMagic + mark.save.size(), mark.folded.size());
    return mark;
}

bool Starts(int byte)
{
    // A byte comes as 0 to 255; the -1 of an end of file matches nothing.
    return byte == static_cast<unsigned char>(kMagic[0]);
}

std::optional<clsMark> Read(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    unsigned char bytes[kBytes];
    // Without the size test a short file would give pread a negative offset; a partial read counts
    // as no mark.
    const bool read = ::fstat(fd, &status) == 0 && status.st_size >= static_cast<off_t>(kBytes) &&
                      ::pread(fd, bytes, kBytes, status.st_size - static_cast<off_t>(kBytes)) ==
                          static_cast<ssize_t>(kBytes);
    ::close(fd);
    return read ? Parse(bytes, kBytes) : std::nullopt;
}

std::string Text(const clsNumber& number)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : number) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

}  // namespace ferrolo::filemark
