#pragma once
// The support maintenance form: an SQL console with a table viewer and a lookup of the names behind three ids (page
// "SQL"), and one-shot repair and transfer tools on the user's archive (page "Azioni"). The console runs the text the
// operator types, as it is: that is its job; the form is refused to operators without its right.
#include "screen/common/forms/DefaultForm.h"

#include "engine/VornBase/clsString.h"

#include <QString>

#include <memory>

class clsConsoleSolaLettura;

namespace db {
class TADOQuery;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TDBEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TProgressBar;
class TTabSheet;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TVornDBGrid;
}  // namespace condavero

// The console's text with ":idCondominio", ":idEsercizio" and ":idGestione" (any letter case, anywhere, inside quoted
// literals too) replaced in that order by the ids' decimal texts (empty for 0).
QString SostituisciSegnaposti(QString testo, int idCondominio, int idEsercizio, int idGestione);
// A line break (CR LF) before every " from ", " left join ", " right join ", " inner join ", " where ",
// " group by ", " order by " and " values ", matched without regard to case and written in lower case.
QString FormattaSql(QString testo);

class TfrmManutenzioneArchivi : public condavero::TfrmDefaultForm {
public:
    explicit TfrmManutenzioneArchivi(QWidget* owner = nullptr);
    ~TfrmManutenzioneArchivi() override;

    // Page "SQL".
    void cmdEseguiClick();
    // With `esporta` (the left Shift held) the rows of the open query go to a text file.
    void cmdMostraClick(bool esporta);
    void cmdAggiornaClick();
    void cmdFormattaClick();
    void cmdTrovaIdClick();
    void FormShow();
    // The operator's right on the support commands is read only: statements run without writing.
    bool SoloLettura() const;

    // Page "Azioni".
    void cmdEsportaArchiviClick();
    void cmdEstraIndiciClick();
    void cmdUUEncodeClick(bool codifica);
    void cmdCreaPagamentiClick();
    void cmdForzaVersioneClick();
    void cmdRiscriviTabelleClick();
    void cmdAcquisisciMovimentiClick();
    void cmdTestClick();
    void cmdAggiornamentiFiscaliClick();
    void cmdVerificaDistruttivaSPClick();
    // The table rewrite's progress on `bar`; always goes on.
    static bool RiscriviTabelleProgresso(void* form, int posizione, int massimo);

    vcl::TPanel* lbDati = nullptr;
    vcl::TPageControl* pag = nullptr;
    vcl::TTabSheet* tbsMain = nullptr;
    vcl::TTabSheet* tbsAzioni = nullptr;
    vcl::TMemo* memSql = nullptr;
    vcl::TLabel* lblEsito = nullptr;
    vcl::TMemo* txtResult = nullptr;
    condavero::TVornDBGrid* DBGrid1 = nullptr;
    std::unique_ptr<db::TADOQuery> sql;
    std::unique_ptr<db::TDataSource> dat;
    vcl::TDBEdit* txtCondominio = nullptr;
    vcl::TDBEdit* txtEsercizio = nullptr;
    vcl::TDBEdit* txtGestione = nullptr;
    vcl::TButton* cmdCondominio = nullptr;
    vcl::TButton* cmdEsercizio = nullptr;
    vcl::TButton* cmdGestione = nullptr;
    vcl::TButton* cmdEsegui = nullptr;
    vcl::TButton* cmdMostra = nullptr;
    vcl::TButton* cmdAggiorna = nullptr;
    vcl::TButton* cmdFormatta = nullptr;
    vcl::TButton* cmdTrovaId = nullptr;

    vcl::TButton* cmdEsportaArchivi = nullptr;
    vcl::TButton* cmdEstraIndici = nullptr;
    vcl::TButton* cmdUUEncode = nullptr;
    vcl::TButton* cmdUUDecode = nullptr;
    vcl::TButton* cmdCreaPagamenti = nullptr;
    vcl::TButton* cmdForzaVersione = nullptr;
    vcl::TButton* cmdRiscriviTabelle = nullptr;
    vcl::TLabel* txtTabella = nullptr;
    vcl::TGroupBox* grpTabelle = nullptr;
    vcl::TMemo* memTabelle = nullptr;
    vcl::TButton* cmdAcquisisciMovimenti = nullptr;
    vcl::TButton* cmdTest = nullptr;
    vcl::TButton* cmdAggiornamentiFiscali = nullptr;
    vcl::TButton* cmdVerificaDistruttivaSP = nullptr;
    vcl::TLabel* lblMovimento = nullptr;
    vcl::TProgressBar* bar = nullptr;

private:
    condavero::Elemento PaginaSql();
    condavero::Elemento PaginaAzioni();
    // Rebuilds the tables in order, each name shown in txtResult, no progress callback.
    void RiscriviDaConsole(const vornbase::clsString& parametro);
    // Under reading only, where the console's statements and its query run; made as the form is first shown.
    const clsConsoleSolaLettura* Lettura();

    std::unique_ptr<db::TDataSource> datContesto_;
    std::unique_ptr<clsConsoleSolaLettura> lettura_;
};

extern TfrmManutenzioneArchivi* frmManutenzioneArchivi;
vcl::TForm* NuovoManutenzioneArchivi();
