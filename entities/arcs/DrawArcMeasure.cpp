// CDrawArc: measurement and queries of the line-like interface: lengths, perpendiculars, points
// at a length, the bounds test, tangents, angles, the polyline, the side of the chord, the end
// directions and the exact extreme points.
//
// An angle θ lies on the sweep with slack 0.01 when, raised by whole turns while θ + 0.01 is
// below the start angle and then lowered while θ is above end + 0.01, both start <= θ + 0.01 and
// θ <= end + 0.01 hold. The direction of travel at θ is θ + π/2 on a counter-clockwise arc and
// θ - π/2 on a clockwise one.
#include "arcs/DrawArc.h"

#include "arcs/ArcHelpers.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"
#include "lines/LineHelpers.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Angles on the sweep

float CDrawArc::SweepAngleOf(float theta, bool* inSweep) const
{
    theta = TurnWhile(theta, kTwoPi, [&](float a) { return a + kSlack < m_fStartAngle; });
    theta = TurnWhile(theta, -kTwoPi, [&](float a) { return a > m_fEndAngle + kSlack; });
    *inSweep = m_fStartAngle <= theta + kSlack && theta <= m_fEndAngle + kSlack;
    return theta;
}

float CDrawArc::SweepAngle(float x, float y, bool* inSweep) const
{
    return SweepAngleOf(AngleOf(x, y), inSweep);
}

float CDrawArc::LengthAlongTo(float x, float y) const
{
    bool inSweep;
    const float theta = SweepAngle(x, y, &inSweep);
    if (!inSweep)
        return kNoLength;
    if (m_nDirection == 1)
        return theta < m_fStartAngle + kSlack ? 0.0f : (theta - m_fStartAngle) * m_fRadius;
    if (m_nDirection == -1)
        return theta + kSlack > m_fEndAngle ? 0.0f : (m_fEndAngle - theta) * m_fRadius;
    return (m_fEndAngle - theta) * m_fRadius;
}

FloatPoint CDrawArc::EndPointAtAngle(bool atEnd) const
{
    // Direction +1 puts point 0 at the start angle and point 2 at the end angle; otherwise the
    // other way round.
    const bool pointTwo = (m_nDirection == 1) == atEnd;
    return m_points[pointTwo ? 2 : 0];
}

