/*
 * Offers to check a person's address and, on Yes, opens a form made by an installed creator
 * function. The creator must be registered first; until then a request returns without asking. The
 * form is built, hidden, moved to the person and then shown modally through the application
 * object.
 */
#include "business/VerificaIndirizzoPersona.h"

#include "common/clsVCLApplication.h"
#include "common/UtilDialogs.h"
#include "common/forms/Mdi.h"
#include "data/FieldUtilities.h"
#include "data/ScalarSelects.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <QPointer>

#include <string>
#include <utility>

namespace {

std::function<vcl::TForm*()>& Creatore()
{
    // A static local is built on first use, so the creator can be registered even while other
    // static objects are still being initialised.
    static std::function<vcl::TForm*()> crea;
    return crea;
}

}  // namespace

void RegistraFormIndirizzoPersona(std::function<vcl::TForm*()> crea)
{
    Creatore() = std::move(crea);
}

void VerificaIndirizzoPersona(int idPersona)
{
    // Without the address form there is nothing to show.
    if (idPersona == 0 || !Creatore())
        return;
    try {
        const std::string nome = SelectString("select Nominativo from Persone where idPersona=" + std::to_string(idPersona));
        if (condavero::MostraMessageBox("Vuoi verificare l'indirizzo di " + nome + "?", false,
                                        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
            return;
        // QPointer turns null if the form is destroyed while it is shown, so the final delete then
        // acts on null instead of freeing it twice.
        QPointer<vcl::TForm> form = Creatore()();
        if (form.isNull())
            return;
        form->AfterConstruction();
        form->Hide();
        if (auto* scheda = dynamic_cast<condavero::TfrmMdi*>(form.data()))
            LocateId(scheda->Master(), "idPersona", idPersona);
        condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
        if (app != nullptr)
            app->ShowForm(form.data(), true, false);
        delete form.data();
    } catch (const std::exception&) {
        // The person stays as it is.
    }
}
