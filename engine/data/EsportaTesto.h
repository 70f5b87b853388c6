#pragma once
// Text of records and data sets (for the clipboard and separated files). Texts are Windows-1252; a separator or
// quote character of 0 means none. The copy of a data grid is in screen/common/forms/EsportaGriglia.h.
#include "engine/platform/db/FieldType.h"

#include "engine/VornBase/clsString.h"

#include <string>

namespace db {
class TDataSet;
enum class TFieldKind;
}  // namespace db

namespace vornbase {
class clsCStrings;
}

// The current record: the listed fields (comma list; every field when empty) joined by the separator. A listed
// name the data set lacks raises its field-not-found error. Empty for a null or closed data set.
vornbase::clsString TestoRecord(db::TDataSet* dataSet, char separatore, const vornbase::clsString& campi, char quote,
                                bool bApostrophe);
// Appends the names of the fields of that type (ftUnknown: any) and kind; the list's count.
int CampiDataSet(db::TDataSet* dataSet, vornbase::clsCStrings& lista, db::TFieldType tipo, db::TFieldKind tipoCampo);
// One line per record, the header first with bHeader; the list's count. The data set ends on its first record.
int RigheDataSet(db::TDataSet* dataSet, vornbase::clsCStrings& lista, char separatore, const vornbase::clsString& campi,
                 char quote, bool bHeader, bool bApostrophe);
// The records as tab-separated lines joined with CR LF to the clipboard, then the message (when not empty); the
// number of lines, 0 after a failure.
int EsportaDataSetTesto(db::TDataSet* dataSet, const vornbase::clsString& campi, const std::string& messaggio,
                        bool bHeader);
