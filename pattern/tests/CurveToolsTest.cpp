// The curve tool (曲线) played through the pattern view: key points clicked and typed, the floating
// node that follows the cursor, the finished curve with its undo record, the closed curve, the
// relative steps that the relative snap moves the tool through, the length label's text, and a
// picture of a curve mid-draw.
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "view/DesignViewSnap.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace curvetoolstest {

constexpr unsigned kCurve = 32783;

// The command bar's text for a prompt: the tool name, the text before the TAB and after it.
std::string Shown(const char* before, const char* after = nullptr)
{
    std::string text = std::string("曲线     ") + before;
    if (after)
        text += std::string("     ") + after;
    return text;
}

// The curve made the way the tool finishes one: the nodes appended in order, solved anew.
std::unique_ptr<CDrawCurve> CurveThrough(const std::vector<std::pair<float, float>>& nodes)
{
    auto curve = std::make_unique<CDrawCurve>();
    for (const auto& p : nodes)
        curve->AppendNode(p.first, p.second, 1.0f, true);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

// Points as pairs, compared exactly.
using Pts = std::vector<std::pair<float, float>>;

Pts Nodes(const CDrawCurve& curve)
{
    Pts out;
    for (int i = 0; i < curve.m_points.GetSize(); ++i)
        out.emplace_back(curve.m_points[i].x, curve.m_points[i].y);
    return out;
}

class CurveToolsTest : public CToolTest {
protected:
    void StartCurve() { Start(kCurve); }
    void TypeRelative(float dx, float dy)
    {
        m_h->TakeMessages(); // the bar shows the step's prompt before anything is typed
        EXPECT_EQ(SendTypedOffset(View(), dx, dy), -1);
    }
    int CurveStep() { return Doc().GetStep(kCurve); }
    CDrawCurve* WorkingCurve()
    {
        for (int i = 0; i < Doc().GetPickedCount(); ++i)
            if (auto* curve = dynamic_cast<CDrawCurve*>(Doc().GetPickedAt(i)))
                return curve;
        return nullptr;
    }
    CDrawCurve* Added(int i) { return dynamic_cast<CDrawCurve*>(Doc().GetObjectAt(i)); }
};

// Clicks A, B, C and a right click elsewhere: one curve through the three, one undo record, the
// tool back at its first step.
TEST_F(CurveToolsTest, ThreeClickedKeyPointsMakeOneCurveWithOneUndoRecord)
{
    StartCurve();
    Click(0, 0);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 1)}));
    EXPECT_EQ(m_h->PromptText(), Shown("", "第二点"));
    Click(50, 30);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 2)}));
    EXPECT_EQ(m_h->PromptText(), Shown("关键点；右键结束"));
    Click(100, 0);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 2)}));
    m_h->Play({{Do::Move, 140, -60}, {Do::RightClick, 140, -60}});
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 0)}));
    EXPECT_EQ(m_h->PromptText(), Shown("第一点"));
    EXPECT_EQ(CurveStep(), 0);
    EXPECT_EQ(View().CurrentCommand, kCurve);
    EXPECT_EQ(Doc().GetPickedCount(), 0);

    ASSERT_EQ(Doc().GetObjectCount(), 1);
    CDrawCurve* curve = Added(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_dwType, 0x12u);
    EXPECT_TRUE(curve->m_dwState & DOS_VALID);
    EXPECT_EQ(curve->m_bClosed, 0);
    const Pts abc = {{0, 0}, {50, 30}, {100, 0}};
    EXPECT_EQ(Nodes(*curve), abc);
    // The spline through them, as a curve of those nodes solves it.
    const auto expected = CurveThrough(abc);
    ASSERT_EQ(curve->m_segments.size(), expected->m_segments.size());
    for (size_t i = 0; i < expected->m_segments.size(); ++i)
        EXPECT_EQ(std::memcmp(&curve->m_segments[i], &expected->m_segments[i], sizeof(CurveSegment)), 0) << i;
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(Doc().GetObjectAt(0), curve);
}

