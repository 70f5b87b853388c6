/*
 * Reads and writes the current record of a data set by field name, through typed getters and
 * setters that share one field cache. A null field reads as a default value, and texts change
 * between the fields' UTF-8 and the program's Windows-1252 on the way. A data set opened here from
 * a text is released by Close or the destructor. Without a data set, moving and editing calls do
 * nothing and Eof is true, while looking up a field not yet cached throws.
 */
#include "engine/data/clsSmartDataSet.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <cctype>
#include <cmath>

namespace {

// Fields hold UTF-8; the program's texts are Windows-1252.
vornbase::clsString FromField(const std::string& text)
{
    vornbase::clsString utf8;
    utf8.AssignBytes(text.data(), static_cast<int>(text.size()));
    return utf8.FromUtf8();
}

std::string ToField(const vornbase::clsString& text)
{
    const vornbase::clsString utf8 = text.ToUtf8();
    return std::string(utf8.Text(), static_cast<std::size_t>(utf8.Length()));
}

std::string ToStd(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

vornbase::clsString FromStd(const std::string& text)
{
    vornbase::clsString s;
    s.AssignBytes(text.data(), static_cast<int>(text.size()));
    return s;
}

}  // namespace

// Takes a data set opened elsewhere without claiming it; the other constructors set Owner.
clsSmartDataSet::clsSmartDataSet(db::TDataSet* dataSet) : DataSet(dataSet)
{
}

clsSmartDataSet::clsSmartDataSet(const std::string& text, bool bTable) : Owner(true)
{
    DataSet = bTable ? DbTable(text, true) : DbQuery(text, true);
}

clsSmartDataSet::clsSmartDataSet(const vornbase::clsString& text, bool bTable) : Owner(true)
{
    DataSet = bTable ? DbTableStr(text) : DbQueryStr(text);
}

clsSmartDataSet::clsSmartDataSet(const char* text, bool bTable)
    : clsSmartDataSet(vornbase::clsString(text == nullptr ? "" : text), bTable)
{
}

clsSmartDataSet::~clsSmartDataSet()
{
    Close();
    FieldCache.clear();
}

// True when the count of calls reaches 1. First does not reset the count, so going back to the
// first record does not make it true again.
bool clsSmartDataSet::Once()
{
    return ++OnceCount == 1;
}

bool clsSmartDataSet::Eof() const
{
    return DataSet == nullptr || DataSet->Eof();
}

void clsSmartDataSet::First()
{
    if (DataSet == nullptr)
        return;
    Row = 0;
    DataSet->First();
}

// Row goes up even when the move runs past the last record: after First and a loop over 3 records
// it is 3.
bool clsSmartDataSet::Next()
{
    if (DataSet == nullptr)
        return false;
    DataSet->Next();
    ++Row;
    return !DataSet->Eof();
}

// Clearing the pointer makes a second Close, such as the destructor's, do nothing.
void clsSmartDataSet::Close()
{
    if (Owner && DataSet != nullptr) {
        DbCloseTollerato(DataSet, "clsSmartDataSet::Close");
        DataSet = nullptr;
    }
}

// Asks the data set directly, so a missing name gives false and leaves the cache as it was.
bool clsSmartDataSet::HasField(const std::string& name) const
{
    return DataSet != nullptr && DataSet->FindField(name) != nullptr;
}

void clsSmartDataSet::Edit()
{
    if (DataSet != nullptr)
        DataSet->Edit();
}

void clsSmartDataSet::Append()
{
    if (DataSet != nullptr)
        DataSet->Append();
}

void clsSmartDataSet::Post()
{
    if (DataSet != nullptr)
        DataSet->Post();
}

void clsSmartDataSet::Cancel()
{
    if (DataSet != nullptr)
        DataSet->Cancel();
}

void clsSmartDataSet::SetActive(bool active)
{
    if (DataSet != nullptr)
        DataSet->SetActive(active);
}

db::TField* clsSmartDataSet::FieldByName(const std::string& name)
{
    std::string key = name;
    // Lower case lets "Nome" and "NOME" share one entry. The cast to unsigned char matters for
    // accented bytes: tolower is undefined for most negative values.
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto found = FieldCache.find(key); found != FieldCache.end())
        return found->second;
    if (DataSet == nullptr)
        throw std::logic_error("clsSmartDataSet: nessun data set per il campo '" + name + "'");
    db::TField* field = DataSet->FieldByName(name);
    FieldCache.emplace(key, field);
    return field;
}

int clsSmartDataSet::GetInt(const std::string& name)
{
    const db::TField* field = FieldByName(name);
    return field->IsNull() ? 0 : field->AsInteger();
}

