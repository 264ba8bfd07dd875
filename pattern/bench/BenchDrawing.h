// The large drawing of the pattern view's benchmarks: 20,000 entities (lines, arcs, circles,
// curves, points, blocks and pattern pieces) spread over a pattern table of 4 × 3 m about the
// origin, the same for the same generator.
#pragma once

#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace benchdrawing {

constexpr int kEntities = 20000;
constexpr int kPieces = 300;
constexpr int kBlocks = 700;

inline CDrawObj* RandomCurve(float x, float y, std::mt19937& random)
{
    std::uniform_real_distribution<float> step(-40.0f, 40.0f);
    auto* curve = new CDrawCurve;
    for (int i = 0; i < 4; ++i) {
        curve->AppendNode(x, y, 1.0f, false);
        x += step(random);
        y += step(random);
    }
    curve->RecomputeSpline();
    return curve;
}

inline CDrawObj* RandomElement(float x, float y, std::mt19937& random)
{
    std::uniform_real_distribution<float> step(-60.0f, 60.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.0f);
    switch (random() % 6) {
    case 0:
    case 1:
    case 2:
        return new CDrawLine(x, y, x + step(random), y + step(random));
    case 3: {
        const float a = angle(random);
        return new CDrawArc(x, y, 5.0f + std::fabs(step(random)), a, a + 0.5f + 0.5f * angle(random));
    }
    case 4:
        return RandomCurve(x, y, random);
    default:
        return new CDrawArc(x, y, 3.0f + 0.3f * std::fabs(step(random)), 0.0f, 7.0f);
    }
}

// A piece of 100 elements about (cx, cy): an outline of 40 lines, arcs and curves around an
// ellipse, 60 inner elements.
inline CDrawPiece* MakePiece(float cx, float cy, std::mt19937& random)
{
    const float a = 90.0f, b = 120.0f;
    auto at = [&](double t) {
        const double angle = 2.0 * 3.14159265358979 * t / 40.0;
        return FloatPoint{static_cast<float>(cx + a * std::cos(angle)), static_cast<float>(cy + b * std::sin(angle))};
    };
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    for (int i = 0; i < 40; ++i) {
        const FloatPoint p0 = at(i), p1 = at(i + 1), m = at(i + 0.5);
        CDrawObj* e = nullptr;
        switch (i % 3) {
        case 0:
            e = new CDrawLine(p0.x, p0.y, p1.x, p1.y);
            break;
        case 1:
            e = new CDrawArc(p0.x, p0.y, cx + (m.x - cx) * 1.02f, cy + (m.y - cy) * 1.02f, p1.x, p1.y);
            break;
        default: {
            auto* curve = new CDrawCurve;
            curve->AppendNode(p0.x, p0.y, 1.0f, false);
            curve->AppendNode(m.x, m.y, 1.0f, false);
            curve->AppendNode(p1.x, p1.y, 1.0f, false);
            curve->RecomputeSpline();
            e = curve;
        }
        }
        piece->m_pOutline->CDrawComposite::AddChild(e);
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    std::uniform_real_distribution<float> ux(-0.6f * a, 0.6f * a), uy(-0.6f * b, 0.6f * b);
    for (int i = 0; i < 60; ++i)
        piece->AddInnerEntity(RandomElement(cx + ux(random), cy + uy(random), random), PER_INNER);
    piece->SetReferencePoint(cx, cy);
    piece->MarkMembers();
    return piece;
}

// Adds the drawing to doc in one step.
inline void FillLargeDrawing(CDesignDoc& doc, std::mt19937& random)
{
    std::uniform_real_distribution<float> x(-2000.0f, 2000.0f), y(-1500.0f, 1500.0f);
    std::vector<CDrawObj*> objs;
    objs.reserve(kEntities);
    for (int i = 0; i < kPieces; ++i)
        objs.push_back(MakePiece(x(random), y(random), random));
    for (int i = 0; i < kBlocks; ++i) {
        auto* block = new CDrawBlock;
        const float bx = x(random), by = y(random);
        for (int k = 0; k < 6; ++k)
            block->AddChild(RandomElement(bx, by, random));
        objs.push_back(block);
    }
    while (static_cast<int>(objs.size()) < kEntities) {
        if (random() % 10 == 0)
            objs.push_back(new CDrawPoint(x(random), y(random)));
        else
            objs.push_back(RandomElement(x(random), y(random), random));
    }
    std::shuffle(objs.begin(), objs.end(), random);
    doc.AddObjects(objs.data(), static_cast<int>(objs.size()));
}

} // namespace benchdrawing
