// Writing calls whose failure is left unread: the project's compile options refuse each of them.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/schema/LaterFrame.h"

void Scrivi(const vornbase::clsCStrings& elenco)
{
    DbExecute("delete from Letture");
    DbExecuteStr(vornbase::clsString("delete from Letture"));
    EseguiSql("delete from Letture");
    DbExecuteStrings(elenco);
    schema::EseguiSql("delete from Letture");
}
