// CDrawCurve: construction and copying, the node list, the spline solve, evaluation at a
// parameter (also displaced in offset mode), offset mode itself and the entity record.
#include "curves/DrawCurve.h"

#include "File.h"
#include "Numeric.h"
#include "base/Solvers.h"
#include "curves/CurveHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// A float that is finite both before and after rounding to single precision.
bool FitsFloat(double v)
{
    return std::isfinite(v) && std::isfinite(static_cast<float>(v));
}

double DistanceBySquares(FloatPoint a, FloatPoint b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The closed spline's system for the unknowns m_0 .. m_{k-1}: row i holds lambda[i] in column
// i - 1, 2.0 in column i and 1 - lambda[i] in column i + 1, the columns taken round the curve.

// Solved in linear time: the cyclic system is a tridiagonal one plus a correction of rank one
// (Sherman-Morrison). The solution replaces rhs; false, rhs as it was, when it cannot be had.
bool SolveCyclic(const std::vector<double>& lambda, std::vector<double>& rhs)
{
    const size_t k = lambda.size();
    if (k == 2) {
        // Both neighbours of either node are the other node: [[2, 1], [1, 2]].
        const double x0 = (2.0 * rhs[0] - rhs[1]) / 3.0;
        const double x1 = (2.0 * rhs[1] - rhs[0]) / 3.0;
        rhs = {x0, x1};
        return std::isfinite(x0) && std::isfinite(x1);
    }
    const double beta = lambda[0];            // row 0, column k - 1
    const double alpha = 1.0 - lambda[k - 1]; // row k - 1, column 0
    const double gamma = -2.0;
    // The tridiagonal part with its corners moved onto the diagonal.
    auto band = [&] {
        std::vector<double> b;
        b.reserve(3 * k - 2);
        for (size_t i = 0; i < k; ++i) {
            if (i > 0)
                b.push_back(lambda[i]);
            double d = 2.0;
            if (i == 0)
                d -= gamma;
            if (i == k - 1)
                d -= alpha * beta / gamma;
            b.push_back(d);
            if (i + 1 < k)
                b.push_back(1.0 - lambda[i]);
        }
        return b;
    };
    std::vector<double> x = rhs;
    std::vector<double> z(k, 0.0);
    z[0] = gamma;
    z[k - 1] = alpha;
    std::vector<double> b1 = band(), b2 = band();
    const int size = static_cast<int>(k);
    if (SolveTridiagonal(b1.data(), size, static_cast<int>(b1.size()), x.data()) != 2 ||
        SolveTridiagonal(b2.data(), size, static_cast<int>(b2.size()), z.data()) != 2)
        return false;
    const double fact = (x[0] + beta * x[k - 1] / gamma) / (1.0 + z[0] + beta * z[k - 1] / gamma);
    for (size_t i = 0; i < k; ++i) {
        x[i] -= fact * z[i];
        if (!std::isfinite(x[i]))
            return false;
    }
    rhs = std::move(x);
    return true;
}

// The same system as a dense matrix, solved with full pivoting into x (left as it was on
// failure): for weights outside 0 … 1, where elimination without pivoting is not safe.
bool SolveDense(const std::vector<double>& lambda, std::vector<double> rhs, std::vector<double>& x)
{
    const size_t k = lambda.size();
    std::vector<double> A(k * k, 0.0);
    for (size_t i = 0; i < k; ++i) {
        A[i * k + (i + k - 1) % k] += lambda[i];
        A[i * k + i] += 2.0;
        A[i * k + (i + 1) % k] += 1.0 - lambda[i];
    }
    return SolveLinearSystem(A.data(), rhs.data(), static_cast<int>(k), x.data()) == 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawCurve::CDrawCurve()
{
    m_dwType |= DOT_LINEBASE | DOT_CURVE;
}

CDrawCurve::CDrawCurve(const CDrawCurve& src)
    : CDrawLineBase(src), m_segments(src.m_segments), m_tangents(src.m_tangents), m_bComputed(src.m_bComputed),
      m_bOffsetMode(src.m_bOffsetMode), m_bClosed(src.m_bClosed), m_bTangentsFixed(src.m_bTangentsFixed)
{
    if (src.m_bOffsetMode) {
        m_fOffsetStart = src.m_fOffsetStart;
        m_fOffsetEnd = src.m_fOffsetEnd;
    }
    m_dwState = (m_dwState & ~static_cast<uint32_t>(DOS_VALID)) | (src.m_dwState & DOS_VALID);
}

CDrawCurve::CDrawCurve(CFile* file) : CDrawCurve(file, false)
{
}

CDrawCurve::CDrawCurve(CFile* file, bool keepOffsets) : CDrawLineBase(file)
{
    LoadCurvePart(file);
    if (!keepOffsets && !m_bOffsetMode) {
        m_fOffsetStart = 0.0f;
        m_fOffsetEnd = 0.0f;
    }
}

CDrawCurve& CDrawCurve::operator=(const CDrawCurve& src)
{
    if (this == &src)
        return *this;
    CDrawObj::operator=(src);
    m_bOffsetMode = src.m_bOffsetMode;
    m_segments = src.m_segments;
    m_tangents = src.m_tangents;
    m_bClosed = src.m_bClosed;
    if (src.m_bOffsetMode) {
        m_fOffsetStart = src.m_fOffsetStart;
        m_fOffsetEnd = src.m_fOffsetEnd;
    }
    m_bComputed = src.m_bComputed;
    m_bTangentsFixed = src.m_bTangentsFixed;
    return *this;
}

CDrawCurve::~CDrawCurve() = default;

// ---------------------------------------------------------------------------------------------
// Node list

int CDrawCurve::AppendNode(float x, float y, float scale, bool recompute)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale))
        return -1;
    const int n = m_points.GetSize();
    if (n > 0) {
        const FloatPoint& last = m_points[n - 1];
        if (std::fabs(x - last.x) <= 0.5f && std::fabs(y - last.y) <= 0.5f)
            return -1;
    }
    AddPoint(x, y);
    m_tangents.resize(static_cast<size_t>(n));
    m_tangents.push_back({0.0f, 0.0f});
    if (n + 1 >= 2) {
        m_segments.resize(static_cast<size_t>(std::max(n - 1, 0)));
        CurveSegment segment;
        segment.scale = scale;
        m_segments.push_back(segment);
    }
    m_bComputed = 0;
    m_bTangentsFixed = 0;
    if (recompute && n + 1 > 2)
        RecomputeSpline();
    return n;
}

