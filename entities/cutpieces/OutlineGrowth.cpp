#include "cutpieces/OutlineGrowth.h"

#include "Rgn.h"
#include "base/PathGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <numeric>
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

// d > 0 and below 2^63, so the common divisor is found in 64 bits after one wide remainder each.
ExactPoint Reduced(Wide x, Wide y, int64_t d)
{
    uint64_t g = std::gcd(static_cast<uint64_t>(d), static_cast<uint64_t>(Abs(x) % d));
    if (g > 1)
        g = std::gcd(g, static_cast<uint64_t>(Abs(y) % static_cast<int64_t>(g)));
    if (g > 1)
        return {x / static_cast<int64_t>(g), y / static_cast<int64_t>(g), d / static_cast<int64_t>(g)};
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

// Work limits for damaged pieces, far beyond any garment piece's outline: its number of points,
// the pairs of segments whose boxes meet (counted before any is tested: the work of the
// crossings' search, which a real piece keeps to a few dozen a point) and the points the segments
// are split at.
constexpr size_t kMaxPoints = 20000;
constexpr long long kMaxPairTests = 4000000;
constexpr size_t kMaxSplits = 500000;
// The grown points stay within twice the region grid's range, so every product below fits.
constexpr int64_t kMaxGrown = 2LL * CRgn::kMaxCoord;

struct Box {
    int64_t x0, y0, x1, y1;
};

// A run of segment numbers, from first to end.
using Run = std::pair<const uint32_t*, const uint32_t*>;

bool Meet(const Box& a, const Box& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// A tree of boxes over the segments' boxes, each node a run of `order`, split in two at the median
// along the wider spread of the boxes' centres: the pairs of segments whose boxes may meet are
// found node pair by node pair, without looking at pairs far apart along either axis.
class BoxTree {
public:
    explicit BoxTree(const std::vector<Box>& boxes) : m_boxes(boxes), m_order(boxes.size())
    {
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = static_cast<uint32_t>(i);
        m_nodes.reserve(2 * (boxes.size() / kLeaf + 1));
        if (!boxes.empty())
            Build(0, static_cast<uint32_t>(boxes.size()));
    }

    // Calls visit(first, end, otherFirst, otherEnd) for every two leaves whose boxes meet, and
    // visit(first, end, first, end) for every leaf with itself, as runs of segment numbers; the
    // pairs of segments these hold are counted, and the walk stops once they pass `budget`.
    // Returns their number, past the budget where it stopped.
    template <class Visit> long long ForEachLeafPair(long long budget, Visit&& visit) const
    {
        if (m_nodes.empty())
            return 0;
        long long pairs = 0;
        std::vector<std::pair<int, int>> stack{{0, 0}};
        while (!stack.empty()) {
            const auto [a, b] = stack.back();
            stack.pop_back();
            const Node& na = m_nodes[static_cast<size_t>(a)];
            const Node& nb = m_nodes[static_cast<size_t>(b)];
            if (a == b) {
                if (na.left < 0) {
                    const long long k = na.end - na.begin;
                    pairs += k * (k - 1) / 2;
                    if (pairs > budget)
                        return pairs;
                    visit(RunOf(na), RunOf(na));
                } else {
                    stack.push_back({na.left, na.left});
                    stack.push_back({na.right, na.right});
                    stack.push_back({na.left, na.right});
                }
                continue;
            }
            if (!Meet(na.box, nb.box))
                continue;
            if (na.left < 0 && nb.left < 0) {
                pairs += static_cast<long long>(na.end - na.begin) * (nb.end - nb.begin);
                if (pairs > budget)
                    return pairs;
                visit(RunOf(na), RunOf(nb));
            } else if (nb.left < 0 || (na.left >= 0 && na.end - na.begin >= nb.end - nb.begin)) {
                stack.push_back({na.left, b});
                stack.push_back({na.right, b});
            } else {
                stack.push_back({a, nb.left});
                stack.push_back({a, nb.right});
            }
        }
        return pairs;
    }

private:
    static constexpr uint32_t kLeaf = 8;
    struct Node {
        Box box;
        uint32_t begin, end;
        int left = -1, right = -1;
    };
    Run RunOf(const Node& n) const { return {m_order.data() + n.begin, m_order.data() + n.end}; }
    int Build(uint32_t begin, uint32_t end)
    {
        const int index = static_cast<int>(m_nodes.size());
        m_nodes.push_back({m_boxes[m_order[begin]], begin, end});
        Box box = m_boxes[m_order[begin]];
        // The centres, doubled to stay integers.
        int64_t cx0 = box.x0 + box.x1, cy0 = box.y0 + box.y1, cx1 = cx0, cy1 = cy0;
        for (uint32_t k = begin; k < end; ++k) {
            const Box& b = m_boxes[m_order[k]];
            box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
            cx0 = std::min(cx0, b.x0 + b.x1);
            cx1 = std::max(cx1, b.x0 + b.x1);
            cy0 = std::min(cy0, b.y0 + b.y1);
            cy1 = std::max(cy1, b.y0 + b.y1);
        }
        m_nodes[static_cast<size_t>(index)].box = box;
        if (end - begin <= kLeaf)
            return index;
        const bool alongX = cx1 - cx0 >= cy1 - cy0;
        const uint32_t mid = begin + (end - begin) / 2;
        std::nth_element(m_order.begin() + begin, m_order.begin() + mid, m_order.begin() + end,
                         [this, alongX](uint32_t a, uint32_t b) {
                             const Box &p = m_boxes[a], &q = m_boxes[b];
                             return alongX ? p.x0 + p.x1 < q.x0 + q.x1 : p.y0 + p.y1 < q.y0 + q.y1;
                         });
        const int left = Build(begin, mid);
        const int right = Build(mid, end);
        m_nodes[static_cast<size_t>(index)].left = left;
        m_nodes[static_cast<size_t>(index)].right = right;
        return index;
    }

    const std::vector<Box>& m_boxes;
    std::vector<uint32_t> m_order;
    std::vector<Node> m_nodes;
};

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
//
// Of a simple outline traced one way round only the copy of each edge on its outer side is needed:
// the copy on the inner side lies, but for its ends, strictly within the grown area (each of its
// points is within the box's reach of points inside the outline, as long as the box is no flat
// line). `inner` is the side of the area, +1 on the left of each edge (counter-clockwise), -1 on
// the right, 0 where it is not known (an outline that meets itself, or a flat box): both copies.
std::vector<Segment> SumSegments(const std::vector<GridPoint>& pts, int64_t hx, int64_t hy, int inner)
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
        // box[k] lies on the right of the edge.
        if (inner >= 0)
            add(p + box[k], q + box[k]);
        if (inner <= 0)
            add(p + box[(k + 2) % 4], q + box[(k + 2) % 4]);
        const int next = farthest(r - q);
        if (next == k)
            continue;
        if (inner == 0) {
            for (int j = 0; j < 4; ++j)
                add(q + box[j], q + box[(j + 1) % 4]);
            continue;
        }
        // A simple outline needs the box only where it turns away from its area, and there only
        // the sides from one edge's outer corner round to the next one's, the way it turns: where
        // it turns toward its area the two edges' outer copies cross.
        const int64_t turn = Cross(q - p, r - q);
        if ((turn > 0) != (inner > 0) || turn == 0)
            continue;
        const int step = inner > 0 ? 1 : 3;
        const int last = inner > 0 ? next : (next + 2) % 4;
        for (int j = inner > 0 ? k : (k + 2) % 4; j != last; j = (j + step) % 4)
            add(q + box[j], q + box[(j + step) % 4]);
    }
    return segments;
}

