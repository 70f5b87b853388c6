#include "screen/forms/accounting/Rinumera.h"

#include "engine/business/RinumeraRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>

using vornbase::clsString;

TfrmRinumera* frmRinumera = nullptr;

namespace {

vcl::TButton* Pulsante(QWidget* padre, const char* nome, const char* testo)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    return pulsante;
}

}  // namespace

TfrmRinumera::TfrmRinumera(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetName(QStringLiteral("frmRinumera"));
    SetCaption(QStringLiteral("Rinumera i Movimenti"));
    HelpKeyword = QStringLiteral("Rinumera");
    setWindowIcon(QApplication::windowIcon());
    resize(480, 430);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(condavero::TitoloScheda(this, "rinumera i Movimenti del Preventivo o del Consuntivo"));
    rdgTipo = condavero::CreaOpzioni(this, "rdgTipo", "", {"Consuntivo", "Preventivo"}, 2);
    colonna->addWidget(rdgTipo.gruppo);
    rdgOpzioni = condavero::CreaOpzioni(this, "rdgOpzioni", "",
                        {"Per data di Pagamento", "Per data di Registrazione", "Per ordine di Inserimento",
                         "Elimina salti numerazione"},
                        1);
    colonna->addWidget(rdgOpzioni.gruppo);
    ckUnivoco = new vcl::TCheckBox(this);
    ckUnivoco->SetName(QStringLiteral("ckUnivoco"));
    ckUnivoco->SetCaption(QStringLiteral("numero univoco per l'esercizio"));
    colonna->addWidget(ckUnivoco);
    cmdRinumeraMovimenti = Pulsante(this, "cmdRinumeraMovimenti", "Rinumera i Movimenti della Gestione");
    colonna->addWidget(cmdRinumeraMovimenti);
    colonna->addWidget(condavero::TitoloScheda(this, "rinumera il Registro di Contabilit\u00e0"));
    rdgTutti =
        condavero::CreaOpzioni(this, "rdgTutti", "", {"Solo dell'esercizio corrente", "Di tutti i Condom\u00ecni"}, 2);
    colonna->addWidget(rdgTutti.gruppo);
    cmdRinProgressivo = Pulsante(this, "cmdRinProgressivo", "Rinumera il registro di contabilit\u00e0");
    colonna->addWidget(cmdRinProgressivo);
    colonna->addStretch(1);
    auto* piede = new QHBoxLayout;
    piede->addStretch(1);
    cmdChiudi = Pulsante(this, "cmdChiudi", "Chiudi");
    cmdChiudi->Cancel = true;
    piede->addWidget(cmdChiudi);
    colonna->addLayout(piede);
    rdgTipo.SetItemIndex(0);
    rdgOpzioni.SetItemIndex(3);
    rdgTutti.SetItemIndex(0);

    cmdRinumeraMovimenti->OnClick = [this](QObject*) { cmdRinumeraMovimentiClick(); };
    cmdRinProgressivo->OnClick = [this](QObject*) { cmdRinProgressivoClick(); };
    cmdChiudi->OnClick = [this](QObject*) { cmdChiudiClick(); };
}

TfrmRinumera::~TfrmRinumera()
{
    if (frmRinumera == this)
        frmRinumera = nullptr;
}

void TfrmRinumera::mouseDoubleClickEvent(QMouseEvent* event)
{
    TfrmDefaultForm::mouseDoubleClickEvent(event);
    FormDblClick();
}

void TfrmRinumera::FormDblClick()
{
    condavero::SnapShot(this);
}

void TfrmRinumera::cmdRinumeraMovimentiClick()
{
    if (condavero::MostraMessageBox(
            "ATTENZIONE: questa funzione rinumera i Movimenti del Consuntivo e non il Registro di Contabilit\xE0!!!\n"
            "Se hai l'abitudine di segnare sulle fatture il numero di registrazione di Condavero, non usare questa "
            "funzione se non indispensabile, perch\xE9 esso non corrisponder\xE0 pi\xF9 a quello segnato.\n\nVuoi "
            "proseguire comunque con la rinumerazione?",
            true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return;
    constexpr OrdineRinumera kOrdini[] = {OrdineRinumera::DataPagamento, OrdineRinumera::DataRegistrazione,
                                          OrdineRinumera::Inserimento, OrdineRinumera::Numero};
    const int scelta = rdgOpzioni.ItemIndex();
    if (scelta < 0) {
        condavero::MostraMessaggio(clsString("Devi scegliere un'opzione per la rinumerazione!"), true, false);
        rdgOpzioni.gruppo->setFocus();
        return;
    }
    RinumeraMovimenti(rdgTipo.ItemIndex() == 1 ? 0 : 1, kOrdini[scelta], ckUnivoco->Checked());
}

void TfrmRinumera::cmdRinProgressivoClick()
{
    const int scritti = RinumeraRegistroCC(rdgTutti.ItemIndex() == 1);
    if (scritti < 0)
        condavero::MostraMessaggio(clsString("Non ho rinumerato il registro di contabilit\xE0: nessun numero \xE8 "
                                             "cambiato. La causa \xE8 nel registro del ricalcolo."),
                                   true, false);
    else if (scritti > 0)
        condavero::MostraMessaggio(clsString::FromStdString("Ho riordinato " + std::to_string(scritti) +
                                                            " registrazioni."),
                                   false, false);
    else
        condavero::MostraMessaggio(clsString("Il registro era gi\xE0 ordinato."), false, false);
}

void TfrmRinumera::cmdChiudiClick()
{
    Close();
}

vcl::TForm* NuovoRinumera()
{
    frmRinumera = new TfrmRinumera();
    return frmRinumera;
}
