#pragma once

#include "engine/VornBase/clsString.h"

#include <cstdio>

namespace vornbase {

// Saves the text of a whole list. Unlike an empty clsString, an empty list counts as saved: the file is left
// empty when overwriting and untouched when appending, but it exists afterwards.
[[nodiscard]] inline bool SaveListText(const clsString& content, const clsString& fileName, bool overwrite)
{
    if (!content.IsEmpty())
        return content.SaveToFile(fileName, overwrite);
    if (fileName.IsEmpty())
        return false;
    std::FILE* file = std::fopen(fileName.SystemPath().c_str(), overwrite ? "wb" : "ab");
    if (!file)
        return false;
    return std::fclose(file) == 0;
}

} // namespace vornbase
