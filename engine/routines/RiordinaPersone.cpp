/*
 * Rewrites Persone.Ordine for one condominium in two passes inside a single transaction. The first
 * pass follows the list built by ElencoPersone for the chosen order, and the second adds the
 * persons that list did not reach. Both feed the same Numerazione, which remembers who has a
 * number and what the last number was, so the second pass continues where the first stopped. A
 * failed step makes the later ones be skipped and ends in a rollback.
 */
#include "engine/routines/RiordinaPersone.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/Intestazione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"

#include <memory>
#include <set>
#include <string>

using vornbase::clsString;

namespace {

// Hands out numbers and queues the updates that store them. Numerati and n must outlive Esegui,
// because the second pass relies on both.
struct Numerazione {
    std::set<int> Numerati;
    vornbase::clsCStrings Comandi;
    int n = 0;

    void Numera(int id)
    {
        // An id of 0 stands for nobody, and a person met again keeps the first number: ids 7, 9, 7
        // give 7=1 and 9=2.
        if (id == 0 || !Numerati.insert(id).second)
            return;
        ++n;
        Comandi.AddCopies(clsString::FromStdString("update Persone set Ordine=" + std::to_string(n) +
                                                   " where idPersona=" + std::to_string(id)),
                          1);
        if (n % 32 == 0)
            condavero::AvanzaProgresso();
    }
    bool Esegui()
    {
        // An empty queue is a success, as when the second pass finds nobody left. The queue is
        // then cleared so that the next batch does not run these updates again.
        const bool ok = Comandi.Count() == 0 || DbExecuteStrings(Comandi) >= 0;
        Comandi.Clear();
        return ok;
    }
};

// Builds the query for the first pass; alfabetico wins when both flags are set. The rows may
// repeat a person, once for each unit or co-person, and the caller deals with that.
std::string ElencoPersone(bool alfabetico, bool perGruppi)
{
    const std::string condominio = std::to_string(Gestione.idCondominio);
    vornbase::clsCStrings nome;
    nome.AddCopies(clsString("Persone.NomePrivacy"), 1);
    nome.AddCopies(clsString("Persone.Nominativo"), 1);
    const std::string select = "select distinct Persone.idPersona,Persone.bCoPersone,CoPersone.idPersonaSlave," +
                               sqlEngine->SqlConcat(nome) + " as PerNome";
    // One person can match through any of the three roles on a unit. The joins are left joins, so
    // a unit with nobody still gives a row, with a null person.
    const std::string j = " left join Persone on Persone.idPersona=Unita.idProprietarioUni or "
                          "Persone.idPersona=Unita.idAffittuarioUni or Persone.idPersona=Unita.idUsufruttuarioUni "
                          "left join CoPersone on Persone.idPersona=CoPersone.idPersonaMaster";
    if (alfabetico)
        return select + " from Persone left join CoPersone on Persone.idPersona=CoPersone.idPersonaMaster where "
                        "Persone.idCondominio=" + condominio + " order by PerNome";
    if (perGruppi) {
        // A distinct selection sorts by what it selects: the path's sort key among them.
        const std::string o = "PercorsoOrdine,Unita.Ordine,Persone.Tipo,GruppiUnita.idGruppoUnita";
        // The path followed by % matches the main group itself and whatever lies below it in the
        // tree.
        const std::string percorso = PercorsoGruppoPrincipale(Gestione).ToStdString();
        return select + "," + sqlEngine->SqlBinaryOrder("Gruppi.Path") +
               " as PercorsoOrdine,Unita.Ordine,Persone.Tipo,GruppiUnita.idGruppoUnita from Gruppi left join "
               "GruppiUnita on Gruppi.idGruppo=GruppiUnita.idGruppo left join Unita on "
               "GruppiUnita.idUnita=Unita.idUnita" + j + " where Gruppi.idCondominio=" + condominio +
               " and Gruppi.Path like " + condavero::StringaSqlSeparata(percorso + "%", false) + " order by " + o +
               ",PerNome";
    }
    // These columns are both selected and sorted by, since a distinct selection can be ordered
    // only by what it selects.
    const std::string o = "Unita.Ordine,Unita.idUnita";
    return select + "," + o + " from Unita" + j + " where Unita.idCondominio=" + condominio + " order by " + o +
           ",PerNome";
}

}  // namespace

void RiordinaPersone(bool alfabetico, bool perGruppi)
{
    const char* parole = alfabetico ? "al Nominativo" : perGruppi ? "al Gruppo" : "all'Interno";
    if (condavero::MostraMessageBox(std::string("Vuoi riordinare le Persone in base ") + parole + "?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES) {
        const std::string condominio = std::to_string(Gestione.idCondominio);
        clsTransaction transazione(*sqlEngine);
        condavero::MostraAvanzamento(clsString("1/4 ricerca..."));
        // Old positions are cleared first, and rows already at 0 are not written again.
        bool ok = DbExecute("update Persone set Ordine=0 where Ordine<>0 and idCondominio=" + condominio) >= 0;
        Numerazione numerazione;
        std::unique_ptr<db::TDataSet> elenco(ok ? DbQuery(ElencoPersone(alfabetico, perGruppi), true) : nullptr);
        ok = ok && elenco != nullptr;
        if (ok) {
            condavero::MostraAvanzamento(clsString("Elenco le Persone..."));
            int precedente = 0;
            int slavePrecedente = 0;
            // Rows (4,6) and (4,8), a master with two co-persons, give 4=1, 6=2, 8=3: the second
            // row repeats the master, so just its co-person is numbered. A co-person who already
            // has a number from an earlier row keeps it. The comparisons with the previous row
            // merely save calls, as Numera drops repeats anyway.
            for (; !elenco->Eof(); elenco->Next()) {
                const int persona = GetFieldAsInt(elenco.get(), "idPersona");
                if (persona != precedente)
                    numerazione.Numera(persona);
                precedente = persona;
                const int slave = GetFieldAsInt(elenco.get(), "idPersonaSlave");
                if (slave != slavePrecedente)
                    numerazione.Numera(slave);
                slavePrecedente = slave;
            }
            // The list is closed before the queued updates run.
            elenco.reset();
            condavero::MostraAvanzamento(clsString("2/4 riordino in base ") + parole + "...");
            ok = numerazione.Esegui();
        }
        // Reads all the persons of the condominium, but those already numbered are passed over.
        // After 20 numbered persons the first one left over gets 21; the query sets no order among
        // them.
        std::unique_ptr<db::TDataSet> altre(
            ok ? DbQuery("select idPersona from Persone where idCondominio=" + condominio, true) : nullptr);
        ok = ok && altre != nullptr;
        if (ok) {
            condavero::MostraAvanzamento(clsString("3/4 ricerca altre Persone.."));
            for (; !altre->Eof(); altre->Next())
                numerazione.Numera(GetFieldAsInt(altre.get(), "idPersona"));
            altre.reset();
            condavero::MostraAvanzamento(clsString("4/4 riordino altre Persone..."));
            ok = numerazione.Esegui();
        }
        // Commit is not attempted once a step has failed. Whichever step it was, the cleared
        // positions are rolled back with the rest.
        if (!ok || !transazione.Commit()) {
            transazione.Rollback();
            condavero::MostraEsito(false);
            condavero::MostraMessaggio(clsString("Non riesco a leggere l'elenco delle Persone: l'ordine \xE8 rimasto "
                                                 "quello di prima."),
                                       true, false);
            return;
        }
    }
    condavero::MostraEsito(true);
    condavero::MostraMessaggio(clsString("Fatto!"), false, false);
}
