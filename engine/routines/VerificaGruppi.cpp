// The check of the groups that the allocation needs: one principal group and each unit once per tree of groups.
#include "engine/routines/Subentri.h"

#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Progress.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <map>

using vornbase::clsString;

namespace {

// The first component of a dotted path, leading dots dropped; a dot between single quotes does not count.
std::string RadicePercorso(const std::string& percorso)
{
    // "..A.B" gives "A", while "'A.B'.C" gives "'A.B'", since the quotes stay in the result. A
    // path that is empty or made of dots alone gives an empty string.
    std::size_t i = 0;
    while (i < percorso.size() && percorso[i] == '.')
        ++i;
    bool virgolette = false;
    std::string radice;
    for (; i < percorso.size(); ++i) {
        if (percorso[i] == '\'')
            virgolette = !virgolette;
        else if (percorso[i] == '.' && !virgolette)
            break;
        radice.push_back(percorso[i]);
    }
    return radice;
}

}  // namespace

// Returns 1 when the check passes, or when neither the argument nor g names a condominium, and 0
// when it fails. It can also write: a principal group picked by the user is marked in Gruppi
// before the units are read.
int VerificaGruppi(clsGestione& g, int idCondominio)
{
    condavero::AvanzaProgresso();
    if (idCondominio == 0)
        idCondominio = g.idCondominio;
    if (idCondominio == 0)
        return 1;
    const std::string C = std::to_string(idCondominio);
    const std::string T = sqlEngine->SqlTrue();
    if (recalc::SelezionaIntero("select idGruppo from Gruppi where idCondominio=" + C + " and bPrincipale=" + T) ==
        0) {
        // An unattended run asks nobody: the missing group is reported.
        const int scelto = g.Opzioni.bIntestazione ? 0 : ScegliGruppo(nullptr, nullptr, clsString("Principale"), clsString());
        if (scelto <= 0) {
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Devi selezionare il Gruppo Principale! (pulsante \"gruppi\")"));
            return 0;
        }
        recalc::Esegui("update Gruppi set bPrincipale=" + T + " where idGruppo=" + std::to_string(scelto));
    }
    ScriviLogRicalcolo(clsString("Verifica unit\xE0 dei gruppi..."));
    int risultato = 1;
    std::map<std::string, clsString> visti;
    // The query has no order, so which of two clashing groups counts as the first depends on the
    // database.
    recalc::Righe r("select Gruppi.Nome as gGruppo,Gruppi.Path as gPath,GruppiUnita.idUnita as gIdUnita,Unita.Sigla "
                    "as gSigla from GruppiUnita left join Gruppi on GruppiUnita.idGruppo=Gruppi.idGruppo left join "
                    "Unita on GruppiUnita.idUnita=Unita.idUnita where Gruppi.idCondominio=" + C);
    for (; !r.Eof(); r.Next()) {
        // Unit 7 in groups with paths A.B and A.C gives "A:7" twice and is an error; in A.B and
        // D.C it gives "A:7" and "D:7" and is allowed.
        const std::string chiave = RadicePercorso(r.GetAnsiString("gPath")) + ":" + std::to_string(r.GetInt("gIdUnita"));
        // emplace keeps the first group's name when the key exists, so a later clash is reported
        // against that first group.
        const auto [it, nuovo] = visti.emplace(chiave, r.GetString("gGruppo"));
        if (nuovo)
            continue;
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("L'unit\xE0 '") + r.GetString("gSigla") +
                                                   "' non pu\xF2 appartenere sia al gruppo '" +
                                                   r.GetString("gGruppo") + "' che al gruppo '" + it->second + "'");
        // The loop goes on, so one run reports every clash.
        risultato = 0;
    }
    return risultato;
}
