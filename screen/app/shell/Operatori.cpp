#include "screen/app/shell/Operatori.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Operatori.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsStrings.h"

#include <QListWidget>

#include <exception>

using vornbase::clsString;

TfrmOperatori* frmOperatori = nullptr;

namespace {

using condavero::VoceScelta;

constexpr VoceScelta kTipiOperatore[] = {{"0", "Normale"}, {"1", "Amministratore"},
                                         {"2", "Inserimento (no modifica/cancellazione)"}, {"3", "Lettura"}};

constexpr int kRigheLista = 22;

// The state a stored right shows: "W" checked, "R" greyed; no line and "*" (every right) checked too.
Qt::CheckState StatoDiritto(const vornbase::clsStrings& righe, const char* parola)
{
    const clsString chiave(parola);
    const int posizione = righe.Find(&chiave);
    if (posizione < 0)
        return Qt::Checked;
    const std::string valore = righe.GetValueAt(posizione).Trim().Upper().ToStdString();
    if (valore == "W" || valore == "*")
        return Qt::Checked;
    if (valore == "R")
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

const char* LetteraDiritto(Qt::CheckState stato)
{
    switch (stato) {
    case Qt::Checked: return "W";
    case Qt::PartiallyChecked: return "R";
    default: return "";
    }
}

Qt::CheckState StatoDopo(TfrmOperatori::Azione azione, Qt::CheckState stato)
{
    const bool spento = stato == Qt::Unchecked;
    switch (azione) {
    case TfrmOperatori::Azione::AttivaTutti: return Qt::Checked;
    case TfrmOperatori::Azione::Disattiva: return Qt::Unchecked;
    case TfrmOperatori::Azione::Inverti: return spento ? Qt::Checked : Qt::Unchecked;
    case TfrmOperatori::Azione::Limita: return spento ? Qt::Unchecked : Qt::PartiallyChecked;
    case TfrmOperatori::Azione::Amplia: return spento ? Qt::Unchecked : Qt::Checked;
    }
    return stato;
}

}  // namespace

const std::vector<const char*>& ParoleChiaveOperatori()
{
    static const std::vector<const char*> parole = {
        "Apertura", "Assemblee", "Capitoli", "Causali", "Chat", "Condomini", "Configurazione", "ContiCorrenti",
        "CreazioneCondominio", "Documenti", "Eccezioni", "Esercizi", "Fascicolazione", "Fascicoli",
        "FattureElettroniche", "Flussi", "Fornitori", "FornitoriCondominio", "FornitoriDaPagare", "Gestioni",
        "Gruppi", "ImportaCondominio", "InviaFascicolo", "Lavori", "Manutenzioni", "ManutenzioneArchivi", "MAV",
        "ModuliStampa", "MostraDB", "Movimenti", "MovimentiConsuntivo", "MovimentiPreventivo", "Note", "Operatori",
        "PagamentoRate", "Parametri", "PersonalizzazioneStampe", "Persone", "ProgressiviGestione",
        "PubblicazioneWEB", "Rate", "RateTotali", "Registro", "Ricalcolo", "Rinumera", "Scadenzario", "Stampa",
        "Storia", "StoricoStampe", "Tabelle", "TipiDelibere", "TipiDocumento", "TipiFornitore", "TipiIntervento",
        "TipiManutenzione", "TipiMovimento", "TipiPagamento", "TipiScadenza", "TipiStoria", "TipiUnita'", "Unita'",
        "Voci", "VociContoEconomico", "WEB"};
    return parole;
}

TfrmOperatori::TfrmOperatori(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmOperatori"));
    SetCaption(QStringLiteral("Operatori"));
    HelpKeyword = QStringLiteral("Operatori");
    resize(1100, 680);
    panTab->SetWidth(640);
    lbDati->SetCaption(QStringLiteral("dati dell'Operatore"));
    pag->setTabText(0, QStringLiteral("&Operatore"));

    using enum condavero::TipoRiga;
    const condavero::ListaScelta fornitori = condavero::ListaDi(
        fonti_, damCondavero != nullptr ? damCondavero->tblFornitori : nullptr, "IdFornitore", "Ditta");
    condavero::ComponiForm(panGenerali, datMaster.get(), condavero::Colonna({
        condavero::Modulo({
            {Campo,   "txtNome",              "Nome",           "Nome",
                      {.in = &txtNome, .suggerimento = "nome dell'operatore"}},
            {Campo,   "txtEmail",             "email",          "email", {.suggerimento = "email dell'operatore"}},
            {Elenco,  "lkcmbAmministratore",  "Amministratore", "IdAmministratoreOp",
                      {.in = &lkcmbAmministratore, .lista = fornitori,
                       .suggerimento = "Nome amministratore (da lista fornitori)"}},
            {Scelta,  "rdgTipo",              "Tipo operatore", "Tipo",
                      {.voci = kTipiOperatore, .colonne = 2, .suggerimento = "Tipo dell'operatore"}},
            {Comando, "cmdPasswordOperatore", "imposta la password dell'operatore", {},
                      {.in = &cmdPasswordOperatore, .clic = [this] { cmdPasswordOperatoreClick(); }, .scrive = true}},
            {Comando, "cmdAttivaTutti",       "attiva tutti", {},
                      {.in = &cmdAttivaTutti, .clic = [this] { cmdAttivaClick(Azione::AttivaTutti); },
                       .scrive = true}},
            {Comando, "cmdDisattiva",         "disattiva",   {},
                      {.in = &cmdDisattiva, .clic = [this] { cmdAttivaClick(Azione::Disattiva); },
                       .scrive = true, .accanto = true}},
            {Comando, "cmdInverti",           "inverti",     {},
                      {.in = &cmdInverti, .clic = [this] { cmdAttivaClick(Azione::Inverti); },
                       .scrive = true, .accanto = true}},
            {Comando, "cmdLimita",            "limita",      {},
                      {.in = &cmdLimita, .clic = [this] { cmdAttivaClick(Azione::Limita); },
                       .scrive = true, .accanto = true}},
            {Comando, "cmdAmplia",            "amplia",      {},
                      {.in = &cmdAmplia, .clic = [this] { cmdAttivaClick(Azione::Amplia); },
                       .scrive = true, .accanto = true}},
        }),
        condavero::Pezzo({Casella, "ckAvanzato", "modo avanzato", {},
                          {.in = &ckAvanzato, .clic = [this] { ckAvanzatoClick(); }}}),
        // Three columns: the items run down a column of fixed height, then on to the next.
        condavero::Componente<QListWidget>("lstPermessi", &lstPermessi, [](QListWidget& lista) {
            lista.setFlow(QListView::TopToBottom);
            lista.setWrapping(true);
            lista.setResizeMode(QListView::Adjust);
            lista.setUniformItemSizes(true);
            const int riga = lista.fontMetrics().height() + 6;
            lista.setGridSize(QSize(190, riga));
            lista.setMinimumHeight(riga * kRigheLista + 2 * lista.frameWidth() + 4);
        }, 1),
    }));
    PrimoCampo = txtNome;

    // The Delete key empties the administrator.
    lkcmbAmministratore->OnKeyDown = [this](QObject*, int& tasto, Qt::KeyboardModifiers) {
        if (tasto == vcl::VK_DELETE && lkcmbAmministratore->Field() != nullptr && Master() != nullptr) {
            if (!ScritturaNegata()) {
                EditRecord(Master());
                lkcmbAmministratore->Field()->Clear();
            }
            tasto = 0;
        }
    };
    QObject::connect(lstPermessi, &QListWidget::itemChanged, this,
                     [this](QListWidgetItem* item) { lstPermessiClickCheck(item); });

    dbg->AddColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 160);
    dbg->AddColumn(QStringLiteral("email"), QStringLiteral("email"), 180);

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        azione = vcl::caFree;
        if (frmOperatori == this)
            frmOperatori = nullptr;
    };
}

