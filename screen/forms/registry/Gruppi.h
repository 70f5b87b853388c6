#pragma once
// The tree of the groups of units of the current condominium with each group's fields and icon, the list of every
// unit of the condominium and the units of the selected group, with the commands that add a unit to the group,
// show it and take it out.
#include "screen/common/forms/DefaultForm.h"

#include <memory>

class QLabel;

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TDBEdit;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TDBNavigator;
class TVornDBGrid;
class TVornDrawGridIcons;
class TVornTreeView;
}  // namespace condavero

class TfrmGruppi : public condavero::TfrmDefaultForm {
public:
    explicit TfrmGruppi(QWidget* owner = nullptr);
    ~TfrmGruppi() override;

    void FormShow();
    void cmdSalvaGruppoClick();
    void cmdAddGruppiBaseClick();
    void cmdAddSottogruppoClick();
    void cmdDelGruppiClick();
    void cmdModGruppoClick();
    void cmdReloadGruppiClick();
    void grdIconeGruppiDblClick();
    void txtGruppiIconaChange();
    void cmdAggiungiUnitaAlGruppoClick();
    void dbgDblClick();
    void cmdTogliUnitaClick();
    void grdDetailsDblClick();
    void cmdMostraUnitaClick();
    // The selected unit joins the selected group, after the question when another group of its tree holds it; the
    // unit's count of groups follows in the same transaction. Nothing when either is missing or already joined.
    void AggiungiUnitaAlGruppo();
    // The group's units read again for the selected group, kept on the membership given (0: the first).
    void ApriUnitaDelGruppo(int idGruppoUnita);

    condavero::TVornTreeView* trvGruppi = nullptr;
    vcl::TButton* cmdSalvaGruppo = nullptr;
    vcl::TButton* cmdAddGruppiBase = nullptr;
    vcl::TButton* cmdAddSottogruppo = nullptr;
    vcl::TButton* cmdDelGruppi = nullptr;
    vcl::TButton* cmdModGruppo = nullptr;
    vcl::TButton* cmdReloadGruppi = nullptr;
    condavero::TVornDrawGridIcons* grdIconeGruppi = nullptr;
    vcl::TDBEdit* txtGruppiIcona = nullptr;
    condavero::TVornDBGrid* dbg = nullptr;
    condavero::TDBNavigator* dbnavUnita = nullptr;
    vcl::TButton* cmdAggiungiUnitaAlGruppo = nullptr;
    QLabel* lblTipologia = nullptr;
    condavero::TVornDBGrid* grdDetails = nullptr;
    vcl::TButton* cmdMostraUnita = nullptr;
    vcl::TButton* cmdTogliUnita = nullptr;

    std::unique_ptr<db::TADOTable> tblUnitaPerGruppi;
    std::unique_ptr<db::TADOQuery> sqlUnitaDelGruppo;
    std::unique_ptr<db::TDataSource> datGruppi;
    std::unique_ptr<db::TDataSource> datSottoGruppi;
    std::unique_ptr<db::TDataSource> datElementi;
    std::unique_ptr<db::TDataSource> datDetails;

protected:
    void FormCreate() override;

private:
    // The column of the groups: their tree, their icons and their fields.
    condavero::Elemento ColonnaGruppi();
    db::TDataSet* Gruppi() const;
    void PrimoNodo();
    void FormDestroy();

    bool aperti_ = false;
};

extern TfrmGruppi* frmGruppi;

// A tree of the units' groups: names, keys, links, order and icons of the table Gruppi, under the root "Gruppi".
void AlberoGruppi(condavero::TVornTreeView& albero);
// The tree read at every level and open on the first group that holds units of the condominium (on its first group
// when none does).
void ApriSulleUnita(condavero::TVornTreeView& albero, int idCondominio);
vcl::TForm* NuovoGruppi();
