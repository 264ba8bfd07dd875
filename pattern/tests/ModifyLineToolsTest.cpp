// The modify-line tool (修改线条) played through the pattern view: a free line's end dragged with
// the mouse, or with four right arrows (0.4 mm) and End; a curve's node refused on a node next to
// it; a pattern piece's corner edited twice, each edit one undo step replacing the piece, with the
// piece bar told each time; key points added to and deleted from curves (a curve of three nodes
// and the end nodes refusing), in a piece too; the line-base byte of the document's entity left
// alone at the pick; the preview, its point markers and the recorded pointer; a right click, a
// double click, the prompts, and the command from the program's 编辑 menu and drawing toolbar.
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "bars/PieceBar.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace modifylinetoolstest {

constexpr unsigned kModifyLine = 32836;

// A piece's record beside its slot, as it is without the pick mark of the element being edited
// (the mark goes before the next edit records the piece).
std::vector<uint8_t> RecordUnpicked(CDrawObj* piece, CDrawObj* element)
{
    const uint32_t state = element->m_dwState;
    element->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
    std::vector<uint8_t> bytes = RecordBesideSlot(piece);
    element->m_dwState = state;
    return bytes;
}

using Pts = std::vector<FloatPoint>;

Pts PointsOf(const CDrawObj* e)
{
    Pts out;
    for (int i = 0; i < e->GetPointCount(); ++i)
        out.push_back({e->GetPointX(i), e->GetPointY(i)});
    return out;
}

void ExpectPointsNear(const Pts& got, const Pts& want, float tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "point " << i);
        EXPECT_NEAR(got[i].x, want[i].x, tol);
        EXPECT_NEAR(got[i].y, want[i].y, tol);
    }
}

CDrawCurve* MakeCurve(const Pts& nodes)
{
    auto* curve = new CDrawCurve;
    for (const FloatPoint& p : nodes)
        curve->AppendNode(p.x, p.y, 1.0f, false);
    curve->RecomputeSpline();
    curve->m_dwState |= DOS_VALID;
    return curve;
}

// What the stand-in piece bar was told.
struct SyncCall {
    int mode; // 0: an element's point moved; 1, 2: a key point inserted, removed
    int entityIndex, pointIndex;
    float x, y;
    std::vector<uint8_t> basePiece; // the base piece's record (beside its slot) at the call
};

class ModifyLineToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previousMove = CPieceBar::SetSyncElementPointMoveHandler(
            [this](int entity, int point, float x, float y, CDrawPiece& base) {
                m_sync.push_back({0, entity, point, x, y, RecordBesideSlot(&base)});
            });
        m_previousModify = CPieceBar::SetSyncLineModifyHandler(
            [this](int mode, int entity, int point, CDrawPiece& base, float x, float y) {
                m_sync.push_back({mode, entity, point, x, y, RecordBesideSlot(&base)});
            });
    }
    void TearDown() override
    {
        CPieceBar::SetSyncElementPointMoveHandler(std::move(m_previousMove));
        CPieceBar::SetSyncLineModifyHandler(std::move(m_previousModify));
        m_sync.clear();
        CToolTest::TearDown();
    }

    // The tool started and the element under (x, y) picked.
    void Pick(float x, float y)
    {
        Start(kModifyLine);
        Click(x, y);
        ASSERT_EQ(Step(), 1);
        Prompts();
    }
    void Key(unsigned vk) { m_h->Play({{Do::KeyUp, static_cast<float>(vk), 0.0f}}); }
    // The element the next edit applies to.
    CDrawObj* Edited() { return Doc().GetSelectionCount() > 0 ? Doc().GetSelectedAt(0) : nullptr; }
    // The only pattern piece of the document.
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                return static_cast<CDrawPiece*>(e);
        return nullptr;
    }
    CDrawPiece* AddSquarePiece()
    {
        CDrawPiece* piece = MakePiece(-50, -50, 100, 100);
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }

    std::vector<SyncCall> m_sync;
    CPieceBar::SyncElementPointMoveHandler m_previousMove;
    CPieceBar::SyncLineModifyHandler m_previousModify;
};

// ---- The prompts ----

TEST(ModifyLineToolsPromptTest, StepsZeroAndOneShowTheirPromptsAndTheDragShowsTheNameAlone)
{
    struct Case {
        int step;
        const char* text;
        int mode;
    };
    const Case cases[] = {
        {0, "修改线条     选择要修改造型的线条", 0},
        {1, "修改线条     选择要修改的点,拖动进行修改；双击结束;或右键弹出选择菜单；方向键微调，End或左键确定。", 0},
        {2, "修改线条", -1},
        {3, "修改线条", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int mode = -2;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(kModifyLine), c.step, mode), c.text);
        EXPECT_EQ(mode, c.mode);
    }
    EXPECT_EQ(CommandName(kModifyLine), "修改线条");
}

