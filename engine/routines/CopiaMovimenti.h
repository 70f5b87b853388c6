#pragma once
// Copies of ledger entries and instalments between management accounts. Each copy asks all its questions first,
// then writes in one unit of work: whole or nothing, the database's text shown on a failure.
#include <string>
#include <utility>
#include <vector>

// Asks the two types and the source and destination condominium, year and account, then copies; 1 when a copy ran,
// 0 when the user stopped at a list or picker.
int CopiaMovimentiGuidata();
// The entries of type tipoDa of the source account the user picks, copied as type tipoA into the destination
// account and numbered from its counters. Between years a chapter goes to the destination year's chapter of the
// same name, else to the one the user picks (asked once per source chapter); an entry left without one is not
// copied. 1 when the copy ran (or nothing was picked), 0 when it failed.
int CopiaMovimenti(int tipoDa, int tipoA, int idCondominioDa, int idEsercizioDa, int idGestioneDa, int idCondominioA,
                   int idEsercizioA, int idGestioneA);
// The entries of the type of one account copied whole with their derived amounts into another of the same year, a
// few statements for them all: the chapters stay, the numbers go on from the destination's counter in the order of
// the source numbers. No question, inside the caller's unit of work; false when the database refused.
[[nodiscard]] bool CopiaTuttiMovimenti(int tipo, int idGestioneDa, int idGestioneA);
// The due dates and per-person instalments of another account into the current one; a year or account of 0 is
// asked. Refuses a blocked budget (state 2 or more). 1 when copied, 0 when refused, stopped or failed.
int CopiaRate(int idEsercizio, int idGestione);
// The due dates and their per-person instalments of one account appended to another, every column but the keys:
// no question, inside the caller's unit of work; false when the database refused.
[[nodiscard]] bool CopiaRateGestione(int idGestioneDa, int idGestioneA);
// The table's rows meeting the condition appended again, every column copied but the excluded ones and those set
// to the given SQL values; false when the database refused.
[[nodiscard]] bool CopiaRighe(const std::string& tabella, const std::string& condizione,
                              const std::vector<std::pair<std::string, std::string>>& valori,
                              const std::vector<std::string>& escluse);
