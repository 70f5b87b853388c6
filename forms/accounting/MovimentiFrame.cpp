/*
 * Builds the panel on which one accounting entry is edited and keeps it in step with the entry's
 * chapter. The constructor binds the fields to datMasterFrame and the combos to lists owned by the
 * frame; Collega then ties the frame to its form. AggiornaCampi loads the chapter's flags into
 * Flags and shows or hides whole rows, skipping the work while the chapter stays the same. The
 * handlers reach the current record through Movimento(), put it in edit state before changing a
 * field, and carry a choice on to dependent fields, such as supplier to document type or person to
 * unit.
 */
#include "forms/accounting/MovimentiFrame.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/ScelteRegistrazioni.h"
#include "app/shell/ScelteRegistro.h"
#include "business/Movimenti.h"
#include "common/Messaggio.h"
#include "common/MouseWait.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/ScalarSelects.h"
#include "data/clsEngine.h"
#include "forms/accounting/EventiMovimenti.h"
#include "forms/accounting/Movimenti.h"
#include "platform/db/ADO.h"
#include "platform/db/TField.h"
#include "platform/vcl/DBCtrls.h"

#include "VornBase/clsCStrings.h"
#include "VornBase/clsString.h"
#include "VornBase/Traccia.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace condavero {

using vornbase::clsString;

namespace {

// Makes the small button that opens a field's full search. It is left out of the Tab order, so the
// keyboard goes from field to field. The Qt parent deletes it.
vcl::TButton* Puntini(QWidget* parent, const QString& nome, const QString& suggerimento)
{
    auto* bottone = new vcl::TButton(parent);
    bottone->SetName(nome);
    bottone->SetCaption(QStringLiteral("..."));
    bottone->SetHint(suggerimento);
    bottone->setFixedWidth(26);
    bottone->SetTabStop(false);
    return bottone;
}

}  // namespace

