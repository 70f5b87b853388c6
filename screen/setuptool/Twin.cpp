#include "screen/setuptool/Twin.h"
#include "engine/VornBase/FilePrivato.h"
#include "screen/setuptool/Connessioni.h"
#include "screen/setuptool/FormQuarnevolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsStringsBundle.h"
#include "engine/VornBase/clsTimer.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TextFold.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/schema/NuovoArchivio.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <fstream>

using condavero::FromQt;
using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

constexpr vornbase::ScrambleKey kChiaveTwin{static_cast<std::int32_t>(0x6D2A91C5),
                                            static_cast<std::int32_t>(0x1F83B47E)};
constexpr char kMagia[] = "twin\x01";
constexpr int kLunghezzaMagia = 5;

// The statement of a line: line ends and trailing semicolons removed, "CHR(" as the database spells it.
std::string Istruzione(const char* inizio, std::size_t lunghezza, const std::string& funzioneChar)
{
    std::string testo(inizio, lunghezza);
    while (!testo.empty() && (testo.back() == ';' || testo.back() == '\n' || testo.back() == '\r'))
        testo.pop_back();
    std::size_t primo = 0;
    while (primo < testo.size() && (testo[primo] == '\n' || testo[primo] == '\r'))
        ++primo;
    testo.erase(0, primo);
    if (funzioneChar != "CHR(") {
        const auto chr = [&testo](std::size_t at) {
            const auto lettera = [&](std::size_t i, char minuscola) { return (testo[at + i] | 0x20) == minuscola; };
            return lettera(0, 'c') && lettera(1, 'h') && lettera(2, 'r') && testo[at + 3] == '(';
        };
        for (std::size_t da = 0; da + 4 <= testo.size(); ++da)
            if (chr(da)) {
                testo.replace(da, 4, funzioneChar);
                da += funzioneChar.size() - 1;
            }
    }
    return testo;
}

bool Pacchetto(const clsString& contenuto)
{
    return contenuto.Length() >= kLunghezzaMagia && db::FoldText(std::string(contenuto.Text(), 4)) == "twin" &&
           contenuto.Text()[4] == '\x01';
}

}  // namespace

vornbase::ScrambleKey ChiaveTwin()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application()) {
        const std::string testo = app->ReadSetting(clsString("ChiaveTwin"), clsString()).ToStdString();
        const std::size_t virgola = testo.find(',');
        // Two whole numbers of 32 bits, else the built-in key with a trace.
        const auto parte = [](std::string_view numero) {
            return vornbase::LeggiIntero(numero, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::uint32_t>::max());
        };
        const std::string_view tutto(testo);
        const auto prima = parte(tutto.substr(0, virgola));
        const auto seconda = virgola == std::string::npos ? std::nullopt : parte(tutto.substr(virgola + 1));
        if (prima && seconda)
            return {static_cast<std::int32_t>(*prima), static_cast<std::int32_t>(*seconda)};
        if (!vornbase::SenzaSpaziAttorno(testo).empty())
            vornbase::TracciaErrore("ChiaveTwin", "'" + testo + "' non \xE8 una chiave <intero>,<intero>: vale quella "
                                                              "predefinita");
    }
    return kChiaveTwin;
}

clsString FileTwin(const vornbase::clsStrings& voci, const vornbase::ScrambleKey& chiave)
{
    clsString file;
    file.AssignBytes(kMagia, kLunghezzaMagia);
    file.Append(vornbase::ToBundleText(voci, chiave));
    return file;
}

int LeggiFileTwin(const clsString& contenuto, vornbase::clsStrings& voci, const vornbase::ScrambleKey& chiave)
{
    voci.Clear();
    if (!Pacchetto(contenuto))
        return -1;
    clsString corpo;
    corpo.AssignBytes(contenuto.Text() + kLunghezzaMagia, contenuto.Length() - kLunghezzaMagia);
    const int numero = vornbase::FromBundleText(voci, corpo, chiave);
    return numero < 0 ? -2 : numero;
}

std::string TestoAvanzamento(std::int64_t percentuale, std::int64_t millisecondi)
{
    const std::int64_t secondi = millisecondi / 1000;
    std::string testo = std::to_string(percentuale);
    testo += "% ";
    const std::int64_t parti[] = {secondi / 86400, secondi / 3600 % 24, secondi / 60 % 60, secondi % 60};
    const char* nomi[] = {" giorni", " ore", " minuti", " secondi"};
    for (int i = 0; i < 4; ++i)
        if (parti[i] != 0) {
            testo += ' ';
            testo += std::to_string(parti[i]);
            testo += nomi[i];
        }
    return testo;
}

