#pragma once
// What the binding of the data sets' rules shares: calculated fields declared once, tables found by name, the
// question box and the error message.
#include <functional>
#include <string>

namespace db {
class TADOTable;
class TDataModule;
class TDataSet;
class TField;
}  // namespace db

namespace vornbase {
class clsString;
}

namespace regole {

void Calcolato(db::TDataSet* dataSet, const char* nome);
// The table of the module; raises when the module has none of that name.
db::TADOTable* Tabella(const db::TDataModule& modulo, const char* nome);
// The question box with Yes, No and Cancel; true for Yes.
bool Conferma(const std::string& testo, bool secondoPredefinito);
void Errore(const vornbase::clsString& testo);
void Errore(const std::string& testo);
// The defaults of a new deadline: dated today and signalled, with no days of notice.
void ValoriNuovaScadenza(db::TDataSet* scadenza);
// The deadline's registration as shown beside it, "date account", into its calMovCC; nothing without one.
void RegistrazioneScadenza(db::TDataSet* scadenza);
// Binds a field's validation each time the data set opens (its fields are made then).
void SuValidazione(db::TDataSet* dataSet, const char* campo, std::function<void(db::TField*)> gestore);

}  // namespace regole
