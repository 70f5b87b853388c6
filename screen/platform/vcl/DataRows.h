#pragma once
#include "engine/platform/db/TDataSet.h"

namespace vcl {

// Runs `read` with the data set's fields on row `recNo`, without moving its cursor or firing an event.
template <class Read> void ReadRow(db::TDataSet& set, int recNo, Read&& read)
{
    const db::TDisplayRecord row(set, recNo);
    read();
}

}  // namespace vcl
