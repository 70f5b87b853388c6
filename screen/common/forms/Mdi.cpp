/*
 * Drives the program's record windows: a data source over the first registered data set feeds the
 * grid, the record number and its code, and a side bar of actions moves through, edits and deletes
 * rows. FormCreate loads the options and opens the registered sets, FormShow binds the id and
 * applies rights and column widths, and closing asks about open edits, saves the options and
 * releases sets. Rights come from HelpKeyword; guardiaCambio_ keeps data changes from re-entering.
 * TfrmMDIScheda adds a tabbed card beside the list and puts its own handlers before five of the
 * actions.
 */
#include "screen/common/forms/Mdi.h"

#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/common/ServiziApplicazione.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Navigatore.h"
#include "screen/controls/VornButton.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornGridContainer.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace condavero {

using vornbase::clsString;

namespace {

// The key of the form options; the same build key reads and writes them.
const char* const kChiaveOpzioni = "5C1E7A93B04D28F6A1C3E5079B2D4F68";
// The option that holds the column widths, in pixels joined by tabs; ImpostaLarghezzeGriglia reads
// and writes it, and SalvaOpzioni refreshes it from the grid.
const char* const kLarghezze = "dbg.GridWidths";

// Runs `action` on the events of `type` that reach `widget`.
void SuEvento(QWidget* widget, QEvent::Type type, std::function<void()> action)
{
    class Filter : public QObject {
    public:
        Filter(QObject* parent, QEvent::Type type, std::function<void()> action)
            : QObject(parent), type_(type), action_(std::move(action))
        {
        }
        // Returning false lets the event go on to the widget, so the action runs before the
        // widget's own handling and does not replace it.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == type_)
                action_();
            return false;
        }

    private:
        QEvent::Type type_;
        std::function<void()> action_;
    };
    // The filter is a child of the widget, so Qt deletes it with the widget and nothing here has
    // to keep it.
    widget->installEventFilter(new Filter(widget, type, std::move(action)));
}

// Joins the pieces into one text.
std::string Unisci(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

clsString Testo(const std::string& text)
{
    return clsString::FromStdString(text);
}

db::TCustomADODataSet* Ado(db::TDataSet* set)
{
    return dynamic_cast<db::TCustomADODataSet*>(set);
}

// Why a row cannot be added to a data set that follows a row of the context (the condominium, the year, the
// account) while the context has none: the row would belong to nothing. Null when it can.
const char* ContestoMancante(db::TDataSet* set)
{
    const db::TCustomADODataSet* ado = Ado(set);
    // A data set with no master source depends on no context, so a row can be added at once.
    if (ado == nullptr || ado->MasterSource() == nullptr)
        return nullptr;
    const db::TDataSet* padre = ado->MasterSource()->DataSet();
    if (padre != nullptr && padre->Active() && !padre->IsEmpty())
        return nullptr;
    // The message depends on the parent's command text, compared whole with a table name; another
    // text, or a parent that is missing, falls to the general message.
    const auto* tabella = dynamic_cast<const db::TCustomADODataSet*>(padre);
    const std::string nome = tabella != nullptr ? tabella->CommandText() : std::string();
    if (nome == "Condomini")
        return "Apri prima un condominio";
    if (nome == "Esercizi")
        return "Apri prima un esercizio";
    if (nome == "Gestioni")
        return "Apri prima una gestione";
    return "Manca la scheda a cui collegare la nuova riga";
}

// The master when a new row may be appended to it now; null otherwise (having said why, when the context lacks).
db::TDataSet* PerNuovaRiga(db::TDataSet* master)
{
    // Only a set at rest qualifies: one that is closed, or still in edit or insert because a post
    // failed, gives null without a message.
    if (master == nullptr || master->State() != db::TDataSetState::dsBrowse)
        return nullptr;
    if (const char* motivo = ContestoMancante(master)) {
        MostraInformazione(motivo);
        return nullptr;
    }
    return master;
}

// The side bar as wide as its widest caption (never narrower than it was made), so that no caption is cut
// whatever the font: "conferma", "indietro", "crea un nuovo Esercizio".
void AdattaBarra(TVornGridContainer* barra, const std::vector<TVornButton*>& pulsanti)
{
    constexpr int kMinima = 84;
    // Eight pixels are added to the widest button: 100 gives 108, while 70 gives 78 and the bar
    // stays at 84. An unchanged width returns early, which spares the layout when an action
    // changes only its state.
    int larghezza = kMinima;
    for (const TVornButton* pulsante : pulsanti)
        larghezza = std::max(larghezza, pulsante->width() + 8);
    if (larghezza == barra->width())
        return;
    // Minimum and maximum take the same value, so the layout can neither stretch nor squeeze the
    // bar.
    barra->setMinimumWidth(larghezza);
    barra->setMaximumWidth(larghezza);
    barra->SetWidth(larghezza);
}

}  // namespace

// Negative ids count as 0. The check letter comes first: a checksum of 29 gives 29 % 26 = 3, so D,
// followed by the letters of the id. IdDaCodiceScheda repeats the same sum, so the two must change
// together.
clsString CodiceScheda(int id)
{
    clsString letters;
    letters.AssignLetters(static_cast<std::uint64_t>(std::max(id, 0)));
    const char check = static_cast<char>('A' + letters.Checksum16() % 26);
    return Testo(Unisci({std::string_view(&check, 1), letters.ToStdString()}));
}

int IdDaCodiceScheda(const clsString& answer)
{
    std::string text = answer.ToStdString();
    // Raised to capitals first, so a code typed in small letters is accepted too.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        const clsString rest = Testo(text.substr(1));
        // A wrong check letter gives 0, which txtIdClick takes as no record.
        if (text[0] != static_cast<char>('A' + rest.Checksum16() % 26))
            return 0;
        return static_cast<int>(rest.ParseLetters());
    }
    int id = 0;
    // Without a letter in front the text is a plain id, read up to the first character that is no
    // digit: "12a" gives 12, and an empty text gives 0.
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        id = id * 10 + (c - '0');
    }
    return id;
}

// Coded with the key that DecodificaOpzioni uses; changing the key or the routine on one side
// alone would leave options already stored unreadable.
clsString CodificaOpzioni(const std::string& lines)
{
    clsString text = Testo(lines);
    text.ScrambleToHex(Testo(kChiaveOpzioni));
    return text;
}

