#pragma once
// The recalculation dialog: the management accounts of the year with a yes/no choice each, the run over the chosen
// ones with its waiting panel and progress, and the logs of the runs of this process, browsable run by run.
#include "engine/state/Avanzamento.h"
#include "screen/common/forms/DefaultForm.h"

#include "engine/VornBase/clsCStrings.h"

#include <QElapsedTimer>

#include <memory>

class QTreeWidget;

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TProgressBar;
class TTimer;
}  // namespace vcl

namespace condavero {
class TVornDBGrid;
}

inline constexpr const char* kNessunaGestioneScelta =
    "Non hai scelto nessuna Gestione da ricalcolare: indica S\xEC sulle Gestioni che vuoi ricalcolare.";

class TfrmRicalcolo : public condavero::TfrmDefaultForm, public clsAscoltoRicalcolo {
public:
    explicit TfrmRicalcolo(QWidget* owner = nullptr);
    ~TfrmRicalcolo() override;

    void IniziaAvanzamento(int passi) override;
    void AvanzaPasso() override;
    void AggiungiLog(const vornbase::clsString& testo) override;
    vornbase::clsString TestoLog() override;

    void FormShow();
    void FormActivate();
    void FormClose();
    void dbgGestioniCellClick();
    void dbgGestioniDblClick();
    void cmdTuttiSClick();
    void cmdTuttiNoClick();
    void cmdRicalcolaClick();
    void cmdStampaClick();
    void cmdEsciClick();
    // -1 the previous run, +1 the next one.
    void cmdToolsPrevFormClick(int passo);
    void timAutoTimer();
    // Fills the list with the log of the run at IndiceLog; empty when there is none.
    void MostraLog();

    vornbase::clsCInts GestioniScelte;
    vornbase::clsCStrings TempiPassi;
    bool bAutomatico = false;
    bool bEsito = true;

    std::unique_ptr<db::TADOTable> tblGestioniView;
    std::unique_ptr<db::TDataSource> datGestioniView;
    vcl::TPanel* lbDati = nullptr;
    condavero::TVornDBGrid* dbgGestioni = nullptr;
    QTreeWidget* lst = nullptr;
    vcl::TButton* cmdTuttiS = nullptr;
    vcl::TButton* cmdTuttiNo = nullptr;
    vcl::TButton* cmdStampa = nullptr;
    vcl::TButton* cmdInviaArchivi = nullptr;
    vcl::TButton* cmdEsci = nullptr;
    vcl::TButton* cmdRicalcola = nullptr;
    vcl::TButton* cmdToolsPrevForm = nullptr;
    vcl::TButton* cmdToolsNextForm = nullptr;
    // The account's recalculation limited to the personal balances.
    vcl::TCheckBox* ckSoloSaldiPersonali = nullptr;
    vcl::TProgressBar* bar = nullptr;
    vcl::TLabel* lblStato = nullptr;
    vcl::TPanel* panHidden = nullptr;
    vcl::TPanel* bmpFloating = nullptr;
    vcl::TLabel* lblAttendi = nullptr;
    vcl::TTimer* timAuto = nullptr;

private:
    // Adds the current account to the choice for states 0 to 4, removes it for 5 to 7.
    void ApplicaScelta();
    void RileggiGestioni();
    // Focus on the button and "clicca qui" on it for a moment.
    void Indica(vcl::TButton* pulsante);
    // Repaints the waiting panel and the bar, at most every 100 ms.
    void Ridisegna(bool subito);

    QElapsedTimer cronometroPassi_;
    QElapsedTimer ultimoDisegno_;
    bool guardiaTimer_ = false;
};

// The form shown by the factory; null before the first opening.
extern TfrmRicalcolo* frmRicalcolo;
vcl::TForm* NuovoRicalcolo();

// The logs of the runs started from the form in this process, and the one shown.
int NumeroLogRicalcolo();
int& IndiceLogRicalcolo();
void AzzeraStoricoRicalcolo();