// The lists come first, then the rows of the grid from top to bottom, then the handlers, which
// need the controls to exist. Controls are freed by their Qt parent; tables, query and data
// sources belong to the frame's own members.
TfrMovimenti::TfrMovimenti(QWidget* parent)
    : vcl::TPanel(parent), datMasterFrame(std::make_unique<db::TDataSource>()),
      datCapitoliFrame(std::make_unique<db::TDataSource>()), datPersoneFrame(std::make_unique<db::TDataSource>()),
      datRateCons(std::make_unique<db::TDataSource>()), datFornitoriCondominio(std::make_unique<db::TDataSource>()),
      datLavoriFrame(std::make_unique<db::TDataSource>()), datTipiDocumentoFrame(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frameMovimenti"));
    // Each list tied to a master source is indexed first on the linking field, then on what orders
    // it for the user: here the exercise, then the order and name of the chapter. Document types
    // have no master, so that list does not depend on the condominium.
    tblCapitoliFrame = TabellaPropria("tblCapitoliFrame", "Capitoli", DelModulo<db::TDataSource>(damCondominio, "datEsercizi"), "IdEsercizio",
                               "IdEsercizio;Ordine;Nome;IdCapitolo");
    tblPersoneFrame = TabellaPropria("tblPersoneFrame", "Persone", DelModulo<db::TDataSource>(damCondavero, "datCondomini"), "IdCondominio",
                              "IdCondominio;Ordine;Nominativo");
    tblRateCons = TabellaPropria("tblRateCons", "Rate", DelModulo<db::TDataSource>(damCondominio, "datGestioni"), "IdGestione", "IdGestione;Data");
    tblLavoriFrame = TabellaPropria("tblLavoriFrame", "Lavori", DelModulo<db::TDataSource>(damCondavero, "datCondomini"), "IdCondominio",
                             "IdCondominio;Nome", true);
    tblTipiDocumentoFrame = TabellaPropria("tblTipiDocumentoFrame", "z_TipiDocumento", nullptr, "", "Nome", true);
    sqlFornitoriCondominio = std::make_unique<db::TADOQuery>();
    sqlFornitoriCondominio->Name = "sqlFornitoriCondominio";
    sqlFornitoriCondominio->SetConnection(ConnessioneMovimenti());
    {
        // Builds the text shown for a supplier: company "Idrotermica" of type "Idraulico" reads
        // "Idrotermica (Idraulico)". A supplier without a type comes from the left join with a
        // null, which in standard SQL would make the whole text null; COALESCE leaves "Idrotermica
        // ()" instead. Without the SQL engine the company name alone is shown.
        vornbase::clsCStrings parti;
        parti.Add(new clsString("Fornitori.Ditta"));
        parti.Add(new clsString("' ('"));
        parti.Add(new clsString("COALESCE(TipoFornitori.Tipo,'')"));
        parti.Add(new clsString("')'"));
        const std::string fornitore = sqlEngine != nullptr ? sqlEngine->SqlConcat(parti) : "Fornitori.Ditta";
        // The columns idFornitore and Fornitore are the key and the display field of
        // lkcmbFornitoreBase, so their names must stay. Links whose supplier no longer exists are
        // dropped by the "is not null" test.
        sqlFornitoriCondominio->SetSQL(
            "select Fornitori.idFornitore,Fornitori.Ditta," + fornitore +
            " as Fornitore,Fornitori.Ordine from FornitoriCondominio\nleft join Fornitori on "
            "FornitoriCondominio.idFornitore=Fornitori.idFornitore\nleft join TipoFornitori on "
            "Fornitori.idTipo=TipoFornitori.idTipoFornitore\nwhere FornitoriCondominio.idCondominio=:idCondominio and "
            "Fornitori.idFornitore is not null\norder by Fornitori.Ordine,Fornitori.Ditta");
    }
    // The query's idCondominio parameter takes its value from the current row of this source, so
    // the suppliers are those of the selected condominium.
    sqlFornitoriCondominio->SetDataSource(DelModulo<db::TDataSource>(damCondavero, "datCondomini"));
    sqlFornitoriCondominio->ReadOnly = true;
    datCapitoliFrame->SetDataSet(tblCapitoliFrame.get());
    datPersoneFrame->SetDataSet(tblPersoneFrame.get());
    datRateCons->SetDataSet(tblRateCons.get());
    datFornitoriCondominio->SetDataSet(sqlFornitoriCondominio.get());
    datLavoriFrame->SetDataSet(tblLavoriFrame.get());
    datTipiDocumentoFrame->SetDataSet(tblTipiDocumentoFrame.get());

    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(4, 4, 4, 4);
    griglia->setVerticalSpacing(3);
    // The next free row of the grid. Whoever adds a row must advance it, or the following row
    // lands on top.
    int riga = 0;
    const auto etichetta = [&](const QString& testo) {
        auto* label = new vcl::TLabel(this);
        label->SetCaption(testo);
        return label;
    };
    // All edits made here share datMasterFrame, so they follow the same record. An empty field
    // name leaves the edit unbound, as for the payment totals further down.
    const auto edit = [&](const QString& nome, const QString& campo, const QString& suggerimento) {
        auto* e = new vcl::TDBEdit(this);
        e->SetName(nome);
        e->SetDataSource(datMasterFrame.get());
        e->SetDataField(campo);
        e->SetHint(suggerimento);
        return e;
    };
    // Two sides meet here: campo is the field of the entry that receives the value, chiave the
    // column of the list it is taken from, and mostra the column the user reads. For the supplier,
    // the entry stores idFornitore while the combo shows company and type.
    const auto lookup = [&](const QString& nome, const QString& campo, db::TDataSource* lista, const QString& chiave,
                            const QString& mostra, const QString& suggerimento) {
        auto* c = new vcl::TDBLookupComboBox(this);
        c->SetName(nome);
        c->SetDataSource(datMasterFrame.get());
        c->SetDataField(campo);
        c->SetListSource(lista);
        c->SetKeyField(chiave);
        c->SetListField(mostra);
        c->SetHint(suggerimento);
        c->setMaxVisibleItems(15);
        return c;
    };
    // Puts two controls in one grid cell. The first takes the spare width, the second keeps its
    // own; a null second control is allowed.
    const auto sulLato = [&](QWidget* a, QWidget* b) {
        auto* riquadro = new vcl::TPanel(this);
        auto* fila = new QHBoxLayout(riquadro);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addWidget(a, 1);
        if (b != nullptr)
            fila->addWidget(b);
        return riquadro;
    };

    const QString suggNumero = QStringLiteral("il progressivo viene assegnato automaticamente da Condavero");
    txtNumero = edit(QStringLiteral("txtNumero"), QStringLiteral("Numero"), suggNumero);
    // The number is assigned by the program, so it starts locked; a double click unlocks it
    // through txtNumeroDblClick.
    txtNumero->SetReadOnly(true);
    txtDerivato = edit(QStringLiteral("txtDerivato"), QStringLiteral("Derivato"), suggNumero);
    txtDerivato->SetReadOnly(true);
    txtDerivato->setCursor(Qt::PointingHandCursor);
    cmdCercaMovimento = new vcl::TButton(this);
    cmdCercaMovimento->SetName(QStringLiteral("cmdCercaMovimento"));
    cmdCercaMovimento->SetCaption(QStringLiteral("?"));
    cmdCercaMovimento->setFixedWidth(26);
    {
        auto* numeri = new vcl::TPanel(this);
        auto* fila = new QHBoxLayout(numeri);
        fila->setContentsMargins(0, 0, 0, 0);
        // Adding a control to a layout moves it under the layout's panel, so it no longer matters
        // that edit made it a child of the frame.
        fila->addWidget(txtNumero);
        fila->addWidget(etichetta(QStringLiteral("/")));
        fila->addWidget(txtDerivato);
        fila->addWidget(cmdCercaMovimento);
        ckMostraCampiNascosti = new vcl::TCheckBox(numeri);
        ckMostraCampiNascosti->SetName(QStringLiteral("ckMostraCampiNascosti"));
        ckMostraCampiNascosti->SetCaption(QStringLiteral("mostra campi nascosti"));
        ckMostraCampiNascosti->SetHint(
            QStringLiteral("mostra i campi nascosti, quelli non coerenti con il tipo di Capitolo"));
        fila->addWidget(ckMostraCampiNascosti);
        griglia->addWidget(etichetta(QStringLiteral("Numero")), riga, 0);
        // Spans the control and button columns, since this row has no "..." button of its own.
        griglia->addWidget(numeri, riga++, 1, 1, 2);
    }
    txtDataNew = edit(QStringLiteral("txtDataNew"), QStringLiteral("Data"), QStringLiteral("data di registrazione"));
    ckSaltaData = new vcl::TCheckBox(this);
    ckSaltaData->SetName(QStringLiteral("ckSaltaData"));
    ckSaltaData->SetCaption(QStringLiteral("inizia dalla data"));
    ckSaltaData->SetHint(QStringLiteral("si posiziona sull'importo quando si crea un Movimento"));
    griglia->addWidget(etichetta(QStringLiteral("Registrato il")), riga, 0);
    griglia->addWidget(sulLato(txtDataNew, ckSaltaData), riga++, 1, 1, 2);
    txtImporto = edit(QStringLiteral("txtImporto"), QStringLiteral("Importo"),
                      QStringLiteral("Importo lordo, comprensivo di eventuali IVA e ritenuta d'acconto"));
    griglia->addWidget(etichetta(QStringLiteral("Importo lordo")), riga, 0);
    griglia->addWidget(txtImporto, riga++, 1, 1, 2);

    // Adds one row: label, control and search button in columns 0, 1 and 2. A null button leaves
    // the last column empty. The order of the calls is the order on screen.
    const auto conPuntini = [&](vcl::TLabel* label, QWidget* controllo, vcl::TButton* puntini) {
        griglia->addWidget(label, riga, 0);
        griglia->addWidget(controllo, riga, 1);
        if (puntini != nullptr)
            griglia->addWidget(puntini, riga, 2);
        ++riga;
    };
    lkcmbCapitolo = lookup(QStringLiteral("lkcmbCapitolo"), QStringLiteral("IdCapitolo"), datCapitoliFrame.get(),
                           QStringLiteral("IdCapitolo"), QStringLiteral("Nome"), QString());
    cmdSceltaCapitolo = Puntini(this, QStringLiteral("cmdSceltaCapitolo"), QStringLiteral("ricerca del Capitolo"));
    conPuntini(etichetta(QStringLiteral("Capitolo")), lkcmbCapitolo, cmdSceltaCapitolo);
    // Labels of rows that can be hidden are kept in members for AggiornaCampi to reach. Rows that
    // stay in view, such as chapter, short notes and work, use a label that is not kept.
    lblPersona = etichetta(QStringLiteral("Persona"));
    lkcmbPersona = lookup(QStringLiteral("lkcmbPersona"), QStringLiteral("IdPersona"), datPersoneFrame.get(),
                          QStringLiteral("IdPersona"), QStringLiteral("Nominativo"),
                          QStringLiteral("Proprietario, Affittuario o Usufruttuario"));
    cmdSceltaPersona = Puntini(this, QStringLiteral("cmdSceltaPersona"), QStringLiteral("ricerca della persona"));
    conPuntini(lblPersona, lkcmbPersona, cmdSceltaPersona);
    lblUnitaPersona = etichetta(QStringLiteral("Unità"));
    // Shows calUnita, while the value stored is idUnita. Hence the field is read-only: the unit
    // changes through the search, or is cleared with Backspace or Delete in txtNumeroKeyDown.
    txtUnitaFrame = edit(QStringLiteral("txtUnitaFrame"), QStringLiteral("calUnita"), QStringLiteral("Unità immobiliare"));
    txtUnitaFrame->SetReadOnly(true);
    txtUnitaFrame->SetColor(kSolaLettura);
    cmdSceltaUnita = Puntini(this, QStringLiteral("cmdSceltaUnita"), QStringLiteral("ricerca della persona"));
    conPuntini(lblUnitaPersona, txtUnitaFrame, cmdSceltaUnita);
    txtNoteBrevi = edit(QStringLiteral("txtNoteBrevi"), QStringLiteral("NoteBrevi"), QStringLiteral("Note brevi del Movimento"));
    cmdNoteBrevi = Puntini(this, QStringLiteral("cmdNoteBrevi"), QStringLiteral("ricerca delle note brevi predefinite"));
    conPuntini(etichetta(QStringLiteral("Note brevi")), txtNoteBrevi, cmdNoteBrevi);
    lblCompetenza = etichetta(QStringLiteral("Competenza dal"));
    txtMovDataDal = edit(QStringLiteral("txtMovDataDal"), QStringLiteral("MovDataDal"),
                         QStringLiteral("data iniziale del periodo di competenza"));
    txtMovDataAl = edit(QStringLiteral("txtMovDataAl"), QStringLiteral("MovDataAl"),
                        QStringLiteral("data finale del periodo di competenza"));
    panCompetenza = new vcl::TPanel(this);
    panCompetenza->SetName(QStringLiteral("panCompetenza"));
    {
        auto* fila = new QHBoxLayout(panCompetenza);
        fila->setContentsMargins(0, 0, 0, 0);
        // Both dates move under the panel, so that hiding panCompetenza also hides them and the
        // word between them.
        txtMovDataDal->setParent(panCompetenza);
        txtMovDataAl->setParent(panCompetenza);
        fila->addWidget(txtMovDataDal);
        auto* al = new vcl::TLabel(panCompetenza);
        al->SetCaption(QStringLiteral("al"));
        fila->addWidget(al);
        fila->addWidget(txtMovDataAl);
    }
    conPuntini(lblCompetenza, panCompetenza, nullptr);
    lblFornitoreBase = etichetta(QStringLiteral("Fornitore"));
    lkcmbFornitoreBase = lookup(QStringLiteral("lkcmbFornitoreBase"), QStringLiteral("IdFornitore"),
                                datFornitoriCondominio.get(), QStringLiteral("idFornitore"),
                                QStringLiteral("Fornitore"), QString());
    cmdFornitoreBase = Puntini(this, QStringLiteral("cmdFornitoreBase"), QStringLiteral("ricerca del fornitore"));
    conPuntini(lblFornitoreBase, lkcmbFornitoreBase, cmdFornitoreBase);
    lkcmbLavoro = lookup(QStringLiteral("lkcmbLavoro"), QStringLiteral("idLavoro"), datLavoriFrame.get(),
                         QStringLiteral("idLavoro"), QStringLiteral("Nome"), QStringLiteral("Lavoro detraibile"));
    cmdLavoro = Puntini(this, QStringLiteral("cmdLavoro"), QStringLiteral("ricerca del lavoro"));
    conPuntini(etichetta(QStringLiteral("Lavoro")), lkcmbLavoro, cmdLavoro);
    lblTipoDocumento = etichetta(QStringLiteral("Documento"));
    lkcmbTipoDocumento = lookup(QStringLiteral("lkcmbTipoDocumento"), QStringLiteral("IdTipoDoc"),
                                datTipiDocumentoFrame.get(), QStringLiteral("IdTipoDocumento"), QStringLiteral("Nome"),
                                QString());
    cmdTipoDocumenti = Puntini(this, QStringLiteral("cmdTipoDocumenti"), QStringLiteral("ricerca del tipo documento"));
    conPuntini(lblTipoDocumento, lkcmbTipoDocumento, cmdTipoDocumenti);
    lblDataDocumento = etichetta(QStringLiteral("Data e numero"));
    txtDataDocNew = edit(QStringLiteral("txtDataDocNew"), QStringLiteral("DataDocumento"), QString());
    txtNumDoc = edit(QStringLiteral("txtNumDoc"), QStringLiteral("NumeroDocumento"), QString());
    cmdFatturaElettronica = new vcl::TButton(this);
    cmdFatturaElettronica->SetName(QStringLiteral("cmdFatturaElettronica"));
    cmdFatturaElettronica->SetCaption(QStringLiteral("fte"));
    cmdFatturaElettronica->SetHint(QStringLiteral("va alla fattura elettronica, se presente"));
    panDataNumDoc = new vcl::TPanel(this);
    panDataNumDoc->SetName(QStringLiteral("panDataNumDoc"));
    {
        auto* fila = new QHBoxLayout(panDataNumDoc);
        fila->setContentsMargins(0, 0, 0, 0);
        // As for the period, the panel is hidden as a whole and takes the date and the number with
        // it.
        txtDataDocNew->setParent(panDataNumDoc);
        txtNumDoc->setParent(panDataNumDoc);
        fila->addWidget(txtDataDocNew);
        fila->addWidget(txtNumDoc);
    }
    conPuntini(lblDataDocumento, panDataNumDoc, cmdFatturaElettronica);
    lblRata = etichetta(QStringLiteral("Rata"));
    lkcmbRata = lookup(QStringLiteral("lkcmbRata"), QStringLiteral("idRata"), datRateCons.get(), QStringLiteral("idRata"),
                       QStringLiteral("Data"),
                       QStringLiteral("Scadenza della eventuale rata del preventivo che è stata pagata"));
    cmdRata = Puntini(this, QStringLiteral("cmdRata"), QStringLiteral("ricerca della eventuale scadenza"));
    conPuntini(lblRata, lkcmbRata, cmdRata);
    {
        auto* opzioni = new vcl::TPanel(this);
        auto* fila = new QHBoxLayout(opzioni);
        fila->setContentsMargins(0, 0, 0, 0);
        chkNoRiparto = new vcl::TDBCheckBox(opzioni);
        chkNoRiparto->SetName(QStringLiteral("chkNoRiparto"));
        chkNoRiparto->SetCaption(QStringLiteral("no riparto"));
        chkNoRiparto->SetDataSource(datMasterFrame.get());
        chkNoRiparto->SetDataField(QStringLiteral("bNonRipartire"));
        dbckIgnora = new vcl::TDBCheckBox(opzioni);
        dbckIgnora->SetName(QStringLiteral("dbckIgnora"));
        dbckIgnora->SetCaption(QStringLiteral("ignora"));
        dbckIgnora->SetHint(QStringLiteral("ignora il movimento nei ricalcoli"));
        dbckIgnora->SetDataSource(datMasterFrame.get());
        dbckIgnora->SetDataField(QStringLiteral("bIgnora"));
        cmdEstratto = new vcl::TButton(opzioni);
        cmdEstratto->SetName(QStringLiteral("cmdEstratto"));
        cmdEstratto->SetCaption(QStringLiteral("€"));
        cmdEstratto->SetHint(QStringLiteral("va alla riga di estratto conto, se presente"));
        cmdEstratto->setFixedWidth(26);
        fila->addWidget(chkNoRiparto);
        fila->addWidget(dbckIgnora);
        fila->addStretch();
        fila->addWidget(cmdEstratto);
        griglia->addWidget(opzioni, riga++, 1, 1, 2);
    }
    lblRegistrato = etichetta(QStringLiteral("Registrato"));
    // Left without a field until AggiornaCampi finds an entry of Tipo 1 and binds calPagatoTot;
    // the residue gets calDifferenza in the same way.
    txtRegistrato = edit(QStringLiteral("txtRegistrato"), QString(), QStringLiteral("Totale pagato"));
    txtRegistrato->SetReadOnly(true);
    txtRegistrato->SetColor(kSolaLettura);
    lblResiduo = etichetta(QStringLiteral("Residuo"));
    txtResiduo = edit(QStringLiteral("txtResiduo"), QString(), QStringLiteral("Importo ancora da pagare"));
    txtResiduo->SetReadOnly(true);
    txtResiduo->SetColor(kSolaLettura);
    cmdRicalcolaPagato = new vcl::TButton(this);
    cmdRicalcolaPagato->SetName(QStringLiteral("cmdRicalcolaPagato"));
    cmdRicalcolaPagato->SetCaption(QStringLiteral("aggiorna"));
    cmdRicalcolaPagato->SetHint(QStringLiteral("ricalcola il pagato e la differenza"));
    {
        auto* pagato = new vcl::TPanel(this);
        auto* fila = new QHBoxLayout(pagato);
        fila->setContentsMargins(0, 0, 0, 0);
        // The row is reparented as one, but AggiornaCampi hides these controls singly, together
        // with lblRegistrato, which stays outside the panel.
        for (QWidget* w : std::initializer_list<QWidget*>{txtRegistrato, lblResiduo, txtResiduo, cmdRicalcolaPagato}) {
            w->setParent(pagato);
            fila->addWidget(w);
        }
        griglia->addWidget(lblRegistrato, riga, 0);
        griglia->addWidget(pagato, riga++, 1, 1, 2);
    }
    // The empty row after the last takes the spare height and keeps the others packed at the top,
    // while the control column takes the spare width.
    griglia->setRowStretch(riga, 1);
    griglia->setColumnStretch(1, 1);
    // This background marks the number as locked; txtNumeroDblClick changes colour and lock
    // together.
    txtNumero->SetColor(vcl::clInfoBk);
    txtDerivato->SetColor(kSolaLettura);

    ckMostraCampiNascosti->OnClick = [this](QObject*) { ckMostraCampiNascostiClick(); };
    // The combos react when their list closes, that is, to a choice by the user. Showing another
    // record also changes their value, and must not write defaults into it.
    lkcmbCapitolo->OnCloseUp = [this](QObject*) { lkcmbCapitoloClick(); };
    lkcmbPersona->OnCloseUp = [this](QObject*) { lkcmbPersonaClick(); };
    lkcmbFornitoreBase->OnCloseUp = [this](QObject*) { ImpostaTipoDocumentoFornitore(); };
    cmdSceltaCapitolo->OnClick = [this](QObject*) { cmdSceltaCapitoloClick(); };
    cmdSceltaPersona->OnClick = [this](QObject*) { cmdSceltaPersonaClick(); };
    cmdSceltaUnita->OnClick = [this](QObject*) { cmdSceltaUnitaClick(); };
    cmdNoteBrevi->OnClick = [this](QObject*) { cmdNoteBreviClick(); };
    cmdFornitoreBase->OnClick = [this](QObject*) { cmdFornitoreBaseClick(); };
    cmdLavoro->OnClick = [this](QObject*) { cmdLavoroClick(); };
    cmdTipoDocumenti->OnClick = [this](QObject*) { cmdTipoDocumentiClick(); };
    cmdRata->OnClick = [this](QObject*) { cmdRataClick(); };
    cmdFatturaElettronica->OnClick = [this](QObject*) { cmdFatturaElettronicaClick(); };
    cmdRicalcolaPagato->OnClick = [this](QObject*) { cmdRicalcolaPagatoClick(); };
    SuEvento(txtNumero, QEvent::MouseButtonDblClick, [this] { txtNumeroDblClick(); });
    SuEvento(txtDerivato, QEvent::MouseButtonDblClick, [this] { txtDerivatoDblClick(); });
    SuEvento(txtUnitaFrame, QEvent::MouseButtonDblClick, [this] { ScegliUnitaMovimento(); });
    // One handler serves all the fields listed below, so each key reaches the form, and the sender
    // tells txtNumeroKeyDown which field it came from. A new field must be added to the list to
    // behave like the others.
    const auto tasto = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) { txtNumeroKeyDown(sender, key, shift); };
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             txtNumero, txtDerivato, txtDataNew, txtImporto, lkcmbCapitolo, lkcmbPersona, txtUnitaFrame, txtNoteBrevi,
             txtMovDataDal, txtMovDataAl, lkcmbFornitoreBase, lkcmbLavoro, lkcmbTipoDocumento, txtNumDoc,
             txtDataDocNew, lkcmbRata})
        c->OnKeyDown = tasto;
    // Entering the unit field while the entry has no unit opens the search at once; a unit already
    // set is left alone. The checks on the data set come first, so that no field is read from a
    // missing or closed one.
    SuIngressoUtente(txtUnitaFrame, [this] {
        if (Movimento() != nullptr && Movimento()->Active() && GetFieldAsInt(Movimento(), "idUnita") == 0)
            ScegliUnitaMovimento();
    });
}

