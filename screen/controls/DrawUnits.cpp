/*
 * Converts between tenths of a millimetre and pixels, saves and restores canvas state, and offers
 * small font, colour and rectangle helpers. One DrawingUnit, reached through Unit, holds the
 * shared state: the stacks behind clsPushCanvas, the bar-code drawers and the page text pair. The
 * stacks serve all canvases together, so clsPushCanvas guards must end in the reverse order of
 * their creation, as local objects do.
 */
#include "screen/controls/DrawUnits.h"

#include "screen/controls/clsBarCode.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

#include <cstdlib>
#include <memory>

namespace condavero {

namespace {

// The state of the drawing utilities, made at first use; at exit the stacks go first (pens, brushes, fonts,
// freeing any state still saved), then the bar-code drawers.
struct DrawingUnit {
    // C++ destroys members in reverse order of declaration, so the teardown order described above
    // depends on this sequence.
    PageTextPair pageTextPair;
    vornbase::clsCollection<clsBarCode, vornbase::clsString> barCodeRenderers{true};
    vornbase::clsPCollection<vcl::TFont> fontStack{1};
    vornbase::clsPCollection<vcl::TBrush> brushStack{1};
    vornbase::clsPCollection<vcl::TPen> penStack{1};
};

DrawingUnit& Unit()
{
    static DrawingUnit unit;
    return unit;
}

// The stack becomes owner only when Add returns an index of zero or more; otherwise the copy is
// freed here.
template <class T>
void Push(vornbase::clsPCollection<T>& stack, const T& state)
{
    auto copy = std::make_unique<T>();
    copy->Assign(state);
    if (stack.Add(copy.get()) >= 0)
        copy.release();
}

// Ownership comes back from the stack, and the saved copy is freed once it has been assigned. An
// empty stack leaves the state as it is.
template <class T>
void Pop(vornbase::clsPCollection<T>& stack, T& state)
{
    if (stack.Count() == 0)
        return;
    const std::unique_ptr<T> saved(stack.PopItem());
    if (saved)
        state.Assign(*saved);
}

// Rounds to the nearest multiple of step, working on the magnitude so that both signs behave
// alike: with step 5, 13 gives 15, 12 gives 10 and -13 gives -15. A step of zero or less turns
// rounding off.
int Stepped(int value, int step)
{
    if (step <= 0)
        return value;
    const int half = step / 2;
    const int magnitude = (std::abs(value) + half) / step * step;
    return value < 0 ? -magnitude : magnitude;
}

} // namespace

// An inch is 254 tenths of a millimetre, so 100 at 96 pixels per inch and without a step gives 38.
// The resolution is taken from the canvas font. Failures give 0 instead of an exception.
int DmmToPixels(vcl::TCanvas* canvas, int value, int step)
{
    try {
        if (value == 0 || canvas == nullptr)
            return 0;
        return vcl::MulDiv(Stepped(value, step), canvas->Font().PixelsPerInch(), 254);
    } catch (...) {
        return 0;
    }
}

int MmToPixels(vcl::TCanvas* canvas, int mm)
{
    return canvas == nullptr ? 0 : DmmToPixels(canvas, mm * 10, 0);
}

// The step rounds the pixels before the conversion, not the result. The test for zero resolution
// keeps it from becoming the divisor.
int PixelsToDmm(vcl::TCanvas* canvas, int pixels, int step)
{
    try {
        if (pixels == 0 || canvas == nullptr || canvas->Font().PixelsPerInch() == 0)
            return 0;
        return vcl::MulDiv(Stepped(pixels, step), 254, canvas->Font().PixelsPerInch());
    } catch (...) {
        return 0;
    }
}

// The canvas is kept by pointer and must outlive the guard. With a null canvas nothing is pushed,
// and the destructor makes the same test, so the stacks stay in balance.
clsPushCanvas::clsPushCanvas(vcl::TCanvas* canvas) : canvas_(canvas)
{
    if (canvas_ == nullptr)
        return;
    DrawingUnit& unit = Unit();
    Push(unit.fontStack, canvas_->Font());
    Push(unit.brushStack, canvas_->Brush());
    Push(unit.penStack, canvas_->Pen());
}

clsPushCanvas::~clsPushCanvas()
{
    if (canvas_ == nullptr)
        return;
    DrawingUnit& unit = Unit();
    Pop(unit.fontStack, canvas_->Font());
    Pop(unit.brushStack, canvas_->Brush());
    Pop(unit.penStack, canvas_->Pen());
}

// The font stack stands for all three, because the guard pushes and pops them together.
int PushedCanvasStates()
{
    return Unit().fontStack.Count();
}

// The flags combine freely: 0x50000 gives bold and underline.
vcl::TFontStyles StyleFlagsToFontStyles(int flags)
{
    vcl::TFontStyles styles;
    if (flags & 0x10000)
        styles << vcl::fsBold;
    if (flags & 0x20000)
        styles << vcl::fsItalic;
    if (flags & 0x40000)
        styles << vcl::fsUnderline;
    if (flags & 0x2)
        styles << vcl::fsStrikeOut;
    return styles;
}

// The changes stay on the canvas; a caller that needs the old state back holds a clsPushCanvas
// around the call.
void SelectColors(vcl::TCanvas* canvas, vcl::TColor penColour, vcl::TColor brushColour, vcl::TColor fontColour,
                  int penWidth)
{
    if (canvas == nullptr)
        return;
    canvas->Pen().SetStyle(vcl::psSolid);
    canvas->Pen().SetColor(penColour);
    canvas->Pen().SetWidth(penWidth);
    canvas->Brush().SetStyle(vcl::bsSolid);
    canvas->Brush().SetColor(brushColour);
    canvas->Font().SetColor(fontColour);
}

// Alters the canvas's own font and returns its address, so the caller must not delete it. A null
// canvas or an empty face gives null and changes nothing.
vcl::TFont* NewFont(vcl::TCanvas* canvas, const vornbase::clsString& face, int size, int weight, vcl::TColor colour,
                    bool italic, bool underline, bool strikeOut, int escapement)
{
    if (canvas == nullptr || face.Length() == 0)
        return nullptr;
    constexpr int faceBytes = 32;
    const int length = face.Length() < faceBytes ? face.Length() : faceBytes;
    vcl::TFont& font = canvas->Font();
    font.SetName(QString::fromLatin1(face.Buffer(), length));
    // A negative height asks for character height without the internal leading. Size is in points,
    // 72 to the inch, so 12 at 96 pixels per inch gives -16.
    font.SetHeight(-vcl::MulDiv(size, canvas->PixelsPerInchY(), 72));
    vcl::TFontStyles styles;
    // Weight 1 is the program's shorthand for bold; otherwise GDI weights from semi-bold up draw bold.
    if (weight == 1 || weight >= 600)
        styles << vcl::fsBold;
    if (italic)
        styles << vcl::fsItalic;
    if (underline)
        styles << vcl::fsUnderline;
    if (strikeOut)
        styles << vcl::fsStrikeOut;
    font.SetStyle(styles);
    font.SetOrientation(escapement);
    font.SetColor(colour);
    return &font;
}

void MoveRect(vcl::TRect& rect, int dx, int dy)
{
    rect.Left += dx;
    rect.Right += dx;
    rect.Top += dy;
    rect.Bottom += dy;
}

// Tests the upper-left corner of each rectangle against the other. Right and bottom are exclusive:
// (0,0,10,10) and (5,5,20,20) give true, but a second rectangle starting at x = 10 gives false.
bool InsideRect(int aLeft, int aTop, int aRight, int aBottom, int bLeft, int bTop, int bRight, int bBottom)
{
    const auto cornerIn = [](int x, int y, int left, int top, int right, int bottom) {
        return x >= left && x < right && y >= top && y < bottom;
    };
    return cornerIn(bLeft, bTop, aLeft, aTop, aRight, aBottom) || cornerIn(aLeft, aTop, bLeft, bTop, bRight, bBottom);
}

bool InsideRect(const vcl::TRect& a, const vcl::TRect& b)
{
    return InsideRect(a.Left, a.Top, a.Right, a.Bottom, b.Left, b.Top, b.Right, b.Bottom);
}

bool InsideRect(const vcl::TRect& rect, int x, int y)
{
    return rect.Left <= x && x < rect.Right && rect.Top <= y && y <= rect.Bottom;
}

// Hands out the shared collection itself, so a change made by one caller is seen by the others.
vornbase::clsCollection<clsBarCode, vornbase::clsString>& BarCodeRenderers()
{
    return Unit().barCodeRenderers;
}

PageTextPair& DrawingPageTextPair()
{
    return Unit().pageTextPair;
}

} // namespace condavero
