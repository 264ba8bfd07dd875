#include "DC.h"

#include <cstdio>

CDC::CDC() : m_stockPen(PS_SOLID, 0, RGB(0, 0, 0)), m_stockBrush(RGB(255, 255, 255))
{
    m_pPen = &m_stockPen;
    m_pBrush = &m_stockBrush;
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
    DrawEllipse(x1, y1, x2, y2);
    return true;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    DrawPixel(x, y, color);
    return color;
}

int CDC::SaveDC()
{
    m_saved.push_back({m_pPen, m_pBrush, m_nRop, m_ptCurrent});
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
    return true;
}

void CDC::DrawLine(CPoint, CPoint) {}
void CDC::DrawPolyline(const CPoint*, int) {}
void CDC::DrawPolygon(const CPoint*, int) {}
void CDC::DrawRectangle(int, int, int, int) {}
void CDC::DrawEllipse(int, int, int, int) {}
void CDC::DrawPixel(int, int, COLORREF) {}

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
