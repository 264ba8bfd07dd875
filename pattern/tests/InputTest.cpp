// The pattern view's input: clicks and moves through the snap engine with its marker, Shift and
// Ctrl, the readout in the display unit, the grain-line drag and its undo, the piece tip, the
// wheel, the typed points and numbers of the command bar, and box selection.
#include "Dialog.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "arcs/DrawArc.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"
#include "windows/DataTipWnd.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace toolharness;

static bool operator==(FloatPoint a, FloatPoint b)
{
    return a.x == b.x && a.y == b.y;
}
static bool operator!=(FloatPoint a, FloatPoint b)
{
    return !(a == b);
}

namespace {

constexpr unsigned kTool = 32779; // a drawing command run by the stand-in tool (its prompts: the name only)

uintptr_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_h = std::make_unique<CToolHarness>();
    }
    void TearDown() override
    {
        View().DataTip->Hide();
        m_h.reset();
        shelltest::ResetProgramState();
    }
    CTestView& View() { return m_h->View(); }
    CDesignDoc& Doc() { return m_h->Doc(); }
    void Command(unsigned id) { View().OnCmdMsg(id, nullptr); }
    void StartTool()
    {
        View().AddStandIn(kTool);
        Command(kTool);
        m_h->TakeMessages();
    }
    CDrawLine* AddLine(float x0, float y0, float x1, float y1)
    {
        auto* line = new CDrawLine(x0, y0, x1, y1);
        Doc().AddObject(line);
        return line;
    }
    CCommandBar& Bar() { return *m_h->Frame().m_wndCommandBar; }
    QImage Grab() { return View().viewport()->grab().toImage(); }

    std::unique_ptr<CToolHarness> m_h;
};

} // namespace

// ---- Snapped clicks and moves ----

TEST_F(InputTest, MovesShowTheMarkerWhichHoldsTheCursorAndTheClickTakesItsPoint)
{
    AddLine(0, 0, 100, 0);
    StartTool();
    Command(488); // end points
    m_h->Play({{Do::Move, 3, 2}});
    EXPECT_EQ(View().LastSnapType, SNAP_ENDPOINT);
    EXPECT_EQ(View().SnapMarkerShown, 1);
    EXPECT_EQ(View().SnapMarkerPoint, (FloatPoint{0, 0}));
    // The readout shows the snapped point.
    EXPECT_EQ(m_h->Readout(), "x:  0.0 y:  0.0 dx:  0.0 dy:  0.0");
    // Within 16 pixels of the marker nothing happens, not even the readout.
    m_h->Play({{Do::Move, 15, -15}});
    EXPECT_EQ(View().SnapMarkerShown, 1);
    EXPECT_EQ(m_h->Readout(), "x:  0.0 y:  0.0 dx:  0.0 dy:  0.0");
    // The click there takes the marker's point.
    m_h->Play({{Do::Release, 15, -15}});
    ASSERT_EQ(View().m_calls.size(), 1u);
    EXPECT_EQ(View().m_calls[0], (CTestView::Call{TOOL_LCLICK, 0, 0}));
    EXPECT_EQ(View().SnapMarkerShown, 0);
    EXPECT_EQ(View().LastPoint, (FloatPoint{0, 0}));
    // Moving 17 pixels away from a marker lets it go and the readout follows the cursor.
    m_h->Play({{Do::Move, 97, 1}});
    EXPECT_EQ(View().SnapMarkerPoint, (FloatPoint{100, 0}));
    m_h->Play({{Do::Move, 117, 1}});
    EXPECT_EQ(View().SnapMarkerShown, 0);
    EXPECT_EQ(m_h->Readout(), "x:117.0 y:  1.0 dx:117.0 dy:  1.0");
}

TEST_F(InputTest, ShiftHoldsTheClickOrthogonalAndCtrlLeavesItUnsnapped)
{
    AddLine(0, 0, 100, 0);
    StartTool();
    Command(488);
    m_h->Play({{Do::Release, 2, 1}}); // snapped to (0, 0)
    {
        CKeyStateOverride shift(Qt::ShiftModifier);
        // Farther from the last point across than up: horizontal.
        m_h->Play({{Do::Release, 60, 20}});
        // Exactly diagonal: vertical.
        m_h->Play({{Do::Release, 60, 80}});
    }
    {
        CKeyStateOverride ctrl(Qt::ControlModifier);
        m_h->Play({{Do::Move, 99, 2}});
        EXPECT_EQ(View().SnapMarkerShown, 0);
        m_h->Play({{Do::Release, 99, 2}});
    }
    const std::vector<CTestView::Call> expected = {
        {TOOL_LCLICK, 0, 0}, {TOOL_LCLICK, 60, 0}, {TOOL_LCLICK, 60, 80}, {TOOL_LCLICK, 99, 2}};
    EXPECT_EQ(View().m_calls, expected);
}

