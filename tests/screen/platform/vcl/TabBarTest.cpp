#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TabBar.h"
#include "tests/support/GuiTest.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A page control of nine pages in a window of the given width.
class TabBarTest : public ::testing::Test {
protected:
    void Apri(int width, QTabWidget::TabPosition position = QTabWidget::North)
    {
        Finestra = std::make_unique<QWidget>();
        Pagine = new vcl::TPageControl(Finestra.get());
        Pagine->setTabPosition(position);
        for (const char* caption : {"Sc&heda ", "Opzioni", "Servizi", "Polizze", "Conti correnti", "Altro", "Note",
                                    "Allegati", "770 e certificazioni"})
            Pagine->AddPage(QString::fromUtf8(caption).remove(QLatin1Char(' ')), QString::fromUtf8(caption));
        Pagine->OnChange = [this](QObject*) { Cambi.push_back(Pagine->ActivePageIndex()); };
        Pagine->setGeometry(0, 0, width, 300);
        Pagine->SetMultiLine(true);
        support::Activate(Finestra.get());
        Barra = static_cast<vcl::TTabBar*>(Pagine->tabBar());
    }

    // The top of the page below the tabs, in the control's coordinates.
    int CimaPagina() const { return Pagine->currentWidget()->mapTo(Pagine, QPoint(0, 0)).y(); }
    int FondoBarra() const { return Barra->geometry().bottom(); }

    std::unique_ptr<QWidget> Finestra;
    vcl::TPageControl* Pagine = nullptr;
    vcl::TTabBar* Barra = nullptr;
    std::vector<int> Cambi;
};

// Narrow, the tabs take several rows, each as wide as the bar, none overlapping, the page below them all.
TEST_F(TabBarTest, TabsTakeAsManyRowsAsTheWidthNeeds)
{
    Apri(900);
    EXPECT_EQ(Barra->RowCount(), 1);
    const int altezza = Barra->height();
    Pagine->resize(260, 300);
    support::ProcessEvents();
    const int righe = Barra->RowCount();
    EXPECT_GE(righe, 3);
    EXPECT_EQ(Barra->height(), righe * altezza);
    EXPECT_EQ(Barra->width(), 260);
    EXPECT_GT(CimaPagina(), FondoBarra());
    support::Grab(Pagine, QStringLiteral("schede-su-piu-righe"));
    std::vector<QRect> posti;
    for (int i = 0; i < Pagine->PageCount(); ++i) {
        const QRect posto = Barra->TabRect(i);
        EXPECT_TRUE(Barra->rect().contains(posto)) << i;
        EXPECT_GT(posto.width(), Barra->fontMetrics().horizontalAdvance(Barra->tabText(i))) << "every caption whole";
        for (const QRect& altro : posti)
            EXPECT_FALSE(altro.intersects(posto)) << i;
        posti.push_back(posto);
        // Each row reaches the right edge: its last tab ends there or the next tab starts a row.
        if (i + 1 == Pagine->PageCount() || Barra->TabRect(i + 1).top() != posto.top()) {
            EXPECT_EQ(posto.right(), Barra->width() - 1) << i;
        }
    }

    // A hidden page takes no place, and the bar follows its rows; wide again the tabs stand on one row of their own
    // widths.
    Pagine->Pages(8)->SetTabVisible(false);
    Pagine->Pages(7)->SetTabVisible(false);
    support::ProcessEvents();
    EXPECT_TRUE(Barra->TabRect(8).isEmpty());
    EXPECT_LT(Barra->RowCount(), righe);
    EXPECT_EQ(Barra->height(), Barra->RowCount() * altezza);
    EXPECT_GT(CimaPagina(), FondoBarra());
    Pagine->resize(900, 300);
    support::ProcessEvents();
    EXPECT_EQ(Barra->RowCount(), 1);
    EXPECT_EQ(Barra->height(), altezza);
    EXPECT_LT(Barra->TabRect(6).right(), Pagine->width() - 1) << "one row keeps the tabs' own widths";
}

