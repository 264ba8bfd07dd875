// The grading view's output of one page of 10 nests of 12 sizes of 200-element pieces: the page
// built as HPGL (wanted: under 200 ms) and printed on one sheet into a PDF through the print loop
// (under 1 s).
#include "GradingSpace.h"
#include "PrintDialog.h"
#include "PrintInfo.h"
#include "app/DesignDoc.h"
#include "base/PlotBuffer.h"
#include "drawview/HpglPage.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <QCoreApplication>
#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPrintSizes = 12;
constexpr int kPrintElements = 200;
constexpr int kPrintGroups = 10;

std::unique_ptr<CDrawCutPiece> PrintBenchPiece(int group)
{
    CDrawFill outline;
    for (int i = 0; i < kPrintElements; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / kPrintElements;
        const double b = 2.0 * 3.14159265358979 * (i + 1) / kPrintElements;
        outline.CDrawComposite::AddChild(new CDrawLine(static_cast<float>(300 * std::cos(a)), static_cast<float>(200 * std::sin(a)),
                                                       static_cast<float>(300 * std::cos(b)), static_cast<float>(200 * std::sin(b))));
    }
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = "q" + std::to_string(group);
    piece.m_strMaterial = "shell";
    piece.m_strSize = "105";
    return std::make_unique<CDrawCutPiece>(piece, 0);
}

struct PrintBenchView {
    CDesignDoc doc;
    CDesignView view{&doc};

    PrintBenchView()
    {
        ClearGradingSpace(nullptr);
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < kPrintSizes; ++k)
            sizes.push_back(MakeSizeRecord(std::to_string(100 + k), static_cast<COLORREF>(0x10203 * k + 0x404040), k == 5));
        SetSizeTable(std::move(sizes), nullptr);
        for (int g = 0; g < kPrintGroups; ++g) {
            auto piece = PrintBenchPiece(g);
            AddCutPiece(piece, nullptr);
        }
        for (size_t i = 0; i < theGradingSpace.pieces.size(); ++i) {
            const float f = 1.0f + 0.02f * static_cast<float>(static_cast<int>(i % kPrintSizes) - 5);
            if (CDrawCutPiece* p = theGradingSpace.pieces[i].get())
                p->Scale(0.0f, 0.0f, f, f);
        }
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        view.OnInitialUpdate();
        for (int g = 0; g < kPrintGroups; ++g)
            view.OnShowPieceNest(theGradingSpace.pieces[static_cast<size_t>(g * kPrintSizes)].get());
        QCoreApplication::processEvents();
    }
};

void BM_GradingBuildHpglOnePage(benchmark::State& state)
{
    PrintBenchView shown;
    CDesignView& view = shown.view;
    view.PrintScale = 0.1f;
    view.m_nPaperLength = 2000;
    view.m_nPaperWidth = 1500;
    view.PlotterFactor = 1.0f;
    CPrintInfo info;
    view.LayoutPlotPages(&info);
    if (view.m_nPlotPagesAcross != 1 || view.m_nPlotPagesDown != 1)
        state.SkipWithError("the nests are not on one page");
    view.m_plotClip = HpglPageClip(view.m_nPaperLength, view.m_nPaperWidth);
    info.m_nCurPage = 1;
    CPlotBuffer buffer;
    for (auto _ : state) {
        buffer.Reset();
        view.BuildHpgl(buffer, nullptr, &info);
        benchmark::DoNotOptimize(buffer.GetLength());
    }
    state.counters["bytes"] = buffer.GetLength();
}
BENCHMARK(BM_GradingBuildHpglOnePage)->Unit(benchmark::kMillisecond);

void BM_GradingPrintOneSheetToPdf(benchmark::State& state)
{
    PrintBenchView shown;
    CDesignView& view = shown.view;
    QPrinter& printer = ApplicationPrinter();
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0)));
    const std::string pdf = QDir::tempPath().toStdString() + "/grading-print-bench.pdf";
    for (auto _ : state) {
        view.m_bPrintFit = 1;
        CPrintDialogCapture dialog({PrintDialogReply{pdf, 0, 0}});
        view.OnFilePrint();
    }
    QDir().remove(QString::fromStdString(pdf));
}
BENCHMARK(BM_GradingPrintOneSheetToPdf)->Unit(benchmark::kMillisecond);

} // namespace
