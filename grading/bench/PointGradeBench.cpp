// Point grading: the grading step of one point over 12 sizes of a 200-element piece with a 10 mm
// seam allowance and a notched inner line, reading the amounts of a point back from the pieces, and the step of 20
// marked points over the 12 sizes.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "pieces/DrawPiece.h"
#include "grade/PointGradeStep.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSizes = 12;
constexpr int kBase = kSizes / 2;
constexpr int kElements = 200;
constexpr int kMarked = 20;

// A closed polygon of 200 lines around an ellipse with a 10 mm seam allowance and an inner line
// across it carrying two notches; filed in 12 sizes.
struct PointGradeFixture {
    GradingSpace space;
    PointGradeFixture()
    {
        SetCurrentDeliverable(Deliverable::Gradora);
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < kSizes; ++k)
            sizes.push_back(MakeSizeRecord("size" + std::to_string(k), 0x102030u, k == kBase));
        SetSizeTable(std::move(sizes), &space);
        std::vector<FloatPoint> path;
        for (int i = 0; i <= kElements; ++i) {
            const float a = 6.2831853f * static_cast<float>(i % kElements) / kElements;
            path.push_back({200.0f * std::cos(a), 300.0f * std::sin(a)});
        }
        auto cut = cut_test::CutPath(path);
        if (!cut->m_pSeamOutline)
            cut->m_pSeamOutline = new CDrawComposite;
        for (int i = 0; i < cut->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
            CDrawObj* element = cut->GetOutlineElement(i);
            CDrawObj* seam = CloneObject(element);
            cut->m_pSeamOutline->AddChild(seam);
            cut->AddEntityRelation(element, seam, PRT_SEAM_LINE, CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10, 10));
        }
        cut->MarkMembers();
        cut->RebuildSeamAllowance();
        auto* line = new CDrawPoly;
        line->AddChild(new CDrawLine(-100, 0, 0, 0));
        line->AddChild(new CDrawLine(0, 0, 100, 0));
        cut->AddInnerEntity(line, 0);
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        notches->m_afSpacing[0] = 40.0f;
        notches->m_afSpacing[1] = 60.0f;
        notches->m_pPiece = cut.get();
        notches->BuildMarks(line, nullptr);
        cut->AddMark(notches);
        cut->m_info.SetText(CutPieceInfo::kName, "piece");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
        cut->m_info.SetText(CutPieceInfo::kSizeName, "size" + std::to_string(kBase));
        AddCutPiece(cut, &space);
    }
    ~PointGradeFixture() { SetCurrentDeliverable(Deliverable::Velmora); }
    // The first n grading points that are not notch points.
    std::vector<int> GradingPoints(int n)
    {
        std::vector<int> out;
        for (int i = 0; i < space.points.GetCount() && static_cast<int>(out.size()) < n; ++i) {
            const GradePointRecord* r = space.points.GetAt(i);
            if (r->grading && r->kind != GradePointRecord::kNotchKind)
                out.push_back(i);
        }
        return out;
    }
    PointGradeAmounts Steps() const
    {
        PointGradeAmounts amounts(kSizes, kBase, 2);
        for (int r = 0; r < kSizes; ++r) {
            amounts.Set(r, kAmountX, 2.0 * (r - kBase));
            amounts.Set(r, kAmountY, 3.0 * (r - kBase));
        }
        return amounts;
    }
};

void BM_ApplyGradingOnePoint(benchmark::State& st)
{
    PointGradeFixture f;
    const int point = f.GradingPoints(1).at(0);
    PointGradeState state;
    PointGradeAmounts amounts;
    BuildGradeAmounts(point, &state, &amounts, &f.space);
    state.mode = kAbsoluteAmounts;
    amounts = f.Steps();
    for (auto _ : st)
        benchmark::DoNotOptimize(ApplyPointGrading(amounts, state, {}, &f.space));
}
BENCHMARK(BM_ApplyGradingOnePoint)->Unit(benchmark::kMillisecond);

void BM_BuildGradeTable(benchmark::State& st)
{
    PointGradeFixture f;
    const int point = f.GradingPoints(1).at(0);
    PointGradeState state;
    PointGradeAmounts amounts;
    for (auto _ : st)
        benchmark::DoNotOptimize(BuildGradeAmounts(point, &state, &amounts, &f.space));
}
BENCHMARK(BM_BuildGradeTable)->Unit(benchmark::kMicrosecond);

void BM_ApplyGradingTwentyPoints(benchmark::State& st)
{
    PointGradeFixture f;
    for (int i : f.GradingPoints(kMarked))
        f.space.points.GetAt(i)->selected = 1;
    PointGradeState state;
    state.multi = true;
    state.mode = kAbsoluteAmounts;
    const PointGradeAmounts amounts = f.Steps();
    CDrawCutPiece* base = f.space.pieces[kBase].get();
    for (auto _ : st)
        benchmark::DoNotOptimize(ApplyPointGrading(amounts, state, {base}, &f.space));
}
BENCHMARK(BM_ApplyGradingTwentyPoints)->Unit(benchmark::kMillisecond);

} // namespace
