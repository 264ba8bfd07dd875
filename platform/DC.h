// CDC: the device context that entities, views and printing draw through, in integer logical
// coordinates. The base class keeps the state (current position, selected pen and brush, raster
// operation, mapping mode and origins, background mode and colour, saved states) and converts
// between logical and device coordinates; the drawing itself is done by a derived class:
// CPainterDC draws with QPainter, CRecordingDC logs every call so a test can assert what was
// drawn. Drawing calls take logical coordinates; the derived classes see them unconverted.
#pragma once

#include "Font.h"
#include "Gdi.h"
#include "GlyphOutline.h"

#include <string>
#include <vector>

class CBitmap;
class CRgn;

// Mapping modes: MM_TEXT counts device pixels with y down; MM_LOMETRIC counts tenths of a
// millimetre of the device with y up, scaled by the device's physical resolution.
enum MapMode : int { MM_TEXT = 1, MM_LOMETRIC = 2 };

// Background modes: whether the gaps of hatch brushes (and of text) are filled with the
// background colour.
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// Edges of CDC::DrawEdge: the outer and inner line of a 3-D frame, and which sides to draw.
enum EdgeCode : unsigned {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = 0xF,
    BF_ADJUST = 0x2000,
};

// Frame controls of CDC::DrawFrameControl.
enum FrameControlCode : unsigned {
    DFC_BUTTON = 4,
    DFCS_BUTTONCHECK = 0x0,
    DFCS_BUTTONRADIO = 0x4,
    DFCS_BUTTONPUSH = 0x10,
    DFCS_INACTIVE = 0x100,
    DFCS_PUSHED = 0x200,
    DFCS_CHECKED = 0x400,
};

// Indexes of CDC::GetDeviceCaps: the page's printable width and height in whole millimetres, and
// in device pixels, and the device's resolution in dots per inch.
enum DeviceCapsIndex : int { HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };

// The raster operation of CDC::BitBlt that copies the source's pixels as they are.
constexpr unsigned SRCCOPY = 0x00CC0020;

