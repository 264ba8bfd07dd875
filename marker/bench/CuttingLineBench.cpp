// What a piece's cutting line costs the marker view: one step of dragging a laid copy over 30
// large copies, and a repaint of the 30 copies with their seam allowance shown, each for copies
// sewn on some edges only (cut on one line made from their seam lines and outline) and for the
// same copies sewn all round (cut on their seam lines); the bounds of a copy sewn all round; and the
// cutting line of long pieces.
#include "BenchPieces.h"
#include "CutPieceTestSupport.h"
#include "PainterDC.h"
#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/LooseSeamLines.h"
#include "curves/DrawCurve.h"
#include "base/PointList.h"
#include "base/EntityRelationTable.h"
#include "lines/DrawComposite.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "view/MarkView.h"
#include "MarkerBenchView.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr float kWidth = 300.0f, kHeight = 200.0f;

// A 300 × 200 mm piece of 12 gently curved edges (each a curve through five points, as a digitised
// pattern's edges are), sewn 10 mm on its bottom and right sides (range 0) or on every edge
// (range 1).
std::unique_ptr<CDrawCutPiece> LargePiece(bool allRound)
{
    const FloatPoint corners[] = {{0, 0}, {100, 0}, {200, 0}, {kWidth, 0}, {kWidth, 100}, {kWidth, kHeight},
                                  {200, kHeight}, {100, kHeight}, {0, kHeight}, {0, 100}};
    const int n = static_cast<int>(std::size(corners));
    // Bulging 3 mm outward (to the right of the edge's direction, the outline running
    // counter-clockwise) at its middle.
    std::vector<CDrawObj*> edges = cut_test::CurvedEdges({std::begin(corners), std::end(corners)}, 3.0f);
    std::vector<int> sewn;
    for (int i = 0; i < (allRound ? n : 5); ++i)
        sewn.push_back(i);
    auto piece = cut_test::SewnPiece(edges, sewn, 10.0f);
    auto p = std::make_unique<CDrawCutPiece>(*piece, 0);
    p->m_info.SetText(CutPieceInfo::kName, "P");
    p->m_info.SetText(CutPieceInfo::kSizeName, "M");
    p->m_info.SetText(CutPieceInfo::kMaterial, "A");
    p->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    p->m_info.StartLayCounts();
    return p;
}

// 30 copies in 6 columns and 5 rows, 330 mm apart along and 230 mm across.
void LayThirtyCopies(CMarkDoc& doc, bool allRound)
{
    const auto model = LargePiece(allRound);
    for (int i = 0; i < 30; ++i) {
        auto* copy = new CDrawCutPiece(*model);
        copy->OffsetCutPiece(20.0f + 330.0f * static_cast<float>(i % 6), 20.0f + 230.0f * static_cast<float>(i / 6));
        doc.AddPiece(copy);
    }
}

