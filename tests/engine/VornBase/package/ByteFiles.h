#pragma once

#include "tests/engine/VornBase/TextTestSupport.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using vornbase::testing::TempFolder;

// The package code works on byte buffers, so its tests read and write files as bytes.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    const std::string bytes = vornbase::testing::ReadAll(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    vornbase::testing::WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes)
        b = std::uint8_t(generator());
    return bytes;
}
