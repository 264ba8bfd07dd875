// Taking members out of a pattern piece and putting new entities in their places, keeping the
// relation rows pointing at live members.
#include "pieces/DrawPiece.h"
#include "pieces/PieceMemberTools.h"

#include "Deliverable.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using piece_member_tools::Descends;

// Removes every slot holding e, from the last to the first, without deleting anything; true when
// one was found.
bool TakeOut(ChildList& children, const CDrawObj* e)
{
    bool found = false;
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        if (children[static_cast<size_t>(i)] == e) {
            children.erase(children.begin() + i);
            found = true;
        }
    }
    return found;
}

// The same in a composite, whose slots are reached through its own operations.
bool TakeOut(CDrawComposite* group, const CDrawObj* e)
{
    const bool owns = group->OwnsChildren();
    group->SetOwnsChildren(false);
    bool found = false;
    for (int i = group->GetChildCount() - 1; i >= 0; --i) {
        if (group->GetChild(i) == e) {
            group->RemovePoints(i, 1);
            found = true;
        }
    }
    group->SetOwnsChildren(owns);
    return found;
}

int ChildIndex(const CDrawObj* group, const CDrawObj* e)
{
    const auto* c = dynamic_cast<const CDrawComposite*>(group);
    return c ? c->FindChild(e) : -1;
}

CDrawObj* ChildAt(const CDrawObj* group, int j)
{
    const auto* c = dynamic_cast<const CDrawComposite*>(group);
    return c && j >= 0 && j < c->GetChildCount() ? c->GetChild(j) : nullptr;
}

bool IsMeasuringMark(int code)
{
    return code == PRT_WAVE_PLEAT || (code >= PRT_ANGLE_DIMENSION && code <= PRT_DIMENSION + 3);
}

} // namespace

bool CDrawPiece::RemoveEntity(CDrawObj* e, bool deleteIt)
{
    const ShapeEditScope edited{*this};
    if (!e)
        return false;
    NumberParts();
    // The containers only lose their slots here: nothing is deleted while searching.
    bool found = false;
    if (m_pOutline)
        found |= TakeOut(m_pOutline, e);
    if (m_pSeamOutline)
        found |= TakeOut(m_pSeamOutline, e);
    if (m_pInner)
        found |= TakeOut(m_pInner->m_children, e);
    if (m_pFeatures)
        found |= TakeOut(m_pFeatures->m_children, e);
    const bool inMarks = m_pMarks && TakeOut(m_pMarks->m_children, e);
    found |= inMarks;

    if (found)
        DropRelationsOf(e, inMarks);

    if (found) {
        if (!OutlineHolds(e)) {
            // The feature block may hold members of e by reference: they leave the piece with e,
            // whether e is deleted here or kept by the caller.
            if (m_pFeatures)
                std::erase_if(m_pFeatures->m_children, [e](const CDrawObj* f) { return Descends(f, e); });
            if (deleteIt)
                delete e;
        }
        return true;
    }
    if (e == m_pGrainLine) {
        m_pGrainLine = nullptr;
        if (deleteIt)
            delete e;
        return true;
    }
    return false;
}

void CDrawPiece::DropRelationsOf(const CDrawObj* e, bool isMark)
{
    const ShapeEditScope edited{*this};
    if (!e || !m_pRelations)
        return;
    const bool chain = (e->m_dwType & DOT_POLY) != 0;
    for (int i = m_pRelations->GetCount() - 1; i >= 0; --i) {
        // Removing a mark below may have taken rows away.
        i = std::min(i, m_pRelations ? m_pRelations->GetCount() - 1 : -1);
        // Only a chain has rows to drop that do not name it: the others are passed over.
        if (i >= 0 && !chain)
            i = m_pRelations->FindLastNaming(e, i);
        if (i < 0)
            break;
        CDrawObj *a = nullptr, *b = nullptr;
        int code = 0;
        m_pRelations->GetAt(i, &a, &b, &code, nullptr);
        if (a == e || b == e) {
            m_pRelations->RemoveAt(i);
            CDrawObj* p = a == e ? b : a;
            // A mark that measures the line goes with it; notch groups and button rows stay.
            if (!isMark && p && IsMeasuringMark(code))
                RemoveEntity(p, true);
            continue;
        }
        auto heldChainMember = [&](const CDrawObj* end) {
            return end && (end->m_dwType & DOT_CHAINMEMBER) && ChildIndex(e, end) >= 0;
        };
        if (chain && (heldChainMember(a) || heldChainMember(b)))
            m_pRelations->RemoveAt(i);
    }
}

void CDrawPiece::DropChainMember(const CDrawObj* e)
{
    DropRelationsOf(e, false);
    if (m_pFeatures)
        std::erase_if(m_pFeatures->m_children, [e](const CDrawObj* f) { return f == e || Descends(f, e); });
}

