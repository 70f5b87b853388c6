/*
 * Edits the instalments of a budget, one record at a time, and can add a series of due dates in
 * one go. The fields and the grid work on the base form's master data set, to which
 * cmdCreaRateClick also appends its rows. That method asks for number, first date and interval in
 * turn, and afterwards has the instalments of the current gestione reordered and the list
 * refreshed.
 */
#include "screen/forms/accounting/Rate.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <cstdint>
#include <optional>
#include <string>

using vornbase::clsString;

// Set by NuovoRate and reset when that same form closes or is destroyed.
TfrmRate* frmRate = nullptr;

namespace {

// The first text of each pair is the value stored in TipoRata, the second its label. The stored
// values must stay as they are: the queries in PagamentoRate.cpp leave out type 3 by number.
constexpr condavero::VoceScelta kTipiRata[] = {{"0", "Normale"}, {"1", "Bloccata"}, {"2", "Extra"}, {"3", "Sollecito"}};

// A count typed by the user: a decimal integer, 0 for anything else.
int NumeroDigitato(const QString& testo)
{
    // " 12 " gives 12, while "12.5" and an empty text give 0, which cmdCreaRateClick takes as a
    // reason to stop.
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

}  // namespace

// Binds each field to a column of the master data set through datMaster, so the edits go into its
// current record. The button that adds dates is marked as a writing action.
TfrmRate::TfrmRate(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmRate"));
    SetCaption(QStringLiteral("Rateazione preventivo"));
    pag->setTabText(0, QStringLiteral("&Rata "));
    lbDati->SetCaption(QStringLiteral("rata del preventivo"));
    db::TDataSource* master = datMaster.get();
    using enum condavero::TipoRiga;
    condavero::ComponiForm(panGenerali, master, condavero::Modulo({
        {Campo,   "txtData",          "Scadenza rata",            "Data",
                  {.in = &txtData, .suggerimento = "Data di scadenza della rata"}},
        {Campo,   "txtNome",          "Quota o % Preventivo",     "Valore",
                  {.in = &txtNome, .suggerimento = "Quota o percentuale del Preventivo"}},
        {Campo,   "txtSaldiPositiv",  "Quota o % Saldi positivi", "ValoreSaldiPositivi",
                  {.in = &txtSaldiPositiv,
                   .suggerimento = "Quota o percentuale dei Saldi positivi (Persone a credito)"}},
        {Campo,   "txtSaldiNegativi", "Quota o % Saldi negativi", "ValoreSaldiNegativi",
                  {.in = &txtSaldiNegativi,
                   .suggerimento = "Quota o percentuale dei saldi negativi (Persone a debito)"}},
        {Campo,   "txtQuotaAconti",   "Quota o % Acconti",        "QuotaAcconti",
                  {.in = &txtQuotaAconti, .suggerimento = "Quota o percentuale degli eventuali acconti rate"}},
        {Campo,   "txtNumeroRata",    "Numero rata",              "NumeroRata",
                  {.in = &txtNumeroRata, .suggerimento = "Numero progressivo della scadenza della Rata"}},
        {Campo,   "txtTestoRata",     "Testo",                    "TestoRata",
                  {.in = &txtTestoRata, .suggerimento = "Testo della rata"}},
        {Nota,    nullptr,            "il testo verrà riportato in alcune stampe; lasciarlo vuoto per stampare la "
                                      "descrizione predefinita; si possono usare queste macro:  #data# #perc# #num# - "
                                      "#esercizio# #anno# #anno1# #anno2# #inizio# #fine# - #gestione#"},
        {Spunta,  "ckNonArrotondare", "non arrotondare",          "bNonArrotondare",
                  {.in = &ckNonArrotondare, .etichetta = "Arrotondamento"}},
        {Scelta,  "rdgTipoRata",      "Tipo rata",                "TipoRata",
                  {.in = &rdgTipoRata, .voci = kTipiRata, .colonne = 2}},
        {Nota,    nullptr,            "le rate \"bloccate\" non vengono ricalcolate; le rate \"extra\" non vengono "
                                      "scalate dal Preventivo"},
        {Comando, "cmdCreaRate",      "Aggiungi altre date di scadenza...", {},
                  {.in = &cmdCreaRate, .clic = [this] { cmdCreaRateClick(); }, .scrive = true,
                   .suggerimento = "aggiunge altre scadenze delle Rate"}},
    }));
    PrimoCampo = txtData;

    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 90);
    dbg->AddColumn(QStringLiteral("Valore"), QStringLiteral("% o Valore"), 80);
    dbg->AddColumn(QStringLiteral("ValoreSaldiPositivi"), QStringLiteral("Saldi > 0"), 70);
    dbg->AddColumn(QStringLiteral("ValoreSaldiNegativi"), QStringLiteral("Saldi < 0"), 70);
    dbg->AddColumn(QStringLiteral("QuotaAcconti"), QStringLiteral("QuotaAcconti"), 70);
    dbg->AddColumn(QStringLiteral("QuotaAccontiSaldi"), QStringLiteral("QuotaAccontiSaldi"), 70);
    dbg->AddColumn(QStringLiteral("NumeroRata"), QStringLiteral("NumeroRata"), 60);
    dbg->AddColumn(QStringLiteral("TestoRata"), QStringLiteral("TestoRata"), 160);
    dbg->AddColumn(QStringLiteral("bNonArrotondare"), QStringLiteral("Non Arrotondare"), 70);

