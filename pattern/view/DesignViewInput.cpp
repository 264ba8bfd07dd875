// The pattern view's mouse and keys: the left button (with the piece drag of no tool), the mouse
// moves and the coordinate readout, picking, the double click and the key releases.
#include "view/DesignView.h"

#include "TextCodec.h"
#include "VirtualKeys.h"
#include "WindowCodes.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "windows/DataTipWnd.h"

#include <QLineEdit>

#include <cmath>
#include <cstdlib>
#include <string>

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

uint32_t CDesignView::SnapPoint(FloatPoint& p)
{
    return SnapPoint(&p.x, &p.y);
}

void CDesignView::ToggleSnapMarker()
{
    FloatPoint m = SnapMarkerPoint;
    CPoint c;
    ModelToClient(&m, 1, &c);
    CDC* dc = GetDC();
    // The marker is measured in client pixels.
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    DrawSnapMarker(c.x, c.y, dc, LastSnapType);
    ReleaseDC(dc);
}

// ---- Left button ----

void CDesignView::OnLButtonDown(unsigned flags, CPoint point)
{
    ButtonDownInView = 1;
    // The manual mode of the linked matching check steps from here.
    if (CurrentCommand == kLinkedMatchCommand && m_pDocument->GetStep(kLinkedMatchCommand) == 6)
        ManualAnchor = point;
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
    if (DataTip && DataTip->m_bOn)
        DataTip->Hide();
    if (!ToolClickHandler && GrainDragRelease(ModelPoint(point)))
        return;

    if (DigitizerActive && CurrentCommand != kLocatePiece)
        return;

    const FloatPoint m = ModelPoint(point);
    FloatPoint p = m;
    if (CurrentCommand == 32833) {
        // The similar tool takes an attach snap at the click itself.
        FloatPoint probe = m;
        if (SnapPoint(probe) && (SnapModes & SNAP_ATTACH))
            SnapMarkerShown = 1;
    }
    if (SnapModes && CurrentCommand) {
        if (SnapMarkerShown) {
            p = SnapMarkerPoint;
        } else {
            FloatPoint snapped = m;
            LastSnapType = SnapPoint(snapped);
            if (LastSnapType == SNAP_ATTACH) {
                p = snapped;
                SnapMarkerPoint = snapped;
            } else if (LastSnapType) {
                p = snapped;
            }
        }
    }
    if (SnapMarkerShown) {
        ToggleSnapMarker();
        SnapMarkerShown = 0;
    }
    if (IsKeyDown(VK_SHIFT))
        p = Orthogonal(p);

    if (ToolClickHandler) {
        // The straight line, curve and free point tools take the relative snap's base point
        // themselves, as one of their steps.
        const bool ownRelativeSteps = CurrentCommand == 32776 || CurrentCommand == 32783 || CurrentCommand == 32772;
        const bool relativeBase = RelativeBasePending == 1 && (SnapModes & SNAP_RELATIVE) && !ownRelativeSteps;
        (this->*ToolClickHandler)(TOOL_LCLICK, p.x, p.y);
        if (relativeBase) {
            // The click was the base point of the relative snap: the next point is typed.
            RelativeBasePending = 0;
            if (CMainFrame* frame = GetMainFrame())
                if (CCommandBar* bar = frame->m_wndCommandBar) {
                    bar->SetPrompt("请输入相对坐标");
                    if (bar->m_wndInput)
                        bar->m_wndInput->setFocus();
                }
        } else if (RelativeBasePending == 0 && (SnapModes & SNAP_RELATIVE)) {
            SnapModes &= ~SNAP_RELATIVE;
        }
        if (SnapModes & SNAP_FIXEDLENGTH)
            SnapModes &= ~SNAP_FIXEDLENGTH;
        else
            SnapModes &= ~SNAP_RATIO;
    } else {
        PickEntity(p.x, p.y, true, 0xFFFFFFFFu, 0);
    }
    LastPoint = p;
    KeepSimilarToolPoint();
    if (!GrainDragActive && !ToolClickHandler)
        Invalidate(false);
}

// ---- The grain-line drag of a selected piece ----

