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

// The plan's rows the floor's way, from the sums it read (name, instalment, budget, by person and due date in
// order): each person's name, the instalments' total, the three balances (the archive holds none), the budget and
// each due date's instalment; then the account's totals of every column.
bench::Testi RighePiano(const std::vector<std::string>& letti)
{
    bench::Testi righe;
    std::vector<long long> totali(6 + kScadenze, 0);
    std::vector<long long> persona;
    std::string nome;
    const auto chiudi = [&] {
        if (nome.empty())
            return;
        std::vector<std::string>& riga = righe.emplace_back();
        riga.push_back(nome);
        for (std::size_t c = 1; c < persona.size(); ++c) {
            riga.push_back(bench::Euro(persona[c]));
            totali[c] += persona[c];
        }
    };
    for (std::size_t i = 0; i + 2 < letti.size(); i += 3) {
        if (letti[i] != nome) {
            chiudi();
            nome = letti[i];
            persona.assign(6, 0);
        }
        const long long rata = bench::Centesimi(letti[i + 1], false);
        persona[1] += rata;
        persona[5] += bench::Centesimi(letti[i + 2], false);
        persona.push_back(rata);
    }
    chiudi();
    std::vector<std::string>& riga = righe.emplace_back();
    riga.push_back("Totali Gestione");
    for (std::size_t c = 1; c < totali.size(); ++c)
        riga.push_back(bench::Euro(totali[c]));
    return righe;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-rateazione", [](bench::ArchivioBench&) {
        Popola();
        bench::ContestoGestione3();
        bench::Testi griglia;
        const auto [righe, piano] = bench::CostruisciStampa<clsStampaGridRateazionePersonale>(1, &griglia);
        std::vector<std::string> letti;
        const auto [testi, query] =
            bench::LeggiInStringhe(kSomme, {"Nominativo", "SommaRate", "SommaPreventivo"}, &letti);
        std::printf("persons %d, due dates %d, grid rows %d, strings %zu; plan %.2f s; set-based sums into strings "
                    "%.2f s; ratio %.2f (target within 5)\n",
                    kPersone, kScadenze, righe, testi, piano, query, piano / query);
        // Both sides give every person with every due date, the plan every cell of the floor's rows.
        const bool uguali = testi == static_cast<std::size_t>(3 * kPersone * kScadenze) &&
                            bench::StesseCelle(griglia, RighePiano(letti));
        return uguali ? 0 : 1;
    });
}
