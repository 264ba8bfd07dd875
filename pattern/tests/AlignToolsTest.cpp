// The align, vertical, horizontal and similar tools (对齐, 直立, 水平, 相似) played through the
// pattern view: lines and a lone piece aligned by two point pairs in place and in copy mode, the
// turn tables of 直立 and 水平 (a piece turned by its grain line as well), similar copies at 1× and
// 2× of a line and a curve and of a piece's line, the rubber lines of the previews, the undo
// records byte for byte, the align piece kept per view, and the four commands run from the
// program's 编辑 menu and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/ColumnToolBar.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

#include <QAction>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace aligntoolstest {

constexpr unsigned kVertical = 32827;
constexpr unsigned kHorizontal = 32828;
constexpr unsigned kAlign = 32829;
constexpr unsigned kSimilar = 32833;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Pt {
    double x, y;
};

// p turned by a (radians) about c.
Pt Turned(Pt p, Pt c, double a)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

void ExpectPoint(const CDrawObj* e, int i, Pt want, double tol = 1e-3)
{
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->GetPointX(i), want.x, tol) << "point " << i;
    EXPECT_NEAR(e->GetPointY(i), want.y, tol) << "point " << i;
}

class AlignToolsTest : public CToolTest {
protected:
    // Whether e is one of the document's entities.
    bool Holds(const CDrawObj* e)
    {
        for (int i = 0; i < Doc().GetObjectCount(); ++i)
            if (Doc().GetObjectAt(i) == e)
                return true;
        return false;
    }
    int LiveCount()
    {
        int n = 0;
        for (int i = 0; i < Doc().GetObjectCount(); ++i)
            n += Doc().GetObjectAt(i) != nullptr;
        return n;
    }
};

// ---- The prompts ----

TEST(AlignToolsPromptTest, EveryStepShowsItsPrompt)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
        int valueMode = 0; // -1: the step has no prompt of its own
    };
    const Case cases[] = {
        {kAlign, 0, "对齐     选择参与对齐的线条或样片；右键结束选择"},
        {kAlign, 1, "对齐     选择对齐点1"},
        {kAlign, 2, "对齐     选择目标点1"},
        // Both points stand in the one prompt, parted by a backslash.
        {kAlign, 3, "对齐     选择对齐点2\\选择目标点2"},
        // No prompt of its own: the tool name alone.
        {kAlign, 4, "对齐", -1},
        {kVertical, 0, "直立     选择参与操作的对象；右键结束"},
        {kVertical, 1, "直立     选择直立对象"},
        {kHorizontal, 0, "水平     选择参与操作的对象；右键结束"},
        {kHorizontal, 1, "水平     选择水平对象"},
        {kSimilar, 0, "相似     选择参照线条"},
        {kSimilar, 1, "相似     选择端点1对应点"},
        {kSimilar, 2, "相似     选择端点2对应点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " step " + std::to_string(c.step));
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, c.valueMode);
    }
    EXPECT_EQ(CommandName(kAlign), "对齐");
    EXPECT_EQ(CommandName(kVertical), "直立");
    EXPECT_EQ(CommandName(kHorizontal), "水平");
    EXPECT_EQ(CommandName(kSimilar), "相似");
}

// ---- 对齐 ----

