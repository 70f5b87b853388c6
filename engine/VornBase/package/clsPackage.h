#pragma once

#include <cstdint>

namespace vornbase {

class clsString;
class clsStrings;
class clsCStrings;
struct PackageEntryHeader;
struct PackageReport;

// Package files: a set of files under a base folder, each stored under its relative path, compressed block by
// block and scrambled with a key derived from a password. Sizes and offsets are 64-bit.
class clsPackage {
public:
    using ProgressCallback = void (*)(void* userData, int index, int count);

    virtual ~clsPackage();

    static void SetKey(PackageEntryHeader& header, const clsString& password);
    // names: comma-separated names or patterns, blanks kept.
    [[nodiscard]] static std::int64_t PackFileList(const clsString& packageName, const clsString& baseFolder,
                                                   const clsString& names, int method, const clsString& password,
                                                   const clsCStrings& exclusions, ProgressCallback progress,
                                                   void* userData, PackageReport* report = nullptr);
    // Returns the package's length, -1 when it cannot be written.
    [[nodiscard]] static std::int64_t Pack(const clsString& packageName, const clsString& baseFolder,
                                           const clsStrings& names, int method, const clsString& password,
                                           const clsCStrings& exclusions, ProgressCallback progress, void* userData,
                                           PackageReport* report = nullptr);
    // Returns the offset at which the walk ended (the package's length when every entry was walked), -2 when
    // the package cannot be opened, -1 without the magic, -3 when the target folder does not exist (nothing is
    // created), -99 when an exception interrupts the walk. Entries
    // whose name would leave the target folder are refused; the report lists what was not extracted.
    static std::int64_t Unpack(const clsString& packageName, const clsString& targetFolder,
                               const clsString& password, clsCStrings* extractedNames,
                               PackageReport* report = nullptr);
};

} // namespace vornbase
