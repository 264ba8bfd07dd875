// CDrawCurve: where a curve meets a straight line, another curve, an arc or circle, or a chain;
// the crossing test; and the two refinements that carry a first estimate onto a crossing with
// another curve or with an arc's circle.
//
// The spline meets lines and circles in closed form, segment by segment: the line's equation or
// the circle's distance along the segment's cubics gives a polynomial in u whose roots in
// [0, h] are the crossings. Two curves, and every pair with a curve in offset mode, meet through
// their flattened segments (20 steps each), the crossings of the steps refined on the curves.
//
// Modes (the line-like interface's bits): bit 1, this curve extended: when nothing lies on both,
// the ray from the curve's end along its end direction is tried; bit 2, the other entity
// extended: a line is taken as infinite, an arc as its whole circle, another curve gets the ray
// from its own end. A straight line or an arc hands a pair with a curve to the curve with the
// bits exchanged, so both sides answer alike.
#include "curves/DrawCurve.h"

#include "Deliverable.h"

#include "arcs/ArcHelpers.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "base/Solvers.h"
#include "curves/CurveHelpers.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"
#include "lines/LineHelpers.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace {

constexpr float kRayLength = 10000.0f;

const CDrawCurve* AsCurve(const CDrawObj* other)
{
    return other != nullptr && (other->m_dwType & DOT_CURVE) ? dynamic_cast<const CDrawCurve*>(other) : nullptr;
}

const CDrawLineBase* AsChainLine(const CDrawObj* other)
{
    return other != nullptr && (other->m_dwType & DOT_POLY) ? dynamic_cast<const CDrawLineBase*>(other) : nullptr;
}

// An arc whose shape can be used: valid, with a centre and a positive radius.
bool HasCircle(const CDrawArc* arc)
{
    return arc != nullptr && (arc->m_dwState & DOS_VALID) && arc->HasCenter() && arc->m_fRadius > 0.0f;
}

// Whether the direction theta about the arc's centre lies on its sweep, with 0.01 radian slack.
bool OnSweep(const CDrawArc* arc, double theta)
{
    if (arc->IsFullCircle())
        return true;
    const double twoPi = CDrawArc::kTwoPi;
    const double a0 = arc->m_fStartAngle, a1 = arc->m_fEndAngle;
    // Whole turns toward the sweep; a bounded number, for angles a damaged record may hold.
    for (int k = 0; k < 64 && theta + 0.01 < a0; ++k)
        theta += twoPi;
    for (int k = 0; k < 64 && theta > a1 + 0.01; ++k)
        theta -= twoPi;
    return !(theta + 0.01 < a0) && !(theta > a1 + 0.01);
}

// Whether (x, y) lies on the step from a to b: inside the step's box widened by margin, or, at
// the first step of the whole curve near its first point (atStart) and at the last step near its
// last point (atEnd), less than 1.0 from that end on each axis.
bool OnStep(double x, double y, FloatPoint a, FloatPoint b, double margin, bool atStart, bool atEnd)
{
    if (x >= std::min(a.x, b.x) - margin && x <= std::max(a.x, b.x) + margin && y >= std::min(a.y, b.y) - margin &&
        y <= std::max(a.y, b.y) + margin)
        return true;
    if (atStart && std::fabs(x - a.x) < 1.0 && std::fabs(y - a.y) < 1.0)
        return true;
    return atEnd && std::fabs(x - b.x) < 1.0 && std::fabs(y - b.y) < 1.0;
}

// The fraction of the step from a to b at which (x, y) lies, measured along x unless the step
// has no extent in x; 0 when it comes out above 1.
double StepFraction(double x, double y, FloatPoint a, FloatPoint b)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double f = std::fabs(dx) > 0.000001 ? std::fabs(x - a.x) / std::fabs(dx)
                                              : std::fabs(y - a.y) / std::fabs(static_cast<double>(b.y) - a.y);
    return std::isfinite(f) && f <= 1.0 ? f : 0.0;
}

FloatPoint CurvePoint(const CDrawCurve* curve, float t)
{
    return curve->PointAtParameter(t);
}

// The derivative of the curve point by the parameter at t, by a central difference held inside
// [0, last].
void ParameterDerivative(const CDrawCurve* curve, float t, float last, double* dx, double* dy)
{
    const float h = 0.001f;
    const float lo = std::max(t - h, 0.0f), hi = std::min(t + h, last);
    const FloatPoint a = CurvePoint(curve, lo), b = CurvePoint(curve, hi);
    const double dt = static_cast<double>(hi) - lo;
    *dx = dt > 0.0 ? (static_cast<double>(b.x) - a.x) / dt : 0.0;
    *dy = dt > 0.0 ? (static_cast<double>(b.y) - a.y) / dt : 0.0;
}

// Whether the box (x0, y0) - (x1, y1) (in order) and the box of the step from a to b lie within
// 1.0 of each other.
bool StepsNear(float x0, float y0, float x1, float y1, FloatPoint a, FloatPoint b)
{
    return std::max(a.x, b.x) + 1.0f >= x0 && x1 + 1.0f >= std::min(a.x, b.x) && std::max(a.y, b.y) + 1.0f >= y0 &&
           y1 + 1.0f >= std::min(a.y, b.y);
}

// How near a meeting point lies to an end of a curve to count as a touch at that end.
constexpr double kEndTouch = 0.01;

// Whether p lies at the first or the last displayed point of either curve.
bool LiesAtACurveEnd(const CDrawCurve* a, const CDrawCurve* b, FloatPoint p)
{
    for (const CDrawCurve* curve : {a, b}) {
        const int last = curve->GetPointCount() - 1;
        if (last < 0)
            continue;
        for (int i : {0, last})
            if (PointDistance(curve->GetShownNode(i), p) <= kEndTouch)
                return true;
    }
    return false;
}

