#pragma once
// The dialog in which the user writes a request for technical support and the address for the answer. It sends
// nothing: the caller stores the confirmed request.
#include "engine/VornBase/clsString.h"
#include "screen/platform/vcl/Forms.h"

namespace vcl {
class TButton;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
}  // namespace vcl

class TfrmRichiestaAssistenza : public vcl::TForm {
public:
    explicit TfrmRichiestaAssistenza(QWidget* owner = nullptr);

    void cmdChiediOkClick();
    void cmdChiediAnnullaClick();
    void FormShow();

    vcl::TPanel* panEMail = nullptr;
    vcl::TEdit* txtWEB = nullptr;
    vcl::TEdit* txtEMail = nullptr;
    vcl::TMemo* mem = nullptr;
    vcl::TMemo* memNote = nullptr;
    vcl::TButton* cmdChiediOk = nullptr;
    vcl::TButton* cmdChiediAnnulla = nullptr;
    bool bInviata = false;
};

// The dialog kept between a cancelled request and the next; null when there is none.
extern TfrmRichiestaAssistenza* frmRichiestaAssistenza;

// The dialog is driven by ChiediAssistenza (engine/state/Scelte.h).
