// The outline the automatic lay hands the lay engine: whatever the hand lay takes, 取下所有裁片 lays,
// however its region outline meets itself (a slit with a mouth of a grid step, seam lines that
// overlap at a concave corner, a spike, a figure eight), mirrored and turned; and the growth of
// random outlines, simple and meeting themselves, is one simple outline that holds the outline and
// what it encloses, checked against a construction of the test's own.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/AutoLayOutline.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace layora_test {
namespace {

// ---- Pieces as a pattern maker draws them ----

// A flower of 72 corners 300 mm across (petal tips on a circle of 150 mm, the corners between on
// one of 135 mm) with a slit 85 mm deep cut in from a tip, its walls a tenth of a millimetre
// apart; sewn 10 mm on three edges on the far side from the slit.
std::unique_ptr<CDrawCutPiece> SlitFlower()
{
    std::vector<FloatPoint> path{{285.0f, 150.0f}, {200.0f, 150.0f}, {200.0f, 150.1f}, {285.0f, 150.1f}};
    for (int i = 1; i < 72; ++i) {
        const double a = 2 * std::numbers::pi * i / 72, r = i % 2 ? 135 : 150;
        path.push_back({static_cast<float>(150 + r * std::cos(a)), static_cast<float>(150 + r * std::sin(a))});
    }
    path.push_back(path.front());
    return std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(cut_test::Lines(path), {36, 37, 38}, 10.0f), 0);
}

// A 100 × 100 mm piece with a V cut 60 mm into its top, sewn 10 mm all round with 加缝边 given one
// edge at a time: the seam lines of the V's sides overlap below its corner.
std::unique_ptr<CDrawCutPiece> ConcaveSewnEdgeByEdge()
{
    const std::vector<FloatPoint> path{{0, 0}, {100, 0}, {100, 100}, {60, 100}, {50, 40}, {40, 100}, {0, 100}, {0, 0}};
    return std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(cut_test::Lines(path), {0, 1, 2, 3, 4, 5, 6}, 10.0f),
                                           0);
}

// A 50 × 30 mm piece with a spike of no width 50 mm out of its right side, beside a notch whose
// walls lie a tenth of a millimetre apart.
std::unique_ptr<CDrawCutPiece> SpikeBesideANotch()
{
    return cut_test::CutPath({{0, 0},
                              {50, 0},
                              {50, 15},
                              {100, 15},
                              {50, 15},
                              {50, 30},
                              {30, 30},
                              {30, 10},
                              {29.9f, 10},
                              {29.9f, 30},
                              {0, 30},
                              {0, 0}});
}

// A figure eight of two lobes 60 mm across that meet at its middle.
std::unique_ptr<CDrawCutPiece> FigureEight()
{
    return cut_test::CutPath({{0, 0}, {60, 60}, {60, 0}, {0, 60}, {0, 0}});
}

// ---- The test's own geometry (none of the growth's) ----

struct Pt {
    double x, y;
};
using Ring = std::vector<Pt>;

