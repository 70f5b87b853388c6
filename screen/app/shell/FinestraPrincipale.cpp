/*
 * Builds the program's main window and runs its commands. The constructor turns the command table
 * into actions and then makes the status panel, the button bar and the menu, which find those
 * actions by name; forms and reports should be registered before, because a command whose target
 * is not registered is switched off. Menu entries, buttons and shortcuts end in Esegui, which
 * checks the operator's right and then opens a form, a report or calls a handler. A one-second
 * timer, started when the window is activated, drives the clock, the automatic backup and the
 * request for a new condominium. FormClose saves the current choice and the window's place, which
 * the first activation of the next run reads back.
 */
#include "screen/app/shell/FinestraPrincipale.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/rules/Apertura.h"
#include "engine/state/Condominio.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Comandi.h"
#include "screen/app/shell/DirittiComandi.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormWEB.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/Icone.h"
#include "screen/app/shell/Notizie.h"
#include "engine/state/Principale.h"
#include "engine/routines/Manutenzione.h"
#include "engine/state/Operatori.h"
#include "engine/routines/Principale.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "screen/common/Stato.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "screen/controls/VornButton.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/UpgradeHost.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

using vornbase::clsString;

// Set by the constructor and cleared by the destructor, so it is null while there is no main
// window.
TfrmMain* frmMain = nullptr;

namespace {

// The form a command of the context's levels opens now: its level's own once the context has reached that level,
// else the level above's; null for the other commands.
const char* FormDelContesto(std::string_view comando)
{
    // Each level falls back on the one before it. With a condominium chosen but no year, gestioni
    // takes the value of esercizi, "frmEsercizi", so the commands of the accounts and of the
    // movements all lead to the years.
    const char* esercizi = Gestione.idCondominio != 0 ? "frmEsercizi" : "frmCondomini";
    const char* gestioni = Gestione.idEsercizio != 0 ? "frmGestioni" : esercizi;
    if (comando == "actEsercizi")
        return esercizi;
    if (comando == "actGestioni")
        return gestioni;
    if (comando == "actMovimentiConsuntivo")
        return Gestione.idGestione != 0 ? "frmMovimentiConsuntivo" : gestioni;
    if (comando == "actMovimentiPreventivo")
        return Gestione.idGestione != 0 ? "frmMovimentiPreventivo" : gestioni;
    return nullptr;
}

// The lessons manual: a PDF in the program folder, when it was installed there.
std::string FileManuale()
{
    // The name is appended as it stands, which relies on the folder coming with its final
    // separator.
    return condavero::CartellaProgramma() + "LezioniCondavero.pdf";
}

bool ManualeInstallato()
{
    return QFileInfo(QString::fromStdString(FileManuale())).isFile();
}

const char* const kNonDisponibile = "Non ancora disponibile in questa versione";

// Why a command of the context's levels is off now; null when it is on. Its own form must be in this version; the
// form it opens now, a level above's while the context has not reached its own, too.
const char* MotivoContesto(std::string_view comando)
{
    // The last branch takes any other name, so this may be called only for the four commands
    // FormDelContesto knows; for others that function gives null, from which the string_view below
    // cannot be made.
    const char* proprio = comando == "actEsercizi"              ? "frmEsercizi"
                          : comando == "actGestioni"            ? "frmGestioni"
                          : comando == "actMovimentiConsuntivo" ? "frmMovimentiConsuntivo"
                                                                : "frmMovimentiPreventivo";
    if (!FormRegistrata(clsString(proprio)))
        return kNonDisponibile;
    const std::string_view ora = FormDelContesto(comando);
    if (FormRegistrata(clsString(std::string(ora).c_str())))
        return nullptr;
    // Reached when the command's own form is registered but the one standing in for it is not, so
    // the text names the level the user still has to choose.
    if (ora == "frmCondomini")
        return "Apri prima un condominio";
    return ora == "frmEsercizi" ? "Apri prima un esercizio" : "Apri prima una gestione";
}

// One large button. Azione is the name of the command it runs, and the window later recognises the
// recalculation and balance-sheet buttons by Nome.
struct Pulsante {
    const char* Nome;
    // Caption and symbol are read as UTF-8, unlike the texts of the command table, which go
    // through Testo.
    const char* Didascalia;
    const char* Azione;
    const char* Simbolo;
    unsigned Colore;
};

// The large buttons, left to right: registries in blue, the year's set-up in green, budget in teal, actual figures
// in orange, activities in purple, help in grey.
constexpr Pulsante kPulsanti[] = {
    {"cmdFornitori", "fornitori", "actFornitori", "\u2692", 0x2f6fb0},
    {"cmdCondomini", "condom\u00ecni", "actCondomini", "\u2302", 0x2f6fb0},
    {"cmdPersone", "persone", "actPersone", "\u263a", 0x2f6fb0},
    {"cmdUnita", "unit\u00e0", "actUnita", "\u25a6", 0x2f6fb0},
    {"cmdGruppi", "gruppi", "actGruppi", "\u2756", 0x2f6fb0},
    {"cmdEsercizi", "esercizi", "actEsercizi", "\u25a4", 0x2e8b57},
    {"cmdGestioni", "gestioni", "actGestioni", "\u2630", 0x2e8b57},
    {"cmdTabelle", "tabelle", "actTabelle", "\u229e", 0x2e8b57},
    {"cmdCapitoli", "capitoli", "actCapitoli", "\u00a7", 0x2e8b57},
    {"cmdPreventivo", "preventivo", "actMovimentiPreventivo", "\u270e", 0x17808a},
    {"cmdRate", "rate", "actRate", "\u20ac", 0x17808a},
    {"cmdPatrimoniale", "patrimoniale", "actVociStato", "\u2696", 0x17808a},
    {"cmdEconomico", "economico", "actVociCE", "\u2211", 0x17808a},
    {"cmdConti", "c/c", "actContiCorrenti", "\u21c4", 0xc8702a},
    {"cmdConsuntivo", "consuntivo", "actMovimentiConsuntivo", "\u2714", 0xc8702a},
    {"cmdRicalcolo", "ricalcolo", "actRicalcolo", "\u21bb", 0xc8702a},
    {"cmdApertura", "apertura", "actApertura", "\u271a", 0xc8702a},
    {"cmdVersamenti", "versamenti", "actPagamentoRate", "\u2295", 0xc8702a},
    {"cmdMAV", "mav", "actMAV", "\u2709", 0xc8702a},
    {"cmdDaPagare", "da pagare", "actFornitoriDaPagare", "\u2691", 0xc8702a},
    {"cmdEccezioni", "eccezioni", "actEccezioni", "\u26a0", 0xc8702a},
    {"cmdFascicoli", "fascicoli", "actFascicoli", "\u274f", 0x7b4fa0},
    {"cmdAssemblee", "assemblee", "actAssemblee", "\u2637", 0x7b4fa0},
    {"cmdManutenzioni", "manutenzioni", "Manutenzioni", "\u2699", 0x7b4fa0},
    {"cmdScadenzario", "scadenzario", "Scadenzario", "\u231b", 0x7b4fa0},
    {"cmdManuale", "manuale", "actLezioni", "?", 0x6b7280},
    {"cmdWEB", "web", "actWEB", "\u25ce", 0x6b7280},
};

// A large button of the bar: a picture button with its short caption on the bar, the command itself in the bar's
// overflow menu when the bar is too short for it.
class PulsanteBarra : public QWidgetAction {
public:
    PulsanteBarra(QObject* parent, const Pulsante& pulsante, vcl::TAction* azione, vcl::TImageList* immagini)
        : QWidgetAction(parent), pulsante_(pulsante), azione_(azione), immagini_(immagini)
    {
        // The action takes a suffix because the button made in createWidget carries the plain
        // name.
        setObjectName(QString::fromLatin1(pulsante.Nome) + QStringLiteral("Barra"));
        if (azione == nullptr) {
            // A button whose command is not in the table stays on the bar, switched off.
            setEnabled(false);
            return;
        }
        Segui();
        // Text, icon, hint and state are copied now and at each change of the command, so
        // switching the command off also switches off its entry in the overflow menu.
        connect(azione, &QAction::changed, this, [this] { Segui(); });
        connect(this, &QAction::triggered, azione, [azione] { azione->Execute(); });
    }

