#pragma once
// The payments of section ST read back from the stored text of a 770 flow.
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

// The ST rows of one record: row number to its fields (key the column in decimal, value trimmed).
using RigheST = vornbase::clsCollection<vornbase::clsStrings, int>;

// Splits the non-positional part of a record (from column 90) into righe; the number of fields added.
int LeggiCampiST(const vornbase::clsString& record, RigheST& righe);
// One header line per stored file of the flow, then one semicolon line per ST row of its "D" records; the number
// of lines of linee after the call. A flow id of 0 leaves linee as it is.
int ElencoVersamentiFlusso(int idFlusso, vornbase::clsPCollection<vornbase::clsString>& linee);
