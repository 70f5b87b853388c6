/*
 * Sets up the entries form for the budget, picking its filter query before the layout is composed
 * and registering its two data sets before the base FormCreate runs.
 */
#include "screen/forms/accounting/MovimentiPreventivo.h"

#include "engine/state/DataModuli.h"
#include "screen/common/forms/Scheda.h"
#include "engine/platform/db/ADO.h"

namespace condavero {

TfrmMovimentiPreventivo::TfrmMovimentiPreventivo(QWidget* owner) : TfrmMovimenti(owner, 0)
{
    SetName(QStringLiteral("frmMovimentiPreventivo"));
    SetCaption(QStringLiteral("Movimenti Preventivo"));
    HelpKeyword = QStringLiteral("MovimentiPreventivo");
    // With no data module, sqlFiltro keeps what the base constructor left, and FormCreate
    // registers neither data set.
    if (damEsercizio != nullptr)
        sqlFiltro = damEsercizio->sqlFiltroMovPrev;
    ComponiGenerali({}, {});
}

TfrmMovimentiPreventivo::~TfrmMovimentiPreventivo()
{
    FormDestroy();
}

void TfrmMovimentiPreventivo::FormCreate()
{
    if (damEsercizio != nullptr) {
        RegistraDataSet(damEsercizio->tblMovimentiPreventivo);
        RegistraDataSet(damEsercizio->sqlFiltroMovPrev);
    }
    TfrmMovimenti::FormCreate();
}

}  // namespace condavero