TEST_F(CurveToolsTest, TwoKeyPointsMakeAStraightCurveAndOneMakesNothing)
{
    StartCurve();
    Click(-40, 10);
    Click(60, 10);
    m_h->Play({{Do::Move, 80, 50}, {Do::RightClick, 80, 50}});
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(Nodes(*Added(0)), (Pts{{-40, 10}, {60, 10}}));
    EXPECT_FLOAT_EQ(Added(0)->GetLength(nullptr, true), 100.0f);

    // One key point and a right click: nothing; a second right click ends the tool.
    Click(0, -50);
    m_h->Play({{Do::Move, 30, -50}, {Do::RightClick, 30, -50}});
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(View().CurrentCommand, kCurve);
    m_h->Play({{Do::RightClick, 30, -50}});
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{1, 1}));
}

TEST_F(CurveToolsTest, SecondKeyPointOnTheFirstIsIgnored)
{
    StartCurve();
    Click(10, 10);
    m_h->TakeMessages();
    Click(10.8f, 9.5f); // within 1.0 of the first in both directions
    EXPECT_EQ(CurveStep(), 1);
    EXPECT_TRUE(m_h->TakeMessages().empty());
    Click(30, 10);
    EXPECT_EQ(CurveStep(), 2);
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{10, 10}, {30, 10}}));
}

// The floating node follows the cursor; a cursor resting on the last key point makes none. The
// index array holds the last key point and the last cursor as floats.
TEST_F(CurveToolsTest, FloatingNodeFollowsTheCursorAndIsDroppedAtTheEnd)
{
    StartCurve();
    Click(0, 0);
    Click(40, 0);
    CDrawCurve* curve = WorkingCurve();
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(Doc().GetPickedCount(), 2);
    auto* marker = dynamic_cast<CDrawPoint*>(Doc().GetPickedAt(1));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetPointX(0), 40.0f);

    // The cursor on the last key point, or within 0.5 of it: no floating node.
    m_h->Play({{Do::Move, 40, 0}});
    EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}}));
    View().PreviewCurve(TOOL_MOVE, 40.3f, -0.4f);
    EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}}));
    m_h->Play({{Do::Move, 70, 30}});
    EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}, {70, 30}}));
    m_h->Play({{Do::Move, 80, -20}});
    EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}, {80, -20}}));
    const int* entries = Doc().GetIndexArray();
    ASSERT_NE(entries, nullptr);
    float kept[4];
    std::memcpy(kept, entries, sizeof kept);
    EXPECT_EQ(kept[0], 40.0f);
    EXPECT_EQ(kept[1], 0.0f);
    EXPECT_EQ(kept[2], 80.0f);
    EXPECT_EQ(kept[3], -20.0f);

    // The click fixes the floating node where it is clicked.
    Click(90, -10);
    EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}, {90, -10}}));
    m_h->Play({{Do::Move, 120, 0}, {Do::RightClick, 120, 0}});
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(Nodes(*Added(0)), (Pts{{0, 0}, {40, 0}, {90, -10}}));
}

// The floating node brought back onto the last key point goes: no second node is left there,
// whether the pointer only rests on it or clicks it, and the next move floats a node again.
TEST_F(CurveToolsTest, FloatingNodeBroughtBackOntoTheLastKeyPointGoes)
{
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "clicked" : "moved");
        StartCurve();
        Click(0, 0);
        Click(40, 0);
        CDrawCurve* curve = WorkingCurve();
        ASSERT_NE(curve, nullptr);
        m_h->Play({{Do::Move, 70, 30}});
        ASSERT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}, {70, 30}}));
        if (click)
            Click(40, 0);
        else
            m_h->Play({{Do::Move, 40, 0}});
        EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}}));
        EXPECT_EQ(CurveStep(), 2);
        m_h->Play({{Do::Move, 80, -20}});
        EXPECT_EQ(Nodes(*curve), (Pts{{0, 0}, {40, 0}, {80, -20}}));
        const int count = Doc().GetObjectCount();
        m_h->Play({{Do::RightClick, 80, -20}});
        ASSERT_EQ(Doc().GetObjectCount(), count + 1);
        EXPECT_EQ(Nodes(*Added(count)), (Pts{{0, 0}, {40, 0}}));
        View().EndTool();
    }
}

