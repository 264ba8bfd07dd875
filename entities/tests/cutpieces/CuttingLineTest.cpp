// The cutting line of a cut piece sewn on some edges only: its seam line where an edge has one,
// its outline where it has none, joined at the corners into one closed line that the region, the
// bounds and the area follow, for straight, sloped, concave and curved sewn edges, turned and
// mirrored.
#include "CutPieceTestSupport.h"
#include "curves/DrawCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cutting_line_test {
namespace {

using cut_test::Lines;
using cut_test::SewnPiece;

constexpr float kHalfTurn = 3.14159265f;

double AreaOf(const CPointList& points)
{
    double twice = 0.0;
    const int n = points.GetSize();
    for (int i = 0; i < n; ++i) {
        const FloatPoint p = points[i], q = points[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(twice) * 0.5;
}

CPointList CuttingPoints(const CDrawCutPiece& cut)
{
    CPointList points;
    CCutPieceData::CollectCuttingOutline(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations, &points);
    return points;
}

// The top edge a curve from (100, 50) up through (50, 65) to (0, 50).
std::vector<CDrawObj*> CurvedTop()
{
    std::vector<CDrawObj*> out = Lines({{0, 0}, {100, 0}, {100, 50}});
    auto* curve = new CDrawCurve;
    for (const FloatPoint p : {FloatPoint{100, 50}, FloatPoint{50, 65}, FloatPoint{0, 50}})
        curve->AppendNode(p.x, p.y, 1.0f, true);
    out.push_back(curve);
    out.push_back(new CDrawLine(0, 50, 0, 0));
    return out;
}

struct Case {
    const char* name;
    std::vector<CDrawObj*> (*elements)();
    int sewn;                  // the one element with a seam line of 10
    double area;               // of the cutting line, mm²
    double areaTolerance;      // mm²
    float x0, y0, x1, y1;      // its box
    float boxTolerance;        // mm
    FloatPoint inSeam;         // a point between the sewn edge and its seam line
};

const Case kCases[] = {
    // A straight edge: the sides run on straight to the seam line, 100 × 60.
    {"straight", [] { return Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}); }, 0, 6000.0, 2.0, 0, -10, 100,
     50, 0.02f, {50, -5}},
    // A sloped edge: the bottom runs on to the sloped seam line at the sharp corner, which adds 10
    // times the edge's length (53.85) to the 4500 of the trapezoid; the bottom reaches 100 + 10 / sin.
    // At the top the corner turns less than a quarter: the allowance stays whole to its square end
    // at (89.28, 53.71), a right triangle of legs 10 and 4 beyond the top's line.
    {"sloped", [] { return Lines({{0, 0}, {100, 0}, {80, 50}, {0, 50}, {0, 0}}); }, 1,
     4500.0 + 10.0 * std::sqrt(2900.0) + 20.0, 2.0, 0, 0, 110.77f, 50.0f + 200.0f / std::sqrt(2900.0f), 0.05f, {95, 10}},
    // The floor of a notch, a concave corner at each end: the notch's sides are cut back to the
    // seam line, so the notch is 10 shallower.
    {"concave", [] { return Lines({{0, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 30}, {40, 30}, {40, 50}, {0, 50}, {0, 0}}); },
     4, 5000.0 - 400.0 + 200.0, 2.0, 0, 0, 100, 50, 0.02f, {50, 35}},
    // A curve: the allowance stays whole to its square ends, 5.1 beyond either side's line.
    {"curve", CurvedTop, 2, 0.0, 0.0, -5.1f, 0, 105.1f, 75, 1.0f, {50, 70}},
};

} // namespace

