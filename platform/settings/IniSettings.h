#pragma once
#include <optional>
#include <string>

namespace settings {

// Per-user settings in an INI file: one group per key path, values by name. Values are stored with backslash
// escapes for backslashes, tabs and line ends, so any text survives a round trip. Every write rewrites the file
// under a temporary name and renames it into place.
class IniSettings {
public:
    explicit IniSettings(std::string path) : path_(std::move(path)) {}

    // The file of an application: $XDG_CONFIG_HOME (or ~/.config) / "Vorn" / name ".ini".
    static std::string DefaultPath(const std::string& applicationName);

    const std::string& Path() const { return path_; }
    // Nothing when the file, the group or the value is missing. The empty group is the top-level one.
    std::optional<std::string> Read(const std::string& group, const std::string& name) const;
    // False when the file cannot be written; the old file then stays as it was.
    bool Write(const std::string& group, const std::string& name, const std::string& value) const;

private:
    std::string path_;
};

}  // namespace settings