TEST_F(InputTest, AttachMarkerShowsOnEverySecondMoveAndOneShotModesAreUsedByOneClick)
{
    AddLine(0, 0, 200, 0);
    StartTool();
    Command(495); // attach
    m_h->Play({{Do::Move, 50, 3}});
    EXPECT_EQ(View().LastSnapType, SNAP_ATTACH);
    EXPECT_EQ(View().SnapMarkerShown, 1);
    m_h->Play({{Do::Move, 51, 3}});
    EXPECT_EQ(View().SnapMarkerShown, 0);
    Command(495);

    // A ratio of 0.25 on a 200 mm line, counted from the end nearer the click.
    Command(497);
    EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(0.25f), 0), -1);
    m_h->Play({{Do::Release, 160, 2}});
    ASSERT_EQ(View().m_calls.size(), 1u);
    EXPECT_EQ(View().m_calls[0], (CTestView::Call{TOOL_LCLICK, 150, 0}));
    EXPECT_EQ(View().SnapModes & SNAP_ONESHOT, 0u);
    // The next click is not snapped by the ratio.
    m_h->Play({{Do::Release, 160, 2}});
    EXPECT_EQ(View().m_calls[1], (CTestView::Call{TOOL_LCLICK, 160, 2}));
}

// With INPUT_SNAP_PICTURE naming a file, the view with the marker and the command bar below it
// are written there as a picture.
TEST_F(InputTest, MarkerOnTheWindowIsGoneAfterTheMoveAwayAndTheClick)
{
    AddLine(-50, -50, 50, 50);
    AddLine(-50, 50, 50, -50);
    AddLine(-120, -20, 150, -20);
    Doc().UpdateAllViews();
    StartTool();
    Command(492); // crossings
    m_h->Play({{Do::Release, -100, -80}}); // the tool's first point: its band follows the cursor
    const QImage before = Grab();
    m_h->Play({{Do::Move, 3, 4}});
    EXPECT_EQ(View().LastSnapType, SNAP_INTERSECTION);
    EXPECT_EQ(m_h->Readout(), "x:  0.0 y:  0.0 dx:100.0 dy: 80.0");
    const QImage marked = Grab();
    // The cross is drawn about the crossing's pixel, in yellow not-XOR-ed onto the picture.
    const CPoint c = m_h->Client(0, 0);
    EXPECT_NE(marked.pixel(c.x + 3, c.y + 3), before.pixel(c.x + 3, c.y + 3));
    EXPECT_NE(marked.pixel(c.x - 3, c.y + 3), before.pixel(c.x - 3, c.y + 3));
    EXPECT_EQ(marked.pixel(c.x + 8, c.y), before.pixel(c.x + 8, c.y));
    EXPECT_TRUE(m_h->WritePictureIfAsked("INPUT_SNAP_PICTURE", marked));
    // The band comes back where it was and the marker goes with the move away.
    m_h->Play({{Do::Move, 30, 3}});
    EXPECT_EQ(View().SnapMarkerShown, 0);
    const QImage away = Grab();
    m_h->Play({{Do::Move, 3, 4}, {Do::Move, 30, 3}});
    EXPECT_EQ(Grab(), away);
    // A right click on the marker takes it from the screen too: the tool keeps running, so no
    // repaint would.
    // (The band now runs from the crossing, the right click's point; the two arms of the cross
    // to the right lie off it, on the crossing lines.)
    m_h->Play({{Do::Move, 3, 4}, {Do::RightClick, 3, 4}});
    EXPECT_EQ(View().SnapMarkerShown, 0);
    EXPECT_EQ(View().CurrentCommand, kTool);
    const QImage clicked = Grab();
    EXPECT_EQ(clicked.pixel(c.x + 3, c.y + 3), before.pixel(c.x + 3, c.y + 3));
    EXPECT_EQ(clicked.pixel(c.x + 3, c.y - 3), before.pixel(c.x + 3, c.y - 3));
}

