// Saving and splitting as the grading program's view does them: the whole workspace of 20 groups
// in 12 sizes of pieces with 200 outline elements and 2,000 grading points written as one piece
// file (the bytes made, then written whole beside a temporary folder), and a 12-size group of 200
// outline elements split in two along an inner line.
#include "CutPieceTestSupport.h"
#include "AtomicFile.h"
#include "GradingSpace.h"
#include "cutpieces/CutPieceInfo.h"
#include "file/GradingFileWriter.h"
#include "lines/DrawLine.h"
#include "tools/SplitPieceTool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kSaveGroups = 20;
constexpr int kSaveSizes = 12;
constexpr int kSaveElements = 200;

std::unique_ptr<CDrawCutPiece> SaveBenchPiece(int group, int size, bool inner)
{
    std::vector<FloatPoint> path;
    const float rx = 200.0f + 5.0f * static_cast<float>(size), ry = 300.0f + 3.0f * static_cast<float>(size);
    for (int i = 0; i <= kSaveElements; ++i) {
        const float a = 6.2831853f * static_cast<float>(i % kSaveElements) / kSaveElements;
        path.push_back({rx * std::cos(a), ry * std::sin(a)});
    }
    auto cut = cut_test::CutPath(path);
    if (inner)
        cut->AddInnerEntity(new CDrawLine(-10.0f, -ry - 5.0f, 10.0f, ry + 5.0f), 0);
    cut->m_info.SetText(CutPieceInfo::kName, "piece" + std::to_string(group));
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "size" + std::to_string(size));
    cut->m_strName = cut->m_info.GetText(CutPieceInfo::kName);
    cut->m_strMaterial = "fabric";
    cut->m_strSize = cut->m_info.GetText(CutPieceInfo::kSizeName);
    return cut;
}

// groups × 12 sizes, group-major, the grading points of the first groups up to `points`.
std::unique_ptr<GradingSpace> BenchSpace(int groups, bool inner, int points)
{
    auto space = std::make_unique<GradingSpace>();
    for (int k = 0; k < kSaveSizes; ++k)
        space->sizes.push_back(MakeSizeRecord("size" + std::to_string(k), 0x10000u * static_cast<unsigned>(k), k == 5));
    for (int g = 0; g < groups; ++g)
        for (int k = 0; k < kSaveSizes; ++k) {
            auto piece = SaveBenchPiece(g, k, inner);
            BringIntoWorkspaceForm(piece.get());
            space->pieces.push_back(std::move(piece));
        }
    RebuildPieceGroups(space.get());
    for (int g = 0; g < groups && space->points.GetCount() < points; ++g)
        space->points.AddPiecePoints(FindBaseSizePiece("piece" + std::to_string(g), "fabric", space.get()));
    NumberGradePoints(space.get());
    return space;
}

void BM_SaveWholeWorkspace(benchmark::State& state)
{
    // 200 points a group: ten groups give the 2,000.
    auto space = BenchSpace(kSaveGroups, false, 2000);
    const std::string dir = std::filesystem::temp_directory_path() / ("gradora-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    GradingFileOptions options;
    options.headText = "PF1.0";
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = MakeGradingFileBytes(*space, options);
        WriteFileAtomically(dir + "/style.pie", bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["points"] = space->points.GetCount();
    state.counters["pieces"] = static_cast<double>(space->pieces.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveWholeWorkspace)->Unit(benchmark::kMillisecond);

void BM_SplitTwelveSizeGroup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto space = BenchSpace(1, true, 1000);
        CDrawCutPiece* base = FindBaseSizePiece("piece0", "fabric", space.get());
        base->NumberParts();
        const int part = kSaveElements + (base->m_pSeamOutline ? base->GetEntityCount(CDrawPiece::PART_SEAM) : 0);
        state.ResumeTiming();
        const GradedSplitResult result = SplitGradedGroup(*space, "piece0", "fabric", {part}, "style", nullptr);
        if (!result.done || result.newBasePieces.size() != 2)
            state.SkipWithError("the group did not split in two");
        state.PauseTiming();
        space.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitTwelveSizeGroup)->Unit(benchmark::kMillisecond);

} // namespace