// The outline without its spikes: wherever an edge turns straight back along the one before, the
// point between them is dropped (and the two edges are added to `spikes`), until none does. An
// outline of spikes alone leaves one or two points: the last spike, when two, is not among
// `spikes`.
std::vector<GridPoint> WithoutSpikes(const std::vector<GridPoint>& pts, std::vector<Segment>* spikes)
{
    auto reverses = [](GridPoint a, GridPoint b, GridPoint c) {
        const GridPoint e = b - a, f = c - b;
        return Cross(e, f) == 0 && Dot(e, f) < 0;
    };
    std::deque<GridPoint> core;
    for (const GridPoint& p : pts) {
        if (!core.empty() && core.back() == p)
            continue;
        core.push_back(p);
        while (core.size() >= 3 && reverses(core[core.size() - 3], core[core.size() - 2], core.back())) {
            const GridPoint c = core.back();
            core.pop_back();
            spikes->push_back({core[core.size() - 2], core.back()});
            spikes->push_back({core.back(), c});
            core.back() = c;
            if (core[core.size() - 2] == c)
                core.pop_back();
        }
    }
    // Where the outline closes, from either end.
    while (core.size() >= 3) {
        const size_t n = core.size();
        if (core.front() == core.back()) {
            core.pop_back();
        } else if (reverses(core[n - 2], core[n - 1], core[0])) {
            spikes->push_back({core[n - 2], core[n - 1]});
            spikes->push_back({core[n - 1], core[0]});
            core.pop_back();
        } else if (reverses(core[n - 1], core[0], core[1])) {
            spikes->push_back({core[n - 1], core[0]});
            spikes->push_back({core[0], core[1]});
            core.pop_front();
        } else {
            break;
        }
    }
    return {core.begin(), core.end()};
}

