#pragma once

#include "engine/VornBase/cbi/clsCBI.h"
#include "engine/VornBase/clsString.h"

#include "tests/engine/VornBase/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cbitest {

using vornbase::testing::ReadAll;
using vornbase::testing::Str;
using vornbase::testing::TempFolder;

// The folder's path as the writers take it.
vornbase::clsString FolderText(const TempFolder& folder);
// Names of the files in the folder, sorted.
std::vector<std::string> Files(const TempFolder& folder);

// 31 January 2024, 09:30:00.
vornbase::clsDateTime FixedTime();

// A flow made at the fixed time that becomes the writer's current flow.
cbi::clsFlussoCBI* FixedFlow(cbi::clsCBI& writer);

// The records of a flow text, each without its CR LF; a record not ended by CR LF is kept as the last item.
std::vector<std::string> Records(const vornbase::clsString& text);

// The characters at positions first..last, numbered from 1.
std::string At(const std::string& record, int first, int last);

// The text cut or blank-padded to the width.
std::string Pad(const std::string& text, int width);

// Blanks.
std::string Spaces(int n);

} // namespace cbitest
