// The point tools of the pattern view, scripted through the view's own handlers: 任意点 with and
// without its one-shot snaps, 相对点, 等分点 over chains of picked lines in every display unit, and
// 定长点 with one, two or no candidates; the points made, their undo steps and the prompts. Last,
// the four commands from the program's 绘图 menu and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/ColumnToolBar.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "store/EditRecord.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace toolharness;

namespace pointtoolstest {

constexpr unsigned kAnyPoint = 32772;
constexpr unsigned kRelativePoint = 32773;
constexpr unsigned kEqualDivision = 32774;
constexpr unsigned kFixedLength = 32775;

struct Pt {
    float x, y;
};

class PointToolsTest : public CToolTest {
protected:
    void PressEnter() { m_h->Play({{Do::KeyUp, static_cast<float>(VK_RETURN)}}); }

    // The point entities of the document, in its order.
    std::vector<Pt> Points()
    {
        std::vector<Pt> out;
        for (int i = 0; i < Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = Doc().GetObjectAt(i); e && e->m_dwType == DOT_POINT)
                out.push_back({e->GetPointX(0), e->GetPointY(0)});
        return out;
    }
    std::vector<Pt> SortedPoints()
    {
        std::vector<Pt> p = Points();
        std::sort(p.begin(), p.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        return p;
    }
    // Undoes and redoes every step of the document as the edit commands do, checking the counts
    // of points on the way.
    void UndoAllAndRedo(int steps, const std::vector<int>& pointsAfterEachUndo)
    {
        ASSERT_EQ(UndoCount(), steps);
        for (int i = 0; i < steps; ++i) {
            View().OnEditUndo();
            EXPECT_EQ(static_cast<int>(Points().size()), pointsAfterEachUndo[static_cast<size_t>(i)]) << "undo " << i;
        }
        EXPECT_EQ(UndoCount(), 0);
        EXPECT_EQ(RedoCount(), steps);
        const size_t before = Points().size();
        for (int i = 0; i < steps; ++i)
            View().OnEditRedo();
        EXPECT_EQ(RedoCount(), 0);
        EXPECT_GE(Points().size(), before);
    }
};

void ExpectPoints(const std::vector<Pt>& actual, const std::vector<Pt>& expected, float tol = 1e-3f)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tol) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tol) << "point " << i;
    }
}

// ---- The prompts ----

TEST(PointToolsPromptTest, EveryStepShowsItsPromptAndTheStepsThatTakeAValueSaySo)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
        int valueMode; // 1: the step takes a typed value (its prompt holds a TAB)
    };
    const Case cases[] = {
        {kAnyPoint, 0, "任意点     直接点击     或输入点的坐标", 1},
        {kAnyPoint, 1, "任意点          任意点（投影点捕捉），输入距离", 1},
        {kAnyPoint, 2, "任意点     任意点（投影点捕捉）,选择投影的线条", 0},
        {kAnyPoint, 3, "任意点     任意点（相对点捕捉）     输入相对坐标", 1},
        {kRelativePoint, 0, "相对点     选择参照点", 0},
        {kRelativePoint, 1, "相对点     输入相对点参数", 0},
        {kEqualDivision, 0, "等分点     选择要等分的对象;右键结束选择", 0},
        {kEqualDivision, 1, "等分点     选择要等分的对象;右键结束选择", 0},
        {kEqualDivision, 2, "等分点     选择等分的起始点", 0},
        {kEqualDivision, 3, "等分点     选择等分的终止点", 0},
        {kEqualDivision, 4, "等分点          输入等分数目", 1},
        {kFixedLength, 0, "定长点          请输入定长值", 1},
        {kFixedLength, 1, "定长点     选择定长点的停靠对象", 0},
        {kFixedLength, 2, "定长点     选择停靠对象;按右键结束选择", 0},
        {kFixedLength, 3, "定长点     选择定长基准点", 0},
        {kFixedLength, 4, "定长点     选择定长点,或回车保留所有定长点", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " step " + std::to_string(c.step));
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, c.valueMode);
        EXPECT_EQ(CommandName(c.id), std::string(c.text).substr(0, 9));
    }
}

// ---- 任意点 ----

