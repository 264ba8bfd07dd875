// The line tools of the pattern view, played through the view's own handlers: the straight line
// (chains of clicks and typed points, the projection and relative snaps), the parallel and the
// perpendicular line, their previews and prompts, the entities they add with one undo step each,
// and the three commands run from the program's 绘图 menu and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

using namespace toolharness;

namespace linetoolstest {

constexpr unsigned kLine = 32776;
constexpr unsigned kParallel = 32777;
constexpr unsigned kPerpendicular = 32778;

class LineToolsTest : public CToolTest {
protected:
    // The segments of the document, in array order (slots left empty are skipped).
    std::vector<Segment> Segments()
    {
        std::vector<Segment> out;
        for (const CDrawObj* obj : Entities())
            out.push_back(SegmentOf(obj));
        return out;
    }
};

// ---- 直线 ----

TEST_F(LineToolsTest, ChainOfClicksMakesOneLineAndOneUndoStepPerSegment)
{
    Command(kLine);
    // The previous tool (none) ends first.
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(0, 0), Prompt(kLine, 0)}));
    EXPECT_EQ(m_h->PromptText(), "直线          选择第一点");
    EXPECT_EQ(View().ToolMoveHandler, &CDesignView::PreviewStraightLine);

    ClickWithoutMove(-50, -20);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 1)});
    EXPECT_EQ(m_h->PromptText(), "直线          选择下一点；右键结束");
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    Move(0, 25);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{-50, -20, 0, 25}));
    ClickWithoutMove(0, 30);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 1)});
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    ClickWithoutMove(60, 30);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
    EXPECT_EQ(Segments(), (std::vector<Segment>{{-50, -20, 0, 30}, {0, 30, 60, 30}}));
    // The next segment's rubber band starts at the last point.
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{60, 30, 60, 30}));
    m_h->TakeMessages();

    // A right click ends the chain and keeps the tool; a second one ends the tool.
    RightClick(90, 0);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 0)});
    EXPECT_EQ(View().CurrentCommand, kLine);
    EXPECT_EQ(Doc().GetStep(kLine), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Segments().size(), 2u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
    RightClick(90, 0);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(0, 0)});
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(m_h->PromptText(), "");

    // Each segment is one step of its own.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Segments(), (std::vector<Segment>{{-50, -20, 0, 30}}));
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    EXPECT_EQ(RedoStepsAvailable(Doc()), 1);
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(UndoStepsAvailable(Doc()), 0);
    EXPECT_EQ(RedoStepsAvailable(Doc()), 2);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Segments(), (std::vector<Segment>{{-50, -20, 0, 30}}));
    EXPECT_EQ(RedoStepsAvailable(Doc()), 1);
}

// A point less than 1 mm from the chain's last point on both axes makes no segment, and the chain
// goes on from its last point, not from the point given: it never opens.
TEST_F(LineToolsTest, APointGivenTwiceAddsNothingAndTheChainGoesOnFromItsLastPoint)
{
    Command(kLine);
    ClickWithoutMove(10, 10);
    ClickWithoutMove(10, 10);
    EXPECT_TRUE(Segments().empty());
    // Less than 1 mm apart on both axes counts as the same point.
    EXPECT_EQ(TypePoint(10.5f, 10.75f), -1);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(UndoStepsAvailable(Doc()), 0);
    EXPECT_EQ(Doc().GetStep(kLine), 1);
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{10, 10, 10, 10}));
    ClickWithoutMove(40, 10);
    EXPECT_EQ(Segments(), (std::vector<Segment>{{10, 10, 40, 10}}));
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
}

