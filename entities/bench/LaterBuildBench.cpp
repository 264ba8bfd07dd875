// The grading library's build: the 60 × 60 thumbnail of a pattern piece of 200 outline elements
// (100 straight lines, each followed by an arc or a curve in turn, round a wavy outline about
// 1 m across) with a 10 mm seam allowance, its seam-allowance and seam-corner passes, and the
// parallel offset of the same 200 elements as an open chain. Argument 1 runs the library's build,
// 0 the pattern program's for comparison. The grading program's build: the seam-allowance and
// seam-corner passes on 20 such pieces, ungrouping and grouping the 100 blocks of 10 inner lines
// of a cut piece, and the plot of a curve of 200 segments.
#include "Dib.h"
#include "WavyOutline.h"
#include "Deliverable.h"
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "base/PlotBuffer.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<CDrawPiece> LibraryPiece()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    WavyOutlineElements(100, [&](CDrawObj* e) { piece->m_pOutline->CDrawComposite::AddChild(e); });
    piece->m_pSeamOutline = new CDrawComposite;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        CDrawObj* element = piece->GetOutlineElement(i);
        CDrawObj* seam = CloneObject(element);
        piece->m_pSeamOutline->AddChild(seam);
        piece->AddEntityRelation(element, seam, PRT_SEAM_LINE, CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10, 10));
        piece->AddEntityRelation(nullptr, element, PRT_SEAM_CORNER,
                                 CDrawPiece::NewSeamCornerRecord(SCK_EXTENDED, 1, 0, 0));
    }
    piece->MarkMembers();
    piece->RebuildSeamAllowance();
    piece->RebuildSeamCorners(false);
    return piece;
}

void BM_LibraryThumbnail(benchmark::State& state)
{
    SetCurrentDeliverable(state.range(0) ? Deliverable::Gradlib : Deliverable::Velmora);
    auto piece = LibraryPiece();
    const CSize size{60, 60};
    for (auto _ : state) {
        std::unique_ptr<PackedDib> dib;
        benchmark::DoNotOptimize(piece->MakePieceBitmap(&dib, &size));
    }
    state.SetLabel("200 elements, 60 x 60");
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_LibraryThumbnail)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LibrarySeamAndCornerPasses(benchmark::State& state)
{
    SetCurrentDeliverable(state.range(0) ? Deliverable::Gradlib : Deliverable::Velmora);
    auto piece = LibraryPiece();
    for (auto _ : state) {
        piece->RebuildSeamAllowance();
        piece->RebuildSeamCorners(false);
    }
    state.SetLabel("200 elements");
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_LibrarySeamAndCornerPasses)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LibraryChainOffset(benchmark::State& state)
{
    SetCurrentDeliverable(state.range(0) ? Deliverable::Gradlib : Deliverable::Velmora);
    CDrawPoly chain;
    WavyOutlineElements(100, [&](CDrawObj* e) { chain.CDrawComposite::AddChild(e); });
    for (auto _ : state) {
        state.PauseTiming();
        CDrawPoly copy(chain);
        state.ResumeTiming();
        copy.OffsetParallel(10.0f, 10.0f, 0, 0);
        benchmark::DoNotOptimize(copy.GetChildCount());
        state.PauseTiming();
        {
            CDrawPoly gone;
            gone.TakeChildrenOf(&copy);
            gone.SetOwnsChildren(true);
        }
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(chain.GetChildCount());
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_LibraryChainOffset)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_GradingSeamAndCornerPasses(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    std::vector<std::unique_ptr<CDrawPiece>> pieces;
    for (int i = 0; i < 20; ++i)
        pieces.push_back(LibraryPiece());
    for (auto _ : state)
        for (auto& piece : pieces) {
            piece->RebuildSeamAllowance();
            piece->RebuildSeamCorners(false);
        }
    state.SetLabel("20 pieces of 200 elements");
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_GradingSeamAndCornerPasses)->Unit(benchmark::kMillisecond);

void BM_GradingUngroupAndGroup(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    CDrawPiece base;
    base.m_pOutline = new CDrawFill;
    base.m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    base.m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 0, 0, 100));
    base.m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 100, 0, 0));
    CDrawCutPiece cut(base, 0);
    for (int b = 0; b < 100; ++b) {
        auto* block = new CDrawBlock;
        block->m_strName = "B" + std::to_string(b);
        for (int m = 0; m < 10; ++m)
            block->AddChild(new CDrawLine(static_cast<float>(m), static_cast<float>(b), 50, 50));
        cut.AddInnerEntity(block, PER_INNER);
    }
    for (auto _ : state) {
        cut.SetInnerGrouping(0);
        cut.SetInnerGrouping(1);
    }
    state.SetLabel("1,000 inner entities in 100 blocks");
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_GradingUngroupAndGroup)->Unit(benchmark::kMicrosecond);

void BM_GradingCurvePlot(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    CDrawCurve curve;
    for (int i = 0; i <= 200; ++i)
        curve.AppendNode(static_cast<float>(i * 5), static_cast<float>(i % 2 == 0 ? 0 : 20), 1.0f, i == 200);
    const FloatPoint origin{0, 0};
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 50;
    buffer.m_nStripCount = 10;
    for (auto _ : state) {
        buffer.Reset();
        curve.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 10.0f, &origin, 1, -1.0f, "", "");
        benchmark::DoNotOptimize(buffer.GetLength());
    }
    state.SetLabel("200 segments");
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_GradingCurvePlot)->Unit(benchmark::kMicrosecond);

} // namespace
