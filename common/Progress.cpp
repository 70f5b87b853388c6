#include "common/Progress.h"

#include "common/clsVCLApplication.h"

namespace condavero {

// There is no main window yet: the texts go to the application object only and the bar has nothing to move.
void MostraAvanzamento(const vornbase::clsString& text, int, bool)
{
    if (clsVCLApplication* application = clsVCLApplication::Application())
        application->ShowProgress(text);
}

void AvanzaProgresso()
{
}

bool MostraEsito(bool result)
{
    if (!result) {
        MostraAvanzamento(vornbase::clsString("Errore"));
        return result;
    }
    vornbase::clsString text("Condavero");
    if (clsVCLApplication* application = clsVCLApplication::Application())
        text = text + " " + application->Name();
    MostraAvanzamento(text);
    return result;
}

}  // namespace condavero
