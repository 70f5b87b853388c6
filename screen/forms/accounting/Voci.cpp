#include "screen/forms/accounting/Voci.h"

#include "engine/data/TestoDatabase.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/business/MostraCapitolo.h"
#include "engine/business/PagamentiMovimenti.h"
#include "engine/business/RiassegnaVociCapitoli.h"
#include "engine/business/SpostaRigaTabella.h"
#include "engine/business/VociBilancio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Appunti.h"
#include "screen/common/UtilGrid.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/forms/accounting/MovCC.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsString.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <functional>
#include <memory>

using vornbase::clsString;

TfrmVoci* frmVoci = nullptr;

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kSegni[] = {{"1", "Da&re / Attivit\xc3\xa0"}, {"-1", "Av&ere / Passivit\xc3\xa0"}};

constexpr const char* kSuggerimenti =
    "1) verifica che lo Stato Patrimoniale iniziale quadri (stampalo);\n"
    "2) premi \"crea voci\" per creare le Voci mancanti;\n"
    "3) verifica che il ricalcolo non dia un errore di arrotondamento eccessivo;\n"
    "4) guarda la pagina \"Verifica\";\n"
    "5) guarda la pagina \"Dettaglio\" e soprattutto la sezione degli importi di altri esercizi.";

constexpr const char* kSpiegazioneCC =
    "Sono elencate le registrazioni di c/c, cassa ecc. senza un movimento corrispondente: non sono necessariamente "
    "errori. Nei giroconti gli addebiti devono pareggiare gli accrediti.";

int Domanda(const std::string& testo, bool secondoPredefinito)
{
    return condavero::MostraMessageBox(testo, secondoPredefinito, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       std::string());
}

// Runs the action on every double click the widget receives.
class DoppioClic : public QObject {
public:
    DoppioClic(QObject* parent, std::function<void()> azione) : QObject(parent), azione_(std::move(azione)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            azione_();
        return false;
    }

private:
    std::function<void()> azione_;
};

}  // namespace

