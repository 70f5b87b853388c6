#include "engine/VornBase/Scrambler.h"

#include "engine/VornBase/HexDigits.h"
#include "engine/VornBase/clsRandom.h"
#include "engine/VornBase/clsString.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vornbase {

namespace {

// Every key and constant of the scrambler, in one place. Archive files, packages and stored settings of both
// programs depend on these values: changing one makes every scrambled text already written unreadable.
struct ScramblerConstants {
    ScrambleKey builtInKey{static_cast<std::int32_t>(0x5C1E93A7), static_cast<std::int32_t>(0x2B7D046F)};
    // The channel between the programs and the helper library: both sides must hold the same pair.
    ScrambleKey helperChannelKey{static_cast<std::int32_t>(0x71B4E2C9), static_cast<std::int32_t>(0x0D5A38F3)};
    // The 28-byte key under which the dispatch form keeps a saved service password.
    char dispatchPasswordKey[29] = "q7Vf2Lr9Xc4Tz8Nw1Bh6Jm3Pd5Ks";
    std::uint32_t derivationTable[7]{0x9E3779B9u, 0x7F4A7C15u, 0xF39CC060u, 0x5CEDC834u,
                                     0x2545F491u, 0xB5026F5Au, 0x6A09E667u};
    std::uint32_t derivationMask = 0xA5C3E10Fu;
    std::uint32_t derivationMultiplier = 31u;
    std::uint32_t derivationAddend = 0x3C6EF372u;
    std::uint32_t streamAddend = 0x1B873593u;
    int streamShift = 7;
    int firstPeriod = 5;
    int secondPeriod = 11;
    int thirdPeriod = 3;
    std::uint32_t streamMask = 0x5Au;
    std::uint8_t secondPassMask = 0xC7u;
    std::uint64_t blockStart = 0x243F6A8885A308D3ull;
    int blockShift = 13;
    std::uint8_t tailStart = 0x9Du;
};

constexpr ScramblerConstants kConstants{};
constexpr int kEnvelopeSaltBytes = 8;

std::uint32_t NextRunning(std::uint32_t running, std::uint32_t key, unsigned char scrambled, int position) noexcept
{
    running ^= key + scrambled;
    running ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(running + kConstants.streamAddend)
                                          >> kConstants.streamShift);
    if (position % kConstants.firstPeriod == 0)
        --running;
    if (position % kConstants.secondPeriod == 0)
        ++running;
    if (position % kConstants.thirdPeriod != 0)
        running ^= kConstants.streamMask;
    return running;
}

bool Disabled(const ScrambleKey& key, const void* bytes, int length) noexcept
{
    return !bytes || length <= 0 || (key.value == 0 && key.enable == 0);
}

} // namespace

const char* DispatchPasswordKey() noexcept
{
    return kConstants.dispatchPasswordKey;
}

ScrambleKey HelperChannelKey() noexcept
{
    return kConstants.helperChannelKey;
}

ScrambleKey DerivedKey(std::int32_t value) noexcept
{
    return ScrambleKey{value, value < 0 ? -1 : 0};
}

void ScrambleBuffer(const ScrambleKey& key, unsigned char* bytes, int length) noexcept
{
    if (Disabled(key, bytes, length))
        return;
    const std::uint32_t first = static_cast<std::uint32_t>(key.value);
    std::uint32_t running = first;
    for (int i = 0; i < length; ++i) {
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ (running & 0xFF));
        running = NextRunning(running, first, bytes[i], i);
    }
}

void UnscrambleBuffer(const ScrambleKey& key, unsigned char* bytes, int length) noexcept
{
    if (Disabled(key, bytes, length))
        return;
    const std::uint32_t first = static_cast<std::uint32_t>(key.value);
    std::uint32_t running = first;
    for (int i = 0; i < length; ++i) {
        unsigned char scrambled = bytes[i];
        bytes[i] = static_cast<unsigned char>(scrambled ^ (running & 0xFF));
        running = NextRunning(running, first, scrambled, i);
    }
}

void clsString::Scramble(const ScrambleKey& key)
{
    ScrambleBuffer(key, reinterpret_cast<unsigned char*>(buffer_.get()), length_);
}

void clsString::Unscramble(const ScrambleKey& key)
{
    UnscrambleBuffer(key, reinterpret_cast<unsigned char*>(buffer_.get()), length_);
}

