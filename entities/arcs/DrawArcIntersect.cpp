// CDrawArc: where an arc or circle meets a straight line or another arc, the crossing test, the
// tangents from a point, the common tangent of two circles and the corner cut handed to a line.
//
// Crossings are closed-form: the line's normalised equation against the circle, or the law of
// cosines for two circles, in double precision. A curve or a chain answers a pair with an arc
// itself; seen from it this arc is the other entity, so the modes 1 and 2 are exchanged.
#include "arcs/DrawArc.h"

#include "arcs/ArcHelpers.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "base/Solvers.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The kinds that answer a pair with an arc themselves.
constexpr uint32_t kArcHandOverKinds = DOT_CURVE | DOT_POLY;

const CDrawLineBase* ArcHandOverPartner(const CDrawObj* other)
{
    if (other == nullptr || (other->m_dwType & DOT_LINE) || !(other->m_dwType & kArcHandOverKinds))
        return nullptr;
    return dynamic_cast<const CDrawLineBase*>(other);
}

// Modes seen from the other entity: "this extended" becomes "the other extended".
int ExchangedMode(int mode)
{
    return mode == 1 ? 2 : mode == 2 ? 1 : mode;
}

} // namespace

bool CDrawArc::IsOnSweep(double theta) const
{
    if (IsFullCircle())
        return true;
    bool inSweep;
    SweepAngleOf(static_cast<float>(theta), &inSweep);
    return inSweep;
}

bool CDrawArc::TangentAngles(float x, float y, double* first, double* second) const
{
    const double dx = static_cast<double>(x) - m_pCenter->x;
    const double dy = static_cast<double>(y) - m_pCenter->y;
    const double d = std::hypot(dx, dy);
    if (!(d >= m_fRadius) || !std::isfinite(d))
        return false; // no tangent from inside the circle
    const double alpha = ClampedAcos(m_fRadius / d);
    const double beta = std::atan2(dy, dx);
    *first = beta + alpha;
    *second = beta - alpha;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Crossings

bool CDrawArc::CircleLineCrossings(const CDrawLine* line, FloatPoint crossing[2]) const
{
    float a, b, c;
    if (!line->GetLineEquation(&a, &b, &c))
        return false;
    return IntersectLineCircle(a, b, c, m_pCenter->x, m_pCenter->y, m_fRadius, &crossing[0].x, &crossing[1].x,
                               &crossing[0].y, &crossing[1].y) != 0;
}

void CDrawArc::CircleCrossingAngles(const CDrawArc* other, double d, double theta[2], double phi[2]) const
{
    const double r1 = m_fRadius, r2 = other->m_fRadius;
    const double beta = std::atan2(static_cast<double>(other->m_pCenter->y) - m_pCenter->y,
                                   static_cast<double>(other->m_pCenter->x) - m_pCenter->x);
    const double alpha1 = ClampedAcos((d * d + r1 * r1 - r2 * r2) / (2.0 * d * r1));
    const double alpha2 = ClampedAcos((d * d - r1 * r1 + r2 * r2) / (2.0 * d * r2));
    const double pi = kPi;
    theta[0] = beta - alpha1;
    phi[0] = beta + pi + alpha2;
    theta[1] = beta + alpha1;
    phi[1] = beta + pi - alpha2;
}

bool CDrawArc::LineCrossings(const CDrawLine* line, CPointList* out, int mode) const
{
    FloatPoint crossing[2];
    if (!CircleLineCrossings(line, crossing))
        return false;
    if (mode == 3) {
        // A touching line gives the same point twice; the list keeps it once.
        for (const FloatPoint& p : crossing)
            out->AddPointIfApart(p.x, p.y, 1.0f);
        return true;
    }

    // On the arc: the direction about the centre within 0.001 of the sweep, snapped onto an end
    // angle when that close to it.
    auto onArc = [&](const FloatPoint& p) {
        if (IsFullCircle())
            return true;
        float theta = AngleOf(p.x, p.y);
        theta = TurnWhile(theta, -kTwoPi, [&](float v) { return v > m_fEndAngle + 0.001f; });
        theta = TurnWhile(theta, kTwoPi, [&](float v) { return v + 0.001f < m_fStartAngle; });
        if (std::fabs(theta - m_fEndAngle) <= 0.001f)
            theta = m_fEndAngle;
        if (std::fabs(theta - m_fStartAngle) <= 0.001f)
            theta = m_fStartAngle;
        return m_fStartAngle <= theta && theta <= m_fEndAngle;
    };
    bool found = false;
    for (const FloatPoint& p : crossing) {
        if ((mode == 0 || mode == 2) && !onArc(p))
            continue;
        if ((mode == 0 || mode == 1) && !line->IsNearBounds(p.x, p.y))
            continue;
        out->AddPointIfApart(p.x, p.y, 1.0f);
        found = true;
    }
    return found;
}

bool CDrawArc::ArcCrossings(const CDrawArc* other, CPointList* out, int mode) const
{
    const double c1x = m_pCenter->x, c1y = m_pCenter->y, r1 = m_fRadius;
    const double c2x = other->m_pCenter->x, c2y = other->m_pCenter->y, r2 = other->m_fRadius;
    const double d = std::hypot(c2x - c1x, c2y - c1y);
    if (r1 + r2 < d || d < std::fabs(r1 - r2) || d + 1.0 == 1.0)
        return false; // apart, one inside the other, or concentric

    const bool askThis = mode == 0 || mode == 2;
    const bool askOther = mode == 0 || mode == 1;
    auto passes = [&](double theta, double phi) {
        return (!askThis || IsOnSweep(theta)) && (!askOther || other->IsOnSweep(phi));
    };

    // Touching: one point on the line of the centres, at distance r1 from this centre (toward
    // the other centre, or away from it when this circle lies inside the other).
    const bool outside = std::fabs(d - r1 - r2) < 1.0;
    if (outside || std::fabs(d - std::fabs(r1 - r2)) < 1.0) {
        const double k = (outside || r1 >= r2 ? r1 : -r1) / d;
        const double tx = c1x + k * (c2x - c1x);
        const double ty = c1y + k * (c2y - c1y);
        if (!passes(std::atan2(ty - c1y, tx - c1x), std::atan2(ty - c2y, tx - c2x)))
            return false;
        out->AddPointIfApart(static_cast<float>(tx), static_cast<float>(ty), 1.0f);
        return true;
    }

    // Two crossings.
    double theta[2], phi[2];
    CircleCrossingAngles(other, d, theta, phi);
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        if (!passes(theta[i], phi[i]))
            continue;
        const FloatPoint p = PointAt(theta[i]);
        out->AddPointIfApart(p.x, p.y, 1.0f);
        found = true;
    }
    return found;
}

