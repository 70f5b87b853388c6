/*
 * Asks whether a person's address should be checked and, on Yes, hands the id to a routine
 * installed beforehand, so this code needs no link to the form itself. That routine sits in one
 * function-local static, shared by the two public functions.
 */
#include "engine/routines/VerificaIndirizzoPersona.h"

#include "engine/common/UtilDialogs.h"
#include "engine/data/ScalarSelects.h"
#include "engine/ports/Modal.h"
#include "engine/VornBase/Traccia.h"

#include <string>
#include <utility>

namespace {

std::function<void(int)>& Mostra()
{
    static std::function<void(int)> mostra;
    return mostra;
}

}  // namespace

void RegistraMostraIndirizzoPersona(std::function<void(int idPersona)> mostra)
{
    Mostra() = std::move(mostra);
}

void VerificaIndirizzoPersona(int idPersona)
{
    // Without the address form there is nothing to show.
    if (idPersona == 0 || !Mostra())
        return;
    // A failed name lookup, dialog or form ends in the trace, so the caller's own work on the
    // person goes on.
    try {
        const std::string nome = SelectString("select Nominativo from Persone where idPersona=" + std::to_string(idPersona));
        if (condavero::MostraMessageBox("Vuoi verificare l'indirizzo di " + nome + "?", false,
                                        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
            return;
        Mostra()(idPersona);
    } catch (const std::exception&) {
        // The person stays as it is.
        vornbase::TracciaEccezione("VerificaIndirizzoPersona");
    }
}
