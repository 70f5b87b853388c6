/*
 * Reads single fields of the current record and puts a fixed value in place of a closed data set
 * or a null. The text and amount readers go through IsFieldNull and so accept an empty name; the
 * integer, date and boolean readers pass the name straight to FieldByName. Amounts have one more
 * path, DbFieldCurrency, which tries the exact read first and the floating one second.
 */
#include "engine/data/FieldReaders.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"

#include <cmath>

namespace {

bool Open(const db::TDataSet* dataSet)
{
    return dataSet != nullptr && dataSet->Active();
}

}  // namespace

bool IsFieldNull(db::TDataSet* dataSet, const std::string& name)
{
    if (name.empty() || !Open(dataSet))
        return true;
    return dataSet->FieldByName(name)->IsNull();
}

db::Currency DbFieldCurrency(db::TField* field)
{
    if (field == nullptr)
        return {};
    // One limit whatever the database holds the amount as: an exact decimal on PostgreSQL, a number on SQLite.
    constexpr double kLimite = 9.2e18;
    // kLimite counts ten-thousandths and lies just below the largest 64-bit integer, about
    // 9.223e18, so amounts from 9.2e14 units upward are refused, in either sign.
    const auto fuori = [field] {
        db::DatabaseError("Importo fuori dai limiti nel campo '" + field->FieldName() + "'");
    };
    db::Currency importo;
    try {
        importo = field->AsCurrency();
    } catch (const db::EDatabaseError&) {
        // The amount is scaled by hand: 12.345 becomes 123450. The test must precede the cast,
        // since converting a double that does not fit the integer is undefined.
        const double scaled = std::round(field->AsFloat() * 10000.0);
        if (!std::isfinite(scaled) || std::fabs(scaled) >= kLimite)
            fuori();
        return db::Currency::FromScaled(static_cast<std::int64_t>(scaled));
    }
    if (std::fabs(static_cast<double>(importo.Val)) >= kLimite)
        fuori();
    return importo;
}

int GetFieldAsInt(db::TDataSet* dataSet, const std::string& name)
{
    if (!Open(dataSet))
        return 0;
    const db::TField* field = dataSet->FieldByName(name);
    return field->IsNull() ? 0 : field->AsInteger();
}

vornbase::clsString GetFieldAsString(db::TDataSet* dataSet, const std::string& name)
{
    if (!Open(dataSet) || IsFieldNull(dataSet, name))
        return {};
    const std::string text = dataSet->FieldByName(name)->AsString();
    vornbase::clsString utf8;
    utf8.AssignBytes(text.data(), static_cast<int>(text.size()));
    // Converted first, then trimmed; the trim takes blanks only, so line ends inside or around the
    // text stay.
    vornbase::clsString result = utf8.FromUtf8();
    result.Trim(' ');
    return result;
}

db::Currency GetFieldAsCurrency(db::TDataSet* dataSet, const std::string& name)
{
    if (!Open(dataSet) || IsFieldNull(dataSet, name))
        return {};
    return DbFieldCurrency(dataSet->FieldByName(name));
}

vornbase::clsDateTime GetFieldAsDateTime(db::TDataSet* dataSet, const std::string& name, int mode)
{
    // A closed data set gives the empty date even with mode 1; the current time is for null fields
    // only.
    if (!Open(dataSet))
        return {};
    const db::TField* field = dataSet->FieldByName(name);
    if (field->IsNull())
        return vornbase::clsDateTime::InitMode(mode == 1 ? 1 : 0);
    // Through the parts: a day serial as a double loses the last millisecond.
    const db::DateParts p = db::DecodeDateTime(field->AsDateTime());
    // Seconds and milliseconds travel as one number: 5 seconds and 250 milliseconds give 5250.
    return vornbase::clsDateTime::InitFromParts(p.Year, p.Month, p.Day, p.Hour, p.Minute,
                                                p.Second * 1000 + p.Millisecond);
}

bool GetFieldAsBool(db::TDataSet* dataSet, const std::string& name)
{
    if (!Open(dataSet))
        return false;
    const db::TField* field = dataSet->FieldByName(name);
    return !field->IsNull() && field->AsBoolean();
}

namespace vornbase {

// Follows the rules of GetFieldAsString: a closed data set, an empty name or a null gives an empty
// text.
clsString clsString::InitFromField(db::TDataSet* dataSet, const std::string& name)
{
    return GetFieldAsString(dataSet, name);
}

}  // namespace vornbase
