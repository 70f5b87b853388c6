#pragma once
// The allocation steps of a recalculation, as operations on the application object. Each runs in one transaction
// and answers 1 when it completed or had nothing to do, 0 when it failed (its work undone, its errors logged).
#include "engine/platform/db/Currency.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class clsGestione;
namespace vornbase {
class clsString;
}
class clsMovimento;
class clsOpzioniRicalcolo;

// The readings of one table in memory: the sums by group and the values by unit.
struct clsLettureSomma {
    std::map<int, double> Gruppi;
    std::map<int, double> Unita;
};

// The readings of the financial year by type (0 budget, 1 actual), by table.
struct clsLettureMemoria {
    std::map<int, clsLettureSomma> Tipi[2];
};

// The readings that the application object holds until the next CaricaLettureSomma.
clsLettureMemoria& LettureInMemoria(const clsGestione& gestione);

int RicalcolaSommeLetture(clsGestione& gestione);
int CaricaLettureSomma(clsGestione& gestione);
bool RicalcoloLettureAutomatico(clsGestione& gestione);
[[nodiscard]] int CalcolaLetturaAutomatica(clsGestione& gestione, int idTabella, int passo, int modo, int a, int b);

int RicalcolaPeriodi(clsGestione& gestione);
int RicalcolaImporti(clsGestione& gestione, int passo);
int RicalcolaTotali(clsGestione& gestione);
int RicalcolaSaldi(clsGestione& gestione);
[[nodiscard]] int RicalcolaSaldiParziali(clsGestione& gestione, const std::string& numeratore,
                                         const std::string& denominatore, const std::string& condizione,
                                         bool perLetture);
void RicalcolaSaldiPersonali(clsGestione& gestione, const clsOpzioniRicalcolo& opzioni);
void ApplicaEsenzioniPersonali(clsGestione& gestione, const std::string& condizione);

int AggiornaMovimentiDerivati(clsGestione& gestione, const std::string& tipi);
// The derived entries of one undivided entry of the management account, for the chapter (0: its own), the old ones
// deleted first when asked; `contatore` receives the number derived. 0 when the split was refused.
int DividiMovimento(clsGestione& gestione, int idMovimento, int idCapitolo, bool cancella, int& contatore);
// The guarded split of one entry: a chapter met again on its own path is refused (0).
int GeneraDerivatiMovimento(clsGestione& gestione, const clsMovimento& movimento, int idCapitolo, bool cancella,
                            int& contatore, std::vector<int>& pila);
int DividiMovimentoPerTipo(clsGestione& gestione, const clsMovimento& movimento, int idCapitolo, bool cancella,
                           int& contatore, std::vector<int>& pila);
void DividiCoPersone(clsGestione& gestione, const clsMovimento& movimento, int& contatore);
void DividiCapitoliDerivati(clsGestione& gestione, const clsMovimento& base, int idCapitolo, bool cancella,
                            int& contatore, std::vector<int>& pila);
void DividiImportiDerivati(clsGestione& gestione, const clsMovimento& base, int idCapitolo, bool cancella,
                           int& contatore, std::vector<int>& pila);
bool InserisciMovimentoDerivato(clsGestione& gestione, const clsMovimento& base, const clsMovimento& quota,
                                int& contatore, int idCapitolo, int idUnita, int idPersona, int idRata, bool cancella,
                                const std::string& noteBrevi, const std::string& dettaglio, std::vector<int>& pila);
void DividiVersamentoUnita(clsGestione& gestione, const clsMovimento& movimento, int& contatore,
                           const std::vector<int>& unita);
[[nodiscard]] int VerificaMovimentiDivisi(clsGestione& gestione);

// The owner's, tenant's and usufructuary's parts of an amount by the chapter's shares, in ten-thousandths: the
// tenant's and usufructuary's by the truncating product and quotient, the owner's what they leave. All shares 0
// give the whole to the role the person holds (role 0 owner, 1 tenant, 2 usufructuary).
struct ImportiTitoli {
    db::Currency Pro;
    db::Currency Aff;
    db::Currency Usu;
};
ImportiTitoli DividiTitoli(db::Currency importo, db::Currency pro, db::Currency aff, db::Currency usu, int ruolo);

// The number of splits of advances ('B') since the start; the driver reads it.
int& AccontiDivisi(const clsGestione& gestione);

// The calculated tables' formulas evaluated for every key of the balances of the management account and added to
// them; 1 done or nothing to do.
int RicalcolaTabelleCalcolate(clsGestione& gestione);

// The instalment step: the plan of the normal deadlines rebuilt when instalments are in scope.
int RicalcolaRate(clsGestione& gestione);
// The plan over the normal deadlines given; their earlier rows must be gone. Raises when a row is not written.
void CalcolaRate(clsGestione& gestione, const std::vector<int>& idRate);

