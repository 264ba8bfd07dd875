// Large pieces through libGradlib.so's C interface, as a C program calls it: a workspace of four
// sizes (S M L XL, base M) holding one piece of n outline lines (LargeSewnPiece.h: each line with
// a seam line and a seam corner, a notch group on every tenth), added as a block (wanted: time
// near linear in n).
//   LargePieceExtendCloth/n: one ExtendCloth of a vertex in XL, moved out and back in turn (the
//     graded piece is what the workspace's file gives back of it: written and read at each call).
//   LargePieceSaveExtendFile/n: SaveExtendFile of the workspace, every size graded once.
#include "File.h"
#include "Gradlib.h"
#include "LargeSewnPiece.h"
#include "cutpieces/DrawCutPiece.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kLargeSizes = 4;
constexpr int kLargeBase = 1;
const char* const kLargeSizeNames[kLargeSizes] = {"S", "M", "L", "XL"};

struct LargeRun {
    uint32_t handle = 0;
    std::vector<char> table;
    float vertex[2] = {0.0f, 0.0f}; // the graded vertex, relative to the reference point
};

LargeRun StartLargeRun(int n)
{
    LargeRun run;
    std::unique_ptr<CDrawPiece> piece = LargeSewnPiece(n);
    // The seam corners shaped as the pattern program shapes them when it sets a corner: an extended
    // corner lays its tick marks, and every graded size has its corners shaped the same way, so a
    // base piece without them would hold other marks than its sizes.
    piece->RebuildSeamCorners(false);
    piece->MarkMembers();
    piece->m_strName = "front";
    piece->m_strMaterial = "shell";
    piece->m_strSize = kLargeSizeNames[kLargeBase];
    CDrawCutPiece cut(*piece, 0);
    CMemFile file;
    cut.Save(&file, false);
    const std::vector<uint8_t>& record = file.Data();
    const auto count = static_cast<uint32_t>(record.size());
    auto* block = static_cast<uint8_t*>(std::malloc(GRADLIB_BLOCK_COUNT_SIZE + record.size()));
    std::memcpy(block, &count, sizeof count);
    std::memcpy(block + GRADLIB_BLOCK_COUNT_SIZE, record.data(), record.size());

    run.table.assign(kLargeSizes * GRADLIB_TEXT_FIELD, 0);
    for (int k = 0; k < kLargeSizes; ++k)
        std::snprintf(run.table.data() + k * GRADLIB_TEXT_FIELD, GRADLIB_TEXT_FIELD, "%s", kLargeSizeNames[k]);
    run.handle = AllocSpaceForExtend();
    SetClothSizeTable(run.handle, run.table.data(), kLargeSizes, run.table.data() + kLargeBase * GRADLIB_TEXT_FIELD);
    if (!AddCloth(run.handle, block))
        run.handle = 0;
    std::free(block);
    // The ellipse's vertices are spread evenly round the origin: their mean, the reference point,
    // is the origin.
    const auto v = LargeSewnPieceVertex(0, n);
    run.vertex[0] = v.first;
    run.vertex[1] = v.second;
    return run;
}

const char* SizeName(const LargeRun& run, int k)
{
    return run.table.data() + k * GRADLIB_TEXT_FIELD;
}

void LargePieceExtendCloth(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    LargeRun run = StartLargeRun(n);
    if (!run.handle) {
        state.SkipWithError("the piece was not added");
        return;
    }
    bool out = true;
    for (auto _ : state) {
        const float graded[2] = {run.vertex[0] + (out ? 4.0f : 0.0f), run.vertex[1] + (out ? 2.0f : 0.0f)};
        if (!ExtendCloth(run.handle, "front", "shell", run.vertex, graded, SizeName(run, kLargeSizes - 1))) {
            state.SkipWithError("the point was not graded");
            break;
        }
        out = !out;
    }
    FreeSpaceForExtend(run.handle);
    state.SetComplexityN(n);
}
BENCHMARK(LargePieceExtendCloth)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void LargePieceSaveExtendFile(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    LargeRun run = StartLargeRun(n);
    if (!run.handle) {
        state.SkipWithError("the piece was not added");
        return;
    }
    for (int k = 0; k < kLargeSizes; ++k) {
        if (k == kLargeBase)
            continue;
        const float step = static_cast<float>(k - kLargeBase);
        const float graded[2] = {run.vertex[0] + 4.0f * step, run.vertex[1] + 2.0f * step};
        if (!ExtendCloth(run.handle, "front", "shell", run.vertex, graded, SizeName(run, k))) {
            state.SkipWithError("the point was not graded");
            FreeSpaceForExtend(run.handle);
            return;
        }
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("gradlib-large-" + std::to_string(n) + ".pie")).string();
    for (auto _ : state)
        if (!SaveExtendFile(run.handle, path.c_str())) {
            state.SkipWithError("not written");
            break;
        }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    FreeSpaceForExtend(run.handle);
    state.SetComplexityN(n);
}
BENCHMARK(LargePieceSaveExtendFile)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
