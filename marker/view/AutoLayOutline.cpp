// The outlines the automatic lay hands the lay engine: a copy's region outline grown by the lay's
// margin into one simple outline, and outlines too detailed for the engine simplified outward.
//
// A region outline may cross or touch itself (seam lines that overlap at a concave corner, a figure
// eight, a spike out and back, a slit whose walls lie a grid step apart); moving each edge outward
// then makes an outline the engine refuses. The growth here is the band within the distance of
// every edge (the polygon clipping library's offset of the outline as a closed line), whose outer
// contour holds the band and everything the outline encloses; holes and slits inside are filled.
// The library works on integers: the outline is put on a grid of 0.0001 mm.
#include "view/AutoLayOutline.h"

#include "base/PathGeometry.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// Grid steps per millimetre of the clipping library's integer plane.
constexpr double kScale = 10000.0;
// The largest coordinate (mm) put on that grid: the engine's own limit.
constexpr double kLargest = 1e7;

// How far (grid steps) the grown outline's corners may be moved when those lying nearly on one
// line or nearly on one another are dropped: a thousandth of a millimetre.
constexpr double kClean = 10.0;

using Int = ClipperLib::cInt;
using Wide = __int128;

ClipperLib::IntPoint ToGrid(const nest::SPoint& p)
{
    return {static_cast<Int>(std::llround(p.x * kScale)), static_cast<Int>(std::llround(p.y * kScale))};
}

nest::SPoint FromGrid(const ClipperLib::IntPoint& p)
{
    return {static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale};
}

// The dot product of a - o and b - o, exact.
Wide Dot(const ClipperLib::IntPoint& o, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b)
{
    return static_cast<Wide>(a.X - o.X) * (b.X - o.X) + static_cast<Wide>(a.Y - o.Y) * (b.Y - o.Y);
}

// The path without points on a straight run between their neighbours (exactly, on the grid).
ClipperLib::Path WithoutStraightRuns(const ClipperLib::Path& path)
{
    ClipperLib::Path out = path;
    bool dropped = true;
    while (dropped && out.size() > 3) {
        dropped = false;
        ClipperLib::Path kept;
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) {
            const ClipperLib::IntPoint& p = kept.empty() ? out[(i + n - 1) % n] : kept.back();
            const ClipperLib::IntPoint& q = out[i];
            const ClipperLib::IntPoint& r = out[(i + 1) % n];
            if (q == p || (path_geometry::Side(p, q, r) == 0 && Dot(q, p, r) < 0)) {
                dropped = true;
                continue;
            }
            kept.push_back(q);
        }
        if (kept.size() < 3)
            break;
        out = std::move(kept);
    }
    return out;
}

// The offset of a closed line takes a corner whose turn differs from a half turn by a sine under a
// grid step over the distance (a sliver's tip, a spike's) for a tip on the one side of the line and
// for a reflex corner on the other by the sign of that sine alone, which the few ten-thousandths of
// a millimetre of the turn decide: in the union of the two sides the reflex side's square can
// cancel the tip's, which then lies on the grown outline. What is lost lies within the distance of
// the tip. Corners that turn back to within this many grid steps over the distance are squared on
// their own (FoldSquares).
constexpr double kFoldSteps = 4.0;

// A square reaching `delta` (grid steps) each way from each corner of the closed paths that turns
// back (see kFoldSteps): it holds every point within `delta` of the tip.
ClipperLib::Paths FoldSquares(const ClipperLib::Paths& paths, double delta)
{
    const Int d = static_cast<Int>(std::ceil(delta));
    ClipperLib::Paths squares;
    for (const ClipperLib::Path& path : paths) {
        const size_t n = path.size();
        for (size_t i = 0; n >= 3 && i < n; ++i) {
            const ClipperLib::IntPoint &p = path[(i + n - 1) % n], &v = path[i], &q = path[(i + 1) % n];
            const double ax = static_cast<double>(v.X - p.X), ay = static_cast<double>(v.Y - p.Y);
            const double bx = static_cast<double>(q.X - v.X), by = static_cast<double>(q.Y - v.Y);
            if (ax * bx + ay * by >= 0.0 ||
                std::fabs(ax * by - ay * bx) * delta > kFoldSteps * std::hypot(ax, ay) * std::hypot(bx, by))
                continue;
            squares.push_back({{v.X - d, v.Y - d}, {v.X + d, v.Y - d}, {v.X + d, v.Y + d}, {v.X - d, v.Y + d}});
        }
    }
    return squares;
}

