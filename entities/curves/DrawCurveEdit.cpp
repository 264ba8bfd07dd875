// CDrawCurve: moving nodes and the transforms of the whole curve (move, rotate, mirror, scale,
// reverse), and the comparison with another curve. The transforms map the stored tangents as
// they map the nodes and keep the fixed-tangents flag, so a curve keeps its shape; node moves
// let the inner tangents be solved again.
#include "curves/DrawCurve.h"

#include "base/BaseHelpers.h"
#include "curves/CurveHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// m turned by angle radians and its length multiplied by stretch.
FloatPoint TurnAndStretch(FloatPoint m, double angle, double stretch)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return {static_cast<float>((m.x * c - m.y * s) * stretch), static_cast<float>((m.x * s + m.y * c) * stretch)};
}

} // namespace

CDrawCurve::Shape CDrawCurve::TakeShape() const
{
    return {m_points, m_tangents, m_segments, m_bComputed, m_bOffsetMode, m_bClosed, m_bTangentsFixed,
            m_fOffsetStart, m_fOffsetEnd, m_dwState};
}

void CDrawCurve::RestoreShape(const Shape& shape)
{
    m_points = shape.points;
    m_tangents = shape.tangents;
    m_segments = shape.segments;
    m_bComputed = shape.computed;
    m_bOffsetMode = shape.offsetMode;
    m_bClosed = shape.closed;
    m_bTangentsFixed = shape.fixed;
    m_fOffsetStart = shape.offsetStart;
    m_fOffsetEnd = shape.offsetEnd;
    m_dwState = shape.state;
}

bool CDrawCurve::KeepIfFinite(const Shape& before)
{
    if (IsFinite())
        return true;
    RestoreShape(before);
    return false;
}

void CDrawCurve::MovePoint(int i, float dx, float dy)
{
    const int n = m_points.GetSize();
    if (i < 0 || i >= n || !AllFinite({dx, dy}))
        return;
    if ((std::fabs(dx) <= 0.0001f && std::fabs(dy) <= 0.0001f) || !(m_dwState & DOS_VALID)) {
        m_points[i].x += dx;
        m_points[i].y += dy;
        return;
    }
    const Shape before = TakeShape();
    if ((i == 0 || i == n - 1) && n >= 2) {
        // Both end tangents follow the chord, as if the curve were turned and stretched about
        // its other end.
        const int other = i == 0 ? n - 1 : 0;
        const double ax = static_cast<double>(m_points[i].x) - m_points[other].x;
        const double ay = static_cast<double>(m_points[i].y) - m_points[other].y;
        const double bx = ax + dx, by = ay + dy;
        const double before = std::sqrt(ax * ax + ay * ay);
        const double turn = std::atan2(by, bx) - std::atan2(ay, ax);
        const double stretch = IsNegligible(before) ? 1.0 : std::sqrt(bx * bx + by * by) / before;
        m_tangents.resize(static_cast<size_t>(n));
        for (int end : {i, other}) {
            FloatPoint& m = m_tangents[static_cast<size_t>(end)];
            if (!(IsNegligible(m.x) && IsNegligible(m.y)))
                m = TurnAndStretch(m, turn, stretch);
        }
    }
    m_bTangentsFixed = 0;
    m_bComputed = 0;
    CDrawObj::MovePoint(i, dx, dy);
    RecomputeSpline();
    KeepIfFinite(before);
}

bool CDrawCurve::SetPoint(int i, float x, float y)
{
    const int n = m_points.GetSize();
    if (i < 0 || i >= n || !AllFinite({x, y}))
        return false;
    const FloatPoint shown = GetShownNode(i);
    const float dx = x - shown.x;
    const float dy = y - shown.y;
    if (std::fabs(dx) < 0.01f && std::fabs(dy) < 0.01f)
        return true;
    const bool end = i == 0 || i == n - 1;
    if (!m_bOffsetMode || !end || GetSegmentCount() == 0) {
        MovePoint(i, dx, dy);
        return true;
    }
    // An end of the displayed offset curve brought onto the curve is the curve cut back there:
    // the end node moves along the spline and the end segment's scale keeps the remaining part's
    // parameter length.
    const float t = GetOffsetParameterAt(x, y);
    const int last = GetSegmentCount() - 1;
    const int seg = i == 0 ? 0 : last;
    // A point beyond the end segment would extrapolate its cubic: the node is moved instead.
    const bool inEndSegment = i == 0 ? (t >= 0.0f && t <= 1.0f) : (t >= static_cast<float>(last) && t <= static_cast<float>(n - 1));
    if (t < 0.0f || !inEndSegment) {
        MovePoint(i, dx, dy);
        return true;
    }
    CurveSegment& s = m_segments[static_cast<size_t>(seg)];
    const double h = s.length;
    const double f = i == 0 ? t : t - last;
    const double u = f * h;
    const double px = s.X(u), py = s.Y(u);
    const FloatPoint keep = m_points[i == 0 ? 1 : n - 2];
    const double remaining = std::sqrt((px - keep.x) * (px - keep.x) + (py - keep.y) * (py - keep.y));
    const double factor = (i == 0 ? (1.0 - f) * h : f * h) / remaining;
    if (std::isfinite(factor) && factor > 0.0 && std::isfinite(s.scale * factor))
        s.scale = static_cast<float>(s.scale * factor);
    m_points[i] = {static_cast<float>(px), static_cast<float>(py)};
    m_bComputed = 0;
    m_bTangentsFixed = 0;
    RecomputeSpline();
    return true;
}

