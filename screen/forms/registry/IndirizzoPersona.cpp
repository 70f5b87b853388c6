#include "screen/forms/registry/IndirizzoPersona.h"

#include "engine/routines/VerificaIndirizzoPersona.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/FieldUtilities.h"
#include "screen/platform/vcl/Forms.h"

#include <QPointer>

#include <utility>

void RegistraFormIndirizzoPersona(std::function<vcl::TForm*()> crea)
{
    if (!crea) {
        RegistraMostraIndirizzoPersona(nullptr);
        return;
    }
    RegistraMostraIndirizzoPersona([crea = std::move(crea)](int idPersona) {
        QPointer<vcl::TForm> form = crea();
        if (form.isNull())
            return;
        form->AfterConstruction();
        form->Hide();
        if (auto* scheda = dynamic_cast<condavero::TfrmMdi*>(form.data()))
            LocateId(scheda->Master(), "idPersona", idPersona);
        if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
            app->ShowForm(form.data(), true, false);
        delete form.data();
    });
}