// Points typed in the command bar within 1 mm of the chain's last point on both axes, then away
// and back to the start: each makes nothing and the chain stays at the last point drawn (a point
// more than 1 mm from that point on an axis makes a segment), so the outline closes where it began. Also
// after a segment, with relative points, and in centimetres.
TEST_F(LineToolsTest, PointsTypedCloseToTheLastLeaveNoGapInTheChain)
{
    struct Case {
        const char* what;
        int unit;
        std::vector<const char*> typed;
        std::vector<Segment> made;
    };
    const Case cases[] = {
        // (0.8, 0.8) makes nothing; (1.6, 1.6) lies 1.6 from the chain's point: a segment; (2.4,
        // 2.4) lies 0.8 from that: nothing.
        {"creeping from the start",
         0,
         {"0,0", "0.8,0.8", "1.6,1.6", "2.4,2.4", "40,0", "0,0"},
         {{0, 0, 1.6f, 1.6f}, {1.6f, 1.6f, 40, 0}, {40, 0, 0, 0}}},
        {"creeping after a segment",
         0,
         {"0,0", "40,0", "40.9,0.9", "41.8,-0.1", "40,30", "0,0"},
         {{0, 0, 40, 0}, {40, 0, 41.8f, -0.1f}, {41.8f, -0.1f, 40, 30}, {40, 30, 0, 0}}},
        {"points near the last",
         0,
         {"0,0", "0.5,0.5", "-0.5,0.9", "0.9,-0.9", "40,0", "0,0"},
         {{0, 0, 40, 0}, {40, 0, 0, 0}}},
        {"relative points near the last",
         0,
         {"0,0", "@0.4,-0.4", "@0.4,-0.4", "40,0", "0,0"},
         {{0, 0, 40, 0}, {40, 0, 0, 0}}},
        {"1 mm apart on both axes makes nothing", 0, {"0,0", "1,-1", "40,0", "0,0"}, {{0, 0, 40, 0}, {40, 0, 0, 0}}},
        {"more than 1 mm apart on one axis makes a segment",
         0,
         {"0,0", "1.1,0.5", "40,0", "0,0"},
         {{0, 0, 1.1f, 0.5f}, {1.1f, 0.5f, 40, 0}, {40, 0, 0, 0}}},
        {"centimetres", 1, {"0,0", "0.04,0.04", "0.08,0.08", "4,0", "0,0"}, {{0, 0, 40, 0}, {40, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t first = Segments().size();
        const int undo = UndoStepsAvailable(Doc());
        Doc().m_nUnit = c.unit;
        Start(kLine);
        for (const char* text : c.typed)
            TypeInBar(text);
        RightClick(0, 0);
        const std::vector<Segment> all = Segments();
        const std::vector<Segment> made(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
        // One undo step a segment made, none for the points that made none.
        EXPECT_EQ(UndoStepsAvailable(Doc()), undo + static_cast<int>(made.size()));
        ASSERT_EQ(made.size(), c.made.size()) << ::testing::PrintToString(made);
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i].x0, c.made[i].x0, 1e-4f) << i;
            EXPECT_NEAR(made[i].y0, c.made[i].y0, 1e-4f) << i;
            EXPECT_NEAR(made[i].x1, c.made[i].x1, 1e-4f) << i;
            EXPECT_NEAR(made[i].y1, c.made[i].y1, 1e-4f) << i;
        }
        // Each segment begins where the one before ended, and the last ends on the first's start.
        for (size_t i = 1; i < made.size(); ++i) {
            EXPECT_EQ(made[i].x0, made[i - 1].x1) << i;
            EXPECT_EQ(made[i].y0, made[i - 1].y1) << i;
        }
        EXPECT_EQ(made.back().x1, made.front().x0);
        EXPECT_EQ(made.back().y1, made.front().y0);
        RightClick(0, 0);
    }
}

// The projection mode shares the step: a typed length whose point on the picked line lies within
// 1 mm of the start makes no segment, and the chain stays at its start.
TEST_F(LineToolsTest, AProjectedPointCloseToTheStartLeavesNoGap)
{
    // The line x + y = 1.5, 1.06 from (0, 0): its point 1.07 from there nearer the click lies
    // within 1 mm of (0, 0) on both axes.
    AddLine(-50, 51.5f, 51.5f, -50);
    const int before = UndoStepsAvailable(Doc());
    Start(kLine);
    TypeInBar("0,0");
    Command(499);
    TypeValue(1.07f);
    ClickWithoutMove(20, -18.5f);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), before);
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{0, 0, 0, 0}));
    TypeInBar("40,0");
    ASSERT_EQ(Segments().size(), 2u);
    EXPECT_EQ(Segments().back(), (Segment{0, 0, 40, 0}));
}

