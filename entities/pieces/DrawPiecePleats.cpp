// The pleat operations of the pattern piece: making pleats on picked lines, closing an open pleat
// (the strip folded away, the outline as it ran before, one fold line), opening a closed one again
// (made anew on its fold line) and deleting a pleat (closed and forgotten, its fold line kept as a
// plain inner line).
#include "pieces/DrawPiece.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPleat.h"
#include "pieces/PleatSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace pleat_support;

namespace {

constexpr float kQuarterTurn = 0.78539816f; // π / 4
constexpr int kNoPosition = 99999999;

// The move that brings L1 back onto L0: shift by (dx, dy), then turn about the pivot.
struct Fold {
    float dx = 0.0f, dy = 0.0f;
    FloatPoint pivot{};
    float angle = 0.0f;
    void Apply(CDrawObj* e) const
    {
        e->Offset(dx, dy);
        e->Rotate(pivot.x, pivot.y, angle);
    }
};

// Whether child is the segment seg (itself, or a composite with the same children).
bool IsSegment(const CDrawObj* child, const CDrawObj* seg)
{
    if (!child || !seg)
        return false;
    if (child == seg)
        return true;
    const auto* a = dynamic_cast<const CDrawComposite*>(child);
    const auto* b = dynamic_cast<const CDrawComposite*>(seg);
    return a && b && a->HasSameChildren(*b);
}

// The position of the segment among the chain's children; without a segment the first child
// starting within 0.1 of the point; the child count when there is none.
int FindStop(const CDrawPoly* chain, const CDrawObj* seg, FloatPoint point)
{
    for (int j = 0; j < chain->GetChildCount(); ++j) {
        const CDrawObj* child = chain->GetChild(j);
        if (seg ? IsSegment(child, seg) : (child && Dist(First(child), point) < 0.1f))
            return j;
    }
    return chain->GetChildCount();
}

// Removes the first row of the code that names e, without touching its partner; the partner.
CDrawObj* TakeRow(CDrawPiece& piece, CDrawObj* e, int code)
{
    const int row = piece.FindRelation(e, code, 0);
    if (row < 0)
        return nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    piece.m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
    piece.m_pRelations->RemoveAt(row);
    return a == e ? b : a;
}

// The old chain gives its children up (they live on in the new one) and goes.
void RetireChain(CDrawPiece& piece, CDrawPoly* old, CDrawPoly* nw, const int* removed, int count)
{
    piece.ReplaceShrunkChainMembers(old, nw, removed, count);
    old->SetOwnsChildren(false);
    old->RemoveAllPoints();
    piece.ReplaceEntity(old, nw, false);
    delete old;
}

// The mark line of a closed pleat: 40.0 either side of the fold line's midpoint, perpendicular to
// it, turned by π/4 about the midpoint.
CDrawLine* ClosedMarkLine(const CDrawLine& a0)
{
    const FloatPoint s = First(&a0), e = Last(&a0);
    const FloatPoint mid{(s.x + e.x) * 0.5f, (s.y + e.y) * 0.5f};
    const float len = Dist(s, e);
    const FloatPoint far{mid.x - (e.y - s.y) / len * 40.0f, mid.y + (e.x - s.x) / len * 40.0f};
    auto* mark = new CDrawLine(2.0f * mid.x - far.x, 2.0f * mid.y - far.y, far.x, far.y);
    mark->Rotate(mid.x, mid.y, kQuarterTurn);
    return mark;
}

} // namespace

bool CDrawPiece::RefitClosedPleatMarks()
{
    if (!m_pFeatures)
        return false;
    bool moved = false;
    for (CDrawObj* r : m_pFeatures->m_children) {
        auto* pleat = r && (r->m_dwType & DOT_PLEAT) ? dynamic_cast<CDrawPleat*>(r) : nullptr;
        if (!pleat || pleat->m_bClosed == 0)
            continue;
        const CDrawObj* fold = GetPleatPartner9(pleat);
        CDrawObj* mark = GetPleatPartner13(pleat);
        if (!fold || !mark || fold->GetPointCount() < 2 || mark->GetPointCount() != 2 || !IsInnerEntity(mark))
            continue;
        const CDrawLine a0(First(fold).x, First(fold).y, Last(fold).x, Last(fold).y);
        if (!(Dist(First(&a0), Last(&a0)) >= 1.0f))
            continue;
        const std::unique_ptr<CDrawLine> laid(ClosedMarkLine(a0));
        for (int i = 0; i < 2; ++i) {
            const FloatPoint p{laid->GetPointX(i), laid->GetPointY(i)};
            if (mark->m_points[i].x != p.x || mark->m_points[i].y != p.y) {
                mark->m_points[i] = p;
                moved = true;
            }
        }
    }
    return moved;
}