TEST_F(AlignToolsTest, AlignMovesAndTurnsTheChosenLinesAsOneUndoStep)
{
    CDrawLine* a = AddLine(10, 0, 30, 0);
    CDrawLine* b = AddLine(10, 10, 10, 40);
    CDrawLine* other = AddLine(-100, -100, -60, -100);
    const auto aBytes = RecordBesideSlot(a), bBytes = RecordBesideSlot(b);
    const auto otherBytes = CToolHarness::Bytes(other);
    const int stepsBefore = UndoCount();

    Start(kAlign);
    Click(20, 0);
    Click(10, 25);
    EXPECT_TRUE(a->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(b->m_dwState & DOS_SELECTED);
    RightClick(150, 100);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAlign, 1)}));
    // Alignment point 1 (10, 0) to target 1 (50, 50); alignment point 2 (30, 0), whose direction
    // from point 1 is 0°, to target 2 (50, 90), at 90° from target 1.
    Click(10, 0);
    Click(50, 50);
    Click(30, 0);
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAlign, 2), Prompt(kAlign, 3), Prompt(kAlign, 4)}));
    EXPECT_EQ(m_h->PromptText(), "对齐");
    Click(50, 90);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kAlign);
    EXPECT_EQ(UndoCount(), stepsBefore + 1);

    // Each line moved by (40, 50) and turned a quarter about (50, 50), in its own slot.
    CDrawObj* a2 = Doc().GetObjectAt(0);
    CDrawObj* b2 = Doc().GetObjectAt(1);
    ASSERT_NE(a2, a);
    ASSERT_NE(b2, b);
    ExpectPoint(a2, 0, {50, 50});
    ExpectPoint(a2, 1, {50, 70});
    ExpectPoint(b2, 0, {40, 50});
    ExpectPoint(b2, 1, {10, 50});
    EXPECT_EQ(Doc().GetObjectAt(2), other);
    EXPECT_EQ(CToolHarness::Bytes(other), otherBytes);
    EXPECT_EQ(a2->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);

    View().OnEditUndo();
    EXPECT_EQ(UndoCount(), stepsBefore);
    EXPECT_EQ(LiveCount(), 3);
    ASSERT_TRUE(Holds(a));
    ASSERT_TRUE(Holds(b));
    EXPECT_FALSE(Holds(a2));
    EXPECT_EQ(RecordBesideSlot(a), aBytes);
    EXPECT_EQ(RecordBesideSlot(b), bBytes);
    EXPECT_EQ(CToolHarness::Bytes(other), otherBytes);
}

TEST_F(AlignToolsTest, AlignMovesALonePieceAndUndoRestoresItsRecord)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const int stepsBefore = UndoCount();

    Start(kAlign);
    Click(50, 0);
    EXPECT_EQ(View().AlignPiece, piece);
    // No line is chosen: the piece alone takes part.
    RightClick(150, 100);
    EXPECT_EQ(Step(), 1);
    // (0, 0) to (-100, 100); the direction 0° of (100, 0) becomes -90° (towards (-100, 0)).
    Click(0, 0);
    Click(-100, 100);
    Click(100, 0);
    m_h->Play({{Do::Move, -100, 20}});
    // The record as the change finds it (the clicked edge marked selected).
    const auto before = CToolHarness::Bytes(piece);
    Click(-100, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().AlignPiece, nullptr);
    EXPECT_EQ(UndoCount(), stepsBefore + 1);

    auto* moved = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, piece);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    // The outline's first edge, (0, 0) to (100, 0), now runs from (-100, 100) down to (-100, 0);
    // the corner (100, 60) lands on (-40, 0).
    const CDrawObj* edge = moved->GetOutlineElement(0);
    ExpectPoint(edge, 0, {-100, 100});
    ExpectPoint(edge, 1, {-100, 0});
    ExpectPoint(moved->GetOutlineElement(1), 1, {-40, 0});
    EXPECT_EQ(moved->m_strName, piece->m_strName);

    View().OnEditUndo();
    ASSERT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
}

TEST_F(AlignToolsTest, AlignInCopyModeAddsCopiesOfLinesAndPieceAsTwoUndoSteps)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    CDrawLine* line = AddLine(-50, -50, -10, -50);
    const auto pieceBytes = CToolHarness::Bytes(piece), lineBytes = CToolHarness::Bytes(line);
    const int stepsBefore = UndoCount();
    View().CopyMode = 1;

    Start(kAlign);
    Click(-30, -50);
    Click(100, 30);
    EXPECT_EQ(View().AlignPiece, piece);
    RightClick(150, 100);
    // A plain move by (10, 20): the two directions are the same.
    Click(0, 0);
    Click(10, 20);
    Click(100, 0);
    Click(110, 20);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(UndoCount(), stepsBefore + 2);

    ASSERT_EQ(Doc().GetObjectCount(), 4);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(Doc().GetObjectAt(1), line);
    // The line's copy first, then the piece's.
    ExpectPoint(Doc().GetObjectAt(2), 0, {-40, -30});
    ExpectPoint(Doc().GetObjectAt(2), 1, {0, -30});
    auto* pieceCopy = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(3));
    ASSERT_NE(pieceCopy, nullptr);
    ExpectPoint(pieceCopy->GetOutlineElement(0), 0, {10, 20});

    View().OnEditUndo();
    View().OnEditUndo();
    EXPECT_EQ(UndoCount(), stepsBefore);
    EXPECT_EQ(LiveCount(), 2);
    // Only the selection marks of the clicks changed on the chosen entities.
    Doc().SelectAll(false);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
    EXPECT_EQ(CToolHarness::Bytes(line), lineBytes);
}