// How often a refinement steps at most: a transversal crossing is reached in a few Newton steps
// and a touching one in a few hundred search steps; the bound only ends a search that would
// otherwise creep on.
constexpr int kMaxCurveNewtonSteps = 50;
constexpr int kMaxSearchSteps = 4000;

} // namespace

// ---------------------------------------------------------------------------------------------
// Refinement

bool CDrawCurve::RefineCurveIntersection(float* t1, const CDrawCurve* other, float* t2) const
{
    if (t1 == nullptr || t2 == nullptr || other == nullptr || m_points.GetSize() < 2 || other->m_points.GetSize() < 2 ||
        !std::isfinite(*t1) || !std::isfinite(*t2))
        return false;
    const float last1 = static_cast<float>(m_points.GetSize() - 1);
    const float last2 = static_cast<float>(other->m_points.GetSize() - 1);
    float a = std::clamp(*t1, 0.0f, last1), b = std::clamp(*t2, 0.0f, last2);
    double d = PointDistance(CurvePoint(this, a), CurvePoint(other, b));

    // Newton's method on P1(t1) = P2(t2), each step shortened until it brings the points nearer.
    for (int k = 0; k < kMaxCurveNewtonSteps && d >= 0.001; ++k) {
        const FloatPoint p1 = CurvePoint(this, a), p2 = CurvePoint(other, b);
        double ux, uy, vx, vy;
        ParameterDerivative(this, a, last1, &ux, &uy);
        ParameterDerivative(other, b, last2, &vx, &vy);
        const double det = vy * ux - vx * uy;
        if (!(std::fabs(det) > 1e-9 * (std::hypot(ux, uy) * std::hypot(vx, vy))))
            break; // the curves run alike here: the search below takes over
        const double rx = static_cast<double>(p2.x) - p1.x, ry = static_cast<double>(p2.y) - p1.y;
        double da = (rx * vy - ry * vx) / det;
        double db = (rx * uy - ry * ux) / det;
        const double largest = std::max(std::fabs(da), std::fabs(db));
        if (largest > 0.5) {
            da *= 0.5 / largest;
            db *= 0.5 / largest;
        }
        bool moved = false;
        for (int halve = 0; halve < 12 && !moved; ++halve, da /= 2.0, db /= 2.0) {
            const float na = std::clamp(static_cast<float>(a + da), 0.0f, last1);
            const float nb = std::clamp(static_cast<float>(b + db), 0.0f, last2);
            const double nd = PointDistance(CurvePoint(this, na), CurvePoint(other, nb));
            if (nd < d) {
                a = na;
                b = nb;
                d = nd;
                moved = true;
            }
        }
        if (!moved)
            break;
    }

    // Where Newton's method cannot go on (curves that touch, a crossing at an end), each
    // parameter steps either way in turn, its step halved when neither way brings the points
    // nearer.
    float step1 = 0.01f, step2 = 0.01f;
    for (int k = 0; k < kMaxSearchSteps && d >= 0.001 && (step1 >= 0.00001f || step2 >= 0.00001f); ++k) {
        const FloatPoint p2 = CurvePoint(other, b);
        bool moved = false;
        for (float s : {step1, -step1}) {
            const float na = std::clamp(a + s, 0.0f, last1);
            const double nd = PointDistance(CurvePoint(this, na), p2);
            if (nd < d) {
                a = na;
                d = nd;
                moved = true;
                break;
            }
        }
        if (!moved)
            step1 /= 2.0f;
        const FloatPoint p1 = CurvePoint(this, a);
        moved = false;
        for (float s : {step2, -step2}) {
            const float nb = std::clamp(b + s, 0.0f, last2);
            const double nd = PointDistance(p1, CurvePoint(other, nb));
            if (nd < d) {
                b = nb;
                d = nd;
                moved = true;
                break;
            }
        }
        if (!moved)
            step2 /= 2.0f;
    }
    *t1 = a;
    *t2 = b;
    return d <= 1.0;
}