// Works on a copy, so the caller's stored text stays as it was.
std::string DecodificaOpzioni(const clsString& stored)
{
    clsString text = stored;
    text.UnscrambleFromHex(Testo(kChiaveOpzioni));
    return text.ToStdString();
}

// datMaster exists before the controls are composed, since the grid is bound to it while being set
// up. The bar's buttons come after the panels because they need the actions and imgToolBar, and
// the event handlers are bound last, when the controls they touch exist.
TfrmMdi::TfrmMdi(QWidget* owner) : TfrmDefaultForm(owner), datMaster(std::make_unique<db::TDataSource>())
{
    SetCaption(QStringLiteral("frmMdi"));
    SetFormStyle(vcl::fsMDIChild);
    resize(900, 600);

    ComponiForm(this, nullptr, Liberi({
        Componente<TVornGridContainer>("qfaCntToolbarMDI", &qfaCntToolbarMDI, [](TVornGridContainer& barra) {
            // The width of 84 is also the minimum that AdattaBarra starts from.
            barra.SetWidth(84);
            barra.SetAlign(vcl::alLeft);
            barra.SetColumnCount(1);
            // One row for each of the eleven actions added below.
            barra.SetRowCount(11);
            barra.SetMarginTop(4);
            barra.SetMarginLeft(4);
            barra.SetMarginRows(2);
            barra.SetFixedWidth(true);
            barra.SetHorizontalAlign(alHCenter);
        }),
        Contenitore<vcl::TPanel>("panGrigliaAiuto", &panGrigliaAiuto, Allinea<vcl::TPanel>(vcl::alClient), Liberi({
            Contenitore<vcl::TPanel>("panFormName", &panFormName, [](vcl::TPanel& nome) {
                nome.SetHeight(26);
                nome.SetAlign(vcl::alTop);
            }, Liberi({
                // "scheda n. 3  codice QD": the record's id and its code, each said by its word.
                Contenitore<vcl::TPanel>("panIdRecord", &panIdRecord, [](vcl::TPanel& id) {
                    id.SetWidth(200);
                    id.SetAlign(vcl::alRight);
                }, Liberi({
                    Componente<vcl::TLabel>("lblScheda", &lblScheda, [](vcl::TLabel& scheda) {
                        scheda.SetCaption(QStringLiteral("scheda n."));
                        scheda.SetHint(QStringLiteral("id del record"));
                        // The three texts share the 200 pixels of the panel: the word ends at 4 +
                        // 56 = 60, the number runs from 62 to 106 and the code from 110 to 196.
                        scheda.SetBounds(4, 4, 56, 18);
                        scheda.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    }),
                    Componente<vcl::TDBText>("txtId", &txtId, [](vcl::TDBText& id) {
                        id.SetHint(QStringLiteral("id del record"));
                        id.SetBounds(62, 4, 44, 18);
                        id.SetAlignmentFixed(Qt::AlignLeft | Qt::AlignVCenter);
                    }),
                    Componente<vcl::TLabel>("lblIdHex", &lblIdHex, [](vcl::TLabel& codice) {
                        codice.SetHint(
                            QStringLiteral("codice della scheda: un clic per aprire un'altra scheda dal suo codice"));
                        codice.SetBounds(110, 4, 86, 18);
                    }),
                })),
                // The form's name, centred in the room the record's id leaves; a double click goes through to the
                // panel.
                Componente<vcl::TLabel>("lblFormName", &lblFormName, [](vcl::TLabel& nome) {
                    nome.SetCaption(QStringLiteral("dati"));
                    nome.SetAlign(vcl::alClient);
                    nome.setAlignment(Qt::AlignCenter);
                    nome.setAttribute(Qt::WA_TransparentForMouseEvents);
                }),
            })),
            Componente<TVornDBGrid>("dbg", &dbg, [this](TVornDBGrid& griglia) {
                griglia.SetAlign(vcl::alClient);
                griglia.SetDataSource(datMaster.get());
                griglia.SetStripes();
            }),
        })),
    }));

    std::vector<Elemento> pulsanti;
    actMdi = new vcl::TActionList(this);
    actMdi->SetImages(imgToolBar);
    // Makes one action and queues the button that will show it. The button itself is made later,
    // by ComponiForm, after this call has returned, so its set-up takes action and name by value;
    // name must point to a literal or other lasting text.
    const auto add = [&](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap picture,
                         std::function<void()> run) {
        vcl::TAction* action = actMdi->Add(QString::fromLatin1(name), QString::fromUtf8(caption),
                                           [run = std::move(run)](QObject*) { run(); });
        action->SetHint(QString::fromUtf8(hint));
        action->SetImageIndex(imgToolBar->Add(style()->standardIcon(picture)));
        pulsanti.push_back(Componente<TVornButton>(nullptr, nullptr, [this, action, name](TVornButton& button) {
            // The button takes its action's name with the first three letters changed: actConferma
            // gives cmdConferma.
            button.SetName(QStringLiteral("cmd") + QString::fromLatin1(name).mid(3));
            button.setFont(QFont(QStringLiteral("Verdana"), 8));
            button.SetTransparent(true);
            button.SetShowCaption(true);
            button.SetPictureBorder(2);
            button.SetImageList(imgToolBar);
            button.SetAction(action);
            button.SetAutoSize(true);
            // The count before the button is added is its place: 0 for the first, 10 for the
            // eleventh.
            button.SetTabOrder(static_cast<int>(Pulsanti.size()));
            Pulsanti.push_back(&button);
            // A caption can change later, so the bar is fitted again whenever an action changes.
            // With the bar as context, the connection ends when the bar is deleted.
            QObject::connect(action, &QAction::changed, qfaCntToolbarMDI,
                             [this] { AdattaBarra(qfaCntToolbarMDI, Pulsanti); });
        }));
        return action;
    };
    actConferma = add("actConferma", "conferma", "Conferma i dati inseriti o modificati", QStyle::SP_DialogApplyButton,
                      [this] { actConfermaExecute(); });
    actInserisci = add("actInserisci", "inserisci", "Inserisce una nuova scheda", QStyle::SP_FileIcon,
                       [this] { actInserisciExecute(); });
    actPrecedente = add("actPrecedente", "indietro", "Si sposta sulla scheda precedente", QStyle::SP_ArrowLeft,
                        [this] { actPrecedenteExecute(); });
    actSeguente = add("actSeguente", "avanti", "Si porta alla scheda seguente", QStyle::SP_ArrowRight,
                      [this] { actSeguenteExecute(); });
    actRefresh = add("actRefresh", "rileggi", "Rilegge l'elenco", QStyle::SP_BrowserReload,
                     [this] { actRefreshExecute(); });
    actDelete = add("actDelete", "elimina", "Elimina la scheda", QStyle::SP_DialogDiscardButton,
                    [this] { actDeleteExecute(); });
    actCancel = add("actCancel", "annulla", "Annulla le modifiche non ancora salvate", QStyle::SP_DialogCancelButton,
                    [this] { actCancelExecute(); });
    actPrimo = add("actPrimo", "primo", "Prima scheda", QStyle::SP_MediaSkipBackward, [this] { actPrimoExecute(); });
    actUltimo =
        add("actUltimo", "ultimo", "Ultima scheda", QStyle::SP_MediaSkipForward, [this] { actUltimoExecute(); });
    actMoveUp = add("actMoveUp", "muovi su", "Sposta in su, riordinando l'elenco", QStyle::SP_ArrowUp,
                    [this] { SpostaRiga(-1); });
    actMoveDown = add("actMoveDown", "muovi giù", "Sposta in giù, riordinando l'elenco", QStyle::SP_ArrowDown,
                      [this] { SpostaRiga(1); });

    ComponiForm(qfaCntToolbarMDI, nullptr, Liberi(std::move(pulsanti)));
    AdattaBarra(qfaCntToolbarMDI, Pulsanti);
    // Only the commands that write are declared: annulla, rileggi and the steps between records
    // stay open to a reader.
    for (vcl::TAction* action : {actConferma, actInserisci, actDelete, actMoveUp, actMoveDown})
        DichiaraScrittura(action);

    datMaster->OnDataChange = [this](db::TDataSource*, db::TField* field) { datMasterDataChange(field); };
    dbg->OnKeyPress = [this](QObject* sender, QChar& key) { dbgKeyPress(sender, key); };
    // The number, its word and its code answer a click alike, by asking for another record's code.
    SuEvento(txtId, QEvent::MouseButtonRelease, [this] { txtIdClick(); });
    lblIdHex->OnClick = [this](QObject*) { txtIdClick(); };
    lblScheda->OnClick = [this](QObject*) { txtIdClick(); };
    SuDoppioClic(panFormName, [this] { panFormNameDblClick(); });
    OnShow = [this](QObject*) { FormShow(); };
    OnActivate = [this](QObject*) { FormActivate(); };
    OnClose = [this](QObject*, vcl::TCloseAction&) { FormClose(); };
    OnCloseQuery = [this](QObject*, bool& chiudere) { chiudere = FormCloseQuery(); };
    OnDestroy = [this](QObject*) { FormDestroy(); };
}

