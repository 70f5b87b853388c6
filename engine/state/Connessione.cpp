#include "engine/state/Connessione.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Scelte.h"
#include "engine/common/Domande.h"
#include "engine/common/Messaggio.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DatabaseDump.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/schema/NuovoArchivio.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// The names the set-up tool gives the two entries of the stored login.
constexpr const char* kVoceUtente = "user";
constexpr const char* kVocePassword = "password";
// The database of a string that names none, unless a named connection was chosen.
constexpr const char* kDatabasePredefinito = "condavero";
// Seconds: the open of the connection, a statement of the data sets.
constexpr int kAttesaConnessione = 30;
constexpr int kAttesaComando = 120;

// The login of a connection whose string lacks it, asked as the operator's name and password.
bool ChiediLogin(std::string& utente, std::string& password)
{
    clsString nome(utente.c_str());
    clsString codifica;
    clsString chiave;
    if (!ChiediOperatore(nome, codifica, chiave, false, clsString("Utente del database")))
        return false;
    utente = nome.ToStdString();
    password = chiave.ToStdString();
    chiave.Wipe();
    return true;
}

std::string Minuscolo(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ValoreConnessione(const std::string& stringa, const std::string& nome)
{
    for (const auto& [chiave, valore] : db::SplitConnectionString(stringa))
        if (Minuscolo(chiave) == nome)
            return valore;
    return {};
}

// Sets each pair by name (ignoring case), replacing it where present, else adding it.
std::string ImpostaCoppie(const std::string& stringa, const std::vector<std::pair<std::string, std::string>>& nuove)
{
    std::vector<std::pair<std::string, std::string>> coppie = db::SplitConnectionString(stringa);
    for (const auto& [nome, valore] : nuove) {
        bool trovata = false;
        for (auto& coppia : coppie)
            if (Minuscolo(coppia.first) == Minuscolo(nome)) {
                coppia.second = valore;
                trovata = true;
            }
        if (!trovata)
            coppie.emplace_back(nome, valore);
    }
    std::string testo;
    for (const auto& [nome, valore] : coppie)
        testo += (testo.empty() ? "" : ";") + nome + "=" + valore;
    return testo;
}

bool EPostgres(const std::string& stringa)
{
    const std::string provider = Minuscolo(ValoreConnessione(stringa, "provider"));
    return provider == "postgresql" || provider == "postgres";
}

clsString CartellaArchivi()
{
    if (sqlEngine != nullptr && !sqlEngine->ArchiveFolder().IsEmpty())
        return sqlEngine->ArchiveFolder();
    return clsString(
        (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Vorn/Condavero/Archivi")
            .toUtf8()
            .constData())
        .FromUtf8();
}

// The global engine must speak the dialect of the database the string names.
void AllineaMotore(const std::string& stringa)
{
    std::unique_ptr<clsEngineADO> motore = NewEngineADO(stringa);
    if (sqlEngine != nullptr && typeid(*sqlEngine) == typeid(*motore))
        return;
    delete sqlEngine;
    sqlEngine = motore.release();
    sqlEngine->LoadSettings();
}

// A missing archive file is made whole under a temporary name (a half-made one never carries the real name), in
// a folder that exists: a mistyped folder is reported when the connection opens, not filled with a new archive.
// False when the file could not be made and the cause was told.
bool CreaArchivioMancante(const std::string& stringa)
{
    if (EPostgres(stringa))
        return true;
    const std::string file = ValoreConnessione(stringa, "data source");
    if (file.empty() || file == ":memory:" || QFile::exists(QString::fromStdString(file)) ||
        !QFileInfo(QFileInfo(QString::fromStdString(file)).path()).isDir())
        return true;
    std::string causa;
    if (schema::CreaFileArchivio(file, &causa) || causa.empty())
        return true;
    condavero::MostraMessaggio(clsString(("Non ho potuto creare l'archivio " + file + ": " + causa).c_str()).FromUtf8(),
                               true, false);
    return false;
}

// The archive file is its owner's alone, also one made before with a wider mode; its journals take its mode.
void ProteggiArchivio(const std::string& stringa)
{
    if (EPostgres(stringa))
        return;
    const std::string file = ValoreConnessione(stringa, "data source");
    // Another program's file, or a damaged one, keeps its mode: the start refuses it and changes nothing.
    if (!file.empty() && file != ":memory:" && data::OwnSqliteFile(file) && !vornbase::FilePrivato(file))
        vornbase::TracciaErrore("ProteggiArchivio", "non posso riservare " + file + " al suo proprietario");
}

}  // namespace

bool ConfiguraConnessioneSql(db::TADOConnection& connessione)
{
    bool creato = true;
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (!connessione.Connected() && app != nullptr) {
        const auto leggi = [app](const char* nome) { return app->ReadSetting(clsString(nome), clsString()); };
        std::string candidato = leggi("SQL-Server").ToStdString();
        vornbase::clsStrings voci;
        voci.Split(leggi("Connections"), '\t', 2);
        const bool nominata = voci.Count() > 0;
        if (nominata) {
            int posizione = 0;
            if (voci.Count() >= 2) {
                vornbase::clsStrings nomi;
                for (int i = 0; i < voci.Count(); ++i)
                    nomi.AddString(voci.GetKeyAt(i, clsString()));
                posizione = ScegliDaElenco(nullptr, clsString(), nomi, false, clsString("Seleziona la connessione"));
                // A list that failed has been told: no connection is taken in its place.
                if (posizione < 0) {
                    if (sqlEngine != nullptr)
                        sqlEngine->SetConnection(&connessione);
                    return false;
                }
                if (posizione >= voci.Count())
                    posizione = 0;
            }
            NomeConnessione = voci.GetKeyAt(posizione, clsString());
            candidato = voci.GetValueAt(posizione).ToStdString();
        } else if (candidato.empty()) {
            candidato = "Provider=SQLite;Data Source=" + (CartellaArchivi() + "/condavero.db").ToStdString();
            // This run connects all the same; the next one finds the same default again.
            if (!app->WriteSetting(clsString("SQL-Server"), clsString(candidato.c_str())))
                vornbase::TracciaErrore("Connessione", "impostazione SQL-Server non salvata");
        }
        connessione.LoginPrompt = true;
        vornbase::clsStrings login;
        if (app->UnscrambleToLines(leggi("SQL-User"), login)) {
            const clsString utente = login.GetValue(clsString(kVoceUtente));
            const clsString password = login.GetValue(clsString(kVocePassword));
            if (!utente.IsEmpty() && !password.IsEmpty()) {
                connessione.LoginPrompt = false;
                candidato = ImpostaCoppie(candidato, {{"User ID", utente.ToStdString()},
                                                      {"Password", password.ToStdString()}});
            }
            login.WipeAndClear();
        }
        AllineaMotore(candidato);
        creato = CreaArchivioMancante(candidato);
        ProteggiArchivio(candidato);
        connessione.OnLogin = ChiediLogin;
        connessione.DefaultDatabase = nominata ? "" : kDatabasePredefinito;
        connessione.ConnectionString = candidato;
        connessione.IsolationLevel = db::TIsolationLevel::ilReadCommitted;
        connessione.ConnectionTimeout = kAttesaConnessione;
        connessione.CommandTimeout = kAttesaComando;
    }
    if (sqlEngine != nullptr)
        sqlEngine->SetConnection(&connessione);
    return creato;
}
