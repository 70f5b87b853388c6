/*
 * Checks the drawing layer by painting on small white images and reading pixels back, with a
 * widget and a PDF page as further targets. In most tests a canvas is built on a paint device, its
 * pen, brush and font are set, and something is drawn. Image checks usually follow the inner block
 * that ends the canvas, though some read through the canvas while it is alive. Edges are half-open
 * throughout: the right column, the bottom row and a line's end point stay unpainted. Font sizes
 * are in points and turn into pixels through the device's resolution, and the text tests compare
 * drawing with measuring.
 */
#include "screen/platform/vcl/Graphics.h"
#include "screen/platform/vcl/TCanvas.h"
#include "tests/support/GuiTest.h"

#include <QColor>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QApplication>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace vcl;

// The resolution matters because canvas fonts take their pixels per inch from the image. QImage
// stores it in dots per metre, so 96 dpi becomes 3780 and 600 dpi becomes 23622, which round back
// to 96 and 600.
QImage WhiteImage(int width, int height, int dpi = 96)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// Tests luminance, not blackness. Pure red has a gray value of 87 and so counts as dark, while
// yellow, at 215, does not. The coordinates must lie inside the image.
bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Scans one row and one column through the square, so a pixel too many on either side shows up:
// from 10 to 20 the painted pixels are 10 to 19, ten in each direction.
TEST(CanvasTest, FillRectLeavesOutTheRightAndBottomEdge)
{
    QImage image = WhiteImage(40, 40);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(Rect(10, 10, 20, 20));
    }
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(Dark(image, x, 15), x >= 10 && x <= 19) << x;
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(Dark(image, 15, y), y >= 10 && y <= 19) << y;
}

// The end point is left out in whichever direction the line runs. Rightwards from 0 to 5 it paints
// 0 to 4; upwards from 10 to 4 it paints 10 down to 5. The pen position still moves to the
// unpainted end, so the next LineTo would start there and cover it.
TEST(CanvasTest, LineToLeavesOutItsEndPoint)
{
    QImage image = WhiteImage(20, 20);
    {
        TCanvas canvas(&image);
        canvas.MoveTo(0, 0);
        canvas.LineTo(5, 0);
        canvas.MoveTo(3, 10);
        canvas.LineTo(3, 4);
        EXPECT_EQ(canvas.PenPos(), Point(3, 4));
    }
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Dark(image, x, 0), x <= 4) << x;
    for (int y = 2; y < 12; ++y)
        EXPECT_EQ(Dark(image, 3, y), y >= 5 && y <= 10) << y;
}

