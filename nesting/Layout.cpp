#include "Layout.h"

#include "FloatLanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>

namespace nest {

namespace {
constexpr float kFarLane = 1e18f; // an unused lane's place: far from everything, its square still finite
constexpr float kMaxWeight = 1e8f;
// What a pair's weight keeps per step once the pair is apart. The search forgets a collision it has
// resolved within a few dozen steps (at 0.95 it went on avoiding it about twice as long, and laid
// less well on six of the seven benchmark instances, no better on the others tried).
constexpr float kWeightDecay = 0.9f;
constexpr int kGlobalSamples = 48; // places tried anywhere on the strip per move
constexpr int kLocalSamples = 24;  // places tried near the copy per move

// The penalty of two colliding copies: the square root of their circles' penetration sum plus their
// epsilon squared, scaled by both copies' sizes. It grows like an area with the pieces, yet less than
// in proportion with depth: a shallow collision costs a good share of a deep one, so the search does
// not leave many small overlaps for a few deep ones, and a collision that no circle measures (a corner
// poking into a neighbour) still costs the epsilon's share.
double PairEpsilon(const CPieceShape& a, const CPieceShape& b)
{
    return std::max(a.m_epsilon, b.m_epsilon);
}

double Penalty(const CPieceShape& a, const CPieceShape& b, double sum)
{
    const double eps = PairEpsilon(a, b);
    return a.m_penaltyScale * b.m_penaltyScale * std::sqrt(sum + eps * eps);
}

// True when the outlines of two attitudes, b's moved by (dx, dy) against a's, lie clearly apart across
// a diagonal: then they neither collide nor touch, and no circle of one reaches into the other. The
// margin, far above the rounding of any figure here, keeps the answer sure.
inline bool DiagonalsApart(const CPieceShape& a, const CPieceShape& b, double dx, double dy)
{
    const double margin = 1e-9 * (a.m_width + a.m_height + b.m_width + b.m_height + std::fabs(dx) + std::fabs(dy));
    const double sum = dx + dy, diff = dx - dy;
    return b.m_sum0 + sum > a.m_sum1 + margin || b.m_sum1 + sum < a.m_sum0 - margin ||
           b.m_diff0 + diff > a.m_diff1 + margin || b.m_diff1 + diff < a.m_diff0 - margin;
}

// DiagonalsApart for one shape `a` against many, its margin and bounds set up once: the margin is made
// for the largest shapes and offsets that boxes which overlap allow (a margin at least DiagonalsApart's,
// so the answer is as sure).
struct SDiagonals {
    double sum0, sum1, diff0, diff1;
    SDiagonals(const CPieceShape& a, double extent)
    {
        // Boxes that overlap lie less than the larger width (height) apart, each at most `extent`.
        const double margin = 1e-9 * (a.m_width + a.m_height + 5 * extent);
        sum0 = a.m_sum0 - margin;
        sum1 = a.m_sum1 + margin;
        diff0 = a.m_diff0 - margin;
        diff1 = a.m_diff1 + margin;
    }
    // True when b, moved by (dx, dy) against a, lies clearly apart from it across a diagonal.
    bool Apart(const CPieceShape& b, double dx, double dy) const
    {
        const double sum = dx + dy, diff = dx - dy;
        return b.m_sum0 + sum > sum1 || b.m_sum1 + sum < sum0 || b.m_diff0 + diff > diff1 || b.m_diff1 + diff < diff0;
    }
};

// The penetration sum above which the penalty of the pair exceeds `limit` (negative when any collision
// does, as for a limit below 0).
double PenetrationLimit(const CPieceShape& a, const CPieceShape& b, double limit)
{
    if (limit == INFINITY)
        return limit;
    const double eps = PairEpsilon(a, b), root = std::max(limit, 0.0) / (a.m_penaltyScale * b.m_penaltyScale);
    return root * root - eps * eps;
}
} // namespace

CShapeSet CShapeSet::Build(const CNestInstance& instance, double gap)
{
    CShapeSet set;
    set.m_stripWidth = instance.m_stripWidth;
    set.m_shapes.resize(instance.m_items.size());
    for (size_t i = 0; i < instance.m_items.size(); ++i) {
        const CNestItem& item = instance.m_items[i];
        // Each turn once (turns a whole number of times 360 degrees apart are one), as the piece lists
        // it first: the lay reports the turn as listed.
        std::vector<double> angles, seen;
        for (double a : item.m_angles) {
            double n = std::fmod(a, 360.0);
            if (n < 0)
                n += 360.0;
            if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                seen.push_back(n);
                angles.push_back(a);
            }
        }
        for (double a : angles)
            for (int flip = 0; flip < (item.m_flippable ? 2 : 1); ++flip) {
                CPieceShape shape(item, static_cast<int>(i), a, flip != 0, gap);
                // Whether it fits is decided on the turned outline itself: the gap's growth does not
                // count across the strip's edges, and the move to local coordinates may round the
                // piece a hair taller than it is.
                if (shape.m_realHeight > instance.m_stripWidth)
                    continue;
                const double width = instance.m_stripWidth;
                shape.m_minY = -shape.m_real.y0;
                // The highest position whose top, figured as the engine figures it (y + m_real.y1), stays
                // within the width; a piece as wide as the fabric (to rounding) lies at the bottom.
                double maxY = width - shape.m_real.y1;
                for (double step = std::nextafter(width, INFINITY) - width;
                     maxY > shape.m_minY && maxY + shape.m_real.y1 > width; step *= 2)
                    maxY -= step;
                shape.m_maxY = std::max(maxY, shape.m_minY);
                set.m_shapes[i].push_back(std::move(shape));
            }
    }
    set.m_fixedFrom = static_cast<int>(instance.m_items.size());
    for (const CFixedCopy& fixed : instance.m_fixed) {
        CNestItem item;
        item.m_id = fixed.m_id;
        item.m_outline = fixed.m_outline;
        CPieceShape shape(item, static_cast<int>(set.m_shapes.size()), 0.0, false, gap);
        shape.m_minY = shape.m_maxY = -shape.m_origin.y;
        set.m_shapes.push_back({std::move(shape)});
    }
    // Single precision keeps about seven digits of figures the size of two pieces side by side; a
    // hundred times its rounding error is a safe margin.
    double extent = 0.0;
    for (const std::vector<CPieceShape>& shapes : set.m_shapes)
        for (const CPieceShape& s : shapes)
            extent = std::max({extent, s.m_width, s.m_height});
    set.m_extent = extent;
    set.m_roundoff = 2 * extent * 1e-5;
    return set;
}

SCopy FixedCopyAt(const CShapeSet& set, int item)
{
    // A copy at position p lies at p + m_origin, and the outline is in fabric coordinates already.
    const CPieceShape& s = set.m_shapes[item].front();
    SCopy copy;
    copy.m_item = item;
    copy.m_x = -s.m_origin.x;
    copy.m_y = -s.m_origin.y;
    copy.m_placed = true;
    return copy;
}

