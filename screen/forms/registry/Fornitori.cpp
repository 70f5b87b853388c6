#include "screen/forms/registry/Fornitori.h"

#include "engine/data/TestoDatabase.h"
#include "engine/app/context/DataModuli.h"
#include "engine/app/context/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/app/context/Scelte.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/app/context/clsCacheCondavero.h"
#include "engine/business/Principale.h"
#include "engine/business/RegoleRegistri.h"
#include "engine/business/RegoleSql.h"
#include "engine/business/SpostaRigaTabella.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <string>

using condavero::DelModulo;
using vornbase::clsString;

TfrmFornitori* frmFornitori = nullptr;
TfrmFornitoriCondominio* frmFornitoriCondominio = nullptr;

std::string CondizioneCercaFornitori(const std::string& testo)
{
    std::string condizione;
    for (const char* campo : {"Ditta", "Telefono", "Cellulare", "CF", "PIVA", "Comune", "email"})
        condizione += (condizione.empty() ? "" : " or ") + condavero::CondizioneLike(campo, testo);
    return condizione;
}

namespace {

bool NessunFornitore(const db::TDataSet* ds)
{
    return ds == nullptr || !ds->Active() || ds->IsEmpty();
}

// "Comune (Provincia)" of the municipality stored with the code; empty without one.
QString ComuneDelCodice(db::TDataSet* ds, const char* n)
{
    const std::string comune = GetFieldAsString(ds, std::string("Comune") + n).ToStdString();
    if (comune.empty())
        return QString();
    return condavero::ToQt(comune + " (" + GetFieldAsString(ds, std::string("Provincia") + n).ToStdString() + ")");
}

}  // namespace

