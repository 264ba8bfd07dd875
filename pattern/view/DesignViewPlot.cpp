// The pattern view's 打印到绘图仪: the drawing laid out at the plot scale over pages of the
// plotter's paper, each page built as HPGL into the view's plot buffer between the model's set-up
// and page framing, and the job handed to the writer thread, whole or page by page.
#include "view/DesignView.h"

#include "DC.h"
#include "MessageBox.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PlotterModel.h"
#include "PrintInfo.h"
#include "PrintPresetDlg.h"
#include "PrintRangeDlg.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "pieces/DrawPiece.h"
#include "drawview/HpglPage.h"
#include "drawview/PrintPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

void CDesignView::OnPrintToPlotter()
{
    // The piece layout window goes back to laying pieces out for the printer.
    g_nPieceOutputMode = 0;
    PlotPen = 1;
    CPlotterDlg plotter(this);
    if (plotter.DoModal() != IDOK)
        return;
    const std::string port = PlotterPortName(plotter.m_strPort);
    PlotPortName = port;
    PaperWidth = plotter.m_nPaperWidth;
    PaperLength = plotter.m_nPaperLength;
    SegmentedPlot = plotter.m_bSegPrint;
    if (SegmentedPlot)
        SegmentLength = plotter.m_nSegLength;
    PlotterFactor = static_cast<float>(::PlotterFactor(plotter.m_strResolution));
    PlotterModelName = plotter.m_strModel;

    ReadPlotterErrors();
    CPrintPresetDlg preset(false, true, PlotterErrorX, PlotterErrorY, this);
    if (preset.DoModal() != IDOK)
        return;
    if (preset.m_bOneSheet) {
        PrintOnOneSheet = true;
    } else {
        // The plot is laid out at the scale chosen: "Big", "Middle" or "Small".
        PrintOnOneSheet = false;
        PrintScale = PrintScaleForName(preset.m_strScale);
    }
    PrintSeamLines = preset.m_bSeamLines != 0;
    PrintNetOutline = preset.m_bNetOutline != 0;
    PrintAnnotations = preset.m_bAnnotations != 0;
    ShowStyleNo = preset.m_bStyleNo != 0;
    ShowPieceName = preset.m_bPieceName != 0;
    ShowMaterial = preset.m_bMaterial != 0;
    ShowSizeName = preset.m_bSizeName != 0;
    ShowPiecesPerSet = preset.m_bSetCount != 0;
    // The dialog refuses a drawn length of 0 or less.
    PlotterErrorX = preset.m_fPrintedX / preset.m_fDrawnX;
    PlotterErrorY = preset.m_fPrintedY / preset.m_fDrawnY;

    if (!BeginPlotJob(port))
        return;

    int segments = SegmentedPlot ? PlotSegmentCount(PaperLength, SegmentLength) : 0;
    if (segments == 0)
        SegmentedPlot = 0;
    PlotBuffer.m_bStripMode = SegmentedPlot;
    PlotBuffer.m_nStripWidth = SegmentLength;
    PlotBuffer.m_arrSlots.assign(static_cast<size_t>(segments) + 1, std::string());
    PlotBuffer.m_nStripCount = segments;
    PlotBuffer.m_dStripScale = PlotterFactor;
    PlotBuffer.m_bNoClip = 0;

    PlotBuffer.Append(PlotterJobEscape(), -1);
    PlotBuffer.Append(PlotterSetupText(PlotterModelName, PaperLength, PaperWidth, PlotterFactor, PlotPen), -1);
    const std::string preamble = PlotterPortPreamble(PlotterModelName);
    if (!preamble.empty()) {
        PlotBuffer.m_hPort = PlotPortHandle;
        if (!WritePlotterPort(PlotPortHandle, preamble)) {
            PlotBuffer.m_hPort = nullptr;
            ClosePlotterPort();
            ShowMessageBox(kPlotWriteFailed, MB_OK | MB_ICONSTOP);
            return;
        }
    }
    PlotToPlotter(PlotBuffer);
}

