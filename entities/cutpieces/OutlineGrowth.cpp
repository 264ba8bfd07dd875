#include "cutpieces/OutlineGrowth.h"

#include "Rgn.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

// The grown area is the union of each edge's sum with the box (the edge swept over the box). Some
// segments of those sums' boundaries lie within it and hold its boundary, so the boundary of the
// face outside them (the segments split at every crossing and traced around from the lowest point,
// always turning the furthest outward) is the grown outline, with any pocket the growth closes off
// filled.
//
// Everything is exact: the points are integers, a crossing a fraction of integers; only the traced
// corners are rounded back to the grid at the end.

namespace {

using Wide = __int128;

struct GridPoint {
    int64_t x, y;
};

GridPoint operator-(GridPoint a, GridPoint b)
{
    return {a.x - b.x, a.y - b.y};
}
GridPoint operator+(GridPoint a, GridPoint b)
{
    return {a.x + b.x, a.y + b.y};
}
bool operator==(GridPoint a, GridPoint b)
{
    return a.x == b.x && a.y == b.y;
}
int64_t Cross(GridPoint a, GridPoint b)
{
    return a.x * b.y - a.y * b.x;
}
int64_t Dot(GridPoint a, GridPoint b)
{
    return a.x * b.x + a.y * b.y;
}

// A point (x / d, y / d), d > 0, in lowest terms, so that equal points compare equal.
struct ExactPoint {
    Wide x, y, d;
    friend bool operator<(const ExactPoint& a, const ExactPoint& b)
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.d < b.d;
    }
};

Wide Abs(Wide v)
{
    return v < 0 ? -v : v;
}

Wide Gcd(Wide a, Wide b)
{
    a = Abs(a);
    b = Abs(b);
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

ExactPoint Reduced(Wide x, Wide y, Wide d)
{
    if (d < 0) {
        x = -x;
        y = -y;
        d = -d;
    }
    const Wide g = Gcd(Gcd(x, y), d);
    if (g > 1) {
        x /= g;
        y /= g;
        d /= g;
    }
    return {x, y, d};
}

ExactPoint Exact(GridPoint p)
{
    return {p.x, p.y, 1};
}

// n / d rounded to the nearest integer (halves up), d > 0.
int64_t RoundedQuotient(Wide n, Wide d)
{
    const Wide twice = 2 * n + d, den = 2 * d;
    Wide q = twice / den;
    if (twice % den != 0 && twice < 0)
        --q;
    return static_cast<int64_t>(q);
}

struct Segment {
    GridPoint a, b;
};

// A point where a segment is split: at t = tn / td (td > 0) of the way from its start.
struct Split {
    int64_t tn, td;
    ExactPoint at;
};

struct Way {
    int to;
    GridPoint dir;
};

// Counter-clockwise angle order from the +x direction.
bool AngleBefore(GridPoint a, GridPoint b)
{
    const bool lowerA = a.y < 0 || (a.y == 0 && a.x < 0), lowerB = b.y < 0 || (b.y == 0 && b.x < 0);
    if (lowerA != lowerB)
        return !lowerA;
    return Cross(a, b) > 0;
}

// Work limits for damaged pieces: far beyond any garment piece's outline.
constexpr size_t kMaxPoints = 20000;
constexpr long long kMaxPairTests = 40000000;
constexpr size_t kMaxSplits = 1000000;
// The grown points stay within twice the region grid's range, so every product below fits.
constexpr int64_t kMaxGrown = 2LL * CRgn::kMaxCoord;

std::vector<CPoint> Closed(const std::vector<GridPoint>& ring)
{
    std::vector<CPoint> out;
    out.reserve(ring.size() + 1);
    for (const GridPoint& p : ring)
        out.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    out.push_back(out.front());
    return out;
}

std::vector<CPoint> GrownBox(const std::vector<GridPoint>& pts, int64_t hx, int64_t hy)
{
    int64_t x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const GridPoint& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Closed({{x0 - hx, y0 - hy}, {x1 + hx, y0 - hy}, {x1 + hx, y1 + hy}, {x0 - hx, y1 + hy}});
}

// Segments that lie within the grown area and hold its boundary. An edge's sum with the box is the
// hull of the edge moved to the box corners farthest along either of its normals and of the boxes
// about its ends; the grown area is the union of those sums. Where two edges meet with the same
// farthest corners, each one's part of the box about the point they share lies within the other's
// sum, so the box is needed only where the farthest corners change. This holds for an outline in
// either direction, also one that crosses itself.
std::vector<Segment> SumSegments(const std::vector<GridPoint>& pts, int64_t hx, int64_t hy)
{
    // The box's corners counter-clockwise, and the one farthest along a normal: the quadrants of
    // the normal, each closed at its start. The corner farthest along the other normal is the
    // opposite one.
    const GridPoint box[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    auto farthest = [](GridPoint d) {
        const int64_t nx = d.y, ny = -d.x;
        if (nx > 0 && ny >= 0)
            return 2;
        if (nx <= 0 && ny > 0)
            return 3;
        if (nx < 0 && ny <= 0)
            return 0;
        return 1;
    };
    std::vector<Segment> segments;
    auto add = [&segments](GridPoint a, GridPoint b) {
        if (!(a == b))
            segments.push_back({a, b});
    };
    const size_t n = pts.size();
    segments.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) {
        const GridPoint p = pts[i], q = pts[(i + 1) % n], r = pts[(i + 2) % n];
        const int k = farthest(q - p);
        add(p + box[k], q + box[k]);
        add(p + box[(k + 2) % 4], q + box[(k + 2) % 4]);
        if (farthest(r - q) != k)
            for (int j = 0; j < 4; ++j)
                add(q + box[j], q + box[(j + 1) % 4]);
    }
    return segments;
}

} // namespace

