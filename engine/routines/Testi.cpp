/*
 * Appends a dated text to the texts table owned by the main data module. With no data module or no
 * such table it returns silently, so callers get no sign that nothing was saved.
 */
#include "engine/routines/Testi.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"

void SalvaTesto(const vornbase::clsString& tipo, const vornbase::clsString& testo)
{
    auto* testi = damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblTesti") : nullptr;
    if (testi == nullptr)
        return;
    // The table is opened on first use and left open, so later calls go straight to Append.
    if (!testi->Active())
        testi->Open();
    testi->Append();
    SetFieldAsDateTime(testi, "DataTesto", condavero::Adesso().Val);
    SetFieldAsClsString(testi, "Tipo", tipo);
    SetFieldAsClsString(testi, "Testo", testo);
    testi->Post();
}
