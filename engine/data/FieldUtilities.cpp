/*
 * Writes, copies and refreshes the records of data sets and finds the key of the current one. The
 * setters end in SetField, which does not start editing: EditRecord or AppendRecord comes before
 * them and PostIfEditing after. RefreshDataSet notes the key through ChiaveRecordCorrente, opens
 * the data set again and returns with TornaSuId, while UseDataSet and ReleaseDataSet count the
 * users in the data set's Tag. Texts arrive as Windows-1252 and are stored as UTF-8.
 */
#include "engine/data/FieldUtilities.h"

#include "engine/common/Utilitiescomuni.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/TextFold.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace {

bool Open(const db::TDataSet* dataSet)
{
    return dataSet != nullptr && dataSet->Active();
}

// Fields hold UTF-8; the program's texts are Windows-1252.
std::string ToField(const std::string& text)
{
    vornbase::clsString bytes;
    bytes.AssignBytes(text.data(), static_cast<int>(text.size()));
    const vornbase::clsString utf8 = bytes.ToUtf8();
    return std::string(utf8.Text(), static_cast<std::size_t>(utf8.Length()));
}

// The explicit length keeps a text whole even if it holds zero bytes.
std::string Std(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// A null or closed data set is passed over without an error, while an unknown name in an open one
// raises from FieldByName.
template <class Assign>
void SetField(db::TDataSet* dataSet, const std::string& name, Assign&& assign)
{
    if (Open(dataSet))
        assign(*dataSet->FieldByName(name));
}

bool Editing(const db::TDataSet& dataSet)
{
    return dataSet.State() == db::TDataSetState::dsEdit || dataSet.State() == db::TDataSetState::dsInsert;
}

// The key column of the data set's base table when it is a single integer column; a view without a key of its own
// gives the key of the table its rows come from.
std::string IdentityColumn(db::TCustomADODataSet& data)
{
    db::TADOConnection* connection = data.Connection();
    if (connection == nullptr)
        return {};
    // For a table component CommandText is the name of the table; otherwise it is a query, which
    // has to be wrapped as a subquery.
    const bool table = dynamic_cast<db::TADOTable*>(&data) != nullptr;
    // No rows: only the description of the columns and where they come from.
    const std::string sql = table ? "select * from " + data.CommandText() + " limit 0"
                                  : "select * from (" + data.CommandText() + ") q limit 0";
    try {
        // Inside a caller's transaction a failure must not spoil it.
        std::optional<clsTransaction> guard;
        // On PostgreSQL a failed statement blocks the rest of its transaction, and the guard's
        // scope confines that. It is not committed, as the query changes nothing.
        if (connection->InTransaction())
            guard.emplace(connection);
        // The data set's own parameters go along, because its text may refer to them.
        const db::ResultSet rs = connection->Query(sql, data.Parameters.ToParams());
        // Each table's key is asked once.
        std::map<std::string, std::vector<std::string>> keys;
        // The reference stays valid while other keys are added, since a std::map does not move its
        // elements.
        const auto keyOf = [&](const std::string& base) -> const std::vector<std::string>& {
            auto found = keys.find(base);
            if (found == keys.end())
                found = keys.emplace(base, connection->GetDriver().PrimaryKey(base)).first;
            return found->second;
        };
        // A table with a key of its own counts as the base of all its columns. A view has none, so
        // each column is judged by the table it comes from.
        const bool ownKey = table && !keyOf(data.CommandText()).empty();
        for (const db::ColumnInfo& column : rs.Columns) {
            const std::string base = ownKey ? data.CommandText() : column.BaseTable;
            // A computed column has no base table and cannot be the key.
            if (base.empty())
                continue;
            const std::vector<std::string>& key = keyOf(base);
            const std::string& name = column.BaseColumn.empty() ? column.Name : column.BaseColumn;
            // The comparison uses the name in the base table, the answer the name in the data set:
            // if a query selects id as codice, the key id matches and codice is returned. A key of
            // several columns does not match, and the first fitting column wins. That it holds
            // integers is tested by ChiaveRecordCorrente.
            if (key.size() == 1 && db::CompareTextNoCase(key.front(), name) == 0)
                return column.Name;
        }
    } catch (const std::exception&) {
        // A text that cannot be described has no identity key to give.
        vornbase::TracciaEccezione("IdentityColumn");
    }
    return {};
}

}  // namespace

