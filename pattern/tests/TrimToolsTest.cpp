// The trim, break and extend-to tools of the pattern view, scripted through the view's own
// handlers: 修剪 of a middle part, an end part, a line that only touches the others at its ends and
// the parts of an earlier trim; 断开 of a free line and of an inner line of a pattern piece, also
// with the tool left half-way in another window; 延伸至 of a straight line and of a curve to a
// chain of walls that stay as they were. Each change is one undo step whose undo gives the
// records back byte for byte. Last, the three commands from the program's 编辑 menu and the
// drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "arcs/DrawArc.h"
#include "bars/ColumnToolBar.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace trimtoolstest {

constexpr unsigned kTrim = 32824;
constexpr unsigned kBreak = 32825;
constexpr unsigned kExtendTo = 32826;

// The straight lines of the document (outside pieces), in its order.
std::vector<Segment> DocLines(CDesignDoc& doc)
{
    std::vector<Segment> out;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (CDrawObj* e = doc.GetObjectAt(i); e && e->m_dwType == (DOT_LINEBASE | DOT_LINE))
            out.push_back(SegmentOf(e));
    return out;
}

void ExpectSegs(const std::vector<Segment>& actual, const std::vector<Segment>& expected)
{
    ExpectSegmentsNear(actual, expected, 1e-3f);
}

// The document as its pattern data: every entity record in drawing order. A change and its undo
// leave it byte for byte as it was when the changed entity was the last one (an entity that
// undo brings back comes back on top).
std::vector<uint8_t> DocBytes(CDesignDoc& doc)
{
    CMemFile file;
    doc.WritePatternData(&file, 0);
    return file.Data();
}

// A document in a view offscreen, with the steps of a person.
class Window {
public:
    Window() : m_h(std::make_unique<CToolHarness>()) {}
    CTestView& View() { return m_h->View(); }
    CDesignDoc& Doc() { return m_h->Doc(); }
    CToolHarness& H() { return *m_h; }

    void Command(unsigned id)
    {
        View().OnCmdMsg(id, nullptr);
        m_h->TakeMessages();
    }
    CDrawLine* AddLine(float x0, float y0, float x1, float y1)
    {
        auto* line = new CDrawLine(x0, y0, x1, y1);
        Doc().AddObject(line);
        return line;
    }
    // A pattern piece on the rectangle with one inner line.
    CDrawPiece* AddPieceWithInnerLine(float x, float y, float w, float h, Segment inner)
    {
        CDrawPiece* piece = MakePiece(x, y, w, h);
        piece->AddInnerEntity(new CDrawLine(inner.x0, inner.y0, inner.x1, inner.y1), 0);
        piece->NumberParts();
        Doc().AddObject(piece);
        return piece;
    }
    void Click(float x, float y) { toolharness::Click(*m_h, x, y); }
    void RightClick(float x, float y) { toolharness::RightClick(*m_h, x, y); }
    int Step() { return Doc().GetStep(View().CurrentCommand); }
    int UndoCount() { return UndoStepsAvailable(Doc()); }

private:
    std::unique_ptr<CToolHarness> m_h;
};

class TrimToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_w = std::make_unique<Window>();
    }
    void TearDown() override
    {
        m_w.reset();
        shelltest::ResetProgramState();
    }
    Window& W() { return *m_w; }
    CTestView& View() { return m_w->View(); }
    CDesignDoc& Doc() { return m_w->Doc(); }

    std::unique_ptr<Window> m_w;
};

// ---- The prompts ----

TEST(TrimToolsPromptTest, EveryStepShowsItsPromptAndNoneTakesAValue)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
    };
    const Case cases[] = {
        {kTrim, 0, "修剪     选择参与修剪的线条；右键结束选择"},
        {kTrim, 1, "修剪     选择被修剪部位；右键结束"},
        {kBreak, 0, "断开     选择线条"},
        {kBreak, 1, "断开     选择断开点"},
        {kExtendTo, 0, "延伸至     选择墙壁；右键结束选择"},
        {kExtendTo, 1, "延伸至     选择墙壁；右键结束选择"},
        {kExtendTo, 2, "延伸至     选择要延伸的线条；右键结束"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " step " + std::to_string(c.step));
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, 0);
    }
}