TEST_F(ModifyLineToolsTest, ActivationPickGrabAndDropPostTheirPromptsAndAMissLeavesTheStep)
{
    CDrawLine* line = AddLine(-50, 0, 50, 0);
    View().ModifyLineMode = 2;
    View().ModifyLineState = 0;
    Command(kModifyLine);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kModifyLine, 0)}));
    EXPECT_EQ(m_h->PromptText(), "修改线条     选择要修改造型的线条");
    // The activation starts dragging points, with the element's own image still shown.
    EXPECT_EQ(View().ModifyLineMode, 0);
    EXPECT_EQ(View().ModifyLineState, 1);
    EXPECT_EQ(View().ToolCursor, 1);
    Click(0, 40);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompts(), std::vector<Message>{});

    Click(-20, 2);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kModifyLine, 1)}));
    EXPECT_EQ(View().ToolCursor, 3);
    EXPECT_EQ(Edited(), line);
    EXPECT_TRUE(line->m_dwState & DOS_PICKED);
    // The pick keeps a copy of the line on the pick stack.
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(SegmentOf(Doc().TopPicked(kModifyLine)), (Segment{-50, 0, 50, 0}));

    // No point within 20 pixels in x and y: nothing.
    Click(0, 0);
    Click(29, 0);
    Click(50, 21);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), std::vector<Message>{});
    Click(69, 19);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kModifyLine, 2)}));
    EXPECT_EQ(m_h->PromptText(), "修改线条");
    Click(70, 20);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kModifyLine, 1)}));
    EXPECT_EQ(View().ModifyLineState, 0);
}

// ---- Dragging a point of a free line ----

// The line from (-50, 0) to (50, 0): the grab takes the first defining point whose x and y both
// lie within 20 of the pointer, the drop puts it at the pointer; the edited line takes the old
// one's slot as one undo step, and is the element of the next edit.
TEST_F(ModifyLineToolsTest, ADraggedPointOfAFreeLineGoesWhereTheDropIsAsOneUndoStep)
{
    struct Case {
        const char* name;
        Segment line;
        FloatPoint grab, drop;
        Segment want;
    };
    const Case cases[] = {
        {"the end", {-50, 0, 50, 0}, {45, 5}, {60, 30}, {-50, 0, 60, 30}},
        {"the start", {-50, 0, 50, 0}, {-69, -19}, {-40, -40}, {-40, -40, 50, 0}},
        // Both ends lie within 20 of (5, 0): the start comes first.
        {"the first of two", {0, 0, 10, 0}, {5, 0}, {0, 30}, {0, 30, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CDrawLine* other = AddLine(-100, -100, -60, -100);
        CDrawLine* line = AddLine(c.line.x0, c.line.y0, c.line.x1, c.line.y1);
        const auto before = RecordBesideSlot(line);
        const int steps = UndoCount();
        Pick((c.line.x0 + c.line.x1) / 2, (c.line.y0 + c.line.y1) / 2);
        Click(c.grab.x, c.grab.y);
        ASSERT_EQ(Step(), 2);
        Click(c.drop.x, c.drop.y);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(UndoCount(), steps + 1);
        const std::vector<CDrawObj*> now = Entities();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_EQ(now[0], other);
        EXPECT_NE(now[1], line);
        EXPECT_EQ(SegmentOf(now[1]), c.want);
        EXPECT_EQ(Edited(), now[1]);
        EXPECT_TRUE(now[1]->m_dwState & DOS_PICKED);
        EXPECT_EQ(Doc().GetPickedCount(), 1);
        // A free line tells the piece bar nothing.
        EXPECT_TRUE(m_sync.empty());

        View().OnEditUndo();
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{other, line}));
        EXPECT_EQ(RecordBesideSlot(line), before);
        View().OnEditRedo();
        EXPECT_EQ(SegmentOf(Entities()[1]), c.want);
        TearDown();
    }
}

