// The page "Suddivisione del Capitolo" of the chapters form: the split rows of a chapter of type D, their formula
// lines edited in a grid, copied and pasted through the clipboard, or made from a reference water tariff.
#include "screen/forms/accounting/Capitoli.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/FormuleAcqua.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QHeaderView>
#include <QTableWidget>

#include <exception>

using vornbase::clsString;

namespace {

// One title row and 99 formula lines.
constexpr int kRigheFormule = 99;
// Column widths in the order Nome, Formula, Descrizione. The grid's set-up indexes this array once
// for each of its three columns, so a fourth column needs a fourth width here.
constexpr int kLarghezzeFormule[] = {98, 272, 209};

// Yields null when the year's data module does not exist, so a caller that may run without one has
// to test the result before using it.
db::TADOTable* DerivatiCapitolo()
{
    return damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblCapitoliDerivati") : nullptr;
}

// Cuts one formula line at its tabs and keeps empty cells, so that the columns stay in place:
// "a\t\tb" gives "a", "" and "b". An empty line gives a single empty cell.
std::vector<std::string> CelleFormula(const std::string& riga)
{
    std::vector<std::string> celle;
    std::size_t da = 0;
    for (std::size_t tab = riga.find('\t'); tab != std::string::npos; tab = riga.find('\t', da)) {
        celle.push_back(riga.substr(da, tab - da));
        da = tab + 1;
    }
    // What follows the last tab is a cell too, even when it is empty: n tabs make n + 1 cells.
    celle.push_back(riga.substr(da));
    return celle;
}

}  // namespace

// Accepts CRLF, a lone CR and a lone LF as line ends, since the text may come from the clipboard
// as well as from the grid. Empty lines in the middle are kept: "A\r\n\r\nB" gives "A", "" and
// "B", so each formula keeps its row.
std::vector<std::string> TfrmCapitoli::RigheScript(const std::string& testo)
{
    std::vector<std::string> righe;
    std::string riga;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '\r' || c == '\n') {
            righe.push_back(riga);
            riga.clear();
            // The LF of a CRLF pair is skipped here; otherwise each pair would count as two line
            // ends and put an empty row after every formula.
            if (c == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
        } else {
            riga += c;
        }
    }
    // A last line without a line end is kept, while a text that closes with a line end gets no
    // extra empty line.
    if (!riga.empty())
        righe.push_back(riga);
    return righe;
}

