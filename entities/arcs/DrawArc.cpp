// CDrawArc: construction, setters, the entity record, transforms, point access, bounds, hit test,
// and the two line-like operations that edit or complete points (SetLength, PlacePointOn).
#include "arcs/DrawArc.h"

#include "File.h"
#include "Numeric.h"
#include "base/BaseHelpers.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The number of Newton steps SetLength allows before it gives up.
constexpr int kMaxNewtonSteps = 100;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawArc::CDrawArc()
{
    m_dwType |= DOT_LINEBASE | DOT_ARC;
}

CDrawArc::CDrawArc(float cx, float cy, float r, float a0, float a1) : CDrawArc()
{
    ConstructFromAngles(cx, cy, r, a0, a1);
}

CDrawArc::CDrawArc(const CDrawObj& centre, float r, float a0, float a1) : CDrawArc()
{
    ConstructFromAngles(centre.GetPointX(0), centre.GetPointY(0), r, a0, a1);
}

CDrawArc::CDrawArc(float x1, float y1, float x2, float y2, float x3, float y3) : CDrawArc()
{
    if (!IsFinite(x1, y1) || !IsFinite(x2, y2) || !IsFinite(x3, y3))
        return;
    FitThroughPoints(x1, y1, x2, y2, x3, y3);
}

CDrawArc::CDrawArc(const CDrawArc& src)
    : CDrawLineBase(src), m_fStartAngle(src.m_fStartAngle), m_fEndAngle(src.m_fEndAngle), m_fRadius(src.m_fRadius),
      m_nDirection(src.m_nDirection)
{
    if ((src.m_dwState & DOS_VALID) && src.HasCenter()) {
        const CDrawPoint centre = src.GetCenter();
        m_pCenter = std::make_unique<FloatPoint>(FloatPoint{centre.GetPointX(0), centre.GetPointY(0)});
    }
}

CDrawArc::CDrawArc(CFile* file) : CDrawLineBase(file)
{
    LoadArcPart(file);
}

CDrawArc::~CDrawArc() = default;

void CDrawArc::ConstructFromAngles(float cx, float cy, float r, float a0, float a1)
{
    if (!IsFinite(cx, cy) || !IsFinite(r) || !IsFinite(a0) || !IsFinite(a1))
        return;
    const Geometry before = TakeGeometry();
    m_nDirection = a0 <= a1 ? 1 : -1;
    PlaceCenter(cx, cy);
    m_fRadius = r;
    m_fStartAngle = std::min(a0, a1);
    m_fEndAngle = std::max(a0, a1);
    const float d = std::fabs(a0 - a1);
    if (d < kTwoPi)
        PlacePointsAt(a0, a1);
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return;
    }
    SetValid(d > 0.01f);
}

// ---------------------------------------------------------------------------------------------
// Helpers

CDrawArc::Geometry CDrawArc::TakeGeometry() const
{
    Geometry g;
    g.points = m_points;
    g.hasCenter = HasCenter();
    if (m_pCenter)
        g.center = *m_pCenter;
    g.radius = m_fRadius;
    g.start = m_fStartAngle;
    g.end = m_fEndAngle;
    g.direction = m_nDirection;
    g.state = m_dwState;
    return g;
}

void CDrawArc::RestoreGeometry(const Geometry& g)
{
    m_points = g.points;
    if (g.hasCenter)
        PlaceCenter(g.center.x, g.center.y);
    else
        m_pCenter.reset();
    m_fRadius = g.radius;
    m_fStartAngle = g.start;
    m_fEndAngle = g.end;
    m_nDirection = g.direction;
    m_dwState = g.state;
}

bool CDrawArc::IsGeometrySound() const
{
    if (!IsFinite(m_fRadius) || !IsFinite(m_fStartAngle) || !IsFinite(m_fEndAngle))
        return false;
    // A circle about a centre has a radius of no less than 0.
    if (m_pCenter && (!IsFinite(m_pCenter->x, m_pCenter->y) || m_fRadius < 0.0f))
        return false;
    for (int i = 0; i < m_points.GetSize(); ++i)
        if (!IsFinite(m_points[i].x, m_points[i].y))
            return false;
    return true;
}

