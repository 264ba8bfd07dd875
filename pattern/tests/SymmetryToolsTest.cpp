// The symmetric piece tools played through the pattern view: unfold by the piece's own axis or by
// a clicked outline line without seam allowance (one with it refused, a click on no line doing
// nothing), close back to the half with its seam allowance and notches rebuilt, cancel of a closed half giving
// its axis 10 mm of seam, cancel of an unfolded piece keeping both halves; wrong states (close of
// a piece that is not unfolded, cancel of one with neither bit, unfold of an unfolded one) keep
// the tool and record nothing; undo giving the records back; the commands from their menu and
// toolbar buttons.
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace toolharness;

namespace symmetrytoolstest {

constexpr unsigned kUnfold = 32870;
constexpr unsigned kClose = 32869;
constexpr unsigned kCancel = 32847;

class SymmetryToolsTest : public CToolTest {
protected:
    // The half (0,0)-(50,60): elements 0 bottom, 1 right (50,0)-(50,60), 2 top, 3 left; the right
    // edge is the axis when withAxis; seam width 10 on the bottom, top and left (and on the right
    // too when seamOnRight), none at all when bare.
    CDrawPiece* AddHalf(bool withAxis, bool seamOnRight = false, bool bare = false)
    {
        CDrawPiece* piece = MakePiece(0, 0, 50, 60);
        piece->m_strName = "前片";
        if (withAxis)
            piece->GetOutlineElement(1)->m_nRole = PER_SYMMETRY_AXIS;
        std::vector<CDrawObj*> elements;
        for (int i : {0, 2, 3})
            elements.push_back(piece->GetOutlineElement(i));
        if (seamOnRight)
            elements.push_back(piece->GetOutlineElement(1));
        const std::vector<int> atEnd(elements.size(), 0);
        const std::vector<float> widths(elements.size(), 10.0f);
        if (!bare)
            piece->SetSeamAllowance(elements.data(), atEnd.data(), widths.data(), static_cast<int>(elements.size()));
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    CDrawPiece* Piece()
    {
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                return dynamic_cast<CDrawPiece*>(e);
        return nullptr;
    }
    int Outline() { return Piece()->GetEntityCount(CDrawPiece::PART_OUTLINE); }
    int SeamLines() { return Piece()->GetEntityCount(CDrawPiece::PART_SEAM); }
    // Runs the command and clicks once; whether the tool is still running afterwards.
    bool ClickWith(unsigned command, float x, float y)
    {
        Start(command);
        Click(x, y);
        return View().CurrentCommand == command;
    }

    int m_base = 0;
};

TEST_F(SymmetryToolsTest, UnfoldByAClickedOutlineLineWithoutSeamAllowanceAndUndo)
{
    CDrawPiece* half = AddHalf(false, false, true);
    const std::vector<uint8_t> before = RecordBesideSlot(half);
    ASSERT_EQ(Outline(), 4);
    // A click inside the piece on no line (its reference point) does nothing.
    EXPECT_TRUE(ClickWith(kUnfold, 25, 30));
    EXPECT_EQ(UndoCount(), m_base);
    Click(50, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base + 1);
    EXPECT_EQ(Piece()->m_dwFlags & 0x3u, 0x3u);
    EXPECT_EQ(Outline(), 6);
    ASSERT_NE(Piece()->GetSymmetryAxis(), nullptr);
    EXPECT_EQ(SegmentOf(Piece()->GetSymmetryAxis()).x0, 50.0f);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(RecordBesideSlot(Piece()), before);
}

TEST_F(SymmetryToolsTest, UnfoldRefusesALineWithSeamAllowanceAndAnUnfoldedPiece)
{
    CDrawPiece* half = AddHalf(false, true);
    const std::vector<uint8_t> before = CToolHarness::Bytes(half);
    EXPECT_TRUE(ClickWith(kUnfold, 50, 30));
    EXPECT_EQ(UndoCount(), m_base);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    View().EndTool();
    Doc().RemoveObject(Piece(), false);

    AddHalf(true);
    EXPECT_FALSE(ClickWith(kUnfold, 0, 30)); // any line of a piece with an axis: its own axis
    ASSERT_EQ(Piece()->m_dwFlags & 0x3u, 0x3u);
    const int recorded = UndoCount();
    const std::vector<uint8_t> unfolded = CToolHarness::Bytes(Piece());
    EXPECT_TRUE(ClickWith(kUnfold, 0, 30));
    EXPECT_EQ(UndoCount(), recorded);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), unfolded);
}

TEST_F(SymmetryToolsTest, ATypedPointCountsAsAClick)
{
    AddHalf(true);
    Start(kUnfold);
    TypePoint(0, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base + 1);
    EXPECT_EQ(Piece()->m_dwFlags & 0x3u, 0x3u);
}

