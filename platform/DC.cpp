#include "DC.h"

#include "Bitmap.h"
#include "Numeric.h"
#include "Rgn.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// a / b rounded half away from zero (b > 0).
int64_t RoundDiv(int64_t a, int64_t b)
{
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

bool In16(int v) { return v >= -32768 && v <= 32767; }

// Tenths of a millimetre per inch.
constexpr int64_t kLoMetricPerInch = 254;

} // namespace

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t d = denominator;
    if (d < 0) {
        d = -d;
        product = -product;
    }
    const int64_t result = RoundDiv(product, d);
    if (result > INT_MAX || result < INT_MIN)
        return -1;
    return static_cast<int>(result);
}

CDC::CDC() : m_stockPen(PS_SOLID, 0, RGB(0, 0, 0)), m_stockBrush(RGB(255, 255, 255))
{
    m_pPen = &m_stockPen;
    m_pBrush = &m_stockBrush;
    LOGFONT lf;
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    m_stockFont.CreateFontIndirect(&lf);
    m_pFont = &m_stockFont;
}

CDC::~CDC() = default;

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_pPen;
    m_pPen = pen ? pen : &m_stockPen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_pBrush;
    m_pBrush = brush ? brush : &m_stockBrush;
    return old;
}

int CDC::SetROP2(int rop)
{
    int old = m_nRop;
    m_nRop = rop;
    return old;
}

// ---- Mapping mode ----

int CDC::SetMapMode(int mode)
{
    if (mode != MM_TEXT && mode != MM_LOMETRIC)
        return 0;
    int old = m_nMapMode;
    m_nMapMode = mode;
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old = m_ptWindowOrg;
    m_ptWindowOrg = {x, y};
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_ptViewportOrg;
    m_ptViewportOrg = {x, y};
    return old;
}

void CDC::SetResolution(int dpiX, int dpiY)
{
    if (dpiX < 1 || dpiY < 1)
        return;
    m_nDpiX = dpiX;
    m_nDpiY = dpiY;
}

void CDC::LPtoDP(CPoint* points, int count) const
{
    if (!points)
        return;
    // The state is read once: the points written cannot be any of it.
    const int64_t windowX = m_ptWindowOrg.x, windowY = m_ptWindowOrg.y;
    const int64_t viewportX = m_ptViewportOrg.x, viewportY = m_ptViewportOrg.y;
    const int64_t dpiX = m_nDpiX, dpiY = m_nDpiY;
    if (m_nMapMode != MM_LOMETRIC) {
        for (int i = 0; i < count; ++i)
            points[i] = {ClampToInt(static_cast<int64_t>(points[i].x) - windowX + viewportX),
                         ClampToInt(static_cast<int64_t>(points[i].y) - windowY + viewportY)};
        return;
    }
    // The painter converts every point it draws: the rounded division by the constant is made
    // on the magnitude, which needs no correction for the sign.
    auto roundDiv = [](int64_t a) {
        const uint64_t magnitude = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
        const int64_t q = static_cast<int64_t>((magnitude + kLoMetricPerInch / 2) / kLoMetricPerInch);
        return a < 0 ? -q : q;
    };
    for (int i = 0; i < count; ++i) {
        const int64_t lx = static_cast<int64_t>(points[i].x) - windowX;
        const int64_t ly = static_cast<int64_t>(points[i].y) - windowY;
        points[i] = {ClampToInt(roundDiv(lx * dpiX) + viewportX), ClampToInt(viewportY - roundDiv(ly * dpiY))};
    }
}

