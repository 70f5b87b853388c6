#include "screen/forms/accounting/Capitoli.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "engine/app/context/Scelte.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/ElencaUnitaCapitolo.h"
#include "engine/business/RegoleCapitoli.h"
#include "engine/business/RiassegnaVociCapitoli.h"
#include "engine/business/SpostaRigaTabella.h"
#include "engine/business/Subentri.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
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

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <string>

using vornbase::clsString;

TfrmCapitoli* frmCapitoli = nullptr;

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kTipi[] = {
    {"U", "Uscita"},           {"E", "Entrata"},              {"R", "Versamento Rata"},
    {"V", "Versamento Unico"}, {"O", "Acconto Saldo"},        {"A", "Acconto Rata"},
    {"B", "Acconto Unico Rate"}, {"S", "Saldo precedente"},   {"F", "Accantonamento Fondo"},
    {"Z", "Utilizzo del Fondo"}, {"I", "Interessi di Mora"},  {"D", "Diviso tra Capitoli"},
    {"M", "Diviso Manualmente"}, {"C", "Mastro / Conto"}};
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

// Runs the action on every double click the widget receives.
class DoppioClicCapitolo : public QObject {
public:
    DoppioClicCapitolo(QObject* parent, std::function<void()> azione) : QObject(parent), azione_(std::move(azione)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            azione_();
        return false;
    }

private:
    std::function<void()> azione_;
};

