#pragma once
// What every grid report of the statements shares: the catalogue of the report classes with their print modules
// and variants, the styles kept by name in the report's handle block, the walk over a query's rows with its end
// pass, the opening of a query whose refusal is said, and the registration with the print factory.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "screen/print/preview/RigheStampa.h"
#include "screen/print/preview/SlotStili.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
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

// One report class: its name, the class it derives from, its print module (empty for an abstract family base)
// and its variant number.
struct VoceCatalogo {
    const char* Classe;
    const char* Base;
    const char* Modulo;
    int Variante;
};

// Every report class of the statements, buildable here or not.
std::span<const VoceCatalogo> CatalogoStampe();
// The entry of a class name (compared without regard to case); null when none.
const VoceCatalogo* CercaCatalogo(const vornbase::clsString& classe);
// A new report of that class; null for a class not built here or abstract.
std::unique_ptr<clsStampaBaseCondavero> CreaStampaRendiconto(const vornbase::clsString& classe,
                                                             TfrmAnteprima* anteprima, int id);
// Binds every class built here to the print factory by its name.
void RegistraStampeRendiconti();

// The slot of a style name in the report's handle block; the standard names keep the base's slots.
int IndiceStile(const char* nome);
// Asks the report's device for each style (created with the frame word when missing) and keeps its handle.
void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice = kCorniceStile);
// Asks for the style, made as a copy of the model when missing, and keeps its handle.
void ChiediStileSimile(clsStampaBaseCondavero& stampa, const char* nome, const char* modello);
// The handle kept for the name.
int Stile(const clsStampaBaseCondavero& stampa, const char* nome);

// The comma-separated sort keys of an "order by", each with its nulls first on every database.
std::string OrdineNullPrima(const std::string& chiavi);

// The whole day of a date field; 0 when null.
db::TDateTime GiornoCampo(db::TDataSet* riga, const char* campo);

// An amount with two decimals and '.' between thousands, with " €" when asked.
vornbase::clsString TestoImporto(db::Currency importo, bool euro);
