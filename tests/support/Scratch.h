#pragma once
// A folder of the test program's own below the tests' temporary folder: programs that run side by side may give
// their scratch files the same names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace support {

inline std::string ScratchDir()
{
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("condavero-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

}  // namespace support
