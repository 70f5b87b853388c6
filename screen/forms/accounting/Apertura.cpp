/*
 * Opens the financial year that follows the current one, or updates the one already derived from
 * it. Showing the window proposes dates and name, looks up the link to a derived year and sets the
 * boxes accordingly; the visibility of the derived-year page then stands for that state in the
 * rest of the class. Creating or updating checks the input, closes other windows and hands the
 * choices to damApertura, which can call back for the recalculation of the old year. That module
 * is deleted when the window closes and made again when it is shown, while the window itself can
 * be shown many times.
 */
#include "screen/forms/accounting/Apertura.h"

#include "engine/rules/Apertura.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/state/Principale.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Esercizio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/Mdi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrlGrid.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QLayout>
#include <QPointer>
#include <QStyle>

#include <cmath>
#include <exception>
#include <string>

using vornbase::clsString;

// The window made last by NuovoApertura, null before the first one and after that one is
// destroyed.
TfrmApertura* frmApertura = nullptr;

namespace {

// The recalculation window in its automatic mode, over the old year's accounts: it runs by itself once shown; true
// only when a run completed (a window closed before any run, or a failed run, is false).
bool RicalcoloAutomatico()
{
    // Guarded pointer: it turns null by itself if the window is destroyed while it is being shown.
    // A recalculation window that already exists is used again, and "nuova" remembers whether this
    // call made it.
    QPointer<TfrmRicalcolo> form = frmRicalcolo;
    const bool nuova = form.isNull();
    if (nuova) {
        form = static_cast<TfrmRicalcolo*>(NuovoRicalcolo());
        // The window is made here directly, so the step that follows construction has to be called
        // by hand before it is used.
        form->AfterConstruction();
    }
    form->bAutomatico = true;
    // Cleared before showing, so that the outcome of an earlier run is not taken for this one.
    form->bEsito = false;
    form->SetCaption(QStringLiteral("Apertura/Aggiornamento del nuovo Esercizio"));
    // Without an application object the window is not shown, no run takes place and the answer
    // stays false.
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app != nullptr && !app->ShowForm(form.data(), true, false)) {
        delete form.data();
        return false;
    }
    // The window did not outlive its showing, so there is no outcome left to read.
    if (form.isNull())
        return false;
    // Put back so that a window that stays alive does not start by itself when the user opens it
    // next.
    form->bAutomatico = false;
    // Copied before the deletion below, after which the window can no longer be read.
    const bool esito = form->bEsito;
    // A window made for this run only hides on closing: it goes with the run.
    if (nuova)
        delete form.data();
    return esito;
}

// Can be called repeatedly: the module is made when missing, and the recalculation is hooked up
// again each time. The constructor and FormShow both call it, because closing the window deletes
// the module.
void ApriModulo()
{
    if (damApertura == nullptr)
        damApertura = new TdamApertura();
    damApertura->Ricalcolo = RicalcoloAutomatico;
}

void ChiudiModulo()
{
    // Deleting a null pointer does nothing, so closing the window and then destroying it may both
    // come here. The reset to null lets ApriModulo make a new module.
    delete damApertura;
    damApertura = nullptr;
}

}  // namespace

