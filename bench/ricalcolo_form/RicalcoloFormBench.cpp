// The recalculation of one management account (200 units, 2,000 entries) started from the recalculation window
// offscreen, with its waiting panel, progress and log, against RicalcolaGestioni called directly on the same
// archive; one run each, on SQLite. Prints both times and their ratio.
#include "tests/recalc/ArchivioGenerato.h"

#include "app/context/Contesto.h"
#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Shell.h"
#include "data/ContextViews.h"
#include "data/DbFunctions.h"
#include "data/clsEngineADO.h"
#include "data/clsTransaction.h"
#include "forms/accounting/Ricalcolo.h"
#include "platform/db/ADO.h"
#include "platform/vcl/Application.h"
#include "recalc/Ricalcolo.h"
#include "schema/Archive.h"

#include <QDir>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

double Secondi(const std::function<void()>& lavoro)
{
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string cartella = "/tmp/bench_ricalcolo_form_" + std::to_string(getpid());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CONFIG_HOME", (cartella + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (cartella + "/data").c_str(), 1);
    vcl::TApplication app(argc, argv);
    const std::string file = cartella + ".db";
    std::remove(file.c_str());
    std::fclose(std::fopen(file.c_str(), "wb"));
    const std::string stringa = "Provider=SQLite;Data Source=" + file;
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(stringa);
    sqlEngine = engine.get();
    bool ok = true;
    {
        db::TADOConnection conn(stringa);
        conn.Open();
        engine->SetConnection(&conn);
        ok = schema::CreaArchivio();
        CreaVisteContesto();
        recalc::test::DimensioniArchivio d;
        d.Unita = 200;
        d.Movimenti = 2000;
        d.Gruppi = 9;
        d.Tabelle = 4;
        d.Capitoli = 50;
        {
            clsTransaction scope(*engine);
            recalc::test::GeneraArchivio(d);
            ok = ok && scope.Commit();
        }
        ok = ok && DbExecute("update Gruppi set bPrincipale=" + engine->SqlTrue() +
                             " where idGruppo=(select min(idGruppo) from Gruppi where idCondominio=1)") == 1;
        ok = ok && DbExecute("update Gestioni set Stato=1 where idGestione=3") == 1;
        engine->SetConnection(nullptr);
    }
    Gestione.WriteSetting(vornbase::clsString("SQL-Server"), vornbase::clsString(stringa.c_str()));
    Gestione.WriteSetting(vornbase::clsString("Client"), vornbase::clsString("0"));
    ImpostaAvvioConfigurazione([](const vornbase::clsString&) {});
    AzzeraUltimiIdContesto();
    double diretta = 0;
    double finestra = 0;
    {
        clsModuliDati moduli;
        ok = ok && Gestione.ImpostaGestioneCorrente(3);
        Gestione.RigheLog.Clear();
        diretta = Secondi([&] { ok = RicalcolaGestioni(Gestione, {3}, false) && ok; });
        Gestione.RigheLog.Clear();
        auto* form = new TfrmRicalcolo();
        frmRicalcolo = form;
        form->AfterConstruction();
        form->show();
        form->FormShow();
        app.QueueAnswer([](vcl::TModalCall&) { return 1; }, QStringLiteral("messaggio"));
        finestra = Secondi([&] { form->cmdRicalcolaClick(); });
        ok = ok && form->bEsito;
        delete form;
    }
    std::printf("direct RicalcolaGestioni %.3f s, through the window %.3f s, ratio %.3f (target <= 1.05)\n", diretta,
                finestra, diretta > 0 ? finestra / diretta : 0.0);
    std::remove(file.c_str());
    QDir(QString::fromStdString(cartella)).removeRecursively();
    return ok ? 0 : 1;
}
