/*
 * Turns a password into the key words of a package and unpacks a package into an existing folder.
 * SetKey leaves the words in a header; Unpack moves them into PackageKeyWords and hands the walk
 * to UnpackEntries, which calls back with each entry name to learn the path to write. Pack takes
 * its key from SetKey too, so a change there affects both directions.
 */
#include "engine/VornBase/package/clsPackage.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace vornbase {

namespace {

// Eight hexadecimal digits read the way the format reads them: times ten, plus the digit's value.
std::uint32_t ReadKeyNumber(const clsString& hex, int start)
{
    // "0000001F" gives 1 * 10 + 15 = 25, not 31. Letters count from 'A', so the digits are
    // expected in upper case; eight of them reach at most 166666665, well within 32 bits.
    std::uint32_t value = 0;
    for (int i = start; i < start + 8 && i < hex.Length(); ++i) {
        const char c = hex.Buffer()[i];
        const std::uint32_t digit = c >= '0' && c <= '9' ? std::uint32_t(c - '0') : std::uint32_t(c - 'A' + 10);
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

clsPackage::~clsPackage() = default;

void clsPackage::SetKey(PackageEntryHeader& header, const clsString& password)
{
    // The scrambling keeps casual readers out of a package; it is not encryption and protects nothing from
    // anyone who has the program. Its constants must stay the same in every program that reads packages.
    if (password.IsEmpty()) {
        header.Reserved16 = 0;
        header.Checksum = 0;
        header.Reserved28 = 0;
        return;
    }
    const clsString digest = password.MD5(false);
    header.Reserved16 = ReadKeyNumber(digest, 0);
    header.Checksum = ReadKeyNumber(digest, 8);
    // Digits 4 to 11, half of them from each of the other two words, with all bits inverted.
    header.Reserved28 = ~ReadKeyNumber(digest, 4);
}

std::int64_t clsPackage::Unpack(const clsString& packageName, const clsString& targetFolder,
                                const clsString& password, clsCStrings* extractedNames, PackageReport* report)
{
    try {
        PackageEntryHeader keyed;
        SetKey(keyed, password);
        const std::string target = targetFolder.SystemPath();
        std::error_code error;
        if (!std::filesystem::is_directory(target, error))
            return -3;
        auto resolve = [&](const std::string& name) -> std::optional<std::string> {
            std::vector<std::string> parts;
            if (!SplitEntryName(name, parts))
                return std::nullopt;
            clsString stored;
            stored.AssignBytes(name.data(), int(name.size()));
            // The path is listed as soon as the name is accepted, before extraction, so an entry
            // listed here can still end up in the report's Failed. A path that Add does not take
            // is freed at once.
            if (extractedNames) {
                auto* path = new clsString(clsString::JoinedPath(targetFolder, stored));
                if (extractedNames->Add(path) < 0)
                    delete path;
            }
            // The name is split as stored bytes first, then each part is converted to UTF-8:
            // "docs\a.txt" under /out becomes /out/docs/a.txt.
            std::string path = target;
            for (const std::string& part : parts) {
                clsString piece;
                piece.AssignBytes(part.data(), int(part.size()));
                path += '/';
                path += piece.ToUtf8().ToStdString();
            }
            return path;
        };
        const PackageKeyWords key{keyed.Reserved16, keyed.Checksum, keyed.Reserved28};
        return UnpackEntries(packageName.SystemPath(), key, resolve, report);
    } catch (const std::exception&) {
        return -99;
    }
}

} // namespace vornbase