void TfrmCapitoli::CreaPaginaSuddivisione()
{
    using enum condavero::TipoRiga;
    datCapitoliDerivati->SetDataSet(DerivatiCapitolo());
    // A command of the page: its error shown.
    const auto comando = [this](void (TfrmCapitoli::*azione)()) {
        // The handler runs long after this method has returned, so it holds the form and the
        // member pointer by value; a reference to the local parameter would dangle.
        return [this, azione] {
            try {
                (this->*azione)();
            } catch (const std::exception& errore) {
                condavero::MostraEccezione(errore);
            }
        };
    };
    condavero::ComponiPagine(pag, datCapitoliDerivati.get(), {{"tbsSuddivisione", "Suddivisione del Capitolo",
        condavero::Colonna({
            condavero::Pezzo({Titolo, nullptr, "suddivisione del Capitolo (solo per quelli Divisi)"}),
            condavero::Modulo({}),
            condavero::Pezzo({Navigatore, "navDerivati", nullptr, {}, {.in = &navDerivati}}),
            condavero::Griglia("dbgDerivati", datCapitoliDerivati.get(), {
                {"calCapitolo", "Capitolo", 200}, {"Valore", "Quota", 70}, {"Importo", "Importo", 80},
                {"Ordine", "Ordine", 50},         {"Script", "Script", 120},
            }, {.in = &dbgDerivati, .allunga = 0, .solaLettura = true}),
            condavero::Modulo({
                {Campo,   "txtOrdineDerivato", "Ordine",            "Ordine"},
                {Elenco,  "cmbSottoCapitolo",  "Al sotto-capitolo", "IdDerivato",
                          {.lista = condavero::ListaDi(fonti_, tblCapitoliView.get(), "idCapitolo", "Nome")}},
                {Comando, "cmdSottoCapitolo",  "...",               {},
                          {.in = &cmdSottoCapitolo, .clic = comando(&TfrmCapitoli::cmdSottoCapitoloClick),
                           .scrive = true, .accanto = true}},
            }),
            condavero::Pagine("pagSuddivisione", {
                {"tbsSemplice", "Suddivisione semplice", condavero::Modulo({
                    {Campo, "txtValore",          "% o dividendo (/divisore)",        "Valore"},
                    {Campo, "txtImportoDerivato", "\xe2\x82\xac in vece della quota", "Importo"},
                }), &tbsSemplice},
                {"tbsFormule", "Formule", condavero::Colonna({
                    condavero::Linea({
                        condavero::Pezzo({Comando, "cmdSalvaFormule", "salva", {},
                                          {.in = &cmdSalvaFormule,
                                           .clic = comando(&TfrmCapitoli::cmdSalvaFormuleClick), .scrive = true}}),
                        condavero::Pezzo({Comando, "cmdCreaFormule", " crea formule ", {},
                                          {.in = &cmdCreaFormule, .clic = comando(&TfrmCapitoli::cmdCreaFormuleClick),
                                           .scrive = true, .suggerimento = "Imposta i dati per il calcolo dell'acqua a fasce di "
                                                           "consumo"}}),
                        condavero::Pezzo({Comando, "cmdCopiaFormule", " copia formule ", {},
                                          {.in = &cmdCopiaFormule,
                                           .clic = comando(&TfrmCapitoli::cmdCopiaFormuleClick)}}),
                        condavero::Pezzo({Comando, "cmdIncollaFormule", " incolla formule ", {},
                                          {.in = &cmdIncollaFormule,
                                           .clic = comando(&TfrmCapitoli::cmdIncollaFormuleClick), .scrive = true}}),
                    }, {.compatta = true}),
                    condavero::Componente<QTableWidget>("grdScript", &grdScript, [](QTableWidget& griglia) {
                        // All the rows exist from the start: MostraFormule and
                        // cmdSalvaFormuleClick walk the same fixed number of rows and never resize
                        // the grid.
                        griglia.setRowCount(kRigheFormule);
                        griglia.setColumnCount(3);
                        griglia.setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Formula"),
                                                           QStringLiteral("Descrizione")});
                        for (int c = 0; c < 3; ++c)
                            griglia.setColumnWidth(c, kLarghezzeFormule[c]);
                    }, 1),
                    condavero::Pezzo({Nota, nullptr,
                                      "NB: nelle formule devi usare il punto per i decimali e non la virgola"}),
                }), &tbsFormule},
                {"tbsScript", "Script di calcolo", condavero::Colonna({
                    condavero::Pezzo({Memo, "txtScript", nullptr, "Script", {.altezza = QWIDGETSIZE_MAX}}, 1),
                }), &tbsScript},
                {"tbsParametri", "Parametri formule (script)", condavero::Modulo(datMaster.get(), {
                    {Testo, "txtParametriScript", nullptr, "ParametriScript",
                            {.altezza = QWIDGETSIZE_MAX, .intera = true}},
                }), &tbsParametri},
            }, {.in = &pagSuddivisione, .allunga = 1}),
        }, {.margini = 4}), &tbsSuddivisione}});
    dbgDerivati->setMaximumHeight(150);

    // MostraFormule does nothing while another page is in front, so the grid has to be filled when
    // its page is opened.
    pagSuddivisione->OnChange = [this](QObject*) { MostraFormule(); };
    // Refills the grid when the split row changes, but only in browse state. During an edit the
    // cells may hold formulas typed and not yet saved, and a refill from the stored Script would
    // overwrite them.
    datCapitoliDerivati->OnDataChange = [this](db::TDataSource*, db::TField*) {
        const db::TDataSet* righe = datCapitoliDerivati->DataSet();
        if (righe != nullptr && righe->State() == db::TDataSetState::dsBrowse)
            MostraFormule();
    };
}

