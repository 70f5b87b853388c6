/*
 * Tests the layers below the package walk, from the run-length code, scrambling and zlib blocks up
 * to whole entries written by WritePackedFile and read back by ReadPackedFile. An entry is a
 * 32-byte header followed by blocks, each with a 4-byte prefix that holds the stored length in its
 * low three bytes and the kind of block in the top one. The key words are set in the header before
 * each call, and reader and writer must use the same ones. Several tests close the package, change
 * chosen bytes on disk and reopen it, to see that damage is refused without touching the target
 * file.
 */
#include "engine/VornBase/package/PackageBlocks.h"

#include "ByteFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace vornbase;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::uint8_t c, std::size_t n)
{
    return Bytes(n, c);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Copying with memcpy allows offsets that are not aligned. The bytes are taken in the machine's
// own order, so the result is little-endian only on such a machine, and offset + 4 must not pass
// the end of the buffer.
std::uint32_t LE32(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The key travels in three header fields, which is why they are filled before a write or a read.
// In the stored header the bytes at offset 16 hold the CRC and those at 28 the high half of the
// packed size. A read also fills in the header it is given, so the tests build a new one for each
// call.
PackageEntryHeader KeyedHeader(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t method = 2)
{
    PackageEntryHeader header;
    header.Reserved16 = a;
    header.Checksum = b;
    header.Reserved28 = c;
    header.Method = method;
    return header;
}

// Owns the handle for one scope. Tests that rewrite the package file put the writer in an inner
// block, so that it is closed before the bytes change. Keep one object per handle, because a copy
// would close it a second time. Mode 0 needs an existing file, while 1 and 2 also create one.
struct Package {
    explicit Package(const std::string& path, int mode = 1) : handle(OpenPackageFile(path, mode)) {}
    ~Package() { ClosePackageFile(handle); }
    PackageHandle handle;
};

// The codes shown are AF n for n zeros, AB for two zeros, F3 n for n bytes FF, D5 for two bytes
// FF, and DD n c for n times c. These five lead bytes need escapes when they occur as data: DD 0
// to DD 3 stand for AB, AF, D5 and F3, and AF 0 stands for DD. A count is one byte, so 300 zeros
// become runs of 255 and 45.
TEST(PackageBlocksTest, RunLengthCodeTable)
{
    const struct {
        Bytes input;
        Bytes encoded; // empty: the chunk stays raw
    } rows[] = {
        {Repeat(0x00, 10), {0xAF, 0x0A}},
        {Join({Repeat(0xFF, 2), {0x41}}), {0xD5, 0x41}},
        {Repeat(0x41, 5), {0xDD, 0x05, 0x41}},
        {Repeat(0x41, 3), {0x41, 0x41, 0x41}},
        {Join({{0xDD}, Repeat(0x00, 10)}), {0xAF, 0x00, 0xAF, 0x0A}},
        {{0xDD}, {}},
        {Join({{0xAB, 0xAF, 0xD5, 0xF3}, Repeat(0x00, 8)}), {0xDD, 0, 0xDD, 1, 0xDD, 2, 0xDD, 3, 0xAF, 8}},
        {{0x00}, {0x00}},
        {Repeat(0x00, 2), {0xAB}},
        {Repeat(0xFF, 3), {0xF3, 0x03}},
        {Repeat(0x00, 300), {0xAF, 0xFF, 0xAF, 45}},
        {Repeat(0xAB, 6), {0xDD, 0x06, 0xAB}},
        {{0x01, 0x02, 0x03}, {0x01, 0x02, 0x03}},
    };
    for (const auto& row : rows) {
        Bytes buffer = row.input;
        const std::size_t length = RleCompress(buffer.data(), buffer.size());
        // Result 0 means that the code would be longer than the input: a lone DD would need the
        // two bytes AF 00. The buffer must then be unchanged, because the caller stores it raw.
        // Equal length still counts as encoded, as 01 02 03 shows.
        if (row.encoded.empty()) {
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(buffer, row.input);
            continue;
        }
        ASSERT_EQ(Bytes(buffer.begin(), buffer.begin() + std::ptrdiff_t(length)), row.encoded);
        // The 8 spare bytes show that the decoder returns the length it produced and not the
        // capacity it was given.
        Bytes decoded(row.input.size() + 8);
        ASSERT_EQ(RleUncompress(row.encoded.data(), row.encoded.size(), decoded.data(), decoded.size()),
                  row.input.size());
        decoded.resize(row.input.size());
        EXPECT_EQ(decoded, row.input);
    }
}

// Result 0 reports a refused code. Runs that the encoder writes in a shorter form, AF 1 and F3 2,
// are no error but add nothing, so only the final 41 of that row counts. In the last row ten code
// bytes give the five escaped lead bytes.
TEST(PackageBlocksTest, RunLengthDecoderRefusesBadCodes)
{
    const struct {
        const char* what;
        Bytes code;
        std::size_t capacity;
        std::size_t expected;
    } rows[] = {
        {"token cut at the end", {0x41, 0xAF}, 16, 0},
        {"repeat without its byte", {0xDD, 0x09}, 16, 0},
        {"more than the capacity", {0xAF, 0xFF}, 100, 0},
        {"short zero runs decode to nothing", {0xAF, 0x01, 0xF3, 0x02, 0x41}, 16, 1},
        {"escapes", {0xDD, 0x00, 0xDD, 0x01, 0xDD, 0x02, 0xDD, 0x03, 0xAF, 0x00}, 16, 5},
    };
    for (const auto& row : rows) {
        Bytes output(row.capacity);
        EXPECT_EQ(RleUncompress(row.code.data(), row.code.size(), output.data(), output.size()), row.expected)
            << row.what;
    }
}

TEST(PackageBlocksTest, ScramblingLeavesTheLastWordAndTailAndReverses)
{
    for (std::size_t length = 0; length < 14; ++length) {
        const Bytes plain = RandomBytes(length, unsigned(length));
        Bytes data = plain;
        ScrambleBlock(data.data(), data.size(), 0x12345678);
        // The last full word stays plain even when the length is a multiple of 4: 8 bytes give (8
        // - 1) / 4 = 1 scrambled word, 9 bytes give 2. Length 0 is handled apart because the
        // unsigned subtraction would wrap.
        const std::size_t scrambledWords = length == 0 ? 0 : (length - 1) / 4;
        EXPECT_TRUE(std::equal(data.begin() + std::ptrdiff_t(4 * scrambledWords), data.end(),
                               plain.begin() + std::ptrdiff_t(4 * scrambledWords)))
            << length;
        if (scrambledWords > 0) {
            EXPECT_NE(data, plain) << length;
        }
        UnscrambleBlock(data.data(), data.size(), 0x12345678);
        EXPECT_EQ(data, plain) << length;
    }
}

TEST(PackageBlocksTest, ZlibBlockOnlyWhenItGains)
{
    Bytes zeros(4096, 0);
    const std::size_t length = ZlibCompressBlock(zeros.data(), zeros.size());
    ASSERT_GT(length, 16u);
    EXPECT_EQ(zeros[0], 2);
    Bytes restored(8192);
    EXPECT_EQ(ZlibUncompressBlock(zeros.data(), length, restored.data(), restored.size()), 4096u);
    // One byte less than the content needs makes the call fail with 0 instead of returning a
    // shortened result.
    EXPECT_EQ(ZlibUncompressBlock(zeros.data(), length, restored.data(), 4095), 0u);

    const Bytes random = RandomBytes(4096, 7);
    Bytes buffer = random;
    // A block that does not get smaller gives 0 and leaves the buffer as it was, since compression
    // works in place and the raw bytes are still needed.
    EXPECT_EQ(ZlibCompressBlock(buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(buffer, random);
}

TEST(PackageBlocksTest, EmptySourceGivesHeaderOnlyEntry)
{
    TempFolder folder;
    WriteBytes(folder.File("empty"), {});
    Package package(folder.File("p"));
    PackageEntryHeader header = KeyedHeader(0, 0, 0);
    EXPECT_EQ(WritePackedFile(folder.File("empty"), package.handle, header, true, 3), 32u);
    const Bytes bytes = ReadBytes(folder.File("p"));
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(LE32(bytes, 0), 1u | 2u | 8u | 16u);
    EXPECT_EQ(LE32(bytes, 4), 0u);
    EXPECT_EQ(LE32(bytes, 8), 32u);
    // The packed size includes the header, so an entry without blocks has 32 and not 0.
    EXPECT_EQ(LE32(bytes, 12), 32u);
    // The CRC-32 of no bytes.
    EXPECT_EQ(LE32(bytes, 16), 0u);
    EXPECT_EQ(LE32(bytes, 24), 0u);

    PackageEntryHeader reader = KeyedHeader(0, 0, 0);
    // Here 0 is the length of the content. ReadPackedFile also returns 0 when the stored position
    // does not match, so the checks on the output file below are what tell the two apart.
    EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("out")));
    EXPECT_EQ(std::filesystem::file_size(folder.File("out")), 0u);
}

TEST(PackageBlocksTest, LargeSourceIsCutIntoMegabyteChunks)
{
    TempFolder folder;
    const Bytes content = RandomBytes(2500000, 1);
    WriteBytes(folder.File("src"), content);
    Package package(folder.File("p"));
    PackageEntryHeader header = KeyedHeader(11, 22, 33);
    const std::uint64_t packed = WritePackedFile(folder.File("src"), package.handle, header, true, 3);
    const Bytes bytes = ReadBytes(folder.File("p"));
    ASSERT_EQ(packed, bytes.size());

    // Random chunks do not shrink, so every block is stored raw with its chunk's length.
    std::vector<std::size_t> lengths;
    // Walks from prefix to prefix: 2500000 bytes give two chunks of 1048576 and a rest of 402848.
    // With the 32-byte header and three prefixes of 4 bytes the entry takes 2500044 bytes.
    for (std::size_t at = 32; at < bytes.size();) {
        const std::size_t length = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
        EXPECT_EQ(bytes[at + 3], 0);
        lengths.push_back(length);
        at += 4 + length;
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1048576, 1048576, 402848}));

    PackageEntryHeader reader = KeyedHeader(11, 22, 33);
    EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), 2500000);
    EXPECT_EQ(ReadBytes(folder.File("out")), content);
    EXPECT_EQ(reader.PackedSize, packed);
}

