/*
 * Shows the instalments and payments of one person and records a payment of the chosen instalment.
 * A search fills sqlPersone, whose current row supplies idUnita and idPersona to the two detail
 * queries. Moving through the instalments copies date and amount into the entry fields, while
 * CambioScheda recomputes the totals. cmdRegistraClick reads those fields back, asks for
 * confirmation and has Registra write the movement inside one transaction. The shared Gestione
 * state sets the scope of searches and totals, and bRegistrazioneInCorso keeps the entry fields
 * from being refilled while a registration moves the cursors.
 */
#include "screen/forms/accounting/PagamentoRate.h"

#include "engine/data/TestoDatabase.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/MostraMovimento.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/Domande.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QFormLayout>
#include <QPalette>

#include <optional>
#include <string>
#include <utility>

using vornbase::clsString;

// Points to the form created last by NuovoPagamentoRate. The close handler and the destructor
// reset it, each after checking that it still refers to the form going away.
TfrmPagamentoRate* frmPagamentoRate = nullptr;

namespace {

// The sum of the query, to the ten-thousandth on every database.
db::Currency Somma(const std::string& espressione, const std::string& resto)
{
    // The remainder is appended straight after the rounded sum, so callers must begin it with a
    // space, as in " from Movimenti ...".
    return SelectCurrency("select " + sqlEngine->SqlRound("sum(" + espressione + ")", 4) + resto);
}

std::string Euro(db::Currency importo)
{
    // Byte 0x80 is the euro sign in Windows-1252, the single-byte encoding that the \xE0 and \xE8
    // in the messages below also follow; a UTF-8 literal would not match it.
    return condavero::ImportoConValuta(importo, true, "\x80");
}

}  // namespace

