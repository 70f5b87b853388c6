#include "engine/VornBase/clsFerrBlob.h"

namespace vornbase {

clsFerrBlob::clsFerrBlob(const clsString& text)
{
    SetData(text, true);
}

clsFerrBlob::~clsFerrBlob() = default;

void clsFerrBlob::SetData(const clsString& text, bool reset)
{
    if (reset) {
        id = -1;
        type = 0;
        mark = 1;
    }
    data = text;
}

clsString clsFerrBlob::GetData() const
{
    return data;
}

} // namespace vornbase
