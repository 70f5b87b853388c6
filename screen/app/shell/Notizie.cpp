#include "screen/app/shell/Notizie.h"

#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>

#include <string>

using vornbase::clsString;

namespace {

const QString kApri = QStringLiteral("apri il programma");
const QString kInizia = QStringLiteral("per iniziare: clicca qui!");

QString NomeProdotto()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    return app != nullptr ? condavero::ToQt(app->Name) : QStringLiteral("Condavero");
}

// The product's lessons manual in the program folder.
std::string FileManualeProdotto()
{
    return condavero::CartellaProgramma() + "Lezioni" + NomeProdotto().toStdString() + ".pdf";
}

}  // namespace

TfrmNotizieDalWEB::TfrmNotizieDalWEB(QWidget* owner) : vcl::TForm(owner)
{
    setObjectName(QStringLiteral("frmNotizieDalWEB"));
    SetCaption(QStringLiteral("Notizie dal WEB"));
    setWindowFlag(Qt::Dialog);
    setFixedSize(560, 400);
    KeyPreview = false;

    lblDati = new vcl::TLabel(this);
    lblDati->SetName(QStringLiteral("lblDati"));
    lblDati->SetCaption(QStringLiteral("...verifico la presenza di aggiornamenti..."));
    lblDati->SetHint(QStringLiteral("clicca per aprire il sito di Condavero"));
    lblDati->SetBounds(0, 0, 560, 40);
    lblDati->setAlignment(Qt::AlignCenter);
    lblDati->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    lblDati->setCursor(Qt::PointingHandCursor);
    QFont grassetto = lblDati->font();
    grassetto.setBold(true);
    lblDati->setFont(grassetto);
    lblDati->OnClick = [this](QObject*) { Close(); };

    auto* piede = new vcl::TPanel(this);
    piede->SetName(QStringLiteral("panPiede"));
    piede->SetBevelOuter(vcl::bvNone);
    piede->SetBounds(0, 324, 560, 76);
    cmdAggiorna = new vcl::TButton(piede);
    cmdAggiorna->SetName(QStringLiteral("cmdAggiorna"));
    cmdAggiorna->SetCaption(QStringLiteral("Aggiorna ") + NomeProdotto());
    cmdAggiorna->SetBounds(12, 8, 160, 30);
    cmdManuale = new vcl::TButton(piede);
    cmdManuale->SetName(QStringLiteral("cmdManuale"));
    cmdManuale->SetCaption(QStringLiteral("leggi il manuale"));
    cmdManuale->SetBounds(184, 8, 160, 30);
    if (!QFileInfo(QString::fromStdString(FileManualeProdotto())).isFile()) {
        cmdManuale->setEnabled(false);
        cmdManuale->SetHint(QStringLiteral("Manuale non installato: manca il file ") +
                            QString::fromStdString(FileManualeProdotto()));
    }
    cmdApri = new vcl::TButton(piede);
    cmdApri->SetName(QStringLiteral("cmdApri"));
    cmdApri->SetCaption(kApri);
    cmdApri->SetDefault(true);
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        if (const QPixmap* logo = app->GetImage(64))
            cmdApri->setIcon(QIcon(*logo));
    cmdApri->SetBounds(356, 8, 192, 30);
    QPalette blu = cmdApri->palette();
    blu.setColor(QPalette::ButtonText, QColor(0, 0, 0xc0));
    cmdApri->setPalette(blu);
    lblPrivacy = new vcl::TLabel(piede);
    lblPrivacy->SetName(QStringLiteral("lblPrivacy"));
    lblPrivacy->SetCaption(QStringLiteral(
        "clicca qui per informativa sulla privacy - limitazione di responsabilit\u00e0 - altre avvertenze"));
    lblPrivacy->setAlignment(Qt::AlignCenter);
    lblPrivacy->SetBounds(12, 46, 536, 22);
    lblPrivacy->setCursor(Qt::PointingHandCursor);

    rtf = new QTextBrowser(this);
    rtf->setObjectName(QStringLiteral("rtf"));
    rtf->setOpenLinks(false);
    rtf->setOpenExternalLinks(false);
    rtf->setPlainText(QStringLiteral("attendi..."));
    rtf->setGeometry(8, 48, 544, 268);

    tim = new vcl::TTimer(this);
    tim->setObjectName(QStringLiteral("tim"));
    tim->SetInterval(1000);
    tim->SetEnabled(false);
    tim->OnTimer = [this](QObject*) { timTimer(); };

    OnShow = [this](QObject*) { consensoChiesto_ = false; };
    OnActivate = [this](QObject*) { VerificaAvvio(); };
    // Centred on the main window.
    if (vcl::TApplication* app = vcl::Application())
        if (vcl::TForm* principale = app->MainForm(); principale != nullptr && principale != this)
            move(principale->geometry().center() - rect().center());
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        FormClose();
        azione = vcl::caHide;
    };
    OnKeyPress = [this](QObject*, QChar&) {
        if (QApplication::focusWidget() == this)
            Close();
    };
    connect(cmdApri, &QPushButton::clicked, this, [this] {
        condavero::clsMouseWait attesa;
        Close();
    });
    connect(cmdAggiorna, &QPushButton::clicked, this, [this] {
        bAggiorna = true;
        Close();
    });
    connect(cmdManuale, &QPushButton::clicked, this, [this] { cmdManualeClick(); });
    connect(rtf, &QTextBrowser::anchorClicked, this, [](const QUrl& indirizzo) { ApriCollegamento(indirizzo); });
    lblPrivacy->OnClick = [this](QObject*) { lblPrivacyClick(); };
}

