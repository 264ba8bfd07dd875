// The marker's print and print preview: the fabric band, from its start to the far end of the laid
// pieces, with every laid piece as its display switches show it and its grain-line label, fitted
// to one landscape page through the drawing view's print job and preview. The pieces are drawn
// from their output polylines, as the plotter draws them.
#include "view/MarkView.h"

#include "DC.h"
#include "Numeric.h"
#include "PrintDialog.h"
#include "PrintInfo.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/Resource.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "drawview/PrintPages.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "marks/DrawGrainLine.h"

#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The blank border around the printed marker, mm.
constexpr float kMarkerPrintMargin = 5.0f;

// What one print job keeps, so that a preview's print prints what the preview showed.
struct MarkPrintJob : CPrintJobData {
    float scale = 0.0f; // page mm per model mm
    FloatPoint extent;  // the marker's length and width, mm
    int pageWidth = 0;  // mm
    int pageHeight = 0;
};

MarkPrintJob* MarkJobOf(CPrintInfo* info)
{
    return info ? dynamic_cast<MarkPrintJob*>(info->m_pJobData.get()) : nullptr;
}

} // namespace

bool CMarkView::OnOutputCommand(unsigned id, CCmdUI* ui)
{
    if (id != ID_FILE_PRINT && id != ID_FILE_PRINT_PREVIEW && id != ID_FILE_PLOT)
        return false;
    if (ui) {
        ui->Enable(m_pDoc && !LaidPieces().empty());
        return true;
    }
    if (!m_pDoc || LaidPieces().empty())
        return true;
    if (id == ID_FILE_PLOT) {
        OnPlotToPlotter();
        return true;
    }
    // A marker is long and narrow: it is printed across the page.
    ApplicationPrinter().setPageOrientation(QPageLayout::Landscape);
    if (id == ID_FILE_PRINT)
        OnFilePrint();
    else
        OnFilePrintPreview();
    return true;
}

void CMarkView::ShowPrintedFile(const std::string& text)
{
    // As a prompt, whole (a long path is not cut): the next prompt or hover tip replaces it.
    if (CMainFrame* frame = GetMainFrame())
        frame->OnSetMessageString(0, text.c_str());
}

std::vector<CDrawCutPiece*> CMarkView::LaidPieces() const
{
    std::vector<CDrawCutPiece*> pieces;
    for (int i = 0; m_pDoc && i < m_pDoc->GetObjectCount(); ++i)
        if (CDrawCutPiece* piece = m_pDoc->GetPieceAt(i))
            pieces.push_back(piece);
    return pieces;
}

FloatPoint CMarkView::MarkerExtent() const
{
    if (!m_pDoc)
        return {};
    const ClothBlock& b = m_pDoc->GetFabric()->m_block;
    float length = 0.0f;
    for (CDrawCutPiece* piece : LaidPieces())
        if (piece)
            length = std::max({length, piece->m_bounds.GetPointX(0), piece->m_bounds.GetPointX(1)});
    if (!(length > 0.0f))
        length = static_cast<float>(b.length) * 10.0f;
    return {length, static_cast<float>(b.width) * 10.0f};
}

bool CMarkView::ShowsOutline(const CDrawCutPiece& piece) const
{
    // A piece without seam lines is cut on its outline: the outline shows as its cutting line.
    return m_switches[ShowNetEdge] ||
           (m_switches[ShowSeamAllowance] && piece.CutsOn() == CCutPieceData::CutOn::Outline);
}

void CMarkView::EachOutputPart(CDrawCutPiece* piece, const std::function<void(CDrawObj*)>& fn) const
{
    if (!piece)
        return;
    if (m_switches[ShowInnerLines] && piece->m_pInner)
        fn(piece->m_pInner);
    if (ShowsOutline(*piece) && piece->m_pOutline)
        fn(piece->m_pOutline);
    // What the piece is cut on, as the painter shows it: its seam outline or its one cutting line.
    if (m_switches[ShowSeamAllowance] && piece->CutsOn() != CCutPieceData::CutOn::Outline) {
        fn(piece->CuttingOutline());
        // Seam lines beside no edge: not cut, but output.
        for (CDrawObj* line : piece->UncutSeamLines())
            fn(line);
    }
    if (m_switches[ShowAnnotations] && piece->m_pMarks)
        for (CDrawObj* mark : piece->m_pMarks->m_children) {
            if (!mark)
                continue;
            // The marks the painter leaves out under the switches are left out here too.
            const bool seamMarks = m_switches[ShowSeamMarks];
            if (!seamMarks && piece->FindRelation(mark, PRT_SEAM_DART_CAP) >= 0)
                continue;
            if (!seamMarks && (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                               mark->m_nRole == PER_BEVEL_CORNER))
                continue;
            if (!m_switches[ShowSeamAllowance] && piece->FindRelation(mark, PRT_SEAM_CORNER) >= 0)
                continue;
            const bool visibleLine = (mark->m_dwType & DOT_LINEBASE) && !(mark->m_dwState & DOS_HIDDEN);
            if (visibleLine || (mark->m_dwType & DOT_NOTCHES))
                fn(mark);
        }
    if (piece->m_pGrainLine)
        fn(piece->m_pGrainLine);
}

