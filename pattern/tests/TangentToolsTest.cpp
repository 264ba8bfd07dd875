// The tangent tools of the pattern view, played through the view's own handlers: 切线 at a point
// of an arc (to a typed length or a clicked end, with the signed length its preview shows), from a
// point off a circle (touching it on the clicked side), from a start inside a circle (nothing), on
// a line of a pattern piece; 公切线 of two circles (outer and crossing tangents, overlapping circles,
// the first circle not picked twice); one undo step per line; and both commands run from the
// program's 绘图 menu and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

using namespace toolharness;

namespace tangenttoolstest {

constexpr unsigned kTangent = 32787;
constexpr unsigned kCommon = 32788;
// The coordinates are single-precision results of trigonometry.
constexpr float kTol = 0.01f;

void ExpectEnds(const CDrawObj* obj, const Segment& want)
{
    ASSERT_NE(obj, nullptr);
    const Segment got = SegmentOf(obj);
    SCOPED_TRACE(::testing::Message() << "got " << got << ", want " << want);
    EXPECT_NEAR(got.x0, want.x0, kTol);
    EXPECT_NEAR(got.y0, want.y0, kTol);
    EXPECT_NEAR(got.x1, want.x1, kTol);
    EXPECT_NEAR(got.y1, want.y1, kTol);
}

class TangentToolsTest : public CToolTest {
protected:
    CDrawArc* AddCircle(float cx, float cy, float r)
    {
        auto* circle = new CDrawArc(cx, cy, r, 0.0f, 2.0f * kPi);
        Doc().AddObject(circle);
        return circle;
    }
    // The arc about (0, 0) of radius 50 from -30 to 30 degrees, counter-clockwise.
    CDrawArc* AddRightArc()
    {
        auto* arc = new CDrawArc(0, 0, 50, -kPi / 6, kPi / 6);
        Doc().AddObject(arc);
        return arc;
    }
    CDrawObj* Last() { return Doc().GetObjectAt(Doc().GetObjectCount() - 1); }
    // Whether a pixel within one of the model point's is lit (a slanted line's pixels).
    bool LitNear(const QImage& image, float x, float y)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Lit(image, x + dx, y + dy))
                    return true;
        return false;
    }
    // The tool is back at step 0 with nothing kept.
    void ExpectRestarted(unsigned command)
    {
        EXPECT_EQ(View().CurrentCommand, command);
        EXPECT_EQ(Doc().GetStep(command), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Doc().GetIndexCount(), 0);
        EXPECT_EQ(View().ToolCursor, 1);
    }
};

// ---- 切线 ----

struct AtPointCase {
    const char* what;
    bool typed;
    float x, y; // the end's click, or the typed length in x
    Segment expected;
};

