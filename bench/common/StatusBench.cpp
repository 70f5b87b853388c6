// 10^5 small SQLite updates, each followed by a status text and a step of the bar on a live main window, against
// the same loop without them. One run of each; prints both times and their ratio.
#include "bench/support/CasaBench.h"

#include "engine/common/Progress.h"
#include "screen/common/Stato.h"

#include "engine/VornBase/clsString.h"

#include "engine/platform/db/ADO.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kAccounts = 1000;

// The row labels a caller shows, made before the loops: building a new text per row is the caller's own cost
// (about 45 ns for a concatenation with a number) and is reported apart.
std::vector<vornbase::clsString> Labels()
{
    std::vector<vornbase::clsString> labels;
    for (int i = 1; i <= kAccounts; ++i)
        labels.push_back(vornbase::clsString("Aggiornamento conto ") + i);
    return labels;
}

const std::vector<vornbase::clsString> kLabels = Labels();

double Loop(db::TADOConnection& connection, bool status)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRows; ++i) {
        connection.Execute("update Conti set Saldo = Saldo + :importo where idConto = :id",
                           {{"importo", db::Value(1.25)}, {"id", db::Value(i % kAccounts + 1)}});
        if (status) {
            condavero::MostraAvanzamento(kLabels[static_cast<std::size_t>(i % kAccounts)]);
            condavero::AvanzaProgresso();
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-status");
    if (!casa)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    QWidget window;
    window.resize(800, 60);
    auto* label0 = new QLabel(&window);
    label0->setGeometry(0, 0, 400, 20);
    auto* label1 = new QLabel(&window);
    label1->setGeometry(400, 0, 400, 20);
    auto* bar = new QProgressBar(&window);
    bar->setGeometry(0, 30, 800, 20);
    window.show();
    app.processEvents();

    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench-status-" + std::to_string(getpid()) + ".db")).string();
    double plain = 0;
    double withStatus = 0;
    bool riuscito = true;
    // Opening never makes a missing archive: the file comes first.
    std::ofstream(file).close();
    {
        db::TADOConnection connection("Provider=SQLite;Data Source=" + file);
        connection.Open();
        connection.Execute("create table Conti (idConto integer primary key, Saldo numeric(19,4))");
        connection.BeginTrans();
        for (int i = 1; i <= kAccounts; ++i)
            connection.Execute("insert into Conti (idConto, Saldo) values (:id, 0)", {{"id", db::Value(i)}});
        connection.CommitTrans();
        // The loops run in one transaction each, as a recalculation step does; a first loop, not measured, warms
        // the database's pages so that neither measured loop pays for it.
        connection.BeginTrans();
        Loop(connection, false);
        connection.CommitTrans();
        connection.BeginTrans();
        plain = Loop(connection, false);
        connection.CommitTrans();
        condavero::ImpostaDestinazioneStato(&window, label0, label1, bar);
        connection.BeginTrans();
        withStatus = Loop(connection, true);
        connection.CommitTrans();
        // Every loop did its updates, and the status area showed the texts.
        const db::ResultSet somma = connection.Query("select sum(Saldo) from Conti");
        const double atteso = 3 * kRows * 1.25;
        if (somma.RowCount() != 1 || somma.Cells[0].ToDouble() != atteso) {
            std::printf("ERRORE: the accounts hold %s, %.2f expected\n",
                        somma.RowCount() == 1 ? somma.Cells[0].ToString().c_str() : "nothing", atteso);
            riuscito = false;
        }
        app.processEvents();
        if (label0->text().isEmpty() && label1->text().isEmpty()) {
            std::printf("ERRORE: the status area showed no text\n");
            riuscito = false;
        }
    }
    // The status calls alone, for the cost per row apart from the database's own variation, and with a text
    // built per row.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRows; ++i) {
        condavero::MostraAvanzamento(kLabels[static_cast<std::size_t>(i % kAccounts)]);
        condavero::AvanzaProgresso();
    }
    const double alone = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRows; ++i) {
        condavero::MostraAvanzamento(vornbase::clsString("Aggiornamento conto ") + (i % kAccounts + 1));
        condavero::AvanzaProgresso();
    }
    const double built = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
    std::filesystem::remove(file);
    std::printf("updates without status: %.3f s\nupdates with status:    %.3f s\n"
                "status calls alone:     %.0f ns a row (%.0f ns with a text built per row)\n"
                "ratio: %.3f (target at most 1.05)\n",
                plain, withStatus, alone * 1e9 / kRows, built * 1e9 / kRows, withStatus / plain);
    return riuscito ? 0 : 1;
}
