/*
 * Builds the files that go into the set-up, in two independent operations that both start from the
 * folders read from the settings. One exports the empty archive, packs the reference folder and
 * hands out copies of the empty archive; the other turns the index script into a C++ source
 * fragment and may start a batch file. The order in the first is fixed: export, close the
 * connection, pack, rename, copy. Failures come back as a result plus a text in errore, and
 * nothing is shown to the user here.
 */
#include "engine/routines/Distribuzione.h"

#include "engine/routines/Manutenzione.h"
#include "engine/routines/Trasferimento.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/package/clsPackage.h"

#include <filesystem>
#include <system_error>

using vornbase::clsString;
namespace fs = std::filesystem;

namespace {

// With no application object there are no settings to read, so the default is returned; otherwise
// the value comes back trimmed, and one made of blanks counts as empty.
clsString Impostazione(const char* nome, const char* predefinito = "")
{
    const condavero::clsVCLApplication* applicazione = condavero::clsVCLApplication::Application();
    if (applicazione == nullptr)
        return clsString(predefinito);
    return applicazione->ReadSetting(clsString(nome), clsString(predefinito)).Trim();
}

fs::path Percorso(const clsString& testo)
{
    return fs::path(testo.ToStdString());
}

std::string Testo(const fs::path& percorso)
{
    return percorso.string();
}

// The folder or file named by a setting, else the reason it is missing.
bool Impostato(const clsString& valore, const char* cosa, std::string& errore)
{
    if (!valore.IsEmpty())
        return true;
    errore = std::string("Manca l'impostazione ") + cosa + ".";
    return false;
}

}  // namespace

// The package name is the one setting with a default; the others stay empty when unset, and each
// operation checks those it needs.
CartelleDistribuzione LeggiCartelleDistribuzione()
{
    CartelleDistribuzione c;
    c.Riferimento = Impostazione("DistribuzioneRiferimento");
    c.Installazione = Impostazione("DistribuzioneInstallazione");
    c.Programma = Impostazione("DistribuzioneProgramma");
    c.Programma2 = Impostazione("DistribuzioneProgramma2");
    c.Sorgenti = Impostazione("DistribuzioneSorgenti");
    c.Pacchetto = Impostazione("DistribuzionePacchetto", "Archivi.vpk");
    c.FileIndici = Impostazione("DistribuzioneFileIndici");
    return c;
}

EsitoDistribuzione EsportaArchiviDistribuzione(const CartelleDistribuzione& cartelle, std::string& errore)
{
    const condavero::clsMouseWait attesa;
    std::error_code codice;
    // The error_code overload does not throw, so an unreachable path gives the same answer as a
    // missing file: nothing to do.
    if (cartelle.Riferimento.IsEmpty() || !fs::is_regular_file(Percorso(cartelle.Riferimento) / "Condomini.db", codice))
        return EsitoDistribuzione::NienteDaFare;
    // Evaluation stops at the first missing setting, so errore names just that one.
    if (!Impostato(cartelle.Installazione, "DistribuzioneInstallazione", errore) ||
        !Impostato(cartelle.Pacchetto, "DistribuzionePacchetto", errore))
        return EsitoDistribuzione::Fallito;
    const fs::path installazione = Percorso(cartelle.Installazione);
    if (!fs::is_directory(installazione, codice)) {
        errore = "La cartella " + Testo(installazione) + " non esiste.";
        return EsitoDistribuzione::Fallito;
    }
    // Both files are made under a temporary name and renamed once whole.
    const fs::path vuoto = installazione / "CondaveroVuoto.qfa";
    const fs::path vuotoParziale = installazione / "CondaveroVuoto.qfa.parziale";
    // Only the last part of the setting is used: "out/Archivi.vpk" still lands in the set-up
    // folder as "Archivi.vpk".
    const fs::path pacchetto = installazione / Percorso(cartelle.Pacchetto).filename();
    const fs::path pacchettoParziale = fs::path(Testo(pacchetto) + ".parziale");
    // Uses an error code of its own, so codice survives the clean-up and its message can still be
    // reported after a failed rename.
    const auto pulisci = [&] {
        std::error_code ignora;
        fs::remove(vuotoParziale, ignora);
        fs::remove(pacchettoParziale, ignora);
    };
    // Clears what an interrupted earlier run may have left under the temporary names.
    pulisci();
    if (!EsportaArchivioVuoto(clsString(Testo(vuotoParziale).c_str()), true)) {
        pulisci();
        errore = "Non riesco a esportare l'archivio vuoto in " + Testo(vuoto) + ".";
        return EsitoDistribuzione::Fallito;
    }
    // Closed after the export and before the packing, so this connection does not hold a database
    // file open while the folder is read. It is not reopened here.
    if (sqlEngine != nullptr && sqlEngine->GetConnection() != nullptr)
        sqlEngine->GetConnection()->Close();
    // A negative length signals failure; any other value is accepted.
    const std::int64_t lunghezza = vornbase::clsPackage::PackFileList(
        clsString(Testo(pacchettoParziale).c_str()), cartelle.Riferimento, clsString("*.*"), 2, clsString(),
        vornbase::clsCStrings(), nullptr, nullptr);
    if (lunghezza < 0) {
        pulisci();
        errore = "Non riesco a scrivere il pacchetto " + Testo(pacchetto) + ".";
        return EsitoDistribuzione::Fallito;
    }
    // The second rename is tried just when the first succeeded, so codice keeps the first error.
    // Source and target share a folder, so no data is copied between volumes.
    fs::rename(pacchettoParziale, pacchetto, codice);
    if (!codice)
        fs::rename(vuotoParziale, vuoto, codice);
    if (codice) {
        pulisci();
        errore = "Non riesco a scrivere in " + Testo(installazione) + ": " + codice.message();
        return EsitoDistribuzione::Fallito;
    }
    // An empty program folder is skipped. The first failed copy ends the function with Fallito,
    // while the package and the empty archive already renamed stay in place.
    for (const clsString& programma : {cartelle.Programma, cartelle.Programma2}) {
        if (programma.IsEmpty())
            continue;
        const fs::path copia = Percorso(programma) / "CondaveroVuoto.qfa";
        if (!vornbase::CopiaFileSicuro(Testo(vuoto), Testo(copia))) {
            errore = "Non riesco a copiare l'archivio vuoto in " + Testo(copia) + ".";
            return EsitoDistribuzione::Fallito;
        }
    }
    return EsitoDistribuzione::Fatto;
}

