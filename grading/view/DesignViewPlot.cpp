// The grading view's 打印到绘图仪: the settings, the plotter and the range asked in turn, the graded
// nests laid out over pages of the plotter's paper, each page built as HPGL into the view's plot
// buffer (size by size, the labels once per nest), and the job handed to the writer thread, whole
// or page by page, while the program stays free.
#include "view/DesignView.h"

#include "DC.h"
#include "GradingSpace.h"
#include "MessageBox.h"
#include "Numeric.h"
#include "PlotWriter.h"
#include "PlotterDlg.h"
#include "PlotterModel.h"
#include "PrintInfo.h"
#include "PrintPresetDlg.h"
#include "PrintRangeDlg.h"
#include "app/DesignDoc.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/HpglPage.h"
#include "drawview/PrintPages.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The set-up of a job for the model, after the job's escape; empty for an unknown model.
std::string GradePlotterSetup(const std::string& model, int paperLength, int paperWidth, double factor, int pen)
{
    char text[128];
    if (model == kPlotterModels[0]) {
        std::snprintf(text, sizeof text, "%s%d,%d;%s%d;", "BP;IN;PS", TruncToInt(paperLength * 10.0 * factor),
                      TruncToInt(paperWidth * 10.0 * factor), "SP", pen);
        return text;
    }
    if (model == kPlotterModels[1]) {
        std::snprintf(text, sizeof text, "%s;%s%d;PU;PA0,0;PD;PU;", "BP;IN", "SP", pen);
        return text;
    }
    if (model == kPlotterModels[2])
        return "Z,U0,0,D0,0,&0,0";
    return {};
}

// A correction factor that would divide by nothing (0, or not a number) counts as 1.0.
float GradeErrorFactor(float printed, float drawn)
{
    const float f = drawn > 0.0f ? printed / drawn : 0.0f;
    return std::isfinite(f) && f > 0.0f ? f : 1.0f;
}

// A typed page number; 0 for what is no number.
int64_t GradeTypedPage(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0;
    const std::string digits = text.substr(first, 18);
    return std::strtoll(digits.c_str(), nullptr, 10);
}

// What a plot draws: the nests' pieces copied when its pages were laid out.
struct GradePlotJob : CPrintJobData {
    std::shared_ptr<CDesignView::OutputNests> nests;
};

} // namespace

void CDesignView::OnPlotToPlotter()
{
    PlotPen = 1;
    ReadPlotterErrors();
    CPrintPresetDlg preset(false, true, PlotterErrorX, PlotterErrorY, this);
    if (preset.DoModal() != IDOK)
        return;
    TellSeamLinesNotCut();
    const int options[8] = {preset.m_bSeamLines, preset.m_bNetOutline, preset.m_bAnnotations, preset.m_bStyleNo,
                            preset.m_bPieceName, preset.m_bMaterial,   preset.m_bSizeName,    preset.m_bSetCount};
    std::copy(std::begin(options), std::end(options), m_anPrintOptions);
    if (preset.m_bOneSheet) {
        m_bPrintFit = 1;
    } else {
        const double percent = std::atof(preset.m_strScale.c_str()) * 0.01;
        PrintScale = percent > 0.0 ? static_cast<float>(std::min(percent, 1.0)) : 1.0f;
    }
    PlotterErrorX = GradeErrorFactor(preset.m_fPrintedX, preset.m_fDrawnX);
    PlotterErrorY = GradeErrorFactor(preset.m_fPrintedY, preset.m_fDrawnY);

    CPlotterDlg plotter(this);
    if (plotter.DoModal() != IDOK)
        return;
    const std::string port = PlotterPortName(plotter.m_strPort);
    PlotPortName = port;
    m_nPaperWidth = plotter.m_nPaperWidth;
    m_nPaperLength = plotter.m_nPaperLength;
    SegmentedPlot = plotter.m_bSegPrint;
    if (SegmentedPlot)
        SegmentLength = plotter.m_nSegLength;
    PlotterFactor = static_cast<float>(::PlotterFactor(plotter.m_strResolution));
    m_strPlotterModel = plotter.m_strModel;

    if (!BeginPlotJob(port))
        return;

    m_nSegmentCount = SegmentedPlot ? PlotSegmentCount(m_nPaperLength, SegmentLength) : 0;
    if (m_nSegmentCount == 0)
        SegmentedPlot = 0;
    PlotBuffer.m_bStripMode = SegmentedPlot;
    PlotBuffer.m_nStripWidth = SegmentLength;
    PlotBuffer.m_nStripCount = m_nSegmentCount;
    PlotBuffer.m_dStripScale = PlotterFactor;
    PlotBuffer.m_bNoClip = 0;
    PlotBuffer.m_arrSlots.assign(static_cast<size_t>(m_nSegmentCount) + 1, std::string());

    PlotBuffer.Append(PlotterJobEscape(), -1);
    PlotBuffer.Append(GradePlotterSetup(m_strPlotterModel, m_nPaperLength, m_nPaperWidth, PlotterFactor, PlotPen), -1);
    if (m_strPlotterModel == kPlotterModels[2])
        PlotBuffer.m_hPort = PlotPortHandle;
    PlotToPlotter(PlotBuffer);
}

