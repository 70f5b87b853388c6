#pragma once
// Starting values of financial years and management accounts, the check of a year's dates, and the standard
// tables and first account of a new condominium's year.
#include <string>

namespace db {
class TDataSet;
}

void InizializzaEsercizio(db::TDataSet* dataSet);
// Before the post of a year row: its dates and interest end made consistent; dates that are new refused (raising
// the reason) when ControllaPeriodoEsercizio gives one.
void ControllaEsercizio(db::TDataSet* dataSet);
// Why a year of the condominium cannot run from inizio to fine (whole days of the data sets' scale): a date outside
// the years 1900-9999, an end before the start, or days in common with another of its years (the year idEsercizio
// itself left out), each year named; empty when it can.
std::string ControllaPeriodoEsercizio(int idCondominio, int idEsercizio, const std::string& descrizione,
                                      double inizio, double fine);
void InizializzaGestione(db::TDataSet* dataSet);
// The year row, the year module's table list and the management accounts, for the current year row.
void CompletaNuovoCondominio(db::TDataSet* esercizi, db::TDataSet* tabelle, db::TDataSet* gestioni);