void CDC::DPtoLP(CPoint* points, int count) const
{
    if (!points)
        return;
    for (int i = 0; i < count; ++i) {
        const int64_t dx = static_cast<int64_t>(points[i].x) - m_ptViewportOrg.x;
        const int64_t dy = static_cast<int64_t>(points[i].y) - m_ptViewportOrg.y;
        int64_t lx = dx;
        int64_t ly = dy;
        if (m_nMapMode == MM_LOMETRIC) {
            lx = RoundDiv(dx * kLoMetricPerInch, m_nDpiX);
            ly = -RoundDiv(dy * kLoMetricPerInch, m_nDpiY);
        }
        points[i] = {ClampToInt(lx + m_ptWindowOrg.x), ClampToInt(ly + m_ptWindowOrg.y)};
    }
}

void CDC::LPtoDP(CRect* rect) const
{
    if (!rect)
        return;
    CPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(p, 2);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDC::DPtoLP(CRect* rect) const
{
    if (!rect)
        return;
    CPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    DPtoLP(p, 2);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDC::LPtoDP(CSize* size) const
{
    if (!size || m_nMapMode != MM_LOMETRIC)
        return;
    size->cx = ClampToInt(RoundDiv(static_cast<int64_t>(size->cx) * m_nDpiX, kLoMetricPerInch));
    size->cy = ClampToInt(RoundDiv(static_cast<int64_t>(size->cy) * m_nDpiY, kLoMetricPerInch));
}

void CDC::DPtoLP(CSize* size) const
{
    if (!size || m_nMapMode != MM_LOMETRIC)
        return;
    size->cx = ClampToInt(RoundDiv(static_cast<int64_t>(size->cx) * kLoMetricPerInch, m_nDpiX));
    size->cy = ClampToInt(RoundDiv(static_cast<int64_t>(size->cy) * kLoMetricPerInch, m_nDpiY));
}

// ---- Background ----

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    int old = m_nBkMode;
    m_nBkMode = mode;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    COLORREF old = m_crBk;
    m_crBk = color;
    return old;
}

// ---- Drawing ----

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old = m_ptCurrent;
    m_ptCurrent = {x, y};
    return old;
}

bool CDC::LineTo(int x, int y)
{
    DrawLine(m_ptCurrent, {x, y});
    m_ptCurrent = {x, y};
    return true;
}

bool CDC::Polyline(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    DrawPolyline(points, count);
    return true;
}

bool CDC::Polygon(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    DrawPolygon(points, count);
    return true;
}

bool CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    DrawRectangle(x1, y1, x2, y2);
    return true;
}

bool CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!In16(x1) || !In16(y1) || !In16(x2) || !In16(y2))
        return false;
    DrawEllipse(x1, y1, x2, y2);
    return true;
}

bool CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    for (int v : {x1, y1, x2, y2, x3, y3, x4, y4})
        if (!In16(v))
            return false;
    DrawArc({x1, y1, x2, y2}, {x3, y3}, {x4, y4});
    return true;
}

bool CDC::PolyBezier(const CPoint* points, int count)
{
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return false;
    for (int i = 0; i < count; ++i)
        if (!In16(points[i].x) || !In16(points[i].y))
            return false;
    DrawBezier(points, count);
    return true;
}

bool CDC::RoundRect(int x1, int y1, int x2, int y2, int width, int height)
{
    if (!In16(x1) || !In16(y1) || !In16(x2) || !In16(y2))
        return false;
    DrawRoundRect({x1, y1, x2, y2}, width, height);
    return true;
}

bool CDC::PaintRgn(const CRgn* rgn)
{
    if (!rgn || rgn->IsEmpty())
        return false;
    FillRegion(*rgn);
    return true;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    DrawPixel(x, y, color);
    return color;
}

