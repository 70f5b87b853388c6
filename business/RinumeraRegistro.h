#pragma once
// The progressive numbers of the current-account register.

// Numbers the registrations from 1 within each financial year of their condominium, in date order, and records the
// year in each; only the current year's unless every condominium is asked. The number of registrations rewritten,
// or -1 when the rewrite failed: then nothing is changed and the failure is in the recalculation log.
int RinumeraRegistroCC(bool tutti);
