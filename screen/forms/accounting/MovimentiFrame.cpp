/*
 * Builds the panel that edits one accounting entry and keeps its fields in step with the chapter
 * of that entry. The constructor prepares the lookup tables, lays out the controls over
 * datMasterFrame and wires their events; Collega then hands over the form. AggiornaCampi loads the
 * flags of the chapter and shows, hides or binds the groups of fields, with Flags remembering the
 * chapter last shown. The choice handlers write into the dataset given by Movimento() and fill in
 * what depends on the choice, such as the document type of a supplier.
 */
#include "screen/forms/accounting/MovimentiFrame.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Movimenti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "screen/common/forms/Scheda.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/forms/accounting/Movimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/DBCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QLabel>

namespace condavero {

using vornbase::clsString;

// The data sources are created in the initializer list because PreparaDati and the layout in the
// body both take raw pointers to them.
TfrMovimenti::TfrMovimenti(QWidget* parent)
    : vcl::TPanel(parent), datMasterFrame(std::make_unique<db::TDataSource>()),
      datCapitoliFrame(std::make_unique<db::TDataSource>()), datPersoneFrame(std::make_unique<db::TDataSource>()),
      datRateCons(std::make_unique<db::TDataSource>()), datFornitoriCondominio(std::make_unique<db::TDataSource>()),
      datLavoriFrame(std::make_unique<db::TDataSource>()), datTipiDocumentoFrame(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frameMovimenti"));
    // Attaches the lookup tables to their sources before the combos are bound to those same
    // sources.
    PreparaDati();

    constexpr const char* suggNumero = "il progressivo viene assegnato automaticamente da Condavero";
    using enum TipoRiga;
    // Each row gives the kind of control, its name, its label, the bound field and the options.
    // The member named in .in receives the control that was made, and the code after this call
    // uses those pointers at once, so a row taken out here must also leave the loops that follow.
    // txtRegistrato and txtResiduo have no field here because AggiornaCampi binds them according
    // to the type of entry.
    ComponiForm(this, datMasterFrame.get(), Modulo({
        {Campo,   "txtNumero",             "Numero",         "Numero",
                  {.in = &txtNumero, .suggerimento = suggNumero, .solaLettura = true, .fondo = vcl::clInfoBk}},
        {Nota,    nullptr,                 "/",              {},              {.accanto = true}},
        {Campo,   "txtDerivato",           {},               "Derivato",
                  {.in = &txtDerivato, .accanto = true, .suggerimento = suggNumero, .solaLettura = true,
                   .fondo = kSolaLettura}},
        {Comando, "cmdCercaMovimento",     "?",              {},              {.in = &cmdCercaMovimento, .accanto = true}},
        {Casella, "ckMostraCampiNascosti", "mostra campi nascosti", {},
                  {.in = &ckMostraCampiNascosti, .clic = [this] { ckMostraCampiNascostiClick(); }, .accanto = true,
                   .suggerimento = "mostra i campi nascosti, quelli non coerenti con il tipo di Capitolo"}},
        {Campo,   "txtDataNew",            "Registrato il",  "Data",
                  {.in = &txtDataNew, .suggerimento = "data di registrazione"}},
        {Casella, "ckSaltaData",           "inizia dalla data", {},
                  {.in = &ckSaltaData, .accanto = true,
                   .suggerimento = "si posiziona sull'importo quando si crea un Movimento"}},
        {Campo,   "txtImporto",            "Importo lordo",  "Importo",
                  {.in = &txtImporto,
                   .suggerimento = "Importo lordo, comprensivo di eventuali IVA e ritenuta d'acconto"}},
        {Elenco,  "lkcmbCapitolo",         "Capitolo",       "IdCapitolo",
                  {.in = &lkcmbCapitolo, .lista = {datCapitoliFrame.get(), "IdCapitolo", "Nome"}}},
        {Comando, "cmdSceltaCapitolo",     "...",            {},
                  {.in = &cmdSceltaCapitolo, .clic = [this] { cmdSceltaCapitoloClick(); }, .scrive = true,
                   .accanto = true,
                   .suggerimento = "ricerca del Capitolo"}},
        {Elenco,  "lkcmbPersona",          "Persona",        "IdPersona",
                  {.in = &lkcmbPersona, .lista = {datPersoneFrame.get(), "IdPersona", "Nominativo"},
                   .suggerimento = "Proprietario, Affittuario o Usufruttuario",
                   .nomeEtichetta = "lblPersona", .inEtichetta = &lblPersona}},
        {Comando, "cmdSceltaPersona",      "...",            {},
                  {.in = &cmdSceltaPersona, .clic = [this] { cmdSceltaPersonaClick(); },
                   .scrive = true, .accanto = true,
                   .suggerimento = "ricerca della persona"}},
        {Campo,   "txtUnitaFrame",         "Unità",          "calUnita",
                  {.in = &txtUnitaFrame, .suggerimento = "Unità immobiliare", .solaLettura = true,
                   .fondo = kSolaLettura, .nomeEtichetta = "lblUnitaPersona", .inEtichetta = &lblUnitaPersona}},
        {Comando, "cmdSceltaUnita",        "...",            {},
                  {.in = &cmdSceltaUnita, .clic = [this] { cmdSceltaUnitaClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "ricerca della persona"}},
        {Campo,   "txtNoteBrevi",          "Note brevi",     "NoteBrevi",
                  {.in = &txtNoteBrevi, .suggerimento = "Note brevi del Movimento"}},
        {Comando, "cmdNoteBrevi",          "...",            {},
                  {.in = &cmdNoteBrevi, .clic = [this] { cmdNoteBreviClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "ricerca delle note brevi predefinite"}},
        {Campo,   "txtMovDataDal",         "Competenza dal", "MovDataDal",
                  {.in = &txtMovDataDal, .suggerimento = "data iniziale del periodo di competenza",
                   .nomeEtichetta = "lblCompetenza", .inEtichetta = &lblCompetenza}},
        {Nota,    "lblCompetenzaAl",       "al",             {},              {.in = &lblCompetenzaAl,
                                                                               .accanto = true}},
        {Campo,   "txtMovDataAl",          {},               "MovDataAl",
                  {.in = &txtMovDataAl, .accanto = true, .suggerimento = "data finale del periodo di competenza"}},
        {Elenco,  "lkcmbFornitoreBase",    "Fornitore",      "IdFornitore",
                  {.in = &lkcmbFornitoreBase, .lista = {datFornitoriCondominio.get(), "idFornitore", "Fornitore"},
                   .nomeEtichetta = "lblFornitoreBase", .inEtichetta = &lblFornitoreBase}},
        {Comando, "cmdFornitoreBase",      "...",            {},
                  {.in = &cmdFornitoreBase, .clic = [this] { cmdFornitoreBaseClick(); },
                   .scrive = true, .accanto = true,
                   .suggerimento = "ricerca del fornitore"}},
        {Elenco,  "lkcmbLavoro",           "Lavoro",         "idLavoro",
                  {.in = &lkcmbLavoro, .lista = {datLavoriFrame.get(), "idLavoro", "Nome"},
                   .suggerimento = "Lavoro detraibile"}},
        {Comando, "cmdLavoro",             "...",            {},
                  {.in = &cmdLavoro, .clic = [this] { cmdLavoroClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "ricerca del lavoro"}},
        {Elenco,  "lkcmbTipoDocumento",    "Documento",      "IdTipoDoc",
                  {.in = &lkcmbTipoDocumento, .lista = {datTipiDocumentoFrame.get(), "IdTipoDocumento", "Nome"},
                   .nomeEtichetta = "lblTipoDocumento", .inEtichetta = &lblTipoDocumento}},
        {Comando, "cmdTipoDocumenti",      "...",            {},
                  {.in = &cmdTipoDocumenti, .clic = [this] { cmdTipoDocumentiClick(); }, .scrive = true,
                   .accanto = true,
                   .suggerimento = "ricerca del tipo documento"}},
        {Campo,   "txtDataDocNew",         "Data e numero",  "DataDocumento",
                  {.in = &txtDataDocNew, .nomeEtichetta = "lblDataDocumento", .inEtichetta = &lblDataDocumento}},
        {Campo,   "txtNumDoc",             {},               "NumeroDocumento", {.in = &txtNumDoc, .accanto = true}},
        {Comando, "cmdFatturaElettronica", "fte",            {},
                  {.in = &cmdFatturaElettronica, .clic = [this] { cmdFatturaElettronicaClick(); }, .accanto = true,
                   .suggerimento = "va alla fattura elettronica, se presente"}},
        {Elenco,  "lkcmbRata",             "Rata",           "idRata",
                  {.in = &lkcmbRata, .lista = {datRateCons.get(), "idRata", "Data"},
                   .suggerimento = "Scadenza della eventuale rata del preventivo che è stata pagata",
                   .nomeEtichetta = "lblRata", .inEtichetta = &lblRata}},
        {Comando, "cmdRata",               "...",            {},
                  {.in = &cmdRata, .clic = [this] { cmdRataClick(); }, .scrive = true, .accanto = true,
                   .suggerimento = "ricerca della eventuale scadenza"}},
        {Spunta,  "chkNoRiparto",          "no riparto",     "bNonRipartire", {.in = &chkNoRiparto}},
        {Spunta,  "dbckIgnora",            "ignora",         "bIgnora",
                  {.in = &dbckIgnora, .accanto = true, .suggerimento = "ignora il movimento nei ricalcoli"}},
        {Comando, "cmdEstratto",           "€",              {},
                  {.in = &cmdEstratto, .accanto = true, .suggerimento = "va alla riga di estratto conto, se presente"}},
        {Campo,   "txtRegistrato",         "Registrato",     {},
                  {.in = &txtRegistrato, .suggerimento = "Totale pagato", .solaLettura = true, .fondo = kSolaLettura,
                   .nomeEtichetta = "lblRegistrato", .inEtichetta = &lblRegistrato}},
        {Nota,    "lblResiduo",            "Residuo",        {},              {.in = &lblResiduo, .accanto = true}},
        {Campo,   "txtResiduo",            {},               {},
                  {.in = &txtResiduo, .accanto = true, .suggerimento = "Importo ancora da pagare", .solaLettura = true,
                   .fondo = kSolaLettura}},
        {Comando, "cmdRicalcolaPagato",    "aggiorna",       {},
                  {.in = &cmdRicalcolaPagato, .clic = [this] { cmdRicalcolaPagatoClick(); },
                   .scrive = true, .accanto = true,
                   .suggerimento = "ricalcola il pagato e la differenza"}},
    }, {.margini = 4, .spazio = 3}));
    // The small buttons beside the fields; the pickers are left out of the tab order.
    for (vcl::TButton* puntini : {cmdSceltaCapitolo, cmdSceltaPersona, cmdSceltaUnita, cmdNoteBrevi, cmdFornitoreBase,
                                  cmdLavoro, cmdTipoDocumenti, cmdRata}) {
        puntini->setFixedWidth(26);
        puntini->SetTabStop(false);
    }
    // These two get the same narrow width as the pickers, but their tab stop is left alone.
    cmdCercaMovimento->setFixedWidth(26);
    cmdEstratto->setFixedWidth(26);
    for (vcl::TDBLookupComboBox* elenco : {lkcmbCapitolo, lkcmbPersona, lkcmbFornitoreBase, lkcmbLavoro,
                                           lkcmbTipoDocumento, lkcmbRata})
        elenco->setMaxVisibleItems(15);
    // The box is read-only, so the hand cursor is the hint that it answers to a double click.
    txtDerivato->setCursor(Qt::PointingHandCursor);

    // The defaults hang on the closing of the list and not on a change of the field, so moving
    // from one entry to another fills in or clears nothing.
    lkcmbCapitolo->OnCloseUp = [this](QObject*) { lkcmbCapitoloClick(); };
    lkcmbPersona->OnCloseUp = [this](QObject*) { lkcmbPersonaClick(); };
    lkcmbFornitoreBase->OnCloseUp = [this](QObject*) { ImpostaTipoDocumentoFornitore(); };
    // Unlocking the number, making the derived entries and choosing the unit write.
    SuDoppioClic(txtNumero, [this] { txtNumeroDblClick(); }, true);
    SuDoppioClic(txtDerivato, [this] { txtDerivatoDblClick(); }, true);
    // Takes the same path as the button beside the box, so a choice made here is saved and read
    // again in the same way.
    SuDoppioClic(txtUnitaFrame, [this] { ScegliUnitaMovimento(); }, true);
    // One handler serves the whole list of controls and uses the sender to tell the unit box from
    // the others. A new editable field has to be added to the list below, or its keys will not
    // reach the form's txtInvioKeyDown.
    const auto tasto = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) { txtNumeroKeyDown(sender, key, shift); };
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             txtNumero, txtDerivato, txtDataNew, txtImporto, lkcmbCapitolo, lkcmbPersona, txtUnitaFrame, txtNoteBrevi,
             txtMovDataDal, txtMovDataAl, lkcmbFornitoreBase, lkcmbLavoro, lkcmbTipoDocumento, txtNumDoc,
             txtDataDocNew, lkcmbRata})
        c->OnKeyDown = tasto;
    // Entering the unit box opens the picker only when the entry has no unit. With idUnita 0 the
    // picker appears; with idUnita 12 the focus just lands in the box. Without that test every
    // pass through the field with the keyboard would bring the picker up again.
    SuIngressoUtente(txtUnitaFrame, [this] {
        if (Movimento() != nullptr && Movimento()->Active() && GetFieldAsInt(Movimento(), "idUnita") == 0)
            ScegliUnitaMovimento();
    });
}

// Creates the lookup datasets, ties them to their masters and writes the supplier query. The rows
// themselves are requested later: AggiornaCampi refreshes the lists on its first run and opens the
// instalments only when their field is shown.
void TfrMovimenti::PreparaDati()
{
    // The tables must exist before CollegaDati is given their raw pointers; ownership stays with
    // the unique_ptr members.
    for (std::unique_ptr<db::TADOTable>* tabella :
         {&tblCapitoliFrame, &tblPersoneFrame, &tblRateCons, &tblLavoriFrame, &tblTipiDocumentoFrame})
        *tabella = std::make_unique<db::TADOTable>();
    sqlFornitoriCondominio = std::make_unique<db::TADOQuery>();
    // Shared master of the persons, the works and the supplier query, so these three lists follow
    // the same current condominium.
    db::TDataSource* condomini = DelModulo<db::TDataSource>(damCondavero, "datCondomini");
    // In each table with a master the index starts with the field named in campiMaster, so the two
    // must be changed together. The document types have no master and are the same list for every
    // condominium. All these datasets are read-only: choosing from a list writes in the entry, not
    // in the lookup.
    CollegaDati(ConnessioneMovimenti(), {
        {.dati = tblCapitoliFrame.get(), .nome = "tblCapitoliFrame", .tabella = "Capitoli",
         .indice = "IdEsercizio;Ordine;Nome;IdCapitolo",
         .master = DelModulo<db::TDataSource>(damCondominio, "datEsercizi"),
         .campiMaster = "IdEsercizio", .solaLettura = true, .fonte = datCapitoliFrame.get()},
        {.dati = tblPersoneFrame.get(), .nome = "tblPersoneFrame", .tabella = "Persone",
         .indice = "IdCondominio;Ordine;Nominativo", .master = condomini, .campiMaster = "IdCondominio",
         .solaLettura = true, .fonte = datPersoneFrame.get()},
        {.dati = tblRateCons.get(), .nome = "tblRateCons", .tabella = "Rate", .indice = "IdGestione;Data",
         .master = DelModulo<db::TDataSource>(damCondominio, "datGestioni"), .campiMaster = "IdGestione",
         .solaLettura = true, .fonte = datRateCons.get()},
        {.dati = tblLavoriFrame.get(), .nome = "tblLavoriFrame", .tabella = "Lavori", .indice = "IdCondominio;Nome",
         .master = condomini, .campiMaster = "IdCondominio", .solaLettura = true, .fonte = datLavoriFrame.get()},
        {.dati = tblTipiDocumentoFrame.get(), .nome = "tblTipiDocumentoFrame", .tabella = "z_TipiDocumento",
         .indice = "Nome", .solaLettura = true, .fonte = datTipiDocumentoFrame.get()},
        {.dati = sqlFornitoriCondominio.get(), .nome = "sqlFornitoriCondominio", .solaLettura = true,
         .fonte = datFornitoriCondominio.get()},
    });
    for (db::TDataSet* set : std::initializer_list<db::TDataSet*>{tblCapitoliFrame.get(), tblPersoneFrame.get(),
                                                                  tblRateCons.get(), tblLavoriFrame.get(),
                                                                  tblTipiDocumentoFrame.get()})
        FormatiNumeri(set);
    {
        // The inner single quotes make the bracket pieces SQL literals, and SqlConcat joins the
        // pieces in the syntax of the engine in use. A supplier whose Ditta is X and whose type is
        // Idraulico is listed as X (Idraulico). When there is no engine object the name is shown
        // without the type.
        vornbase::clsCStrings parti;
        parti.Add(new clsString("Fornitori.Ditta"));
        parti.Add(new clsString("' ('"));
        parti.Add(new clsString("COALESCE(TipoFornitori.Tipo,'')"));
        parti.Add(new clsString("')'"));
        // A supplier of no type shows its name alone.
        const std::string fornitore =
            sqlEngine != nullptr ? "case when coalesce(TipoFornitori.Tipo,'')='' then Fornitori.Ditta else " +
                                       sqlEngine->SqlConcat(parti) + " end"
                                 : "Fornitori.Ditta";
        // The left joins keep a supplier that has no type, while the test on Fornitori.idFornitore
        // drops the links whose supplier no longer exists. The first sort key keeps suppliers
        // without an Ordine apart from those that have one; inside each group Ordine and then the
        // name decide.
        sqlFornitoriCondominio->SetSQL(
            "select Fornitori.idFornitore,Fornitori.Ditta," + fornitore +
            " as Fornitore,Fornitori.Ordine from FornitoriCondominio\nleft join Fornitori on "
            "FornitoriCondominio.idFornitore=Fornitori.idFornitore\nleft join TipoFornitori on "
            "Fornitori.idTipo=TipoFornitori.idTipoFornitore\nwhere FornitoriCondominio.idCondominio=:idCondominio and "
            "Fornitori.idFornitore is not null\norder by (Fornitori.Ordine is not null),Fornitori.Ordine,Fornitori.Ditta");
    }
    // The :idCondominio parameter takes its value from the field of the same name in the current
    // row of this source, so the SQL text does not have to be rebuilt for another condominium.
    sqlFornitoriCondominio->SetDataSource(condomini);
}

// Defaulted here, where ADO.h makes the database types complete for the unique_ptr members that
// delete them.
TfrMovimenti::~TfrMovimenti() = default;

// Gives the dataset attached to datMasterFrame at this moment, or null when there is none. The
// handlers ask for it on each run and do not keep it, so they follow the source if it is given
// another dataset.
db::TDataSet* TfrMovimenti::Movimento() const
{
    return datMasterFrame->DataSet();
}

void TfrMovimenti::Collega(TfrmMovimenti* form)
{
    // May be null: the key handler and the check box handler test Form before they call it.
    Form = form;
    // Replaces the Capitoli table named in PreparaDati as the origin of the chapter list. It has
    // to happen before AggiornaCampi first opens that table.
    tblCapitoliFrame->SetCommandText("ViewCapitoliEsercizio");
    // Budget entries have no payments: hidden from the start, also while the list is empty.
    if (form != nullptr && form->TipoMovimento != 1)
        for (QWidget* w : std::initializer_list<QWidget*>{lblRegistrato, txtRegistrato, lblResiduo, txtResiduo,
                                                          cmdRicalcolaPagato})
            w->setVisible(false);
}

// Adapts the panel to the current entry in three steps: fill the lookup lists if they are still
// closed, load the flags of the chapter, then set visibility and bindings from flags, type of
// entry and check box. It can be called at each move, since it returns early when the chapter has
// not changed.
void TfrMovimenti::AggiornaCampi()
{
    try {
        // The chapter table stands for the whole group: while it is closed the five lists are
        // refreshed together, and once it is open they are not read again here. The instalments
        // are left out because the end of the method opens or closes them as needed.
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
        // An entry without a chapter keeps the layout already on screen. So does one with the
        // chapter last loaded: going from an entry of chapter 7 to another of chapter 7 stops
        // here, going to chapter 9 continues.
        if (capitolo == 0 || capitolo == Flags.idCapitolo)
            return;
        // Starting from a fresh object means that no flag of the previous chapter survives if
        // Carica sets only some of them or throws.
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
        // An empty field name unbinds the two boxes for entries that are not of type 1, so the
        // payment totals are read only where they are shown.
        lega(txtRegistrato, consuntivo ? QStringLiteral("calPagatoTot") : QString());
        lega(txtResiduo, consuntivo ? QStringLiteral("calDifferenza") : QString());
        // The check box wins over every flag below. With it clear, a chapter with bConFornitore on
        // an entry that is not of type 1 shows the supplier, the document date and number and the
        // period, but not the document type. The instalment needs both bRata and type 1.
        const bool h = ckMostraCampiNascosti->Checked();
        const auto mostra = [](std::initializer_list<QWidget*> controlli, bool visibile) {
            for (QWidget* w : controlli)
                w->setVisible(visibile);
        };
        mostra({lblPersona, lkcmbPersona, cmdSceltaPersona}, h || Flags.bChiediPersona);
        mostra({lblUnitaPersona, txtUnitaFrame, cmdSceltaUnita}, h || Flags.bChiediUnita);
        const bool fornitore = h || Flags.bConFornitore;
        mostra({lblFornitoreBase, lkcmbFornitoreBase, cmdFornitoreBase}, fornitore);
        mostra({lblTipoDocumento, lkcmbTipoDocumento, cmdTipoDocumenti}, h || (Flags.bConFornitore && consuntivo));
        mostra({lblRata, lkcmbRata, cmdRata}, h || (Flags.bRata && consuntivo));
        mostra({lblDataDocumento, txtDataDocNew, txtNumDoc, cmdFatturaElettronica}, fornitore);
        mostra({lblCompetenza, txtMovDataDal, lblCompetenzaAl, txtMovDataAl}, fornitore);
        // isHidden looks at the button's own state. isVisible would also be false while a parent
        // is not yet on screen, and the instalments would then stay closed although their field is
        // wanted.
        if (!cmdRata->isHidden())
            tblRateCons->Open();
        else
            tblRateCons->Close();
    } catch (...) {
        // A failing query leaves the fields as they were.
        vornbase::TracciaEccezione("TfrMovimenti::AggiornaCampi");
    }
}

void TfrMovimenti::ckMostraCampiNascostiClick()
{
    // Zero makes the remembered chapter differ from any chapter the entry has, so AggiornaCampi
    // does not stop at its early return. An entry with no chapter still stops there and keeps its
    // layout.
    Flags.idCapitolo = 0;
    AggiornaCampi();
    // The form's pages that follow the supplier box follow it now, not at the next entry.
    if (Form != nullptr)
        Form->CambioScheda(nullptr);
}

// Copies the document type recorded for the supplier into the entry, replacing one already
// present. It reads the supplier from the entry itself, so callers must have stored idFornitore
// first.
void TfrMovimenti::ImpostaTipoDocumentoFornitore()
{
    db::TDataSet* m = Movimento();
    if (m == nullptr)
        return;
    const int fornitore = GetFieldAsInt(m, "idFornitore");
    if (fornitore == 0)
        return;
    const int tipo = SelectInt("select idTipoDocumento from Fornitori where idFornitore=" + std::to_string(fornitore));
    // A supplier with no type of its own leaves the entry untouched. EditRecord comes after this
    // test so that the entry is not put into editing for nothing.
    if (tipo == 0)
        return;
    EditRecord(m);
    SetFieldAsInt(m, "idTipoDoc", tipo);
}

// Fills the entry with the defaults of the chosen chapter, but only where the entry is still
// empty. With a chapter whose supplier is 12, an entry with supplier 0 receives 12 and the
// document type of that supplier, while an entry that already has supplier 5 keeps both its
// values.
void TfrMovimenti::lkcmbCapitoloClick()
{
    try {
        db::TDataSet* m = Movimento();
        const int capitolo = GetFieldAsInt(m, "idCapitolo");
        // LocateId also moves the lookup table to the row of the chapter, and the reads from
        // tblCapitoliFrame below depend on that position. A chapter that is not in the list gives
        // no defaults.
        if (m == nullptr || capitolo == 0 || !LocateId(tblCapitoliFrame.get(), "idCapitolo", capitolo))
            return;
        const int fornitore = GetFieldAsInt(tblCapitoliFrame.get(), "idFornitore");
        if (fornitore > 0 && GetFieldAsInt(m, "idFornitore") == 0) {
            EditRecord(m);
            SetFieldAsInt(m, "idFornitore", fornitore);
            ImpostaTipoDocumentoFornitore();
        }
        const clsString parametri = GetFieldAsString(tblCapitoliFrame.get(), "ParametriScript");
        // Only the copy is trimmed, to treat a text made of blanks as empty. What goes into the
        // entry is the text exactly as the chapter holds it.
        clsString pulito = parametri;
        pulito.Trim();
        if (!pulito.IsEmpty() && GetFieldAsString(m, "ParametriScript").IsEmpty()) {
            EditRecord(m);
            SetFieldAsClsString(m, "ParametriScript", parametri);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TfrMovimenti::lkcmbCapitoloClick");
    }
}

// Clears the unit when the person just chosen has no tie to it, so that the entry does not keep a
// pair that does not match. Nothing is checked while the unit box is hidden or when either of the
// two is missing.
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
        // The person must be owner, tenant or usufructuary of that unit in a row that is not
        // marked to be ignored. For person 8 and unit 3 the query gives 3 if such a row exists,
        // and otherwise the result is 0 and idUnita is cleared below.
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
        // The unit box is read-only and shows calUnita, so these keys cannot edit its text; here
        // they empty idUnita, the field behind it.
        if ((key == vcl::VK_BACK || key == vcl::VK_DELETE) && sender == txtUnitaFrame && Movimento() != nullptr) {
            EditRecord(Movimento());
            ClearField(Movimento(), "idUnita");
        }
        // The key is forwarded even after it has cleared the unit, and by reference, so the form
        // can change it for whoever handles it next.
        if (Form != nullptr)
            Form->txtInvioKeyDown(sender, key, shift);
    } catch (...) {
        vornbase::TracciaEccezione("TfrMovimenti::txtNumeroKeyDown");
    }
}