int EseguiIstruzioni(clsEngine& motore, const clsString& script, const std::string& funzioneChar,
                     vornbase::clsCStrings& errori, const std::function<void(const std::string&)>& stato)
{
    vornbase::clsTimer cronometro(clsString("twin"), true);
    if (script.IsEmpty())
        return 0;
    const char* testo = script.Text();
    const std::size_t lunghezza = static_cast<std::size_t>(script.Length());
    struct Riga {
        std::size_t Inizio;
        std::size_t Lunghezza;
    };
    std::vector<Riga> righe;
    std::size_t inizio = 0;
    for (std::size_t i = 0; i <= lunghezza; ++i) {
        if (i < lunghezza && testo[i] != '\r' && testo[i] != '\n')
            continue;
        righe.push_back({inizio, i - inizio});
        if (i + 1 < lunghezza && testo[i] == '\r' && testo[i + 1] == '\n')
            ++i;
        inizio = i + 1;
    }
    const std::int64_t n = static_cast<std::int64_t>(righe.size());
    const std::int64_t passo = n / 100;
    std::string intestazione = "#";
    intestazione += std::to_string(n);
    intestazione += " commands";
    stato(intestazione);
    std::int64_t somma = 0;
    std::int64_t conta = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        const std::string istruzione = Istruzione(testo + righe[j].Inizio, righe[j].Lunghezza, funzioneChar);
        if (istruzione.empty())
            continue;
        int esito = 0;
        try {
            esito = motore.Execute(istruzione);
            if (esito != 1)
                errori.Add(new clsString(clsString::FromStdString(std::to_string(esito) + ":\t" + istruzione)));
        } catch (...) {
            errori.Add(new clsString(clsString::FromStdString(istruzione)));
        }
        somma += esito;
        if (++conta >= passo) {
            const std::int64_t previsto = cronometro.GetElapsed() * n / (j + 1);
            stato(TestoAvanzamento(somma * 100 / n, previsto));
            conta = 0;
        }
    }
    stato("ok");
    return static_cast<int>(somma);
}

void TfrmMainQuarnevolo::AppendiErroriTwin(const vornbase::clsCStrings& errori) const
{
    const clsString cartella = motore_ && !motore_->LogFolder().IsEmpty() ? motore_->LogFolder() : clsString(".");
    QDir().mkpath(ToQt(cartella));
    const std::string percorso = (cartella + "/TwinErrors.txt").SystemPath();
    if (!vornbase::CreaFilePrivato(percorso)) {
        vornbase::TracciaErrore("AppendiErroriTwin", percorso);
        return;
    }
    std::ofstream file(percorso, std::ios::binary | std::ios::app);
    for (int i = 0; i < errori.Count(); ++i) {
        const clsString riga = errori.GetValue(i) + "\r\n";
        file.write(riga.Text(), riga.Length());
    }
}

void TfrmMainQuarnevolo::EseguiScriptTwin(const clsString& script)
{
    if (!MotoreADO)
        return;
    const std::string funzioneChar = dbADO->Connected() && dbADO->ProviderName() == "PostgreSQL" ? "CHR(" : "CHAR(";
    vornbase::clsCStrings errori;
    EseguiIstruzioni(*MotoreADO, script, funzioneChar, errori,
                     [this](const std::string& testo) { txtStato->SetText(ToQt(testo)); });
    AppendiErroriTwin(errori);
}

bool TfrmMainQuarnevolo::CreaDatabaseMancante()
{
    const std::string stringa = FromQt(memStringaConnessione->Text());
    std::string provider;
    std::string sorgente;
    std::string catalogo;
    for (const auto& [nome, valore] : db::SplitConnectionString(stringa)) {
        const std::string chiave = db::FoldText(nome);
        if (chiave == "provider")
            provider = db::FoldText(valore);
        else if (chiave == "data source")
            sorgente = valore;
        else if (chiave == "initial catalog")
            catalogo = valore;
    }
    if (provider == "postgresql" || provider == "postgres") {
        if (catalogo.empty())
            return true;
        // The new database is made from a connection to the server's own one, then given citext.
        std::string server;
        for (const auto& [nome, valore] : db::SplitConnectionString(stringa))
            server += (server.empty() ? "" : ";") + nome + "=" +
                      (db::FoldText(nome) == "initial catalog" ? std::string("postgres") : valore);
        try {
            db::TADOConnection amministrazione(server);
            amministrazione.Open();
            const db::ResultSet esiste =
                amministrazione.Query("select 1 from pg_database where datname = :nome",
                                      {{"nome", db::Value(catalogo)}});
            if (esiste.RowCount() == 0) {
                std::string nome = "\"";
                for (char c : catalogo)
                    nome += c == '"' ? std::string("\"\"") : std::string(1, c);
                amministrazione.Execute("create database " + nome + "\"");
                db::TADOConnection nuovo(stringa);
                nuovo.Open();
                nuovo.Execute("create extension if not exists citext");
            }
        } catch (const std::exception& errore) {
            Informa(clsString::FromStdString(TestoErroreConnessione(FromQt(QString::fromUtf8(errore.what())))));
            return false;
        }
        return true;
    }
    if (sorgente.empty() || sorgente == ":memory:" || QFileInfo::exists(QString::fromStdString(sorgente)))
        return true;
    if (!QFileInfo(QFileInfo(QString::fromStdString(sorgente)).path()).isDir()) {
        Informa(clsString("La cartella dell'archivio ") + clsString::FromStdString(sorgente).ExtractFolder() +
                " non esiste.");
        return false;
    }
    if (!schema::CreaFileArchivio(sorgente)) {
        Informa(clsString("Non posso creare l'archivio ") + clsString::FromStdString(sorgente) + ".");
        return false;
    }
    return true;
}

