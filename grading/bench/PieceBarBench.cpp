// The piece manager bar repainting 30 cells, each group's piece an outline of 200 straight
// elements in twelve sizes (wanted: under 16 ms, a frame).
#include "GradingSpace.h"
#include "bars/PieceBar.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 30;
constexpr int kSizes = 12;
constexpr int kElements = 200;

std::unique_ptr<CDrawCutPiece> GroupPiece(int group)
{
    CDrawFill outline;
    for (int i = 0; i < kElements; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / kElements, b = 2.0 * 3.14159265358979 * (i + 1) / kElements;
        outline.CDrawComposite::AddChild(new CDrawLine(static_cast<float>(300 * std::cos(a)), static_cast<float>(200 * std::sin(a)),
                                                       static_cast<float>(300 * std::cos(b)), static_cast<float>(200 * std::sin(b))));
    }
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = "p" + std::to_string(group);
    piece.m_strMaterial = "shell";
    piece.m_strSize = "105";
    return std::make_unique<CDrawCutPiece>(piece, 0);
}

void FillWorkspace()
{
    ClearGradingSpace(nullptr);
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kSizes; ++k)
        sizes.push_back(MakeSizeRecord(std::to_string(100 + k), static_cast<COLORREF>(0x10203 * k), k == 5));
    SetSizeTable(std::move(sizes), nullptr);
    for (int g = 0; g < kGroups; ++g) {
        auto piece = GroupPiece(g);
        AddCutPiece(piece, nullptr);
    }
}

void RepaintThirtyCells(benchmark::State& state)
{
    FillWorkspace();
    CPieceBar bar;
    bar.resize(CPieceBar::kCellSize, CPieceBar::kCellSize * kGroups);
    bar.RefreshPieces();
    QImage image(bar.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        bar.Paint(painter);
    }
    state.counters["cells"] = static_cast<double>(bar.ShownGroups().size());
    ClearGradingSpace(nullptr);
}
BENCHMARK(RepaintThirtyCells)->Unit(benchmark::kMillisecond);

} // namespace
