// The join tool (顺连接) played through the pattern view: crossing lines each keeping the part on
// the side of its click, lines that do not reach lengthened at the end nearer the crossing
// wherever they are clicked, parallel lines and a join that would shrink a line to a point ending
// the tool with nothing changed, the first line refused at the second pick, a right click at each
// step, one undo step giving both records back byte for byte, the prompts, and the command from
// the program's 编辑 menu and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/ColumnToolBar.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace jointoolstest {

constexpr unsigned kJoin = 32834;

class JoinToolsTest : public CToolTest {
protected:
    // The straight lines of the document, in its order.
    std::vector<Segment> Lines()
    {
        std::vector<Segment> out;
        for (CDrawObj* e : Entities())
            out.push_back(SegmentOf(e));
        return out;
    }
    // Both lines picked and joined: the first clicked at p, the second at q.
    void Join(FloatPoint p, FloatPoint q)
    {
        Start(kJoin);
        Click(p.x, p.y);
        Click(q.x, q.y);
    }
    // The tool has ended, the document holds the lines wanted, and the join is one undo step.
    void ExpectJoined(const std::vector<Segment>& want, int stepsBefore)
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        ExpectSegmentsNear(Lines(), want, 1e-3f);
        EXPECT_EQ(UndoCount(), stepsBefore + 1);
        for (CDrawObj* e : Entities())
            EXPECT_EQ(e->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Doc().TopPicked(kJoin), nullptr);
    }
};

// ---- The prompts ----

TEST(JoinToolsPromptTest, EachStepShowsItsPromptAndNeitherTakesAValue)
{
    struct Case {
        int step;
        const char* text;
    };
    const Case cases[] = {
        {0, "顺连接     选择要连接的线条1（靠近保留端）"},
        {1, "顺连接     选择要连接的线条2（靠近保留端）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(kJoin), c.step, mode), c.text);
        EXPECT_EQ(mode, 0);
    }
    EXPECT_EQ(CommandName(kJoin), "顺连接");
}

TEST_F(JoinToolsTest, EachStepPostsItsPromptAndAMissLeavesTheStep)
{
    AddLine(-60, 0, 40, 0);
    AddLine(20, -30, 20, 70);
    Command(kJoin);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kJoin, 0)}));
    EXPECT_EQ(m_h->PromptText(), "顺连接     选择要连接的线条1（靠近保留端）");
    // Nothing under the click: no prompt, the same step.
    Click(-40, 40);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompts(), std::vector<Message>{});
    Click(-40, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kJoin, 1)}));
    EXPECT_EQ(m_h->PromptText(), "顺连接     选择要连接的线条2（靠近保留端）");
    Click(-40, 40);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), std::vector<Message>{});
    // The join ends the tool: the command bar goes back to no tool.
    Click(20, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0)}));
}

// ---- Joins ----