TEST_F(TangentToolsTest, TangentAtAPointOfAnArcRunsToTheTypedLengthOrTheFootOfTheClick)
{
    AddRightArc();
    const AtPointCase cases[] = {
        {"typed 30: against the direction of travel", true, 30, 0, {50, 0, 50, -30}},
        {"typed -30: along it", true, -30, 0, {50, 0, 50, 30}},
        {"end clicked", false, 55, 20, {50, 0, 50, 20}},
    };
    Command(kTangent);
    m_h->TakeMessages();
    EXPECT_EQ(m_h->PromptText(), "切线     选择要操作的曲线");
    EXPECT_EQ(View().ToolMoveHandler, &CDesignView::PreviewTangentLine);
    for (const AtPointCase& k : cases) {
        SCOPED_TRACE(k.what);
        const int steps = UndoStepsAvailable(Doc());
        const int count = Doc().GetObjectCount();
        m_h->TakeMessages();
        ClickWithoutMove(48, 14); // on the arc
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 1)});
        EXPECT_EQ(m_h->PromptText(), "切线     选择起始点");
        EXPECT_EQ(View().ToolCursor, 2);
        ASSERT_EQ(Doc().GetSelectionCount(), 1);
        EXPECT_EQ(Doc().GetSelectedAt(0), Doc().GetObjectAt(0));
        EXPECT_EQ(Doc().GetSelectedAt(0)->m_dwState & DOS_PICKED, 0u);

        // The start near the arc moves to the foot of its normal: the touching point (50, 0),
        // where the arc runs along (0, 1).
        ClickWithoutMove(52, 0);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 2)});
        EXPECT_EQ(m_h->PromptText(), "切线     选择终止点     或输入直线长度");
        ASSERT_EQ(Doc().GetPickedCount(), 1);
        ExpectEnds(Doc().GetPickedAt(0), {50, 0, 50, 0});
        // The index array: the tangent's normalised equation x - 50 = 0, then 0.
        ASSERT_EQ(Doc().GetIndexCount(), 4);
        const int* index = Doc().GetIndexArray();
        EXPECT_NEAR(FloatOfMessageBits(static_cast<uint32_t>(index[0])), 1.0f, 1e-6f);
        EXPECT_NEAR(FloatOfMessageBits(static_cast<uint32_t>(index[1])), 0.0f, 1e-6f);
        EXPECT_NEAR(FloatOfMessageBits(static_cast<uint32_t>(index[2])), -50.0f, 1e-3f);
        EXPECT_EQ(index[3], 0);

        if (k.typed)
            EXPECT_EQ(TypeValue(k.x), -1);
        else
            ClickWithoutMove(k.x, k.y);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 0)});
        ExpectRestarted(kTangent);
        EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
        ASSERT_EQ(Doc().GetObjectCount(), count + 1);
        CDrawObj* made = Last();
        EXPECT_EQ(made->m_dwType, DOT_LINEBASE | DOT_LINE);
        ExpectEnds(made, k.expected);
    }
    // Each line is an undo step of its own.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Doc().GetObjectCount(), 3);
    ExpectEnds(Last(), {50, 0, 50, 30});
    EXPECT_EQ(RedoStepsAvailable(Doc()), 1);
}

TEST_F(TangentToolsTest, TangentPreviewShowsTheSignedLengthThatTypingReproduces)
{
    AddRightArc();
    Command(kTangent);
    ClickWithoutMove(48, 14);
    m_h->TakeMessages();
    // At step 1 the preview does nothing.
    Move(55, 20);
    EXPECT_TRUE(ShownValues().empty());
    ClickWithoutMove(52, 0);
    m_h->TakeMessages();
    Move(55, 20);
    // The end (50, 20) lies along the direction of travel: negative.
    const std::vector<float> along = ShownValues();
    ASSERT_EQ(along.size(), 1u);
    EXPECT_NEAR(along[0], -20.0f, 1e-3f);
    ExpectEnds(Doc().GetPickedAt(0), {50, 0, 50, 20});
    EXPECT_TRUE(Lit(Grab(), 50, 10));
    Move(20, -35);
    const std::vector<float> against = ShownValues();
    ASSERT_EQ(against.size(), 1u);
    EXPECT_NEAR(against[0], 35.0f, 1e-3f);
    const QImage below = Grab();
    EXPECT_FALSE(Lit(below, 50, 10));
    EXPECT_TRUE(Lit(below, 50, -20));
    // In centimetres; typing the number shown gives the segment shown.
    Doc().m_nUnit = 1;
    Move(70, 25);
    const std::vector<float> cm = ShownValues();
    ASSERT_EQ(cm.size(), 1u);
    EXPECT_NEAR(cm[0], -2.5f, 1e-4f);
    EXPECT_EQ(m_h->Frame().m_wndCommandBar->m_wndInput->text().toStdString(), "-2.50");
    EXPECT_EQ(TypeValue(-2.5f), -1);
    ExpectEnds(Last(), {50, 0, 50, 25});
}

TEST_F(TangentToolsTest, TangentAtFortyFiveDegreesShowsTheLengthThatTypingReproduces)
{
    // A piece whose slanted line runs from (100, 100) to (0, 0): the tangent's equation has
    // components of exactly equal size, and the x coordinates tell the side.
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 100));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 100, 0, 0));
    fill.m_dwState |= DOS_VALID;
    Doc().AddObject(new CDrawPiece(fill));
    const float root2 = std::sqrt(2.0f);
    struct Case {
        const char* what;
        float cursorX, cursorY;
        float shown;
        Segment line;
    };
    const Case cases[] = {
        {"along the direction of travel", 0, 20, -20 * root2, {30, 30, 10, 10}},
        {"against it", 70, 50, 30 * root2, {30, 30, 60, 60}},
    };
    Command(kTangent);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ClickWithoutMove(50, 50);
        ClickWithoutMove(30, 30);
        ASSERT_EQ(Doc().GetStep(kTangent), 2);
        const int* index = Doc().GetIndexArray();
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(FloatOfMessageBits(static_cast<uint32_t>(index[0])),
                  -FloatOfMessageBits(static_cast<uint32_t>(index[1])));
        m_h->TakeMessages();
        Move(k.cursorX, k.cursorY);
        const std::vector<float> shown = ShownValues();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0], k.shown, 1e-3f);
        ExpectEnds(Doc().GetPickedAt(0), k.line);
        EXPECT_EQ(TypeValue(shown[0]), -1);
        ExpectEnds(Last(), k.line);
    }
}

