#include "pieces/DartShape.h"

#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"

#include <cmath>
#include <numbers>

namespace dart_shape_detail {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

FloatPoint Mid(FloatPoint a, FloatPoint b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

FloatPoint Along(FloatPoint from, FloatPoint unit, float d)
{
    return {from.x + unit.x * d, from.y + unit.y * d};
}

bool UnitVector(FloatPoint from, FloatPoint to, FloatPoint* out)
{
    const float d = Dist(from, to);
    if (!(d > 0.0f))
        return false;
    *out = {(to.x - from.x) / d, (to.y - from.y) / d};
    return true;
}

double Normalised(double a)
{
    return a < 0.0 ? a + kTwoPi : a;
}

// The turn that takes direction a0 to the bisector of a0 and a1: half of the smaller angle between
// them, signed. (Half the plain difference of two angles in [0, 2π) is the outer bisector when the
// two directions lie on both sides of angle 0.)
double HalfTurn(double a0, double a1)
{
    double d = Normalised(a1) - Normalised(a0);
    if (d > std::numbers::pi)
        d -= kTwoPi;
    else if (d < -std::numbers::pi)
        d += kTwoPi;
    return d * 0.5;
}

void PlaceHoleOnLines(DartShape& s, float h)
{
    if (h < 0.0f) {
        s.hole = -1;
        return;
    }
    if (h == 0.0f) {
        s.hole = 0;
        return;
    }
    const double a0 = Direction(s.tip, s.a);
    const double a1 = Direction(s.tip, s.b);
    const double angle = a0 + HalfTurn(a0, a1);
    if (!(Dist(s.tip, s.a) > h)) {
        s.hole = 2;
        return;
    }
    s.hole = 1;
    s.holeCentre = {s.tip.x + static_cast<float>(std::cos(angle) * h),
                    s.tip.y + static_cast<float>(std::sin(angle) * h)};
}

// The hole on legs kept as they stand: the working entities from the tip are the lines T→A and
// T→B for a pleated dart, else leg 0 reversed and leg 1; the first turned onto the bisector of
// their directions at the tip, the hole at length h along it.
void PlaceHoleOnLegs(DartShape& s, float h, const CDrawObj* leg0, const CDrawObj* leg1)
{
    if (h <= 0.0f || (leg0->m_dwType & DOT_POLY)) {
        PlaceHoleOnLines(s, h);
        return;
    }
    std::unique_ptr<CDrawObj> w0(CloneObject(leg0));
    auto* line0 = dynamic_cast<CDrawLineBase*>(w0.get());
    const auto* line1 = dynamic_cast<const CDrawLineBase*>(leg1);
    if (!line0 || !line1) {
        s.hole = -1;
        return;
    }
    w0->ReversePoints();
    const double a0 = line0->GetEndAngle(0);
    const double a1 = line1->GetEndAngle(0);
    w0->Rotate(s.tip.x, s.tip.y, static_cast<float>(HalfTurn(a0, a1)));
    FloatPoint at{};
    if (!(line0->GetLength(nullptr, false) > h) || !line0->FirstPointAtLength(h, &at)) {
        s.hole = 2;
        return;
    }
    s.hole = 1;
    s.holeCentre = at;
}

CDrawLineBase* AsLineBase(CDrawObj* e)
{
    return dynamic_cast<CDrawLineBase*>(e);
}

float WholeLength(const CDrawObj* e)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    return line ? line->GetLength(nullptr, false) : 0.0f;
}

// A neighbouring edge element follows the dart's edge end it touches (within 1.0): the first of
// point 0 at A, last point at A, point 0 at B, last point at B.
void FollowEnd(CDrawObj* e, FloatPoint a, FloatPoint b, FloatPoint newA, FloatPoint newB)
{
    CDrawLineBase* line = AsLineBase(e);
    if (!line || e->GetPointCount() < 1)
        return;
    const int last = LastIndex(e);
    if (Dist(First(e), a) < 1.0f)
        line->SetEndPoint(0, newA.x, newA.y);
    else if (Dist(Last(e), a) < 1.0f)
        line->SetEndPoint(last, newA.x, newA.y);
    else if (Dist(First(e), b) < 1.0f)
        line->SetEndPoint(0, newB.x, newB.y);
    else if (Dist(Last(e), b) < 1.0f)
        line->SetEndPoint(last, newB.x, newB.y);
}

} // namespace dart_shape_detail

const char* DartShapeMessage(DartShapeStatus status)
{
    using namespace dart_shape_detail;
    switch (status) {
    case DSS_WIDTH_TOO_SMALL:
        return "省宽太小,请重新输入...";
    case DSS_WIDTH_TOO_LARGE:
        return "省宽太大,超出边界，请重新输入...";
    case DSS_LENGTH_TOO_SMALL:
        return "省长太小,请重新输入...";
    case DSS_LENGTH_BELOW_PLEAT:
        return "省长小于褶裥量,请重新输入...";
    case DSS_PLEAT_NO_TIP:
        return "省长太小，或者褶裥量太大，请重新输入...";
    case DSS_NO_TIP:
        return "省长太小，请重新输入...";
    default:
        return "";
    }
}

