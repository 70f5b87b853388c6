/*
 * Checks the parts of TVornPrinter that need no output file: unit conversion, zoom, page
 * navigation, and the lists of styles and variables, along with the capitals made by UpperText.
 * Geometry is worked out at 96 dpi from lengths in tenths of a millimetre, either on a bare
 * printer or after SetCanvas has given it an image to measure. Styles and variables are found by
 * name, and the tests pin down what a missing, partial or repeated name gives. Page indexes count
 * from 0.
 */
#include "PrintTestDevice.h"

#include "screen/print/PrintText.h"
#include "screen/print/VornStyle.h"

#include "engine/VornBase/clsXML.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using condavero::TVornPrinter;
using vornbase::clsString;
using vornbase::clsXML;

// Texts are single bytes and keep their length. The distance to the capital is not constant: \xE8
// goes down by 0x20 to \xC8, \x9A by 0x10 to \x8A and \xFF by 0x60 to \x9F, so subtracting one
// fixed number would not do.
TEST(PrintText, CapitalsIncludeTheAccentedLetters)
{
    const std::pair<const char*, const char*> casi[] = {
        {"Niccol\xF2 Per\xF9, Societ\xE0 S.r.l.", "NICCOL\xD2 PER\xD9, SOCIET\xC0 S.R.L."},
        {"\xE8\xE9\xEC\xE7\xF1\xFC\xF8", "\xC8\xC9\xCC\xC7\xD1\xDC\xD8"},
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
        // No capital in the set: sharp s, micro sign; the division sign and the line mark are no letters.
        {"stra\xDF" "e \xB5 \xF7 12\xA7", "STRA\xDF" "E \xB5 \xF7 12\xA7"},
        {"", ""},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_STREQ(condavero::UpperText(clsString(testo)).Text(), atteso) << testo;
}

// Plain conversions round, zoomed ones cut: 2100 * 96 / 254 is 793.7 and gives 794, but 50 * 96 /
// 254 is 18.9 and gives 18. A zoom of 0.5 makes the length larger, 37 pixels, and a zoom of 0
// gives 0 instead of dividing by it.
TEST(VornPrinterGeometry, ConversionsAt96Dpi)
{
    TVornPrinter printer;
    EXPECT_EQ(printer.DmmToPixelX(2100), 794);
    EXPECT_EQ(printer.DmmToPixelY(2970), 1123);
    EXPECT_EQ(printer.ZoomDmmToPixelX(50), 18);
    printer.SetPageZoomWidth(0.5);
    EXPECT_EQ(printer.ZoomDmmToPixelX(50), 37);
    printer.SetPageZoomWidth(0.0);
    EXPECT_EQ(printer.ZoomDmmToPixelX(50), 0);
    // The second argument is a step that the length is brought to: 14 becomes 10, and below 2101
    // becomes 2100.
    EXPECT_EQ(printer.DmmToPixelX(14, 10), printer.DmmToPixelX(10));
    EXPECT_EQ(printer.PixelToDmmX(794), 2101);
    EXPECT_EQ(printer.PixelToDmmX(794, 10), 2100);
}

TEST(VornPrinterGeometry, LandscapeSwapsTheRealPage)
{
    TVornPrinter printer;
    printer.PageWidthDmm = 2100;
    printer.PageHeightDmm = 2970;
    printer.PageOrientation = 1;
    EXPECT_EQ(printer.GetRealPageWidth(), 2970);
    EXPECT_EQ(printer.GetRealPageHeight(), 2100);
}

TEST(VornPrinterGeometry, AutoZoomShrinksWideContentOnly)
{
    QImage image(800, 1200, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    TestDevice wide(1, 2500);
    wide.SetAutoZoom(true);
    {
        vcl::TCanvas canvas(&image);
        wide.SetCanvas(&canvas, 0, 0);
    }
    EXPECT_NEAR(wide.PageZoomWidth(), 2100.0 / 2620.0 - 0.02, 1e-9);
    EXPECT_NEAR(wide.PageZoomWidth(), 0.7815, 1e-4);
    EXPECT_DOUBLE_EQ(wide.PageZoomHeight(), wide.PageZoomWidth());
    TestDevice narrow(1, 1500);
    narrow.SetAutoZoom(true);
    {
        vcl::TCanvas canvas(&image);
        narrow.SetCanvas(&canvas, 0, 0);
    }
    EXPECT_DOUBLE_EQ(narrow.PageZoomWidth(), 1.0);
}

TEST(VornPrinterGeometry, RemarkTakesOneLineOffTheContent)
{
    QImage image(800, 1200, QImage::Format_ARGB32_Premultiplied);
    TestDevice device;
    int plain = 0;
    {
        vcl::TCanvas canvas(&image);
        device.SetCanvas(&canvas, 0, 0);
        plain = device.ContentHeightPx();
        device.Remark = "Nota a pie' di pagina";
        device.SetCanvas(&canvas, 0, 0);
        const int line = canvas.TextHeight(QStringLiteral("M"));
        EXPECT_EQ(device.ContentHeightPx(), plain - line);
    }
    // The A4 height of 1123 pixels less two margins of 18, each 50 tenths of a millimetre cut to
    // whole pixels.
    EXPECT_EQ(plain, 1123 - 2 * 18);
}

// Moves return the index of the page now shown. Going past the last page or asking for -1 leaves
// the page where it is.
TEST(VornPrinterNavigation, MovesWithinThePages)
{
    TestDevice device(3);
    int selected = -1;
    device.OnSelectPage = [&selected](TVornPrinter*, int page) { selected = page; };
    device.Preview();
    EXPECT_EQ(device.TotalPages(), 3);
    EXPECT_EQ(device.ShowLastPage(), 2);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(device.ShowNextPage(), 2);
    EXPECT_EQ(device.ShowPage(-1), 2);
    EXPECT_EQ(device.ShowPreviousPage(), 1);
    EXPECT_EQ(device.ShowFirstPage(), 0);
    EXPECT_FALSE(device.PagePicture().isNull());
    EXPECT_EQ(device.PagePicture().width(), 794);
}

TEST(VornPrinterNavigation, FirstPageNumberIgnoresValuesBelowOne)
{
    TVornPrinter printer;
    printer.SetFirstPageNumber(0);
    EXPECT_EQ(printer.GetFirstPageNumber(), 1);
    printer.SetFirstPageNumber(4);
    EXPECT_EQ(printer.GetFirstPageNumber(), 4);
}

TEST(VornPrinterStyles, RegistryByNameAndIndex)
{
    TVornPrinter printer;
    const int first = printer.NeedStyle("Titolo", 0x154 | 0x10000);
    // Names ignore case, and a second request returns the existing style without applying the new
    // flags: it is still bold below.
    EXPECT_EQ(printer.NeedStyle("TITOLO", 0), first);
    ASSERT_NE(printer.GetStyleP(first), nullptr);
    EXPECT_TRUE(printer.GetStyleP(first)->Font->Style().Contains(vcl::fsBold));
    EXPECT_EQ(printer.GetStyleP(first)->Font->Name(), QStringLiteral("Verdana"));
    printer.NeedStyle("Testo", 0);
    printer.NeedStyle("Totali", 0);
    // Removing a style moves the later ones down, Testo from 1 to 0 and Totali from 2 to 1, so an
    // index kept from before a removal may point to another style.
    printer.RemoveStyle("titolo");
    EXPECT_EQ(printer.GetStyle("Testo"), 0);
    EXPECT_EQ(printer.GetStyle("Totali"), 1);
    EXPECT_EQ(printer.GetStyle("Titolo"), -1);
    EXPECT_EQ(printer.GetStyleP(7), nullptr);
    const int similar = printer.NeedStyleSimilarTo("Totali2", "Totali");
    EXPECT_STREQ(printer.GetStyleP(similar)->Name.Text(), "Totali2");
}

TEST(VornPrinterVariables, TypedGetters)
{
    TVornPrinter printer;
    // The text holds left, top, width and height, and the result is shifted by the corner of the
    // given rectangle: 10 + 100 is 110, and 110 + 300 is 410. A missing variable gives an empty
    // rectangle, not the one passed in, and missing numbers count as 0.
    printer.SetVarStr("Rett", "10,20,300,40");
    const vcl::TRect rect = printer.GetVarRect("Rett", vcl::Rect(100, 100, 0, 0));
    EXPECT_EQ(rect, vcl::Rect(110, 120, 410, 160));
    EXPECT_EQ(printer.GetVarRect("Assente", vcl::Rect(100, 100, 0, 0)), vcl::TRect{});
    printer.SetVarStr("Parziale", "5");
    EXPECT_EQ(printer.GetVarRect("Parziale", vcl::TRect{}), vcl::Rect(5, 0, 5, 0));
    printer.SetVarStr("Importo", "1,25");
    EXPECT_DOUBLE_EQ(printer.GetVarDouble("Importo", 0), 1.25);
    // Currency is a whole number of ten-thousandths, so 1,25 becomes 12500.
    EXPECT_EQ(printer.GetVarCurr("Importo", 0), 12500);
    EXPECT_EQ(printer.GetVarInt("Assente", 7), 7);
    printer.SetVarStr("Numero", "  -12abc");
    EXPECT_EQ(printer.GetVarInt("Numero", 7), -12);
    // The literal is split because d is a hex digit and would be taken into the \xA7 escape. The
    // bar is read back as a tab.
    printer.SetVarStr("Righe", "uno\xA7" "due|tre");
    EXPECT_STREQ(printer.GetVarStr("Righe").Text(), "uno\ndue\ttre");
}

TEST(VornPrinterVariables, BooleansAsStored)
{
    TVornPrinter printer;
    const struct {
        const char* value;
        bool expected;
    } cases[] = {{"No", false}, {"0", false}, {"nessuno", false}, {"N", false},
                 {"S\xEC", true}, {"1", true},  {"", true},        {"Vero", true}};
    for (const auto& c : cases) {
        printer.SetVarStr("Flag", c.value);
        // The default is the opposite of the expected value, so a getter that just returned it
        // would fail.
        EXPECT_EQ(printer.GetVarBool("Flag", !c.expected), c.expected) << c.value;
    }
    EXPECT_TRUE(printer.GetVarBool("Assente", true));
}

TEST(VornPrinterVariables, NeedVarAndRename)
{
    TVornPrinter printer;
    printer.SetVarStr("Titolo", "???");
    EXPECT_FALSE(printer.NeedVar("Titolo", "Riparto"));
    EXPECT_STREQ(printer.GetVarStr("Titolo").Text(), "Riparto");
    EXPECT_TRUE(printer.NeedVar("Titolo", "Altro"));
    EXPECT_STREQ(printer.GetVarStr("Titolo").Text(), "Riparto");
    EXPECT_FALSE(printer.NeedVarBool("Totali", false));
    EXPECT_STREQ(printer.GetVarStr("Totali").Text(), "No");
    EXPECT_EQ(printer.NeedVarInt("Copie", 2), 2);
    // The new name is already taken by Copie, as case is ignored, so the rename is refused and
    // Titolo keeps its value.
    EXPECT_FALSE(printer.RenameVar("Titolo", "COPIE"));
    EXPECT_TRUE(printer.RenameVar("Titolo", "Intestazione"));
    EXPECT_STREQ(printer.GetVarStr("Intestazione").Text(), "Riparto");
    EXPECT_FALSE(printer.VarExists("Titolo"));
}