void TfrmMainQuarnevolo::cmdCreaArchivioClick(QObject* sender)
{
    condavero::clsMouseWait attesa;
    if (sender == cmdRiservato) {
        QString cartella;
        if (vcl::SelectDirectory(QStringLiteral("Importa script di Twin dalla cartella:"), QString(), cartella)) {
            const clsString folder = FromQtString(cartella);
            vornbase::clsStrings voci;
            for (const char* modello : {"*.tws", "*.twd"}) {
                condavero::FileList file(true);
                condavero::ElencaFile(file, folder, clsString(modello), false);
                for (int i = 0; i < file.Count(); ++i) {
                    const clsString nome = file.GetKeyAt(i, clsString());
                    clsString contenuto;
                    if (contenuto.LoadFromFile(nome) > 0 && !contenuto.IsEmpty())
                        voci.AddEntry(nome.ExtractFileName(), contenuto);
                }
            }
            clsString nomeFile = voci.Count() > 0 ? voci.GetKeyAt(0, clsString()) : clsString();
            nomeFile.ChangeExtension(clsString("twin"));
            const clsString bundle = FileTwin(voci, ChiaveTwin());
            const std::string destinazione = (folder + "/" + nomeFile).ToStdString();
            if (!condavero::ScriviFileDaMemoria(destinazione, bundle.Text(), bundle.Length())) {
                Informa(clsString("Non posso scrivere il file ") + clsString::FromStdString(destinazione) + ".");
                return;
            }
        }
        Informa(clsString("Finito"));
        return;
    }
    if (!dlgTwin.Execute(this))
        return;
    clsString contenuto;
    contenuto.LoadFromFile(FromQtString(dlgTwin.FileName));
    vornbase::clsStrings voci;
    const int numero = LeggiFileTwin(contenuto, voci, ChiaveTwin());
    if (numero == -1) {
        Informa(clsString("Il file scelto non \xE8 un pacchetto di script: nessuno script \xE8 stato eseguito."));
        return;
    }
    if (numero == -2) {
        Informa(clsString("Il pacchetto di script \xE8 danneggiato: nessuno script \xE8 stato eseguito."));
        return;
    }
    if (numero == 0) {
        Informa(clsString("Il pacchetto non contiene script: nessuno script \xE8 stato eseguito."));
        return;
    }
    // A failed connection has said why.
    if (!CreaDatabaseMancante() || !Connetti())
        return;
    for (int i = 0; i < voci.Count(); ++i) {
        const clsString nome = voci.GetKeyAt(i, clsString());
        const clsString testo = voci.GetValueAt(i);
        const std::string testoNome = nome.ToStdString();
        const std::size_t punto = testoNome.rfind('.');
        const std::string estensione =
            punto == std::string::npos ? std::string() : db::FoldText(testoNome.substr(punto + 1));
        if (estensione == "tws") {
            vornbase::clsCStrings errori;
            const std::string istruzione = testo.ToStdString();
            int esito = -1;
            try {
                esito = MotoreADO->Execute(istruzione);
            } catch (...) {
                vornbase::TracciaEccezione("TfrmMainQuarnevolo::cmdCreaArchivioClick");
            }
            if (esito != 1)
                errori.Add(new clsString(clsString::FromStdString(std::to_string(esito) + ":\t" + istruzione)));
            AppendiErroriTwin(errori);
        } else {
            EseguiScriptTwin(testo);
        }
    }
    Informa(clsString("Finito"));
}
