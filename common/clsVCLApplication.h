#pragma once
#include "VornBase/clsString.h"
#include "VornBase/clsStrings.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class QEvent;
class QObject;
class QPixmap;

namespace settings {
class IniSettings;
}
namespace vcl {
class TForm;
}

namespace condavero {

class TFerroloArchive;
class clsVornCall;

// The framework object of both programs: name, site, per-user settings, rights on forms, input options and the
// door to the common services. The first one built is the registered application until it is destroyed.
class clsVCLApplication {
public:
    clsVCLApplication(const vornbase::clsString& name, const vornbase::clsString& shortCode,
                      const vornbase::clsString& siteAddress);
    // The settings in the given file instead of the application's own (tests, a second store).
    clsVCLApplication(const vornbase::clsString& name, const std::string& settingsPath);
    clsVCLApplication(const clsVCLApplication&) = delete;
    clsVCLApplication& operator=(const clsVCLApplication&) = delete;
    virtual ~clsVCLApplication();

    // The registered application; null when there is none.
    static clsVCLApplication* Application();

    // Takes the command line: the first word is the program, each further one a key and value split at '='.
    void ReadCommandLine(const std::vector<std::string>& words);

    virtual void OnStart() {}
    // Shows the consent pages from the first (or only the remote-access one); stores "privacy" as "6" or "0".
    virtual bool AskPrivacyConsent(bool onlyRemoteAccess);
    // True only when the user answered yes.
    virtual bool ShowMessage(const vornbase::clsString& text, bool warning, bool question = false);
    virtual void ShowProgress(const vornbase::clsString&) {}
    // Sends the text to the listener named by the setting; true when it was delivered.
    virtual bool PostStatusToWindow(const vornbase::clsString& text);
    virtual bool SendSupportRequest(const vornbase::clsString& caption, vornbase::clsString& description,
                                    vornbase::clsString& email, const vornbase::clsString& prompt,
                                    const vornbase::clsString& unused, bool askEmail);
    virtual int ConfigureVoiceAssistant() { return 0; }
    virtual void SetArchive(TFerroloArchive* archive) { Archive = archive; }
    virtual void OpenArchive(const vornbase::clsString& fileName);
    virtual void SaveArchive();
    virtual void CloseArchive();
    // Deletes from the engine archive the rows of `table` whose parent row is missing.
    virtual void DeleteOrphanRows(const vornbase::clsString& table, const vornbase::clsString& keyField,
                                  const vornbase::clsString& parentTable, const vornbase::clsString& parentKey,
                                  const vornbase::clsString& condition);
    virtual bool StartsHidden() const;
    virtual QPixmap* GetImage(int) { return nullptr; }
    virtual vornbase::clsString GetSupportCode() const;

    // Settings under the application's key.
    vornbase::clsString ReadSetting(const vornbase::clsString& name, const vornbase::clsString& defaultValue) const;
    bool WriteSetting(const vornbase::clsString& name, const vornbase::clsString& value);

    // Rights: "*" for everyone without a rights list; else the operator's entry for the form's keyword.
    vornbase::clsString GetFormRight(const vcl::TForm* form) const;
    // False when the operator may not use the form (it is left shrunk and hidden for the caller to free) or when
    // showing it failed.
    bool ShowForm(vcl::TForm* form, bool modal, bool maximized);
    bool UnscrambleToLines(const vornbase::clsString& stored, vornbase::clsStrings& lines) const;
    vornbase::clsString ScrambleLines(const vornbase::clsStrings& lines) const;
    // 32 upper-case hexadecimal characters from the cryptographic generator; kept in DatabaseKey.
    vornbase::clsString NewDatabaseKey();

    // The application's message hook: the keypad decimal key types a comma when asked, and a wheel notch
    // becomes the Up or Down key. A rewritten event is sent in place of the original, which is consumed.
    void FilterMessage(QObject* receiver, QEvent* event, bool& handled);
    void SetMouseWheel(int value);
    int GetMouseWheel() const { return MouseWheel; }
    void SetDecimalPointIsComma(bool value);
    bool GetDecimalPointIsComma() const { return bDecimalPointIsComma; }
    // Ends the program and starts the set-up tool of the program folder with the parameters; false when it
    // could not be started (the program then goes on).
    static bool StartSetupTool(const vornbase::clsString& parameters);

    // The Italian text of an error; empty when it is not to be shown.
    static vornbase::clsString TranslateDatabaseError(const std::exception& error);

    // The system beep when beeps are allowed.
    int Beep();
    // Speech: the voice is not part of this program yet, so nothing is spoken and the answer is false.
    bool Speak(const vornbase::clsString& text, bool stop, bool test = false);
    // The helper library: 0 when it carried out the request, 1 when it is missing (as it is here).
    int CallHelperDll(const vornbase::clsString& request, vornbase::clsString& answer);
    // Fetches an address into a file; true when the answer was not empty.
    bool Download(const vornbase::clsString& address, const vornbase::clsString& fileName);

    TFerroloArchive* Archive = nullptr;
    std::unique_ptr<clsVornCall> Helper;
    int MouseWheel = 0;
    bool bDecimalPointIsComma = false;
    bool VoceAttiva = false;
    int bScriviLogRicalcolo = 0;
    bool VoceErrori = true;
    bool VoceAvvisi = true;
    bool VoceHint = false;
    bool bAttesa = false;
    bool VoceBeep = true;
    int VoceGenere = 0;
    int VoceAttesa = 10000;
    int VoceIntervallo = 1000;
    int VoceVolume = 70;
    int VocePitch = -4;
    vornbase::clsString Name;
    vornbase::clsString ShortCode;
    vornbase::clsString SiteAddress;
    vornbase::clsString Version;
    vornbase::clsString ListenerWindow;
    vornbase::clsString DatabaseKey;
    vornbase::clsString ProgramPath;
    vornbase::clsStrings Arguments;
    bool PrivacyAccepted = true;
    int RightsKey1 = 0;
    int RightsKey2 = 0;
    vornbase::clsStrings Rights;

private:
    void Construct();

    std::unique_ptr<settings::IniSettings> settings_;
    class Listener;
    std::unique_ptr<Listener> listener_;
};

}  // namespace condavero
