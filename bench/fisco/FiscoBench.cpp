// The first municipality picker as the user waits for it: the engine's archive of municipalities and foreign states
// built and its municipalities listed in the picker's form, against SQLite in memory inserting the same rows the plain
// way (one transaction, one prepared insert per table bound row by row) and one select of the listed fields. One run
// of each, the texts listed compared; prints both and the ratio picker / SQLite (target: at most 2, and the picker
// under 0.3 s).
#include "bench/support/CasaBench.h"

#include "engine/state/Scelte.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"

#include "engine/VornFerrolo/archive/fisco/ElenchiFisco.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

template <class Azione> double Secondi(Azione&& azione)
{
    const auto inizio = std::chrono::steady_clock::now();
    azione();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// The rows through one prepared insert: each TAB closes one value and opens the next.
void Inserisci(sqlite3* db, const char* insert, const char* const* righe)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, insert, -1, &statement, nullptr) != SQLITE_OK)
        return;
    for (; *righe != nullptr; ++righe) {
        const std::string riga(*righe);
        int colonna = 1;
        for (std::size_t inizio = 0;; ++colonna) {
            const std::size_t fine = riga.find('\t', inizio);
            const std::size_t lunghezza = (fine == std::string::npos ? riga.size() : fine) - inizio;
            sqlite3_bind_text(statement, colonna, riga.data() + inizio, static_cast<int>(lunghezza), SQLITE_TRANSIENT);
            if (fine == std::string::npos)
                break;
            inizio = fine + 1;
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-fisco");
    if (!casa)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    // The picker's form is cancelled at once: what is measured is the wait before it shows its rows.
    // Its texts are copied for the comparison; the copy's time is left out.
    std::vector<std::string> elencati;
    double copia = 0;
    app.QueueAnswer(
        [&elencati, &copia](vcl::TModalCall& call) {
            copia = Secondi([&] {
                if (auto* form = dynamic_cast<TfrmFormScelta*>(call.Window))
                    for (int riga = 0; riga < form->Elencate(); ++riga)
                        elencati.push_back(form->TestoElencata(riga).toLatin1().toStdString());
            });
            return static_cast<int>(vcl::mrCancel);
        },
        QStringLiteral("comuni"));
    vornbase::clsString scelto;
    const double picker = Secondi([&scelto] { scelto = ScegliComune(); }) - copia;
    const int elencate = static_cast<int>(elencati.size());

    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db,
                 "create table Comuni(idComune integer primary key autoincrement,Comune text,Provincia text,"
                 "Regione text,CAP text,Prefisso text,Codice text,ISTAT text);"
                 "create table StatiEsteri(idStatoEstero integer primary key autoincrement,StatoEstero text,"
                 "Codice integer)",
                 nullptr, nullptr, nullptr);
    std::vector<std::pair<std::string, std::string>> righe;
    const double sqlite = Secondi([&] {
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        Inserisci(db, "insert into Comuni(Comune,Provincia,Regione,CAP,Prefisso,Codice,ISTAT) values(?,?,?,?,?,?,?)",
                  ferrolo::ComuniFisco);
        Inserisci(db, "insert into StatiEsteri(StatoEstero,Codice) values(?,?)", ferrolo::StatiEsteriFisco);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "select Codice,Comune,Provincia from Comuni order by idComune", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto testo = [select](int colonna) {
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, colonna)));
            };
            righe.emplace_back(testo(0), testo(1) + " (" + testo(2) + ")");
        }
        sqlite3_finalize(select);
    });
    sqlite3_close(db);

    // The picker listed the same municipalities as the select, in the same order, and some.
    std::size_t diversa = 0;
    while (diversa < elencati.size() && diversa < righe.size() && elencati[diversa] == righe[diversa].second)
        ++diversa;
    // The cancelled picker chose nothing.
    const bool uguali =
        elencate > 0 && elencati.size() == righe.size() && diversa == righe.size() && scelto.IsEmpty();
    if (!uguali)
        std::printf("il picker ha elencato %d comuni, SQLite %zu; dalla riga %zu: picker '%s', SQLite '%s'\n",
                    elencate, righe.size(), diversa, diversa < elencati.size() ? elencati[diversa].c_str() : "",
                    diversa < righe.size() ? righe[diversa].second.c_str() : "");
    std::printf("comuni %d: primo picker %.3f s, SQLite in memoria %.3f s, rapporto %.2f (al massimo 2, picker sotto "
                "0.3 s)%s\n",
                elencate, picker, sqlite, picker / sqlite, uguali ? "" : "  RIGHE DIVERSE");
    return uguali ? 0 : 1;
}