int CDrawArc::PolylineCount(double count, int minimum)
{
    const int64_t n = static_cast<int64_t>(TruncToInt(count)) + 1;
    return static_cast<int>(std::clamp<int64_t>(n, minimum, kMaxPolylinePoints));
}

bool CDrawArc::HasShape() const
{
    const int n = m_points.GetSize();
    return m_pCenter != nullptr && (n == 0 || n == 3);
}

bool CDrawArc::IsDefined() const
{
    return (m_dwState & DOS_VALID) && HasShape();
}

void CDrawArc::SetValid(bool on)
{
    if (on)
        m_dwState |= DOS_VALID;
    else
        m_dwState &= ~DOS_VALID;
}

void CDrawArc::PlaceCenter(float x, float y)
{
    if (m_pCenter)
        *m_pCenter = {x, y};
    else
        m_pCenter = std::make_unique<FloatPoint>(FloatPoint{x, y});
}

FloatPoint CDrawArc::PointAt(double angle) const
{
    const double cx = m_pCenter ? m_pCenter->x : 0.0;
    const double cy = m_pCenter ? m_pCenter->y : 0.0;
    return {static_cast<float>(cx + m_fRadius * std::cos(angle)), static_cast<float>(cy + m_fRadius * std::sin(angle))};
}

float CDrawArc::AngleOf(float x, float y) const
{
    const double cx = m_pCenter ? m_pCenter->x : 0.0;
    const double cy = m_pCenter ? m_pCenter->y : 0.0;
    return static_cast<float>(std::atan2(y - cy, x - cx));
}

void CDrawArc::PlacePointsAt(float a0, float a1)
{
    SetPointCount(3, -1);
    m_points[0] = PointAt(a0);
    m_points[1] = PointAt((a0 + a1) * 0.5f);
    m_points[2] = PointAt(a1);
}

void CDrawArc::PlacePointsOnRadius(bool keepMiddleAngle)
{
    if (m_points.GetSize() != 3)
        return;
    const float middle = keepMiddleAngle ? AngleOf(m_points[1].x, m_points[1].y) : (m_fStartAngle + m_fEndAngle) * 0.5f;
    const bool reversed = m_nDirection == -1;
    m_points[0] = PointAt(reversed ? m_fEndAngle : m_fStartAngle);
    m_points[1] = PointAt(middle);
    m_points[2] = PointAt(reversed ? m_fStartAngle : m_fEndAngle);
}

void CDrawArc::SetAnglesFromPoints(float a0, float a1, float a2)
{
    float start = a0;
    float end = a2;
    float middle = a1;
    end = TurnWhile(end, kTwoPi, [&](float a) { return a < start; });
    middle = TurnWhile(middle, kTwoPi, [&](float a) { return a < start; });
    if (middle <= end) {
        m_nDirection = 1;
    } else {
        // Point 1 lies on the way back: the arc runs clockwise from point 0 to point 2, and the
        // ascending angles are those of point 2 (lowered below point 0's) and point 0.
        m_nDirection = -1;
        end = TurnWhile(end, -kTwoPi, [&](float a) { return a > start; });
        std::swap(start, end);
    }
    m_fStartAngle = start;
    m_fEndAngle = end;
}

bool CDrawArc::Circumcentre(double x1, double y1, double x2, double y2, double x3, double y3, double* cx, double* cy)
{
    const double A = 2.0 * (x2 - x1);
    const double B = 2.0 * (x3 - x1);
    const double C = 2.0 * (y2 - y1);
    const double D = 2.0 * (y3 - y1);
    const double E = x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1;
    const double F = x3 * x3 + y3 * y3 - x1 * x1 - y1 * y1;
    const double det = A * D - B * C;
    if (det + 1.0 == 1.0)
        return false;
    *cx = (E * D - F * C) / det;
    *cy = (F * A - E * B) / det;
    // Points so nearly in line that the centre lies beyond the float range count as in line.
    return IsFinite(static_cast<float>(*cx), static_cast<float>(*cy));
}

