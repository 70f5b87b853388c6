#pragma once
#include <optional>
#include <string>

namespace settings {

// Per-user settings in an INI file through QSettings: one group per key path, values by name. Values are stored
// with backslash escapes for backslashes, tabs and line ends, so any text survives a round trip; lines end at LF
// alone, so a stray CR stays inside its line. A write goes to a temporary file renamed into place.
class IniSettings {
public:
    explicit IniSettings(std::string path) : path_(std::move(path)) {}

    // The folder of the programs' settings: $XDG_CONFIG_HOME (or ~/.config) / "Vorn"; written, it has mode 0700.
    static std::string DefaultFolder();
    // The file of an application: the settings folder / name ".ini".
    static std::string DefaultPath(const std::string& applicationName);

    // Where a registry key of the program lives: "\Software\Vorn\<application>\<sub keys>" is the application's
    // file and the group of the sub keys ("" for the application's own key). Nothing for keys elsewhere.
    struct Location {
        std::string Path;
        std::string Group;
    };
    static std::optional<Location> KeyLocation(const std::string& keyPath);

    const std::string& Path() const { return path_; }
    // Nothing when the file, the group or the value is missing. The empty group is the top-level one.
    std::optional<std::string> Read(const std::string& group, const std::string& name) const;
    // False when the name cannot be stored or the file cannot be written; the old file then stays as it was.
    // The file written has mode 0600.
    [[nodiscard]] bool Write(const std::string& group, const std::string& name, const std::string& value) const;

private:
    std::string path_;
};

}  // namespace settings
