/*
 * Turns the answer to a Yes/No/Cancel box into control flow: a plain return lets the caller go on,
 * while No and Cancel leave by the same std::runtime_error.
 */
#include "engine/data/ConfermaEliminazioneScheda.h"

#include "engine/common/UtilDialogs.h"
#include "engine/ports/Modal.h"

#include <stdexcept>
#include <string>

void ConfermaEliminazioneScheda(bool bottoneElimina)
{
    if (!bottoneElimina)
        return;
    if (condavero::MostraMessageBox("Cancello la scheda selezionata?", true, vcl::MB_YESNOCANCEL | vcl::MB_ICONWARNING,
                                    std::string()) != vcl::IDYES)
        throw std::runtime_error("L'utente ha annullato l'eliminazione della scheda.");
}