// A thin line paints the pixels a one-pixel square-capped pen strokes from its start to the point before its end,
// level, upright or slanting, whatever the painter's translation or scale.
TEST(CanvasTest, ThinLinesPaintThePixelsTheirStrokeWould)
{
    struct Caso {
        QPoint from;
        QPoint to;
        QTransform transform;
    };
    // The pairs run in both directions along each axis, since the pixel left out changes sides
    // with the direction. One case is a single pixel long and one slants; the last four repeat
    // straight lines under a shift or a scale.
    const Caso casi[] = {
        {{2, 5}, {30, 5}, {}},
        {{30, 6}, {2, 6}, {}},
        {{7, 1}, {7, 30}, {}},
        {{8, 30}, {8, 1}, {}},
        {{4, 4}, {5, 4}, {}},
        {{1, 1}, {25, 17}, {}},
        {{2, 5}, {30, 5}, QTransform::fromTranslate(3, 2)},
        {{9, 30}, {9, 1}, QTransform::fromTranslate(-1, 4)},
        {{2, 5}, {15, 5}, QTransform::fromScale(2, 2)},
        {{6, 2}, {6, 14}, QTransform::fromScale(2, 3)},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::to_string(caso.from.x()) + "," + std::to_string(caso.from.y()) + " to " +
                     std::to_string(caso.to.x()) + "," + std::to_string(caso.to.y()));
        QImage linea = WhiteImage(40, 48);
        {
            // The transform is set before the canvas is wrapped around the painter, so this also
            // shows that a canvas on a foreign painter honours the transform it finds there.
            QPainter painter(&linea);
            painter.setTransform(caso.transform);
            TCanvas canvas(&painter);
            canvas.Pen().SetColor(clRed);
            canvas.MoveTo(caso.from.x(), caso.from.y());
            canvas.LineTo(caso.to.x(), caso.to.y());
        }
        QImage tratto = WhiteImage(40, 48);
        {
            // The reference picture uses QPainter alone. A square cap extends half a pen width
            // past both ends, so a stroke between two pixel centres covers both of those pixels
            // completely.
            QPainter painter(&tratto);
            painter.setTransform(caso.transform);
            QPen pen(QColor(255, 0, 0));
            pen.setWidth(1);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            // QPainter includes the last point, so the reference must stop one step earlier. The
            // step is the sign of the movement on each axis: from (30, 6) to (2, 6) it is (-1, 0),
            // and the last point becomes (3, 6). The step is in logical units, so under a scale of
            // 2 by 2 the omitted end is two device pixels wide.
            const QPoint passo((caso.to.x() > caso.from.x()) - (caso.to.x() < caso.from.x()),
                               (caso.to.y() > caso.from.y()) - (caso.to.y() < caso.from.y()));
            // The longer axis decides where to step back, because a line advances one pixel at a
            // time along that axis.
            const bool orizzontale = std::abs(caso.to.x() - caso.from.x()) >= std::abs(caso.to.y() - caso.from.y());
            const QPoint ultimo = caso.to - (orizzontale ? QPoint(passo.x(), 0) : QPoint(0, passo.y()));
            // A slanting line needs its other coordinate recomputed for the shortened end. From
            // (1, 1) to (25, 17) the last x is 24, and y is 1 + 23 * 16 / 24 = 16 with the
            // fraction cut off, since 368 / 24 gives 15.
            if (caso.from.x() == caso.to.x() || caso.from.y() == caso.to.y())
                painter.drawLine(caso.from, ultimo);
            else
                painter.drawLine(caso.from, QPoint(ultimo.x(), caso.from.y() + (ultimo.x() - caso.from.x()) *
                                                                   (caso.to.y() - caso.from.y()) /
                                                                   (caso.to.x() - caso.from.x())));
        }
        int diversi = 0;
        for (int y = 0; y < linea.height(); ++y)
            for (int x = 0; x < linea.width(); ++x)
                diversi += linea.pixel(x, y) != tratto.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(diversi, 0);
        // Two blank images would also match each other, so this makes sure that something was
        // drawn.
        EXPECT_NE(linea, WhiteImage(40, 48));
    }
}

// Bounds of 5 to 15 cover pixels 5 to 14, outline included. Red counts as dark too, so the dark
// checks only tell painted from unpainted; the exact colour at (10, 10) is what proves the fill.
TEST(CanvasTest, RectangleAndEllipseStayInsideTheirBounds)
{
    QImage image = WhiteImage(40, 40);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(clRed);
        canvas.Rectangle(5, 5, 15, 15);
        canvas.Ellipse(20, 20, 30, 30);
    }
    EXPECT_TRUE(Dark(image, 5, 10));
    EXPECT_TRUE(Dark(image, 14, 10));
    EXPECT_FALSE(Dark(image, 15, 10));
    EXPECT_TRUE(Dark(image, 10, 14));
    EXPECT_FALSE(Dark(image, 10, 15));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_FALSE(Dark(image, 30, 25));
    EXPECT_FALSE(Dark(image, 25, 30));
    EXPECT_TRUE(Dark(image, 29, 25));
}

