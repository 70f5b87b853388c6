#pragma once
// The voice-assistant notice and the window of the program's links to the web.
#include "screen/platform/vcl/Forms.h"

#include <functional>

class QMouseEvent;

namespace vcl {
class TButton;
class TLabel;
class TTimer;
}  // namespace vcl

// Reminds the user where the voice assistant is switched and set up; closes at a click on its text or picture,
// or at the timer's first tick, 15 seconds after it was made.
class TfrmAssistenteAvviso : public vcl::TForm {
public:
    explicit TfrmAssistenteAvviso(QWidget* owner = nullptr);

    void Image1Click();
    void Label1Click();
    void timTimer();

    vcl::TLabel* Image1 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TTimer* tim = nullptr;
};

// Nine large buttons: the program's site and forum, the user group, the postal service, the table calculation
// service, the publishing portal, the remote archiving, the sending of the archives, closing. Each but "Chiudi"
// does its one thing and closes the window. An address that is not set leaves its button off.
class TfrmWEB : public vcl::TForm {
public:
    explicit TfrmWEB(QWidget* owner = nullptr);

    void FormDblClick();
    void cmdCondaveroClick();
    void cmdArchiviaClick();
    void cmdForumClick();
    void cmdDoduvOzudadiClick();
    void cmdInviaArchiviClick();
    void cmdFaceBookClick();
    void cmdCalcoloTabelleClick();
    void cmdPubblicaClick();
    void cmdCloseClick();

    vcl::TButton* cmdCondavero = nullptr;
    vcl::TButton* cmdArchivia = nullptr;
    vcl::TButton* cmdForum = nullptr;
    vcl::TButton* cmdDoduvOzudadi = nullptr;
    vcl::TButton* cmdInviaArchivi = nullptr;
    vcl::TButton* cmdFaceBook = nullptr;
    vcl::TButton* cmdCalcoloTabelle = nullptr;
    vcl::TButton* cmdPubblica = nullptr;
    vcl::TButton* cmdClose = nullptr;

    // The main window's command that sends the archives to the support service; tests replace it.
    std::function<void()> InviaArchivi;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The remote archiving of the archives (a new dossier opened for dispatch), given by the dossiers at start.
void ImpostaArchiviazioneRemota(std::function<void()> archivia);
// Runs the remote archiving given; false when none was given.
bool ArchiviaInRemoto();
// The dispatch of a dossier in a mode (the postal service's access, the MAV outcomes...), given by the dossiers at
// start.
void ImpostaInvioFascicolo(std::function<void(char modo, int idFascicolo, int secondoId)> invia);
// Runs the dispatch given; false when none was given.
bool InviaFascicolo(char modo, int idFascicolo, int secondoId);

// The settings holding the addresses of the links: empty by default, no built-in host.
inline constexpr const char* kIndirizzoDoduvOzudadi = "IndirizzoDoduvOzudadi";
inline constexpr const char* kIndirizzoGruppoUtenti = "IndirizzoGruppoUtenti";
inline constexpr const char* kIndirizzoCalcoloTabelle = "IndirizzoCalcoloTabelle";
inline constexpr const char* kIndirizzoBrevana = "IndirizzoBrevana";
