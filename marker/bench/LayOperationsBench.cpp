// The marker view's operations on laid pieces that a marker maker waits for: one step of dragging
// a laid piece over a marker of 400 pieces (the copy erased and drawn again with not-XOR on the
// view's image, then tested against the band and every other piece), and pushing a piece left
// until it touches the last of a row of 100 pieces.
#include "CutPieceTestSupport.h"
#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "cutpieces/CutPieceInfo.h"
#include "view/MarkView.h"
#include "MarkerBenchView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A w × h piece whose outline has a point every 10 mm, as a digitised straight edge has.
std::unique_ptr<CDrawCutPiece> RowPiece(int i, float w, float h)
{
    std::vector<FloatPoint> path;
    for (float x = 0; x < w; x += 10)
        path.push_back({x, 0});
    for (float y = 0; y < h; y += 10)
        path.push_back({w, y});
    for (float x = w; x > 0; x -= 10)
        path.push_back({x, h});
    for (float y = h; y > 0; y -= 10)
        path.push_back({0, y});
    path.push_back({0, 0});
    auto p = cut_test::CutPath(path);
    p->m_info.SetText(CutPieceInfo::kName, "P" + std::to_string(i));
    p->m_info.SetText(CutPieceInfo::kSizeName, "M");
    p->m_info.SetText(CutPieceInfo::kMaterial, "A");
    p->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    p->m_info.StartLayCounts();
    return p;
}


void LayAt(CMarkDoc& doc, CDrawCutPiece* piece, float x, float y)
{
    piece->OffsetCutPiece(x, y);
    doc.AddPiece(piece);
}

void BM_DragStepOver400Pieces(benchmark::State& state)
{
    CMarkDoc doc;
    // 20 × 20 pieces of 40 × 30 mm, 50 mm apart along and 60 mm across.
    for (int i = 0; i < 400; ++i) {
        auto p = RowPiece(i, 40, 30);
        LayAt(doc, p.get(), 20.0f + 50.0f * static_cast<float>(i % 20), 20.0f + 60.0f * static_cast<float>(i / 20));
    }
    BenchView bench(doc, 0.3f, {600, 600}); // the fabric's start in sight at a third of full size
    CMarkView& view = bench.view;
    // The piece in the middle picked up; the pointer then goes back and forth, over its
    // neighbours and between them.
    const FloatPoint centre{20.0f + 50.0f * 10 + 20, 20.0f + 60.0f * 10 + 15};
    view.OnLButtonDown(0, bench.At(centre.x, centre.y));
    const CPoint steps[] = {bench.At(centre.x + 37, centre.y + 11), bench.At(centre.x - 13, centre.y + 29),
                            bench.At(centre.x + 25, centre.y - 30), bench.At(centre.x + 4, centre.y + 4)};
    size_t k = 0;
    for (auto _ : state) {
        view.OnMouseMove(1, steps[k]);
        k = (k + 1) % std::size(steps);
    }
    state.counters["copies"] = static_cast<double>(view.DragCopies().size());
    view.OnLButtonUp(0, steps[0]);
}
BENCHMARK(BM_DragStepOver400Pieces)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PushAlongARowOf100Pieces(benchmark::State& state)
{
    CMarkDoc doc;
    // 100 pieces of 80 × 50 mm in a row, 5 mm apart; the pushed piece 1 m beyond the last, on
    // the 10 m fabric.
    for (int i = 0; i < 100; ++i) {
        auto p = RowPiece(i, 80, 50);
        LayAt(doc, p.get(), 85.0f * static_cast<float>(i), 100);
    }
    auto mover = RowPiece(100, 80, 50);
    LayAt(doc, mover.get(), 85.0f * 100 + 1000, 110);
    BenchView bench(doc, 0.3f, {600, 600}); // the fabric's start in sight at a third of full size
    CMarkView& view = bench.view;
    CDrawCutPiece* pushed = doc.GetPieceAt(100);
    view.SelectPieces({pushed});
    const float start = pushed->m_bounds.GetPointX(0);
    float travelled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pushed->OffsetCutPiece(start - pushed->m_bounds.GetPointX(0), 0);
        state.ResumeTiming();
        view.PushSelection(-1, 0);
        travelled = start - pushed->m_bounds.GetPointX(0);
    }
    state.counters["travelled_mm"] = travelled;
}
BENCHMARK(BM_PushAlongARowOf100Pieces)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
