// The key point tools (点增加, 点删除, 点移动) played through the pattern view: a key point added
// into the clicked segment of a free curve and placed by the next click; an inner key point
// deleted at once or after the curve was picked, a curve of two points refused, a piece's curve
// never reached; a point entity moved as a moved copy of itself (colour, style, dot shape and
// tick angle kept), taken within 5 mm at any zoom; the shared end of free lines moved in all of
// them in one step, an absolute typed target moving each by the travel as a click does, Ctrl
// sliding it along the lines in the preview and at the click; a corner of a pattern piece moved
// in both outline elements and the inner line ending there, the piece bar told once; a pleated
// piece ending the tool; a right click at each step; the prompts; undo giving the records back
// byte for byte; and the commands from the program's menu and toolbar.
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/CommandTable.h"
#include "bars/ColumnToolBar.h"
#include "bars/PieceBar.h"
#include "base/RelationInfo.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace keypointtoolstest {

constexpr unsigned kAdd = 32830;
constexpr unsigned kDelete = 32831;
constexpr unsigned kMove = 32832;

using Pts = std::vector<std::pair<float, float>>;

// A free curve through the nodes, solved as the curve tool finishes one.
CDrawCurve* CurveThrough(const Pts& nodes)
{
    auto* curve = new CDrawCurve();
    for (const auto& p : nodes)
        curve->AppendNode(p.first, p.second, 1.0f, false);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

Pts Nodes(const CDrawObj& e)
{
    Pts out;
    for (int i = 0; i < e.GetPointCount(); ++i)
        out.emplace_back(e.GetPointX(i), e.GetPointY(i));
    return out;
}

// One SyncPointMove as the stand-in bar got it; the base piece's record taken at the call.
struct SyncCall {
    float x, y, newX, newY;
    std::vector<uint8_t> base;
};

class KeyPointToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previousSync =
            CPieceBar::SetSyncPointMoveHandler([this](float x, float y, float newX, float newY, CDrawPiece* base) {
                m_syncs.push_back({x, y, newX, newY, base ? RecordBesideSlot(base) : std::vector<uint8_t>{}});
            });
    }
    void TearDown() override
    {
        CPieceBar::SetSyncPointMoveHandler(std::move(m_previousSync));
        m_syncs.clear();
        CToolTest::TearDown();
    }
    CDrawCurve* AddCurve(const Pts& nodes)
    {
        CDrawCurve* curve = CurveThrough(nodes);
        EXPECT_TRUE(Doc().AddObject(curve));
        return curve;
    }
    // The rectangle piece of corner (x, y) and size w × h, numbered, in the document.
    CDrawPiece* AddPiece(float x, float y, float w, float h, CDrawObj* inner = nullptr)
    {
        CDrawPiece* piece = MakePiece(x, y, w, h);
        if (inner)
            piece->AddInnerEntity(inner, PER_PLAIN);
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    // The only entity of the document of class T.
    template <typename T> T* Only()
    {
        T* found = nullptr;
        for (CDrawObj* e : Entities())
            if (auto* t = dynamic_cast<T*>(e)) {
                EXPECT_EQ(found, nullptr);
                found = t;
            }
        return found;
    }
    // No entity of the document carries a mark of the tool; the selection is empty.
    void ExpectNoMarks()
    {
        for (CDrawObj* e : Entities())
            EXPECT_EQ(e->m_dwState & (DOS_PICKED | DOS_HIDDEN), 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
    }

    CPieceBar::SyncPointMoveHandler m_previousSync;
    std::vector<SyncCall> m_syncs;
};

// ---- The prompts ----

TEST(KeyPointToolsPromptTest, EachStepShowsItsPromptAndNoneTakesAValue)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
    };
    const Case cases[] = {
        {kAdd, 0, "点增加     选择曲线上要添加关键点处"}, {kAdd, 1, "点增加     指示添加点的新位置"},
        {kDelete, 0, "点删除     选择要删除的关键点"},    {kMove, 0, "点移动     选择要修改的关键点"},
        {kMove, 1, "点移动     指示移动的目标点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " step " << c.step);
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, 0);
    }
    EXPECT_EQ(CommandName(kAdd), "点增加");
    EXPECT_EQ(CommandName(kDelete), "点删除");
    EXPECT_EQ(CommandName(kMove), "点移动");
}

