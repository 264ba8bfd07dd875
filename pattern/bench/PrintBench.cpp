// Plotting and printing a large drawing: one HPGL page of 400 pattern pieces of 200 elements each
// (100 outline elements and their seam allowance), segmented in four (BuildHpglPage), and the same
// drawing printed on one sheet into a PDF file through the view's print loop. Budgets: 200 ms for
// the HPGL page, 1 s for the printed page.
#include "BenchPieces.h"
#include "../tests/ToolHarness.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "app/DesignDoc.h"
#include "base/PlotBuffer.h"
#include "factory/EntityFactory.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"
#include "drawview/HpglPage.h"

#include <benchmark/benchmark.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kPieceColumns = 20;
constexpr int kPieceRows = 20;

struct PrintDrawing {
    std::unique_ptr<CDesignDoc> doc;
    std::unique_ptr<CDesignView> view;
};

// Made once and never freed: the windows must not outlive the application at the exit.
PrintDrawing& TheDrawing()
{
    static PrintDrawing& d = *new PrintDrawing([] {
        PrintDrawing d;
        d.doc = std::make_unique<CDesignDoc>();
        std::unique_ptr<CDrawPiece> model(benchpieces::RoundPiece(100));
        benchpieces::AddSeamAllowanceEverywhere(model.get(), 10.0f);
        for (int r = 0; r < kPieceRows; ++r)
            for (int c = 0; c < kPieceColumns; ++c) {
                auto* piece = static_cast<CDrawPiece*>(CloneObject(model.get()));
                piece->Offset(450.0f * static_cast<float>(c), -450.0f * static_cast<float>(r));
                d.doc->AddObject(piece);
            }
        d.view = std::make_unique<CDesignView>(d.doc.get());
        return d;
    }());
    return d;
}

void BM_HpglPage(benchmark::State& state)
{
    PrintDrawing& d = TheDrawing();
    HpglPageSettings s;
    s.across = s.down = 1;
    s.origin = {-230.0f, 230.0f};
    s.extentWidth = s.extentHeight = 9000;
    s.paperLength = s.paperWidth = 2100;
    s.segmented = true;
    s.segmentLength = 525;
    s.lastSlot = (s.paperLength - 1) / s.segmentLength;
    s.clip = HpglPageClip(s.paperLength, s.paperWidth);
    CPlotBuffer buffer;
    // The missing stroke font is told at each job's start: answered, so the run never waits.
    CMessageBoxCapture answer;
    for (auto _ : state) {
        buffer.Open(4096000);
        BuildHpglPage(buffer, *d.doc, s);
        benchmark::DoNotOptimize(buffer.GetLength());
    }
    state.counters["bytes"] = static_cast<double>(buffer.GetLength());
    state.counters["slots"] = static_cast<double>(s.lastSlot + 1);
}
BENCHMARK(BM_HpglPage)->Unit(benchmark::kMillisecond);

void BM_PrintPageToPdf(benchmark::State& state)
{
    PrintDrawing& d = TheDrawing();
    QPrinter& printer = ApplicationPrinter();
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const std::string pdf = (std::filesystem::temp_directory_path() / "print-bench.pdf").string();
    CPrintDialogCapture dialog;
    CMessageBoxCapture answer;
    for (auto _ : state) {
        dialog.m_replies = {PrintDialogReply{pdf, 0, 0}};
        d.view->PrintOnOneSheet = true;
        d.view->OnFilePrintDirect();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond);

} // namespace
