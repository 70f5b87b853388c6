#pragma once
// The timing test of the data-access routines: the ledger entries read through each of the field readers.

namespace condavero {

// Reads every ledger entry three ways (every field by position, every field by name as text, the amounts by name)
// and shows the count and the milliseconds of each reading.
void TestDatiAccesso();

}  // namespace condavero
