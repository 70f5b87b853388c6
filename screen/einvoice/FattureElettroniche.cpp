// The form of the received electronic invoices: layout, list filter and the context of an invoice.
#include "screen/einvoice/FattureElettroniche.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // The form's member that keeps the edit, when it has one.
    vcl::TDBEdit* TfrmFattureElettroniche::*Membro = nullptr;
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

    // Above the list: the two filters, on a panel aligned at the top of the list's panel.
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    condavero::ComponiForm(panGrigliaAiuto, master, condavero::Liberi({
        condavero::Contenitore<vcl::TPanel>("panFiltri", nullptr, [](vcl::TPanel& filtri) {
            filtri.SetHeight(30);
            filtri.SetAlign(vcl::alTop);
        }, condavero::Linea({
            Pezzo({Casella, "ckDaRegistrare", "da registrare", nullptr,
                   {.in = &ckDaRegistrare, .clic = [this] { ckDaRegistrareClick(); }}}),
            Pezzo({Casella, "ckCondominioCorrente", "cond. corrente", nullptr,
                   {.in = &ckCondominioCorrente, .clic = [this] { ckDaRegistrareClick(); }}}),
        }, {.bordi = {4, 2, 4, 2}, .compatta = true})),
    }));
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

    condavero::ComponiForm(panGenerali, master, Testata());
    condavero::ComponiPagine(pag, master, {
        {"tbsRigheFatturaElettronica", "Righe", PaginaRighe(), &tbsRigheFatturaElettronica},
        {"tbsAcquisizione", "Acquisizione", PaginaAcquisizione(), &tbsAcquisizione},
    });
    // The toolbar's captions stay whole.
    for (vcl::TButton* comando : {cmdImporta, cmdAcquisisci, cmdSitoServizio, cmdStop, cmdSincronizza, cmdVediTracce,
                                  cmdCompatta})
        comando->setMinimumWidth(comando->fontMetrics().horizontalAdvance(comando->text()) + 12);
    for (vcl::TEdit* quante : {txtNumeroLotti, txtFattureLotto})
        quante->SetText(QStringLiteral("10"));

    VornDbEdit1->OnKeyPress = [this](QObject*, QChar& key) { VornDbEdit1KeyPress(key); };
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

condavero::Elemento TfrmFattureElettroniche::Testata()
{
    // The commands, the amounts in two columns, the links with their buttons.
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Modulo({
            {Comando, "cmdRegistra",      " registra",      {},
                      {.in = &cmdRegistra, .clic = [this] { cmdRegistraClick(); }, .scrive = true,
                       .suggerimento = "registra la fattura selezionata nel Consuntivo"}},
            {Comando, "cmdRegistraTutti", "registra tutti", {},
                      {.in = &cmdRegistraTutti, .clic = [this] { cmdRegistraTuttiClick(); },
                       .scrive = true, .accanto = true}},
            {Comando, "cmdEsportaPdf",    "esporta PDF",    {},
                      {.in = &cmdEsportaPdf, .clic = [this] { cmdEsportaPDFClick(false); }, .accanto = true,
                       .suggerimento = "esporta l'allegato come PDF o altri eventuali formati grafici (jpg ecc.)"}},
            {Comando, "cmdSalvaXml",      "salva xml",      {},
                      {.in = &cmdSalvaXml, .clic = [this] { cmdSalvaXMLClick(); }, .accanto = true}},
            {Comando, "cmdStampaPdf",     "stampa PDF",     {},
                      {.in = &cmdStampaPdf, .clic = [this] { cmdEsportaPDFClick(true); }, .accanto = true,
                       .suggerimento = "stampa il PDF della fattura, se disponibile"}},
            {Comando, "cmdStampaBozza",   "stampa bozza",   {},
                      {.in = &cmdStampaBozza, .clic = [this] { cmdStampaXMLClick(); }, .accanto = true}},
        }),
        Importi(),
        Collegamenti(),
        condavero::Pezzo({Nota, nullptr, "eventuali correzioni vanno fatte saltando al Movimento con [->]"}),
    }, {.margini = 4, .compatta = true});
}