    // Filled when the bar asks for the button, which happens while the action is being added to
    // it; null before that.
    condavero::TVornButton* Creato = nullptr;

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        // In a menu, null makes Qt draw a plain entry with the text and icon that Segui copied.
        if (qobject_cast<QToolBar*>(parent) == nullptr)
            return nullptr;
        auto* pulsante = new condavero::TVornButton(parent);
        pulsante->SetName(QString::fromLatin1(pulsante_.Nome));
        pulsante->setFont(QFont(QStringLiteral("Verdana"), 8));
        pulsante->SetTransparent(true);
        pulsante->SetShowCaption(true);
        pulsante->SetPictureBorder(3);
        pulsante->SetImageList(immagini_);
        pulsante->SetAction(azione_);
        pulsante->SetShortCaption(QString::fromUtf8(pulsante_.Didascalia));
        pulsante->SetAutoSize(true);
        // The bar lays its buttons out by their size.
        pulsante->setMinimumSize(pulsante->size());
        Creato = pulsante;
        return pulsante;
    }

private:
    void Segui()
    {
        // These setters raise the changed signal of this action and not of the command it follows,
        // so the copy does not set itself off again.
        setText(azione_->text());
        setIcon(azione_->icon());
        setToolTip(azione_->toolTip());
        setEnabled(azione_->isEnabled());
    }

    Pulsante pulsante_;
    // Turns null if the command is destroyed before its button.
    QPointer<vcl::TAction> azione_;
    vcl::TImageList* immagini_;
};

// Highlighted pictures of the recalculation and balance-sheet buttons.
constexpr unsigned kColoreAvviso = 0xc0392b;

// The program's texts are Windows-1252.
QString Testo(const char* testo)
{
    return condavero::ToQt(std::string_view(testo));
}

QString Due(int numero)
{
    // Two digits at least: 7 becomes "07".
    return QString::asprintf("%02d", numero);
}

// The progress of the automatic backup: "37% (3/8)" in the status.
void AvanzamentoBackup(void*, int fatti, int totale)
{
    condavero::MostraPercentuale(fatti, totale);
}

// Hands the presses of the mouse on a widget to the handler.
class PressioneMouse : public QObject {
public:
    // The watched widget is the parent, so the filter is freed together with it and the caller
    // need not keep the pointer.
    PressioneMouse(QWidget* controllo, std::function<void(Qt::MouseButton)> gestore)
        : QObject(controllo), gestore_(std::move(gestore))
    {
        controllo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::MouseButtonPress)
            gestore_(static_cast<QMouseEvent*>(evento)->button());
        // The press is only observed: the base class lets the event go on to the widget.
        return QObject::eventFilter(oggetto, evento);
    }

private:
    std::function<void(Qt::MouseButton)> gestore_;
};

// The close waits a moment after stopping the clock, so that a tick in progress ends first.
void Attendi(int millisecondi)
{
    QThread::msleep(static_cast<unsigned long>(millisecondi));
}

}  // namespace

// The order matters: the image list and the action list come first, then the commands, because the
// panel, the bar and the menu look the commands up by name. The status target is set after the
// panel, which creates the labels and the progress bar it points to.
TfrmMain::TfrmMain(QWidget* owner) : vcl::TForm(owner)
{
    frmMain = this;
    // The keyboard is asked at the moment of the call, not through the last event received. Either
    // Shift key counts, since Qt's modifier does not tell left from right.
    ShiftSinistro = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; };
    setObjectName(QStringLiteral("frmMain"));
    SetFormStyle(vcl::fsMDIForm);
    SetCaption(QStringLiteral("Condavero"));
    setWindowIcon(IconaProgramma(64));
    // The design size, centred on the screen; a screen too small for it gets the window maximised.
    const QSize progetto(1023, 740);
    resize(progetto);
    if (QScreen* schermo = QGuiApplication::primaryScreen()) {
        const QRect area = schermo->availableGeometry();
        // The frame's allowance is added to find the place and taken off again for resize, because
        // Qt's resize measures the window without its frame while move places it with the frame.
        // If the rectangle that comes back is not the one asked for, the design size did not fit
        // and the window is maximised.
        const QRect posto = vcl::CenteredOn(area, progetto.grownBy(vcl::kFrameAllowance), area);
        resize(posto.size().shrunkBy(vcl::kFrameAllowance));
        move(posto.topLeft());
        if (posto.size() != progetto.grownBy(vcl::kFrameAllowance))
            setWindowState(Qt::WindowMaximized);
    }
    img = new vcl::TImageList(this, 32, 32);
    act = new vcl::TActionList(this);
    act->SetImages(img);
    CreaComandi();
    CreaPannelloStato();
    CreaBarraPulsanti();
    CreaMenu();
    ClientArea()->setBackground(QColor(0x5a, 0x6b, 0x7d));
    timNews = new vcl::TTimer(this);
    timNews->setObjectName(QStringLiteral("timNews"));
    timNews->SetInterval(1000);
    // Off until the first activation, so no tick arrives while the program is still starting.
    timNews->SetEnabled(false);
    timNews->OnTimer = [this](QObject*) { timNewsTimer(); };
    OnCreate = [this](QObject*) { FormCreate(); };
    OnShow = [this](QObject*) { FormShow(); };
    OnActivate = [this](QObject*) { FormActivate(); };
    OnDeactivate = [](QObject*) { condavero::AvanzaProgresso(); };
    // The window is hidden and not freed on closing; FormClose is what asks the application to
    // end.
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        FormClose();
        azione = vcl::caHide;
    };
    OnDestroy = [this](QObject*) { FormDestroy(); };
    condavero::ImpostaDestinazioneStato(this, lblStato0, lblStato1, barStato);
    if (vcl::TApplication* app = vcl::Application()) {
        // These two hooks belong to the whole application and not to this window, which is why the
        // destructor takes them off.
        app->OnException = [](QObject*, const std::exception& errore) { condavero::MostraEccezione(errore); };
        app->OnMessage = [](QObject* destinatario, QEvent* evento, bool& gestito) {
            if (evento->type() == QEvent::ToolTip)
                evnDefaultShowHint(destinatario);
            if (condavero::clsVCLApplication* applicazione = condavero::clsVCLApplication::Application())
                applicazione->FilterMessage(destinatario, evento, gestito);
        };
    }
}

