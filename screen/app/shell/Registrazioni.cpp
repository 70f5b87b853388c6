#include "screen/app/shell/Registrazioni.h"

#include "screen/app/shell/Configurazione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormWEB.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "screen/app/shell/Notizie.h"
#include "screen/app/shell/Operatori.h"
#include "screen/common/forms/ChiediAssistente.h"

void RegistraFormShell()
{
    RegistraForm(vornbase::clsString("frmNotizieDalWEB"), [] { return new TfrmNotizieDalWEB(); });
    RegistraForm(vornbase::clsString("frmAssistenteAvviso"), [] { return new TfrmAssistenteAvviso(); });
    RegistraForm(vornbase::clsString("frmWEB"), [] { return new TfrmWEB(); });
    RegistraForm(vornbase::clsString("frmOperatori"), NuovoOperatori);
    RegistraForm(vornbase::clsString("frmConfigurazione"), NuovoConfigurazione);
    RegistraForm(vornbase::clsString("frmChiediAssistente"), [] { return new condavero::TfrmChiediAssistente(); });
    RegistraForm(vornbase::clsString("frmManutenzioneArchivi"), NuovoManutenzioneArchivi);
}
