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

Wide Cross(const ClipperLib::IntPoint& o, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b)
{
    return static_cast<Wide>(a.X - o.X) * (b.Y - o.Y) - static_cast<Wide>(a.Y - o.Y) * (b.X - o.X);
}

Wide Dot(const ClipperLib::IntPoint& o, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b)
{
    return static_cast<Wide>(a.X - o.X) * (b.X - o.X) + static_cast<Wide>(a.Y - o.Y) * (b.Y - o.Y);
}

int Sign(Wide v)
{
    return (v > 0) - (v < 0);
}

// Whether q, on the line through a and b, lies on the closed segment ab.
bool OnSegment(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& q)
{
    return std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= q.Y &&
           q.Y <= std::max(a.Y, b.Y);
}

// Whether the closed segments ab and cd share a point.
bool SegmentsTouch(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c,
                   const ClipperLib::IntPoint& d)
{
    const int o1 = Sign(Cross(a, b, c)), o2 = Sign(Cross(a, b, d));
    const int o3 = Sign(Cross(c, d, a)), o4 = Sign(Cross(c, d, b));
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a)) ||
           (o4 == 0 && OnSegment(c, d, b));
}

// Whether the closed path on the grid is simple (see IsSimpleOutline). The edges are swept along
// x: each is tested against those whose x range it shares, so an outline that few vertical lines
// cross many times costs little more than its length.
bool IsSimplePath(const ClipperLib::Path& path)
{
    const size_t n = path.size();
    if (n < 3)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (path[i] == path[(i + 1) % n])
            return false;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    auto lowX = [&](size_t i) { return std::min(path[i].X, path[(i + 1) % n].X); };
    auto highX = [&](size_t i) { return std::max(path[i].X, path[(i + 1) % n].X); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lowX(a) < lowX(b); });
    std::vector<size_t> active;
    for (const size_t i : order) {
        const Int x = lowX(i);
        std::erase_if(active, [&](size_t j) { return highX(j) < x; });
        const ClipperLib::IntPoint& a = path[i];
        const ClipperLib::IntPoint& b = path[(i + 1) % n];
        const Int y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
        for (const size_t j : active) {
            const ClipperLib::IntPoint& c = path[j];
            const ClipperLib::IntPoint& d = path[(j + 1) % n];
            if (std::max(c.Y, d.Y) < y0 || std::min(c.Y, d.Y) > y1)
                continue;
            if ((i + 1) % n == j) {
                // b == c: they meet there only, unless d runs back along ab.
                if (Cross(a, b, d) == 0 && Dot(b, a, d) > 0)
                    return false;
            } else if ((j + 1) % n == i) {
                // d == a: likewise.
                if (Cross(c, d, b) == 0 && Dot(a, c, b) > 0)
                    return false;
            } else if (SegmentsTouch(a, b, c, d)) {
                return false;
            }
        }
        active.push_back(i);
    }
    return true;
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
            if (q == p || (Cross(p, q, r) == 0 && Dot(q, p, r) < 0)) {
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

// The convex hull of the points, counter-clockwise, without points on its edges.
ClipperLib::Path Hull(ClipperLib::Path points)
{
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    ClipperLib::Path hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The outer contours of the band within `delta` (grid steps) of every edge of the closed paths.
// Strictly simple, a contour that would touch itself at a corner comes out as two (which costs
// time of the square of the points: only when the plain union touches itself).
ClipperLib::Paths OuterContoursOfBand(const ClipperLib::Paths& paths, double delta, bool strictly)
{
    ClipperLib::ClipperOffset offset(2.0);
    offset.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedLine);
    ClipperLib::PolyTree tree;
    if (strictly) {
        ClipperLib::Paths band;
        offset.Execute(band, delta);
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(true);
        clipper.AddPaths(band, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    } else {
        // Without the tree, whose nesting is found by testing contours inside one another: the
        // outer contours are those wound counter-clockwise.
        ClipperLib::Paths band;
        offset.Execute(band, delta);
        ClipperLib::Paths outer;
        for (ClipperLib::Path& contour : band)
            if (contour.size() >= 3 && ClipperLib::Orientation(contour))
                outer.push_back(std::move(contour));
        return outer;
    }
    ClipperLib::Paths outer;
    for (const ClipperLib::PolyNode* node : tree.Childs)
        if (!node->IsHole() && node->Contour.size() >= 3)
            outer.push_back(node->Contour);
    return outer;
}

// The outer contour of the band within `delta` (grid steps) of the closed paths, simple and
// counter-clockwise; their hull where that cannot be had.
ClipperLib::Path GrowPaths(const ClipperLib::Paths& paths, double delta)
{
    ClipperLib::Path grown;
    // The band of a connected outline is one part; should its outer contour touch itself where two
    // of its stretches just meet, a hair more growth joins them, and at last the contour is split
    // there and the attempt made once more.
    for (int attempt = 0; attempt < 3 && grown.empty(); ++attempt) {
        const ClipperLib::Paths outer = OuterContoursOfBand(paths, delta + 4.0 * attempt, attempt == 2);
        if (outer.size() != 1)
            continue;
        ClipperLib::Path contour = WithoutStraightRuns(outer.front());
        if (!ClipperLib::Orientation(contour))
            std::reverse(contour.begin(), contour.end());
        if (!IsSimplePath(contour))
            continue;
        // Corners closer than kClean to their neighbours, or to the line through them, are
        // dropped: the engine's own widening of an outline for the gap is not sure of itself on
        // edges a few ten-thousandths of a millimetre long, which the union leaves where offset
        // edges cross at a shallow angle. What is dropped moves the outline by at most kClean.
        ClipperLib::Path cleaned;
        ClipperLib::CleanPolygon(contour, cleaned, kClean);
        grown = cleaned.size() >= 3 && IsSimplePath(cleaned) ? std::move(cleaned) : std::move(contour);
    }
    if (grown.empty()) {
        // Every point of the band, and so of the outline grown, lies within their hull.
        const ClipperLib::Paths outer = OuterContoursOfBand(paths, delta, true);
        ClipperLib::Path all;
        for (const ClipperLib::Path& contour : outer)
            all.insert(all.end(), contour.begin(), contour.end());
        // The paths' own points, each grown by a square of the distance, hold the band too.
        const Int d = static_cast<Int>(delta);
        for (const ClipperLib::Path& path : paths)
            for (const ClipperLib::IntPoint& p : path)
                for (const Int dx : {-d, d})
                    for (const Int dy : {-d, d})
                        all.push_back({p.X + dx, p.Y + dy});
        grown = Hull(std::move(all));
    }
    return grown;
}

} // namespace

bool IsSimpleOutline(const nest::COutline& outline)
{
    ClipperLib::Path path;
    for (const nest::SPoint& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kLargest || std::fabs(p.y) > kLargest)
            return false;
        path.push_back(ToGrid(p));
    }
    return IsSimplePath(path);
}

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

namespace {

double Cross(const nest::SPoint& o, const nest::SPoint& a, const nest::SPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Douglas-Peucker on the closed outline's points first..last (indices into `in`), keeping those
// farther than tol from the chord.
void DouglasPeucker(const nest::COutline& in, size_t first, size_t last, double tol, std::vector<char>& keep)
{
    if (last <= first + 1)
        return;
    const nest::SPoint a = in[first], b = in[last % in.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double worst = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = len > 0 ? std::fabs(Cross(a, b, in[i])) / len : std::hypot(in[i].x - a.x, in[i].y - a.y);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst <= tol)
        return;
    keep[at] = 1;
    DouglasPeucker(in, first, at, tol, keep);
    DouglasPeucker(in, at, last, tol, keep);
}

} // namespace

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
    DouglasPeucker(outline, 0, far, half, keep);
    DouglasPeucker(outline, far, n, half, keep);
    nest::COutline kept;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(outline[i]);
    if (kept.size() < 3)
        return outline;
    return GrowOutline(kept, half);
}
