// CDrawCurve: the tangent from a point off the curve to the segment a pick chooses, and the common
// tangent of a curve with an arc, a circle or another curve.
//
// Where a closed form is at hand (a point and a curve not in offset mode) the touching points are
// the roots of a quartic. Elsewhere a sampled search over the curve parameter finds where an
// objective (a distance that vanishes at the touching point) is smallest: twenty steps across the
// pick segment, half a segment further either way when the best sample is at an end, then steps
// forward from just before the best sample, halved whenever they overshoot.
#include "curves/DrawCurve.h"

#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "base/Solvers.h"
#include "curves/CurveHelpers.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr float kStep = 0.05f;
constexpr float kHalfStep = 0.025f;
constexpr double kNone = std::numeric_limits<double>::infinity();
// Far more refinement steps than a search ever makes: a bound for a damaged curve.
constexpr int kMaxSteps = 1 << 16;

// The curve point at t.
FloatPoint CurvePointAt(const CDrawCurve& curve, float t)
{
    CDrawPoint p;
    curve.GetPointAt(t, &p);
    return {p.GetPointX(0), p.GetPointY(0)};
}

// The distance of (x, y) from the curve's tangent line at t; infinite where the curve has no
// direction (so such a parameter never wins) or the value is not a number.
double DistanceFromTangent(const CDrawCurve& curve, float t, double x, double y)
{
    const double dx = curve.GetDerivativeXAt(t);
    const double dy = curve.GetDerivativeYAt(t);
    const FloatPoint p = CurvePointAt(curve, t);
    const double speed = std::sqrt(dx * dx + dy * dy);
    if (!(speed > 0.0))
        return kNone;
    const double d = std::fabs((x - p.x) * dy - (y - p.y) * dx) / speed;
    return std::isfinite(d) ? d : kNone;
}