bool CDrawArc::FitThroughPoints(float x1, float y1, float x2, float y2, float x3, float y3)
{
    SetPointCount(3, -1);
    m_points[0] = {x1, y1};
    m_points[1] = {x2, y2};
    m_points[2] = {x3, y3};

    double cx, cy;
    if (!Circumcentre(x1, y1, x2, y2, x3, y3, &cx, &cy)) {
        m_pCenter.reset();
        SetValid(false);
        return false;
    }
    PlaceCenter(static_cast<float>(cx), static_cast<float>(cy));
    const float c0x = m_pCenter->x, c0y = m_pCenter->y;
    m_fRadius = static_cast<float>(std::hypot(static_cast<double>(x1) - c0x, static_cast<double>(y1) - c0y));
    SetAnglesFromPoints(AngleOf(x1, y1), AngleOf(x2, y2), AngleOf(x3, y3));
    SetValid(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Setters

bool CDrawArc::SetArc(float cx, float cy, float r, float a0, float a1)
{
    if (!IsFinite(cx, cy) || !IsFinite(r) || !IsFinite(a0) || !IsFinite(a1))
        return false;
    const Geometry before = TakeGeometry();
    m_nDirection = a0 <= a1 ? 1 : -1;
    PlaceCenter(cx, cy);
    m_fRadius = r;
    m_fStartAngle = a0;
    m_fEndAngle = a1;
    const float d = std::fabs(a0 - a1);
    if (d >= kTwoPi)
        RemoveAllPoints();
    else
        PlacePointsAt(a0, a1);
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    SetValid(d >= 0.01f);
    return d >= 0.01f;
}

bool CDrawArc::SetArcAroundPoint(const CDrawObj& centre, float r, float a0, float a1)
{
    return SetArc(centre.GetPointX(0), centre.GetPointY(0), r, a0, a1);
}

bool CDrawArc::SetArcThroughPoints(float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (!IsFinite(x1, y1) || !IsFinite(x2, y2) || !IsFinite(x3, y3))
        return false;
    const Geometry before = TakeGeometry();
    const bool fitted = FitThroughPoints(x1, y1, x2, y2, x3, y3);
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    return fitted;
}

bool CDrawArc::SetRadius(float r)
{
    if (!IsFinite(r))
        return false;
    const Geometry before = TakeGeometry();
    m_fRadius = r;
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    if (!m_pCenter || r <= 1.0f) {
        SetValid(false);
        return false;
    }
    SetValid(true);
    PlacePointsOnRadius(false);
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}

bool CDrawArc::SetCenter(float x, float y)
{
    if (!IsFullCircle() || !IsFinite(x, y) || m_fRadius < 0.0f)
        return false;
    PlaceCenter(x, y);
    SetValid(m_fRadius > 1.0f);
    return m_fRadius > 1.0f;
}

bool CDrawArc::ResizeKeepingMiddle(float r)
{
    if (!IsDefined() || !IsFinite(r))
        return false;
    const Geometry before = TakeGeometry();
    m_fRadius = r;
    PlacePointsOnRadius(true);
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}

CDrawPoint CDrawArc::GetCenter() const
{
    return m_pCenter ? CDrawPoint(m_pCenter->x, m_pCenter->y) : CDrawPoint(0.0f, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Entity record

void CDrawArc::LoadArcPart(CFile* file)
{
    const int32_t direction = file->ReadI32();
    const float radius = file->ReadF32();
    const float start = file->ReadF32();
    const float end = file->ReadF32();
    const uint16_t hasCenter = file->ReadU16();
    FloatPoint centre;
    if (hasCenter != 0) {
        centre.x = file->ReadF32();
        centre.y = file->ReadF32();
    }

    // An arc has three points or none; every operation relies on that and on finite values.
    // A centre comes with a radius that is a length (as every construction and edit keeps it).
    bool sound = (m_points.GetSize() == 0 || m_points.GetSize() == 3) && IsFinite(radius) && IsFinite(start) &&
                 IsFinite(end) && (hasCenter == 0 || (IsFinite(centre.x, centre.y) && radius >= 0.0f));
    for (int i = 0; sound && i < m_points.GetSize(); ++i)
        sound = IsFinite(m_points[i].x, m_points[i].y);
    if (!sound)
        throw CFileException(CFileException::badFormat, "arc record without a sound shape", file->GetFilePath());

    m_nDirection = direction;
    m_fRadius = radius;
    m_fStartAngle = start;
    m_fEndAngle = end;
    if (hasCenter != 0)
        PlaceCenter(centre.x, centre.y);
    else
        m_pCenter.reset();
}

void CDrawArc::Load(CFile* file)
{
    CDrawArc loaded = ReadWhole<CDrawArc>(file);
    TakeLineBaseRecord(loaded);
    m_nDirection = loaded.m_nDirection;
    m_fRadius = loaded.m_fRadius;
    m_fStartAngle = loaded.m_fStartAngle;
    m_fEndAngle = loaded.m_fEndAngle;
    m_pCenter = std::move(loaded.m_pCenter);
}

void CDrawArc::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawLineBase::Save(file, false);
    file->WriteI32(m_nDirection);
    file->WriteF32(m_fRadius);
    file->WriteF32(m_fStartAngle);
    file->WriteF32(m_fEndAngle);
    file->WriteU16(m_pCenter ? 1 : 0);
    if (m_pCenter) {
        file->WriteF32(m_pCenter->x);
        file->WriteF32(m_pCenter->y);
    }
}

// ---------------------------------------------------------------------------------------------
// Transforms

void CDrawArc::Rotate(float cx, float cy, float angle)
{
    if (!IsDefined() || !IsFinite(cx, cy) || !IsFinite(angle))
        return;
    const Geometry before = TakeGeometry();
    CDrawLineBase::Rotate(cx, cy, angle);
    // The centre turns as every point does: its angle about (cx, cy) grows, its distance stays.
    FloatPoint& c = *m_pCenter;
    const float dx = c.x - cx;
    const float dy = c.y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    const double t = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + angle;
    c.x = static_cast<float>(cx + r * std::cos(t));
    c.y = static_cast<float>(cy + r * std::sin(t));
    if (!IsFullCircle()) {
        m_fStartAngle += angle;
        m_fEndAngle += angle;
        for (int i = 0; i < kMaxTurns && m_fStartAngle > kPi; ++i) {
            m_fStartAngle -= kTwoPi;
            m_fEndAngle -= kTwoPi;
        }
        for (int i = 0; i < kMaxTurns && m_fStartAngle < -kPi; ++i) {
            m_fStartAngle += kTwoPi;
            m_fEndAngle += kTwoPi;
        }
    }
    if (!IsGeometrySound())
        RestoreGeometry(before);
}

void CDrawArc::MirrorAboutPoint(float cx, float cy)
{
    if (!IsDefined() || !IsFinite(cx, cy))
        return;
    const Geometry before = TakeGeometry();
    CDrawLineBase::MirrorAboutPoint(cx, cy);
    m_pCenter->x = 2.0f * cx - m_pCenter->x;
    m_pCenter->y = 2.0f * cy - m_pCenter->y;
    if (!IsFullCircle()) {
        m_fStartAngle += kPi;
        m_fEndAngle += kPi;
        if (m_fStartAngle > kPi) {
            m_fStartAngle -= kTwoPi;
            m_fEndAngle -= kTwoPi;
        }
    }
    if (!IsGeometrySound())
        RestoreGeometry(before);
}

bool CDrawArc::MirrorAboutLine(float x1, float y1, float x2, float y2)
{
    if (!IsDefined() || !IsFinite(x1, y1) || !IsFinite(x2, y2))
        return false;
    const double A = static_cast<double>(y2) - y1;
    const double B = static_cast<double>(x1) - x2;
    const double C = static_cast<double>(x2) * y1 - static_cast<double>(x1) * y2;
    const double D = A * A + B * B;
    // Two points that coincide give no line: nothing is reflected.
    if (D + 1.0 == 1.0)
        return false;
    const Geometry before = TakeGeometry();
    CDrawLineBase::MirrorAboutLine(x1, y1, x2, y2);
    FloatPoint& c = *m_pCenter;
    const double k = 2.0 * (A * c.x + B * c.y + C) / D;
    c = {static_cast<float>(c.x - k * A), static_cast<float>(c.y - k * B)};
    if (!IsFullCircle()) {
        m_nDirection = -m_nDirection;
        const float phi = static_cast<float>(std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1));
        float start = 2.0f * phi - m_fEndAngle;
        float end = 2.0f * phi - m_fStartAngle;
        end = TurnWhile(end, kTwoPi, [&](float a) { return a < start; });
        end = TurnWhile(end, -kTwoPi, [&](float a) { return a > start + kTwoPi; });
        for (int i = 0; i < kMaxTurns && start > kPi; ++i) {
            start -= kTwoPi;
            end -= kTwoPi;
        }
        for (int i = 0; i < kMaxTurns && start < -kPi; ++i) {
            start += kTwoPi;
            end += kTwoPi;
        }
        m_fStartAngle = start;
        m_fEndAngle = end;
    }
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}

void CDrawArc::MovePoint(int i, float dx, float dy)
{
    if (!IsDefined() || !IsFinite(dx, dy))
        return;
    const Geometry before = TakeGeometry();
    if (IsFullCircle()) {
        m_pCenter->x += dx;
        m_pCenter->y += dy;
    } else {
        if (i < 0 || i > 2)
            return;
        CDrawLineBase::MovePoint(i, dx, dy);
        // Fit through the three points again: the radius from the triangle's sides and area, the
        // centre at its circumcentre.
        const FloatPoint p0 = m_points[0], p1 = m_points[1], p2 = m_points[2];
        const double a = std::hypot(static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y);
        const double b = std::hypot(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y);
        const double c = std::hypot(static_cast<double>(p0.x) - p2.x, static_cast<double>(p0.y) - p2.y);
        const double s = (a + b + c) / 2.0;
        const double area2 = s * (s - a) * (s - b) * (s - c);
        const double K = area2 > 0.0 ? std::sqrt(area2) : 0.0;
        double cx, cy;
        if (K + 1.0 == 1.0 || !Circumcentre(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, &cx, &cy)) {
            SetValid(false);
        } else {
            m_fRadius = static_cast<float>(a * b * c / (4.0 * K));
            PlaceCenter(static_cast<float>(cx), static_cast<float>(cy));
            SetAnglesFromPoints(AngleOf(p0.x, p0.y), AngleOf(p1.x, p1.y), AngleOf(p2.x, p2.y));
            SetValid(true);
        }
    }
    if (!IsGeometrySound())
        RestoreGeometry(before);
}

void CDrawArc::Offset(float dx, float dy)
{
    if (!IsDefined() || !IsFinite(dx, dy))
        return;
    const Geometry before = TakeGeometry();
    CDrawLineBase::Offset(dx, dy);
    m_pCenter->x += dx;
    m_pCenter->y += dy;
    if (!IsGeometrySound())
        RestoreGeometry(before);
}

void CDrawArc::ReversePoints()
{
    if (!IsDefined())
        return;
    CDrawLineBase::ReversePoints();
    if (!IsFullCircle())
        m_nDirection = -m_nDirection;
}

void CDrawArc::Scale(float cx, float cy, float sx, float sy)
{
    if (!IsFinite(cx, cy) || !IsFinite(sx, sy))
        return;
    const Geometry before = TakeGeometry();
    CDrawLineBase::Scale(cx, cy, sx, sy);
    if (m_pCenter) {
        m_pCenter->x = sx * m_pCenter->x + (1.0f - sx) * cx;
        m_pCenter->y = sy * m_pCenter->y + (1.0f - sy) * cy;
    }
    m_fRadius *= sx;
    if (!IsGeometrySound())
        RestoreGeometry(before);
}

// ---------------------------------------------------------------------------------------------
// Points

CDrawPoint CDrawArc::GetPointEntity(int i) const
{
    if (IsFullCircle())
        return GetCenter();
    return CDrawLineBase::GetPointEntity(i);
}

bool CDrawArc::SetPoint(int i, float x, float y)
{
    if (!IsFinite(x, y))
        return false;
    if (IsFullCircle()) {
        PlaceCenter(x, y);
        return true;
    }
    if (i < 0 || i >= m_points.GetSize() || m_points.GetSize() != 3)
        return false;
    CDrawLineBase::SetPoint(i, x, y);
    return SetArcThroughPoints(m_points[0].x, m_points[0].y, m_points[1].x, m_points[1].y, m_points[2].x,
                               m_points[2].y);
}

int CDrawArc::GetPointCount() const
{
    return IsFullCircle() ? 1 : m_points.GetSize();
}

float CDrawArc::GetPointY(int i) const
{
    if (IsFullCircle())
        return m_pCenter ? m_pCenter->y : 0.0f;
    return CDrawLineBase::GetPointY(i);
}

float CDrawArc::GetPointX(int i) const
{
    if (IsFullCircle())
        return m_pCenter ? m_pCenter->x : 0.0f;
    return CDrawLineBase::GetPointX(i);
}

// ---------------------------------------------------------------------------------------------
// Bounds and hit test

CDrawRect CDrawArc::GetBounds() const
{
    if (!HasShape()) {
        // No shape to measure: the box of whatever points there are.
        if (m_points.IsEmpty())
            return CDrawLineBase::GetBounds();
        float x0 = m_points[0].x, y0 = m_points[0].y, x1 = x0, y1 = y0;
        for (int i = 1; i < m_points.GetSize(); ++i) {
            x0 = std::min(x0, m_points[i].x);
            x1 = std::max(x1, m_points[i].x);
            y0 = std::min(y0, m_points[i].y);
            y1 = std::max(y1, m_points[i].y);
        }
        return CDrawRect(x0, y0, x1, y1);
    }
    const float cx = m_pCenter->x, cy = m_pCenter->y, r = m_fRadius;
    float left = cx - r, right = cx + r, bottom = cy - r, top = cy + r;
    if (!IsFullCircle()) {
        const FloatPoint s = PointAt(m_fStartAngle);
        const FloatPoint e = PointAt(m_fEndAngle);
        // Each extreme of the circle that the sweep does not reach: the side moves in to the end
        // points.
        auto reaches = [&](float axis) {
            const float a = TurnWhile(axis, kTwoPi, [&](float v) { return v < m_fStartAngle; });
            return !(a > m_fEndAngle);
        };
        if (!reaches(0.0f))
            right = std::max(s.x, e.x);
        if (!reaches(kPi * 0.5f))
            top = std::max(s.y, e.y);
        if (!reaches(kPi))
            left = std::min(s.x, e.x);
        if (!reaches(kPi * 1.5f))
            bottom = std::min(s.y, e.y);
    }
    return CDrawRect(left, bottom, right, top);
}

bool CDrawArc::IsHitAt(float x, float y, float tol) const
{
    if (!IsDefined())
        return false;
    const double dist = std::hypot(static_cast<double>(x) - m_pCenter->x, static_cast<double>(y) - m_pCenter->y);
    if (!(std::fabs(dist - m_fRadius) <= tol))
        return false;
    float a = AngleOf(x, y);
    a = TurnWhile(a, kTwoPi, [&](float v) { return v + 0.01f <= m_fStartAngle; });
    a = TurnWhile(a, -kTwoPi, [&](float v) { return v >= m_fEndAngle + 0.01f; });
    auto onSweep = [&](float v) { return m_fStartAngle <= v + 0.0001f && v <= m_fEndAngle + 0.0001f; };
    // A sweep of a whole turn covers every direction: the direction just below the start angle
    // (which the bringing above leaves one turn low) is on it a turn higher.
    return onSweep(a) || onSweep(a + kTwoPi);
}

CDrawObj* CDrawArc::HitTest(float* x, float* y, float tol, uint32_t /*typeMask*/)
{
    return IsHitAt(*x, *y, tol) ? this : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Line-like editing

bool CDrawArc::PlacePointOn(float* x, float* y) const
{
    if (!m_pCenter || !IsFinite(*x, *y))
        return false;
    const FloatPoint p = PointAt(AngleOf(*x, *y));
    if (!(std::fabs(*x - p.x) < 5.0f && std::fabs(*y - p.y) < 5.0f) || !IsFinite(p.x, p.y))
        return false;
    *x = p.x;
    *y = p.y;
    return true;
}

bool CDrawArc::SetLength(float len)
{
    if (IsFullCircle() || !IsDefined() || !IsFinite(len))
        return false;
    const double x0 = m_points[0].x, y0 = m_points[0].y;
    const double x2 = m_points[2].x, y2 = m_points[2].y;
    const double d = std::hypot(x2 - x0, y2 - y0);
    const double L = len;
    if (d >= L)
        return false;

    // The half sweep θ of an arc of length L over the chord d: L·sin θ = d·θ up to a half
    // circle; beyond it the supplement θ' = π - θ solves L·sin θ' + d·θ' = π·d.
    const double pi = kPi;
    const bool shortWay = L <= pi * d / 2.0;
    auto f = [&](double t) { return shortWay ? L * std::sin(t) - d * t : L * std::sin(t) + d * t - pi * d; };
    auto df = [&](double t) { return shortWay ? L * std::cos(t) - d : L * std::cos(t) + d; };
    double theta = shortWay ? (std::acos(d / L) + pi / 2.0) / 2.0 : 0.0;
    bool converged = false;
    for (int step = 0; step <= kMaxNewtonSteps; ++step) {
        const double v = f(theta);
        if (!std::isfinite(v))
            break;
        if (std::fabs(v) <= 0.001) {
            converged = true;
            break;
        }
        const double slope = df(theta);
        if (slope == 0.0 || !std::isfinite(slope))
            break;
        theta -= v / slope;
    }
    // No solution within the step limit (or a step that led nowhere): the arc stays as it was.
    if (!converged)
        return false;
    if (theta < 0.01) {
        SetValid(false);
        return false;
    }

    const double radius = d / (2.0 * std::sin(theta));
    const double sweep = shortWay ? 2.0 * theta : 2.0 * pi - 2.0 * theta;
    // The centre lies on the chord's perpendicular bisector, R·cos(half sweep) from the chord's
    // middle: on the left of the way from point 0 to point 2 for a counter-clockwise arc that
    // goes the short way, on the right when it goes the long way (the cosine turns negative), and
    // the other way round for a clockwise arc.
    const double ux = (x2 - x0) / d, uy = (y2 - y0) / d;
    const double side = m_nDirection == -1 ? -1.0 : 1.0;
    const double h = radius * std::cos(sweep / 2.0) * side;
    const double cx = (x0 + x2) / 2.0 - uy * h;
    const double cy = (y0 + y2) / 2.0 + ux * h;

    const Geometry before = TakeGeometry();
    PlaceCenter(static_cast<float>(cx), static_cast<float>(cy));
    m_fRadius = static_cast<float>(radius);
    const float first =
        AngleOf(m_nDirection == -1 ? m_points[2].x : m_points[0].x, m_nDirection == -1 ? m_points[2].y : m_points[0].y);
    m_fStartAngle = first;
    m_fEndAngle = first + static_cast<float>(sweep);
    m_points[1] = PointAt((m_fStartAngle + m_fEndAngle) * 0.5f);
    if (!IsGeometrySound()) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}
