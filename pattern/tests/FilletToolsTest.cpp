// The corner fillet tool (加圆角) played through the pattern view: the fillet of two straight lines
// at right angles in each quarter chosen by the picks (radius 10 about a centre 10√2 along the
// bisector), the lower limit 2 of the radius, the fillet between an arc and a line, a curve and a
// line, and a piece's edge and a line; a typed value, a right click and a click before any move
// adding nothing; the picked entities left as they were and one undo step removing the arc; its
// prompts; and the command run from the program's 编辑 menu.
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "bars/ColumnToolBar.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace toolharness;

namespace fillettoolstest {

constexpr unsigned kFillet = CDesignView::kFilletCommand;

using Bytes = std::vector<uint8_t>;

struct Pt {
    double x, y;
};

void ExpectAt(float x, float y, Pt want, double tol)
{
    EXPECT_NEAR(x, want.x, tol);
    EXPECT_NEAR(y, want.y, tol);
}

class FilletToolsTest : public CToolTest {
protected:
    // The arc the tool added: the document's last entity.
    const CDrawArc* AddedArc()
    {
        const std::vector<CDrawObj*> all = Entities();
        return all.empty() ? nullptr : dynamic_cast<const CDrawArc*>(all.back());
    }
    // The fillet's centre: the end of the bisector line at the bottom of the pick stack.
    Pt Centre()
    {
        const CDrawObj* bisector = Doc().GetPickedCount() == 4 ? Doc().GetPickedAt(0) : nullptr;
        return bisector ? Pt{bisector->GetPointX(1), bisector->GetPointY(1)} : Pt{NAN, NAN};
    }
    // The arc from foot1 through middle to foot2 about centre, within tol.
    void ExpectArc(const CDrawArc* arc, Pt foot1, Pt middle, Pt foot2, Pt centre, double radius, double tol)
    {
        ASSERT_NE(arc, nullptr);
        ASSERT_TRUE(arc->m_dwState & DOS_VALID);
        ASSERT_EQ(arc->GetPointCount(), 3);
        ExpectAt(arc->GetPointX(0), arc->GetPointY(0), foot1, tol);
        ExpectAt(arc->GetPointX(1), arc->GetPointY(1), middle, tol);
        ExpectAt(arc->GetPointX(2), arc->GetPointY(2), foot2, tol);
        ASSERT_TRUE(arc->HasCenter());
        ExpectAt(arc->GetCenterPoint()->x, arc->GetCenterPoint()->y, centre, tol);
        EXPECT_NEAR(arc->GetRadius(), radius, tol);
    }
};

TEST(FilletToolsPromptTest, EveryStepShowsItsPrompt)
{
    struct Case {
        int step;
        const char* text;
        int valueMode;
    };
    const Case cases[] = {
        {0, "加圆角     选择要加圆角线条1", 0},
        {1, "加圆角     选择加圆角的线条2", 0},
        {2, "加圆角     拖动进行修改     鼠标左键结束\t鼠标右键取消", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int mode = -2;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(kFillet), c.step, mode), c.text);
        EXPECT_EQ(mode, c.valueMode);
    }
    EXPECT_EQ(CommandName(kFillet), "加圆角");
}