TEST_F(KeyPointToolsTest, TheToolsPostTheirPromptsAndTheirRowsAskForNoValue)
{
    for (unsigned id : {kAdd, kDelete, kMove}) {
        const CDesignView::ToolRow* row = View().FindToolRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->valueSteps, 0u);
        EXPECT_FALSE(row->box);
    }
    const FloatPoint on = AddCurve({{-60, 0}, {0, 40}, {60, 0}})->PointAtParameter(0.5f);
    AddLine(-50, -80, 50, -80);
    Command(kAdd);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kAdd, 0)}));
    EXPECT_EQ(View().ToolCursor, 1);
    Click(on.x, on.y);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAdd, 1)}));
    EXPECT_EQ(View().ToolCursor, 2);
    Click(-70, 10);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAdd, 0)}));

    Command(kMove);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kMove, 0)}));
    EXPECT_EQ(View().ToolCursor, 3);
    // Nothing under the click: the step stays.
    Click(0, -40);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompts(), std::vector<Message>{});
    Click(50, -80);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMove, 1)}));
    EXPECT_EQ(m_h->PromptText(), "点移动     指示移动的目标点");
    Click(50, -90);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMove, 0)}));
    EXPECT_EQ(View().CurrentCommand, kMove);
}

// ---- 点增加 ----

// A click on segment k of a free curve puts a new key point after node k; the preview keeps it on
// the pointer and the next click places it. The copy replaces the curve as one undo step, its
// tangents derived from the points again: it is the curve solved anew through the new nodes.
TEST_F(KeyPointToolsTest, AddPutsTheKeyPointIntoTheClickedSegment)
{
    const Pts nodes = {{-80, 0}, {-20, 50}, {40, 0}, {90, 30}};
    struct Case {
        float t; // the click's curve parameter
        int segment;
    };
    for (const Case& c : {Case{0.5f, 0}, Case{1.5f, 1}, Case{2.25f, 2}}) {
        SCOPED_TRACE(c.segment);
        SetUp();
        CDrawCurve* curve = AddCurve(nodes);
        AddLine(-100, -100, 100, -100);
        const auto before = RecordBesideSlot(curve);
        const FloatPoint on = curve->PointAtParameter(c.t);
        const int steps = UndoCount();
        Start(kAdd);
        Click(on.x, on.y);
        ASSERT_EQ(Step(), 1);
        EXPECT_EQ(Doc().GetIndexArray()[0], c.segment);
        EXPECT_TRUE(curve->m_dwState & DOS_PICKED);
        // The preview drags the new node.
        Move(10, -60);
        auto* shown = dynamic_cast<CDrawCurve*>(Doc().TopPicked(kAdd));
        ASSERT_NE(shown, nullptr);
        Pts dragged = nodes;
        dragged.insert(dragged.begin() + c.segment + 1, {10.0f, -60.0f});
        EXPECT_EQ(Nodes(*shown), dragged);
        EXPECT_EQ(Nodes(*curve), nodes);

        Click(5, -70);
        Pts want = nodes;
        want.insert(want.begin() + c.segment + 1, {5.0f, -70.0f});
        auto* added = dynamic_cast<CDrawCurve*>(Doc().GetObjectAt(0));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(Nodes(*added), want);
        std::unique_ptr<CDrawCurve> fresh(CurveThrough(want));
        for (float t : {0.3f, 1.7f, 2.5f, 3.6f}) {
            EXPECT_NEAR(added->PointAtParameter(t).x, fresh->PointAtParameter(t).x, 1e-3f) << t;
            EXPECT_NEAR(added->PointAtParameter(t).y, fresh->PointAtParameter(t).y, 1e-3f) << t;
        }
        EXPECT_EQ(UndoCount(), steps + 1);
        EXPECT_EQ(View().CurrentCommand, kAdd);
        EXPECT_EQ(Step(), 0);
        ExpectNoMarks();

        View().OnEditUndo();
        ASSERT_EQ(Entities().back(), curve);
        EXPECT_EQ(RecordBesideSlot(curve), before);
        View().OnEditRedo();
        EXPECT_EQ(Nodes(*Entities().back()), want);
        TearDown();
    }
}