// Builds the form in a fixed order: data sources first, since the grids bind to them, then the
// controls, whose pointers are filled through the .in members, and last the event handlers that
// use those controls.
TfrmPagamentoRate::TfrmPagamentoRate(QWidget* owner)
    : TfrmMDIScheda(owner), sqlPersone(std::make_unique<db::TADOQuery>()),
      sqlRateDaPagare(std::make_unique<db::TADOQuery>()), sqlVersamenti(std::make_unique<db::TADOQuery>()),
      datRateDaPagare(std::make_unique<db::TDataSource>()), datVersamenti(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmPagamentoRate"));
    SetCaption(QStringLiteral("Pagamento Rate"));
    panTab->SetWidth(620);
    pag->setTabText(0, QStringLiteral("Riepilogo"));
    lbDati->SetCaption(QStringLiteral("riepilogo della persona"));
    // None of the three lists deletes anything.
    const auto nonCancella = [](db::TDataSet*) { throw db::EDatabaseError("Non puoi cancellare questa scheda!"); };
    // The two detail queries name datMaster as their master, which is how the :idUnita and
    // :idPersona parameters follow the selected person. All three are read-only and refuse
    // deletion by throwing.
    condavero::CollegaDati(condavero::ConnessioneMovimenti(), {
        {.dati = sqlPersone.get(), .nome = "sqlPersone", .solaLettura = true, .fonte = datMaster.get(),
         .primaElimina = nonCancella},
        {.dati = sqlRateDaPagare.get(), .nome = "sqlRateDaPagare", .master = datMaster.get(), .solaLettura = true,
         .fonte = datRateDaPagare.get(), .primaElimina = nonCancella},
        {.dati = sqlVersamenti.get(), .nome = "sqlVersamenti", .master = datMaster.get(), .solaLettura = true,
         .fonte = datVersamenti.get(), .primaElimina = nonCancella},
    });
    // An initial text so that the query is valid before the first search; cmdCercaNomeClick
    // replaces it with the real one.
    sqlPersone->SetSQL("select * from RateTotali where idTotaleRata is null");

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // The form's rows: the grids span theirs, and the labels of every field share one column.
    condavero::ComponiForm(panGenerali, nullptr, condavero::Modulo({
        {Edit, "txtSommaVersamenti", "Versamenti",  {}, {.in = &txtSommaVersamenti}},
        {Edit, "txtSommaRate",       "Totale rate", {}, {.in = &txtSommaRate}},
        {Edit, "txtDifferenza",      "Differenza",  {}, {.in = &txtDifferenza}},
    }));
    // The layout exists only once ComponiForm has run, and the cast relies on Modulo producing a
    // form layout. The later rows are appended to this same layout, so the order of the calls is
    // the order on screen.
    auto* campi = static_cast<QFormLayout*>(panGenerali->layout());
    condavero::ComponentiScheda fatti;
    condavero::Posa posa{panGenerali, nullptr, fatti};
    // A double click on an instalment does the same as the registration button. It is marked as a
    // writing action, like the button, whereas the double click in the payments grid just opens a
    // movement.
    campi->addRow(condavero::Griglia("dbgRate", datRateDaPagare.get(),
                                     {{"Data", "Scadenza", 80}, {"Importo", "Importo", 90},
                                      {"Descrizione", "Descrizione", 250}},
                                     {.in = &dbgRate, .solaLettura = true,
                                      .suggerimento = "Elenco rate da pagare (doppio click per registrare)",
                                      .doppioClic = [this] { cmdRegistraClick(); }, .doppioClicScrive = true})
                      .componente(posa));
    condavero::ComponiScheda(panGenerali, campi, nullptr, {
        {Titolo,  nullptr,            "versamento da registrare"},
        {Edit,    "txtCodiceBarre",   "Codice",        {}, {.in = &txtCodiceBarre,
                                                            .cambia = [this] { txtCodiceBarreChange(); }}},
        {Edit,    "txtData",          "Registrare il", {}, {.in = &txtData}},
        {Edit,    "txtDataPagamento", "Pagato il",     {}, {.in = &txtDataPagamento,
                                                            .cambia = [this] { txtDataPagamentoChange(); }}},
        {Edit,    "txtImporto",       "Importo",       {}, {.in = &txtImporto}},
        {Edit,    "txtNoteBrevi",     "Note",          {}, {.in = &txtNoteBrevi}},
        {Comando, "cmdRegistra",      "&Registra il Versamento", {},
                  {.in = &cmdRegistra, .clic = [this] { cmdRegistraClick(); }, .scrive = true,
                   .suggerimento = "Registra il versamento riferito alla rata e alla persona corrente"}},
    });
    campi->addRow(condavero::Griglia("dbgVersamenti", datVersamenti.get(),
                                     {{"DataPagamento", "Pagato il", 80}, {"Importo", "Importo", 90},
                                      {"NoteBrevi", "NoteBrevi", 200}, {"Data", "Registrato il", 80},
                                      {"Numero", "Numero", 50}, {"Derivato", "Derivato", 50}},
                                     {.in = &dbgVersamenti, .solaLettura = true,
                                      .suggerimento = "Pagamenti della persona selezionata (doppio click per vedere "
                                                      "il Movimento corrispondente)",
                                      .doppioClic = [this] { dbgVersamentiDblClick(); }})
                      .componente(posa));
    // The three totals are computed by CambioScheda and are not input, so typing in them is
    // blocked.
    for (vcl::TEdit* somma : {txtSommaVersamenti, txtSommaRate, txtDifferenza})
        somma->SetReadOnly(true);
    PrimoCampo = txtCodiceBarre;

    // The search above the list, on the list's own panel.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panRicerca", nullptr, [](vcl::TPanel& ricerca) {
            ricerca.SetHeight(30);
            ricerca.SetAlign(vcl::alTop);
        }, condavero::Linea({
            Pezzo({TestoFisso, nullptr, "Persona"}),
            Pezzo({Edit, "txtNome", "", {}, {.in = &txtNome}}, 1),
            Pezzo({Comando, "cmdCercaNome", "Cerca", {},
                   {.in = &cmdCercaNome, .clic = [this] { cmdCercaNomeClick(); },
                    .suggerimento = "Ricerca di una persona"}}),
            Pezzo({Casella, "ckTutteleGestioni", "tutte le gestioni dell'esercizio", {},
                   {.in = &ckTutteleGestioni, .clic = [this] { cmdCercaNomeClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}})),
    }));
    // Enter starts the search, so a name can be typed and confirmed without the mouse. The
    // checkbox runs the same search when clicked, because it changes the scope of all three lists.
    cmdCercaNome->SetDefault(true);
    vcl::TControl::AlignControls(panGrigliaAiuto);
    dbg->SetHint(QStringLiteral("Elenco persone/unit\u00e0 del condominio"));
    dbg->AddColumn(QStringLiteral("Nominativo"), QStringLiteral("Nominativo"), 250);
    dbg->AddColumn(QStringLiteral("Sigla"), QStringLiteral("Sigla"), 80);

    datRateDaPagare->OnDataChange = [this](db::TDataSource*, db::TField*) { datRateDaPagareDataChange(); };
    // A null field means that the row or the whole data set changed rather than one value, and
    // just that case calls for new totals.
    datVersamenti->OnDataChange = [this](db::TDataSource*, db::TField* field) {
        if (field == nullptr)
            CambioScheda(nullptr);
    };

    // The handler already installed is copied and called first. The action is set to caFree
    // afterwards, so closing destroys the form whatever the earlier handler chose.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        // Another form may have been opened in the meantime and taken over the global pointer; the
        // comparison keeps this one from clearing it.
        if (frmPagamentoRate == this)
            frmPagamentoRate = nullptr;
    };
}

