#pragma once
// The settings the set-up tool writes and the main program reads: folders, backup options, connection strings and
// the set-up stamp.
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

class clsEngine;

// The fourteen settings in the order they are written.
struct ValoriImpostazioni {
    vornbase::clsString Archivi;
    vornbase::clsString Net;
    vornbase::clsString Priv;
    vornbase::clsString Logs;
    vornbase::clsString Backup;
    vornbase::clsString OraBackup;
    vornbase::clsString CodiceBackup;
    vornbase::clsString CodiceOperatore;
    vornbase::clsString Moduli;
    vornbase::clsString Flussi;
    vornbase::clsString Fascicoli;
    bool CopiaBackup = false;
    vornbase::clsString SqlServer;
    vornbase::clsStrings Connessioni;
};

ValoriImpostazioni ValoriDelMotore(const clsEngine& engine);
// Writes the fourteen values in their order; false at the first write that fails (the values written before it
// stay), whose name then goes into nonScritta when given.
[[nodiscard]] bool ScriviValoriImpostazioni(const ValoriImpostazioni& valori,
                                            vornbase::clsString* nonScritta = nullptr);
// Writes the fourteen settings from the engine's fields, in their fixed order; false at the first write that
// fails (the values written before it stay).
[[nodiscard]] bool ScriviImpostazioni(const clsEngine& engine);
// Fills the empty folders with the defaults under the user's data folder ("Vorn/<application>/"), writes every
// setting, makes the folders and, last, writes the stamp `Setup`. When a setting cannot be written it says so,
// naming the settings folder, writes no stamp and gives false. Nothing happens without an application object.
[[nodiscard]] bool CompletaImpostazioni(clsEngine& engine, const vornbase::clsString& applicazione);
// The default folder of an application's data: the user's data folder + "/Vorn/<application>/".
vornbase::clsString CartellaBaseApplicazione(const vornbase::clsString& applicazione);
// The folder of the application's settings file.
vornbase::clsString CartellaImpostazioni(const vornbase::clsString& applicazione);
// Writes `Setup` = now as "yyyymmddhhnnss"; false when it cannot be written.
[[nodiscard]] bool ScriviTimbroSetup();
