/*
 * Drives the data-bound grid and edit box with real keys, focus changes and pastes, then checks
 * what they paint, what the field holds and what reaches the table. The fixture fills two tables,
 * opens a query on each, links them by a lookup field and hangs one data source on the expense
 * query; the controls under test sit on a shared form and talk to the records through that source.
 * An edit passes through three stages that the tests check apart: the text shown, the field's
 * value before posting, and the row after Post. Tests with a database parameter run once on SQLite
 * and once on PostgreSQL, while the title and dialog tests need no database.
 */
#include "DbFixture.h"

#include "screen/controls/TitoliCampi.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/controls/VornDbEdit.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/DbError.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TCanvas.h"
#include "tests/support/GuiTest.h"
#include "tests/support/TestiDipinti.h"

#include <QHeaderView>
#include <QImage>
#include <QRectF>
#include <QScrollBar>
#include <QTextCursor>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using condavero::TVornDBGrid;
using condavero::VornDbEdit;

namespace db::test {
namespace {

// Gives each test fresh tables, open queries and a form without controls. The tests lean on the
// exact rows made here, so a change to the amounts, the texts or the number of rows changes what
// they expect.
class DataControlsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // statements below would still run on a backend that was skipped.
        if (IsSkipped())
            return;
        Ddl("create table Tipi (idTipo %ID%, Nome %TEXT%)");
        // The inserts below leave Momento out, so it starts null in every row; the date and time
        // test counts on that when it expects exactly one row with a value. Importo keeps four
        // decimals, which amounts such as 1234,5678 use in full.
        Ddl("create table Spese (idSpesa %ID%, Descrizione %TEXT%, Importo numeric(18,4), Data %DATE%, "
            "idTipo integer, Momento %DATETIME%)");
        // Luce goes in first so that it gets id 1, the idTipo that all the expense rows below
        // point to.
        for (const char* tipo : {"Luce", "Acqua"})
            Connection.Execute("insert into Tipi (Nome) values (:n)", {{"n", Value(tipo)}});
        // Forty rows are more than a grid 300 pixels high can show, which gives the scroll tests
        // somewhere to go.
        for (int i = 1; i <= 40; ++i) {
            // Rows 3 and 5 differ just in the section sign against a blank. The literal is split
            // after \xA7 because a hex escape takes every hex digit that follows, and the d of
            // "due" is one.
            const std::string text = i == 3 ? "Riga\xC2\xA7" "due" : i == 5 ? "Riga due" : "Spesa " + std::to_string(i);
            // Row i holds i * 10.5, so record 1 is 10.5, record 2 is 21 and record 40 is 420. The
            // day is i % 28 + 1, which stays between 1 and 28 and is valid in March: row 27 gives
            // 28, row 28 gives 1.
            Connection.Execute("insert into Spese (Descrizione, Importo, Data, idTipo) values (:t, :i, :d, 1)",
                               {{"t", Value(text)}, {"i", Value(i * 10.5)}, {"d", Value(EncodeDateTime({2024, 3, i % 28 + 1}))}});
        }
        Tipi.SetConnection(&Connection);
        Tipi.SetSQL("select * from Tipi order by idTipo");
        Tipi.Open();
        Spese.SetConnection(&Connection);
        Spese.SetSQL("select * from Spese order by idSpesa");
        // Tipo is no column of the table: its text is the Nome of the Tipi row whose idTipo equals
        // the record's own. Tipi is already open at this point, and the field is added before
        // Spese opens.
        Spese.AddLookupField("Tipo", TFieldType::ftString, "idTipo", &Tipi, "idTipo", "Nome");
        Spese.Open();
        Source.SetDataSet(&Spese);
        Form.resize(520, 330);
    }

    // Builds the grid most tests share. The order of the columns matters, since tests address them
    // by index: 0 text, 1 amount, 2 date, 3 lookup. The form is the grid's parent, so no test
    // deletes it.
    TVornDBGrid* MakeGrid()
    {
        auto* grid = new TVornDBGrid(&Form);
        grid->setGeometry(0, 0, 500, 300);
        grid->AddColumn(QStringLiteral("Descrizione"), QString(), 120);
        grid->AddColumn(QStringLiteral("Importo"), QString(), 120);
        grid->AddColumn(QStringLiteral("Data"), QString(), 120);
        grid->AddColumn(QStringLiteral("Tipo"), QString(), 80);
        grid->SetDataSource(&Source);
        grid->SetStripes();
        // Shown last, when columns, data and stripes are set, so the first painting already has
        // them all.
        support::Activate(&Form);
        return grid;
    }

    // Takes the picture of the viewport alone, without headers or frame, so that its coordinates
    // are the ones Cell returns. They match pixel for pixel when the screen has one device pixel
    // per widget pixel.
    static QImage Shot(TVornDBGrid* grid)
    {
        grid->viewport()->repaint();
        return grid->viewport()->grab().toImage();
    }

    // The row is the record's index in the model, not its place on the screen, so the rectangle of
    // one record moves when the grid scrolls.
    static QRect Cell(TVornDBGrid* grid, int row, int column)
    {
        return grid->visualRect(grid->model()->index(row, column));
    }

    // Left and right gaps between the cell's edges and its dark pixels.
    static std::pair<int, int> Margins(const QImage& image, const QRect& cell)
    {
        // Both ends start at the opposite edge, so the first dark pixel found moves them. A cell
        // without dark pixels returns its width less one for both gaps. The stripe colour has a
        // grey value of 223 and white 255, well above the threshold of 110, so the background is
        // not taken for text.
        int first = cell.right();
        int last = cell.left();
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 110) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first - cell.left(), cell.right() - last};
    }

    // Members are destroyed from the last to the first: the form goes with its controls, then the
    // source they read, then Spese, and last Tipi, which the lookup field of Spese refers to.
    TADOQuery Tipi;
    TADOQuery Spese;
    TDataSource Source;
    vcl::TForm Form;
};