// Returns the split rows' data set ready to take a value. A row already being edited or inserted
// is left as it is, so its pending changes go out with the caller's Post. In browse state the
// current row is opened for editing, or a new one is appended when there is none. Throws when the
// table is missing or closed; the page's command wrapper shows that message.
db::TDataSet* TfrmCapitoli::DerivatoInModifica()
{
    db::TADOTable* derivati = DerivatiCapitolo();
    if (derivati == nullptr || !derivati->Active())
        throw std::runtime_error("Nessuna suddivisione disponibile");
    if (derivati->State() == db::TDataSetState::dsBrowse) {
        if (derivati->IsEmpty())
            derivati->Append();
        else
            derivati->Edit();
    }
    return derivati;
}

// Rebuilds the grid from the Script field of the current split row: lines become rows and tabs
// separate the cells. With no open table or no row the text is empty, and so the grid is blanked.
void TfrmCapitoli::MostraFormule()
{
    if (pagSuddivisione->ActivePage() != tbsFormule)
        return;
    db::TADOTable* derivati = DerivatiCapitolo();
    const std::string testo = derivati != nullptr && derivati->Active() && !derivati->IsEmpty()
                                  ? GetFieldAsString(derivati, "Script").ToStdString()
                                  : std::string();
    const std::vector<std::string> righe = RigheScript(testo);
    // Filling the cells would otherwise send the grid's change signals as if the user had typed;
    // they stay blocked until the method returns.
    const QSignalBlocker blocco(grdScript);
    // Every row is rewritten, also those beyond the script, so nothing of the row shown before
    // remains: a script of 3 lines fills rows 0 to 2 and blanks rows 3 to 98.
    for (int r = 0; r < kRigheFormule; ++r) {
        const std::vector<std::string> celle =
            r < static_cast<int>(righe.size()) ? CelleFormula(righe[static_cast<std::size_t>(r)]) : std::vector<std::string>();
        for (int c = 0; c < 3; ++c) {
            const QString valore =
                c < static_cast<int>(celle.size())
                    ? condavero::ToQt(clsString(celle[static_cast<std::size_t>(c)].c_str()))
                    : QString();
            // The grid takes ownership of the new item and deletes the one it replaces.
            grdScript->setItem(r, c, new QTableWidgetItem(valore));
        }
    }
}

// Writes the grid back in the layout MostraFormule reads: three cells parted by two tabs, then
// CRLF. Blank rows are written too, so a formula keeps its row number; an empty grid is stored as
// 99 lines of 4 characters, 396 in all. The text is gathered before the data set is touched, so
// that a data change cannot refill the grid before the typed cells are read.
void TfrmCapitoli::cmdSalvaFormuleClick()
{
    std::string testo;
    for (int r = 0; r < kRigheFormule; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                testo += '\t';
            // A position without an item counts as an empty cell.
            if (const QTableWidgetItem* cella = grdScript->item(r, c))
                testo += condavero::FromQtString(cella->text()).ToStdString();
        }
        testo += "\r\n";
    }
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsString(derivato, "Script", testo);
    derivato->Post();
}

// Unless the form is read-only, the grid is saved first, so that the clipboard receives what is on
// screen and not an older Script.
void TfrmCapitoli::cmdCopiaFormuleClick()
{
    // Under reading only the formulas are copied as they are stored.
    if (!SoloLettura())
        cmdSalvaFormuleClick();
    condavero::CopiaNegliAppunti(GetFieldAsString(DerivatiCapitolo(), "Script"));
    condavero::MostraMessaggio(clsString("Ho incollato le formule negli appunti di Windows"), false, false);
}

