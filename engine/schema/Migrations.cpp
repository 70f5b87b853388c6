// The data migrations of two steps of the second unit: the bank and cash accounts with their register, and the
// withholding-tax reason of the register rows.
#include "engine/schema/Archive.h"

#include "engine/common/Progress.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/UpgradeStep.h"
#include "engine/VornBase/Traccia.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

std::string Replace(std::string text, const std::string& mark, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that contains the mark is not
    // replaced again and the loop ends.
    for (std::size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + value.size()))
        text.replace(pos, mark.size(), value);
    return text;
}

// A statement of a migration: one that fails ends the migration.
void Esegui(const std::string& sql)
{
    // A result of 0 ends the migration just as a negative one does.
    if (schema::StepExecute(sql) < 1)
        throw std::runtime_error("istruzione non riuscita: " + sql);
}

// Runs the migration whole or not at all, in one transaction of its own; inside a step, the step's operation holds
// it and undoes it on false. An exception ends it, keeping nothing: false.
[[nodiscard]] bool InTransaction(const std::function<void(clsEngine&)>& work)
{
    if (sqlEngine == nullptr || sqlEngine->GetConnection() == nullptr)
        return false;
    db::TADOConnection& connection = *sqlEngine->GetConnection();
    try {
        // With a transaction already open the work joins it, and committing is left to whoever
        // opened it.
        if (connection.InTransaction()) {
            work(*sqlEngine);
            return true;
        }
        clsTransaction scope(&connection);
        work(*sqlEngine);
        // A failed commit becomes an exception, so it is traced and answered with false like a
        // failed statement.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
        return true;
    } catch (const std::exception&) {
        // The scope has undone the migration.
        vornbase::TracciaEccezione("InTransaction");
        return false;
    }
}

}  // namespace