// Whichever tab is current, its row lies next to the page: the lowest row for tabs on top, the highest below.
TEST_F(TabBarTest, TheCurrentTabsRowLiesNextToThePage)
{
    for (const QTabWidget::TabPosition posizione : {QTabWidget::North, QTabWidget::South}) {
        Apri(260, posizione);
        ASSERT_GE(Barra->RowCount(), 3);
        for (int i = 0; i < Pagine->PageCount(); ++i) {
            Pagine->SetActivePageIndex(i);
            support::ProcessEvents();
            const QRect posto = Barra->TabRect(i);
            if (posizione == QTabWidget::North) {
                EXPECT_EQ(posto.bottom(), Barra->height() - 1) << i;
                EXPECT_GT(CimaPagina(), FondoBarra());
            } else {
                EXPECT_EQ(posto.top(), 0) << i;
                const QWidget* pagina = Pagine->currentWidget();
                EXPECT_LT(pagina->mapTo(Pagine, QPoint(0, pagina->height() - 1)).y(), Barra->geometry().top());
            }
        }
        // Every tab is drawn whole where it is placed: the far row's tabs show their edges too.
        const QImage barra = Barra->grab().toImage();
        const int lontana = posizione == QTabWidget::North ? 0 : Barra->height() - 1;
        const QColor fondo = barra.pixelColor(Barra->width() - 1, lontana);
        for (int i = 0; i < Pagine->PageCount(); ++i) {
            const QRect posto = Barra->TabRect(i);
            int bordo = 0;
            for (int y = posto.top() + 4; y < posto.bottom() - 4; ++y)
                bordo += barra.pixelColor(posto.left(), y) != fondo ? 1 : 0;
            EXPECT_GT(bordo, 0) << i;
        }
        support::Grab(Pagine, QStringLiteral("schede-su-piu-righe-") + QString::number(posizione));
    }
}

// A click on a tab of a far row selects its page, signals the change once and brings its row next to the page.
TEST_F(TabBarTest, ClickingATabSelectsItsPage)
{
    Apri(260);
    std::vector<int> cliccate;
    int cambiate = 0;
    QObject::connect(Barra, &QTabBar::tabBarClicked, [&](int indice) { cliccate.push_back(indice); });
    QObject::connect(Pagine, &QTabWidget::currentChanged, [&] { ++cambiate; });
    ASSERT_EQ(Pagine->ActivePageIndex(), 0);
    const int ultima = Pagine->PageCount() - 1;
    ASSERT_LT(Barra->TabRect(ultima).bottom(), Barra->TabRect(0).top()) << "the last page's tab on a far row";

    support::Click(Barra, Barra->TabRect(ultima).center());
    EXPECT_EQ(Pagine->ActivePageIndex(), ultima);
    EXPECT_EQ(Pagine->ActivePage(), Pagine->Pages(ultima));
    EXPECT_TRUE(Pagine->Pages(ultima)->isVisible());
    EXPECT_EQ(Cambi, std::vector<int>{ultima});
    EXPECT_EQ(cambiate, 1);
    EXPECT_EQ(cliccate, std::vector<int>{ultima});
    EXPECT_EQ(Barra->TabRect(ultima).bottom(), Barra->height() - 1);

    // The current tab again changes nothing; a disabled one is not selected.
    support::Click(Barra, Barra->TabRect(ultima).center());
    EXPECT_EQ(cambiate, 1);
    Barra->setTabEnabled(0, false);
    support::Click(Barra, Barra->TabRect(0).center());
    EXPECT_EQ(Pagine->ActivePageIndex(), ultima);
    EXPECT_EQ(Cambi, std::vector<int>{ultima});
}

// Single-line again the bar is Qt's own: one row that scrolls with its arrows.
TEST_F(TabBarTest, SingleLineScrollsOnOneRow)
{
    Apri(260);
    Pagine->SetMultiLine(false);
    support::ProcessEvents();
    EXPECT_FALSE(Pagine->MultiLine());
    EXPECT_EQ(Barra->RowCount(), 1);
    EXPECT_TRUE(Pagine->usesScrollButtons());
    EXPECT_LT(Barra->height(), Barra->sizeHint().height() * 2);
    support::Click(Barra, Barra->tabRect(1).center());
    EXPECT_EQ(Pagine->ActivePageIndex(), 1);
    EXPECT_EQ(Cambi, std::vector<int>{1});
}

}  // namespace
