#pragma once
// What every grid report of the statements shares: the catalogue of the report classes with their print modules
// and variants, the styles kept by name in the report's handle block, the walk over a query's rows with its end
// pass, the opening of a query whose refusal is said, and the registration with the print factory.
#include "VornBase/clsString.h"

#include "platform/db/Currency.h"
#include "print/preview/SlotStili.h"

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
void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice = 1364);
// The handle kept for the name.
int Stile(const clsStampaBaseCondavero& stampa, const char* nome);

// Runs `passo` for each row of the query in order (fine false, the row current) and once more past the last
// row (fine true), so that the code that closes the groups of a row also closes the last ones; a false answer
// stops the walk. The main window's progress advances once per row. A null query gives the end pass alone.
void ScorriRighe(db::TDataSet* righe, const std::function<bool(bool fine)>& passo);

// A forward-only query of the statements; when the database refuses it the user is shown the database's text
// and the answer is null, so that the report prints no totals that look real.
std::unique_ptr<db::TDataSet> ApriRighe(const std::string& sql);

// The comma-separated sort keys of an "order by", each with its nulls first on every database.
std::string OrdineNullPrima(const std::string& chiavi);

// An amount with two decimals and '.' between thousands, with " €" when asked.
vornbase::clsString TestoImporto(db::Currency importo, bool euro);
// The ids as decimal text joined by ",".
std::string TestoIds(const vornbase::clsCInts& ids);
