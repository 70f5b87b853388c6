#pragma once

// The drawing target of the page engine: the page rectangle and the inner margins, in pixels of the surface.

namespace vcl {
class TCanvas;
}

namespace condavero {

class clsCanvas {
public:
    virtual ~clsCanvas() = default;

    // Stores the eight values in this order.
    void Init(int pageLeft, int pageTop, int pageRight, int pageBottom, int marginLeft, int marginTop,
              int marginRight, int marginBottom);

    // The surface to draw on, supplied by the page engine's target.
    virtual vcl::TCanvas* Canvas() = 0;

    int PageLeft = 0;
    int PageTop = 0;
    int PageRight = 0;
    int PageBottom = 0;
    int MarginLeft = 7;
    int MarginTop = 7;
    int MarginRight = 7;
    int MarginBottom = 7;
};

} // namespace condavero
