#pragma once
// Starting values of financial years and management accounts, the check of a year's dates, and the standard
// tables and first account of a new condominium's year.
namespace db {
class TDataSet;
}

void InizializzaEsercizio(db::TDataSet* dataSet);
void ControllaEsercizio(db::TDataSet* dataSet);
void InizializzaGestione(db::TDataSet* dataSet);
// The year row, the year module's table list and the management accounts, for the current year row.
void CompletaNuovoCondominio(db::TDataSet* esercizi, db::TDataSet* tabelle, db::TDataSet* gestioni);
