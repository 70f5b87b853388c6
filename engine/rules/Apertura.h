#pragma once
// The opening of the financial year that follows the current one, or the update of that year when it exists: its
// structure, its management accounts with their balances, budget and instalment due dates, and the allocation
// exceptions, written whole or not at all.
#include "engine/state/Gestione.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataModule.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}

// The data module of the opening: data sets on the old year (the condominium module's current year) and on the new
// one, opened together by the opening and closed at its end, with the rules that give new rows their defaults.
class TdamApertura : public db::TDataModule {
public:
    TdamApertura();

    // Opens the year after the current one (or updates the derived year the current one names) from the current
    // year of the main context; true when the whole opening was written. The increase is the budget multiplier of
    // the chapters without an increase of their own (1.0000 for none).
    bool AperturaEsercizio(const vornbase::clsString& sDescrizione, db::TDateTime dInizio, db::TDateTime dFine,
                           bool bCopiaTabelle, bool bCopiaCapitoli, bool bCopiaLetture, bool bSaldiGestioni,
                           bool bCopiaEccezioni, bool bCopiaVoci, bool bRiportoPreventivo,
                           db::Currency cIncrementoPreventivo, bool bPreventivoDaConsuntivo);
    // A management account of the new year (the current row of tblEserciziNew) made from the old account the data
    // set stands on: its name, type and personal budget flag, the defaults of a new account otherwise; its id.
    int NuovaGestione(db::TDataSet* gestioni);

    // The context of the new year and of the account being carried.
    clsGestione GestioneNuova;
    // Recalculates the old year's accounts before anything is written; the opening stops, saying kRicalcoloMancato,
    // when it answers false (a run that failed or never ran). The year-opening form shows the recalculation window.
    std::function<bool()> Ricalcolo;
    // The milliseconds of each step of the last opening, in step order.
    std::vector<std::pair<std::string, double>> TempiPassi;

    // The old year: its management accounts (walked by the carry-over, each row the main context's account), and,
    // read only, its tables, chapters, items, the accounts' due dates and the chapters' derived links.
    db::TADOTable* tblGestioni = nullptr;
    db::TADOTable* tblTabelle = nullptr;
    db::TADOTable* tblCapitoli = nullptr;
    db::TADOTable* tblVoci = nullptr;
    db::TADOTable* tblVociCE = nullptr;
    db::TADOTable* tblRate = nullptr;
    db::TADOQuery* sqlCapitoliDerivati = nullptr;
    // The new year: the condominium's years (the new one appended or found here) and the rows made in it.
    db::TADOTable* tblEserciziNew = nullptr;
    db::TADOTable* tblGestioniNew = nullptr;
    db::TADOTable* tblTabelleNew = nullptr;
    db::TADOTable* tblCapitoliNew = nullptr;
    db::TADOTable* tblVociNew = nullptr;
    db::TADOTable* tblVociCENew = nullptr;
    db::TADOTable* tblCapitoliDerivatiNew = nullptr;
    db::TADOTable* tblPeriodiNew = nullptr;
    db::TADOTable* tblRateNew = nullptr;
    db::TADOTable* tblMovimentiNew = nullptr;

private:
    void Dichiara();
    void tblGestioniAfterScroll(db::TDataSet* dataSet);
    // The main context back on the condominium module's rows when the old accounts' walk moved it.
    void RipristinaContesto();
};

inline constexpr const char* kRicalcoloMancato =
    "L'Esercizio non \xE8 stato aperto n\xE9 aggiornato: il ricalcolo delle Gestioni dell'Esercizio che si chiude "
    "non \xE8 stato completato, e i saldi da riportare non sarebbero quelli delle ultime registrazioni.\n\n"
    "Completa il ricalcolo (correggendo gli errori elencati) e ripeti l'apertura.";

inline constexpr const char* kNessunEsercizio =
    "Apri prima l'Esercizio che si chiude: il nuovo Esercizio si apre da quello corrente.";

// The module of the open year-opening form; null when the form is closed.
extern TdamApertura* damApertura;

// The budget multiplier of a chapter: 1 + increase/100, the hundredths of a percent kept and the rest dropped; the
// given multiplier when the chapter has no increase (null).
db::Currency MoltiplicatorePreventivo(const db::Currency* incremento, db::Currency globale);
// The budget amount: total times multiplier, the rest dropped toward zero; false when it does not fit.
bool ImportoPreventivo(db::Currency totale, db::Currency moltiplicatore, db::Currency& importo);
// "Esercizio 2025", or "Esercizio 2024/2025" when the two days fall in different years.
std::string DescrizioneNuovoEsercizio(db::TDateTime inizio, db::TDateTime fine);