// Add works on free curves only: a straight line and a curve of a pattern piece are not picked.
TEST_F(KeyPointToolsTest, AddPassesOverLinesAndPieceCurves)
{
    AddLine(-80, 0, 80, 0);
    CDrawPiece* piece = MakePiece(-50, 20, 100, 60);
    piece->AddInnerEntity(CurveThrough({{-40, 30}, {0, 60}, {40, 30}}), PER_PLAIN);
    piece->NumberParts();
    Doc().AddObject(piece);
    const auto pieceBytes = CToolHarness::Bytes(piece);
    Start(kAdd);
    for (FloatPoint p : {FloatPoint{-40, 0}, FloatPoint{-40, 30}, FloatPoint{0, 20}}) {
        Click(p.x, p.y);
        EXPECT_EQ(Step(), 0);
    }
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
    EXPECT_EQ(UndoCount(), 1 + 1);
}

// ---- 点删除 ----

// A click within the pick tolerance of an inner node deletes it at once and ends the tool; a
// click farther from every inner node picks the curve and the next click deletes the inner node
// nearest to it, however far; the ends stay. Each deletion is one undo step.
TEST_F(KeyPointToolsTest, DeleteTakesTheInnerKeyPointNearestTheClick)
{
    const Pts nodes = {{-80, 0}, {-20, 50}, {40, 0}, {90, 30}};
    {
        CDrawCurve* curve = AddCurve(nodes);
        const auto before = RecordBesideSlot(curve);
        const int steps = UndoCount();
        Start(kDelete);
        // (37, 3) is 4.24 from (40, 0).
        Click(37, 3);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), steps + 1);
        EXPECT_EQ(Nodes(*Entities().back()), (Pts{{-80, 0}, {-20, 50}, {90, 30}}));
        ExpectNoMarks();
        View().OnEditUndo();
        EXPECT_EQ(Entities().back(), curve);
        EXPECT_EQ(RecordBesideSlot(curve), before);
    }
    TearDown();
    SetUp();
    {
        CDrawCurve* curve = AddCurve(nodes);
        const int steps = UndoCount();
        Start(kDelete);
        // On the first end, far from every inner node: the curve is picked.
        Click(-80, 0);
        ASSERT_EQ(Step(), 1);
        EXPECT_TRUE(curve->m_dwState & DOS_PICKED);
        EXPECT_EQ(UndoCount(), steps);
        // (60, -100) is nearer (40, 0) than (-20, 50); the ends do not count.
        Click(60, -100);
        EXPECT_EQ(View().CurrentCommand, kDelete);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(UndoCount(), steps + 1);
        EXPECT_EQ(Nodes(*Entities().back()), (Pts{{-80, 0}, {-20, 50}, {90, 30}}));
        ExpectNoMarks();
    }
}

// A curve of two nodes has no inner node: nothing happens. Of three nodes only the middle goes.
TEST_F(KeyPointToolsTest, DeleteRefusesACurveOfTwoNodes)
{
    CDrawCurve* two = AddCurve({{-80, 0}, {80, 40}});
    const auto twoBytes = CToolHarness::Bytes(two);
    const int steps = UndoCount();
    Start(kDelete);
    for (FloatPoint p : {FloatPoint{-80, 0}, FloatPoint{0, 20}, FloatPoint{80, 40}}) {
        Click(p.x, p.y);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kDelete);
    }
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(CToolHarness::Bytes(two), twoBytes);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);

    CDrawCurve* three = AddCurve({{-80, -60}, {0, -20}, {80, -60}});
    Click(80, -60);
    ASSERT_EQ(Step(), 1);
    Click(80, -60);
    EXPECT_EQ(Nodes(*Entities().back()), (Pts{{-80, -60}, {80, -60}}));
    EXPECT_NE(Entities().back(), three);
}

// ---- 点移动: point entities ----

