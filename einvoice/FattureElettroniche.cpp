// The form of the received electronic invoices: layout, list filter and the context of an invoice.
#include "einvoice/FattureElettroniche.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Fabbrica.h"
#include "controls/VornDBGrid.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/ADO.h"
#include "platform/db/TDataSource.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

using vornbase::clsString;

// Points to the form built last; the constructor sets it, and closing or destroying that same form
// resets it to null.
TfrmFattureElettroniche* frmFattureElettroniche = nullptr;

namespace {

// Builds a button as a child of padre, which therefore deletes it, and appends it to the row.
// Names go through Latin-1 because they are plain identifiers, while captions and hints are read
// as UTF-8 so that accented letters survive.
vcl::TButton* Pulsante(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo, const char* suggerimento)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    if (suggerimento != nullptr)
        pulsante->SetHint(QString::fromUtf8(suggerimento));
    riga->addWidget(pulsante);
    return pulsante;
}

// Builds an edit bound to one field of the data source. Unlike Pulsante and Titolo it adds nothing
// to a layout, so the caller has to place the returned control. The read-only flag is set only on
// request; otherwise the control keeps its default.
vcl::TDBEdit* Campo(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo,
                    const char* suggerimento, bool solaLettura)
{
    auto* edit = new vcl::TDBEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    edit->SetDataSource(sorgente);
    edit->SetDataField(QString::fromLatin1(campo));
    if (suggerimento != nullptr)
        edit->SetHint(QString::fromUtf8(suggerimento));
    if (solaLettura)
        edit->SetReadOnly(true);
    return edit;
}

// Adds a caption bar to the column, used to head a block of controls on a page.
vcl::TPanel* Titolo(QWidget* padre, QBoxLayout* colonna, const char* nome, const char* testo)
{
    auto* titolo = new vcl::TPanel(padre);
    titolo->SetName(QString::fromLatin1(nome));
    titolo->SetCaption(QString::fromUtf8(testo));
    titolo->setMinimumHeight(22);
    colonna->addWidget(titolo);
    return titolo;
}

}  // namespace

