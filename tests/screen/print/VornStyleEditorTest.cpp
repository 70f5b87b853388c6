/*
 * Drives the style editor from outside and judges it by the pixels it paints and by the style
 * object it changes. A style reaches the editor either directly or through a grid, whose double
 * click hands over the cell's style and text. Modal dialogs are replaced by answers prepared
 * before the click that opens them.
 */
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornStyleEditor.h"

#include "tests/support/GuiTest.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using condavero::TVornStyle;
using condavero::TVornStyleEditor;

namespace {

// Filling with black first means a pixel the editor leaves unpainted cannot pass for the cream
// background.
QImage Shown(TVornStyleEditor& editor)
{
    QImage image(editor.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    editor.render(&image);
    return image;
}

} // namespace

TEST(VornStyleEditor, WithoutAStyleOnlyTheCreamBackground)
{
    TVornStyleEditor editor;
    editor.resize(120, 40);
    editor.SetText("Esempio");
    int clicks = 0;
    // The handler counts clicks while no style is set, so a click must be reported even with
    // nothing to edit.
    editor.OnClick = [&clicks](TVornStyleEditor*) { ++clicks; };
    const QImage image = Shown(editor);
    EXPECT_EQ(image.pixelColor(60, 20), QColor(0xFF, 0xFB, 0xF0));
    editor.Click();
    EXPECT_EQ(clicks, 1);

    // Font and pen alone are not enough: without a brush the text stays undrawn. The loop samples
    // 18 points of the middle row, from x = 0 to 119, where letters would show.
    TVornStyle noBrush("Senza");
    noBrush.SetFont("Verdana", 20, vcl::TFontStyles(), vcl::clBlack);
    noBrush.SetPen(1, vcl::clBlack, vcl::pmCopy, vcl::psSolid);
    editor.SetVornStyle(&noBrush);
    const QImage plain = Shown(editor);
    for (int x = 0; x < 120; x += 7) {
        EXPECT_EQ(plain.pixelColor(x, 20), QColor(0xFF, 0xFB, 0xF0)) << x;
    }
}

TEST(VornStyleEditor, DrawsTheTextAndTakesTheChosenFont)
{
    TVornStyle style("Titolo");
    style.SetFont("Verdana", 14, vcl::TFontStyles(), vcl::clBlack);
    style.SetPen(1, vcl::clBlack, vcl::pmCopy, vcl::psSolid);
    style.SetBrush(vcl::clWhite, vcl::bsSolid);
    TVornStyleEditor editor;
    editor.resize(160, 50);
    editor.SetVornStyle(&style);
    editor.SetText("Riparto");
    const QImage image = Shown(editor);
    // Counts pixels with grey below 100 among the 8000 of the image; more than 50 can only come
    // from drawn content, since the brush is white.
    int dark = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 160; ++x) {
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);

    // The font travels as the text of QFont::toString(), so family, size and bold must all survive
    // the way back into the style.
    support::Answer([](vcl::TModalCall& call) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(18);
        font.setBold(true);
        call.Value = font.toString();
        return vcl::IDOK;
    });
    editor.Click();
    EXPECT_EQ(style.Font->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(style.Font->Size(), 18);
    EXPECT_TRUE(style.Font->Style().Contains(vcl::fsBold));
}

TEST(VornStyleEditor, ADoubleClickOnAGridCellShowsItsStyle)
{
    condavero::TVornGrid grid;
    grid.PageWidthDmm = 2100;
    grid.PageHeightDmm = 2970;
    grid.PageLeftMargin = grid.PageRightMargin = grid.PageTopMargin = grid.PageBottomMargin = 50;
    const int style = grid.NeedStyle("Testo", 0x154);
    grid.SetColumnWidthDmm(0, 500);
    grid.SetCell(0, 0, "Cella", style);
    TVornStyleEditor editor;
    // The position is set before hiding, so the last check proves that the double click shows the
    // editor without moving it.
    editor.setGeometry(7, 8, 100, 30);
    editor.hide();
    grid.SetVornStyleEditor(&editor);
    grid.Preview();
    // The rectangle is read after Preview(), and the click lands 3 pixels inside its corner.
    const vcl::TRect rect = grid.Row(0)->Cells[0]->Rect;
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, QPoint(rect.Left + 3, rect.Top + 3));
    EXPECT_EQ(editor.GetVornStyle(), grid.GetStyleP(style));
    EXPECT_STREQ(editor.GetText().Text(), "Cella");
    EXPECT_FALSE(editor.isHidden());
    EXPECT_EQ(editor.geometry(), QRect(7, 8, 100, 30));
}