// The point entity moves as a moved copy of itself: colour, style, weight, dot shape and tick angle
// stay. A point that is not shown (dot shape 4) is never taken.
TEST_F(KeyPointToolsTest, AMovedPointKeepsItsDotShapeAndLook)
{
    for (int shape : {3, 7, 0}) {
        SCOPED_TRACE(shape);
        SetUp();
        auto* point = new CDrawPoint(10, 20);
        point->m_nDotShape = shape;
        point->m_fAngle = 0.75f;
        point->m_crColor = RGB(200, 10, 30);
        point->m_nLineStyle = 2;
        point->m_nLineWeight = 31000;
        point->m_nReserved = 9;
        ASSERT_TRUE(Doc().AddObject(point));
        const auto before = RecordBesideSlot(point);
        const int steps = UndoCount();
        Start(kMove);
        Click(12, 18);
        ASSERT_EQ(Step(), 1);
        Move(40, 35);
        // The copy follows the pointer; the point stays.
        EXPECT_EQ(Nodes(*Doc().GetPickedAt(0)), (Pts{{40, 35}}));
        EXPECT_EQ(Nodes(*point), (Pts{{10, 20}}));
        Click(50, 45);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(UndoCount(), steps + 1);
        auto* moved = Only<CDrawPoint>();
        ASSERT_NE(moved, nullptr);
        ASSERT_NE(moved, point);
        EXPECT_EQ(Nodes(*moved), (Pts{{50, 45}}));
        EXPECT_EQ(moved->m_nDotShape, shape);
        EXPECT_EQ(moved->m_fAngle, 0.75f);
        EXPECT_EQ(moved->m_crColor, RGB(200, 10, 30));
        EXPECT_EQ(moved->m_nLineStyle, 2);
        EXPECT_EQ(moved->m_nLineWeight, 31000);
        EXPECT_EQ(moved->m_nReserved, 9);
        // Only the position differs from the old record.
        CDrawPoint expected(*point);
        expected.SetXY(50, 45);
        expected.m_nIndex = moved->m_nIndex;
        EXPECT_EQ(CToolHarness::Bytes(moved), CToolHarness::Bytes(&expected));
        View().OnEditUndo();
        EXPECT_EQ(Only<CDrawPoint>(), point);
        EXPECT_EQ(RecordBesideSlot(point), before);
        TearDown();
    }
    SetUp();
    auto* hidden = new CDrawPoint(10, 20);
    hidden->m_nDotShape = 4;
    Doc().AddObject(hidden);
    Start(kMove);
    Click(10, 20);
    EXPECT_EQ(Step(), 0);
}

// A point entity is taken within 5 mm of the click, a fixed model distance: 4.9 mm away at any
// zoom, never 5.1 mm.
TEST_F(KeyPointToolsTest, APointIsTakenWithin5mmAtAnyZoom)
{
    struct Case {
        float dx, dy;
        bool taken;
    };
    const Case cases[] = {
        {4.9f, 0.0f, true},
        {5.1f, 0.0f, false},
        {0.0f, -4.9f, true},
        {0.0f, -5.1f, false},
        // 4.92 and 5.08 mm across.
        {3.0f, 3.9f, true},
        {3.0f, 4.1f, false},
    };
    for (float zoom : {1.0f, 0.25f, 4.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " at (" << c.dx << ", " << c.dy << ")");
            SetUp();
            View().ApplyZoom(zoom);
            Doc().AddObject(new CDrawPoint(20, 30));
            Start(kMove);
            View().ToolMoveKeyPoint(TOOL_LCLICK, 20 + c.dx, 30 + c.dy);
            EXPECT_EQ(Step(), c.taken ? 1 : 0);
            TearDown();
        }
}

// A right click leaves the point where it was.
TEST_F(KeyPointToolsTest, ARightClickCancelsThePointMove)
{
    auto* point = new CDrawPoint(10, 20);
    Doc().AddObject(point);
    const auto before = CToolHarness::Bytes(point);
    const int steps = UndoCount();
    Start(kMove);
    Click(10, 20);
    Move(60, 60);
    MoveAndRightClick(70, 70);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Only<CDrawPoint>(), point);
    EXPECT_EQ(CToolHarness::Bytes(point), before);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

// ---- 点移动: free lines ----