TEST_F(PointToolsTest, AnyPointMakesAPointAtEveryClickOrTypedPointAndStaysAtStepZero)
{
    Start(kAnyPoint);
    EXPECT_EQ(m_h->PromptText(), "任意点     直接点击     或输入点的坐标");
    Click(10, 10);
    Click(-20, 5);
    // An absolute point typed in the display unit (centimetres here).
    Doc().m_nUnit = 1;
    EXPECT_EQ(View().SendMessage(WM_TYPEDPOINT, FloatAsMessageBits(3), FloatAsMessageBits(-4)), -1);
    EXPECT_EQ(m_h->TakeMessages(),
              (std::vector<Message>{Prompt(kAnyPoint, 0), Prompt(kAnyPoint, 0), Prompt(kAnyPoint, 0)}));
    ExpectPoints(Points(), {{10, 10}, {-20, 5}, {30, -40}}, 0.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kAnyPoint);
    // A right click ends the tool.
    RightClick(50, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Points().size(), 3u);
    UndoAllAndRedo(3, {2, 1, 0});
    ExpectPoints(Points(), {{10, 10}, {-20, 5}, {30, -40}}, 0.0f);
}

TEST_F(PointToolsTest, AnyPointWithTheProjectionSnapTakesATypedDistanceFromTheClickOnAPickedLine)
{
    AddLine(30, -100, 30, 100);
    AddLine(200, -10, 200, 10);
    const int before = UndoCount();
    Start(kAnyPoint);
    View().OnSnapCommand(488 + 11); // 投影点捕捉
    ASSERT_EQ(View().SnapModes, static_cast<uint32_t>(SNAP_PROJECTION));

    // A click where the distance is asked cancels the input; the snap stays on.
    Click(0, 0);
    EXPECT_EQ(Step(), 1);
    Click(5, 5);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().SnapModes, static_cast<uint32_t>(SNAP_PROJECTION));
    EXPECT_TRUE(Points().empty());

    Click(0, 0);
    m_h->TakeMessages();
    EXPECT_EQ(TypeValue(50), -1);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kAnyPoint, 2)}));
    // Nothing picked, or a line with no point 50 from (0, 0): nothing, the step stays.
    Click(100, 0);
    Click(200, 0);
    EXPECT_EQ(Step(), 2);
    EXPECT_TRUE(Points().empty());
    // The vertical line at x = 30 holds (30, 40) and (30, -40); the one nearer the pick is made.
    Click(30, 35);
    ExpectPoints(Points(), {{30, 40}}, 0.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(UndoCount(), before + 1);
    // Without the snap the next click is a point again.
    Click(1, 2);
    ExpectPoints(Points(), {{30, 40}, {1, 2}}, 0.0f);
}

