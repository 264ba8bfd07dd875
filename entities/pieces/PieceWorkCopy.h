// The working copy of a pattern piece: an operation that may fail half way works on a deep copy
// and, once it has succeeded, exchanges the copy's parts with the piece's, so that a failure leaves
// the piece as it was. Entities of the piece are found in the copy by where they stand.
#pragma once

#include "lines/DrawComposite.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace piece_work_copy {

// Every entity of the piece in entity order, each followed by the elements nested in it.
inline void CollectAll(const CDrawObj* e, std::vector<const CDrawObj*>& out)
{
    out.push_back(e);
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e))
        for (const CDrawObj* child : group->GetChildren())
            if (child)
                CollectAll(child, out);
}

inline std::vector<const CDrawObj*> AllEntities(const CDrawPiece& piece)
{
    std::vector<const CDrawObj*> out;
    for (int k = 0; piece.GetEntity(k); ++k)
        CollectAll(piece.GetEntity(k), out);
    return out;
}

// The entity of copy that stands where e stands in piece; null when e is not in piece.
inline CDrawObj* Counterpart(const CDrawPiece& piece, const CDrawPiece& copy, const CDrawObj* e)
{
    const std::vector<const CDrawObj*> mine = AllEntities(piece);
    const std::vector<const CDrawObj*> theirs = AllEntities(copy);
    const auto at = std::find(mine.begin(), mine.end(), e);
    if (at == mine.end() || mine.size() != theirs.size())
        return nullptr;
    return const_cast<CDrawObj*>(theirs[static_cast<size_t>(at - mine.begin())]);
}

// Exchanges the parts of two pieces: the working copy takes the piece's place.
inline void SwapParts(CDrawPiece& a, CDrawPiece& b)
{
    std::swap(a.m_pOutline, b.m_pOutline);
    std::swap(a.m_pInner, b.m_pInner);
    std::swap(a.m_pFeatures, b.m_pFeatures);
    std::swap(a.m_pRelations, b.m_pRelations);
    std::swap(a.m_pSeamOutline, b.m_pSeamOutline);
    std::swap(a.m_pGrainLine, b.m_pGrainLine);
    std::swap(a.m_pMarks, b.m_pMarks);
    std::swap(a.m_ptReference, b.m_ptReference);
    std::swap(a.m_dwState, b.m_dwState);
}

} // namespace piece_work_copy
