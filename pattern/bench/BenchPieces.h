// Pattern pieces the benchmarks share: a round polygon of many straight elements, with inner
// lines and a seam allowance where a benchmark needs them.
#pragma once

#include "../../entities/tests/PieceTestSupport.h"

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

// The piece tests' dart piece with its bottom edge cut into 300 elements of the length step about
// the dart (150 on either side), the sides closing the outline at the new ends; p holds its parts.
inline CDrawPiece* DartPieceWithLongEdge(float step, piece_test::PieceParts& p)
{
    CDrawPiece* piece = piece_test::MakeDartPiece(&p);
    delete p.edge->GetChild(2);
    p.edge->SetChild(2, new CDrawLine(60, 0, 60.0f + step, 0));
    delete p.edge->GetChild(0);
    p.edge->SetChild(0, new CDrawLine(40.0f - step, 0, 40, 0));
    for (int i = 1; i < 150; ++i) {
        const float x0 = 40.0f - step * static_cast<float>(i + 1);
        p.edge->InsertChild(0, new CDrawLine(x0, 0, x0 + step, 0));
        const float x1 = 60.0f + step * static_cast<float>(i);
        p.edge->CDrawComposite::AddChild(new CDrawLine(x1, 0, x1 + step, 0));
    }
    const float left = piece_test::First(p.edge->GetChild(0)).x,
                right = piece_test::Last(p.edge->GetChild(p.edge->GetChildCount() - 1)).x;
    p.sides[0]->SetPoint(0, right, 0);
    p.sides[0]->SetPoint(1, right, 80);
    p.sides[1]->SetPoint(0, right, 80);
    p.sides[1]->SetPoint(1, left, 80);
    p.sides[2]->SetPoint(0, left, 80);
    p.sides[2]->SetPoint(1, left, 0);
    return piece;
}

} // namespace benchpieces