int EqualCirclesMeet(FloatPoint c1, FloatPoint c2, float r, FloatPoint* p1, FloatPoint* p2)
{
    using namespace dart_shape_detail;
    const double dx = static_cast<double>(c2.x) - c1.x, dy = static_cast<double>(c2.y) - c1.y;
    const double d = std::hypot(dx, dy);
    const double half = d * 0.5;
    if (!(d > 0.0))
        return 1;
    if (half > r)
        return 0;
    if (std::fabs(half - r) <= d * 1e-6)
        return 1;
    const double k = std::sqrt(static_cast<double>(r) * r - half * half);
    const double mx = c1.x + dx * 0.5, my = c1.y + dy * 0.5;
    const double nx = -dy / d, ny = dx / d;
    *p1 = {static_cast<float>(mx + nx * k), static_cast<float>(my + ny * k)};
    *p2 = {static_cast<float>(mx - nx * k), static_cast<float>(my - ny * k)};
    return 2;
}

DartShape ComputeDartShape(const DartShapeParams& params, const CDrawPoly& legs, const DartShapeOptions& options)
{
    using namespace dart_shape_detail;
    DartShape s;
    s.holeRadius = options.holeRadius;
    if (legs.GetChildCount() < 2 || !legs.GetChild(0) || !legs.GetChild(1))
        return s;
    const CDrawObj* leg0 = legs.GetChild(0);
    const CDrawObj* leg1 = legs.GetChild(1);
    if (leg0->GetPointCount() < 1 || leg1->GetPointCount() < 1)
        return s;
    const FloatPoint A = First(leg0), T = First(leg1), B = Last(leg1);
    const float w = params.width, L = params.length, p = params.pleat, h = params.holeToTip;
    if (!std::isfinite(w) || !std::isfinite(L) || !std::isfinite(p) || !std::isfinite(h))
        return s;

    if (options.keepLegs) {
        s.status = DSS_OK;
        s.a = A;
        s.tip = T;
        s.b = B;
        PlaceHoleOnLegs(s, h, leg0, leg1);
        return s;
    }

    const float w0 = Dist(A, B);
    if (w < 3.0f) {
        s.status = DSS_WIDTH_TOO_SMALL;
        return s;
    }
    if (options.checkEdges && (w >= w0 / 2 + options.lengthBefore || w >= w0 / 2 + options.lengthAfter)) {
        s.status = DSS_WIDTH_TOO_LARGE;
        return s;
    }
    if (L < 5.0f) {
        s.status = DSS_LENGTH_TOO_SMALL;
        return s;
    }
    if (L < p) {
        s.status = DSS_LENGTH_BELOW_PLEAT;
        return s;
    }
    if (p < 0.0f && !options.negativePleatAsPlain)
        return s;

    const FloatPoint M = Mid(A, B);
    FloatPoint e{}, u{};
    if (!UnitVector(M, A, &e) || !UnitVector(M, T, &u))
        return s;
    s.a = Along(M, e, w / 2);
    s.b = Along(M, e, -w / 2);
    FloatPoint p1{}, p2{};
    if (p > 0.0f) {
        s.pleated = true;
        s.pa = Along(s.a, u, p);
        s.pb = Along(s.b, u, p);
        if (p == L) {
            s.tip = Mid(s.pa, s.pb);
        } else {
            const int n = EqualCirclesMeet(s.pa, s.pb, L - p, &p1, &p2);
            if (n != 2) {
                s.status = n == 0 ? DSS_PLEAT_NO_TIP : DSS_SILENT;
                return s;
            }
            s.tip = Dist(p1, M) > Dist(p2, M) ? p1 : p2;
        }
    } else {
        const int n = EqualCirclesMeet(s.a, s.b, L, &p1, &p2);
        if (n != 2) {
            s.status = n == 0 ? DSS_NO_TIP : DSS_SILENT;
            return s;
        }
        s.tip = Dist(p2, T) < Dist(p1, T) ? p2 : p1;
    }
    s.status = DSS_OK;
    s.reshaped = true;
    PlaceHoleOnLines(s, h);
    return s;
}

std::unique_ptr<CDrawObj> BuildDartLeg(const DartShape& s, int which)
{
    using namespace dart_shape_detail;
    if (!s.reshaped)
        return nullptr;
    if (!s.pleated)
        return which == 0 ? std::make_unique<CDrawLine>(s.a.x, s.a.y, s.tip.x, s.tip.y)
                          : std::make_unique<CDrawLine>(s.tip.x, s.tip.y, s.b.x, s.b.y);
    auto chain = std::make_unique<CDrawPoly>();
    if (which == 0) {
        chain->CDrawComposite::AddChild(new CDrawLine(s.a.x, s.a.y, s.pa.x, s.pa.y));
        chain->CDrawComposite::AddChild(new CDrawLine(s.pa.x, s.pa.y, s.tip.x, s.tip.y));
    } else {
        chain->CDrawComposite::AddChild(new CDrawLine(s.tip.x, s.tip.y, s.pb.x, s.pb.y));
        chain->CDrawComposite::AddChild(new CDrawLine(s.pb.x, s.pb.y, s.b.x, s.b.y));
    }
    return chain;
}

