#pragma once
// The applications the set-up tool configures and the words of its command line.
#include <string>
#include <vector>

struct RigaApplicazione {
    const char* Nome;
    const char* Codice;
};

// The fixed table, in the order it is searched.
const std::vector<RigaApplicazione>& TabellaApplicazioni();

// What the command line asks: the application of the last "app:<name>" and the actions "okclick" and "rebuild",
// each word split at ":" and its first token compared without regard to case.
struct RigaDiComando {
    std::string AppRichiesta;
    bool OkClick = false;
    bool Rebuild = false;
};
RigaDiComando LeggiRigaDiComando(const std::vector<std::string>& parole);

// True when the folder (ending with '/') holds an executable file <name> or <name>SuperUser.
bool ApplicazioneInstallata(const std::string& cartella, const std::string& nome);
// The program file that starts the application: <name>, else <name>SuperUser; empty when neither is there.
std::string ProgrammaApplicazione(const std::string& cartella, const std::string& nome);
// The row of the application to configure: the one named (any letter case) when a name was asked, else the first
// one installed in the folder; null when none matches.
const RigaApplicazione* ScegliApplicazione(const std::string& appRichiesta, const std::string& cartella);
