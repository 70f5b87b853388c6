#pragma once
// The path column of a table that holds a tree by a parent column: recomputed for one selection, with parents that
// do not exist and rows that are their own ancestors made roots. Only the rows that change are written, all in one
// transaction.
#include <functional>
#include <string>
#include <unordered_map>

namespace vornbase {
class clsString;
}

// Text, position, total and two further arguments, always 0.
using PercorsiProgress = std::function<void(const vornbase::clsString&, int, int, int, int)>;

// A path is the parent's path, "." and the row's position in the selection's order in base-26 digits (0-9, A-P) of
// one width for the whole selection. The order is a list of columns, each ascending with its nulls first on every
// database. Returns the number of rows read.
int AggiornaPercorsi(const std::string& table, const std::string& keyColumn, const std::string& parentColumn,
                     const std::string& pathColumn, const std::string& condition, const std::string& orderBy,
                     const PercorsiProgress& progress);

// The paths the same selection's rows take, by key, computed and not written: what a reader is shown.
std::unordered_map<int, std::string> CalcolaPercorsi(const std::string& table, const std::string& keyColumn,
                                                     const std::string& parentColumn, const std::string& pathColumn,
                                                     const std::string& condition, const std::string& orderBy);