TEST(CuttingLine, APartlySewnPieceIsCutOnItsSeamLineWhereItHasOneAndOnItsOutlineElsewhere)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto piece = SewnPiece(c.elements(), {c.sewn}, 10.0f);
        ASSERT_EQ(piece->m_pSeamOutline ? piece->m_pSeamOutline->GetChildCount() : 0, 1);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(CCutPieceData::DecideCutOn(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations),
                  CCutPieceData::CutOn::CuttingLine);
        const CPointList points = CuttingPoints(cut);
        const double outlineArea = [&] {
            CPointList own;
            cut.m_pOutline->CollectPoints(1.0f, &own, 0);
            return AreaOf(own);
        }();
        if (c.areaTolerance > 0.0) {
            EXPECT_NEAR(AreaOf(points), c.area, c.areaTolerance);
        } else {
            // The curve: its length times the width, give or take its bend, and its ends.
            CPointList seam;
            static_cast<const CDrawLineBase*>(cut.m_pOutline->GetChild(c.sewn))->CollectPoints(1.0f, &seam, 0);
            double length = 0.0;
            for (int i = 1; i < seam.GetSize(); ++i)
                length += std::hypot(seam[i].x - seam[i - 1].x, seam[i].y - seam[i - 1].y);
            EXPECT_NEAR(AreaOf(points) - outlineArea, 10.0 * length + 50.0, 0.05 * 10.0 * length);
        }

        // The bounds are the cutting line's, and the region holds the seam allowance.
        const CDrawRect box = cut.GetBounds();
        EXPECT_NEAR(box.GetPointX(0), c.x0, c.boxTolerance);
        EXPECT_NEAR(box.GetPointY(0), c.y0, c.boxTolerance);
        EXPECT_NEAR(box.GetPointX(1), c.x1, c.boxTolerance);
        EXPECT_NEAR(box.GetPointY(1), c.y1, c.boxTolerance);
        EXPECT_EQ(cut.ContainsPoint(c.inSeam.x, c.inSeam.y, 0), &cut);
        ASSERT_TRUE(cut.MakeRegion(true));
        EXPECT_NEAR(cut.m_bounds.GetPointY(1) - cut.m_bounds.GetPointY(0), c.y1 - c.y0, c.boxTolerance + 0.1f);

        // Turned a quarter and mirrored, the line turns and mirrors with the piece.
        CDrawCutPiece turned(cut);
        ASSERT_TRUE(turned.RotateIfAllowed(0, 0, kHalfTurn / 2, true));
        EXPECT_NEAR(AreaOf(CuttingPoints(turned)), AreaOf(points), 0.002 * AreaOf(points));
        EXPECT_NEAR(turned.m_bounds.GetPointX(1) - turned.m_bounds.GetPointX(0), c.y1 - c.y0, c.boxTolerance + 0.01f);
        EXPECT_NEAR(turned.m_bounds.GetPointY(1) - turned.m_bounds.GetPointY(0), c.x1 - c.x0, c.boxTolerance + 0.01f);
        EXPECT_EQ(turned.ContainsPoint(-c.inSeam.y, c.inSeam.x, 0), &turned);
        CDrawCutPiece mirrored(cut);
        ASSERT_TRUE(mirrored.Mirror(0, 0));
        EXPECT_NEAR(AreaOf(CuttingPoints(mirrored)), AreaOf(points), 0.002 * AreaOf(points));
        const float cy = 0.5f * (cut.m_bounds.GetPointY(0) + cut.m_bounds.GetPointY(1));
        EXPECT_EQ(mirrored.ContainsPoint(c.inSeam.x, 2 * cy - c.inSeam.y, 0), &mirrored);
    }
}

TEST(CuttingLine, PiecesSewnAllRoundOrNowhereKeepTheirCuttingOutline)
{
    const std::vector<FloatPoint> path{{0, 0}, {100, 0}, {80, 50}, {0, 50}, {0, 0}};
    for (const bool allRound : {true, false}) {
        SCOPED_TRACE(allRound ? "sewn all round" : "not sewn");
        auto piece = SewnPiece(Lines(path), allRound ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{}, 10.0f);
        CDrawCutPiece cut(*piece, 0);
        EXPECT_EQ(CCutPieceData::DecideCutOn(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations),
                  allRound ? CCutPieceData::CutOn::SeamOutline : CCutPieceData::CutOn::Outline);
        EXPECT_EQ(cut.CuttingLine(), nullptr);
        // The seam lines one after the other, or the outline's own points.
        CPointList expected;
        for (int i = 0; i < cut.m_pOutline->GetChildCount(); ++i) {
            const CDrawObj* e = cut.m_pOutline->GetChild(i);
            const CDrawObj* seam = allRound ? cut.GetSeamLine(e) : e;
            ASSERT_NE(seam, nullptr);
            static_cast<const CDrawLineBase*>(seam)->CollectPoints(1.0f, &expected, 0);
        }
        const CPointList points = CuttingPoints(cut);
        ASSERT_EQ(points.GetSize(), expected.GetSize());
        for (int i = 0; i < points.GetSize(); ++i) {
            EXPECT_EQ(points[i].x, expected[i].x) << i;
            EXPECT_EQ(points[i].y, expected[i].y) << i;
        }
        const CDrawRect box = cut.GetBounds(), own = cut.CDrawPiece::GetBounds();
        EXPECT_EQ(box.GetPointX(0), own.GetPointX(0));
        EXPECT_EQ(box.GetPointY(1), own.GetPointY(1));
    }
}

