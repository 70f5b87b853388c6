#pragma once
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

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
namespace vornbase {
class clsXML;
template <class T>
class clsPCollection;
}

namespace condavero {

class TFerroloArchive;
class clsVornCall;

// What an operator's right allows: nothing, reading only ("R"), or everything ("*" or "W").
enum class LivelloDiritto { Nessuno, Lettura, Scrittura };
LivelloDiritto LivelloDelDiritto(const vornbase::clsString& right);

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
    [[nodiscard]] bool WriteSetting(const vornbase::clsString& name, const vornbase::clsString& value);
    // WriteSetting of what the user has just chosen or typed: when it fails the user is told "Non posso salvare
    // l'impostazione <name> nella cartella <folder>." and the answer is false.
    bool WriteChosenSetting(const vornbase::clsString& name, const vornbase::clsString& value);

    // Rights: "*" for everyone without a rights list; else the operator's entry for the form's keyword.
    vornbase::clsString GetFormRight(const vcl::TForm* form) const;
    // The operator's right under the keyword: "*" without a rights list, empty when the list lacks the keyword.
    vornbase::clsString GetRight(const vornbase::clsString& keyword) const;
    // False when the operator may not use the form (it is left shrunk and hidden for the caller to free) or when
    // showing it failed.
    [[nodiscard]] bool ShowForm(vcl::TForm* form, bool modal, bool maximized);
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
    // Reads the voice settings into the object (through the registered application's settings); when the switch
    // was never stored, the object's ConfigureVoiceAssistant runs first. Volume and pitch are kept in range.
    static void LoadVoiceSettings(clsVCLApplication* application);
    // Writes the ten voice settings that LoadVoiceSettings reads.
    void SaveVoiceSettings();
    // Switches the assistant and saves the voice settings.
    void SetVoiceActive(bool value);
    bool IsVoiceActive() const { return VoceAttiva; }
    // Sends the text to the helper library's voice in its markup; stop silences what is speaking and test asks
    // whether an Italian voice exists. Nothing is sent with the voice off, nor the same text (any case) again
    // within VoceIntervallo. True when a request was sent and carried out.
    bool Speak(const vornbase::clsString& text, bool stop, bool test = false);
    // The helper library: 0 when it carried out the request; 1 when it could not be found or loaded (the user is
    // told, at every request while it is missing) or on an exception; otherwise the library's own error value.
    // The answer then starts with "Errore\r\n".
    virtual int CallHelperDll(const vornbase::clsXML& request, vornbase::clsString& answer);
    // One web request with the parameters as name=value pairs in order: type 1 GET, 2 PATCH, any other POST.
    // A name starting with "?" uploads the file its value names under the rest of the name. True when the
    // library carried it out.
    [[nodiscard]] bool WebRequest(const vornbase::clsString& address, vornbase::clsString& answer,
                                  const vornbase::clsStrings& parameters, int type);
    // Fetches an address ("?a=1&b=2" after it posts those fields) and stores the answer in the file, when one is
    // named; true when the request was carried out and the answer is not empty.
    bool Download(const vornbase::clsString& address, const vornbase::clsString& fileName);
    // Sends one e-mail; the host may be "name", "name:port", "smtp://..." (STARTTLS) or "smtps://..." (TLS from
    // the start; also port 465). True when the library sent it; the answer holds its report.
    bool SendMail(const vornbase::clsString& host, const vornbase::clsString& user,
                  const vornbase::clsString& password, const vornbase::clsString& from,
                  const vornbase::clsString& to, const vornbase::clsString& cc, const vornbase::clsString& bcc,
                  const vornbase::clsString& subject, const vornbase::clsString& body,
                  const vornbase::clsPCollection<vornbase::clsString>& attachments, vornbase::clsXML& request,
                  vornbase::clsString& answer);
    // Downloads the set-up file the release list at SiteAddress names for this application into the folder (the
    // temporary folder when empty), checks its digest and the maker's signature and opens it. Any failure ends
    // with one warning; a file that fails the check is deleted. True when the set-up was started.
    virtual bool UpdateProgram(const vornbase::clsString& targetFolder);
    // After the remote-access consent, starts the remote-assistance program, downloading it from SiteAddress on
    // first use; a program without the maker's signature is deleted and the site opened instead. True when
    // started.
    bool StartRemoteAssistance();
    // Opens SiteAddress with "?application=" and the application's name.
    virtual void OpenWebSite();

    // The helper library's file name, looked for in the program folder and then by the system's search order.
    vornbase::clsString HelperLibraryName = "libVornCall.so";

    TFerroloArchive* Archive = nullptr;
    std::unique_ptr<clsVornCall> Helper;
    int MouseWheel = 0;
    bool bDecimalPointIsComma = false;
    bool VoceAttiva = false;
    // The calls of the outside services keep their log files (the setting "bLogServizi" = 1).
    bool bLogServizi = false;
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

    // The installation's customer code; empty when it has none.
    const vornbase::clsString& CustomerCode() const { return customerCode_; }
    void SetCustomerCode(const vornbase::clsString& code) { customerCode_ = code; }

    // Posts the file to the address as the file field `fieldName`, with the extra parameters before it. A file
    // larger than pieceSize (when above 0) goes in pieces of that size, each after the first with "append" =
    // "true"; a piece whose answer lacks "[OK]" ends the upload. The progress shows "Invio N%", then "Invio 100%"
    // or "Invio fallito!". ok tells whether every request succeeded; the answer of the last one is returned.
    virtual vornbase::clsString UploadFileInParts(const vornbase::clsString& address, const vornbase::clsString& file,
                                                  const vornbase::clsString& fieldName, bool& ok, int pieceSize,
                                                  const vornbase::clsStrings& extra = vornbase::clsStrings());

private:
    void Construct();

    vornbase::clsString customerCode_;
    std::unique_ptr<settings::IniSettings> settings_;
    class Listener;
    std::unique_ptr<Listener> listener_;
};

// The registered application's SiteAddress; empty without one.
vornbase::clsString SitoApplicazione();

}  // namespace condavero
