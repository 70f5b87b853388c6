/*
 * Chooses the database a connection will open, ends the application and starts the configuration
 * tool, either through a replaceable routine or the default one.
 */
#include "app/shell/Shell.h"
#include "schema/NuovoArchivio.h"

#include "common/clsVCLApplication.h"
#include "data/clsEngine.h"
#include "platform/db/ADO.h"
#include "platform/vcl/Application.h"
#include "schema/Archive.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <utility>

namespace {

// Holds the routine that replaces the default start of the configuration tool; empty until one is
// set.
std::function<void(const vornbase::clsString&)> avvioConfigurazione;

}  // namespace

// Sets the connection string without opening the connection. A configured SQL-Server setting wins;
// otherwise the local SQLite archive is used and made if missing. An open connection is left as it
// is.
void ConfiguraConnessioneSql(db::TADOConnection& connessione)
{
    if (connessione.Connected())
        return;
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    const vornbase::clsString server =
        app != nullptr ? app->ReadSetting(vornbase::clsString("SQL-Server"), vornbase::clsString()) : vornbase::clsString();
    if (!server.IsEmpty()) {
        connessione.ConnectionString = server.ToStdString();
        return;
    }
    const QString cartella = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             "/Vorn/Condavero/Archivi";
    // The folder must exist before the archive can be created in it; mkpath also makes the missing
    // parents and accepts a folder already there.
    QDir().mkpath(cartella);
    const QString archivio = cartella + "/condavero.db";
    // A missing archive is made whole under a temporary name; a half-made one never carries the real name.
    if (!QFile::exists(archivio))
        schema::CreaFileArchivio(archivio.toStdString());
    connessione.ConnectionString = "Provider=SQLite;Data Source=" + archivio.toStdString();
}

void MostraNotizieAvvio() {}

void AggiornaTitoloPrincipale() {}

void ChiudiAltreFinestre() {}

void VerificaScadenze() {}

void ApriForm(const char*) {}

QPixmap* ImmagineLogo64()
{
    return nullptr;
}

void ChiudiFormMovimenti() {}

void ChiudiFormGruppi() {}

void AbilitaFinestraPrincipale() {}

void TerminaApplicazione()
{
    if (vcl::TApplication* app = vcl::Application())
        app->Terminate();
}

void AvviaStrumentoConfigurazione(const vornbase::clsString& parametri)
{
    // An empty std::function would throw if called, so it is tested first.
    if (avvioConfigurazione)
        avvioConfigurazione(parametri);
    else
        condavero::clsVCLApplication::StartSetupTool(parametri);
}

// Replaces the routine set before; passing an empty function brings back the default start.
void ImpostaAvvioConfigurazione(std::function<void(const vornbase::clsString&)> avvio)
{
    avvioConfigurazione = std::move(avvio);
}
