// CClothPreviewView: the pages printed through the drawing view's print loop, and plotted page
// by page into one plotter job that the view's writer sends.
#include "layout/ClothPreviewView.h"

#include "MessageBox.h"
#include "PlotWriter.h"
#include "PlotterModel.h"
#include "PrintDialog.h"
#include "PrintInfo.h"
#include "PrintRangeDlg.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/PrintPages.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A page point (model millimetres) in output units: tenths of a millimetre from the page's top
// left corner, y running down to -H × 10 at the bottom edge.
float OutputX(int width, float x)
{
    return (static_cast<float>(width / 2) + x) * 10.0f;
}
float OutputY(int height, float y)
{
    return (y - static_cast<float>(height / 2)) * 10.0f;
}

} // namespace

bool CClothPreviewView::OnPreparePrinting(CPrintInfo* info)
{
    if (info)
        info->SetMaxPage(static_cast<unsigned>(m_pages.GetPageCount()));
    return DoPreparePrinting(info);
}

void CClothPreviewView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    if (info)
        info->SetMaxPage(static_cast<unsigned>(m_pages.GetPageCount()));
    if (dc)
        dc->SetMapMode(MM_LOMETRIC);
}

void CClothPreviewView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CClothPreviewView::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    const int page = static_cast<int>(info->m_nCurPage);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    for (PiecePlacement* p : m_pages.PlacementsOn(page - 1)) {
        // Upright: the box's larger y is the rectangle's top.
        const float rect[4] = {OutputX(m_nPageWidth, p->m_fLeft), OutputY(m_nPageHeight, p->m_fBottom),
                               OutputX(m_nPageWidth, p->m_fRight), OutputY(m_nPageHeight, p->m_fTop)};
        RebuildNotches(p->m_pPiece, true);
        p->m_pPiece->DrawCutPiece(rect, dc, 0x1B, true, COLORREF(-1), "", "", m_options);
    }
    dc->SelectObject(oldBrush);

    // The page line, 8 mm left of the page's centre and 4 mm above its bottom edge.
    LOGFONT lf;
    lf.lfHeight = -35;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 134;
    SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    char text[64];
    std::snprintf(text, sizeof text, "总 %d 页   第 %d 页", m_pages.GetPageCount(), page);
    dc->TextOut((m_nPageWidth / 2 - 8) * 10, (4 - m_nPageHeight) * 10, text);
    dc->SelectObject(oldFont);
}

void CClothPreviewView::OnPrintSetup()
{
    PrintDialogRequest request;
    request.flags = PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES;
    ShowPrintDialog(ApplicationPrinter(), request);
}

void CClothPreviewView::PlotLayoutPage(int page, CDC* dc)
{
    for (PiecePlacement* p : m_pages.PlacementsOn(page - 1)) {
        // The plotter's error: the box is drawn that much smaller and keeps the corner that is
        // its top left on the paper. Pieces stand upright, so that top is the box's larger y.
        const float right = p->m_fLeft + (p->m_fRight - p->m_fLeft) / PlotterErrorX;
        const float low = p->m_fBottom - (p->m_fBottom - p->m_fTop) / PlotterErrorY;
        const float rect[4] = {OutputX(m_nPageWidth, p->m_fLeft), OutputY(m_nPageHeight, p->m_fBottom),
                               OutputX(m_nPageWidth, right), OutputY(m_nPageHeight, low)};
        p->m_pPiece->PlotCutPiece(&PlotBuffer, PlotBuffer.m_hPort, PlotterFactor, rect, dc, 0x1B, true,
                                  COLORREF(-1), "", "", m_options);
    }
    PlotBuffer.FlushSlots();
    PlotBuffer.m_arrSlots.assign(static_cast<size_t>(PlotBuffer.m_nStripCount) + 1, std::string());
    PlotBuffer.Append(PlotterPageEnd(PlotPageLength), -1);
}