bool CDrawCurve::RefineArcIntersection(float* t, const CDrawArc* arc, float* angle) const
{
    if (t == nullptr || angle == nullptr || !HasCircle(arc) || m_points.GetSize() < 2 || !std::isfinite(*t))
        return false;
    const double ox = arc->m_pCenter->x, oy = arc->m_pCenter->y, r = arc->m_fRadius;
    const float last = static_cast<float>(m_points.GetSize() - 1);
    // The signed distance of the curve point at u from the circle: the nearest circle point lies
    // on the ray from the centre through it, so only the curve parameter is searched.
    auto gap = [&](float u) {
        const FloatPoint p = CurvePoint(this, u);
        return std::hypot(p.x - ox, p.y - oy) - r;
    };
    float u = std::clamp(*t, 0.0f, last);
    double g = gap(u);

    for (int k = 0; k < kMaxCurveNewtonSteps && std::fabs(g) >= 0.001; ++k) {
        const float lo = std::max(u - 0.001f, 0.0f), hi = std::min(u + 0.001f, last);
        const double slope = hi > lo ? (gap(hi) - gap(lo)) / (static_cast<double>(hi) - lo) : 0.0;
        if (!(std::fabs(slope) > 1e-9))
            break;
        double du = std::clamp(-g / slope, -0.5, 0.5);
        bool moved = false;
        for (int halve = 0; halve < 12 && !moved; ++halve, du /= 2.0) {
            const float nu = std::clamp(static_cast<float>(u + du), 0.0f, last);
            const double ng = gap(nu);
            if (std::fabs(ng) < std::fabs(g)) {
                u = nu;
                g = ng;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    float step = 0.01f;
    for (int k = 0; k < kMaxSearchSteps && std::fabs(g) >= 0.001 && step >= 0.0000001f; ++k) {
        bool moved = false;
        for (float s : {step, -step}) {
            const float nu = std::clamp(u + s, 0.0f, last);
            const double ng = gap(nu);
            if (std::fabs(ng) < std::fabs(g)) {
                u = nu;
                g = ng;
                moved = true;
                break;
            }
        }
        if (!moved)
            step /= 2.0f;
    }
    const FloatPoint p = CurvePoint(this, u);
    *t = u;
    *angle = static_cast<float>(std::atan2(p.y - oy, p.x - ox));
    return std::fabs(g) < 0.01;
}

// ---------------------------------------------------------------------------------------------
// Crossings

bool CDrawCurve::SplineLineCrossings(const CDrawLine* line, CPointList* out, int mode) const
{
    float a, b, c;
    if (!line->GetLineEquation(&a, &b, &c))
        return false;
    bool found = false;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        if (!(h > 0.0))
            continue;
        const double A = a, B = b;
        double roots[3];
        const int count = SolveCubicInRange(A * s.dx + B * s.dy, A * s.cx + B * s.cy, A * s.bx + B * s.by,
                                            A * s.ax + B * s.ay + c, h, roots);
        for (int k = 0; k < std::min(count, 3); ++k) {
            double u = roots[k];
            if (u < 0.1)
                u = 0.0;
            else if (u > h - 0.1)
                u = h;
            const float X = static_cast<float>(s.X(u)), Y = static_cast<float>(s.Y(u));
            if (!(line->GetLengthToXY(X, Y, false) < 1.0f))
                continue;
            if (!(mode & 2) && !line->IsNearBounds(X, Y))
                continue;
            out->AddPointIfApart(X, Y, 1.0f);
            found = true;
        }
    }
    return found;
}

bool CDrawCurve::OffsetLineCrossings(const CDrawLine* line, CPointList* out, int mode, bool firstOnly) const
{
    float a, b, c;
    if (!line->GetLineEquation(&a, &b, &c))
        return false;
    const int segments = GetSegmentCount();
    double L = 0.0;
    for (int i = 0; i < segments; ++i)
        L += m_segments[static_cast<size_t>(i)].length;
    bool found = false;
    auto offer = [&](FloatPoint p) {
        if (!(line->GetLengthToXY(p.x, p.y, false) < 1.0f))
            return;
        if (!(mode & 2) && !line->IsNearBounds(p.x, p.y))
            return;
        out->AddPointIfApart(p.x, p.y, 1.0f);
        found = true;
    };
    // Whether every point that the refinement of the root can give on segment i fails the
    // line's bounds test, so that the root needs no refinement. The refined root stays within 0.1
    // of the root, and so does the parameter the point is taken at: the point lies within the
    // offset curve's greatest speed there times the half width of that span of the point in the
    // middle. The speed: that of the spline, of the offset distance, and of the normal turning
    // (the offset distance times the spline's curvature).
    const FloatPoint l0{line->GetPointX(0), line->GetPointY(0)}, l1{line->GetPointX(1), line->GetPointY(1)};
    const float nearX0 = std::min(l0.x, l1.x) - 1.0f, nearX1 = std::max(l0.x, l1.x) + 1.0f;
    const float nearY0 = std::min(l0.y, l1.y) - 1.0f, nearY1 = std::max(l0.y, l1.y) + 1.0f;
    const double offsetMost = std::max(std::fabs(m_fOffsetStart), std::fabs(m_fOffsetEnd));
    const double offsetRate = IsNegligible(L) ? 0.0 : std::fabs(static_cast<double>(m_fOffsetEnd) - m_fOffsetStart) / L;
    auto missesBounds = [&](int i, double root) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double lo = std::max(root - 0.1, 0.0), hi = std::min(root + 0.1, static_cast<double>(s.length));
        const float tLo = static_cast<float>(i + lo / s.length), tHi = static_cast<float>(i + hi / s.length);
        if (!(tLo >= static_cast<float>(i)) || !(tHi < static_cast<float>(i + 1)))
            return false; // the point may be taken on the next segment or at the last node
        const double u0 = (static_cast<double>(tLo) - i) * s.length, u1 = (static_cast<double>(tHi) - i) * s.length;
        const double um = (u0 + u1) / 2.0, r = (u1 - u0) / 2.0;
        // (The lengths to a few rounding units: the reach's margin of 0.01 holds far more.)
        auto length = [](double x, double y) { return std::sqrt(x * x + y * y); };
        const double bend = length(6.0 * s.dx * um + 2.0 * s.cx, 6.0 * s.dy * um + 2.0 * s.cy) +
                            r * 6.0 * length(static_cast<double>(s.dx), static_cast<double>(s.dy));
        const double speed = length(s.DX(um), s.DY(um));
        const double slowest = speed - r * bend;
        if (!(slowest > 0.001))
            return false; // the direction may turn round
        const double reach = r * (speed + r * bend + offsetRate + offsetMost * bend / slowest) + 0.01;
        const FloatPoint p = OffsetPointAt(i, um);
        return p.x + reach <= nearX0 || p.x - reach >= nearX1 || p.y + reach <= nearY0 || p.y - reach >= nearY1;
    };
    // Whether no point that segment i can offer comes near the line: every point taken on it
    // (also the one a parameter rounded up to the next node gives) lies within the spline's
    // control hull over the segment, widened by the largest offset, and that box lies wholly
    // beyond the line's bounds or at 1.0 or more from the line. Such a segment needs no scan.
    const int nodes = m_points.GetSize();
    const double norm = std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b);
    auto segmentMisses = [&](int i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        auto hull = [&](double p0, double p1, double p2, double p3, double* lo, double* hi) {
            const double B = p1 * h, C = p2 * h * h, D = p3 * h * h * h;
            const double q[4] = {p0, p0 + B / 3.0, p0 + (2.0 * B + C) / 3.0, p0 + B + C + D};
            *lo = std::min(std::min(q[0], q[1]), std::min(q[2], q[3]));
            *hi = std::max(std::max(q[0], q[1]), std::max(q[2], q[3]));
        };
        double x0, x1, y0, y1;
        hull(s.ax, s.bx, s.cx, s.dx, &x0, &x1);
        hull(s.ay, s.by, s.cy, s.dy, &y0, &y1);
        auto take = [&](FloatPoint p) {
            x0 = std::min(x0, static_cast<double>(p.x));
            x1 = std::max(x1, static_cast<double>(p.x));
            y0 = std::min(y0, static_cast<double>(p.y));
            y1 = std::max(y1, static_cast<double>(p.y));
        };
        if (i + 1 >= nodes - 1)
            take(m_points[nodes - 1]);
        else if (i + 1 < segments)
            take({m_segments[static_cast<size_t>(i) + 1].ax, m_segments[static_cast<size_t>(i) + 1].ay});
        const double widen = offsetMost * 1.001 + 0.02 +
                             1e-6 * std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1)));
        x0 -= widen;
        x1 += widen;
        y0 -= widen;
        y1 += widen;
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) || !(norm > 0.0) ||
            !std::isfinite(norm))
            return false;
        if (!(mode & 2) && (x1 < nearX0 || x0 > nearX1 || y1 < nearY0 || y0 > nearY1))
            return true;
        double vLo = 0.0, vHi = 0.0;
        for (int k = 0; k < 4; ++k) {
            const double v = static_cast<double>(a) * ((k & 1) ? x1 : x0) + static_cast<double>(b) * ((k & 2) ? y1 : y0) + c;
            vLo = k == 0 ? v : std::min(vLo, v);
            vHi = k == 0 ? v : std::max(vHi, v);
        }
        const double away = 1.01 * norm;
        return vLo > away || vHi < -away;
    };
    double d0 = m_fOffsetStart, S = 0.0;
    for (int i = 0; i < segments; ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        S += s.length;
        const double d1 = m_fOffsetStart == m_fOffsetEnd || !(L > 0.0)
                              ? m_fOffsetEnd
                              : (m_fOffsetStart * (L - S) + m_fOffsetEnd * S) / L;
        const float xs[4] = {s.ax, s.bx, s.cx, s.dx};
        const float ys[4] = {s.ay, s.by, s.cy, s.dy};
        double roots[3];
        RootCount count{3, 0};
        if (s.length > 0.0f && !segmentMisses(i))
            FindSpanLineCrossing(s.length, 1.0f, roots, &count, xs, ys, static_cast<float>(d0), static_cast<float>(d1),
                                 a, b, c);
        for (int k = 0; k < std::min(count.count, 3); ++k) {
            const double root = std::min(roots[k], static_cast<double>(s.length));
            if (!(mode & 2) && missesBounds(i, root))
                continue;
            const double u = RefineOffsetRoot(i, root, a, b, c);
            offer(CurvePoint(this, static_cast<float>(i + u / s.length)));
            if (firstOnly && found)
                return true;
        }
        d0 = d1;
    }
    // The grading program takes the crossings the search finds and no contact at the last point.
    if (CurrentDeliverable() != Deliverable::Gradora)
        offer(GetShownNode(m_points.GetSize() - 1));
    return found;
}