// The band within `delta` (grid steps) of every edge of the closed paths: the offset of each as a
// closed line, with the tips where it turns back (FoldSquares) united with that afterwards (in the
// offset's own union a tip's square would be cancelled as its own was).
ClipperLib::Paths Band(const ClipperLib::Paths& paths, double delta)
{
    ClipperLib::ClipperOffset offset(2.0);
    offset.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedLine);
    ClipperLib::Paths band;
    offset.Execute(band, delta);
    const ClipperLib::Paths squares = FoldSquares(paths, delta);
    if (squares.empty())
        return band;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(band, ClipperLib::ptSubject, true);
    clipper.AddPaths(squares, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return united;
}

// The outer contours of the band within `delta` (grid steps) of every edge of the closed paths.
// Strictly simple, a contour that would touch itself at a corner comes out as two (which costs
// time of the square of the points: only when the plain union touches itself).
ClipperLib::Paths OuterContoursOfBand(const ClipperLib::Paths& paths, double delta, bool strictly)
{
    ClipperLib::Paths band = Band(paths, delta);
    if (!strictly) {
        // Without the tree, whose nesting is found by testing contours inside one another: the
        // outer contours are those wound counter-clockwise.
        ClipperLib::Paths outer;
        for (ClipperLib::Path& contour : band)
            if (contour.size() >= 3 && ClipperLib::Orientation(contour))
                outer.push_back(std::move(contour));
        return outer;
    }
    ClipperLib::PolyTree tree;
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(band, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::Paths outer;
    for (const ClipperLib::PolyNode* node : tree.Childs)
        if (!node->IsHole() && node->Contour.size() >= 3)
            outer.push_back(node->Contour);
    return outer;
}

// Bounds of what growing an outline may cost, counted before any of it over the stops of the
// sweeps at the corners' heights (GrowthTooCostly). The union's sweep takes, at each stop, a step
// for every side of the band it meets and again for every corner there (each starts or ends a
// contour, which the library finds among those it meets); it sorts anew the edges that come within
// the band of one another between two stops (spikes meeting at one corner, the sides of a sliver),
// at worst in time of the square of their pairs. Growths at these bounds take about a second in an
// optimised build; an ordinary piece's asks for some ten thousand steps and pairs.
constexpr double kMostSweepSteps = 2.0e7;
constexpr double kMostNearPairsSquared = 1.0e11;
// The most corners a contour is made strictly simple with, a step whose time grows with their
// square.
constexpr size_t kMostStrictlySimple = 4096;

// Whether growing the closed paths by `delta` (grid steps) would cost more than the bounds above.
// What the count itself costs is bounded by the steps counted first.
bool GrowthTooCostly(const ClipperLib::Paths& paths, double delta)
{
    const Int d = static_cast<Int>(std::ceil(delta));
    struct Edge {
        ClipperLib::IntPoint a, b;
    };
    std::vector<Edge> edges;
    for (const ClipperLib::Path& path : paths)
        for (size_t i = 0; i < path.size(); ++i)
            edges.push_back({path[i], path[(i + 1) % path.size()]});
    std::vector<Int> stops;
    for (const Edge& e : edges)
        stops.push_back(e.a.Y);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    auto at = [&stops](Int v) {
        return static_cast<size_t>(std::lower_bound(stops.begin(), stops.end(), v) - stops.begin());
    };
    // The steps first, by differences: how many edges each stretch between two stops meets,
    // each edge reaching the distance beyond its ends and standing for both sides of its band.
    std::vector<double> meets(stops.size() + 1, 0.0);
    for (const Edge& e : edges) {
        meets[at(std::min(e.a.Y, e.b.Y) - d)] += 2.0;
        meets[at(std::max(e.a.Y, e.b.Y) + d)] -= 2.0;
    }
    std::vector<double> corners(stops.size(), 0.0);
    for (const Edge& e : edges)
        corners[at(e.a.Y)] += 1.0;
    double steps = 0.0, running = 0.0;
    for (size_t k = 0; k < stops.size(); ++k) {
        running += meets[k];
        steps += (1.0 + corners[k]) * (running + 1.0);
    }
    if (steps > kMostSweepSteps)
        return true;
    // Then, stretch by stretch between two stops, the pairs of edges whose reach across it
    // (their extent there, widened by the distance) overlaps; the squares of those counts
    // summed up to the bound.
    std::vector<size_t> order(edges.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto low = [&](size_t i) { return std::min(edges[i].a.Y, edges[i].b.Y) - d; };
    auto high = [&](size_t i) { return std::max(edges[i].a.Y, edges[i].b.Y) + d; };
    std::sort(order.begin(), order.end(), [&](size_t u, size_t v) { return low(u) < low(v); });
    std::vector<size_t> active;
    std::vector<std::pair<double, double>> reach;
    double pairs = 0.0;
    size_t next = 0;
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
        const double y0 = static_cast<double>(stops[k]), y1 = static_cast<double>(stops[k + 1]);
        std::erase_if(active, [&](size_t i) { return static_cast<double>(high(i)) <= y0; });
        while (next < order.size() && static_cast<double>(low(order[next])) < y1)
            active.push_back(order[next++]);
        reach.clear();
        for (const size_t i : active) {
            const Edge& e = edges[i];
            auto xAt = [&e](double y) {
                if (e.a.Y == e.b.Y)
                    return static_cast<double>(e.a.X);
                const double t =
                    std::clamp((y - static_cast<double>(e.a.Y)) / static_cast<double>(e.b.Y - e.a.Y), 0.0, 1.0);
                return static_cast<double>(e.a.X) + t * static_cast<double>(e.b.X - e.a.X);
            };
            const double u = xAt(y0), v = xAt(y1);
            reach.emplace_back(std::min(u, v) - static_cast<double>(d), std::max(u, v) + static_cast<double>(d));
        }
        std::sort(reach.begin(), reach.end());
        double here = 0.0;
        for (size_t r = 0; r < reach.size(); ++r)
            for (size_t q = r + 1; q < reach.size() && reach[q].first <= reach[r].second; ++q) {
                here += 1.0;
                if (here * here > kMostNearPairsSquared)
                    return true;
            }
        pairs += here * here;
        if (pairs > kMostNearPairsSquared)
            return true;
    }
    return false;
}

// The convex hull of the closed paths' points, each grown by a square of `delta` (grid steps):
// it holds every point within `delta` of them and all they enclose.
ClipperLib::Path GrownHull(const ClipperLib::Paths& paths, double delta)
{
    const Int d = static_cast<Int>(std::ceil(delta));
    ClipperLib::Path all;
    for (const ClipperLib::Path& path : paths)
        for (const ClipperLib::IntPoint& p : path)
            for (const Int dx : {-d, d})
                for (const Int dy : {-d, d})
                    all.push_back({p.X + dx, p.Y + dy});
    return path_geometry::ConvexHull(std::move(all));
}

// The outer contour of the band within `delta` (grid steps) of the closed paths, simple and
// counter-clockwise; their hull grown by `delta` where that cannot be had, or would take longer
// than any garment's piece (a damaged piece of thousands of teeth or spikes).
ClipperLib::Path GrowPaths(const ClipperLib::Paths& paths, double delta)
{
    if (GrowthTooCostly(paths, delta))
        return GrownHull(paths, delta);
    ClipperLib::Path grown;
    // The band of a connected outline is one part; should its outer contour touch itself where two
    // of its stretches just meet, a hair more growth joins them, and at last the contour is split
    // there and the attempt made once more (when the contour is small enough for that).
    size_t corners = 0;
    for (int attempt = 0; attempt < 3 && grown.empty(); ++attempt) {
        if (attempt == 2 && corners > kMostStrictlySimple)
            break;
        const ClipperLib::Paths outer = OuterContoursOfBand(paths, delta + 4.0 * attempt, attempt == 2);
        for (const ClipperLib::Path& contour : outer)
            corners = std::max(corners, contour.size());
        if (outer.size() != 1)
            continue;
        ClipperLib::Path contour = WithoutStraightRuns(outer.front());
        if (!ClipperLib::Orientation(contour))
            std::reverse(contour.begin(), contour.end());
        if (!path_geometry::IsSimplePath(contour))
            continue;
        // Corners closer than kClean to their neighbours, or to the line through them, are
        // dropped: the engine's own widening of an outline for the gap is not sure of itself on
        // edges a few ten-thousandths of a millimetre long, which the union leaves where offset
        // edges cross at a shallow angle. What is dropped moves the outline by at most kClean.
        ClipperLib::Path cleaned;
        ClipperLib::CleanPolygon(contour, cleaned, kClean);
        grown = cleaned.size() >= 3 && path_geometry::IsSimplePath(cleaned) ? std::move(cleaned) : std::move(contour);
    }
    if (grown.empty())
        grown = GrownHull(paths, delta);
    return grown;
}

} // namespace