// The window system's multiply-then-divide: number × numerator / denominator with a 64-bit
// intermediate, rounded half away from zero; -1 when the denominator is 0 or the result does not
// fit an int.
int MulDiv(int number, int numerator, int denominator);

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

    // ---- Mapping mode and coordinate conversion ----

    // Answers the previous mode; an unknown mode is refused (answer 0, nothing changed).
    virtual int SetMapMode(int mode);
    int GetMapMode() const { return m_nMapMode; }
    // The logical point that maps to the viewport origin, and the device point it maps to. Both
    // answer the previous origin.
    virtual CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_ptWindowOrg; }
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }
    // Physical resolution of the device in dots per inch, which scales MM_LOMETRIC: 96 × 96 until
    // set (a CPainterDC takes its device's resolution). Values below 1 are refused.
    void SetResolution(int dpiX, int dpiY);
    int GetResolutionX() const { return m_nDpiX; }
    int GetResolutionY() const { return m_nDpiY; }
    // Logical to device and back, rounded to the nearest device pixel or logical unit. Points and
    // rectangles go through the origins; sizes are lengths (no origin, no change of sign).
    void LPtoDP(CPoint* points, int count = 1) const;
    void DPtoLP(CPoint* points, int count = 1) const;
    void LPtoDP(CRect* rect) const;
    void DPtoLP(CRect* rect) const;
    void LPtoDP(CSize* size) const;
    void DPtoLP(CSize* size) const;

    // ---- Background ----

    virtual int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode; }
    virtual COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_crBk; }

    // ---- Drawing ----

    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    virtual bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_ptCurrent; }

    virtual bool Polyline(const CPoint* points, int count);
    virtual bool Polygon(const CPoint* points, int count);
    virtual bool Rectangle(int x1, int y1, int x2, int y2);
    virtual COLORREF SetPixel(int x, int y, COLORREF color);

    // The curve calls refuse logical coordinates outside the 16-bit range -32768 … 32767 (they
    // answer false and draw nothing), as the window system's do; callers that may meet larger
    // values fall back to drawing sampled points.
    //
    // The ellipse inscribed in the bounding box, with the selected pen and brush.
    virtual bool Ellipse(int x1, int y1, int x2, int y2);
    // The part of the ellipse inscribed in the box (x1, y1)-(x2, y2) that runs counter-clockwise
    // on the device from the ray through (x3, y3) to the ray through (x4, y4); the whole ellipse
    // when the two rays coincide. Pen only.
    virtual bool Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Cubic Bezier segments: the start point, then three points (two controls and the end) per
    // segment; count must be 1 + 3n with n >= 1. Pen only.
    virtual bool PolyBezier(const CPoint* points, int count);
    // A rectangle with corners rounded by ellipses of width × height, with pen and brush.
    virtual bool RoundRect(int x1, int y1, int x2, int y2, int width, int height);
    // Fills the region (logical coordinates) with the selected brush; no outline. False for an
    // empty region.
    virtual bool PaintRgn(const CRgn* rgn);

    // ---- Text, fills, frames and bitmaps (DCText.cpp) ----
    // Text is UTF-8. The base class measures with fixed metrics made from the selected LOGFONT
    // (character height |lfHeight|, 16 when 0; average width lfWidth, else half the height
    // rounded up; a character outside ASCII twice as wide), so layout can be tested without
    // fonts; CPainterDC measures and draws with the real font.

    virtual CFont* SelectObject(CFont* font);
    CFont* GetCurrentFont() const { return m_pFont; }
    virtual COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_crText; }
    virtual bool GetTextMetrics(TEXTMETRIC* tm) const;
    virtual CSize GetTextExtent(const std::string& text) const;
    // Left bearing, black-box width and right bearing of one character (UTF-8); the base's fixed
    // metrics give no bearings and the character's cell width as its black box.
    virtual bool GetCharABCWidths(const std::string& utf8Char, ABC* abc) const;
    // The outline of one character (UTF-8) in the selected font, |lfHeight| logical units to the
    // em, through the transform (GlyphOutline.h).
    bool GetGlyphOutline(const std::string& utf8Char, const MAT2& transform, GLYPHMETRICS* metrics,
                         std::vector<TTPOLYGON>* polygons, std::string* error = nullptr) const;
    // Draws the text in the rectangle by the DT_ format (one line with DT_SINGLELINE, else
    // lines broken at line feeds, and at words with DT_WORDBREAK); with DT_CALCRECT draws
    // nothing and sets the rectangle's right and bottom to the text's extent. Answers the
    // text's height.
    virtual int DrawText(const std::string& text, CRect* rect, unsigned format);
    // Writes one line of text whose reference point, the top left corner of its cell, is (x, y),
    // turned counter-clockwise as seen on the device by the selected font's escapement (tenths of
    // a degree); with an OPAQUE background the cell is filled with the background colour first.
    // The base draws nothing.
    virtual bool TextOut(int x, int y, const std::string& text);
    // Fills the rectangle (right and bottom edges excluded) with the colour; neither pen nor
    // brush changes.
    virtual void FillSolidRect(const CRect& rect, COLORREF color);
    // A 3-D edge (BDR_ and BF_ codes) along the rectangle, in the system's 3-D colours; with
    // BF_ADJUST the rectangle shrinks by the edge's width.
    bool DrawEdge(CRect* rect, unsigned edge, unsigned flags);
    // A check box or radio button (DFC_BUTTON with DFCS_ codes) drawn into the rectangle.
    bool DrawFrameControl(CRect* rect, unsigned type, unsigned state);
    // Copies the source rectangle of the bitmap (its pixels) stretched to the destination
    // rectangle (logical units).
    virtual bool DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source);
    // Copies the pixels of the source's rectangle at (xSrc, ySrc) to the rectangle at (x, y) of
    // this device context, width × height (logical units of each context); only SRCCOPY, which
    // puts the source's pixels in place whatever the raster operation selected for pens. The
    // parts of the source rectangle beyond the source's device are left out. False when nothing
    // can be copied: another raster operation, a source that holds no pixels, or a device
    // context that cannot take them (the base).
    virtual bool BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, unsigned rop);
    // The clip box in logical units: the intersection of the device's bounds with the clip
    // rectangles set so far. IntersectClipRect narrows it (it is part of the saved state).
    virtual bool GetClipBox(CRect* rect) const;
    virtual bool IntersectClipRect(const CRect& rect);
    // A printer's device context says so; drawing code leaves screen-only looks off for it.
    bool IsPrinting() const { return m_bPrinting; }
    void SetPrinting(bool printing) { m_bPrinting = printing; }
    // What the device is (DeviceCapsIndex): a printer's page answers its printable size; another
    // device its bounds, in millimetres at its resolution (0 where it has no bounds).
    int GetDeviceCaps(int index) const;
    // The page size in whole millimetres that GetDeviceCaps answers for HORZSIZE and VERTSIZE
    // (a print preview's page stands for the printer's); 0 × 0 gives the device's bounds back.
    void SetPageSizeMM(int width, int height)
    {
        m_nPageWidthMM = width;
        m_nPageHeightMM = height;
    }

    // Saves the selected objects, raster operation, current position, mapping mode, origins and
    // background; RestoreDC(-1) brings back the last saved state, RestoreDC(n) the state that
    // SaveDC answered n for.
    virtual int SaveDC();
    virtual bool RestoreDC(int saved);

