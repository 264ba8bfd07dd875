// The grading view's printing: 打印 and 打印预览 with the print settings dialog, the page grid over
// the graded nests, each tile drawn size by size in the sizes' colours with the labels the print
// options choose, the size legend on every page and the page map after the tiles.
#include "view/DesignView.h"

#include "GradingSpace.h"
#include "MessageBox.h"
#include "Numeric.h"
#include "PrintInfo.h"
#include "PrintPresetDlg.h"
#include "Rgn.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "document/FrameworkResources.h"
#include "drawview/PrintPages.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kGradePrintPi = 3.14159265358979323846;
constexpr float kNoPrintOrigin = -3.4028235e38f;
const char* const kGradePageMapTitle =
    "输出各页与整图位置关系如下(Please refer to the following sequence and direction)：";
const char* const kGradeNoPaper = "打印机的纸张尺寸为0，无法打印!";

// What one print job keeps: its grid, origin, scale, paper and options, so that a job that ends
// leaves an open preview's pages alone.
struct GradePrintJob : CPrintJobData {
    bool fit = false;
    float scale = 0.196f;
    FloatPoint origin{kNoPrintOrigin, kNoPrintOrigin};
    int across = 0;
    int down = 0;
    int pageWidth = 0;  // mm
    int pageHeight = 0; // mm
    int options[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The pieces it draws, copied when it began.
    std::shared_ptr<CDesignView::OutputNests> nests;
};

GradePrintJob* GradeJobOf(CPrintInfo* info)
{
    return info ? dynamic_cast<GradePrintJob*>(info->m_pJobData.get()) : nullptr;
}

COLORREF GradePaperColour(COLORREF c) { return (c & 0xFFFFFF) == 0xFFFFFF ? RGB(0, 0, 0) : (c & 0xFFFFFF); }

// The tile of one page: model point of a nest's piece to page units.
struct GradeTile {
    float scale;
    FloatPoint origin; // the nest's origin: the extent's corner less the nest's shift
    float dx;          // the tile's shift, 0.1 mm
    float dy;
    CClipRect clip;
    float X(float x) const { return (x - origin.x) * scale * 10.0f - dx; }
    float Y(float y) const { return (y - origin.y) * scale * 10.0f - dy; }
};

void DrawGradeRecords(CDC* dc, const GradeTile& tile, const std::vector<CPoint>& records, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    DrawOutputRecords(dc, records, -TruncToInt(tile.dx), -TruncToInt(tile.dy), tile.clip);
    dc->SelectObject(oldPen);
}

void DrawGradeEntity(CDC* dc, const GradeTile& tile, CDrawObj* obj, COLORREF colour)
{
    if (!obj)
        return;
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    obj->GetOutputPolyline(records, colours, weights, tile.origin.x, tile.origin.y, tile.scale, tile.scale);
    DrawGradeRecords(dc, tile, records, colour);
}

void DrawGradeText(CDC* dc, const GradeTile& tile, CDrawText* text, COLORREF colour, int heightOverride = 0)
{
    if (!text || text->GetPointCount() < 1 || text->m_strText.empty())
        return;
    LOGFONT lf = text->m_lfFont;
    const int escapement = TruncToInt(text->m_fAngle * (-1800.0 / kGradePrintPi));
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfHeight = heightOverride ? heightOverride : TruncToInt(lf.lfHeight * tile.scale * 2.6);
    lf.lfWidth = 0;
    if (std::abs(lf.lfHeight) <= 4)
        return;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    dc->TextOut(TruncToInt(tile.X(text->GetPointX(0))), TruncToInt(tile.Y(text->GetPointY(0))),
                GbToUtf8(text->m_strText));
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

void DrawGradePoint(CDC* dc, const GradeTile& tile, CDrawPoint* point, COLORREF colour)
{
    if (!point || point->GetPointCount() < 1 || point->m_nDotShape == 4)
        return;
    const float s = 14.0f * tile.scale * (tile.scale < 0.21f ? 2.0f : 1.0f);
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    const float X = tile.X(point->GetPointX(0)), Y = tile.Y(point->GetPointY(0));
    if (point->m_nDotShape == 3) {
        const float c = std::cos(point->m_fAngle), sn = std::sin(point->m_fAngle);
        dc->MoveTo(TruncToInt(X - s * c), TruncToInt(Y - s * sn));
        dc->LineTo(TruncToInt(X + s * c), TruncToInt(Y + s * sn));
    } else {
        dc->MoveTo(TruncToInt(X - s), TruncToInt(Y - s));
        dc->LineTo(TruncToInt(X + s), TruncToInt(Y + s));
        dc->MoveTo(TruncToInt(X - s), TruncToInt(Y + s));
        dc->LineTo(TruncToInt(X + s), TruncToInt(Y - s));
    }
    dc->SelectObject(oldPen);
}

void DrawGradeRegion(CDC* dc, const GradeTile& tile, CDrawMarkRegion* region)
{
    if (!region || region->GetPointCount() < 3)
        return;
    std::vector<CPoint> pts;
    for (int i = 0; i < region->GetPointCount(); ++i)
        pts.push_back({TruncToInt(tile.X(region->GetPointX(i))), TruncToInt(tile.Y(region->GetPointY(i)))});
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), ALTERNATE))
        return;
    CBrush brush(region->m_nHatchStyle,
                 (region->m_dwState & DOS_SELECTED) ? RGB(255, 0, 0) : region->m_crHatchColor);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldBk = dc->SetBkMode(OPAQUE);
    dc->PaintRgn(&rgn);
    dc->SetBkMode(oldBk);
    dc->SelectObject(oldBrush);
}

} // namespace

