// The pattern view's printing: the page grid of a job, each page's entities mapped and clipped to
// the page, pieces with the parts the print options choose, and the page map.
#include "view/DesignView.h"
#include "view/ViewHelpers.h"

#include "Numeric.h"
#include "PrintPresetDlg.h"
#include "Rgn.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/CommandBar.h"
#include "PrintInfo.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"
#include "drawview/PrintPages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPrintPi = 3.14159265358979323846;
// The face of free texts on paper.
const char* const kPrintTextFace = "方正细等线简体";

// What one job keeps of its pages.
struct DesignPrintJob : CPrintJobData {
    bool oneSheet = false;
    float scale = 0.0f;
    FloatPoint origin{FLT_MAX, FLT_MAX};
    int across = 0;
    int down = 0;
    int pageWidth = 0;  // mm
    int pageHeight = 0; // mm
};

DesignPrintJob* JobOf(CPrintInfo* info)
{
    return info ? dynamic_cast<DesignPrintJob*>(info->m_pJobData.get()) : nullptr;
}

// White does not show on paper.
COLORREF PaperColour(COLORREF c) { return (c & 0xFFFFFF) == 0xFFFFFF ? RGB(0, 0, 0) : c; }

} // namespace

// The mapping of one page of a job.
struct CDesignView::PrintPage {
    float scale;
    FloatPoint origin;
    int dx; // 0.1 mm
    int dy;
    CClipRect clip;

    // Logical X, Y of a model point.
    float X(float x) const { return (x - origin.x) * scale * 10.0f - static_cast<float>(dx); }
    float Y(float y) const { return (y - origin.y) * scale * 10.0f + static_cast<float>(dy); }
};

// ---- Options ----

float CDesignView::PrintScaleForName(const std::string& name) { return CPrintPresetDlg::PrintScaleOf(name); }

void CDesignView::TakePrintPreset(const PrintPresetChoice& choice)
{
    if (choice.oneSheet) {
        PrintOnOneSheet = true;
    } else {
        PrintOnOneSheet = false;
        PrintScale = PrintScaleForName(choice.scaleName);
    }
    PrintSeamLines = choice.seamLines;
    PrintNetOutline = choice.netOutline;
    PrintAnnotations = choice.annotations;
    ShowStyleNo = choice.styleNo;
    ShowPieceName = choice.pieceName;
    ShowMaterial = choice.material;
    ShowSizeName = choice.sizeName;
    ShowPiecesPerSet = choice.piecesPerSet;
}

// ---- The job ----

bool CDesignView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CDesignView::ShowPrintedFile(const std::string& text)
{
    if (CMainFrame* frame = GetMainFrame())
        if (CCommandBar* bar = frame->m_wndCommandBar)
            bar->SetPrompt(text);
}

void CDesignView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    // A job that already has its data (the pages a preview showed, or a job begun again on the
    // printer) keeps its scale and its one-sheet fit; a new job takes the view's options.
    const DesignPrintJob* shown = JobOf(info);
    const bool oneSheet = shown ? shown->oneSheet : PrintOnOneSheet;
    const float scale = shown ? shown->scale : PrintScale;
    auto job = std::make_unique<DesignPrintJob>();
    job->oneSheet = oneSheet;
    const DrawingExtents e =
        MeasureDrawing(GetDocumentData(), DOT_LINEBASE | DOT_BLOCK | DOT_PIECE | DOT_TEXT, PrintAnnotations);
    PrintOrigin = {e.minX, e.maxY};
    job->origin = PrintOrigin;
    job->pageWidth = dc ? dc->GetDeviceCaps(HORZSIZE) : 0;
    job->pageHeight = dc ? dc->GetDeviceCaps(VERTSIZE) : 0;
    PagesAcross = PagesDown = 0;
    unsigned pages = 0;
    job->scale = scale;
    if (e.found && job->pageWidth > 0 && job->pageHeight > 0) {
        const PrintPageLayout layout = LayOutPrintPages(e.maxX - e.minX, e.maxY - e.minY, job->pageWidth,
                                                        job->pageHeight, scale, oneSheet);
        PrintScale = job->scale = layout.scale;
        PagesAcross = layout.across;
        PagesDown = layout.down;
        pages = static_cast<unsigned>(layout.pageCount);
    }
    job->across = PagesAcross;
    job->down = PagesDown;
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

void CDesignView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    CDrawView::OnPrepareDC(dc, info);
    if (!dc || !dc->IsPrinting())
        return;
    const int hs = dc->GetDeviceCaps(HORZSIZE), vs = dc->GetDeviceCaps(VERTSIZE);
    PageClipRect = CClipRect(hs * 10 + 3, -3, 3, -vs * 10 - 3);
}