bool Domanda(const std::string& testo)
{
    return condavero::MostraMessageBox(testo, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

// Reopens the chapters on the same chapter, filtered while a table or type filter is set.
void RiapriCapitoli(TdamEsercizio& modulo, int corrente)
{
    db::TADOTable* capitoli = modulo.tblCapitoli;
    capitoli->Close();
    capitoli->SetFiltered(modulo.idFiltroTabella != 0 || !modulo.sFiltroTipiCapitolo.IsEmpty());
    capitoli->Open();
    if (corrente != 0)
        LocateId(capitoli, "idCapitolo", corrente);
}

}  // namespace

void FiltraTipiCapitolo(bool spuntato)
{
    if (damEsercizio == nullptr)
        return;
    db::TADOTable* capitoli = damEsercizio->tblCapitoli;
    const bool aperta = capitoli->Active();
    const int corrente = aperta ? GetFieldAsInt(capitoli, "idCapitolo") : 0;
    if (spuntato) {
        // The picker answers an in-list of quoted letters; only the letters are kept.
        const std::string scelti = ScegliTipiCapitolo().ToStdString();
        std::string lettere;
        for (char c : scelti)
            if (c != '\'' && c != ',' && c != ' ')
                lettere += c;
        damEsercizio->sFiltroTipiCapitolo = clsString(lettere.c_str());
    } else {
        damEsercizio->sFiltroTipiCapitolo = clsString();
    }
    if (aperta)
        RiapriCapitoli(*damEsercizio, corrente);
    else
        capitoli->SetFiltered(damEsercizio->idFiltroTabella != 0 || !damEsercizio->sFiltroTipiCapitolo.IsEmpty());
}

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

    auto* campi = new QFormLayout(panGenerali);
    const condavero::ComponentiScheda capitolo = condavero::ComponiScheda(panGenerali, campi, master, {
        {Campo,   "txtNome",               "Nome",          "Nome"},
        {Scelta,  "radTipo",               "Tipo",          "Tipo",          {.voci = kTipi, .colonne = 3}},
        {Scelta,  "radCompetenza",         "Competenza",    "Competenza",    {.voci = kCompetenze, .colonne = 3}},
        {Nota,    nullptr,                 "Proprietario",  {},              {.pannello = "panQuote"}},
        {Campo,   "txtValPro",             nullptr,         "ValPro",        {.accanto = true}},
        {Nota,    nullptr,                 "Affittuario",   {},              {.accanto = true}},
        {Campo,   "txtValAff",             nullptr,         "ValAff",        {.accanto = true}},
        {Nota,    nullptr,                 "Usufruttuario", {},              {.accanto = true}},
        {Campo,   "txtValUsu",             nullptr,         "ValUsu",        {.accanto = true}},
        {Elenco,  "cmbTabella",            "Tabella",       "idTabella",
                  {.lista = lista(tabelle, "idTabella", "Nome"), .pannello = "panTabella"}},
        {Comando, "cmdSceltaTabella",      "...",           {},              {.accanto = true}},
        {Elenco,  "cmbGruppo",             "Gruppo",        "idGruppo",
                  {.lista = lista(gruppi, "idGruppo", "calPath"), .pannello = "panGruppo"}},
        {Comando, "cmdSceltaGruppo",       "...",           {},              {.accanto = true}},
        {Elenco,  "cmbFornitore",          "Fornitore",     "idFornitore",
                  {.lista = lista(fornitori, "idFornitore", "Ditta"), .pannello = "panFornitore"}},
        {Comando, "cmdSceltaFornitore",    "...",           {},              {.accanto = true}},
        {Campo,   "txtRiferimento",        "Riferimento",   "Riferimento"},
        {Elenco,  "cmbVoce",               "Voce Stato",    "idVoce",
                  {.lista = lista(voci, "idVoce", "Nome"), .pannello = "panVoce"}},
        {Comando, "cmdSceltaVoce",         "...",           {},              {.accanto = true}},
        {Elenco,  "cmbVoceCE",             "Voce CE",       "idVoceCE",      {.lista = lista(vociCE, "idVoceCE", "Nome")}},
        {Comando, "cmdSceltaVoceCE",       "...",           {},              {.accanto = true}},
        {Elenco,  "cmbConto",              "Cassa o c/c",   "idConto",       {.lista = lista(conti, "idConto", "Nome")}},
        {Comando, "cmdSceltaConto",        "...",           {},              {.accanto = true}},
        {Elenco,  "cmbCausale",            "Causale",       "idCausale",
                  {.lista = lista(causali, "idCausale", "Nome")}},
        {Comando, "cmdSceltaCausale",      "...",           {},              {.accanto = true}},
        {Elenco,  "cmbSottocontoDi",       "Sottoconto di", "idSottocontoDi",
                  {.lista = lista(mastri, "idCapitolo", "Nome"), .pannello = "panSottocontoDi"}},
        {Comando, "cmdSceltaSottocontoDi", "...",           {},              {.accanto = true}},
        {Spunta,  "ckAutoPagato",          "pagamento/incasso automatico", "bAutoPagato"},
        {Comando, "cmdAggiungiAlMastro",   "aggiungi Capitoli al Mastro"},
    });
    txtNome = capitolo.Di<vcl::TDBEdit>("txtNome");
    radTipo = capitolo.Di<TDBRadioGroup>("radTipo");
    radCompetenza = capitolo.Di<TDBRadioGroup>("radCompetenza");
    panQuote = capitolo.Di<QWidget>("panQuote");
    panTabella = capitolo.Di<QWidget>("panTabella");
    panGruppo = capitolo.Di<QWidget>("panGruppo");
    panFornitore = capitolo.Di<QWidget>("panFornitore");
    panVoce = capitolo.Di<QWidget>("panVoce");
    cmdSceltaTabella = capitolo.Di<vcl::TButton>("cmdSceltaTabella");
    cmdSceltaGruppo = capitolo.Di<vcl::TButton>("cmdSceltaGruppo");
    cmdSceltaFornitore = capitolo.Di<vcl::TButton>("cmdSceltaFornitore");
    cmdSceltaVoce = capitolo.Di<vcl::TButton>("cmdSceltaVoce");
    cmdSceltaVoceCE = capitolo.Di<vcl::TButton>("cmdSceltaVoceCE");
    cmdSceltaConto = capitolo.Di<vcl::TButton>("cmdSceltaConto");
    cmdSceltaCausale = capitolo.Di<vcl::TButton>("cmdSceltaCausale");
    cmdSceltaSottocontoDi = capitolo.Di<vcl::TButton>("cmdSceltaSottocontoDi");
    cmdAggiungiAlMastro = capitolo.Di<vcl::TButton>("cmdAggiungiAlMastro");
    // The arrow beside the master account goes to it.
    QWidget* sottoconto = capitolo.Di<QWidget>("panSottocontoDi");
    lblSottocontoDi = new vcl::TLabel(sottoconto);
    lblSottocontoDi->SetName(QStringLiteral("lblSottocontoDi"));
    lblSottocontoDi->SetCaption(QStringLiteral("\u2192"));
    lblSottocontoDi->SetHint(QStringLiteral("va al Mastro/Conto"));
    sottoconto->layout()->addWidget(lblSottocontoDi);
    QWidget* lblNome = campi->labelForField(txtNome);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    PrimoCampo = txtNome;

    CreaPaginaSuddivisione();

    tbsSottoconti = pag->AddPage(QStringLiteral("tbsSottoconti"), QStringLiteral("Sottoconti"));
    QVBoxLayout* sottoconti = nullptr;
    condavero::PaginaScheda(tbsSottoconti, "sottoconti del Mastro", &sottoconti);
    dbgSottoconti = new condavero::TVornDBGrid(tbsSottoconti);
    dbgSottoconti->SetName(QStringLiteral("dbgSottoconti"));
    dbgSottoconti->SetDataSource(datSottocontiView.get());
    dbgSottoconti->ReadOnly = true;
    dbgSottoconti->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 280);
    dbgSottoconti->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 50);
    sottoconti->addWidget(dbgSottoconti, 1);

    tbsOpzioni = pag->AddPage(QStringLiteral("tbsOpzioni"), QStringLiteral("Opzioni"));
    cmdCapitoloSpese = condavero::ComponiScheda(tbsOpzioni, new QFormLayout(tbsOpzioni), master, {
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
                  {.lista = lista(damCondominio != nullptr ? damCondominio->tblLavori : nullptr, "idLavoro", "Nome")}},
        {Elenco,  "cmbCapitoloSpese",   "Capitolo Spese",                                 "idCapitoloSpese",
                  {.lista = lista(tblCapitoliView.get(), "idCapitolo", "Nome")}},
        {Comando, "cmdCapitoloSpese",   "...",                                            {}, {.accanto = true}},
        {Campo,   "txtImportoSpese",    "Spese incasso",                                  "ImportoSpese"},
        {Scelta,  "dbgTipoSpese",       "Tipo spese",                                     "TipoSpese",
                  {.voci = kTipiSpese}},
    }).Di<vcl::TButton>("cmdCapitoloSpese");

    tbsAzioni = pag->AddPage(QStringLiteral("tbsAzioni"), QStringLiteral("Azioni"));
    const condavero::ComponentiScheda azioni =
        condavero::ComponiScheda(tbsAzioni, new QFormLayout(tbsAzioni), master, {
        {Nota,    nullptr,                 "azioni legate al Capitolo corrente"},
        {Comando, "cmdAssegnaVoci",        "Assegna le Voci"},
        {Comando, "cmdCambiaConto",        "Cambia il conto a tutti i Capitoli"},
        {Comando, "cmdSostituisciCausale", "Sostituisci la Causale corrente nelle Registrazioni di c/c"},
        {Comando, "cmdAssegnaLavoro",      "Assegna il Lavoro a tutti i Movimenti del Capitolo"},
        {Comando, "cmdOrdineAlfabetico",   "Imposta l'ordine alfabetico"},
        {Comando, "cmdOrdineMastro",       "Imposta l'ordine per mastro/conto"},
        {Comando, "cmdElencaUnita",        "Elenca le Unità e i Millesimi/Letture di questo Capitolo"},
    });
    cmdAssegnaVoci = azioni.Di<vcl::TButton>("cmdAssegnaVoci");
    cmdCambiaConto = azioni.Di<vcl::TButton>("cmdCambiaConto");
    cmdSostituisciCausale = azioni.Di<vcl::TButton>("cmdSostituisciCausale");
    cmdAssegnaLavoro = azioni.Di<vcl::TButton>("cmdAssegnaLavoro");
    cmdOrdineAlfabetico = azioni.Di<vcl::TButton>("cmdOrdineAlfabetico");
    cmdOrdineMastro = azioni.Di<vcl::TButton>("cmdOrdineMastro");
    cmdElencaUnita = azioni.Di<vcl::TButton>("cmdElencaUnita");

    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("Note"));
    auto* note = new QVBoxLayout(tbsNote);
    note->addWidget(new QLabel(QStringLiteral("descrizione estesa per la stampa del Bilancio"), tbsNote));
    auto* descrizione = condavero::MemoScheda(tbsNote, nullptr, master, "txtDescrizioneEstesa", "", "DescrizioneEstesa");
    descrizione->setMaximumHeight(QWIDGETSIZE_MAX);
    note->addWidget(descrizione, 1);

    // Above the list: the type filter, the table filter and the search.
    auto* filtri = new vcl::TPanel(panGrigliaAiuto);
    filtri->SetName(QStringLiteral("panFiltri"));
    panFiltri = filtri;
    auto* lineaFiltri = new QHBoxLayout(filtri);
    lineaFiltri->setContentsMargins(4, 2, 4, 2);
    lineaFiltri->setAlignment(Qt::AlignTop);
    ckFiltraPerTipo = new vcl::TCheckBox(filtri);
    ckFiltraPerTipo->SetName(QStringLiteral("ckFiltraPerTipo"));
    ckFiltraPerTipo->SetCaption(QStringLiteral("per tipo"));
    lineaFiltri->addWidget(ckFiltraPerTipo);
    cmbTabelle = new vcl::TComboBox(filtri);
    cmbTabelle->SetName(QStringLiteral("cmbTabelle"));
    cmbTabelle->SetStyle(vcl::csDropDown);
    cmbTabelle->SetHint(QStringLiteral("Seleziona la tabella oppure cancella per vederle tutte"));
    lineaFiltri->addWidget(cmbTabelle, 1);
    cmdCercaCapitolo = condavero::ComandoScheda(filtri, lineaFiltri, "cmdCercaCapitolo", "...", "ricerca capitolo");
    filtri->SetHeight(32);
    filtri->SetAlign(vcl::alTop);

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Competenza"), QStringLiteral("Competenza"), 70);
    dbg->AddColumn(QStringLiteral("calTabella"), QStringLiteral("Tabella"), 150);
    dbg->AddColumn(QStringLiteral("calGruppo"), QStringLiteral("Gruppo"), 120);
    dbg->AddColumn(QStringLiteral("calVoce"), QStringLiteral("Voce"), 120);

    if (damCondavero != nullptr) {
        tblCapitoliView->SetConnection(damCondavero->dbCondavero);
        tblSottocontiView->SetConnection(damCondavero->dbCondavero);
    }
    tblCapitoliView->Name = "tblCapitoliView";
    tblCapitoliView->SetTableName("Capitoli");
    tblCapitoliView->SetIndexFieldNames("idEsercizio;Ordine;Nome;idCapitolo");
    tblCapitoliView->MasterFields = "IdEsercizio";
    if (damCondominio != nullptr)
        tblCapitoliView->SetMasterSource(damCondominio->datEsercizi);
    tblSottocontiView->Name = "tblSottocontiView";
    tblSottocontiView->SetTableName("Capitoli");
    tblSottocontiView->SetIndexFieldNames("idSottocontoDi;Ordine;Nome");
    tblSottocontiView->ReadOnly = true;
    datSottocontiView->SetDataSet(tblSottocontiView.get());

    const auto scelta = [this](vcl::TButton* pulsante, std::function<void()> azione) {
        pulsante->OnClick = [this, azione](QObject*) {
            try {
                if (Master() != nullptr && Master()->Active())
                    azione();
            } catch (const std::exception& errore) {
                condavero::MostraEccezione(errore);
            }
        };
    };
    scelta(cmdSceltaTabella, [this] { ScegliTabella(Master(), nullptr, clsString()); });
    scelta(cmdSceltaGruppo, [this] { ScegliGruppo(Master(), nullptr, clsString(), clsString("idGruppo")); });
    scelta(cmdSceltaFornitore, [this] {
        ScegliFornitore(Master(), 0, nullptr, clsString("idFornitore"), false, nullptr, clsString());
    });
    scelta(cmdSceltaVoce, [this] { ScegliVoce(Master()); });
    scelta(cmdSceltaVoceCE, [this] { ScegliVoceCE(Master()); });
    scelta(cmdSceltaConto, [this] { ScegliConto(Master(), nullptr, clsString()); });
    scelta(cmdSceltaCausale, [this] { ScegliCausale(Master(), nullptr, clsString(), false); });
    scelta(cmdSceltaSottocontoDi, [this] {
        vornbase::clsCInts mastri;
        LoadIntsFromQuery(mastri, "select idCapitolo from Capitoli where Tipo='C' and idEsercizio=" +
                                      std::to_string(GetFieldAsInt(Master(), "idEsercizio")));
        ScegliCapitolo(Master(), nullptr, clsString("Scelta Capitolo Mastro/Conto"), false, 0,
                       clsString("idSottocontoDi"), &mastri, 0);
    });
    scelta(cmdCapitoloSpese, [this] {
        ScegliCapitolo(Master(), nullptr,
                       clsString(" da usare per registrare automaticamente le spese incasso/pagamento"), false, 0,
                       clsString("idCapitoloSpese"), nullptr, 0);
    });
    lblSottocontoDi->OnClick = [this](QObject*) { lblSottocontoDiClick(); };
    // A double click on "Nome" rebuilds the paths of the year's chapters.
    lblNome->installEventFilter(new DoppioClicCapitolo(lblNome, [] {
        const condavero::clsMouseWait attesa;
        AggiornaPercorsiCapitoli(Gestione.idEsercizio);
    }));
    dbgSottoconti->OnDblClick = [this](QObject*) { dbgSottocontiDblClick(); };
    cmdAggiungiAlMastro->OnClick = [this](QObject*) { cmdAggiungiAlMastroClick(); };
    cmdCercaCapitolo->OnClick = [this](QObject*) { cmdCercaCapitoloClick(); };
    ckFiltraPerTipo->OnClick = [this](QObject*) { ckFiltraPerTipoClick(); };
    cmbTabelle->OnEnter = [this](QObject*) { cmbTabelleEnter(); };
    cmbTabelle->OnChange = [this](QObject*) { cmbTabelleChange(); };
    cmdAssegnaVoci->OnClick = [this](QObject*) { cmdAssegnaVociClick(); };
    cmdCambiaConto->OnClick = [this](QObject*) { cmdCambiaContoClick(); };
    cmdSostituisciCausale->OnClick = [this](QObject*) { cmdSostituisciCausaleClick(); };
    cmdAssegnaLavoro->OnClick = [this](QObject*) { cmdAssegnaLavoroClick(); };
    cmdOrdineAlfabetico->OnClick = [this](QObject*) { cmdOrdineAlfabeticoClick(); };
    cmdOrdineMastro->OnClick = [this](QObject*) { cmdOrdineMastroClick(); };
    cmdElencaUnita->OnClick = [this](QObject*) { cmdElencaUnitaClick(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        if (damEsercizio != nullptr) {
            damEsercizio->idFiltroTabella = 0;
            damEsercizio->sFiltroTipiCapitolo = clsString();
            damEsercizio->tblCapitoli->SetFiltered(false);
        }
        azione = vcl::caFree;
        if (frmCapitoli == this)
            frmCapitoli = nullptr;
    };
}

