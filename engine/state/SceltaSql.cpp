/*
 * Builds pieces of SQL text and runs none of them. Concat, SeNonVuoto, Unisci and Data rely on the
 * global sqlEngine for the database's own syntax, so it must be set before they are called.
 */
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

std::string SeNonVuoto(const std::string& prima, const std::string& parte, const std::string& dopo)
{
    return "(case when coalesce(trim(" + parte + "),'')<>'' then " + Concat({prima, parte, dopo}) + " else '' end)";
}

std::string Unisci(const std::string& separatore, std::initializer_list<std::string> parti)
{
    std::string letterale = "'";
    // Quotes are doubled for the SQL literal only; the cut below counts the plain separator. With
    // " - ", three characters long, the text is taken from position 4: " - A - B" gives "A - B",
    // and all parts blank give nothing.
    for (const char c : separatore)
        letterale += c == '\'' ? std::string("''") : std::string(1, c);
    letterale += "'";
    vornbase::clsCStrings pezzi;
    for (const std::string& parte : parti)
        pezzi.Add(new vornbase::clsString(SeNonVuoto(letterale, parte).c_str()));
    // Each part comes with the separator before it: the first one's is cut off.
    return "substr(" + sqlEngine->SqlConcat(pezzi) + "," + std::to_string(separatore.size() + 1) + ")";
}

std::string Data(const std::string& colonna)
{
    return sqlEngine->SqlDateToText(colonna, false);
}

}  // namespace scelta_sql
