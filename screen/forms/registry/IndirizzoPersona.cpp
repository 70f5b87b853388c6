#include "screen/forms/registry/IndirizzoPersona.h"

#include "engine/routines/VerificaIndirizzoPersona.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/FieldUtilities.h"
#include "engine/VornBase/Traccia.h"
#include "screen/platform/vcl/Forms.h"

#include <QPointer>

#include <string>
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
        // Another person's address is never shown in its place.
        auto* scheda = dynamic_cast<condavero::TfrmMdi*>(form.data());
        if (scheda != nullptr && !LocateId(scheda->Master(), "idPersona", idPersona))
            condavero::MostraMessaggio(vornbase::clsString("La Persona non \xE8 stata trovata."), true, false);
        else if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
                 app != nullptr && !app->ShowForm(form.data(), true, false))
            vornbase::TracciaErrore("MostraIndirizzoPersona", "scheda della Persona " + std::to_string(idPersona) +
                                                                  " non mostrata");
        delete form.data();
    });
}
