#pragma once
// The registry card of the persons of the current condominium: address, contacts, the dispatch channels, payment
// type, payment-slip code, web portal code, co-obligated persons, notes, attachments and the search across every
// condominium. The address variant is the same card in a plain modal window, opened on one person.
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
class TDBRichEdit;
class TEdit;
class TPageControl;
class TTabSheet;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TDBNavigator;
class TfraAllegati;
class TVornDBGrid;
}  // namespace condavero

// The condition of the persons' search: from the Freccia code alone when it is given (its last seven characters
// read in base 31, the id or the stored code), else the name, the telephone or mobile and the tax code joined by
// " and "; empty when every box is empty. Texts are Windows-1252.
std::string CondizioneCercaPersone(const std::string& freccia, const std::string& nome, const std::string& telefono,
                                   const std::string& cf);

class TfrmPersone : public condavero::TfrmMDIScheda {
public:
    explicit TfrmPersone(QWidget* owner = nullptr);
    ~TfrmPersone() override;

    void RiordinaRiga(int step) override;
    void cmdCercaClick();
    void dbgCercaDblClick();
    void cmdTipoPagamentoATuttiClick();
    void cmdCancellaCodiciFrecciaClick();
    void cmdCreaCodiciFrecciaClick();
    void cmdCreaCodiceFrecciaClick();
    void cmdRiordinaClick(bool alfabetico, bool perGruppi);
    void cmdAnnullaPersonalizzazioneClick();
    void cmdPasswordWEBClick();
    void cmdCodiceWEBClick();
    void cmdSceltaPersonaClick();
    void cmdStampaEtichettaClick();
    void InviaMail(vcl::TDBEdit* indirizzo);
    void pagPersoneChange();

    std::unique_ptr<db::TADOQuery> sqlCerca;
    std::unique_ptr<db::TDataSource> datCerca;
    std::unique_ptr<db::TDataSource> datCoPersone;

    vcl::TDBEdit* txtNome = nullptr;
    TDBRadioGroup* rdgTipo = nullptr;
    TDBRadioGroup* rdgResidente = nullptr;
    vcl::TTabSheet* tbsContatti = nullptr;
    vcl::TPageControl* pagContatti = nullptr;
    vcl::TDBEdit* txtEMail = nullptr;
    vcl::TDBEdit* txtEMail2 = nullptr;
    vcl::TDBEdit* txtPEC = nullptr;
    vcl::TButton* cmdInviaMail = nullptr;
    vcl::TButton* cmdInviaPEC = nullptr;
    vcl::TButton* cmdInviaMail2 = nullptr;
    vcl::TButton* cmdStampaEtichetta = nullptr;
    TDBRadioGroup* rdgTipoInvio1 = nullptr;
    TDBRadioGroup* rdgTipoInvio2 = nullptr;
    TDBRadioGroup* rdgTipoInvio3 = nullptr;
    TDBRadioGroup* rdgTipoInvioAlt = nullptr;
    vcl::TButton* cmdAnnullaPersonalizzazione = nullptr;
    vcl::TTabSheet* tbsAltro = nullptr;
    TDBRadioGroup* rdgTipoPagamento = nullptr;
    vcl::TButton* cmdTipoPagamentoATutti = nullptr;
    vcl::TDBEdit* txtCodiceFreccia = nullptr;
    vcl::TButton* cmdCreaCodiceFreccia = nullptr;
    vcl::TButton* cmdCreaCodiciFreccia = nullptr;
    vcl::TButton* cmdCancellaCodiciFreccia = nullptr;
    vcl::TButton* cmdOrdineAlfabetico = nullptr;
    vcl::TButton* cmdOrdineInterno = nullptr;
    vcl::TButton* cmdOrdineGruppi = nullptr;
    vcl::TDBEdit* txtCodiceWEB = nullptr;
    vcl::TButton* cmdCodiceWEB = nullptr;
    vcl::TDBEdit* txtPasswordWEB = nullptr;
    vcl::TButton* cmdPasswordWEB = nullptr;
    vcl::TTabSheet* tbsCoobbligati = nullptr;
    condavero::TDBNavigator* dbnavCoPersone = nullptr;
    vcl::TButton* cmdSceltaPersona = nullptr;
    vcl::TTabSheet* tbsNote = nullptr;
    vcl::TTabSheet* tbsAllegati = nullptr;
    condavero::TfraAllegati* frAllegati = nullptr;
    vcl::TTabSheet* tbsCerca = nullptr;
    vcl::TEdit* txtCercaNome = nullptr;
    vcl::TEdit* txtCercaTelefono = nullptr;
    vcl::TEdit* txtCercaCF = nullptr;
    vcl::TEdit* txtCercaFreccia = nullptr;
    vcl::TButton* cmdCerca = nullptr;
    condavero::TVornDBGrid* dbgCerca = nullptr;

protected:
    void FormCreate() override;

private:
    // The pages of the card after the first, as they are described.
    condavero::Elemento PaginaTelefoni();
    condavero::Elemento PaginaMultiInvio();
    condavero::Elemento PaginaAltro();
    condavero::Elemento PaginaCoobbligati();
    condavero::Elemento PaginaCerca();
    condavero::TVornDBGrid* dbgCoPersone = nullptr;
};

// The same card in a plain window, shown modally by the address check.
class TfrmPersoneIndirizzo : public TfrmPersone {
public:
    explicit TfrmPersoneIndirizzo(QWidget* owner = nullptr);
    ~TfrmPersoneIndirizzo() override;
};

extern TfrmPersone* frmPersone;
extern TfrmPersoneIndirizzo* frmPersoneIndirizzo;
vcl::TForm* NuovoPersone();
vcl::TForm* NuovoPersoneIndirizzo();