CLayout::CLayout(const CShapeSet& shapes, std::vector<int> copyItems, double maxLength)
    : m_set(&shapes), m_length(maxLength), m_n(static_cast<int>(copyItems.size()))
{
    m_copies.resize(copyItems.size());
    double sizeSum = 0.0;
    for (size_t i = 0; i < copyItems.size(); ++i) {
        m_copies[i].m_item = copyItems[i];
        const CPieceShape& s = shapes.m_shapes[copyItems[i]].front();
        sizeSum += std::max(s.m_width, s.m_height);
    }
    // Cells about the size of an average copy keep both the cells per copy and the copies per cell
    // small.
    m_cell = m_n > 0 ? std::max(sizeSum / m_n, 1e-9) : 1.0;
    m_gridX = static_cast<int>(std::min(4096.0, std::ceil(maxLength / m_cell) + 1));
    m_gridY = static_cast<int>(std::min(4096.0, std::ceil(shapes.m_stripWidth / m_cell) + 1));
    m_cell = std::max({m_cell, maxLength / (m_gridX - 1 > 0 ? m_gridX - 1 : 1),
                       shapes.m_stripWidth / (m_gridY - 1 > 0 ? m_gridY - 1 : 1)});
    m_grid.assign(static_cast<size_t>(m_gridX) * m_gridY, {});
    m_stamp.assign(m_copies.size(), 0);
    m_overlap.assign(static_cast<size_t>(m_n) * m_n, 0.0f);
    m_weight.assign(static_cast<size_t>(m_n) * m_n, 1.0f);
    m_isActive.assign(static_cast<size_t>(m_n) * m_n, 0);
    m_copyOverlap.assign(m_copies.size(), 0.0);
    m_placed.assign(m_copies.size(), {});
}

double CLayout::UsedLength() const
{
    double length = 0.0;
    for (const SCopy& c : m_copies)
        if (c.m_placed)
            length = std::max(length, c.m_x + Shape(c.m_item, c.m_shape).m_real.x1);
    return length;
}

inline void CLayout::CellRange(const SBox& box, int& cx0, int& cy0, int& cx1, int& cy1) const
{
    // The cell below or at v, clamped to the grid; the quotient is clamped first so that it fits an
    // int, and the truncation is rounded down without a library call.
    auto cellOf = [this](double v, int limit) {
        const double q = std::clamp(v / m_cell, -1.0, static_cast<double>(limit));
        int c = static_cast<int>(q);
        c -= c > q;
        return std::clamp(c, 0, limit - 1);
    };
    cx0 = cellOf(box.x0, m_gridX);
    cx1 = cellOf(box.x1, m_gridX);
    cy0 = cellOf(box.y0, m_gridY);
    cy1 = cellOf(box.y1, m_gridY);
}

void CLayout::GridInsert(int copy)
{
    const SCopy& c = m_copies[copy];
    int cx0, cy0, cx1, cy1;
    CellRange(BoxAt(Shape(copy), c.m_x, c.m_y), cx0, cy0, cx1, cy1);
    for (int gx = cx0; gx <= cx1; ++gx)
        for (int gy = cy0; gy <= cy1; ++gy)
            m_grid[static_cast<size_t>(gx) * m_gridY + gy].push_back(copy);
}

void CLayout::GridRemove(int copy)
{
    const SCopy& c = m_copies[copy];
    int cx0, cy0, cx1, cy1;
    CellRange(BoxAt(Shape(copy), c.m_x, c.m_y), cx0, cy0, cx1, cy1);
    for (int gx = cx0; gx <= cx1; ++gx)
        for (int gy = cy0; gy <= cy1; ++gy) {
            std::vector<int>& cell = m_grid[static_cast<size_t>(gx) * m_gridY + gy];
            auto it = std::find(cell.begin(), cell.end(), copy);
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        }
}

template <typename F> void CLayout::ForNeighbours(const SBox& box, int self, F&& f)
{
    if (++m_stampNow == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_stampNow = 1;
    }
    int cx0, cy0, cx1, cy1;
    CellRange(box, cx0, cy0, cx1, cy1);
    for (int gx = cx0; gx <= cx1; ++gx)
        for (int gy = cy0; gy <= cy1; ++gy)
            for (int other : m_grid[static_cast<size_t>(gx) * m_gridY + gy]) {
                if (other == self || m_stamp[other] == m_stampNow)
                    continue;
                m_stamp[other] = m_stampNow;
                const SPlaced& o = m_placed[other];
                if (!box.Overlaps(o.box))
                    continue;
                if (!f(other, *o.shape, o.box.x0, o.box.y0))
                    return;
            }
}

namespace {
std::atomic<bool> g_avx2{Avx2Available()};

// The edges of `shape`, moved by (ox, oy), whose boxes reach into `common`, as pairs of end points into
// `out`; returns the number of points. An edge's moved box is its box moved (rounding keeps the order
// of coordinates), so the edges are picked by their boxes before their ends are moved.
size_t EdgesReaching(const CPieceShape& shape, double ox, double oy, const SBox& common, SPoint* out)
{
    const COutline& o = shape.m_outline;
    const size_t stride = shape.m_edgeStride;
    const double* x0 = shape.m_edgeLanes.data();
    const double *y0 = x0 + stride, *x1 = y0 + stride, *y1 = x1 + stride;
    size_t n = 0;
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
        if (x1[i] + ox < common.x0 || x0[i] + ox > common.x1 || y1[i] + oy < common.y0 || y0[i] + oy > common.y1)
            continue;
        out[n++] = {o[j].x + ox, o[j].y + oy};
        out[n++] = {o[i].x + ox, o[i].y + oy};
    }
    return n;
}

#if defined(NEST_EIGHT_LANES)
// The same, four edges at a time (the same sums and comparisons, in double precision).
// With kMoved false the offset is 0 and is not added: adding 0 changes no comparison, and a corner's -0
// that would become +0 changes no figure the check works out from it.
template <bool kMoved>
inline NEST_AVX2 size_t EdgesReachingFour(const CPieceShape& shape, double ox, double oy, const SBox& common,
                                          SPoint* out)
{
    const size_t stride = shape.m_edgeStride;
    const double* x0 = shape.m_edgeLanes.data();
    const double *y0 = x0 + stride, *x1 = y0 + stride, *y1 = x1 + stride;
    const double* ends = shape.m_edgeEnds.data();
    const __m256d ox4 = _mm256_set1_pd(ox), oy4 = _mm256_set1_pd(oy);
    const __m256d cx0 = _mm256_set1_pd(common.x0), cy0 = _mm256_set1_pd(common.y0);
    const __m256d cx1 = _mm256_set1_pd(common.x1), cy1 = _mm256_set1_pd(common.y1);
    size_t n = 0;
    for (size_t k = 0; k < stride; k += 4) {
        __m256d ex0 = _mm256_loadu_pd(x0 + k), ey0 = _mm256_loadu_pd(y0 + k);
        __m256d ex1 = _mm256_loadu_pd(x1 + k), ey1 = _mm256_loadu_pd(y1 + k);
        if constexpr (kMoved) {
            ex0 = _mm256_add_pd(ex0, ox4);
            ey0 = _mm256_add_pd(ey0, oy4);
            ex1 = _mm256_add_pd(ex1, ox4);
            ey1 = _mm256_add_pd(ey1, oy4);
        }
        const __m256d missX = _mm256_or_pd(_mm256_cmp_pd(ex1, cx0, _CMP_LT_OQ), _mm256_cmp_pd(cx1, ex0, _CMP_LT_OQ));
        const __m256d missY = _mm256_or_pd(_mm256_cmp_pd(ey1, cy0, _CMP_LT_OQ), _mm256_cmp_pd(cy1, ey0, _CMP_LT_OQ));
        for (unsigned hit = ~_mm256_movemask_pd(_mm256_or_pd(missX, missY)) & 0xfu; hit != 0; hit &= hit - 1) {
            const size_t i = k + __builtin_ctz(hit);
            if constexpr (kMoved) {
                out[n++] = {ends[i] + ox, ends[stride + i] + oy};
                out[n++] = {ends[2 * stride + i] + ox, ends[3 * stride + i] + oy};
            } else {
                out[n++] = {ends[i], ends[stride + i]};
                out[n++] = {ends[2 * stride + i], ends[3 * stride + i]};
            }
        }
    }
    return n;
}