condavero::Elemento TfrmFattureElettroniche::Importi()
{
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
    // Two amounts a row, each after its label.
    std::vector<std::vector<condavero::Elemento>> righe;
    for (int posizione = 0; const CampoTestata& c : importi) {
        if (posizione++ % 2 == 0)
            righe.emplace_back();
        righe.back().push_back(condavero::Pezzo({condavero::TipoRiga::TestoFisso, nullptr, c.Etichetta}));
        righe.back().push_back(condavero::Pezzo({condavero::TipoRiga::Campo, c.Nome, nullptr, c.Campo,
                                                 {.suggerimento = c.Suggerimento, .solaLettura = true}}));
    }
    return condavero::Reticolo(std::move(righe));
}

condavero::Elemento TfrmFattureElettroniche::Collegamenti()
{
    // The small buttons beside the links, by row and column.
    using Forma = TfrmFattureElettroniche;
    struct Accanto {
        vcl::TButton* Forma::*Pulsante;
        const char* Nome;
        const char* Testo;
        const char* Suggerimento;
        void (Forma::*Clic)();
        int Riga;
        int Colonna;
        // The click writes the invoice or its entry.
        bool Scrive;
    };
    static constexpr Accanto scelte[] = {
        {&Forma::cmdSceltaFornitore,  "cmdSceltaFornitore",  "...", nullptr,
         &Forma::cmdSceltaFornitoreClick,  1, 2, true},
        {&Forma::cmdSceltaEsercizio,  "cmdSceltaEsercizio",  "...", nullptr,
         &Forma::cmdSceltaEsercizioClick,  3, 2, true},
        {&Forma::cmdSceltaGestione,   "cmdSceltaGestione",   "...", nullptr,
         &Forma::cmdSceltaGestioneClick,   4, 2, true},
        {&Forma::cmdSceltaCapitolo,   "cmdSceltaCapitolo",   "...", nullptr,
         &Forma::cmdSceltaCapitoloClick,   5, 2, true},
        {&Forma::cmdVaiAlMovimento,   "cmdVaiAlMovimento",   "->",  "va al Movimento",
         &Forma::cmdVaiAlMovimentoClick,   6, 2, false},
        {&Forma::cmdCercaFattura,     "cmdCercaFattura",     "?",   "cerca una Fattura Elettronica",
         &Forma::cmdCercaClick,            0, 2, false},
        {&Forma::cmdCollegaMovimento, "cmdCollegaMovimento", "...", "collega ad un Movimento",
         &Forma::cmdCollegaMovimentoClick, 6, 3, true},
    };
    static constexpr CampoTestata collegamenti[] = {
        {"Nome file",   "txtNomeFile",      "NomeFile",         "Nome del file XML originale"},
        {"Fornitore",   "txtFornitore",     "calFornitore",     nullptr, true, "lblFornitore"},
        {"Condominio",  "txtCondominio",    "calCondominio",    nullptr},
        {"Esercizio",   "txtEsercizio",     "calEsercizio",     "Esercizio nel quale registrare la fattura"},
        {"Gestione",    "txtGestione",      "calGestione",      "Gestione nella quale registrare la fattura"},
        {"Capitolo",    "txtCapitolo",      "calCapitolo",      "Capitolo da usare per la registrazione"},
        {"Movimento",   "VornDbEdit1",      "calMovimento",     "Movimento generato da questa fattura",  true,
         nullptr, &TfrmFattureElettroniche::VornDbEdit1},
        {"Cod.Tributo", "txtCodiceTributo", "CodiceTributo",    "Codice tributo",                       false},
        {"Causale",     "txtCausale",       "CausalePagamento", "Causale (W/A)",                        false},
    };
    // The buttons are made first, then the links row by row, each after its label.
    using enum condavero::TipoRiga;
    std::vector<condavero::Cella> celle;
    for (const Accanto& scelta : scelte)
        celle.push_back({scelta.Riga, scelta.Colonna,
                         condavero::Pezzo({Comando, scelta.Nome, scelta.Testo, nullptr,
                                           {.in = &(this->*scelta.Pulsante),
                                            .clic = [this, clic = scelta.Clic] { (this->*clic)(); },
                                            .scrive = scelta.Scrive,
                                            .suggerimento = scelta.Suggerimento, .larghezzaMassima = 34}})});
    for (int riga = 0; const CampoTestata& c : collegamenti) {
        if (c.NomeEtichetta != nullptr)
            celle.push_back({riga, 0, condavero::Pezzo({Etichetta, c.NomeEtichetta, c.Etichetta, nullptr,
                {.in = &lblFornitore, .clic = [this] { StaticText1Click(); },
                 .suggerimento = "click per vedere solo le Fatture di un Fornitore (cliccare ancora per vederle "
                                 "tutte)"}})});
        else
            celle.push_back({riga, 0, condavero::Pezzo({Etichetta, nullptr, c.Etichetta})});
        celle.push_back({riga++, 1, condavero::Pezzo({Campo, c.Nome, nullptr, c.Campo,
            {.in = c.Membro != nullptr ? condavero::Lega(&(this->*c.Membro)) : condavero::Lega(),
             .suggerimento = c.Suggerimento, .solaLettura = c.SolaLettura}})});
    }
    return condavero::Reticolo(std::move(celle));
}

