/*
 * Sends a message without attachments through the application object, with the mail account taken
 * from its settings. Without an application or a mail host it returns false and sends nothing.
 */
#include "engine/common/InvioMail.h"

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/common/clsVCLApplication.h"

namespace condavero {

using vornbase::clsString;

bool InviaMailConProgramma(const clsString& to, const clsString& cc, const clsString& bcc, const clsString& subject,
                           const clsString& body)
{
    clsVCLApplication* app = clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    const clsString server = app->ReadSetting(clsString("User_MAIL_HOST"), clsString());
    // A copy is trimmed for the test, so a host of blanks counts as none.
    if (clsString(server).Trim().IsEmpty())
        return false;
    clsString password = app->ReadSetting(clsString("User_MAIL_PWD"), clsString());
    // The setting holds the password scrambled, as hexadecimal text; an empty one is passed on
    // undecoded.
    if (!password.IsEmpty())
        password.UnscrambleFromHex(clsString(vornbase::DispatchPasswordKey()));
    const vornbase::clsCStrings nessunAllegato;
    vornbase::clsXML richiesta;
    clsString risposta;
    const bool spedita = app->SendMail(server, app->ReadSetting(clsString("User_MAIL"), clsString()), password,
                                       app->ReadSetting(clsString("User_MAIL_EMAIL"), clsString()), to, cc, bcc,
                                       subject, body, nessunAllegato, richiesta, risposta);
    // The readable password is cleared once SendMail has returned.
    password.Clear(false, true);
    return spedita;
}

}  // namespace condavero