// PointStrictlyInOutline(p, shape.m_outline, dx, dy), four edges at a time: every edge's figures are
// the same, and the answer depends on no order (p lies on some edge, or the count of crossings).
NEST_AVX2 bool PointStrictlyInsideFour(SPoint p, const CPieceShape& shape, double dx, double dy)
{
    const size_t n = shape.m_outline.size(), stride = shape.m_edgeStride;
    const double* ends = shape.m_edgeEnds.data();
    const __m256d dx4 = _mm256_set1_pd(dx), dy4 = _mm256_set1_pd(dy);
    const __m256d px = _mm256_set1_pd(p.x), py = _mm256_set1_pd(p.y), zero = _mm256_setzero_pd();
    unsigned crossings = 0;
    for (size_t k = 0; k < n; k += 4) {
        const __m256d ax = _mm256_add_pd(_mm256_loadu_pd(ends + k), dx4);
        const __m256d ay = _mm256_add_pd(_mm256_loadu_pd(ends + stride + k), dy4);
        const __m256d bx = _mm256_add_pd(_mm256_loadu_pd(ends + 2 * stride + k), dx4);
        const __m256d by = _mm256_add_pd(_mm256_loadu_pd(ends + 3 * stride + k), dy4);
        const unsigned real = n - k >= 4 ? 0xfu : (1u << (n - k)) - 1;
        // The crossing point is figured on every lane but counts only where the edge spans p's height.
        const __m256d spans = _mm256_xor_pd(_mm256_cmp_pd(py, by, _CMP_LT_OQ), _mm256_cmp_pd(py, ay, _CMP_LT_OQ));
        const __m256d xCross =
            _mm256_add_pd(ax, _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(py, ay), _mm256_sub_pd(bx, ax)),
                                            _mm256_sub_pd(by, ay)));
        crossings += __builtin_popcount(
            static_cast<unsigned>(_mm256_movemask_pd(_mm256_and_pd(spans, _mm256_cmp_pd(px, xCross, _CMP_LT_OQ)))) &
            real);
        // On the edge: within its box (as std::min and std::max give it) and on its line.
        const __m256d inBox = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(px, _mm256_min_pd(bx, ax), _CMP_GE_OQ),
                          _mm256_cmp_pd(px, _mm256_max_pd(bx, ax), _CMP_LE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(py, _mm256_min_pd(by, ay), _CMP_GE_OQ),
                          _mm256_cmp_pd(py, _mm256_max_pd(by, ay), _CMP_LE_OQ)));
        const __m256d orient = _mm256_sub_pd(_mm256_mul_pd(_mm256_sub_pd(bx, ax), _mm256_sub_pd(py, ay)),
                                             _mm256_mul_pd(_mm256_sub_pd(by, ay), _mm256_sub_pd(px, ax)));
        if (static_cast<unsigned>(_mm256_movemask_pd(_mm256_and_pd(inBox, _mm256_cmp_pd(orient, zero, _CMP_EQ_OQ)))) &
            real)
            return false;
    }
    return (crossings & 1u) != 0;
}
#endif

} // namespace

