// CDrawCurve: where a curve ends. Moving an end (the whole curve turns and stretches about its
// other end), placing both ends, lengthening the curve along its end tangent to a boundary, and
// joining a curve that continues this one.
#include "curves/DrawCurve.h"

#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "curves/CurveHelpers.h"
#include "lines/DrawLine.h"

#include <cfloat>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Moving the ends

bool CDrawCurve::SetEndPoint(int which, float x, float y)
{
    const int n = m_points.GetSize();
    if (n < 1 || !Finite(x, y))
        return false;
    const int moving = which == 0 ? 0 : n - 1;
    const int fixed = which == 0 ? n - 1 : 0;
    // The displayed end lands on (x, y): the stored node moves by as much.
    const double Mx = GetPointX(moving), My = GetPointY(moving);
    const FloatPoint R = m_points[moving];
    const FloatPoint F = m_points[fixed];
    const double Nx = x - Mx + R.x, Ny = y - My + R.y;
    const double before = Distance(F.x, F.y, R.x, R.y);
    // Both ends in one place: nothing to turn or stretch about.
    if (before + 1.0 == 1.0)
        return false;
    const double ratio = Distance(F.x, F.y, Nx, Ny) / before;
    const double turn =
        std::atan2(Ny - F.y, Nx - F.x) - std::atan2(static_cast<double>(R.y) - F.y, static_cast<double>(R.x) - F.x);

    const Shape shape = TakeShape();
    for (int i = 0; i < n; ++i) {
        const double px = static_cast<double>(m_points[i].x) - F.x;
        const double py = static_cast<double>(m_points[i].y) - F.y;
        const double r = ratio * std::sqrt(px * px + py * py);
        const double phi = std::atan2(py, px) + turn;
        m_points[i] = {static_cast<float>(F.x + r * std::cos(phi)), static_cast<float>(F.y + r * std::sin(phi))};
    }
    m_points[fixed] = F;
    m_points[moving] = {static_cast<float>(Nx), static_cast<float>(Ny)};
    // Every tangent turns with the curve; a zero one stays zero.
    for (FloatPoint& m : m_tangents) {
        if (std::fabs(m.x) <= 1e-10 && std::fabs(m.y) <= 1e-10)
            continue;
        const double len = std::sqrt(static_cast<double>(m.x) * m.x + static_cast<double>(m.y) * m.y);
        const double theta = std::atan2(m.y, m.x) + turn;
        m = {static_cast<float>(len * std::cos(theta)), static_cast<float>(len * std::sin(theta))};
    }
    m_bComputed = 0;
    RecomputeSpline();
    return KeepIfFinite(shape);
}

