// The large piece of the writer benchmarks: an outline of n straight lines round an ellipse
// 600 × 400 (times scale) centred on the origin, every line with a 10 mm seam line and a seam
// corner, a notch group on every tenth line cut into its seam line, and two inner lines. Its
// relation rows grow with n (two a line, one a notch group), as do the parts they name.
#pragma once

#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// Vertex i of the n lines' ellipse.
inline std::pair<float, float> LargeSewnPieceVertex(int i, int n, float scale = 1.0f)
{
    const double a = 2.0 * 3.14159265358979 * (i % n) / n;
    return {static_cast<float>(300.0 * scale * std::cos(a)), static_cast<float>(200.0 * scale * std::sin(a))};
}

// A piece whose outline runs through the given corners in turn, every line with a 10 mm seam line
// and an extended seam corner (its seam allowance built, its corners not yet).
inline std::unique_ptr<CDrawPiece> SewnPolygonPiece(const std::vector<std::pair<float, float>>& corners)
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const auto a = corners[i], b = corners[(i + 1) % n];
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(a.first, a.second, b.first, b.second));
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    piece->m_pSeamOutline = new CDrawComposite;
    for (size_t i = 0; i < n; ++i) {
        CDrawObj* element = piece->GetOutlineElement(static_cast<int>(i));
        CDrawObj* seam = CloneObject(element);
        piece->m_pSeamOutline->AddChild(seam);
        piece->AddEntityRelation(element, seam, PRT_SEAM_LINE, CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10, 10));
        piece->AddEntityRelation(nullptr, element, PRT_SEAM_CORNER,
                                 CDrawPiece::NewSeamCornerRecord(SCK_EXTENDED, 1, 0, 0));
    }
    piece->RebuildSeamAllowance();
    return piece;
}

inline std::unique_ptr<CDrawPiece> LargeSewnPiece(int n, float scale = 1.0f)
{
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < n; ++i)
        corners.push_back(LargeSewnPieceVertex(i, n, scale));
    auto piece = SewnPolygonPiece(corners);
    piece->AddInnerEntity(new CDrawLine(-100.0f, 0.0f, 100.0f, 0.0f), PER_INNER);
    piece->AddInnerEntity(new CDrawLine(0.0f, -100.0f, 0.0f, 100.0f), PER_INNER);
    for (int i = 0; i < n; i += 10) {
        CDrawObj* element = piece->GetOutlineElement(i);
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        notches->m_afSpacing[0] = 0.5f * static_cast<float>(std::hypot(element->GetPointX(1) - element->GetPointX(0),
                                                                        element->GetPointY(1) - element->GetPointY(0)));
        notches->m_pPiece = piece.get();
        notches->BuildMarks(element, piece->GetSeamLine(element));
        piece->AddMark(notches);
    }
    piece->MarkMembers();
    return piece;
}
