// The piece split (样片分割) and the net edge replacement (样片换净边) played through the pattern
// view: pieces named "-1", "-2" … in one undo step, copy mode, eleven regions, a crossed dart, lines
// that divide nothing; an edge replaced by two lines in one step, reversed picks, the questions
// for seam allowance and marks, an edge without relations, and the refused choices; both commands
// from 样片处理 and its toolbar.
#include "File.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "base/EntityRelationTable.h"
#include "fills/DrawMarkRegion.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace piecesplittoolstest {

constexpr unsigned kSplit = 32868;
constexpr unsigned kReplace = 32872;

class PieceSplitToolsTest : public CToolTest {
protected:
    CDrawPiece* AddPiece(float x = 0.0f, float w = 100.0f, bool grain = true)
    {
        CDrawPiece* piece = MakePiece(x, 0, w, 80);
        piece->m_strName = "F";
        piece->m_strMaterial = "M";
        piece->m_strSize = "S";
        if (grain) {
            auto* g = new CDrawGrainLine(x + w / 2 + 5, 10, x + w / 2 + 5, 70);
            g->m_strText = "F\nS";
            piece->SetGrainLine(g);
        }
        piece->MarkMembers();
        EXPECT_TRUE(Doc().AddObject(piece));
        Based();
        return piece;
    }
    void Based() { m_base = UndoCount(); }
    int Recorded() { return UndoCount() - m_base; }
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e); p && p->m_dwType == DOT_PIECE)
                out.push_back(p);
        return out;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (CDrawPiece* p : Pieces())
            out.push_back(p->m_strName);
        std::sort(out.begin(), out.end());
        return out;
    }
    int m_base = 0;
};

// ---- 样片分割 ----

// A grain-lined piece cut along one inner line gives "F-1" and "F-2" in its place, one undo step;
// in copy mode the piece stays beside them.
TEST_F(PieceSplitToolsTest, AnInnerLineCutsThePieceInTwoInOneStep)
{
    for (int copyMode : {0, 1}) {
        SCOPED_TRACE(copyMode);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece();
        piece->AddInnerEntity(new CDrawLine(30, 0, 30, 80), PER_INNER);
        piece->MarkMembers();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        View().CopyMode = copyMode;
        Start(kSplit);
        Click(30, 40);
        EXPECT_EQ(Step(), 1);
        MoveAndRightClick(30, 40);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Recorded(), 1);
        EXPECT_EQ(Names(), copyMode ? (std::vector<std::string>{"F", "F-1", "F-2"})
                                    : (std::vector<std::string>{"F-1", "F-2"}));
        for (CDrawPiece* p : Pieces()) {
            EXPECT_EQ(piece_test::CheckPieceInvariants(*p), "");
            EXPECT_NE(p->m_pGrainLine, nullptr);
        }
        ASSERT_TRUE(Doc().Undo());
        ASSERT_EQ(Pieces().size(), 1u);
        EXPECT_EQ(RecordBesideSlot(Pieces()[0]), before);
    }
}

// Ten free lines make eleven pieces, the last named "-10" and "-11".
TEST_F(PieceSplitToolsTest, ElevenRegionsAreNumberedOnToEleven)
{
    AddPiece(-190, 380, false);
    for (int i = 0; i < 10; ++i)
        AddLine(-165.0f + 35.0f * static_cast<float>(i), -10, -165.0f + 35.0f * static_cast<float>(i), 90);
    Based();
    Start(kSplit);
    Click(-185, 0); // the piece's edge: no cutting line
    for (int i = 0; i < 10; ++i)
        Click(-165.0f + 35.0f * static_cast<float>(i), 40);
    MoveAndRightClick(0, 40);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 11u);
    EXPECT_NE(std::find(names.begin(), names.end(), "F-10"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "F-11"), names.end());
    EXPECT_EQ(Recorded(), 1);
}

