// The text, fill, frame and bitmap calls of CDC and their records in CRecordingDC.
#include "Bitmap.h"
#include "DC.h"
#include "Numeric.h"
#include "SysColor.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Character height of a LOGFONT for the fixed metrics.
int FixedHeight(const LOGFONT& lf)
{
    const int64_t h = lf.lfHeight < 0 ? -static_cast<int64_t>(lf.lfHeight) : lf.lfHeight;
    return h > 0 ? ClampToInt(h) : 16;
}

int FixedAverageWidth(const LOGFONT& lf)
{
    return lf.lfWidth > 0 ? lf.lfWidth : ClampToInt((static_cast<int64_t>(FixedHeight(lf)) + 1) / 2);
}

// Cells of a UTF-8 text for the fixed metrics: one per ASCII character, two for any other.
int FixedCells(const std::string& text)
{
    int cells = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            ++cells;
        else if ((c & 0xC0) != 0x80)
            cells += 2;
    }
    return cells;
}

// The common part of two rectangles; empty (all 0) when they do not meet.
CRect Intersect(const CRect& a, const CRect& b)
{
    const CRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    return r.IsRectEmpty() ? CRect{} : r;
}

} // namespace

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_pFont;
    m_pFont = font && font->IsCreated() ? font : &m_stockFont;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF old = m_crText;
    m_crText = color;
    return old;
}

bool CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return false;
    const LOGFONT& lf = m_pFont->LogFont();
    const int h = FixedHeight(lf);
    tm->tmHeight = h;
    tm->tmDescent = h / 5;
    tm->tmAscent = h - tm->tmDescent;
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = FixedAverageWidth(lf);
    tm->tmMaxCharWidth = ClampToInt(2 * static_cast<int64_t>(tm->tmAveCharWidth));
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    return true;
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    const LOGFONT& lf = m_pFont->LogFont();
    return {ClampToInt(static_cast<int64_t>(FixedCells(text)) * FixedAverageWidth(lf)), FixedHeight(lf)};
}

bool CDC::GetCharABCWidths(const std::string& utf8Char, ABC* abc) const
{
    if (!abc)
        return false;
    abc->abcA = 0;
    abc->abcB = static_cast<uint32_t>(std::max(0, GetTextExtent(utf8Char).cx));
    abc->abcC = 0;
    return true;
}

bool CDC::GetGlyphOutline(const std::string& utf8Char, const MAT2& transform, GLYPHMETRICS* metrics,
                          std::vector<TTPOLYGON>* polygons, std::string* error) const
{
    return ::GetGlyphOutline(m_pFont->LogFont(), utf8Char, transform, metrics, polygons, error);
}

int CDC::DrawText(const std::string& text, CRect* rect, unsigned format)
{
    if (!rect)
        return 0;
    // Lines of the text (one with DT_SINGLELINE); the widest sets the extent.
    int lines = 1;
    int widest = 0;
    if (format & DT_SINGLELINE) {
        widest = GetTextExtent(text).cx;
    } else {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('\n', start);
            widest = std::max(widest, GetTextExtent(text.substr(start, end - start)).cx);
            if (end == std::string::npos)
                break;
            ++lines;
            start = end + 1;
        }
    }
    const int height = lines * GetTextExtent(std::string()).cy;
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
    }
    return height;
}

bool CDC::TextOut(int, int, const std::string&)
{
    return true;
}

void CDC::FillSolidRect(const CRect&, COLORREF)
{
}

bool CDC::DrawBitmap(const CRect&, const CBitmap& bitmap, const CRect&)
{
    return bitmap.IsCreated();
}

bool CDC::BitBlt(int, int, int, int, CDC*, int, int, unsigned)
{
    return false;
}