// A horizontal line from (-60, 0) to (40, 0) and a vertical one from (20, -30) to (20, 70) cross
// at (20, 0). Each keeps the end nearer its click and ends at the crossing; both copies come on
// top, the second line's first.
TEST_F(JoinToolsTest, CrossingLinesEachKeepThePartOnTheSideOfTheirClick)
{
    struct Case {
        const char* name;
        FloatPoint first, second;
        std::vector<Segment> want; // the second line, then the first
    };
    const Case cases[] = {
        {"start of the first, end of the second", {-40, 0}, {20, 50}, {{20, 0, 20, 70}, {-60, 0, 20, 0}}},
        {"end of the first, start of the second", {30, 0}, {20, -20}, {{20, -30, 20, 0}, {20, 0, 40, 0}}},
        {"the vertical line first", {20, -20}, {-40, 0}, {{-60, 0, 20, 0}, {20, -30, 20, 0}}},
        // (-10, 0) is 50 from both ends of the first line: its start goes.
        {"the first clicked midway", {-10, 0}, {20, 50}, {{20, 0, 20, 70}, {20, 0, 40, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddLine(-60, 0, 40, 0);
        AddLine(20, -30, 20, 70);
        const int steps = UndoCount();
        Join(c.first, c.second);
        ExpectJoined(c.want, steps);
        TearDown();
    }
}

// A line that already ends on the other (a T) stays as it is even when clicked near its touching
// end, and the other is cut at that end: the crossing, worked out in floats, lands a hair off the
// end and must not count as lying inside the touching line.
TEST_F(JoinToolsTest, ALineEndingOnTheOtherStaysAndTheOtherIsCutAtItsEnd)
{
    for (float t : {0.1f, 0.17f, 0.23f, 0.31f, 0.38f, 0.45f, 0.52f, 0.61f, 0.69f, 0.77f, 0.86f}) {
        SCOPED_TRACE(t);
        SetUp();
        // The first line runs from (-50, -20) to (70, 40); the second starts on it.
        const float px = -50 + 120 * t, py = -20 + 60 * t;
        AddLine(-50, -20, 70, 40);
        AddLine(px, py, px - 30, py + 45);
        const int steps = UndoCount();
        // The first clicked near its end point, the second near its touching start.
        Join({-50 + 120 * 0.95f, -20 + 60 * 0.95f}, {px - 6, py + 9});
        ExpectJoined({{px, py, px - 30, py + 45}, {px, py, 70, 40}}, steps);
        TearDown();
    }
}

// Lines that do not reach the crossing are lengthened at the end nearer it, wherever they are
// clicked; a line that the crossing cuts beside one that does not reach it is cut.
TEST_F(JoinToolsTest, LinesThatDoNotReachAreLengthenedAtTheEndNearerTheCrossing)
{
    struct Lines2 {
        Segment a, b;
    };
    struct Case {
        const char* name;
        Lines2 lines;
        std::vector<FloatPoint> firstClicks, secondClicks;
        std::vector<Segment> want; // the second line, then the first
    };
    const Case cases[] = {
        // Crossing at (20, 0): the first line's end (-20, 0) is 40 from it, its start 80; the
        // second line's start (20, 10) is 10 from it, its end 60.
        {"both short",
         {{-60, 0, -20, 0}, {20, 10, 20, 60}},
         {{-55, 0}, {-40, 0}, {-25, 0}},
         {{20, 15}, {20, 35}, {20, 55}},
         {{20, 0, 20, 60}, {-60, 0, 20, 0}}},
        // y = x and x = 60 cross at (60, 60): the diagonal's end (30, 30) is 42.43 from it, the
        // vertical line's start (60, -20) is 80 from it, its end 140.
        {"a diagonal and a vertical line",
         {{0, 0, 30, 30}, {60, -20, 60, -80}},
         {{5, 5}, {25, 25}},
         {{60, -25}, {60, -75}},
         {{60, 60, 60, -80}, {0, 0, 60, 60}}},
        // The crossing (20, 0) lies inside the first line: it keeps the side of its click.
        {"one cut, one lengthened",
         {{-60, 0, 40, 0}, {20, 10, 20, 60}},
         {{-50, 0}, {-20, 0}},
         {{20, 15}, {20, 55}},
         {{20, 0, 20, 60}, {-60, 0, 20, 0}}},
    };
    for (const Case& c : cases)
        for (FloatPoint p : c.firstClicks)
            for (FloatPoint q : c.secondClicks) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ": clicks (" << p.x << ", " << p.y << ") and (" << q.x << ", " << q.y << ")");
                SetUp();
                const Lines2& l = c.lines;
                AddLine(l.a.x0, l.a.y0, l.a.x1, l.a.y1);
                AddLine(l.b.x0, l.b.y0, l.b.x1, l.b.y1);
                const int steps = UndoCount();
                Join(p, q);
                ExpectJoined(c.want, steps);
                TearDown();
            }
}

// The join is one undo step: undo gives both lines back as they were recorded (on top, the second
// line first), the copies go; redo joins them again.
TEST_F(JoinToolsTest, OneUndoStepGivesBothRecordsBackByteForByte)
{
    CDrawLine* a = AddLine(-60, 0, 40, 0);
    CDrawLine* b = AddLine(20, -30, 20, 70);
    CDrawLine* other = AddLine(-100, -100, -60, -100);
    const auto aBytes = RecordBesideSlot(a), bBytes = RecordBesideSlot(b);
    const auto otherBytes = CToolHarness::Bytes(other);
    const int steps = UndoCount();
    Join({-40, 0}, {20, 50});
    ExpectJoined({{-100, -100, -60, -100}, {20, 0, 20, 70}, {-60, 0, 20, 0}}, steps);

    View().OnEditUndo();
    EXPECT_EQ(UndoCount(), steps);
    ExpectSegmentsNear(Lines(), {{-100, -100, -60, -100}, {20, -30, 20, 70}, {-60, 0, 40, 0}}, 0.0f);
    const std::vector<CDrawObj*> back = Entities();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], other);
    EXPECT_EQ(back[1], b);
    EXPECT_EQ(back[2], a);
    EXPECT_EQ(RecordBesideSlot(a), aBytes);
    EXPECT_EQ(RecordBesideSlot(b), bBytes);
    EXPECT_EQ(CToolHarness::Bytes(other), otherBytes);

    View().OnEditRedo();
    ExpectSegmentsNear(Lines(), {{-100, -100, -60, -100}, {20, 0, 20, 70}, {-60, 0, 20, 0}}, 1e-3f);
}