TEST_F(LineToolsTest, TypedPointsStartAndEndSegmentsAsClicksDo)
{
    Command(kLine);
    m_h->TakeMessages();
    // At step 0 the bar expects a value (the prompt has a TAB): points come as 0x413.
    EXPECT_EQ(TypePoint(10, 20), -1);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 1)});
    EXPECT_EQ(TypePoint(40, 60), -1);
    ClickWithoutMove(40, 0);
    // A point typed while the bar expects none comes as a click.
    EXPECT_EQ(View().OnTypedOrthoPoint(FloatAsMessageBits(-20), static_cast<intptr_t>(FloatAsMessageBits(0))), -1);
    EXPECT_EQ(Segments(), (std::vector<Segment>{{10, 20, 40, 60}, {40, 60, 40, 0}, {40, 0, -20, 0}}));
    EXPECT_EQ(UndoStepsAvailable(Doc()), 3);

    // In centimetres the typed coordinates are multiplied by 10.
    RightClick(0, 0);
    Doc().m_nUnit = 1;
    TypePoint(1, 2);
    TypePoint(3, 2);
    EXPECT_EQ(Segments().back(), (Segment{10, 20, 30, 20}));
}

// Points typed in the command bar as a person types them: an absolute point becomes the last
// point, so that the relative point typed after it is measured from it, whatever the mouse did
// before.
TEST_F(LineToolsTest, ARelativePointTypedInTheBarIsMeasuredFromTheTypedPointBeforeIt)
{
    Start(kLine);
    Move(100, 50);
    ClickWithoutMove(100, 50);
    RightClick(100, 50);
    ASSERT_EQ(Step(), 0);
    TypeInBar("0,0");
    EXPECT_EQ(Step(), 1);
    TypeInBar("@200,0");
    TypeInBar("@0,-30");
    EXPECT_EQ(Segments(), (std::vector<Segment>{{0, 0, 200, 0}, {200, 0, 200, -30}}));
    // In centimetres too.
    RightClick(0, 80);
    Doc().m_nUnit = 1;
    TypeInBar("1,2");
    TypeInBar("@3,0");
    EXPECT_EQ(Segments().back(), (Segment{10, 20, 40, 20}));
}

// A relative point typed at the first point, where there is no last point yet, is refused with
// a word in the command bar; the tool still waits for its first point.
TEST_F(LineToolsTest, ARelativePointTypedAtTheFirstPointSaysItNeedsALastPoint)
{
    Start(kLine);
    ASSERT_EQ(Step(), 0);
    TypeInBar("@240,0");
    EXPECT_EQ(Step(), 0);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(m_h->PromptText(), "相对坐标需要上一点，请先指定第一点");
    TypeInBar("0,0");
    TypeInBar("@240,0");
    EXPECT_EQ(Segments(), (std::vector<Segment>{{0, 0, 240, 0}}));
}