bool CDesignView::GrainDragRelease(FloatPoint m)
{
    CDrawObj* hit = m_pDocument->HitTest(m.x, m.y, DOT_PIECE, 0, 20.0f / Scale);
    if (!GrainDragActive) {
        if (!hit || hit->m_dwType != DOT_PIECE || !(hit->m_dwState & DOS_SELECTED))
            return false;
        auto* piece = static_cast<CDrawPiece*>(hit);
        const CDrawPoint* ref = piece->GetReferencePointEntity();
        const float rx = ref->GetPointX(0), ry = ref->GetPointY(0);
        if (!(std::hypot(m.x - rx, m.y - ry) < 5.0f))
            return false;
        GrainDragActive = 1;
        GrainDragPoint = {rx, ry};
        return true;
    }
    // The release that ends the drag: the moved copy takes the piece's place, one undo step.
    if (m_pGrainCopy && m_pGrainPiece) {
        CDrawObj* piece = m_pGrainPiece;
        CDrawObj* copy = m_pGrainCopy.release();
        m_pGrainPiece = nullptr;
        if (!m_pDocument->ReplaceObjectsPairwise(&piece, &copy, 1))
            delete copy;
        else
            m_pDocument->UpdateAllViews();
        hit = m_pDocument->HitTest(m.x, m.y, DOT_PIECE, 0, 20.0f / Scale);
    }
    CancelGrainDrag();
    if (hit)
        hit->Select(false);
    GrainDragActive = 0;
    HighlightedPiece = nullptr;
    GrainDragPoint = {0.0f, 0.0f};
    EndTool();
    return true;
}

void CDesignView::CancelGrainDrag()
{
    m_pGrainCopy.reset();
    m_pGrainPiece = nullptr;
}

bool CDesignView::GrainDragMove(FloatPoint m)
{
    if (!HighlightedPiece)
        return true;
    if (!m_pGrainCopy || m_pGrainPiece != HighlightedPiece) {
        // The drag moves the grain line of a copy; the document's piece stays as it is until
        // the release puts the copy in its place.
        m_pGrainCopy.reset(CloneObject(HighlightedPiece));
        m_pGrainPiece = m_pGrainCopy ? HighlightedPiece : nullptr;
        if (!m_pGrainCopy)
            return true;
    }
    auto* piece = static_cast<CDrawPiece*>(m_pGrainCopy.get());
    CDrawPoint at(m.x, m.y);
    if (!piece->IsInsideOutline(&at, false) || !piece->m_pGrainLine)
        return true;
    auto* grain = static_cast<CDrawGrainLine*>(CloneObject(piece->m_pGrainLine));
    if (!grain)
        return true;
    CDC* dc = GetDC();
    dc->SetROP2(R2_NOTXORPEN);
    dc->SelectObject(&HollowBrush);
    DrawObject(piece->m_pGrainLine, dc, PaintNormal);
    DrawVertexMarks(dc, piece, 3);
    grain->Offset(m.x - GrainDragPoint.x, m.y - GrainDragPoint.y);
    piece->SetGrainLine(grain);
    DrawObject(piece->m_pGrainLine, dc, PaintNormal);
    DrawVertexMarks(dc, piece, 3);
    ReleaseDC(dc);
    SnapMarkerShown = 0;
    GrainDragPoint = m;
    return true;
}

// ---- The piece tip ----

bool CDesignView::ShowPieceTip(FloatPoint m, CPoint client)
{
    CDrawObj* hit = m_pDocument->HitTest(m.x, m.y, DOT_PIECE, 0, 40.0f / Scale);
    if (!hit || hit->m_dwType != DOT_PIECE || HighlightedPiece)
        return false;
    auto* piece = static_cast<CDrawPiece*>(hit);
    const CDrawPoint* ref = piece->GetReferencePointEntity();
    if (!(std::hypot(m.x - ref->GetPointX(0), m.y - ref->GetPointY(0)) < 5.0f))
        return false;
    if (!DataTip)
        return true;
    // String 613 with the piece's name, size and material (kept as GB bytes).
    std::string text = LoadString(613);
    auto fill = [&text](const std::string& value) {
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, value);
    };
    fill(GbToUtf8(piece->m_strName));
    fill(GbToUtf8(piece->m_strSize));
    fill(GbToUtf8(piece->m_strMaterial));
    DataTip->ShowTip(client.x, client.y, text);
    DataTip->PopUp();
    return true;
}

// ---- Mouse moves ----