void TfrMovimenti::cmdSceltaCapitoloClick()
{
    const int capitolo = ScegliCapitolo(Movimento(), nullptr, clsString(), false, 0, clsString("idCapitolo"), nullptr,
                                        GetFieldAsInt(Movimento(), "idCapitolo"));
    // A chapter added since the form opened is not yet in the list the combo shows.
    if (capitolo > 0 && !LocateId(tblCapitoliFrame.get(), "idCapitolo", capitolo))
        RefreshDataSet(tblCapitoliFrame.get());
}

void TfrMovimenti::cmdSceltaPersonaClick()
{
    // A chosen person leads straight on to the unit, unless the chapter hides that box. A picker
    // closed without a choice ends here and the unit is not asked for.
    if (ScegliPersona(Movimento(), nullptr, nullptr, clsString("Scegli la Persona")) > 0 && !txtUnitaFrame->isHidden())
        ScegliUnitaMovimento();
}

void TfrMovimenti::cmdSceltaUnitaClick()
{
    ScegliUnitaMovimento();
}

// Common path of the unit button, the double click, the entry into the box and the choice of a
// person.
void TfrMovimenti::ScegliUnitaMovimento()
{
    db::TDataSet* m = Movimento();
    if (m == nullptr || ScegliUnitaPerPersona(m, nullptr) <= 0)
        return;
    // The save comes before the new read, which would otherwise meet an entry with pending
    // changes. The read is needed because the box shows calUnita and not the idUnita just chosen.
    PostIfEditing(m);
    RefreshDataSet(m);
}