TEST_F(PointToolsTest, AnyPointWithTheRelativeSnapPlacesThePointAtTheTypedOffsetFromTheClick)
{
    Start(kAnyPoint);
    View().OnSnapCommand(488 + 10); // 相对点捕捉
    Click(10, 10);
    EXPECT_EQ(Step(), 3);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(TypeOffset(10, 0), -1);
    ExpectPoints(Points(), {{20, 10}}, 0.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(m_h->PromptText(), "任意点     直接点击     或输入点的坐标");

    // A click instead of the typed offset is the point itself.
    View().OnSnapCommand(488 + 10);
    Click(-10, -10);
    Click(-15, 0);
    ExpectPoints(Points(), {{20, 10}, {-15, 0}}, 0.0f);
    EXPECT_EQ(View().SnapModes, 0u);
    EXPECT_EQ(UndoCount(), 2);
}

// ---- 相对点 ----

TEST_F(PointToolsTest, RelativePointAtATypedOffsetFromTheReferenceOrAtASecondClick)
{
    Start(kRelativePoint);
    Click(10, 10);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(m_h->PromptText(), "相对点     输入相对点参数");
    EXPECT_TRUE(Points().empty()) << "the reference point is no entity";
    EXPECT_EQ(TypeOffset(5, 0), -1);
    ExpectPoints(Points(), {{15, 10}}, 0.0f);
    EXPECT_EQ(Step(), 0);

    Click(20, 20);
    Click(30, 25);
    ExpectPoints(Points(), {{15, 10}, {30, 25}}, 0.0f);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    // A right click ends the tool; at step 1 it drops the reference point.
    Click(40, 40);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    UndoAllAndRedo(2, {1, 0});
    ExpectPoints(Points(), {{15, 10}, {30, 25}}, 0.0f);
}

// ---- 等分点 ----

TEST_F(PointToolsTest, EqualDivisionOfALineInEveryUnitIsOneUndoStep)
{
    struct Case {
        int unit;
        float typed;   // in the display unit
        bool endFirst; // the end of the line picked as the start
        std::vector<Pt> points;
    };
    const float third = 100.0f / 3.0f;
    const Case cases[] = {
        {0, 4, false, {{25, 0}, {50, 0}, {75, 0}}},     {0, 4, true, {{25, 0}, {50, 0}, {75, 0}}},
        {0, 3.9f, false, {{third, 0}, {2 * third, 0}}}, // millimetres: truncated
        {1, 3, false, {{third, 0}, {2 * third, 0}}},    // 30 mm back to 3
        {1, 3.6f, false, {{25, 0}, {50, 0}, {75, 0}}},  // rounded up above one half
        {2, 3, false, {{third, 0}, {2 * third, 0}}},    // 76.2 mm back to 2.99999…
        {2, 4, true, {{25, 0}, {50, 0}, {75, 0}}},      {3, 3, false, {{third, 0}, {2 * third, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unit " + std::to_string(c.unit) + " count " + std::to_string(c.typed));
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        Doc().m_nUnit = c.unit;
        CDrawLine* line = AddLine(0, 0, 100, 0);
        Start(kEqualDivision);
        EXPECT_EQ(View().ToolCursor, 1);
        Click(50, 1);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Doc().GetSelectionCount(), 1);
        EXPECT_EQ(Doc().GetSelectedAt(0), line);
        RightClick(0, 50);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(View().ToolCursor, 2);
        // A click off the line changes nothing.
        Click(50, 30);
        EXPECT_EQ(Step(), 2);
        Click(c.endFirst ? 100 : 0, 2);
        Click(c.endFirst ? 0 : 100, -1);
        EXPECT_EQ(Step(), 4);
        EXPECT_EQ(m_h->PromptText(), "等分点          输入等分数目");
        // A click where the count is asked changes nothing.
        Click(50, 0);
        EXPECT_EQ(Step(), 4);
        m_h->TakeMessages();
        EXPECT_EQ(TypeValue(c.typed), -1);
        EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kEqualDivision, 0)}));
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kEqualDivision);
        ExpectPoints(SortedPoints(), c.points);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        // The document's line is not changed.
        EXPECT_EQ(line->GetPointX(0), 0.0f);
        EXPECT_EQ(line->GetPointX(1), 100.0f);
        // The line, then all the points in one step.
        UndoAllAndRedo(2, {0, 0});
        ExpectPoints(SortedPoints(), c.points);
    }
}

TEST_F(PointToolsTest, EqualDivisionAlongAChainOfPickedLinesRefusesALineThatDoesNotJoin)
{
    AddLine(0, 0, 60, 0);
    CDrawLine* up = AddLine(60, 40, 60, 0); // joined turned round
    CDrawLine* apart = AddLine(200, 200, 220, 200);
    Start(kEqualDivision);
    Click(30, 0);
    Click(60, 20);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(Doc().GetSelectedAt(1), up);
    {
        CMessageBoxCapture capture;
        Click(210, 200);
        ASSERT_EQ(capture.m_requests.size(), 1u);
        EXPECT_EQ(capture.m_requests[0].text, "drawpoly add fail");
    }
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 2) << "the refused line is not selected";
    EXPECT_EQ(apart->m_dwState & DOS_SELECTED, 0u);
    RightClick(0, -50);
    Click(0, 0);
    Click(60, 40);
    TypeValue(4);
    // The chain is 100 long: 25 and 50 along the first line, 75 is 15 up the second.
    ExpectPoints(Points(), {{25, 0}, {50, 0}, {60, 15}});
    EXPECT_EQ(UndoCount(), 4);
}