TEST(PackageBlocksTest, EntriesRoundTripForEveryMethod)
{
    TempFolder folder;
    // The 2205000 bytes make three chunks. The first is all zeros, the second goes from zeros
    // through the random part into DD, and the third is only DD, a byte that the run-length code
    // has to treat specially.
    const Bytes content = Join({Repeat(0, 1500000), RandomBytes(5000, 3), Repeat(0xDD, 700000)});
    WriteBytes(folder.File("src"), content);
    for (std::uint32_t method : {0u, 1u, 2u}) {
        Package package(folder.File("p"), 2);
        PackageEntryHeader header = KeyedHeader(5, 6, 7, method);
        const std::uint64_t packed = WritePackedFile(folder.File("src"), package.handle, header, true, 3);
        ASSERT_GT(packed, 0u) << method;
        if (method != 0) {
            EXPECT_LT(packed, content.size() / 2) << method;
        }
        // The reader keeps the default method 2 whichever one was written, so decoding has to
        // follow what is stored and not the caller's header.
        PackageEntryHeader reader = KeyedHeader(5, 6, 7);
        EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), std::int64_t(content.size()))
            << method;
        EXPECT_EQ(ReadBytes(folder.File("out")), content) << method;
    }
}

TEST(PackageBlocksTest, FailedReadsKeepTheExistingFile)
{
    TempFolder folder;
    WriteBytes(folder.File("src"), Repeat('x', 5000));
    const Bytes previous = {'o', 'l', 'd'};
    struct Row {
        const char* what;
        std::size_t corruptAt; // 0: no corruption
        std::uint32_t keyWord;
        std::int64_t expected;
    };
    // Byte 40 is the fifth byte of the first block's data, after 32 header bytes and the 4-byte
    // prefix. Byte 4 belongs to the stored position, and a mismatch there gives 0 where damaged
    // content or a wrong key gives -1.
    const Row rows[] = {
        {"altered content", 40, 5, -1},
        {"wrong password", 0, 9, -1},
        {"header position does not match", 4, 5, 0},
    };
    for (const Row& row : rows) {
        {
            Package package(folder.File("p"), 2);
            PackageEntryHeader header = KeyedHeader(5, 5, 5);
            ASSERT_GT(WritePackedFile(folder.File("src"), package.handle, header, true, 3), 0u);
        }
        if (row.corruptAt > 0) {
            Bytes bytes = ReadBytes(folder.File("p"));
            bytes[row.corruptAt] ^= 0x10;
            WriteBytes(folder.File("p"), bytes);
        }
        WriteBytes(folder.File("out"), previous);
        Package package(folder.File("p"), 0);
        PackageEntryHeader reader = KeyedHeader(5, 5, row.keyWord);
        EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), row.expected) << row.what;
        EXPECT_EQ(ReadBytes(folder.File("out")), previous) << row.what;
        // Three files are expected, src, p and out, so a failed read may leave no temporary file
        // behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3) << row.what;
    }
}

