// The geometry behind the dart operations of a pattern piece: opening a dart of a given width on
// an outline element, moving the relations of an outline chain's members when the chain is rebuilt
// with more members, and keeping the inner lines attached when the outline or a dart moves under
// them.
#include "pieces/DrawPiece.h"

#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/LineHelpers.h"
#include "pieces/DrawDart.h"
#include "pieces/PieceHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

bool IsPlainComposite(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_COMPOSITE) && !(e->m_dwType & DOT_POLY) && dynamic_cast<const CDrawComposite*>(e);
}

// Whether (x, y) lies on e within 1.0 (the point hit test).
bool LiesOnXY(CDrawObj* e, float x, float y)
{
    const CDrawPoint pt(x, y);
    return e && e->HitTestPointObj(&pt, 1.0f, 0) != nullptr;
}

// Moves (x, y) onto the line-like e; the length along e to it, -1.0 when it is not on e.
float LengthToPlaced(const CDrawLineBase* e, float* x, float* y)
{
    e->PlacePointOn(x, y);
    const CDrawPoint at(*x, *y);
    return e->GetLength(&at, true);
}

// Calls fn(member) for the inner block's members by index while the index is below the current
// count. A member the worker took out of the block is followed by the member moving into its slot,
// which is looked at in turn; members the worker adds are visited too.
template <typename Fn> void WalkInner(CDrawPiece* piece, Fn fn)
{
    if (!piece->m_pInner)
        return;
    size_t guard = 64 * (piece->m_pInner->m_children.size() + 1);
    for (size_t i = 0; piece->m_pInner && i < piece->m_pInner->m_children.size() && guard > 0; --guard) {
        CDrawObj* e = piece->m_pInner->m_children[i];
        if (e)
            fn(e);
        if (piece->m_pInner && i < piece->m_pInner->m_children.size() && piece->m_pInner->m_children[i] == e)
            ++i;
    }
}

// The pieces of g cut at the points, or empty when g is not cut.
std::unique_ptr<CDrawComposite> SplitLine(const CDrawObj* g, const CPointList& at)
{
    const CDrawLineBase* line = AsLine(g);
    auto pieces = std::make_unique<CDrawComposite>();
    if (!line || !line->SplitAtPoints(&at, pieces.get()) || pieces->GetChildCount() < 2)
        return nullptr;
    return pieces;
}

// Puts the kept pieces of g (the cut pieces of g that stand outside the dart) where g stood: in
// the inner block with g's role, or inside g's composite when g is one of its members; g is
// deleted.
void ReplaceByPieces(CDrawPiece* piece, CDrawObj* g, CDrawComposite* parent, const std::vector<CDrawObj*>& kept)
{
    const int role = g->m_nRole;
    if (parent) {
        const int at = parent->FindChild(g);
        if (at < 0)
            return;
        int k = at;
        for (CDrawObj* p : kept) {
            CDrawObj* copy = CloneObject(p);
            if (!copy)
                continue;
            copy->m_nRole = role;
            parent->InsertChild(k++, copy);
        }
        const bool owns = parent->OwnsChildren();
        parent->SetOwnsChildren(false);
        parent->RemovePoints(k, 1);
        parent->SetOwnsChildren(owns);
        delete g;
        return;
    }
    piece->RemoveEntity(g, true);
    for (const CDrawObj* p : kept)
        piece->AddInnerEntityCopy(p, role);
}

std::vector<CDrawObj*> EvenPieces(const CDrawComposite& pieces)
{
    std::vector<CDrawObj*> kept;
    for (int k = 0; k < pieces.GetChildCount(); k += 2)
        if (pieces.GetChild(k))
            kept.push_back(pieces.GetChild(k));
    return kept;
}

