#pragma once
// The start window: the privacy consent when it was not given, the program and version in use, the manual and the
// program update; closing it runs the application's start hook.
#include "screen/platform/vcl/Forms.h"

class QTextBrowser;
class QUrl;

namespace vcl {
class TButton;
class TLabel;
class TPanel;
class TTimer;
}  // namespace vcl

class TfrmNotizieDalWEB : public vcl::TForm {
public:
    explicit TfrmNotizieDalWEB(QWidget* owner = nullptr);
    ~TfrmNotizieDalWEB() override;

    // The start check: the consent when "privacy" is below 6; with the consent, the program in use and the
    // blinking of the open button.
    void VerificaAvvio();
    // Opens a link of the news: only web addresses (http and https); anything else is ignored.
    static bool ApriCollegamento(const QUrl& indirizzo);

    vcl::TLabel* lblDati = nullptr;
    QTextBrowser* rtf = nullptr;
    vcl::TButton* cmdAggiorna = nullptr;
    vcl::TButton* cmdManuale = nullptr;
    vcl::TButton* cmdApri = nullptr;
    vcl::TLabel* lblPrivacy = nullptr;
    vcl::TTimer* tim = nullptr;
    bool bAggiorna = false;

private:
    void FormClose();
    void timTimer();
    void lblPrivacyClick();
    void cmdManualeClick();

    // The consent is asked once a showing: the activations its own boxes bring, and those still queued when the
    // window closes, do not ask it again.
    bool consensoChiesto_ = false;
};
