#pragma once
#include "engine/platform/db/FieldType.h"
#include "engine/platform/db/Value.h"

#include <functional>
#include <string>

namespace db {

class TDataSet;

enum class TFieldKind { fkData, fkCalculated, fkLookup };

// One column of a data set, read and written on the data set's active record.
class TField {
public:
    TField(TDataSet* dataSet, std::string name, TFieldType type, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    // Position among the data set's fields.
    int Index() const;

    bool IsNull() const;
    db::Value Value() const;
    int AsInteger() const;
    std::int64_t AsLargeInt() const;
    std::string AsString() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    // What a grid or a label shows: DisplayFormat applied when set, else the Italian forms (1234,5; 1.234,50 € for
    // money; a decimal column with the places it declares, 1.234,50; 05/03/2024; Sì or No).
    std::string DisplayText() const;
    // What an edit shows for typing: the Italian forms without thousands or currency sign, which SetText reads back.
    std::string EditText() const;
    std::string Text() const { return EditText(); }

    // Setters convert to the field's type; they need the data set in edit or insert state (calculated fields: while
    // the data set calculates).
    void SetValue(db::Value value);
    void SetAsInteger(int value) { SetValue(db::Value(value)); }
    void SetAsLargeInt(std::int64_t value) { SetValue(db::Value(value)); }
    void SetAsString(const std::string& value) { SetValue(db::Value(value)); }
    void SetAsString(std::string&& value) { SetValue(db::Value(std::move(value))); }
    void SetAsFloat(double value) { SetValue(db::Value(value)); }
    void SetAsCurrency(Currency value) { SetValue(db::Value(value)); }
    void SetAsDateTime(TDateTime value) { SetValue(db::Value(value)); }
    void SetAsBoolean(bool value) { SetValue(db::Value(value)); }
    void Clear() { SetValue(db::Value()); }
    // Text typed by the user: through OnSetText when assigned, else read in the Italian forms of EditText (a blank
    // text clears every field but a text one); a text the field's type cannot take raises EDatabaseError.
    void SetText(const std::string& text);

    std::string DisplayLabel() const { return displayLabel_.empty() ? name_ : displayLabel_; }
    void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }

    bool ReadOnly = false;
    bool Visible = true;
    bool Required = false;
    // A FormatFloat mask for number fields ("#,##0.00"), a FormatDateTime mask for date and time fields.
    std::string DisplayFormat;
    int Size = 0;
    // The decimals a decimal column declares; -1 when it declares none.
    int Places() const { return places_; }
    int Tag = 0;
    std::function<void(TField*, const std::string&)> OnSetText;
    // Replaces what DisplayText (display true) and EditText (display false) give; text holds the formatted value.
    std::function<void(const TField*, std::string& text, bool display)> OnGetText;
    std::function<void(TField*)> OnValidate;
    std::function<void(TField*)> OnChange;

    // Lookup fields: the value of LookupResultField in the row of LookupDataSet whose LookupKeyFields equal this
    // data set's KeyFields (names separated by ';').
    std::string KeyFields;
    TDataSet* LookupDataSet = nullptr;
    std::string LookupKeyFields;
    std::string LookupResultField;

private:
    friend class TDataSet;

    std::string FormatText(bool display) const;

    TDataSet* dataSet_;
    std::string name_;
    TFieldType type_;
    TFieldKind kind_;
    std::string displayLabel_;
    int places_ = -1;
    // Index into the data cells or the calculated cells of a record; -1 while the field is not bound.
    int slot_ = -1;
};

// The value converted to what a field of the type holds: an empty text becomes null for every type but text.
db::Value ConvertForField(db::Value value, TFieldType type);

}  // namespace db
