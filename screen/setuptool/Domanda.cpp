#include "screen/setuptool/Domanda.h"

#include "engine/common/QtText.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QEvent>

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

// The description of an option, on a pale yellow ground.
condavero::Elemento Descrizione(const char* nome, const char* testo, vcl::TLabel** membro)
{
    return condavero::Componente<vcl::TLabel>(nome, membro, [testo](vcl::TLabel& descrizione) {
        descrizione.setWordWrap(true);
        descrizione.setMinimumHeight(60);
        descrizione.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        descrizione.setAutoFillBackground(true);
        descrizione.setStyleSheet(QStringLiteral("background-color: #FFF8DC;"));
        descrizione.SetCaption(QString::fromUtf8(testo));
    });
}

// A large button of the bar, on its action.
condavero::Elemento Grande(const char* nome, vcl::TButton** membro, vcl::TAction* azione)
{
    return condavero::Componente<vcl::TButton>(nome, membro, [azione](vcl::TButton& pulsante) {
        pulsante.SetAction(azione);
        pulsante.setMinimumSize(64, 64);
    });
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

    using enum condavero::TipoRiga;
    condavero::ComponiForm(this, nullptr, condavero::Linea({
        condavero::Colonna({
            condavero::Pannello("panText", condavero::Colonna({
                condavero::Pezzo({Etichetta, "lblText1", "Testo 1", {}, {.in = &lblText1}}),
                condavero::Pezzo({Edit,      "txtText1", nullptr,   {}, {.in = &txtText1}}),
                condavero::Pezzo({Etichetta, "lblText2", "Testo 2", {}, {.in = &lblText2}}),
                condavero::Pezzo({Edit,      "txtText2", nullptr,   {}, {.in = &txtText2}}),
            }), {.in = &panText}),
            condavero::Pannello("panOptions", condavero::Colonna({
                condavero::Pezzo({Radio, "radA", "Opzione A", {}, {.in = &radA}}),
                Descrizione("lblA", "Testo opzione A", &lblA),
                condavero::Pezzo({Radio, "radB", "Opzione B", {}, {.in = &radB}}),
                Descrizione("lblB", "Testo opzione B", &lblB),
                condavero::Spazio(0),
            }), {.in = &panOptions, .allunga = 1}),
        }, {.allunga = 1}),
        condavero::Pannello("tlb", condavero::Colonna({
            Grande("cmdOk", &cmdOk, actOk),
            Grande("cmdCancel", &cmdCancel, actCancel),
            condavero::Spazio(0),
        }), {.in = &tlb}),
    }));
    // A masked text shows "#" for every character.
    txtText2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    radA->SetChecked(true);
    tlb->installEventFilter(this);
    cmdOk->SetHint(QStringLiteral("conferma"));
    cmdOk->SetDefault(true);
    cmdCancel->Cancel = true;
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
