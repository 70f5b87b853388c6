/*
 * Edits the library of print modules: the constructor wires tables, controls and commands
 * together, and the command handlers then work on those tables. tblModuli holds the modules and
 * tblCelleModulo the cells of the current one, while sqlProva runs the module's query on trial
 * into its own grid. Work on module files is handed to EsportaModulo and ImportaModulo. The
 * duplicate clean-up deletes through the connection instead of the tables, so it reloads the form
 * afterwards. The global frmModuliStampa points to the newest form and is cleared when that form
 * closes or is destroyed.
 */
#include "screen/print/preview/ModuliStampa.h"

#include "screen/print/preview/Anteprima.h"

#include "engine/routines/Manutenzione.h"
#include "engine/routines/RegoleRegistri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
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

#include <QGuiApplication>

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

// Lock and background change together, so the colour shows whether the memo can be typed in.
// memConfigurazioneDblClick reads the lock back from the memo, so no separate flag is kept.
void Colora(vcl::TDBMemo* memo, bool solaLettura)
{
    memo->SetReadOnly(solaLettura);
    QPalette tavolozza = memo->palette();
    tavolozza.setColor(QPalette::Base, solaLettura ? vcl::ColorToQColor(kSolaLettura)
                                                   : QGuiApplication::palette().color(QPalette::Base));
    memo->setPalette(tavolozza);
}

// Runs the command; an error is shown with its text.
template <class Azione> void Protetto(Azione&& azione)
{
    // A throw ends the command where it stands, so later steps such as the "Ok" message or the
    // refresh are skipped. Only exceptions derived from std::exception are caught here.
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(condavero::TestoEccezione(errore), true, false);
    }
}

bool Si(const char* domanda, bool secondoPredefinito = false)
{
    // Only IDYES is consent: No and Cancel both give false, so a caller needs a single test to
    // give up.
    return condavero::MostraMessageBox(domanda, secondoPredefinito, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       std::string()) == vcl::IDYES;
}

}  // namespace

