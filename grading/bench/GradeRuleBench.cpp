// Rule files of point grading: a whole-piece rule of 60 points read and applied to a 12-size
// group of a 200-element piece, and a rule library of 1,000 rules read from its file.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/GradeFormula.h"
#include "grade/GradeRuleApply.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRuleSizes = 12;
constexpr int kRuleBase = kRuleSizes / 2;
constexpr int kRuleElements = 200;
constexpr int kRulePoints = 60;

std::string BenchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// A closed polygon of 200 lines around an ellipse, filed in 12 sizes; its first 60 grading points
// keep their flags, the others follow. The rule moves every point by a step per size.
struct PieceRuleFixture {
    GradingSpace space;
    std::string file = BenchFile("grade-rule-bench.cr");
    std::vector<int> map;
    CDrawCutPiece* piece = nullptr;
    PieceRuleFixture()
    {
        SetCurrentDeliverable(Deliverable::Gradora);
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < kRuleSizes; ++k)
            sizes.push_back(MakeSizeRecord("size" + std::to_string(k), 0x102030u, k == kRuleBase));
        SetSizeTable(std::move(sizes), &space);
        std::vector<FloatPoint> path;
        for (int i = 0; i <= kRuleElements; ++i) {
            const float a = 6.2831853f * static_cast<float>(i % kRuleElements) / kRuleElements;
            path.push_back({200.0f * std::cos(a), 300.0f * std::sin(a)});
        }
        auto cut = cut_test::CutPath(path);
        cut->m_info.SetText(CutPieceInfo::kName, "piece");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
        cut->m_info.SetText(CutPieceInfo::kSizeName, "size" + std::to_string(kRuleBase));
        AddCutPiece(cut, &space);
        piece = GetGroupPieceAt("piece", "fabric", 0, &space);
        const int count = space.points.GetCount();
        for (int i = 0; i < count; ++i) {
            GradePointRecord* r = space.points.GetAt(i);
            r->key = 0;
            r->grading = 0;
        }
        for (int j = 0; j < kRulePoints && count > 0; ++j) {
            GradePointRecord* r = space.points.GetAt(j * count / kRulePoints);
            r->key = 1;
            r->grading = 1;
        }
        PieceRuleSource source;
        MakePieceRule(piece, &source, &space);
        for (PieceRulePoint& p : source.points)
            for (int k = 0; k < kRuleSizes; ++k)
                p.pairs[static_cast<size_t>(k)] = {static_cast<float>(k - kRuleBase), 0.5f * static_cast<float>(k - kRuleBase)};
        std::string error;
        WriteRuleFileBytes(file, EncodePieceRule(source), error);
        for (size_t t = 0; t < source.points.size(); ++t)
            map.push_back(static_cast<int>(t));
    }
    ~PieceRuleFixture()
    {
        std::remove(file.c_str());
        SetCurrentDeliverable(Deliverable::Velmora);
    }
};

void BM_ApplyPieceRule60PointsTo12Sizes(benchmark::State& state)
{
    PieceRuleFixture f;
    state.counters["points"] = static_cast<double>(f.map.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportPieceRuleFile(f.file, f.map, f.piece, nullptr, &f.space));
}
BENCHMARK(BM_ApplyPieceRule60PointsTo12Sizes)->Unit(benchmark::kMillisecond);

void BM_ReadLibraryOf1000Rules(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    GradeFormulaLibrary rules;
    for (int i = 0; i < 1000; ++i) {
        rules.formulas.push_back("(P3+" + std::to_string(i) + ")/4-W1*0.25");
        rules.names.push_back("rule " + std::to_string(i));
        rules.axes.push_back(i % 2 ? "dy" : "dx");
    }
    const std::string path = BenchFile("grade-rule-bench.fla");
    std::string error;
    WriteRuleFileBytes(path, EncodeFormulaLibrary(rules), error);
    for (auto _ : state) {
        CGradeFormulaLibrary library;
        benchmark::DoNotOptimize(library.Load(path, error));
    }
    std::remove(path.c_str());
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_ReadLibraryOf1000Rules)->Unit(benchmark::kMillisecond);

} // namespace
