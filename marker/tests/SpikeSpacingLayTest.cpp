// A spike of no width keeps its cells and its spacing in the hand lay when no spacing is set across
// it (X向间隔 alone for a spike along x, Y向间隔 alone for one along y, or neither): a second copy
// dropped beyond the tip inside the spacing, or onto the spike itself, is refused; one dropped
// beyond the spacing, or beside the spike across the axis that has none, is taken; one nudged by
// the arrow keys towards the tip stops at the spacing.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "Rgn.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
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

class SpikeSpacingLayTest : public LayoraViewTest {
protected:
    // Zoomed in to ten pixels a millimetre, so that a drop lands within a tenth of one.
    void ZoomToTenPixelsAMillimetre()
    {
        View().ApplyZoom(1.0f);
        const float pixelsPerMm = static_cast<float>(At(100, 0).x - At(0, 0).x) / 100.0f;
        ASSERT_GT(pixelsPerMm, 0.0f);
        View().ApplyZoom(10.0f / pixelsPerMm);
    }
    // The bar's piece laid once by hand, and a second copy taken up to be dropped: where the first
    // starts, and the centre of the held copy's bounds from its start (the copy follows the
    // pointer with that centre under it).
    void LayOneAndHoldAnother(FloatPoint* first, FloatPoint* centre)
    {
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ASSERT_TRUE(View().IsPlacing());
        ClickAt(200, 200);
        ASSERT_EQ(Laid().size(), 1u) << Frame()->GetPaneText(0).toStdString();
        *first = cut_test::Start(*Laid()[0]);
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ASSERT_TRUE(View().IsPlacing());
        const CDrawCutPiece& held = *Doc()->GetPlacingPiece();
        const FloatPoint heldStart = cut_test::Start(held);
        *centre = {(held.m_bounds.GetPointX(0) + held.m_bounds.GetPointX(1)) / 2 - heldStart.x,
                   (held.m_bounds.GetPointY(0) + held.m_bounds.GetPointY(1)) / 2 - heldStart.y};
    }
};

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
            ASSERT_NO_FATAL_FAILURE(ZoomToTenPixelsAMillimetre());
            // The first copy laid by hand, the second dropped where the case says.
            FloatPoint first, centre;
            ASSERT_NO_FATAL_FAILURE(LayOneAndHoldAnother(&first, &centre));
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