// FormDestroy has to run in this body, while the three queries are still alive: the unique_ptr
// members are destroyed after the body ends and before the base class. The pointer check repeats
// the one at closing, for a form destroyed without being closed.
TfrmPagamentoRate::~TfrmPagamentoRate()
{
    FormDestroy();
    if (frmPagamentoRate == this)
        frmPagamentoRate = nullptr;
}

// Registers the data sets before handing over to the base, then reads the setting and runs a first
// search, so the lists are filled before the form appears.
void TfrmPagamentoRate::FormCreate()
{
    RegistraDataSet(sqlPersone.get());
    RegistraDataSet(sqlRateDaPagare.get());
    RegistraDataSet(sqlVersamenti.get());
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons"));
    }
    TfrmMDIScheda::FormCreate();
    bRegistrazioneInCorso = false;
    // Stays false when the defaults table is missing or closed, in which case the two dates are
    // edited independently.
    bDataRegistrazionePagato = damCondavero != nullptr && damCondavero->tblDefaults != nullptr &&
                               damCondavero->tblDefaults->Active() &&
                               GetFieldAsBool(damCondavero->tblDefaults, "bDataRegistrazionePagato");
    cmdCercaNomeClick();
}

void TfrmPagamentoRate::FormShow()
{
    TfrmMDIScheda::FormShow();
    txtNome->setFocus();
    cmdCercaNomeClick();
}

