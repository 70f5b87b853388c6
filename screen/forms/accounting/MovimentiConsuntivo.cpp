#include "screen/forms/accounting/MovimentiConsuntivo.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/Conti.h"
#include "engine/business/Ritenute.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "screen/forms/accounting/GeneraScadenze.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/Forms.h"
#include "engine/recalc/IncassiRate.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace condavero {

using vornbase::clsString;

namespace {

vcl::TButton* Bottone(QWidget* parent, const char* nome, const char* testo, const char* suggerimento)
{
    auto* b = new vcl::TButton(parent);
    b->SetName(QString::fromLatin1(nome));
    b->SetCaption(QString::fromUtf8(testo));
    if (suggerimento != nullptr)
        b->SetHint(QString::fromUtf8(suggerimento));
    return b;
}

// One row per field of a two-column page: caption, bound edit, note on its right.
struct Campo {
    const char* etichetta;
    const char* campo;
    const char* nota;
    const char* suggerimento;
};

vcl::TDBEdit* Riga(QGridLayout* griglia, QWidget* parent, db::TDataSource* fonte, int riga, int colonna,
                   const Campo& c, bool soloLettura)
{
    auto* label = new vcl::TLabel(parent);
    label->SetCaption(QString::fromUtf8(c.etichetta));
    auto* edit = new vcl::TDBEdit(parent);
    edit->SetName(QStringLiteral("txt") + QString::fromLatin1(c.campo));
    edit->SetDataSource(fonte);
    edit->SetDataField(QString::fromLatin1(c.campo));
    if (c.suggerimento != nullptr)
        edit->SetHint(QString::fromUtf8(c.suggerimento));
    if (soloLettura) {
        edit->SetReadOnly(true);
        edit->SetColor(kSolaLettura);
    }
    griglia->addWidget(label, riga, colonna);
    griglia->addWidget(edit, riga, colonna + 1);
    if (c.nota != nullptr) {
        auto* nota = new vcl::TLabel(parent);
        nota->SetCaption(QString::fromUtf8(c.nota));
        griglia->addWidget(nota, riga, colonna + 2);
    }
    return edit;
}

vcl::TDBLookupComboBox* Lookup(QWidget* parent, db::TDataSource* fonte, const char* nome, const char* campo,
                               db::TDataSource* lista, const char* chiave, const char* mostra, const char* suggerimento)
{
    auto* c = new vcl::TDBLookupComboBox(parent);
    c->SetName(QString::fromLatin1(nome));
    c->SetDataSource(fonte);
    c->SetDataField(QString::fromLatin1(campo));
    c->SetListSource(lista);
    c->SetKeyField(QString::fromLatin1(chiave));
    c->SetListField(QString::fromLatin1(mostra));
    if (suggerimento != nullptr)
        c->SetHint(QString::fromUtf8(suggerimento));
    return c;
}

}  // namespace