double Cross(Pt o, Pt a, Pt b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the ring, put on integers of 0.0001 mm, is simple: every two edges that are not
// neighbours share no point, and neighbours only their corner.
bool RingIsSimple(const Ring& ring)
{
    const size_t n = ring.size();
    if (n < 3)
        return false;
    using Wide = __int128;
    struct I {
        long long x, y;
    };
    std::vector<I> q;
    for (const Pt& p : ring)
        q.push_back({std::llround(p.x * 1e4), std::llround(p.y * 1e4)});
    auto orient = [](I o, I a, I b) {
        const Wide v = static_cast<Wide>(a.x - o.x) * (b.y - o.y) - static_cast<Wide>(a.y - o.y) * (b.x - o.x);
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    auto within = [](I a, I b, I c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    auto meet = [&](I a, I b, I c, I d) {
        const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
        if (o1 * o2 < 0 && o3 * o4 < 0)
            return true;
        return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
               (o4 == 0 && within(c, d, b));
    };
    for (size_t i = 0; i < n; ++i) {
        const I a = q[i], b = q[(i + 1) % n];
        if (a.x == b.x && a.y == b.y)
            return false;
        for (size_t j = i + 1; j < n; ++j) {
            const I c = q[j], d = q[(j + 1) % n];
            if (j == i + 1 || (i == 0 && j == n - 1)) {
                // Neighbours: the far end of one must not lie on the other.
                const I far = j == i + 1 ? d : c;
                const I a0 = j == i + 1 ? a : b, corner = j == i + 1 ? b : a;
                if (orient(a0, corner, far) == 0 &&
                    (far.x - corner.x) * (a0.x - corner.x) + (far.y - corner.y) * (a0.y - corner.y) > 0)
                    return false;
                continue;
            }
            if (meet(a, b, c, d))
                return false;
        }
    }
    return true;
}

// Whether p lies inside the ring by the even-odd rule.
bool Inside(const Ring& ring, Pt p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Pt a = ring[j], b = ring[i];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// Whether p lies inside the ring by the winding rule (wound once or more, either way).
bool Wound(const Ring& ring, Pt p)
{
    int w = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Pt a = ring[j], b = ring[i];
        if (a.y <= p.y && b.y > p.y && Cross(a, b, p) > 0)
            ++w;
        else if (a.y > p.y && b.y <= p.y && Cross(a, b, p) < 0)
            --w;
    }
    return w != 0;
}

double SegmentDistance(Pt p, Pt a, Pt b)
{
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * vx, p.y - a.y - t * vy);
}

double BoundaryDistance(const Ring& ring, Pt p)
{
    double best = INFINITY;
    for (size_t i = 0; i < ring.size(); ++i)
        best = std::min(best, SegmentDistance(p, ring[i], ring[(i + 1) % ring.size()]));
    return best;
}

Ring ToRing(const nest::COutline& o)
{
    Ring r;
    for (const nest::SPoint& p : o)
        r.push_back({p.x, p.y});
    return r;
}

// The piece's region outline as the hand lay makes it, in mm from the region's origin.
Ring RegionRing(CDrawCutPiece& piece)
{
    Ring r;
    if (piece.MakeRegion(true))
        for (const CPoint& p : piece.GetRegionOutline())
            r.push_back({p.x * 0.1, p.y * 0.1});
    piece.DeleteRegion();
    return r;
}

class AutoLayOutlineTest : public LayoraViewTest {
protected:
    int ToLay() const
    {
        const CDrawCutPiece* p = Bar().FindPiece("R", "M", "A");
        return p ? p->m_info.GetInt(CutPieceInfo::kToLay) : -1;
    }
};

TEST_F(AutoLayOutlineTest, EveryPieceTheHandLayTakesIsLaidWhateverItsRegionOutlineMeets)
{
    // Each piece saved to a piece file, 调入裁片, its spacing typed into the grid, and 取下所有裁片:
    // every copy is laid without a message, none is left in the bar, no two laid copies share a
    // cell of the contact search, each lies in the band. Then, afresh, one copy laid by hand.
    struct Case {
        const char* what;
        std::unique_ptr<CDrawCutPiece> (*make)();
        int count, flipped, grainLimit;
        const char *spacingX, *spacingY;
    };
    const Case cases[] = {
        {"a flower with a slit", SlitFlower, 3, 0, 3, "0", "0"},
        {"a flower with a slit, mirrored and turned by quarters", SlitFlower, 4, 2, 0, "0", "0"},
        {"a concave piece sewn all round edge by edge", ConcaveSewnEdgeByEdge, 4, 0, 3, "0", "0"},
        {"the concave piece mirrored", ConcaveSewnEdgeByEdge, 4, 2, 3, "0", "0"},
        {"the concave piece turned by quarters, spaced 4 × 2", ConcaveSewnEdgeByEdge, 4, 1, 0, "4", "2"},
        {"a spike beside a notch", SpikeBesideANotch, 4, 1, 0, "0", "0"},
        {"a figure eight", FigureEight, 4, 1, 0, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto piece = StyledMarkerPiece(c.make(), "R", c.count, c.flipped);
        // The fixture shows the fault: the piece's region outline meets itself.
        {
            CDrawCutPiece probe(*piece);
            const Ring region = RegionRing(probe);
            ASSERT_GE(region.size(), 3u);
            EXPECT_FALSE(RingIsSimple(region));
        }
        StartWithFabric(100, 400, c.grainLimit);
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        View().m_layBudget.iterations = 100;
        // The bar's piece shown in the grid (its copy at the pointer given back with a right
        // click), its spacing typed there.
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ClickAt(3500, 20, Qt::RightButton);
        ASSERT_FALSE(View().IsPlacing());
        {
            markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
            grid.EnterValue(9, c.spacingX); // X向间隔(mm)
            grid.EnterValue(8, c.spacingY); // Y向间隔(mm)
        }
        {
            CMessageBoxCapture boxes;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : boxes.m_requests)
                ADD_FAILURE() << box.text;
        }
        const std::vector<CDrawCutPiece*> laid = Laid();
        EXPECT_EQ(laid.size(), static_cast<size_t>(c.count)) << Frame()->GetPaneText(0).toStdString();
        EXPECT_EQ(ToLay(), 0);
        for (size_t a = 0; a < laid.size(); ++a) {
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*laid[a])) << a;
            for (size_t b = a + 1; b < laid.size(); ++b)
                EXPECT_EQ(CMarkView::PiecesOverlap(laid[a], laid[b]), 0) << a << " and " << b;
        }
        EndProgramAndSettings();

        // The hand lay takes the same piece.
        StartWithFabric(100, 400, c.grainLimit);
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ASSERT_TRUE(View().IsPlacing());
        ClickAt(600, 500);
        EXPECT_EQ(Laid().size(), 1u) << Frame()->GetPaneText(0).toStdString();
        EXPECT_EQ(ToLay(), c.count - 1);
        EndProgramAndSettings();
    }
}

