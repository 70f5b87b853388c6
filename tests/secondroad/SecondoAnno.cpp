/*
 * Derives the amounts, vote counts and display texts that tests compare against, starting from
 * shared fixtures such as Capitoli and UnitaFixture. Expenses are gathered into one list, assigned
 * to table A or B by chapter, and split among the units by thousandths. The new estimate raises
 * each chapter separately, while a resolution is counted by joining its votes to the thousandths
 * each person holds. The functions keep no state of their own between calls.
 */
#include "SecondoAnno.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace strada::test {

namespace {

// Rounded half away from zero.
long long Quoziente(long long numeratore, long long denominatore)
{
    // Division truncates toward zero and the remainder takes the numerator's sign, hence the
    // absolute value and the signed step: -150 / 100 gives q = -1, r = -50, and returns -2. The
    // denominator must be positive.
    const long long q = numeratore / denominatore;
    const long long r = numeratore % denominatore;
    return 2 * std::llabs(r) >= denominatore ? q + (numeratore < 0 ? -1 : 1) : q;
}

bool SuTabellaA(const std::string& capitolo)
{
    for (const Capitolo& c : Capitoli())
        if (c.Nome == capitolo)
            return c.TabellaA;
    // A chapter not listed in Capitoli() is charged to table A.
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

// Calling this with true and then false splits the full list in two: each expense lands in exactly
// one half, in its original order.
std::vector<Spesa> SpesePrimoAnnoDellaTabella(int anno, Centesimi fattura, bool tabellaA)
{
    std::vector<Spesa> spese;
    for (const Spesa& spesa : SpesePrimoAnno(anno, fattura))
        if (SuTabellaA(spesa.Capitolo) == tabellaA)
            spese.push_back(spesa);
    return spese;
}

// For example, 10001 cents in one expense over 333, 333 and 334 thousandths gives 333033, 333033
// and 334033 hundredths. Whole cents take 3330, 3330 and 3340, leaving one; all remainders are 33,
// so the last unit gets it and pays 3341.
std::vector<Centesimi> QuoteUnita(const std::vector<Spesa>& spese, const std::vector<Unita>& unita)
{
    std::vector<Centesimi> quote(unita.size(), 0);
    for (const bool a : {true, false}) {
        // Each unit's share of the table in hundredths of a cent, each expense's share rounded on its own; the
        // table's total to the cent handed out by the largest remainders, the later unit first on equal ones.
        std::vector<long long> esatte(unita.size(), 0);
        Centesimi totale = 0;
        for (const Spesa& spesa : spese) {
            if (SuTabellaA(spesa.Capitolo) != a)
                continue;
            totale += spesa.Importo;
            for (std::size_t i = 0; i < unita.size(); ++i)
                esatte[i] += Quoziente(spesa.Importo * 100 * (a ? unita[i].MillesimiA : unita[i].MillesimiB), 1000);
        }
        std::vector<std::size_t> ordine;
        // Walking backwards puts later units first, and the stable sort below keeps that order
        // among equal remainders.
        for (std::size_t i = unita.size(); i-- > 0;) {
            quote[i] += esatte[i] / 100;
            // After this loop totale holds only the cents still to hand out.
            totale -= esatte[i] / 100;
            ordine.push_back(i);
        }
        std::stable_sort(ordine.begin(), ordine.end(),
                         [&esatte](std::size_t x, std::size_t y) { return esatte[x] % 100 > esatte[y] % 100; });
        for (std::size_t k = 0; k < ordine.size() && totale > 0; ++k, --totale)
            ++quote[ordine[k]];
    }
    return quote;
}

// Complements RataTardiva: for a given unit one returns a quarter of the estimate, fractions of a
// cent dropped, and the other returns 0.
Centesimi VersatoPrimoAnno(const Unita& unita)
{
    return unita.Proprietario == kNonPagante ? 0 : PreventivoUnita(unita) / 4;
}

Centesimi RataTardiva(const Unita& unita)
{
    return unita.Proprietario == kNonPagante ? PreventivoUnita(unita) / 4 : 0;
}

// 1015 cents become 105255 hundredths (105255.5 truncated), then 1053 cents. Multiplying before
// dividing keeps the digits that decide the rounding.
Centesimi PreventivoAumentato(Centesimi preventivo)
{
    // 3,7%: the multiplier 1,0370; the amount kept to the hundredth of a cent with the rest dropped, shown to the
    // cent.
    return Quoziente(preventivo * 100 * 10370 / 10000, 100);
}

std::vector<Spesa> PreventivoNuovoAnno()
{
    std::vector<Spesa> preventivo;
    // Each chapter is rounded by itself, so the sum may differ from raising the overall total
    // once.
    for (const Capitolo& capitolo : Capitoli())
        preventivo.push_back({capitolo.Nome, std::string(), std::string(), PreventivoAumentato(capitolo.Preventivo)});
    return preventivo;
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
    // The sold unit counts for its buyer, and someone with several units is one head with their
    // thousandths summed.
    for (const Unita& u : UnitaFixture())
        millesimi[u.Interno == kVendita.Interno ? kVendita.Acquirente : u.Proprietario] += u.MillesimiA;
    return millesimi;
}

std::string TestoDelibera(const std::string& titolo)
{
    return "L'assemblea delibera: " + titolo + ", come da preventivo allegato.";
}

EsitoDelibera Conta(const Delibera& delibera)
{
    EsitoDelibera esito;
    for (const auto& [persona, millesimi] : Partecipanti()) {
        if (persona == kAssente)
            continue;
        const auto voto = delibera.Voti.find(persona);
        // Anyone without a recorded vote is in favour, so Delibere() lists only the other votes.
        // An 'A' enters neither the favourable nor the voting totals.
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
    // One half of the voting at the second call, reached or passed, as the archive's ordinary type asks.
    esito.Approvata = esito.PersoneFavorevoli * 2 >= esito.PersoneVotanti &&
                      esito.MillesimiFavorevoli * 2 >= esito.MillesimiVotanti;
    return esito;
}

std::string Millesimi(int millesimi)
{
    std::string intero = std::to_string(millesimi);
    // Inserting from the right leaves the positions still to visit unchanged, and stopping at 0
    // avoids a leading dot: 1000 becomes "1.000,000", 333 becomes "333,000".
    for (int i = static_cast<int>(intero.size()) - 3; i > 0; i -= 3)
        intero.insert(static_cast<std::size_t>(i), ".");
    return intero + ",000";
}

std::string Percento(int parte, int totale)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.2f%%", parte * 100.0 / totale);
    std::string risultato = testo;
    // Relies on a numeric locale that prints a point and on a nonzero totale, since find must
    // succeed; 1 of 3 gives "33,33%".
    risultato[risultato.find('.')] = ',';
    return risultato;
}

std::vector<Pagamento> PagamentiSportello(int anno)
{
    const std::string a = std::to_string(anno);
    // Entries are not in date order: March precedes the two February payments.
    return {{"Bianchi Anna", "10/03/" + a}, {"Neri Paola", "05/02/" + a}, {"Costa Elena", "20/02/" + a}};
}

}  // namespace strada::test