TEST(TitoloCampoTest, FieldNamesReadAsItalianTitles)
{
    // The pairs cover names with a title of their own and names split into words. Indirizzo2
    // becomes "Indirizzo (seguito)" where Telefono2 just gets a blank before its digit, a small b
    // before a capital is dropped, and capitals in a row stay together as in IBAN. A name that
    // already holds a blank is left alone, so "Non Arrotondare" keeps its second capital.
    const std::pair<const char*, const char*> casi[] = {
        {"Indirizzo2", "Indirizzo (seguito)"}, {"Cf", "Codice fiscale"},   {"CF", "Codice fiscale"},
        {"Cap", "CAP"},                        {"EMail", "E-mail"},        {"QuotaAcconti", "Quota acconti"},
        {"QuotaAccontiSaldi", "Quota acconti saldi"}, {"NumeroRata", "Numero rata"},
        {"DataSubentro", "Data subentro"},     {"bNonArrotondare", "Non arrotondare"},
        {"Telefono2", "Telefono 2"},           {"Nominativo", "Nominativo"}, {"IBAN", "IBAN"},
        {"Non Arrotondare", "Non Arrotondare"}, {"% proprietà", "% proprietà"},
    };
    for (const auto& [campo, titolo] : casi)
        EXPECT_EQ(TitoloCampo(QString::fromUtf8(campo)).toStdString(), titolo) << campo;
}

// A column placed in code with a raw field name reads as words and is never narrower than its title and its
// typical content: 30 characters of text, an amount in the millions.
TEST_P(DataControlsTest, ColumnsSetInCodeShowReadableTitlesAndTheirContent)
{
    // No row is inserted, so the widths checked below cannot come from the values of records.
    Ddl("create table Quote (idQuota %ID%, QuotaAcconti numeric(18,4), Intestatario varchar(50))");
    TADOQuery quote;
    quote.SetConnection(&Connection);
    quote.SetSQL("select * from Quote");
    quote.Open();
    TDataSource sorgente;
    sorgente.SetDataSet(&quote);
    auto* grid = new TVornDBGrid(&Form);
    // The title given is the field's name itself and the width is too small on purpose of the
    // test: the grid must turn the first into words and widen the second.
    grid->AddColumn(QStringLiteral("QuotaAcconti"), QStringLiteral("QuotaAcconti"), 40);
    grid->AddColumn(QStringLiteral("Intestatario"), QString(), 40);
    grid->SetDataSource(&sorgente);
    const QFontMetrics metrics = grid->fontMetrics();
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Quota acconti");
    EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("-9.999.999,99")));
    EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Quota acconti")));
    EXPECT_GE(grid->columnWidth(1), 25 * metrics.averageCharWidth());
    // The grid belongs to the form and outlives this test's source and query, so it is unlinked
    // before they go out of scope; otherwise it would keep pointing at a destroyed source.
    grid->SetDataSource(nullptr);
}

// A stripe belongs to its record and not to a line of the screen: once record 2 has moved up to
// the top line it must still have the colour it had on the second.
TEST_P(DataControlsTest, StripesFollowTheRecordsWhenTheGridScrolls)
{
    TVornDBGrid* grid = MakeGrid();
    const QImage before = Shot(grid);
    const QRect first = Cell(grid, 0, 0);
    const QRect second = Cell(grid, 1, 0);
    // Three pixels inside the right edge is past the end of the short, left-aligned text, so the
    // colour read there is the background's.
    const QPoint probe(second.right() - 3, second.center().y());
    const QColor odd = before.pixelColor(probe);
    EXPECT_EQ(odd, QColor(220, 220, 243));
    // Row 2 is the third record. Records with an even number have the stripe and odd ones stay
    // white.
    EXPECT_EQ(before.pixelColor(Cell(grid, 2, 0).right() - 3, Cell(grid, 2, 0).center().y()), QColor(Qt::white));
    support::Grab(grid, QStringLiteral("data-grid"));

    grid->Scroll(1);
    EXPECT_EQ(grid->ScrollTotal(), 1);
    const QImage after = Shot(grid);
    const QRect moved = Cell(grid, 1, 0);
    // Record 2 now sits exactly where record 1 was, so the scroll moved by one whole row and not
    // by some pixels.
    EXPECT_EQ(moved.top(), first.top());
    EXPECT_EQ(after.pixelColor(moved.right() - 3, moved.center().y()), odd);
    support::Grab(grid, QStringLiteral("data-grid-scrolled"));
}

TEST_P(DataControlsTest, MoneyRightDateCentredTextLeftAndSectionSignBlank)
{
    TVornDBGrid* grid = MakeGrid();
    const QImage image = Shot(grid);
    // Row 1 holds "Spesa 2", 21 and 3 March, all much shorter than their 120-pixel columns. That
    // leaves a wide gap on the side away from the alignment, which is what the bounds above 20
    // look for.
    const auto [textLeft, textRight] = Margins(image, Cell(grid, 1, 0));
    EXPECT_LE(textLeft, 5);
    EXPECT_GT(textRight, 20);
    const auto [moneyLeft, moneyRight] = Margins(image, Cell(grid, 1, 1));
    EXPECT_LE(moneyRight, 5);
    EXPECT_GT(moneyLeft, 20);
    const auto [dateLeft, dateRight] = Margins(image, Cell(grid, 1, 2));
    // Some pixels of difference are allowed because the first and last glyphs do not fill their
    // own width evenly, and an odd remainder cannot be halved.
    EXPECT_LE(std::abs(dateLeft - dateRight), 3);

    // Records 3 and 5 (even lines, same stripe) hold "Riga§due" and "Riga due".
    const QImage withSign = image.copy(Cell(grid, 2, 0));
    const QImage withBlank = image.copy(Cell(grid, 4, 0));
    EXPECT_EQ(withSign, withBlank);
}

