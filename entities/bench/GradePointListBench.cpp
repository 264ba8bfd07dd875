// The grading points of a whole graded set: 100 pattern pieces of 200 outline elements each (a
// wavy outline of straight lines about 600 mm across), every piece with ten inner lines, four of
// which end on the outline, added into one list as the cut-piece bar does when pieces are cut.
#include "cutpieces/GradePointList.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPieces = 100;
constexpr int kElements = 200;
constexpr int kInnerLines = 10;

std::unique_ptr<CDrawPiece> GradedPiece(int n)
{
    auto at = [](int i) {
        const double a = 2.0 * 3.141592653589793 * i / kElements;
        const double r = 300.0 + 20.0 * std::sin(6.0 * a);
        return FloatPoint{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
    };
    CDrawFill outline;
    for (int i = 0; i < kElements; ++i) {
        const FloatPoint p = at(i), q = at((i + 1) % kElements);
        outline.CDrawComposite::AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
    }
    outline.m_dwState |= DOS_VALID;
    auto piece = std::make_unique<CDrawPiece>(outline);
    piece->m_strName = std::to_string(n);
    piece->m_strName.insert(piece->m_strName.begin(), 'P');
    piece->m_strMaterial.assign(1, 'M');
    for (int k = 0; k < kInnerLines; ++k) {
        const float y = -200.0f + 40.0f * k;
        // Four lines start in the middle of an outline element, the others stand free inside.
        const FloatPoint start =
            k < 4 ? FloatPoint{(at(k * 7).x + at(k * 7 + 1).x) / 2, (at(k * 7).y + at(k * 7 + 1).y) / 2}
                  : FloatPoint{-150.0f, y};
        piece->AddInnerEntity(new CDrawLine(start.x, start.y, 100.0f, y), 0);
    }
    return piece;
}

void BM_AddPiecePointsFor100Pieces(benchmark::State& state)
{
    std::vector<std::unique_ptr<CDrawPiece>> pieces;
    for (int n = 0; n < kPieces; ++n)
        pieces.push_back(GradedPiece(n));
    for (auto _ : state) {
        CGradePointList list;
        for (const auto& piece : pieces)
            list.AddPiecePoints(piece.get());
        benchmark::DoNotOptimize(list.GetCount());
        state.PauseTiming();
        if (list.GetCount() != kPieces * (kElements + kInnerLines * 2))
            state.SkipWithError("unexpected record count");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddPiecePointsFor100Pieces)->Unit(benchmark::kMillisecond);

} // namespace
