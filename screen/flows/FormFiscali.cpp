#include "screen/flows/FormFiscali.h"

#include "engine/app/context/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/Condominio.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/flows/FiscaliEsegui.h"
#include "screen/flows/FiscaliRighe.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

using condavero::CampoScheda;
using condavero::SpuntaScheda;
using vornbase::clsString;

TfrmFlussi* frmFlussi = nullptr;

namespace {

vcl::TButton* ComandoFlusso(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo,
                            const char* suggerimento = nullptr)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    if (suggerimento != nullptr)
        pulsante->SetHint(QString::fromUtf8(suggerimento));
    if (testo == std::string("...") || testo == std::string("<") || testo == std::string(">") ||
        testo == std::string("V"))
        pulsante->setMaximumWidth(32);
    riga->addWidget(pulsante);
    return pulsante;
}

vcl::TDBLookupComboBox* ElencoFlusso(QWidget* padre, const char* nome, db::TDataSource* sorgente, const char* campo,
                                     db::TDataSource* elenco, const char* chiave, const char* mostra)
{
    auto* combo = new vcl::TDBLookupComboBox(padre);
    combo->SetName(QString::fromLatin1(nome));
    combo->SetDataSource(sorgente);
    combo->SetDataField(QString::fromLatin1(campo));
    combo->SetListSource(elenco);
    combo->SetKeyField(QString::fromLatin1(chiave));
    combo->SetListField(QString::fromLatin1(mostra));
    return combo;
}

condavero::TVornDBGrid* GrigliaFlusso(QWidget* padre, const char* nome, db::TDataSource* sorgente,
                                      std::initializer_list<std::pair<const char*, const char*>> colonne)
{
    auto* griglia = new condavero::TVornDBGrid(padre);
    griglia->SetName(QString::fromLatin1(nome));
    griglia->SetDataSource(sorgente);
    for (const auto& [campo, titolo] : colonne)
        griglia->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titolo), 90);
    return griglia;
}

QLabel* TitoloFlusso(QWidget* padre, const char* testo)
{
    auto* etichetta = new QLabel(QString::fromUtf8(testo), padre);
    etichetta->setWordWrap(true);
    return etichetta;
}

vcl::TEdit* CasellaFlusso(QWidget* padre, const char* nome, bool solaLettura)
{
    auto* edit = new vcl::TEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    edit->SetReadOnly(solaLettura);
    return edit;
}

// Runs a double-click handler of a label.
class DoppioClickFlusso : public QObject {
public:
    DoppioClickFlusso(QObject* padre, std::function<void()> azione) : QObject(padre), azione_(std::move(azione)) {}

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonDblClick) {
            azione_();
            return true;
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    std::function<void()> azione_;
};

}  // namespace

void ImpostaSolaLetturaCombo(QWidget* combo, bool solaLettura)
{
    // The data link sets the enabled state itself, so a read-only combo only stops taking the mouse and the focus.
    combo->setAttribute(Qt::WA_TransparentForMouseEvents, solaLettura);
    combo->setFocusPolicy(solaLettura ? Qt::NoFocus : Qt::StrongFocus);
}

bool SolaLetturaCombo(const QWidget* combo)
{
    return combo->testAttribute(Qt::WA_TransparentForMouseEvents);
}

TfrmFlussi::TfrmFlussi(QWidget* owner)
    : TfrmMDIScheda(owner), tblMovCU(std::make_unique<db::TADOTable>()),
      sqlVerificaRitenute(std::make_unique<db::TADOQuery>()), datDatiFlusso(std::make_unique<db::TDataSource>()),
      datCondomini(std::make_unique<db::TDataSource>()), datFornitori(std::make_unique<db::TDataSource>()),
      datLavoriFlusso(std::make_unique<db::TDataSource>()), datDetrazioni(std::make_unique<db::TDataSource>()),
      datMovCU(std::make_unique<db::TDataSource>()), datVerifica(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFlussi"));
    SetCaption(QStringLiteral("Flussi"));
    HelpKeyword = QStringLiteral("Flussi");
    panTab->SetWidth(680);
    pag->setTabText(0, QStringLiteral("Sc&heda "));
    lbDati->SetCaption(QStringLiteral("dati del flusso - no condom\u00ECni minimi o senza amministratore"));
    CostruisciPagine();

    dbg->AddColumn(QStringLiteral("idFlusso"), QStringLiteral("Id"), 40);
    dbg->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Modo"), QStringLiteral("Modo"), 40);
    dbg->AddColumn(QStringLiteral("Dal"), QStringLiteral("Dal"), 80);
    dbg->AddColumn(QStringLiteral("Al"), QStringLiteral("Al"), 80);

    tblMovCU->Name = "tblMovCU";
    tblMovCU->SetTableName("MovCU");
    tblMovCU->SetIndexFieldNames("idFlusso");
    tblMovCU->MasterFields = "idFlusso";
    tblMovCU->SetMasterSource(datMaster.get());
    tblMovCU->ReadOnly = true;
    datMovCU->SetDataSet(tblMovCU.get());
    sqlVerificaRitenute->Name = "sqlVerificaRitenute";
    datVerifica->SetDataSet(sqlVerificaRitenute.get());
    if (damCondavero != nullptr) {
        tblMovCU->SetConnection(damCondavero->dbCondavero);
        sqlVerificaRitenute->SetConnection(damCondavero->dbCondavero);
        datDatiFlusso->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblDatiFlusso"));
        datCondomini->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblCondominiList"));
        datFornitori->SetDataSet(damCondavero->tblFornitori);
        datLavoriFlusso->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblLavoriFlusso"));
        datDetrazioni->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblDetrazioni"));
    }
    datDatiFlusso->OnDataChange = [this](db::TDataSource*, db::TField* campo) {
        if (campo == nullptr || campo->FieldName() == "Righe")
            txtRigheChange();
    };
    CollegaComandi();

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmFlussi == this)
            frmFlussi = nullptr;
    };
}

