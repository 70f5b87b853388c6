#pragma once
// The meetings of the current condominium: the card of each meeting, its resolutions with the vote of every
// participant, the agenda with its macros, the participants with their thousandths and presence, the conclusions,
// the attachments and the notes.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <vector>

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

class QLabel;

namespace vcl {
class TButton;
class TComboBox;
class TDBEdit;
class TDBRichEdit;
class TPageControl;
}  // namespace vcl

namespace condavero {
struct Elemento;
struct ListaScelta;
class TDBNavigator;
class TfraAllegati;
class TVornDBGrid;
}  // namespace condavero

// The codes the vote buttons write, by the button's number; "leggi" has -1 and writes nothing.
inline constexpr char kCodiciVoto[] = "FCA-?";

class TfrmAssemblee : public condavero::TfrmMDIScheda {
public:
    explicit TfrmAssemblee(QWidget* owner = nullptr);
    ~TfrmAssemblee() override;

    // The vote buttons: 0 to 4 write the code of kCodiciVoto and move to the next vote, -1 only reads aloud.
    void cmdVotoClick(int numero);
    void cmdTuttiClick(bool favorevoli);
    void cmdAggiungiPersoneClick();
    void cmdTogliAssentiClick();
    void cmdCancellaAssentiClick();
    void cmdAggiornaVotiClick();
    void cmdCercaVotoClick();
    // The resolution search on the text (testo) or on the type's description.
    void cmdCercaDeliberaClick(bool testo);
    void cmdAggiornaPartecipantiClick();
    void cmdPresenzaClick(int presente);
    void cmdRileggiClick();
    void cmdSceltaPersonaClick();
    void cmdCercaPersonaClick();
    void cmdSommeClick();
    void cmbMacroChange();
    void pagAssembleeChange();
    void pagDelibereChange();
    // Reads aloud the name of the current row of the data set (participants or votes), after the stop request.
    void LeggiNome(db::TDataSet* righe);

    vcl::TTabSheet* tbsDelibere = nullptr;
    vcl::TPageControl* pagDelibere = nullptr;
    vcl::TTabSheet* tbsDelibera = nullptr;
    vcl::TTabSheet* tbsTesto = nullptr;
    vcl::TTabSheet* tbsVotazione = nullptr;
    vcl::TTabSheet* tbsCercaDelibere = nullptr;
    vcl::TTabSheet* tbsNoteDelibera = nullptr;
    vcl::TTabSheet* tbsOdg = nullptr;
    vcl::TTabSheet* tbsPartecipanti = nullptr;
    vcl::TTabSheet* tbsConclusioni = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;

    vcl::TButton* cmdAggiornaPartecipanti = nullptr;
    vcl::TButton* cmdCancellaAssenti = nullptr;
    vcl::TButton* cmdTipoDelibere = nullptr;
    QLabel* lblSenzaTipo = nullptr;
    vcl::TButton* cmdTuttiFavorevoli = nullptr;
    vcl::TButton* cmdTuttiContrari = nullptr;
    vcl::TButton* cmdAggiungiPersone = nullptr;
    vcl::TButton* cmdTogliAssenti = nullptr;
    vcl::TButton* cmdAggiornaVoti = nullptr;
    vcl::TButton* cmdCercaVoto = nullptr;
    std::vector<vcl::TButton*> cmdVoti;
    vcl::TEdit* txtCercaTesto = nullptr;
    vcl::TEdit* txtCercaTipo = nullptr;
    vcl::TButton* cmdCercaTesto = nullptr;
    vcl::TButton* cmdCercaTipo = nullptr;
    vcl::TDBRichEdit* memOdg = nullptr;
    vcl::TComboBox* cmbMacro = nullptr;
    vcl::TButton* cmdSceltaPersona = nullptr;
    vcl::TButton* cmdCercaPersona = nullptr;
    vcl::TButton* cmdPresente = nullptr;
    vcl::TButton* cmdAssente = nullptr;
    vcl::TButton* cmdRileggi = nullptr;
    vcl::TButton* cmdSomme = nullptr;
    condavero::TVornDBGrid* grdDelibere = nullptr;
    condavero::TVornDBGrid* dbgVoti = nullptr;
    condavero::TVornDBGrid* dbgPartecipanti = nullptr;
    condavero::TVornDBGrid* dbgCerca = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;

    std::unique_ptr<db::TADOQuery> sqlSomme;
    std::unique_ptr<db::TADOTable> tblTabelleView;
    std::unique_ptr<db::TADOQuery> sqlCerca;

protected:
    void FormCreate() override;

private:
    // The pages of the card, as they are described.
    condavero::Elemento PaginaDelibere(db::TDataSource* delibere, db::TDataSource* voti,
                                       const condavero::ListaScelta& tipi, const condavero::ListaScelta& tabelle);
    condavero::Elemento PaginaDelibera(db::TDataSource* delibere, const condavero::ListaScelta& tipi,
                                       const condavero::ListaScelta& tabelle);
    condavero::Elemento PaginaVotazione(db::TDataSource* delibere, db::TDataSource* voti);
    condavero::Elemento PaginaCercaDelibere();
    condavero::Elemento PaginaPartecipanti(db::TDataSource* partecipanti, const condavero::ListaScelta& persone);

    db::TDataSet* Partecipanti() const;
    db::TDataSet* Delibere() const;
    db::TDataSet* Voti() const;
    int IdAssemblea() const;

    std::unique_ptr<db::TDataSource> datSomme_;
    std::unique_ptr<db::TDataSource> datCerca_;
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

extern TfrmAssemblee* frmAssemblee;
vcl::TForm* NuovoAssemblee();
