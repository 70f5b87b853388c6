#include "engine/data/DataModules.h"

#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataModule.h"

#include <exception>

namespace {

void OpenDataSet(db::TCustomADODataSet& dataSet, bool open)
{
    if (!open) {
        dataSet.SetActive(false);
        return;
    }
    if (dataSet.Filter().empty() && !dataSet.OnFilterRecord)
        dataSet.SetFiltered(false);
    dataSet.Open();
    dataSet.SetActive(true);
}

}  // namespace

bool DbOpenDataModule(db::TDataModule* module, bool open, std::string* error)
{
    if (module == nullptr)
        return true;
    try {
        for (int i = 0; i < module->ComponentCount(); ++i) {
            if (open && (module->ComponentTag(i) & 1) == 0)
                continue;
            if (auto* connection = module->Component<db::TADOConnection>(i))
                connection->SetConnected(open);
        }
        for (int i = 0; i < module->ComponentCount(); ++i) {
            if (open && (module->ComponentTag(i) & 1) == 0)
                continue;
            if (auto* table = module->Component<db::TADOTable>(i))
                OpenDataSet(*table, open);
            else if (auto* query = module->Component<db::TADOQuery>(i))
                OpenDataSet(*query, open);
        }
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
    return true;
}
