// The work of the piece extraction and the piece dissolve around building a piece: see
// PieceExtract.h.
#include "pieces/PieceExtract.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>

namespace pieceextract {

namespace {

constexpr uint32_t kPieceChain = DOT_POLY | DOT_PIECE;

bool IsPieceChain(const CDrawObj* e)
{
    return e && (e->m_dwType & kPieceChain) == kPieceChain;
}

CDrawPoint* AsPointWithShape(CDrawObj* e, int shape)
{
    auto* point = dynamic_cast<CDrawPoint*>(e);
    return point && (point->m_dwType & DOT_POINT) && point->m_nDotShape == shape ? point : nullptr;
}

// A point kept by the merge: position and (notch points) angle.
struct KeptPoint {
    float x, y, angle;
};

// Whether (x, y) is taken into the list: not closer than 0.1 to any point of it, nor closer than
// 1.0 to the last one.
bool TakesPoint(const std::vector<KeptPoint>& list, float x, float y)
{
    for (const KeptPoint& k : list)
        if (std::hypot(k.x - x, k.y - y) < 0.1f)
            return false;
    return list.empty() || std::hypot(list.back().x - x, list.back().y - y) >= 1.0f;
}

// Joins to the chain copies of e, or of e's elements one by one when e is a chain; the chain's own
// join turns each copy so that it runs on from the end it meets.
void AppendCopiesOf(CDrawPoly& chain, const CDrawObj* e)
{
    if (e->m_dwType & DOT_POLY) {
        if (const auto* composite = dynamic_cast<const CDrawComposite*>(e)) {
            for (const CDrawObj* child : composite->GetChildren())
                if (child)
                    chain.AddChildCopy(child);
            return;
        }
    }
    chain.AddChildCopy(e);
}

// The dart record's partner of a row of the type (the legs chain, the edge chain).
CDrawObj* PartnerOfRow(const CEntityRelationTable& table, int row, const CDrawObj* record)
{
    CDrawObj *a = nullptr, *b = nullptr;
    table.GetAt(row, &a, &b, nullptr, nullptr);
    return a == record ? b : a;
}

// The leaf line-like elements of a chain, as copies without the piece-member bit.
void AppendLeafCopies(const CDrawObj* chain, std::vector<CDrawObj*>& out)
{
    // CollectLineElements clears the sign bit of what it collects: it runs on a copy.
    std::unique_ptr<CDrawObj> copy(CloneObject(chain));
    auto* poly = dynamic_cast<CDrawPoly*>(copy.get());
    if (!poly)
        return;
    CDrawBlock leaves;
    leaves.m_bOwnsChildren = 0;
    poly->CollectLineElements(&leaves);
    for (const CDrawObj* leaf : leaves.m_children)
        if (CDrawObj* free = leaf ? CloneObject(leaf) : nullptr) {
            free->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
            free->Select(false);
            out.push_back(free);
        }
}

// A copy without the piece-member bit, or for a chain its leaves.
void AppendFreeCopy(const CDrawObj* e, std::vector<CDrawObj*>& out)
{
    if ((e->m_dwType & DOT_POLY) && dynamic_cast<const CDrawPoly*>(e)) {
        AppendLeafCopies(e, out);
        return;
    }
    if (CDrawObj* copy = CloneObject(e)) {
        copy->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
        copy->Select(false);
        out.push_back(copy);
    }
}

} // namespace

void FlattenPieceChains(CDrawBlock& picked, std::vector<std::unique_ptr<CDrawObj>>& temporaries)
{
    std::vector<CDrawObj*>& set = picked.m_children;
    for (size_t i = 0; i < set.size();) {
        if (!IsPieceChain(set[i])) {
            ++i;
            continue;
        }
        std::unique_ptr<CDrawObj> copy(CloneObject(set[i]));
        auto* chain = dynamic_cast<CDrawComposite*>(copy.get());
        if (!chain) {
            ++i;
            continue;
        }
        // An element that is itself a chain gives its own elements.
        std::vector<CDrawObj*> elements;
        auto flatten = [&elements](const CDrawComposite& c, auto& self) -> void {
            for (CDrawObj* child : c.GetChildren()) {
                if (!child)
                    continue;
                if (const auto* nested = dynamic_cast<const CDrawComposite*>(child); nested && (child->m_dwType & DOT_POLY))
                    self(*nested, self);
                else
                    elements.push_back(child);
            }
        };
        flatten(*chain, flatten);
        set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
        set.insert(set.begin() + static_cast<std::ptrdiff_t>(i), elements.begin(), elements.end());
        temporaries.push_back(std::move(copy));
    }
}

void MergeNotchAndDartPoints(CDrawPiece& piece)
{
    if (!piece.m_pInner)
        return;
    std::vector<KeptPoint> notches, darts;
    std::vector<CDrawObj*> marks;
    for (CDrawObj* e : piece.m_pInner->m_children) {
        if (CDrawPoint* p = AsPointWithShape(e, kNotchPointShape)) {
            if (TakesPoint(notches, p->GetPointX(0), p->GetPointY(0)))
                notches.push_back({p->GetPointX(0), p->GetPointY(0), p->m_fAngle});
            marks.push_back(p);
        } else if (CDrawPoint* d = AsPointWithShape(e, kDartPointShape)) {
            if (TakesPoint(darts, d->GetPointX(0), d->GetPointY(0)))
                darts.push_back({d->GetPointX(0), d->GetPointY(0), 0.0f});
            marks.push_back(d);
        }
    }
    if (marks.empty())
        return;
    for (CDrawObj* e : marks)
        piece.RemoveEntity(e, true);
    for (const KeptPoint& k : notches) {
        auto* p = new CDrawPoint(k.x, k.y);
        p->m_nDotShape = kNotchPointShape;
        p->m_fAngle = k.angle;
        piece.AddInnerEntity(p, PER_INNER);
    }
    for (const KeptPoint& k : darts) {
        auto* p = new CDrawPoint(k.x, k.y);
        p->m_nDotShape = kDartPointShape;
        piece.AddInnerEntity(p, PER_INNER);
    }
    piece.MarkMembers();
}

int RecogniseDarts(CDrawPiece& piece)
{
    CDrawFill* outline = piece.m_pOutline;
    if (!outline)
        return 0;
    int made = 0;
    for (bool found = true; found;) {
        found = false;
        const int count = outline->GetChildCount();
        // p, e, n and q must be four different elements.
        if (count < 4)
            break;
        for (int i = 0; i < count && !found; ++i) {
            CDrawObj* e = outline->GetChild(i);
            CDrawObj* n = outline->GetChild((i + 1) % count);
            if (!e || !n || (e->m_dwType & DOT_POLY) || !(e->m_dwType & DOT_DARTLEG) || !(n->m_dwType & DOT_DARTLEG))
                continue;
            CDrawObj* p = outline->GetChild((i + count - 1) % count);
            CDrawObj* q = outline->GetChild((i + 2) % count);
            if (!p || !q)
                continue;
            found = true;
            const bool curved = ((e->m_dwType | n->m_dwType) & DOT_CURVE) != 0;

            // The chains' own joins: a leg drawn against the outline's way is turned, so that the
            // first leg runs to the tip and the second from it.
            auto* legs = new CDrawPoly;
            legs->m_dwType |= DOT_PIECE | DOT_CHAINMEMBER;
            legs->AddChildCopy(e);
            legs->AddChildCopy(n);
            auto* edge = new CDrawPoly;
            edge->m_dwType |= DOT_PIECE;
            AppendCopiesOf(*edge, p);
            if (edge->AddChild(legs) < 0)
                edge->CDrawComposite::AddChild(legs); // a closed chain: kept, never lost
            AppendCopiesOf(*edge, q);

            // Darts of the neighbours come along: their rows name the copies.
            if (CEntityRelationTable* table = piece.m_pRelations) {
                for (int row = 0; row < table->GetCount(); ++row) {
                    CDrawObj *a = nullptr, *b = nullptr;
                    int type = -1;
                    table->GetAt(row, &a, &b, &type, nullptr);
                    if (type != PRT_DART_SIDE)
                        continue;
                    CDrawObj* record = dynamic_cast<CDrawDart*>(a) ? a : b;
                    CDrawObj* oldLegs = record == a ? b : a;
                    CDrawObj* copy = oldLegs ? edge->FindSameElement(oldLegs) : nullptr;
                    if (!copy || copy == edge)
                        continue;
                    const int edgeRow = table->Find(record, PRT_DART_EDGE);
                    CDrawObj* oldEdge = edgeRow >= 0 ? PartnerOfRow(*table, edgeRow, record) : nullptr;
                    table->ReplaceEntity(oldLegs, copy);
                    if (oldEdge && oldEdge != edge)
                        table->ReplaceEntity(oldEdge, edge);
                }
            }

            for (CDrawObj* gone : {q, p, n}) {
                const int k = outline->FindChild(gone);
                if (k >= 0)
                    outline->RemovePoints(k, 1);
            }
            outline->ReplaceChild(outline->FindChild(e), edge, false);

            auto* dart = new CDrawDart;
            dart->m_bCurvedLegs = curved ? 1 : 0;
            dart->m_bCapped = 0;
            dart->m_bReserved1 = 0;
            dart->m_bReserved2 = 1;
            piece.NumberParts();
            piece.AddFeatureRecord(dart, 0);
            piece.AddEntityRelation(edge, dart, PRT_DART_EDGE);
            piece.AddEntityRelation(dart, legs, PRT_DART_SIDE);
            ++made;
        }
    }
    if (made) {
        piece.MarkMembers();
        piece.NumberParts();
    }
    return made;
}

void RemoveDartPoints(CDrawPiece& piece)
{
    if (!piece.m_pInner)
        return;
    std::vector<CDrawObj*> points;
    for (CDrawObj* e : piece.m_pInner->m_children)
        if (AsPointWithShape(e, kDartPointShape))
            points.push_back(e);
    for (CDrawObj* e : points)
        piece.RemoveEntity(e, true);
}

void GiveVerticalGrainLine(CDrawPiece& piece)
{
    const CDrawPoint r = piece.GetReferencePoint();
    const float rx = r.GetPointX(0), ry = r.GetPointY(0);
    const float length = piece.m_pOutline ? piece.m_pOutline->GetLength(nullptr, false) : 0.0f;
    // The distance to the first crossing in the outline's element order; 0 for none.
    auto firstCrossing = [&](float toY) {
        if (!piece.m_pOutline)
            return 0.0f;
        const CDrawLine ray(rx, ry, rx, toY);
        CPointList crossings;
        piece.m_pOutline->GetIntersections(&ray, &crossings, 0);
        return crossings.IsEmpty() ? 0.0f : std::hypot(crossings[0].x - rx, crossings[0].y - ry);
    };
    const float d1 = firstCrossing(ry - length);
    const float d2 = firstCrossing(ry + length);
    float half = d1 != 0.0f && d2 != 0.0f ? std::min(d1, d2) / 3.0f : (d1 + d2) / 6.0f;
    if (!(half >= 5.0f))
        half = 5.0f;
    piece.SetGrainLine(new CDrawGrainLine(rx, ry - half, rx, ry + half));
}

void NotchPointsOfGroup(const CDrawPiece& piece, const CDrawNotches& group, std::vector<CDrawObj*>& out)
{
    const CDrawObj* element = piece.GetRelationPartner(&group, PRT_NOTCH);
    if (!element)
        element = group.m_pElement;
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    if (!line)
        return;
    const float length = line->GetLength(nullptr, true);
    const CDrawNotches::NotchArray spacings = group.GetSpacingsInMm(length);
    const bool fromEnd = group.IsFromEnd();

    // The nested dart and pleat chains of the element, in measuring order: where each starts
    // (its nearer end, measured from the measuring end) and its length.
    struct Sewn {
        float start, length;
    };
    std::vector<Sewn> sewn;
    if (const auto* chain = dynamic_cast<const CDrawComposite*>(element); chain && (element->m_dwType & DOT_POLY)) {
        const int n = chain->GetChildCount();
        for (int j = 0; j < n; ++j) {
            const CDrawObj* child = chain->GetChild(fromEnd ? n - 1 - j : j);
            const auto* childLine = dynamic_cast<const CDrawLineBase*>(child);
            if (!childLine || !(child->m_dwType & DOT_POLY) || child->GetPointCount() < 1)
                continue;
            bool related = false;
            for (int code : {PRT_DART_CAP, PRT_DART_SIDE, PRT_PLEAT_SEGMENT1, PRT_PLEAT_SEGMENT2})
                related = related || piece.FindRelation(child, code) >= 0;
            if (!related)
                continue;
            const int last = child->GetPointCount() - 1;
            float a = line->LengthToXY(child->GetPointX(0), child->GetPointY(0), 1);
            float b = line->LengthToXY(child->GetPointX(last), child->GetPointY(last), 1);
            if (fromEnd) {
                a = length - a;
                b = length - b;
            }
            sewn.push_back({std::fmin(a, b), childLine->GetLength(nullptr, true)});
        }
    }

    float sum = 0.0f;
    for (int i = 0; i < CDrawNotches::kMaxNotches; ++i) {
        // The positions end at the first entry that is not a length.
        if (!(spacings[i] > 0.0f) || !std::isfinite(spacings[i]))
            break;
        sum += spacings[i];
        float d = sum;
        for (const Sewn& s : sewn)
            if (d > s.start)
                d += s.length;
        CPointList at;
        if (!line->PointsAtDistance(fromEnd ? -d : d, &at, nullptr) || at.GetSize() != 1)
            continue;
        auto* point = new CDrawPoint(at[0].x, at[0].y);
        point->m_nDotShape = kNotchPointShape;
        point->m_fAngle = group.m_afAngle[static_cast<size_t>(i)];
        out.push_back(point);
    }
}

std::vector<CDrawObj*> GatherDissolved(const CDrawPiece& piece)
{
    std::vector<CDrawObj*> out;
    if (piece.m_pMarks)
        for (const CDrawObj* mark : piece.m_pMarks->m_children) {
            if (!mark)
                continue;
            if (const auto* group = dynamic_cast<const CDrawNotches*>(mark); group && (mark->m_dwType & DOT_NOTCHES))
                NotchPointsOfGroup(piece, *group, out);
            else if (mark->m_dwType & (DOT_DIMENSION | DOT_ANGLEDIMENSION))
                AppendFreeCopy(mark, out);
        }
    if (piece.m_pOutline)
        for (const CDrawObj* e : piece.m_pOutline->GetChildren())
            if (e)
                AppendFreeCopy(e, out);
    if (piece.m_pInner)
        for (const CDrawObj* e : piece.m_pInner->m_children) {
            if (!e)
                continue;
            bool pleat = false;
            for (int code = PRT_PLEAT_SIDE1; code <= PRT_PLEAT_MARK && !pleat; ++code)
                pleat = piece.FindRelation(e, code) >= 0;
            if (!pleat)
                AppendFreeCopy(e, out);
        }
    return out;
}

} // namespace pieceextract