TEST_P(DataControlsTest, AWrappedTextStaysInsideItsCell)
{
    // Two records: below the second one the viewport is empty, where a wrapped line would show.
    Connection.Execute("delete from Spese where idSpesa>2");
    Connection.Execute("update Spese set Descrizione='Manutenzioni straordinarie del tetto' where idSpesa=2");
    // The statements above went straight to the connection, so the open query still holds the old
    // rows until it is opened again.
    Spese.Close();
    Spese.Open();
    TVornDBGrid* grid = MakeGrid();
    const QImage image = Shot(grid);
    const QRect cell = Cell(grid, 1, 0);
    // Counts text pixels with the same grey threshold as Margins, so the stripe does not count.
    const auto dark = [&image](const QRect& area) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                count += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
        return count;
    };
    EXPECT_GT(dark(cell), 0) << "the first line is in the cell";
    // The rectangle is moved down by its own height onto the empty viewport below record 2, where
    // a second line painted outside the cell would leave dark pixels.
    EXPECT_EQ(dark(cell.translated(0, cell.height())), 0) << "nothing is painted under the last record";
}

// A name in a cell one line high shows whole on that line, at the column's width for it, one pixel less and far
// narrower (cut at the cell's edge, never broken at a syllable onto a line the cell has no room for); a cell with
// room for two lines, and not one pixel less, wraps it at the blank.
TEST_P(DataControlsTest, ACellOneLineHighShowsItsTextOnThatLine)
{
    Connection.Execute("update Spese set Descrizione='Condomino Rossi' where idSpesa=1");
    Spese.Close();
    Spese.Open();
    auto* grid = new TVornDBGrid(&Form);
    grid->setGeometry(0, 0, 500, 300);
    grid->AddColumn(QStringLiteral("Descrizione"), QString(), 200);
    grid->SetDataSource(&Source);
    grid->SetStripes();
    support::Activate(&Form);
    // Stands in for the screen as a paint device and gives back the texts drawn with their
    // positions, so the test can tell one line from two without looking at pixels.
    support::TestiDipinti testi(QSize(600, 300));
    // The text's width and a line's height as the cell's painting measures them, on the same device.
    int larghezza = 0;
    int linea = 0;
    {
        // The canvas lives in a block of its own so that it is finished with the device before
        // Leggi uses the same device for the grid.
        vcl::TCanvas canvas(&testi);
        canvas.Font().SetName(grid->font().family());
        canvas.Font().SetSize(grid->font().pointSize());
        // 15 is the length of "Condomino Rossi": nine letters, a blank and five letters.
        larghezza = vcl::TShapedText(canvas, QStringLiteral("Condomino Rossi")).Width(0, 15);
        linea = canvas.TextHeight(QStringLiteral("M"));
    }
    // The room of the grid's lines, outside the cell.
    const int bordo = grid->columnWidth(0) - Cell(grid, 0, 0).width();
    const int unaRiga = grid->verticalHeader()->defaultSectionSize();
    // The least row height with room for two lines, each taking the font's height and 3 pixels
    // more, plus the grid's line. With a line of 14 pixels and a grid line of 1 it is 2 * 17 + 1 =
    // 35, and at 34 the text must stay on one line.
    const int due = 2 * (linea + 3) + unaRiga - Cell(grid, 0, 0).height();
    struct Caso {
        int Margine;
        int Altezza;
        std::vector<std::string> Attesi;
    };
    // Margins 6 and 5 are the column's exact width for the text and one pixel less. With -60 the
    // text is far too wide, yet it is still expected whole, because it is drawn in full and cut by
    // the cell's edge. The last two rows share one narrow width and differ by a single pixel of
    // height, which decides whether it wraps.
    const Caso casi[] = {
        {6, unaRiga, {"Condomino Rossi"}},
        {5, unaRiga, {"Condomino Rossi"}},
        {-60, unaRiga, {"Condomino Rossi"}},
        {-20, due - 1, {"Condomino Rossi"}},
        {-20, due, {"Condomino", "Rossi"}},
    };
    for (const Caso& caso : casi) {
        grid->setColumnWidth(0, larghezza + caso.Margine + bordo);
        grid->verticalHeader()->setDefaultSectionSize(caso.Altezza);
        // The cell's rectangle is relative to the viewport while the recorded positions are
        // relative to the whole grid, header included, hence the shift.
        const QRect cella = Cell(grid, 0, 0).translated(grid->viewport()->pos());
        std::vector<std::string> dipinti;
        // Headers and other records are painted too, so a text counts when its position falls in
        // this cell. Trimming removes the blank at which a line was broken.
        for (const auto& [dove, testo] : testi.Leggi(*grid))
            if (QRectF(cella).contains(dove))
                dipinti.push_back(testo.trimmed().toStdString());
        EXPECT_EQ(dipinti, caso.Attesi) << "margin " << caso.Margine << ", height " << caso.Altezza;
    }
}

TEST_P(DataControlsTest, SelectBackColorEventColoursACell)
{
    TVornDBGrid* grid = MakeGrid();
    // The event counts columns from 1: col 2 is the amount, index 1 in the model. The data set it
    // receives stands on the record being painted, so the handler can choose by that record's
    // fields.
    grid->OnSelectBackColor = [](QObject*, int col, int, TDataSet* set, vcl::TColor& back, vcl::TColor&) {
        if (col == 2 && set->FieldByName("idSpesa")->AsInteger() == 4)
            back = vcl::RGB(255, 0, 0);
    };
    const QImage image = Shot(grid);
    const QRect cell = Cell(grid, 3, 1);
    // Amounts are aligned right, so two pixels from the left edge show the background. Record 4 is
    // row 3; the cell compared below is record 6, which has the same stripe and differs just in
    // the event's choice.
    EXPECT_EQ(image.pixelColor(cell.left() + 2, cell.center().y()), QColor(255, 0, 0));
    const QRect other = Cell(grid, 5, 1);
    EXPECT_NE(image.pixelColor(other.left() + 2, other.center().y()), QColor(255, 0, 0));
}

