// The form of the received electronic invoices: layout, list filter and the context of an invoice.
#include "screen/einvoice/FattureElettroniche.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

using condavero::CampoScheda;
using condavero::ComandoScheda;
using condavero::NotaScheda;
using condavero::TitoloScheda;
using vornbase::clsString;

TfrmFattureElettroniche* frmFattureElettroniche = nullptr;

namespace {

// A field of the header's grids.
struct CampoTestata {
    const char* Etichetta;
    const char* Nome;
    const char* Campo;
    const char* Suggerimento;
    bool SolaLettura = true;
    // The label's name, when the form reaches it.
    const char* NomeEtichetta = nullptr;
};

}  // namespace

TfrmFattureElettroniche::TfrmFattureElettroniche(QWidget* owner)
    : TfrmMDIScheda(owner), datRighe_(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFattureElettroniche"));
    SetCaption(QStringLiteral("Fatture elettroniche"));
    panTab->SetWidth(560);
    lbDati->SetCaption(QStringLiteral("testata della fattura selezionata"));
    pag->setTabText(0, QStringLiteral("Testata"));
    db::TDataSource* master = datMaster.get();

    // Above the list: the two filters.
    auto* filtri = new vcl::TPanel(panGrigliaAiuto);
    filtri->SetName(QStringLiteral("panFiltri"));
    auto* lineaFiltri = new QHBoxLayout(filtri);
    lineaFiltri->setContentsMargins(4, 2, 4, 2);
    ckDaRegistrare = new vcl::TCheckBox(filtri);
    ckDaRegistrare->SetName(QStringLiteral("ckDaRegistrare"));
    ckDaRegistrare->SetCaption(QStringLiteral("da registrare"));
    lineaFiltri->addWidget(ckDaRegistrare);
    ckCondominioCorrente = new vcl::TCheckBox(filtri);
    ckCondominioCorrente->SetName(QStringLiteral("ckCondominioCorrente"));
    ckCondominioCorrente->SetCaption(QStringLiteral("cond. corrente"));
    lineaFiltri->addWidget(ckCondominioCorrente);
    lineaFiltri->addStretch(1);
    filtri->SetHeight(30);
    filtri->SetAlign(vcl::alTop);
    vcl::TControl::AlignControls(panGrigliaAiuto);

    struct Colonna {
        const char* Campo;
        const char* Titolo;
        int Larghezza;
    };
    for (const Colonna& c : {Colonna{"Tipo", "Tipo", 40}, Colonna{"Data", "Data", 80}, Colonna{"Numero", "Numero", 80},
                             Colonna{"Importo", "Importo", 80}, Colonna{"calMovimento", "Movimento", 70},
                             Colonna{"calFornitore", "Fornitore", 180}, Colonna{"calCondominio", "Condominio", 160},
                             Colonna{"calEsercizio", "Esercizio", 120}, Colonna{"calGestione", "Gestione", 120},
                             Colonna{"calCapitolo", "Capitolo", 140}, Colonna{"Ritenuta", "Ritenuta", 70},
                             Colonna{"ContributoCassa", "ContributoCassa", 70},
                             Colonna{"NonImponibile", "NonImponibile", 70},
                             Colonna{"ImponibileIVA", "ImponibileIVA", 80},
                             Colonna{"ImponibileRitenuta", "ImponibileRitenuta", 80},
                             Colonna{"NettoFornitore", "NettoFornitore", 80}, Colonna{"IVA", "IVA", 70},
                             Colonna{"Progressivo", "Progressivo", 70}, Colonna{"NomeFile", "NomeFile", 200},
                             Colonna{"CodiceTributo", "CodiceTributo", 60}, Colonna{"Acquisita", "Acquisita", 110}})
        dbg->AddColumn(QString::fromLatin1(c.Campo), QString::fromLatin1(c.Titolo), c.Larghezza).ReadOnly = true;

    // Page "Testata": the commands, the amounts in two columns, the links with their buttons.
    using enum condavero::TipoRiga;
    auto* testata = new QVBoxLayout(panGenerali);
    testata->setContentsMargins(4, 4, 4, 4);
    auto* comandi = new QFormLayout();
    testata->addLayout(comandi);
    const condavero::ComponentiScheda pulsanti = condavero::ComponiScheda(panGenerali, comandi, master, {
        {Comando, "cmdRegistra",      " registra",      {},
                  {.suggerimento = "registra la fattura selezionata nel Consuntivo"}},
        {Comando, "cmdRegistraTutti", "registra tutti", {}, {.accanto = true}},
        {Comando, "cmdEsportaPdf",    "esporta PDF",    {},
                  {.accanto = true,
                   .suggerimento = "esporta l'allegato come PDF o altri eventuali formati grafici (jpg ecc.)"}},
        {Comando, "cmdSalvaXml",      "salva xml",      {}, {.accanto = true}},
        {Comando, "cmdStampaPdf",     "stampa PDF",     {},
                  {.accanto = true, .suggerimento = "stampa il PDF della fattura, se disponibile"}},
        {Comando, "cmdStampaBozza",   "stampa bozza",   {}, {.accanto = true}},
    });
    cmdRegistra = pulsanti.Di<vcl::TButton>("cmdRegistra");
    cmdRegistraTutti = pulsanti.Di<vcl::TButton>("cmdRegistraTutti");
    cmdEsportaPdf = pulsanti.Di<vcl::TButton>("cmdEsportaPdf");
    cmdSalvaXml = pulsanti.Di<vcl::TButton>("cmdSalvaXml");
    cmdStampaPdf = pulsanti.Di<vcl::TButton>("cmdStampaPdf");
    cmdStampaBozza = pulsanti.Di<vcl::TButton>("cmdStampaBozza");

    constexpr CampoTestata importi[] = {
        {"Data",            "txtData",            "Data",            nullptr},
        {"Importo",         "txtImporto",         "Importo",         "importo totale del documento"},
        {"Tipo",            "txtTipo",            "Tipo",            "tipo documento"},
        {"Numero",          "txtNumero",          "Numero",          "numero documento"},
        {"Ritenuta",        "txtRitenuta",        "Ritenuta",        "ritenuta d'acconto"},
        {"Cont. cassa",     "txtContributoCassa", "ContributoCassa", "contributo cassa previdenziale"},
        {"IVA",             "txtIVA",             "IVA",             "IVA totale"},
        {"Netto Fornitore", "txtNettoFornitore",  "NettoFornitore",  "netto al Fornitore (lordo - ritenuta - cassa)"},
        {"Progressivo",     "txtProgressivo",     "Progressivo",
         "Numero progressivo assegnato dall'intermediario del SDI"},
        {"Intermediario",   "txtIntermediario",   "idIntermediario", nullptr},
        {"Acquisita il",    "txtAcquisita",       "Acquisita",       nullptr},
    };
    auto* grigliaImporti = new QGridLayout();
    for (int posizione = 0; const CampoTestata& c : importi) {
        const int riga = posizione / 2;
        const int colonna = (posizione % 2) * 2;
        grigliaImporti->addWidget(new QLabel(QString::fromUtf8(c.Etichetta), panGenerali), riga, colonna);
        vcl::TDBEdit* edit = CampoScheda(panGenerali, nullptr, master, c.Nome, "", c.Campo);
        if (c.Suggerimento != nullptr)
            edit->SetHint(QString::fromUtf8(c.Suggerimento));
        edit->SetReadOnly(true);
        grigliaImporti->addWidget(edit, riga, colonna + 1);
        ++posizione;
    }
    testata->addLayout(grigliaImporti);

    // The small buttons beside the links, by row and column.
    using Forma = TfrmFattureElettroniche;
    struct Accanto {
        vcl::TButton* Forma::*Pulsante;
        const char* Nome;
        const char* Testo;
        const char* Suggerimento;
        int Riga;
        int Colonna;
    };
    constexpr Accanto scelte[] = {
        {&Forma::cmdSceltaFornitore,  "cmdSceltaFornitore",  "...", nullptr,                         1, 2},
        {&Forma::cmdSceltaEsercizio,  "cmdSceltaEsercizio",  "...", nullptr,                         3, 2},
        {&Forma::cmdSceltaGestione,   "cmdSceltaGestione",   "...", nullptr,                         4, 2},
        {&Forma::cmdSceltaCapitolo,   "cmdSceltaCapitolo",   "...", nullptr,                         5, 2},
        {&Forma::cmdVaiAlMovimento,   "cmdVaiAlMovimento",   "->",  "va al Movimento",               6, 2},
        {&Forma::cmdCercaFattura,     "cmdCercaFattura",     "?",   "cerca una Fattura Elettronica", 0, 2},
        {&Forma::cmdCollegaMovimento, "cmdCollegaMovimento", "...", "collega ad un Movimento",       6, 3},
    };
    constexpr CampoTestata collegamenti[] = {
        {"Nome file",   "txtNomeFile",      "NomeFile",         "Nome del file XML originale"},
        {"Fornitore",   "txtFornitore",     "calFornitore",     nullptr, true, "lblFornitore"},
        {"Condominio",  "txtCondominio",    "calCondominio",    nullptr},
        {"Esercizio",   "txtEsercizio",     "calEsercizio",     "Esercizio nel quale registrare la fattura"},
        {"Gestione",    "txtGestione",      "calGestione",      "Gestione nella quale registrare la fattura"},
        {"Capitolo",    "txtCapitolo",      "calCapitolo",      "Capitolo da usare per la registrazione"},
        {"Movimento",   "VornDbEdit1",      "calMovimento",     "Movimento generato da questa fattura"},
        {"Cod.Tributo", "txtCodiceTributo", "CodiceTributo",    "Codice tributo",                       false},
        {"Causale",     "txtCausale",       "CausalePagamento", "Causale (W/A)",                        false},
    };
    auto* grigliaCollegamenti = new QGridLayout();
    for (const Accanto& scelta : scelte) {
        vcl::TButton* pulsante = ComandoScheda(panGenerali, nullptr, scelta.Nome, scelta.Testo, scelta.Suggerimento);
        pulsante->setMaximumWidth(34);
        grigliaCollegamenti->addWidget(pulsante, scelta.Riga, scelta.Colonna);
        this->*scelta.Pulsante = pulsante;
    }
    condavero::ComponentiScheda collegati;
    for (int riga = 0; const CampoTestata& c : collegamenti) {
        auto* etichetta = new vcl::TLabel(panGenerali);
        etichetta->SetCaption(QString::fromUtf8(c.Etichetta));
        if (c.NomeEtichetta != nullptr) {
            etichetta->SetName(QString::fromLatin1(c.NomeEtichetta));
            collegati.Aggiungi(c.NomeEtichetta, etichetta);
        }
        grigliaCollegamenti->addWidget(etichetta, riga, 0);
        vcl::TDBEdit* edit = CampoScheda(panGenerali, nullptr, master, c.Nome, "", c.Campo);
        if (c.Suggerimento != nullptr)
            edit->SetHint(QString::fromUtf8(c.Suggerimento));
        edit->SetReadOnly(c.SolaLettura);
        collegati.Aggiungi(c.Nome, edit);
        grigliaCollegamenti->addWidget(edit, riga, 1);
        ++riga;
    }
    lblFornitore = collegati.Di<vcl::TLabel>("lblFornitore");
    lblFornitore->SetHint(
        QStringLiteral("click per vedere solo le Fatture di un Fornitore (cliccare ancora per vederle tutte)"));
    VornDbEdit1 = collegati.Di<vcl::TDBEdit>("VornDbEdit1");
    testata->addLayout(grigliaCollegamenti);
    testata->addWidget(NotaScheda(panGenerali, "eventuali correzioni vanno fatte saltando al Movimento con [->]"));
    testata->addStretch(1);

    // Page "Righe".
    tbsRigheFatturaElettronica = pag->AddPage(QStringLiteral("tbsRigheFatturaElettronica"), QStringLiteral("Righe"));
    auto* righe = new QVBoxLayout(tbsRigheFatturaElettronica);
    vcl::TPanel* titolo = TitoloScheda(tbsRigheFatturaElettronica, "righe della fattura");
    titolo->SetName(QStringLiteral("lbRighe"));
    righe->addWidget(titolo);
    dbgRighe = new condavero::TVornDBGrid(tbsRigheFatturaElettronica);
    dbgRighe->SetName(QStringLiteral("dbgRighe"));
    dbgRighe->SetDataSource(datRighe_.get());
    dbgRighe->AddColumn(QStringLiteral("CodiceArticolo"), QStringLiteral("CodiceArticolo"), 90).ReadOnly = true;
    dbgRighe->AddColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 240).ReadOnly = true;
    dbgRighe->AddColumn(QStringLiteral("Totale"), QStringLiteral("Totale"), 80).ReadOnly = true;
    dbgRighe->AddColumn(QStringLiteral("Ordine"), QStringLiteral("Ordine"), 50).ReadOnly = true;
    righe->addWidget(dbgRighe, 1);
    auto* campiRiga = new QFormLayout();
    righe->addLayout(campiRiga);
    condavero::ComponiScheda(tbsRigheFatturaElettronica, campiRiga, datRighe_.get(), {
        {Campo, "txtTotaleRiga",      "Importo",     "Totale",
                {.suggerimento = "importo totale della riga", .solaLettura = true}},
        {Campo, "txtCodiceArticolo",  "Codice",      "CodiceArticolo",
                {.suggerimento = "codice dell'articolo", .solaLettura = true}},
        {Campo, "txtDescrizioneRiga", "Descrizione", "Descrizione",    {.solaLettura = true}},
        {Campo, "txtMovimentoRiga",   "Movimento",   "calMovimento",
                {.suggerimento = "movimento collegato", .solaLettura = true}},
    });

    // Page "Acquisizione": the exchange with the outside service and the compaction.
    tbsAcquisizione = pag->AddPage(QStringLiteral("tbsAcquisizione"), QStringLiteral("Acquisizione"));
    auto* acquisizione = new QVBoxLayout(tbsAcquisizione);
    titolo = TitoloScheda(tbsAcquisizione, "testata della fattura elettronica");
    titolo->SetName(QStringLiteral("lbAcquisizione"));
    acquisizione->addWidget(titolo);
    auto* tlbEFatt = new QHBoxLayout();
    cmdImporta = ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdImporta", "xml",
                               "acquisisce le fatture dai file XML o da file JSON");
    cmdAcquisisci = ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdAcquisisci", "acquisisci");
    cmdSitoServizio =
        ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdSitoServizio", "razodudovida", "vai al sito di RazodUdovida");
    cmdStop = ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdStop", "stop!");
    cmdSincronizza = ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdSincronizza", "sincronizza",
                                   "sincronizza le fatture segnalando al server quelle gi\u00e0 acquisite");
    cmdVediTracce = ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdVediTracce", "vedi tracce",
                                  "mostra la cartella delle tracce di verifica (file di \"log\")");
    cmdCompatta = ComandoScheda(tbsAcquisizione, tlbEFatt, "cmdCompatta", "compatta");
    // The toolbar's captions stay whole.
    for (vcl::TButton* comando : {cmdImporta, cmdAcquisisci, cmdSitoServizio, cmdStop, cmdSincronizza, cmdVediTracce,
                                  cmdCompatta})
        comando->setMinimumWidth(comando->fontMetrics().horizontalAdvance(comando->text()) + 12);
    tlbEFatt->addStretch(1);
    acquisizione->addLayout(tlbEFatt);
    titolo = TitoloScheda(tbsAcquisizione, "impostazioni specifiche per RazodUdovida");
    titolo->SetName(QStringLiteral("lbImpostazioni"));
    acquisizione->addWidget(titolo);
    auto* lotti = new QFormLayout();
    acquisizione->addLayout(lotti);
    const condavero::ComponentiScheda impostazioni = condavero::ComponiScheda(tbsAcquisizione, lotti, nullptr, {
        {Edit, "txtNumeroLotti",  "Numero di lotti"},
        {Edit, "txtFattureLotto", "Fatture per lotto"},
    });
    txtNumeroLotti = impostazioni.Di<vcl::TEdit>("txtNumeroLotti");
    txtFattureLotto = impostazioni.Di<vcl::TEdit>("txtFattureLotto");
    for (vcl::TEdit* quante : {txtNumeroLotti, txtFattureLotto})
        quante->SetText(QStringLiteral("10"));
    titolo = TitoloScheda(tbsAcquisizione, "risultato dell'ultima ricerca");
    titolo->SetName(QStringLiteral("lbRisultato"));
    acquisizione->addWidget(titolo);
    memLog = new vcl::TMemo(tbsAcquisizione);
    memLog->SetName(QStringLiteral("memLog"));
    acquisizione->addWidget(memLog, 1);

    ckDaRegistrare->OnClick = [this](QObject*) { ckDaRegistrareClick(); };
    ckCondominioCorrente->OnClick = [this](QObject*) { ckDaRegistrareClick(); };
    cmdRegistra->OnClick = [this](QObject*) { cmdRegistraClick(); };
    cmdRegistraTutti->OnClick = [this](QObject*) { cmdRegistraTuttiClick(); };
    cmdSceltaEsercizio->OnClick = [this](QObject*) { cmdSceltaEsercizioClick(); };
    cmdSceltaGestione->OnClick = [this](QObject*) { cmdSceltaGestioneClick(); };
    cmdSceltaCapitolo->OnClick = [this](QObject*) { cmdSceltaCapitoloClick(); };
    cmdSceltaFornitore->OnClick = [this](QObject*) { cmdSceltaFornitoreClick(); };
    cmdVaiAlMovimento->OnClick = [this](QObject*) { cmdVaiAlMovimentoClick(); };
    cmdCollegaMovimento->OnClick = [this](QObject*) { cmdCollegaMovimentoClick(); };
    cmdImporta->OnClick = [this](QObject*) { cmdImportaClick(); };
    VornDbEdit1->OnKeyPress = [this](QObject*, QChar& key) { VornDbEdit1KeyPress(key); };
    cmdAcquisisci->OnClick = [this](QObject*) { cmdDownloadClick(); };
    cmdSitoServizio->OnClick = [this](QObject*) { cmdSitoClick(); };
    cmdStop->OnClick = [this](QObject*) { cmdStopClick(); };
    cmdSincronizza->OnClick = [this](QObject*) { cmdSincronizzaClick(); };
    cmdVediTracce->OnClick = [this](QObject*) { cmdLogClick(); };
    cmdCompatta->OnClick = [this](QObject*) { cmdCompattaClick(); };
    cmdEsportaPdf->OnClick = [this](QObject*) { cmdEsportaPDFClick(false); };
    cmdStampaPdf->OnClick = [this](QObject*) { cmdEsportaPDFClick(true); };
    cmdSalvaXml->OnClick = [this](QObject*) { cmdSalvaXMLClick(); };
    cmdStampaBozza->OnClick = [this](QObject*) { cmdStampaXMLClick(); };
    cmdCercaFattura->OnClick = [this](QObject*) { cmdCercaClick(); };
    lblFornitore->OnClick = [this](QObject*) { StaticText1Click(); };
    pag->OnChange = [this](QObject*) { pagChange(); };
    // A scroll of the list refreshes the page as a page change does; an append or an edit is no scroll.
    auto cambioDati = std::move(datMaster->OnDataChange);
    datMaster->OnDataChange = [this, cambioDati](db::TDataSource* origine, db::TField* campo) {
        if (cambioDati)
            cambioDati(origine, campo);
        if (db::TDataSet* master = Master();
            campo == nullptr && master != nullptr && master->State() == db::TDataSetState::dsBrowse)
            pagChange();
    };

    if (damCondavero != nullptr)
        datRighe_->SetDataSet(damCondavero->FindComponent<db::TADOTable>("tblRigheFattureElettroniche"));
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmFattureElettroniche == this)
            frmFattureElettroniche = nullptr;
    };
    frmFattureElettroniche = this;
}

