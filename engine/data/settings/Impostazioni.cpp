/*
 * Carries the settings between the engine's fields, a plain struct of values and the application
 * object's stored settings, and completes them for a program that has none yet. Saving goes one
 * way: the engine's getters fill a ValoriImpostazioni, whose values are then written one by one
 * under fixed names. CompletaImpostazioni runs the whole path: defaults into the store, store into
 * the engine, engine back into the store, then folders and stamp. The functions here keep no state
 * of their own; whatever writes needs the application object and gives false without it.
 */
#include "engine/data/settings/Impostazioni.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/settings/IniSettings.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

clsString Adesso()
{
    vornbase::clsDateTime adesso;
    adesso.SetNow();
    return adesso.FormatSqlDateTime(true);
}

bool Scrivi(condavero::clsVCLApplication& app, const char* nome, const clsString& valore)
{
    return app.WriteSetting(clsString(nome), valore);
}

}  // namespace

clsString CartellaBaseApplicazione(const clsString& applicazione)
{
    // The standard location comes without a closing slash, hence the one before "Vorn". The result
    // does end with one, so callers append a bare name, as in base + "Archivi".
    return condavero::FromQtString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + "/Vorn/" +
           applicazione + "/";
}

ValoriImpostazioni ValoriDelMotore(const clsEngine& engine)
{
    // A field added to ValoriImpostazioni has to be filled here and also paired with its name in
    // ScriviValoriImpostazioni. Left out here, it would be written with its default over the value
    // already stored.
    ValoriImpostazioni valori;
    valori.Archivi = engine.ArchiveFolder();
    valori.Net = engine.NetFolder();
    valori.Priv = engine.PrivateFolder();
    valori.Logs = engine.LogFolder();
    valori.Backup = engine.BackupFolder();
    valori.OraBackup = engine.BackupTime();
    valori.CodiceBackup = engine.BackupCode();
    valori.CodiceOperatore = engine.OperatorCode();
    valori.Moduli = engine.ModuleFolder();
    valori.Flussi = engine.FlowsFolder();
    valori.Fascicoli = engine.DossiersFolder();
    valori.CopiaBackup = engine.CopyBackup();
    valori.SqlServer = engine.ConnectionString();
    valori.Connessioni = engine.Connections();
    return valori;
}

bool ScriviValoriImpostazioni(const ValoriImpostazioni& valori, clsString* nonScritta)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    // nonScritta is left as it was in this case, so it tells a refused value apart from a missing
    // application object.
    if (app == nullptr)
        return false;
    // The order of the pairs is the order of writing. If "Logs" fails, for example, "Archivi",
    // "Net" and "Priv" are already stored and the ten settings after "Logs" keep their old values.
    const std::vector<std::pair<const char*, clsString>> coppie = {
        {"Archivi", valori.Archivi},
        {"Net", valori.Net},
        {"Priv", valori.Priv},
        {"Logs", valori.Logs},
        {"Backup", valori.Backup},
        {"OraBackup", valori.OraBackup},
        {"CodiceBackup", valori.CodiceBackup},
        {"CodiceOperatore", valori.CodiceOperatore},
        {"Moduli", valori.Moduli},
        {"Flussi", valori.Flussi},
        {"Fascicoli", valori.Fascicoli},
        {"CopiaBackup", clsString(valori.CopiaBackup ? "1" : "0")},
        {"SQL-Server", valori.SqlServer},
        {"Connections", valori.Connessioni.Join(clsString("\t"), true, true, clsString("="))},
    };
    for (const auto& [nome, valore] : coppie)
        if (!Scrivi(*app, nome, valore)) {
            if (nonScritta != nullptr)
                *nonScritta = clsString(nome);
            return false;
        }
    return true;
}

bool ScriviImpostazioni(const clsEngine& engine)
{
    return ScriviValoriImpostazioni(ValoriDelMotore(engine));
}

clsString CartellaImpostazioni(const clsString& applicazione)
{
    return condavero::FromQtString(
        QFileInfo(QString::fromStdString(settings::IniSettings::DefaultPath(applicazione.ToStdString()))).path());
}

bool ScriviTimbroSetup()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    return app != nullptr && Scrivi(*app, "Setup", Adesso());
}

bool CompletaImpostazioni(clsEngine& engine, const clsString& applicazione)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    const clsString base = CartellaBaseApplicazione(applicazione);
    // Read with an empty default, so a setting never stored and one stored empty look the same and
    // both get completed.
    const auto leggi = [app](const char* nome) { return app->ReadSetting(clsString(nome), clsString()); };
    bool scritto = true;
    // Once a write has failed, scritto stays false and the remaining calls do nothing. A setting
    // that already has a value is left alone.
    const auto completa = [&](const char* nome, const clsString& predefinito) {
        if (scritto && leggi(nome).IsEmpty())
            scritto = Scrivi(*app, nome, predefinito);
    };
    // The order matters: "Logs" and "Flussi" are built on what is stored for "Priv" and "Archivi".
    // If the user chose "/dati/p" for "Priv", the logs go to "/dati/p/Logs" and not under the
    // default base.
    completa("Archivi", base + "Archivi");
    completa("Net", base + "Net");
    completa("Priv", base + "Priv");
    completa("Logs", leggi("Priv") + "/Logs");
    completa("Backup", base + "Backup");
    completa("Flussi", leggi("Archivi") + "/Flussi");
    // The engine must load the completed values before its fields are written back, or its older
    // ones would replace the defaults just stored.
    engine.LoadSettings();
    scritto = scritto && ScriviImpostazioni(engine);
    if (scritto) {
        // A folder not made is said by the start, which makes them again, and by the set-up tool's confirmation.
        if (!engine.CreateFolders())
            vornbase::TracciaErrore("CompletaImpostazioni",
                                    "cartelle non create in " + engine.ArchiveFolder().ToStdString());
        // A backups' folder not made is said when a backup is copied there.
        if (!vornbase::CartellaPrivata(engine.BackupFolder().SystemPath()))
            vornbase::TracciaErrore("CompletaImpostazioni", "non posso creare " + engine.BackupFolder().ToStdString());
        engine.ResetEngineFiles();
        // The stamp comes after the settings are written; a folder that could not be made is only
        // traced and does not hold it back.
        scritto = ScriviTimbroSetup();
    }
    if (!scritto) {
        // A program whose settings cannot be kept would ask the same things at every start.
        condavero::MostraMessaggio(clsString("Impossibile salvare le impostazioni nella cartella ") +
                                       CartellaImpostazioni(applicazione) +
                                       ".\n\nVerifica che la cartella sia scrivibile e riavvia il programma.",
                                   true, false);
    }
    return scritto;
}
