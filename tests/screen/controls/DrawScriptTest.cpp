/*
 * Runs short drawing scripts through DrawScript on an in-memory Surface and checks the canvas
 * state, the pixels and the returned line index. Script builds the list of lines and Draw hands it
 * over from a chosen start line; a result of -1 means that no further page follows. Font and pen
 * settings stay on the surface's canvas after a call, so the tests can read them afterwards. The
 * tests that probe pixels use 254 dpi, where a tenth of a millimetre is one pixel and script
 * coordinates read directly as pixel positions.
 */
#include "screen/controls/DrawScript.h"

#include "screen/controls/DrawUnits.h"
#include "tests/screen/controls/DrawingSurface.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>

namespace {

using condavero::DrawScript;
using condavero::DmmToPixels;
using drawingtest::Surface;
using vornbase::clsCStrings;
using vornbase::clsString;

clsCStrings Script(std::initializer_list<const char*> lines)
{
    clsCStrings script;
    for (const char* line : lines)
        script.Add(new clsString(line));
    return script;
}

int Draw(Surface& surface, const clsCStrings& script, int first = 0, vcl::TGraphic* graphic = nullptr)
{
    return DrawScript(surface.Canvas(), vcl::TRect{}, 0, script, first, graphic);
}

TEST(DrawScriptTest, TheFontCommandSetsSizeColourStylesAndName)
{
    Surface surface(100, 100);
    surface.Canvas()->Font().SetColor(vcl::clRed);
    surface.Canvas()->Font().SetStyle(vcl::fsUnderline);
    EXPECT_EQ(Draw(surface, Script({"F,,0,BI,2,Arial"})), -1);
    // This refers to the canvas's own font, so the checks after the second Draw see the new values
    // without fetching it again. The 10 expected for the empty size field is also the size the
    // Surface constructor sets.
    const vcl::TFont& font = surface.Canvas()->Font();
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Color(), vcl::clBlack);
    EXPECT_TRUE(font.Style().Contains(vcl::fsBold));
    EXPECT_TRUE(font.Style().Contains(vcl::fsItalic));
    EXPECT_FALSE(font.Style().Contains(vcl::fsUnderline)) << "the styles are replaced";
    EXPECT_EQ(font.Name().toStdString(), "Arial");

    // The command letter also works in lower case, and 255 is red because a TColor keeps red in
    // its lowest byte.
    EXPECT_EQ(Draw(surface, Script({"f,14,255,,0,"})), -1);
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Color(), vcl::clRed);
    EXPECT_EQ(font.Name().toStdString(), "Arial") << "an empty name keeps the face";
}

TEST(DrawScriptTest, StyleLettersAndAlignmentMakeTheLayoutWord)
{
    const std::tuple<const char*, int, int> cases[] = {
        {"BI", 2, 0x21000801}, {"", 0, 0x21000401},  {"w", 1, 0x20001001}, {"C", 2, 0x01000801},
        {"WCO", 7, 0x40000001}, {"xo", 0, 0x61000401},
    };
    for (const auto& [styles, alignment, layout] : cases)
        EXPECT_EQ(condavero::ScriptLayout(clsString(styles), alignment), layout) << styles << " " << alignment;
}

TEST(DrawScriptTest, ThePenCommandSetsStyleWidthAndColour)
{
    Surface surface(100, 100);
    Draw(surface, Script({"N,0,50,D,0"}));
    const vcl::TPen& pen = surface.Canvas()->Pen();
    EXPECT_EQ(pen.Style(), vcl::psDot);
    // The width field counts hundredths of a millimetre: it is converted as tenths and then
    // divided by ten as an integer, which drops the remainder. At 254 dpi, 50 would become 50
    // pixels and then 5.
    EXPECT_EQ(pen.Width(), DmmToPixels(surface.Canvas(), 50) / 10);
    EXPECT_EQ(pen.Color(), vcl::clBlack);
    // Unlike the command letter, the style letter is case sensitive: D is dotted but d is solid,
    // like an empty or unknown letter. The d line follows F, so reading psSolid there shows that
    // the style was set and not merely left over.
    const std::pair<const char*, vcl::TPenStyle> styles[] = {
        {"N,0,10,H,0", vcl::psDash}, {"N,0,10,X,0", vcl::psDashDot}, {"N,0,10,W,0", vcl::psDashDotDot},
        {"N,0,10,C,0", vcl::psClear}, {"N,0,10,F,0", vcl::psInsideFrame}, {"N,0,10,d,0", vcl::psSolid},
        {"N,0,10,,0", vcl::psSolid}, {"N,0,10,Q,0", vcl::psSolid},
    };
    for (const auto& [line, style] : styles) {
        Draw(surface, Script({line}));
        EXPECT_EQ(pen.Style(), style) << line;
    }
}

TEST(DrawScriptTest, RectanglesHaveSquareCornersUntilARadiusIsSet)
{
    Surface square(120, 120, 254);
    Draw(square, Script({"N,0,10,S,0", "B,10,10,100,100"}));
    EXPECT_TRUE(square.Dark(10, 10));
    EXPECT_TRUE(square.Dark(10, 50));
    Surface rounded(120, 120, 254);
    // The last field of N is the corner radius that a later B uses. With 40 the corner pixel (10,
    // 10) stays light while the middle of the left side is still drawn.
    Draw(rounded, Script({"N,0,10,S,40", "B,10,10,100,100"}));
    EXPECT_FALSE(rounded.Dark(10, 10));
    EXPECT_TRUE(rounded.Dark(10, 50));
    rounded.Save(QStringLiteral("drawscript-rounded"));
}