// The last key point snapped onto the first closes the curve.
TEST_F(CurveToolsTest, LastKeyPointOnTheFirstClosesTheCurve)
{
    Doc().AddObject(new CDrawLine(0, 0, -60, -60));
    StartCurve();
    Command(488); // end points
    Click(1, 2);  // snapped to (0, 0)
    Click(80, 0);
    Click(40, 60);
    Click(2, 1); // snapped to (0, 0) again
    m_h->Play({{Do::Move, 120, 90}, {Do::RightClick, 120, 90}});
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    CDrawCurve* curve = dynamic_cast<CDrawCurve*>(Doc().GetObjectAt(1));
    ASSERT_NE(curve, nullptr);
    const Pts nodes = {{0, 0}, {80, 0}, {40, 60}, {0, 0}};
    EXPECT_EQ(Nodes(*curve), nodes);
    EXPECT_EQ(curve->m_bClosed, 1);
    EXPECT_TRUE(curve->m_dwState & DOS_VALID);
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{2, 2}));
}

// A right click at any step but the key-point steps (2, 6) discards the curve.
TEST_F(CurveToolsTest, RightClickBeforeTheSecondKeyPointDiscards)
{
    struct Case {
        int step;
        bool relative;
    };
    for (const Case c : {Case{1, false}, Case{3, true}, Case{4, true}, Case{5, true}, Case{7, true}}) {
        SCOPED_TRACE(c.step);
        StartCurve();
        if (c.relative)
            Command(498);
        ClickWithoutMove(0, 0);
        if (c.step >= 4)
            TypeRelative(10, 0);
        if (c.step >= 5)
            ClickWithoutMove(20, 20);
        if (c.step >= 7) {
            TypeRelative(10, 0);
            ClickWithoutMove(50, 50);
        }
        ASSERT_EQ(CurveStep(), c.step);
        m_h->Play({{Do::RightClick, 70, 70}});
        EXPECT_EQ(CurveStep(), 0);
        EXPECT_EQ(Doc().GetObjectCount(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        View().EndTool();
        View().SnapModes = 0;
    }
}

// With precise drawing on, the right button is the pop-up menu's: the curve is not finished.
TEST_F(CurveToolsTest, PreciseDrawingKeepsTheRightClickFromFinishing)
{
    View().PreciseDrawing = 1;
    StartCurve();
    Click(0, 0);
    Click(40, 40);
    m_h->Play({{Do::Move, 80, 0}, {Do::RightClick, 80, 0}});
    EXPECT_EQ(CurveStep(), 2);
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    View().PreciseDrawing = 0;
    m_h->Play({{Do::RightClick, 80, 0}});
    EXPECT_EQ(Doc().GetObjectCount(), 1);
}

// The length label: with the length switch on and relative mode off, each move at the key-point
// step asks for a label with the length of the whole curve, floating node included (a straight
// curve of nodes on a line, so its length is the distance of its ends); none with the switch
// off or at the relative step.
TEST_F(CurveToolsTest, LengthLabelTextIsTheWholeCurvesLength)
{
    StartCurve();
    Click(0, 0);
    Click(30, 40);
    m_h->Play({{Do::Move, 90, 120}});
    EXPECT_EQ(View().CurveLengthText, "");
    View().ShowLengths = 1;
    m_h->Play({{Do::Move, 60, 80}}); // three nodes 50 apart on a line: the curve is that line
    EXPECT_EQ(View().CurveLengthText, "100.00");
    Click(60, 80);
    m_h->Play({{Do::Move, 60, 180}}); // and on from it at a right angle
    // The length of the whole curve, its floating node included, with two decimals.
    char bent[64];
    std::snprintf(bent, sizeof bent, "%.2f",
                  static_cast<double>(CurveThrough({{0, 0}, {30, 40}, {60, 80}, {60, 180}})->GetLength(nullptr, true)));
    EXPECT_EQ(View().CurveLengthText, bent);
    EXPECT_NE(View().CurveLengthText, "200.00");
    Command(498); // relative: step 6
    ASSERT_EQ(CurveStep(), 6);
    m_h->Play({{Do::Move, 150, 200}});
    EXPECT_EQ(View().CurveLengthText, "");
}

// Relative mode chosen before the first click: each of the first three key points is typed
// from a clicked base point, then relative mode is over. No move comes between the steps: every
// typed key point is kept.
TEST_F(CurveToolsTest, ThreeKeyPointsTypedInRelativeMode)
{
    StartCurve();
    Command(498);
    ClickWithoutMove(10, 10); // base point
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 3)}));
    EXPECT_EQ(m_h->PromptText(), Shown("", "输入相对坐标"));
    TypeRelative(10, 0);
    EXPECT_EQ(CurveStep(), 4);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 4)}));
    EXPECT_EQ(m_h->PromptText(), Shown("选择相对基准点"));
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{20, 10}}));
    EXPECT_EQ(View().SnapModes & SNAP_RELATIVE, SNAP_RELATIVE);

    ClickWithoutMove(50, 50);
    EXPECT_EQ(CurveStep(), 5);
    TypeRelative(0, -10);
    EXPECT_EQ(CurveStep(), 6);
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{20, 10}, {50, 40}}));
    EXPECT_EQ(View().SnapModes & SNAP_RELATIVE, SNAP_RELATIVE);

    ClickWithoutMove(100, 0);
    EXPECT_EQ(CurveStep(), 7);
    TypeRelative(5, 5);
    EXPECT_EQ(CurveStep(), 2);
    EXPECT_EQ(View().SnapModes & SNAP_RELATIVE, 0u);
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{20, 10}, {50, 40}, {105, 5}}));
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 2)}));

    // The next click is an ordinary key point.
    Click(140, 30);
    m_h->Play({{Do::Move, 160, 60}, {Do::RightClick, 160, 60}});
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(Nodes(*Added(0)), (Pts{{20, 10}, {50, 40}, {105, 5}, {140, 30}}));
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{1, 1}));
}

