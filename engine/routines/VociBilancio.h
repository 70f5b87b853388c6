#pragma once
// The balance-sheet and income-statement items of a year: the default items, their removal, the simple income
// statement, and the check and correction of the balances carried from a previous management account.
#include <string>
#include <vector>

// The kinds of item printed on the balance sheet that the year lacks (bank balances apart), then a "Saldo " item of
// kind 'O' for each account of the condominium without one; then every chapter's item is assigned again. One
// transaction; the number of items made.
int CreaVociPredefinite(int idCondominio, int idEsercizio);
// Every item of the year and the chapters' links to them; one transaction.
void EliminaVociEsercizio(int idEsercizio);

// Replaces the year's income statement: with the accounts, an opening and a closing item per account (negative
// order, first), the item of the payments of previous years, one item per table but those of type 'S', each chapter
// on its table's item. One transaction: a failure leaves the old statement.
void CreaContoEconomicoSemplice(int idCondominio, int idEsercizio, bool conConti);

// The year's balance movements: their closing balance in the management account they were carried from, as
// `SaldoPrec`; only those typed by hand (no origin) or no longer equal to it, at four decimals.
std::string TestoSqlVerificaSaldi(int idEsercizio);
// The statement that sets the movement to its balance of origin.
std::string TestoCorrezioneSaldo(int idMovimento, double saldoPrecedente);
// Runs the statements in one transaction; false, with nothing kept, when one fails.
[[nodiscard]] bool EseguiCorrezioniSaldi(const std::vector<std::string>& correzioni);