// ---- Pieces ----

std::shared_ptr<CDesignView::OutputNests> CDesignView::CopyPiecesForOutput()
{
    UpdateNestFrames();
    auto nests = std::make_shared<OutputNests>();
    const int S = theGradingSpace.SizeCount();
    auto copy = [](const CDrawCutPiece& piece) {
        auto made = std::make_unique<CDrawCutPiece>(piece);
        RebuildOnOutline(*made);
        return made;
    };
    for (const auto& nest : m_nests) {
        OutputNest& out = nests->emplace_back();
        out.shift = NestShift(*nest);
        const CDrawCutPiece* base = FindBaseSizePiece(nest->name, nest->material, &theGradingSpace);
        for (int k = 0; k < S; ++k) {
            const CDrawCutPiece* piece = GetGroupPieceAt(nest->name, nest->material, k, &theGradingSpace);
            out.sizes.push_back(piece ? copy(*piece) : nullptr);
            if (piece && piece == base)
                out.base = out.sizes.back().get();
        }
        if (base && !out.base) {
            // Drawn after the sizes only.
            out.sizes.push_back(copy(*base));
            out.base = out.sizes.back().get();
        }
    }
    return nests;
}

// ---- Notches ----

// Notch marks of every outline element that has a notch group and a seam line: on the seam line,
// or on the element itself with the group's seam fit cleared. A cut piece's element that names no
// seam line but has a loose one beside it is cut on that one: its notches go there.
void CDesignView::FitPieceNotches(CDrawPiece* piece, bool onSeam)
{
    if (!piece || !piece->m_pOutline)
        return;
    for (CDrawObj* element : piece->m_pOutline->GetChildren()) {
        if (!element)
            continue;
        auto* notches = dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(element, PRT_NOTCH));
        if (!notches)
            continue;
        CDrawObj* seam = piece->SewnOn(element);
        if (!seam)
            continue;
        if (onSeam) {
            notches->BuildMarksOnSeam(true, element, seam);
        } else {
            notches->m_pCutEdge = nullptr;
            notches->BuildMarks(element, nullptr, false);
        }
    }
}

// ---- Commands ----

