#pragma once
// The condominium of the journey as the administrator has it on paper, and the sums an accountant makes by hand on
// it: they never read the program's tables.
#include <map>
#include <string>
#include <vector>

namespace strada::test {

using Centesimi = long long;

inline const std::string kNomeCondominio = "Condominio Glicine";
// The buyer of the official sample invoices.
inline const std::string kCodiceFiscale = "09876543210";
inline const std::string kCapitoloFattura = "Manutenzione ordinaria";
inline const std::string kTabellaA = "Tabella A generale";
inline const std::string kTabellaB = "Tabella B scale";

struct Fornitore {
    std::string Ditta;
    std::string Tipo;
};

struct Unita {
    int Piano;
    std::string Interno;
    std::string Scala;
    std::string Proprietario;
    std::string Affittuario;
    int MillesimiA;
    int MillesimiB;
};

struct Capitolo {
    std::string Nome;
    bool TabellaA;
    // The budget of the year for the chapter.
    Centesimi Preventivo;
};

struct Spesa {
    std::string Capitolo;
    std::string Fornitore;
    // dd/mm/yyyy
    std::string Data;
    Centesimi Importo;
    // "1234,56"
    std::string ImportoTesto() const;
};

inline const std::string kCapitoloDiviso = "Spese da suddividere";
// The parts of the expense split by hand.
inline const std::vector<Spesa> kSuddivisione{{"Manutenzione ordinaria", "", "", 30000}, {"Pulizia scale", "", "", 20055}};

// The professional's invoice with its withholding tax: 1.525,00 gross of 22% VAT, 20% withheld on 1.250,00.
struct FatturaConRitenuta {
    Spesa Fattura;
    int PercentualeIVA;
    int PercentualeRitenuta;
};
inline const FatturaConRitenuta kRitenuta{{"Amministrazione", "Studio Tecnico Sole", "20/09/", 152500}, 22, 20};

// The sale of one unit during the year.
struct Vendita {
    std::string Interno;
    std::string Venditore;
    std::string Acquirente;
    // dd/mm/yyyy of the year given, and the days the seller held the unit.
    std::string Data(int anno) const;
    int GiorniVenditore(int anno) const;
};

inline const Vendita kVendita{"6", "Conti Sara", "Barbieri Nino"};

// The owner of unit 1 stands for his co-owner, jointly liable for the whole.
struct Coobbligo {
    std::string Titolare;
    std::string Persona;
    int Quota;
};
inline const Coobbligo kCoobbligato{"Rossi Mario", "Rossi Giulia", 100};

// The condominium's bank account as the bank gave it, with blanks as people write it; what the account keeps of it.
struct Banca {
    std::string IBAN;
    std::string CodiceSIA;
    std::string ABI;
    std::string CAB;
    std::string NumeroConto;
};
inline const Banca kBanca{"IT60 X054 2811 1010 0000 0123 456", "A1B2C", "05428", "11101", "000000123456"};

// The owner who does not pay the first instalment's notice; the others pay it on the day given (ddmmyy of the year).
inline const std::string kNonPagante = "Moretti Carlo";
std::string DataPagamento(int anno);

std::vector<Fornitore> Fornitori();
// Every person: the owners, the buyer, the tenants.
std::vector<std::string> Persone();
std::vector<Unita> UnitaFixture();
std::vector<Capitolo> Capitoli();
// Forty expenses spread over the year.
std::vector<Spesa> SpeseAnno(int anno);
int GiorniAnno(int anno);

// The allocation by thousandths, cent by cent: for each table the units' shares (in the order of the units) and the
// total of its expenses.
struct Riparto {
    std::vector<Centesimi> Quote[2];
    Centesimi PerTabella[2] = {0, 0};
    // How many expenses each table has: each can move a unit's share by a cent of rounding.
    int Spese[2] = {0, 0};
    Centesimi QuotaUnita(const std::vector<Unita>& unita, const std::string& interno) const;
};
Riparto Ripartisci(const std::vector<Spesa>& spese, const std::vector<Unita>& unita);
// A share of the amount by days, rounded to the cent.
Centesimi QuotaPerGiorni(Centesimi importo, int giorni, int giorniTotali);
// An amount as the prints write it: "-1.234,56".
std::string Euro(Centesimi importo);
// The budget of each table, and the budget of a unit by its thousandths on both tables.
Centesimi PreventivoTabella(bool tabellaA);
Centesimi PreventivoUnita(const Unita& unita);
// What each person owes of the first instalment: each unit's quarter of its budget, owed by who holds it on the
// first due date (the co-owner for the owner he stands for).
std::map<std::string, Centesimi> PrimaRataPerPersona();

// A MAV flow file as read from its records "14" and its trailer "EF": the amount of each debtor code, the totals.
struct FlussoLetto {
    std::map<long long, Centesimi> PerDebitore;
    int Disposizioni = 0;
    Centesimi Totale = 0;
    int Record = 0;
};
FlussoLetto LeggiFlusso(const std::string& testo);
// The bank's outcome of a MAV flow: every notice paid on the day given (ddmmyy) but the debtor's left out, the
// records renumbered and the trailer's counts and totals made again.
std::string EsitoBanca(const std::string& flusso, long long nonPagante, const std::string& giorno);

}  // namespace strada::test
