#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vornbase {

// The three key words prepared from a package password.
struct PackageKeyWords {
    std::uint32_t A = 0;
    std::uint32_t B = 0;
    std::uint32_t C = 0;
};

// What a package operation could not do; an operation with an empty report did everything.
struct PackageReport {
    // Files not packed, or entries not extracted (damaged, wrong password, missing folder).
    std::vector<std::string> Failed;
    // Entries refused because their name is absolute or leaves the target folder.
    std::vector<std::string> Refused;
    // The walk stopped before the end of the package (a damaged entry or a name length out of range).
    bool Incomplete = false;
    bool IsComplete() const { return Failed.empty() && Refused.empty() && !Incomplete; }
};

// One file to pack: its name inside the package (bytes as stored) and where to read it.
struct PackageSource {
    std::string Name;
    std::string Path;
};

using PackageProgress = void (*)(void* userData, int index, int count);
// Maps an entry name to the path to write, or nothing to refuse the entry.
using PackageResolver = std::function<std::optional<std::string>(const std::string& name)>;

inline constexpr char PackageMagic[] = "VORN0001";
inline constexpr int PackageMaxNameLength = 256;

// Splits an entry name at backslashes and slashes into its folders and file name. False for a name that is
// empty, absolute (leading separator or drive), holds a zero byte or a ".." part, so that it cannot leave
// the target folder.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts);

// Writes the package through a temporary file renamed into place; returns its length, -1 when it cannot be
// written. Files that cannot be read are left out and listed in the report.
std::int64_t PackEntries(const std::string& packagePath, const std::vector<PackageSource>& files, int method,
                         const PackageKeyWords& key, PackageProgress progress, void* userData,
                         PackageReport* report);

// Walks the package and extracts every entry to the path the resolver gives; returns the offset at which
// the walk ended, -2 when the package cannot be opened, -1 when it does not begin with the magic.
std::int64_t UnpackEntries(const std::string& packagePath, const PackageKeyWords& key,
                           const PackageResolver& resolve, PackageReport* report);
// Whether the key opens the package's first entry (FirstBlockFitsKey), so that a damaged package is told from a
// wrong password; nothing when the package does not tell.
std::optional<bool> PackageKeyFits(const std::string& packagePath, const PackageKeyWords& key);

} // namespace vornbase
