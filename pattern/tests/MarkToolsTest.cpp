// The wave pleat and hole tools played through the pattern view. 波浪褶: the same mark in both
// orders of the ends, one undo step giving the piece back byte for byte; end points refused
// with the step's message; a second pleat on the element replaces the first; an inner line
// takes one too; a cancel changes nothing. 打孔: radius 1.0 makes no hole and 1.01 one, a hole
// outside the piece, undo, a typed point or a click at the radius step refused.
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "arcs/DrawArc.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <string>
#include <vector>

using namespace toolharness;

namespace marktoolstest {

constexpr unsigned kWave = CDesignView::kWavePleatCommand;
constexpr unsigned kHole = CDesignView::kHoleCommand;

class MarkToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().m_nUnit = 0;
        // Element 0 runs from (-100, -50) to (100, -50).
        auto* piece = MakePiece(-100, -50, 200, 100);
        ASSERT_TRUE(Doc().AddObject(piece));
        m_slot = piece->m_nIndex;
    }

    CDrawPiece* Piece() { return dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(m_slot)); }
    std::vector<CDrawWavePleat*> Pleats()
    {
        std::vector<CDrawWavePleat*> out;
        if (CDrawPiece* p = Piece(); p && p->m_pMarks)
            for (int i = 0; i < p->m_pMarks->GetChildCount(); ++i)
                if (auto* w = dynamic_cast<CDrawWavePleat*>(p->m_pMarks->GetChild(i)))
                    out.push_back(w);
        return out;
    }
    std::vector<CDrawArc*> Holes()
    {
        std::vector<CDrawArc*> out;
        CDrawPiece* p = Piece();
        for (int i = 0; p && i < p->GetEntityCount(CDrawPiece::PART_INNER); ++i)
            if (auto* a = dynamic_cast<CDrawArc*>(p->GetInnerEntity(i)); a && a->m_nRole == PER_PUNCH_HOLE)
                out.push_back(a);
        return out;
    }
    void WavePleat(FloatPoint element, FloatPoint a, FloatPoint b)
    {
        Start(kWave);
        Click(element.x, element.y);
        Click(a.x, a.y);
        Click(b.x, b.y);
    }

    int m_slot = -1;
};

// ---- 波浪褶 ----

TEST_F(MarkToolsTest, WavePleatIsTheSameInBothOrders)
{
    const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
    const int steps = UndoCount();
    WavePleat({-90, -50}, {-60, -50}, {40, -50});
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_EQ(Pleats().size(), 1u);
    CDrawWavePleat* pleat = Pleats()[0];
    EXPECT_TRUE(pleat->m_dwState & DOS_VALID);
    EXPECT_EQ(pleat->m_pElement, Piece()->GetOutlineElement(0));
    EXPECT_EQ(Piece()->GetRelationPartner(Piece()->GetOutlineElement(0), PRT_WAVE_PLEAT), pleat);
    const std::vector<uint8_t> forward = CToolHarness::Bytes(Piece());
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);

    WavePleat({-90, -50}, {40, -50}, {-60, -50});
    EXPECT_EQ(CToolHarness::Bytes(Piece()), forward);
}

TEST_F(MarkToolsTest, EndPointsAreRefusedWithTheStepsMessage)
{
    CMessageBoxCapture capture;
    Start(kWave);
    Click(-90, -50);
    ClickWithoutMove(-100, -50);
    EXPECT_EQ(Step(), 1);
    ClickWithoutMove(100, -50);
    EXPECT_EQ(Step(), 1);
    ClickWithoutMove(-99, -50);
    ASSERT_EQ(Step(), 2);
    ClickWithoutMove(100, -50);
    EXPECT_EQ(Step(), 2);
    ASSERT_EQ(capture.m_requests.size(), 3u);
    EXPECT_EQ(capture.m_requests[0].text, "两个端点不能够做波浪褶,请重新选择");
    EXPECT_EQ(capture.m_requests[2].text, "两个端点不能够做波浪褶，请重新选择");
    // A click off the element is ignored without a message.
    ClickWithoutMove(0, 0);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(capture.m_requests.size(), 3u);
    ClickWithoutMove(-20, -50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Pleats().size(), 1u);
}

