// The marker's 打印到绘图仪: the plotter dialog asked, the plotter error corrections read from the
// pattern program's settings, the marker laid out at full size over pages of the plotter's paper
// (its length along the fabric's length; its width, until the marker program is told of it, the
// pattern program's), each page built as HPGL into the view's plot buffer by
// the pipeline's page writer (every laid piece's output polylines under the display switches, the
// grain labels as pen strokes) between the model's page framing, and the job handed to the writer
// thread: whole when it is one page, else page by page with a question between pages.
//
// The pages tile the marker edge to edge from the plot's origin: the fabric's start corner, moved
// back to the laid pieces' lowest x when one lies before x 0 and down to their lowest y when one
// lies below y 0. Columns run along the fabric's length, rows across its width, page 1 at the
// origin, the pages of a row one after another along the paper, then the next row. A piece that
// crosses a page edge is cut there and goes on from the same edge of the next page. When the plot
// takes more than one page each page carries its number and its place in the grid in its lower
// left corner, so that the sheets can be put back together.
#include "view/MarkView.h"

#include "DC.h"
#include "MessageBox.h"
#include "Numeric.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PlotterModel.h"
#include "PrintRangeDlg.h"
#include "SettingsStore.h"
#include "TextCodec.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/HpglPage.h"
#include "drawview/PrintPages.h"
#include "marks/DrawGrainLine.h"
#include "process/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// How far beyond a page a piece may lie and still give the page a part of its label, mm.
constexpr float kMarkerPlotBorder = 200.0f;

// The page mark: 5 mm high, its lower left corner 5 mm in from the page's lower left corner
// (page units of 0.1 mm).
constexpr int kPageLabelHeight = 50;
constexpr int kPageLabelInset = 50;

// Pages of paper mm needed for extent mm; 0 for no paper or nothing to plot.
int MarkerPlotPages(float extent, int paper)
{
    if (paper <= 0 || !(extent > 0.0f))
        return 0;
    return std::max(1, TruncToInt(std::ceil(static_cast<double>(extent) / paper)));
}

// The plotter's paper width as the pattern program keeps it, for a plotter this program has not
// been told of: the plotter dialog then offers the paper that is on the plotter.
void TakePaperWidthFromPatternProgram()
{
    CSettingsStore& store = CSettingsStore::Instance();
    uint32_t own = 0;
    if (store.GetDword(PlotterSettingsKey(), "PaperWidth", own) && own != 0)
        return;
    uint32_t pattern = 0;
    if (store.GetDword(ProfileKey("Plotter"), "PaperWidth", pattern) && pattern >= 1 && pattern <= 999999)
        store.SetDword(PlotterSettingsKey(), "PaperWidth", pattern);
}

// The mark of page `page` of a grid of across × down pages: its number, and which sheet it is along
// the length and across the width.
std::string PlotPageLabel(int page, int across, int down)
{
    const int column = (page - 1) % across + 1, row = (page - 1) / across + 1;
    char text[160];
    std::snprintf(text, sizeof text, "第 %d/%d 页 长向第 %d/%d 张 宽向第 %d/%d 张", page, across * down, column, across,
                  row, down);
    return text;
}

} // namespace

void CMarkView::LayOutMarkerPlot(MarkerPlot& plot) const
{
    // The fabric from its start to the far end of the laid pieces and across its width; a piece
    // off the fabric (one laid before the fabric was made narrower) widens it.
    const FloatPoint marker = MarkerExtent();
    float left = 0.0f, bottom = 0.0f, right = marker.x, top = marker.y;
    for (CDrawCutPiece* piece : LaidPieces()) {
        const CDrawRect& b = piece->m_bounds;
        left = std::min({left, b.GetPointX(0), b.GetPointX(1)});
        bottom = std::min({bottom, b.GetPointY(0), b.GetPointY(1)});
        right = std::max({right, b.GetPointX(0), b.GetPointX(1)});
        top = std::max({top, b.GetPointY(0), b.GetPointY(1)});
    }
    plot.origin = {left, bottom};
    plot.extent = {right - left, top - bottom};
    const FloatPoint extent = plot.extent;
    plot.across = plot.down = 0;
    // A marker (from a damaged file) whose plotter units would not fit in an int is not plotted.
    const double units = 10.0 * std::max(1.0f, plot.factor);
    if (!(plot.errorX > 0.0f) || !(plot.errorY > 0.0f) || !std::isfinite(extent.x) || !std::isfinite(extent.y) ||
        extent.x / plot.errorX * units > 2.0e8 || extent.y / plot.errorY * units > 2.0e8)
        return;
    // The corrections shrink or stretch what is drawn, so the pages count what is drawn.
    plot.across = MarkerPlotPages(extent.x / plot.errorX, plot.paperLength);
    plot.down = MarkerPlotPages(extent.y / plot.errorY, plot.paperWidth);
}