// Turns a percentage into the factor that multiplies the amounts, with Currency counting
// ten-thousandths: "5" is 50000, divided by 100 gives 500, and 10500 is 1.05. In the same way
// "2,5%" gives 1.025. Digits past the second decimal of the percentage are cut: 2,345 gives
// 1.0234. On refusal it returns no value and puts the reason, without its final full stop, in
// motivo.
std::optional<db::Currency> FattoreIncremento(const QString& testo, std::string& motivo)
{
    QString percentuale = testo.trimmed();
    // An empty box means no increase, that is a factor of 1.
    if (percentuale.isEmpty())
        return db::Currency::FromScaled(10000);
    // One percent sign is taken off, with the blanks before it, so "5 %" reads as 5. A lone "%"
    // leaves an empty text, which is refused below rather than read as zero.
    if (percentuale.endsWith(QLatin1Char('%')))
        percentuale = percentuale.chopped(1).trimmed();
    db::Currency percento;
    if (percentuale.isEmpty() || !condavero::LeggiImportoTesto(percentuale, percento)) {
        motivo = "'" + condavero::FromQt(testo.trimmed()) + "' non \xE8 una percentuale d'incremento valida (come 5 o 2,5)";
        return std::nullopt;
    }
    // A lower budget cannot be asked for here: zero is the least that passes.
    if (percento.Val < 0) {
        motivo = "'" + condavero::FromQt(testo.trimmed()) + "' non \xE8 una percentuale d'incremento valida: \xE8 negativa";
        return std::nullopt;
    }
    return db::Currency::FromScaled(10000 + percento.Val / 100);
}