// A dart whose legs a line crosses is dissolved after its question (the document's piece keeps
// it); declined, the split goes on with the dart. Lines that divide nothing change nothing.
TEST_F(PieceSplitToolsTest, CrossedDartsAreAskedAboutAndAnUndividedPieceStays)
{
    for (int reply : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        CDrawPiece* piece = piece_test::MakeDartPiece();
        ASSERT_TRUE(Doc().AddObject(piece));
        AddLine(-10, 15, 110, 15);
        Based();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMessageBoxCapture boxes(reply);
        Start(kSplit);
        Click(0, 60);
        Click(20, 15);
        MoveAndRightClick(20, 15);
        EXPECT_FALSE(boxes.m_requests.empty());
        EXPECT_EQ(Recorded(), 1);
        // Below the line on either side of the dart, and above it.
        ASSERT_EQ(Pieces().size(), 3u);
        size_t darts = 0;
        for (CDrawPiece* p : Pieces())
            darts += piece_test::Darts(*p).size();
        if (reply == IDOK) {
            EXPECT_EQ(darts, 0u);
        }
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(Pieces()[0]), before);
    }
    TearDown();
    SetUp();
    CDrawPiece* piece = AddPiece();
    AddLine(20, 60, 80, 60);
    Based();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    Start(kSplit);
    Click(10, 0);
    Click(50, 60);
    MoveAndRightClick(50, 60);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 0);
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    // A right click with no line picked ends the tool.
    Start(kSplit);
    Click(10, 0);
    MoveAndRightClick(10, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 0);
}

// ---- 样片换净边 ----

// The rectangle's bottom edge (0,0)-(100,0) replaced by two lines through (50,-30): the outline
// gets one element more and the lines leave the drawing, one undo step that brings both back.
// Lines picked from the run's end, each drawn the other way, are turned into the outline's way.
TEST_F(PieceSplitToolsTest, AnEdgeIsReplacedByTwoLinesInOneStep)
{
    for (bool reversedPicks : {false, true}) {
        SCOPED_TRACE(reversedPicks);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece(0, 100, false);
        if (reversedPicks) {
            AddLine(50, -30, 0, 0);
            AddLine(100, 0, 50, -30);
        } else {
            AddLine(0, 0, 50, -30);
            AddLine(50, -30, 100, 0);
        }
        Based();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMessageBoxCapture boxes;
        Start(kReplace);
        Click(30, 0);
        Click(30, 0); // the same edge again: taken once
        EXPECT_EQ(Step(), 1);
        MoveAndRightClick(30, 0);
        EXPECT_EQ(Step(), 2);
        EXPECT_NE(m_h->PromptText().find("依次顺序选择替换净边；右键结束"), std::string::npos) << m_h->PromptText();
        Click(100, 40); // a member of a piece replaces nothing
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        if (reversedPicks) {
            Click(75, -15);
            Click(25, -15);
        } else {
            Click(25, -15);
            Click(75, -15);
        }
        MoveAndRightClick(25, -15);
        EXPECT_TRUE(boxes.m_requests.empty());
        EXPECT_EQ(View().CurrentCommand, 0u);
        ASSERT_EQ(Entities().size(), 1u);
        CDrawPiece* made = Pieces()[0];
        ASSERT_EQ(made->GetEntityCount(CDrawPiece::PART_OUTLINE), 5);
        EXPECT_EQ(SegmentOf(made->GetOutlineElement(0)), (Segment{0, 0, 50, -30}));
        EXPECT_EQ(SegmentOf(made->GetOutlineElement(1)), (Segment{50, -30, 100, 0}));
        EXPECT_EQ(piece_test::CheckPieceInvariants(*made), "");
        EXPECT_EQ(Recorded(), 1);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Entities().size(), 3u);
        EXPECT_EQ(RecordBesideSlot(Pieces()[0]), before);
    }
}