double CDrawCurve::RefineOffsetRoot(int i, double u, float a, float b, float c) const
{
    // The scan brackets a crossing to within 0.1: halve that bracket down to the float's reach.
    const double h = GetSegment(i).length;
    const double L = ChordSum(0, GetSegmentCount());
    const double before = ChordSum(0, i);
    // OffsetPointAt(i, v, L, before) as it computes it, with what does not change along the
    // segment taken once (the same values: a float widens exactly); the rare point where the
    // segment's direction vanishes is left to OffsetPointAt itself.
    const CurveSegment& s = GetSegment(i);
    const double ax = s.ax, bx = s.bx, cx = s.cx, dx = s.dx;
    const double ay = s.ay, by = s.by, cy = s.cy, dy = s.dy;
    const double dx3 = 3.0 * dx, cx2 = 2.0 * cx, dy3 = 3.0 * dy, cy2 = 2.0 * cy;
    const bool flat = IsNegligible(L);
    const double d0 = m_fOffsetStart, d1 = m_fOffsetEnd;
    auto side = [&](double v) {
        double x = ((dx * v + cx) * v + bx) * v + ax;
        double y = ((dy * v + cy) * v + by) * v + ay;
        const double S = before + v;
        const double D = flat ? d0 : (d0 * (L - S) + d1 * S) / L;
        const double vx = (dx3 * v + cx2) * v + bx;
        const double vy = (dy3 * v + cy2) * v + by;
        FloatPoint p;
        if (std::fabs(vx) < 1e-6 && std::fabs(vy) < 1e-6) {
            p = OffsetPointAt(i, v, L, before);
        } else {
            const double len = std::sqrt(vx * vx + vy * vy);
            x += D * vy / len;
            y -= D * vx / len;
            p = {static_cast<float>(x), static_cast<float>(y)};
        }
        return static_cast<double>(a) * p.x + static_cast<double>(b) * p.y + c;
    };
    // side at two parameters at once: each lane takes the same operations in the same order as
    // side, each rounded alike, so it gives side's values (where the direction vanishes in a lane,
    // side is asked instead).
#if defined(__SSE2__)
    const __m128d kAx = _mm_set1_pd(ax), kBx = _mm_set1_pd(bx), kCx = _mm_set1_pd(cx), kDx = _mm_set1_pd(dx);
    const __m128d kAy = _mm_set1_pd(ay), kBy = _mm_set1_pd(by), kCy = _mm_set1_pd(cy), kDy = _mm_set1_pd(dy);
    const __m128d kDx3 = _mm_set1_pd(dx3), kCx2 = _mm_set1_pd(cx2), kDy3 = _mm_set1_pd(dy3), kCy2 = _mm_set1_pd(cy2);
    const __m128d kBefore = _mm_set1_pd(before), kL = _mm_set1_pd(L), kD0 = _mm_set1_pd(d0), kD1 = _mm_set1_pd(d1);
    const __m128d kA = _mm_set1_pd(static_cast<double>(a)), kB = _mm_set1_pd(static_cast<double>(b));
    const __m128d kC = _mm_set1_pd(static_cast<double>(c));
    const __m128d kTiny = _mm_set1_pd(1e-6), kMagnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
#endif
    auto sideTwice = [&](double v1, double v2, double* s1, double* s2) {
#if defined(__SSE2__)
        const __m128d v = _mm_set_pd(v2, v1);
        const __m128d vx = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(kDx3, v), kCx2), v), kBx);
        const __m128d vy = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(kDy3, v), kCy2), v), kBy);
        const __m128d vanishes = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(vx, kMagnitude), kTiny),
                                            _mm_cmplt_pd(_mm_and_pd(vy, kMagnitude), kTiny));
        if (_mm_movemask_pd(vanishes) != 0) {
            *s1 = side(v1);
            *s2 = side(v2);
            return;
        }
        __m128d x = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(kDx, v), kCx), v), kBx), v), kAx);
        __m128d y = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(kDy, v), kCy), v), kBy), v), kAy);
        __m128d D = kD0;
        if (!flat) {
            const __m128d S = _mm_add_pd(kBefore, v);
            D = _mm_div_pd(_mm_add_pd(_mm_mul_pd(kD0, _mm_sub_pd(kL, S)), _mm_mul_pd(kD1, S)), kL);
        }
        const __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(vx, vx), _mm_mul_pd(vy, vy)));
        x = _mm_add_pd(x, _mm_div_pd(_mm_mul_pd(D, vy), len));
        y = _mm_sub_pd(y, _mm_div_pd(_mm_mul_pd(D, vx), len));
        // Through floats, as the point is taken.
        const __m128d px = _mm_cvtps_pd(_mm_cvtpd_ps(x));
        const __m128d py = _mm_cvtps_pd(_mm_cvtpd_ps(y));
        const __m128d value = _mm_add_pd(_mm_add_pd(_mm_mul_pd(kA, px), _mm_mul_pd(kB, py)), kC);
        *s1 = _mm_cvtsd_f64(value);
        *s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(value, value));