void CDesignView::PlotToPlotter(CPlotBuffer& buffer)
{
    // A job given up before its writer starts: the port is closed, nothing is sent.
    auto abandon = [&] {
        buffer.m_hPort = nullptr;
        ClosePlotterPort();
    };
    CPrintRangeDlg range(this);
    if (range.DoModal() != IDOK) {
        abandon();
        return;
    }
    PlotRangeMode = range.m_nRangeMode;
    PlotPageByPage = range.m_nPrintMode;
    if (!range.HasPageRange()) {
        abandon();
        return;
    }
    buffer.m_hPort = PlotPortHandle;

    CDC* dc = GetDC();
    CPrintInfo info;
    PreparePlotPages(dc, &info);
    const int64_t pages = std::max<int64_t>(1, static_cast<int64_t>(PagesAcross) * PagesDown);
    int64_t first = 1, last = pages;
    if (PlotRangeMode == 1 && !ReadPlotPageRange(range.m_strFrom, range.m_strTo, pages, &first, &last)) {
        ReleaseDC(dc);
        abandon();
        ShowMessageBox(PlotPageRangeError(pages), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    PlotFirstPage = static_cast<int>(first);
    PlotLastPage = static_cast<int>(last);
    const int step = last >= first ? 1 : -1;
    const int64_t end = last + step;
    const int64_t count = end > first ? end - first : first - end;
    // Page by page holds 99 pages, one job 999: paper far too small for the drawing is refused.
    if ((PlotPageByPage && !CheckPlotPageCount(count, PlotPortHandle)) || !CheckPlotJobPages(count, PlotPortHandle)) {
        ReleaseDC(dc);
        buffer.m_hPort = nullptr;
        return;
    }
    PlotPageEnds.Clear();
    const std::string prefix = PlotterPagePrefix(PlotterModelName);
    const std::string suffix = PlotterPageSuffix(PlotterModelName);
    for (int64_t page = first; page != end; page += step) {
        info.m_nCurPage = static_cast<unsigned>(page);
        if (!prefix.empty())
            buffer.Append(prefix, -1);
        PreparePlotPage(dc, &info);
        BuildHpgl(buffer, dc, &info);
        if (!suffix.empty())
            buffer.Append(suffix, -1);
        if (PlotPageByPage)
            PlotPageEnds.AddPageEnd(buffer.GetLength());
    }
    ReleaseDC(dc);
    // The pages laid the notches as the options chose: back on the seam lines, as on the screen.
    RebuildPrintNotches(true);
    if (&buffer != &PlotBuffer || !StartPlotWriter(PlotPageByPage != 0))
        abandon();
}

void CDesignView::PreparePlotPages(CDC* dc, CPrintInfo*)
{
    const DrawingExtents e = MeasureDrawing(GetDocumentData(), DOT_LINEBASE | DOT_PIECE, PrintAnnotations);
    PrintOrigin = {e.minX, e.maxY};
    if (e.found) {
        const float w = e.maxX - e.minX, h = e.maxY - e.minY;
        DrawingExtent = CSize{static_cast<int>(std::trunc(w)), static_cast<int>(std::trunc(h))};
        // The scale chosen in the preset, held to the three it offers.
        const PrintPageLayout layout = LayOutPrintPages(w, h, PaperLength, PaperWidth, PrintScale, false);
        PrintScale = layout.scale;
        PagesAcross = layout.across;
        PagesDown = layout.down;
        PrintExtent = {w * PrintScale, h * PrintScale};
    }
    if (dc)
        dc->SetBkMode(TRANSPARENT);
}

void CDesignView::PreparePlotPage(CDC* dc, CPrintInfo*)
{
    if (dc)
        CDrawView::OnPrepareDC(dc);
    PageClipRect = HpglPageClip(PaperLength, PaperWidth);
}

void CDesignView::BuildHpgl(CPlotBuffer& buffer, CDC* dc, CPrintInfo* info)
{
    CPatternData* data = GetDocumentData();
    if (!data || !info)
        return;
    HpglPageSettings s;
    s.page = static_cast<int>(info->m_nCurPage);
    s.across = PagesAcross;
    s.down = PagesDown;
    s.origin = PrintOrigin;
    s.scale = PrintScale;
    s.errorX = PlotterErrorX;
    s.errorY = PlotterErrorY;
    s.extentWidth = DrawingExtent.cx;
    s.extentHeight = DrawingExtent.cy;
    s.paperLength = PaperLength;
    s.paperWidth = PaperWidth;
    s.factor = PlotterFactor;
    s.segmented = SegmentedPlot != 0;
    s.segmentLength = SegmentLength;
    s.lastSlot = SegmentedPlot ? buffer.m_nStripCount : 0;
    s.clip = PageClipRect;
    s.seamLines = PrintSeamLines;
    s.netOutline = PrintNetOutline;
    s.annotations = PrintAnnotations;
    s.labels = PrintLabelOptions();
    BuildHpglPage(buffer, *data, s, dc);
}
