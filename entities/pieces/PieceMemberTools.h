// Small tools over the members of a pattern piece shared by its operations: finding an entity
// inside nested composites, flattening chains into a chain, pointing a copied mark at its line, and
// reading a member's relation record and seam-step type.
#pragma once

#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"

namespace piece_member_tools {

// Whether e is inside group, at any depth of nested composites.
inline bool Descends(const CDrawObj* e, const CDrawObj* group)
{
    const auto* c = dynamic_cast<const CDrawComposite*>(group);
    if (!c || !e)
        return false;
    for (const CDrawObj* child : c->GetChildren())
        if (child == e || Descends(e, child))
            return true;
    return false;
}

// Appends to chain clones of piece's members when piece is a chain, else a clone of piece.
inline void AppendFlattened(CDrawPoly* chain, const CDrawObj* piece)
{
    const auto* sub = (piece->m_dwType & DOT_POLY) ? dynamic_cast<const CDrawPoly*>(piece) : nullptr;
    if (!sub) {
        chain->CDrawComposite::AddChild(CloneObject(piece));
        return;
    }
    for (const CDrawObj* m : sub->GetChildren())
        if (m)
            chain->CDrawComposite::AddChild(CloneObject(m));
}

// Points a copy of a mark at its new line.
inline void PointAt(CDrawObj* mark, CDrawObj* e)
{
    if (auto* b = dynamic_cast<CDrawButtons*>(mark))
        b->m_pElement = e;
    else if (auto* n = dynamic_cast<CDrawNotches*>(mark))
        n->m_pElement = e;
    else if (auto* w = dynamic_cast<CDrawWavePleat*>(mark))
        w->m_pElement = e;
    else if (auto* d = dynamic_cast<CDrawDimension*>(mark))
        d->m_pElement = e;
    else if (auto* t = dynamic_cast<CDrawTopstitch*>(mark))
        t->m_pEdge = e;
}

// The step type of a seam-step record's kind: square 0, vertical 1, horizontal 2, angled 3.
inline int StepType(uint32_t kind)
{
    if (kind & SLK_STEP_VERTICAL)
        return 1;
    if (kind & SLK_STEP_HORIZONTAL)
        return 2;
    if (kind & SLK_STEP_ANGLE)
        return 3;
    return 0;
}

// The record of the first row of the code naming e in the piece's table; null. found tells
// whether there is such a row at all.
inline CRelationInfo* RowRecord(const CDrawPiece& piece, const CDrawObj* e, int code, bool* found)
{
    const int row = piece.FindRelation(e, code, 0);
    *found = row >= 0;
    if (row < 0)
        return nullptr;
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
    return info;
}

} // namespace piece_member_tools