// The lines y = 0 and x = 0 crossing at the origin, picked on their right and upper arms: the
// centre is the pointer's foot on the 45° bisector; the pointer at (20, 0) puts it at (10, 10),
// 10√2 from the corner, for radius 10 (shown) and the arc from (10, 0) on the first line through
// the point 10 from the centre towards the corner to (0, 10) on the second. The lines stay as they
// were; one undo step removes the arc alone.
TEST_F(FilletToolsTest, FilletOfTwoLinesAtRightAngles)
{
    CDrawLine* h = AddLine(-100, 0, 100, 0);
    CDrawLine* v = AddLine(0, -100, 0, 100);
    const Bytes hBytes = CToolHarness::Bytes(h), vBytes = CToolHarness::Bytes(v);
    const int stepsBefore = UndoCount();

    Command(kFillet);
    EXPECT_EQ(View().CurrentCommand, kFillet);
    EXPECT_EQ(View().ToolCursor, 1);
    EXPECT_EQ(View().MouseMode, CDrawView::MouseNone);
    m_h->TakeMessages();
    Click(50, 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kFillet, 1)}));
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    EXPECT_EQ(Doc().GetSelectedAt(0), h);
    EXPECT_TRUE(h->m_dwState & DOS_PICKED);
    Click(0, 50);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kFillet, 2)}));
    EXPECT_EQ(View().ToolCursor, 2);
    ASSERT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(Doc().GetSelectedAt(1), v);
    ASSERT_EQ(Doc().GetPickedCount(), 4);
    // The bisector a·x + b·y + c = 0 with (a, b) = (sin 45°, −cos 45°) through the corner.
    const int* entries = Doc().GetIndexArray();
    ASSERT_EQ(Doc().GetIndexCount(), 3);
    EXPECT_NEAR(FloatOfMessageBits(static_cast<uint32_t>(entries[0])), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(FloatOfMessageBits(static_cast<uint32_t>(entries[1])), -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(FloatOfMessageBits(static_cast<uint32_t>(entries[2])), 0.0, 1e-6);

    Move(20, 0);
    const Pt centre = Centre();
    EXPECT_NEAR(centre.x, 10.0, 1e-4);
    EXPECT_NEAR(centre.y, 10.0, 1e-4);
    EXPECT_NEAR(std::hypot(centre.x, centre.y), 10.0 * std::sqrt(2.0), 1e-4);
    const std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 10.0f, 1e-4);
    // The radius lines run from the centre to the feet: the first on the first line on top.
    ExpectAt(Doc().GetPickedAt(3)->GetPointX(1), Doc().GetPickedAt(3)->GetPointY(1), {10, 0}, 1e-4);
    ExpectAt(Doc().GetPickedAt(2)->GetPointX(1), Doc().GetPickedAt(2)->GetPointY(1), {0, 10}, 1e-4);

    Click(20, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kFillet);
    EXPECT_EQ(UndoCount(), stepsBefore + 1);
    ASSERT_EQ(Entities().size(), 3u);
    const double m = 10.0 - 10.0 / std::sqrt(2.0);
    ExpectArc(AddedArc(), {10, 0}, {m, m}, {0, 10}, {10, 10}, 10.0, 1e-3);
    EXPECT_EQ(Doc().GetObjectAt(0), h);
    EXPECT_EQ(Doc().GetObjectAt(1), v);
    EXPECT_EQ(CToolHarness::Bytes(h), hBytes);
    EXPECT_EQ(CToolHarness::Bytes(v), vBytes);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{h, v}));
    EXPECT_EQ(CToolHarness::Bytes(h), hBytes);
    EXPECT_EQ(CToolHarness::Bytes(v), vBytes);
}

// The same two lines picked on other arms: the bisector of the quarter between the two picks.
TEST_F(FilletToolsTest, OtherArmsChooseTheirQuarter)
{
    struct Case {
        Pt pick1, pick2, pointer, centre, foot1, foot2;
    };
    const Case cases[] = {
        // Left and lower arms: the bisector at −135°.
        {{-50, 0}, {0, -50}, {-20, 0}, {-10, -10}, {-10, 0}, {0, -10}},
        // Left and upper arms: at 135°.
        {{-50, 0}, {0, 50}, {0, 20}, {-10, 10}, {-10, 0}, {0, 10}},
        // Lower and right arms, the vertical line picked first: at −45°.
        {{0, -50}, {50, 0}, {20, 0}, {10, -10}, {0, -10}, {10, 0}},
    };
    AddLine(-100, 0, 100, 0);
    AddLine(0, -100, 0, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pick1.x << "," << c.pick1.y << " " << c.pick2.x << "," << c.pick2.y);
        Start(kFillet);
        Click(static_cast<float>(c.pick1.x), static_cast<float>(c.pick1.y));
        Click(static_cast<float>(c.pick2.x), static_cast<float>(c.pick2.y));
        ASSERT_EQ(Step(), 2);
        Move(static_cast<float>(c.pointer.x), static_cast<float>(c.pointer.y));
        const Pt centre = Centre();
        EXPECT_NEAR(centre.x, c.centre.x, 1e-4);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-4);
        Click(static_cast<float>(c.pointer.x), static_cast<float>(c.pointer.y));
        ASSERT_EQ(Step(), 0);
        const Pt middle{c.centre.x - (c.centre.x / 10.0) * 10.0 / std::sqrt(2.0),
                        c.centre.y - (c.centre.y / 10.0) * 10.0 / std::sqrt(2.0)};
        ExpectArc(AddedArc(), c.foot1, middle, c.foot2, c.centre, 10.0, 1e-3);
        ASSERT_TRUE(Doc().Undo());
        View().EndTool();
    }
}

