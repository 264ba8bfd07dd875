// Grading one point of a piece whose outline is one long part of n vertices (a digitized or
// imported curve) closed by a straight line: the part runs along the upper half of an ellipse
// 600 × 400 from (300, 0) to (-300, 0), the line back along the x axis. The graded point is the
// end (300, 0), moved in the largest of twelve sizes; every vertex of the part between it and
// the other end follows (wanted: near linear in n, 10,000 vertices under 50 ms).
//   SpreadAlongCurve/n: the part is a curve through the n points.
//   SpreadAlongChain/n: the part is a chain of n - 1 straight lines.
#include "Deliverable.h"
#include "GradingSpace.h"
#include "Spreading.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSpreadSizes = 12;
constexpr int kSpreadBase = 5;

FloatPoint ArcPoint(int i, int n)
{
    const double a = 3.14159265358979 * i / (n - 1);
    return {static_cast<float>(300.0 * std::cos(a)), static_cast<float>(200.0 * std::sin(a))};
}

CDrawObj* LongCurve(int n)
{
    auto* curve = new CDrawCurve;
    for (int i = 0; i < n; ++i) {
        const FloatPoint p = ArcPoint(i, n);
        curve->AppendNode(p.x, p.y, 1.0f, false);
    }
    curve->RecomputeSpline();
    return curve;
}

CDrawObj* LongChain(int n)
{
    auto* chain = new CDrawPoly;
    for (int i = 0; i + 1 < n; ++i) {
        const FloatPoint a = ArcPoint(i, n), b = ArcPoint(i + 1, n);
        chain->CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    return chain;
}

void SpreadAlong(benchmark::State& state, CDrawObj* (*make)(int))
{
    SetCurrentDeliverable(Deliverable::Gradlib);
    const int n = static_cast<int>(state.range(0));
    GradingSpace space;
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kSpreadSizes; ++k)
        sizes.push_back(MakeSizeRecord(std::to_string(100 + k), static_cast<COLORREF>(0x10203 * k), k == kSpreadBase));
    SetSizeTable(std::move(sizes), &space);
    {
        CDrawFill outline;
        outline.CDrawComposite::AddChild(make(n));
        outline.CDrawComposite::AddChild(new CDrawLine(-300.0f, 0.0f, 300.0f, 0.0f));
        outline.m_dwState |= DOS_VALID;
        CDrawPiece piece(outline);
        piece.m_strName = "front";
        piece.m_strMaterial = "shell";
        piece.m_strSize = std::to_string(100 + kSpreadBase);
        auto cut = std::make_unique<CDrawCutPiece>(piece, 0);
        if (!AddCutPiece(cut, &space)) {
            state.SkipWithError("the piece was refused");
            return;
        }
    }
    const CDrawCutPiece* base = FindBaseSizePiece("front", "shell", &space);
    const float xr = base->m_ptReference.GetPointX(0), yr = base->m_ptReference.GetPointY(0);
    const FloatPoint at{300.0f - xr, 0.0f - yr};
    float step = 4.0f;
    for (auto _ : state) {
        step = -step;
        if (!ApplyGradedPoint("front", "shell", at, {at.x + step, at.y + step / 2}, std::to_string(100 + kSpreadSizes - 1),
                              &space))
            state.SkipWithError("no grading point");
    }
    state.SetComplexityN(n);
}

void SpreadAlongCurve(benchmark::State& state)
{
    SpreadAlong(state, LongCurve);
}
BENCHMARK(SpreadAlongCurve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void SpreadAlongChain(benchmark::State& state)
{
    SpreadAlong(state, LongChain);
}
BENCHMARK(SpreadAlongChain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