#else
        *s1 = side(v1);
        *s2 = side(v2);
#endif
    };
    double lo = std::max(u - 0.1, 0.0), hi = std::min(u + 0.1, h);
    double sLo = 0.0, sHi = 0.0;
    sideTwice(lo, hi, &sLo, &sHi);
    if (sLo * sHi > 0.0)
        return u;
    // Halving: each round takes two halvings, asking the middle and both quarters together (the
    // second halving's middle is one of the quarters, as it computes it), so that the three
    // values are worked out side by side rather than one after another.
    int k = 0;
    while (k < 40 && hi - lo > 1e-7) {
        const double mid = (lo + hi) / 2.0;
        const double sMid = side(mid);
        double sLower = 0.0, sUpper = 0.0;
        const double lower = (lo + mid) / 2.0, upper = (mid + hi) / 2.0;
        sideTwice(lower, upper, &sLower, &sUpper);
        double next, sNext;
        if (sLo * sMid <= 0.0) {
            hi = mid;
            next = lower;
            sNext = sLower;
        } else {
            lo = mid;
            sLo = sMid;
            next = upper;
            sNext = sUpper;
        }
        ++k;
        if (!(k < 40 && hi - lo > 1e-7))
            break;
        if (sLo * sNext <= 0.0) {
            hi = next;
        } else {
            lo = next;
            sLo = sNext;
        }
        ++k;
    }
    return (lo + hi) / 2.0;
}

