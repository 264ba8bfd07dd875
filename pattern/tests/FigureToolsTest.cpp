// The figure tools (矩形, 正多边形, 多重线) played through the pattern view: the lines each figure
// adds and its one undo step, the prompts, the counts and values refused at the typed steps, the
// polygon preview (written as a picture when FIGURE_TOOLS_PICTURE names a file), the multi-line
// preview's erasing, and the three commands run from the program's menu and toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "lines/DrawLine.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace toolharness;

namespace figuretoolstest {

constexpr unsigned kRectangle = 32779;
constexpr unsigned kPolygon = 32780;
constexpr unsigned kMultiLine = 32792;

// The document's straight lines from slot first on, in slot order.
std::vector<Segment> LinesFrom(CDesignDoc& doc, int first = 0)
{
    std::vector<Segment> out;
    for (int i = first; i < doc.GetObjectCount(); ++i)
        if (auto* line = dynamic_cast<CDrawLine*>(doc.GetObjectAt(i)))
            out.push_back(SegmentOf(line));
    return out;
}

void ExpectLines(const std::vector<Segment>& got, const std::vector<Segment>& want, float tol = 1e-3f)
{
    ExpectSegmentsNear(got, want, tol);
}

class FigureToolsTest : public CToolTest {};

// ---- 矩形 ----

// Corners (0, 0) then (100, 50), and the other way round: four lines along the outline from the
// first corner, one undo step each rectangle; the tool starts again at step 0.
TEST_F(FigureToolsTest, RectangleInBothCornerOrdersIsFourLinesInOneUndoStep)
{
    Start(kRectangle);
    Click(0, 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kRectangle, 1)}));
    EXPECT_EQ(m_h->PromptText(), "矩形     选择第二点     或输入坐标");
    Move(60, 30);
    Click(100, 50);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kRectangle, 0)}));
    ExpectLines(LinesFrom(Doc()), {{0, 0, 100, 0}, {100, 0, 100, 50}, {100, 50, 0, 50}, {0, 50, 0, 0}}, 0.0f);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);

    Click(100, 50);
    Move(20, 20);
    Click(0, 0);
    ExpectLines(LinesFrom(Doc(), 4), {{100, 50, 0, 50}, {0, 50, 0, 0}, {0, 0, 100, 0}, {100, 0, 100, 50}}, 0.0f);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
    EXPECT_EQ(View().CurrentCommand, kRectangle);

    // Each undo takes one rectangle whole.
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(LinesFrom(Doc()).size(), 4u);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(LinesFrom(Doc()).size(), 0u);
}

// A rectangle not wider and higher than 1 mm makes nothing and records no step; a right click
// at step 1 starts again, at step 0 ends the tool.
TEST_F(FigureToolsTest, RectangleTooThinAddsNothingAndRightClicksRestartThenEnd)
{
    Start(kRectangle);
    for (const auto& [x, y] : {std::pair{100.0f, 1.0f}, std::pair{1.0f, 50.0f}}) {
        Click(0, 0);
        Click(x, y);
        EXPECT_EQ(Doc().GetStep(kRectangle), 0);
    }
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 0);

    Click(0, 0);
    MoveAndRightClick(50, 50);
    EXPECT_EQ(Doc().GetStep(kRectangle), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().CurrentCommand, kRectangle);
    MoveAndRightClick(50, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetObjectCount(), 0);
}

// ---- 正多边形 ----

// 6 sides, centre (0, 0), mode 2 and size 10 typed: a hexagon of side 10 whose first vertex lies
// on the positive x axis at 10, the vertices following at decreasing angles; one undo step.
TEST_F(FigureToolsTest, HexagonOfSideTenFromTypedModeAndSize)
{
    Start(kPolygon);
    EXPECT_EQ(TypeValueFor(kPolygon, 6.0f), -1);
    Click(0, 0);
    Move(30, 40);
    EXPECT_EQ(TypeValueFor(kPolygon, 2.0f), -1);
    EXPECT_EQ(Doc().GetStep(kPolygon), 3);
    EXPECT_EQ(TypeValueFor(kPolygon, 10.0f), -1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kPolygon, 1), Prompt(kPolygon, 2), Prompt(kPolygon, 3),
                                               Prompt(kPolygon, 0)}));
    std::vector<Segment> want;
    for (int k = 0; k < 6; ++k) {
        const float a0 = -static_cast<float>(k) * 3.14159265f / 3.0f, a1 = a0 - 3.14159265f / 3.0f;
        want.push_back({10 * std::cos(a0), 10 * std::sin(a0), 10 * std::cos(a1), 10 * std::sin(a1)});
    }
    ExpectLines(LinesFrom(Doc()), want);
    EXPECT_EQ(LinesFrom(Doc())[0].x0, 10.0f);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_TRUE(LinesFrom(Doc()).empty());
}

