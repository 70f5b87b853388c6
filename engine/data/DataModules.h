#pragma once
// Opening and closing the components of a data module.
#include <functional>
#include <string>

namespace db {
class TDataModule;
}

// Opening: first the connections, then the tables and queries whose tag has its lowest bit set, each in the
// module's order; closing: every connection, table and query. A failure stops the passes and answers false, what
// was opened or closed before it staying so; `error` then holds the database's text. A null module gives true.
// While opening, `progress` hears each table or query before it opens (its name, its position from 1, the count);
// its false stops the opening, which answers false.
using ProgressoTabelle = std::function<bool(const std::string& name, int position, int count)>;
[[nodiscard]] bool DbOpenDataModule(db::TDataModule* module, bool open, std::string* error = nullptr,
                                    const ProgressoTabelle& progress = {});