TEST_P(DataControlsTest, CtrlDeleteDeletesNothingAndBackspaceEmptiesTheLookupKey)
{
    TVornDBGrid* grid = MakeGrid();
    grid->setFocus();
    // The number of records is checked both in the open data set and in the table, so that neither
    // a removal in memory nor one in the database goes unnoticed.
    support::Key(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Spese.RecordCount(), 40);
    EXPECT_EQ(Count("select count(*) from Spese"), 40);

    // Column 3 shows the lookup's text, but what Backspace may empty is idTipo, the key behind it.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    support::Key(grid, Qt::Key_Backspace);
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse) << "in browse state Backspace does nothing of its own";
    EXPECT_FALSE(Spese.FieldByName("idTipo")->IsNull());

    Spese.Edit();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    support::Key(grid, Qt::Key_Backspace);
    EXPECT_TRUE(Spese.FieldByName("idTipo")->IsNull());
    Spese.Post();
    // Every row started with idTipo 1, so exactly one null means the change reached the current
    // record alone.
    EXPECT_EQ(Count("select count(*) from Spese where idTipo is null"), 1);
}

TEST_P(DataControlsTest, OnScrollIsNotReentered)
{
    TVornDBGrid* grid = MakeGrid();
    int calls = 0;
    // The handler scrolls the grid it is called from. If that call fired the event again, the two
    // would call each other without end.
    grid->OnScroll = [&](QObject*) {
        ++calls;
        grid->Scroll(1);
    };
    grid->Scroll(1);
    EXPECT_EQ(calls, 1);
    // With one call counted and the scroll bar at 1, the nested Scroll neither fired the event nor
    // moved the view further.
    EXPECT_EQ(grid->verticalScrollBar()->value(), 1);
    grid->verticalScrollBar()->setValue(3);
    EXPECT_EQ(calls, 2) << "a scroll of the view fires the event too";
    EXPECT_EQ(grid->ScrollTotal(), 3);
}

// Adds one edit box on a field of record 1 and a second, plain box that exists to take the focus
// away from it.
class EditTest : public DataControlsTest {
protected:
    // Each call makes a new pair of boxes, and Other then points to the newest. The window is
    // activated before the focus is set, since a widget in a window that is not active does not
    // really receive it.
    VornDbEdit* MakeEdit(const char* field)
    {
        auto* edit = new VornDbEdit(&Form);
        edit->setGeometry(10, 10, 200, 24);
        edit->SetFormatted(true);
        edit->SetDataSource(&Source);
        edit->SetDataField(QString::fromLatin1(field));
        Other = new vcl::TEdit(&Form);
        Other->setGeometry(10, 50, 100, 24);
        support::Activate(&Form);
        edit->setFocus();
        return edit;
    }

    // Empties the box and then types, so the formatting starts from no text and follows the
    // typing. Tests that need a paste use insertPlainText over a selection instead, which replaces
    // the text in one edit.
    static void Retype(VornDbEdit* edit, const QString& text)
    {
        edit->selectAll();
        edit->textCursor().removeSelectedText();
        support::Type(edit, text);
    }

    // Moves the focus and then lets pending events run, so that whatever the box does on losing it
    // is done before the next check. MakeEdit must have been called, since it creates Other.
    void Leave()
    {
        Other->setFocus();
        support::ProcessEvents();
    }

    vcl::TEdit* Other = nullptr;
};

TEST_P(EditTest, NumbersShowThousandsAndStoreTheNumber)
{
    VornDbEdit* edit = MakeEdit("Importo");
    // Record 1 holds 10.5 and shows without padded decimals.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("10,5"));
    Retype(edit, QStringLiteral("1234567"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1.234.567"));
    // Seven digits and two separators make nine characters, so the caret is at the very end.
    EXPECT_EQ(edit->textCursor().position(), 9);
    // The field has the number while the box still has the focus: storing it does not wait for the
    // box to be left.
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 1234567.0);

    Retype(edit, QStringLiteral("-1234"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("-1.234"));
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), -1234.0);
    Retype(edit, QStringLiteral("-"));
    ASSERT_FALSE(Spese.FieldByName("Importo")->IsNull()) << "a sign alone is zero, not an empty box";
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 0.0);
    Retype(edit, QStringLiteral("1234,5"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1.234,5"));
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 1234.5);
    // Thousands grouped by three up to the sign; blanks typed are dropped.
    const struct {
        const char* Typed;
        const char* Shown;
        double Stored;
    } casi[] = {
        {"-123", "-123", -123},           {"-123456", "-123.456", -123456},   {"123456", "123.456", 123456},
        {"1 234", "1.234", 1234},         {"-1234567,25", "-1.234.567,25", -1234567.25},
        {"12", "12", 12},                 {"1234,5678", "1.234,5678", 1234.5678}, {"0,1234", "0,1234", 0.1234},
    };
    // Grouping counts from the decimal comma to the left: 1234,5678 becomes 1.234,5678 and its
    // four decimals stay in one run. The sign is not counted, so -123456 does not begin with a
    // separator.
    for (const auto& caso : casi) {
        Retype(edit, QString::fromUtf8(caso.Typed));
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(caso.Shown)) << caso.Typed;
        EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), caso.Stored) << caso.Typed;
    }
    // A pasted text keeps its first line.
    edit->selectAll();
    edit->insertPlainText(QStringLiteral("4321\nabc"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("4.321"));
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 4321.0);
    edit->selectAll();
    // An empty first line leaves an empty box, and an empty box is null in the field, unlike the
    // lone sign above, which is zero.
    edit->insertPlainText(QStringLiteral("\n4321"));
    EXPECT_EQ(edit->toPlainText(), QString()) << "an empty first line";
    EXPECT_TRUE(Spese.FieldByName("Importo")->IsNull());
    // Decimals without their integer digits are not grouped as if they were some; the reader refuses them.
    Retype(edit, QStringLiteral(",1234"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral(",1234"));
    try {
        // The text was accepted in the box; the refusal comes as an exception from Post and quotes
        // the text.
        Spese.Post();
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "',1234' non \xC3\xA8 un importo valido");
    }
}