// The relative snap command moves the real tool between its point steps and its relative steps,
// with the prompt of each; a relative key point at step 2 ends relative mode.
TEST_F(CurveToolsTest, RelativeSnapCommandMovesTheToolBetweenItsSteps)
{
    StartCurve();
    Click(0, 0);
    m_h->TakeMessages();
    struct Move {
        unsigned command;
        int step;
        const char* prompt;
    };
    for (const Move m : {Move{498, 4, "选择相对基准点"}, Move{498, 1, nullptr}, Move{498, 4, "选择相对基准点"},
                         Move{496, 1, nullptr}}) {
        SCOPED_TRACE(m.command);
        Command(m.command);
        EXPECT_EQ(CurveStep(), m.step);
        EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, m.step)}));
        EXPECT_EQ(m_h->PromptText(), m.prompt ? Shown(m.prompt) : Shown("", "第二点"));
    }
    Command(496); // the fixed-length mode off again
    Click(40, 20);
    EXPECT_EQ(CurveStep(), 2);
    m_h->TakeMessages();

    Command(498);
    EXPECT_EQ(CurveStep(), 6);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 6)}));
    EXPECT_EQ(m_h->PromptText(), Shown("选择相对基准点"));
    Click(60, 60); // base point
    EXPECT_EQ(CurveStep(), 7);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kCurve, 7)}));
    EXPECT_EQ(m_h->PromptText(), Shown("", "输入相对坐标"));
    TypeRelative(-10, 15);
    EXPECT_EQ(CurveStep(), 2);
    EXPECT_EQ(View().SnapModes & SNAP_RELATIVE, 0u);
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{0, 0}, {40, 20}, {50, 75}}));

    // Another one-shot mode chosen at step 6 takes the tool back to step 2.
    Command(498);
    EXPECT_EQ(CurveStep(), 6);
    Command(497);
    EXPECT_EQ(CurveStep(), 2);
    EXPECT_EQ(View().SnapModes, SNAP_RATIO);
}

