#pragma once
// The one passage of the program's Windows-1252 text into a statement: the databases hold UTF-8. The engine's own
// statements pass here; a data set given its statement directly gets it from here too.
#include <string>
#include <string_view>

namespace condavero {

std::string TestoPerDatabase(std::string_view testo);

}  // namespace condavero
