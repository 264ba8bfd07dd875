// The benches' own piece: 300 × 200 mm in 100 straight lines (25 a side) and a seam allowance of
// as many lines 10 mm outside them, each corner's two meeting, naming no edge (as a piece file
// from elsewhere holds them).
#pragma once

#include "CutPieceTestSupport.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <memory>
#include <vector>

// The outline's corners, closed.
inline std::vector<FloatPoint> BenchPiecePath()
{
    std::vector<FloatPoint> path;
    for (int i = 0; i < 25; ++i)
        path.push_back({12.0f * static_cast<float>(i), 0.0f});
    for (int i = 0; i < 25; ++i)
        path.push_back({300.0f, 8.0f * static_cast<float>(i)});
    for (int i = 25; i > 0; --i)
        path.push_back({12.0f * static_cast<float>(i), 200.0f});
    for (int i = 25; i >= 0; --i)
        path.push_back({0.0f, 8.0f * static_cast<float>(i)});
    return path;
}

// The same outline with seam lines 10 mm out that name their edges, as the seam-allowance tool
// sets them: on every edge (cut on its seam outline), or on all but the last (cut on its
// cutting line).
inline std::unique_ptr<CDrawCutPiece> BenchPieceWithNamedSeamLines(bool everyEdge)
{
    const std::vector<FloatPoint> path = BenchPiecePath();
    std::vector<int> sewn;
    for (int i = 0; i + 1 < static_cast<int>(path.size()) - (everyEdge ? 0 : 1); ++i)
        sewn.push_back(i);
    return std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(cut_test::Lines(path), sewn, 10.0f), 0);
}

inline std::unique_ptr<CDrawCutPiece> BenchPieceWithLooseSeamLines()
{
    auto p = cut_test::CutPath(BenchPiecePath());
    if (!p->m_pSeamOutline)
        p->m_pSeamOutline = new CDrawComposite;
    FloatPoint prev{-10.0f, -10.0f};
    auto seam = [&](FloatPoint next) {
        p->m_pSeamOutline->AddChild(new CDrawLine(prev.x, prev.y, next.x, next.y));
        prev = next;
    };
    for (int i = 1; i <= 25; ++i)
        seam({-10.0f + 12.8f * static_cast<float>(i), -10.0f});
    for (int i = 1; i <= 25; ++i)
        seam({310.0f, -10.0f + 8.8f * static_cast<float>(i)});
    for (int i = 24; i >= 0; --i)
        seam({-10.0f + 12.8f * static_cast<float>(i), 210.0f});
    for (int i = 24; i >= 0; --i)
        seam({-10.0f, -10.0f + 8.8f * static_cast<float>(i)});
    return p;
}
