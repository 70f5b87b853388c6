#pragma once
// Zip archives of dossier documents.
#include "engine/VornBase/clsString.h"

namespace vornbase {
class clsCStrings;
}
namespace zipfile {
class ZipWriter;
}

// Starts a new archive in the dossiers folder named "CNDV" + number + "_" + yyyymmddhhnnss + "_" + suffix + ".zip"
// (a name already taken moves on by one second, so archives made within one second stay apart). Store-path mode 0
// stores file names alone, 1 paths below the base folder. The archive's path, or empty when it cannot be started.
vornbase::clsString CreaZipFascicolo(zipfile::ZipWriter& zip, const vornbase::clsString& suffisso, int numero,
                                     int modoPercorso, const vornbase::clsString& cartellaBase);

// Adds the files in order to the open archive: the number added, or minus the index of the first missing file (so
// 0 when the first is missing); a file that cannot be added stops there with the count so far.
int AggiungiFileZip(zipfile::ZipWriter& zip, const vornbase::clsCStrings& files);

// One dossier archive of the files: its path, or empty when nothing was added or it could not be written.
vornbase::clsString ZippaFileFascicolo(const vornbase::clsCStrings& files, const vornbase::clsString& suffisso,
                                       int numero, int modoPercorso, const vornbase::clsString& cartellaBase);
