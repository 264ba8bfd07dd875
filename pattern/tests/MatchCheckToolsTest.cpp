// The matching checks played through the pattern view: 接角对合检查 (the moving piece laid onto the
// opposite one by a click or a typed length, the corner dragged with every line that ends there,
// both pieces written back as one undo step with the moving piece in its own place, a cancelled
// corner drag dropping its copies, the record sized to the copies it holds, a right click at any
// step changing nothing, the pairs of joining lines taken and refused) and both checks run from
// the program's 检查 menu and check toolbar.
#include "Dialog.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "dialogs/LengthCheckDlg.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"
#include "tools/ToolHelpers.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace matchchecktoolstest {

constexpr unsigned kCorner = 32967;
constexpr unsigned kMoving = 32969;

// A pattern piece whose outline is the elements, in order (the piece takes copies of them).
static CDrawPiece* PieceOf(std::initializer_list<CDrawObj*> elements)
{
    CDrawFill fill;
    for (CDrawObj* e : elements)
        fill.CDrawComposite::AddChild(e);
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// What both checks' tests share: two pieces added to the document, the undo steps recorded since,
// the document's pieces and their outlines.
class CMatchCheckTest : public CToolTest {
protected:
    // The two pieces into the document (after any inner lines were given to them), their records
    // kept.
    void AddPair(CDrawPiece* first, CDrawPiece* second, std::vector<uint8_t>& firstBytes,
                 std::vector<uint8_t>& secondBytes)
    {
        ASSERT_TRUE(Doc().AddObject(first));
        ASSERT_TRUE(Doc().AddObject(second));
        firstBytes = RecordBesideSlot(first);
        secondBytes = RecordBesideSlot(second);
        m_stepsBefore = UndoCount();
    }
    // A fresh test for the next case of a table.
    void NextCase()
    {
        TearDown();
        SetUp();
    }
    // The undo steps recorded since the pieces were added.
    int Recorded() { return UndoCount() - m_stepsBefore; }
    // The pattern pieces of the document, in its order.
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                out.push_back(static_cast<CDrawPiece*>(e));
        return out;
    }
    static std::vector<Segment> Outline(const CDrawPiece* piece)
    {
        std::vector<Segment> out;
        for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i)
            out.push_back(SegmentOf(piece->m_pOutline->GetChild(i)));
        return out;
    }
    // The records of the document's entities, in its order.
    std::vector<std::vector<uint8_t>> Records()
    {
        std::vector<std::vector<uint8_t>> records;
        for (CDrawObj* e : Entities())
            records.push_back(RecordBesideSlot(e));
        return records;
    }

    int m_stepsBefore = 0;
};

// The moving piece A: 100 × 50 with its corner (-20, 0) between its bottom (element 0, the base
// line) and its right side (element 1, following it). The opposite piece B: 100 × 50 from the
// origin, its base line the bottom (element 0) and its joining line the left side (element 3,
// preceding it), corner (0, 0).
class MatchCheckToolsTest : public CMatchCheckTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_a = MakePiece(-120.0f, 0.0f, 100.0f, 50.0f);
        m_b = MakePiece(0.0f, 0.0f, 100.0f, 50.0f);
    }
    void AddPieces() { AddPair(m_a, m_b, m_aBytes, m_bBytes); }
    // The four lines picked: A's bottom and right side, B's bottom and (by default at its middle)
    // left side.
    void PickFourLines(FloatPoint oppositeJoin = {0.0f, 25.0f})
    {
        Start(kCorner);
        Click(-70.0f, 0.0f);
        Click(50.0f, 0.0f);
        Click(-20.0f, 25.0f);
        Click(oppositeJoin.x, oppositeJoin.y);
    }
    // Both pieces are the document's as they were before the check, and no step was recorded.
    void ExpectUnchanged()
    {
        ASSERT_EQ(Entities().size(), 2u);
        EXPECT_EQ(Entities()[0], m_a);
        EXPECT_EQ(Entities()[1], m_b);
        EXPECT_EQ(RecordBesideSlot(m_a), m_aBytes);
        EXPECT_EQ(RecordBesideSlot(m_b), m_bBytes);
        EXPECT_EQ(Recorded(), 0);
    }

    CDrawPiece* m_a = nullptr;
    CDrawPiece* m_b = nullptr;
    std::vector<uint8_t> m_aBytes, m_bBytes;
};

// ---- The prompts ----

TEST(MatchCheckPromptTest, EachStepShowsItsPromptAndOnlyTheSecondPointTakesAValue)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
        int mode;
    };
    const Case cases[] = {
        {kCorner, 0, "接角对合检查     选择移动侧基准线", 0},
        {kCorner, 1, "接角对合检查     选择对应侧基准线", 0},
        {kCorner, 2, "接角对合检查     选择移动侧连接线", 0},
        {kCorner, 3, "接角对合检查     选择对应侧连接线", 0},
        {kCorner, 5, "接角对合检查     选择要修改的端点；右键结束", 0},
        {kCorner, 6, "接角对合检查     指示修改端点的移动位置；右键取消", 0},
        {kCorner, 7, "接角对合检查     左键确定,右键取消", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, c.mode);
    }
    int mode = 0;
    EXPECT_EQ(CCommandBar::PromptText(LoadString(kCorner), 4, mode),
              "接角对合检查          请选择对接第二点或输入长度");
    EXPECT_EQ(mode, 1);
}

// ---- 接角对合检查 ----