TEST_F(AutoLayOutlineTest, APieceWhoseRegionCannotBeMadeIsRefusedAndTheMessageSaysSo)
{
    // A piece of no area (out and back along one line) makes no region: the hand lay cannot drop
    // it, and 取下所有裁片 leaves it in the bar saying why; the other piece is laid.
    auto line = StyledMarkerPiece(cut_test::CutPath({{0, 0}, {80, 0}, {0, 0}}), "L", 1, 0);
    auto rect = MarkerPiece("R", "M", "A", 2, 0);
    StartWithFabric(100, 400, 3);
    LoadPieces(WritePieceFile("style.pie", {line.get(), rect.get()}));
    CMessageBoxCapture boxes;
    Command(ID_TAKE_DOWN_ALL);
    int said = 0;
    for (const auto& box : boxes.m_requests)
        said += box.text == "裁片L(M)的区域不能建立，留在裁片栏中";
    EXPECT_EQ(said, 1);
    EXPECT_EQ(Laid().size(), 2u);
    EXPECT_EQ(Bar().FindPiece("L", "M", "A")->m_info.GetInt(CutPieceInfo::kToLay), 1);
}

// The points a laid copy is cut on (its outline here: none is sewn), in model millimetres.
std::vector<FloatPoint> CutPoints(const CDrawCutPiece& piece)
{
    CPointList points;
    CCutPieceData::CollectCuttingOutline(piece.m_pOutline, piece.m_pSeamOutline, piece.m_pRelations, &points);
    std::vector<FloatPoint> out;
    for (int i = 0; i < points.GetSize(); ++i)
        out.push_back(points[i]);
    return out;
}

