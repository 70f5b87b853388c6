// The checks of the registry that the allocation needs: one principal group and each unit once per tree of
// groups; ownership periods that follow each other over the whole year.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/routines/Passo.h"

#include <map>

using vornbase::clsString;

namespace {

// The first component of a dotted path, leading dots dropped; a dot between single quotes does not count.
std::string RadicePercorso(const std::string& percorso)
{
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

void ChiudiUltimoSubentro(const clsGestione& g, vornbase::clsCStrings& istruzioni, double al, int idSubentro)
{
    if (idSubentro != 0 && al < g.Fine)
        istruzioni.AddCopies(clsString(("update Subentri set UniAl=" + DbDateOrMax(db::TDateTime{g.Fine}, false) +
                                        " where idSubentro=" + std::to_string(idSubentro))
                                           .c_str()),
                             1);
}

}  // namespace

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
        if (scelto == 0) {
            g.LogRicalcolo(recalc::kLivelloErrore,
                           clsString("Devi selezionare il Gruppo Principale! (pulsante \"gruppi\")"));
            return 0;
        }
        recalc::Esegui("update Gruppi set bPrincipale=" + T + " where idGruppo=" + std::to_string(scelto));
    }
    ScriviLogRicalcolo(clsString("Verifica unit\xE0 dei gruppi..."));
    int risultato = 1;
    std::map<std::string, clsString> visti;
    recalc::Righe r("select Gruppi.Nome as gGruppo,Gruppi.Path as gPath,GruppiUnita.idUnita as gIdUnita,Unita.Sigla "
                    "as gSigla from GruppiUnita left join Gruppi on GruppiUnita.idGruppo=Gruppi.idGruppo left join "
                    "Unita on GruppiUnita.idUnita=Unita.idUnita where Gruppi.idCondominio=" + C);
    for (; !r.Eof(); r.Next()) {
        const std::string chiave = RadicePercorso(r.GetAnsiString("gPath")) + ":" + std::to_string(r.GetInt("gIdUnita"));
        const auto [it, nuovo] = visti.emplace(chiave, r.GetString("gGruppo"));
        if (nuovo)
            continue;
        g.LogRicalcolo(recalc::kLivelloErrore, clsString("L'unit\xE0 '") + r.GetString("gSigla") +
                                                   "' non pu\xF2 appartenere sia al gruppo '" +
                                                   r.GetString("gGruppo") + "' che al gruppo '" + it->second + "'");
        risultato = 0;
    }
    return risultato;
}

int VerificaSubentri(clsGestione& g)
{
    ScriviLogRicalcolo(clsString("Verifica Subentri"));
    const int esito = recalc::EseguiPasso(g, "Errore durante la Verifica dei Subentri", [&g] {
        recalc::Esegui("update Subentri set UniDal=" + DbDate(db::TDateTime{2}, false) + " where UniDal is null");
        vornbase::clsCStrings istruzioni;
        int unitaPrima = 0;
        int subentroPrima = 0;
        double alPrima = 0;
        {
            recalc::Righe r("select Subentri.idSubentro,Subentri.idUnita,Subentri.idProprietario,Subentri.UniDal,"
                            "Subentri.UniAl,Unita.idCondominio,Unita.Interno from Subentri left join Unita on "
                            "Subentri.idUnita=Unita.idUnita where Unita.idCondominio=" +
                            std::to_string(g.idCondominio) + " order by Subentri.idUnita,UniDal,idSubentro");
            bool primaRiga = true;
            for (; !r.Eof(); r.Next()) {
                const int unita = r.GetInt("idUnita");
                const int subentro = r.GetInt("idSubentro");
                const double dal = r.GetDate("UniDal", 0);
                if (!primaRiga && unita == unitaPrima) {
                    if (dal - 1 != alPrima && subentroPrima != 0)
                        istruzioni.AddCopies(clsString(("update Subentri set UniAl=" +
                                                        DbDateOrMax(db::TDateTime{dal - 1}, false) +
                                                        " where idSubentro=" + std::to_string(subentroPrima))
                                                           .c_str()),
                                             1);
                } else {
                    if (r.GetInt("idProprietario") == 0)
                        g.LogRicalcolo(recalc::kLivelloErrore, clsString("L'interno ") + r.GetString("Interno") +
                                                                   " (#" + unita + ") non ha il Proprietario!");
                    if (dal > g.Inizio)
                        istruzioni.AddCopies(clsString(("update Subentri set UniDal=" +
                                                        DbDateOrNull(db::TDateTime{g.Inizio}, false) +
                                                        " where idSubentro=" + std::to_string(subentro))
                                                           .c_str()),
                                             1);
                    ChiudiUltimoSubentro(g, istruzioni, alPrima, subentroPrima);
                }
                primaRiga = false;
                unitaPrima = unita;
                subentroPrima = subentro;
                alPrima = r.GetDate("UniAl", 0);
            }
        }
        ChiudiUltimoSubentro(g, istruzioni, alPrima, subentroPrima);
        recalc::EseguiLista(istruzioni);
        return 1;
    });
    if (esito == 1)
        ScriviLogRicalcolo(clsString("Subentri ok"));
    return esito;
}
