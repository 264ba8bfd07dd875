// The piece membership tools played through the pattern view: 删除裁片内部对象 takes an inner line
// out with its marks (undo giving the record back byte for byte) and keeps a line carrying a
// button row and the axis of an unfolded piece; 删除标记 deletes the marks of an outline or inner element, a grain line (also at
// the piece's reference point) or a direction line, records nothing when nothing went and ends on
// a piece without marks; 加入裁片对象 clones free objects into the piece as one undo step at the
// right click, leaving the objects where they are, and changes nothing when the tool ends any
// other way; the piece bar's calls; the commands from their menus and toolbar buttons.
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "bars/PieceBar.h"
#include "lines/DrawLine.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace piecemembershiptest {

constexpr unsigned kDeleteMark = 32946;
constexpr unsigned kRemove = 32947;
constexpr unsigned kAdd = 32948;

class PieceMembershipToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previous = CPieceBar::SetSyncCallObserver(
            [this](const char* member, CDrawPiece* base) { m_syncs.push_back({member, base}); });
    }
    void TearDown() override
    {
        CPieceBar::SetSyncCallObserver(std::move(m_previous));
        CToolTest::TearDown();
    }

    // The rectangle (0,0)-(100,60) with inner lines 0 (20,15)-(80,15) carrying a notch group and
    // 1 (20,45)-(80,45) carrying a button row, a notch group on the bottom edge (element 0), and a
    // grain line (90,10)-(90,50) (the reference point at its middle). Marks: none when bare.
    CDrawPiece* AddPiece(bool bare = false)
    {
        CDrawPiece* piece = MakePiece(0, 0, 100, 60);
        piece->m_strName = "前片";
        if (!bare) {
            CDrawObj* notched = new CDrawLine(20, 15, 80, 15);
            CDrawObj* buttoned = new CDrawLine(20, 45, 80, 45);
            piece->AddInnerEntity(notched, 0);
            piece->AddInnerEntity(buttoned, 0);
            EXPECT_TRUE(piece->AddMark(Notches(piece->GetOutlineElement(0)).release()));
            EXPECT_TRUE(piece->AddMark(Notches(notched).release()));
            auto row = std::make_unique<CDrawButtons>(buttoned, 0);
            row->m_fFirst = 10.0f;
            row->m_fSpacing = 20.0f;
            row->m_nCount = 3;
            row->m_fRadius = 2.0f;
            row->Layout(buttoned);
            EXPECT_TRUE(piece->AddMark(row.release()));
            piece->SetGrainLine(new CDrawGrainLine(90, 10, 90, 50));
        }
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        m_syncs.clear();
        return piece;
    }
    static std::unique_ptr<CDrawNotches> Notches(CDrawObj* line)
    {
        auto g = std::make_unique<CDrawNotches>();
        g->m_afSpacing[0] = 20.0f;
        g->m_afSpacing[1] = 20.0f;
        g->m_fDepth = 5.0f;
        g->m_fWidth = 2.0f;
        g->m_pElement = line;
        return g;
    }
    // The only pattern piece of the document.
    CDrawPiece* Piece()
    {
        CDrawPiece* found = nullptr;
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                found = dynamic_cast<CDrawPiece*>(e);
        return found;
    }
    int Marks() { return Piece()->GetEntityCount(CDrawPiece::PART_MARKS); }
    int Inner() { return Piece()->GetEntityCount(CDrawPiece::PART_INNER); }
    std::vector<std::string> SyncNames()
    {
        std::vector<std::string> out;
        for (const auto& [name, base] : m_syncs)
            if (name != "UpdateCutPiece")
                out.push_back(name);
        return out;
    }

    int m_base = 0;
    std::vector<std::pair<std::string, CDrawPiece*>> m_syncs;
    CPieceBar::SyncCallObserver m_previous;
};

// ---- 删除裁片内部对象 ----

TEST_F(PieceMembershipToolsTest, RemovingAnInnerLineTakesItsMarksAlongAsOneUndoStep)
{
    CDrawPiece* piece = AddPiece();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    ASSERT_EQ(Inner(), 2);
    ASSERT_EQ(Marks(), 3);
    Start(kRemove);
    Click(50, 15);
    EXPECT_EQ(UndoCount(), m_base + 1);
    ASSERT_EQ(Inner(), 1);
    EXPECT_EQ(SegmentOf(Piece()->GetInnerEntity(0)), (Segment{20, 45, 80, 45}));
    EXPECT_EQ(Marks(), 2); // the line's notch group went with it
    EXPECT_NE(Piece()->m_pGrainLine, nullptr);
    EXPECT_EQ(SyncNames(), std::vector<std::string>{"SyncRemoveElement"});
    EXPECT_EQ(m_syncs.back().second, Piece());
    // The tool waits for the next element.
    EXPECT_EQ(View().CurrentCommand, kRemove);
    EXPECT_EQ(Step(), 0);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(RecordBesideSlot(Piece()), before);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(Inner(), 1);
    EXPECT_EQ(Marks(), 2);
}