// Replaces the whole Script of the row with the clipboard's text, not just some lines of it. No
// and Cancel both leave the row untouched. The text is stored as it comes; MostraFormule then
// splits it into rows and cells.
void TfrmCapitoli::cmdIncollaFormuleClick()
{
    if (condavero::MostraMessageBox("Vuoi incollare il testo dagli appunti di Widnows nelle formule?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsString(derivato, "Script", condavero::TestoDagliAppunti().ToStdString());
    derivato->Post();
    PostIfEditing(Master());
    MostraFormule();
}

// Works in two separate saves: the formulas go into the Script of the split row, then their
// parameters into ParametriScript of the chapter. The second can fail or be skipped while the
// first stays saved.
void TfrmCapitoli::cmdCreaFormuleClick()
{
    const std::vector<TariffaAcqua>& tariffe = TariffeAcquaRiferimento();
    vornbase::clsStrings nomi;
    for (const TariffaAcqua& tariffa : tariffe)
        nomi.AddString(clsString(tariffa.nome));
    bool scelto = false;
    // The position returned is used as an index into tariffe, so the names must be listed in that
    // same order, with none left out or sorted.
    const int posizione = ScegliDaElenco(nullptr, clsString(), nomi, false,
                                         clsString("Scegli una delle tariffe di riferimento"), nullptr, true, -1,
                                         &scelto);
    if (!scelto || posizione < 0 || posizione >= static_cast<int>(tariffe.size()))
        return;
    const TariffaAcqua& tariffa = tariffe[static_cast<std::size_t>(posizione)];
    if (condavero::MostraMessageBox(std::string("Vuoi impostare le formule in base alla tariffa '") + tariffa.nome +
                                        "'?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsString(derivato, "Script", ScriptTariffaAcqua(tariffa));
    derivato->Post();
    db::TDataSet* capitolo = Master();
    // Saving the split row marked the chapter as changed in the archive: the card reads it again before editing.
    const int corrente = IdCorrente();
    // A chapter already in edit is not read again, as that would concern its pending changes; they
    // are posted together with the parameters below.
    if (capitolo->State() == db::TDataSetState::dsBrowse) {
        RefreshDataSet(capitolo);
        // Another chapter is never given these parameters.
        if (!LocateId(capitolo, "idCapitolo", corrente)) {
            condavero::MostraMessaggio(clsString("Il Capitolo non \xE8 pi\xF9 presente: i parametri delle formule non "
                                                 "sono stati scritti."),
                                       true, false);
            return;
        }
    }
    try {
        EditRecord(capitolo);
        SetFieldAsString(capitolo, "ParametriScript", ParametriFormuleAcqua());
        capitolo->Post();
    } catch (const std::exception&) {
        // The parameters can be written by hand on their page.
        vornbase::TracciaEccezione("TfrmCapitoli::cmdCreaFormuleClick");
        // Leaves the failed edit, so that the reads below and the form find the chapter in browse
        // state.
        if (capitolo->State() != db::TDataSetState::dsBrowse)
            capitolo->Cancel();
    }
    // A chapter without a table of its own (idTabella 0) falls back on the current row of the
    // tables' list; if that gives 0 too, no readings are updated.
    int tabella = GetFieldAsInt(capitolo, "idTabella");
    if (tabella == 0 && damEsercizio != nullptr && damEsercizio->tblTabelle->Active())
        tabella = GetFieldAsInt(damEsercizio->tblTabelle, "idTabella");
    if (tabella != 0)
        Gestione.AggiornaLettureTabella(tabella, 2, 3);
    MostraFormule();
}

// A result of 0 or less means that no chapter was chosen. The choice is only put in the row, which
// stays in edit: nothing is posted here, so it can still be cancelled.
void TfrmCapitoli::cmdSottoCapitoloClick()
{
    const int scelto = ScegliCapitolo(nullptr, nullptr, clsString(), false, 0, clsString(), nullptr, 0);
    if (scelto <= 0)
        return;
    db::TDataSet* derivato = DerivatoInModifica();
    SetFieldAsInt(derivato, "IdDerivato", scelto);
}
