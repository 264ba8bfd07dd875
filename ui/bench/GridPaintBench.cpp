// Painting the visible part of a grid of 30 columns, as a repaint does it: one OnDraw through the
// off-screen device context into an image of the client area (1280 × 800, the grid scrolled to
// its middle). The time should follow the cells on screen, not the row count: compare 100 and
// 10,000 rows. One frame of a 60 Hz screen is 16.7 ms.
#include "GridCtrl.h"
#include "WindowCodes.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kCols = 30;

void Fill(CGridCtrl& grid, int rows)
{
    grid.m_bRedrawOn = false;
    grid.SetNumRows(rows);
    grid.SetNumColumns(kCols);
    grid.SetNumHeaderRows(1);
    grid.SetNumHeaderColumns(1);
    for (int col = 1; col < kCols; ++col)
        grid.SetCellTextByKind(0, col, "列 " + std::to_string(col));
    for (int row = 1; row < rows; ++row) {
        grid.SetCellTextByKind(row, 0, std::to_string(row));
        for (int col = 1; col < kCols; ++col) {
            switch (col % 5) {
            case 0:
                grid.SetCellReal(row, col, row * 0.5f + col);
                break;
            case 1:
                grid.SetCellInteger(row, col, row * col);
                break;
            case 2:
                grid.SetCellCheck(row, col, (row + col) % 2);
                break;
            case 3:
                grid.SetCellColor(row, col, RGB(row % 256, col * 8, 128));
                break;
            default:
                grid.SetCellTextByKind(row, col, "文字 " + std::to_string(row));
                break;
            }
        }
    }
    grid.m_bRedrawOn = true;
}

void BM_PaintVisibleGrid(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QWidget parent;
    parent.resize(1280, 800);
    CGridCtrl grid;
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Fill(grid, rows);
    grid.Create({0, 0, 1280, 800}, &parent, 1, WS_CHILD | WS_VISIBLE);
    LOGFONT lf = grid.m_lfDefault;
    CFont font(lf);
    grid.OnSetFont(&font);
    for (int row = 0; row < rows; ++row)
        grid.SetHeightOfRow(row, grid.m_nDefaultRowHeight + 4);
    for (int col = 0; col < kCols; ++col)
        grid.SetWidthOfColumn(col, 80);
    grid.RecalcScrollBars();
    grid.WriteScrollPos(CGridCtrl::SB_VERT, grid.m_nVertScrollLimit / 2);

    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : state)
        grid.RenderTo(image);
    const GridCellRange range = grid.VisibleBodyRange();
    state.counters["rows"] = rows;
    state.counters["cells_drawn"] = (range.maxRow - range.minRow + 1) * (range.maxCol - range.minCol + 1);
}
BENCHMARK(BM_PaintVisibleGrid)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