void CDesignView::OnMouseMove(unsigned flags, CPoint point)
{
    ScrollHistoryPushed = 0;
    if (DigitizerActive && CurrentCommand != kLocatePiece)
        return;
    const FloatPoint m = ModelPoint(point);
    LastMousePoint = m;

    if (!ToolClickHandler && !GrainDragActive && !PieceDragActive && ShowPieceTip(m, point))
        return;
    if (!ToolClickHandler && GrainDragActive) {
        GrainDragMove(m);
        return;
    }
    // The manual mode of the linked matching check follows the mouse while the button was pressed.
    if (ToolClickHandler && CurrentCommand == kLinkedMatchCommand &&
        m_pDocument->GetStep(kLinkedMatchCommand) == 6 && ButtonDownInView && ManualScroll)
        ManualMatchStep(point.x, point.y);

    if (SnapModes && CurrentCommand) {
        if (!SnapMarkerShown) {
            FloatPoint snapped = m;
            LastSnapType = SnapPoint(snapped);
            if (!LastSnapType) {
                UpdateCursorReadout(flags, m.x, m.y);
            } else {
                UpdateCursorReadout(flags, snapped.x, snapped.y);
                SnapMarkerPoint = snapped;
                ToggleSnapMarker();
                SnapMarkerShown = 1;
            }
            return;
        }
        if (LastSnapType == SNAP_ATTACH) {
            ToggleSnapMarker();
            SnapMarkerShown = 0;
            UpdateCursorReadout(flags, m.x, m.y);
            return;
        }
        if (LastSnapType & (SNAP_ENDPOINT | SNAP_POINT | SNAP_INTERSECTION)) {
            // The marker of a point holds the cursor within 16 pixels.
            FloatPoint mp = SnapMarkerPoint;
            CPoint c;
            ModelToClient(&mp, 1, &c);
            const CRect hold(c.x - 16, c.y - 16, c.x + 16, c.y + 16);
            if (hold.PtInRect(point))
                return;
        } else if (SnapEntity) {
            float hx = m.x, hy = m.y;
            if (SnapEntity->HitTest(&hx, &hy, 20.0f / Scale, 0xFFFFFFFFu))
                return;
        }
        ToggleSnapMarker();
        SnapMarkerShown = 0;
        UpdateCursorReadout(flags, m.x, m.y);
        return;
    }
    UpdateCursorReadout(flags, m.x, m.y);
}

bool CDesignView::OnMouseWheel(unsigned flags, short delta, CPoint point)
{
    if (!CDrawView::OnMouseWheel(flags, delta, point))
        return false;
    const QPoint client = viewport()->mapFromGlobal(GetCursorPos());
    OnMouseMove(flags, {client.x(), client.y()});
    return true;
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
    if (!e)
        return nullptr;
    const bool selected = (e->m_dwState & DOS_SELECTED) != 0;
    const bool isBlock = (e->m_dwType & DOT_BLOCK) != 0;
    auto selectChildren = [e](bool on) {
        auto* block = static_cast<CDrawBlock*>(e);
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i))
                child->Select(on);
    };
    if (select && !selected && !(e->m_dwState & DOS_HIDDEN)) {
        // The entity lights up at once in its selected look.
        CDC* dc = GetDC();
        dc->SetROP2(R2_MASKNOTPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        if (isBlock)
            selectChildren(true);
        e->Select(true);
        if (e->m_dwType == DOT_PIECE) {
            DrawVertexMarks(dc, static_cast<CDrawPiece*>(e), 0);
            HighlightedPiece = e;
        } else if (e->m_dwType == DOT_TEXT)
            DrawTextMarker(dc, static_cast<CDrawText*>(e));
        if (e->m_dwType == DOT_BLOCK)
            DrawPointHighlight(dc, static_cast<CDrawBlock*>(e));
        else
            DrawObject(e, dc, PaintNormal);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
    } else if (!select && selected) {
        CDC* dc = GetDC();
        dc->SetROP2(R2_MASKNOTPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        dc->SetROP2(R2_COPYPEN);
        if (isBlock)
            selectChildren(false);
        e->Select(false);
        if (e == HighlightedPiece)
            HighlightedPiece = nullptr;
        if (e->m_dwType == DOT_PIECE)
            DrawVertexMarks(dc, static_cast<CDrawPiece*>(e), 0);
        else
            DrawObject(e, dc, PaintNormal);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
    }
    return e;
}

// ---- Box selection ----

void CDesignView::OnPointClick(CPoint point)
{
    OnMouseMove(0, point);
    OnLButtonUp(MK_LBUTTON, point);
}

void CDesignView::SelectAndDraw(CDrawObj* e, CDC* dc, bool withChildren)
{
    if (withChildren && (e->m_dwType & DOT_BLOCK)) {
        auto* block = static_cast<CDrawBlock*>(e);
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i))
                child->Select(true);
    }
    e->Select(true);
    DrawObject(e, dc, PaintNormal);
}

