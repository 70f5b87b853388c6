#pragma once
// Field and data-set utilities of the forms and data modules: setters by name with the null rules, copies between
// data sets, editing states, the shared opening counted in Tag, positioning, address blocks and whole files kept in
// a text field. Texts are Windows-1252. A null or closed data set makes a setter or a copy do nothing; a name the
// data set lacks raises its field-not-found error.
#include "engine/platform/db/Currency.h"

#include <string>

namespace db {
class TDataSet;
class TDataSource;
class TField;
}  // namespace db

namespace vornbase {
class clsCStrings;
class clsString;
class clsStrings;
}  // namespace vornbase

void SetFieldAsInt(db::TDataSet* dataSet, const std::string& name, int value);
// 0 clears the field.
void SetFieldAsId(db::TDataSet* dataSet, const std::string& name, int value);
void SetFieldAsFloat(db::TDataSet* dataSet, const std::string& name, double value);
void SetFieldAsCurrency(db::TDataSet* dataSet, const std::string& name, db::Currency value);
void SetFieldAsBool(db::TDataSet* dataSet, const std::string& name, bool value);
void SetFieldAsString(db::TDataSet* dataSet, const std::string& name, const std::string& value);
void SetFieldAsClsString(db::TDataSet* dataSet, const std::string& name, const vornbase::clsString& value);
// The zero character stores an empty text.
void SetFieldAsChar(db::TDataSet* dataSet, const std::string& name, char value);
// Exactly 0 clears the field.
void SetFieldAsDateTime(db::TDataSet* dataSet, const std::string& name, double value);

// "dd/mm/yy"; empty for a null or closed data set, a null field or the date 0.
std::string GetFieldAsShortDateText(db::TDataSet* dataSet, const std::string& name);
// Nothing for an empty name or a null or closed data set.
void ClearField(db::TDataSet* dataSet, const std::string& name);
bool IsNumericField(const db::TField* field);

// The source at its current record onto the destination's, which is being edited or inserted: a null source value
// clears the destination field. Copies only when the destination is open and the source not null; true always.
bool CopyFieldAs(db::TDataSet* source, const std::string& sourceName, db::TDataSet* destination,
                 const std::string& destinationName);
bool CopyField(db::TDataSet* source, const std::string& name, db::TDataSet* destination);
// Comma lists; an empty or missing destination name copies onto the source's name.
bool CopyFields(db::TDataSet* source, const std::string& sourceNames, db::TDataSet* destination,
                const std::string& destinationNames);
// From the source's current record (to its end with all): each record appended to the destination, every field
// copied but the skipped ones, under its renamed name when a map is given; the key field then set to the key value.
bool CopyRecords(db::TDataSet* source, db::TDataSet* destination, const vornbase::clsCStrings& skipNames, bool post,
                 bool all, const vornbase::clsStrings* renameMap, const std::string& keyFieldName, int keyValue);

bool IsEditing(db::TDataSet* dataSet);
bool EditRecord(db::TDataSet* dataSet);
bool AppendRecord(db::TDataSet* dataSet);
bool PostIfEditing(db::TDataSet* dataSet);
bool PostDataSource(db::TDataSource* source);
bool ReopenDataSet(db::TDataSet* dataSet);

// Shared opening of a data-module table: Tag counts its users. Failures are swallowed.
void UseDataSet(db::TDataSet* dataSet);
void ReleaseDataSet(db::TDataSet* dataSet);
// Reopens the data set on the record it was on (by its identity key), or opens it.
void RefreshDataSet(db::TDataSet* dataSet);

// False when the record is not there (the position is then unchanged) or the data set fails (traced).
[[nodiscard]] bool LocateId(db::TDataSet* dataSet, const std::string& keyName, int id);
// Back on the record with the id after a reopening; one gone meanwhile leaves the data set where it stands and a
// trace under the caller's name. Id 0 does nothing.
void TornaSuId(db::TDataSet* dataSet, const std::string& keyName, int id, const char* where);
// Letter case ignored.
[[nodiscard]] bool LocateText(db::TDataSet* dataSet, const std::string& name, const std::string& text);
// The value of the data set's identity key on the current record, its name in fieldName; 0 when closed, at its
// beginning or end, or without such a key.
int GetAutoIncValue(db::TDataSet* dataSet, std::string& fieldName);
// The same on any current record, the first and the last included; 0 when closed, empty or without such a key.
int ChiaveRecordCorrente(db::TDataSet* dataSet, std::string& fieldName);

// Name (when a name field is given), address lines, then postcode, town and " (province)".
std::string TestoIndirizzo(db::TDataSet* dataSet, const std::string& nameField);

// The file's bytes compressed and in Base64 lines of 76 characters; false (field cleared) when it cannot be read.
bool CaricaCampoDaFile(db::TDataSet* dataSet, const vornbase::clsString& fieldName,
                       const vornbase::clsString& fileName);
vornbase::clsString ContenutoCampoFile(db::TDataSet* dataSet, const vornbase::clsString& fieldName);
