/*
 * Checks Code 39 bar codes at three levels: the encoded bytes, the pixels drawn on a test surface,
 * and the text the zbarimg program reads back from a saved picture. The encoding test needs no
 * drawing, while the drawing tests look for bars and gaps at fixed pixel positions. The last test
 * draws through TextDraw, saves the surface and hands that same file to the scanner, so saving has
 * to come before reading.
 */
#include "screen/controls/TextDraw.h"
#include "screen/controls/clsBarCode.h"
#include "tests/screen/controls/DrawingSurface.h"
#include "tests/support/GuiTest.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

namespace {

using drawingtest::Surface;

std::vector<int> Bytes(const vornbase::clsString& text)
{
    // The cast to unsigned char keeps the start and stop byte at 255; where char is signed it
    // would otherwise come out as -1.
    std::vector<int> bytes;
    for (int i = 0; i < text.Length(); ++i)
        bytes.push_back(static_cast<unsigned char>(text.Buffer()[i]));
    return bytes;
}

TEST(BarCodeTest, EncodeGivesValuesPlusOneBetweenStartAndStop)
{
    // Each byte is the character's value plus one, and the checksum is the sum of the values
    // modulo 43. For "A1" the values 10 and 1 give bytes 11 and 2 and checksum 11; "Z9" gives 35 +
    // 9 = 44, so 1. Lower case counts as upper case, and a character outside the set, such as '#',
    // is dropped.
    const struct {
        const char* text;
        std::vector<int> bytes;
        int checksum;
    } rows[] = {
        {"A1", {255, 11, 2, 255}, 11},
        {"", {255, 255}, 0},
        {"a1", {255, 11, 2, 255}, 11},
        {"A#1", {255, 11, 2, 255}, 11},
        {"-. $/+%", {255, 37, 38, 39, 40, 41, 42, 43, 255}, (36 + 37 + 38 + 39 + 40 + 41 + 42) % 43},
        {"Z9", {255, 36, 10, 255}, (35 + 9) % 43},
    };
    for (const auto& row : rows) {
        condavero::clsBarCodeEAN39 code;
        code.Text = row.text;
        EXPECT_EQ(Bytes(code.Encode()), row.bytes) << row.text;
        EXPECT_EQ(code.Checksum, row.checksum) << row.text;
    }
    condavero::clsBarCodeEAN39 code;
    EXPECT_EQ(code.Patterns[0], 0x52u);
    EXPECT_EQ(code.Patterns[1], 0x58u);
}

TEST(BarCodeTest, NarrowAndWideElementsAndWidth)
{
    Surface surface(400, 100);
    condavero::clsBarCodeEAN39 code;
    code.Text = "12345";
    code.Draw(surface.Canvas(), vcl::Rect(0, 0, 302, 100), true, 0, 0, 10, 8);
    surface.Save(QStringLiteral("code39-12345"));
    // The start character: narrow bar, wide space, narrow bar.
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(surface.Dark(x, 10)) << x;
    for (int x = 3; x < 11; ++x)
        EXPECT_FALSE(surface.Dark(x, 10)) << x;
    EXPECT_TRUE(surface.Dark(11, 10));
    // Finds the last dark column of the row. A character has six narrow and three wide elements
    // and a narrow gap: 6 * 3 + 3 * 8 + 3 = 45 pixels.
    int last = -1;
    for (int x = 0; x < 400; ++x) {
        if (surface.Dark(x, 10))
            last = x;
    }
    // Seven characters of 45 pixels; the last one ends with a narrow bar and the narrow gap.
    EXPECT_EQ(last, 315 - 3 - 1);
    EXPECT_GT(surface.Ink(0, 80, 320, 100), 0);

    Surface empty(200, 60);
    // With no text set, the start and stop characters are still drawn.
    condavero::clsBarCodeEAN39 startStop;
    startStop.Draw(empty.Canvas(), vcl::Rect(0, 0, 200, 60), true, 0, 0, 10, 8);
    EXPECT_TRUE(empty.Dark(0, 5));
    EXPECT_GT(empty.Ink(0, 0, 200, 60), 0);
}

TEST(BarCodeTest, MillimetresUseTheCanvasResolution)
{
    // At 600 dots per inch a millimetre is 600 / 25.4, about 23.6 pixels, so an offset of 1 puts
    // the first ink near pixel 24 both ways.
    Surface printer(800, 400, 600);
    condavero::clsBarCodeEAN39 code;
    code.Text = "1";
    code.Draw(printer.Canvas(), vcl::Rect(0, 0, 30, 15), false, 1, 1, 10, 8);
    const vcl::TRect ink = printer.InkBounds();
    EXPECT_NEAR(ink.Left, 24, 1);
    EXPECT_NEAR(ink.Top, 24, 1);
}

QString ReadBack(const QString& path)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // A scanner that does not start or does not finish in 20 seconds gives an empty string, which
    // never equals the texts expected below.
    if (!zbar.waitForFinished(20000))
        return QString();
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

TEST(BarCodeTest, TextDrawnCodesReadBack)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbarimg manca (scripts/install-deps.sh installa zbar-tools)";
    for (const char* text : {"CODE39", "12345"}) {
        Surface surface(600, 120);
        const int height = condavero::TextDraw(surface.Canvas(), vornbase::clsString(text), vcl::Rect(40, 10, 560, 110),
                                               0x80000, 1, 1, 1, 1, false, 0, 0, vcl::clNone, 0);
        EXPECT_EQ(height, 1 + surface.Canvas()->TextHeight(QStringLiteral("M")) + 1);
        const QString name = QStringLiteral("code39-") + QString::fromLatin1(text);
        surface.Save(name);
        EXPECT_EQ(ReadBack(support::ScreensDir() + QLatin1Char('/') + name + QStringLiteral(".png")),
                  QString::fromLatin1(text));
    }
}

} // namespace
