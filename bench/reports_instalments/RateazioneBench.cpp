// The personal instalment plan of 2,000 persons (one unit each) over 12 due dates, built into the grid device,
// against one set-based statement of the same sums read into plain strings. One run of each, on an SQLite archive
// of its own.
#include "bench/support/StampaBench.h"
#include "engine/VornBase/clsCStrings.h"
#include "screen/reports/instalments/clsStampaGridRateazionePersonale.h"


#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr auto& Esegui = bench::EseguiOEsci;

constexpr int kPersone = 2000;
constexpr int kScadenze = 12;

void Popola()
{
    bench::ScriviGestione3();
    Esegui("begin");
    for (int s = 1; s <= kScadenze; ++s) {
        char data[16];
        std::snprintf(data, sizeof data, "2026-%02d-01", s);
        Esegui("insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(" + std::to_string(s) +
               ",3,'" + data + "',1," + std::to_string(s) + ",0)");
    }
    for (int p = 1; p <= kPersone; ++p) {
        const std::string id = std::to_string(p);
        bench::ScriviCondomino(id);
        for (int s = 1; s <= kScadenze; ++s)
            Esegui("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,ImportoPreventivo,Arrotondamento) "
                   "values(3," + std::to_string(s) + "," + id + "," + id + ",100.25,-100.25,0)");
    }
    Esegui("commit");
}

// The sums the plan prints, by person and due date, in one statement.
const char* kSomme =
    "select Persone.idPersona,Nominativo,Rate.idRata,sum(Rata) as SommaRate,sum(ImportoPreventivo) as SommaPreventivo "
    "from Persone inner join RateTotali on Persone.idPersona=RateTotali.idPersona inner join Rate on "
    "RateTotali.idRata=Rate.idRata where Persone.idCondominio=1 and RateTotali.idGestione in(3) and TipoRata<>3 "
    "group by Persone.Ordine,Persone.idPersona,Nominativo,Rate.Data,Rate.idRata order by Persone.Ordine,"
    "Persone.idPersona,Rate.Data,Rate.idRata";

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-rateazione", [](bench::ArchivioBench&) {
        Popola();
        bench::ContestoGestione3();
        bench::Testi griglia;
        const auto [righe, piano] = bench::CostruisciStampa<clsStampaGridRateazionePersonale>(1, &griglia);
        std::vector<std::string> letti;
        const auto [testi, query] = bench::LeggiInStringhe(kSomme, {"Nominativo", "SommaRate"}, &letti);
        std::printf("persons %d, due dates %d, grid rows %d, strings %zu; plan %.2f s; set-based sums into strings "
                    "%.2f s; ratio %.2f (target within 5)\n",
                    kPersone, kScadenze, righe, testi, piano, query, piano / query);
        // Both sides give every person with every due date, the plan its persons in the floor's order with the
        // floor's sums.
        const bool uguali = testi == static_cast<std::size_t>(2 * kPersone * kScadenze) &&
                            bench::StessePersone(griglia, letti, 2, kPersone) &&
                            bench::StessiImporti(griglia, letti, 2, 1);
        return uguali ? 0 : 1;
    });
}