TfrmMdi::~TfrmMdi()
{
    BeforeDestruction();
    // FormDestroy is called outright as well as through OnDestroy; its flag lets the work run
    // once. The handler is then cut off, since datMaster outlives this body and a late change
    // would call into a form half destroyed.
    FormDestroy();
    datMaster->OnDataChange = nullptr;
}

db::TDataSet* TfrmMdi::Master() const
{
    return datMaster->DataSet();
}

// Runs an action under the wait cursor and shows a standard exception to the user instead of
// letting it out. The caller then goes on as if the action had ended, so what follows a call must
// look at the data set's state, as actInserisciExecute does.
template <class Action> void TfrmMdi::Esegui(Action&& action)
{
    const clsMouseWait wait;
    try {
        action();
    } catch (const std::exception& error) {
        MostraEccezione(error);
    }
}

// Order matters: the first set registered becomes the master, and ApriDataSet opens them in this
// order. A null is ignored. Only the pointer is kept, so the set must outlive the form's use of
// it.
void TfrmMdi::RegistraDataSet(db::TCustomADODataSet* dataSet)
{
    if (dataSet != nullptr)
        DataSetRegistrati.emplace_back(dataSet->Name, dataSet);
}

void TfrmMdi::FormCreate()
{
    TfrmDefaultForm::FormCreate();
    const clsMouseWait wait;
    try {
        // Options are loaded before the sets open. An error is traced and not passed on, so the
        // form still comes up; FormActivate tries the opening again when the master is not active.
        CaricaOpzioni();
        ApriDataSet();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::FormCreate");
    }
}

void TfrmMdi::ApriDataSet()
{
    const clsMouseWait wait;
    // The guard silences datMasterDataChange while the sets open one after the other, and one call
    // at the end brings the form up to date. It must drop on the error path too, or later changes
    // would go unnoticed.
    guardiaCambio_ = true;
    try {
        // Done before the opening, so a reader's registered sets are already read-only when they
        // open.
        DataSetSoloLettura();
        const int total = static_cast<int>(DataSetRegistrati.size());
        for (int n = 0; n < total; ++n) {
            db::TCustomADODataSet* set = DataSetRegistrati[static_cast<std::size_t>(n)].second;
            if (n == 0)
                datMaster->SetDataSet(set);
            // Counts from 1 for the user: with three sets the first shows "1/3 Apro " and its
            // name.
            MostraAvanzamento(Testo(Unisci({std::to_string(n + 1), "/", std::to_string(total), " Apro ", set->Name})), 0,
                              false);
            UseDataSet(set);
        }
    } catch (...) {
        guardiaCambio_ = false;
        throw;
    }
    guardiaCambio_ = false;
    datMasterDataChange(nullptr);
    MostraEsito(true);
}

void TfrmMdi::FormActivate()
{
    try {
        // The name label follows the caption at each activation. A master still closed, for
        // example after a failed opening, is opened now.
        lblFormName->SetCaption(Caption());
        if (Master() == nullptr || !Master()->Active())
            ApriDataSet();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::FormActivate");
    }
}

void TfrmMdi::FormShow()
{
    const clsMouseWait wait;
    try {
        if (db::TDataSet* master = Master()) {
            for (int i = 0; i < master->FieldCount(); ++i) {
                db::TField* field = master->Fields(i);
                std::string lower = field->FieldName();
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // The record's id is the first auto-increment field whose name begins with "id",
                // in capitals or small letters, such as idMovimento. Without one txtId is not
                // bound here, and ApriScheda needs that field to find a record.
                if (lower.rfind("id", 0) == 0 && field->DataType() == db::TFieldType::ftAutoInc) {
                    txtId->SetDataSource(datMaster.get());
                    txtId->SetDataField(QString::fromStdString(field->FieldName()));
                    break;
                }
            }
        }
        ApplicaDiritto();
        ImpostaLarghezzeGriglia(false);
        // Called outright because txtId may have been bound only just now, after the opening;
        // otherwise the code would wait for the next change of record.
        datMasterDataChange(nullptr);
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::FormShow");
    }
}

