#include "screen/setuptool/Applicazioni.h"

#include <QFileInfo>
#include <QString>

namespace {

std::string Minuscolo(std::string testo)
{
    for (char& c : testo)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return testo;
}

std::vector<std::string> Token(const std::string& parola)
{
    std::vector<std::string> token;
    std::size_t inizio = 0;
    while (true) {
        const std::size_t fine = parola.find(':', inizio);
        token.push_back(parola.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio));
        if (fine == std::string::npos)
            return token;
        inizio = fine + 1;
    }
}

bool Eseguibile(const std::string& percorso)
{
    const QFileInfo info(QString::fromStdString(percorso));
    return info.isFile() && info.isExecutable();
}

}  // namespace

const std::vector<RigaApplicazione>& TabellaApplicazioni()
{
    static const std::vector<RigaApplicazione> tabella = {
        {"Condavero", "CNDV"},
        {"Brivano", "QXZ"},
        {"Tessara", "ZQXT"},
    };
    return tabella;
}

RigaDiComando LeggiRigaDiComando(const std::vector<std::string>& parole)
{
    RigaDiComando riga;
    for (const std::string& parola : parole) {
        const std::vector<std::string> token = Token(parola);
        const std::string primo = Minuscolo(token.front());
        if (primo == "app")
            riga.AppRichiesta = token.size() > 1 ? token[1] : std::string();
        else if (primo == "okclick")
            riga.OkClick = true;
        else if (primo == "rebuild")
            riga.Rebuild = true;
    }
    return riga;
}

bool ApplicazioneInstallata(const std::string& cartella, const std::string& nome)
{
    return !ProgrammaApplicazione(cartella, nome).empty();
}

std::string ProgrammaApplicazione(const std::string& cartella, const std::string& nome)
{
    for (const std::string& file : {cartella + nome, cartella + nome + "SuperUser"})
        if (Eseguibile(file))
            return file;
    return {};
}

const RigaApplicazione* ScegliApplicazione(const std::string& appRichiesta, const std::string& cartella)
{
    for (const RigaApplicazione& riga : TabellaApplicazioni()) {
        const bool scelta = appRichiesta.empty() ? ApplicazioneInstallata(cartella, riga.Nome)
                                                 : Minuscolo(appRichiesta) == Minuscolo(riga.Nome);
        if (scelta)
            return &riga;
    }
    return nullptr;
}
