/*
 * Builds and drives the card for editing the chapters of a financial year. The constructor
 * composes the pages, the list columns, the filter panel and the lookup tables; FormCreate
 * registers the data sets and fills the table filter; CambioScheda then fits the controls to the
 * current row's Tipo and Competenza. The list filters are shared state held in damEsercizio:
 * handlers set idFiltroTabella or sFiltroTipiCapitolo, RiapriCapitoli reopens tblCapitoli on the
 * same chapter, and closing the form clears both. Commands that run SQL write straight to the
 * tables and stop when EsitoAvvisato answers false; those that change Capitoli then refresh the
 * Master.
 */
#include "screen/forms/accounting/Capitoli.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/ElencaUnitaCapitolo.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/RiassegnaVociCapitoli.h"
#include "engine/routines/SpostaRigaTabella.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Progress.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>

#include <functional>
#include <string>

using condavero::SuSchedaAperta;
using vornbase::clsString;

// Set by NuovoCapitoli and cleared both when the form closes and when it is destroyed, so code
// that reads it must allow for null.
TfrmCapitoli* frmCapitoli = nullptr;

namespace {

using condavero::VoceScelta;

// The first string is the letter stored in the Tipo field, the second only the caption.
// CambioScheda switches on these letters and the master account query tests Tipo='C', so a caption
// can be reworded freely, but a changed letter would no longer match stored rows or those tests.
constexpr VoceScelta kTipi[] = {
    {"U", "Uscita"},           {"E", "Entrata"},              {"R", "Versamento Rata"},
    {"V", "Versamento Unico"}, {"O", "Acconto Saldo"},        {"A", "Acconto Rata"},
    {"B", "Acconto Unico Rate"}, {"S", "Saldo precedente"},   {"F", "Accantonamento Fondo"},
    {"Z", "Utilizzo del Fondo"}, {"I", "Interessi di Mora"},  {"D", "Diviso tra Capitoli"},
    {"M", "Diviso Manualmente"}, {"C", "Mastro / Conto"}};
// Stored in Competenza. CambioScheda relies on three of the letters: 'O' and 'I' hide the group,
// 'E' shows the three quota fields.
constexpr VoceScelta kCompetenze[] = {{"O", "Personale"},    {"I", "Indefinita"},  {"E", "Entrambi/Mista"},
                                      {"P", "Proprietario"}, {"A", "Affittuario"}, {"U", "Usufruttuario"}};
constexpr VoceScelta kSegni[] = {{"1", "Segno Positivo (entrata)"}, {"-1", "Negativo (uscita)"}, {"0", "Indefinito"}};
constexpr VoceScelta kSegniVoce[] = {{"1", "somma alla Voce di Stato Patrimoniale"},
                                     {"-1", "sottrai alla Voce di Stato Patrimoniale"}};
constexpr VoceScelta kTipiSpese[] = {{"0", "non applicare le spese di incasso"},
                                     {"1", "addebita le spese di incasso"},
                                     {"-1", "addebitale e sottraile dal totale incassato"},
                                     {"-2", "sottrai le spese senza addebitarle"}};

// Height of the filters' panel while the table box is in use, and once it filters nothing.
constexpr int kFiltriAperto = 158;
constexpr int kFiltriChiuso = 36;

// True only for an explicit Yes. No and Cancel both count as a refusal, so a caller needs just one
// test before it writes.
bool Domanda(const std::string& testo)
{
    return condavero::MostraMessageBox(testo, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

// Reopens the chapters on the same chapter, filtered while a table or type filter is set.
void RiapriCapitoli(TdamEsercizio& modulo, int corrente)
{
    // The table is closed before the flag changes and opened afterwards, so the rows are read
    // again under the new criteria. Only the on/off flag is set here, from the module's two filter
    // fields: with idFiltroTabella 0 and no type letters it is false and the whole list returns.
    db::TADOTable* capitoli = modulo.tblCapitoli;
    capitoli->Close();
    capitoli->SetFiltered(modulo.idFiltroTabella != 0 || !modulo.sFiltroTipiCapitolo.IsEmpty());
    capitoli->Open();
    // Reopening loses the row position, hence the return by id. A `corrente` of 0 means there was
    // no current chapter, and the table stays where Open left it.
    if (corrente != 0)
        TornaSuId(capitoli, "idCapitolo", corrente, "RiapriCapitoli");
}

}  // namespace

// Sets or clears the type filter shared through damEsercizio. Ticked, it asks for the types and
// keeps their letters; unticked, it empties the filter. The table filter is left alone, so the two
// can be in force together.
void FiltraTipiCapitolo(bool spuntato)
{
    if (damEsercizio == nullptr)
        return;
    db::TADOTable* capitoli = damEsercizio->tblCapitoli;
    const bool aperta = capitoli->Active();
    // Read before anything closes the table, because afterwards there is no current row to take
    // the id from.
    const int corrente = aperta ? GetFieldAsInt(capitoli, "idCapitolo") : 0;
    if (spuntato) {
        // The picker answers an in-list of quoted letters; only the letters are kept.
        const std::string scelti = ScegliTipiCapitolo().ToStdString();
        std::string lettere;
        // An answer of 'U','E' with its quotes and comma becomes UE. An answer holding no letters
        // leaves the string empty, which RiapriCapitoli treats as no type filter.
        for (char c : scelti)
            if (c != '\'' && c != ',' && c != ' ')
                lettere += c;
        damEsercizio->sFiltroTipiCapitolo = clsString(lettere.c_str());
    } else {
        damEsercizio->sFiltroTipiCapitolo = clsString();
    }
    // An open table is reopened so the list changes at once. A closed one stays closed and only
    // has its flag set, ready for whoever opens it next.
    if (aperta)
        RiapriCapitoli(*damEsercizio, corrente);
    else
        capitoli->SetFiltered(damEsercizio->idFiltroTabella != 0 || !damEsercizio->sFiltroTipiCapitolo.IsEmpty());
}

// The form owns its two extra tables and their data sources through unique_ptr. The pages composed
// below keep raw pointers to those sources, so the sources have to exist before any page is built,
// which the initializer list guarantees.
TfrmCapitoli::TfrmCapitoli(QWidget* owner)
    : TfrmMDIScheda(owner), tblCapitoliView(std::make_unique<db::TADOTable>()),
      tblSottocontiView(std::make_unique<db::TADOTable>()), datSottocontiView(std::make_unique<db::TDataSource>()),
      datCapitoliDerivati(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmCapitoli"));
    SetCaption(QStringLiteral("Capitoli"));
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("dati del Capitolo - conto/sottoconto"));
    pag->setTabText(0, QStringLiteral("Capitolo"));
    db::TDataSource* master = datMaster.get();

    // Has to come before the lines below: it fills txtNome and the picker buttons through their
    // .in pointers, and those lines dereference them.
    condavero::ComponiForm(panGenerali, master, PaginaCapitolo());
    // A double click on "Nome" rebuilds the paths of the year's chapters, for those who may write.
    QWidget* lblNome = static_cast<QFormLayout*>(panGenerali->layout())->labelForField(txtNome);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    // The cast to QFormLayout is unchecked. It holds as long as PaginaCapitolo returns a
    // form-shaped module for this panel; composing the page with another kind of layout would make
    // labelForField undefined behaviour.
    condavero::SuDoppioClic(lblNome, [] {
        const condavero::clsMouseWait attesa;
        AggiornaPercorsiCapitoli(Gestione.idEsercizio);
    }, true);
    PrimoCampo = txtNome;
    // The rows' panels hold their components: the quotas' first caption, the pickers' buttons.
    panQuote = panQuote->parentWidget();
    panTabella = cmdSceltaTabella->parentWidget();
    panGruppo = cmdSceltaGruppo->parentWidget();
    panFornitore = cmdSceltaFornitore->parentWidget();
    panVoce = cmdSceltaVoce->parentWidget();

    CreaPaginaSuddivisione();

    using enum condavero::TipoRiga;
    // The pages keep pointers to tabs that CambioScheda shows and hides by type. The grid of
    // sub-accounts is read-only and fed by its own view, so browsing it does not move the chapter
    // shown on the card.
    condavero::ComponiPagine(pag, master, {
        {"tbsSottoconti", "Sottoconti", condavero::Colonna({
            condavero::Pezzo({Titolo, nullptr, "sottoconti del Mastro"}),
            condavero::Modulo({}),
            condavero::Griglia("dbgSottoconti", datSottocontiView.get(), {{"Nome", "Nome", 280}, {"Tipo", "Tipo", 50}},
                               {.in = &dbgSottoconti, .solaLettura = true,
                                .doppioClic = [this] { dbgSottocontiDblClick(); }}),
        }, {.margini = 4}), &tbsSottoconti},
        {"tbsOpzioni", "Opzioni", PaginaOpzioni(), &tbsOpzioni},
        {"tbsAzioni", "Azioni", PaginaAzioni(), &tbsAzioni},
        {"tbsNote", "Note", condavero::Colonna({
            condavero::Pezzo({TestoFisso, nullptr, "descrizione estesa per la stampa del Bilancio"}),
            condavero::Pezzo({Memo, "txtDescrizioneEstesa", nullptr, "DescrizioneEstesa",
                              {.altezza = QWIDGETSIZE_MAX}}, 1),
        }), &tbsNote},
    });

    // Above the list, docked on the list's panel: the type filter, the table filter and the search.
    condavero::ComponiForm(panGrigliaAiuto, nullptr, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltri", &panFiltri, [](vcl::TPanel& pannello) {
            pannello.SetHeight(32);
            pannello.SetAlign(vcl::alTop);
        }, condavero::Linea({
            condavero::Pezzo({Casella, "ckFiltraPerTipo", "per tipo", {},
                              {.in = &ckFiltraPerTipo, .clic = [this] { ckFiltraPerTipoClick(); }}}),
            condavero::Componente<vcl::TComboBox>("cmbTabelle", &cmbTabelle, [this](vcl::TComboBox& c) {
                // csDropDown keeps the box editable, which the filter needs: erasing the text is
                // how the user goes back to seeing every table, as the hint says.
                c.SetStyle(vcl::csDropDown);
                c.SetHint(QStringLiteral("Seleziona la tabella oppure cancella per vederle tutte"));
                c.OnEnter = [this](QObject*) { cmbTabelleEnter(); };
                c.OnChange = [this](QObject*) { cmbTabelleChange(); };
            }, 1),
            condavero::Pezzo({Comando, "cmdCercaCapitolo", "...", {},
                              {.in = &cmdCercaCapitolo, .clic = [this] { cmdCercaCapitoloClick(); },
                               .suggerimento = "ricerca capitolo"}}),
        }, {.bordi = {4, 2, 4, 2}})),
    }));
    // The panel grows from 32 to 158 pixels when the table box is entered. Aligning the layout to
    // the top keeps the row of filters in place instead of centring it in the taller panel.
    panFiltri->layout()->setAlignment(Qt::AlignTop);

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Competenza"), QStringLiteral("Competenza"), 70);
    dbg->AddColumn(QStringLiteral("calTabella"), QStringLiteral("Tabella"), 150);
    dbg->AddColumn(QStringLiteral("calGruppo"), QStringLiteral("Gruppo"), 120);
    dbg->AddColumn(QStringLiteral("calVoce"), QStringLiteral("Voce"), 120);

    // Without damCondavero the tables get a null connection, a case CambioScheda tests before
    // opening the sub-accounts. tblCapitoliView follows the current year through its master link,
    // while tblSottocontiView has no link and depends on the filter that CambioScheda gives it.
    condavero::CollegaDati(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr, {
        {.dati = tblCapitoliView.get(), .nome = "tblCapitoliView", .tabella = "Capitoli",
         .indice = "idEsercizio;Ordine;Nome;idCapitolo",
         .master = damCondominio != nullptr ? damCondominio->datEsercizi : nullptr, .campiMaster = "IdEsercizio"},
        {.dati = tblSottocontiView.get(), .nome = "tblSottocontiView", .tabella = "Capitoli",
         .indice = "idSottocontoDi;Ordine;Nome", .solaLettura = true, .fonte = datSottocontiView.get()},
    });

    // The handler already installed is copied and called first, so assigning OnClose extends the
    // base behaviour instead of replacing it.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        // The filters live in the shared module, not in the form. Left set, they would go on
        // narrowing tblCapitoli for other users of the module after this card has gone.
        if (damEsercizio != nullptr) {
            damEsercizio->idFiltroTabella = 0;
            damEsercizio->sFiltroTipiCapitolo = clsString();
            damEsercizio->tblCapitoli->SetFiltered(false);
        }
        // caFree makes closing destroy the form, which suits NuovoCapitoli creating it without an
        // owner. It is set after the earlier handler has run, so it overrides any action that
        // handler chose.
        azione = vcl::caFree;
        // The comparison matters when a second card has been created meanwhile: closing the older
        // one must not clear the pointer to the newer.
        if (frmCapitoli == this)
            frmCapitoli = nullptr;
    };
}

