// A first start of the program up to its main window shown in the message loop: the embedded archive made as a
// new SQLite file against the same start on an in-memory database. One run of each; prints both and their ratio,
// and fails when either start showed no window or the two archives differ in their tables or rows.
// The program runs in a home of its own under the temporary folder, never in the user's.
#include "bench/support/CasaBench.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/state/Gestione.h"
#include "programs/main/Programma.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include <QDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a start measured: its seconds (0 when the window was never shown) and its archive, each table with its rows.
struct Avvio {
    double Secondi = 0;
    std::string Tabelle;
    int NumeroTabelle = 0;
};

// Each table of the open archive by name with its count of rows.
void LeggiArchivio(Avvio& avvio)
{
    std::vector<std::string> nomi;
    std::unique_ptr<db::TDataSet> ds(
        DbQuery("select name from sqlite_master where type='table' order by name", true));
    for (; ds != nullptr && !ds->Eof(); ds->Next())
        nomi.push_back(ds->Fields(0)->AsString());
    for (const std::string& nome : nomi)
        avvio.Tabelle += nome + ":" + std::to_string(SelectInt("select count(*) from \"" + nome + "\"")) + " ";
    avvio.NumeroTabelle = static_cast<int>(nomi.size());
}

// From the entry routine to the main window shown in the program's own loop; the archive read once it is shown.
Avvio PrimoAvvio(vcl::TApplication& app, const std::string& casa, const char* server)
{
    QDir(QString::fromStdString(casa + "/config/Vorn")).removeRecursively();
    QDir(QString::fromStdString(casa + "/data/Vorn")).removeRecursively();
    // The consent and the first-run question belong to the user, not to the start being measured.
    if (!Gestione.WriteSetting(vornbase::clsString("privacy"), vornbase::clsString("6")) ||
        !Gestione.WriteSetting(vornbase::clsString("FirstRun"), vornbase::clsString("1")) ||
        !Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(server))) {
        std::fprintf(stderr, "FAILED: the program's settings cannot be written\n");
        std::exit(1);
    }
    Avvio avvio;
    const auto inizio = std::chrono::steady_clock::now();
    QTimer guardia;
    guardia.setInterval(1);
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() != 1 || frmMain == nullptr || !frmMain->isVisible())
            return;
        guardia.stop();
        avvio.Secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        LeggiArchivio(avvio);
        frmMain->Close();
    });
    guardia.start();
    WinMain(app);
    return avvio;
}

}  // namespace

int main(int argc, char** argv)
{
    // The settings file is fixed when the program's objects are built: a home of its own comes before them.
    const auto casaPropria = bench::CasaPropria(argv, "bench-avvio");
    if (!casaPropria)
        return 1;
    const std::string& casa = casaPropria->Percorso();
    // As the program starts: its application, its ports, services and the forms it reaches by name.
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    PreparaProgramma(std::vector<std::string>(argv, argv + argc));
    // A first run, not counted, loads the fonts and the windowing once for both.
    PrimoAvvio(app, casa, "Provider=SQLite;Data Source=:memory:");
    const Avvio memoria = PrimoAvvio(app, casa, "Provider=SQLite;Data Source=:memory:");
    const Avvio file = PrimoAvvio(app, casa, "");
    std::printf("primo avvio, archivio in memoria: %.3f s, %d tabelle\n", memoria.Secondi, memoria.NumeroTabelle);
    std::printf("primo avvio, nuovo file SQLite:   %.3f s, %d tabelle\n", file.Secondi, file.NumeroTabelle);
    bool ok = true;
    for (const auto& [nome, avvio] : {std::pair{"in memoria", &memoria}, std::pair{"su file", &file}}) {
        if (avvio->Secondi <= 0) {
            std::printf("FALLITO: l'avvio %s non ha mostrato la finestra principale\n", nome);
            ok = false;
        } else if (avvio->NumeroTabelle == 0) {
            std::printf("FALLITO: l'avvio %s non ha creato l'archivio\n", nome);
            ok = false;
        }
    }
    if (ok && memoria.Tabelle != file.Tabelle) {
        std::printf("FALLITO: archivi diversi\n  in memoria: %s\n  su file:    %s\n", memoria.Tabelle.c_str(),
                    file.Tabelle.c_str());
        ok = false;
    }
    if (!ok)
        return 1;
    std::printf("archivi uguali: %d tabelle, le stesse righe\n", file.NumeroTabelle);
    std::printf("rapporto file/memoria: %.2f (obiettivo <= 1.20)\n", file.Secondi / memoria.Secondi);
    return 0;
}
