#pragma once
// Print-module files (".mvq"): an engine archive holding the tables Moduli and CelleModulo with the rows of one
// module. Written from the database, read back into it, fetched from the download host.
namespace db {
class TDataSet;
}

namespace vcl {
class TOpenDialog;
}

namespace vornbase {
class clsString;
}

// False, and no file written, when the database lacks the module or the file cannot be saved; an existing file of
// that name is kept under the engine's numbered backup name.
[[nodiscard]] bool EsportaModulo(const vornbase::clsString& nome, const vornbase::clsString& file);
// Imports every module of the file into the open Moduli data set (and its cells into the open CelleModulo data
// set, when given), all in one transaction: a module of the same name is replaced. With a new name every module
// takes it. The file is looked for in the program folder, the archive's module folder and the program's "Moduli",
// and fetched from the download host when none has content; with a dialog the user chooses it. The new id of the
// last module; 0 when nothing was imported (the user was told why, unless the dialog was cancelled). A post that
// fails undoes the whole import and raises its error.
int ImportaModulo(db::TDataSet* moduli, db::TDataSet* celle, const vornbase::clsString& file,
                  const vornbase::clsString& nuovoNome, vcl::TOpenDialog* dialogo, bool bDownload);
// The module file with content in the local folders the import looks in; empty when none has it.
vornbase::clsString FileModuloLocale(const vornbase::clsString& file);
// The application has a download host for module files.
bool SitoModuliImpostato();
// The download address of the file on the application's download host, the name URL-encoded; empty without an
// application object.
vornbase::clsString IndirizzoScaricaModulo(const vornbase::clsString& file);
// Fetches the file into the archive's module folder: it is written as "<file>.dat" and renamed into place only
// when complete. The full path, or empty when the download failed (no partial file stays), there is no
// application object or the name is not a plain file name.
vornbase::clsString ScaricaModuloSito(const vornbase::clsString& file);
