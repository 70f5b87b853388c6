#include "screen/app/shell/PorteShell.h"

#include "screen/common/forms/Mdi.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"

void FinestreShell::ApreScheda(vcl::TForm* form, bool apre)
{
    if (auto* mdi = dynamic_cast<condavero::TfrmMdi*>(form))
        mdi->bApreScheda = apre;
}

void FinestreShell::MostraPagina(vcl::TForm* form, int pagina)
{
    if (auto* pag = vcl::FindComponent<vcl::TPageControl>(form, QStringLiteral("pag"));
        pag != nullptr && pagina >= 0 && pagina < pag->PageCount())
        pag->SetActivePageIndex(pagina);
}
