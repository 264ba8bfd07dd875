// Moving a share of a dart's opening to where a move line leaves the outline (the ratio split): the
// outline between the dart and that place turns about the transfer centre, the old dart narrows or
// closes, and a new dart opens in the gap.
#include "base/BaseHelpers.h"
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceMemberTools.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawDart.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using piece_member_tools::AppendFlattened;

bool HitAt(CDrawObj* e, FloatPoint p)
{
    float x = p.x, y = p.y;
    return e && e->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu) != nullptr;
}

// Takes every relation row naming e out of the table, and e out of the feature block.
void ForgetEntity(CDrawPiece* piece, const CDrawObj* e)
{
    if (piece->m_pFeatures)
        std::erase(piece->m_pFeatures->m_children, e);
    if (!piece->m_pRelations)
        return;
    for (int i = piece->m_pRelations->GetCount() - 1; i >= 0; --i) {
        CDrawObj *a = nullptr, *b = nullptr;
        piece->m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
        if (a == e || b == e)
            piece->m_pRelations->RemoveAt(i);
    }
}

} // namespace

bool CDrawPiece::SplitDartAtLine(CDrawDart* dart, const CDrawPoint* centre, const CDrawObj* moveLine, float angle,
                                 float remaining)
{
    if (!dart || !centre || !moveLine || !m_pOutline || !AsLine(moveLine))
        return false;
    std::unique_ptr<CDrawObj> l(CloneObject(moveLine));
    CDrawLineBase* line = AsLine(l.get());
    if (!line)
        return false;
    NumberParts();
    // The dart must be whole (its legs inside its edge, with a member on each side) before
    // anything changes.
    {
        auto* d = dynamic_cast<CDrawPoly*>(GetDartEdgePartner(dart));
        auto* g = dynamic_cast<CDrawPoly*>(GetDartSidePartner(dart));
        const int j = d && g ? d->FindChild(g) : -1;
        if (j < 1 || j + 1 >= d->GetChildCount() || g->GetChildCount() < 2)
            return false;
    }
    auto* legs = static_cast<CDrawPoly*>(GetDartSidePartner(dart));

    // The element the move line leaves the piece through, and where.
    CDrawObj* e = nullptr;
    FloatPoint c{};
    for (CDrawObj* el : m_pOutline->GetChildren()) {
        const CDrawLineBase* element = AsLine(el);
        if (!element)
            continue;
        CPointList pts;
        element->GetIntersections(l.get(), &pts, 0);
        if (pts.GetSize() == 0)
            continue;
        if (pts.GetSize() == 1 && (HitAt(legs->GetChild(0), pts[0]) || HitAt(legs->GetChild(1), pts[0])))
            continue;
        e = el;
        c = pts[0];
        break;
    }
    if (!e)
        return false;

    // The inner lines crossing the move line once.
    std::vector<DartCrossingRecord> crossings;
    if (m_pInner)
        for (CDrawObj* g : m_pInner->m_children) {
            const CDrawLineBase* inner = g && (g->m_dwType & DOT_LINEBASE) ? AsLine(g) : nullptr;
            if (!inner)
                continue;
            CPointList pts;
            inner->GetIntersections(l.get(), &pts, 0);
            if (pts.GetSize() == 1)
                crossings.push_back({std::hypot(pts[0].x - c.x, pts[0].y - c.y), static_cast<float>(g->m_nIndex)});
        }

    CPointList meet;
    line->GetIntersections(e, &meet, 0);
    if (meet.GetSize() != 1)
        return false;
    const FloatPoint x = meet[0];

    // The move line from its start S inside the piece to X.
    {
        const CDrawPoint start(line->GetPointX(0), line->GetPointY(0));
        if (!IsInsideOutline(&start, false))
            line->ReversePoints();
        CDrawComposite pieces;
        line->SplitAtPoints(&meet, &pieces);
        if (pieces.GetChildCount() == 2) {
            l.reset(CloneObject(pieces.GetChild(0)));
            line = AsLine(l.get());
            if (!line)
                return false;
        } else if (HitAt(e, First(line))) {
            line->ReversePoints();
        }
    }

    // Cut the outline at X: N holds E's members with the one under X split in two.
    CDrawComposite cut;
    AsLine(e)->SplitAtPoints(&meet, &cut);
    if (cut.GetChildCount() != 2)
        return false;
    auto* n = new CDrawPoly;
    AppendFlattened(n, cut.GetChild(0));
    AppendFlattened(n, cut.GetChild(1));
    n->m_nIndex = e->m_nIndex;
    int k = 1;
    if (auto* echain = (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr) {
        int m = -1, m2 = -1;
        echain->FindElementRange(x.x, x.y, x.x, x.y, &m, &m2);
        const int kind = 0;
        RemapChainRelations(echain, n, &m, &kind, 1);
        k = m + 1;
    }
    // The relations of E's members have moved already: the dart rows follow E without a check.
    ReplaceEntity(e, n, false);
    n->m_dwType |= DOT_PIECE;
    delete e;
    e = nullptr;

    auto* d = dynamic_cast<CDrawPoly*>(GetDartEdgePartner(dart));
    legs = dynamic_cast<CDrawPoly*>(GetDartSidePartner(dart));
    const int j = d && legs ? d->FindChild(legs) : -1;
    if (j < 1 || j + 1 >= d->GetChildCount() || legs->GetChildCount() < 2)
        return false;
    std::unique_ptr<CDrawObj> legsBefore(CloneObject(legs));
    const bool ownAfter = n == d && k > j;

    // Turn everything from leg 1 forwards along the outline up to X.
    legs->GetChild(1)->RotateAboutPointObj(centre, angle);
    if (ownAfter) {
        for (int i = j + 1; i <= k - 1; ++i)
            d->GetChild(i)->RotateAboutPointObj(centre, angle);
    } else {
        for (int i = j + 1; i < d->GetChildCount(); ++i)
            d->GetChild(i)->RotateAboutPointObj(centre, angle);
        const int count = m_pOutline->GetChildCount();
        const int dAt = m_pOutline->FindChild(d);
        for (int step = 1; step < count; ++step) {
            CDrawObj* el = m_pOutline->GetChild((dAt + step) % count);
            if (el == n)
                break;
            if (el)
                el->RotateAboutPointObj(centre, angle);
        }
        for (int i = 0; i <= k - 1 && i < n->GetChildCount(); ++i)
            n->GetChild(i)->RotateAboutPointObj(centre, angle);
    }

    std::unique_ptr<CDrawObj> lr(CloneObject(l.get()));
    lr->RotateAboutPointObj(centre, angle);
    const FloatPoint s = First(l.get()), sr = First(lr.get());

    // Moves the end `end` of element el to p, the inner lines ending on it following first.
    auto moveEnd = [&](CDrawObj* el, bool atEnd, FloatPoint p) {
        const int index = atEnd ? LastIndex(el) : 0;
        MoveLinesWithElementEnd(el, atEnd ? 1 : 0, p.x, p.y);
        if (CDrawLineBase* lb = AsLine(el))
            lb->SetEndPoint(index, p.x, p.y);
    };

    if (std::fabs(remaining) < 0.001) {
        // The old dart is used up: the outline closes over it.
        CDrawObj* p = d->GetChild(j - 1);
        CDrawObj* q = d->GetChild(j + 1);
        moveEnd(q, false, Last(p));
        RemoveEntity(dart, true);
        dart = nullptr;
        ForgetEntity(this, legs);
        for (CDrawObj* leg : legs->GetChildren())
            ForgetEntity(this, leg);
        d->RemovePoints(j, 1);
        legs = nullptr;
        if (ownAfter)
            --k;
    } else {
        CDrawObj* leg0 = legs->GetChild(0);
        CDrawObj* leg1 = legs->GetChild(1);
        const FloatPoint a = Mid(Last(leg0), First(leg1));
        moveEnd(leg0, true, a);
        moveEnd(leg1, false, a);
        const float len0 = AsLine(leg0)->GetLength(nullptr, false);
        const float len1 = AsLine(leg1)->GetLength(nullptr, false);
        const double turn = Direction(a, First(leg0)) - Direction(a, Last(leg1));
        const CDrawPoint apex(a.x, a.y);
        if (len0 > len1) {
            CDrawObj* nl = CloneObject(leg0);
            nl->ReversePoints();
            nl->RotateAboutPointObj(&apex, static_cast<float>(-turn));
            MoveLinesToNewElement(leg1, nl);
            legs->ReplaceChild(1, nl, false);
            moveEnd(d->GetChild(j + 1), false, Last(nl));
        } else {
            CDrawObj* nl = CloneObject(leg1);
            nl->RotateAboutPointObj(&apex, static_cast<float>(turn));
            nl->ReversePoints();
            MoveLinesToNewElement(leg0, nl);
            legs->ReplaceChild(0, nl, false);
            moveEnd(d->GetChild(j - 1), true, First(nl));
        }
    }

    // The new dart in the gap at X.
    const FloatPoint t = Mid(s, sr);
    const CDrawPoint tip(t.x, t.y);
    std::unique_ptr<CDrawObj> m0(CloneObject(lr.get()));
    m0->ReversePoints();
    std::unique_ptr<CDrawObj> m1(CloneObject(l.get()));
    AsLine(m0.get())->SetEndPoint(LastIndex(m0.get()), t.x, t.y);
    AsLine(m1.get())->SetEndPoint(0, t.x, t.y);
    const float len0 = AsLine(m0.get())->GetLength(nullptr, false);
    const float len1 = AsLine(m1.get())->GetLength(nullptr, false);
    const double turn = Direction(t, Last(lr.get())) - Direction(t, x);
    if (len0 > len1) {
        m1.reset(CloneObject(m0.get()));
        m1->ReversePoints();
        m1->RotateAboutPointObj(&tip, static_cast<float>(-turn));
        if (k >= n->GetChildCount())
            return false;
        moveEnd(n->GetChild(k), false, Last(m1.get()));
    } else {
        m0.reset(CloneObject(m1.get()));
        m0->RotateAboutPointObj(&tip, static_cast<float>(turn));
        m0->ReversePoints();
        if (k < 1 || k - 1 >= n->GetChildCount())
            return false;
        moveEnd(n->GetChild(k - 1), true, First(m0.get()));
    }
    auto* newLegs = new CDrawPoly;
    newLegs->CDrawComposite::AddChild(m0.release());
    newLegs->CDrawComposite::AddChild(m1.release());
    newLegs->m_dwType |= DOT_CHAINMEMBER;
    n->InsertChild(k, newLegs);
    n->m_dwType |= DOT_PIECE;
    auto* record = new CDrawDart;
    AddFeatureRecord(record, 0);
    AddEntityRelation(record, n, PRT_DART_EDGE);
    AddEntityRelation(record, newLegs, PRT_DART_SIDE);

    RotateInnerLinesInSector(centre, angle, l.get(), dynamic_cast<const CDrawComposite*>(legsBefore.get()));
    ReattachCrossingLines(newLegs, static_cast<int>(crossings.size()), crossings.data());
    return true;
}

void CDrawPiece::RotateInnerLinesInSector(const CDrawPoint* centre, float angle, const CDrawObj* endLine,
                                          const CDrawComposite* legs)
{
    if (!m_pInner || m_pInner->m_children.empty() || !centre || !endLine || !legs || legs->GetChildCount() < 2 ||
        endLine->GetPointCount() < 1)
        return;
    const FloatPoint o{centre->GetPointX(0), centre->GetPointY(0)};
    const double r1 = Direction(o, Mid(First(legs->GetChild(0)), Last(legs->GetChild(1))));
    const double r2 = Direction(o, Last(endLine));
    double sweep = r2 - r1;
    if (r1 > r2)
        sweep += 2 * M_PI;
    for (CDrawObj* g : m_pInner->m_children) {
        if (!g || !(g->m_dwType & DOT_LINEBASE))
            continue;
        for (int i = 0; i < g->GetPointCount(); ++i) {
            CDrawPoint p(g->GetPointX(i), g->GetPointY(i));
            const double dir = Direction(o, {p.GetPointX(0), p.GetPointY(0)});
            double a = dir - r1;
            if (r1 > dir)
                a += 2 * M_PI;
            if (a < sweep) {
                p.RotateAboutPointObj(centre, angle);
                g->SetPoint(i, p.GetPointX(0), p.GetPointY(0));
            }
        }
    }
}