// A piece made of spikes of no width alone, out and back from one corner (as a digitised tape or
// a cord with its ends marked may be), laid by hand with a spacing of 4 × 4: a second copy dropped
// 3 mm beyond the tip of any of its spikes is refused, one 6 mm beyond is taken; whichever spike
// the outline runs along last, and wherever the outline starts.
TEST_F(SpikeSpacingLayTest, EverySpikeOfAPieceOfSpikesFromOneCornerKeepsItsSpacing)
{
    struct TipDrop {
        FloatPoint tip; // relative to the corner; the second copy's corner 3 or 6 mm beyond it
        FloatPoint out; // the way the spike points
    };
    struct SpikesCase {
        const char* what;
        std::vector<FloatPoint> path;
        std::vector<TipDrop> drops;
    };
    const TipDrop alongX{{100, 0}, {1, 0}}, alongY{{0, 60}, {0, 1}};
    const SpikesCase cases[] = {
        {"along x, then along y", {{0, 0}, {100, 0}, {0, 0}, {0, 60}, {0, 0}}, {alongX, alongY}},
        {"along y, then along x", {{0, 0}, {0, 60}, {0, 0}, {100, 0}, {0, 0}}, {alongX, alongY}},
        {"along y, sloped down, then along x",
         {{0, 0}, {0, 60}, {0, 0}, {40, -40}, {0, 0}, {100, 0}, {0, 0}},
         {alongX}},
        {"starting at the tip along x", {{100, 0}, {0, 0}, {0, 60}, {0, 0}, {100, 0}}, {alongX, alongY}},
    };
    for (const SpikesCase& c : cases)
        for (const TipDrop& tip : c.drops)
            for (const float beyond : {3.0f, 6.0f}) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(beyond) + " mm beyond the tip at (" +
                             std::to_string(tip.tip.x) + ", " + std::to_string(tip.tip.y) + ")");
                auto piece = StyledMarkerPiece(cut_test::CutPath(c.path), "R", 2, 0);
                StartWithFabric(150, 400, 0);
                LoadPieces(WritePieceFile("style.pie", {piece.get()}));
                markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
                ClickAt(1200, 20, Qt::RightButton);
                ASSERT_FALSE(View().IsPlacing());
                {
                    markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
                    grid.EnterValue(9, "4"); // X向间隔(mm)
                    grid.EnterValue(8, "4"); // Y向间隔(mm)
                }
                ASSERT_NO_FATAL_FAILURE(ZoomToTenPixelsAMillimetre());
                FloatPoint first, centre;
                ASSERT_NO_FATAL_FAILURE(LayOneAndHoldAnother(&first, &centre));
                const FloatPoint want{first.x + tip.tip.x + beyond * tip.out.x,
                                      first.y + tip.tip.y + beyond * tip.out.y};
                ClickAt(want.x + centre.x, want.y + centre.y);
                const bool taken = beyond > 4.0f;
                EXPECT_EQ(Laid().size(), taken ? 2u : 1u) << Frame()->GetPaneText(0).toStdString();
                const CDrawCutPiece* second = Laid().size() == 2 ? Laid()[1] : Doc()->GetPlacingPiece();
                ASSERT_NE(second, nullptr);
                const FloatPoint got = cut_test::Start(*second);
                EXPECT_NEAR(got.x, want.x, 0.3f);
                EXPECT_NEAR(got.y, want.y, 0.3f);
                EndProgramAndSettings();
            }
}

// The smallest distance along x and along y at once (the larger of the two) between two segments:
// at an end of one of them, unless they meet.
float BoxDistance(FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d)
{
    auto cross = [](FloatPoint o, FloatPoint p, FloatPoint q) {
        return (static_cast<double>(p.x) - o.x) * (static_cast<double>(q.y) - o.y) -
               (static_cast<double>(p.y) - o.y) * (static_cast<double>(q.x) - o.x);
    };
    const double s1 = cross(a, b, c), s2 = cross(a, b, d), s3 = cross(c, d, a), s4 = cross(c, d, b);
    if (((s1 < 0) != (s2 < 0)) && ((s3 < 0) != (s4 < 0)))
        return 0;
    // From a point to a segment: the largest of the two distances is least where one of them is
    // zero, where they are equal, or at an end.
    auto toSegment = [](FloatPoint p, FloatPoint q0, FloatPoint q1) {
        const double ux = p.x - q0.x, uy = p.y - q0.y, dx = q1.x - q0.x, dy = q1.y - q0.y;
        double best = 1e30;
        auto at = [&](double t) {
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::max(std::fabs(ux - t * dx), std::fabs(uy - t * dy)));
        };
        at(0);
        at(1);
        if (dx != 0)
            at(ux / dx);
        if (dy != 0)
            at(uy / dy);
        if (dx - dy != 0)
            at((ux - uy) / (dx - dy));
        if (dx + dy != 0)
            at((ux + uy) / (dx + dy));
        return best;
    };
    return static_cast<float>(
        std::min({toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)}));
}