void CDesignView::PlotToPlotter(CPlotBuffer& buffer)
{
    auto abandon = [&] {
        buffer.m_hPort = nullptr;
        buffer.Reset();
        ClosePlotterPort();
    };
    CPrintRangeDlg range(this);
    if (range.DoModal() != IDOK) {
        abandon();
        return;
    }
    const bool all = range.m_nRangeMode == 0;
    m_bPlotPageByPage = range.m_nPrintMode;
    int64_t first = 1, last = 0;
    if (!all) {
        if (range.m_strFrom.empty() || range.m_strTo.empty()) {
            abandon();
            return;
        }
        first = GradeTypedPage(range.m_strFrom);
        last = GradeTypedPage(range.m_strTo);
    }
    buffer.m_hPort = PlotPortHandle;
    CDC* dc = GetDC();
    CPrintInfo info;
    LayoutPlotPages(&info);
    const int64_t pages = static_cast<int64_t>(m_nPlotPagesAcross) * m_nPlotPagesDown;
    if (all) {
        first = 1;
        last = pages;
    } else if (pages > 0) {
        // A typed page outside the grid would plot nothing or feed paper for ever: held to it.
        first = std::clamp<int64_t>(first, 1, pages);
        last = std::clamp<int64_t>(last, 1, pages);
    }
    const int step = last >= first ? 1 : -1;
    const int64_t count = pages > 0 ? (last >= first ? last - first : first - last) + 1 : 0;
    // Page by page holds 99 pages, one job 999: paper far too small for the nests is refused.
    if ((m_bPlotPageByPage && !CheckPlotPageCount(count, PlotPortHandle)) ||
        !CheckPlotJobPages(count, PlotPortHandle)) {
        ReleaseDC(dc);
        buffer.m_hPort = nullptr;
        buffer.Reset();
        return;
    }
    PlotPageEnds.Clear();
    const std::string prefix = PlotterPagePrefix(m_strPlotterModel);
    const std::string suffix = PlotterPageSuffix(m_strPlotterModel);
    for (int64_t i = 0, page = first; i < count; ++i, page += step) {
        info.m_nCurPage = static_cast<unsigned>(page);
        if (!prefix.empty())
            buffer.Append(prefix, -1);
        m_plotClip = HpglPageClip(m_nPaperLength, m_nPaperWidth);
        BuildHpgl(buffer, dc, &info);
        if (!suffix.empty())
            buffer.Append(suffix, -1);
        if (m_bPlotPageByPage)
            PlotPageEnds.AddPageEnd(buffer.GetLength());
    }
    ReleaseDC(dc);
    if (&buffer != &PlotBuffer || !StartPlotWriter(m_bPlotPageByPage != 0))
        abandon();
}

void CDesignView::LayoutPlotPages(CPrintInfo* info)
{
    auto job = std::make_unique<GradePlotJob>();
    job->nests = CopyPiecesForOutput();
    if (info)
        info->m_pJobData = std::move(job);
    m_nPlotPagesAcross = m_nPlotPagesDown = 0;
    m_nPlotWidth = m_nPlotHeight = 0;
    if (info) {
        info->SetMinPage(1);
        info->SetMaxPage(0);
    }
    if (m_nests.empty() || m_nPaperLength <= 0 || m_nPaperWidth <= 0)
        return;
    float left = 3.4e38f, bottom = 3.4e38f, right = -3.4e38f, top = -3.4e38f;
    for (const auto& nest : m_nests) {
        left = std::min(left, nest->minX - 20.0f);
        bottom = std::min(bottom, nest->minY - 20.0f);
        right = std::max(right, nest->maxX + 20.0f);
        top = std::max(top, nest->maxY + 20.0f);
    }
    m_ptPlotOrigin = {left, bottom};
    m_nPlotWidth = TruncToInt(right - left);
    m_nPlotHeight = TruncToInt(std::fabs(top - bottom));
    const double scale = PrintScale;
    m_nPlotPagesAcross = std::max(0, TruncToInt((m_nPlotWidth * scale - 1.0) / m_nPaperLength + 1.0));
    m_nPlotPagesDown = std::max(0, TruncToInt((m_nPlotHeight * scale - 1.0) / m_nPaperWidth + 1.0));
    if (info) {
        const int64_t pages = static_cast<int64_t>(m_nPlotPagesAcross) * m_nPlotPagesDown;
        info->SetMaxPage(static_cast<unsigned>(std::min<int64_t>(pages, 0x7fffffff)));
    }
}

