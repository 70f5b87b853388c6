#include "screen/print/preview/ModuliStampa.h"

#include "screen/print/preview/Anteprima.h"

#include "engine/business/Manutenzione.h"
#include "engine/business/RegoleRegistri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/FileModulo.h"
#include "engine/data/SolaLettura.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/DBGrids.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsXML.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

TfrmModuliStampa* frmModuliStampa = nullptr;

namespace {

constexpr vcl::TColor kSolaLettura = 16512234;
constexpr const char* kFiltroLibreria = "Moduli Condavero (*.mvq)|*.mvq|Tutti i file (*.*)|*.*";

void Colora(vcl::TDBMemo* memo, bool solaLettura)
{
    memo->SetReadOnly(solaLettura);
    QPalette tavolozza = memo->palette();
    tavolozza.setColor(QPalette::Base, solaLettura ? vcl::ColorToQColor(kSolaLettura)
                                                   : QGuiApplication::palette().color(QPalette::Base));
    memo->setPalette(tavolozza);
}

// Runs the action on a double click in the widget.
class DoppioClic : public QObject {
public:
    DoppioClic(QWidget* widget, std::function<void()> azione) : QObject(widget), azione_(std::move(azione))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonDblClick)
            azione_();
        return false;
    }

private:
    std::function<void()> azione_;
};

// Runs the command; an error is shown with its text.
template <class Azione> void Protetto(Azione&& azione)
{
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(clsString::FromStdString(errore.what()), true, false);
    }
}

bool Si(const char* domanda, bool secondoPredefinito = false)
{
    return condavero::MostraMessageBox(domanda, secondoPredefinito, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       std::string()) == vcl::IDYES;
}

vcl::TButton* Bottone(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo, const char* hint,
                      std::function<void()> clic)
{
    vcl::TButton* bottone = condavero::ComandoScheda(padre, riga, nome, testo, hint);
    bottone->OnClick = [clic = std::move(clic)](QObject*) { clic(); };
    return bottone;
}

}  // namespace