nest::COutline GrowOutline(const nest::COutline& given, double distance, const nest::COutline& alsoHeld)
{
    ClipperLib::Paths paths;
    for (const nest::COutline* outline : {&given, &alsoHeld}) {
        ClipperLib::Path path;
        for (const nest::SPoint& p : *outline) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kLargest || std::fabs(p.y) > kLargest)
                return given;
            const ClipperLib::IntPoint q = ToGrid(p);
            if (path.empty() || path.back() != q)
                path.push_back(q);
        }
        while (path.size() > 1 && path.front() == path.back())
            path.pop_back();
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    if (paths.empty() || paths.front().size() < 3 || !(distance > 0))
        return given;
    // Two grid steps more than asked, for the offset's corners rounded to the grid, and as much as
    // the cleaning may move the outline inward.
    const double delta = std::ceil(distance * kScale) + 2 + kClean;
    ClipperLib::Path grown = GrowPaths({paths.front()}, delta);
    // The other path is grown with it only where it reaches out of that (a spike of the cutting
    // line, which the region does not hold): growing both costs about three times as much.
    if (paths.size() > 1 && std::any_of(paths.back().begin(), paths.back().end(), [&](const auto& p) {
            return ClipperLib::PointInPolygon(p, grown) != 1;
        }))
        grown = GrowPaths(paths, delta);
    nest::COutline out;
    out.reserve(grown.size());
    for (const ClipperLib::IntPoint& p : grown)
        out.push_back(FromGrid(p));
    return out;
}