// Rebuilds the three lists for the typed name and the chosen scope, then puts the cursor back on
// the person and unit selected before. It serves the button, the checkbox, the code field and the
// opening of the form. An empty name applies no name filter.
void TfrmPagamentoRate::cmdCercaNomeClick()
{
    const condavero::clsMouseWait attesa;
    try {
        // With the box ticked the scope is the whole esercizio, otherwise just the current
        // gestione. The text is reused in the queries below, so its table names must match their
        // joins.
        const std::string ambito = ckTutteleGestioni->Checked()
                                       ? "Gestioni.idEsercizio=" + std::to_string(Gestione.idEsercizio)
                                       : "RateTotali.idGestione=" + std::to_string(Gestione.idGestione);
        const std::string nome = condavero::FromQt(txtNome->Text().trimmed());
        const std::string filtro =
            nome.empty() ? std::string() : " and " + condavero::CondizioneLike("Persone.Nominativo", nome);
        // The null test is needed because in SQL a null compared with <> 3 is not true, so
        // instalments without a type would vanish. Type 3 is the "Sollecito" of the list in
        // Rate.cpp.
        const std::string noSolleciti = " and (Rate.TipoRata is null or Rate.TipoRata<>3)";
        std::string versamenti = ambito;
        // Redirects the scope to the payments table: "RateTotali.idGestione=7" becomes
        // "Movimenti.idGestione=7", and "Gestioni.idEsercizio=5" becomes
        // "Movimenti.idEsercizio=5". Searching again from the start terminates because the
        // replacement contains neither searched name.
        for (const auto& [da, a] : {std::pair{"RateTotali", "Movimenti"}, std::pair{"Gestioni", "Movimenti"}})
            for (std::size_t at = versamenti.find(da); at != std::string::npos; at = versamenti.find(da))
                versamenti.replace(at, std::string(da).size(), a);
        const std::string colonne = "RateTotali.idPersona,RateTotali.idUnita,Persone.Nominativo,Unita.Sigla,"
                                    "Unita.Ordine,Persone.Ordine,Gestioni.idGestione,Gestioni.idEsercizio";
        // Remembered before the queries are closed, since the current row is lost with them.
        const int persona = GetFieldAsInt(sqlPersone.get(), "idPersona");
        const int unita = GetFieldAsInt(sqlPersone.get(), "idUnita");
        // The details are closed before their master, and reopened after it further down, so that
        // they never run against a master that is being replaced.
        for (db::TADOQuery* query : {sqlVersamenti.get(), sqlRateDaPagare.get(), sqlPersone.get()})
            query->Close();
        // The selected columns are also the grouping, giving one row for each person, unit and
        // gestione: twelve instalments of one person for one unit in one gestione appear as a
        // single row. With the whole esercizio in scope, the same person can appear once for each
        // gestione.
        sqlPersone->SetSQL(condavero::TestoPerDatabase(
            "select " + colonne +
            " from RateTotali left join Rate on RateTotali.idRata=Rate.idRata left join Gestioni on "
            "RateTotali.idGestione=Gestioni.idGestione left join Persone on "
            "RateTotali.idPersona=Persone.idPersona left join Unita on RateTotali.idUnita=Unita.idUnita "
            "where " + ambito + filtro + noSolleciti + " group by " + colonne +
            " order by (Persone.Ordine is not null),Persone.Ordine,Persone.Nominativo,(Unita.Ordine is not null),Unita.Ordine,Unita.Sigla"));
        sqlRateDaPagare->SetSQL(
            "select Gestioni.idEsercizio,Gestioni.idGestione,RateTotali.idRata,RateTotali.idUnita,RateTotali.idPersona,"
            "Rate.Data,RateTotali.Rata as Importo,Gestioni.Descrizione from RateTotali left join Rate on "
            "RateTotali.idRata=Rate.idRata left join Gestioni on RateTotali.idGestione=Gestioni.idGestione where " +
            ambito + noSolleciti + " and RateTotali.idUnita=:idUnita and RateTotali.idPersona=:idPersona order by " +
            sqlEngine->SqlNullsFirst("Rate.Data"));
        sqlVersamenti->SetSQL(
            "select Movimenti.idMovimento,Movimenti.DataPagamento,Movimenti.Importo,Rate.Data,Movimenti.NoteBrevi,"
            "Movimenti.Numero,Movimenti.Derivato,Gestioni.Descrizione from Movimenti left join Gestioni on "
            "Movimenti.idGestione=Gestioni.idGestione left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
            "left join Rate on Movimenti.idRata=Rate.idRata where " + versamenti +
            " and Movimenti.idPersona=:idPersona and Movimenti.idUnita=:idUnita and Capitoli.Tipo in('R','A','O') "
            "order by " + sqlEngine->SqlNullsFirst("Movimenti.DataPagamento") + "," +
            sqlEngine->SqlNullsFirst("Movimenti.Data"));
        sqlPersone->Open();
        // Stops on the first row with the earlier person and unit. If the new search no longer
        // includes them the loop runs to the end, and the cursor goes back to the first row.
        for (db::TDataSet* righe = sqlPersone.get(); !righe->Eof(); righe->Next())
            if (GetFieldAsInt(righe, "idPersona") == persona && GetFieldAsInt(righe, "idUnita") == unita)
                break;
        if (sqlPersone->Eof())
            sqlPersone->First();
        sqlRateDaPagare->Open();
        sqlVersamenti->Open();
        // The formats are set after opening, when the fields of the new query can be found. The
        // instalment query has no DataPagamento, hence the check on FindField.
        for (db::TADOQuery* query : {sqlRateDaPagare.get(), sqlVersamenti.get()})
            for (const char* campo : {"Data", "DataPagamento"})
                if (db::TField* field = query->FindField(campo))
                    field->DisplayFormat = "dd/mm/yy";
        CambioScheda(nullptr);
    } catch (const std::exception&) {
        // The lists stay as the search left them.
        vornbase::TracciaEccezione("TfrmPagamentoRate::cmdCercaNomeClick");
    }
}