TEST_F(LineToolsTest, ProjectionMakesTheTypedLengthEndingOnThePickedLine)
{
    // The line y = 30: its nearest point to the start (0, 0) lies 30 away, so two of its points
    // lie 50 from the start, (-40, 30) and (40, 30).
    AddLine(-100, 30, 100, 30);
    // The line y = 80 has no point 50 from the start.
    AddLine(-100, 80, 100, 80);
    const int before = UndoStepsAvailable(Doc());

    Command(kLine);
    ClickWithoutMove(0, 0);
    Command(499);
    ASSERT_EQ(View().SnapModes, uint32_t(SNAP_PROJECTION));
    // A typed relative point is not a distance: refused, nothing changes.
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, FloatAsMessageBits(10), FloatAsMessageBits(5)), 0);
    EXPECT_EQ(Doc().GetStep(kLine), 1);
    EXPECT_EQ(m_h->PromptText(), "此步需输入数值，不能输入坐标点");
    m_h->TakeMessages();
    EXPECT_EQ(TypeValue(50), -1);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 2)});
    EXPECT_EQ(m_h->PromptText(), "直线     选择一条已有线条");
    EXPECT_EQ(Doc().GetStep(kLine), 2);

    // A click on no line changes nothing.
    ClickWithoutMove(0, -60);
    EXPECT_EQ(Doc().GetStep(kLine), 2);
    EXPECT_EQ(UndoStepsAvailable(Doc()), before);

    // A line with no point at the length: nothing made, step 1 again with the mode still on.
    ClickWithoutMove(20, 81);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 1)});
    EXPECT_EQ(Doc().GetStep(kLine), 1);
    EXPECT_EQ(View().SnapModes, uint32_t(SNAP_PROJECTION));
    EXPECT_EQ(UndoStepsAvailable(Doc()), before);
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(Doc().GetPickedAt(0)->GetPointX(0), 0.0f);
    EXPECT_EQ(Doc().GetPickedAt(0)->GetPointY(0), 0.0f);

    // The click near (40, 30): the segment ends at the point nearer the click, length 50.
    TypeValue(50);
    ClickWithoutMove(35, 31);
    EXPECT_EQ(Doc().GetStep(kLine), 1);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), before + 1);
    ASSERT_EQ(Segments().size(), 3u);
    const Segment made = Segments().back();
    EXPECT_EQ(made.x0, 0.0f);
    EXPECT_EQ(made.y0, 0.0f);
    EXPECT_NEAR(made.x1, 40.0f, 1e-3f);
    EXPECT_NEAR(made.y1, 30.0f, 1e-3f);
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_NEAR(Doc().GetPickedAt(0)->GetPointX(0), 40.0f, 1e-3f);

    // Clicked on the left: the other point.
    RightClick(0, 0);
    ClickWithoutMove(0, 0);
    Command(499);
    TypeValue(50);
    ClickWithoutMove(-30, 29);
    EXPECT_NEAR(Segments().back().x1, -40.0f, 1e-3f);
    EXPECT_NEAR(Segments().back().y1, 30.0f, 1e-3f);

    // With the mode on, a click at step 1 ends the segment there and the mode goes.
    Command(499);
    ClickWithoutMove(-40, -20);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(Segments().back().x1, -40.0f);
    EXPECT_EQ(Segments().back().y1, -20.0f);
    EXPECT_EQ(UndoStepsAvailable(Doc()), before + 3);
}

TEST_F(LineToolsTest, RelativeModeEndsTheSegmentRelativeToTheClickedBasePoint)
{
    Command(kLine);
    ClickWithoutMove(0, 0);
    Command(498);
    m_h->TakeMessages();
    // The click only fixes the base point.
    ClickWithoutMove(20, 10);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(Doc().GetStep(kLine), 3);
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kLine, 3)});
    EXPECT_EQ(m_h->PromptText(), "直线          输入相对坐标");

    EXPECT_EQ(TypeOffset(10, 0), -1);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kLine, 4), Prompt(kLine, 1)}));
    EXPECT_EQ(Segments(), (std::vector<Segment>{{0, 0, 30, 10}}));
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(Doc().GetStep(kLine), 1);
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{30, 10, 30, 10}));

    // A click at step 3 instead of a typed point ends the segment at the click.
    Command(498);
    ClickWithoutMove(50, 50);
    ClickWithoutMove(60, 40);
    EXPECT_EQ(Segments().back(), (Segment{30, 10, 60, 40}));
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
}

TEST_F(LineToolsTest, TheRubberSegmentFollowsTheCursorAndLeavesNoTrace)
{
    Command(kLine);
    const QImage start = Grab();
    ClickWithoutMove(-60, 0);
    Move(40, 30);
    EXPECT_TRUE(Lit(Grab(), -10, 15));
    Move(40, -30);
    const QImage moved = Grab();
    EXPECT_FALSE(Lit(moved, -10, 15));
    EXPECT_TRUE(Lit(moved, -10, -15));
    // The chain ended: the band goes, and nothing was added.
    RightClick(40, -30);
    EXPECT_EQ(Grab(), start);
    EXPECT_TRUE(Segments().empty());
}