// The end shared by two free lines moves in both, one undo step; a line that only passes through
// the click, with no point there, is passed over and keeps no mark. Undo gives the records back.
TEST_F(KeyPointToolsTest, ACornerOfTwoFreeLinesMovesInOneStep)
{
    CDrawLine* a = AddLine(-50, 0, 0, 0);
    CDrawLine* b = AddLine(0, 0, 0, 40);
    CDrawLine* across = AddLine(-20, -20, 20, 20);
    const auto aBytes = RecordBesideSlot(a), bBytes = RecordBesideSlot(b), acrossBytes = CToolHarness::Bytes(across);
    const int steps = UndoCount();
    Start(kMove);
    Click(1, -1);
    ASSERT_EQ(Step(), 1);
    // The topmost first: b, then a; the crossing line is not among them.
    EXPECT_EQ(Doc().GetIndexArray()[0], 2);
    EXPECT_EQ(Doc().GetIndexArray()[1], 0);
    EXPECT_EQ(Doc().GetIndexArray()[2], 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(a->m_dwState & (DOS_PICKED | DOS_HIDDEN), static_cast<uint32_t>(DOS_PICKED | DOS_HIDDEN));
    EXPECT_EQ(across->m_dwState & DOS_PICKED, 0u);
    // The preview drags the shared point in both copies; the base line runs from the corner.
    Move(10, -5);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{10, -5, 0, 40}));
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(1)), (Segment{-50, 0, 10, -5}));
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(2)), (Segment{0, 0, 10, -5}));
    Click(10, -5);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(UndoCount(), steps + 1);
    std::vector<CDrawObj*> now = Entities();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(SegmentOf(now[0]), (Segment{-50, 0, 10, -5}));
    EXPECT_EQ(SegmentOf(now[1]), (Segment{10, -5, 0, 40}));
    EXPECT_EQ(now[2], across);
    EXPECT_EQ(CToolHarness::Bytes(across), acrossBytes);
    ExpectNoMarks();
    EXPECT_TRUE(m_syncs.empty());

    View().OnEditUndo();
    now = Entities();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], across);
    EXPECT_EQ(RecordBesideSlot(a), aBytes);
    EXPECT_EQ(RecordBesideSlot(b), bBytes);
    View().OnEditRedo();
    now = Entities();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(SegmentOf(now[1]), (Segment{10, -5, 0, 40}));
    EXPECT_EQ(SegmentOf(now[2]), (Segment{-50, 0, 10, -5}));
}

// A point typed at the target step puts the dragged point there: an offset from the click, or a
// point typed as it stands.
TEST_F(KeyPointToolsTest, ATypedTargetPutsThePointThere)
{
    for (bool offset : {true, false}) {
        SCOPED_TRACE(offset ? "offset" : "point");
        SetUp();
        AddLine(-50, 0, 0, 0);
        AddLine(0, 0, 0, 40);
        AddPiece(100, -50, 60, 60);
        Start(kMove);
        Click(0, 0);
        ASSERT_EQ(Step(), 1);
        Move(-30, -30);
        EXPECT_EQ(offset ? TypeOffset(10, -5) : TypePoint(10, -5), -1);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(SegmentOf(Entities()[0]), (Segment{-50, 0, 10, -5}));
        EXPECT_EQ(SegmentOf(Entities()[1]), (Segment{10, -5, 0, 40}));
        // The piece's corner (160, 10) typed to (150, 20).
        Click(160, 10);
        ASSERT_EQ(Step(), 1);
        Move(0, 0);
        EXPECT_EQ(offset ? TypeOffset(-10, 10) : TypePoint(150, 20), -1);
        auto* moved = Only<CDrawPiece>();
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(SegmentOf(moved->GetOutlineElement(1)), (Segment{160, -50, 150, 20}));
        EXPECT_EQ(SegmentOf(moved->GetOutlineElement(2)), (Segment{150, 20, 100, 10}));
        ASSERT_EQ(m_syncs.size(), 1u);
        EXPECT_EQ(std::vector<float>({m_syncs[0].x, m_syncs[0].y, m_syncs[0].newX, m_syncs[0].newY}),
                  std::vector<float>({160, 10, 150, 20}));
        TearDown();
    }
}

