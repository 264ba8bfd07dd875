// The geometry steps the outline operations share: whether a closed path is simple, the convex
// hull of points, the simplification of a path (Douglas-Peucker), and the step of rounding of a
// float at a magnitude. One home for each, so that every caller tests and simplifies alike.
//
// Paths on an integer grid are any vector of points with members X and Y of a signed 64-bit type
// (the polygon clipping library's IntPoint, PathGeometry's GridPoint); the tests on them are exact.
// The simplification takes any points with members x and y.
#pragma once

#include "base/FloatPoint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace path_geometry {

// A point of an integer grid, for paths the callers hold in no such type of their own.
struct GridPoint {
    int64_t X = 0, Y = 0;
    GridPoint() = default;
    GridPoint(int64_t x, int64_t y) : X(x), Y(y) {}
    bool operator==(const GridPoint& o) const { return X == o.X && Y == o.Y; }
};

// The spacing of floats about the given magnitude (millimetres): points that far from the origin
// lie no closer together, and a curve sampled there strays from its chords by about as much.
double FloatStepAt(double magnitude);

// Orientation of r against the line p-q: 1 left, -1 right, 0 on it (exact).
template <typename Point> int Side(const Point& p, const Point& q, const Point& r)
{
    const __int128 v = static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

namespace detail {

template <typename Point> bool Within(const Point& p, const Point& q, const Point& r)
{
    return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
           r.Y <= std::max(p.Y, q.Y);
}

// Whether segments p0-p1 and q0-q1 share a point.
template <typename Point> bool SegmentsTouch(const Point& p0, const Point& p1, const Point& q0, const Point& q1)
{
    const int a = Side(p0, p1, q0), b = Side(p0, p1, q1), c = Side(q0, q1, p0), d = Side(q0, q1, p1);
    if (a * b < 0 && c * d < 0)
        return true;
    return (a == 0 && Within(p0, p1, q0)) || (b == 0 && Within(p0, p1, q1)) || (c == 0 && Within(q0, q1, p0)) ||
           (d == 0 && Within(q0, q1, p1));
}

// Whether r lies within half a grid step of the segment p-q (ends included): nearer than that, a
// corner and a side the grid holds apart may meet once the grid is turned into another.
template <typename Point> bool Near(const Point& r, const Point& p, const Point& q)
{
    const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
    const double rx = static_cast<double>(r.X - p.X), ry = static_cast<double>(r.Y - p.Y);
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp((rx * dx + ry * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(rx - t * dx, ry - t * dy) < 0.5;
}

} // namespace detail

// Whether the closed path on a grid (no point repeated in a row, at least three) is simple: no two
// of its steps meet, nor come within half a grid step of each other, but neighbours at their common
// corner (which may not run back over each other). The steps are sorted into cells of a grid about
// as fine as a step is long, each into the cells it passes through, and only steps that share a
// cell are tested: about linear in the steps. A path whose steps crowd into few cells (more tests
// than a few dozen a step) is not shown simple: false, as for one that is not.
template <typename Path> bool IsSimplePath(const Path& path)
{
    using Point = typename Path::value_type;
    const size_t n = path.size();
    if (n < 3 || n >= UINT32_MAX)
        return false;
    auto x0 = path[0].X, y0 = path[0].Y, x1 = x0, y1 = y0;
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point &p = path[i], &q = path[(i + 1) % n];
        if (p.X == q.X && p.Y == q.Y)
            return false;
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
        total += std::hypot(static_cast<double>(q.X - p.X), static_cast<double>(q.Y - p.Y));
    }
    const double cellSize = std::max(1.0, 2.0 * total / static_cast<double>(n));
    const double spanX = static_cast<double>(x1 - x0), spanY = static_cast<double>(y1 - y0);
    // At most about 4n cells either way keep the table small for a long thin path.
    const double cell = std::max({cellSize, spanX / (4.0 * static_cast<double>(n)), spanY / (4.0 * static_cast<double>(n))});
    const auto cols = static_cast<int64_t>(spanX / cell) + 1;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;
    cells.reserve(2 * n);
    auto column = [&](double x) { return static_cast<int64_t>((x - static_cast<double>(x0)) / cell); };
    auto row = [&](double y) { return static_cast<int64_t>((y - static_cast<double>(y0)) / cell); };
    uint64_t tests = 0;
    const uint64_t mostTests = 64 * static_cast<uint64_t>(n) + (uint64_t{1} << 20);
    // Tests step i against the steps filed in the cell and files it there; false when they meet.
    auto file = [&](size_t i, int64_t r, int64_t c) {
        std::vector<uint32_t>& bucket = cells[r * cols + c];
        if (!bucket.empty() && bucket.back() == i)
            return true;
        const Point &p = path[i], &q = path[(i + 1) % n];
        for (uint32_t j : bucket) {
            if (++tests > mostTests)
                return false;
            const size_t gap = (i > j) ? i - j : j - i;
            const Point &s = path[j], &t = path[(j + 1) % n];
            if (gap == 1 || gap == n - 1) {
                // Neighbours share one corner: they may not run back over each other.
                const bool atP = (gap == 1) == (i > j);
                const Point& shared = atP ? p : q;
                const Point& mine = atP ? q : p;
                const Point& theirs = (shared.X == s.X && shared.Y == s.Y) ? t : s;
                if (Side(shared, mine, theirs) == 0 &&
                    (static_cast<__int128>(mine.X - shared.X) * (theirs.X - shared.X) +
                         static_cast<__int128>(mine.Y - shared.Y) * (theirs.Y - shared.Y) >
                     0))
                    return false;
                continue;
            }
            if (detail::SegmentsTouch(p, q, s, t) || detail::Near(p, s, t) || detail::Near(q, s, t) ||
                detail::Near(s, p, q) || detail::Near(t, p, q))
                return false;
        }
        bucket.push_back(static_cast<uint32_t>(i));
        return true;
    };
    for (size_t i = 0; i < n; ++i) {
        const Point &p = path[i], &q = path[(i + 1) % n];
        const double px = static_cast<double>(p.X), py = static_cast<double>(p.Y);
        const double qx = static_cast<double>(q.X), qy = static_cast<double>(q.Y);
        const int64_t ra = row(std::min(py, qy) - 1.0), rb = row(std::max(py, qy) + 1.0);
        const int64_t ca = column(std::min(px, qx) - 1.0), cb = column(std::max(px, qx) + 1.0);
        // Column by column, the rows the step crosses there (a grid step more either way, so
        // that rounding loses no cell).
        for (int64_t c = ca; c <= cb; ++c) {
            int64_t r0 = ra, r1 = rb;
            if (px != qx) {
                const double xa = std::max(std::min(px, qx), static_cast<double>(x0) + static_cast<double>(c) * cell);
                const double xb = std::min(std::max(px, qx), static_cast<double>(x0) + static_cast<double>(c + 1) * cell);
                const double ya = py + (xa - px) * (qy - py) / (qx - px), yb = py + (xb - px) * (qy - py) / (qx - px);
                r0 = std::max(ra, row(std::min(ya, yb) - 1.0));
                r1 = std::min(rb, row(std::max(ya, yb) + 1.0));
            }
            for (int64_t r = r0; r <= r1; ++r)
                if (!file(i, r, c))
                    return false;
        }
    }
    return true;
}

// Whether the closed path of floats is simple, as IsSimplePath, tested on the floats themselves:
// each is put exactly (to 2^-30 mm) on a grid. A path with a point that is no number is not shown
// simple; one with a point beyond 2^32 mm (graded past any garment) is tested in doubles. Points
// repeated in a row count as one.
bool IsSimpleFloatPath(const std::vector<FloatPoint>& path);

// The convex hull of the points, counter-clockwise, without corners on its sides; fewer than three
// corners when the points lie on one line.
template <typename Path> Path ConvexHull(Path points)
{
    using Point = typename Path::value_type;
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const Point& a, const Point& b) { return a.X == b.X && a.Y == b.Y; }),
                 points.end());
    if (points.size() < 3)
        return points;
    Path hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Side(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Side(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Douglas-Peucker: marks in `keep` (one entry a point of `path`) the points between `first` and
// `last` (indices taken round a closed path: `last` may be path.size() for its first point again)
// that lie farther than the tolerance from the chord between the points kept either side of them,
// measured to the chord as a segment (a point beyond its ends, as on a path turning back on itself,
// by its distance to the nearer end), so that every point left out lies within the tolerance of
// what is kept. Neither end is marked here. Returns false, marking nothing more, when the path
// would take far more than its points times their logarithm (a damaged curve that splits a point at
// a time): the caller keeps it whole.
template <typename Point>
bool DouglasPeucker(const std::vector<Point>& path, size_t first, size_t last, double tolerance, std::vector<char>& keep)
{
    const size_t n = path.size();
    if (n == 0 || last <= first + 1)
        return true;
    auto at = [&path, n](size_t i) -> const Point& { return path[i % n]; };
    std::vector<char> marked(keep.size(), 0);
    std::vector<std::pair<size_t, size_t>> spans{{first, last}};
    uint64_t work = 0;
    const uint64_t mostWork = 64 * static_cast<uint64_t>(last - first) + (uint64_t{1} << 20);
    while (!spans.empty()) {
        if (work > mostWork)
            return false;
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b <= a + 1)
            continue;
        const double ax = at(a).x, ay = at(a).y;
        const double cx = static_cast<double>(at(b).x) - ax, cy = static_cast<double>(at(b).y) - ay;
        const double length = std::hypot(cx, cy);
        double worst = -1.0;
        size_t worstAt = a;
        work += b - a;
        for (size_t i = a + 1; i < b; ++i) {
            const double dx = static_cast<double>(at(i).x) - ax, dy = static_cast<double>(at(i).y) - ay;
            double off = 0.0;
            if (!(length > 0.0))
                off = std::hypot(dx, dy);
            else {
                const double t = (dx * cx + dy * cy) / (length * length);
                off = t < 0.0   ? std::hypot(dx, dy)
                      : t > 1.0 ? std::hypot(static_cast<double>(at(i).x) - at(b).x, static_cast<double>(at(i).y) - at(b).y)
                                : std::fabs(cx * dy - cy * dx) / length;
            }
            if (off > worst) {
                worst = off;
                worstAt = i;
            }
        }
        if (worst > tolerance) {
            marked[worstAt % n] = 1;
            spans.push_back({a, worstAt});
            spans.push_back({worstAt, b});
        }
    }
    for (size_t i = 0; i < marked.size() && i < keep.size(); ++i)
        if (marked[i])
            keep[i] = 1;
    return true;
}

// The open path with the points dropped that DouglasPeucker leaves out; its ends are always kept,
// and so is a spike's tip. A path that would take too long is kept whole.
template <typename Point> std::vector<Point> Simplified(const std::vector<Point>& path, double tolerance)
{
    const size_t n = path.size();
    if (n < 3)
        return path;
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    if (!DouglasPeucker(path, 0, n - 1, tolerance, keep))
        return path;
    std::vector<Point> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(path[i]);
    return out;
}

} // namespace path_geometry