// The pointer near the corner: the centre (1.5, 1.5) lies 1.5 from the lines and the radius stops
// at 2 (shown), so the arc runs from the feet (1.5, 0) and (0, 1.5) through the point 2 from the
// centre towards the corner. A centre on the lines (within 1.0: (0.5, 0.5), or the corner itself)
// has no fillet: the arc keeps its last shape.
TEST_F(FilletToolsTest, TheRadiusStopsAtItsLowerLimit)
{
    AddLine(-100, 0, 100, 0);
    AddLine(0, -100, 0, 100);
    Start(kFillet);
    Click(50, 0);
    Click(0, 50);
    m_h->TakeMessages();
    Move(3, 0);
    EXPECT_EQ(ShownValues(), std::vector<float>{2.0f});
    Move(1, 0);
    EXPECT_EQ(ShownValues(), std::vector<float>{2.0f});
    Move(0, 0);
    EXPECT_EQ(ShownValues(), std::vector<float>{2.0f});
    ClickWithoutMove(0, 0);
    ASSERT_EQ(Step(), 0);
    const double m = 1.5 - 2.0 / std::sqrt(2.0);
    const CDrawArc* arc = AddedArc();
    ASSERT_NE(arc, nullptr);
    ExpectAt(arc->GetPointX(0), arc->GetPointY(0), {1.5, 0}, 1e-4);
    ExpectAt(arc->GetPointX(1), arc->GetPointY(1), {m, m}, 1e-4);
    ExpectAt(arc->GetPointX(2), arc->GetPointY(2), {0, 1.5}, 1e-4);
}

// A typed value ends the fillet without an arc (the tool starts again); a right click ends the
// tool without one; a click before any move has shaped the arc adds nothing and the step waits.
TEST_F(FilletToolsTest, TypedValueRightClickAndAClickBeforeAnyMoveAddNothing)
{
    CDrawLine* h = AddLine(-100, 0, 100, 0);
    CDrawLine* v = AddLine(0, -100, 0, 100);
    const int stepsBefore = UndoCount();
    const std::vector<CDrawObj*> lines{h, v};

    Start(kFillet);
    Click(50, 0);
    Click(0, 50);
    Move(20, 0);
    EXPECT_EQ(TypeValue(5.0f), -1);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kFillet);
    EXPECT_EQ(Entities(), lines);
    EXPECT_EQ(UndoCount(), stepsBefore);

    Click(50, 0);
    Click(0, 50);
    Move(20, 0);
    RightClick(20, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Entities(), lines);
    EXPECT_EQ(UndoCount(), stepsBefore);

    Start(kFillet);
    Click(50, 0);
    Click(0, 50);
    ClickWithoutMove(20, 0);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Entities(), lines);
    EXPECT_EQ(UndoCount(), stepsBefore);
    EXPECT_EQ(Doc().GetPickedCount(), 4);
    // Once a move has shaped it, the click adds it.
    Click(20, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(UndoCount(), stepsBefore + 1);
    ExpectArc(AddedArc(), {10, 0}, {10 - 10 / std::sqrt(2.0), 10 - 10 / std::sqrt(2.0)}, {0, 10}, {10, 10}, 10.0, 1e-3);

    // Right clicks at steps 0 and 1 end the tool too; entities that do not cross end it.
    Start(kFillet);
    RightClick(150, 100);
    EXPECT_EQ(View().CurrentCommand, 0u);
    Start(kFillet);
    Click(50, 0);
    RightClick(150, 100);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_FALSE(h->m_dwState & DOS_PICKED);
    AddLine(120, 10, 120, 100);
    Start(kFillet);
    Click(50, 0);
    Click(120, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), stepsBefore + 2);
}