// The byte order is the reverse of QColor's usual notation: red 0x12, green 0x34 and blue 0x56
// become 0x563412. Mixing the two up swaps red and blue, which grays and pure green would not
// reveal.
TEST(CanvasTest, ColoursHaveRedInTheLowByte)
{
    EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(ColorToQColor(clLime), QColor(0, 255, 0));
    EXPECT_EQ(QColorToColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(RGB(1, 2, 3), 0x030201);
    EXPECT_EQ(clNone, 0x1FFFFFFF);
    // System colours stand for palette roles and must go through ColorToRGB to become real values,
    // so the expected values are read from the running application's palette and not written as
    // constants.
    EXPECT_EQ(ColorToRGB(clWindow), QColorToColor(QApplication::palette().color(QPalette::Base)));
    EXPECT_EQ(ColorToRGB(clHighlight), QColorToColor(QApplication::palette().color(QPalette::Highlight)));
    EXPECT_EQ(ColorToRGB(clBtnFace), QColorToColor(QApplication::palette().color(QPalette::Button)));

    QImage image = WhiteImage(4, 4);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(0x0000FF);
        canvas.FillRect(Rect(0, 0, 4, 4));
        EXPECT_EQ(canvas.Pixel(1, 1), clRed);
        // Reading outside the 4 by 4 image yields clNone, which is larger than any 24-bit colour
        // and so cannot be confused with a pixel.
        EXPECT_EQ(canvas.Pixel(9, 9), clNone);
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
}

TEST(CanvasTest, MulDivRoundsHalfAwayFromZero)
{
    const struct {
        int a, b, c, result;
    } rows[] = {
        {10, 96, 254, 4},   {1, 600, 254, 2},   {254, 600, 254, 600}, {5, 1, 2, 3},
        {-5, 1, 2, -3},     {-1, 600, 254, -2}, {7, 3, 0, -1},        {2000000000, 2, 1, -1},
        {2000000000, 3, 3, 2000000000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MulDiv(row.a, row.b, row.c), row.result) << row.a << " " << row.b << " " << row.c;
}

// The substitution ignores case, as the lower-case row shows. The test needs the DejaVu and
// Liberation fonts to be available.
TEST(CanvasTest, WindowsFacesResolveToThePinnedFonts)
{
    const struct {
        const char* face;
        const char* family;
    } rows[] = {
        {"Verdana", "DejaVu Sans"},           {"Tahoma", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},     {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
        {"verdana", "DejaVu Sans"},
    };
    for (const auto& row : rows) {
        TFont font;
        font.SetName(QString::fromLatin1(row.face));
        // QFontInfo reports the family the system actually matched; the QFont itself would only
        // repeat the one requested.
        EXPECT_EQ(QFontInfo(font.ToQFont()).family(), QString::fromLatin1(row.family)) << row.face;
    }
}

// Height is the negated size times resolution over 72. Ten points give -13 at 96 dpi (13.33) and
// -83 at 600 dpi (83.33). Assign must therefore carry over the point size and keep the target's
// own resolution; copying the height would make printed text about six times too small.
TEST(CanvasTest, FontResolutionIsTheDevicesAndSizeSurvivesAssign)
{
    QImage screen = WhiteImage(10, 10, 96);
    QImage printer = WhiteImage(10, 10, 600);
    TCanvas screenCanvas(&screen);
    TCanvas printerCanvas(&printer);
    EXPECT_EQ(screenCanvas.Font().PixelsPerInch(), 96);
    EXPECT_EQ(printerCanvas.Font().PixelsPerInch(), 600);
    screenCanvas.Font().SetName(QStringLiteral("Verdana"));
    screenCanvas.Font().SetSize(10);
    EXPECT_EQ(screenCanvas.Font().Height(), -13);
    printerCanvas.Font().Assign(screenCanvas.Font());
    EXPECT_EQ(printerCanvas.Font().Size(), 10);
    EXPECT_EQ(printerCanvas.Font().Height(), -83);
    EXPECT_EQ(printerCanvas.Font().Name(), QStringLiteral("Verdana"));
    const int screenHeight = screenCanvas.TextHeight(QStringLiteral("M"));
    const int printerHeight = printerCanvas.TextHeight(QStringLiteral("M"));
    // One screen pixel of rounding is worth 6.25 printer pixels, hence the tolerance of 7.
    EXPECT_NEAR(printerHeight, screenHeight * 600.0 / 96.0, 7.0);
}

TEST(CanvasTest, CanvasesMeasureInTheirOwnFontWhateverCameBefore)
{
    // Canvases come and go one after another, as a grid's cells; each measures with its own face, style and size.
    QImage image = WhiteImage(10, 10);
    // Every call builds a fresh canvas on the same image, so nothing set on an earlier canvas may
    // reach the next one.
    const auto width = [&](const char* name, int size, TFontStyles style) {
        TCanvas canvas(&image);
        canvas.Font().SetName(QString::fromLatin1(name));
        canvas.Font().SetSize(size);
        canvas.Font().SetStyle(style);
        return canvas.TextWidth(QStringLiteral("iiii MMMM"));
    };
    const int regular = width("Verdana", 10, {});
    const int bold = width("Verdana", 10, fsBold);
    EXPECT_GT(bold, regular);
    EXPECT_GT(width("Verdana", 20, {}), regular);
    EXPECT_NE(width("Courier New", 10, {}), regular);
    // Measuring the first two fonts again, after other faces and sizes, would expose a measurement
    // kept under too coarse a key or a font left over from the previous canvas.
    EXPECT_EQ(width("Verdana", 10, {}), regular);
    EXPECT_EQ(width("Verdana", 10, fsBold), bold);
    QImage printer = WhiteImage(10, 10, 600);
    TCanvas printerCanvas(&printer);
    printerCanvas.Font().SetName(QStringLiteral("Verdana"));
    printerCanvas.Font().SetSize(10);
    EXPECT_NEAR(printerCanvas.TextWidth(QStringLiteral("iiii MMMM")), regular * 600.0 / 96.0, 12.0);
}

// The y passed to TextOut is the top of the cell, not the base line as in QPainter's point-based
// drawText. The base line lies one ascent lower, so the lowest ink row of a letter without a
// descender is 20 + ascent - 1.
TEST(CanvasTest, TextOutPlacesTheTopOfTheTextCell)
{
    QImage image = WhiteImage(120, 60);
    int ascent = 0;
    int cellHeight = 0;
    int width = 0;
    {
        TCanvas canvas(&image);
        canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        canvas.Font().SetSize(10);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(10, 20, QStringLiteral("M"));
        cellHeight = canvas.TextHeight(QStringLiteral("M"));
        width = canvas.TextWidth(QStringLiteral("M"));
        ascent = QFontMetrics(canvas.Font().ToQFont()).ascent();
        EXPECT_EQ(canvas.PenPos(), Point(10 + width, 20));
    }
    int top = -1;
    int bottom = -1;
    // Finds the first and last rows with ink. If nothing was painted, top stays -1 and the
    // assertion below stops the test.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (Dark(image, x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
    }
    ASSERT_GE(top, 0);
    EXPECT_GE(top, 20);
    EXPECT_LT(bottom, 20 + cellHeight);
    // "M" stands on the base line.
    EXPECT_EQ(bottom, 20 + ascent - 1);
}

// The filled cell is exactly as large as TextWidth and TextHeight say, and is half-open like other
// rectangles: the last column is 5 + width - 1, and the pixel after it keeps the white background.
TEST(CanvasTest, TextOutWithASolidBrushFillsTheCell)
{
    QImage image = WhiteImage(120, 60);
    TCanvas canvas(&image);
    canvas.Brush().SetColor(clYellow);
    canvas.TextOut(5, 5, QStringLiteral("ab"));
    const int width = canvas.TextWidth(QStringLiteral("ab"));
    const int height = canvas.TextHeight(QStringLiteral("ab"));
    EXPECT_EQ(canvas.Pixel(5, 5), clYellow);
    EXPECT_EQ(canvas.Pixel(5 + width - 1, 5 + height - 1), clYellow);
    EXPECT_EQ(canvas.Pixel(5 + width, 5), clWhite);
    EXPECT_EQ(canvas.Pixel(5, 5 + height), clWhite);
}

// The mode stores NOT (pixel XOR pen), so a second pass with the same pen cancels the first. Over
// white the first pass shows the pen colour itself: with black, FF XOR 00 is FF, inverted to 00;
// the second pass turns 00 back into FF. Both passes must cover the same pixels, or remnants stay
// behind.
TEST(CanvasTest, NotXorPenDrawnTwiceRestoresThePixels)
{
    QImage image = WhiteImage(20, 20);
    TCanvas canvas(&image);
    canvas.Pen().SetMode(pmNotXor);
    canvas.MoveTo(0, 5);
    canvas.LineTo(20, 5);
    EXPECT_EQ(canvas.Pixel(7, 5), clBlack);
    canvas.MoveTo(0, 5);
    canvas.LineTo(20, 5);
    EXPECT_EQ(canvas.Pixel(7, 5), clWhite);
}

// Setting a colour turns a clear brush solid, so code that wants no fill has to set bsClear after
// the colour, not before.
TEST(CanvasTest, ClearBrushGetsSolidWithAColour)
{
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), bsSolid);
    TFontStyles styles;
    styles << fsBold << fsUnderline;
    EXPECT_TRUE(styles.Contains(fsBold));
    EXPECT_FALSE(styles.Contains(fsItalic));
    styles >> fsBold;
    EXPECT_FALSE(styles.Contains(fsBold));
}

