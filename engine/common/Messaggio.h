#pragma once
// The program's messages: the information and question dialog, the exception box and the dialogs' caption. The
// dialog's window is the installed messages port's (engine/ports/Messaggi.h).
#include "engine/VornBase/clsString.h"

#include <exception>

namespace condavero {

// Shows a message (an error, or with the cancel choice) and returns 1 when confirmed, 0 when cancelled. While a
// dialog is open a further message takes a plain box captioned "Condavero".
int MostraMessaggio(const vornbase::clsString& text, bool bErrore, bool bConfermaAnnulla);
// Shows the Italian text of the error; nothing for errors that are not to be shown.
void MostraEccezione(const std::exception& error);
// The error's text as the program's text: a database's or its client's (UTF-8) converted, the program's own kept.
vornbase::clsString TestoEccezione(const std::exception& error);
// The dialogs' caption: product, years and maker.
vornbase::clsString TestoIntestazione();

}  // namespace condavero
