#pragma once
#include "VornBase/clsString.h"

#include <memory>

namespace settings {
class IniSettings;
}

namespace condavero {

// The registered application object: its name, its per-user settings and the message and progress texts that
// the program's own application object replaces. At most one is registered; it registers itself when built.
class clsVCLApplication {
public:
    // The settings live in the application's file under the user's config folder unless a path is given.
    explicit clsVCLApplication(const vornbase::clsString& name, const std::string& settingsPath = std::string());
    clsVCLApplication(const clsVCLApplication&) = delete;
    clsVCLApplication& operator=(const clsVCLApplication&) = delete;
    virtual ~clsVCLApplication();

    // The registered application; null before one is built and after it is gone.
    static clsVCLApplication* Application();

    const vornbase::clsString& Name() const { return name_; }
    // The per-user setting under the application's key; the default when it is missing.
    vornbase::clsString ReadSetting(const vornbase::clsString& name, const vornbase::clsString& defaultValue) const;
    // False when writing fails.
    bool WriteSetting(const vornbase::clsString& name, const vornbase::clsString& value);

    virtual void ShowMessage(const vornbase::clsString& text, bool warning);
    virtual void ShowProgress(const vornbase::clsString& text);

private:
    vornbase::clsString name_;
    std::unique_ptr<settings::IniSettings> settings_;
};

}  // namespace condavero
