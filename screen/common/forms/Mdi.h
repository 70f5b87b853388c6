#pragma once
// The record-list form and the record card from which the business forms derive: the master data source shown
// in a striped grid, eleven record actions on a tool bar of picture buttons, the data sets the form opens and
// releases, the options kept in the user's settings, the record code and its search.
#include "screen/common/forms/DefaultForm.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {
class TCustomADODataSet;
class TDataSet;
class TDataSource;
class TField;
}  // namespace db

namespace vcl {
class TAction;
class TActionList;
class TDBText;
class TLabel;
class TPageControl;
class TSplitter;
class TTabSheet;
}  // namespace vcl

namespace condavero {

class TVornButton;
class TVornDBGrid;
class TVornGridContainer;

// A record's code: a check letter and the id in base-26 letters (1 -> OB, 123 -> SDT).
vornbase::clsString CodiceScheda(int id);
// The id a typed code or number names; 0 for a wrong check letter or no number.
int IdDaCodiceScheda(const vornbase::clsString& answer);

// The property that marks a component whose click writes to the archive (`.scrive` on the kit).
inline constexpr const char* kScrive = "condavero.scrive";
// Whether the form holding the component (the record form, or the window under its keyword) may write under the
// operator's right; when not, the rights message is shown and the answer is false.
bool ScritturaConsentita(const QWidget* componente);
// The form holding the component may only read.
bool SoloLetturaPer(const QWidget* componente);

// The form options as stored: "name=value" lines scrambled under the build key, and back.
vornbase::clsString CodificaOpzioni(const std::string& lines);
std::string DecodificaOpzioni(const vornbase::clsString& stored);

// Closing with data typed and not confirmed: asks whether to confirm them, drop them or stay (false).
bool ConfermaPrimaDiChiudere(const QString& titolo, const std::vector<db::TDataSet*>& dati);

class TfrmMdi : public TfrmDefaultForm {
public:
    explicit TfrmMdi(QWidget* owner = nullptr);
    ~TfrmMdi() override;

    void RegistraDataSet(db::TCustomADODataSet* dataSet);
    void ApriDataSet();
    bool SchedaBloccata() const;
    // The operator may only read under the form's keyword: its data sets are read-only while it is shown.
    bool SoloLettura() const;
    // Refuses with the rights message when the operator may only read.
    bool ScritturaNegata() const;
    // The action writes: refused under reading only, whatever handler the form gives it, and shown disabled.
    void DichiaraScrittura(vcl::TAction* azione);
    // Every command of the form that writes: the record actions that change rows, the actions declared, and the
    // components its description marks as writing, in the order they were made.
    std::vector<QObject*> ComandiScrittura() const;
    db::TDataSet* Master() const;

    virtual void ImpostaLarghezzeGriglia(bool bReset);
    virtual int ChiediCodiceScheda();
    virtual bool ApriScheda(int id, bool bEsercizio, bool bGestione);
    virtual void SpostaRiga(int step);
    virtual void RiordinaRiga(int step);
    virtual void CambioScheda(db::TField* field);
    virtual void CaricaOpzioni();
    virtual void SalvaOpzioni();

    void actConfermaExecute();
    void actInserisciExecute();
    void actDeleteExecute();
    void actCancelExecute();
    void actRefreshExecute();
    void actPrimoExecute();
    void actUltimoExecute();
    void actPrecedenteExecute();
    void actSeguenteExecute();
    void dbgKeyPress(QObject* sender, QChar& key);
    void datMasterDataChange(db::TField* field);
    void txtIdClick();
    void panFormNameDblClick();

    vcl::TPanel* panGrigliaAiuto = nullptr;
    vcl::TPanel* panFormName = nullptr;
    vcl::TLabel* lblFormName = nullptr;
    vcl::TPanel* panIdRecord = nullptr;
    vcl::TLabel* lblScheda = nullptr;
    vcl::TDBText* txtId = nullptr;
    vcl::TLabel* lblIdHex = nullptr;
    TVornDBGrid* dbg = nullptr;
    TVornGridContainer* qfaCntToolbarMDI = nullptr;
    std::vector<TVornButton*> Pulsanti;
    std::unique_ptr<db::TDataSource> datMaster;
    vcl::TActionList* actMdi = nullptr;
    vcl::TAction* actConferma = nullptr;
    vcl::TAction* actInserisci = nullptr;
    vcl::TAction* actPrecedente = nullptr;
    vcl::TAction* actSeguente = nullptr;
    vcl::TAction* actRefresh = nullptr;
    vcl::TAction* actDelete = nullptr;
    vcl::TAction* actCancel = nullptr;
    vcl::TAction* actPrimo = nullptr;
    vcl::TAction* actUltimo = nullptr;
    vcl::TAction* actMoveUp = nullptr;
    vcl::TAction* actMoveDown = nullptr;

    std::vector<std::pair<std::string, db::TCustomADODataSet*>> DataSetRegistrati;
    vornbase::clsStrings Opzioni;
    bool bApreScheda = false;
    bool bChiediSpostamento = true;

protected:
    void FormCreate() override;
    virtual void FormShow();
    void FormActivate();
    void FormClose();
    // Before closing, and before the main window closes: the registered data sets left in edit or insert are
    // confirmed, dropped or kept open as the user answers. False keeps the form open.
    bool FormCloseQuery();
    void FormDestroy();
    void paintEvent(QPaintEvent* event) override;
    // Runs an action under the hourglass; an error is shown in the exception box.
    template <class Action> void Esegui(Action&& action);

private:
    // Under reading only: the data sets made read-only and the writing actions disabled.
    void ApplicaDiritto();
    // The data sets alone: before they open, so that nothing their opening runs writes.
    void DataSetSoloLettura();
    void RipristinaDiritto();

    std::vector<std::pair<db::TCustomADODataSet*, bool>> solaLettura_;
    std::vector<vcl::TAction*> azioniScrittura_;
    bool guardiaCambio_ = false;
    bool destroyed_ = false;
};

class TfrmMDIScheda : public TfrmMdi {
public:
    explicit TfrmMDIScheda(QWidget* owner = nullptr);

    void pagChange();
    void actInserisciSchedaExecute();
    void actDeleteSchedaExecute();
    void actCancelSchedaExecute();
    void actRefreshSchedaExecute();
    void actConfermaSchedaExecute();

    vcl::TSplitter* splitRighMDI = nullptr;
    vcl::TPanel* panTab = nullptr;
    vcl::TPageControl* pag = nullptr;
    vcl::TTabSheet* tbsGenerali = nullptr;
    vcl::TPanel* panGenerali = nullptr;
    vcl::TPanel* lbDati = nullptr;
    QWidget* PrimoCampo = nullptr;

protected:
    void FormShow() override;

private:
    void PrimaPagina();
};

}  // namespace condavero