TEST_F(AutoLayOutlineTest, ASliversTipKeepsItsBandAgainstTheFabricsStartAndAPieceLaidBefore)
{
    // Slivers, triangles folded nearly flat whose tip turns back by a few millionths of a turn
    // (on the region's 0.1 mm grid: the tip at the origin, its sides to A and B nearly on one
    // line), in a piece file, 调入裁片, and 取下所有裁片 with no turn allowed. The lay engine's outline
    // holds a band of 0.15 mm round the tip as round every edge, so the copy's tip lies at least
    // that far from the fabric's start, and, beside a piece laid by hand across the band before
    // (a fabric 1 cm wide), at least that and the gap (0.2 mm) and the other's band from it: 0.5 mm, less the
    // hundredth a copy's place is rounded to. Measured on the copies' own points.
    struct Sliver {
        FloatPoint a, b;
    };
    const Sliver slivers[] = {
        {{97.7f, 0.3f}, {293.6f, 0.9f}},
        {{25.6f, 0.2f}, {234.7f, 1.8f}},
        {{261.1f, 0.5f}, {101.2f, 0.2f}},
    };
    for (const Sliver& s : slivers) {
        SCOPED_TRACE(std::to_string(s.a.x) + ", " + std::to_string(s.b.x));
        auto sliver = StyledMarkerPiece(cut_test::CutPath({s.a, {0, 0}, s.b, s.a}), "R", 1, 0);
        {
            // The fixture makes a region, the sliver's tip its corner at the region's origin.
            CDrawCutPiece probe(*sliver);
            const Ring region = RegionRing(probe);
            ASSERT_GE(region.size(), 3u);
        }
        // Across the 10 mm band but for 0.3 mm either side, too little for the sliver.
        auto wall = MarkerPiece("W", "M", "A", 1, 0, nullptr, 50, 9.4f);
        for (const bool besideAPiece : {false, true}) {
            SCOPED_TRACE(besideAPiece ? "beside a piece laid by hand" : "at the fabric's start");
            StartWithFabric(1, 200, 3);
            LoadPieces(besideAPiece ? WritePieceFile("style.pie", {sliver.get(), wall.get()})
                                    : WritePieceFile("style.pie", {sliver.get()}));
            View().m_layBudget.iterations = 50;
            float wallEnd = 0.0f;
            if (besideAPiece) {
                // The wall's copy at the pointer, dropped with its left side near the fabric's start.
                markertest::GridUser(Bar().Grid()).ClickCell(2, 2);
                ASSERT_TRUE(View().IsPlacing());
                ClickAt(26, 5);
                ASSERT_EQ(Laid().size(), 1u) << Frame()->GetPaneText(0).toStdString();
                for (const FloatPoint& p : CutPoints(*Laid()[0]))
                    wallEnd = std::max(wallEnd, p.x);
                ASSERT_LT(wallEnd, 60.0f);
            }
            {
                CMessageBoxCapture boxes;
                Command(ID_TAKE_DOWN_ALL);
                for (const auto& box : boxes.m_requests)
                    ADD_FAILURE() << box.text;
            }
            CDrawCutPiece* laid = nullptr;
            for (CDrawCutPiece* p : Laid())
                if (p->m_info.GetText(CutPieceInfo::kName) == "R")
                    laid = p;
            ASSERT_NE(laid, nullptr) << Frame()->GetPaneText(0).toStdString();
            float tip = INFINITY;
            for (const FloatPoint& p : CutPoints(*laid))
                tip = std::min(tip, p.x);
            if (besideAPiece)
                EXPECT_GE(tip - wallEnd, 0.5f - 0.011f);
            else
                EXPECT_GE(tip, 0.15f - 0.011f);
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*laid));
            EndProgramAndSettings();
        }
    }
}

// ---- Random outlines ----