TEST_F(SymmetryToolsTest, CloseRebuildsTheHalfWithItsSeamAllowanceAndUndoGivesTheUnfoldedPieceBack)
{
    CDrawPiece* half = AddHalf(true);
    auto notches = std::make_unique<CDrawNotches>();
    notches->m_afSpacing[0] = 20.0f;
    notches->m_fDepth = 5.0f;
    notches->m_fWidth = 2.0f;
    notches->m_pElement = half->GetOutlineElement(0);
    ASSERT_TRUE(half->AddMark(notches.release()));
    half->NumberParts();
    const int halfSeams = SeamLines();
    ASSERT_GE(halfSeams, 3);
    ASSERT_FALSE(ClickWith(kUnfold, 50, 30));
    EXPECT_EQ(Piece()->GetEntityCount(CDrawPiece::PART_MARKS), 2);
    const std::vector<uint8_t> unfolded = RecordBesideSlot(Piece());
    const int afterUnfold = UndoCount();
    EXPECT_FALSE(ClickWith(kClose, 0, 30));
    EXPECT_EQ(UndoCount(), afterUnfold + 1);
    EXPECT_EQ(Piece()->m_dwFlags & 0x3u, 0x2u);
    EXPECT_EQ(Outline(), 4);
    EXPECT_EQ(SeamLines(), halfSeams);
    for (int i : {0, 2, 3})
        EXPECT_NE(Piece()->GetSeamLine(Piece()->GetOutlineElement(i)), nullptr) << i;
    // The bottom edge's notches are back on it alone, their twin gone with the mirrored half.
    EXPECT_EQ(Piece()->GetEntityCount(CDrawPiece::PART_MARKS), 1);
    auto* group = dynamic_cast<CDrawNotches*>(Piece()->GetRelationPartner(Piece()->GetOutlineElement(0), PRT_NOTCH));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_pElement, Piece()->GetOutlineElement(0));
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(RecordBesideSlot(Piece()), unfolded);
}

TEST_F(SymmetryToolsTest, CancelOfAClosedHalfGivesItsAxisTenMillimetresOfSeam)
{
    AddHalf(true);
    ASSERT_FALSE(ClickWith(kUnfold, 50, 30));
    ASSERT_FALSE(ClickWith(kClose, 0, 30));
    const int before = UndoCount();
    EXPECT_FALSE(ClickWith(kCancel, 0, 30));
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(Piece()->m_dwFlags & 0x3u, 0u);
    EXPECT_EQ(Piece()->GetSymmetryAxis(), nullptr);
    ASSERT_EQ(Outline(), 4);
    CDrawPiece* piece = Piece();
    CDrawObj* right = nullptr;
    for (int i = 0; i < Outline(); ++i)
        if (SegmentOf(piece->GetOutlineElement(i)).x0 == 50.0f && SegmentOf(piece->GetOutlineElement(i)).x1 == 50.0f)
            right = piece->GetOutlineElement(i);
    ASSERT_NE(right, nullptr);
    const int row = piece->FindRelation(right, PRT_SEAM_LINE);
    ASSERT_GE(row, 0);
    CDrawObj *a = nullptr, *b = nullptr;
    int type = 0;
    CRelationInfo* info = nullptr;
    piece->m_pRelations->GetAt(row, &a, &b, &type, &info);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->GetFloat(1), 10.0f);
    EXPECT_FLOAT_EQ(info->GetFloat(2), 10.0f);
}

TEST_F(SymmetryToolsTest, CancelOfAnUnfoldedPieceKeepsBothHalves)
{
    AddHalf(true);
    ASSERT_FALSE(ClickWith(kUnfold, 50, 30));
    const int before = UndoCount();
    EXPECT_FALSE(ClickWith(kCancel, 0, 30));
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_EQ(Piece()->m_dwFlags & 0x3u, 0u);
    EXPECT_EQ(Outline(), 6);
}

TEST_F(SymmetryToolsTest, WrongStatesKeepTheToolAndRecordNothing)
{
    struct Case {
        const char* what;
        bool withAxis;
        unsigned command;
        float x, y;
    };
    const Case cases[] = {
        {"close of a half never unfolded", true, kClose, 0, 30},
        {"close of a piece without an axis", false, kClose, 0, 30},
        {"cancel of a half never unfolded", true, kCancel, 0, 30},
        {"cancel of a piece without an axis", false, kCancel, 0, 30},
        {"unfold clicked away from any piece", false, kUnfold, 150, 30},
        {"close clicked away from any piece", true, kClose, 150, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPiece* half = AddHalf(c.withAxis);
        const std::vector<uint8_t> before = CToolHarness::Bytes(half);
        EXPECT_TRUE(ClickWith(c.command, c.x, c.y));
        EXPECT_EQ(UndoCount(), m_base);
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
        // A right click ends the tool.
        RightClick(150, 30);
        EXPECT_EQ(View().CurrentCommand, 0u);
        Doc().RemoveObject(Piece(), false);
    }
}

TEST(SymmetryProgramTest, CommandsRunFromThePieceMenuAndTheirToolbarButtons)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kUnfold, kClose, kCancel},
                                        ID_VIEW_PIECE_TOOLBAR);
}

} // namespace symmetrytoolstest