int CDrawCurve::AppendNodeFromPoint(const CDrawObj* point, float scale, bool recompute)
{
    if (point == nullptr || point->GetPointCount() < 1)
        return -1;
    return AppendNode(point->GetPointX(0), point->GetPointY(0), scale, recompute);
}

void CDrawCurve::InsertNode(int i, float x, float y)
{
    if (i < 0 || !std::isfinite(x) || !std::isfinite(y))
        return;
    InsertPoint(i, x, y);
    const auto at = static_cast<size_t>(i);
    if (at < m_tangents.size())
        m_tangents.insert(m_tangents.begin() + i, FloatPoint{});
    else
        m_tangents.resize(at + 1);
    if (at < m_segments.size())
        m_segments.insert(m_segments.begin() + i, CurveSegment{});
    else
        m_segments.resize(at + 1);
    // One tangent per node; the inserted node may have grown the list past the tangents there
    // were, and never more than one spare segment record.
    m_tangents.resize(static_cast<size_t>(m_points.GetSize()));
    if (m_segments.size() > static_cast<size_t>(m_points.GetSize()))
        m_segments.resize(static_cast<size_t>(m_points.GetSize()));
}

void CDrawCurve::RemoveNodes(int i, int n)
{
    const int count = m_points.GetSize();
    if (i < 0 || i >= count || n <= 0)
        return;
    n = std::min(n, count - i);
    RemovePoints(i, n);
    auto eraseFrom = [](auto& v, int from, int k) {
        const int size = static_cast<int>(v.size());
        if (from >= size || k <= 0)
            return;
        k = std::min(k, size - from);
        v.erase(v.begin() + from, v.begin() + from + k);
    };
    eraseFrom(m_tangents, i, n);
    if (i > 0)
        eraseFrom(m_segments, i - 1, n);
    else
        eraseFrom(m_segments, 0, n - 1);
    // At most one spare record stays (the one a removal from the start leaves).
    const auto left = static_cast<size_t>(m_points.GetSize());
    if (m_segments.size() > left)
        m_segments.resize(left);
    if (m_tangents.size() > left)
        m_tangents.resize(left);
}

void CDrawCurve::RemoveAllPoints()
{
    CDrawObj::RemoveAllPoints();
    m_tangents.clear();
    m_segments.clear();
}

// ---------------------------------------------------------------------------------------------
// Spline

bool CDrawCurve::HasChord(int i) const
{
    return !IsNegligible(m_segments[static_cast<size_t>(i)].length);
}

