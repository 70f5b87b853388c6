#include "screen/forms/registry/Assemblee.h"

#include "engine/data/TestoDatabase.h"
#include "engine/app/context/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/Assemblee.h"
#include "engine/business/RegoleSql.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

#include <exception>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmAssemblee* frmAssemblee = nullptr;

namespace {

constexpr condavero::VoceScelta kTipiAssemblea[] = {{"0", "&Ordinaria"}, {"1", "&Straordinaria"}};
constexpr condavero::VoceScelta kConvocazioni[] = {{"1", "&Prima"}, {"2", "&Seconda"}};
constexpr const char* kMacro[] = {"#data# data dell'assemblea",
                                  "#luogo# luogo dell'assemblea",
                                  "#presidente# presidente dell'assemblea",
                                  "#segretario# segreatario dell'assemblea",
                                  "#tipo# ordinaria/straordinaria",
                                  "#convocazione# prima/seconda convocazione",
                                  "#amministratore# noem dell'amministratore in carica"};
// The vote buttons with their numbers.
constexpr struct {
    const char* Nome;
    const char* Testo;
    int Numero;
} kPulsantiVoto[] = {{"cmdFavorevole", "&Favorevole", 0}, {"cmdContrario", "&Contrario", 1},
                     {"cmdAstenuto", "&Astenuto", 2},      {"cmdAssenteVoto", "- assente", 3},
                     {"cmdNonDato", "?", 4},               {"cmdLeggi", "leggi", -1}};

bool VuotoAssemblea(const db::TDataSet* ds)
{
    return ds == nullptr || !ds->Active() || ds->IsEmpty();
}

bool Conferma(const std::string& domanda)
{
    return condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
           vcl::IDYES;
}

// The outcome shows as words whatever the column's type in the database.
void EsitoInParole(db::TDataSet* ds)
{
    if (db::TField* approvata = ds != nullptr ? ds->FindField("Approvata") : nullptr)
        approvata->OnGetText = [](const db::TField* field, std::string& testo, bool display) {
            if (display && !field->IsNull())
                testo = field->AsBoolean() ? "S\xc3\xac" : "No";
        };
}

// The presence shows as words, not 1 and 0.
void PresenzaInParole(db::TDataSet* ds)
{
    if (db::TField* presente = ds != nullptr ? ds->FindField("Presente") : nullptr)
        presente->OnGetText = [](const db::TField* field, std::string& testo, bool display) {
            if (display && !field->IsNull())
                testo = field->AsInteger() != 0 ? "S\xc3\xac" : "No";
        };
}

void Riapri(db::TDataSet* ds)
{
    if (ds != nullptr && ds->Active())
        RefreshDataSet(ds);
}

}  // namespace

