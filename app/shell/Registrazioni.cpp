#include "app/shell/Registrazioni.h"

#include "app/shell/Fabbrica.h"
#include "app/shell/FormWEB.h"
#include "app/shell/Notizie.h"

void RegistraFormShell()
{
    RegistraForm(vornbase::clsString("frmNotizieDalWEB"), [] { return new TfrmNotizieDalWEB(); });
    RegistraForm(vornbase::clsString("frmAssistenteAvviso"), [] { return new TfrmAssistenteAvviso(); });
    RegistraForm(vornbase::clsString("frmWEB"), [] { return new TfrmWEB(); });
}