void CDrawCurve::BuildSegment(int i, bool keepCurl)
{
    CurveSegment& s = m_segments[static_cast<size_t>(i)];
    const FloatPoint p0 = m_points[i];
    const FloatPoint p1 = m_points[i + 1];
    const FloatPoint m0 = m_tangents[static_cast<size_t>(i)];
    const FloatPoint m1 = m_tangents[static_cast<size_t>(i) + 1];
    const double h = s.length;
    const double k = s.scale;
    const double bx = k * m0.x, by = k * m0.y;
    s.ax = p0.x;
    s.ay = p0.y;
    if (FitsFloat(bx) && FitsFloat(by)) {
        s.bx = static_cast<float>(bx);
        s.by = static_cast<float>(by);
    }
    if (keepCurl && IsNegligible(h))
        return;
    const double Dx = static_cast<double>(p1.x) - p0.x;
    const double Dy = static_cast<double>(p1.y) - p0.y;
    const double cx = 3.0 * Dx / (h * h) - k * (2.0 * m0.x + m1.x) / h;
    const double cy = 3.0 * Dy / (h * h) - k * (2.0 * m0.y + m1.y) / h;
    const double dx = k * (static_cast<double>(m0.x) + m1.x) / (h * h) - 2.0 * Dx / (h * h * h);
    const double dy = k * (static_cast<double>(m0.y) + m1.y) / (h * h) - 2.0 * Dy / (h * h * h);
    // A chord too short to divide by keeps the curl it had rather than an infinite one.
    if (!FitsFloat(cx) || !FitsFloat(cy) || !FitsFloat(dx) || !FitsFloat(dy))
        return;
    s.cx = static_cast<float>(cx);
    s.cy = static_cast<float>(cy);
    s.dx = static_cast<float>(dx);
    s.dy = static_cast<float>(dy);
}

bool CDrawCurve::SolveOpen(std::vector<FloatPoint>& tangents) const
{
    const int n = m_points.GetSize();
    const auto N = static_cast<size_t>(n);
    auto h = [&](int i) { return static_cast<double>(m_segments[static_cast<size_t>(i)].length); };
    auto s = [&](int i) { return static_cast<double>(m_segments[static_cast<size_t>(i)].scale); };
    // A short curve (as most pieces a split makes are) solves in buffers on the stack.
    constexpr size_t kStackNodes = 8;
    double stackBand[3 * kStackNodes - 2], stackRhs[2][kStackNodes];
    std::vector<double> heap;
    double* band = stackBand;
    double* rhs[2] = {stackRhs[0], stackRhs[1]};
    const size_t bandSize = 3 * N - 2;
    if (N > kStackNodes) {
        heap.resize(bandSize + 2 * N);
        band = heap.data();
        rhs[0] = band + bandSize;
        rhs[1] = rhs[0] + N;
    }
    for (int axis = 0; axis < 2; ++axis) {
        auto P = [&](int i) { return static_cast<double>(axis == 0 ? m_points[i].x : m_points[i].y); };
        auto M = [&](int i) {
            const FloatPoint& m = tangents[static_cast<size_t>(i)];
            return static_cast<double>(axis == 0 ? m.x : m.y);
        };
        double* r = rhs[axis];
        size_t k = 0;
        band[k++] = s(0);
        band[k++] = 0.0;
        r[0] = s(0) * M(0);
        for (int i = 1; i <= n - 2; ++i) {
            const bool before = !IsNegligible(h(i - 1));
            const bool after = !IsNegligible(h(i));
            const double a = before ? s(i - 1) / h(i - 1) : 1.0;
            const double c = after ? s(i) / h(i) : 1.0;
            band[k++] = a;
            band[k++] = 2.0 * (a + c);
            band[k++] = c;
            double v = 0.0;
            if (before)
                v += 3.0 * (P(i) - P(i - 1)) / (h(i - 1) * h(i - 1));
            if (after)
                v += 3.0 * (P(i + 1) - P(i)) / (h(i) * h(i));
            r[static_cast<size_t>(i)] = v;
        }
        band[k++] = 0.0;
        band[k++] = s(n - 2);
        r[N - 1] = s(n - 2) * M(n - 1);
        if (SolveTridiagonal(band, n, static_cast<int>(bandSize), r) != 2)
            return false;
    }
    for (size_t i = 0; i < N; ++i)
        if (!FitsFloat(rhs[0][i]) || !FitsFloat(rhs[1][i]))
            return false;
    for (size_t i = 0; i < N; ++i)
        tangents[i] = {static_cast<float>(rhs[0][i]), static_cast<float>(rhs[1][i])};
    return true;
}

