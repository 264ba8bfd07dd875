// 另存为 of a workspace of large pieces as the grading program's view writes it: one group in four
// sizes (S M L XL, base M), each size's piece of n outline lines (LargeSewnPiece.h: each line with
// a seam line and a seam corner, a notch group on every tenth), the base size's grading points;
// the file's bytes made with the grain lines relabelled from the new name, then written whole
// beside a temporary folder (wanted: time near linear in n).
#include "AtomicFile.h"
#include "GradingSpace.h"
#include "LargeSewnPiece.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "file/GradingFileWriter.h"
#include "marks/DrawGrainLine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLargeSaveSizes = 4;
const char* const kLargeSaveSizeNames[kLargeSaveSizes] = {"S", "M", "L", "XL"};

std::unique_ptr<GradingSpace> LargePieceSpace(int n)
{
    auto space = std::make_unique<GradingSpace>();
    for (int k = 0; k < kLargeSaveSizes; ++k)
        space->sizes.push_back(MakeSizeRecord(kLargeSaveSizeNames[k], 0x10000u * static_cast<unsigned>(k), k == 1));
    for (int k = 0; k < kLargeSaveSizes; ++k) {
        std::unique_ptr<CDrawPiece> piece = LargeSewnPiece(n, 0.95f + 0.05f * static_cast<float>(k));
        piece->SetGrainLine(new CDrawGrainLine(0.0f, -150.0f, 0.0f, 150.0f));
        auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
        cut->m_info.SetText(CutPieceInfo::kName, "front");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "shell");
        cut->m_info.SetText(CutPieceInfo::kSizeName, kLargeSaveSizeNames[k]);
        cut->m_strName = "front";
        cut->m_strMaterial = "shell";
        cut->m_strSize = kLargeSaveSizeNames[k];
        BringIntoWorkspaceForm(cut.get());
        space->pieces.push_back(std::move(cut));
    }
    RebuildPieceGroups(space.get());
    space->points.AddPiecePoints(FindBaseSizePiece("front", "shell", space.get()));
    NumberGradePoints(space.get());
    return space;
}

void LargePieceSaveAs(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto space = LargePieceSpace(n);
    const std::string dir =
        std::filesystem::temp_directory_path() / ("gradora-large-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    GradingFileOptions options;
    options.headText = "PF1.0";
    options.relabelTitle = "style";
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = MakeGradingFileBytes(*space, options);
        WriteFileAtomically(dir + "/style.pie", file);
        bytes = file.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["points"] = space->points.GetCount();
    std::filesystem::remove_all(dir);
    state.SetComplexityN(n);
}
BENCHMARK(LargePieceSaveAs)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