// In every display unit the count and the mode are taken back as typed and the size is a length
// in the unit: 6 sides, mode 2 and size 10 give a hexagon of side 10 cm, 10 in or 10 市寸.
TEST_F(FigureToolsTest, PolygonCountModeAndSizeTypedInEveryUnit)
{
    struct Case {
        int unit;
        float side; // mm
    };
    for (const Case& c : {Case{1, 100.0f}, Case{2, 254.0f}, Case{3, 1000.0f / 3.0f}}) {
        SCOPED_TRACE(c.unit);
        Doc().m_nUnit = c.unit;
        const int first = Doc().GetObjectCount();
        const int undo = UndoStepsAvailable(Doc());
        Start(kPolygon);
        EXPECT_EQ(TypeValueFor(kPolygon, 6.0f), -1);
        Click(0, 0);
        Move(30, 40);
        EXPECT_EQ(TypeValueFor(kPolygon, 2.0f), -1);
        EXPECT_EQ(Doc().GetStep(kPolygon), 3);
        EXPECT_EQ(TypeValueFor(kPolygon, 10.0f), -1);
        const std::vector<Segment> lines = LinesFrom(Doc(), first);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_NEAR(lines[0].x0, c.side, c.side * 1e-4f);
        EXPECT_NEAR(lines[0].y0, 0.0f, 1e-3f);
        for (const Segment& l : lines)
            EXPECT_NEAR(std::hypot(l.x1 - l.x0, l.y1 - l.y0), c.side, c.side * 1e-4f);
        EXPECT_EQ(UndoStepsAvailable(Doc()), undo + 1);
        View().EndTool();
    }
}

// 4 sides and the vertex clicked at (0, 50) about (0, 0): the square (0, 50), (50, 0), (0, -50),
// (-50, 0) in this order, the size read as the circumradius. The typed inradius mode then a
// clicked vertex: the vertex lies at |CV| / cos(π/4) from the centre.
TEST_F(FigureToolsTest, PolygonFromAClickedVertexInEachMode)
{
    Start(kPolygon);
    TypeValueFor(kPolygon, 4.0f);
    Click(0, 0);
    Click(0, 50);
    ExpectLines(LinesFrom(Doc()), {{0, 50, 50, 0}, {50, 0, 0, -50}, {0, -50, -50, 0}, {-50, 0, 0, 50}});

    TypeValueFor(kPolygon, 4.0f);
    Click(0, 0);
    TypeValueFor(kPolygon, 1.0f);
    Click(50, 0);
    const float r = 50.0f / std::cos(3.14159265f / 4.0f);
    ExpectLines(LinesFrom(Doc(), 4), {{r, 0, 0, -r}, {0, -r, -r, 0}, {-r, 0, 0, r}, {0, r, r, 0}});
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
}

// Two sides typed: the centre and the vertex are taken, no lines are made and no undo step is
// recorded; the tool starts again.
TEST_F(FigureToolsTest, PolygonOfTwoSidesMakesNothingAndRecordsNoStep)
{
    Start(kPolygon);
    EXPECT_EQ(TypeValueFor(kPolygon, 2.0f), -1);
    Click(0, 0);
    Move(20, 20);
    Click(40, 0);
    EXPECT_EQ(Doc().GetStep(kPolygon), 0);
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 0);
}