// Defined here, where the full types of the owned tables and sources are known, as unique_ptr
// needs them to delete what it holds.
TfrMovimenti::~TfrMovimenti() = default;

// Asked for at each use and not stored, so the handlers follow the data set now connected to the
// source. It is null while none is connected, which is why callers test it.
db::TDataSet* TfrMovimenti::Movimento() const
{
    return datMasterFrame->DataSet();
}

// To be called before the first AggiornaCampi: that call opens the chapter list, which should by
// then read from the view named here. A null form is accepted; the payment row is then left as it
// is.
void TfrMovimenti::Collega(TfrmMovimenti* form)
{
    Form = form;
    tblCapitoliFrame->SetCommandText("ViewCapitoliEsercizio");
    // Budget entries have no payments: hidden from the start, also while the list is empty.
    if (form != nullptr && form->TipoMovimento != 1)
        for (QWidget* w : std::initializer_list<QWidget*>{lblRegistrato, txtRegistrato, lblResiduo, txtResiduo,
                                                          cmdRicalcolaPagato})
            w->setVisible(false);
}

// Adapts the visible rows to the entry's chapter. It gives up early when there is no open data
// set, no chapter, or the same chapter as last time, so it is cheap to call on each move between
// records.
void TfrMovimenti::AggiornaCampi()
{
    try {
        // The chapter list stands for all the lists below: once it is open, none of them is read
        // again here. The instalments are missing from the group because they are opened only when
        // their row is shown.
        if (!tblCapitoliFrame->Active()) {
            for (db::TDataSet* set : std::initializer_list<db::TDataSet*>{
                     tblCapitoliFrame.get(), tblPersoneFrame.get(), sqlFornitoriCondominio.get(), tblLavoriFrame.get(),
                     tblTipiDocumentoFrame.get()})
                RefreshDataSet(set);
        }
        db::TDataSet* m = Movimento();
        if (m == nullptr || !m->Active())
            return;
        const bool consuntivo = GetFieldAsInt(m, "Tipo") == 1;
        const int capitolo = GetFieldAsInt(m, "idCapitolo");
        // Going from one entry of chapter 12 to another of chapter 12 stops here; going to chapter
        // 15 reloads the flags. An entry still without a chapter keeps the rows of the previous
        // one.
        if (capitolo == 0 || capitolo == Flags.idCapitolo)
            return;
        // A fresh object before loading, so that no flag of the previous chapter survives.
        Flags = clsFlagsCapitolo();
        Flags.Carica(capitolo);
        for (QWidget* w : std::initializer_list<QWidget*>{lblRegistrato, txtRegistrato, lblResiduo, txtResiduo,
                                                          cmdRicalcolaPagato})
            w->setVisible(consuntivo);
        // Bound again only when the field changes: the move has already shown the row.
        const auto lega = [](vcl::TDBEdit* edit, const QString& campo) {
            if (edit->DataField() != campo)
                edit->SetDataField(campo);
        };
        // For an entry that is not of Tipo 1 the field name is empty, which unbinds the edit
        // besides hiding it.
        lega(txtRegistrato, consuntivo ? QStringLiteral("calPagatoTot") : QString());
        lega(txtResiduo, consuntivo ? QStringLiteral("calDifferenza") : QString());
        // When ticked, it overrides the chapter's flags for the rows below. The payment totals are
        // outside its reach and depend on Tipo alone.
        const bool h = ckMostraCampiNascosti->Checked();
        const auto mostra = [](std::initializer_list<QWidget*> controlli, bool visibile) {
            for (QWidget* w : controlli)
                w->setVisible(visibile);
        };
        // With a chapter that has only bConFornitore set and an entry of Tipo 2, supplier,
        // document date and number, and period are shown, while person, unit, document type and
        // instalment are hidden. The same chapter with Tipo 1 adds the document type.
        mostra({lblPersona, lkcmbPersona, cmdSceltaPersona}, h || Flags.bChiediPersona);
        mostra({lblUnitaPersona, txtUnitaFrame, cmdSceltaUnita}, h || Flags.bChiediUnita);
        const bool fornitore = h || Flags.bConFornitore;
        mostra({lblFornitoreBase, lkcmbFornitoreBase, cmdFornitoreBase}, fornitore);
        mostra({lblTipoDocumento, lkcmbTipoDocumento, cmdTipoDocumenti}, h || (Flags.bConFornitore && consuntivo));
        mostra({lblRata, lkcmbRata, cmdRata}, h || (Flags.bRata && consuntivo));
        mostra({lblDataDocumento, panDataNumDoc, cmdFatturaElettronica}, fornitore);
        mostra({lblCompetenza, panCompetenza}, fornitore);
        // isHidden tells whether the button itself was hidden; isVisible would also be false while
        // the window is not yet on screen, and the list would stay closed. The instalments are
        // read only while their row is in use.
        if (!cmdRata->isHidden())
            tblRateCons->Open();
        else
            tblRateCons->Close();
    } catch (...) {
        // A failing query leaves the fields as they were.
    }
}