TEST_F(PointToolsTest, EqualDivisionRefusesCountsAboveTenThousandAndAddsNothingBelowTwo)
{
    // 20 m long, so that ten thousand divisions are 2 mm apart.
    AddLine(0, 0, 20000, 0);
    const int before = UndoCount();
    auto upToCount = [this] {
        View().EndTool();
        Start(kEqualDivision);
        Click(50, 0);
        RightClick(0, 50);
        Click(0, 0);
        Click(20000, 0);
        ASSERT_EQ(Step(), 4);
    };
    upToCount();
    // Too many: refused, the step stays for another count.
    for (float count : {10001.0f, 2e9f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(count);
        TypeValue(count);
        EXPECT_EQ(Step(), 4);
        EXPECT_EQ(Doc().GetPickedCount(), 3);
        EXPECT_TRUE(Points().empty());
        EXPECT_EQ(UndoCount(), before);
    }
    // Below two: nothing is added, and the tool starts again.
    for (float count : {1.0f, 0.0f, -5.0f, -1e30f}) {
        SCOPED_TRACE(count);
        upToCount();
        TypeValue(count);
        EXPECT_EQ(Step(), 0);
        EXPECT_TRUE(Points().empty());
        EXPECT_EQ(UndoCount(), before);
    }
    // The largest count is taken: 9,999 points, one step.
    upToCount();
    TypeValue(10000);
    EXPECT_EQ(Step(), 0);
    const std::vector<Pt> points = Points();
    ASSERT_EQ(points.size(), 9999u);
    EXPECT_NEAR(points[0].x, 2.0f, 1e-3f);
    EXPECT_NEAR(points[4999].x, 10000.0f, 0.05f);
    EXPECT_NEAR(points[9998].x, 19998.0f, 0.05f);
    EXPECT_EQ(UndoCount(), before + 1);
}

// ---- 定长点 ----

class FixedLengthPointTest : public PointToolsTest {
protected:
    // Types the length, picks the lines at the given points, ends the picking and clicks the base.
    void UpToBase(float length, const std::vector<Pt>& picks, Pt base)
    {
        Start(kFixedLength);
        EXPECT_EQ(m_h->PromptText(), "定长点          请输入定长值");
        Click(picks[0].x, picks[0].y); // a click where the length is asked changes nothing
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(TypeValue(length), -1);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(View().ToolCursor, 1);
        for (const Pt& p : picks)
            Click(p.x, p.y);
        EXPECT_EQ(Step(), 2);
        RightClick(base.x, base.y + 200);
        EXPECT_EQ(Step(), 3);
        EXPECT_EQ(View().ToolCursor, 2);
        m_h->TakeMessages();
        Click(base.x, base.y);
    }
};

TEST_F(FixedLengthPointTest, TwoCandidatesWaitForAClickThatChoosesOne)
{
    AddLine(0, 0, 100, 0);
    const int before = UndoCount();
    UpToBase(30, {{40, 0}}, {50, 0});
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kFixedLength, 4)}));
    EXPECT_EQ(Doc().GetPickedCount(), 2) << "the two candidates, the chain gone";
    EXPECT_TRUE(Points().empty());
    Click(78, 3);
    ExpectPoints(Points(), {{80, 0}});
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kFixedLength) << "the tool starts again";
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(UndoCount(), before + 1);
}

TEST_F(FixedLengthPointTest, EnterKeepsEveryCandidateInOneUndoStep)
{
    AddLine(0, 0, 100, 0);
    const int before = UndoCount();
    UpToBase(30, {{40, 0}}, {50, 0});
    ASSERT_EQ(Step(), 4);
    PressEnter();
    ExpectPoints(SortedPoints(), {{20, 0}, {80, 0}});
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kFixedLength);
    EXPECT_EQ(UndoCount(), before + 1);
    View().OnEditUndo();
    EXPECT_TRUE(Points().empty());
    View().OnEditRedo();
    EXPECT_EQ(Points().size(), 2u);
}

TEST_F(FixedLengthPointTest, EnterAtAnotherStepChangesNothing)
{
    AddLine(0, 0, 100, 0);
    Start(kFixedLength);
    PressEnter();
    EXPECT_EQ(Step(), 0);
    TypeValue(30);
    PressEnter();
    EXPECT_EQ(Step(), 1);
    Click(40, 0);
    PressEnter();
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_TRUE(Points().empty());
}

