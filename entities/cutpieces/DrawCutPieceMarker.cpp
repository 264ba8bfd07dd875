#include "cutpieces/DrawCutPiece.h"

#include "marks/DrawGrainLine.h"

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

CDrawCutPiece::MirrorLine CDrawCutPiece::GetMirrorLine() const
{
    MirrorLine line;
    line.through = {(m_bounds.GetPointX(0) + m_bounds.GetPointX(1)) * 0.5f,
                    (m_bounds.GetPointY(0) + m_bounds.GetPointY(1)) * 0.5f};
    if (!m_pGrainLine || m_pGrainLine->GetPointCount() < 2)
        return line;
    const double dx = static_cast<double>(m_pGrainLine->GetPointX(1)) - m_pGrainLine->GetPointX(0);
    const double dy = static_cast<double>(m_pGrainLine->GetPointY(1)) - m_pGrainLine->GetPointY(0);
    const double length = std::hypot(dx, dy);
    if (!std::isfinite(length) || !(length > 0.0))
        return line;
    // A grain line within a ten-thousandth of a level or an upright line (as a turn by 纱向 90
    // leaves one drawn upright) is taken as that line: the bounds then stay as they are.
    constexpr double kSquare = 1e-4;
    if (std::fabs(dy) <= kSquare * std::fabs(dx))
        return line;
    if (std::fabs(dx) <= kSquare * std::fabs(dy)) {
        line.kind = MirrorLine::Upright;
        line.direction = {0.0f, 1.0f};
        return line;
    }
    line.kind = MirrorLine::Sloped;
    line.direction = {static_cast<float>(dx / length), static_cast<float>(dy / length)};
    return line;
}

FloatPoint CDrawCutPiece::MirrorLine::Image(FloatPoint p) const
{
    switch (kind) {
    case Level:
        return {p.x, 2.0f * through.y - p.y};
    case Upright:
        return {2.0f * through.x - p.x, p.y};
    case Sloped:
        break;
    }
    const double ux = direction.x, uy = direction.y;
    const double px = static_cast<double>(p.x) - through.x, py = static_cast<double>(p.y) - through.y;
    const double along = 2.0 * (px * ux + py * uy);
    return {static_cast<float>(through.x + along * ux - px), static_cast<float>(through.y + along * uy - py)};
}

bool CDrawCutPiece::Mirror(float xRepeat, float yRepeat)
{
    if (m_info.GetInt(CutPieceInfo::kFlipAllowed) != 1)
        return false;
    const MirrorLine line = GetMirrorLine();
    const FloatPoint corner = BoundsCorner();
    const float x0 = m_bounds.GetPointX(0), x1 = m_bounds.GetPointX(1);
    const float y0 = m_bounds.GetPointY(0), y1 = m_bounds.GetPointY(1);
    FloatPoint first{};
    const bool hasFirst = GetMatchPointCount() > 0 && m_matchPoints.GetSize() > 0;
    if (hasFirst)
        first = {m_matchPoints[0].x + corner.x, m_matchPoints[0].y + corner.y};
    const CDrawRect& r = m_recordBounds;
    const bool recordDiffers =
        r.GetPointX(0) != x0 || r.GetPointX(1) != x1 || r.GetPointY(0) != y0 || r.GetPointY(1) != y1;
    switch (line.kind) {
    case MirrorLine::Level:
        // Two points well apart on the axis, also for a piece without extent along x. The bounds
        // are symmetric about the axis: they stay, and so does their corner. The record's bounds
        // of a piece sewn on some edges only, its outline's, mirror about the same axis.
        CDrawPiece::MirrorAboutLine(x0, line.through.y, std::fmax(x1, x0 + 100.0f), line.through.y);
        ShapeEdited();
        if (recordDiffers)
            m_recordBounds = CDrawRect(r.GetPointX(0), 2.0f * line.through.y - r.GetPointY(1), r.GetPointX(1),
                                       2.0f * line.through.y - r.GetPointY(0));
        break;
    case MirrorLine::Upright:
        // As the level line, across.
        CDrawPiece::MirrorAboutLine(line.through.x, y0, line.through.x, std::fmax(y1, y0 + 100.0f));
        ShapeEdited();
        if (recordDiffers)
            m_recordBounds = CDrawRect(2.0f * line.through.x - r.GetPointX(1), r.GetPointY(0),
                                       2.0f * line.through.x - r.GetPointX(0), r.GetPointY(1));
        break;
    case MirrorLine::Sloped:
        // The bounds are those of the mirrored piece.
        CDrawPiece::MirrorAboutLine(line.through.x, line.through.y, line.through.x + 100.0f * line.direction.x,
                                    line.through.y + 100.0f * line.direction.y);
        ShapeEdited();
        SetBoundsFromPiece(true);
        UpdateExtents();
        break;
    }
    MoveRelativePoints(corner, [&line](FloatPoint p) { return line.Image(p); });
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
    ShapeEdited();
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
