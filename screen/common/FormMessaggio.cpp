#include "screen/common/FormMessaggio.h"

#include "engine/common/Appunti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"

#include "engine/ports/Messaggi.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <memory>

namespace condavero {

using vornbase::clsString;

namespace {

// Runs a handler when the watched label is entered or left.
class HoverFilter : public QObject {
public:
    HoverFilter(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            handler_();
        return false;
    }

private:
    std::function<void()> handler_;
};

vcl::TLabel* Label(QWidget* parent, const char* name, const QString& caption, QRect bounds)
{
    auto* label = new vcl::TLabel(parent);
    label->SetName(QString::fromLatin1(name));
    label->SetCaption(caption);
    label->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return label;
}

vcl::TButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture, QRect bounds)
{
    auto* button = new vcl::TButton(parent);
    button->SetName(QString::fromLatin1(name));
    button->setIcon(QApplication::style()->standardIcon(picture));
    button->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return button;
}

// Grows the dialog downwards until the whole text shows, within the screen's height.
void AdattaAlTesto(TfrmMessaggio& form)
{
    vcl::TLabel& testo = *form.lblMessaggio;
    const int serve = testo.heightForWidth(testo.width());
    const QScreen* video = QGuiApplication::primaryScreen();
    const int altezza = video != nullptr ? video->availableGeometry().height() : 768;
    const int spazio = altezza - form.frameGeometry().height() - 40;
    const int aggiunta = std::clamp(serve - testo.height(), 0, std::max(spazio, 0));
    if (aggiunta > 0) {
        const int sotto = testo.y() + testo.height();
        for (QWidget* figlio : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (figlio != &testo && figlio->y() >= sotto - 20)
                figlio->move(figlio->x(), figlio->y() + aggiunta);
        testo.SetHeight(testo.height() + aggiunta);
        form.SetClientHeight(form.ClientHeight() + aggiunta);
    }
}

}  // namespace

TfrmMessaggio::TfrmMessaggio(QWidget* owner) : vcl::TForm(owner)
{
    SetName(QStringLiteral("frmMessaggio"));
    SetCaption(ToQt(TestoIntestazione()));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetClientWidth(560);
    SetClientHeight(330);
    KeyPreview = true;
    lblMessaggio = Label(this, "lblMessaggio", QString(), QRect(16, 16, 528, 220));
    lblMessaggio->setWordWrap(true);
    lblMessaggio->setAlignment(Qt::AlignCenter);
    lblMessaggio->SetHint(QStringLiteral("Premi ovunque, per chiudere..."));
    cmdOk = PictureButton(this, "cmdOk", QStyle::SP_DialogApplyButton, QRect(180, 244, 40, 32));
    lblConferma = Label(this, "lblConferma", QStringLiteral("conferma"), QRect(226, 250, 70, 20));
    cmdAnnulla = PictureButton(this, "cmdAnnulla", QStyle::SP_DialogCancelButton, QRect(310, 244, 40, 32));
    lblAnnulla = Label(this, "lblAnnulla", QStringLiteral("annulla"), QRect(356, 250, 70, 20));
    lblHint = Label(this, "lblHint", QString(), QRect(16, 284, 528, 18));
    imgFreccia = Label(this, "imgFreccia", QStringLiteral("\u2193"), QRect(268, 226, 24, 18));
    imgFreccia->SetVisible(false);
    lblCopia = Label(this, "lblCopia", QStringLiteral("copia negli appunti"), QRect(16, 306, 200, 18));

    cmdOk->OnClick = [this](QObject*) { cmdOkClick(); };
    lblConferma->OnClick = [this](QObject*) { cmdOkClick(); };
    cmdAnnulla->OnClick = [this](QObject*) { cmdAnnullaClick(); };
    lblAnnulla->OnClick = [this](QObject*) { cmdAnnullaClick(); };
    lblHint->OnClick = [this](QObject*) { cmdAnnullaClick(); };
    lblMessaggio->OnClick = [this](QObject*) { lblMessaggioClick(); };
    lblCopia->OnClick = [this](QObject*) { lblCopiaClick(); };
    OnKeyPress = [this](QObject*, QChar& key) { FormKeyPress(key); };
    lblMessaggio->installEventFilter(new HoverFilter(this, [this] { lblMessaggioMouseEnter(); }));
    OnClose = [](QObject*, vcl::TCloseAction&) {
        if (clsVCLApplication* application = clsVCLApplication::Application())
            application->Speak(clsString(), true);
    };
}

void TfrmMessaggio::ImpostaAnnulla(bool annulla)
{
    bConfermato = !annulla;
    cmdAnnulla->SetVisible(annulla);
    lblAnnulla->SetVisible(annulla);
    lblHint->SetCaption(annulla ? QStringLiteral("premi su \"conferma\" o \"annulla\" | doppio-click ovunque per "
                                                 "confermare")
                                : QStringLiteral("premi su \"conferma\" | doppio-click ovunque per confermare"));
    lblHint->adjustSize();
    lblHint->SetLeft((width() - lblHint->width()) / 2);
}

void TfrmMessaggio::cmdOkClick()
{
    bConfermato = true;
    Close();
}

void TfrmMessaggio::cmdAnnullaClick()
{
    bConfermato = false;
    Close();
}

void TfrmMessaggio::FormKeyPress(QChar& key)
{
    if (key == QChar(u'\r')) {
        bConfermato = cmdAnnulla->Visible();
        Close();
    } else if (key == QChar(u'\x1b')) {
        bConfermato = false;
        Close();
    }
    key = QChar();
}

void TfrmMessaggio::lblMessaggioClick()
{
    if (cmdAnnulla->Visible())
        lblMessaggioMouseEnter();
    else
        cmdOkClick();
}

void TfrmMessaggio::lblMessaggioMouseEnter()
{
    imgFreccia->SetVisible(true);
    repaint();
    imgFreccia->SetVisible(false);
}

void TfrmMessaggio::lblCopiaClick()
{
    CopiaNegliAppunti(FromQtString(lblMessaggio->Caption()));
    QApplication::beep();
}

TfrmMessaggioErrore::TfrmMessaggioErrore(QWidget* owner) : TfrmMessaggio(owner)
{
    SetName(QStringLiteral("frmMessaggioErrore"));
    SetColor(11993087);
}

namespace {

class Messaggi : public PortaMessaggi {
public:
    bool PuoMostrare() override { return vcl::Application() != nullptr; }

    int MostraMessaggio(const clsString& text, bool bErrore, bool bConfermaAnnulla) override
    {
        std::unique_ptr<TfrmMessaggio> form(bErrore ? new TfrmMessaggioErrore() : new TfrmMessaggio());
        QFont font = form->lblMessaggio->font();
        font.setPointSize(text.Length() >= 800 ? 11 : 16);
        form->lblMessaggio->setFont(font);
        form->lblMessaggio->SetCaption(ToQt(text));
        form->ModalText = ToQt(text);
        form->ImpostaAnnulla(bConfermaAnnulla);
        AdattaAlTesto(*form);
        form->Hide();
        form->ShowModal();
        return form->bConfermato ? 1 : 0;
    }
};

}  // namespace

PortaMessaggi& MessaggiSchermo()
{
    static Messaggi messaggi;
    return messaggi;
}

}  // namespace condavero
