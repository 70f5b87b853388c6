#pragma once
// The application object of the main program: the current condominium, financial year and management account,
// the options of that context, the recalculation options and log, and the placeholder table.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/clsOpzioniRicalcolo.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/platform/db/Currency.h"

#include <map>
#include <string>
#include <vector>
#include <utility>

namespace db {
class TDataSet;
}

// The three ids of the context and the named counters of a management account.
class clsCondavero {
public:
    // Advances the named counter of the account and gives the new value, in one statement so that two
    // workstations never share a number. An id of 0 stands for the current one, but another account named alone
    // keeps its own condominium and year. Advanced by `quanti`, it gives the last of the numbers taken.
    int ProssimoContatore(const vornbase::clsString& nome, int idCondominio, int idEsercizio, int idGestione,
                          int quanti = 1);
    // Brings the entry counters "M0" and "M1" of the current account to the highest number of its entries, each on
    // its one row; with `soloInAumento` a counter already higher stays, so a number handed out is never given again.
    void AllineaContatoriMovimenti(bool soloInAumento);

    int idCondominio = 0;
    int idEsercizio = 0;
    int idGestione = 0;
};

class clsGestione : public condavero::clsVCLApplication, public clsCondavero {
public:
    clsGestione();
    // A further application object reading its settings from the file (the year opening's, tests).
    explicit clsGestione(const std::string& settingsPath);
    ~clsGestione() override;

    // The start hook: loads the voice settings, opens the condominium list, records the day of the start, greets
    // the user.
    void OnStart() override;
    // "Condavero ti augura " and the phrase of the hour (0 to 23), then the reminders.
    static vornbase::clsString Saluto(int ora);

    // Framework answers.
    bool ShowMessage(const vornbase::clsString& text, bool warning, bool question = false) override;
    void ShowProgress(const vornbase::clsString& text) override;
    bool SendSupportRequest(const vornbase::clsString& caption, vornbase::clsString& description,
                            vornbase::clsString& email, const vornbase::clsString& prompt,
                            const vornbase::clsString& unused, bool askEmail) override;
    int ConfigureVoiceAssistant() override;
    QPixmap* GetImage(int number) override;

    // The value of a parameter: the first Parametri row with the code, else its built-in default.
    vornbase::clsString LeggiParametro(const vornbase::clsString& codice) const;
    // The password typed (not its digest); empty when cancelled.
    vornbase::clsString ChiediPassword();
    // Fills the list with the chosen (or all) management accounts of the current year; the ids joined with ",".
    vornbase::clsString ScegliGestioni(vornbase::clsCInts* ids, bool scegli);
    // True when the account is open, or the user chooses to go on; else false, or "Azione annullata" raised.
    [[nodiscard]] bool ControllaGestioneChiusa(bool solleva);

    // Counters. A number that cannot be handed out raises: the entry is not saved with a number another has.
    int ProssimoNumeroMovimento(int tipo, int idCond, int idEse, int idGes);
    // Inside a post the number is handed out as the post's last statement before its commit, so that the
    // counter's row stays locked for milliseconds and the numbers follow the order of the commits.
    void NumeraMovimento(db::TDataSet* dataSet);
    // Inside a post the same; outside one the number is taken and the entry saved in one transaction (a save that
    // fails takes the number back).
    void NumeraRicevuta(db::TDataSet* dataSet);
    void AzzeraContatoriMovimenti();

    // Progress log of the recalculation.
    void LogRicalcolo(int livello, const vornbase::clsString& messaggio);
    // The failed operation's line, then the error's, at level error; false, for the caller to answer.
    bool LogFallimento(const char* operazione, const char* errore);
    // An exception's text for the log, converted once: the database's messages are UTF-8, the program's own
    // Windows-1252.
    static vornbase::clsString TestoErrore(const char* testo);
    // The user is told at once, or, while a run keeps the others' writes out, once it lets them go
    // (MostraSegnalazioniRinviate); with bIntestazione the log takes it.
    void SegnalaRicalcolo(int livello, const vornbase::clsString& messaggio);
    void MostraSegnalazioniRinviate();
    vornbase::clsString UltimaRigaLog() const;

    // Closing of the current management account and the Freccia codes of the persons (0: every person of the
    // condominium without one); with the rules, in engine/rules.
    bool ChiudiGestione();
    // False (nothing written) when a code could not be stored.
    [[nodiscard]] bool GeneraCodiciFreccia(int idPersona);
    // Readings rows of a table or a unit, kinds from the first to the last, both included; with the routines, in
    // engine/routines.
    bool AggiornaLettureTabella(int idTabella, int tipoDa, int tipoA);
    bool AggiornaLettureUnita(int idUnita, int tipoDa, int tipoA);
    bool AggiornaLettureUnita(const std::vector<int>& unita, int tipoDa, int tipoA);