TfrmOperatori::~TfrmOperatori()
{
    FormDestroy();
    if (frmOperatori == this)
        frmOperatori = nullptr;
}

void TfrmOperatori::FormCreate()
{
    if (damCondavero != nullptr)
        RegistraDataSet(damCondavero->tblOperatori);
    TfrmMDIScheda::FormCreate();
    CambioScheda(nullptr);
}

void TfrmOperatori::CambioScheda(db::TField*)
{
    db::TDataSet* master = Master();
    if (master == nullptr || !master->Active())
        return;
    const int id = GetFieldAsInt(master, "idOperatore");
    if (id == 0 || id == idOperatore_)
        return;
    CaricaPermessi(id);
}

void TfrmOperatori::CaricaPermessi(int idOperatore)
{
    idOperatore_ = idOperatore;
    vornbase::clsStrings righe;
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->UnscrambleToLines(GetFieldAsString(Master(), "Permessi"), righe);
    caricando_ = true;
    lstPermessi->clear();
    for (const char* parola : ParoleChiaveOperatori()) {
        auto* item = new QListWidgetItem(QString::fromLatin1(parola), lstPermessi);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       (ckAvanzato->Checked() ? Qt::ItemIsUserTristate : Qt::NoItemFlags));
        item->setCheckState(StatoDiritto(righe, parola));
    }
    caricando_ = false;
}