// Describes the main page as rows bound to Master fields, each lookup followed by a "..." button
// that opens the matching picker on the same row. The .in entries fill the members that the
// constructor and CambioScheda use later, and .accanto puts a control beside the previous one.
condavero::Elemento TfrmCapitoli::PaginaCapitolo()
{
    // Each lookup falls back to null when its data module does not exist, so the page can be
    // described without dereferencing a missing module.
    db::TDataSet* tabelle = damEsercizio != nullptr ? damEsercizio->tblTabelle : nullptr;
    db::TDataSet* gruppi = damCondominio != nullptr ? damCondominio->tblGruppi : nullptr;
    db::TDataSet* fornitori = damCondavero != nullptr ? damCondavero->tblFornitori : nullptr;
    db::TDataSet* voci = damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblVoci") : nullptr;
    db::TDataSet* vociCE = damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblVociCE") : nullptr;
    db::TDataSet* conti =
        damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblContiView") : nullptr;
    db::TDataSet* causali =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblCausaliView") : nullptr;
    db::TDataSet* mastri = damEsercizio != nullptr ? damEsercizio->tblCapConti : nullptr;
    const auto lista = [this](db::TDataSet* elenco, const char* chiave, const char* mostra) {
        return condavero::ListaDi(fonti_, elenco, chiave, mostra);
    };
    using enum condavero::TipoRiga;
    return condavero::Modulo({
        {Campo,     "txtNome",               "Nome",          "Nome",          {.in = &txtNome}},
        {Scelta,    "radTipo",               "Tipo",          "Tipo",
                    {.in = &radTipo, .voci = kTipi, .colonne = 3}},
        {Scelta,    "radCompetenza",         "Competenza",    "Competenza",
                    {.in = &radCompetenza, .voci = kCompetenze, .colonne = 3}},
        {Nota,      nullptr,                 "Proprietario",  {},
                    {.in = &panQuote, .pannello = "panQuote"}},
        {Campo,     "txtValPro",             nullptr,         "ValPro",        {.accanto = true}},
        {Nota,      nullptr,                 "Affittuario",   {},              {.accanto = true}},
        {Campo,     "txtValAff",             nullptr,         "ValAff",        {.accanto = true}},
        {Nota,      nullptr,                 "Usufruttuario", {},              {.accanto = true}},
        {Campo,     "txtValUsu",             nullptr,         "ValUsu",        {.accanto = true}},
        {Elenco,    "cmbTabella",            "Tabella",       "idTabella",
                    {.lista = lista(tabelle, "idTabella", "Nome"), .pannello = "panTabella"}},
        {Comando,   "cmdSceltaTabella",      "...",           {},
                    {.in = &cmdSceltaTabella,
                     .clic = SuSchedaAperta(this, [this] {
                         static_cast<void>(ScegliTabella(Master(), nullptr, clsString()));
                     }),
                     .scrive = true, .accanto = true}},
        {Elenco,    "cmbGruppo",             "Gruppo",        "idGruppo",
                    {.lista = lista(gruppi, "idGruppo", "calPath"), .pannello = "panGruppo"}},
        {Comando,   "cmdSceltaGruppo",       "...",           {},
                    {.in = &cmdSceltaGruppo, .clic = SuSchedaAperta(this, [this] {
                         static_cast<void>(ScegliGruppo(Master(), nullptr, clsString(), clsString("idGruppo")));
                     }), .scrive = true, .accanto = true}},
        {Elenco,    "cmbFornitore",          "Fornitore",     "idFornitore",
                    {.lista = lista(fornitori, "idFornitore", "Ditta"), .pannello = "panFornitore"}},
        {Comando,   "cmdSceltaFornitore",    "...",           {},
                    {.in = &cmdSceltaFornitore, .clic = SuSchedaAperta(this, [this] {
                         static_cast<void>(ScegliFornitore(Master(), 0, nullptr, clsString("idFornitore"), false,
                                                           nullptr, clsString()));
                     }), .scrive = true, .accanto = true}},
        {Campo,     "txtRiferimento",        "Riferimento",   "Riferimento"},
        {Elenco,    "cmbVoce",               "Voce Stato",    "idVoce",
                    {.lista = lista(voci, "idVoce", "Nome"), .pannello = "panVoce"}},
        {Comando,   "cmdSceltaVoce",         "...",           {},
                    {.in = &cmdSceltaVoce,
                     .clic = SuSchedaAperta(this, [this] { static_cast<void>(ScegliVoce(Master())); }),
                     .scrive = true, .accanto = true}},
        {Elenco,    "cmbVoceCE",             "Voce CE",       "idVoceCE",
                    {.lista = lista(vociCE, "idVoceCE", "Nome")}},
        {Comando,   "cmdSceltaVoceCE",       "...",           {},
                    {.in = &cmdSceltaVoceCE,
                     .clic = SuSchedaAperta(this, [this] { static_cast<void>(ScegliVoceCE(Master())); }),
                     .scrive = true, .accanto = true}},
        {Elenco,    "cmbConto",              "Cassa o c/c",   "idConto",
                    {.lista = lista(conti, "idConto", "Nome")}},
        {Comando,   "cmdSceltaConto",        "...",           {},
                    {.in = &cmdSceltaConto,
                     .clic = SuSchedaAperta(this, [this] {
                         static_cast<void>(ScegliConto(Master(), nullptr, clsString()));
                     }),
                     .scrive = true, .accanto = true}},
        {Elenco,    "cmbCausale",            "Causale",       "idCausale",
                    {.lista = lista(causali, "idCausale", "Nome")}},
        {Comando,   "cmdSceltaCausale",      "...",           {},
                    {.in = &cmdSceltaCausale, .clic = SuSchedaAperta(this, [this] {
                         static_cast<void>(ScegliCausale(Master(), nullptr, clsString(), false));
                     }), .scrive = true, .accanto = true}},
        {Elenco,    "cmbSottocontoDi",       "Sottoconto di", "idSottocontoDi",
                    {.lista = lista(mastri, "idCapitolo", "Nome"), .pannello = "panSottocontoDi"}},
        {Comando,   "cmdSceltaSottocontoDi", "...",           {},
                    {.in = &cmdSceltaSottocontoDi, .clic = SuSchedaAperta(this, [this] {
                         // Restricts the picker to chapters of type 'C' in the same year as the
                         // current row. The year comes from the row itself and not from Gestione,
                         // and the list is queried at each click, so a master account added since
                         // the form was opened is included.
                         vornbase::clsCInts idMastri;
                         LoadIntsFromQuery(idMastri, "select idCapitolo from Capitoli where Tipo='C' and idEsercizio=" +
                                                      std::to_string(GetFieldAsInt(Master(), "idEsercizio")));
                         static_cast<void>(ScegliCapitolo(Master(), nullptr, clsString("Scelta Capitolo Mastro/Conto"),
                                                          false, 0, clsString("idSottocontoDi"), &idMastri, 0));
                     }), .scrive = true, .accanto = true}},
        // The arrow beside the master account goes to it.
        {Etichetta, "lblSottocontoDi",       "\u2192",        {},
                    {.in = &lblSottocontoDi, .clic = [this] { lblSottocontoDiClick(); }, .accanto = true,
                     .suggerimento = "va al Mastro/Conto"}},
        {Spunta,    "ckAutoPagato",          "pagamento/incasso automatico", "bAutoPagato"},
        {Comando,   "cmdAggiungiAlMastro",   "aggiungi Capitoli al Mastro", {},
                    {.in = &cmdAggiungiAlMastro, .clic = [this] { cmdAggiungiAlMastroClick(); }, .scrive = true}},
    });
}

