#pragma once
// The program's settings: the one row of the office's defaults (fiscal period, options, print margins, header and
// footer texts and logos, the tables password), the user's input options, the views and index rebuild, the SQL
// trace and the history of support requests.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

class QLabel;
class TDBRadioGroup;

namespace condavero {
struct Elemento;
}

namespace db {
class TDataSource;
}

namespace vcl {
class TButton;
class TCheckBox;
class TDBLookupComboBox;
class TDBMemo;
class TEdit;
class TListBox;
class TMemo;
class TPageControl;
class TTabSheet;
}  // namespace vcl

// The header text that "ripristina" puts back.
extern const char* const kTestoHeaderPredefinito;

class TfrmConfigurazione : public condavero::TfrmMDIScheda {
public:
    explicit TfrmConfigurazione(QWidget* owner = nullptr);
    ~TfrmConfigurazione() override;

    void CambioScheda(db::TField* field) override;
    void cmdPasswordTabelleClick();
    void cmdRicreaVisteClick();
    void cmdSetDBLogClick();
    // The header logo for cmdLogo, the footer logo for cmdFirma.
    void cmdLogoClick(bool firma);
    void MostraLoghi();
    void cmdCancellaTestoClick();
    void cmdRipristinaTestoClick();
    void lstMacro2DblClick();
    void lstMacroDblClick();
    void pagHeaderFooterChange();
    void ckMouseWheelClick();
    void dbckDecimalPointIsCommaClick();
    void tbsAssistenzaTestoShow();

    vcl::TDBLookupComboBox* lkcmbAmministratore = nullptr;
    TDBRadioGroup* dbckSegnoMeno = nullptr;
    vcl::TPageControl* pagHeaderFooter = nullptr;
    vcl::TTabSheet* tbsIntestazione = nullptr;
    vcl::TTabSheet* tbsPiede = nullptr;
    vcl::TTabSheet* tbsLogoTestata = nullptr;
    vcl::TTabSheet* tbsLogoFirma = nullptr;
    vcl::TDBMemo* txtTestoHeader = nullptr;
    vcl::TDBMemo* txtTestoFooter = nullptr;
    vcl::TButton* cmdCancellaTesto = nullptr;
    vcl::TButton* cmdRipristinaTesto = nullptr;
    vcl::TListBox* lstMacro2 = nullptr;
    vcl::TListBox* lstMacro = nullptr;
    QLabel* img = nullptr;
    QLabel* imgFirma = nullptr;
    vcl::TButton* cmdLogo = nullptr;
    vcl::TButton* cmdFirma = nullptr;
    vcl::TTabSheet* tbsOpzioni = nullptr;
    vcl::TEdit* txtOpzioniA = nullptr;
    vcl::TButton* cmdPasswordTabelle = nullptr;
    vcl::TCheckBox* ckMouseWheel = nullptr;
    vcl::TCheckBox* dbckDecimalPointIsComma = nullptr;
    vcl::TEdit* txtArchivi = nullptr;
    vcl::TEdit* txtLogQuery = nullptr;
    vcl::TButton* cmdSetDBLog = nullptr;
    vcl::TButton* cmdRicreaViste = nullptr;
    vcl::TTabSheet* tbsAssistenza = nullptr;
    vcl::TPageControl* pagAssistenza = nullptr;
    vcl::TTabSheet* tbsAssistenzaTesto = nullptr;
    vcl::TMemo* txtAssistenza = nullptr;
    std::unique_ptr<db::TDataSource> datAssistenze;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    condavero::Elemento PaginaGenerali();
    condavero::Elemento PaginaStampe();
    condavero::Elemento PaginaOpzioni();
    condavero::Elemento PaginaAssistenza();
    void MostraPassword();
    void InserisciMacro(vcl::TListBox* elenco, vcl::TDBMemo* memo);

    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
    vcl::TDBMemo* txtTestoAssistenza_ = nullptr;
};

extern TfrmConfigurazione* frmConfigurazione;
vcl::TForm* NuovoConfigurazione();
