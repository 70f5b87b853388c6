#include "screen/forms/accounting/Lavori.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/RegoleComuni.h"
#include "engine/app/context/MostraMovimento.h"
#include "engine/app/context/Scelte.h"
#include "engine/business/Condominio.h"
#include "engine/business/ElencaUnitaCapitolo.h"
#include "engine/business/MostraCapitolo.h"
#include "engine/common/Messaggio.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>
#include <iterator>

using vornbase::clsString;

condavero::TfrmLavori* frmLavori = nullptr;

namespace condavero {

namespace {

constexpr VoceScelta kStati[] = {
    {"D", "Da iniziare"}, {"I", "Iniziato"}, {"S", "Sospeso"}, {"C", "Concluso"}, {"A", "Annullato"}};
constexpr VoceScelta kBonus[] = {{"_", "_ non applicabile"}, {"1", "1 usufruisce 90%"}, {"2", "2 usufruisce 110%"}};
constexpr VoceScelta kCessioni[] = {{"_", "_ credito non cedibile o sconto non applicabile"},
                                    {"0", "0 credito non ceduto o non corrisposto"},
                                    {"1", "1 ceduto a soggetti diversi dai fornitori"},
                                    {"2", "2 corrisposto come sconto o ceduto a fornitori"},
                                    {"3", "3 corrisposto in parte come 1 e in parte come 2"}};

}  // namespace

TfrmLavori::TfrmLavori(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmLavori"));
    SetCaption(QStringLiteral("Lavori"));
    HelpKeyword = QStringLiteral("Lavori");
    datTipiIntervento_ = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipiIntervento"));
    tblMovimenti = TabellaPropria("tblMovimentiLavoro", "Movimenti", datMaster.get(), "idLavoro", "idLavoro;Data;Numero", false);
    for (const char* campo : {"calNumero", "calCapitolo", "calPersona", "calUnita", "calFornitore", "calTabella"})
        regole::Calcolato(tblMovimenti.get(), campo);
    tblMovimenti->OnCalcFields = [](db::TDataSet* ds) { CalcolaCampiMovimento(ds); };
    datMovimenti_ = FonteDi(tblMovimenti.get());
    pag->setTabText(0, QStringLiteral("&Lavoro"));
    lbDati->SetCaption(QStringLiteral("dati del lavoro"));
    db::TDataSource* master = datMaster.get();

    using enum TipoRiga;
    const ComponentiScheda scheda = ComponiScheda(panGenerali, new QFormLayout(panGenerali), master, {
        {Campo,  "txtNome",        "Nome",        "Nome", {.suggerimento = "nome del lavoro"}},
        {Elenco, "lkcmbTipo",      "Tipo",        "idTipoIntervento",
                 {.lista = {datTipiIntervento_.get(), "idTipoIntervento", "calTipo"},
                  .suggerimento = "tipo di intervento"}},
        {Campo,  "txtProgressivo", "Progressivo", "Progressivo", {.suggerimento = "progressivo dell'intervento"}},
        {Nota,   "lblProgressivo", "numero progressivo dell'intervento"},
        {Campo,  "txtEdificio",    "Edificio",    "Edificio",
                 {.suggerimento = "numero dell'edificio sul quale si \xc3\xa8 effettuato l'intervento"}},
        {Nota,   "lblEdificio",    "numero progressivo dell'edificio"},
        {Campo,  "txtInizio",      "Inizio",      "Inizio", {.suggerimento = "data di inizio lavori"}},
        {Campo,  "txtFine",        "Fine",        "Fine", {.accanto = true, .suggerimento = "data di fine lavori"}},
        {Scelta, "rdgStato",       "Stato",       "StatoAttuale", {.voci = kStati, .colonne = 3}},
        {Scelta, "rdgBonus",       "SuperBonus",  "TipoBonus", {.voci = kBonus, .colonne = 2}},
        {Scelta, "rdgCessione",    "Cessione",    "TipoCessione", {.voci = kCessioni, .colonne = 1}},
        {Testo,  "txtNote",        "Note",        "Note", {.suggerimento = "Note libere"}},
    });
    PrimoCampo = scheda.Di<vcl::TDBEdit>("txtNome");
    // A wide drop-down of 35 rows: the names of the types are long.
    auto* tipo = scheda.Di<vcl::TDBLookupComboBox>("lkcmbTipo");
    tipo->setMaxVisibleItems(35);
    tipo->view()->setMinimumWidth(560);

    tbsMovimenti = pag->AddPage(QStringLiteral("tbsMovimenti"), QStringLiteral("&Movimenti"));
    QVBoxLayout* colonna = nullptr;
    PaginaScheda(tbsMovimenti, "Movimenti del Lavoro selezionato", &colonna);
    auto* comandi = new QHBoxLayout();
    cmdMovimento = ComandoScheda(tbsMovimenti, comandi, "cmdMovimento", "movimento", "va al movimento");
    cmdTogli = ComandoScheda(tbsMovimenti, comandi, "cmdTogli", "togli", "togli il Movimento");
    cmdUnita = ComandoScheda(tbsMovimenti, comandi, "cmdUnita", "unita", "elenca le unit\xc3\xa0 interessate");
    cmdCapitolo = ComandoScheda(tbsMovimenti, comandi, "cmdCapitolo", "capitolo");
    comandi->addStretch(1);
    colonna->addLayout(comandi);
    dbgMovimenti = new TVornDBGrid(tbsMovimenti);
    dbgMovimenti->SetName(QStringLiteral("dbgMovimenti"));
    dbgMovimenti->SetDataSource(datMovimenti_.get());
    dbgMovimenti->ReadOnly = true;
    colonna->addWidget(dbgMovimenti, 1);
    const struct {
        const char* Campo;
        const char* Titolo;
        int Larghezza;
    } colonne[] = {{"Numero", "Numero", 50},       {"Derivato", "/", 20},        {"Data", "Data", 75},
                   {"calCapitolo", "Capitolo", 150}, {"Importo", "Importo", 85},  {"Acconti", "Acconti", 85},
                   {"Pagato", "Pagato", 85},         {"PagatoRit", "PagatoRit", 85}, {"Ritenuta", "Ritenuta", 85},
                   {"DataPagRit", "DataPagRit", 75}, {"NoteBrevi", "NoteBrevi", 200}, {"AccontiEse", "AccontiEse", 85},
                   {"AccontiGes", "AccontiGes", 85}, {"calFornitore", "Fornitore", 150}, {"calPersona", "Persona", 150},
                   {"calUnita", "Unita", 80},        {"calTabella", "Tabella", 120}};
    for (const auto& c : colonne)
        dbgMovimenti->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titolo), c.Larghezza);
    cmdMovimento->OnClick = [this](QObject*) { cmdMovimentoClick(); };
    dbgMovimenti->OnDblClick = [this](QObject*) { cmdMovimentoClick(); };
    cmdTogli->OnClick = [this](QObject*) { cmdTogliClick(); };
    cmdUnita->OnClick = [this](QObject*) { cmdUnitaClick(); };
    cmdCapitolo->OnClick = [this](QObject*) { cmdCapitoloClick(); };

    auto* filtro = new vcl::TPanel(panGrigliaAiuto);
    filtro->SetName(QStringLiteral("panStato"));
    auto* rigaFiltro = new QHBoxLayout(filtro);
    rigaFiltro->setContentsMargins(4, 2, 4, 2);
    ckStatoAttuale = new vcl::TCheckBox(filtro);
    ckStatoAttuale->SetName(QStringLiteral("ckStatoAttuale"));
    ckStatoAttuale->SetCaption(QStringLiteral("filtra per stato"));
    rigaFiltro->addWidget(ckStatoAttuale);
    rigaFiltro->addStretch(1);
    filtro->SetHeight(30);
    filtro->SetAlign(vcl::alTop);
    ckStatoAttuale->OnClick = [this](QObject*) { ckStatoAttualeClick(); };

    dbg->AddColumn(QStringLiteral("Progressivo"), QStringLiteral("Progr."), 50);
    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 220);
    dbg->AddColumn(QStringLiteral("StatoAttuale"), QStringLiteral("Stato"), 45);
    dbg->AddColumn(QStringLiteral("Inizio"), QStringLiteral("Inizio"), 75);
    dbg->AddColumn(QStringLiteral("Fine"), QStringLiteral("Fine"), 75);

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        if (db::TDataSet* lavori = Master())
            lavori->SetFiltered(false);
        azione = vcl::caFree;
        if (frmLavori == this)
            frmLavori = nullptr;
    };
}

