#pragma once
// The dispatch form of the dossiers, as the other subsystems open it before the dossiers are built.

// Opens or refreshes the dispatch form in a mode ('$' downloads the MAV outcomes into EsitiMAV). Least form until
// the dossiers are built: it opens nothing and downloads nothing.
void ApriInvioFascicolo(char modo, int idFascicolo, int secondoId);
