#pragma once
// The data-set wrapper of business code: it opens a query or a table through the global engine and owns it, or
// borrows a data set; it finds fields by name without regard to case once, and reads them with fixed null rules.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include <map>
#include <string>

namespace db {
class TDataSet;
class TField;
}  // namespace db

namespace vornbase {
class clsDateTime;
class clsString;
}  // namespace vornbase

class clsSmartDataSet {
public:
    // Borrows the data set; its position is not changed.
    explicit clsSmartDataSet(db::TDataSet* dataSet);
    // A table opened on its first row, or a select opened forward-only.
    clsSmartDataSet(const std::string& text, bool bTable);
    clsSmartDataSet(const vornbase::clsString& text, bool bTable);
    clsSmartDataSet(const char* text, bool bTable);
    clsSmartDataSet(const clsSmartDataSet&) = delete;
    clsSmartDataSet& operator=(const clsSmartDataSet&) = delete;
    virtual ~clsSmartDataSet();

    // True only on the first call.
    bool Once();
    bool Eof() const;
    void First();
    bool Next();
    // Frees an owned data set; a borrowed one is left alone.
    void Close();
    bool HasField(const std::string& name) const;
    void Edit();
    void Append();
    void Post();
    void Cancel();
    void SetActive(bool active);
    db::TDataSet* GetDataSet() const { return DataSet; }
    // Raises the data set's field-not-found error for a name it lacks.
    db::TField* FieldByName(const std::string& name);

    int GetInt(const std::string& name);
    double GetFloat(const std::string& name);
    db::Currency GetCurrency(const std::string& name);
    bool GetBool(const std::string& name);
    // Windows-1252, as the field gives it.
    std::string GetAnsiString(const std::string& name);
    vornbase::clsString GetString(const std::string& name);
    vornbase::clsString GetStringUpper(const std::string& name);
    // The digit 0 for a null or empty text.
    char GetChar(const std::string& name);
    // A null gives the current date and time with mode 1, else 0.
    db::TDateTime GetDateTime(const std::string& name, int mode);
    double GetDate(const std::string& name, int mode);
    vornbase::clsDateTime GetDateValue(const std::string& name, int mode);
    bool IsNull(const std::string& name);
    // With bCompare " is null" or "=" and the id, else "null" or the id.
    std::string GetIdCondition(const std::string& name, bool bCompare);

    void SetInt(const std::string& name, int value);
    void SetFloat(const std::string& name, double value);
    void SetCurrency(const std::string& name, db::Currency value);
    void SetBool(const std::string& name, bool value);
    void SetAnsiString(const std::string& name, const std::string& value);
    void SetString(const std::string& name, const vornbase::clsString& value);
    // The date 0 clears the field.
    void SetDateTime(const std::string& name, db::TDateTime value);
    void SetNull(const std::string& name);

    bool Owner = false;
    int OnceCount = 0;
    db::TDataSet* DataSet = nullptr;
    std::map<std::string, db::TField*> FieldCache;
    int Row = 0;
};
