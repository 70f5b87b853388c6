#pragma once
// The main window's caption for the current context.
#include "engine/VornBase/clsString.h"

// The condominium's name and " CF:" with its fiscal code, " - " and the year, then the management account's text
// (its description, state and warnings), then " T:" and the connection's name. A part without text is left out
// with its separator, so without a condominium the caption is "T:" and the connection's name, or empty.
vornbase::clsString TitoloContesto(const vornbase::clsString& condominio, const vornbase::clsString& cf,
                                   const vornbase::clsString& esercizio, const vornbase::clsString& gestione,
                                   const vornbase::clsString& connessione);