TEST_F(MatchCheckToolsTest, DraggedCornerMovesEveryLineEndingThereAndBothPiecesComeBackInOneStep)
{
    AddPieces();
    PickFourLines();
    EXPECT_EQ(Prompts(),
              (std::vector<Message>{Prompt(kCorner, 1), Prompt(kCorner, 2), Prompt(kCorner, 3), Prompt(kCorner, 4)}));
    // The second point 50 from the corner on A's base line: A's copy turns half a turn about B's
    // corner and lies below B, its base line along B's.
    Click(-70.0f, 0.0f);
    ASSERT_EQ(Step(), 5);
    ASSERT_EQ(Doc().GetPickedCount(), 3);
    const auto* laid = dynamic_cast<CDrawPiece*>(Doc().GetPickedAt(0));
    ASSERT_NE(laid, nullptr);
    ExpectSegmentsNear(Outline(laid), {{100, 0, 0, 0}, {0, 0, 0, -50}, {0, -50, 100, -50}, {100, -50, 100, 0}}, 1e-3f);
    // The chain: B's left side, then the copy's joining line; its only inner joint is the corner.
    CDrawObj* chain = Doc().GetPickedAt(2);
    ASSERT_EQ(chain->GetPointCount(), 3);
    EXPECT_TRUE(m_h->WritePictureIfAsked("MATCHCHECK_CORNER_PICTURE", Grab()));
    EXPECT_NEAR(chain->GetPointX(1), 0.0f, 1e-3f);
    EXPECT_NEAR(chain->GetPointY(1), 0.0f, 1e-3f);

    // A click away from the inner joints does nothing.
    Click(0.0f, 40.0f);
    EXPECT_EQ(Step(), 5);
    // The corner: B's bottom and the copy's base line go with it (two copies, one from B).
    Click(0.0f, 0.0f);
    ASSERT_EQ(Step(), 6);
    ASSERT_EQ(Doc().GetIndexCount(), 18);
    const int* record = Doc().GetIndexArray();
    EXPECT_EQ(record[14], 16);
    EXPECT_EQ(record[15], 0); // B's bottom starts at the corner
    EXPECT_EQ(record[16], 1); // the copy's base line ends there
    EXPECT_EQ(record[17], 1);
    Move(3.0f, 1.0f);
    Click(5.0f, 3.0f);
    ASSERT_EQ(Step(), 5);
    EXPECT_EQ(Doc().GetPickedCount(), 3);
    EXPECT_EQ(Recorded(), 0);
    MoveAndRightClick(60.0f, 60.0f);
    ASSERT_EQ(Step(), 7);
    Click(60.0f, 60.0f);

    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    // The moving piece in its own place, its corner moved with the turn taken back.
    ExpectSegmentsNear(Outline(pieces[0]),
                       {{-120, 0, -25, -3}, {-25, -3, -20, 50}, {-20, 50, -120, 50}, {-120, 50, -120, 0}}, 1e-3f);
    ExpectSegmentsNear(Outline(pieces[1]), {{5, 3, 100, 0}, {100, 0, 100, 50}, {100, 50, 0, 50}, {0, 50, 5, 3}}, 1e-3f);
    for (CDrawPiece* p : pieces)
        for (int i = 0; i < p->m_pOutline->GetChildCount(); ++i)
            EXPECT_EQ(p->m_pOutline->GetChild(i)->m_dwState & DOS_SELECTED, 0u);

    // One undo brings both pieces back as they were.
    ASSERT_TRUE(Doc().Undo());
    const std::vector<CDrawObj*> back = Entities();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(RecordBesideSlot(back[0]), m_aBytes);
    EXPECT_EQ(RecordBesideSlot(back[1]), m_bBytes);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(Pieces().size(), 2u);
}

TEST_F(MatchCheckToolsTest, AnInnerJointMovesAloneAndARightClickAtStepSixTakesItBack)
{
    // B's left side a chain of two lines: the chain of the joining lines has an inner joint at
    // (0, 25) besides the corner.
    delete m_b;
    auto* left = new CDrawPoly;
    left->AddChild(new CDrawLine(0, 50, 0, 25));
    left->AddChild(new CDrawLine(0, 25, 0, 0));
    m_b = PieceOf({new CDrawLine(0, 0, 100, 0), new CDrawLine(100, 0, 100, 50), new CDrawLine(100, 50, 0, 50), left});
    AddPieces();
    PickFourLines({0.0f, 10.0f});
    ASSERT_EQ(Step(), 4);
    Click(-70.0f, 0.0f);
    ASSERT_EQ(Step(), 5);

    // Dragged and taken back: nothing moved.
    Click(0.0f, 26.0f);
    ASSERT_EQ(Step(), 6);
    EXPECT_EQ(Doc().GetIndexCount(), 14);
    Move(8.0f, 30.0f);
    MoveAndRightClick(8.0f, 30.0f);
    ASSERT_EQ(Step(), 5);
    CDrawObj* chain = Doc().TopPicked(kCorner);
    ASSERT_EQ(chain->GetPointCount(), 4);
    EXPECT_NEAR(chain->GetPointX(1), 0.0f, 1e-4f);
    EXPECT_NEAR(chain->GetPointY(1), 25.0f, 1e-4f);

    // Dragged and placed: only B's two left parts change.
    Click(0.0f, 25.0f);
    Click(-10.0f, 25.0f);
    ASSERT_EQ(Step(), 5);
    MoveAndRightClick(60.0f, 60.0f);
    Click(60.0f, 60.0f);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    ExpectSegmentsNear(Outline(pieces[0]), Outline(m_a), 1e-3f);
    const CDrawObj* bLeft = pieces[1]->m_pOutline->GetChild(3);
    ASSERT_EQ(bLeft->GetPointCount(), 3);
    const std::vector<Segment> got = {
        {bLeft->GetPointX(0), bLeft->GetPointY(0), bLeft->GetPointX(1), bLeft->GetPointY(1)},
        {bLeft->GetPointX(1), bLeft->GetPointY(1), bLeft->GetPointX(2), bLeft->GetPointY(2)}};
    ExpectSegmentsNear(got, {{0, 50, -10, 25}, {-10, 25, 0, 0}}, 1e-3f);
    EXPECT_EQ(SegmentOf(pieces[1]->m_pOutline->GetChild(0)), (Segment{0, 0, 100, 0}));
    EXPECT_EQ(Recorded(), 1);
}