// Whether the closed outline is simple (path_geometry::IsSimplePath, the one test every outline
// operation takes: no two of its edges meet or come within half a grid step but neighbours at their
// common corner, none turning straight back along the one before; false where it cannot tell within
// its work bound).
bool IsSimple(const std::vector<GridPoint>& pts)
{
    struct XY {
        int64_t X, Y;
    };
    std::vector<XY> path;
    path.reserve(pts.size());
    for (const GridPoint p : pts)
        path.push_back({p.x, p.y});
    return path_geometry::IsSimplePath(path);
}

} // namespace

std::vector<CPoint> GrowOutlineByBox(const std::vector<CPoint>& outline, int halfX, int halfY, OutlineGrowthWork* work)
{
    OutlineGrowthWork ignored;
    if (!work)
        work = &ignored;
    *work = {};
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
    // An outline with all its points on one line encloses nothing. Any other encloses something,
    // also where its signed area sums to zero (a figure eight of two equal lobes).
    {
        const GridPoint o = pts[0];
        size_t k = 1;
        while (pts[k] == o)
            ++k;
        const GridPoint d = pts[k] - o;
        if (std::all_of(pts.begin(), pts.end(), [&](const GridPoint& p) { return Cross(d, p - o) == 0; }))
            return {};
    }
    const int64_t hx = halfX, hy = halfY;
    auto grownBox = [&] {
        work->tookBox = true;
        return GrownBox(pts, hx, hy);
    };
    if (pts.size() > kMaxPoints)
        return grownBox();
    for (const GridPoint& p : pts)
        if (std::max(std::abs(p.x) + hx, std::abs(p.y) + hy) > kMaxGrown)
            return {};

    // Spikes (a run out and back along one line) are taken off the outline and grown alone: what is
    // left encloses what the outline encloses, and is often simple where the outline is not.
    std::vector<Segment> spikes;
    std::vector<GridPoint> core = WithoutSpikes(pts, &spikes);
    // What is left of spikes out and back from one corner, the outline all spikes, is the last of
    // them: two points, out and back too.
    if (core.size() == 2) {
        spikes.push_back({core[0], core[1]});
        core.clear();
    }
    // A simple outline's side of its area is the sign of its area, summed exactly.
    int inner = 0;
    if (core.size() >= 3 && hx > 0 && hy > 0 && IsSimple(core)) {
        Wide area = 0;
        for (size_t i = 0, j = core.size() - 1; i < core.size(); j = i++)
            area += Wide{core[j].x} * core[i].y - Wide{core[j].y} * core[i].x;
        inner = area > 0 ? 1 : area < 0 ? -1 : 0;
    }
    // The segments, each once (an outline wound on itself gives the same ones again).
    std::vector<Segment> segments;
    if (core.size() >= 3)
        segments = SumSegments(core, hx, hy, inner);
    for (const Segment& spike : spikes)
        for (const Segment& s : SumSegments({spike.a, spike.b}, hx, hy, 0))
            segments.push_back(s);
    for (Segment& s : segments)
        if (s.b.x < s.a.x || (s.b.x == s.a.x && s.b.y < s.a.y))
            std::swap(s.a, s.b);
    auto lexical = [](GridPoint p, GridPoint q) { return p.x != q.x ? p.x < q.x : p.y < q.y; };
    std::sort(segments.begin(), segments.end(), [&](const Segment& s, const Segment& t) {
        return !(s.a == t.a) ? lexical(s.a, t.a) : lexical(s.b, t.b);
    });
    segments.erase(std::unique(segments.begin(), segments.end(),
                               [](const Segment& s, const Segment& t) { return s.a == t.a && s.b == t.b; }),
                   segments.end());
    const size_t count = segments.size();
    std::vector<Box> boxes(count);
    for (size_t i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        boxes[i] = {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
    }
    // Whether the search is within bounds is known before it starts, from the pairs of segments
    // whose boxes may meet: a damaged outline takes its box at once.
    const BoxTree tree(boxes);
    work->pairs = tree.ForEachLeafPair(kMaxPairTests, [](auto, auto) {});
    if (work->pairs > kMaxPairTests)
        return grownBox();

    // Every segment split wherever another meets it (crossing, touching or running along it), the
    // splits of all segments in one list. The points they are split at are listed apart, each
    // segment's ends first (those of segment i at 2i and 2i + 1), then the crossings.
    struct Cut {
        uint32_t segment, at;
        int64_t tn, td; // at tn / td of the way along the segment
    };
    // Counted first, without keeping any, so that a damaged outline takes its box before anything
    // is made of its crossings.
    size_t crossings = 0, splits = 0;
    auto meet = [&](uint32_t i, uint32_t j, auto&& split) {
        ++work->tested;
        if (!Meet(boxes[i], boxes[j]))
            return;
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
                return;
            // Most meetings are at an end of both (the segments about a corner), which splits
            // neither; a meeting at an end of one is that end.
            const bool endI = tn == 0 || tn == den, endJ = sn == 0 || sn == den;
            if (endI && endJ)
                return;
            const uint32_t at = tn == 0     ? 2 * i
                                : tn == den ? 2 * i + 1
                                : sn == 0   ? 2 * j
                                : sn == den ? 2 * j + 1
                                            : UINT32_MAX;
            split(i, j, at, p, d, tn, sn, den, endI, endJ);
        } else if (Cross(w, d) == 0) {
            // Along one line: each is split at the other's ends that lie inside it.
            const int64_t dd = Dot(d, d), ee = Dot(e, e);
            for (uint32_t k = 0; k < 2; ++k)
                if (const int64_t t = Dot((k ? segments[j].b : q) - p, d); t > 0 && t < dd)
                    split(i, i, 2 * j + k, p, d, t, 0, dd, false, true);
            for (uint32_t k = 0; k < 2; ++k)
                if (const int64_t t = Dot((k ? segments[i].b : p) - q, e); t > 0 && t < ee)
                    split(j, j, 2 * i + k, q, e, t, 0, ee, false, true);
        }
    };
    auto eachPair = [&](auto&& split) {
        return tree.ForEachLeafPair(kMaxPairTests, [&](Run run, Run other) {
            const bool self = run.first == other.first;
            for (const uint32_t* i = run.first; i != run.second; ++i)
                for (const uint32_t* j = self ? i + 1 : other.first; j != other.second; ++j)
                    meet(*i, *j, split);
        });
    };
    eachPair(
        [&](uint32_t, uint32_t, uint32_t at, GridPoint, GridPoint, int64_t, int64_t, int64_t, bool endI, bool endJ) {
            crossings += at == UINT32_MAX ? 1 : 0;
            splits += (endI ? 0 : 1) + (endJ ? 0 : 1);
        });
    work->splits = splits;
    if (splits > kMaxSplits)
        return grownBox();
    const long long tested = work->tested;
    // The points a segment is split at: its ends, 2i and 2i + 1 for segment i, and the crossings
    // after them.
    const uint32_t ends = static_cast<uint32_t>(2 * count);
    std::vector<ExactPoint> crossingPoints;
    crossingPoints.reserve(crossings);
    auto pointAt = [&](uint32_t at) {
        return at < ends ? Exact(at % 2 == 0 ? segments[at / 2].a : segments[at / 2].b) : crossingPoints[at - ends];
    };
    std::vector<Cut> cuts;
    cuts.reserve(2 * count + splits);
    for (uint32_t i = 0; i < count; ++i) {
        cuts.push_back({i, 2 * i, 0, 1});
        cuts.push_back({i, 2 * i + 1, 1, 1});
    }
    eachPair([&](uint32_t i, uint32_t j, uint32_t at, GridPoint p, GridPoint d, int64_t tn, int64_t sn, int64_t den,
                 bool endI, bool endJ) {
        if (at == UINT32_MAX) {
            at = ends + static_cast<uint32_t>(crossingPoints.size());
            crossingPoints.push_back(Reduced(Wide{p.x} * den + Wide{tn} * d.x, Wide{p.y} * den + Wide{tn} * d.y, den));
        }
        if (!endI)
            cuts.push_back({i, at, tn, den});
        if (!endJ)
            cuts.push_back({j, at, sn, den});
    });
    work->tested = tested;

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
                      [](const Cut& a, const Cut& b) { return Wide{a.tn} * b.td < Wide{b.tn} * a.td; });
            k = end;
        }
    }
    std::vector<uint32_t> byPoint(ends + crossingPoints.size());
    for (size_t k = 0; k < byPoint.size(); ++k)
        byPoint[k] = static_cast<uint32_t>(k);
    std::sort(byPoint.begin(), byPoint.end(), [&](uint32_t a, uint32_t b) {
        if (a < ends && b < ends) {
            const GridPoint p = a % 2 == 0 ? segments[a / 2].a : segments[a / 2].b;
            const GridPoint q = b % 2 == 0 ? segments[b / 2].a : segments[b / 2].b;
            return p.x != q.x ? p.x < q.x : p.y < q.y;
        }
        return pointAt(a) < pointAt(b);
    });
    // One id per distinct point, each kept as the first of its places.
    std::vector<int> idOfAt(byPoint.size());
    std::vector<uint32_t> points;
    for (size_t k = 0; k < byPoint.size(); ++k) {
        if (points.empty() || pointAt(points.back()) < pointAt(byPoint[k]))
            points.push_back(byPoint[k]);
        idOfAt[byPoint[k]] = static_cast<int>(points.size()) - 1;
    }
    auto idOfCut = [&](size_t k) { return idOfAt[cuts[k].at]; };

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
        int last = idOfCut(k);
        for (++k; k < cuts.size() && cuts[k].segment == segment; ++k) {
            const int id = idOfCut(k);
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
        const ExactPoint p = pointAt(points[v]);
        if (p.d != 1 || first[v] == first[v + 1])
            continue;
        const ExactPoint lowest = start < 0 ? p : pointAt(points[static_cast<size_t>(start)]);
        if (start < 0 || p.y < lowest.y || (p.y == lowest.y && p.x < lowest.x))
            start = static_cast<int>(v);
    }
    if (start < 0)
        return grownBox();
    const int firstTo = waysOf(start).first[0].to;
    std::vector<GridPoint> ring;
    int from = start, to = firstTo;
    const size_t limit = 2 * pieces.size() + 2;
    for (size_t step = 0;; ++step) {
        if (step > limit)
            return grownBox();
        const ExactPoint p = pointAt(points[static_cast<size_t>(from)]);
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
        return grownBox();
    return Closed(corners);
}
