// Painting a fabric behind the marker: a 100 m fabric, 150 cm wide, checked every 5 mm both ways
// (200,000 vertical and 300 horizontal stripes), fitted to a 1280 × 800 window, painted into an
// image of the window's size as the marker view's repaint does it.
#include "Gdi.h"
#include "PainterDC.h"
#include "app/ClothInfo.h"
#include "drawview/DrawView.h"
#include "lines/DrawRect.h"
#include "store/PatternData.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

CClothInfo CheckedFabric()
{
    CClothInfo fabric;
    fabric.m_block.length = 10000;
    fabric.m_block.width = 150;
    fabric.m_block.striped = 1;
    fabric.m_block.hCount = 1;
    fabric.m_block.hSpacing[0] = 5;
    fabric.m_block.vCount = 1;
    fabric.m_block.vSpacing[0] = 5;
    fabric.UpdateDerived();
    return fabric;
}

void BM_DrawCheckedFabricFitted(benchmark::State& state)
{
    CClothInfo fabric = CheckedFabric();
    // The view fitted to the fabric's extent.
    CPatternData doc;
    CDrawObj* extent[] = {new CDrawRect(0.0f, 0.0f, fabric.m_fLengthMM, fabric.m_fWidthCM * 10.0f)};
    doc.AddObjects(extent, 1);
    CDrawView view;
    view.MinScale = 0.0001f; // a 100 m fabric fits a window only far below the pattern views' least scale
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    view.OnInitialUpdate();
    view.SetWorldSize(240000, 60000); // model (0, 0) at its centre: room for the whole length
    view.SetDocumentData(&doc);
    view.ZoomAll();
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    CPen stripePen(PS_SOLID, 1, RGB(255, 255, 255));
    for (auto _ : state) {
        CPainterDC dc(&image);
        view.OnEraseBkgnd(&dc);
        view.OnPrepareDC(&dc);
        CPen* old = dc.SelectObject(&stripePen);
        fabric.DrawFabric(&dc, &view);
        dc.SelectObject(old);
    }
    state.counters["scale"] = view.Scale;
    view.SetDocumentData(nullptr);
    if (const char* dir = std::getenv("FABRIC_BENCH_IMAGE"))
        image.save(QString::fromUtf8(dir), "PNG");
}
BENCHMARK(BM_DrawCheckedFabricFitted)->Unit(benchmark::kMillisecond)->UseRealTime();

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
