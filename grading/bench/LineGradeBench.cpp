// Line grading: 放码 with five lines (three vertical, two horizontal, crossing) over a 12-size
// group of a 200-element piece with 100 inner lines; equal division of ten such groups over their
// 12 sizes (two references, the other ten sizes marked).
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "LineGrade.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/EqualDivision.h"
#include "lines/DrawLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLineSizes = 12;
constexpr int kLineBase = kLineSizes / 2;
constexpr int kLineElements = 200;
constexpr int kInnerLines = 100;

std::string LineBenchSize(int k) { return "size" + std::to_string(k); }

// Groups "piece0" … of a 200-line polygon around an ellipse with 100 short inner lines inside;
// the first group carries five grading lines with amounts in every size.
struct LineGradeFixture {
    GradingSpace space;
    explicit LineGradeFixture(int groups)
    {
        SetCurrentDeliverable(Deliverable::Gradora);
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < kLineSizes; ++k)
            sizes.push_back(MakeSizeRecord(LineBenchSize(k), 0x102030u, k == kLineBase));
        SetSizeTable(std::move(sizes), &space);
        for (int g = 0; g < groups; ++g) {
            std::vector<FloatPoint> path;
            for (int i = 0; i <= kLineElements; ++i) {
                const float a = 6.2831853f * static_cast<float>(i % kLineElements) / kLineElements;
                path.push_back({200.0f * std::cos(a), 300.0f * std::sin(a)});
            }
            auto cut = cut_test::CutPath(path);
            for (int i = 0; i < kInnerLines; ++i) {
                const float x = -100.0f + 2.0f * static_cast<float>(i), y = -150.0f + 3.0f * static_cast<float>(i);
                cut->AddInnerEntity(new CDrawLine(x, y, x + 20.0f, y + 5.0f), 0);
            }
            cut->m_info.SetText(CutPieceInfo::kName, "piece" + std::to_string(g));
            cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            cut->m_info.SetText(CutPieceInfo::kSizeName, LineBenchSize(kLineBase));
            AddCutPiece(cut, &space);
        }
        const struct {
            int kind;
            float a, b; // the line's level
        } lines[] = {{kGradeLineVertical, -80, 0},   {kGradeLineVertical, 20, 0}, {kGradeLineVertical, 120, 0},
                     {kGradeLineHorizontal, -100, 0}, {kGradeLineHorizontal, 150, 0}};
        for (const auto& l : lines) {
            auto poly = std::make_unique<CDrawPoly>();
            if (l.kind == kGradeLineVertical)
                poly->AddChild(new CDrawLine(l.a, -350, l.a, 350));
            else
                poly->AddChild(new CDrawLine(-250, l.a, 250, l.a));
            const int e = AddGradeLineEntry(0, l.kind, std::move(poly), &space);
            for (int k = 0; k < kLineSizes; ++k)
                for (int w = 0; w < 3; ++w)
                    SetGradeLineAmount(0, e, w, k, 2.0f * static_cast<float>(k - kLineBase) + static_cast<float>(w),
                                       &space);
        }
    }
    ~LineGradeFixture() { SetCurrentDeliverable(Deliverable::Velmora); }
};

void BM_GradeAlongFiveLines(benchmark::State& st)
{
    LineGradeFixture f(1);
    for (auto _ : st)
        benchmark::DoNotOptimize(GradeGroupAlongLines("piece0", "fabric", &f.space));
}
BENCHMARK(BM_GradeAlongFiveLines)->Unit(benchmark::kMillisecond);

void BM_EqualDivisionTenPieces(benchmark::State& st)
{
    LineGradeFixture f(10);
    std::vector<bool> reference(kLineSizes, false), equal(kLineSizes, true);
    reference[0] = reference[kLineSizes - 1] = true;
    equal[0] = equal[kLineSizes - 1] = false;
    const std::vector<EqualDivisionStep> steps = PlanEqualDivision(reference, equal, kLineBase);
    for (auto _ : st)
        for (const EqualDivisionStep& step : steps)
            for (int g = 0; g < 10; ++g)
                ApplyEqualDivisionStep(step, "piece" + std::to_string(g), "fabric", &f.space);
}
BENCHMARK(BM_EqualDivisionTenPieces)->Unit(benchmark::kMillisecond);

} // namespace