// Without copy mode a chosen line and a clicked piece are replaced by their moved and turned
// copies: (0, 0) to (10, 20) and the direction 0° to 90°, so (x, y) goes to (10 − y, 20 + x). The
// lines are one undo step and the piece another; the piece keeps its name. The cursor is 2 once
// lines are chosen.
TEST_F(AlignToolsTest, AlignInPlainModeReplacesLinesAndPieceAsTwoUndoSteps)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    piece->m_strName = "A1";
    Doc().AddObject(piece);
    CDrawLine* line = AddLine(-50, -50, -10, -50);
    const auto lineBytes = RecordBesideSlot(line);
    const int stepsBefore = UndoCount();

    Start(kAlign);
    EXPECT_EQ(View().ToolCursor, 1);
    Click(-30, -50);
    Click(100, 30);
    EXPECT_EQ(View().AlignPiece, piece);
    EXPECT_EQ(View().ToolCursor, 1);
    RightClick(150, 100);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(View().ToolCursor, 2);
    Click(0, 0);
    Click(10, 20);
    Click(100, 0);
    // The piece's record as the change finds it (the clicked side marked selected).
    const auto pieceBytes = RecordBesideSlot(piece);
    Click(10, 120);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().AlignPiece, nullptr);
    EXPECT_EQ(UndoCount(), stepsBefore + 2);

    ASSERT_EQ(LiveCount(), 2);
    EXPECT_FALSE(Holds(piece));
    EXPECT_FALSE(Holds(line));
    auto* pieceCopy = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(pieceCopy, nullptr);
    EXPECT_EQ(pieceCopy->m_strName, "A1");
    ExpectPoint(pieceCopy->GetOutlineElement(0), 0, {10, 20});
    ExpectPoint(pieceCopy->GetOutlineElement(0), 1, {10, 120});
    ExpectPoint(pieceCopy->GetOutlineElement(1), 1, {-50, 120});
    ExpectPoint(Doc().GetObjectAt(1), 0, {60, -30});
    ExpectPoint(Doc().GetObjectAt(1), 1, {60, 10});

    // The piece's step is the later one: the first undo brings the piece back, the second the line.
    View().OnEditUndo();
    EXPECT_TRUE(Holds(piece));
    EXPECT_FALSE(Holds(line));
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
    View().OnEditUndo();
    EXPECT_TRUE(Holds(line));
    EXPECT_EQ(LiveCount(), 2);
    EXPECT_EQ(RecordBesideSlot(line), lineBytes);
    EXPECT_EQ(UndoCount(), stepsBefore);
}

TEST_F(AlignToolsTest, AlignEndsOnARightClickAfterChoosingAndWhenNothingIsChosen)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const auto before = CToolHarness::Bytes(piece);

    // Nothing chosen: the right click ends the tool.
    Start(kAlign);
    RightClick(150, 100);
    EXPECT_EQ(View().CurrentCommand, 0u);

    // Half-way: the right click ends it, forgets the piece and leaves the document as it was.
    Start(kAlign);
    Click(50, 0);
    RightClick(150, 100);
    Click(0, 0);
    Click(30, 30);
    ASSERT_EQ(Step(), 3);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    RightClick(150, 100);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().AlignPiece, nullptr);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    Doc().SelectAll(false);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
}

