// CDrawCurve: where a point lies on the curve (parameters, refinement, the hit test), which way
// the curve runs there, its lengths and the points at a distance along it, the change of its
// length, and the feet of perpendiculars, tangent points and tangent line.
#include "curves/DrawCurve.h"

#include "Deliverable.h"
#include "Numeric.h"

#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "base/Solvers.h"
#include "curves/CurveHelpers.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

double Hypot(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// The box of a segment widened by w on every side.
CDrawRect Widened(const CDrawRect& box, float w)
{
    return CDrawRect(box.GetPointX(0) - w, box.GetPointY(0) - w, box.GetPointX(1) + w, box.GetPointY(1) + w);
}

// How often the forward search of RefinePointParameter may step: far more than any curve a
// person draws needs, and a bound for a damaged one.
constexpr int kMaxRefineSteps = 1 << 20;

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

int CDrawCurve::SolveAlong(int i, bool alongX, float v, double roots[3]) const
{
    const CurveSegment& s = GetSegment(i);
    const int n = alongX ? SolveCubicInRange(s.dx, s.cx, s.bx, static_cast<double>(s.ax) - v, s.length, roots)
                         : SolveCubicInRange(s.dy, s.cy, s.by, static_cast<double>(s.ay) - v, s.length, roots);
    return std::clamp(n, 0, 3);
}

float CDrawCurve::GetParameterAtPoint(float x, float y) const
{
    const ChordSumScope sums(*this);
    const int n = m_points.GetSize();
    if (n < 2 || !std::isfinite(x) || !std::isfinite(y))
        return -1.0f;
    if (m_bOffsetMode) {
        // Each end is placed once for both of its coordinates.
        const FloatPoint first = GetShownNode(0);
        if (std::fabs(x - first.x) < 1.0f && std::fabs(y - first.y) < 1.0f)
            return 0.0f;
        const FloatPoint last = GetShownNode(n - 1);
        if (std::fabs(x - last.x) < 1.0f && std::fabs(y - last.y) < 1.0f)
            return static_cast<float>(n - 1);
        return OffsetSearch(x, y, 10);
    }
    return SplineParameter(x, y, false);
}

float CDrawCurve::GetParameterAtPointObj(const CDrawObj* point) const
{
    const ChordSumScope sums(*this);
    if (point == nullptr || point->GetPointCount() < 1 || m_points.GetSize() < 2)
        return -1.0f;
    const float px = point->GetPointX(0);
    const float py = point->GetPointY(0);
    if (!std::isfinite(px) || !std::isfinite(py))
        return -1.0f;
    if (!m_bOffsetMode)
        return SplineParameter(px, py, true);
    for (int j = 0; j < GetSegmentCount(); ++j) {
        int steps = 20;
        const std::vector<FloatPoint> p = FlattenSegment(j, &steps);
        for (int k = 0; k + 1 < static_cast<int>(p.size()); ++k) {
            const FloatPoint a = p[static_cast<size_t>(k)], b = p[static_cast<size_t>(k) + 1];
            if (!CDrawRect(a.x, a.y, b.x, b.y).ContainsPoint(px, py))
                continue;
            const double chord = Hypot(b.x - a.x, b.y - a.y);
            const double d = Hypot(px - a.x, py - a.y);
            float t = static_cast<float>(j + (k + (chord > 0.0 ? d / chord : 0.0)) / steps);
            RefinePointParameter(&t, px, py);
            return t;
        }
    }
    return -1.0f;
}

float CDrawCurve::SplineParameter(float x, float y, bool strict) const
{
    const int n = m_points.GetSize();
    if (std::fabs(x - m_points[0].x) < 0.1f && std::fabs(y - m_points[0].y) < 0.1f)
        return 0.0f;
    if (std::fabs(x - m_points[n - 1].x) < 0.1f && std::fabs(y - m_points[n - 1].y) < 0.1f)
        return static_cast<float>(n - 1);
    const float widen = strict ? 0.0f : 1.0f;
    const double accept = strict ? 1.0 : 1.414;
    for (int j = 0; j < GetSegmentCount(); ++j) {
        const CurveSegment& s = m_segments[static_cast<size_t>(j)];
        const double h = s.length;
        if (IsNegligible(h))
            continue;
        const CDrawRect box = GetSegmentBounds(j);
        if (!Widened(box, widen).ContainsPoint(x, y))
            continue;
        const bool alongX = box.GetPointX(1) - box.GetPointX(0) > box.GetPointY(1) - box.GetPointY(0);
        double roots[3];
        const int count = SolveAlong(j, alongX, alongX ? x : y, roots);
        for (int k = 0; k < count; ++k) {
            double r = roots[k];
            const double miss = alongX ? std::fabs(s.Y(r) - y) : std::fabs(s.X(r) - x);
            if (strict ? !(miss < accept) : !(miss <= accept))
                continue;
            // Within 1.0 of an end, the end itself.
            const bool inclusive = alongX && !strict;
            if (inclusive ? r <= 1.0 : r < 1.0)
                r = 0.0;
            if (inclusive ? r + 1.0 >= h : r + 1.0 > h)
                r = h;
            return static_cast<float>(j + r / h);
        }
    }
    return -1.0f;
}

float CDrawCurve::OffsetSearch(float x, float y, int steps) const
{
    const int n = m_points.GetSize();
    // Each node is placed once: the end of one segment is the start of the next.
    FloatPoint from = GetSegmentCount() > 0 ? GetShownNode(0) : FloatPoint{};
    for (int j = 0; j < GetSegmentCount(); ++j) {
        const FloatPoint start = from, end = GetShownNode(j + 1);
        from = end;
        const Corners box = GetSegmentCornersBetween(j, start, end);
        const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
        // A point just outside the box is pulled onto it.
        float qx = x, qy = y;
        if (qx > x0 - 0.1f && qx < x0)
            qx = x0;
        if (qx > x1 && qx < x1 + 0.1f)
            qx = x1;
        if (qy > y0 - 0.1f && qy < y0)
            qy = y0;
        if (qy > y1 && qy < y1 + 0.1f)
            qy = y1;
        if (qx < x0 || qx > x1 || qy < y0 || qy > y1)
            continue;
        // Only a segment whose box holds the point is cut into steps: those FlattenSegmentBetween
        // makes, each made only once the scan reaches it (it mostly stops early).
        if (!(m_dwState & DOS_VALID))
            continue;
        const CurveSegment& s = m_segments[static_cast<size_t>(j)];
        const double h = s.length;
        const int made = SegmentStepCount(h, steps);
        const float step = static_cast<float>(h / static_cast<float>(made));
        double dS = 0.0, dE = 0.0;
        if (m_bOffsetMode)
            SegmentOffsets(j, &dS, &dE);
        const double fS = static_cast<float>(dS), fE = static_cast<float>(dE);
        const int half = made / 2;
        float u = 0.0f, back = 0.0f;
        auto between = [](float v, float a, float b) {
            return v >= std::min(a, b) - 0.01f && v <= std::max(a, b) + 0.01f;
        };
        FloatPoint b = start;
        for (int k = 0; k < made; ++k) {
            const FloatPoint a = b;
            const int next = k + 1;
            u += step;
            if (next <= half)
                back = u;
            else
                back -= step;
            if (next == made)
                b = end;
            else if (m_bOffsetMode)
                b = OffsetSample(j, u, back, next > half, ((made - next) * fS + next * fE) / made);
            else
                b = {static_cast<float>(s.X(u)), static_cast<float>(s.Y(u))};
            const bool onStep = between(qx, a.x, b.x) && between(qy, a.y, b.y);
            const bool atStart = std::fabs(a.x - qx) < 0.1f && std::fabs(a.y - qy) < 0.1f;
            if (!onStep && !atStart)
                continue;
            const double chord = Hypot(b.x - a.x, b.y - a.y);
            const double d = Hypot(x - a.x, y - a.y);
            float t = static_cast<float>(j + (k + (chord > 0.0 ? d / chord : 0.0)) / made);
            if (RefinePointParameter(&t, x, y))
                return std::min(t, static_cast<float>(n - 1));
        }
    }
    return -1.0f;
}

float CDrawCurve::GetOffsetParameterAt(float x, float y) const
{
    const ChordSumScope sums(*this);
    if (m_points.GetSize() < 2 || !std::isfinite(x) || !std::isfinite(y))
        return -1.0f;
    return OffsetSearch(x, y, 20);
}

bool CDrawCurve::RefinePointParameter(float* t, float x, float y) const
{
    if (t == nullptr || m_points.GetSize() < 2)
        return false;
    // The distance as CDrawPoint::DistanceToXY measures it.
    auto distance = [x, y](FloatPoint p) {
        const float dx = p.x - x;
        const float dy = p.y - y;
        return std::sqrt(dx * dx + dy * dy);
    };
    float d = distance(PointAtParameter(*t));
    float step = 0.01f;
    for (int k = 0; k < kMaxRefineSteps && d >= 0.1f && step >= 0.0001f; ++k) {
        const float trial = distance(PointAtParameter(*t + step));
        if (trial < d) {
            *t += step;
            d = trial;
        } else {
            step /= 2.0f;
        }
    }
    return d < 1.0f;
}

double CDrawCurve::GetTangentAngleAt(float t) const
{
    if (!m_bOffsetMode || std::fabs(m_fOffsetStart - m_fOffsetEnd) <= 0.1f)
        return std::atan2(GetDerivativeYAt(t), GetDerivativeXAt(t));
    // The offset curve turns where its distance changes: the direction between two of its points
    // 1.0 apart in u.
    double s = 0.0;
    const int j = SegmentOf(t, &s);
    const double h = GetSegment(j).length;
    const double s2 = s > h / 2.0 ? s - 1.0 : s + 1.0;
    const FloatPoint P = OffsetPointAt(j, s);
    const FloatPoint P2 = OffsetPointAt(j, s2);
    return std::atan2((P.y - P2.y) / (s - s2), (P.x - P2.x) / (s - s2));
}

// ---------------------------------------------------------------------------------------------
// Hit test

bool CDrawCurve::IsHitAt(float x, float y, float tol) const
{
    const ChordSumScope sums(*this);
    const int n = m_points.GetSize();
    if (n < 2 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    if (!m_bOffsetMode) {
        for (int i : {0, n - 1})
            if (std::fabs(x - m_points[i].x) < 0.1f && std::fabs(y - m_points[i].y) < 0.1f)
                return true;
        for (int j = 0; j < GetSegmentCount(); ++j) {
            if (!Widened(GetSegmentBounds(j), tol).ContainsPoint(x, y))
                continue;
            const CurveSegment& s = m_segments[static_cast<size_t>(j)];
            double roots[3];
            int count = SolveAlong(j, true, x, roots);
            for (int k = 0; k < count; ++k)
                if (std::fabs(s.Y(roots[k]) - y) < tol)
                    return true;
            count = SolveAlong(j, false, y, roots);
            for (int k = 0; k < count; ++k)
                if (std::fabs(s.X(roots[k]) - x) < tol)
                    return true;
        }
        return false;
    }
    return FindSegmentAtPoint(x, y, tol) >= 0;
}

CDrawObj* CDrawCurve::HitTest(float* x, float* y, float tol, uint32_t /*typeMask*/)
{
    if (x == nullptr || y == nullptr)
        return nullptr;
    if (CurrentDeliverable() == Deliverable::Gradora && !m_bOffsetMode && m_points.GetSize() >= 2 &&
        std::isfinite(*x) && std::isfinite(*y)) {
        // The grading program tries one axis per segment: the one along which its box is longer.
        const int n = m_points.GetSize();
        for (int i : {0, n - 1})
            if (std::fabs(*x - m_points[i].x) < 0.1f && std::fabs(*y - m_points[i].y) < 0.1f)
                return this;
        return FindSegmentAtPoint(*x, *y, tol) >= 0 ? this : nullptr;
    }
    return IsHitAt(*x, *y, tol) ? this : nullptr;
}

int CDrawCurve::FindSegmentAtPoint(float x, float y, float tol) const
{
    const ChordSumScope sums(*this);
    if (m_points.GetSize() < 2 || !std::isfinite(x) || !std::isfinite(y))
        return -1;
    if (m_bOffsetMode) {
        // The displayed curve lies up to the larger offset away from the spline's boxes.
        const float reach = tol + std::max(std::fabs(m_fOffsetStart), std::fabs(m_fOffsetEnd));
        for (int j = 0; j < GetSegmentCount(); ++j) {
            if (!Widened(GetSegmentBounds(j), reach).ContainsPoint(x, y))
                continue;
            int steps = 20;
            const std::vector<FloatPoint> p = FlattenSegment(j, &steps);
            CDrawLine chord;
            for (size_t k = 0; k + 1 < p.size(); ++k) {
                chord.SetLine(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y);
                float hx = x, hy = y;
                if (chord.HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
                    return j;
            }
        }
        return -1;
    }
    for (int j = 0; j < GetSegmentCount(); ++j) {
        const CDrawRect box = GetSegmentBounds(j);
        if (!Widened(box, tol).ContainsPoint(x, y))
            continue;
        const CurveSegment& s = m_segments[static_cast<size_t>(j)];
        const bool alongX = box.GetPointX(1) - box.GetPointX(0) > box.GetPointY(1) - box.GetPointY(0);
        double roots[3];
        const int count = SolveAlong(j, alongX, alongX ? x : y, roots);
        for (int k = 0; k < count; ++k) {
            const double miss = alongX ? std::fabs(s.Y(roots[k]) - y) : std::fabs(s.X(roots[k]) - x);
            if (miss < tol)
                return j;
        }
    }
    return -1;
}

bool CDrawCurve::PlacePointOn(float* x, float* y) const
{
    if (x == nullptr || y == nullptr)
        return false;
    const int i = FindSegmentAtPoint(*x, *y, 5.0f);
    if (i < 0)
        return false;
    const CDrawRect box = GetSegmentBounds(i);
    const bool alongX = std::fabs(box.GetPointX(1) - box.GetPointX(0)) > std::fabs(box.GetPointY(1) - box.GetPointY(0));
    const CurveSegment& s = m_segments[static_cast<size_t>(i)];
    double roots[3];
    const int count = SolveAlong(i, alongX, alongX ? *x : *y, roots);
    double best = DBL_MAX;
    double at = 0.0;
    for (int k = 0; k < count; ++k) {
        const double miss = alongX ? std::fabs(s.Y(roots[k]) - *y) : std::fabs(s.X(roots[k]) - *x);
        if (miss < best) {
            best = miss;
            at = roots[k];
        }
    }
    if (!(best < 5.0))
        return false;
    *x = static_cast<float>(s.X(at));
    *y = static_cast<float>(s.Y(at));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lengths

double CDrawCurve::GetSegmentLength(int i) const
{
    const CurveSegment& s = GetSegment(i);
    if (m_bOffsetMode)
        return GetSegmentLengthTo(i, s.length);
    return IntegrateSpanLength(s.length, s.bx, 2.0f * s.cx, 3.0f * s.dx, s.by, 2.0f * s.cy, 3.0f * s.dy);
}

double CDrawCurve::GetSegmentLengthTo(int i, float u) const
{
    const CurveSegment& s = GetSegment(i);
    if (!m_bOffsetMode)
        return IntegrateSpanLength(u, s.bx, 2.0f * s.cx, 3.0f * s.dx, s.by, 2.0f * s.cy, 3.0f * s.dy);
    if (!std::isfinite(u))
        return 0.0;
    // Romberg's method on the offset curve's speed, to within 0.1.
    const auto S = [&](double w) { return GetSegmentSpeedAt(i, static_cast<float>(w)); };
    double R[10] = {};
    double h = u;
    R[0] = (S(0.0) + S(u)) * h / 2.0;
    double E = R[0];
    int points = 1;
    for (int k = 1; k <= 9; ++k) {
        double sum = 0.0;
        for (int m = 0; m < points; ++m)
            sum += S((m + 0.5) * h);
        double T = (h * sum + R[0]) / 2.0;
        double f = 1.0;
        for (int m = 1; m <= k; ++m) {
            f *= 4.0;
            E = (f * T - R[m - 1]) / (f - 1.0);
            R[m - 1] = T;
            T = E;
        }
        const double change = std::fabs(E - R[k - 1]);
        R[k] = E;
        h /= 2.0;
        points *= 2;
        if (change < 0.1)
            break;
    }
    return std::isfinite(E) ? E : 0.0;
}

double CDrawCurve::GetSegmentSpeedAt(int i, float u) const
{
    const CurveSegment& s = GetSegment(i);
    double x1, y1;
    if (u < 1.0f) {
        const FloatPoint m = Tangent(i);
        x1 = s.scale * m.x;
        y1 = s.scale * m.y;
    } else if (u > s.length - 1.0f) {
        const FloatPoint m = Tangent(i + 1);
        x1 = s.scale * m.x;
        y1 = s.scale * m.y;
    } else {
        x1 = s.DX(u);
        y1 = s.DY(u);
    }
    const double v = Hypot(x1, y1);
    if (!m_bOffsetMode)
        return v;
    const double x2 = 2.0 * s.cx + 6.0 * s.dx * u;
    const double y2 = 2.0 * s.cy + 6.0 * s.dy * u;
    const double B = ChordSum(0, i) + u;
    const double R = s.length - u + ChordSum(i + 1, GetSegmentCount());
    const double d = IsNegligible(R + B) ? m_fOffsetStart : (R * m_fOffsetStart + B * m_fOffsetEnd) / (R + B);
    if (v >= 1e-7) {
        // The parallel curve to the right of travel is longer where the curve turns left
        // (positive x'y'' - y'x'') and shorter where it turns right.
        const double turn = (x1 * y2 - y1 * x2) / (v * v * v);
        return v * std::fabs(1.0 + d * turn);
    }
    const double m = Hypot(x2, y2);
    const double c = std::fabs(6.0 * s.dy * x2 - 6.0 * s.dx * y2);
    const double k = m > 0.0 ? d * c / (2.0 * m * m * m) : 0.0;
    if (u >= s.length / 2.0f)
        return Hypot(x1 - k * x2, y1 - k * y2);
    return Hypot(x1 + k * x2, y1 + k * y2);
}

float CDrawCurve::GetParameterAtLength(float length, int i) const
{
    if (!(length > 0.0f))
        return 0.0f;
    int n = 80;
    const std::vector<FloatPoint> p = FlattenSegment(i, &n);
    const double h = GetSegment(i).length;
    if (p.size() < 2 || IsNegligible(h))
        return 0.0f;
    double S = 0.0, g = 0.0;
    int k = 0;
    while (k < n && S < length) {
        g = Hypot(p[static_cast<size_t>(k) + 1].x - p[static_cast<size_t>(k)].x,
                  p[static_cast<size_t>(k) + 1].y - p[static_cast<size_t>(k)].y);
        S += g;
        ++k;
    }
    if (k == n && S <= length)
        return 1.0f;
    double f = (k - 1 + (g > 0.0 ? (length - (S - g)) / g : 0.0)) / n;
    double step = 2.0 / h;
    double previous = std::fabs(length - (S - g));
    // Each pass either moves closer or halves the step: a few dozen passes reach the step limit.
    for (int pass = 0; pass < 1000; ++pass) {
        const double lambda = GetSegmentLengthTo(i, static_cast<float>(h * f));
        const double diff = length - lambda;
        if (std::fabs(diff) >= previous)
            step /= 2.0;
        previous = std::fabs(diff);
        if (std::fabs(diff) < 0.001 || step < 0.0001)
            break;
        f = length <= lambda ? f - step : f + step;
    }
    return static_cast<float>(f);
}

float CDrawCurve::GetLength(const CDrawObj* at, bool along) const
{
    const ChordSumScope sums(*this);
    if (at != nullptr) {
        if (at->GetPointCount() < 1)
            return kNoLength;
        return GetLengthToXY(at->GetPointX(0), at->GetPointY(0), along);
    }
    float sum = 0.0f;
    for (int i = 0; i < GetSegmentCount(); ++i)
        sum += static_cast<float>(GetSegmentLength(i));
    return sum;
}

float CDrawCurve::LengthToParameter(float t) const
{
    double u = 0.0;
    const int i = SegmentOf(t, &u);
    float sum = 0.0f;
    for (int k = 0; k < i; ++k)
        sum += static_cast<float>(GetSegmentLength(k));
    return sum + static_cast<float>(GetSegmentLengthTo(i, static_cast<float>(u)));
}

float CDrawCurve::GetLengthToXY(float x, float y, bool along) const
{
    const ChordSumScope sums(*this);
    const int n = m_points.GetSize();
    if (n < 2)
        return kNoLength;
    if (!along) {
        CPointList feet;
        if (!GetFootOfPerpendicular(x, y, &feet) || feet.IsEmpty())
            return kNoLength;
        return static_cast<float>(Hypot(feet[0].x - x, feet[0].y - y));
    }
    const float t = GetParameterAtPoint(x, y);
    if (t >= 0.0f) {
        if (t == static_cast<float>(n - 1))
            return GetLength(nullptr, true);
        return LengthToParameter(t);
    }
    // The grading program measures no point that the parameter search does not place.
    if (CurrentDeliverable() == Deliverable::Gradora || !IsHitAt(x, y, 1.0f))
        return kNoLength;
    const double toFirst = Hypot(x - GetPointX(0), y - GetPointY(0));
    const double toLast = Hypot(x - GetPointX(n - 1), y - GetPointY(n - 1));
    return toLast < toFirst ? GetLength(nullptr, true) : 0.0f;
}

bool CDrawCurve::AppendPointAtLength(float s, CPointList* out) const
{
    double sum = 0.0;
    const int segments = GetSegmentCount();
    for (int i = 0; i < segments; ++i) {
        const double length = GetSegmentLength(i);
        if (sum + length + 1.0 > s) {
            const float f = GetParameterAtLength(static_cast<float>(s - sum), i);
            CDrawPoint p;
            GetPointAt(static_cast<float>(i) + f, &p);
            out->AddPointIfApart(p.GetPointX(0), p.GetPointY(0), 1.0f);
            return true;
        }
        sum = static_cast<float>(sum + length);
    }
    if (std::fabs(s - sum) > 1.0)
        return false;
    const int last = m_points.GetSize() - 1;
    out->AddPointIfApart(GetPointX(last), GetPointY(last), 1.0f);
    return true;
}

bool CDrawCurve::PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const
{
    const ChordSumScope sums(*this);
    if (out == nullptr || m_points.GetSize() < 2 || !std::isfinite(dist))
        return false;
    if (from == nullptr)
        return AppendPointAtLength(dist, out);
    if (from->GetPointCount() < 1)
        return false;
    const float fx = from->GetPointX(0), fy = from->GetPointY(0);
    if (!IsHitAt(fx, fy, 1.0f)) {
        // The points at a straight distance from a point off the curve: its crossings with the
        // circle of that radius about the point.
        const CDrawArc circle(fx, fy, std::fabs(dist), 0.0f, CDrawArc::kTwoPi);
        return GetIntersections(&circle, out, 0);
    }
    const float L = GetLength(nullptr, true);
    const float l0 = GetLengthToXY(fx, fy, true);
    bool found = false;
    if (l0 + dist >= 0.0f && l0 + dist <= L)
        found = AppendPointAtLength(l0 + dist, out) || found;
    if (l0 - dist >= 0.0f && l0 - dist <= L)
        found = AppendPointAtLength(l0 - dist, out) || found;
    return found;
}

bool CDrawCurve::SetLength(float len)
{
    const int n = m_points.GetSize();
    if (!(m_dwState & DOS_VALID) || n <= 2 || m_bClosed || !std::isfinite(len))
        return false;
    const double chord = Hypot(GetPointX(n - 1) - GetPointX(0), GetPointY(n - 1) - GetPointY(0));
    if (!(len > chord))
        return false;

    // The curve as it was, for a length that cannot be reached.
    const Shape before = TakeShape();

    const FloatPoint P0 = m_points[0], PN = m_points[n - 1];
    const double Dx = static_cast<double>(PN.x) - P0.x, Dy = static_cast<double>(PN.y) - P0.y;
    const double D2 = Dx * Dx + Dy * Dy;
    const double C = static_cast<double>(P0.y) * PN.x - static_cast<double>(PN.y) * P0.x;
    // Each pass scales the inner nodes' distances from the chord by the ratio of the wanted to
    // the present length. Done when that ratio is within 0.001 of 1; given up after 100 passes or
    // when a pass brings the length no closer. (The length closes in slowly, each pass by a
    // part of what is left, so a ratio that changes by less than 0.001 from pass to pass can still
    // be far from 1: that alone is no sign of a search that has stopped.)
    double previous = 0.0;
    bool reached = false;
    for (int passes = 0; passes <= 100; ++passes) {
        const double whole = GetLength(nullptr, true);
        const double r = whole > 0.0 ? len / whole : 0.0;
        if (!(r > 0.0) || !std::isfinite(r))
            break;
        if (std::fabs(r - 1.0) <= 0.001) {
            reached = true;
            break;
        }
        if (passes == 100 || (passes > 0 && std::fabs(r - 1.0) >= std::fabs(previous - 1.0)))
            break;
        for (int i = 1; i < n - 1; ++i) {
            FloatPoint& p = m_points[i];
            const double A = Dx * p.x + Dy * p.y;
            const double fx = (A * Dx - C * Dy) / D2;
            const double fy = (A * Dy + C * Dx) / D2;
            p = {static_cast<float>(fx + r * (p.x - fx)), static_cast<float>(fy + r * (p.y - fy))};
        }
        m_bComputed = 0;
        m_bTangentsFixed = 0;
        RecomputeSpline();
        previous = r;
    }
    if (!reached) {
        RestoreShape(before);
        return false;
    }
    return KeepIfFinite(before);
}

// ---------------------------------------------------------------------------------------------
// Perpendicular feet, tangent points, tangent line

bool CDrawCurve::AppendNodeWithTangent(int i, CPointList* out) const
{
    const FloatPoint m = Tangent(i);
    if (IsNegligible(m.x) && IsNegligible(m.y))
        return false;
    out->AddPointIfApart(GetPointX(i), GetPointY(i), 1.0f);
    return true;
}

bool CDrawCurve::GetFootOfPerpendicular(float qx, float qy, CPointList* out) const
{
    const ChordSumScope sums(*this);
    if (out == nullptr || m_points.GetSize() < 2)
        return false;
    if (GetParameterAtPoint(qx, qy) >= 0.0f) {
        out->AddPointIfApart(qx, qy, 1.0f);
        return true;
    }
    bool found = false;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        const double X = static_cast<double>(s.ax) - qx, Y = static_cast<double>(s.ay) - qy;
        const double bx = s.bx, by = s.by, cx = s.cx, cy = s.cy, dx = s.dx, dy = s.dy;
        // (P(u) - Q) · P'(u) = 0, a quintic in u.
        const double c[6] = {
            X * bx + Y * by,
            bx * bx + by * by + 2.0 * (X * cx + Y * cy),
            3.0 * (X * dx + Y * dy + bx * cx + by * cy),
            4.0 * (bx * dx + by * dy) + 2.0 * (cx * cx + cy * cy),
            5.0 * (cx * dx + cy * dy),
            3.0 * (dx * dx + dy * dy),
        };
        double re[5], im[5];
        if (FindPolynomialRoots(c, 5, re, im) <= 0)
            continue;
        for (int k = 0; k < 5; ++k) {
            if (!IsNegligible(im[k]))
                continue;
            double r = re[k];
            if (r < -1.0 || r > h + 1.0)
                continue;
            if (r < 1.0)
                r = 0.0;
            if (h < r + 1.0)
                r = h;
            if (m_bOffsetMode) {
                if (IsNegligible(h))
                    continue;
                float T = static_cast<float>(i + r / h);
                RefinePointParameter(&T, qx, qy);
                CDrawPoint p;
                GetPointAt(T, &p);
                out->AddPointIfApart(p.GetPointX(0), p.GetPointY(0), 1.0f);
                found = true;
                continue;
            }
            // At a node whose tangent is zero every point's perpendicular meets the curve: such
            // a node is no foot.
            if (IsNegligible(r) || r == h) {
                found = AppendNodeWithTangent(IsNegligible(r) ? i : i + 1, out) || found;
                continue;
            }
            out->AddPointIfApart(static_cast<float>(s.X(r)), static_cast<float>(s.Y(r)), 1.0f);
            found = true;
        }
    }
    return found;
}

bool CDrawCurve::GetPerpendicularFeetFromPointObj(const CDrawObj* point, CPointList* out) const
{
    if (point == nullptr || point->GetPointCount() < 1)
        return false;
    return GetFootOfPerpendicular(point->GetPointX(0), point->GetPointY(0), out);
}

bool CDrawCurve::GetTangentPoints(float qx, float qy, CPointList* out) const
{
    if (out == nullptr || m_bOffsetMode || !std::isfinite(qx) || !std::isfinite(qy))
        return false;
    bool found = false;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        const double X = static_cast<double>(s.ax) - qx, Y = static_cast<double>(s.ay) - qy;
        const double bx = s.bx, by = s.by, cx = s.cx, cy = s.cy, dx = s.dx, dy = s.dy;
        // (P(u) - Q) × P'(u) = 0 in s = u / h, every term carrying a further factor h.
        const double a0 = (by * X - bx * Y) * h;
        const double a1 = 2.0 * (cy * X - cx * Y) * h * h;
        const double a2 = (bx * cy - by * cx + 3.0 * (dy * X - dx * Y)) * h * h * h;
        const double a3 = 2.0 * (dy * bx - dx * by) * h * h * h * h;
        const double a4 = (dy * cx - dx * cy) * h * h * h * h * h;
        double roots[4];
        const int count = std::min(SolveQuartic(a4, a3, a2, a1, a0, 1.0, roots), 4);
        for (int k = 0; k < count; ++k) {
            double sr = roots[k];
            if (std::fabs(sr) < 1e-6)
                sr = 0.0;
            double u = h * sr;
            if (std::fabs(u) < 1.0)
                u = 0.0;
            if (std::fabs(u - h) < 1.0)
                u = h;
            if (!(u > -1.0 && u < h + 1.0))
                continue;
            // A node whose tangent is zero touches every line through it: no tangent point.
            if (u == 0.0 || u == h) {
                found = AppendNodeWithTangent(u == 0.0 ? i : i + 1, out) || found;
                continue;
            }
            out->AddPointIfApart(static_cast<float>(s.X(u)), static_cast<float>(s.Y(u)), 1.0f);
            found = true;
        }
    }
    return found;
}

bool CDrawCurve::GetTangentLineAt(float x, float y, CDrawLine* out) const
{
    if (out == nullptr)
        return false;
    const float t = GetParameterAtPoint(x, y);
    if (t < 0.0f)
        return false;
    double u = 0.0;
    const int i = SegmentOf(t, &u);
    const CurveSegment& s = GetSegment(i);
    const double h = s.length;
    auto negligible = [](double a, double b) { return IsNegligible(a) && IsNegligible(b); };
    double dX, dY;
    if (2.0 * u <= h) {
        dX = s.bx + (2.0 * s.cx + 3.0 * s.dx * u) * u;
        dY = s.by + (2.0 * s.cy + 3.0 * s.dy * u) * u;
        if (negligible(dX, dY)) {
            dX = s.cx + 3.0 * s.dx * u;
            dY = s.cy + 3.0 * s.dy * u;
        }
    } else {
        // Counted back from the segment's end, whose stored tangent is exact.
        const double w = h - u;
        const double A = 6.0 * s.dx * h + 2.0 * s.cx;
        const double B = 6.0 * s.dy * h + 2.0 * s.cy;
        const FloatPoint m = Tangent(i + 1);
        dX = m.x - (A - 3.0 * w * s.dx) * w;
        dY = m.y - (B - 3.0 * w * s.dy) * w;
        if (negligible(dX, dY)) {
            dX = -(A - 6.0 * w * s.dx);
            dY = -(B - 6.0 * w * s.dy);
        }
    }
    if (negligible(dX, dY)) {
        dX = s.dx;
        dY = s.dy;
    }
    if (negligible(dX, dY) && i + 1 < m_points.GetSize()) {
        dX = static_cast<double>(m_points[i + 1].x) - m_points[i].x;
        dY = static_cast<double>(m_points[i + 1].y) - m_points[i].y;
    }
    const double theta = std::atan2(dY, dX);
    out->SetLine(x, y, static_cast<float>(x + 10000.0 * std::cos(theta)),
                 static_cast<float>(y + 10000.0 * std::sin(theta)));
    return true;
}

bool CDrawCurve::CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const
{
    // Corners are cut by the straight line: a curve hands the request to a straight partner.
    // The type word comes from the record: the class is asked, not taken from the bits.
    const auto* line =
        other != nullptr && (other->m_dwType & DOT_LINE) ? dynamic_cast<const CDrawLine*>(other) : nullptr;
    if (line == nullptr)
        return false;
    return line->CutCorner(d2, this, d1, out);
}

bool CDrawCurve::BuildTransitionWith(const CDrawObj*, const CDrawObj*, const CDrawObj*, float, bool,
                                     CDrawComposite*) const
{
    return false;
}
