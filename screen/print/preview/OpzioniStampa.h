#pragma once
// The print options asked before printing a whole report: all pages or a range, and the number of copies.
#include "screen/common/forms/DefaultForm.h"

class QToolBar;

namespace vcl {
class TAction;
class TEdit;
class TLabel;
class TRadioButton;
}  // namespace vcl

class TfrmStampa : public condavero::TfrmDefaultForm {
public:
    explicit TfrmStampa(QWidget* owner = nullptr);
    ~TfrmStampa() override;

    // All pages, the range proposed from the first to the last, one copy.
    void ImpostaPagine(int prima, int ultima);
    void cmdTlbConfermaClick();
    void cmdTlbAnnullaClick();
    void rdgSelezioneClick();
    // The last page of the range: the one typed, or the report's last when the box was left empty.
    int UltimaPagina(int totale) const { return AllaPagina > 0 ? AllaPagina : totale; }

    bool Confermato = false;
    bool SoloSelezione = false;
    int DallaPagina = 1;
    int AllaPagina = 0;
    int Copie = 1;

    QToolBar* tlbComandi = nullptr;
    vcl::TAction* cmdTlbConferma = nullptr;
    vcl::TAction* cmdTlbAnnulla = nullptr;
    vcl::TRadioButton* rdgTutte = nullptr;
    vcl::TRadioButton* rdgSelezione = nullptr;
    vcl::TEdit* txtFromPage = nullptr;
    vcl::TEdit* txtToPage = nullptr;
    vcl::TEdit* txtCopies = nullptr;
    vcl::TLabel* lblAiuto = nullptr;
};

// The one options dialog, made on first use and kept.
extern TfrmStampa* frmStampa;
