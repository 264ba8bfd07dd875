// The grain and direction line tools played through the pattern view: each of the eight commands
// draws its line by its rule (free, perpendicular, parallel, bias) as one undo step that gives the
// piece back byte for byte; a grain line replaces the piece's old one and moves its reference
// point, direction lines accumulate; the bias ends for four pointers; a typed -50 runs against
// the grain and shows a negative length, typed in the command bar as a number or as "@L,0"; parallel
// refuses an arc and perpendicular takes it; the reference point is no element; a degenerate
// line, a right click or another command change nothing. All eight from menu and toolbar.
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace toolharness;

namespace graintoolstest {

constexpr unsigned kGrainFree = 32901, kGrainVertical = 32902, kGrainParallel = 32903, kGrainBias = 32904;
constexpr unsigned kDirFree = 32914, kDirVertical = 32915, kDirParallel = 32916, kDirBias = 32917;

class GrainToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().m_nUnit = 0;
        // Element 0 runs from (-100, -50) to (100, -50); the reference point is (0, 0).
        auto* piece = MakePiece(-100, -50, 200, 100);
        ASSERT_TRUE(Doc().AddObject(piece));
        m_slot = piece->m_nIndex;
    }

    CDrawPiece* Piece() { return dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(m_slot)); }
    std::vector<Segment> DirectionLines()
    {
        std::vector<Segment> out;
        if (CDrawPiece* p = Piece(); p && p->m_pMarks)
            for (int i = 0; i < p->m_pMarks->GetChildCount(); ++i)
                if (auto* d = dynamic_cast<CDrawDirectionLine*>(p->m_pMarks->GetChild(i)))
                    out.push_back(SegmentOf(d));
        return out;
    }
    // The line at the top of the pick stack (the rubber band of step 2).
    Segment Band()
    {
        CDrawObj* top = Doc().TopPicked(View().CurrentCommand);
        return top ? SegmentOf(top) : Segment{};
    }

    int m_slot = -1;
};

// ---- Each command by its rule ----

struct RuleCase {
    unsigned command;
    FloatPoint pick;  // the piece or its element
    FloatPoint start; // step 1
    FloatPoint click; // step 2
    FloatPoint end;   // where the line ends
};

TEST_F(GrainToolsTest, EachCommandDrawsItsLineAsOneUndoStep)
{
    const RuleCase cases[] = {
        {kGrainFree, {0, 0}, {-50, 10}, {40, 20}, {40, 20}},
        // The perpendicular at a point on element 0 runs along its normal, towards -y.
        {kGrainVertical, {10, -50}, {0, 0}, {10, -30}, {0, -30}},
        // Parallel to element 0, from its first point to its last.
        {kGrainParallel, {10, -50}, {0, 0}, {40, 7}, {40, 0}},
        {kGrainBias, {0, 0}, {0, 0}, {30, 10}, {30, 30}},
        {kDirFree, {0, 0}, {-50, 10}, {40, 20}, {40, 20}},
        {kDirVertical, {10, -50}, {0, 0}, {10, -30}, {0, -30}},
        {kDirParallel, {10, -50}, {0, 0}, {40, 7}, {40, 0}},
        {kDirBias, {0, 0}, {0, 0}, {30, 10}, {30, 30}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
        const int steps = UndoCount();
        Start(c.command);
        Click(c.pick.x, c.pick.y);
        ASSERT_EQ(Step(), 1);
        Click(c.start.x, c.start.y);
        ASSERT_EQ(Step(), 2);
        Move(c.click.x, c.click.y);
        const Segment band = Band();
        EXPECT_NEAR(band.x1, c.end.x, 1e-3f);
        EXPECT_NEAR(band.y1, c.end.y, 1e-3f);
        Click(c.click.x, c.click.y);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), steps + 1);

        const Segment want{c.start.x, c.start.y, c.end.x, c.end.y};
        const bool grain = c.command <= kGrainBias;
        CDrawPiece* p = Piece();
        ASSERT_NE(p, nullptr);
        if (grain) {
            ASSERT_NE(p->m_pGrainLine, nullptr);
            ExpectSegmentsNear({SegmentOf(p->m_pGrainLine)}, {want}, 1e-3f);
            EXPECT_NEAR(p->GetReferencePoint().GetPointX(0), (c.start.x + c.end.x) / 2, 1e-3f);
            EXPECT_NEAR(p->GetReferencePoint().GetPointY(0), (c.start.y + c.end.y) / 2, 1e-3f);
            EXPECT_TRUE(DirectionLines().empty());
        } else {
            ExpectSegmentsNear(DirectionLines(), {want}, 1e-3f);
        }
        // Undo gives the piece back byte for byte; redo the line again.
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
        ASSERT_TRUE(Doc().Redo());
        EXPECT_NE(CToolHarness::Bytes(Piece()), before);
        ASSERT_TRUE(Doc().Undo());
    }
}