TfrmFlussi::~TfrmFlussi()
{
    datDatiFlusso->OnDataChange = nullptr;
    FormDestroy();
    if (frmFlussi == this)
        frmFlussi = nullptr;
}

void TfrmFlussi::CostruisciPagine()
{
    db::TDataSource* master = datMaster.get();
    auto* campi = new QFormLayout(panGenerali);
    txtDescrizione = CampoScheda(panGenerali, campi, master, "txtDescrizione", "Descrizione", "Descrizione");
    auto* condominio = new QHBoxLayout();
    dblkCondominio = ElencoFlusso(panGenerali, "dblkCondominio", master, "idCondominio", datCondomini.get(),
                                  "idCondominio", "Nome");
    dblkCondominio->SetHint(QStringLiteral("Condominio del flusso (lasciare vuoto per tutti i condomini)"));
    condominio->addWidget(dblkCondominio, 1);
    cmdCondominio = ComandoFlusso(panGenerali, condominio, "cmdCondominio", "...");
    campi->addRow(QStringLiteral("Condominio"), condominio);
    radTipo = new TDBRadioGroup(panGenerali, QStringLiteral("radTipo"), QStringLiteral("Tipo"), 1);
    for (const auto& [testo, valore] :
         {std::pair{"certificazione unica delle ritenute", "1"}, std::pair{"modello 770", "2"},
          std::pair{"certificazione detrazioni", "3"}, std::pair{"F24 versamento ritenute DizadUZI", "5"},
          std::pair{"F24 versamento ritenute bancario", "4"}})
        radTipo->AddItem(QString::fromUtf8(testo), QString::fromLatin1(valore));
    radTipo->SetDataSource(master);
    radTipo->SetDataField(QStringLiteral("Tipo"));
    campi->addRow(radTipo);
    txtDallaData = CampoScheda(panGenerali, campi, master, "txtDallaData", "Dalla data", "Dal");
    txtAllaData = CampoScheda(panGenerali, campi, master, "txtAllaData", "Alla data", "Al");
    txtCFInvio = CampoScheda(panGenerali, campi, master, "txtCFInvio", "CF di chi invia", "CFInvio");
    radModo = new TDBRadioGroup(panGenerali, QStringLiteral("radModo"), QStringLiteral("Modo"), 3);
    for (const auto& [testo, valore] :
         {std::pair{"normale", "1"}, std::pair{"sostituz.", "2"}, std::pair{"annullam.", "3"}})
        radModo->AddItem(QString::fromUtf8(testo), QString::fromLatin1(valore));
    radModo->SetDataSource(master);
    radModo->SetDataField(QStringLiteral("Modo"));
    campi->addRow(radModo);
    ckFileSingolo = SpuntaScheda(panGenerali, master, "ckFileSingolo", "raggruppa tutti i condomini in un unico file",
                                 "Singolo");
    campi->addRow(ckFileSingolo);
    txtFirma = CampoScheda(panGenerali, campi, master, "txtFirma", "Firma", "Firma");
    txtDataImpegno = CampoScheda(panGenerali, campi, master, "txtDataImpegno", "Data impegno", "DataImpegno");
    ckAccorpa = SpuntaScheda(panGenerali, master, "ckAccorpa", "per codice tributo e/o per data (770)", "Accorpa");
    campi->addRow(QStringLiteral("Accorpa"), ckAccorpa);
    ckForzaturaManuale = SpuntaScheda(panGenerali, master, "ckForzaturaManuale",
                                      "forzatura manuale (solo per detrazioni)", "ForzaturaManuale");
    campi->addRow(ckForzaturaManuale);
    auto* amministratore = new QHBoxLayout();
    dblkAmministratore = ElencoFlusso(panGenerali, "dblkAmministratore", master, "idAmministratore",
                                      datFornitori.get(), "idFornitore", "Ditta");
    amministratore->addWidget(dblkAmministratore, 1);
    cmdAmministratore = ComandoFlusso(panGenerali, amministratore, "cmdAmministratore", "...");
    campi->addRow(QStringLiteral("Amministratore"), amministratore);
    auto* intermediario = new QHBoxLayout();
    dblkIntermediario = ElencoFlusso(panGenerali, "dblkIntermediario", master, "idIntermediario",
                                     datFornitori.get(), "idFornitore", "Ditta");
    intermediario->addWidget(dblkIntermediario, 1);
    cmdIntermediario = ComandoFlusso(panGenerali, intermediario, "cmdIntermediario", "...");
    campi->addRow(QStringLiteral("Intermediario"), intermediario);
    auto* comandi1 = new QHBoxLayout();
    cmdCreaFlusso = ComandoFlusso(panGenerali, comandi1, "cmdCreaFlusso", "crea", "crea i file del flusso per l'ADE");
    cmdMostraFlussi = ComandoFlusso(panGenerali, comandi1, "cmdMostraFlussi", "mostra");
    cmdStampa = ComandoFlusso(panGenerali, comandi1, "cmdStampa", "stampa");
    cmdCSV = ComandoFlusso(panGenerali, comandi1, "cmdCSV", "CSV");
    cmdInviaFlusso = ComandoFlusso(panGenerali, comandi1, "cmdInviaFlusso", "dizadUZI", "invia a DizadUZI");
    campi->addRow(comandi1);
    auto* comandi2 = new QHBoxLayout();
    cmdSostituzione = ComandoFlusso(panGenerali, comandi2, "cmdSostituzione", " rettifica ");
    tlbAnnulla = ComandoFlusso(panGenerali, comandi2, "tlbAnnulla", "annulla");
    cmdDuplica = ComandoFlusso(panGenerali, comandi2, "cmdDuplica", "duplica");
    cmdImporta = ComandoFlusso(panGenerali, comandi2, "cmdImporta", "importa");
    campi->addRow(comandi2);
    PrimoCampo = txtDescrizione;

    tbsRighe = pag->AddPage(QStringLiteral("tbsRighe"), QStringLiteral("Righe"));
    auto* righe = new QVBoxLayout(tbsRighe);
    dbgDatiFlusso = GrigliaFlusso(tbsRighe, "dbgDatiFlusso", datDatiFlusso.get(),
                                  {{"calCondominio", "Condominio"}, {"DataInvio", "Data invio"},
                                   {"Protocollo", "Protocollo"}});
    righe->addWidget(dbgDatiFlusso, 1);
    auto* dati = new QFormLayout();
    auto* condominioDett = new QHBoxLayout();
    lblCondominioDett = new vcl::TLabel(tbsRighe);
    lblCondominioDett->SetName(QStringLiteral("lblCondominioDett"));
    lblCondominioDett->SetCaption(QStringLiteral("Condominio"));
    lblCondominioDett->installEventFilter(
        new DoppioClickFlusso(lblCondominioDett, [this] { lblCondominioDettDblClick(); }));
    lkcmbCondomini = ElencoFlusso(tbsRighe, "lkcmbCondomini", datDatiFlusso.get(), "idCondominio",
                                  datCondomini.get(), "idCondominio", "Nome");
    ImpostaSolaLetturaCombo(lkcmbCondomini, true);
    condominioDett->addWidget(lkcmbCondomini, 1);
    dati->addRow(lblCondominioDett, condominioDett);
    txtDataInvio = CampoScheda(tbsRighe, dati, datDatiFlusso.get(), "txtDataInvio", "Data invio", "DataInvio");
    txtProtocollo = CampoScheda(tbsRighe, dati, datDatiFlusso.get(), "txtProtocollo", "Protocollo", "Protocollo");
    txtProtocollo->SetHint(QStringLiteral("protocollo assegnato dall'Agenzia Delle Entrate"));
    txtEsito = new vcl::TDBMemo(tbsRighe);
    txtEsito->SetName(QStringLiteral("txtEsito"));
    txtEsito->SetDataSource(datDatiFlusso.get());
    txtEsito->SetDataField(QStringLiteral("Esito"));
    txtEsito->SetReadOnly(true);
    txtEsito->setMaximumHeight(48);
    dati->addRow(QStringLiteral("Esito"), txtEsito);
    righe->addLayout(dati);

    auto* progressivi = new QGroupBox(QStringLiteral("Progressivi"), tbsRighe);
    progressivi->setObjectName(QStringLiteral("lgscntProgressivi"));
    lgscntProgressivi = progressivi;
    auto* rigaProgressivi = new QHBoxLayout(progressivi);
    cmdRigaPrecedente = ComandoFlusso(progressivi, rigaProgressivi, "cmdRigaPrecedente", "<");
    cmdProssimaRiga = ComandoFlusso(progressivi, rigaProgressivi, "cmdProssimaRiga", ">");
    rigaProgressivi->addWidget(new QLabel(QStringLiteral("#riga"), progressivi));
    txtRiga = CasellaFlusso(progressivi, "txtRiga", true);
    rigaProgressivi->addWidget(txtRiga);
    rigaProgressivi->addWidget(new QLabel(QStringLiteral("progressivo originale"), progressivi));
    txtProgrOri = CasellaFlusso(progressivi, "txtProgrOri", true);
    rigaProgressivi->addWidget(txtProgrOri);
    rigaProgressivi->addWidget(new QLabel(QStringLiteral("progressivo telematico"), progressivi));
    txtProgrTele = CasellaFlusso(progressivi, "txtProgrTele", false);
    rigaProgressivi->addWidget(txtProgrTele);
    cmdSalvaprogressivoTelematico = ComandoFlusso(progressivi, rigaProgressivi, "cmdSalvaprogressivoTelematico", "V",
                                                  "salva il progressivo telematico");
    righe->addWidget(progressivi);

    pagDettaglioRighe = new vcl::TPageControl(tbsRighe);
    pagDettaglioRighe->SetName(QStringLiteral("pagDettaglioRighe"));
    tbsRigaCU = pagDettaglioRighe->AddPage(QStringLiteral("tbsRigaCU"), QStringLiteral("Riga CU"));
    auto* rigaCU = new QFormLayout(tbsRigaCU);
    txtPercipienteCF = CasellaFlusso(tbsRigaCU, "txtPercipienteCF", true);
    rigaCU->addRow(QStringLiteral("Percipiente"), txtPercipienteCF);
    txtPercipienteNome = CasellaFlusso(tbsRigaCU, "txtPercipienteNome", true);
    rigaCU->addRow(QString(), txtPercipienteNome);
    tbsRiga770 = pagDettaglioRighe->AddPage(QStringLiteral("tbsRiga770"), QStringLiteral("Riga 770"));
    auto* riga770 = new QVBoxLayout(tbsRiga770);
    grd770 = new QTableWidget(tbsRiga770);
    grd770->setObjectName(QStringLiteral("grd770"));
    grd770->horizontalHeader()->hide();
    grd770->verticalHeader()->hide();
    grd770->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grd770->setEditTriggers(QAbstractItemView::NoEditTriggers);
    riga770->addWidget(grd770);
    righe->addWidget(pagDettaglioRighe, 1);

    lblRighe = new vcl::TLabel(tbsRighe);
    lblRighe->SetName(QStringLiteral("lblRighe"));
    lblRighe->SetCaption(QStringLiteral("Righe"));
    lblRighe->SetHint(QStringLiteral("click qui per copiare le righe negli appunti"));
    righe->addWidget(lblRighe);
    txtRighe = new vcl::TDBMemo(tbsRighe);
    txtRighe->SetName(QStringLiteral("txtRighe"));
    txtRighe->SetDataSource(datDatiFlusso.get());
    txtRighe->SetDataField(QStringLiteral("Righe"));
    txtRighe->setLineWrapMode(QPlainTextEdit::NoWrap);
    righe->addWidget(txtRighe, 1);

    tbsLavori = pag->AddPage(QStringLiteral("tbsLavori"), QStringLiteral("Lavori"));
    auto* lavori = new QVBoxLayout(tbsLavori);
    lavori->addWidget(TitoloFlusso(tbsLavori, "elenco lavori da certificare"));
    dbgLavori = GrigliaFlusso(tbsLavori, "dbgLavori", datLavoriFlusso.get(),
                              {{"calCondominio", "Condominio"}, {"calLavoro", "Lavoro"}});
    lavori->addWidget(dbgLavori, 1);
    auto* comandiLavori = new QHBoxLayout();
    cmdSceltaLavoro = ComandoFlusso(tbsLavori, comandiLavori, "cmdSceltaLavoro", "...");
    cmdLavoro = ComandoFlusso(tbsLavori, comandiLavori, "cmdLavoro", "lavori", "apre i lavori");
    comandiLavori->addStretch(1);
    lavori->addLayout(comandiLavori);

    tbsDetrazioni = pag->AddPage(QStringLiteral("tbsDetrazioni"), QStringLiteral("Detrazioni"));
    auto* detrazioni = new QVBoxLayout(tbsDetrazioni);
    detrazioni->addWidget(TitoloFlusso(tbsDetrazioni, "detrazioni fiscali per i Lavori"));
    dbgDetrazioni = GrigliaFlusso(tbsDetrazioni, "dbgDetrazioni", datDetrazioni.get(),
                                  {{"calLavoro", "Lavoro"}, {"calPersona", "Persona"}, {"calUnita", "Unit\u00E0"},
                                   {"Pagato", "Pagato"}, {"Riparto", "Riparto"}, {"Quota", "Quota"},
                                   {"Versato", "Versato"}, {"RigaFlusso", "Riga"}});
    dbgDetrazioni->ReadOnly = true;
    detrazioni->addWidget(dbgDetrazioni, 1);
    ckModifica = new vcl::TCheckBox(tbsDetrazioni);
    ckModifica->SetName(QStringLiteral("ckModifica"));
    ckModifica->SetCaption(QStringLiteral("modifica"));
    detrazioni->addWidget(ckModifica);

    tbsRitenute = pag->AddPage(QStringLiteral("tbsRitenute"), QStringLiteral("Ritenute"));
    auto* ritenute = new QVBoxLayout(tbsRitenute);
    ritenute->addWidget(TitoloFlusso(tbsRitenute, "ritenute d'acconto contenute in questo flusso"));
    dbgRitenute = GrigliaFlusso(tbsRitenute, "dbgRitenute", datMovCU.get(),
                                {{"idMovimento", "Movimento"}, {"CU00", "Cod.Trib."}, {"CU04", "Lordo"},
                                 {"CU08", "Imponibile"}, {"CU09", "Ritenuta"}});
    dbgRitenute->ReadOnly = true;
    ritenute->addWidget(dbgRitenute, 1);
    auto* comandiRitenute = new QHBoxLayout();
    cmdRegistraRitenuta = ComandoFlusso(tbsRitenute, comandiRitenute, "cmdRegistraRitenuta", "reg.vers.",
                                        "registra il versamento ella ritenuta selezionata");
    cmdMovRitenute = ComandoFlusso(tbsRitenute, comandiRitenute, "cmdMovRitenute", "movimento");
    cmdEliminaRitenute = ComandoFlusso(tbsRitenute, comandiRitenute, "cmdEliminaRitenute", "elimina");
    comandiRitenute->addStretch(1);
    ritenute->addLayout(comandiRitenute);

    tbsIstruzioni = pag->AddPage(QStringLiteral("tbsIstruzioni"), QStringLiteral("Istruzioni"));
    auto* istruzioni = new QVBoxLayout(tbsIstruzioni);
    txtAvviso770 = new vcl::TMemo(tbsIstruzioni);
    txtAvviso770->SetName(QStringLiteral("txtAvviso770"));
    txtAvviso770->SetReadOnly(true);
    txtAvviso770->SetText(condavero::ToQt(clsString(
        "Per il 770, vengono considerati i Movimenti con tutte queste caratteristiche:\r\n\r\n- il Condominio deve "
        "essere quello selezionato\r\n- l'amministratore deve essere quello selezionato\r\n- deve esserci il "
        "Fornitore\r\n- almeno uno di questi campi della ritenuta deve essere diverso da 0: 9, 10, 11, 21\r\n- il "
        "campo 6 della ritenuta deve essere vuoto (non \"0\" o altro ma proprio vuoto!)\r\n- i movimenti derivati "
        "(i /1, /2 ecc.) vengono ignorati\r\n- i Movimenti del Preventivo vengono ignorati\r\n- il Condominio non "
        "deve essere escluso dalle certificazioni (scheda Opzioni del Condominio)\r\n- il Movimento deve essere "
        "stato pagato (anche parzialmente) entro l'anno fiscale selezionato\r\n\r\nBasta che anche solo una delle "
        "caratteristiche non venga rispettata e il Movimento corrispondente verr\xE0 ignorato.\r\n")));
    istruzioni->addWidget(txtAvviso770, 1);
    txtAvvisoCU = new vcl::TMemo(tbsIstruzioni);
    txtAvvisoCU->SetName(QStringLiteral("txtAvvisoCU"));
    txtAvvisoCU->SetReadOnly(true);
    txtAvvisoCU->SetText(condavero::ToQt(clsString(
        "Per annullare una CU:\r\n\r\n1) seleziona la CU da annullare\r\n2) premi su (X annulla): verr\xE0 creato un "
        "nuovo flusso di tipo \"Annullamento\"\r\n3) seleziona il nuovo flusso di annullamento\r\n4) vai nella "
        "scheda \"righe\" e procedi cos\xEC:\r\n\t- scorri le schede di dettaglio con i pulsanti [<][>] posti in "
        "alto\r\n\t- assegna il protocollo telematico relativo ad ogni dettaglio\r\n\t- scorri i progressivi delle "
        "righe contenute nei singoli dettagli con i pulsanti [<-][->]\r\n\t- assegna il progressivo telematico alle "
        "sole righe che vuoi annullare\r\n\t- ripeti per ogni scheda di dettaglio\r\n5) torna nella scheda \"Dati\" "
        "e premi su \"Crea flusso\"\r\n6) potrai infine spedire il flusso di annullamento con \"DizadUZI\" o "
        "manualmente\r\n\r\nIMPORTANTE: imposta correttamente il protocollo telematico e i progressivi delle CU!\r\n")));
    istruzioni->addWidget(txtAvvisoCU, 1);

    tbsContenuti = pag->AddPage(QStringLiteral("tbsContenuti"), QStringLiteral("Contenuti"));
    auto* contenuti = new QVBoxLayout(tbsContenuti);
    contenuti->addWidget(TitoloFlusso(tbsContenuti, "elenco dei file contenuti nel flusso"));
    txtContenuti = new vcl::TDBMemo(tbsContenuti);
    txtContenuti->SetName(QStringLiteral("txtContenuti"));
    txtContenuti->SetDataSource(master);
    txtContenuti->SetDataField(QStringLiteral("Contenuti"));
    txtContenuti->SetReadOnly(true);
    contenuti->addWidget(txtContenuti, 1);

    tbsVerificaRitenute = pag->AddPage(QStringLiteral("tbsVerificaRitenute"), QStringLiteral("Verifica"));
    auto* verifica = new QVBoxLayout(tbsVerificaRitenute);
    verifica->addWidget(
        TitoloFlusso(tbsVerificaRitenute, "verifica questi movimenti per eventuali anomalie nelle ritenute"));
    dbgVerifica = GrigliaFlusso(tbsVerificaRitenute, "dbgVerifica", datVerifica.get(),
                                {{"Condominio", "Condominio"}, {"CF_Condominio", "CF Condominio"},
                                 {"Esercizio", "Esercizio"}, {"Gestione", "Gestione"}, {"Fornitore", "Fornitore"},
                                 {"CF_Fornitore", "CF Fornitore"}, {"Numero", "Numero"}, {"Importo", "Importo"},
                                 {"CU00", "Cod.Trib."}, {"CU08", "Imponibile"}, {"CU04", "Lordo"},
                                 {"CU05", "Non soggetto"}, {"CU07", "Altre somme"}});
    dbgVerifica->ReadOnly = true;
    verifica->addWidget(dbgVerifica, 1);
    auto* comandiVerifica = new QHBoxLayout();
    cmdRileggiVerifica = ComandoFlusso(tbsVerificaRitenute, comandiVerifica, "cmdRileggiVerifica", "rileggi");
    cmdTutte = ComandoFlusso(tbsVerificaRitenute, comandiVerifica, "cmdTutte", "tutte");
    cmdTutte->setCheckable(true);
    cmdMovimento = ComandoFlusso(tbsVerificaRitenute, comandiVerifica, "cmdMovimento", "movimento");
    cmdEsportaVerifica = ComandoFlusso(tbsVerificaRitenute, comandiVerifica, "cmdEsportaVerifica", "esporta csv");
    cmdEliminaCU = ComandoFlusso(tbsVerificaRitenute, comandiVerifica, "cmdEliminaCU", "elimina");
    comandiVerifica->addStretch(1);
    verifica->addLayout(comandiVerifica);
}

