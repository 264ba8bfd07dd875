// Pieces sewn on some edges only, read from a piece file and laid by hand beside a small piece: a
// copy dropped into an allowance is refused however the corner of two seams of different widths
// turns, and one dropped beyond an unsewn edge is taken.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "bars/PieceBar.h"

#include <gtest/gtest.h>

namespace layora_test {
namespace {

struct Case {
    const char* name;
    std::vector<FloatPoint> outline;
    std::vector<std::pair<int, float>> sewn; // element, width
    FloatPoint drop;                         // relative to the outline's first point
    bool taken;
};

class CuttingLineLayTest : public LayoraViewTest, public ::testing::WithParamInterface<Case> {};

const Case kCases[] = {
        // Edge 0 sewn 20 mm, edge 1 turning up by 10° sewn 8: 14 mm into edge 0's allowance at 90 %
        // of the edge.
        {"into a wide allowance at a shallow corner", {{0, 0}, {100, 0}, {200, 17.63f}, {200, 150}, {0, 150}, {0, 0}},
         {{0, 20.0f}, {1, 8.0f}}, {90, -14}, false},
        // Only edge 1 sewn 10: below the unsewn bottom edge, before the reflex corner.
        {"beyond an unsewn edge at a reflex corner", {{0, 0}, {100, 0}, {200, -17.63f}, {200, 150}, {0, 150}, {0, 0}},
         {{1, 10.0f}}, {70, -5}, true},
};

TEST_P(CuttingLineLayTest, ASmallCopyIsRefusedInAnAllowanceAndTakenBeyondAnUnsewnEdge)
{
    const Case& c = GetParam();
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        auto pattern = cut_test::SewnPiece(cut_test::Lines(c.outline), {}, 0.0f);
        {
            const Deliverable was = CurrentDeliverable();
            SetCurrentDeliverable(Deliverable::Velmora);
            for (const auto& [element, width] : c.sewn) {
                CDrawObj* e = pattern->GetOutlineElement(element);
                CDrawObj* both[2] = {e, e};
                const int ends[2] = {0, 1};
                const float widths[2] = {width, width};
                pattern->SetSeamAllowance(both, ends, widths, 2);
            }
            SetCurrentDeliverable(was);
        }
        auto front = StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*pattern, 0), "Front", 1, 0);
        auto tab = MarkerPiece("Tab", "M", "A", 1, 0, nullptr, 4, 4);
        LoadPieces(WritePieceFile("style.pie", {front.get(), tab.get()}));
        CPieceBar& bar = *Frame()->m_wndPieceBar;
        markertest::GridUser(bar.Grid()).ClickCell(2, 1);
        ClickAt(400, 400);
        ASSERT_EQ(Laid().size(), 1u);
        const CDrawCutPiece* laid = Laid()[0];
        ASSERT_EQ(laid->m_info.GetText(CutPieceInfo::kName), "Front");
        const FloatPoint start{laid->m_pOutline->GetPointX(0), laid->m_pOutline->GetPointY(0)};
        markertest::GridUser(bar.Grid()).ClickCell(2, 2);
        ClickAt(start.x + c.drop.x, start.y + c.drop.y);
        EXPECT_EQ(Laid().size(), c.taken ? 2u : 1u) << Frame()->GetPaneText(0).toStdString();
        if (!c.taken) {
            EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "裁片与其他裁片重叠，不能放下");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, CuttingLineLayTest, ::testing::ValuesIn(kCases));

} // namespace
} // namespace layora_test
