#pragma once
// The MAV maintenance work behind the flows form: outcome files stored and given back, a flow sent elsewhere taken
// back, the row numbering raised, the bank's codes loaded.
#include "engine/VornBase/clsString.h"

// The outcome file stored (compressed, Base64) as a new outcome of the current condominium and read into the rows,
// in one transaction; the outcome's id, 0 when the file could not be read or is empty, or when it was refused (a
// damaged line, named in the message, or no paid form) or could not be written: then nothing is stored.
int ImportaEsitoMAV(const vornbase::clsString& percorso);
// The stored outcome written back to the file, byte for byte; false when it cannot be decoded or written.
bool EsportaEsitoMAV(int idEsitoMAV, const vornbase::clsString& percorso);
// The outcome's file text; false when the stored block is not readable.
bool TestoEsitoMAV(const vornbase::clsString& cbi, vornbase::clsString& testo);

// The dispositions of a MAV flow file sent outside the program rebuilt as the rows of a new flow of the management
// account the user picks; the number of rows made, -1 when the file is refused.
int RecuperaFlussoInviato(const vornbase::clsString& percorso);

// Raises the key counter of the flow rows so that the next rows get keys above 40000.
bool AumentaProgressivoMAV();

// The codes of the lines of the text file added to the current condominium's codes when not there yet (letter
// case ignored), all in one transaction; the number added, -1 when declined, when a line is no code (named in the
// message) or when they could not be written: then none is added.
int ImportaCodiciMAV(const vornbase::clsString& percorso);