// Four right arrows move the dragged point 0.4 mm to the right, each followed by the preview and
// the readout; End then puts it down where the arrows left it, as a click would.
TEST_F(ModifyLineToolsTest, FourRightArrowsMoveTheDraggedPointFourTenthsAndEndPutsItDown)
{
    AddLine(-50, 0, 50, 0);
    const int steps = UndoCount();
    Pick(0, 0);
    Click(50, 0);
    ASSERT_EQ(Step(), 2);
    Move(30, 10);
    CDrawObj* working = Doc().GetPickedAt(1);
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(SegmentOf(working), (Segment{-50, 0, 30, 10}));
    for (int i = 1; i <= 4; ++i) {
        Key(VK_RIGHT);
        EXPECT_NEAR(View().ModifyLineCursor.x, 30.0f + 0.1f * i, 1e-4f);
        EXPECT_EQ(View().ModifyLineCursor.y, 10.0f);
        EXPECT_NEAR(working->GetPointX(1), 30.0f + 0.1f * i, 1e-4f);
        EXPECT_EQ(working->GetPointY(1), 10.0f);
    }
    // The readout shows the moved pointer and its offset from the grab (50, 0).
    EXPECT_EQ(m_h->Readout(), "x: 30.4 y: 10.0 dx:-19.6 dy: 10.0");
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(UndoCount(), steps);
    Key(VK_END);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_EQ(Entities().size(), 1u);
    const Segment got = SegmentOf(Entities()[0]);
    EXPECT_EQ(got.x0, -50.0f);
    EXPECT_EQ(got.y0, 0.0f);
    EXPECT_NEAR(got.x1, 30.4f, 1e-4f);
    EXPECT_EQ(got.y1, 10.0f);
}

// The other arrows move the pointer their way (the model's y points up); End at step 1 is a click
// at the pointer: it grabs the point there.
TEST_F(ModifyLineToolsTest, EachArrowMovesThePointerItsWayAndEndAtStepOneGrabs)
{
    AddLine(-50, 0, 50, 0);
    Pick(0, 0);
    Move(45, 5);
    struct Case {
        unsigned vk;
        float dx, dy;
    };
    const Case cases[] = {{VK_LEFT, -0.1f, 0}, {VK_UP, 0, 0.1f}, {VK_DOWN, 0, -0.1f}, {VK_RIGHT, 0.1f, 0}};
    for (const Case& c : cases) {
        const FloatPoint before = View().ModifyLineCursor;
        Key(c.vk);
        EXPECT_NEAR(View().ModifyLineCursor.x, before.x + c.dx, 1e-5f) << c.vk;
        EXPECT_NEAR(View().ModifyLineCursor.y, before.y + c.dy, 1e-5f) << c.vk;
        EXPECT_EQ(View().LastMousePoint.x, View().ModifyLineCursor.x);
        EXPECT_EQ(View().LastMousePoint.y, View().ModifyLineCursor.y);
    }
    EXPECT_EQ(Step(), 1);
    Key(VK_END);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Doc().GetIndexArray()[0], 1);
}

// A drop on the line's other end would leave no line: the drag ends and nothing changes.
TEST_F(ModifyLineToolsTest, ADropThatWouldLeaveNoLineChangesNothing)
{
    CDrawLine* line = AddLine(-50, 0, 50, 0);
    const int steps = UndoCount();
    Pick(0, 0);
    Click(50, 0);
    Click(-50, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Entities(), std::vector<CDrawObj*>{line});
    EXPECT_EQ(SegmentOf(line), (Segment{-50, 0, 50, 0}));
    EXPECT_EQ(Edited(), line);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
}

