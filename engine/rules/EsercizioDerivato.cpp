/*
 * Tells the user that a year already carried forward has been changed, and offers to update the
 * year derived from it. NotaModificaEsercizioRiportato queues the year and starts a timer; the
 * timer calls MostraAvvisiEsercizioRiportato, which asks the question and opens the update form.
 * Two session-wide collections drive this: one remembers the years already queued, the other holds
 * those still to be shown. EsercizioDerivatoAggiornato clears a year from both, which lets a later
 * change be told again.
 */
#include "engine/rules/EsercizioDerivato.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Conti.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"
#include "engine/VornBase/Traccia.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The years told this session, and those waiting to be told, in the order of their changes.
std::set<int>& Avvisati()
{
    static std::set<int> anni;
    return anni;
}

std::vector<int>& InAttesa()
{
    static std::vector<int> anni;
    return anni;
}

// True while a timer is pending, so several saves in a row share one timer.
bool programmato = false;

// The notices are shown from the event loop, after the handler that saved the entry, and wait for a modal window
// that is waiting for an answer: a box never opens inside another's loop.
void Programma(int ritardo)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || programmato)
        return;
    programmato = true;
    QTimer::singleShot(ritardo, app, [] {
        // Cleared before the modal check: otherwise the call to Programma below would return at
        // once and the queued notices would lose their timer.
        programmato = false;
        if (vcl::ModalDepth() > 0) {
            // With a modal window open, it looks again every 300 ms until the window has closed.
            Programma(300);
            return;
        }
        (void)MostraAvvisiEsercizioRiportato();
    });
}

std::string Descrizione(int idEsercizio)
{
    vornbase::clsString testo(
        SelectString("select Descrizione from Esercizi where idEsercizio=" + std::to_string(idEsercizio)).c_str());
    return testo.Trim().ToStdString();
}

}  // namespace

// The accented letters are single Latin-1 bytes, E8 for è and E0 for à. The space after each one
// also ends the hex escape.
std::string DomandaEsercizioRiportato(const std::string& esercizio, const std::string& derivato)
{
    return "L'" + NomeEsercizio(vornbase::clsString(esercizio.c_str())) + " \xE8 gi\xE0 stato riportato nell'" +
           NomeEsercizio(vornbase::clsString(derivato.c_str())) +
           ": i saldi riportati non comprendono questa modifica.\n\nVuoi aggiornare ora l'Esercizio derivato?";
}

void NotaModificaEsercizioRiportato(int idGestione)
{
    if (idGestione == 0 || sqlEngine == nullptr)
        return;
    // The account's year and the year it was carried to, in one read.
    std::unique_ptr<db::TDataSet> anni(
        DbQuery("select g.idEsercizio as Esercizio,d.idEsercizio as Derivato from Gestioni g left join Esercizi e on "
                "e.idEsercizio=g.idEsercizio left join Esercizi d on d.idEsercizio=e.idToEse and "
                "d.idCondominio=e.idCondominio where g.idGestione=" + std::to_string(idGestione),
                false));
    if (anni == nullptr || anni->Eof())
        return;
    const int esercizio = GetFieldAsInt(anni.get(), "Esercizio");
    const int derivato = GetFieldAsInt(anni.get(), "Derivato");
    if (esercizio == 0 || Avvisati().contains(esercizio) || derivato == 0 || derivato == esercizio)
        return;
    // Marked when queued, not when shown, so a second save in the same year before the box appears
    // adds no second entry.
    Avvisati().insert(esercizio);
    InAttesa().push_back(esercizio);
    Programma(0);
}

bool MostraAvvisiEsercizioRiportato()
{
    if (InAttesa().empty() || vcl::ModalDepth() > 0)
        return false;
    // The queue is emptied before the first box opens. A year noted while a box is on screen lands
    // in the new queue instead of changing the list being walked.
    const std::vector<int> anni = std::exchange(InAttesa(), {});
    bool mostrato = false;
    for (const int esercizio : anni) {
        try {
            // The link is read again because it may have been removed since the year was queued.
            const int derivato = SelectInt("select idToEse from Esercizi where idEsercizio=" + std::to_string(esercizio));
            if (derivato == 0)
                continue;
            mostrato = true;
            if (condavero::MostraMessageBox(DomandaEsercizioRiportato(Descrizione(esercizio), Descrizione(derivato)),
                                            false, vcl::MB_YESNO | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
                continue;
            // The update works on the current year: the changed one becomes current first.
            if (Gestione.idEsercizio != esercizio && damCondominio != nullptr &&
                !LocateId(damCondominio->tblEsercizi, "idEsercizio", esercizio))
                continue;
            (void)ApriForm(vornbase::clsString("frmApertura"));
        } catch (const std::exception&) {
            // Caught inside the loop, so a failure on one year leaves the remaining ones to be
            // shown.
            vornbase::TracciaEccezione("MostraAvvisiEsercizioRiportato");
        }
    }
    return mostrato;
}

void EsercizioDerivatoAggiornato(int idEsercizio)
{
    // Both removals are needed: a year left in the queue would still be announced although its
    // derived year is now up to date.
    Avvisati().erase(idEsercizio);
    std::erase(InAttesa(), idEsercizio);
}