// Builds the whole window in code on top of the card form supplied by the base class: filters,
// list columns, three pages, then the handlers and the data link of the rows. The handlers come
// last, so setting up the controls cannot trigger them.
TfrmFattureElettroniche::TfrmFattureElettroniche(QWidget* owner)
    : TfrmMDIScheda(owner), datRighe_(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFattureElettroniche"));
    SetCaption(QStringLiteral("Fatture elettroniche"));
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("testata della fattura selezionata"));
    // Page 0 already exists in the base form and is only retitled; the pages added further down
    // follow it, giving the order Testata, Righe, Acquisizione.
    pag->setTabText(0, QStringLiteral("Testata"));
    // Header fields bind to the same source as the base form, so they follow the current invoice
    // without code of their own.
    db::TDataSource* master = datMaster.get();

    // Above the list: the two filters.
    auto* filtri = new vcl::TPanel(panGrigliaAiuto);
    filtri->SetName(QStringLiteral("panFiltri"));
    auto* lineaFiltri = new QHBoxLayout(filtri);
    lineaFiltri->setContentsMargins(4, 2, 4, 2);
    ckDaRegistrare = new vcl::TCheckBox(filtri);
    ckDaRegistrare->SetName(QStringLiteral("ckDaRegistrare"));
    ckDaRegistrare->SetCaption(QStringLiteral("da registrare"));
    lineaFiltri->addWidget(ckDaRegistrare);
    ckCondominioCorrente = new vcl::TCheckBox(filtri);
    ckCondominioCorrente->SetName(QStringLiteral("ckCondominioCorrente"));
    ckCondominioCorrente->SetCaption(QStringLiteral("cond. corrente"));
    lineaFiltri->addWidget(ckCondominioCorrente);
    lineaFiltri->addStretch(1);
    filtri->SetHeight(30);
    filtri->SetAlign(vcl::alTop);
    // The filter strip is added to a panel that the base constructor has already set up, so
    // alignment is run again once its height and alTop are known.
    vcl::TControl::AlignControls(panGrigliaAiuto);

    struct Colonna {
        const char* Campo;
        const char* Titolo;
        int Larghezza;
    };
    // The grid is for looking and choosing only: AddColumn hands back the new column, and the same
    // statement marks it read-only. Column order on screen is the order of this list.
    for (const Colonna& c : {Colonna{"Tipo", "Tipo", 40}, Colonna{"Data", "Data", 80}, Colonna{"Numero", "Numero", 80},
                             Colonna{"Importo", "Importo", 80}, Colonna{"calMovimento", "Movimento", 70},
                             Colonna{"calFornitore", "Fornitore", 180}, Colonna{"calCondominio", "Condominio", 160},
                             Colonna{"calEsercizio", "Esercizio", 120}, Colonna{"calGestione", "Gestione", 120},
                             Colonna{"calCapitolo", "Capitolo", 140}, Colonna{"Ritenuta", "Ritenuta", 70},
                             Colonna{"ContributoCassa", "ContributoCassa", 70},
                             Colonna{"NonImponibile", "NonImponibile", 70},
                             Colonna{"ImponibileIVA", "ImponibileIVA", 80},
                             Colonna{"ImponibileRitenuta", "ImponibileRitenuta", 80},
                             Colonna{"NettoFornitore", "NettoFornitore", 80}, Colonna{"IVA", "IVA", 70},
                             Colonna{"Progressivo", "Progressivo", 70}, Colonna{"NomeFile", "NomeFile", 200},
                             Colonna{"CodiceTributo", "CodiceTributo", 60}, Colonna{"Acquisita", "Acquisita", 110}})
        dbg->AddColumn(QString::fromLatin1(c.Campo), QString::fromLatin1(c.Titolo), c.Larghezza).ReadOnly = true;

    // Page "Testata".
    auto* testata = new QVBoxLayout(panGenerali);
    testata->setContentsMargins(4, 4, 4, 4);
    auto* comandi = new QHBoxLayout();
    cmdRegistra = Pulsante(panGenerali, comandi, "cmdRegistra", " registra", "registra la fattura selezionata nel Consuntivo");
    cmdRegistraTutti = Pulsante(panGenerali, comandi, "cmdRegistraTutti", "registra tutti", nullptr);
    cmdEsportaPdf = Pulsante(panGenerali, comandi, "cmdEsportaPdf", "esporta PDF",
                             "esporta l'allegato come PDF o altri eventuali formati grafici (jpg ecc.)");
    cmdSalvaXml = Pulsante(panGenerali, comandi, "cmdSalvaXml", "salva xml", nullptr);
    cmdStampaPdf = Pulsante(panGenerali, comandi, "cmdStampaPdf", "stampa PDF", "stampa il PDF della fattura, se disponibile");
    cmdStampaBozza = Pulsante(panGenerali, comandi, "cmdStampaBozza", "stampa bozza", nullptr);
    // Their operations belong to the form's tools, not yet here.
    for (vcl::TButton* attrezzo : {cmdEsportaPdf, cmdSalvaXml, cmdStampaPdf, cmdStampaBozza})
        attrezzo->SetEnabled(false);
    testata->addLayout(comandi);

    auto* importi = new QGridLayout();
    struct CampoTestata {
        const char* Nome;
        const char* Etichetta;
        const char* Campo;
        const char* Suggerimento;
    };
    // Here the order decides the place on the page, because the loop below fills the grid from
    // left to right, two fields to a row.
    const CampoTestata primi[] = {
        {"txtData", "Data", "Data", nullptr},
        {"txtImporto", "Importo", "Importo", "importo totale del documento"},
        {"txtTipo", "Tipo", "Tipo", "tipo documento"},
        {"txtNumero", "Numero", "Numero", "numero documento"},
        {"txtRitenuta", "Ritenuta", "Ritenuta", "ritenuta d'acconto"},
        {"txtContributoCassa", "Cont. cassa", "ContributoCassa", "contributo cassa previdenziale"},
        {"txtIVA", "IVA", "IVA", "IVA totale"},
        {"txtNettoFornitore", "Netto Fornitore", "NettoFornitore", "netto al Fornitore (lordo - ritenuta - cassa)"},
        {"txtProgressivo", "Progressivo", "Progressivo", "Numero progressivo assegnato dall'intermediario del SDI"},
        {"txtIntermediario", "Intermediario", "idIntermediario", nullptr},
        {"txtAcquisita", "Acquisita il", "Acquisita", nullptr},
    };
    int posizione = 0;
    for (const CampoTestata& c : primi) {
        // Each field takes two grid columns, label and edit. Position 5 gives row 2 and column 2,
        // so its label sits in column 2 and its edit in column 3. With eleven entries the last, at
        // position 10, stands alone in row 5.
        const int riga = posizione / 2;
        const int colonna = (posizione % 2) * 2;
        importi->addWidget(new QLabel(QString::fromUtf8(c.Etichetta), panGenerali), riga, colonna);
        importi->addWidget(Campo(panGenerali, master, c.Nome, c.Campo, c.Suggerimento, true), riga, colonna + 1);
        ++posizione;
    }
    testata->addLayout(importi);

    auto* collegamenti = new QGridLayout();
    // Lays out one line as label, edit and optional button in columns 0 to 2. The label is
    // returned because the supplier line keeps its own for later use. Capturing by reference is
    // sound since the lambda is called only inside this constructor.
    const auto riga = [&](int r, const char* etichetta, vcl::TDBEdit* edit, vcl::TButton* scelta) {
        auto* label = new vcl::TLabel(panGenerali);
        label->SetCaption(QString::fromUtf8(etichetta));
        collegamenti->addWidget(label, r, 0);
        collegamenti->addWidget(edit, r, 1);
        if (scelta != nullptr)
            collegamenti->addWidget(scelta, r, 2);
        return label;
    };
    // Makes a narrow button without placing it; either the riga lambda or an explicit addWidget
    // puts it in the grid afterwards. That is why these buttons are created before the lines that
    // receive them.
    const auto tre = [this](const char* nome, const char* testo, const char* suggerimento) {
        auto* pulsante = new vcl::TButton(panGenerali);
        pulsante->SetName(QString::fromLatin1(nome));
        pulsante->SetCaption(QString::fromUtf8(testo));
        if (suggerimento != nullptr)
            pulsante->SetHint(QString::fromUtf8(suggerimento));
        pulsante->setMaximumWidth(34);
        return pulsante;
    };
    cmdSceltaFornitore = tre("cmdSceltaFornitore", "...", nullptr);
    cmdSceltaEsercizio = tre("cmdSceltaEsercizio", "...", nullptr);
    cmdSceltaGestione = tre("cmdSceltaGestione", "...", nullptr);
    cmdSceltaCapitolo = tre("cmdSceltaCapitolo", "...", nullptr);
    cmdVaiAlMovimento = tre("cmdVaiAlMovimento", "->", "va al Movimento");
    cmdCercaFattura = tre("cmdCercaFattura", "?", "cerca una Fattura Elettronica");
    cmdCercaFattura->SetEnabled(false);
    cmdCollegaMovimento = tre("cmdCollegaMovimento", "...", "collega ad un Movimento");
    riga(0, "Nome file", Campo(panGenerali, master, "txtNomeFile", "NomeFile", "Nome del file XML originale", true), nullptr);
    // Unlike the other labels this one is kept in a member and given a name and a hint.
    lblFornitore = riga(1, "Fornitore", Campo(panGenerali, master, "txtFornitore", "calFornitore", nullptr, true),
                        cmdSceltaFornitore);
    lblFornitore->SetName(QStringLiteral("lblFornitore"));
    lblFornitore->SetHint(QStringLiteral("click per vedere solo le Fatture di un Fornitore (cliccare ancora per vederle tutte)"));
    riga(2, "Condominio", Campo(panGenerali, master, "txtCondominio", "calCondominio", nullptr, true), nullptr);
    riga(3, "Esercizio", Campo(panGenerali, master, "txtEsercizio", "calEsercizio", "Esercizio nel quale registrare la fattura", true),
         cmdSceltaEsercizio);
    riga(4, "Gestione", Campo(panGenerali, master, "txtGestione", "calGestione", "Gestione nella quale registrare la fattura", true),
         cmdSceltaGestione);
    riga(5, "Capitolo", Campo(panGenerali, master, "txtCapitolo", "calCapitolo", "Capitolo da usare per la registrazione", true),
         cmdSceltaCapitolo);
    // Kept in a member because a key handler is attached to it near the end of the constructor.
    VornDbEdit1 = Campo(panGenerali, master, "VornDbEdit1", "calMovimento", "Movimento generato da questa fattura", true);
    riga(6, "Movimento", VornDbEdit1, cmdVaiAlMovimento);
    collegamenti->addWidget(cmdCollegaMovimento, 6, 3);
    collegamenti->addWidget(cmdCercaFattura, 0, 2);
    // The tax code and the reason below it are the two header fields left editable; the others
    // show values that are corrected on the movement.
    riga(7, "Cod.Tributo", Campo(panGenerali, master, "txtCodiceTributo", "CodiceTributo", "Codice tributo", false), nullptr);
    riga(8, "Causale", Campo(panGenerali, master, "txtCausale", "CausalePagamento", "Causale (W/A)", false), nullptr);
    testata->addLayout(collegamenti);
    auto* nota = new QLabel(QStringLiteral("eventuali correzioni vanno fatte saltando al Movimento con [->]"), panGenerali);
    nota->setWordWrap(true);
    testata->addWidget(nota);
    testata->addStretch(1);

    // Page "Righe".
    tbsRigheFatturaElettronica = pag->AddPage(QStringLiteral("tbsRigheFatturaElettronica"), QStringLiteral("Righe"));
    auto* righe = new QVBoxLayout(tbsRigheFatturaElettronica);
    Titolo(tbsRigheFatturaElettronica, righe, "lbRighe", "righe della fattura");
    dbgRighe = new condavero::TVornDBGrid(tbsRigheFatturaElettronica);
    dbgRighe->SetName(QStringLiteral("dbgRighe"));
    // The grid is bound to the source while that still has no data set; the rows appear once the
    // data set is attached at the end of the constructor.
    dbgRighe->SetDataSource(datRighe_.get());
    dbgRighe->AddColumn(QStringLiteral("CodiceArticolo"), QStringLiteral("CodiceArticolo"), 90).ReadOnly = true;
    dbgRighe->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 240).ReadOnly = true;
    dbgRighe->AddColumn(QStringLiteral("Totale"), QStringLiteral("Totale"), 80).ReadOnly = true;
    dbgRighe->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50).ReadOnly = true;
    righe->addWidget(dbgRighe, 1);
    auto* campiRiga = new QFormLayout();
    campiRiga->addRow(QStringLiteral("Importo"),
                      Campo(tbsRigheFatturaElettronica, datRighe_.get(), "txtTotaleRiga", "Totale", "importo totale della riga", true));
    campiRiga->addRow(QStringLiteral("Codice"), Campo(tbsRigheFatturaElettronica, datRighe_.get(), "txtCodiceArticolo",
                                                      "CodiceArticolo", "codice dell'articolo", true));
    campiRiga->addRow(QStringLiteral("Descrizione"),
                      Campo(tbsRigheFatturaElettronica, datRighe_.get(), "txtDescrizioneRiga", "Descrizione", nullptr, true));
    campiRiga->addRow(QStringLiteral("Movimento"), Campo(tbsRigheFatturaElettronica, datRighe_.get(), "txtMovimentoRiga",
                                                         "calMovimento", "movimento collegato", true));
    righe->addLayout(campiRiga);

    // Page "Acquisizione".
    tbsAcquisizione = pag->AddPage(QStringLiteral("tbsAcquisizione"), QStringLiteral("Acquisizione"));
    auto* acquisizione = new QVBoxLayout(tbsAcquisizione);
    Titolo(tbsAcquisizione, acquisizione, "lbAcquisizione", "testata della fattura elettronica");
    // The buttons join this row from left to right. The braced list in the loop below is evaluated
    // in written order, so its buttons appear in that order too, and they are disabled at once
    // since no member keeps them.
    auto* tlbEFatt = new QHBoxLayout();
    cmdImporta = Pulsante(tbsAcquisizione, tlbEFatt, "cmdImporta", "xml", "acquisisce le fatture dai file XML o da file JSON");
    // The exchange with the outside service and the compaction come with their own operations.
    for (vcl::TButton* servizio :
         {Pulsante(tbsAcquisizione, tlbEFatt, "cmdAcquisisci", "acquisisci", nullptr),
          Pulsante(tbsAcquisizione, tlbEFatt, "cmdSitoServizio", "razodudovida", "vai al sito di RazodUdovida"),
          Pulsante(tbsAcquisizione, tlbEFatt, "cmdStop", "stop!", nullptr),
          Pulsante(tbsAcquisizione, tlbEFatt, "cmdSincronizza", "sincronizza",
                   "sincronizza le fatture segnalando al server quelle gi\u00e0 acquisite"),
          Pulsante(tbsAcquisizione, tlbEFatt, "cmdVediTracce", "vedi tracce",
                   "mostra la cartella delle tracce di verifica (file di \"log\")"),
          Pulsante(tbsAcquisizione, tlbEFatt, "cmdCompatta", "compatta", nullptr)})
        servizio->SetEnabled(false);
    tlbEFatt->addStretch(1);
    acquisizione->addLayout(tlbEFatt);
    Titolo(tbsAcquisizione, acquisizione, "lbImpostazioni", "impostazioni specifiche per RazodUdovida");
    auto* lotti = new QFormLayout();
    txtNumeroLotti = new vcl::TEdit(tbsAcquisizione);
    txtNumeroLotti->SetName(QStringLiteral("txtNumeroLotti"));
    // The batch figures are held as text in plain edits, not bound to any field, so they start
    // again at 10 with every new form.
    txtNumeroLotti->SetText(QStringLiteral("10"));
    txtFattureLotto = new vcl::TEdit(tbsAcquisizione);
    txtFattureLotto->SetName(QStringLiteral("txtFattureLotto"));
    txtFattureLotto->SetText(QStringLiteral("10"));
    lotti->addRow(QStringLiteral("Numero di lotti"), txtNumeroLotti);
    lotti->addRow(QStringLiteral("Fatture per lotto"), txtFattureLotto);
    acquisizione->addLayout(lotti);
    Titolo(tbsAcquisizione, acquisizione, "lbRisultato", "risultato dell'ultima ricerca");
    memLog = new vcl::TMemo(tbsAcquisizione);
    memLog->SetName(QStringLiteral("memLog"));
    acquisizione->addWidget(memLog, 1);

    // Both boxes share one handler because the filter is always rebuilt whole from the state of
    // all its conditions, whichever box was clicked.
    ckDaRegistrare->OnClick = [this](QObject*) { ckDaRegistrareClick(); };
    ckCondominioCorrente->OnClick = [this](QObject*) { ckDaRegistrareClick(); };
    cmdRegistra->OnClick = [this](QObject*) { cmdRegistraClick(); };
    cmdRegistraTutti->OnClick = [this](QObject*) { cmdRegistraTuttiClick(); };
    cmdSceltaEsercizio->OnClick = [this](QObject*) { cmdSceltaEsercizioClick(); };
    cmdSceltaGestione->OnClick = [this](QObject*) { cmdSceltaGestioneClick(); };
    cmdSceltaCapitolo->OnClick = [this](QObject*) { cmdSceltaCapitoloClick(); };
    cmdSceltaFornitore->OnClick = [this](QObject*) { cmdSceltaFornitoreClick(); };
    cmdVaiAlMovimento->OnClick = [this](QObject*) { cmdVaiAlMovimentoClick(); };
    cmdCollegaMovimento->OnClick = [this](QObject*) { cmdCollegaMovimentoClick(); };
    cmdImporta->OnClick = [this](QObject*) { cmdImportaClick(); };
    // The key is taken by reference, in the manner of VCL key events, where a handler can replace
    // or suppress it.
    VornDbEdit1->OnKeyPress = [this](QObject*, QChar& key) { VornDbEdit1KeyPress(key); };

    // Without the main data module the rows source simply stays unattached and the form can still
    // be built.
    if (damCondavero != nullptr)
        datRighe_->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblRigheFattureElettroniche"));
    // Copied before OnClose is replaced, so that a handler installed earlier still runs. Capturing
    // it by value keeps it alive inside the new handler.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler, so caFree wins over whatever action that one chose and
        // the form is freed rather than hidden.
        azione = vcl::caFree;
        // The global is cleared already at closing, because freeing may come later and nobody
        // should pick up a form on its way out. The comparison protects a newer form that has
        // taken over the pointer.
        if (frmFattureElettroniche == this)
            frmFattureElettroniche = nullptr;
    };
    frmFattureElettroniche = this;
}

