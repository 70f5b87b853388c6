/*
 * Makes the dossiers' backup on the user's request and writes request log rows.
 * RegistraLogFascicolo passes the request text through RichiestaSenzaPassword before it becomes
 * part of the SQL.
 */
#include "engine/routines/UtilitaFascicoli.h"

#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/ports/Modal.h"

#include <cctype>
#include <string>

using vornbase::clsString;

namespace {

constexpr const char* kParametroPassword = "auth[pass]=";
constexpr int kLunghezzaEsito = 1024;

// The installation's code as a file name part: letters and digits only, else none.
clsString CodiceInstallazione(const condavero::clsVCLApplication& application)
{
    const std::string codice = application.ReadSetting(clsString("CodiceInstallazione"), clsString()).ToStdString();
    // One other character discards the whole code: "AB-1" gives an empty string, not "AB1". The
    // cast is needed because isalnum is undefined for negative char values.
    for (const char c : codice)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            return clsString();
    return clsString(codice.c_str());
}

}  // namespace

clsString BackupFascicoli()
{
    condavero::clsMouseWait attesa;
    condavero::MostraAvanzamento(clsString("Backup fascicoli..."));
    condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application();
    clsString pacchetto;
    if (sqlEngine != nullptr && application != nullptr &&
        condavero::MostraMessageBox("Eseguo la copia di sicurezza dei fascicoli?", false, vcl::MB_YESNOCANCEL,
                                    std::string()) == vcl::IDYES) {
        pacchetto = sqlEngine->BackupDossiers(CodiceInstallazione(*application), nullptr, nullptr);
        // An empty package name is the failure signal; the folder is opened only after a copy was
        // made.
        if (pacchetto.IsEmpty()) {
            condavero::MostraEsito(false);
            return pacchetto;
        }
        condavero::ApriConShellStr(pacchetto.ExtractFolder(), clsString());
    }
    // Declining the question ends here too, with an empty name, so a caller tells a backup from a
    // refusal by the name alone.
    condavero::MostraEsito(true);
    return pacchetto;
}

clsString RichiestaSenzaPassword(const clsString& richiesta)
{
    std::string testo = richiesta.ToStdString();
    const std::string parametro = kParametroPassword;
    std::size_t da = 0;
    while (da < testo.size()) {
        const std::size_t separatore = testo.find_first_of("?&", da);
        if (separatore == std::string::npos)
            break;
        if (testo.compare(separatore + 1, parametro.size(), parametro) != 0) {
            da = separatore + 1;
            continue;
        }
        // The value runs to the next "&". The last parameter goes with its separator; after "?"
        // the following "&" goes instead, so "a?auth[pass]=x&b=1" becomes "a?b=1"; after "&" the
        // next one stays, so "a?b=1&auth[pass]=x&c=2" becomes "a?b=1&c=2".
        const std::size_t fine = testo.find('&', separatore + 1);
        if (fine == std::string::npos)
            testo.erase(separatore);
        else if (testo[separatore] == '?')
            testo.erase(separatore + 1, fine - separatore);
        else
            testo.erase(separatore, fine - separatore);
        // Searches again from the same position, since the erased text may have brought another
        // password parameter right behind this separator.
        da = separatore;
    }
    return clsString(testo.c_str());
}

bool RegistraLogFascicolo(int idFascicolo, const clsString& richiesta, const clsString& esito)
{
    if (sqlEngine == nullptr)
        return false;
    // Password removal and the cut work on the plain text, before DbString turns it into an SQL
    // literal; cutting afterwards could break the literal's end.
    return DbExecute("insert into Log(idFascicolo,Data,Comandi,Esito) values(" + std::to_string(idFascicolo) + "," +
                     DbDate(db::Now(), true) + "," + DbString(RichiestaSenzaPassword(richiesta)) + "," +
                     DbString(esito.Left(kLunghezzaEsito)) + ")") == 1;
}
