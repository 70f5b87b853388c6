// Program update, remote assistance and the web site of the application object.
#include "engine/common/clsVCLApplication.h"

#include "engine/common/FirmaSoftware.h"
#include "engine/common/MouseWait.h"
#include "engine/common/ProgressoScaricamento.h"
#include "engine/common/UtilFiles.h"

#include "engine/VornBase/package/clsPackage.h"
#include "engine/VornBase/Traccia.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace condavero {

using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

// The setting naming the PEM file of the maker's public key that signs the programs downloaded.
constexpr const char* kChiaveFirma = "ChiaveFirmaSoftware";
constexpr const char* kProgrammaAssistenza = "Tovalo009";

ProgressoScaricamento& AscoltoScaricamento()
{
    static ProgressoScaricamento ascolto;
    return ascolto;
}

std::string Minuscole(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string SenzaApici(std::string text)
{
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        text = text.substr(1, text.size() - 2);
    return text;
}

std::vector<std::string> LeggiRighe(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void Cancella(const std::string& path)
{
    std::error_code error;
    fs::remove(path, error);
}

// The user's data folder of the remote-assistance program.
std::string CartellaAssistenza()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/Vorn/Help";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/Vorn/Help";
}

}  // namespace

bool AssistenzaDisponibile(const std::string& sito)
{
    return !sito.empty() || fs::exists(CartellaAssistenza() + "/" + kProgrammaAssistenza);
}

bool clsVCLApplication::UpdateProgram(const clsString& targetFolder)
{
    clsMouseWait attesa;
    bool result = false;
    const std::string list = NomeFileTemporaneo("vorn", "txt", false).SystemPath();
    try {
        ShowProgress("download di release.txt...");
        std::vector<std::string> lines;
        if (!SiteAddress.IsEmpty() && Download(SiteAddress + "/release/release.txt", clsString::FromStdString(list)))
            lines = LeggiRighe(list);
        Cancella(list);
        const std::string section = Minuscole("[" + Name.ToStdString() + "ADO]");
        std::size_t at = 0;
        while (at < lines.size() && Minuscole(lines[at]) != section)
            ++at;
        if (at + 1 < lines.size()) {
            const std::string& entry = lines[at + 1];
            const std::size_t tab = entry.find('\t');
            const std::string address = SenzaApici(entry.substr(0, tab));
            const std::string digest = tab == std::string::npos ? std::string() : SenzaApici(entry.substr(tab + 1));
            const std::string name = address.substr(address.rfind('/') + 1);
            const clsString folder = targetFolder.IsEmpty() ? CartellaTemporanea(false) : targetFolder;
            // The name comes from outside: it may only name a file inside the folder.
            const bool plainName = !name.empty() && name != "." && name != ".." &&
                                   name.find('\\') == std::string::npos && !folder.IsEmpty();
            const std::string target = folder.SystemPath() + "/" + name;
            const std::string signature = target + ".sig";
            if (plainName) {
                ShowProgress(clsString::FromStdString("download di " + name));
                Cancella(target);
                if (Download(clsString::FromStdString(address), clsString::FromStdString(target))) {
                    ShowProgress("verifica file...");
                    const bool digestOk = !digest.empty() && Minuscole(DigestMD5File(target)) == Minuscole(digest);
                    const bool firmato =
                        digestOk && Download(clsString::FromStdString(address + ".sig"), clsString::FromStdString(signature)) &&
                        FirmaValida(target, signature, ReadSetting(kChiaveFirma, clsString()).SystemPath());
                    Cancella(signature);
                    if (firmato) {
                        ShowProgress("avvio setup...");
                        ShowMessage(clsString("Ho scaricato il file\r\r") + folder + "\r\r" + clsString::FromStdString(name),
                                    false, false);
                        ApriConShell(target, std::string());
                        result = true;
                    } else {
                        ShowProgress("verifica fallita!");
                        Cancella(target);
                    }
                }
            }
        }
    } catch (...) {
        Cancella(list);
        result = false;
    }
    if (!result)
        ShowMessage("Errore: non riesco ad aggiornare il programma.", true, false);
    return result;
}

void ImpostaProgressoScaricamento(ProgressoScaricamento progresso)
{
    AscoltoScaricamento() = std::move(progresso);
}

void SegnalaScaricamento(long long trasferiti, long long totale)
{
    if (AscoltoScaricamento())
        AscoltoScaricamento()(trasferiti, totale);
}

bool clsVCLApplication::StartRemoteAssistance()
{
    clsMouseWait attesa;
    // Nothing to start and nowhere to fetch it from: said before any consent is asked.
    if (!AssistenzaDisponibile(SiteAddress.ToStdString())) {
        ShowProgress("Software di Assistenza non disponibile.");
        return false;
    }
    if (!AskPrivacyConsent(true))
        return false;
    try {
        ShowProgress("Attendi...");
        const std::string folder = CartellaAssistenza();
        const std::string program = folder + "/" + kProgrammaAssistenza;
        if (!fs::exists(program)) {
            ShowProgress("Scarico l'assistenza remota...");
            fs::create_directories(folder);
            const std::string package = program + ".dat";
            Cancella(package);
            if (SiteAddress.IsEmpty() ||
                !Download(SiteAddress + "/download/" + kProgrammaAssistenza + ".zip", clsString::FromStdString(package)))
                return false;
            const auto scaricati = static_cast<long long>(fs::file_size(package));
            SegnalaScaricamento(scaricati, scaricati);
            // Entries whose names would leave the folder are refused by the unpacking.
            vornbase::clsPackage::Unpack(clsString::FromStdString(package), clsString::FromStdString(folder),
                                         clsString(), nullptr);
        }
        if (fs::exists(program)) {
            if (FirmaValida(program, program + ".sig", ReadSetting(kChiaveFirma, clsString()).SystemPath())) {
                fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
                ShowProgress("Apro l'assistenza remota...");
                ApriConShell(program, std::string());
                ShowProgress("Ok");
                return true;
            }
            Cancella(program);
        }
    } catch (...) {
        // Falls back to the site below.
        vornbase::TracciaEccezione("clsVCLApplication::StartRemoteAssistance");
    }
    ShowProgress("Software di Assistenza non disponibile.");
    ApriConShellStr(SiteAddress, clsString());
    return false;
}

void clsVCLApplication::OpenWebSite()
{
    if (SiteAddress.IsEmpty())
        return;
    ApriConShellStr(SiteAddress + "?application=" + Name.UrlEncode(), clsString());
}

clsString SitoApplicazione()
{
    const clsVCLApplication* application = clsVCLApplication::Application();
    return application != nullptr ? application->SiteAddress : clsString();
}

}  // namespace condavero
