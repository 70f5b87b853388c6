/*
 * Brings a data module's components to one open or closed state in two passes, connections before
 * datasets. Exceptions derived from std::exception in either pass become a false result plus their
 * text.
 */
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
    // With neither a filter text nor a handler there is nothing to filter by, so the flag is
    // cleared before opening.
    if (dataSet.Filter().empty() && !dataSet.OnFilterRecord)
        dataSet.SetFiltered(false);
    dataSet.Open();
    dataSet.SetActive(true);
}

}  // namespace

bool DbOpenDataModule(db::TDataModule* module, bool open, std::string* error, const ProgressoTabelle& progress)
{
    if (module == nullptr)
        return true;
    const auto dataSet = [module](int i) -> db::TCustomADODataSet* {
        if (auto* table = module->Component<db::TADOTable>(i))
            return table;
        // Null for a component that is neither table nor query, which the loops use to skip it.
        return module->Component<db::TADOQuery>(i);
    };
    // Counted beforehand with the same test as the opening pass, so the last position reported
    // equals count.
    int count = 0;
    for (int i = 0; open && i < module->ComponentCount(); ++i)
        if ((module->ComponentTag(i) & 1) != 0 && dataSet(i) != nullptr)
            ++count;
    int position = 0;
    try {
        for (int i = 0; i < module->ComponentCount(); ++i) {
            // The tag governs connections too: tag 3 opens, tag 2 is skipped. Closing ignores
            // tags.
            if (open && (module->ComponentTag(i) & 1) == 0)
                continue;
            if (auto* connection = module->Component<db::TADOConnection>(i))
                connection->SetConnected(open);
        }
        for (int i = 0; i < module->ComponentCount(); ++i) {
            if (open && (module->ComponentTag(i) & 1) == 0)
                continue;
            db::TCustomADODataSet* set = dataSet(i);
            if (set == nullptr)
                continue;
            if (open && progress && !progress(module->ComponentName(i), ++position, count)) {
                if (error != nullptr)
                    *error = "apertura interrotta";
                return false;
            }
            OpenDataSet(*set, open);
        }
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
    return true;
}
