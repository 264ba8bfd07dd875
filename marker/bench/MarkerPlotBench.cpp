// Plotting a marker: 400 laid pieces (each a 300 × 200 mm outline of 40 straight lines with its
// grain line and a two-line label) on a 150 cm fabric, written at full size as HPGL into the view's
// plot buffer by the marker's plot, labels from the glyph outlines (no stroke font): on one page of
// roll paper (20 m), and over pages of 1000 × 1600 mm paper.
#include "CutPieceTestSupport.h"
#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "app/Resource.h"
#include "base/PlotBuffer.h"
#include "cutpieces/CutPieceInfo.h"
#include "marks/DrawGrainLine.h"
#include "view/MarkView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::unique_ptr<CDrawCutPiece> PlotBenchPiece(int n)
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
    std::string name = "P";
    name += std::to_string(n);
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, "M");
    p->m_info.SetText(CutPieceInfo::kMaterial, "A");
    auto* grain = new CDrawGrainLine(30.0f, 100.0f, 270.0f, 100.0f);
    std::string label = "S01 ";
    label += name;
    label += " 1\nM A";
    grain->m_strText = label;
    p->SetGrainLine(grain);
    return p;
}

void PlotMarker(benchmark::State& state, int paperLength)
{
    CMarkDoc doc;
    doc.GetFabric()->m_block.width = 150;
    doc.GetFabric()->m_block.length = 2000;
    doc.GetFabric()->UpdateDerived();
    // Seven rows of pieces across the width, 58 columns along the length.
    for (int i = 0; i < 400; ++i) {
        auto piece = PlotBenchPiece(i);
        piece->OffsetCutPiece(300.0f * static_cast<float>(i / 7), 200.0f * static_cast<float>(i % 7));
        doc.AddPiece(piece.get());
    }
    CMarkView view(&doc);
    view.resize(1280, 800);
    view.OnCmdMsg(ID_SHOW_NET_EDGE, nullptr); // the outlines have no seam allowance
    CMarkView::MarkerPlot plot;
    plot.model = "标准笔式绘图仪";
    plot.paperLength = paperLength;
    plot.paperWidth = 1600;
    view.LayOutMarkerPlot(plot);
    const int pages = plot.across * plot.down;
    CPlotBuffer& buffer = view.PlotBuffer;
    CDC* dc = view.GetDC();
    for (auto _ : state) {
        buffer.Reset();
        view.BuildMarkerPlot(buffer, dc, plot, 1, pages, false);
    }
    view.ReleaseDC(dc);
    state.counters["pieces"] = static_cast<double>(doc.GetObjectCount());
    state.counters["pages"] = pages;
    state.counters["bytes"] = buffer.GetLength();
}

void BM_PlotMarkerOf400PiecesOnRollPaper(benchmark::State& state)
{
    PlotMarker(state, 20000);
}
BENCHMARK(BM_PlotMarkerOf400PiecesOnRollPaper)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlotMarkerOf400PiecesOnMetrePages(benchmark::State& state)
{
    PlotMarker(state, 1000);
}
BENCHMARK(BM_PlotMarkerOf400PiecesOnMetrePages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