TEST(CuttingLine, SharpCornersAreJoinedWhereTheLinesMeetWithinFourWidthsAndCutSquareBeyond)
{
    // A sewn edge along x from (0, 0) to (L, 0) with a seam line 10 below it, and an unsewn edge
    // leaving (L, 0) back at the angle given: the seam line runs on to where the unsewn edge, run
    // back, meets it, at (L + 10 / tan, -10), when that lies within 40 (four widths) of the corner
    // along the run-back; beyond, the run-on is cut square across the run-back 40 from the corner.
    // The right triangles have the sewn base first; the collar point has its unsewn edge run into
    // the tip along x and the sewn edge leave it.
    struct Sharp {
        const char* name;
        double degrees;
        bool collar;
    };
    const double pi = std::acos(-1.0);
    for (const Sharp& c : {Sharp{"10°", 10, false}, Sharp{"14°", 14, false}, Sharp{"20°", 20, false},
                           Sharp{"30°", 30, false}, Sharp{"collar point 12°", 12, true},
                           Sharp{"collar point 20°", 20, true}}) {
        SCOPED_TRACE(c.name);
        const double a = c.degrees * pi / 180.0, t = std::tan(a);
        const double along = 10.0 / std::sin(a); // how far the meeting lies along the run-back
        const float length = 100.0f, height = static_cast<float>(length * t);
        std::vector<FloatPoint> expected;
        std::unique_ptr<CDrawPiece> piece;
        if (!c.collar) {
            piece = SewnPiece(Lines({{0, 0}, {length, 0}, {0, height}, {0, 0}}), {0}, 10.0f);
            // The run-back of the unsewn edge: from (L, 0) along (cos, -sin).
            if (along <= 40.0)
                expected = {{static_cast<float>(length + 10.0 / t), -10.0f}};
            else
                expected = {{static_cast<float>(length + (40.0 - 10.0 * std::sin(a)) / std::cos(a)), -10.0f},
                            {static_cast<float>(length + 40.0 * std::cos(a)), static_cast<float>(-40.0 * std::sin(a))}};
        } else {
            // The tip at (L, 0): the unsewn bottom runs into it, the sewn top edge leaves it for
            // (0, height); its seam line lies 10 above that edge and meets the bottom run on.
            piece = SewnPiece(Lines({{0, 0}, {length, 0}, {0, height}, {0, 0}}), {1}, 10.0f);
            if (along <= 40.0) {
                expected = {{static_cast<float>(length + 10.0 / std::sin(a)), 0.0f}};
            } else {
                const double s = (40.0 - 10.0 * std::sin(a)) / std::cos(a);
                expected = {{length + 40.0f, static_cast<float>(10.0 * std::cos(a) - s * std::sin(a))},
                            {length + 40.0f, 0.0f}};
            }
        }
        CDrawCutPiece cut(*piece, 0);
        const CPointList points = CuttingPoints(cut);
        float right = expected.front().x;
        for (const FloatPoint e : expected) {
            int near = 0;
            for (int i = 0; i < points.GetSize(); ++i)
                near += std::hypot(points[i].x - e.x, points[i].y - e.y) < 0.05;
            EXPECT_EQ(near, 1) << "corner expected at " << e.x << ", " << e.y;
            right = std::max(right, e.x);
        }
        const CDrawRect box = cut.GetBounds();
        EXPECT_NEAR(box.GetPointX(1), right, 0.05);
        // The seam allowance stays inside the cutting line next to the corner.
        const FloatPoint inSeam = c.collar ? FloatPoint{length - 20.0f, static_cast<float>(20.0 * t) + 3.0f}
                                           : FloatPoint{length - 5.0f, -5.0f};
        EXPECT_EQ(cut.ContainsPoint(inSeam.x, inSeam.y, 0), &cut);
    }
}

