#include "drawview/PrintPages.h"

#include "DC.h"
#include "Numeric.h"
#include "TextCodec.h"

#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void GrowExtents(const CDrawObj* obj, float& minX, float& minY, float& maxX, float& maxY)
{
    const CDrawRect b = obj->GetBounds();
    minX = std::min({minX, b.GetPointX(0), b.GetPointX(1)});
    maxX = std::max({maxX, b.GetPointX(0), b.GetPointX(1)});
    minY = std::min({minY, b.GetPointY(0), b.GetPointY(1)});
    maxY = std::max({maxY, b.GetPointY(0), b.GetPointY(1)});
}

// A typed page number: a whole decimal number, blanks around it allowed; false for anything else.
bool ReadPrintPageNumber(const std::string& text, int64_t* page)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const size_t last = text.find_last_not_of(" \t");
    const std::string digits = text.substr(first, last - first + 1);
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *page = std::strtoll(digits.c_str(), nullptr, 10);
    return true;
}

} // namespace

DrawingExtents MeasureDrawing(CPatternData* data, uint32_t kinds, bool pieceMarks)
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const int n = data ? data->GetObjectCount() : 0;
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = data->GetObjectAt(i);
        if (!obj)
            continue;
        const uint32_t type = obj->m_dwType;
        if (type & kinds)
            GrowExtents(obj, minX, minY, maxX, maxY);
        if ((type & DOT_PIECE) && pieceMarks) {
            auto* piece = dynamic_cast<CDrawPiece*>(obj);
            if (piece && piece->m_pMarks)
                for (CDrawObj* mark : PrintBlockChildren(piece->m_pMarks))
                    if (mark && (mark->m_dwType & DOT_LINEBASE))
                        GrowExtents(mark, minX, minY, maxX, maxY);
        }
    }
    DrawingExtents out;
    out.found = minX != FLT_MAX && minY != FLT_MAX;
    out.minX = minX;
    out.minY = minY;
    out.maxX = maxX;
    out.maxY = maxY;
    return out;
}

void RebuildPieceNotches(CDrawPiece* piece, bool onSeam)
{
    if (!piece || !piece->m_pOutline)
        return;
    for (CDrawObj* element : piece->m_pOutline->GetChildren()) {
        if (!element)
            continue;
        auto* notches = dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(element, PRT_NOTCH));
        CDrawObj* seam = piece->GetSeamLine(element);
        if (!notches || !seam)
            continue;
        if (onSeam) {
            notches->BuildMarks(element, seam);
        } else {
            notches->m_pCutEdge = nullptr;
            notches->BuildMarks(element, nullptr);
        }
    }
}

PrintPageLayout LayOutPrintPages(float w, float h, int pageWidth, int pageHeight, float scale, bool oneSheet)
{
    PrintPageLayout out;
    const float hs = static_cast<float>(pageWidth), vs = static_cast<float>(pageHeight);
    if (oneSheet) {
        // A drawing without width or height fits at any scale along that axis.
        float fit = 1.0f;
        if (w > 0.0f)
            fit = std::min(fit, hs / w);
        if (h > 0.0f)
            fit = std::min(fit, vs / h);
        scale = fit;
    } else {
        const float kept[] = {0.23f, 0.196f, 0.158f};
        if (std::none_of(std::begin(kept), std::end(kept), [&](float s) { return std::fabs(scale - s) < 0.001f; }))
            scale = 0.196f;
    }
    out.scale = scale;
    if (pageWidth <= 0 || pageHeight <= 0)
        return out;
    // A drawing far beyond any paper (a damaged file's coordinates) gives the most pages an int
    // holds, not an overflow.
    out.across = TruncToInt((w * scale - 1.0f) / hs + 1.0f);
    out.down = TruncToInt((h * scale - 1.0f) / vs + 1.0f);
    // A drawing of only level (or only upright) lines, or one under a millimetre of paper across,
    // still takes its one row or column of pages.
    if (w >= 0.0f)
        out.across = std::max(out.across, 1);
    if (h >= 0.0f)
        out.down = std::max(out.down, 1);
    if (out.across <= 0 || out.down <= 0) {
        out.across = std::max(out.across, 0);
        out.down = std::max(out.down, 0);
        return out;
    }
    const int64_t count = static_cast<int64_t>(out.across) * out.down + (out.down >= 2 ? 1 : 0);
    out.pageCount = static_cast<int>(std::min<int64_t>(count, INT_MAX));
    return out;
}