// Cuts g where it crosses the legs more than once, keeping pieces 0, 2, 4, ...
void CutOne(CDrawPiece* piece, CDrawObj* g, CDrawPoly* legs, CDrawComposite* parent)
{
    if (IsPlainComposite(g)) {
        auto* group = static_cast<CDrawComposite*>(g);
        const std::vector<CDrawObj*> children = group->GetChildren();
        for (CDrawObj* child : children)
            if (child && !(child->m_dwState & DOS_HIDDEN))
                CutOne(piece, child, legs, group);
        return;
    }
    const CDrawLineBase* line = AsLine(g);
    if (!line)
        return;
    CPointList crossings;
    line->GetIntersections(legs, &crossings, 0);
    if (crossings.GetSize() <= 1)
        return;
    std::unique_ptr<CDrawComposite> pieces = SplitLine(g, crossings);
    if (!pieces)
        return;
    ReplaceByPieces(piece, g, parent, EvenPieces(*pieces));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening a dart on an outline element

CDrawPoly* CDrawPiece::BuildEdgeDart(CDrawObj* e, float w, const CDrawObj* legLine, CDrawPoly** legsOut, int* first,
                                     int* last, CDrawDart* dart)
{
    if (legsOut)
        *legsOut = nullptr;
    if (first)
        *first = -1;
    if (last)
        *last = -1;
    const CDrawLineBase* element = AsLine(e);
    if (!element || !legLine || legLine->GetPointCount() < 2 || !(w > 0.0f))
        return nullptr;
    if (dart) {
        dart->m_bCapped = 0;
        dart->m_bReserved1 = 0;
        dart->m_bReserved2 = 1;
    }
    const float ax = legLine->GetPointX(0), ay = legLine->GetPointY(0);
    const float xx = legLine->GetPointX(LastIndex(legLine)), xy = legLine->GetPointY(LastIndex(legLine));
    const CDrawPoint tip(xx, xy);
    const float s = element->GetLength(&tip, true);
    const float whole = element->GetLength(nullptr, false);
    // Both dart points must lie inside the element (a negative length would count from its end).
    if (s < 0.0f || s - w / 2 <= 0.0f || s + w / 2 >= whole)
        return nullptr;
    CPointList points;
    element->PointsAtDistance(s - w / 2, &points, nullptr);
    element->PointsAtDistance(s + w / 2, &points, nullptr);
    if (points.GetSize() < 2)
        return nullptr;
    FloatPoint p0 = points[0], p1 = points[1];

    // Split the element (or the members of a chain between the two points) in three.
    int i0 = -1, i1 = -1;
    CDrawComposite pieces;
    auto* chain = (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr;
    bool subChain = false;
    if (chain) {
        CDrawComposite taken;
        taken.SetOwnsChildren(false);
        chain->ExtractBetween(p0.x, p0.y, p1.x, p1.y, &i0, &i1, &taken);
        if (taken.GetChildCount() > 0) {
            subChain = true;
            CDrawPoly sub;
            sub.SetOwnsChildren(false);
            for (CDrawObj* m : taken.GetChildren())
                sub.CDrawComposite::AddChild(m);
            sub.SplitAtPoints(&points, &pieces);
        }
    }
    if (!subChain) {
        i0 = i1 = -1;
        element->SplitAtPoints(&points, &pieces);
    }
    // Checked before anything moves, so that a failure leaves no trace.
    if (pieces.GetChildCount() < 3)
        return nullptr;
    // A cut across a joint of a chain gives chains: a piece that holds one member's part is that
    // part.
    auto single = [](CDrawObj* p) {
        auto* c = p && (p->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(p) : nullptr;
        return c && c->GetChildCount() == 1 && c->GetChild(0) ? c->GetChild(0) : p;
    };
    CDrawObj* piece0 = single(pieces.GetChild(0));
    CDrawObj* piece2 = single(pieces.GetChild(2));

    std::unique_ptr<CDrawObj> legA(CloneObject(legLine));
    std::unique_ptr<CDrawObj> legB(CloneObject(legLine));
    if (!legA || !legB)
        return nullptr;
    legA->m_dwState &= ~DOS_HIDDEN;
    legB->m_dwState &= ~DOS_HIDDEN;
    const double d0 = std::hypot(static_cast<double>(ax) - p0.x, static_cast<double>(ay) - p0.y);
    const double d1 = std::hypot(static_cast<double>(ax) - p1.x, static_cast<double>(ay) - p1.y);

    // The outline point that stays, the one that moves, and where it moves.
    const bool keepFirst = d0 > d1;
    const FloatPoint fixed = keepFirst ? p0 : p1;
    const FloatPoint moving = keepFirst ? p1 : p0;
    CDrawArc about(ax, ay, static_cast<float>(keepFirst ? d0 : d1), 0.0f, static_cast<float>(2 * M_PI));
    CDrawArc width(fixed.x, fixed.y, w, 0.0f, static_cast<float>(2 * M_PI));
    CPointList meet;
    about.GetIntersections(&width, &meet, 0);
    if (meet.GetSize() < 1)
        return nullptr;
    FloatPoint moved = meet[meet.GetSize() - 1];
    if (meet.GetSize() >= 2) {
        const double da = std::hypot(meet[0].x - moving.x, meet[0].y - moving.y);
        const double db = std::hypot(meet[1].x - moving.x, meet[1].y - moving.y);
        moved = da < db ? meet[0] : meet[1];
    }
    auto direction = [&](FloatPoint p) { return std::atan2(static_cast<double>(p.y) - ay, static_cast<double>(p.x) - ax); };
    const CDrawPoint apex(ax, ay);
    if (keepFirst) {
        AsLine(legA.get())->SetEndPoint(LastIndex(legA.get()), p0.x, p0.y);
        const double theta = direction(p0) - direction(moved);
        legB.reset(CloneObject(legA.get()));
        legB->RotateAboutPointObj(&apex, static_cast<float>(-theta));
        MoveLinesWithElementEnd(piece2, 0, moved.x, moved.y);
        AsLine(piece2)->SetEndPoint(0, moved.x, moved.y);
        p1 = moved;
    } else {
        AsLine(legB.get())->SetEndPoint(LastIndex(legB.get()), p1.x, p1.y);
        const double theta = direction(moved) - direction(p1);
        legA.reset(CloneObject(legB.get()));
        legA->RotateAboutPointObj(&apex, static_cast<float>(theta));
        MoveLinesWithElementEnd(piece0, LastIndex(piece0), moved.x, moved.y);
        AsLine(piece0)->SetEndPoint(LastIndex(piece0), moved.x, moved.y);
        p0 = moved;
    }

    // The legs chain: leg 0 from p0 to the apex, leg 1 from the apex to p1.
    auto* legs = new CDrawPoly;
    legA->ReversePoints();
    CDrawObj* leg0 = legA.release();
    CDrawObj* leg1 = legB.release();
    legs->CDrawComposite::AddChild(leg0);
    legs->CDrawComposite::AddChild(leg1);
    legs->m_dwType |= DOT_CHAINMEMBER;

    auto* edge = new CDrawPoly;
    if (subChain)
        for (int k = 0; k < i0; ++k)
            edge->CDrawComposite::AddChild(CloneObject(chain->GetChild(k)));
    edge->CDrawComposite::AddChild(CloneObject(piece0));
    edge->CDrawComposite::AddChild(legs);
    edge->CDrawComposite::AddChild(CloneObject(piece2));
    edge->m_dwType |= DOT_PIECE;
    if (subChain)
        for (int k = i1 + 1; k < chain->GetChildCount(); ++k)
            edge->CDrawComposite::AddChild(CloneObject(chain->GetChild(k)));
    if (legsOut)
        *legsOut = legs;
    if (first)
        *first = i0;
    if (last)
        *last = i1;
    m_dwState |= DOS_VALID;
    return edge;
}

// ---------------------------------------------------------------------------------------------
// Relations of a rebuilt outline chain

void CDrawPiece::RemapChainRelations(const CDrawPoly* oldChain, const CDrawPoly* newChain, const int* splitIndices,
                                     const int* splitKinds, int count)
{
    if (!m_pRelations || !oldChain || !newChain)
        return;
    // The records of darts and pleats whose legs or cap chain was a split member, in the order met.
    std::vector<CDrawObj*> doomed;
    for (int i = m_pRelations->GetCount() - 1; i >= 0; --i) {
        for (int end = 0; end < 2; ++end) {
            if (!m_pRelations || i >= m_pRelations->GetCount())
                break;
            CDrawObj *a = nullptr, *b = nullptr;
            int code = 0;
            m_pRelations->GetAt(i, &a, &b, &code, nullptr);
            CDrawObj* e = end == 0 ? a : b;
            if (!e || !(e->m_dwType & DOT_CHAINMEMBER))
                continue;
            const int j = oldChain->FindChild(e);
            if (j < 0)
                continue;
            int k = j;
            for (int m = 0; m < count; ++m) {
                if (j > splitIndices[m]) {
                    k += splitKinds[m] == 1 ? 2 : 1;
                } else if (j == splitIndices[m]) {
                    if (code == PRT_DART_SIDE || code == PRT_DART_CAP || code == PRT_PLEAT_SEGMENT1 ||
                        code == PRT_PLEAT_SEGMENT2) {
                        CDrawObj* record = (a && (a->m_dwType & (DOT_DART | DOT_PLEAT))) ? a : b;
                        if (record && (record->m_dwType & (DOT_DART | DOT_PLEAT)) &&
                            std::find(doomed.begin(), doomed.end(), record) == doomed.end())
                            doomed.push_back(record);
                    }
                    break;
                }
            }
            if (k < newChain->GetChildCount() && newChain->GetChild(k))
                ReplaceEntity(e, newChain->GetChild(k), true);
        }
    }
    for (CDrawObj* record : doomed)
        RemoveEntity(record, true);
}

void CDrawPiece::RemapChainRelationsAfterSplit(const CDrawPoly* oldChain, const CDrawPoly* newChain, int splitIndex,
                                               bool twoSplits)
{
    if (!m_pRelations || !oldChain || !newChain)
        return;
    const int rows = m_pRelations->GetCount();
    for (int i = 0; i < rows; ++i) {
        for (int end = 0; end < 2; ++end) {
            if (!m_pRelations || i >= m_pRelations->GetCount())
                break;
            CDrawObj *a = nullptr, *b = nullptr;
            m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
            CDrawObj* e = end == 0 ? a : b;
            if (!e || !(e->m_dwType & DOT_CHAINMEMBER))
                continue;
            const int j = oldChain->FindChild(e);
            if (j < 0)
                continue;
            const int k = j <= splitIndex ? j : j + (twoSplits ? 4 : 2);
            if (k < newChain->GetChildCount() && newChain->GetChild(k))
                ReplaceEntity(e, newChain->GetChild(k), true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Inner lines that follow the outline

void CDrawPiece::MoveLinesWithElementEnd(CDrawObj* e, int end, float x, float y)
{
    WalkInner(this, [&](CDrawObj* g) {
        if (g->m_dwType & DOT_LINEBASE)
            MoveLineWithElementEnd(e, g, x, y, end);
    });
}

namespace {

// Moves the ends of g lying on e to the point at the same length ratio on target; minLength: the
// new length along target must exceed it.
void FollowOnto(CDrawObj* e, CDrawObj* g, const CDrawLineBase* target, float minLength)
{
    const CDrawLineBase* element = AsLine(e);
    CDrawLineBase* line = AsLine(g);
    if (!element || !line || !target || g->GetPointCount() < 1)
        return;
    const float whole = element->GetLength(nullptr, false);
    const float wholeNew = target->GetLength(nullptr, false);
    if (!(whole > 0.0f))
        return;
    // Both ends are looked at where they stood before either moved.
    const int last = LastIndex(g);
    const FloatPoint ends[2] = {{g->GetPointX(0), g->GetPointY(0)}, {g->GetPointX(last), g->GetPointY(last)}};
    for (int k = 0; k < 2; ++k) {
        float x = ends[k].x, y = ends[k].y;
        if (!LiesOnXY(e, x, y))
            continue;
        const float along = LengthToPlaced(element, &x, &y);
        if (along < 0.0f)
            continue;
        const float to = along / whole * wholeNew;
        CPointList at;
        target->PointsAtDistance(to, &at, nullptr);
        if (at.GetSize() > 0 && to > minLength)
            line->SetEndPoint(k == 0 ? 0 : last, at[0].x, at[0].y);
    }
}

} // namespace

void CDrawPiece::MoveLineWithElementEnd(CDrawObj* e, CDrawObj* g, float x, float y, int end)
{
    if (!e || !g)
        return;
    if (IsPlainComposite(g)) {
        const std::vector<CDrawObj*> children = static_cast<CDrawComposite*>(g)->GetChildren();
        for (CDrawObj* child : children)
            if (child)
                MoveLineWithElementEnd(e, child, x, y, end);
        return;
    }
    std::unique_ptr<CDrawObj> moved(CloneObject(e));
    CDrawLineBase* target = AsLine(moved.get());
    if (!target)
        return;
    target->SetEndPoint(end, x, y);
    FollowOnto(e, g, target, 1.0f);
}

void CDrawPiece::MoveLinesToNewElement(CDrawObj* oldElement, CDrawObj* newElement)
{
    WalkInner(this, [&](CDrawObj* g) {
        if (g->m_dwType & DOT_LINEBASE)
            MoveLineToNewElement(oldElement, newElement, g);
    });
}

void CDrawPiece::MoveLineToNewElement(CDrawObj* oldElement, CDrawObj* newElement, CDrawObj* g)
{
    if (!oldElement || !newElement || !g)
        return;
    if (IsPlainComposite(g)) {
        const std::vector<CDrawObj*> children = static_cast<CDrawComposite*>(g)->GetChildren();
        for (CDrawObj* child : children)
            if (child)
                MoveLineToNewElement(oldElement, newElement, child);
        return;
    }
    FollowOnto(oldElement, g, AsLine(newElement), -1.0f);
}

void CDrawPiece::RotateLineEndsOn(CDrawObj* e, CDrawPoint pivot, float angle)
{
    WalkInner(this, [&](CDrawObj* g) {
        if (g->m_dwType & DOT_LINEBASE)
            RotateLineEndOn(e, g, pivot, angle);
    });
}

void CDrawPiece::RotateLineEndOn(CDrawObj* e, CDrawObj* g, CDrawPoint pivot, float angle)
{
    if (!e || !g)
        return;
    if (IsPlainComposite(g)) {
        const std::vector<CDrawObj*> children = static_cast<CDrawComposite*>(g)->GetChildren();
        for (CDrawObj* child : children)
            if (child)
                RotateLineEndOn(e, child, pivot, angle);
        return;
    }
    CDrawLineBase* line = AsLine(g);
    if (!line || g->GetPointCount() < 1)
        return;
    const int last = LastIndex(g);
    for (int k = 0; k < 2; ++k) {
        const int index = k == 0 ? 0 : last;
        CDrawPoint p = g->GetPointEntity(index);
        if (!LiesOnXY(e, p.GetPointX(0), p.GetPointY(0)))
            continue;
        p.RotateAboutPointObj(&pivot, angle);
        line->SetEndPoint(index, p.GetPointX(0), p.GetPointY(0));
    }
}

// ---------------------------------------------------------------------------------------------
// Inner lines across a dart

void CDrawPiece::CutLinesAtDart(CDrawPoly* legs)
{
    if (!legs)
        return;
    WalkInner(this, [&](CDrawObj* g) {
        if ((g->m_dwType & DOT_LINEBASE) && !(g->m_dwState & DOS_HIDDEN))
            CutLineAtDart(g, legs);
    });
}

void CDrawPiece::CutLineAtDart(CDrawObj* g, CDrawPoly* legs)
{
    if (g && legs)
        CutOne(this, g, legs, nullptr);
}

void CDrawPiece::ReattachCrossingLines(CDrawPoly* legs, int count, const DartCrossingRecord* records)
{
    if (!legs || !m_pInner || count <= 0 || !records)
        return;
    // The records name members by their index, which removing a member changes: each record is
    // tied to its member before any line is cut.
    std::vector<std::pair<CDrawObj*, float>> work;
    for (CDrawObj* g : m_pInner->m_children) {
        if (!g || !(g->m_dwType & DOT_LINEBASE) || (g->m_dwState & DOS_HIDDEN))
            continue;
        for (int r = 0; r < count; ++r) {
            if (static_cast<int>(records[r].m_fIndex) == g->m_nIndex) {
                work.emplace_back(g, records[r].m_fDistance);
                break;
            }
        }
    }
    for (const auto& [g, distance] : work) {
        if (!IsInnerEntity(g))
            continue;
        if (IsPlainComposite(g)) {
            auto* group = static_cast<CDrawComposite*>(g);
            const std::vector<CDrawObj*> children = group->GetChildren();
            for (CDrawObj* child : children)
                if (child && !(child->m_dwState & DOS_HIDDEN))
                    CutOne(this, child, legs, group);
            continue;
        }
        ReattachCrossingLine(g, legs, distance);
    }
}

void CDrawPiece::ReattachCrossingLine(CDrawObj* g, CDrawPoly* legs, float distance)
{
    if (!g || !legs || legs->GetChildCount() < 2)
        return;
    CPointList crossings;
    legs->GetIntersections(g, &crossings, 0);
    if (crossings.GetSize() <= 1)
        return;
    std::unique_ptr<CDrawComposite> pieces = SplitLine(g, crossings);
    if (!pieces)
        return;
    CDrawObj* leg0 = legs->GetChild(0);
    CDrawObj* leg1 = legs->GetChild(1);
    const CDrawLineBase* line0 = AsLine(leg0);
    const CDrawLineBase* line1 = AsLine(leg1);
    if (!line0 || !line1)
        return;
    auto onLeg = [](CDrawObj* leg, const CDrawObj* p, int index) {
        float x = p->GetPointX(index), y = p->GetPointY(index);
        return leg->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu) != nullptr;
    };
    auto placeAt = [](const CDrawLineBase* leg, CDrawObj* p, int index, float along) {
        CPointList at;
        leg->PointsAtDistance(along, &at, nullptr);
        if (at.GetSize() == 1)
            p->SetPoint(index, at[0].x, at[0].y);
    };
    const std::vector<CDrawObj*> kept = EvenPieces(*pieces);
    for (CDrawObj* p : kept) {
        if (p->GetPointCount() < 1)
            continue;
        const int last = LastIndex(p);
        if (onLeg(leg0, p, 0))
            placeAt(line0, p, 0, distance);
        else if (onLeg(leg0, p, last))
            placeAt(line0, p, last, distance);
        else if (onLeg(leg1, p, 0))
            placeAt(line1, p, 0, line1->GetLength(nullptr, false) - distance);
        else if (onLeg(leg1, p, last))
            placeAt(line1, p, last, line1->GetLength(nullptr, false) - distance);
    }
    ReplaceByPieces(this, g, nullptr, kept);
}