condavero::Elemento TfrmFattureElettroniche::PaginaRighe()
{
    using enum condavero::TipoRiga;
    return condavero::Colonna({
        condavero::Pezzo({Titolo, "lbRighe", "righe della fattura"}),
        condavero::Griglia("dbgRighe", datRighe_.get(), {{"CodiceArticolo", "CodiceArticolo", 90, true},
                                                         {"Descrizione", "Descrizione", 240, true},
                                                         {"Totale", "Totale", 80, true},
                                                         {"Ordine", "Ordine", 50, true}},
                           {.in = &dbgRighe}),
        condavero::Modulo(datRighe_.get(), {
            {Campo, "txtTotaleRiga",      "Importo",     "Totale",
                    {.suggerimento = "importo totale della riga", .solaLettura = true}},
            {Campo, "txtCodiceArticolo",  "Codice",      "CodiceArticolo",
                    {.suggerimento = "codice dell'articolo", .solaLettura = true}},
            {Campo, "txtDescrizioneRiga", "Descrizione", "Descrizione",    {.solaLettura = true}},
            {Campo, "txtMovimentoRiga",   "Movimento",   "calMovimento",
                    {.suggerimento = "movimento collegato", .solaLettura = true}},
        }),
    });
}

condavero::Elemento TfrmFattureElettroniche::PaginaAcquisizione()
{
    // The exchange with the outside service and the compaction.
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    return condavero::Colonna({
        Pezzo({Titolo, "lbAcquisizione", "testata della fattura elettronica"}),
        condavero::Linea({
            Pezzo({Comando, "cmdImporta", "xml", nullptr,
                   {.in = &cmdImporta, .clic = [this] { cmdImportaClick(); }, .scrive = true,
                    .suggerimento = "acquisisce le fatture dai file XML o da file JSON"}}),
            Pezzo({Comando, "cmdAcquisisci", "acquisisci", nullptr,
                   {.in = &cmdAcquisisci, .clic = [this] { cmdDownloadClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdSitoServizio", "razodudovida", nullptr,
                   {.in = &cmdSitoServizio, .clic = [this] { cmdSitoClick(); },
                    .suggerimento = "vai al sito di RazodUdovida"}}),
            Pezzo({Comando, "cmdStop", "stop!", nullptr, {.in = &cmdStop, .clic = [this] { cmdStopClick(); }}}),
            Pezzo({Comando, "cmdSincronizza", "sincronizza", nullptr,
                   {.in = &cmdSincronizza, .clic = [this] { cmdSincronizzaClick(); }, .scrive = true,
                    .suggerimento = "sincronizza le fatture segnalando al server quelle gi\u00e0 acquisite"}}),
            Pezzo({Comando, "cmdVediTracce", "vedi tracce", nullptr,
                   {.in = &cmdVediTracce, .clic = [this] { cmdLogClick(); },
                    .suggerimento = "mostra la cartella delle tracce di verifica (file di \"log\")"}}),
            Pezzo({Comando, "cmdCompatta", "compatta", nullptr,
                   {.in = &cmdCompatta, .clic = [this] { cmdCompattaClick(); }, .scrive = true}}),
        }, {.compatta = true}),
        Pezzo({Titolo, "lbImpostazioni", "impostazioni specifiche per RazodUdovida"}),
        condavero::Modulo({
            {Edit, "txtNumeroLotti",  "Numero di lotti",   {}, {.in = &txtNumeroLotti}},
            {Edit, "txtFattureLotto", "Fatture per lotto", {}, {.in = &txtFattureLotto}},
        }),
        Pezzo({Titolo, "lbRisultato", "risultato dell'ultima ricerca"}),
        Pezzo({Righe, "memLog", nullptr, nullptr, {.in = &memLog}}, 1),
    });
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