// Typed, deleted or pasted inside the number, the caret stays after what changed, the separators moved around it:
// over a sign, a decimal comma, a separator deleted or pasted.
TEST_P(EditTest, TheCaretStaysWhereTheDigitWasTyped)
{
    VornDbEdit* edit = MakeEdit("Importo");
    const struct {
        const char* Start;
        // Counted in the text as shown after grouping, separators included, and so is After.
        int Caret;
        Qt::Key Key;  // Qt::Key_unknown: the text typed; Qt::Key_Paste: the text pasted
        const char* Text;
        const char* Shown;
        int After;
    } casi[] = {
        {"1234567", 1, Qt::Key_unknown, "9", "19.234.567", 2},
        {"1234567", 6, Qt::Key_unknown, "9", "12.349.567", 7},
        {"1234567", 9, Qt::Key_Backspace, "", "123.456", 7},
        {"1234567", 0, Qt::Key_Delete, "", "234.567", 0},
        {"1234567", 0, Qt::Key_unknown, "9", "91.234.567", 1},
        {"1234567", 9, Qt::Key_unknown, "8", "12.345.678", 10},
        {"1234567", 5, Qt::Key_unknown, "9", "12.349.567", 7},
        {"1234567", 0, Qt::Key_unknown, "-", "-1.234.567", 1},
        {"1234567", 9, Qt::Key_unknown, ",", "1.234.567,", 10},
        {"1234567", 2, Qt::Key_Backspace, "", "1.234.567", 2},
        {"1234567", 1, Qt::Key_Delete, "", "1.234.567", 2},
        {"1234567", 1, Qt::Key_Paste, " 9 ", "19.234.567", 3},
        {"1234567", 1, Qt::Key_Paste, "1.000", "11.000.234.567", 6},
        {"-1234567", 1, Qt::Key_unknown, "9", "-91.234.567", 2},
        {"-1234567", 1, Qt::Key_Backspace, "", "1.234.567", 0},
        {"1234,5", 7, Qt::Key_unknown, "6", "1.234,56", 8},
        {"1234,5", 6, Qt::Key_Backspace, "", "12.345", 5},
        {"1234,5", 0, Qt::Key_unknown, "9", "91.234,5", 1},
    };
    for (const auto& caso : casi) {
        Retype(edit, QString::fromUtf8(caso.Start));
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(caso.Caret);
        // textCursor returns a copy, so moving it has no effect on the box until it is set back.
        edit->setTextCursor(cursor);
        if (caso.Key == Qt::Key_unknown)
            support::Type(edit, QString::fromUtf8(caso.Text));
        else if (caso.Key == Qt::Key_Paste)
            edit->insertPlainText(QString::fromUtf8(caso.Text));
        else
            support::Key(edit, caso.Key);
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(caso.Shown)) << caso.Start << " " << caso.Caret;
        EXPECT_EQ(edit->textCursor().position(), caso.After) << caso.Start << " " << caso.Caret;
    }
}

// Typed a key at a time, a date takes its separators as its parts fill and the caret stays at its end; a separator
// deleted comes back with the caret past it.
TEST_P(EditTest, ADateTypedAKeyAtATimeKeepsTheCaretAtItsEnd)
{
    VornDbEdit* edit = MakeEdit("Momento");
    Retype(edit, QString());
    // The slashes are left out for the box to add, while the blank, the colons and the point are
    // typed.
    const QString typed = QStringLiteral("12052023 10:30:15.250");
    std::vector<std::string> shown;
    std::vector<int> carets;
    std::vector<int> ends;
    for (const QChar c : typed) {
        support::Type(edit, QString(c));
        shown.push_back(edit->toPlainText().toStdString());
        carets.push_back(edit->textCursor().position());
        ends.push_back(static_cast<int>(edit->toPlainText().size()));
    }
    // A slash appears with the digit after it and not when the part before is full: "12" stays as
    // it is and the 0 makes it "12/0". Typing 2 after "12/05" gives "12/05/2" in the same way.
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "12", "12/0", "12/05", "12/05/2", "12/05/20", "12/05/202",
                                               "12/05/2023", "12/05/2023 ", "12/05/2023 1", "12/05/2023 10",
                                               "12/05/2023 10:", "12/05/2023 10:3", "12/05/2023 10:30",
                                               "12/05/2023 10:30:", "12/05/2023 10:30:1", "12/05/2023 10:30:15",
                                               "12/05/2023 10:30:15.", "12/05/2023 10:30:15.2",
                                               "12/05/2023 10:30:15.25", "12/05/2023 10:30:15.250"}));
    // Compared for each of the keys, so a caret left behind by one added separator shows up even
    // if a later key puts it right.
    EXPECT_EQ(carets, ends);
    Leave();
    const DateParts parti = DecodeDateTime(Spese.FieldByName("Momento")->AsDateTime());
    EXPECT_EQ((std::vector<int>{parti.Year, parti.Month, parti.Day, parti.Hour, parti.Minute, parti.Second,
                                parti.Millisecond}),
              (std::vector<int>{2023, 5, 12, 10, 30, 15, 250}));
    // Positions are in 12/05/2023. Backspace at 6 and Delete at 5 both hit the second slash, which
    // returns with the caret after it. Delete at 4 takes the 5 and leaves 12/0/2023: a part cut
    // short is not filled with digits from the next one.
    const struct {
        int Caret;
        Qt::Key Key;
        const char* Shown;
        int After;
    } casi[] = {
        {6, Qt::Key_Backspace, "12/05/2023", 6},
        {5, Qt::Key_Delete, "12/05/2023", 6},
        {4, Qt::Key_Delete, "12/0/2023", 4},
        {1, Qt::Key_Backspace, "2/05/2023", 0},
    };
    for (const auto& caso : casi) {
        edit->setPlainText(QStringLiteral("12/05/2023"));
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(caso.Caret);
        edit->setTextCursor(cursor);
        support::Key(edit, caso.Key);
        EXPECT_EQ(edit->toPlainText().toStdString(), caso.Shown) << caso.Caret;
        EXPECT_EQ(edit->textCursor().position(), caso.After) << caso.Caret;
    }
}