// The upper half of the circle of radius 50 about the origin (first) and the line x = 30 cross at
// (30, 40). Picked on the arc's arm towards (43, 25) and the line's lower arm, the bisector of
// the tangents there (the arc's at 143.13°, the line's at 90°) runs at atan2(−2, 1) from the
// corner. The pointer (34, 31) puts the centre at its foot (34.4, 31.2); the radius is the
// centre's distance from the arc, 50 − |centre|, the feet lie on the ray from the origin and at
// (30, 31.2).
TEST_F(FilletToolsTest, FilletOfAnArcAndALine)
{
    auto* half = new CDrawArc(0, 0, 50, 0.0f, CDrawArc::kPi);
    Doc().AddObject(half);
    CDrawLine* line = AddLine(30, -100, 30, 100);
    const Bytes halfBytes = CToolHarness::Bytes(half);
    Start(kFillet);
    Click(43, 25);
    Click(30, 0);
    ASSERT_EQ(Step(), 2);
    Move(34, 31);
    const Pt p = Centre();
    EXPECT_NEAR(p.x, 34.4, 2e-2);
    EXPECT_NEAR(p.y, 31.2, 2e-2);
    Click(34, 31);
    ASSERT_EQ(Step(), 0);
    const double d = std::hypot(34.4, 31.2), r = 50.0 - d;
    const double cpx = 30.0 - 34.4, cpy = 40.0 - 31.2, cp = std::hypot(cpx, cpy);
    const CDrawArc* arc = AddedArc();
    ASSERT_NE(arc, nullptr);
    ASSERT_NE(arc, half);
    ExpectAt(arc->GetPointX(0), arc->GetPointY(0), {34.4 * 50.0 / d, 31.2 * 50.0 / d}, 3e-2);
    ExpectAt(arc->GetPointX(1), arc->GetPointY(1), {34.4 + r * cpx / cp, 31.2 + r * cpy / cp}, 3e-2);
    ExpectAt(arc->GetPointX(2), arc->GetPointY(2), {30, 31.2}, 3e-2);
    EXPECT_EQ(CToolHarness::Bytes(half), halfBytes);
    EXPECT_EQ(Entities().size(), 3u);
    (void)line;
}