bool CDesignView::OnPrintCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_FILE_PRINT:
        if (ui)
            ui->Enable(true);
        else
            OnPrintSettings();
        return true;
    case ID_FILE_PRINT_PREVIEW:
        if (ui)
            ui->Enable(true);
        else
            OnPrintPreviewSettings();
        return true;
    case ID_FILE_PRINT_DIRECT:
        if (ui)
            ui->Enable(true);
        else
            OnFilePrint();
        return true;
    case ID_FILE_PLOT:
        if (ui)
            ui->Enable(true);
        else
            OnPlotToPlotter();
        return true;
    default:
        return false;
    }
}

namespace {

// The settings dialog in printer mode; on OK its choices go into the view's print settings.
bool TakeGradePrintSettings(CDesignView& view)
{
    CPrintPresetDlg dialog(false, false, 1.0f, 1.0f, &view);
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.m_bOneSheet) {
        view.m_bPrintFit = 1;
    } else {
        view.m_bPrintFit = 0;
        view.PrintScale = CPrintPresetDlg::PrintScaleOf(dialog.m_strScale);
    }
    const int options[8] = {dialog.m_bSeamLines, dialog.m_bNetOutline, dialog.m_bAnnotations, dialog.m_bStyleNo,
                            dialog.m_bPieceName, dialog.m_bMaterial,   dialog.m_bSizeName,    dialog.m_bSetCount};
    std::copy(std::begin(options), std::end(options), view.m_anPrintOptions);
    return true;
}

} // namespace

void CDesignView::TellSeamLinesNotCut()
{
    std::vector<std::string> notCut, onHull;
    for (const auto& nest : m_nests)
        for (int k = 0; k < theGradingSpace.SizeCount(); ++k) {
            const CDrawCutPiece* piece = GetGroupPieceAt(nest->name, nest->material, k, &theGradingSpace);
            if (!piece)
                continue;
            const std::string text = GbToUtf8(piece->m_strName) + "（号型 " + GbToUtf8(piece->m_strSize) + "）";
            switch (piece->LooseSeamLinesFateOf()) {
            case CDrawCutPiece::LooseSeamLinesFate::BesideNoEdge:
                notCut.push_back(text);
                break;
            case CDrawCutPiece::LooseSeamLinesFate::GaveUp:
                onHull.push_back(text);
                break;
            case CDrawCutPiece::LooseSeamLinesFate::Used:
                break;
            }
        }
    std::string told;
    auto pieces = [&told](const std::vector<std::string>& names, const std::string& what) {
        if (names.empty())
            return;
        constexpr size_t kNamedAtMost = 20;
        told += (told.empty() ? "" : "\n") + std::to_string(names.size()) + " 个裁片" + what;
        for (size_t i = 0; i < names.size() && i < kNamedAtMost; ++i)
            told += "\n  " + names[i];
        if (names.size() > kNamedAtMost)
            told += "\n  ……另有 " + std::to_string(names.size() - kNamedAtMost) + " 个";
    };
    pieces(notCut, "的缝边线没有标明所属的边，也不在任何边旁，未按缝边输出裁剪线（缝边线照画）：");
    pieces(onHull, "的缝边线没有标明所属的边，外形过于复杂无法判断，按裁片与缝边线的外包线输出：");
    if (!told.empty())
        ShowMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
}

void CDesignView::OnPrintPreviewSettings()
{
    if (!TakeGradePrintSettings(*this))
        return;
    TellSeamLinesNotCut();
    OnFilePrintPreview();
}

void CDesignView::OnPrintSettings()
{
    if (!TakeGradePrintSettings(*this))
        return;
    TellSeamLinesNotCut();
    OnFilePrintPreview();
    OnFilePrint();
}

// ---- The job ----

