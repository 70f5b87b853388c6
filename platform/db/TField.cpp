#include "platform/db/TField.h"

#include "platform/db/DbError.h"
#include "platform/db/TDataSet.h"

#include <climits>
#include <cmath>

namespace db {

TField::TField(TDataSet* dataSet, std::string name, TFieldType type, TFieldKind kind)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), kind_(kind)
{
}

int TField::Index() const
{
    for (int i = 0; i < dataSet_->FieldCount(); ++i)
        if (dataSet_->Fields(i) == this)
            return i;
    return -1;
}

bool TField::IsNull() const
{
    return dataSet_->FieldValue(*this).IsNull();
}

db::Value TField::Value() const
{
    return dataSet_->FieldValue(*this);
}

int TField::AsInteger() const
{
    const std::int64_t v = dataSet_->FieldValue(*this).ToInt64();
    if (v > INT_MAX || v < INT_MIN)
        DatabaseError("'" + std::to_string(v) + "' non è un valore intero valido");
    return static_cast<int>(v);
}

std::int64_t TField::AsLargeInt() const
{
    return dataSet_->FieldValue(*this).ToInt64();
}

std::string TField::AsString() const
{
    const db::Value& v = dataSet_->FieldValue(*this);
    if (type_ == TFieldType::ftDate && v.Is<TDateTime>())
        return FormatItalianDateTime(v.Get<TDateTime>(), false);
    return v.ToString();
}

double TField::AsFloat() const
{
    return dataSet_->FieldValue(*this).ToDouble();
}

Currency TField::AsCurrency() const
{
    return dataSet_->FieldValue(*this).ToCurrency();
}

TDateTime TField::AsDateTime() const
{
    return dataSet_->FieldValue(*this).ToDateTime();
}

bool TField::AsBoolean() const
{
    return dataSet_->FieldValue(*this).ToBool();
}

void TField::SetValue(const db::Value& value)
{
    dataSet_->SetFieldValue(*this, value, false);
}

void TField::SetText(const std::string& text)
{
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

db::Value ConvertForField(const db::Value& value, TFieldType type)
{
    if (value.IsNull())
        return value;
    if (type != TFieldType::ftString && type != TFieldType::ftUnknown && value.Is<std::string>() &&
        value.Get<std::string>().find_first_not_of(' ') == std::string::npos)
        return {};
    switch (type) {
    case TFieldType::ftString:
        return value.Is<std::string>() ? value : db::Value(value.ToString());
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return db::Value(value.ToInt64());
    case TFieldType::ftBoolean:
        return db::Value(value.ToBool());
    case TFieldType::ftFloat:
        return db::Value(value.ToDouble());
    case TFieldType::ftBCD:
        return db::Value(value.ToCurrency());
    case TFieldType::ftDate:
        return db::Value(TDateTime{std::trunc(value.ToDateTime().Val)});
    case TFieldType::ftDateTime:
        return db::Value(value.ToDateTime());
    case TFieldType::ftBlob:
        if (value.Is<Blob>())
            return value;
        {
            const std::string bytes = value.ToString();
            Blob blob;
            blob.Bytes.assign(bytes.begin(), bytes.end());
            return db::Value(std::move(blob));
        }
    case TFieldType::ftUnknown:
        break;
    }
    return value;
}

}  // namespace db
