#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vornbase {

class ScrittureSicure;

// The entry header of a package in memory. On disk it is eight 32-bit little-endian fields; before an
// entry is written or read, Reserved16, Checksum and Reserved28 carry the three key words of the password. Read
// back from disk, Reserved16 holds the entry's CRC-32 when its flags say so.
struct PackageEntryHeader {
    std::uint32_t Flags = 0;
    std::uint64_t Position = 0;
    std::uint64_t UncompressedSize = 0;
    std::uint64_t PackedSize = 0;
    std::uint32_t Reserved16 = 0;
    std::uint32_t Method = 0;
    std::uint32_t Checksum = 0;
    std::uint32_t Reserved28 = 0;
};

inline constexpr std::size_t PackageEntryHeaderSize = 32;
inline constexpr std::size_t PackageChunkSize = 1048576;
inline constexpr std::uint32_t PackageFlagChecksum = 1;
inline constexpr std::uint32_t PackageFlagScrambled = 2;
inline constexpr std::uint32_t PackageFlagBlocksFollow = 8;
// The field at offset 16 holds the CRC-32 of the whole uncompressed content. Entries written before it carry the
// byte sum alone and are still read with that check.
inline constexpr std::uint32_t PackageFlagCrc = 16;

// Handles are file descriptors; -1 is the invalid handle.
using PackageHandle = int;
inline constexpr PackageHandle InvalidPackageHandle = -1;

std::uint32_t ByteSum(const std::uint8_t* bytes, std::size_t length);
std::uint32_t PackageScrambleKey(const PackageEntryHeader& header);
void ScrambleBlock(std::uint8_t* words, std::size_t length, std::uint32_t key);
void UnscrambleBlock(std::uint8_t* words, std::size_t length, std::uint32_t key);

// The stored position of a header: the low 32 bits of its offset, or their encoded form.
bool PackagePositionMatches(std::uint32_t stored, std::uint64_t offset);
std::uint32_t EncodePackagePosition(std::uint64_t offset);
// On disk the packed size keeps its high 32 bits at offset 28, which is 0 for every entry under 4 GiB.
void EncodeEntryHeader(const PackageEntryHeader& header, std::uint8_t* bytes);
PackageEntryHeader DecodeEntryHeader(const std::uint8_t* bytes);

// Modes: 0 existing file for reading, 1 open or create for writing, 2 create or truncate for writing.
PackageHandle OpenPackageFile(const std::string& path, int mode);
void ClosePackageFile(PackageHandle handle);
bool LockWithRetry(PackageHandle handle, int attempts);
void UnlockFirstByte(PackageHandle handle);
// Position -1 gives the current position; otherwise moves there. -1 on failure.
std::int64_t SeekFile(PackageHandle handle, std::int64_t position);
std::size_t WriteAt(PackageHandle handle, std::int64_t position, std::size_t count, const void* buffer);
std::size_t ReadAt(PackageHandle handle, std::int64_t position, std::size_t count, void* buffer);

std::size_t RleCompress(std::uint8_t* buffer, std::size_t length);
std::size_t RleUncompress(const std::uint8_t* encoded, std::size_t length, std::uint8_t* output,
                          std::size_t capacity);
std::size_t ZlibCompressBlock(std::uint8_t* buffer, std::size_t length);
std::size_t ZlibUncompressBlock(const std::uint8_t* block, std::size_t length, std::uint8_t* output,
                                std::size_t capacity);

// Writes one entry; returns its packed size, 0 when nothing was written.
std::uint64_t WritePackedFile(const std::string& source, PackageHandle package, PackageEntryHeader& header,
                              bool append, int lockAttempts);
// Reads the 32-byte header stored at header.Position into header (true when the whole header was read).
bool ReadEntryHeader(PackageHandle package, PackageEntryHeader& header);
// Whether the key in header (at the entry's position) opens the entry's first compressed block: its opening words
// announce a size a block can have. Nothing when the entry does not tell (stored, not scrambled, unreadable).
std::optional<bool> FirstBlockFitsKey(PackageHandle package, PackageEntryHeader header);
// Extracts one entry; returns the bytes written, 0 when not extracted, -1 when the entry is damaged (blocks that
// do not decode, or reach beyond the end of the package) or its check fails. An existing output file is replaced only after a successful extraction, which extracted
// reports (an empty file extracted also gives 0).
std::int64_t ReadPackedFile(PackageHandle package, const std::string& output, PackageEntryHeader& header,
                            int lockAttempts, bool* extracted = nullptr);
// The same extraction among the safe writes of a whole unpack: the file takes its name, under the label, when the
// writes are concluded.
std::int64_t ReadPackedFile(PackageHandle package, const std::string& output, PackageEntryHeader& header,
                            int lockAttempts, ScrittureSicure& writes, const std::string& label, bool* extracted);

} // namespace vornbase
