// CDrawCurve: the perpendicular through a point, the direction at a point or against another
// entity at their crossing, the direction at a node, and the side (not computed for curves).
#include "curves/DrawCurve.h"

#include "base/PointList.h"
#include "lines/DrawLine.h"

#include <cmath>

namespace {

// No crossing with the other entity, and a crossing too near the curve's start to measure.
constexpr float kNoCrossing = -100.0f;
constexpr float kNearStart = 100.0f;

} // namespace

bool CDrawCurve::GetPerpendicularLine(float x, float y, CDrawLine* out) const
{
    if (out == nullptr || m_points.GetSize() < 2 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const float t = GetParameterAtPoint(x, y);
    if (t >= 0.0f) {
        const float theta = std::atan2(GetDerivativeYAt(t), GetDerivativeXAt(t)) + 3.1415927f / 2.0f;
        out->SetLine(x, y, x - 10000.0f * std::cos(theta), y - 10000.0f * std::sin(theta));
        return true;
    }
    CPointList feet;
    if (!GetFootOfPerpendicular(x, y, &feet) || feet.IsEmpty())
        return false;
    out->SetLine(x, y, feet[0].x, feet[0].y);
    return true;
}

float CDrawCurve::GetAngle(const CDrawObj* other, const CDrawObj* at) const
{
    if (m_points.GetSize() < 2)
        return kNoAngle;
    if (other == nullptr) {
        if (at == nullptr)
            return kNoAngle;
        const float t = GetParameterAtPointObj(at);
        return t < 0.0f ? kNoAngle : static_cast<float>(GetTangentAngleAt(t));
    }
    if (at != nullptr) {
        // Asked back by another curve: the direction here, unless the point lies on the first
        // segment.
        if (at->GetPointCount() < 1)
            return kNoAngle;
        const float t = GetParameterAtPoint(at->GetPointX(0), at->GetPointY(0));
        return t <= 1.0f ? kNearStart : static_cast<float>(GetTangentAngleAt(t));
    }

    CPointList crossings;
    if (!GetIntersections(other, &crossings, 0) || crossings.IsEmpty())
        return kNoCrossing;
    const FloatPoint p = crossings[0];
    const float t = GetParameterAtPoint(p.x, p.y);
    if (t <= 0.1f)
        return kNearStart;
    const float mine = static_cast<float>(GetTangentAngleAt(t));
    const CDrawLineBase* partner = dynamic_cast<const CDrawLineBase*>(other);
    if (partner == nullptr)
        return kNoAngle;
    const CDrawPoint where(p.x, p.y);
    // The other's own direction at the crossing. A curve asked back with this curve would answer
    // 100 for a crossing on its first segment, and the difference would then pass for a
    // measured angle (0 - 100 is even the no-crossing value); a line or an arc asked with this
    // curve would answer the angle between the two instead.
    const float theirs = partner->GetAngle(nullptr, &where);
    if (theirs == kNoAngle)
        return kNoAngle;
    return mine - theirs;
}

int CDrawCurve::GetSideOf(const CDrawObj* /*other*/) const
{
    return 0;
}

float CDrawCurve::GetEndAngle(int i) const
{
    if (i < 0 || i >= m_points.GetSize() || m_points.GetSize() < 2)
        return kNoAngle;
    return static_cast<float>(GetTangentAngleAt(static_cast<float>(i)));
}
