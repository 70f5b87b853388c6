/*
 * Removes what hangs from a record before the record itself goes; the CancellaDati routines leave
 * that record's own row in place. Each public routine of that kind runs its statements inside one
 * regole::InUnaTransazione, and the unnamed-namespace helpers open none, so a condominium can nest
 * years, managements and entries in a single unit of work. Every step answers a bool, and the
 * loops and && chains stop at the first false, which becomes the routine's answer. Rows whose ids
 * are needed to find others are deleted after them, so the order of the steps matters.
 */
#include "engine/routines/Cancellazioni.h"

#include "engine/state/RegoleSql.h"
#include "engine/common/Progress.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"

#include "engine/VornBase/clsString.h"

#include <initializer_list>
#include <set>

using regole::Esegui;
using regole::Id;
using regole::LeggiIds;

namespace {

void Stato(const std::string& testo)
{
    condavero::MostraAvanzamento(vornbase::clsString(testo.c_str()));
}

// "delete from " each table + the condition, in order; false at the first that fails.
bool CancellaDa(std::initializer_list<const char*> tabelle, const std::string& condizione)
{
    for (const char* tabella : tabelle)
        if (!Esegui(std::string("delete from ") + tabella + condizione))
            return false;
    return true;
}


// Walks the tree below idGruppo depth first and leaves the row of idGruppo to the caller. With 1
// above 2 and 2 above 3, the unit links of 1, 2 and 3 go in that order, then the call for 2
// deletes group 3 and the call for 1 deletes group 2; group 1 stays. The visited set must be
// shared by the whole walk, as it is what ends a cycle.
bool Sottogruppi(int idGruppo, std::set<int>& visti)
{
    if (!visti.insert(idGruppo).second)
        return true;
    if (!Esegui("delete from GruppiUnita where idGruppo=" + Id(idGruppo)))
        return false;
    std::vector<int> figli;
    // A group that names an ancestor as child would bring the walk back: it is met once.
    for (int figlio : LeggiIds("select idGruppo from Gruppi where idBase=" + Id(idGruppo)))
        if (visti.count(figlio) == 0)
            figli.push_back(figlio);
    // Each child's own subtree is cleared before the child's row is deleted, so a failure further
    // down stops the walk before that delete.
    for (int figlio : figli)
        if (!Sottogruppi(figlio, visti))
            return false;
    return regole::EseguiPerIds("delete from Gruppi where idGruppo in(#ids#)", figli);
}

// An entry that names this one as its base goes only if Derivato is nonzero; with 0 or null it
// stays, unless idMovimentoBaseSpese points here too. Invoices, instalments, slips and statement
// rows are kept and only lose the link.
bool DatiMovimento(int id)
{
    const std::string condizione = " where idMovimento=" + Id(id);
    if (!Esegui("delete from Movimenti where (idMovimentoBase=" + Id(id) +
                " and Derivato<>0) or idMovimentoBaseSpese=" + Id(id)))
        return false;
    if (!CancellaDa({"MovimentiTipi", "MovCC"}, condizione))
        return false;
    for (const char* tabella :
         {"FattureElettroniche", "RigheFattureElettroniche", "RateTotali", "RigheMAV", "Bollettini", "RigheEstratto"})
        if (!Esegui(std::string("update ") + tabella + " set idMovimento=null" + condizione))
            return false;
    return CancellaAllegati(8, id);
}

bool DatiUnita(int id)
{
    // Kept without "where" because CancellaMovimenti adds its own.
    const std::string condizione = "idUnita=" + Id(id);
    return CancellaDa(
               {"Subentri", "Subalterni", "Letture", "Importi", "SaldiTabelle", "Solleciti", "Totali", "GruppiUnita"},
               " where " + condizione) &&
           CancellaMovimenti(condizione) && CancellaAllegati(5, id);
}

bool DatiGestione(int id)
{
    const std::string condizione = " where idGestione=" + Id(id);
    // The dependents of each entry are found through the entry's id, so this loop has to run
    // before CancellaMovimenti below empties the management's entries.
    for (int movimento : LeggiIds("select idMovimento from Movimenti" + condizione)) {
        condavero::AvanzaProgresso();
        Stato("Cancellazione Mov#" + Id(movimento));
        if (!DatiMovimento(movimento))
            return false;
    }
    // Another management may point to this one through idToGes; it stays, with the link cleared.
    return Esegui("update Gestioni set idToGes=NULL where idToGes=" + Id(id)) &&
           CancellaMovimenti("idGestione=" + Id(id)) &&
           CancellaDa({"Importi", "RateTotali", "Rate", "Periodi4", "SaldiTabelle", "SubentriSaldi", "Totali",
                       "Solleciti", "Interessi", "Mav", "RigheMav", "ContatoriGestione"},
                      condizione) &&
           Esegui("delete from Ultimi where Tipo like 'G%' and idMaster=" + Id(id)) &&
           Esegui("delete from Note" + condizione);
}

bool DatiEsercizio(int id)
{
    const std::string condizione = " where idEsercizio=" + Id(id);
    // The Gestioni rows survive this loop and go only in the table list below, so each description
    // can still be read for the progress text.
    for (int gestione : LeggiIds("select idGestione from Gestioni" + condizione)) {
        condavero::AvanzaProgresso();
        Stato("Cancellazione " + SelectString("select Descrizione from Gestioni where idGestione=" + Id(gestione)));
        if (!DatiGestione(gestione))
            return false;
    }
    // CapitoliDerivati is reached through idCapitolo, so its rows must go while Capitoli can still
    // supply the ids.
    for (int capitolo : LeggiIds("select idCapitolo from Capitoli" + condizione))
        if (!Esegui("delete from CapitoliDerivati where idCapitolo=" + Id(capitolo)))
            return false;
    return Esegui("update Esercizi set idToEse=NULL where idToEse=" + Id(id)) &&
           CancellaDa({"LettureSomma", "Letture", "Capitoli", "Tabelle", "Gestioni", "Contatori", "Voci",
                       "DettaglioVoci", "VociCE", "InfoLetture"},
                      condizione) &&
           Esegui("delete from Ultimi where Tipo like 'E%' and idMaster=" + Id(id)) &&
           Esegui("delete from Note" + condizione);
}

bool DatiAssemblea(int id)
{
    const std::string condizione = " where idAssemblea=" + Id(id);
    return CancellaDa({"PersoneAssemblea", "DelibereAssemblea", "VotoDelibera"}, condizione) && CancellaAllegati(7, id);
}

}  // namespace

