// CDrawView: the entity painter. DrawObject chooses the pen from the entity's colour, line style
// and line weight, reads from the device context how the caller wants the entity coloured, and
// paints it by its type bits; the small mark painters beside it are used by the tools as well.
//
// Colour rule. A caller signals the colouring through the raster operation of the device context
// it passes (bg is BackgroundColor; base is red for a selected entity, else its colour):
//   R2_NOTXORPEN   (NOT bg XOR base) AND 0xFFFFFF
//   R2_COPYPEN     base
//   R2_XORPEN      (bg XOR base) AND 0xFFFFFF
//   R2_MASKNOTPEN  red; the device context is set to R2_COPYPEN
//   R2_MERGEPEN    green 0x009600; the device context is set to R2_COPYPEN
//   any other      the entity's colour
// A pen already selected in the colour of the not-XOR green highlight is kept. The XOR forms make
// an entity appear in the base colour and vanish when painted a second time (rubber bands).
//
// Painted here: points, straight lines, direction lines, grain lines with their labels,
// dimensions with their labels, wave pleats (as dashed curves), curves, arcs and circles,
// rectangles, texts (DrawViewText.cpp), composites (each child with the composite's pen), blocks
// (each child in the same mode), mark regions (their hatched area), pattern pieces and cut pieces
// (DrawViewPiece.cpp) and angle dimensions (their arc and label); button rows are composites of
// their symbols. Dart and pleat records draw nothing.
#include "drawview/DrawView.h"

#include "Deliverable.h"
#include "Numeric.h"
#include "base/DrawObj.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/DrawViewHelpers.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"

#include <cmath>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kHighlightGreen = RGB(0, 150, 0);

bool Within16(float v) { return v > -32767.0f && v < 32767.0f; }

} // namespace

namespace {

// The pen colour of obj as ChoosePenColour chooses it (which keeps its own copy, in the path of
// every entity painted), under the raster operation rop with current the pen selected and bg the
// view's background.
inline COLORREF PenColourOver(const CDrawObj* obj, int rop, const CPen* current, COLORREF bg)
{
    const COLORREF base = (obj->m_dwState & DOS_SELECTED) ? kRed : obj->m_crColor;
    COLORREF colour;
    switch (rop) {
    case R2_NOTXORPEN: colour = (~bg ^ base) & 0xFFFFFF; break;
    case R2_COPYPEN: colour = base; break;
    case R2_XORPEN: colour = (bg ^ base) & 0xFFFFFF; break;
    case R2_MASKNOTPEN: colour = kRed; break;
    case R2_MERGEPEN: colour = kHighlightGreen; break;
    default: colour = obj->m_crColor; break;
    }
    const COLORREF highlight = (~bg ^ kHighlightGreen) & 0xFFFFFF;
    if (current && current->m_crColor == highlight)
        colour = highlight;
    return colour;
}

} // namespace

COLORREF CDrawView::ChoosePenColour(const CDrawObj* obj, CDC* dc) const
{
    if (!dc)
        return obj->m_crColor;
    const COLORREF bg = BackgroundColor;
    const COLORREF base = (obj->m_dwState & DOS_SELECTED) ? kRed : obj->m_crColor;
    COLORREF colour;
    switch (dc->GetROP2()) {
    case R2_NOTXORPEN: colour = (~bg ^ base) & 0xFFFFFF; break;
    case R2_COPYPEN: colour = base; break;
    case R2_XORPEN: colour = (bg ^ base) & 0xFFFFFF; break;
    case R2_MASKNOTPEN:
        colour = kRed;
        dc->SetROP2(R2_COPYPEN);
        break;
    case R2_MERGEPEN:
        colour = kHighlightGreen;
        dc->SetROP2(R2_COPYPEN);
        break;
    default: colour = obj->m_crColor; break;
    }
    const COLORREF highlight = (~bg ^ kHighlightGreen) & 0xFFFFFF;
    if (dc->GetCurrentPen() && dc->GetCurrentPen()->m_crColor == highlight)
        colour = highlight;
    return colour;
}

COLORREF CDrawView::PenColourUnder(const CDrawObj* obj, int rop, const CPen* current) const
{
    return PenColourOver(obj, rop, current, BackgroundColor);
}