// Eight copies of a piece of two spikes out and back from one corner, at a spacing of 4 × 4, laid
// by 取下所有裁片: every copy is laid, and no two come closer than the spacing along x and along y
// at once, at either spike.
TEST_F(SpikeSpacingLayTest, TakingDownAllLaysPiecesOfSpikesFromOneCornerWithTheirSpacing)
{
    for (const std::vector<FloatPoint>& path : {std::vector<FloatPoint>{{0, 0}, {100, 0}, {0, 0}, {0, 60}, {0, 0}},
                                                std::vector<FloatPoint>{{0, 0}, {0, 60}, {0, 0}, {100, 0}, {0, 0}}}) {
        SCOPED_TRACE(path[1].x != 0 ? "along x first" : "along y first");
        auto piece = StyledMarkerPiece(cut_test::CutPath(path), "R", 8, 0);
        StartWithFabric(150, 400, 0);
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ClickAt(1200, 20, Qt::RightButton);
        ASSERT_FALSE(View().IsPlacing());
        {
            markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
            grid.EnterValue(9, "4"); // X向间隔(mm)
            grid.EnterValue(8, "4"); // Y向间隔(mm)
        }
        {
            CMessageBoxCapture boxes;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : boxes.m_requests)
                ADD_FAILURE() << box.text;
        }
        ASSERT_EQ(Laid().size(), 8u) << Frame()->GetPaneText(0).toStdString();
        // Each copy's spikes as they lie: the segments of its outline.
        std::vector<std::vector<std::pair<FloatPoint, FloatPoint>>> spikes;
        for (const CDrawCutPiece* copy : Laid()) {
            spikes.emplace_back();
            for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i) {
                const CDrawObj* e = copy->m_pOutline->GetChild(i);
                spikes.back().push_back({{e->GetPointX(0), e->GetPointY(0)}, {e->GetPointX(1), e->GetPointY(1)}});
            }
        }
        float nearest = 1e30f;
        for (size_t i = 0; i < spikes.size(); ++i)
            for (size_t j = i + 1; j < spikes.size(); ++j)
                for (const auto& [a, b] : spikes[i])
                    for (const auto& [c, d] : spikes[j])
                        nearest = std::min(nearest, BoxDistance(a, b, c, d));
        // Within a cell of the region's grid.
        EXPECT_GE(nearest, 3.9f);
        EndProgramAndSettings();
    }
}

