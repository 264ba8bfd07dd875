// Pattern pieces the benchmarks share: a round polygon of many straight elements, with inner
// lines and a seam allowance where a benchmark needs them.
#pragma once

#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <vector>

namespace benchpieces {

// A pattern piece whose outline is a polygon of n straight elements on the circle of radius 200
// about (0, 0), with innerLines horizontal inner lines across it, 30 apart from y = −150.
inline CDrawPiece* RoundPiece(int n, int innerLines = 0)
{
    CDrawFill fill;
    const float r = 200.0f;
    for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(n);
        fill.CDrawComposite::AddChild(
            new CDrawLine(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1)));
    }
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    for (int i = 0; i < innerLines; ++i) {
        const float y = -150.0f + 30.0f * static_cast<float>(i);
        piece->AddInnerEntity(new CDrawLine(-100.0f, y, 100.0f, y), 0);
    }
    return piece;
}

// Gives both ends of every outline element of piece the seam width, and numbers its parts.
inline void AddSeamAllowanceEverywhere(CDrawPiece* piece, float width)
{
    std::vector<CDrawObj*> elements;
    std::vector<int> atEnd;
    std::vector<float> widths;
    const int n = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i) {
        elements.insert(elements.end(), {piece->GetOutlineElement(i), piece->GetOutlineElement(i)});
        atEnd.insert(atEnd.end(), {0, 1});
        widths.insert(widths.end(), {width, width});
    }
    piece->SetSeamAllowance(elements.data(), atEnd.data(), widths.data(), static_cast<int>(elements.size()));
    piece->NumberParts();
}

} // namespace benchpieces