bool CDrawArc::GetIntersections(const CDrawObj* other, CPointList* out, int mode) const
{
    if (other == nullptr || out == nullptr || mode < 0 || mode > 3 || !IsDefined())
        return false;
    if (const CDrawLineBase* partner = ArcHandOverPartner(other))
        return partner->GetIntersections(this, out, ExchangedMode(mode));
    if (const CDrawLine* line = AsDrawLine(other))
        return LineCrossings(line, out, mode);
    if (const CDrawArc* arc = AsArc(other))
        return arc->IsDefined() && ArcCrossings(arc, out, mode);
    return false;
}

bool CDrawArc::Intersects(const CDrawObj* other) const
{
    if (other == nullptr || !IsDefined())
        return false;
    if (const CDrawLineBase* partner = ArcHandOverPartner(other))
        return partner->Intersects(this);

    if (const CDrawLine* line = AsDrawLine(other)) {
        FloatPoint p[2];
        if (!CircleLineCrossings(line, p))
            return false;
        return (IsOnSweep(AngleOf(p[0].x, p[0].y)) && line->IsNearBounds(p[0].x, p[0].y)) ||
               (IsOnSweep(AngleOf(p[1].x, p[1].y)) && line->IsNearBounds(p[1].x, p[1].y));
    }

    const CDrawArc* arc = AsArc(other);
    if (arc == nullptr || !arc->IsDefined())
        return false;
    const double c1x = m_pCenter->x, c1y = m_pCenter->y, r1 = m_fRadius;
    const double c2x = arc->m_pCenter->x, c2y = arc->m_pCenter->y, r2 = arc->m_fRadius;
    const double d = std::hypot(c2x - c1x, c2y - c1y);
    if (r1 + r2 + 1.0 < d || std::fabs(r1 - r2) - 1.0 > d)
        return false;
    const double pi = kPi;
    const double beta = std::atan2(c2y - c1y, c2x - c1x);
    if (std::fabs(d - r1 - r2) <= 1.0)
        return IsOnSweep(beta) && arc->IsOnSweep(beta + pi);
    if (std::fabs(d - std::fabs(r1 - r2)) <= 1.0) {
        const double at = r1 >= r2 ? beta : beta + pi;
        return IsOnSweep(at) && arc->IsOnSweep(at);
    }
    if (d + 1.0 == 1.0)
        return false;
    double theta[2], phi[2];
    CircleCrossingAngles(arc, d, theta, phi);
    return (IsOnSweep(theta[0]) && arc->IsOnSweep(phi[0])) || (IsOnSweep(theta[1]) && arc->IsOnSweep(phi[1]));
}

// ---------------------------------------------------------------------------------------------
// Tangents

bool CDrawArc::GetTangentPoints(float x, float y, CPointList* out) const
{
    if (!IsDefined() || out == nullptr || !std::isfinite(x) || !std::isfinite(y))
        return false;
    double angle[2];
    if (!TangentAngles(x, y, &angle[0], &angle[1]))
        return false;
    // From a point on the circle both touching points coincide: the list keeps one.
    bool found = false;
    for (double theta : angle) {
        if (!IsOnSweep(theta))
            continue;
        const FloatPoint p = PointAt(theta);
        out->AddPointIfApart(p.x, p.y, 1.0f);
        found = true;
    }
    return found;
}