// Qt allows painting on a widget only while it handles a paint event, so the canvas lives inside
// the handler and is gone when it returns.
class PaintedWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        TCanvas canvas(this);
        canvas.Brush().SetColor(clBlue);
        canvas.FillRect(Rect(0, 0, 10, 10));
    }
};

TEST(CanvasTest, PaintsOnAWidget)
{
    PaintedWidget widget;
    widget.resize(30, 30);
    // Grabbing renders the widget through paintEvent without showing it on screen.
    const QImage image = widget.grab().toImage();
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(10, 10), QColor(Qt::blue));
}

// On a PDF page coordinates are device dots, so at 600 dpi the point (600, 600) is one inch from
// each edge of the drawing area. The canvas is declared after the writer and destroyed before it,
// and the block closes both so that the file is complete before it is read.
TEST(CanvasTest, PaintsOnAPdfPageAtItsResolution)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pagina.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        TCanvas canvas(&writer);
        EXPECT_EQ(canvas.Font().PixelsPerInch(), 600);
        canvas.Font().SetName(QStringLiteral("Arial"));
        canvas.Font().SetSize(12);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(600, 600, QStringLiteral("Condominio Aurora"));
        canvas.Rectangle(500, 500, 3000, 800);
    }
    QProcess pdftotext;
    // The dash sends the extracted text to standard output. Finding the words there proves they
    // were written as text and not as a picture. The wait returns false if pdftotext cannot be
    // started.
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("Condominio Aurora")));
}

