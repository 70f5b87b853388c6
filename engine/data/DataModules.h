#pragma once
// Opening and closing the components of a data module.
#include <string>

namespace db {
class TDataModule;
}

// Opening: first the connections, then the tables and queries whose tag has its lowest bit set, each in the
// module's order; closing: every connection, table and query. A failure stops the passes and answers false, what
// was opened or closed before it staying so; `error` then holds the database's text. A null module gives true.
bool DbOpenDataModule(db::TDataModule* module, bool open, std::string* error = nullptr);
