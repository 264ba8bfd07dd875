#include "Rgn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The most edge crossings a polygon may cost to scan (rows times edges across each row): a
// hostile outline of many tall zigzags is refused rather than scanned for minutes.
constexpr long long kMaxCrossings = 1LL << 20;

bool InRange(long long v)
{
    return v >= -CRgn::kMaxCoord && v <= CRgn::kMaxCoord;
}

// ceil(n / d) for d > 0.
int64_t CeilDiv(int64_t n, int64_t d)
{
    int64_t q = n / d;
    if (n % d > 0)
        ++q;
    return q;
}

struct Edge {
    int64_t ax, ay, bx, by;
    int ymin, ymax; // the rows ymin … ymax - 1 cross it
    int dir;        // +1 running toward +y, -1 toward -y
};

// The first pixel column whose centre lies on or right of the edge's crossing with the centre
// line of row y: ceil(xc - 0.5) with xc = ax + (y + 0.5 - ay) * (bx - ax) / (by - ay).
int64_t CrossingColumn(const Edge& e, int y)
{
    int64_t dy = e.by - e.ay;
    int64_t num = (2 * e.ax - 1) * dy + (2 * static_cast<int64_t>(y) + 1 - 2 * e.ay) * (e.bx - e.ax);
    int64_t den = 2 * dy;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return CeilDiv(num, den);
}

bool Combined(bool a, bool b, int mode)
{
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default: // RGN_COPY
        return a;
    }
}

// The spans of a combined with b: both lists are span boundaries (left, right, left, …).
std::vector<int> CombineSpans(const std::vector<int>* a, const std::vector<int>* b, int mode)
{
    static const std::vector<int> none;
    if (!a)
        a = &none;
    if (!b)
        b = &none;
    std::vector<int> out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false, inOut = false;
    while (i < a->size() || j < b->size()) {
        int x;
        if (j >= b->size() || (i < a->size() && (*a)[i] <= (*b)[j]))
            x = (*a)[i];
        else
            x = (*b)[j];
        if (i < a->size() && (*a)[i] == x) {
            inA = !inA;
            ++i;
        }
        if (j < b->size() && (*b)[j] == x) {
            inB = !inB;
            ++j;
        }
        const bool now = Combined(inA, inB, mode);
        if (now != inOut) {
            out.push_back(x);
            inOut = now;
        }
    }
    return out;
}

} // namespace

void CRgn::AppendBand(std::vector<Band>& bands, int top, int bottom, const std::vector<int>& xs)
{
    if (xs.empty() || bottom <= top)
        return;
    if (!bands.empty() && bands.back().bottom == top && bands.back().xs == xs) {
        bands.back().bottom = bottom;
        return;
    }
    // A copy sized to the spans: xs keeps its capacity for the next row.
    bands.push_back(Band{top, bottom, xs});
}

long long CRgn::SpanCount(const std::vector<Band>& bands)
{
    long long n = 0;
    for (const Band& b : bands)
        n += static_cast<long long>(b.xs.size() / 2);
    return n;
}

void CRgn::Take(std::vector<Band>&& bands, const std::vector<CPoint>* polygon, int fillMode)
{
    m_bands = std::move(bands);
    if (polygon)
        m_polygon = *polygon;
    else
        m_polygon.clear();
    m_nFillMode = fillMode;
    m_bMade = true;
}

bool CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING) || m_bMade)
        return false;
    const std::vector<CPoint> polygon(points, points + count);
    std::vector<Edge> edges;
    edges.reserve(polygon.size());
    long long top = 0, bottom = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const CPoint& a = polygon[i];
        const CPoint& b = polygon[(i + 1) % polygon.size()];
        if (!InRange(a.x) || !InRange(a.y))
            return false;
        if (a.y == b.y)
            continue; // a horizontal edge crosses no row's centre line
        Edge e{a.x, a.y, b.x, b.y, std::min(a.y, b.y), std::max(a.y, b.y), b.y > a.y ? 1 : -1};
        top = edges.empty() ? e.ymin : std::min<long long>(top, e.ymin);
        bottom = edges.empty() ? e.ymax : std::max<long long>(bottom, e.ymax);
        edges.push_back(e);
    }
    if (bottom - top > kMaxRows)
        return false;
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.ymin < q.ymin; });

    std::vector<Band> bands;
    std::vector<const Edge*> active;
    std::vector<std::pair<int64_t, int>> crossings;
    std::vector<int> xs;
    long long work = 0, spans = 0;
    size_t next = 0;
    for (long long row = top; row < bottom; ++row) {
        const int y = static_cast<int>(row);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->ymax <= y; }),
                     active.end());
        while (next < edges.size() && edges[next].ymin == y)
            active.push_back(&edges[next++]);
        work += static_cast<long long>(active.size());
        if (work > kMaxCrossings)
            return false;

        crossings.clear();
        for (const Edge* e : active)
            crossings.emplace_back(CrossingColumn(*e, y), e->dir);
        std::sort(crossings.begin(), crossings.end());
        // A pixel lies inside by the crossings at or left of its column (those right of it
        // balance them, the outline being closed).
        xs.clear();
        int winding = 0;
        bool inside = false;
        for (size_t k = 0; k < crossings.size();) {
            const int64_t x = crossings[k].first;
            for (; k < crossings.size() && crossings[k].first == x; ++k)
                winding += crossings[k].second;
            const bool now = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
            if (now != inside) {
                xs.push_back(static_cast<int>(x));
                inside = now;
            }
        }
        spans += static_cast<long long>(xs.size() / 2);
        if (spans > kMaxSpans)
            return false;
        AppendBand(bands, y, y + 1, xs);
    }
    Take(std::move(bands), &polygon, fillMode);
    return true;
}

