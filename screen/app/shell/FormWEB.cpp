#include "screen/app/shell/FormWEB.h"

#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/Icone.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

std::function<void()>& ArchiviazioneRemota()
{
    static std::function<void()> archivia;
    return archivia;
}

std::function<void(char, int, int)>& InvioFascicolo()
{
    static std::function<void(char, int, int)> invia;
    return invia;
}

clsString Impostazione(const char* nome)
{
    const condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    return app != nullptr ? app->ReadSetting(clsString(nome), clsString()) : clsString();
}

clsString IndirizzoForum()
{
    const clsString sito = condavero::SitoApplicazione();
    return sito.IsEmpty() ? clsString() : sito + "/index.php?page=social";
}

// A large button with its picture above the caption.
class PulsanteWEB : public vcl::TButton {
public:
    using vcl::TButton::TButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString testo = option.text;
        const QIcon icona = option.icon;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        const int lato = 96;
        const QRect figura(width() / 2 - lato / 2, 24, lato, lato);
        painter.drawPixmap(figura, icona.pixmap(lato, isEnabled() ? QIcon::Normal : QIcon::Disabled));
        const QRect didascalia(8, figura.bottom() + 12, width() - 16, height() - figura.bottom() - 20);
        painter.drawItemText(didascalia, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, palette(), isEnabled(),
                             testo, QPalette::ButtonText);
    }
};

}  // namespace

void ImpostaArchiviazioneRemota(std::function<void()> archivia)
{
    ArchiviazioneRemota() = std::move(archivia);
}

bool ArchiviaInRemoto()
{
    if (!ArchiviazioneRemota())
        return false;
    ArchiviazioneRemota()();
    return true;
}

void ImpostaInvioFascicolo(std::function<void(char, int, int)> invia)
{
    InvioFascicolo() = std::move(invia);
}

bool InviaFascicolo(char modo, int idFascicolo, int secondoId)
{
    if (!InvioFascicolo())
        return false;
    InvioFascicolo()(modo, idFascicolo, secondoId);
    return true;
}

TfrmAssistenteAvviso::TfrmAssistenteAvviso(QWidget* owner) : vcl::TForm(owner)
{
    setObjectName(QStringLiteral("frmAssistenteAvviso"));
    SetCaption(QStringLiteral("Suggerimento"));
    setWindowFlag(Qt::Dialog);
    setFixedSize(601, 218);
    setAutoFillBackground(true);
    QPalette bianco = palette();
    bianco.setColor(QPalette::Window, Qt::white);
    setPalette(bianco);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(16);
    setFont(verdana);

    QFont grande = verdana;
    grande.setPixelSize(21);
    condavero::ComponiForm(this, nullptr, condavero::AiPosti({
        {condavero::Componente<vcl::TLabel>("Image1", &Image1, [this](vcl::TLabel& immagine) {
             immagine.setPixmap(IconaProgramma(127).pixmap(127, 127));
             immagine.setAlignment(Qt::AlignCenter);
             immagine.setCursor(Qt::PointingHandCursor);
             immagine.OnClick = [this](QObject*) { Image1Click(); };
         }), 601 - 10 - 127, 10 + (198 - 167) / 2, 127, 167},
        {condavero::Componente<vcl::TLabel>("Label1", &Label1, [this, grande](vcl::TLabel& testo) {
             testo.SetCaption(QStringLiteral("Ricordati che puoi attivare/disattivare e configurare l'assistente "
                                             "vocale premendo il pulsante in fondo a destra, nella finestra "
                                             "principale di Condavero"));
             testo.setWordWrap(true);
             testo.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
             testo.setFont(grande);
             testo.setCursor(Qt::PointingHandCursor);
             testo.OnClick = [this](QObject*) { Label1Click(); };
         }), 10, 10, 601 - 20 - 127 - 8, 198},
    }));

    tim = new vcl::TTimer(this);
    tim->setObjectName(QStringLiteral("tim"));
    tim->SetInterval(15000);
    tim->OnTimer = [this](QObject*) { timTimer(); };
    tim->SetEnabled(true);
    OnClose = [this](QObject*, vcl::TCloseAction&) { tim->SetEnabled(false); };
}

void TfrmAssistenteAvviso::Image1Click()
{
    Close();
}

void TfrmAssistenteAvviso::Label1Click()
{
    Close();
}

void TfrmAssistenteAvviso::timTimer()
{
    Close();
}