TfrmFattureElettroniche::~TfrmFattureElettroniche()
{
    // No page refresh while the form goes.
    cambioPagina_ = true;
    FormDestroy();
    datRighe_->SetDataSet(nullptr);
    if (frmFattureElettroniche == this)
        frmFattureElettroniche = nullptr;
}

void TfrmFattureElettroniche::FormCreate()
{
    if (damCondavero != nullptr) {
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche"));
        RegistraDataSet(damCondavero->FindComponent<db::TADOTable>("tblRigheFattureElettroniche"));
    }
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons"));
        RegistraDataSet(damEsercizio->FindComponent<db::TADOTable>("tblMovCU"));
    }
    TfrmMDIScheda::FormCreate();
    AggiornaComandi();
}

void TfrmFattureElettroniche::ckDaRegistrareClick()
{
    std::string filtro;
    if (ckDaRegistrare->Checked())
        filtro = "idMovimento=null";
    if (ckCondominioCorrente->Checked())
        filtro += (filtro.empty() ? "" : " and ") + std::string("idCondominio=") + std::to_string(Gestione.idCondominio);
    if (idFornitoreFiltro != 0)
        filtro += (filtro.empty() ? "" : " and ") + std::string("idFornitore=") + std::to_string(idFornitoreFiltro);
    db::TDataSet* master = Master();
    if (master == nullptr)
        return;
    if (filtro.empty()) {
        master->SetFiltered(false);
        return;
    }
    master->SetFilter(filtro);
    master->SetFiltered(true);
}

