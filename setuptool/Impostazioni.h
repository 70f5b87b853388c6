#pragma once
// The settings the set-up tool writes and the main program reads: folders, backup options, connection strings and
// the set-up stamp.
class clsEngine;

namespace vornbase {
class clsString;
}

// Writes the fourteen settings from the engine's fields, in their fixed order; false at the first write that
// fails (the values written before it stay).
bool ScriviImpostazioni(const clsEngine& engine);
// Fills the empty folders with the defaults under the user's data folder ("Vorn/<application>/"), writes every
// setting, makes the folders and, last, writes the stamp `Setup`. When a setting cannot be written it says so,
// naming the settings folder, writes no stamp and gives false. Nothing happens without an application object.
bool CompletaImpostazioni(clsEngine& engine, const vornbase::clsString& applicazione);
// The default folder of an application's data: the user's data folder + "/Vorn/<application>/".
vornbase::clsString CartellaBaseApplicazione(const vornbase::clsString& applicazione);