// A curve along y = 0 (first) and the line x = 50, and the bottom edge of a pattern piece and the
// same line: the pointer (70, 0) puts the centre at (60, 10) on the 45° bisector, radius 10. The
// piece is left as it was.
TEST_F(FilletToolsTest, FilletOfACurveOrAPieceEdgeAndALine)
{
    auto* curve = new CDrawCurve;
    for (float x : {0.0f, 50.0f, 100.0f})
        curve->AppendNode(x, 0, 1.0f, true);
    curve->RecomputeSpline();
    Doc().AddObject(curve);
    AddLine(50, -200, 50, 100);
    CDrawPiece* piece = MakePiece(0, -140, 100, 40);
    Doc().AddObject(piece);
    const Bytes pieceBytes = CToolHarness::Bytes(piece);

    struct Case {
        Pt pick1, pick2, pointer, centre;
    };
    // The curve's arm towards (80, 0) and the line's upper arm; the piece's edge y = −100 towards
    // (80, −100) and the line's lower arm.
    const Case cases[] = {
        {{80, 0}, {50, 30}, {70, 0}, {60, 10}},
        {{80, -100}, {50, -130}, {70, -100}, {60, -110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick1.y);
        Start(kFillet);
        Click(static_cast<float>(c.pick1.x), static_cast<float>(c.pick1.y));
        Click(static_cast<float>(c.pick2.x), static_cast<float>(c.pick2.y));
        ASSERT_EQ(Step(), 2);
        Click(static_cast<float>(c.pointer.x), static_cast<float>(c.pointer.y));
        ASSERT_EQ(Step(), 0);
        const double sy = c.centre.y > c.pick1.y ? 1.0 : -1.0;
        const double k = 10.0 / std::sqrt(2.0);
        ExpectArc(AddedArc(), {60, c.pick1.y}, {60 - k, c.centre.y - sy * k}, {50, c.centre.y}, c.centre, 10.0, 2e-2);
    }
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
}

// The same edge of a piece clicked twice is not a corner: the second click finds nothing and the
// tool waits for another entity.
TEST_F(FilletToolsTest, TheSamePieceEdgeIsNotTakenTwice)
{
    CDrawPiece* piece = MakePiece(0, -140, 100, 40);
    Doc().AddObject(piece);
    Start(kFillet);
    Click(80, -140);
    Click(81, -140);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
}

// Whether the pixel of the model point, or one beside it, differs between two pictures.
bool ChangedNear(CToolHarness& h, const QImage& a, const QImage& b, double x, double y)
{
    const CPoint c = h.Client(static_cast<float>(x), static_cast<float>(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((a.pixel(c.x + dx, c.y + dy) & 0xFFFFFF) != (b.pixel(c.x + dx, c.y + dy) & 0xFFFFFF))
                return true;
    return false;
}

// The preview on the screen: the pointer at (40, 0) puts the centre at (20, 20), and the arc of
// radius 20 from (20, 0) to (0, 20) shows with its middle point and the two radius lines; the
// pointer moved on to (60, 0) draws the arc of radius 30 and takes the first one away. With
// FILLET_TOOL_PICTURE naming a file, the first picture and the command bar are written there.
TEST_F(FilletToolsTest, ThePreviewDrawsTheArcAndItsRadiusLines)
{
    AddLine(-150, 0, 150, 0);
    AddLine(0, -140, 0, 140);
    Start(kFillet);
    Click(100, 0);
    Click(0, 100);
    const QImage before = Grab();
    Move(40, 0);
    const QImage during = Grab();
    // Points of the arc at 210° and 240° about its centre (20, 20); of the next one, about
    // (30, 30), at 240°.
    const double r3 = std::sqrt(3.0);
    EXPECT_TRUE(ChangedNear(*m_h, before, during, 20 - 10 * r3, 10));
    EXPECT_TRUE(ChangedNear(*m_h, before, during, 10, 20 - 10 * r3));
    EXPECT_TRUE(ChangedNear(*m_h, before, during, 20, 10)); // the radius line to (20, 0)
    EXPECT_TRUE(ChangedNear(*m_h, before, during, 10, 20)); // the radius line to (0, 20)
    EXPECT_TRUE(ChangedNear(*m_h, before, during, 15, 15)); // the bisector
    EXPECT_FALSE(ChangedNear(*m_h, before, during, 15, 30 - 15 * r3));
    EXPECT_TRUE(m_h->WritePictureIfAsked("FILLET_TOOL_PICTURE", during));
    Move(60, 0);
    const QImage later = Grab();
    EXPECT_FALSE(ChangedNear(*m_h, before, later, 20 - 10 * r3, 10));
    EXPECT_FALSE(ChangedNear(*m_h, before, later, 20, 10));
    EXPECT_TRUE(ChangedNear(*m_h, before, later, 15, 30 - 15 * r3));
}

// 加圆角 from the program's 编辑 menu: offered, then the active tool with its row's functions,
// checked while it runs.
TEST(FilletToolsProgramTest, RunsFromTheEditMenu)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    QAction* item = LiveMenuItem(frame, {"编辑(&E)", "加圆角"});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item, frame->GetAction(kFillet));
    frame->UpdateCommandUI();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    shelltest::ProcessEvents();
    EXPECT_EQ(view->CurrentCommand, kFillet);
    EXPECT_EQ(view->ToolClickHandler, &CDesignView::ToolFillet);
    EXPECT_EQ(view->ToolMoveHandler, &CDesignView::PreviewFillet);
    EXPECT_EQ(view->ToolCursor, 1);
    EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text().toStdString(), "加圆角     选择要加圆角线条1");
    frame->UpdateCommandUI();
    EXPECT_TRUE(item->isChecked());
    view->EndTool();
    frame->UpdateCommandUI();
    EXPECT_FALSE(item->isChecked());
}

} // namespace fillettoolstest