// Describes the advanced options. The expense chapter is looked up in tblCapitoliView, a separate
// cursor on the same table, so the type and table filters set on tblCapitoli do not shorten that
// list.
condavero::Elemento TfrmCapitoli::PaginaOpzioni()
{
    using enum condavero::TipoRiga;
    return condavero::Modulo({
        {Nota,    nullptr,              "informazioni per personalizzazione avanzata"},
        {Spunta,  "ckDettaglio",        "Bilancio dettagliato",                           "bDettaglio"},
        {Spunta,  "ckStampaDaPagare",   "Stampa il da pagare nel Consuntivo",             "bStampaDaPagare"},
        {Scelta,  "optSegno",           "Segno",                                          "Segno", {.voci = kSegni}},
        {Scelta,  "rdgSegnoVoce",       "SegnoVoce",                                      "SegnoVoce",
                  {.voci = kSegniVoce}},
        {Spunta,  "ckNoPersona",        "Ignora la Persona nei Movimenti (script acqua)", "bNoPersona"},
        {Campo,   "txtOrdine",          "Ordine",                                         "Ordine"},
        {Campo,   "txtIncremento",      "Incremento % preventivo",                        "Incremento"},
        {Spunta,  "ckImpostaNoRiparto", "Movimenti \"no riparto\"",                       "bImpostaNoRiparto"},
        {Spunta,  "ckStampaNeiBilanci", "Stampa nei Bilanci",                             "bStampaNeiBilanci"},
        {Elenco,  "cmbLavoro",          "Lavoro",                                         "idLavoro",
                  {.lista = condavero::ListaDi(fonti_, damCondominio != nullptr ? damCondominio->tblLavori : nullptr,
                                               "idLavoro", "Nome")}},
        {Elenco,  "cmbCapitoloSpese",   "Capitolo Spese",                                 "idCapitoloSpese",
                  {.lista = condavero::ListaDi(fonti_, tblCapitoliView.get(), "idCapitolo", "Nome")}},
        {Comando, "cmdCapitoloSpese",   "...",                                            {},
                  {.in = &cmdCapitoloSpese, .clic = SuSchedaAperta(this, [this] {
                       static_cast<void>(ScegliCapitolo(
                           Master(), nullptr,
                           clsString(" da usare per registrare automaticamente le spese incasso/pagamento"), false, 0,
                           clsString("idCapitoloSpese"), nullptr, 0));
                   }), .scrive = true, .accanto = true}},
        {Campo,   "txtImportoSpese",    "Spese incasso",                                  "ImportoSpese"},
        {Scelta,  "dbgTipoSpese",       "Tipo spese",                                     "TipoSpese",
                  {.voci = kTipiSpese}},
    });
}