std::vector<CPoint> GrowOutlineByBox(const std::vector<CPoint>& outline, int halfX, int halfY)
{
    if (halfX < 0 || halfY < 0 || (halfX == 0 && halfY == 0) || halfX > CRgn::kMaxCoord || halfY > CRgn::kMaxCoord)
        return {};
    std::vector<GridPoint> pts;
    for (const CPoint& c : outline) {
        if (c.x < -CRgn::kMaxCoord || c.x > CRgn::kMaxCoord || c.y < -CRgn::kMaxCoord || c.y > CRgn::kMaxCoord)
            return {};
        const GridPoint p{c.x, c.y};
        if (pts.empty() || !(pts.back() == p))
            pts.push_back(p);
    }
    while (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    if (pts.size() < 3)
        return {};
    int64_t area = 0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        area += Cross(pts[j], pts[i]);
    if (area == 0)
        return {};
    const int64_t hx = halfX, hy = halfY;
    if (pts.size() > kMaxPoints)
        return GrownBox(pts, hx, hy);
    for (const GridPoint& p : pts)
        if (std::max(std::abs(p.x) + hx, std::abs(p.y) + hy) > kMaxGrown)
            return {};

    const std::vector<Segment> segments = SumSegments(pts, hx, hy);
    const size_t count = segments.size();

    // Every segment split wherever another meets it (crossing, touching or running along it), the
    // splits of all segments in one list.
    struct Cut {
        size_t segment;
        Split split;
    };
    std::vector<Cut> cuts;
    cuts.reserve(3 * count);
    for (size_t i = 0; i < count; ++i) {
        cuts.push_back({i, {0, 1, Exact(segments[i].a)}});
        cuts.push_back({i, {1, 1, Exact(segments[i].b)}});
    }
    struct Box {
        int64_t x0, y0, x1, y1;
    };
    std::vector<Box> boxes(count);
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        boxes[i] = {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].x0 < boxes[b].x0; });
    long long tests = 0;
    for (size_t oi = 0; oi < count; ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < count && boxes[order[oj]].x0 <= boxes[i].x1; ++oj) {
            const size_t j = order[oj];
            if (++tests > kMaxPairTests || cuts.size() > kMaxSplits)
                return GrownBox(pts, hx, hy);
            if (boxes[j].y0 > boxes[i].y1 || boxes[i].y0 > boxes[j].y1)
                continue;
            const GridPoint p = segments[i].a, d = segments[i].b - p;
            const GridPoint q = segments[j].a, e = segments[j].b - q;
            const GridPoint w = q - p;
            int64_t den = Cross(d, e);
            if (den != 0) {
                int64_t tn = Cross(w, e), sn = Cross(w, d);
                if (den < 0) {
                    den = -den;
                    tn = -tn;
                    sn = -sn;
                }
                if (tn < 0 || tn > den || sn < 0 || sn > den)
                    continue;
                // Most meetings are at an end of both (the segments about a corner), which splits
                // neither; a meeting at an end of one is that end, exact without reducing.
                const bool endI = tn == 0 || tn == den, endJ = sn == 0 || sn == den;
                if (endI && endJ)
                    continue;
                const ExactPoint at = tn == 0     ? Exact(p)
                                      : tn == den ? Exact(segments[i].b)
                                      : sn == 0   ? Exact(q)
                                      : sn == den ? Exact(segments[j].b)
                                                  : Reduced(Wide{p.x} * den + Wide{tn} * d.x,
                                                            Wide{p.y} * den + Wide{tn} * d.y, Wide{den});
                if (!endI)
                    cuts.push_back({i, {tn, den, at}});
                if (!endJ)
                    cuts.push_back({j, {sn, den, at}});
            } else if (Cross(w, d) == 0) {
                // Along one line: each is split at the other's ends that lie inside it.
                const int64_t dd = Dot(d, d), ee = Dot(e, e);
                for (const GridPoint& end : {segments[j].a, segments[j].b})
                    if (const int64_t t = Dot(end - p, d); t > 0 && t < dd)
                        cuts.push_back({i, {t, dd, Exact(end)}});
                for (const GridPoint& end : {segments[i].a, segments[i].b})
                    if (const int64_t t = Dot(end - q, e); t > 0 && t < ee)
                        cuts.push_back({j, {t, ee, Exact(end)}});
            }
        }
    }

    // Each segment's splits in order along it; one id per distinct point.
    {
        // By segment (counted into place), then along each, which holds a few.
        std::vector<size_t> place(count + 1, 0);
        for (const Cut& c : cuts)
            ++place[c.segment + 1];
        for (size_t i = 0; i < count; ++i)
            place[i + 1] += place[i];
        std::vector<Cut> bySegment(cuts.size());
        for (const Cut& c : cuts)
            bySegment[place[c.segment]++] = c;
        cuts = std::move(bySegment);
        for (size_t k = 0; k < cuts.size();) {
            size_t end = k + 1;
            while (end < cuts.size() && cuts[end].segment == cuts[k].segment)
                ++end;
            std::sort(cuts.begin() + static_cast<std::ptrdiff_t>(k), cuts.begin() + static_cast<std::ptrdiff_t>(end),
                      [](const Cut& a, const Cut& b) {
                          return Wide{a.split.tn} * b.split.td < Wide{b.split.tn} * a.split.td;
                      });
            k = end;
        }
    }
    std::vector<uint32_t> byPoint(cuts.size());
    for (size_t k = 0; k < cuts.size(); ++k)
        byPoint[k] = static_cast<uint32_t>(k);
    std::sort(byPoint.begin(), byPoint.end(),
              [&](uint32_t a, uint32_t b) { return cuts[a].split.at < cuts[b].split.at; });
    std::vector<int> idOfCut(cuts.size());
    std::vector<ExactPoint> points;
    for (size_t k = 0; k < byPoint.size(); ++k) {
        const ExactPoint& p = cuts[byPoint[k]].split.at;
        if (points.empty() || points.back() < p)
            points.push_back(p);
        idOfCut[byPoint[k]] = static_cast<int>(points.size()) - 1;
    }

    // The pieces between the splits, each once, as ways out of the points they join.
    struct Piece {
        int lo, hi;
        int from, to;
        GridPoint dir;
    };
    std::vector<Piece> pieces;
    pieces.reserve(cuts.size());
    for (size_t k = 0; k < cuts.size();) {
        const size_t segment = cuts[k].segment;
        const GridPoint d = segments[segment].b - segments[segment].a;
        int last = idOfCut[k];
        for (++k; k < cuts.size() && cuts[k].segment == segment; ++k) {
            const int id = idOfCut[k];
            if (id == last)
                continue;
            pieces.push_back({std::min(last, id), std::max(last, id), last, id, d});
            last = id;
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; });
    pieces.erase(std::unique(pieces.begin(), pieces.end(),
                             [](const Piece& a, const Piece& b) { return a.lo == b.lo && a.hi == b.hi; }),
                 pieces.end());
    // The ways out of each point, point by point: those of point v from first[v] to first[v + 1].
    std::vector<size_t> first(points.size() + 1, 0);
    for (const Piece& piece : pieces) {
        ++first[static_cast<size_t>(piece.from) + 1];
        ++first[static_cast<size_t>(piece.to) + 1];
    }
    for (size_t v = 0; v < points.size(); ++v)
        first[v + 1] += first[v];
    std::vector<Way> allWays(2 * pieces.size());
    {
        std::vector<size_t> fill(first.begin(), first.end() - 1);
        for (const Piece& piece : pieces) {
            allWays[fill[static_cast<size_t>(piece.from)]++] = {piece.to, piece.dir};
            allWays[fill[static_cast<size_t>(piece.to)]++] = {piece.from, {-piece.dir.x, -piece.dir.y}};
        }
    }
    for (size_t v = 0; v < points.size(); ++v)
        std::sort(allWays.begin() + static_cast<std::ptrdiff_t>(first[v]),
                  allWays.begin() + static_cast<std::ptrdiff_t>(first[v + 1]),
                  [](const Way& a, const Way& b) { return AngleBefore(a.dir, b.dir); });
    auto waysOf = [&](int v) {
        const size_t k = static_cast<size_t>(v);
        return std::pair{allWays.data() + first[k], first[k + 1] - first[k]};
    };

    // The lowest point (of the lowest, the leftmost) is a segment's end and lies on the outer
    // boundary, which leaves it at the smallest angle with the outside on the right. From there,
    // at each point the way next counter-clockwise from the way back keeps the outside on the right.
    int start = -1;
    for (size_t v = 0; v < points.size(); ++v) {
        const ExactPoint& p = points[v];
        if (p.d != 1 || first[v] == first[v + 1])
            continue;
        if (start < 0 || p.y < points[static_cast<size_t>(start)].y ||
            (p.y == points[static_cast<size_t>(start)].y && p.x < points[static_cast<size_t>(start)].x))
            start = static_cast<int>(v);
    }
    if (start < 0)
        return GrownBox(pts, hx, hy);
    const int firstTo = waysOf(start).first[0].to;
    std::vector<GridPoint> ring;
    int from = start, to = firstTo;
    const size_t limit = 2 * pieces.size() + 2;
    for (size_t step = 0;; ++step) {
        if (step > limit)
            return GrownBox(pts, hx, hy);
        const ExactPoint& p = points[static_cast<size_t>(from)];
        const GridPoint g{RoundedQuotient(p.x, p.d), RoundedQuotient(p.y, p.d)};
        if (ring.empty() || !(ring.back() == g))
            ring.push_back(g);
        const auto [out, outCount] = waysOf(to);
        size_t back = 0;
        while (back < outCount && out[back].to != from)
            ++back;
        const int next = out[(back + 1) % outCount].to;
        from = to;
        to = next;
        if (from == start && to == firstTo)
            break;
    }
    while (ring.size() > 1 && ring.front() == ring.back())
        ring.pop_back();
    // Points where the boundary runs straight on add nothing.
    std::vector<GridPoint> corners;
    for (size_t i = 0; i < ring.size(); ++i) {
        const GridPoint prev = corners.empty() ? ring.back() : corners.back();
        const GridPoint d = ring[i] - prev, e = ring[(i + 1) % ring.size()] - ring[i];
        if (Cross(d, e) != 0 || Dot(d, e) < 0 || i == 0)
            corners.push_back(ring[i]);
    }
    if (corners.size() < 3)
        return GrownBox(pts, hx, hy);
    return Closed(corners);
}