// Recomputes payments, instalments and their difference for the current person. The figures cover
// all units of that person but just the current gestione, even when the lists show the whole
// esercizio. Payments are summed for chapters of type 'R', while the list also shows 'A' and 'O',
// so the list can add up to a different amount.
void TfrmPagamentoRate::CambioScheda(db::TField* field)
{
    TfrmMDIScheda::CambioScheda(field);
    // The base calls it while the form is still being built.
    if (txtDifferenza == nullptr)
        return;
    try {
        const std::string persona = std::to_string(GetFieldAsInt(sqlPersone.get(), "idPersona"));
        const std::string gestione = std::to_string(Gestione.idGestione);
        // The coalesce calls turn a null flag into false, so a movement whose bNonRipartire or
        // bIgnora was never set still counts.
        const db::Currency versamenti = Somma(
            "Movimenti.Importo", " from Movimenti inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
                                 "where Movimenti.idGestione=" + gestione + " and Capitoli.Tipo='R' and "
                                 "coalesce(Movimenti.bNonRipartire," + sqlEngine->SqlFalse() + ")<>" +
                                 sqlEngine->SqlTrue() + " and coalesce(Movimenti.bIgnora," + sqlEngine->SqlFalse() +
                                 ")<>" + sqlEngine->SqlTrue() + " and Movimenti.idPersona=" + persona);
        const db::Currency rate =
            Somma("RateTotali.Rata", " from RateTotali inner join Rate on RateTotali.idRata=Rate.idRata where "
                                     "RateTotali.idGestione=" + gestione + " and (Rate.TipoRata is null or "
                                     "Rate.TipoRata<>3) and RateTotali.idPersona=" + persona);
        // Val already holds the scaled integer, so the subtraction is exact and FromScaled must
        // not scale it again. Payments of 250.00 against instalments of 300.00 give -50.00, shown
        // in red; zero or more is shown in black.
        const db::Currency differenza = db::Currency::FromScaled(versamenti.Val - rate.Val);
        txtSommaRate->SetText(condavero::ToQt(Euro(rate)));
        txtSommaVersamenti->SetText(condavero::ToQt(Euro(versamenti)));
        txtDifferenza->SetText(condavero::ToQt(Euro(differenza)));
        QPalette colori = txtDifferenza->palette();
        colori.setColor(QPalette::Text, differenza.Val < 0 ? Qt::red : Qt::black);
        txtDifferenza->setPalette(colori);
    } catch (const std::exception&) {
        // The summary keeps what it showed.
        vornbase::TracciaEccezione("TfrmPagamentoRate::CambioScheda");
    }
}

// Proposes the selected instalment for payment: its due date goes into both date fields and its
// amount into the amount field. It does nothing during a registration, because moving the cursor
// there would overwrite what the user typed.
void TfrmPagamentoRate::datRateDaPagareDataChange()
{
    if (bRegistrazioneInCorso || !sqlRateDaPagare->Active() || sqlRateDaPagare->IsEmpty())
        return;
    const QString scadenza =
        condavero::ToQt(condavero::TestoData(DataCampo(sqlRateDaPagare.get(), "Data")));
    txtData->SetText(scadenza);
    txtDataPagamento->SetText(scadenza);
    txtImporto->SetText(condavero::ToQt(condavero::FormattaImporto(
        GetFieldAsCurrency(sqlRateDaPagare.get(), "Importo"), 2, false)));
}

// When the setting is on, the registration date follows the payment date at each change; the
// reverse does not happen, so txtData can still be altered afterwards.
void TfrmPagamentoRate::txtDataPagamentoChange()
{
    if (bDataRegistrazionePagato)
        txtData->SetText(txtDataPagamento->Text());
}

