// CDC: the device context that entities, views and printing draw through, in integer device
// coordinates. The base class keeps the state (current position, selected pen and brush, raster
// operation, saved states); the drawing itself is done by a derived class: CPainterDC draws with
// QPainter, CRecordingDC logs every call so a test can assert what was drawn.
#pragma once

#include "Gdi.h"

#include <string>
#include <vector>

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Selecting answers the object selected before (the device's stock object at first); the
    // caller keeps ownership of what it selects and selects the old object back before it goes.
    virtual CPen* SelectObject(CPen* pen);
    virtual CBrush* SelectObject(CBrush* brush);
    CPen* GetCurrentPen() const { return m_pPen; }
    CBrush* GetCurrentBrush() const { return m_pBrush; }

    virtual int SetROP2(int rop);
    int GetROP2() const { return m_nRop; }

    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    virtual bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_ptCurrent; }

    virtual bool Polyline(const CPoint* points, int count);
    virtual bool Polygon(const CPoint* points, int count);
    virtual bool Rectangle(int x1, int y1, int x2, int y2);
    virtual bool Ellipse(int x1, int y1, int x2, int y2);
    virtual COLORREF SetPixel(int x, int y, COLORREF color);

    // Saves the selected objects, raster operation and current position; RestoreDC(-1) brings
    // back the last saved state, RestoreDC(n) the state that SaveDC answered n for.
    virtual int SaveDC();
    virtual bool RestoreDC(int saved);

protected:
    // Output hooks for derived classes; the base keeps the state and calls them.
    virtual void DrawLine(CPoint from, CPoint to);
    virtual void DrawPolyline(const CPoint* points, int count);
    virtual void DrawPolygon(const CPoint* points, int count);
    virtual void DrawRectangle(int x1, int y1, int x2, int y2);
    virtual void DrawEllipse(int x1, int y1, int x2, int y2);
    virtual void DrawPixel(int x, int y, COLORREF color);

    struct State {
        CPen* pen;
        CBrush* brush;
        int rop;
        CPoint current;
    };

    CPen m_stockPen;     // black, one pixel
    CBrush m_stockBrush; // white
    CPen* m_pPen;
    CBrush* m_pBrush;
    int m_nRop = R2_COPYPEN;
    CPoint m_ptCurrent;
    std::vector<State> m_saved;
};

// Logs every drawing call as a line of text, for tests:
//   "MoveTo(2,2)", "LineTo(-2,-2)", "Polyline(0,0 5,5)", "Polygon(...)", "Rectangle(0,0,5,5)",
//   "Ellipse(0,0,5,5)", "SetPixel(1,1,#0000ff)", "Pen(0,1,#00ff00)", "Brush(solid,#ff0000)",
//   "ROP2(10)". Colours are written as #RRGGBB.
class CRecordingDC : public CDC {
public:
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    using CDC::SelectObject;
    int SetROP2(int rop) override;
    CPoint MoveTo(int x, int y) override;
    using CDC::MoveTo;

    std::vector<std::string> m_calls;

protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const CPoint* points, int count) override;
    void DrawPolygon(const CPoint* points, int count) override;
    void DrawRectangle(int x1, int y1, int x2, int y2) override;
    void DrawEllipse(int x1, int y1, int x2, int y2) override;
    void DrawPixel(int x, int y, COLORREF color) override;
};

std::string ColorToString(COLORREF c);