// Late-payment interest: one actual entry per unit and person on the interest chapter.
int CalcolaInteressiMora(clsGestione& gestione);
// The interest, in ten-thousandths, of a sum of amount-days (ten-thousandths); 0 up to the allowance.
std::int64_t CalcolaInteresse(clsGestione& gestione, std::int64_t somma);
[[nodiscard]] int RegistraInteresse(clsGestione& gestione, int idCapitolo, int idUnita, int idPersona, std::int64_t interesse,
                      double data);

// Reminders: Solleciti rebuilt and the reminder instalment set to what is owed.
int RicalcolaSolleciti(clsGestione& gestione);
// "update table set column=X", of the management account when asked; 0 when it failed.
[[nodiscard]] int ArrotondaColonna(clsGestione& gestione, const std::string& tabella, const std::string& colonna, bool soloGestione);

// The balances carried in against the previous year's final balances (a warning only); always 1.
int VerificaRiportoSaldi(clsGestione& gestione);
// The allocation of each type against its entries within the year's tolerance; 0 when beyond it.
[[nodiscard]] int VerificaTotali(clsGestione& gestione);

// The ownership periods of each unit chained over the financial year; units whose first period has no owner
// reported. 0 when it could not run.
[[nodiscard]] int VerificaSubentri(clsGestione& gestione);

// Every outcome flow not set aside read for its condominium (by billing profile, else its own): 1, or 0 when some
// flows had no condominium and were set aside (Errato) and listed. Each flow marks all its rows or, said, none.
int ElaboraEsitiMAV(clsGestione& gestione);
// The receipts of one outcome flow's text mark the current condominium's MAV rows collected; 0, or -1 when a row
// could not be written (the rows before it stay written: the caller's transaction undoes them).
int LeggiFlussoEsitiMAV(clsGestione& gestione, int idEsito, const vornbase::clsString& testo);

// The income-statement items of the year from its actual entries (amounts entered by hand kept); 1 done.
int RicalcolaVociCE(clsGestione& gestione);
// Adds the amount to the running total and to the item's final amount (replaces it when assigning); 0 with no item
// or a zero amount. Raises when the statement fails.
int AggiornaFinaleVoce(int idVoce, db::Currency importo, db::Currency& totale, bool assegna);

// The balance-sheet items of the year rebuilt with their explanation lines, and bErroreSP set and stored (also
// when the step fails, whose work is then undone); 1 done, 0 failed.
int RicalcolaVoci(clsGestione& gestione);
// The sum of the printed balance-sheet items of the year, each final amount by its sign; raises when it cannot be
// read.
db::Currency SbilancioStatoPatrimoniale(clsGestione& gestione);
// Warns of a non-zero sum of the year's account registrations neither linked to an entry nor balances.
void VerificaGiroConti(clsGestione& gestione);
// Sets bErroreSP by the sheet's balance (left set when it raises); when it does not square, warns and lists the
// instalment payments collected before the year.
void VerificaStatoPatrimoniale(clsGestione& gestione);

// One check: its title and one line per row found (the listed columns joined by " - ") at level errore; 1 when the
// query gives no row. Raises when the query cannot be read.
[[nodiscard]] int VerificaDaQuery(clsGestione& gestione, const std::string& sql, const std::string& colonne,
                                  const std::string& titolo);
// The repairs and checks of the management account's archives (of the whole archive when asked): 1 when no check
// found anything, 0 when one did (the repairs stay) or when the step failed (undone).
[[nodiscard]] int VerificaArchiviGestione(clsGestione& gestione, bool tutto);
// The rows whose condominium, year or management account no longer exists deleted; 0 when it failed.
[[nodiscard]] int EliminaSchedeCancellate();
// The balances and instalment rows of no management account deleted; 1 done.
int PuliziaArchivi(clsGestione& gestione);

// The driver. Deletes the derived entries of the management account.
int CancellaMovimentiDerivati(clsGestione& gestione);
// The counters of budget and actual entry numbers set to the highest numbers in use.
int AggiornaProgressivi(clsGestione& gestione);
// One run with the options: 1 when every counted step succeeded. Raises "Azione annullata" when the user stops it at
// the closed-account question.
int RicalcolaGestione(clsGestione& gestione, const clsOpzioniRicalcolo& opzioni);
// The listed management accounts of the current year one after another, each by its state; false when the year
// cannot be found again or when an account's run did not complete (said in the log and in an error message, which
// names those accounts).
[[nodiscard]] bool RicalcolaGestioni(clsGestione& gestione, const std::vector<int>& ids, bool soloSaldiPersonali);
// The milliseconds of each counted step of the last run, in step order.
std::vector<double>& TempiPassi();
// The attempts the last run took (0 before any).
int TentativiRicalcolo();
// Asks for the state of the current management account and stores it (0 when nothing is chosen).
void ScegliStatoGestione(clsGestione& gestione);

// What the rules call of the recalculation, on the application object.
bool RicalcolaGestione(clsOpzioniRicalcolo& opzioni);