void TfrmMdi::FormClose()
{
    const clsMouseWait wait;
    try {
        // A failed save is traced and does not hold up the closing.
        SalvaOpzioni();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::FormClose");
    }
}

// Returns true when the window may close. Each set in edit first takes what its boxes hold; edits
// that changed nothing are dropped, and one question covers the rest. An insert is asked about
// even when unmodified, since only dsEdit is dropped in silence. A set given twice is asked about
// once.
bool ConfermaPrimaDiChiudere(const QString& titolo, const std::vector<db::TDataSet*>& dati)
{
    std::vector<db::TDataSet*> aperti;
    for (db::TDataSet* set : dati) {
        if (!IsEditing(set) || std::find(aperti.begin(), aperti.end(), set) != aperti.end())
            continue;
        // A row put in edit (a double-click on a cell) and left as it was holds nothing to confirm; what a box
        // still holds counts as written.
        try {
            set->UpdateRecord();
        } catch (const std::exception& error) {
            MostraEccezione(error);
            return false;
        }
        if (set->State() == db::TDataSetState::dsEdit && !set->Modified()) {
            try {
                set->Cancel();
            } catch (const std::exception& error) {
                MostraEccezione(error);
                return false;
            }
            continue;
        }
        aperti.push_back(set);
    }
    if (aperti.empty())
        return true;
    const int risposta =
        MostraMessageBox("In \"" + FromQtString(titolo).Trim().ToStdString() +
                             "\" ci sono dati inseriti o modificati e non ancora confermati.\n\nLi confermo prima "
                             "di chiudere?",
                         false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
    // Yes posts and no cancels; another answer keeps the window open with the edits in place.
    if (risposta != vcl::IDYES && risposta != vcl::IDNO)
        return false;
    try {
        // Before a cancel IsEditing is asked again, because handling an earlier set may have ended
        // this one's edit. Sets posted before an error stay posted.
        for (db::TDataSet* set : aperti)
            if (risposta == vcl::IDYES)
                PostIfEditing(set);
            else if (IsEditing(set))
                set->Cancel();
    } catch (const std::exception& error) {
        // What could not be confirmed stays on the card, to be mended or dropped.
        MostraEccezione(error);
        return false;
    }
    return true;
}

// Only the registered sets are asked about; edits in other sets are outside this question.
bool TfrmMdi::FormCloseQuery()
{
    std::vector<db::TDataSet*> dati;
    for (const auto& [nome, set] : DataSetRegistrati)
        dati.push_back(set);
    return ConfermaPrimaDiChiudere(Caption(), dati);
}

void TfrmMdi::FormDestroy()
{
    if (destroyed_)
        return;
    // Reached from OnDestroy and from the destructor, so the flag is raised before the work. The
    // read-only states are given back next, ahead of the test on the services, so shared sets
    // recover them even when nothing can be released.
    destroyed_ = true;
    RipristinaDiritto();
    ServiziApplicazione* servizi = Servizi();
    if (servizi == nullptr || !servizi->ModuliPresenti())
        return;
    try {
        // These three tables carry the context other forms work in, so they are left alone even
        // when this form registered them.
        const db::TDataSet* keep[] = {servizi->TabellaModulo("tblCondomini"), servizi->TabellaModulo("tblEsercizi"),
                                      servizi->TabellaModulo("tblGestioni")};
        for (const auto& [name, set] : DataSetRegistrati)
            if (std::find(std::begin(keep), std::end(keep), set) == std::end(keep))
                ReleaseDataSet(set);
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::FormDestroy");
    }
}

void TfrmMdi::paintEvent(QPaintEvent* event)
{
    // The bar's colour is settled at paint time, so a change of the lock shows at the next
    // repaint. It is set only when it differs, since setting it on every paint could ask for yet
    // another paint.
    const vcl::TColor colour = SchedaBloccata() ? vcl::RGB(179, 216, 239) : vcl::clWindow;
    if (qfaCntToolbarMDI->Color() != vcl::ColorToRGB(colour))
        qfaCntToolbarMDI->SetColor(colour);
    TfrmDefaultForm::paintEvent(event);
}

// The silent test: without an application object or a HelpKeyword there is no right to look up,
// and the form counts as writable.
bool TfrmMdi::SoloLettura() const
{
    const clsVCLApplication* app = clsVCLApplication::Application();
    if (app == nullptr || HelpKeyword.isEmpty())
        return false;
    return LivelloDelDiritto(app->GetRight(FromQtString(HelpKeyword))) == LivelloDiritto::Lettura;
}

// The test for a command the user has just given: under reading only, it also tells the user why
// nothing happens. Where no message is wanted, SoloLettura is the one to call.
bool TfrmMdi::ScritturaNegata() const
{
    if (!SoloLettura())
        return false;
    MostraInformazione("Non sei abilitato all'uso di \"" + FromQt(HelpKeyword) + "\"");
    return true;
}

void TfrmMdi::DichiaraScrittura(vcl::TAction* azione)
{
    // A null or an action already declared is ignored, which avoids a second connection to the
    // same signal.
    if (azione == nullptr || std::find(azioniScrittura_.begin(), azioniScrittura_.end(), azione) !=
                                 azioniScrittura_.end())
        return;
    azioniScrittura_.push_back(azione);
    azione->Consenti = [this] { return !ScritturaNegata(); };
    // The form's own updates may enable it again: under reading only it stays disabled.
    QObject::connect(azione, &QAction::changed, this, [this, azione] {
        // Disabling raises the signal again, but the action is then no longer enabled and the
        // chain stops. While the form is hidden nothing is forced here; ApplicaDiritto disables
        // the commands at FormShow.
        if (azione->isEnabled() && isVisible() && SoloLettura())
            azione->setEnabled(false);
    });
}

// Returns the declared actions plus the widgets below the form whose kScrive property is true,
// gathered anew at each call so that controls added later are found.
std::vector<QObject*> TfrmMdi::ComandiScrittura() const
{
    std::vector<QObject*> comandi(azioniScrittura_.begin(), azioniScrittura_.end());
    for (QWidget* componente : findChildren<QWidget*>())
        if (componente->property(kScrive).toBool())
            comandi.push_back(componente);
    return comandi;
}

void TfrmMdi::ApplicaDiritto()
{
    if (!SoloLettura())
        return;
    for (QObject* comando : ComandiScrittura()) {
        // An action is no widget, so the two kinds are cast apart before being disabled. The data
        // sets are made read-only as well, for a write that does not pass through one of these
        // commands.
        if (auto* azione = qobject_cast<QAction*>(comando))
            azione->setEnabled(false);
        else if (auto* componente = qobject_cast<QWidget*>(comando))
            componente->setEnabled(false);
    }
    DataSetSoloLettura();
}

// Runs from ApriDataSet and again from ApplicaDiritto, so sets bound to navigators in the meantime
// are added.
void TfrmMdi::DataSetSoloLettura()
{
    if (!SoloLettura())
        return;
    // The registered data sets, and the details the form's navigators move through.
    std::vector<db::TCustomADODataSet*> insiemi;
    for (const auto& [name, set] : DataSetRegistrati)
        insiemi.push_back(set);
    for (vcl::TPanel* pannello : findChildren<vcl::TPanel*>())
        if (const auto* navigatore = dynamic_cast<const TDBNavigator*>(pannello);
            navigatore != nullptr && navigatore->DataSource() != nullptr)
            insiemi.push_back(dynamic_cast<db::TCustomADODataSet*>(navigatore->DataSource()->DataSet()));
    for (db::TCustomADODataSet* set : insiemi) {
        // A set already noted is skipped, so the state kept for it is the one from before this
        // form touched it. A null comes from a navigator whose data set is missing or of another
        // kind.
        if (set == nullptr || std::any_of(solaLettura_.begin(), solaLettura_.end(),
                                          [set](const auto& stato) { return stato.first == set; }))
            continue;
        solaLettura_.emplace_back(set, set->ReadOnly);
        set->ReadOnly = true;
    }
}

namespace {

// The form that holds the component: the record form, or else the window it lies on.
const vcl::TForm* FormDi(const QWidget* componente)
{
    // Starts at the component itself and climbs through its parents; the nearest form is the
    // answer.
    for (const QWidget* w = componente; w != nullptr; w = w->parentWidget())
        if (const auto* form = dynamic_cast<const vcl::TForm*>(w))
            return form;
    return nullptr;
}

// A record form answers for itself; another form is judged by its own HelpKeyword. A null form, or
// one without the keyword, counts as writable.
bool SoloLetturaForm(const vcl::TForm* form)
{
    if (const auto* scheda = dynamic_cast<const TfrmMdi*>(form))
        return scheda->SoloLettura();
    const clsVCLApplication* app = clsVCLApplication::Application();
    return form != nullptr && app != nullptr && !form->HelpKeyword.isEmpty() &&
           LivelloDelDiritto(app->GetRight(FromQtString(form->HelpKeyword))) == LivelloDiritto::Lettura;
}

}  // namespace

// Serves code that knows only a control, such as the Backspace handling in txtInvioKeyDown. It
// tells the user on a refusal, while SoloLetturaPer asks the same in silence. At the message form
// is not null, since a null form counts as writable.
bool ScritturaConsentita(const QWidget* componente)
{
    const vcl::TForm* form = FormDi(componente);
    if (!SoloLetturaForm(form))
        return true;
    MostraInformazione("Non sei abilitato all'uso di \"" + FromQt(form->HelpKeyword) + "\"");
    return false;
}

bool SoloLetturaPer(const QWidget* componente)
{
    return SoloLetturaForm(FormDi(componente));
}

void TfrmMdi::RipristinaDiritto()
{
    // A data set shared by several forms gets back the state it had before this one.
    for (auto it = solaLettura_.rbegin(); it != solaLettura_.rend(); ++it)
        it->first->ReadOnly = it->second;
    // Emptied so that a second call changes nothing.
    solaLettura_.clear();
}

// The lock follows the state of the gestione: at state 3 the rows of tblMovimentiPreventivo and
// tblRate are locked and those of tblMovimentiConsuntivo are not, as these need more than 4. A
// closed or read-only master gives false, so a reader's form is not coloured as locked.
bool TfrmMdi::SchedaBloccata() const
{
    db::TCustomADODataSet* master = Ado(Master());
    ServiziApplicazione* servizi = Servizi();
    if (master == nullptr || servizi == nullptr || !master->Active() || master->ReadOnly)
        return false;
    const int stato = servizi->StatoGestione();
    if ((master == servizi->TabellaModulo("tblMovimentiPreventivo") || master == servizi->TabellaModulo("tblRate")) &&
        stato > 1)
        return true;
    return master == servizi->TabellaModulo("tblMovimentiConsuntivo") && stato > 4;
}

// Gives each column its stored width, or one from its field's kind when none is stored or the
// stored one is under 3 units. Without a reset and with nothing stored the grid is left as it is.
void TfrmMdi::ImpostaLarghezzeGriglia(bool bReset)
{
    // The unit is at most 5 pixels. At 5 the bounds are 15 and 1000: a text of size 30 takes
    // max(20, 15) = 20 units, so 100 pixels; one of size 500 takes 250 units, so 1250, cut to
    // 1000; a date takes 10 units, so 50.
    const int u = std::min(5, QFontMetrics(font()).horizontalAdvance(QLatin1Char('H')));
    const int largest = 200 * u;
    const int smallest = 3 * u;
    if (bReset)
        Opzioni.AddEntry(Testo(kLarghezze), clsString(), true);
    // After a reset the entry is empty, so the loop below finds no widths and the columns fall
    // back to their kinds.
    const std::string stored = Opzioni.GetValue(Testo(kLarghezze)).ToStdString();
    if (stored.empty() && !bReset)
        return;
    std::vector<int> widths;
    for (std::size_t start = 0; start <= stored.size() && !stored.empty();) {
        // With 120 and 80 stored, the first pass reads from position 0 to the tab at 3, the second
        // from 4 to the end at 6; start then becomes 7 and the loop ends.
        const std::size_t end = std::min(stored.find('\t', start), stored.size());
        // A width not read whole is none: the column takes its kind's.
        widths.push_back(static_cast<int>(vornbase::InteroOPredefinito(
            std::string_view(stored).substr(start, end - start), 0, std::numeric_limits<int>::max(), 0,
            "TfrmMdi::ImpostaLarghezzeGriglia")));
        start = end + 1;
    }
    db::TDataSet* master = Master();
    std::string list;
    dbg->setUpdatesEnabled(false);
    for (int i = 0; i < dbg->ColumnCount(); ++i) {
        // Columns beyond the stored list count as 0 and so take the default.
        int w = i < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(i)] : 0;
        if (w < smallest) {
            const db::TField* field =
                master != nullptr ? master->FindField(dbg->Columns(i).FieldName.toStdString()) : nullptr;
            // A column without a field, like the kinds not listed below, keeps 3 characters.
            int characters = 3;
            if (field != nullptr) {
                switch (field->DataType()) {
                case db::TFieldType::ftString:
                case db::TFieldType::ftMemo:
                    characters = std::max(20, field->Size / 2);
                    break;
                case db::TFieldType::ftFloat:
                case db::TFieldType::ftCurrency:
                case db::TFieldType::ftBCD:
                    characters = 9;
                    break;
                case db::TFieldType::ftDate:
                case db::TFieldType::ftTime:
                case db::TFieldType::ftDateTime:
                    characters = 10;
                    break;
                default:
                    break;
                }
            }
            w = std::clamp(characters * u, smallest, largest);
        }
        w = std::min(w, largest);
        dbg->Columns(i).Width = w;
        dbg->setColumnWidth(i, w);
        if (i > 0)
            list += '\t';
        list += std::to_string(w);
    }
    dbg->setUpdatesEnabled(true);
    if (list != stored) {
        // Written only on a difference. SalvaOpzioni then reads the widths from the grid again and
        // replaces this entry with them.
        Opzioni.AddEntry(Testo(kLarghezze), Testo(list), true);
        SalvaOpzioni();
    }
}