void CDesignView::OnPrint(CDC* dc, CPrintInfo* info)
{
    const DesignPrintJob* job = JobOf(info);
    if (!dc || !job || job->across == 0 || job->down == 0)
        return;
    const int p = static_cast<int>(info->m_nCurPage);
    const int hs = job->pageWidth, vs = job->pageHeight;
    const CClipRect clip(hs * 10 + 3, -3, 3, -vs * 10 - 3);
    const bool map = job->down >= 2 && info->GetMaxPage() == info->m_nCurPage;
    const int c = map ? 0 : (p - 1) % job->across;
    const int r = map ? job->down : (p - 1) / job->across;
    const PrintPage page{job->scale, job->origin, c * hs * 10, r * vs * 10, clip};
    const int saved = dc->SaveDC();
    PrintEntities(dc, page);
    if (map)
        PrintPageMap(dc, job->across, job->down);
    dc->RestoreDC(saved);
}

void CDesignView::OnEndPrinting(CDC*, CPrintInfo*)
{
    PagesAcross = PagesDown = 0;
    PrintOrigin = {FLT_MAX, FLT_MAX};
    PrintOnOneSheet = false;
    RebuildPrintNotches(true);
}

void CDesignView::RebuildPrintNotches(bool onSeam)
{
    CPatternData* data = GetDocumentData();
    const int n = data ? data->GetObjectCount() : 0;
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = data->GetObjectAt(i);
        if (obj && (obj->m_dwType & DOT_PIECE))
            RebuildPieceNotches(dynamic_cast<CDrawPiece*>(obj), onSeam);
    }
}

PieceDisplayOptions CDesignView::PrintLabelOptions() const
{
    PieceDisplayOptions options;
    options.m_bShowStyleNo = ShowStyleNo;
    options.m_bShowPieceName = ShowPieceName;
    options.m_bShowMaterial = ShowMaterial;
    options.m_bShowSizeName = ShowSizeName;
    options.m_bShowSetCount = ShowPiecesPerSet;
    return options;
}

// ---- One page ----

void CDesignView::PrintEntities(CDC* dc, const PrintPage& page)
{
    CPatternData* data = GetDocumentData();
    const int n = data ? data->GetObjectCount() : 0;
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    auto collect = [&](CDrawObj* obj) {
        records.clear();
        colours.clear();
        weights.clear();
        obj->GetOutputPolyline(records, colours, weights, page.origin.x, page.origin.y, page.scale, page.scale);
        PrintRecords(dc, page, records, colours, weights);
    };
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = data->GetObjectAt(i);
        if (!obj)
            continue;
        const uint32_t type = obj->m_dwType;
        if (type & DOT_TEXT) {
            if (PrintAnnotations)
                if (auto* text = dynamic_cast<CDrawText*>(obj))
                    PrintText(dc, page, text, true);
        } else if (type & DOT_POINT) {
            PrintPoint(dc, page, obj);
        } else if (type & DOT_LINEBASE) {
            collect(obj);
        } else if (type & DOT_BLOCK) {
            if (auto* block = dynamic_cast<CDrawBlock*>(obj))
                for (CDrawObj* child : BlockChildren(block))
                    if (child && (child->m_dwType & DOT_LINEBASE))
                        collect(child);
        } else if (type & DOT_MARKREGION) {
            PrintRegion(dc, page, obj);
        } else if (type & DOT_PIECE) {
            if (auto* piece = dynamic_cast<CDrawPiece*>(obj))
                PrintPieceOnPage(dc, page, piece);
        }
    }
}

void CDesignView::PrintText(CDC* dc, const PrintPage& page, CDrawText* text, bool forceFace)
{
    if (std::abs(text->m_lfFont.lfHeight) <= 4 || text->GetPointCount() < 1)
        return;
    const int escapement = TruncToInt(text->m_fAngle * (-1800.0 / kPrintPi));
    text->m_lfFont.lfEscapement = escapement;
    text->m_lfFont.lfOrientation = escapement;
    LOGFONT lf = text->m_lfFont;
    if (forceFace)
        SetFaceName(lf, Utf8ToGb(kPrintTextFace));
    const int h = TruncToInt(lf.lfHeight * page.scale * 2.6);
    lf.lfHeight = h;
    lf.lfWidth = 0;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF colour =
        (text->m_dwState & DOS_SELECTED) ? RGB(255, 0, 0) : PaperColour(text->m_crTextColor);
    const COLORREF oldColour = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    const float X = page.X(text->GetPointX(0)), Y = page.Y(text->GetPointY(0));
    const double a = text->m_fAngle;
    std::string all = text->m_strText;
    size_t start = 0;
    for (int line = 0; start <= all.size(); ++line) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string part = all.substr(start, end - start);
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        dc->TextOut(TruncToInt(X - line * h * std::sin(a)), TruncToInt(Y + line * h * std::cos(a)), GbToUtf8(part));
        start = end + 1;
    }
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

