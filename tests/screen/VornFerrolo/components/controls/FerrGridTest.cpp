/*
 * Exercises the grid through painting, keys, scroll bar and popup commands, with a TFerrGrid
 * subclass that stands in for real data. Its overrides keep cell texts in a map and note deleted
 * rows, so a test acts on the grid and then reads the map, the list or the painted pixels. Many
 * tests paint once through Immagine before sending keys, so the grid has been laid out by then.
 * Answers to modal questions are prepared before the key or command that raises them.
 */
#include "screen/VornFerrolo/components/controls/FerrGrid.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/ports/Modal.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ferrolo {
namespace {

using vornbase::clsCStrings;
using vornbase::clsString;

// A grid over a map of texts, recording what it is asked to do with its rows.
class Griglia : public TFerrGrid {
public:
    // Counts are set before the reload, and the widths last, one entry of 60 pixels for each
    // column: the default four take 240 of the 400 pixels. The Reload called here is already this
    // class's override, and the members it uses are initialised by then.
    explicit Griglia(int righe = 5, int colonne = 4) : TFerrGrid(nullptr)
    {
        resize(400, 300);
        SetColCount(colonne);
        SetRowCount(righe);
        Reload(true);
        ColWidths.assign(static_cast<std::size_t>(colonne), 60);
        show();
    }
    std::map<std::pair<int, int>, std::string> Celle;
    std::vector<int> Cancellate;
    int Ricaricamenti = 0;

