#pragma once
// The fiscal flows of the office: CU, 770, deductions and F24 payments, their files, replacement and
// cancellation, protocols and progressives, checks, exports and the sending to the tax intermediary.
#include "screen/common/forms/Mdi.h"
#include "screen/flows/FiscaliCreazione.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidget;
class TDBRadioGroup;

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
class TCheckBox;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TEdit;
class TLabel;
class TMemo;
class TPageControl;
class TTabSheet;
}  // namespace vcl

namespace condavero {
struct Elemento;
class TVornDBGrid;
}  // namespace condavero

class TfrmFlussi : public condavero::TfrmMDIScheda {
public:
    explicit TfrmFlussi(QWidget* owner = nullptr);
    ~TfrmFlussi() override;

    void CambioScheda(db::TField* field) override;
    void pagFiscaliChange();

    void cmdCreaFlussoClick();
    void cmdMostraFlussiClick();
    void cmdStampaClick();
    void cmdSostituzioneClick();
    void tlbAnnullaClick();
    void cmdDuplicaClick();
    void cmdImportaClick();
    void cmdCSVClick();
    void cmdInviaFlussoClick();
    void cmdAmministratoreClick();
    void cmdCondominioClick();
    void cmdIntermediarioClick();
    void cmdLavoroClick();
    void cmdSceltaLavoroClick();
    void ckModificaClick();
    void lblRigheClick();
    void lblCondominioDettDblClick();
    void txtRigheChange();
    // passo +1 for ">", -1 for "<".
    void cmdProssimaRigaClick(int passo);
    void cmdSalvaprogressivoTelematicoClick();
    void pagDettaglioRigheChange();
    void PreparaGriglia770();
    void cmdRegistraRitenutaClick(QObject* sender);
    void cmdMovRitenuteClick();
    void cmdEliminaRitenuteClick();
    void cmdMovimentoClick();
    void cmdEsportaVerificaClick();
    void cmdEliminaCUClick();
    void cmdTutteClick();
    void cmdRileggiVerificaClick();

    // Appends a copy of the flow (and of its files) to the master, which stands on the copy; false on failure.
    bool DuplicaFlusso(int idFlusso);
    // The protocol and progressive of the pair in the current flow's stored lines; true when a progressive was
    // found.
    bool TrovaProtocolloSostituzione(clsSostituzioneADE& voce, bool perCondominio);
    // The data CSV of the flow; its path, empty when none was written.
    std::string CreaCSVDatiFlusso();
    // The select of the verification list, with or without the anomaly condition.
    std::string SqlVerificaRitenute(bool tutte) const;
    // The verification CSV of the open list; its path, empty when the list is closed.
    std::string EsportaVerifica();

    int RigaDettaglio = 0;

    vcl::TDBEdit* txtDescrizione = nullptr;
    vcl::TDBLookupComboBox* dblkCondominio = nullptr;
    vcl::TButton* cmdCondominio = nullptr;
    TDBRadioGroup* radTipo = nullptr;
    vcl::TDBEdit* txtDallaData = nullptr;
    vcl::TDBEdit* txtAllaData = nullptr;
    vcl::TDBEdit* txtCFInvio = nullptr;
    TDBRadioGroup* radModo = nullptr;
    vcl::TDBCheckBox* ckFileSingolo = nullptr;
    vcl::TDBEdit* txtFirma = nullptr;
    vcl::TDBEdit* txtDataImpegno = nullptr;
    vcl::TDBCheckBox* ckAccorpa = nullptr;
    vcl::TDBCheckBox* ckForzaturaManuale = nullptr;
    vcl::TDBLookupComboBox* dblkAmministratore = nullptr;
    vcl::TButton* cmdAmministratore = nullptr;
    vcl::TDBLookupComboBox* dblkIntermediario = nullptr;
    vcl::TButton* cmdIntermediario = nullptr;
    vcl::TButton* cmdCreaFlusso = nullptr;
    vcl::TButton* cmdMostraFlussi = nullptr;
    vcl::TButton* cmdStampa = nullptr;
    vcl::TButton* cmdSostituzione = nullptr;
    vcl::TButton* tlbAnnulla = nullptr;
    vcl::TButton* cmdDuplica = nullptr;
    vcl::TButton* cmdImporta = nullptr;
    vcl::TButton* cmdCSV = nullptr;
    vcl::TButton* cmdInviaFlusso = nullptr;

