/*
 * Checks the flow-chart model without a widget: hit tests, links, computation, painting and the
 * text form. Tests build a clsGraf in memory, keep borrowed pointers to boxes the chart owns, and
 * then compute, draw or write it. Lines and Config convert between string lists and the clsConfig
 * that Read and Write work on, so whole text forms can be compared or typed in. Judged replaces a
 * box's evaluation to show which boxes are evaluated, and painting goes to an off-screen Surface
 * whose pixels are sampled. The fixture registers the box types before each test, because Read and
 * NewBox choose them by name.
 */
#include "screen/controls/FlowChartModel.h"

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsConfig.h"
#include "engine/VornBase/clsStrings.h"
#include "tests/screen/controls/DrawingSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorngrafica::clsBox;
using vorngrafica::clsBoxGroup;
using vorngrafica::clsBoxLine;
using vorngrafica::clsBoxRectangle;
using vorngrafica::clsGraf;

namespace {

// Copies the config into plain strings, so that one EXPECT_EQ compares the whole text and prints
// both sides on failure.
std::vector<std::string> Lines(const vornbase::clsConfig& config)
{
    std::vector<std::string> lines;
    for (int i = 0; i < config.Count(); ++i)
        lines.push_back(config.GetItem(i)->ToStdString());
    return lines;
}

// The inverse of Lines: one config item for each string, in the same order, braces included.
vornbase::clsConfig Config(const std::vector<std::string>& lines)
{
    vornbase::clsConfig config;
    for (const std::string& line : lines)
        config.AddCopies(vornbase::clsString::FromStdString(line), 1);
    return config;
}

// The chart owns the box, and the pointer is good until the box is removed or the chart ends. The
// default frame is the 0,0,1,1 that appears in the written text form.
clsBox* AddRectangle(clsGraf& chart, const std::string& name, vcl::TRect frame = {0, 0, 1, 1})
{
    clsBox* box = chart.AddBox(std::make_unique<clsBoxRectangle>(&chart));
    box->Name = name;
    box->Frame = frame;
    return box;
}

// Takes the names from the linked boxes instead of the link keys, so a match shows that the link
// leads to a real box. Link order is kept.
std::vector<std::string> OutNames(const clsBox* box)
{
    std::vector<std::string> names;
    for (const auto& [name, target] : box->Links())
        names.push_back(target->Name);
    return names;
}

// A box whose evaluation answers as told and counts the calls.
class Judged : public clsBoxRectangle {
public:
    Judged(clsGraf* chart, bool answer) : clsBoxRectangle(chart), answer_(answer) {}
    // Ignores its arguments. The count tells a box that failed by its own answer from one that
    // failed because of a linked box.
    bool Evaluate(clsBox*, bool) override
    {
        ++Evaluations;
        return answer_;
    }
    int Evaluations = 0;

private:
    bool answer_;
};

class FlowChartModelTest : public ::testing::Test {
protected:
    void SetUp() override { vorngrafica::RegisterBoxTypes(); }
};

TEST_F(FlowChartModelTest, SetFrameKeepsSizeOrEdgesAsWidthAndHeightSay)
{
    struct Case {
        int width, height;
        vcl::TRect expected;
    };
    // Zero keeps the size: width 50 and height 30 give 10 + 50 = 60 and 20 + 30 = 50. A negative
    // value keeps the old right and bottom edges, 50 and 30. A positive value is the new size, 10
    // + 5 = 15.
    for (const Case& c : {Case{0, 0, {10, 20, 60, 50}}, Case{-1, -1, {10, 20, 50, 30}}, Case{5, 5, {10, 20, 15, 25}}}) {
        // A box works without a chart as long as the test needs only its geometry.
        clsBoxRectangle box(nullptr);
        box.Frame = {0, 0, 50, 30};
        box.SetFrame(10, 20, c.width, c.height);
        EXPECT_EQ(box.Frame, c.expected) << c.width << "," << c.height;
    }
}

TEST_F(FlowChartModelTest, LinesAreHitNearThemAndRectanglesInsideWithoutRightAndBottom)
{
    clsBoxLine diagonal(nullptr);
    diagonal.Frame = {0, 0, 100, 100};
    // The point is 3 below the diagonal and still hits; at 10 below it misses.
    EXPECT_TRUE(diagonal.HitTest(50, 53));
    EXPECT_FALSE(diagonal.HitTest(50, 60));
    clsBoxLine vertical(nullptr);
    // A vertical line has a frame of zero width. It is hit on its own column, one pixel aside
    // already misses, and the lower end at y = 40 is excluded.
    vertical.Frame = {10, 0, 10, 40};
    EXPECT_TRUE(vertical.HitTest(10, 39));
    EXPECT_FALSE(vertical.HitTest(11, 20));
    EXPECT_FALSE(vertical.HitTest(10, 40));
    clsBoxRectangle box(nullptr);
    box.Frame = {100, 100, 200, 150};
    EXPECT_TRUE(box.HitTest(100, 100));
    EXPECT_FALSE(box.HitTest(200, 125));
    EXPECT_FALSE(box.HitTest(150, 150));
}

TEST_F(FlowChartModelTest, LinksAreKeyedByNameBothWaysAndLeaveWithTheirBox)
{
    clsGraf chart;
    clsBox* a = AddRectangle(chart, "A");
    clsBox* b1 = AddRectangle(chart, "B");
    clsBox* b2 = AddRectangle(chart, "B");
    a->AddLink(b1);
    // The key is the name, so a second box called B adds nothing and the link stays with b1. A
    // null target is ignored.
    a->AddLink(b2);
    a->AddLink(nullptr);
    ASSERT_EQ(a->Links().size(), 1U);
    EXPECT_EQ(a->Links()[0].second, b1);
    ASSERT_EQ(b1->LinkedFrom().size(), 1U);
    EXPECT_EQ(b1->LinkedFrom()[0].second, a);

    chart.SelectedBox = b1;
    // Removes the first B alone: b2 is still found afterwards, so the 2 returned is not a number
    // of removed boxes. The link and the selection that pointed to b1 must be cleared with it,
    // since the chart owned that box. An unknown name returns 0.
    EXPECT_EQ(chart.RemoveBox("B"), 2);
    EXPECT_TRUE(a->Links().empty());
    EXPECT_EQ(chart.SelectedBox, nullptr);
    EXPECT_EQ(chart.GetBox("B"), b2);
    EXPECT_EQ(chart.RemoveBox("nessuno"), 0);
}

TEST_F(FlowChartModelTest, AFailingBoxFailsItsCallerUnevaluatedAndStopsTheList)
{
    clsGraf chart;
    auto* a = static_cast<Judged*>(chart.AddBox(std::make_unique<Judged>(&chart, true)));
    auto* failing = static_cast<Judged*>(chart.AddBox(std::make_unique<Judged>(&chart, false)));
    auto* after = static_cast<Judged*>(chart.AddBox(std::make_unique<Judged>(&chart, true)));
    a->Name = "A";
    failing->Name = "F";
    after->Name = "C";
    // Link order matters here: the failing box comes first, so the one after it is not reached.
    a->AddLink(failing);
    a->AddLink(after);

    EXPECT_FALSE(chart.Compute("A", false, false));
    EXPECT_EQ(a->ComputeState(), clsBox::Failed);
    // Linked boxes are computed before the box itself. One failure settles the result, and A's own
    // evaluation, which would have answered true, is not called.
    EXPECT_EQ(a->Evaluations, 0);
    EXPECT_EQ(failing->ComputeState(), clsBox::Failed);
    EXPECT_EQ(failing->Evaluations, 1);
    EXPECT_EQ(after->ComputeState(), clsBox::NotComputed);
    // A name that no box has fails as well.
    EXPECT_FALSE(chart.Compute("nessuno", false, false));
}

TEST_F(FlowChartModelTest, AResetEvaluatesNothingAndMarksEveryBoxReachedSucceeded)
{
    clsGraf chart;
    // Both boxes would answer false, so success can come only from the reset, the third argument,
    // passing the evaluation by.
    auto* a = static_cast<Judged*>(chart.AddBox(std::make_unique<Judged>(&chart, false)));
    auto* b = static_cast<Judged*>(chart.AddBox(std::make_unique<Judged>(&chart, false)));
    a->Name = "A";
    b->Name = "B";
    a->AddLink(b);
    EXPECT_TRUE(chart.Compute("A", false, true));
    EXPECT_EQ(a->ComputeState(), clsBox::Succeeded);
    EXPECT_EQ(b->ComputeState(), clsBox::Succeeded);
    EXPECT_EQ(a->Evaluations + b->Evaluations, 0);
}

TEST_F(FlowChartModelTest, ACycleOfLinksEndsAndTheComputationGoesOn)
{
    clsGraf chart;
    clsBox* a = AddRectangle(chart, "A");
    clsBox* b = AddRectangle(chart, "B");
    clsBox* c = AddRectangle(chart, "C");
    a->AddLink(b);
    // Closes the cycle before C is linked, so B meets the way back to A first. That link must
    // neither fail B nor keep C from being computed.
    b->AddLink(a);
    b->AddLink(c);
    EXPECT_TRUE(chart.Compute("A", false, false));
    for (const clsBox* box : {a, b, c})
        EXPECT_EQ(box->ComputeState(), clsBox::Succeeded) << box->Name;
}

TEST_F(FlowChartModelTest, ALongChainOfLinksComputesToItsEnd)
{
    clsGraf chart;
    clsBox* previous = AddRectangle(chart, "0");
    clsBox* first = previous;
    // A walk that called itself once per link would go 200000 calls deep here. The boxes are
    // linked by pointer while being added, and the check looks at the far end.
    for (int i = 1; i < 200000; ++i) {
        clsBox* box = AddRectangle(chart, std::to_string(i));
        previous->AddLink(box);
        previous = box;
    }
    EXPECT_TRUE(first->Compute(nullptr, false, false));
    EXPECT_EQ(previous->ComputeState(), clsBox::Succeeded);
    // Starts from the last box with the second argument set, and the check is then on the first
    // one.
    EXPECT_TRUE(previous->Compute(nullptr, true, true));
    EXPECT_EQ(first->ComputeState(), clsBox::Succeeded);
}

TEST_F(FlowChartModelTest, TheNameStandsAboveTheTextWhenBothAreShown)
{
    clsBoxRectangle box(nullptr);
    box.Name = "Inizio";
    box.Text = "Apri";
    // The first argument shows the text, the second the name. The line break appears only when
    // both are shown.
    EXPECT_EQ(box.ShownText(true, true), "Inizio\nApri");
    EXPECT_EQ(box.ShownText(true, false), "Apri");
    EXPECT_EQ(box.ShownText(false, true), "Inizio");

    // Two lines of ink against one.
    const auto rows = [&](bool showName) {
        drawingtest::Surface surface(200, 100);
        box.Frame = {10, 10, 190, 90};
        box.FillColor = vcl::clWhite;
        box.Paint(surface.Canvas(), false, false, true, showName);
        int bands = 0;
        bool inked = false;
        for (int y = 12; y < 88; ++y) {
            const bool ink = surface.Ink(20, y, 180, y + 1) > 0;
            // Counts a run at its first inked row, that is, where the row above was blank.
            bands += ink && !inked;
            inked = ink;
        }
        return bands;
    };
    EXPECT_EQ(rows(true), 2);
    EXPECT_EQ(rows(false), 1);
}

TEST_F(FlowChartModelTest, LinksRunBetweenFacingEdgesAndFlagsShowTheOutcome)
{
    clsGraf chart;
    chart.GridAlignTo = false;
    clsBox* a = AddRectangle(chart, "A", {40, 60, 80, 90});
    clsBox* b = AddRectangle(chart, "B", {140, 60, 180, 90});
    a->AddLink(b);
    // Must come before drawing, because the flags show the computed state.
    ASSERT_TRUE(chart.Compute("A", false, false));
    drawingtest::Surface surface(200, 120);
    chart.Draw(surface.Canvas(), true, true, false, false);
    surface.Save(QStringLiteral("flowchart-link-flags"));
    // B lies to the right: from A's right edge to B's left edge, 2 s below the centres (s = 3).
    EXPECT_EQ(surface.At(110, 81), vcl::clBlue);
    EXPECT_EQ(surface.At(80, 81), vcl::clRed);
    EXPECT_EQ(surface.At(140, 81), vcl::clBlue);
    EXPECT_EQ(surface.At(110, 69), vcl::clWhite);
    // The green flag on its pole above the top-left corner of each box computed.
    EXPECT_EQ(surface.At(40 - 9, 60 - 24), vcl::clLime);
    EXPECT_EQ(surface.At(140 - 9, 60 - 24), vcl::clLime);
}

TEST_F(FlowChartModelTest, TheTextFormOfTwoLinkedBoxesIsWrittenLineByLine)
{
    clsGraf chart;
    // The call's left side is evaluated before its argument, so A enters the chart before B, and
    // the expected blocks rely on that order.
    AddRectangle(chart, "A")->AddLink(AddRectangle(chart, "B"));
    vornbase::clsConfig lines;
    chart.Write(lines);
    // Colours are written as decimal numbers: 16711680 is 0xFF0000, blue in this byte order, and
    // 255 is red. An empty script still gets its line, while a Link line appears only when there
    // is a link, as the last one before the brace.
    const auto block = [](const std::string& name, const std::string& link) {
        std::vector<std::string> b = {"clsBox.Type=clsBoxRectangle", "{", "Name=" + name, "Text=",
                                      "Type=clsBoxRectangle", "Frame=0,0,1,1", "FontColor=0", "FontName=",
                                      "FontSize=10", "LinkSize=3", "LinkLineColor=16711680", "LinkSrcColor=255",
                                      "FillColor=16776960", "ShadowWidth=3", "ShadowColor=8421504", "Script="};
        if (!link.empty())
            b.push_back("Link=" + link);
        b.push_back("}");
        return b;
    };
    std::vector<std::string> expected = {"{", "clsGraf=", "Title="};
    for (const auto& part : {block("A", "B"), block("B", "")})
        expected.insert(expected.end(), part.begin(), part.end());
    expected.push_back("}");
    EXPECT_EQ(Lines(lines), expected);
}

TEST_F(FlowChartModelTest, ATextFormReadsBackBoxesFramesColoursLinksAndGroups)
{
    clsGraf chart;
    chart.Name = "Flusso";
    chart.Title = "Titolo";
    clsBox* a = AddRectangle(chart, "A", {5, 6, 70, 80});
    a->FillColor = vcl::clLime;
    // A value with the top bit set, to show that the decimal text keeps all 32 bits.
    a->ShadowColor = static_cast<vcl::TColor>(0xFF00000F);
    a->Script = {"uno", "due"};
    // The name holds an equals sign itself. Reading splits at the first one, so it comes back as x
    // with the value y=z.
    a->Variables = {{"x=y", "z"}};
    auto* group = static_cast<clsBoxGroup*>(chart.AddBox(std::make_unique<clsBoxGroup>(&chart)));
    group->Name = "G";
    AddRectangle(group->Chart(), "Dentro", {1, 2, 3, 4})->AddLink(AddRectangle(group->Chart(), "Fuori"));
    a->AddLink(group);
    vornbase::clsConfig lines;
    chart.Write(lines);
    // A link to a name no box has.
    lines.AddCopies(vornbase::clsString("clsBox.Type=clsBoxLine"), 1);
    for (const char* line : {"{", "Name=L", "Link=nessuno", "Frame=1,2,,", "}"})
        lines.AddCopies(vornbase::clsString(line), 1);

    clsGraf back;
    back.Read(lines);
    ASSERT_EQ(back.GetBoxCount(), 3);
    // Name and title were set before writing, but Read leaves both empty.
    EXPECT_EQ(back.Name, "");
    EXPECT_EQ(back.Title, "");
    const clsBox* a2 = back.GetBox("A");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->Frame, (vcl::TRect{5, 6, 70, 80}));
    EXPECT_EQ(a2->FillColor, vcl::clLime);
    EXPECT_EQ(a2->ShadowColor, static_cast<vcl::TColor>(0xFF00000F));
    EXPECT_EQ(a2->Script, (std::vector<std::string>{"uno", "due"}));
    ASSERT_EQ(a2->Variables.size(), 1U);
    EXPECT_EQ(a2->Variables[0], (std::pair<std::string, std::string>{"x", "y=z"}));
    EXPECT_EQ(OutNames(a2), std::vector<std::string>{"G"});
    // The cast checks that the type came back as well as the name. A group restores its inner
    // chart with its own boxes and links, and the link from A is also recorded on G's side.
    auto* g2 = dynamic_cast<clsBoxGroup*>(back.GetBox("G"));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->LinkedFrom().size(), 1U);
    ASSERT_EQ(g2->Chart().GetBoxCount(), 2);
    EXPECT_EQ(g2->Chart().GetBox("Dentro")->Frame, (vcl::TRect{1, 2, 3, 4}));
    EXPECT_EQ(OutNames(g2->Chart().GetBox("Dentro")), std::vector<std::string>{"Fuori"});
    const clsBox* line = back.GetBox("L");
    // The link without a target is dropped and its box stays. Missing frame numbers count as 0.
    EXPECT_TRUE(line->Links().empty());
    EXPECT_EQ(line->Frame, (vcl::TRect{1, 2, 0, 0}));
}

