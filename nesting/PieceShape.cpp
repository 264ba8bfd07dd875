#include "PieceShape.h"

#include "BoostShapes.h"
#include "GridGrowth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace nest {

// Why the outer ring of a widening cannot serve as the grown outline of `poly` (empty when it can):
// it must be finite, simple and not degenerate, as an outline from a file is, and enclose the piece.
static std::string Unusable(const BgPolygon& poly, const BgPolygon& outer)
{
    for (const BgPoint& p : outer.outer())
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return "a coordinate is not a finite number";
    std::string reason;
    if (!bg::is_valid(outer, reason))
        return "not a simple polygon: " + reason;
    if (!bg::covered_by(poly, outer))
        return "it does not enclose the piece";
    const COutline ring = FromBgRing(outer.outer());
    if (ring.size() < 3 || !(std::fabs(SignedArea(ring)) > 0))
        return "degenerate";
    return {};
}

// The outline grown outwards by `margin` with mitred corners: the mitred offset contains the round
// one, so any two grown outlines that do not overlap keep 2 x margin between the pieces. Only the outer
// boundary counts: a hole the growth closes off is covered, which keeps the gap too.
//
// The widening is made on a grid of 0.00001 mm (GrowOnGrid), exactly but for a few of its steps, and
// corners sharper than the mitre limit squared off at `margin` from the corner. Boost.Geometry's
// widening in floating point is the second choice only: on outlines of fine detail it keeps a small
// loop at a concave corner (it drops the crossing of the two widened edges there, taking it for a
// point inside the outline: its inside test walks the outline's stretches that run one way across and
// answers wrongly for a point level with a corner, common when an outline on a grid is widened by a
// multiple of the step, as the automatic lay's region outlines of curved pieces are), or comes out a
// simple outline that cuts across a stretch of the widening and reaches out beyond it elsewhere.
// When neither serves, the instance is refused, naming the piece.
COutline WidenForGap(const COutline& outline, double margin, int itemId)
{
    const BgPolygon poly = ToBgPolygon(outline);
    BgPolygon outer;
    std::string why = "no outline came out";
    const std::vector<COutline> onGrid = GrowOnGrid(outline, margin, kMitreLimit);
    if (onGrid.size() == 1) {
        outer = ToBgPolygon(onGrid.front());
        why = Unusable(poly, outer);
    } else if (onGrid.size() > 1) {
        why = "it fell apart";
    }
    if (!why.empty()) {
        const BgMultiPolygon grown = GrowMitred(poly, margin);
        if (grown.size() == 1) {
            BgPolygon alternative;
            alternative.outer() = grown.front().outer();
            if (Unusable(poly, alternative).empty()) {
                outer = std::move(alternative);
                why.clear();
            }
        }
    }
    if (!why.empty())
        throw CNestError("piece " + std::to_string(itemId) + ": its outline cannot be widened for the gap (" + why +
                         ")");
    COutline result = FromBgRing(outer.outer());
    if (SignedArea(result) < 0)
        std::reverse(result.begin(), result.end());
    return result;
}

static double BoundaryDistance(SPoint p, const COutline& outline)
{
    double best = INFINITY;
    for (size_t i = 0, n = outline.size(); i < n; ++i)
        best = std::min(best, SegmentDistance(p, outline[i], outline[(i + 1) % n]));
    return best;
}

// A point inside the outline, off its boundary: across the outline at a height between corners
// (where no corner lies), the middle of the widest stretch inside.
static SPoint InteriorPoint(const COutline& outline)
{
    std::vector<double> heights;
    for (const SPoint& p : outline)
        heights.push_back(p.y);
    std::sort(heights.begin(), heights.end());
    double y = heights.front(), widestGap = -1;
    for (size_t i = 1; i < heights.size(); ++i)
        if (heights[i] - heights[i - 1] > widestGap) {
            widestGap = heights[i] - heights[i - 1];
            y = (heights[i] + heights[i - 1]) / 2;
        }
    std::vector<double> crossings;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const SPoint a = outline[j], b = outline[i];
        if ((a.y > y) != (b.y > y))
            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    SPoint best{outline.front().x, y};
    double widest = -1;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        if (crossings[i + 1] - crossings[i] > widest) {
            widest = crossings[i + 1] - crossings[i];
            best.x = (crossings[i] + crossings[i + 1]) / 2;
        }
    return best;
}