TEST_F(MatchCheckToolsTest, ACancelledCornerDragDropsItsCopiesAndTheWriteBackTakesThePieces)
{
    AddPieces();
    PickFourLines();
    Click(-70.0f, 0.0f);
    Click(0.0f, 0.0f);
    ASSERT_EQ(Step(), 6);
    ASSERT_EQ(Doc().GetPickedCount(), 6); // two pieces, two attached copies, chain, band
    Move(6.0f, 4.0f);
    MoveAndRightClick(6.0f, 4.0f);
    ASSERT_EQ(Step(), 5);
    // The copies of the attached lines are gone; the record is the plain one again.
    EXPECT_EQ(Doc().GetPickedCount(), 3);
    EXPECT_EQ(Doc().GetIndexCount(), 14);
    EXPECT_EQ(Doc().GetPickedAt(0)->m_dwType, DOT_PIECE);
    EXPECT_EQ(Doc().GetPickedAt(1)->m_dwType, DOT_PIECE);

    MoveAndRightClick(60.0f, 60.0f);
    Click(60.0f, 60.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    ExpectSegmentsNear(Outline(pieces[0]),
                       {{-120, 0, -20, 0}, {-20, 0, -20, 50}, {-20, 50, -120, 50}, {-120, 50, -120, 0}}, 1e-3f);
    EXPECT_EQ(RecordBesideSlot(pieces[1]), m_bBytes);
}

// The corner picked by a click beside it: a cancelled drag puts it exactly back, a placed one
// puts it where the pointer is, with or without a preview before the click.
TEST_F(MatchCheckToolsTest, ACornerPickedBesideItGoesBackOnACancelAndToThePointerWhenPlaced)
{
    struct Case {
        const char* name;
        bool cancel;
        bool preview;
        FloatPoint to;
    };
    const Case cases[] = {
        {"cancelled", true, true, {6, 4}},
        {"cancelled unmoved", true, false, {1, 2}},
        {"placed", false, true, {10, 10}},
        {"placed unmoved", false, false, {10, 10}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            NextCase();
        first = false;
        AddPieces();
        PickFourLines();
        Click(-70.0f, 0.0f);
        ASSERT_EQ(Step(), 5);
        Click(1.0f, 2.0f);
        ASSERT_EQ(Step(), 6);
        if (c.preview)
            Move(3.0f, 1.0f);
        if (c.cancel)
            RightClick(c.to.x, c.to.y);
        else if (c.preview)
            Click(c.to.x, c.to.y);
        else
            ClickWithoutMove(c.to.x, c.to.y);
        ASSERT_EQ(Step(), 5);
        MoveAndRightClick(60.0f, 60.0f);
        ASSERT_EQ(Step(), 7);
        Click(60.0f, 60.0f);
        EXPECT_EQ(View().CurrentCommand, 0u);
        const std::vector<CDrawPiece*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        if (c.cancel) {
            // The moving piece comes back through the turn and its undoing, so it is compared
            // near; its outline is closed at the corner.
            ExpectSegmentsNear(Outline(pieces[0]), Outline(m_a), 1e-3f);
            const std::vector<Segment> a = Outline(pieces[0]);
            EXPECT_EQ(a[0].x1, a[1].x0);
            EXPECT_EQ(a[0].y1, a[1].y0);
            EXPECT_EQ(RecordBesideSlot(pieces[1]), m_bBytes);
        } else {
            const float x = c.to.x, y = c.to.y;
            ExpectSegmentsNear(Outline(pieces[0]),
                               {{-120, 0, -20 - x, -y}, {-20 - x, -y, -20, 50}, {-20, 50, -120, 50}, {-120, 50, -120, 0}},
                               1e-3f);
            ExpectSegmentsNear(Outline(pieces[1]), {{x, y, 100, 0}, {100, 0, 100, 50}, {100, 50, 0, 50}, {0, 50, x, y}},
                               1e-3f);
        }
    }
}

TEST_F(MatchCheckToolsTest, TheCornerRecordHoldsTwentyAttachedCopiesAndTheirCount)
{
    // 25 inner lines of B start at its corner: with B's bottom that makes more than 20.
    for (int i = 0; i < 25; ++i)
        m_b->AddInnerEntity(new CDrawLine(0.0f, 0.0f, 40.0f, 1.0f + 1.5f * static_cast<float>(i)), 0);
    AddPieces();
    PickFourLines();
    Click(-70.0f, 0.0f);
    Click(0.0f, 0.0f);
    ASSERT_EQ(Step(), 6);
    // 14 entries, the count in use, twenty corner points and the number from B: 36.
    ASSERT_EQ(Doc().GetIndexCount(), 36);
    const int* record = Doc().GetIndexArray();
    EXPECT_EQ(record[14], 34);
    for (int i = 15; i < 35; ++i)
        EXPECT_EQ(record[i], 0) << i;
    EXPECT_EQ(record[35], 20);
    EXPECT_EQ(Doc().GetPickedCount(), 2 + 20 + 2);

    Click(4.0f, -2.0f);
    ASSERT_EQ(Step(), 5);
    MoveAndRightClick(60.0f, 60.0f);
    Click(60.0f, 60.0f);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    const CDrawPiece* b = pieces[1];
    // B's bottom and its first 19 inner lines start at the new corner; the others stay.
    EXPECT_EQ(SegmentOf(b->m_pOutline->GetChild(0)), (Segment{4, -2, 100, 0}));
    ASSERT_EQ(b->m_pInner->GetChildCount(), 25);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        const CDrawObj* line = b->m_pInner->GetChild(i);
        EXPECT_EQ(line->GetPointX(0), i < 19 ? 4.0f : 0.0f);
        EXPECT_EQ(line->GetPointY(0), i < 19 ? -2.0f : 0.0f);
    }
}

TEST_F(MatchCheckToolsTest, ATypedLengthUpToTheBaseLineIsTakenAndALongerOneIsRefusedWithItsLength)
{
    AddPieces();
    PickFourLines();
    ASSERT_EQ(Step(), 4);
    {
        CMessageBoxCapture boxes;
        EXPECT_EQ(TypeValue(101.0f), -1);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "输入长度超出移动基准线的长度(100.000000)，请重新输入");
        EXPECT_EQ(Step(), 4);
        // Lengths that give no second point apart from the corner, or no number, lay nothing.
        for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
            TypeValue(bad);
            EXPECT_EQ(Step(), 4) << bad;
        }
        EXPECT_EQ(boxes.m_requests.size(), 1u);
    }
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(TypeValue(100.0f), -1);
    ASSERT_EQ(Step(), 5);
    const auto* laid = dynamic_cast<CDrawPiece*>(Doc().GetPickedAt(0));
    ASSERT_NE(laid, nullptr);
    ExpectSegmentsNear({SegmentOf(laid->m_pOutline->GetChild(0))}, {{100, 0, 0, 0}}, 1e-3f);
    ExpectUnchanged();
}