void TfrmFlussi::CollegaComandi()
{
    pag->OnChange = [this](QObject*) { pagFiscaliChange(); };
    pagDettaglioRighe->OnChange = [this](QObject*) { pagDettaglioRigheChange(); };
    cmdCreaFlusso->OnClick = [this](QObject*) { cmdCreaFlussoClick(); };
    cmdMostraFlussi->OnClick = [this](QObject*) { cmdMostraFlussiClick(); };
    cmdStampa->OnClick = [this](QObject*) { cmdStampaClick(); };
    cmdSostituzione->OnClick = [this](QObject*) { cmdSostituzioneClick(); };
    tlbAnnulla->OnClick = [this](QObject*) { tlbAnnullaClick(); };
    cmdDuplica->OnClick = [this](QObject*) { cmdDuplicaClick(); };
    cmdImporta->OnClick = [this](QObject*) { cmdImportaClick(); };
    cmdCSV->OnClick = [this](QObject*) { cmdCSVClick(); };
    cmdInviaFlusso->OnClick = [this](QObject*) { cmdInviaFlussoClick(); };
    cmdAmministratore->OnClick = [this](QObject*) { cmdAmministratoreClick(); };
    cmdCondominio->OnClick = [this](QObject*) { cmdCondominioClick(); };
    cmdIntermediario->OnClick = [this](QObject*) { cmdIntermediarioClick(); };
    cmdLavoro->OnClick = [this](QObject*) { cmdLavoroClick(); };
    cmdSceltaLavoro->OnClick = [this](QObject*) { cmdSceltaLavoroClick(); };
    ckModifica->OnClick = [this](QObject*) { ckModificaClick(); };
    lblRighe->OnClick = [this](QObject*) { lblRigheClick(); };
    cmdRigaPrecedente->OnClick = [this](QObject*) { cmdProssimaRigaClick(-1); };
    cmdProssimaRiga->OnClick = [this](QObject*) { cmdProssimaRigaClick(1); };
    cmdSalvaprogressivoTelematico->OnClick = [this](QObject*) { cmdSalvaprogressivoTelematicoClick(); };
    cmdRegistraRitenuta->OnClick = [this](QObject* sender) { cmdRegistraRitenutaClick(sender); };
    cmdMovRitenute->OnClick = [this](QObject*) { cmdMovRitenuteClick(); };
    cmdEliminaRitenute->OnClick = [this](QObject*) { cmdEliminaRitenuteClick(); };
    cmdMovimento->OnClick = [this](QObject*) { cmdMovimentoClick(); };
    dbgVerifica->OnDblClick = [this](QObject*) { cmdMovimentoClick(); };
    cmdEsportaVerifica->OnClick = [this](QObject*) { cmdEsportaVerificaClick(); };
    cmdEliminaCU->OnClick = [this](QObject*) { cmdEliminaCUClick(); };
    cmdTutte->OnClick = [this](QObject*) { cmdTutteClick(); };
    cmdRileggiVerifica->OnClick = [this](QObject*) { cmdRileggiVerificaClick(); };
}

