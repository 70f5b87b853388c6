#pragma once
// The questions and messages of the main window's commands: a question with Yes, No and Cancel where only Yes goes
// on, an information, an error.
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsString.h"

#include <string>

namespace comandi {

inline bool Domanda(const std::string& testo, bool defaultNo)
{
    return condavero::MostraMessageBox(testo, defaultNo, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

inline void Informazione(const std::string& testo)
{
    condavero::MostraMessaggio(vornbase::clsString(testo.c_str()), false, false);
}

inline void Errore(const std::string& testo)
{
    condavero::MostraMessaggio(vornbase::clsString(testo.c_str()), true, false);
}

}  // namespace comandi
