#pragma once
// An SQL text whose values are written as parameters (a colon and a name); the typed setters write the literals
// of the engine in use, and executing joins the pieces afresh.
#include "engine/VornBase/clsString.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include <vector>

namespace db {
class TDataSet;
}

class clsParQuery {
public:
    explicit clsParQuery(const vornbase::clsString& sql);
    clsParQuery(const clsParQuery&) = delete;
    clsParQuery& operator=(const clsParQuery&) = delete;
    virtual ~clsParQuery();

    // 1 on success, -1 on failure.
    virtual int Execute();
    // Null: this kind of query opens no data set.
    virtual db::TDataSet* Open();
    // Puts the value, as it is, in every parameter of that name (same bytes, so the case matters).
    virtual void SetParam(const vornbase::clsString& name, const vornbase::clsString& value);

    void SetParamIntText(const vornbase::clsString& name, int value);
    void SetParamString(const vornbase::clsString& name, const vornbase::clsString& text);
    void SetParamText(const vornbase::clsString& name, const vornbase::clsString& text);
    void SetParamChar(const vornbase::clsString& name, char c);
    // "null" for 0.
    void SetParamId(const vornbase::clsString& name, int id);
    void SetParamCurrency(const vornbase::clsString& name, db::Currency amount);
    void SetParamFloat(const vornbase::clsString& name, double value);
    // The empty text for the date 0.
    void SetParamDate(const vornbase::clsString& name, db::TDateTime date);
    void SetParamDateOrNull(const vornbase::clsString& name, db::TDateTime date);
    void SetParamBool(const vornbase::clsString& name, bool value);

    const vornbase::clsString& Text() const { return text_; }
    // The statement as it stands: every piece and value in order.
    std::string Statement() const;
    int ParamCount() const;
    // The name and the value of the n-th parameter, in the order of the text.
    vornbase::clsString ParamName(int n) const;
    vornbase::clsString ParamValue(int n) const;

private:
    struct Entry {
        bool Parameter = false;
        vornbase::clsString Name;
        vornbase::clsString Value;
    };

    const Entry* ParamEntry(int n) const;

    vornbase::clsString text_;
    std::vector<Entry> entries_;
};

// The kind of query the ADO engine builds: it also opens its statement as a forward-only query.
class clsParQueryADO : public clsParQuery {
public:
    using clsParQuery::clsParQuery;
    db::TDataSet* Open() override;
};
