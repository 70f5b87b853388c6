/*
 * Compresses sample text, checks the block's header fields and restores the text, with
 * clsCompressLZ for zlib blocks and clsCompress for stored ones. A block is a 16-byte header, with
 * the method in byte 0 and the plain size at offset 8, followed by the payload. View feeds a
 * vector in; Result copies the block out and must run before the same object is used again, since
 * its buffer is reused.
 */
#include "engine/VornBase/clsCompress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

using vornbase::clsBufferPointer;
using vornbase::clsCompress;
using vornbase::clsCompressLZ;

namespace {

using Bytes = std::vector<std::uint8_t>;

clsBufferPointer View(const Bytes& bytes)
{
    return clsBufferPointer{bytes.data(), std::uint32_t(bytes.size())};
}

Bytes Result(const clsCompress& compressor)
{
    // Output may be larger than the block it holds, so OutputSize sets the end of the copy.
    return Bytes(compressor.Output.Bytes(), compressor.Output.Bytes() + compressor.OutputSize);
}

std::uint32_t LE32(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Copies in host byte order, so the expected numbers hold on a little-endian machine; offset +
    // 4 must not pass the end of bytes.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

Bytes Sample(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t("condominio via roma "[i % 20]);
    return bytes;
}

TEST(CompressTest, ZlibBlockHasHeaderAndSystemZlibInflatesPayload)
{
    const Bytes input = Sample(1000);
    clsCompressLZ lz(9);
    ASSERT_TRUE(lz.Compress(View(input), 2));
    const Bytes block = Result(lz);
    EXPECT_EQ(block[0], 2);
    EXPECT_EQ(LE32(block, 8), 1000u);
    // The shift drops byte 4 and checks that bytes 5 to 7 are zero.
    EXPECT_EQ(LE32(block, 4) >> 8, 0u);
    EXPECT_EQ(LE32(block, 12), 0u);
    EXPECT_GE(lz.Output.Size, 16u + 1082u);

    Bytes restored(1000);
    uLongf length = 1000;
    ASSERT_EQ(uncompress(restored.data(), &length, block.data() + 16, block.size() - 16), Z_OK);
    EXPECT_EQ(length, 1000u);
    EXPECT_EQ(restored, input);

    clsCompressLZ back(9);
    ASSERT_TRUE(back.Uncompress(View(block)));
    EXPECT_EQ(Result(back), input);
}

TEST(CompressTest, ModesAndLevels)
{
    const Bytes input = Sample(3000);
    struct Row {
        int level;
        int mode;
        bool ok;
        int sameAsLevel; // level whose mode-2 block this one must equal
    };
    // Levels are clamped to 0 to 9: 12 packs like 9, and -1 like 0 rather than as zlib's default
    // level. Mode 3 yields the same bytes as mode 2, method byte included.
    const Row rows[] = {
        {9, 2, true, 9}, {9, 3, true, 9}, {9, 1, false, 0}, {9, 4, false, 0},
        {12, 2, true, 9}, {-1, 2, true, 0}, {5, 2, true, 5},
    };
    for (const Row& row : rows) {
        clsCompressLZ lz(row.level);
        EXPECT_EQ(lz.Compress(View(input), row.mode), row.ok) << row.level << " " << row.mode;
        if (!row.ok) {
            EXPECT_EQ(lz.OutputSize, 0);
            continue;
        }
        clsCompressLZ reference(row.sameAsLevel);
        ASSERT_TRUE(reference.Compress(View(input), 2));
        EXPECT_EQ(Result(lz), Result(reference)) << row.level << " " << row.mode;
    }
}

TEST(CompressTest, EmptyInputWithPointerCompressesButNullPointerFails)
{
    // An empty vector may return a null data(), so a real byte supplies the address for the
    // zero-length input.
    const std::uint8_t none = 0;
    clsCompressLZ lz(9);
    ASSERT_TRUE(lz.Compress(clsBufferPointer{&none, 0}, 2));
    const Bytes block = Result(lz);
    clsCompressLZ back(9);
    ASSERT_TRUE(back.Uncompress(View(block)));
    EXPECT_EQ(back.OutputSize, 0);

    EXPECT_FALSE(lz.Compress(clsBufferPointer{nullptr, 0}, 2));
    // lz still held the earlier block, so a failed call has to reset OutputSize.
    EXPECT_EQ(lz.OutputSize, 0);
}

TEST(CompressTest, OlderBlockFormsRestore)
{
    const Bytes input = Sample(5000);
    clsCompressLZ lz(6);
    ASSERT_TRUE(lz.Compress(View(input), 2));
    const Bytes current = Result(lz);
    const Bytes stream(current.begin() + 16, current.end());

    // The 8-byte header: method 1, three bytes that must not disturb the reader, then the plain
    // size at offset 4 and the stream at offset 8.
    Bytes oldForm = {1, 0x55, 0x66, 0x77, 0, 0, 0, 0};
    std::uint32_t size = 5000;
    std::memcpy(oldForm.data() + 4, &size, 4);
    oldForm.insert(oldForm.end(), stream.begin(), stream.end());

    // Method 1 also occurs with the 16-byte header, so the method byte alone does not tell where
    // the stream starts.
    Bytes method1Long = current;
    method1Long[0] = 1;

    for (const Bytes& block : {current, oldForm, method1Long}) {
        clsCompressLZ back(9);
        ASSERT_TRUE(back.Uncompress(View(block)));
        EXPECT_EQ(Result(back), input);
    }
}

TEST(CompressTest, StoredMethod)
{
    const Bytes input = Sample(100);
    clsCompress stored(0);
    // Mode 7 leaves no trace in the method byte, which is 0; the size is 16 + 100 = 116.
    ASSERT_TRUE(stored.Compress(View(input), 7));
    const Bytes block = Result(stored);
    ASSERT_EQ(block.size(), 116u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(LE32(block, 8), 100u);

    clsCompressLZ lz(9);
    EXPECT_FALSE(lz.Uncompress(View(block)));
    clsCompress back(0);
    ASSERT_TRUE(back.Uncompress(View(block)));
    EXPECT_EQ(Result(back), input);
}

TEST(CompressTest, HostileBlocksFailWithoutLargeAllocations)
{
    auto block = [](std::uint8_t method, std::uint32_t size, std::size_t total) {
        Bytes bytes(total, 0);
        bytes[0] = method;
        std::memcpy(bytes.data() + 8, &size, 4);
        return bytes;
    };
    Bytes zip = Sample(64);
    zip[0] = 'P';
    zip[1] = 'K';
    const struct {
        const char* what;
        Bytes bytes;
    } rows[] = {
        {"zip archive", zip},
        {"16-byte block asking for 4 GB", block(2, 0xFFFFFFF0u, 16)},
        {"short block asking for 1 GB", block(2, 1u << 30, 40)},
        {"garbage stream", block(2, 10, 40)},
        {"method 3", block(3, 10, 40)},
        {"shorter than its header", Bytes{2, 0, 0, 0}},
        {"old form shorter than its header", Bytes{1, 9, 0}},
    };
    for (const auto& row : rows) {
        clsCompressLZ lz(9);
        EXPECT_FALSE(lz.Uncompress(View(row.bytes))) << row.what;
        EXPECT_EQ(lz.OutputSize, 0) << row.what;
        // The claimed size comes from the block itself, so this limit of 1 MiB shows that the
        // buffer did not grow to it. Note that 0xFFFFFFF0 + 16 wraps to 0 in 32 bits.
        EXPECT_LT(lz.Output.Size, 1u << 20) << row.what;
    }
    // A stored block whose declared size runs past its end is refused instead of read out of bounds.
    clsCompress stored(0);
    // 40 - 16 leaves 24 payload bytes against the 1000 declared.
    EXPECT_FALSE(stored.Uncompress(View(block(0, 1000, 40))));
}

TEST(CompressTest, OutputBufferIsReusedWhenLargeEnough)
{
    const Bytes big = Sample(100000);
    const Bytes small = Sample(100);
    clsCompressLZ lz(9);
    ASSERT_TRUE(lz.Compress(View(big), 2));
    const std::uint8_t* first = lz.Output.Bytes();
    ASSERT_TRUE(lz.Compress(View(small), 2));
    EXPECT_EQ(lz.Output.Bytes(), first);
}

} // namespace
