#include "setuptool/Impostazioni.h"

#include "VornBase/clsDateTime.h"
#include "VornBase/clsString.h"
#include "common/Messaggio.h"
#include "common/QtText.h"
#include "common/clsVCLApplication.h"
#include "data/clsEngine.h"
#include "platform/settings/IniSettings.h"

#include <QDir>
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
    return condavero::FromQtString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + "/Vorn/" +
           applicazione + "/";
}

bool ScriviImpostazioni(const clsEngine& engine)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    const std::vector<std::pair<const char*, clsString>> valori = {
        {"Archivi", engine.ArchiveFolder()},
        {"Net", engine.NetFolder()},
        {"Priv", engine.PrivateFolder()},
        {"Logs", engine.LogFolder()},
        {"Backup", engine.BackupFolder()},
        {"OraBackup", engine.BackupTime()},
        {"CodiceBackup", engine.BackupCode()},
        {"CodiceOperatore", engine.OperatorCode()},
        {"Moduli", engine.ModuleFolder()},
        {"Flussi", engine.FlowsFolder()},
        {"Fascicoli", engine.DossiersFolder()},
        {"CopiaBackup", clsString(engine.CopyBackup() ? "1" : "0")},
        {"SQL-Server", engine.ConnectionString()},
        {"Connections", engine.Connections().Join(clsString("\t"), true, true, clsString("="))},
    };
    for (const auto& [nome, valore] : valori)
        if (!Scrivi(*app, nome, valore))
            return false;
    return true;
}

bool CompletaImpostazioni(clsEngine& engine, const clsString& applicazione)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    const clsString base = CartellaBaseApplicazione(applicazione);
    const auto leggi = [app](const char* nome) { return app->ReadSetting(clsString(nome), clsString()); };
    bool scritto = true;
    const auto completa = [&](const char* nome, const clsString& predefinito) {
        if (scritto && leggi(nome).IsEmpty())
            scritto = Scrivi(*app, nome, predefinito);
    };
    completa("Archivi", base + "Archivi");
    completa("Net", base + "Net");
    completa("Priv", base + "Priv");
    completa("Logs", leggi("Priv") + "/Logs");
    completa("Backup", base + "Backup");
    completa("Flussi", leggi("Archivi") + "/Flussi");
    engine.LoadSettings();
    scritto = scritto && ScriviImpostazioni(engine);
    if (scritto) {
        engine.CreateFolders();
        QDir().mkpath(condavero::ToQt(engine.BackupFolder()));
        engine.ResetEngineFiles();
        scritto = Scrivi(*app, "Setup", Adesso());
    }
    if (!scritto) {
        // A program whose settings cannot be kept would ask the same things at every start.
        const QString cartella =
            QFileInfo(QString::fromStdString(settings::IniSettings::DefaultPath(applicazione.ToStdString()))).path();
        condavero::MostraMessaggio(clsString("Impossibile salvare le impostazioni nella cartella ") +
                                       condavero::FromQtString(cartella) +
                                       ".\n\nVerifica che la cartella sia scrivibile e riavvia il programma.",
                                   true, false);
    }
    return scritto;
}
