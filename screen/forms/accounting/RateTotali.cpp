/*
 * Builds the sheet and the grid for the instalments of RateTotali and handles the commands that
 * act on them. The constructor lays out the controls and fills the form's control pointers;
 * FormCreate then registers the data sets and sets how the amounts are displayed. Single
 * instalments are edited through bound controls, while giving one payment type to the whole
 * account is a direct SQL update followed by a refresh. The parts that make up an instalment start
 * locked and are opened by a check box. The global frmRateTotali is cleared when the form it
 * points to closes or is destroyed.
 */
#include "screen/forms/accounting/RateTotali.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "screen/common/forms/Scheda.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"


#include <functional>
#include <memory>
#include <string>

using vornbase::clsString;

TfrmRateTotali* frmRateTotali = nullptr;

namespace {

// Background of the locked fields. The constructor and the double-click on the instalment number
// both use it, so a field that is locked again looks as it did at the start.
constexpr vcl::TColor kSoloLetturaRate = vcl::RGB(234, 244, 251);

using condavero::VoceScelta;

// The first text of each pair is the value bound to TipoPagamento, the second its label: a row
// holding 4 shows as MAV. Renumbering a pair would relabel the instalments already stored.
constexpr VoceScelta kPagamenti[] = {{"0", "Tutti"},    {"1", "Nessuno"},  {"2", "Bollettino Postale"},
                                     {"3", "Bollettino Bancario"}, {"4", "MAV"}, {"5", "Bonifico"},
                                     {"6", "Contanti"}, {"7", "Assegno"}};

}  // namespace

