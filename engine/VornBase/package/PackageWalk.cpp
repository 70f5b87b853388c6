/*
 * Writes and walks packages: the magic, then entry after entry, each a four-byte name length, the
 * name and packed data that starts with its own header. PackEntries builds this chain inside
 * ScriviFileSicuro, and UnpackEntries follows it by the same arithmetic, asking the resolver where
 * each entry goes. PackageKeyFits looks at the first entry alone. All three pass the key to the
 * block functions in a header made by KeyedHeader, so a change of layout has to be made in all of
 * them together.
 */
#include "engine/VornBase/package/PackageWalk.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/package/PackageBlocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace vornbase {

namespace {

// The literal's closing zero is left out: 9 - 1 = 8 bytes, so the first entry starts at offset 8.
constexpr std::size_t MagicLength = sizeof PackageMagic - 1;
constexpr int LockAttempts = 3;

void Note(std::vector<std::string>* list, const std::string& name)
{
    if (list)
        list->push_back(name);
}

// The key travels in header fields: A in Reserved16, B in Checksum, C in Reserved28. clsPackage
// takes the words out of the same fields, so the pairing must match there.
PackageEntryHeader KeyedHeader(const PackageKeyWords& key, int method)
{
    PackageEntryHeader header;
    header.Method = std::uint32_t(method);
    header.Reserved16 = key.A;
    header.Checksum = key.B;
    header.Reserved28 = key.C;
    return header;
}

bool CanRead(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

} // namespace

// Each separator, and the end of the name, closes a part; empty parts and "." are dropped.
// "a\.\b//c" gives a, b and c, while "a..b" is an ordinary part. After a false result, parts may
// still hold the pieces found before the bad one.
bool SplitEntryName(const std::string& name, std::vector<std::string>& parts)
{
    parts.clear();
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':')
        || name.find('\0') != std::string::npos)
        return false;
    std::string part;
    auto flush = [&] {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    return flush() && !parts.empty();
}

std::int64_t PackEntries(const std::string& packagePath, const std::vector<PackageSource>& files, int method,
                         const PackageKeyWords& key, PackageProgress progress, void* userData,
                         PackageReport* report)
{
    // An existing package of that name stays as it was until the new one is complete.
    std::uint64_t offset = MagicLength;
    const bool written = ScriviFileSicuro(packagePath, [&](PackageHandle package) {
        if (WriteAt(package, 0, MagicLength, PackageMagic) != MagicLength)
            return false;
        const int count = int(files.size());
        for (int index = 0; index < count; ++index) {
            const PackageSource& file = files[std::size_t(index)];
            if (progress)
                progress(userData, index, count);
            // A longer name would end every later reader's walk at this entry.
            if (file.Name.empty() || file.Name.size() > std::size_t(PackageMaxNameLength)) {
                Note(report ? &report->Failed : nullptr, file.Name);
                continue;
            }
            const std::uint32_t nameLength = std::uint32_t(file.Name.size());
            // Low byte first. The limit of 256 needs no more than two bytes: 256 is stored as 0,
            // 1, 0, 0.
            const std::uint8_t lengthBytes[4] = {std::uint8_t(nameLength), std::uint8_t(nameLength >> 8), 0, 0};
            if (WriteAt(package, std::int64_t(offset), 4, lengthBytes) != 4
                || WriteAt(package, -1, file.Name.size(), file.Name.data()) != file.Name.size())
                return false;
            PackageEntryHeader header = KeyedHeader(key, method);
            const std::uint64_t packed = WritePackedFile(file.Path, package, header, true, LockAttempts);
            if (packed == 0) {
                // A source that opens but was not packed means the package could not be written.
                if (CanRead(file.Path) || ftruncate(package, off_t(offset)) != 0)
                    return false;
                Note(report ? &report->Failed : nullptr, file.Name);
                continue;
            }
            offset = header.Position + packed;
        }
        return true;
    }, 0600);
    return written ? std::int64_t(offset) : -1;
}