// Describes the buttons for bulk operations. Those that change data carry .scrive; cmdElencaUnita,
// which only lists, does not. A new command that writes should carry the flag as well.
condavero::Elemento TfrmCapitoli::PaginaAzioni()
{
    using enum condavero::TipoRiga;
    return condavero::Modulo({
        {Nota,    nullptr,                 "azioni legate al Capitolo corrente"},
        {Comando, "cmdAssegnaVoci",        "Assegna le Voci", {},
                  {.in = &cmdAssegnaVoci, .clic = [this] { cmdAssegnaVociClick(); }, .scrive = true}},
        {Comando, "cmdCambiaConto",        "Cambia il conto a tutti i Capitoli", {},
                  {.in = &cmdCambiaConto, .clic = [this] { cmdCambiaContoClick(); }, .scrive = true}},
        {Comando, "cmdSostituisciCausale", "Sostituisci la Causale corrente nelle Registrazioni di c/c", {},
                  {.in = &cmdSostituisciCausale, .clic = [this] { cmdSostituisciCausaleClick(); }, .scrive = true}},
        {Comando, "cmdAssegnaLavoro",      "Assegna il Lavoro a tutti i Movimenti del Capitolo", {},
                  {.in = &cmdAssegnaLavoro, .clic = [this] { cmdAssegnaLavoroClick(); }, .scrive = true}},
        {Comando, "cmdOrdineAlfabetico",   "Imposta l'ordine alfabetico", {},
                  {.in = &cmdOrdineAlfabetico, .clic = [this] { cmdOrdineAlfabeticoClick(); }, .scrive = true}},
        {Comando, "cmdOrdineMastro",       "Imposta l'ordine per mastro/conto", {},
                  {.in = &cmdOrdineMastro, .clic = [this] { cmdOrdineMastroClick(); }, .scrive = true}},
        {Comando, "cmdElencaUnita",        "Elenca le Unità e i Millesimi/Letture di questo Capitolo", {},
                  {.in = &cmdElencaUnita, .clic = [this] { cmdElencaUnitaClick(); }}},
    });
}

