#include "screen/forms/accounting/Rinumera.h"

#include "engine/routines/RinumeraRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QApplication>

#include <string>

using vornbase::clsString;

TfrmRinumera* frmRinumera = nullptr;

TfrmRinumera::TfrmRinumera(QWidget* owner) : TfrmDefaultForm(owner)
{
    SetName(QStringLiteral("frmRinumera"));
    SetCaption(QStringLiteral("Rinumera i Movimenti"));
    HelpKeyword = QStringLiteral("Rinumera");
    setWindowIcon(QApplication::windowIcon());
    resize(480, 430);
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        Pezzo({Titolo, nullptr, "rinumera i Movimenti del Preventivo o del Consuntivo"}),
        condavero::SceltaOpzioni("rdgTipo", "", {"Consuntivo", "Preventivo"}, 2, rdgTipo),
        condavero::SceltaOpzioni("rdgOpzioni", "",
                                 {"Per data di Pagamento", "Per data di Registrazione", "Per ordine di Inserimento",
                                  "Elimina salti numerazione"},
                                 1, rdgOpzioni),
        Pezzo({Casella, "ckUnivoco", "numero univoco per l'esercizio", {}, {.in = &ckUnivoco}}),
        Pezzo({Comando, "cmdRinumeraMovimenti", "Rinumera i Movimenti della Gestione", {},
               {.in = &cmdRinumeraMovimenti, .clic = [this] { cmdRinumeraMovimentiClick(); }}}),
        Pezzo({Titolo, nullptr, "rinumera il Registro di Contabilit\u00e0"}),
        condavero::SceltaOpzioni("rdgTutti", "", {"Solo dell'esercizio corrente", "Di tutti i Condom\u00ecni"}, 2,
                                 rdgTutti),
        Pezzo({Comando, "cmdRinProgressivo", "Rinumera il registro di contabilit\u00e0", {},
               {.in = &cmdRinProgressivo, .clic = [this] { cmdRinProgressivoClick(); }}}),
        condavero::Spazio(1),
        condavero::Linea({
            condavero::Spazio(1),
            Pezzo({Comando, "cmdChiudi", "Chiudi", {}, {.in = &cmdChiudi, .clic = [this] { cmdChiudiClick(); }}}),
        }),
    }));
    cmdChiudi->Cancel = true;
    rdgTipo.SetItemIndex(0);
    rdgOpzioni.SetItemIndex(3);
    rdgTutti.SetItemIndex(0);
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