// Looks up the code as an idTotaleRata, finds its person and searches by that person's name.
// Incomplete, non-numeric or unknown codes are ignored without a message, since this runs while
// the text is being entered.
void TfrmPagamentoRate::txtCodiceBarreChange()
{
    bool numero = false;
    const int id = txtCodiceBarre->Text().trimmed().toInt(&numero, 10);
    if (!numero || id == 0)
        return;
    const int persona = SelectInt("select idPersona from RateTotali where idTotaleRata=" + std::to_string(id));
    if (persona == 0)
        return;
    // Restricting the name to the current condominio makes a code that belongs to another one find
    // nothing.
    const std::string nome = SelectString("select Nominativo from Persone where idPersona=" + std::to_string(persona) +
                                        " and idCondominio=" + std::to_string(Gestione.idCondominio));
    if (nome.empty())
        return;
    txtNome->SetText(condavero::ToQt(nome));
    cmdCercaNomeClick();
}

// Reads the two dates and then the amount, stopping with a message at the first one that cannot be
// read. The output values may be partly filled at that point, so callers must use them only when
// the result is true.
bool TfrmPagamentoRate::LeggiPagamento(db::TDateTime& data, db::TDateTime& pagato, db::Currency& importo)
{
    for (const auto& [casella, dove] : {std::pair{txtData, &data}, std::pair{txtDataPagamento, &pagato}}) {
        const std::string scritta = condavero::FromQt(casella->Text().trimmed());
        const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(scritta);
        if (!letta) {
            condavero::MostraMessaggio(clsString(vornbase::DataNonValidaPerche(scritta).c_str()), true, false);
            return false;
        }
        *dove = db::EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno});
    }
    if (!condavero::LeggiImportoTesto(txtImporto->Text(), importo)) {
        condavero::MostraMessaggio(condavero::ImportoTestoNonValido(txtImporto->Text().trimmed()), true, false);
        return false;
    }
    return true;
}

// Writes one movement and the entries that CreaPagamentiMovimenti derives from it, within a single
// transaction. The caller must have checked damEsercizio and the ids, because nothing is tested
// again here.
void TfrmPagamentoRate::Registra(int idCapitolo, int idRata, int idUnita, int idPersona, db::TDateTime data,
                                 db::TDateTime pagato, db::Currency importo)
{
    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
    clsTransaction scopo(*sqlEngine);
    try {
        if (!movimenti->Active())
            movimenti->Open();
        movimenti->Append();
        SetFieldAsInt(movimenti, "Tipo", 1);
        SetFieldAsInt(movimenti, "idUnita", idUnita);
        SetFieldAsInt(movimenti, "idPersona", idPersona);
        SetFieldAsInt(movimenti, "idRata", idRata);
        SetFieldAsInt(movimenti, "idCapitolo", idCapitolo);
        SetFieldAsCurrency(movimenti, "Importo", importo);
        SetFieldAsDateTime(movimenti, "Data", data.Val);
        SetFieldAsDateTime(movimenti, "DataPagamento", pagato.Val);
        SetFieldAsClsString(movimenti, "NoteBrevi", condavero::FromQtString(txtNoteBrevi->Text()));
        movimenti->Post();
        // The id is read after Post, once the new row has been stored, because the derived entries
        // refer to it.
        if (const int movimento = GetFieldAsInt(movimenti, "idMovimento"); movimento != 0) {
            int conto = 0;
            CreaPagamentiMovimenti(movimento, false, false, conto, &pagato, clsString(), true, 0, 0);
        }
        // A failed commit is turned into an exception so that it passes through the same rollback
        // and cleanup as any other error.
        if (!scopo.Commit())
            throw db::EDatabaseError(scopo.Error());
    } catch (...) {
        scopo.Rollback();
        // A failed Post leaves the table in insert state, and the pending row must be cancelled
        // before the refresh. The refresh then removes a row that was posted but rolled back. The
        // exception goes on to cmdRegistraClick, which informs the user.
        if (movimenti->State() != db::TDataSetState::dsBrowse)
            movimenti->Cancel();
        RefreshDataSet(movimenti);
        throw;
    }
}