TEST_F(FlowChartModelTest, ALinkMayNameALaterBoxAndUnknownTypesAreSkipped)
{
    clsGraf chart;
    // B comes after A, so links can be resolved only once the boxes are read. No box is called C,
    // and that name adds no link. The unknown type is skipped with its whole block, so its Name
    // line does not reach A.
    chart.Read(Config({"{", "clsBox.Type=clsBoxRectangle", "{", "Name=A", "Link=B,C", "}", "clsBox.Type=Ignoto", "{",
                       "Name=X", "}", "clsBox.Type=clsBoxRectangle", "{", "Name=B", "}", "}"}));
    ASSERT_EQ(chart.GetBoxCount(), 2);
    EXPECT_EQ(OutNames(chart.GetBox("A")), std::vector<std::string>{"B"});
    EXPECT_EQ(chart.GetBox("X"), nullptr);
}

TEST_F(FlowChartModelTest, TheGridScalesPixelsToCharacters)
{
    clsGraf chart;
    // With 0 columns and rows the grid takes cells of 10 pixels: 1000 / 10 = 100 and 500 / 10 =
    // 50.
    chart.SetExtent(1000, 500, 0, 0);
    EXPECT_EQ(chart.GridColumns, 100);
    EXPECT_EQ(chart.GridRows, 50);
    // 155 / 10 gives cell 15, and going back gives 15 * 10 + 1 = 151, the cell's first point.
    // Aligning is these two steps in a row.
    EXPECT_EQ(chart.X2Chars(155), 15);
    EXPECT_EQ(chart.Chars2X(15), 151);
    EXPECT_EQ(chart.AlignX(155), 151);
    EXPECT_EQ(chart.AlignY(155), 151);
    // Numbers given explicitly are used as they stand.
    chart.SetExtent(1000, 500, 40, 25);
    EXPECT_EQ(chart.GridColumns, 40);
    EXPECT_EQ(chart.GridRows, 25);
    chart.GridAlignTo = false;
    // With alignment off a coordinate passes through unchanged.
    EXPECT_EQ(chart.AlignX(155), 155);
    EXPECT_EQ(chart.AlignY(157), 157);
}