TfrmApertura::TfrmApertura(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetName(QStringLiteral("frmApertura"));
    SetCaption(QStringLiteral("Apertura o aggiornamento nuovo Esercizio"));
    HelpKeyword = QStringLiteral("Apertura");
    resize(860, 640);
    ApriModulo();

    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    // ComponiForm fills the member pointers, so the settings after it depend on it. The buttons of
    // the two pages call the same cmdCreaClick, which tells a new year from a derived one by the
    // visibility of tabDerivato and not by the button pressed.
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        Pezzo({Titolo, "panTitolo", "crea un nuovo Esercizio o aggiorna quello derivato", {}, {.in = &panTitolo}}),
        condavero::Contenitore<QWidget>("panDati", &panDati, {}, condavero::Linea({
            condavero::Colonna({
                condavero::Pagine("pgcEsercizio", {
                    {"tabNuovo", "&Nuovo Esercizio", condavero::Modulo({
                        {Edit,    "txtEsercizio", "Descrizione", {},
                                  {.in = &txtEsercizio, .suggerimento = "Nome del nuovo esercizio"}},
                        {Edit,    "txtInizio",    "Inizio",      {}, {.in = &txtInizio, .larghezza = 110}},
                        {Edit,    "txtFine",      "Fine",        {}, {.in = &txtFine, .larghezza = 110}},
                        {Comando, "cmdCrea",      "C&rea il nuovo Esercizio", {},
                                  {.in = &cmdCrea, .clic = [this] { cmdCreaClick(); }, .scrive = true,
                                   .suggerimento = "Crea il nuovo Esercizio, copiando solo le Gestioni chiuse"}},
                    }), &tabNuovo},
                    {"tabDerivato", "Esercizio &derivato gi\u00e0 aperto", condavero::Colonna({
                        Pezzo({Etichetta, "lblAllEsercizio", "All'Esercizio...", {}, {.in = &lblAllEsercizio}}),
                        Pezzo({Comando, "cmdAggiorna", "&Aggiorna l'Esercizio derivato", {},
                               {.in = &cmdAggiorna, .clic = [this] { cmdCreaClick(); }, .scrive = true,
                                .suggerimento = "Aggiorna l'Esercizio derivato, copiando solo i saldi"}}),
                        condavero::Spazio(1),
                    }), &tabDerivato},
                }, {.in = &pgcEsercizio}),
                condavero::Linea({
                    Pezzo({Casella, "ckPreventivo", "&Preventivo =", {}, {.in = &ckPreventivo}}),
                    condavero::Componente<vcl::TComboBox>("cmbPreCons", &cmbPreCons, [](vcl::TComboBox& c) {
                        c.SetStyle(vcl::csDropDownList);
                        // The order matters: cmdCreaClick takes index 1 as the final accounts,
                        // which is also the entry chosen at the start.
                        c.SetItems({QStringLiteral("Preventivo"), QStringLiteral("Consuntivo")});
                        c.SetItemIndex(1);
                    }),
                    Pezzo({Etichetta, nullptr, "+"}),
                    condavero::Componente<vcl::TEdit>("txtPercentuale", &txtPercentuale, [](vcl::TEdit& e) {
                        e.SetText(QStringLiteral("0"));
                        e.setToolTip(QStringLiteral("eventuale incremento del nuovo Preventivo"));
                        e.setMaximumWidth(60);
                    }),
                    Pezzo({Etichetta, nullptr, "%"}),
                }, {.compatta = true}),
            }, {.allunga = 3}),
            condavero::Gruppo("grpDati", "Dati da riportare:", condavero::Colonna({
                Pezzo({Casella, "ckTabelle",   "&Tabelle",                           {}, {.in = &ckTabelle}}),
                Pezzo({Casella, "ckVoci",      "&Voci Stato Patrimoniale e C.E.",    {}, {.in = &ckVoci}}),
                Pezzo({Casella, "ckCapitoli",  "&Capitoli",                          {}, {.in = &ckCapitoli}}),
                Pezzo({Casella, "ckLetture",   "&Letture e Millesimi",               {}, {.in = &ckLetture}}),
                Pezzo({Casella, "ckSaldi",     "&Saldi delle Gestioni selezionate",  {}, {.in = &ckSaldi}}),
                Pezzo({Casella, "ckEccezioni", "Ecce&zioni di riparto",              {}, {.in = &ckEccezioni}}),
            }), {.in = &grpDati, .allunga = 2}),
        }, {.margini = 0})),
        condavero::Contenitore<QWidget>("panGestioni", &panGestioni, {}, condavero::Colonna({
            Pezzo({Etichetta, nullptr,
                   "seleziona 'Calcola e riporta i Saldi' delle gestioni che vuoi riportare:"}),
            condavero::Componente<vcl::TDBCtrlGrid>("dcgGestioni", &dcgGestioni, [this](vcl::TDBCtrlGrid& g) {
                g.SetLayout(2, 4);
                // The grid calls this when it needs a panel, so the window must outlive the grid's
                // panels.
                g.OnCreatePanel = [this](QWidget* pannello) { PannelloGestione(pannello); };
            }, 1),
            Pezzo({Nota, nullptr, "NB: se non indichi la Gestione e \"Crea...\" non \u00e8 attivo:i saldi "
                                  "verranno riportati sull'ordinaria del nuovo Esercizio"}),
        }, {.margini = 0}), 1),
        Pezzo({Etichetta, "lblAttendi", "Operazione in corso. Attendi...", {},
               {.in = &lblAttendi, .visibile = false}}),
    }));
    condavero::SuDoppioClic(panTitolo, [this] { panTitoloDblClick(); });
    txtEsercizio->setMaxLength(50);
    for (vcl::TEdit* data : {txtInizio, txtFine})
        condavero::CasellaData(*data);
    // Starting values: FormShow sets these boxes again at each showing, except ckVoci, which keeps
    // its tick from here.
    for (vcl::TCheckBox* spunta : {ckTabelle, ckVoci, ckCapitoli, ckLetture, ckSaldi, ckEccezioni})
        spunta->SetChecked(true);
    // The group shows what will be carried over without letting the user change it. Its boxes are
    // still read by cmdCreaClick, so their ticks count even while disabled.
    grpDati->setEnabled(false);
    lblAttendi->setAlignment(Qt::AlignCenter);

    // The window is shown again without being rebuilt, so whatever depends on the current year
    // belongs in FormShow and not in this constructor.
    OnShow = [this](QObject*) { FormShow(); };
    // The opening's module lives while the dialog is open; the dialog itself stays with the factory.
    OnClose = [](QObject*, vcl::TCloseAction&) { ChiudiModulo(); };
}

