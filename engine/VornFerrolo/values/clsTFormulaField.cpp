#include "engine/VornFerrolo/values/clsTFormulaField.h"

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

namespace ferrolo {

clsTFormulaField::clsTFormulaField(clsRowData* row, const clsString& formula) : row_(row), formula_(formula)
{
}

clsTFormulaField::~clsTFormulaField() = default;

int clsTFormulaField::ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file)
{
    clsTField<clsString> stored;
    const int read = stored.ReadBinary(key, file);
    if (read != 0) {
        formula_ = *stored.GetValuePtr();
    }
    return read;
}

bool clsTFormulaField::WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const
{
    clsTField<clsString> stored;
    stored.SetFromText(formula_, 0);
    return stored.WriteBinary(key, file);
}

const clsString* clsTFormulaField::GetValuePtr() const
{
    result_.Truncate(0);
    clsRowSet* rowSet = row_ != nullptr ? row_->GetRowSet() : nullptr;
    ArchiveServices* archive = rowSet != nullptr ? rowSet->GetArchive() : nullptr;
    ParserServices* parser = archive != nullptr ? archive->CurrentParser() : nullptr;
    if (parser == nullptr) {
        return &result_;
    }
    rowSet->AddVariables(rowSet->TableInfo().TableName, clsRowSet::CurrentRowIndex);
    // A new expression state: the read may come from inside a computation of the same parser (a formula that
    // reads a formula column), whose stacks it must leave alone.
    result_ = parser->SolveToString(formula_, false, true);
    return &result_;
}

void clsTFormulaField::SetValue(const clsString&)
{
}

} // namespace ferrolo
