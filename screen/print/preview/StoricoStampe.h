#pragma once
// The list of the prints recorded: module, day, context, person and unit, and the note.
#include "screen/common/forms/Mdi.h"

#include <memory>

namespace db {
class TADOQuery;
}

namespace vcl {
class TDBEdit;
class TForm;
class TDBMemo;
}  // namespace vcl

class TfrmStoricoStampe : public condavero::TfrmMDIScheda {
public:
    explicit TfrmStoricoStampe(QWidget* owner = nullptr);
    ~TfrmStoricoStampe() override;

    std::unique_ptr<db::TADOQuery> sqlStoricoStampe;
    vcl::TDBEdit* txtData = nullptr;
    vcl::TDBEdit* txtCondominio = nullptr;
    vcl::TDBEdit* txtEsercizio = nullptr;
    vcl::TDBEdit* txtGestione = nullptr;
    vcl::TDBEdit* txtModulo = nullptr;
    vcl::TDBEdit* txtUnita = nullptr;
    vcl::TDBEdit* txtPersona = nullptr;
    vcl::TDBMemo* txtNote = nullptr;

protected:
    void FormCreate() override;
};

// The form on screen; null when there is none.
extern TfrmStoricoStampe* frmStoricoStampe;
// A new history form into the global variable, for the form factory.
vcl::TForm* NuovoStoricoStampe();