void TfrMovimenti::cmdNoteBreviClick()
{
    // The result is dropped on purpose: no other field depends on the note, unlike the supplier,
    // whose choice also sets the document type.
    static_cast<void>(ScegliNotaBreve(Movimento()));
}

void TfrMovimenti::cmdFornitoreBaseClick()
{
    // The field name passed here is the one ImpostaTipoDocumentoFornitore reads back, so the two
    // must stay the same.
    if (ScegliFornitore(Movimento(), 0, nullptr, clsString("idFornitore"), false, nullptr, clsString()) > 0)
        ImpostaTipoDocumentoFornitore();
}

void TfrMovimenti::cmdLavoroClick()
{
    static_cast<void>(ScegliLavoro(Movimento(), nullptr, Gestione.idCondominio));
}

void TfrMovimenti::cmdTipoDocumentiClick()
{
    static_cast<void>(ScegliTipoDocumento(Movimento(), clsString("idTipoDoc")));
}

void TfrMovimenti::cmdRataClick()
{
    static_cast<void>(ScegliRate(Movimento(), nullptr, nullptr));
}

void TfrMovimenti::cmdFatturaElettronicaClick()
{
    // An entry without an electronic invoice does nothing, and the invoice form is not opened.
    const int fattura = GetFieldAsInt(Movimento(), "idFatturaElettronica");
    if (fattura == 0)
        return;
    ApriForm(clsString("frmFattureElettroniche"));
    db::TDataSet* fatture =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche") : nullptr;
    // LocateId needs an open table, and having asked for the form does not guarantee that this one
    // is.
    if (fatture != nullptr && !fatture->Active())
        fatture->Open();
    // A table that cannot be found and an invoice that is not in it end in the same message. The
    // form opened above is not closed in either case.
    if (fatture == nullptr || !LocateId(fatture, "idFatturaElettronica", fattura))
        MostraMessaggio(clsString("Fattura non trovata!"), true, false);
}