// Detaches the rows source before the members are destroyed, so the data set, which is found in
// the data module and not owned here, keeps no link to a source that is going away. The global is
// checked again because a form can be deleted without having been closed.
TfrmFattureElettroniche::~TfrmFattureElettroniche()
{
    FormDestroy();
    datRighe_->SetDataSet(nullptr);
    if (frmFattureElettroniche == this)
        frmFattureElettroniche = nullptr;
}

// Registers the data sets the form works with before calling the base FormCreate, so they are
// already known when the base does its part. Each data module is tested on its own: if one is
// absent, the sets of the other are still registered.
void TfrmFattureElettroniche::FormCreate()
{
    if (damCondavero != nullptr) {
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche"));
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblRigheFattureElettroniche"));
    }
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMovCU"));
    }
    TfrmMDIScheda::FormCreate();
}

// Rebuilds the list filter from the two boxes and the chosen supplier and applies it to the
// invoices. With both boxes ticked, condominium 12 and supplier 5 the text is "idMovimento=null
// and idCondominio=12 and idFornitore=5". It has to be called again after any of these inputs
// changes.
void TfrmFattureElettroniche::ckDaRegistrareClick()
{
    std::string filtro;
    // An invoice without a movement is one still to be registered. The condition compares with
    // null through an equals sign, as ADO filters do, where SQL would need IS NULL.
    if (ckDaRegistrare->Checked())
        filtro = "idMovimento=null";
    // The joining word is added only if a condition is already there, so the text never begins
    // with "and". The condominium number is written into the text as it is now; a later change of
    // condominium does not alter the filter by itself.
    if (ckCondominioCorrente->Checked())
        filtro += (filtro.empty() ? "" : " and ") + std::string("idCondominio=") + std::to_string(Gestione.idCondominio);
    // Zero means that no supplier has been singled out.
    if (idFornitoreFiltro != 0)
        filtro += (filtro.empty() ? "" : " and ") + std::string("idFornitore=") + std::to_string(idFornitoreFiltro);
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    // With no condition left the filter is switched off and its old text is left in place, so the
    // whole list shows again.
    if (filtro.empty()) {
        master->SetFiltered(false);
        return;
    }
    // The text is set before the filter is switched on, so a previously inactive filter does not
    // start with an outdated condition.
    master->SetFilter(filtro);
    master->SetFiltered(true);
}

