#pragma once

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsString.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The two stored forms of one value: the archive form under the table record's key and the memory form that rows
// pack into a buffer. Multi-byte numbers are little-endian.
namespace ferrolo::encoding {

using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsFile;
using vornbase::clsString;
using vornbase::ScrambleKey;

// The bytes between the position and the end of the file; 0 when it is not open.
inline std::int64_t BytesLeft(clsFile& file)
{
    const int position = file.GetPosition();
    if (position < 0 || !file.SeekEnd())
        return 0;
    const int end = file.GetPosition();
    file.Seek(position);
    return end > position ? end - position : 0;
}

inline bool IsZero(const ScrambleKey& key)
{
    return key.value == 0 && key.enable == 0;
}

template <class T>
constexpr int ImageSize()
{
    if constexpr (std::is_same_v<T, clsCurrency>)
        return 16;
    else if constexpr (std::is_same_v<T, clsDateTime>)
        return 8;
    else
        return static_cast<int>(sizeof(T));
}

template <class T>
using Image = std::array<unsigned char, static_cast<std::size_t>(ImageSize<T>())>;

inline void PutLittle(unsigned char* bytes, std::uint64_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint64_t GetLittle(const unsigned char* bytes, int n)
{
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= std::uint64_t{bytes[i]} << (8 * i);
    return value;
}

template <class T>
Image<T> ToImage(const T& value)
{
    Image<T> image{};
    if constexpr (std::is_same_v<T, clsCurrency>) {
        PutLittle(image.data(), static_cast<std::uint64_t>(value.Value()), 8);
        PutLittle(image.data() + 8, static_cast<std::uint32_t>(value.Decimals()), 4);
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        PutLittle(image.data(), value.GetRaw(), 8);
    } else if constexpr (std::is_same_v<T, bool>) {
        image[0] = value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, double>) {
        PutLittle(image.data(), std::bit_cast<std::uint64_t>(value), 8);
    } else if constexpr (std::is_same_v<T, float>) {
        PutLittle(image.data(), std::bit_cast<std::uint32_t>(value), 4);
    } else {
        PutLittle(image.data(), static_cast<std::uint64_t>(value), ImageSize<T>());
    }
    return image;
}

// False, and the value unchanged, for a currency whose decimals lie outside 0..18.
template <class T>
bool FromImage(const unsigned char* image, T& value)
{
    if constexpr (std::is_same_v<T, clsCurrency>) {
        const auto decimals = static_cast<std::int32_t>(GetLittle(image + 8, 4));
        return value.SetScaled(static_cast<std::int64_t>(GetLittle(image, 8)), decimals);
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        value.Assign(clsDateTime::InitFromRaw(GetLittle(image, 8)));
    } else if constexpr (std::is_same_v<T, bool>) {
        value = image[0] != 0;
    } else if constexpr (std::is_same_v<T, double>) {
        value = std::bit_cast<double>(GetLittle(image, 8));
    } else if constexpr (std::is_same_v<T, float>) {
        value = std::bit_cast<float>(static_cast<std::uint32_t>(GetLittle(image, 4)));
    } else {
        value = static_cast<T>(GetLittle(image, ImageSize<T>()));
    }
    return true;
}

// Archive form. Fixed-width values: false when the file is not open or the write fails.
template <class T>
bool WriteArchive(const ScrambleKey& key, clsFile& file, const T& value)
{
    if constexpr (std::is_same_v<T, clsString>) {
        return file.WriteScrambledString(key, value);
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        return file.WriteDate(key, value);
    } else {
        if (!file.IsOk())
            return false;
        Image<T> image = ToImage(value);
        vornbase::ScrambleBuffer(key, image.data(), static_cast<int>(image.size()));
        return file.WriteBytes(image.data(), static_cast<int>(image.size()));
    }
}

// Fixed-width values: false, and the value unchanged, unless every byte was read.
template <class T>
bool ReadArchive(const ScrambleKey& key, clsFile& file, T& value)
{
    if constexpr (std::is_same_v<T, clsString>) {
        return file.ReadScrambledString(key, value);
    } else if constexpr (std::is_same_v<T, clsDateTime>) {
        return file.ReadDate(key, value);
    } else {
        if (!file.IsOk())
            return false;
        Image<T> image{};
        if (file.ReadBytes(image.data(), static_cast<int>(image.size())) != static_cast<int>(image.size()))
            return false;
        vornbase::UnscrambleBuffer(key, image.data(), static_cast<int>(image.size()));
        return FromImage(image.data(), value);
    }
}

// Memory form: the image, scrambled under the key's low half with its sign; a text is its byte count as a varint
// (never scrambled) and its bytes.
template <class T>
void AppendMemory(const ScrambleKey& key, clsString& buffer, const T& value)
{
    const ScrambleKey memoryKey = vornbase::DerivedKey(key.value);
    if constexpr (std::is_same_v<T, clsString>) {
        buffer.AppendVarint(static_cast<std::uint32_t>(value.Length()));
        if (value.IsEmpty())
            return;
        clsString copy = value;
        vornbase::ScrambleBuffer(memoryKey, reinterpret_cast<unsigned char*>(copy.Buffer()), copy.Length());
        buffer.AppendText(copy.Buffer(), copy.Length());
    } else {
        Image<T> image = ToImage(value);
        vornbase::ScrambleBuffer(memoryKey, image.data(), static_cast<int>(image.size()));
        buffer.AppendText(reinterpret_cast<const char*>(image.data()), static_cast<int>(image.size()));
    }
}

// Takes the memory form from at most length bytes; the bytes taken, 0 (value unchanged) when they do not suffice.
template <class T>
int TakeMemory(const char* source, int length, T& value)
{
    if (!source || length <= 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    if constexpr (std::is_same_v<T, clsString>) {
        std::uint64_t count = 0;
        int at = 0;
        for (int shift = 0;; shift += 7) {
            if (at >= length || shift > 28)
                return 0;
            const unsigned char byte = bytes[at++];
            count |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        if (count > static_cast<std::uint64_t>(length - at))
            return 0;
        value.Assign(static_cast<int>(count), source + at);
        return at + static_cast<int>(count);
    } else {
        if (length < ImageSize<T>() || !FromImage(bytes, value))
            return 0;
        return ImageSize<T>();
    }
}

} // namespace ferrolo::encoding