TEST_F(TangentToolsTest, TangentFromAPointOffTheCircleTouchesItOnTheClickedSide)
{
    AddCircle(0, 0, 50);
    struct Case {
        const char* what;
        float clickX, clickY;
        Segment expected;
    };
    // From (100, 0) the touching points lie at ±60 degrees.
    const Case cases[] = {
        {"clicked above", 10, 49, {25, 43.30127f, 100, 0}},
        {"clicked below", 10, -49, {25, -43.30127f, 100, 0}},
    };
    Command(kTangent);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int steps = UndoStepsAvailable(Doc());
        ClickWithoutMove(0, 50);
        m_h->TakeMessages();
        ClickWithoutMove(100, 0);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 3)});
        // The string has no prompt for this step: the tool's name alone.
        EXPECT_EQ(m_h->PromptText(), "切线");
        ASSERT_EQ(Doc().GetPickedCount(), 1);
        Move(k.clickX, k.clickY);
        EXPECT_TRUE(ShownValues().empty());
        ExpectEnds(Doc().GetPickedAt(0), {100, 0, k.clickX, k.clickY});
        EXPECT_TRUE(LitNear(Grab(), (100 + k.clickX) / 2, k.clickY / 2));
        ClickWithoutMove(k.clickX, k.clickY);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 0)});
        ExpectRestarted(kTangent);
        EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
        ExpectEnds(Last(), k.expected);
        EXPECT_EQ(Last()->m_dwType, DOT_LINEBASE | DOT_LINE);
    }
}

TEST_F(TangentToolsTest, StartInsideACircleOrAClickOffTheEntityAddsNothing)
{
    // No tangent reaches a point inside the circle: the operation's answer decides, not the
    // rubber line (which runs from the start to the click and would be a valid line).
    struct Case {
        const char* what;
        bool arc;
        float startX, startY;
        float clickX, clickY;
    };
    const Case cases[] = {
        {"inside a circle", false, 10, 0, 0, 50},
        {"inside an arc's circle", true, 10, 0, 50, 0},
        {"near the centre of an arc's circle", true, 1, 1, 48, 14},
        {"second click off the circle", false, 100, 0, 30, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        if (k.arc)
            AddRightArc();
        else
            AddCircle(0, 0, 50);
        const std::vector<uint8_t> before = CToolHarness::Bytes(Doc().GetObjectAt(0));
        Command(kTangent);
        ClickWithoutMove(k.arc ? 48 : 0, k.arc ? 14 : 50); // the entity
        ASSERT_EQ(Doc().GetStep(kTangent), 1);
        ClickWithoutMove(k.startX, k.startY);
        ASSERT_EQ(Doc().GetStep(kTangent), 3);
        Move(k.clickX, k.clickY);
        ExpectEnds(Doc().GetPickedAt(0), {k.startX, k.startY, k.clickX, k.clickY});
        m_h->TakeMessages();
        ClickWithoutMove(k.clickX, k.clickY);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 0)});
        ExpectRestarted(kTangent);
        EXPECT_EQ(Doc().GetObjectCount(), 1);
        EXPECT_EQ(UndoStepsAvailable(Doc()), 1); // the entity's own
        EXPECT_EQ(CToolHarness::Bytes(Doc().GetObjectAt(0)), before);
    }
}