// A box of the identity shows its number grouped and writes nothing: the database gives it.
TEST_P(EditTest, AnIdentityBoxWritesNothing)
{
    VornDbEdit* edit = MakeEdit("idSpesa");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1"));
    Retype(edit, QStringLiteral("1234"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1.234"));
    EXPECT_EQ(Spese.FieldByName("idSpesa")->AsInteger(), 1);
    // The box shows 1.234, yet the field keeps 1 and the data set does not even enter edit state.
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
}

// An amount typed past the limits is kept as typed in the box, and posting the record refuses it with its value.
TEST_P(EditTest, AnAmountBeyondTheLimitsRefusesThePost)
{
    VornDbEdit* edit = MakeEdit("Importo");
    // Mended before the post, it posts the amount mended.
    Retype(edit, QStringLiteral("1000000000000"));
    // The refusal goes with the text that caused it: once the box holds a good amount, nothing of
    // the earlier one stops the post.
    Retype(edit, QStringLiteral("1234,5"));
    Spese.Post();
    EXPECT_EQ(Count("select count(*) from Spese where idSpesa=1 and Importo=1234.5"), 1);
    // A one followed by twelve zeros is refused and 999999999999 below is accepted. The limit is
    // not the column's own: numeric(18,4) has room for 14 digits before the comma, and this number
    // has 13.
    Retype(edit, QStringLiteral("1000000000000"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1.000.000.000.000"));
    try {
        Spese.Post();
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "'1000000000000' supera i limiti ammessi");
    }
    // The other rows reach 420 at most and row 1 holds 1234.5, so a larger amount could just be
    // the refused one.
    EXPECT_EQ(Count("select count(*) from Spese where Importo > 1234.5"), 0);
    // The record is still being edited after the refused post, so it can be corrected and posted
    // without a Cancel.
    Retype(edit, QStringLiteral("999999999999"));
    Spese.Post();
    EXPECT_EQ(Count("select count(*) from Spese where Importo = 999999999999"), 1);
}

// A box of every kind of number groups its thousands, and stores the number.
TEST_P(EditTest, EveryNumberBoxShowsThousandsAndStoresTheNumber)
{
    Ddl("create table Pezzi (idPezzo %ID%, Quanti bigint, Piccolo smallint, Intero integer, Reale double precision, "
        "Soldi money)");
    // One row of fives, so every amount typed below differs from the value it replaces.
    Connection.Execute("insert into Pezzi (Quanti, Piccolo, Intero, Reale, Soldi) values (5, 5, 5, 5, 5)");
    TADOQuery pezzi;
    pezzi.SetConnection(&Connection);
    pezzi.SetSQL("select * from Pezzi");
    pezzi.Open();
    // The boxes made by MakeEdit read the fixture's source, so it is pointed at the local query
    // for this test.
    Source.SetDataSet(&pezzi);
    const struct {
        const char* Campo;
        const char* Scritto;
        const char* Mostrato;
        double Salvato;
    } casi[] = {
        {"Quanti", "12345678901", "12.345.678.901", 12345678901.0},
        {"Piccolo", "-1234", "-1.234", -1234},
        {"Intero", "1234567", "1.234.567", 1234567},
        {"Reale", "1234,5", "1.234,5", 1234.5},
        {"Soldi", "-1234,56", "-1.234,56", -1234.56},
    };
    for (const auto& caso : casi) {
        VornDbEdit* edit = MakeEdit(caso.Campo);
        Retype(edit, QString::fromUtf8(caso.Scritto));
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(caso.Mostrato)) << caso.Campo;
        Leave();
        pezzi.Post();
        // Removed before the next one is made, so that one box at a time is bound to the record.
        delete edit;
    }
    // Opened again so that the values compared come from the database and not from the record just
    // edited in memory. Quanti goes beyond 32 bits, so a narrower type on the way would change it.
    pezzi.Close();
    pezzi.Open();
    for (const auto& caso : casi)
        EXPECT_EQ(pezzi.FieldByName(caso.Campo)->AsFloat(), caso.Salvato) << caso.Campo;
    // The local query ends with this test while the fixture's source lives on, so the source goes
    // back to Spese first.
    Source.SetDataSet(&Spese);
}

TEST_P(EditTest, TheCalculatorStoresTheValueOnLeaving)
{
    VornDbEdit* edit = MakeEdit("Importo");
    // A leading equals sign marks a formula: it is neither grouped nor stored until the box is
    // left, when 12,5*2 is worked out and replaced by 25.
    Retype(edit, QStringLiteral("=12,5*2"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("=12,5*2"));
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 10.5) << "nothing stored while typing";
    Leave();
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 25.0);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("25"));

    edit->setFocus();
    // Arguments are split by a semicolon because the comma is the decimal sign.
    Retype(edit, QStringLiteral("=MAX(10;3)"));
    Leave();
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 10.0);
    Spese.Post();
    EXPECT_EQ(Count("select count(*) from Spese where Importo = 10"), 1);
    edit->setFocus();
    // The larger number is now second, so a calculation that stopped at the semicolon would give
    // 3.
    Retype(edit, QStringLiteral("=MAX(3;10)"));
    Leave();
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 10.0) << "the argument after a semicolon counts too";
    // A result with decimals is read with its decimal comma.
    edit->setFocus();
    Retype(edit, QStringLiteral("=10/4"));
    Leave();
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 2.5);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("2,5"));
    // A formula that gives no value gives an empty box.
    edit->setFocus();
    Retype(edit, QStringLiteral("=10/"));
    Leave();
    // An unfinished formula ends as null, neither the 10 it begins with nor zero.
    EXPECT_TRUE(Spese.FieldByName("Importo")->IsNull()) << Spese.FieldByName("Importo")->AsFloat();
    EXPECT_EQ(edit->toPlainText(), QString());
}

// The field's date as yyyy-mm-dd; empty when it holds none.
std::string DataDelCampo(TField* field)
{
    // Null is given as an empty string so that it compares equal to the empty Campo of the cases
    // that clear the date.
    if (field->IsNull())
        return std::string();
    const DateParts parts = DecodeDateTime(field->AsDateTime());
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
    return text;
}