TfrmCapitoli::~TfrmCapitoli()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    // Repeats the check made on closing because a form can also be deleted without being closed,
    // for instance by its owner.
    if (frmCapitoli == this)
        frmCapitoli = nullptr;
}

// Registers the data sets the card uses, then runs the base creation step and fills the table
// filter. The repeated module checks keep a fixed registration order, which merging the blocks
// would alter. tblSottocontiView is left out: CambioScheda opens it only for a chapter of type
// 'C'.
void TfrmCapitoli::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblCapitoli);
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblCapitoliDerivati"));
        RegistraDataSet(damEsercizio->tblCapConti);
        RegistraDataSet(damEsercizio->tblTabelle);
    }
    if (damCondominio != nullptr) {
        RegistraDataSet(damCondominio->tblGruppi);
        RegistraDataSet(damCondominio->tblEsercizi);
        RegistraDataSet(damCondominio->tblGestioni);
    }
    if (damCondavero != nullptr)
        RegistraDataSet(damCondavero->tblFornitori);
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblVoci"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblVociCE"));
    }
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    if (damCondavero != nullptr)
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblCausaliView"));
    RegistraDataSet(tblCapitoliView.get());
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->tblLavori);
    TfrmMDIScheda::FormCreate();
    // Last, since it needs nothing from the registrations, only the combo box built by the
    // constructor and the current year in Gestione.
    CaricaTabelle();
}

// The id of the chapter on the card, or 0 when there is no Master or it is closed. Callers take 0
// as "nothing selected" and must ask before they close or refresh the data set.
int TfrmCapitoli::IdCorrente() const
{
    db::TDataSet* master = Master();
    return master != nullptr && master->Active() ? GetFieldAsInt(master, "idCapitolo") : 0;
}

