// The piece merge tool (样片合并) played through the pattern view: a single line on each side
// merges, the merged piece replacing both as one undo step that gives both records back byte for
// byte; chords 1.5 apart merge nothing and record nothing; several lines per chain; refused picks
// (a fixed piece that is the moving one, a first line that is no outline element of its piece, an
// inner line as a further line); the prompts; a save or another undo between the picks keeps the
// work, a picked piece that left the document ends the tool; the command from its menu and
// toolbar button.
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace toolharness;

namespace piecemergetest {

constexpr unsigned kMerge = 32867;

class PieceMergeToolsTest : public CToolTest {
protected:
    // The moving piece (0,0)-(60,40): elements 0 bottom, 1 right (60,0)-(60,40), 2 top, 3 left; an
    // inner line (10,20)-(50,20). The fixed piece (100,0)-(160,0+h): its left edge, element 3,
    // runs (100,h)-(100,0).
    void AddPieces(float fixedHeight = 40.0f)
    {
        m_moving = MakePiece(0, 0, 60, 40);
        m_moving->m_strName = "前片";
        m_moving->AddInnerEntity(new CDrawLine(10, 20, 50, 20), 0);
        m_moving->NumberParts();
        ASSERT_TRUE(Doc().AddObject(m_moving));
        m_fixed = MakePiece(100, 0, 60, fixedHeight);
        m_fixed->m_strName = "后片";
        m_fixed->NumberParts();
        ASSERT_TRUE(Doc().AddObject(m_fixed));
        m_base = UndoCount();
        m_movingBytes = RecordBesideSlot(m_moving);
        m_fixedBytes = RecordBesideSlot(m_fixed);
    }
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                out.push_back(dynamic_cast<CDrawPiece*>(e));
        return out;
    }
    // The corners of the box round the outline's points.
    static Segment OutlineBounds(const CDrawPiece& piece)
    {
        Segment box{1e9f, 1e9f, -1e9f, -1e9f};
        for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
            const CDrawObj* e = piece.GetOutlineElement(i);
            for (int k = 0; k < e->GetPointCount(); ++k) {
                box.x0 = std::fmin(box.x0, std::round(e->GetPointX(k)));
                box.y0 = std::fmin(box.y0, std::round(e->GetPointY(k)));
                box.x1 = std::fmax(box.x1, std::round(e->GetPointX(k)));
                box.y1 = std::fmax(box.y1, std::round(e->GetPointY(k)));
            }
        }
        return box;
    }
    void ExpectBothPiecesAsTheyWere()
    {
        // Undo puts them back on top in either order.
        std::vector<CDrawPiece*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        if (pieces[0]->m_strName != "前片")
            std::swap(pieces[0], pieces[1]);
        EXPECT_EQ(RecordBesideSlot(pieces[0]), m_movingBytes);
        EXPECT_EQ(RecordBesideSlot(pieces[1]), m_fixedBytes);
    }

    CDrawPiece* m_moving = nullptr;
    CDrawPiece* m_fixed = nullptr;
    std::vector<uint8_t> m_movingBytes, m_fixedBytes;
    int m_base = 0;
};

TEST_F(PieceMergeToolsTest, ASingleLineOnEachSideMergesAsOneUndoStep)
{
    AddPieces();
    Start(kMerge);
    EXPECT_EQ(m_h->PromptText(), "样片合并     选择移动合并边，右键结束");
    Click(60, 10); // nearer the right edge's first point
    RightClick(0, -100);
    Click(100, 10); // nearer the left edge's last point
    EXPECT_EQ(m_h->PromptText(), "样片合并     选择固定合并边，右键结束");
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kMerge, 1), Prompt(kMerge, 2), Prompt(kMerge, 3)}));
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    EXPECT_EQ(UndoCount(), m_base);
    RightClick(0, -100);

    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base + 1);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    CDrawPiece* merged = pieces[0];
    EXPECT_TRUE(merged->m_dwState & DOS_VALID);
    EXPECT_EQ(merged->m_strName, "后片");
    // The moving piece laid onto the fixed one's left: one 120 × 40 outline of six edges, its
    // inner line and the common edge inside.
    EXPECT_EQ(merged->GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    EXPECT_EQ(merged->GetEntityCount(CDrawPiece::PART_INNER), 2);
    EXPECT_EQ(OutlineBounds(*merged), (Segment{40, 0, 160, 40}));

    ASSERT_TRUE(Doc().Undo());
    ExpectBothPiecesAsTheyWere();
}

TEST_F(PieceMergeToolsTest, ChordsOneAndAHalfApartMergeNothing)
{
    AddPieces(41.5f);
    Start(kMerge);
    Click(60, 10);
    RightClick(0, -100);
    Click(100, 10);
    RightClick(0, -100);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base);
    ExpectBothPiecesAsTheyWere();
}