    // Copies the current management account into a new one of its year, named by the user: the row, the budget
    // and actual entries, the instalments and the results of the recalculation, in one unit of work (registrations
    // of payments are not copied). The new account becomes the current one; the accounts form opens after. With
    // the rules, as the next.
    void DuplicaGestione();
    // The rows of the four result tables of an account appended to another (the current one for 0); false when
    // the database refused.
    bool CopiaRicalcoli(int idGestioneDa, int idGestioneA = 0);

    // Operator login: true when the program may go on.
    bool AccessoOperatore();
    void RegistraRichiestaAssistenza(const vornbase::clsString& titolo, const vornbase::clsString& email,
                                     const vornbase::clsString& testo);

    // Chapters, causali and groups with a fixed role in the context.
    int CapitoloRateAcconti(bool singolo, bool versamenti);
    bool CapitoliMAV(int& idCapMAV, int& idCapSpeseMAV);
    int CausaleVersamentoCondomini();
    int CapitoloInteressi();
    int CapitoloSaldi();
    vornbase::clsString GruppiDerivatiPrincipali();
    bool ImpostaGestioneCorrente(int idGes);
    [[nodiscard]] int RegistraVersamento(int idPersona, int idUnita, double data, db::Currency importo,
                           const vornbase::clsString& note, int idRata);

    vornbase::clsCStrings RigheLog;
    // While true, SegnalaRicalcolo keeps its messages for later, by level.
    bool bRinviaSegnalazioni = false;
    std::vector<std::pair<int, vornbase::clsString>> SegnalazioniRinviate;
    bool bErroreRiparto = false;
    bool bErroreSP = false;
    bool bSeparaAccontiRate = true;
    db::TDataSet* DataSetCondomini = nullptr;
    db::TDataSet* DataSetEsercizi = nullptr;
    db::TDataSet* DataSetGestioni = nullptr;
    double DataLavoro = 0;
    vornbase::clsStrings ValoriParametri;
    vornbase::clsStrings DescrizioniParametri;
    vornbase::clsString SimboloValuta;
    int idToEse = 0;
    int idToGes = 0;
    int idAmministratore = 0;
    int idCapitoloRate = 0;
    int idCapitoloAcconti = 0;
    int idLavoro = 0;
    vornbase::clsString TestoIdCondominio;
    vornbase::clsString TestoIdEsercizio;
    vornbase::clsString TestoIdGestione;
    vornbase::clsString NomeCondominio;
    vornbase::clsString IndirizzoCondominio;
    vornbase::clsString DescrizioneEsercizio;
    vornbase::clsString DescrizioneGestione;
    vornbase::clsString CFCondominio;
    vornbase::clsString InternoCondominio;
    vornbase::clsString TestoAmministratore;
    vornbase::clsString CFAmministratore;
    vornbase::clsString TestoHeader;
    vornbase::clsString TestoFooter;
    vornbase::clsString SfondoHeader;
    int SfondoDmm = 0;
    int SfondoMargineDmm = 0;
    int SfondoPanel = 0;
    int SfondoPos = 0;
    vornbase::clsStrings TabellaMacro;
    vornbase::clsString FirmaLogo;
    int FirmaDmm = 0;
    int FirmaMargineDmm = 0;
    int FirmaPos = 0;
    vornbase::clsString DescrizioneEsercizioCollegato;
    int CifreLetture = 3;
    int Stato = 0;
    bool CalcolaInteressi = false;
    bool bRateConsuntivo = false;
    bool NoRateNegative = false;
    double Inizio = 0;
    double Fine = 0;
    double InizioGes = 0;
    double FineGes = 0;
    double FineInteressi = 0;
    clsOpzioniRicalcolo Opzioni;
    db::Currency ArrRate;
    db::Currency MinimoRate;
    db::Currency Interessi;
    db::Currency FrancImp;
    db::Currency FrancGiorni;
    int TipoArrRate = 0;
    char SaldiPositivi = 0;
    char SaldiNegativi = 0;
    // Type letter of every chapter of the current financial year, by chapter id.
    std::map<int, char> TipiCapitolo;
    int idAmministratoreOperatore = 0;
    // The operator name of the framework part.
    vornbase::clsString NomeOperatore;

private:
    // Marks the field and leaves its number to the end of the post under way; false when none is.
    bool NumeraAlTermine(db::TDataSet* dataSet, const char* campo, const vornbase::clsString& contatore);

    void Costruisci();
};

// The application object of the program, registered before any other.
extern clsGestione Gestione;

// The product's name as the boxes show it.
inline constexpr const char* kNomeProdotto = "Condavero";
