#pragma once
// What the withholding-tax reports share: their registration with the print factory, the styles kept by name in
// the report's handle block, the opening of a query whose refusal is said with the database's text, the nine
// amounts of a withholding line and the forms in which amounts and periods are written.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "screen/print/preview/RigheStampa.h"
#include "screen/print/preview/SlotStili.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TfrmAnteprima;
class clsStampaBaseCondavero;

namespace db {
class TDataSet;
}

// Binds every report class built here to the print factory by its name.
void RegistraStampeFiscali();
// A new report of that class; null for a class not built here.
std::unique_ptr<clsStampaBaseCondavero> CreaStampaFiscale(const vornbase::clsString& classe,
                                                           TfrmAnteprima* anteprima, int id);

namespace fiscali {

// The print module of the F24 forms.
inline constexpr const char* kModuloF24 = "F24";

int IndiceStile(const char* nome);
// Asks the report's device for each style (created with the frame word when missing) and keeps its handle.
void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice = kCorniceStile);
int Stile(const clsStampaBaseCondavero& stampa, const char* nome);

// The rows a report reads, shared by every report library.
using ::ApriRighe;
using ::SegnalaErrore;

// The amounts of a withholding line: withheld, paid to the treasury, still to pay; taxable, exempt, VAT; net due
// to the supplier, paid to the supplier, still to pay to the supplier.
using Importi = std::array<db::Currency, 9>;
Importi ImportiRitenuta(db::Currency ritenuta, db::Currency pagatoRit, db::Currency imponibile, db::Currency esente,
                        db::Currency iva, db::Currency importo, db::Currency pagato);
void Somma(Importi& totale, const Importi& voce);
// Nine cells, or three with each group of three stacked by "§"; every amount with two decimals and the euro sign.
std::vector<vornbase::clsString> CelleImporti(const Importi& importi, bool espanso);

// Two decimals after a comma, no thousands separator, a leading minus: 1234,50.
vornbase::clsString ImportoModulo(double importo);
// The field read as a floating amount, 0 when null.
double ImportoCampo(db::TDataSet* riga, const char* campo);
// The field's text trimmed and in capitals; empty when null.
vornbase::clsString CampoMaiuscolo(db::TDataSet* riga, const char* campo);
// The day of a date field without its time; 0 when null or unreadable.
double GiornoCampo(db::TDataSet* riga, const char* campo);
// The number with at least that many digits, zeros in front.
vornbase::clsString Cifre(long long numero, int cifre);

// Today by the fiscal files' clock, as a day.
db::TDateTime Oggi();

// The month before the one of the date: the last day of the date's month less 31 days.
std::pair<int, int> AnnoMesePrecedente(db::TDateTime oggi);
// The period of a month of a year; a month outside 1 to 12 is the whole year.
std::pair<db::TDateTime, db::TDateTime> PeriodoMese(int anno, int mese);
// The date column of the ledger entries that may select the older summary's period, as the column is named; empty
// for any other text.
std::string CampoDataAmmesso(const std::string& testo);

// The shipped cells of a tax-form module: written with the module row when the row is missing; the module's id.
int AssicuraModuloFiscale(const vornbase::clsString& nome);

}  // namespace fiscali
