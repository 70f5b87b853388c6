/*
 * Builds zip archives in the dossiers folder under names no other archive holds. A name is claimed
 * on disk first, the writer then opens over that placeholder, the files go in one after another,
 * and closing finishes the archive. Paths travel as UTF-8 towards the system and are converted
 * back for the caller. When starting, adding or closing fails with nothing usable, the file is
 * removed, so an empty result leaves no stray placeholder.
 */
#include "screen/dossiers/ZipFascicolo.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/zip/ZipWriter.h"

#include "engine/VornBase/clsCStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

using vornbase::clsString;

namespace {

std::string Utf8(const clsString& text)
{
    return text.ToUtf8().Text();
}

std::string Timestamp(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    // Fourteen digits and the terminating zero take 15 of the 16 bytes.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// Claims the first free name from now on, one second at a time; the placeholder file keeps another archive of
// the same second from taking it until this one is written over it.
std::string ClaimName(const std::string& folder, int numero, const std::string& suffisso)
{
    const std::time_t now = std::time(nullptr);
    for (int step = 0; step < 3600; ++step) {
        const std::string path =
            folder + "/CNDV" + std::to_string(numero) + "_" + Timestamp(now + step) + "_" + suffisso + ".zip";
        // O_EXCL makes the test for the name and its creation one step, so two processes cannot
        // both claim it.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Just a taken name is worth another second; any other error, such as a missing folder,
        // would repeat.
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

}  // namespace

clsString CreaZipFascicolo(zipfile::ZipWriter& zip, const clsString& suffisso, int numero, int modoPercorso,
                           const clsString& cartellaBase)
{
    zip.Discard();
    if (sqlEngine == nullptr)
        return clsString();
    const std::string path = ClaimName(Utf8(sqlEngine->DossiersFolder()), numero, Utf8(suffisso));
    if (path.empty())
        return clsString();
    if (!zip.Create(path)) {
        std::error_code error;
        std::filesystem::remove(path, error);
        return clsString();
    }
    zip.SetStorePath(modoPercorso, Utf8(cartellaBase));
    return clsString(path.c_str()).FromUtf8();
}

int AggiungiFileZip(zipfile::ZipWriter& zip, const vornbase::clsCStrings& files)
{
    int aggiunti = 0;
    for (int i = 0; i < files.Count(); ++i) {
        const std::string path = Utf8(files.GetValue(i));
        std::error_code error;
        // With the third file missing the result is -2, which the caller below treats as failure.
        if (!std::filesystem::exists(path, error))
            return -i;
        if (!zip.Add(path))
            return aggiunti;
        ++aggiunti;
    }
    return aggiunti;
}

clsString ZippaFileFascicolo(const vornbase::clsCStrings& files, const clsString& suffisso, int numero,
                             int modoPercorso, const clsString& cartellaBase)
{
    zipfile::ZipWriter zip;
    const clsString nome = CreaZipFascicolo(zip, suffisso, numero, modoPercorso, cartellaBase);
    if (nome.Length() == 0)
        return nome;
    const std::string path = Utf8(nome);
    std::error_code error;
    if (AggiungiFileZip(zip, files) <= 0 || !zip.Close()) {
        zip.Discard();
        std::filesystem::remove(path, error);
        return clsString();
    }
    return nome;
}