// The order of the steps matters: ComponiForm fills the control pointers, and the lines after it
// copy them or attach handlers to them.
TfrmRateTotali::TfrmRateTotali(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmRateTotali"));
    SetCaption(QStringLiteral("Rate Totali"));
    lbDati->SetCaption(QStringLiteral("dati della rata selezionata"));
    db::TDataSource* master = datMaster.get();
    // The data sources made for the lookups are kept in fonti_, a member, because the combo boxes
    // need them for as long as the form exists.
    const auto lista = [this](db::TDataSet* elenco, const char* chiave, const char* mostra) {
        return condavero::ListaDi(fonti_, elenco, chiave, mostra);
    };
    // Options for a field that is bound and shown but starts read-only, with the locked
    // background. The two handlers that unlock fields change both properties together.
    const auto fisso = [](condavero::Lega in, const char* suggerimento = nullptr) {
        return condavero::OpzioniRiga{.in = in, .suggerimento = suggerimento, .solaLettura = true,
                                      .fondo = kSoloLetturaRate};
    };
    // Shared by the three "..." buttons, which pass the instalments' data set to a picker. The
    // search for a person does without it, since it moves to a row and changes no data.
    const auto scelta = [this](std::function<void()> azione) {
        return condavero::SuSchedaAperta(this, std::move(azione));
    };
    using enum condavero::TipoRiga;

    // Rows appear in the order listed, and a row marked accanto sits beside the one before it. An
    // empty field name means that the control is not bound to the instalment, as for the buttons
    // and the manual change switch.
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Elenco,  "cmbRata",            "Rata",        "IdRata",
                  {.in = &cmbRata,
                   .lista = lista(damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblRate")
                                                          : nullptr,
                                  "IdRata", "Data")}},
        {Comando, "cmdSceltaRata",      "...",         {},
                  {.in = &cmdSceltaRata,
                   .clic = scelta([this] { static_cast<void>(ScegliRate(Master(), nullptr, nullptr)); }),
                   .scrive = true, .accanto = true, .suggerimento = "scelta della Rata"}},
        {Elenco,  "cmbPersona",         "Persona",     "IdPersona",
                  {.in = &cmbPersona,
                   .lista = lista(damCondominio != nullptr ? damCondominio->tblPersone : nullptr, "IdPersona",
                                  "Nominativo"),
                   .suggerimento = "Proprietario o Affittuario"}},
        {Comando, "cmdSceltaPersona",   "...",         {},
                  {.in = &cmdSceltaPersona, .clic = scelta([this] {
                       // The picker gets the instalments' data set here. cmdCercaPersonaClick
                       // calls the same picker with null and works with the returned id instead.
                       static_cast<void>(ScegliPersona(Master(), nullptr, nullptr, clsString("Scegli la Persona")));
                   }), .scrive = true, .accanto = true, .suggerimento = "ricerca della persona"}},
        {Campo,   "txtUnitaPersona",    "Unità",       "calUnita", fisso(&txtUnitaPersona)},
        {Comando, "cmdSceltaUnita",     "...",         {},
                  {.in = &cmdSceltaUnita,
                   .clic = scelta([this] { static_cast<void>(ScegliUnitaPerPersona(Master(), nullptr)); }),
                   .scrive = true, .accanto = true, .suggerimento = "ricerca dell'Unità immobiliare"}},
        {Campo,   "txtImporto",         "Importo",     "Rata", fisso(&txtImporto)},
        {Campo,   "txtNome",            "Causale",     "Causale", {.in = &txtNome}},
        {Campo,   "txtProgressivoRata", "Progressivo", "ProgressivoRata",
                  fisso(&txtProgressivoRata, "progressivo della rata nella gestione (doppio-click per modificarlo)")},
        // The switch is the form's own, not a field of the instalment.
        {Casella, "ckModificaManuale",  "attiva la modifica manuale delle Rate", {},
                  {.in = &ckModificaManuale, .clic = [this] { ckModificaManualeClick(); }, .intera = true}},
        {Campo,   "txtImportoPreventivo", "Preventivo",       "ImportoPreventivo",   fisso(&txtImportoPreventivo)},
        {Campo,   "txtImportoSaldi",      "Saldi precedenti", "ImportoSaldi",        fisso(&txtImportoSaldi)},
        {Campo,   "txtImportoAcconti",    "Acconti Rate",     "ImportoAcconti",      fisso(&txtImportoAcconti)},
        {Campo,   "txtAccontiSaldi",      "Acconti Saldi",    "ImportoAccontiSaldi", fisso(&txtAccontiSaldi)},
        {Campo,   "txtArrRata",           "Arrotondamento",   "ArrRata",
                  fisso(&txtArrRata, "Arrotondamento della rata (deve essere 0 o di pochi centesimi)")},
        {Campo,   "txtArrotondamento",    "Arrot. finale",    "Arrotondamento",
                  fisso(&txtArrotondamento, "arrotondamento effettivo")},
        {Nota,    nullptr,                "NB: il dettaglio ha i segni invertiti, rispetto all'importo della Rata; "
                                          "ad esempio: Preventivo = -100 e Saldi precedenti = -50 per una Rata di 150 "
                                          "euro"},
        {Scelta,  "rdgTipoPagamento",     "Pagamento",        "TipoPagamento",
                  {.in = &rdgTipoPagamento, .voci = kPagamenti, .colonne = 2}},
        {Comando, "cmdSetTipoPagamento",  "Imposta questo tipo pagamento ad ogni rata", {},
                  {.in = &cmdSetTipoPagamento, .clic = [this] { cmdSetTipoPagamentoClick(); }, .scrive = true,
                   .suggerimento = "Imposta questo tipo pagamento ad ogni rata"}},
        {Comando, "cmdCercaPersona",      "trova le Rate di una Persona", {},
                  {.in = &cmdCercaPersona, .clic = [this] { cmdCercaPersonaClick(); },
                   .suggerimento = "trova le Rate di una Persona"}},
    }));
    // Copies the pointers, so it has to come after ComponiForm: before that they are all null.
    // ckModificaManualeClick walks this list to lock or unlock the parts.
    dettaglio_ = {txtImportoPreventivo, txtImportoSaldi, txtArrRata, txtImportoAcconti, txtAccontiSaldi,
                  txtArrotondamento};
    // Causale is the one text field that does not start read-only, so it can take input at once.
    PrimoCampo = txtNome;

    dbg->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 160);
    dbg->AddColumn(QStringLiteral("calRata"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("calUnita"), QStringLiteral("Unita"), 70);
    dbg->AddColumn(QStringLiteral("Rata"), QStringLiteral("Rata"), 80);
    dbg->AddColumn(QStringLiteral("Causale"), QStringLiteral("Causale"), 140);
    // The positive and negative balances appear in the grid alone; the sheet has no control for
    // them.
    dbg->AddColumn(QStringLiteral("ValoreSaldiPositivi"), QStringLiteral("ValoreSaldiPositivi"), 60);
    dbg->AddColumn(QStringLiteral("ValoreSaldiNegativi"), QStringLiteral("ValoreSaldiNegativi"), 60);
    dbg->AddColumn(QStringLiteral("ArrRata"), QStringLiteral("ArrRata"), 60);
    dbg->AddColumn(QStringLiteral("Arrotondamento"), QStringLiteral("Arrotondamento"), 60);
    dbg->AddColumn(QStringLiteral("ProgressivoRata"), QStringLiteral("ProgressivoRata"), 60);
    dbg->AddColumn(QStringLiteral("ImportoPreventivo"), QStringLiteral("ImportoPreventivo"), 80);
    dbg->AddColumn(QStringLiteral("ImportoSaldi"), QStringLiteral("ImportoSaldi"), 80);
    dbg->AddColumn(QStringLiteral("ImportoAcconti"), QStringLiteral("ImportoAcconti"), 80);
    dbg->AddColumn(QStringLiteral("ImportoAccontiSaldi"), QStringLiteral("ImportoAccontiSaldi"), 80);
    dbg->AddColumn(QStringLiteral("TipoPagamento"), QStringLiteral("TipoPagamento"), 50);

    // Unlocking the instalment's number lets it be typed.
    condavero::SuDoppioClic(txtProgressivoRata, [this] { txtProgressivoRataDblClick(); }, true);
    // Keeps the handler already installed before replacing it, so that its work is still done when
    // the form closes.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // Set after the earlier handler has run, so its choice is overridden: closing this form
        // frees it.
        azione = vcl::caFree;
        // The comparison matters when a newer form has already taken the global: closing the older
        // one must not clear the pointer to the newer.
        if (frmRateTotali == this)
            frmRateTotali = nullptr;
    };
}