// The order of the inserts matters. The bank accounts come first because the register rows take
// idConto from them. The cash accounts come only after the register is filled: the joins match on
// idCondominio alone, so with two accounts per condominium ten movements would give twenty rows.
// The caller gets no result; a failure shows only in the trace.
void MigraContiCorrenti()
{
    condavero::clsMouseWait wait;
    condavero::AvanzaProgresso();
    // The step is kept before this runs: a migration that fails has left the trace and kept nothing.
    if (!InTransaction([](clsEngine& engine) {
        // The accounts have no balance column yet when this runs: the balance is left out.
        Esegui("insert into Conti(idCondominio,idBanca,Nome,Tipo,IBAN) select idCondominio,idBanca,"
               "'Conto corrente'," +
               engine.SqlInt(0) + ",IBAN from Condomini");
        Esegui(
            "insert into MovCC(idCondominio,idCausale,idConto,Data,Importo,Valuta,Divisa,Descrizione) "
            "select MovConti.idCondominio,MovConti.idCausale,Conti.idConto,MovConti.Data," +
            engine.SqlNumeric("MovConti.Importo", false) +
            ",MovConti.Data,MovConti.Valuta,MovConti.Descrizione from MovConti left join Conti on "
            "MovConti.idCondominio=Conti.idCondominio where MovConti.idMovimento is NULL");
        // The #Data# mark fills both Data and Valuta, while the movement's own Valuta goes into
        // Divisa. The conditions on Capitoli.Tipo and on the amount drop movements without a
        // chapter and those whose amount is zero or null.
        const std::string form =
            "insert into MovCC(idCondominio,idMovimento,idCausale,idConto,idGestione,Data,Importo,Valuta,Divisa,"
            "Descrizione) select Gestioni.idCondominio,Movimenti.idMovimento,#idCausale#,Conti.idConto,"
            "Movimenti.idGestione,#Data#," +
            engine.SqlNumeric("#Importo#", false) +
            ",#Data#,Movimenti.Valuta,Capitoli.Nome from Movimenti left join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo left join Gestioni on Movimenti.idGestione=Gestioni.idGestione "
            "left join Conti on Gestioni.idCondominio=Conti.idCondominio where #Importo#<>0 and "
            "Movimenti.Derivato=0 and Movimenti.Tipo=1 and Capitoli.Tipo in(#TipiCapitolo#)";
        auto copy = [&](const std::string& reason, const std::string& kinds, const std::string& amount,
                        const std::string& date) {
            const int idCausale = SelectInt("select idCausale from Causali where lower(Nome) like '" + reason + "'");
            std::string sql = Replace(form, "#idCausale#", engine.SqlInt(idCausale));
            sql = Replace(sql, "#TipiCapitolo#", kinds);
            sql = Replace(sql, "#Importo#", amount);
            Esegui(Replace(sql, "#Data#", date));
        };
        condavero::AvanzaProgresso();
        // Chapters of kind U are entered with what was paid and when. A movement with Importo 100
        // and Pagato 60 gives a row of 60, and one with Pagato 0 gives none. The other kinds below
        // use Importo and Data.
        copy("dare", "'U'", "Movimenti.Pagato", "Movimenti.DataPagamento");
        condavero::AvanzaProgresso();
        copy("avere", "'E','V','P','B','R','A','O'", "Movimenti.Importo", "Movimenti.Data");
        Esegui("insert into Conti(idCondominio,Nome,Tipo) select idCondominio,'Cassa contanti'," + engine.SqlInt(1) +
               " from Condomini");
        // The updates are collected first and run after the data set is closed, so no statement
        // runs while it is being read. Tipo 0 sets idConto and any other value idCassa: account 7
        // of condominium 3 with Tipo 1 gives "set idCassa=7 where idCondominio=3".
        std::vector<std::string> updates;
        clsSmartDataSet accounts("select idCondominio,idConto,Tipo from Conti", false);
        for (; !accounts.Eof(); accounts.Next()) {
            condavero::AvanzaProgresso();
            updates.push_back("update Condomini set " +
                              std::string(accounts.GetInt("Tipo") != 0 ? "idCassa" : "idConto") + "=" +
                              std::to_string(accounts.GetInt("idConto")) +
                              " where idCondominio=" + std::to_string(accounts.GetInt("idCondominio")));
        }
        accounts.Close();
        for (const std::string& update : updates)
            Esegui(update);
    }))
        vornbase::TracciaErrore("MigraContiCorrenti", "conti correnti non creati");
}

bool AssegnaCausaleRitenuta()
{
    return InTransaction([](clsEngine& engine) {
        // With several reasons marked as withholding, the order makes the lowest idCausale come
        // first.
        const int idCausale = SelectInt("select idCausale from Causali where bRitenuta=" + engine.SqlTrue() +
                                                " order by idCausale");
        // No such reason means nothing to assign, which counts as success.
        if (idCausale == 0)
            return;
        // A register row is recognised by its amount: for a movement with Ritenuta 20, its row of
        // 20 is taken and its row of 80 is left alone.
        clsSmartDataSet query(
            "select idMovCC from MovCC inner join Movimenti on "
            "MovCC.idMovimento=Movimenti.idMovimento where Movimenti.Derivato=0 and "
            "Movimenti.Ritenuta<>0 and MovCC.Importo=Movimenti.Ritenuta",
            false);
        if (query.GetDataSet() == nullptr)
            return;
        condavero::AvanzaProgresso();
        std::string ids;
        for (; !query.Eof(); query.Next()) {
            if (!ids.empty())
                ids += ',';
            ids += std::to_string(query.GetInt("idMovCC"));
        }
        query.Close();
        condavero::AvanzaProgresso();
        // Ids 4 and 9 give "in(4,9)"; without ids the list would be an empty "in()", which is not
        // valid on every database, so the update is left out.
        if (!ids.empty())
            Esegui("update MovCC set idCausale=" + std::to_string(idCausale) + " where idMovCC in(" + ids + ")");
    });
}
