#include "screen/dossiers/PortaleFascicolo.h"

#include "engine/VornBase/FilePrivato.h"
#include "screen/app/shell/SceltaOperatore.h"
#include "engine/routines/UtilitaFascicoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/ZipFascicolo.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/platform/zip/ZipWriter.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsStrings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// The longest text the dossier's Archive column holds.
constexpr int kLunghezzaArchive = 250;

condavero::clsVCLApplication* AppPortale()
{
    return condavero::clsVCLApplication::Application();
}

clsString TestoCampo(const vcl::TEdit* edit)
{
    return condavero::FromQtString(edit->Text());
}

std::string NomeFileDocumento(const std::string& percorso)
{
    const std::size_t barra = percorso.find_last_of("/\\:");
    return percorso.substr(barra == std::string::npos ? 0 : barra + 1);
}

// The values in order, each followed by the separator but the last when `ultimo` is false, without the "?" of file
// names and without the password.
clsString ValoriUniti(const clsStrings& parametri, const clsString& separatore, bool ultimo)
{
    clsString uniti;
    bool primo = true;
    for (int i = 0; i < parametri.Count(); ++i) {
        const clsString* chiave = parametri.KeyAt(i);
        if (chiave != nullptr && chiave->Compare(clsString(kCampoPasswordPortale), false) == 0)
            continue;
        if (!primo)
            uniti += separatore;
        uniti += parametri.GetValueAt(i).WithoutChar('?');
        primo = false;
    }
    if (ultimo && !primo)
        uniti += separatore;
    return uniti;
}

bool RispostaPositiva(const clsString& risposta)
{
    static const std::regex parola("\\bok\\b", std::regex::icase);
    return std::regex_search(risposta.ToStdString(), parola);
}

void AvanzamentoArchivioRemoto(void*, int fatti, int totale)
{
    condavero::MostraPercentuale(fatti, totale);
}

}  // namespace

clsString IndirizzoPortale(const char* pagina)
{
    clsString base = AppPortale() != nullptr ? AppPortale()->ReadSetting(clsString(kImpostazioneHostPortale), clsString())
                                      : clsString();
    base.Trim();
    if (base.IsEmpty())
        return clsString();
    while (base.EndsWith(clsString("/")))
        base.DropRight(1);
    if (!base.Contains(clsString("://")))
        base = clsString("https://") + base;
    return base + pagina;
}

clsString PasswordPacchettoWeb(const clsString& utente, const clsString& password)
{
    return (utente + "|" + password).MD5();
}

std::string NomeUnicoZip(const std::string& nome, std::vector<std::string>& usati)
{
    const auto usato = [&usati](const std::string& candidato) {
        return std::any_of(usati.begin(), usati.end(), [&candidato](const std::string& altro) {
            return altro.size() == candidato.size() &&
                   std::equal(altro.begin(), altro.end(), candidato.begin(),
                              [](char a, char b) { return std::tolower(a) == std::tolower(b); });
        });
    };
    std::string scelto = nome;
    const std::size_t barra = nome.rfind('/');
    const std::size_t punto = nome.rfind('.');
    const bool estensione = punto != std::string::npos && (barra == std::string::npos || punto > barra + 1);
    const std::string radice = estensione ? nome.substr(0, punto) : nome;
    const std::string coda = estensione ? nome.substr(punto) : std::string();
    for (int n = 2; usato(scelto); ++n)
        scelto = radice + " (" + std::to_string(n) + ")" + coda;
    usati.push_back(scelto);
    return scelto;
}

bool PubblicaFascicoloWeb(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo)
{
    const int idFascicolo = fascicolo != nullptr ? GetFieldAsInt(fascicolo, "idFascicolo") : 0;
    const int idCondominio = fascicolo != nullptr ? GetFieldAsInt(fascicolo, "idCondominio") : 0;
    if (idFascicolo == 0 || idCondominio == 0)
        return false;
    const clsString utente = TestoCampo(form.txtUser);
    const clsString password = TestoCampo(form.txtPassword);
    clsString base;
    {
        clsSmartDataSet cf("select CF from Condomini where idCondominio=" + std::to_string(idCondominio), false);
        if (cf.GetDataSet() != nullptr && !cf.Eof())
            base = cf.GetString("CF").Trim();
    }
    if (base.IsEmpty())
        base = clsString("all");
    const clsString archivio = CreaZipFascicolo(form.zip, clsString("W") + utente, idFascicolo, 0, clsString());
    if (archivio.IsEmpty())
        return false;
    form.zip.SetPassword(PasswordPacchettoWeb(utente, password).ToStdString());
    std::vector<std::string> usati;
    {
        clsSmartDataSet righe(
            "select ContenutiFascicolo.Ordine,ContenutiFascicolo.idContenutoFascicolo,ContenutiFascicolo.Documento,"
            "DestinatariFascicolo.idPersona,Persone.CodiceWEB from ContenutiFascicolo left join DestinatariFascicolo "
            "on ContenutiFascicolo.idContenutoFascicolo=DestinatariFascicolo.idContenutoFascicolo left join Persone "
            "on DestinatariFascicolo.idPersona=Persone.idPersona where ContenutiFascicolo.idFascicolo=" +
                std::to_string(idFascicolo) +
                " order by (ContenutiFascicolo.Ordine is not null),ContenutiFascicolo.Ordine,ContenutiFascicolo.idContenutoFascicolo",
            false);
        for (; righe.GetDataSet() != nullptr && !righe.Eof(); righe.Next()) {
            const clsString documento = righe.GetString("Documento").Trim();
            form.bar->SetPosition(0);
            form.lblPDF->SetCaption(condavero::ToQt(documento));
            std::error_code errore;
            if (documento.IsEmpty() || !std::filesystem::is_regular_file(documento.SystemPath(), errore))
                continue;
            std::string cartella = "Documents/";
            if (righe.GetInt("idPersona") != 0) {
                clsString codice = righe.GetString("CodiceWEB");
                codice.KeepAlnum();
                if (codice.IsEmpty())
                    continue;
                cartella = "Users/" + codice.ToStdString() + "/Documents/";
            }
            const std::string nome = NomeUnicoZip(cartella + NomeFileDocumento(documento.ToStdString()), usati);
            if (!form.zip.AddAs(documento.SystemPath(), nome)) {
                form.zip.Discard();
                return false;
            }
        }
    }
    const clsString elenco = condavero::NomeFileTemporaneo("cndv_", "txt", false);
    const bool scritto = vornbase::CreaFilePrivato(elenco.SystemPath()) &&
        form.zip.AddAs(elenco.SystemPath(), NomeUnicoZip(NomeFileDocumento(elenco.ToStdString()), usati)) &&
        form.zip.Close();
    form.barMain->SetPosition(form.barMain->maximum());
    if (!scritto) {
        form.zip.Discard();
        return false;
    }
    clsStrings parametri;
    parametri.AddEntry(clsString("?uploadedfile"), archivio);
    parametri.AddEntry(clsString("&type"), clsString("publish"));
    parametri.AddEntry(clsString("&base"), base);
    parametri.AddEntry(clsString(kCampoUtentePortale), utente);
    parametri.AddEntry(clsString(kCampoPasswordPortale), password);
    parametri.AddEntry(clsString(":cache-control"), clsString("no-cache"));
    return InviaAlPortale(form, IndirizzoPortale("/main-publish.php"), parametri);
}