TEST_F(InputTest, ReadoutInCentimetres)
{
    Doc().m_nUnit = 1;
    StartTool();
    View().LastPoint = {100, 40};
    m_h->Play({{Do::Move, 125, 40}});
    EXPECT_EQ(m_h->Readout(), "x: 12.5 y:  4.0 dx:  2.5 dy:  0.0");
}

TEST_F(InputTest, WheelScrollReplaysTheMoveAtThePointer)
{
    StartTool();
    const CPoint c = m_h->Client(10, 10);
    CCursorPosOverride pointer(View().viewport()->mapToGlobal(QPoint(c.x, c.y)));
    m_h->Play({{Do::Move, 10, 10}});
    EXPECT_EQ(m_h->Readout(), "x: 10.0 y: 10.0 dx: 10.0 dy: 10.0");
    QWheelEvent wheel(QPointF(c.x, c.y), View().viewport()->mapToGlobal(QPointF(c.x, c.y)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View().viewport(), &wheel);
    // The picture moved under the pointer: the readout shows the model point now under it.
    const FloatPoint now = m_h->Model(c);
    EXPECT_NE(now, (FloatPoint{10, 10}));
    char expected[80];
    std::snprintf(expected, sizeof expected, "x:%5.1f y:%5.1f dx:%5.1f dy:%5.1f", double(now.x), double(now.y),
                  double(now.x), double(now.y));
    EXPECT_EQ(m_h->Readout(), expected);
}

TEST_F(InputTest, APickedEntityLightsUpAtOnceAndATextGetsItsMarker)
{
    Doc().AddObject(new CDrawLine(-80, 0, 80, 0));
    auto* text = new CDrawText;
    text->SetBox(0, 60, 40, 10, 0.0f, "AB");
    Doc().AddObject(text);
    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage before = Grab();
    const CPoint onLine = m_h->Client(40, 0);
    const CPoint textOrigin = m_h->Client(text->GetPointX(0), text->GetPointY(0));

    ASSERT_NE(View().PickEntity(40, 0, true, 0xFFFFFFFFu, 0), nullptr);
    const float midX = (text->GetPointX(0) + text->GetPointX(3)) / 2, midY = (text->GetPointY(0) + text->GetPointY(3)) / 2;
    ASSERT_EQ(View().PickEntity(midX, midY, true, 0xFFFFFFFFu, 0), text);
    // Drawn at once, with no repaint: the line in its selected look, the text with its marker.
    const QImage picked = Grab();
    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage repainted = Grab();
    EXPECT_NE(picked.pixel(onLine.x, onLine.y), before.pixel(onLine.x, onLine.y));
    EXPECT_EQ(picked.pixel(onLine.x, onLine.y), repainted.pixel(onLine.x, onLine.y));
    int markerPixels = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            markerPixels += picked.pixel(textOrigin.x + dx, textOrigin.y + dy) !=
                            repainted.pixel(textOrigin.x + dx, textOrigin.y + dy);
    EXPECT_GT(markerPixels, 0);

    // Deselected, the line is drawn at once in its own look again.
    ASSERT_NE(View().PickEntity(40, 0, false, 0xFFFFFFFFu, 0), nullptr);
    EXPECT_EQ(Grab().pixel(onLine.x, onLine.y), before.pixel(onLine.x, onLine.y));
}

// ---- Grain-line drag and the piece tip ----

TEST_F(InputTest, GrainLineDragMovesACopyAndIsOneUndoStep)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    piece->SetGrainLine(new CDrawGrainLine(50, 10, 50, 50));
    Doc().AddObject(piece);
    CEditRecord* added = Doc().GetUndoCurrent();
    ASSERT_EQ(piece->GetReferencePoint().GetPointX(0), 50.0f);
    ASSERT_EQ(piece->GetReferencePoint().GetPointY(0), 30.0f);

    View().PickEntity(50, 30, true, DOT_PIECE, 0);
    ASSERT_EQ(View().HighlightedPiece, piece);
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    // A release within 5 mm of the reference point of the selected piece starts the drag.
    View().OnLButtonUp(0, m_h->Client(52, 31));
    EXPECT_EQ(View().GrainDragActive, 1);
    EXPECT_EQ(View().GrainDragPoint, (FloatPoint{50, 30}));
    m_h->Play({{Do::Move, 60, 30}, {Do::Move, 70, 25}, {Do::Move, 300, 300}});
    // Mid-drag the document's piece is as it was; a move outside the outline moved nothing.
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
    EXPECT_EQ(View().GrainDragPoint, (FloatPoint{70, 25}));
    EXPECT_EQ(Doc().GetUndoCurrent(), added);

    View().OnLButtonUp(0, m_h->Client(70, 25));
    EXPECT_EQ(View().GrainDragActive, 0);
    EXPECT_EQ(View().HighlightedPiece, nullptr);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    auto* moved = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->m_pGrainLine, nullptr);
    EXPECT_EQ(moved->m_pGrainLine->GetPointX(0), 70.0f);
    EXPECT_EQ(moved->m_pGrainLine->GetPointY(0), 5.0f);
    EXPECT_EQ(moved->m_pGrainLine->GetPointX(1), 70.0f);
    EXPECT_EQ(moved->m_pGrainLine->GetPointY(1), 45.0f);
    EXPECT_EQ(moved->GetReferencePoint().GetPointX(0), 70.0f);
    EXPECT_EQ(moved->GetReferencePoint().GetPointY(0), 25.0f);
    EXPECT_EQ(moved->m_dwState & DOS_SELECTED, 0u);
    EXPECT_EQ(Doc().GetUndoCurrent()->Prev, added);

    Command(ID_EDIT_UNDO);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    CDrawObj* back = Doc().GetObjectAt(0);
    ASSERT_NE(back, nullptr);
    auto* backPiece = dynamic_cast<CDrawPiece*>(back);
    ASSERT_NE(backPiece, nullptr);
    EXPECT_EQ(backPiece->m_pGrainLine->GetPointX(0), 50.0f);
    EXPECT_EQ(backPiece->GetReferencePoint().GetPointX(0), 50.0f);
    EXPECT_EQ(Doc().GetUndoCurrent(), added);
}

