// Small tools over the members of a pattern piece shared by its operations: finding an entity
// inside nested composites, flattening chains into a chain, and pointing a copied mark at its line.
#pragma once

#include "DrawButtons.h"
#include "DrawComposite.h"
#include "DrawDimension.h"
#include "DrawNotches.h"
#include "DrawPoly.h"
#include "DrawTopstitch.h"
#include "DrawWavePleat.h"
#include "EntityFactory.h"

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

} // namespace piece_member_tools
