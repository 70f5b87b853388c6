#pragma once
// The program's one top-level window: the MDI parent of every record form, with the menus, the bar of large
// buttons, the status panel and the commands.
#include "engine/VornBase/clsString.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/Forms.h"

#include <functional>
#include <map>

class QToolButton;
class QToolBar;

namespace vcl {
class TAction;
class TActionList;
class TImageList;
class TLabel;
class TMainMenu;
class TPanel;
class TProgressBar;
class TTimer;
}  // namespace vcl

namespace condavero {
class TVornButton;
}  // namespace condavero

class TfrmMain : public vcl::TForm {
public:
    explicit TfrmMain(QWidget* owner = nullptr);
    ~TfrmMain() override;

    // The start window: news, privacy consent, first-run question; the program ends without the consent.
    void MostraNotizie();
    // Says that the program will close and closes it.
    void ChiudiProgramma();
    void NuovoCondominioExecute();
    // Runs the handler of the command of that name; false when there is none or it is disabled.
    bool EseguiComando(const char* nome);
    vcl::TAction* Azione(const char* nome) const;

    void timNewsTimer();
    void lblStato1Click();
    void cmdToolsClearCacheClick();
    void cmdToolsScreenShotClick();
    void cmdToolsPrevFormClick();
    void cmdToolsNextFormClick();

    // The commands that open the form of the context's level (condominiums, years, management accounts, entries)
    // follow the context: one whose form is not in this version is off.
    void AggiornaComandiContesto();

    // The picture of the recalculation and balance-sheet buttons: highlighted when the figures need work.
    void ImpostaAvvisoRicalcolo(bool daRicalcolare);
    void ImpostaAvvisoPatrimoniale(bool daVerificare);

    // The restore shared by the restore and the comparison: asks the package and the confirmation, restores it
    // into the live database (destination empty) or into the comparison's copy; true when the user confirmed.
    bool RipristinaArchivi(const vornbase::clsString& destinazione, bool riconnetti);
    // The download-progress callback of the remote assistance: kibibytes and percentage in the status.
    void ProgressoDownload(long long trasferiti, long long totale);
    // A click on the general progress bar: the left button times the data access, the right one runs the SQL
    // console's warning.
    void barStatoMouseDown(Qt::MouseButton pulsante);
    // A click on the management account's state bar: the user picks the account's state.
    void barStatoGestioneMouseDown();

    // Whether the left Shift key is down now; tests replace it.
    std::function<bool()> ShiftSinistro;
    // The address of the user group page.
    vornbase::clsString IndirizzoGruppoUtenti() const;

    // The clock the timer reads; tests move it. Empty: the real clock.
    std::function<db::TDateTime()> Orologio;
    // The daily automatic backup: the package made, empty when it failed (told); tests count it. Empty: the
    // engine's backup of the archives.
    std::function<vornbase::clsString()> BackupAutomatico;

    bool bNuovoCondominio = false;
    bool bCreazioneFacilitata = false;

    vcl::TActionList* act = nullptr;
    vcl::TMainMenu* mnu = nullptr;
    vcl::TImageList* img = nullptr;
    // The bar of large buttons; the buttons that do not fit are in its overflow menu.
    QToolBar* qfacntToolBar = nullptr;
    vcl::TPanel* panStatus = nullptr;
    vcl::TProgressBar* barStato = nullptr;
    vcl::TLabel* lblStato0 = nullptr;
    vcl::TLabel* lblStato1 = nullptr;
    vcl::TProgressBar* barStatoGestione = nullptr;
    QToolBar* tlbTools = nullptr;
    QToolButton* cmdToolsPrevForm = nullptr;
    QToolButton* cmdToolsScreenShot = nullptr;
    QToolButton* cmdToolsNextForm = nullptr;
    QToolButton* cmdToolsClearCache = nullptr;
    QToolButton* cmdToolsAssistenza = nullptr;
    QToolButton* cmdToolVoice = nullptr;
    vcl::TLabel* lblClock = nullptr;
    vcl::TTimer* timNews = nullptr;
    condavero::TVornButton* cmdRicalcolo = nullptr;
    condavero::TVornButton* cmdPatrimoniale = nullptr;

private:
    void CreaComandi();
    void CreaMenu();
    void CreaBarraPulsanti();
    void CreaPannelloStato();
    void Esegui(const char* nome);
    // Turns the command on or off; off, its tool tip ends with the reason.
    void ImpostaComando(vcl::TAction* azione, const char* motivo);
    void ApriFormComando(const char* form);
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    // Speaks the tool tip about to show, when the hints' voice is on.
    static void evnDefaultShowHint(QObject* destinatario);
    db::TDateTime Adesso() const;