TEST_F(MatchCheckToolsTest, ARightClickAtAnyStepLeavesBothPiecesAsTheyWere)
{
    AddPieces();
    // The clicks that bring the check to each step; a right click at 6 goes back to 5, at 5 to 7.
    const std::vector<FloatPoint> clicks = {{-70, 0}, {50, 0}, {-20, 25}, {0, 25}, {-70, 0}, {0, 0}, {6, 4}};
    for (int step = 0; step <= 7; ++step) {
        SCOPED_TRACE(step);
        Start(kCorner);
        const int upTo = step == 7 ? 5 : step;
        for (int i = 0; i < upTo; ++i)
            Click(clicks[static_cast<size_t>(i)].x, clicks[static_cast<size_t>(i)].y);
        if (step == 7)
            MoveAndRightClick(60.0f, 60.0f);
        ASSERT_EQ(Step(), step);
        for (int i = 0; i < 4 && View().CurrentCommand != 0; ++i)
            MoveAndRightClick(6.0f, 4.0f);
        EXPECT_EQ(View().CurrentCommand, 0u);
        ExpectUnchanged();
        EXPECT_EQ(m_a->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);
        EXPECT_EQ(m_b->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);
    }
}

TEST_F(MatchCheckToolsTest, JoiningLinesMustBeNeighboursOnOppositeSidesOfTheirBaseLines)
{
    AddPieces();
    struct Case {
        const char* what;
        FloatPoint movingBase, oppositeBase, movingJoin, oppositeJoin;
        int stepAfter; // the step after the four clicks
    };
    const Case cases[] = {
        {"A's top is no neighbour of its bottom", {-70, 0}, {50, 0}, {-70, 50}, {0, 25}, 2},
        {"B's right side follows its bottom as A's follows", {-70, 0}, {50, 0}, {-20, 25}, {100, 25}, 3},
        {"A's left side precedes its bottom, B's right side follows", {-70, 0}, {50, 0}, {-120, 25}, {100, 25}, 4},
        // Element 0 precedes element 1: B's joining line must follow B's base line, not precede it.
        {"A's bottom precedes its right side, B's bottom precedes its right side",
         {-20, 25},
         {100, 25},
         {-70, 0},
         {50, 0},
         3},
        {"A's bottom precedes its right side, B's top follows its right side",
         {-20, 25},
         {100, 25},
         {-70, 0},
         {50, 50},
         4},
        {"the same piece twice", {-70, 0}, {-20, 25}, {-20, 25}, {-70, 50}, 1},
        {"nothing under the clicks", {-70, 10}, {50, 10}, {-70, 20}, {50, 20}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kCorner);
        Click(c.movingBase.x, c.movingBase.y);
        Click(c.oppositeBase.x, c.oppositeBase.y);
        Click(c.movingJoin.x, c.movingJoin.y);
        Click(c.oppositeJoin.x, c.oppositeJoin.y);
        EXPECT_EQ(Step(), c.stepAfter);
        View().EndTool();
    }
    ExpectUnchanged();
}

// ---- 移动对合检查 ----

