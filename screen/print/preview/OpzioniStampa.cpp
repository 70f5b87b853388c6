#include "screen/print/preview/OpzioniStampa.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>
#include <QToolBar>
#include <QVBoxLayout>

TfrmStampa* frmStampa = nullptr;

namespace {

// The number typed, or the fallback for an empty or non-numeric text.
int Numero(const vcl::TEdit* edit, int fallback)
{
    bool ok = false;
    const int value = edit->Text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

TfrmStampa::TfrmStampa(QWidget* owner) : TfrmDefaultForm(owner)
{
    setObjectName(QStringLiteral("frmStampa"));
    SetCaption(QStringLiteral("Stampa di Condavero"));
    auto* layout = new QVBoxLayout(this);
    tlbComandi = new QToolBar(this);
    tlbComandi->setObjectName(QStringLiteral("tlbComandi"));
    cmdTlbConferma = new vcl::TAction(this);
    cmdTlbConferma->setObjectName(QStringLiteral("cmdTlbConferma"));
    cmdTlbConferma->SetCaption(QStringLiteral("ok"));
    cmdTlbConferma->SetHint(QStringLiteral("conferma la scelta"));
    cmdTlbConferma->OnExecute = [this](QObject*) { cmdTlbConfermaClick(); };
    cmdTlbAnnulla = new vcl::TAction(this);
    cmdTlbAnnulla->setObjectName(QStringLiteral("cmdTlbAnnulla"));
    cmdTlbAnnulla->SetCaption(QStringLiteral("annulla"));
    cmdTlbAnnulla->SetHint(QStringLiteral("annulla"));
    cmdTlbAnnulla->OnExecute = [this](QObject*) { cmdTlbAnnullaClick(); };
    tlbComandi->addAction(cmdTlbConferma);
    tlbComandi->addAction(cmdTlbAnnulla);
    layout->addWidget(tlbComandi);

    rdgTutte = new vcl::TRadioButton(this);
    rdgTutte->setObjectName(QStringLiteral("rdgTutte"));
    rdgTutte->SetCaption(QStringLiteral("stampa tutte le pagine"));
    rdgSelezione = new vcl::TRadioButton(this);
    rdgSelezione->setObjectName(QStringLiteral("rdgSelezione"));
    rdgSelezione->SetCaption(QStringLiteral("stampa solo quelle indicate sotto:"));
    rdgTutte->OnClick = [this](QObject*) { rdgSelezioneClick(); };
    rdgSelezione->OnClick = [this](QObject*) { rdgSelezioneClick(); };
    layout->addWidget(rdgTutte);
    layout->addWidget(rdgSelezione);

    auto* campi = new QFormLayout();
    txtFromPage = new vcl::TEdit(this);
    txtFromPage->setObjectName(QStringLiteral("txtFromPage"));
    txtFromPage->SetText(QStringLiteral("1"));
    txtToPage = new vcl::TEdit(this);
    txtToPage->setObjectName(QStringLiteral("txtToPage"));
    txtCopies = new vcl::TEdit(this);
    txtCopies->setObjectName(QStringLiteral("txtCopies"));
    txtCopies->SetText(QStringLiteral("1"));
    campi->addRow(QStringLiteral("Dalla pagina"), txtFromPage);
    campi->addRow(QStringLiteral("Alla pagina"), txtToPage);
    campi->addRow(QStringLiteral("Numero di copie"), txtCopies);
    layout->addLayout(campi);
    lblAiuto = new vcl::TLabel(this);
    lblAiuto->setObjectName(QStringLiteral("lblAiuto"));
    lblAiuto->setWordWrap(true);
    lblAiuto->SetCaption(QStringLiteral(
        "NB: il numero di pagine effettivamente stampate potrebbe non coincidere con il numero di pagine "
        "visualizzate da Condavero, per differenze di impostazione dei margini di stampa e/o per limiti "
        "dell'area stampabile imposti dalla stampante stessa."));
    layout->addWidget(lblAiuto);
    rdgTutte->SetChecked(true);
    rdgSelezioneClick();
}

TfrmStampa::~TfrmStampa()
{
    if (frmStampa == this)
        frmStampa = nullptr;
}

void TfrmStampa::ImpostaPagine(int prima, int ultima)
{
    rdgTutte->SetChecked(true);
    DallaPagina = prima;
    txtFromPage->SetText(QString::number(prima));
    AllaPagina = ultima;
    txtToPage->SetText(QString::number(ultima));
    txtCopies->SetText(QStringLiteral("1"));
    rdgSelezioneClick();
}

void TfrmStampa::cmdTlbConfermaClick()
{
    Confermato = true;
    SoloSelezione = rdgSelezione->Checked();
    DallaPagina = Numero(txtFromPage, 1);
    AllaPagina = Numero(txtToPage, 0);
    const int copie = Numero(txtCopies, 1);
    Copie = copie > 1 ? copie : 1;
    SetModalResult(vcl::mrOk);
    Close();
}

void TfrmStampa::cmdTlbAnnullaClick()
{
    Confermato = false;
    SetModalResult(vcl::mrCancel);
    Close();
}

void TfrmStampa::rdgSelezioneClick()
{
    const bool selezione = rdgSelezione->Checked();
    txtFromPage->setEnabled(selezione);
    txtToPage->setEnabled(selezione);
}