TfrmMain::~TfrmMain()
{
    // Called here, while the object is still a whole TfrmMain, because the event routines set in
    // the constructor use its members.
    BeforeDestruction();
    // The labels and the bar go with the window, so the status must stop writing to them before
    // they are destroyed.
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
    if (vcl::TApplication* app = vcl::Application()) {
        app->OnException = nullptr;
        app->OnMessage = nullptr;
    }
    // A second main window made in the meantime has put itself here and must not be erased.
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::CreaComandi()
{
    // The handlers of the commands of kind Proprio, by name. The name must be spelled as in the
    // command table: Esegui does nothing for one it does not find here. Two names may share a
    // handler, as the tax flows and the withholding print do.
    handlers_ = {
        {"actEsercizi", &TfrmMain::actEserciziExecute},
        {"actGestioni", &TfrmMain::actGestioniExecute},
        {"actMovimentiConsuntivo", &TfrmMain::actMovimentiConsuntivoExecute},
        {"actMovimentiPreventivo", &TfrmMain::actMovimentiPreventivoExecute},
        {"actApertura", &TfrmMain::actAperturaExecute},
        {"actFlussiFiscali", &TfrmMain::actFlussiFiscaliExecute},
        {"actStampaRitenute", &TfrmMain::actFlussiFiscaliExecute},
        {"actRicalcolo", &TfrmMain::actRicalcoloExecute},
        {"actRinumeraProgressivi", &TfrmMain::actRinumeraProgressiviExecute},
        {"actAssistenteVocale", &TfrmMain::actAssistenteVocaleExecute},
        {"ScadenzeVerifica", &TfrmMain::ScadenzeVerificaExecute},
        {"actCambiaPassword", &TfrmMain::actCambiaPasswordExecute},
        {"actArchiviazioneRemotaArchivi", &TfrmMain::actArchiviazioneRemotaArchiviExecute},
        {"actLezioni", &TfrmMain::actLezioniExecute},
        {"HelpAbout1", &TfrmMain::HelpAbout1Execute},
        {"AiutoHtml", &TfrmMain::AiutoHtmlExecute},
        {"NuovoCondominio", &TfrmMain::NuovoCondominioExecute},
        {"Esci", &TfrmMain::EsciExecute},
        {"WindowArrange1", &TfrmMain::WindowArrange1Execute},
        {"WindowCascade1", &TfrmMain::WindowCascade1Execute},
        {"WindowMinimizeAll1", &TfrmMain::WindowMinimizeAll1Execute},
        {"WindowTileHorizontal1", &TfrmMain::WindowTileHorizontal1Execute},
        {"WindowTileVertical1", &TfrmMain::WindowTileVertical1Execute},
        {"EditCut1", &TfrmMain::EditCut1Execute},
        {"EditCopy1", &TfrmMain::EditCopy1Execute},
        {"EditPaste1", &TfrmMain::EditPaste1Execute},
        {"Rebuild", &TfrmMain::RebuildExecute},
        {"actRestore", &TfrmMain::actRestoreExecute},
        {"actConfrontaArchivi", &TfrmMain::actConfrontaArchiviExecute},
        {"actBackup", &TfrmMain::actBackupExecute},
        {"actBackupFascicoli", &TfrmMain::actBackupFascicoliExecute},
        {"actRicreaIndici", &TfrmMain::actRicreaIndiciExecute},
        {"actPulisciArchivi", &TfrmMain::actPulisciArchiviExecute},
        {"actInterrogazioniSQL", &TfrmMain::actInterrogazioniSQLExecute},
        {"actCartelleArchivi", &TfrmMain::actCartelleArchiviExecute},
        {"actEsporta", &TfrmMain::actEsportaExecute},
        {"actEsportaTutti", &TfrmMain::actEsportaTuttiExecute},
        {"actImporta", &TfrmMain::actImportaExecute},
        {"EliminaCondominio", &TfrmMain::EliminaCondominioExecute},
        {"EliminaEsercizio", &TfrmMain::EliminaEsercizioExecute},
        {"EliminaGestione", &TfrmMain::EliminaGestioneExecute},
        {"actEliminaTabella", &TfrmMain::actEliminaTabellaExecute},
        {"actAggiorna", &TfrmMain::actAggiornaExecute},
        {"actInviaArchivi", &TfrmMain::actInviaArchiviExecute},
        {"actAssistenzaRemota", &TfrmMain::actAssistenzaRemotaExecute},
        {"ChiusuraGestione", &TfrmMain::ChiusuraGestioneExecute},
        {"actSpostaMovimenti", &TfrmMain::actSpostaMovimentiExecute},
        {"actIgnoraMovimenti", &TfrmMain::actIgnoraMovimentiExecute},
        {"actSostituisciPersona", &TfrmMain::actSostituisciPersonaExecute},
        {"actAccorpaCapitoli", &TfrmMain::actAccorpaCapitoliExecute},
        {"actAccorpaTabelle", &TfrmMain::actAccorpaTabelleExecute},
        {"actAccorpaGruppi", &TfrmMain::actAccorpaGruppiExecute},
        {"actAccorpaFornitori", &TfrmMain::actAccorpaFornitoriExecute},
        {"actCopiaRate", &TfrmMain::actCopiaRateExecute},
        {"actCopiaMovimenti", &TfrmMain::actCopiaMovimentiExecute},
        {"actCopiaMovimentiPreventivoConsuntivo", &TfrmMain::actCopiaMovimentiPreventivoConsuntivoExecute},
        {"actCopiaMovimentiConsuntivoPreventivo", &TfrmMain::actCopiaMovimentiConsuntivoPreventivoExecute},
        {"actRicalcolaPagato", &TfrmMain::actRicalcolaPagatoExecute},
        {"actAggiornaContatoriCondominio", &TfrmMain::actAggiornaContatoriCondominioExecute},
        {"cmdAggiornaUltimoSubentro", &TfrmMain::cmdAggiornaUltimoSubentroExecute},
        {"actRiordinaLetture", &TfrmMain::actRiordinaLettureExecute},
        {"actCreaUnitaDaPersone", &TfrmMain::actCreaUnitaDaPersoneExecute},
        {"actDuplicaGestione", &TfrmMain::actDuplicaGestioneExecute},
        {"actCopiaCC", &TfrmMain::actCopiaCCExecute},
        {"actVerificaFornitori", &TfrmMain::actVerificaFornitoriExecute},
        {"actRiposizionaAllegati", &TfrmMain::actRiposizionaAllegatiExecute},
        {"actCopiaCapitoli", &TfrmMain::actCopiaCapitoliExecute},
        {"actCreaPagatoMovimenti", &TfrmMain::actCreaPagatoMovimentiExecute},
        {"actSito", &TfrmMain::actSitoExecute},
        {"actGruppoFB", &TfrmMain::actGruppoFBExecute},
        {"actDoduvOzudadi", &TfrmMain::actDoduvOzudadiExecute},
        {"actEsitiMAV", &TfrmMain::actEsitiMAVExecute},
    };
    std::size_t numero = 0;
    const Comando* comandi = ElencoComandi(numero);
    for (std::size_t i = 0; i < numero; ++i) {
        const Comando& comando = comandi[i];
        const QString nome = QString::fromLatin1(comando.Nome);
        // The action keeps the pointer to the name and not a copy, so the command table has to
        // last as long as the window.
        vcl::TAction* azione =
            act->Add(nome, Testo(comando.Caption), [this, nome = comando.Nome](QObject*) { Esegui(nome); });
        if (comando.Scorciatoia != nullptr) {
            azione->SetShortCut(QKeySequence(QString::fromLatin1(comando.Scorciatoia)));
            // The shortcut works wherever the focus is in the window; Qt needs the action to
            // belong to a widget for that, hence the addAction at the end of the loop.
            azione->setShortcutContext(Qt::WindowShortcut);
        }
        bool abilitata = false;
        const char* motivo = kNonDisponibile;
        // A command is on only if what it opens is registered at this moment; for one with both a
        // form and a print, the print decides.
        switch (comando.Genere) {
        case GenereComando::Form: abilitata = FormRegistrata(clsString(comando.Destinazione)); break;
        case GenereComando::Stampa: abilitata = StampaRegistrata(clsString(comando.Destinazione)); break;
        case GenereComando::FormEStampa: abilitata = StampaRegistrata(clsString(comando.Stampa)); break;
        case GenereComando::Proprio:
            // A context command depends on the level reached and brings its own reason. Another
            // command with a target form needs that form registered, except the three named here,
            // which stay on because their handlers do more than open it.
            if (FormDelContesto(comando.Nome) != nullptr) {
                motivo = MotivoContesto(comando.Nome);
                abilitata = motivo == nullptr;
            } else if (comando.Destinazione != nullptr && nome != "NuovoCondominio" && nome != "ScadenzeVerifica" &&
                       nome != "HelpAbout1") {
                abilitata = FormRegistrata(clsString(comando.Destinazione));
            } else {
                abilitata = true;
            }
            break;
        }
        // Of the commands whose menu entries are hidden, only the styles stay usable.
        if (comando.Nascosto && nome != "actStampaGridDefaults")
            abilitata = false;
        // A hidden command may have been switched off although its context gave no reason against
        // it; motivo is then null and the general text takes its place.
        ImpostaComando(azione, abilitata ? nullptr : motivo != nullptr ? motivo : kNonDisponibile);
        if (nome == "actLezioni" && !ManualeInstallato()) {
            // Done after ImpostaComando, which would otherwise overwrite the hint that tells which
            // file is absent.
            azione->SetEnabled(false);
            azione->SetHint(QStringLiteral("Manuale non installato: manca il file ") +
                            QString::fromStdString(FileManuale()));
        }
        addAction(azione);
    }
}

// Turns a flat table into nested menus. Each line carries its depth, and livelli holds the menus
// open at that point, from the bar inwards. A line with a submenu opens a level; the others are
// commands, given by name, or separators.
void TfrmMain::CreaMenu()
{
    mnu = new vcl::TMainMenu(this);
    mnu->setObjectName(QStringLiteral("mnu"));
    std::size_t numero = 0;
    const VoceMenu* voci = ElencoMenu(numero);
    std::vector<vcl::TMenuItem*> livelli;
    for (std::size_t i = 0; i < numero; ++i) {
        const VoceMenu& voce = voci[i];
        const QString testo = Testo(voce.Testo);
        // Cutting the stack to the line's depth closes the menus the table has left: with two
        // menus open, a line of level 1 keeps just the first and is added to it. A line may go one
        // level deeper only right after a submenu, because growing the stack here would put null
        // menus in it.
        livelli.resize(static_cast<std::size_t>(voce.Livello));
        if (voce.Sottomenu) {
            vcl::TMenuItem* menu = voce.Livello == 0 ? mnu->Add(QString(), testo) : livelli.back()->Add(QString(), testo);
            livelli.push_back(menu);
            continue;
        }
        // A command at level 0 has no menu to stand in and is passed over.
        if (livelli.empty())
            continue;
        // A separator is a bare line: a text of its own would be drawn beside it.
        if (testo == QLatin1String("-")) {
            livelli.back()->SubMenu()->addSeparator();
            continue;
        }
        vcl::TAction* azione = Azione(voce.Testo);
        // A name without an action gives no entry and leaves the rest of the menu as it is.
        if (azione == nullptr)
            continue;
        // The help menu's hints say, among others, why the manual cannot be opened.
        if (testo == QLatin1String("actLezioni"))
            livelli.back()->SubMenu()->setToolTipsVisible(true);
        const Comando* comando = CercaComando(voce.Testo);
        if (comando == nullptr || (comando->CaptionMenu == nullptr && !comando->Nascosto)) {
            // The usual case: the entry is the command's own action, so state and hint need no
            // copying.
            livelli.back()->Add(QString(), azione);
            continue;
        }
        // A menu item with a text of its own shows it in place of its command's caption; a hidden one exists but
        // is not shown.
        QAction* proprio = livelli.back()->SubMenu()->addAction(
            Testo(comando->CaptionMenu != nullptr ? comando->CaptionMenu : comando->Caption));
        proprio->setObjectName(QString::fromLatin1(comando->Nome) + QStringLiteral("Menu"));
        // The menu that made the entry was its parent; from here on the window owns it.
        proprio->setParent(this);
        // The entry is a separate action, so it must be told of each change of state and hint. The
        // text is left out on purpose, since having its own is the reason it exists.
        const auto segui = [proprio, azione] {
            proprio->setToolTip(azione->toolTip());
            proprio->setEnabled(azione->isEnabled());
        };
        segui();
        connect(azione, &QAction::changed, proprio, segui);
        proprio->setVisible(!comando->Nascosto);
        // Choosing the entry runs the command itself, so the operator's right is checked as from
        // any other place.
        connect(proprio, &QAction::triggered, azione, [azione] { azione->Execute(); });
    }
    // The hints are shown, on the menus too: a command that is off says why.
    std::vector<QMenu*> aperti;
    for (QAction* voce : mnu->actions())
        if (voce->menu() != nullptr)
            aperti.push_back(voce->menu());
    // Goes through the submenus at every depth with a list of menus still to visit, since Qt keeps
    // this setting menu by menu and does not pass it on to the inner ones.
    while (!aperti.empty()) {
        QMenu* corrente = aperti.back();
        aperti.pop_back();
        corrente->setToolTipsVisible(true);
        for (QAction* voce : corrente->actions())
            if (voce->menu() != nullptr)
                aperti.push_back(voce->menu());
    }
    // Sixteen menus fit the window's design width.
    QFont menu = mnu->font();
    // A font of 10 points becomes 8.5.
    menu.setPointSizeF(menu.pointSizeF() * 0.85);
    mnu->setFont(menu);
    SetMenuBar(mnu);
}

// Makes the bar at the top and puts one button on it for each line of kPulsanti, in the table's
// order. It needs the commands already made and gives them their pictures.
void TfrmMain::CreaBarraPulsanti()
{
    vcl::TWidget<QToolBar>* barra = nullptr;
    condavero::ComponiForm(this, nullptr, condavero::AiPosti({
        {condavero::Componente<vcl::TWidget<QToolBar>>("qfacntToolBar", &barra, [](vcl::TWidget<QToolBar>& pulsanti) {
             pulsanti.SetTabStop(false);
             pulsanti.setMovable(false);
             pulsanti.setFloatable(false);
             pulsanti.setAutoFillBackground(true);
             pulsanti.setStyleSheet(QStringLiteral(
                 "QToolBar { background: #f4f6f9; border: 0px; padding-left: 6px; spacing: 2px; }"));
         }), 0, 0, 0, 71, vcl::alTop},
    }));
    qfacntToolBar = barra;
    int ordine = 0;
    for (const Pulsante& p : kPulsanti) {
        vcl::TAction* azione = Azione(p.Azione);
        // The picture is added even without a command, so the images follow the lines of the table
        // one to one.
        const int indice = img->Add(IconaTessera(QString::fromUtf8(p.Simbolo), QColor::fromRgb(p.Colore), 32));
        if (azione != nullptr) {
            // The picture is set before the button is built, so that the button copies it at once
            // for the overflow menu.
            azione->SetImageIndex(indice);
            azione->setIcon(img->Icon(indice));
        }
        auto* voce = new PulsanteBarra(barra, p, azione, img);
        barra->addAction(voce);
        if (voce->Creato == nullptr)
            continue;
        // Only buttons really made take a number, so the tab order has no gaps.
        voce->Creato->SetTabOrder(ordine++);
        // These two buttons are remembered with their normal picture, because the warnings change
        // their look while the program runs and must be able to put it back.
        if (std::strcmp(p.Nome, "cmdRicalcolo") == 0) {
            cmdRicalcolo = voce->Creato;
            immagineRicalcolo_ = indice;
        }
        if (std::strcmp(p.Nome, "cmdPatrimoniale") == 0) {
            cmdPatrimoniale = voce->Creato;
            immaginePatrimoniale_ = indice;
        }
    }
    // The same symbols on the warning colour, made once here and exchanged by index afterwards.
    avvisoRicalcolo_ = img->Add(IconaTessera(QStringLiteral("\u21bb"), QColor::fromRgb(kColoreAvviso), 32));
    avvisoPatrimoniale_ = img->Add(IconaTessera(QStringLiteral("\u2696"), QColor::fromRgb(kColoreAvviso), 32));
}

void TfrmMain::CreaPannelloStato()
{
    condavero::ComponiForm(this, nullptr, condavero::AiPosti({
        {condavero::Componente<vcl::TPanel>("panStatus", &panStatus,
                                            [](vcl::TPanel& stato) { stato.SetBevelOuter(vcl::bvNone); }),
         0, 0, 0, 24, vcl::alBottom},
    }));
    // The progress bars are on the edges, the status texts between; the clock and the tools on the right.
    const auto barraVerticale = [](int massimo, const char* suggerimento) {
        return [massimo, suggerimento](vcl::TProgressBar& barra) {
            barra.setOrientation(Qt::Vertical);
            barra.SetMin(0);
            barra.SetMax(massimo);
            barra.setTextVisible(false);
            if (suggerimento != nullptr)
                barra.SetHint(QString::fromUtf8(suggerimento));
        };
    };
    const auto riquadro = [](vcl::TLabel& testo) {
        testo.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        testo.setIndent(4);
    };
    // The bar of the tool buttons, on its panel.
    const condavero::Elemento strumenti = condavero::Componente<QToolBar>("tlbTools", &tlbTools, [](QToolBar& barra) {
        barra.setIconSize(QSize(16, 16));
        // 6 * 26 + 8 gives 164 pixels for the six tools; the panel that holds the bar is given the
        // same width below, so the two have to change together.
        barra.setGeometry(0, 0, 6 * 26 + 8, 24);
        barra.setMovable(false);
        barra.setFloatable(false);
        barra.setStyleSheet(QStringLiteral("QToolBar { border: 0px; spacing: 2px; }"));
    });
    condavero::ComponiForm(panStatus, nullptr, condavero::AiPosti({
        {condavero::Componente<vcl::TProgressBar>("barStato", &barStato, barraVerticale(100, nullptr)),
         0, 0, 14, 24, vcl::alLeft},
        {condavero::Componente<vcl::TLabel>("lblStato0", &lblStato0, [riquadro](vcl::TLabel& stato) {
             stato.SetCaption(QStringLiteral("..."));
             riquadro(stato);
         }), 0, 0, 324, 24, vcl::alLeft},
        {condavero::Componente<vcl::TLabel>("lblClock", &lblClock, [this](vcl::TLabel& orologio) {
             orologio.SetCaption(QStringLiteral(" 00:00"));
             orologio.SetHint(QStringLiteral("apre lo scadenzario"));
             orologio.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
             orologio.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
             orologio.setCursor(Qt::PointingHandCursor);
             // The click goes through the command, so the operator's right applies here too.
             orologio.OnClick = [this](QObject*) { EseguiComando("Scadenzario"); };
         }), 0, 0, 110, 24, vcl::alRight},
        {condavero::Contenitore<vcl::TPanel>("panTools", nullptr,
                                             [](vcl::TPanel& pannello) { pannello.SetBevelOuter(vcl::bvNone); },
                                             condavero::Liberi({strumenti})),
         0, 0, 6 * 26 + 8, 24, vcl::alRight},
        {condavero::Componente<vcl::TProgressBar>("barStatoGestione", &barStatoGestione,
                                                  barraVerticale(7, "stato della Gestione corrente")),
         0, 0, 14, 24, vcl::alRight},
        {condavero::Componente<vcl::TLabel>("lblStato1", &lblStato1, [this, riquadro](vcl::TLabel& stato) {
             stato.SetCaption(QStringLiteral("..."));
             riquadro(stato);
             stato.setAutoFillBackground(true);
             // This label takes the width the others leave, since it alone is aligned to the
             // client area.
             stato.OnClick = [this](QObject*) { lblStato1Click(); };
         }), 0, 0, 0, 24, vcl::alClient},
    }));
    // The progress bars get their mouse presses through a filter: on the first the handler needs
    // to know which button was used, on the second any button does the same.
    new PressioneMouse(barStato, [this](Qt::MouseButton pulsante) { barStatoMouseDown(pulsante); });
    new PressioneMouse(barStatoGestione, [this](Qt::MouseButton) { barStatoGestioneMouseDown(); });

    const auto strumento = [](const char* nome, QToolButton** membro, const char* simbolo,
                              const QString& suggerimento) {
        // The button's address is written in the member when the component is made, so
        // cmdToolVoice and the others can be used only after ComponiBarra.
        return condavero::Componente<QToolButton>(nome, membro, [simbolo, suggerimento](QToolButton& pulsante) {
            pulsante.setIcon(IconaTessera(QString::fromUtf8(simbolo), QColor(0x55, 0x65, 0x75), 16));
            pulsante.setToolTip(suggerimento);
            pulsante.setAutoRaise(true);
        });
    };
    condavero::ComponiBarra(*tlbTools, nullptr, {
        strumento("cmdToolsPrevForm", &cmdToolsPrevForm, "\u25c0", QStringLiteral("maschera precedente")),
        strumento("cmdToolsScreenShot", &cmdToolsScreenShot, "\u25a3", QStringLiteral("foto del programma")),
        strumento("cmdToolsNextForm", &cmdToolsNextForm, "\u25b6", QStringLiteral("maschera seguente")),
        strumento("cmdToolsClearCache", &cmdToolsClearCache, "\u267a",
                  QStringLiteral("svuota la memoria temporanea per l'ottimizzazione")),
        strumento("cmdToolsAssistenza", &cmdToolsAssistenza, "\u260e", QStringLiteral("Assistenza remota")),
        strumento("cmdToolVoice", &cmdToolVoice, "\u266a",
                  condavero::ToQt(clsString("configura la voce e la attiva/disatt\xECva"))),
    });
    cmdToolVoice->setCheckable(true);
    if (vcl::TAction* assistenza = Azione("actAssistenzaRemota")) {
        // The tool is not tied to the command's action, so state and hint are copied now and at
        // each change. The button is the receiver of the connection, which ends with it.
        const auto segui = [this, assistenza] {
            cmdToolsAssistenza->setEnabled(assistenza->isEnabled());
            cmdToolsAssistenza->setToolTip(assistenza->toolTip());
        };
        segui();
        connect(assistenza, &QAction::changed, cmdToolsAssistenza, segui);
    }
    connect(cmdToolsPrevForm, &QToolButton::clicked, this, [this] { cmdToolsPrevFormClick(); });
    connect(cmdToolsNextForm, &QToolButton::clicked, this, [this] { cmdToolsNextFormClick(); });
    connect(cmdToolsClearCache, &QToolButton::clicked, this, [this] { cmdToolsClearCacheClick(); });
    connect(cmdToolsScreenShot, &QToolButton::clicked, this, [this] { cmdToolsScreenShotClick(); });
    connect(cmdToolVoice, &QToolButton::clicked, this, [this] { EseguiComando("actAssistenteVocale"); });
}

vcl::TAction* TfrmMain::Azione(const char* nome) const
{
    // Looks among the children of the action list by object name, the one CreaComandi gave; null
    // when no command has that name.
    return vcl::FindComponent<vcl::TAction>(act, QString::fromLatin1(nome));
}

bool TfrmMain::EseguiComando(const char* nome)
{
    vcl::TAction* azione = Azione(nome);
    // Goes through the action and so reaches Esegui with its check of the right; false also for an
    // unknown name.
    return azione != nullptr && azione->Execute();
}

// The one place where a command takes effect. An unknown name does nothing; a refused one has
// already been explained to the user by ComandoConsentito. The caption is spoken before the form
// opens, and then the kind of the command chooses the road.
void TfrmMain::Esegui(const char* nome)
{
    const Comando* comando = CercaComando(nome);
    if (comando == nullptr || !ComandoConsentito(nome))
        return;
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application()) {
        const QString testo = Testo(comando->Caption).trimmed();
        if (!testo.isEmpty()) {
            app->Speak(clsString(), true);
            app->Speak(condavero::FromQtString(testo), false);
        }
    }
    switch (comando->Genere) {
    case GenereComando::Form: ApriForm(clsString(comando->Destinazione)); break;
    case GenereComando::Stampa: ApriStampa(clsString(comando->Destinazione), 0); break;
    case GenereComando::FormEStampa:
        // The form opens first and the print second, so the preview comes up after the form.
        ApriForm(clsString(comando->Destinazione));
        ApriStampa(clsString(comando->Stampa), 0);
        break;
    case GenereComando::Proprio: {
        const auto handler = handlers_.find(QString::fromLatin1(nome));
        // A command without a handler ends here in silence.
        if (handler != handlers_.end())
            (this->*(handler->second))();
        break;
    }
    }
}