bool CDrawPiece::MakePleatsOnLines(CDrawComposite* lines, float upper, float lower, int flags, CDrawPoint* sidePoint)
{
    if (!lines)
        return true;
    // Each pleat is made on a copy that takes the piece's place: the lines still to come are
    // followed to the copy's members.
    std::vector<CDrawObj*> pending(lines->GetChildren().begin(), lines->GetChildren().end());
    std::vector<int32_t> tags;
    for (const CDrawObj* line : pending)
        tags.push_back(line ? line->m_nTag : 0);
    for (int i = static_cast<int>(pending.size()) - 1; i >= 0; --i) {
        CDrawObj* line = pending[static_cast<size_t>(i)];
        if (!line)
            continue;
        const bool swap = tags[static_cast<size_t>(i)] != 0;
        std::vector<CDrawObj*> rest(pending.begin(), pending.begin() + i);
        if (MakePleatTracked(*this, line, swap ? lower : upper, swap ? upper : lower, flags, sidePoint, true, &rest)) {
            std::copy(rest.begin(), rest.end(), pending.begin());
            pending[static_cast<size_t>(i)] = nullptr;
        }
    }
    // The slots name what stands for each line now: null for a consumed line.
    const bool owns = lines->OwnsChildren();
    lines->SetOwnsChildren(false);
    for (size_t i = 0; i < pending.size(); ++i)
        lines->SetChild(static_cast<int>(i), pending[i]);
    lines->SetOwnsChildren(owns);
    return true;
}