TEST(PackageBlocksTest, HostileHeadersAreRefused)
{
    TempFolder folder;
    WriteBytes(folder.File("src"), Repeat('x', 5000));
    {
        Package package(folder.File("p"), 2);
        PackageEntryHeader header = KeyedHeader(1, 2, 3);
        ASSERT_GT(WritePackedFile(folder.File("src"), package.handle, header, true, 3), 0u);
    }
    const Bytes good = ReadBytes(folder.File("p"));
    const struct {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
    } rows[] = {
        {"block longer than a chunk", 32, 0x00FFFFFFu | (2u << 24)},
        {"block of length 0", 32, 2u << 24},
        {"packed size beyond the file", 12, 0x7FFFFFFF},
        {"zlib block altered", 32 + 4 + 8, 0xFFFFFFF0u},
    };
    for (const auto& row : rows) {
        // Every row starts from the intact bytes, so that exactly one change is tested at a time.
        Bytes bytes = good;
        std::memcpy(bytes.data() + row.offset, &row.value, 4);
        WriteBytes(folder.File("p"), bytes);
        Package package(folder.File("p"), 0);
        PackageEntryHeader reader = KeyedHeader(1, 2, 3);
        EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), -1) << row.what;
        // No earlier row may have created the file, so its absence shows that nothing was written
        // before the damage was found.
        EXPECT_FALSE(std::filesystem::exists(folder.File("out"))) << row.what;
    }
}