    std::map<QString, void (TfrmMain::*)()> handlers_;
    bool primaAttivazione_ = true;
    int ultimoMinuto_ = 100;
    int giornoBackup_ = 0;
    bool orologioInCorso_ = false;
    bool tickInCorso_ = false;
    bool chiusa_ = false;
    int immagineRicalcolo_ = -1;
    int immaginePatrimoniale_ = -1;
    int avvisoRicalcolo_ = -1;
    int avvisoPatrimoniale_ = -1;

    void actEserciziExecute();
    void actGestioniExecute();
    void actMovimentiConsuntivoExecute();
    void actMovimentiPreventivoExecute();
    void actAperturaExecute();
    void actFlussiFiscaliExecute();
    void actRicalcoloExecute();
    void actRinumeraProgressiviExecute();
    void actAssistenteVocaleExecute();
    void ScadenzeVerificaExecute();
    void actCambiaPasswordExecute();
    void actArchiviazioneRemotaArchiviExecute();
    void actLezioniExecute();
    void HelpAbout1Execute();
    void AiutoHtmlExecute();
    void EsciExecute();
    void WindowArrange1Execute();
    void WindowCascade1Execute();
    void WindowMinimizeAll1Execute();
    void WindowTileHorizontal1Execute();
    void WindowTileVertical1Execute();
    void EditCut1Execute();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void RebuildExecute();

    // Archive and support commands (ComandiArchivi.cpp).
    void actRestoreExecute();
    void actConfrontaArchiviExecute();
    void actBackupExecute();
    void actBackupFascicoliExecute();
    void actRicreaIndiciExecute();
    void actPulisciArchiviExecute();
    void actInterrogazioniSQLExecute();
    void actCartelleArchiviExecute();
    void actEsportaExecute();
    void actEsportaTuttiExecute();
    void Esporta(bool tutti);
    void actImportaExecute();
    void EliminaCondominioExecute();
    void EliminaEsercizioExecute();
    void EliminaGestioneExecute();
    void actEliminaTabellaExecute();
    void actAggiornaExecute();
    void actInviaArchiviExecute();
    void actAssistenzaRemotaExecute();
    void ChiusuraGestioneExecute();

    // Data-repair commands (ComandiDati.cpp).
    void actSpostaMovimentiExecute();
    void actIgnoraMovimentiExecute();
    void actSostituisciPersonaExecute();
    void actAccorpaCapitoliExecute();
    void actAccorpaTabelleExecute();
    void actAccorpaGruppiExecute();
    void actAccorpaFornitoriExecute();
    void actCopiaRateExecute();
    void actCopiaMovimentiExecute();
    void actCopiaMovimentiPreventivoConsuntivoExecute();
    void actCopiaMovimentiConsuntivoPreventivoExecute();
    void actRicalcolaPagatoExecute();
    void actAggiornaContatoriCondominioExecute();
    void cmdAggiornaUltimoSubentroExecute();
    void actRiordinaLettureExecute();
    void actCreaUnitaDaPersoneExecute();
    void actDuplicaGestioneExecute();
    void actCopiaCCExecute();

    // Data maintenance commands of the second series (ComandiDati.cpp).
    void actVerificaFornitoriExecute();
    void actRiposizionaAllegatiExecute();
    void actCopiaCapitoliExecute();
    void actCreaPagatoMovimentiExecute();
    void actSitoExecute();
    void actGruppoFBExecute();
    void actDoduvOzudadiExecute();
    void actEsitiMAVExecute();

    int ultimaPercentuale_ = 0;
};

extern TfrmMain* frmMain;