void TfrmFlussi::FormCreate()
{
    RigaDettaglio = 0;
    if (damCondavero != nullptr)
        for (const char* nome : {"tblFlussi", "tblDatiFlusso", "tblFornitori", "tblLavori", "tblLavoriFlusso",
                                 "tblDetrazioni", "tblFascicoli", "tblContenutiFascicolo",
                                 "tblDestinatariComuniFascicolo", "tblCondominiList"})
            RegistraDataSet(damCondavero->FindComponent<db::TADOTable>(nome));
    RegistraDataSet(tblMovCU.get());
    TfrmMDIScheda::FormCreate();
    // The withholding rows are read only while their page shows.
    tblMovCU->Close();
}

db::TDataSet* TfrmFlussi::DatiFlusso() const
{
    return datDatiFlusso->DataSet();
}

void TfrmFlussi::Conferma()
{
    if (db::TDataSet* flusso = Master(); flusso != nullptr && flusso->State() != db::TDataSetState::dsBrowse &&
                                         flusso->State() != db::TDataSetState::dsInactive)
        flusso->Post();
}

int TfrmFlussi::idFlusso() const
{
    db::TDataSet* flusso = Master();
    return flusso != nullptr && flusso->Active() ? GetFieldAsInt(flusso, "idFlusso") : 0;
}

