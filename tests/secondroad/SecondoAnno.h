#pragma once
// The second year of the first road's condominium as the administrator has it on paper: what the first year left
// each unit to pay, the budget raised for the new year, the meeting's votes, the desk's receipts. Sums made by hand
// on the fixture's numbers, never read from the program's tables.
#include "tests/mainroad/Conti.h"

#include <map>
#include <string>
#include <vector>

namespace strada::test {

// Every expense of the first year as the first road registers it: the year's forty, the parts of the split one,
// the professional's invoice and the electronic invoice of the amount given.
std::vector<Spesa> SpesePrimoAnno(int anno, Centesimi fattura);
// Those of one table.
std::vector<Spesa> SpesePrimoAnnoDellaTabella(int anno, Centesimi fattura, bool tabellaA);

// Each unit's share of the expenses, in the order of the units, rounded to the cent from the shares of each
// expense kept to the hundredth of a cent.
std::vector<Centesimi> QuoteUnita(const std::vector<Spesa>& spese, const std::vector<Unita>& unita);
// What the unit's holders paid in the first year: the first instalment, but the owner's who did not pay it.
Centesimi VersatoPrimoAnno(const Unita& unita);

// The first instalment the owner who did not pay it pays at the desk on this day (dd/mm/ of the first year), after
// the first year's last recalculation and before its closing; the unit's quarter of its budget, 0 for the others.
inline const std::string kGiornoTardivo = "20/12/";
Centesimi RataTardiva(const Unita& unita);

// The raise of the new year's budget as typed ("3,7"), a chapter's budget of the year before raised by it, and the
// new year's budget entries, one a chapter.
inline const std::string kAumento = "3,7";
Centesimi PreventivoAumentato(Centesimi preventivo);
std::vector<Spesa> PreventivoNuovoAnno();

// The meeting: the type of its resolutions (more than half of the voting, by heads and by thousandths), the
// resolutions with the owners who do not vote in favour ('C' against, 'A' abstaining), every other owner in favour.
struct Delibera {
    std::string Titolo;
    std::map<std::string, char> Voti;
};
std::vector<Delibera> Delibere();
// The owner marked absent before the votes: neither in favour nor voting, whatever the bulk vote says.
inline const std::string kAssente = "Gallo Piero";
// The meeting's card: hour, place, chair and secretary; the text of each resolution is its title in a sentence.
inline const std::string kOra = "18:30";
inline const std::string kLuogo = "Sala condominiale";
inline const std::string kPresidente = "Rossi Mario";
inline const std::string kSegretario = "Verdi Luca";
std::string TestoDelibera(const std::string& titolo);
// The owners of the units at the meeting, each with the thousandths of table A of the units it owns.
std::map<std::string, int> Partecipanti();
struct EsitoDelibera {
    int PersoneFavorevoli = 0;
    int PersoneVotanti = 0;
    int MillesimiFavorevoli = 0;
    int MillesimiVotanti = 0;
    bool Approvata = false;
};
EsitoDelibera Conta(const Delibera& delibera);
// Thousandths and percentages as the minutes print them: "1.000,000", "66,67%".
std::string Millesimi(int millesimi);
std::string Percento(int parte, int totale);

// The instalments paid at the desk: who, on which day (dd/mm/yyyy of the year given).
struct Pagamento {
    std::string Persona;
    std::string Data;
};
std::vector<Pagamento> PagamentiSportello(int anno);
// The owner who pays by bank transfer: the day (dd/mm/ of the year), the amount.
struct Bonifico {
    std::string Persona;
    std::string Data;
    Centesimi Importo;
};
inline const Bonifico kBonifico{"Fontana Ugo", "15/02/", 30000};

}  // namespace strada::test