double clsSmartDataSet::GetFloat(const std::string& name)
{
    const db::TField* field = FieldByName(name);
    return field->IsNull() ? 0 : field->AsFloat();
}

db::Currency clsSmartDataSet::GetCurrency(const std::string& name)
{
    const db::TField* field = FieldByName(name);
    if (field->IsNull())
        return {};
    // Rounds to the nearest ten-thousandth, because a double may fall just short: 12.34 must give
    // 123400 even if the product is 123399.99999.
    return db::Currency::FromScaled(static_cast<std::int64_t>(std::llround(field->AsCurrency().ToDouble() * 10000.0)));
}

bool clsSmartDataSet::GetBool(const std::string& name)
{
    const db::TField* field = FieldByName(name);
    return !field->IsNull() && field->AsBoolean();
}

// The bytes are Windows-1252, fit for SetAnsiString but not for a field's own SetAsString, which
// takes UTF-8.
std::string clsSmartDataSet::GetAnsiString(const std::string& name)
{
    return ToStd(GetString(name));
}

vornbase::clsString clsSmartDataSet::GetString(const std::string& name)
{
    const db::TField* field = FieldByName(name);
    return field->IsNull() ? vornbase::clsString() : FromField(field->AsString());
}

vornbase::clsString clsSmartDataSet::GetStringUpper(const std::string& name)
{
    return GetString(name).Upper();
}

// A null or empty field gives the digit '0', not a zero byte.
char clsSmartDataSet::GetChar(const std::string& name)
{
    const vornbase::clsString text = GetString(name);
    return text.IsEmpty() ? '0' : text.Text()[0];
}

// For a null field, mode 1 gives the current moment and any other mode the date 0.
db::TDateTime clsSmartDataSet::GetDateTime(const std::string& name, int mode)
{
    const db::TField* field = FieldByName(name);
    if (field->IsNull())
        return mode == 1 ? condavero::Adesso() : db::TDateTime{};
    return field->AsDateTime();
}

// Keeps the time of day, as the fraction of the number.
double clsSmartDataSet::GetDate(const std::string& name, int mode)
{
    return GetDateTime(name, mode).Val;
}

vornbase::clsDateTime clsSmartDataSet::GetDateValue(const std::string& name, int mode)
{
    const db::TDateTime value = GetDateTime(name, mode);
    if (value.Val == 0)
        return {};
    const db::DateParts p = db::DecodeDateTime(value);
    // The last argument joins seconds and milliseconds: 5 s and 250 ms give 5250.
    return vornbase::clsDateTime::InitFromParts(p.Year, p.Month, p.Day, p.Hour, p.Minute,
                                                p.Second * 1000 + p.Millisecond);
}

bool clsSmartDataSet::IsNull(const std::string& name)
{
    return FieldByName(name)->IsNull();
}

// With bCompare the result goes right after a column name: "=12", or " is null" with its own
// leading space, since in SQL a comparison with null by "=" is never true. Without it, the bare
// "12" or "null" serves as a value.
std::string clsSmartDataSet::GetIdCondition(const std::string& name, bool bCompare)
{
    const db::TField* field = FieldByName(name);
    if (field->IsNull())
        return bCompare ? " is null" : "null";
    const std::string id = std::to_string(field->AsInteger());
    return bCompare ? "=" + id : id;
}

void clsSmartDataSet::SetInt(const std::string& name, int value)
{
    FieldByName(name)->SetAsInteger(value);
}

void clsSmartDataSet::SetFloat(const std::string& name, double value)
{
    FieldByName(name)->SetAsFloat(value);
}

void clsSmartDataSet::SetCurrency(const std::string& name, db::Currency value)
{
    FieldByName(name)->SetAsCurrency(value);
}

void clsSmartDataSet::SetBool(const std::string& name, bool value)
{
    FieldByName(name)->SetAsBoolean(value);
}

// Expects Windows-1252 bytes, which SetString converts; text already in UTF-8 would be encoded
// twice.
void clsSmartDataSet::SetAnsiString(const std::string& name, const std::string& value)
{
    SetString(name, FromStd(value));
}

void clsSmartDataSet::SetString(const std::string& name, const vornbase::clsString& value)
{
    FieldByName(name)->SetAsString(ToField(value));
}

// The date 0 is stored as null, matching GetDateTime, which reads null as 0 unless mode is 1.
void clsSmartDataSet::SetDateTime(const std::string& name, db::TDateTime value)
{
    if (value.Val == 0)
        FieldByName(name)->Clear();
    else
        FieldByName(name)->SetAsDateTime(value);
}

void clsSmartDataSet::SetNull(const std::string& name)
{
    FieldByName(name)->Clear();
}