bool InviaArchivioRemoto(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo)
{
    const condavero::clsMouseWait attesa;
    if (fascicolo == nullptr || GetFieldAsInt(fascicolo, "idFascicolo") == 0 || sqlEngine == nullptr)
        return false;
    clsString password = ScegliOperatore();
    if (password.IsEmpty()) {
        condavero::MostraMessaggio(clsString("La password del pacchetto non può essere vuota.").FromUtf8(), true,
                                   false);
        return false;
    }
    const clsString pacchetto =
        sqlEngine->BackupArchives(false, true, password, AvanzamentoArchivioRemoto, nullptr);
    password.Clear(false, true);
    form.barMain->SetPosition(form.barMain->maximum());
    if (pacchetto.IsEmpty())
        return false;
    clsStrings parametri;
    parametri.AddEntry(clsString("?uploadedfile"), pacchetto);
    parametri.AddEntry(clsString("&user"), TestoCampo(form.txtUser));
    return InviaAlPortale(form, IndirizzoPortale("/main-upload.php"), parametri);
}

bool InviaAlPortale(TfrmPasswordFascicolo& form, const clsString& indirizzo, const clsStrings& parametri)
{
    form.ElencoDestinatari.Clear();
    clsString risposta;
    bool trasporto = false;
    condavero::clsVCLApplication* app = AppPortale();
    if (app != nullptr && !indirizzo.IsEmpty()) {
        if (indirizzo.Contains(clsString("main-upload.php"), false)) {
            clsStrings campi;
            for (int i = 0; i < parametri.Count(); ++i) {
                const clsString* chiave = parametri.KeyAt(i);
                if (chiave == nullptr || chiave->FirstChar() != '?')
                    campi.AddEntry(chiave != nullptr ? *chiave : clsString(), parametri.GetValueAt(i));
            }
            trasporto = true;
            for (int i = 0; i < parametri.Count() && trasporto; ++i) {
                const clsString* chiave = parametri.KeyAt(i);
                if (chiave == nullptr || chiave->FirstChar() != '?')
                    continue;
                bool ok = false;
                risposta = app->UploadFileInParts(indirizzo, parametri.GetValueAt(i), chiave->Mid(1), ok,
                                                  kPezzoUploadPortale, campi);
                trasporto = ok;
            }
        } else {
            trasporto = app->WebRequest(indirizzo, risposta, parametri, 0);
        }
    } else if (indirizzo.IsEmpty()) {
        risposta = clsString("Errore\r\nManca l'indirizzo del portale.");
    }
    MostraMessaggiRisposta(form, risposta);
    const bool esito = trasporto && RispostaPositiva(risposta);
    if (form.idFascicolo != 0) {
        RegistraLogFascicolo(form.idFascicolo, indirizzo, risposta);
        const clsString uniti = ValoriUniti(parametri, clsString("\t"), false);
        const clsString risposte =
            clsString(condavero::DataSql(db::Now(), true, "T", true).c_str()) + "\t" + risposta + "\r\nFileNames=" +
            clsString(condavero::StringaSql(ValoriUniti(parametri, clsString("\r\n"), true).ToStdString()).c_str());
        // The portal's answer stands even when it cannot be recorded: the refusal is told, the outcome kept.
        if (!EsitoAvvisato(DbExecute("update Fascicoli set " + std::string(esito ? "Stato='C'," : "") +
                                     "RisposteServer=" + DbString(risposte) +
                                     ",Archive=" + DbString(uniti.Left(kLunghezzaArchive)) +
                                     " where idFascicolo=" + std::to_string(form.idFascicolo))))
            vornbase::TracciaErrore("InviaAlPortale", "risposta del portale non registrata");
    }
    return esito;
}
