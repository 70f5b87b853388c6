/*
 * Rebuilds SQL views that select the rows of a table whose key column equals a value of the
 * current context. CreaVisteContesto drops the old views, has the engine prepare the context
 * function, then builds one CREATE VIEW from each row of kViews. EliminaVisteContesto can also run
 * alone and takes its names from kDropOrder, a separate list. Neither function returns an outcome.
 */
#include "engine/data/ContextViews.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"

namespace {

struct ContextView {
    const char* Name;
    const char* Table;
    const char* Column;
    // Argument given to context_id; views filtering on the same column share it: 1 for
    // idCondominio, 5 for idEsercizio, 9 for idGestione.
    int Position;
    // Appended after the closing parenthesis, so it must bring its own space and operator: WHERE
    // (idGestione = context_id(9)) and Tipo=0.
    const char* Extra;
};

// In the order of creation.
constexpr ContextView kViews[] = {
    {"ViewCapitoliEsercizio", "Capitoli", "idEsercizio", 5, ""},
    {"ViewTabelleEsercizio", "Tabelle", "idEsercizio", 5, ""},
    {"ViewMovimentiGestione", "Movimenti", "idGestione", 9, ""},
    {"ViewMovimentiGestionePrev", "Movimenti", "idGestione", 9, " and Tipo=0"},
    {"ViewMovimentiGestioneCons", "Movimenti", "idGestione", 9, " and Tipo=1"},
    {"ViewMovimentiEsercizio", "Movimenti", "idEsercizio", 5, ""},
    {"ViewMovCCCondominio", "MovCC", "idCondominio", 1, ""},
    {"ViewMovCCEsercizio", "MovCC", "idEsercizio", 5, ""},
    {"ViewMovCUEsercizio", "MovCU", "idEsercizio", 5, ""},
    {"ViewPersoneCondominio", "Persone", "idCondominio", 1, ""},
    {"ViewLettureEsercizio", "Letture", "idEsercizio", 5, ""},
};

// Must hold the same names as kViews: a view missing here would survive the drop, and its CREATE
// VIEW would then fail because the name is taken.
constexpr const char* kDropOrder =
    "ViewCapitoliEsercizio,ViewTabelleEsercizio,ViewMovimentiGestione,ViewMovimentiGestionePrev,"
    "ViewMovimentiGestioneCons,ViewMovimentiEsercizio,ViewPersoneCondominio,ViewMovCCCondominio,ViewMovCCEsercizio,"
    "ViewLettureEsercizio,ViewMovCUEsercizio";

}  // namespace

void EliminaVisteContesto()
{
    condavero::MostraAvanzamento(vornbase::clsString("Elimino viste SQL..."));
    const std::string names = kDropOrder;
    for (std::size_t start = 0; start < names.size();) {
        std::size_t end = names.find(',', start);
        // The last name has no comma after it: end becomes the length, start then passes it and
        // the loop stops.
        if (end == std::string::npos)
            end = names.size();
        EsitoTollerato(EseguiSql("DROP VIEW IF EXISTS " + names.substr(start, end - start)), "EliminaVisteContesto");
        start = end + 1;
    }
}

void CreaVisteContesto()
{
    using condavero::MostraAvanzamento;
    condavero::clsMouseWait wait;
    // The drop has to come first, since the statements below are plain CREATE VIEW, without OR
    // REPLACE.
    EliminaVisteContesto();
    MostraAvanzamento(vornbase::clsString("Creo viste SQL..."));
    // Without the context function every view below fails, and says so.
    if (!sqlEngine->PrepareContextViews())
        vornbase::TracciaErrore("CreaVisteContesto", sqlEngine->LastError());
    // A view kept by a refused drop still serves (on a read-only archive, above all); a missing one fails the
    // queries that read it, which tell their own error.
    for (const ContextView& view : kViews)
        EsitoTollerato(EseguiSql(std::string("CREATE VIEW ") + view.Name + " AS SELECT * FROM " + view.Table +
                                 " WHERE (" + view.Column + " = context_id(" + std::to_string(view.Position) + "))" +
                                 view.Extra),
                       "CreaVisteContesto");
    condavero::MostraEsito(true);
}

vornbase::clsString VersioneProgramma()
{
    return vornbase::clsString("2025127301");
}