void TfrmFlussi::CambioScheda(db::TField* field)
{
    TfrmMDIScheda::CambioScheda(field);
    db::TDataSet* flusso = Master();
    if (flusso == nullptr || !flusso->Active())
        return;
    const int tipo = GetFieldAsInt(flusso, "Tipo");
    if (tipo == 0 || tipo == -1)
        return;
    tbsIstruzioni->SetTabVisible(tipo == 1 || tipo == 2);
    tbsDetrazioni->SetTabVisible(tipo == 3);
    tbsLavori->SetTabVisible(tipo == 3);
    tbsRitenute->SetTabVisible(tipo == 4 || tipo == 5);
}

void TfrmFlussi::pagFiscaliChange()
{
    pagChange();
    sqlVerificaRitenute->Close();
    vcl::TTabSheet* pagina = pag->ActivePage();
    db::TDataSet* flusso = Master();
    if (pagina == tbsRitenute) {
        if (flusso == nullptr || !flusso->Active() || flusso->RecordCount() == 0) {
            tblMovCU->Close();
        } else {
            if (!tblMovCU->Active())
                tblMovCU->Open();
            RefreshDataSet(tblMovCU.get());
        }
    } else if (pagina == tbsVerificaRitenute) {
        if (!sqlVerificaRitenute->Active())
            cmdRileggiVerificaClick();
    } else if (pagina == tbsRighe) {
        const int tipo = flusso != nullptr && flusso->Active() ? GetFieldAsInt(flusso, "Tipo") : 0;
        const bool dettaglio = tipo == 1 || tipo == 2;
        lgscntProgressivi->setVisible(dettaglio);
        pagDettaglioRighe->setVisible(dettaglio);
        if (tipo == 1)
            pagDettaglioRighe->SetActivePage(tbsRigaCU);
        else if (tipo == 2)
            pagDettaglioRighe->SetActivePage(tbsRiga770);
    }
}