// An edge with seam allowance asks first and then the piece has no seam at all; an edge with a
// notch group asks about its marks; an edge without relations is replaced without a question and
// the other edges keep their seam lines. Cancel changes nothing.
TEST_F(PieceSplitToolsTest, QuestionsForWhatHangsOnTheEdge)
{
    struct Case {
        const char* name;
        bool seamOnAll; // else seam on the top edge only
        bool notch;
        const char* question; // null: none
        int seamLinesAfter;
    } cases[] = {
        {"seam", true, false, "净边上有缝边，样片上所有的缝边将被删除，是否继续？", 0},
        {"notch", false, true, "净边上有标注，是否继续？", -1},
        {"notch and seam", true, true, "净边上有标注，样片上所有的缝边也将被删除，是否继续？", 0},
        {"nothing", false, false, nullptr, 1},
    };
    for (const Case& c : cases) {
        for (int reply : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(reply);
            TearDown();
            SetUp();
            CDrawPiece* piece = AddPiece(0, 100, false);
            // The notch first: its row comes before the seam rows.
            if (c.notch) {
                auto g = std::make_unique<CDrawNotches>();
                g->m_afSpacing[0] = 30.0f;
                g->m_fDepth = 5.0f;
                g->m_fWidth = 2.0f;
                g->m_pElement = piece->GetOutlineElement(0);
                ASSERT_TRUE(piece->AddMark(g.release()));
            }
            std::vector<CDrawObj*> elements;
            if (c.seamOnAll)
                for (int i = 0; i < 4; ++i)
                    elements.push_back(piece->GetOutlineElement(i));
            if (!c.seamOnAll && !c.notch) {
                // A seam line on the top edge alone.
                piece->m_pSeamOutline = new CDrawComposite;
                auto* seam = new CDrawLine(100, 90, 0, 90);
                piece->m_pSeamOutline->AddChild(seam);
                piece->AddEntityRelation(piece->GetOutlineElement(2), seam, PRT_SEAM_LINE,
                                         CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10.0f, 10.0f));
                piece->MarkMembers();
            }
            if (!elements.empty()) {
                std::vector<int> ends(elements.size(), 0);
                std::vector<float> widths(elements.size(), 10.0f);
                piece->SetSeamAllowance(elements.data(), ends.data(), widths.data(), static_cast<int>(elements.size()));
            }
            piece->NumberParts();
            const int seamBefore = piece->GetEntityCount(CDrawPiece::PART_SEAM);
            AddLine(0, 0, 50, -30);
            AddLine(50, -30, 100, 0);
            Based();
            const std::vector<uint8_t> before = RecordBesideSlot(piece);
            CMessageBoxCapture boxes(reply);
            Start(kReplace);
            Click(70, 0);
            MoveAndRightClick(70, 0);
            Click(25, -15);
            Click(75, -15);
            MoveAndRightClick(25, -15);
            EXPECT_EQ(View().CurrentCommand, 0u);
            if (c.question) {
                ASSERT_EQ(boxes.m_requests.size(), 1u);
                EXPECT_EQ(boxes.m_requests[0].text, c.question);
            } else {
                EXPECT_TRUE(boxes.m_requests.empty());
            }
            if (c.question && reply == IDCANCEL) {
                EXPECT_EQ(Recorded(), 0);
                EXPECT_EQ(Entities().size(), 3u);
                EXPECT_EQ(RecordBesideSlot(piece), before);
                continue;
            }
            EXPECT_EQ(Recorded(), 1);
            ASSERT_EQ(Pieces().size(), 1u);
            CDrawPiece* made = Pieces()[0];
            EXPECT_EQ(made->GetEntityCount(CDrawPiece::PART_MARKS), 0);
            EXPECT_EQ(made->GetEntityCount(CDrawPiece::PART_SEAM), c.seamLinesAfter < 0 ? seamBefore : c.seamLinesAfter);
            EXPECT_EQ(made->m_pRelations ? made->m_pRelations->Find(nullptr, PRT_SEAM_CORNER) : -1, -1);
            EXPECT_EQ(piece_test::CheckPieceInvariants(*made), "");
            if (!c.question)
                break;
        }
    }
}

