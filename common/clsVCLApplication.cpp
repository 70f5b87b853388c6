/*
 * Keeps a pointer to the registered application object and gives access to its settings,
 * converting names and values between the program's Windows-1252 and the file's UTF-8 on every
 * read and write. The message and progress methods do nothing here, and the upload and support
 * requests report failure.
 */
#include "common/clsVCLApplication.h"

#include "platform/settings/IniSettings.h"

namespace condavero {

namespace {

clsVCLApplication* registered = nullptr;

// The settings file holds UTF-8; the program's texts are Windows-1252.
std::string ToFile(const vornbase::clsString& text)
{
    const vornbase::clsString utf8 = text.ToUtf8();
    return std::string(utf8.Text(), static_cast<std::size_t>(utf8.Length()));
}

vornbase::clsString FromFile(const std::string& text)
{
    vornbase::clsString utf8;
    utf8.AssignBytes(text.data(), static_cast<int>(text.size()));
    return utf8.FromUtf8();
}

}  // namespace

clsVCLApplication::clsVCLApplication(const vornbase::clsString& name, const std::string& settingsPath)
    : name_(name),
      settings_(std::make_unique<settings::IniSettings>(
          settingsPath.empty() ? settings::IniSettings::DefaultPath(ToFile(name)) : settingsPath))
{
    // Each new object replaces the one registered before it, so the last one built is what
    // Application() returns.
    registered = this;
}

clsVCLApplication::~clsVCLApplication()
{
    // An object that has already been replaced must not clear its successor's registration.
    // Destroying the registered one leaves null, not the earlier object.
    if (registered == this)
        registered = nullptr;
}

clsVCLApplication* clsVCLApplication::Application()
{
    return registered;
}

vornbase::clsString clsVCLApplication::ReadSetting(const vornbase::clsString& name,
                                                   const vornbase::clsString& defaultValue) const
{
    const auto value = settings_->Read(std::string(), ToFile(name));
    // The default is returned only when the setting is absent; a stored empty value comes back as
    // empty.
    return value ? FromFile(*value) : defaultValue;
}

bool clsVCLApplication::WriteSetting(const vornbase::clsString& name, const vornbase::clsString& value)
{
    return settings_->Write(std::string(), ToFile(name), ToFile(value));
}

void clsVCLApplication::ShowMessage(const vornbase::clsString&, bool)
{
}

void clsVCLApplication::ShowProgress(const vornbase::clsString&)
{
}

void clsVCLApplication::UploadFileInParts(const vornbase::clsString&, const vornbase::clsString&,
                                          const vornbase::clsString&, bool& success, int)
{
    success = false;
}

bool clsVCLApplication::SendSupportRequest(const vornbase::clsString&, vornbase::clsString&, vornbase::clsString&,
                                           const vornbase::clsString&)
{
    return false;
}

}  // namespace condavero