// The points within half the allowance of a simpler outline are dropped (Douglas-Peucker); every
// point dropped lies within that half of what is left, so what is left grown by the half holds
// the outline, and its corners (mitred, or cut across where sharp) reach at most the allowance
// (and the growth's rounding to its grid).
nest::COutline SimplifyOutlineOutward(const nest::COutline& outline, double allowance)
{
    const size_t n = outline.size();
    if (n < 4)
        return outline;
    const double half = allowance / 2;
    // Split at the point farthest from the first, so the two halves are simplified on their own.
    size_t far = 0;
    double farDistance = -1;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::hypot(outline[i].x - outline[0].x, outline[i].y - outline[0].y);
        if (d > farDistance) {
            farDistance = d;
            far = i;
        }
    }
    std::vector<char> keep(n, 0);
    keep[0] = keep[far] = 1;
    // An outline that would take too long to simplify is kept as it is.
    if (!path_geometry::DouglasPeucker(outline, 0, far, half, keep) ||
        !path_geometry::DouglasPeucker(outline, far, n, half, keep))
        return outline;
    nest::COutline kept;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(outline[i]);
    if (kept.size() < 3)
        return outline;
    const nest::COutline grown = GrowOutline(kept, half);
    // Cut to the outline's own box: it holds the outline still, and reaches no farther along or
    // across than the outline did, but for a grid step (a piece that fits the strip with a
    // thousandth of a millimetre to spare still fits it simplified).
    ClipperLib::Path box(4), path;
    {
        Int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (size_t i = 0; i < n; ++i) {
            const ClipperLib::IntPoint q = ToGrid(outline[i]);
            x0 = i == 0 ? q.X : std::min(x0, q.X), x1 = i == 0 ? q.X : std::max(x1, q.X);
            y0 = i == 0 ? q.Y : std::min(y0, q.Y), y1 = i == 0 ? q.Y : std::max(y1, q.Y);
        }
        // A grid step wider either way: the corners the cut makes are rounded to the grid.
        box = {{x0 - 1, y0 - 1}, {x1 + 1, y0 - 1}, {x1 + 1, y1 + 1}, {x0 - 1, y1 + 1}};
    }
    for (const nest::SPoint& p : grown)
        path.push_back(ToGrid(p));
    ClipperLib::Clipper clipper;
    clipper.AddPath(path, ClipperLib::ptSubject, true);
    clipper.AddPath(box, ClipperLib::ptClip, true);
    ClipperLib::Paths cut;
    if (!clipper.Execute(ClipperLib::ctIntersection, cut, ClipperLib::pftNonZero, ClipperLib::pftNonZero) ||
        cut.size() != 1)
        return grown;
    ClipperLib::Path contour = WithoutStraightRuns(cut.front());
    if (!ClipperLib::Orientation(contour))
        std::reverse(contour.begin(), contour.end());
    if (contour.size() < 3 || !path_geometry::IsSimplePath(contour))
        return grown;
    nest::COutline out;
    out.reserve(contour.size());
    for (const ClipperLib::IntPoint& q : contour)
        out.push_back(FromGrid(q));
    return out;
}