void TfrMovimenti::cmdCercaMovimentoClick()
{
    db::TDataSet* m = Movimento();
    if (m == nullptr)
        return;
    vornbase::clsCInts scelti;
    // The search is limited to the current Gestione and to the type of the entry on screen, so a
    // budget entry does not lead to an actual one.
    const int id = ScegliMovimento(nullptr, &scelti, clsString(" seleziona un solo movimento"), 0, Gestione.idGestione,
                                   GetFieldAsInt(m, "Tipo"), false, false, nullptr, 0);
    // Locating moves the dataset the panel is bound to, and the fields follow. The beep means that
    // the chosen entry is not among the rows of that dataset; closing the picker without a choice
    // makes no sound.
    if (id > 0 && !LocateId(m, "idMovimento", id))
        condavero::EmettiBeep();
}

void TfrMovimenti::txtNumeroDblClick()
{
    // Holds the state to switch to, not the present one: a read-only box gives true and becomes
    // writable with the normal window colour. A second double click locks it again and restores
    // the information colour.
    const bool modificabile = txtNumero->ReadOnly();
    txtNumero->SetReadOnly(!modificabile);
    txtNumero->SetColor(modificabile ? vcl::clWindow : vcl::clInfoBk);
}

void TfrMovimenti::txtDerivatoDblClick()
{
    db::TDataSet* m = Movimento();
    const int id = GetFieldAsInt(m, "idMovimento");
    // An id of 0 means there is no entry to derive from, and a result of 0 means nothing was
    // derived; in both cases the list need not be read again.
    if (id == 0 || EstraiMovimentiDerivati(id) == 0)
        return;
    // The list is read again: what was typed is saved first, or kept on screen when its rules refuse it.
    try {
        PostIfEditing(m);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
        // Leaving here skips the refresh, so what was typed stays available for correction. The
        // entries derived above are not undone.
        return;
    }
    RefreshDataSet(m);
}

// Saves the current entry and then has its payments brought up to date. If the save is refused the
// error is shown and the payments are not touched.
void TfrMovimenti::cmdRicalcolaPagatoClick()
{
    db::TDataSet* m = Movimento();
    // An empty list has no entry to recompute: editing it would start a new one.
    if (m == nullptr || !m->Active() || (m->State() == db::TDataSetState::dsBrowse && m->IsEmpty()))
        return;
    try {
        // An entry that is only being viewed is put into editing so that Post runs with its events
        // even though nothing was typed. One already being edited or inserted goes straight to
        // Post, which also saves the pending changes.
        if (m->State() == db::TDataSetState::dsBrowse)
            m->Edit();
        // Post has to precede the update of the payments, so that it starts from the stored amount
        // and not from one still being typed.
        m->Post();
        // A failure bringing the payments up to date has been told by the data module.
        if (damEsercizio != nullptr)
            static_cast<void>(damEsercizio->AggiornaPagamentiMovimento());
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

}  // namespace condavero
