#pragma once
#include "platform/db/TDataSet.h"

namespace vcl {

// Runs `read` with the data set's fields on row `recNo`, without moving its cursor.
template <class Read> void ReadRow(db::TDataSet& set, int recNo, Read&& read)
{
    const db::TBookmark mark = set.GetBookmark();
    set.DisableControls();
    set.SetRecNo(recNo);
    read();
    set.GotoBookmark(mark);
    set.EnableControls();
}

}  // namespace vcl