TEST_F(AlignToolsTest, AlignPreviewDrawsTheRubberLineToTheCursorAtStepsTwoAndFour)
{
    AddLine(-100, -100, -60, -100);
    Start(kAlign);
    Click(-80, -100);
    RightClick(150, 100);
    Click(0, 0);
    const QImage clean = View().viewport()->grab().toImage();
    m_h->Play({{Do::Move, 60, 0}});
    CDrawObj* rubber = Doc().TopPicked(kAlign);
    ASSERT_NE(rubber, nullptr);
    EXPECT_EQ(rubber->GetPointX(1), 60.0f);
    EXPECT_EQ(rubber->GetPointY(1), 0.0f);
    const CPoint mid = m_h->Client(30, 0), moved = m_h->Client(0, 30);
    EXPECT_NE(View().viewport()->grab().toImage().pixel(mid.x, mid.y), clean.pixel(mid.x, mid.y));
    m_h->Play({{Do::Move, 0, 60}});
    EXPECT_EQ(rubber->GetPointY(1), 60.0f);
    // The old line went; the new one shows.
    const QImage now = View().viewport()->grab().toImage();
    EXPECT_EQ(now.pixel(mid.x, mid.y), clean.pixel(mid.x, mid.y));
    EXPECT_NE(now.pixel(moved.x, moved.y), clean.pixel(moved.x, moved.y));
    Click(0, 60);
    // Step 3 draws no rubber line: a move changes nothing.
    m_h->Play({{Do::Move, 90, 90}});
    EXPECT_EQ(rubber->GetPointY(1), 60.0f);
    Click(20, 20);
    m_h->Play({{Do::Move, 40, -20}});
    CDrawObj* second = Doc().TopPicked(kAlign);
    ASSERT_NE(second, rubber);
    EXPECT_EQ(second->GetPointX(1), 40.0f);
    EXPECT_EQ(second->GetPointY(1), -20.0f);
    EXPECT_EQ(Doc().GetPickedCount(), 2);
}

// The piece that 对齐 moves is the view's own: a tool left half-way in one window leaves another
// window's alignment alone, and its own piece still moves when it goes on.
TEST_F(AlignToolsTest, EachViewKeepsItsOwnAlignPiece)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    Start(kAlign);
    Click(50, 0);
    ASSERT_EQ(View().AlignPiece, piece);

    {
        // Another window, another document: a line only is aligned there.
        CToolHarness other;
        auto* line = new CDrawLine(-50, -50, -10, -50);
        other.Doc().AddObject(line);
        other.View().OnCmdMsg(kAlign, nullptr);
        EXPECT_EQ(other.View().AlignPiece, nullptr);
        auto click = [&](float x, float y) { toolharness::Click(other, x, y); };
        click(-30, -50);
        other.Play({{Do::RightClick, 150, 100}});
        click(0, 0);
        click(10, 10);
        click(100, 0);
        click(110, 10);
        EXPECT_EQ(other.Doc().GetStep(kAlign), 0);
        // Its own line moved; no piece came into it.
        ASSERT_EQ(other.Doc().GetObjectCount(), 1);
        ExpectPoint(other.Doc().GetObjectAt(0), 0, {-40, -40});
        EXPECT_EQ(dynamic_cast<CDrawPiece*>(other.Doc().GetObjectAt(0)), nullptr);
    }

    // This window goes on: its piece is still the one that moves.
    EXPECT_EQ(View().AlignPiece, piece);
    RightClick(150, 100);
    Click(0, 0);
    Click(5, 5);
    Click(100, 0);
    Click(105, 5);
    auto* moved = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, piece);
    ExpectPoint(moved->GetOutlineElement(0), 0, {5, 5});
}

// ---- 直立 and 水平 ----

