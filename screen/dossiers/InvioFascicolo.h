#pragma once
// The dispatch form: every dossier, and every account command of the outside services, leaves through it. The mode
// character names the account shown and the command that "invia" runs.
#include "screen/platform/vcl/Forms.h"
#include "engine/platform/zip/ZipWriter.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

namespace db {
class TDataSet;
}
namespace vcl {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TProgressBar;
}  // namespace vcl

class TfrmPasswordFascicolo : public vcl::TForm {
public:
    explicit TfrmPasswordFascicolo(QWidget* owner = nullptr);
    ~TfrmPasswordFascicolo() override;

    // Titles, account and settings of the mode; without sender (a form already open) it then runs "invia" and
    // closes the form.
    void ImpostaModo(QObject* sender);
    // The credentials of the current account (beta or production).
    void CaricaImpostazioni();
    // Stores the credentials of the current account; the password only when "salva" is checked.
    void SalvaImpostazioni();
    // The dispatcher of "invia".
    void cmdEseguiClick();
    void cmdEsciClick();
    // "registra condomìni" and mode '^': the condominiums registered as accounts of the postal service, then its
    // web application.
    void cmdRegistraCondominiClick();
    // "registrati": the service's free registration page, filled with the administrator's data.
    void cmdRegistratiClick();

    char Modo = 0;
    int idFascicolo = 0;
    int idRiferimento = 0;
    vornbase::clsString ChiaveUtente;
    bool bInviato = false;
    vornbase::clsCStrings ElencoDestinatari;
    // A sender's word on an outcome neither done nor failed, shown instead of "Invio non completato!".
    vornbase::clsString AvvisoEsito;
    // The image of the toolbar's list that "invia" shows for the mode.
    int ImmagineEsegui = 0;

    vcl::TPanel* panInfo = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::TEdit* txtUser = nullptr;
    vcl::TEdit* txtPassword = nullptr;
    vcl::TCheckBox* ckSalvaPwd = nullptr;
    vcl::TEdit* txtEMail = nullptr;
    vcl::TComboBox* cmbHost = nullptr;
    vcl::TCheckBox* ckZIP = nullptr;
    vcl::TCheckBox* ckBeta = nullptr;
    vcl::TCheckBox* ckRileggiEsitiMAV = nullptr;
    vcl::TProgressBar* bar = nullptr;
    vcl::TProgressBar* barMain = nullptr;
    vcl::TProgressBar* barWeb = nullptr;
    vcl::TPanel* lbDati = nullptr;
    vcl::TPageControl* PageControl1 = nullptr;
    vcl::TMemo* memUtente = nullptr;
    vcl::TMemo* memSistema = nullptr;
    vcl::TLabel* lblPDF = nullptr;
    vcl::TButton* cmdEsegui = nullptr;
    vcl::TButton* cmdRegistrati = nullptr;
    vcl::TButton* cmdRegistraCondomini = nullptr;
    vcl::TButton* cmdEsci = nullptr;
    zipfile::ZipWriter zip;

private:
    vornbase::clsString Impostazione(const char* suffisso) const;
    void Scrivi(const char* suffisso, const vornbase::clsString& valore);
    vornbase::clsString Beta() const;
    // Modes '>', '#' and '!': the service's web application, logged in, or the alias's mobile number registered or
    // confirmed; false when the alias could not be read or the call failed (its answer shown).
    bool AccediAlServizio(vornbase::clsCStrings& messaggi);
};

// The one dispatch form while it exists.
extern TfrmPasswordFascicolo* frmPasswordFascicolo;

// Opens the dispatch form in a mode (or, when it is open, switches it to the mode and runs its command at once):
// 1, or 0 when the form cannot be made.
int ApriInvioFascicolo(char modo, int idFascicolo, int secondoId);
// Opens the dispatch form in the mode of the dossier's channel; 0 when the dossier is not found.
int InviaFascicolo(int idFascicolo);
// The postal service's name of the mail type of a mode character; empty for the others.
vornbase::clsString CodiceTipoPosta(char modo);
// Fills the form's two memos from a command's message lines: the answer from its first "{" read as JSON, and for
// the user the text before it with one line per server message, naming its recipient by position.
void MostraMessaggiRisposta(TfrmPasswordFascicolo& form, const vornbase::clsString& testo);
