/*
 * Runs a list of text lines as drawing commands, one page per call. DrawScript wraps a line in a
 * Fields reader, picks a branch by its one-letter command, and the branch takes its fields
 * strictly from left to right. F and N draw nothing but leave state for later lines: font and pen
 * stay on the canvas, while the layout word and the corner radius are locals of DrawScript that T
 * and B use. Lengths pass through DmmToPixels on the way to the canvas. Unknown commands are
 * skipped, but an image that fails to load ends the page with an exception.
 */
#include "screen/controls/DrawScript.h"

#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/Pictures.h"
#include "screen/controls/TextDraw.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QString>

#include <climits>
#include <stdexcept>

namespace condavero {

namespace {

using vornbase::clsString;

// As atol reads: blanks, a sign, then the digits as far as they go; held to the range of an int.
int ReadInt(const clsString& field)
{
    const char* text = field.Text();
    const int length = field.Length();
    int i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    // The cap is one above INT_MAX so that -2147483648 can still be reached after the sign is
    // applied. Holding the value at every digit also keeps the multiplication by ten within long
    // long, however long the field is.
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// Adds in 64 bits and holds the result to the range of an int, since script coordinates can be as
// large as ReadInt lets through.
int Sum(int a, int b)
{
    return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

// The fields of a line after its command word.
class Fields {
public:
    // The first Next drops the command word, so the helpers start at the first real field.
    explicit Fields(const clsString& line) : line_(line) { Next(); }
    clsString Next() { return line_.NextToken(',', position_, true, false, '\''); }
    int NextInt() { return ReadInt(Next()); }
    // The rest of the line, commas included; empty when no field is left.
    clsString Rest() const { return position_ < 0 ? clsString() : line_.Mid(position_); }
    // Reads from the start of the line and does not move position_, so it can be called at any
    // time.
    clsString Command() const { return line_.FirstToken(','); }

private:
    // Only a reference: the line must outlive the reader. In DrawScript the line list holds it.
    const clsString& line_;
    int position_ = 0;
};

// The field is raised to upper case but the letter is not, so callers must pass a capital.
bool HasLetter(const clsString& field, char letter)
{
    const char text[] = {letter, 0};
    return field.Upper().Contains(clsString(text));
}

// Being noreturn, it lets DrawImage use the graphic straight after a failed-load check without an
// else.
[[noreturn]] void LoadError(const QString& fileName)
{
    throw std::runtime_error("Impossibile caricare l'immagine " + fileName.toStdString());
}

// Field order is size, colour, style letters, alignment, name. The name comes last and is taken
// with Rest, so it may contain commas.
void SetFont(vcl::TCanvas* canvas, Fields& fields, int& layout)
{
    const clsString size = fields.Next();
    const int colour = fields.NextInt();
    const clsString styles = fields.Next();
    const int alignment = fields.NextInt();
    const clsString name = fields.Rest();
    vcl::TFont& font = canvas->Font();
    // Without a name the canvas keeps the face it had, whereas size, style and colour are set by
    // every F.
    if (!name.IsEmpty())
        font.SetName(QString::fromLatin1(name.Text(), name.Length()));
    font.SetSize(size.IsEmpty() ? 10 : ReadInt(size));
    vcl::TFontStyles style;
    if (HasLetter(styles, 'B'))
        style << vcl::fsBold;
    if (HasLetter(styles, 'U'))
        style << vcl::fsUnderline;
    if (HasLetter(styles, 'I'))
        style << vcl::fsItalic;
    if (HasLetter(styles, 'S'))
        style << vcl::fsStrikeOut;
    font.SetStyle(style);
    font.SetColor(colour);
    layout = ScriptLayout(styles, alignment);
}

// Field order is colour, width, style letter, corner radius. The radius has no place on the canvas
// pen, so it goes back to DrawScript in tenths of a millimetre and is converted when a B is drawn.
void SetPen(vcl::TCanvas* canvas, Fields& fields, int& radius)
{
    const int colour = fields.NextInt();
    const int width = fields.NextInt();
    const clsString style = fields.Next();
    radius = fields.NextInt();
    vcl::TPenStyle penStyle = vcl::psSolid;
    // Only the first character counts; an empty field or a letter not listed gives a solid pen.
    switch (style.IsEmpty() ? 'S' : style.Text()[0]) {
    case 'H':
        penStyle = vcl::psDash;
        break;
    case 'D':
        penStyle = vcl::psDot;
        break;
    case 'X':
        penStyle = vcl::psDashDot;
        break;
    case 'W':
        penStyle = vcl::psDashDotDot;
        break;
    case 'C':
        penStyle = vcl::psClear;
        break;
    case 'F':
        penStyle = vcl::psInsideFrame;
        break;
    default:
        break;
    }
    canvas->Pen().SetStyle(penStyle);
    // The width field is ten times finer than the coordinates, hence the division after the
    // conversion. It truncates, so a thin line can come out as width 0.
    canvas->Pen().SetWidth(DmmToPixels(canvas, width) / 10);
    canvas->Pen().SetColor(colour);
}

void DrawText(vcl::TCanvas* canvas, Fields& fields, int layout)
{
    const int x = fields.NextInt();
    const int y = fields.NextInt();
    const int width = fields.NextInt();
    const int height = fields.NextInt();
    clsString text = fields.Rest();
    if (text.IsEmpty())
        return;
    text.Replace("\xA7", "\n");
    text.Replace("|", "\t");
    const int left = DmmToPixels(canvas, x);
    const int top = DmmToPixels(canvas, y);
    // Width and height are converted on their own and then added, so boxes of equal size have
    // equal pixel sizes wherever they stand. DrawImage instead adds first and converts the far
    // edge.
    const vcl::TRect box{left, top, Sum(left, DmmToPixels(canvas, width)), Sum(top, DmmToPixels(canvas, height))};
    TextBox(canvas, text, box, layout, vcl::clNone, 30, 0x808080, 0);
}

void DrawImage(vcl::TCanvas* canvas, Fields& fields, vcl::TGraphic* graphic)
{
    const int x = fields.NextInt();
    const int y = fields.NextInt();
    const int width = fields.NextInt();
    const int height = fields.NextInt();
    const clsString name = fields.Rest();
    if (name.IsEmpty())
        return;
    // The far edges are converted from the sums in tenths, so two images that meet in the script
    // also meet in pixels, without a rounding gap.
    const vcl::TRect target{DmmToPixels(canvas, x), DmmToPixels(canvas, y), DmmToPixels(canvas, Sum(x, width)),
                            DmmToPixels(canvas, Sum(y, height))};
    const QString fileName = QString::fromLocal8Bit(name.SystemPath().c_str());
    const clsString lower = name.Lower();
    const clsString extension = lower.Right(4);
    // Four characters cannot hold ".jpeg", so that ending needs its own test. The lower-case copy
    // serves only these comparisons; the file is opened under the name as written.
    if (extension == clsString(".jpg") || lower.Right(5) == clsString(".jpeg")) {
        if (graphic == nullptr)
            return;
        // The picture is loaded into the caller's object and replaces what it held.
        if (!graphic->LoadFromFile(fileName))
            LoadError(fileName);
        canvas->StretchDraw(target, *graphic);
    } else if (extension == clsString(".emf")) {
        DrawMetaFile(canvas, name, target);
    } else if (extension == clsString(".wmf")) {
        LoadError(fileName);
    } else {
        // Other formats use a picture local to this call, so nothing of them is kept between
        // lines.
        vcl::TPicture picture;
        if (!picture.LoadFromFile(fileName) || picture.Graphic() == nullptr)
            LoadError(fileName);
        canvas->StretchDraw(target, *picture.Graphic());
    }
}

}  // namespace

// Starts from 1 and adds one alignment bit; an alignment other than 0, 1 or 2 adds none. Styles
// "W" with alignment 0 give 1 + 0x400 + 0x20000000 = 0x20000401.
int ScriptLayout(const clsString& styles, int alignment)
{
    int layout = 1;
    if (alignment == 0)
        layout |= 0x400;
    else if (alignment == 1)
        layout |= 0x1000;
    else if (alignment == 2)
        layout |= 0x800;
    // W and C work in reverse: their bit is set when the letter is missing. O sets its bit when
    // present.
    if (!HasLetter(styles, 'W'))
        layout |= 0x1000000;
    if (!HasLetter(styles, 'C'))
        layout |= 0x20000000;
    if (HasLetter(styles, 'O'))
        layout |= 0x40000000;
    return layout;
}

// A caller can pass the result back as `first` until it gets -1; a start beyond the last line also
// gives -1.
int DrawScript(vcl::TCanvas* canvas, const vcl::TRect&, int, const vornbase::clsCStrings& lines, int first,
               vcl::TGraphic* graphic)
{
    if (canvas == nullptr || first < 0)
        return -1;
    // Layout and radius start afresh on each call, while font and pen carry over on the canvas
    // from the page before. 0x401 is what ScriptLayout gives for the letters WC with alignment 0.
    int layout = 0x401;
    int radius = 0;
    for (int i = first; i < lines.Count(); ++i) {
        const clsString* line = lines.GetItem(i);
        if (line == nullptr)
            continue;
        Fields fields(*line);
        const clsString command = fields.Command().Upper();
        if (command.Length() != 1)
            continue;
        switch (command.Text()[0]) {
        case 'F':
            SetFont(canvas, fields, layout);
            break;
        case 'N':
            SetPen(canvas, fields, radius);
            break;
        case 'T':
            DrawText(canvas, fields, layout);
            break;
        case 'I':
            DrawImage(canvas, fields, graphic);
            break;
        case 'L': {
            // Coordinates are read into separate constants because C++ does not fix the order in
            // which call arguments are evaluated, and each NextInt moves the reader on.
            const int x1 = DmmToPixels(canvas, fields.NextInt());
            const int y1 = DmmToPixels(canvas, fields.NextInt());
            const int x2 = DmmToPixels(canvas, fields.NextInt());
            const int y2 = DmmToPixels(canvas, fields.NextInt());
            DrawLine(canvas, x1, y1, x2, y2);
            break;
        }
        case 'B': {
            const int x1 = DmmToPixels(canvas, fields.NextInt());
            const int y1 = DmmToPixels(canvas, fields.NextInt());
            const int x2 = DmmToPixels(canvas, fields.NextInt());
            const int y2 = DmmToPixels(canvas, fields.NextInt());
            // The radius comes from the last N on this page, or is 0 for square corners when there
            // was none.
            const int corner = DmmToPixels(canvas, radius);
            canvas->RoundRect(x1, y1, x2, y2, corner, corner);
            break;
        }
        case 'P':
            return i + 1 < lines.Count() ? i + 1 : -1;
        default:
            break;
        }
    }
    return -1;
}

}  // namespace condavero