int CDC::SaveDC()
{
    m_saved.push_back({m_pPen, m_pBrush, m_nRop, m_ptCurrent, m_nMapMode, m_ptWindowOrg, m_ptViewportOrg, m_nBkMode,
                       m_crBk, m_pFont, m_crText, m_bClipped, m_rcClip});
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    if (saved < 0)
        saved = static_cast<int>(m_saved.size()) + 1 + saved;
    if (saved < 1 || saved > static_cast<int>(m_saved.size()))
        return false;
    State s = m_saved[saved - 1];
    m_saved.resize(saved - 1);
    m_pPen = s.pen;
    m_pBrush = s.brush;
    m_nRop = s.rop;
    m_ptCurrent = s.current;
    m_nMapMode = s.mapMode;
    m_ptWindowOrg = s.windowOrg;
    m_ptViewportOrg = s.viewportOrg;
    m_nBkMode = s.bkMode;
    m_crBk = s.bkColor;
    m_pFont = s.font;
    m_crText = s.textColor;
    m_bClipped = s.clipped;
    m_rcClip = s.clip;
    return true;
}

void CDC::DrawLine(CPoint, CPoint) {}
void CDC::DrawPolyline(const CPoint*, int) {}
void CDC::DrawPolygon(const CPoint*, int) {}
void CDC::DrawRectangle(int, int, int, int) {}
void CDC::DrawEllipse(int, int, int, int) {}
void CDC::DrawPixel(int, int, COLORREF) {}
void CDC::DrawArc(const CRect&, CPoint, CPoint) {}
void CDC::DrawBezier(const CPoint*, int) {}
void CDC::DrawRoundRect(const CRect&, int, int) {}
void CDC::FillRegion(const CRgn&) {}

// ---------------------------------------------------------------------------------------------

std::string ColorToString(COLORREF c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

namespace {

std::string PointsText(const CPoint* points, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += ' ';
        s += std::to_string(points[i].x) + "," + std::to_string(points[i].y);
    }
    return s;
}

std::string Args(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) {
        if (!s.empty())
            s += ',';
        s += std::to_string(v);
    }
    return s;
}

} // namespace

CPen* CRecordingDC::SelectObject(CPen* pen)
{
    CPen* old = CDC::SelectObject(pen);
    m_calls.push_back("Pen(" + Args({m_pPen->m_nStyle, m_pPen->m_nWidth}) + "," + ColorToString(m_pPen->m_crColor) + ")");
    return old;
}

CBrush* CRecordingDC::SelectObject(CBrush* brush)
{
    CBrush* old = CDC::SelectObject(brush);
    std::string kind = m_pBrush->m_kind == CBrush::Solid   ? "solid"
                       : m_pBrush->m_kind == CBrush::Hollow ? "hollow"
                                                            : "hatch" + std::to_string(m_pBrush->m_nHatch);
    m_calls.push_back("Brush(" + kind + "," + ColorToString(m_pBrush->m_crColor) + ")");
    return old;
}

int CRecordingDC::SetROP2(int rop)
{
    m_calls.push_back("ROP2(" + std::to_string(rop) + ")");
    return CDC::SetROP2(rop);
}

int CRecordingDC::SetMapMode(int mode)
{
    int old = CDC::SetMapMode(mode);
    if (old)
        m_calls.push_back("MapMode(" + std::to_string(mode) + ")");
    return old;
}

CPoint CRecordingDC::SetWindowOrg(int x, int y)
{
    m_calls.push_back("WindowOrg(" + Args({x, y}) + ")");
    return CDC::SetWindowOrg(x, y);
}

CPoint CRecordingDC::SetViewportOrg(int x, int y)
{
    m_calls.push_back("ViewportOrg(" + Args({x, y}) + ")");
    return CDC::SetViewportOrg(x, y);
}

int CRecordingDC::SetBkMode(int mode)
{
    int old = CDC::SetBkMode(mode);
    if (old)
        m_calls.push_back("BkMode(" + std::to_string(mode) + ")");
    return old;
}

COLORREF CRecordingDC::SetBkColor(COLORREF color)
{
    m_calls.push_back("BkColor(" + ColorToString(color) + ")");
    return CDC::SetBkColor(color);
}

CPoint CRecordingDC::MoveTo(int x, int y)
{
    m_calls.push_back("MoveTo(" + Args({x, y}) + ")");
    return CDC::MoveTo(x, y);
}