namespace {
// CLayout::ShapesCollide's work in a's frame, past the boxes: b lies moved by (dx, dy), `common` is the
// boxes' common part. With kAvx2 (built for AVX2) edges are picked and points placed four edges at a
// time, with the same figures and answers.
template <bool kAvx2>
[[gnu::always_inline]] inline bool EdgesCollide(const CPieceShape& a, const CPieceShape& b, double dx, double dy,
                                                const SBox& common)
{
    // The edges reaching into the common box, as pairs of end points: at hand for outlines of up to
    // kAtHand corners, in a buffer per thread that only grows for larger ones (so the check allocates
    // nothing once warm).
    struct SEdgeList {
        const SPoint* points;
        size_t size; // points in use
    };
    constexpr size_t kAtHand = 64;
    // Plain room (points that are not set to 0 first: they are written before they are read).
    alignas(SPoint) std::byte atHandA[2 * kAtHand * sizeof(SPoint)], atHandB[2 * kAtHand * sizeof(SPoint)];
    SPoint *pointsA = reinterpret_cast<SPoint*>(atHandA), *pointsB = reinterpret_cast<SPoint*>(atHandB);
    if (a.m_outline.size() > kAtHand || b.m_outline.size() > kAtHand) {
        thread_local std::vector<SPoint> moreA, moreB;
        if (moreA.size() < 2 * a.m_outline.size())
            moreA.resize(2 * a.m_outline.size());
        if (moreB.size() < 2 * b.m_outline.size())
            moreB.resize(2 * b.m_outline.size());
        pointsA = moreA.data();
        pointsB = moreB.data();
    }
    SEdgeList edgesA{pointsA, 0}, edgesB{pointsB, 0};
#if defined(NEST_EIGHT_LANES)
    if constexpr (kAvx2) {
        edgesA.size = EdgesReachingFour<false>(a, 0.0, 0.0, common, pointsA);
        edgesB.size = EdgesReachingFour<true>(b, dx, dy, common, pointsB);
    } else
#endif
    {
        edgesA.size = EdgesReaching(a, 0.0, 0.0, common, pointsA);
        edgesB.size = EdgesReaching(b, dx, dy, common, pointsB);
    }
    // PointStrictlyInOutline(p, shape.m_outline, ox, oy), four edges at a time with kAvx2.
    auto strictlyInside = [](SPoint p, const CPieceShape& shape, double ox, double oy) {
#if defined(NEST_EIGHT_LANES)
        if constexpr (kAvx2)
            return PointStrictlyInsideFour(p, shape, ox, oy);
#endif
        return PointStrictlyInOutline(p, shape.m_outline, ox, oy);
    };
    bool touching = false;
    for (size_t i = 0; i < edgesA.size; i += 2) {
        const SPoint p = edgesA.points[i], q = edgesA.points[i + 1];
        const double ex0 = std::min(p.x, q.x), ex1 = std::max(p.x, q.x);
        const double ey0 = std::min(p.y, q.y), ey1 = std::max(p.y, q.y);
        for (size_t j = 0; j < edgesB.size; j += 2) {
            const SPoint r = edgesB.points[j], s = edgesB.points[j + 1];
            if (std::max(r.x, s.x) < ex0 || std::min(r.x, s.x) > ex1 || std::max(r.y, s.y) < ey0 ||
                std::min(r.y, s.y) > ey1)
                continue;
            const int meet = SegmentsMeet(p, q, r, s);
            if (meet == 1)
                return true;
            touching |= meet == 2;
        }
    }
    // No edges cross. Every point where the boundaries meet lies in the common box, so when no edge
    // pair there even touches, the boundaries are apart: the outlines overlap only if one lies inside
    // the other, and then every corner of it does (one corner in the common box tells).
    auto firstCornerIn = [&common](const SEdgeList& list) -> const SPoint* {
        const SPoint* edges = list.points;
        for (size_t i = 0; i < list.size; i += 2)
            if (edges[i].x >= common.x0 && edges[i].x <= common.x1 && edges[i].y >= common.y0 &&
                edges[i].y <= common.y1)
                return &edges[i];
        return nullptr;
    };
    if (!touching) {
        const SPoint* ca = firstCornerIn(edgesA);
        if (ca && strictlyInside(*ca, b, dx, dy))
            return true;
        const SPoint* cb = firstCornerIn(edgesB);
        return cb && strictlyInside(*cb, a, 0.0, 0.0);
    }
    // Boundaries touch: the outlines overlap only if a corner, the middle of an edge or the centre of
    // the largest inscribed circle of one lies strictly inside the other (boundaries lying along each
    // other leave an edge middle inside). Every corner in the common box starts a collected edge.
    auto inside = [&common](const SEdgeList& list, const COutline& other, double ox, double oy) {
        const SPoint* edges = list.points;
        for (size_t i = 0; i < list.size; i += 2) {
            const SPoint p = edges[i], q = edges[i + 1];
            const SPoint m{(p.x + q.x) / 2, (p.y + q.y) / 2};
            for (const SPoint& v : {p, m})
                if (v.x >= common.x0 && v.x <= common.x1 && v.y >= common.y0 && v.y <= common.y1 &&
                    PointStrictlyInOutline(v, other, ox, oy))
                    return true;
        }
        return false;
    };
    if (inside(edgesA, b.m_outline, dx, dy) || inside(edgesB, a.m_outline, 0.0, 0.0))
        return true;
    // Where the overlap is bounded only by boundaries lying along each other (two bars on one place,
    // their corners and edge middles all on the other's boundary), a point just inside one outline off
    // an edge middle lies inside the other. Outlines run counter-clockwise: inside is on the left.
    auto justInside = [&common](const SEdgeList& list, const COutline& other, double ox, double oy) {
        const SPoint* edges = list.points;
        for (size_t i = 0; i < list.size; i += 2) {
            const SPoint p = edges[i], q = edges[i + 1];
            const SPoint m{(p.x + q.x) / 2, (p.y + q.y) / 2};
            if (m.x < common.x0 || m.x > common.x1 || m.y < common.y0 || m.y > common.y1)
                continue;
            const SPoint v{(p.y - q.y) * 1e-6, (q.x - p.x) * 1e-6};
            if (PointStrictlyInOutline({m.x + v.x, m.y + v.y}, other, ox, oy))
                return true;
        }
        return false;
    };
    if (justInside(edgesA, b.m_outline, dx, dy) || justInside(edgesB, a.m_outline, 0.0, 0.0))
        return true;
    const SCircle& pa = a.m_poles.front();
    if (PointStrictlyInOutline({pa.x - dx, pa.y - dy}, b.m_outline))
        return true;
    const SCircle& pb = b.m_poles.front();
    return PointStrictlyInOutline({pb.x + dx, pb.y + dy}, a.m_outline);
}

} // namespace

