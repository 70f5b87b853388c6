/*
 * Loads the bytes into the string class and returns its UTF-8 form, copied by length rather than
 * up to a terminator.
 */
#include "engine/data/TestoDatabase.h"

#include "engine/VornBase/clsString.h"

namespace condavero {

std::string TestoPerDatabase(std::string_view testo)
{
    vornbase::clsString bytes;
    bytes.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    const vornbase::clsString utf8 = bytes.ToUtf8();
    return std::string(utf8.Text(), static_cast<std::size_t>(utf8.Length()));
}

}  // namespace condavero
