#pragma once
// The two build steps of the set-up: the package of the reference archives with the empty archive beside it, and
// the index script as a source fragment. Their folders and files come from the settings of the workstation that
// builds the set-up.
#include "engine/VornBase/clsString.h"

#include <string>

struct CartelleDistribuzione {
    // Holds "Condomini.db" and the files packed with it.
    vornbase::clsString Riferimento;
    // Receives the package and the empty archive "CondaveroVuoto.qfa".
    vornbase::clsString Installazione;
    // The two program folders that receive a copy of the empty archive.
    vornbase::clsString Programma;
    vornbase::clsString Programma2;
    // Holds the script started after the index fragment is written.
    vornbase::clsString Sorgenti;
    // The package's file name.
    vornbase::clsString Pacchetto;
    // The source file the index fragment replaces.
    vornbase::clsString FileIndici;
};

// From the settings "DistribuzioneRiferimento", "DistribuzioneInstallazione", "DistribuzioneProgramma",
// "DistribuzioneProgramma2", "DistribuzioneSorgenti", "DistribuzionePacchetto" (default "Archivi.vpk") and
// "DistribuzioneFileIndici".
CartelleDistribuzione LeggiCartelleDistribuzione();

enum class EsitoDistribuzione { Fatto, NienteDaFare, Fallito };

// Exports the empty archive, closes the program's connection, packs every file of the reference folder into the
// package of the set-up folder and copies the empty archive into the program folders. NienteDaFare (nothing
// touched) without "Condomini.db" in the reference folder; Fallito with the reason in `errore` (no file is left
// half written under its name).
[[nodiscard]] EsitoDistribuzione EsportaArchiviDistribuzione(const CartelleDistribuzione& cartelle,
                                                             std::string& errore);
// The fragment declaring sRebuildIndexes: the create statements of every index, compressed and enciphered, in
// quoted pieces of 120 characters, after a comment with the command and the time.
std::string FrammentoIndici(const std::string& indici, const std::string& quando);
// Writes the fragment of the archive's indexes into the index file and starts "AggiornaExport.bat" of the sources
// folder when it is there. Fallito, with the reason, when no file is set or it cannot be written.
[[nodiscard]] EsitoDistribuzione EstraiIndiciDistribuzione(const CartelleDistribuzione& cartelle,
                                                           std::string& errore);
