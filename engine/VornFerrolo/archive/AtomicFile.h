#pragma once

#include <filesystem>

// Files written under a temporary name beside their target and renamed into place.
namespace ferrolo::atomicfile {

// A new empty file in the target's folder, mode 0600; the empty path when it cannot be made.
std::filesystem::path MakeBeside(const std::filesystem::path& target);
// Gives the written file the permissions of the target it is to replace, just before the rename; a new target
// stays 0600. False when they cannot be given.
bool TakeTargetMode(const std::filesystem::path& temporary, const std::filesystem::path& target);
// Flushes the file, or with a folder flag the folder, to the disk.
[[nodiscard]] bool Sync(const std::filesystem::path& path, bool folder = false);
// How far a written file went into place.
enum class clsPlaced { No, Unflushed, Done };
// The written file renamed over its target, the target's old file kept first as a numbered backup
// ("name.~release_n") when asked; No when it was not renamed, Unflushed when the folder's new entry could not be
// flushed (the file is then in place but may not stay so).
[[nodiscard]] clsPlaced PutInPlace(const std::filesystem::path& written, const std::filesystem::path& target,
                                   bool backup, int release);
// The folder that holds the target.
std::filesystem::path FolderOf(const std::filesystem::path& target);

} // namespace ferrolo::atomicfile