// Rebuilds Opzioni from the text stored under "FormOptions." and the form's name. A form without a
// name has no entry of its own, so its options start empty.
void TfrmMdi::CaricaOpzioni()
{
    Opzioni.Clear();
    clsVCLApplication* app = clsVCLApplication::Application();
    if (Name().isEmpty() || app == nullptr)
        return;
    const clsString stored = app->ReadSetting(Testo(Unisci({"FormOptions.", FromQt(Name())})), clsString());
    if (stored.Length() == 0)
        return;
    const std::string all = DecodificaOpzioni(stored);
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const std::string line = all.substr(start, end - start);
        // Cut at the first equals sign, so a value may contain others; a line without one is
        // skipped.
        const std::size_t equal = line.find('=');
        if (equal != std::string::npos)
            Opzioni.AddEntry(Testo(line.substr(0, equal)), Testo(line.substr(equal + 1)), true);
        start = end + 1;
    }
}

// Writes the options as key=value lines, the form that CaricaOpzioni reads. A line feed ends an
// entry, so neither keys nor values may contain one, and a key may hold no equals sign.
void TfrmMdi::SalvaOpzioni()
{
    clsVCLApplication* app = clsVCLApplication::Application();
    if (Name().isEmpty() || app == nullptr)
        return;
    std::string widths;
    try {
        for (int i = 0; i < dbg->ColumnCount(); ++i)
            widths += Unisci({i > 0 ? "\t" : "", std::to_string(dbg->columnWidth(i))});
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::SalvaOpzioni");
    }
    // A grid without columns keeps the widths stored before, instead of wiping them with an empty
    // text.
    if (dbg->ColumnCount() > 0)
        Opzioni.AddEntry(Testo(kLarghezze), Testo(widths), true);
    std::string all;
    for (int i = 0; i < Opzioni.Count(); ++i) {
        const clsString* key = Opzioni.KeyAt(i);
        if (key == nullptr)
            continue;
        if (!all.empty())
            all += '\n';
        all += key->ToStdString() + "=" + Opzioni.GetValueAt(i).ToStdString();
    }
    // The form is closing: options not kept leave it opening with the ones before.
    if (!app->WriteSetting(Testo(Unisci({"FormOptions.", FromQt(Name())})), CodificaOpzioni(all)))
        vornbase::TracciaErrore("TfrmMdi::SalvaOpzioni", "opzioni della scheda non salvate");
}