// The condition is pasted as it is after "where", so it must be complete, nonempty SQL without
// that word. Only the Movimenti rows go; what depends on them is the work of DatiMovimento.
bool CancellaMovimenti(const std::string& condizione)
{
    return Esegui("delete from Movimenti where " + condizione);
}

// Attachments of different kinds of record share the table, and the same idMaster can occur under
// several types, so both values are needed to pick the right rows.
bool CancellaAllegati(int tipo, int idMaster)
{
    return Esegui("delete from Allegati where idMaster=" + Id(idMaster) + " and Tipo=" + Id(tipo));
}

bool CancellaDatiCondominio(int id)
{
    condavero::AvanzaProgresso();
    if (id == 0) {
        condavero::MostraEsito(true);
        return false;
    }
    const std::string condizione = " where idCondominio=" + Id(id);
    Stato("Cancellazione " + SelectString("select Nome from Condomini" + condizione));
    // Years go first, then the group trees, units and meetings, since each loop reads its ids from
    // a table that the final list empties.
    const bool fatto = regole::InUnaTransazione([&] {
        for (int esercizio : LeggiIds("select idEsercizio,Inizio from Esercizi" + condizione + " order by Inizio"))
            if (!DatiEsercizio(esercizio))
                return false;
        // Starts from groups without a parent; Sottogruppi removes what is below them, and the
        // roots themselves go with the "Gruppi" table in the final list.
        for (int gruppo : LeggiIds("select idGruppo from Gruppi" + condizione + " and idBase is null")) {
            Stato("Cancellazione " + SelectString("select Nome from Gruppi where idGruppo=" + Id(gruppo)));
            std::set<int> visti;
            if (!Sottogruppi(gruppo, visti))
                return false;
        }
        for (int unita : LeggiIds("select idUnita from Unita" + condizione))
            if (!DatiUnita(unita))
                return false;
        for (int assemblea : LeggiIds("select idAssemblea from Assemblee" + condizione))
            if (!DatiAssemblea(assemblea))
                return false;
        // These tables hold the condominium's id directly, so one condition serves them all. The
        // Condomini row is not touched.
        return CancellaDa({"AliasMobile", "Gruppi", "Esercizi", "Unita", "ContatoriGestione", "MovCC", "Conti",
                           "Parametri", "CoPersone", "Persone", "Assemblee", "Storia", "Note"},
                          condizione) &&
               Esegui("delete from Ultimi where Tipo like 'C%' and idMaster=" + Id(id)) && CancellaAllegati(2, id);
    });
    condavero::MostraEsito(true);
    return fatto;
}

