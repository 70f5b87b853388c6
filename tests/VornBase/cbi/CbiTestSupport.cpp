#include "CbiTestSupport.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace cbitest {

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("cbi-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::vector<std::string> TempFolder::Files() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
        names.push_back(entry.path().lexically_relative(path_).string());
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
    const std::string all(text.Text(), static_cast<std::size_t>(text.Length()));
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

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string At(const std::string& record, int first, int last)
{
    if (first < 1 || static_cast<std::size_t>(first) > record.size())
        return std::string();
    return record.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

std::string Std(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

std::string Spaces(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

} // namespace cbitest