// Lines whose shared point differs a little from line to line: an absolute point typed at the
// target step is a click there, moving each line's point by the travel of the dragged one (the
// topmost line's), so that the lines keep their small offsets.
TEST_F(KeyPointToolsTest, AnAbsoluteTypedTargetMovesEachPointByTheTravelAsAClickDoes)
{
    for (bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "clicked");
        SetUp();
        AddLine(-50, 0, 0, 0);
        AddLine(0.3f, -0.2f, 0, 40);
        AddLine(-0.2f, 0.4f, 30, 30);
        const int steps = UndoCount();
        Start(kMove);
        Click(0, 0);
        ASSERT_EQ(Step(), 1);
        ASSERT_EQ(Doc().GetIndexArray()[0], 3);
        Move(-30, -30);
        if (typed)
            EXPECT_EQ(TypePoint(10, -5), -1);
        else
            Click(10, -5);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(UndoCount(), steps + 1);
        // The travel from (-0.2, 0.4) to (10, -5).
        std::vector<Segment> got;
        for (CDrawObj* e : Entities())
            got.push_back(SegmentOf(e));
        ExpectSegmentsNear(got, {{-50, 0, 10.2f, -5.4f}, {10.5f, -5.6f, 0, 40}, {10, -5, 30, 30}}, 1e-3f);
        ExpectNoMarks();
        TearDown();
    }
}

// With Ctrl held the target slides onto the nearest foot of the perpendiculars on the dragged
// lines as they were: in the preview and at the click. Without Ctrl the point follows freely.
TEST_F(KeyPointToolsTest, CtrlSlidesThePointAlongTheLine)
{
    CDrawLine* line = AddLine(-50, 0, 50, 0);
    Start(kMove);
    Click(50, 0);
    ASSERT_EQ(Step(), 1);
    {
        CKeyStateOverride ctrl(Qt::ControlModifier);
        Move(30, 20);
        EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{-50, 0, 30, 0}));
        Move(70, -15);
        EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{-50, 0, 70, 0}));
        Move(20, 25);
        Click(20, 25);
    }
    EXPECT_EQ(SegmentOf(Entities()[0]), (Segment{-50, 0, 20, 0}));
    EXPECT_NE(Entities()[0], line);

    // A corner of two lines: the nearer foot wins, on the vertical line here.
    TearDown();
    SetUp();
    AddLine(-50, 0, 0, 0);
    AddLine(0, 0, 0, 40);
    Start(kMove);
    Click(0, 0);
    {
        CKeyStateOverride ctrl(Qt::ControlModifier);
        // (3, 30): its foot (0, 30) on the vertical line is 3 away, (3, 0) on the other 30.
        Move(3, 30);
        Click(3, 30);
    }
    EXPECT_EQ(SegmentOf(Entities()[0]), (Segment{-50, 0, 0, 30}));
    EXPECT_EQ(SegmentOf(Entities()[1]), (Segment{0, 30, 0, 40}));

    // Without Ctrl.
    TearDown();
    SetUp();
    AddLine(-50, 0, 50, 0);
    Start(kMove);
    Click(50, 0);
    Move(30, 20);
    Click(30, 20);
    EXPECT_EQ(SegmentOf(Entities()[0]), (Segment{-50, 0, 30, 20}));
}

// ---- 点移动: pattern pieces ----