void TfrMovimenti::ckMostraCampiNascostiClick()
{
    // Forgets the chapter last loaded. Otherwise AggiornaCampi would see the same chapter and
    // return before looking at the check box.
    Flags.idCapitolo = 0;
    AggiornaCampi();
    // The form's pages that follow the supplier box follow it now, not at the next entry.
    if (Form != nullptr)
        Form->CambioScheda(nullptr);
}

// Copies the document type of the supplier's record onto the entry, replacing one already there.
// It runs after a supplier is chosen from the combo, found by search, or taken from the chapter.
// No supplier, or a supplier whose type reads 0, leaves the entry untouched and out of edit state.
void TfrMovimenti::ImpostaTipoDocumentoFornitore()
{
    db::TDataSet* m = Movimento();
    if (m == nullptr)
        return;
    const int fornitore = GetFieldAsInt(m, "idFornitore");
    if (fornitore == 0)
        return;
    const int tipo = SelectInt("select idTipoDocumento from Fornitori where idFornitore=" + std::to_string(fornitore));
    if (tipo == 0)
        return;
    // The record must be in edit state before a field is set.
    EditRecord(m);
    SetFieldAsInt(m, "idTipoDoc", tipo);
}

// Fills the entry with the defaults of the chapter just chosen, touching only fields that are
// still empty, so that what the user has entered is kept.
void TfrMovimenti::lkcmbCapitoloClick()
{
    try {
        db::TDataSet* m = Movimento();
        const int capitolo = GetFieldAsInt(m, "idCapitolo");
        // LocateId does more than test: it moves the chapter list to the chosen row, from which
        // the supplier and the script parameters are read below.
        if (m == nullptr || capitolo == 0 || !LocateId(tblCapitoliFrame.get(), "idCapitolo", capitolo))
            return;
        const int fornitore = GetFieldAsInt(tblCapitoliFrame.get(), "idFornitore");
        // With supplier 7 on the chapter, an entry without a supplier gets 7 and that supplier's
        // document type; an entry that has supplier 4 keeps both its values.
        if (fornitore > 0 && GetFieldAsInt(m, "idFornitore") == 0) {
            EditRecord(m);
            SetFieldAsInt(m, "idFornitore", fornitore);
            ImpostaTipoDocumentoFornitore();
        }
        const clsString parametri = GetFieldAsString(tblCapitoliFrame.get(), "ParametriScript");
        // The trimmed copy serves only to tell whether there is any text; what is stored is the
        // original, with its spaces.
        clsString pulito = parametri;
        pulito.Trim();
        if (!pulito.IsEmpty() && GetFieldAsString(m, "ParametriScript").IsEmpty()) {
            EditRecord(m);
            SetFieldAsClsString(m, "ParametriScript", parametri);
        }
    } catch (...) {
        // The exception is traced and stops here, since it must not travel up through Qt's event
        // loop.
        vornbase::TracciaEccezione("TfrMovimenti::lkcmbCapitoloClick");
    }
}