// A curve's node dropped onto the node before or after it (within 0.5 in x and y, as the curve
// refuses a node appended so near) would put two of its nodes on one spot: the drag ends and
// nothing changes. A drop 0.6 away is an edit. The pointer goes to the drop with the mouse, then
// in tenths with the right arrow, and End puts the node down.
TEST_F(ModifyLineToolsTest, ACurvesNodeDroppedOntoTheNextOrThePreviousChangesNothing)
{
    const Pts nodes{{-80, 0}, {-20, 50}, {40, 0}, {90, 30}};
    struct Case {
        const char* name;
        FloatPoint pointer;
        int tenths;
        bool edits;
    };
    for (const Case& c :
         {Case{"onto the next node", {40, 0}, 0, false}, Case{"onto the previous node", {-80, 0}, 0, false},
          Case{"0.3 off the next node", {40, 0}, 3, false}, Case{"0.6 off the next node", {40, 0}, 6, true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        CDrawCurve* curve = MakeCurve(nodes);
        ASSERT_TRUE(Doc().AddObject(curve));
        const auto before = RecordBesideSlot(curve);
        const int steps = UndoCount();
        Pick(-20, 50);
        Click(-20, 50);
        ASSERT_EQ(Step(), 2);
        ASSERT_EQ(Doc().GetIndexArray()[0], 1);
        Move(c.pointer.x, c.pointer.y);
        for (int i = 0; i < c.tenths; ++i)
            Key(VK_RIGHT);
        Key(VK_END);
        EXPECT_EQ(Step(), 1);
        ASSERT_EQ(Entities().size(), 1u);
        if (c.edits) {
            EXPECT_EQ(UndoCount(), steps + 1);
            ExpectPointsNear(PointsOf(Entities()[0]), {{-80, 0}, {40.6f, 0}, {40, 0}, {90, 30}}, 1e-4f);
            EXPECT_EQ(Edited(), Entities()[0]);
        } else {
            EXPECT_EQ(UndoCount(), steps);
            EXPECT_EQ(Entities()[0], curve);
            EXPECT_EQ(Edited(), curve);
            EXPECT_EQ(Doc().GetPickedCount(), 1);
            curve->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
            EXPECT_EQ(RecordBesideSlot(curve), before);
        }
        TearDown();
    }
}

// ---- The line-base byte ----

// The pick leaves the document's line as it is: its line-base byte (0 here, saved with it) is set
// on the tool's copies only; the edited line carries it into the document through the undo step,
// and undo gives the old line back byte for byte.
TEST_F(ModifyLineToolsTest, ThePickLeavesTheLineBaseByteOfTheDocumentsLineAlone)
{
    CDrawLine* line = AddLine(-50, 0, 50, 0);
    line->m_bStretchable = 0;
    const auto before = CToolHarness::Bytes(line);
    const auto beside = RecordBesideSlot(line);
    Pick(0, 0);
    EXPECT_EQ(line->m_bStretchable, 0);
    EXPECT_EQ(static_cast<CDrawLineBase*>(Doc().TopPicked(kModifyLine))->m_bStretchable, 1);
    View().EndTool();
    EXPECT_EQ(CToolHarness::Bytes(line), before);

    Pick(0, 0);
    Click(50, 0);
    Click(50, 20);
    ASSERT_EQ(Entities().size(), 1u);
    CDrawObj* edited = Entities()[0];
    ASSERT_NE(edited, line);
    EXPECT_EQ(static_cast<CDrawLineBase*>(edited)->m_bStretchable, 1);
    EXPECT_EQ(line->m_bStretchable, 0);
    View().OnEditUndo();
    EXPECT_EQ(Entities(), std::vector<CDrawObj*>{line});
    EXPECT_EQ(RecordBesideSlot(line), beside);
}

// ---- A pattern piece ----

// The square piece's first outline element runs from (-50, -50) to (50, -50). Its end (the corner
// with the second element) is dragged to (60, -60), then its start to (-60, -40): each edit
// replaces the piece by an edited copy as one undo step, the second edit applies to the element
// inside the first copy, and the piece bar hears of each with the element's index 0, the point,
// the drop and the piece as it was before that edit.
TEST_F(ModifyLineToolsTest, APieceElementEditedTwiceIsTwoUndoStepsAndTheBarHearsOfEach)
{
    CDrawPiece* piece = AddSquarePiece();
    const auto original = RecordBesideSlot(piece);
    const int steps = UndoCount();
    Pick(0, -50);
    EXPECT_EQ(Edited(), piece->GetOutlineElement(0));
    EXPECT_EQ(View().ModifyLinePiece, piece);
    EXPECT_EQ(RecordBesideSlot(piece).size(), original.size());

    Click(52, -48);
    ASSERT_EQ(Step(), 2);
    Move(58, -58);
    Click(60, -60);
    EXPECT_EQ(UndoCount(), steps + 1);
    CDrawPiece* first = ThePiece();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, piece);
    EXPECT_EQ(View().ModifyLinePiece, first);
    EXPECT_EQ(SegmentOf(first->GetOutlineElement(0)), (Segment{-50, -50, 60, -60}));
    EXPECT_EQ(SegmentOf(first->GetOutlineElement(1)), (Segment{50, -50, 50, 50}));
    EXPECT_EQ(Edited(), first->GetOutlineElement(0));
    ASSERT_EQ(m_sync.size(), 1u);
    EXPECT_EQ(m_sync[0].mode, 0);
    EXPECT_EQ(m_sync[0].entityIndex, 0);
    EXPECT_EQ(m_sync[0].pointIndex, 1);
    EXPECT_EQ(m_sync[0].x, 60.0f);
    EXPECT_EQ(m_sync[0].y, -60.0f);
    EXPECT_EQ(m_sync[0].basePiece, original);
    const auto firstBytes = RecordUnpicked(first, Edited());

    Click(-50, -50);
    ASSERT_EQ(Step(), 2);
    Click(-60, -40);
    EXPECT_EQ(UndoCount(), steps + 2);
    CDrawPiece* second = ThePiece();
    ASSERT_NE(second, first);
    EXPECT_EQ(SegmentOf(second->GetOutlineElement(0)), (Segment{-60, -40, 60, -60}));
    EXPECT_EQ(SegmentOf(second->GetOutlineElement(3)), (Segment{-50, 50, -50, -50}));
    ASSERT_EQ(m_sync.size(), 2u);
    EXPECT_EQ(m_sync[1].mode, 0);
    EXPECT_EQ(m_sync[1].entityIndex, 0);
    EXPECT_EQ(m_sync[1].pointIndex, 0);
    EXPECT_EQ(m_sync[1].x, -60.0f);
    EXPECT_EQ(m_sync[1].y, -40.0f);
    EXPECT_EQ(m_sync[1].basePiece, firstBytes);

    // Undo takes the edits back one at a time, to the piece as it was recorded.
    View().OnEditUndo();
    EXPECT_EQ(ThePiece(), first);
    EXPECT_EQ(RecordBesideSlot(first), firstBytes);
    View().OnEditUndo();
    EXPECT_EQ(ThePiece(), piece);
    EXPECT_EQ(Entities().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(piece), original);
    EXPECT_EQ(UndoCount(), steps);
}

// An inner curve of a piece under the pointer is edited rather than the outline element: a key
// point added (the bar told mode 1, the curve's index 4, the new node's index and place), then one
// deleted (mode 2, the node's index and the pointer).
TEST_F(ModifyLineToolsTest, KeyPointsOfAPiecesInnerCurveAreAddedAndDeletedAndTheBarTold)
{
    CDrawPiece* piece = MakePiece(-50, -50, 100, 100);
    piece->AddInnerEntity(MakeCurve({{-50, 0}, {0, 30}, {50, 0}}), 0);
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    ASSERT_EQ(piece->GetEntity(4), piece->GetInnerEntity(0));
    const auto original = RecordBesideSlot(piece);
    const int steps = UndoCount();
    // (-50, 0) lies on the outline's fourth element and on the curve's start: the curve wins.
    Pick(-50, 0);
    EXPECT_EQ(Edited(), piece->GetInnerEntity(0));

    const auto* curve = static_cast<const CDrawCurve*>(piece->GetInnerEntity(0));
    // The pixel nearest the middle of the second segment.
    const FloatPoint mid = curve->PointAtParameter(1.5f);
    const FloatPoint click{std::round(mid.x), std::round(mid.y)};
    View().ModifyLineMode = 1;
    Click(click.x, click.y);
    EXPECT_EQ(View().ModifyLineMode, 0);
    EXPECT_EQ(UndoCount(), steps + 1);
    CDrawPiece* added = ThePiece();
    ASSERT_NE(added, piece);
    const Pts nodes = PointsOf(added->GetInnerEntity(0));
    ASSERT_EQ(nodes.size(), 4u);
    const FloatPoint node = nodes[2];
    ExpectPointsNear(nodes, {{-50, 0}, {0, 30}, click, {50, 0}}, 1.0f);
    EXPECT_EQ(nodes[1].x, 0.0f);
    EXPECT_EQ(nodes[1].y, 30.0f);
    // The new node lies on the curve as it was.
    EXPECT_NEAR(curve->GetLengthToXY(node.x, node.y, false), 0.0f, 1e-2f);
    EXPECT_EQ(Edited(), added->GetInnerEntity(0));
    ASSERT_EQ(m_sync.size(), 1u);
    EXPECT_EQ(m_sync[0].mode, 1);
    EXPECT_EQ(m_sync[0].entityIndex, 4);
    EXPECT_EQ(m_sync[0].pointIndex, 2);
    EXPECT_EQ(m_sync[0].x, node.x);
    EXPECT_EQ(m_sync[0].y, node.y);
    EXPECT_EQ(m_sync[0].basePiece, original);
    const auto addedBytes = RecordUnpicked(added, Edited());

    View().ModifyLineMode = 2;
    Click(3, 27);
    EXPECT_EQ(UndoCount(), steps + 2);
    CDrawPiece* deleted = ThePiece();
    ExpectPointsNear(PointsOf(deleted->GetInnerEntity(0)), {{-50, 0}, node, {50, 0}}, 0.0f);
    EXPECT_EQ(View().ModifyLineMode, 2);
    ASSERT_EQ(m_sync.size(), 2u);
    EXPECT_EQ(m_sync[1].mode, 2);
    EXPECT_EQ(m_sync[1].entityIndex, 4);
    EXPECT_EQ(m_sync[1].pointIndex, 1);
    EXPECT_EQ(m_sync[1].x, 3.0f);
    EXPECT_EQ(m_sync[1].y, 27.0f);
    EXPECT_EQ(m_sync[1].basePiece, addedBytes);

    View().OnEditUndo();
    View().OnEditUndo();
    EXPECT_EQ(ThePiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), original);
}

