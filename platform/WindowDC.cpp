#include "WindowDC.h"

#include "Rgn.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

QRect CWindowDC::TakeTouchedRect()
{
    QRect r = m_touched;
    if (m_bWhole) {
        const CRect b = DeviceBounds();
        r = QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
    }
    m_touched = QRect();
    m_bWhole = false;
    return r;
}

void CWindowDC::Touch(const CPoint* points, int count)
{
    if (count <= 0)
        return;
    std::vector<CPoint> p(points, points + count);
    LPtoDP(p.data(), count);
    int l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
    for (const CPoint& q : p) {
        l = std::min(l, q.x);
        r = std::max(r, q.x);
        t = std::min(t, q.y);
        b = std::max(b, q.y);
    }
    // The pen's width in device pixels, and two pixels for caps, joins and rounding.
    CSize w{m_pPen ? m_pPen->m_nWidth : 0, m_pPen ? m_pPen->m_nWidth : 0};
    LPtoDP(&w);
    const int margin = std::max(std::abs(w.cx), std::abs(w.cy)) + 2;
    m_touched |= QRect(QPoint(l - margin, t - margin), QPoint(r + margin, b + margin));
}

bool CWindowDC::TextOut(int x, int y, const std::string& text)
{
    m_bWhole = true;
    return CPainterDC::TextOut(x, y, text);
}

int CWindowDC::DrawText(const std::string& text, CRect* rect, unsigned format)
{
    m_bWhole = true;
    return CPainterDC::DrawText(text, rect, format);
}

void CWindowDC::FillSolidRect(const CRect& rect, COLORREF color)
{
    const CPoint p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    Touch(p, 2);
    CPainterDC::FillSolidRect(rect, color);
}

bool CWindowDC::DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source)
{
    m_bWhole = true;
    return CPainterDC::DrawBitmap(dest, bitmap, source);
}

bool CWindowDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, unsigned rop)
{
    const CPoint p[2] = {{x, y}, {x + width, y + height}};
    Touch(p, 2);
    return CPainterDC::BitBlt(x, y, width, height, source, xSrc, ySrc, rop);
}

void CWindowDC::DrawLine(CPoint from, CPoint to)
{
    const CPoint p[2] = {from, to};
    Touch(p, 2);
    CPainterDC::DrawLine(from, to);
}

void CWindowDC::DrawPolyline(const CPoint* points, int count)
{
    Touch(points, count);
    CPainterDC::DrawPolyline(points, count);
}

void CWindowDC::DrawPolygon(const CPoint* points, int count)
{
    Touch(points, count);
    CPainterDC::DrawPolygon(points, count);
}

void CWindowDC::DrawRectangle(int x1, int y1, int x2, int y2)
{
    const CPoint p[2] = {{x1, y1}, {x2, y2}};
    Touch(p, 2);
    CPainterDC::DrawRectangle(x1, y1, x2, y2);
}

void CWindowDC::DrawEllipse(int x1, int y1, int x2, int y2)
{
    const CPoint p[2] = {{x1, y1}, {x2, y2}};
    Touch(p, 2);
    CPainterDC::DrawEllipse(x1, y1, x2, y2);
}

void CWindowDC::DrawPixel(int x, int y, COLORREF color)
{
    const CPoint p{x, y};
    Touch(&p, 1);
    CPainterDC::DrawPixel(x, y, color);
}

void CWindowDC::DrawArc(const CRect& box, CPoint start, CPoint end)
{
    // The whole circle's box holds the arc.
    const CPoint p[2] = {{box.left, box.top}, {box.right, box.bottom}};
    Touch(p, 2);
    CPainterDC::DrawArc(box, start, end);
}

void CWindowDC::DrawBezier(const CPoint* points, int count)
{
    // A Bézier segment lies inside the hull of its control points.
    Touch(points, count);
    CPainterDC::DrawBezier(points, count);
}

void CWindowDC::DrawRoundRect(const CRect& box, int width, int height)
{
    const CPoint p[2] = {{box.left, box.top}, {box.right, box.bottom}};
    Touch(p, 2);
    CPainterDC::DrawRoundRect(box, width, height);
}

void CWindowDC::FillRegion(const CRgn& rgn)
{
    m_bWhole = true;
    CPainterDC::FillRegion(rgn);
}