// Keeps person and unit consistent: when the chosen person has no tie with the entry's unit, the
// unit is cleared. While the unit row is hidden nothing is checked.
void TfrMovimenti::lkcmbPersonaClick()
{
    try {
        db::TDataSet* m = Movimento();
        if (m == nullptr || txtUnitaFrame->isHidden())
            return;
        const int persona = GetFieldAsInt(m, "idPersona");
        const int unita = GetFieldAsInt(m, "idUnita");
        if (persona == 0 || unita == 0)
            return;
        const std::string p = std::to_string(persona);
        // Looks for the person as owner, tenant or usufructuary of the unit, leaving out the rows
        // marked to be ignored. With person 12 and unit 5 it returns 5 when such a row exists, and
        // otherwise 0, which clears the unit.
        const int trovata = SelectInt("select distinct idUnita from Subentri where idUnita=" + std::to_string(unita) +
                                      " and bIgnoraSubentro=" + sqlEngine->SqlFalse() + " and (idProprietario=" + p +
                                      " or idAffittuario=" + p + " or idUsufruttuario=" + p + ")");
        if (trovata == 0) {
            EditRecord(m);
            ClearField(m, "idUnita");
        }
    } catch (...) {
        vornbase::TracciaEccezione("TfrMovimenti::lkcmbPersonaClick");
    }
}