TEST_F(FlowChartModelTest, BoxesBeyondTheDrawingAreRefusedAndTheFarthestDrawnLinkStaysInRange)
{
    struct Caso {
        const char* Frame;
        bool Letto;
    };
    // Coordinates of 16777216 either way are accepted and 22000000 is refused. The fourth value
    // does not fit a 32-bit int, so it must be refused without wrapping into range.
    const Caso casi[] = {
        {"Frame=16777000,16777000,16777216,16777216", true},
        {"Frame=-16777216,0,10,10", true},
        {"Frame=22000000,0,22000100,100", false},
        {"Frame=0,0,3000000000,10", false},
        {"Frame=0,-30000000,10,10", false},
    };
    for (const Caso& caso : casi) {
        clsGraf chart;
        chart.SetExtent(1000, 500, 0, 0);
        chart.Read(Config({"{", "clsBox.Type=clsBoxRectangle", "{", "Name=Vicino", "Frame=0,0,40,30", "Link=Lontano",
                           "}", "clsBox.Type=clsBoxRectangle", "{", "Name=Lontano", caso.Frame, "}", "}"}));
        // A refused box does not take its neighbour with it, and the link to it is dropped, so
        // Vicino still computes.
        EXPECT_NE(chart.GetBox("Vicino"), nullptr) << caso.Frame;
        EXPECT_EQ(chart.GetBox("Lontano") != nullptr, caso.Letto) << caso.Frame;
        ASSERT_TRUE(chart.Compute("Vicino", false, false)) << caso.Frame;
        drawingtest::Surface surface(200, 120);
        // Nothing is sampled afterwards: the case passes if drawing a link to a box this far away
        // ends normally.
        chart.Draw(surface.Canvas(), true, true, false, false);
    }
    clsGraf chart;
    chart.SetExtent(1000, 500, 0, 0);
    // 16777216 / 10 is cut to 1677721, then times 10 plus 1 gives 16777211. The negative value is
    // cut towards zero, so -16777210 + 1 = -16777209.
    EXPECT_EQ(chart.AlignX(16777216), 16777211);
    EXPECT_EQ(chart.AlignY(-16777216), -16777209);
}

