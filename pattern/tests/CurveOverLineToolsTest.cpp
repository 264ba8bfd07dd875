// The curves over a straight line (绘制吸附式曲线, 绘制自由式曲线) played through the pattern view:
// the curve's nodes and end tangents, the picked line left as it was (a piece's line too), the
// one undo step, stop points that give no curve, the right button, and both commands run from
// the program's menu and toolbar.
#include "Dialog.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace toolharness;

namespace curveoverlinetest {

constexpr unsigned kAttached = 32785;
constexpr unsigned kFree = 32786;

using Nodes = std::vector<std::pair<float, float>>;

Nodes NodesOf(const CDrawCurve& curve)
{
    Nodes out;
    for (int i = 0; i < curve.m_points.GetSize(); ++i)
        out.emplace_back(curve.m_points[i].x, curve.m_points[i].y);
    return out;
}

void ExpectNodes(const Nodes& got, const Nodes& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-4f) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4f) << i;
    }
}

class CurveOverLineToolsTest : public CToolTest {
protected:
    // The line (0, 0)→(100, 0) in the document, with its record as it is now.
    CDrawLine* AddBaseLine()
    {
        CDrawLine* line = AddLine(0, 0, 100, 0);
        m_lineBytes = CToolHarness::Bytes(line);
        return line;
    }
    CDrawCurve* Curve(int i) { return dynamic_cast<CDrawCurve*>(Doc().GetObjectAt(i)); }

    std::vector<uint8_t> m_lineBytes;
};

// Free curve over (0, 0)→(100, 0) with the stop point (50, 20): the nodes (0, 0), (50, 20),
// (100, 0); attached with (50, 20): the same nodes, leaving and reaching the line along x; with
// (80, 20): (0, 0), (56, 14), (80, 20), (86, 14), (100, 0). Each is one undo step, the line stays
// byte for byte, and the tool waits for the next line.
TEST_F(CurveOverLineToolsTest, CurvesOverALineThroughTheStopPoint)
{
    struct Case {
        unsigned command;
        float sx, sy;
        Nodes nodes;
    };
    const Case cases[] = {
        {kFree, 50, 20, {{0, 0}, {50, 20}, {100, 0}}},
        {kAttached, 50, 20, {{0, 0}, {50, 20}, {100, 0}}},
        {kAttached, 80, 20, {{0, 0}, {56, 14}, {80, 20}, {86, 14}, {100, 0}}},
    };
    CDrawLine* line = AddBaseLine();
    int slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(slot);
        Start(c.command);
        Click(30, 0.5f);
        EXPECT_EQ(Doc().GetStep(c.command), 1);
        m_h->Play({{Do::Move, 40, 30}, {Do::Move, c.sx - 5, c.sy + 5}});
        Click(c.sx, c.sy);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(c.command, 1), Prompt(c.command, 0)}));
        EXPECT_EQ(Doc().GetStep(c.command), 0);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        ASSERT_EQ(Doc().GetObjectCount(), slot + 1);
        CDrawCurve* curve = Curve(slot);
        ASSERT_NE(curve, nullptr);
        ExpectNodes(NodesOf(*curve), c.nodes);
        EXPECT_TRUE(curve->m_dwState & DOS_VALID);
        if (c.command == kAttached) {
            // Along the line at both ends: tangents (d0 / L, 0) and (d1 / L, 0), L = 61.8.
            const float d0 = std::hypot(c.sx, c.sy), d1 = std::hypot(100 - c.sx, c.sy);
            EXPECT_NEAR(curve->m_tangents.front().x, d0 / 61.8f, 1e-4f);
            EXPECT_NEAR(curve->m_tangents.back().x, d1 / 61.8f, 1e-4f);
            EXPECT_NEAR(curve->m_tangents.front().y, 0.0f, 1e-6f);
            EXPECT_NEAR(curve->m_tangents.back().y, 0.0f, 1e-6f);
        }
        EXPECT_EQ(Doc().GetObjectAt(0), line);
        EXPECT_EQ(CToolHarness::Bytes(line), m_lineBytes);
        EXPECT_EQ(UndoStepsAvailable(Doc()), slot + 1);
        ++slot;
        View().EndTool();
    }
    // Each undo takes one curve; the line stays.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Doc().GetObjectAt(0), line);
    EXPECT_EQ(Curve(1) == nullptr && Curve(2) == nullptr && Curve(3) == nullptr, true);
    EXPECT_EQ(CToolHarness::Bytes(line), m_lineBytes);
}

// A line of a pattern piece can be picked: the curve is added as a free entity and the piece's
// record does not change.
TEST_F(CurveOverLineToolsTest, ALineOfAPieceGivesAFreeCurveAndThePieceStays)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 50);
    ASSERT_TRUE(Doc().AddObject(piece));
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    Start(kFree);
    Click(50, 0);
    ASSERT_EQ(Doc().GetStep(kFree), 1);
    Click(50, -20);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    CDrawCurve* curve = Curve(1);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_dwType & DOT_PIECE, 0u);
    ExpectNodes(NodesOf(*curve), {{0, 0}, {50, -20}, {100, 0}});
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
}

// A click that hits no straight line leaves step 0; a stop point on the line, or within 1 of an
// end, adds nothing and records no step: the tool starts again. Right clicks: step 1 starts
// again, step 0 ends the tool.
TEST_F(CurveOverLineToolsTest, StopPointsOnTheLineOrNearAnEndAddNothing)
{
    CDrawLine* line = AddBaseLine();
    Start(kAttached);
    Click(50, 40);
    EXPECT_EQ(Doc().GetStep(kAttached), 0);
    EXPECT_EQ(Prompts(), std::vector<Message>{});
    // A click lands on a whole pixel (1 mm): the points between pixels are given to the step.
    for (const auto& [x, y] : {std::pair{50.0f, 0.0f}, std::pair{100.0f, 0.0f}, std::pair{60.0f, 0.5f},
                               std::pair{100.5f, 0.5f}, std::pair{-0.5f, -0.7f}}) {
        SCOPED_TRACE(x);
        Click(30, 0);
        ASSERT_EQ(Doc().GetStep(kAttached), 1);
        m_h->Play({{Do::Move, 50, 30}});
        if (x == std::trunc(x) && y == std::trunc(y))
            Click(x, y);
        else
            View().ToolCurveAttached(TOOL_LCLICK, x, y);
        EXPECT_EQ(Doc().GetStep(kAttached), 0);
        EXPECT_EQ(Doc().GetObjectCount(), 1);
    }
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);

    Click(30, 0);
    MoveAndRightClick(50, 30);
    EXPECT_EQ(Doc().GetStep(kAttached), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().CurrentCommand, kAttached);
    MoveAndRightClick(50, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(CToolHarness::Bytes(line), m_lineBytes);
}

TEST(CurveOverLineToolsProgramTest, BothCurveCommandsRunFromTheDrawingMenuAndItsToolbarButtons)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("绘图(&D)"), {kAttached, kFree});
}

} // namespace curveoverlinetest