std::unique_ptr<CDrawObj> BuildDartHole(const DartShape& s)
{
    using namespace dart_shape_detail;
    if (s.hole != 1)
        return nullptr;
    return std::make_unique<CDrawArc>(s.holeCentre.x, s.holeCentre.y, s.holeRadius, 0.0f, static_cast<float>(kTwoPi));
}

DartShapeStatus ReshapeDartInPiece(const DartShapeParams& params, const CDrawPoly* curvedLegs, bool* holeTooFar)
{
    using namespace dart_shape_detail;
    if (holeTooFar)
        *holeTooFar = false;
    CDrawPiece* piece = params.piece;
    CDrawDart* dart = params.dart;
    if (!piece || !dart)
        return DSS_OK;
    auto* legs = dynamic_cast<CDrawPoly*>(piece->GetDartSidePartner(dart));
    CDrawObj* cap = piece->GetDartCapPartner(dart);
    auto* edge = dynamic_cast<CDrawPoly*>(piece->GetDartEdgePartner(dart));
    if (!legs || !edge || legs->GetChildCount() < 2)
        return DSS_OK;
    const int count = edge->GetChildCount();
    const int i = edge->FindChild(cap ? cap : legs);
    if (count == 0 || i <= 0 || i >= count - 1)
        return DSS_OK;
    float before = 0.0f, after = 0.0f;
    for (int k = 0; k < i; ++k)
        before += WholeLength(edge->GetChild(k));
    for (int k = i + 1; k < count; ++k)
        after += WholeLength(edge->GetChild(k));

    const FloatPoint A = First(legs->GetChild(0)), T = First(legs->GetChild(1)), B = Last(legs->GetChild(1));
    bool keep = false;
    if (params.curvedToStraight) {
        if (legs->GetChild(0)->m_dwType & DOT_CURVE) {
            legs->RemoveAllPoints();
            legs->CDrawComposite::AddChild(new CDrawLine(A.x, A.y, T.x, T.y));
            legs->CDrawComposite::AddChild(new CDrawLine(T.x, T.y, B.x, B.y));
            dart->m_bCurvedLegs = 0;
        }
    } else if (curvedLegs && curvedLegs->GetChildCount() >= 2) {
        // Clones: the saved legs stay whole for a later pass and for their owner.
        legs->RemoveAllPoints();
        for (int k = 0; k < 2; ++k)
            legs->CDrawComposite::AddChild(CloneObject(curvedLegs->GetChild(k)));
        keep = true;
    }

    DartShapeOptions options;
    options.checkEdges = true;
    options.lengthBefore = before;
    options.lengthAfter = after;
    options.holeRadius = 1.0f;
    options.keepLegs = keep;
    const DartShape s = ComputeDartShape(params, *legs, options);
    if (s.status != DSS_OK)
        return s.status;

    if (s.reshaped) {
        const FloatPoint a = First(legs->GetChild(0)), b = Last(legs->GetChild(1));
        FollowEnd(edge->GetChild(i - 1), a, b, s.a, s.b);
        FollowEnd(edge->GetChild(i + 1), a, b, s.a, s.b);
        std::unique_ptr<CDrawObj> leg0 = BuildDartLeg(s, 0), leg1 = BuildDartLeg(s, 1);
        legs->RemoveAllPoints();
        legs->CDrawComposite::AddChild(leg0.release());
        legs->CDrawComposite::AddChild(leg1.release());
    }

    if (s.hole == 1) {
        std::unique_ptr<CDrawObj> hole = BuildDartHole(s);
        if (piece->SetDartPunchHole(dart, hole.get()))
            hole.release();
    } else if (s.hole == 0)
        piece->RemoveDartPunchHole(dart);
    else if (s.hole == 2 && holeTooFar)
        *holeTooFar = true;

    if (cap) {
        if (auto* capLine = AsLineBase(cap)) {
            capLine->SetEndPoint(0, s.a.x, s.a.y);
            capLine->SetEndPoint(LastIndex(cap), s.b.x, s.b.y);
        }
    }
    if (params.cap) {
        const FloatPoint fold = params.capDirection == 0 ? s.a : s.b;
        const CDrawPoint click(fold.x, fold.y);
        piece->MakeDartCapEx(dart, &click, 1);
    } else if (cap) {
        piece->RemoveDartCap(dart);
    }
    return DSS_OK;
}