// The piece of an edit is the view's own: a free line picked in another window meanwhile leaves
// it, and the next edit still replaces this window's piece.
TEST_F(ModifyLineToolsTest, EachViewKeepsThePieceOfItsOwnEdit)
{
    CDrawPiece* piece = AddSquarePiece();
    const int steps = UndoCount();
    Pick(0, -50);
    EXPECT_EQ(View().ModifyLinePiece, piece);

    CToolHarness other;
    other.Doc().AddObject(new CDrawLine(-50, 0, 50, 0));
    other.View().OnCmdMsg(kModifyLine, nullptr);
    toolharness::Click(other, 0, 0);
    ASSERT_EQ(other.Doc().GetStep(kModifyLine), 1);
    EXPECT_EQ(other.View().ModifyLinePiece, nullptr);

    Click(50, -50);
    Click(60, -60);
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_NE(ThePiece(), piece);
    EXPECT_EQ(SegmentOf(ThePiece()->GetOutlineElement(0)), (Segment{-50, -50, 60, -60}));
    EXPECT_EQ(View().ModifyLinePiece, ThePiece());
}

// ---- Key points of a free curve ----

// A key point goes into the segment under the pointer, at the pointer put onto the curve; the
// tool drags again afterwards. A pointer off the curve (more than 10), too near a node (less
// than 5) or on an element that is not a curve adds nothing.
TEST_F(ModifyLineToolsTest, AKeyPointGoesIntoTheSegmentUnderThePointer)
{
    CDrawCurve* curve = MakeCurve({{-60, 0}, {0, 40}, {60, 0}});
    ASSERT_TRUE(Doc().AddObject(curve));
    CDrawLine* line = AddLine(-60, -80, 60, -80);
    const auto before = RecordBesideSlot(curve);
    const int steps = UndoCount();
    Pick(0, 40);
    View().ModifyLineMode = 1;
    // Refused: far off the curve, 1.4 from the node (0, 40).
    Click(0, 80);
    const FloatPoint nearNode = curve->PointAtParameter(1.02f);
    Click(std::round(nearNode.x), std::round(nearNode.y));
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(View().ModifyLineMode, 1);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), std::vector<Message>{});

    const FloatPoint mid = curve->PointAtParameter(0.5f);
    const FloatPoint click{std::round(mid.x), std::round(mid.y)};
    Click(click.x, click.y);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(View().ModifyLineMode, 0);
    EXPECT_EQ(Step(), 1);
    // The prompt of step 1 shows again, now for dragging.
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kModifyLine, 1)}));
    std::vector<CDrawObj*> now = Entities();
    ASSERT_EQ(now.size(), 2u);
    ASSERT_NE(now[0], curve);
    // The node goes into the first segment, at the click put onto the curve.
    const Pts nodes = PointsOf(now[0]);
    ExpectPointsNear(nodes, {{-60, 0}, click, {0, 40}, {60, 0}}, 1.0f);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_NEAR(curve->GetLengthToXY(nodes[1].x, nodes[1].y, false), 0.0f, 1e-2f);
    EXPECT_EQ(Edited(), now[0]);
    EXPECT_TRUE(m_sync.empty());
    View().OnEditUndo();
    EXPECT_EQ(RecordBesideSlot(curve), before);

    // A straight line takes no key point.
    View().EndTool();
    Pick(0, -80);
    View().ModifyLineMode = 1;
    Click(20, -80);
    EXPECT_EQ(UndoCount(), steps);
    ExpectPointsNear(PointsOf(line), {{-60, -80}, {60, -80}}, 0.0f);
}