TEST_F(InputTest, TipNamesThePieceUnderTheCursor)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    piece->SetGrainLine(new CDrawGrainLine(50, 10, 50, 50));
    piece->m_strName = Utf8ToGb("前片");
    piece->m_strSize = "M";
    piece->m_strMaterial = Utf8ToGb("面布");
    Doc().AddObject(piece);
    // Far from the reference point: no tip.
    m_h->Play({{Do::Move, 20, 30}});
    EXPECT_TRUE(View().DataTip->m_lines.empty());
    m_h->Play({{Do::Move, 52, 32}});
    EXPECT_EQ(View().DataTip->m_lines, (std::vector<std::string>{"名称：前片", "号型：M", "物料：面布"}));
}

// ---- Typed input ----

TEST_F(InputTest, TypedPointsAndNumbersInEveryDisplayUnit)
{
    struct Case {
        int unit;
        float factor; // typed value times factor gives millimetres
    };
    const Case cases[] = {{0, 1.0f}, {1, 10.0f}, {2, 25.4f}, {3, 33.333f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Doc().m_nUnit = c.unit;
        View().m_calls.clear();
        StartTool();
        View().LastPoint = {10, 20};
        // A point typed while no value is asked: millimetres, a click.
        EXPECT_EQ(View().SendMessage(WM_TYPEDORTHOPOINT, Bits(10), Bits(0)), -1);
        // A relative point: millimetres from the last point (step 1 now).
        EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(10), Bits(0)), -1);
        // An absolute point in the display unit.
        EXPECT_EQ(View().SendMessage(WM_TYPEDPOINT, Bits(12), Bits(5)), -1);
        // A number for the step the bar showed, in the display unit.
        const int step = Doc().GetStep(kTool);
        EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(3), intptr_t(kTool | (step << 16))), -1);
        // The same number once that step has passed: dropped.
        EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(3), intptr_t(kTool | ((step - 1) << 16))), 0);
        const std::vector<CTestView::Call> expected = {{TOOL_LCLICK, 10, 0},
                                                       {TOOL_TYPEDREL, 20, 0},
                                                       {TOOL_TYPEDABS, 12 * c.factor, 5 * c.factor},
                                                       {TOOL_TYPEDREL, 3 * c.factor, 0}};
        EXPECT_EQ(View().m_calls, expected);

        // A ratio stays as typed, a fixed length is converted.
        Command(497);
        EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(0.5f), 0), -1);
        EXPECT_EQ(View().TypedRatio, 0.5f);
        Command(496);
        EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(3), 0), -1);
        EXPECT_EQ(View().TypedFixedLength, 3 * c.factor);
        Command(496);
        View().EndTool();
    }
}