TfrmVoci::TfrmVoci(QWidget* owner)
    : TfrmMDIScheda(owner), sqlAnomalie(std::make_unique<db::TADOQuery>()), sqlSaldi(std::make_unique<db::TADOQuery>())
{
    SetName(QStringLiteral("frmVoci"));
    SetCaption(QStringLiteral("Voci dello Stato Patrimoniale"));
    HelpKeyword = QStringLiteral("Voci");
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("impostazione della Voce di Stato Patrimoniale"));
    pag->setTabText(0, QStringLiteral("Voce"));
    db::TDataSource* master = datMaster.get();
    tblCapitoliVoce = condavero::TabellaPropria("tblCapitoliVoce", "Capitoli", master, "idVoce", "Nome");
    tblVociView = condavero::TabellaPropria("tblVociView", "Voci", damCondominio != nullptr ? damCondominio->datEsercizi
                                                                                              : nullptr,
                                            "IdEsercizio", "Ordine;Nome");
    db::TDataSet* tipi = damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblZTipiVoce") : nullptr;
    db::TDataSet* conti =
        damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblContiView") : nullptr;
    const auto lista = [this](db::TDataSet* elenco, const char* chiave, const char* mostra) {
        return condavero::ListaDi(fonti_, elenco, chiave, mostra);
    };
    using enum condavero::TipoRiga;

    auto* generali = new QFormLayout(panGenerali);
    const condavero::ComponentiScheda voce = condavero::ComponiScheda(panGenerali, generali, master, {
        {Comando, "cmdCreaVoci",     "crea voci",       {}, {.suggerimento = "crea le Voci predefinite"}},
        {Comando, "cmdEliminaTutto", "elimina tutto",   {}, {.accanto = true}},
        {Campo,   "txtNome",         "Nome",            "Nome"},
        {Elenco,  "cmbTipo",         "Tipo",            "Tipo",
                  {.lista = lista(tipi, "Tipo", "Nome"), .suggerimento = "Tipo della Voce di Stato Patrimoniale"}},
        {Campo,   "txtIniziale",     "Saldo iniziale",  "Iniziale"},
        {Campo,   "txtFinale",       "Saldo finale",    "Finale"},
        {Campo,   "txtDeltaSaldi",   "Variazione",      "DeltaSaldi", {.solaLettura = true}},
        {Spunta,  "ckManuale",       "forza manualmente il saldo finale", "Manuale"},
        {Elenco,  "cmbConto",        "Conto",           "idConto",
                  {.lista = lista(conti, "idConto", "Nome"), .suggerimento = "Conto da accreditare/addebitare"}},
        {Nota,    nullptr,           "NB: il Conto \xc3\xa8 solo per le voci di tipo c/c, cassa ecc."},
        {Scelta,  "rdgSegno",        "Segno",           "Segno",      {.voci = kSegni, .colonne = 2}},
        {Scelta,  "rdgAttPass",      "Posizione",       "AttPass",    {.voci = kSegni, .colonne = 2, .attivo = false}},
        {Spunta,  "ckRiporta",       "Nuovo Esercizio", "Riporta",    {.etichetta = "Riporta su"}},
        {Spunta,  "ckStampaSuStato", "Stato Patrimoniale", "StampaSuStato", {.etichetta = "Stampa su"}},
    });
    cmdCreaVoci = voce.Di<vcl::TButton>("cmdCreaVoci");
    cmdEliminaTutto = voce.Di<vcl::TButton>("cmdEliminaTutto");
    PrimoCampo = voce.Di<vcl::TDBEdit>("txtNome");
    // A double click on a caption recalculates the items of the current management account.
    for (const char* campo : {"txtNome", "cmbTipo", "rdgSegno", "rdgAttPass", "ckRiporta", "ckStampaSuStato"})
        if (QWidget* etichetta = generali->labelForField(voce.Di<QWidget>(campo)))
            etichetta->installEventFilter(new DoppioClic(etichetta, [] {
                const condavero::clsMouseWait attesa;
                RicalcolaVoci(Gestione);
            }));

    tbsCapitoli = pag->AddPage(QStringLiteral("tbsCapitoli"), QStringLiteral("Capitoli"));
    QVBoxLayout* capitoli = nullptr;
    condavero::PaginaScheda(tbsCapitoli, "Capitoli a cui \xc3\xa8 collegata la Voce selezionata", &capitoli);
    auto* comandiCapitoli = new QHBoxLayout();
    cmdAggiungiCapitoli = condavero::ComandoScheda(tbsCapitoli, comandiCapitoli, "cmdAggiungiCapitoli", "Aggiungi Capitoli");
    cmdRimuoviCapitolo = condavero::ComandoScheda(tbsCapitoli, comandiCapitoli, "cmdRimuoviCapitolo", "Rimuovi Capitolo");
    comandiCapitoli->addStretch(1);
    capitoli->addLayout(comandiCapitoli);
    dbgCapitoli = new condavero::TVornDBGrid(tbsCapitoli);
    dbgCapitoli->SetName(QStringLiteral("dbgCapitoli"));
    dbgCapitoli->SetDataSource(condavero::ListaDi(fonti_, tblCapitoliVoce.get(), "idCapitolo", "Nome").sorgente);
    dbgCapitoli->ReadOnly = true;
    dbgCapitoli->AddColumn(QStringLiteral("Nome"), QStringLiteral("Capitolo"), 320);
    capitoli->addWidget(dbgCapitoli, 1);

    tbsRettifiche = pag->AddPage(QStringLiteral("tbsRettifiche"), QStringLiteral("Rettifiche"));
    QVBoxLayout* rettifiche = nullptr;
    condavero::PaginaScheda(tbsRettifiche, "rettifiche e \"giroconti\" tra le Voci", &rettifiche);
    db::TADOTable* tabellaRettifiche =
        damEsercizio != nullptr ? damEsercizio->FindComponent<db::TADOTable>("tblRettifiche") : nullptr;
    db::TDataSource* datRettifiche = lista(tabellaRettifiche, "idRettifica", "Descrizione").sorgente;
    auto* campiRettifica = new QFormLayout();
    condavero::ComponiScheda(tbsRettifiche, campiRettifica, datRettifiche, {
        {Campo,  "txtImportoRettifica", "Importo",    "Importo",
                 {.suggerimento = "importo da sommare e sottrarre alle voci indicate"}},
        {Elenco, "cmbDallaVoce",        "Sottrai da", "idDallaVoce",
                 {.lista = lista(tblVociView.get(), "idVoce", "Nome"), .suggerimento = "voce a cui sottrarre l'importo"}},
        {Elenco, "cmbAllaVoce",         "Somma a",    "idAllaVoce",
                 {.lista = lista(tblVociView.get(), "idVoce", "Nome"), .suggerimento = "voce a cui sommare l'importo"}},
        {Campo,  "txtDescrizioneRettifica", "Descrizione", "Descrizione",
                 {.suggerimento = "descrizione della rettifica"}},
        {Navigatore, "navRettifiche",   nullptr},
    });
    rettifiche->addLayout(campiRettifica);
    auto* dbgRettifiche = new condavero::TVornDBGrid(tbsRettifiche);
    dbgRettifiche->SetName(QStringLiteral("dbgRettifiche"));
    dbgRettifiche->SetDataSource(datRettifiche);
    dbgRettifiche->ReadOnly = true;
    dbgRettifiche->AddColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 90);
    dbgRettifiche->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 300);
    rettifiche->addWidget(dbgRettifiche, 1);

    tbsDettaglio = pag->AddPage(QStringLiteral("tbsDettaglio"), QStringLiteral("Dettaglio"));
    QVBoxLayout* dettaglio = nullptr;
    condavero::PaginaScheda(tbsDettaglio, "dettaglio del calcolo delle Voci", &dettaglio);
    auto* comandiDettaglio = new QHBoxLayout();
    cmdCopiaDettaglio = condavero::ComandoScheda(tbsDettaglio, comandiDettaglio, "cmdCopiaDettaglio", "copia");
    comandiDettaglio->addStretch(1);
    dettaglio->addLayout(comandiDettaglio);
    grdDettaglio = new QTableWidget(tbsDettaglio);
    grdDettaglio->setObjectName(QStringLiteral("grdDettaglio"));
    grdDettaglio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDettaglio->horizontalHeader()->setDefaultSectionSize(140);
    dettaglio->addWidget(grdDettaglio, 1);

    tbsVerifica = pag->AddPage(QStringLiteral("tbsVerifica"), QStringLiteral("Verifica"));
    auto* verifica = new QVBoxLayout(tbsVerifica);
    pagVerifica = new vcl::TPageControl(tbsVerifica);
    pagVerifica->SetName(QStringLiteral("pagVerifica"));
    pagVerifica->setTabPosition(QTabWidget::South);
    verifica->addWidget(pagVerifica, 1);
    tbsVerificaCC = pagVerifica->AddPage(QStringLiteral("tbsVerificaCC"), QStringLiteral("c/c"));
    QVBoxLayout* cc = nullptr;
    condavero::PaginaScheda(tbsVerificaCC, "verifica potenziali anomalie nei giroconti tra c/c, cassa ecc.", &cc);
    cc->addWidget(condavero::NotaScheda(tbsVerificaCC, kSpiegazioneCC));
    dbgAnomalie = new condavero::TVornDBGrid(tbsVerificaCC);
    dbgAnomalie->SetName(QStringLiteral("dbgAnomalie"));
    dbgAnomalie->SetDataSource(condavero::ListaDi(fonti_, sqlAnomalie.get(), "idMovCC", "Data").sorgente);
    dbgAnomalie->ReadOnly = true;
    const struct {
        const char* campo;
        int larghezza;
    } colonneCC[] = {{"Data", 75},      {"Importo", 85},      {"Causale", 120},  {"Conto", 120},
                     {"Codice", 60},    {"Condominio", 120},  {"Progressivo", 60}, {"idMovCC", 60},
                     {"NumeroMov", 60}, {"Capitolo", 150},    {"NoteBrevi", 200}, {"Fornitore", 150}};
    for (const auto& c : colonneCC)
        dbgAnomalie->AddColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.campo), c.larghezza);
    cc->addWidget(dbgAnomalie, 1);
    tbsVerificaSaldi = pagVerifica->AddPage(QStringLiteral("tbsVerificaSaldi"), QStringLiteral("Saldi"));
    QVBoxLayout* saldi = nullptr;
    condavero::PaginaScheda(tbsVerificaSaldi, "verifica potenziali anomalie nei saldi personali", &saldi);
    auto* comandiSaldi = new QHBoxLayout();
    cmdCorreggi = condavero::ComandoScheda(tbsVerificaSaldi, comandiSaldi, "cmdCorreggi", "correggi",
                                           "corregge il saldo selezionato");
    cmdCorreggiTutti = condavero::ComandoScheda(tbsVerificaSaldi, comandiSaldi, "cmdCorreggiTutti", "correggi tutti",
                                                "corregge tutti i saldi elencati");
    comandiSaldi->addStretch(1);
    saldi->addLayout(comandiSaldi);
    dbgSaldi = new condavero::TVornDBGrid(tbsVerificaSaldi);
    dbgSaldi->SetName(QStringLiteral("dbgSaldi"));
    dbgSaldi->SetDataSource(condavero::ListaDi(fonti_, sqlSaldi.get(), "idMovimento", "Nominativo").sorgente);
    dbgSaldi->ReadOnly = true;
    const struct {
        const char* campo;
        const char* titolo;
        int larghezza;
    } colonneSaldi[] = {{"Nominativo", "Persona", 180}, {"Interno", "Interno", 60}, {"Importo", "Importo", 90},
                        {"SaldoPrec", "Saldo precedente", 110}, {"Gestione", "Gestione", 150},
                        {"Numero", "Numero", 60}, {"Data", "Data", 75}};
    for (const auto& c : colonneSaldi)
        dbgSaldi->AddColumn(QString::fromLatin1(c.campo), QString::fromLatin1(c.titolo), c.larghezza);
    saldi->addWidget(dbgSaldi, 1);

    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("Note"));
    QVBoxLayout* note = nullptr;
    condavero::PaginaScheda(tbsNote, "suggerimenti per verificare perch\xc3\xa9 lo Stato Patrimoniale non quadra", &note);
    note->addWidget(condavero::NotaScheda(tbsNote, kSuggerimenti));
    note->addStretch(1);

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 200);
    dbg->AddColumn(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 40);
    dbg->AddColumn(QStringLiteral("Iniziale"), QStringLiteral("Iniziale"), 90);
    dbg->AddColumn(QStringLiteral("Finale"), QStringLiteral("Finale"), 90);

    for (db::TADOQuery* query : {sqlAnomalie.get(), sqlSaldi.get()}) {
        query->SetConnection(condavero::ConnessioneMovimenti());
        query->ReadOnly = true;
    }
    sqlAnomalie->Name = "sqlAnomalie";
    sqlSaldi->Name = "sqlSaldi";

    cmdCreaVoci->OnClick = [this](QObject*) { cmdCreaVociClick(); };
    cmdEliminaTutto->OnClick = [this](QObject*) { cmdEliminaTuttoClick(); };
    cmdAggiungiCapitoli->OnClick = [this](QObject*) { cmdAggiungiCapitoliClick(); };
    cmdRimuoviCapitolo->OnClick = [this](QObject*) { cmdRimuoviCapitoloClick(); };
    dbgCapitoli->OnDblClick = [this](QObject*) { dbgCapitoliDblClick(); };
    cmdCopiaDettaglio->OnClick = [this](QObject*) { cmdCopiaDettaglioClick(); };
    dbgAnomalie->OnDblClick = [this](QObject*) { dbgAnomalieDblClick(); };
    cmdCorreggi->OnClick = [this](QObject*) { cmdCorreggiClick(); };
    cmdCorreggiTutti->OnClick = [this](QObject*) { cmdCorreggiTuttiClick(); };
    pag->OnChange = [this](QObject*) {
        if (pag->ActivePage() == tbsDettaglio)
            MostraDettaglio();
        else if (pag->ActivePage() == tbsVerifica)
            MostraVerifica();
    };
    pagVerifica->OnChange = [this](QObject*) { MostraVerifica(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmVoci == this)
            frmVoci = nullptr;
    };
}