void SetFieldAsInt(db::TDataSet* dataSet, const std::string& name, int value)
{
    SetField(dataSet, name, [&](db::TField& field) { field.SetAsInteger(value); });
}

// An id of 0 means no reference and is stored as null, so that no row points to a key 0.
void SetFieldAsId(db::TDataSet* dataSet, const std::string& name, int value)
{
    if (value == 0)
        ClearField(dataSet, name);
    else
        SetFieldAsInt(dataSet, name, value);
}

void SetFieldAsFloat(db::TDataSet* dataSet, const std::string& name, double value)
{
    SetField(dataSet, name, [&](db::TField& field) { field.SetAsFloat(value); });
}

void SetFieldAsCurrency(db::TDataSet* dataSet, const std::string& name, db::Currency value)
{
    SetField(dataSet, name, [&](db::TField& field) { field.SetAsCurrency(value); });
}

void SetFieldAsBool(db::TDataSet* dataSet, const std::string& name, bool value)
{
    SetField(dataSet, name, [&](db::TField& field) { field.SetAsBoolean(value); });
}

// The value must be Windows-1252: a text that is already UTF-8 would be converted twice and its
// accented letters spoiled.
void SetFieldAsString(db::TDataSet* dataSet, const std::string& name, const std::string& value)
{
    SetField(dataSet, name, [&](db::TField& field) { field.SetAsString(ToField(value)); });
}

void SetFieldAsClsString(db::TDataSet* dataSet, const std::string& name, const vornbase::clsString& value)
{
    SetFieldAsString(dataSet, name, Std(value));
}

// A zero character becomes an empty text, not a text made of one zero byte.
void SetFieldAsChar(db::TDataSet* dataSet, const std::string& name, char value)
{
    SetFieldAsString(dataSet, name, value == '\0' ? std::string() : std::string(1, value));
}

// A zero serial means no date and is stored as null.
void SetFieldAsDateTime(db::TDataSet* dataSet, const std::string& name, double value)
{
    if (value == 0)
        ClearField(dataSet, name);
    else
        SetField(dataSet, name, [&](db::TField& field) { field.SetAsDateTime(db::TDateTime{value}); });
}

std::string GetFieldAsShortDateText(db::TDataSet* dataSet, const std::string& name)
{
    if (!Open(dataSet))
        return {};
    const db::TField* field = dataSet->FieldByName(name);
    if (field->IsNull())
        return {};
    const db::TDateTime date = field->AsDateTime();
    // The whole part of the serial is the day, so 0.75, a time without a date, gives an empty text
    // just as a null does.
    if (static_cast<long long>(date.Val) == 0)
        return {};
    const db::DateParts p = db::DecodeDateTime(date);
    char text[16];
    // 5 March 2024 gives 05/03/24. Only two digits of the year remain, so the text cannot be
    // turned back into a date with certainty.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", p.Day, p.Month, p.Year % 100);
    return text;
}

// An empty name is ignored here, while SetField would look it up. SetFieldAsId and
// SetFieldAsDateTime therefore accept an empty name only together with a zero value.
void ClearField(db::TDataSet* dataSet, const std::string& name)
{
    if (!name.empty())
        SetField(dataSet, name, [](db::TField& field) { field.Clear(); });
}

// TestoRecord relies on this to leave the apostrophe off numbers when it writes all fields.
bool IsNumericField(const db::TField* field)
{
    if (field == nullptr)
        return false;
    const db::TFieldType type = field->DataType();
    return db::IsIntegerType(type) || type == db::TFieldType::ftFloat || type == db::TFieldType::ftBCD ||
           type == db::TFieldType::ftCurrency;
}

