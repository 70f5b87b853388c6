#pragma once

#include <filesystem>

// Files written under a temporary name beside their target and renamed into place.
namespace ferrolo::atomicfile {

// A new empty file in the target's folder, with the target's permissions (or the default ones of a new file);
// the empty path when it cannot be made.
std::filesystem::path MakeBeside(const std::filesystem::path& target);
// Flushes the file, or with a folder flag the folder, to the disk.
bool Sync(const std::filesystem::path& path, bool folder = false);
// The folder that holds the target.
std::filesystem::path FolderOf(const std::filesystem::path& target);

} // namespace ferrolo::atomicfile