// Deleting: the inner node under the pointer (within 10) goes and the tool stays in delete mode;
// the end nodes stay, and a curve of three nodes refuses every deletion.
TEST_F(ModifyLineToolsTest, KeyPointsAreDeletedButNotTheEndsNorFromACurveOfThree)
{
    ASSERT_TRUE(Doc().AddObject(MakeCurve({{-80, 0}, {-40, 30}, {0, 40}, {40, 30}, {80, 0}})));
    const int steps = UndoCount();
    Pick(0, 40);
    View().ModifyLineMode = 2;
    Click(-80, 0);
    Click(82, 2);
    Click(-40, 41);
    EXPECT_EQ(UndoCount(), steps);

    Click(-35, 36);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(View().ModifyLineMode, 2);
    EXPECT_EQ(Step(), 1);
    ExpectPointsNear(PointsOf(Edited()), {{-80, 0}, {0, 40}, {40, 30}, {80, 0}}, 0.0f);

    Click(40, 30);
    EXPECT_EQ(UndoCount(), steps + 2);
    ExpectPointsNear(PointsOf(Edited()), {{-80, 0}, {0, 40}, {80, 0}}, 0.0f);

    // Three nodes: the middle one stays.
    Click(0, 40);
    EXPECT_EQ(UndoCount(), steps + 2);
    ExpectPointsNear(PointsOf(Edited()), {{-80, 0}, {0, 40}, {80, 0}}, 0.0f);
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Entities()[0], Edited());
}

// The tool's pop-up menu chooses what its clicks do: a right click opens it over the running
// tool, 增加关键点 and 删除关键点 switch the next clicks to adding and deleting key points, 修改曲线
// back to dragging, and 退出 leaves the tool with the mode back at dragging.
TEST_F(ModifyLineToolsTest, ItsPopUpMenuSwitchesWhatTheClicksDoAndLeavesTheTool)
{
    ASSERT_TRUE(Doc().AddObject(MakeCurve({{-80, 0}, {-40, 30}, {0, 40}, {40, 30}, {80, 0}})));
    const int steps = UndoCount();
    Pick(0, 40);
    auto choose = [&](unsigned command) {
        CPopupMenuCapture capture(command);
        MoveAndRightClick(100, 100);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        EXPECT_NE(capture.m_shown[0].menu.FindItem(command), nullptr);
    };

    choose(ID_MODIFY_LINE_DELETE_POINTS);
    EXPECT_EQ(View().ModifyLineMode, 2);
    EXPECT_EQ(UndoCount(), steps);
    Click(-40, 30);
    EXPECT_EQ(UndoCount(), steps + 1);
    ExpectPointsNear(PointsOf(Edited()), {{-80, 0}, {0, 40}, {40, 30}, {80, 0}}, 0.0f);

    choose(ID_MODIFY_LINE_ADD_POINTS);
    EXPECT_EQ(View().ModifyLineMode, 1);
    const FloatPoint mid = static_cast<CDrawCurve*>(Edited())->PointAtParameter(2.5f);
    Click(std::round(mid.x), std::round(mid.y));
    EXPECT_EQ(UndoCount(), steps + 2);
    EXPECT_EQ(PointsOf(Edited()).size(), 5u);

    choose(ID_MODIFY_LINE_CURVE);
    EXPECT_EQ(View().ModifyLineMode, 0);
    choose(ID_MODIFY_LINE_DELETE_POINTS);
    choose(ID_MODIFY_LINE_EXIT);
    EXPECT_EQ(View().ModifyLineMode, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 2);
}

// ---- The preview ----

// While a point is dragged the working copy's point and the rubber line's end follow the pointer
// (the copy of the pick stays as it was) and the marker shows in green; in modes 1 and 2 the
// pointer is only recorded.
TEST_F(ModifyLineToolsTest, ThePreviewMovesTheWorkingCopyAndTheRubberLineAndRecordsThePointer)
{
    AddLine(-50, 0, 50, 0);
    Pick(0, 0);
    // The pick marks the line's points in green.
    const QImage picked = Grab();
    const CPoint start = m_h->Client(-50, 0);
    bool green = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            green = green || (picked.pixel(start.x + dx, start.y + dy) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_TRUE(green);

    Move(30, 30);
    EXPECT_EQ(View().ModifyLineCursor.x, 30.0f);
    EXPECT_EQ(View().ModifyLineCursor.y, 30.0f);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    Click(-45, 5);
    ASSERT_EQ(Doc().GetPickedCount(), 3);
    for (FloatPoint p : {FloatPoint{-40, 20}, FloatPoint{-30, 35}}) {
        Move(p.x, p.y);
        EXPECT_EQ(SegmentOf(Doc().GetPickedAt(0)), (Segment{-50, 0, 50, 0}));
        EXPECT_EQ(SegmentOf(Doc().GetPickedAt(1)), (Segment{p.x, p.y, 50, 0}));
        EXPECT_EQ(SegmentOf(Doc().GetPickedAt(2)), (Segment{-45, 5, p.x, p.y}));
    }
    const QImage dragged = Grab();
    const CPoint marker = m_h->Client(-30, 35);
    green = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            green = green || (dragged.pixel(marker.x + dx, marker.y + dy) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_TRUE(green);

    View().ModifyLineMode = 1;
    Move(10, 10);
    EXPECT_EQ(View().ModifyLineCursor.x, 10.0f);
    EXPECT_EQ(SegmentOf(Doc().GetPickedAt(1)), (Segment{-30, 35, 50, 0}));
}

// ---- Right click and double click ----

// A right click changes nothing at any step (the tool's pop-up menu has it).
TEST_F(ModifyLineToolsTest, ARightClickChangesNothing)
{
    for (int step : {0, 1, 2}) {
        SCOPED_TRACE(step);
        SetUp();
        CDrawLine* line = AddLine(-50, 0, 50, 0);
        const int steps = UndoCount();
        Start(kModifyLine);
        if (step >= 1)
            Click(0, 0);
        if (step == 2)
            Click(50, 0);
        ASSERT_EQ(Step(), step);
        const int picked = Doc().GetPickedCount();
        Prompts();
        MoveAndRightClick(50, 0);
        EXPECT_EQ(View().CurrentCommand, kModifyLine);
        EXPECT_EQ(Step(), step);
        EXPECT_EQ(Doc().GetPickedCount(), picked);
        EXPECT_EQ(Prompts(), std::vector<Message>{});
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(SegmentOf(line), (Segment{-50, 0, 50, 0}));
        TearDown();
    }
}

// A double click sets step 3 with its prompt and ends the tool; the line is left as it was.
TEST_F(ModifyLineToolsTest, ADoubleClickEndsTheTool)
{
    CDrawLine* line = AddLine(-50, 0, 50, 0);
    const auto before = CToolHarness::Bytes(line);
    const int steps = UndoCount();
    Pick(0, 0);
    m_h->Play({{Do::Move, 0, 40}, {Do::DoubleClick, 0, 40}});
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kModifyLine, 3), Prompt(0, 0)}));
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().ToolClickHandler, nullptr);
    EXPECT_EQ(View().ModifyLinePiece, nullptr);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(CToolHarness::Bytes(line), before);
}

