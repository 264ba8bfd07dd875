// A whole run through libGradlib.so's C interface, as the pattern program makes one at the end of a
// digitizer run with many pieces: a workspace of twelve sizes, ten pieces of 200 straight outline
// elements (ellipses 600 × 400) added as blocks, four grading points of each graded in the eleven
// other sizes (440 graded points), one save to a piece file, the workspace freed
// (wanted: under 1 s). The blocks are made before the clock runs.
#include "File.h"
#include "Gradlib.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "cutpieces/DrawCutPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRunElements = 200;
constexpr int kRunPieces = 10;
constexpr int kRunSizes = 12;
constexpr int kRunBase = 5;
constexpr int kRunPoints = 4;

FloatPoint RunEllipsePoint(int i, float dx)
{
    const double a = 2.0 * 3.14159265358979 * i / kRunElements;
    return {static_cast<float>(300.0 * std::cos(a)) + dx, static_cast<float>(200.0 * std::sin(a))};
}

// The record of piece p: its ellipse 700 mm right of the last one's.
std::vector<uint8_t> PieceRecord(int p)
{
    const float dx = 700.0f * static_cast<float>(p);
    CDrawFill outline;
    for (int i = 0; i < kRunElements; ++i) {
        const FloatPoint a = RunEllipsePoint(i, dx), b = RunEllipsePoint((i + 1) % kRunElements, dx);
        outline.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = "piece" + std::to_string(p);
    piece.m_strMaterial = "shell";
    piece.m_strSize = std::to_string(100 + kRunBase);
    CDrawCutPiece cut(piece, 0);
    CMemFile file;
    cut.Save(&file, false);
    return file.Data();
}

void* Block(const std::vector<uint8_t>& record)
{
    const auto count = static_cast<uint32_t>(record.size());
    auto* block = static_cast<uint8_t*>(std::malloc(GRADLIB_BLOCK_COUNT_SIZE + record.size()));
    std::memcpy(block, &count, sizeof count);
    std::memcpy(block + GRADLIB_BLOCK_COUNT_SIZE, record.data(), record.size());
    return block;
}

void BM_GradlibRun(benchmark::State& state)
{
    std::vector<void*> blocks;
    for (int p = 0; p < kRunPieces; ++p)
        blocks.push_back(Block(PieceRecord(p)));
    std::vector<char> table(kRunSizes * GRADLIB_TEXT_FIELD, 0);
    for (int k = 0; k < kRunSizes; ++k)
        std::snprintf(table.data() + k * GRADLIB_TEXT_FIELD, GRADLIB_TEXT_FIELD, "%d", 100 + k);
    const std::string path = (std::filesystem::temp_directory_path() / "gradlib-bench.pie").string();
    for (auto _ : state) {
        const uint32_t h = AllocSpaceForExtend();
        SetClothSizeTable(h, table.data(), kRunSizes, table.data() + kRunBase * GRADLIB_TEXT_FIELD);
        for (void* block : blocks)
            AddCloth(h, block);
        int applied = 0;
        for (int p = 0; p < kRunPieces; ++p) {
            const std::string name = "piece" + std::to_string(p);
            for (int g = 0; g < kRunPoints; ++g) {
                // Vertices 0, 50, 100 and 150, relative to the centre.
                const FloatPoint v = RunEllipsePoint(g * kRunElements / kRunPoints, 0.0f);
                const float base[2] = {v.x, v.y};
                for (int k = 0; k < kRunSizes; ++k) {
                    if (k == kRunBase)
                        continue;
                    const float step = static_cast<float>(k - kRunBase);
                    const float graded[2] = {v.x + step * 2.0f, v.y + step * 1.5f};
                    applied += static_cast<int>(ExtendCloth(h, name.c_str(), "shell", base, graded,
                                                            table.data() + k * GRADLIB_TEXT_FIELD));
                }
            }
        }
        if (applied != kRunPieces * kRunPoints * (kRunSizes - 1)) {
            state.SkipWithError("a graded point was not applied");
            break;
        }
        SaveExtendFile(h, path.c_str());
        FreeSpaceForExtend(h);
    }
    for (void* block : blocks)
        std::free(block);
    std::filesystem::remove(path);
}
BENCHMARK(BM_GradlibRun)->Unit(benchmark::kMillisecond);

} // namespace
