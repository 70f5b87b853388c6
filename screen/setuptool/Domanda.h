#pragma once
// The set-up tool's question dialog: up to two texts (the second one may be masked) and a choice of two options.
#include "screen/platform/vcl/Forms.h"

#include "engine/VornBase/clsString.h"

namespace vcl {
class TAction;
class TActionList;
class TButton;
class TEdit;
class TLabel;
class TPanel;
class TRadioButton;
}  // namespace vcl

class TfrmAsk : public vcl::TForm {
    Q_OBJECT
public:
    explicit TfrmAsk(QWidget* owner = nullptr);
    ~TfrmAsk() override;

    // An option text is a caption, "=" and a description; the description is empty without "=".
    void Prepara(const vornbase::clsString& caption, const vornbase::clsString& etichetta1,
                 const vornbase::clsString& testo1, const vornbase::clsString& etichetta2,
                 const vornbase::clsString& testo2, bool maschera, const vornbase::clsString& opzioneA,
                 const vornbase::clsString& opzioneB);

    vcl::TPanel* tlb = nullptr;
    vcl::TButton* cmdOk = nullptr;
    vcl::TButton* cmdCancel = nullptr;
    vcl::TPanel* panText = nullptr;
    vcl::TLabel* lblText1 = nullptr;
    vcl::TEdit* txtText1 = nullptr;
    vcl::TLabel* lblText2 = nullptr;
    vcl::TEdit* txtText2 = nullptr;
    vcl::TPanel* panOptions = nullptr;
    vcl::TRadioButton* radA = nullptr;
    vcl::TLabel* lblA = nullptr;
    vcl::TRadioButton* radB = nullptr;
    vcl::TLabel* lblB = nullptr;
    vcl::TActionList* actDup = nullptr;
    vcl::TAction* actOk = nullptr;
    vcl::TAction* actCancel = nullptr;
    // 0 cancelled, 1 option A, 2 option B.
    int Scelta = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actOkExecute();
    void actCancelExecute();
    void tlbDblClick();
    // Ends the showing with that result.
    void Terminare(int risultato);
};

// The dialog made at start and kept for every question; null before.
extern TfrmAsk* frmAsk;

// Shows the dialog and returns 0, 1 or 2; the texts take what was typed only when the answer is not 0.
int ChiediOpzione(const vornbase::clsString& caption, const vornbase::clsString& etichetta1,
                  vornbase::clsString& testo1, const vornbase::clsString& etichetta2, vornbase::clsString& testo2,
                  bool maschera, const vornbase::clsString& opzioneA, const vornbase::clsString& opzioneB);
// User and masked password: 1 confirmed, 0 cancelled.
int ChiediUtentePassword(const vornbase::clsString& caption, vornbase::clsString& utente,
                         vornbase::clsString& password);