// Gives 0 when the user enters nothing or a code that fails its check letter.
int TfrmMdi::ChiediCodiceScheda()
{
    const QString answer =
        vcl::InputBox(QStringLiteral("Condavero"), QStringLiteral("Codice univoco della scheda da cercare?"), QString());
    return IdDaCodiceScheda(FromQtString(answer));
}

// Moves the master to the record with this id. With bEsercizio or bGestione it first reads the row
// through a query of its own and moves the context tables to that row's esercizio and gestione, as
// the master may follow them. False without a master or a bound id field; otherwise the result is
// that of LocateId.
bool TfrmMdi::ApriScheda(int id, bool bEsercizio, bool bGestione)
{
    db::TDataSet* master = Master();
    db::TField* idField = txtId->Field();
    if (master == nullptr || idField == nullptr)
        return false;
    const std::string key = idField->FieldName();
    db::TCustomADODataSet* ado = Ado(master);
    if ((bEsercizio || bGestione) && ado != nullptr) {
        // Raised only while the context moves, and dropped on the error path too, before the error
        // goes on.
        bApreScheda = true;
        db::TDataSet* query =
            DbQuery(Unisci({"select * from ", ado->CommandText(), " where ", key, "=", std::to_string(id)}), true);
        try {
            if (query != nullptr && !query->Eof()) {
                int idEsercizio = bEsercizio ? query->FieldByName("idEsercizio")->AsInteger() : 0;
                const int idGestione = bGestione ? query->FieldByName("idGestione")->AsInteger() : 0;
                // Asked for the gestione alone, the esercizio is looked up from it. The esercizio
                // is set first and the gestione after it.
                if (bGestione && !bEsercizio)
                    idEsercizio =
                        SelectInt(Unisci({"select idEsercizio from Gestioni where idGestione=", std::to_string(idGestione)}));
                ServiziApplicazione* servizi = Servizi();
                if (servizi != nullptr && idEsercizio != 0)
                    TornaSuId(servizi->TabellaModulo("tblEsercizi"), "idEsercizio", idEsercizio, "TfrmMdi::ApriScheda");
                if (servizi != nullptr && idGestione != 0)
                    TornaSuId(servizi->TabellaModulo("tblGestioni"), "idGestione", idGestione, "TfrmMdi::ApriScheda");
            }
        } catch (...) {
            DbCloseTollerato(query, "TfrmMdi::ApriScheda");
            bApreScheda = false;
            throw;
        }
        DbCloseTollerato(query, "TfrmMdi::ApriScheda");
        bApreScheda = false;
    }
    // Tried even when the query found no row; the context has not moved in that case.
    return LocateId(master, key, id);
}