namespace {
// CLayout::ShapesCollide's work, with kAvx2 as EdgesCollide's.
template <bool kAvx2>
[[gnu::always_inline]] inline bool ShapesCollideWith(const CPieceShape& first, double ax, double ay,
                                                     const CPieceShape& second, double bx, double by)
{
    // The same answer whichever copy is asked about first: the work below is done in one copy's frame,
    // and rounding may differ between the two frames where outlines touch. The left-most copy (then
    // the lowest, then the first attitude in memory) gives the frame.
    const CPieceShape *pa = &first, *pb = &second;
    if (bx < ax || (bx == ax && (by < ay || (by == ay && std::less<const CPieceShape*>()(pb, pa))))) {
        std::swap(pa, pb);
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const CPieceShape &a = *pa, &b = *pb;
    // Boxes that do not overlap, measured as the grid's neighbour search measures them, keep the copies
    // apart: so a copy that search finds free is free here too, even where rounding in a's frame below
    // would make the boxes share a sliver.
    if (!SBox{ax, ay, ax + a.m_width, ay + a.m_height}.Overlaps(SBox{bx, by, bx + b.m_width, by + b.m_height}))
        return false;
    // Interiors must overlap: copies that only touch (flush against each other, as the strip's edges
    // often put them) do not collide. Work in a's frame; only what reaches into the common box counts.
    const double dx = bx - ax, dy = by - ay;
    const SBox common{std::max(0.0, dx), std::max(0.0, dy), std::min(a.m_width, dx + b.m_width),
                      std::min(a.m_height, dy + b.m_height)};
    if (common.x0 >= common.x1 || common.y0 >= common.y1)
        return false;
    return EdgesCollide<kAvx2>(a, b, dx, dy, common);
}

#if defined(NEST_EIGHT_LANES)
NEST_AVX2 bool ShapesCollideAvx2(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx, double by)
{
    return ShapesCollideWith<true>(a, ax, ay, b, bx, by);
}
#endif
} // namespace

bool CLayout::ShapesCollide(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx, double by)
{
#if defined(NEST_EIGHT_LANES)
    if (g_avx2.load(std::memory_order_relaxed))
        return ShapesCollideAvx2(a, ax, ay, b, bx, by);
#endif
    return ShapesCollideWith<false>(a, ax, ay, b, bx, by);
}

namespace {
// The circles of `c`, moved by (ox, oy), that reach into the box from (x0, y0) to (x1, y1) widened by
// `slack`, as bits; the moved centres are kept when asked for (`movedX`, `movedY`).
template <typename W>
[[gnu::always_inline]] inline unsigned Reaching(const SPoleLanes& c, W slack, W ox, W oy, W x0, W y0, W x1, W y1,
                                                float* movedX, float* movedY)
{
    unsigned bits = 0;
    for (int k = 0; k < c.count; k += W::kWidth) { // blocks past the last circle hold no circle
        const W x = W::Load(c.x + k) + ox, y = W::Load(c.y + k) + oy, r = W::Load(c.r + k) + slack;
        const typename W::Mask in = Less(x0, x + r) & Less(x - r, x1) & Less(y0, y + r) & Less(y - r, y1);
        bits |= in.Bits() << k;
        if (movedX) {
            x.Store(movedX + k);
            y.Store(movedY + k);
        }
    }
    return bits;
}

// A pair's figures for PairTerms, in every lane.
template <typename W> struct SPairFigures {
    W reach, eps, epsSquared, twoEps, margin;
};

// Circles p against circles q, lane by lane: returns the lanes (as bits) where they lie within reach of
// each other, 0 when none does. Otherwise `deep` holds the lanes where they overlap by more than the
// rounding margin and `terms` each close pair's decayed penetration times the smaller radius (0 where
// the pair is not close).
template <typename W>
[[gnu::always_inline]] inline unsigned PairTerms(const SPairFigures<W>& f, W px, W py, W pr, W qx, W qy, W qr,
                                                 typename W::Mask& deep, W& terms)
{
    const W ex = px - qx, ey = py - qy;
    const W d2 = ex * ex + ey * ey;
    const W rr = pr + qr;
    const W touch = rr + f.reach;
    const typename W::Mask close = Less(d2, touch * touch);
    const unsigned closeBits = close.Bits();
    if (closeBits == 0)
        return 0;
    const W depth = rr - Sqrt(d2);
    deep = close & Less(f.margin, depth);
    const W decayed = Select(Less(depth, f.eps), f.epsSquared / (f.twoEps - depth), depth);
    terms = Keep(close, decayed * Min(pr, qr));
    return closeBits;
}

// CLayout::CirclePenetration's work, `W::kWidth` lanes at a time. Every lane is figured as with four
// lanes, and a circle's lanes are summed four at a time in the same order, so the width changes no
// figure.
template <typename W>
[[gnu::always_inline]] inline bool CirclePass(const CPieceShape& a, const CPieceShape& b, double dx, double dy,
                                              double roundoff, double limit, double& sum)
{
    using WM = typename W::Mask;
    constexpr int kW = W::kWidth;
    // The pair's epsilon and the figures made from it, ready in single precision.
    const CPieceShape& e = a.m_epsilon >= b.m_epsilon ? a : b;
    const SPoleLanes& ef = e.m_poleLanes;
    // Circles of either outline reaching into the other's box (a little more, against rounding).
    const W slack = W::Splat(static_cast<float>(10 * e.m_epsilon + roundoff));
    const W dxW = W::Splat(static_cast<float>(dx)), dyW = W::Splat(static_cast<float>(dy));
    const W zero = W::Splat(0.0f);
    // Room for a whole block of unused lanes after the last circle.
    alignas(32) float nearX[kPoleSlots + kW], nearY[kPoleSlots + kW], nearR[kPoleSlots + kW];
    int nearCount = 0;
#if defined(NEST_EIGHT_LANES)
    if constexpr (kW == 8) {
        // Eight lanes at a time, as Reaching figures them: the near ones moved to the front as they are
        // found, the next block stored over the rest.
        const SPoleLanes& c = b.m_poleLanes;
        const F8 x1 = F8::Splat(static_cast<float>(a.m_width)), y1 = F8::Splat(static_cast<float>(a.m_height));
        for (int k = 0; k < c.count; k += 8) {
            const F8 x = F8::Load(c.x + k) + dxW, y = F8::Load(c.y + k) + dyW, radius = F8::Load(c.r + k);
            const F8 r = radius + slack;
            const unsigned part = (Less(zero, x + r) & Less(x - r, x1) & Less(zero, y + r) & Less(y - r, y1)).Bits();
            const SPick pick(part);
            pick(x).Store(nearX + nearCount);
            pick(y).Store(nearY + nearCount);
            pick(radius).Store(nearR + nearCount);
            nearCount += __builtin_popcount(part);
        }
        sum = 0.0;
        if (nearCount == 0)
            return false;
    }
#endif
    alignas(32) float movedX[kPoleSlots], movedY[kPoleSlots];
    unsigned nearBits = 0;
    if constexpr (kW != 8) {
        nearBits = Reaching(b.m_poleLanes, slack, dxW, dyW, zero, zero, W::Splat(static_cast<float>(a.m_width)),
                            W::Splat(static_cast<float>(a.m_height)), movedX, movedY);
        sum = 0.0;
        if (nearBits == 0)
            return false;
    }
    const W ownX1 = W::Splat(static_cast<float>(dx + b.m_width)), ownY1 = W::Splat(static_cast<float>(dy + b.m_height));
    unsigned ownBits = 0;
#if defined(NEST_EIGHT_LANES)
    if constexpr (kW == 8) {
        // As Reaching figures them, the circles not moved: adding 0 to a centre changes no sum below.
        const SPoleLanes& c = a.m_poleLanes;
        for (int k = 0; k < c.count; k += 8) {
            const F8 x = F8::Load(c.x + k), y = F8::Load(c.y + k), r = F8::Load(c.r + k) + slack;
            ownBits |= (Less(dxW, x + r) & Less(x - r, ownX1) & Less(dyW, y + r) & Less(y - r, ownY1)).Bits() << k;
        }
    } else
#endif
        ownBits = Reaching(a.m_poleLanes, slack, zero, zero, dxW, dyW, ownX1, ownY1, nullptr, nullptr);
    if constexpr (kW != 8)
        for (unsigned bits = nearBits; bits != 0; bits &= bits - 1) {
            const int k = __builtin_ctz(bits);
            nearX[nearCount] = movedX[k];
            nearY[nearCount] = movedY[k];
            nearR[nearCount] = b.m_poleLanes.r[k];
            ++nearCount;
        }
    const int lanes = (nearCount + kW - 1) / kW * kW;
    W::Splat(kFarLane).Store(nearX + nearCount);
    W::Splat(kFarLane).Store(nearY + nearCount);
    zero.Store(nearR + nearCount);
    const SPairFigures<W> figures{W::Splat(ef.reach), W::Splat(ef.eps), W::Splat(ef.epsSquared), W::Splat(ef.twoEps),
                             W::Splat(static_cast<float>(roundoff))};
    bool deep = false;
    double total = 0.0; // `sum` is written once, on the way out
#if defined(NEST_EIGHT_LANES)
    if constexpr (kW == 8) {
        if (nearCount <= 4) {
            // The near circles fill half the lanes: two of a's circles at a time, one in each half (the
            // second a slot past the last circle, far from everything, when none is left).
            static_assert(kMaxPoles < kPoleSlots);
            const F8 qx = F8::Halves(F4::Load(nearX), F4::Load(nearX));
            const F8 qy = F8::Halves(F4::Load(nearY), F4::Load(nearY));
            const F8 qr = F8::Halves(F4::Load(nearR), F4::Load(nearR));
            const SPoleLanes& p = a.m_poleLanes;
            for (unsigned bits = ownBits; bits != 0;) {
                const int i = __builtin_ctz(bits);
                bits &= bits - 1;
                const int j = bits != 0 ? __builtin_ctz(bits) : kPoleSlots - 1;
                bits &= bits - 1;
                const F8 px = F8::Halves(F4::Splat(p.x[i]), F4::Splat(p.x[j]));
                const F8 py = F8::Halves(F4::Splat(p.y[i]), F4::Splat(p.y[j]));
                const F8 pr = F8::Halves(F4::Splat(p.r[i]), F4::Splat(p.r[j]));
                M8 deepLanes;
                F8 terms;
                const unsigned close = PairTerms(figures, px, py, pr, qx, qy, qr, deepLanes, terms);
                if (close == 0)
                    continue;
                const unsigned deepBits = deepLanes.Bits();
                if (close & 0xfu) {
                    total += SumAvx2(terms.Low());
                    deep |= (deepBits & 0xfu) != 0;
                    if (deep && total > limit)
                        break;
                }
                if (close >> 4) {
                    total += SumAvx2(terms.High());
                    deep |= (deepBits >> 4) != 0;
                    if (deep && total > limit)
                        break;
                }
            }
            sum = total;
            return deep;
        }
    }
#endif
    for (unsigned bits = ownBits; bits != 0; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        const W px = W::Splat(a.m_poleLanes.x[i]), py = W::Splat(a.m_poleLanes.y[i]);
        const W pr = W::Splat(a.m_poleLanes.r[i]);
        F4 acc = F4::Splat(0.0f);
        WM deepLanes = WM::None();
        bool any = false;
        for (int k = 0; k < lanes; k += kW) {
            WM blockDeep;
            W terms;
            if (PairTerms(figures, px, py, pr, W::Load(nearX + k), W::Load(nearY + k), W::Load(nearR + k), blockDeep,
                          terms) == 0)
                continue;
            any = true;
            deepLanes = deepLanes | blockDeep;
            acc = AddInOrder(acc, terms);
        }
        if (!any)
            continue; // nothing near this circle: the sum and the verdict stay as they are
#if defined(NEST_EIGHT_LANES)
        if constexpr (kW == 8)
            total += SumAvx2(acc);
        else
#endif
            total += acc.Sum();
        deep |= deepLanes.Any();
        if (deep && total > limit)
            break; // a sure collision, already more than the caller can accept
    }
    sum = total;
    return deep;
}

bool CirclePassFour(const CPieceShape& a, const CPieceShape& b, double dx, double dy, double roundoff, double limit,
                    double& sum)
{
    return CirclePass<F4>(a, b, dx, dy, roundoff, limit, sum);
}

#if defined(NEST_EIGHT_LANES)
NEST_AVX2 bool CirclePassEight(const CPieceShape& a, const CPieceShape& b, double dx, double dy, double roundoff,
                               double limit, double& sum)
{
    return CirclePass<F8>(a, b, dx, dy, roundoff, limit, sum);
}
#endif

} // namespace

bool CLayout::UseAvx2(bool wanted)
{
    g_avx2 = wanted && Avx2Available();
    return g_avx2;
}

inline bool CLayout::CirclePenetration(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx,
                                       double by, double limit, double& sum) const
{
    // Penetration of every pair of inscribed circles, decaying smoothly once the circles are apart,
    // so deeper collisions cost more and the search feels which way is out (also where a corner pokes
    // in between the circles). Circles far from the other outline's box, and pairs far apart, add
    // almost nothing and are skipped. Circles that truly overlap settle the collision; otherwise the
    // exact check decides (most pairs a search meets are either deep in each other or apart).
    //
    // The pairs are measured in single precision, several at a time, in a's frame (so the figures stay
    // about the size of the pieces). Rounding there may misjudge circles that barely meet, so only
    // circles deeper than the set's rounding margin count as truly overlapping; the others leave the
    // decision to the exact check.
#if defined(NEST_EIGHT_LANES)
    if (g_avx2.load(std::memory_order_relaxed))
        return CirclePassEight(a, b, bx - ax, by - ay, m_set->m_roundoff, limit, sum);
#endif
    return CirclePassFour(a, b, bx - ax, by - ay, m_set->m_roundoff, limit, sum);
}

double CLayout::PairOverlap(const CPieceShape& a, double ax, double ay, const CPieceShape& b, double bx,
                            double by, double limit) const
{
    if (DiagonalsApart(a, b, bx - ax, by - ay))
        return 0.0;
    double sum;
    if (!CirclePenetration(a, ax, ay, b, bx, by, PenetrationLimit(a, b, limit), sum) &&
        !ShapesCollide(a, ax, ay, b, bx, by))
        return 0.0;
    return Penalty(a, b, sum);
}

void CLayout::SetPairOverlap(int a, int b, double overlap)
{
    float& slot = m_overlap[static_cast<size_t>(a) * m_n + b];
    const double old = slot;
    if (old == overlap)
        return;
    if (old > 0 && overlap <= 0)
        --m_collidingPairs;
    else if (old <= 0 && overlap > 0) {
        ++m_collidingPairs;
        const int lo = std::min(a, b), hi = std::max(a, b);
        uint8_t& active = m_isActive[static_cast<size_t>(lo) * m_n + hi];
        if (!active) {
            active = 1;
            m_active.push_back({lo, hi});
        }
    }
    const float value = static_cast<float>(overlap);
    slot = value;
    m_overlap[static_cast<size_t>(b) * m_n + a] = value;
    const double delta = static_cast<double>(value) - old;
    m_copyOverlap[a] += delta;
    m_copyOverlap[b] += delta;
    m_totalOverlap += delta;
    if (m_copyOverlap[a] < 1e-30)
        m_copyOverlap[a] = 0;
    if (m_copyOverlap[b] < 1e-30)
        m_copyOverlap[b] = 0;
    if (m_collidingPairs == 0)
        m_totalOverlap = 0;
}

void CLayout::Place(int copy, int shape, double x, double y)
{
    SCopy& c = m_copies[copy];
    if (c.m_placed) {
        const CPieceShape& old = Shape(copy);
        ForNeighbours(BoxAt(old, c.m_x, c.m_y), copy, [&](int other, const CPieceShape&, double, double) {
            SetPairOverlap(copy, other, 0.0);
            return true;
        });
        GridRemove(copy);
    }
    c.m_shape = shape;
    c.m_x = x;
    c.m_y = y;
    c.m_placed = true;
    const CPieceShape& s = Shape(copy);
    m_placed[copy] = {BoxAt(s, x, y), &s};
    GridInsert(copy);
    const bool fixed = IsFixed(copy);
    ForNeighbours(BoxAt(s, x, y), copy, [&](int other, const CPieceShape& os, double ox, double oy) {
        if (fixed && IsFixed(other))
            return true;
        const double overlap = PairOverlap(s, x, y, os, ox, oy);
        if (overlap > 0)
            SetPairOverlap(copy, other, overlap);
        return true;
    });
}

void CLayout::Restore(const std::vector<SCopy>& copies)
{
    for (std::vector<int>& cell : m_grid)
        cell.clear();
    std::fill(m_overlap.begin(), m_overlap.end(), 0.0f);
    std::fill(m_copyOverlap.begin(), m_copyOverlap.end(), 0.0);
    m_totalOverlap = 0;
    m_collidingPairs = 0;
    m_copies = copies;
    std::vector<SCopy> wanted = copies;
    for (SCopy& c : m_copies)
        c.m_placed = false;
    for (int i = 0; i < m_n; ++i)
        if (wanted[i].m_placed)
            Place(i, wanted[i].m_shape, wanted[i].m_x, wanted[i].m_y);
}

bool CLayout::Collides(int copy, int shape, double x, double y)
{
    const CPieceShape& s = Shape(m_copies[copy].m_item, shape);
    bool hit = false;
    ForNeighbours(BoxAt(s, x, y), copy, [&](int, const CPieceShape& os, double ox, double oy) {
        hit = !DiagonalsApart(s, os, ox - x, oy - y) && ShapesCollide(s, x, y, os, ox, oy);
        return !hit;
    });
    return hit;
}

#if defined(NEST_EIGHT_LANES)
namespace {
// CLayout::CellRange, the four bounds at once: the same divisions, clamps and rounding down.
inline NEST_AVX2 void CellRangeAvx2(const SBox& box, double cell, int gridX, int gridY, int& cx0, int& cy0,
                                   int& cx1, int& cy1)
{
    const __m256d limit = _mm256_setr_pd(gridX, gridY, gridX, gridY);
    __m256d q = _mm256_div_pd(_mm256_setr_pd(box.x0, box.y0, box.x1, box.y1), _mm256_set1_pd(cell));
    q = _mm256_min_pd(_mm256_max_pd(q, _mm256_set1_pd(-1.0)), limit);
    const __m256d truncated = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(q));
    const __m256d below = _mm256_sub_pd(truncated, _mm256_and_pd(_mm256_cmp_pd(truncated, q, _CMP_GT_OQ),
                                                                 _mm256_set1_pd(1.0)));
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(below, _mm256_setzero_pd()),
                                          _mm256_sub_pd(limit, _mm256_set1_pd(1.0)));
    alignas(16) int cells[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm256_cvttpd_epi32(clamped));
    cx0 = cells[0];
    cy0 = cells[1];
    cx1 = cells[2];
    cy1 = cells[3];
}
} // namespace
#endif