TEST_F(GrainToolsTest, BiasEndsLieAtFortyFiveDegrees)
{
    const FloatPoint s{10, 5};
    const struct {
        FloatPoint pointer, end; // relative to S
    } cases[] = {{{30, 10}, {30, 30}}, {{10, -30}, {30, -30}}, {{30, 0}, {30, -30}}, {{0, 30}, {-30, 30}},
                 {{-30, 10}, {-30, 30}}, {{-10, -30}, {-30, -30}}};
    for (unsigned command : {kGrainBias, kDirBias}) {
        SCOPED_TRACE(command);
        Start(command);
        Click(0, 0);
        Click(s.x, s.y);
        for (const auto& c : cases) {
            Move(s.x + c.pointer.x, s.y + c.pointer.y);
            EXPECT_EQ(Band(), (Segment{s.x, s.y, s.x + c.end.x, s.y + c.end.y})) << c.pointer.x << ", " << c.pointer.y;
        }
        // The bias preview shows no length.
        EXPECT_TRUE(ShownValues().empty());
        RightClick(0, 0);
    }
}

// ---- Typed lengths ----

TEST_F(GrainToolsTest, TypedLengthRunsAlongOrAgainstTheGrain)
{
    // Perpendicular: direction -y; parallel: +x.
    const struct {
        unsigned command;
        float length;
        FloatPoint end;
    } cases[] = {{kGrainVertical, -50, {0, 50}},  {kGrainVertical, 40, {0, -40}}, {kGrainParallel, -50, {-50, 0}},
                 {kDirVertical, -50, {0, 50}},    {kDirParallel, 25, {25, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.command << " " << c.length);
        Start(c.command);
        Click(10, -50);
        Click(0, 0);
        // A pointer on the side the typed length goes shows a length of that sign.
        Move(c.end.x, c.end.y);
        const std::vector<float> shown = ShownValues();
        ASSERT_FALSE(shown.empty());
        EXPECT_NEAR(shown.back(), c.length, 1e-3f);
        // Typed in the command bar as a number, and as a relative point whose x is the length.
        for (const std::string& typed : {std::to_string(c.length), "@" + std::to_string(c.length) + ",0"}) {
            SCOPED_TRACE(typed);
            if (View().CurrentCommand != c.command) {
                Start(c.command);
                Click(10, -50);
                Click(0, 0);
            }
            EXPECT_NE(m_h->PromptText().find("或输入直线长度"), std::string::npos);
            TypeInBar(typed.c_str());
            EXPECT_EQ(View().CurrentCommand, 0u);
            const std::vector<Segment> got =
                c.command <= kGrainBias ? std::vector<Segment>{SegmentOf(Piece()->m_pGrainLine)} : DirectionLines();
            ExpectSegmentsNear(got, {{0, 0, c.end.x, c.end.y}}, 1e-3f);
            ASSERT_TRUE(Doc().Undo());
        }
    }
}

TEST_F(GrainToolsTest, ANonNumberAtTheLengthStepChangesNothing)
{
    for (unsigned command : {kGrainVertical, kGrainParallel, kDirVertical, kDirParallel}) {
        SCOPED_TRACE(command);
        const int steps = UndoCount();
        Start(command);
        Click(10, -50);
        Click(0, 0);
        // A number that is none, played to the step function directly.
        ASSERT_NE(View().ToolClickHandler, nullptr);
        for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
            (View().*View().ToolClickHandler)(TOOL_TYPEDREL, v, 0.0f);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(View().CurrentCommand, command);
        EXPECT_EQ(UndoCount(), steps);
        RightClick(0, 0);
        EXPECT_EQ(UndoCount(), steps);
    }
}

// ---- Picking ----

TEST_F(GrainToolsTest, ParallelRefusesAnArcPerpendicularTakesIt)
{
    // An inner arc of the piece: a half circle about (0, 20) of radius 20 over y > 20.
    Piece()->AddInnerEntity(new CDrawArc(0.0f, 20.0f, 20.0f, 0.0f, std::numbers::pi_v<float>), PER_PLAIN);
    for (unsigned command : {kGrainParallel, kDirParallel}) {
        Start(command);
        Click(0, 40);
        EXPECT_EQ(Step(), 0) << command;
        RightClick(0, 0);
    }
    // The perpendicular at (0, 40), a point on the arc: along the radius.
    Start(kGrainVertical);
    Click(0, 40);
    ASSERT_EQ(Step(), 1);
    Click(-60, 0);
    Move(-60, 30);
    EXPECT_NEAR(Band().x1, -60.0f, 1e-3f);
    EXPECT_NEAR(Band().y1, 30.0f, 1e-3f);
    RightClick(0, 0);
}

// A member whose ends coincide gives no direction: the perpendicular and parallel tools stay at
// step 0.
TEST_F(GrainToolsTest, MemberWithoutDirectionIsNoReference)
{
    Piece()->AddInnerEntity(new CDrawLine(30, 20, 30, 20), PER_PLAIN);
    for (unsigned command : {kGrainVertical, kGrainParallel, kDirVertical, kDirParallel}) {
        Start(command);
        Click(30, 20);
        EXPECT_EQ(Step(), 0) << command;
        RightClick(0, 0);
    }
}

TEST_F(GrainToolsTest, ReferencePointIsNoElementAndEmptySpaceNoPiece)
{
    for (unsigned command : {kGrainVertical, kGrainParallel, kDirVertical, kDirParallel}) {
        Start(command);
        Click(0, 0);     // the reference point
        Click(150, 150); // no piece
        EXPECT_EQ(Step(), 0) << command;
        Click(10, -50);
        EXPECT_EQ(Step(), 1) << command;
        RightClick(0, 0);
    }
    // The free tools find the piece 20 units off; the bias tool only 5.
    Start(kGrainFree);
    Click(0, -62);
    EXPECT_EQ(Step(), 1);
    RightClick(0, 0);
    Start(kGrainBias);
    Click(0, -62);
    EXPECT_EQ(Step(), 0);
    RightClick(0, 0);
}

// ---- What the piece keeps ----

TEST_F(GrainToolsTest, NewGrainLineReplacesTheOldAndUndoRestoresBoth)
{
    Start(kGrainFree);
    Click(0, 0);
    Click(-40, -20);
    Click(40, -20);
    ASSERT_NE(Piece()->m_pGrainLine, nullptr);
    const std::vector<uint8_t> first = CToolHarness::Bytes(Piece());
    EXPECT_EQ(Piece()->GetReferencePoint().GetPointY(0), -20.0f);

    // The reference point is where the piece is picked now.
    Start(kGrainBias);
    Click(0, -20);
    Click(0, 10);
    Click(30, 20);
    CDrawPiece* p = Piece();
    ASSERT_NE(p->m_pGrainLine, nullptr);
    EXPECT_EQ(SegmentOf(p->m_pGrainLine), (Segment{0, 10, 30, 40}));
    EXPECT_EQ(p->GetReferencePoint().GetPointX(0), 15.0f);
    EXPECT_EQ(p->GetReferencePoint().GetPointY(0), 25.0f);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), first);
    EXPECT_EQ(SegmentOf(Piece()->m_pGrainLine), (Segment{-40, -20, 40, -20}));
}