TEST_F(PieceMembershipToolsTest, ALineCarryingAButtonRowStaysAndTheToolEnds)
{
    CDrawPiece* piece = AddPiece();
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    Start(kRemove);
    Click(30, 45);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    EXPECT_TRUE(SyncNames().empty());
}

TEST_F(PieceMembershipToolsTest, RemoveClicksAwayFromAnInnerElementChangeNothingAndRightClickEnds)
{
    CDrawPiece* piece = AddPiece();
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    Start(kRemove);
    for (auto [x, y] : {std::pair{50.0f, 0.0f}, {50.0f, 30.0f}, {150.0f, 30.0f}}) {
        Click(x, y);
        EXPECT_EQ(View().CurrentCommand, kRemove);
    }
    EXPECT_EQ(UndoCount(), m_base);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    RightClick(150, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(PieceMembershipToolsTest, TheAxisOfAnUnfoldedPieceStays)
{
    CDrawPiece* piece = MakePiece(0, 0, 50, 60);
    piece->GetOutlineElement(1)->m_nRole = PER_SYMMETRY_AXIS;
    ASSERT_EQ(piece->UnfoldSymmetric(nullptr), piece);
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    m_base = UndoCount();
    ASSERT_TRUE(piece->IsInnerEntity(piece->GetSymmetryAxis()));
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    Start(kRemove);
    Click(50, 30);
    EXPECT_EQ(View().CurrentCommand, kRemove);
    EXPECT_EQ(UndoCount(), m_base);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
}

// ---- 删除标记 ----

TEST_F(PieceMembershipToolsTest, DeleteMarkTakesWhatTheClickFindsAndRecordsOnlyAChange)
{
    struct Case {
        const char* what;
        float x, y;
        int marksAfter;
        bool grainAfter;
        bool recorded;
    };
    const Case cases[] = {
        {"outline element's notches", 50, 0, 2, true, true},
        {"inner line's notches", 30, 15, 2, true, true},
        {"inner line's button row", 70, 45, 2, true, true},
        {"grain line away from the reference point", 90, 20, 3, false, true},
        {"grain line at the reference point", 90, 30, 3, false, true},
        {"outline element without marks", 0, 30, 3, true, false},
        {"nothing at all", 150, 30, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawPiece* piece = AddPiece();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        Start(kDeleteMark);
        Click(c.x, c.y);
        EXPECT_EQ(Marks(), c.marksAfter);
        EXPECT_EQ(Piece()->m_pGrainLine != nullptr, c.grainAfter);
        EXPECT_EQ(Inner(), 2);
        EXPECT_EQ(UndoCount(), m_base + (c.recorded ? 1 : 0));
        EXPECT_EQ(View().CurrentCommand, kDeleteMark);
        if (c.recorded) {
            ASSERT_TRUE(Doc().Undo());
            EXPECT_EQ(RecordBesideSlot(Piece()), before);
        } else {
            EXPECT_EQ(RecordBesideSlot(Piece()), before);
        }
        View().EndTool();
        Doc().RemoveObject(Piece(), false);
    }
}

TEST_F(PieceMembershipToolsTest, DeleteMarkRemovesADirectionLineOfTheMarks)
{
    CDrawPiece* piece = AddPiece();
    ASSERT_TRUE(piece->AddMark(new CDrawDirectionLine(8, 52, 16, 52)));
    piece->NumberParts();
    Start(kDeleteMark);
    Click(12, 52);
    EXPECT_EQ(UndoCount(), m_base + 1);
    EXPECT_EQ(Marks(), 3);
    for (int i = 0; i < Marks(); ++i)
        EXPECT_FALSE(Piece()->m_pMarks->GetChild(i)->m_dwType & DOT_DIRECTIONLINE);
}

TEST_F(PieceMembershipToolsTest, DeleteMarkOnAPieceWithoutMarksEndsWithoutAStep)
{
    CDrawPiece* piece = AddPiece(true);
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    Start(kDeleteMark);
    Click(50, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
}

// ---- 加入裁片对象 ----

TEST_F(PieceMembershipToolsTest, AddedObjectsComeInAsOneStepAtTheRightClickAndStayInTheDocument)
{
    CDrawPiece* piece = AddPiece();
    CDrawLine* a = AddLine(-150, -50, -20, -50);
    CDrawLine* b = AddLine(-150, -100, -20, -80);
    m_base = UndoCount();
    const std::vector<uint8_t> pieceBefore = RecordBesideSlot(piece);
    const std::vector<uint8_t> aBefore = CToolHarness::Bytes(a), bBefore = CToolHarness::Bytes(b);
    Start(kAdd);
    Click(50, 10); // within 20 of the bottom edge
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kAdd, 1)}));
    Click(-100, -50);
    Click(-85, -90);
    Click(60, 0); // a member of a piece is not taken
    // Nothing reaches the document before the right click.
    EXPECT_EQ(UndoCount(), m_base);
    EXPECT_EQ(RecordBesideSlot(Piece()), pieceBefore);
    EXPECT_TRUE(SyncNames().empty());

    RightClick(-100, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), m_base + 1);
    ASSERT_EQ(Inner(), 4);
    EXPECT_EQ(SegmentOf(Piece()->GetInnerEntity(2)), (Segment{-150, -50, -20, -50}));
    EXPECT_EQ(SegmentOf(Piece()->GetInnerEntity(3)), (Segment{-150, -100, -20, -80}));
    EXPECT_NE(Piece()->GetInnerEntity(2), a);
    EXPECT_EQ(CToolHarness::Bytes(a), aBefore);
    EXPECT_EQ(CToolHarness::Bytes(b), bBefore);
    EXPECT_EQ(SyncNames(), (std::vector<std::string>{"SyncAddElement", "SyncAddElement"}));
    EXPECT_EQ(Entities().size(), 3u);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(RecordBesideSlot(Piece()), pieceBefore);
}