void CDrawPiece::ReplaceEntity(CDrawObj* old, CDrawObj* nw, bool keepDarts)
{
    const ShapeEditScope edited{*this};
    if (!old || old == nw)
        return;
    if (nw) {
        if (old->m_dwType & DOT_MIRRORED)
            nw->m_dwType |= DOT_MIRRORED;
        nw->m_nRole = old->m_nRole;
    }
    auto replaceIn = [&](ChildList& children) { std::replace(children.begin(), children.end(), old, nw); };
    auto replaceInGroup = [&](CDrawComposite* group) {
        for (int i = 0; i < group->GetChildCount(); ++i)
            if (group->GetChild(i) == old)
                group->SetChild(i, nw);
    };
    if (m_pOutline)
        replaceInGroup(m_pOutline);
    if (m_pSeamOutline)
        replaceInGroup(m_pSeamOutline);
    if (m_pInner)
        replaceIn(m_pInner->m_children);
    if (m_pFeatures) {
        replaceIn(m_pFeatures->m_children);
        // Members of old held by reference move to nw's member at the same place when it is of
        // the same kind; otherwise they leave the block, since the caller deletes old.
        ChildList& features = m_pFeatures->m_children;
        for (size_t i = features.size(); i-- > 0;) {
            CDrawObj* f = features[i];
            if (f == nw || !Descends(f, old))
                continue;
            CDrawObj* moved = ChildAt(nw, ChildIndex(old, f));
            if (moved && moved->m_dwType == f->m_dwType)
                features[i] = moved;
            else
                features.erase(features.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!m_pRelations)
        return;

    std::vector<CDrawTopstitch*> topstitches;
    for (int i = m_pRelations->GetCount() - 1; i >= 0; --i) {
        // The rows that do not name old are passed over (a mark removed below may take rows away).
        i = m_pRelations ? m_pRelations->FindLastNaming(old, i) : -1;
        if (i < 0)
            break;
        CDrawObj *a = nullptr, *b = nullptr;
        int code = 0;
        m_pRelations->GetAt(i, &a, &b, &code, nullptr);
        CDrawObj* p = a == old ? b : a;
        if (code == PRT_DART_EDGE && keepDarts && !(old->m_dwType & DOT_DART) && p) {
            // old is the outline chain holding dart p's opening: the legs move to the new chain's
            // member at the same place, or the dart goes.
            const int sideRow = FindRelation(p, PRT_DART_SIDE, 0);
            CDrawObj* legs = GetDartSidePartner(p);
            const int j = legs ? ChildIndex(old, legs) : -1;
            CDrawObj* moved = j >= 0 ? ChildAt(nw, j) : nullptr;
            if (sideRow >= 0 && moved && (moved->m_dwType & DOT_POLY) && (moved->m_dwType & DOT_CHAINMEMBER)) {
                CRelationInfo* extra = nullptr;
                m_pRelations->GetAt(sideRow, nullptr, nullptr, nullptr, &extra);
                m_pRelations->SetAt(sideRow, p, moved, PRT_DART_SIDE, std::unique_ptr<CRelationInfo>(extra));
            } else {
                RemoveEntity(p, true);
            }
        }
        // Marks that measure old are laid again on nw, keeping their stored stretch and offset.
        if (nw && code == PRT_WAVE_PLEAT) {
            if (auto* wave = dynamic_cast<CDrawWavePleat*>(p))
                wave->Update(nw, -1.0f, -1.0f);
        } else if (nw && code == PRT_ANGLE_DIMENSION) {
            // Fitted again with nw in old's place; its other line is kept.
            if (auto* angle = dynamic_cast<CDrawAngleDimension*>(p)) {
                CDrawObj* line1 = angle->m_pLine1 == old ? nw : nullptr;
                CDrawObj* line2 = angle->m_pLine2 == old ? nw : nullptr;
                if (line1 || line2)
                    angle->Refit(line1, line2);
            }
        } else if (nw && code == PRT_TOPSTITCH) {
            if (auto* stitch = dynamic_cast<CDrawTopstitch*>(p))
                topstitches.push_back(stitch);
        } else if (nw && code >= PRT_DIMENSION && code <= PRT_DIMENSION + 3) {
            if (auto* dim = dynamic_cast<CDrawDimension*>(p))
                dim->Update(nw, -1.0f, -1.0f, 0.0f);
        } else if (code == PRT_BUTTONS) {
            // The button row's link follows its relation row to nw at once: the caller deletes old,
            // and the row must not point at it until the mark pass lays it out again.
            if (auto* row = dynamic_cast<CDrawButtons*>(p); row && row->m_pElement == old)
                row->m_pElement = nw;
        }
    }
    m_pRelations->ReplaceEntity(old, nw);
    // Rows still naming a member of the old chain would point into it once the caller deletes
    // it: the callers move the rows they keep before the replacement, so what is left goes.
    // A member that is nw itself, or that nw holds, lives on, and so do its rows.
    if ((old->m_dwType & DOT_POLY) && m_pRelations) {
        auto heldByOldOnly = [&](const CDrawObj* end) {
            return end && end != nw && (end->m_dwType & DOT_CHAINMEMBER) && ChildIndex(old, end) >= 0 &&
                   !(nw && ChildIndex(nw, end) >= 0);
        };
        for (int i = m_pRelations->GetCount() - 1; i >= 0; --i) {
            CDrawObj *a = nullptr, *b = nullptr;
            m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
            if (heldByOldOnly(a) || heldByOldOnly(b))
                m_pRelations->RemoveAt(i);
        }
    }
    // A topstitch finds the dart members of its new edge through the rows nw has now taken over.
    // The grading and marker programs rebuild it from the new line alone, without the piece.
    const Deliverable program = CurrentDeliverable();
    CDrawPiece* dartsFrom = program == Deliverable::Velmora || program == Deliverable::Gradlib ? this : nullptr;
    for (CDrawTopstitch* stitch : topstitches)
        if (m_pMarks && std::find(m_pMarks->m_children.begin(), m_pMarks->m_children.end(), stitch) !=
                            m_pMarks->m_children.end())
            stitch->Rebuild(nw, dartsFrom);
}

bool CDrawPiece::ReplaceOutlineElements(const CDrawComposite* olds, CDrawObj* nw, bool deleteOld)
{
    const ShapeEditScope edited{*this};
    if (!m_pOutline)
        m_pOutline = new CDrawFill;
    int at = -1;
    for (int k = 0; olds && k < olds->GetChildCount(); ++k) {
        CDrawObj* e = olds->GetChild(k);
        if (!e)
            continue;
        bool removed = false;
        for (int i = m_pOutline->GetChildCount() - 1; i >= 0; --i) {
            if (m_pOutline->GetChild(i) != e)
                continue;
            const bool owns = m_pOutline->OwnsChildren();
            m_pOutline->SetOwnsChildren(false);
            m_pOutline->RemovePoints(i, 1);
            m_pOutline->SetOwnsChildren(owns);
            at = i;
            removed = true;
        }
        if (removed && !OutlineHolds(e)) {
            if (m_pFeatures)
                std::erase_if(m_pFeatures->m_children, [e](const CDrawObj* f) { return f == e || Descends(f, e); });
            if (deleteOld)
                delete e;
        }
    }
    if (nw)
        m_pOutline->InsertChild(at < 0 ? m_pOutline->GetChildCount() : at, nw);
    return true;
}

namespace {

// Calls move(end, j) for each chain-member end of each row (last row first, end A then end B)
// that is child j of oldChain.
template <typename Move> void ForEachChainMemberEnd(CEntityRelationTable* table, const CDrawPoly* oldChain, Move move)
{
    if (!table || !oldChain)
        return;
    for (int i = table->GetCount() - 1; i >= 0; --i) {
        for (int end = 0; end < 2; ++end) {
            if (i >= table->GetCount())
                break;
            CDrawObj *a = nullptr, *b = nullptr;
            table->GetAt(i, &a, &b, nullptr, nullptr);
            CDrawObj* e = end == 0 ? a : b;
            if (!e || !(e->m_dwType & DOT_CHAINMEMBER))
                continue;
            const int j = oldChain->FindChild(e);
            if (j >= 0)
                move(e, j);
        }
    }
}

} // namespace

void CDrawPiece::MoveChainMember(CDrawObj* e, CDrawObj* nw)
{
    if (nw)
        ReplaceEntity(e, nw, true);
    else
        DropChainMember(e); // no member at that place: e leaves with its chain
}

void CDrawPiece::ReplaceChainMembers(const CDrawPoly* oldChain, const CDrawPoly* newChain)
{
    if (!newChain)
        return;
    ForEachChainMemberEnd(m_pRelations, oldChain, [&](CDrawObj* e, int j) {
        MoveChainMember(e, ChildAt(newChain, j));
    });
}

void CDrawPiece::ReplaceSplitChainMembers(const CDrawPoly* oldChain, const CDrawPoly* newChain, CPointList splitPoints,
                                          const int* added)
{
    if (!newChain || !oldChain)
        return;
    std::vector<float> positions;
    for (int k = 0; k < splitPoints.GetSize(); ++k)
        positions.push_back(oldChain->GetElementIndexAt(splitPoints[k].x, splitPoints[k].y));
    ForEachChainMemberEnd(m_pRelations, oldChain, [&](CDrawObj* e, int j) {
        int to = j;
        for (size_t k = 0; k < positions.size(); ++k) {
            const float t = positions[k];
            if (t < 0.0f || t > static_cast<float>(j))
                continue;
            to += added ? added[k] : 0;
            if (t != std::floor(t))
                ++to; // the point cut an element in two
        }
        MoveChainMember(e, ChildAt(newChain, to));
    });
}

void CDrawPiece::ReplaceShrunkChainMembers(const CDrawPoly* oldChain, const CDrawPoly* newChain, const int* removed,
                                           int count)
{
    if (!newChain)
        return;
    ForEachChainMemberEnd(m_pRelations, oldChain, [&](CDrawObj* e, int j) {
        int to = j;
        for (int k = 0; removed && k < count; ++k)
            if (removed[k] < j)
                --to;
        MoveChainMember(e, ChildAt(newChain, to));
    });
}
