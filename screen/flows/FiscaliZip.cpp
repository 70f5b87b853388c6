/*
 * Packs a list of files into a new zip and reports success only when the files were added and the
 * archive closed.
 */
#include "screen/flows/FiscaliZip.h"

#include "engine/VornBase/clsCStrings.h"
#include "screen/dossiers/ZipFascicolo.h"
#include "engine/platform/zip/ZipWriter.h"

bool ScriviZipFile(const std::string& zip, const std::vector<std::string>& files)
{
    zipfile::ZipWriter archivio;
    if (!archivio.Create(zip))
        return false;
    archivio.SetStorePath(0, std::string());
    vornbase::clsCStrings elenco;
    for (const std::string& file : files)
        elenco.Add(new vornbase::clsString(vornbase::clsString::FromStdString(file)));
    // The count added must equal the count asked for, else the archive is discarded.
    if (AggiungiFileZip(archivio, elenco) != static_cast<int>(files.size())) {
        archivio.Discard();
        return false;
    }
    return archivio.Close();
}