bool CDrawCurve::CurveCrossings(const CDrawCurve* other, CPointList* out) const
{
    // Offset curves meet through their displayed steps, which the chord crossing reaches only
    // approximately: their step boxes take a margin instead of the end cases.
    const bool offset = m_bOffsetMode || other->m_bOffsetMode;
    const double margin = offset ? 0.5 : 0.0;
    // The grading program counts no contact at an end of offset curves: where one ends on the
    // other they touch, they do not cross.
    const bool noEndContacts = offset && CurrentDeliverable() == Deliverable::Gradora;
    const int lastA = GetSegmentCount() - 1, lastB = other->GetSegmentCount() - 1;
    bool found = false;
    for (int i = 0; i <= lastA; ++i) {
        CDrawRect boxA = GetSegmentBounds(i);
        for (int j = 0; j <= lastB; ++j) {
            const CDrawRect boxB = other->GetSegmentBounds(j);
            if (!boxA.Overlaps(&boxB))
                continue;
            int nA = 20, nB = 20;
            const std::vector<FloatPoint> A = FlattenSegment(i, &nA);
            const std::vector<FloatPoint> B = other->FlattenSegment(j, &nB);
            if (A.size() < 2 || B.size() < 2)
                continue;
            nA = static_cast<int>(A.size()) - 1;
            nB = static_cast<int>(B.size()) - 1;
            for (int k = 0; k < nA; ++k) {
                const FloatPoint a0 = A[static_cast<size_t>(k)], a1 = A[static_cast<size_t>(k) + 1];
                const double aA = static_cast<double>(a1.y) - a0.y, bA = static_cast<double>(a0.x) - a1.x;
                const double cA = static_cast<double>(a1.y) * a0.x - static_cast<double>(a0.y) * a1.x;
                const bool startA = !offset && i == 0 && k == 0;
                const bool endA = !offset && i == lastA && k == nA - 1;
                for (int m = 0; m < nB; ++m) {
                    const FloatPoint b0 = B[static_cast<size_t>(m)], b1 = B[static_cast<size_t>(m) + 1];
                    const double aB = static_cast<double>(b1.y) - b0.y, bB = static_cast<double>(b0.x) - b1.x;
                    const double cB = static_cast<double>(b1.y) * b0.x - static_cast<double>(b0.y) * b1.x;
                    const double det = aA * bB - bA * aB;
                    if (std::fabs(det) <= 0.000001)
                        continue;
                    const double X = (cA * bB - cB * bA) / det, Y = (aA * cB - cA * aB) / det;
                    const bool startB = !offset && j == 0 && m == 0;
                    const bool endB = !offset && j == lastB && m == nB - 1;
                    if (!OnStep(X, Y, a0, a1, margin, startA, endA) || !OnStep(X, Y, b0, b1, margin, startB, endB))
                        continue;
                    float tA = static_cast<float>(i + (k + StepFraction(X, Y, a0, a1)) / nA);
                    float tB = static_cast<float>(j + (m + StepFraction(X, Y, b0, b1)) / nB);
                    if (!RefineCurveIntersection(&tA, other, &tB))
                        continue;
                    CDrawPoint p;
                    GetPointAt(tA, &p);
                    if (noEndContacts && LiesAtACurveEnd(this, other, {p.GetPointX(0), p.GetPointY(0)}))
                        continue;
                    out->AddEntityPointIfApart(&p, 1.0f);
                    found = true;
                }
            }
        }
    }
    if (offset && CurrentDeliverable() != Deliverable::Gradora) {
        // Curves that only touch at their ends: the other's last point on this curve, then this
        // curve's last point on the other.
        const int na = m_points.GetSize() - 1, nb = other->m_points.GetSize() - 1;
        const float ox = other->GetPointX(nb), oy = other->GetPointY(nb);
        if (IsHitAt(ox, oy, 1.0f)) {
            out->AddPointIfApart(ox, oy, 1.0f);
            found = true;
        }
        const float tx = GetPointX(na), ty = GetPointY(na);
        if (other->IsHitAt(tx, ty, 1.0f)) {
            out->AddPointIfApart(tx, ty, 1.0f);
            found = true;
        }
    }
    return found;
}

bool CDrawCurve::SplineArcCrossings(const CDrawArc* arc, CPointList* out, int mode) const
{
    const double ox = arc->m_pCenter->x, oy = arc->m_pCenter->y, r = arc->m_fRadius;
    // The grading program judges the roots with 1.0 where the others use 0.1.
    const double tol = CurrentDeliverable() == Deliverable::Gradora ? 1.0 : 0.1;
    bool found = false;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double h = s.length;
        const double X0 = s.ax - ox, Y0 = s.ay - oy;
        const double bx = s.bx, by = s.by, cx = s.cx, cy = s.cy, dx = s.dx, dy = s.dy;
        const double coeff[7] = {X0 * X0 + Y0 * Y0 - r * r,
                                 2.0 * (X0 * bx + Y0 * by),
                                 2.0 * (X0 * cx + Y0 * cy) + bx * bx + by * by,
                                 2.0 * (X0 * dx + Y0 * dy + bx * cx + by * cy),
                                 2.0 * (bx * dx + by * dy) + cx * cx + cy * cy,
                                 2.0 * (cx * dx + cy * dy),
                                 dx * dx + dy * dy};
        double re[6], im[6];
        if (!(h > 0.0) || FindPolynomialRoots(coeff, 6, re, im) <= 0)
            continue;
        for (int k = 0; k < 6; ++k) {
            double u = re[k];
            if (u + tol < 0.0 || std::fabs(im[k]) >= tol || h + tol < u)
                continue;
            float X, Y;
            if (u < tol) {
                X = s.ax;
                Y = s.ay;
            } else {
                if (h < u + 0.1)
                    u = h;
                X = static_cast<float>(s.X(u));
                Y = static_cast<float>(s.Y(u));
            }
            if (!(mode & 2) && !OnSweep(arc, std::atan2(Y - oy, X - ox)))
                continue;
            out->AddPointIfApart(X, Y, 1.0f);
            found = true;
        }
    }
    return found;
}