void CMarkView::BuildMarkerPlot(CPlotBuffer& buffer, CDC* dc, const MarkerPlot& plot, int first, int last,
                                bool pageEnds)
{
    const int64_t pages = static_cast<int64_t>(plot.across) * plot.down;
    if (plot.across <= 0 || plot.down <= 0 || !(plot.errorX > 0.0f) || !(plot.errorY > 0.0f) || first < 1 || last < 1 ||
        first > pages || last > pages)
        return;
    const FloatPoint extent = plot.extent;
    const std::vector<CDrawCutPiece*> pieces = LaidPieces();
    const int segments = plot.segmented ? PlotSegmentCount(plot.paperLength, plot.segmentLength) : 0;
    HpglPageSettings s;
    s.across = plot.across;
    s.down = plot.down;
    // The paper's origin: the fabric's start corner, or a corner before it that a piece off the
    // fabric needs.
    s.origin = plot.origin;
    s.scale = 1.0f;
    s.errorX = plot.errorX;
    s.errorY = plot.errorY;
    s.extentWidth = TruncToInt(extent.x);
    s.extentHeight = TruncToInt(extent.y);
    s.paperLength = plot.paperLength;
    s.paperWidth = plot.paperWidth;
    s.factor = plot.factor;
    s.segmented = segments > 0;
    s.segmentLength = plot.segmentLength;
    s.lastSlot = segments;
    s.clip = HpglPageClip(plot.paperLength, plot.paperWidth);
    CDC measuring;
    const std::string prefix = PlotterPagePrefix(plot.model);
    const std::string suffix = PlotterPageSuffix(plot.model);
    std::vector<CPoint> records;
    const int step = last >= first ? 1 : -1;
    for (int page = first;; page += step) {
        const int column = (page - 1) % plot.across, row = (page - 1) / plot.across;
        s.page = page;
        if (!prefix.empty())
            buffer.Append(prefix, -1);
        buffer.m_arrSlots.assign(static_cast<size_t>(s.lastSlot) + 1, std::string());
        // The text writer reads the page's rectangle and the segments from the buffer.
        buffer.m_bStripMode = s.segmented ? 1 : 0;
        buffer.m_nStripWidth = s.segmentLength;
        buffer.m_nStripCount = s.lastSlot;
        buffer.m_dStripScale = s.factor;
        buffer.m_rcTextClip = CRect{s.clip.m_nLeft, s.clip.m_nTop, s.clip.m_nRight, s.clip.m_nBottom};
        // This program's text writer turns a text clockwise by a positive escapement, as the
        // pattern program's does: the writer's labels keep their clockwise angles.
        CHpglPageWriter writer(buffer, s, dc ? dc : &measuring, column * plot.paperLength, row * plot.paperWidth);
        if (pages > 1) {
            LOGFONT font = g_defaultLabelFont;
            font.lfHeight = -kPageLabelHeight;
            const int x = TruncToInt(kPageLabelInset * plot.factor);
            const int y = TruncToInt((kPageLabelInset + kPageLabelHeight) * plot.factor);
            CPlotText(Utf8ToGb(PlotPageLabel(page, plot.across, plot.down)), font, plot.factor)
                .WriteStrokes(&buffer, dc ? dc : &measuring, x, y);
        }
        // The part of the marker this page takes (model mm), and a border about it wide enough for
        // a label that hangs over a piece's edge: the pieces farther away give the page nothing.
        const float pageLeft =
            plot.origin.x + static_cast<float>(column * plot.paperLength) * plot.errorX - kMarkerPlotBorder;
        const float pageRight =
            plot.origin.x + static_cast<float>((column + 1) * plot.paperLength) * plot.errorX + kMarkerPlotBorder;
        const float pageBottom =
            plot.origin.y + static_cast<float>(row * plot.paperWidth) * plot.errorY - kMarkerPlotBorder;
        const float pageTop =
            plot.origin.y + static_cast<float>((row + 1) * plot.paperWidth) * plot.errorY + kMarkerPlotBorder;
        for (CDrawCutPiece* piece : pieces) {
            const CDrawRect& b = piece->m_bounds;
            if (std::max(b.GetPointX(0), b.GetPointX(1)) < pageLeft ||
                std::min(b.GetPointX(0), b.GetPointX(1)) > pageRight ||
                std::max(b.GetPointY(0), b.GetPointY(1)) < pageBottom ||
                std::min(b.GetPointY(0), b.GetPointY(1)) > pageTop)
                continue;
            records.clear();
            EachOutputPart(piece, [&](CDrawObj* part) { writer.Collect(part, records); });
            writer.DrawRecords(records, true);
            const GrainLabel label = OutputGrainLabel(piece);
            if (label.first.empty() && label.second.empty())
                continue;
            // The writer sets the label's turn and height in the grain line's font: given back.
            CDrawGrainLine* grain = piece->m_pGrainLine;
            const LOGFONT font = grain->m_logFont;
            writer.GrainLabel(piece, label.first, label.second);
            grain->m_logFont = font;
        }
        // The paper moves on by what this page drew along its length.
        const double drawn = std::min<double>(plot.paperLength, extent.x / plot.errorX - column * plot.paperLength);
        writer.PageEnd(TruncToInt(std::max(0.0, drawn) * 10.0 * plot.factor));
        if (!suffix.empty())
            buffer.Append(suffix, -1);
        if (pageEnds)
            PlotPageEnds.AddPageEnd(buffer.GetLength());
        if (page == last)
            break;
    }
}