TEST_F(PieceMembershipToolsTest, AddElementEndedAnyOtherWayChangesNothing)
{
    // Another command, a right click before any object, and an undo that takes out the piece
    // between the picks.
    for (int ending = 0; ending < 3; ++ending) {
        SCOPED_TRACE(ending);
        AddLine(-150, -50, -20, -50);
        CDrawLine* other = AddLine(-150, 100, -20, 100);
        CDrawPiece* piece = AddPiece();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        Start(kAdd);
        Click(50, 0);
        if (ending != 1)
            Click(-100, -50);
        if (ending == 0) {
            Start(kRemove);
        } else {
            if (ending == 2) {
                ASSERT_TRUE(Doc().Undo()); // the piece goes
                EXPECT_EQ(Piece(), nullptr);
                EXPECT_EQ(View().CurrentCommand, kAdd);
            }
            RightClick(-100, 0);
        }
        EXPECT_EQ(View().CurrentCommand, ending == 0 ? kRemove : 0u);
        EXPECT_EQ(UndoCount(), m_base - (ending == 2 ? 1 : 0));
        if (ending == 2) {
            EXPECT_EQ(Piece(), nullptr);
            ASSERT_TRUE(Doc().Redo());
        }
        EXPECT_EQ(RecordBesideSlot(Piece()), before);
        EXPECT_EQ(Inner(), 2);
        EXPECT_TRUE(SyncNames().empty());
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        (void)other;
    }
}

// The picked piece is found again by identity: a save that closes the document's gaps between the
// picks (the piece moves to another slot) keeps the clones; the piece taken out between the picks
// ends the tool at the next click, nothing recorded.
TEST_F(PieceMembershipToolsTest, AddElementKeepsItsWorkThroughASaveAndEndsWhenThePieceLeaves)
{
    for (bool save : {true, false}) {
        SCOPED_TRACE(save);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        Doc().CompactObjects();
        CDrawLine* gap = AddLine(-150, 150, -20, 150);
        CDrawPiece* piece = AddPiece();
        AddLine(-150, -50, -20, -50);
        AddLine(-150, -100, -20, -80);
        ASSERT_TRUE(Doc().RemoveObject(gap, false));
        m_base = UndoCount();
        m_syncs.clear();
        Start(kAdd);
        Click(50, 0);
        Click(-100, -50);
        if (save) {
            Doc().CompactObjects();
            ASSERT_EQ(Doc().GetObjectAt(0), piece);
        } else {
            ASSERT_TRUE(Doc().RemoveObject(piece, false));
            m_base = UndoCount();
        }
        Click(-85, -90);
        if (save) {
            EXPECT_EQ(View().CurrentCommand, kAdd);
            RightClick(-100, 0);
        }
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        if (save) {
            EXPECT_EQ(UndoCount(), m_base + 1);
            EXPECT_EQ(Inner(), 4);
            EXPECT_EQ(SyncNames(), (std::vector<std::string>{"SyncAddElement", "SyncAddElement"}));
        } else {
            EXPECT_EQ(UndoCount(), m_base);
            EXPECT_EQ(Piece(), nullptr);
            EXPECT_TRUE(SyncNames().empty());
        }
    }
}

TEST(PieceMembershipProgramTest, CommandsRunFromTheirMenusAndToolbarButtons)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("裁片管理(&G)"), {kRemove, kAdd}, ID_VIEW_PIECE_TOOLBAR);
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("标注(&M)"), {kDeleteMark}, ID_VIEW_ANNOTATION_TOOLBAR);
}

} // namespace piecemembershiptest