    clsString GetCellText(int col, int row) override
    {
        // Looked up with find so that reading a cell never creates an entry. The paste test relies
        // on this when it counts keys to tell which rows were written.
        const auto trovata = Celle.find({col, row});
        return trovata != Celle.end() ? clsString(trovata->second.c_str()) : clsString();
    }
    void SetCellText(int col, int row, const clsString& text) override { Celle[{col, row}] = text.ToStdString(); }
    bool SaveCellText(int col, int row, const clsString& text) override
    {
        SetCellText(col, row, text);
        return true;
    }
    int DeleteRow(int row) override
    {
        // Notes the row and reports one deletion, but leaves RowCount and Celle as they are.
        Cancellate.push_back(row);
        return 1;
    }
    int SaveToList(clsCStrings& lines, bool, int, bool, const std::vector<int>& rows, bool) override
    {
        // Writes one line for each requested row and ignores the flags: rows 0 and 2 give "riga 0"
        // and "riga 2". The text therefore shows exactly which rows the grid asked for.
        for (const int row : rows)
            lines.Add(new clsString(clsString("riga ") + row));
        return static_cast<int>(rows.size());
    }
    bool Reload(bool connect) override
    {
        ++Ricaricamenti;
        // Whatever the base reload does to ColWidths is undone afterwards, so the widths set by a
        // test, or cleared by it, survive.
        const std::vector<int> larghezze = ColWidths;
        const bool esito = TFerrGrid::Reload(connect);
        ColWidths = larghezze;
        return esito;
    }
    QImage Immagine()
    {
        // Rendering into an image runs the paint code at once, without waiting for the event loop.
        // Tests that drop the result still need the call for the painting itself.
        QImage immagine(size(), QImage::Format_RGB32);
        render(&immagine);
        return immagine;
    }
};

vcl::TColor Colore(const QImage& immagine, int x, int y)
{
    // QRgb keeps red in the high colour byte, TColor in the lowest, so the channels are
    // reassembled. Red 0x96, green 0xD2 and blue 0xDC become 0xDCD296.
    const QRgb p = immagine.pixel(x, y);
    return static_cast<vcl::TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// Row 1 is both odd and current, so the first check also proves that the current row's colour wins
// over the odd rows' grey. The cells hold no text, hence nothing is written over the sampled
// pixels.
TEST(FerrGridTest, RowsArePaintedInTheirColours)
{
    Griglia g;
    g.SetColor(vcl::clWhite);
    g.SetRow(1);
    const QImage immagine = g.Immagine();
    vcl::TRect corrente;
    ASSERT_TRUE(g.GetCellRect(corrente, 1, 1));
    EXPECT_EQ(Colore(immagine, corrente.Left + 20, corrente.Top + 5), 0xDCD296);
    vcl::TRect dispari;
    ASSERT_TRUE(g.GetCellRect(dispari, 1, 3));
    EXPECT_EQ(Colore(immagine, dispari.Left + 20, dispari.Top + 5), 0xE6E6E6);
    vcl::TRect pari;
    ASSERT_TRUE(g.GetCellRect(pari, 1, 2));
    EXPECT_EQ(Colore(immagine, pari.Left + 20, pari.Top + 5), vcl::clWhite);
    EXPECT_GE(g.FixedColWidth(), 2 * g.InsideMargin() + 10) << "never narrower than 10000";
    support::Grab(&g, QStringLiteral("ferrgrid"));
}

TEST(FerrGridTest, AGridWithoutWidthsShowsOnlyItsBackground)
{
    Griglia g;
    // Cleared after the constructor, which fills the widths. The point sampled below, 100 across
    // and 60 down, would otherwise lie over the 240 pixels of columns.
    g.ColWidths.clear();
    g.SetColor(0x00FF00);
    const QImage immagine = g.Immagine();
    EXPECT_EQ(Colore(immagine, 100, 60), 0x00FF00);
    EXPECT_EQ(g.LastVisibleColumn(), -1);
}

// Starts on row 2 of 3 and presses Down: only the plain key without fgNoAutomaticAddRow brings the
// count to 4. The key counts as handled in all four cases, also where no row is added.
TEST(FerrGridTest, DownOnTheLastRowAddsARowUnlessToldNot)
{
    struct Caso {
        std::uint16_t opzioni;
        Qt::KeyboardModifiers tasti;
        int righeDopo;
    };
    for (const Caso& caso : {Caso{fgEditing, Qt::NoModifier, 4}, Caso{fgEditing | fgNoAutomaticAddRow, Qt::NoModifier, 3},
                             Caso{fgEditing, Qt::ShiftModifier, 3}, Caso{fgEditing, Qt::AltModifier, 3}}) {
        Griglia g(3);
        g.SetOptions(caso.opzioni);
        g.Immagine();
        g.SetRow(2);
        // Passed by reference and open to change by the grid, so a new variable is used for each
        // case.
        int tasto = vcl::VK_DOWN;
        EXPECT_TRUE(g.EditorKeyDown(tasto, caso.tasti));
        EXPECT_EQ(g.RowCount(), caso.righeDopo) << caso.opzioni << " " << caso.tasti;
    }
}

TEST(FerrGridTest, PagingStopsAtTheFirstAndLastRows)
{
    // With 40 rows the last index is 39. Ten presses must cover those 39 steps, so a page has to
    // move about four rows or more; presses left over must leave the row where it is.
    Griglia g(40);
    g.SetOptions(fgEditing | fgNoAutomaticAddRow);
    g.Immagine();
    for (int volta = 0; volta < 10; ++volta) {
        int tasto = vcl::VK_NEXT;
        g.EditorKeyDown(tasto, Qt::NoModifier);
        g.Immagine();
    }
    EXPECT_EQ(g.Row(), 39);
    for (int volta = 0; volta < 10; ++volta) {
        int tasto = vcl::VK_PRIOR;
        g.EditorKeyDown(tasto, Qt::NoModifier);
        g.Immagine();
    }
    EXPECT_EQ(g.Row(), 0);
}

// Shift or Alt with an arrow toggles the mark on the row being left, then moves. From row 0:
// Shift+Down marks 0, Alt+Down marks 1, Alt+Up marks 2 and returns to 1, and the last Alt+Up
// unmarks 1, leaving 0 and 2.
TEST(FerrGridTest, ShiftAndAltDownMarkTheRowLeft)
{
    Griglia g(6);
    g.SetOptions(fgEditing);
    g.Immagine();
    int tasto = vcl::VK_DOWN;
    g.EditorKeyDown(tasto, Qt::ShiftModifier);
    EXPECT_TRUE(g.RowIsSelected(0));
    EXPECT_EQ(g.Row(), 1);
    tasto = vcl::VK_DOWN;
    g.EditorKeyDown(tasto, Qt::AltModifier);
    EXPECT_TRUE(g.RowIsSelected(1));
    tasto = vcl::VK_UP;
    g.EditorKeyDown(tasto, Qt::AltModifier);
    EXPECT_TRUE(g.RowIsSelected(2));
    EXPECT_EQ(g.Row(), 1);
    tasto = vcl::VK_UP;
    g.EditorKeyDown(tasto, Qt::AltModifier);
    EXPECT_FALSE(g.RowIsSelected(1)) << "toggled back";
    std::vector<int> scelte;
    EXPECT_EQ(g.GetSelectedRows(scelte), 2);
    EXPECT_EQ(scelte, (std::vector<int>{0, 2}));
}

// Ten columns of 60 pixels in a grid 400 wide: the horizontal bar and the first column shown follow each other,
// from the keys and from the bar's arrows and slider, and stop at the first and the last column.
TEST(FerrGridTest, TheHorizontalBarAndTheFirstColumnFollowEachOther)
{
    Griglia g(5, 10);
    g.Immagine();
    QScrollBar* barra = g.GetHorizontalScrollBar();
    // The bar counts columns, not pixels: ten columns give positions 0 to 9.
    ASSERT_EQ(barra->maximum(), 9);
    // Moves one column at a time, as the keys would. Six columns of 60 pixels already take 360 of
    // the 400, so the grid has to scroll before column 9 can be shown.
    for (int c = 1; c < 10; ++c)
        g.SetCol(c);
    g.Immagine();
    EXPECT_GT(g.FirstCol(), 0);
    EXPECT_EQ(barra->value(), g.FirstCol()) << "the slider follows the columns the keys scroll";
    EXPECT_EQ(g.LastVisibleColumn(), 9);
    g.SetCol(0);
    EXPECT_EQ(g.FirstCol(), 0);
    EXPECT_EQ(barra->value(), 0);

    const int y = barra->height() / 2;
    // Three pixels from either end is taken to be inside an arrow button.
    const QPoint freccia(barra->width() - 3, y);
    QTest::mouseClick(barra, Qt::LeftButton, {}, freccia);
    EXPECT_EQ(g.FirstCol(), 1) << "the right arrow shows the next column";
    EXPECT_EQ(barra->value(), 1);
    QTest::mouseClick(barra, Qt::LeftButton, {}, QPoint(3, y));
    EXPECT_EQ(g.FirstCol(), 0);
    QTest::mouseClick(barra, Qt::LeftButton, {}, QPoint(3, y));
    EXPECT_EQ(g.FirstCol(), 0) << "one past the first column";

    // The press must land on the slider, which sits at its start because FirstCol is 0 here. The
    // left arrow is taken to be as wide as the bar is high, so four pixels more is just past it.
    // The release lies 50 pixels beyond the bar, and the position must still end at 9.
    QTest::mousePress(barra, Qt::LeftButton, {}, QPoint(barra->height() + 4, y));
    QTest::mouseMove(barra, QPoint(barra->width() / 2, y));
    QTest::mouseMove(barra, QPoint(barra->width() + 50, y));
    QTest::mouseRelease(barra, Qt::LeftButton, {}, QPoint(barra->width() + 50, y));
    EXPECT_EQ(g.FirstCol(), 9) << "the slider dragged to the end shows the last column";
    g.Immagine();
    EXPECT_EQ(g.LastVisibleColumn(), 9);
    QTest::mouseClick(barra, Qt::LeftButton, {}, freccia);
    EXPECT_EQ(g.FirstCol(), 9) << "one past the last column";
    EXPECT_EQ(barra->value(), 9);

    // Fewer columns: the bar ends at the new last one, and the first shown comes back within them.
    g.SetColCount(6);
    EXPECT_EQ(barra->maximum(), 5);
    EXPECT_EQ(g.FirstCol(), 5);
    EXPECT_EQ(barra->value(), 5);
}

// The Right key leaves the cell only with the caret after the last character: at position 1 of
// "abc" the column stays 0, at position 3 it becomes 1.
TEST(FerrGridTest, RightAtTheEndOfTheTextGoesToTheNextCell)
{
    Griglia g;
    g.SetOptions(fgEditing);
    g.Celle[{0, 0}] = "abc";
    g.Immagine();
    ASSERT_TRUE(g.SetEditor(true, false));
    ASSERT_EQ(g.Editor()->toPlainText(), QStringLiteral("abc"));
    // textCursor returns a copy, so a new position counts only once setTextCursor hands it back.
    QTextCursor cursore = g.Editor()->textCursor();
    cursore.setPosition(1);
    g.Editor()->setTextCursor(cursore);
    int tasto = vcl::VK_RIGHT;
    EXPECT_TRUE(g.EditorKeyDown(tasto, Qt::NoModifier));
    EXPECT_EQ(g.Col(), 0) << "the caret moves inside the text";
    cursore.setPosition(3);
    g.Editor()->setTextCursor(cursore);
    EXPECT_TRUE(g.EditorKeyDown(tasto, Qt::NoModifier));
    EXPECT_EQ(g.Col(), 1);
    // The grid rewrites the key it was given. The second call above passes the same variable
    // again, so it also depends on the first one having left VK_RIGHT in it.
    EXPECT_EQ(tasto, vcl::VK_END);
}

TEST(FerrGridTest, TheEditColumnIsTheOnlyOneThatOpens)
{
    Griglia g;
    g.SetOptions(fgEditing);
    // With the edit column set to 2, focus on column 1 of the same row is refused and focus on
    // column 2 accepted.
    g.EditColumn = 2;
    g.show();
    g.Immagine();
    EXPECT_FALSE(g.SetCellFocus(1, 1));
    EXPECT_TRUE(g.SetCellFocus(2, 1));
}

// While maximized, Return keeps its character and Down is reported as not handled, so both are
// left to the text editor. After the second Escape, Return is consumed by setting the character to
// 0 and moves to column 1.
TEST(FerrGridTest, EscapeTogglesTheMaximizedEditorWhereReturnBreaksTheLine)
{
    Griglia g;
    g.SetOptions(fgEditing);
    g.Immagine();
    int tasto = vcl::VK_ESCAPE;
    EXPECT_TRUE(g.EditorKeyDown(tasto, Qt::NoModifier));
    EXPECT_TRUE(g.GetMaximizeEditor());
    char invio = '\r';
    EXPECT_TRUE(g.EditorKeyPress(invio));
    EXPECT_EQ(invio, '\r');
    tasto = vcl::VK_DOWN;
    EXPECT_FALSE(g.EditorKeyDown(tasto, Qt::NoModifier));
    tasto = vcl::VK_ESCAPE;
    g.EditorKeyDown(tasto, Qt::NoModifier);
    EXPECT_FALSE(g.GetMaximizeEditor());
    invio = '\r';
    EXPECT_TRUE(g.EditorKeyPress(invio));
    EXPECT_EQ(invio, 0);
    EXPECT_EQ(g.Col(), 1);
}

// The header and the question count from one, while DeleteRow receives the index from zero:
// "Delete row 1?" ends as row 0 in Cancellate. A No must stop the call before DeleteRow.
TEST(FerrGridTest, AltDeleteAsksWithTheRowNumberFromOne)
{
    Griglia g;
    g.SetOptions(fgEditing | fgRowHeadersStartFromOne);
    g.Immagine();
    EXPECT_EQ(g.GetRowHeader(0 + 1).ToStdString(), "1");
    QString domanda;
    support::Answer([&](vcl::TModalCall& chiamata) {
        domanda = chiamata.Text;
        return vcl::IDNO;
    });
    int tasto = vcl::VK_DELETE;
    EXPECT_TRUE(g.EditorKeyDown(tasto, Qt::AltModifier));
    EXPECT_EQ(domanda, QStringLiteral("Delete row 1?"));
    EXPECT_TRUE(g.Cancellate.empty());
    support::AnswerWith(vcl::IDYES);
    tasto = vcl::VK_DELETE;
    g.EditorKeyDown(tasto, Qt::AltModifier);
    EXPECT_EQ(g.Cancellate, std::vector<int>{0});
}

TEST(FerrGridTest, PasteSplitsAtTabsAndStopsAtTheEndWhenToldTo)
{
    Griglia g(4);
    g.Immagine();
    g.SetColRow(1, 0, false);
    // Pasting starts at column 1, so the four pieces go to columns 1 to 4, and the empty piece
    // between two tabs still uses up column 2. Column 4 lies past the grid's own 0 to 3 and is
    // saved all the same.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\t\tb\tcitt\u00e0"));
    support::AnswerWith(vcl::IDYES);
    support::AnswerWith(vcl::IDYES);
    g.PopupCommand(1);
    EXPECT_EQ(g.Celle[std::make_pair(1, 0)], "a");
    EXPECT_EQ(g.Celle[std::make_pair(2, 0)], "");
    EXPECT_EQ(g.Celle[std::make_pair(3, 0)], "b");
    EXPECT_EQ(g.Celle[std::make_pair(4, 0)], "citt\xE0") << "the program's own Windows-1252 bytes";

    Griglia h(4);
    h.SetOptions(fgNoAutomaticAddRow);
    h.Immagine();
    h.SetColRow(0, 2, false);
    // Three lines from row 2 of a four row grid: x goes to row 2, y to row 3, and z would need row
    // 4, which fgNoAutomaticAddRow forbids. A line feed alone and a carriage return with line feed
    // both end a line.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\r\nz"));
    support::AnswerWith(vcl::IDYES);
    support::AnswerWith(vcl::IDYES);
    h.PopupCommand(1);
    // Counting keys, unlike operator[], adds no entry, so an unwritten row stays absent.
    EXPECT_EQ(h.Celle.count({0, 2}), 1u);
    EXPECT_EQ(h.Celle.count({0, 3}), 1u);
    EXPECT_EQ(h.Celle.count({0, 4}), 0u);
    EXPECT_EQ(h.RowCount(), 4);
}

// Row 1 alone is selected, yet after a Yes all three rows reach the clipboard, joined by CR LF
// with none after the last, and the selection is empty.
TEST(FerrGridTest, CopyingEveryRowClearsTheSelection)
{
    Griglia g(3);
    g.Immagine();
    g.SelectRow(1);
    support::AnswerWith(vcl::IDYES);
    g.PopupCommand(0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("riga 0\r\nriga 1\r\nriga 2"));
    std::vector<int> scelte;
    EXPECT_EQ(g.GetSelectedRows(scelte), 0);
}

}  // namespace
}  // namespace ferrolo