void TfrmMain::ApriFormComando(const char* form)
{
    ApriForm(clsString(form));
}

db::TDateTime TfrmMain::Adesso() const
{
    // Orologio, when set, takes the place of the system clock for the status clock, the backup
    // time and the date of the first run alike.
    return Orologio ? Orologio() : condavero::Adesso();
}

void TfrmMain::FormCreate()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        condavero::MostraAvanzamento(clsString("Condavero ") + app->Version, 0, false);
    QApplication::setWindowIcon(windowIcon());
}

void TfrmMain::FormShow()
{
    condavero::MostraAvanzamento(clsString("Inizializzazione..."));
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return;
    condavero::MostraAvanzamento(clsString("Verifica connettivit\xE0 WEB..."));
    const clsString cartella = sqlEngine != nullptr ? sqlEngine->PrivateFolder() : clsString();
    // Fetching a page is the test of the connection. The result changes just the status text: the
    // start goes on without the network.
    const bool scaricato = app->Download(app->SiteAddress, cartella + "/web.txt");
    condavero::MostraAvanzamento(clsString(scaricato ? "WEB ok" : "no WEB"));
}

void TfrmMain::FormActivate()
{
    vcl::Screen()->SetCursor(vcl::crDefault);
    condavero::MostraEsito(true);
    // The saved place is applied at the first activation alone; later ones must not move a window
    // the user has moved since.
    if (primaAttivazione_) {
        primaAttivazione_ = false;
        if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application()) {
            // A place not read whole keeps the window's current one.
            const auto leggi = [app](const char* nome, int attuale) {
                // Text that is empty, not a number or out of range gives back the value passed as
                // current, so a damaged setting changes nothing.
                return static_cast<int>(vornbase::InteroOPredefinito(
                    app->ReadSetting(clsString(nome), clsString()).ToStdString(), std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max(), attuale, nome));
            };
            // The state is the number FormClose wrote from WindowState: 0 restores place and size,
            // 2 maximises, and any other value, such as that of a minimised window, leaves the
            // window as the constructor placed it.
            const int stato = leggi("Main.State", static_cast<int>(WindowState()));
            if (stato == 0) {
                // Negative values become 0: a window saved with its left edge at -8 comes back at
                // 0.
                const auto positivo = [](int valore) { return valore > 0 ? valore : 0; };
                const int sinistra = positivo(leggi("Main.Left", x()));
                const int alto = positivo(leggi("Main.Top", y()));
                const int larghezza = positivo(leggi("Main.Width", width()));
                const int altezza = positivo(leggi("Main.Height", height()));
                const QRect schermo =
                    screen() != nullptr ? screen()->geometry() : QRect(0, 0, 1024, 768);
                // A window left on a screen that is no longer there keeps its current place; one larger than the
                // screen's free area is cut to it.
                if (sinistra < schermo.width() - 50 && alto < schermo.height() - 50) {
                    const QSize libero = screen() != nullptr ? screen()->availableGeometry().size() : schermo.size();
                    // The maximised state the constructor may have set is removed first, otherwise
                    // the geometry would not show.
                    setWindowState(windowState() & ~Qt::WindowMaximized);
                    // Both rectangles start at the same corner, so the intersection shortens width
                    // and height without moving the window: a saved 1600 by 900 against 1200 by
                    // 700 gives 1200 by 700.
                    setGeometry(QRect(sinistra, alto, larghezza, altezza).intersected(
                        QRect(QPoint(sinistra, alto), libero.shrunkBy(vcl::kFrameAllowance))));
                }
            } else if (stato == 2) {
                SetWindowState(vcl::wsMaximized);
            }
        }
    }
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->Speak(clsString("Ok!"), false);
    timNews->SetEnabled(true);
}