TEST_F(FixedLengthPointTest, OneCandidateIsAddedAtOnceAndNoneEndsTheTool)
{
    struct Case {
        const char* what;
        Pt base;
        std::vector<Pt> points;
    };
    const Case cases[] = {
        {"base 10 from an end: only the candidate inside the line", {10, 0}, {{40, 0}}},
        {"base 50 away: the circle misses the line", {50, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        AddLine(0, 0, 100, 0);
        UpToBase(30, {{60, 0}}, c.base);
        ExpectPoints(Points(), c.points);
        EXPECT_EQ(View().CurrentCommand, 0u) << "the tool ended";
        EXPECT_EQ(UndoCount(), 1 + static_cast<int>(c.points.size()));
    }
    // Off the line the candidates are where the circle about the base crosses it: 18 either side
    // of the foot (18² + 24² = 30²).
    m_h.reset();
    m_h = std::make_unique<CToolHarness>();
    AddLine(0, 0, 100, 0);
    UpToBase(30, {{60, 0}}, {50, 24});
    ASSERT_EQ(Step(), 4);
    Click(30, 0);
    ExpectPoints(Points(), {{32, 0}});
}

TEST_F(FixedLengthPointTest, CandidatesOfEveryPickedLineAtTheLengthFromTheBase)
{
    AddLine(0, 0, 60, 0);
    AddLine(60, 0, 60, 40);
    UpToBase(30, {{20, 0}, {60, 10}, {20, 0}}, {60, 0}); // the first line again is not taken twice
    ASSERT_EQ(Step(), 4);
    EXPECT_EQ(Doc().GetPickedCount(), 2);
    // From the joint: 30 back along the first line, 30 up the second.
    PressEnter();
    ExpectPoints(Points(), {{30, 0}, {60, 30}});
}

TEST_F(FixedLengthPointTest, ALineTheChainTurnedRoundIsNotTakenTwice)
{
    AddLine(0, 0, 60, 0);
    AddLine(60, 40, 60, 0); // runs back: the chain turns it round to join it
    UpToBase(30, {{20, 0}, {60, 10}, {60, 20}}, {60, 0});
    ASSERT_EQ(Step(), 4);
    EXPECT_EQ(Doc().GetPickedCount(), 2);
    PressEnter();
    ExpectPoints(Points(), {{30, 0}, {60, 30}});
}

TEST_F(FixedLengthPointTest, AmongEqualDistancesTheLastCandidateFoundWins)
{
    AddLine(0, 0, 100, 0);
    UpToBase(30, {{40, 0}}, {50, 0});
    ASSERT_EQ(Step(), 4);
    // (50, 5) is as far from (20, 0) as from (80, 0).
    std::vector<Pt> candidates;
    for (int i = 0; i < Doc().GetPickedCount(); ++i)
        candidates.push_back({Doc().GetPickedAt(i)->GetPointX(0), Doc().GetPickedAt(i)->GetPointY(0)});
    ASSERT_EQ(candidates.size(), 2u);
    Click(50, 5);
    ExpectPoints(Points(), {candidates[1]});
}

// ---- Nothing that is not a number is stored ----

TEST_F(PointToolsTest, NoToolStoresAPointThatIsNotAFiniteNumber)
{
    AddLine(30, -100, 30, 100);
    const int before = UndoCount();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Pt bad[] = {{nan, 0}, {0, inf}, {-inf, nan}};
    // The step functions as any caller may call them, at every step that makes a point.
    for (const Pt& p : bad) {
        Start(kAnyPoint);
        View().ToolAnyPoint(TOOL_LCLICK, p.x, p.y);
        View().ToolAnyPoint(TOOL_TYPEDABS, p.x, p.y);
        View().OnSnapCommand(488 + 10);
        Click(0, 0);
        ASSERT_EQ(Step(), 3);
        View().ToolAnyPoint(TOOL_TYPEDREL, p.x, p.y);
        View().OnSnapCommand(488 + 10);
        View().EndTool();

        Start(kRelativePoint);
        View().ToolRelativePoint(TOOL_LCLICK, p.x, p.y);
        EXPECT_EQ(Step(), 0);
        Click(0, 0);
        View().ToolRelativePoint(TOOL_TYPEDREL, p.x, p.y);
        View().EndTool();
    }
    // A projection distance so large that the points on the line are not finite.
    Start(kAnyPoint);
    View().OnSnapCommand(488 + 11);
    Click(0, 0);
    TypeValue(std::numeric_limits<float>::max());
    Click(30, 0);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(UndoCount(), before);
}

} // namespace pointtoolstest

// ---- The commands in the program's menu and toolbar ----

namespace pointtoolstest {
namespace {

} // namespace

TEST(PointToolsProgramTest, EachPointCommandRunsFromTheDrawingMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("绘图(&D)"),
                                        {kAnyPoint, kRelativePoint, kEqualDivision, kFixedLength});
}

} // namespace pointtoolstest