TEST(PackageBlocksTest, OlderEntryFormsAreRead)
{
    TempFolder folder;
    const Bytes content = RandomBytes(3000, 4);
    WriteBytes(folder.File("src"), content);
    {
        Package package(folder.File("p"), 2);
        PackageEntryHeader header = KeyedHeader(1, 2, 3);
        ASSERT_GT(WritePackedFile(folder.File("src"), package.handle, header, true, 3), 0u);
    }
    Bytes bytes = ReadBytes(folder.File("p"));
    // Older entries hold the position in encoded form, while WritePackedFile stores a plain 0 for
    // an entry at the start. The reader has to accept both.
    const std::uint32_t encoded = EncodePackagePosition(0);
    std::memcpy(bytes.data() + 4, &encoded, 4);
    // Without the checksum bit an entry is unscrambled whenever the key is not 0.
    const std::uint32_t flags = 8;
    std::memcpy(bytes.data(), &flags, 4);
    WriteBytes(folder.File("p"), bytes);
    Package package(folder.File("p"), 0);
    PackageEntryHeader reader = KeyedHeader(1, 2, 3);
    EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), 3000);
    // With only bit 8 set the header announces neither checksum nor CRC, so this comparison is
    // what proves that the blocks were decoded correctly.
    EXPECT_EQ(ReadBytes(folder.File("out")), content);
}

