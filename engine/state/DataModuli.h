#pragma once
// The three data modules of the program: the main one (connection, archive start-up and global tables), the
// condominium's and the financial year's. Each is created once, in that order, and destroyed in reverse.
#include "engine/VornBase/clsString.h"
#include "engine/platform/db/TDataModule.h"

#include <functional>
#include <string>

namespace db {
class TADOConnection;
class TADOQuery;
class TADOTable;
class TCustomADODataSet;
class TDataSet;
class TDataSource;
class TField;
struct TDateTime;
}  // namespace db

namespace vornbase {
class clsStrings;
}

// Set when the archive cannot be opened or the program is about to close by itself; while it is set the data
// modules open nothing.
extern bool bArchiviChiusi;
// The search text of the condominium list.
extern vornbase::clsString FiltroCondomini;
// The flow types under their code of Flussi.Tipo and the dossier dispatch types under their letter of
// Fascicoli.Tipo, in the order they are offered.
extern const vornbase::clsStrings TipiFlusso;
extern const vornbase::clsStrings TipiInvioFascicolo;

// Set by the instalments form while it creates instalments: posting one does not renumber the due dates.
extern bool bCreazioneRate;

class TdamCondavero : public db::TDataModule {
public:
    TdamCondavero();
    ~TdamCondavero() override;

    // Connects, checks and brings the archive up to date, opens the marked tables; whether the connection is up.
    [[nodiscard]] bool ApriArchivi();
    void FiltraCondomini(const vornbase::clsString& testo);

    db::TADOConnection* dbCondavero = nullptr;
    db::TADOTable* tblFornitori = nullptr;
    db::TADOTable* tblCondomini = nullptr;
    db::TDataSource* datCondomini = nullptr;
    db::TADOTable* tblDefaults = nullptr;
    db::TADOTable* tblParametri = nullptr;
    db::TADOTable* tblAggiornamento = nullptr;
    db::TADOTable* tblOperatori = nullptr;
    db::TADOTable* tblAliasMobile = nullptr;
    db::TADOTable* tblAllegatiCondominio = nullptr;

    bool bAttivo = false;
    bool bSoloFornitoriCondominio = false;
    vornbase::clsString TipoFascicoloPredefinito;
    int UltimoCondominio = -1;

private:
    // The condominium the program stood on, on the year it held, when the condominiums' cursor began to move.
    int condominioLasciato_ = 0;

    void Dichiara();
    void DataModuleCreate();
    void tblCondominiNewRecord(db::TDataSet* dataSet);
    void tblCondominiBeforePost(db::TDataSet* dataSet);
    void tblCondominiBeforeScroll(db::TDataSet* dataSet);
    void tblCondominiAfterScroll(db::TDataSet* dataSet);
    void tblCondominiFilterRecord(db::TDataSet* dataSet, bool& accetta);
    void tblDefaultsBeforePost(db::TDataSet* dataSet);
    void tblDefaultsAfterPost(db::TDataSet* dataSet);
    void tblParametriNewRecord(db::TDataSet* dataSet);
    void tblParametriBeforePost(db::TDataSet* dataSet);

public:
    // Rules of suppliers, causali, dossiers, flows, e-invoices, operators, deadlines, modules and lookup types
    // (RegoleCondavero.cpp).
    void LegaRegoleCondavero();
    // How posted suppliers join the current condominium: 0 ask and offer to stop asking, 1 without asking, 2 ask.
    int SceltaFornitoriCondominio = 0;

    // The account routines the archive upgrade calls.
    void LegaRegoleConti();
};

// While one lives, the condominium's person lists read their rows again once, when the last one ends, instead of
// after every post: a paste of many persons costs one reading, not one per person.
class clsRinvioListePersone {
public:
    clsRinvioListePersone();
    ~clsRinvioListePersone();
    clsRinvioListePersone(const clsRinvioListePersone&) = delete;
    clsRinvioListePersone& operator=(const clsRinvioListePersone&) = delete;
};

class TdamCondominio : public db::TDataModule {
public:
    TdamCondominio();
    ~TdamCondominio() override;

    db::TADOTable* tblEsercizi = nullptr;
    db::TDataSource* datEsercizi = nullptr;
    db::TADOTable* tblGestioni = nullptr;
    db::TDataSource* datGestioni = nullptr;
    db::TADOTable* tblGruppi = nullptr;
    db::TADOTable* tblPersone = nullptr;
    db::TADOTable* tblConti = nullptr;
    db::TADOTable* tblMovCC = nullptr;
    db::TADOTable* tblLavori = nullptr;

