#pragma once
// What the posting rules share: statements that must succeed (a refused one raises, so the post or deletion they
// belong to is undone whole), money arithmetic in ten-thousandths, whole days.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/Value.h"

#include "engine/VornBase/clsString.h"

#include <string>
#include <utility>
#include <vector>

// Runs the statement; a refusal raises the database's error.
void EseguiRegola(const std::string& sql);
// The same with the values bound to the names of its text (":id").
void EseguiRegola(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori);
// Product and quotient of amounts, truncated toward zero; the quotient by zero raises.
db::Currency ProdottoImporti(db::Currency a, db::Currency b);
db::Currency QuozienteImporti(db::Currency dividendo, db::Currency divisore);
db::Currency ImportoIntero(int valore);
// To cents, halves away from zero (a credit note rounds as its opposite).
db::Currency CentesimiSimmetrici(db::Currency importo);
// The whole days of the date.
db::TDateTime SoloData(db::TDateTime data);
db::TDateTime SoloData(double data);
// The text without leading and trailing blanks.
vornbase::clsString SenzaSpazi(vornbase::clsString testo);

namespace db {
class TDataSet;
}

// Adds a calculated text field the data set does not have yet (before it is opened).
void CampoCalcolatoRegola(db::TDataSet* dataSet, const char* nome);
// The whole days of a date field; 0 when empty or missing.
db::TDateTime DataCampo(db::TDataSet* dataSet, const std::string& campo);
// Field access that treats a field the data set lacks as 0 or empty and does not write it (one rule serves data
// sets over different tables).
int CampoInt(db::TDataSet* dataSet, const std::string& campo);
bool CampoBool(db::TDataSet* dataSet, const std::string& campo);
db::Currency CampoImporto(db::TDataSet* dataSet, const std::string& campo);
vornbase::clsString CampoTesto(db::TDataSet* dataSet, const std::string& campo);
void ImpostaInt(db::TDataSet* dataSet, const std::string& campo, int valore);
void ImpostaId(db::TDataSet* dataSet, const std::string& campo, int valore);
void ImpostaBool(db::TDataSet* dataSet, const std::string& campo, bool valore);
void ImpostaData(db::TDataSet* dataSet, const std::string& campo, db::TDateTime valore);
void ImpostaTesto(db::TDataSet* dataSet, const std::string& campo, const vornbase::clsString& valore);
// Reads the current row again before it is deleted (the rules may have written it since it was read), back on the
// row with the same key; raises when the row is gone.
void RileggiRiga(db::TDataSet* dataSet, const std::string& chiave);
// A date of the application object's context (a day as db::TDateTime counts it) as a date-time.
db::TDateTime DataContesto(double seriale);