TfrmWEB::TfrmWEB(QWidget* owner) : vcl::TForm(owner)
{
    setObjectName(QStringLiteral("frmWEB"));
    SetCaption(QStringLiteral("WEB"));
    HelpKeyword = QStringLiteral("WEB");
    setWindowFlags(Qt::Tool);
    SetClientWidth(809);
    SetClientHeight(594);
    setFixedSize(809, 594);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(16);
    setFont(verdana);
    if (vcl::Application() != nullptr)
        setWindowIcon(QApplication::windowIcon());

    struct Pulsante {
        vcl::TButton** campo;
        const char* nome;
        const char* didascalia;
        const char* simbolo;
        QRgb colore;
        int riga, colonna, ordine;
        void (TfrmWEB::*clic)();
        clsString indirizzo;
    };
    const Pulsante pulsanti[] = {
        {&cmdCondavero, "cmdCondavero", "Sito di Condavero", "\u2302", 0x1f5f9f, 0, 0, 0, &TfrmWEB::cmdCondaveroClick,
         condavero::SitoApplicazione()},
        {&cmdArchivia, "cmdArchivia", "Archiviazione remota Archivi", "\u2601", 0x2f7f5f, 0, 1, 1,
         &TfrmWEB::cmdArchiviaClick, clsString("-")},
        {&cmdForum, "cmdForum", "Forum di Condavero", "\u275d", 0x6b4f9f, 0, 2, 4, &TfrmWEB::cmdForumClick,
         IndirizzoForum()},
        {&cmdDoduvOzudadi, "cmdDoduvOzudadi", "Server di Postalizzazione", "\u2709", 0x9f5f1f, 1, 0, 2,
         &TfrmWEB::cmdDoduvOzudadiClick, Impostazione(kIndirizzoDoduvOzudadi)},
        {&cmdInviaArchivi, "cmdInviaArchivi", "Invia Archivi all'Assistenza", "\u21ea", 0x9f1f3f, 1, 1, 3,
         &TfrmWEB::cmdInviaArchiviClick, clsString("-")},
        {&cmdFaceBook, "cmdFaceBook", "Gruppo su FaceBook", "\u263a", 0x2f4f9f, 1, 2, 5, &TfrmWEB::cmdFaceBookClick,
         Impostazione(kIndirizzoGruppoUtenti)},
        {&cmdCalcoloTabelle, "cmdCalcoloTabelle", "Calcolo Tabelle Millesimali", "\u2211", 0x1f7f7f, 2, 0, 6,
         &TfrmWEB::cmdCalcoloTabelleClick, Impostazione(kIndirizzoCalcoloTabelle)},
        {&cmdPubblica, "cmdPubblica", "Pubblicazione su WEB", "\u260d", 0x7f6f1f, 2, 1, 7, &TfrmWEB::cmdPubblicaClick,
         Impostazione(kIndirizzoBrevana)},
        {&cmdClose, "cmdClose", "Chiudi", "\u2715", 0x6b7280, 2, 2, 8, &TfrmWEB::cmdCloseClick, clsString("-")},
    };
    std::vector<condavero::AlPosto> tessere;
    for (const Pulsante& p : pulsanti)
        tessere.push_back({condavero::Componente<PulsanteWEB>(p.nome, nullptr, [this, p](PulsanteWEB& pulsante) {
                               pulsante.SetCaption(QString::fromUtf8(p.didascalia));
                               pulsante.setIcon(IconaTessera(QString::fromUtf8(p.simbolo), QColor(p.colore), 96));
                               pulsante.SetTabOrder(p.ordine);
                               pulsante.setEnabled(!p.indirizzo.IsEmpty());
                               if (p.indirizzo.IsEmpty())
                                   pulsante.SetHint(QStringLiteral("indirizzo non impostato"));
                               pulsante.OnClick = [this, clic = p.clic](QObject*) { (this->*clic)(); };
                               *p.campo = &pulsante;
                           }),
                           8 + 264 * p.colonna, 8 + 192 * p.riga, 265, 193});
    condavero::ComponiForm(this, nullptr, condavero::AiPosti(std::move(tessere)));
    cmdClose->Cancel = true;
    InviaArchivi = [] {
        if (vcl::Application() != nullptr)
            if (auto* principale = dynamic_cast<TfrmMain*>(vcl::Application()->MainForm()))
                principale->EseguiComando("actInviaArchivi");
    };
}

void TfrmWEB::mouseDoubleClickEvent(QMouseEvent* event)
{
    FormDblClick();
    event->accept();
}

void TfrmWEB::FormDblClick()
{
    condavero::SnapShot(this);
}

void TfrmWEB::cmdCondaveroClick()
{
    condavero::ApriConShellStr(condavero::SitoApplicazione(), clsString());
    Close();
}

void TfrmWEB::cmdArchiviaClick()
{
    ArchiviaInRemoto();
    Close();
}

void TfrmWEB::cmdForumClick()
{
    condavero::ApriConShellStr(IndirizzoForum(), clsString());
    Close();
}

void TfrmWEB::cmdDoduvOzudadiClick()
{
    condavero::ApriConShellStr(Impostazione(kIndirizzoDoduvOzudadi), clsString());
    Close();
}

void TfrmWEB::cmdInviaArchiviClick()
{
    Close();
    if (InviaArchivi)
        InviaArchivi();
}

void TfrmWEB::cmdFaceBookClick()
{
    condavero::ApriConShellStr(Impostazione(kIndirizzoGruppoUtenti), clsString());
    Close();
}

void TfrmWEB::cmdCalcoloTabelleClick()
{
    condavero::ApriConShellStr(Impostazione(kIndirizzoCalcoloTabelle), clsString());
    Close();
}

void TfrmWEB::cmdPubblicaClick()
{
    condavero::ApriConShellStr(Impostazione(kIndirizzoBrevana), clsString());
    Close();
}

void TfrmWEB::cmdCloseClick()
{
    Close();
}