// Copies the value as it is, null included. The answer is true even when nothing was copied;
// CopyField and CopyFields test the data sets themselves in order to answer false.
bool CopyFieldAs(db::TDataSet* source, const std::string& sourceName, db::TDataSet* destination,
                 const std::string& destinationName)
{
    if (Open(destination) && source != nullptr)
        destination->FieldByName(destinationName)->SetValue(source->FieldByName(sourceName)->Value());
    return true;
}

bool CopyField(db::TDataSet* source, const std::string& name, db::TDataSet* destination)
{
    if (!Open(destination) || source == nullptr)
        return false;
    return CopyFieldAs(source, name, destination, name);
}

bool CopyFields(db::TDataSet* source, const std::string& sourceNames, db::TDataSet* destination,
                const std::string& destinationNames)
{
    if (!Open(destination) || source == nullptr)
        return false;
    // ProssimoElemento moves each position on, and the loop ends when the source's is no longer
    // positive. Both lists are read before an empty source name is skipped, so the pairs stay
    // aligned.
    int sourcePosition = 1;
    int destinationPosition = 1;
    while (sourcePosition > 0) {
        const std::string from = condavero::ProssimoElemento(sourceNames, ",", sourcePosition);
        std::string to = condavero::ProssimoElemento(destinationNames, ",", destinationPosition);
        if (from.empty())
            continue;
        // An empty destination name means the same field name on both sides.
        if (to.empty())
            to = from;
        CopyFieldAs(source, from, destination, to);
    }
    return true;
}

// Starts at the source's current record, not at its first, and copies up to the end with all,
// otherwise that one record. With neither post nor all, the new record is left unposted for the
// caller to complete. A source already at its end copies nothing and still gives true.
bool CopyRecords(db::TDataSet* source, db::TDataSet* destination, const vornbase::clsCStrings& skipNames, bool post,
                 bool all, const vornbase::clsStrings* renameMap, const std::string& keyFieldName, int keyValue)
{
    // The two data sets must differ: Append would move the very cursor that the loop reads from.
    if (!Open(destination) || source == nullptr || source == destination)
        return false;
    while (!source->Eof()) {
        destination->Append();
        try {
            for (int i = 0; i < source->FieldCount(); ++i) {
                const db::TField* from = source->Fields(i);
                vornbase::clsString name;
                name.AssignBytes(from->FieldName().data(), static_cast<int>(from->FieldName().size()));
                // The names to skip are those of the source, tested before any renaming.
                if (skipNames.IndexOf(name) >= 0)
                    continue;
                const std::string target = renameMap != nullptr ? Std(renameMap->GetValue(name)) : from->FieldName();
                db::TField* to = destination->FieldByName(target);
                // Read-only fields and those that are not data fields are passed over, so
                // calculated columns do not stop the copy.
                if (!to->ReadOnly && to->FieldKind() == db::TFieldKind::fkData)
                    to->SetValue(from->Value());
            }
            // Set after the loop, so that keyValue replaces a key copied from the source.
            if (!keyFieldName.empty())
                SetFieldAsInt(destination, keyFieldName, keyValue);
        } catch (const std::exception&) {
            destination->Cancel();
            // Without posting the copy just ends; with it, the post below reports that nothing is being edited.
            if (!post && !all)
                return true;
        }
        // An error raised by Post is not caught here: it leaves the function and ends the copy at
        // that record.
        if (all || post)
            destination->Post();
        if (!all)
            break;
        source->Next();
    }
    return true;
}

bool IsEditing(db::TDataSet* dataSet)
{
    return dataSet != nullptr && Editing(*dataSet);
}

// A record being inserted already counts as editing, so Edit is not called on it.
bool EditRecord(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return false;
    if (!Editing(*dataSet))
        dataSet->Edit();
    return true;
}

bool AppendRecord(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return false;
    dataSet->Append();
    return true;
}