bool CancellaDatiEsercizio(int id)
{
    condavero::AvanzaProgresso();
    Stato("Cancellazione " + SelectString("Select Descrizione from Esercizi where idEsercizio=" + Id(id)));
    return regole::InUnaTransazione([&] { return DatiEsercizio(id); });
}

// Id 0 is refused with false before anything is shown or deleted.
bool CancellaDatiGestione(int id)
{
    if (id == 0)
        return false;
    condavero::AvanzaProgresso();
    Stato("Cancellazione " + SelectString("select Descrizione from Gestioni where idGestione=" + Id(id)));
    return regole::InUnaTransazione([&] { return DatiGestione(id); });
}

bool CancellaDatiMovimento(int id)
{
    condavero::AvanzaProgresso();
    Stato("Cancellazione Mov#" + Id(id));
    return regole::InUnaTransazione([&] { return DatiMovimento(id); });
}

bool CancellaDatiUnita(int id)
{
    Stato("Cancellazione " + SelectString("Select Sigla from Unita where idUnita=" + Id(id)));
    const bool fatto = regole::InUnaTransazione([&] { return DatiUnita(id); });
    if (fatto)
        condavero::MostraEsito(true);
    return fatto;
}

// Only the derived rows go; the chapter's own row is left to the caller.
bool CancellaDatiCapitolo(int id)
{
    condavero::AvanzaProgresso();
    Stato("Cancellazione " + SelectString("Select Nome from Capitoli where idCapitolo=" + Id(id)));
    return regole::InUnaTransazione([&] { return Esegui("delete from CapitoliDerivati where idCapitolo=" + Id(id)); });
}

// Id 0 counts as nothing to delete and answers true, unlike the management and person routines,
// which answer false. The group itself stays; only the groups below it and the unit links of the
// whole tree go.
bool CancellaSottogruppi(int id)
{
    if (id == 0)
        return true;
    condavero::AvanzaProgresso();
    return regole::InUnaTransazione([&] {
        std::set<int> visti;
        return Sottogruppi(id, visti);
    });
}

// Readings, meters and reading details go with the table, while chapters that used it remain with
// no table set.
bool CancellaDatiTabella(int id)
{
    const std::string condizione = " where idTabella=" + Id(id);
    return regole::InUnaTransazione([&] {
        return CancellaDa({"Letture", "Contatori", "InfoLetture"}, condizione) &&
               Esegui("update Capitoli set idTabella=NULL" + condizione);
    });
}

// An adjustment is deleted if the item is on either side of it, source or destination; chapters
// are kept and lose only the reference.
bool CancellaDatiVoce(int id)
{
    return regole::InUnaTransazione([&] {
        return Esegui("delete from Rettifiche where idDallaVoce=" + Id(id) + " or idAllaVoce=" + Id(id)) &&
               Esegui("update Capitoli set idVoce=NULL where idVoce=" + Id(id));
    });
}