// The moving piece A: 500 × 60, its base line the bottom (-350, 0)-(150, 0) and its joining line
// the right side (element 1, following it), corner (150, 0). The docking piece D: 500 × 60 below
// it, its base line the top (150, -40)-(-350, -40) (element 2) and its joining line the right side
// (element 1, preceding it), corner (150, -40). The copy of A lies on D's top side.
class MovingMatchCheckTest : public CMatchCheckTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_a = MakePiece(-350.0f, 0.0f, 500.0f, 60.0f);
        m_d = MakePiece(-350.0f, -100.0f, 500.0f, 60.0f);
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(nullptr);
        // Pieces made for a case that did not add them are still the test's.
        if (!m_added) {
            delete m_a;
            delete m_d;
        }
        m_added = false;
        CToolTest::TearDown();
    }
    void AddPieces()
    {
        m_added = true;
        AddPair(m_a, m_d, m_aBytes, m_dBytes);
    }
    // A in place of the test's moving piece (before the pieces are added).
    void UseMovingPiece(CDrawPiece* piece)
    {
        delete m_a;
        m_a = piece;
    }
    // The four lines picked, A's bottom (by default at its middle), D's top and the right sides:
    // the copy is laid and the check waits for the click of the dialog.
    void LayCopy(float movingBaseX = 0.0f)
    {
        Start(kMoving);
        Click(movingBaseX, 0.0f);
        Click(0.0f, -40.0f);
        Click(150.0f, 30.0f);
        Click(150.0f, -70.0f);
    }
    // The dialog's click with a user who sees the row and answers: the cells shown are kept.
    void OpenDialog(std::function<int(CLengthCheckDlg&)> user)
    {
        m_shown.clear();
        m_dialogs = 0;
        CDialog::SetModalHandler([&, user](CDialog& d) {
            auto& dlg = dynamic_cast<CLengthCheckDlg&>(d);
            ++m_dialogs;
            if (m_shown.empty())
                for (int col = 1; col <= 3; ++col)
                    m_shown.push_back(dlg.m_pGrid->GetCellReal(1, col));
            return user(dlg);
        });
        Click(0.0f, 100.0f);
        CDialog::SetModalHandler(nullptr);
    }

    CDrawPiece* m_a = nullptr;
    CDrawPiece* m_d = nullptr;
    std::vector<uint8_t> m_aBytes, m_dBytes;
    bool m_added = false;
    std::vector<float> m_shown;
    int m_dialogs = 0;
};

// A's right and left sides as the test's A has them.
constexpr Segment kMovingRight{150, 0, 150, 60};
constexpr Segment kMovingLeft{-350, 60, -350, 0};

// A with its bottom (-350, 0)-(150, 0) and top (150, 60)-(-350, 60), and the right and left sides
// given (the outline: bottom, right, top, left).
static CDrawPiece* MovingPieceWithSides(const Segment& right, const Segment& left)
{
    return PieceOf({new CDrawLine(-350, 0, 150, 0), new CDrawLine(right.x0, right.y0, right.x1, right.y1),
                    new CDrawLine(150, 60, -350, 60), new CDrawLine(left.x0, left.y0, left.x1, left.y1)});
}