TEST_F(TangentToolsTest, TangentPicksCurvedEntitiesAndPieceLinesAndRightClicksRestartThenEnd)
{
    // A straight line of the document is not offered; one of a pattern piece is, and its tangent
    // at a point is its own line.
    Doc().AddObject(new CDrawLine(-100, -60, 100, -60));
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const std::vector<uint8_t> pieceBefore = CToolHarness::Bytes(piece);
    Command(kTangent);
    m_h->TakeMessages();
    ClickWithoutMove(0, -60);
    ClickWithoutMove(-50, 50); // nothing there
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Doc().GetStep(kTangent), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);

    ClickWithoutMove(50, 0); // the piece's bottom line, from (0, 0) to (100, 0)
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    EXPECT_NE(Doc().GetSelectedAt(0)->m_dwType & DOT_PIECE, 0u);
    ClickWithoutMove(30, 2);
    ExpectEnds(Doc().GetPickedAt(0), {30, 0, 30, 0});
    // A point typed where a length is asked for is refused; so is a length that is not finite.
    EXPECT_EQ(TypeOffset(5, 5), 0);
    EXPECT_EQ(TypeValue(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(Doc().GetStep(kTangent), 2);
    EXPECT_EQ(TypeValue(20), -1);
    ASSERT_EQ(Doc().GetObjectCount(), 3);
    CDrawObj* made = Last();
    EXPECT_EQ(made->m_dwType, DOT_LINEBASE | DOT_LINE);
    ExpectEnds(made, {30, 0, 10, 0});
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBefore);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 3);

    // A right click at steps 1, 2 and 3 starts again; at step 0 it ends the tool.
    AddCircle(200, 200, 50); // out of the way
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        ClickWithoutMove(50, 0);
        if (step == 2)
            ClickWithoutMove(40, 0);
        if (step == 3)
            ClickWithoutMove(40, 30);
        ASSERT_EQ(Doc().GetStep(kTangent), step);
        m_h->TakeMessages();
        RightClick(0, 30);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kTangent, 0)});
        ExpectRestarted(kTangent);
    }
    EXPECT_EQ(Doc().GetObjectCount(), 4);
    RightClick(0, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().ToolCursor, 0);
}

TEST_F(TangentToolsTest, TangentOfZeroLengthIsNotAdded)
{
    AddRightArc();
    Command(kTangent);
    ClickWithoutMove(48, 14);
    ClickWithoutMove(52, 0);
    // The foot of the click is the touching point.
    ClickWithoutMove(70, 0);
    ExpectRestarted(kTangent);
    ClickWithoutMove(48, 14);
    ClickWithoutMove(52, 0);
    EXPECT_EQ(TypeValue(0), -1);
    ExpectRestarted(kTangent);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);
}

TEST_F(TangentToolsTest, TangentAtTheTopOfACurveRunsAlongItsDirectionOfTravel)
{
    // A curve through (-50, 0), (0, 40) and (50, 0), symmetric about x = 0: level at its top,
    // where it runs towards +x.
    auto* curve = new CDrawCurve;
    curve->AppendNode(-50, 0, 1.0f, true);
    curve->AppendNode(0, 40, 1.0f, true);
    curve->AppendNode(50, 0, 1.0f, true);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    Doc().AddObject(curve);
    const std::vector<uint8_t> before = CToolHarness::Bytes(curve);
    Command(kTangent);
    ClickWithoutMove(0, 40);
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    ClickWithoutMove(0, 42);
    ASSERT_EQ(Doc().GetStep(kTangent), 2);
    const Segment start = SegmentOf(Doc().GetPickedAt(0));
    EXPECT_NEAR(start.x0, 0.0f, 0.05f);
    EXPECT_NEAR(start.y0, 40.0f, 0.05f);
    EXPECT_EQ(TypeValue(30), -1);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    const Segment made = SegmentOf(Last());
    EXPECT_NEAR(made.x0, 0.0f, 0.05f);
    EXPECT_NEAR(made.y0, 40.0f, 0.05f);
    EXPECT_NEAR(made.x1, -30.0f, 0.05f);
    EXPECT_NEAR(made.y1, 40.0f, 0.05f);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
    EXPECT_EQ(CToolHarness::Bytes(curve), before);
}

// ---- 公切线 ----

struct CommonCase {
    const char* what;
    float pick1X, pick1Y, pick2X, pick2Y;
    Segment expected;
};