// Cost's work with the circle pass `W::kWidth` lanes at a time, the grid walk written out so that the
// pass is inlined into it (built once for plain lanes and once for AVX2). Neighbours come in the grid's
// order, as ForNeighbours gives them, so the sum and where it stops are the same either way.
struct SCostPass {
    template <typename W>
    [[gnu::always_inline]] static inline double Run(CLayout& l, int copy, int shape, double x, double y, double bound)
    {
        const CPieceShape& s = l.Shape(l.m_copies[copy].m_item, shape);
        // Neighbours whose circles overlap are sure collisions and cheap to price; the exact test that
        // the others need comes last, and only while the cost is still below the bound.
        std::vector<CLayout::SPending>& pending = l.m_pending;
        pending.clear();
        double cost = 0.0;
        const SBox box = CLayout::BoxAt(s, x, y);
        if (++l.m_stampNow == 0) {
            std::fill(l.m_stamp.begin(), l.m_stamp.end(), 0);
            l.m_stampNow = 1;
        }
        const uint32_t stampNow = l.m_stampNow;
        uint32_t* const stamp = l.m_stamp.data();
        stamp[copy] = stampNow; // the copy itself is no neighbour
        const CLayout::SPlaced* const placed = l.m_placed.data();
        const float* const weights = l.m_weight.data() + static_cast<size_t>(copy) * l.m_n;
        const double roundoff = l.m_set->m_roundoff;
        const SDiagonals diagonals(s, l.m_set->m_extent);
        int cx0, cy0, cx1, cy1;
#if defined(NEST_EIGHT_LANES)
        if constexpr (W::kWidth == 8)
            CellRangeAvx2(box, l.m_cell, l.m_gridX, l.m_gridY, cx0, cy0, cx1, cy1);
        else
#endif
            l.CellRange(box, cx0, cy0, cx1, cy1);
        for (int gx = cx0; gx <= cx1; ++gx)
            for (int gy = cy0; gy <= cy1; ++gy)
                for (int other : l.m_grid[static_cast<size_t>(gx) * l.m_gridY + gy]) {
                    if (stamp[other] == stampNow)
                        continue;
                    stamp[other] = stampNow;
                    const CLayout::SPlaced& o = placed[other];
                    if (!box.Overlaps(o.box))
                        continue;
                    const CPieceShape& os = *o.shape;
                    const double ox = o.box.x0, oy = o.box.y0;
                    if (diagonals.Apart(os, ox - x, oy - y))
                        continue; // no penalty, not even a check
                    const double w = weights[other];
                    double sum;
                    if (!CirclePass<W>(s, os, ox - x, oy - y, roundoff, PenetrationLimit(s, os, (bound - cost) / w),
                                       sum)) {
                        pending.push_back({&os, ox, oy, w, sum});
                        continue;
                    }
                    cost += w * Penalty(s, os, sum);
                    if (!(cost <= bound))
                        goto walked;
                }
    walked:
        for (const CLayout::SPending& p : pending) {
            if (cost > bound)
                break;
            bool collide;
#if defined(NEST_EIGHT_LANES)
            if constexpr (W::kWidth == 8)
                collide = ShapesCollideWith<true>(s, x, y, *p.shape, p.x, p.y);
            else
#endif
                collide = CLayout::ShapesCollide(s, x, y, *p.shape, p.x, p.y);
            if (collide)
                cost += p.w * Penalty(s, *p.shape, p.sum);
        }
        return cost;
    }

