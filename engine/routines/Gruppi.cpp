/*
 * Keeps the groups of units consistent: it detects a unit held twice in one tree, merges groups
 * with equal units and ties membership changes to the unit's group count. Most of this rests on
 * the dotted Path, which must be up to date before branches are compared, so the merge and the
 * membership check call AggiornaPercorsiGruppi when they need it. AccorpaGruppiDuplicati runs
 * AccorpaGruppi inside a transaction, and that in turn compares the lists UnitaDelRamoGruppo
 * returns.
 */
#include "engine/routines/Gruppi.h"

#include "engine/state/Gestione.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsString.h"

#include <exception>
#include <memory>

namespace {

// The condition that keeps the groups of the branch whose root has the path.
std::string CondizioneRamo(const std::string& percorso)
{
    // The point before the wildcard keeps siblings out: for path 1.2 the condition takes 1.2 and
    // 1.2.5 but not 1.20. The outer parentheses let callers join it to other conditions with
    // "and".
    return "(Gruppi.Path=" + DbString(vornbase::clsString::FromStdString(percorso)) + " or Gruppi.Path like " +
           DbString(vornbase::clsString::FromStdString(percorso + ".%")) + ")";
}

// The in-memory twin of CondizioneRamo. Two empty paths are equal and so count as the same branch.
bool SottoIlRamo(const std::string& percorso, const std::string& radice)
{
    return percorso == radice || percorso.rfind(radice + ".", 0) == 0;
}

// Trimmed, so that a path of blanks reads as empty, which VerificaUnitaInGruppo takes as a path
// still to be built.
std::string PercorsoGruppo(int idGruppo)
{
    return vornbase::clsString::FromStdString(
               SelectString("select Path from Gruppi where idGruppo=" + regole::Id(idGruppo)))
        .Trim()
        .ToStdString();
}

bool AccorpaGruppi(int idCondominio)
{
    // Both the reading order and the test for nested groups use Path, so the paths are refreshed
    // first.
    AggiornaPercorsiGruppi(idCondominio);
    std::vector<clsReplaceGruppi> tenuti;
    {
        // Rows without a path come first, then binary path order, where a path precedes the longer
        // ones that begin with it. A parent is therefore read before its descendants, and testing
        // the new group against the kept ones in one direction is enough. The enclosing block
        // releases the data set before the updates start.
        std::unique_ptr<db::TDataSet> gruppi(DbQuery(
            "select idGruppo,Path,Nome from Gruppi where idCondominio=" + regole::Id(idCondominio) +
                " order by (Path is not null)," + sqlEngine->SqlBinaryOrder("Path") +
                ",(Ordine is not null),Ordine,idGruppo",
            false));
        if (gruppi == nullptr)
            return false;
        for (; !gruppi->Eof(); gruppi->Next()) {
            clsReplaceGruppi gruppo;
            gruppo.idGruppo = GetFieldAsInt(gruppi.get(), "idGruppo");
            if (gruppo.idGruppo == 0)
                continue;
            gruppo.Path = GetFieldAsString(gruppi.get(), "Path").ToStdString();
            gruppo.Nome = GetFieldAsString(gruppi.get(), "Nome").ToStdString();
            UnitaDelRamoGruppo(gruppo.idGruppo, gruppo.UnitaRamo);
            clsReplaceGruppi* uguale = nullptr;
            // Groups without units are never merged; otherwise all the empty ones would match each
            // other. The lists arrive sorted, so comparing them element by element compares the
            // memberships, repeats included: 3,3,5 differs from 3,5.
            if (!gruppo.UnitaRamo.empty())
                for (clsReplaceGruppi& tenuto : tenuti)
                    if (!SottoIlRamo(gruppo.Path, tenuto.Path) && tenuto.UnitaRamo == gruppo.UnitaRamo) {
                        // The pointer into the vector stays valid because the vector grows only
                        // when no match was found.
                        uguale = &tenuto;
                        break;
                    }
            if (uguale != nullptr)
                uguale->Sostituiti.push_back(gruppo.idGruppo);
            else
                tenuti.push_back(std::move(gruppo));
        }
    }
    // If groups 4, 7 and 9 on separate branches all hold units 3 and 5, group 4 is kept with 7 and
    // 9 in Sostituiti, and references to 7 or 9 become 4.
    for (const clsReplaceGruppi& tenuto : tenuti) {
        if (tenuto.Sostituiti.empty())
            continue;
        const std::string k = regole::Id(tenuto.idGruppo);
        const std::string l = regole::Elenco(tenuto.Sostituiti);
        // A new column that refers to a group must be added here, or its rows would keep the id of
        // a deleted group. GruppiUnita is absent because the kept branch already holds the same
        // units, so the merged groups' memberships are deleted instead.
        for (const auto& [tabella, colonna] :
             {std::pair{"Gruppi", "idBase"}, std::pair{"Capitoli", "idGruppo"}, std::pair{"Unita", "idGruppoUni"},
              std::pair{"Manutenzioni", "idGruppo"}, std::pair{"Importi", "idGruppo"}, std::pair{"Totali", "idGruppo"},
              std::pair{"SubentriSaldi", "idGruppo"}, std::pair{"SaldiTabelle", "idGruppo"}})
            if (!regole::Esegui(std::string("update ") + tabella + " set " + colonna + "=" + k + " where " + colonna +
                                " in(" + l + ")"))
                return false;
        if (!regole::Esegui("delete from GruppiUnita where idGruppo in(" + l + ")") ||
            !regole::Esegui("delete from Gruppi where idGruppo in(" + l + ")"))
            return false;
    }
    // The groups moved under the kept ones take their new paths now.
    AggiornaPercorsiGruppi(idCondominio);
    return true;
}

}  // namespace