void CDesignView::OnBoxSelect(CRect box)
{
    const int L = box.left, T = box.top, R = box.right, B = box.bottom;
    if (std::abs(B - T) <= 5 || std::abs(R - L) <= 5) {
        // Too small for a box: a click where the pointer is.
        const QPoint client = viewport()->mapFromGlobal(GetCursorPos());
        OnLButtonUp(MK_LBUTTON, {client.x(), client.y()});
        return;
    }
    CDC* dc = GetDC();
    dc->SetROP2(R2_MASKNOTPEN);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    dc->SetBkMode(TRANSPARENT);
    const CDrawRect rect(static_cast<float>(L), static_cast<float>(T), static_cast<float>(R), static_cast<float>(B));
    const bool window = B > T || R > L;
    const float fl = static_cast<float>(L), ft = static_cast<float>(T), fr = static_cast<float>(R),
                fb = static_cast<float>(B);
    // The sides of the box: top, left, bottom, right.
    const CDrawLine sides[4] = {CDrawLine(fl, ft, fr, ft), CDrawLine(fl, ft, fl, fb), CDrawLine(fr, fb, fl, fb),
                                CDrawLine(fr, fb, fr, ft)};
    for (int i = 0; i < m_pDocument->GetObjectCount(); ++i) {
        CDrawObj* e = m_pDocument->GetObjectAt(i);
        // What is hidden is not offered: a selection the user cannot see would go with Delete.
        if (!e || (e->m_dwState & (DOS_SELECTED | DOS_HIDDEN)))
            continue;
        const int where = rect.ClassifyEntity(e);
        if (window) {
            if (where == 1)
                SelectAndDraw(e, dc, true);
            continue;
        }
        if (where == 0 || where == 1) {
            SelectAndDraw(e, dc, true);
            continue;
        }
        if (!(e->m_dwType & DOT_LINEBASE))
            continue;
        // A line-like entity that passes through the box with its points outside: its own
        // crossing test with each side (an arc's along its span, not its whole circle).
        const auto* line = static_cast<const CDrawLineBase*>(e);
        for (const CDrawLine& side : sides)
            if (line->Intersects(&side))
                SelectAndDraw(e, dc, false);
    }
    SnapMarkerShown = 0;
    dc->SelectObject(oldBrush);
    ReleaseDC(dc);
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
    // The modify-line tool ends its edit on a double click.
    EndModifyLineByDoubleClick(m.x, m.y);
    if (ToolClickHandler)
        return;
    // A double click on a pattern piece deselects it.
    // Any piece under the click ends the move of a selected piece.
    if (CDrawObj* piece = m_pDocument->HitTest(m.x, m.y, DOT_PIECE, 0, 40.0f / Scale)) {
        if (piece->m_dwState & DOS_SELECTED) {
            piece->Select(false);
            Invalidate(true);
        }
        HighlightedPiece = nullptr;
        GrainDragActive = 0;
    }
    // A double click on a text edits it in the text dialog, as 属性 of the text menu does at that
    // point. A text is hit strictly inside its box; a click on its edge or its anchor point, within
    // the pick tolerance of the box, is taken as a click just inside it.
    const float tol = 5.0f / Scale;
    const float near = tol * 0.9f;
    const FloatPoint tries[] = {{0, 0},     {near, near}, {near, -near}, {-near, near}, {-near, -near},
                                {near, 0},  {-near, 0},   {0, near},     {0, -near}};
    for (const FloatPoint& d : tries) {
        const FloatPoint at{m.x + d.x, m.y + d.y};
        if (dynamic_cast<CDrawText*>(m_pDocument->HitTest(at.x, at.y, 0xFFFFFFFFu, 0, tol))) {
            MenuPoint = at;
            MenuClientPoint = point;
            OnTextMenuProperties();
            return;
        }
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
    // Backspace takes back the curve tool's last key point, as UNDO of its pop-up menu does.
    case VK_BACK:
        if (ToolClickHandler == &CDesignView::ToolCurve)
            OnCurveUndoPoint();
        break;
    case VK_PRIOR: ScrollBy(false, SB_PAGEUP); break;
    case VK_NEXT: ScrollBy(false, SB_PAGEDOWN); break;
    // End puts down the point of the modify-line tool; the arrows move it by 0.1 mm while the
    // tool edits (the model's y points up). Otherwise they scroll by a line.
    case VK_END: ConfirmModifyLinePoint(); break;
    case VK_LEFT:
        if (!NudgeModifyLinePoint(-0.1f, 0.0f))
            ScrollBy(true, SB_LINEUP);
        break;
    case VK_RIGHT:
        if (!NudgeModifyLinePoint(0.1f, 0.0f))
            ScrollBy(true, SB_LINEDOWN);
        break;
    case VK_UP:
        if (!NudgeModifyLinePoint(0.0f, 0.1f))
            ScrollBy(false, SB_LINEUP);
        break;
    case VK_DOWN:
        if (!NudgeModifyLinePoint(0.0f, -0.1f))
            ScrollBy(false, SB_LINEDOWN);
        break;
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
    CancelGrainDrag();
    // The repaint that follows takes the marker away.
    SnapMarkerShown = 0;
    if (PieceDragActive)
        CancelPieceDrag();
    DraggedPiece = nullptr;
    CDrawView::OnUpdate();
}