// A random outline on the 0.1 mm grid, of one of several kinds: star-shaped (simple), star-shaped
// with slits whose walls are 0 or 0.1 mm apart, with spikes out and back, with a corner visited
// twice, or any points at all (crossing itself everywhere).
Ring RandomOutline(std::mt19937& rng)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto grid = [](double v) { return std::round(v * 10) / 10; };
    const int kind = std::uniform_int_distribution<int>(0, 4)(rng);
    const int n = std::uniform_int_distribution<int>(3, 24)(rng);
    const double size = uniform(0.5, 200);
    Ring ring;
    if (kind == 4) {
        for (int i = 0; i < n; ++i)
            ring.push_back({grid(uniform(0, size)), grid(uniform(0, size))});
        return ring;
    }
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(uniform(0, 2 * std::numbers::pi));
    std::sort(angles.begin(), angles.end());
    for (double a : angles) {
        const double r = uniform(0.3, 1.0) * size;
        const Pt p{grid(size + r * std::cos(a)), grid(size + r * std::sin(a))};
        ring.push_back(p);
        if (kind == 1 && uniform(0, 1) < 0.3) {
            // A slit in towards the middle and back, its walls 0 or 0.1 mm apart.
            const double depth = uniform(0.2, 0.9);
            const Pt in{grid(p.x + (size - p.x) * depth), grid(p.y + (size - p.y) * depth)};
            const double gap = uniform(0, 1) < 0.5 ? 0 : 0.1;
            ring.push_back(in);
            ring.push_back({in.x + gap, in.y});
            ring.push_back({p.x + gap, p.y});
        } else if (kind == 2 && uniform(0, 1) < 0.3) {
            // A spike out and back.
            const double out = uniform(0.1, 0.8) * size;
            ring.push_back({grid(p.x + out * std::cos(a + uniform(-1, 1))), grid(p.y + out * std::sin(a))});
            ring.push_back(p);
        } else if (kind == 3 && ring.size() > 3 && uniform(0, 1) < 0.2) {
            // Back to a corner passed before.
            ring.push_back(ring[ring.size() / 2]);
        }
    }
    return ring;
}

TEST(AutoLayGrowth, RandomOutlinesGrowIntoOneSimpleOutlineThatHoldsThem)
{
    // For each outline: the grown outline is simple; every point of every edge lies inside it at
    // least the growth (less the grid's rounding) from its boundary; every point the outline
    // encloses, by either fill rule, lies inside; and no corner of it lies farther than twice the
    // growth from the outline (what a mitred corner reaches, and a few thousandths of a millimetre
    // for the rounding to the growth's grid).
    constexpr double kGrowth = 0.15;
    std::mt19937 rng(137);
    int simpleInputs = 0, crossingInputs = 0;
    for (int shape = 0; shape < 3000; ++shape) {
        const Ring ring = RandomOutline(rng);
        SCOPED_TRACE(shape);
        (RingIsSimple(ring) ? simpleInputs : crossingInputs)++;
        nest::COutline given;
        for (const Pt& p : ring)
            given.push_back({p.x, p.y});
        const Ring grown = ToRing(GrowOutline(given, kGrowth));
        ASSERT_TRUE(RingIsSimple(grown)) << grown.size() << " points";
        for (size_t i = 0; i < ring.size(); ++i) {
            const Pt a = ring[i], b = ring[(i + 1) % ring.size()];
            for (int k = 0; k < 8; ++k) {
                const Pt p{a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8};
                ASSERT_TRUE(Inside(grown, p)) << p.x << ", " << p.y;
                ASSERT_GE(BoundaryDistance(grown, p), kGrowth - 1e-3) << p.x << ", " << p.y;
            }
        }
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Pt& p : ring) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
        for (int k = 0; k < 40; ++k) {
            const Pt p{ux(rng), uy(rng)};
            if (Inside(ring, p) || Wound(ring, p)) {
                ASSERT_TRUE(Inside(grown, p)) << p.x << ", " << p.y;
            }
        }
        for (const Pt& corner : grown)
            ASSERT_LE(BoundaryDistance(ring, corner), 2 * kGrowth + 5e-3) << corner.x << ", " << corner.y;
    }
    // Both kinds were tried, in numbers.
    EXPECT_GT(simpleInputs, 500);
    EXPECT_GT(crossingInputs, 500);
}