db::TDataSet* TfrmFattureElettroniche::VerificaContesto()
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active() || master->IsEmpty())
        return nullptr;
    const int idCondominio = GetFieldAsInt(master, "idCondominio");
    const int idEsercizio = GetFieldAsInt(master, "idEsercizio");
    const int idGestione = GetFieldAsInt(master, "idGestione");
    if (idCondominio == 0 || idEsercizio == 0 || idGestione == 0)
        return nullptr;
    const bool condominio = damCondavero != nullptr && LocateId(damCondavero->tblCondomini, "idCondominio", idCondominio);
    const bool esercizio = condominio && damCondominio != nullptr &&
                           LocateId(damCondominio->tblEsercizi, "idEsercizio", idEsercizio);
    const bool gestione = esercizio && LocateId(damCondominio->tblGestioni, "idGestione", idGestione);
    if (gestione)
        return master;
    EditRecord(master);
    if (!condominio)
        ClearField(master, "idCondominio");
    if (!esercizio)
        ClearField(master, "idEsercizio");
    ClearField(master, "idGestione");
    master->Post();
    return nullptr;
}

vcl::TForm* NuovoFattureElettroniche()
{
    return new TfrmFattureElettroniche();
}

void RegistraFormFattureElettroniche()
{
    RegistraForm(clsString("frmFattureElettroniche"), NuovoFattureElettroniche);
}