void TfrmMain::evnDefaultShowHint(QObject* destinatario)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    auto* widget = qobject_cast<QWidget*>(destinatario);
    if (app == nullptr || !app->VoceHint || widget == nullptr)
        return;
    QString suggerimento = widget->toolTip();
    // The event reaches the menu as a whole, while the hint belongs to the entry under the mouse.
    if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->activeAction() != nullptr)
        suggerimento = menu->activeAction()->toolTip();
    suggerimento = suggerimento.trimmed();
    if (suggerimento.isEmpty())
        return;
    app->Speak(clsString(), true);
    app->Speak(condavero::FromQtString(suggerimento), false);
}

void TfrmMain::FormClose()
{
    // A second close request finds the work done and returns, so settings are written and the end
    // is asked for once.
    if (chiusa_)
        return;
    chiusa_ = true;
    condavero::clsMouseWait attesa;
    try {
        // The clock stops first, so no backup or wizard starts while the program is closing.
        timNews->SetEnabled(false);
        Attendi(100);
        if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application()) {
            // No choice, 0, is written as an empty text and not as "0".
            const auto id = [](int valore) { return valore != 0 ? clsString(std::to_string(valore).c_str()) : clsString(); };
            // The next start returns to this condominium, and in it to this year and account.
            SalvaUltimaScelta();
            const int stato = static_cast<int>(WindowState());
            const auto numero = [](int valore) { return clsString(std::to_string(valore).c_str()); };
            // The program is closing: a place not kept is only a place the next start does not return to.
            const std::pair<const char*, clsString> ultimi[] = {
                {"Condominio", id(Gestione.idCondominio)}, {"Esercizio", id(Gestione.idEsercizio)},
                {"Gestione", id(Gestione.idGestione)},     {"Main.State", numero(stato)},
                {"Main.Left", numero(x())},                {"Main.Top", numero(y())},
                {"Main.Width", numero(width())},           {"Main.Height", numero(height())},
            };
            for (const auto& [nome, valore] : ultimi)
                if (!app->WriteSetting(clsString(nome), valore))
                    vornbase::TracciaErrore("TfrmMain::FormClose",
                                            std::string("impostazione ") + nome + " non salvata");
        }
        ChiudiAltreFinestre(nullptr);
        // An archive newer than the program was found at start: this program must be replaced.
        if (bArchiviPiuRecenti && !AggiornaProgramma())
            vornbase::TracciaErrore("TfrmMain::FormClose", "aggiornamento del programma non avviato");
    } catch (const std::exception&) {
        // The window closes anyway; what was written stays.
        vornbase::TracciaEccezione("TfrmMain::FormClose");
    }
    // Outside the try, so the program ends even when saving or closing the windows has failed with
    // one of the exceptions caught above.
    if (vcl::TApplication* app = vcl::Application())
        app->Terminate();
}