TEST_F(PieceMergeToolsTest, RefusedPicksKeepTheStep)
{
    AddPieces();
    AddLine(-100, -50, 0, -50);
    m_base = UndoCount();
    Start(kMerge);
    // Step 0: a free line, an inner line of the piece, empty space.
    for (auto [x, y] : {std::pair{-50.0f, -50.0f}, {30.0f, 20.0f}, {30.0f, 100.0f}}) {
        Click(x, y);
        EXPECT_EQ(Step(), 0);
    }
    Click(60, 10);
    ASSERT_EQ(Step(), 1);
    // Step 1: the inner line, a line of the other piece, the same line again.
    const int picks = Doc().GetIndexCount();
    for (auto [x, y] : {std::pair{30.0f, 20.0f}, {100.0f, 10.0f}, {60.0f, 30.0f}}) {
        Click(x, y);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Doc().GetIndexCount(), picks);
    }
    RightClick(0, -100);
    ASSERT_EQ(Step(), 2);
    // Step 2: the moving piece again is not the fixed one.
    Click(30, 0);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    Click(130, 40);
    EXPECT_EQ(Step(), 3);
    // A right click at step 0 or 2 ends the tool with nothing done.
    View().EndTool();
    Start(kMerge);
    RightClick(0, -100);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base);
    ExpectBothPiecesAsTheyWere();
}

TEST_F(PieceMergeToolsTest, AChainOfTwoLinesMergesWithASingleLine)
{
    // The moving piece's right side is two lines, (60,0)-(60,20) and (60,20)-(60,40).
    CDrawFill fill;
    const float corners[][2] = {{0, 0}, {60, 0}, {60, 20}, {60, 40}, {0, 40}};
    for (int i = 0; i < 5; ++i)
        fill.CDrawComposite::AddChild(
            new CDrawLine(corners[i][0], corners[i][1], corners[(i + 1) % 5][0], corners[(i + 1) % 5][1]));
    fill.m_dwState |= DOS_VALID;
    m_moving = new CDrawPiece(fill);
    ASSERT_TRUE(Doc().AddObject(m_moving));
    m_fixed = MakePiece(100, 0, 60, 40);
    ASSERT_TRUE(Doc().AddObject(m_fixed));
    m_base = UndoCount();
    Start(kMerge);
    Click(60, 5);  // nearer (60,0)
    Click(60, 30); // the second line
    RightClick(0, -100);
    Click(100, 10); // nearer (100,0)
    RightClick(0, -100);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(UndoCount(), m_base + 1);
    EXPECT_EQ(pieces[0]->GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    EXPECT_EQ(OutlineBounds(*pieces[0]), (Segment{40, 0, 160, 40}));
}

// The picked pieces are found again by identity: a save that closes the document's gaps between
// the picks (the pieces move to other slots), or an undo of another entity, keeps the work.
TEST_F(PieceMergeToolsTest, ASaveOrAnotherUndoBetweenThePicksKeepsTheMerge)
{
    for (int between = 0; between < 2; ++between) {
        SCOPED_TRACE(between);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        Doc().CompactObjects();
        CDrawLine* gap = AddLine(-100, 100, 0, 100);
        AddPieces();
        AddLine(-100, -50, 0, -50);
        ASSERT_TRUE(Doc().RemoveObject(gap, false));
        m_base = UndoCount();
        Start(kMerge);
        Click(60, 10);
        RightClick(0, -100);
        if (between == 0) {
            Doc().CompactObjects();
            ASSERT_EQ(Doc().GetObjectAt(0), m_moving);
        } else {
            ASSERT_TRUE(Doc().Undo()); // the gap line comes back
            m_base = UndoCount();
        }
        Click(100, 10);
        RightClick(0, -100);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), m_base + 1);
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(OutlineBounds(*Pieces()[0]), (Segment{40, 0, 160, 40}));
    }
}

// A picked piece taken out of the document between the picks ends the tool, nothing merged.
TEST_F(PieceMergeToolsTest, APieceThatLeftBetweenThePicksEndsTheTool)
{
    for (int step = 2; step <= 3; ++step) {
        SCOPED_TRACE(step);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        AddPieces();
        Start(kMerge);
        Click(60, 10);
        RightClick(0, -100);
        if (step == 3)
            Click(100, 10);
        ASSERT_EQ(Step(), step);
        ASSERT_TRUE(Doc().RemoveObject(m_moving, false));
        const int steps = UndoCount();
        if (step == 2)
            Click(100, 10);
        else
            RightClick(0, -100);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), steps);
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(RecordBesideSlot(Pieces()[0]), m_fixedBytes);
    }
}

TEST(PieceMergeProgramTest, TheCommandRunsFromThePieceMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kMerge}, ID_VIEW_PIECE_TOOLBAR);
}

} // namespace piecemergetest