TfrmMovimentiConsuntivo::TfrmMovimentiConsuntivo(QWidget* owner) : TfrmMovimenti(owner, 1)
{
    SetName(QStringLiteral("frmMovimentiConsuntivo"));
    SetCaption(QStringLiteral("Movimenti Consuntivo"));
    HelpKeyword = QStringLiteral("MovimentiConsuntivo");
    if (damEsercizio != nullptr)
        sqlFiltro = damEsercizio->sqlFiltroMovCons;
    datMovCC = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblMovCCMovCons"));
    datMovCU = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"));
    datScadenze = FonteDi(DelModulo<db::TADOTable>(damEsercizio, "tblScadenzeMov"));
    datConti = FonteDi(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
    datCausali = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"));
    datTipoScadenze = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
    datFornitori = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblFornitori"));
    tblLavori = std::make_unique<db::TADOTable>();
    tblLavori->Name = "tblLavori";
    tblLavori->SetConnection(damCondavero != nullptr ? damCondavero->dbCondavero : nullptr);
    tblLavori->SetTableName("Lavori");
    tblLavori->SetMasterSource(damCondavero != nullptr ? damCondavero->datCondomini : nullptr);
    tblLavori->MasterFields = "IdCondominio";
    tblLavori->SetIndexFieldNames("IdCondominio;Nome");
    tblLavori->ReadOnly = true;

    using enum TipoRiga;
    ComponiGenerali({
        Pezzo({Comando, "cmdRate", "rate", {},
               {.in = &cmdRate, .clic = [this] { cmdIncassiRapidiClick(kIncassoRate); },
                .suggerimento = "creazione rapida di un incasso dalle rate del preventivo"}}),
        Pezzo({Comando, "cmdMAVFreccia", "mav freccia", {},
               {.in = &cmdMAVFreccia, .clic = [this] { cmdIncassiRapidiClick(kIncassoMAV); },
                .suggerimento = "creazione rapida di un incasso dai MAV o dai Freccia"}}),
        Pezzo({Comando, "cmdBollettini", "bollettini", {},
               {.in = &cmdBollettini, .clic = [this] { cmdIncassiRapidiClick(kIncassoBollettini); },
                .suggerimento = "creazione rapida di un incasso dai bollettini"}}),
        Pezzo({Comando, "cmdPagato", "pagato", {},
               {.in = &cmdPagamento, .clic = [this] { cmdPagatoClick(); },
                .suggerimento = "crea il pagamento o l'incasso"}}),
        Pezzo({Comando, "cmdRicevuta", "ricevuta", {},
               {.in = &cmdRicevuta, .clic = [this] { cmdRicevutaClick(); }, .suggerimento = "stampa la ricevuta"}}),
    }, {
        Striscia("registrazioni di pagamento/incasso - vedi scheda \"Registro\""),
        Griglia("grdMovCCView", datMovCC.get(), {{"Data"},
                                                 {"Importo"},
                                                 {"idMovCC", "id"},
                                                 {"Codice"},
                                                 {"Descrizione"},
                                                 {"CodiceTributoF24", "TributoF24"}},
                {.in = &grdMovCCView, .allunga = 0, .solaLettura = true}),
    });
    cmdDuplica->SetHint(QStringLiteral("duplica il movimento"));
    grdMovCCView->setMaximumHeight(110);

    tbsRitenute = pag->AddPage(QStringLiteral("tbsRitenute"), QStringLiteral("Ritenute"));
    tbsRegistro = pag->AddPage(QStringLiteral("tbsRegistro"), QStringLiteral("Registro"));
    tbsRiepilogo = pag->AddPage(QStringLiteral("tbsRiepilogo"), QStringLiteral("Riepilogo"));
    tbsScadenze = pag->AddPage(QStringLiteral("tbsScadenze"), QStringLiteral("Scadenze"));
    SpostaPagina(tbsRitenute, 1);
    SpostaPagina(tbsRegistro, 2);
    SpostaPagina(tbsRiepilogo, 3);
    SpostaPagina(tbsScadenze, 5);
    CostruisciRitenute();
    CostruisciRegistro();
    CostruisciRiepilogo();
    CostruisciScadenze();

    SuEvento(grdMovCCView->viewport(), QEvent::MouseButtonRelease, [this] { pag->SetActivePage(tbsRegistro); });
    pag->OnChange = [this](QObject*) { pagChangeConsuntivo(); };
}

TfrmMovimentiConsuntivo::~TfrmMovimentiConsuntivo()
{
    // The registered data sets of the form's own are released while they still exist.
    FormDestroy();
    RilasciaDettagli();
}

void TfrmMovimentiConsuntivo::CostruisciRitenute()
{
    auto* colonna = new QVBoxLayout(tbsRitenute);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->addWidget(TitoloPagina(tbsRitenute, QStringLiteral("ritenute d'acconto")));
    auto* navigatore = new TDBNavigator(tbsRitenute, datMovCU.get());
    navigatore->SetName(QStringLiteral("dbnavMovCU"));
    colonna->addWidget(navigatore);
    dbgMovCU = new TVornDBGrid(tbsRitenute);
    dbgMovCU->SetName(QStringLiteral("dbgMovCU"));
    dbgMovCU->SetDataSource(datMovCU.get());
    dbgMovCU->AddColumn(QStringLiteral("Imponibile"));
    dbgMovCU->AddColumn(QStringLiteral("IVA"));
    dbgMovCU->AddColumn(QStringLiteral("CU09"), QStringLiteral("Ritenuta"));
    dbgMovCU->AddColumn(QStringLiteral("Esente"));
    for (int n = 0; n <= 35; ++n)
        if (n != 9 && (n <= 23 || n >= 34))
            dbgMovCU->AddColumn(QStringLiteral("CU%1").arg(n, 2, 10, QLatin1Char('0')));
    dbgMovCU->setMaximumHeight(120);
    colonna->addWidget(dbgMovCU);
    auto* sotto = new vcl::TPageControl(tbsRitenute);
    sotto->SetName(QStringLiteral("pagRitenute"));
    sotto->setTabPosition(QTabWidget::South);
    colonna->addWidget(sotto, 1);

    vcl::TTabSheet* iva = sotto->AddPage(QStringLiteral("tbsIvaRitenuta"), QStringLiteral("IVA e Ritenuta d'acconto"));
    auto* colIva = new QVBoxLayout(iva);
    auto* barra = new QHBoxLayout();
    auto* creaPagamento = Bottone(iva, "cmdCreaPagamento", "crea pagamento", nullptr);
    cmdCalcolaPercentuali =
        Bottone(iva, "cmdCalcolaPercentuali", "calcola %", "calcola le percentuali in base ai dati del Fornitore");
    auto* istruzioni =
        Bottone(iva, "cmdIstruzioni", "istruzioni A.d.E.", "apre il sito con le istruzioni dell'Agenzia delle Entrate");
    cmdFlussoFiscale = Bottone(iva, "cmdFlussoFiscale", "flusso fiscale", nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{creaPagamento, cmdCalcolaPercentuali, istruzioni, cmdFlussoFiscale})
        barra->addWidget(w);
    barra->addStretch();
    colIva->addLayout(barra);
    auto* griglia = new QGridLayout();
    colIva->addLayout(griglia);
    static const Campo campi[] = {
        {"Imponibile IVA", "Imponibile", "imponibile IVA", "imponibile iva"},
        {"Esente", "Esente", "esente IVA", "eventuale importo esente IVA"},
        {"IVA", "IVA", "imposta", "importo dell'IVA"},
        {"Ritenuta d'acconto", "CU09", "9: ritenuta d'acconto operata", "importo della ritenuta d'acconto"},
        {"Codice tributo", "CU00", "codice tributo per la ritenuta", "codice tributo"},
        {"Contributo cassa", "ContributoCassa", "contributo cassa professionisti",
         "eventuale contributo cassa previdenza"},
        {"Ammontare lordo", "CU04", "4: al netto di iva/cassa previdenza",
         "importo al netto di iva e cassa (di solito corrisponde all'imponile)"},
        {"Imponibile ritenuta", "CU08", "8: imponibile soggetto a ritenuta", "importo imponibile della ritenuta d'acconto"},
        {"Altre somme", "CU07", "7: altre somme non soggette", "eventuali somme non soggette a ritenuta"},
        {"Causale", "CU01", "1: A=autonomi, W=appalti, altro...", "causale (di solito \"A\" oppure \"W\")"},
        {"Codice", "CU06", "6: codice (24 minimi, vds A.d.E.)",
         "codice per i contribuenti minimi (di solito 12 oppure 8 per il bollo)"},
    };
    int riga = 0;
    for (const Campo& c : campi)
        Riga(griglia, iva, datMovCU.get(), riga++, 0, c, false);
    auto* forza = new vcl::TDBCheckBox(iva);
    forza->SetName(QStringLiteral("dbckForzaCertificazione"));
    forza->SetCaption(QStringLiteral("certifica comunque"));
    forza->SetHint(QStringLiteral("certifica comunque (da attivare per i contribuenti minimi)"));
    forza->SetDataSource(datMaster.get());
    forza->SetDataField(QStringLiteral("bForzaCertificazione"));
    auto* minimi = new vcl::TLabel(iva);
    minimi->SetCaption(QStringLiteral("Regime minimi"));
    auto* notaMinimi = new vcl::TLabel(iva);
    notaMinimi->SetCaption(QStringLiteral("contribuenti minimi senza ritenuta"));
    griglia->addWidget(minimi, riga, 0);
    griglia->addWidget(forza, riga, 1);
    griglia->addWidget(notaMinimi, riga++, 2);
    Riga(griglia, iva, datMovCU.get(), riga++, 0, {"# flusso fiscale", "idFlusso", "collegamento al flusso fiscale", nullptr},
         false);
    colIva->addStretch();

    vcl::TTabSheet* dettaglio = sotto->AddPage(QStringLiteral("tbsDettaglioRitenute"), QStringLiteral("Dettaglio ritenute"));
    auto* grigliaDettaglio = new QGridLayout(dettaglio);
    // Box 3 is a check box, shown in its place between boxes 2 and 4.
    static const Campo numerati[] = {
        {"1 causale", "CU01", nullptr, nullptr},
        {"2 anno", "CU02", nullptr, nullptr},
        {"3 anticipazione", "CU03", nullptr, nullptr},
        {"4 ammontare lordo corrisp.", "CU04", nullptr, nullptr},
        {"5 non soggetto per reg. conv.", "CU05", nullptr, nullptr},
        {"6 codice", "CU06", nullptr, nullptr},
        {"7 altre somme non soggette", "CU07", nullptr, nullptr},
        {"8 imponibile", "CU08", nullptr, nullptr},
        {"9 ritenute a titolo d'acconto", "CU09", nullptr, nullptr},
        {"10 ritenute a titolo d'imposta", "CU10", nullptr, nullptr},
        {"11 ritenute sospese", "CU11", nullptr, nullptr},
        {"12 addizionale regionale acconto", "CU12", nullptr, nullptr},
        {"13 addiz. regionale imposta", "CU13", nullptr, nullptr},
        {"14 addiz. regionale sospesa", "CU14", nullptr, nullptr},
        {"15 addizionale comunale acconto", "CU15", nullptr, nullptr},
        {"16 addiz. comunale imposta", "CU16", nullptr, nullptr},
        {"17 addiz. comunale sospesa", "CU17", nullptr, nullptr},
        {"18 imponibile anni precedenti", "CU18", nullptr, nullptr},
        {"19 ritenute operate anni prec.", "CU19", nullptr, nullptr},
        {"34 contrib. previd. erogante", "CU34", nullptr, nullptr},
        {"35 contrib. previdenz. percipiente", "CU35", nullptr, nullptr},
        {"20 spese rimborsate", "CU22", nullptr, nullptr},
        {"21 ritenute rimborsate", "CU23", nullptr, nullptr},
    };
    int n = 0;
    for (const Campo& c : numerati) {
        const int rigaDettaglio = n / 2;
        const int colonnaDettaglio = (n % 2) * 2;
        ++n;
        if (std::string_view(c.campo) == "CU03") {
            auto* etichetta = new vcl::TLabel(dettaglio);
            etichetta->SetCaption(QString::fromUtf8(c.etichetta));
            etichetta->setWordWrap(true);
            auto* anticipazione = new vcl::TDBCheckBox(dettaglio);
            anticipazione->SetName(QStringLiteral("dbckCU03"));
            anticipazione->SetDataSource(datMovCU.get());
            anticipazione->SetDataField(QStringLiteral("CU03"));
            grigliaDettaglio->addWidget(etichetta, rigaDettaglio, colonnaDettaglio);
            grigliaDettaglio->addWidget(anticipazione, rigaDettaglio, colonnaDettaglio + 1);
            continue;
        }
        vcl::TDBEdit* edit = Riga(grigliaDettaglio, dettaglio, datMovCU.get(), rigaDettaglio, colonnaDettaglio, c, false);
        edit->SetName(QStringLiteral("txtDett") + QString::fromLatin1(c.campo));
        // Room for the largest amount of a box; the caption beside it wraps instead.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999,99")) + 12);
        if (auto* etichetta = qobject_cast<QLabel*>(
                grigliaDettaglio->itemAtPosition(rigaDettaglio, colonnaDettaglio)->widget()))
            etichetta->setWordWrap(true);
    }
    auto* forzaDettaglio = new vcl::TDBCheckBox(dettaglio);
    forzaDettaglio->SetName(QStringLiteral("dbckForzaCertificazioneDettaglio"));
    forzaDettaglio->SetCaption(QStringLiteral("certifica comunque"));
    forzaDettaglio->SetHint(forza->Hint());
    forzaDettaglio->SetDataSource(datMaster.get());
    forzaDettaglio->SetDataField(QStringLiteral("bForzaCertificazione"));
    grigliaDettaglio->addWidget(forzaDettaglio, (n + 1) / 2, 1);
    // The two columns of edits share the room the captions leave.
    grigliaDettaglio->setColumnStretch(1, 1);
    grigliaDettaglio->setColumnStretch(3, 1);
    grigliaDettaglio->setRowStretch((n + 1) / 2 + 1, 1);

    creaPagamento->OnClick = [this](QObject*) { cmdPagatoClick(); };
    cmdCalcolaPercentuali->OnClick = [this](QObject*) { cmdCalcolaPercentualiClick(); };
    istruzioni->OnClick = [this](QObject*) { cmdIstruzioniClick(); };
    cmdFlussoFiscale->OnClick = [this](QObject*) { cmdFlussoFiscaleClick(); };
}

void TfrmMovimentiConsuntivo::CostruisciRegistro()
{
    auto* colonna = new QVBoxLayout(tbsRegistro);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->addWidget(TitoloPagina(tbsRegistro, QStringLiteral("registro di contabilità - pagamenti e incassi")));
    auto* navigatore = new TDBNavigator(tbsRegistro, datMovCC.get());
    navigatore->SetName(QStringLiteral("dbnavRegistro"));
    colonna->addWidget(navigatore);
    dbgRegistro = new TVornDBGrid(tbsRegistro);
    dbgRegistro->SetName(QStringLiteral("dbgRegistro"));
    dbgRegistro->SetDataSource(datMovCC.get());
    dbgRegistro->ReadOnly = true;
    for (const char* c : {"Data", "Valuta", "Importo", "idMovCC", "Codice", "Descrizione"})
        dbgRegistro->AddColumn(QString::fromLatin1(c), QString::fromLatin1(std::string_view(c) == "idMovCC" ? "id" : c));
    colonna->addWidget(dbgRegistro, 1);
    auto* griglia = new QGridLayout();
    colonna->addLayout(griglia);
    int riga = 0;
    {
        // The register number with its derived number, as "5 / 1".
        const char* suggerimento = "il progressivo viene assegnato automaticamente da Condavero";
        vcl::TDBEdit* progressivo = Riga(griglia, tbsRegistro, datMovCC.get(), riga, 0,
                                         {"Numero", "Progressivo", nullptr, suggerimento}, true);
        auto* derivato = new vcl::TDBEdit(tbsRegistro);
        derivato->SetName(QStringLiteral("txtDerivatoRegistro"));
        derivato->SetDataSource(datMovCC.get());
        derivato->SetDataField(QStringLiteral("Derivato"));
        derivato->SetHint(QString::fromUtf8(suggerimento));
        derivato->SetReadOnly(true);
        derivato->SetColor(kSolaLettura);
        auto* numero = new vcl::TPanel(tbsRegistro);
        auto* fila = new QHBoxLayout(numero);
        fila->setContentsMargins(0, 0, 0, 0);
        auto* barra = new vcl::TLabel(numero);
        barra->SetCaption(QStringLiteral("/"));
        progressivo->setParent(numero);
        derivato->setParent(numero);
        fila->addWidget(progressivo, 1);
        fila->addWidget(barra);
        fila->addWidget(derivato, 1);
        griglia->addWidget(numero, riga++, 1);
    }
    Riga(griglia, tbsRegistro, datMovCC.get(), riga++, 0,
         {"id", "idMovCC", nullptr, "codice univoco per riconciliazione bancaria"}, true);
    auto* verificato = new vcl::TDBCheckBox(tbsRegistro);
    verificato->SetName(QStringLiteral("dbckVerificato"));
    verificato->SetCaption(QStringLiteral("Verificato"));
    verificato->SetDataSource(datMovCC.get());
    verificato->SetDataField(QStringLiteral("Verificato"));
    griglia->addWidget(verificato, riga++, 1);
    Riga(griglia, tbsRegistro, datMovCC.get(), riga++, 0, {"Data", "Data", nullptr, "data di registrazione"}, false);
    Riga(griglia, tbsRegistro, datMovCC.get(), riga++, 0, {"Importo", "Importo", nullptr, nullptr}, false);
    Riga(griglia, tbsRegistro, datMovCC.get(), riga++, 0, {"Codice Tributo", "CodiceTributoF24", nullptr, nullptr}, false);
    auto* conto = Lookup(tbsRegistro, datMovCC.get(), "lkcmbConto", "idConto", datConti.get(), "idConto", "Nome",
                         "Conto da accreditare/addebitare");
    auto* cmdConto = Bottone(tbsRegistro, "cmdConto", "...", "ricerca del conto");
    auto* labelConto = new vcl::TLabel(tbsRegistro);
    labelConto->SetCaption(QStringLiteral("Conto"));
    griglia->addWidget(labelConto, riga, 0);
    griglia->addWidget(conto, riga, 1);
    griglia->addWidget(cmdConto, riga++, 2);
    auto* causale = Lookup(tbsRegistro, datMovCC.get(), "lkcmbCausale", "idCausale", datCausali.get(), "idCausale",
                           "Nome", "Causale del movimento di conto");
    auto* cmdCausale = Bottone(tbsRegistro, "cmdCausale", "...", "ricerca della causale");
    auto* labelCausale = new vcl::TLabel(tbsRegistro);
    labelCausale->SetCaption(QStringLiteral("Causale"));
    griglia->addWidget(labelCausale, riga, 0);
    griglia->addWidget(causale, riga, 1);
    griglia->addWidget(cmdCausale, riga++, 2);
    Riga(griglia, tbsRegistro, datMovCC.get(), riga++, 0, {"Assegno", "Codice", nullptr, "Numero assegno"}, false);
    Riga(griglia, tbsRegistro, datMovCC.get(), riga++, 0, {"Note", "Descrizione", nullptr, nullptr}, false);
    cmdDuplicaRegistro = Bottone(tbsRegistro, "cmdDuplicaRegistro", "duplica", "duplica questo pagamento/incasso");
    griglia->addWidget(cmdDuplicaRegistro, riga++, 1);
    cmdConto->OnClick = [this](QObject*) { ScegliConto(datMovCC->DataSet(), nullptr, clsString()); };
    cmdCausale->OnClick = [this](QObject*) { ScegliCausale(datMovCC->DataSet(), nullptr, clsString(), false); };
    cmdDuplicaRegistro->OnClick = [this](QObject*) { cmdDuplicaRegistroClick(); };
}

void TfrmMovimentiConsuntivo::CostruisciRiepilogo()
{
    auto* colonna = new QVBoxLayout(tbsRiepilogo);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->addWidget(TitoloPagina(tbsRiepilogo, QStringLiteral("riepilogo pagamenti")));
    auto* griglia = new QGridLayout();
    colonna->addLayout(griglia);
    static const Campo righe[] = {
        {"Importo", "Importo", nullptr, "importo totale lordo"},
        {"Netto fornitore", "calDaPagareNetto", nullptr, "importo totale meno la ritenuta"},
        {"Ritenuta", "Ritenuta", nullptr, "totale ritenuta"},
        {"Pagato fornitore", "Pagato", nullptr, "importo pagato al Fornitore"},
        {"Ritenuta versata", "PagatoRit", nullptr, "totale ritenuta versata"},
        {"Pagato totale", "calPagatoTot", nullptr, nullptr},
    };
    int riga = 0;
    for (const Campo& c : righe)
        Riga(griglia, tbsRiepilogo, datMaster.get(), riga++, 0, c, true);
    const auto data = [&](int r, const char* campo, const char* suggerimento) {
        auto* e = new vcl::TDBEdit(tbsRiepilogo);
        e->SetName(QStringLiteral("txt") + QString::fromLatin1(campo));
        e->SetDataSource(datMaster.get());
        e->SetDataField(QString::fromLatin1(campo));
        e->SetHint(QString::fromUtf8(suggerimento));
        e->SetReadOnly(true);
        e->SetColor(kSolaLettura);
        griglia->addWidget(e, r, 2);
    };
    data(3, "DataPagamento", "data del primo pagamento");
    data(4, "DataPagRit", "data di versamento della ritenuta");
    auto* intestazione = new vcl::TLabel(tbsRiepilogo);
    intestazione->SetCaption(QStringLiteral(" comp. esercizio"));
    griglia->addWidget(intestazione, riga, 2);
    auto* intestazione2 = new vcl::TLabel(tbsRiepilogo);
    intestazione2->SetCaption(QStringLiteral(" comp. gestione"));
    griglia->addWidget(intestazione2, riga++, 3);
    static const char* const triple[][4] = {
        {"Da pagare fornitore", "calDaPagare", "calDaPagareEse", "calDaPagareGes"},
        {"Acconti", "Acconti", "AccontiEse", "AccontiGes"},
        {"Ritenuta da versare", "calDaPagareRit", "calDaPagareRitEse", "calDaPagareRitGes"},
    };
    for (const auto& t : triple) {
        Riga(griglia, tbsRiepilogo, datMaster.get(), riga, 0, {t[0], t[1], nullptr, nullptr}, true);
        for (int k = 2; k <= 3; ++k) {
            auto* e = new vcl::TDBEdit(tbsRiepilogo);
            e->SetName(QStringLiteral("txt") + QString::fromLatin1(t[k]));
            e->SetDataSource(datMaster.get());
            e->SetDataField(QString::fromLatin1(t[k]));
            e->SetReadOnly(true);
            e->SetColor(kSolaLettura);
            griglia->addWidget(e, riga, k);
        }
        ++riga;
    }
    Riga(griglia, tbsRiepilogo, datMaster.get(), riga++, 0,
         {"Residuo", "calDifferenza", nullptr, "differenza tra da pagare e pagato"}, true);
    txtIdFromGes = Riga(griglia, tbsRiepilogo, datMaster.get(), riga++, 0,
                        {"#gestione", "idFromGes", nullptr,
                         "id della Gestione di provenienza - doppio-click per annullarlo"},
                        true);
    auto* aggiorna = Bottone(tbsRiepilogo, "cmdAggiornaRiepilogo", "aggiorna", "ricalcola il pagato e la differenza");
    griglia->addWidget(aggiorna, riga++, 1);
    colonna->addStretch();
    aggiorna->OnClick = [this](QObject*) { frameMovimenticmdRicalcolaPagatoClick(); };
    SuEvento(txtIdFromGes, QEvent::MouseButtonDblClick, [this] { txtIdFromGesDblClick(); });
}

void TfrmMovimentiConsuntivo::CostruisciScadenze()
{
    auto* colonna = new QVBoxLayout(tbsScadenze);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->addWidget(TitoloPagina(tbsScadenze, QStringLiteral("scadenze di pagamento")));
    auto* navigatore = new TDBNavigator(tbsScadenze, datScadenze.get());
    navigatore->SetName(QStringLiteral("dbnavScadenze"));
    colonna->addWidget(navigatore);
    dbgScadenze = new TVornDBGrid(tbsScadenze);
    dbgScadenze->SetName(QStringLiteral("dbgScadenze"));
    dbgScadenze->SetDataSource(datScadenze.get());
    dbgScadenze->ReadOnly = true;
    colonna->addWidget(dbgScadenze, 1);
    auto* griglia = new QGridLayout();
    colonna->addLayout(griglia);
    int riga = 0;
    Riga(griglia, tbsScadenze, datScadenze.get(), riga++, 0, {"Data", "Data", nullptr, "data della scadenza"}, false);
    Riga(griglia, tbsScadenze, datScadenze.get(), riga++, 0, {"Importo", "Importo", nullptr, nullptr}, false);
    auto* tipo = Lookup(tbsScadenze, datScadenze.get(), "lkcmbTipoScadenza", "idTipoScadenza", datTipoScadenze.get(),
                        "idTipoScadenza", "Descrizione", "tipologia della scadenza");
    auto* cmdTipo = Bottone(tbsScadenze, "cmdTipoScadenza", "...", "Mostra l'elenco delle tipologie delle scadenze");
    auto* labelTipo = new vcl::TLabel(tbsScadenze);
    labelTipo->SetCaption(QStringLiteral("Tipo"));
    griglia->addWidget(labelTipo, riga, 0);
    griglia->addWidget(tipo, riga, 1);
    griglia->addWidget(cmdTipo, riga++, 2);
    Riga(griglia, tbsScadenze, datScadenze.get(), riga++, 0,
         {"Preavviso gg", "AvvisoGiorni", nullptr,
          "giorni di preavviso per la segnalazione della scadenza all'amministratore"},
         false);
    auto* segnala = new vcl::TDBCheckBox(tbsScadenze);
    segnala->SetName(QStringLiteral("dbckSegnala"));
    segnala->SetCaption(QStringLiteral("segnala scadenza"));
    segnala->SetHint(QStringLiteral("segnala la scadenza oppure no"));
    segnala->SetDataSource(datScadenze.get());
    segnala->SetDataField(QStringLiteral("Segnala"));
    griglia->addWidget(segnala, riga++, 1);
    auto* note = new vcl::TDBMemo(tbsScadenze);
    note->SetName(QStringLiteral("memNoteScadenza"));
    note->SetHint(QStringLiteral("descrizione e note"));
    note->SetDataSource(datScadenze.get());
    note->SetDataField(QStringLiteral("Note"));
    note->setMaximumHeight(60);
    auto* labelNote = new vcl::TLabel(tbsScadenze);
    labelNote->SetCaption(QStringLiteral("Note"));
    griglia->addWidget(labelNote, riga, 0);
    griglia->addWidget(note, riga++, 1);
    auto* fornitore = Lookup(tbsScadenze, datScadenze.get(), "lkcmbFornitoreScadenza", "idFornitore",
                             datFornitori.get(), "idFornitore", "Ditta", nullptr);
    auto* cmdFornitore = Bottone(tbsScadenze, "cmdFornitoreScadenza", "...", "Seleziona il fornitore per la scadenza");
    auto* labelFornitore = new vcl::TLabel(tbsScadenze);
    labelFornitore->SetCaption(QStringLiteral("Fornitore"));
    griglia->addWidget(labelFornitore, riga, 0);
    griglia->addWidget(fornitore, riga, 1);
    griglia->addWidget(cmdFornitore, riga++, 2);
    Riga(griglia, tbsScadenze, datScadenze.get(), riga++, 0,
         {"Reg. c/c", "calMovCC", nullptr, "informazioni sull'eventuale pagamento/incasso"}, true);
    auto* comandi = new QHBoxLayout();
    cmdGeneraScadenze = Bottone(tbsScadenze, "cmdGeneraScadenze", "Genera scadenze", "genera automaticamente le scadenze");
    cmdRegistraPagamento = Bottone(tbsScadenze, "cmdRegistraPagamento", "Registra Pagamento",
                                   "registra il pagamento o l'incasso di questa scadenza");
    comandi->addWidget(cmdGeneraScadenze);
    comandi->addWidget(cmdRegistraPagamento);
    comandi->addStretch();
    colonna->addLayout(comandi);
    cmdTipo->OnClick = [](QObject*) { ApriForm(clsString("frmTipoScadenze")); };
    cmdFornitore->OnClick = [this](QObject*) {
        ScegliFornitore(datScadenze->DataSet(), 0, nullptr, clsString("idFornitore"), false, nullptr, clsString());
    };
    cmdGeneraScadenze->OnClick = [this](QObject*) { cmdGeneraScadenzeClick(); };
    cmdRegistraPagamento->OnClick = [this](QObject*) { cmdRegistraPagamentoClick(); };
}

void TfrmMovimentiConsuntivo::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblMovimentiConsuntivo);
        RegistraDataSet(damEsercizio->sqlFiltroMovCons);
        RegistraDataSet(damEsercizio->tblCapitoli);
    }
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblPersone"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondominio, "tblContiView"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblCausaliView"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblScadenzeMov"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblMovCCMovCons"));
    RegistraDataSet(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"));
    RegistraDataSet(tblLavori.get());
    RegistraDataSet(tblRateDer.get());
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblMovCU"), {tbsRitenute});
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblScadenzeMov"), {tbsScadenze});
    // The registrations show on the entry's own page too.
    LegaDettaglio(DelModulo<db::TADOTable>(damEsercizio, "tblMovCCMovCons"), {tbsGenerali, tbsRegistro});
    TfrmMovimenti::FormCreate();
}

