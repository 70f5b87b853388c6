#pragma once
// Readers of one field of a data set's current record by name, with fixed answers for a missing or closed data
// set and for a null field. A name that an open data set lacks raises the field-not-found error, uncaught.
#include "engine/platform/db/Currency.h"

#include <string>

namespace db {
class TDataSet;
class TField;
}  // namespace db

namespace vornbase {
class clsDateTime;
class clsString;
}  // namespace vornbase

// True for an empty name, a missing or closed data set, or a null value.
bool IsFieldNull(db::TDataSet* dataSet, const std::string& name);
// The field as an amount in ten-thousandths; when that read fails, its floating value scaled; 0 without a field.
db::Currency DbFieldCurrency(db::TField* field);

int GetFieldAsInt(db::TDataSet* dataSet, const std::string& name);
// The text (Windows-1252) with blanks removed at both ends.
vornbase::clsString GetFieldAsString(db::TDataSet* dataSet, const std::string& name);
db::Currency GetFieldAsCurrency(db::TDataSet* dataSet, const std::string& name);
// A null value gives the current date and time with mode 1, else the empty date.
vornbase::clsDateTime GetFieldAsDateTime(db::TDataSet* dataSet, const std::string& name, int mode);
bool GetFieldAsBool(db::TDataSet* dataSet, const std::string& name);
