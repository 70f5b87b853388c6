#pragma once
// The window of the program's message dialog.
#include "screen/platform/vcl/Forms.h"

namespace vcl {
class TButton;
class TLabel;
}  // namespace vcl

namespace condavero {

class PortaMessaggi;

// The information and question dialog.
class TfrmMessaggio : public vcl::TForm {
public:
    explicit TfrmMessaggio(QWidget* owner = nullptr);

    // Shows the cancel choice (and starts the result at "not confirmed") exactly when annulla is true.
    void ImpostaAnnulla(bool annulla);

    vcl::TLabel* lblMessaggio = nullptr;
    vcl::TButton* cmdOk = nullptr;
    vcl::TLabel* lblConferma = nullptr;
    vcl::TButton* cmdAnnulla = nullptr;
    vcl::TLabel* lblAnnulla = nullptr;
    vcl::TLabel* lblHint = nullptr;
    vcl::TLabel* imgFreccia = nullptr;
    vcl::TLabel* lblCopia = nullptr;
    bool bConfermato = false;

private:
    void cmdOkClick();
    void cmdAnnullaClick();
    // Enter answers as the dialog's default (confirms a question, closes a notice with 0); Escape cancels;
    // other keys leave the dialog open.
    void FormKeyPress(QChar& key);
    void lblMessaggioClick();
    void lblMessaggioMouseEnter();
    void lblCopiaClick();
};

// The error dialog: the same, on a light yellow.
class TfrmMessaggioErrore : public TfrmMessaggio {
public:
    explicit TfrmMessaggioErrore(QWidget* owner = nullptr);
};

// The message dialog as the messages port's window.
PortaMessaggi& MessaggiSchermo();

}  // namespace condavero