void CDrawCurve::Offset(float dx, float dy)
{
    if (!AllFinite({dx, dy}))
        return;
    const Shape before = TakeShape();
    CDrawObj::Offset(dx, dy);
    const size_t nodes = static_cast<size_t>(m_points.GetSize());
    if (std::fabs(dx) < 0.001f && std::fabs(dy) < 0.001f) {
        // A tiny offset moves the nodes alone.
    } else if (m_bComputed && nodes >= 2 && m_segments.size() + 1 >= nodes && m_tangents.size() >= nodes) {
        // A curve moved is the same curve moved: each segment is built again between its nodes
        // moved with the tangents and the lengths it had, so that it still runs from node to node.
        // (Solved again, its tangents and lengths taken afresh, a curve whose segments are not those
        // its nodes alone give, as a seam line's, would change its shape, and a copy laid along a
        // marker would no longer be the piece moved.)
        for (size_t i = 0; i + 1 < nodes; ++i)
            BuildSegment(static_cast<int>(i), true);
    } else {
        m_bComputed = 0;
        RecomputeSpline();
    }
    KeepIfFinite(before);
}

void CDrawCurve::Rotate(float cx, float cy, float angle)
{
    if (!AllFinite({cx, cy, angle}))
        return;
    const Shape before = TakeShape();
    CDrawObj::Rotate(cx, cy, angle);
    for (FloatPoint& m : m_tangents)
        m = TurnAndStretch(m, angle, 1.0);
    m_bComputed = 0;
    RecomputeSpline();
    KeepIfFinite(before);
}

bool CDrawCurve::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    if (!(m_dwState & DOS_VALID) || !AllFinite({x1, y1, x2, y2}))
        return false;
    const double lx = static_cast<double>(x2) - x1, ly = static_cast<double>(y2) - y1;
    if (IsNegligible(std::sqrt(lx * lx + ly * ly)))
        return false;
    const Shape before = TakeShape();
    CDrawObj::MirrorAboutLine(x1, y1, x2, y2);
    // A direction at angle φ becomes 2θ − φ.
    const double theta = std::atan2(ly, lx);
    const double c = std::cos(2.0 * theta), s = std::sin(2.0 * theta);
    for (FloatPoint& m : m_tangents)
        m = {static_cast<float>(m.x * c + m.y * s), static_cast<float>(m.x * s - m.y * c)};
    if (m_bOffsetMode) {
        m_fOffsetStart = -m_fOffsetStart;
        m_fOffsetEnd = -m_fOffsetEnd;
    }
    m_bComputed = 0;
    RecomputeSpline();
    return KeepIfFinite(before);
}

void CDrawCurve::MirrorAboutPoint(float cx, float cy)
{
    if (!AllFinite({cx, cy}))
        return;
    const Shape before = TakeShape();
    CDrawObj::MirrorAboutPoint(cx, cy);
    for (FloatPoint& m : m_tangents)
        m = {-m.x, -m.y};
    m_bComputed = 0;
    RecomputeSpline();
    KeepIfFinite(before);
}

void CDrawCurve::Scale(float cx, float cy, float sx, float sy)
{
    if (!AllFinite({cx, cy, sx, sy}))
        return;
    const Shape before = TakeShape();
    CDrawObj::Scale(cx, cy, sx, sy);
    m_bComputed = 0;
    RecomputeSpline();
    KeepIfFinite(before);
}

void CDrawCurve::ReversePoints()
{
    const int n = m_points.GetSize();
    CDrawObj::ReversePoints();
    const int segments = GetSegmentCount();
    for (int k = 0; k < segments / 2; ++k)
        std::swap(m_segments[static_cast<size_t>(k)].scale, m_segments[static_cast<size_t>(segments - 1 - k)].scale);
    m_tangents.resize(static_cast<size_t>(n));
    if (m_bTangentsFixed) {
        // Fixed tangents are kept by the recompute: every one turns round with the curve.
        std::reverse(m_tangents.begin(), m_tangents.end());
        for (FloatPoint& m : m_tangents)
            m = {-m.x, -m.y};
    } else if (n > 0) {
        // The inner ones are solved again; the ends are the end conditions.
        std::swap(m_tangents.front(), m_tangents.back());
        m_tangents.front() = {-m_tangents.front().x, -m_tangents.front().y};
        if (n > 1)
            m_tangents.back() = {-m_tangents.back().x, -m_tangents.back().y};
    }
    if (m_bOffsetMode) {
        m_fOffsetStart = -m_fOffsetStart;
        m_fOffsetEnd = -m_fOffsetEnd;
    }
    m_bComputed = 0;
    RecomputeSpline();
}

bool CDrawCurve::IsSameAs(const CDrawObj* other) const
{
    if (!CDrawObj::IsSameAs(other))
        return false;
    const CDrawCurve* curve = dynamic_cast<const CDrawCurve*>(other);
    return curve != nullptr && curve->m_bOffsetMode == m_bOffsetMode && curve->m_fOffsetStart == m_fOffsetStart &&
           curve->m_fOffsetEnd == m_fOffsetEnd;
}

bool CDrawCurve::StretchAlongLine(const CDrawObj*, float, float, float)
{
    return false;
}