TfrmFornitori::TfrmFornitori(QWidget* owner)
    : TfrmMDIScheda(owner), sqlCerca(std::make_unique<db::TADOQuery>()), datComuni_(std::make_unique<db::TDataSource>())
{
    SetName(QStringLiteral("frmFornitori"));
    SetCaption(QStringLiteral("Fornitori"));
    HelpKeyword = QStringLiteral("Fornitori");
    resize(1200, 720);
    panTab->SetWidth(600);
    lbDati->SetCaption(QStringLiteral("dati del Fornitore"));
    pag->setTabText(0, QStringLiteral("&Fornitore"));
    db::TDataSource* master = datMaster.get();
    sqlCerca->Name = "sqlCerca";
    sqlCerca->SetConnection(condavero::ConnessioneMovimenti());
    sqlCerca->ReadOnly = true;
    datCerca_ = condavero::FonteDi(sqlCerca.get());
    const condavero::ListaScelta tipi =
        condavero::ListaDi(fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoFornitori"), "IdTipoFornitore", "Tipo");
    const condavero::ListaScelta documenti = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipiDocumento"), "IdTipoDocumento", "Nome");
    const condavero::ListaScelta scadenze = condavero::ListaDi(
        fonti_, DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"), "idTipoScadenza", "Descrizione");
    const condavero::ListaScelta banche =
        condavero::ListaDi(fonti_, DelModulo<db::TADOQuery>(damCondavero, "sqlBanca"), "idFornitore", "Ditta");

    using enum condavero::TipoRiga;
    const condavero::ComponentiScheda fornitore = condavero::ComponiScheda(panGenerali, new QFormLayout(panGenerali),
                                                                           master, {
        {Campo,   "txtDitta",        "Ditta",          "Ditta"},
        {Elenco,  "lkcmbTipo",       "Tipo",           "IdTipo", {.lista = tipi}},
        {Comando, "cmdTipo",         "...",            {},
                  {.accanto = true, .suggerimento = "Seleziona la tipologia del fornitore"}},
        {Campo,   "txtIndirizzo",    "Indirizzo",      "Indirizzo"},
        {Campo,   "txtIndirizzo2",   "",               "Indirizzo2"},
        {Campo,   "txtComune",       "Comune",         "Comune"},
        {Campo,   "txtCAP",          "CAP",            "CAP"},
        {Campo,   "txtProvincia",    "Provincia",      "Provincia"},
        {Campo,   "txtPIVA",         "Partita IVA",    "PIVA"},
        {Campo,   "txtCF",           "Codice Fiscale", "CF"},
        {Comando, "cmdCopiaPIVA",    "=P.",            {},
                  {.accanto = true, .suggerimento = "Copia la Partita IVA nel Codice Fiscale"}},
        {Campo,   "txtTelefono",     "Telefono",       "Telefono"},
        {Campo,   "txtFax",          "Fax",            "Fax"},
        {Campo,   "txtCellulare",    "Cellulare",      "Cellulare"},
        {Elenco,  "lkcmbTipoDocumento", "Tipo documento", "idTipoDocumento", {.lista = documenti}},
        {Elenco,  "lkcmbTipoScadenza", "Scadenza pagamento", "idTipoScadenza", {.lista = scadenze}},
        {Campo,   "txtGiorniPreavviso", "Giorni di preavviso", "GiorniPreavviso"},
        {Spunta,  "ckFornitoreOk",   "verificato",     "bFornitoreOk"},
        {Comando, "cmdAggiungi",     "Aggiungi ai Fornitori del Condominio", {},
                  {.suggerimento = "Aggiunge il fornitore alla lista dei fornitori del condominio corrente"}},
        {Comando, "cmdAggiungiTutti", "Aggiungilo a tutti i Condom\xc3\xacni", {},
                  {.suggerimento = "Aggiunge il fornitore alla lista dei fornitori di tutti i Condominii"}},
    });
    txtDitta = fornitore.Di<vcl::TDBEdit>("txtDitta");
    PrimoCampo = txtDitta;
    cmdTipo = fornitore.Di<vcl::TButton>("cmdTipo");
    cmdCopiaPIVA = fornitore.Di<vcl::TButton>("cmdCopiaPIVA");
    cmdAggiungi = fornitore.Di<vcl::TButton>("cmdAggiungi");
    cmdAggiungiTutti = fornitore.Di<vcl::TButton>("cmdAggiungiTutti");
    fornitore.Di<vcl::TDBLookupComboBox>("lkcmbTipoDocumento")->setMaxVisibleItems(15);

    // Certificazione Unica
    tbsCertificazione = pag->AddPage(QStringLiteral("tbsCertificazione"), QStringLiteral("&Certificazione Unica"));
    QVBoxLayout* colonna = nullptr;
    QFormLayout* campi = condavero::PaginaScheda(tbsCertificazione, "dati anagrafici del titolare", &colonna);
    const condavero::ComponentiScheda certificazione = condavero::ComponiScheda(tbsCertificazione, campi, master, {
        {Campo,   "txtCognome",          "Cognome",          "Cognome"},
        {Campo,   "txtNome",             "Nome",             "Nome"},
        {Titolo,  nullptr,               "luogo e data di nascita del titolare"},
        {Campo,   "txtNascitaComune",    "Comune",           "NascitaComune"},
        {Campo,   "txtNascitaProvincia", "Provincia",        "NascitaProvincia"},
        {Campo,   "txtNascitaData",      "Data",             "NascitaData"},
        {Titolo,  nullptr,               "dati per titolare residente all'estero"},
        {Campo,   "txtCFEstero",         "CF Estero",        "CFEstero"},
        {Campo,   "txtLuogoEstero",      "Luogo",            "LuogoEstero"},
        {Campo,   "txtViaEstero",        "Via e civico",     "ViaEstero"},
        {Campo,   "txtCodiceStatoEstero", "Codice Stato Estero", "CodiceStatoEstero"},
        {Comando, "cmdStatoEstero",      "...",              {}, {.accanto = true}},
        {Campo,   "txtProvinciaEstero",  "S.Fed./Prov./Contea", "ProvinciaEstero"},
        {Titolo,  nullptr,               "altri dati per la certificazione unica ritenute d'acconto"},
        {Campo,   "txtCFRappresentante", "CF rappresentante", "CFRappresentante"},
        {Campo,   "txtCodiceCarica",     "Codice carica",    "CodiceCarica"},
        {Campo,   "txtCodiceComune1",    "Codice comune 1",  "CodiceComune1"},
        {Comando, "cmdCodiceComune1",    "...",              {}, {.accanto = true}},
        {Nota,    "lblAttuale",          "attuale"},
        {Campo,   "txtCodiceComune2",    "Codice comune 2",  "CodiceComune2"},
        {Comando, "cmdCodiceComune2",    "...",              {}, {.accanto = true}},
        {Nota,    "lblPrecedente",       "precedente"},
        {Campo,   "txtCodiceTributo",    "Codice tributo",   "CodiceTributoFornitore"},
        {Campo,   "txtCausale",          "Causale",          "CausaleTributoFornitore"},
        {Spunta,  "ckForzaCert",         "forza cert.",      "bForzaCert"},
    });
    colonna->addStretch(1);
    cmdStatoEstero = certificazione.Di<vcl::TButton>("cmdStatoEstero");
    cmdCodiceComune1 = certificazione.Di<vcl::TButton>("cmdCodiceComune1");
    cmdCodiceComune2 = certificazione.Di<vcl::TButton>("cmdCodiceComune2");
    lblComune1 = certificazione.Di<QLabel>("lblAttuale");
    lblComune2 = certificazione.Di<QLabel>("lblPrecedente");

    // Opzioni
    tbsOpzioni = pag->AddPage(QStringLiteral("tbsOpzioni"), QStringLiteral("Opzioni"));
    const condavero::ComponentiScheda opzioni = condavero::ComponiScheda(
        tbsOpzioni, condavero::PaginaScheda(tbsOpzioni, "dati bancari del Fornitore"), master, {
        {Elenco,  "lkcmbBanca",      "Banca",            "idBanca", {.lista = banche}},
        {Campo,   "txtIBAN",         "IBAN",             "IBAN"},
        {Campo,   "txtEMail",        "e-mail",           "EMail"},
        {Comando, "cmdMail",         "&Invia e-mail",    {}, {.accanto = true}},
        {Campo,   "txtPEC",          "PEC",              "PEC"},
        {Comando, "BitBtn1",         "&Invia e-mail PEC", {}, {.accanto = true}},
        {Campo,   "txtWeb",          "WEB",              "Web"},
        {Comando, "cmdWeb",          "Colle&gati al sito del Fornitore", {}, {.accanto = true}},
        {Campo,   "txtDataDURC",     "Data DURC",        "DataDURC"},
        {Campo,   "txtScadenzaDURC", "Scadenza DURC",    "ScadenzaDURC"},
        {Campo,   "txtCCIAA",        "Iscrizione CCIAA", "CCIAA"},
        {Campo,   "txtAlbo",         "Iscrizione Albo",  "Albo"},
        {Campo,   "txtINAIL",        "Iscrizione INAIL", "INAIL"},
        {Campo,   "txtINPS",         "Iscrizione INPS",  "INPS"},
        {Campo,   "txtOrdine",       "Ordine",           "Ordine"},
        {Comando, "cmdRiordina",     "imposta l'ordine alfabetico", {}, {.accanto = true}},
    });
    txtEMail = opzioni.Di<vcl::TDBEdit>("txtEMail");
    txtPEC = opzioni.Di<vcl::TDBEdit>("txtPEC");
    txtWeb = opzioni.Di<vcl::TDBEdit>("txtWeb");
    cmdMail = opzioni.Di<vcl::TButton>("cmdMail");
    cmdPEC = opzioni.Di<vcl::TButton>("BitBtn1");
    cmdWeb = opzioni.Di<vcl::TButton>("cmdWeb");
    cmdRiordina = opzioni.Di<vcl::TButton>("cmdRiordina");

    // Note
    tbsNote = pag->AddPage(QStringLiteral("tbsNote"), QStringLiteral("&Note"));
    condavero::ComponiScheda(tbsNote, condavero::PaginaScheda(tbsNote, "note libere sul Fornitore"), master, {
        {Memo,   "memNote",         "Note", "Note", {.altezza = 240}},
        {Titolo, nullptr,           "titoli per l'importazione documenti"},
        {Memo,   "memImportazione", "Importazione", "Importazione", {.altezza = 160, .solaLettura = true}},
    });

    tbsAllegati = pag->AddPage(QStringLiteral("tbsAllegati"), QStringLiteral("Allegati"));
    auto* allegati = new QVBoxLayout(tbsAllegati);
    allegati->setContentsMargins(0, 0, 0, 0);
    frAllegati = new condavero::TfraAllegati(tbsAllegati);
    allegati->addWidget(frAllegati);

    // Cerca
    tbsCerca = pag->AddPage(QStringLiteral("tbsCerca"), QStringLiteral("&Cerca"));
    campi = condavero::PaginaScheda(tbsCerca, "cerca i Fornitori", &colonna);
    const condavero::ComponentiScheda cerca = condavero::ComponiScheda(tbsCerca, campi, nullptr, {
        {Edit,    "txtCerca", "Nome/CF/PIVA/Telefono/Cellulare/email/Comune", {},
                  {.suggerimento = "Nome del fornitore da cercare"}},
        {Comando, "cmdCerca", "Ce&rca", {}, {.suggerimento = "Inizia la ricerca"}},
    });
    txtCerca = cerca.Di<vcl::TEdit>("txtCerca");
    cmdCerca = cerca.Di<vcl::TButton>("cmdCerca");
    cmdCerca->SetDefault(true);
    dbgCerca = new condavero::TVornDBGrid(tbsCerca);
    dbgCerca->SetName(QStringLiteral("dbgCerca"));
    dbgCerca->SetDataSource(datCerca_.get());
    dbgCerca->ReadOnly = true;
    dbgCerca->setToolTip(QStringLiteral("Risultato della ricerca"));
    dbgCerca->AddColumn(QStringLiteral("Ditta"), QStringLiteral("Ditta"), 240);
    dbgCerca->AddColumn(QStringLiteral("Telefono"), QStringLiteral("Telefono"), 110);
    colonna->addWidget(dbgCerca, 1);

    // The filters above the list.
    auto* filtri = new vcl::TPanel(panGrigliaAiuto);
    filtri->SetName(QStringLiteral("panFiltri"));
    auto* rigaFiltri = new QHBoxLayout(filtri);
    rigaFiltri->setContentsMargins(4, 2, 4, 2);
    ckDaVerificare = new vcl::TCheckBox(filtri);
    ckDaVerificare->SetName(QStringLiteral("ckDaVerificare"));
    ckDaVerificare->SetCaption(QStringLiteral("da verificare"));
    ckDelCondominio = new vcl::TCheckBox(filtri);
    ckDelCondominio->SetName(QStringLiteral("ckDelCondominio"));
    ckDelCondominio->SetCaption(QStringLiteral("del condominio"));
    rigaFiltri->addWidget(ckDaVerificare);
    rigaFiltri->addWidget(ckDelCondominio);
    rigaFiltri->addStretch(1);
    filtri->SetHeight(30);
    filtri->SetAlign(vcl::alTop);

    const struct {
        const char* Campo;
        const char* Titolo;
        int Larghezza;
    } colonne[] = {{"Ditta", "Ditta", 200},         {"Indirizzo", "Indirizzo", 150}, {"Indirizzo2", "Indirizzo2", 90},
                   {"CAP", "CAP", 50},              {"Comune", "Comune", 110},       {"Provincia", "Provincia", 40},
                   {"Telefono", "Telefono", 90},    {"Cellulare", "Cellulare", 90},  {"EMail", "EMail", 140},
                   {"PEC", "PEC", 140},             {"Web", "Web", 120},             {"Fax", "Fax", 90},
                   {"CF", "CF", 130},               {"PIVA", "PIVA", 100},           {"Cognome", "Cognome", 90},
                   {"Nome", "Nome", 90},            {"NascitaComune", "NascitaComune", 90},
                   {"NascitaData", "NascitaData", 80}, {"NascitaProvincia", "NascitaProvincia", 40},
                   {"IBAN", "IBAN", 200},           {"CodiceTributoFornitore", "CodiceTributoFornitore", 60},
                   {"bFornitoreOk", "verificato", 60}, {"bForzaCert", "forza cert.", 60}};
    for (const auto& c : colonne)
        dbg->AddColumn(QString::fromLatin1(c.Campo), QString::fromUtf8(c.Titolo), c.Larghezza);

    cmdTipo->OnClick = [this](QObject*) { cmdTipoClick(); };
    cmdCopiaPIVA->OnClick = [this](QObject*) { cmdCopiaPIVAClick(); };
    cmdAggiungi->OnClick = [this](QObject*) { cmdAggiungiClick(false); };
    cmdAggiungiTutti->OnClick = [this](QObject*) { cmdAggiungiClick(true); };
    cmdStatoEstero->OnClick = [this](QObject*) { cmdStatoEsteroClick(); };
    cmdCodiceComune1->OnClick = [this](QObject*) { cmdCodiceComuneClick(1); };
    cmdCodiceComune2->OnClick = [this](QObject*) { cmdCodiceComuneClick(2); };
    cmdMail->OnClick = [this](QObject*) { InviaMail(txtEMail); };
    cmdPEC->OnClick = [this](QObject*) { InviaMail(txtPEC); };
    cmdWeb->OnClick = [this](QObject*) { cmdWebClick(); };
    cmdRiordina->OnClick = [this](QObject*) { cmdRiordinaClick(); };
    cmdCerca->OnClick = [this](QObject*) { cmdCercaClick(); };
    dbgCerca->OnDblClick = [this](QObject*) { dbgCercaDblClick(); };
    txtCerca->OnKeyPress = [this](QObject*, QChar& tasto) {
        if (tasto == QChar(13) || tasto == QChar(10)) {
            tasto = QChar();
            cmdCercaClick();
        }
    };
    ckDaVerificare->OnClick = [this](QObject*) { ckDaVerificareClick(); };
    ckDelCondominio->OnClick = [this](QObject*) { ckDaVerificareClick(); };
    pag->OnChange = [this](QObject*) { pagFornitoriChange(); };
    datComuni_->OnDataChange = [this](db::TDataSource*, db::TField*) { MostraComuni(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmFornitori == this)
            frmFornitori = nullptr;
    };
}

TfrmFornitori::~TfrmFornitori()
{
    datComuni_->SetDataSet(nullptr);
    FormDestroy();
    frAllegati->datAllegati->SetDataSet(nullptr);
    if (frmFornitori == this)
        frmFornitori = nullptr;
}

void TfrmFornitori::FormCreate()
{
    if (damCondavero != nullptr) {
        RegistraDataSet(damCondavero->tblFornitori);
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoFornitori"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
        RegistraDataSet(DelModulo<db::TADOQuery>(damCondavero, "sqlBanca"));
        RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblAllegatiFornitore"));
    }
    TfrmMDIScheda::FormCreate();
    if (damCondavero == nullptr)
        return;
    frAllegati->datAllegati->SetDataSet(DelModulo<db::TADOTable>(damCondavero, "tblAllegatiFornitore"));
    datComuni_->SetDataSet(Master());
    MostraComuni();
    // The filter of the condominium's suppliers lives as long as the program.
    ckDelCondominio->SetChecked(damCondavero->bSoloFornitoriCondominio);
    if (ckDelCondominio->Checked())
        ckDaVerificareClick();
}

void TfrmFornitori::MostraComuni()
{
    db::TDataSet* fornitori = Master();
    const bool vuoto = NessunFornitore(fornitori);
    const auto testo = [&](const char* quando, const char* n) {
        const QString comune = vuoto ? QString() : ComuneDelCodice(fornitori, n);
        return QString::fromLatin1(quando) + (comune.isEmpty() ? QString() : QStringLiteral(": ") + comune);
    };
    lblComune1->setText(testo("attuale", "1"));
    lblComune2->setText(testo("precedente", "2"));
}

void TfrmFornitori::pagFornitoriChange()
{
    pagChange();
    if (pag->ActivePage() == tbsCerca)
        txtCerca->setFocus();
}

void TfrmFornitori::cmdCercaClick()
{
    sqlCerca->Close();
    const std::string testo = condavero::FromQtString(txtCerca->Text()).ToStdString();
    if (testo.empty())
        return;
    const condavero::clsMouseWait attesa;
    try {
        sqlCerca->SetSQL(condavero::TestoPerDatabase("select Ditta,Telefono,Comune,email,CF,PIVA,idFornitore from "
                                                     "Fornitori where " +
                                                     CondizioneCercaFornitori(testo) + " order by Ditta"));
        sqlCerca->Open();
    } catch (const std::exception&) {
        sqlCerca->Close();
        condavero::EmettiBeep();
    }
}

void TfrmFornitori::dbgCercaDblClick()
{
    if (NessunFornitore(sqlCerca.get()))
        return;
    if (const int id = GetFieldAsInt(sqlCerca.get(), "idFornitore"); id != 0)
        PosizionaFornitore(id);
}

void TfrmFornitori::cmdTipoClick()
{
    db::TDataSet* fornitori = Master();
    if (fornitori != nullptr && fornitori->Active())
        ScegliTipoFornitore(fornitori, clsString("idTipo"));
}

void TfrmFornitori::cmdAggiungiClick(bool tutti)
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    AggiungiFornitoreCondominio(GetFieldAsInt(fornitori, "idFornitore"), tutti ? 0 : Gestione.idCondominio);
}

void TfrmFornitori::InviaMail(vcl::TDBEdit* indirizzo)
{
    condavero::ApriConShell("mailto:" + condavero::FromQtString(indirizzo->Text()).ToStdString(), std::string());
}

void TfrmFornitori::cmdWebClick()
{
    condavero::ApriConShell(condavero::FromQtString(txtWeb->Text()).ToStdString(), std::string());
}

void TfrmFornitori::cmdStatoEsteroClick()
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    const int codice = ScegliStatoEstero();
    if (codice == 0)
        return;
    EditRecord(fornitori);
    SetFieldAsString(fornitori, "CodiceStatoEstero", std::to_string(codice));
}

