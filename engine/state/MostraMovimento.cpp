/*
 * Leads from an entry's id to the form that shows it. The account of the entry is looked up first,
 * then the form is opened, the account made current if it differs, the tables opened and the entry
 * located. Later steps rely on the earlier ones, as the entry is searched for among the rows of
 * the current context.
 */
#include "engine/state/MostraMovimento.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Gestione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Finestre.h"

#include "engine/VornBase/clsString.h"

namespace {

// Returns false so that callers can show the message and leave in one statement.
bool NonTrovato()
{
    condavero::MostraMessaggio(vornbase::clsString("Movimento non trovato!"), true, false);
    return false;
}

// Makes the management account current; the form opened on the entry stays open meanwhile.
bool PortaAllaGestione(vcl::TForm* form, int gestione)
{
    // The destructor takes the mark off the form on every way out, an exception included. Without
    // an installed port both calls are skipped.
    struct Apertura {
        condavero::PortaFinestre* porta;
        vcl::TForm* form;
        Apertura(condavero::PortaFinestre* p, vcl::TForm* f) : porta(p), form(f)
        {
            if (porta != nullptr)
                porta->ApreScheda(form, true);
        }
        ~Apertura()
        {
            if (porta != nullptr)
                porta->ApreScheda(form, false);
        }
    } apertura(condavero::PortaFinestreInstallata(), form);
    // Evaluated before `apertura` is destroyed, so the form is still marked while the account
    // changes.
    return Gestione.ImpostaGestioneCorrente(gestione);
}

}  // namespace

bool MostraMovimento(int idMovimento, int pagina)
{
    const condavero::clsMouseWait attesa;
    // An id of zero means no entry was chosen: it ends quietly, without the message.
    if (idMovimento == 0)
        return false;
    const int gestione = SelectInt("select idGestione from Movimenti where idMovimento=" + std::to_string(idMovimento));
    if (gestione == 0 || damEsercizio == nullptr)
        return NonTrovato();
    // The form is opened first: opening it re-reads the year list, which would bring back the year's last choice.
    const vornbase::clsString nome("frmMovimentiConsuntivo");
    ApriForm(nome);
    if (gestione != Gestione.idGestione && !PortaAllaGestione(IstanzaForm(nome), gestione))
        return NonTrovato();
    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
    if (!damEsercizio->sqlFiltroMovCons->Active())
        damEsercizio->sqlFiltroMovCons->Open();
    if (!movimenti->Active())
        movimenti->Open();
    // The loaded rows may not yet include the entry, so a failed search refreshes them once and
    // the search is repeated before giving up.
    if (!LocateId(movimenti, "idMovimento", idMovimento))
        RefreshDataSet(movimenti);
    if (!LocateId(movimenti, "idMovimento", idMovimento))
        return NonTrovato();
    condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata();
    // The page is an extra: with no form or port the result is still true, since the entry has
    // been located.
    if (vcl::TForm* form = IstanzaForm(nome); form != nullptr && porta != nullptr)
        porta->MostraPagina(form, pagina);
    return true;
}