// The panel of one management account in the grid, made for each record shown.
void TfrmApertura::PannelloGestione(QWidget* pannello)
{
    using condavero::Componente;
    // The controls name their fields but no data source, which is left to the grid. The line with
    // the destination must stay the third element, because the spacing set at the end reaches it
    // by position.
    condavero::ComponiForm(pannello, nullptr, condavero::Colonna({
        Componente<vcl::TDBText>("txtDescrizione", nullptr, [](vcl::TDBText& descrizione) {
            descrizione.SetDataField(QStringLiteral("Descrizione"));
            QFont grassetto = descrizione.font();
            grassetto.setBold(true);
            descrizione.setFont(grassetto);
        }),
        Componente<vcl::TDBCheckBox>("ckRiportaSaldi", nullptr, [](vcl::TDBCheckBox& riporta) {
            // The tick goes into the record of the management account, not into the window;
            // cmdCreaClick posts a record still being edited so that the last tick is not lost.
            riporta.SetDataField(QStringLiteral("RiportaSaldi"));
            riporta.SetCaption(QStringLiteral("Calcola e riporta i &Saldi nella Gestione indicata sotto:"));
        }),
        condavero::Linea({
            Componente<vcl::TDBText>("txtToGes", nullptr, [](vcl::TDBText& destinazione) {
                destinazione.SetDataField(QStringLiteral("calToGes"));
                destinazione.setCursor(Qt::PointingHandCursor);
            }, 1),
            Componente<vcl::TLabel>("cmdGestioni", nullptr, [this](vcl::TLabel& scegli) {
                scegli.SetCaption(QStringLiteral(" ..."));
                scegli.setCursor(Qt::PointingHandCursor);
                scegli.setToolTip(QStringLiteral("riporta saldi"));
                // The permission to write is asked at the click, since a label is not marked as a
                // writing command the way the buttons are. The handler then works on the current
                // record of tblGestioni, so the record of the clicked panel must be the current
                // one by then.
                scegli.OnClick = [this, &scegli](QObject*) {
                    if (condavero::ScritturaConsentita(&scegli))
                        cmdGestioniClick();
                };
            }),
        }),
        Componente<vcl::TDBCheckBox>("ckCreaGestione", nullptr, [](vcl::TDBCheckBox& crea) {
            crea.SetDataField(QStringLiteral("bCreaGestione"));
            crea.SetCaption(QStringLiteral("Crea la Gestione nel nuovo Esercizio"));
        }),
    }, {.spazio = 2, .bordi = {6, 4, 6, 4}}));
    // Two pixels between the rows; the destination and its button apart as the style puts them.
    pannello->layout()->itemAt(2)->layout()->setSpacing(
        pannello->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, pannello));
}

TfrmApertura::~TfrmApertura()
{
    BeforeDestruction();
    // A newer window may already have taken the global pointer; it is cleared only when it still
    // points here.
    if (frmApertura == this)
        frmApertura = nullptr;
    ChiudiModulo();
}

void TfrmApertura::panTitoloDblClick()
{
    condavero::SnapShot(this);
}