bool CancellaDatiVoceCE(int id)
{
    return regole::InUnaTransazione([&] { return Esegui("update Capitoli set idVoceCE=NULL where idVoceCE=" + Id(id)); });
}

// The flow's data rows are deleted, but the MovCU rows are kept and merely detached from it.
bool CancellaDatiFlusso(int id)
{
    const std::string condizione = " where idFlusso=" + Id(id);
    return regole::InUnaTransazione([&] {
        return Esegui("delete from DatiFlusso" + condizione) && Esegui("update MovCU set idFlusso=NULL" + condizione);
    });
}

bool CancellaDatiAssemblea(int id)
{
    condavero::AvanzaProgresso();
    Stato("Cancellazione Assemblee");
    const bool fatto = regole::InUnaTransazione([&] { return DatiAssemblea(id); });
    // The byte E8 in the failure text is "è" in the Windows Latin code page. The space after it
    // ends the hex escape; a hex digit placed directly there would be read as part of it.
    if (fatto)
        condavero::MostraEsito(true);
    else
        Stato("Si \xE8 verificato un errore!");
    return fatto;
}

// Removes the votes cast on one resolution; the resolution's row and the other votes of the
// meeting stay.
bool CancellaDatiDelibera(int id)
{
    condavero::AvanzaProgresso();
    Stato("Cancellazione Delibere");
    const bool fatto = regole::InUnaTransazione([&] { return Esegui("delete from VotoDelibera where idDeliberaAssemblea=" + Id(id)); });
    if (fatto)
        condavero::MostraEsito(true);
    else
        Stato("Si \xE8 verificato un errore!");
    return fatto;
}

// The contents and recipients of the file go, while flows that referred to it stay with the
// reference cleared.
bool CancellaDatiFascicolo(int id)
{
    condavero::AvanzaProgresso();
    const std::string condizione = " where idFascicolo=" + Id(id);
    Stato("Cancellazione " + SelectString("Select Descrizione from Fascicoli" + condizione));
    return regole::InUnaTransazione([&] {
        return CancellaDa({"ContenutiFascicolo", "DestinatariFascicolo"}, condizione) &&
               Esegui("update Flussi set idFascicolo=NULL" + condizione);
    });
}

// What happens to a Subentri or SubentriSaldi row depends on the person's role in it. Where the
// person is the owner the row goes; where tenant or usufructuary, it stays with that column set to
// null. Someone who owns one unit and rents another thus loses the first row, while the second
// keeps its owner. Entries are kept too, without the person.
bool CancellaDatiPersona(int id)
{
    if (id == 0)
        return false;
    const std::string persona = Id(id);
    return regole::InUnaTransazione([&] {
        // The owner's rows are deleted before the updates below, which therefore touch only rows
        // that belong to other owners.
        return CancellaDa({"RateTotali", "SaldiTabelle", "Solleciti", "Importi", "Interessi", "Totali", "TestiWEB"},
                          " where idPersona=" + persona) &&
               CancellaDa({"Subentri", "SubentriSaldi"}, " where idProprietario=" + persona) &&
               Esegui("delete from CoPersone where idPersonaMaster=" + persona + " or idPersonaSlave=" + persona) &&
               Esegui("update Subentri set idAffittuario=null where idAffittuario=" + persona) &&
               Esegui("update Subentri set idUsufruttuario=null where idUsufruttuario=" + persona) &&
               Esegui("update SubentriSaldi set idAffittuario=null where idAffittuario=" + persona) &&
               Esegui("update SubentriSaldi set idUsufruttuario=null where idUsufruttuario=" + persona) &&
               Esegui("update Movimenti set idPersona=NULL where idPersona=" + persona) &&
               Esegui("delete from PersoneAssemblea where idPersona=" + persona);
    });
}
