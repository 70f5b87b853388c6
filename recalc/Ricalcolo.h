#pragma once
// The allocation steps of a recalculation, as operations on the application object. Each runs in one transaction
// and answers 1 when it completed or had nothing to do, 0 when it failed (its work undone, its errors logged).
#include "platform/db/Currency.h"

#include <map>
#include <string>
#include <vector>

class clsGestione;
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
int CalcolaLetturaAutomatica(clsGestione& gestione, int idTabella, int passo, int modo, int a, int b);

int RicalcolaPeriodi(clsGestione& gestione);
int RicalcolaImporti(clsGestione& gestione, int passo);
int RicalcolaTotali(clsGestione& gestione);
int RicalcolaSaldi(clsGestione& gestione);
int RicalcolaSaldiParziali(clsGestione& gestione, const std::string& numeratore, const std::string& denominatore,
                           const std::string& condizione, bool perLetture);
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
int VerificaMovimentiDivisi(clsGestione& gestione);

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

// What the business rules call of the recalculation. These are least forms until the recalculation engine is
// built: no account is ever reported recalculated, so nothing is closed on their word.
// Recalculates the current management account with the options; true when the run completed. Least form: false.
bool RicalcolaGestione(clsOpzioniRicalcolo& opzioni);
// Recomputes the paid amounts of one entry (0: all of the chapter, or of the account). Least form: the paid
// amounts and dates from the registrations only.
void AggiornaPagamenti(int idMovimento, int idCapitolo);
// The check of unit groups and ownership periods of the condominium (0: all); 1 when sound. Least form: 1.
int VerificaGruppi(int idCondominio);