// A corner of a piece moves in both outline elements that meet there and in the inner line that
// ends there; the piece is one undo step and the piece bar is told once, with the corner, its
// target and the piece as it was.
TEST_F(KeyPointToolsTest, APieceCornerMovesInBothElementsAndTheInnerLine)
{
    // The outline runs (-50, -50) → (50, -50) → (50, 50) → (-50, 50) → back.
    CDrawPiece* piece = AddPiece(-50, -50, 100, 100, new CDrawLine(50, 50, 0, 0));
    const int steps = UndoCount();
    const auto before = RecordBesideSlot(piece);
    Start(kMove);
    Click(50, 50);
    ASSERT_EQ(Step(), 1);
    ASSERT_EQ(Doc().GetPickedCount(), 4);
    const int* entries = Doc().GetIndexArray();
    EXPECT_EQ(entries[0], 3);
    EXPECT_EQ(entries[1], 1);
    EXPECT_EQ(entries[2], 0);
    EXPECT_EQ(entries[3], 0);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    Move(60, 70);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{50, -50, 60, 70}));
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(1)), (Segment{60, 70, -50, 50}));
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(2)), (Segment{60, 70, 0, 0}));
    Click(60, 70);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(UndoCount(), steps + 1);

    auto* moved = Only<CDrawPiece>();
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, piece);
    std::vector<Segment> outline;
    for (int i = 0; i < moved->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        outline.push_back(SegmentOf(moved->GetOutlineElement(i)));
    EXPECT_EQ(outline,
              (std::vector<Segment>{{-50, -50, 50, -50}, {50, -50, 60, 70}, {60, 70, -50, 50}, {-50, 50, -50, -50}}));
    ASSERT_EQ(moved->GetEntityCount(CDrawPiece::PART_INNER), 1);
    EXPECT_EQ(SegmentOf(moved->GetInnerEntity(0)), (Segment{60, 70, 0, 0}));

    ASSERT_EQ(m_syncs.size(), 1u);
    EXPECT_EQ(m_syncs[0].x, 50.0f);
    EXPECT_EQ(m_syncs[0].y, 50.0f);
    EXPECT_EQ(m_syncs[0].newX, 60.0f);
    EXPECT_EQ(m_syncs[0].newY, 70.0f);
    EXPECT_EQ(m_syncs[0].base, before);

    View().OnEditUndo();
    EXPECT_EQ(Only<CDrawPiece>(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    EXPECT_EQ(m_syncs.size(), 1u);
}

// The piece's seam allowance is built again from the moved elements: the seam line of each
// changed element is the element moved 10 mm outwards, the others stay.
TEST_F(KeyPointToolsTest, APieceCornerMoveRebuildsTheSeamAllowance)
{
    CDrawPiece* piece = MakePiece(-50, -50, 100, 100);
    piece->m_pSeamOutline = new CDrawComposite;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        CDrawObj* element = piece->GetOutlineElement(i);
        CDrawObj* seam = CloneObject(element);
        piece->m_pSeamOutline->AddChild(seam);
        piece->AddEntityRelation(element, seam, PRT_SEAM_LINE, CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10, 10));
    }
    piece->MarkMembers();
    piece->RebuildSeamAllowance();
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    ASSERT_EQ(SegmentOf(piece->GetSeamLine(piece->GetOutlineElement(1))), (Segment{60, -50, 60, 50}));
    Start(kMove);
    Click(50, 50);
    Click(60, 70);
    auto* moved = Only<CDrawPiece>();
    ASSERT_NE(moved, piece);
    // Element 1 now runs (50, -50) → (60, 70): 120.416 long, its outer normal (120, -10) / 120.416.
    const float nx = 120.0f / std::sqrt(14500.0f), ny = -10.0f / std::sqrt(14500.0f);
    ExpectSegmentsNear({SegmentOf(moved->GetSeamLine(moved->GetOutlineElement(1)))},
                       {{50 + 10 * nx, -50 + 10 * ny, 60 + 10 * nx, 70 + 10 * ny}}, 1e-3f);
    // Element 2 runs (60, 70) → (-50, 50): its outer normal (-20, 110) / 111.803.
    const float mx = -20.0f / std::sqrt(12500.0f), my = 110.0f / std::sqrt(12500.0f);
    ExpectSegmentsNear({SegmentOf(moved->GetSeamLine(moved->GetOutlineElement(2)))},
                       {{60 + 10 * mx, 70 + 10 * my, -50 + 10 * mx, 50 + 10 * my}}, 1e-3f);
    EXPECT_EQ(SegmentOf(moved->GetSeamLine(moved->GetOutlineElement(0))), (Segment{-50, -60, 50, -60}));
}