void CDesignView::BuildHpgl(CPlotBuffer& buffer, CDC* dc, CPrintInfo* info)
{
    if (!info || m_nPlotPagesAcross <= 0 || m_nPlotPagesDown <= 0)
        return;
    const int p = static_cast<int>(info->m_nCurPage);
    const int column = (p - 1) % m_nPlotPagesAcross, row = (p - 1) / m_nPlotPagesAcross;
    HpglPageSettings s;
    s.page = p;
    s.across = m_nPlotPagesAcross;
    s.down = m_nPlotPagesDown;
    s.origin = m_ptPlotOrigin;
    s.scale = PrintScale;
    s.errorX = PlotterErrorX > 0.0f ? PlotterErrorX : 1.0f;
    s.errorY = PlotterErrorY > 0.0f ? PlotterErrorY : 1.0f;
    s.extentWidth = m_nPlotWidth;
    s.extentHeight = m_nPlotHeight;
    s.paperLength = m_nPaperLength;
    s.paperWidth = m_nPaperWidth;
    s.factor = PlotterFactor;
    s.segmented = SegmentedPlot != 0;
    s.segmentLength = SegmentLength;
    s.lastSlot = SegmentedPlot ? m_nSegmentCount : 0;
    s.clip = m_plotClip;
    buffer.m_arrSlots.assign(static_cast<size_t>(s.lastSlot) + 1, std::string());
    // The text writer reads the page's rectangle and the segments from the buffer.
    buffer.m_bStripMode = s.segmented ? 1 : 0;
    buffer.m_nStripWidth = s.segmentLength;
    buffer.m_nStripCount = s.lastSlot;
    buffer.m_dStripScale = s.factor;
    buffer.m_rcTextClip = CRect{s.clip.m_nLeft, s.clip.m_nTop, s.clip.m_nRight, s.clip.m_nBottom};
    CDC measuring;
    CHpglPageWriter page(buffer, s, dc ? dc : &measuring, column * m_nPaperLength, row * m_nPaperWidth);
    page.SetCounterClockwiseLabels(true);

    const int* o = m_anPrintOptions;
    std::vector<CPoint> records;
    auto plotPiece = [&](CDrawCutPiece* piece, bool labels) {
        records.clear();
        // What the piece is cut on is plotted with 缝边: its seam outline, its one cutting line
        // (a piece sewn on some edges only), or its outline (a piece without seam lines).
        const bool cutOnOutline = piece->CutsOn() == CCutPieceData::CutOn::Outline;
        if (o[kOptNet] || (o[kOptSeam] && cutOnOutline)) {
            if (std::unique_ptr<CDrawFill> corners{piece->MakeOutlineWithCorners()})
                page.Collect(corners.get(), records);
            else
                page.Collect(piece->m_pOutline, records);
        }
        if (piece->m_pInner) {
            page.Collect(piece->m_pInner, records);
            if (labels)
                for (CDrawObj* child : PrintBlockChildren(piece->m_pInner))
                    if (child && (child->m_dwType & DOT_TEXT))
                        page.Text(dynamic_cast<CDrawText*>(child), false);
        }
        if (o[kOptSeam] && !cutOnOutline) {
            page.Collect(piece->CuttingOutline(), records);
            // Seam lines beside no edge: not cut, but plotted.
            for (CDrawObj* line : piece->UncutSeamLines())
                page.Collect(line, records);
        }
        if (o[kOptMarks] && piece->m_pMarks) {
            page.Collect(piece->m_pMarks, records);
            if (labels)
                for (CDrawObj* mark : PrintBlockChildren(piece->m_pMarks)) {
                    if (auto* dim = dynamic_cast<CDrawDimension*>(mark); dim && (mark->m_dwType & DOT_DIMENSION))
                        page.Label(&dim->m_label, true);
                    else if (auto* angle = dynamic_cast<CDrawAngleDimension*>(mark);
                             angle && (mark->m_dwType & DOT_ANGLEDIMENSION))
                        page.Label(&angle->m_label, true);
                }
        }
        if (piece->m_pGrainLine) {
            page.Collect(piece->m_pGrainLine, records);
            if (labels && !piece->m_pGrainLine->m_strText.empty()) {
                std::string first, second;
                GradeLabelLines(piece, &first, &second);
                page.GrainLabel(piece, first, second);
            }
        }
        page.DrawRecords(records, true);
    };

    const int S = theGradingSpace.SizeCount();
    const auto* job = dynamic_cast<const GradePlotJob*>(info->m_pJobData.get());
    const OutputNests none;
    for (const OutputNest& nest : job && job->nests ? *job->nests : none) {
        CDrawCutPiece* base = nest.base;
        if (!base)
            continue;
        page.SetOrigin({m_ptPlotOrigin.x - nest.shift.x, m_ptPlotOrigin.y - nest.shift.y});
        const bool baseShown = IsPieceSizeShown(base, &theGradingSpace);
        bool labels = !baseShown;
        for (size_t k = 0; k < nest.sizes.size(); ++k) {
            CDrawCutPiece* piece = nest.sizes[k].get();
            if (piece) {
                FitPieceNotches(piece, o[kOptSeam] != 0);
                if (static_cast<int>(k) < S && !IsBaseSizePiece(piece, &theGradingSpace) &&
                    IsPieceSizeShown(piece, &theGradingSpace))
                    plotPiece(piece, labels);
            }
            labels = false;
        }
        if (baseShown)
            plotPiece(base, true);
    }
    const int W = std::min(m_nPlotWidth, m_nPaperLength);
    page.PageEnd(TruncToInt(static_cast<double>(W) * PlotterFactor * PrintScale * 10.0));
}