CRect CDC::DeviceBounds() const
{
    return {-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
}

bool CDC::GetClipBox(CRect* rect) const
{
    if (!rect)
        return false;
    CRect box = DeviceBounds();
    if (m_bClipped)
        box = Intersect(box, m_rcClip);
    DPtoLP(&box);
    box.NormalizeRect();
    *rect = box;
    return true;
}

bool CDC::IntersectClipRect(const CRect& rect)
{
    CRect device = rect;
    LPtoDP(&device);
    device.NormalizeRect();
    if (m_bClipped)
        device = Intersect(device, m_rcClip);
    m_bClipped = true;
    m_rcClip = device;
    return true;
}

bool CDC::DrawEdge(CRect* rect, unsigned edge, unsigned flags)
{
    if (!rect)
        return false;
    CRect r = *rect;
    CPen* oldPen = m_pPen;
    // One line of the frame: the top and left sides in one colour, the bottom and right in the
    // other, then the rectangle shrinks by a pixel.
    auto line = [&](COLORREF topLeft, COLORREF bottomRight) {
        CPen tl(PS_SOLID, 0, topLeft), br(PS_SOLID, 0, bottomRight);
        SelectObject(&br);
        if (flags & BF_BOTTOM) {
            MoveTo(r.left, r.bottom - 1);
            LineTo(r.right, r.bottom - 1);
        }
        if (flags & BF_RIGHT) {
            MoveTo(r.right - 1, r.top);
            LineTo(r.right - 1, r.bottom);
        }
        SelectObject(&tl);
        if (flags & BF_TOP) {
            MoveTo(r.left, r.top);
            LineTo(r.right - 1, r.top);
        }
        if (flags & BF_LEFT) {
            MoveTo(r.left, r.top);
            LineTo(r.left, r.bottom - 1);
        }
        SelectObject(oldPen);
        if (flags & BF_LEFT)
            ++r.left;
        if (flags & BF_TOP)
            ++r.top;
        if (flags & BF_RIGHT)
            --r.right;
        if (flags & BF_BOTTOM)
            --r.bottom;
    };
    if (edge & BDR_RAISEDOUTER)
        line(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
        line(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    if (edge & BDR_RAISEDINNER)
        line(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
    else if (edge & BDR_SUNKENINNER)
        line(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    if (flags & BF_ADJUST)
        *rect = r;
    return true;
}

bool CDC::DrawFrameControl(CRect* rect, unsigned type, unsigned state)
{
    if (!rect || type != DFC_BUTTON)
        return false;
    CRect r = *rect;
    if (state & DFCS_BUTTONPUSH) {
        FillSolidRect(r, GetSysColor(COLOR_3DFACE));
        DrawEdge(&r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return true;
    }
    // Check boxes and radio buttons: a square of at most 13 pixels centred in the rectangle.
    const int side = std::min({r.Width(), r.Height(), 13});
    if (side < 4)
        return true;
    CRect box{r.left + (r.Width() - side) / 2, r.top + (r.Height() - side) / 2, 0, 0};
    box.right = box.left + side;
    box.bottom = box.top + side;
    const COLORREF mark = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_3DSHADOW) : RGB(0, 0, 0);
    CPen* oldPen = m_pPen;
    CBrush* oldBrush = m_pBrush;
    if (state & DFCS_BUTTONRADIO) {
        CPen outline(PS_SOLID, 0, GetSysColor(COLOR_3DSHADOW));
        CBrush white(RGB(255, 255, 255));
        SelectObject(&outline);
        SelectObject(&white);
        Ellipse(box.left, box.top, box.right, box.bottom);
        if (state & DFCS_CHECKED) {
            CPen dotPen(PS_SOLID, 0, mark);
            CBrush dot(mark);
            SelectObject(&dotPen);
            SelectObject(&dot);
            const int inset = side / 3;
            Ellipse(box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
        }
    } else {
        FillSolidRect(box, RGB(255, 255, 255));
        CRect frame = box;
        DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);
        if (state & DFCS_CHECKED) {
            // A tick three pixels thick from the left middle down and up to the top right.
            CPen tick(PS_SOLID, 0, mark);
            SelectObject(&tick);
            const int x0 = box.left + side / 4, y0 = box.top + side / 2 - 1;
            const int x1 = box.left + side / 2 - 1, y1 = box.bottom - side / 4 - 1;
            const int x2 = box.right - side / 4, y2 = box.top + side / 4;
            for (int d = 0; d < 3; ++d) {
                MoveTo(x0, y0 + d);
                LineTo(x1, y1 + d);
                LineTo(x2 + 1, y2 + d - 1);
            }
        }
    }
    SelectObject(oldPen);
    SelectObject(oldBrush);
    return true;
}

int CDC::GetDeviceCaps(int index) const
{
    const CRect bounds = DeviceBounds();
    const int widthPx = std::max(0, bounds.right - bounds.left);
    const int heightPx = std::max(0, bounds.bottom - bounds.top);
    switch (index) {
    case HORZSIZE: return m_nPageWidthMM > 0 ? m_nPageWidthMM : static_cast<int>(widthPx * 25.4 / m_nDpiX);
    case VERTSIZE: return m_nPageHeightMM > 0 ? m_nPageHeightMM : static_cast<int>(heightPx * 25.4 / m_nDpiY);
    case HORZRES: return widthPx;
    case VERTRES: return heightPx;
    case LOGPIXELSX: return m_nDpiX;
    case LOGPIXELSY: return m_nDpiY;
    default: return 0;
    }
}
