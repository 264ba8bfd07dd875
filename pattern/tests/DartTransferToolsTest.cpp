// The dart transfer tools played through the pattern view: 比率分省 (32853) refuses a dart-move line
// that meets the outline within 0.1 of a vertex and a 101st line, takes one ratio per line, in
// the display unit, and asks for the ratios again after a split that fails; 等分移省 (32854) moves
// the dart in equal parts, free move lines leaving with the piece in one step, and ends unchanged
// without a line; 省合并 (32856) refuses the dart to move as the fixed dart. A capped dart gives
// each tool's message. Undo gives the records back byte for byte. The commands from 样片处理 > 省
// and the 省 toolbar.
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ToolHarness.h"
#include "pieces/DrawDart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace darttransfertoolstest {

constexpr unsigned kRatioSplit = CDesignView::kDartRatioSplitCommand;
constexpr unsigned kEqualMove = CDesignView::kDartEqualMoveCommand;
constexpr unsigned kMerge = CDesignView::kDartMergeCommand;

// The fixture piece of the piece tests: 100 x 80 from (0, 0), a dart in its bottom edge with legs
// (40,0)-(50,30)-(60,0), seam allowance all round. A click on the dart: (45, 15).
class DartTransferToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().m_nUnit = 0;
    }
    // The piece, with inner lines added before it goes into the document.
    CDrawPiece* AddPiece(const std::vector<std::vector<float>>& innerLines = {}, bool secondDart = false)
    {
        piece_test::PieceParts parts{};
        CDrawPiece* piece = piece_test::MakeDartPiece(&parts);
        for (const auto& l : innerLines)
            piece->AddInnerEntity(new CDrawLine(l[0], l[1], l[2], l[3]), PER_INNER);
        if (secondDart) {
            // Legs (76,0)-(80,20)-(84,0).
            auto* line = new CDrawLine(80, 20, 80, -10);
            piece->AddInnerEntity(line, PER_INNER);
            EXPECT_NE(piece->MakeEdgeDart(piece->GetOutlineElement(0), line, 8.0f), nullptr);
        }
        piece->MarkMembers();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    void Clear()
    {
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, true);
    }
    int Recorded() { return UndoCount() - m_base; }
    std::vector<uint8_t> Record(CDrawObj* e) { return RecordBesideSlot(e); }
    size_t DartCount() { return piece_test::Darts(*ThePiece()).size(); }
    // 比率分省 up to its ratio step: the centre at the apex, the dart, then clicks on lines.
    void RatioSplitLines(const std::vector<FloatPoint>& clicks)
    {
        Start(kRatioSplit);
        Click(50, 30);
        Click(45, 15);
        ASSERT_EQ(Step(), 2);
        for (FloatPoint p : clicks)
            Click(p.x, p.y);
        ASSERT_EQ(Doc().GetSelectionCount(), 2 + static_cast<int>(clicks.size()));
        RightClick(0, 0);
        ASSERT_EQ(Step(), 3);
    }
    int m_base = 0;
};

TEST_F(DartTransferToolsTest, RatioSplitRefusesALineMeetingTheOutlineAtAVertex)
{
    AddPiece({{50, 30, 100, 80}, {50, 30, 100, 30}});
    Start(kRatioSplit);
    Click(50, 30);
    Click(45, 15);
    ASSERT_EQ(Step(), 2);
    Click(90, 70); // ends on the corner (100, 80)
    EXPECT_EQ(Doc().GetSelectionCount(), 2);
    Click(80, 30); // crosses the right side inside it
    EXPECT_EQ(Doc().GetSelectionCount(), 3);
}

TEST_F(DartTransferToolsTest, ThreeLinesTakeThreeRatiosAndAFailedSplitAsksAgain)
{
    CDrawPiece* piece = AddPiece({{50, 30, 100, 30}, {50, 30, 70, 80}, {50, 30, 0, 60}});
    const std::vector<uint8_t> before = Record(piece);
    RatioSplitLines({{80, 30}, {60, 55}, {20, 48}});
    ASSERT_EQ(Doc().GetSelectionCount(), 5);
    // Shares above the whole: the split fails, nothing changes, the ratios start again.
    TypeValue(0.5f);
    TypeValue(0.5f);
    EXPECT_EQ(Recorded(), 0) << "the third ratio is still to come";
    TypeValue(0.5f);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(View().DartRatioCount, 0);
    TypeValue(0.25f);
    TypeValue(0.25f);
    TypeValue(0.5f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(DartCount(), 3u);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Record(ThePiece()), before);
}

TEST_F(DartTransferToolsTest, RatiosAreTakenInTheDisplayUnit)
{
    // 0.5 and 0.5 typed in any unit are the two halves.
    for (int unit = 0; unit < 4; ++unit) {
        SCOPED_TRACE(unit);
        Clear();
        Doc().m_nUnit = unit;
        AddPiece({{50, 30, 100, 30}, {50, 30, 70, 80}});
        RatioSplitLines({{80, 30}, {60, 55}});
        TypeValue(0.5f);
        TypeValue(0.5f);
        EXPECT_EQ(Recorded(), 1);
        EXPECT_EQ(DartCount(), 2u) << "the old dart is used up";
    }
}

