// The checks across sizes: one pick of the notch check (the base-size piece's line under the
// point, then the line found, renumbered and measured in 12 sizes of a 200-element piece with a
// notch group on the picked element), and one pick of the seam check.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GradingSpace.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/SeamCheck.h"
#include "marks/DrawNotches.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCheckSizes = 12;
constexpr int kCheckBase = kCheckSizes / 2;
constexpr int kCheckElements = 200;
constexpr int kCheckPicked = 37;

// A closed polygon of 200 lines around an ellipse (each line longer than twice the pick's
// tolerance), its element 37 carrying a ratio notch group
// of five notches; filed in 12 sizes.
struct CheckBenchFixture {
    GradingSpace space;
    FloatPoint pick;
    CheckBenchFixture()
    {
        SetCurrentDeliverable(Deliverable::Gradora);
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < kCheckSizes; ++k)
            sizes.push_back(MakeSizeRecord("size" + std::to_string(k), 0x102030u, k == kCheckBase));
        SetSizeTable(std::move(sizes), &space);
        std::vector<FloatPoint> path;
        for (int i = 0; i <= kCheckElements; ++i) {
            const float a = 6.2831853f * static_cast<float>(i % kCheckElements) / kCheckElements;
            path.push_back({1500.0f * std::cos(a), 2500.0f * std::sin(a)});
        }
        auto cut = cut_test::CutPath(path);
        CDrawObj* element = cut->GetOutlineElement(kCheckPicked);
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        for (int k = 0; k < 5; ++k)
            notches->m_afSpacing[static_cast<size_t>(k)] = 0.15f;
        notches->m_bRatio = 1;
        notches->m_pPiece = cut.get();
        notches->BuildMarks(element, nullptr);
        cut->AddMark(notches);
        cut->m_info.SetText(CutPieceInfo::kName, "piece");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
        cut->m_info.SetText(CutPieceInfo::kSizeName, "size" + std::to_string(kCheckBase));
        AddCutPiece(cut, &space);
        // The middle of the picked element as the workspace holds it.
        const CDrawObj* picked = FindBaseSizePiece("piece", "fabric", &space)->GetOutlineElement(kCheckPicked);
        pick = {(picked->GetPointX(0) + picked->GetPointX(1)) / 2, (picked->GetPointY(0) + picked->GetPointY(1)) / 2};
    }
    ~CheckBenchFixture() { SetCurrentDeliverable(Deliverable::Velmora); }
    // One pick: the line under the point in the base size, measured in every size.
    std::vector<CheckSizeLine> Pick()
    {
        CDrawCutPiece* base = FindBaseSizePiece("piece", "fabric", &space);
        CDrawObj* line = PickCheckLine(base, pick, 10.0f, false);
        return FindLineInSizes("piece", "fabric", CheckPartNumber(base, line), &space);
    }
};

void BM_NotchCheckPick(benchmark::State& state)
{
    CheckBenchFixture f;
    NotchCheckGroup group;
    group.Reset(kCheckSizes);
    for (auto _ : state) {
        if (group.lines >= 10)
            group.Reset(kCheckSizes);
        group.AddLine(f.Pick());
        benchmark::DoNotOptimize(group.values.data());
    }
    if (group.columns == 0)
        state.SkipWithError("the picked line has no notches");
}
BENCHMARK(BM_NotchCheckPick)->Unit(benchmark::kMicrosecond);

void BM_SeamCheckPick(benchmark::State& state)
{
    CheckBenchFixture f;
    std::vector<float> totals(kCheckSizes, 0.0f);
    for (auto _ : state) {
        AddSeamLine(totals, f.Pick());
        benchmark::DoNotOptimize(totals.data());
    }
    if (!(totals[0] > 0.0f))
        state.SkipWithError("no line was picked");
}
BENCHMARK(BM_SeamCheckPick)->Unit(benchmark::kMicrosecond);

} // namespace