// Refills the table box with the names of the current year's tables and blanks its text. It does
// not touch idFiltroTabella, so refilling alone never changes which chapters are listed.
void TfrmCapitoli::CaricaTabelle()
{
    QStringList nomi;
    // The test on null comes first in the ordering so that tables without an Ordine stay together
    // instead of mixing with the numbered ones; within each group Ordine and then Nome decide.
    db::TDataSet* tabelle = DbQuery("select * from Tabelle where idEsercizio=" + std::to_string(Gestione.idEsercizio) +
                                        " order by (Ordine is not null),Ordine,Nome",
                                    true);
    for (; tabelle != nullptr && !tabelle->Eof(); tabelle->Next())
        nomi.push_back(condavero::ToQt(GetFieldAsString(tabelle, "Nome")));
    DbCloseTollerato(tabelle, "TfrmCapitoli::CaricaTabelle");
    // Silences the combo box's signals while its items and text are replaced, so that refilling is
    // not taken for a choice by the user. The blocker lifts itself when the method ends.
    const QSignalBlocker blocco(cmbTabelle);
    cmbTabelle->SetItems(nomi);
    cmbTabelle->SetText(QString());
}

// Fits the card to the current row. The type fixes which Competenza values are allowed and which
// panels, tabs and buttons make sense. Fields are written only while the row is being edited or
// inserted; while browsing, only the controls change.
void TfrmCapitoli::CambioScheda(db::TField*)
{
    try {
        db::TDataSet* master = Master();
        // With no open Master there is no type to go by, so the parts that belong to particular
        // types are hidden and nothing is read.
        if (master == nullptr || !master->Active()) {
            tbsSuddivisione->SetTabVisible(false);
            tbsSottoconti->SetTabVisible(false);
            cmdAggiungiAlMastro->SetVisible(false);
            return;
        }
        const bool modifica = master->State() == db::TDataSetState::dsEdit ||
                              master->State() == db::TDataSetState::dsInsert;
        // Gives the first character of the text, or '\0' when it is empty. Indexing is thus
        // limited to non-empty text, and a row without a Tipo falls to the default case with
        // everything enabled.
        const auto prima = [](const clsString& testo) { return testo.IsEmpty() ? '\0' : testo.Text()[0]; };
        char competenza = prima(GetFieldAsString(master, "Competenza"));
        const char tipo = prima(GetFieldAsString(master, "Tipo"));
        // Imposes a Competenza. In edit, a row of type 'R' holding 'P' gets 'O' written to the
        // field and the local copy follows. While browsing, neither changes, so the panels below
        // reflect the stored 'P'. The comparison avoids writing a value that is already there.
        const auto forza = [&](char valore) {
            if (competenza != valore && modifica)
                SetFieldAsChar(master, "Competenza", valore);
            if (modifica)
                competenza = valore;
        };
        bool competenzaAbilitata = true;
        bool voce = true;
        bool fornitore = true;
        switch (tipo) {
        case 'A':
        case 'I':
        case 'O':
        case 'R':
        case 'S':
        case 'V':
            // These types belong to the person in person: Competenza is fixed to 'O', its choice
            // is locked, and the supplier is hidden.
            forza('O');
            competenzaAbilitata = false;
            fornitore = false;
            break;
        case 'C':
            // A master account only groups other chapters, so besides locking Competenza on 'I' it
            // hides both the balance sheet item and the supplier.
            forza('I');
            competenzaAbilitata = false;
            voce = false;
            fornitore = false;
            break;
        case 'D':
            // Two values are allowed here, so the choice stays enabled and is corrected only when
            // it falls outside them: in edit 'E' becomes 'I', while 'O' is kept.
            if (competenza != 'O' && competenza != 'I')
                forza('I');
            break;
        case 'F':
        case 'Z': fornitore = false; break;
        case 'M':
            forza('I');
            competenzaAbilitata = false;
            break;
        default: break;
        }
        // Both states are set on every pass, not just the hidden one, because the controls still
        // carry what the previous row left. Moving from type 'C' to 'U' has to bring the item and
        // the supplier back.
        radCompetenza->SetEnabled(competenzaAbilitata);
        panVoce->setVisible(voce);
        panFornitore->setVisible(fornitore);
        cmdSceltaFornitore->SetVisible(fornitore);
        panTabella->setVisible(true);
        // Uses the local copy, already updated by `forza`, so in edit the group and quota panels
        // match the imposed value without rereading the field. For 'E' both show; for 'P', 'A' and
        // 'U' only the group does.
        panGruppo->setVisible(competenza != 'I' && competenza != 'O');
        panQuote->setVisible(competenza == 'E');
        tbsSuddivisione->SetTabVisible(tipo == 'D');
        tbsSottoconti->SetTabVisible(tipo == 'C');
        cmdAggiungiAlMastro->SetVisible(tipo == 'C');
        // The view is closed before its filter changes and reopened for the current master:
        // chapter 12 gives idSottocontoDi=12. The connection test covers a form created without
        // the database module.
        if (tipo == 'C' && tblSottocontiView->Connection() != nullptr) {
            tblSottocontiView->Close();
            tblSottocontiView->SetFilter("idSottocontoDi=" + std::to_string(IdCorrente()));
            tblSottocontiView->SetFiltered(true);
            tblSottocontiView->Open();
        }
    } catch (...) {
        // The card shows what it could work out.
        vornbase::TracciaEccezione("TfrmCapitoli::CambioScheda");
    }
}