bool CDrawPiece::ClosePleat(CDrawPleat* pleat)
{
    const ShapeEditScope edited{*this};
    // 1. Every open pleat.
    if (!pleat) {
        if (!m_pFeatures)
            return false;
        const std::vector<CDrawObj*> records(m_pFeatures->m_children.begin(), m_pFeatures->m_children.end());
        bool any = false;
        for (CDrawObj* r : records)
            if (r && (r->m_dwType & DOT_PLEAT))
                any = ClosePleat(dynamic_cast<CDrawPleat*>(r)) || any;
        return any;
    }
    // 2, 3. An open pleat with its chains and lines; nothing changes before all are found.
    if (pleat->m_bClosed == 1 || !m_pOutline)
        return false;
    auto* c2 = dynamic_cast<CDrawPoly*>(GetPleatPartner7(pleat));
    auto* c1 = dynamic_cast<CDrawPoly*>(GetPleatPartner6(pleat));
    const bool oneChain = c2 == nullptr;
    if (oneChain)
        c1 = c2 = dynamic_cast<CDrawPoly*>(GetPleatPartner8(pleat));
    auto* K = dynamic_cast<CDrawComposite*>(GetPleatPartner10(pleat));
    if (!c1 || !c2 || (!oneChain && c1 == c2) || !K || !IsInnerEntity(K) || K->GetChildCount() < 2 || !K->GetChild(0) || !K->GetChild(K->GetChildCount() - 1) ||
        !IsOutlineElement(c1) || !IsOutlineElement(c2) || K->GetChild(0)->GetPointCount() < 2 ||
        K->GetChild(K->GetChildCount() - 1)->GetPointCount() < 2)
        return false;
    // 6. The fold: L1 (the last line) back onto L0 (the first).
    const CDrawObj* first = K->GetChild(0);
    const CDrawObj* last = K->GetChild(K->GetChildCount() - 1);
    const CDrawLine a0(First(first).x, First(first).y, Last(first).x, Last(first).y);
    const CDrawLine an(First(last).x, First(last).y, Last(last).x, Last(last).y);
    if (Dist(First(&a0), Last(&a0)) < 1.0f || Dist(First(&an), Last(&an)) < 1.0f)
        return false;
    Fold fold;
    fold.pivot = First(&a0);
    fold.dx = First(&a0).x - First(&an).x;
    fold.dy = First(&a0).y - First(&an).y;
    fold.angle = a0.GetAngle(&an, nullptr);
    const FloatPoint topPoint = First(&a0), bottomPoint = Last(&a0);
    // The side of the pleat line on which the strip and the moved side lie.
    int movedSide = -1;
    {
        const FloatPoint m{(First(&an).x + Last(&an).x) * 0.5f, (First(&an).y + Last(&an).y) * 0.5f};
        const CDrawPoint probe(m.x, m.y);
        const int s = a0.GetSideOf(&probe);
        if (s == 1 || s == -1)
            movedSide = s;
    }

    // 4, 5. The lines are hidden and the segments leave the relation table.
    K->SetHidden(true);
    CDrawObj* s1 = GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1);
    CDrawObj* s2 = GetRelationPartner(pleat, PRT_PLEAT_SEGMENT2);
    for (CDrawObj* seg : {s1, s2})
        if (seg && m_pRelations)
            for (int r = m_pRelations->GetCount() - 1; r >= 0; --r) {
                CDrawObj *a = nullptr, *b = nullptr;
                m_pRelations->GetAt(r, &a, &b, nullptr, nullptr);
                if (a == seg || b == seg)
                    m_pRelations->RemoveAt(r);
            }
    // An end without a segment has its row with a null partner: it goes too, so that the closed
    // pleat keeps no row of an open one.
    for (int code : {PRT_PLEAT_SEGMENT1, PRT_PLEAT_SEGMENT2})
        while (FindRelation(pleat, code) >= 0)
            TakeRow(*this, pleat, code);
    const int i1 = s1 ? (c1->FindChild(s1) >= 0 ? c1->FindChild(s1) : c1->GetChildCount()) : -1;
    const int i2 = s2 ? (c2->FindChild(s2) >= 0 ? c2->FindChild(s2) : c2->GetChildCount()) : -1;

    // 7-9. The chains rebuilt without the segments, the moved pieces folded back.
    auto* n1 = new CDrawPoly;
    auto* n2 = new CDrawPoly;
    n1->m_dwType = c1->m_dwType;
    n2->m_dwType = c2->m_dwType;
    std::vector<CDrawObj*> dropped;
    if (!oneChain) {
        const int stop2 = FindStop(c2, s2, bottomPoint);
        for (int j = 0; j < c2->GetChildCount(); ++j) {
            CDrawObj* child = c2->GetChild(j);
            if (!child)
                continue;
            if (j == stop2 && s2) {
                dropped.push_back(child);
                continue;
            }
            if (j >= stop2)
                fold.Apply(child);
            if (n2->AddChild(child) < 0)
                dropped.push_back(child); // a chain closed early takes no more: it goes as a segment does
        }
        const int count = m_pOutline->GetChildCount();
        const int from = m_pOutline->FindChild(c2), to = m_pOutline->FindChild(c1);
        for (int i = (from + 1) % count; from >= 0 && to >= 0 && i != to; i = (i + 1) % count)
            if (CDrawObj* e = m_pOutline->GetChild(i))
                fold.Apply(e);
        const int stop1 = FindStop(c1, s1, topPoint);
        for (int j = 0; j < c1->GetChildCount(); ++j) {
            CDrawObj* child = c1->GetChild(j);
            if (!child)
                continue;
            if (j == stop1 && s1) {
                dropped.push_back(child);
                continue;
            }
            if (j < stop1)
                fold.Apply(child);
            if (n1->AddChild(child) < 0)
                dropped.push_back(child); // a chain closed early takes no more: it goes as a segment does
        }
    } else {
        const int j2 = FindStop(c1, s2, bottomPoint);
        const int j1 = FindStop(c1, s1, topPoint);
        for (int j = 0; j < c1->GetChildCount(); ++j) {
            CDrawObj* child = c1->GetChild(j);
            if (!child)
                continue;
            if ((j == j1 && s1) || (j == j2 && s2)) {
                dropped.push_back(child);
                continue;
            }
            const bool moved = j2 < j1 ? (j >= j2 && j < j1) : (j < j1 || j >= j2);
            if (moved)
                fold.Apply(child);
            if (n1->AddChild(child) < 0)
                dropped.push_back(child); // a chain closed early takes no more: it goes as a segment does
        }
        if (j2 >= j1)
            for (int i = 0; i < m_pOutline->GetChildCount(); ++i)
                if (CDrawObj* e = m_pOutline->GetChild(i); e && e != c1)
                    fold.Apply(e);
        delete n2;
        n2 = nullptr;
    }

    // 10. The new chains take the old ones' places.
    pleat->m_bClosed = 1;
    if (!oneChain) {
        RetireChain(*this, c1, n1, &i1, i1 < 0 ? 0 : 1);
        RetireChain(*this, c2, n2, &i2, i2 < 0 ? 0 : 1);
    } else {
        const int removed[2] = {i1 < 0 ? kNoPosition : i1, i2 < 0 ? kNoPosition : i2};
        RetireChain(*this, c1, n1, removed, 2);
    }

    // 11. The mark line of the closed pleat.
    CDrawLine* mark = ClosedMarkLine(a0);
    if (pleat->m_dwType & DOT_MIRRORED)
        mark->m_dwType |= DOT_MIRRORED;
    mark->m_nRole = PER_PLEAT_MARK;
    if (CDrawObj* old = GetPleatPartner13(pleat); old && IsInnerEntity(old)) {
        ReplaceEntity(old, mark, true);
        delete old;
    } else {
        AddInnerEntity(mark, PER_PLEAT_MARK);
        AddEntityRelation(pleat, mark, PRT_PLEAT_MARK);
    }

    // 12. Inner members on the moved side fold back; a line bridged across the strip loses its
    // bridge.
    if (m_pInner) {
        const std::vector<CDrawObj*> members(m_pInner->m_children.begin(), m_pInner->m_children.end());
        for (CDrawObj* m : members) {
            if (!m || m == K || m == mark)
                continue;
            if (a0.GetSideOf(m) == movedSide) {
                fold.Apply(m);
                continue;
            }
            auto* chain = (m->m_dwType & DOT_COMPOSITE) ? dynamic_cast<CDrawComposite*>(m) : nullptr;
            if (!chain || !(m->m_dwType & DOT_LINEBASE))
                continue;
            CPointList meets;
            chain->GetIntersections(&a0, &meets, 0);
            chain->GetIntersections(&an, &meets, 0);
            CPointList apart;
            for (int i = 0; i < meets.GetSize(); ++i) {
                bool seen = false;
                for (int k = 0; k < apart.GetSize() && !seen; ++k)
                    seen = Dist(meets[i], apart[k]) < 1.0f;
                if (!seen)
                    apart.Add(meets[i]);
            }
            if (apart.GetSize() != 2)
                continue;
            auto* rebuilt = new CDrawPoly;
            rebuilt->m_dwType |= m->m_dwType & DOT_MIRRORED;
            rebuilt->m_dwState |= m->m_dwState & DOS_HIDDEN;
            for (const CDrawObj* child : chain->GetChildren()) {
                const CDrawLineBase* line = AsLine(child);
                if (!line)
                    continue;
                if (line->HasEndsAtXY(apart[0].x, apart[0].y, apart[1].x, apart[1].y))
                    continue;
                std::unique_ptr<CDrawObj> copy(CloneObject(child));
                if (!copy)
                    continue;
                if (a0.GetSideOf(child) == movedSide)
                    fold.Apply(copy.get());
                if (rebuilt->AddChild(copy.get()) >= 0)
                    copy.release();
            }
            ReplaceEntity(m, rebuilt, true);
            delete m;
        }
    }

    // 13. The fold line; the lines and the segments go.
    auto* foldLine = new CDrawLine(a0);
    if (pleat->m_dwType & DOT_MIRRORED)
        foldLine->m_dwType |= DOT_MIRRORED;
    RemoveEntity(K, true);
    AddEntityRelation(pleat, foldLine, PRT_PLEAT_FOLD);
    AddInnerEntity(foldLine, PER_PLAIN);
    // The segments, and any child a new chain would not take, left the chains; whatever else still
    // names them lets go of them too.
    for (CDrawObj* seg : dropped)
        if (!RemoveEntity(seg, true))
            delete seg;
    MarkMembers();
    NumberParts();

    // 14. The passes after an edit.
    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    RefitMarks(true);
    OutlineReshaped();
    return true;
}