bool CDrawCurve::SetEndPoints(float x0, float y0, float x1, float y1)
{
    const int n = m_points.GetSize();
    if (n < 1 || !Finite(x0, y0) || !Finite(x1, y1))
        return false;
    const Shape shape = TakeShape();
    CDrawObj::Offset(x0 - GetPointX(0), y0 - GetPointY(0));
    if (SetEndPoint(n - 1, x1, y1))
        return true;
    RestoreShape(shape);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Extending to a boundary

bool CDrawCurve::ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY)
{
    const int n = m_points.GetSize();
    if (boundary == nullptr || n < 2 || !Finite(pickX, pickY))
        return false;
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(n - 1), y1 = GetPointY(n - 1);
    const bool atEnd = Distance(pickX, pickY, x0, y0) > Distance(pickX, pickY, x1, y1);
    const float ex = atEnd ? x1 : x0, ey = atEnd ? y1 : y0;

    // The tangent at the end, pointing away from the curve: along the travel at the end, against
    // it at the start.
    CDrawLine tangent;
    if (!GetTangentLineAt(ex, ey, &tangent))
        return false;
    if (!atEnd)
        tangent.SetLine(ex, ey, 2.0f * ex - tangent.GetPointX(1), 2.0f * ey - tangent.GetPointY(1));

    CPointList hits;
    tangent.GetIntersections(boundary, &hits, 0);
    if (hits.IsEmpty())
        return false;
    int nearest = 0;
    double best = DBL_MAX;
    for (int i = 0; i < hits.GetSize(); ++i) {
        const double d = Distance(hits[i].x, hits[i].y, ex, ey);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const FloatPoint p = hits[nearest];

    const Shape shape = TakeShape();
    if (atEnd) {
        if (AppendNode(p.x, p.y, 1.0f, true) < 0)
            return false; // on the end already
    } else {
        const FloatPoint first = m_points[0];
        if (std::fabs(p.x - first.x) <= 0.5f && std::fabs(p.y - first.y) <= 0.5f)
            return false;
        InsertNode(0, p.x, p.y);
        m_bTangentsFixed = 0;
    }
    m_bComputed = 0;
    RecomputeSpline();
    return KeepIfFinite(shape);
}

// ---------------------------------------------------------------------------------------------
// Joining

bool CDrawCurve::MergeWith(const CDrawObj* other)
{
    const CDrawCurve* next = other != nullptr && other != this && (other->m_dwType & DOT_CURVE)
                                 ? dynamic_cast<const CDrawCurve*>(other)
                                 : nullptr;
    if (next == nullptr || m_points.GetSize() < 2 || next->m_points.GetSize() < 2)
        return false;
    if (!m_bComputed)
        RecomputeSpline();
    CDrawCurve C(*next);
    C.RecomputeSpline();
    if (m_bOffsetMode != C.m_bOffsetMode)
        return false;

    // From here on the stored nodes are the curves.
    const uint8_t offsetMode = m_bOffsetMode;
    m_bOffsetMode = 0;
    C.m_bOffsetMode = 0;
    const Shape shape = TakeShape();

    auto meet = [](FloatPoint a, FloatPoint b) { return Distance(a.x, a.y, b.x, b.y) < 1.0; };
    const int n = m_points.GetSize();
    const int m = C.m_points.GetSize();
    const FloatPoint tStart = m_points[0], tEnd = m_points[n - 1];
    const FloatPoint cStart = C.m_points[0], cEnd = C.m_points[m - 1];
    bool reversed = false;
    if (meet(tEnd, cStart)) {
    } else if (meet(tEnd, cEnd)) {
        C.ReversePoints();
    } else if (meet(tStart, cEnd)) {
        C.ReversePoints();
        ReversePoints();
        reversed = true;
    } else if (meet(tStart, cStart)) {
        ReversePoints();
        reversed = true;
    } else {
        m_bOffsetMode = offsetMode;
        return false;
    }

    // Is the junction a node of one smooth curve? A curve through the nodes on either side of it
    // with the tangents there passes the junction at the same parameter and in the same
    // direction.
    const FloatPoint Pb = m_points[n - 2], Pj = m_points[n - 1];
    const FloatPoint C0 = C.m_points[0], C1 = C.m_points[1];
    const double L1 = Distance(Pb.x, Pb.y, Pj.x, Pj.y), S1 = GetSegment(n - 2).scale;
    const double L2 = Distance(C0.x, C0.y, C1.x, C1.y), S2 = C.GetSegment(0).scale;
    const double D = Distance(Pb.x, Pb.y, C1.x, C1.y);
    const double K = D > 0.0 ? (L1 * S1 + L2 * S2) / D : 0.0;
    bool smooth = false;
    if (K > 0.0 && std::isfinite(K)) {
        CDrawCurve bridge;
        bridge.AppendNode(Pb.x, Pb.y, 1.0f, true);
        bridge.AppendNode(C1.x, C1.y, static_cast<float>(K), true);
        if (bridge.m_points.GetSize() == 2) {
            const FloatPoint mb = m_tangents[static_cast<size_t>(n - 2)], m1 = C.m_tangents[1];
            bridge.m_tangents[0] = {static_cast<float>(mb.x / K), static_cast<float>(mb.y / K)};
            bridge.m_tangents[1] = {static_cast<float>(m1.x / K), static_cast<float>(m1.y / K)};
            bridge.m_bTangentsFixed = 1;
            bridge.RecomputeSpline();
            const float tB = bridge.GetParameterAtPoint(Pj.x, Pj.y);
            const double expected = L1 * S1 / K / D;
            smooth = tB != -1.0f && std::fabs(tB - expected) < 0.01 &&
                     std::fabs(bridge.GetTangentAngleAt(tB) - GetTangentAngleAt(static_cast<float>(n - 1))) < 0.01;
        }
    }
    if (smooth) {
        if (n == 2)
            m_tangents[0] = {static_cast<float>(m_tangents[0].x / K), static_cast<float>(m_tangents[0].y / K)};
        RemoveNodes(n - 1, 1);
        C.m_segments[0].scale = static_cast<float>(K);
        if (m == 2)
            C.m_tangents[1] = {static_cast<float>(C.m_tangents[1].x / K), static_cast<float>(C.m_tangents[1].y / K)};
    }
    for (int j = 1; j < m; ++j) {
        // A node the list refuses (too close to the one before) takes no tangent either, so that
        // nodes and tangents stay in step.
        if (AppendNode(C.m_points[j].x, C.m_points[j].y, C.GetSegment(j - 1).scale, false) >= 0)
            m_tangents.back() = C.m_tangents[static_cast<size_t>(j)];
    }
    m_bTangentsFixed = 1;
    if (reversed)
        ReversePoints();
    m_bOffsetMode = offsetMode;
    if (offsetMode)
        m_fOffsetEnd = next->m_fOffsetEnd;
    m_bComputed = 0;
    RecomputeSpline();
    if (reversed)
        ReversePoints();
    if (!IsFinite()) {
        RestoreShape(shape);
        m_bOffsetMode = offsetMode;
        return false;
    }
    return true;
}