// The sampled search from segment i: the parameter where E is smallest, when its value there is
// at most accept and some sample fell below start.
template <typename Objective>
bool SampledSearch(const CDrawCurve& curve, int i, Objective E, double start, double accept, float* found)
{
    const int n = curve.m_points.GetSize();
    double B = start;
    int bestK = -1, bestJ = i;
    for (int k = 0; k <= 20; ++k) {
        const double e = E(static_cast<float>(k) * kStep + static_cast<float>(i));
        if (e < B) {
            B = e;
            bestK = k;
        }
    }
    if (bestK < 0)
        return false;
    if (bestK == 0 && i > 0) {
        // The best sample at the segment's start: the second half of the segment before.
        for (int k = 10; k <= 20; ++k) {
            const double e = E(static_cast<float>(k) * kStep + static_cast<float>(i - 1));
            if (e < B) {
                B = e;
                bestK = k;
                bestJ = i - 1;
            }
        }
    } else if (bestK == 20 && i < n - 2) {
        // At its end: the first half of the segment after.
        for (int k = 0; k <= 10; ++k) {
            const double e = E(static_cast<float>(k) * kStep + static_cast<float>(i + 1));
            if (e < B) {
                B = e;
                bestK = k;
                bestJ = i + 1;
            }
        }
    }
    // The refinement steps forward only: it starts a sample before the best one (never before
    // the curve's start).
    float T = bestK != 0 ? static_cast<float>(bestK - 1) * kStep + static_cast<float>(bestJ)
                         : static_cast<float>(bestK) * kStep + static_cast<float>(bestJ);
    float s = kHalfStep;
    B = E(T);
    for (int step = 0; step < kMaxSteps && !(B < 0.1); ++step) {
        T += s;
        const double e = E(T);
        if (std::fabs(e - B) < 0.001)
            break;
        if (e < B) {
            B = e;
        } else {
            T -= s;
            s *= 0.5f;
        }
        if (!(s > 1e-10f))
            break;
    }
    if (!(B <= accept))
        return false;
    *found = T;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tangent from a point

bool CDrawCurve::GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const
{
    if (out == nullptr || !(m_dwState & DOS_VALID) || !Finite(x, y))
        return false;
    const int i = FindSegmentAtPoint(pickX, pickY, 5.0f);
    if (i < 0)
        return false;

    if (m_bOffsetMode) {
        float T = 0.0f;
        const auto E = [&](float t) { return DistanceFromTangent(*this, t, x, y); };
        if (!SampledSearch(*this, i, E, 2147483648.0, 3.0, &T))
            return false;
        const FloatPoint q = CurvePointAt(*this, T);
        if (!Finite(q.x, q.y))
            return false;
        out->SetLine(x, y, q.x, q.y);
        return true;
    }

    // (P(u) - (x, y)) × P'(u) = 0 on segment i: the fifth-degree terms cancel, leaving a quartic
    // in w = u / h.
    const CurveSegment& seg = GetSegment(i);
    const long double h = seg.length;
    const long double p = static_cast<long double>(seg.ax) - x, q = static_cast<long double>(seg.ay) - y;
    const long double bx = seg.bx, by = seg.by, cx = seg.cx, cy = seg.cy, dx = seg.dx, dy = seg.dy;
    const long double c0 = p * by - q * bx;
    const long double c1 = 2.0L * (p * cy - q * cx);
    const long double c2 = 3.0L * (p * dy - q * dx) + bx * cy - cx * by;
    const long double c3 = 2.0L * (bx * dy - dx * by);
    const long double c4 = cx * dy - dx * cy;
    const long double h2 = h * h;
    double roots[4];
    const int count = SolveQuartic(static_cast<double>(c4 * h2 * h2 * h), static_cast<double>(c3 * h2 * h2),
                                   static_cast<double>(c2 * h2 * h), static_cast<double>(c1 * h2),
                                   static_cast<double>(c0 * h), 1.0, roots);
    CPointList candidates;
    auto nonZero = [](FloatPoint m) { return m.x + 1.0f != 1.0f || m.y + 1.0f != 1.0f; };
    for (int k = 0; k < count && k < 4; ++k) {
        double r = roots[k];
        if (!std::isfinite(r))
            continue;
        if (std::fabs(r) < 1e-6)
            r = 0.0;
        const double H = seg.length;
        double u = H * r;
        if (std::fabs(u) < 1.0)
            u = 0.0;
        if (std::fabs(u - H) < 1.0)
            u = H;
        if (!(u + 1.0 > 0.0 && H + 1.0 > u))
            continue;
        if (u == 0.0 || u == H) {
            // A touching point at a node is the node itself, unless the node has no direction.
            const int node = u + 1.0 == 1.0 ? i : i + 1;
            if (static_cast<size_t>(node) >= m_tangents.size() || !nonZero(m_tangents[static_cast<size_t>(node)]))
                continue;
            candidates.AddPointIfApart(GetPointX(node), GetPointY(node), 1.0f);
            continue;
        }
        const float qx = static_cast<float>(seg.X(u)), qy = static_cast<float>(seg.Y(u));
        if (Finite(qx, qy))
            candidates.AddPointIfApart(qx, qy, 1.0f);
    }
    if (candidates.IsEmpty())
        return false;
    int best = 0;
    float nearest = FLT_MAX;
    for (int k = 0; k < candidates.GetSize(); ++k) {
        const float ddx = candidates[k].x - x, ddy = candidates[k].y - y;
        const float d = std::sqrt(ddx * ddx + ddy * ddy);
        if (d < nearest) {
            nearest = d;
            best = k;
        }
    }
    out->SetLine(x, y, candidates[best].x, candidates[best].y);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Common tangents

bool CDrawCurve::GetCommonTangents(const CDrawObj* pick1, const CDrawObj* other, const CDrawObj* pick2,
                                   CDrawLine* out) const
{
    if (pick1 == nullptr || other == nullptr || out == nullptr || pick1->GetPointCount() < 1)
        return false;
    const int i = FindSegmentAtPoint(pick1->GetPointX(0), pick1->GetPointY(0), 5.0f);
    if (i < 0)
        return false;

    if (other->m_dwType & DOT_ARC) {
        const CDrawArc* arc = dynamic_cast<const CDrawArc*>(other);
        if (arc == nullptr || arc->m_pCenter == nullptr)
            return false;
        const double cx = arc->m_pCenter->x, cy = arc->m_pCenter->y;
        const double r = arc->m_fRadius;
        // Where the tangent line passes the centre at the distance r.
        const auto E = [&](float t) {
            const double d = DistanceFromTangent(*this, t, cx, cy);
            return d == kNone ? kNone : std::fabs(d - r);
        };
        float T = 0.0f;
        if (!SampledSearch(*this, i, E, r, 3.0, &T))
            return false;
        const double dx = GetDerivativeXAt(T), dy = GetDerivativeYAt(T);
        const FloatPoint P = CurvePointAt(*this, T);
        const double a = std::atan2(dy, dx);
        const double sa = std::sin(a), ca = std::cos(a);
        const FloatPoint candidates[2] = {{static_cast<float>(cx + r * sa), static_cast<float>(cy - r * ca)},
                                          {static_cast<float>(cx - r * sa), static_cast<float>(cy + r * ca)}};
        for (const FloatPoint& Q : candidates) {
            float hx = Q.x, hy = Q.y;
            // The arc's hit test changes nothing of the arc.
            if (const_cast<CDrawArc*>(arc)->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu) != arc)
                continue;
            double delta = std::fabs(a - std::atan2(static_cast<double>(P.y) - Q.y, static_cast<double>(P.x) - Q.x));
            while (delta > kPi)
                delta -= kPi;
            if (delta > kPi / 2.0f)
                delta = kPi - delta;
            if (!(std::fabs(delta) < 0.02) || !Finite(P.x, P.y))
                continue;
            out->SetLine(Q.x, Q.y, P.x, P.y);
            return true;
        }
        return false;
    }

    if (!(other->m_dwType & DOT_CURVE) || pick2 == nullptr || pick2->GetPointCount() < 1)
        return false;
    const CDrawCurve* curve = dynamic_cast<const CDrawCurve*>(other);
    if (curve == nullptr)
        return false;
    const int j = curve->FindSegmentAtPoint(pick2->GetPointX(0), pick2->GetPointY(0), 5.0f);
    if (j < 0)
        return false;
    const CurveSegment& s2 = curve->GetSegment(j);
    const double h2 = s2.length;
    if (!(h2 > 0.0))
        return false;

    // At t: the points of segment j whose tangent is parallel to this curve's there, the nearest
    // to this curve's tangent line. linearMiss tells a linear case without a root in range.
    struct Best {
        double F = kNone;
        double u = 0.0;
        bool linearMiss = false;
    };
    const auto evaluate = [&](float t, double bound) {
        Best best;
        best.F = bound;
        const double xd = GetDerivativeXAt(t), yd = GetDerivativeYAt(t);
        const FloatPoint P = CurvePointAt(*this, t);
        const double speed = std::sqrt(xd * xd + yd * yd);
        const double alpha = 3.0 * (yd * s2.dx - xd * s2.dy);
        const double beta = 2.0 * (yd * s2.cx - xd * s2.cy);
        const double gamma = yd * s2.bx - xd * s2.by;
        double roots[2];
        int count = 0;
        if (std::fabs(alpha) <= 1e-15) {
            if (std::fabs(beta) < 1e-15) {
                best.linearMiss = true;
                return best;
            }
            roots[count++] = -gamma / beta;
        } else {
            const double disc = beta * beta - 4.0 * alpha * gamma;
            if (disc < 0.0)
                return best;
            roots[count++] = (std::sqrt(disc) - beta) / (2.0 * alpha);
            roots[count++] = (-beta - std::sqrt(disc)) / (2.0 * alpha);
        }
        bool inRange = false;
        for (int k = 0; k < count; ++k) {
            const double u = roots[k];
            if (!(u >= 0.0 && u <= h2))
                continue;
            inRange = true;
            if (!(speed > 0.0))
                continue;
            const FloatPoint Q = CurvePointAt(*curve, static_cast<float>(j + u / h2));
            const double F = std::fabs((Q.x - P.x) * yd - (Q.y - P.y) * xd) / speed;
            if (F < best.F) {
                best.F = F;
                best.u = u;
            }
        }
        if (count == 1 && !inRange)
            best.linearMiss = true;
        return best;
    };

    double B = 2147483648.0;
    int bestK = -1;
    double uStar = 0.0;
    for (int k = 0; k <= 20; ++k) {
        const Best b = evaluate(static_cast<float>(k) * kStep + static_cast<float>(i), B);
        if (b.F < B) {
            B = b.F;
            bestK = k;
            uStar = b.u;
        }
    }
    if (bestK < 0)
        return false;
    float T = static_cast<float>(bestK) * kStep + static_cast<float>(i);
    float s = kStep;
    for (int step = 0; step < kMaxSteps && !(B <= 0.1); ++step) {
        T += s;
        const Best b = evaluate(T, B);
        if (!b.linearMiss) {
            if (b.F < B) {
                B = b.F;
                uStar = b.u;
            } else {
                T -= s;
                s *= 0.5f;
            }
        } else {
            // No root in range: taken back and halved like a worse value (walking on over such
            // parameters could go on past the curve's end without ever stopping).
            T -= s;
            s *= 0.5f;
        }
        if (s < 1e-6f)
            break;
    }
    if (!(B < 1.0))
        return false;
    const FloatPoint P = CurvePointAt(*this, T);
    const FloatPoint Q = CurvePointAt(*curve, static_cast<float>(j + uStar / h2));
    if (!Finite(P.x, P.y) || !Finite(Q.x, Q.y))
        return false;
    out->SetLine(P.x, P.y, Q.x, Q.y);
    return true;
}