// ---- 修剪 ----

// A horizontal line crossed by two vertical ones at x = -40 and x = 40; the click on the
// horizontal line decides which part goes.
TEST_F(TrimToolsTest, TrimRemovesThePartBetweenTheCrossingsThatHoldsTheClickAsOneUndoStep)
{
    struct Case {
        const char* name;
        float clickX;
        std::vector<Segment> kept; // what is left of the horizontal line, after the two cutters
    };
    const Case cases[] = {
        {"the middle part", 0, {{-100, 0, -40, 0}, {40, 0, 100, 0}}},
        {"the part beyond the last crossing", 70, {{-100, 0, 40, 0}}},
        {"the part before the first crossing", -70, {{-40, 0, 100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_w = std::make_unique<Window>();
        CDrawLine* v1 = W().AddLine(-40, -50, -40, 50);
        CDrawLine* v2 = W().AddLine(40, -50, 40, 50);
        W().AddLine(-100, 0, 100, 0);
        const std::vector<uint8_t> before = DocBytes(Doc());
        const int undoBefore = W().UndoCount();

        W().Command(kTrim);
        W().Click(-90, 0);
        W().Click(-40, 30);
        W().Click(40, 30);
        EXPECT_EQ(W().Step(), 0);
        W().RightClick(150, 120);
        ASSERT_EQ(W().Step(), 1);
        EXPECT_EQ(View().ToolCursor, 7);
        ASSERT_EQ(Doc().GetSelectionCount(), 3);
        W().H().TakeMessages();

        W().Click(c.clickX, 0);
        EXPECT_EQ(W().Step(), 1);
        EXPECT_EQ(W().H().TakeMessages(), std::vector<Message>{Prompt(kTrim, 1)});
        std::vector<Segment> expected = {{-40, -50, -40, 50}, {40, -50, 40, 50}};
        expected.insert(expected.end(), c.kept.begin(), c.kept.end());
        ExpectSegs(DocLines(Doc()), expected);
        EXPECT_EQ(W().UndoCount(), undoBefore + 1);
        // The cutters stay in the list in their order, followed by the parts.
        ASSERT_EQ(Doc().GetSelectionCount(), static_cast<int>(2 + c.kept.size()));
        EXPECT_EQ(Doc().GetSelectedAt(0), v1);
        EXPECT_EQ(Doc().GetSelectedAt(1), v2);

        View().OnEditUndo();
        ExpectSegs(DocLines(Doc()), {{-40, -50, -40, 50}, {40, -50, 40, 50}, {-100, 0, 100, 0}});
        EXPECT_EQ(DocBytes(Doc()), before);
    }
}

TEST_F(TrimToolsTest, ALineThatTouchesTheOthersOnlyAtItsEndsIsRemovedWhole)
{
    W().AddLine(-40, -50, -40, 50);
    W().AddLine(40, -50, 40, 50);
    W().AddLine(-40, 0, 40, 0);
    const std::vector<uint8_t> before = DocBytes(Doc());
    W().Command(kTrim);
    W().Click(0, 0);
    W().Click(-40, 30);
    W().Click(40, 30);
    W().RightClick(150, 120);
    ASSERT_EQ(W().Step(), 1);

    W().Click(10, 0);
    ExpectSegs(DocLines(Doc()), {{-40, -50, -40, 50}, {40, -50, 40, 50}});
    EXPECT_EQ(W().UndoCount(), 4) << "three lines added, one removed";
    EXPECT_EQ(Doc().GetSelectionCount(), 2);

    View().OnEditUndo();
    ExpectSegs(DocLines(Doc()), {{-40, -50, -40, 50}, {40, -50, 40, 50}, {-40, 0, 40, 0}});
    EXPECT_EQ(DocBytes(Doc()), before);
}

TEST_F(TrimToolsTest, ThePartsOfATrimCutTheNextOneAndAClickWithoutACrossingChangesNothing)
{
    W().AddLine(-100, 0, 100, 0);
    CDrawLine* v1 = W().AddLine(-40, -50, -40, 50);
    CDrawLine* v2 = W().AddLine(40, -50, 40, 50);
    CDrawLine* apart = W().AddLine(120, -50, 120, 50); // crosses nothing
    W().Command(kTrim);
    for (float x : {-90.0f, -40.0f, 40.0f, 120.0f})
        W().Click(x, x == -90.0f ? 0.0f : 30.0f);
    W().RightClick(150, 120);
    ASSERT_EQ(Doc().GetSelectionCount(), 4);

    // A line without a crossing stays as it is and takes part still.
    W().Click(120, 20);
    EXPECT_EQ(W().UndoCount(), 4);
    EXPECT_EQ(Doc().GetSelectionCount(), 4);

    W().Click(0, 0);
    // The left part of the horizontal line ends on v1: v1 is now cut there, its lower part goes.
    W().Click(-40, -30);
    ExpectSegs(DocLines(Doc()),
               {{40, -50, 40, 50}, {120, -50, 120, 50}, {-100, 0, -40, 0}, {40, 0, 100, 0}, {-40, 0, -40, 50}});
    EXPECT_EQ(W().UndoCount(), 6);
    ASSERT_EQ(Doc().GetSelectionCount(), 5);
    EXPECT_EQ(Doc().GetSelectedAt(0), v2);
    EXPECT_EQ(Doc().GetSelectedAt(1), apart);
    for (int i = 0; i < Doc().GetSelectionCount(); ++i)
        EXPECT_NE(Doc().GetSelectedAt(i), v1);

    // A right click starts over; a right click at step 0 with nothing selected ends the tool.
    W().RightClick(150, 120);
    EXPECT_EQ(W().Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kTrim);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    W().RightClick(150, 120);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(TrimToolsTest, LinesOfAPatternPieceTakeNoPartSoWithOnlyThoseTheRightClickEndsTheTool)
{
    Doc().AddObject(MakePiece(-50, -50, 100, 100));
    W().Command(kTrim);
    W().Click(0, -50); // the piece's bottom edge
    W().RightClick(150, 120);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(W().UndoCount(), 1);
}

// ---- 断开 ----

TEST_F(TrimToolsTest, BreakSplitsAFreeLineAtTheClickAsOneUndoStep)
{
    struct Case {
        const char* name;
        float at;
        std::vector<Segment> parts;
    };
    const Case cases[] = {
        {"inside", 30, {{-100, 0, 30, 0}, {30, 0, 100, 0}}},
        {"at its end: one copy of the whole line", 100, {{-100, 0, 100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_w = std::make_unique<Window>();
        W().AddLine(-100, 0, 100, 0);
        const std::vector<uint8_t> before = DocBytes(Doc());
        W().Command(kBreak);
        W().Click(-50, 2);
        ASSERT_EQ(W().Step(), 1);
        EXPECT_EQ(View().ToolCursor, 2);
        EXPECT_EQ(W().H().TakeMessages(), std::vector<Message>{Prompt(kBreak, 1)});

        W().Click(c.at, 1);
        EXPECT_EQ(W().Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kBreak);
        ExpectSegs(DocLines(Doc()), c.parts);
        EXPECT_EQ(W().UndoCount(), 2);

        View().OnEditUndo();
        EXPECT_EQ(DocBytes(Doc()), before);
    }
}

TEST_F(TrimToolsTest, ABreakClickOffThePickedLineStartsOverAndARightClickEndsTheTool)
{
    W().AddLine(-100, 0, 100, 0);
    W().Command(kBreak);
    W().Click(0, 0);
    ASSERT_EQ(W().Step(), 1);
    W().Click(0, 60);
    EXPECT_EQ(W().Step(), 0);
    EXPECT_EQ(W().UndoCount(), 1);
    W().Click(0, 0);
    W().RightClick(150, 120);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().BreakPiece, nullptr);
    EXPECT_EQ(W().UndoCount(), 1);
}

TEST_F(TrimToolsTest, BreakOfAnInnerLineReplacesThePieceByACopyHoldingBothParts)
{
    CDrawPiece* piece = W().AddPieceWithInnerLine(-100, -50, 200, 100, {-60, 0, 60, 0});
    const std::vector<uint8_t> before = DocBytes(Doc());
    W().Command(kBreak);
    W().Click(-20, 0);
    ASSERT_EQ(W().Step(), 1);
    EXPECT_EQ(View().BreakPiece, piece);

    W().Click(10, 0);
    EXPECT_EQ(W().Step(), 0);
    EXPECT_EQ(View().BreakPiece, nullptr);
    EXPECT_EQ(W().UndoCount(), 2);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    auto* copy = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetEntityCount(5), 2);
    std::vector<Segment> inner;
    for (int i = 0; i < 2; ++i) {
        CDrawObj* e = copy->GetInnerEntity(i);
        inner.push_back({e->GetPointX(0), e->GetPointY(0), e->GetPointX(1), e->GetPointY(1)});
        EXPECT_TRUE(copy->IsInnerEntity(e));
        EXPECT_EQ(e->m_nRole, 0);
    }
    ExpectSegs(inner, {{-60, 0, 10, 0}, {10, 0, 60, 0}});
    EXPECT_EQ(copy->GetEntityCount(0), 4) << "the outline stays";

    View().OnEditUndo();
    EXPECT_EQ(DocBytes(Doc()), before);
}

TEST_F(TrimToolsTest, BreakingAnOutlineElementOfAPieceDoesNothing)
{
    W().AddPieceWithInnerLine(-100, -50, 200, 100, {-60, 0, 60, 0});
    W().Command(kBreak);
    W().Click(0, -50);
    EXPECT_EQ(W().Step(), 0);
    EXPECT_EQ(View().BreakPiece, nullptr);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(W().UndoCount(), 1);
}

// Each window keeps the piece of its own break: a break left half-way in one window and used in
// another does not reach into the first window's document, nor the first into the second's.
TEST_F(TrimToolsTest, ABreakLeftHalfWayInAnotherWindowKeepsEachWindowsPiece)
{
    Window other;
    CDrawPiece* mine = W().AddPieceWithInnerLine(-100, -50, 200, 100, {-60, 0, 60, 0});
    CDrawPiece* theirs = other.AddPieceWithInnerLine(-100, -50, 200, 100, {0, -40, 0, 40});
    CDrawLine* theirFree = other.AddLine(-100, 80, 100, 80);
    const std::vector<uint8_t> theirPiece = CToolHarness::Bytes(theirs);

    W().Command(kBreak);
    W().Click(-20, 0);
    ASSERT_EQ(W().Step(), 1);
    other.Command(kBreak);
    other.Click(0, 20);
    ASSERT_EQ(other.Step(), 1);
    EXPECT_EQ(other.View().BreakPiece, theirs);

    // Back in the first window: its own piece is broken.
    W().Click(10, 0);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    auto* copy = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, mine);
    EXPECT_EQ(copy->GetEntityCount(5), 2);
    EXPECT_EQ(CToolHarness::Bytes(theirs), theirPiece) << "the other document is not touched";

    // The other window picks a free line instead, and the first window breaks its piece again.
    other.RightClick(150, 120);
    other.Command(kBreak);
    other.Click(50, 80);
    ASSERT_EQ(other.Step(), 1);
    EXPECT_EQ(other.View().BreakPiece, nullptr);
    W().Click(-30, 0);
    ASSERT_EQ(W().Step(), 1);
    EXPECT_EQ(View().BreakPiece, copy);
    other.Click(20, 80);
    W().Click(-40, 0);
    auto* again = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetEntityCount(5), 3);
    ExpectSegs(DocLines(other.Doc()), {{-100, 80, 20, 80}, {20, 80, 100, 80}});
    EXPECT_EQ(CToolHarness::Bytes(other.Doc().GetObjectAt(0)), theirPiece);
    (void)theirFree;
}

// ---- 延伸至 ----

// Walls at x = 100 in two lines meeting at (100, 0); the second runs towards the first, so the
// chain joins it turned round.
struct Walls {
    CDrawLine* lower;
    CDrawLine* upper;
    std::vector<uint8_t> lowerBytes, upperBytes;
};

Walls AddWalls(Window& w, float x)
{
    Walls walls;
    walls.lower = w.AddLine(x, -50, x, 0);
    walls.upper = w.AddLine(x, 50, x, 0);
    walls.lowerBytes = CToolHarness::Bytes(walls.lower);
    walls.upperBytes = CToolHarness::Bytes(walls.upper);
    return walls;
}

void PickWalls(Window& w, float x)
{
    w.Command(kExtendTo);
    w.Click(x, -30);
    ASSERT_EQ(w.Step(), 1);
    w.Click(x, 30);
    ASSERT_EQ(w.Step(), 1);
    w.RightClick(150, 120);
    ASSERT_EQ(w.Step(), 2);
}

TEST_F(TrimToolsTest, ExtendToMovesTheNearEndOfAStraightLineOntoTheWallsAndLeavesTheWalls)
{
    Walls walls = AddWalls(W(), 100);
    W().AddLine(0, 10, 50, 10);
    const std::vector<uint8_t> before = DocBytes(Doc());
    PickWalls(W(), 100);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_NE(walls.upper->m_dwState & DOS_PICKED, 0u);
    // The chain joined the upper wall turned round; the wall itself still runs from (100, 50).
    EXPECT_EQ(walls.upper->GetPointY(0), 50.0f);
    EXPECT_EQ(walls.upper->GetPointY(1), 0.0f);

    W().Click(40, 10);
    EXPECT_EQ(W().Step(), 2);
    ExpectSegs(DocLines(Doc()), {{100, -50, 100, 0}, {100, 50, 100, 0}, {0, 10, 100, 10}});
    EXPECT_EQ(W().UndoCount(), 4);

    // A line whose infinite line meets the walls inside it changes nothing.
    W().AddLine(90, -20, 110, -20);
    W().Click(95, -20);
    EXPECT_EQ(W().UndoCount(), 5);

    W().RightClick(150, 120);
    EXPECT_EQ(W().Step(), 0);
    EXPECT_EQ(CToolHarness::Bytes(walls.lower), walls.lowerBytes);
    EXPECT_EQ(CToolHarness::Bytes(walls.upper), walls.upperBytes);

    View().OnEditUndo();
    View().OnEditUndo();
    EXPECT_EQ(DocBytes(Doc()), before);
}

// A curve through (0, 10), (30, 10), (60, 10): its tangents at both ends run along y = 10.
CDrawCurve* AddStraightCurve(Window& w)
{
    auto* curve = new CDrawCurve;
    for (float x : {0.0f, 30.0f, 60.0f})
        curve->AppendNode(x, 10.0f, 1.0f, false);
    curve->RecomputeSpline();
    curve->m_dwState |= DOS_VALID;
    w.Doc().AddObject(curve);
    return curve;
}

TEST_F(TrimToolsTest, ExtendToTurnsACurveIntoAChainOfItsCopyAndAStraightExtensionAtTheNearerEnd)
{
    struct Case {
        const char* name;
        float wallX;
        float clickX;
        float chainStartX, chainEndX; // the chain's first and last joints
    };
    const Case cases[] = {
        {"walls beyond the end", 100, 50, 0, 100},
        {"walls behind the start", -50, 8, -50, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_w = std::make_unique<Window>();
        Walls walls = AddWalls(W(), c.wallX);
        CDrawCurve* curve = AddStraightCurve(W());
        const std::vector<uint8_t> before = DocBytes(Doc());
        CDrawCurve copyOfCurve(*curve);
        PickWalls(W(), c.wallX);

        W().Click(c.clickX, 10);
        EXPECT_EQ(W().UndoCount(), 4);
        auto* chain = dynamic_cast<CDrawPoly*>(Doc().GetObjectAt(Doc().GetObjectCount() - 1));
        ASSERT_NE(chain, nullptr);
        ASSERT_EQ(chain->GetChildCount(), 2);
        EXPECT_NEAR(chain->GetPointX(0), c.chainStartX, 1e-3f);
        EXPECT_NEAR(chain->GetPointY(0), 10.0f, 1e-3f);
        const int last = chain->GetPointCount() - 1;
        EXPECT_NEAR(chain->GetPointX(last), c.chainEndX, 1e-3f);
        EXPECT_NEAR(chain->GetPointY(last), 10.0f, 1e-3f);
        // One element is the curve as it was, the other the straight extension.
        const bool curveFirst = chain->GetChild(0)->m_dwType & DOT_CURVE;
        CDrawObj* kept = chain->GetChild(curveFirst ? 0 : 1);
        CDrawObj* extension = chain->GetChild(curveFirst ? 1 : 0);
        EXPECT_EQ(CToolHarness::Bytes(kept), CToolHarness::Bytes(&copyOfCurve));
        EXPECT_EQ(extension->m_dwType, DOT_LINEBASE | DOT_LINE);

        W().RightClick(150, 120);
        EXPECT_EQ(CToolHarness::Bytes(walls.lower), walls.lowerBytes);
        EXPECT_EQ(CToolHarness::Bytes(walls.upper), walls.upperBytes);
        View().OnEditUndo();
        EXPECT_EQ(DocBytes(Doc()), before);
    }
}

TEST_F(TrimToolsTest, ExtendToLeavesACurveThatEndsOnTheWallsAndAnArcAsTheyAre)
{
    AddWalls(W(), 60);
    AddStraightCurve(W()); // ends at (60, 10), on the upper wall
    Doc().AddObject(new CDrawArc(0.0f, -30.0f, 20.0f, 0.0f, 1.5f));
    const std::vector<uint8_t> before = DocBytes(Doc());
    PickWalls(W(), 60);
    W().Click(50, 10);
    W().Click(20, -30);
    EXPECT_EQ(W().UndoCount(), 4);
    W().RightClick(150, 120);
    EXPECT_EQ(DocBytes(Doc()), before);
}

TEST_F(TrimToolsTest, AWallThatMeetsNeitherEndOfTheChainIsRefusedAndStaysPickable)
{
    AddWalls(W(), 100);
    CDrawLine* apart = W().AddLine(150, -50, 150, 50);
    W().Command(kExtendTo);
    W().Click(100, -30);
    {
        CMessageBoxCapture capture;
        W().Click(150, 0);
        ASSERT_EQ(capture.m_requests.size(), 1u);
        EXPECT_EQ(capture.m_requests[0].text, "drawpoly add fail");
    }
    EXPECT_EQ(W().Step(), 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    EXPECT_EQ(apart->m_dwState & DOS_PICKED, 0u);
    // Nothing picked at step 2 changes nothing; a right click at step 0 ends the tool.
    W().RightClick(150, 120);
    W().Click(0, 100);
    EXPECT_EQ(W().UndoCount(), 3);
    W().RightClick(150, 120);
    EXPECT_EQ(W().Step(), 0);
    W().RightClick(150, 120);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// The prompts that trim and extend-to post to the main window at each change of step, as a person
// plays them: trim's right click after choosing moves 0 to 1 with cursor 7 and its right click at
// step 1 goes back to 0; extend-to moves 0 to 1 at the first wall, stays at 1 for the next, goes to
// 2 at the right click, stays at 2 while lines are extended, and back to 0; a right click at step 0
// ends the tool (the prompt of no command).
TEST_F(TrimToolsTest, TrimAndExtendToPostThePromptOfEachStep)
{
    auto prompts = [&] { return TakePrompts(W().H()); };
    using Prompts = std::vector<Message>;
    W().AddLine(-100, 0, 100, 0);
    W().AddLine(0, -50, 0, 50);
    W().Command(kTrim);
    EXPECT_EQ(View().ToolCursor, 1);
    W().Click(-50, 0);
    W().Click(0, 30);
    EXPECT_EQ(prompts(), Prompts{});
    W().RightClick(150, 120);
    EXPECT_EQ(prompts(), (Prompts{Prompt(kTrim, 1)}));
    EXPECT_EQ(W().Step(), 1);
    EXPECT_EQ(View().ToolCursor, 7);
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    W().Click(-50, 0); // the left part goes; the step stays 1
    EXPECT_EQ(prompts(), (Prompts{Prompt(kTrim, 1)}));
    W().RightClick(150, 120);
    EXPECT_EQ(prompts(), (Prompts{Prompt(kTrim, 0)}));
    EXPECT_EQ(W().Step(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    View().EndTool();

    m_w = std::make_unique<Window>();
    AddWalls(W(), 100);
    W().AddLine(0, 10, 50, 10);
    W().AddLine(0, -10, 50, -10);
    W().Command(kExtendTo);
    W().Click(100, -30);
    EXPECT_EQ(prompts(), (Prompts{Prompt(kExtendTo, 1)}));
    W().Click(100, 30);
    EXPECT_EQ(prompts(), Prompts{});
    W().RightClick(150, 120);
    EXPECT_EQ(prompts(), (Prompts{Prompt(kExtendTo, 2)}));
    W().Click(40, 10);
    W().Click(40, -10);
    EXPECT_EQ(prompts(), Prompts{});
    ExpectSegs(DocLines(Doc()), {{100, -50, 100, 0}, {100, 50, 100, 0}, {0, 10, 100, 10}, {0, -10, 100, -10}});
    W().RightClick(150, 120);
    EXPECT_EQ(prompts(), (Prompts{Prompt(kExtendTo, 0)}));
    W().RightClick(150, 120);
    EXPECT_EQ(prompts(), (Prompts{Prompt(0, 0)}));
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// Walls that close the chain (a triangle) leave no room: a further wall meeting the chain's ends
// (both at (100, -50)) is refused without a message and stays pickable, the lines still extend to the
// triangle, and the walls are as they were.
TEST_F(TrimToolsTest, AClosedChainRefusesAFurtherWall)
{
    CDrawLine* a = W().AddLine(100, -50, 100, 50);
    CDrawLine* b = W().AddLine(100, 50, 150, 0);
    CDrawLine* c = W().AddLine(150, 0, 100, -50);
    CDrawLine* d = W().AddLine(100, -50, 60, -90);
    W().AddLine(0, 10, 50, 10);
    const std::vector<uint8_t> before = DocBytes(Doc());
    const std::vector<uint8_t> wallBytes[] = {CToolHarness::Bytes(a), CToolHarness::Bytes(b), CToolHarness::Bytes(c)};
    W().Command(kExtendTo);
    W().Click(100, 0);
    W().Click(125, 25);
    W().Click(125, -25);
    ASSERT_EQ(Doc().GetSelectionCount(), 3);
    auto* chain = dynamic_cast<CDrawPoly*>(Doc().TopPicked(kExtendTo));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetChildCount(), 3);
    {
        CMessageBoxCapture capture;
        W().Click(80, -70);
        EXPECT_TRUE(capture.m_requests.empty());
    }
    EXPECT_EQ(W().Step(), 1);
    EXPECT_EQ(chain->GetChildCount(), 3);
    EXPECT_EQ(Doc().GetSelectionCount(), 3);
    EXPECT_EQ(d->m_dwState & DOS_PICKED, 0u);

    W().RightClick(150, 120);
    W().Click(40, 10);
    ExpectSegs(DocLines(Doc()),
               {{100, -50, 100, 50}, {100, 50, 150, 0}, {150, 0, 100, -50}, {100, -50, 60, -90}, {0, 10, 100, 10}});
    W().RightClick(150, 120);
    EXPECT_EQ(CToolHarness::Bytes(a), wallBytes[0]);
    EXPECT_EQ(CToolHarness::Bytes(b), wallBytes[1]);
    EXPECT_EQ(CToolHarness::Bytes(c), wallBytes[2]);
    View().OnEditUndo();
    EXPECT_EQ(DocBytes(Doc()), before);
}

// A chain (type 0x80) is extended as a curve is: it becomes a chain of its copy and the straight
// extension along the tangent at its nearer end, one undo step.
TEST_F(TrimToolsTest, ExtendToLengthensAChainWithAStraightExtension)
{
    Walls walls = AddWalls(W(), 100);
    auto* poly = new CDrawPoly;
    poly->CDrawComposite::AddChild(new CDrawLine(0, 30, 30, 10));
    poly->CDrawComposite::AddChild(new CDrawLine(30, 10, 60, 10));
    poly->m_dwState |= DOS_VALID;
    Doc().AddObject(poly);
    const std::vector<uint8_t> polyBytes = CToolHarness::Bytes(poly);
    const std::vector<uint8_t> before = DocBytes(Doc());
    PickWalls(W(), 100);
    W().Click(50, 10);
    EXPECT_EQ(W().UndoCount(), 4);
    auto* chain = dynamic_cast<CDrawPoly*>(Doc().GetObjectAt(Doc().GetObjectCount() - 1));
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain, poly);
    EXPECT_NEAR(chain->GetPointX(0), 0.0f, 1e-3f);
    EXPECT_NEAR(chain->GetPointY(0), 30.0f, 1e-3f);
    const int last = chain->GetPointCount() - 1;
    EXPECT_NEAR(chain->GetPointX(last), 100.0f, 1e-3f);
    EXPECT_NEAR(chain->GetPointY(last), 10.0f, 1e-3f);
    // The last element is the extension from (60, 10) to the wall.
    const CDrawObj* extension = chain->GetChild(chain->GetChildCount() - 1);
    EXPECT_EQ(extension->m_dwType, DOT_LINEBASE | DOT_LINE);
    EXPECT_NEAR(extension->GetPointX(0), 60.0f, 1e-3f);
    EXPECT_NEAR(extension->GetPointX(1), 100.0f, 1e-3f);
    W().RightClick(150, 120);
    EXPECT_EQ(CToolHarness::Bytes(walls.lower), walls.lowerBytes);
    EXPECT_EQ(CToolHarness::Bytes(walls.upper), walls.upperBytes);
    View().OnEditUndo();
    EXPECT_EQ(DocBytes(Doc()), before);
    EXPECT_EQ(CToolHarness::Bytes(Doc().GetObjectAt(Doc().GetObjectCount() - 1)), polyBytes);
}

// An outline element of a pattern piece can be a wall: a line extends to it, and the piece, whose
// side runs the other way round than the chain takes it, is byte for byte as it was, also after
// the tool ends and after undo.
TEST_F(TrimToolsTest, APiecesOutlineElementIsAWallAndStaysAsItWas)
{
    // The piece's right side runs from (100, -50) to (100, 50); its bottom from (100, 50) back.
    CDrawPiece* piece = MakePiece(0, -50, 100, 100);
    Doc().AddObject(piece);
    W().AddLine(-150, 10, -100, 10);
    const std::vector<uint8_t> pieceBytes = CToolHarness::Bytes(piece);
    const std::vector<uint8_t> before = DocBytes(Doc());
    W().Command(kExtendTo);
    W().Click(100, 20);
    ASSERT_EQ(W().Step(), 1);
    W().Click(60, 50); // the bottom side joins at (100, 50)
    ASSERT_EQ(Doc().GetSelectionCount(), 2);
    auto* chain = dynamic_cast<CDrawPoly*>(Doc().TopPicked(kExtendTo));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetChildCount(), 2);
    W().RightClick(150, 120);
    W().Click(-120, 10);
    ExpectSegs(DocLines(Doc()), {{-150, 10, 100, 10}});
    W().RightClick(150, 120);
    W().RightClick(150, 120);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
    View().OnEditUndo();
    EXPECT_EQ(DocBytes(Doc()), before);
}

// ---- The program ----

TEST(TrimToolsProgramTest, EachCommandRunsFromTheEditMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kTrim, kBreak, kExtendTo});
}

} // namespace trimtoolstest
