#pragma once
// Routines around dossiers shared by the dossier form, the main window and the web services.
namespace zipfile {
class ZipWriter;
}

// Writes, in the dossier's grouping folder, one zip per recipient with the common documents and the recipient's
// own, and the sorted list of recipients and documents; the number of files added to the zips.
int AccorpaDocumentiFascicolo(zipfile::ZipWriter& zip, int idFascicolo);

// Makes a remote-archive dossier and opens the dispatch form on it; the result of InviaFascicolo.
int NuovoFascicolo();
