// Piece files of the grading library: a workspace of 20 groups in 12 sizes, each piece an outline
// of 200 straight elements (an ellipse), its grading points those of the outline's corners.
//   WriteExtend: the workspace written to a file (wanted: under 1 s).
//   ReadExtend: the file read back into a new workspace (wanted: under 500 ms).
//   ReadDialogHead: the file dialog's preview of the same file's head (wanted: under 50 ms).
#include "Deliverable.h"
#include "ExtendFile.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "windows/ClothFileDialog.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFileElements = 200;
constexpr int kFileGroups = 20;
constexpr int kFileSizes = 12;

std::unique_ptr<CDrawCutPiece> GroupPiece(int group)
{
    CDrawFill outline;
    auto at = [](int i) {
        const double a = 2.0 * 3.14159265358979 * i / kFileElements;
        return std::pair<float, float>(static_cast<float>(300.0 * std::cos(a)), static_cast<float>(200.0 * std::sin(a)));
    };
    for (int i = 0; i < kFileElements; ++i) {
        const auto a = at(i), b = at((i + 1) % kFileElements);
        outline.CDrawComposite::AddChild(new CDrawLine(a.first, a.second, b.first, b.second));
    }
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = "piece" + std::to_string(group);
    piece.m_strMaterial = "shell";
    piece.m_strSize = "105";
    return std::make_unique<CDrawCutPiece>(piece, 0);
}

std::unique_ptr<GradingSpace> BigSpace()
{
    SetCurrentDeliverable(Deliverable::Gradlib);
    auto space = std::make_unique<GradingSpace>();
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kFileSizes; ++k)
        sizes.push_back(MakeSizeRecord(std::to_string(100 + k), static_cast<COLORREF>(0x10203 * k), k == 5));
    SetSizeTable(std::move(sizes), space.get());
    for (int g = 0; g < kFileGroups; ++g) {
        auto piece = GroupPiece(g);
        AddCutPiece(piece, space.get());
    }
    return space;
}

std::string FilePath()
{
    return "/tmp/gradlib-bench-" + std::to_string(::getpid()) + ".ext";
}

void WriteExtend(benchmark::State& state)
{
    const std::unique_ptr<GradingSpace> space = BigSpace();
    const std::string path = FilePath();
    for (auto _ : state)
        if (!WriteExtendFile(path, space.get()))
            state.SkipWithError("not written");
    state.counters["pieces"] = static_cast<double>(space->pieces.size());
    state.counters["points"] = space->points.GetCount();
    std::remove(path.c_str());
}
BENCHMARK(WriteExtend)->Unit(benchmark::kMillisecond);

void ReadExtend(benchmark::State& state)
{
    const std::unique_ptr<GradingSpace> space = BigSpace();
    const std::string path = FilePath();
    WriteExtendFile(path, space.get());
    for (auto _ : state) {
        std::unique_ptr<GradingSpace> read = ReadExtendFile(path);
        if (!read)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(read.get());
    }
    std::remove(path.c_str());
}
BENCHMARK(ReadExtend)->Unit(benchmark::kMillisecond);

void ReadDialogHead(benchmark::State& state)
{
    const std::unique_ptr<GradingSpace> space = BigSpace();
    const std::string path = "/tmp/gradlib-bench-" + std::to_string(::getpid()) + ".pie";
    WriteExtendFile(path, space.get());
    for (auto _ : state) {
        PieceFileHead head;
        if (!CClothFileDialog::ReadFileHead(path, head) || head.pieces.size() != space->pieces.size())
            state.SkipWithError("head not read");
        benchmark::DoNotOptimize(head.pieces.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(ReadDialogHead)->Unit(benchmark::kMillisecond);

} // namespace
