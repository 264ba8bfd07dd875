// A repaint of the cut-piece bar: 20 thumbnails on view, the bar holding 100 cut pieces (20 names
// in five sizes) of 200 outline elements and ten inner lines each.
#include "../tests/ToolHarness.h"
#include "BenchPieces.h"

#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

namespace {

void PieceBarRepaint(benchmark::State& state)
{
    toolharness::CToolHarness h;
    auto* bar = new CPieceBar(&h.Frame());
    h.Frame().m_wndPieceBar = bar;
    std::unique_ptr<CDrawPiece> model(benchpieces::RoundPiece(200, 10));
    const char* const sizes[] = {"S", "M", "L", "XL", "XXL"};
    for (int name = 0; name < 20; ++name)
        for (const char* size : sizes) {
            model->m_strName = "p" + std::to_string(name);
            model->m_strSize = size;
            model->m_strMaterial = "A";
            bar->AddCutPiece(new CDrawCutPiece(*model, 0));
        }
    bar->Client()->resize(20 * CPieceBar::kCellSize, CPieceBar::kCellSize + 20);
    bar->UpdateScrollBar();
    QImage image(bar->Client()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        bar->Paint(painter);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["thumbnails"] = static_cast<double>(bar->m_entries.size());
}
BENCHMARK(PieceBarRepaint)->Unit(benchmark::kMillisecond);

} // namespace