// ---- The screen ----

// The square piece's corner (50, -50) dragged towards (80, -75): the element in green with its
// markers and the rubber line from the grab. With MODIFY_LINE_PICTURE naming a file, the view and
// the command bar are written there.
TEST_F(ModifyLineToolsTest, APieceCornerDraggedShowsTheElementAndTheRubberLine)
{
    AddSquarePiece();
    Doc().UpdateAllViews();
    Pick(0, -50);
    const QImage before = Grab();
    Click(50, -50);
    m_h->Play({{Do::Move, 60, -60}, {Do::Move, 70, -68}, {Do::Move, 80, -75}});
    const QImage during = Grab();
    EXPECT_NE(during, before);
    const CPoint end = m_h->Client(80, -75);
    bool green = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            green = green || (during.pixel(end.x + dx, end.y + dy) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_TRUE(green);
    EXPECT_TRUE(m_h->WritePictureIfAsked("MODIFY_LINE_PICTURE", during));
}

// ---- What the window shows after an edit ----

// A repaint after an edit shows the edited shapes, and after an undo or a redo the shapes it gives
// back, though the pieces, curves and arcs keep what they looked like from one repaint to the
// next: each picture is the one that a fresh window makes of copies of the entities (a copy keeps
// nothing of what was painted), in the same states.
TEST_F(ModifyLineToolsTest, TheRepaintAfterAnEditAnUndoOrARedoShowsTheShapesTheyLeave)
{
    CDrawPiece* piece = MakePiece(-50, -50, 100, 100);
    piece->AddInnerEntity(MakeCurve({{-40, 0}, {0, 30}, {40, 0}}), 0);
    piece->AddInnerEntity(new CDrawArc(-30, -30, 0, -20, 30, -30), 0);
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    ASSERT_TRUE(Doc().AddObject(MakeCurve({{-80, 70}, {-20, 90}, {40, 70}, {90, 85}})));
    Doc().UpdateAllViews();
    Grab();
    // What the window shows, with copies of the entities and their states.
    struct Shown {
        const char* name;
        QImage picture;
        std::vector<std::pair<std::unique_ptr<CDrawObj>, uint32_t>> copies;
    };
    std::vector<Shown> shown;
    auto look = [&](const char* name) {
        Shown s{name, Grab(), {}};
        for (CDrawObj* e : Entities())
            s.copies.emplace_back(CloneObject(e), e->m_dwState);
        shown.push_back(std::move(s));
    };
    // Each edit drags a node of a curve to a new place and ends the tool.
    auto drag = [&](FloatPoint from, FloatPoint to) {
        const int steps = UndoCount();
        Pick(from.x, from.y);
        Click(from.x, from.y);
        ASSERT_EQ(Step(), 2);
        Move(to.x, to.y);
        Click(to.x, to.y);
        m_h->Play({{Do::Move, to.x, to.y}, {Do::DoubleClick, to.x, to.y}});
        ASSERT_EQ(View().CurrentCommand, 0u);
        ASSERT_EQ(UndoCount(), steps + 1);
    };
    look("as drawn");
    drag({-20, 90}, {-20, 60});
    look("the free curve edited");
    drag({0, 30}, {0, 10});
    look("the piece's curve edited");
    m_h->Frame().RouteCommand(ID_EDIT_UNDO, nullptr);
    look("the piece's edit undone");
    m_h->Frame().RouteCommand(ID_EDIT_UNDO, nullptr);
    look("both undone");
    m_h->Frame().RouteCommand(ID_EDIT_REDO, nullptr);
    look("the free curve's edit redone");

    EXPECT_NE(shown[1].picture, shown[0].picture);
    EXPECT_NE(shown[2].picture, shown[1].picture);
    for (Shown& s : shown) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        for (auto& [copy, state] : s.copies) {
            CDrawObj* e = copy.release();
            ASSERT_TRUE(Doc().AddObject(e));
            e->m_dwState = state;
        }
        Doc().UpdateAllViews();
        EXPECT_EQ(Grab(), s.picture);
    }
}

// ---- The program ----

TEST(ModifyLineToolsProgramTest, TheCommandRunsFromTheEditMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kModifyLine});
}

} // namespace modifylinetoolstest
