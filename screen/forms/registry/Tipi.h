#pragma once
// The lookup tables shared by every condominium, one record card per table: chapter, intervention, movement,
// payment, resolution, document, supplier, maintenance, deadline, history and unit types. The cards are made from
// one description each; chapter, intervention, supplier and unit types add their own commands and pages.
#include "screen/common/forms/Mdi.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class TDBRadioGroup;

namespace db {
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TTabSheet;
}  // namespace vcl

namespace condavero {
class TDBNavigator;
class TVornDBGrid;
}  // namespace condavero

// How a column shows on the card.
enum class GenereCampoTipo { Testo, SoloLettura, Memo, Spunta, Elenco, Scelta };

struct CampoTipo {
    const char* Nome;
    const char* Etichetta;
    const char* Campo;
    GenereCampoTipo Genere = GenereCampoTipo::Testo;
    // Spunta: its caption; Elenco: the list's data source, key and shown column as "dat|key|shown"; Scelta: the
    // items as "value=caption|...".
    const char* Extra = nullptr;
    const char* Suggerimento = nullptr;
};

struct SchedaTipo {
    const char* Form;
    const char* Titolo;
    const char* Tabella;
    const char* Intestazione;
    std::vector<CampoTipo> Campi;
    // Index of the field that takes the focus on insert; -1 for none.
    int PrimoCampo = -1;
};

// The eleven descriptions, in the order of the menu.
const std::vector<SchedaTipo>& SchedeTipi();
// The caption of a column in the list: the card's label, a check box's own caption when the row has none.
QString TitoloCampoTipo(const CampoTipo& campo);
// The description of the form of that name; null for another name.
const SchedaTipo* SchedaTipoDi(const std::string& form);

class TfrmTipi : public condavero::TfrmMDIScheda {
public:
    TfrmTipi(const SchedaTipo& scheda, QWidget* owner = nullptr);
    ~TfrmTipi() override;

    // The card's control of the column; null when the card does not show it.
    QWidget* Controllo(const std::string& campo) const;
    const SchedaTipo& Scheda() const { return scheda_; }

protected:
    void FormCreate() override;
    // The data sets registered besides the table (after it).
    virtual void RegistraAltri() {}

private:
    void TitoliElenco();
    const SchedaTipo& scheda_;
    std::vector<std::pair<std::string, QWidget*>> controlli_;
};

class TfrmTipiCapitolo : public TfrmTipi {
public:
    explicit TfrmTipiCapitolo(QWidget* owner = nullptr);
    void RiordinaRiga(int step) override;
    void cmdRipristinaTipiCapitoloClick();
    void actDeleteTipiExecute();
    vcl::TButton* cmdRipristinaTipiCapitolo = nullptr;
};

class TfrmTipiIntervento : public TfrmTipi {
public:
    explicit TfrmTipiIntervento(QWidget* owner = nullptr);
    void cmdCodiceClick();
    void cmdSottoTipoClick();
    vcl::TButton* cmdCodice = nullptr;
    vcl::TButton* cmdSottoTipo = nullptr;
};

class TfrmTipoFornitori : public TfrmTipi {
public:
    explicit TfrmTipoFornitori(QWidget* owner = nullptr);
    void cmdCodiceTributoClick();
    vcl::TTabSheet* tbsAzioni = nullptr;
    vcl::TButton* cmdCodiceTributo = nullptr;
    vcl::TCheckBox* ckTutti = nullptr;
};

class TfrmTipoUnita : public TfrmTipi {
public:
    explicit TfrmTipoUnita(QWidget* owner = nullptr);
    vcl::TTabSheet* tbsGruppiTipologie = nullptr;
    condavero::TVornDBGrid* dbgGruppiTipologie = nullptr;
    condavero::TDBNavigator* dbnavGruppiTipologie = nullptr;

protected:
    void RegistraAltri() override;

private:
    std::unique_ptr<db::TDataSource> datGruppiTipologie_;
};

// The intervention types and their subtypes as the pickers list them.
const std::vector<std::string>& TipiInterventoElenco();
const std::vector<std::string>& SottoTipiInterventoElenco();

// The card of the form name (one of the eleven); null for another name.
vcl::TForm* NuovoTipi(const std::string& form);
