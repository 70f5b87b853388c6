#pragma once
// Extraction of the files of a zip archive.
#include "engine/VornBase/clsString.h"

// Extracts the files whose names match the mask ("*" and "?"; "*.*" is every file) into the folder, keeping the
// archive's sub-folders. 1 when every matching file was written; 0 when the archive cannot be read or a file
// could not be written or was refused (a name that is absolute, holds a drive or climbs out with "..").
int EstraiDaZip(const vornbase::clsString& archivio, const vornbase::clsString& maschera,
                const vornbase::clsString& cartella);