    static double Four(CLayout& l, int copy, int shape, double x, double y, double bound)
    {
        return Run<F4>(l, copy, shape, x, y, bound);
    }
#if defined(NEST_EIGHT_LANES)
    NEST_AVX2 static double Eight(CLayout& l, int copy, int shape, double x, double y, double bound)
    {
        return Run<F8>(l, copy, shape, x, y, bound);
    }
#endif
};

double CLayout::Cost(int copy, int shape, double x, double y, double bound)
{
#if defined(NEST_EIGHT_LANES)
    if (g_avx2.load(std::memory_order_relaxed))
        return SCostPass::Eight(*this, copy, shape, x, y, bound);
#endif
    return SCostPass::Four(*this, copy, shape, x, y, bound);
}

void CLayout::UpdateWeights()
{
    // Only pairs that collide or still weigh more than 1 change; every other pair has overlap 0.
    float maxOverlap = 0.0f;
    for (const SPair& p : m_active)
        maxOverlap = std::max(maxOverlap, m_overlap[static_cast<size_t>(p.a) * m_n + p.b]);
    for (size_t k = 0; k < m_active.size();) {
        const SPair p = m_active[k];
        const size_t ab = static_cast<size_t>(p.a) * m_n + p.b;
        const float o = m_overlap[ab];
        float& w = m_weight[ab];
        if (o > 0)
            w = std::min(kMaxWeight, w * (1.2f + 0.8f * o / maxOverlap));
        else if (w > 1.0f)
            w = std::max(1.0f, w * kWeightDecay);
        m_weight[static_cast<size_t>(p.b) * m_n + p.a] = w;
        if (o > 0 || w > 1.0f) {
            ++k;
            continue;
        }
        m_isActive[ab] = 0;
        m_active[k] = m_active.back();
        m_active.pop_back();
    }
}

