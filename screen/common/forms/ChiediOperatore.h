#pragma once
// The operator dialog: an operator name and a password, or the password alone, handing back the stored form of
// the password beside the typed one.
#include "screen/common/forms/Chiedi.h"

#include "engine/VornBase/clsString.h"

namespace condavero {

class TfrmChiediOperatore : public TfrmChiedi {
public:
    explicit TfrmChiediOperatore(QWidget* owner = nullptr);
    void Conferma() override;
    void AnnullaOperatore();

    TStaticText* lblOperatore = nullptr;
    vcl::TEdit* txtOperatore = nullptr;
    vcl::TEdit* txtPassword = nullptr;
    vcl::TCheckBox* ckMostraPassword = nullptr;
    vornbase::clsString Operatore;
    vornbase::clsString Password;
    vornbase::clsString PasswordCodificata;
    bool bSoloPassword = false;

protected:
    void Prepara() override;
};

}  // namespace condavero