void TfrmApertura::FormShow()
{
    // A previous closing deleted the module, and cmdCreaClick uses it without checking that it
    // exists.
    ApriModulo();
    // The new year starts the day after the old one ends, with the time of day cut off.
    const db::TDateTime inizio{std::floor(Gestione.Fine) + 1};
    // A year is added to the start and one day taken away, rather than adding a year to the old
    // end, so the length of February comes out right. An old end of 31/12/2024 gives 01/01/2025 to
    // 31/12/2025; an old end of 28/02/2027 gives 01/03/2027 to 29/02/2028.
    const db::TDateTime fine{condavero::AggiungiUnAnno(inizio).Val - 1};
    txtInizio->SetText(condavero::ToQt(condavero::TestoData(inizio)));
    txtFine->SetText(condavero::ToQt(condavero::TestoData(fine)));
    txtEsercizio->SetText(QString::fromStdString(DescrizioneNuovoEsercizio(inizio, fine)));
    lblAllEsercizio->SetCaption(condavero::ToQt(Gestione.DescrizioneEsercizioCollegato));
    ckSaldi->SetChecked(true);
    ckEccezioni->SetChecked(true);
    const std::string corrente = std::to_string(Gestione.idEsercizio);
    // The link is read from the table and not from the state in memory; zero means that no year
    // has been derived yet.
    const int derivato = SelectInt("select idToEse from Esercizi where idEsercizio=" + corrente);
    bool aperto = derivato != 0;
    // The stored link alone is not enough: the year it names must still exist, otherwise the
    // window would offer to update something that is gone.
    if (aperto &&
        SelectInt("select idEsercizio from Esercizi where idEsercizio=" + std::to_string(derivato)) != derivato) {
        // The link to a year that is gone is dropped; a reader sees it dropped and leaves it stored.
        if (!condavero::SoloLetturaPer(this))
            EsitoTollerato(DbExecute("update Esercizi set idToEse=NULL where idEsercizio=" + corrente),
                           "TfrmApertura::FormShow");
        Gestione.idToEse = 0;
        aperto = false;
    }
    // From here on the visibility of this page says whether a derived year exists. cmdCreaClick
    // relies on it for the checks on name and period, so it must not be changed for looks alone.
    tabDerivato->SetTabVisible(aperto);
    pgcEsercizio->SetActivePage(aperto ? tabDerivato : tabNuovo);
    // With a derived year these are cleared, and the update is left with the balances and the
    // ledger items; a new year starts with the full set.
    for (vcl::TCheckBox* spunta : {ckTabelle, ckCapitoli, ckLetture, ckPreventivo})
        spunta->SetChecked(!aperto);
    ckEccezioni->SetChecked(!aperto);
    if (damCondominio != nullptr) {
        dcgGestioni->SetDataSource(damCondominio->datGestioni);
        // The id is kept before the refresh, which may move the cursor, and used after it to
        // return to the same management account.
        const int gestione = GetFieldAsInt(damCondominio->tblGestioni, "idGestione");
        RefreshDataSet(damCondominio->tblGestioni);
        TornaSuId(damCondominio->tblGestioni, "idGestione", gestione, "TfrmApertura::FormShow");
    }
}

void TfrmApertura::cmdGestioniClick()
{
    if (damCondominio == nullptr)
        return;
    // The destinations offered belong to the derived year; before one exists there is nothing to
    // choose from.
    const int derivato = GetFieldAsInt(damCondominio->tblEsercizi, "idToEse");
    if (derivato == 0)
        return;
    clsString descrizione(
        SelectString("select Descrizione from Esercizi where idEsercizio=" + std::to_string(derivato)).c_str());
    db::TDataSet* gestioni = damCondominio->tblGestioni;
    const int scelta = ScegliGestione(nullptr, nullptr,
                                      clsString(" su cui riportare i saldi (") + descrizione.Trim() + ")", derivato,
                                      nullptr);
    // A result of zero or less carries no choice, so the previous destination stays.
    if (scelta <= 0)
        return;
    try {
        gestioni->Edit();
        SetFieldAsInt(gestioni, "idToGes", scelta);
        gestioni->Post();
        // Read after the post and before the refresh, while the cursor is still on the changed
        // record.
        const int gestione = GetFieldAsInt(gestioni, "idGestione");
        RefreshDataSet(gestioni);
        TornaSuId(gestioni, "idGestione", gestione, "TfrmApertura::cmdGestioniClick");
    } catch (const std::exception&) {
        // The row keeps its previous target.
        vornbase::TracciaEccezione("TfrmApertura::cmdGestioniClick");
        // A record left in edit would be posted later by cmdCreaClick, and with it the change that
        // has just failed; cancelling brings back the stored values.
        if (gestioni->State() != db::TDataSetState::dsBrowse)
            gestioni->Cancel();
    }
}