void TfrmFornitori::cmdCodiceComuneClick(int quale)
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    const clsString codice = ScegliComune();
    if (codice.IsEmpty())
        return;
    try {
        EditRecord(fornitori);
        SetFieldAsClsString(fornitori, "CodiceComune" + std::to_string(quale), codice);
        fornitori->Post();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmFornitori::cmdCopiaPIVAClick()
{
    db::TDataSet* fornitori = Master();
    if (NessunFornitore(fornitori))
        return;
    try {
        EditRecord(fornitori);
        if (IsFieldNull(fornitori, "PIVA"))
            ClearField(fornitori, "CF");
        else
            SetFieldAsClsString(fornitori, "CF", GetFieldAsString(fornitori, "PIVA"));
        if (fornitori->State() == db::TDataSetState::dsEdit || fornitori->State() == db::TDataSetState::dsInsert)
            fornitori->Post();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}

void TfrmFornitori::cmdRiordinaClick()
{
    if (condavero::MostraMessageBox("Riordino in ordine alfabetico?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) != vcl::IDYES)
        return;
    const condavero::clsMouseWait attesa;
    db::TDataSet* fornitori = Master();
    const int id = NessunFornitore(fornitori) ? 0 : GetFieldAsInt(fornitori, "idFornitore");
    if (!regole::Esegui("update Fornitori set Ordine=0"))
        condavero::MostraMessaggio(clsString("Non riesco a riordinare i Fornitori: ") + sqlEngine->LastError().c_str(),
                                   true, false);
    if (fornitori != nullptr && fornitori->Active()) {
        fornitori->Close();
        fornitori->Open();
        if (id != 0)
            LocateId(fornitori, "idFornitore", id);
    }
}

void TfrmFornitori::ckDaVerificareClick()
{
    db::TDataSet* fornitori = Master();
    if (fornitori == nullptr || damCondavero == nullptr)
        return;
    const int id = NessunFornitore(fornitori) ? 0 : GetFieldAsInt(fornitori, "idFornitore");
    fornitori->SetFilter(std::string());
    damCondavero->bSoloFornitoriCondominio = ckDelCondominio->Checked();
    if (ckDaVerificare->Checked()) {
        fornitori->SetFilter("bFornitoreOk<>" + sqlEngine->SqlTrue());
        fornitori->SetFiltered(true);
    } else {
        fornitori->SetFiltered(damCondavero->bSoloFornitoriCondominio);
    }
    if (fornitori->Active()) {
        RefreshDataSet(fornitori);
        if (id != 0)
            LocateId(fornitori, "idFornitore", id);
    }
}

void TfrmFornitori::RiordinaRiga(int step)
{
    clsSpostaRiga richiesta;
    richiesta.dataSet = Master();
    richiesta.tabella = "Fornitori";
    richiesta.chiave = "idFornitore";
    richiesta.passi = step;
    richiesta.ordine = "Ordine";
    SpostaRigaTabella(richiesta);
}

// ---- suppliers of the condominium ------------------------------------------------------------------------------

TfrmFornitoriCondominio::TfrmFornitoriCondominio(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmFornitoriCondominio"));
    SetCaption(QStringLiteral("Fornitori del condominio"));
    HelpKeyword = QStringLiteral("FornitoriCondominio");
    resize(900, 560);
    lbDati->SetCaption(QStringLiteral("fornitore del condominio"));
    pag->setTabText(0, QStringLiteral("&Fornitore"));
    tblFornitoriCondominio = condavero::TabellaPropria(
        "tblFornitoriCondominio", "FornitoriCondominio", DelModulo<db::TDataSource>(damCondavero, "datCondomini"),
        "IdCondominio", "idCondominio;idFornitore", false);
    tblFornitoriCondominio->AddCalcField("calFornitore", db::TFieldType::ftString);
    tblFornitoriCondominio->OnCalcFields = [](db::TDataSet* ds) {
        CacheCondavero.CampoLookup(ds, "idFornitore", "calFornitore", "Fornitori", "Ditta", "idFornitore");
    };
    tblFornitoriCondominio->OnNewRecord = [](db::TDataSet* ds) {
        if (ScegliFornitore(ds, 0, nullptr, clsString("idFornitore"), true, nullptr, clsString()) == 0)
            db::Abort();
    };

    using enum condavero::TipoRiga;
    const condavero::ComponentiScheda scheda = condavero::ComponiScheda(panGenerali, new QFormLayout(panGenerali),
                                                                        datMaster.get(), {
        {Campo,   "txtFornitore",       "Fornitore", "calFornitore", {.solaLettura = true}},
        {Comando, "cmdSceltaFornitore", "...",       {}, {.accanto = true, .suggerimento = "seleziona il fornitore"}},
        {Comando, "cmdRicrea",          "Crea un elenco aggiornato in base ai Movimenti"},
    });
    cmdSceltaFornitore = scheda.Di<vcl::TButton>("cmdSceltaFornitore");
    cmdRicrea = scheda.Di<vcl::TButton>("cmdRicrea");
    dbg->AddColumn(QStringLiteral("calFornitore"), QStringLiteral("Fornitore"), 320).ReadOnly = true;
    dbg->setToolTip(QStringLiteral("doppio click per andare alla scheda del Fornitore selezionato"));
    dbg->OnDblClick = [this](QObject*) { dbgDblClick(); };
    cmdSceltaFornitore->OnClick = [this](QObject*) { cmdSceltaFornitoreClick(); };
    cmdRicrea->OnClick = [this](QObject*) { cmdRicreaClick(); };

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmFornitoriCondominio == this)
            frmFornitoriCondominio = nullptr;
    };
}

TfrmFornitoriCondominio::~TfrmFornitoriCondominio()
{
    FormDestroy();
    if (frmFornitoriCondominio == this)
        frmFornitoriCondominio = nullptr;
}

void TfrmFornitoriCondominio::FormCreate()
{
    RegistraDataSet(tblFornitoriCondominio.get());
    TfrmMDIScheda::FormCreate();
}

void TfrmFornitoriCondominio::cmdSceltaFornitoreClick()
{
    if (tblFornitoriCondominio->Active())
        ScegliFornitore(tblFornitoriCondominio.get(), 0, nullptr, clsString("idFornitore"), false, nullptr, clsString());
}

void TfrmFornitoriCondominio::cmdRicreaClick()
{
    const condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Creo la lista dei Fornitori del Condominioo attivo effettivamente richiamati nei "
                                    "Movimenti?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    const std::string condominio = regole::Id(Gestione.idCondominio);
    tblFornitoriCondominio->Close();
    // The old list goes only when the new one is written.
    const bool fatto = regole::InUnaTransazione([&] {
        return regole::Esegui("delete from FornitoriCondominio where idCondominio=" + condominio) &&
               regole::Esegui("insert into FornitoriCondominio(idCondominio,idFornitore) select distinct "
                              "Condomini.idCondominio,Fornitori.idFornitore from Condomini inner join Esercizi on "
                              "Condomini.idCondominio=Esercizi.idCondominio inner join Movimenti on "
                              "Movimenti.idEsercizio=Esercizi.idEsercizio inner join Fornitori on "
                              "Movimenti.idFornitore=Fornitori.idFornitore where Fornitori.idFornitore is not null and "
                              "Condomini.idCondominio=" + condominio);
    });
    const std::string errore = fatto ? std::string() : sqlEngine->LastError();
    tblFornitoriCondominio->Open();
    if (!fatto) {
        condavero::MostraMessaggio(clsString("Non sono riuscito a creare l'elenco dei Fornitori: l'elenco \xE8 rimasto "
                                             "com'era.\n\n") + errore.c_str(),
                                   true, false);
        return;
    }
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
    Close();
}

void TfrmFornitoriCondominio::dbgDblClick()
{
    if (!tblFornitoriCondominio->Active() || tblFornitoriCondominio->IsEmpty())
        return;
    const int id = GetFieldAsInt(tblFornitoriCondominio.get(), "idFornitore");
    if (id == 0)
        return;
    ApriForm(clsString("frmFornitori"));
    PosizionaFornitore(id);
}

vcl::TForm* NuovoFornitori()
{
    frmFornitori = new TfrmFornitori();
    return frmFornitori;
}

vcl::TForm* NuovoFornitoriCondominio()
{
    frmFornitoriCondominio = new TfrmFornitoriCondominio();
    return frmFornitoriCondominio;
}