TEST(DrawScriptTest, APageBreakReturnsWhereTheNextPageStarts)
{
    // The indices are 0 for the first line, 1 for the first P and 2 for the second line, so the
    // first page ends with 2, the line after the break.
    const clsCStrings script = Script({"L,0,10,100,10", "P", "L,0,50,100,50", "P"});
    Surface first(110, 110, 254);
    EXPECT_EQ(Draw(first, script), 2);
    EXPECT_TRUE(first.Dark(50, 10));
    EXPECT_FALSE(first.Dark(50, 50));
    Surface second(110, 110, 254);
    EXPECT_EQ(Draw(second, script, 2), -1) << "a P as the last line ends the script";
    EXPECT_FALSE(second.Dark(50, 10));
    EXPECT_TRUE(second.Dark(50, 50));
    Surface none(110, 110, 254);
    // Empty lines and unknown commands are passed over. "Linea" shows that a command must be the
    // whole first field, not just begin with a known letter.
    EXPECT_EQ(Draw(none, Script({"L,0,10,100,10", "", "?,1,2", "Linea,1,2"})), -1);
    EXPECT_EQ(Draw(none, script, -1), -1);
}

TEST(DrawScriptTest, ATextBoxDrawsItsTextAndNothingWithoutOne)
{
    Surface surface(200, 100, 254);
    // An empty text field and a missing one are both accepted and leave no ink.
    Draw(surface, Script({"T,10,10,150,40,"}));
    Draw(surface, Script({"T,10,10,150"}));
    EXPECT_EQ(surface.Ink(0, 0, 200, 100), 0);
    Draw(surface, Script({"F,10,0,,0,DejaVu Sans", "T,10,10,180,80,Saldo, al 31|12"}));
    EXPECT_GT(surface.Ink(10, 10, 190, 90), 0);
    surface.Save(QStringLiteral("drawscript-text"));
}

class DrawScriptFiles : public ::testing::Test {
protected:
    QString Path(const char* name) { return Dir.filePath(QString::fromLatin1(name)); }
    clsString Line(const char* command, const char* name)
    {
        return clsString((std::string(command) + Path(name).toStdString()).c_str());
    }

    // QTemporaryDir deletes its folder when the fixture is destroyed, and each test gets a fixture
    // of its own, so no picture carries over between tests.
    QTemporaryDir Dir;
};

TEST_F(DrawScriptFiles, ImagesAreStretchedIntoTheirPlaceWhateverTheCaseOfTheExtension)
{
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(Path("nero.PNG"), "PNG"));
    ASSERT_TRUE(black.save(Path("nero.JPG"), "JPG"));
    Surface surface(120, 120, 254);
    clsCStrings script;
    // The last two numbers are a width and a height, not a far corner: the picture at 60 with size
    // 30 covers 75, while the one at 10 ends before 45.
    script.Add(new clsString(Line("I,10,10,30,30,", "nero.PNG")));
    script.Add(new clsString(Line("I,60,60,30,30,", "nero.JPG")));
    vcl::TBitmap jpeg;
    EXPECT_EQ(Draw(surface, script, 0, &jpeg), -1);
    EXPECT_TRUE(surface.Dark(25, 25));
    EXPECT_FALSE(surface.Dark(45, 45));
    EXPECT_TRUE(surface.Dark(75, 75));
    Surface without(120, 120, 254);
    Draw(without, script);
    EXPECT_FALSE(without.Dark(75, 75)) << "no graphic from the caller: the JPEG is not drawn";
}

TEST_F(DrawScriptFiles, HostileScriptsRaiseTheLoadErrorOrDrawClipped)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(Path("intera.jpg"), "JPG"));
    QFile whole(Path("intera.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(Path("tronca.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Only the first third of a valid JPEG is copied, so the file starts correctly but its data
    // breaks off. The close that follows flushes it to disk before DrawScript opens it.
    cut.write(whole.read(whole.size() / 3));
    cut.close();
    QFile wmf(Path("disegno.wmf"));
    ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
    wmf.write(QByteArray(64, '\x01'));
    wmf.close();

    Surface surface(100, 100);
    // The values lie at or beyond the limits of a 32-bit int. The line with the missing picture is
    // last, so the extreme text, line and box commands come before the expected exception.
    const clsCStrings sizes = Script({
        "F,2147483648,99999999999,BICWO,9,DejaVu Sans",
        "N,0,2147483647,S,2147483647",
        "T,2147483647,-2147483648,2147483647,2147483647,testo§molto|lungo",
        "T,-99999999999,0,99999999999,99999999999,x",
        "L,-2147483648,-2147483648,2147483647,2147483647",
        "B,-2147483648,0,2147483647,2147483647",
        "I,2147483647,2147483647,2147483647,2147483647,nessuno.bmp2",
    });
    EXPECT_THROW(Draw(surface, sizes), std::runtime_error) << "the missing picture is the load error";

    vcl::TBitmap jpeg;
    for (const char* name : {"tronca.jpg", "disegno.wmf", "manca.jpeg", "manca.emf"}) {
        // Each name gets its own script, because an exception ends the call and would hide the
        // files after it.
        clsCStrings script;
        script.Add(new clsString(Line("I,0,0,2147483647,2147483647,", name)));
        EXPECT_THROW(Draw(surface, script, 0, &jpeg), std::runtime_error) << name;
    }
}

}  // namespace