TfrmRateTotali::~TfrmRateTotali()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    // Covers a form destroyed without passing through OnClose, for example by its owner. After a
    // normal close the global is already null and nothing happens.
    if (frmRateTotali == this)
        frmRateTotali = nullptr;
}

// Registers the data sets first and calls the base afterwards, so the base finds them in its list.
// The display format comes last; an amount field that is not found is skipped. The format changes
// what is shown and not the stored value: 1234.5 appears with a thousands separator and two
// decimals.
void TfrmRateTotali::FormCreate()
{
    // Either data module may be absent; its tables are then left out and the rest of the form is
    // still set up.
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRateTotali"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblPersone);
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblUnita"));
    }
    TfrmMDIScheda::FormCreate();
    // Amounts with two decimals, as the prints give them.
    if (db::TDataSet* master = Master())
        for (const char* campo : {"Rata", "ImportoPreventivo", "ImportoSaldi", "ImportoAcconti", "ImportoAccontiSaldi",
                                  "ArrRata", "Arrotondamento"})
            if (db::TField* field = master->FindField(campo))
                field->DisplayFormat = "#,##0.00";
}

// Gives the current instalment's payment type to all rows of the current account, whatever row the
// grid is on. With type 4 on an account with id 12 the statement is "update RateTotali set
// TipoPagamento=4 where idGestione=12".
void TfrmRateTotali::cmdSetTipoPagamentoClick()
{
    // Comes before the type is read, so that a choice just made in the radio group is confirmed
    // first.
    actConfermaExecute();
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->Eof())
        return;
    // When the update is reported as failed the method stops here, without the refresh.
    if (!EsitoAvvisato(
            DbExecute("update RateTotali set TipoPagamento=" + std::to_string(GetFieldAsInt(master, "TipoPagamento")) +
                      " where idGestione=" + std::to_string(Gestione.idGestione))))
        return;
    // The update went straight to the database, past the open data set, so the rows have to be
    // read again to show the new type.
    actRefreshExecute();
}

void TfrmRateTotali::cmdCercaPersonaClick()
{
    // Null in place of the instalments' data set: the person is wanted for a search and must not
    // be written to the current row.
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    // Zero or a negative id means that there is nobody to look for, and the method ends silently.
    // The beep is for a person who has no instalment in the list.
    if (persona > 0 && !LocateId(Master(), "idPersona", persona))
        condavero::EmettiBeep();
}

// A toggle: the first double-click unlocks the number and a second locks it again.
void TfrmRateTotali::txtProgressivoRataDblClick()
{
    // Holds the new state, the opposite of the present one: a field that is read-only now gives
    // false, and so becomes writable with the window's background.
    const bool soloLettura = !txtProgressivoRata->ReadOnly();
    txtProgressivoRata->SetReadOnly(soloLettura);
    txtProgressivoRata->SetColor(soloLettura ? kSoloLetturaRate : vcl::clWindow);
}

// Opens or locks the six fields in dettaglio_ together. It changes the controls and not the data;
// the amounts move only when the user types in them.
void TfrmRateTotali::ckModificaManualeClick()
{
    const bool modifica = ckModificaManuale->Checked();
    for (vcl::TDBEdit* campo : dettaglio_) {
        campo->SetReadOnly(!modifica);
        campo->SetColor(modifica ? vcl::clWindow : txtProgressivoRata->Color());
    }
    // Focus goes to the first of the fields just opened. When locking, it stays where it is.
    if (modifica)
        txtImportoPreventivo->setFocus();
}

// The form has no owner and frees itself on closing, so the caller must not delete it after that.
vcl::TForm* NuovoRateTotali()
{
    frmRateTotali = new TfrmRateTotali();
    return frmRateTotali;
}
