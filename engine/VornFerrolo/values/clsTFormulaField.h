#pragma once

#include "engine/VornFerrolo/values/clsTField.h"

namespace ferrolo {

class clsRowData;

// The value of a formula column ("="): every read publishes the row set's current row to the archive's parser
// and computes the formula. The inherited text value is kept apart; writes of other kinds change nothing.
class clsTFormulaField : public clsTField<clsString> {
public:
    clsTFormulaField(clsRowData* row, const clsString& formula);
    ~clsTFormulaField() override;

    const clsString& GetFormula() const noexcept { return formula_; }

    // The archive form holds the formula text, not a value.
    int ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) override;
    bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const override;
    const clsString* GetValuePtr() const override;
    void SetValue(const clsString& value) override;

private:
    clsRowData* row_;
    clsString formula_;
    mutable clsString result_;
};

} // namespace ferrolo
