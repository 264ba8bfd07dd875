// The pattern view's mouse and keys: the left button (with the piece drag of no tool), the mouse
// moves and the coordinate readout, picking, the double click and the key releases.
#include "view/DesignView.h"

#include "VirtualKeys.h"
#include "WindowCodes.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"

#include <cmath>

FloatPoint CDesignView::ModelPoint(CPoint client) const
{
    FloatPoint m;
    ClientToModel(&client, 1, &m);
    return m;
}

FloatPoint CDesignView::Orthogonal(FloatPoint p) const
{
    if (std::fabs(p.x - LastPoint.x) > std::fabs(p.y - LastPoint.y))
        p.y = LastPoint.y;
    else
        p.x = LastPoint.x;
    return p;
}

uint32_t CDesignView::SnapPoint(FloatPoint&)
{
    // The snap engine joins here; without snap modes nothing snaps.
    return 0;
}

// ---- Left button ----

void CDesignView::OnLButtonDown(unsigned flags, CPoint point)
{
    ButtonDownInView = 1;
    const int modeBefore = MouseMode;
    if (!ToolClickHandler && !ToolMoveHandler && MouseMode != MouseZoomWindow) {
        // With no tool, a press on a pattern piece starts dragging it: a copy moves with the
        // mouse and replaces the piece at the release.
        const FloatPoint m = ModelPoint(point);
        CDrawObj* piece = m_pDocument->HitTest(m.x, m.y, DOT_PIECE, 0, 5.0f / Scale);
        if (piece) {
            if (CDrawObj* copy = CloneObject(piece)) {
                DraggedPiece = piece;
                EnableBoxSelect(false);
                ToolMoveHandler = &CDesignView::PreviewDragPiece;
                m_pDocument->PushPicked(copy, CurrentCommand);
                PieceDragActive = 1;
                DragStartPoint = m;
                SetCrossCursor();
                m_pDocument->SetStep(1, CurrentCommand);
                PostToMainWindow(WM_SHOWPROMPT, CurrentCommand, 1);
            }
        }
    }
    CDrawView::OnLButtonDown(flags, point);
    // A zoom window ends at the release (the drawing view follows the band until then), and the
    // drawing view shows the tool's cursor again there; a press that ends it at once does here.
    if (modeBefore == MouseZoomWindow && MouseMode == MouseBoxSelect)
        SetToolCursor(ToolCursor, 0);
}

void CDesignView::PreviewDragPiece(unsigned, float x, float y)
{
    CDrawObj* copy = m_pDocument->TopPicked(CurrentCommand);
    if (!copy)
        return;
    const float dx = x - DragStartPoint.x;
    const float dy = y - DragStartPoint.y;
    CDC* dc = GetDC();
    dc->SetROP2(R2_NOTXORPEN);
    dc->SelectObject(&HollowBrush);
    DrawObject(copy, dc, PaintNormal);
    copy->Offset(dx, dy);
    DrawObject(copy, dc, PaintNormal);
    ReleaseDC(dc);
    SnapMarkerShown = 0;
    DragStartPoint = {x, y};
}

void CDesignView::CancelPieceDrag() { EndTool(); }

void CDesignView::OnLButtonUp(unsigned flags, CPoint point)
{
    (void)flags;
    // The end of a piece drag: the moved copy replaces the piece, one undo step.
    if (ButtonDownInView == 1 && PieceDragActive == 1) {
        EnableBoxSelect(true);
        ButtonDownInView = 0;
        PieceDragActive = 0;
        CDrawObj* copy = m_pDocument->PopPicked(CurrentCommand);
        CDrawObj* piece = DraggedPiece;
        DraggedPiece = nullptr;
        if (copy && piece) {
            if (!m_pDocument->ReplaceObjectsPairwise(&piece, &copy, 1))
                delete copy;
        } else
            delete copy;
        EndTool();
    }
    // The grain-line drag of a selected piece and the piece tip come with the input of the
    // pattern view.

    if (DigitizerActive && CurrentCommand != kLocatePiece)
        return;

    FloatPoint p = ModelPoint(point);
    if (SnapModes && CurrentCommand) {
        FloatPoint snapped = p;
        if (SnapMarkerShown)
            p = SnapMarkerPoint;
        else if ((LastSnapType = SnapPoint(snapped)) != 0)
            p = snapped;
    }
    SnapMarkerShown = 0;
    if (IsKeyDown(VK_SHIFT))
        p = Orthogonal(p);

    if (ToolClickHandler)
        (this->*ToolClickHandler)(TOOL_LCLICK, p.x, p.y);
    else
        PickEntity(p.x, p.y, true, 0xFFFFFFFFu, 0);
    LastPoint = p;
    if (!GrainDragActive && !ToolClickHandler)
        Invalidate(false);
}

