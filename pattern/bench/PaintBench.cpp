// Painting a drawing of 20,000 straight lines fitted to a 1280 × 800 window: one OnDraw into an
// offscreen image of the window's size, as a repaint of the view does it. One frame of a 60 Hz
// screen is 16.7 ms.
#include "DrawLine.h"
#include "DrawView.h"
#include "PainterDC.h"
#include "PatternData.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kLines = 20000;

void Fill(CPatternData& doc)
{
    // Short and long lines scattered over a pattern table of 2 × 1.5 m.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> y(-750.0f, 750.0f);
    std::uniform_real_distribution<float> d(-120.0f, 120.0f);
    std::vector<CDrawObj*> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const float x0 = x(random), y0 = y(random);
        lines.push_back(new CDrawLine(x0, y0, x0 + d(random), y0 + d(random)));
    }
    doc.AddObjects(lines.data(), kLines);
}

// A window-sized view of the document, fitted to show all of it.
void ShowFitted(CDrawView& view, CPatternData& doc)
{
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    view.OnInitialUpdate();
    view.SetWorldSize(100000, 60000);
    view.SetDocumentData(&doc);
    view.ZoomAll();
}

void BM_OnDrawFitToWindow(benchmark::State& state)
{
    CPatternData doc;
    Fill(doc);
    CDrawView view;
    ShowFitted(view, doc);

    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(view.physicalDpiX() * 10000 / 254);
    image.setDotsPerMeterY(view.physicalDpiY() * 10000 / 254);
    for (auto _ : state) {
        CPainterDC dc(&image);
        view.OnEraseBkgnd(&dc);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
    }
    state.counters["lines"] = kLines;
    view.SetDocumentData(nullptr);
}
BENCHMARK(BM_OnDrawFitToWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnDrawNoRaster(benchmark::State& state)
{
    CPatternData doc;
    Fill(doc);
    CDrawView view;
    ShowFitted(view, doc);
    for (auto _ : state) {
        CDC dc;
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
    }
    view.SetDocumentData(nullptr);
}
BENCHMARK(BM_OnDrawNoRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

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