// The least distance from the points of every edge of the ring (`steps` + 1 a side, its ends
// among them) to the boundary of `grown`, less for a point outside it (the test's own geometry).
double LeastBand(const Ring& ring, const Ring& grown, int steps = 8)
{
    double least = INFINITY;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Pt a = ring[i], b = ring[(i + 1) % ring.size()];
        for (int k = 0; k <= steps; ++k) {
            const Pt p{a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps};
            const double d = BoundaryDistance(grown, p);
            least = std::min(least, Inside(grown, p) ? d : -d);
        }
    }
    return least;
}

TEST(AutoLayGrowth, EveryTipKeepsItsBandHoweverNarrowAndWhereverItLies)
{
    // Slivers (a triangle folded nearly flat, a tip turning back by a few thousandths of a degree),
    // thin quadrilaterals and spikes out and back, near the origin and up to 600 m along, on the
    // region's 0.1 mm grid and on the 0.001 mm grid: every point of every edge lies inside the grown
    // outline at least the growth (less the grid's rounding) from its boundary. Among them the
    // region outline of a sliver whose tip lay on the grown outline, there and 520 m along.
    constexpr double kGrowth = 0.15;
    std::vector<Ring> rings;
    for (const double along : {0.0, 520000.0})
        rings.push_back({{along + 2.565, -0.001}, {along - 2.049, 0.001}, {along + 23.551, -0.012}});
    std::mt19937 rng(144);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int shape = 0; shape < 3000; ++shape) {
        const double along = uniform(0, 1) < 0.3 ? std::round(uniform(0, 600000)) : 0.0;
        const double step = uniform(0, 1) < 0.5 ? 0.001 : 0.1;
        auto grid = [step](double v) { return std::round(v / step) * step; };
        const double turn = uniform(0, 2 * std::numbers::pi), c = std::cos(turn), s = std::sin(turn);
        auto place = [&](Pt p) { return Pt{grid(along + p.x * c - p.y * s), grid(p.x * s + p.y * c)}; };
        Ring ring;
        const double length = uniform(1, 50), width = uniform(0, 0.2);
        switch (shape % 3) {
        case 0: // a sliver folded back at its tip
            for (const Pt p : {Pt{uniform(0, 1) * length, width * uniform(-1, 1)}, Pt{-uniform(0, 5), width * uniform(-1, 1)},
                               Pt{length, width * uniform(-1, 1)}})
                ring.push_back(place(p));
            break;
        case 1: // a thin quadrilateral
            for (const Pt p : {Pt{0, 0}, Pt{length, uniform(-width, width)}, Pt{length, width}, Pt{uniform(-1, 1), width * uniform(0, 1)}})
                ring.push_back(place(p));
            break;
        default: // a square with spikes out and back, nearly along themselves
            for (int k = 0; k < 4; ++k) {
                const Pt corner{k == 1 || k == 2 ? length : 0.0, k >= 2 ? length : 0.0};
                ring.push_back(place(corner));
                if (uniform(0, 1) < 0.5) {
                    const double a = turn + std::numbers::pi * (0.25 + 0.5 * k + uniform(-0.2, 0.2));
                    const double out = uniform(1, 30), wobble = uniform(-0.01, 0.01);
                    const Pt c0 = ring.back();
                    ring.push_back({grid(c0.x + out * std::cos(a)), grid(c0.y + out * std::sin(a))});
                    ring.push_back({grid(c0.x + wobble), c0.y});
                }
            }
        }
        rings.push_back(std::move(ring));
    }
    int checked = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        SCOPED_TRACE(r);
        const Ring& ring = rings[r];
        nest::COutline given;
        for (const Pt& p : ring)
            given.push_back({p.x, p.y});
        const nest::COutline outline = GrowOutline(given, kGrowth);
        const bool asGiven = std::equal(outline.begin(), outline.end(), given.begin(), given.end(),
                                        [](const auto& p, const auto& q) { return p.x == q.x && p.y == q.y; });
        if (asGiven)
            continue; // fewer than three distinct points on the grid: given back as it is
        const Ring grown = ToRing(outline);
        ASSERT_TRUE(RingIsSimple(grown)) << grown.size() << " points";
        ASSERT_GE(LeastBand(ring, grown), kGrowth - 1e-3);
        ++checked;
    }
    EXPECT_GT(checked, 2900);
}

