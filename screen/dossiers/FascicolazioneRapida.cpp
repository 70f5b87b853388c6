/*
 * Shows a small modal window with three choices for a print and tells the caller whether to go
 * back to it. FascicolaStampa makes the window if needed, hands it the device and shows it; each
 * click handler sets bTornaAllaStampa and closes, and the flag is read afterwards. Both filing
 * handlers put their target in idFascicolo before they call AggiungiStampaAlFascicolo, which takes
 * it from there. The window stays in frmFascicolazioneRapida for the next call.
 */
#include "screen/dossiers/FascicolazioneRapida.h"

#include "engine/state/DataModuli.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/dossiers/PubblicaDocumento.h"
#include "engine/platform/db/ADO.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"

#include <QApplication>
#include <QPointer>

#include <exception>

TfrmFascicolazioneRapida* frmFascicolazioneRapida = nullptr;

namespace {

db::TADOTable* TabellaFascicoli()
{
    // Null when the data module or the table is missing. Creating a dossier then stops with an
    // error, while filing into an existing one merely skips the repositioning of the table.
    return damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFascicoli") : nullptr;
}

}  // namespace

TfrmFascicolazioneRapida::TfrmFascicolazioneRapida(QWidget* owner) : vcl::TForm(owner)
{
    SetName(QStringLiteral("frmFascicolazioneRapida"));
    SetCaption(QStringLiteral("Fascicolazione Stampe di Condavero"));
    HelpKeyword = QStringLiteral("Fascicolazione");
    using enum condavero::TipoRiga;
    using condavero::Pezzo;
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        Pezzo({Comando, "cmdCrea",              "  Crea un nuovo Fascicolo",           {},
               {.in = &cmdCrea, .clic = [this] { cmdCreaClick(); }, .scrive = true, .altezzaMinima = 36}}),
        Pezzo({Comando, "cmdStampaSuEsistente", "Stampa su di un Fascicolo esistente", {},
               {.in = &cmdStampaSuEsistente, .clic = [this] { cmdStampaSuEsistenteClick(); },
                .scrive = true, .altezzaMinima = 36}}),
        Pezzo({Comando, "cmdNonStampare",       "  Annulla e torna alla Stampa",       {},
               {.in = &cmdNonStampare, .clic = [this] { cmdNonStampareClick(); }, .altezzaMinima = 36}}),
    }));
    // ComponiForm fills the button pointers through ".in", so they can be used only from here on.
    cmdNonStampare->Cancel = true;
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

TfrmFascicolazioneRapida::~TfrmFascicolazioneRapida()
{
    // An instance that is not the one held in the global leaves the global alone.
    if (frmFascicolazioneRapida == this)
        frmFascicolazioneRapida = nullptr;
}

void TfrmFascicolazioneRapida::showEvent(QShowEvent* event)
{
    vcl::TForm::showEvent(event);
    // Over the window it was called from, inside the main window.
    if (const QWidget* chiamante = QApplication::activeWindow(); chiamante != nullptr && chiamante != this)
        move(chiamante->geometry().center() - rect().center());
}

void TfrmFascicolazioneRapida::ImpostaDispositivo(condavero::TVornPrinter* dispositivo)
{
    Dispositivo = dispositivo;
}

void TfrmFascicolazioneRapida::AggiungiStampaAlFascicolo()
{
    const condavero::clsMouseWait attesa;
    PubblicaDocumento(idFascicolo, 0, 0, 0, Dispositivo, nullptr);
}

void TfrmFascicolazioneRapida::cmdCreaClick()
{
    {
        // The inner block ends the wait before the window closes.
        const condavero::clsMouseWait attesa;
        try {
            db::TADOTable* fascicoli = TabellaFascicoli();
            if (fascicoli == nullptr)
                throw std::runtime_error("archivio dei fascicoli non aperto");
            fascicoli->Append();
            fascicoli->Post();
            // Read after Post, when the new row has been written and the table still stands on it.
            idFascicolo = GetFieldAsInt(fascicoli, "idFascicolo");
            AggiungiStampaAlFascicolo();
            // Reached only when neither the creation nor the filing threw; otherwise the handler
            // below sends the user back to the print.
            bTornaAllaStampa = false;
        } catch (const std::exception& errore) {
            condavero::MostraMessaggio(vornbase::clsString("Non riesco a creare il fascicolo.\n\n") +
                                           condavero::TestoEccezione(errore),
                                       true, false);
            bTornaAllaStampa = true;
        }
    }
    Close();
}

void TfrmFascicolazioneRapida::cmdStampaSuEsistenteClick()
{
    idFascicolo = ScegliFascicolo(nullptr);
    if (idFascicolo > 0) {
        db::TADOTable* fascicoli = TabellaFascicoli();
        // Moves the shared table to the chosen dossier, just as creating one leaves the table on
        // the new row.
        if (fascicoli != nullptr)
            TornaSuId(fascicoli, "idFascicolo", idFascicolo, "TfrmFascicolazioneRapida::cmdStampaSuEsistenteClick");
        AggiungiStampaAlFascicolo();
    }
    bTornaAllaStampa = false;
    Close();
}

void TfrmFascicolazioneRapida::cmdNonStampareClick()
{
    bTornaAllaStampa = true;
    Close();
}

bool FascicolaStampa(condavero::TVornPrinter* dispositivo)
{
    if (frmFascicolazioneRapida == nullptr)
        frmFascicolazioneRapida = new TfrmFascicolazioneRapida();
    // The QPointer becomes null if the window is destroyed while it is shown, so the last line can
    // test it instead of reading freed memory.
    QPointer<TfrmFascicolazioneRapida> form = frmFascicolazioneRapida;
    form->ImpostaDispositivo(dispositivo);
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr || !app->ShowForm(form, true, false)) {
        // Deleting a null pointer does nothing, so this also holds when the window is already
        // gone.
        delete form.data();
        frmFascicolazioneRapida = nullptr;
        return false;
    }
    return form != nullptr && !form->bTornaAllaStampa;
}
