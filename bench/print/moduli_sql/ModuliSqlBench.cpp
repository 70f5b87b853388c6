// The user SQL module as a user opens it: 100,000 rows in 1,000 groups of its break key, each group a slot of the
// module page in the page document, against the same cells made by a forward-only read of the same query through
// raw sqlite3, compared cell by cell (page, place, text). One run of each after a warm one, on an SQLite archive of
// its own; the ratio, target at most 1.5.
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

// One cell of the page document: its page, its place and its text.
struct Cella {
    int pagina = 0;
    int sinistra = 0, alto = 0, destra = 0, basso = 0;
    std::string testo;
    bool operator==(const Cella&) const = default;
};

std::string Testo(const Cella& c)
{
    return "page " + std::to_string(c.pagina) + " (" + std::to_string(c.sinistra) + "," + std::to_string(c.alto) +
           ")-(" + std::to_string(c.destra) + "," + std::to_string(c.basso) + ") '" + c.testo + "'";
}

// The module's cell (100,100 1500x80) on the slots of a page, four a page, 600 apart.
constexpr int kPerPagina = 4;
constexpr int kAltezza = 600;

// The same cells by a forward read of the query through raw sqlite3 on the archive's file: the break key read on
// every row, the first row of each group read into strings and its cell placed in the next slot.
std::vector<Cella> Piana(const std::string& file, long long& righe)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::vector<Cella> celle;
    righe = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, kSql, -1, &statement, nullptr) == SQLITE_OK) {
        const auto testo = [statement](int colonna) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement, colonna));
            return std::string(t != nullptr ? t : "");
        };
        bool primo = true;
        int precedente = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++righe;
            const int gruppo = sqlite3_column_int(statement, 0);
            if (primo || gruppo != precedente) {
                const int posto = static_cast<int>(celle.size()) % kPerPagina;
                const int alto = 100 + posto * kAltezza;
                celle.push_back({static_cast<int>(celle.size()) / kPerPagina, 100, alto, 1600, alto + 80,
                                 testo(0) + " " + testo(1) + " " + testo(2)});
            }
            primo = false;
            precedente = gruppo;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return celle;
}

// The first cell that differs from the floor's, or the counts when they differ; empty when the same.
std::string Differenza(const std::vector<Cella>& modulo, const std::vector<Cella>& piana)
{
    if (modulo.size() != piana.size())
        return std::to_string(modulo.size()) + " celle del modulo, " + std::to_string(piana.size()) +
               " del piano";
    for (std::size_t i = 0; i < modulo.size(); ++i)
        if (!(modulo[i] == piana[i]))
            return "cella " + std::to_string(i) + ": " + Testo(modulo[i]) + " invece di " + Testo(piana[i]);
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
        std::vector<Cella> celle;
        std::vector<Cella> piane;
        long long righe = 0;
        for (int giro = 0; giro < 2; ++giro) {
            TfrmAnteprima anteprima;
            anteprima.AfterConstruction();
            const auto inizio = std::chrono::steady_clock::now();
            anteprima.ImpostaStampa(std::make_unique<clsStampaGridModuliSql>(&anteprima, 0));
            anteprima.MostraImpostazioniPagina();
            modulo = bench::Secondi(inizio);
            celle.clear();
            for (const auto& cella : anteprima.word->Cells)
                celle.push_back({cella->Page, cella->Rect.Left, cella->Rect.Top, cella->Rect.Right,
                                 cella->Rect.Bottom, cella->Text.ToStdString()});
            const auto lettura = std::chrono::steady_clock::now();
            piane = Piana(archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString(), righe);
            piana = bench::Secondi(lettura);
        }
        std::printf("rows %d, groups %d; user module %.3f s, %zu cells; the same cells by a forward read %.3f s, "
                    "%lld rows, "
                    "%zu cells; ratio %.2f (target at most 1.5)\n",
                    kRighe, kGruppi, modulo, celle.size(), piana, righe, piane.size(), modulo / piana);
        // A message box shown on the way is a failure the user would have seen.
        const std::vector<vcl::TModalCall> domande = vcl::TakeUnanswered();
        for (const vcl::TModalCall& domanda : domande)
            std::fprintf(stderr, "FAILED: %s shown: %s\n", qPrintable(domanda.Kind), qPrintable(domanda.Text));
        if (!domande.empty())
            return 1;
        if (celle.empty() || piane.empty()) {
            std::fprintf(stderr, "FAILED: nothing read (%zu cells, %zu of the floor)\n", celle.size(), piane.size());
            return 1;
        }
        const std::string differenza = Differenza(celle, piane);
        if (!differenza.empty() || righe != kRighe || piane.size() != static_cast<std::size_t>(kGruppi)) {
            std::fprintf(stderr, "FAILED: the module and the floor differ: %s; %lld rows read of %d\n",
                         differenza.c_str(), righe, kRighe);
            return 1;
        }
        return 0;
    });
}
