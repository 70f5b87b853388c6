#include "engine/state/SceltaSql.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngine.h"

#include "engine/VornBase/clsCStrings.h"

namespace scelta_sql {

const clsGestione* Contesto()
{
    return dynamic_cast<const clsGestione*>(condavero::clsVCLApplication::Application());
}

std::string Id(int id)
{
    return std::to_string(id);
}

std::string Concat(std::initializer_list<std::string> pezzi)
{
    vornbase::clsCStrings elenco;
    for (const std::string& pezzo : pezzi)
        elenco.Add(new vornbase::clsString(pezzo.c_str()));
    return sqlEngine->SqlConcat(elenco);
}

std::string Data(const std::string& colonna)
{
    return sqlEngine->SqlDateToText(colonna, false);
}

}  // namespace scelta_sql