TfrmAssemblee::TfrmAssemblee(QWidget* owner)
    : TfrmMDIScheda(owner), sqlSomme(std::make_unique<db::TADOQuery>()), sqlCerca(std::make_unique<db::TADOQuery>())
{
    SetName(QStringLiteral("frmAssemblee"));
    SetCaption(QStringLiteral("Assemblee "));
    HelpKeyword = QStringLiteral("Assemblee");
    resize(1250, 760);
    panTab->SetWidth(720);
    lbDati->SetCaption(QStringLiteral("dati dell'Assemblea"));
    pag->setTabText(0, QStringLiteral("&Assemblea"));
    db::TDataSource* master = datMaster.get();

    sqlSomme->Name = "sqlSomme";
    sqlSomme->SetConnection(condavero::ConnessioneMovimenti());
    sqlSomme->ReadOnly = true;
    datSomme_ = condavero::FonteDi(sqlSomme.get());
    sqlCerca->Name = "sqlCerca";
    sqlCerca->SetConnection(condavero::ConnessioneMovimenti());
    sqlCerca->ReadOnly = true;
    datCerca_ = condavero::FonteDi(sqlCerca.get());
    tblTabelleView = condavero::TabellaPropria("tblTabelleView", "Tabelle",
                                               DelModulo<db::TDataSource>(damCondominio, "datEsercizi"),
                                               "IdEsercizio", "idEsercizio;Ordine;Nome;idTabella");
    db::TDataSource* delibere =
        fonti_.emplace_back(condavero::FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblDelibereAssemblea"))).get();
    db::TDataSource* voti =
        fonti_.emplace_back(condavero::FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblVotiDelibera"))).get();
    db::TDataSource* partecipanti =
        fonti_.emplace_back(condavero::FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblPersoneAssemblea"))).get();
    const condavero::ListaScelta tabelle =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damEsercizio, "tblTabelle"), "idTabella", "Nome");
    const condavero::ListaScelta tabelleView = condavero::ListaDi(fonti_, tblTabelleView.get(), "idTabella", "Nome");
    const condavero::ListaScelta gruppi =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblGruppi"), "idGruppo", "Nome");
    const condavero::ListaScelta tipiDelibere = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoDelibere"), "idTipoDelibere", "Descrizione");
    const condavero::ListaScelta persone =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondominio, "tblPersone"), "idPersona", "Nominativo");

    using enum condavero::TipoRiga;

    // The meeting
    const condavero::ComponentiScheda assemblea = condavero::ComponiScheda(panGenerali, new QFormLayout(panGenerali),
                                                                           master, {
        {Campo,   "txtData",       "Data 1a conv.",  "Data"},
        {Campo,   "txtQuando",     "Ora 1a conv.",   "Quando"},
        {Campo,   "txtLuogo",      "Luogo 1a conv.", "Luogo"},
        {Campo,   "txtPresidente", "Presidente",     "Presidente"},
        {Campo,   "txtSegretario", "Segretario",     "Segretario"},
        {Elenco,  "lkcmbTabella",  "Tabella",        "IdTabella",
                  {.lista = tabelle,
                   .suggerimento = "Tabella dalla quale acquisire i millesimi per il calcolo dell'approvazione"}},
        {Scelta,  "rdgTipo",       "Tipo",           "Tipo", {.voci = kTipiAssemblea, .colonne = 2}},
        {Scelta,  "rdgConvocazione", "Convocazione", "Convocazione",
                  {.voci = kConvocazioni, .colonne = 2, .accanto = true}},
        {Campo,   "txtData2",      "Data 2a conv.",  "Data2"},
        {Campo,   "txtQuando2",    "Ora 2a conv.",   "Quando2"},
        {Campo,   "txtLuogo2",     "Luogo 2a conv",  "Luogo2"},
        {Elenco,  "lkcmbGruppo",   "Gruppo",         "idGruppo",
                  {.lista = gruppi, .suggerimento = "Gruppo dal quale selezionare le unit\xc3\xa0 (se vuoto = tutte)"}},
        {Comando, "cmdAggiornaPartecipanti", "Aggiorna partecipanti e millesimi"},
        {Comando, "cmdCancellaAssenti",      "Cancella gli assenti dalle delibere"},
    });
    PrimoCampo = assemblea.Di<vcl::TDBEdit>("txtData");
    cmdAggiornaPartecipanti = assemblea.Di<vcl::TButton>("cmdAggiornaPartecipanti");
    cmdCancellaAssenti = assemblea.Di<vcl::TButton>("cmdCancellaAssenti");

    // Resolutions, with their own pages
    tbsDelibere = pag->AddPage(QStringLiteral("tbsDelibere"), QStringLiteral("Delibere"));
    auto* colonnaDelibere = new QVBoxLayout(tbsDelibere);
    colonnaDelibere->setContentsMargins(0, 0, 0, 0);
    pagDelibere = new vcl::TPageControl(tbsDelibere);
    pagDelibere->SetName(QStringLiteral("pagDelibere"));
    colonnaDelibere->addWidget(pagDelibere);

    tbsDelibera = pagDelibere->AddPage(QStringLiteral("tbsDelibera"), QStringLiteral("Delibera"));
    const condavero::ComponentiScheda delibera = condavero::ComponiScheda(
        tbsDelibera, condavero::PaginaScheda(tbsDelibera, "delibera dell'Assemblea"), delibere, {
        {Navigatore, "dbnavDelibere"},
        {Elenco,  "lkcmbTipoDelibera", "Tipo",  "IdTipoDelibera", {.lista = tipiDelibere}},
        {Comando, "cmdTipoDelibere",   "...",   {}, {.accanto = true}},
        {Spunta,  "ckApprovata",       "Approvata", "Approvata"},
        {Campo,   "txtTitolo",         "Titolo", "TitoloDelibera"},
        {Testo,   "memDelibera",       "Testo",  "Delibera", {.altezza = 160}},
        {Spunta,  "ckStampaVotazione", "Stampa la votazione", "bStampaVotazione"},
        {Spunta,  "ckStampaEsito",     "Stampa l'esito della votazione", "bStampaEsitoVotazione"},
        {Elenco,  "lkcmbTabellaDelibera", "Tabella", "idTabella",
                  {.lista = tabelleView,
                   .suggerimento = "Tabella specifica, se non si usa quella predefinita dell'Assemblea"}},
        {Campo,   "txtOrdine",         "Ordine", "Ordine"},
    });
    cmdTipoDelibere = delibera.Di<vcl::TButton>("cmdTipoDelibere");

    tbsTesto = pagDelibere->AddPage(QStringLiteral("tbsTesto"), QStringLiteral("Testo"));
    condavero::ComponiScheda(tbsTesto, condavero::PaginaScheda(tbsTesto, "testo della delibera"), delibere, {
        {Testo, "memTestoDelibera", "Testo", "Delibera"},
    });

    tbsVotazione = pagDelibere->AddPage(QStringLiteral("tbsVotazione"), QStringLiteral("Votazione"));
    QVBoxLayout* colonnaVoti = nullptr;
    QFormLayout* campiVoti = condavero::PaginaScheda(tbsVotazione, "votazione della delibera", &colonnaVoti);
    condavero::ComponiScheda(tbsVotazione, campiVoti, voti, {
        {Navigatore, "dbnavVoti"},
    });
    auto* comandiVoti = new QHBoxLayout();
    cmdTuttiFavorevoli = condavero::ComandoScheda(tbsVotazione, comandiVoti, "cmdTuttiFavorevoli", "Tutti Favorevoli");
    cmdTuttiContrari = condavero::ComandoScheda(tbsVotazione, comandiVoti, "cmdTuttiContrari", "Tutti Contrari");
    cmdAggiungiPersone = condavero::ComandoScheda(tbsVotazione, comandiVoti, "cmdAggiungiPersone", "+ Persone");
    cmdTogliAssenti = condavero::ComandoScheda(tbsVotazione, comandiVoti, "cmdTogliAssenti", "- Assenti");
    cmdAggiornaVoti = condavero::ComandoScheda(tbsVotazione, comandiVoti, "cmdAggiornaVoti", "Aggiorna");
    cmdCercaVoto = condavero::ComandoScheda(tbsVotazione, comandiVoti, "cmdCercaVoto", "Cerca");
    comandiVoti->addStretch(1);
    colonnaVoti->addLayout(comandiVoti);
    dbgVoti = new condavero::TVornDBGrid(tbsVotazione);
    dbgVoti->SetName(QStringLiteral("dbgVoti"));
    dbgVoti->SetDataSource(voti);
    dbgVoti->ReadOnly = true;
    dbgVoti->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 240);
    dbgVoti->AddColumn(QStringLiteral("calVoto"), QStringLiteral("Voto"), 90);
    dbgVoti->AddColumn(QStringLiteral("MillesimiVoto"), QStringLiteral("Millesimi"), 90);
    colonnaVoti->addWidget(dbgVoti, 1);
    auto* totali = new QFormLayout();
    colonnaVoti->addLayout(totali);
    condavero::ComponiScheda(tbsVotazione, totali, delibere, {
        {Campo, "txtPersoneFavorevoli",   "Persone favorevoli",   "PersoneFavorevoli",   {.solaLettura = true}},
        {Campo, "txtPersoneVotanti",      "Persone votanti",      "PersoneVotanti",      {.solaLettura = true}},
        {Campo, "txtMillesimiFavorevoli", "Millesimi favorevoli", "MillesimiFavorevoli", {.solaLettura = true}},
        {Campo, "txtMillesimiVotanti",    "Millesimi votanti",    "MillesimiVotanti",    {.solaLettura = true}},
    });
    auto* pulsantiVoto = new QHBoxLayout();
    for (const auto& pulsante : kPulsantiVoto) {
        vcl::TButton* voto = condavero::ComandoScheda(tbsVotazione, pulsantiVoto, pulsante.Nome, pulsante.Testo);
        voto->setProperty("numero", pulsante.Numero);
        const int numero = pulsante.Numero;
        voto->OnClick = [this, numero](QObject*) { cmdVotoClick(numero); };
        cmdVoti.push_back(voto);
    }
    pulsantiVoto->addStretch(1);
    colonnaVoti->addLayout(pulsantiVoto);

    tbsCercaDelibere = pagDelibere->AddPage(QStringLiteral("tbsCercaDelibere"), QStringLiteral("Cerca"));
    QVBoxLayout* colonnaCerca = nullptr;
    const condavero::ComponentiScheda cerca = condavero::ComponiScheda(
        tbsCercaDelibere, condavero::PaginaScheda(tbsCercaDelibere, "cerca le delibere di tutte le Assemblee",
                                                  &colonnaCerca),
        nullptr, {
        {Edit,    "txtCercaTesto", "Testo delibera"},
        {Comando, "cmdCercaTesto", "Cerca", {}, {.accanto = true}},
        {Edit,    "txtCercaTipo",  "Tipo delibera"},
        {Comando, "cmdCercaTipo",  "Cerca", {}, {.accanto = true}},
    });
    txtCercaTesto = cerca.Di<vcl::TEdit>("txtCercaTesto");
    txtCercaTipo = cerca.Di<vcl::TEdit>("txtCercaTipo");
    cmdCercaTesto = cerca.Di<vcl::TButton>("cmdCercaTesto");
    cmdCercaTipo = cerca.Di<vcl::TButton>("cmdCercaTipo");
    dbgCerca = new condavero::TVornDBGrid(tbsCercaDelibere);
    dbgCerca->SetName(QStringLiteral("dbgCerca"));
    dbgCerca->SetDataSource(datCerca_.get());
    dbgCerca->ReadOnly = true;
    dbgCerca->AddColumn(QStringLiteral("Delibera"), QStringLiteral("Delibera"), 260);
    dbgCerca->AddColumn(QStringLiteral("Approvata"), QStringLiteral("Approvata"), 60);
    dbgCerca->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Tipo"), 160);
    colonnaCerca->addWidget(dbgCerca, 1);

    tbsNoteDelibera = pagDelibere->AddPage(QStringLiteral("tbsNoteDelibera"), QStringLiteral("Note"));
    condavero::ComponiScheda(tbsNoteDelibera, condavero::PaginaScheda(tbsNoteDelibera, "note della delibera"),
                             delibere, {
        {Memo, "memNoteDelibera", "Note", "Note", {.altezza = 200}},
    });

    // Agenda
    tbsOdg = pag->AddPage(QStringLiteral("tbsOdg"), QStringLiteral("O.d.g."));
    QVBoxLayout* colonnaOdg = nullptr;
    QFormLayout* campiOdg =
        condavero::PaginaScheda(tbsOdg, "ordine del giorno da stampare in testa al verbale", &colonnaOdg);
    cmbMacro = new vcl::TComboBox(tbsOdg);
    cmbMacro->SetName(QStringLiteral("cmbMacro"));
    QStringList macro;
    for (const char* voce : kMacro)
        macro << QString::fromUtf8(voce);
    cmbMacro->SetItems(macro);
    cmbMacro->setPlaceholderText(QStringLiteral("scegli il codice che vuoi inserire..."));
    cmbMacro->SetItemIndex(-1);
    campiOdg->addRow(QStringLiteral("Macro"), cmbMacro);
    memOdg = new vcl::TDBRichEdit(tbsOdg);
    memOdg->SetName(QStringLiteral("memOdg"));
    memOdg->SetDataSource(master);
    memOdg->SetDataField(QStringLiteral("Odg"));
    colonnaOdg->addWidget(memOdg, 1);

    // Participants
    tbsPartecipanti = pag->AddPage(QStringLiteral("tbsPartecipanti"), QStringLiteral("Partecipanti"));
    QVBoxLayout* colonnaPartecipanti = nullptr;
    QFormLayout* campiPartecipanti =
        condavero::PaginaScheda(tbsPartecipanti, "partecipanti all'Assemblea", &colonnaPartecipanti);
    const condavero::ComponentiScheda partecipante =
        condavero::ComponiScheda(tbsPartecipanti, campiPartecipanti, partecipanti, {
        {Navigatore, "dbnavPartecipanti"},
        {Elenco,  "lkcmbPersona",  "Persona",   "idPersona", {.lista = persone}},
        {Comando, "cmdSceltaPersona", "...",    {}, {.accanto = true}},
        {Comando, "cmdCercaPersona",  "?",      {}, {.accanto = true}},
        {Spunta,  "ckPresente",    "S\xc3\xac", "Presente", {.etichetta = "Presente"}},
        {Campo,   "txtMillesimi",  "Millesimi", "Millesimi"},
        {Campo,   "txtDelegato",   "Delegato",  "Delegato"},
        {Comando, "cmdPresente",   "&Presente"},
        {Comando, "cmdAssente",    "&Assente",  {}, {.accanto = true}},
        {Comando, "cmdRileggi",    "&Rileggi",  {}, {.accanto = true}},
    });
    cmdSceltaPersona = partecipante.Di<vcl::TButton>("cmdSceltaPersona");
    cmdCercaPersona = partecipante.Di<vcl::TButton>("cmdCercaPersona");
    cmdPresente = partecipante.Di<vcl::TButton>("cmdPresente");
    cmdAssente = partecipante.Di<vcl::TButton>("cmdAssente");
    cmdRileggi = partecipante.Di<vcl::TButton>("cmdRileggi");
    dbgPartecipanti = new condavero::TVornDBGrid(tbsPartecipanti);
    dbgPartecipanti->SetName(QStringLiteral("dbgPartecipanti"));
    dbgPartecipanti->SetDataSource(partecipanti);
    dbgPartecipanti->SetStripes();
    dbgPartecipanti->AddColumn(QStringLiteral("calPersona"), QStringLiteral("Persona"), 220).ReadOnly = true;
    dbgPartecipanti->AddColumn(QStringLiteral("Millesimi"), QStringLiteral("Millesimi"), 90);
    dbgPartecipanti->AddColumn(QStringLiteral("Delegato"), QStringLiteral("Delegato"), 140);
    dbgPartecipanti->AddColumn(QStringLiteral("Presente"), QStringLiteral("Presente"), 60);
    dbgPartecipanti->AddColumn(QStringLiteral("Note"), QStringLiteral("Note"), 160);
    // The thousandths of an absent participant are greyed.
    dbgPartecipanti->OnSelectBackColor = [](QObject*, int col, int, db::TDataSet* ds, vcl::TColor& fondo,
                                            vcl::TColor&) {
        if (col == 1 + condavero::TVornDBGrid::FixedCols && GetFieldAsInt(ds, "Presente") == 0)
            fondo = vcl::RGB(192, 192, 192);
    };
    colonnaPartecipanti->addWidget(dbgPartecipanti, 1);
    auto* somme = new QFormLayout();
    colonnaPartecipanti->addLayout(somme);
    const condavero::ComponentiScheda totaliPresenti = condavero::ComponiScheda(tbsPartecipanti, somme,
                                                                                datSomme_.get(), {
        {Campo,   "txtPresenti",       "Numero di presenti",          "Presenti",       {.solaLettura = true}},
        {Campo,   "txtSommaMillesimi", "Somma millesimi dei presenti", "SommaMillesimi", {.solaLettura = true}},
        {Comando, "cmdSomme",          "aggiorna",                    {},               {.accanto = true}},
    });
    cmdSomme = totaliPresenti.Di<vcl::TButton>("cmdSomme");

    tbsConclusioni = pag->AddPage(QStringLiteral("tbsConclusioni"), QStringLiteral("Conclusioni"));
    condavero::ComponiScheda(tbsConclusioni,
                             condavero::PaginaScheda(tbsConclusioni, "conclusioni da stampare in calce al verbale"),
                             master, {
        {Testo, "memConclusioni", "Conclusioni", "Conclusioni"},
    });

    tbsAllegati = pag->AddPage(QStringLiteral("tbsAllegati"), QStringLiteral("Allegati"));
    auto* allegati = new QVBoxLayout(tbsAllegati);
    allegati->setContentsMargins(0, 0, 0, 0);
    frAllegati = new condavero::TfraAllegati(tbsAllegati);
    allegati->addWidget(frAllegati);

    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("Note"));
    condavero::ComponiScheda(tbsNote,
                             condavero::PaginaScheda(tbsNote, "note libere per l'amministratore da non stampare"),
                             master, {
        {Testo, "memNote", "Note", "Note"},
    });

    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("Luogo"), QStringLiteral("Luogo"), 200);
    grdDelibere = new condavero::TVornDBGrid(panGrigliaAiuto);
    grdDelibere->SetName(QStringLiteral("grdDelibere"));
    grdDelibere->SetDataSource(delibere);
    grdDelibere->ReadOnly = true;
    grdDelibere->AddColumn(QStringLiteral("TitoloDelibera"), QStringLiteral("Titolo"), 220);
    grdDelibere->AddColumn(QStringLiteral("Approvata"), QStringLiteral("Approvata"), 70);
    grdDelibere->SetHeight(200);
    grdDelibere->SetAlign(vcl::alBottom);

    cmdAggiornaPartecipanti->OnClick = [this](QObject*) { cmdAggiornaPartecipantiClick(); };
    cmdCancellaAssenti->OnClick = [this](QObject*) { cmdCancellaAssentiClick(); };
    cmdTipoDelibere->OnClick = [](QObject*) { ApriForm(clsString("frmTipoDelibere")); };
    cmdTuttiFavorevoli->OnClick = [this](QObject*) { cmdTuttiClick(true); };
    cmdTuttiContrari->OnClick = [this](QObject*) { cmdTuttiClick(false); };
    cmdAggiungiPersone->OnClick = [this](QObject*) { cmdAggiungiPersoneClick(); };
    cmdTogliAssenti->OnClick = [this](QObject*) { cmdTogliAssentiClick(); };
    cmdAggiornaVoti->OnClick = [this](QObject*) { cmdAggiornaVotiClick(); };
    cmdCercaVoto->OnClick = [this](QObject*) { cmdCercaVotoClick(); };
    cmdCercaTesto->OnClick = [this](QObject*) { cmdCercaDeliberaClick(true); };
    cmdCercaTipo->OnClick = [this](QObject*) { cmdCercaDeliberaClick(false); };
    cmdSceltaPersona->OnClick = [this](QObject*) { cmdSceltaPersonaClick(); };
    cmdCercaPersona->OnClick = [this](QObject*) { cmdCercaPersonaClick(); };
    cmdPresente->OnClick = [this](QObject*) { cmdPresenzaClick(1); };
    cmdAssente->OnClick = [this](QObject*) { cmdPresenzaClick(0); };
    cmdRileggi->OnClick = [this](QObject*) { cmdRileggiClick(); };
    cmdSomme->OnClick = [this](QObject*) { cmdSommeClick(); };
    cmbMacro->OnChange = [this](QObject*) { cmbMacroChange(); };
    dbgVoti->OnKeyPress = [this](QObject*, QChar& tasto) {
        if ((tasto == QChar(13) || tasto == QChar(10)) && !VuotoAssemblea(Voti())) {
            tasto = QChar();
            Voti()->Next();
        }
    };
    pag->OnChange = [this](QObject*) { pagAssembleeChange(); };
    pagDelibere->OnChange = [this](QObject*) { pagDelibereChange(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmAssemblee == this)
            frmAssemblee = nullptr;
    };
}