void CDrawView::DrawObject(CDrawObj* obj, CDC* dc, int mode)
{
    if (!obj || (obj->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
        return;
    const bool ownPen = mode >= PaintNormal && mode <= PaintPointCrosses;
    COLORREF colour = obj->m_crColor;
    if (ownPen)
        colour = ChoosePenColour(obj, dc);
    else if (dc && dc->GetCurrentPen())
        colour = dc->GetCurrentPen()->m_crColor;
    CPen pen(obj->m_nLineStyle, (obj->m_dwType & DOT_POINT) ? 1 : obj->m_nLineWeight, colour);

    if (!dc) {
        // On the view itself: the whole entity with the view's not-XOR pen.
        CDC* own = GetDC();
        CBrush* oldBrush = own->SelectObject(&HollowBrush);
        CPen xorPen(PS_SOLID, 1, (PenColor ^ BackgroundColor) & 0xFFFFFF);
        const int oldRop = own->SetROP2(R2_NOTXORPEN);
        CPen* oldPen = own->SelectObject(&xorPen);
        PaintByType(obj, own, mode, colour);
        own->SelectObject(oldPen);
        own->SetROP2(oldRop);
        own->SelectObject(oldBrush);
        ReleaseDC(own);
        return;
    }
    CPen* oldPen = ownPen ? dc->SelectObject(&pen) : nullptr;
    PaintByType(obj, dc, mode, colour);
    if (ownPen)
        dc->SelectObject(oldPen);
}

void CDrawView::PaintByType(CDrawObj* obj, CDC* dc, int mode, COLORREF penColour)
{
    const uint32_t type = obj->m_dwType;
    if (type & (DOT_TOPSTITCH | DOT_WAVEPLEAT)) {
        // Dashed for good; painted by its other bits (a wave pleat as a curve, a topstitch as a
        // composite).
        obj->m_nLineStyle = PS_DASH;
        obj->m_dwType = type & ~static_cast<uint32_t>(DOT_TOPSTITCH | DOT_WAVEPLEAT);
        DrawObject(obj, dc, PaintNormal);
        obj->m_dwType = type;
    } else if (type & (DOT_GRAINLINE | DOT_DIMENSION)) {
        DrawArrowLine(dc, obj, true);
        if ((type & DOT_DIMENSION) && obj->GetPointCount() >= 2) {
            // Extension lines 10 mm long on the side of the normal.
            const float x0 = obj->GetPointX(0), y0 = obj->GetPointY(0);
            const float x1 = obj->GetPointX(1), y1 = obj->GetPointY(1);
            const float len = std::hypot(x1 - x0, y1 - y0);
            if (len > 0.0f) {
                const float nx = -(y1 - y0) / len * 10.0f;
                const float ny = (x1 - x0) / len * 10.0f;
                FloatPoint p[4] = {{x0 + nx, y0 + ny}, {x0, y0}, {x1 + nx, y1 + ny}, {x1, y1}};
                CPoint l[4];
                ModelToLogical(p, 4, l);
                DrawLogicalSegment(dc, l[0], l[1]);
                DrawLogicalSegment(dc, l[2], l[3]);
            }
        }
        // The label, painted as a text with its own pen.
        if (CDrawDimension* dimension = dynamic_cast<CDrawDimension*>(obj))
            DrawObject(&dimension->m_label, dc, PaintNormal);
        else if (CDrawGrainLine* grain = dynamic_cast<CDrawGrainLine*>(obj))
            PaintGrainLabel(grain, dc, penColour);
    } else if (type & DOT_DIRECTIONLINE) {
        DrawArrowLine(dc, obj, false);
    } else if (type & DOT_LINE) {
        DrawClippedObject(dc, obj);
    } else if (type & DOT_POINT) {
        if (obj->GetPointCount() < 1)
            return;
        const CDrawPoint* point = static_cast<const CDrawPoint*>(obj);
        const FloatPoint at{obj->GetPointX(0), obj->GetPointY(0)};
        if (point->m_nDotShape == 3) {
            DrawTickMark(dc, at, point->m_fAngle);
        } else if (point->m_nDotShape == 4) {
            // not drawn
        } else if (CurrentDeliverable() == Deliverable::Gradora || CurrentDeliverable() == Deliverable::Layora) {
            DrawCrossMark(dc, at);
        } else {
            FloatPoint logical = at;
            ModelToLogicalF(&logical, 1);
            DrawPointMark(dc, logical, point, penColour, 1.0f);
        }
    } else if (type & DOT_CURVE) {
        DrawClippedObject(dc, obj);
    } else if (type & DOT_ANGLEDIMENSION) {
        // The arc in the square of its circle, then the label at a fixed height of 14 logical
        // units. The arc is drawn the way it runs, as every arc is: a mirrored dimension runs
        // clockwise from point 0 to point 2.
        CDrawAngleDimension* dimension = dynamic_cast<CDrawAngleDimension*>(obj);
        if (!dimension || !(obj->m_dwState & DOS_VALID) || !dimension->HasCenter() || obj->GetPointCount() < 3)
            return;
        const CDrawPoint centre = dimension->GetCenter();
        const FloatPoint c{centre.GetPointX(0), centre.GetPointY(0)};
        const float r = dimension->GetRadius();
        const FloatPoint p0{obj->GetPointX(0), obj->GetPointY(0)};
        const FloatPoint p2{obj->GetPointX(2), obj->GetPointY(2)};
        const bool counterClockwise = dimension->m_nDirection != -1;
        DrawModelArc(dc, {c.x - r, c.y + r, c.x + r, c.y - r}, counterClockwise ? p0 : p2, counterClockwise ? p2 : p0,
                     obj);
        dimension->m_label.m_lfFont.lfHeight = -14;
        DrawObject(&dimension->m_label, dc, PaintNormal);
    } else if (type & DOT_ARC) {
        // Arcs and circles, like straight lines, go through the clipped drawing.
        DrawClippedObject(dc, obj);
    } else if (type & DOT_COMPOSITE) {
        const CDrawComposite* composite = static_cast<const CDrawComposite*>(obj);
        for (int i = 0; i < composite->GetChildCount(); ++i)
            DrawObject(composite->GetChild(i), dc, PaintWithCurrentPen);
    } else if ((type & ~static_cast<uint32_t>(DOT_CUTPIECE)) == DOT_PIECE) {
        if (type & DOT_CUTPIECE) {
            if (CDrawCutPiece* cut = dynamic_cast<CDrawCutPiece*>(obj))
                PaintCutPiece(cut, dc, mode);
        } else if (CDrawPiece* piece = dynamic_cast<CDrawPiece*>(obj)) {
            PaintPiece(piece, dc);
        }
    } else if (type & DOT_TEXT) {
        if (CDrawText* text = dynamic_cast<CDrawText*>(obj))
            PaintText(text, dc);
    } else if (type & DOT_RECT) {
        if (obj->GetPointCount() >= 2)
            DrawModelRect(dc, {obj->GetPointX(0), obj->GetPointY(0), obj->GetPointX(1), obj->GetPointY(1)});
    } else if (type & DOT_BLOCK) {
        CDrawBlock* block = static_cast<CDrawBlock*>(obj);
        if (obj->m_dwState & DOS_SELECTED)
            DrawPointHighlight(dc, block);
        for (int i = 0; i < block->GetChildCount(); ++i)
            DrawObject(block->GetChild(i), dc, mode);
    } else if (type & DOT_MARKREGION) {
        DrawFilledRegion(dc, obj);
    }
}

// The line p0-p1 with the arrowhead wings at p1 and, for grain lines and dimensions, at p0: each
// wing 5 mm long at 30° to the line (p ± 4.33 u ± 2.5 n), every segment clipped to the 16-bit
// window.
void CDrawView::DrawArrowLine(CDC* dc, const CDrawObj* obj, bool arrowAtStart)
{
    if (obj->GetPointCount() < 2)
        return;
    const float x0 = obj->GetPointX(0), y0 = obj->GetPointY(0);
    const float x1 = obj->GetPointX(1), y1 = obj->GetPointY(1);
    const float len = std::hypot(x1 - x0, y1 - y0);
    if (!(len > 0.0f))
        return;
    const float ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    const float nx = -uy, ny = ux;
    FloatPoint p[6] = {
        {x0, y0},
        {x1, y1},
        {x0 + 4.33f * ux + 2.5f * nx, y0 + 4.33f * uy + 2.5f * ny},
        {x0 + 4.33f * ux - 2.5f * nx, y0 + 4.33f * uy - 2.5f * ny},
        {x1 - 4.33f * ux + 2.5f * nx, y1 - 4.33f * uy + 2.5f * ny},
        {x1 - 4.33f * ux - 2.5f * nx, y1 - 4.33f * uy - 2.5f * ny},
    };
    CPoint l[6];
    ModelToLogical(p, 6, l);
    DrawLogicalSegment(dc, l[0], l[1]);
    if (arrowAtStart) {
        DrawLogicalSegment(dc, l[2], l[0]);
        DrawLogicalSegment(dc, l[3], l[0]);
    }
    DrawLogicalSegment(dc, l[4], l[1]);
    DrawLogicalSegment(dc, l[5], l[1]);
}

void CDrawView::DrawLogicalSegment(CDC* dc, CPoint a, CPoint b)
{
    if (!ClipRect.ClipSegment(&a, &b))
        return;
    dc->MoveTo(a);
    dc->LineTo(b);
}

// ---- Mark painters ----

void CDrawView::DrawPointMark(CDC* dc, FloatPoint logical, const CDrawPoint* style, COLORREF colour, float factor)
{
    if (!dc || !style)
        return;
    const int x = TruncToInt(logical.x);
    const int y = TruncToInt(logical.y);
    if (!(x > -32767 && x < 32767 && y > -32767 && y < 32767))
        return;
    float h = static_cast<float>(style->m_nLineWeight / 10000) * factor;
    if (h < 0.1f)
        h = 5.0f;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const int left = TruncToInt(fx - h), right = TruncToInt(fx + h);
    const int bottom = TruncToInt(fy - h), top = TruncToInt(fy + h);

    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    switch (style->m_nDotShape) {
    case 5: dc->Rectangle(left, top, right, bottom); break;
    case 7: dc->Ellipse(left, top, right, bottom); break;
    case 6:
    case 8: {
        CBrush fill(colour);
        CBrush* oldBrush = dc->SelectObject(&fill);
        if (style->m_nDotShape == 6)
            dc->Rectangle(left, top, right, bottom);
        else
            dc->Ellipse(left, top, right, bottom);
        dc->SelectObject(oldBrush);
        break;
    }
    default:
        dc->MoveTo(left, bottom);
        dc->LineTo(right, top);
        dc->MoveTo(left, top);
        dc->LineTo(right, bottom);
        break;
    }
    dc->SelectObject(oldPen);
}

void CDrawView::DrawTickMark(CDC* dc, FloatPoint model, float angle)
{
    if (!dc)
        return;
    FloatPoint p = model;
    ModelToLogicalF(&p, 1);
    if (!Within16(p.x) || !Within16(p.y))
        return;
    const float d = 5.0f * Scale;
    const float dx = d * std::cos(angle);
    const float dy = d * std::sin(angle);
    dc->MoveTo(TruncToInt(p.x - dx), TruncToInt(p.y - dy));
    dc->LineTo(TruncToInt(p.x + dx), TruncToInt(p.y + dy));
}

void CDrawView::DrawCrossMark(CDC* dc, FloatPoint model)
{
    if (!dc)
        return;
    FloatPoint p = model;
    ModelToLogicalF(&p, 1);
    if (!Within16(p.x) || !Within16(p.y))
        return;
    const float h = 3.3f * Scale;
    dc->MoveTo(TruncToInt(p.x - h), TruncToInt(p.y - h));
    dc->LineTo(TruncToInt(p.x + h), TruncToInt(p.y + h));
    dc->MoveTo(TruncToInt(p.x - h), TruncToInt(p.y + h));
    dc->LineTo(TruncToInt(p.x + h), TruncToInt(p.y - h));
}

void CDrawView::DrawPointHighlight(CDC* dc, CDrawBlock* block)
{
    if (!dc || !block)
        return;
    const int oldRop = dc->GetROP2();
    CPen pen(PS_SOLID, 2, kRed);
    CBrush brush(kBlue);
    dc->SetROP2(R2_COPYPEN);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    FloatPoint p;
    block->GetBasePoint(&p);
    ModelToLogicalF(&p, 1);
    dc->RoundRect(TruncToInt(p.x - 15.0f), TruncToInt(p.y + 15.0f), TruncToInt(p.x + 15.0f), TruncToInt(p.y - 15.0f), 2,
                  2);
    dc->MoveTo(TruncToInt(p.x - 10.0f), TruncToInt(p.y));
    dc->LineTo(TruncToInt(p.x + 10.0f), TruncToInt(p.y));
    dc->MoveTo(TruncToInt(p.x), TruncToInt(p.y + 10.0f));
    dc->LineTo(TruncToInt(p.x), TruncToInt(p.y - 10.0f));
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
}
