#include "pieces/DrawDart.h"

#include "File.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <cmath>
#include <memory>

namespace {

struct Vec {
    double x = 0.0, y = 0.0;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Length(Vec a) { return std::hypot(a.x, a.y); }

bool Unit(Vec a, Vec* out)
{
    const double len = Length(a);
    if (!(len > 1e-9) || !std::isfinite(len))
        return false;
    *out = {a.x / len, a.y / len};
    return true;
}

Vec VecOf(const CDrawObj* e, int i)
{
    return {e->GetPointX(i), e->GetPointY(i)};
}

// The first and last point of a line-like entity.
bool Ends(const CDrawObj* e, Vec* first, Vec* last)
{
    const int n = e ? e->GetPointCount() : 0;
    if (n < 2)
        return false;
    *first = VecOf(e, 0);
    *last = VecOf(e, n - 1);
    return std::isfinite(first->x) && std::isfinite(first->y) && std::isfinite(last->x) && std::isfinite(last->y);
}

// The unit direction in which the entity runs into its end nearer p and on beyond it.
bool DirectionIntoEnd(const CDrawObj* e, Vec p, Vec* dir)
{
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(e);
    Vec first, last;
    if (!line || !Ends(e, &first, &last))
        return false;
    const bool atLast = Length(last - p) <= Length(first - p);
    const Vec end = atLast ? last : first;
    CDrawLine tangent;
    if (line->GetTangentLineAt(static_cast<float>(end.x), static_cast<float>(end.y), &tangent)) {
        const Vec travel = VecOf(&tangent, 1) - VecOf(&tangent, 0);
        if (Unit(atLast ? travel : -1.0 * travel, dir))
            return true;
    }
    // Without a tangent: the last stretch of the entity's polyline.
    CPointList pts;
    line->CollectPoints(1.0f, &pts, 0);
    const int n = pts.GetSize();
    if (n < 2)
        return false;
    const Vec a{pts[atLast ? n - 2 : 1].x, pts[atLast ? n - 2 : 1].y};
    const Vec b{pts[atLast ? n - 1 : 0].x, pts[atLast ? n - 1 : 0].y};
    return Unit(b - a, dir);
}

// The crossing of the ray from p along r with the ray from a along f, ahead on both; false when
// they are parallel, meet behind either start or farther than a construction ray reaches.
bool RayCrossing(Vec p, Vec r, Vec a, Vec f, Vec* out)
{
    const double den = Cross(r, f);
    if (std::fabs(den) < 1e-9)
        return false;
    const double t = Cross(a - p, f) / den;
    const double s = Cross(a - p, r) / den;
    constexpr double kReach = 10000.0;
    if (!(t > 0.0) || !(s > 0.0) || t > kReach || s > kReach)
        return false;
    *out = p + t * r;
    return true;
}

void TakePen(CDrawObj* to, const CDrawObj* from)
{
    to->m_crColor = from->m_crColor;
    to->m_nLineStyle = from->m_nLineStyle;
    to->m_nLineWeight = from->m_nLineWeight;
}

} // namespace

CDrawDart::CDrawDart()
{
    m_dwType |= DOT_DART;
    m_dwState = DOS_VALID;
}

CDrawDart::CDrawDart(const CDrawDart& src)
    : CDrawObj(src),
      m_bCurvedLegs(src.m_bCurvedLegs),
      m_bCapped(src.m_bCapped),
      m_bReserved1(src.m_bReserved1),
      m_bReserved2(src.m_bReserved2),
      m_dwReserved1(src.m_dwReserved1),
      m_dwReserved2(src.m_dwReserved2)
{
    m_dwType |= DOT_DART;
}

CDrawDart::CDrawDart(CFile* file) : CDrawObj(file)
{
    LoadOwnPart(file);
}

CDrawDart::~CDrawDart() = default;

void CDrawDart::LoadOwnPart(CFile* file)
{
    m_bCapped = file->ReadU8();
    m_bReserved1 = file->ReadU8();
    m_bReserved2 = file->ReadU8();
    m_dwReserved1 = file->ReadU32();
    m_dwReserved2 = file->ReadU32();
    m_bCurvedLegs = file->ReadU8();
}

void CDrawDart::Load(CFile* file)
{
    CDrawDart loaded = ReadWhole<CDrawDart>(file);
    TakeBaseRecord(loaded);
    m_bCurvedLegs = loaded.m_bCurvedLegs;
    m_bCapped = loaded.m_bCapped;
    m_bReserved1 = loaded.m_bReserved1;
    m_bReserved2 = loaded.m_bReserved2;
    m_dwReserved1 = loaded.m_dwReserved1;
    m_dwReserved2 = loaded.m_dwReserved2;
}

void CDrawDart::Save(CFile* file, bool withType)
{
    if (withType)
        file->WriteU32(m_dwType);
    CDrawObj::Save(file, false);
    file->WriteU8(m_bCapped);
    file->WriteU8(m_bReserved1);
    file->WriteU8(m_bReserved2);
    file->WriteU32(m_dwReserved1);
    file->WriteU32(m_dwReserved2);
    file->WriteU8(m_bCurvedLegs);
}

// ---------------------------------------------------------------------------------------------
// The cap

bool CDrawDart::BuildCap(CDrawPoly* edge, CDrawPoly* legs, int side, CDrawObj** cap)
{
    if (!(m_dwState & DOS_VALID) || !edge || !legs || !cap || (side != 0 && side != 1) || legs->GetChildCount() != 2)
        return false;

    // The mouth p0, p1 and the apex, the far end of leg 0.
    Vec p0, p1, l0a, l0b;
    if (!Ends(legs, &p0, &p1) || !Ends(legs->GetChild(0), &l0a, &l0b))
        return false;
    const Vec apex = Length(l0a - p0) > Length(l0b - p0) ? l0a : l0b;

    // The member of the edge that spans the mouth, and its neighbour on the side pressed to.
    const CDrawPoint m0(static_cast<float>(p0.x), static_cast<float>(p0.y));
    const CDrawPoint m1(static_cast<float>(p1.x), static_cast<float>(p1.y));
    int mouth = -1;
    for (int i = 0; i < edge->GetChildCount() && mouth < 0; ++i) {
        const CDrawLineBase* member = dynamic_cast<const CDrawLineBase*>(edge->GetChild(i));
        if (member && member->HasEndsAt(m0, m1))
            mouth = i;
    }
    const int neighbour = side == 0 ? mouth - 1 : mouth + 1;
    if (mouth < 0 || neighbour < 0 || neighbour >= edge->GetChildCount())
        return false;
    CDrawObj* old = edge->GetChild(mouth);
    // An open dart's legs chain leaves the edge for its caller to keep; anything else in the
    // mouth of an open dart would be left without an owner.
    if (!m_bCapped && old != legs)
        return false;

    // The fold of the sewn dart: the bisector of the legs at the apex.
    Vec toP0, toP1, fold;
    if (!Unit(p0 - apex, &toP0) || !Unit(p1 - apex, &toP1) || !Unit(toP0 + toP1, &fold))
        return false;

    // The edge on the side pressed to, mirrored about the leg on that side, from the mouth point
    // to the fold.
    const Vec start = side == 0 ? p0 : p1;
    const CDrawObj* leg = legs->GetChild(side);
    Vec into, legDir;
    if (!DirectionIntoEnd(edge->GetChild(neighbour), start, &into) || !DirectionIntoEnd(leg, start, &legDir))
        return false;
    const Vec ray = into - 2.0 * Dot(into, legDir) * legDir;
    Vec peak;
    if (!RayCrossing(start, ray, apex, fold, &peak))
        return false;

    const float x0 = static_cast<float>(p0.x), y0 = static_cast<float>(p0.y);
    const float x1 = static_cast<float>(p1.x), y1 = static_cast<float>(p1.y);
    const float px = static_cast<float>(peak.x), py = static_cast<float>(peak.y);

    // A capped dart's cap of two straight lines is reshaped where it stands, so that whatever
    // refers to it keeps doing so.
    CDrawPoly* oldChain = m_bCapped ? dynamic_cast<CDrawPoly*>(old) : nullptr;
    if (oldChain && oldChain->GetChildCount() == 2) {
        CDrawLine* a = dynamic_cast<CDrawLine*>(oldChain->GetChild(0));
        CDrawLine* b = dynamic_cast<CDrawLine*>(oldChain->GetChild(1));
        Vec first, last;
        auto plain = [](const CDrawLine* l) {
            return l && !(l->m_dwType & (DOT_GRAINLINE | DOT_DIRECTIONLINE | DOT_DIMENSION));
        };
        if (plain(a) && plain(b) && Ends(oldChain, &first, &last)) {
            if (Length(first - p0) <= Length(first - p1)) {
                a->SetLine(x0, y0, px, py);
                b->SetLine(px, py, x1, y1);
            } else {
                a->SetLine(x1, y1, px, py);
                b->SetLine(px, py, x0, y0);
            }
            oldChain->m_dwType |= DOT_CHAINMEMBER;
            m_bCapped = 1;
            *cap = oldChain;
            return true;
        }
    }

    auto chain = std::make_unique<CDrawPoly>();
    auto first = std::make_unique<CDrawLine>(x0, y0, px, py);
    auto second = std::make_unique<CDrawLine>(px, py, x1, y1);
    TakePen(chain.get(), old);
    TakePen(first.get(), old);
    TakePen(second.get(), old);
    if (chain->AddChild(first.get()) < 0)
        return false;
    first.release();
    if (chain->AddChild(second.get()) < 0)
        return false;
    second.release();
    chain->m_dwType |= DOT_CHAINMEMBER;

    if (m_bCapped)
        edge->ReplaceChild(mouth, chain.get(), false);
    else
        edge->SetChild(mouth, chain.get());
    m_bCapped = 1;
    *cap = chain.release();
    return true;
}

bool CDrawDart::RebuildCap(CDrawPoly* edge, CDrawPoly* legs, int side, CDrawObj** cap, int /*option*/)
{
    return BuildCap(edge, legs, side, cap);
}
