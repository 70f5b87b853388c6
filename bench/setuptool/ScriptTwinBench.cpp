// A data script of 20,000 lines run through the set-up tool's statement runner (status line included) against the
// same statements in a plain loop over the engine, each on a new SQLite file. One run of each; prints both and
// the ratios loop / runner on the clock and on the processor (target: at least 0.9).
#include "screen/setuptool/FormQuarnevolo.h"
#include "bench/support/CasaBench.h"
#include "bench/support/TempoBench.h"

#include "engine/VornBase/clsString.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QDir>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::Processore;

constexpr int kRighe = 20000;

std::string NuovoArchivio(const std::string& file)
{
    std::remove(file.c_str());
    std::ofstream{file};
    db::TADOConnection connessione("Provider=SQLite;Data Source=" + file);
    connessione.Open();
    connessione.Execute("create table t (id integer, nome varchar(40), importo numeric(19,4))");
    return "Provider=SQLite;Data Source=" + file;
}

std::string Istruzione(int i)
{
    return "insert into t values (" + std::to_string(i) + ", 'condomino " + std::to_string(i) + "', " +
           std::to_string(i) + ".25)";
}

struct Tempi {
    double Orologio = 0;
    double Processore = 0;
};

template <class Azione> Tempi Misura(Azione&& azione)
{
    const auto inizio = std::chrono::steady_clock::now();
    const double processore = Processore();
    azione();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count(),
            Processore() - processore};
}

std::int64_t Conta(db::TADOConnection& connessione)
{
    return connessione.Query("select count(*) from t").Cells[0].ToInt64();
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-scripttwin");
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    const std::string cartella = QDir::tempPath().toStdString() + "/bench_setuptool_" + std::to_string(getpid());
    QDir().mkpath(QString::fromStdString(cartella));
    if (chdir(cartella.c_str()) != 0)
        return 1;

    std::string script;
    for (int i = 0; i < kRighe; ++i)
        script += Istruzione(i) + ";\r\n";

    // The plain loop: the same statements, one Execute each.
    db::TADOConnection connessione(NuovoArchivio(cartella + "/ciclo.db"));
    std::unique_ptr<clsEngineADO> motore = NewEngineADO(connessione.ConnectionString);
    motore->SetConnection(&connessione);
    connessione.Open();
    connessione.Execute("pragma synchronous=off");
    const Tempi ciclo = Misura([&] {
        for (int i = 0; i < kRighe; ++i)
            motore->Execute(Istruzione(i));
    });

    TfrmMainQuarnevolo form({});
    form.memStringaConnessione->SetText(QString::fromStdString(NuovoArchivio(cartella + "/twin.db")));
    if (!form.Connetti())
        return 1;
    form.dbADO->Execute("pragma synchronous=off");
    const Tempi twin = Misura([&] { form.EseguiScriptTwin(vornbase::clsString::FromStdString(script)); });

    const bool uguali = Conta(connessione) == kRighe && Conta(*form.dbADO) == kRighe &&
                        form.txtStato->Text() == QStringLiteral("ok");
    std::printf("righe %d: ciclo %.3f s (processore %.3f s), EseguiScriptTwin %.3f s (processore %.3f s), rapporto "
                "ciclo/twin %.2f, sul processore %.2f (almeno 0.90)%s\n",
                kRighe, ciclo.Orologio, ciclo.Processore, twin.Orologio, twin.Processore,
                ciclo.Orologio / twin.Orologio, ciclo.Processore / twin.Processore, uguali ? "" : "  RISULTATI DIVERSI");
    connessione.Close();
    form.dbADO->Close();
    QDir(QString::fromStdString(cartella)).removeRecursively();
    return uguali ? 0 : 1;
}