void TfrmMain::FormDestroy()
{
    // The engine goes with the main window. The pointer is cleared because the rest of the program
    // tests it for null before use.
    delete sqlEngine;
    sqlEngine = nullptr;
}

// Runs once a second. A pending request for a new condominium comes before the clock, which stands
// still until it has been served; otherwise the tick brings the clock up to date and starts the
// backup at its time.
void TfrmMain::timNewsTimer()
{
    // A backup, a wizard or a message can let events through, and with them further ticks; these
    // return at once instead of starting the same work again inside itself.
    if (tickInCorso_)
        return;
    tickInCorso_ = true;
    try {
        if (bNuovoCondominio) {
            // The wizard waits until the condominiums' form is closed. The request is cleared
            // before it is served, so it is not repeated by later ticks.
            if (IstanzaForm(clsString("frmCondomini")) == nullptr) {
                bNuovoCondominio = false;
                NuovoCondominioExecute();
            }
        } else if (!orologioInCorso_) {
            orologioInCorso_ = true;
            try {
                const db::DateParts ora = db::DecodeDateTime(Adesso());
                // The rest is done once a minute, at the first tick in which the minute has
                // changed, although the timer runs each second.
                if (ora.Minute != ultimoMinuto_) {
                    ultimoMinuto_ = ora.Minute;
                    // On 5 March 2024 at nine and seven minutes this gives " 05/03/24 09:07".
                    lblClock->SetCaption(QStringLiteral(" ") + Due(ora.Day) + "/" + Due(ora.Month) + "/" +
                                         Due(ora.Year % 100) + " " + Due(ora.Hour) + ":" + Due(ora.Minute));
                    const QString orario = Due(ora.Hour) + ":" + Due(ora.Minute);
                    // The time is compared as text, so the engine's setting must have two digits
                    // for the hour too: "09:07" matches, "9:07" does not. The day kept in
                    // giornoBackup_ limits the backup to one a day.
                    if (ora.Day != giornoBackup_ && sqlEngine != nullptr &&
                        orario == condavero::ToQt(sqlEngine->BackupTime())) {
                        // The user cannot work in the window while the archives are being copied;
                        // each way out of the copy switches it on again.
                        setEnabled(false);
                        // Noted before the copy starts, so a backup that fails is not tried again
                        // on the same day.
                        giornoBackup_ = ora.Day;
                        condavero::MostraAvanzamento(clsString("< backup archivi in corso >"), 1, false);
                        clsString pacchetto;
                        try {
                            // A routine set in BackupAutomatico replaces the engine's backup; an
                            // empty package name from either means failure.
                            pacchetto = BackupAutomatico ? BackupAutomatico()
                                                         : sqlEngine->BackupArchives(false, false, clsString(),
                                                                                     &AvanzamentoBackup, nullptr);
                        } catch (...) {
                            // Without this an error in the backup would leave the whole window
                            // disabled.
                            setEnabled(true);
                            throw;
                        }
                        // A failed backup has told why; the status line does not call it done.
                        condavero::MostraAvanzamento(
                            clsString(pacchetto.IsEmpty() ? "< backup non riuscito >" : "< backup completato >"), 1,
                            false);
                        setEnabled(true);
                    }
                }
            } catch (...) {
                // The flag is lowered before the error goes on, otherwise the clock would stop for
                // good after one failure.
                orologioInCorso_ = false;
                throw;
            }
            orologioInCorso_ = false;
        }
    } catch (const std::exception& errore) {
        // Lowered before the message, so that ticks arriving while it is on screen are served.
        tickInCorso_ = false;
        condavero::MostraEccezione(errore);
        return;
    }
    tickInCorso_ = false;
}