// The counts are refused at the typed step when they are not finite numbers or too large (more
// than 1,000 sides, 100 lines), as is a spacing that is not finite or puts the last line at no
// finite distance: no entity, no undo step, the step stays. The largest counts are taken.
TEST_F(FigureToolsTest, TypedCountsThatAreNotFiniteOrTooLargeAreRefusedAtTheirStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    Start(kPolygon);
    for (float refused : {1001.0f, 1e9f, 3e38f}) {
        SCOPED_TRACE(refused);
        TypeValueFor(kPolygon, refused);
        EXPECT_EQ(Doc().GetStep(kPolygon), 0);
        EXPECT_EQ(Doc().GetIndexCount(), 0);
    }
    for (float refused : {nan, inf, -inf}) {
        View().ToolRegularPolygon(TOOL_TYPEDREL, refused, 0.0f);
        EXPECT_EQ(Doc().GetStep(kPolygon), 0);
    }
    TypeValueFor(kPolygon, 1000.0f);
    EXPECT_EQ(Doc().GetStep(kPolygon), 1);
    Click(0, 0);
    View().ToolRegularPolygon(TOOL_TYPEDREL, nan, 0.0f);
    EXPECT_EQ(Doc().GetStep(kPolygon), 2);
    TypeValueFor(kPolygon, 0.0f);
    View().ToolRegularPolygon(TOOL_TYPEDREL, inf, 0.0f);
    EXPECT_EQ(Doc().GetStep(kPolygon), 3);
    TypeValueFor(kPolygon, 100.0f);
    EXPECT_EQ(LinesFrom(Doc()).size(), 1000u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    View().EndTool();

    Start(kMultiLine);
    for (float refused : {101.0f, 1e9f}) {
        TypeValueFor(kMultiLine, refused);
        EXPECT_EQ(Doc().GetStep(kMultiLine), 0);
    }
    View().ToolMultiLine(TOOL_TYPEDREL, nan, 0.0f);
    EXPECT_EQ(Doc().GetStep(kMultiLine), 0);
    TypeValueFor(kMultiLine, 100.0f);
    EXPECT_EQ(Doc().GetStep(kMultiLine), 1);
    View().ToolMultiLine(TOOL_TYPEDREL, nan, 0.0f);
    View().ToolMultiLine(TOOL_TYPEDREL, inf, 0.0f);
    TypeValueFor(kMultiLine, 1e37f); // 99 spacings of it are beyond the floats
    EXPECT_EQ(Doc().GetStep(kMultiLine), 1);
    TypeValueFor(kMultiLine, 1.0f);
    EXPECT_EQ(Doc().GetStep(kMultiLine), 2);
    Click(0, 0);
    Click(100, 0);
    MoveAndRightClick(100, 100);
    EXPECT_EQ(LinesFrom(Doc(), 1000).size(), 200u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
}

// The preview during steps 2 and 3 shows the hexagon with a vertex at the cursor and the radius
// from the centre; it goes from the screen as the cursor moves on.
TEST_F(FigureToolsTest, PolygonPreviewFollowsTheCursor)
{
    Start(kPolygon);
    TypeValueFor(kPolygon, 6.0f);
    const QImage empty = Grab();
    Click(0, 0);
    Move(60, 40);
    const QImage shown = Grab();
    EXPECT_TRUE(m_h->WritePictureIfAsked("FIGURE_TOOLS_PICTURE", shown));
    // The middle of each side and of the radius are drawn; the sides run from the vertex at the
    // cursor, 72.11 from the centre, at 60° steps of decreasing angle.
    const double r = std::hypot(60.0, 40.0), a = std::atan2(40.0, 60.0), step = 3.14159265358979 / 3.0;
    std::vector<CPoint> marks{m_h->Client(30, 20)};
    for (int k = 0; k < 6; ++k) {
        const double a0 = a - k * step, a1 = a0 - step;
        marks.push_back(m_h->Client(static_cast<float>(r * (std::cos(a0) + std::cos(a1)) / 2),
                                    static_cast<float>(r * (std::sin(a0) + std::sin(a1)) / 2)));
    }
    for (const CPoint& p : marks)
        EXPECT_NE(shown.pixel(p.x, p.y), empty.pixel(p.x, p.y)) << p.x << ", " << p.y;
    Move(-20, 50);
    EXPECT_EQ(Grab().pixel(marks[0].x, marks[0].y), empty.pixel(marks[0].x, marks[0].y));
    // Nothing is in the document while the preview runs.
    EXPECT_EQ(Doc().GetObjectCount(), 0);
}

// ---- 多重线 ----

// 3 lines, spacing 5, the clicks (0, 0), (100, 0) and a right click at (100, 100): six lines, the
// clicked polyline and two parallel ones 5 and 10 off whose corners lie on the corner's bisector,
// added as one undo step; the tool asks for the count again.
TEST_F(FigureToolsTest, SixMultiLineLinesWithTheirCornersOnTheBisector)
{
    Start(kMultiLine);
    TypeValueFor(kMultiLine, 3.0f);
    TypeValueFor(kMultiLine, 5.0f);
    Click(0, 0);
    Move(50, 0);
    Click(100, 0);
    Move(100, 60);
    MoveAndRightClick(100, 100);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMultiLine, 1), Prompt(kMultiLine, 2), Prompt(kMultiLine, 3),
                                               Prompt(kMultiLine, 0)}));
    const std::vector<Segment> lines = LinesFrom(Doc());
    ASSERT_EQ(lines.size(), 6u);
    ExpectLines({lines[0], lines[1]}, {{0, 0, 100, 0}, {100, 0, 100, 100}}, 0.0f);
    // The side of the parallels is the one a positive offset takes; the corner (100 - s·d, s·d)
    // or (100 + s·d, -s·d) lies on the bisector x + y = 100.
    const float side = lines[2].y0 > 0 ? 1.0f : -1.0f;
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const float d = 5.0f * static_cast<float>(k) * side;
        ExpectLines({lines[2 * k], lines[2 * k + 1]}, {{0, d, 100 - d, d}, {100 - d, d, 100 - d, 100}});
    }
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    EXPECT_EQ(Doc().GetStep(kMultiLine), 0);
    EXPECT_EQ(View().CurrentCommand, kMultiLine);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_TRUE(LinesFrom(Doc()).empty());
}