bool CDrawCurve::OffsetArcCrossings(const CDrawArc* arc, CPointList* out) const
{
    const float ox = arc->m_pCenter->x, oy = arc->m_pCenter->y, r = arc->m_fRadius;
    bool found = false;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        int n = 20;
        const std::vector<FloatPoint> p = FlattenSegment(i, &n);
        n = static_cast<int>(p.size()) - 1;
        for (int k = 0; k < n; ++k) {
            const FloatPoint p0 = p[static_cast<size_t>(k)], p1 = p[static_cast<size_t>(k) + 1];
            const double dk = std::hypot(p0.x - ox, p0.y - oy), dk1 = std::hypot(p1.x - ox, p1.y - oy);
            if (!((dk < r && dk1 >= r) || (dk >= r && dk1 <= r)))
                continue;
            const float a = p1.y - p0.y, b = p0.x - p1.x, c = p1.x * p0.y - p1.y * p0.x;
            float x1, x2, y1, y2;
            if (IntersectLineCircle(a, b, c, ox, oy, r, &x1, &x2, &y1, &y2) == 0)
                continue;
            const bool firstOnStep = x1 >= std::min(p0.x, p1.x) && x1 <= std::max(p0.x, p1.x) &&
                                     y1 >= std::min(p0.y, p1.y) && y1 <= std::max(p0.y, p1.y);
            const float X = firstOnStep ? x1 : x2, Y = firstOnStep ? y1 : y2;
            const double f = std::fabs(p1.y - p0.y) > std::fabs(p1.x - p0.x)
                                 ? (static_cast<double>(Y) - p0.y) / (static_cast<double>(p1.y) - p0.y)
                                 : (static_cast<double>(X) - p0.x) / (static_cast<double>(p1.x) - p0.x);
            float t = static_cast<float>(i + (k + (std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0)) / n);
            float alpha = static_cast<float>(std::atan2(Y - oy, X - ox));
            if (!RefineArcIntersection(&t, arc, &alpha))
                continue;
            CDrawPoint q;
            GetPointAt(t, &q);
            out->AddEntityPointIfApart(&q, 1.0f);
            found = true;
        }
    }
    return found;
}

bool CDrawCurve::ExtendEndTo(const CDrawObj* other, CPointList* out, int mode) const
{
    const int last = m_points.GetSize() - 1;
    const float ex = GetPointX(last), ey = GetPointY(last);
    const double theta = GetTangentAngleAt(static_cast<float>(last));
    const CDrawLine ray(ex, ey, static_cast<float>(ex + kRayLength * std::cos(theta)),
                        static_cast<float>(ey + kRayLength * std::sin(theta)));
    // Points on the ray and on the other entity, or on its extension when that is extended too.
    const bool found = ray.GetIntersections(other, out, (mode & 2) ? 2 : 0);
    if (found || AsDrawLine(other) != nullptr || AsArc(other) != nullptr)
        return found;

    // A curve or a chain: where the ray meets the other's extension back from its start.
    FloatPoint start;
    double phi;
    if (const CDrawCurve* curve = AsCurve(other)) {
        if (curve->m_points.GetSize() < 2)
            return false;
        start = {curve->GetPointX(0), curve->GetPointY(0)};
        phi = curve->GetTangentAngleAt(0.0f);
    } else if (const CDrawLineBase* chain = AsChainLine(other)) {
        if (chain->GetPointCount() < 1)
            return false;
        const CDrawPoint p0 = chain->GetPointEntity(0);
        start = {p0.GetPointX(0), p0.GetPointY(0)};
        phi = chain->GetAngle(nullptr, &p0);
        if (phi == kNoAngle)
            return false; // no direction at its start: no ray back from it
    } else {
        return false;
    }
    const double back = phi + CDrawArc::kPi;
    const CDrawLine backRay(start.x, start.y, static_cast<float>(start.x + kRayLength * std::cos(back)),
                            static_cast<float>(start.y + kRayLength * std::sin(back)));
    return ray.GetIntersections(&backRay, out, 0);
}

bool CDrawCurve::GetIntersections(const CDrawObj* other, CPointList* out, int mode) const
{
    if (other == nullptr || out == nullptr || other == this || mode < 0 || mode > 3)
        return false;
    if (!(m_dwState & DOS_VALID) || m_points.GetSize() < 2)
        return false;
    bool found = false;
    if (const CDrawLine* line = AsDrawLine(other)) {
        found = m_bOffsetMode ? OffsetLineCrossings(line, out, mode) : SplineLineCrossings(line, out, mode);
    } else if (const CDrawCurve* curve = AsCurve(other)) {
        found = CurveCrossings(curve, out);
        // Another curve extended: its own end ray (the pair seen from the other side).
        if (!found && (mode & 2) && !(mode & 1))
            return curve->GetIntersections(this, out, 1);
    } else if (const CDrawArc* arc = AsArc(other)) {
        if (HasCircle(arc))
            found = m_bOffsetMode ? OffsetArcCrossings(arc, out) : SplineArcCrossings(arc, out, mode);
    } else if (const CDrawLineBase* chain = AsChainLine(other)) {
        // A chain is asked with this curve never extended; the ray from this curve's end
        // follows when this curve is.
        found = chain->GetIntersections(this, out, (mode & 2) ? 1 : 0);
    }
    if (found)
        return true;
    if (!(mode & 1))
        return false;
    if (ExtendEndTo(other, out, mode))
        return true;
    // Two curves both extended: the other's ray too, so that either side answers alike.
    const CDrawCurve* curve = AsCurve(other);
    return mode == 3 && curve != nullptr && curve->m_points.GetSize() >= 2 && (curve->m_dwState & DOS_VALID) &&
           curve->ExtendEndTo(this, out, mode);
}

bool CDrawCurve::GetFirstIntersection(const CDrawLine* line, CPointList* out) const
{
    if (line == nullptr || out == nullptr || AsDrawLine(line) == nullptr || !m_bOffsetMode)
        return GetIntersections(line, out, 0);
    if (!(m_dwState & DOS_VALID) || m_points.GetSize() < 2)
        return false;
    // The crossings come in order along the curve and the list only ever appends: the scan
    // stops at the first one that passes.
    return OffsetLineCrossings(line, out, 0, true);
}