TEST_F(MarkToolsTest, SecondPleatReplacesTheFirstAndInnerLinesTakeOne)
{
    WavePleat({-90, -50}, {-60, -50}, {40, -50});
    const std::vector<uint8_t> first = CToolHarness::Bytes(Piece());
    WavePleat({-90, -50}, {0, -50}, {80, -50});
    ASSERT_EQ(Pleats().size(), 1u);
    EXPECT_NE(CToolHarness::Bytes(Piece()), first);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), first);

    // An inner line of the piece.
    auto* inner = new CDrawLine(-60, 10, 60, 10);
    Piece()->AddInnerEntity(inner, PER_PLAIN);
    WavePleat({-50, 10}, {-40, 10}, {30, 10});
    ASSERT_EQ(Pleats().size(), 2u);
    CDrawPiece* p = Piece();
    EXPECT_NE(p->GetRelationPartner(p->GetInnerEntity(0), PRT_WAVE_PLEAT), nullptr);
}

TEST_F(MarkToolsTest, CancelOrAnotherCommandChangesNothing)
{
    const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
    const int steps = UndoCount();
    Start(kWave);
    Click(-90, -50);
    Click(-60, -50);
    ASSERT_EQ(Step(), 2);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    Start(kWave);
    Click(-90, -50);
    Click(-60, -50);
    Start(32776);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    View().EndTool();
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
}

// ---- 打孔 ----

TEST_F(MarkToolsTest, HoleRadiusMustExceedOne)
{
    const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
    const int steps = UndoCount();
    const struct {
        float radius;
        size_t holes;
    } cases[] = {{1.0f, 0}, {0.0f, 0}, {-5.0f, 0}, {1.01f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        Start(kHole);
        Click(0, 0);
        Click(20, 10);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kHole, 1), Prompt(kHole, 2)}));
        EXPECT_EQ(View().ToolCursor, 11);
        EXPECT_EQ(TypeValue(c.radius), -1);
        EXPECT_EQ(View().CurrentCommand, 0u);
        ASSERT_EQ(Holes().size(), c.holes);
    }
    CDrawArc* hole = Holes()[0];
    EXPECT_FLOAT_EQ(hole->GetRadius(), 1.01f);
    EXPECT_EQ(hole->GetCenter().GetPointX(0), 20.0f);
    EXPECT_EQ(hole->GetCenter().GetPointY(0), 10.0f);
    EXPECT_TRUE(hole->m_dwType & 0x80000000u);
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
}

// The cut-piece bar of the document hears of the piece that took the old one's place.
TEST_F(MarkToolsTest, TheCutPieceBarIsToldOfTheEditedPiece)
{
    auto* bar = new CPieceBar(&m_h->Frame());
    m_h->Frame().m_wndPieceBar = bar;
    bar->hide();
    std::vector<std::pair<std::string, CDrawPiece*>> calls;
    auto previous = CPieceBar::SetSyncCallObserver(
        [&calls](const char* member, CDrawPiece* piece) { calls.emplace_back(member, piece); });
    bar->SwitchDocument(&Doc());
    Start(kHole);
    Click(0, 0);
    Click(20, 10);
    TypeValue(5);
    WavePleat({-90, -50}, {-60, -50}, {40, -50});
    bar->SwitchDocument(nullptr);
    CPieceBar::SetSyncCallObserver(std::move(previous));
    const std::vector<std::pair<std::string, CDrawPiece*>> told = calls;
    ASSERT_EQ(Holes().size(), 1u);
    ASSERT_EQ(Pleats().size(), 1u);
    int updates = 0;
    for (const auto& [member, piece] : told)
        updates += member == "UpdateCutPiece" && piece ? 1 : 0;
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(told.back().second, Piece());
}

TEST_F(MarkToolsTest, HoleOutsideThePieceAndWhatTheRadiusStepRefuses)
{
    const int steps = UndoCount();
    Start(kHole);
    Click(0, -65); // 15 off the outline: within the 20 of this tool
    ASSERT_EQ(Step(), 1);
    Click(150, 0); // outside the piece
    ASSERT_EQ(Step(), 2);
    // A click, a typed point or a number that is none do nothing.
    Click(30, 30);
    EXPECT_EQ(TypeOffset(8, 0), 0);
    ASSERT_NE(View().ToolClickHandler, nullptr);
    (View().*View().ToolClickHandler)(TOOL_TYPEDREL, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(TypeValue(8), -1);
    ASSERT_EQ(Holes().size(), 1u);
    EXPECT_EQ(Holes()[0]->GetCenter().GetPointX(0), 150.0f);
    EXPECT_FLOAT_EQ(Holes()[0]->GetRadius(), 8.0f);

    // A right click at any step ends the tool with no change.
    for (int clicks = 0; clicks < 3; ++clicks) {
        Start(kHole);
        for (int i = 0; i < clicks; ++i)
            Click(0, 0);
        RightClick(0, 0);
        EXPECT_EQ(View().CurrentCommand, 0u);
    }
    EXPECT_EQ(UndoCount(), steps + 1);
}

} // namespace marktoolstest
