/*
 * Walks once through the entries of a zip, matches the bare name of each file against the mask and
 * writes it under its full entry name. A failed entry does not end the walk, it only turns the
 * result to 0.
 */
#include "screen/dossiers/EstraiDaZip.h"

#include "engine/platform/zip/ZipReader.h"

#include <fnmatch.h>

#include <filesystem>
#include <string>

int EstraiDaZip(const vornbase::clsString& archivio, const vornbase::clsString& maschera,
                const vornbase::clsString& cartella)
{
    const std::string percorso(archivio.ToUtf8().Text());
    const std::string destinazione(cartella.ToUtf8().Text());
    std::string filtro(maschera.ToUtf8().Text());
    // Taken literally, "*.*" would miss names without a dot, such as "README".
    if (filtro.empty() || filtro == "*.*")
        filtro = "*";
    zipfile::ZipReader zip(percorso);
    if (!zip.IsOpen())
        return 0;
    // Starts as true, so an archive in which nothing matches also gives 1.
    bool completo = true;
    for (int i = 0; i < zip.Count(); ++i) {
        if (zip.IsFolder(i))
            continue;
        const std::string nome = zip.Name(i);
        const std::size_t barra = nome.find_last_of('/');
        const std::string base = barra == std::string::npos ? nome : nome.substr(barra + 1);
        if (fnmatch(filtro.c_str(), base.c_str(), FNM_CASEFOLD) != 0)
            continue;
        // The path is checked before any folder is made for it; an empty one means the name was
        // refused.
        const std::string file = zipfile::SafeEntryPath(destinazione, nome);
        if (file.empty()) {
            completo = false;
            continue;
        }
        std::error_code errore;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), errore);
        if (errore || !zip.ExtractTo(i, file))
            completo = false;
    }
    return completo ? 1 : 0;
}
