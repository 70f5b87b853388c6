#include "app/shell/Registrazioni.h"

#include "app/shell/Fabbrica.h"
#include "app/shell/Notizie.h"

void RegistraFormShell()
{
    RegistraForm(vornbase::clsString("frmNotizieDalWEB"), [] { return new TfrmNotizieDalWEB(); });
}
