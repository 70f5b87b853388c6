// A first start of the program up to its main window shown in the message loop: the embedded archive made as a
// new SQLite file against the same start on an in-memory database. One run of each; prints both and their ratio.
// The program runs in a home of its own under the temporary folder, never in the user's.
#include "bench/support/CasaBench.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Avvio.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/Registrazioni.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"

#include <QDir>
#include <QThread>
#include <QTimer>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {


// Seconds from the entry routine to the main window shown in the program's own loop.
double PrimoAvvio(vcl::TApplication& app, const std::string& casa, const char* server)
{
    QDir(QString::fromStdString(casa + "/config/Vorn")).removeRecursively();
    QDir(QString::fromStdString(casa + "/data/Vorn")).removeRecursively();
    // The consent and the first-run question belong to the user, not to the start being measured.
    Gestione.WriteSetting(vornbase::clsString("privacy"), vornbase::clsString("6"));
    Gestione.WriteSetting(vornbase::clsString("FirstRun"), vornbase::clsString("1"));
    Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(server));
    double secondi = 0;
    const auto inizio = std::chrono::steady_clock::now();
    QTimer guardia;
    guardia.setInterval(1);
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() != 1 || frmMain == nullptr || !frmMain->isVisible())
            return;
        guardia.stop();
        secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        frmMain->Close();
    });
    guardia.start();
    WinMain(app);
    return secondi;
}

}  // namespace

int main(int argc, char** argv)
{
    // The settings file is fixed when the program's objects are built: a home of its own comes before them.
    const auto casaPropria = bench::CasaPropria(argv, "bench-avvio");
    if (!casaPropria)
        return 1;
    const std::string& casa = casaPropria->Percorso();
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    InstallaServiziAggiornamento();
    RegistraFormShell();
    // A first run, not counted, loads the fonts and the windowing once for both.
    PrimoAvvio(app, casa, "Provider=SQLite;Data Source=:memory:");
    const double memoria = PrimoAvvio(app, casa, "Provider=SQLite;Data Source=:memory:");
    const double file = PrimoAvvio(app, casa, "");
    std::printf("primo avvio, archivio in memoria: %.3f s\n", memoria);
    std::printf("primo avvio, nuovo file SQLite:   %.3f s\n", file);
    std::printf("rapporto file/memoria: %.2f (obiettivo <= 1.20)\n", memoria > 0 ? file / memoria : 0.0);
    return 0;
}