TEST_F(InputTest, TypedOrthogonalPointWithShift)
{
    StartTool();
    View().LastPoint = {10, 10};
    CKeyStateOverride shift(Qt::ShiftModifier);
    View().SendMessage(WM_TYPEDORTHOPOINT, Bits(40), Bits(20));
    View().SendMessage(WM_TYPEDORTHOPOINT, Bits(40 + 30), Bits(20 + 30)); // diagonal from (40, 10)
    const std::vector<CTestView::Call> expected = {{TOOL_LCLICK, 40, 10}, {TOOL_LCLICK, 40, 50}};
    EXPECT_EQ(View().m_calls, expected);
}

TEST_F(InputTest, RelativeSnapTakesOneTypedPointAtStepZero)
{
    // 平行线: a tool with no relative steps of its own.
    constexpr unsigned kParallel = 32777;
    View().AddStandIn(kParallel);
    Command(kParallel);
    Command(498);
    // Before the base point is clicked, a typed offset at step 0 is dropped.
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(5), Bits(5)), 0);
    Doc().SetStep(0, kParallel);
    View().OnLButtonUp(0, m_h->Client(10, 10));
    EXPECT_EQ(View().RelativeBasePending, 0);
    EXPECT_EQ(m_h->PromptText(), "请输入相对坐标");
    Doc().SetStep(0, kParallel);
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(5), Bits(-5)), -1);
    EXPECT_EQ(View().m_calls.back(), (CTestView::Call{TOOL_TYPEDREL, 15, 5}));
    EXPECT_EQ(View().SnapModes & SNAP_RELATIVE, 0u);
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(5), Bits(-5)), 0);
}

TEST_F(InputTest, ToolsWithRelativeStepsTakeTheBaseClickThemselves)
{
    // 直线, 曲线 and 任意点 turn the relative snap's base click into a step of their own.
    for (unsigned id : {32776u, 32783u, 32772u}) {
        SCOPED_TRACE(id);
        View().AddStandIn(id);
        Command(id);
        View().OnLButtonUp(0, m_h->Client(0, 0));
        Command(498);
        ASSERT_EQ(View().RelativeBasePending, 1);
        View().m_calls.clear();
        View().OnLButtonUp(0, m_h->Client(10, 10));
        EXPECT_EQ(View().m_calls, (std::vector<CTestView::Call>{{TOOL_LCLICK, 10, 10}}));
        EXPECT_EQ(View().RelativeBasePending, 1);
        EXPECT_NE(View().SnapModes & SNAP_RELATIVE, 0u);
        EXPECT_NE(m_h->PromptText(), "请输入相对坐标");
        Command(498);
        View().EndTool();
    }
}

TEST_F(InputTest, TheSimilarToolsKeptPointIsTheLastPoint)
{
    View().AddStandIn(32833, 1);
    Command(32833);
    View().OnLButtonUp(0, m_h->Client(10, 10)); // step 1
    ASSERT_EQ(View().LastPoint, (FloatPoint{10, 10}));
    // The tool keeps its reference point in entries 4 and 5.
    ASSERT_TRUE(Doc().AllocIndexArray(6));
    const float kept[2] = {7.5f, -3.0f};
    std::memcpy(Doc().GetIndexArray() + 4, kept, sizeof kept);
    View().OnLButtonUp(0, m_h->Client(30, 20));
    EXPECT_EQ(View().m_calls.back(), (CTestView::Call{TOOL_LCLICK, 30, 20}));
    EXPECT_EQ(View().LastPoint, (FloatPoint{7.5f, -3.0f}));
    // A short index array is not read beyond its end.
    ASSERT_TRUE(Doc().AllocIndexArray(2));
    View().OnLButtonUp(0, m_h->Client(40, 20));
    EXPECT_EQ(View().LastPoint, (FloatPoint{40, 20}));
}

