// A repaint of the cut-piece bar: 20 thumbnails on view, the bar holding 100 cut pieces (20 names
// in five sizes) of 200 outline elements and ten inner lines each.
#include "../tests/ToolHarness.h"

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

// A pattern piece whose outline is a polygon of n straight elements about (0, 0), with ten inner
// lines across it.
CDrawPiece* RoundPiece(int n)
{
    CDrawFill fill;
    const float r = 200.0f;
    for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(n);
        fill.CDrawComposite::AddChild(
            new CDrawLine(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1)));
    }
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    for (int i = 0; i < 10; ++i) {
        const float y = -150.0f + 30.0f * static_cast<float>(i);
        piece->AddInnerEntity(new CDrawLine(-100.0f, y, 100.0f, y), 0);
    }
    return piece;
}

void PieceBarRepaint(benchmark::State& state)
{
    toolharness::CToolHarness h;
    auto* bar = new CPieceBar(&h.Frame());
    h.Frame().m_wndPieceBar = bar;
    std::unique_ptr<CDrawPiece> model(RoundPiece(200));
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
