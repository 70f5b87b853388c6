#pragma once
// The work of two main-window commands once the user has chosen: moving actual entries between management
// accounts and copying an account's registrations to the clipboard.

namespace vornbase {
class clsCInts;
}

// The entries, those derived from them and their e-invoices moved from one management account to the other, 50
// ids a statement, in one unit of work: a statement refused leaves everything where it was and shows the
// database's text. The actual-entries table of the year is closed meanwhile. True when moved.
bool SpostaMovimenti(int idGestioneDa, int idGestioneA, const vornbase::clsCInts& ids);
// The account's registrations on the clipboard as tab-separated lines (heading, one line a registration, totals),
// then the count shown; the number of registrations.
int CopiaRegistrazioniConto(int idConto);
