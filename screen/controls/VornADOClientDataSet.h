#pragma once
// A data set holding its records on the client: changes reach the database only through UpdateBatch.
#include "engine/platform/db/ADO.h"

namespace condavero {

class TVornADOClientDataSet : public db::TADODataSet {
public:
    TVornADOClientDataSet();

    // Deletes every record, from the first, in the rows held; the set stays open.
    void EmptyDataSet();
};

}  // namespace condavero
