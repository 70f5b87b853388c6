#pragma once
// The registry card of the condominiums: the list of the main data module (its current row is the program's
// current condominium), the quick filter, the search across condominiums, print modules, accounts, insurance,
// policies, the flow folders, the fiscal data, notes and attachments, and the requests for the wizard.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <string>

class TDBRadioGroup;

namespace db {
class TADOQuery;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TDBEdit;
class TDBLookupComboBox;
class TDBRichEdit;
class TEdit;
class TLabel;
class TPanel;
class TTabSheet;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TfraAllegati;
class TVornDBGrid;
}  // namespace condavero

class TfrmCondomini : public condavero::TfrmMDIScheda {
public:
    explicit TfrmCondomini(QWidget* owner = nullptr);
    ~TfrmCondomini() override;

    void RiordinaRiga(int step) override;
    void cmdCercaCondominioClick();
    void cmdTuttiClick();
    void cmdWizardCondominioClick();
    void actInserisciCondominioExecute();
    void actDeleteCondominioExecute();
    void cmdModuloClick(const char* campo, const char* suffisso);
    void cmdModuliATuttiClick();
    void cmdRiordinaClick();
    void cmdAssicurazioneClick();
    // "escludi da CU..." (true) and "includi in CU...".
    void cmdCertificazioneClick(bool escludi);
    void cmdSceltaCompagniaClick();
    void dbgContiDblClick();
    void cmdAggiornaSaldiClick();
    void cmdRicalcolaUnitaClick();
    void cmdCartellaClick(const char* campo);
    // The municipality picker writes the cadastral code; the name is left as it is.
    void cmdCodiceComuneClick();
    void cmdCercaClick();
    void dbgCercaDblClick();
    void pagCondominiChange();

    std::unique_ptr<db::TADOQuery> sqlCerca;
    std::unique_ptr<db::TDataSource> datCerca;
    std::unique_ptr<db::TDataSource> datConti;
    std::unique_ptr<db::TDataSource> datPolizze;

    vcl::TEdit* txtFiltraCondominio = nullptr;
    vcl::TButton* cmdTutti = nullptr;
    vcl::TButton* cmdCercaCondominio = nullptr;
    vcl::TDBEdit* txtNome = nullptr;
    vcl::TButton* cmdWizardCondominio = nullptr;
    vcl::TTabSheet* tbsOpzioni = nullptr;
    vcl::TButton* cmdModulo = nullptr;
    vcl::TButton* cmdModuloAvvisi = nullptr;
    vcl::TButton* cmdModuloRicevute = nullptr;
    vcl::TButton* cmdModuliATutti = nullptr;
    vcl::TButton* cmdRiordina = nullptr;
    vcl::TButton* cmdAssicurazione = nullptr;
    vcl::TButton* cmdEscludiCU = nullptr;
    vcl::TButton* cmdIncludiCU = nullptr;
    TDBRadioGroup* rdgTipoPagamento = nullptr;
    vcl::TTabSheet* tbsServizi = nullptr;
    vcl::TPanel* panInfoServizi = nullptr;
    vcl::TPanel* panAccountServizi = nullptr;
    vcl::TButton* cmdRegistraServizi = nullptr;
    vcl::TTabSheet* tbsPolizze = nullptr;
    vcl::TButton* cmdSceltaCompagnia = nullptr;
    vcl::TTabSheet* tbsConti = nullptr;
    condavero::TVornDBGrid* dbgConti = nullptr;
    vcl::TButton* cmdAggiornaSaldi = nullptr;
    vcl::TLabel* txtLiquidita = nullptr;
    vcl::TTabSheet* tbsAltro = nullptr;
    vcl::TButton* cmdRicalcolaUnita = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TDBRichEdit* memNote = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;
    vcl::TTabSheet* tbs770 = nullptr;
    vcl::TButton* cmdCartellaDisposizioni = nullptr;
    vcl::TButton* cmdCartellaEsiti = nullptr;
    vcl::TButton* cmdCodiceComune = nullptr;
    TDBRadioGroup* rdgStato770 = nullptr;
    vcl::TTabSheet* tbsCerca = nullptr;
    vcl::TEdit* txtCercaNome = nullptr;
    vcl::TEdit* txtCercaCF = nullptr;
    vcl::TEdit* txtCercaIndirizzo = nullptr;
    vcl::TButton* cmdCerca = nullptr;
    condavero::TVornDBGrid* dbgCerca = nullptr;

protected:
    void FormCreate() override;

private:
    // The pages of the card after the first, as they are described.
    condavero::Elemento PaginaOpzioni();
    condavero::Elemento PaginaServizi();
    condavero::Elemento PaginaPolizze();
    condavero::Elemento PaginaConti();
    condavero::Elemento PaginaAltro();
    condavero::Elemento Pagina770();
    condavero::Elemento PaginaCerca();
};

extern TfrmCondomini* frmCondomini;
vcl::TForm* NuovoCondomini();