// A free dart-move line used by the split leaves the drawing with the old piece, in the same undo
// step: undo gives both records back.
TEST_F(DartTransferToolsTest, RatioSplitTakesAFreeMoveLineOutWithThePieceInOneStep)
{
    CDrawPiece* piece = AddPiece({{50, 30, 100, 30}});
    CDrawLine* freeLine = AddLine(50, 30, 70, 80);
    m_base = UndoCount();
    const std::vector<uint8_t> pieceBefore = Record(piece), freeBefore = Record(freeLine);
    RatioSplitLines({{80, 30}, {60, 55}});
    TypeValue(0.5f);
    TypeValue(0.5f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(DartCount(), 2u);
    EXPECT_EQ(Entities().size(), 1u) << "the free line left with the old piece";
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Entities().size(), 2u);
    EXPECT_EQ(Record(ThePiece()), pieceBefore);
    EXPECT_EQ(Record(freeLine), freeBefore);
}

TEST_F(DartTransferToolsTest, RatioSplitTakesAtMostAHundredLines)
{
    AddPiece({{50, 30, 100, 30}});
    Start(kRatioSplit);
    Click(50, 30);
    Click(45, 15);
    for (int i = 0; i < CDesignView::kMaxDartRatioLines + 1; ++i)
        Click(80, 30);
    EXPECT_EQ(Doc().GetSelectionCount(), 2 + CDesignView::kMaxDartRatioLines);
}

TEST_F(DartTransferToolsTest, ACappedDartGivesEachToolsMessage)
{
    struct Case {
        unsigned command;
        int clicksBefore; // the centre first for the ratio split
        const char* text;
    };
    const Case cases[] = {
        {kRatioSplit, 1, "已加入省山的省,不能作比率分省"},
        {kEqualMove, 0, "已加入省山的省,不能做等分移省"},
        {kMerge, 0, "已加入省山的省,不能合并"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Clear();
        piece_test::PieceParts parts{};
        CDrawPiece* piece = piece_test::MakeDartPiece(&parts);
        const CDrawPoint click(45, 5);
        ASSERT_NE(piece->MakeDartCap(parts.dart, &click), nullptr);
        ASSERT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        Start(c.command);
        if (c.clicksBefore)
            Click(50, 30);
        const int step = Step();
        CMessageBoxCapture boxes(IDOK);
        Click(45, 15);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, c.text);
        EXPECT_EQ(Step(), step);
        EXPECT_EQ(Recorded(), 0);
    }
}

TEST_F(DartTransferToolsTest, EqualMoveTakesFreeLinesOutWithThePieceInOneStep)
{
    CDrawPiece* piece = AddPiece({{50, 30, 100, 20}, {50, 30, 70, 80}});
    CDrawLine* freeLine = AddLine(50, 30, 100, 50);
    m_base = UndoCount();
    const std::vector<uint8_t> pieceBefore = Record(piece), freeBefore = Record(freeLine);
    Start(kEqualMove);
    Click(45, 15);
    ASSERT_EQ(Step(), 1);
    Click(75, 25);
    Click(60, 55);
    Click(75, 40);
    ASSERT_EQ(Doc().GetSelectionCount(), 5);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(DartCount(), 3u);
    EXPECT_EQ(Entities().size(), 1u) << "the free line left with the old piece";
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Entities().size(), 2u);
    EXPECT_EQ(Record(ThePiece()), pieceBefore);
    EXPECT_EQ(Record(freeLine), freeBefore);
}

TEST_F(DartTransferToolsTest, EqualMoveWithoutALineOrWithAFailingMoveChangesNothing)
{
    CDrawPiece* piece = AddPiece({{70, 30, 100, 30}});
    const std::vector<uint8_t> before = Record(piece);
    Start(kEqualMove);
    Click(45, 15);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u) << "no move line: the tool ends";
    EXPECT_EQ(Recorded(), 0);

    Start(kEqualMove);
    Click(45, 15);
    Click(85, 30); // starts on no leg
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, kEqualMove) << "the move failed: the tool stays";
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Record(ThePiece()), before);
}

TEST_F(DartTransferToolsTest, MergeClosesTheMovingDartIntoTheFixedOne)
{
    CDrawPiece* piece = AddPiece({}, true);
    ASSERT_EQ(DartCount(), 2u);
    const std::vector<uint8_t> before = Record(piece);
    Start(kMerge);
    Click(82, 10); // the second dart moves
    ASSERT_EQ(Step(), 1);
    Click(82, 10);
    EXPECT_EQ(Step(), 1) << "the same dart is not the fixed one";
    Click(45, 15);
    ASSERT_EQ(Step(), 2);
    Click(50, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(DartCount(), 1u);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Record(ThePiece()), before);
}

// A merge that MergeDarts refuses (the fixed dart was capped after it was picked) discards the copy:
// nothing is recorded and the piece's record is unchanged.
TEST_F(DartTransferToolsTest, AMergeThatFailsRecordsNothing)
{
    CDrawPiece* piece = AddPiece({}, true);
    Start(kMerge);
    Click(82, 10);
    Click(45, 15);
    ASSERT_EQ(Step(), 2);
    auto* fixed = dynamic_cast<CDrawDart*>(Doc().GetSelectedAt(2));
    ASSERT_NE(fixed, nullptr);
    fixed->m_bCapped = true;
    const std::vector<uint8_t> before = Record(piece);
    Click(50, 30);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Record(ThePiece()), before);
    EXPECT_EQ(DartCount(), 2u);
}

TEST_F(DartTransferToolsTest, RightClicksEndTheToolsUnchanged)
{
    AddPiece({{50, 30, 100, 30}});
    for (unsigned command : {kRatioSplit, kEqualMove, kMerge}) {
        SCOPED_TRACE(command);
        Start(command);
        Click(45, 15);
        RightClick(0, 0);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(Recorded(), 0);
    }
}

TEST(DartTransferToolsMenus, EachCommandRunsFromItsMenuAndToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kRatioSplit, kEqualMove, kMerge},
                                        ID_VIEW_DART_TOOLBAR);
}

} // namespace darttransfertoolstest
