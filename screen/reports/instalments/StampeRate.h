#pragma once
// What the instalment and payment reports share: their registration with the print factory, the styles kept by
// name in the report's handle block, the variables defined with their defaults, the opening of a query whose
// refusal is said with the status "Errore", and the walk over a query's rows with its end pass.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"
#include "screen/print/preview/RigheStampa.h"
#include "screen/print/preview/SlotStili.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class TfrmAnteprima;
class clsStampaBaseCondavero;

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCInts;
}

// Binds every report class built here to the print factory by its name.
void RegistraStampeRate();
// A new report of that class; null for a class not built here.
std::unique_ptr<clsStampaBaseCondavero> CreaStampaRate(const vornbase::clsString& classe, TfrmAnteprima* anteprima,
                                                        int id);

namespace rate {

// A query the database refused, its text already shown: the build stops there.
struct QueryRifiutata {};

// The slot of a style name in the report's handle block; the standard names keep the base's slots.
int IndiceStile(const char* nome);
// Asks the report's device for each style (created with the frame word when missing) and keeps its handle.
void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice = kCorniceStile);
// The handle kept for the name.
int Stile(const clsStampaBaseCondavero& stampa, const char* nome);
// Defines each variable with its default text when it is missing.
using ::DichiaraVariabili;

// The rows a report reads, shared by every report library.
using ::ApriRighe;
using ::ScorriRighe;
using ::SegnalaErrore;
using ::TestoIds;

// The day number of a date field, time dropped; 0 when null.
double Giorno(db::TDataSet* riga, const char* campo);
// An amount with two decimals and '.' between thousands, with " €" when asked.
vornbase::clsString Importo(db::Currency importo, bool euro);

}  // namespace rate
