// CDrawCurve: the curve as points and as boxes: the samplers of one segment (for drawing and
// plotting, and for the searches), the polyline of the whole curve, the bounds of a segment and
// of the curve, and the extreme point.
#include "curves/DrawCurve.h"

#include "Numeric.h"
#include "base/PointList.h"
#include "curves/CurveHelpers.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

bool Vanishes(double x, double y)
{
    return std::fabs(x) < 1e-6 && std::fabs(y) < 1e-6;
}

// A box that widens nothing it is merged into: its lower corner above its upper one.
CDrawRect EmptyBox()
{
    CDrawRect box;
    box.m_points[0] = {FLT_MAX, FLT_MAX};
    box.m_points[1] = {-FLT_MAX, -FLT_MAX};
    return box;
}

// Moves (x, y) by d to the right of the direction (ex, ey); straight down by d when there is no
// direction.
FloatPoint Displace(double x, double y, double d, double ex, double ey)
{
    const double len = std::sqrt(ex * ex + ey * ey);
    if (!(len > 0.0) || !std::isfinite(len))
        return {static_cast<float>(x), static_cast<float>(y - d)};
    return {static_cast<float>(x + d * ey / len), static_cast<float>(y - d * ex / len)};
}

// The parameters at which a + b·u + c·u² + d·u³ stops growing or shrinking (the bounds' rule:
// a double root counts once). Answers how many were written.
int StationaryForBounds(double b, double c, double d, double u[2])
{
    if (IsNegligible(d)) {
        if (IsNegligible(c))
            return 0;
        u[0] = -b / (2.0 * c);
        return 1;
    }
    const float D = static_cast<float>(c * c - 3.0 * d * b);
    if (IsNegligible(D)) {
        u[0] = -c / (3.0 * d);
        return 1;
    }
    if (D > 0.0f) {
        const double r = std::sqrt(static_cast<double>(D));
        u[0] = (r - c) / (3.0 * d);
        u[1] = (-c - r) / (3.0 * d);
        return 2;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Samplers

void CDrawCurve::SegmentOffsets(int i, double* dS, double* dE) const
{
    const int segments = GetSegmentCount();
    const double B = ChordSum(0, i);
    const double A = ChordSum(i + 1, segments);
    const double h = GetSegment(i).length;
    const double L = A + B + h;
    if (IsNegligible(L)) {
        *dS = m_fOffsetStart;
        *dE = m_fOffsetEnd;
        return;
    }
    *dS = (m_fOffsetStart * (A + h) + m_fOffsetEnd * B) / L;
    *dE = (m_fOffsetEnd * (B + h) + m_fOffsetStart * A) / L;
}

FloatPoint CDrawCurve::OffsetSample(int i, double u, double v, bool fromEnd, double d) const
{
    const CurveSegment& s = GetSegment(i);
    double ex, ey;
    if (!fromEnd) {
        ex = s.DX(u);
        ey = s.DY(u);
        if (Vanishes(ex, ey)) {
            ex = -(2.0 * s.cx + 6.0 * s.dx * u);
            ey = -(2.0 * s.cy + 6.0 * s.dy * u);
        }
    } else {
        // Expanded about the segment's end, where the stored end tangent is exact; then the
        // negated second derivative, the cubic terms and the chord where it vanishes.
        const FloatPoint mEnd = Tangent(i + 1);
        const double X2 = 2.0 * s.cx + 6.0 * s.dx * s.length;
        const double Y2 = 2.0 * s.cy + 6.0 * s.dy * s.length;
        ex = s.scale * mEnd.x - (X2 - 3.0 * s.dx * v) * v;
        ey = s.scale * mEnd.y - (Y2 - 3.0 * s.dy * v) * v;
        if (IsNegligible(ex) && IsNegligible(ey)) {
            ex = -(X2 - 6.0 * s.dx * v);
            ey = -(Y2 - 6.0 * s.dy * v);
        }
        if (IsNegligible(ex) && IsNegligible(ey)) {
            ex = s.dx;
            ey = s.dy;
        }
        if (IsNegligible(ex) && IsNegligible(ey) && i + 1 < m_points.GetSize()) {
            ex = static_cast<double>(m_points[i + 1].x) - m_points[i].x;
            ey = static_cast<double>(m_points[i + 1].y) - m_points[i].y;
        }
    }
    return Displace(s.X(u), s.Y(u), d, ex, ey);
}

int CDrawCurve::SampleSegment(int i, FloatPoint* buffer, int* count) const
{
    if (buffer == nullptr || count == nullptr)
        return 1;
    const CurveSegment& s = GetSegment(i);
    const int asked = std::max(*count, 1);
    const double h = s.length;
    // The steps asked, each h / asked long; where that is under 0.1, as many of 0.1 as the segment
    // holds. (h / (h / asked) may round just under `asked`: truncated, the segment was cut into one
    // step fewer, and the offset's taper spread over steps that end short of the segment's end, as
    // the float steps of where the curve lies fell.)
    double step = h / asked;
    int N = asked;
    if (!(step >= 0.1) || !std::isfinite(step)) {
        step = 0.1;
        N = std::clamp(TruncToInt(h / step), 0, asked);
    }
    *count = N;
    const int half = N / 2;
    const int N2 = 2 * half;
    buffer[0] = GetShownNode(i);

    double dS = 0.0, dE = 0.0;
    if (m_bOffsetMode)
        SegmentOffsets(i, &dS, &dE);
    double u = 0.0;
    for (int j = 1; j <= N2; ++j) {
        u += step;
        buffer[j] = m_bOffsetMode ? OffsetSample(i, u, h - u, j > half, ((N2 - j) * dS + j * dE) / N2)
                                  : FloatPoint{static_cast<float>(s.X(u)), static_cast<float>(s.Y(u))};
    }
    buffer[N] = GetShownNode(i + 1);
    return 1;
}

std::vector<FloatPoint> CDrawCurve::FlattenSegment(int i, int* count) const
{
    std::vector<FloatPoint> pts;
    FlattenSegmentInto(i, count, &pts);
    return pts;
}

void CDrawCurve::FlattenSegmentInto(int i, int* count, std::vector<FloatPoint>* out) const
{
    out->clear();
    if (!(m_dwState & DOS_VALID) || count == nullptr || i < 0 || i >= GetSegmentCount())
        return;
    FlattenSegmentBetween(i, count, out, GetShownNode(i), GetShownNode(i + 1));
}

void CDrawCurve::FlattenSegmentBetween(int i, int* count, std::vector<FloatPoint>* out, FloatPoint from,
                                       FloatPoint to) const
{
    std::vector<FloatPoint>& pts = *out;
    pts.clear();
    if (!(m_dwState & DOS_VALID) || count == nullptr || i < 0 || i >= GetSegmentCount())
        return;
    const CurveSegment& s = m_segments[static_cast<size_t>(i)];
    const double h = s.length;
    const int N2 = SegmentStepCount(h, *count);
    *count = N2;
    const float step = static_cast<float>(h / static_cast<float>(N2));
    pts.resize(static_cast<size_t>(N2) + 1);
    pts[0] = from;

    double dS = 0.0, dE = 0.0;
    if (m_bOffsetMode)
        SegmentOffsets(i, &dS, &dE);
    const double fS = static_cast<float>(dS), fE = static_cast<float>(dE);
    const int half = N2 / 2;
    // u runs up in single precision; past the middle v runs down from where u stood there.
    float u = 0.0f;
    float back = 0.0f;
    for (int j = 1; j <= N2; ++j) {
        u += step;
        if (j <= half)
            back = u;
        else
            back -= step;
        pts[static_cast<size_t>(j)] =
            m_bOffsetMode ? OffsetSample(i, u, back, j > half, ((N2 - j) * fS + j * fE) / N2)
                          : FloatPoint{static_cast<float>(s.X(u)), static_cast<float>(s.Y(u))};
    }
    pts[static_cast<size_t>(N2)] = to;
}

void CDrawCurve::CollectPoints(float step, CPointList* out, int /*mode*/) const
{
    const ChordSumScope sums(*this);
    // A spacing that is not positive would ask for endless points.
    if (out == nullptr || !(m_dwState & DOS_VALID) || !(step > 0.0f) || !std::isfinite(step) || m_points.IsEmpty())
        return;
    const int segments = GetSegmentCount();
    const int most = std::clamp(kMaxCollectedPoints / std::max(segments, 1), 20, kMaxSegmentSteps);
    if (m_bOffsetMode) {
        std::vector<FloatPoint> buffer;
        for (int i = 0; i < segments; ++i) {
            const double ratio = m_segments[static_cast<size_t>(i)].length / static_cast<double>(step);
            int n = ratio < 20.0 ? 20 : std::min(TruncToInt(ratio), most);
            buffer.resize(static_cast<size_t>(n) + 1);
            SampleSegment(i, buffer.data(), &n);
            for (int k = 0; k <= n; ++k)
                out->AddPointIfApart(buffer[static_cast<size_t>(k)].x, buffer[static_cast<size_t>(k)].y, 1.0f);
        }
        return;
    }
    out->AddPointIfApart(GetPointX(0), GetPointY(0), 0.0f);
    for (int i = 0; i < segments; ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const int N = std::clamp(TruncToInt(s.length / static_cast<double>(step)), 0, most);
        const int N2 = 2 * ((N + 2) / 2);
        const double du = static_cast<double>(s.length) / N2;
        // The list grows once per segment.
        const int base = out->GetSize();
        out->SetSize(base + N2);
        double u = 0.0;
        for (int j = 1; j <= N2; ++j) {
            u += du;
            (*out)[base + j - 1] = {static_cast<float>(s.X(u)), static_cast<float>(s.Y(u))};
        }
    }
    const int last = m_points.GetSize() - 1;
    out->AddPointIfApart(GetPointX(last), GetPointY(last), 0.0f);
}

bool CDrawCurve::GetPolylineReach(float step, double* cx, double* cy, double* reach, double* count) const
{
    if (cx == nullptr || cy == nullptr || reach == nullptr || count == nullptr || !(m_dwState & DOS_VALID) ||
        !(step > 0.0f) || !std::isfinite(step) || m_points.GetSize() < 2)
        return false;
    const int segments = GetSegmentCount();
    if (segments == 0 || segments + 1 > m_points.GetSize())
        return false;
    // The per-segment counts of CollectPoints: in offset mode n + 1 points of segment i at most,
    // else the first node, N2 points of each segment and the last node.
    const int most = std::clamp(kMaxCollectedPoints / std::max(segments, 1), 20, kMaxSegmentSteps);
    double points = m_bOffsetMode ? 0.0 : 2.0;
    // Every point is a point of the spline (a parameter in [0, h] of its segment, or a node)
    // moved by at most the largest offset (in offset mode), and rounded. The spline's box: the
    // nodes and the control hull of every segment (a segment cut into pieces gives a tighter box,
    // but the reach is asked only to tell a loop's sign, which the looser box tells as well and
    // sooner).
    double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
    auto take = [&](double x, double y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    for (int i = 0; i < m_points.GetSize(); ++i)
        take(m_points[i].x, m_points[i].y);
    for (int i = 0; i < segments; ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        const double ratio = h / static_cast<double>(step);
        if (!std::isfinite(ratio) || !(h >= 0.0))
            return false;
        if (m_bOffsetMode) {
            const int n = ratio < 20.0 ? 20 : std::min(TruncToInt(ratio), most);
            points += n + 1;
        } else {
            const int N = std::clamp(TruncToInt(s.length / static_cast<double>(step)), 0, most);
            points += 2 * ((N + 2) / 2);
        }
        // The segment's cubic in t in [0, 1]: a + b t + c t² + d t³, within the hull of its
        // control points.
        auto hull = [&](double p0, double p1, double p2, double p3, double* lo, double* hi) {
            const double b = p1 * h, c = p2 * h * h, d = p3 * h * h * h;
            const double q[4] = {p0, p0 + b / 3.0, p0 + (2.0 * b + c) / 3.0, p0 + b + c + d};
            *lo = std::min(std::min(q[0], q[1]), std::min(q[2], q[3]));
            *hi = std::max(std::max(q[0], q[1]), std::max(q[2], q[3]));
        };
        double lx, hx, ly, hy;
        hull(s.ax, s.bx, s.cx, s.dx, &lx, &hx);
        hull(s.ay, s.by, s.cy, s.dy, &ly, &hy);
        take(lx, ly);
        take(hx, hy);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    const double offsetMost = m_bOffsetMode ? std::max(std::fabs(m_fOffsetStart), std::fabs(m_fOffsetEnd)) : 0.0;
    const double largest = std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1)));
    *cx = (x0 + x1) / 2.0;
    *cy = (y0 + y1) / 2.0;
    *reach = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)) / 2.0 * (1.0 + 1e-9) + offsetMost * 1.001 +
             0.02 + 1e-6 * (largest + offsetMost);
    *count = points;
    return std::isfinite(*reach);
}