// ---- Mouse moves ----

void CDesignView::OnMouseMove(unsigned flags, CPoint point)
{
    ScrollHistoryPushed = 0;
    if (DigitizerActive && CurrentCommand != kLocatePiece)
        return;
    const FloatPoint m = ModelPoint(point);
    LastMousePoint = m;
    // The piece tip, the grain-line drag and the snap marker come with the input of the
    // pattern view; the readout and the tool's preview follow every move.
    UpdateCursorReadout(flags, m.x, m.y);
}

void CDesignView::UpdateCursorReadout(unsigned flags, float x, float y)
{
    FloatPoint p{x, y};
    if (flags & MK_SHIFT)
        p = Orthogonal(p);
    if (CMainFrame* frame = GetMainFrame()) {
        const float f = CCommandBar::UnitFactor(m_pDocument->m_nUnit);
        frame->ShowCursorPosition(p.x * f, p.y * f);
        frame->ShowCursorOffset((p.x - LastPoint.x) * f, (p.y - LastPoint.y) * f);
    }
    if (ToolMoveHandler && m_pDocument->GetStep(CurrentCommand) != 0)
        (this->*ToolMoveHandler)(TOOL_MOVE, p.x, p.y);
}

// ---- Picking ----

CDrawObj* CDesignView::PickEntity(float x, float y, bool select, uint32_t typeMask, uint32_t excludeMask)
{
    CDrawObj* e = m_pDocument->HitTest(x, y, typeMask, excludeMask, 5.0f / Scale);
    if (e) {
        const bool selected = (e->m_dwState & DOS_SELECTED) != 0;
        const bool isBlock = (e->m_dwType & DOT_BLOCK) != 0;
        if (select && !selected && !(e->m_dwState & DOS_HIDDEN)) {
            if (isBlock) {
                auto* block = static_cast<CDrawBlock*>(e);
                for (int i = 0; i < block->GetChildCount(); ++i)
                    if (CDrawObj* child = block->GetChild(i))
                        child->Select(true);
            }
            e->Select(true);
            if (e->m_dwType == DOT_PIECE)
                HighlightedPiece = e;
            SnapMarkerShown = 0;
        } else if (!select && selected) {
            if (isBlock) {
                auto* block = static_cast<CDrawBlock*>(e);
                for (int i = 0; i < block->GetChildCount(); ++i)
                    if (CDrawObj* child = block->GetChild(i))
                        child->Select(false);
            }
            e->Select(false);
            if (e == HighlightedPiece)
                HighlightedPiece = nullptr;
            SnapMarkerShown = 0;
        }
    }
    Invalidate(true);
    return e;
}

// ---- The marker of a picked text ----