// Checks that the condominium, exercise and management of the current invoice still exist, and
// moves those three tables onto them. Returns the invoice data set when all are found, otherwise
// null. Callers must expect side effects either way: the tables may have moved, and links that
// were not found are erased from the invoice and saved.
db::TDataSet* TfrmFattureElettroniche::VerificaContesto()
{
    db::TDataSet* master = Master();
    // A closed or empty list has no current invoice to check.
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return nullptr;
    const int idCondominio = GetFieldAsInt(master, "idCondominio");
    const int idEsercizio = GetFieldAsInt(master, "idEsercizio");
    const int idGestione = GetFieldAsInt(master, "idGestione");
    // A zero id counts as not yet assigned. The method gives up here without writing, so an
    // incomplete invoice keeps the links it does have.
    if (idCondominio == 0 || idEsercizio == 0 || idGestione == 0)
        return nullptr;
    // The search goes from the outermost record inwards, and each step runs only if the one before
    // succeeded.
    const bool condominio = damCondavero != nullptr && LocateId(damCondavero->tblCondomini, "idCondominio", idCondominio);
    const bool esercizio = condominio && damCondominio != nullptr &&
                           LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio);
    // A true esercizio already implies that damCondominio is not null, so no further test is
    // needed here.
    const bool gestione = esercizio && LocateId(damCondominio->tblGestioni, "idGestione", idGestione);
    if (gestione)
        return master;
    // The record must be in edit state before fields can be cleared. A lost link takes the inner
    // ones with it: if condominium 3 is found but exercise 8 is not, idCondominio stays while
    // idEsercizio and idGestione are cleared.
    EditRecord(master);
    if (!condominio)
        ClearField(master, "idCondominio");
    if (!esercizio)
        ClearField(master, "idEsercizio");
    // Needs no condition, since this point is reached only when the management was not located.
    ClearField(master, "idGestione");
    // Saved at once, so the next check stops at the zero ids instead of searching for the lost
    // records again.
    master->Post();
    return nullptr;
}

// Builds a new form at every call, without an owner; the form frees itself on closing through the
// caFree set in its close handler.
vcl::TForm* NuovoFattureElettroniche()
{
    return new TfrmFattureElettroniche();
}

// Makes the form available to the shell under the same name that the constructor gives it. Nothing
// is built until the factory function is called.
void RegistraFormFattureElettroniche()
{
    RegistraForm(clsString("frmFattureElettroniche"), NuovoFattureElettroniche);
}