void CMarkView::OnPlotToPlotter()
{
    PlotPen = 1;
    TakePaperWidthFromPatternProgram();
    CPlotterDlg plotter(this);
    if (plotter.DoModal() != IDOK)
        return;
    MarkerPlot plot;
    plot.model = plotter.m_strModel;
    plot.paperLength = plotter.m_nPaperLength;
    plot.paperWidth = plotter.m_nPaperWidth;
    plot.segmented = plotter.m_bSegPrint != 0;
    plot.segmentLength = plotter.m_nSegLength;
    plot.factor = static_cast<float>(::PlotterFactor(plotter.m_strResolution));
    // The pattern program's corrections of the plotter: plotted length / drawn length.
    PlotterErrorX = PlotterErrorY = 1.0f;
    ReadPlotterErrors();
    plot.errorX = PlotterErrorX;
    plot.errorY = PlotterErrorY;
    LayOutMarkerPlot(plot);
    const int64_t pages = static_cast<int64_t>(plot.across) * plot.down;
    if (pages <= 0)
        return;
    // A marker wider than the paper is plotted in strips across its width, to be put together
    // by hand: the user is told before anything is plotted.
    if (plot.down > 1) {
        const double wide = static_cast<double>(plot.extent.y) / static_cast<double>(plot.errorY);
        char text[384];
        std::snprintf(text, sizeof text,
                      "排料图宽 %.0f mm，比绘图纸宽 %d mm 还宽，将沿宽度分成 %d 行绘出，共 %lld 页；"
                      "每页左下角注有页号及其长向、宽向位置，请按此拼接。\n仍要绘图吗？",
                      wide, plot.paperWidth, plot.down, static_cast<long long>(pages));
        if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }

    const std::string port = PlotterPortName(plotter.m_strPort);
    PlotPortName = port;
    PlotterFactor = plot.factor;
    SegmentedPlot = plot.segmented && PlotSegmentCount(plot.paperLength, plot.segmentLength) > 0;
    SegmentLength = plot.segmentLength;
    if (!BeginPlotJob(port))
        return;
    PlotBuffer.m_bNoClip = 0;
    PlotBuffer.Append(PlotterJobEscape(), -1);
    PlotBuffer.Append(PlotterSetupText(plot.model, plot.paperLength, plot.paperWidth, plot.factor, PlotPen), -1);
    // A job given up before its writer starts: the port is closed, nothing is sent.
    auto abandon = [this] {
        PlotBuffer.m_hPort = nullptr;
        PlotBuffer.Reset();
        ClosePlotterPort();
    };
    const std::string preamble = PlotterPortPreamble(plot.model);
    if (!preamble.empty() && !WritePlotterPort(PlotPortHandle, preamble)) {
        abandon();
        ShowMessageBox(kPlotWriteFailed, MB_OK | MB_ICONSTOP);
        return;
    }
    CPrintRangeDlg range(this);
    if (range.DoModal() != IDOK || !range.HasPageRange()) {
        abandon();
        return;
    }
    int64_t first = 1, last = pages;
    if (range.m_nRangeMode == 1 && !ReadPlotPageRange(range.m_strFrom, range.m_strTo, pages, &first, &last)) {
        abandon();
        ShowMessageBox(PlotPageRangeError(pages), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const bool pageByPage = range.m_nPrintMode != 0;
    const int64_t count = (last >= first ? last - first : first - last) + 1;
    // Page by page holds 99 pages, one job 999: paper far too small for the drawing is refused.
    if ((pageByPage && !CheckPlotPageCount(count, PlotPortHandle)) || !CheckPlotJobPages(count, PlotPortHandle)) {
        PlotBuffer.Reset();
        return;
    }
    PlotPageEnds.Clear();
    CDC* dc = GetDC();
    BuildMarkerPlot(PlotBuffer, dc, plot, static_cast<int>(first), static_cast<int>(last), pageByPage);
    ReleaseDC(dc);
    if (!StartPlotWriter(pageByPage))
        abandon();
}
