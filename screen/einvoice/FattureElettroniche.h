#pragma once
// The received electronic invoices: their list and card, the import of files and downloaded lots, the mapping of
// a document into the store, its attachments and its registration as an actual ledger entry.
#include "screen/common/forms/Mdi.h"

#include "engine/VornBase/clsString.h"

#include <string>
#include <unordered_map>

class QChar;

namespace vornbase {
class clsCInts;
class clsCStrings;
class clsDateTime;
class clsStrings;
class clsFattCodiceArticolo;
class clsXML;
}  // namespace vornbase

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
class TEdit;
class TLabel;
class TMemo;
class TTabSheet;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TVornDBGrid;
}  // namespace condavero

class TfrmFattureElettroniche : public condavero::TfrmMDIScheda {
public:
    explicit TfrmFattureElettroniche(QWidget* owner = nullptr);
    ~TfrmFattureElettroniche() override;

    // The list and the context of an invoice.
    void ckDaRegistrareClick();
    db::TDataSet* VerificaContesto();

    // Import of a folder and of a downloaded lot; the messages of a run are stored in one text row.
    void cmdImportaClick();
    // The import of the files of a folder once it is chosen; the messages of the run.
    vornbase::clsCStrings ImportaCartella(const vornbase::clsString& cartella);
    bool AcquisisciLottoJson(vornbase::clsXML* documento, vornbase::clsCStrings& messaggi,
                             vornbase::clsCInts& acquisiti);
    void SalvaMessaggi(const vornbase::clsCStrings& messaggi);
    // The reasons of the files refused by an import, each with its file: in the form's log and in the traces.
    void MostraScartati(const vornbase::clsCStrings& scartati);
    // One file of an import: its lot read and acquired, its messages after a heading naming it.
    void AcquisisciFile(const std::string& percorso, vornbase::clsCStrings& messaggi);

    // Mapping of one document into the store: one transaction per document.
    bool AcquisisciLotto(vornbase::clsXML* documento, vornbase::clsCStrings& messaggi, int progressivo,
                         int idIntermediario, const vornbase::clsString& percorso);
    bool CaricaRiferimenti();
    static vornbase::clsString NormalizzaPartitaIva(const vornbase::clsString& testo);

    // Attachments of the current invoice: written into a fresh private folder, returned.
    vornbase::clsString EstraiAllegati();
    vornbase::clsString PrimoPdfAllegato();

    // Registration.
    bool RegistraFattura();
    void cmdRegistraClick();
    void cmdRegistraTuttiClick();
    void cmdSceltaEsercizioClick();
    void cmdSceltaGestioneClick();
    void cmdSceltaCapitoloClick();
    void cmdSceltaFornitoreClick();
    void cmdVaiAlMovimentoClick();
    void cmdCollegaMovimentoClick();
    void VornDbEdit1KeyPress(QChar& key);

    // The outside e-invoice service: login, the lots, marking the invoices held; true when a token is held, when
    // a marking request was sent; the number of ids listed.
    bool AccediRazodUdovida();
    bool SegnaContabilizzate(const vornbase::clsCInts& ids);
    int ElencoDaContabilizzare(vornbase::clsCInts& ids);
    void cmdDownloadClick();
    void cmdStopClick();
    void cmdSincronizzaClick();
    void cmdSitoClick();

    // The tools: the attachment opened or printed, the document's text, the draft print, the traces, the
    // compaction, the search, the supplier filter and the page change.
    void cmdEsportaPDFClick(bool stampa);
    void cmdSalvaXMLClick();
    void cmdStampaXMLClick();
    void cmdLogClick();
    void cmdCompattaClick();
    void cmdCercaClick();
    void StaticText1Click();
    void pagChange();
    // Enables each command of the pages whose conditions hold.
    void AggiornaComandi();

    // 0 when no supplier filter is active.
    int idFornitoreFiltro = 0;