TfrmLavori::~TfrmLavori()
{
    FormDestroy();
    if (frmLavori == this)
        frmLavori = nullptr;
}

void TfrmLavori::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblLavori"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipiIntervento"));
    RegistraDataSet(tblMovimenti.get());
    TfrmMDIScheda::FormCreate();
    if (db::TDataSet* lavori = Master())
        for (const char* campo : {"Inizio", "Fine"})
            if (db::TField* field = lavori->FindField(campo))
                field->DisplayFormat = "dd/mm/yyyy";
}

void TfrmLavori::ckStatoAttualeClick()
{
    db::TDataSet* lavori = Master();
    if (lavori == nullptr || damCondominio == nullptr)
        return;
    if (ckStatoAttuale->Checked()) {
        vornbase::clsStrings stati;
        for (const VoceScelta& stato : kStati)
            stati.AddString(clsString(stato.testo));
        bool scelto = false;
        const int posizione = ScegliDaElenco(nullptr, clsString(), stati, false,
                                             clsString("Filtra i Lavori per stato attuale"), nullptr, true, -1, &scelto);
        damCondominio->cFiltroStatoLavori =
            scelto && posizione >= 0 && posizione < static_cast<int>(std::size(kStati)) ? kStati[posizione].valore[0]
                                                                                          : 0;
    }
    const int corrente = GetFieldAsInt(lavori, "idLavoro");
    lavori->SetFiltered(ckStatoAttuale->Checked());
    RefreshDataSet(lavori);
    if (corrente != 0)
        LocateId(lavori, "idLavoro", corrente);
}