// Moves the current chapter by `step` places among those of the year. The filter on idEsercizio
// keeps other years' chapters out of the renumbering, and SpostaRigaTabella does the work on the
// Ordine field.
void TfrmCapitoli::RiordinaRiga(int step)
{
    const condavero::clsMouseWait attesa;
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Capitoli";
    richiesta.filtro = "idEsercizio=" + std::to_string(Gestione.idEsercizio);
    richiesta.chiave = "idCapitolo";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmCapitoli::cmbTabelleEnter()
{
    // Makes room before loading, then reloads the names at each entry, so tables added or renamed
    // while the card is open appear in the list.
    panFiltri->SetHeight(kFiltriAperto);
    try {
        CaricaTabelle();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Turns the text of the box into a table id and reopens the chapters filtered by it. Blank text
// skips the query and leaves the id at 0, which removes the table filter; a type filter in force
// still applies through RiapriCapitoli.
void TfrmCapitoli::cmbTabelleChange()
{
    if (damEsercizio == nullptr)
        return;
    try {
        db::TADOTable* capitoli = damEsercizio->tblCapitoli;
        // Taken before Close, since IdCorrente answers 0 for a closed Master and the position
        // would be lost.
        const int corrente = IdCorrente();
        capitoli->Close();
        const QString testo = cmbTabelle->Text().toLower();
        int tabella = 0;
        // Both sides are lowercased so that case does not matter. The text passes through
        // TestoLike before DbString quotes it; the escape character declared in the SQL is '!', so
        // a change to one has to be matched in the other.
        if (!testo.isEmpty())
            tabella = SelectInt("select idTabella from Tabelle where idEsercizio=" +
                                std::to_string(Gestione.idEsercizio) +
                                " and lower(Nome) like " +
                                DbString(clsString::FromStdString(
                                    condavero::TestoLike(condavero::FromQtString(testo).ToStdString()))) +
                                " escape '!'");
        damEsercizio->idFiltroTabella = tabella;
        // The panel shrinks only when no table is selected. With a filter active it keeps its open
        // height.
        if (tabella == 0)
            panFiltri->SetHeight(kFiltriChiuso);
        RiapriCapitoli(*damEsercizio, corrente);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

// Calls SalvaOpzioni first, outside the try, then applies the new state of the box. A failure
// while picking types or reopening the list is shown as a message instead of leaving the handler.
void TfrmCapitoli::ckFiltraPerTipoClick()
{
    SalvaOpzioni();
    try {
        FiltraTipiCapitolo(ckFiltraPerTipo->Checked());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmCapitoli::cmdCercaCapitoloClick()
{
    // Called without a data set to write to, the picker is used only for the id it returns, with
    // the current chapter passed in. The beep tells the user that the chosen chapter could not be
    // located among the Master's rows.
    const int id = ScegliCapitolo(nullptr, nullptr, clsString(), false, 0, clsString(), nullptr, IdCorrente());
    if (id > 0 && !LocateId(Master(), "idCapitolo", id))
        condavero::EmettiBeep();
}

// Makes the chosen chapters sub-accounts of the current one, provided it is of type 'C'. The type
// is tested again although CambioScheda hides the button for other types, because a wrong parent
// would be written to every chosen row.
void TfrmCapitoli::cmdAggiungiAlMastroClick()
{
    const int mastro = IdCorrente();
    if (mastro == 0 || GetFieldAsString(Master(), "Tipo").Compare(clsString("C")) != 0)
        return;
    vornbase::clsCInts scelti;
    const int scelto = ScegliCapitolo(nullptr, &scelti, clsString(" da aggiungere al Mastro/Conto"), false, 0,
                                      clsString(), nullptr, 0);
    // Both tests are needed: a negative result ends the command, and so does an empty selection,
    // which would leave nothing to put in the in(...) list.
    if (scelto < 0 || scelti.Count() == 0)
        return;
    if (!EsitoAvvisato(DbExecuteByIds("update Capitoli set idSottocontoDi=" + std::to_string(mastro) +
                                          " where idCapitolo in(#ids#)",
                                      scelti, 50)))
        return;
    RefreshDataSet(Master());
    // The refresh can move the cursor, so the card goes back to the master account, whose id was
    // saved at the start.
    TornaSuId(Master(), "idCapitolo", mastro, "TfrmCapitoli::cmdAggiungiAlMastroClick");
}

void TfrmCapitoli::lblSottocontoDiClick()
{
    // A closed Master and a chapter without a master account both give 0, and the arrow then does
    // nothing, without a beep. The beep is kept for a master account that exists but cannot be
    // located.
    const int mastro = Master() != nullptr && Master()->Active() ? GetFieldAsInt(Master(), "idSottocontoDi") : 0;
    if (mastro != 0 && !LocateId(Master(), "idCapitolo", mastro))
        condavero::EmettiBeep();
}

void TfrmCapitoli::dbgSottocontiDblClick()
{
    if (!tblSottocontiView->Active() || tblSottocontiView->Eof())
        return;
    // The id is read before the Master moves: a new current row leads CambioScheda to close or
    // refilter this same view, after which its current row would be a different one.
    const int id = GetFieldAsInt(tblSottocontiView.get(), "idCapitolo");
    pag->SetActivePageIndex(0);
    if (!LocateId(Master(), "idCapitolo", id))
        condavero::EmettiBeep();
}

// The question comes before the wait cursor, so the user answers with the normal pointer.
// RiassegnaVociCapitoli then works on the whole current year, not just the chapter on the card.
void TfrmCapitoli::cmdAssegnaVociClick()
{
    if (!Domanda("Assegno le Voci di Stato Patrimoniale a tutti i Capitoli?"))
        return;
    const condavero::clsMouseWait attesa;
    RiassegnaVociCapitoli(Gestione.idEsercizio, true);
}

void TfrmCapitoli::cmdCambiaContoClick()
{
    if (!Domanda("Questa opzione cambia il conto corrente/cassa dei Capitoli. Si dovr\xE0 prima scegliere quale conto "
                 "sostituire (ad esempio: Conto corrente 2012) e poi quello nuovo da assegnare (ad esempio: Conto "
                 "corrente 2013)"))
        return;
    // Two pickers in sequence, the account to replace and then its successor. Both run before the
    // update, so giving up at either one, a result of 0 or less, leaves the data as it was.
    const int vecchio = ScegliConto(nullptr, nullptr, clsString(" da sostituire"));
    if (vecchio <= 0)
        return;
    const int nuovo = ScegliConto(nullptr, nullptr, clsString(" da utilizzare d'ora in poi"));
    if (nuovo <= 0)
        return;
    if (!EsitoAvvisato(DbExecute("update Capitoli set idConto=" + std::to_string(nuovo) +
                                 " where idConto=" + std::to_string(vecchio))))
        return;
    const int corrente = IdCorrente();
    RefreshDataSet(Master());
    TornaSuId(Master(), "idCapitolo", corrente, "TfrmCapitoli::cmdCambiaContoClick");
}

void TfrmCapitoli::cmdSostituisciCausaleClick()
{
    const int capitolo = IdCorrente();
    // The old causale is read before the picker opens because the picker is handed the Master
    // itself and could change idCausale there. The update needs the earlier value to find the
    // entries to convert. A chapter without a causale has nothing to replace.
    const int vecchia = capitolo != 0 ? GetFieldAsInt(Master(), "idCausale") : 0;
    if (vecchia == 0)
        return;
    const int nuova = ScegliCausale(Master(), nullptr, clsString(), false);
    if (nuova <= 0)
        return;
    if (!Domanda("Vuoi cambiare la Causale attuale di tutte le registrazioni di incasso/pagamento legate a questo "
                 "Capitolo?"))
        return;
    if (!EsitoAvvisato(DbExecute("update MovCC set idCausale=" + std::to_string(nuova) +
                                 " where MovCC.idCausale=" + std::to_string(vecchia) +
                                 " and idMovCC in(select idMovCC from MovCC inner join Movimenti on "
                                 "MovCC.idMovimento=Movimenti.idMovimento and Movimenti.idCapitolo=" +
                                 std::to_string(capitolo) + ")")))
        return;
    // The update went round the data set, so an open tblMovCC would go on showing the old causale.
    // A closed one needs nothing, as it will read the new values when opened.
    if (damCondominio != nullptr && damCondominio->tblMovCC->Active())
        RefreshDataSet(damCondominio->tblMovCC);
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
}

void TfrmCapitoli::cmdAssegnaLavoroClick()
{
    const condavero::clsMouseWait attesa;
    const int capitolo = IdCorrente();
    const int lavoro = capitolo != 0 ? GetFieldAsInt(Master(), "idLavoro") : 0;
    // Without a chapter, or with a chapter that has no Lavoro, the command ends here, so it cannot
    // be used to clear the Lavoro from movements.
    if (lavoro == 0)
        return;
    if (!Domanda("Questa opzione assegna il Lavoro detraibile a tutti i Movimenti che richiamano il Capitolo "
                 "selezionato.\n\nProcedo?"))
        return;
    // The only condition is the chapter, so movements that already had a different Lavoro are
    // overwritten too.
    if (!EsitoAvvisato(DbExecute("update Movimenti set idLavoro=" + std::to_string(lavoro) +
                                 " where idCapitolo=" + std::to_string(capitolo))))
        return;
    condavero::MostraMessaggio(clsString("Fatto"), false, false);
}

// Gives every chapter of the year the same Ordine, 0. An index such as Ordine;Nome then finds no
// difference in its first part and falls through to the name. The manual order is lost, not set
// aside.
void TfrmCapitoli::cmdOrdineAlfabeticoClick()
{
    if (!EsitoAvvisato(
            DbExecute("update Capitoli set Ordine=0 where idEsercizio=" + std::to_string(Gestione.idEsercizio))))
        return;
    RefreshDataSet(Master());
}

void TfrmCapitoli::cmdOrdineMastroClick()
{
    const condavero::clsMouseWait attesa;
    // RiordinaCapitoli works by year id and not through the form's data set, so the Master is
    // refreshed afterwards to show the new sequence.
    RiordinaCapitoli(Gestione.idEsercizio);
    RefreshDataSet(Master());
}

void TfrmCapitoli::cmdElencaUnitaClick()
{
    if (IdCorrente() != 0)
        ElencaMillesimiCapitolo(IdCorrente());
}

// Creates the card without an owner and records it in frmCapitoli. Each call makes a new form and
// does not look for one already open; closing the form frees it through caFree, so the caller
// should not keep the returned pointer beyond that.
vcl::TForm* NuovoCapitoli()
{
    frmCapitoli = new TfrmCapitoli();
    return frmCapitoli;
}
