/*
 * Declares the card on which the units of a condominium are browsed and edited, its tab pages
 * being put together from Elemento descriptions. The form owns its tables, query and data sources
 * through unique_ptr, while the widgets are plain pointers that start out null. The handlers of
 * the ownership periods reach their rows through datSubentri and, after a save, refresh the master
 * data set so that the unit shows its new holders. Small integer arguments (a role, a tag, a
 * command) let several buttons share one handler.
 */
#pragma once
// The registry card of the units of the current condominium: their own data, the ownership periods with their
// personal meters, the cadastral rows, the groups they belong to, attachments and the quick search by unit or by
// person.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <string>

namespace db {
// Forward declarations are enough for the pointer members below; code that creates or destroys the
// unique_ptr members needs the complete types.
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TEdit;
class TPageControl;
class TTabSheet;
}  // namespace vcl

namespace condavero {
// An incomplete type may be the return type of a declared function, so the page builders can
// return Elemento by value here; whoever defines or calls them needs its full definition.
struct Elemento;
class TDBNavigator;
class TfraAllegati;
class TVornDBGrid;
}  // namespace condavero

class TfrmUnita : public condavero::TfrmMDIScheda {
public:
    explicit TfrmUnita(QWidget* owner = nullptr);
    // Kept out of line because destroying the unique_ptr members needs db types that this header
    // only forward-declares.
    ~TfrmUnita() override;

    void RiordinaRiga(int step) override;
    void pagUnitaChange();
    // Tag 1 searches by internal number, tag 2 by person.
    void cmdCercaClick(int tag);
    void datCercaDataChange();
    void dbgCercaDblClick();
    void cmdTipoClick();
    void cmdSceltaGruppoUniClick();
    void cmdRiordinaClick();
    void tblSubalterniNewRecord(db::TDataSet* dataSet);
    void tblSubalterniBeforePost(db::TDataSet* dataSet);
    void tblSubalterniAfterPost(db::TDataSet* dataSet);

    // Ownership periods.
    void cmdAggiungiSubentroClick();
    // Posts the current period if it is in edit, then refreshes the unit in either case.
    void cmdSalvaSubentroClick();
    // Role 1 owner, 2 tenant, 4 usufructuary.
    void cmdAddClick(int ruolo);
    // Picks an existing person, where cmdAddClick creates a new one; both write the id into the
    // role's column of the current period and post it at once.
    void cmdProClick(int ruolo);
    // 0 "ignora precedenti", 1 "ignora persone cessate", 2 "ripristina tutti".
    void cmdIgnoraCessatiClick(int comando);
    // Prints for the unit current in the condominium module's tblUnita.
    void cmdStampaClick();

    std::unique_ptr<db::TADOTable> tblGruppiPrincipali;
    std::unique_ptr<db::TADOTable> tblSubalterni;
    std::unique_ptr<db::TADOTable> tblUnitaPertinenze;
    std::unique_ptr<db::TADOTable> tblGruppiUnita;
    std::unique_ptr<db::TADOTable> tblAllegatiUnita;
    std::unique_ptr<db::TADOTable> tblContatoriSubentro;
    std::unique_ptr<db::TADOQuery> sqlCerca;
    std::unique_ptr<db::TDataSource> datGruppiPrincipali;
    std::unique_ptr<db::TDataSource> datSubalterni;
    std::unique_ptr<db::TDataSource> datUnitaPertinenze;
    std::unique_ptr<db::TDataSource> datGruppiUnita;
    std::unique_ptr<db::TDataSource> datContatoriSubentro;
    std::unique_ptr<db::TDataSource> datCerca;
    // The periods have no table member of their own: handlers ask this source for its data set and
    // return early when it is null.
    std::unique_ptr<db::TDataSource> datSubentri;

    // These pointers start null, so a handler that can run before the pages are built must test
    // them first.
    vcl::TDBEdit* txtInterno = nullptr;
    vcl::TButton* cmdTipo = nullptr;
    vcl::TButton* cmdSceltaGruppoUni = nullptr;
    vcl::TButton* cmdPertinenza = nullptr;
    vcl::TButton* cmdRiordina = nullptr;
    vcl::TTabSheet* tbsSubentri = nullptr;
    condavero::TVornDBGrid* dbgSubentri = nullptr;
    vcl::TPageControl* pagSubentri = nullptr;
    vcl::TDBEdit* txtUniDal = nullptr;
    vcl::TDBLookupComboBox* lkcmbProprietario = nullptr;
    vcl::TDBLookupComboBox* lkcmbAffittuario = nullptr;
    vcl::TDBLookupComboBox* lkcmbUsufruttuario = nullptr;
    vcl::TButton* cmdAddPro = nullptr;
    vcl::TButton* cmdAddAff = nullptr;
    vcl::TButton* cmdAddUsu = nullptr;
    vcl::TButton* cmdPro = nullptr;
    vcl::TButton* cmdAff = nullptr;
    vcl::TButton* cmdUsu = nullptr;
    condavero::TDBNavigator* dbnavProAff = nullptr;
    vcl::TButton* cmdAggiungiSubentro = nullptr;
    vcl::TButton* cmdSalvaSubentro = nullptr;
    vcl::TButton* cmdStampa = nullptr;
    vcl::TButton* cmdIgnoraCessati = nullptr;
    vcl::TButton* cmdIgnoraPrecedenti = nullptr;
    vcl::TButton* cmdRipristinaTutti = nullptr;
    vcl::TTabSheet* tbsContatori = nullptr;
    condavero::TVornDBGrid* dbgContatori = nullptr;
    vcl::TTabSheet* tbsCatasto = nullptr;
    condavero::TDBNavigator* dbnavSubalterni = nullptr;
    condavero::TVornDBGrid* dbgSubalterni = nullptr;
    vcl::TTabSheet* tbsGruppi = nullptr;
    condavero::TDBNavigator* dbnavGruppi = nullptr;
    condavero::TVornDBGrid* dbgGruppi = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;
    vcl::TTabSheet* tbsCerca = nullptr;
    vcl::TEdit* txtCercaInterno = nullptr;
    vcl::TEdit* txtCercaPersona = nullptr;
    vcl::TButton* cmdCercaInterno = nullptr;
    vcl::TButton* cmdCercaPersona = nullptr;
    vcl::TCheckBox* ckTuttiCondomini = nullptr;
    condavero::TVornDBGrid* dbgCerca = nullptr;

protected:
    void FormCreate() override;

private:
    // The first page, then the others as they are described.
    void CostruisciUnita();
    condavero::Elemento PaginaSubentri();
    condavero::Elemento PaginaCatasto();
    condavero::Elemento PaginaCerca();
    void PreparaPagine();
    void ApriPagine();
    void Numera(const std::string& sql);
    // The cadastral defaults of the next new row.
    int condominioCatasto_ = 0;
    int foglio_ = 0;
    int mappale_ = 0;
    int subalterno_ = 0;
    std::string categoria_;
};

extern TfrmUnita* frmUnita;
vcl::TForm* NuovoUnita();