std::int32_t clsString::DeriveScrambleKey(const clsString& keyText) const
{
    std::uint32_t value = kConstants.derivationTable[length_ % 7] ^ kConstants.derivationMask;
    for (int i = 0; i < keyText.Length(); ++i) {
        std::uint32_t b = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(
            keyText.Text()[i])));
        value = ((value + b) * kConstants.derivationMultiplier) ^ (b + kConstants.derivationAddend);
    }
    return static_cast<std::int32_t>(value);
}

void clsString::ScrambleToHex(const clsString& keyText)
{
    if (length_ == 0)
        return;
    const std::int32_t k = DeriveScrambleKey(keyText);
    Scramble(DerivedKey(k));
    std::swap(buffer_[0], buffer_[length_ - 1]);
    Scramble(DerivedKey(k ^ kConstants.secondPassMask));
    const char* digits = hex::kUpperDigits;
    std::string hex;
    hex.reserve(static_cast<std::size_t>(length_) * 2);
    for (int i = 0; i < length_; ++i) {
        unsigned char b = static_cast<unsigned char>(buffer_[i]);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    Assign(static_cast<int>(hex.size()), hex.data());
}

void clsString::UnscrambleFromHex(const clsString& keyText)
{
    // A byte that is no hexadecimal digit counts as 0.
    auto nibble = [](char c) { return std::max(hex::DigitValue(static_cast<unsigned char>(c)), 0); };
    std::string bytes;
    for (int i = 0; i + 1 < length_; i += 2)
        bytes += static_cast<char>((nibble(buffer_[i]) << 4) | nibble(buffer_[i + 1]));
    Assign(static_cast<int>(bytes.size()), bytes.data());
    if (length_ == 0)
        return;
    const std::int32_t k = DeriveScrambleKey(keyText);
    Unscramble(DerivedKey(k ^ kConstants.secondPassMask));
    std::swap(buffer_[0], buffer_[length_ - 1]);
    Unscramble(DerivedKey(k));
}

void clsString::Encipher()
{
    unsigned char salt[kEnvelopeSaltBytes];
    clsRandom::Shared().FillBytes(salt, kEnvelopeSaltBytes, 1, 255);
    std::string bytes(reinterpret_cast<const char*>(salt), kEnvelopeSaltBytes);
    bytes.append(Text(), static_cast<std::size_t>(length_));
    ScrambleBuffer(kConstants.builtInKey, reinterpret_cast<unsigned char*>(bytes.data()),
                   static_cast<int>(bytes.size()));
    Assign(static_cast<int>(bytes.size()), bytes.data());
    EncodeBase64();
}

void clsString::Decipher()
{
    DecodeBase64();
    Unscramble(kConstants.builtInKey);
    if (length_ <= kEnvelopeSaltBytes)
        Clear();
    else
        Assign(length_ - kEnvelopeSaltBytes, Text() + kEnvelopeSaltBytes);
}

clsString clsString::DecipherText(const char* text)
{
    clsString result(text ? text : "");
    result.Decipher();
    return result;
}

void clsString::ScrambleBlocks(const ScrambleKey& key, std::uint64_t& check)
{
    check = 0;
    if (length_ <= 0)
        return;
    const std::uint64_t key64 = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.enable)) << 32)
                                | static_cast<std::uint32_t>(key.value);
    std::uint64_t state = kConstants.blockStart - key64;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer_.get());
    const int whole = length_ / 8 * 8;
    for (int at = 0; at < whole; at += 8) {
        std::uint64_t block = 0;
        for (int k = 7; k >= 0; --k)
            block = (block << 8) | bytes[at + k];
        block ^= state;
        for (int k = 0; k < 8; ++k)
            bytes[at + k] = static_cast<unsigned char>(block >> (8 * k));
        state = ~(state >> kConstants.blockShift) + key64 - block;
    }
    const unsigned char keyLow = static_cast<unsigned char>(key.value & 0xFF);
    unsigned char running = static_cast<unsigned char>(kConstants.tailStart - whole);
    for (int at = whole; at < length_; ++at) {
        bytes[at] = static_cast<unsigned char>(bytes[at] ^ running);
        running = static_cast<unsigned char>(((running >> 1) ^ bytes[at]) + keyLow);
    }
    check = state ^ running;
}

} // namespace vornbase