std::int64_t UnpackEntries(const std::string& packagePath, const PackageKeyWords& key,
                           const PackageResolver& resolve, PackageReport* report)
{
    const PackageHandle package = OpenPackageFile(packagePath, 0);
    if (package == InvalidPackageHandle)
        return -2;
    char magic[MagicLength];
    if (ReadAt(package, 0, MagicLength, magic) != MagicLength || std::memcmp(magic, PackageMagic, MagicLength) != 0) {
        ClosePackageFile(package);
        return -1;
    }
    const off_t length = lseek(package, 0, SEEK_END);
    // A failed lseek counts as size 0, which ends the walk at the first entry and marks the report
    // incomplete.
    const std::uint64_t size = length < 0 ? 0 : std::uint64_t(length);
    std::uint64_t offset = MagicLength;
    // The entries reach the disk together: the folders are flushed once for the whole package.
    ScrittureSicure writes;
    for (;;) {
        std::uint8_t lengthBytes[4];
        // Behind the last entry no four bytes are left, so this is also the ordinary way out, with
        // offset equal to size.
        if (ReadAt(package, std::int64_t(offset), 4, lengthBytes) != 4)
            break;
        const std::int32_t nameLength = std::int32_t(std::uint32_t(lengthBytes[0]) | std::uint32_t(lengthBytes[1]) << 8
                                                     | std::uint32_t(lengthBytes[2]) << 16
                                                     | std::uint32_t(lengthBytes[3]) << 24);
        // A length with its top bit set became negative in the cast and is caught by the lower
        // bound.
        if (nameLength < 1 || nameLength > PackageMaxNameLength)
            break;
        std::string name(std::size_t(nameLength), '\0');
        if (ReadAt(package, -1, name.size(), name.data()) != name.size())
            break;
        PackageEntryHeader header = KeyedHeader(key, 0);
        header.Position = offset + 4 + std::uint64_t(nameLength);
        bool extracted = false;
        const std::optional<std::string> output = resolve(name);
        if (!output) {
            Note(report ? &report->Refused : nullptr, name);
        } else {
            ReadPackedFile(package, *output, header, LockAttempts, writes, name, &extracted);
            if (!extracted)
                Note(report ? &report->Failed : nullptr, name);
        }
        // The walk goes on by the packed size that the entry's own header gives: always forward, and only to a
        // place inside the package. An entry that says otherwise ends the walk; it was not extracted.
        const std::uint64_t at = offset + 4 + std::uint64_t(nameLength);
        header.Position = at;
        // PackedSize includes the header; a smaller value would put the next entry inside this
        // one's header. at > size is tested before size - at, which is unsigned and would wrap.
        // With offset 8, a 5-byte name and a PackedSize of 100, at is 17 and the next entry starts
        // at 117.
        if (!ReadEntryHeader(package, header) || header.PackedSize < PackageEntryHeaderSize || at > size
            || header.PackedSize > size - at) {
            offset = at;
            break;
        }
        offset = at + header.PackedSize;
    }
    // Names that Concludi returns join Failed, even where ReadPackedFile had set extracted, so the
    // report is not final before this loop.
    for (std::string& name : writes.Concludi())
        Note(report ? &report->Failed : nullptr, name);
    if (report && offset != size)
        report->Incomplete = true;
    ClosePackageFile(package);
    return std::int64_t(offset);
}

std::optional<bool> PackageKeyFits(const std::string& packagePath, const PackageKeyWords& key)
{
    const PackageHandle package = OpenPackageFile(packagePath, 0);
    if (package == InvalidPackageHandle)
        return std::nullopt;
    // Stays without a value when the magic does not match, the package is too short to hold a name
    // length, or that length is outside 1 to 256.
    std::optional<bool> fits;
    char magic[MagicLength];
    std::uint8_t lengthBytes[4];
    if (ReadAt(package, 0, MagicLength, magic) == MagicLength && std::memcmp(magic, PackageMagic, MagicLength) == 0
        && ReadAt(package, std::int64_t(MagicLength), 4, lengthBytes) == 4) {
        const std::uint32_t nameLength = std::uint32_t(lengthBytes[0]) | std::uint32_t(lengthBytes[1]) << 8
                                         | std::uint32_t(lengthBytes[2]) << 16 | std::uint32_t(lengthBytes[3]) << 24;
        if (nameLength >= 1 && nameLength <= PackageMaxNameLength) {
            PackageEntryHeader header = KeyedHeader(key, 0);
            header.Position = MagicLength + 4 + nameLength;
            fits = FirstBlockFitsKey(package, header);
        }
    }
    ClosePackageFile(package);
    return fits;
}

} // namespace vornbase