TfrmModuliStampa::TfrmModuliStampa(QWidget* owner)
    : TfrmMDIScheda(owner),
      tblModuli(std::make_unique<db::TADOTable>()),
      tblCelleModulo(std::make_unique<db::TADOTable>()),
      sqlProva(std::make_unique<db::TADOQuery>()),
      datCelle(std::make_unique<db::TDataSource>(tblCelleModulo.get())),
      datProva(std::make_unique<db::TDataSource>(sqlProva.get()))
{
    SetName(QStringLiteral("frmModuliStampa"));
    SetCaption(QStringLiteral("Moduli di Stampa"));
    lbDati->SetCaption(QStringLiteral("impostazione del modulo di stampa"));
    tblModuli->Name = "tblModuli";
    tblModuli->SetTableName("Moduli");
    tblModuli->SetIndexFieldNames("Nome");
    tblCelleModulo->Name = "tblCelleModulo";
    tblCelleModulo->SetTableName("CelleModulo");
    tblCelleModulo->SetMasterSource(datMaster.get());
    tblCelleModulo->MasterFields = "idModulo";
    tblCelleModulo->SetIndexFieldNames("idModulo;Pagina;Ordine;Y;X;Copia;idCellaModulo");
    sqlProva->Name = "sqlProva";
    if (sqlEngine != nullptr && sqlEngine->GetConnection() != nullptr)
        for (db::TCustomADODataSet* set : std::initializer_list<db::TCustomADODataSet*>{
                 tblModuli.get(), tblCelleModulo.get(), sqlProva.get()})
            set->SetConnection(sqlEngine->GetConnection());
    tblModuli->BeforeDelete = [](db::TDataSet* ds) { CancellaCelleModulo(ds); };
    tblModuli->OnNewRecord = [](db::TDataSet* ds) { InizializzaModulo(ds); };
    tblCelleModulo->OnNewRecord = [](db::TDataSet* ds) { InizializzaCellaModulo(ds); };
    tblCelleModulo->BeforePost = [](db::TDataSet* ds) { ControllaCellaModulo(ds); };

    using enum condavero::TipoRiga;
    auto* generali = new QVBoxLayout(panGenerali);
    auto* campi = new QFormLayout();
    generali->addLayout(campi);
    const condavero::ComponentiScheda fatti = condavero::ComponiScheda(panGenerali, campi, datMaster.get(), {
        {Campo, "txtNome", "Nome", "Nome", {.suggerimento = "Nome del Modulo"}},
        {Campo, "txtTitolo", "Titolo", "Titolo", {.suggerimento = "Titolo della stampa"}},
        {Memo, "txtNote", "NB", "Note", {.suggerimento = "Note libere"}},
        {Spunta, "ckSistema", "modulo di sistema", "Sistema",
         {.suggerimento = "Il Modulo \xC3\xA8 di Sistema o creato dall'utente"}},
    });
    auto* comandi = new QHBoxLayout();
    Bottone(panGenerali, comandi, "cmdEsporta", "esporta", nullptr, [this] {
        cmdEsportaClick((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0);
    });
    Bottone(panGenerali, comandi, "cmdImporta", "importa", nullptr, [this] { cmdImportaClick(); });
    Bottone(panGenerali, comandi, "cmdScarica", "scarica", nullptr, [this] { cmdScaricaClick(); });
    Bottone(panGenerali, comandi, "cmdCancellaDuplicati", "pulisci", nullptr, [this] { cmdCancellaDuplicatiClick(); });
    comandi->addStretch();
    generali->addLayout(comandi);
    generali->addStretch();
    PrimoCampo = fatti.Di<vcl::TDBEdit>("txtNome");

    vcl::TTabSheet* avanzate = pag->AddPage(QStringLiteral("tbsAvanzate"), QStringLiteral("Avanzate"));
    auto* colonna = new QVBoxLayout(avanzate);
    colonna->addWidget(condavero::TitoloScheda(avanzate, "impostazioni avanzate riservate all'assistenza"));
    auto* schede = new vcl::TPageControl(avanzate);
    schede->setObjectName(QStringLiteral("pagAvanzate"));
    colonna->addWidget(schede, 1);

    vcl::TTabSheet* configurazione = schede->AddPage(QStringLiteral("tbsConfigurazione"),
                                                     QStringLiteral("&Configurazione"));
    auto* c = new QVBoxLayout(configurazione);
    memConfigurazione = condavero::MemoScheda(configurazione, nullptr, datMaster.get(), "memConfigurazione", "",
                                              "Configurazione");
    memConfigurazione->setToolTip(
        QStringLiteral("Impostazioni della pagina, parametri e stili (non modificabile)"));
    c->addWidget(memConfigurazione);

    vcl::TTabSheet* celle = schede->AddPage(QStringLiteral("tbsCelle"), QStringLiteral("Celle"));
    auto* l = new QVBoxLayout(celle);
    l->addWidget(new condavero::TDBNavigator(celle, datCelle.get()));
    auto* grigliaCelle = new vcl::TDBGrid(celle);
    grigliaCelle->setObjectName(QStringLiteral("grdCelle"));
    grigliaCelle->SetDataSource(datCelle.get());
    l->addWidget(grigliaCelle, 1);

    vcl::TTabSheet* query = schede->AddPage(QStringLiteral("tbsQuery"), QStringLiteral("Query SQL"));
    auto* q = new QVBoxLayout(query);
    txtSql = condavero::MemoScheda(query, nullptr, datMaster.get(), "txtSql", "", "Sql");
    txtSql->setToolTip(QStringLiteral(
        "Testo della Query SQL per la selezione dei dati (funzione riservata all'assistenza)"));
    q->addWidget(txtSql, 1);
    auto* verifica = new QHBoxLayout();
    Bottone(query, verifica, "cmdVerifica", "&Verifica Query", "Testa la query scritta", [this] { cmdVerificaClick(); });
    verifica->addStretch();
    q->addLayout(verifica);
    q->addWidget(new condavero::TDBNavigator(query, datProva.get()));
    auto* grigliaProva = new vcl::TDBGrid(query);
    grigliaProva->setObjectName(QStringLiteral("grdProva"));
    grigliaProva->SetDataSource(datProva.get());
    q->addWidget(grigliaProva, 2);

    vcl::TTabSheet* chiavi = schede->AddPage(QStringLiteral("tbsChiavi"), QStringLiteral("Chiavi"));
    auto* k = new QVBoxLayout(chiavi);
    k->addWidget(condavero::NotaScheda(chiavi, "sintassi campo,tipo,recordinpage,h|campo,tipo,recordinpage,h|...."));
    vcl::TDBMemo* rotture = condavero::MemoScheda(chiavi, nullptr, datMaster.get(), "memRotture", "", "Rotture");
    rotture->setToolTip(QStringLiteral("Impostazione delle rotture codice (sintassi: nome,tipo|nome,tipo..."));
    k->addWidget(rotture, 1);

    vcl::TTabSheet* vecchia = schede->AddPage(QStringLiteral("tbsOld"), QStringLiteral("Old"));
    auto* o = new QVBoxLayout(vecchia);
    auto* strumenti = new QHBoxLayout();
    Bottone(vecchia, strumenti, "cmdRipristina", "ripristina", "ripristina la vecchia configurazione della stampa",
            [this] { cmdRipristinaClick(); });
    Bottone(vecchia, strumenti, "cmdConverti", "converti", nullptr, [this] { cmdConvertiClick(); });
    strumenti->addStretch();
    o->addLayout(strumenti);
    memConfigurazioneOld = condavero::MemoScheda(vecchia, nullptr, datMaster.get(), "memConfigurazioneOld", "",
                                                 "ConfigurazioneOld");
    memConfigurazioneOld->setToolTip(QStringLiteral(
        "Impostazioni della pagina, parametri e stili (non modificabile: doppio click per sbloccare)"));
    o->addWidget(memConfigurazioneOld, 1);
    for (vcl::TDBMemo* memo : {memConfigurazione, memConfigurazioneOld, txtSql, rotture})
        memo->setMaximumHeight(QWIDGETSIZE_MAX);
    for (vcl::TDBMemo* memo : {memConfigurazione, memConfigurazioneOld}) {
        Colora(memo, true);
        new DoppioClic(memo->viewport(), [this, memo] { memConfigurazioneDblClick(memo); });
    }

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& action) {
        if (chiusura)
            chiusura(sender, action);
        action = vcl::caFree;
        if (frmModuliStampa == this)
            frmModuliStampa = nullptr;
    };
}

TfrmModuliStampa::~TfrmModuliStampa()
{
    if (frmModuliStampa == this)
        frmModuliStampa = nullptr;
    // The tables are released while they live, and the data-aware controls go before the sources they follow.
    FormDestroy();
    delete pag;
}

void TfrmModuliStampa::FormCreate()
{
    RegistraDataSet(tblModuli.get());
    RegistraDataSet(tblCelleModulo.get());
    TfrmMDIScheda::FormCreate();
}

void TfrmModuliStampa::FormShow()
{
    TfrmMDIScheda::FormShow();
    // The module the preview was showing, when it sent the user here.
    if (ModuloDaMostrare() != 0 && tblModuli->Active())
        LocateId(tblModuli.get(), "idModulo", ModuloDaMostrare());
    ModuloDaMostrare() = 0;
}

QString TfrmModuliStampa::FileProposto(const QString& cartella, const clsString& nome, bool tutti)
{
    return TfrmAnteprima::FileModulo(cartella, nome) + (tutti ? QStringLiteral(".dat") : QString());
}

void TfrmModuliStampa::cmdVerificaClick()
{
    condavero::clsMouseWait attesa;
    try {
        sqlProva->Close();
        sqlProva->SetSQL(txtSql->toPlainText().toStdString());
        // The text is the user's: it may read, never write.
        const clsSolaLettura solaLettura(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr);
        sqlProva->Open();
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(clsString::FromStdString(errore.what()), true, false);
    }
}

void TfrmModuliStampa::cmdEsportaClick(bool tutti)
{
    if (sqlEngine == nullptr || !tblModuli->Active())
        return;
    const QString cartella = condavero::ToQt(sqlEngine->ModuleFolder());
    if (tutti)
        tblModuli->First();
    while (!tblModuli->IsEmpty() && !tblModuli->Eof()) {
        clsString nome = GetFieldAsString(tblModuli.get(), "Nome");
        nome.Trim();
        vcl::TSaveDialog dlgSaveDummy;
        dlgSaveDummy.Filter = QString::fromLatin1(kFiltroLibreria);
        dlgSaveDummy.FileName = FileProposto(cartella, nome, tutti);
        if (dlgSaveDummy.Execute(this)) {
            condavero::clsMouseWait attesa;
            const clsString file = condavero::FromQtString(dlgSaveDummy.FileName);
            if (!EsportaModulo(nome, file))
                condavero::MostraMessaggio(clsString("Non posso salvare il modulo ") + nome + " in " + file + "!", true,
                                           false);
        }
        if (!tutti)
            break;
        tblModuli->Next();
    }
    condavero::ApriConShellStr(sqlEngine->ModuleFolder(), clsString());
}

void TfrmModuliStampa::cmdImportaClick()
{
    if (!tblModuli->Active())
        return;
    vcl::TOpenDialog dlgLoad;
    dlgLoad.Title = QStringLiteral("Carica il modulo");
    dlgLoad.Filter = QString::fromLatin1(kFiltroLibreria);
    Protetto([&] {
        ImportaModulo(tblModuli.get(), tblCelleModulo.get(), GetFieldAsString(tblModuli.get(), "Nome") + ".mvq",
                      clsString(), &dlgLoad, false);
    });
}

void TfrmModuliStampa::cmdScaricaClick()
{
    if (!tblModuli->Active())
        return;
    const QString nome = vcl::InputBox(QStringLiteral("Scarica Modulo di Stampa"), QStringLiteral("Nome del Modulo"),
                                       condavero::ToQt(GetFieldAsString(tblModuli.get(), "Nome")))
                             .trimmed();
    if (nome.isEmpty())
        return;
    const std::string domanda = condavero::FromQt(QStringLiteral("Scarico la grafica predefinita del modulo '") + nome +
                                       QStringLiteral("' dal sito di Condavero, annullando eventuali "
                                                      "personalizzazioni?"));
    if (!Si(domanda.c_str()))
        return;
    Protetto([&] {
        if (ImportaModulo(tblModuli.get(), tblCelleModulo.get(), condavero::FromQtString(nome) + ".mvq", clsString(),
                          nullptr, true) != 0)
            condavero::MostraInformazione("Ok");
    });
}

void TfrmModuliStampa::cmdCancellaDuplicatiClick()
{
    if (!Si("Cancello i moduli con il nome duplicato?"))
        return;
    condavero::clsMouseWait attesa;
    // Rows in the order of their name without regard to case, then of their id, whatever the database's collation:
    // only a row equal to the one just before it, letter for letter, is a duplicate.
    std::vector<std::pair<std::string, int>> righe;
    {
        const std::unique_ptr<db::TDataSet> moduli(DbQuery("select idModulo,Nome from Moduli", true));
        for (; moduli != nullptr && !moduli->Eof(); moduli->Next())
            righe.emplace_back(GetFieldAsString(moduli.get(), "Nome").ToStdString(),
                               GetFieldAsInt(moduli.get(), "idModulo"));
    }
    const auto chiave = [](const std::pair<std::string, int>& riga) {
        return std::pair(clsString::FromStdString(riga.first).Lower().ToStdString(), riga.second);
    };
    std::sort(righe.begin(), righe.end(), [&chiave](const auto& a, const auto& b) { return chiave(a) < chiave(b); });
    std::vector<int> doppi;
    for (std::size_t i = 1; i < righe.size(); ++i)
        if (righe[i].first == righe[i - 1].first)
            doppi.push_back(righe[i].second);
    if (doppi.empty())
        return;
    // A module goes with its cells, all of them in one transaction.
    db::TADOConnection* connessione = sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr;
    if (connessione == nullptr)
        return;
    try {
        connessione->BeginTrans();
        for (const int id : doppi) {
            connessione->Execute("delete from CelleModulo where idModulo=" + std::to_string(id));
            connessione->Execute("delete from Moduli where idModulo=" + std::to_string(id));
        }
        connessione->CommitTrans();
    } catch (const std::exception& errore) {
        if (connessione->InTransaction())
            connessione->RollbackTrans();
        condavero::MostraMessaggio(clsString::FromStdString(errore.what()), true, false);
    }
    actRefreshSchedaExecute();
}

void TfrmModuliStampa::cmdRipristinaClick()
{
    if (!tblModuli->Active() || tblModuli->IsEmpty())
        return;
    if (!Si("Ripristino la vecchia configurazione perdendo quella attuale?", true) || !Si("Sei sicuro?", true))
        return;
    Protetto([&] {
        clsString testo = GetFieldAsString(tblModuli.get(), "ConfigurazioneOld");
        testo.Trim();
        if (testo.Left(1) == clsString("{"))
            testo.ModuleTextToXml(0);
        vornbase::clsXML radice;
        if (testo.IsEmpty() || radice.Parse(testo) < 0 || radice.ChildCount() == 0)
            throw std::runtime_error("La vecchia configurazione non \xE8 leggibile.");
        tblModuli->Edit();
        SetFieldAsClsString(tblModuli.get(), "Configurazione", radice.ToText(clsString(), true));
        tblModuli->Post();
    });
}

void TfrmModuliStampa::cmdConvertiClick()
{
    Protetto([&] {
        ConvertiModuli();
        actRefreshSchedaExecute();
    });
}

void TfrmModuliStampa::memConfigurazioneDblClick(vcl::TDBMemo* memo)
{
    Colora(memo, !memo->isReadOnly());
}

vcl::TForm* NuovoModuliStampa()
{
    frmModuliStampa = new TfrmModuliStampa();
    return frmModuliStampa;
}
