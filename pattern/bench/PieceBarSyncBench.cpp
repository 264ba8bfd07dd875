// A key point moved on the base size of a graded set: the cut-piece bar moves it in the 11 other
// sizes of a piece of 200 outline elements with seam allowance and runs the post-edit passes on
// each.
#include "../tests/ToolHarness.h"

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

// A polygon of n straight elements about (0, 0) with a seam allowance of 10 on every element and
// ten inner lines across it.
CDrawPiece* SeamedRoundPiece(int n)
{
    CDrawFill fill;
    const float r = 200.0f;
    for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(n);
        fill.CDrawComposite::AddChild(
            new CDrawLine(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1)));
    }
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    for (int i = 0; i < 10; ++i) {
        const float y = -150.0f + 30.0f * static_cast<float>(i);
        piece->AddInnerEntity(new CDrawLine(-100.0f, y, 100.0f, y), 0);
    }
    std::vector<CDrawObj*> elements;
    std::vector<int> atEnd;
    std::vector<float> widths;
    for (int i = 0; i < n; ++i) {
        elements.insert(elements.end(), {piece->GetOutlineElement(i), piece->GetOutlineElement(i)});
        atEnd.insert(atEnd.end(), {0, 1});
        widths.insert(widths.end(), {10.0f, 10.0f});
    }
    piece->SetSeamAllowance(elements.data(), atEnd.data(), widths.data(), static_cast<int>(elements.size()));
    piece->NumberParts();
    return piece;
}

void PieceBarSyncPointMove(benchmark::State& state)
{
    toolharness::CToolHarness h;
    auto* bar = new CPieceBar(&h.Frame());
    h.Frame().m_wndPieceBar = bar;
    std::unique_ptr<CDrawPiece> base(SeamedRoundPiece(200));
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