void CDesignView::DrawTextMarker(CDC* dc, CDrawText* text)
{
    if (!dc || !text)
        return;
    const int rop = dc->GetROP2();
    const COLORREF c = (text->m_dwState & DOS_SELECTED) || rop == R2_MASKNOTPEN ? RGB(255, 0, 0) : text->m_crTextColor;
    const COLORREF b = BackgroundColor;
    COLORREF colour;
    int useRop = rop;
    switch (rop) {
    case R2_NOTXORPEN: colour = ~(b ^ c) & 0xFFFFFF; break;
    case R2_COPYPEN: colour = c; break;
    case R2_XORPEN: colour = (b ^ c) & 0xFFFFFF; break;
    case R2_MASKNOTPEN:
        colour = RGB(255, 0, 0);
        useRop = R2_COPYPEN;
        break;
    case R2_MERGEPEN:
        colour = RGB(0, 150, 0);
        useRop = R2_COPYPEN;
        break;
    default: colour = text->m_crTextColor; break;
    }
    // A pen already in the not-XOR colour of the merge signal keeps it.
    const COLORREF signal = ~(b ^ RGB(0, 150, 0)) & 0xFFFFFF;
    if (const CPen* current = dc->GetCurrentPen(); current && current->m_crColor == signal)
        colour = signal;

    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(b);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->SetROP2(useRop);
    FloatPoint p{text->GetPointX(0), text->GetPointY(0)};
    ModelToLogicalF(&p, 1);
    dc->RoundRect(static_cast<int>(p.x - 10.0f), static_cast<int>(p.y - 10.0f), static_cast<int>(p.x + 10.0f),
                  static_cast<int>(p.y + 10.0f), 5, 5);
    dc->MoveTo(static_cast<int>(p.x - 5.0f), static_cast<int>(p.y + 5.0f));
    dc->LineTo(static_cast<int>(p.x + 5.0f), static_cast<int>(p.y + 5.0f));
    dc->MoveTo(static_cast<int>(p.x), static_cast<int>(p.y + 5.0f));
    dc->LineTo(static_cast<int>(p.x), static_cast<int>(p.y - 5.0f));
    dc->SetROP2(rop);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// ---- Double click ----

void CDesignView::OnLButtonDblClk(unsigned, CPoint point)
{
    const FloatPoint m = ModelPoint(point);
    if (ToolClickHandler)
        return;
    // A double click on a pattern piece deselects it. (The text edit of a double click on a text
    // comes with the text dialog.)
    // Any piece under the click ends the move of a selected piece.
    if (CDrawObj* piece = m_pDocument->HitTest(m.x, m.y, DOT_PIECE, 0, 40.0f / Scale)) {
        if (piece->m_dwState & DOS_SELECTED) {
            piece->Select(false);
            Invalidate(true);
        }
        HighlightedPiece = nullptr;
        GrainDragActive = 0;
    }
}

// ---- Keys ----

void CDesignView::ScrollBy(bool horizontal, unsigned code)
{
    if (horizontal)
        OnHScroll(code, 0);
    else
        OnVScroll(code, 0);
}

void CDesignView::OnKeyUp(unsigned key, unsigned, unsigned)
{
    // Keys typed into the command bar's input box are its own.
    if (g_szLastInput[0] != '\0')
        return;
    switch (key) {
    case VK_RETURN:
        // The fixed-length point tool keeps all its points on Enter.
        if (CurrentCommand == 32775 && ToolClickHandler)
            (this->*ToolClickHandler)(0, 0.0f, 0.0f);
        break;
    case VK_PRIOR: ScrollBy(false, SB_PAGEUP); break;
    case VK_NEXT: ScrollBy(false, SB_PAGEDOWN); break;
    // The arrows move the point of the modify-line tool while it edits one; that tool comes
    // with its own work. Otherwise they scroll by a line.
    case VK_LEFT: ScrollBy(true, SB_LINEUP); break;
    case VK_RIGHT: ScrollBy(true, SB_LINEDOWN); break;
    case VK_UP: ScrollBy(false, SB_LINEUP); break;
    case VK_DOWN: ScrollBy(false, SB_LINEDOWN); break;
    default: break;
    }
}

// ---- The document changed ----

void CDesignView::OnUpdate()
{
    // Entities the view keeps between events may have left the document.
    HighlightedPiece = nullptr;
    SnapEntity = nullptr;
    GrainDragActive = 0;
    if (PieceDragActive)
        CancelPieceDrag();
    DraggedPiece = nullptr;
    CDrawView::OnUpdate();
}
