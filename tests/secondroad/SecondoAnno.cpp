#include "SecondoAnno.h"

#include <cstdlib>

namespace strada::test {

namespace {

// Rounded half away from zero.
long long Quoziente(long long numeratore, long long denominatore)
{
    const long long q = numeratore / denominatore;
    const long long r = numeratore % denominatore;
    return 2 * std::llabs(r) >= denominatore ? q + (numeratore < 0 ? -1 : 1) : q;
}

bool SuTabellaA(const std::string& capitolo)
{
    for (const Capitolo& c : Capitoli())
        if (c.Nome == capitolo)
            return c.TabellaA;
    return true;
}

}  // namespace

std::vector<Spesa> SpesePrimoAnno(int anno, Centesimi fattura)
{
    std::vector<Spesa> spese = SpeseAnno(anno);
    spese.insert(spese.end(), kSuddivisione.begin(), kSuddivisione.end());
    spese.push_back(kRitenuta.Fattura);
    spese.push_back({kCapitoloFattura, std::string(), std::string(), fattura});
    return spese;
}

std::vector<Centesimi> QuoteUnita(const std::vector<Spesa>& spese, const std::vector<Unita>& unita)
{
    // Hundredths of a cent, each expense's share rounded on its own.
    std::vector<long long> quote(unita.size(), 0);
    for (const Spesa& spesa : spese) {
        const bool a = SuTabellaA(spesa.Capitolo);
        for (std::size_t i = 0; i < unita.size(); ++i)
            quote[i] += Quoziente(spesa.Importo * 100 * (a ? unita[i].MillesimiA : unita[i].MillesimiB), 1000);
    }
    std::vector<Centesimi> centesimi;
    for (long long quota : quote)
        centesimi.push_back(Quoziente(quota, 100));
    return centesimi;
}

Centesimi VersatoPrimoAnno(const Unita& unita)
{
    return unita.Proprietario == kNonPagante ? 0 : PreventivoUnita(unita) / 4;
}

Centesimi PreventivoAumentato(Centesimi preventivo)
{
    // 3,7%: the multiplier 1,0370 to the ten-thousandth; cents times it, the rest dropped.
    return preventivo * 10370 / 10000;
}

std::vector<Delibera> Delibere()
{
    return {{"Rifacimento della facciata", {{"Costa Elena", 'C'}, {"Moretti Carlo", 'A'}}},
            // More heads in favour than against, fewer thousandths.
            {"Sostituzione dell'ascensore",
             {{"Rossi Mario", 'C'},
              {"Neri Paola", 'C'},
              {"Costa Elena", 'C'},
              {"Lombardi Ezio", 'C'},
              {"Fontana Ugo", 'C'},
              {"Bianchi Anna", 'A'}}}};
}

std::map<std::string, int> Partecipanti()
{
    std::map<std::string, int> millesimi;
    for (const Unita& u : UnitaFixture())
        millesimi[u.Interno == kVendita.Interno ? kVendita.Acquirente : u.Proprietario] += u.MillesimiA;
    return millesimi;
}

EsitoDelibera Conta(const Delibera& delibera)
{
    EsitoDelibera esito;
    for (const auto& [persona, millesimi] : Partecipanti()) {
        const auto voto = delibera.Voti.find(persona);
        const char codice = voto == delibera.Voti.end() ? 'F' : voto->second;
        if (codice == 'F') {
            ++esito.PersoneFavorevoli;
            esito.MillesimiFavorevoli += millesimi;
        }
        if (codice == 'F' || codice == 'C') {
            ++esito.PersoneVotanti;
            esito.MillesimiVotanti += millesimi;
        }
    }
    esito.Approvata = esito.PersoneFavorevoli * 2 > esito.PersoneVotanti &&
                      esito.MillesimiFavorevoli * 2 > esito.MillesimiVotanti;
    return esito;
}

}  // namespace strada::test