// A click beside the corner, with no move before the target click: the corner itself lands on the
// target, and the piece bar hears of the corner's own travel.
TEST_F(KeyPointToolsTest, APieceCornerLandsOnTheTargetWhereverItWasGrabbed)
{
    AddPiece(-50, -50, 100, 100);
    Start(kMove);
    Click(48, 49);
    ASSERT_EQ(Step(), 1);
    Move(30, 30);
    ClickWithoutMove(60, 70);
    auto* moved = Only<CDrawPiece>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(SegmentOf(moved->GetOutlineElement(1)), (Segment{50, -50, 60, 70}));
    EXPECT_EQ(SegmentOf(moved->GetOutlineElement(2)), (Segment{60, 70, -50, 50}));
    ASSERT_EQ(m_syncs.size(), 1u);
    EXPECT_EQ(std::vector<float>({m_syncs[0].x, m_syncs[0].y, m_syncs[0].newX, m_syncs[0].newY}),
              std::vector<float>({50, 50, 60, 70}));
}

// Ctrl does not slide a piece's corner: the preview of the members follows the pointer, whatever
// free line sits in the document slot of a member's position number.
TEST_F(KeyPointToolsTest, CtrlDoesNotProjectThePreviewOfAPieceCorner)
{
    AddLine(-100, -100, 100, -100);
    AddLine(-100, -90, 100, -90);
    AddPiece(-50, -50, 100, 100);
    Start(kMove);
    Click(50, 50);
    ASSERT_EQ(Step(), 1);
    CKeyStateOverride ctrl(Qt::ControlModifier);
    Move(60, 70);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{50, -50, 60, 70}));
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(1)), (Segment{60, 70, -50, 50}));
    Click(60, 70);
    auto* moved = Only<CDrawPiece>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(SegmentOf(moved->GetOutlineElement(1)), (Segment{50, -50, 60, 70}));
    EXPECT_EQ(SegmentOf(moved->GetOutlineElement(2)), (Segment{60, 70, -50, 50}));
    EXPECT_EQ(SegmentOf(Entities()[0]), (Segment{-100, -100, 100, -100}));
}

// A piece holding a pleat ends the tool; nothing changes.
TEST_F(KeyPointToolsTest, APleatedPieceEndsTheMove)
{
    CDrawPiece* piece = MakePiece(-50, -50, 100, 100);
    auto* mark = new CDrawLine(-20, -50, -20, -30);
    piece->AddInnerEntity(mark, PER_PLEAT_MARK);
    piece->AddEntityRelation(piece->GetOutlineElement(0), mark, PRT_PLEAT_MARK);
    piece->NumberParts();
    Doc().AddObject(piece);
    const auto before = CToolHarness::Bytes(piece);
    const int steps = UndoCount();
    Start(kMove);
    Click(50, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
    EXPECT_TRUE(m_syncs.empty());
}

// ---- Right clicks ----

// A right click ends each tool at each step with nothing changed: the marks go, the copies too.
TEST_F(KeyPointToolsTest, ARightClickAtEachStepEndsTheToolWithoutChange)
{
    struct Case {
        unsigned id;
        std::vector<FloatPoint> clicks; // before the right click
    };
    const Case cases[] = {
        {kAdd, {}},  {kAdd, {{-20, 50}}}, {kDelete, {}},       {kDelete, {{-80, 0}}},
        {kMove, {}}, {kMove, {{-80, 0}}}, {kMove, {{50, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " after " << c.clicks.size() << " clicks");
        SetUp();
        CDrawCurve* curve = AddCurve({{-80, 0}, {-20, 50}, {40, 0}});
        CDrawLine* line = AddLine(-80, 0, -80, -40);
        CDrawPiece* piece = AddPiece(-50, -50, 100, 100);
        const auto curveBytes = CToolHarness::Bytes(curve), lineBytes = CToolHarness::Bytes(line),
                   pieceBytes = CToolHarness::Bytes(piece);
        const int steps = UndoCount();
        Start(c.id);
        for (FloatPoint p : c.clicks)
            Click(p.x, p.y);
        ASSERT_EQ(Step(), static_cast<int>(c.clicks.size()));
        Prompts();
        MoveAndRightClick(20, -70);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0)}));
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        ExpectNoMarks();
        EXPECT_EQ(CToolHarness::Bytes(curve), curveBytes);
        EXPECT_EQ(CToolHarness::Bytes(line), lineBytes);
        EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
        TearDown();
    }
}

// ---- The program ----

TEST(KeyPointToolsProgramTest, TheCommandsRunFromTheEditMenuAndTheirToolbarButtons)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kAdd, kDelete, kMove});
}

} // namespace keypointtoolstest
