#pragma once
// What the registry and meeting reports share: their registration with the print factory, the styles kept by name
// in the report's handle block and the rows they read.
#include "screen/print/preview/RigheStampa.h"
#include "screen/print/preview/SlotStili.h"

#include <initializer_list>
#include <memory>
#include <string>

class TfrmAnteprima;
class clsStampaBaseCondavero;

namespace db {
class TDataSet;
}

namespace vornbase {
class clsString;
}

// Binds every report class built here to the print factory by its name.
void RegistraStampeAnagrafiche();
// A new report of that class; null for a class not built here.
std::unique_ptr<clsStampaBaseCondavero> CreaStampaAnagrafica(const vornbase::clsString& classe,
                                                              TfrmAnteprima* anteprima, int id);

namespace anagrafiche {

// Frame options of a style whose texts stand flush left whatever they hold.
inline constexpr int kSinistra = 1364;

// Asks the report's device for each style (created with the frame word when missing) and keeps its handle.
void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice = kCorniceStile);
// Asks for the style, made as a copy of the model when missing, and keeps its handle.
void ChiediStileSimile(clsStampaBaseCondavero& stampa, const char* nome, const char* modello);
// The handle kept for the name.
int Stile(const clsStampaBaseCondavero& stampa, const char* nome);

using ::ApriRighe;
using ::DichiaraVariabili;
using ::ScorriRighe;
using ::SegnalaErrore;
using ::TestoIds;

// A query the database refused, its text already shown: the build stops there.
struct QueryRifiutata {};
// The query's rows; throws QueryRifiutata when the database refuses it.
std::unique_ptr<db::TDataSet> Righe(const std::string& sql);
// The field as a number; 0 when null.
double Numero(db::TDataSet* riga, const char* campo);
// The day number of a date field, time dropped; 0 when null.
double Giorno(db::TDataSet* riga, const char* campo);
// The date field as "dd/mm/yyyy", or "dd/mm/yy" when short; empty when null.
vornbase::clsString TestoGiorno(db::TDataSet* riga, const char* campo, bool breve);
// The time of day of the field as "hh:mm:ss"; empty when null or midnight.
vornbase::clsString TestoOraCampo(db::TDataSet* riga, const char* campo);
// The meetings table of the condominium's module stands on the printed meeting, as a form on it shows it; false when
// the table is closed or holds no such meeting.
bool PosizionaAssemblea(int idAssemblea);

}  // namespace anagrafiche
