// The marker program's own work that a marker maker waits for: taking every piece of the piece
// bar down onto the marker (40 pieces of 10 copies each, half of them mirrored, turned by a grain
// direction of 90 degrees and labelled with their ordinals), and repainting a piece bar of 60
// names in 12 sizes into an image of the bar's size, as its grid's repaint does it.
#include "CutPieceTestSupport.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "marks/DrawGrainLine.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A piece outline of 40 straight lines around a 300 × 200 mm rectangle, with its grain line.
std::unique_ptr<CDrawCutPiece> BenchPiece(const std::string& name, const std::string& size, int count, int flipped)
{
    std::vector<FloatPoint> path;
    for (int i = 0; i <= 10; ++i)
        path.push_back({30.0f * static_cast<float>(i), 0.0f});
    for (int i = 1; i <= 10; ++i)
        path.push_back({300.0f, 20.0f * static_cast<float>(i)});
    for (int i = 9; i >= 0; --i)
        path.push_back({30.0f * static_cast<float>(i), 200.0f});
    for (int i = 9; i >= 0; --i)
        path.push_back({0.0f, 20.0f * static_cast<float>(i)});
    auto p = cut_test::CutPath(path);
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, size);
    p->m_info.SetText(CutPieceInfo::kMaterial, "A");
    p->m_info.SetInt(CutPieceInfo::kPieceCount, count);
    p->m_info.SetInt(CutPieceInfo::kFlippedCount, flipped);
    p->m_info.StartLayCounts();
    auto* grain = new CDrawGrainLine(30.0f, 100.0f, 270.0f, 100.0f);
    grain->m_strText = "S01 " + name + " 10\n" + size + " A";
    p->SetGrainLine(grain);
    return p;
}

void BM_TakeDownAllPieces(benchmark::State& state)
{
    CMarkDoc doc;
    CMainFrame frame(&doc);
    frame.OnCreate();
    CPieceBar& bar = *frame.m_wndPieceBar;
    for (int i = 0; i < 40; ++i)
        bar.AddPiece(BenchPiece("P" + std::to_string(i), "M", 10, 5).release());
    std::unique_ptr<CMarkDoc> lay;
    for (auto _ : state) {
        state.PauseTiming();
        for (CDrawCutPiece* p : bar.GetPieces()) {
            p->m_info.SetInt(CutPieceInfo::kToLay, 10);
            p->m_info.SetInt(CutPieceInfo::kFlippedToLay, 5);
        }
        // Each round lays onto an empty marker.
        lay = std::make_unique<CMarkDoc>();
        lay->GetFabric()->m_block.grainAngle = 90;
        frame.SetParts(nullptr, nullptr, nullptr, nullptr, lay.get());
        state.ResumeTiming();
        frame.OnTakeDownAllPieces();
    }
    state.counters["laid"] = lay ? lay->GetObjectCount() : 0;
    frame.SetParts(nullptr, nullptr, nullptr, nullptr, &doc);
}
BENCHMARK(BM_TakeDownAllPieces)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepaintPieceBar(benchmark::State& state)
{
    CPieceBar bar;
    bar.resize(1280, 260);
    for (int n = 0; n < 60; ++n)
        for (int s = 0; s < 12; ++s)
            bar.AddPiece(BenchPiece("P" + std::to_string(n), "S" + std::to_string(s), 2, 1).release());
    bar.show();
    QCoreApplication::processEvents();
    QImage image(bar.size(), QImage::Format_RGB32);
    for (auto _ : state)
        bar.Grid().RenderTo(image);
    const GridCellRange range = bar.Grid().VisibleBodyRange();
    state.counters["cells_drawn"] = (range.maxRow - range.minRow + 1) * (range.maxCol - range.minCol + 1);
    state.counters["columns"] = static_cast<double>(bar.Columns().size()); // one per name and material
    state.counters["sizes"] = static_cast<double>(bar.SizeNames().size());
}
BENCHMARK(BM_RepaintPieceBar)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