TEST_F(InputTest, TypedPointWhereTheStepAsksForAValueIsRefused)
{
    // The stand-in reads a typed number at step 1 (a radius, say) and a point at the others.
    View().AddStandIn(kTool, 2, false, 1u << 1);
    Command(kTool);
    View().OnLButtonUp(0, m_h->Client(10, 10)); // step 1
    View().m_calls.clear();
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(30), Bits(0)), 0);
    EXPECT_TRUE(View().m_calls.empty());
    EXPECT_EQ(m_h->PromptText(), "此步需输入数值，不能输入坐标点");
    EXPECT_EQ(View().LastPoint, (FloatPoint{10, 10}));
    // The number itself arrives.
    EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(30), intptr_t(kTool | (1 << 16))), -1);
    EXPECT_EQ(View().m_calls, (std::vector<CTestView::Call>{{TOOL_TYPEDREL, 30, 0}}));
    // At a step that takes a point, the typed offset is the point, whatever the bar expects: a
    // TAB in the prompt allows a value there, it does not forbid a point.
    View().OnLButtonUp(0, m_h->Client(10, 10)); // step 2
    View().m_calls.clear();
    Bar().SetValueMode(1);
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(30), Bits(0)), -1);
    EXPECT_EQ(View().m_calls, (std::vector<CTestView::Call>{{TOOL_TYPEDREL, 40, 10}}));
    // A one-shot snap command puts the bar into value mode; a typed point still reaches the step.
    Bar().SetValueMode(0);
    Command(496);
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(5), Bits(5)), -1);
    EXPECT_EQ(View().m_calls.back(), (CTestView::Call{TOOL_TYPEDREL, 45, 15}));
}

TEST_F(InputTest, NonFiniteTypedValuesAreDropped)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f};
    StartTool();
    View().OnLButtonUp(0, m_h->Client(10, 10));
    View().m_calls.clear();
    Doc().m_nUnit = 1; // 3e38 cm is not a finite number of millimetres
    for (float f : bad) {
        SCOPED_TRACE(f);
        if (!std::isfinite(f)) {
            EXPECT_EQ(View().SendMessage(WM_TYPEDORTHOPOINT, Bits(f), Bits(0)), 0);
            EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, Bits(0), Bits(f)), 0);
        }
        EXPECT_EQ(View().SendMessage(WM_TYPEDPOINT, Bits(f), Bits(0)), 0);
        EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(f), intptr_t(kTool | (1 << 16))), 0);
        Command(496);
        EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(f), 0), 0);
        Command(497);
        if (!std::isfinite(f)) {
            EXPECT_EQ(View().SendMessage(WM_TYPEDSNAPVALUE, Bits(f), 0), 0);
        }
        Command(497);
    }
    EXPECT_TRUE(View().m_calls.empty());
    EXPECT_EQ(View().LastPoint, (FloatPoint{10, 10}));
    EXPECT_EQ(View().TypedFixedLength, -1.0f);
    EXPECT_EQ(View().TypedRatio, -1.0f);
}

// ---- Box selection ----

namespace {

bool Selected(const CDrawObj* e)
{
    return (e->m_dwState & DOS_SELECTED) != 0;
}

} // namespace

TEST_F(InputTest, WindowSelectsWhatLiesInsideCrossingAlsoWhatCrosses)
{
    CDrawLine* inside = AddLine(10, 10, 20, 20);
    CDrawLine* crossing = AddLine(15, 15, 80, 15);
    CDrawLine* through = AddLine(-20, 30, 80, 30); // both ends outside, across the box
    CDrawLine* hidden = AddLine(-20, 25, 80, 25);
    hidden->m_dwState |= DOS_HIDDEN;
    CDrawLine* hiddenInside = AddLine(12, 12, 18, 12);
    hiddenInside->m_dwState |= DOS_HIDDEN;
    auto* block = new CDrawBlock();
    block->AddChild(new CDrawLine(30, 10, 40, 10));
    block->AddChild(new CDrawLine(30, 20, 40, 20));
    Doc().AddObject(block);
    // An arc whose circle holds the whole box but whose span lies far from it.
    auto* arc = new CDrawArc(25, 25, 200, 3.1415927f, 3.1415927f * 1.5f);
    Doc().AddObject(arc);

    // Down and to the right (left < right): window.
    View().OnBoxSelect(CRect(0, 50, 50, 0));
    EXPECT_TRUE(Selected(inside));
    EXPECT_TRUE(Selected(block));
    EXPECT_TRUE(Selected(block->GetChild(0)));
    EXPECT_TRUE(Selected(block->GetChild(1)));
    EXPECT_FALSE(Selected(crossing));
    EXPECT_FALSE(Selected(through));
    EXPECT_FALSE(Selected(hidden));
    EXPECT_FALSE(Selected(hiddenInside));
    EXPECT_FALSE(Selected(arc));

    // Up and to the left (left > right): crossing.
    View().OnBoxSelect(CRect(50, 50, 0, 0));
    EXPECT_TRUE(Selected(crossing));
    EXPECT_TRUE(Selected(through));
    EXPECT_FALSE(Selected(hidden));
    EXPECT_FALSE(Selected(hiddenInside));
    EXPECT_FALSE(Selected(arc));
}

