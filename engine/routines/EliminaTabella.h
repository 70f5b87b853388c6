#pragma once
// Deletes the current allocation table of the financial year with what belongs to it, after the confirmations;
// refuses a table that chapters still use.
void EliminaTabella();
