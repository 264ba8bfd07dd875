// The size table of grading: re-grading 20 groups in 12 sizes of 200-element pieces, each group
// with 40 grading points whose x and y follow formulas of the sizes' measurements, after every
// measurement changed (so every formula point of every size but the base moves); and opening the
// size table dialog on a table of 12 sizes and 20 parts.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GridCtrl.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/GradeSizeDlg.h"
#include "grade/Regrade.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRegradeGroups = 20;
constexpr int kRegradeSizes = 12;
constexpr int kRegradeElements = 200;
constexpr int kFormulaPoints = 40;
constexpr int kParts = 20;
constexpr int kBase = kRegradeSizes / 2;

// A closed polygon of 200 lines around an ellipse, of group g in the base size.
std::unique_ptr<CDrawCutPiece> EllipsePiece(int group)
{
    std::vector<FloatPoint> path;
    for (int i = 0; i <= kRegradeElements; ++i) {
        const float a = 6.2831853f * static_cast<float>(i % kRegradeElements) / kRegradeElements;
        path.push_back({200.0f * std::cos(a) + 700.0f * static_cast<float>(group), 300.0f * std::sin(a)});
    }
    auto cut = cut_test::CutPath(path);
    cut->m_info.SetText(CutPieceInfo::kName, "piece" + std::to_string(group));
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "size" + std::to_string(kBase));
    return cut;
}

// Sizes size0 … size11 with parts P1 … P20: the base's net measurements, steps of `step` per size.
std::vector<PieceSizeRecord> SizeTable(float step)
{
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kRegradeSizes; ++k) {
        std::vector<SizePart> parts;
        for (int p = 1; p <= kParts; ++p) {
            const float value = k == kBase ? 500.0f + 10.0f * static_cast<float>(p)
                                           : step * static_cast<float>(k - kBase) * static_cast<float>(p) / 10.0f;
            parts.push_back({"P" + std::to_string(p) + "(m)", value});
        }
        sizes.push_back(MakeGradeSizeRecord("size" + std::to_string(k), 0x102030u * static_cast<unsigned>(k + 1),
                                            k == kBase, parts));
    }
    return sizes;
}

// The workspace graded with steps of 10: every group's pieces, 40 formula points a group.
std::unique_ptr<GradingSpace> GradedSpace()
{
    auto space = std::make_unique<GradingSpace>();
    SetSizeTable(SizeTable(10.0f), space.get());
    for (int g = 0; g < kRegradeGroups; ++g) {
        auto piece = EllipsePiece(g);
        AddCutPiece(piece, space.get());
    }
    int n = 0;
    for (auto pos = space->points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (r->ordinal % 5 != 0 || r->ordinal / 5 >= kFormulaPoints)
            continue;
        const int p = 1 + r->ordinal / 5 % kParts;
        std::snprintf(r->dxRule, sizeof r->dxRule, "P%d/4", p);
        std::snprintf(r->dyRule, sizeof r->dyRule, "(P%d-P%d)/8", p, 1 + p % kParts);
        r->angleMode = r->ordinal % 2 ? 1 : 0;
        r->angle = 15.0f;
        ++n;
    }
    if (n != kRegradeGroups * kFormulaPoints)
        return nullptr;
    return space;
}

void BM_RegradeAllPieces(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<GradingSpace> space = GradedSpace();
        if (!space) {
            state.SkipWithError("the workspace lacks its formula points");
            break;
        }
        std::vector<PieceSizeRecord> sizes = SizeTable(12.0f);
        state.ResumeTiming();
        if (RegradeAllPieces(sizes, space.get()) != RegradeRefusal::none ||
            space->pieces.size() != static_cast<size_t>(kRegradeGroups * kRegradeSizes))
            state.SkipWithError("the workspace was not graded");
        benchmark::DoNotOptimize(space.get());
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegradeAllPieces)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the dialog: the series, the standard parts, the grid of 12 sizes and 20 parts.
void BM_OpenGradeSizeDialog(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    GradingSpace space;
    space.sizes = SizeTable(10.0f);
    for (auto _ : state) {
        CGradeSizeDlg dlg(nullptr, &space, {}, [] { return 16383; });
        dlg.LoadValues();
        if (dlg.Grid()->m_nRowCount != kRegradeSizes + 1 || dlg.Grid()->m_nColCount != kParts + 3)
            state.SkipWithError("the table was not shown whole");
        benchmark::DoNotOptimize(&dlg);
    }
}
BENCHMARK(BM_OpenGradeSizeDialog)->Unit(benchmark::kMillisecond);

} // namespace