    vcl::TTabSheet* tbsRighe = nullptr;
    condavero::TVornDBGrid* dbgDatiFlusso = nullptr;
    vcl::TDBEdit* txtProtocollo = nullptr;
    vcl::TDBEdit* txtDataInvio = nullptr;
    vcl::TDBMemo* txtEsito = nullptr;
    vcl::TDBMemo* txtRighe = nullptr;
    vcl::TLabel* lblRighe = nullptr;
    vcl::TLabel* lblCondominioDett = nullptr;
    vcl::TDBLookupComboBox* lkcmbCondomini = nullptr;
    QWidget* lgscntProgressivi = nullptr;
    vcl::TEdit* txtRiga = nullptr;
    vcl::TEdit* txtProgrOri = nullptr;
    vcl::TEdit* txtProgrTele = nullptr;
    vcl::TButton* cmdRigaPrecedente = nullptr;
    vcl::TButton* cmdProssimaRiga = nullptr;
    vcl::TButton* cmdSalvaprogressivoTelematico = nullptr;
    vcl::TPageControl* pagDettaglioRighe = nullptr;
    vcl::TTabSheet* tbsRigaCU = nullptr;
    vcl::TTabSheet* tbsRiga770 = nullptr;
    vcl::TEdit* txtPercipienteCF = nullptr;
    vcl::TEdit* txtPercipienteNome = nullptr;
    QTableWidget* grd770 = nullptr;

    vcl::TTabSheet* tbsLavori = nullptr;
    condavero::TVornDBGrid* dbgLavori = nullptr;
    vcl::TButton* cmdLavoro = nullptr;
    vcl::TButton* cmdSceltaLavoro = nullptr;
    vcl::TTabSheet* tbsDetrazioni = nullptr;
    condavero::TVornDBGrid* dbgDetrazioni = nullptr;
    vcl::TCheckBox* ckModifica = nullptr;
    vcl::TTabSheet* tbsRitenute = nullptr;
    condavero::TVornDBGrid* dbgRitenute = nullptr;
    vcl::TButton* cmdRegistraRitenuta = nullptr;
    vcl::TButton* cmdMovRitenute = nullptr;
    vcl::TButton* cmdEliminaRitenute = nullptr;
    vcl::TTabSheet* tbsIstruzioni = nullptr;
    vcl::TMemo* txtAvviso770 = nullptr;
    vcl::TMemo* txtAvvisoCU = nullptr;
    vcl::TTabSheet* tbsContenuti = nullptr;
    vcl::TDBMemo* txtContenuti = nullptr;
    vcl::TTabSheet* tbsVerificaRitenute = nullptr;
    condavero::TVornDBGrid* dbgVerifica = nullptr;
    vcl::TButton* cmdMovimento = nullptr;
    vcl::TButton* cmdEsportaVerifica = nullptr;
    vcl::TButton* cmdEliminaCU = nullptr;
    vcl::TButton* cmdTutte = nullptr;
    vcl::TButton* cmdRileggiVerifica = nullptr;

    std::unique_ptr<db::TADOTable> tblMovCU;
    std::unique_ptr<db::TADOQuery> sqlVerificaRitenute;
    std::unique_ptr<db::TDataSource> datDatiFlusso;
    std::unique_ptr<db::TDataSource> datCondomini;
    std::unique_ptr<db::TDataSource> datFornitori;
    std::unique_ptr<db::TDataSource> datLavoriFlusso;
    std::unique_ptr<db::TDataSource> datDetrazioni;
    std::unique_ptr<db::TDataSource> datMovCU;
    std::unique_ptr<db::TDataSource> datVerifica;

protected:
    void FormCreate() override;

private:
    void CostruisciPagine();
    // The card of the flow and the pages of its rows and of the instructions.
    condavero::Elemento SchedaFlusso();
    condavero::Elemento PaginaRighe();
    condavero::Elemento PaginaIstruzioni();
    void CollegaComandi();
    db::TDataSet* DatiFlusso() const;
    void Conferma();
    int idFlusso() const;
};

// The condominium combo of the page "Righe" is read-only until its label is double-clicked.
void ImpostaSolaLetturaCombo(QWidget* combo, bool solaLettura);
bool SolaLetturaCombo(const QWidget* combo);

extern TfrmFlussi* frmFlussi;
vcl::TForm* NuovoFlussi();