// Random pieces (a star-shaped polygon with one to three spikes of no width out of its sides, along
// x, along y or sloped, and a spike on a spike's root), each with no spacing or with the spacing
// along one axis only: the region (the hand lay's cells) holds every
// point of each spike to within a cell, and along an axis spike with a spacing along it, a point
// within half the spacing beyond the tip and none a little further. The spikes are the test's own
// drawing: nothing of the region's code finds them.
TEST(SpikeRegion, EverySpikeOfNoWidthHoldsItsCellsAndItsSpacingAlongIt)
{
    std::mt19937 rng(137);
    auto uniform = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    int spikesTested = 0;
    for (int shape = 0; shape < 1000; ++shape) {
        const int n = std::uniform_int_distribution<int>(3, 8)(rng);
        std::vector<FloatPoint> corners;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * (static_cast<float>(i) + uniform(0.1f, 0.9f)) / static_cast<float>(n);
            const float r = uniform(20, 80);
            corners.push_back({tenth(r * std::cos(a)), tenth(r * std::sin(a))});
        }
        // The spikes: from the middle of some sides, out along x, along y, or at any slope.
        struct Spike {
            FloatPoint root, tip;
            int axis; // 0 along x, 1 along y, -1 sloped
        };
        std::vector<FloatPoint> path;
        std::vector<Spike> spikes;
        for (int i = 0; i < n; ++i) {
            const FloatPoint a = corners[static_cast<size_t>(i)], b = corners[static_cast<size_t>((i + 1) % n)];
            path.push_back(a);
            if (spikes.size() >= 3 || rng() % 2)
                continue;
            const FloatPoint m{tenth(0.5f * (a.x + b.x)), tenth(0.5f * (a.y + b.y))};
            // Outward: the polygon runs counter-clockwise round the origin.
            const float ox = b.y - a.y, oy = a.x - b.x;
            const int axis = static_cast<int>(rng() % 3) - 1;
            const float length = tenth(uniform(5, 40));
            FloatPoint way;
            if (axis == 0)
                way = {ox >= 0 ? 1.0f : -1.0f, 0};
            else if (axis == 1)
                way = {0, oy >= 0 ? 1.0f : -1.0f};
            else {
                const float l = std::hypot(ox, oy);
                way = {ox / l, oy / l};
            }
            const FloatPoint tip{tenth(m.x + way.x * length), tenth(m.y + way.y * length)};
            if (tip.x == m.x && tip.y == m.y)
                continue;
            path.push_back(m);
            path.push_back(tip);
            path.push_back(m);
            spikes.push_back({m, tip, axis});
        }
        path.push_back(corners[0]);
        if (spikes.empty())
            continue;
        // No spacing, or a spacing along one axis only.
        const int kind = static_cast<int>(rng() % 3);
        const int sx = kind == 1 ? 4 : 0, sy = kind == 2 ? 4 : 0;
        auto cut = cut_test::CutPath(path);
        const FloatPoint before = cut_test::Start(*cut);
        cut->m_info.SetInt(CutPieceInfo::kSpacingX, sx);
        cut->m_info.SetInt(CutPieceInfo::kSpacingY, sy);
        ASSERT_TRUE(cut->MakeRegion(true));
        // The region's snap to the grid moves the piece a little: the spikes go with it.
        const FloatPoint after = cut_test::Start(*cut);
        const float mx = after.x - before.x, my = after.y - before.y;
        // A model point stands for the cell trunc(10 (x - ox)), trunc(10 (y - oy)) of the region
        // frame.
        const FloatPoint origin = cut->GetRegionOrigin();
        const CRgn* region = cut->GetRegion();
        ASSERT_NE(region, nullptr);
        auto holds = [&](float x, float y) {
            return region->PtInRegion(static_cast<int>(std::trunc(10.0f * (x - origin.x))),
                                      static_cast<int>(std::trunc(10.0f * (y - origin.y))));
        };
        auto holdsNear = [&](float x, float y) {
            for (float dx : {0.0f, -0.1f, 0.1f})
                for (float dy : {0.0f, -0.1f, 0.1f})
                    if (holds(x + dx, y + dy))
                        return true;
            return false;
        };
        for (const Spike& k : spikes) {
            SCOPED_TRACE("shape " + std::to_string(shape) + ", spike (" + std::to_string(k.root.x) + ", " +
                         std::to_string(k.root.y) + ") to (" + std::to_string(k.tip.x) + ", " +
                         std::to_string(k.tip.y) + ") at " + std::to_string(sx) + " x " + std::to_string(sy));
            ++spikesTested;
            const float length = std::hypot(k.tip.x - k.root.x, k.tip.y - k.root.y);
            const int steps = static_cast<int>(length / 0.25f) + 1;
            int missed = 0;
            for (int s = 0; s <= steps; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                missed +=
                    !holdsNear(k.root.x + mx + t * (k.tip.x - k.root.x), k.root.y + my + t * (k.tip.y - k.root.y));
            }
            EXPECT_EQ(missed, 0);
            // Along an axis spike with the spacing along it: half of it beyond the tip is held, a
            // little more is not (unless the polygon itself reaches there).
            const float half = k.axis == 0   ? 0.5f * static_cast<float>(sx)
                               : k.axis == 1 ? 0.5f * static_cast<float>(sy)
                                             : 0;
            if (half > 0) {
                const float ux = (k.tip.x - k.root.x) / length, uy = (k.tip.y - k.root.y) / length;
                EXPECT_TRUE(holdsNear(k.tip.x + mx + ux * (half - 0.3f), k.tip.y + my + uy * (half - 0.3f)));
                const float fx = k.tip.x + mx + ux * (half + 0.4f), fy = k.tip.y + my + uy * (half + 0.4f);
                bool nearOther = false; // within reach of another part of the piece
                for (const FloatPoint& c : path)
                    nearOther = nearOther || std::hypot(c.x + mx - fx, c.y + my - fy) < 8.0f;
                if (!nearOther) {
                    EXPECT_FALSE(holds(fx, fy));
                }
            }
        }
    }
    EXPECT_GT(spikesTested, 1000);
}

} // namespace spike_spacing
} // namespace layora_test