// ---- 平行线 ----

struct ParallelCase {
    const char* what;
    bool typed;
    float x, y; // the click, or the typed offset in x
    bool made;
    Segment expected;
};

TEST_F(LineToolsTest, ParallelLineGoesThroughTheClickOrByTheTypedOffset)
{
    CDrawLine* base = AddLine(0, 0, 100, 0);
    const ParallelCase cases[] = {
        {"click above", false, 50, 20, true, {0, 20, 100, 20}},
        {"typed 20 along the normal (0, -1)", true, 20, 0, true, {0, -20, 100, -20}},
        {"typed -20", true, -20, 0, true, {0, 20, 100, 20}},
        {"click below beyond the end", false, 150, -35, true, {0, -35, 100, -35}},
        {"click within 1 mm", false, 50, 0.5f, false, {}},
        {"typed 0.5: no lower bound", true, 0.5f, 0, true, {0, -0.5f, 100, -0.5f}},
    };
    Command(kParallel);
    EXPECT_EQ(View().ToolCursor, 1);
    for (const ParallelCase& k : cases) {
        SCOPED_TRACE(k.what);
        const int steps = UndoStepsAvailable(Doc());
        m_h->TakeMessages();
        ClickWithoutMove(30, 0);
        EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(kParallel, 1)});
        EXPECT_EQ(m_h->PromptText(), "平行线     选择停靠点     或输入偏移量");
        EXPECT_EQ(Doc().GetStep(kParallel), 1);
        EXPECT_EQ(View().ToolCursor, 2);
        ASSERT_EQ(Doc().GetSelectionCount(), 1);
        EXPECT_EQ(Doc().GetSelectedAt(0), base);
        if (k.typed)
            EXPECT_EQ(TypeValue(k.x), -1);
        else
            ClickWithoutMove(k.x, k.y);
        EXPECT_EQ(Doc().GetStep(kParallel), 0);
        EXPECT_EQ(View().CurrentCommand, kParallel);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(View().ToolCursor, 1);
        EXPECT_EQ(UndoStepsAvailable(Doc()), steps + (k.made ? 1 : 0));
        if (k.made) {
            const CDrawObj* made = Doc().GetObjectAt(Doc().GetObjectCount() - 1);
            ASSERT_NE(made, base);
            EXPECT_EQ(SegmentOf(made), k.expected);
            EXPECT_EQ(made->m_dwType, base->m_dwType);
        }
    }
    EXPECT_EQ(SegmentOf(base), (Segment{0, 0, 100, 0}));
    // A click on no straight line does nothing; right clicks restart, then end the tool.
    ClickWithoutMove(50, 50);
    EXPECT_EQ(Doc().GetStep(kParallel), 0);
    ClickWithoutMove(30, 0);
    RightClick(50, 50);
    EXPECT_EQ(Doc().GetStep(kParallel), 0);
    EXPECT_EQ(View().CurrentCommand, kParallel);
    RightClick(50, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(LineToolsTest, ParallelOfALineInsideAPieceIsAPlainLineOfTheDocument)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const std::vector<uint8_t> pieceBefore = CToolHarness::Bytes(piece);
    Command(kParallel);
    ClickWithoutMove(50, 0);
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    EXPECT_NE(Doc().GetSelectedAt(0)->m_dwType & DOT_PIECE, 0u);
    ClickWithoutMove(50, -20);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    const CDrawObj* made = Doc().GetObjectAt(1);
    EXPECT_EQ(made->m_dwType, DOT_LINEBASE | DOT_LINE);
    EXPECT_EQ(SegmentOf(made), (Segment{0, -20, 100, -20}));
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBefore);
}