TfrmVoci::~TfrmVoci()
{
    FormDestroy();
    if (frmVoci == this)
        frmVoci = nullptr;
}

void TfrmVoci::FormCreate()
{
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblVoci"));
    RegistraDataSet(tblCapitoliVoce.get());
    if (damCondavero != nullptr)
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblZTipiVoce"));
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->FindComponent<db::TADOTable>("tblContiView"));
    RegistraDataSet(tblVociView.get());
    if (damEsercizio != nullptr)
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblRettifiche"));
    if (damCondominio != nullptr)
        RegistraDataSet(damCondominio->tblEsercizi);
    TfrmMDIScheda::FormCreate();
}

void TfrmVoci::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Voci";
    richiesta.filtro = "idEsercizio=" + std::to_string(Gestione.idEsercizio);
    richiesta.chiave = "idVoce";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

void TfrmVoci::cmdCreaVociClick()
{
    if (Domanda("Creo le Voci predefinite?", false) != vcl::IDYES)
        return;
    try {
        const condavero::clsMouseWait attesa;
        PostIfEditing(Master());
        CreaVociPredefinite(Gestione.idCondominio, Gestione.idEsercizio);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    RefreshDataSet(Master());
    RefreshDataSet(tblVociView.get());
}

void TfrmVoci::cmdEliminaTuttoClick()
{
    if (Domanda("Elimino tutte le Voci?", true) != vcl::IDYES)
        return;
    try {
        const condavero::clsMouseWait attesa;
        if (Master() != nullptr && Master()->State() != db::TDataSetState::dsBrowse)
            Master()->Cancel();
        EliminaVociEsercizio(Gestione.idEsercizio);
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    RefreshDataSet(Master());
    RefreshDataSet(tblVociView.get());
}

void TfrmVoci::cmdAggiungiCapitoliClick()
{
    if (AssegnaCapitoliVoce(Master(), "idVoce") > 0)
        RefreshDataSet(tblCapitoliVoce.get());
}

void TfrmVoci::cmdRimuoviCapitoloClick()
{
    if (tblCapitoliVoce->Active() && !tblCapitoliVoce->IsEmpty() && RimuoviCapitoloVoce(tblCapitoliVoce.get(), "idVoce"))
        RefreshDataSet(tblCapitoliVoce.get());
}

void TfrmVoci::dbgCapitoliDblClick()
{
    if (tblCapitoliVoce->Active() && !tblCapitoliVoce->IsEmpty())
        MostraCapitolo(GetFieldAsInt(tblCapitoliVoce.get(), "idCapitolo"), Gestione.idGestione);
}

void TfrmVoci::MostraDettaglio()
{
    righeDettaglio_.clear();
    const int esercizio = Master() != nullptr && Master()->Active() && !Master()->IsEmpty()
                              ? GetFieldAsInt(Master(), "idEsercizio")
                              : Gestione.idEsercizio;
    try {
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select Ordine,Testo from DettaglioVoci where idEsercizio=" + DbInt(esercizio) + " order by Ordine", true));
        for (; righe != nullptr && !righe->Eof(); righe->Next())
            righeDettaglio_.push_back(GetFieldAsString(righe.get(), "Testo").ToStdString());
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
    std::string testo;
    for (const std::string& riga : righeDettaglio_)
        testo += (testo.empty() ? "" : "\n") + riga;
    grdDettaglio->clear();
    grdDettaglio->setRowCount(0);
    grdDettaglio->setColumnCount(0);
    condavero::TestoInGriglia(grdDettaglio, clsString(testo.c_str()), 0, 0, '\t', '\n', '"');
}

void TfrmVoci::cmdCopiaDettaglioClick()
{
    std::string testo;
    for (std::size_t i = 0; i < righeDettaglio_.size(); ++i)
        testo += (i == 0 ? "" : "\r\n") + righeDettaglio_[i];
    condavero::CopiaNegliAppunti(clsString(testo.c_str()));
}

void TfrmVoci::MostraVerifica()
{
    try {
        sqlAnomalie->Close();
        sqlSaldi->Close();
        if (pagVerifica->ActivePage() == tbsVerificaSaldi) {
            sqlSaldi->SetSQL(TestoSqlVerificaSaldi(Gestione.idEsercizio));
            sqlSaldi->Open();
        } else {
            sqlAnomalie->SetSQL(condavero::TestoPerDatabase(SqlAnomalieMovCC(4, true).ToStdString()));
            sqlAnomalie->Open();
        }
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmVoci::dbgAnomalieDblClick()
{
    if (!sqlAnomalie->Active() || sqlAnomalie->IsEmpty())
        return;
    const int conto = GetFieldAsInt(sqlAnomalie.get(), "idConto");
    const int registrazione = GetFieldAsInt(sqlAnomalie.get(), "idMovCC");
    if (!ApriForm(clsString("frmMovCC")) || frmMovCC == nullptr)
        return;
    if (conto != 0 && frmMovCC->Master() != nullptr)
        LocateId(frmMovCC->Master(), "idConto", conto);
    if (damCondominio != nullptr)
        LocateId(damCondominio->tblMovCC, "idMovCC", registrazione);
}

void TfrmVoci::cmdCorreggiClick()
{
    Correggi(false);
}

void TfrmVoci::cmdCorreggiTuttiClick()
{
    Correggi(true);
}

void TfrmVoci::Correggi(bool tutti)
{
    const condavero::clsMouseWait attesa;
    std::vector<std::string> correzioni;
    // A balance typed by hand has no balance of origin to take: it is listed, never zeroed.
    const auto aggiungi = [&] {
        if (GetFieldAsInt(sqlSaldi.get(), "idFromGes") == 0)
            return;
        correzioni.push_back(TestoCorrezioneSaldo(GetFieldAsInt(sqlSaldi.get(), "idMovimento"),
                                                  GetFieldAsCurrency(sqlSaldi.get(), "SaldoPrec").ToDouble()));
    };
    if (sqlSaldi->Active() && !sqlSaldi->IsEmpty()) {
        if (tutti)
            for (sqlSaldi->First(); !sqlSaldi->Eof(); sqlSaldi->Next())
                aggiungi();
        else
            aggiungi();
    }
    if (Domanda("Verranno corretti " + std::to_string(correzioni.size()) +
                    " Saldi Esercizio Precedente.\n\nConfermi?",
                false) == vcl::IDYES) {
        if (EseguiCorrezioniSaldi(correzioni))
            condavero::MostraMessaggio(clsString("Fatto!"), false, false);
        else
            condavero::MostraMessaggio(clsString("Nessun saldo \xE8 stato corretto."), true, false);
    }
    MostraVerifica();
}

vcl::TForm* NuovoVoci()
{
    frmVoci = new TfrmVoci();
    return frmVoci;
}