protected:
    // Output hooks for derived classes, in logical coordinates; the base keeps the state and
    // calls them.
    virtual void DrawLine(CPoint from, CPoint to);
    virtual void DrawPolyline(const CPoint* points, int count);
    virtual void DrawPolygon(const CPoint* points, int count);
    virtual void DrawRectangle(int x1, int y1, int x2, int y2);
    virtual void DrawEllipse(int x1, int y1, int x2, int y2);
    virtual void DrawPixel(int x, int y, COLORREF color);
    virtual void DrawArc(const CRect& box, CPoint start, CPoint end);
    virtual void DrawBezier(const CPoint* points, int count);
    virtual void DrawRoundRect(const CRect& box, int width, int height);
    virtual void FillRegion(const CRgn& rgn);
    // The device's own bounds in device pixels (the base: no bounds).
    virtual CRect DeviceBounds() const;

    struct State {
        CPen* pen;
        CBrush* brush;
        int rop;
        CPoint current;
        int mapMode;
        CPoint windowOrg;
        CPoint viewportOrg;
        int bkMode;
        COLORREF bkColor;
        CFont* font;
        COLORREF textColor;
        bool clipped;
        CRect clip;
    };

    CPen m_stockPen;     // black, one pixel
    CBrush m_stockBrush; // white
    CPen* m_pPen;
    CBrush* m_pBrush;
    int m_nRop = R2_COPYPEN;
    CPoint m_ptCurrent;
    int m_nMapMode = MM_TEXT;
    CPoint m_ptWindowOrg;
    CPoint m_ptViewportOrg;
    int m_nDpiX = 96;
    int m_nDpiY = 96;
    int m_nBkMode = OPAQUE;
    COLORREF m_crBk = RGB(255, 255, 255);
    std::vector<State> m_saved;
    CFont m_stockFont;
    CFont* m_pFont;
    COLORREF m_crText = RGB(0, 0, 0);
    bool m_bClipped = false;
    CRect m_rcClip; // device pixels, while m_bClipped
    bool m_bPrinting = false;
    int m_nPageWidthMM = 0;
    int m_nPageHeightMM = 0;
};

// Logs every drawing call as a line of text, in logical coordinates, for tests:
//   "MoveTo(2,2)", "LineTo(-2,-2)", "Polyline(0,0 5,5)", "Polygon(...)", "Rectangle(0,0,5,5)",
//   "Ellipse(0,0,5,5)", "SetPixel(1,1,#0000ff)", "Pen(0,1,#00ff00)", "Brush(solid,#ff0000)",
//   "ROP2(10)", "MapMode(2)", "WindowOrg(1,2)", "ViewportOrg(3,4)", "BkMode(1)",
//   "BkColor(#ffffff)", "Arc(0,10,10,0,10,5,0,5)", "PolyBezier(0,0 1,1 2,2 3,3)",
//   "RoundRect(0,0,10,10,2,2)", "PaintRgn(alternate;0,0 10,0 10,10)" (polygons separated by
//   "|"). Colours are written as #RRGGBB. A refused call is not logged.
class CRecordingDC : public CDC {
public:
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    using CDC::SelectObject;
    int SetROP2(int rop) override;
    int SetMapMode(int mode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CPoint SetViewportOrg(int x, int y) override;
    int SetBkMode(int mode) override;
    COLORREF SetBkColor(COLORREF color) override;
    CPoint MoveTo(int x, int y) override;
    using CDC::MoveTo;
    // Text and fills: "Font(face,height,weight)", "TextColor(#000000)",
    // "DrawText(text,l,t,r,b,format)", "FillSolidRect(l,t,r,b,#c0c0c0)",
    // "Bitmap(l,t,r,b;sl,st,sr,sb)". A font with an escapement logs it as a fourth value,
    // "Font(face,height,weight,escapement)".
    CFont* SelectObject(CFont* font) override;
    COLORREF SetTextColor(COLORREF color) override;
    int DrawText(const std::string& text, CRect* rect, unsigned format) override;
    bool TextOut(int x, int y, const std::string& text) override;
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    bool DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source) override;

    std::vector<std::string> m_calls;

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
};

std::string ColorToString(COLORREF c);
