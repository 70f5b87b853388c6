#pragma once
// The codes of the withholding-tax rows made uniform.

// Every row of MovCU: CU01 in capitals (blanks only: null), a null CU07 set to 0, a CU06, CU34 or CU35 of 0 set to
// null; rows with nothing to change are not written. A table that cannot be read is passed over; a row that cannot
// be written raises.
void NormalizzaCodiciMovCU();
