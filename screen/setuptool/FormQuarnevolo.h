#pragma once
// The main form of the set-up tool: the application's folders and backup options, its connections, the script
// bundles, backup, restore and the search of old archives; a save starts the application.
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class clsEngineADO;

namespace condavero {
class clsVCLApplication;
struct Elemento;
}
namespace db {
class TADOConnection;
}
namespace vsockets {
class TVornTcpClient;
}
namespace vcl {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TProgressBar;
}  // namespace vcl

class TfrmMainQuarnevolo : public vcl::TForm {
    Q_OBJECT
public:
    // The words of the command line, without the program's own name.
    explicit TfrmMainQuarnevolo(std::vector<std::string> argomenti, QWidget* owner = nullptr);
    ~TfrmMainQuarnevolo() override;

    // Page "Archivi".
    vcl::TPanel* panNav = nullptr;
    vcl::TMemo* mem = nullptr;
    vcl::TPageControl* pagSetup = nullptr;
    vcl::TEdit* txtArchivi = nullptr;
    vcl::TEdit* txtPriv = nullptr;
    vcl::TEdit* txtNet = nullptr;
    vcl::TEdit* txtBackup = nullptr;
    vcl::TButton* cmdSetArc = nullptr;
    vcl::TButton* cmdSetPriv = nullptr;
    vcl::TButton* cmdSetNet = nullptr;
    vcl::TButton* cmdCartellaBackup = nullptr;
    vcl::TCheckBox* ckCopyBackup = nullptr;
    vcl::TEdit* txtOraBackup = nullptr;
    vcl::TEdit* txtCodiceBackup = nullptr;
    vcl::TEdit* txtCodiceOperatore = nullptr;
    vcl::TButton* cmdOk = nullptr;
    vcl::TButton* cmdImpostaInLocale = nullptr;
    vcl::TButton* cmdImpostaInRete = nullptr;
    vcl::TButton* cmdBackup = nullptr;
    vcl::TButton* cmdRipristinoArchivi = nullptr;
    vcl::TButton* cmdCercaArchivi = nullptr;
    vcl::TButton* cmdAssistenzaRemota = nullptr;
    vcl::TMemo* memLog = nullptr;
    vcl::TProgressBar* bar = nullptr;
    vcl::TCheckBox* ckStop = nullptr;
    vcl::TLabel* lblDone = nullptr;
    // Page "Connessioni".
    vcl::TEdit* txtNomeConnessione = nullptr;
    vcl::TMemo* memStringaConnessione = nullptr;
    vcl::TButton* cmdConnection = nullptr;
    vcl::TButton* cmdAggiungiConnessione = nullptr;
    vcl::TButton* cmdEliminaConnessione = nullptr;
    vcl::TButton* cmdAggiornaConnessione = nullptr;
    vcl::TButton* cmdVerificaConnessione = nullptr;
    vcl::TButton* cmdPassword = nullptr;
    vcl::TButton* cmdCreaArchivio = nullptr;
    vcl::TButton* cmdConf = nullptr;
    vcl::TButton* cmdRiservato = nullptr;
    vcl::TButton* cmdSalva = nullptr;
    vcl::TListBox* lstConnessioni = nullptr;
    vcl::TEdit* txtStato = nullptr;
    vcl::TOpenDialog dlgUnpack;
    vcl::TOpenDialog dlgTwin;

    // The connection of the page; the engine of its database, bound to it by Connetti.
    std::unique_ptr<db::TADOConnection> dbADO;
    std::unique_ptr<clsEngineADO> MotoreADO;
    // The engine's TCP client; nothing connects it.
    std::unique_ptr<vsockets::TVornTcpClient> VornTcpClient1;
    vornbase::clsString AppRichiesta;
    bool OkAutomatico = false;
    // The named connections as the page edits them.
    vornbase::clsStrings Connessioni;
    // Whether the Shift key is down at a click (the restore asks the password only then).
    std::function<bool()> ShiftPremuto;

    // The application chosen at show; null before or when none was recognised.
    condavero::clsVCLApplication* Applicazione() const { return applicazione_.get(); }

    void FormCreate();
    void FormShow();
    void FormDestroy();

    // Settings and folders.
    void cmdOkClick();
    void cmdSetArcClick();
    void cmdSetPrivClick();
    void cmdSetNetClick();
    void cmdCartellaBackupClick();
    void cmdImpostaInLocaleClick();
    void cmdImpostaInReteClick();

    // Connections.
    void MostraConnessioni();
    bool Connetti();
    void cmdConnectionClick();
    void cmdAggiungiConnessioneClick();
    void cmdEliminaConnessioneClick();
    void cmdAggiornaConnessioneClick();
    void lstConnessioniClick();
    void cmdVerificaConnessioneClick();
    void cmdPasswordClick();

    // Backup, restore, search, assistance, picture of the form.
    void cmdBackupClick();
    void cmdRipristinoArchiviClick();
    void cmdCercaArchiviClick();
    void cmdAssistenzaRemotaClick();
    void panNavDblClick();
    void AvanzaBarra(bool azzera);

    // Script bundles: sender is cmdCreaArchivio (run one) or cmdRiservato (make one).
    void cmdCreaArchivioClick(QObject* sender);
    // Runs one script statement by statement on MotoreADO, the progress in txtStato; the failures are appended
    // to "TwinErrors.txt" in the log folder.
    void EseguiScriptTwin(const vornbase::clsString& script);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    condavero::Elemento PaginaArchivi();
    condavero::Elemento PaginaConnessioni();
    vornbase::clsString NomeApplicazione() const;
    void Informa(const vornbase::clsString& testo) const;
    int Domanda(const vornbase::clsString& testo) const;
    void ScegliCartella(vcl::TEdit* edit, const vornbase::clsString& caption);
    void AvviaApplicazione();
    // The engine object on the application's archive, connected; false (and nothing connected) when the archive
    // cannot be opened.
    bool ApriArchivio();
    // Creates the database the page's connection names when it is missing; false, after saying why, when it
    // cannot.
    bool CreaDatabaseMancante();
    void AppendiErroriTwin(const vornbase::clsCStrings& errori) const;

    std::vector<std::string> argomenti_;
    std::unique_ptr<condavero::clsVCLApplication> applicazione_;
    std::unique_ptr<clsEngineADO> motore_;
    std::unique_ptr<db::TADOConnection> archivio_;
    bool mostrato_ = false;
};