bool PostIfEditing(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return false;
    if (Editing(*dataSet))
        dataSet->Post();
    return true;
}

// True also when the source has no data set, since PostIfEditing accepts a null one. An error of
// the post reaches the caller.
bool PostDataSource(db::TDataSource* source)
{
    if (source == nullptr)
        return false;
    PostIfEditing(source->DataSet());
    return true;
}

// Closing loses the current record; RefreshDataSet is the form that goes back to it.
bool ReopenDataSet(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return false;
    dataSet->Close();
    dataSet->Open();
    return true;
}

// Registers one more user of a shared data set, to be matched by one ReleaseDataSet. The first
// user, or one that finds it closed, goes through RefreshDataSet, which opens it; later ones
// refresh the open set.
void UseDataSet(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return;
    const int count = dataSet->Tag + 1;
    try {
        if (dataSet->Tag == 0 || !dataSet->Active())
            RefreshDataSet(dataSet);
        else
            dataSet->Refresh();
        dataSet->Tag = count;
    } catch (const std::exception&) {
        // The count stays as it was.
        vornbase::TracciaEccezione("UseDataSet");
    }
}

void ReleaseDataSet(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return;
    // A count of 3 drops to 2 and the data set stays open. From 1, or from 0, the set is closed
    // and the count becomes 0, so it does not go negative.
    if (dataSet->Tag - 1 > 0) {
        --dataSet->Tag;
        return;
    }
    try {
        if (dataSet->Active())
            dataSet->Close();
        dataSet->Tag = 0;
    } catch (const std::exception&) {
        // The count stays as it was.
        vornbase::TracciaEccezione("ReleaseDataSet");
    }
}

void RefreshDataSet(db::TDataSet* dataSet)
{
    if (dataSet == nullptr)
        return;
    try {
        if (dataSet->Active()) {
            // The key has to be read before the set is closed, while there still is a current
            // record. An empty set, or one without a single integer key, gives id 0, and TornaSuId
            // then does nothing.
            std::string keyName;
            // On its first or last record too: a refresh after First or Last stays where it is.
            const int id = ChiaveRecordCorrente(dataSet, keyName);
            dataSet->DisableControls();
            ReopenDataSet(dataSet);
            if (dataSet->Active())
                TornaSuId(dataSet, keyName, id, "RefreshDataSet");
        } else {
            dataSet->DisableControls();
            dataSet->Open();
        }
    } catch (const std::exception&) {
        // Swallowed: the controls are enabled again below.
        vornbase::TracciaEccezione("RefreshDataSet");
    }
    if (dataSet->ControlsDisabled())
        dataSet->EnableControls();
}

// An id of 0 is never searched for. A missing field or a failing search is traced and answered
// with false, so callers need no handler.
bool LocateId(db::TDataSet* dataSet, const std::string& keyName, int id)
{
    if (dataSet == nullptr || id == 0)
        return false;
    try {
        if (!dataSet->Active() || dataSet->IsEmpty())
            return false;
        // Already on the record: the search is spared and the cursor does not move.
        if (GetFieldAsInt(dataSet, keyName) == id)
            return true;
        if (!dataSet->Locate(keyName, {db::Value(id)}))
            return false;
        // The answer rests on the key of the record actually reached, not on Locate alone.
        return GetFieldAsInt(dataSet, keyName) == id;
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("LocateId");
        return false;
    }
}

// A record that is gone, for example deleted in the meantime, is only traced: no error is raised
// and the caller is not told.
void TornaSuId(db::TDataSet* dataSet, const std::string& keyName, int id, const char* where)
{
    if (id != 0 && !LocateId(dataSet, keyName, id))
        vornbase::TracciaErrore(where, keyName + " " + std::to_string(id) + " non trovato");
}