void CClothPreviewView::OnPlot()
{
    PlotPen = 1;
    if (!BeginPlotJob(PlotPortName))
        return;
    // Segments of the page length.
    int n = 0;
    if (SegmentedPlot) {
        n = SegmentLength > 0 ? (m_nPageWidth - 1) / SegmentLength : 0;
        if (n <= 0) {
            n = 0;
            SegmentedPlot = 0;
        }
    }
    PlotBuffer.m_bStripMode = SegmentedPlot;
    PlotBuffer.m_nStripWidth = SegmentLength;
    PlotBuffer.m_nStripCount = n;
    PlotBuffer.m_dStripScale = static_cast<double>(PlotterFactor);
    PlotBuffer.m_bNoClip = 1;
    PlotBuffer.m_arrSlots.assign(static_cast<size_t>(n) + 1, std::string());

    PlotBuffer.Append(PlotterJobEscape(true), -1);
    PlotBuffer.Append(PlotterSetupText(m_strPlotterModel, m_nPageWidth, m_nPageHeight, PlotterFactor, PlotPen, true),
                      -1);
    // "力宇" takes its set-up straight on the port, before any of the job.
    const std::string preamble = PlotterPortPreamble(m_strPlotterModel);
    if (!preamble.empty()) {
        const int fd = FdFromHandle(PlotPortHandle);
        if (fd < 0 || ::write(fd, preamble.data(), preamble.size()) != static_cast<ssize_t>(preamble.size())) {
            ClosePlotterPort();
            PlotBuffer.Reset();
            ShowMessageBox(kPlotWriteFailed, MB_OK | MB_ICONSTOP);
            return;
        }
    }

    CPrintRangeDlg range(this);
    if (range.DoModal() != IDOK) {
        ClosePlotterPort();
        PlotBuffer.Reset();
        return;
    }
    m_nRangeMode = range.m_nRangeMode;
    m_nPrintMode = range.m_nPrintMode;
    if (!range.HasPageRange()) {
        ClosePlotterPort();
        PlotBuffer.Reset();
        return;
    }
    const int64_t pages = m_pages.GetPageCount();
    int64_t first = 1, last = pages;
    // A page the layout does not have would only feed paper, or never end.
    if (m_nRangeMode == 1 && !ReadPlotPageRange(range.m_strFrom, range.m_strTo, pages, &first, &last)) {
        ClosePlotterPort();
        PlotBuffer.Reset();
        ShowMessageBox(PlotPageRangeError(pages), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nFirstPage = static_cast<int>(first);
    m_nLastPage = static_cast<int>(last);
    const bool pageByPage = m_nPrintMode == 1;
    const int step = m_nLastPage < m_nFirstPage ? -1 : 1;
    const int64_t count = static_cast<int64_t>(m_nLastPage - static_cast<int64_t>(m_nFirstPage)) * step + 1;
    // The page-by-page table holds 99 pages and one job is built of 999 at most: a longer job is
    // refused as the pattern's plot does.
    if ((pageByPage && !CheckPlotPageCount(count, PlotPortHandle)) || !CheckPlotJobPages(count, PlotPortHandle)) {
        PlotBuffer.Reset();
        return;
    }

    // Every entity's plot adds the page's height: y runs from 0 at the bottom edge.
    const int savedYOffset = g_nPlotYOffset;
    g_nPlotYOffset = PlotPageWidth;
    CDC* dc = GetDC();
    OnBeginPrinting(dc, nullptr);
    PlotPageEnds.Clear();
    const std::string prefix = PlotterPagePrefix(m_strPlotterModel);
    const std::string suffix = PlotterPageSuffix(m_strPlotterModel);
    int k = 0;
    for (int page = m_nFirstPage;; page += step, ++k) {
        if (!prefix.empty())
            PlotBuffer.Append(prefix, -1);
        OnPrepareDC(dc);
        dc->SetMapMode(MM_LOMETRIC);
        PlotLayoutPage(page, dc);
        if (!suffix.empty())
            PlotBuffer.Append(suffix, -1);
        if (pageByPage)
            PlotPageEnds.AddPageEnd(PlotBuffer.GetLength());
        if (page == m_nLastPage)
            break;
    }
    ReleaseDC(dc);
    g_nPlotYOffset = savedYOffset;
    if (!StartPlotWriter(pageByPage)) {
        ClosePlotterPort();
        PlotBuffer.Reset();
        ShowMessageBox(kPlotWriteFailed, MB_OK | MB_ICONSTOP);
    }
}
