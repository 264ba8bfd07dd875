// The parts of a pattern piece: positions, numbering, membership, adding members and relations,
// following relations and the collectors of the document's selection.
#include "pieces/DrawPiece.h"

#include "Deliverable.h"
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"
#include "pieces/DrawDart.h"

#include <algorithm>

namespace {

int CountOf(const ChildList& children)
{
    return static_cast<int>(CountChildRecords(children));
}

bool IsCornerRole(int role)
{
    return role == PER_CORNER_PIECE || role == PER_ROUND_CORNER || role == PER_BEVEL_CORNER;
}

bool Holds(const ChildList& children, const CDrawObj* e)
{
    return e && std::find(children.begin(), children.end(), e) != children.end();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Positions

int CDrawPiece::GetEntityCount(int part) const
{
    const int outline = m_pOutline ? CountOf(m_pOutline->GetChildren()) : 0;
    const int seam = m_pSeamOutline ? CountOf(m_pSeamOutline->GetChildren()) : 0;
    const int inner = m_pInner ? CountOf(m_pInner->m_children) : 0;
    switch (part) {
    case PART_OUTLINE:
        return outline;
    case PART_SEAM:
        return seam;
    case PART_FEATURES:
        return m_pFeatures ? CountOf(m_pFeatures->m_children) : 0;
    case PART_MARKS:
        return m_pMarks ? CountOf(m_pMarks->m_children) : 0;
    case PART_INNER:
        return inner;
    case PART_RELATIONS:
        return m_pRelations ? m_pRelations->GetCount() : 0;
    default:
        return outline + seam + inner;
    }
}

CDrawObj* CDrawPiece::GetEntity(int i) const
{
    if (i < 0)
        return nullptr;
    const ChildList* parts[] = {
        m_pOutline ? &m_pOutline->GetChildren() : nullptr, m_pSeamOutline ? &m_pSeamOutline->GetChildren() : nullptr,
        m_pInner ? &m_pInner->m_children : nullptr, m_pFeatures ? &m_pFeatures->m_children : nullptr,
        m_pMarks ? &m_pMarks->m_children : nullptr};
    for (const ChildList* part : parts) {
        if (!part)
            continue;
        const int n = CountOf(*part);
        if (i < n)
            return NthChild(*part, i);
        i -= n;
    }
    return nullptr;
}

CDrawObj* CDrawPiece::GetOutlineElement(int i) const
{
    return m_pOutline ? NthChild(m_pOutline->GetChildren(), i) : nullptr;
}

CDrawObj* CDrawPiece::GetSeamElement(int i) const
{
    return m_pSeamOutline ? NthChild(m_pSeamOutline->GetChildren(), i) : nullptr;
}

CDrawObj* CDrawPiece::GetInnerEntity(int i) const
{
    return m_pInner ? NthChild(m_pInner->m_children, i) : nullptr;
}

CDrawObj* CDrawPiece::GetFeatureRecord(int i) const
{
    return m_pFeatures ? NthChild(m_pFeatures->m_children, i) : nullptr;
}

void CDrawPiece::NumberParts() const
{
    int n = 0;
    auto number = [&n](const ChildList& children, bool chains) {
        for (CDrawObj* e : children) {
            if (!e)
                continue;
            e->m_nIndex = n++;
            if (!chains || !(e->m_dwType & DOT_POLY))
                continue;
            if (auto* chain = dynamic_cast<CDrawComposite*>(e)) {
                int k = 0;
                for (CDrawObj* child : chain->GetChildren())
                    if (child)
                        child->m_nIndex = k++;
            }
        }
    };
    if (m_pOutline)
        number(m_pOutline->GetChildren(), true);
    if (m_pSeamOutline)
        number(m_pSeamOutline->GetChildren(), true);
    if (m_pInner)
        number(m_pInner->m_children, true);
    if (m_pFeatures)
        number(m_pFeatures->m_children, false);
    if (m_pMarks)
        number(m_pMarks->m_children, false);
}

bool CDrawPiece::FindInOutline(const CDrawObj* e, int* outlineIndex, int* childIndex) const
{
    int c = -1, k = -1;
    if (e && m_pOutline) {
        int position = 0;
        for (CDrawObj* element : m_pOutline->GetChildren()) {
            if (!element)
                continue;
            if (auto* chain = (element->m_dwType & DOT_POLY) ? dynamic_cast<CDrawComposite*>(element) : nullptr) {
                int j = 0;
                for (CDrawObj* child : chain->GetChildren()) {
                    if (!child)
                        continue;
                    if (child == e) {
                        c = position;
                        k = j;
                        break;
                    }
                    ++j;
                }
            }
            if (c >= 0)
                break;
            ++position;
        }
    }
    if (outlineIndex)
        *outlineIndex = c;
    if (childIndex)
        *childIndex = k;
    return c >= 0;
}

void CDrawPiece::MarkMembers()
{
    const ShapeEditScope edited{*this};
    auto mark = [](const ChildList& children) {
        for (CDrawObj* e : children)
            if (e)
                e->m_dwType |= DOT_PIECE;
    };
    if (m_pOutline)
        mark(m_pOutline->GetChildren());
    if (m_pSeamOutline)
        mark(m_pSeamOutline->GetChildren());
    if (m_pInner)
        mark(m_pInner->m_children);
    if (m_pFeatures)
        mark(m_pFeatures->m_children);
}

// ---------------------------------------------------------------------------------------------
// Membership and geometry of the parts

void CDrawPiece::CenterReferencePoint()
{
    const int n = GetEntityCount(PART_OUTLINE);
    if (n == 0)
        return;
    // Two elements: the centre of the bounds, except in the library's build, which takes the mean.
    if (n == 2 && CurrentDeliverable() != Deliverable::Gradlib) {
        const CDrawRect box = GetBounds();
        SetReferencePoint((box.GetPointX(0) + box.GetPointX(1)) * 0.5f, (box.GetPointY(0) + box.GetPointY(1)) * 0.5f);
        return;
    }
    float sx = 0.0f, sy = 0.0f;
    for (CDrawObj* e : m_pOutline->GetChildren()) {
        if (!e)
            continue;
        if (e->m_points.GetSize() == 0 && (e->m_dwType & DOT_ARC)) {
            if (auto* arc = dynamic_cast<CDrawArc*>(e)) {
                const CDrawPoint centre = arc->GetCenter();
                sx += centre.GetPointX(0);
                sy += centre.GetPointY(0);
            }
            continue;
        }
        if (e->GetPointCount() > 0) {
            sx += e->GetPointX(0);
            sy += e->GetPointY(0);
        }
    }
    SetReferencePoint(sx / static_cast<float>(n), sy / static_cast<float>(n));
}

bool CDrawPiece::IsInsideOutline(const CDrawPoint* pt, bool skip) const
{
    if (skip || !pt || !m_pOutline)
        return false;
    return m_pOutline->ContainsPoint(pt);
}

bool CDrawPiece::IsOutlineElement(const CDrawObj* e) const
{
    return m_pOutline && Holds(m_pOutline->GetChildren(), e);
}

bool CDrawPiece::HasWholeSeamAllowance() const
{
    return m_pOutline && m_pSeamOutline && m_pSeamOutline->GetChildCount() > 0 &&
           m_pSeamOutline->GetChildCount() == m_pOutline->GetChildCount();
}

bool CDrawPiece::IsInnerEntity(const CDrawObj* e) const
{
    return m_pInner && Holds(m_pInner->m_children, e);
}

bool CDrawPiece::ContainsEntity(const CDrawObj* e) const
{
    return IsOutlineElement(e) || IsInnerEntity(e) || (m_pSeamOutline && Holds(m_pSeamOutline->GetChildren(), e)) ||
           (m_pFeatures && Holds(m_pFeatures->m_children, e));
}

bool CDrawPiece::IsPleatLine(const CDrawObj* e) const
{
    if (!m_pRelations || !IsInnerEntity(e))
        return false;
    for (int i = 0; i < m_pRelations->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        m_pRelations->GetAt(i, &a, &b, &type, nullptr);
        if (type == PRT_PLEAT_LINES) {
            CDrawObj* lines = a && (a->m_dwType & DOT_COMPOSITE) ? a : b;
            if (lines == e)
                return true;
            if (auto* group = dynamic_cast<CDrawComposite*>(lines); group && group->FindChild(e) >= 0)
                return true;
        } else if (type == PRT_PLEAT_FOLD) {
            CDrawObj* fold = a && !(a->m_dwType & DOT_PLEAT) ? a : b;
            if (fold == e)
                return true;
        }
    }
    return false;
}

CDrawObj* CDrawPiece::GetSymmetryAxis() const
{
    if (m_pOutline)
        for (CDrawObj* e : m_pOutline->GetChildren())
            if (e && e->m_nRole == PER_SYMMETRY_AXIS)
                return e;
    if (m_pInner)
        for (CDrawObj* e : m_pInner->m_children)
            if (e && e->m_nRole == PER_SYMMETRY_AXIS)
                return e;
    return nullptr;
}

CDrawPoint CDrawPiece::GetDartPoint(const CDrawDart* dart, int which) const
{
    auto first = [](const CDrawObj* e) {
        return e && e->GetPointCount() > 0 ? CDrawPoint(e->GetPointX(0), e->GetPointY(0)) : CDrawPoint(0, 0);
    };
    auto last = [](const CDrawObj* e) {
        const int n = e ? e->GetPointCount() : 0;
        return n > 0 ? CDrawPoint(e->GetPointX(n - 1), e->GetPointY(n - 1)) : CDrawPoint(0, 0);
    };
    auto child = [](const CDrawObj* group, int i) -> const CDrawObj* {
        const auto* c = dynamic_cast<const CDrawComposite*>(group);
        return c && i < c->GetChildCount() ? c->GetChild(i) : nullptr;
    };
    switch (which) {
    case 0:
        return first(child(GetDartSidePartner(dart), 0));
    case 1:
        return first(child(GetDartSidePartner(dart), 1));
    case 2:
        return last(child(GetDartSidePartner(dart), 1));
    case 3:
        return first(child(GetDartCapPartner(dart), 1));
    default:
        return CDrawPoint(0, 0);
    }
}

void CDrawPiece::SortInnerEntities()
{
    if (!m_pInner)
        return;
    std::stable_partition(m_pInner->m_children.begin(), m_pInner->m_children.end(), [](const CDrawObj* e) {
        return !e || (!(e->m_dwType & DOT_TEXT) && e->m_nRole != PER_PLEAT_MARK);
    });
}

int CDrawPiece::CollectSelected(CDrawBlock* out, uint32_t typeMask, uint32_t excludeMask)
{
    if (!out)
        return 0;
    const uint32_t m = typeMask & ~excludeMask;
    int added = 0;
    if (m & DOT_PIECE) {
        if (m_dwState & DOS_SELECTED) {
            out->AddChild(this);
            added = 1;
        }
    } else {
        auto collect = [&](const ChildList& children) {
            for (CDrawObj* e : children)
                if (e && (e->m_dwType & m) && (e->m_dwState & DOS_SELECTED) && !(e->m_dwState & DOS_PICKED)) {
                    out->AddChild(e);
                    ++added;
                }
        };
        if (m_pInner)
            collect(m_pInner->m_children);
        if (m_pOutline)
            collect(m_pOutline->GetChildren());
        if (m_pSeamOutline)
            collect(m_pSeamOutline->GetChildren());
    }
    out->m_bOwnsChildren = 0;
    return added;
}

int CDrawPiece::CollectSelectedLines(CDrawComposite* out, uint32_t typeMask, uint32_t excludeMask)
{
    if (!out)
        return 0;
    const uint32_t m = (typeMask | DOT_LINEBASE) & ~excludeMask;
    int added = 0;
    auto collect = [&](const ChildList& children) {
        for (CDrawObj* e : children)
            if (e && (e->m_dwType & m) && (e->m_dwState & DOS_SELECTED) && !(e->m_dwState & DOS_PICKED)) {
                out->CDrawComposite::AddChild(e);
                ++added;
            }
    };
    if (m_pInner)
        collect(m_pInner->m_children);
    if (m_pOutline)
        collect(m_pOutline->GetChildren());
    if (m_pSeamOutline)
        collect(m_pSeamOutline->GetChildren());
    out->SetOwnsChildren(false);
    return added;
}

// ---------------------------------------------------------------------------------------------
// Adding members and relations

int CDrawPiece::AddInnerEntity(CDrawObj* e, int role)
{
    if (!e)
        return -1;
    if (!m_pInner)
        m_pInner = new CDrawBlock;
    e->m_nRole = role;
    e->m_dwType |= DOT_PIECE;
    ChildList& children = m_pInner->m_children;
    if (IsCornerRole(role)) {
        children.push_back(e);
        return static_cast<int>(children.size()) - 1;
    }
    const auto at =
        std::find_if(children.begin(), children.end(), [](const CDrawObj* c) { return c && IsCornerRole(c->m_nRole); });
    const auto placed = children.insert(at, e);
    return static_cast<int>(placed - children.begin());
}

int CDrawPiece::AddInnerEntityCopy(const CDrawObj* e, int role)
{
    std::unique_ptr<CDrawObj> copy(CloneObject(e));
    if (!copy)
        return -1;
    const int i = AddInnerEntity(copy.get(), role);
    copy.release();
    return i;
}

int CDrawPiece::AddFeatureRecord(CDrawObj* record, int role)
{
    if (!record)
        return -1;
    if (!m_pFeatures)
        m_pFeatures = new CDrawBlock;
    record->m_nRole = role;
    return m_pFeatures->AddChild(record);
}

int CDrawPiece::AddEntityRelation(CDrawObj* a, CDrawObj* b, int code, std::unique_ptr<CRelationInfo> info)
{
    const ShapeEditScope edited{*this};
    if (a == b)
        return -1;
    if (!m_pRelations)
        m_pRelations = new CEntityRelationTable;
    return m_pRelations->Add(a, b, code, std::move(info));
}

int CDrawPiece::FindRelation(const CDrawObj* e, int code, int start) const
{
    return m_pRelations ? m_pRelations->Find(e, code, start) : -1;
}

CDrawObj* CDrawPiece::GetRelationPartner(const CDrawObj* e, int code) const
{
    const int i = FindRelation(e, code, 0);
    if (i < 0)
        return nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
    return a == e ? b : a;
}
