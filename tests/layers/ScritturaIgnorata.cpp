// Writing calls whose failure is left unread: the project's compile options refuse each of them.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SchemaEdit.h"
#include "engine/schema/LaterFrame.h"

void Scrivi(const vornbase::clsCStrings& elenco, const vornbase::clsCInts& ids)
{
    DbExecute("delete from Letture");
    DbExecuteStr(vornbase::clsString("delete from Letture"));
    EseguiSql("delete from Letture");
    DbExecuteStrings(elenco);
    schema::EseguiSql("delete from Letture");
    DbExecuteByIds("delete from Letture where idLettura in(#ids#)", ids, 50);
}
