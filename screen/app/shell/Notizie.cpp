#include "screen/app/shell/Notizie.h"

#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>

#include <cstdint>
#include <limits>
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

    using enum condavero::TipoRiga;
    const std::string aggiorna = "Aggiorna " + NomeProdotto().toStdString();
    vcl::TPanel* piede = nullptr;
    condavero::ComponiForm(this, nullptr, condavero::AiPosti({
        {condavero::Componente<vcl::TLabel>("lblDati", &lblDati, [this](vcl::TLabel& dati) {
             dati.SetCaption(QStringLiteral("...verifico la presenza di aggiornamenti..."));
             dati.SetHint(QStringLiteral("clicca per aprire il sito di Condavero"));
             dati.setAlignment(Qt::AlignCenter);
             dati.setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
             dati.setCursor(Qt::PointingHandCursor);
             QFont grassetto = dati.font();
             grassetto.setBold(true);
             dati.setFont(grassetto);
             dati.OnClick = [this](QObject*) { Close(); };
         }), 0, 0, 560, 40},
        {condavero::Pannello("panPiede", condavero::AiPosti({
             {condavero::Pezzo({Comando, "cmdAggiorna", aggiorna.c_str(), {}, {.in = &cmdAggiorna}}), 12, 8, 160, 30},
             {condavero::Pezzo({Comando, "cmdManuale", "leggi il manuale", {}, {.in = &cmdManuale}}), 184, 8, 160, 30},
             {condavero::Componente<vcl::TButton>("cmdApri", &cmdApri, [](vcl::TButton& apri) {
                  apri.SetCaption(kApri);
                  apri.SetDefault(true);
                  if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
                      if (const QPixmap* logo = app->GetImage(64))
                          apri.setIcon(QIcon(*logo));
                  QPalette blu = apri.palette();
                  blu.setColor(QPalette::ButtonText, QColor(0, 0, 0xc0));
                  apri.setPalette(blu);
              }), 356, 8, 192, 30},
             {condavero::Componente<vcl::TLabel>("lblPrivacy", &lblPrivacy, [this](vcl::TLabel& privacy) {
                  privacy.SetCaption(QStringLiteral("clicca qui per informativa sulla privacy - limitazione di "
                                                    "responsabilit\u00e0 - altre avvertenze"));
                  privacy.setAlignment(Qt::AlignCenter);
                  privacy.setCursor(Qt::PointingHandCursor);
                  privacy.OnClick = [this](QObject*) { lblPrivacyClick(); };
              }), 12, 46, 536, 22},
         }), {.in = &piede}), 0, 324, 560, 76},
        {condavero::Componente<QTextBrowser>("rtf", &rtf, [](QTextBrowser& notizie) {
             notizie.setOpenLinks(false);
             notizie.setOpenExternalLinks(false);
             notizie.setPlainText(QStringLiteral("attendi..."));
         }), 8, 48, 544, 268},
    }));
    piede->SetBevelOuter(vcl::bvNone);
    if (!QFileInfo(QString::fromStdString(FileManualeProdotto())).isFile()) {
        cmdManuale->setEnabled(false);
        cmdManuale->SetHint(QStringLiteral("Manuale non installato: manca il file ") +
                            QString::fromStdString(FileManualeProdotto()));
    }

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
        // A consent's level not read whole is none: the consent is asked.
        const auto livello = [app] {
            return vornbase::InteroOPredefinito(app->ReadSetting(clsString("privacy"), clsString()).ToStdString(),
                                                std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max(), 0,
                                                "TfrmNotizieDalWEB::VerificaAvvio");
        };
        if (!consensoChiesto_ && livello() < 6) {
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
