/*
 * Lays text out in cells on an in-memory canvas and checks where lines break, when the font
 * shrinks and which side of a cell the text ends on. FitCellText is checked through the text it
 * returns and the font it leaves on the canvas, so both have to be read after each call.
 * ReadsAsNumber is checked on its own, and then the grid is drawn to show an amount and a word
 * ending on opposite sides. Widths are measured with the canvas itself, so the cases don't depend
 * on the metrics of the installed font.
 */
#include "screen/print/CellText.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"

#include "screen/controls/DrawTextCodec.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

using condavero::FitCellText;
using condavero::GTableCell;
using condavero::ReadsAsNumber;
using vornbase::clsString;

namespace {

// A white canvas of 254 pixels per inch (one Dmm is one pixel) with a 10-point font.
class Surface {
public:
    Surface() : image_(2200, 400, QImage::Format_ARGB32_Premultiplied)
    {
        // 10000 dots per metre are 254 per inch, or ten per millimetre, so a tenth of a millimetre
        // covers one pixel.
        image_.setDotsPerMeterX(10000);
        image_.setDotsPerMeterY(10000);
        image_.fill(Qt::white);
        canvas_ = std::make_unique<vcl::TCanvas>(&image_);
        canvas_->Font().SetName(QStringLiteral("Verdana"));
        canvas_->Font().SetSize(10);
    }
    vcl::TCanvas& Canvas() { return *canvas_; }
    int Width(const char* text)
    {
        // The text is measured after DrawingText has converted its bytes, and with the font the
        // canvas holds at that moment, so the same text gets narrower once FitCellText has shrunk
        // the font.
        return canvas_->TextWidth(condavero::DrawingText(text, static_cast<int>(std::strlen(text))));
    }
    // The rightmost column with ink between the rows, or -1.
    int RightmostInk(int top, int bottom) const
    {
        // Columns are scanned from the right and the row bottom is left out. Only pixels darker
        // than mid grey count, so the pale fringe of a smoothed glyph isn't taken for ink.
        for (int x = image_.width() - 1; x >= 0; --x)
            for (int y = top; y < bottom; ++y)
                if (qGray(image_.pixel(x, y)) < 128)
                    return x;
        return -1;
    }

private:
    // The canvas paints on this image through a pointer. Members are destroyed in reverse order,
    // so the image has to stay declared before the canvas to outlive it.
    QImage image_;
    std::unique_ptr<vcl::TCanvas> canvas_;
};

std::string Shown(const clsString& text)
{
    return text.ToStdString();
}

TEST(CellText, LinesBreakOnlyBetweenWordsAndAWordTooWideShrinksTheFont)
{
    Surface surface;
    const int height = surface.Canvas().Font().Height();
    const int totale = surface.Width("TOTALE");
    // Widths are set relative to measured words: "TOTALE" plus 2 pixels holds the first word but
    // not "TOTALE RATE", which forces a break, while half of "PREVENTIVO" can't hold its only
    // word, which forces a smaller font. The blank before the euro sign is no place to break after
    // an amount, but it is one after a word.
    const struct {
        const char* caso;
        const char* text;
        int width;
        const char* laidOut;
        bool shrinks;
    } cases[] = {
        {"fits", "TOTALE RATE", surface.Width("TOTALE RATE") + 2, "TOTALE RATE", false},
        {"breaks between words", "TOTALE RATE", totale + 2, "TOTALE\nRATE", false},
        {"fills each line", "TOTALE RATE DEL PREVENTIVO", surface.Width("RATE DEL PREVENTIVO") + 2,
         "TOTALE RATE DEL\nPREVENTIVO", false},
        {"single long word shrinks", "PREVENTIVO", surface.Width("PREVENTIVO") / 2, "PREVENTIVO", true},
        {"long word among short ones", "Propriet\xE0 generale", surface.Width("generale") - 4,
         "Propriet\xE0\ngenerale", true},
        {"number never breaks", "1.000,000", surface.Width("1.000,000") - 10, "1.000,000", true},
        {"amount keeps its euro", "-1.200,00 \x80", surface.Width("-1.200,00") + 2, "-1.200,00 \x80", true},
        {"a word before the euro breaks", "Preventivo \x80", surface.Width("Preventivo") + 2, "Preventivo\n\x80",
         false},
        {"line breaks stay", "mill.\xA7\x80", 500, "mill.\n\x80", false},
    };
    for (const auto& c : cases) {
        // FitCellText may leave a smaller font on the canvas, so the starting height is put back
        // before each case; otherwise one shrunk case would make the next ones fit.
        surface.Canvas().Font().SetHeight(height);
        const condavero::clsCellText fitted = FitCellText(surface.Canvas(), clsString(c.text), c.width, 0x554, 0);
        EXPECT_EQ(Shown(fitted.Text), c.laidOut) << c.caso;
        // Absolute values are compared because a font height can be negative, and only its size
        // matters here.
        EXPECT_EQ(std::abs(surface.Canvas().Font().Height()) < std::abs(height), c.shrinks) << c.caso;
        std::string line;
        // The added line break flushes the last line, which would otherwise never be measured.
        for (const char ch : Shown(fitted.Text) + "\n") {
            if (ch != '\n') {
                line += ch;
                continue;
            }
            // Measured with the font as FitCellText left it, so a text that shrank must fit at its
            // new size.
            EXPECT_LE(surface.Width(line.c_str()), c.width) << c.caso << ": " << line;
            line.clear();
        }
    }
}

TEST(CellText, TextsLaidOutOtherwiseAreLeftAsTheyAre)
{
    Surface surface;
    const int height = surface.Canvas().Font().Height();
    const clsString text("TOTALE RATE");
    // This width breaks the same text after "TOTALE" in the test above, so an unchanged text here
    // is due to the flags and not to spare room.
    const int narrow = surface.Width("TOTALE") + 2;
    // Cut at any character, one line only, a bar code, rotated text.
    for (const auto& [frame, extra] : {std::pair{0x1000000, 0}, std::pair{0x20000000, 0}, std::pair{0x80000, 0},
                                       std::pair{0x554, 0x2}, std::pair{0x554, 900 << 8}}) {
        const condavero::clsCellText fitted = FitCellText(surface.Canvas(), text, narrow, frame, extra);
        EXPECT_EQ(Shown(fitted.Text), "TOTALE RATE") << frame << " " << extra;
        EXPECT_EQ(fitted.ExtraFlags, extra);
        // The height isn't reset between the cases, so a font shrunk by one of them would show up
        // here.
        EXPECT_EQ(surface.Canvas().Font().Height(), height);
    }
    // Line breaks that read as blanks are blanks before the layout, and the option is spent.
    const condavero::clsCellText blanks =
        FitCellText(surface.Canvas(), clsString("TOTALE\nRATE"), 2000, 0x554, 0x40000000 | 0x1);
    EXPECT_EQ(Shown(blanks.Text), "TOTALE RATE");
    // 0x40000001 goes in and 0x1 comes out: only the bit that was used up is cleared.
    EXPECT_EQ(blanks.ExtraFlags, 0x1);
}

TEST(CellText, QuantitiesReadAsNumbersAndCodesDoNot)
{
    // Digits alone are not enough: "12" and "2026" are refused, while "-3", "12%" and "250,000"
    // pass. Blanks or a line break around an amount do no harm, but a second line with text, as in
    // "333,33\n(p)", does.
    const std::pair<const char*, bool> cases[] = {
        {"1.234,56", true},   {"-0,01", true},     {"250,000", true},    {"1.200,00 \x80", true},
        {"\x80 12,00", true}, {"12%", true},       {"-3", true},         {" 333,33 ", true},
        {"1.000,00\n", true}, {"12", false},       {"2026", false},      {"15/02/26", false},
        {"Totali", false},    {"", false},         {"-", false},         {"333,33\n(p)", false},
        {"12 15", false},     {"mill.\xA7\x80", false},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ReadsAsNumber(clsString(text)), number) << text;
}

// A grid cell whose style sets no alignment puts an amount flush right and a word flush left; a style that sets
// its alignment keeps it.
TEST(CellText, AGridCellWithoutAlignmentPutsAmountsFlushRight)
{
    Surface surface;
    condavero::TVornGrid grid;
    grid.PageWidthDmm = 2100;
    grid.PageHeightDmm = 2970;
    grid.SetCanvas(&surface.Canvas(), 0, 0);
    grid.SetColumnWidthDmm(0, 1000);
    // Both styles differ only in their flags: 0 leaves the alignment open, and 0x400 sets it,
    // which keeps the last case on the left although its text is an amount.
    const int automatic = grid.NeedStyle(clsString("automatica"), 0);
    const int left = grid.NeedStyle(clsString("sinistra"), 0x400);
    const struct {
        const char* text;
        int style;
        bool right;
    } cases[] = {{"1.234,56", automatic, true}, {"Totali", automatic, false}, {"12", automatic, false},
                 {"1.234,56", left, false}};
    int row = 0;
    for (const auto& c : cases) {
        GTableCell* cell = grid.SetCell(row, 0, clsString(c.text), c.style);
        // Rows start every 60 pixels and are 50 high, so row 2 covers 120 to 170 and the ink of
        // one row can't be counted for another.
        const int top = row * 60;
        grid.Row(row)->SetHeight(50, true);
        cell->DrawAt(&surface.Canvas(), 0, top, 0);
        // One pixel is left out at the top and at the bottom, so the scan stays inside the row.
        const int ink = surface.RightmostInk(top + 1, top + 49);
        // -1 means that nothing was drawn, and it would pass as "not flush right" below.
        ASSERT_GE(ink, 0) << c.text;
        // The column is 1000 pixels wide, so ink beyond 900 means that the text ends near its
        // right edge.
        EXPECT_EQ(ink > 900, c.right) << c.text << " ends at " << ink;
        ++row;
    }
}

} // namespace
