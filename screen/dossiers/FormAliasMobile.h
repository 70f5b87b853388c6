#pragma once
// The mobile aliases under which the dossiers' text messages reach their recipients, and the registration and
// confirmation of their numbers with the outside postal service.
#include "screen/common/forms/Mdi.h"

#include <memory>

namespace db {
class TDataSource;
}

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TDBLookupComboBox;
}  // namespace vcl

class TfrmAliasMobile : public condavero::TfrmMDIScheda {
public:
    explicit TfrmAliasMobile(QWidget* owner = nullptr);
    ~TfrmAliasMobile() override;

    void ckCondominioAttivoClick();
    void cmdSceltaCondominioClick();
    // "registralo" (register) and "confermalo" (confirm) of the current alias.
    void cmdRegistraAliasClick(QObject* sender);

    vcl::TCheckBox* ckCondominioAttivo = nullptr;
    vcl::TDBEdit* txtAlias = nullptr;
    vcl::TDBEdit* txtCellulare = nullptr;
    vcl::TDBEdit* txtDescrizione = nullptr;
    vcl::TDBEdit* txtOrdine = nullptr;
    vcl::TDBEdit* txtUuid = nullptr;
    vcl::TDBEdit* txtUuis = nullptr;
    vcl::TDBLookupComboBox* lkcmbCondomini = nullptr;
    vcl::TButton* cmdSceltaCondominio = nullptr;
    vcl::TButton* cmdRegistraAlias = nullptr;
    vcl::TButton* BitBtn1 = nullptr;

protected:
    void FormCreate() override;

private:
    std::unique_ptr<db::TDataSource> datCondomini;
};

extern TfrmAliasMobile* frmAliasMobile;
vcl::TForm* NuovoAliasMobile();
