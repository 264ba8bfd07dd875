// The piece layout window: a repaint of a page with 50 placed pieces of 200 elements each (100
// outline elements and their seam allowance), and 10 such pages plotted into one job. Budgets:
// 16 ms for the repaint, 200 ms for the job.
#include "BenchPieces.h"
#include "MessageBox.h"
#include "base/PlotBuffer.h"
#include "cutpieces/DrawCutPiece.h"
#include "layout/ClothPreviewView.h"
#include "PlotterModel.h"

#include <benchmark/benchmark.h>

#include <QPixmap>

#include <memory>

namespace {

constexpr int kPiecesPerPage = 50;
constexpr int kPlottedPages = 10;

// A layout view of a 1000 × 900 mm plotter page in a 1280 × 800 window, 50 pieces on each of ten
// pages at a tenth of their size; made once and never freed (the window must not outlive the
// application at the exit).
CClothPreviewView& TheLayout()
{
    static CClothPreviewView& view = *[] {
        auto* v = new CClothPreviewView(nullptr);
        v->resize(1280, 800);
        v->m_nPageWidth = 1000;
        v->m_nPageHeight = 900;
        v->PlotterFactor = 4.0f;
        PlotPageLength = 40000;
        PlotPageWidth = 36000;
        v->SetWorldSize(1000, 900);
        v->SetZoom(1.0f);
        std::unique_ptr<CDrawPiece> model(benchpieces::RoundPiece(100));
        benchpieces::AddSeamAllowanceEverywhere(model.get(), 10.0f);
        CLayoutPages& pages = v->Pages();
        pages.m_fLayoutScale = 0.2f;
        for (int page = 0; page < kPlottedPages; ++page) {
            if (page > 0)
                pages.NewPage();
            for (int i = 0; i < kPiecesPerPage; ++i)
                v->AddPieceAt(new CDrawCutPiece(*model, 0), -450.0f + 90.0f * static_cast<float>(i % 10),
                              -360.0f + 180.0f * static_cast<float>(i / 10));
        }
        while (pages.CanGoPrevious())
            pages.PreviousPage();
        return v;
    }();
    return view;
}

void BM_LayoutRepaintPage(benchmark::State& state)
{
    CClothPreviewView& view = TheLayout();
    for (auto _ : state) {
        view.Invalidate(true);
        QPixmap shown = view.viewport()->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    state.counters["pieces"] = kPiecesPerPage;
}
BENCHMARK(BM_LayoutRepaintPage)->Unit(benchmark::kMillisecond);

void BM_LayoutPlotTenPages(benchmark::State& state)
{
    CClothPreviewView& view = TheLayout();
    CPlotBuffer& buffer = view.PlotBuffer;
    // A missing stroke font is told once a job: answered here as a user would.
    CMessageBoxCapture answer;
    for (auto _ : state) {
        buffer.Open(4096000);
        buffer.m_nStripCount = 0;
        buffer.m_bNoClip = 1;
        buffer.m_dStripScale = 4.0;
        buffer.m_arrSlots.assign(1, std::string());
        buffer.Append(PlotterJobEscape(true), -1);
        CDC* dc = view.GetDC();
        for (int page = 1; page <= kPlottedPages; ++page)
            view.PlotLayoutPage(page, dc);
        view.ReleaseDC(dc);
        benchmark::DoNotOptimize(buffer.GetLength());
    }
    state.counters["bytes"] = static_cast<double>(buffer.GetLength());
}
BENCHMARK(BM_LayoutPlotTenPages)->Unit(benchmark::kMillisecond);

} // namespace
