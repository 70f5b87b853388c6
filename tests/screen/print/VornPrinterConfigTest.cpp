/*
 * Checks how a TVornPrinter writes its page set-up, styles and variables to a clsXML tree, reads
 * them back, and loads background pictures. Several tests build a Module with a Name and a Page
 * below it, load it by that name and compare the values the printer ends up with. Zooms are stored
 * as percentages and held as factors, and lengths are in tenths of a millimetre. Each test makes
 * its own printer, so no state passes between them.
 */
#include "screen/print/VornPrinter.h"
#include "screen/print/VornStyle.h"

#include "engine/VornBase/clsXML.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using condavero::TVornPrinter;
using vornbase::clsString;
using vornbase::clsXML;

namespace {

// Neither search result is checked, so the tree must already hold a Module with a Page. The round
// trip asserts that the export succeeded before it calls this.
clsXML* PageOf(clsXML& root)
{
    return root.FindChild("Module")->FindChild("Page");
}

} // namespace

TEST(VornPrinterConfig, RoundTripOfPageStylesAndVariables)
{
    TVornPrinter printer;
    printer.PageWidthDmm = 2100;
    printer.PageHeightDmm = 2970;
    printer.PageLeftMargin = printer.PageRightMargin = printer.PageTopMargin = printer.PageBottomMargin = 50;
    printer.SetPageZoomWidth(0.7815);
    printer.NeedStyle("Titolo", 0x154);
    // The \xA7 byte marks a line break in stored text; GetVarStr hands it back as \n after
    // loading.
    printer.SetVarStr("Nota", "riga uno\xA7riga due");
    clsXML root;
    ASSERT_TRUE(printer.ExportConfiguration(&root, "Riparto"));
    EXPECT_STREQ(PageOf(root)->GetPathValue("AutoZoom").Text(), "No");
    // The factor 0.7815 is written as the percentage 78.15, and the untouched height as 100.
    EXPECT_STREQ(PageOf(root)->GetPathValue("ZoomWidth").Text(), "78.15");
    EXPECT_STREQ(PageOf(root)->GetPathValue("ZoomHeight").Text(), "100");

    TVornPrinter loaded;
    ASSERT_TRUE(loaded.LoadConfiguration(&root, "Riparto"));
    EXPECT_EQ(loaded.PageWidthDmm, 2100);
    EXPECT_EQ(loaded.PageTopMargin, 50);
    EXPECT_DOUBLE_EQ(loaded.PageZoomWidth(), 0.7815);
    EXPECT_DOUBLE_EQ(loaded.PageZoomHeight(), 1.0);
    EXPECT_FALSE(loaded.GetAutoZoom());
    EXPECT_EQ(loaded.GetStyle("Titolo"), 0);
    EXPECT_STREQ(loaded.GetVarStr("Nota").Text(), "riga uno\nriga due");
}

// A missing entry takes a default, but an unreadable one does not: no Width gives 2100 and no
// LeftMargin gives 50, while a Height of abc is read as 0. A zoom of 250 is over the limit and
// falls back to 1.0.
TEST(VornPrinterConfig, ReadDefaultsAndLimits)
{
    clsXML root;
    clsXML* module = root.AddElement("Module");
    module->SetAttribute("Name", "M");
    clsXML* page = module->AddElement("Page");
    page->SetPathValue("ZoomWidth", "250");
    page->SetPathValue("ZoomHeight", "150");
    page->SetPathValue("Height", "abc");
    TVornPrinter printer;
    ASSERT_TRUE(printer.LoadConfiguration(&root, "M"));
    EXPECT_DOUBLE_EQ(printer.PageZoomWidth(), 1.0);
    EXPECT_DOUBLE_EQ(printer.PageZoomHeight(), 1.5);
    EXPECT_EQ(printer.PageWidthDmm, 2100);
    EXPECT_EQ(printer.PageHeightDmm, 0);
    EXPECT_EQ(printer.PageLeftMargin, 50);
}

// The percentages 1 and 200 are still accepted. The rejected texts become 1.0 instead of moving to
// the nearer limit, so 0.5 gives 1.0 and not 0.01.
TEST(VornPrinterConfig, ZoomsOutOfRangeAreReadAsFull)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"0", 1.0},   {"-50", 1.0}, {"0.5", 1.0}, {"nan", 1.0},
                 {"1", 0.01}, {"200", 2.0}, {"35", 0.35}};
    for (const auto& c : cases) {
        clsXML root;
        clsXML* module = root.AddElement("Module");
        module->SetAttribute("Name", "M");
        clsXML* page = module->AddElement("Page");
        page->SetPathValue("ZoomWidth", c.text);
        page->SetPathValue("ZoomHeight", c.text);
        TVornPrinter printer;
        ASSERT_TRUE(printer.LoadConfiguration(&root, "M"));
        EXPECT_DOUBLE_EQ(printer.PageZoomWidth(), c.expected) << c.text;
        EXPECT_DOUBLE_EQ(printer.PageZoomHeight(), c.expected) << c.text;
    }
}

