// CWindowDC: a device context on a window's backing image outside its repaint (rubber bands,
// markers, highlights). It draws as CPainterDC does and remembers the device rectangle that its
// drawing touched, so that only that part of the window is shown again when it is released.
#pragma once

#include "PainterDC.h"

#include <QRect>

class CWindowDC : public CPainterDC {
public:
    explicit CWindowDC(QPaintDevice* device) : CPainterDC(device) {}

    // The device pixels touched since the context was made or last asked (with a margin for the
    // pen's width and its joins); empty when nothing was drawn. Clears the record.
    QRect TakeTouchedRect();
    // Whether anything was drawn whose extent is not known (text and bitmaps count as the whole
    // device).
    bool TouchedWholeDevice() const { return m_bWhole; }

    bool TextOut(int x, int y, const std::string& text) override;
    int DrawText(const std::string& text, CRect* rect, unsigned format) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    bool DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source) override;
    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, unsigned rop) override;

protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const CPoint* points, int count) override;
    void DrawPolygon(const CPoint* points, int count) override;
    void DrawRectangle(int x1, int y1, int x2, int y2) override;
    void DrawEllipse(int x1, int y1, int x2, int y2) override;
    void DrawPixel(int x, int y, COLORREF color) override;
    void DrawArc(const CRect& box, CPoint start, CPoint end) override;
    void DrawBezier(const CPoint* points, int count) override;
    void DrawRoundRect(const CRect& box, int width, int height) override;
    void FillRegion(const CRgn& rgn) override;

private:
    // Adds the device box of logical points, widened by the pen.
    void Touch(const CPoint* points, int count);
    QRect m_touched;
    bool m_bWhole = false;
};