TEST_F(FlowChartModelTest, BoxesAreFoundFromTheLastAndQueriedByTypeInAnyCase)
{
    clsGraf chart;
    AddRectangle(chart, "Sotto", {0, 0, 100, 100});
    clsBox* over = AddRectangle(chart, "Sopra", {50, 50, 150, 150});
    clsBox* line = chart.AddBox(std::make_unique<clsBoxLine>(&chart));
    line->Name = "Linea";
    line->Frame = {0, 0, 10, 0};
    // (60, 60) lies in both rectangles, and the box added last wins. Locking it lets the search go
    // on to the one below, until UnlockAll cancels the lock.
    EXPECT_EQ(chart.FindBoxAt(60, 60), over);
    over->Locked = true;
    EXPECT_EQ(chart.FindBoxAt(60, 60)->Name, "Sotto");
    chart.UnlockAll = true;
    EXPECT_EQ(chart.FindBoxAt(60, 60), over);
    EXPECT_EQ(chart.FindBoxAt(500, 500), nullptr);

    over->Script = {"a", "b"};
    vornbase::clsCStrings names;
    // The type matches in any letter case, and the line is left out. Names come in the order the
    // boxes were added.
    EXPECT_EQ(chart.GetNames("CLSBOXRECTANGLE", names), 2);
    EXPECT_EQ(names.GetItem(1)->ToStdString(), "Sopra");
    vornbase::clsCollection<vornbase::clsStrings, vornbase::clsString> scripts;
    // Counts Sotto too, although its script is empty. The scripts are keyed by box name.
    EXPECT_EQ(chart.GetScripts("clsboxrectangle", scripts), 2);
    const vornbase::clsString key("Sopra");
    ASSERT_NE(scripts.Get(&key), nullptr);
    EXPECT_EQ(scripts.Get(&key)->Count(), 2);
    EXPECT_EQ(chart.NewBox("clsBoxNessuno"), nullptr);
}

