// The user SQL module as a user opens it: 100,000 rows in 1,000 groups of its break key, each group a slot of the
// module page in the page document, against a forward-only read of the same query into strings through raw
// sqlite3. One run of each after a warm one, on an SQLite archive of its own; the ratio, target at most 1.5.
#include "engine/state/Gestione.h"
#include "bench/support/ArchivioNuovoBench.h"
#include "bench/support/TempoBench.h"
#include "engine/data/DbFunctions.h"
#include "screen/platform/vcl/Application.h"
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

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) < 0) {
        std::printf("istruzione rifiutata: %s\n", sql.c_str());
        std::exit(1);
    }
}

void Popola()
{
    Esegui("create table BenchModuli(idRiga integer primary key,Gruppo integer,Nome varchar(50),Importo float,"
           "Note varchar(50))");
    Esegui("begin");
    for (int i = 0; i < kRighe; ++i)
        Esegui("insert into BenchModuli(idRiga,Gruppo,Nome,Importo,Note) values(" + std::to_string(i) + "," +
               std::to_string(i / (kRighe / kGruppi)) + ",'Nome " + std::to_string(i) + "'," +
               std::to_string(i % 977) + ".5,'nota')");
    Esegui("commit");
    Esegui(std::string("insert into Moduli(Nome,Sql,Rotture,Titolo,Configurazione) values('ModuliSQL','") + kSql +
           "','Gruppo,rtPAGINA,4,600','Moduli utente','<Module Name=\"ModuliSQL\"><Parameters><versione>1"
           "</versione></Parameters></Module>')");
    Esegui("insert into CelleModulo(idModulo,x,y,w,h,Testo,Caratteri,Pagina,Copia,Ordine,Stile) select idModulo,"
           "100,100,1500,80,'#Gruppo# #Nome# #Importo#',0,0,0,1,'default' from Moduli where Nome='ModuliSQL'");
}

// The same query read forward into strings through raw sqlite3 on the archive's file, a row of texts per row.
std::size_t Piana(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::vector<std::vector<std::string>> righe;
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
    return righe.size();
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-moduli-sql", [](bench::ArchivioBench& archivio) {
        Popola();
        double modulo = 0;
        double piana = 0;
        std::size_t celle = 0;
        std::size_t righe = 0;
        for (int giro = 0; giro < 2; ++giro) {
            TfrmAnteprima anteprima;
            anteprima.AfterConstruction();
            const auto inizio = std::chrono::steady_clock::now();
            anteprima.ImpostaStampa(std::make_unique<clsStampaGridModuliSql>(&anteprima, 0));
            anteprima.MostraImpostazioniPagina();
            modulo = bench::Secondi(inizio);
            celle = anteprima.word->Cells.size();
            const auto lettura = std::chrono::steady_clock::now();
            righe = Piana(archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString());
            piana = bench::Secondi(lettura);
        }
        std::printf("rows %d, groups %d; user module %.3f s, %zu cells; forward read into strings %.3f s, %zu rows; "
                    "ratio %.2f (target at most 1.5)\n",
                    kRighe, kGruppi, modulo, celle, piana, righe, modulo / piana);
        return 0;
    });
}