TEST_F(MovingMatchCheckTest, TheCopyLiesOnTheDockingPieceWithTheMovingPieceHiddenUntilTheCheckRestarts)
{
    AddPieces();
    LayCopy();
    EXPECT_EQ(Prompts(),
              (std::vector<Message>{Prompt(kMoving, 1), Prompt(kMoving, 2), Prompt(kMoving, 3), Prompt(kMoving, 4)}));
    ASSERT_EQ(Step(), 4);
    const auto* copy = dynamic_cast<CDrawPiece*>(Doc().TopPicked(kMoving));
    ASSERT_NE(copy, nullptr);
    // Moved by (0, -40) and turned a whole turn about the corner: on D's top side.
    ExpectSegmentsNear(Outline(copy),
                       {{-350, -40, 150, -40}, {150, -40, 150, 20}, {150, 20, -350, 20}, {-350, 20, -350, -40}}, 1e-3f);
    EXPECT_NE(m_a->m_dwState & DOS_HIDDEN, 0u);
    EXPECT_EQ(Doc().HitTest(0.0f, 60.0f, DOT_PIECE, 0, 5.0f), nullptr);
    // A right click starts the check again with A shown; another one ends it.
    MoveAndRightClick(0.0f, 100.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kMoving);
    EXPECT_EQ(m_a->m_dwState & (DOS_HIDDEN | DOS_PICKED | DOS_SELECTED), 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    MoveAndRightClick(0.0f, 100.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(RecordBesideSlot(m_a), m_aBytes);
    EXPECT_EQ(Recorded(), 0);
}

TEST_F(MovingMatchCheckTest, ANewLengthMovesItsBaseLinesCornerAlongTheLineAsOneStepPerChangedPiece)
{
    struct Case {
        const char* what;
        int unit;
        float shown;           // both lengths in the unit
        float moving, docking; // typed (the shown value: unchanged)
        std::vector<Segment> a, d;
        int steps;
    };
    const std::vector<Segment> a0 = Outline(m_a), d0 = Outline(m_d);
    const Case cases[] = {
        {"500 to 510 on the moving side",
         0,
         500.0f,
         510.0f,
         500.0f,
         {{-350, 0, 160, 0}, {160, 0, 150, 60}, a0[2], a0[3]},
         d0,
         1},
        {"51 cm on the moving side",
         1,
         50.0f,
         51.0f,
         50.0f,
         {{-350, 0, 160, 0}, {160, 0, 150, 60}, a0[2], a0[3]},
         d0,
         1},
        {"490 on the docking side",
         0,
         500.0f,
         500.0f,
         490.0f,
         a0,
         {d0[0], {150, -100, 140, -40}, {140, -40, -350, -40}, d0[3]},
         1},
        {"both sides",
         0,
         500.0f,
         490.0f,
         505.0f,
         {{-350, 0, 140, 0}, {140, 0, 150, 60}, a0[2], a0[3]},
         {d0[0], {150, -100, 155, -40}, {155, -40, -350, -40}, d0[3]},
         2},
        {"no change", 0, 500.0f, 500.0f, 500.0f, a0, d0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        Doc().m_nUnit = c.unit;
        AddPieces();
        LayCopy();
        ASSERT_EQ(Step(), 4);
        OpenDialog([&](CLengthCheckDlg& dlg) {
            if (c.moving != c.shown)
                dlg.m_pGrid->SetCellReal(1, 1, c.moving);
            if (c.docking != c.shown)
                dlg.m_pGrid->SetCellReal(1, 2, c.docking);
            return IDOK;
        });
        ASSERT_EQ(m_shown.size(), 3u);
        EXPECT_NEAR(m_shown[0], c.shown, 1e-3f);
        EXPECT_NEAR(m_shown[1], c.shown, 1e-3f);
        EXPECT_NEAR(m_shown[2], 0.0f, 1e-3f);
        EXPECT_EQ(Recorded(), c.steps);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kMoving);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        const std::vector<CDrawPiece*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        // A replaced piece takes its old one's slot; an unchanged piece stays the same entity.
        ExpectSegmentsNear(Outline(pieces[0]), c.a, 2e-3f);
        ExpectSegmentsNear(Outline(pieces[1]), c.d, 2e-3f);
        if (c.moving == c.shown) {
            EXPECT_EQ(pieces[0], m_a);
        }
        if (c.docking == c.shown) {
            EXPECT_EQ(pieces[1], m_d);
        }
        for (CDrawPiece* p : pieces)
            EXPECT_EQ(p->m_dwState & (DOS_HIDDEN | DOS_PICKED | DOS_SELECTED), 0u);
        // Undo gives the old pieces back byte for byte.
        for (int i = 0; i < c.steps; ++i)
            ASSERT_TRUE(Doc().Undo());
        const std::vector<std::vector<uint8_t>> records = Records();
        EXPECT_NE(std::find(records.begin(), records.end(), m_aBytes), records.end());
        EXPECT_NE(std::find(records.begin(), records.end(), m_dBytes), records.end());
    }
}

TEST_F(MovingMatchCheckTest, ALengthNotAboveZeroIsRefusedWithTheDialogOpenAndCancelChangesNothing)
{
    AddPieces();
    LayCopy();
    CMessageBoxCapture boxes;
    const float answers[] = {0.0f, -3.0f, 505.0f};
    OpenDialog([&](CLengthCheckDlg& dlg) {
        dlg.m_pGrid->SetCellReal(1, 1, answers[std::min(m_dialogs - 1, 2)]);
        return IDOK;
    });
    EXPECT_EQ(m_dialogs, 3);
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(boxes.m_requests[0].text, "输入长度必须大于0，请重新输入");
    EXPECT_EQ(Recorded(), 1);
    ExpectSegmentsNear({SegmentOf(Pieces()[0]->m_pOutline->GetChild(0))}, {{-350, 0, 155, 0}}, 2e-3f);

    // Cancel, whatever was typed, changes nothing.
    LayCopy();
    OpenDialog([&](CLengthCheckDlg& dlg) {
        dlg.m_pGrid->SetCellReal(1, 1, 600.0f);
        return IDCANCEL;
    });
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

TEST_F(MovingMatchCheckTest, ACurvedBaseLineOnlyShowsTheTwoWholeLengths)
{
    // A's bottom a curve through (-100, -5).
    auto* curve = new CDrawCurve;
    curve->AppendNode(-350, 0, 1.0f, false);
    curve->AppendNode(-100, -5, 1.0f, false);
    curve->AppendNode(150, 0, 1.0f, false);
    curve->RecomputeSpline();
    const float curveLength = curve->GetLength(nullptr, true);
    UseMovingPiece(PieceOf(
        {curve, new CDrawLine(150, 0, 150, 60), new CDrawLine(150, 60, -350, 60), new CDrawLine(-350, 60, -350, 0)}));
    AddPieces();
    Doc().m_nUnit = 1;
    Start(kMoving);
    Click(-100.0f, -5.0f);
    Click(0.0f, -40.0f);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMoving, 1), Prompt(kMoving, 5)}));
    ASSERT_EQ(Step(), 5);
    OpenDialog([&](CLengthCheckDlg& dlg) {
        dlg.m_pGrid->SetCellReal(1, 1, 999.0f);
        return IDOK;
    });
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_FLOAT_EQ(m_shown[0], curveLength * 0.1f);
    EXPECT_FLOAT_EQ(m_shown[1], 50.0f);
    EXPECT_FLOAT_EQ(m_shown[2], m_shown[0] - m_shown[1]);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(RecordBesideSlot(m_a), m_aBytes);
    EXPECT_EQ(RecordBesideSlot(m_d), m_dBytes);
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(View().MovingCheckCurveMode);
    // The next run with two straight lines takes the normal steps: D's bottom, then A's top.
    Click(0.0f, -100.0f);
    Click(0.0f, 60.0f);
    EXPECT_EQ(Step(), 2);
}