TEST_F(FlowChartModelTest, GarbledAndDeeplyNestedTextFormsReadWhatTheyCan)
{
    clsGraf chart;
    // Stray closing braces, a box without a block, a frame of letters and blocks left open. The
    // check sets just an upper bound, as the point is that reading comes to an end.
    chart.Read(Config({"}", "}", "clsBox.Type=clsBoxRectangle", "Name=solo", "clsBox.Type=clsBoxGroup", "{",
                       "Graf=", "{", "{", "Frame=a,b", "clsBox.Type"}));
    EXPECT_LE(chart.GetBoxCount(), 2);

    // 100000 groups, each inside the one before.
    constexpr int kDepth = 100000;
    vornbase::clsConfig deep;
    deep.AddOpen();
    // The opening lines of all groups come first and the closing braces after them, two for each
    // group: one for its chart and one for its box.
    for (int i = 0; i < kDepth; ++i) {
        for (const char* line : {"clsBox.Type=clsBoxGroup", "{", "Graf=", "{"})
            deep.AddCopies(vornbase::clsString(line), 1);
    }
    for (int i = 0; i < kDepth; ++i)
        for (const char* line : {"}", "}"})
            deep.AddCopies(vornbase::clsString(line), 1);
    deep.AddClose();
    clsGraf nested;
    nested.Read(deep);
    int levels = 0;
    // Goes down through the first box of each chart until one is empty. The cast holds because the
    // text contains groups alone. Reading must stop at kMaxDepth levels and pass over the rest.
    for (clsGraf* level = &nested; level->GetBoxCount() > 0;
         level = &static_cast<clsBoxGroup*>(level->GetBox(0))->Chart())
        ++levels;
    EXPECT_EQ(levels, clsGraf::kMaxDepth);
}

}  // namespace
