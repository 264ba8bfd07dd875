// The straight line's constructions of new shapes: a curve bent from the line towards a point,
// the bisector of the corner with another line, the corner cut and the fillet.
#include "lines/DrawLine.h"

#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

bool HasPoint(const CDrawObj* obj)
{
    return obj != nullptr && obj->GetPointCount() >= 1;
}

// Hands the entity to out; one out does not take is deleted.
void Hand(CDrawComposite* out, CDrawObj* entity)
{
    out->AddChild(entity);
    if (out->FindChild(entity) < 0)
        delete entity;
}

// The point of the points nearest to (x, y) (the first of equally near ones).
FloatPoint Nearest(const CPointList& points, float x, float y)
{
    int best = 0;
    double d = DBL_MAX;
    for (int i = 0; i < points.GetSize(); ++i) {
        const double di = Distance(points[i].x, points[i].y, x, y);
        if (di < d) {
            d = di;
            best = i;
        }
    }
    return points[best];
}

} // namespace

// ---------------------------------------------------------------------------------------------
// A curve from the line

bool CDrawLine::BuildCurveWith(const CDrawObj* pull, CDrawCurve* out, int mode) const
{
    if (out == nullptr || !HasPoint(pull) || !(m_dwState & DOS_VALID))
        return false;
    const float x0 = GetPointX(0), y0 = GetPointY(0);
    const float x1 = GetPointX(1), y1 = GetPointY(1);
    const FloatPoint p = FirstPointOf(pull);
    const float h = 0.618f * GetLength(nullptr, false);
    const float d0 = static_cast<float>(Distance(p.x, p.y, x0, y0));
    const float d1 = static_cast<float>(Distance(p.x, p.y, x1, y1));
    const float dp = GetLengthToXY(p.x, p.y, false);
    if (!(d0 >= 1.0f && d1 >= 1.0f && h >= 1.0f && dp >= 1.0f))
        return false;

    out->RemoveAllPoints();
    out->AppendNode(x0, y0, 1.0f, true);
    switch (mode) {
    case 0: {
        if (d0 <= d1 + 0.1f * h && d1 <= d0 + 0.1f * h) {
            out->AppendNode(p.x, p.y, 1.0f, true);
        } else {
            // Nearer one end: two more nodes, three tenths of the way from the pull point to the
            // ends, keep the bend round.
            out->AppendNode(0.7f * p.x + 0.3f * x0, 0.7f * p.y + 0.3f * y0, 1.0f, true);
            out->AppendNode(p.x, p.y, 1.0f, true);
            out->AppendNode(0.7f * p.x + 0.3f * x1, 0.7f * p.y + 0.3f * y1, 1.0f, true);
        }
        out->AppendNode(x1, y1, 1.0f, true);
        const double alpha = std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0);
        const float c = static_cast<float>(std::cos(alpha)), s = static_cast<float>(std::sin(alpha));
        out->m_tangents.front() = {d0 / h * c, d0 / h * s};
        out->m_tangents.back() = {d1 / h * c, d1 / h * s};
        out->m_bComputed = 0;
        out->m_bTangentsFixed = 0;
        out->RecomputeSpline();
        return true;
    }
    case 1:
        out->AppendNode(p.x, p.y, 1.0f, true);
        out->AppendNode(x1, y1, 1.0f, true);
        return true;
    case 2: {
        out->AppendNode(x1, y1, 1.0f, true);
        const float C = static_cast<float>(Distance(x0, y0, x1, y1));
        out->m_tangents.front() = {3.0f * (p.x - x0) / C, 3.0f * (p.y - y0) / C};
        out->m_tangents.back() = {3.0f * (x1 - p.x) / C, 3.0f * (y1 - p.y) / C};
        out->m_bTangentsFixed = 1;
        out->m_bComputed = 0;
        out->m_dwState |= DOS_VALID;
        out->RecomputeSpline();
        return true;
    }
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Bisector, corner cut and fillet

bool CDrawLine::MakeBisectorLine(const CDrawObj* other, CDrawLine* out, float len, const CDrawObj* pickA,
                                 const CDrawObj* pickB) const
{
    if (out == nullptr || !HasPoint(pickA) || !HasPoint(pickB) || !std::isfinite(len))
        return false;
    CPointList crossing;
    GetIntersections(other, &crossing, 3);
    if (crossing.IsEmpty())
        return false;
    const FloatPoint P = crossing[0];
    // Halfway between the two directions: the sum of their unit vectors, which is right also
    // where the two angles lie either side of the half turn.
    const FloatPoint a = FirstPointOf(pickA), b = FirstPointOf(pickB);
    const double la = Distance(P.x, P.y, a.x, a.y), lb = Distance(P.x, P.y, b.x, b.y);
    if (!(la > 0.0) || !(lb > 0.0))
        return false;
    const double sx = (a.x - P.x) / la + (b.x - P.x) / lb;
    const double sy = (a.y - P.y) / la + (b.y - P.y) / lb;
    if (std::sqrt(sx * sx + sy * sy) < 1e-9)
        return false;
    const double am = std::atan2(sy, sx);
    out->SetPoint(0, P.x, P.y);
    out->SetPoint(1, static_cast<float>(P.x + len * std::cos(am)), static_cast<float>(P.y + len * std::sin(am)));
    return true;
}

bool CDrawLine::CutCorner(float d1, const CDrawObj* other, float d2, CDrawComposite* out) const
{
    if (out == nullptr || other == nullptr || !(other->m_dwType & DOT_LINE))
        return false;
    const CDrawLine* line = dynamic_cast<const CDrawLine*>(other);
    if (line == nullptr || !(d1 >= 0.0f) || !(d2 >= 0.0f))
        return false;
    CPointList crossing;
    GetIntersections(line, &crossing, 3);
    if (crossing.IsEmpty())
        return false;
    const FloatPoint P = crossing[0];
    // The end of a line farther from the corner.
    auto farEnd = [&](const CDrawLine* l) {
        const bool endNearer =
            Distance(l->GetPointX(1), l->GetPointY(1), P.x, P.y) < Distance(l->GetPointX(0), l->GetPointY(0), P.x, P.y);
        const int i = endNearer ? 0 : 1;
        return FloatPoint{l->GetPointX(i), l->GetPointY(i)};
    };
    const FloatPoint A = farEnd(this), B = farEnd(line);
    // The point at distance d from the corner towards the far end; false past that end.
    auto cut = [&](FloatPoint end, float d, FloatPoint* q) {
        const CDrawLine leg(P.x, P.y, end.x, end.y);
        CPointList at;
        if (!leg.PointsAtDistance(d, &at, nullptr) || at.IsEmpty())
            return false;
        *q = at[0];
        return true;
    };
    FloatPoint Q1, Q2;
    if (!cut(A, d1, &Q1) || !cut(B, d2, &Q2))
        return false;
    Hand(out, new CDrawLine(A.x, A.y, Q1.x, Q1.y));
    Hand(out, new CDrawLine(Q1.x, Q1.y, Q2.x, Q2.y));
    Hand(out, new CDrawLine(Q2.x, Q2.y, B.x, B.y));
    return true;
}

bool CDrawLine::BuildTransitionWith(const CDrawObj* pickA, const CDrawObj* other, const CDrawObj* pickB, float radius,
                                    bool keepLines, CDrawComposite* out) const
{
    if (out == nullptr || other == nullptr || !HasPoint(pickA) || !HasPoint(pickB) || !(radius >= 1.0f))
        return false;
    const FloatPoint a = FirstPointOf(pickA), b = FirstPointOf(pickB);

    if (other->m_dwType & DOT_LINE) {
        const CDrawLine* line = dynamic_cast<const CDrawLine*>(other);
        if (line == nullptr)
            return false;
        CDrawLine bisector;
        if (!MakeBisectorLine(line, &bisector, 100.0f, pickA, pickB))
            return false;
        const FloatPoint P{bisector.GetPointX(0), bisector.GetPointY(0)};
        const double aA = std::atan2(static_cast<double>(P.y) - a.y, static_cast<double>(P.x) - a.x);
        const double aB = std::atan2(static_cast<double>(P.y) - b.y, static_cast<double>(P.x) - b.x);
        double theta = std::fabs(aA - aB) / 2.0;
        if (theta > CDrawArc::kPi / 2.0)
            theta = CDrawArc::kPi - theta;
        if (theta < 0.01)
            return false;
        const float toCentre = static_cast<float>(radius / std::sin(theta));
        bisector.SetLength(toCentre);
        const FloatPoint C{bisector.GetPointX(1), bisector.GetPointY(1)};
        CPointList f1, f2;
        if (!GetFootOfPerpendicular(C.x, C.y, &f1) || !line->GetFootOfPerpendicular(C.x, C.y, &f2))
            return false;
        const FloatPoint T1 = f1[0], T2 = f2[0];
        bisector.SetLength(toCentre - radius);
        const FloatPoint M{bisector.GetPointX(1), bisector.GetPointY(1)};

        // A line reaching the tangent point: cut back to it, or (when the tangent point lies
        // beyond the line) a new line from the far end to it.
        auto piece = [&](const CDrawLine* l, FloatPoint T) -> CDrawLine* {
            const FloatPoint e0{l->GetPointX(0), l->GetPointY(0)}, e1{l->GetPointX(1), l->GetPointY(1)};
            const bool alongX = std::fabs(e1.x - e0.x) > std::fabs(e1.y - e0.y);
            const float v = alongX ? T.x : T.y;
            const float v0 = alongX ? e0.x : e0.y, v1 = alongX ? e1.x : e1.y;
            const bool outside = v < std::min(v0, v1) || v > std::max(v0, v1);
            const double dist0 = Distance(e0.x, e0.y, T.x, T.y), dist1 = Distance(e1.x, e1.y, T.x, T.y);
            if (outside) {
                const FloatPoint far = dist0 > dist1 ? e0 : e1;
                return new CDrawLine(far.x, far.y, T.x, T.y);
            }
            CDrawLine* copy = new CDrawLine(*l);
            if (!keepLines) {
                const bool startAtCorner = Distance(e0.x, e0.y, P.x, P.y) < Distance(e1.x, e1.y, P.x, P.y);
                copy->SetPoint(startAtCorner ? 0 : 1, T.x, T.y);
            }
            return copy;
        };
        CDrawLine* mine = piece(this, T1);
        CDrawLine* theirs = piece(line, T2);
        Hand(out, mine);
        Hand(out, new CDrawArc(T1.x, T1.y, M.x, M.y, T2.x, T2.y));
        Hand(out, theirs);
        return true;
    }

    if (other->m_dwType & DOT_CURVE) {
        const CDrawCurve* curve = dynamic_cast<const CDrawCurve*>(other);
        if (curve == nullptr)
            return false;
        CPointList crossings;
        GetIntersections(curve, &crossings, 0);
        if (crossings.IsEmpty())
            return false;
        const FloatPoint Q = Nearest(crossings, a.x, a.y);
        CDrawLine linePiece(Q.x, Q.y, a.x, a.y);

        // The curve's piece from the corner on towards pickB.
        CDrawComposite pieces;
        CPointList at;
        at.AddPointIfApart(Q.x, Q.y, 0.0f);
        curve->SplitAtPoints(&at, &pieces);
        CDrawCurve* curvePiece = nullptr;
        for (int i = 0; i < pieces.GetChildCount() && curvePiece == nullptr; ++i) {
            float hx = b.x, hy = b.y;
            if (pieces.GetChild(i) != nullptr && pieces.GetChild(i)->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu) != nullptr)
                curvePiece = dynamic_cast<CDrawCurve*>(pieces.GetChild(i));
        }
        if (curvePiece == nullptr)
            return false;
        if (std::fabs(curvePiece->GetPointX(0) - Q.x) >= 1.0f || std::fabs(curvePiece->GetPointY(0) - Q.y) >= 1.0f)
            curvePiece->ReversePoints();

        // Both moved by the radius towards the fillet's side: the side of the line piece on
        // which the curve's pick lies.
        const int side = linePiece.GetSideOfPoint(b.x, b.y);
        const float r = side == 1 ? radius : -radius;
        if (!curvePiece->OffsetParallel(-r, -r, 0, 0) || !linePiece.OffsetParallel(r, r, 0, 0))
            return false;
        CPointList centre;
        linePiece.GetIntersections(curvePiece, &centre, 0);
        if (centre.IsEmpty())
            return false;
        const FloatPoint C = centre[0];
        CPointList f1, f2;
        if (!GetFootOfPerpendicular(C.x, C.y, &f1) || !curve->GetFootOfPerpendicular(C.x, C.y, &f2) || f2.IsEmpty())
            return false;
        const FloatPoint T1 = f1[0], T2 = Nearest(f2, C.x, C.y);
        const double toQ = Distance(C.x, C.y, Q.x, Q.y);
        if (!(toQ > 0.0))
            return false;
        const FloatPoint M{static_cast<float>(C.x + radius * (Q.x - C.x) / toQ),
                           static_cast<float>(C.y + radius * (Q.y - C.y) / toQ)};
        Hand(out, new CDrawLine(*this));
        Hand(out, new CDrawArc(T1.x, T1.y, M.x, M.y, T2.x, T2.y));
        Hand(out, new CDrawCurve(*curve));
        return true;
    }
    return false;
}
