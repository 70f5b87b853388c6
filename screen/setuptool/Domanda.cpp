#include "screen/setuptool/Domanda.h"

#include "engine/common/QtText.h"
#include "screen/controls/Pictures.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

TfrmAsk* frmAsk = nullptr;

namespace {

// The caption before the first "=" and the description after it.
std::pair<QString, QString> Opzione(const clsString& testo)
{
    const QString tutto = ToQt(testo);
    const qsizetype uguale = tutto.indexOf(u'=');
    if (uguale < 0)
        return {tutto, QString()};
    return {tutto.left(uguale), tutto.mid(uguale + 1)};
}

vcl::TLabel* Descrizione(QWidget* parent, const QString& nome)
{
    auto* label = new vcl::TLabel(parent);
    label->SetName(nome);
    label->setWordWrap(true);
    label->setMinimumHeight(60);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: #FFF8DC;"));
    return label;
}

}  // namespace

TfrmAsk::TfrmAsk(QWidget* owner) : vcl::TForm(owner)
{
    SetName(QStringLiteral("frmAsk"));
    SetCaption(QStringLiteral("Opzione"));
    resize(460, 300);

    actDup = new vcl::TActionList(this);
    actDup->setObjectName(QStringLiteral("actDup"));
    actOk = actDup->Add(QStringLiteral("actOk"), QStringLiteral("ok"), [this](QObject*) { actOkExecute(); });
    actOk->SetHint(QStringLiteral("conferma la duplicazione"));
    actCancel =
        actDup->Add(QStringLiteral("actCancel"), QStringLiteral("annulla"), [this](QObject*) { actCancelExecute(); });
    actCancel->SetHint(QStringLiteral("annulla"));

    auto* principale = new QHBoxLayout(this);
    auto* sinistra = new QVBoxLayout;
    principale->addLayout(sinistra, 1);

    panText = new vcl::TPanel(this);
    panText->SetName(QStringLiteral("panText"));
    auto* testi = new QVBoxLayout(panText);
    lblText1 = new vcl::TLabel(panText);
    lblText1->SetName(QStringLiteral("lblText1"));
    lblText1->SetCaption(QStringLiteral("Testo 1"));
    txtText1 = new vcl::TEdit(panText);
    txtText1->SetName(QStringLiteral("txtText1"));
    lblText2 = new vcl::TLabel(panText);
    lblText2->SetName(QStringLiteral("lblText2"));
    lblText2->SetCaption(QStringLiteral("Testo 2"));
    txtText2 = new vcl::TEdit(panText);
    txtText2->SetName(QStringLiteral("txtText2"));
    // A masked text shows "#" for every character.
    txtText2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblText1, txtText1, lblText2, txtText2})
        testi->addWidget(w);
    sinistra->addWidget(panText);

    panOptions = new vcl::TPanel(this);
    panOptions->SetName(QStringLiteral("panOptions"));
    auto* opzioni = new QVBoxLayout(panOptions);
    radA = new vcl::TRadioButton(panOptions);
    radA->SetName(QStringLiteral("radA"));
    radA->SetCaption(QStringLiteral("Opzione A"));
    radA->SetChecked(true);
    lblA = Descrizione(panOptions, QStringLiteral("lblA"));
    lblA->SetCaption(QStringLiteral("Testo opzione A"));
    radB = new vcl::TRadioButton(panOptions);
    radB->SetName(QStringLiteral("radB"));
    radB->SetCaption(QStringLiteral("Opzione B"));
    lblB = Descrizione(panOptions, QStringLiteral("lblB"));
    lblB->SetCaption(QStringLiteral("Testo opzione B"));
    for (QWidget* w : std::initializer_list<QWidget*>{radA, lblA, radB, lblB})
        opzioni->addWidget(w);
    opzioni->addStretch();
    sinistra->addWidget(panOptions, 1);

    tlb = new vcl::TPanel(this);
    tlb->SetName(QStringLiteral("tlb"));
    tlb->installEventFilter(this);
    auto* barra = new QVBoxLayout(tlb);
    cmdOk = new vcl::TButton(tlb);
    cmdOk->SetName(QStringLiteral("cmdOk"));
    cmdOk->SetAction(actOk);
    cmdOk->SetHint(QStringLiteral("conferma"));
    cmdOk->setMinimumSize(64, 64);
    cmdOk->SetDefault(true);
    cmdCancel = new vcl::TButton(tlb);
    cmdCancel->SetName(QStringLiteral("cmdCancel"));
    cmdCancel->SetAction(actCancel);
    cmdCancel->setMinimumSize(64, 64);
    cmdCancel->Cancel = true;
    barra->addWidget(cmdOk);
    barra->addWidget(cmdCancel);
    barra->addStretch();
    principale->addWidget(tlb);
}