bool CRgn::CanCreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING))
        return false;
    // CreatePolygonRgn scans the rows of the edges that are not level, each edge crossing every
    // row from its top to its bottom: the crossings it counts come to the sum of the edges'
    // heights, and each row's spans to at most half its crossings, far within kMaxSpans.
    long long top = 0, bottom = 0, crossings = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[(i + 1) % count];
        if (!InRange(a.x) || !InRange(a.y))
            return false;
        if (a.y == b.y)
            continue;
        const long long low = std::min(a.y, b.y), high = std::max(a.y, b.y);
        top = any ? std::min(top, low) : low;
        bottom = any ? std::max(bottom, high) : high;
        any = true;
        crossings += high - low;
    }
    static_assert(kMaxCrossings / 2 <= kMaxSpans, "the spans stay within their limit");
    return bottom - top <= kMaxRows && crossings <= kMaxCrossings;
}

bool CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    if (m_bMade || !InRange(x1) || !InRange(y1) || !InRange(x2) || !InRange(y2))
        return false;
    const int64_t l = std::min(x1, x2), r = std::max(x1, x2);
    const int64_t t = std::min(y1, y2), b = std::max(y1, y2);
    if (b - t > kMaxRows)
        return false;
    std::vector<Band> bands;
    if (r > l && b > t) {
        // In doubled coordinates about the centre, pixel x of row y lies at X = 2x + 1 - (l + r),
        // Y = 2y + 1 - (t + b), and the ellipse has the semi-axes A = r - l and B = b - t: the
        // pixel is covered when X²B² + Y²A² <= A²B².
        const __int128 A = r - l, B = b - t;
        const int64_t sumX = l + r, sumY = t + b;
        auto covered = [&](int64_t x, int64_t Y) {
            const __int128 X = 2 * x + 1 - sumX;
            return X * X * B * B + static_cast<__int128>(Y) * Y * A * A <= A * A * B * B;
        };
        std::vector<int> xs;
        for (int64_t y = t; y < b; ++y) {
            const int64_t Y = 2 * y + 1 - sumY;
            const long double half =
                static_cast<long double>(r - l) *
                std::sqrt(1.0L - static_cast<long double>(Y) * Y / (static_cast<long double>(b - t) * (b - t)));
            // The last covered column, found from an estimate and then made exact.
            int64_t xr = static_cast<int64_t>(std::floor((half - 1.0L + static_cast<long double>(sumX)) / 2.0L));
            const int64_t mid = sumX / 2 - 1;
            while (xr >= mid && !covered(xr, Y))
                --xr;
            while (covered(xr + 1, Y))
                ++xr;
            const int64_t xl = sumX - 1 - xr; // the mirror column
            xs.clear();
            if (xl <= xr && covered(xr, Y)) {
                xs.push_back(static_cast<int>(xl));
                xs.push_back(static_cast<int>(xr + 1));
            }
            AppendBand(bands, static_cast<int>(y), static_cast<int>(y + 1), xs);
        }
    }
    Take(std::move(bands), nullptr, ALTERNATE);
    return true;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (mode < RGN_AND || mode > RGN_COPY || !a || !a->m_bMade)
        return RGN_ERROR;
    if (mode != RGN_COPY && (!b || !b->m_bMade))
        return RGN_ERROR;
    static const std::vector<Band> noBands;
    const std::vector<Band>& A = a->m_bands;
    const std::vector<Band>& B = mode == RGN_COPY ? noBands : b->m_bands;

    std::vector<int> ys;
    ys.reserve(2 * (A.size() + B.size()));
    for (const Band& band : A) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : B) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<Band> bands;
    long long spans = 0;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k], y1 = ys[k + 1];
        while (ia < A.size() && A[ia].bottom <= y0)
            ++ia;
        while (ib < B.size() && B[ib].bottom <= y0)
            ++ib;
        const std::vector<int>* sa = ia < A.size() && A[ia].top <= y0 ? &A[ia].xs : nullptr;
        const std::vector<int>* sb = ib < B.size() && B[ib].top <= y0 ? &B[ib].xs : nullptr;
        std::vector<int> xs = CombineSpans(sa, sb, mode);
        spans += static_cast<long long>(xs.size() / 2);
        if (spans > kMaxSpans)
            return RGN_ERROR;
        AppendBand(bands, y0, y1, xs);
    }
    Take(std::move(bands), nullptr, ALTERNATE);
    return GetRegionKind();
}

bool CRgn::DeleteObject()
{
    if (!m_bMade)
        return false;
    m_bands.clear();
    m_polygon.clear();
    m_nFillMode = ALTERNATE;
    m_bMade = false;
    return true;
}

int CRgn::GetRegionKind() const
{
    if (!m_bMade)
        return RGN_ERROR;
    const long long n = SpanCount(m_bands);
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool CRgn::PtInRegion(int x, int y) const
{
    const auto band = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                       [](int v, const Band& b) { return v < b.bottom; });
    if (band == m_bands.end() || band->top > y)
        return false;
    const auto at = std::upper_bound(band->xs.begin(), band->xs.end(), x);
    return ((at - band->xs.begin()) % 2) != 0;
}

std::vector<CRect> CRgn::GetRects() const
{
    std::vector<CRect> rects;
    for (const Band& b : m_bands)
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
            rects.push_back(CRect{b.xs[i], b.top, b.xs[i + 1], b.bottom});
    return rects;
}

std::vector<std::vector<CPoint>> CRgn::GetPolygons() const
{
    std::vector<std::vector<CPoint>> polygons;
    if (!m_polygon.empty()) {
        polygons.push_back(m_polygon);
        return polygons;
    }
    for (const CRect& r : GetRects())
        polygons.push_back({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
    return polygons;
}