TEST_F(MovingMatchCheckTest, BaseAndJoiningLinesThatDoNotMeetAtTheirEndsGiveNoCorner)
{
    // A's right side in two variants: one crossing the base line 8.57 mm before its end, one
    // starting 5 mm above it.
    struct Case {
        const char* what;
        Segment join;
    };
    const Case cases[] = {
        {"meeting away from the ends", {140, -10, 150, 60}},
        {"not meeting", {150, 5, 150, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        UseMovingPiece(MovingPieceWithSides(c.join, kMovingLeft));
        AddPieces();
        Start(kMoving);
        Click(0.0f, 0.0f);
        Click(0.0f, -40.0f);
        Click(148.0f, 40.0f);
        ASSERT_EQ(Step(), 3);
        Click(150.0f, -70.0f);
        EXPECT_EQ(Step(), 3);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(m_a->m_dwState & DOS_HIDDEN, 0u);
        MoveAndRightClick(0.0f, 100.0f);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Recorded(), 0);
    }
}

TEST_F(MovingMatchCheckTest, PicksThatGiveNoPairAreIgnored)
{
    AddPieces();
    struct Case {
        const char* what;
        std::vector<FloatPoint> clicks;
        int step;
    };
    const Case cases[] = {
        {"nothing hit", {{0, 20}}, 0},
        {"the moving piece again", {{0, 0}, {0, 60}}, 1},
        {"A's top is no neighbour of its bottom", {{0, 0}, {0, -40}, {0, 60}}, 2},
        {"D's left side follows its top as A's right side follows its bottom",
         {{0, 0}, {0, -40}, {150, 30}, {-350, -70}},
         3},
        {"A's left side precedes, D's left side follows", {{0, 0}, {0, -40}, {-350, 30}, {-350, -70}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kMoving);
        for (FloatPoint p : c.clicks)
            Click(p.x, p.y);
        EXPECT_EQ(Step(), c.step);
        View().EndTool();
    }
    EXPECT_EQ(Recorded(), 0);
}

// A's bottom (-350, 0)-(150, 0) as a chain: the lines before, a nested chain of the part's lines,
// the lines after. The piece relates the nested chain with each code of relations; a dart record
// of its own is the other end of codes 2 and 3 (a pair of entities holds one row), none of codes 11
// and 12 (a pleat part may stand alone).
static CDrawPiece* PieceWithChainBottom(const std::vector<Segment>& before, const std::vector<Segment>& part,
                                        const std::vector<Segment>& after, const std::vector<int>& relations)
{
    const auto line = [](const Segment& s) { return new CDrawLine(s.x0, s.y0, s.x1, s.y1); };
    auto* bottom = new CDrawPoly;
    for (const Segment& s : before)
        bottom->CDrawComposite::AddChild(line(s));
    auto* nestedChain = new CDrawPoly;
    for (const Segment& s : part)
        nestedChain->CDrawComposite::AddChild(line(s));
    nestedChain->m_dwType |= DOT_CHAINMEMBER;
    bottom->CDrawComposite::AddChild(nestedChain);
    for (const Segment& s : after)
        bottom->CDrawComposite::AddChild(line(s));
    auto* piece = PieceOf(
        {bottom, new CDrawLine(150, 0, 150, 60), new CDrawLine(150, 60, -350, 60), new CDrawLine(-350, 60, -350, 0)});
    auto* chain = dynamic_cast<CDrawComposite*>(piece->GetOutlineElement(0));
    CDrawObj* nested = chain ? chain->GetChild(static_cast<int>(before.size())) : nullptr;
    for (int code : relations) {
        if (code == PRT_DART_SIDE || code == PRT_DART_CAP) {
            auto* dart = new CDrawDart;
            piece->AddFeatureRecord(dart, 0);
            piece->AddEntityRelation(dart, nested, code);
        } else {
            piece->AddEntityRelation(nullptr, nested, code);
        }
    }
    piece->MarkMembers();
    return piece;
}

TEST_F(MovingMatchCheckTest, ADartPartOfAChainBaseLineIsLeftOutOfTheLengthShown)
{
    // The chain is 350 + 50 + 120 = 520 long; without the dart part 470. D's top is 500.
    struct Case {
        const char* what;
        std::vector<int> relations;
        float shown;
    };
    const Case cases[] = {
        {"dart side", {PRT_DART_SIDE}, 470.0f},
        {"dart cap", {PRT_DART_CAP}, 470.0f},
        {"first pleat segment", {PRT_PLEAT_SEGMENT1}, 470.0f},
        {"second pleat segment", {PRT_PLEAT_SEGMENT2}, 470.0f},
        {"dart side and cap: left out once for each", {PRT_DART_SIDE, PRT_DART_CAP}, 420.0f},
        {"a pleat mark is no dart part", {PRT_PLEAT_MARK}, 520.0f},
        {"no relation", {}, 520.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        UseMovingPiece(
            PieceWithChainBottom({{-350, 0, 0, 0}}, {{0, 0, 15, 20}, {15, 20, 30, 0}}, {{30, 0, 150, 0}}, c.relations));
        AddPieces();
        LayCopy(-200.0f);
        ASSERT_EQ(Step(), 4);
        OpenDialog([](CLengthCheckDlg&) { return IDOK; });
        ASSERT_EQ(m_shown.size(), 3u);
        EXPECT_NEAR(m_shown[0], c.shown, 1e-3f);
        EXPECT_NEAR(m_shown[1], 500.0f, 1e-3f);
        EXPECT_NEAR(m_shown[2], c.shown - 500.0f, 1e-3f);
        // Nothing typed: nothing changes.
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(RecordBesideSlot(m_a), m_aBytes);
        EXPECT_EQ(RecordBesideSlot(m_d), m_dBytes);
    }
}

TEST_F(MovingMatchCheckTest, AJoiningLineBeforeItsBaseLineHasTheCornerAtTheBaseLinesFirstPoint)
{
    // A's joining line is its left side (element 3, preceding its bottom), corner (-350, 0), the
    // bottom's first point; D's is its left side (element 3, following its top), corner
    // (-350, -40), the top's last point. The left side of A runs down to the corner, or (drawn
    // the other way) up from it.
    struct Case {
        const char* what;
        Segment left;
        float joinEnd; // the point of A's left side at the corner
        Segment leftAfter;
    };
    const Case cases[] = {
        {"left side ending at the corner", {-350, 60, -350, 0}, 1.0f, {-350, 60, -360, 0}},
        {"left side starting at the corner", {-350, 0, -350, 60}, 0.0f, {-360, 0, -350, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        UseMovingPiece(MovingPieceWithSides(kMovingRight, c.left));
        const std::vector<Segment> a0 = Outline(m_a), d0 = Outline(m_d);
        AddPieces();
        Start(kMoving);
        Click(0.0f, 0.0f);
        Click(0.0f, -40.0f);
        Click(-350.0f, 30.0f);
        Click(-350.0f, -70.0f);
        ASSERT_EQ(Step(), 4);
        const int* entries = Doc().GetIndexArray();
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(entries[4], 3);
        EXPECT_EQ(entries[5], 3);
        EXPECT_EQ(toolhelpers::LoadFloat(entries, 10), 1.0f); // D's top ends at its corner
        EXPECT_EQ(toolhelpers::LoadFloat(entries, 11), 0.0f); // A's bottom starts at its corner
        EXPECT_EQ(toolhelpers::LoadFloat(entries, 12), 0.0f); // D's left side starts there
        EXPECT_EQ(toolhelpers::LoadFloat(entries, 13), c.joinEnd);
        const auto* copy = dynamic_cast<CDrawPiece*>(Doc().TopPicked(kMoving));
        ASSERT_NE(copy, nullptr);
        // Moved by (0, -40) and turned a whole turn about (-350, -40): on D's top side.
        ExpectSegmentsNear({SegmentOf(copy->m_pOutline->GetChild(0))}, {{-350, -40, 150, -40}}, 1e-3f);

        // 510 on the moving side: the corner goes 10 further left, away from the far end (150, 0).
        OpenDialog([](CLengthCheckDlg& dlg) {
            dlg.m_pGrid->SetCellReal(1, 1, 510.0f);
            return IDOK;
        });
        ASSERT_EQ(m_shown.size(), 3u);
        EXPECT_NEAR(m_shown[0], 500.0f, 1e-3f);
        EXPECT_NEAR(m_shown[1], 500.0f, 1e-3f);
        EXPECT_EQ(Recorded(), 1);
        EXPECT_EQ(Step(), 0);
        const std::vector<CDrawPiece*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        ExpectSegmentsNear(Outline(pieces[0]), {{-360, 0, 150, 0}, a0[1], a0[2], c.leftAfter}, 2e-3f);
        EXPECT_EQ(pieces[1], m_d);
        EXPECT_EQ(RecordBesideSlot(m_d), m_dBytes);
        ExpectSegmentsNear(Outline(pieces[1]), d0, 0.0f);
        // One undo gives A back byte for byte.
        ASSERT_TRUE(Doc().Undo());
        const std::vector<std::vector<uint8_t>> records = Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_NE(std::find(records.begin(), records.end(), m_aBytes), records.end());
        EXPECT_NE(std::find(records.begin(), records.end(), m_dBytes), records.end());
    }
}

TEST_F(MovingMatchCheckTest, AShownLengthNotAboveZeroThatIsLeftAsItWasDoesNotHoldTheDialog)
{
    // A's bottom a chain holding one nested chain, (-350, 0)-(-100, 0)-(150, 0), related as a dart
    // side: all of its 500 is dart part and 0 is shown. Related as dart side and cap, it is left
    // out twice: -500.
    struct Case {
        const char* what;
        std::vector<int> relations;
        float shown;
    };
    const Case cases[] = {
        {"all dart part", {PRT_DART_SIDE}, 0.0f},
        {"left out twice", {PRT_DART_SIDE, PRT_DART_CAP}, -500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        // A dart record of its own for each code: a pair of entities holds one row.
        UseMovingPiece(PieceWithChainBottom({}, {{-350, 0, -100, 0}, {-100, 0, 150, 0}}, {}, c.relations));
        ASSERT_NE(dynamic_cast<CDrawComposite*>(m_a->GetOutlineElement(0)), nullptr);
        const std::vector<Segment> d0 = Outline(m_d);
        AddPieces();
        LayCopy();
        ASSERT_EQ(Step(), 4);

        // Only D's length is changed: the dialog closes on the first OK, with no message.
        CMessageBoxCapture boxes;
        OpenDialog([](CLengthCheckDlg& dlg) {
            dlg.m_pGrid->SetCellReal(1, 2, 490.0f);
            return IDOK;
        });
        EXPECT_EQ(m_dialogs, 1);
        EXPECT_TRUE(boxes.m_requests.empty());
        ASSERT_EQ(m_shown.size(), 3u);
        EXPECT_NEAR(m_shown[0], c.shown, 1e-3f);
        EXPECT_NEAR(m_shown[1], 500.0f, 1e-3f);
        EXPECT_EQ(Recorded(), 1);
        const std::vector<CDrawPiece*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0], m_a);
        EXPECT_EQ(RecordBesideSlot(m_a), m_aBytes);
        ExpectSegmentsNear(Outline(pieces[1]), {d0[0], {150, -100, 140, -40}, {140, -40, -350, -40}, d0[3]}, 2e-3f);
    }
}

// ---- From the menu and the check toolbar ----

TEST(MatchCheckProgramTest, BothChecksRunFromTheCheckMenuAndTheCheckToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("检查(&C)"), {kCorner, kMoving}, ID_VIEW_CHECK_TOOLBAR,
                                        [](CDesignView& view, const CDesignView::ToolRow& row) {
                                            EXPECT_EQ(view.ToolMoveHandler, row.preview);
                                        });
}

} // namespace matchchecktoolstest