TfrmAssemblee::~TfrmAssemblee()
{
    FormDestroy();
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmAssemblee == this)
        frmAssemblee = nullptr;
}

void TfrmAssemblee::FormCreate()
{
    if (damCondominio != nullptr) {
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAssemblee"));
        RegistraDataSet(damCondominio->tblPersone);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersoneAssemblea"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblDelibereAssemblea"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblVotiDelibera"));
        RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblTabelle"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblGruppi"));
        RegistraDataSet(tblTabelleView.get());
        RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiAssemblea"));
    }
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoDelibere"));
    TfrmMDIScheda::FormCreate();
    if (damCondominio != nullptr)
        frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondominio, "tblAllegatiAssemblea"));
    EsitoInParole(Delibere());
    PresenzaInParole(Partecipanti());
    if (db::TDataSet* assemblee = Master(); !VuotoAssemblea(assemblee)) {
        if (db::TField* field = assemblee->FindField("Data"))
            field->DisplayFormat = "dd/mm/yyyy";
        assemblee->Last();
    }
}

db::TDataSet* TfrmAssemblee::Partecipanti() const
{
    return DelModulo<db::TADOTable>(damCondominio, "tblPersoneAssemblea");
}

db::TDataSet* TfrmAssemblee::Delibere() const
{
    return DelModulo<db::TADOTable>(damCondominio, "tblDelibereAssemblea");
}