TEST(CuttingLine, TheCuttingLineToDrawIsOneClosedChain)
{
    auto piece = SewnPiece(Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), {0}, 10.0f);
    CDrawCutPiece cut(*piece, 0);
    const CDrawComposite* line = cut.CuttingLine();
    ASSERT_NE(line, nullptr);
    // Every step starts where the one before ends, the last ends where the first starts, and
    // every corner of the 100 × 60 rectangle is on it.
    const int n = line->GetChildCount();
    ASSERT_GE(n, 4);
    int corners = 0;
    for (int i = 0; i < n; ++i) {
        const CDrawObj* e = line->GetChild(i);
        const CDrawObj* next = line->GetChild((i + 1) % n);
        EXPECT_EQ(e->GetPointX(1), next->GetPointX(0));
        EXPECT_EQ(e->GetPointY(1), next->GetPointY(0));
        for (const FloatPoint p : {FloatPoint{0, -10}, FloatPoint{100, -10}, FloatPoint{100, 50}, FloatPoint{0, 50}})
            corners += std::fabs(e->GetPointX(0) - p.x) < 0.01f && std::fabs(e->GetPointY(0) - p.y) < 0.01f;
    }
    EXPECT_EQ(corners, 4);
}

} // namespace cutting_line_test

namespace cutting_line_test {

TEST(CuttingLine, AMillimetreOfOutlineAtASewnCornerMakesNoHorn)
{
    // A 1.5 mm hook turning back 170° at the lower right corner of a 100 × 60 rectangle sewn 10 mm
    // along its bottom (by the seam tool, or a seam line drawn 10 mm below it naming no edge); a tip flattened to 0.5 mm, its lower long edge sewn 10 mm; a 20° tip whose
    // bottom is sewn 5 mm tapering to 30: the hook's line is the rectangle's within a millimetre,
    // and the tips' run-ons reach at most four widths along the unsewn edge's run-on.
    struct Case {
        const char* name;
        std::vector<FloatPoint> path;
        float w0, w1;
        float right; // the line's greatest x at most
    };
    const Case cases[] = {
        {"hook", {{0, 0}, {100, 0}, {98.52f, 0.26f}, {100, 60}, {0, 60}, {0, 0}}, 10, 10, 101.5f},
        {"hook, the seam line drawn by hand", {{0, 0}, {100, 0}, {98.52f, 0.26f}, {100, 60}, {0, 60}, {0, 0}}, 0, 0,
         101.5f},
        {"flat tip", {{0, -20}, {200, -0.25f}, {200, 0.25f}, {0, 20}, {0, -20}}, 10, 10, 240.05f},
        {"tapered seam at a 20° tip", {{0, 0}, {100, 0}, {6.03f, 34.2f}, {0, 0}}, 5, 30, 212.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = SewnPiece(Lines(c.path), {}, 0.0f);
        if (c.w0 == 0.0f) {
            // Its seam line drawn by hand, naming no edge, beside the bottom.
            piece->m_pSeamOutline = new CDrawComposite;
            piece->m_pSeamOutline->AddChild(new CDrawLine(0, -10, 100, -10));
            piece->MarkMembers();
            CDrawCutPiece cut(*piece, 0);
            ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
            EXPECT_LE(cut.GetBounds().GetPointX(1), c.right);
            continue;
        }
        const Deliverable was = CurrentDeliverable();
        SetCurrentDeliverable(Deliverable::Velmora);
        CDrawObj* e = piece->GetOutlineElement(0);
        CDrawObj* both[2] = {e, e};
        const int ends[2] = {0, 1};
        const float widths[2] = {c.w0, c.w1};
        piece->SetSeamAllowance(both, ends, widths, 2);
        SetCurrentDeliverable(was);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        EXPECT_LE(cut.GetBounds().GetPointX(1), c.right);
    }
}

} // namespace cutting_line_test

namespace cutting_line_test {
namespace {

// How far (mm) the piece cut on the closed line a reaches outside the piece cut on the closed line
// b: from each point of a, a tenth of a millimetre apart, that lies outside b, to b.
double ReachesOutside(const CPointList& a, const CPointList& b)
{
    std::vector<FloatPoint> polygon;
    for (int i = 0; i < b.GetSize(); ++i)
        polygon.push_back(b[i]);
    double farthest = 0.0;
    const int n = a.GetSize();
    for (int i = 0; i < n; ++i) {
        const FloatPoint p = a[i], q = a[(i + 1) % n];
        const int steps = std::max(1, static_cast<int>(10.0 * std::hypot(q.x - p.x, q.y - p.y)));
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const FloatPoint at{static_cast<float>(p.x + t * (q.x - p.x)), static_cast<float>(p.y + t * (q.y - p.y))};
            farthest = std::max(farthest, -cut_test::Inside(polygon, at));
        }
    }
    return farthest;
}

} // namespace

TEST(CuttingLine, AJogOrAHookAtASharpCornerMovesItsRunOnByAboutItsSize)
{
    // The bottom (0, 0)–(100, 0) sewn 10 mm; the unsewn edge leaves its right end back at 20°, so
    // that the bottom's seam line runs on to meet that edge's run-on about 29 mm along it. The
    // outline past the corner is short there: the unsewn edge is 29 mm long and then turns up away
    // from the corner, or turns back into a slit, just short of that meeting. Each piece is cut
    // again with a jog or a hook of half a millimetre at the corner (the unsewn edge leaving from
    // its end), every 45° and turning back 165° either way: the piece cut with it reaches no
    // farther than six times its size outside the piece cut without it, nor that without it
    // outside that with it (the run-on's way was taken over as far as its meeting lay, and the
    // detail, moving that meeting, moved the way it was taken over by degrees).
    const float pi = kHalfTurn;
    const FloatPoint tip{100.0f - 29.0f * std::cos(pi / 9.0f), 29.0f * std::sin(pi / 9.0f)};
    struct Shape {
        const char* name;
        std::vector<FloatPoint> after; // the outline from the unsewn edge's far end on
    };
    const Shape shapes[] = {
        {"turning up away", {tip, {80, 30}, {0, 30}, {0, 0}}},
        {"turning back into a slit", {tip, {92, 16}, {60, 40}, {0, 40}, {0, 0}}},
    };
    std::vector<float> turns;
    for (int k = 0; k < 8; ++k)
        turns.push_back(static_cast<float>(k) * pi / 4.0f);
    turns.push_back(pi * 165.0f / 180.0f);
    turns.push_back(-pi * 165.0f / 180.0f);
    const float size = 0.5f;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<FloatPoint> path{{0, 0}, {100, 0}};
        path.insert(path.end(), shape.after.begin(), shape.after.end());
        CDrawCutPiece plain(*SewnPiece(Lines(path), {0}, 10.0f), 0);
        ASSERT_EQ(plain.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const CPointList without = CuttingPoints(plain);
        for (const float turn : turns) {
            SCOPED_TRACE("detail turned " + std::to_string(turn * 180.0f / pi) + "°");
            std::vector<FloatPoint> detailed{{0, 0}, {100, 0}, {100 + size * std::cos(turn), size * std::sin(turn)}};
            detailed.insert(detailed.end(), shape.after.begin(), shape.after.end());
            CDrawCutPiece cut(*SewnPiece(Lines(detailed), {0}, 10.0f), 0);
            ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
            const CPointList with = CuttingPoints(cut);
            EXPECT_LE(ReachesOutside(with, without), 6.0 * size + 0.05);
            EXPECT_LE(ReachesOutside(without, with), 6.0 * size + 0.05);
        }
    }
}

} // namespace cutting_line_test