// Lines whose ends miss the run's ends, and edges that are no run, are refused with the message:
// the choice of lines starts again at step 2. Edges picked inside out (the middle one first) are
// taken as the run they make.
TEST_F(PieceSplitToolsTest, RefusedChoicesAndARunPickedFromItsMiddle)
{
    CDrawPiece* piece = AddPiece(0, 100, false);
    AddLine(0, 0, 50, -30);
    AddLine(50, -30, 90, 0); // ends 10 short of the corner
    Based();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    Start(kReplace);
    Click(30, 0);
    MoveAndRightClick(30, 0);
    Click(25, -15);
    Click(70, -15);
    MoveAndRightClick(25, -15);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "选取的线条与被替换净边首尾不重合，请重新选择.");
    EXPECT_EQ(View().CurrentCommand, kReplace);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(RecordBesideSlot(piece), before);
    View().EndTool();

    // The bottom and the top edge are no run.
    boxes.m_requests.clear();
    Start(kReplace);
    Click(30, 0);
    Click(30, 80);
    MoveAndRightClick(30, 0);
    Click(25, -15);
    MoveAndRightClick(25, -15);
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(Recorded(), 0);
    View().EndTool();

    // Right, bottom and left edge picked from the middle: replaced from (0,80) round to (100,80)
    // by one line below the piece.
    TearDown();
    SetUp();
    piece = AddPiece(0, 100, false);
    AddLine(0, 80, 0, -20);
    AddLine(0, -20, 100, -20);
    AddLine(100, -20, 100, 80);
    Based();
    Start(kReplace);
    Click(50, 0);
    Click(100, 40);
    Click(0, 40);
    MoveAndRightClick(50, 0);
    Click(0, -10);
    Click(50, -20);
    Click(100, -10);
    MoveAndRightClick(50, -20);
    ASSERT_EQ(Pieces().size(), 1u);
    CDrawPiece* made = Pieces()[0];
    EXPECT_EQ(made->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*made), "");
    EXPECT_EQ(Recorded(), 1);
}

// A replacing line's start 2 off the run's start is refused like a far end that misses.
TEST_F(PieceSplitToolsTest, TheChainsFirstEndIsHeldToTheRunsStart)
{
    CDrawPiece* piece = AddPiece(0, 100, false);
    AddLine(-2, 0, 50, -30);
    AddLine(50, -30, 100, 0);
    Based();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    Start(kReplace);
    Click(30, 0);
    MoveAndRightClick(30, 0);
    Click(25, -15);
    Click(75, -15);
    MoveAndRightClick(25, -15);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "选取的线条与被替换净边首尾不重合，请重新选择.");
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// Two replaced edges with seam allowance: the first one's question takes all seam allowance, so
// the second edge is not asked about; Cancel on the one question leaves everything.
TEST_F(PieceSplitToolsTest, TwoSeamedEdgesAskOnce)
{
    for (int reply : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece(0, 100, false);
        std::vector<CDrawObj*> elements;
        for (int i = 0; i < 4; ++i)
            elements.push_back(piece->GetOutlineElement(i));
        std::vector<int> ends(elements.size(), 0);
        std::vector<float> widths(elements.size(), 10.0f);
        piece->SetSeamAllowance(elements.data(), ends.data(), widths.data(), static_cast<int>(elements.size()));
        piece->NumberParts();
        // The bottom and the right edge, replaced by one line from (0,0) to (100,80).
        AddLine(0, 0, 100, 80);
        Based();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMessageBoxCapture boxes(reply);
        Start(kReplace);
        Click(30, 0);
        Click(100, 40);
        MoveAndRightClick(30, 0);
        Click(50, 40);
        MoveAndRightClick(50, 40);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "净边上有缝边，样片上所有的缝边将被删除，是否继续？");
        EXPECT_EQ(View().CurrentCommand, 0u);
        if (reply == IDCANCEL) {
            EXPECT_EQ(Recorded(), 0);
            EXPECT_EQ(Entities().size(), 2u);
            EXPECT_EQ(RecordBesideSlot(piece), before);
            continue;
        }
        EXPECT_EQ(Recorded(), 1);
        ASSERT_EQ(Pieces().size(), 1u);
        CDrawPiece* made = Pieces()[0];
        EXPECT_EQ(made->GetEntityCount(CDrawPiece::PART_OUTLINE), 3);
        EXPECT_EQ(made->GetEntityCount(CDrawPiece::PART_SEAM), 0);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*made), "");
    }
}

