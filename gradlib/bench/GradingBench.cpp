// The grading workspace with a large piece: an outline of 200 straight elements (an ellipse
// 600 × 400) and 100 inner lines, each starting in the middle of an outline element and running
// a third of the way towards the centre. Twelve sizes, the base size the sixth.
//   AddPiece: the piece added to an empty workspace: folded, its passes run, eleven copies made,
//     its grading points made and numbered (wanted: under 100 ms).
//   SpreadGradedPoint: one graded point applied to the largest size (a corner moved, its two
//     elements spread, the inner lines on them following) (wanted: under 5 ms).
#include "Deliverable.h"
#include "GradingSpace.h"
#include "Spreading.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 200;
constexpr int kInnerLines = 100;
constexpr int kSizes = 12;
constexpr int kBaseSize = 5;

FloatPoint EllipsePoint(int i)
{
    const double a = 2.0 * 3.14159265358979 * i / kElements;
    return {static_cast<float>(300.0 * std::cos(a)), static_cast<float>(200.0 * std::sin(a))};
}

std::unique_ptr<CDrawCutPiece> LargePiece()
{
    CDrawFill outline;
    for (int i = 0; i < kElements; ++i) {
        const FloatPoint a = EllipsePoint(i), b = EllipsePoint((i + 1) % kElements);
        outline.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    for (int k = 0; k < kInnerLines; ++k) {
        const FloatPoint a = EllipsePoint(2 * k), b = EllipsePoint(2 * k + 1);
        const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        piece.AddInnerEntity(new CDrawLine(mx, my, mx * 2 / 3, my * 2 / 3), 0);
    }
    piece.m_strName = "front";
    piece.m_strMaterial = "shell";
    piece.m_strSize = std::to_string(100 + kBaseSize);
    return std::make_unique<CDrawCutPiece>(piece, 0);
}

void SetSizes(GradingSpace* space)
{
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kSizes; ++k)
        sizes.push_back(MakeSizeRecord(std::to_string(100 + k), static_cast<COLORREF>(0x10203 * k), k == kBaseSize));
    SetSizeTable(std::move(sizes), space);
}

void AddPiece(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradlib);
    const std::unique_ptr<CDrawCutPiece> source = LargePiece();
    for (auto _ : state) {
        state.PauseTiming();
        auto space = std::make_unique<GradingSpace>();
        SetSizes(space.get());
        auto piece = std::make_unique<CDrawCutPiece>(*source);
        state.ResumeTiming();
        if (!AddCutPiece(piece, space.get()))
            state.SkipWithError("the piece was refused");
        benchmark::DoNotOptimize(space->points.GetCount());
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(AddPiece)->Unit(benchmark::kMillisecond);

void SpreadGradedPoint(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradlib);
    GradingSpace space;
    SetSizes(&space);
    auto piece = LargePiece();
    AddCutPiece(piece, &space);
    const CDrawCutPiece* base = FindBaseSizePiece("front", "shell", &space);
    const float xr = base->m_ptReference.GetPointX(0), yr = base->m_ptReference.GetPointY(0);
    // The corner between elements 0 and 1, each carrying an inner line.
    const FloatPoint corner = EllipsePoint(1);
    const FloatPoint at{corner.x - xr, corner.y - yr};
    float step = 4.0f;
    for (auto _ : state) {
        step = -step;
        if (!ApplyGradedPoint("front", "shell", at, {at.x + step, at.y + step}, std::to_string(100 + kSizes - 1),
                              &space))
            state.SkipWithError("no grading point");
    }
}
BENCHMARK(SpreadGradedPoint)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