bool CDrawArc::GetTangentFrom(float x, float y, float pickX, float pickY, CDrawLine* out) const
{
    if (!IsDefined() || out == nullptr || !std::isfinite(x) || !std::isfinite(y))
        return false;
    if (std::hypot(static_cast<double>(x) - pickX, static_cast<double>(y) - pickY) < 1.0)
        return false;
    double angle[2];
    if (!TangentAngles(x, y, &angle[0], &angle[1]))
        return false;
    CPointList candidates;
    for (double theta : angle) {
        if (IsOnSweep(theta)) {
            const FloatPoint p = PointAt(theta);
            candidates.AddPointIfApart(p.x, p.y, 1.0f);
        }
    }
    if (candidates.IsEmpty())
        return false;
    FloatPoint touch = candidates[0];
    if (candidates.GetSize() > 1) {
        const FloatPoint second = candidates[1];
        const double d0 = std::hypot(static_cast<double>(touch.x) - pickX, static_cast<double>(touch.y) - pickY);
        const double d1 = std::hypot(static_cast<double>(second.x) - pickX, static_cast<double>(second.y) - pickY);
        if (d1 < d0)
            touch = second;
    }
    out->SetLine(touch.x, touch.y, x, y);
    return true;
}

bool CDrawArc::GetCommonTangents(const CDrawObj* pick1, const CDrawObj* other, const CDrawObj* pick2,
                                 CDrawLine* out) const
{
    if (pick1 == nullptr || other == nullptr || pick2 == nullptr || out == nullptr)
        return false;
    if ((other->m_dwType & DOT_CURVE) && !(other->m_dwType & DOT_LINE)) {
        const CDrawLineBase* curve = dynamic_cast<const CDrawLineBase*>(other);
        return curve != nullptr && curve->GetCommonTangents(pick2, this, pick1, out);
    }
    // The arcs count as whole circles: their sweeps are not asked.
    const CDrawArc* arc = AsArc(other);
    if (arc == nullptr || !HasCenter() || !arc->HasCenter())
        return false;
    const double r1 = m_fRadius, r2 = arc->m_fRadius;
    const CDrawPoint c1 = GetCenter();
    CDrawLine centres(c1, arc->GetCenter());
    const double d = centres.GetLength(nullptr, false);
    // Concentric circles have no line of the centres and no common tangent.
    if (d + 1.0 == 1.0)
        return false;
    const int s1 = centres.GetSideOfPointObj(pick1);
    const int s2 = centres.GetSideOfPointObj(pick2);

    if (s1 == s2) {
        // The outer tangent on the picks' side: the line of the centres turned about this centre
        // and moved sideways by r1 touches this circle; cut to the tangent's length, its far end
        // touches the other.
        const double D = r1 - r2;
        if (std::fabs(D) > d)
            return false; // one circle inside the other
        const float alpha = static_cast<float>(std::asin(D / d));
        const float shift = static_cast<float>(s1 == 1 ? r1 : -r1);
        centres.Rotate(c1.GetPointX(0), c1.GetPointY(0), s1 == 1 ? alpha : -alpha);
        centres.OffsetParallel(shift, shift, 0, 0);
        const float length = static_cast<float>(std::sqrt(d * d - D * D));
        centres.SetLength(length);
        if (static_cast<double>(length) + 1.0 == 1.0)
            return false;
        out->SetLine(centres.GetPointX(0), centres.GetPointY(0), centres.GetPointX(1), centres.GetPointY(1));
        return true;
    }

    // The crossing tangent: touching this circle on pick1's side and the other on pick2's.
    const double R = std::fabs(r1 + r2);
    if (R > d)
        return false; // the circles overlap
    const double alpha = ClampedAcos(R / d);
    const double beta = centres.GetAngle(nullptr, nullptr);
    const double theta = s1 == 1 ? beta - alpha : beta + alpha;
    const double pi = kPi;
    const FloatPoint t1{static_cast<float>(c1.GetPointX(0) + r1 * std::cos(theta)),
                        static_cast<float>(c1.GetPointY(0) + r1 * std::sin(theta))};
    const CDrawPoint c2 = arc->GetCenter();
    const FloatPoint t2{static_cast<float>(c2.GetPointX(0) + r2 * std::cos(theta + pi)),
                        static_cast<float>(c2.GetPointY(0) + r2 * std::sin(theta + pi))};
    if (std::hypot(static_cast<double>(t2.x) - t1.x, static_cast<double>(t2.y) - t1.y) + 1.0 == 1.0)
        return false;
    out->SetLine(t1.x, t1.y, t2.x, t2.y);
    return true;
}

bool CDrawArc::CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const
{
    // The arc has no corner cut of its own: the straight line makes it, roles exchanged.
    const CDrawLine* line = AsDrawLine(other);
    if (!IsDefined() || IsFullCircle() || line == nullptr)
        return false;
    return line->CutCorner(d2, this, d1, out);
}
