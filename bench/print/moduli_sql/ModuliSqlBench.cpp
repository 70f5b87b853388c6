// The user SQL module as a user opens it: 100,000 rows in 1,000 groups of its break key, each group a slot of the
// module page in the page document, against a forward-only read of the same query into strings through raw
// sqlite3. One run of each after a warm one, on an SQLite archive of its own; the ratio, target at most 1.5.
#include "engine/state/Gestione.h"
#include "bench/support/ArchivioNuovoBench.h"
#include "bench/support/AvvioBench.h"
#include "bench/support/TempoBench.h"
#include "bench/support/EseguiBench.h"
#include "engine/ports/Modal.h"
#include "engine/rules/ModuliDati.h"
#include "screen/platform/vcl/Application.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampeSistema.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRighe = 100000;
constexpr int kGruppi = 1000;
constexpr const char* kSql = "select Gruppo,Nome,Importo,Note from BenchModuli order by Gruppo,idRiga";

void Popola()
{
    EseguiBench("create table BenchModuli(idRiga integer primary key,Gruppo integer,Nome varchar(50),Importo float,"
           "Note varchar(50))");
    EseguiBench("begin");
    for (int i = 0; i < kRighe; ++i)
        EseguiBench("insert into BenchModuli(idRiga,Gruppo,Nome,Importo,Note) values(" + std::to_string(i) + "," +
               std::to_string(i / (kRighe / kGruppi)) + ",'Nome " + std::to_string(i) + "'," +
               std::to_string(i % 977) + ".5,'nota')");
    EseguiBench("commit");
    EseguiBench(std::string("insert into Moduli(Nome,Sql,Rotture,Titolo,Configurazione) values('ModuliSQL','") + kSql +
           "','Gruppo,rtPAGINA,4,600','Moduli utente','<Module Name=\"ModuliSQL\"><Parameters><versione>1"
           "</versione></Parameters></Module>')");
    EseguiBench("insert into CelleModulo(idModulo,x,y,w,h,Testo,Caratteri,Pagina,Copia,Ordine,Stile) select idModulo,"
           "100,100,1500,80,'#Gruppo# #Nome# #Importo#',0,0,0,1,'default' from Moduli where Nome='ModuliSQL'");
}

using Righe = std::vector<std::vector<std::string>>;

// The same query read forward into strings through raw sqlite3 on the archive's file, a row of texts per row.
Righe Piana(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    Righe righe;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, kSql, -1, &statement, nullptr) == SQLITE_OK) {
        const int colonne = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> riga;
            for (int c = 0; c < colonne; ++c) {
                const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                riga.emplace_back(testo != nullptr ? testo : "");
            }
            righe.push_back(std::move(riga));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return righe;
}

// What each slot of the page shows: the first row of its group, its cell's fields joined by a space.
std::vector<std::string> PrimeDeiGruppi(const Righe& righe)
{
    std::vector<std::string> prime;
    for (std::size_t i = 0; i < righe.size(); ++i)
        if (i == 0 || righe[i][0] != righe[i - 1][0])
            prime.push_back(righe[i][0] + " " + righe[i][1] + " " + righe[i][2]);
    return prime;
}

// The first slot whose text differs from the floor's, or the counts when they differ; empty when the same.
std::string Differenza(const std::vector<std::string>& modulo, const std::vector<std::string>& piana)
{
    if (modulo.size() != piana.size())
        return std::to_string(modulo.size()) + " celle del modulo, " + std::to_string(piana.size()) +
               " gruppi letti";
    for (std::size_t i = 0; i < modulo.size(); ++i)
        if (modulo[i] != piana[i])
            return "cella " + std::to_string(i) + ": '" + modulo[i] + "' invece di '" + piana[i] + "'";
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-moduli-sql", [](bench::ArchivioBench& archivio) {
        bench::AvviaSenzaDomande(archivio.Connessione.ConnectionString);
        clsModuliDati moduli;
        Popola();
        double modulo = 0;
        double piana = 0;
        std::vector<std::string> celle;
        Righe righe;
        for (int giro = 0; giro < 2; ++giro) {
            TfrmAnteprima anteprima;
            anteprima.AfterConstruction();
            const auto inizio = std::chrono::steady_clock::now();
            anteprima.ImpostaStampa(std::make_unique<clsStampaGridModuliSql>(&anteprima, 0));
            anteprima.MostraImpostazioniPagina();
            modulo = bench::Secondi(inizio);
            celle.clear();
            for (const auto& cella : anteprima.word->Cells)
                celle.push_back(cella->Text.ToStdString());
            const auto lettura = std::chrono::steady_clock::now();
            righe = Piana(archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString());
            piana = bench::Secondi(lettura);
        }
        std::printf("rows %d, groups %d; user module %.3f s, %zu cells; forward read into strings %.3f s, %zu rows; "
                    "ratio %.2f (target at most 1.5)\n",
                    kRighe, kGruppi, modulo, celle.size(), piana, righe.size(), modulo / piana);
        // A message box shown on the way is a failure the user would have seen.
        const std::vector<vcl::TModalCall> domande = vcl::TakeUnanswered();
        for (const vcl::TModalCall& domanda : domande)
            std::fprintf(stderr, "FAILED: %s shown: %s\n", qPrintable(domanda.Kind), qPrintable(domanda.Text));
        if (!domande.empty())
            return 1;
        if (celle.empty() || righe.empty()) {
            std::fprintf(stderr, "FAILED: nothing read (%zu cells, %zu rows)\n", celle.size(), righe.size());
            return 1;
        }
        const std::string differenza = Differenza(celle, PrimeDeiGruppi(righe));
        if (!differenza.empty() || righe.size() != static_cast<std::size_t>(kRighe)) {
            std::fprintf(stderr, "FAILED: the module and the floor differ: %s; %zu rows read of %d\n",
                         differenza.c_str(), righe.size(), kRighe);
            return 1;
        }
        return 0;
    });
}