// A click on the last point adds no segment; one line or a count below 1 makes only the clicked
// polyline; a right click before the first point ends the tool; a right click with no segment
// records no step.
TEST_F(FigureToolsTest, MultiLineEdgeCases)
{
    Start(kMultiLine);
    TypeValueFor(kMultiLine, 1.0f);
    TypeValueFor(kMultiLine, 5.0f);
    Click(0, 0);
    Click(50, 0);
    Click(50, 0);
    MoveAndRightClick(50, 40);
    ExpectLines(LinesFrom(Doc()), {{0, 0, 50, 0}, {50, 0, 50, 40}}, 0.0f);

    TypeValueFor(kMultiLine, -3.0f);
    TypeValueFor(kMultiLine, 5.0f);
    Click(0, 0);
    MoveAndRightClick(0, 0);
    EXPECT_EQ(LinesFrom(Doc()).size(), 2u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
    EXPECT_EQ(View().CurrentCommand, kMultiLine);

    for (int typed = 0; typed < 3; ++typed) {
        Start(kMultiLine);
        if (typed >= 1)
            TypeValueFor(kMultiLine, 2.0f);
        if (typed >= 2)
            TypeValueFor(kMultiLine, 5.0f);
        MoveAndRightClick(10, 10);
        EXPECT_EQ(View().CurrentCommand, 0u);
    }
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
}

// The preview redraws only what the pending segment changes: after any moves, the screen is the
// one a single move to the last place gives, and a move back to the last clicked point gives
// the screen of the click (nothing pending), also with a corner that closes the polyline.
TEST_F(FigureToolsTest, MultiLinePreviewErasesWhatItDrew)
{
    auto play = [this](const std::vector<std::pair<float, float>>& moves) {
        Start(kMultiLine);
        TypeValueFor(kMultiLine, 3.0f);
        TypeValueFor(kMultiLine, 4.0f);
        Click(-100, -80);
        Click(60, -80);
        Click(60, 60);
        Click(-100, 60);
        const QImage clicked = Grab();
        for (const auto& [x, y] : moves)
            Move(x, y);
        return std::pair{clicked, Grab()};
    };
    const auto [clicked, many] = play({{0, 0}, {-100, -80}, {30, 90}, {-50, 20}});
    m_h.reset();
    m_h = std::make_unique<CToolHarness>();
    const auto [clicked2, one] = play({{-50, 20}});
    EXPECT_TRUE(many == one);
    m_h.reset();
    m_h = std::make_unique<CToolHarness>();
    const auto [clicked3, back] = play({{0, 0}, {-100, -80}, {-100, 60}});
    EXPECT_TRUE(back == clicked3);
    EXPECT_FALSE(many == clicked);
}

// ---- The program's menu and toolbar ----

TEST(FigureToolsProgramTest, FigureCommandsRunFromTheDrawingMenuAndItsToolbarButtons)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("绘图(&D)"), {kRectangle, kPolygon, kMultiLine});
}

} // namespace figuretoolstest