// Separators are added as a date is typed, and the text is read whole as every typed date is: a text that is no date
// stays as typed, the field keeps what it held (also on leaving the box) and posting the record refuses the text
// with its reason.
TEST_P(EditTest, DatesTakeSeparatorsAndATextThatIsNoDateRefusesThePost)
{
    VornDbEdit* edit = MakeEdit("Data");
    // The cases run in order on record 1, and "=" means the date left by the case before: "  /
    // /2024" must keep 2023-05-01, stored by "1/052023". A year of two digits stays as typed in
    // the box and gets its century in the field alone, 99 becoming 1999 and 26 becoming 2026.
    const struct {
        const char* Scritto;
        const char* Mostrato;
        const char* Campo;   // "=": what it held before
        const char* Errore;  // of the post; empty when it posts
    } casi[] = {
        {"12052023", "12/05/2023", "2023-05-12", ""},
        {"12/05/20/23", "12/05/2023", "2023-05-12", ""},
        {"15/03/99", "15/03/99", "1999-03-15", ""},
        {"15.03.26", "15.03.26", "2026-03-15", ""},
        {"", "", "", ""},
        {"01/02/2024", "01/02/2024", "2024-02-01", ""},
        // Blanks clear the date; a time after the date keeps the date; a short year typed after "  /" is this century's.
        {"  ", "  ", "", ""},
        {"12052023 10:30", "12/05/2023 10:30", "2023-05-12", ""},
        {"  /15/0324", "15/03/2024", "2024-03-15", ""},
        {"1/052023", "1/05/2023", "2023-05-01", ""},
        // Blanks of both day and month are no short year's: the text stays and is refused.
        {"  /  /2024", "  /  /2024", "=",
         "'/  /2024' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        // A month of two digits takes no separator until a third digit follows.
        {"1503", "15/03", "=", "'15/03' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {"120520231", "12/05/20231", "=",
         "'12/05/20231' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {"12a052023", "12a052023", "=",
         "'12a052023' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {"1/1", "1/1", "=", "'1/1' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, come 15/03/2026"},
        {"01/01/0001", "01/01/0001", "=",
         "'01/01/0001' non \xC3\xA8 una data valida: l'anno 1 non \xC3\xA8 tra il 1900 e il 9999"},
        {"29/02/2023", "29/02/2023", "=", "'29/02/2023' non \xC3\xA8 una data valida: febbraio 2023 ha 28 giorni"},
        {"15/03/2026 abc", "15/03/2026 abc", "=",
         "'15/03/2026 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"},
    };
    for (const auto& caso : casi) {
        // Read before the new text goes in, since a valid date replaces the field's value at once.
        const std::string prima = DataDelCampo(Spese.FieldByName("Data"));
        edit->setFocus();
        edit->selectAll();
        edit->insertPlainText(QString::fromUtf8(caso.Scritto));
        EXPECT_EQ(edit->toPlainText(), QString::fromUtf8(caso.Mostrato)) << caso.Scritto;
        Leave();
        EXPECT_EQ(DataDelCampo(Spese.FieldByName("Data")), std::string(caso.Campo) == "=" ? prima : caso.Campo)
            << caso.Scritto;
        std::string errore;
        try {
            Spese.Post();
        } catch (const EDatabaseError& e) {
            errore = e.what();
        }
        EXPECT_EQ(errore, caso.Errore) << caso.Scritto;
        // A refused post leaves the record in edit state with the bad text pending; Cancel drops
        // both, so the next case starts from browse state.
        if (!errore.empty())
            Spese.Cancel();
        EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse) << caso.Scritto;
    }
    // Digits of another script are no digits of a date: no separator is added, the field keeps its date and the
    // post refuses the text.
    const std::string prima = DataDelCampo(Spese.FieldByName("Data"));
    // The digits 12052023 in Arabic-Indic characters. QChar::isDigit accepts these too, so a box
    // that relied on it would add slashes here.
    const QString arabe = QStringLiteral("\u0661\u0662\u0660\u0665\u0662\u0660\u0662\u0663");
    edit->setFocus();
    edit->selectAll();
    edit->insertPlainText(arabe);
    EXPECT_EQ(edit->toPlainText(), arabe);
    Leave();
    EXPECT_EQ(DataDelCampo(Spese.FieldByName("Data")), prima);
    EXPECT_THROW(Spese.Post(), EDatabaseError);
    Spese.Cancel();
}

// A text mended before the post is the one posted; a separator deleted comes back, the caret past it.
TEST_P(EditTest, ADateMendedBeforeThePostIsTheOnePosted)
{
    VornDbEdit* edit = MakeEdit("Data");
    // Each pass pastes a day that February does not have and replaces it before posting, without
    // leaving the box. An empty text and one of blanks must both end as null.
    for (const auto& [mended, stored] : {std::pair{"15/03/2026", "2026-03-15"}, std::pair{"", ""},
                                          std::pair{"  ", ""}}) {
        edit->setFocus();
        edit->selectAll();
        edit->insertPlainText(QStringLiteral("31/02/2026"));
        edit->selectAll();
        edit->insertPlainText(QString::fromUtf8(mended));
        Spese.Post();
        EXPECT_EQ(DataDelCampo(Spese.FieldByName("Data")), stored) << mended;
        // stored is a C string, so *stored == 0 is true for the empty one, whose row must then
        // hold null.
        EXPECT_EQ(Count(std::string("select count(*) from Spese where idSpesa=1 and Data is ") +
                        (*stored == 0 ? "null" : "not null")),
                  1)
            << mended;
    }
    edit->setPlainText(QStringLiteral("12/05/2023"));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(2);
    edit->setTextCursor(cursor);
    support::Key(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("12/05/2023"));
    EXPECT_EQ(edit->textCursor().position(), 3);
    // A third separator pasted goes, the caret left after what was pasted.
    cursor.setPosition(5);
    edit->setTextCursor(cursor);
    // Pasted at 5, this makes 12/05/1/2023. A date has two separators, so the third goes and
    // 12/05/12023 is left, with the caret at 7, after the 1.
    edit->insertPlainText(QStringLiteral("/1"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("12/05/12023"));
    EXPECT_EQ(edit->textCursor().position(), 7);
}

// A date and time box takes the separators of both, and its time.
TEST_P(EditTest, ADateAndTimeBoxKeepsItsTime)
{
    VornDbEdit* edit = MakeEdit("Momento");
    // Nothing needs selecting first, as Momento is null and the box is empty.
    edit->insertPlainText(QStringLiteral("12052023 10:30"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("12/05/2023 10:30"));
    EXPECT_EQ(Spese.FieldByName("Momento")->AsDateTime(), EncodeDateTime({2023, 5, 12, 10, 30, 0, 0}))
        << "stored as it is typed, separators and all";
    Leave();
    Spese.Post();
    EXPECT_EQ(Spese.FieldByName("Momento")->AsDateTime(), EncodeDateTime({2023, 5, 12, 10, 30, 0, 0}));
    EXPECT_EQ(Count("select count(*) from Spese where Momento is not null"), 1);
}

TEST_P(EditTest, TextFieldsStoreAsTypedAndUnlinkedEditsFormatNothing)
{
    VornDbEdit* edit = MakeEdit("Descrizione");
    // The digits are not grouped although the box is formatted, because the field holds text.
    Retype(edit, QStringLiteral("1234 abc"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1234 abc"));
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "1234 abc");
    support::Key(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1234 abc")) << "Enter does nothing in a single line";
    support::Key(edit, Qt::Key_Enter);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1234 abc")) << "nor the keypad's";
    edit->MultiLine = true;
    support::Key(edit, Qt::Key_Return);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("1234 abc\n")) << "a box of many lines takes it";
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "1234 abc\n");
    // Left, a text keeps its points, blanks and lines: none is a number's.
    edit->setFocus();
    edit->selectAll();
    edit->insertPlainText(QStringLiteral("1.234 abc\nx"));
    Leave();
    EXPECT_EQ(Spese.FieldByName("Descrizione")->AsString(), "1.234 abc\nx");

    // A child of the form on the stack is destroyed at the end of the test, before the form, and
    // takes itself off the form's list of children.
    VornDbEdit unlinked(&Form);
    unlinked.SetFormatted(true);
    unlinked.setPlainText(QStringLiteral("1234567"));
    EXPECT_EQ(unlinked.toPlainText(), QStringLiteral("1234567"));
    // Left, it keeps its text and writes nowhere.
    unlinked.show();
    unlinked.setFocus();
    // Lets the focus arrive before Leave takes it away, so that the box really goes through being
    // left.
    support::ProcessEvents();
    Leave();
    EXPECT_EQ(unlinked.toPlainText(), QStringLiteral("1234567"));

    // A box not formatted stores what is typed as it is shown, without its thousands.
    VornDbEdit plain(&Form);
    plain.SetDataSource(&Source);
    plain.SetDataField(QStringLiteral("Importo"));
    plain.selectAll();
    plain.insertPlainText(QStringLiteral("1234,5"));
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("1234,5"));
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 1234.5);
    // Left, it stores the text as it is: its point is the decimal one, no separator of thousands.
    plain.show();
    plain.setFocus();
    support::ProcessEvents();
    plain.selectAll();
    // In a formatted box a point separates thousands, as in the 1.000 pasted in the caret test;
    // here the same sign makes one and a half.
    plain.insertPlainText(QStringLiteral("1.5"));
    Leave();
    EXPECT_EQ(Spese.FieldByName("Importo")->AsFloat(), 1.5);
}

// In a dialog Enter in a box of one line presses the default button; a box of many lines keeps it for a new line.
TEST(VornDbEditTest, EnterInAOneLineBoxPressesTheDialogsDefaultButton)
{
    vcl::TForm dialog;
    auto* box = new VornDbEdit(&dialog);
    box->setPlainText(QStringLiteral("Via Roma 3"));
    auto* ok = new vcl::TButton(&dialog);
    ok->SetDefault(true);
    ok->ModalResult = vcl::mrOk;
    // The box is shared by both cases, so the order counts: the first must leave the text
    // unchanged for the second, which adds the line break at its end.
    const struct {
        bool multiLine;
        int atteso;
        QString testo;
    } casi[] = {{false, vcl::mrOk, QStringLiteral("Via Roma 3")}, {true, vcl::mrCancel, QStringLiteral("Via Roma 3\n")}};
    for (const auto& caso : casi) {
        box->MultiLine = caso.multiLine;
        // The handler runs while the dialog is open inside ShowModal, which is why it must be set
        // before that call.
        support::Answer([&](vcl::TModalCall&) {
            box->setFocus();
            box->moveCursor(QTextCursor::End);
            support::Key(box, Qt::Key_Return);
            // If Enter pressed the button, ModalResult is already mrOk and the handler adds
            // nothing. Otherwise it answers mrCancel, which closes a dialog that would stay open;
            // that is how the case with many lines ends.
            return dialog.ModalResult() == vcl::mrNone ? static_cast<int>(vcl::mrCancel)
                                                       : static_cast<int>(vcl::mrNone);
        });
        EXPECT_EQ(dialog.ShowModal(), caso.atteso) << "many lines: " << caso.multiLine;
        EXPECT_EQ(box->toPlainText(), caso.testo);
    }
}

TEST_P(EditTest, ARecordMoveShowsTheNewRecordWithoutWritingIt)
{
    VornDbEdit* edit = MakeEdit("Importo");
    // MakeEdit already gave the box the focus. It is left and the record cancelled, so that
    // entering it again starts from browse state.
    Leave();
    Spese.Cancel();
    // Moving the caret drops any selection, so the one checked after the focus returns was made by
    // entering the box. The same is done before Next.
    edit->moveCursor(QTextCursor::End);
    edit->setFocus();
    support::ProcessEvents();
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("10,5")) << "entering selects the whole text";
    edit->moveCursor(QTextCursor::End);
    Spese.Next();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("21"));
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("21")) << "so does a record move";
    // Filling the box with the new record changes its text too, but must not be taken for typing,
    // which would put the record in edit state.
    EXPECT_EQ(Spese.State(), TDataSetState::dsBrowse);
    Spese.Last();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("420"));
}

// Tests belong to the class they name, so EditTest does not repeat those of its base, and each
// class needs an instantiation of its own to run.
INSTANTIATE_TEST_SUITE_P(Db, DataControlsTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);
INSTANTIATE_TEST_SUITE_P(Db, EditTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
