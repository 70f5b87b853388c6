// The selection form over 100,000 rows of an in-memory SQLite table, one run each:
// - loading the rows into the form against a forward-only read of the same query into the texts the form shows
//   (target: ratio >= 0.7);
// - one keystroke in the first find box against a plain case-folded substring scan of the same texts (target: <= 2x).
#include "bench/support/CasaBench.h"
#include "bench/support/EseguiBench.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRighe = 100000;

// Wall-clock seconds since `inizio`, read from a clock that never steps back.
double Secondi(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// Eight entries, matching the `% 8` that indexes them below.
const char* const kNomi[] = {"Rossi", "Bianchi", "Verdi", "Neri", "Gialli", "Esposito", "Romano", "Colombo"};

}  // namespace

int main(int argc, char** argv)
{
    // On the first pass this replaces the process through execv, so it comes before anything is
    // built. On the second pass it returns the home, which is removed when main returns.
    const auto casa = bench::CasaPropria(argv, "bench-scelta");
    if (!casa)
        return 1;
    // CasaPropria sets the platform only when the variable is absent; this also covers one that is
    // set but empty.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    // An in-memory SQLite database lasts only as long as its connection, so the table is filled
    // and read through this one.
    db::TADOConnection connessione("Provider=SQLite;Data Source=:memory:");
    connessione.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO("Provider=SQLite");
    sqlEngine = engine.get();
    engine->SetConnection(&connessione);
    EseguiBench("create table Righe(idRiga integer primary key, Nome text, Via text, Importo decimal(19,2))");
    // One transaction around all the inserts; otherwise SQLite would commit each one separately.
    EseguiBench("begin");
    // Row 8 is 'Rossi 63352', 'Via Bianchi 8', 8.25. The largest product, 100000 * 7919, still
    // fits a 32-bit int, and as 7919 and 100003 share no factor, no two rows get the same number
    // after the name.
    for (int i = 1; i <= kRighe; ++i)
        EseguiBench("insert into Righe values(" + std::to_string(i) + ",'" + kNomi[i % 8] + " " +
                    std::to_string(i * 7919 % 100003) + "','Via " + kNomi[(i / 8) % 8] + " " +
                    std::to_string(i % 300) + "'," + std::to_string(i % 5000) + ".25)");
    EseguiBench("commit");
    // The fixed order lets the two sides be compared position by position.
    const std::string sql = "select idRiga,Nome,Via,Importo from Righe order by idRiga";

    auto inizio = std::chrono::steady_clock::now();
    std::vector<QString> testi;
    std::vector<int> chiavi;
    {
        std::unique_ptr<db::TDataSet> query(DbQuery(sql, true));
        db::TField* nome = query->FindField("Nome");
        db::TField* via = query->FindField("Via");
        db::TField* importo = query->FindField("Importo");
        db::TField* chiave = query->FindField("idRiga");
        const QString separatore = QStringLiteral(" | ");
        for (query->First(); !query->Eof(); query->Next()) {
            // The texts as the form shows them, the amount in its display form.
            QString testo = QString::fromStdString(nome->AsString());
            testo += separatore;
            testo += QString::fromStdString(via->AsString());
            testo += separatore;
            testo += QString::fromStdString(importo->DisplayText());
            chiavi.push_back(static_cast<int>(chiave->AsInteger()));
            testi.push_back(std::move(testo));
        }
    }
    // Taken after the block closes, so the time covers opening the query, building the texts and
    // destroying the query.
    const double lettura = Secondi(inizio);

    // Built before the clock restarts, so constructing the form is not counted as loading.
    TfrmFormScelta form;
    inizio = std::chrono::steady_clock::now();
    const int elencate = form.PreparaQuery(sql, vornbase::clsString("Nome,Via,Importo"), vornbase::clsString("idRiga"),
                                           vornbase::clsString("Scelta"), true, true, 0, nullptr);
    const double caricamento = Secondi(inizio);
    // Holds the form by reference: each call returns the ids listed at that moment, first the full
    // list, later the filtered one.
    const auto elencati = [&form] {
        std::vector<int> ids;
        for (int riga = 0; riga < form.Elencate(); ++riga)
            ids.push_back(form.IdElencata(riga));
        return ids;
    };
    const std::vector<int> caricati = elencati();
    // Compares only the positions both sides have; a difference in length is caught by comparing
    // the ids.
    std::size_t testiDiversi = 0;
    for (int riga = 0; riga < form.Elencate() && static_cast<std::size_t>(riga) < testi.size(); ++riga)
        testiDiversi += form.TestoElencata(riga) != testi[static_cast<std::size_t>(riga)] ? 1 : 0;

    // Upper case, so a match needs case folding. Row 1 ('Bianchi 7919', 'Via Rossi 1') matches
    // through its street, not its name.
    const QString cerca = QStringLiteral("ROSSI 1");
    inizio = std::chrono::steady_clock::now();
    std::vector<int> trovati;
    for (std::size_t i = 0; i < testi.size(); ++i)
        if (testi[i].contains(cerca, Qt::CaseInsensitive))
            trovati.push_back(chiavi[i]);
    const double scansione = Secondi(inizio);
    const int trovate = static_cast<int>(trovati.size());

    inizio = std::chrono::steady_clock::now();
    // The ids are read right after this with no event loop in between, so the check passes only if
    // the list is already filtered when setText returns.
    form.txtFind1->setText(cerca);
    const double filtro = Secondi(inizio);
    const std::vector<int> filtrati = elencati();

    std::printf("righe %d (elencate %d)\n", kRighe, elencate);
    // Reading time over loading time: 0.7 lets the form take about 1.43 times as long as the plain
    // read.
    std::printf("lettura forward-only %.3f s, caricamento nel form %.3f s, rapporto %.2f (>= 0.7)\n", lettura,
                caricamento, lettura / caricamento);
    // Here the form's time is on top, so a lower ratio is better. Both ratios are only printed;
    // the exit status depends on `uguali`.
    std::printf("scansione %.4f s (%d), filtro di un tasto %.4f s (%d), rapporto %.2f (<= 2)\n", scansione, trovate,
                filtro, form.Elencate(), filtro / scansione);
    // Both sides listed the same rows, by their ids and texts in order, and found the same, and some.
    const bool uguali =
        elencate == kRighe && caricati == chiavi && testiDiversi == 0 && trovate > 0 && filtrati == trovati;
    // The "righe diverse" note appears when the counts agree, as the numbers alone would then not
    // show a difference.
    if (!uguali)
        std::printf("il form ha elencato %zu righe e ne ha trovate %zu, la lettura %zu e %d%s; testi diversi %zu\n",
                    caricati.size(), filtrati.size(), chiavi.size(), trovate,
                    caricati.size() == chiavi.size() && filtrati.size() == trovati.size() ? " (righe diverse)" : "",
                    testiDiversi);
    // Detaches the connection and clears the global pointer while both objects still exist, as the
    // engine is destroyed when main returns.
    engine->SetConnection(nullptr);
    sqlEngine = nullptr;
    return uguali ? 0 : 1;
}
