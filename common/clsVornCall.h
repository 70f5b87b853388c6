#pragma once
// The wrapper of the outside helper library. The library is not part of this program yet: it is never found,
// so every request fails as with a missing library.
#include "VornBase/clsString.h"

namespace condavero {

class clsVornCall {
public:
    // True when the library is usable: never, here.
    bool Load(const vornbase::clsString&) { return false; }
    // 0 on success; 1 as for a library that could not be loaded.
    int Execute(const vornbase::clsString&, vornbase::clsString& answer)
    {
        answer = vornbase::clsString();
        return 1;
    }
};

}  // namespace condavero