// Joins that change nothing: parallel lines never meet, and a line that would keep only 0.5 mm
// would be no line. The tool ends, no step is recorded and both records stay as they were.
TEST_F(JoinToolsTest, ParallelLinesAndAJoinToAPointEndTheToolWithoutChange)
{
    struct Case {
        const char* name;
        Segment first, second;
        FloatPoint firstClick, secondClick;
    };
    const Case cases[] = {
        {"parallel", {-50, 0, 50, 0}, {-50, 20, 50, 20}, {-30, 0}, {30, 20}},
        {"the same infinite line", {-50, 0, -10, 0}, {10, 0, 50, 0}, {-30, 0}, {30, 0}},
        // The crossing (0, 0) lies inside the first line, 0.5 from its end (0.5, 0), which is
        // nearer the click: only (0, 0)-(0.5, 0) would stay.
        {"a kept part of 0.5 mm", {-100, 0, 0.5f, 0}, {0, -50, 0, 50}, {-6, 0}, {0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CDrawLine* first = AddLine(c.first.x0, c.first.y0, c.first.x1, c.first.y1);
        CDrawLine* second = AddLine(c.second.x0, c.second.y0, c.second.x1, c.second.y1);
        const auto firstBytes = CToolHarness::Bytes(first), secondBytes = CToolHarness::Bytes(second);
        const int steps = UndoCount();
        Start(kJoin);
        Click(c.firstClick.x, c.firstClick.y);
        ASSERT_EQ(Step(), 1);
        ASSERT_EQ(Doc().GetSelectedAt(0), first);
        Click(c.secondClick.x, c.secondClick.y);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), steps);
        const std::vector<CDrawObj*> now = Entities();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_EQ(now[0], first);
        EXPECT_EQ(now[1], second);
        EXPECT_EQ(CToolHarness::Bytes(first), firstBytes);
        EXPECT_EQ(CToolHarness::Bytes(second), secondBytes);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        TearDown();
    }
}

// The second pick passes the first line over: a click on it alone finds nothing, and one where
// both lie takes the other line.
TEST_F(JoinToolsTest, TheSecondPickCannotTakeTheFirstLineAgain)
{
    CDrawLine* a = AddLine(-60, 0, 40, 0);
    AddLine(20, -30, 20, 70);
    const int steps = UndoCount();
    Start(kJoin);
    Click(-40, 0);
    ASSERT_EQ(Step(), 1);
    EXPECT_TRUE(a->m_dwState & DOS_PICKED);
    Click(-30, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    // (22, 2) lies within the pick tolerance of both lines, nearer the second line's start.
    Click(22, 2);
    ExpectJoined({{20, -30, 20, 0}, {-60, 0, 20, 0}}, steps);
}

// The lines of a pattern piece are not joined: only free lines are picked.
TEST_F(JoinToolsTest, APieceLineIsNotPicked)
{
    CDrawPiece* piece = MakePiece(-50, -50, 100, 100);
    piece->NumberParts();
    Doc().AddObject(piece);
    AddLine(80, -20, 80, 20);
    const auto pieceBytes = CToolHarness::Bytes(piece);
    Start(kJoin);
    Click(-50, 0);
    EXPECT_EQ(Step(), 0);
    Click(80, 0);
    ASSERT_EQ(Step(), 1);
    Click(50, 10);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
}

// A right click ends the tool at either step with nothing changed: the first line loses its mark
// and the click point its place on the pick stack.
TEST_F(JoinToolsTest, ARightClickAtEitherStepEndsTheToolWithoutChange)
{
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        SetUp();
        CDrawLine* a = AddLine(-60, 0, 40, 0);
        CDrawLine* b = AddLine(20, -30, 20, 70);
        const auto aBytes = CToolHarness::Bytes(a), bBytes = CToolHarness::Bytes(b);
        const int steps = UndoCount();
        Start(kJoin);
        if (step == 1)
            Click(-40, 0);
        ASSERT_EQ(Step(), step);
        Prompts();
        MoveAndRightClick(20, 50);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0)}));
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Doc().TopPicked(kJoin), nullptr);
        EXPECT_EQ(a->m_dwState & (DOS_SELECTED | DOS_PICKED), 0u);
        EXPECT_EQ(CToolHarness::Bytes(a), aBytes);
        EXPECT_EQ(CToolHarness::Bytes(b), bBytes);
        TearDown();
    }
}

// ---- The program ----

TEST(JoinToolsProgramTest, TheCommandRunsFromTheEditMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kJoin});
}

} // namespace jointoolstest