TEST_F(AlignToolsTest, VerticalAndHorizontalTurnByTheSmallestTurnAboutTheClick)
{
    struct Case {
        unsigned id;
        double angle; // the direction of the clicked line, degrees
        double turn;  // the turn expected, degrees
    };
    const Case cases[] = {
        {kVertical, 30, 60},    {kVertical, 120, -30},  {kVertical, 0, 90},       {kVertical, 180, -90},
        {kHorizontal, 100, 80}, {kHorizontal, 60, -60}, {kHorizontal, -150, -30}, {kHorizontal, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.angle));
        m_h = std::make_unique<CToolHarness>();
        // Lines along 0° and 180° end exactly on the axis.
        const bool level = c.angle == 0 || c.angle == 180;
        const float ex =
            level ? (c.angle == 0 ? 100.0f : -100.0f) : static_cast<float>(100 * std::cos(c.angle * kDegree));
        const float ey = level ? 0.0f : static_cast<float>(100 * std::sin(c.angle * kDegree));
        CDrawLine* target = AddLine(0, 0, ex, ey);
        CDrawLine* rider = AddLine(-120, -100, -80, -100);
        const auto targetBytes = RecordBesideSlot(target), riderBytes = RecordBesideSlot(rider);
        const int stepsBefore = UndoCount();

        Start(c.id);
        Click(ex / 2, ey / 2);
        Click(-100, -100);
        RightClick(150, 100);
        ASSERT_EQ(Step(), 1);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(c.id, 1)}));
        // The click on the target line is the centre of the turn.
        Click(ex / 4, ey / 4);
        const Pt centre{View().LastPoint.x, View().LastPoint.y};
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, c.id);
        ASSERT_EQ(UndoCount(), stepsBefore + 1);

        const double a = c.turn * kDegree;
        ExpectPoint(Doc().GetObjectAt(0), 0, Turned({0, 0}, centre, a));
        ExpectPoint(Doc().GetObjectAt(0), 1, Turned({ex, ey}, centre, a));
        ExpectPoint(Doc().GetObjectAt(1), 0, Turned({-120, -100}, centre, a));
        ExpectPoint(Doc().GetObjectAt(1), 1, Turned({-80, -100}, centre, a));

        View().OnEditUndo();
        EXPECT_EQ(LiveCount(), 2);
        ASSERT_TRUE(Holds(target));
        ASSERT_TRUE(Holds(rider));
        EXPECT_EQ(RecordBesideSlot(target), targetBytes);
        EXPECT_EQ(RecordBesideSlot(rider), riderBytes);
    }
}

TEST_F(AlignToolsTest, VerticalTurnsAPieceByItsGrainLine)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    // A grain line at 30° through (50, 30).
    const float gx = static_cast<float>(20 * std::cos(30 * kDegree)), gy = 10.0f;
    piece->SetGrainLine(new CDrawGrainLine(50 - gx, 30 - gy, 50 + gx, 30 + gy));
    Doc().AddObject(piece);
    const auto before = CToolHarness::Bytes(piece);

    Start(kVertical);
    // A click on an outline line chooses the piece.
    Click(50, 0);
    EXPECT_TRUE(piece->m_dwState & DOS_SELECTED);
    RightClick(150, 100);
    ASSERT_EQ(Step(), 1);
    // A click away from every line of the piece changes nothing.
    Click(80, 45);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(Step(), 1);
    Click(50 + gx / 2, 30 + gy / 2);
    const Pt centre{View().LastPoint.x, View().LastPoint.y};
    auto* turned = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(turned, nullptr);
    ASSERT_NE(turned, piece);
    ASSERT_NE(turned->m_pGrainLine, nullptr);
    // Turned by +60° about the click: the grain line stands upright.
    EXPECT_NEAR(turned->m_pGrainLine->GetPointX(0), turned->m_pGrainLine->GetPointX(1), 1e-3);
    EXPECT_NEAR(turned->m_pGrainLine->GetPointY(1) - turned->m_pGrainLine->GetPointY(0), 40.0, 1e-3);
    ExpectPoint(turned->GetOutlineElement(0), 1, Turned({100, 0}, centre, 60 * kDegree));

    View().OnEditUndo();
    ASSERT_EQ(Doc().GetObjectAt(0), piece);
    // The record comes back; the clicks' selection marks aside (the clicked edge keeps its own).
    Doc().SelectAll(false);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
}