std::vector<PageMapCell> PageMapCells(int across, int down)
{
    std::vector<PageMapCell> cells;
    for (int i = 1; i <= down; ++i)
        for (int j = 1; j <= across; ++j)
            cells.push_back({(down - i) * across + j, 150 + (j - 1) * 100, -150 - (i - 1) * 100});
    return cells;
}

void DrawOutputRecords(CDC* dc, const std::vector<CPoint>& records, int dx, int dy, const CClipRect& clip)
{
    if (!dc)
        return;
    size_t at = 0;
    while (at < records.size()) {
        const int count = records[at].x;
        if (count < 0 || static_cast<size_t>(count) > records.size() - at - 1)
            break;
        for (int i = 1; i < count; ++i) {
            CPoint a = records[at + static_cast<size_t>(i)], b = records[at + static_cast<size_t>(i) + 1];
            a.x += dx;
            b.x += dx;
            a.y += dy;
            b.y += dy;
            if (clip.ClipSegment(&a, &b)) {
                dc->MoveTo(a);
                dc->LineTo(b);
            }
        }
        at += static_cast<size_t>(count) + 1;
    }
}

void PrintGrainLabelLines(CDC* dc, const CDrawGrainLine* grain, double mx, double my, const std::string& first,
                          const std::string& second, int height, bool firstLineAbove)
{
    if (!dc || !grain || grain->GetPointCount() < 2)
        return;
    double dx = grain->GetPointX(1) - grain->GetPointX(0), dy = grain->GetPointY(1) - grain->GetPointY(0);
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return;
    if (dx < 0.0) {
        dx = -dx;
        dy = -dy;
    }
    const double ux = dx / length, uy = dy / length;
    int escapement = TruncToInt(std::atan2(dy, dx) * 1800.0 / 3.14159265358979323846);
    while (escapement > 900)
        escapement -= 1800;
    while (escapement < -900)
        escapement += 1800;
    LOGFONT lf = grain->m_logFont;
    lf.lfHeight = -height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 255));
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    const std::string a = GbToUtf8(first), b = GbToUtf8(second);
    const CSize e1 = dc->GetTextExtent(a), e2 = dc->GetTextExtent(b);
    if (firstLineAbove) {
        // One line height across the grain line, to the side the text's tops face.
        mx -= uy * e1.cy;
        my += ux * e1.cy;
    }
    dc->TextOut(TruncToInt(mx - ux * e1.cx / 2.0), TruncToInt(my - uy * e1.cx / 2.0), a);
    dc->TextOut(TruncToInt(mx - ux * e2.cx / 2.0 + uy * e1.cy), TruncToInt(my - uy * e2.cx / 2.0 - ux * e1.cy), b);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

bool ReadPlotPageRange(const std::string& from, const std::string& to, int64_t pages, int64_t* first, int64_t* last)
{
    int64_t a = 0, b = 0;
    if (!ReadPrintPageNumber(from, &a) || !ReadPrintPageNumber(to, &b) || a < 1 || b < 1 || a > pages || b > pages)
        return false;
    *first = a;
    *last = b;
    return true;
}

std::string PlotPageRangeError(int64_t pages)
{
    char text[128];
    std::snprintf(text, sizeof text, "页码范围无效，请输入 1 到 %lld 之间的页码!", static_cast<long long>(pages));
    return text;
}