// The data sources are built from the datasets' raw pointers, so the datasets must exist first.
// C++ initialises members in the order the class declares them, not the order written here, and
// destroys them in reverse: keep datCelle and datProva declared after the datasets they point to.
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
    // idModulo links the cells to the current row of datMaster and also leads their order, so the
    // other index fields sort the cells within one module. sqlProva gets no table or text here;
    // cmdVerificaClick supplies its SQL.
    condavero::CollegaDati(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr, {
        {.dati = tblModuli.get(), .nome = "tblModuli", .tabella = "Moduli", .indice = "Nome",
         .nuovo = [](db::TDataSet* ds) { InizializzaModulo(ds); },
         .primaElimina = [](db::TDataSet* ds) { CancellaCelleModulo(ds); }},
        {.dati = tblCelleModulo.get(), .nome = "tblCelleModulo", .tabella = "CelleModulo",
         .indice = "idModulo;Pagina;Ordine;Y;X;Copia;idCellaModulo", .master = datMaster.get(),
         .campiMaster = "idModulo", .nuovo = [](db::TDataSet* ds) { InizializzaCellaModulo(ds); },
         .primaRegistra = [](db::TDataSet* ds) { ControllaCellaModulo(ds); }},
        {.dati = sqlProva.get(), .nome = "sqlProva"},
    });

    using enum condavero::TipoRiga;
    using condavero::Colonna;
    using condavero::Linea;
    using condavero::Pezzo;
    // The navigator's own question before a delete.
    const auto navigatore = [](db::TDataSource* sorgente) {
        return Pezzo({Navigatore, nullptr, nullptr, {}, {.sorgente = sorgente, .chiedeRiga = true}});
    };
    const auto griglia = [](const char* nome, db::TDataSource* sorgente, int allunga) {
        return condavero::Componente<vcl::TDBGrid>(nome, nullptr,
                                                   [sorgente](vcl::TDBGrid& dati) { dati.SetDataSource(sorgente); },
                                                   allunga);
    };
    condavero::ComponiForm(panGenerali, datMaster.get(), Colonna({
        condavero::Modulo({
            {Campo, "txtNome", "Nome", "Nome", {.in = &PrimoCampo, .suggerimento = "Nome del Modulo"}},
            {Campo, "txtTitolo", "Titolo", "Titolo", {.suggerimento = "Titolo della stampa"}},
            {Memo, "txtNote", "NB", "Note", {.suggerimento = "Note libere"}},
            {Spunta, "ckSistema", "modulo di sistema", "Sistema",
             {.suggerimento = "Il Modulo \xC3\xA8 di Sistema o creato dall'utente"}},
        }),
        Linea({
            Pezzo({Comando, "cmdEsporta", "esporta", {}, {.clic = [this] {
                // The modifiers are queried at the click itself, not taken from the last event Qt
                // handled; either Shift key selects the export of all modules.
                cmdEsportaClick((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0);
            }}}),
            Pezzo({Comando, "cmdImporta", "importa", {}, {.clic = [this] { cmdImportaClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdScarica", "scarica", {}, {.clic = [this] { cmdScaricaClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdCancellaDuplicati", "pulisci", {}, {.clic = [this] { cmdCancellaDuplicatiClick(); },
                                                                    .scrive = true}}),
            condavero::Spazio(0),
        }),
        condavero::Spazio(0),
    }));

    // The .in addresses receive the controls made here: txtSql, memConfigurazione and
    // memConfigurazioneOld are null before this call, and the loop below uses two of them at once.
    condavero::ComponiPagine(pag, datMaster.get(), {{"tbsAvanzate", "Avanzate", Colonna({
        Pezzo({Titolo, nullptr, "impostazioni avanzate riservate all'assistenza"}),
        condavero::Pagine("pagAvanzate", {
            {"tbsConfigurazione", "&Configurazione", Colonna({
                 Pezzo({Memo, "memConfigurazione", "", "Configurazione",
                        {.in = &memConfigurazione,
                         .suggerimento = "Impostazioni della pagina, parametri e stili (non modificabile)",
                         .altezza = QWIDGETSIZE_MAX}}),
             })},
            {"tbsCelle", "Celle", Colonna({
                 navigatore(datCelle.get()),
                 griglia("grdCelle", datCelle.get(), 1),
             })},
            {"tbsQuery", "Query SQL", Colonna({
                 Pezzo({Memo, "txtSql", "", "Sql",
                        {.in = &txtSql,
                         .suggerimento = "Testo della Query SQL per la selezione dei dati (funzione riservata "
                                         "all'assistenza)",
                         .altezza = QWIDGETSIZE_MAX}}, 1),
                 Linea({Pezzo({Comando, "cmdVerifica", "&Verifica Query", {},
                               {.clic = [this] { cmdVerificaClick(); }, .suggerimento = "Testa la query scritta"}}),
                        condavero::Spazio(0)}),
                 navigatore(datProva.get()),
                 griglia("grdProva", datProva.get(), 2),
             })},
            {"tbsChiavi", "Chiavi", Colonna({
                 Pezzo({Nota, nullptr, "sintassi campo,tipo,recordinpage,h|campo,tipo,recordinpage,h|...."}),
                 Pezzo({Memo, "memRotture", "", "Rotture",
                        {.suggerimento = "Impostazione delle rotture codice (sintassi: nome,tipo|nome,tipo...",
                         .altezza = QWIDGETSIZE_MAX}}, 1),
             })},
            {"tbsOld", "Old", Colonna({
                 Linea({
                     Pezzo({Comando, "cmdRipristina", "ripristina", {},
                            {.clic = [this] { cmdRipristinaClick(); }, .scrive = true,
                             .suggerimento = "ripristina la vecchia configurazione della stampa"}}),
                     Pezzo({Comando, "cmdConverti", "converti", {}, {.clic = [this] { cmdConvertiClick(); },
                                                                     .scrive = true}}),
                     condavero::Spazio(0),
                 }),
                 Pezzo({Memo, "memConfigurazioneOld", "", "ConfigurazioneOld",
                        {.in = &memConfigurazioneOld,
                         .suggerimento = "Impostazioni della pagina, parametri e stili (non modificabile: doppio "
                                         "click per sbloccare)",
                         .altezza = QWIDGETSIZE_MAX}}, 1),
             })},
        }, {.allunga = 1}),
    })}});
    // Both memos start locked. The double click is watched on the viewport because a Qt scroll
    // area gets its mouse events there, and each handler captures its own memo by value, since the
    // loop variable is gone by then.
    for (vcl::TDBMemo* memo : {memConfigurazione, memConfigurazioneOld}) {
        Colora(memo, true);
        // Unlocking the configuration lets it be typed.
        condavero::SuDoppioClic(memo->viewport(), [this, memo] { memConfigurazioneDblClick(memo); }, true);
    }

    // The handler already installed is copied before OnClose is replaced; a lambda that read
    // OnClose when it ran would find itself and recurse without end.
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& action) {
        if (chiusura)
            chiusura(sender, action);
        // Written after the earlier handler has run, so caFree replaces whatever action it chose.
        // The global is cleared here already, without waiting for the destructor.
        action = vcl::caFree;
        if (frmModuliStampa == this)
            frmModuliStampa = nullptr;
    };
}

TfrmModuliStampa::~TfrmModuliStampa()
{
    // The comparison spares a newer form: NuovoModuliStampa may have moved the global while this
    // one was still alive.
    if (frmModuliStampa == this)
        frmModuliStampa = nullptr;
    // The tables are released while they live, and the data-aware controls go before the sources they follow.
    FormDestroy();
    // Left to Qt, child controls are deleted in the QWidget destructor, which runs after the
    // unique_ptr members with the datasets and sources are gone. Deleting a child here also
    // detaches it from its parent, so it is not deleted twice.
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
        TornaSuId(tblModuli.get(), "idModulo", ModuloDaMostrare(), "TfrmModuliStampa::FormShow");
    // Cleared even when the table was not open, so a request serves one showing and a later one
    // does not jump to an old module. Zero means no request.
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
        // The text comes from the memo, not from the Sql field, so edits not yet saved are tried
        // too.
        sqlProva->SetSQL(txtSql->toPlainText().toStdString());
        // The text is the user's: it may read, never write.
        const clsSolaLettura solaLettura(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr);
        // The guard lasts until the end of the try block; if Open throws, it is destroyed before
        // the message appears, so it is not held while the user reads.
        sqlProva->Open();
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(condavero::TestoEccezione(errore), true, false);
    }
}

