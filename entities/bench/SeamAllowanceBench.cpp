// The post-edit seam passes of a pattern piece of 60 outline elements (30 straight lines, each
// followed by an arc or a curve in turn, round a wavy outline about 1 m across), every element
// with a 10 mm seam line and an extended seam corner: the seam-allowance pass alone, and the
// seam-allowance and seam-corner passes together as every edit runs them.
#include "WavyOutline.h"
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
    WavyOutlineElements(pairs, [&](CDrawObj* e) { piece->m_pOutline->CDrawComposite::AddChild(e); });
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
