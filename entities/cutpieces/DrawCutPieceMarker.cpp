#include "cutpieces/DrawCutPiece.h"

#include <cmath>

namespace {

// The shift, at most half a repeat either way, that brings from back to the phase of to within
// the repeat; 0 without a repeat.
float PhaseShift(float from, float to, float repeat)
{
    if (!(repeat > 0.0f) || !std::isfinite(repeat))
        return 0.0f;
    const double shift =
        std::remainder(static_cast<double>(to) - static_cast<double>(from), static_cast<double>(repeat));
    return std::isfinite(shift) ? static_cast<float>(shift) : 0.0f;
}

} // namespace

bool CDrawCutPiece::Mirror(float xRepeat, float yRepeat)
{
    if (m_info.GetInt(CutPieceInfo::kFlipAllowed) != 1)
        return false;
    const FloatPoint corner = BoundsCorner();
    const float x0 = m_bounds.GetPointX(0), x1 = m_bounds.GetPointX(1);
    const float cy = (m_bounds.GetPointY(0) + m_bounds.GetPointY(1)) * 0.5f;
    FloatPoint first{};
    const bool hasFirst = GetMatchPointCount() > 0 && m_matchPoints.GetSize() > 0;
    if (hasFirst)
        first = {m_matchPoints[0].x + corner.x, m_matchPoints[0].y + corner.y};
    // Two points well apart on the axis, also for a piece without extent along x.
    CDrawPiece::MirrorAboutLine(x0, cy, std::fmax(x1, x0 + 100.0f), cy);
    // The bounds are symmetric about the axis: they stay, and so does their corner. The record's
    // bounds of a piece sewn on some edges only, its outline's, mirror about the same axis.
    const CDrawRect& r = m_recordBounds;
    if (r.GetPointX(0) != x0 || r.GetPointX(1) != x1 || r.GetPointY(0) != m_bounds.GetPointY(0) ||
        r.GetPointY(1) != m_bounds.GetPointY(1))
        m_recordBounds = CDrawRect(r.GetPointX(0), 2.0f * cy - r.GetPointY(1), r.GetPointX(1), 2.0f * cy - r.GetPointY(0));
    MoveRelativePoints(corner, [cy](FloatPoint p) { return FloatPoint{p.x, 2.0f * cy - p.y}; });
    m_info.SetInt(CutPieceInfo::kOrientation, m_info.GetInt(CutPieceInfo::kOrientation) ^ 0x2);
    DropOutline();
    if (hasFirst) {
        const FloatPoint at = BoundsCorner();
        const FloatPoint now{m_matchPoints[0].x + at.x, m_matchPoints[0].y + at.y};
        OffsetCutPiece(PhaseShift(now.x, first.x, xRepeat), PhaseShift(now.y, first.y, yRepeat));
    }
    return true;
}

bool CDrawCutPiece::SetShrinkage(float x, float y)
{
    auto inRange = [](float f) { return f >= 0.0f && f <= 0.99f; };
    if (!inRange(x) || !inRange(y))
        return false;
    const FloatPoint corner = BoundsCorner();
    const float sx = (1.0f - m_shrinkX) / (1.0f - x);
    const float sy = (1.0f - m_shrinkY) / (1.0f - y);
    CDrawPiece::Scale(corner.x, corner.y, sx, sy);
    SetBoundsFromPiece(true);
    UpdateExtents();
    MoveRelativePoints(corner, [&](FloatPoint p) {
        return FloatPoint{corner.x + (p.x - corner.x) * sx, corner.y + (p.y - corner.y) * sy};
    });
    DropOutline();
    m_shrinkX = x;
    m_shrinkY = y;
    return true;
}
