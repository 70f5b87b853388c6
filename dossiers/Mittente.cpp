/*
 * Defines the sender step as a no-op that leaves the data set untouched.
 */
#include "dossiers/Mittente.h"

void ImpostaMittenteFascicolo(db::TDataSet*) {}