TEST_F(TangentToolsTest, CommonTangentOfTwoCirclesFollowsTheSidesOfTheClicks)
{
    // Radii 20 and 10, centres 100 apart. The crossing tangent touches at acos(0.3) from the
    // line of the centres; the outer one where cos θ = (20 - 10) / 100.
    AddCircle(0, 0, 20);
    AddCircle(100, 0, 10);
    const float s = std::sqrt(0.99f);
    const CommonCase cases[] = {
        {"outer, above", 0, 20, 100, 10, {2, 20 * s, 101, 10 * s}},
        {"outer, below", 0, -20, 100, -10, {2, -20 * s, 101, -10 * s}},
        {"crossing, first above", 0, 20, 100, -10, {6, 19.078784f, 97, -9.539392f}},
        {"crossing, first below", 0, -20, 100, 10, {6, -19.078784f, 97, 9.539392f}},
        {"picked from the right", 100, 10, 0, 20, {101, 10 * s, 2, 20 * s}},
    };
    Command(kCommon);
    m_h->TakeMessages();
    EXPECT_EQ(View().ToolMoveHandler, nullptr);
    EXPECT_EQ(m_h->PromptText(), "公切线     选择第一个要操作的圆(圆弧)");
    for (const CommonCase& k : cases) {
        SCOPED_TRACE(k.what);
        const int steps = UndoStepsAvailable(Doc());
        m_h->TakeMessages();
        ClickWithoutMove(k.pick1X, k.pick1Y);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kCommon, 1)});
        EXPECT_EQ(m_h->PromptText(), "公切线     选择第二个要操作的圆(圆弧)");
        EXPECT_EQ(View().ToolCursor, 1);
        ASSERT_EQ(Doc().GetSelectionCount(), 1);
        EXPECT_NE(Doc().GetSelectedAt(0)->m_dwState & DOS_PICKED, 0u);
        ASSERT_EQ(Doc().GetPickedCount(), 1);
        EXPECT_EQ(Doc().GetPickedAt(0)->GetPointX(0), k.pick1X);
        EXPECT_EQ(Doc().GetPickedAt(0)->GetPointY(0), k.pick1Y);
        ClickWithoutMove(k.pick2X, k.pick2Y);
        EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kCommon, 0)});
        ExpectRestarted(kCommon);
        EXPECT_EQ(Doc().GetObjectAt(0)->m_dwState & DOS_PICKED, 0u);
        EXPECT_EQ(UndoStepsAvailable(Doc()), steps + 1);
        CDrawObj* made = Last();
        EXPECT_EQ(made->m_dwType, DOT_LINEBASE | DOT_LINE);
        ExpectEnds(made, k.expected);
    }
    EXPECT_EQ(Doc().GetObjectCount(), 7);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Doc().GetObjectCount(), 6);
    ExpectEnds(Last(), {6, -19.078784f, 97, 9.539392f});
}

TEST_F(TangentToolsTest, CommonTangentOfOverlappingCirclesAddsNothingAndTheFirstIsNotPickedTwice)
{
    // Centres 20 apart, radii 15 and 10: no crossing tangent (15 + 10 > 20).
    AddCircle(0, 0, 15);
    AddCircle(20, 0, 10);
    Command(kCommon);
    ClickWithoutMove(0, 15);
    // The first circle again, then nothing: not hit, the step stays.
    ClickWithoutMove(0, -15);
    ClickWithoutMove(60, 60);
    EXPECT_EQ(Doc().GetStep(kCommon), 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    m_h->TakeMessages();
    ClickWithoutMove(30, -0.5f);
    EXPECT_EQ(Prompts(), std::vector<Message>{Prompt(kCommon, 0)});
    ExpectRestarted(kCommon);
    EXPECT_EQ(Doc().GetObjectCount(), 2);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
    // The outer tangent exists; a right click at either step ends the tool.
    ClickWithoutMove(0, 15);
    ClickWithoutMove(20, 10);
    EXPECT_EQ(Doc().GetObjectCount(), 3);
    ClickWithoutMove(0, 15);
    RightClick(60, 60);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(Doc().GetObjectAt(0)->m_dwState & DOS_PICKED, 0u);
}

// ---- The commands in the program's menu and toolbar ----

TEST(TangentToolsProgramTest, TangentCommandsRunFromTheDrawingMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("绘图(&D)"), {kTangent, kCommon});
    // Both pick with the arrow cursor.
    CDesignDoc doc;
    CDesignView view(&doc);
    for (unsigned id : {kTangent, kCommon})
        EXPECT_EQ(view.FindToolRow(id)->cursor, 1) << id;
}

} // namespace tangenttoolstest