// The refusals come first and leave the window as it is. After them the panels give way to the
// waiting text, the module does the work, and the window closes on success or comes back for
// another try.
void TfrmApertura::cmdCreaClick()
{
    db::TDateTime inizio;
    db::TDateTime fine;
    std::string motivo;
    // The checks stop at the first that fails. An unreadable date fills motivo, while two good
    // dates in the wrong order leave it empty, and the lines below supply that reason. A year that
    // starts and ends on the same day passes this check.
    if (!condavero::LeggiDataTesto(txtInizio->Text(), inizio, &motivo) ||
        !condavero::LeggiDataTesto(txtFine->Text(), fine, &motivo) || fine.Val < inizio.Val) {
        if (motivo.empty())
            motivo = "la fine viene prima dell'inizio";
        condavero::MostraMessaggio(clsString(("Le date del nuovo Esercizio non sono valide: " + motivo + ".").c_str()),
                                   true, false);
        return;
    }
    const std::optional<db::Currency> fattore = FattoreIncremento(txtPercentuale->Text(), motivo);
    if (!fattore) {
        condavero::MostraMessaggio(clsString((motivo + ".").c_str()), true, false);
        txtPercentuale->setFocus();
        return;
    }
    const QString descrizione = txtEsercizio->Text().trimmed();
    // The name is required for a new year only; a derived year already has its own.
    if (descrizione.isEmpty() && !tabDerivato->TabVisible()) {
        condavero::MostraMessaggio(clsString("Indica il nome del nuovo Esercizio."), true, false);
        return;
    }
    // A new year's dates are refused here, before any window is closed.
    if (!tabDerivato->TabVisible()) {
        const std::string errore =
            ControllaPeriodoEsercizio(Gestione.idCondominio, 0, condavero::FromQtString(descrizione).ToStdString(),
                                      inizio.Val, fine.Val);
        if (!errore.empty()) {
            condavero::MostraMessaggio(clsString(errore.c_str()), true, false);
            return;
        }
    }
    // Ticks made in the grid may still be in an unposted record. They are saved now, before other
    // windows are closed and the module starts.
    db::TDataSet* gestioni = damCondominio != nullptr ? damCondominio->tblGestioni : nullptr;
    if (gestioni != nullptr && gestioni->State() == db::TDataSetState::dsEdit)
        gestioni->Post();
    panDati->setVisible(false);
    panGestioni->setVisible(false);
    lblAttendi->setVisible(true);
    ChiudiAltreFinestre(IstanzaForm(clsString("frmEsercizi")));
    // Stays false when the opening raises, so an exception and a plain refusal end in the same
    // way.
    bool riuscita = false;
    try {
        // The dates go without their time of day. The switches are plain booleans in a row, so two
        // of them swapped would still compile: ckVoci comes after ckEccezioni here, unlike its
        // place on the screen. The last argument is true when the final accounts are chosen as the
        // source.
        riuscita = damApertura->AperturaEsercizio(
            condavero::FromQtString(descrizione), db::TDateTime{std::floor(inizio.Val)},
            db::TDateTime{std::floor(fine.Val)}, ckTabelle->Checked(), ckCapitoli->Checked(), ckLetture->Checked(),
            ckSaldi->Checked(), ckEccezioni->Checked(), ckVoci->Checked(), ckPreventivo->Checked(),
            *fattore, cmbPreCons->ItemIndex() == 1);
    } catch (const std::exception&) {
        // The opening reports its own errors.
        vornbase::TracciaEccezione("TfrmApertura::cmdCreaClick");
    }
    // Reached after a caught error too, so the panels hidden above come back whatever the outcome.
    lblAttendi->setVisible(false);
    panDati->setVisible(true);
    panGestioni->setVisible(true);
    // The result closes the window shown as a dialog. Without success it stays open with the
    // values typed, ready to be corrected.
    if (riuscita)
        SetModalResult(vcl::mrOk);
    else
        setFocus();
}

vcl::TForm* NuovoApertura()
{
    // A second call makes another window and moves the global pointer to it; the earlier one is
    // not deleted here.
    frmApertura = new TfrmApertura();
    return frmApertura;
}