// A mark region following a replacing line stops following as the line goes into the piece, and
// the piece's member follows nothing; one undo gives the region and the line their links back.
TEST_F(PieceSplitToolsTest, AReplacingLineLeavesItsMarkRegion)
{
    CDrawPiece* piece = AddPiece(0, 100, false);
    CDrawLine* first = AddLine(0, 0, 50, -30);
    AddLine(50, -30, 100, 0);
    auto* region = new CDrawMarkRegion;
    region->m_bFollowLines = 1;
    region->m_nLinkId = 7;
    ASSERT_TRUE(Doc().AddObject(region));
    first->m_bLinked = 1;
    first->m_linkIds = {7};
    const std::vector<uint8_t> lineBefore = RecordBesideSlot(first);
    Based();
    CMessageBoxCapture boxes;
    Start(kReplace);
    Click(30, 0);
    MoveAndRightClick(30, 0);
    Click(25, -15);
    Click(75, -15);
    MoveAndRightClick(25, -15);
    EXPECT_EQ(Recorded(), 1);
    ASSERT_EQ(Pieces().size(), 1u);
    ASSERT_NE(Pieces()[0], piece);
    EXPECT_EQ(region->m_bFollowLines, 0);
    for (int i = 0; i < 2; ++i) {
        const auto* member = dynamic_cast<const CDrawLineBase*>(Pieces()[0]->GetOutlineElement(i));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->m_bLinked, 0) << i;
        EXPECT_TRUE(member->m_linkIds.empty()) << i;
    }
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(region->m_bFollowLines, 1);
    EXPECT_EQ(first->m_linkIds, std::vector<int32_t>{7});
    EXPECT_EQ(RecordBesideSlot(first), lineBefore);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(region->m_bFollowLines, 0);
}

// On a piece shown unfolded the replaced edge's mirror-twin row goes, the twin stays in the outline.
TEST_F(PieceSplitToolsTest, TheMirrorTwinOfAReplacedEdgeStays)
{
    piece_test::PieceParts parts{};
    CDrawPiece* piece = piece_test::MakeDartPiece(&parts);
    piece_test::Unfold(piece, parts);
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    AddLine(100, 0, 130, 40);
    AddLine(130, 40, 100, 80);
    Based();
    const CDrawObj* twin = parts.sides[2];
    const Segment twinSegment = SegmentOf(twin);
    CMessageBoxCapture boxes;
    Start(kReplace);
    Click(100, 20);
    MoveAndRightClick(100, 20);
    Click(115, 20);
    Click(115, 60);
    MoveAndRightClick(115, 60);
    EXPECT_EQ(boxes.m_requests.size(), 1u); // the seam allowance
    ASSERT_EQ(Pieces().size(), 1u);
    CDrawPiece* made = Pieces()[0];
    ASSERT_EQ(made->GetEntityCount(CDrawPiece::PART_OUTLINE), 5);
    EXPECT_EQ(SegmentOf(made->GetOutlineElement(4)), twinSegment);
    EXPECT_EQ(made->m_pRelations ? made->m_pRelations->Find(made->GetOutlineElement(4), PRT_MIRROR_TWIN) : -1, -1);
    EXPECT_EQ(Recorded(), 1);
}

TEST(PieceSplitToolsProgramTest, RunFromThePieceMenuAndThePieceToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kSplit, kReplace}, ID_VIEW_PIECE_TOOLBAR);
}

} // namespace piecesplittoolstest
