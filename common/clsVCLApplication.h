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

    // The installation's customer code; empty when it has none.
    const vornbase::clsString& CustomerCode() const { return customerCode_; }
    void SetCustomerCode(const vornbase::clsString& code) { customerCode_ = code; }
    // Set while a long operation runs, so that waiting messages are spoken.
    bool LongOperation = false;

    // Sends the file to the maker's upload service in parts of partSize bytes (a smaller file in one part);
    // success tells whether every part was accepted. Without the helper library nothing is sent.
    virtual void UploadFileInParts(const vornbase::clsString& uploadText, const vornbase::clsString& file,
                                   const vornbase::clsString& name, bool& success, int partSize);
    // The support-request form: false when the user cancels. Without the form it counts as cancelled.
    virtual bool SendSupportRequest(const vornbase::clsString& title, vornbase::clsString& description,
                                    vornbase::clsString& email, const vornbase::clsString& prompt);
    // The upload text handed to the upload of the archives.
    virtual vornbase::clsString GetSupportCode() const { return vornbase::clsString(); }

private:
    vornbase::clsString name_;
    vornbase::clsString customerCode_;
    std::unique_ptr<settings::IniSettings> settings_;
};

}  // namespace condavero