TEST_F(AlignToolsTest, HorizontalRightClickReturnsToChoosingAndEndsWithNothingChosen)
{
    CDrawLine* line = AddLine(0, 0, 40, 30);
    Start(kHorizontal);
    Click(20, 15);
    RightClick(150, 100);
    ASSERT_EQ(Step(), 1);
    RightClick(150, 100);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kHorizontal);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(Doc().GetObjectAt(0), line);
    EXPECT_EQ(line->m_dwState & DOS_SELECTED, 0u);
    RightClick(150, 100);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// ---- 相似 ----

TEST_F(AlignToolsTest, SimilarAddsACopyAtOneAndTwiceTheSizeAndKeepsTheReference)
{
    struct Case {
        Pt start, end;
        double scale;
    };
    // R from (0, 0) to (40, 30): length 50.
    const Case cases[] = {
        {{0, 0}, {40, 30}, 1.0},
        {{-100, -50}, {-20, 10}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        m_h = std::make_unique<CToolHarness>();
        CDrawLine* r = AddLine(0, 0, 40, 30);
        const auto before = CToolHarness::Bytes(r);
        const int stepsBefore = UndoCount();

        Start(kSimilar);
        Click(20, 15);
        EXPECT_EQ(Step(), 1);
        EXPECT_TRUE(r->m_dwState & DOS_PICKED);
        Click(static_cast<float>(c.start.x), static_cast<float>(c.start.y));
        EXPECT_EQ(Step(), 2);
        Click(static_cast<float>(c.end.x), static_cast<float>(c.end.y));
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kSimilar);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kSimilar, 1), Prompt(kSimilar, 2), Prompt(kSimilar, 0)}));
        ASSERT_EQ(UndoCount(), stepsBefore + 1);

        ASSERT_EQ(Doc().GetObjectCount(), 2);
        EXPECT_EQ(Doc().GetObjectAt(0), r);
        EXPECT_EQ(CToolHarness::Bytes(r), before);
        auto* copy = dynamic_cast<CDrawLine*>(Doc().GetObjectAt(1));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetPointX(0), c.start.x);
        EXPECT_EQ(copy->GetPointY(0), c.start.y);
        EXPECT_EQ(copy->GetPointX(1), c.end.x);
        EXPECT_EQ(copy->GetPointY(1), c.end.y);
        EXPECT_FLOAT_EQ(copy->GetLength(nullptr, false), static_cast<float>(50 * c.scale));
        // A free entity that the next pick finds.
        EXPECT_EQ(copy->m_dwType, r->m_dwType);
        EXPECT_EQ(copy->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);
        const float mx = static_cast<float>((c.start.x + c.end.x) / 2),
                    my = static_cast<float>((c.start.y + c.end.y) / 2);
        EXPECT_EQ(Doc().HitTest(mx, my, DOT_LINEBASE, 0, 1.0f), copy);

        View().OnEditUndo();
        EXPECT_EQ(LiveCount(), 1);
        EXPECT_EQ(CToolHarness::Bytes(r), before);
    }
}

TEST_F(AlignToolsTest, SimilarOfACurveIsTheSameFigureMovedTurnedAndScaled)
{
    auto* curve = new CDrawCurve;
    curve->AppendNode(0, 0, 1.0f, false);
    curve->AppendNode(20, 20, 1.0f, false);
    curve->AppendNode(40, 0, 1.0f, false);
    curve->RecomputeSpline();
    Doc().AddObject(curve);
    const auto before = CToolHarness::Bytes(curve);
    const int nodes = curve->GetPointCount();
    ASSERT_GE(nodes, 3);

    Start(kSimilar);
    Click(0.5f, 0.5f);
    ASSERT_EQ(Step(), 1);
    // The new start (-100, -60), the new end (-100, 20): twice the chord, turned by +90°.
    Click(-100, -60);
    Click(-100, 20);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    const CDrawObj* copy = Doc().GetObjectAt(1);
    ASSERT_NE(dynamic_cast<const CDrawCurve*>(copy), nullptr);
    ASSERT_EQ(copy->GetPointCount(), nodes);
    for (int i = 0; i < nodes; ++i) {
        const Pt p{curve->GetPointX(i), curve->GetPointY(i)};
        const Pt want = Turned({-100 + 2 * p.x, -60 + 2 * p.y}, {-100, -60}, 90 * kDegree);
        ExpectPoint(copy, i, want, 1e-2);
    }
    EXPECT_EQ(CToolHarness::Bytes(curve), before);
}