void LegaNumeroGruppi(db::TDataSet* membri)
{
    const auto conta = [](db::TDataSet* ds, bool menoUno) {
        if (const int unita = GetFieldAsInt(ds, "idUnita"); unita != 0 && !AggiornaNumGruppi(unita, menoUno))
            throw db::EDatabaseError("Non riesco ad aggiornare il numero dei gruppi dell'unit\xE0: " +
                                     sqlEngine->LastError());
    };
    // The previous handler is copied into the new one before being replaced, so calling this twice
    // on one data set would run the count twice.
    membri->AfterPost = [prima = membri->AfterPost, conta](db::TDataSet* ds) {
        if (prima)
            prima(ds);
        conta(ds, false);
    };
    // Hooked before the delete because idUnita must still be read from the row; as the row still
    // exists at that point, the count is asked to leave one out.
    membri->BeforeDelete = [prima = membri->BeforeDelete, conta](db::TDataSet* ds) {
        if (prima)
            prima(ds);
        conta(ds, true);
    };
}

bool VerificaUnitaInGruppo(int idUnita, int idGruppo)
{
    if (idUnita == 0 || idGruppo == 0)
        return false;
    std::string percorso = PercorsoGruppo(idGruppo);
    if (percorso.empty()) {
        AggiornaPercorsiGruppi(Gestione.idCondominio);
        percorso = PercorsoGruppo(idGruppo);
    }
    // Without a path there is no tree to search, so the unit may join without a question.
    if (percorso.empty())
        return true;
    // The root is the path up to its first point, so 12.7.3 gives 12; a path without points is its
    // own root. The search starts at position 1, so a leading point is not taken as the end.
    const std::string radice = percorso.substr(0, percorso.find('.', 1));
    std::unique_ptr<db::TDataSet> altro(DbQuery(
        "select Gruppi.Nome,idGruppoUnita from Gruppi inner join GruppiUnita on Gruppi.idGruppo=GruppiUnita.idGruppo "
        "where GruppiUnita.idUnita=" + regole::Id(idUnita) + " and " + CondizioneRamo(radice) +
            " and Gruppi.idGruppo<>" + regole::Id(idGruppo) +
            " and Gruppi.idCondominio=(select g.idCondominio from Gruppi g where g.idGruppo=" + regole::Id(idGruppo) +
            ")",
        true));
    // Only the first membership found is put to the user, even if several other groups of the tree
    // hold the unit.
    if (altro == nullptr || altro->Eof())
        return true;
    const std::string nome = GetFieldAsString(altro.get(), "Nome").ToStdString();
    const int appartenenza = GetFieldAsInt(altro.get(), "idGruppoUnita");
    // The name and id are already copied, so the data set can be closed before the question waits
    // for the user.
    altro.reset();
    const int risposta = condavero::MostraMessageBox(
        "Questa unit\xE0 appartiene gi\xE0 a '" + nome + "'!\n\nLa tolgo da '" + nome + "'?", false,
        vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
    if (risposta == vcl::IDCANCEL)
        return false;
    if (risposta == vcl::IDYES)
        return regole::Esegui("delete from GruppiUnita where idGruppoUnita=" + regole::Id(appartenenza));
    return true;
}

int UnitaDelRamoGruppo(int idGruppo, std::vector<int>& unita)
{
    unita.clear();
    int condominio = 0;
    std::string percorso;
    {
        std::unique_ptr<db::TDataSet> gruppo(
            DbQuery("select idCondominio,Path from Gruppi where idGruppo=" + regole::Id(idGruppo), true));
        if (gruppo == nullptr || gruppo->Eof())
            return 0;
        condominio = GetFieldAsInt(gruppo.get(), "idCondominio");
        percorso = GetFieldAsString(gruppo.get(), "Path").ToStdString();
    }
    if (condominio == 0)
        return 0;
    // A group without a path yet is a branch of its own.
    const std::string ramo = percorso.empty() ? "Gruppi.idGruppo=" + regole::Id(idGruppo) : CondizioneRamo(percorso);
    // The ascending order is required by AccorpaGruppi, which compares two branches as plain
    // lists.
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select GruppiUnita.idUnita from Gruppi inner join GruppiUnita on Gruppi.idGruppo=GruppiUnita.idGruppo where "
        "Gruppi.idCondominio=" + regole::Id(condominio) + " and " + ramo + " order by GruppiUnita.idUnita",
        true));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        unita.push_back(GetFieldAsInt(righe.get(), "idUnita"));
    return static_cast<int>(unita.size());
}

int AccorpaGruppiDuplicati(int idCondominio)
{
    if (sqlEngine == nullptr)
        return 0;
    // An exception gives the same 0 as a failed statement, so callers need not catch anything from
    // the merge.
    try {
        return RunInTransaction(*sqlEngine, [idCondominio] { return AccorpaGruppi(idCondominio); }) ? 1 : 0;
    }
    catch (const std::exception&) {
        return 0;
    }
}

// The list is not cleared first: given one with 2 entries and finding 3 persons, it returns 5.
int ElencoCoPersoneSlave(std::vector<int>& persone)
{
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select distinct idPersonaSlave from CoPersone where idCondominio=" +
                    regole::Id(Gestione.idCondominio) + " order by idPersonaSlave",
                true));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        persone.push_back(GetFieldAsInt(righe.get(), "idPersonaSlave"));
    return static_cast<int>(persone.size());
}