namespace cutting_line_test {
namespace {

// The distance (mm) from p to the segment a–b.
double ToSegment(FloatPoint p, FloatPoint a, FloatPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    const double squared = dx * dx + dy * dy;
    const double t = squared > 0.0 ? std::clamp((px * dx + py * dy) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// The corners of a copy's outline in order, as it lies.
std::vector<FloatPoint> OutlineCorners(const CDrawCutPiece& cut)
{
    std::vector<FloatPoint> outline;
    for (int k = 0; k < cut.m_pOutline->GetChildCount(); ++k)
        for (const FloatPoint p : cut_test::PointsOf(cut.m_pOutline->GetChild(k)))
            if (outline.empty() || std::hypot(p.x - outline.back().x, p.y - outline.back().y) > 0.01)
                outline.push_back(p);
    if (outline.size() > 1 && std::hypot(outline.front().x - outline.back().x, outline.front().y - outline.back().y) <= 0.01)
        outline.pop_back();
    return outline;
}

// The index of the corner whose angle (radians, between its neighbours) is nearest the one given.
size_t CornerNearest(const std::vector<FloatPoint>& outline, double angle)
{
    size_t best = 0;
    double nearest = 1e300;
    for (size_t k = 0; k < outline.size(); ++k) {
        const FloatPoint p = outline[(k + outline.size() - 1) % outline.size()], q = outline[k],
                         r = outline[(k + 1) % outline.size()];
        const double at = std::fabs(std::atan2((p.x - q.x) * (r.y - q.y) - (p.y - q.y) * (r.x - q.x),
                                               (p.x - q.x) * (r.x - q.x) + (p.y - q.y) * (r.y - q.y)));
        if (std::fabs(at - angle) < nearest)
            nearest = std::fabs(at - angle), best = k;
    }
    return best;
}

} // namespace

TEST(CuttingLine, ARunOnAtANeedleTipStaysWithinItsBoundOfTheCorner)
{
    // A needle 200 mm long whose tip turns 2°: its lower edge ends in a short element at the tip,
    // sewn with a seam tapering from half a millimetre to a wide allowance at the tip, and its upper
    // edge leaves the tip unsewn. The taper's seam line turns out sharply there, so that its run-on
    // meets the upper edge's run-on nowhere ahead: cut square at the bound, it lies no farther from
    // the tip than four widths along the upper edge's run-on and one across it, and it still runs
    // on as far as four widths. Each piece as drawn, turned, mirrored, and mirrored and turned.
    struct Needle {
        const char* name;
        float element, w0, w1;
    };
    const Needle needles[] = {
        {"2 mm element, 0.5 to 20", 2.0f, 0.5f, 20.0f},
        {"5 mm element, 0.5 to 20", 5.0f, 0.5f, 20.0f},
        {"10 mm element, 0.5 to 10", 10.0f, 0.5f, 10.0f},
    };
    const float half = kHalfTurn / 180.0f; // half the tip's angle, 1°
    auto needle = [half](float element, float w0, float w1) {
        const FloatPoint tip{300.0f, -150.0f};
        auto piece = cut_test::SewnPiece(Lines({{tip.x - element * std::cos(half), tip.y - element * std::sin(half)}, tip,
                                                {tip.x - 200 * std::cos(half), tip.y + 200 * std::sin(half)},
                                                {tip.x - 200 * std::cos(half), tip.y - 200 * std::sin(half)},
                                                {tip.x - element * std::cos(half), tip.y - element * std::sin(half)}}),
                                         {}, 0.0f);
        const Deliverable was = CurrentDeliverable();
        SetCurrentDeliverable(Deliverable::Velmora);
        CDrawObj* e = piece->GetOutlineElement(0);
        CDrawObj* both[2] = {e, e};
        const int ends[2] = {0, 1};
        const float widths[2] = {w0, w1};
        piece->SetSeamAllowance(both, ends, widths, 2);
        SetCurrentDeliverable(was);
        return std::make_unique<CDrawCutPiece>(*piece, 0);
    };
    for (const Needle& n : needles) {
        SCOPED_TRACE(n.name);
        const CDrawCutPiece drawn(*needle(n.element, n.w0, n.w1));
        {
            // Half a millimetre more of the element sewn moves the line by about as much.
            const CPointList line = CuttingPoints(drawn), longer = CuttingPoints(*needle(n.element + 0.5f, n.w0, n.w1));
            EXPECT_LE(ReachesOutside(line, longer), 1.0);
            EXPECT_LE(ReachesOutside(longer, line), 1.0);
        }
        CDrawCutPiece turned(drawn), mirrored(drawn), both_ways(drawn);
        ASSERT_TRUE(turned.RotateIfAllowed(40, 25, kHalfTurn * 0.7f, true));
        ASSERT_TRUE(mirrored.Mirror(0, 0));
        ASSERT_TRUE(both_ways.Mirror(0, 0));
        ASSERT_TRUE(both_ways.RotateIfAllowed(-10, 60, kHalfTurn * 1.15f, true));
        const std::pair<const char*, const CDrawCutPiece*> placed[] = {
            {"as drawn", &drawn}, {"turned", &turned}, {"mirrored", &mirrored}, {"mirrored and turned", &both_ways}};
        for (const auto& [name, cut] : placed) {
            SCOPED_TRACE(name);
            ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            // The outline as the copy lies, and its tip: the corner that turns most.
            const std::vector<FloatPoint> outline = OutlineCorners(*cut);
            ASSERT_EQ(outline.size(), 4u);
            const FloatPoint corner = outline[CornerNearest(outline, 0.0)];

            // Every point of the line lies on the needle's outline or within the bound of the tip.
            const double bound = std::sqrt(17.0) * n.w1 + 0.05;
            const CPointList points = CuttingPoints(*cut);
            ASSERT_GT(points.GetSize(), 3);
            double farthest = 0.0;
            for (int i = 0; i < points.GetSize(); ++i) {
                const FloatPoint p = points[i];
                double onOutline = 1e300;
                for (size_t k = 0; k < outline.size(); ++k)
                    onOutline = std::min(onOutline, ToSegment(p, outline[k], outline[(k + 1) % outline.size()]));
                const double fromTip = std::hypot(p.x - corner.x, p.y - corner.y);
                if (onOutline > 0.05) {
                    EXPECT_LE(fromTip, bound) << "cut at (" << p.x << ", " << p.y << ")";
                    farthest = std::max(farthest, fromTip);
                }
            }
            // The run-on is squared at its bound, not taken away.
            EXPECT_GE(farthest, 4.0 * n.w1 - 0.05);
        }
    }
}


TEST(CuttingLine, ALooseSeamLineTurningOutAtASharpTipStaysWithinItsBoundOfTheCorner)
{
    // A tip of 2°, 10° or 20° at (100, 0) whose bottom has a seam line drawn by hand, naming no
    // edge, 10 mm below it and turning out in its last 20 mm to end below the tip, 10 mm and more
    // off: its run-on meets the unsewn edge's run-on nowhere ahead. Past the tip it reaches no
    // farther from it than four widths along that run-on and one across it (the width: how far its
    // end lies below the tip), and still runs on four widths. As drawn, turned, and mirrored.
    const double pi = std::acos(-1.0);
    for (const double tip : {2.0, 10.0, 20.0})
        for (const double tail : {10.0, 20.0, 30.0}) {
            SCOPED_TRACE(std::to_string(tip) + "° tip, turning out " + std::to_string(tail) + "°");
            const double t = tail * pi / 180.0, width = 10.0 + 20.0 * std::sin(t);
            const float bend = static_cast<float>(100.0 - 20.0 * std::cos(t));
            auto piece = cut_test::SewnPiece(
                Lines({{0, 0}, {100, 0}, {0, static_cast<float>(100.0 * std::tan(tip * pi / 180.0))}, {0, 0}}), {},
                0.0f);
            piece->m_pSeamOutline = new CDrawComposite;
            piece->m_pSeamOutline->AddChild(new CDrawLine(0, -10, bend, -10));
            piece->m_pSeamOutline->AddChild(new CDrawLine(bend, -10, 100, static_cast<float>(-width)));
            piece->MarkMembers();
            const CDrawCutPiece drawn(*piece, 0);
            CDrawCutPiece turned(drawn), mirrored(drawn);
            ASSERT_TRUE(turned.RotateIfAllowed(30, -20, kHalfTurn * 0.6f, true));
            ASSERT_TRUE(mirrored.Mirror(0, 0));
            const std::pair<const char*, const CDrawCutPiece*> placed[] = {
                {"as drawn", &drawn}, {"turned", &turned}, {"mirrored", &mirrored}};
            for (const auto& [name, cut] : placed) {
                SCOPED_TRACE(name);
                ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
                // The tip, and the way along the bottom to it from the right-angled corner.
                const std::vector<FloatPoint> outline = OutlineCorners(*cut);
                ASSERT_EQ(outline.size(), 3u);
                const FloatPoint corner = outline[CornerNearest(outline, 0.0)];
                const FloatPoint square = outline[CornerNearest(outline, 0.5 * pi)];
                const double ux = (corner.x - square.x) / 100.0, uy = (corner.y - square.y) / 100.0;
                // Every point of the line past the tip lies within the bound of it.
                const CPointList points = CuttingPoints(*cut);
                double farthest = 0.0;
                for (int i = 0; i < points.GetSize(); ++i) {
                    const FloatPoint p = points[i];
                    if ((p.x - corner.x) * ux + (p.y - corner.y) * uy <= 0.05)
                        continue;
                    const double fromTip = std::hypot(p.x - corner.x, p.y - corner.y);
                    EXPECT_LE(fromTip, std::sqrt(17.0) * width + 0.05) << "cut at (" << p.x << ", " << p.y << ")";
                    farthest = std::max(farthest, fromTip);
                }
                EXPECT_GE(farthest, 4.0 * width - 0.05);
            }
        }
}

} // namespace cutting_line_test