// A random simple outline round a circle with thin folds: at some corners it runs out up to 10 mm
// and back beside itself, a few hundredths of a millimetre apart, part of the way (what a region
// outline does along a slit or a digitised hook); empty when that crosses itself.
Ring FoldedOutline(std::mt19937& rng)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const int n = std::uniform_int_distribution<int>(8, 48)(rng);
    const double radius = uniform(5, 100);
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n, r = radius * uniform(0.8, 1.0);
        const Pt p{radius + r * std::cos(a), radius + r * std::sin(a)};
        ring.push_back(p);
        if (uniform(0, 1) < 0.5) {
            const double d = a + uniform(-1.2, 1.2), length = uniform(0.5, 10), apart = uniform(0.005, 0.04);
            const double back = uniform(0.2, 0.9) * length, nx = -std::sin(d), ny = std::cos(d);
            ring.push_back({p.x + length * std::cos(d), p.y + length * std::sin(d)});
            ring.push_back({p.x + length * std::cos(d) + apart * nx, p.y + length * std::sin(d) + apart * ny});
            ring.push_back({p.x + back * std::cos(d) + apart * nx, p.y + back * std::sin(d) + apart * ny});
        }
    }
    return RingIsSimple(ring) ? ring : Ring{};
}

TEST(AutoLayGrowth, AnOutlineSimplifiedForTheEngineHoldsTheOutlineItStandsFor)
{
    // Simple outlines as the engine is given them, simplified outward within 0.1 mm as for an
    // outline too detailed for it: the grown outlines of random outlines, outlines with thin folds
    // (where a corner dropped lies beyond the end of the chord kept in its place, near its line),
    // and the grown outline of a wavy circle of a few thousand points. Every point of every edge
    // lies inside the simplified outline, which is simple and reaches no farther than the 0.1 mm
    // (and the grid's rounding) beyond it (each edge's ends and middle tested).
    constexpr double kAllowance = 0.1;
    std::mt19937 rng(1441);
    std::vector<Ring> rings;
    for (int shape = 0; shape < 500; ++shape) {
        nest::COutline given;
        for (const Pt& p : RandomOutline(rng))
            given.push_back({p.x, p.y});
        rings.push_back(ToRing(GrowOutline(given, 0.15)));
    }
    for (int shape = 0; shape < 5000; ++shape)
        rings.push_back(FoldedOutline(rng));
    nest::COutline wavy;
    for (int i = 0; i < 3000; ++i) {
        const double a = 2 * std::numbers::pi * i / 3000, r = 150 + 0.4 * std::sin(37 * a) + 0.05 * (i % 3);
        wavy.push_back({std::round((150 + r * std::cos(a)) * 10) / 10, std::round((150 + r * std::sin(a)) * 10) / 10});
    }
    rings.push_back(ToRing(GrowOutline(wavy, 0.15)));
    int fewer = 0, folded = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        SCOPED_TRACE(r);
        if (rings[r].size() < 4)
            continue;
        folded += r >= 500 && r < 5500;
        nest::COutline given;
        for (const Pt& p : rings[r])
            given.push_back({p.x, p.y});
        const nest::COutline simpler = SimplifyOutlineOutward(given, kAllowance);
        fewer += simpler.size() < given.size();
        const Ring outer = ToRing(simpler);
        ASSERT_TRUE(RingIsSimple(outer));
        ASSERT_GE(LeastBand(rings[r], outer, 2), -1e-9);
        for (const Pt& corner : outer)
            ASSERT_LE(BoundaryDistance(rings[r], corner), 2 * kAllowance + 5e-3) << corner.x << ", " << corner.y;
    }
    EXPECT_GT(fewer, 200);
    EXPECT_GT(folded, 2000);
}