// Registers the payment of the selected instalment. All checks and the confirmation come before
// the first write, so any early return leaves the data as it was.
void TfrmPagamentoRate::cmdRegistraClick()
{
    const condavero::clsMouseWait attesa;
    const int capitolo = Gestione.CapitoloRateAcconti(false, true);
    if (capitolo == 0) {
        condavero::MostraMessaggio(clsString("Manca il Capitolo per la registrazione dei Versamenti"), true, false);
        return;
    }
    if (!sqlRateDaPagare->Active() || sqlRateDaPagare->IsEmpty() || damEsercizio == nullptr || damCondominio == nullptr)
        return;
    db::TDataSet* rata = sqlRateDaPagare.get();
    // The ids are copied now because the searches below can move the cursors these fields are read
    // from.
    const int idRata = GetFieldAsInt(rata, "idRata");
    const int idUnita = GetFieldAsInt(rata, "idUnita");
    const int idPersona = GetFieldAsInt(rata, "idPersona");
    const int idGestione = GetFieldAsInt(rata, "idGestione");
    const int idEsercizio = GetFieldAsInt(rata, "idEsercizio");
    if (idRata == 0 || idUnita == 0 || idPersona == 0 || idGestione == 0 || idEsercizio == 0)
        return;
    bRegistrazioneInCorso = true;
    // Its destructor lowers both flags on every way out of the method, including the early returns
    // and exceptions.
    struct Fine {
        TfrmPagamentoRate* form;
        ~Fine()
        {
            form->bRegistrazioneInCorso = false;
            if (damEsercizio != nullptr)
                damEsercizio->bRegistrazioneAutomatica = false;
        }
    } fine{this};
    // With the whole esercizio listed, the instalment may belong to a gestione other than the
    // current one, so the esercizio and then the gestione are selected first. The instalment is
    // located again last, as those moves may have shifted the list.
    if ((Gestione.idEsercizio != idEsercizio && !LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio)) ||
        (Gestione.idGestione != idGestione && !LocateId(damCondominio->tblGestioni, "idGestione", idGestione)) ||
        !LocateId(sqlRateDaPagare.get(), "idRata", idRata))
        return;
    db::TDateTime data;
    db::TDateTime pagato;
    db::Currency importo;
    if (!LeggiPagamento(data, pagato, importo))
        return;
    // An existing payment changes the question but does not forbid a second one, so an instalment
    // can be paid in several parts.
    const bool giaPagata =
        SelectInt("select idMovimento from Movimenti where idGestione=" + std::to_string(Gestione.idGestione) +
                  " and idUnita=" + std::to_string(idUnita) + " and idPersona=" + std::to_string(idPersona) +
                  " and idCapitolo=" + std::to_string(capitolo) + " and idRata=" + std::to_string(idRata)) != 0;
    const std::string domanda = giaPagata
                                    ? "Hai gi\xE0 registrato il pagamento di questa Rata.\rVuoi procedere comunque?"
                                    : "Registro il pagamento?";
    if (condavero::MostraMessageBox(domanda, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) !=
        vcl::IDYES)
        return;
    // The payments list is closed while the movement is written and reopened afterwards, on
    // success or failure, so that it shows the stored state.
    sqlVersamenti->Close();
    damEsercizio->bRegistrazioneAutomatica = true;
    try {
        Registra(capitolo, idRata, idUnita, idPersona, data, pagato, importo);
        // Cleared after a successful registration only; after an error the note stays for another
        // attempt.
        txtNoteBrevi->SetText(QString());
    } catch (const std::exception&) {
        condavero::MostraMessaggio(clsString("Si \xE8 verificato un errore durante la registrazione dell'incasso."),
                                   true, false);
    }
    sqlVersamenti->Open();
    CambioScheda(nullptr);
}

void TfrmPagamentoRate::dbgVersamentiDblClick()
{
    // An id of 0 means there is no movement to show, as when the list is empty.
    if (const int movimento = GetFieldAsInt(sqlVersamenti.get(), "idMovimento"); movimento != 0)
        MostraMovimento(movimento, 0);
}

// The form has no owner and frees itself when closed, so callers must not keep the returned
// pointer beyond that.
vcl::TForm* NuovoPagamentoRate()
{
    frmPagamentoRate = new TfrmPagamentoRate();
    return frmPagamentoRate;
}