bool LocateText(db::TDataSet* dataSet, const std::string& name, const std::string& text)
{
    if (dataSet == nullptr)
        return false;
    try {
        // The stored texts are UTF-8, so the searched one is converted first. Letter case is
        // ignored, but without the partial-key option the whole text has to match.
        return dataSet->Locate(name, {db::Value(ToField(text))}, db::loCaseInsensitive);
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("LocateText");
        return false;
    }
}

// Gives 0 while the data set reports its beginning or its end, where ChiaveRecordCorrente would
// still read a key.
int GetAutoIncValue(db::TDataSet* dataSet, std::string& fieldName)
{
    if (!Open(dataSet) || dataSet->Bof() || dataSet->Eof())
        return 0;
    return ChiaveRecordCorrente(dataSet, fieldName);
}

// Returns 0 when no key can be given, and fieldName is written only on success. Each call sends a
// query through IdentityColumn, a cost to bear in mind inside a loop over records.
int ChiaveRecordCorrente(db::TDataSet* dataSet, std::string& fieldName)
{
    if (!Open(dataSet) || dataSet->IsEmpty())
        return 0;
    auto* data = dynamic_cast<db::TCustomADODataSet*>(dataSet);
    if (data == nullptr)
        return 0;
    const std::string name = IdentityColumn(*data);
    // FindField answers null for a name the data set lacks, where FieldByName would raise.
    const db::TField* field = name.empty() ? nullptr : dataSet->FindField(name);
    if (field == nullptr || !db::IsIntegerType(field->DataType()))
        return 0;
    fieldName = name;
    return GetFieldAsInt(dataSet, name);
}

// With a name field the text starts with name and address, each on its own line, then the second
// address line if it is not empty. The last line has no line end: 00100, Roma and RM give 00100
// Roma (RM). An empty nameField leaves just that line.
std::string TestoIndirizzo(db::TDataSet* dataSet, const std::string& nameField)
{
    if (dataSet == nullptr)
        return {};
    const auto value = [&](const char* name) { return Std(GetFieldAsString(dataSet, name)); };
    std::string text;
    if (!nameField.empty()) {
        text = Std(GetFieldAsString(dataSet, nameField)) + "\n" + value("Indirizzo") + "\n";
        const std::string second = value("Indirizzo2");
        if (!second.empty())
            text += second + "\n";
    }
    const std::string cap = value("CAP");
    const std::string town = value("Comune");
    const std::string province = value("Provincia");
    if (!cap.empty())
        text += cap;
    if (!town.empty())
        text += " " + town;
    if (!province.empty())
        text += " (" + province + ")";
    return text;
}

bool CaricaCampoDaFile(db::TDataSet* dataSet, const vornbase::clsString& fieldName,
                       const vornbase::clsString& fileName)
{
    const std::string name = Std(fieldName);
    // Binary mode keeps the bytes as they are; text mode would change line ends on Windows.
    std::ifstream file(fileName.SystemPath(), std::ios::binary);
    std::string bytes;
    if (file.is_open())
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        // A file that cannot be read empties the field, so its former content is not kept.
        ClearField(dataSet, name);
        return false;
    }
    vornbase::clsString content;
    content.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    // Compressed first, then encoded: Base64 is plain ASCII and so passes unchanged through the
    // conversion to UTF-8 in SetFieldAsString, which raw compressed bytes would not.
    // ContenutoCampoFile undoes the two steps in reverse order, so a change here needs the same
    // change there.
    content.CompressLZ(false, 9, 2);
    content.EncodeBase64(76, vornbase::clsString("\r\n"));
    SetFieldAsClsString(dataSet, name, content);
    return true;
}

vornbase::clsString ContenutoCampoFile(db::TDataSet* dataSet, const vornbase::clsString& fieldName)
{
    // The trimming done by GetFieldAsString costs nothing, because Base64 contains no blanks.
    vornbase::clsString content = GetFieldAsString(dataSet, Std(fieldName));
    content.DecodeBase64();
    // Content that cannot be uncompressed gives an empty text and no error.
    if (!content.UncompressLZ())
        return {};
    return content;
}