void TfrmLavori::cmdMovimentoClick()
{
    const int id = tblMovimenti->Active() && !tblMovimenti->IsEmpty() ? GetFieldAsInt(tblMovimenti.get(), "idMovimento")
                                                                      : 0;
    if (id != 0)
        MostraMovimento(id, 0);
}

void TfrmLavori::cmdTogliClick()
{
    if (!tblMovimenti->Active() || tblMovimenti->IsEmpty() || GetFieldAsInt(tblMovimenti.get(), "idMovimento") == 0)
        return;
    if (!regole::Conferma("Tolgo il Movimento selezionato dal Lavoro corrente?", true))
        return;
    try {
        tblMovimenti->Edit();
        tblMovimenti->FieldByName("idLavoro")->Clear();
        tblMovimenti->Post();
        RefreshDataSet(tblMovimenti.get());
    } catch (const std::exception& errore) {
        if (tblMovimenti->State() != db::TDataSetState::dsBrowse)
            tblMovimenti->Cancel();
        MostraEccezione(errore);
    }
}

void TfrmLavori::cmdUnitaClick()
{
    const int capitolo = tblMovimenti->Active() && !tblMovimenti->IsEmpty()
                             ? GetFieldAsInt(tblMovimenti.get(), "idCapitolo")
                             : 0;
    if (capitolo != 0)
        ElencaMillesimiCapitolo(capitolo);
}

void TfrmLavori::cmdCapitoloClick()
{
    if (!tblMovimenti->Active() || tblMovimenti->IsEmpty())
        return;
    const int capitolo = GetFieldAsInt(tblMovimenti.get(), "idCapitolo");
    if (capitolo != 0)
        MostraCapitolo(capitolo, GetFieldAsInt(tblMovimenti.get(), "idGestione"));
}

}  // namespace condavero

vcl::TForm* NuovoLavori()
{
    frmLavori = new condavero::TfrmLavori();
    return frmLavori;
}