double CLayout::WeightedOverlap() const
{
    double total = 0.0;
    for (const SPair& p : m_active) {
        const size_t ab = static_cast<size_t>(p.a) * m_n + p.b;
        total += static_cast<double>(m_weight[ab]) * m_overlap[ab];
    }
    return total;
}

void CLayout::ResetWeights()
{
    for (size_t k = 0; k < m_active.size();) {
        const SPair p = m_active[k];
        const size_t ab = static_cast<size_t>(p.a) * m_n + p.b;
        m_weight[ab] = m_weight[static_cast<size_t>(p.b) * m_n + p.a] = 1.0f;
        if (m_overlap[ab] > 0) {
            ++k;
            continue;
        }
        m_isActive[ab] = 0;
        m_active[k] = m_active.back();
        m_active.pop_back();
    }
}

void CLayout::SaveWeights(std::vector<SWeight>& weights) const
{
    weights.clear();
    for (const SPair& p : m_active) {
        const float w = m_weight[static_cast<size_t>(p.a) * m_n + p.b];
        if (w > 1.0f)
            weights.push_back({p.a, p.b, w});
    }
}

void CLayout::LoadWeights(const std::vector<SWeight>& weights)
{
    ResetWeights();
    for (const SWeight& p : weights) {
        const size_t ab = static_cast<size_t>(p.a) * m_n + p.b;
        m_weight[ab] = m_weight[static_cast<size_t>(p.b) * m_n + p.a] = p.w;
        if (!m_isActive[ab]) {
            m_isActive[ab] = 1;
            m_active.push_back({p.a, p.b});
        }
    }
}

int CLayout::Refine(int copy, int shape, double& x, double& y, double& cost, double step)
{
    int evaluations = 0;
    const CPieceShape& s = Shape(m_copies[copy].m_item, shape);
    const double x0 = MinX(s), x1 = std::max(x0, MaxX(s)), y0 = MinY(s), y1 = std::max(y0, MaxY(s));
    double sx = step * s.m_width, sy = step * s.m_height;
    const double minX = 1e-3 * s.m_width, minY = 1e-3 * s.m_height;
    // Places priced before in this refinement cost at least what the copy costs now: the place left
    // by the last move cost more than the place it was left for, and a try that failed cost at least
    // the bound it failed against, never less than today's. A try landing on one again (the step
    // back after a move; halved steps that add up to a step tried before) is known to fail and is
    // not priced again. The last few tries are kept.
    double leftX = NAN, leftY = NAN;
    constexpr int kKept = 16;
    SPoint tried[kKept];
    int triedCount = 0;
    auto triedBefore = [&](double px, double py) {
        for (int k = 0, n = std::min(triedCount, kKept); k < n; ++k)
            if (tried[k].x == px && tried[k].y == py)
                return true;
        return false;
    };
    for (int guard = 0; guard < 80 && cost > 0 && (sx > minX || sy > minY); ++guard) {
        const double tries[4][2] = {{x + sx, y}, {x - sx, y}, {x, y + sy}, {x, y - sy}};
        bool improved = false;
        for (const auto& t : tries) {
            const double tx = std::clamp(t[0], x0, x1), ty = std::clamp(t[1], y0, y1);
            if ((tx == x && ty == y) || (tx == leftX && ty == leftY) || triedBefore(tx, ty))
                continue;
            tried[triedCount++ % kKept] = {tx, ty};
            const double c = Cost(copy, shape, tx, ty, cost);
            ++evaluations;
            if (c < cost) {
                cost = c;
                leftX = x;
                leftY = y;
                x = tx;
                y = ty;
                improved = true;
                break;
            }
        }
        if (!improved) {
            sx *= 0.5;
            sy *= 0.5;
        }
    }
    return evaluations;
}

int CLayout::MoveCopy(int copy, CNestRandom& random)
{
    const SCopy cur = m_copies[copy];
    const std::vector<CPieceShape>& shapes = m_set->m_shapes[cur.m_item];
    const int shapeCount = static_cast<int>(shapes.size());
    struct SCandidate {
        int shape;
        double x, y, cost;
    };
    int evaluations = 1;
    SCandidate here{cur.m_shape, cur.m_x, cur.m_y, Cost(copy, cur.m_shape, cur.m_x, cur.m_y, INFINITY)};
    if (here.cost <= 0)
        return evaluations;
    auto sample = [&](int shape, double x, double y, SCandidate& best) {
        const double c = Cost(copy, shape, x, y, best.cost);
        ++evaluations;
        if (c < best.cost)
            best = {shape, x, y, c};
    };
    SCandidate global{cur.m_shape, cur.m_x, cur.m_y, INFINITY};
    for (int k = 0; k < kGlobalSamples; ++k) {
        const int s = random.Below(shapeCount);
        const CPieceShape& sh = shapes[s];
        if (MaxX(sh) < MinX(sh) || MaxY(sh) < MinY(sh))
            continue;
        sample(s, random.Uniform(MinX(sh), MaxX(sh)), random.Uniform(MinY(sh), MaxY(sh)), global);
        if (global.cost <= 0)
            break;
    }
    SCandidate local{cur.m_shape, cur.m_x, cur.m_y, INFINITY};
    for (int k = 0; k < kLocalSamples && global.cost > 0; ++k) {
        const int s = (k % 4 == 3) ? random.Below(shapeCount) : cur.m_shape;
        const CPieceShape& sh = shapes[s];
        if (MaxX(sh) < MinX(sh) || MaxY(sh) < MinY(sh))
            continue;
        const double rx = 0.5 * sh.m_width, ry = 0.5 * sh.m_height;
        const double x = std::clamp(cur.m_x + random.Uniform(-rx, rx), MinX(sh), MaxX(sh));
        const double y = std::clamp(cur.m_y + random.Uniform(-ry, ry), MinY(sh), MaxY(sh));
        sample(s, x, y, local);
    }
    SCandidate best = here;
    for (SCandidate* c : {&global, &local, &here}) {
        if (best.cost <= 0) // nothing can cost less: the candidates left need no refinement
            break;
        if (c->cost == INFINITY)
            continue;
        if (c->cost > 0)
            evaluations += Refine(copy, c->shape, c->x, c->y, c->cost, c == &global ? 0.25 : 0.1);
        if (c->cost < best.cost)
            best = *c;
    }
    if (best.shape != cur.m_shape || best.x != cur.m_x || best.y != cur.m_y)
        Place(copy, best.shape, best.x, best.y);
    return evaluations;
}

} // namespace nest