void TfrmOperatori::cmdPasswordOperatoreClick()
{
    if (ScritturaNegata())
        return;
    const clsString password =
        condavero::FromQtString(vcl::InputBox(QStringLiteral("Operatori"), QStringLiteral("Password"), QString(), true));
    if (password.IsEmpty()) {
        condavero::MostraMessaggio(clsString("La password non pu\xF2 essere vuota!"), true, false);
        return;
    }
    db::TDataSet* master = Master();
    try {
        master->Edit();
        SetFieldAsClsString(master, "MD5", CodificaPasswordOperatore(GetFieldAsString(master, "Nome").Trim(), password));
        master->Post();
    } catch (const std::exception& errore) {
        if (master->State() != db::TDataSetState::dsBrowse)
            master->Cancel();
        condavero::MostraEccezione(errore);
    }
}

void TfrmOperatori::cmdAttivaClick(Azione azione)
{
    if (ScritturaNegata())
        return;
    caricando_ = true;
    for (int i = 0; i < lstPermessi->count(); ++i) {
        QListWidgetItem* item = lstPermessi->item(i);
        item->setCheckState(StatoDopo(azione, item->checkState()));
    }
    caricando_ = false;
    SalvaPermessi();
}

void TfrmOperatori::ckAvanzatoClick()
{
    caricando_ = true;
    for (int i = 0; i < lstPermessi->count(); ++i) {
        QListWidgetItem* item = lstPermessi->item(i);
        item->setFlags(ckAvanzato->Checked() ? item->flags() | Qt::ItemIsUserTristate
                                             : item->flags() & ~Qt::ItemIsUserTristate);
    }
    caricando_ = false;
}

void TfrmOperatori::lstPermessiClickCheck(QListWidgetItem* item)
{
    if (caricando_)
        return;
    if (item != nullptr && ScritturaNegata()) {
        // The box shows again what is stored.
        vornbase::clsStrings righe;
        if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
            app->UnscrambleToLines(GetFieldAsString(Master(), "Permessi"), righe);
        caricando_ = true;
        item->setCheckState(StatoDiritto(righe, item->text().toLatin1().constData()));
        caricando_ = false;
        return;
    }
    SalvaPermessi();
}

void TfrmOperatori::SalvaPermessi()
{
    db::TDataSet* master = Master();
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (master == nullptr || app == nullptr || lstPermessi->count() == 0)
        return;
    vornbase::clsStrings righe;
    righe.AddEntry(clsString("[operatore]"), GetFieldAsString(master, "Nome").Trim());
    righe.AddEntry(clsString("[email]"), GetFieldAsString(master, "email").Trim());
    righe.AddEntry(clsString("[md5]"), GetFieldAsString(master, "MD5").Trim());
    for (int i = 0; i < lstPermessi->count(); ++i) {
        const QListWidgetItem* item = lstPermessi->item(i);
        righe.AddEntry(condavero::FromQtString(item->text()), clsString(LetteraDiritto(item->checkState())));
    }
    try {
        master->Edit();
        SetFieldAsClsString(master, "Permessi", app->ScrambleLines(righe));
        master->Post();
    } catch (const std::exception& errore) {
        if (master->State() != db::TDataSetState::dsBrowse)
            master->Cancel();
        condavero::MostraEccezione(errore);
    }
}

vcl::TForm* NuovoOperatori()
{
    frmOperatori = new TfrmOperatori();
    return frmOperatori;
}