void TfrmFlussi::cmdMostraFlussiClick()
{
    EseguiFiscale([] { condavero::ApriConShellStr(CartellaFlussi(), clsString()); });
}

void TfrmFlussi::cmdStampaClick()
{
    EseguiFiscale([this] {
        db::TDataSet* flusso = Master();
        if (flusso == nullptr || !flusso->Active())
            return;
        switch (GetFieldAsInt(flusso, "Tipo")) {
        case 1:
            ApriStampa(clsString("clsStampaWordCertificazioneRitenute"), idFlusso());
            break;
        case 2:
            ApriStampa(clsString("clsStampaWord770"), idFlusso());
            break;
        case 3:
            ApriForm(clsString("frmDocumenti"));
            break;
        case 4:
        case 5:
            ApriStampa(clsString("clsStampaWordF24Ritenute"), idFlusso());
            break;
        default:
            break;
        }
    });
}

void TfrmFlussi::cmdImportaClick()
{
    EseguiFiscale([this] {
        vcl::TOpenDialog dialogo;
        dialogo.Filter = QStringLiteral("Flusso ADE (*.txt)|*.txt|Tutti i file (*)|*.*");
        if (!dialogo.Execute(this) || dialogo.FileName.isEmpty())
            return;
        std::ifstream in(condavero::FromQtString(dialogo.FileName).SystemPath(), std::ios::binary);
        std::stringstream letto;
        letto << in.rdbuf();
        const std::string testo = letto.str();
        std::size_t lunghezza = 0;
        if (const int record = FileADEValido(testo) ? RecordLunghezzaErrata(testo, lunghezza) : 0; record != 0) {
            condavero::MostraMessaggio(clsString("Flusso non valido! La riga ") + record + " \xE8 di lunghezza errata: " +
                                           static_cast<int>(lunghezza) + " invece di 1900.",
                                       true, false);
            return;
        }
        const int condominio = FileADEValido(testo)
                                   ? CondominioDaCodiceFiscale(clsString(CFSostitutoDaRighe(testo).c_str()))
                                   : 0;
        db::TDataSet* dati = DatiFlusso();
        if (condominio == 0 || idFlusso() == 0 || dati == nullptr) {
            condavero::MostraMessaggio(clsString("Flusso non valido!"), true, false);
            return;
        }
        Conferma();
        dati->Append();
        SetFieldAsInt(dati, "idFlusso", idFlusso());
        SetFieldAsInt(dati, "idCondominio", condominio);
        SetFieldAsClsString(dati, "Righe", clsString::FromStdString(testo));
        dati->Post();
        condavero::MostraMessaggio(clsString("Flusso importato correttamente"), false, false);
    });
}