// Greedy inscribed circles: each new circle is the largest that fits inside the outline without
// overlapping the circles already chosen, found on a grid of candidate centres. Stops when the
// circles are small against the first one.
static std::vector<SCircle> InscribedCircles(const COutline& outline, double width, double height)
{
    constexpr int kGrid = 40;
    const double cell = std::max(width, height) / kGrid;
    struct Candidate {
        SPoint p;
        double room; // distance to the boundary
    };
    std::vector<Candidate> candidates;
    for (double y = cell / 2; y < height; y += cell)
        for (double x = cell / 2; x < width; x += cell) {
            const SPoint p{x, y};
            if (!PointInOutline(p, outline))
                continue;
            const double room = BoundaryDistance(p, outline);
            if (room > 0) // not on the boundary, where the inside test may answer either way
                candidates.push_back({p, room});
        }
    std::vector<SCircle> circles;
    if (candidates.empty()) {
        // A sliver thinner than the grid (or no grid point off its boundary): one circle about a point strictly inside it (the middle of a
        // box's middle may lie on its boundary, and the collision check relies on this centre lying
        // inside when two copies lie exactly on each other).
        const SPoint c = InteriorPoint(outline);
        circles.push_back({c.x, c.y, std::max(BoundaryDistance(c, outline), 1e-12 * std::max(width, height))});
        return circles;
    }
    std::vector<double> room(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        room[i] = candidates[i].room;
    while (circles.size() < static_cast<size_t>(kMaxPoles)) {
        size_t best = 0;
        for (size_t i = 1; i < room.size(); ++i)
            if (room[i] > room[best])
                best = i;
        const double r = room[best];
        if (r <= 0 || (!circles.empty() && r < 0.12 * circles.front().r))
            break;
        const SCircle circle{candidates[best].p.x, candidates[best].p.y, r};
        circles.push_back(circle);
        for (size_t i = 0; i < room.size(); ++i) {
            const double d = std::hypot(candidates[i].p.x - circle.x, candidates[i].p.y - circle.y) - circle.r;
            room[i] = std::min(room[i], d);
        }
    }
    return circles;
}

// The convex hull, counter-clockwise.
static COutline ConvexHull(const COutline& outline)
{
    BgPolygon hull;
    bg::convex_hull(ToBgPolygon(outline), hull);
    COutline result = FromBgRing(hull.outer());
    if (result.size() < 3)
        return outline;
    if (SignedArea(result) < 0)
        std::reverse(result.begin(), result.end());
    return result;
}

// The largest distance between two corners of a convex outline (counter-clockwise): for each edge, the
// corner farthest from its line, followed round the outline as the edge turns.
static double Diameter(const COutline& hull)
{
    const size_t n = hull.size();
    double best = 0.0;
    for (size_t i = 0, j = 1; i < n; ++i) {
        const SPoint a = hull[i], b = hull[(i + 1) % n];
        for (size_t guard = 0; guard < n && Orient(a, b, hull[(j + 1) % n]) > Orient(a, b, hull[j % n]); ++guard)
            ++j;
        const SPoint c = hull[j % n];
        best = std::max({best, std::hypot(c.x - a.x, c.y - a.y), std::hypot(c.x - b.x, c.y - b.y)});
    }
    return best;
}

CPieceShape::CPieceShape(const CNestItem& item, int itemIndex, double angle, bool flipped, double gap)
    : m_itemIndex(itemIndex), m_angle(angle), m_flipped(flipped)
{
    COutline turned = AttitudeOutline(item, angle, flipped);
    if (SignedArea(turned) < 0)
        std::reverse(turned.begin(), turned.end());
    m_area = std::fabs(SignedArea(turned));
    COutline collision = gap > 0 ? WidenForGap(turned, gap / 2, item.m_id) : turned;
    const SBox box = BoundingBox(collision);
    const SBox real = BoundingBox(turned);
    for (SPoint& p : collision) {
        p.x -= box.x0;
        p.y -= box.y0;
    }
    m_outline = std::move(collision);
    m_edgeStride = (m_outline.size() + 3) / 4 * 4;
    m_edgeLanes.assign(4 * m_edgeStride, 0.0);
    m_edgeEnds.assign(4 * m_edgeStride, 0.0);
    for (size_t i = 0; i < m_edgeStride; ++i) { // padding: boxes that reach nowhere
        m_edgeLanes[i] = m_edgeLanes[m_edgeStride + i] = INFINITY;
        m_edgeLanes[2 * m_edgeStride + i] = m_edgeLanes[3 * m_edgeStride + i] = -INFINITY;
    }
    for (size_t i = 0, j = m_outline.size() - 1; i < m_outline.size(); j = i++) {
        const SPoint p = m_outline[j], q = m_outline[i];
        m_edgeLanes[i] = std::min(p.x, q.x);
        m_edgeLanes[m_edgeStride + i] = std::min(p.y, q.y);
        m_edgeLanes[2 * m_edgeStride + i] = std::max(p.x, q.x);
        m_edgeLanes[3 * m_edgeStride + i] = std::max(p.y, q.y);
        m_edgeEnds[i] = m_outline[j].x;
        m_edgeEnds[m_edgeStride + i] = m_outline[j].y;
        m_edgeEnds[2 * m_edgeStride + i] = m_outline[i].x;
        m_edgeEnds[3 * m_edgeStride + i] = m_outline[i].y;
    }
    m_width = box.Width();
    m_height = box.Height();
    m_origin = {-box.x0, -box.y0};
    m_real = {real.x0 - box.x0, real.y0 - box.y0, real.x1 - box.x0, real.y1 - box.y0};
    m_realHeight = real.Height();
    m_poles = InscribedCircles(m_outline, m_width, m_height);
    const COutline hull = ConvexHull(m_outline);
    m_epsilon = 0.01 * Diameter(hull);
    m_penaltyScale = std::sqrt(std::sqrt(std::fabs(SignedArea(hull))));
    m_sum0 = m_diff0 = INFINITY;
    m_sum1 = m_diff1 = -INFINITY;
    for (const SPoint& p : m_outline) {
        m_sum0 = std::min(m_sum0, p.x + p.y);
        m_sum1 = std::max(m_sum1, p.x + p.y);
        m_diff0 = std::min(m_diff0, p.x - p.y);
        m_diff1 = std::max(m_diff1, p.x - p.y);
    }
    constexpr float kFar = 1e18f; // far beyond any outline, yet its square stays finite
    m_poleLanes.count = static_cast<int>(m_poles.size());
    m_poleLanes.eps = static_cast<float>(m_epsilon);
    m_poleLanes.reach = static_cast<float>(10 * m_epsilon);
    m_poleLanes.epsSquared = static_cast<float>(m_epsilon * m_epsilon);
    m_poleLanes.twoEps = static_cast<float>(2 * m_epsilon);
    for (int i = 0; i < kPoleSlots; ++i) {
        const bool real = i < m_poleLanes.count;
        m_poleLanes.x[i] = real ? static_cast<float>(m_poles[i].x) : kFar;
        m_poleLanes.y[i] = real ? static_cast<float>(m_poles[i].y) : kFar;
        m_poleLanes.r[i] = real ? static_cast<float>(m_poles[i].r) : 0.0f;
    }
}

} // namespace nest
