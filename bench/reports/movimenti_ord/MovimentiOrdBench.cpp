// The actual entries by allocation table over 100,000 entries (ten tables of ten chapters: a header and a subtotal
// for each table and chapter) built into the grid device, against the same query read into plain strings. Warm,
// each side once untimed and then in turn, the best of three kept; wall and processor time, on an SQLite archive.
#include "bench/support/StampaBench.h"
#include "bench/support/TempoBench.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/reports/statements/clsStampaGridMovimentiOrd.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr auto& Esegui = bench::EseguiOEsci;

constexpr int kMovimenti = 100000;
constexpr int kTabelle = 10;
constexpr int kCapitoliPerTabella = 10;
constexpr int kPersone = 200;

void Popola()
{
    const std::string t = sqlEngine->SqlTrue();
    bench::ScriviGestione3();
    Esegui("insert into Fornitori(idFornitore,Ditta) values(1,'Impresa Alfa')");
    Esegui("begin");
    for (int p = 1; p <= kPersone; ++p)
        bench::ScriviCondomino(std::to_string(p));
    for (int tabella = 1; tabella <= kTabelle; ++tabella) {
        const std::string idTabella = std::to_string(100 + tabella);
        Esegui("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine) values(" + idTabella +
               ",2,'Tabella " + std::to_string(tabella) + "','M','mill.'," + idTabella + ")");
        for (int c = 1; c <= kCapitoliPerTabella; ++c) {
            const std::string idCapitolo = std::to_string(tabella * 100 + c);
            Esegui("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Segno,bStampaDaPagare) values(" +
                   idCapitolo + ",2,'Capitolo " + idCapitolo + "','U'," + idTabella + ",-1," + t + ")");
        }
    }
    for (int m = 1; m <= kMovimenti; ++m) {
        const int capitolo = (m % kTabelle + 1) * 100 + (m / kTabelle) % kCapitoliPerTabella + 1;
        const std::string persona = std::to_string(m % kPersone + 1);
        Esegui("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
               "Pagato,PagatoRit,Ritenuta,Data,DataPagamento,NumeroDocumento,DataDocumento,idPersona,idUnita,"
               "idFornitore,NoteBrevi) values(" +
               std::to_string(m) + ",2,3,1," + std::to_string(m) + ",0," + std::to_string(capitolo) +
               ",123.45,100,3.45,3.45,'2026-03-10','2026-04-10','" + std::to_string(m) + "','2026-03-01'," +
               persona + "," + persona + ",1,'nota')");
    }
    Esegui("commit");
}

constexpr std::size_t kCampi = 23;

// The same query, each field the builder reads taken as a string, into `letti`.
std::pair<std::size_t, double> Stringhe(std::vector<std::string>& letti)
{
    return bench::LeggiInStringhe(
        clsStampaGridMovimentiOrd::TestoQuery(105, "'U','E','R','V','O','P','A','B','I','S','F','Z','D','M','C'", "3",
                                              "", ""),
        {"idTabella", "Tabella", "idCapitolo", "Capitolo", "TipCap", "Segno", "Importo", "Pagato", "PagatoRit",
         "Ritenuta", "bNonRipartire", "bStampaDaPagare", "Numero", "Derivato", "Data", "DataPagamento",
         "NumeroDocumento", "DataDocumento", "Nominativo", "NomePrivacy", "Interno", "Fornitore", "NoteBrevi"},
        &letti);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-movimenti-ord", [](bench::ArchivioBench&) {
        Popola();
        bench::ContestoGestione3();
        // Warm: each side once untimed, then in turn, the best of three kept; the list with every management account
        // and chapter type ticked.
        bench::Migliore stampa;
        bench::Migliore lettura;
        int righe = 0;
        std::size_t testi = 0;
        bench::Testi griglia;
        std::vector<std::string> letti;
        for (int giro = 0; giro <= 3; ++giro) {
            bench::Migliore scarto;
            griglia = bench::Testi();
            righe = (giro == 0 ? scarto : stampa).MisuraDentro([&] {
                return bench::CostruisciStampa<clsStampaGridMovimentiOrdTabella>(2, &griglia);
            });
            letti = std::vector<std::string>();
            testi = (giro == 0 ? scarto : lettura).MisuraDentro([&] { return Stringhe(letti); });
        }
        // An entry by its number, in order: the report's first column, the statement's thirteenth field.
        std::vector<std::string> numeri;
        for (std::size_t i = 12; i < letti.size(); i += kCampi)
            numeri.push_back(letti[i]);
        const auto numero = [](const std::vector<std::string>& riga) {
            const std::string testo = riga.empty() ? std::string() : riga[0];
            const bool cifre = !testo.empty() && testo.find_first_not_of("0123456789") == std::string::npos;
            return cifre ? testo : std::string();
        };
        const bool uguali = bench::StesseRighe(bench::Chiavi(griglia, numero), numeri);
        std::printf("entries %d; by table: grid rows %d, %.2f s (cpu %.2f s); query into %zu strings %.2f s (cpu %.2f "
                    "s); ratio %.2f (cpu %.2f)%s\n",
                    kMovimenti, righe, stampa.Muro, stampa.Cpu, testi, lettura.Muro, lettura.Cpu,
                    stampa.Muro / lettura.Muro, stampa.Cpu / lettura.Cpu, uguali ? "" : "  FAILED");
        if (!uguali)
            return 1;
        return 0;
    });
}