db::TDataSet* TfrmAssemblee::Voti() const
{
    return DelModulo<db::TADOTable>(damCondominio, "tblVotiDelibera");
}

int TfrmAssemblee::IdAssemblea() const
{
    db::TDataSet* assemblee = Master();
    return VuotoAssemblea(assemblee) ? 0 : GetFieldAsInt(assemblee, "idAssemblea");
}

void TfrmAssemblee::LeggiNome(db::TDataSet* righe)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr || !app->IsVoiceActive() || VuotoAssemblea(righe))
        return;
    app->Speak(clsString(), true);
    app->Speak(GetFieldAsString(righe, "calPersona"), false);
}

void TfrmAssemblee::cmdVotoClick(int numero)
{
    db::TDataSet* voti = Voti();
    if (VuotoAssemblea(voti))
        return;
    try {
        if (numero >= 0 && numero < static_cast<int>(sizeof(kCodiciVoto)) - 1) {
            // The recount after the post reads the votes again: the next one is found from the voter's row.
            const int voto = GetFieldAsInt(voti, "idVotoDelibera");
            EditRecord(voti);
            SetFieldAsString(voti, "Voto", std::string(1, kCodiciVoto[numero]));
            voti->Post();
            if (GetFieldAsInt(voti, "idVotoDelibera") != voto)
                LocateId(voti, "idVotoDelibera", voto);
            voti->Next();
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    LeggiNome(voti);
}

void TfrmAssemblee::cmdTuttiClick(bool favorevoli)
{
    if (!Conferma(std::string("Metto tutti i voti ") + (favorevoli ? "FAVOREVOLI" : "CONTRARI") + "?"))
        return;
    db::TDataSet* voti = Voti();
    const int delibera = VuotoAssemblea(voti) ? 0 : GetFieldAsInt(voti, "idDeliberaAssemblea");
    if (delibera == 0)
        return;
    const int assemblea = IdAssemblea();
    const condavero::clsMouseWait attesa;
    // Every vote of the resolution but the absentees' with its recount, or nothing: an absent owner never votes.
    if (!regole::InUnaTransazione([&] {
            return DbExecute(std::string("update VotoDelibera set Voto='") + (favorevoli ? "F" : "C") +
                             "' where idDeliberaAssemblea=" + regole::Id(delibera) +
                             " and coalesce(Voto,'?')<>'-' and idPersonaAssemblea not in(select idPersonaAssemblea "
                             "from PersoneAssemblea where idAssemblea=" + regole::Id(assemblea) +
                             " and coalesce(Presente,0)=0)") >= 0 &&
                   VerificaApprovazioneDelibere(assemblea);
        }))
        condavero::MostraMessaggio(clsString("Non riesco a cambiare i voti della delibera: nulla \xE8 cambiato."),
                                   true, false);
    Riapri(voti);
    Riapri(Delibere());
}

void TfrmAssemblee::cmdAggiungiPersoneClick()
{
    db::TDataSet* delibere = Delibere();
    const int assemblea = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idAssemblea");
    if (assemblea == 0)
        return;
    const condavero::clsMouseWait attesa;
    if (!regole::InUnaTransazione(
            [&] { return CreaVotiMancanti(assemblea, 0) && VerificaApprovazioneDelibere(assemblea); }))
        condavero::MostraMessaggio(clsString("Non riesco a creare le votazioni mancanti: nulla \xE8 cambiato."),
                                   true, false);
    Riapri(Voti());
}

void TfrmAssemblee::cmdTogliAssentiClick()
{
    db::TDataSet* delibere = Delibere();
    const int assemblea = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idAssemblea");
    const int delibera = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idDeliberaAssemblea");
    if (assemblea == 0 || delibera == 0)
        return;
    if (!Conferma("Cancello tutti gli assenti dalla votazione di questa Delibera?"))
        return;
    const condavero::clsMouseWait attesa;
    if (!RimuoviVotiAssenti(assemblea, delibera))
        condavero::MostraMessaggio(clsString("Non riesco a togliere gli assenti: nulla \xE8 cambiato."), true, false);
    Riapri(Voti());
}

void TfrmAssemblee::cmdCancellaAssentiClick()
{
    db::TDataSet* delibere = Delibere();
    const int assemblea = VuotoAssemblea(delibere) ? 0 : GetFieldAsInt(delibere, "idAssemblea");
    if (assemblea == 0)
        return;
    if (!Conferma("Cancello gli assenti da tutte le delibere?"))
        return;
    const condavero::clsMouseWait attesa;
    // Every resolution of the meeting and the recount, or nothing.
    const bool fatto = regole::InUnaTransazione([&] {
        for (int delibera : regole::LeggiIds("select idDeliberaAssemblea from DelibereAssemblea where idAssemblea=" +
                                             regole::Id(assemblea) + " order by Ordine,idDeliberaAssemblea"))
            if (delibera != 0 && !RimuoviVotiAssenti(assemblea, delibera))
                return false;
        return VerificaApprovazioneDelibere(assemblea);
    });
    if (!fatto)
        condavero::MostraMessaggio(clsString("Non riesco a togliere gli assenti: nulla \xE8 cambiato."), true, false);
    Riapri(delibere);
    if (!VuotoAssemblea(delibere))
        delibere->First();
    Riapri(Voti());
}

void TfrmAssemblee::cmdAggiornaVotiClick()
{
    if (const int assemblea = IdAssemblea(); assemblea != 0) {
        const condavero::clsMouseWait attesa;
        if (!VerificaApprovazioneDelibere(assemblea))
            condavero::MostraMessaggio(
                clsString("Non riesco ad aggiornare gli esiti delle delibere: nulla \xE8 cambiato."), true, false);
    }
}

void TfrmAssemblee::cmdCercaVotoClick()
{
    const int assemblea = IdAssemblea();
    if (assemblea == 0)
        return;
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona == 0)
        return;
    const int partecipante = SelectInt("select idPersonaAssemblea from PersoneAssemblea where idAssemblea=" +
                                       regole::Id(assemblea) + " and idPersona=" + regole::Id(persona));
    if (partecipante == 0)
        return;
    db::TDataSet* voti = Voti();
    if (VuotoAssemblea(voti) || !LocateId(voti, "idPersonaAssemblea", partecipante))
        condavero::MostraAvviso("Persona non trovata nella votazione.");
}

void TfrmAssemblee::cmdCercaDeliberaClick(bool testo)
{
    try {
        sqlCerca->Close();
        const std::string cercato = condavero::FromQtString((testo ? txtCercaTesto : txtCercaTipo)->Text()).ToStdString();
        sqlCerca->SetSQL(condavero::TestoPerDatabase(
            "select Delibera,Approvata,MilleVal,MilleDiv,PersVal,PersDiv,Descrizione from "
            "DelibereAssemblea left join TipoDelibere on DelibereAssemblea.idTipoDelibera=TipoDelibere.idTipoDelibere "
            "where " +
            condavero::CondizioneLike(testo ? "Delibera" : "Descrizione", cercato)));
        sqlCerca->Open();
        EsitoInParole(sqlCerca.get());
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmAssemblee::cmdAggiornaPartecipantiClick()
{
    const int assemblea = IdAssemblea();
    if (assemblea == 0)
        return;
    AggiornaPartecipantiAssemblea(assemblea);
    Riapri(Partecipanti());
    cmdSommeClick();
}

void TfrmAssemblee::cmdPresenzaClick(int presente)
{
    db::TDataSet* partecipanti = Partecipanti();
    if (VuotoAssemblea(partecipanti))
        return;
    try {
        const int partecipante = GetFieldAsInt(partecipanti, "idPersonaAssemblea");
        EditRecord(partecipanti);
        SetFieldAsInt(partecipanti, "Presente", presente);
        partecipanti->Post();
        if (GetFieldAsInt(partecipanti, "idPersonaAssemblea") != partecipante)
            LocateId(partecipanti, "idPersonaAssemblea", partecipante);
        partecipanti->Next();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    LeggiNome(partecipanti);
}

void TfrmAssemblee::cmdRileggiClick()
{
    LeggiNome(Partecipanti());
}

void TfrmAssemblee::cmdSceltaPersonaClick()
{
    db::TDataSet* partecipanti = Partecipanti();
    if (partecipanti == nullptr || !partecipanti->Active())
        return;
    ScegliPersona(partecipanti, nullptr, nullptr, clsString("Scegli la Persona"));
}

void TfrmAssemblee::cmdCercaPersonaClick()
{
    db::TDataSet* partecipanti = Partecipanti();
    if (dbgPartecipanti->DataSource() == nullptr || partecipanti == nullptr || !partecipanti->Active() ||
        IdAssemblea() == 0)
        return;
    const int persona = ScegliPersona(nullptr, nullptr, nullptr, clsString("Scegli la Persona"));
    if (persona == 0)
        return;
    partecipanti->DisableControls();
    const bool trovato = LocateId(partecipanti, "idPersona", persona);
    partecipanti->EnableControls();
    if (!trovato)
        condavero::EmettiBeep();
}

void TfrmAssemblee::cmdSommeClick()
{
    try {
        sqlSomme->Close();
        sqlSomme->SetSQL("select count(idPersona) as Presenti,sum(Millesimi) as SommaMillesimi from PersoneAssemblea "
                         "where idAssemblea=" + regole::Id(IdAssemblea()) + " and Presente=1");
        sqlSomme->Open();
    } catch (const std::exception&) {
        condavero::EmettiBeep();
    }
}

void TfrmAssemblee::cmbMacroChange()
{
    const int voce = cmbMacro->ItemIndex();
    if (voce < 0)
        return;
    const QString codice = cmbMacro->Items().at(voce).section(QLatin1Char(' '), 0, 0);
    db::TDataSet* assemblee = Master();
    if (VuotoAssemblea(assemblee))
        return;
    EditRecord(assemblee);
    QTextCursor cursore = memOdg->textCursor();
    cursore.insertText(codice);
    memOdg->setTextCursor(cursore);
}

void TfrmAssemblee::pagAssembleeChange()
{
    if (IdAssemblea() == 0 && pag->ActivePageIndex() != 0)
        pag->SetActivePageIndex(0);
    if (pag->ActivePage() == tbsPartecipanti) {
        Riapri(Partecipanti());
        cmdSommeClick();
        LeggiNome(Partecipanti());
    }
    pagChange();
}

void TfrmAssemblee::pagDelibereChange()
{
    if (VuotoAssemblea(Delibere()) && pagDelibere->ActivePage() != tbsTesto)
        pagDelibere->SetActivePage(tbsTesto);
}

vcl::TForm* NuovoAssemblee()
{
    frmAssemblee = new TfrmAssemblee();
    return frmAssemblee;
}
