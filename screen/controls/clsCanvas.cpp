#include "screen/controls/clsCanvas.h"

namespace condavero {

void clsCanvas::Init(int pageLeft, int pageTop, int pageRight, int pageBottom, int marginLeft, int marginTop,
                     int marginRight, int marginBottom)
{
    PageLeft = pageLeft;
    PageTop = pageTop;
    PageRight = pageRight;
    PageBottom = pageBottom;
    MarginLeft = marginLeft;
    MarginTop = marginTop;
    MarginRight = marginRight;
    MarginBottom = marginBottom;
}

} // namespace condavero