bool CDrawCurve::SolveClosed(std::vector<FloatPoint>& tangents) const
{
    const int n = m_points.GetSize();
    const auto N = static_cast<size_t>(n);
    auto h = [&](int i) { return static_cast<double>(m_segments[static_cast<size_t>(i)].length); };
    auto s = [&](int i) { return static_cast<double>(m_segments[static_cast<size_t>(i)].scale); };
    // Node i's weight of its neighbour before (lambda) and after (1 - lambda); the closing node is
    // node 0, between node n - 2 and node 1.
    std::vector<double> lambda(N - 1, 0.0);
    lambda[0] = h(0) * s(n - 2) / (h(n - 2) * s(0) + h(0) * s(n - 2));
    for (int i = 1; i <= n - 2; ++i)
        lambda[static_cast<size_t>(i)] = h(i) * s(i - 1) / (s(i) * h(i - 1) + h(i) * s(i - 1));
    // Weights between 0 and 1 (positive chords and scales) make the system diagonally dominant,
    // solved in linear time without pivoting; other scales are left to the pivoting solver while
    // its n² working storage stays small.
    const bool dominant =
        std::all_of(lambda.begin(), lambda.end(), [](double l) { return std::isfinite(l) && l >= 0.0 && l <= 1.0; });
    if (!dominant && n > kMaxDenseClosedNodes)
        return false;

    std::vector<double> result[2];
    for (int axis = 0; axis < 2; ++axis) {
        auto P = [&](int i) { return static_cast<double>(axis == 0 ? m_points[i].x : m_points[i].y); };
        // Unknowns m_0 .. m_{n-2} (m_{n-1} is m_0); row i for node i, row 0 the closing node's.
        std::vector<double> r(N - 1);
        r[0] = 3.0 * lambda[0] * (P(n - 1) - P(n - 2)) / (h(n - 2) * s(n - 2)) +
               3.0 * (1.0 - lambda[0]) * (P(1) - P(0)) / (h(0) * s(0));
        for (int i = 1; i <= n - 2; ++i) {
            const double l = lambda[static_cast<size_t>(i)];
            r[static_cast<size_t>(i)] = 3.0 * l * (P(i) - P(i - 1)) / (h(i - 1) * s(i - 1)) +
                                        3.0 * (1.0 - l) * (P(i + 1) - P(i)) / (h(i) * s(i));
        }
        std::vector<double>& x = result[axis];
        x.resize(N - 1);
        for (size_t i = 0; i + 1 < N; ++i)
            x[i] = axis == 0 ? tangents[i].x : tangents[i].y;
        if (!(dominant ? SolveCyclic(lambda, r) : SolveDense(lambda, r, x)))
            return false;
        if (dominant)
            x = std::move(r);
    }
    for (size_t i = 0; i + 1 < N; ++i)
        if (!FitsFloat(result[0][i]) || !FitsFloat(result[1][i]))
            return false;
    for (size_t i = 0; i + 1 < N; ++i)
        tangents[i] = {static_cast<float>(result[0][i]), static_cast<float>(result[1][i])};
    tangents[N - 1] = tangents[0];
    return true;
}