void BM_DragStepOver30LargeCopies(benchmark::State& state)
{
    CMarkDoc doc;
    LayThirtyCopies(doc, state.range(0) != 0);
    BenchView lay(doc, 0.1f, {1000, 600}); // the whole lay in sight at a tenth of full size
    CMarkView& view = lay.view;
    // The copy in the middle picked up; the pointer then goes back and forth over its neighbours.
    const FloatPoint centre{20.0f + 330.0f * 2 + 150, 20.0f + 230.0f * 2 + 100};
    view.OnLButtonDown(0, lay.At(centre.x, centre.y));
    const CPoint steps[] = {lay.At(centre.x + 170, centre.y + 40), lay.At(centre.x - 60, centre.y + 130),
                            lay.At(centre.x + 110, centre.y - 120), lay.At(centre.x + 15, centre.y + 15)};
    size_t k = 0;
    for (auto _ : state) {
        view.OnMouseMove(1, steps[k]);
        k = (k + 1) % std::size(steps);
    }
    state.counters["copies"] = static_cast<double>(view.DragCopies().size());
    view.OnLButtonUp(0, steps[0]);
}
BENCHMARK(BM_DragStepOver30LargeCopies)
    ->ArgName("all_round")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RepaintOf30LargeCopies(benchmark::State& state)
{
    CMarkDoc doc;
    LayThirtyCopies(doc, state.range(0) != 0);
    BenchView lay(doc, 0.1f, {1000, 600}); // the whole lay in sight at a tenth of full size
    CMarkView& view = lay.view;
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    // The view's whole repaint: the fabric, the lay (the drawing view's OnDraw, which it calls)
    // and the figures.
    for (auto _ : state) {
        CPainterDC dc(&image);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
    }
    state.counters["seam_shown"] = view.GetSwitch(CMarkView::ShowSeamAllowance) ? 1 : 0;
}
BENCHMARK(BM_RepaintOf30LargeCopies)
    ->ArgName("all_round")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BoundsOfAPieceSewnAllRound(benchmark::State& state)
{
    const auto piece = LargePiece(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(piece->GetBounds());
}
BENCHMARK(BM_BoundsOfAPieceSewnAllRound);

// The cutting line of a piece `length` mm long and half as wide, its top a curve through nine
// points rising and falling 5 % of its width, sewn 10 mm on its top and its bottom only.
void BM_CuttingLineOfALongPiece(benchmark::State& state)
{
    const auto piece = cut_test::LongPatternPiece(static_cast<float>(state.range(0)));
    int made = 0;
    for (auto _ : state) {
        CPointList points;
        CCutPieceData::CollectCuttingOutline(piece->m_pOutline, piece->m_pSeamOutline, piece->m_pRelations, &points);
        made = points.GetSize();
    }
    state.counters["points"] = made;
}
BENCHMARK(BM_CuttingLineOfALongPiece)
    ->Arg(800)
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Arg(12800)
    ->Arg(102400)
    ->Arg(409600)
    ->Unit(benchmark::kMillisecond);

// The cutting line of a damaged piece: a bottom edge sewn 10 mm and above it `teeth` teeth 10 mm
// apart, each tip and gap at its own height (a line across meets every tooth): traced up to some
// 2,500 teeth, cut on the hull of its outline beyond.
void BM_CuttingLineOfAToothedPiece(benchmark::State& state)
{
    const auto piece = cut_test::SewnPiece(cut_test::Lines(cut_test::ToothedOutline(static_cast<int>(state.range(0)))), {0}, 10.0f);
    int made = 0;
    for (auto _ : state) {
        CPointList points;
        CCutPieceData::CollectCuttingOutline(piece->m_pOutline, piece->m_pSeamOutline, piece->m_pRelations, &points);
        made = points.GetSize();
    }
    state.counters["points"] = made;
}
BENCHMARK(BM_CuttingLineOfAToothedPiece)->Arg(1000)->Arg(2000)->Arg(6000)->Unit(benchmark::kMillisecond);

// The bench piece (BenchPieces.h), its members marked as a piece read from a file has them.
std::unique_ptr<CDrawCutPiece> LoosePiece()
{
    auto p = BenchPieceWithLooseSeamLines();
    p->MarkMembers();
    return p;
}

// What the bench piece is cut on (range 0) and one copy's cutting line (range 1).
void BM_LooseSeamLinesOfTheBenchPiece(benchmark::State& state)
{
    const auto piece = LoosePiece();
    int made = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            made = static_cast<int>(
                CCutPieceData::DecideCutOn(piece->m_pOutline, piece->m_pSeamOutline, piece->m_pRelations));
        } else {
            CPointList points;
            CCutPieceData::CollectCuttingOutline(piece->m_pOutline, piece->m_pSeamOutline, piece->m_pRelations, &points);
            made = points.GetSize();
        }
    }
    state.counters["made"] = made;
}
BENCHMARK(BM_LooseSeamLinesOfTheBenchPiece)->ArgName("line")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The long piece of BM_CuttingLineOfALongPiece, `length` mm, its two seam lines written again as
// chains of 1 mm lines naming no edge (as a digitiser gives them), moved with its edges as grading
// moves them into another size (loose_seam_lines::Follow, which every grading step, save, print and
// drag of a graded piece runs for each size).
std::unique_ptr<CDrawPiece> LongPieceWithLooseChains(float length)
{
    auto piece = cut_test::LongPatternPiece(length);
    std::vector<CDrawObj*> chains;
    for (const int k : {0, 2}) {
        const std::vector<FloatPoint> p = cut_test::PointsOf(piece->GetSeamLine(piece->GetOutlineElement(k)));
        auto* chain = new CDrawPoly;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            chain->CDrawComposite::AddChild(new CDrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y));
        chains.push_back(chain);
    }
    piece->m_pRelations->RemoveType(CCutPieceData::kSeamLineRelation);
    for (int j = 0; j < piece->m_pSeamOutline->GetChildCount(); ++j)
        piece->m_pRelations->RemoveEntity(piece->m_pSeamOutline->GetChild(j));
    delete piece->m_pSeamOutline;
    piece->m_pSeamOutline = new CDrawComposite;
    for (CDrawObj* chain : chains)
        piece->m_pSeamOutline->AddChild(chain);
    piece->MarkMembers();
    return piece;
}

void BM_LooseSeamLinesFollowTheirEdges(benchmark::State& state)
{
    const float length = static_cast<float>(state.range(0));
    const auto base = LongPieceWithLooseChains(length);
    const auto size = LongPieceWithLooseChains(length);
    for (auto _ : state)
        loose_seam_lines::Follow(*base, *size);
    state.counters["points"] = size->m_pSeamOutline->GetChild(1)->GetPointCount();
}
BENCHMARK(BM_LooseSeamLinesFollowTheirEdges)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same for the bench piece's outline with seam lines naming their edges (BenchPieces.h): sewn
// on every edge (range 1 0 and 1 1: cut on its seam outline) or on all but one (0 0 and 0 1: cut
// on its cutting line).
void BM_NamedSeamLinesOfTheBenchPiece(benchmark::State& state)
{
    const auto piece = BenchPieceWithNamedSeamLines(state.range(0) != 0);
    int made = 0;
    for (auto _ : state) {
        if (state.range(1) == 0) {
            made = static_cast<int>(
                CCutPieceData::DecideCutOn(piece->m_pOutline, piece->m_pSeamOutline, piece->m_pRelations));
        } else {
            CPointList points;
            CCutPieceData::CollectCuttingOutline(piece->m_pOutline, piece->m_pSeamOutline, piece->m_pRelations, &points);
            made = points.GetSize();
        }
    }
    state.counters["made"] = made;
}
BENCHMARK(BM_NamedSeamLinesOfTheBenchPiece)
    ->ArgNames({"every_edge", "line"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A cut piece made of the long piece of BM_CuttingLineOfALongPiece (500 m: its top a curve), its
// seam lines' names removed, and its cutting line, traced (no line kept for its shape).
void BM_CutPieceOfALongPieceWithLooseSeamLines(benchmark::State& state)
{
    auto pattern = cut_test::LongPatternPiece(static_cast<float>(state.range(0)));
    pattern->m_pRelations->RemoveType(CCutPieceData::kSeamLineRelation);
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CCutPieceData::DropSharedCuttings();
        state.ResumeTiming();
        const CDrawCutPiece cut(*pattern, 0);
        made = static_cast<int>(cut.CuttingPoints().size());
    }
    state.counters["points"] = made;
}
BENCHMARK(BM_CutPieceOfALongPieceWithLooseSeamLines)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace
