/*
 * Binds the class names of seven shell forms to the routines that make them. Four get a lambda
 * calling the constructor, the other three a ready function.
 */
#include "app/shell/Registrazioni.h"

#include "app/shell/Configurazione.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/FormWEB.h"
#include "app/shell/ManutenzioneArchivi.h"
#include "app/shell/Notizie.h"
#include "app/shell/Operatori.h"
#include "common/forms/ChiediAssistente.h"

void RegistraFormShell()
{
    // This hands over a routine, not a form: the constructor runs when the lambda is called.
    RegistraForm(vornbase::clsString("frmNotizieDalWEB"), [] { return new TfrmNotizieDalWEB(); });
    RegistraForm(vornbase::clsString("frmAssistenteAvviso"), [] { return new TfrmAssistenteAvviso(); });
    RegistraForm(vornbase::clsString("frmWEB"), [] { return new TfrmWEB(); });
    RegistraForm(vornbase::clsString("frmOperatori"), NuovoOperatori);
    RegistraForm(vornbase::clsString("frmConfigurazione"), NuovoConfigurazione);
    RegistraForm(vornbase::clsString("frmChiediAssistente"), [] { return new condavero::TfrmChiediAssistente(); });
    RegistraForm(vornbase::clsString("frmManutenzioneArchivi"), NuovoManutenzioneArchivi);
}