// Follows one picture from drawing through saving and loading to painting. A sized bitmap starts
// out white, which is why (5, 5), just outside the red square, is compared with white.
TEST(CanvasTest, BitmapCanvasAndFiles)
{
    QTemporaryDir folder;
    TBitmap bitmap;
    bitmap.SetSize(20, 10);
    bitmap.Canvas().Brush().SetColor(clRed);
    bitmap.Canvas().FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(bitmap.Image().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(bitmap.Image().pixelColor(5, 5), QColor(Qt::white));
    const QString path = folder.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(bitmap.SaveToFile(path));

    TPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(path));
    EXPECT_EQ(picture.Width(), 20);
    EXPECT_EQ(picture.Height(), 10);
    // A failed load reports false and leaves the earlier picture in place, so the width is still
    // 20.
    EXPECT_FALSE(picture.LoadFromFile(folder.filePath(QStringLiteral("manca.png"))));
    EXPECT_EQ(picture.Width(), 20);

    QImage target = WhiteImage(40, 40);
    {
        TCanvas canvas(&target);
        // The two copies do not overlap: the plain one fills rows 10 to 19, the stretched one
        // starts at row 20. Source pixel (4, 4) lands on (14, 14). The stretch doubles both
        // directions, so (1, 21) shows source pixel (0, 0).
        canvas.Draw(10, 10, *picture.Graphic());
        canvas.StretchDraw(Rect(0, 20, 40, 40), picture.Bitmap());
    }
    EXPECT_EQ(target.pixelColor(14, 14), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(15, 15), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(1, 21), QColor(Qt::red));
}

} // namespace