void TfrmFlussi::cmdAmministratoreClick()
{
    EseguiFiscale([this] {
        if (Master() != nullptr)
            ScegliAmministratori(Master(), nullptr, clsString("idAmministratore"));
    });
}

void TfrmFlussi::cmdCondominioClick()
{
    EseguiFiscale([this] {
        if (Master() != nullptr)
            ScegliCondominio(Master(), nullptr, clsString(), nullptr, GetFieldAsInt(Master(), "idAmministratore"));
    });
}

void TfrmFlussi::cmdIntermediarioClick()
{
    EseguiFiscale([this] {
        if (Master() != nullptr)
            ScegliFornitore(Master(), 0, nullptr, clsString("idIntermediario"), true, nullptr, clsString());
    });
}

void TfrmFlussi::cmdLavoroClick()
{
    EseguiFiscale([] { ApriForm(clsString("frmLavori")); });
}

void TfrmFlussi::cmdSceltaLavoroClick()
{
    EseguiFiscale([this] {
        db::TDataSet* lavori = datLavoriFlusso->DataSet();
        if (lavori == nullptr || Master() == nullptr || idFlusso() == 0)
            return;
        ScegliLavoro(lavori, nullptr, GetFieldAsInt(Master(), "idCondominio"));
    });
}

void TfrmFlussi::ckModificaClick()
{
    dbgDetrazioni->ReadOnly = !ckModifica->Checked();
}

void TfrmFlussi::lblRigheClick()
{
    EseguiFiscale([this] {
        QApplication::clipboard()->setText(condavero::ToQt(GetFieldAsString(DatiFlusso(), "Righe")));
        condavero::MostraMessaggio(clsString("Ho copiato le righe negli appunti di Windows."), false, false);
    });
}

void TfrmFlussi::lblCondominioDettDblClick()
{
    ImpostaSolaLetturaCombo(lkcmbCondomini, !SolaLetturaCombo(lkcmbCondomini));
}

vcl::TForm* NuovoFlussi()
{
    frmFlussi = new TfrmFlussi();
    return frmFlussi;
}