void CDesignView::PrintPoint(CDC* dc, const PrintPage& page, CDrawObj* obj)
{
    auto* point = dynamic_cast<CDrawPoint*>(obj);
    if (!point || point->GetPointCount() < 1)
        return;
    float s = 14.0f * page.scale;
    if (page.scale - 0.2f < 0.01f)
        s *= 2.0f;
    const COLORREF colour = PaperColour(point->m_crColor);
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    const float X = page.X(point->GetPointX(0)), Y = page.Y(point->GetPointY(0));
    if (point->m_nDotShape == 3) {
        const float c = std::cos(point->m_fAngle), sn = std::sin(point->m_fAngle);
        dc->MoveTo(TruncToInt(X - s * c), TruncToInt(Y - s * sn));
        dc->LineTo(TruncToInt(X + s * c), TruncToInt(Y + s * sn));
    } else if (point->m_nDotShape != 4) {
        DrawPointMark(dc, FloatPoint{X, Y}, point, colour, s / 3.3f);
    }
    dc->SelectObject(oldPen);
}

void CDesignView::PrintRegion(CDC* dc, const PrintPage& page, CDrawObj* obj)
{
    auto* region = dynamic_cast<CDrawMarkRegion*>(obj);
    if (!region || region->GetPointCount() < 3)
        return;
    std::vector<CPoint> pts;
    pts.reserve(static_cast<size_t>(region->GetPointCount()));
    for (int i = 0; i < region->GetPointCount(); ++i)
        pts.push_back({TruncToInt(page.X(region->GetPointX(i))), TruncToInt(page.Y(region->GetPointY(i)))});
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

void CDesignView::PrintRecords(CDC* dc, const PrintPage& page, const std::vector<CPoint>& records,
                               const std::vector<COLORREF>& colours, const std::vector<int>& weights)
{
    size_t at = 0;
    for (size_t r = 0; at < records.size() && r < colours.size(); ++r) {
        const int count = records[at].x;
        if (count < 0 || static_cast<size_t>(count) > records.size() - at - 1)
            return;
        CPen pen(PS_SOLID, r < weights.size() ? weights[r] : 1, PaperColour(colours[r]));
        CPen* oldPen = dc->SelectObject(&pen);
        for (int i = 1; i < count; ++i) {
            CPoint a = records[at + static_cast<size_t>(i)], b = records[at + static_cast<size_t>(i) + 1];
            a.x -= page.dx;
            b.x -= page.dx;
            a.y += page.dy;
            b.y += page.dy;
            if (page.clip.ClipSegment(&a, &b)) {
                dc->MoveTo(a);
                dc->LineTo(b);
            }
        }
        dc->SelectObject(oldPen);
        at += static_cast<size_t>(count) + 1;
    }
}

void CDesignView::PrintPieceOnPage(CDC* dc, const PrintPage& page, CDrawPiece* piece)
{
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    auto collect = [&](CDrawObj* obj) {
        if (obj)
            obj->GetOutputPolyline(records, colours, weights, page.origin.x, page.origin.y, page.scale, page.scale);
    };

    // Notches on the seam line, or on the net outline when the seam is left off.
    RebuildPieceNotches(piece, PrintSeamLines);

    // The outline: with its round corners when it has them, whatever 净边 says.
    if (std::unique_ptr<CDrawFill> withCorners{piece->MakeOutlineWithCorners()})
        collect(withCorners.get());
    else if (PrintNetOutline)
        collect(piece->m_pOutline);

    if (piece->m_pInner) {
        collect(piece->m_pInner);
        for (CDrawObj* child : BlockChildren(piece->m_pInner)) {
            if (!child)
                continue;
            const uint32_t type = child->m_dwType;
            if (type & DOT_MARKREGION) {
                PrintRegion(dc, page, child);
            } else if (type & DOT_POINT) {
                PrintPoint(dc, page, child);
            } else if (type & DOT_BLOCK) {
                if (auto* block = dynamic_cast<CDrawBlock*>(child)) {
                    std::vector<CPoint> r;
                    std::vector<COLORREF> c;
                    std::vector<int> w;
                    for (CDrawObj* inner : BlockChildren(block))
                        if (inner && (inner->m_dwType & DOT_LINEBASE)) {
                            r.clear();
                            c.clear();
                            w.clear();
                            inner->GetOutputPolyline(r, c, w, page.origin.x, page.origin.y, page.scale, page.scale);
                            PrintRecords(dc, page, r, c, w);
                        }
                }
            } else if (type & DOT_TEXT) {
                if (auto* text = dynamic_cast<CDrawText*>(child))
                    PrintText(dc, page, text, false);
            }
        }
    }

    if (PrintSeamLines)
        collect(piece->m_pSeamOutline);

    if (PrintAnnotations && piece->m_pMarks) {
        collect(piece->m_pMarks);
        for (CDrawObj* mark : BlockChildren(piece->m_pMarks)) {
            CDrawText* label = nullptr;
            if (auto* dim = dynamic_cast<CDrawDimension*>(mark); dim && (mark->m_dwType & DOT_DIMENSION))
                label = &dim->m_label;
            else if (auto* angle = dynamic_cast<CDrawAngleDimension*>(mark); angle && (mark->m_dwType & DOT_ANGLEDIMENSION))
                label = &angle->m_label;
            if (!label || std::abs(label->m_lfFont.lfHeight) <= 4 || label->GetPointCount() < 1)
                continue;
            const int escapement = TruncToInt(label->m_fAngle * (-1800.0 / kPrintPi));
            label->m_lfFont.lfEscapement = escapement;
            label->m_lfFont.lfOrientation = escapement;
            LOGFONT lf = label->m_lfFont;
            lf.lfHeight = TruncToInt(lf.lfHeight * 2.6);
            lf.lfWidth = 0;
            CFont font(lf);
            CFont* oldFont = dc->SelectObject(&font);
            const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
            dc->TextOut(TruncToInt(page.X(label->GetPointX(0))), TruncToInt(page.Y(label->GetPointY(0))),
                        GbToUtf8(label->m_strText));
            dc->SetTextColor(oldColour);
            dc->SelectObject(oldFont);
        }
    }

    if (PrintAnnotations && piece->m_pGrainLine) {
        collect(piece->m_pGrainLine);
        if (!piece->LabelText().empty())
            PrintGrainLabel(dc, page, piece);
    }

    PrintRecords(dc, page, records, colours, weights);
}

void CDesignView::PrintGrainLabel(CDC* dc, const PrintPage& page, CDrawPiece* piece)
{
    CDrawGrainLine* grain = piece->m_pGrainLine;
    if (grain->GetPointCount() < 2)
        return;
    const float x0 = grain->GetPointX(0), y0 = grain->GetPointY(0);
    const float x1 = grain->GetPointX(1), y1 = grain->GetPointY(1);
    const double p0x = page.X(x0), p0y = page.Y(y0), p1x = page.X(x1), p1y = page.Y(y1);
    const double mx = (p0x + p1x) / 2.0, my = (p0y + p1y) / 2.0;
    double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return;
    if (dx < 0.0) {
        dx = -dx;
        dy = -dy;
    }
    const double ux = dx / length, uy = dy / length;
    // The label reads along the line from left to right, never upside down.
    int escapement = TruncToInt(-std::atan2(dy, dx) * 1800.0 / kPrintPi);
    while (escapement > 900)
        escapement -= 1800;
    while (escapement < -900)
        escapement += 1800;
    grain->m_logFont.lfEscapement = escapement;
    grain->m_logFont.lfOrientation = escapement;
    grain->m_logFont.lfHeight = -60;

    std::string first, second;
    piece->GetLabelLines(PrintLabelOptions(), &first, &second);
    first = GbToUtf8(first);
    second = GbToUtf8(second);

    CFont font(grain->m_logFont);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 255));
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    const CSize e1 = dc->GetTextExtent(first);
    const CSize e2 = dc->GetTextExtent(second);
    dc->TextOut(TruncToInt(mx - ux * e1.cx / 2.0 - uy * e1.cy), TruncToInt(my - uy * e1.cx / 2.0 + ux * e1.cy), first);
    dc->TextOut(TruncToInt(mx - ux * e2.cx / 2.0), TruncToInt(my - uy * e2.cx / 2.0), second);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

void CDesignView::PrintPageMap(CDC* dc, int across, int down)
{
    LOGFONT lf;
    lf.lfHeight = 50;
    lf.lfUnderline = 1;
    lf.lfOutPrecision = 4;
    lf.lfClipPrecision = 1;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    dc->TextOut(0, 0, "输出各页与整图位置关系如下(Please refer to the following sequence and direction)：");
    for (const PageMapCell& cell : PageMapCells(across, down))
        dc->TextOut(cell.x, cell.y, std::to_string(cell.page));
    dc->SelectObject(oldFont);
}