void TfrmMdi::SpostaRiga(int step)
{
    // The test that shows a message comes last, so a locked card is passed over in silence. The
    // question below is put until it is answered yes; after that bChiediSpostamento is false and
    // further moves go straight to RiordinaRiga.
    if (SchedaBloccata() || Ado(Master()) == nullptr || ScritturaNegata())
        return;
    if (bChiediSpostamento &&
        MostraMessageBox("Vuoi spostare la riga?\n\nNB: potrebbero venire rinumerate tutte!", true,
                         vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    bChiediSpostamento = false;
    RiordinaRiga(step);
}

// Empty here: at this level SpostaRiga asks but moves nothing.
void TfrmMdi::RiordinaRiga(int) {}

// Empty here; datMasterDataChange calls it for the changes it lets through, with the id field,
// which can be null.
void TfrmMdi::CambioScheda(db::TField*) {}

void TfrmMdi::actConfermaExecute()
{
    if (ScritturaNegata())
        return;
    Esegui([&] { PostIfEditing(Master()); });
}

void TfrmMdi::actInserisciExecute()
{
    if (ScritturaNegata() || SchedaBloccata())
        return;
    // Ends the edit in progress first. If the post fails, Esegui has shown the error and the set
    // is still editing, so PerNuovaRiga gives null and no row is added.
    actConfermaExecute();
    Esegui([&] {
        db::TDataSet* master = PerNuovaRiga(Master());
        if (master == nullptr)
            return;
        master->DisableControls();
        try {
            master->Append();
        } catch (...) {
            master->EnableControls();
            throw;
        }
        master->EnableControls();
    });
}

void TfrmMdi::actDeleteExecute()
{
    db::TCustomADODataSet* master = Ado(Master());
    if (master == nullptr || ScritturaNegata() || SchedaBloccata())
        return;
    Esegui([&] {
        std::string name = master->Name;
        // Shortens the name for the question only: tblRate is shown as Rate.
        for (std::size_t at = name.find("tbl"); at != std::string::npos; at = name.find("tbl"))
            name.erase(at, 3);
        const std::string question =
            Unisci({"Sei proprio sicuro di voler CANCELLARE COMPLETAMENTE la scheda selezionata dall'archivio '", name,
                    "'?"});
        if (MostraMessageBox(question, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES)
            master->Delete();
    });
}

namespace {

// Runs the move with the controls of the data set disabled.
template <class Move> void ConControlliSospesi(db::TDataSet* set, Move&& move)
{
    if (set == nullptr)
        return;
    // DisableControls needs its EnableControls on the error path too, or the bound controls would
    // stop following the set. The exception is passed on for Esegui to show.
    set->DisableControls();
    try {
        move(*set);
    } catch (...) {
        set->EnableControls();
        throw;
    }
    set->EnableControls();
}

}  // namespace

void TfrmMdi::actCancelExecute()
{
    Esegui([&] { ConControlliSospesi(Master(), [](db::TDataSet& set) { set.Cancel(); }); });
}

void TfrmMdi::actRefreshExecute()
{
    Esegui([&] {
        ConControlliSospesi(Master(), [](db::TDataSet& set) {
            auto* ado = dynamic_cast<db::TCustomADODataSet*>(&set);
            if (ado == nullptr)
                return;
            // A set whose command begins with "View" is closed and opened again instead of
            // refreshed; its command is copied first and given back before the opening. Another
            // set is refreshed when open and opened when closed.
            if (ado->CommandText().rfind("View", 0) == 0) {
                const std::string text = ado->CommandText();
                ado->Close();
                ado->SetCommandText(text);
                ado->Open();
            } else if (ado->Active()) {
                ado->Refresh();
            } else {
                ado->Open();
            }
        });
    });
}

void TfrmMdi::actPrimoExecute()
{
    Esegui([&] { ConControlliSospesi(Master(), [](db::TDataSet& set) { set.First(); }); });
}

void TfrmMdi::actUltimoExecute()
{
    Esegui([&] { ConControlliSospesi(Master(), [](db::TDataSet& set) { set.Last(); }); });
}

void TfrmMdi::actPrecedenteExecute()
{
    Esegui([&] {
        if (Master() != nullptr)
            Master()->Prior();
    });
}

void TfrmMdi::actSeguenteExecute()
{
    Esegui([&] {
        if (Master() != nullptr)
            Master()->Next();
    });
}

void TfrmMdi::dbgKeyPress(QObject* sender, QChar& key)
{
    // Enter goes to the cell on the right: with 4 columns it does so from 0, 1 and 2, and from 3
    // it goes to column 0 and the next row. Past the last row it appends one.
    auto* grid = dynamic_cast<TVornDBGrid*>(sender);
    if (grid == nullptr || key != QChar(13))
        return;
    try {
        db::TDataSet* set = grid->DataSource() != nullptr ? grid->DataSource()->DataSet() : nullptr;
        const int column = grid->SelectedIndex();
        if (column >= grid->ColumnCount() - 1) {
            // Back to the first column before the move, so the next row, or a new one, is entered
            // from there.
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 0));
            if (set != nullptr) {
                set->Next();
                // A reader's Enter at the last row adds none.
                if (set->Eof() && !grid->ReadOnly && !ScritturaNegata())
                    set->Append();
            }
        } else {
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column + 1));
        }
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::dbgKeyPress");
    }
}

// Updates the code beside the record's number and calls CambioScheda. The guard keeps changes
// caused by that call from coming back here, and it is lowered after the catch, so an error that
// was traced cannot leave it raised.
void TfrmMdi::datMasterDataChange(db::TField*)
{
    if (guardiaCambio_)
        return;
    const clsMouseWait wait;
    guardiaCambio_ = true;
    try {
        db::TDataSet* master = Master();
        db::TField* idField = txtId->Field();
        // While calculated fields are being worked out the labels are left alone; without a bound
        // id field there is nothing to show.
        if (master != nullptr && master->State() != db::TDataSetState::dsCalcFields && idField != nullptr) {
            // No record, no code: the code of id 0 means nothing to the user.
            const bool scheda = !idField->IsNull() && idField->AsInteger() != 0;
            lblScheda->SetVisible(scheda);
            lblIdHex->SetCaption(scheda ? QStringLiteral("codice ") + ToQt(CodiceScheda(idField->AsInteger()))
                                        : QString());
        }
        CambioScheda(idField);
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMdi::datMasterDataChange");
    }
    guardiaCambio_ = false;
}