void CDrawCurve::RecomputeSpline()
{
    const int n = m_points.GetSize();
    if (n < 2)
        return;
    // One tangent per node and a record for every segment, whatever edited the point list.
    m_tangents.resize(static_cast<size_t>(n));
    if (m_segments.size() < static_cast<size_t>(n - 1))
        m_segments.resize(static_cast<size_t>(n - 1));

    bool anyZeroChord = false;
    for (int i = 0; i + 1 < n; ++i) {
        const double h = DistanceBySquares(m_points[i], m_points[i + 1]);
        m_segments[static_cast<size_t>(i)].length = FitsFloat(h) ? static_cast<float>(h) : 0.0f;
        anyZeroChord = anyZeroChord || !HasChord(i);
    }
    m_bClosed = DistanceBySquares(m_points[n - 1], m_points[0]) <= 1.0 ? 1 : 0;

    // A closed curve of two nodes, or with a chord of no length, has no periodic solution: it is
    // solved as an open one.
    const bool periodic = m_bClosed && n >= 3 && !anyZeroChord;
    if (!periodic) {
        if (!m_bTangentsFixed) {
            // A failed solve keeps the tangents the curve had: it writes them only once it has
            // them all.
            SolveOpen(m_tangents);
            m_bTangentsFixed = 1;
        }
        for (int i = 0; i + 1 < n; ++i)
            BuildSegment(i, true);
    } else {
        if (!m_bTangentsFixed) {
            m_points[0] = m_points[n - 1];
            std::vector<FloatPoint> tangents = m_tangents;
            if (SolveClosed(tangents))
                m_tangents = std::move(tangents);
        }
        for (int i = 0; i + 1 < n; ++i)
            BuildSegment(i, true);
    }
    m_bComputed = 1;
    m_dwState |= DOS_VALID;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

const CurveSegment CDrawCurve::kNoSegment{};

int CDrawCurve::SegmentOf(float t, double* u) const
{
    const int segments = GetSegmentCount();
    int i = std::isfinite(t) ? TruncToInt(t) : 0;
    i = std::clamp(i, 0, std::max(segments - 1, 0));
    const double f = (std::isfinite(t) ? static_cast<double>(t) : 0.0) - i;
    *u = f * GetSegment(i).length;
    return i;
}

namespace {

// The innermost running-sum table of this thread.
thread_local const CDrawCurve::ChordSumScope* t_chordSums = nullptr;

} // namespace

CDrawCurve::ChordSumScope::ChordSumScope(const CDrawCurve& curve) : m_pCurve(&curve), m_pOuter(t_chordSums)
{
    // Only the offset distances walk the segments. A curve of a few segments keeps its table
    // here, without asking for memory.
    if (!curve.m_bOffsetMode)
        return;
    const int count = curve.GetSegmentCount();
    if (count < 1)
        return;
    double* table = m_few;
    if (count > kFewSegments) {
        m_sums.resize(static_cast<size_t>(count) + 1);
        table = m_sums.data();
    }
    double sum = 0.0;
    for (int k = 0; k < count; ++k) {
        table[k] = sum;
        sum += curve.m_segments[static_cast<size_t>(k)].length;
    }
    table[count] = sum;
    m_table = table;
    m_count = count;
    t_chordSums = this;
}

CDrawCurve::ChordSumScope::~ChordSumScope()
{
    if (t_chordSums == this)
        t_chordSums = m_pOuter;
}

double CDrawCurve::ChordSum(int from, int to) const
{
    const int count = GetSegmentCount();
    from = std::clamp(from, 0, count);
    to = std::clamp(to, 0, count);
    if (from >= to)
        return 0.0;
    for (const ChordSumScope* scope = t_chordSums; scope != nullptr; scope = scope->m_pOuter) {
        if (scope->m_pCurve == this && scope->m_count == count)
            return scope->m_table[to] - scope->m_table[from];
    }
    // The same sums the table holds, added in the same order.
    double sumFrom = 0.0, sumTo = 0.0;
    for (int k = 0; k < to; ++k) {
        if (k == from)
            sumFrom = sumTo;
        sumTo += m_segments[static_cast<size_t>(k)].length;
    }
    return sumTo - sumFrom;
}

void CDrawCurve::ChordSumsTo(int i, double* before, double* total) const
{
    // The values ChordSum(0, i) and ChordSum(0, count) give, found in one walk.
    const int count = GetSegmentCount();
    i = std::clamp(i, 0, count);
    for (const ChordSumScope* scope = t_chordSums; scope != nullptr; scope = scope->m_pOuter) {
        if (scope->m_pCurve == this && scope->m_count == count) {
            *before = scope->m_table[i] - scope->m_table[0];
            *total = scope->m_table[count] - scope->m_table[0];
            return;
        }
    }
    double sum = 0.0;
    *before = 0.0;
    for (int k = 0; k < count; ++k) {
        if (k == i)
            *before = sum;
        sum += m_segments[static_cast<size_t>(k)].length;
    }
    if (i == count)
        *before = sum;
    *total = sum;
}

FloatPoint CDrawCurve::OffsetPointAt(int i, double u) const
{
    double before, total;
    ChordSumsTo(i, &before, &total);
    return OffsetPointAt(i, u, total, before);
}

FloatPoint CDrawCurve::OffsetPointAt(int i, double u, double L, double before) const
{
    const CurveSegment& s = GetSegment(i);
    double x = s.X(u);
    double y = s.Y(u);
    const double S = before + u;
    const double D = IsNegligible(L) ? m_fOffsetStart : (m_fOffsetStart * (L - S) + m_fOffsetEnd * S) / L;
    double vx = s.DX(u);
    double vy = s.DY(u);
    if (std::fabs(vx) < 1e-6 && std::fabs(vy) < 1e-6) {
        vx = 3.0 * s.dx * u + s.cx;
        vy = 3.0 * s.dy * u + s.cy;
        if (s.length < 2.0 * u) {
            vx = -vx;
            vy = -vy;
        }
        if (std::fabs(vx) < 1e-6 && std::fabs(vy) < 1e-6) {
            vx = s.dx;
            vy = s.dy;
        }
    }
    if (std::fabs(vx) < 1e-6 && std::fabs(vy) < 1e-6) {
        y -= D;
    } else {
        const double len = std::sqrt(vx * vx + vy * vy);
        x += D * vy / len;
        y -= D * vx / len;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

void CDrawCurve::GetPointAt(float t, CDrawPoint* out) const
{
    if (out == nullptr || m_points.GetSize() < 2)
        return;
    const FloatPoint p = PointAtParameter(t);
    out->SetXY(p.x, p.y);
}

FloatPoint CDrawCurve::PointAtParameter(float t) const
{
    const int n = m_points.GetSize();
    if (n < 2)
        return {0.0f, 0.0f};
    if (GetSegmentCount() == 0 || (std::isfinite(t) && TruncToInt(t) >= n - 1))
        return GetShownNode(n - 1);
    double u = 0.0;
    const int i = SegmentOf(t, &u);
    if (m_bOffsetMode)
        return OffsetPointAt(i, u);
    const CurveSegment& s = GetSegment(i);
    return {static_cast<float>(s.X(u)), static_cast<float>(s.Y(u))};
}

FloatPoint CDrawCurve::DisplacedNode(int i) const
{
    const FloatPoint p = m_points[i];
    const int segments = GetSegmentCount();
    double S, total;
    ChordSumsTo(i, &S, &total);
    // ChordSum(i, segments): the running sum to the end less the one to node i.
    const double R = total - S;
    const double D = IsNegligible(R + S) ? m_fOffsetStart : (R * m_fOffsetStart + S * m_fOffsetEnd) / (R + S);
    // The direction at the node: the segment's first derivative there (the stored end tangent at
    // the last node), then its curl, then its cubic terms.
    const bool last = i >= segments;
    const CurveSegment& s = GetSegment(last ? segments - 1 : i);
    double vx, vy;
    if (!last) {
        vx = s.bx;
        vy = s.by;
    } else {
        const FloatPoint m = Tangent(i);
        vx = m.x;
        vy = m.y;
    }
    auto vanishes = [&] { return std::fabs(vx) < 1e-6 && std::fabs(vy) < 1e-6; };
    if (vanishes()) {
        vx = last ? -(s.cx + 3.0 * s.dx * s.length) : s.cx;
        vy = last ? -(s.cy + 3.0 * s.dy * s.length) : s.cy;
        if (vanishes()) {
            vx = s.dx;
            vy = s.dy;
        }
    }
    if (vanishes())
        return {p.x, static_cast<float>(p.y - D)};
    const double len = std::sqrt(vx * vx + vy * vy);
    return {static_cast<float>(p.x + D * vy / len), static_cast<float>(p.y - D * vx / len)};
}

FloatPoint CDrawCurve::Tangent(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_tangents.size() ? m_tangents[static_cast<size_t>(i)] : FloatPoint{};
}

float CDrawCurve::GetPointX(int i) const
{
    if (i < 0 || i >= m_points.GetSize())
        return 0.0f;
    if (!m_bOffsetMode || GetSegmentCount() == 0)
        return m_points[i].x;
    return DisplacedNode(i).x;
}

FloatPoint CDrawCurve::GetShownNode(int i) const
{
    if (i < 0 || i >= m_points.GetSize())
        return {0.0f, 0.0f};
    if (!m_bOffsetMode || GetSegmentCount() == 0)
        return m_points[i];
    return DisplacedNode(i);
}

float CDrawCurve::GetPointY(int i) const
{
    if (i < 0 || i >= m_points.GetSize())
        return 0.0f;
    if (!m_bOffsetMode || GetSegmentCount() == 0)
        return m_points[i].y;
    return DisplacedNode(i).y;
}

double CDrawCurve::DerivativeAt(float t, bool alongX, bool storedEnd) const
{
    if (GetSegmentCount() == 0)
        return 0.0;
    double u = 0.0;
    const int i = SegmentOf(t, &u);
    const CurveSegment& s = GetSegment(i);
    const double b = alongX ? s.bx : s.by;
    const double c = alongX ? s.cx : s.cy;
    const double d = alongX ? s.dx : s.dy;
    const bool lastSegment = i == GetSegmentCount() - 1;
    if (storedEnd) {
        // At the end of the last segment the end tangent the curve was built with.
        if (lastSegment && std::fabs(u - s.length) <= 1.0)
            return s.scale * (alongX ? Tangent(i + 1).x : Tangent(i + 1).y);
        return (3.0 * d * u + 2.0 * c) * u + b;
    }
    // Near the curve's two ends a difference quotient over 0.1, as the drawing tools expect of
    // the end directions.
    const auto X = [&](double w) { return ((d * w + c) * w + b) * w; };
    const double f = IsNegligible(s.length) ? 0.0 : u / s.length;
    if (f > 0.95 && lastSegment)
        return (X(u - 0.1) - X(u)) / ((u - 0.1) - u);
    if (t < 0.05 && i == 0)
        return (X(u + 0.1) - X(u)) / ((u + 0.1) - u);
    return (3.0 * d * u + 2.0 * c) * u + b;
}

float CDrawCurve::GetDerivativeXAt(float t) const
{
    return static_cast<float>(DerivativeAt(t, true, false));
}

float CDrawCurve::GetDerivativeYAt(float t) const
{
    return static_cast<float>(DerivativeAt(t, false, false));
}

float CDrawCurve::GetTangentXAt(float t) const
{
    return static_cast<float>(DerivativeAt(t, true, true));
}

float CDrawCurve::GetTangentYAt(float t) const
{
    return static_cast<float>(DerivativeAt(t, false, true));
}

namespace {

// The Bézier control points of a segment from its ends p0, p1 and its cubic's coefficients.
template <class Point>
inline void SegmentBezierOf(const CurveSegment& s, const Point& p0, const Point& p1, float* out)
{
    const float h = s.length;
    const float k = 0.33333334f;
    out[0] = p0.x;
    out[1] = p0.y;
    out[2] = s.ax + s.bx * h * k;
    out[3] = s.ay + s.by * h * k;
    out[4] = s.cx * h * h * k - s.ax + 2.0f * out[2];
    out[5] = s.cy * h * h * k - s.ay + 2.0f * out[3];
    out[6] = p1.x;
    out[7] = p1.y;
}

} // namespace

bool CDrawCurve::GetSegmentBezier(int i, float out[8]) const
{
    if (m_bOffsetMode || out == nullptr || i < 0 || i >= GetSegmentCount())
        return false;
    SegmentBezierOf(m_segments[static_cast<size_t>(i)], m_points[i], m_points[i + 1], out);
    return true;
}

bool CDrawCurve::GetSegmentBeziers(float* out) const
{
    if (m_bOffsetMode || out == nullptr)
        return false;
    const int segments = GetSegmentCount();
    for (int i = 0; i < segments; ++i, out += 8)
        SegmentBezierOf(m_segments[static_cast<size_t>(i)], m_points[i], m_points[i + 1], out);
    return true;
}

float CDrawCurve::GetSegmentChordLength(int i) const
{
    return GetSegment(i).length;
}

float CDrawCurve::GetSegmentBy(int i) const
{
    return GetSegment(i).by;
}

float CDrawCurve::GetSegmentCy(int i) const
{
    return GetSegment(i).cy;
}

float CDrawCurve::GetSegmentDy(int i) const
{
    return GetSegment(i).dy;
}

float CDrawCurve::GetNodeDistance(int i, int j) const
{
    const int n = m_points.GetSize();
    if (i < 0 || j < 0 || i >= n || j >= n || i == j)
        return 0.0f;
    return static_cast<float>(DistanceBySquares(m_points[i], m_points[j]));
}

double CDrawCurve::FloatSqrt(float v)
{
    return std::sqrt(static_cast<double>(v));
}

// ---------------------------------------------------------------------------------------------
// Offset mode

bool CDrawCurve::OffsetParallel(float dStart, float dEnd, int /*reserved1*/, int /*reserved2*/)
{
    if (!(m_dwState & DOS_VALID) || !std::isfinite(dStart) || !std::isfinite(dEnd))
        return false;
    if (m_bOffsetMode) {
        const float start = m_fOffsetStart + dStart;
        const float end = m_fOffsetEnd + dEnd;
        if (!std::isfinite(start) || !std::isfinite(end))
            return false;
        m_fOffsetStart = start;
        m_fOffsetEnd = end;
        if (start == 0.0f && end == 0.0f)
            m_bOffsetMode = 0;
        return true;
    }
    if (dStart == 0.0f && dEnd == 0.0f)
        return true;
    m_bOffsetMode = 1;
    m_fOffsetStart = dStart;
    m_fOffsetEnd = dEnd;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Entity record

bool CDrawCurve::IsFinite() const
{
    auto finite = [](float v) { return std::isfinite(v); };
    for (int i = 0; i < m_points.GetSize(); ++i)
        if (!finite(m_points[i].x) || !finite(m_points[i].y))
            return false;
    for (const CurveSegment& s : m_segments)
        for (float v : {s.ax, s.bx, s.cx, s.dx, s.ay, s.by, s.cy, s.dy, s.length, s.scale})
            if (!finite(v))
                return false;
    for (const FloatPoint& m : m_tangents)
        if (!finite(m.x) || !finite(m.y))
            return false;
    return finite(m_fOffsetStart) && finite(m_fOffsetEnd);
}

void CDrawCurve::LoadCurvePart(CFile* file)
{
    const uint8_t closed = file->ReadU8();
    const uint8_t offsetMode = file->ReadU8();
    const uint8_t computed = file->ReadU8();
    const uint8_t fixed = file->ReadU8();
    const float offsetStart = file->ReadF32();
    const float offsetEnd = file->ReadF32();
    const uint32_t S = file->ReadU32();
    file->CheckCount(S, sizeof(CurveSegment));
    std::vector<CurveSegment> segments(S);
    for (CurveSegment& s : segments)
        for (float* v : {&s.ax, &s.bx, &s.cx, &s.dx, &s.ay, &s.by, &s.cy, &s.dy, &s.length, &s.scale})
            *v = file->ReadF32();
    const uint32_t T = file->ReadU32();
    file->CheckCount(T, sizeof(FloatPoint));
    std::vector<FloatPoint> tangents(T);
    for (FloatPoint& m : tangents) {
        m.x = file->ReadF32();
        m.y = file->ReadF32();
    }

    // One tangent per node, a segment between every two nodes and at most one spare: other
    // counts would have the curve read past its arrays.
    const auto n = static_cast<uint32_t>(m_points.GetSize());
    if (T != n || !(S == n || (n > 0 && S == n - 1)))
        throw CFileException(CFileException::badFormat, "curve record: node, tangent and segment counts disagree");

    m_bClosed = closed;
    m_bOffsetMode = offsetMode;
    m_bComputed = computed;
    m_bTangentsFixed = fixed;
    m_fOffsetStart = offsetStart;
    m_fOffsetEnd = offsetEnd;
    m_segments = std::move(segments);
    m_tangents = std::move(tangents);
    // Values that are not numbers would be drawn, measured and written back as garbage.
    if (!IsFinite())
        throw CFileException(CFileException::badFormat, "curve record holds a value that is not a finite number");
}

void CDrawCurve::Load(CFile* file)
{
    // The whole record is read into a new curve first, every failure turned into the file
    // exception, so that a refused record leaves this curve as it was. Unlike the load
    // constructor, Load keeps the offsets as stored also out of offset mode.
    CDrawCurve loaded = file->Guarded([file] { return CDrawCurve(file, true); });
    TakeCurveRecord(loaded);
}

void CDrawCurve::TakeCurveRecord(CDrawCurve& loaded)
{
    TakeLineBaseRecord(loaded);
    m_segments = std::move(loaded.m_segments);
    m_tangents = std::move(loaded.m_tangents);
    m_bClosed = loaded.m_bClosed;
    m_bOffsetMode = loaded.m_bOffsetMode;
    m_bComputed = loaded.m_bComputed;
    m_bTangentsFixed = loaded.m_bTangentsFixed;
    m_fOffsetStart = loaded.m_fOffsetStart;
    m_fOffsetEnd = loaded.m_fOffsetEnd;
}

void CDrawCurve::Save(CFile* file, bool withType)
{
    CDrawLineBase::Save(file, withType);
    file->WriteU8(m_bClosed);
    file->WriteU8(m_bOffsetMode);
    file->WriteU8(m_bComputed);
    file->WriteU8(m_bTangentsFixed);
    file->WriteF32(m_fOffsetStart);
    file->WriteF32(m_fOffsetEnd);
    file->WriteU32(static_cast<uint32_t>(m_segments.size()));
    for (const CurveSegment& s : m_segments)
        for (float v : {s.ax, s.bx, s.cx, s.dx, s.ay, s.by, s.cy, s.dy, s.length, s.scale})
            file->WriteF32(v);
    file->WriteU32(static_cast<uint32_t>(m_tangents.size()));
    for (const FloatPoint& m : m_tangents) {
        file->WriteF32(m.x);
        file->WriteF32(m.y);
    }
    if (!m_bOffsetMode) {
        m_fOffsetStart = 0.0f;
        m_fOffsetEnd = 0.0f;
    }
}
