// The outline in the shape in which the piece is cut (round and bevel corners spliced in), the
// drawing order of the inner block (mark regions under the lines), and the mark regions that
// follow their boundary lines finding it again after edits.
//
// Corners. A round corner mark (role 11, an arc) or bevel corner mark (role 12, a straight line)
// is related (28 or 27) to the outline element that ends at the sharp corner it replaces. On a
// copy of the outline, that element is cut where it last meets the mark and becomes a chain of
// its first part and a copy of the mark; the next element (the first one after the last) is cut
// where it last meets the mark and keeps its last part. Corners are applied one after another,
// from the last mark to the first, each on what the ones before left. A corner whose mark cannot
// be joined to the element's first part (that part closes on itself, as when the element is a
// closed curve cut at its own start) is left sharp: neither element is cut, so the outline stays
// closed.
#include "pieces/DrawPiece.h"

#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"

#include <memory>

namespace {

// The last point where element meets mark; false when they do not meet.
bool LastCrossing(const CDrawObj* element, const CDrawObj* mark, FloatPoint* at)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    if (!line)
        return false;
    CPointList crossings;
    line->GetIntersections(mark, &crossings, 0);
    if (crossings.GetSize() < 1)
        return false;
    *at = crossings[crossings.GetSize() - 1];
    return true;
}

// The pieces of element cut at the point (owned by the answer); empty when it gives none.
std::unique_ptr<CDrawComposite> SplitAt(const CDrawObj* element, FloatPoint at)
{
    auto pieces = std::make_unique<CDrawComposite>();
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    if (!line)
        return pieces;
    CPointList cut;
    cut.Add(at);
    if (!line->SplitAtPoints(&cut, pieces.get()))
        pieces->RemoveAllPoints();
    return pieces;
}

// Takes child i out of the owning composite.
CDrawObj* TakeChild(CDrawComposite* from, int i)
{
    CDrawObj* child = from->GetChild(i);
    from->SetChild(i, nullptr);
    return child;
}

} // namespace

CDrawFill* CDrawPiece::MakeOutlineWithCorners() const
{
    if (!m_pMarks || !m_pOutline)
        return nullptr;
    NumberParts();
    std::unique_ptr<CDrawFill> result;
    const int count = m_pOutline->GetChildCount();
    for (int m = m_pMarks->GetChildCount() - 1; m >= 0; --m) {
        const CDrawObj* mark = m_pMarks->GetChild(m);
        if (!mark || (mark->m_nRole != PER_ROUND_CORNER && mark->m_nRole != PER_BEVEL_CORNER))
            continue;
        if (!result)
            result = std::make_unique<CDrawFill>(*m_pOutline);
        const int code = mark->m_nRole == PER_ROUND_CORNER ? PRT_ROUND_CORNER : PRT_BEVEL_CORNER;
        // The element ending at the corner, by its place in the outline (a relation to anything
        // that is not an outline element counts as none).
        const CDrawObj* ending = GetRelationPartner(mark, code);
        const int k = ending ? m_pOutline->FindChild(ending) : -1;
        if (k < 0)
            return nullptr;
        const int next = k + 1 < count ? k + 1 : 0;

        CDrawObj* ek = result->GetChild(k);
        CDrawObj* ekNext = result->GetChild(next);
        FloatPoint p{}, pNext{};
        const bool meets = ek && LastCrossing(ek, mark, &p);
        const bool meetsNext = ekNext && LastCrossing(ekNext, mark, &pNext);

        if (meets) {
            std::unique_ptr<CDrawComposite> pieces = SplitAt(ek, p);
            if (pieces->GetChildCount() >= 1 && pieces->GetChild(0)) {
                auto chain = std::make_unique<CDrawPoly>();
                chain->CDrawComposite::AddChild(TakeChild(pieces.get(), 0));
                std::unique_ptr<CDrawObj> copy(CloneObject(mark));
                if (!copy || chain->AddChild(copy.get()) < 0)
                    continue; // the corner stays as it is
                copy.release();
                chain->m_nIndex = k;
                delete ek;
                result->SetChild(k, chain.release());
            }
        }
        // The next element as the corner before left it (itself, when the outline has one element).
        ekNext = result->GetChild(next);
        if (meetsNext && ekNext) {
            std::unique_ptr<CDrawComposite> pieces = SplitAt(ekNext, pNext);
            const int last = pieces->GetChildCount() - 1;
            if (last >= 0 && pieces->GetChild(last)) {
                CDrawObj* tail = TakeChild(pieces.get(), last);
                tail->m_nIndex = next;
                delete ekNext;
                result->SetChild(next, tail);
            }
        }
    }
    return result.release();
}

void CDrawPiece::OrderRegionsForDrawing()
{
    if (!m_pInner)
        return;
    ChildList ordered;
    ordered.reserve(m_pInner->m_children.size());
    for (CDrawObj* e : m_pInner->m_children)
        if (e && (e->m_dwType & DOT_MARKREGION))
            ordered.push_back(e);
    for (CDrawObj* e : m_pInner->m_children)
        if (!e || !(e->m_dwType & DOT_MARKREGION))
            ordered.push_back(e);
    m_pInner->m_children = std::move(ordered);
}

void CDrawPiece::RebuildMarkRegions()
{
    if (!m_pInner)
        return;
    for (CDrawObj* e : m_pInner->m_children) {
        auto* region = (e && (e->m_dwType & DOT_MARKREGION)) ? dynamic_cast<CDrawMarkRegion*>(e) : nullptr;
        if (!region || region->m_bFollowLines != 1)
            continue;
        const int id = region->m_nLinkId;
        auto linked = [id](const CDrawObj* line) {
            const auto* base = dynamic_cast<const CDrawLineBase*>(line);
            return base && base->HasLinkId(id);
        };
        CDrawComposite candidates;
        candidates.SetOwnsChildren(false);
        if (m_pOutline) {
            for (CDrawObj* element : m_pOutline->GetChildren()) {
                if (!element)
                    continue;
                if (element->m_dwType & DOT_POLY) {
                    // Every member of a chain, a nested chain's members one by one.
                    for (CDrawObj* member : static_cast<CDrawComposite*>(element)->GetChildren()) {
                        if (member && (member->m_dwType & DOT_POLY)) {
                            for (CDrawObj* inner : static_cast<CDrawComposite*>(member)->GetChildren())
                                if (inner)
                                    candidates.CDrawComposite::AddChild(inner);
                        } else if (member) {
                            candidates.CDrawComposite::AddChild(member);
                        }
                    }
                } else if (linked(element)) {
                    candidates.CDrawComposite::AddChild(element);
                }
            }
        }
        for (CDrawObj* inner : m_pInner->m_children)
            if (inner && inner != e && (inner->m_dwType & DOT_LINEBASE) && linked(inner))
                candidates.CDrawComposite::AddChild(inner);
        region->RefindBoundary(&candidates);
    }
}
