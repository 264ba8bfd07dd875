// A spike of no width keeps its cells and its spacing in the hand lay when no spacing is set across
// it (X向间隔 alone for a spike along x, Y向间隔 alone for one along y, or neither): a second copy
// dropped beyond the tip inside the spacing, or onto the spike itself, is refused; one dropped
// beyond the spacing, or beside the spike across the axis that has none, is taken; one nudged by
// the arrow keys towards the tip stops at the spacing.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace layora_test {
namespace spike_spacing {

struct SpikeCase {
    const char* what;
    std::vector<FloatPoint> path; // the outline, its spike out and back along one line
    const char *spacingX, *spacingY;
    FloatPoint out; // the way the spike points (along x or along y)
    float spacing;  // the spacing along the spike
};

// A 50 × 30 piece with a spike 50 mm out of its right side along x, and a 30 × 50 piece with a
// spike 50 mm out of its top along y.
const std::vector<FloatPoint> kAlongX{{0, 0}, {50, 0}, {50, 15}, {100, 15}, {50, 15}, {50, 30}, {0, 30}, {0, 0}};
const std::vector<FloatPoint> kAlongY{{0, 0}, {30, 0}, {30, 50}, {15, 50}, {15, 100}, {15, 50}, {0, 50}, {0, 0}};

const SpikeCase kSpikeCases[] = {
    {"a spike along x, X向间隔 4 alone", kAlongX, "4", "0", {1, 0}, 4},
    {"a spike along y, Y向间隔 4 alone", kAlongY, "0", "4", {0, 1}, 4},
    {"a spike along x, no spacing", kAlongX, "0", "0", {1, 0}, 0},
    {"a spike along y, no spacing", kAlongY, "0", "0", {0, 1}, 0},
};

class SpikeSpacingLayTest : public LayoraViewTest {};

// Where a second copy is dropped, relative to the first, and whether the hand lay takes it.
struct Drop {
    const char* what;
    float along;        // the second copy's start past the first's, along the spike's line
    float across;       // and across it
    bool taken;         // with the spacing of 4
    bool takenUnspaced; // with none
};

// Each spike 50 mm long from a side 50 mm from the outline's start, at the middle of a side 30
// mm across: the second copy's near side 2 mm beyond the tip (inside the spacing of 4), 7 mm
// beyond it (outside), 10 mm short of it (the spike runs into the copy), and the copy beside the
// spike with its side 1 mm from the spike's line (across, where the spacing is 0).
const Drop kDrops[] = {
    {"2 mm beyond the tip", 102, 0, false, true},
    {"7 mm beyond the tip", 107, 0, true, true},
    {"onto the spike", 90, 0, false, false},
    {"1 mm beside the spike", 60, -16, true, true},
};

TEST_F(SpikeSpacingLayTest, ACopyInsideTheSpacingOfASpikeIsRefusedAndOneOutsideIsTaken)
{
    for (const SpikeCase& c : kSpikeCases)
        for (const Drop& d : kDrops) {
            SCOPED_TRACE(std::string(c.what) + ", " + d.what);
            auto piece = StyledMarkerPiece(cut_test::CutPath(c.path), "R", 2, 0);
            StartWithFabric(150, 400, 0);
            LoadPieces(WritePieceFile("style.pie", {piece.get()}));
            // The bar piece shown in the grid (its copy at the pointer given back with a right
            // click), its spacing typed there.
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ClickAt(1200, 20, Qt::RightButton);
            ASSERT_FALSE(View().IsPlacing());
            {
                markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
                grid.EnterValue(9, c.spacingX); // X向间隔(mm)
                grid.EnterValue(8, c.spacingY); // Y向间隔(mm)
            }
            const CDrawCutPiece* inBar = Bar().FindPiece("R", "M", "A");
            ASSERT_EQ(inBar->m_info.GetInt(CutPieceInfo::kSpacingX), std::atoi(c.spacingX));
            ASSERT_EQ(inBar->m_info.GetInt(CutPieceInfo::kSpacingY), std::atoi(c.spacingY));
            // Zoomed in to ten pixels a millimetre, so that a drop lands within a tenth of one.
            View().ApplyZoom(1.0f);
            const float pixelsPerMm = static_cast<float>(At(100, 0).x - At(0, 0).x) / 100.0f;
            ASSERT_GT(pixelsPerMm, 0.0f);
            View().ApplyZoom(10.0f / pixelsPerMm);

            // The first copy laid by hand.
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ASSERT_TRUE(View().IsPlacing());
            ClickAt(200, 200);
            ASSERT_EQ(Laid().size(), 1u) << Frame()->GetPaneText(0).toStdString();
            const FloatPoint first = cut_test::Start(*Laid()[0]);

            // The second dropped where the case says: the copy follows the pointer with the
            // centre of its bounds under it.
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ASSERT_TRUE(View().IsPlacing());
            const CDrawCutPiece& held = *Doc()->GetPlacingPiece();
            const FloatPoint heldStart = cut_test::Start(held);
            const FloatPoint centre{(held.m_bounds.GetPointX(0) + held.m_bounds.GetPointX(1)) / 2 - heldStart.x,
                                    (held.m_bounds.GetPointY(0) + held.m_bounds.GetPointY(1)) / 2 - heldStart.y};
            const FloatPoint across{c.out.y, c.out.x};
            const FloatPoint want{first.x + c.out.x * d.along + across.x * d.across,
                                  first.y + c.out.y * d.along + across.y * d.across};
            ClickAt(want.x + centre.x, want.y + centre.y);
            const bool taken = c.spacing > 0 ? d.taken : d.takenUnspaced;
            EXPECT_EQ(Laid().size(), taken ? 2u : 1u) << Frame()->GetPaneText(0).toStdString();
            if (!taken) {
                EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "裁片与其他裁片重叠，不能放下");
            }
            // Where it was dropped (laid, or still at the pointer): within a few tenths of the
            // place asked for.
            const CDrawCutPiece* second = Laid().size() == 2 ? Laid()[1] : Doc()->GetPlacingPiece();
            ASSERT_NE(second, nullptr);
            const FloatPoint got = cut_test::Start(*second);
            EXPECT_NEAR(got.x, want.x, 0.3f);
            EXPECT_NEAR(got.y, want.y, 0.3f);

            // A copy laid 7 mm beyond the tip, selected with a click and nudged 10 mm back
            // towards it with Shift and the arrow key, stops where the spacing begins.
            if (Laid().size() == 2 && d.along == 107) {
                ClickAt(want.x + centre.x, want.y + centre.y); // selects it
                ASSERT_EQ(Doc()->GetSelectionCount(), 1);
                // The fabric's width grows upward on the screen: Down moves towards smaller y.
                const int key = c.out.x != 0 ? Qt::Key_Left : Qt::Key_Down;
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent e(type, key, Qt::ShiftModifier);
                    QApplication::sendEvent(&View(), &e);
                }
                shelltest::ProcessEvents();
                const FloatPoint nudged = cut_test::Start(*Laid()[1]);
                const float moved = (got.x - nudged.x) * c.out.x + (got.y - nudged.y) * c.out.y;
                EXPECT_NEAR(moved, 7.0f - c.spacing, 0.25f);
            }
            EndProgramAndSettings();
        }
}

} // namespace spike_spacing
} // namespace layora_test
