#pragma once
// Files out of a zip or 7-Zip archive, through the system's 7-Zip program.
#include "engine/VornBase/clsString.h"

namespace vornbase {
class clsCStrings;
}

namespace condavero {

// Appends to result the files an archive yields: a file that is neither a zip nor a 7-Zip archive (and no password
// given) is its own result. An archive is extracted into target (a new temporary folder of its own when empty),
// without a password or with each password in turn, until an attempt yields files; the passwords reach 7-Zip on
// its input, never on its command line. Without the 7-Zip program the user is told and nothing is added. The
// number of texts in result.
int EstraiArchivio7z(const vornbase::clsString& file, vornbase::clsCStrings& result,
                     const vornbase::clsCStrings& passwords, const vornbase::clsString& target = vornbase::clsString());
// The 7-Zip program looked for on the PATH.
inline constexpr const char* kProgramma7z = "7z";

}  // namespace condavero