TEST_F(InputTest, CrossingSelectsAnArcThatPassesThroughTheBox)
{
    // Its three points lie outside the box, the curve between them passes through it.
    auto* arc = new CDrawArc(25, -100, 130, 1.2f, 1.9f);
    Doc().AddObject(arc);
    View().OnBoxSelect(CRect(50, 50, 0, 0));
    EXPECT_TRUE(Selected(arc));
}

TEST_F(InputTest, SmallBoxIsAClickAtThePointer)
{
    CDrawLine* line = AddLine(-50, 0, 50, 0);
    const CPoint c = m_h->Client(10, 1);
    CCursorPosOverride pointer(View().viewport()->mapToGlobal(QPoint(c.x, c.y)));
    View().OnBoxSelect(CRect(0, 4, 4, 0));
    EXPECT_TRUE(Selected(line));
}

// ---- The snap commands in the program's menu and toolbar ----

TEST(InputProgramTest, SnapCommandsWorkFromMenuAndToolbarWithTheirCheckMarks)
{
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();

        // Each command is a button of the snap toolbar and an item of 绘图 > 捕捉.
        QToolBar* bar = frame->GetToolBar(ID_VIEW_SNAP_TOOLBAR);
        ASSERT_NE(bar, nullptr);
        for (unsigned id = 488; id <= 499; ++id) {
            SCOPED_TRACE(id);
            QAction* action = frame->GetAction(id);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(bar->actions().contains(action));
            EXPECT_EQ(toolharness::LiveMenuItem(frame, {"绘图(&D)", "捕捉", QString::fromStdString(LoadString(id))}),
                      action);
        }

        struct Step {
            unsigned id;
            uint32_t modes; // the view's snap modes afterwards
        };
        const Step steps[] = {{488, SNAP_ENDPOINT},
                              {492, SNAP_ENDPOINT | SNAP_INTERSECTION},
                              {496, SNAP_ENDPOINT | SNAP_INTERSECTION | SNAP_FIXEDLENGTH},
                              {497, SNAP_ENDPOINT | SNAP_INTERSECTION | SNAP_RATIO},
                              {488, SNAP_INTERSECTION | SNAP_RATIO}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.id);
            frame->GetAction(s.id)->trigger();
            EXPECT_EQ(view->SnapModes, s.modes);
            frame->UpdateCommandUI();
            for (unsigned id = 488; id <= 499; ++id) {
                QAction* action = frame->GetAction(id);
                EXPECT_TRUE(action->isEnabled()) << id;
                EXPECT_EQ(action->isChecked(), (s.modes & (1u << (id - 488))) != 0) << id;
            }
        }
    }
}

TEST_F(InputTest, DocumentChangeDuringAGrainLineDragDropsTheCopy)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    piece->SetGrainLine(new CDrawGrainLine(50, 10, 50, 50));
    Doc().AddObject(piece);
    CEditRecord* added = Doc().GetUndoCurrent();
    View().PickEntity(50, 30, true, DOT_PIECE, 0);
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    View().OnLButtonUp(0, m_h->Client(50, 30));
    m_h->Play({{Do::Move, 60, 30}});
    ASSERT_EQ(View().GrainDragActive, 1);
    Doc().UpdateAllViews();
    EXPECT_EQ(View().GrainDragActive, 0);
    EXPECT_EQ(View().SnapMarkerShown, 0);
    // The next release starts over instead of putting a copy in the piece's place.
    View().OnLButtonUp(0, m_h->Client(60, 30));
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
    EXPECT_EQ(Doc().GetUndoCurrent(), added);
}