// Creates a condominium on request and opens the wizard on it. The timer is off for the whole
// time, so no backup or second wizard starts in the middle.
void TfrmMain::NuovoCondominioExecute()
{
    timNews->SetEnabled(false);
    ChiudiAltreFinestre(nullptr);
    // Without a current condominium the wizard would work on nothing: it is asked for as a new one.
    const bool senzaCondominio = damCondavero == nullptr || damCondavero->tblCondomini->IsEmpty();
    // The question is skipped only when easy creation is on and a condominium already exists. A
    // "no" creates nothing, but the wizard still opens if there is a condominium to work on; with
    // an empty table nothing more happens.
    if ((!bCreazioneFacilitata || senzaCondominio) && damCondavero != nullptr &&
        condavero::MostraMessageBox("Vuoi creare un nuovo Condominio?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) == vcl::IDYES) {
        // The new row is posted before the wizard opens, so the wizard finds a stored record.
        damCondavero->tblCondomini->Append();
        damCondavero->tblCondomini->Post();
    }
    if (damCondavero != nullptr && !damCondavero->tblCondomini->IsEmpty()) {
        ApriForm(clsString("frmWizardCondominioNew"));
        // Frees the wizard as soon as ApriForm returns, so the next request builds a new one; this
        // relies on the wizard being over by then, as a modal form is.
        ChiudiForm(clsString("frmWizardCondominioNew"));
    }
    timNews->SetEnabled(true);
    condavero::MostraEsito(true);
}

// The status text doubles as a link: what follows the colon is opened by the system.
void TfrmMain::lblStato1Click()
{
    const QString testo = lblStato1->Caption();
    // Only the first colon divides: from "backup: C:\Dati\copia.zip" the part opened is
    // "C:\Dati\copia.zip", drive letter included.
    const int duePunti = testo.indexOf(QLatin1Char(':'));
    const QString dopo = duePunti >= 0 ? testo.mid(duePunti + 1).trimmed() : QString();
    if (!dopo.isEmpty()) {
        condavero::ApriConShellStr(condavero::FromQtString(dopo), clsString());
        return;
    }
    // A status text with nothing after a colon can still lead somewhere: a mention of postal
    // sending opens the files' form.
    if (testo.contains(QStringLiteral("postalizza")))
        ApriForm(clsString("frmFascicoli"));
}

void TfrmMain::cmdToolsClearCacheClick()
{
    // The windows are closed before the cache is refreshed, so none stays on screen with values
    // read earlier.
    ChiudiAltreFinestre(nullptr);
    CacheCondavero.Aggiorna(true);
}

void TfrmMain::cmdToolsScreenShotClick()
{
    condavero::SnapShot(this);
}

void TfrmMain::cmdToolsPrevFormClick()
{
    // The position is not checked here: at either end of the history ApriFormDaStorico receives
    // one outside it.
    ApriFormDaStorico(PosizioneStorico - 1);
}

void TfrmMain::cmdToolsNextFormClick()
{
    ApriFormDaStorico(PosizioneStorico + 1);
}

// Shows or removes the warning on the recalculation button: a solid background and the red
// picture. It can be called again with the same value, since both pictures stay in the list and
// are just chosen by index.
void TfrmMain::ImpostaAvvisoRicalcolo(bool daRicalcolare)
{
    if (cmdRicalcolo == nullptr)
        return;
    cmdRicalcolo->SetTransparent(!daRicalcolare);
    // The picture is changed on the command and not on the button, so the bar's overflow menu
    // shows the warning too.
    if (vcl::TAction* azione = Azione("actRicalcolo"))
        azione->SetImageIndex(daRicalcolare ? avvisoRicalcolo_ : immagineRicalcolo_);
}

// The same for the balance sheet, whose button runs the command "actVociStato"; without the button
// nothing is changed.
void TfrmMain::ImpostaAvvisoPatrimoniale(bool daVerificare)
{
    if (cmdPatrimoniale == nullptr)
        return;
    cmdPatrimoniale->SetTransparent(!daVerificare);
    if (vcl::TAction* azione = Azione("actVociStato"))
        azione->SetImageIndex(daVerificare ? avvisoPatrimoniale_ : immaginePatrimoniale_);
}

// Shows the news form and then acts on what the user did in it. It serves the "about" command as
// well, so the checks below also run when the form is opened from the menu.
void TfrmMain::MostraNotizie()
{
    condavero::clsMouseWait attesa;
    condavero::MostraAvanzamento(clsString("Notizie dal WEB..."));
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app != nullptr) {
        const std::string numero = std::to_string(condavero::kNumeroVersione);
        // Splits the version number into the first four digits, the middle and the last two:
        // 2024031512 gives "2024.0315-12". It needs at least six digits to make sense.
        const std::string formattato = numero.substr(0, 4) + "." + numero.substr(4, numero.size() - 6) + "-" +
                                       numero.substr(numero.size() - 2);
        // The last two digits are added only to a version that has the same beginning, "2024.0315"
        // in that example; a version already complete, or a different one, is left alone.
        if (app->Version.ToStdString() == formattato.substr(0, formattato.size() - 3))
            app->Version = clsString(formattato.c_str());
    }
    ApriForm(clsString("frmNotizieDalWEB"));
    condavero::MostraEsito(true);
    // The form is looked up after it was shown. Null means it was not built or the factory has
    // freed it, and then there is no answer to act on.
    auto* notizie = dynamic_cast<TfrmNotizieDalWEB*>(IstanzaForm(clsString("frmNotizieDalWEB")));
    if (notizie == nullptr || app == nullptr)
        return;
    // The order is one of importance: without consent to the privacy terms the program closes, an
    // update comes next, and the welcome of the first run is offered only when neither applies.
    if (!app->PrivacyAccepted) {
        ChiudiProgramma();
    } else if (notizie->bAggiorna) {
        EseguiComando("actAggiorna");
    } else if (vornbase::InteroOPredefinito(app->ReadSetting(clsString("FirstRun"), clsString()).ToStdString(),
                                            std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max(), 0, "TfrmMain::MostraNotizie") == 0) {
        // The whole part of the date counts the days, the fraction the time: 45000.75 is kept as
        // 45000. A value other than 0 marks the first run as done.
        const int oggi = static_cast<int>(std::floor(Adesso().Val));
        // Not kept, the welcome comes again at the next start.
        if (!app->WriteSetting(clsString("FirstRun"), clsString(std::to_string(oggi).c_str())))
            vornbase::TracciaErrore("TfrmMain", "impostazione FirstRun non salvata");
        // The date is already written at this point, so whoever says no is not asked again at the
        // next start.
        if (ManualeInstallato() &&
            condavero::MostraMessageBox("Apro il manuale \"Lezioni di Condavero\"?", false,
                                        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES)
            EseguiComando("actLezioni");
    }
}

void TfrmMain::ChiudiProgramma()
{
    condavero::MostraMessaggio(clsString("Ora Condavero si chiuder\xE0 automaticamente e dovrai eventualmente riaprirlo."),
                               false, false);
    // Set before Close, so that the routines run by the closing already see it.
    bArchiviChiusi = true;
    Close();
}

// This and the next three handlers ask for the form when the command is run, not when the menu is
// built, so they follow the condominium, year and account chosen in the meantime.
void TfrmMain::actEserciziExecute()
{
    ApriFormComando(FormDelContesto("actEsercizi"));
}

void TfrmMain::actGestioniExecute()
{
    ApriFormComando(FormDelContesto("actGestioni"));
}

void TfrmMain::actMovimentiConsuntivoExecute()
{
    ApriFormComando(FormDelContesto("actMovimentiConsuntivo"));
}

void TfrmMain::actMovimentiPreventivoExecute()
{
    ApriFormComando(FormDelContesto("actMovimentiPreventivo"));
}

// To be called after the current condominium, year or account has changed: CreaComandi set the
// state of these commands for the context it found at the start.
void TfrmMain::AggiornaComandiContesto()
{
    for (const char* nome : {"actEsercizi", "actGestioni", "actMovimentiConsuntivo", "actMovimentiPreventivo"})
        if (vcl::TAction* azione = Azione(nome))
            ImpostaComando(azione, MotivoContesto(nome));
}

// Switches a command on when the reason is null and off otherwise, with the reason shown in its
// hint.
void TfrmMain::ImpostaComando(vcl::TAction* azione, const char* motivo)
{
    // The command is found again by the action's name, and the hint is taken from the table each
    // time; adding to the present hint would pile up one reason after another.
    const Comando* comando = CercaComando(azione->objectName().toLatin1().constData());
    const QString suggerimento = comando != nullptr && comando->Hint != nullptr ? Testo(comando->Hint) : QString();
    azione->SetEnabled(motivo == nullptr);
    if (motivo == nullptr)
        azione->SetHint(suggerimento);
    else
        azione->SetHint(suggerimento.isEmpty() ? Testo(motivo) : suggerimento + QStringLiteral("\n") + Testo(motivo));
}

void TfrmMain::actAperturaExecute()
{
    // The new year is opened from the current one: without it the user is told so and led to where it is chosen.
    if (Gestione.idEsercizio == 0) {
        condavero::MostraMessaggio(clsString(kNessunEsercizio), true, false);
        // Leads to the first level not yet chosen: the condominiums, or the years when the
        // condominium is there.
        ApriFormComando(Gestione.idCondominio == 0 ? "frmCondomini" : "frmEsercizi");
        return;
    }
    // The years' form is passed as the one to keep; if it is not open the argument is null, as in
    // the commands that keep none.
    ChiudiAltreFinestre(IstanzaForm(clsString("frmEsercizi")));
    ApriFormComando("frmApertura");
}

void TfrmMain::actFlussiFiscaliExecute()
{
    // Serves two commands, the tax flows and the withholding print, which open the same form.
    condavero::clsMouseWait attesa;
    ApriFormComando("frmFlussi");
}

void TfrmMain::actRicalcoloExecute()
{
    // The open forms are closed before the recalculation form comes up, so they do not stay behind
    // it with figures from before.
    ChiudiAltreFinestre(nullptr);
    ApriFormComando("frmRicalcolo");
}

void TfrmMain::actRinumeraProgressiviExecute()
{
    ChiudiAltreFinestre(nullptr);
    ApriFormComando("frmRinumera");
}

void TfrmMain::actAssistenteVocaleExecute()
{
    ApriFormComando("frmChiediAssistente");
    // The title is refreshed once the form has returned, since the choice made there may concern
    // it.
    AggiornaTitoloPrincipale();
}

void TfrmMain::ScadenzeVerificaExecute()
{
    VerificaScadenze();
}

void TfrmMain::actCambiaPasswordExecute()
{
    CambiaPasswordOperatore();
}

void TfrmMain::actArchiviazioneRemotaArchiviExecute()
{
    ArchiviaInRemoto();
}

// Rebuilds the indexes after the user has confirmed that no other workstation is using the
// program. Only an explicit yes goes on; no, cancel and closing the question all stop here.
void TfrmMain::RebuildExecute()
{
    condavero::clsMouseWait attesa;
    if (condavero::MostraMessageBox("Per ricostruire gli indici, devi assicurarti di uscire da Condavero in tutte le "
                                    "eventuali altre postazioni.\n\nProseguo?",
                                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    // The forms are closed after the consent and before the rebuild, so they do not hold the
    // tables open while the indexes are made again.
    for (vcl::TForm* figlia : MDIChildren())
        figlia->Close();
    if (sqlEngine == nullptr)
        return;
    const int esito = sqlEngine->RebuildIndexes();
    // From 1 upwards is success; 0 or a negative number is an error, whose text the engine keeps
    // in LastError.
    if (esito >= 1)
        condavero::MostraInformazione("Fatto!");
    else
        condavero::MostraMessaggio(clsString(("Si \xE8 verificato un errore!\n\n" + sqlEngine->LastError()).c_str()),
                                   true, false);
}

void TfrmMain::actLezioniExecute()
{
    // The file is not checked again: CreaComandi has switched the command off if it was absent at
    // the start.
    condavero::ApriConShell(FileManuale(), std::string());
}

void TfrmMain::HelpAbout1Execute()
{
    MostraNotizie();
}

void TfrmMain::AiutoHtmlExecute()
{
    // The program has no help file: the command shows nothing.
}

void TfrmMain::EsciExecute()
{
    // Close runs FormClose through OnClose, so leaving from the menu saves the same settings as
    // the window's own button.
    Close();
}

void TfrmMain::WindowArrange1Execute()
{
    // Only windows already minimised are touched; asking for the minimised state again lets the
    // area place their icons, and the open ones stay where they are.
    for (QMdiSubWindow* finestra : ClientArea()->subWindowList())
        if (finestra->isMinimized())
            finestra->showMinimized();
    ClientArea()->update();
}

void TfrmMain::WindowCascade1Execute()
{
    ClientArea()->cascadeSubWindows();
}

void TfrmMain::WindowMinimizeAll1Execute()
{
    for (QMdiSubWindow* finestra : ClientArea()->subWindowList())
        finestra->showMinimized();
}

// Lays the windows one above the other, each as wide as the area.
void TfrmMain::WindowTileHorizontal1Execute()
{
    const QList<QMdiSubWindow*> finestre = ClientArea()->subWindowList();
    // Without windows the division below would be by zero.
    if (finestre.isEmpty())
        return;
    const QRect area = ClientArea()->viewport()->rect();
    // Whole pixels: 700 over three windows gives 233 each, at 0, 233 and 466, and the last pixel
    // at the bottom stays free.
    const int altezza = area.height() / static_cast<int>(finestre.size());
    for (int i = 0; i < finestre.size(); ++i) {
        // A window minimised or maximised has to return to its normal state first, or it would not
        // take the size set next.
        finestre[i]->showNormal();
        finestre[i]->setGeometry(0, i * altezza, area.width(), altezza);
    }
}

// The same division on the width: 1000 over three windows gives columns of 333 at 0, 333 and 666.
void TfrmMain::WindowTileVertical1Execute()
{
    const QList<QMdiSubWindow*> finestre = ClientArea()->subWindowList();
    if (finestre.isEmpty())
        return;
    const QRect area = ClientArea()->viewport()->rect();
    const int larghezza = area.width() / static_cast<int>(finestre.size());
    for (int i = 0; i < finestre.size(); ++i) {
        finestre[i]->showNormal();
        finestre[i]->setGeometry(i * larghezza, 0, larghezza, area.height());
    }
}

namespace {

// Calls cut, copy or paste by name on the widget with the focus, so one routine serves every kind
// of text field that has these slots. With no focus, or on a widget without such a slot, nothing
// is changed. The name must be that of a slot without arguments, since Qt looks it up only at run
// time.
void Appunti(const char* metodo)
{
    if (QWidget* fuoco = QApplication::focusWidget())
        QMetaObject::invokeMethod(fuoco, metodo);
}

}  // namespace

void TfrmMain::EditCut1Execute()
{
    Appunti("cut");
}

void TfrmMain::EditCopy1Execute()
{
    Appunti("copy");
}

void TfrmMain::EditPaste1Execute()
{
    Appunti("paste");
}
