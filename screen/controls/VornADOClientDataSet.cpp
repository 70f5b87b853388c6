/*
 * Sets up a client-side data set with batch locking and empties it row by row while its bound
 * controls are switched off.
 */
#include "screen/controls/VornADOClientDataSet.h"

namespace condavero {

TVornADOClientDataSet::TVornADOClientDataSet()
{
    CursorLocation = db::TCursorLocation::clUseClient;
    LockType = db::TLockType::ltBatchOptimistic;
}

void TVornADOClientDataSet::EmptyDataSet()
{
    DisableControls();
    try {
        // Returns to the first record after each deletion, wherever Delete left the cursor.
        for (First(); !Eof(); First())
            Delete();
    } catch (...) {
        // The controls must come back on before the error goes further.
        EnableControls();
        throw;
    }
    EnableControls();
}

}  // namespace condavero