// ---------------------------------------------------------------------------------------------
// Bounds

CDrawRect CDrawCurve::GetSegmentBounds(int i) const
{
    if (i < 0 || i >= GetSegmentCount())
        return EmptyBox();
    const Corners c = GetSegmentCorners(i);
    return CDrawRect(c.x0, c.y0, c.x1, c.y1);
}

CDrawCurve::Corners CDrawCurve::GetSegmentCorners(int i) const
{
    if (i < 0 || i >= GetSegmentCount())
        return {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    return GetSegmentCornersBetween(i, GetShownNode(i), GetShownNode(i + 1));
}

CDrawCurve::Corners CDrawCurve::GetSegmentCornersBetween(int i, FloatPoint from, FloatPoint to) const
{
    // The rectangle orders its corners as it is made: so are they here.
    auto ordered = [](float x0, float y0, float x1, float y1) {
        return Corners{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    auto extend = [&](float x, float y) {
        if (x < minX)
            minX = x;
        if (x > maxX)
            maxX = x;
        if (y < minY)
            minY = y;
        if (y > maxY)
            maxY = y;
    };
    extend(from.x, from.y);
    extend(to.x, to.y);
    const CurveSegment& s = m_segments[static_cast<size_t>(i)];
    const double h = s.length;
    if (IsNegligible(h))
        return ordered(minX, minY, maxX, maxY);
    for (int axis = 0; axis < 2; ++axis) {
        double u[2];
        const int k = axis == 0 ? StationaryForBounds(s.bx, s.cx, s.dx, u) : StationaryForBounds(s.by, s.cy, s.dy, u);
        for (int r = 0; r < k; ++r) {
            if (!(u[r] > -1.0 && u[r] < h + 1.0))
                continue;
            const double at = std::clamp(u[r], 0.0, h);
            const FloatPoint p = PointAtParameter(static_cast<float>(i + at / h));
            extend(p.x, p.y);
        }
    }
    return ordered(minX, minY, maxX, maxY);
}

CDrawRect CDrawCurve::GetBounds() const
{
    if (m_points.IsEmpty())
        return EmptyBox();
    const Corners c = GetBoundsCorners();
    return CDrawRect(c.x0, c.y0, c.x1, c.y1);
}

CDrawCurve::Corners CDrawCurve::GetBoundsCorners() const
{
    FloatPoint first, last;
    return GetBoundsCorners(&first, &last);
}

CDrawCurve::Corners CDrawCurve::GetBoundsCorners(FloatPoint* first, FloatPoint* last) const
{
    const ChordSumScope sums(*this);
    const int n = m_points.GetSize();
    if (n == 0)
        return {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    if (n == 1 || GetSegmentCount() == 0) {
        *first = GetShownNode(0);
        *last = GetShownNode(n - 1);
        const float x = GetPointX(0), y = GetPointY(0);
        return {x, y, x, y};
    }
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    // Each node is placed once: the end of one segment is the start of the next.
    FloatPoint from = GetShownNode(0);
    *first = from;
    *last = GetShownNode(n - 1);
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const FloatPoint to = i + 1 == n - 1 ? *last : GetShownNode(i + 1);
        const Corners box = GetSegmentCornersBetween(i, from, to);
        from = to;
        minX = std::min(minX, box.x0);
        minY = std::min(minY, box.y0);
        maxX = std::max(maxX, box.x1);
        maxY = std::max(maxY, box.y1);
    }
    return {std::min(minX, maxX), std::min(minY, maxY), std::max(minX, maxX), std::max(minY, maxY)};
}

// ---------------------------------------------------------------------------------------------
// Extreme point

void CDrawCurve::GetExtremePoint(int which, float* x, float* y) const
{
    const ChordSumScope sums(*this);
    const int n = m_points.GetSize();
    if (x == nullptr || y == nullptr || n == 0)
        return;
    which &= 3;
    const bool alongX = which < 2;
    const bool smaller = (which & 1) == 0;
    // best.x / best.y hold the primary and the secondary coordinate.
    FloatPoint best{smaller ? FLT_MAX : -FLT_MAX, 0.0f};
    auto offer = [&](float px, float py) {
        const float primary = alongX ? px : py;
        const float secondary = alongX ? py : px;
        if (std::fabs(static_cast<double>(best.x - primary)) < 0.01) {
            best.y = std::max(best.y, secondary);
        } else if (smaller ? primary < best.x : primary > best.x) {
            best = {primary, secondary};
        }
    };
    CDrawPoint p;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        offer(GetPointX(i), GetPointY(i));
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        // A chord of no length has no inside to look at: its nodes answer for it.
        if (IsNegligible(h))
            continue;
        const double b = alongX ? s.bx : s.by;
        const double c = alongX ? s.cx : s.cy;
        const double d = alongX ? s.dx : s.dy;
        double u[2];
        int k = 0;
        if (!IsNegligible(d)) {
            const double D = c * c - 3.0 * d * b;
            if (D > 0.0) {
                const double r = std::sqrt(D);
                u[k++] = (r - c) / (3.0 * d);
                u[k++] = (-c - r) / (3.0 * d);
            }
        } else if (!IsNegligible(c)) {
            u[k++] = -b / (2.0 * c);
        }
        for (int r = 0; r < k; ++r) {
            double at = u[r];
            if (!(at > -1.0 && at < h + 1.0))
                continue;
            if (std::fabs(at) < 1.0)
                at = 0.0;
            if (std::fabs(at - h) < 1.0)
                at = h;
            GetPointAt(static_cast<float>(i + at / h), &p);
            offer(p.GetPointX(0), p.GetPointY(0));
        }
    }
    offer(GetPointX(n - 1), GetPointY(n - 1));
    *x = alongX ? best.x : best.y;
    *y = alongX ? best.y : best.x;
}