TEST_F(GrainToolsTest, DirectionLinesAccumulate)
{
    Start(kDirFree);
    Click(0, 0);
    Click(-40, 0);
    Click(-10, 0);
    Start(kDirBias);
    Click(0, 0);
    Click(10, 10);
    Click(40, 20);
    ExpectSegmentsNear(DirectionLines(), {{-40, 0, -10, 0}, {10, 10, 40, 40}}, 1e-4f);
    EXPECT_EQ(Piece()->m_pGrainLine, nullptr);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(DirectionLines().size(), 1u);
}

TEST_F(GrainToolsTest, DegenerateLineRightClickOrAnotherCommandChangeNothing)
{
    const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
    const int steps = UndoCount();
    for (unsigned command : {kGrainFree, kGrainVertical, kGrainParallel, kGrainBias, kDirFree, kDirVertical,
                             kDirParallel, kDirBias}) {
        SCOPED_TRACE(command);
        // Ends within 1.0 in both axes.
        Start(command);
        Click(10, -50);
        Click(0, 0);
        Click(0.5f, 0.5f);
        EXPECT_EQ(View().CurrentCommand, 0u);
        // A right click at step 2 and at step 1.
        Start(command);
        Click(10, -50);
        Click(0, 0);
        Move(30, 30);
        RightClick(30, 30);
        EXPECT_EQ(View().CurrentCommand, 0u);
        Start(command);
        Click(10, -50);
        RightClick(30, 30);
        // Another command while the line is drawn.
        Start(command);
        Click(10, -50);
        Click(0, 0);
        Move(30, 30);
        Start(32776);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        View().EndTool();
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    }
}

TEST_F(GrainToolsTest, PromptsFollowTheSteps)
{
    Start(kGrainVertical);
    Click(10, -50);
    Click(0, 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kGrainVertical, 1), Prompt(kGrainVertical, 2)}));
    EXPECT_EQ(m_h->PromptText().substr(0, std::string("垂直纱向").size()), "垂直纱向");
    EXPECT_NE(m_h->PromptText().find("请画直线"), std::string::npos);
    EXPECT_EQ(View().ToolCursor, 2);
    RightClick(0, 0);
    // The direction tools keep the tool's cursor.
    Start(kDirVertical);
    Click(10, -50);
    EXPECT_EQ(View().ToolCursor, 1);
    RightClick(0, 0);
}

TEST_F(GrainToolsTest, CommandsRunFromMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("标注(&M)"),
                                        {kGrainFree, kGrainVertical, kGrainParallel, kGrainBias, kDirFree,
                                         kDirVertical, kDirParallel, kDirBias},
                                        ID_VIEW_ANNOTATION_TOOLBAR);
}

} // namespace graintoolstest