void CRecordingDC::DrawLine(CPoint, CPoint to) { m_calls.push_back("LineTo(" + Args({to.x, to.y}) + ")"); }

void CRecordingDC::DrawPolyline(const CPoint* points, int count)
{
    m_calls.push_back("Polyline(" + PointsText(points, count) + ")");
}

void CRecordingDC::DrawPolygon(const CPoint* points, int count)
{
    m_calls.push_back("Polygon(" + PointsText(points, count) + ")");
}

void CRecordingDC::DrawRectangle(int x1, int y1, int x2, int y2)
{
    m_calls.push_back("Rectangle(" + Args({x1, y1, x2, y2}) + ")");
}

void CRecordingDC::DrawEllipse(int x1, int y1, int x2, int y2)
{
    m_calls.push_back("Ellipse(" + Args({x1, y1, x2, y2}) + ")");
}

void CRecordingDC::DrawPixel(int x, int y, COLORREF color)
{
    m_calls.push_back("SetPixel(" + Args({x, y}) + "," + ColorToString(color) + ")");
}

void CRecordingDC::DrawArc(const CRect& box, CPoint start, CPoint end)
{
    m_calls.push_back("Arc(" + Args({box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y}) + ")");
}

void CRecordingDC::DrawBezier(const CPoint* points, int count)
{
    m_calls.push_back("PolyBezier(" + PointsText(points, count) + ")");
}

void CRecordingDC::DrawRoundRect(const CRect& box, int width, int height)
{
    m_calls.push_back("RoundRect(" + Args({box.left, box.top, box.right, box.bottom, width, height}) + ")");
}

void CRecordingDC::FillRegion(const CRgn& rgn)
{
    std::string s = rgn.GetFillMode() == ALTERNATE ? "alternate;" : "winding;";
    bool first = true;
    for (const auto& poly : rgn.GetPolygons()) {
        if (!first)
            s += '|';
        first = false;
        s += PointsText(poly.data(), static_cast<int>(poly.size()));
    }
    m_calls.push_back("PaintRgn(" + s + ")");
}

// Text, fills and bitmaps.

CFont* CRecordingDC::SelectObject(CFont* font)
{
    CFont* old = CDC::SelectObject(font);
    const LOGFONT& lf = m_pFont->LogFont();
    m_calls.push_back("Font(" + GetFaceName(lf) + "," +
                      (lf.lfEscapement ? Args({lf.lfHeight, lf.lfWeight, lf.lfEscapement})
                                       : Args({lf.lfHeight, lf.lfWeight})) +
                      ")");
    return old;
}

COLORREF CRecordingDC::SetTextColor(COLORREF color)
{
    m_calls.push_back("TextColor(" + ColorToString(color) + ")");
    return CDC::SetTextColor(color);
}

int CRecordingDC::DrawText(const std::string& text, CRect* rect, unsigned format)
{
    if (rect && !(format & DT_CALCRECT))
        m_calls.push_back("DrawText(" + text + "," +
                          Args({rect->left, rect->top, rect->right, rect->bottom, static_cast<int>(format)}) + ")");
    return CDC::DrawText(text, rect, format);
}

bool CRecordingDC::TextOut(int x, int y, const std::string& text)
{
    m_calls.push_back("TextOut(" + Args({x, y}) + "," + text + ")");
    return true;
}

void CRecordingDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    m_calls.push_back("FillSolidRect(" + Args({rect.left, rect.top, rect.right, rect.bottom}) + "," +
                      ColorToString(color) + ")");
}

bool CRecordingDC::DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source)
{
    if (!bitmap.IsCreated())
        return false;
    m_calls.push_back("Bitmap(" + Args({dest.left, dest.top, dest.right, dest.bottom}) + ";" +
                      Args({source.left, source.top, source.right, source.bottom}) + ")");
    return true;
}