void CDesignView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    // A job begun again (the printer's context after the page count, or the pages a preview
    // showed) keeps its settings; a new job takes the view's.
    const GradePrintJob* shown = GradeJobOf(info);
    auto job = std::make_unique<GradePrintJob>();
    job->fit = shown ? shown->fit : m_bPrintFit != 0;
    job->scale = shown ? shown->scale : PrintScale;
    if (shown)
        std::copy(std::begin(shown->options), std::end(shown->options), job->options);
    else
        std::copy(std::begin(m_anPrintOptions), std::end(m_anPrintOptions), job->options);
    job->nests = CopyPiecesForOutput();

    m_nPagesAcross = m_nPagesDown = 0;
    unsigned pages = 0;
    job->pageWidth = dc ? dc->GetDeviceCaps(HORZSIZE) : 0;
    job->pageHeight = dc ? dc->GetDeviceCaps(VERTSIZE) : 0;
    if (!m_nests.empty()) {
        float xmin = 3.4e38f, ymin = 3.4e38f, xmax = -3.4e38f, ymax = -3.4e38f;
        for (const auto& nest : m_nests) {
            xmin = std::min(xmin, nest->minX - 20.0f);
            ymin = std::min(ymin, nest->minY - 20.0f);
            xmax = std::max(xmax, nest->maxX + 20.0f);
            ymax = std::max(ymax, nest->maxY + 20.0f);
        }
        job->origin = m_ptPrintOrigin = {xmin, ymin};
        if (job->pageWidth <= 0 || job->pageHeight <= 0) {
            ShowMessageBox(kGradeNoPaper, MB_OK | MB_ICONEXCLAMATION);
        } else {
            const float W = xmax - xmin, H = std::fabs(ymax - ymin);
            const PrintPageLayout layout =
                LayOutPrintPages(W, H, job->pageWidth, job->pageHeight, job->scale, job->fit);
            job->scale = layout.scale;
            if (job->fit)
                PrintScale = layout.scale;
            job->across = m_nPagesAcross = layout.across;
            job->down = m_nPagesDown = layout.down;
            m_szPrintExtent = {W * layout.scale, H * layout.scale};
            pages = static_cast<unsigned>(layout.pageCount);
        }
    }
    if (info) {
        info->SetMinPage(1);
        info->SetMaxPage(pages);
        info->m_pJobData = std::move(job);
    }
}

void CDesignView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    CDrawView::OnPrepareDC(dc, info);
    if (!dc || !dc->IsPrinting())
        return;
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    const int hs = dc->GetDeviceCaps(HORZSIZE), vs = dc->GetDeviceCaps(VERTSIZE);
    m_rcPrintPage = CRect(-3, 3, hs * 10 + 3, -vs * 10 - 3);
}

void CDesignView::GradeLabelLines(const CDrawCutPiece* piece, std::string* first, std::string* second) const
{
    std::string line1, line2;
    const int* o = m_anPrintOptions;
    if (piece && piece->m_pGrainLine) {
        const std::string& text = piece->m_pGrainLine->m_strText;
        const size_t feed = text.find('\n');
        const std::string before = feed == std::string::npos ? text : text.substr(0, feed);
        const std::string after = feed == std::string::npos ? std::string() : text.substr(feed + 1);
        if (o[kOptStyleNo] && o[kOptPieceName] && o[kOptSetCount]) {
            line1 = before;
        } else {
            const std::string name = PieceName(piece);
            if (o[kOptStyleNo])
                line1 += before.substr(0, name.empty() ? std::string::npos : before.find(name));
            if (o[kOptPieceName])
                line1 += name;
            if (o[kOptSetCount]) {
                char count[32];
                std::snprintf(count, sizeof count, "*%d", piece->m_info.GetInt(CutPieceInfo::kPieceCount));
                line1 += count;
            }
        }
        if (o[kOptMaterial] && o[kOptSizeName]) {
            line2 = after;
        } else {
            if (o[kOptSizeName])
                line2 += PieceSizeName(piece);
            if (o[kOptMaterial])
                line2 += PieceMaterial(piece);
        }
    }
    if (first)
        *first = std::move(line1);
    if (second)
        *second = std::move(line2);
}