TfrmCapitoli::~TfrmCapitoli()
{
    // The form's own data sets go before the base releases what it registered.
    FormDestroy();
    if (frmCapitoli == this)
        frmCapitoli = nullptr;
}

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
    CaricaTabelle();
}

int TfrmCapitoli::IdCorrente() const
{
    db::TDataSet* master = Master();
    return master != nullptr && master->Active() ? GetFieldAsInt(master, "idCapitolo") : 0;
}

void TfrmCapitoli::CaricaTabelle()
{
    QStringList nomi;
    db::TDataSet* tabelle = DbQuery("select * from Tabelle where idEsercizio=" + std::to_string(Gestione.idEsercizio) +
                                        " order by Ordine,Nome",
                                    true);
    for (; tabelle != nullptr && !tabelle->Eof(); tabelle->Next())
        nomi.push_back(condavero::ToQt(GetFieldAsString(tabelle, "Nome")));
    DbClose(tabelle);
    const QSignalBlocker blocco(cmbTabelle);
    cmbTabelle->SetItems(nomi);
    cmbTabelle->SetText(QString());
}

void TfrmCapitoli::CambioScheda(db::TField*)
{
    try {
        db::TDataSet* master = Master();
        if (master == nullptr || !master->Active()) {
            tbsSuddivisione->SetTabVisible(false);
            tbsSottoconti->SetTabVisible(false);
            cmdAggiungiAlMastro->SetVisible(false);
            return;
        }
        const bool modifica = master->State() == db::TDataSetState::dsEdit ||
                              master->State() == db::TDataSetState::dsInsert;
        const auto prima = [](const clsString& testo) { return testo.IsEmpty() ? '\0' : testo.Text()[0]; };
        char competenza = prima(GetFieldAsString(master, "Competenza"));
        const char tipo = prima(GetFieldAsString(master, "Tipo"));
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
            forza('O');
            competenzaAbilitata = false;
            fornitore = false;
            break;
        case 'C':
            forza('I');
            competenzaAbilitata = false;
            voce = false;
            fornitore = false;
            break;
        case 'D':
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
        radCompetenza->SetEnabled(competenzaAbilitata);
        panVoce->setVisible(voce);
        panFornitore->setVisible(fornitore);
        cmdSceltaFornitore->SetVisible(fornitore);
        panTabella->setVisible(true);
        panGruppo->setVisible(competenza != 'I' && competenza != 'O');
        panQuote->setVisible(competenza == 'E');
        tbsSuddivisione->SetTabVisible(tipo == 'D');
        tbsSottoconti->SetTabVisible(tipo == 'C');
        cmdAggiungiAlMastro->SetVisible(tipo == 'C');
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
    panFiltri->SetHeight(kFiltriAperto);
    try {
        CaricaTabelle();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmCapitoli::cmbTabelleChange()
{
    if (damEsercizio == nullptr)
        return;
    try {
        db::TADOTable* capitoli = damEsercizio->tblCapitoli;
        const int corrente = IdCorrente();
        capitoli->Close();
        const QString testo = cmbTabelle->Text().toLower();
        int tabella = 0;
        if (!testo.isEmpty())
            tabella = SelectInt("select idTabella from Tabelle where idEsercizio=" +
                                std::to_string(Gestione.idEsercizio) +
                                " and lower(Nome) like " + DbString(condavero::FromQtString(testo)));
        damEsercizio->idFiltroTabella = tabella;
        if (tabella == 0)
            panFiltri->SetHeight(kFiltriChiuso);
        RiapriCapitoli(*damEsercizio, corrente);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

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
    const int id = ScegliCapitolo(nullptr, nullptr, clsString(), false, 0, clsString(), nullptr, IdCorrente());
    if (id != 0)
        LocateId(Master(), "idCapitolo", id);
}

void TfrmCapitoli::cmdAggiungiAlMastroClick()
{
    const int mastro = IdCorrente();
    if (mastro == 0 || GetFieldAsString(Master(), "Tipo").Compare(clsString("C")) != 0)
        return;
    vornbase::clsCInts scelti;
    ScegliCapitolo(nullptr, &scelti, clsString(" da aggiungere al Mastro/Conto"), false, 0, clsString(), nullptr, 0);
    if (scelti.Count() == 0)
        return;
    DbExecuteByIds("update Capitoli set idSottocontoDi=" + std::to_string(mastro) + " where idCapitolo in(#ids#)",
                   scelti, 50);
    RefreshDataSet(Master());
    LocateId(Master(), "idCapitolo", mastro);
}

void TfrmCapitoli::lblSottocontoDiClick()
{
    const int mastro = Master() != nullptr && Master()->Active() ? GetFieldAsInt(Master(), "idSottocontoDi") : 0;
    if (mastro != 0)
        LocateId(Master(), "idCapitolo", mastro);
}

void TfrmCapitoli::dbgSottocontiDblClick()
{
    if (!tblSottocontiView->Active() || tblSottocontiView->Eof())
        return;
    const int id = GetFieldAsInt(tblSottocontiView.get(), "idCapitolo");
    pag->SetActivePageIndex(0);
    LocateId(Master(), "idCapitolo", id);
}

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
    const int vecchio = ScegliConto(nullptr, nullptr, clsString(" da sostituire"));
    if (vecchio == 0)
        return;
    const int nuovo = ScegliConto(nullptr, nullptr, clsString(" da utilizzare d'ora in poi"));
    if (nuovo == 0)
        return;
    DbExecute("update Capitoli set idConto=" + std::to_string(nuovo) + " where idConto=" + std::to_string(vecchio));
    const int corrente = IdCorrente();
    RefreshDataSet(Master());
    LocateId(Master(), "idCapitolo", corrente);
}

void TfrmCapitoli::cmdSostituisciCausaleClick()
{
    const int capitolo = IdCorrente();
    const int vecchia = capitolo != 0 ? GetFieldAsInt(Master(), "idCausale") : 0;
    if (vecchia == 0)
        return;
    const int nuova = ScegliCausale(Master(), nullptr, clsString(), false);
    if (nuova == 0)
        return;
    if (!Domanda("Vuoi cambiare la Causale attuale di tutte le registrazioni di incasso/pagamento legate a questo "
                 "Capitolo?"))
        return;
    DbExecute("update MovCC set idCausale=" + std::to_string(nuova) + " where MovCC.idCausale=" +
              std::to_string(vecchia) +
              " and idMovCC in(select idMovCC from MovCC inner join Movimenti on "
              "MovCC.idMovimento=Movimenti.idMovimento and Movimenti.idCapitolo=" + std::to_string(capitolo) + ")");
    if (damCondominio != nullptr && damCondominio->tblMovCC->Active())
        RefreshDataSet(damCondominio->tblMovCC);
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
}

void TfrmCapitoli::cmdAssegnaLavoroClick()
{
    const condavero::clsMouseWait attesa;
    const int capitolo = IdCorrente();
    const int lavoro = capitolo != 0 ? GetFieldAsInt(Master(), "idLavoro") : 0;
    if (lavoro == 0)
        return;
    if (!Domanda("Questa opzione assegna il Lavoro detraibile a tutti i Movimenti che richiamano il Capitolo "
                 "selezionato.\n\nProcedo?"))
        return;
    DbExecute("update Movimenti set idLavoro=" + std::to_string(lavoro) + " where idCapitolo=" +
              std::to_string(capitolo));
    condavero::MostraMessaggio(clsString("Fatto"), false, false);
}

void TfrmCapitoli::cmdOrdineAlfabeticoClick()
{
    DbExecute("update Capitoli set Ordine=0 where idEsercizio=" + std::to_string(Gestione.idEsercizio));
    RefreshDataSet(Master());
}

void TfrmCapitoli::cmdOrdineMastroClick()
{
    const condavero::clsMouseWait attesa;
    RiordinaCapitoli(Gestione.idEsercizio);
    RefreshDataSet(Master());
}

void TfrmCapitoli::cmdElencaUnitaClick()
{
    if (IdCorrente() != 0)
        ElencaMillesimiCapitolo(IdCorrente());
}

vcl::TForm* NuovoCapitoli()
{
    frmCapitoli = new TfrmCapitoli();
    return frmCapitoli;
}