TEST_F(LineToolsTest, ParallelPreviewShowsTheOffsetAndHidesNearTheLine)
{
    AddLine(-100, 0, 100, 0);
    Doc().m_nUnit = 1; // centimetres
    Command(kParallel);
    const QImage before = Grab();
    EXPECT_TRUE(Lit(before, 50, 0));
    ClickWithoutMove(-50, 0);
    // The picked line is marked (drawn once more in XOR); nothing else shows until the cursor
    // moves, and then the line is back in its own look beside the rubber parallel.
    EXPECT_FALSE(Lit(Grab(), 50, 0));
    m_h->TakeMessages();
    Move(-20, 20);
    EXPECT_TRUE(Lit(Grab(), 50, 0));
    // 20 mm shows as 2.00 cm.
    EXPECT_EQ(ShownValues(), std::vector<float>{2.0f});
    EXPECT_EQ(m_h->Frame().m_wndCommandBar->m_wndInput->text().toStdString(), "2.00");
    const QImage shown = Grab();
    EXPECT_TRUE(Lit(shown, 60, 20));  // the rubber parallel
    EXPECT_TRUE(Lit(shown, -35, 10)); // the marker from the pick point to the cursor
    ASSERT_EQ(Doc().GetPickedCount(), 2);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{-50, 0, -20, 20}));
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(1)), (Segment{-100, 20, 100, 20}));

    // Within 1 mm of the line: neither shows, 0 is reported.
    Move(-20, 0.5f);
    EXPECT_EQ(ShownValues(), std::vector<float>{0.0f});
    const QImage hidden = Grab();
    EXPECT_FALSE(Lit(hidden, 60, 20));
    EXPECT_FALSE(Lit(hidden, -35, 10));
    // Away again: they show at the new place only.
    Move(-20, -30);
    EXPECT_EQ(ShownValues(), std::vector<float>{3.0f});
    const QImage below = Grab();
    EXPECT_FALSE(Lit(below, 60, 20));
    EXPECT_TRUE(Lit(below, 60, -30));
    // The line is made where the preview showed it; the repaint leaves no band.
    TypeValue(3);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(1)), (Segment{-100, -30, 100, -30}));
    RightClick(0, 50);
    RightClick(0, 50);
    Doc().RemoveObject(Doc().GetObjectAt(1), false);
    View().Invalidate();
    EXPECT_EQ(Grab(), before);
}

// ---- 垂线 ----

struct PerpendicularCase {
    const char* what;
    float pickX, pickY;
    float startX, startY;
    bool typed;
    float x, y; // the end's click, or the typed length in x
    Segment expected;
};

TEST_F(LineToolsTest, PerpendicularRunsAlongThePickedDirectionToTheClickOrTypedLength)
{
    AddLine(0, 0, 100, 0);
    const PerpendicularCase cases[] = {
        {"picked on the line, typed 40", 30, 0, 30, 0, true, 40, 0, {30, 0, 30, -40}},
        {"picked on the line, end clicked", 30, 0, 30, 0, false, 70, 25, {30, 0, 30, 25}},
        {"picked above the line, typed 40", 30, 3, 30, 0, true, 40, 0, {30, 0, 30, -40}},
        {"picked below the line, typed 40", 30, -3, 30, 0, true, 40, 0, {30, 0, 30, 40}},
        {"picked below, typed -15", 30, -3, 60, 10, true, -15, 0, {60, 10, 60, -5}},
        {"start away from the line, end clicked", 80, 0, 10, 50, false, 90, -20, {10, 50, 10, -20}},
    };
    Command(kPerpendicular);
    for (const PerpendicularCase& k : cases) {
        SCOPED_TRACE(k.what);
        const int steps = UndoStepsAvailable(Doc());
        m_h->TakeMessages();
        ClickWithoutMove(k.pickX, k.pickY);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kPerpendicular, 1)});
        EXPECT_EQ(m_h->PromptText(), "垂线     选择垂线的起始点");
        EXPECT_EQ(View().ToolCursor, 2);
        ClickWithoutMove(k.startX, k.startY);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kPerpendicular, 2)});
        EXPECT_EQ(m_h->PromptText(), "垂线     选择终止点     或输入垂直线段长度");
        if (k.typed)
            EXPECT_EQ(TypeValue(k.x), -1);
        else
            ClickWithoutMove(k.x, k.y);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kPerpendicular, 0)});
        EXPECT_EQ(Doc().GetStep(kPerpendicular), 0);
        EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
        CDrawObj* made = Doc().GetObjectAt(Doc().GetObjectCount() - 1);
        EXPECT_EQ(SegmentOf(made), k.expected);
        // Out of the way of the next case's pick.
        Doc().RemoveObject(made, false);
    }
}

