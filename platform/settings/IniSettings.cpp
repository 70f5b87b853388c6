#include "platform/settings/IniSettings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace settings {

namespace {

// Top-level values go into the group QSettings also uses for them.
const char* const kTopGroup = "General";

std::string GroupName(const std::string& group)
{
    return group.empty() ? kTopGroup : group;
}

std::string Escape(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsGroupLine(const std::string& line, std::string* name)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return false;
    if (name != nullptr)
        *name = line.substr(1, line.size() - 2);
    return true;
}

}  // namespace

std::string IniSettings::DefaultPath(const std::string& applicationName)
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != 0)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/Vorn/" + applicationName + ".ini";
}

std::optional<std::string> IniSettings::Read(const std::string& group, const std::string& name) const
{
    const std::string wanted = GroupName(group);
    std::string current;
    for (const std::string& line : Lines(path_)) {
        if (IsGroupLine(line, &current))
            continue;
        if (current != wanted)
            continue;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && line.compare(0, eq, name) == 0 && eq == name.size())
            return Unescape(line.substr(eq + 1));
    }
    return std::nullopt;
}

bool IniSettings::Write(const std::string& group, const std::string& name, const std::string& value) const
{
    if (name.empty() || name.find_first_of("=\r\n[") != std::string::npos)
        return false;
    const std::string wanted = GroupName(group);
    const std::string entry = name + "=" + Escape(value);
    std::vector<std::string> lines = Lines(path_);
    std::string current;
    bool done = false;
    std::size_t groupEnd = std::string::npos;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (IsGroupLine(lines[i], &current))
            continue;
        if (current != wanted)
            continue;
        groupEnd = i + 1;
        const std::size_t eq = lines[i].find('=');
        if (eq == name.size() && lines[i].compare(0, eq, name) == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (groupEnd == std::string::npos) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (IsGroupLine(lines[i], &current) && current == wanted)
                    groupEnd = i + 1;
        }
        if (groupEnd == std::string::npos) {
            if (!lines.empty() && !lines.back().empty())
                lines.emplace_back();
            lines.push_back("[" + wanted + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(groupEnd), entry);
        }
    }
    std::error_code error;
    const std::filesystem::path target(path_);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    const std::string temporary = path_ + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace settings
