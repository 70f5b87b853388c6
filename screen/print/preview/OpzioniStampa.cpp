/*
 * Asks which pages and how many copies to print, and leaves the answer in public fields for the
 * caller. ImpostaPagine prepares the dialog for a report; the ok button then copies the boxes into
 * the fields, while cancel only marks the answer as refused. Both radio buttons share one handler
 * that enables the page boxes for a range.
 */
#include "screen/print/preview/OpzioniStampa.h"

#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QToolBar>

TfrmStampa* frmStampa = nullptr;

namespace {

// The number typed, or the fallback for an empty or non-numeric text.
int Numero(const vcl::TEdit* edit, int fallback)
{
    // Surrounding blanks are dropped, so " 12 " gives 12. A number too large for int also takes
    // the fallback, while -3 is returned as typed: the range is not checked here.
    bool ok = false;
    const int value = edit->Text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

TfrmStampa::TfrmStampa(QWidget* owner) : TfrmDefaultForm(owner)
{
    setObjectName(QStringLiteral("frmStampa"));
    SetCaption(QStringLiteral("Stampa di Condavero"));
    using enum condavero::TipoRiga;
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        condavero::Componente<QToolBar>("tlbComandi", &tlbComandi, [this](QToolBar& barra) {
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
            barra.addAction(cmdTlbConferma);
            barra.addAction(cmdTlbAnnulla);
        }),
        condavero::Pezzo({Radio, "rdgTutte", "stampa tutte le pagine", {},
                          {.in = &rdgTutte, .clic = [this] { rdgSelezioneClick(); }}}),
        condavero::Pezzo({Radio, "rdgSelezione", "stampa solo quelle indicate sotto:", {},
                          {.in = &rdgSelezione, .clic = [this] { rdgSelezioneClick(); }}}),
        condavero::Modulo({
            {Edit, "txtFromPage", "Dalla pagina", {}, {.in = &txtFromPage}},
            {Edit, "txtToPage", "Alla pagina", {}, {.in = &txtToPage}},
            {Edit, "txtCopies", "Numero di copie", {}, {.in = &txtCopies}},
        }),
        condavero::Componente<vcl::TLabel>("lblAiuto", &lblAiuto, [](vcl::TLabel& aiuto) {
            aiuto.setWordWrap(true);
            aiuto.SetCaption(QStringLiteral(
                "NB: il numero di pagine effettivamente stampate potrebbe non coincidere con il numero di pagine "
                "visualizzate da Condavero, per differenze di impostazione dei margini di stampa e/o per limiti "
                "dell'area stampabile imposti dalla stampante stessa."));
        }),
    }));
    txtFromPage->SetText(QStringLiteral("1"));
    txtCopies->SetText(QStringLiteral("1"));
    rdgTutte->SetChecked(true);
    // The direct call sets the state of the page boxes without relying on SetChecked to run the
    // click handler.
    rdgSelezioneClick();
}

TfrmStampa::~TfrmStampa()
{
    if (frmStampa == this)
        frmStampa = nullptr;
}

void TfrmStampa::ImpostaPagine(int prima, int ultima)
{
    // The dialog is kept between prints, so the choices left in the controls by the previous one
    // are replaced here.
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
    // Zero stands for no last page. With "3", an empty box and "0" copies, the fields become 3, 0
    // and 1, and UltimaPagina(12) then answers 12.
    AllaPagina = Numero(txtToPage, 0);
    const int copie = Numero(txtCopies, 1);
    Copie = copie > 1 ? copie : 1;
    SetModalResult(vcl::mrOk);
    Close();
}

void TfrmStampa::cmdTlbAnnullaClick()
{
    // The pages and copies keep their earlier values, so they mean something only when Confermato
    // is true.
    Confermato = false;
    SetModalResult(vcl::mrCancel);
    Close();
}

void TfrmStampa::rdgSelezioneClick()
{
    // The boxes are disabled but not emptied, and the copies box stays enabled because it applies
    // to both choices.
    const bool selezione = rdgSelezione->Checked();
    txtFromPage->setEnabled(selezione);
    txtToPage->setEnabled(selezione);
}
