#pragma once

#include "VornBase/cbi/clsCBI.h"
#include "VornBase/clsString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cbitest {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return path_; }
    vornbase::clsString Text() const { return vornbase::clsString(path_.string().c_str()); }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path path_;
};

// 31 January 2024, 09:30:00.
vornbase::clsDateTime FixedTime();

// A flow made at the fixed time that becomes the writer's current flow.
cbi::clsFlussoCBI* FixedFlow(cbi::clsCBI& writer);

// The records of a flow text, each without its CR LF; a record not ended by CR LF is kept as the last item.
std::vector<std::string> Records(const vornbase::clsString& text);

std::string ReadFile(const std::filesystem::path& path);

// The characters at positions first..last, numbered from 1.
std::string At(const std::string& record, int first, int last);

std::string Std(const vornbase::clsString& text);

// Blanks.
std::string Spaces(int n);

} // namespace cbitest