// ---------------------------------------------------------------------------------------------
// Crossing test

bool CDrawCurve::SplineMeetsLine(const CDrawLine* line, const std::vector<CDrawRect>& boxes) const
{
    float a, b, c;
    if (!line->GetLineEquation(&a, &b, &c))
        return false;
    const FloatPoint l0{line->GetPointX(0), line->GetPointY(0)}, l1{line->GetPointX(1), line->GetPointY(1)};
    const int segments = std::min(GetSegmentCount(), static_cast<int>(boxes.size()));
    for (int i = 0; i < segments; ++i) {
        const CDrawRect& box = boxes[static_cast<size_t>(i)];
        // A crossing that passes the line's bounds test lies within 1.0 of the line's box and on
        // the segment, so inside its box: boxes further apart need no look.
        if (!StepsNear(box.GetPointX(0), box.GetPointY(0), box.GetPointX(1), box.GetPointY(1), l0, l1))
            continue;
        // The line crosses the box's border, or lies inside it.
        if (!box.IsCrossedBy(line) && !box.ContainsPoint(l0.x, l0.y))
            continue;
        const CurveSegment& s = m_segments[static_cast<size_t>(i)];
        const double A = a, B = b;
        double roots[3];
        const int count = SolveCubicInRange(A * s.dx + B * s.dy, A * s.cx + B * s.cy, A * s.bx + B * s.by,
                                            A * s.ax + B * s.ay + c, s.length, roots);
        for (int k = 0; k < std::min(count, 3); ++k)
            if (line->IsNearBounds(static_cast<float>(s.X(roots[k])), static_cast<float>(s.Y(roots[k]))))
                return true;
    }
    return false;
}

std::vector<CDrawRect> CDrawCurve::SegmentBoxes() const
{
    std::vector<CDrawRect> boxes;
    for (int i = 0; i < GetSegmentCount(); ++i)
        boxes.push_back(GetSegmentBounds(i));
    return boxes;
}

bool CDrawCurve::Intersects(const CDrawObj* other) const
{
    if (other == nullptr || other == this || m_points.GetSize() < 2)
        return false;
    const int segments = GetSegmentCount();
    // Every step of the flattened segments that pass filter, handed to crosses as a straight
    // line.
    auto anyStep = [&](auto filter, auto crosses) {
        CDrawLine step;
        for (int i = 0; i < segments; ++i) {
            if (!filter(i))
                continue;
            int n = 20;
            const std::vector<FloatPoint> p = FlattenSegment(i, &n);
            for (size_t k = 0; k + 1 < p.size(); ++k) {
                step.SetLine(p[k].x, p[k].y, p[k + 1].x, p[k + 1].y);
                if (crosses(step))
                    return true;
            }
        }
        return false;
    };
    auto asked = [&](const CDrawLine& step) { return step.Intersects(other); };

    if (const CDrawLine* line = AsDrawLine(other)) {
        if (m_bOffsetMode)
            return anyStep([](int) { return true; }, asked);
        return SplineMeetsLine(line, SegmentBoxes());
    }
    const CDrawCurve* curve = AsCurve(other);
    if (curve == nullptr && AsArc(other) == nullptr) {
        if (const CDrawLineBase* chain = AsChainLine(other))
            return chain->Intersects(this);
        return false;
    }

    // Only the segments near the other's box are stepped through.
    const CDrawRect box = other->GetBounds();
    const float ox0 = std::min(box.GetPointX(0), box.GetPointX(1)), ox1 = std::max(box.GetPointX(0), box.GetPointX(1));
    const float oy0 = std::min(box.GetPointY(0), box.GetPointY(1)), oy1 = std::max(box.GetPointY(0), box.GetPointY(1));
    auto nearOther = [&](int i) {
        const CDrawRect s = GetSegmentBounds(i);
        return s.GetPointX(1) + 1.0f >= ox0 && s.GetPointY(1) + 1.0f >= oy0 && ox1 + 1.0f >= s.GetPointX(0) &&
               oy1 + 1.0f >= s.GetPointY(0);
    };
    if (curve == nullptr || !(curve->m_dwState & DOS_VALID) || curve->m_points.GetSize() < 2)
        return anyStep(nearOther, asked);
    if (!curve->m_bOffsetMode) {
        // Each step as the other curve would take it, its segment boxes found once.
        const std::vector<CDrawRect> boxes = curve->SegmentBoxes();
        return anyStep(nearOther, [&](const CDrawLine& step) { return curve->SplineMeetsLine(&step, boxes); });
    }
    // The other's shown steps, found once; only those near a step are asked.
    std::vector<FloatPoint> theirs;
    for (int j = 0; j < curve->GetSegmentCount(); ++j) {
        int n = 20;
        const std::vector<FloatPoint> p = curve->FlattenSegment(j, &n);
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            theirs.push_back(p[k]);
            theirs.push_back(p[k + 1]);
        }
    }
    return anyStep(nearOther, [&](const CDrawLine& step) {
        const FloatPoint s0{step.GetPointX(0), step.GetPointY(0)}, s1{step.GetPointX(1), step.GetPointY(1)};
        CDrawLine other;
        for (size_t k = 0; k + 1 < theirs.size(); k += 2) {
            const FloatPoint t0 = theirs[k], t1 = theirs[k + 1];
            if (!StepsNear(std::min(t0.x, t1.x), std::min(t0.y, t1.y), std::max(t0.x, t1.x), std::max(t0.y, t1.y), s0,
                           s1))
                continue;
            other.SetLine(t0.x, t0.y, t1.x, t1.y);
            if (step.Intersects(&other))
                return true;
        }
        return false;
    });
}