// Unlike zooms, lengths out of range move to the nearest limit: the width down to 100000, the
// height up to 0 and the margins to 10000 or -10000. The top margin of 9999 is just inside and
// stays.
TEST(VornPrinterConfig, HugeLengthsAreHeldToTheLimitsAndDrawn)
{
    clsXML root;
    clsXML* module = root.AddElement("Module");
    module->SetAttribute("Name", "M");
    clsXML* page = module->AddElement("Page");
    page->SetPathValue("Width", "2147483647");
    page->SetPathValue("Height", "-5");
    page->SetPathValue("LeftMargin", "30000000");
    page->SetPathValue("RightMargin", "-2147483648");
    page->SetPathValue("TopMargin", "9999");
    page->SetPathValue("ZoomWidth", "1");
    TVornPrinter printer;
    ASSERT_TRUE(printer.LoadConfiguration(&root, "M"));
    EXPECT_EQ(printer.PageWidthDmm, 100000);
    EXPECT_EQ(printer.PageHeightDmm, 0);
    EXPECT_EQ(printer.PageLeftMargin, 10000);
    EXPECT_EQ(printer.PageRightMargin, -10000);
    EXPECT_EQ(printer.PageTopMargin, 9999);

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    // 3780 dots per metre is 96 dpi, the resolution used in the margin sums below.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    vcl::TCanvas canvas(&image);
    printer.SetCanvas(&canvas, 0, 0);
    // A zoom of 1 percent makes the margin a hundred times larger: 10000 * 96 / 2.54 is cut to
    // 377952 pixels. The vertical zoom is not set, so the top margin is only 3779.
    EXPECT_EQ(printer.MarginLeftPx(), static_cast<int>(10000 * 96 / (254.0 * 0.01)));
    EXPECT_EQ(printer.MarginTopPx(), static_cast<int>(9999 * 96 / 254.0));
}

// An empty text means false here, whereas GetVarBool reads an empty variable as true.
TEST(VornPrinterConfig, AutoZoomTexts)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"S\xEC", true}, {"1", true}, {"yes", true}, {"No", false}, {"0", false}, {"falso", false}, {"", false}};
    for (const auto& c : cases) {
        clsXML root;
        clsXML* module = root.AddElement("Module");
        module->SetAttribute("Name", "M");
        module->AddElement("Page")->SetPathValue("AutoZoom", c.text);
        TVornPrinter printer;
        printer.LoadConfiguration(&root, "M");
        EXPECT_EQ(printer.GetAutoZoom(), c.expected) << c.text;
    }
}

// A failed load still empties the printer, so no style or variable of an earlier configuration
// survives it.
TEST(VornPrinterConfig, AMissingModuleClearsStylesAndVariables)
{
    TVornPrinter printer;
    printer.NeedStyle("Titolo", 0);
    printer.SetVarStr("A", "1");
    clsXML root;
    EXPECT_FALSE(printer.LoadConfiguration(&root, "Assente"));
    EXPECT_EQ(printer.GetStylesCount(), 0);
    EXPECT_FALSE(printer.VarExists("A"));
}

TEST(VornPrinterConfig, BackgroundsAreReadOnceAndMissingFilesGiveNull)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Logo.JPG"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(name, "JPG"));
    TVornPrinter printer;
    vcl::TBitmap* first = printer.GetBackground(clsString(name.toUtf8().constData()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 20);
    // With the file gone, the same pointer can only come from the picture kept by the first call.
    ASSERT_TRUE(QFile::remove(name));
    EXPECT_EQ(printer.GetBackground(clsString(name.toUtf8().constData())), first);
    EXPECT_EQ(printer.GetBackgroundCount(), 1);
    EXPECT_EQ(printer.GetBackground(0), first);
    EXPECT_EQ(printer.GetBackground(1), nullptr);
    const clsString missing(dir.filePath(QStringLiteral("Manca.jpg")).toUtf8().constData());
    // A missing file gives null on both calls and adds no entry to the count.
    EXPECT_EQ(printer.GetBackground(missing), nullptr);
    EXPECT_EQ(printer.GetBackground(missing), nullptr);
    EXPECT_EQ(printer.GetBackgroundCount(), 1);
}
