#pragma once
// The version text of an archive number, as the upgrade's messages show it.
#include <cstdint>
#include <string>

// The number's digits with separators: below 100000 a point after the first and third digits (41003 gives
// 4.10.03); below 1000000000 after the first, third and fifth; up to 2023101211 after the fourth and sixth
// (2022.22.1158); above it a point after the fourth and a hyphen after the eighth (2025.1273-01).
std::string TestoVersione(std::int64_t numero);
