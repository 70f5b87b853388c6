/*
 * Gives the CBI writer tests a repeatable flow and a way to read its text back. FixedFlow pins the
 * creation time, so support names and header dates can be spelled out as constants. Records splits
 * the written text, At picks a field out of one record by its positions, and Pad and Spaces build
 * the text it is compared with.
 */
#include "CbiTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace cbitest {

vornbase::clsString FolderText(const TempFolder& folder)
{
    return vornbase::clsString(folder.Path().string().c_str());
}

std::vector<std::string> Files(const TempFolder& folder)
{
    const auto& root = folder.Path();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        names.push_back(entry.path().lexically_relative(root).string());
    std::sort(names.begin(), names.end());
    return names;
}

vornbase::clsDateTime FixedTime()
{
    return vornbase::clsDateTime::InitFromParts(2024, 1, 31, 9, 30, 0);
}

cbi::clsFlussoCBI* FixedFlow(cbi::clsCBI& writer)
{
    return writer.NewFlow(new cbi::clsFlussoCBI(writer.recordCode, writer.outputFolder, FixedTime()));
}

std::vector<std::string> Records(const vornbase::clsString& text)
{
    const std::string all = Str(text);
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos) {
            records.push_back(all.substr(start));
            break;
        }
        records.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return records;
}

std::string At(const std::string& record, int first, int last)
{
    // A start before 1 or past the end gives an empty text, because substr throws on a start
    // beyond the size. A last position past the end is cut to what is left.
    if (first < 1 || static_cast<std::size_t>(first) > record.size())
        return std::string();
    return record.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

std::string Pad(const std::string& text, int width)
{
    std::string padded = text.substr(0, static_cast<std::size_t>(width));
    padded.resize(static_cast<std::size_t>(width), ' ');
    return padded;
}

std::string Spaces(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

} // namespace cbitest
