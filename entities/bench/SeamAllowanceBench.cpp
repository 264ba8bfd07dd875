// The post-edit seam passes of a pattern piece of 60 outline elements (30 straight lines, each
// followed by an arc or a curve in turn, round a wavy outline about 1 m across), every element
// with a 10 mm seam line and an extended seam corner: the seam-allowance pass alone, and the
// seam-allowance and seam-corner passes together as every edit runs them.
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<CDrawPiece> SixtyElementPiece()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const int pairs = 30;
    const double step = 2.0 * 3.14159265358979 / pairs;
    auto at = [](double a, double r) { return std::pair<float, float>{float(r * std::cos(a)), float(r * std::sin(a))}; };
    for (int i = 0; i < pairs; ++i) {
        const double a0 = i * step;
        const double r0 = 500.0 + (i % 2 == 0 ? 0.0 : 40.0);
        const double r1 = 500.0 + ((i + 1) % 2 == 0 ? 0.0 : 40.0);
        const auto [x0, y0] = at(a0, r0);
        const auto [xm, ym] = at(a0 + step * 0.5, (r0 + r1) * 0.5);
        const auto [xb, yb] = at(a0 + step * 0.75, (r0 + r1) * 0.5 + 6.0);
        const auto [x1, y1] = at(a0 + step, r1);
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x0, y0, xm, ym));
        if (i % 2 == 0) {
            piece->m_pOutline->CDrawComposite::AddChild(new CDrawArc(xm, ym, xb, yb, x1, y1));
        } else {
            auto* curve = new CDrawCurve;
            curve->AppendNode(xm, ym, 1.0f, false);
            curve->AppendNode(xb, yb, 1.0f, false);
            curve->AppendNode(x1, y1, 1.0f, true);
            piece->m_pOutline->CDrawComposite::AddChild(curve);
        }
    }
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
    return piece;
}

void BM_RebuildSeamAllowance(benchmark::State& state)
{
    auto piece = SixtyElementPiece();
    for (auto _ : state)
        piece->RebuildSeamAllowance();
    state.SetLabel("60 elements");
}
BENCHMARK(BM_RebuildSeamAllowance)->Unit(benchmark::kMillisecond);

void BM_SeamAndCornerPasses(benchmark::State& state)
{
    auto piece = SixtyElementPiece();
    for (auto _ : state) {
        piece->RebuildSeamAllowance();
        piece->RebuildSeamCorners(false);
    }
    state.SetLabel("60 elements");
}
BENCHMARK(BM_SeamAndCornerPasses)->Unit(benchmark::kMillisecond);

} // namespace