void TfrmModuliStampa::cmdEsportaClick(bool tutti)
{
    if (sqlEngine == nullptr || !tblModuli->Active())
        return;
    const QString cartella = condavero::ToQt(sqlEngine->ModuleFolder());
    // An export of all modules starts from the first row; otherwise the walk begins at the current
    // row and the break below ends it after one pass.
    if (tutti)
        tblModuli->First();
    while (!tblModuli->IsEmpty() && !tblModuli->Eof()) {
        clsString nome = GetFieldAsString(tblModuli.get(), "Nome");
        nome.Trim();
        vcl::TSaveDialog dlgSaveDummy;
        dlgSaveDummy.Filter = QString::fromLatin1(kFiltroLibreria);
        dlgSaveDummy.FileName = FileProposto(cartella, nome, tutti);
        // A cancelled dialog skips this module only; with `tutti` the next one still gets its own
        // dialog.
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
        // Unlike cmdImportaClick, this passes no dialog and sets the last argument to true. A zero
        // result gives no "Ok"; a thrown error is shown by Protetto.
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
        // A null result leaves the list empty, and the command then ends at the test on doppi. The
        // enclosing block frees the dataset before any delete begins.
        const std::unique_ptr<db::TDataSet> moduli(DbQuery("select idModulo,Nome from Moduli", true));
        for (; moduli != nullptr && !moduli->Eof(); moduli->Next())
            righe.emplace_back(GetFieldAsString(moduli.get(), "Nome").ToStdString(),
                               GetFieldAsInt(moduli.get(), "idModulo"));
    }
    // Lower case serves the ordering alone; the name stays as read for the exact comparison below.
    // The id breaks ties, so in a run of equal names the lowest id comes first and is kept.
    const auto chiave = [](const std::pair<std::string, int>& riga) {
        return std::pair(clsString::FromStdString(riga.first).Lower().ToStdString(), riga.second);
    };
    std::sort(righe.begin(), righe.end(), [&chiave](const auto& a, const auto& b) { return chiave(a) < chiave(b); });
    std::vector<int> doppi;
    // With Fattura 7, fattura 3 and Fattura 9 the sort gives fattura 3, Fattura 7, Fattura 9: 7
    // differs from 3 in case and stays, 9 equals 7 and is listed. Starting at 1 gives each row a
    // predecessor, so an empty list or a single row yields nothing.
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
            // These statements bypass tblModuli, so its primaElimina hook does not run; the cells
            // must be deleted here, before their module.
            connessione->Execute("delete from CelleModulo where idModulo=" + std::to_string(id));
            connessione->Execute("delete from Moduli where idModulo=" + std::to_string(id));
        }
        connessione->CommitTrans();
    } catch (const std::exception& errore) {
        // BeginTrans may itself be what failed, so the rollback needs an open transaction. With
        // one open, a failure at any id also undoes the deletes made for the ids before it.
        if (connessione->InTransaction())
            connessione->RollbackTrans();
        condavero::MostraMessaggio(condavero::TestoEccezione(errore), true, false);
    }
    // The rows were deleted behind the open tables, so the form is refreshed, after a failure too.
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
        // Text that begins with "{" is turned into XML first; other text is parsed as it stands.
        // The trim above matters, since a leading blank would hide the brace.
        if (testo.Left(1) == clsString("{"))
            testo.ModuleTextToXml(0);
        vornbase::clsXML radice;
        // The checks come before Edit, so an empty, unparsable or childless configuration throws
        // while the record is untouched. Their order counts: Parse must fill radice before
        // ChildCount is asked.
        if (testo.IsEmpty() || radice.Parse(testo) < 0 || radice.ChildCount() == 0)
            throw std::runtime_error("La vecchia configurazione non \xE8 leggibile.");
        tblModuli->Edit();
        // The parsed tree is written, not the old text, so a configuration that began with a brace
        // is stored as XML. ConfigurazioneOld is not changed, so the restore can be repeated.
        SetFieldAsClsString(tblModuli.get(), "Configurazione", radice.ToText(clsString(), true));
        tblModuli->Post();
    });
}

void TfrmModuliStampa::cmdConvertiClick()
{
    Protetto([&] {
        // A false result becomes an exception, so it is shown like other errors and the refresh is
        // skipped.
        if (!ConvertiModuli())
            throw std::runtime_error("Non ho convertito i Moduli: la loro configurazione \xE8 rimasta com'era.");
        actRefreshSchedaExecute();
    });
}

void TfrmModuliStampa::memConfigurazioneDblClick(vcl::TDBMemo* memo)
{
    Colora(memo, !memo->isReadOnly());
}

vcl::TForm* NuovoModuliStampa()
{
    // The form has no owner and is released through caFree in its close handler.
    frmModuliStampa = new TfrmModuliStampa();
    return frmModuliStampa;
}