// A move at step 7 when the curve has no floating node appends one: the typed point then adds a
// key point instead of taking the place of the last one.
TEST_F(CurveToolsTest, MoveAtTheTypedStepKeepsTheLastKeyPoint)
{
    StartCurve();
    Click(0, 0);
    ClickWithoutMove(40, 0); // no move after it: no floating node
    Command(498);
    ClickWithoutMove(60, 30); // base point, step 7
    ASSERT_EQ(CurveStep(), 7);
    m_h->Play({{Do::Move, 90, 45}});
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{0, 0}, {40, 0}, {90, 45}}));
    TypeRelative(10, 0);
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{0, 0}, {40, 0}, {70, 30}}));
    m_h->Play({{Do::RightClick, 70, 30}});
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(Nodes(*Added(0)), (Pts{{0, 0}, {40, 0}, {70, 30}}));
}

// Non-finite points are refused at every step; nothing stores them.
TEST_F(CurveToolsTest, PointsThatAreNotFiniteChangeNothing)
{
    const float bad[] = {NAN, INFINITY, -INFINITY};
    StartCurve();
    for (float v : bad) {
        View().ToolCurve(TOOL_LCLICK, v, 0);
        View().ToolCurve(TOOL_TYPEDABS, 0, v);
    }
    EXPECT_EQ(CurveStep(), 0);
    Click(0, 0);
    Click(40, 0);
    for (float v : bad) {
        View().PreviewCurve(TOOL_MOVE, v, 5);
        View().ToolCurve(TOOL_LCLICK, 5, v);
    }
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{0, 0}, {40, 0}}));
}

// A curve mid-draw: two key points, the floating node on the end marker of a line, the length
// label beside it. With CURVE_TOOL_PICTURE naming a file, the view and the command bar are
// written there.
TEST_F(CurveToolsTest, ACurveMidDrawShowsItsFloatingNode)
{
    Doc().AddObject(new CDrawLine(60, -80, 150, -40));
    Doc().UpdateAllViews();
    View().ShowLengths = 1;
    StartCurve();
    Command(488); // end points
    Click(-150, -60);
    Click(-60, 70);
    const QImage before = View().viewport()->grab().toImage();
    // The first label after the view got the focus is not drawn; the second move shows it, with
    // the marker on the line's end (60, -80).
    m_h->Play({{Do::Move, 20, -20}, {Do::Move, 57, -77}});
    EXPECT_EQ(View().LastSnapType, SNAP_ENDPOINT);
    EXPECT_EQ(Nodes(*WorkingCurve()), (Pts{{-150, -60}, {-60, 70}, {60, -80}}));
    char length[64];
    std::snprintf(length, sizeof length, "%.2f", static_cast<double>(WorkingCurve()->GetLength(nullptr, true)));
    EXPECT_EQ(View().CurveLengthText, length);
    const QImage during = View().viewport()->grab().toImage();
    EXPECT_NE(during, before);
    // The curve reaches the floating node: a pixel of it next to the marker's point is drawn.
    const CPoint node = m_h->Client(60, -80);
    bool dark = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            dark = dark || (during.pixel(node.x + dx, node.y + dy) & 0xFFFFFF) !=
                               (before.pixel(node.x + dx, node.y + dy) & 0xFFFFFF);
    EXPECT_TRUE(dark);
    EXPECT_TRUE(m_h->WritePictureIfAsked("CURVE_TOOL_PICTURE", during));
}

} // namespace curvetoolstest