bool CDrawArc::AppendPointAtLength(float s, CPointList* out) const
{
    if (IsFullCircle())
        return false;
    const float length = GetLength(nullptr, false);
    if (s <= -1.0f || s >= length + 1.0f)
        return false;
    if (s + 1.0f <= 1.0f)
        out->AddPointIfApart(m_points[0].x, m_points[0].y, 1.0f);
    else if (s >= length)
        out->AddPointIfApart(m_points[2].x, m_points[2].y, 1.0f);
    else {
        const float angle = m_nDirection == -1 ? m_fEndAngle - s / m_fRadius : m_fStartAngle + s / m_fRadius;
        const FloatPoint p = PointAt(angle);
        out->AddPointIfApart(p.x, p.y, 1.0f);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lengths and distances

float CDrawArc::GetLength(const CDrawObj* at, bool along) const
{
    if (!IsDefined())
        return 0.0f;
    if (at == nullptr)
        return IsFullCircle() ? kTwoPi * m_fRadius : (m_fEndAngle - m_fStartAngle) * m_fRadius;
    const float x = at->GetPointX(0);
    const float y = at->GetPointY(0);
    if (along || IsHitAt(x, y, 1.0f))
        return LengthAlongTo(x, y);
    const double dist = std::hypot(static_cast<double>(x) - m_pCenter->x, static_cast<double>(y) - m_pCenter->y);
    return static_cast<float>(std::fabs(dist - m_fRadius));
}

bool CDrawArc::GetPerpendicularLine(float x, float y, CDrawLine* out) const
{
    if (!IsDefined() || out == nullptr)
        return false;
    if (std::fabs(x - m_pCenter->x) <= 1.0f && std::fabs(y - m_pCenter->y) <= 1.0f)
        return false;
    const float theta = AngleOf(x, y);
    FloatPoint foot = PointAt(theta);
    // Through a point of the circle the perpendicular is the diameter from it.
    if (std::fabs(x - foot.x) <= 1.0f && std::fabs(y - foot.y) <= 1.0f)
        foot = PointAt(static_cast<double>(theta) + kPi);
    out->SetLine(x, y, foot.x, foot.y);
    return true;
}

bool CDrawArc::GetFootOfPerpendicular(float x, float y, CPointList* out) const
{
    if (!IsDefined() || out == nullptr)
        return false;
    const float theta = AngleOf(x, y);
    if (IsFullCircle()) {
        const FloatPoint near = PointAt(theta);
        const FloatPoint far = PointAt(static_cast<double>(theta) + kPi);
        out->AddPointIfApart(near.x, near.y, 1.0f);
        out->AddPointIfApart(far.x, far.y, 1.0f);
        return true;
    }

    // A direction on the sweep gives its point of the arc, or the end point it lies just beyond.
    auto appendFoot = [&](float a) {
        if (a < m_fStartAngle + kSlack) {
            const FloatPoint p = EndPointAtAngle(false);
            out->AddPointIfApart(p.x, p.y, 1.0f);
            return true;
        }
        if (a + kSlack > m_fEndAngle) {
            const FloatPoint p = EndPointAtAngle(true);
            out->AddPointIfApart(p.x, p.y, 1.0f);
            return true;
        }
        if (m_fStartAngle < a && a < m_fEndAngle) {
            const FloatPoint p = PointAt(a);
            out->AddPointIfApart(p.x, p.y, 1.0f);
            return true;
        }
        return false;
    };

    bool inSweep;
    const float nearAngle = SweepAngleOf(theta, &inSweep);
    if (!inSweep)
        return false;
    const bool nearAdded = appendFoot(nearAngle);
    const float farAngle = SweepAngleOf(theta + kPi, &inSweep);
    if (!inSweep)
        return nearAdded;
    appendFoot(farAngle);
    return true;
}

bool CDrawArc::PointsAtDistance(float dist, CPointList* out, const CDrawObj* from) const
{
    if (!IsDefined() || out == nullptr || !std::isfinite(dist))
        return false;
    if (from == nullptr)
        return AppendPointAtLength(dist, out);

    const float fx = from->GetPointX(0);
    const float fy = from->GetPointY(0);
    if (IsHitAt(fx, fy, 1.0f)) {
        const float s = LengthAlongTo(fx, fy);
        const bool before = AppendPointAtLength(s - dist, out);
        const bool after = AppendPointAtLength(s + dist, out);
        return before || after;
    }
    // From a point off the arc: where the circle of radius |dist| about it crosses the arc (as the
    // straight line counts it).
    const float radius = std::fabs(dist);
    if (!(radius > 0.0f))
        return false;
    const CDrawArc circle(*from, radius, 0.0f, kTwoPi);
    return GetIntersections(&circle, out, 0);
}

bool CDrawArc::IsNearBounds(float x, float y) const
{
    if (!IsDefined())
        return false;
    // The rectangle's point test widens it by 0.1 on every side.
    return GetBounds().ContainsPoint(x, y);
}

// ---------------------------------------------------------------------------------------------
// Tangents and angles

bool CDrawArc::GetTangentLineAt(float x, float y, CDrawLine* out) const
{
    if (out == nullptr || !IsHitAt(x, y, 1.0f))
        return false;
    const double theta = AngleOf(x, y);
    const double phi = m_nDirection == 1 ? theta + kPi / 2.0f : theta - kPi / 2.0f;
    out->SetLine(x, y, static_cast<float>(x + kTangentLength * std::cos(phi)),
                 static_cast<float>(y + kTangentLength * std::sin(phi)));
    return true;
}

float CDrawArc::GetAngle(const CDrawObj* other, const CDrawObj* at) const
{
    if (other == nullptr && at == nullptr)
        return m_fEndAngle - m_fStartAngle;
    if (other == nullptr) {
        const float x = at->GetPointX(0);
        const float y = at->GetPointY(0);
        if (!IsHitAt(x, y, 1.0f))
            return kNoAngle;
        const float theta = AngleOf(x, y);
        // A full circle counts as counter-clockwise.
        if (!IsFullCircle() && m_nDirection != 1)
            return theta - kPi / 2.0f;
        return theta + kPi / 2.0f;
    }
    if (other->m_dwType & DOT_LINE) {
        const CDrawLine* line = dynamic_cast<const CDrawLine*>(other);
        return line ? line->GetAngle(this, nullptr) : kNoAngle;
    }
    if (!(other->m_dwType & (DOT_CURVE | DOT_ARC | DOT_POLY)))
        return kNoAngle;
    const CDrawLineBase* partner = dynamic_cast<const CDrawLineBase*>(other);
    if (partner == nullptr)
        return kNoAngle;
    FloatPoint p;
    if (!MeetingPoint(other, at, p))
        return kNoAngle;
    CDrawLine mine;
    CDrawLine theirs;
    if (!GetTangentLineAt(p.x, p.y, &mine) || !partner->GetTangentLineAt(p.x, p.y, &theirs))
        return kNoAngle;
    return mine.GetAngle(&theirs, nullptr);
}

float CDrawArc::GetEndAngle(int which) const
{
    if (!IsDefined())
        return kNoAngle;
    if (IsFullCircle())
        return 10.0f;
    const float quarter = kPi / 2.0f;
    if (m_nDirection == 1) {
        if (which == 0)
            return m_fStartAngle + quarter;
        if (which == 2)
            return m_fEndAngle + quarter;
        return AngleOf(m_points[1].x, m_points[1].y) + quarter;
    }
    if (which == 0)
        return m_fEndAngle - quarter;
    if (which == 2)
        return m_fStartAngle - quarter;
    return AngleOf(m_points[1].x, m_points[1].y) - quarter;
}

// ---------------------------------------------------------------------------------------------
// Polyline, side and extremes

void CDrawArc::CollectPoints(float step, CPointList* out, int mode) const
{
    if (!IsDefined() || out == nullptr)
        return;
    const float length = GetLength(nullptr, false);
    // Outside mode 1 the spacing never exceeds 1.0.
    const int n = PolylineCount(mode == 1 || step <= 1.0f ? length / step : length, 24);

    float a0, aEnd;
    if (m_nDirection == 1) {
        a0 = m_fStartAngle;
        aEnd = m_fEndAngle;
    } else {
        a0 = m_fEndAngle;
        aEnd = m_fStartAngle;
    }
    const float dA = (aEnd - a0) / static_cast<float>(n);
    auto add = [&](double angle, float tol) {
        const FloatPoint p = PointAt(angle);
        out->AddPointIfApart(p.x, p.y, tol);
    };
    if (std::fabs(m_fStartAngle) <= 7.0f && std::fabs(m_fEndAngle) <= 7.0f && dA != 0.0f) {
        add(a0, 0.0f);
        for (int k = 1; k < n; ++k)
            add(static_cast<double>(a0) + static_cast<double>(k) * dA, 1.0f);
        add(aEnd, 0.0f);
        return;
    }
    // Angles beyond ±7.0 (which no construction makes) or no sweep: a whole turn from 0.
    const double turn = static_cast<double>(kTwoPi) / n;
    add(0.0, 0.0f);
    for (int k = 1; k < n; ++k)
        add(k * turn, 1.0f);
    add(kTwoPi, 0.0f);
}

bool CDrawArc::GetPolylineReach(float step, double* cx, double* cy, double* reach, double* count, double* length) const
{
    if (!IsDefined() || cx == nullptr || cy == nullptr || reach == nullptr || count == nullptr || length == nullptr ||
        !(step > 0.0f) || !std::isfinite(step))
        return false;
    const float arcLength = GetLength(nullptr, false);
    if (!std::isfinite(arcLength))
        return false;
    // As CollectPoints counts them: n + 1 points, each the centre plus the radius turned.
    const int n = PolylineCount(step <= 1.0f ? arcLength / step : arcLength, 24);
    *cx = m_pCenter ? m_pCenter->x : 0.0;
    *cy = m_pCenter ? m_pCenter->y : 0.0;
    const double r = std::fabs(static_cast<double>(m_fRadius));
    *reach = r * (1.0 + 1e-9) + 1e-6 * (std::fabs(*cx) + std::fabs(*cy) + r) + 0.001;
    *count = static_cast<double>(n) + 1.0;
    // The angles the points are taken at run from the first to the last in n equal steps (the
    // last step whatever is left), or once round the whole circle; each step of the polyline is
    // at most the radius times its turn, and the points' rounding on both of its ends.
    double turn = 2.0 * kTwoPi;
    float a0 = m_fStartAngle, aEnd = m_fEndAngle;
    if (m_nDirection != 1)
        std::swap(a0, aEnd);
    const float dA = (aEnd - a0) / static_cast<float>(n);
    if (std::fabs(m_fStartAngle) <= 7.0f && std::fabs(m_fEndAngle) <= 7.0f && dA != 0.0f)
        turn = 2.0 * (n - 1) * std::fabs(static_cast<double>(dA)) + std::fabs(static_cast<double>(aEnd) - a0);
    const double rounding = 2.0 * (1e-6 * (std::fabs(*cx) + std::fabs(*cy) + r) + 0.001);
    *length = (r * turn + r * 1e-12 * n) * (1.0 + 1e-9) + *count * rounding;
    return std::isfinite(*reach) && std::isfinite(*cx) && std::isfinite(*cy) && std::isfinite(*length);
}

bool CDrawArc::GetPolylineChordReach(float step, double* cx, double* cy, double* reach, double* count) const
{
    if (!IsDefined() || cx == nullptr || cy == nullptr || reach == nullptr || count == nullptr || !(step > 0.0f) ||
        !std::isfinite(step))
        return false;
    const float length = GetLength(nullptr, false);
    if (!std::isfinite(length))
        return false;
    // As CollectPoints counts and places them (its first way only).
    const int n = PolylineCount(step <= 1.0f ? length / step : length, 24);
    float a0 = m_fStartAngle, aEnd = m_fEndAngle;
    if (m_nDirection != 1)
        std::swap(a0, aEnd);
    const float dA = (aEnd - a0) / static_cast<float>(n);
    if (!(std::fabs(m_fStartAngle) <= 7.0f && std::fabs(m_fEndAngle) <= 7.0f && dA != 0.0f))
        return false;
    // An arc of at most half a turn lies within the circle on its chord (every point of it sees
    // the chord at a right angle or more). 3.0 keeps clear of half a turn.
    if (!(std::fabs(static_cast<double>(aEnd) - a0) <= 3.0))
        return false;
    const double ox = m_pCenter ? m_pCenter->x : 0.0;
    const double oy = m_pCenter ? m_pCenter->y : 0.0;
    const double r = std::fabs(static_cast<double>(m_fRadius));
    const double x0 = ox + m_fRadius * std::cos(static_cast<double>(a0));
    const double y0 = oy + m_fRadius * std::sin(static_cast<double>(a0));
    const double x1 = ox + m_fRadius * std::cos(static_cast<double>(aEnd));
    const double y1 = oy + m_fRadius * std::sin(static_cast<double>(aEnd));
    *cx = (x0 + x1) / 2.0;
    *cy = (y0 + y1) / 2.0;
    // The points are rounded to floats, and their angles may pass the ends by the rounding of
    // the steps.
    *reach = std::hypot(x1 - x0, y1 - y0) / 2.0 * (1.0 + 1e-9) + 2e-6 * (std::fabs(ox) + std::fabs(oy) + r) + 0.001;
    *count = static_cast<double>(n) + 1.0;
    return std::isfinite(*reach) && std::isfinite(*cx) && std::isfinite(*cy);
}

int CDrawArc::GetSideOf(const CDrawObj* other) const
{
    if (!IsDefined())
        return 0;
    if (IsFullCircle())
        return kNoSide;
    // The chord decides; an entity between the chord and the arc counts as on the chord's side.
    const CDrawLine chord(m_points[0].x, m_points[0].y, m_points[2].x, m_points[2].y);
    const int s = chord.GetSideOf(other);
    if (s == 1 || s == -1)
        return other->GetPointCount() != 0 ? s : kNoSide;
    return s;
}

void CDrawArc::GetArcExtremePoint(int which, float* x, float* y) const
{
    if (!HasShape() || x == nullptr || y == nullptr)
        return;
    which %= 4;
    if (which < 0)
        which += 4;
    const float cx = m_pCenter->x, cy = m_pCenter->y, r = m_fRadius;
    const FloatPoint circle[4] = {{cx - r, cy}, {cx + r, cy}, {cx, cy - r}, {cx, cy + r}};
    if (!IsFullCircle()) {
        const float axis[4] = {kPi, 0.0f, -kPi / 2.0f, kPi / 2.0f};
        float a = TurnWhile(axis[which], kTwoPi, [&](float v) { return v < m_fStartAngle; });
        a = TurnWhile(a, -kTwoPi, [&](float v) { return v > m_fEndAngle; });
        if (!(m_fStartAngle <= a && a <= m_fEndAngle)) {
            // The sweep does not reach the circle's extreme: one of the end points. Ends level
            // within 1.0 give the higher (leftmost, rightmost) or the further right (lowest,
            // highest) of the two.
            const FloatPoint p0 = m_points[0], p2 = m_points[2];
            FloatPoint p;
            switch (which) {
            case 0:
                p = std::fabs(p0.x - p2.x) < 1.0f ? FloatPoint{p0.x, std::max(p0.y, p2.y)} : (p2.x <= p0.x ? p2 : p0);
                break;
            case 1:
                p = std::fabs(p0.x - p2.x) < 1.0f ? FloatPoint{p0.x, std::max(p0.y, p2.y)} : (p2.x >= p0.x ? p2 : p0);
                break;
            case 2:
                p = std::fabs(p0.y - p2.y) < 1.0f ? FloatPoint{std::max(p0.x, p2.x), p0.y} : (p2.y <= p0.y ? p2 : p0);
                break;
            default:
                p = std::fabs(p0.y - p2.y) < 1.0f ? FloatPoint{std::max(p0.x, p2.x), p0.y} : (p2.y >= p0.y ? p2 : p0);
                break;
            }
            *x = p.x;
            *y = p.y;
            return;
        }
    }
    *x = circle[which].x;
    *y = circle[which].y;
}
