#pragma once
// Quick receipts: the collected instalments, MAV or Freccia rows and payment slips chosen by the user, each
// registered as a receipt entry of its management account and linked to it.

// What is collected: instalments, MAV or Freccia rows, payment slips.
enum TipoIncassoRapido { kIncassoRate = 0, kIncassoMAV = 1, kIncassoBollettini = 2 };

// Shows the picker of that kind and registers a receipt for each row chosen, in the row's management account
// (made current; a row whose account cannot be made current is left out), linking the row to its entry. The
// number of receipts registered: 0 without a choice or for an unknown kind. A link that cannot be written undoes
// its receipt and raises.
int CollegaIncassiRate(int tipo);