CMarkView::GrainLabel CMarkView::OutputGrainLabel(CDrawCutPiece* piece) const
{
    if (!piece || !piece->m_pGrainLine || piece->m_pGrainLine->m_strText.empty() || !m_switches[ShowGrainText])
        return {};
    return ComposeGrainLabel(piece->m_pGrainLine->m_strText, piece, m_switches);
}

void CMarkView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    auto job = std::make_unique<MarkPrintJob>();
    job->pageWidth = dc ? dc->GetDeviceCaps(HORZSIZE) : 0;
    job->pageHeight = dc ? dc->GetDeviceCaps(VERTSIZE) : 0;
    job->extent = MarkerExtent();
    const float w = static_cast<float>(job->pageWidth) - 2.0f * kMarkerPrintMargin;
    const float h = static_cast<float>(job->pageHeight) - 2.0f * kMarkerPrintMargin;
    unsigned pages = 0;
    if (w > 0.0f && h > 0.0f && job->extent.x > 0.0f && job->extent.y > 0.0f) {
        // The whole marker on the page, never larger than itself.
        job->scale = std::min({1.0f, w / job->extent.x, h / job->extent.y});
        pages = 1;
    }
    if (info) {
        info->SetMinPage(1);
        info->SetMaxPage(pages);
        info->m_pJobData = std::move(job);
    }
    if (dc) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
}

void CMarkView::OnPrint(CDC* dc, CPrintInfo* info)
{
    const MarkPrintJob* job = MarkJobOf(info);
    if (!dc || !job || !(job->scale > 0.0f) || !m_pDoc)
        return;
    // Page units are 0.1 mm, y upward from the page's top left corner: the fabric's far edge (its
    // width) lies under the top margin, its start edge at the left margin.
    const float s = job->scale;
    const int dx = TruncToInt(kMarkerPrintMargin * 10.0f);
    const int dy = -TruncToInt(kMarkerPrintMargin * 10.0f);
    const FloatPoint origin{0.0f, job->extent.y};
    const CClipRect clip(job->pageWidth * 10 + 3, -3, 3, -job->pageHeight * 10 - 3);
    // Labels shrink with the marker, 6 mm high at the scale the other programs print at (0.23),
    // from 2 mm to 6 mm.
    const int labelHeight = std::clamp(TruncToInt(60.0f * s / 0.23f), 20, 60);
    const int saved = dc->SaveDC();

    // The fabric band.
    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        const int x1 = TruncToInt(job->extent.x * s * 10.0f), y1 = -TruncToInt(job->extent.y * s * 10.0f);
        const std::vector<CPoint> band = {{5, 0}, {0, 0}, {x1, 0}, {x1, y1}, {0, y1}, {0, 0}};
        DrawOutputRecords(dc, band, dx, dy, clip);
        dc->SelectObject(old);
    }

    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    for (CDrawCutPiece* piece : LaidPieces()) {
        if (!piece)
            continue;
        records.clear();
        EachOutputPart(piece, [&](CDrawObj* part) {
            part->GetOutputPolyline(records, colours, weights, origin.x, origin.y, s, s);
        });
        // The piece's colour, white printed black.
        COLORREF colour = piece->m_info.GetColour() & 0xFFFFFF;
        if (colour == 0xFFFFFF)
            colour = 0;
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc->SelectObject(&pen);
        DrawOutputRecords(dc, records, dx, dy, clip);
        dc->SelectObject(old);
        const GrainLabel label = OutputGrainLabel(piece);
        if (!label.first.empty() || !label.second.empty()) {
            const CDrawGrainLine* grain = piece->m_pGrainLine;
            const double mx = ((grain->GetPointX(0) + grain->GetPointX(1)) / 2.0 - origin.x) * s * 10.0 + dx;
            const double my = ((grain->GetPointY(0) + grain->GetPointY(1)) / 2.0 - origin.y) * s * 10.0 + dy;
            PrintGrainLabelLines(dc, grain, mx, my, label.first, label.second, labelHeight, true);
        }
    }
    dc->RestoreDC(saved);
}