// Compression comes before enciphering because enciphered text hardly compresses; whatever reads
// the constant has to undo the two steps in reverse order.
std::string FrammentoIndici(const std::string& indici, const std::string& quando)
{
    clsString cifrato(indici.c_str());
    cifrato.CompressLZ(false, 9, 2);
    cifrato.Encipher();
    const std::string testo = cifrato.ToStdString();
    std::string frammento = "// TfrmManutenzioneArchivi::cmdEstraIndiciClick " + quando + "\n";
    frammento += "const char* sRebuildIndexes =";
    // Cuts the text before escaping, so 120 counts unescaped characters and a backslash is never
    // parted from the character it protects. A text of 250 gives pieces of 120, 120 and 10, which
    // C++ joins again as adjacent literals.
    for (std::size_t i = 0; i < testo.size(); i += 120) {
        frammento += "\n\t\"";
        for (const char c : testo.substr(i, 120)) {
            if (c == '"' || c == '\\')
                frammento += '\\';
            frammento += c;
        }
        frammento += '"';
    }
    // The loop writes nothing for an empty text, and the declaration would have no value without
    // this literal.
    if (testo.empty())
        frammento += "\n\t\"\"";
    return frammento + ";\n";
}

EsitoDistribuzione EstraiIndiciDistribuzione(const CartelleDistribuzione& cartelle, std::string& errore)
{
    const condavero::clsMouseWait attesa;
    if (!Impostato(cartelle.FileIndici, "DistribuzioneFileIndici", errore))
        return EsitoDistribuzione::Fallito;
    const std::string indici = TestoIndici(false, true, {});
    // An empty script stops here, so the existing fragment file is not overwritten with an empty
    // one.
    if (indici.empty()) {
        errore = "Non riesco a leggere gli indici dell'archivio.";
        return EsitoDistribuzione::Fallito;
    }
    const std::string quando = condavero::TestoDataOra(db::Now());
    const fs::path file = Percorso(cartelle.FileIndici);
    if (!vornbase::ScriviFileSicuro(Testo(file), FrammentoIndici(indici, quando))) {
        errore = "Non riesco a scrivere il file " + Testo(file) + ".";
        return EsitoDistribuzione::Fallito;
    }
    std::error_code codice;
    const fs::path script = Percorso(cartelle.Sorgenti) / "AggiornaExport.bat";
    // The script is started after the fragment is written. With an empty folder the path would be
    // relative and could match a file in the current directory, hence the first test. A missing
    // script or its outcome does not change the result: Fatto speaks for the fragment alone.
    if (!cartelle.Sorgenti.IsEmpty() && fs::is_regular_file(script, codice))
        condavero::ApriConShell(Testo(script), std::string());
    return EsitoDistribuzione::Fatto;
}