TfrmAsk::~TfrmAsk()
{
    if (frmAsk == this)
        frmAsk = nullptr;
}

void TfrmAsk::Prepara(const clsString& caption, const clsString& etichetta1, const clsString& testo1,
                      const clsString& etichetta2, const clsString& testo2, bool maschera, const clsString& opzioneA,
                      const clsString& opzioneB)
{
    SetCaption(ToQt(caption));
    lblText1->SetCaption(ToQt(etichetta1));
    txtText1->SetText(ToQt(testo1));
    lblText2->SetCaption(ToQt(etichetta2));
    txtText2->SetText(ToQt(testo2));
    lblText2->SetVisible(!etichetta2.IsEmpty());
    txtText2->SetVisible(!etichetta2.IsEmpty());
    txtText2->setEchoMode(maschera ? QLineEdit::Password : QLineEdit::Normal);
    const auto [capA, descA] = Opzione(opzioneA);
    const auto [capB, descB] = Opzione(opzioneB);
    radA->SetCaption(capA);
    lblA->SetCaption(descA);
    radB->SetCaption(capB);
    lblB->SetCaption(descB);
    panText->SetVisible(!etichetta1.IsEmpty());
    panOptions->SetVisible(!opzioneA.IsEmpty() || !opzioneB.IsEmpty());
    radB->SetVisible(!opzioneB.IsEmpty());
    lblB->SetVisible(!opzioneB.IsEmpty());
}

void TfrmAsk::actOkExecute()
{
    Scelta = radA->Checked() ? 1 : radB->Checked() ? 2 : 0;
    radA->SetChecked(true);
    Terminare(vcl::mrOk);
}

void TfrmAsk::actCancelExecute()
{
    Scelta = 0;
    radA->SetChecked(true);
    Terminare(vcl::mrCancel);
}

void TfrmAsk::Terminare(int risultato)
{
    SetModalResult(risultato);
    if (!Modal())
        Hide();
}

void TfrmAsk::tlbDblClick()
{
    condavero::SnapShot(this);
}

bool TfrmAsk::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tlb && event->type() == QEvent::MouseButtonDblClick) {
        vcl::Guarded(this, [this] { tlbDblClick(); });
        return true;
    }
    return vcl::TForm::eventFilter(watched, event);
}

int ChiediOpzione(const clsString& caption, const clsString& etichetta1, clsString& testo1,
                  const clsString& etichetta2, clsString& testo2, bool maschera, const clsString& opzioneA,
                  const clsString& opzioneB)
{
    if (frmAsk == nullptr) {
        try {
            frmAsk = new TfrmAsk;
            frmAsk->AfterConstruction();
        } catch (...) {
            return 0;
        }
    }
    frmAsk->Prepara(caption, etichetta1, testo1, etichetta2, testo2, maschera, opzioneA, opzioneB);
    // The window's own close box goes through neither action: it cancels.
    frmAsk->Scelta = 0;
    frmAsk->radA->SetChecked(true);
    try {
        if (frmAsk->isVisible())
            frmAsk->Hide();
        frmAsk->ShowModal();
    } catch (...) {
        vornbase::TracciaEccezione("ChiediOpzione");
    }
    const int scelta = frmAsk->Scelta;
    if (scelta != 0) {
        testo1 = FromQtString(frmAsk->txtText1->Text());
        testo2 = FromQtString(frmAsk->txtText2->Text());
    }
    return scelta;
}

int ChiediUtentePassword(const clsString& caption, clsString& utente, clsString& password)
{
    return ChiediOpzione(caption, clsString("Utente"), utente, clsString("Password"), password, true, clsString(),
                         clsString());
}