    // The existing close handler still runs first; setting caFree after it makes closing destroy
    // the form.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmRate == this)
            frmRate = nullptr;
    };
}

TfrmRate::~TfrmRate()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    // The check matters when a newer form has already replaced this one in the global pointer.
    if (frmRate == this)
        frmRate = nullptr;
}

// Registers the tables that exist at this moment, each behind its own null check, and then lets
// the base do its part. The display formats come last and are skipped for a column the data set
// does not have.
void TfrmRate::FormCreate()
{
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRate"));
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->tblEsercizi);
    TfrmMDIScheda::FormCreate();
    if (db::TDataSet* master = Master()) {
        if (db::TField* valore = master->FindField("Valore"))
            valore->DisplayFormat = "#,##0.00";
        if (db::TField* data = master->FindField("Data"))
            data->DisplayFormat = "dd/mm/yyyy";
    }
}

// Creates a series of instalments from three answers and a confirmation. A zero count, an empty
// date or a non-positive interval ends the dialogue without adding rows, as does any reply other
// than Yes. Just the due date is written; the other columns are left for the user to fill in.
void TfrmRate::cmdCreaRateClick()
{
    // Raised before the first question and lowered after the handlers below, so it is reset
    // whether the creation succeeds, is abandoned or fails.
    bCreazioneRate = true;
    try {
        const QString titolo = QStringLiteral("Crea le rate");
        const int numero = NumeroDigitato(vcl::InputBox(titolo, QStringLiteral("Numero di rate?"), QStringLiteral("12")));
        if (numero != 0) {
            // Proposes the tenth day after the start of the gestione: a start on 1 January
            // suggests 11 January.
            const std::string proposta = condavero::TestoData(db::TDateTime{Gestione.InizioGes + 10});
            const QString prima =
                vcl::InputBox(titolo, QStringLiteral("Scadenza della prima rata?"), QString::fromStdString(proposta))
                    .trimmed();
            if (!prima.isEmpty()) {
                const std::optional<vornbase::DataOraLetta> letta = vornbase::LeggiDataOra(condavero::FromQt(prima));
                // Thrown as ErroreLettura so that the first handler shows the precise reason;
                // other failures get the general message of the second one.
                if (!letta)
                    throw vornbase::ErroreLettura(std::string(), vornbase::DataNonValidaPerche(condavero::FromQt(prima)));
                const db::TDateTime scadenza =
                    db::EncodeDateTime({letta->data.anno, letta->data.mese, letta->data.giorno});
                const int periodo =
                    NumeroDigitato(vcl::InputBox(titolo, QString::fromUtf8("Periodicità in mesi?"), QStringLiteral("1")));
                // Zero would put all instalments on the same date and a negative interval would
                // run backwards. Text that is not a number arrives here as 0.
                if (periodo > 0) {
                    const std::string ogni = periodo == 1 ? std::string("mese") : std::to_string(periodo) + " mesi";
                    const std::string domanda = "Creo " + std::to_string(numero) + " rate, una ogni " + ogni +
                                                " a partire dal " + condavero::TestoData(scadenza) + "?";
                    if (condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                                    std::string()) == vcl::IDYES) {
                        db::TDataSet* rate = Master();
                        // Each due date from the first one, so that a day clipped in a short month is not kept.
                        for (int i = 0; i < numero; ++i) {
                            rate->Append();
                            // The offset is a multiple of the interval: four instalments every 3
                            // months from 10 January use 0, 3, 6 and 9 months, so they fall on 10
                            // January, 10 April, 10 July and 10 October.
                            SetFieldAsDateTime(rate, "Data", condavero::AggiungiMesi(scadenza, i * periodo).Val);
                            rate->Post();
                        }
                    }
                }
            }
        }
    } catch (const vornbase::ErroreLettura& e) {
        condavero::MostraMessaggio(clsString(e.what()), true, false);
    } catch (const std::exception&) {
        // Drops the row that was appended but not posted, so the data set is usable again. Rows
        // already posted by the loop are not removed here.
        if (Master() != nullptr && Master()->State() != db::TDataSetState::dsBrowse)
            Master()->Cancel();
        condavero::MostraMessaggio(clsString("Dati inseriti non validi per la creazione delle rate"), true, false);
    }
    bCreazioneRate = false;
    // Runs even when no row was added, and in its own try block, so that an error in the
    // reordering is reported separately from one in the creation. The refresh follows the
    // reordering to show its result.
    try {
        RiordinaRate(Gestione.idGestione);
        RefreshDataSet(Master());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// The new form has no owner and is released by its own close handler, so the returned pointer is
// valid until the form closes.
vcl::TForm* NuovoRate()
{
    frmRate = new TfrmRate();
    return frmRate;
}