// The copy of a piece's line is a free line; the piece's own line keeps its piece bit.
TEST_F(AlignToolsTest, SimilarOfAPieceLineAddsAFreeLineAndLeavesThePiece)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const auto before = CToolHarness::Bytes(piece);
    const uint32_t memberType = piece->GetOutlineElement(0)->m_dwType;
    ASSERT_TRUE(memberType & DOT_PIECE);

    Start(kSimilar);
    Click(50, 0);
    ASSERT_EQ(Step(), 1);
    Click(-100, -100);
    Click(0, -100);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(piece->GetOutlineElement(0)->m_dwType, memberType);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
    auto* copy = dynamic_cast<CDrawLine*>(Doc().GetObjectAt(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_dwType, memberType & ~static_cast<uint32_t>(DOT_PIECE));
    ExpectPoint(copy, 0, {-100, -100}, 0);
    ExpectPoint(copy, 1, {0, -100}, 0);
    EXPECT_EQ(Doc().HitTest(-50, -100, DOT_LINEBASE, 0, 1.0f), copy);
}

// Typed offsets are measured from the end of the line whose new place each step asks.
TEST_F(AlignToolsTest, SimilarMeasuresTypedOffsetsFromTheLineEnds)
{
    AddLine(0, 0, 40, 30);
    Start(kSimilar);
    Click(20, 15);
    EXPECT_EQ(View().LastPoint.x, 0.0f);
    EXPECT_EQ(View().LastPoint.y, 0.0f);
    EXPECT_EQ(TypeOffset(5, -10), -1);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(View().LastPoint.x, 40.0f);
    EXPECT_EQ(View().LastPoint.y, 30.0f);
    EXPECT_EQ(TypeOffset(5, -10), -1);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    ExpectPoint(Doc().GetObjectAt(1), 0, {5, -10}, 0);
    ExpectPoint(Doc().GetObjectAt(1), 1, {45, 20}, 0);
}

TEST_F(AlignToolsTest, SimilarPreviewFollowsTheCursorAndARightClickEndsTheTool)
{
    CDrawLine* r = AddLine(0, 0, 40, 30);
    Start(kSimilar);
    EXPECT_EQ(View().ToolCursor, 1);
    // A click on nothing changes nothing.
    Click(-100, 100);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().ToolCursor, 1);
    // The reference line taken, the cursor is 2.
    Click(20, 15);
    EXPECT_EQ(View().ToolCursor, 2);
    m_h->Play({{Do::Move, -60, 0}});
    CDrawObj* toStart = Doc().TopPicked(kSimilar);
    ASSERT_NE(toStart, nullptr);
    ExpectPoint(toStart, 0, {0, 0}, 0);
    ExpectPoint(toStart, 1, {-60, 0}, 0);
    Click(-60, 0);
    m_h->Play({{Do::Move, -20, 50}});
    CDrawObj* toEnd = Doc().TopPicked(kSimilar);
    ASSERT_NE(toEnd, toStart);
    ExpectPoint(toEnd, 0, {40, 30}, 0);
    ExpectPoint(toEnd, 1, {-20, 50}, 0);
    ExpectPoint(toStart, 1, {-60, 0}, 0);
    const QImage shown = View().viewport()->grab().toImage();
    const CPoint onEnd = m_h->Client(10, 40);
    const QImage clean = [&] {
        RightClick(150, 100);
        return View().viewport()->grab().toImage();
    }();
    EXPECT_NE(shown.pixel(onEnd.x, onEnd.y), clean.pixel(onEnd.x, onEnd.y));
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(r->m_dwState & DOS_PICKED, 0u);
}

// ---- The program's menu and toolbar ----

TEST(AlignToolsProgramTest, EachCommandRunsFromTheEditMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kVertical, kHorizontal, kAlign, kSimilar});
}

} // namespace aligntoolstest