// The closed outline of a damaged piece: `teeth` teeth along a bottom edge, `pitch` apart, each tip
// and each gap at its own height (a line across meets nearly every tooth); or a star of `teeth`
// tips whose corners between all lie at its middle (spikes out and back from one corner).
std::vector<FloatPoint> DamagedOutline(bool star, int teeth, float pitch, float height)
{
    std::vector<FloatPoint> path;
    if (star) {
        for (int i = 0; i < teeth; ++i) {
            const double a = 2 * std::numbers::pi * i / teeth, r = height * (1.0 - 0.0001 * i);
            path.push_back({static_cast<float>(height + r * std::cos(a)), static_cast<float>(height + r * std::sin(a))});
            path.push_back({height, height});
        }
    } else {
        const float length = pitch * static_cast<float>(teeth);
        path = {{0, 0}, {length, 0}};
        for (int k = teeth - 1; k >= 0; --k) {
            const float x = pitch * static_cast<float>(k), t = static_cast<float>(k) / static_cast<float>(teeth);
            path.push_back({x + 0.5f * pitch, height + 7.0f * t});
            path.push_back({x, 1.0f + 5.0f * t});
        }
        path.back().y = 0.0f;
    }
    path.push_back(path.front());
    return path;
}

TEST(AutoLayGrowth, DamagedOutlinesAreGrownWithinTheBoundAndStillHeld)
{
    // Outlines far past any garment (thousands of teeth, a star of spikes meeting at its middle),
    // whose growth took from seconds to minutes, grown within the bound: the result is simple and
    // holds every point of every edge at least the growth inside (their hull, grown).
    struct Case {
        const char* what;
        bool star;
        int teeth;
        float pitch, height;
    };
    const Case cases[] = {
        {"6,000 teeth 1 mm apart", false, 6000, 1.0f, 20.0f},
        {"6,000 teeth 10 mm apart, 2 m tall", false, 6000, 10.0f, 2000.0f},
        {"a star of 1,431 spikes", true, 1431, 0, 150.0f},
        {"a star of 700 spikes", true, 700, 0, 150.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nest::COutline given;
        for (const FloatPoint& p : DamagedOutline(c.star, c.teeth, c.pitch, c.height))
            given.push_back({std::round(p.x * 10) / 10, std::round(p.y * 10) / 10});
        given.pop_back();
        const Ring grown = ToRing(GrowOutline(given, 0.15));
        ASSERT_TRUE(RingIsSimple(grown));
        EXPECT_GE(LeastBand(ToRing(given), grown), 0.15 - 1e-3);
    }
}

TEST_F(AutoLayOutlineTest, ADamagedPieceIsLaidOnItsGrownHullWithoutAStall)
{
    // A damaged piece of 6,000 teeth 1 mm apart, 5 to 12 mm tall, in a piece file, 调入裁片, and 取下所有裁片: its
    // two copies are laid (the engine's outline is the hull of its region outline, grown), apart
    // and on the band, without a message.
    auto piece = StyledMarkerPiece(cut_test::CutPath(DamagedOutline(false, 6000, 1.0f, 5.0f)), "R", 2, 0);
    StartWithFabric(100, 2000, 3);
    LoadPieces(WritePieceFile("style.pie", {piece.get()}));
    View().m_layBudget.iterations = 20;
    View().m_layBudget.threads = 1;
    {
        CMessageBoxCapture boxes;
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : boxes.m_requests)
            ADD_FAILURE() << box.text;
    }
    const std::vector<CDrawCutPiece*> laid = Laid();
    ASSERT_EQ(laid.size(), 2u) << Frame()->GetPaneText(0).toStdString();
    EXPECT_EQ(ToLay(), 0);
    for (const CDrawCutPiece* p : laid)
        EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*p));
    EXPECT_EQ(CMarkView::PiecesOverlap(laid[0], laid[1]), 0);
}

} // namespace
} // namespace layora_test