TfrmNotizieDalWEB::~TfrmNotizieDalWEB()
{
    BeforeDestruction();
}

void TfrmNotizieDalWEB::VerificaAvvio()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return;
    bool rifiutato = false;
    condavero::clsMouseWait attesa;
    try {
        if (!consensoChiesto_ && app->ReadSetting(clsString("privacy"), clsString()).ToInt64(0) < 6) {
            consensoChiesto_ = true;
            rifiutato = !app->AskPrivacyConsent(false);
        }
        if (app->PrivacyAccepted) {
            lblDati->SetCaption(QStringLiteral("Stai usando ") + NomeProdotto() + " " +
                                QString::fromStdString(condavero::VersioneFile(true)));
            tim->SetEnabled(true);
            if (rtf->toPlainText() == QLatin1String("attendi..."))
                rtf->setPlainText(QStringLiteral("Nessuna notizia dal sito di ") + NomeProdotto() + ".");
        }
    } catch (...) {
        // The window stays usable.
        vornbase::TracciaEccezione("TfrmNotizieDalWEB::VerificaAvvio");
    }
    // Refused: the window closes, so that the main window ends the program.
    if (rifiutato)
        Close();
}

bool TfrmNotizieDalWEB::ApriCollegamento(const QUrl& indirizzo)
{
    const QString schema = indirizzo.scheme().toLower();
    if (!indirizzo.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https")) ||
        indirizzo.host().isEmpty())
        return false;
    condavero::ApriConShell(indirizzo.toString(QUrl::FullyEncoded).toStdString(), std::string());
    return true;
}

void TfrmNotizieDalWEB::timTimer()
{
    cmdApri->SetCaption(cmdApri->Caption() == kApri ? kInizia : kApri);
}

void TfrmNotizieDalWEB::lblPrivacyClick()
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app != nullptr && !app->AskPrivacyConsent(false))
        Close();
}

void TfrmNotizieDalWEB::cmdManualeClick()
{
    condavero::ApriConShell(FileManualeProdotto(), std::string());
    Close();
}

void TfrmNotizieDalWEB::FormClose()
{
    tim->SetEnabled(false);
    condavero::clsMouseWait attesa;
    try {
        // Without the consent the program ends: nothing of the start runs.
        if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application(); app && app->PrivacyAccepted)
            app->OnStart();
    } catch (...) {
        // The start hook's failures do not stop the program.
        vornbase::TracciaEccezione("TfrmNotizieDalWEB::FormClose");
    }
}