namespace {

void DrawGradeLabel(CDC* dc, const GradeTile& tile, CDrawCutPiece* piece, const std::string& first,
                    const std::string& second)
{
    CDrawGrainLine* grain = piece->m_pGrainLine;
    if (!grain || grain->m_strText.empty() || grain->GetPointCount() < 2)
        return;
    const double mx = (tile.X(grain->GetPointX(0)) + tile.X(grain->GetPointX(1))) / 2.0;
    const double my = (tile.Y(grain->GetPointY(0)) + tile.Y(grain->GetPointY(1))) / 2.0;
    PrintGrainLabelLines(dc, grain, mx, my, first, second);
}

} // namespace

void CDesignView::OnPrint(CDC* dc, CPrintInfo* info)
{
    GradePrintJob* job = GradeJobOf(info);
    if (!dc || !job || job->across <= 0 || job->down <= 0)
        return;
    const int p = static_cast<int>(info->m_nCurPage);
    const int Pw = job->pageWidth, Ph = job->pageHeight;
    const bool map = job->down > 1 && static_cast<int64_t>(p) > static_cast<int64_t>(job->across) * job->down;
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    const int saved = dc->SaveDC();
    if (map) {
        LOGFONT lf;
        lf.lfHeight = 50;
        lf.lfUnderline = 1;
        CFont font(lf);
        CFont* oldFont = dc->SelectObject(&font);
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(0, 0, kGradePageMapTitle);
        for (const PageMapCell& cell : PageMapCells(job->across, job->down))
            dc->TextOut(cell.x, cell.y, std::to_string(cell.page));
        dc->SelectObject(oldFont);
    } else {
        // The options of the job hold while it prints (a preview's job keeps its own).
        int kept[8];
        std::copy(std::begin(m_anPrintOptions), std::end(m_anPrintOptions), kept);
        std::copy(std::begin(job->options), std::end(job->options), m_anPrintOptions);
        const int u = p - 1;
        const int column = u % job->across, row = u / job->across;
        GradeTile tile{job->scale,
                       job->origin,
                       static_cast<float>(column) * 10.0f * static_cast<float>(Pw),
                       static_cast<float>(row + 1) * 10.0f * static_cast<float>(Ph),
                       CClipRect(Pw * 10 + 3, 3, -3, -Ph * 10 - 3)};
        const int S = theGradingSpace.SizeCount();
        const OutputNests none;
        for (const OutputNest& nest : job->nests ? *job->nests : none) {
            CDrawCutPiece* base = nest.base;
            if (!base)
                continue;
            tile.origin = {job->origin.x - nest.shift.x, job->origin.y - nest.shift.y};
            const bool baseShown = IsPieceSizeShown(base, &theGradingSpace);
            auto drawPiece = [&](CDrawCutPiece* piece, bool labelled) {
                const COLORREF colour = GradePaperColour(piece->m_info.GetColour());
                // What the piece is cut on is printed with 缝边: its seam outline, its one cutting
                // line (a piece sewn on some edges only), or its outline (a piece without seam
                // lines).
                const bool cutOnOutline = piece->CutsOn() == CCutPieceData::CutOn::Outline;
                if (m_anPrintOptions[kOptNet] || (m_anPrintOptions[kOptSeam] && cutOnOutline))
                    DrawGradeEntity(dc, tile, piece->m_pOutline, colour);
                if (piece->m_pInner) {
                    DrawGradeEntity(dc, tile, piece->m_pInner, colour);
                    for (CDrawObj* child : PrintBlockChildren(piece->m_pInner)) {
                        if (!child)
                            continue;
                        if (child->m_dwType & DOT_MARKREGION)
                            DrawGradeRegion(dc, tile, dynamic_cast<CDrawMarkRegion*>(child));
                        else if (child->m_dwType & DOT_POINT)
                            DrawGradePoint(dc, tile, dynamic_cast<CDrawPoint*>(child), colour);
                        else if (child->m_dwType & DOT_TEXT)
                            DrawGradeText(dc, tile, dynamic_cast<CDrawText*>(child), colour);
                    }
                }
                if (m_anPrintOptions[kOptSeam] && !cutOnOutline) {
                    DrawGradeEntity(dc, tile, piece->CuttingOutline(), colour);
                    // Seam lines beside no edge: not cut, but printed.
                    for (CDrawObj* line : piece->UncutSeamLines())
                        DrawGradeEntity(dc, tile, line, colour);
                }
                if (m_anPrintOptions[kOptMarks] && piece->m_pMarks) {
                    DrawGradeEntity(dc, tile, piece->m_pMarks, colour);
                    for (CDrawObj* mark : PrintBlockChildren(piece->m_pMarks)) {
                        if (auto* dim = dynamic_cast<CDrawDimension*>(mark); dim && (mark->m_dwType & DOT_DIMENSION))
                            DrawGradeText(dc, tile, &dim->m_label, colour, TruncToInt(-14 * 2.6));
                        else if (auto* angle = dynamic_cast<CDrawAngleDimension*>(mark);
                                 angle && (mark->m_dwType & DOT_ANGLEDIMENSION))
                            DrawGradeText(dc, tile, &angle->m_label, colour, TruncToInt(-14 * 2.6));
                    }
                }
                if (m_anPrintOptions[kOptMarks])
                    DrawGradeEntity(dc, tile, piece->m_pGrainLine, colour);
                if (labelled) {
                    std::string first, second;
                    GradeLabelLines(piece, &first, &second);
                    DrawGradeLabel(dc, tile, piece, first, second);
                }
            };
            for (size_t k = 0; k < nest.sizes.size(); ++k) {
                CDrawCutPiece* piece = nest.sizes[k].get();
                if (!piece)
                    continue;
                FitPieceNotches(piece, m_anPrintOptions[kOptSeam] != 0);
                if (static_cast<int>(k) < S && !IsBaseSizePiece(piece, &theGradingSpace) &&
                    IsPieceSizeShown(piece, &theGradingSpace))
                    drawPiece(piece, !baseShown);
            }
            if (baseShown)
                drawPiece(base, true);
        }
        std::copy(std::begin(kept), std::end(kept), m_anPrintOptions);

        // The size legend in the page's lower right corner.
        if (S > 0) {
            LOGFONT lf;
            lf.lfHeight = -35;
            CFont font(lf);
            CFont* oldFont = dc->SelectObject(&font);
            int widest = 0, lineHeight = 0;
            for (const PieceSizeRecord& size : theGradingSpace.sizes) {
                const CSize e = dc->GetTextExtent(GbToUtf8(size.Name()));
                widest = std::max(widest, e.cx);
                lineHeight = std::max(lineHeight, e.cy);
            }
            lineHeight = std::max(lineHeight, 1);
            const int w = widest + 52, h = S * (lineHeight + 2);
            const int right = Pw * 10 - 5, bottom = -Ph * 10 + 5;
            const int left = right - w, top = bottom + h;
            dc->SelectObject(&black);
            dc->SelectObject(&HollowBrush);
            dc->Rectangle(left, top, right, bottom);
            dc->SetBkMode(TRANSPARENT);
            for (int k = 0; k < S; ++k) {
                const PieceSizeRecord& size = theGradingSpace.sizes[static_cast<size_t>(k)];
                const COLORREF colour = GetSizeColour(size) & 0xFFFFFF;
                const int y = top - k * (lineHeight + 2);
                dc->FillSolidRect(CRect(left, y, left + 50, y - lineHeight), colour);
                dc->SetTextColor(GradePaperColour(colour));
                dc->TextOut(left + 52, y, GbToUtf8(size.Name()));
            }
            dc->SelectObject(oldFont);
        }
    }
    dc->RestoreDC(saved);
    dc->SelectObject(oldPen);
}

void CDesignView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_nPagesAcross = m_nPagesDown = 0;
    m_ptPrintOrigin = {kNoPrintOrigin, kNoPrintOrigin};
    m_bPrintFit = 0;
}

void CDesignView::ShowPrintedFile(const std::string& text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPrompt(text);
}