    vcl::TCheckBox* ckDaRegistrare = nullptr;
    vcl::TCheckBox* ckCondominioCorrente = nullptr;
    vcl::TButton* cmdRegistra = nullptr;
    vcl::TButton* cmdRegistraTutti = nullptr;
    vcl::TButton* cmdEsportaPdf = nullptr;
    vcl::TButton* cmdSalvaXml = nullptr;
    vcl::TButton* cmdStampaPdf = nullptr;
    vcl::TButton* cmdStampaBozza = nullptr;
    vcl::TButton* cmdSceltaEsercizio = nullptr;
    vcl::TButton* cmdSceltaGestione = nullptr;
    vcl::TButton* cmdSceltaCapitolo = nullptr;
    vcl::TButton* cmdSceltaFornitore = nullptr;
    vcl::TButton* cmdVaiAlMovimento = nullptr;
    vcl::TButton* cmdCercaFattura = nullptr;
    vcl::TButton* cmdCollegaMovimento = nullptr;
    vcl::TDBEdit* VornDbEdit1 = nullptr;
    vcl::TLabel* lblFornitore = nullptr;
    vcl::TTabSheet* tbsRigheFatturaElettronica = nullptr;
    vcl::TTabSheet* tbsAcquisizione = nullptr;
    condavero::TVornDBGrid* dbgRighe = nullptr;
    vcl::TButton* cmdImporta = nullptr;
    vcl::TEdit* txtNumeroLotti = nullptr;
    vcl::TEdit* txtFattureLotto = nullptr;
    vcl::TMemo* memLog = nullptr;
    vcl::TButton* cmdAcquisisci = nullptr;
    vcl::TButton* cmdSitoServizio = nullptr;
    vcl::TButton* cmdStop = nullptr;
    vcl::TButton* cmdSincronizza = nullptr;
    vcl::TButton* cmdVediTracce = nullptr;
    vcl::TButton* cmdCompatta = nullptr;

protected:
    void FormCreate() override;

private:
    // The form's description: the header page (its commands, amounts and links), the rows, the acquisition.
    condavero::Elemento Testata();
    condavero::Elemento Importi();
    condavero::Elemento Collegamenti();
    condavero::Elemento PaginaRighe();
    condavero::Elemento PaginaAcquisizione();
    bool AcquisisciDocumento(vornbase::clsXML* documento, vornbase::clsCStrings& messaggi, int progressivo,
                             int idIntermediario, const vornbase::clsString& percorso);
    std::unordered_map<std::string, int> condomini_;
    std::unordered_map<std::string, int> fornitori_;
    std::unordered_map<std::string, int> fatture_;
    std::unique_ptr<db::TDataSource> datRighe_;

    vornbase::clsString IndirizzoServizio() const;
    // The headers and trace parameters of a request to the service.
    vornbase::clsStrings ParametriServizio(bool json) const;
    vornbase::clsString tokenAccesso_;
    vornbase::clsString tokenRinnovo_;
    vornbase::clsString passwordServizio_;
    // The answer of the last request the service refused.
    vornbase::clsString ultimoErrore_;
    bool stop_ = false;
    bool scaricando_ = false;
    bool cambioPagina_ = false;
};

extern TfrmFattureElettroniche* frmFattureElettroniche;
vcl::TForm* NuovoFattureElettroniche();
// Binds the form to its name in the form factory.
void RegistraFormFattureElettroniche();

// The financial year of the condominium that a date falls in (the newest one after the last); 0 without years.
int EsercizioDellaData(int idCondominio, const vornbase::clsDateTime& data);
// The chapter and management account last used for the supplier in the year, else its first chapter and the year's
// first account; true when a chapter was found.
bool CapitoloGestionePredefiniti(int idEsercizio, int idFornitore, int& idGestione, int& idCapitolo);
// Removes the duplicated downloaded invoices (same service id and entry; the lowest id stays, the entries follow
// it) with their lines and clears the links left dangling, in one transaction: the number removed, or -1 with
// the database's text and nothing changed.
int CompattaFattureElettroniche(std::string& errore);
// The base name of a file name from outside, every character a file name may not hold turned into "-".
std::string NomeFilePulito(const vornbase::clsString& nome);
// The article code of a line: type, a blank, value, trimmed.
vornbase::clsString TestoCodiceArticolo(const vornbase::clsFattCodiceArticolo& codice);
