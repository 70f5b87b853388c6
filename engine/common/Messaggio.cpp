#include "engine/common/Messaggio.h"

#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/XmlTextCodec.h"

#include "engine/ports/Messaggi.h"
#include "engine/ports/Modal.h"

namespace condavero {

using vornbase::clsString;

namespace {

bool showing = false;

}  // namespace

int MostraMessaggio(const clsString& text, bool bErrore, bool bConfermaAnnulla)
{
    // A question that cannot be shown answers no.
    int result = bConfermaAnnulla ? 0 : 1;
    bool spoken = false;
    try {
        clsVCLApplication* application = clsVCLApplication::Application();
        if (application != nullptr &&
            ((application->VoceErrori && bErrore) || (application->VoceAvvisi && !bErrore))) {
            application->Speak(clsString(), true);
            application->Speak(text, false);
            spoken = true;
        }
        PortaMessaggi* porta = PortaMessaggiInstallata();
        if (showing || porta == nullptr || !porta->PuoMostrare()) {
            const int flags = (bErrore ? vcl::MB_ICONWARNING : vcl::MB_ICONINFORMATION) |
                              (bConfermaAnnulla ? vcl::MB_YESNO : vcl::MB_OK);
            const int answer = MostraMessageBox(text.ToStdString(), false, flags, "Condavero");
            result = bConfermaAnnulla ? (answer == vcl::IDYES ? 1 : 0) : 1;
        } else {
            showing = true;
            struct Reset {
                ~Reset() { showing = false; }
            } reset;
            result = porta->MostraMessaggio(text, bErrore, bConfermaAnnulla);
        }
        if (spoken)
            application->Speak(clsString(), true);
    } catch (...) {
        vornbase::TracciaEccezione("MostraMessaggio");
    }
    return result;
}

void MostraEccezione(const std::exception& error)
{
    const clsString text = clsVCLApplication::TranslateDatabaseError(error);
    if (text.Length() == 0)
        return;
    MostraMessaggio(clsString("Si \xE8 verificato questo errore:\n\n") + text, true, false);
}

clsString TestoEccezione(const std::exception& error)
{
    return vornbase::xmltext::DecodeUtf8Leniently(clsString(error.what()));
}

clsString TestoIntestazione()
{
    return "Condavero - gestione condomini - 1998-2025 - Vorn";
}

}  // namespace condavero