TEST_F(LineToolsTest, PerpendicularOfZeroLengthIsNotAddedAndARightClickEndsTheTool)
{
    AddLine(0, 0, 100, 0);
    Command(kPerpendicular);
    ClickWithoutMove(50, 0);
    ClickWithoutMove(40, 20);
    // The foot of the click lies on the start.
    ClickWithoutMove(-10, 20);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(Doc().GetStep(kPerpendicular), 0);
    EXPECT_EQ(View().CurrentCommand, kPerpendicular);
    // A click on nothing is ignored; a right click at any step ends the tool.
    ClickWithoutMove(50, 50);
    EXPECT_EQ(Doc().GetStep(kPerpendicular), 0);
    ClickWithoutMove(50, 0);
    ClickWithoutMove(40, 20);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
}

TEST_F(LineToolsTest, PerpendicularPreviewReportsTheSignedLengthThatTypingReproduces)
{
    AddLine(0, 0, 100, 0);
    Command(kPerpendicular);
    ClickWithoutMove(30, 0); // direction (0, -1)
    m_h->TakeMessages();
    Move(60, 20);
    // At step 1 the preview does nothing.
    EXPECT_TRUE(ShownValues().empty());
    ClickWithoutMove(30, 0);
    Move(70, 25);
    EXPECT_EQ(ShownValues(), std::vector<float>{-25.0f});
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{30, 0, 30, 25}));
    Move(10, -40);
    EXPECT_EQ(ShownValues(), std::vector<float>{40.0f});
    Doc().m_nUnit = 1;
    Move(10, 25);
    EXPECT_EQ(ShownValues(), std::vector<float>{-2.5f});
    EXPECT_EQ(m_h->Frame().m_wndCommandBar->m_wndInput->text().toStdString(), "-2.50");
    // Typing the number shown gives the segment shown.
    TypeValue(-2.5f);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(1)), (Segment{30, 0, 30, 25}));

    // A slanted base: the direction runs along its normal; the x coordinates decide the sign
    // where the direction is nearer horizontal.
    Doc().m_nUnit = 0;
    // The base's normal is (0.8, -0.6); the perpendicular's (a, b) is (-0.6, -0.8), its direction
    // (0.8, -0.6).
    AddLine(0, 0, 30, 40);
    ClickWithoutMove(15, 20);
    ClickWithoutMove(15, 20);
    m_h->TakeMessages();
    Move(-25, 50); // the end (-25, 50): 50 against the direction
    const std::vector<float> against = ShownValues();
    ASSERT_EQ(against.size(), 1u);
    EXPECT_NEAR(against[0], -50.0f, 1e-3f);
    Move(55, -10); // the end (55, -10): 50 along it
    const std::vector<float> along = ShownValues();
    ASSERT_EQ(along.size(), 1u);
    EXPECT_NEAR(along[0], 50.0f, 1e-3f);
    TypeValue(-50);
    const Segment made = SegmentOf(Doc().GetObjectAt(Doc().GetObjectCount() - 1));
    EXPECT_NEAR(made.x1, -25.0f, 1e-3f);
    EXPECT_NEAR(made.y1, 50.0f, 1e-3f);
}

// ---- The commands in the program's menu and toolbar ----

TEST(LineToolsProgramTest, LineCommandsRunFromTheDrawingMenuAndToolbarEnabledAndChecked)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("绘图(&D)"), {kLine, kParallel, kPerpendicular});
}

} // namespace linetoolstest
