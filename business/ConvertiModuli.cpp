/*
 * Walks the Moduli table and rewrites in place the configurations still held as brace text.
 */
#include "business/ConvertiModuli.h"

#include "common/Progress.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/TDataSet.h"

#include "VornBase/clsString.h"
#include "VornBase/clsXML.h"

#include <memory>

using vornbase::clsString;

void ConvertiModuli()
{
    // Must run before the loop overwrites Configurazione; the null test keeps a later run from
    // replacing the first copy with converted text.
    DbExecute("update Moduli set ConfigurazioneOld=Configurazione where ConfigurazioneOld is null");
    const std::unique_ptr<db::TDataSet> moduli(DbTable("Moduli", true));
    for (; moduli != nullptr && !moduli->Eof(); moduli->Next()) {
        condavero::MostraAvanzamento(GetFieldAsString(moduli.get(), "Nome"), 0, false);
        clsString testo = GetFieldAsString(moduli.get(), "Configurazione");
        testo.Trim();
        // Also makes the run repeatable: a converted row no longer starts with a brace and is
        // passed over.
        if (testo.Left(1) != clsString("{"))
            continue;
        testo.ModuleTextToXml(0);
        vornbase::clsXML radice;
        radice.Parse(testo);
        moduli->Edit();
        SetFieldAsClsString(moduli.get(), "Configurazione", radice.ToText(clsString(), true));
        moduli->Post();
    }
}