void TfrmMovimentiConsuntivo::CambioScheda(db::TField* field)
{
    TfrmMovimenti::CambioScheda(field);
    db::TDataSet* master = Master();
    if (master == nullptr || master->State() == db::TDataSetState::dsCalcFields)
        return;
    const bool fornitore = !frameMovimenti->lkcmbFornitoreBase->isHidden();
    tbsRitenute->SetTabVisible(fornitore);
    tbsScadenze->SetTabVisible(fornitore);
    db::TDataSet* registrazioni = datMovCC->DataSet();
    if (registrazioni == nullptr)
        return;
    try {
        if (master->Active() && GetFieldAsInt(master, "idMovimento") != 0) {
            if (!registrazioni->Active())
                registrazioni->Open();
        } else if (registrazioni->Active()) {
            registrazioni->Close();
        }
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimentiConsuntivo::CambioScheda");
    }
}

void TfrmMovimentiConsuntivo::pagChangeConsuntivo()
{
    pagChange();
    AttivaDettagli();
    try {
        PostIfEditing(datMovCU->DataSet());
        PostIfEditing(datMovCC->DataSet());
        // A deadline being typed is saved as well: its table outlives the form.
        PostIfEditing(datScadenze->DataSet());
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdPagatoClick()
{
    if (damEsercizio == nullptr)
        return;
    try {
        damEsercizio->RegistraMovimentoCC(0);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdRicevutaClick()
{
    actConfermaSchedaExecute();
    db::TDataSet* master = Master();
    const int id = GetFieldAsInt(master, "idMovimento");
    if (id == 0)
        return;
    try {
        if (SelectInt("select idModuloRicevute from Condomini where idCondominio=" +
                      std::to_string(Gestione.idCondominio)) != 0) {
            ApriStampa(clsString("clsStampaWordModuliAvvisi"), id);
            return;
        }
        EditRecord(master);
        Gestione.NumeraRicevuta(master);
        master->Post();
        ApriStampa(clsString("clsStampaGridRicevuta"), id);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdIncassiRapidiClick(int tipo)
{
    try {
        while (CollegaIncassiRate(tipo) == 1)
            MostraAvanzamento(clsString("Ok"));
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdDuplicaRegistroClick()
{
    db::TDataSet* registrazioni = Allineato(datMovCC.get());
    const int id = GetFieldAsInt(registrazioni, "idMovCC");
    if (registrazioni == nullptr || id == 0)
        return;
    try {
        std::string campi;
        for (int i = 0; i < registrazioni->FieldCount(); ++i) {
            const db::TField* f = registrazioni->Fields(i);
            if (f->FieldKind() != db::TFieldKind::fkData)
                continue;
            campi += (campi.empty() ? "" : ",") + f->FieldName();
        }
        std::unique_ptr<db::TDataSet> riga(DbQuery("select " + campi + " from MovCC where idMovCC=" + std::to_string(id), false));
        if (riga == nullptr || riga->IsEmpty())
            return;
        static const char* const esclusi[] = {"idMovCC",       "Verificato",  "Codice",      "Progressivo",
                                              "Derivato",      "idRigaEstratto", "idMovCCGiro", "Valuta"};
        registrazioni->Append();
        for (int i = 0; i < riga->FieldCount(); ++i) {
            db::TField* sorgente = riga->Fields(i);
            const std::string nome = sorgente->FieldName();
            bool escluso = false;
            for (const char* e : esclusi)
                escluso = escluso || clsString(nome.c_str()).Compare(clsString(e), false) == 0;
            if (escluso || sorgente->IsNull())
                continue;
            if (db::TField* destinazione = registrazioni->FindField(nome))
                destinazione->SetValue(sorgente->Value());
        }
        registrazioni->Post();
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmMovimentiConsuntivo::cmdCalcolaPercentualiClick()
{
    try {
        if (!ChiediPercentualiRitenuta(Allineato(datMovCU.get()), Master()))
            MostraMessaggio(clsString("Verifica di aver selezionato il Fornitore e che quest'ultimo abbia una Tipologia "
                                      "configurata adeguatamente."),
                            true, false);
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMovimentiConsuntivo::cmdCalcolaPercentualiClick");
    }
}

void TfrmMovimentiConsuntivo::cmdIstruzioniClick()
{
    for (const char* chiave : {"IndirizzoIstruzioni770", "IndirizzoQuadroAC"}) {
        const clsString indirizzo = Gestione.ReadSetting(clsString(chiave), clsString());
        if (indirizzo.Length() > 0)
            ApriConShellStr(indirizzo, clsString());
    }
}

void TfrmMovimentiConsuntivo::cmdFlussoFiscaleClick()
{
    db::TDataSet* ritenute = Allineato(datMovCU.get());
    const int flusso = ritenute != nullptr && ritenute->Active() && !ritenute->IsEmpty() ? GetFieldAsInt(ritenute, "idFlusso") : 0;
    db::TADOTable* flussi = DelModulo<db::TADOTable>(damCondavero, "tblFlussi");
    bool trovato = false;
    if (flusso != 0 && flussi != nullptr) {
        if (!flussi->Active())
            flussi->Open();
        trovato = LocateId(flussi, "idFlusso", flusso);
    }
    if (!trovato)
        MostraMessaggio(clsString("Non ci sono Flussi Fiscali relativi a questa ritenuta."), true, false);
    ApriForm(clsString("frmFlussi"));
}

void TfrmMovimentiConsuntivo::txtIdFromGesDblClick()
{
    const int id = GetFieldAsInt(Master(), "idMovimento");
    if (id == 0)
        return;
    const std::string domanda = clsString("Vuoi eliminare il collegamento alla Gestione precedente?\n\nTi consiglio di "
                                          "non farlo, se non ti \xc3\xa8 stato suggerito dall'assistenza di Condavero.")
                                    .FromUtf8()
                                    .ToStdString();
    if (MostraMessageBox(domanda, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    DbExecute("update Movimenti set idFromGes=null where idMovimento=" + std::to_string(id));
    RefreshDataSet(Master());
}

void TfrmMovimentiConsuntivo::cmdGeneraScadenzeClick()
{
    ApriForm(clsString("frmMovimentiConsuntivo"));
    frmGeneraScadenze()->Mostra(false);
    RefreshDataSet(datScadenze->DataSet());
}

void TfrmMovimentiConsuntivo::cmdRegistraPagamentoClick()
{
    ApriForm(clsString("frmMovimentiConsuntivo"));
    db::TDataSet* scadenze = Allineato(datScadenze.get());
    const int id = GetFieldAsInt(scadenze, "idScadenza");
    if (id == 0)
        return;
    try {
        if (RegistraPagamentoScadenza(id) != 0)
            RefreshDataSet(scadenze);
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

}  // namespace condavero