CDrawPleat* CDrawPiece::OpenPleat(CDrawPleat* pleat)
{
    const ShapeEditScope edited{*this};
    // 1. Every closed pleat. Opening takes a record out of the block and appends the new (open)
    // one: a record that could not be opened is passed over.
    if (!pleat) {
        if (!m_pFeatures)
            return nullptr;
        CDrawPleat* lastMade = nullptr;
        for (size_t i = 0; m_pFeatures && i < m_pFeatures->m_children.size();) {
            auto* record = dynamic_cast<CDrawPleat*>(m_pFeatures->m_children[i]);
            if (record && (record->m_dwType & DOT_PLEAT) && record->m_bClosed != 0) {
                if (CDrawPleat* made = OpenPleat(record)) {
                    lastMade = made;
                    continue;
                }
            }
            ++i;
        }
        return lastMade;
    }
    // 2. Only a closed pleat of this piece.
    if (pleat->m_bClosed == 0 || !ContainsEntity(pleat) || !m_pOutline)
        return nullptr;
    const float upper = pleat->m_fUpperAmount, lower = pleat->m_fLowerAmount;
    const int flags = pleat->m_nKind;
    if (!PleatValuesUsable(upper, lower, flags))
        return nullptr;

    // 3, 4. The new pleat is made on a copy first: the piece keeps its closed pleat when it
    // cannot be made.
    CDrawPiece work(*this);
    auto* workPleat = dynamic_cast<CDrawPleat*>(Counterpart(*this, work, pleat));
    if (!workPleat)
        return nullptr;
    CDrawObj* fold = work.GetPleatPartner9(workPleat);
    if (!fold || !work.IsInnerEntity(fold) || !AsLine(fold))
        return nullptr;
    if (CDrawObj* mark = work.GetPleatPartner13(workPleat))
        work.RemoveEntity(mark, true);
    CDrawObj* twin = work.GetMirrorTwin(workPleat);
    work.RemoveEntity(fold, false);
    work.RemoveEntity(workPleat, true);
    CDrawPoint noPoint;
    CDrawPleat* made = ConstructPleat(work, fold, upper, lower, flags, &noPoint, false);
    delete fold; // the fold line is consumed either way; it is not a member of the copy
    if (!made)
        return nullptr;

    // 5. The twin relation moves to the new record.
    if (twin && work.ContainsEntity(twin)) {
        if (!(twin->m_dwType & DOT_MIRRORED))
            made->m_dwType |= DOT_MIRRORED;
        work.AddEntityRelation(made, twin, PRT_MIRROR_TWIN);
    }
    SwapParts(*this, work);

    // 6. The passes after an edit.
    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    RefitMarks(true);
    OutlineReshaped();
    return made;
}

bool CDrawPiece::DeletePleat(CDrawPleat* pleat)
{
    // A record that is not this piece's has nothing here to delete.
    if (!pleat || !ContainsEntity(pleat))
        return false;
    ClosePleat(pleat);
    for (int code : {PRT_PLEAT_SEGMENT1, PRT_PLEAT_SEGMENT2, PRT_PLEAT_SIDE1, PRT_PLEAT_SIDE2, PRT_PLEAT_ONE_EDGE})
        TakeRow(*this, pleat, code);
    if (CDrawObj* lines = TakeRow(*this, pleat, PRT_PLEAT_LINES))
        RemoveEntity(lines, true);
    TakeRow(*this, pleat, PRT_PLEAT_FOLD);
    if (CDrawObj* mark = TakeRow(*this, pleat, PRT_PLEAT_MARK))
        RemoveEntity(mark, true);
    RemoveEntity(pleat, true);
    return true;
}