void TfrmMdi::txtIdClick()
{
    try {
        const int id = ChiediCodiceScheda();
        if (id == 0)
            return;
        // The Tag of txtId chooses how to search: 0 and 1 look in the list as it stands, 2 moves
        // the esercizio and the gestione first, and another value opens nothing.
        if (txtId->Tag == 0 || txtId->Tag == 1)
            ApriScheda(id, false, false);
        else if (txtId->Tag == 2)
            ApriScheda(id, true, true);
    } catch (const std::exception& error) {
        MostraEccezione(error);
    }
}

void TfrmMdi::panFormNameDblClick()
{
    if (MostraMessageBox("Ridimensiono tutte le colonne ai valori predefiniti?", false,
                         vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // The reset also saves the new widths. Opzioni is emptied after that, so the next save holds
    // the widths then on screen and what has been added since.
    ImpostaLarghezzeGriglia(true);
    Opzioni.Clear();
}

// The base has already built the bar and the grid. Five of its actions get a new OnExecute here,
// so the card's versions run first and call the base handlers where needed; the steps between
// records and the row moves keep theirs.
TfrmMDIScheda::TfrmMDIScheda(QWidget* owner) : TfrmMdi(owner)
{
    SetCaption(QStringLiteral("frmMDIScheda"));
    ComponiForm(this, nullptr, Liberi({
        Contenitore<vcl::TPanel>("panTab", &panTab, [](vcl::TPanel& scheda) {
            scheda.SetWidth(420);
            scheda.SetAlign(vcl::alRight);
        }, Liberi({Componente<vcl::TPageControl>("pag", &pag, Allinea<vcl::TPageControl>(vcl::alClient))})),
        // The bar between the list and the card: dragging it changes the card's width.
        Componente<vcl::TSplitter>("splitRighMDI", &splitRighMDI, [this](vcl::TSplitter& barra) {
            // panTab comes earlier in the list and exists by now: the splitter is put just left of
            // it, on the side of the grid, before being aligned right.
            barra.SetLeft(panTab->Left() - barra.Width());
            barra.SetAlign(vcl::alRight);
        }),
    }));
    ComponiPagine(pag, nullptr, {Pagina{"tbsGenerali", "Sc&heda ", Liberi({
        Componente<vcl::TPanel>("panGenerali", &panGenerali, Allinea<vcl::TPanel>(vcl::alClient)),
        Componente<vcl::TPanel>("lbDati", &lbDati, [](vcl::TPanel& titolo) {
            titolo.SetCaption(QStringLiteral("dati"));
            titolo.SetHeight(22);
            titolo.SetAlign(vcl::alTop);
        }),
    }), &tbsGenerali}});
    pag->OnChange = [this](QObject*) { pagChange(); };
    actInserisci->OnExecute = [this](QObject*) { actInserisciSchedaExecute(); };
    actDelete->OnExecute = [this](QObject*) { actDeleteSchedaExecute(); };
    actCancel->OnExecute = [this](QObject*) { actCancelSchedaExecute(); };
    actRefresh->OnExecute = [this](QObject*) { actRefreshSchedaExecute(); };
    actConferma->OnExecute = [this](QObject*) { actConfermaSchedaExecute(); };
}

void TfrmMDIScheda::PrimaPagina()
{
    pag->SetActivePageIndex(0);
}

// The tab layout comes from bTipoTabs when tblDefaults is open and the field has a value;
// otherwise pag keeps its own. The base FormShow stands outside the try, so it runs even when this
// part has failed and been traced.
void TfrmMDIScheda::FormShow()
{
    const clsMouseWait wait;
    try {
        if (ServiziApplicazione* servizi = Servizi())
            if (db::TDataSet* defaults = servizi->TabellaModulo("tblDefaults");
                defaults != nullptr && defaults->Active())
                if (db::TField* tabs = defaults->FindField("bTipoTabs"); tabs != nullptr && !tabs->IsNull())
                    pag->SetMultiLine(tabs->AsBoolean());
        PrimaPagina();
    } catch (...) {
        vornbase::TracciaEccezione("TfrmMDIScheda::FormShow");
    }
    TfrmMdi::FormShow();
}

void TfrmMDIScheda::pagChange()
{
    try {
        // Changing page posts the master's open edit; a refusal is shown, and the edit is not
        // cancelled here.
        PostDataSource(datMaster.get());
    } catch (const std::exception& error) {
        MostraEccezione(error);
    }
}

void TfrmMDIScheda::actInserisciSchedaExecute()
{
    // From another page the first press only returns to the first one; a second press inserts.
    if (pag->ActivePageIndex() != 0) {
        PrimaPagina();
        return;
    }
    try {
        // The focus moves before the post, so the box being typed in has already lost it when the
        // row is saved.
        if (PrimoCampo != nullptr)
            SetActiveControl(PrimoCampo);
        if (ScritturaNegata() || SchedaBloccata())
            return;
        PostIfEditing(Master());
        if (db::TDataSet* master = PerNuovaRiga(Master()))
            master->Append();
    } catch (const std::exception& error) {
        // An insert that fails is cancelled below, unlike in the base form, where the error is
        // shown and the set left as it is.
        MostraEccezione(error);
        try {
            if (Master() != nullptr)
                Master()->Cancel();
        } catch (...) {
            // The error is shown above; the cancel is best effort and leaves the record as it is.
            vornbase::TracciaEccezione("TfrmMDIScheda::actInserisciSchedaExecute");
        }
    }
}

void TfrmMDIScheda::actDeleteSchedaExecute()
{
    // As with the insert, a press on another page only brings back the first, so the card is in
    // view before its row can be deleted.
    if (pag->ActivePageIndex() != 0)
        PrimaPagina();
    else
        actDeleteExecute();
}

void TfrmMDIScheda::actCancelSchedaExecute()
{
    PrimaPagina();
    actCancelExecute();
}

void TfrmMDIScheda::actRefreshSchedaExecute()
{
    PrimaPagina();
    actRefreshExecute();
}

void TfrmMDIScheda::actConfermaSchedaExecute()
{
    PrimaPagina();
    // The focus goes to the first field before the post, so the box being edited loses it first.
    if (PrimoCampo != nullptr)
        PrimoCampo->setFocus();
    actConfermaExecute();
}

}  // namespace condavero
