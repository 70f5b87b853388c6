#pragma once
// The card of the office's operators: name, e-mail, administrator firm, kind, the password (stored as a digest)
// and the rights on the program's forms, a three-state list kept scrambled in the operator's row.
#include "screen/common/forms/Mdi.h"

#include "engine/VornBase/clsString.h"

#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace db {
class TDataSource;
}

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TDBLookupComboBox;
}  // namespace vcl

// The form keywords the rights list shows, in its order.
const std::vector<const char*>& ParoleChiaveOperatori();

class TfrmOperatori : public condavero::TfrmMDIScheda {
public:
    explicit TfrmOperatori(QWidget* owner = nullptr);
    ~TfrmOperatori() override;

    // What a tool button does to every item of the list, then the rights are saved.
    enum class Azione { AttivaTutti, Disattiva, Inverti, Limita, Amplia };

    void CambioScheda(db::TField* field) override;
    void cmdPasswordOperatoreClick();
    void cmdAttivaClick(Azione azione);
    void ckAvanzatoClick();
    void lstPermessiClickCheck(QListWidgetItem* item);
    // The rights text of the current record and list, scrambled; stored in Permessi and posted.
    void SalvaPermessi();
    // The id of the operator whose rights the list shows; 0 when none is loaded.
    int OperatoreCaricato() const { return idOperatore_; }

    vcl::TDBEdit* txtNome = nullptr;
    vcl::TDBLookupComboBox* lkcmbAmministratore = nullptr;
    vcl::TButton* cmdPasswordOperatore = nullptr;
    QListWidget* lstPermessi = nullptr;
    vcl::TButton* cmdAttivaTutti = nullptr;
    vcl::TButton* cmdDisattiva = nullptr;
    vcl::TButton* cmdInverti = nullptr;
    vcl::TButton* cmdLimita = nullptr;
    vcl::TButton* cmdAmplia = nullptr;
    vcl::TCheckBox* ckAvanzato = nullptr;

protected:
    void FormCreate() override;

private:
    void CaricaPermessi(int idOperatore);

    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
    int idOperatore_ = 0;
    bool caricando_ = false;
};

extern TfrmOperatori* frmOperatori;
vcl::TForm* NuovoOperatori();