    bool bDaVerificare = false;
    bool bDaAltriEsercizi = false;
    char cFiltroStatoLavori = 0;
    int nFiltroRigheEstratto = 1;

private:
    void Dichiara();
    void tblEserciziAfterScroll(db::TDataSet* dataSet);
    void tblGestioniBeforePost(db::TDataSet* dataSet);

public:
    // Rules of units, ownership periods, groups, persons and co-persons (RegoleAnagrafica.cpp).
    void LegaRegoleAnagrafica();
    // Rules of meetings, participants, resolutions and votes (RegoleAssemblee.cpp).
    void LegaRegoleAssemblee();
    // Rules of works, history notes, maintenance, policies, attachments, web texts and sections (RegoleRegistri.cpp).
    void LegaRegoleRegistri();

    // Rules of accounts, registrations and bank statements.
    void LegaRegoleConti();
};

class TdamEsercizio : public db::TDataModule {
public:
    TdamEsercizio();
    ~TdamEsercizio() override;

    // Re-links an entry cursor (type 1 actual, else budget): by chapter or plainly, for a table (>0), for the
    // chapters without one (<0) or all (0), keeping it open when asked, with or without derived entries.
    void FiltraMovimenti(int tipo, bool perCapitolo, int tabella, bool mantieniAperto, bool mostraDerivati);
    // The withholding total and the payments of the current actual entry (of its base entry for a derived one);
    // never raises. False, the user told, when the withholding or the payments could not be brought up to date.
    [[nodiscard]] bool AggiornaPagamentiMovimento();
    // Registers the payment of the current actual entry on the account (0: the registration routine chooses);
    // true when something was registered. A failure undoes the registration and throws, with the reason. With a day
    // (a bank statement's row) the payment proposes it.
    bool RegistraMovimentoCC(int idConto, const db::TDateTime* data = nullptr);
    // Rules of the entries, their registrations and withholding rows.
    void LegaRegoleMovimenti();

    db::TADOTable* tblTabelle = nullptr;
    db::TDataSource* datTabelle = nullptr;
    db::TADOTable* tblLetture = nullptr;
    db::TADOTable* tblCapitoli = nullptr;
    db::TADOTable* tblCapConti = nullptr;
    db::TADOQuery* sqlFiltroMovCons = nullptr;
    db::TADOQuery* sqlFiltroMovPrev = nullptr;
    db::TADOTable* tblMovimentiConsuntivo = nullptr;
    db::TADOTable* tblMovimentiPreventivo = nullptr;
    db::TADOTable* tblRegistro = nullptr;

    vornbase::clsString sFiltroTipiCapitolo;
    int idFiltroTabella = 0;
    bool bRegistrazioneAutomatica = false;
    bool bNoChiediRitenuta = false;
    bool bCreazioneTabelle = false;
    bool bDaVerificare = false;
    bool bDaAltriEsercizi = false;

private:
    void Dichiara();
    void DataModuleCreate();

public:
    // Rules of tables, periods, readings, chapters, items, due dates, MAV, exceptions and exemptions
    // (RegoleEsercizio.cpp).
    void LegaRegoleEsercizio();
};

extern TdamCondavero* damCondavero;
extern TdamCondominio* damCondominio;
extern TdamEsercizio* damEsercizio;

// The rules that bind the data sets' events to the business routines, and the start's steps that call them, live
// on the floor above (engine/rules), which installs them before it makes the modules. A module binds its rules once
// its data sets are declared, before they open; the start runs its step once the archive is open (Condavero) or the
// last condominium chosen again (Esercizio).
struct clsRegoleModuli {
    std::function<void(TdamCondavero&)> Condavero;
    std::function<void(TdamCondominio&)> Condominio;
    std::function<void(TdamEsercizio&)> Esercizio;
    std::function<void()> AvvioCondavero;
    std::function<void()> AvvioEsercizio;
};
void InstallaRegoleModuli(clsRegoleModuli regole);

// An entry saved or deleted moves its account's balances: the account is to recalculate until its next complete run.
void SegnaDaRicalcolare(int idGestione);

// True while the three context cursors are being moved to a management account.
bool UltimaSceltaSospesa();

// A supplier as its lists show it: the firm's name, its type in parentheses when it has one.
std::string TestoFornitore(const std::string& ditta, const std::string& tipo);
// The amounts held as real numbers (or as decimals of no declared places) of any data set on the program's
// connection are shown with two decimals and thousands marks unless their data set gives them a format of its own.
void FormatoImporto(db::TField& field);
// Decimal columns and the amounts held as real numbers are shown with two decimals and thousands marks
// ("1.525,00"), the readings and their sums with four; a grid or an edit not being typed in shows them so. The other
// real columns (shares and factors) keep their plain form.
void FormatiNumeri(db::TDataSet* tabella);