namespace {

TEST(CanvasTest, MeasuredPartsAreAsWideAsTheirTexts)
{
    QImage image = WhiteImage(300, 40);
    vcl::TCanvas canvas(&image);
    canvas.Font().SetName(QStringLiteral("Verdana"));
    canvas.Font().SetSize(10);
    // The samples hold letter pairs that fonts often kern or join, such as AV, Te and ffi, plus an
    // accountant's amount and an empty text. Adding up single letter widths could miss the true
    // width of these.
    for (const QString& text : {QStringLiteral("AVATAR Tempo"), QStringLiteral("fiffa office"),
                                QStringLiteral("Importo € 1.234,56"), QString()}) {
        const vcl::TShapedText measured(canvas, text);
        EXPECT_EQ(measured.Width(0, text.size()), canvas.TextWidth(text)) << text.toStdString();
        // Every prefix is tried, including the empty one and cuts inside a possible ligature,
        // because a shaped text must agree with TextWidth at any position.
        for (int cut = 0; cut <= text.size(); ++cut)
            EXPECT_EQ(measured.Width(0, cut), canvas.TextWidth(text, cut)) << text.toStdString() << " " << cut;
    }
    const vcl::TShapedText line(canvas, QStringLiteral("Scala B interno 4"));
    // Start 8 and length 7 select "interno" from the longer line. The pen moves by the width of
    // that part alone, as if it had been written as a text of its own.
    canvas.TextOut(10, 5, line, 8, 7);
    EXPECT_EQ(canvas.PenPos(), vcl::Point(10 + canvas.TextWidth(QStringLiteral("interno")), 5));
    // The pen moves past a text by its width in the font it was written with.
    const int written = canvas.TextWidth(QStringLiteral("ab"));
    canvas.TextOut(10, 20, QStringLiteral("ab"));
    // The font changes before the pen position is read, so a position worked out late with the
    // current font would come out too wide.
    canvas.Font().SetSize(20);
    EXPECT_EQ(canvas.PenPos(), vcl::Point(10 + written, 20));
}


TEST(CanvasTest, MeasuredPartsPaintAsTheTextsThemselves)
{
    struct Case {
        QString text;
        int from;
        int length;
    };
    // Each row gives a text and the part of it to paint. Some parts begin or end inside a word:
    // start 3 and length 12 pick "TAR Tempo fi", which cuts through both outer words.
    const Case cases[] = {
        {QStringLiteral("Pulizie scala B"), 0, 15},
        {QStringLiteral("Importo 1.234,56 \u20ac"), 8, 10},
        {QStringLiteral("Perch\u00e9 \u00e8 cos\u00ec \u00abcaro\u00bb? \u2013 s\u00ec\u2026"), 0, 26},
        {QStringLiteral("AVATAR Tempo fiffa"), 3, 12},
        // Drawn by the text engine itself: a combining accent, a script the face lacks, a soft hyphen.
        {QStringLiteral("caffe\u0301 \u6f22\u5b57 di\u00adviso"), 0, 16},
    };
    for (const TFontStyles style : {TFontStyles(), TFontStyles(fsBold), TFontStyles(fsItalic)}) {
        for (const int size : {8, 10, 13}) {
            for (const Case& c : cases) {
                QImage direct = WhiteImage(320, 30);
                QImage measured = WhiteImage(320, 30);
                for (QImage* image : {&direct, &measured}) {
                    TCanvas canvas(image);
                    canvas.Font().SetName(QStringLiteral("Verdana"));
                    canvas.Font().SetSize(size);
                    canvas.Font().SetStyle(style);
                    canvas.Font().SetColor(clNavy);
                    canvas.Brush().SetStyle(bsClear);
                    // The direct image receives the part cut out as its own string; the other
                    // shapes the whole text and paints a range of it. Neighbours outside the range
                    // must not influence the result.
                    if (image == &direct) {
                        canvas.TextOut(7, 4, c.text.mid(c.from, c.length));
                    } else {
                        const TShapedText line(canvas, c.text);
                        canvas.TextOut(7, 4, line, c.from, c.length);
                    }
                }
                // The images must match in every pixel, so even a shift of a fraction of a pixel
                // that changes the smoothing fails. The check after it rules out two blank images.
                EXPECT_TRUE(direct == measured) << c.text.toStdString() << " " << size;
                EXPECT_NE(direct, WhiteImage(320, 30)) << c.text.toStdString();
            }
        }
    }
}

} // namespace
