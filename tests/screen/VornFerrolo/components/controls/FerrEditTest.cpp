#include "screen/VornFerrolo/components/controls/FerrEdit.h"
#include "screen/VornFerrolo/components/controls/FerrScrolling.h"

#include <QScrollBar>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace ferrolo {
namespace {

// An editor over one stored text, framed where the test says.
class Testo : public TFerrEdit {
public:
    using TFerrEdit::TFerrEdit;
    QString Fonte = QStringLiteral("prima");
    vcl::TRect Cornice = vcl::Rect(10, 5, 60, 25);
    QString GetSourceText() override { return Fonte; }
    void SetSourceText(const QString& text) override { Fonte = text; }
    QString GetEditText() override { return Editor()->toPlainText(); }
    void SetEditText(const QString& text) override { Editor()->setPlainText(text); }
    vcl::TRect GetEditorFrame() override { return Cornice; }
};

TEST(FerrEditTest, APlainEditorEditsNothing)
{
    TFerrEdit e(nullptr);
    e.resize(100, 40);
    int eventi = 0;
    e.OnEditChanged = [&](QObject*) { ++eventi; };
    ASSERT_TRUE(e.SetEditor(true, false));
    EXPECT_TRUE(e.Editor()->toPlainText().isEmpty());
    EXPECT_FALSE(e.Modified());
    e.Editor()->setPlainText(QStringLiteral("scritto"));
    EXPECT_FALSE(e.Modified()) << "its edit text is always empty";
    e.SaveEditorChanges(true);
    EXPECT_EQ(eventi, 0);
}

TEST(FerrEditTest, TheEditorLiesInItsFrameCutAtTheRightEdge)
{
    Testo e(nullptr);
    e.resize(50, 40);
    ASSERT_TRUE(e.SetEditor(true, false));
    EXPECT_EQ(e.Editor()->geometry(), QRect(10, 5, 40, 19)) << "as wide as the control leaves, one pixel less high";
    EXPECT_EQ(e.Editor()->toPlainText(), QStringLiteral("prima"));

    e.SetMaximizeEditor(true);
    EXPECT_EQ(e.Editor()->geometry(), QRect(0, 0, 49, 39));
    e.SetMaximizeEditor(true);
    EXPECT_TRUE(e.GetMaximizeEditor());
}

TEST(FerrEditTest, ChangesAreStoredOnlyFromAVisibleEditor)
{
    Testo e(nullptr);
    e.resize(100, 40);
    int eventi = 0;
    e.OnEditChanged = [&](QObject*) { ++eventi; };
    ASSERT_TRUE(e.SetEditor(false, false));
    e.Editor()->setPlainText(QStringLiteral("nascosto"));
    e.SaveEditorChanges(false);
    EXPECT_EQ(e.Fonte, QStringLiteral("prima"));
    EXPECT_EQ(eventi, 0);

    ASSERT_TRUE(e.SetEditor(true, false));
    e.Editor()->setPlainText(QStringLiteral("dopo"));
    EXPECT_TRUE(e.Modified());
    e.SaveEditorChanges(false);
    EXPECT_EQ(e.Fonte, QStringLiteral("dopo"));
    EXPECT_EQ(eventi, 1);
    EXPECT_FALSE(e.Editor()->isVisibleTo(&e));
    EXPECT_FALSE(e.Modified());
}

TEST(FerrEditTest, SelectOnFocusSelectsAHiddenText)
{
    Testo e(nullptr);
    e.SetEditOptions(feSelectOnfocus);
    ASSERT_TRUE(e.SetEditor(false, false));
    EXPECT_EQ(e.Editor()->textCursor().selectedText(), QStringLiteral("prima"));
}

TEST(FerrEditTest, AMemoOfAnotherOwnerIsAPlainMemo)
{
    QWidget altro;
    TFerrMemo m(&altro);
    EXPECT_EQ(m.Edit, nullptr);
}

TEST(FerrScrollingTest, BarsFrameTheFreeAreaOrStayOutside)
{
    TFerrScrolling s(nullptr);
    s.resize(200, 100);
    s.show();
    const QScrollBar* v = s.GetVerticalScrollBar();
    const QScrollBar* h = s.GetHorizontalScrollBar();
    EXPECT_EQ(s.FreeWidth(), v->x() - 1);
    EXPECT_EQ(s.FreeHeight(), h->y() - 1);
    EXPECT_LT(s.FreeWidth(), 200);

    s.GetVerticalScrollBar()->setRange(0, 50);
    s.GetVerticalScrollBar()->setValue(30);
    s.ResetScrollBars();
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(v->maximum(), 100);

    s.SetShowScrollBars(false);
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(h->isVisible());
    EXPECT_LT(v->x() + v->width(), 0);
    EXPECT_LT(h->y() + h->height(), 0);
    EXPECT_EQ(s.FreeRect(), vcl::Rect(0, 0, 199, 99)) << "the whole client area";
}

}  // namespace
}  // namespace ferrolo
