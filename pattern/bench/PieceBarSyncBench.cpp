// A key point moved on the base size of a graded set: the cut-piece bar moves it in the 11 other
// sizes of a piece of 200 outline elements with seam allowance and runs the post-edit passes on
// each.
#include "../tests/ToolHarness.h"
#include "BenchPieces.h"

#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

void PieceBarSyncPointMove(benchmark::State& state)
{
    toolharness::CToolHarness h;
    auto* bar = new CPieceBar(&h.Frame());
    h.Frame().m_wndPieceBar = bar;
    std::unique_ptr<CDrawPiece> base(benchpieces::RoundPiece(200, 10));
    benchpieces::AddSeamAllowanceEverywhere(base.get(), 10.0f);
    base->m_strName = "front";
    base->m_strMaterial = "A";
    for (int size = 0; size < 12; ++size) {
        base->m_strSize = "s" + std::to_string(size);
        bar->AddCutPiece(new CDrawCutPiece(*base, 0));
    }
    bar->m_bGradedSet = true;
    bar->m_strBaseSize = "s0";
    base->m_strSize = "s0";
    // The vertex between elements 0 and 1.
    const float x = base->GetOutlineElement(1)->GetPointX(0), y = base->GetOutlineElement(1)->GetPointY(0);
    // Once before the timing: the vertex of another size moves with the base size's.
    const CDrawObj* other = bar->m_pieces[5]->GetOutlineElement(1);
    const float before = other->GetPointX(0);
    bar->SyncPointMove(x, y, x + 2.0f, y, base.get());
    state.counters["moved"] = other->GetPointX(0) - before;
    bar->SyncPointMove(x, y, x - 2.0f, y, base.get());
    float dx = 2.0f;
    for (auto _ : state) {
        bar->SyncPointMove(x, y, x + dx, y, base.get());
        dx = -dx;
    }
    state.counters["sizes"] = 11;
    state.counters["seam lines"] = base->GetEntityCount(CDrawPiece::PART_SEAM);
}
BENCHMARK(PieceBarSyncPointMove)->Unit(benchmark::kMillisecond);

} // namespace