void TfrMovimenti::txtNumeroKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift)
{
    try {
        // The unit field is read-only, so these keys cannot erase its text; they clear the idUnita
        // behind it instead. The key then goes on to the form like any other.
        if ((key == vcl::VK_BACK || key == vcl::VK_DELETE) && sender == txtUnitaFrame && Movimento() != nullptr) {
            EditRecord(Movimento());
            ClearField(Movimento(), "idUnita");
        }
        if (Form != nullptr)
            Form->txtInvioKeyDown(sender, key, shift);
    } catch (...) {
        vornbase::TracciaEccezione("TfrMovimenti::txtNumeroKeyDown");
    }
}

void TfrMovimenti::cmdSceltaCapitoloClick()
{
    // The current chapter is passed as the starting point. A result of 0 means that nothing was
    // chosen, and the list is then left alone.
    const int capitolo = ScegliCapitolo(Movimento(), nullptr, clsString(), false, 0, clsString("idCapitolo"), nullptr,
                                        GetFieldAsInt(Movimento(), "idCapitolo"));
    // A chapter added since the form opened is not yet in the list the combo shows.
    if (capitolo != 0 && !LocateId(tblCapitoliFrame.get(), "idCapitolo", capitolo))
        RefreshDataSet(tblCapitoliFrame.get());
}

void TfrMovimenti::cmdSceltaPersonaClick()
{
    // A chosen person leads straight to the choice of the unit, but only where the chapter or the
    // check box keeps the unit row in view. Cancelling the first choice skips the second.
    if (ScegliPersona(Movimento(), nullptr, nullptr, clsString("Scegli la Persona")) != 0 && !txtUnitaFrame->isHidden())
        ScegliUnitaMovimento();
}

void TfrMovimenti::cmdSceltaUnitaClick()
{
    ScegliUnitaMovimento();
}

// Shared by the button, the double click, the entry into the field and the choice of a person. A
// result of 0 leaves the record as it is.
void TfrMovimenti::ScegliUnitaMovimento()
{
    db::TDataSet* m = Movimento();
    if (m == nullptr || ScegliUnitaPerPersona(m, nullptr) == 0)
        return;
    // Saved before the refresh, which reads the rows again and would otherwise meet a record still
    // being edited. After it, the calculated unit text matches the new idUnita.
    PostIfEditing(m);
    RefreshDataSet(m);
}

void TfrMovimenti::cmdNoteBreviClick()
{
    ScegliNotaBreve(Movimento());
}

void TfrMovimenti::cmdFornitoreBaseClick()
{
    // A supplier picked in the search does not pass through the combo's closing event, so the
    // document type is set from here.
    if (ScegliFornitore(Movimento(), 0, nullptr, clsString("idFornitore"), false, nullptr, clsString()) != 0)
        ImpostaTipoDocumentoFornitore();
}

void TfrMovimenti::cmdLavoroClick()
{
    ScegliLavoro(Movimento(), nullptr, Gestione.idCondominio);
}

void TfrMovimenti::cmdTipoDocumentiClick()
{
    ScegliTipoDocumento(Movimento(), clsString("idTipoDoc"));
}

void TfrMovimenti::cmdRataClick()
{
    ScegliRate(Movimento(), nullptr, nullptr);
}

void TfrMovimenti::cmdFatturaElettronicaClick()
{
    const int fattura = GetFieldAsInt(Movimento(), "idFatturaElettronica");
    // Without a linked invoice the button does nothing and the invoice form is not opened.
    if (fattura == 0)
        return;
    ApriForm(clsString("frmFattureElettroniche"));
    // The table is looked up by name in the data module after the form has been opened, and opened
    // here if it is still closed. It stays null when the module does not exist.
    db::TDataSet* fatture =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche") : nullptr;
    if (fatture != nullptr && !fatture->Active())
        fatture->Open();
    // A missing table and a missing row give the user the same message.
    if (fatture == nullptr || !LocateId(fatture, "idFatturaElettronica", fattura))
        MostraMessaggio(clsString("Fattura non trovata!"), true, false);
}

void TfrMovimenti::cmdCercaMovimentoClick()
{
    db::TDataSet* m = Movimento();
    if (m == nullptr)
        return;
    vornbase::clsCInts scelti;
    // The search covers the current management and the Tipo of the entries on screen, so the one
    // chosen can belong to the list being shown. Nothing is changed: the data set only moves to
    // it, and 0 leaves it where it is.
    const int id = ScegliMovimento(nullptr, &scelti, clsString(" seleziona un solo movimento"), 0, Gestione.idGestione,
                                   GetFieldAsInt(m, "Tipo"), false, false, nullptr, 0);
    if (id != 0)
        LocateId(m, "idMovimento", id);
}

void TfrMovimenti::txtNumeroDblClick()
{
    // ReadOnly before the click gives the new state: a locked number becomes editable on the
    // normal background, and the next double click locks it again.
    const bool modificabile = txtNumero->ReadOnly();
    txtNumero->SetReadOnly(!modificabile);
    txtNumero->SetColor(modificabile ? vcl::clWindow : vcl::clInfoBk);
}

void TfrMovimenti::txtDerivatoDblClick()
{
    db::TDataSet* m = Movimento();
    const int id = GetFieldAsInt(m, "idMovimento");
    // The entry's id is read first, and 0 ends here. The list is read again only when the
    // extraction reports something other than 0.
    if (id == 0 || EstraiMovimentiDerivati(id) == 0)
        return;
    // The list is read again: what was typed is saved first, or kept on screen when its rules refuse it.
    try {
        // A refusal by Post arrives as an exception: the message is shown and the refresh skipped,
        // so the typed values are not lost.
        PostIfEditing(m);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
        return;
    }
    RefreshDataSet(m);
}

void TfrMovimenti::cmdRicalcolaPagatoClick()
{
    db::TDataSet* m = Movimento();
    // An empty list has no entry to recompute: editing it would start a new one.
    if (m == nullptr || !m->Active() || (m->State() == db::TDataSetState::dsBrowse && m->IsEmpty()))
        return;
    try {
        // A record that is only being viewed is put in edit state first, so that Post goes through
        // even when nothing was typed; one already being edited or inserted is posted with what it
        // holds.
        if (m->State() == db::TDataSetState::dsBrowse)
            m->Edit();
        m->Post();
        // Reached only after a successful Post, so the payments are worked out on the saved entry.
        // When Post refuses, the error is shown and the payments stay as they were.
        if (damEsercizio != nullptr)
            damEsercizio->AggiornaPagamentiMovimento();
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

}  // namespace condavero
