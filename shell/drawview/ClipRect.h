// CClipRect: an integer clip rectangle with Cohen-Sutherland clipping of segments. The drawing
// view clips every segment it draws to the 16-bit window of the window system (right 32766,
// left -32766, top 32766, bottom -32766), since logical coordinates beyond it cannot be drawn.
//
// y grows upward, so top is the larger y. Outcode of a point: bit 2 when x >= right, else bit 1
// when x <= left; bit 4 when y >= top, else bit 8 when y <= bottom. A point on an edge line thus
// counts as outside that edge. Edges are numbered 0 right, 1 left, 2 top, 3 bottom.
#pragma once

#include "Gdi.h"

class CClipRect {
public:
    enum Edge { EdgeRight = 0, EdgeLeft = 1, EdgeTop = 2, EdgeBottom = 3 };

    // All four values 0.
    CClipRect() = default;
    CClipRect(int right, int left, int top, int bottom) : m_nRight(right), m_nLeft(left), m_nTop(top), m_nBottom(bottom)
    {
    }
    // The 16-bit window.
    static CClipRect Window16();

    // Right, left, top and bottom from the rectangle's right, left, top and bottom.
    void SetRect(const CRect& rect);
    // left <= x < right and bottom < y <= top.
    bool ContainsPoint(CPoint p) const;
    int GetOutcode(CPoint p) const;
    // Moves the point b, outside the edge, onto the edge line along the segment from a, inside
    // it: the coordinate the edge fixes becomes the edge value, the other is interpolated with
    // MulDiv.
    void CutAtEdge(CPoint* out, CPoint a, CPoint b, int edge) const;
    // Clips the segment p1-p2 in place: true when some part of it lies inside, p1 and p2 being
    // the ends of that part; false when it lies wholly outside or on an edge line.
    bool ClipSegment(CPoint* p1, CPoint* p2) const;

    int m_nRight = 0;
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};