TEST(PackageBlocksTest, OffsetsBeyondFourGigabytes)
{
    TempFolder folder;
    const Bytes content = RandomBytes(70000, 5);
    WriteBytes(folder.File("src"), content);
    // This is 5368709132, above 2^32. Cut to 32 bits it would be 1073741836, and the check of the
    // file size below would fail.
    const std::uint64_t position = (5ull << 30) + 12;
    Package package(folder.File("p"));
    PackageEntryHeader header = KeyedHeader(1, 2, 3);
    header.Position = position;
    // The package is sparse: only the entry's bytes use the disk.
    const std::uint64_t packed = WritePackedFile(folder.File("src"), package.handle, header, false, 3);
    ASSERT_GT(packed, 0u);
    EXPECT_EQ(std::filesystem::file_size(folder.File("p")), position + packed);
    PackageEntryHeader reader = KeyedHeader(1, 2, 3);
    reader.Position = position;
    EXPECT_EQ(ReadPackedFile(package.handle, folder.File("out"), reader, 3), 70000);
    EXPECT_EQ(ReadBytes(folder.File("out")), content);

    PackageEntryHeader big;
    // The value needs more than 32 bits: 6442451021 splits into a high half of 1 and a low half of
    // 2147483725, and decoding has to join them again.
    big.PackedSize = (6ull << 30) + 77;
    big.Position = position;
    std::uint8_t bytes[32];
    EncodeEntryHeader(big, bytes);
    EXPECT_EQ(DecodeEntryHeader(bytes).PackedSize, big.PackedSize);
    EXPECT_TRUE(PackagePositionMatches(DecodeEntryHeader(bytes).Position, position));
    EXPECT_FALSE(PackagePositionMatches(DecodeEntryHeader(bytes).Position, position + 1));
}

// Both handles belong to one process, so the lock has to hold per open handle. While the first one
// has it, a write through the second gives up after its tries and returns 0.
TEST(PackageBlocksTest, FirstByteLockExcludesAnotherHandle)
{
    TempFolder folder;
    Package first(folder.File("p"));
    Package second(folder.File("p"));
    ASSERT_TRUE(LockWithRetry(first.handle, 1));
    EXPECT_FALSE(LockWithRetry(second.handle, 2));
    WriteBytes(folder.File("src"), Repeat('x', 10));
    PackageEntryHeader header;
    EXPECT_EQ(WritePackedFile(folder.File("src"), second.handle, header, true, 1), 0u);
    UnlockFirstByte(first.handle);
    EXPECT_TRUE(LockWithRetry(second.handle, 1));
    EXPECT_EQ(OpenPackageFile(folder.File("p"), 3), InvalidPackageHandle);
    EXPECT_EQ(OpenPackageFile(folder.File("missing"), 0), InvalidPackageHandle);
}

TEST(PackageBlocksTest, ByteSumWraps)
{
    // This is the smallest count of FF bytes that wraps, as one byte less adds up to exactly 2^32
    // - 1.
    const Bytes bytes(16843010, 0xFF); // 0xFF * 16843010 = 2^32 + 254
    EXPECT_EQ(ByteSum(bytes.data(), bytes.size()), 254u);
}

} // namespace
