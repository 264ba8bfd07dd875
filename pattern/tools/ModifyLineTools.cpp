// The pattern view's modify-line tool: 修改线条 (32836) reshapes one line-like entity, a free one or
// an element of a pattern piece, point by point with the mouse, and adds or deletes key points of
// a curve; ModifyLineMode (set from the tool's pop-up menu) says which.
//
// The tool reads the pointer (LastMousePoint), not the point of its call. Step 0 picks the
// element: it goes into the selection list, marked picked, and a copy of it onto the pick stack.
// Step 1 edits it: in mode 0 a click grabs a defining point and pushes the working copy W and the
// rubber line N from the grab (the index array's first entry names the point); at step 2 the
// preview moves W's point and N's end with the pointer, and the next click (or End) puts the point
// down. W, or the curve with its key point added or deleted, then takes the element's place as one
// undo step; for a piece's element a copy of the piece holding it replaces the piece, and the piece
// bar repeats the edit in the piece's other materials. The edited element is picked again for the
// next edit; a double click ends the tool.
//
// The element's line-base byte (the first field of its record) is set on the tool's copies, which
// enter the document through the undo step; the document's entity is never changed outside one.
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <memory>

namespace modifylinetools {
namespace {

constexpr unsigned kCommand = CDesignView::kModifyLineCommand;
// The editing colour of the element and its point markers.
constexpr COLORREF kEditColour = RGB(0, 150, 0);
constexpr COLORREF kMarkerColour = RGB(0, 255, 0);

bool GivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}

using toolhelpers::Finite;

bool IsCurve(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_CURVE) && dynamic_cast<const CDrawCurve*>(e);
}

bool IsPieceMember(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_PIECE) && e->m_dwType != DOT_PIECE;
}

// Whether the curve's node and one next to it lie on one another: within 0.5 in x and in y, as
// the curve refuses a node appended so near the previous one.
bool NodeMeetsNeighbour(const CDrawObj& curve, int node)
{
    const float x = curve.GetPointX(node), y = curve.GetPointY(node);
    for (int other : {node - 1, node + 1})
        if (other >= 0 && other < curve.GetPointCount() && std::fabs(curve.GetPointX(other) - x) <= 0.5f &&
            std::fabs(curve.GetPointY(other) - y) <= 0.5f)
            return true;
    return false;
}

// The tool's copy of a line-like entity, with the line-base byte set; null when it cannot be
// copied.
CDrawObj* EditingCopy(CDrawObj* e)
{
    CDrawObj* copy = CloneObject(e);
    if (auto* line = dynamic_cast<CDrawLineBase*>(copy))
        line->m_bStretchable = 1;
    return copy;
}

} // namespace
} // namespace modifylinetools

namespace modline = modifylinetools;

// ---- Drawing ----

void CDesignView::DrawModifyLineImage(CDC* dc, CDrawObj* element)
{
    if (!element)
        return;
    const COLORREF colour = element->m_crColor;
    const int style = element->m_nLineStyle;
    const int weight = element->m_nLineWeight;
    element->m_crColor = modline::kEditColour;
    element->m_nLineStyle = 0;
    element->m_nLineWeight = 1;
    DrawObject(element, dc, PaintNormal);
    element->m_crColor = colour;
    element->m_nLineStyle = style;
    element->m_nLineWeight = weight;
}

void CDesignView::DrawModifyLineMarker(CDC* dc, float x, float y, int rop)
{
    if (!modline::Finite(x, y))
        return;
    FloatPoint m{x, y};
    CPoint c;
    ModelToClient(&m, 1, &c);
    const float px = static_cast<float>(c.x), py = static_cast<float>(c.y);
    // The marker is measured in client pixels.
    const int oldMode = dc->SetMapMode(MM_TEXT);
    const CPoint oldWindow = dc->SetWindowOrg(0, 0);
    const CPoint oldViewport = dc->SetViewportOrg(0, 0);
    const int oldRop = dc->SetROP2(rop);
    CPen pen(PS_SOLID, 2, modline::kMarkerColour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    dc->Ellipse(static_cast<int>(px - 1.5f), static_cast<int>(py - 1.5f), static_cast<int>(px + 1.5f),
                static_cast<int>(py + 1.5f));
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
    dc->SetViewportOrg(oldViewport.x, oldViewport.y);
    dc->SetWindowOrg(oldWindow.x, oldWindow.y);
    dc->SetMapMode(oldMode);
}

void CDesignView::DrawModifyLineMarkers(CDrawObj* element)
{
    if (!element)
        return;
    CXorDrawing xorDrawing(*this);
    for (int i = 0; i < element->GetPointCount(); ++i)
        DrawModifyLineMarker(xorDrawing.DC(), element->GetPointX(i), element->GetPointY(i), R2_COPYPEN);
}

// ---- The piece of the edit and the piece bar ----

CDrawPiece* CDesignView::ModifiedPieceInDocument()
{
    if (!ModifyLinePiece)
        return nullptr;
    CDesignDoc* doc = m_pDocument;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (doc->GetObjectAt(i) == ModifyLinePiece)
            return dynamic_cast<CDrawPiece*>(ModifyLinePiece);
    return nullptr;
}

CPieceBar* CDesignView::ModifyLinePieceBar() const
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndPieceBar : nullptr;
}

// ---- 修改线条 (32836) ----

void CDesignView::ToolModifyLine(unsigned kind, float, float)
{
    constexpr unsigned cmd = modline::kCommand;
    CDesignDoc* doc = m_pDocument;
    if (kind == kModifyLineDoubleClick) {
        EndTool();
        return;
    }
    // A right click does nothing here: the tool's pop-up menu has had it.
    if (kind == TOOL_RCLICK || !modline::GivesPoint(kind))
        return;
    // The tool works at the pointer, as the mouse or the arrow keys left it.
    const float x = LastMousePoint.x, y = LastMousePoint.y;
    if (!modline::Finite(x, y))
        return;
    const int step = doc->GetStep(cmd);
    if (step == 0) {
        PickModifiedLine(x, y);
        return;
    }
    CDrawObj* element = doc->GetSelectionCount() > 0 ? doc->GetSelectedAt(0) : nullptr;
    if (!element)
        return;
    if (step == 2) {
        DropModifiedPoint(element, x, y);
        return;
    }
    if (step != 1)
        return;
    switch (ModifyLineMode) {
    case 0: GrabModifiedPoint(element, x, y); break;
    case 1: AddModifiedKeyPoint(element, x, y); break;
    case 2: DeleteModifiedKeyPoint(element, x, y); break;
    default: break;
    }
}

void CDesignView::PickModifiedLine(float x, float y)
{
    constexpr unsigned cmd = modline::kCommand;
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
    // Nothing, or a piece answered whole (its reference point was hit).
    if (!hit || hit->m_dwType == DOT_PIECE)
        return;
    ModifyLinePiece = nullptr;
    if (modline::IsPieceMember(hit)) {
        CDrawObj* whole = doc->HitTest(x, y, DOT_PIECE, 0, tol);
        auto* piece = whole && whole->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(whole) : nullptr;
        if (!piece)
            return;
        piece->NumberParts();
        // The last outline element under the pointer, then the last inner curve there.
        for (int i = piece->GetEntityCount(CDrawPiece::PART_OUTLINE) - 1; i >= 0; --i) {
            CDrawObj* e = piece->GetOutlineElement(i);
            float hx = x, hy = y;
            if (e && e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu)) {
                hit = e;
                break;
            }
        }
        for (int i = piece->GetEntityCount(CDrawPiece::PART_INNER) - 1; i >= 0; --i) {
            CDrawObj* e = piece->GetInnerEntity(i);
            float hx = x, hy = y;
            if (e && (e->m_dwType & DOT_CURVE) && e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu)) {
                hit = e;
                break;
            }
        }
        // The edit finds the element again by its place in the piece: a member that has none of
        // its own (inside a chain) is not edited.
        if (!(hit->m_dwType & DOT_LINEBASE) || piece->GetEntity(hit->m_nIndex) != hit)
            return;
        ModifyLinePiece = piece;
    }
    CDrawObj* copy = modline::EditingCopy(hit);
    if (!copy)
        return;
    doc->PushPicked(copy, cmd);
    {
        CXorDrawing xorDrawing(*this);
        DrawModifyLineImage(xorDrawing.DC(), hit);
    }
    DrawModifyLineMarkers(hit);
    doc->AddToSelection(&hit, 1, true, false);
    SetToolStep(cmd, 1);
    SetToolCursor(3, 0);
}

void CDesignView::GrabModifiedPoint(CDrawObj* element, float x, float y)
{
    constexpr unsigned cmd = modline::kCommand;
    CDesignDoc* doc = m_pDocument;
    if (!doc->AllocIndexArray(3))
        return;
    const float near = 20.0f / Scale;
    int grabbed = -1;
    for (int i = 0; i < element->GetPointCount(); ++i)
        if (std::fabs(element->GetPointX(i) - x) < near && std::fabs(element->GetPointY(i) - y) < near) {
            grabbed = i;
            break;
        }
    if (grabbed < 0)
        return;
    CDrawObj* working = modline::EditingCopy(element);
    if (!working)
        return;
    working->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
    doc->PushPicked(working, cmd);
    int* entries = doc->GetIndexArray();
    entries[0] = grabbed;
    entries[1] = 0;
    entries[2] = 0;
    doc->PushPicked(new CDrawLine(x, y, x, y), cmd);
    if (ModifyLineState == 1) {
        // The element's own image leaves the screen; its editing image stays.
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(element);
    }
    SetToolStep(cmd, 2);
}

void CDesignView::DropModifiedPoint(CDrawObj* element, float x, float y)
{
    constexpr unsigned cmd = modline::kCommand;
    CDesignDoc* doc = m_pDocument;
    const int grabbed = doc->GetIndexCount() > 0 ? doc->GetIndexArray()[0] : -1;
    if (doc->GetPickedCount() < 3 || grabbed < 0)
        return;
    std::unique_ptr<CDrawObj> rubber(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> working(doc->PopPicked(cmd));
    {
        // The rubber line goes from the screen.
        CXorDrawing xorDrawing(*this);
        DrawModifyLineImage(xorDrawing.DC(), rubber.get());
    }
    SetToolStep(cmd, 1);
    // A point that cannot be set, or that would make the element degenerate (two of its defining
    // points on one another), leaves the element as it was. A curve stays valid whatever its nodes
    // are, so its nodes next to the dropped one are looked at.
    if (!working || grabbed >= working->GetPointCount() || !working->SetPoint(grabbed, x, y) ||
        !(working->m_dwState & DOS_VALID) ||
        (modline::IsCurve(working.get()) && modline::NodeMeetsNeighbour(*working, grabbed))) {
        Invalidate(true);
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        const int rop = xorDrawing.DC()->SetROP2(R2_COPYPEN);
        DrawModifyLineImage(xorDrawing.DC(), working.get());
        xorDrawing.DC()->SetROP2(rop);
    }
    const int entityIndex = element->m_nIndex;
    CDrawPiece* basePiece = nullptr;
    if (!ReplaceModifiedElement(element, working.release(), &basePiece))
        return;
    if (basePiece)
        if (CPieceBar* bar = ModifyLinePieceBar())
            bar->SyncElementPointMove(entityIndex, grabbed, x, y, basePiece);
}

void CDesignView::AddModifiedKeyPoint(CDrawObj* element, float x, float y)
{
    if (!modline::IsCurve(element))
        return;
    std::unique_ptr<CDrawObj> copy(modline::EditingCopy(element));
    auto* curve = dynamic_cast<CDrawCurve*>(copy.get());
    if (!curve)
        return;
    float hx = x, hy = y;
    if (!curve->HitTest(&hx, &hy, 10.0f / Scale, 0xFFFFFFFFu))
        return;
    const float apart = 5.0f / Scale;
    for (int i = 0; i < curve->GetPointCount(); ++i)
        if (std::hypot(curve->GetPointX(i) - x, curve->GetPointY(i) - y) < apart)
            return;
    float px = x, py = y;
    curve->PlacePointOn(&px, &py);
    const int segment = modline::Finite(px, py) ? curve->FindSegmentAtPoint(px, py, apart) : -1;
    // A point that lies on no segment adds nothing.
    if (segment < 0)
        return;
    curve->InsertNode(segment + 1, px, py);
    if (!CommitModifiedCurve(element, std::move(copy), 1, segment + 1, px, py, px, py))
        return;
    // After an insertion the tool drags again, from step 1.
    ModifyLineMode = 0;
    SetToolStep(modline::kCommand, 1);
}

void CDesignView::DeleteModifiedKeyPoint(CDrawObj* element, float x, float y)
{
    if (!modline::IsCurve(element))
        return;
    const int count = element->GetPointCount();
    if (count == 3)
        return;
    const float near = 10.0f / Scale;
    int node = -1;
    for (int i = 0; i < count; ++i)
        if (std::fabs(element->GetPointX(i) - x) < near && std::fabs(element->GetPointY(i) - y) < near) {
            node = i;
            break;
        }
    // The ends of the curve stay.
    if (node <= 0 || node >= count - 1)
        return;
    const float nodeX = element->GetPointX(node), nodeY = element->GetPointY(node);
    std::unique_ptr<CDrawObj> copy(modline::EditingCopy(element));
    auto* curve = dynamic_cast<CDrawCurve*>(copy.get());
    if (!curve)
        return;
    curve->RemoveNodes(node, 1);
    CommitModifiedCurve(element, std::move(copy), 2, node, x, y, nodeX, nodeY);
}

bool CDesignView::CommitModifiedCurve(CDrawObj* element, std::unique_ptr<CDrawObj> edited, int mode, int node,
                                      float barX, float barY, float markX, float markY)
{
    auto* curve = static_cast<CDrawCurve*>(edited.get());
    curve->m_bComputed = 0;
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    curve->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
    {
        CXorDrawing xorDrawing(*this);
        if (ModifyLineState == 1)
            xorDrawing.Draw(element);
        DrawModifyLineImage(xorDrawing.DC(), element);
        DrawModifyLineImage(xorDrawing.DC(), curve);
    }
    const int entityIndex = element->m_nIndex;
    CDrawPiece* basePiece = nullptr;
    if (!ReplaceModifiedElement(element, edited.release(), &basePiece))
        return false;
    if (basePiece)
        if (CPieceBar* bar = ModifyLinePieceBar())
            bar->SyncLineModify(mode, entityIndex, node, basePiece, barX, barY);
    CXorDrawing xorDrawing(*this);
    DrawModifyLineMarker(xorDrawing.DC(), markX, markY, R2_XORPEN);
    return true;
}

CDrawObj* CDesignView::ReplaceModifiedElement(CDrawObj* element, CDrawObj* edited, CDrawPiece** basePiece)
{
    std::unique_ptr<CDrawObj> copy(edited);
    *basePiece = nullptr;
    CDesignDoc* doc = m_pDocument;
    if (auto* line = dynamic_cast<CDrawLineBase*>(copy.get()))
        line->m_bStretchable = 1;
    copy->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
    CDrawObj* placed = nullptr;
    if (!ModifyLinePiece) {
        // The element's mark goes before the step records it, so that undo brings it back as it
        // was.
        doc->EmptySelection();
        if (doc->ReplaceObject(element, copy.get()))
            placed = copy.release();
    } else if (CDrawPiece* piece = ModifiedPieceInDocument()) {
        doc->EmptySelection();
        piece->NumberParts();
        std::unique_ptr<CDrawPiece> pieceCopy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
        CDrawObj* inCopy = nullptr;
        if (pieceCopy && piece->GetEntity(element->m_nIndex) == element) {
            pieceCopy->NumberParts();
            inCopy = pieceCopy->GetEntity(element->m_nIndex);
        }
        if (inCopy && inCopy->m_dwType == element->m_dwType) {
            CDrawObj* edit = copy.release();
            pieceCopy->ReplaceEntity(inCopy, edit, true);
            delete inCopy;
            pieceCopy->RebuildSeamAllowance();
            pieceCopy->RebuildSeamCorners(false);
            pieceCopy->RefitMarks(true);
            pieceCopy->NumberParts();
            if (doc->ReplaceObject(piece, pieceCopy.get())) {
                ModifyLinePiece = pieceCopy.release();
                *basePiece = piece;
                placed = edit;
            }
        }
    }
    if (!placed) {
        // Nothing changed: the element stays the one being edited.
        doc->EmptySelection();
        doc->AddToSelection(&element, 1, true, false);
        Invalidate(true);
        return nullptr;
    }
    doc->AddToSelection(&placed, 1, true, false);
    ModifyLineState = 0;
    return placed;
}

void CDesignView::PreviewModifyLine(unsigned, float x, float y)
{
    ModifyLineCursor = {x, y};
    CDesignDoc* doc = m_pDocument;
    if (doc->GetStep(modline::kCommand) != 2 || ModifyLineMode != 0 || !modline::Finite(x, y))
        return;
    const int n = doc->GetPickedCount();
    if (n < 3 || doc->GetIndexCount() < 1)
        return;
    CDrawObj* rubber = doc->GetPickedAt(n - 1);
    CDrawObj* working = doc->GetPickedAt(n - 2);
    const int k = doc->GetIndexArray()[0];
    if (!rubber || !working || k < 0 || k >= working->GetPointCount())
        return;
    CXorDrawing xorDrawing(*this);
    CDC* dc = xorDrawing.DC();
    DrawModifyLineImage(dc, rubber);
    DrawModifyLineImage(dc, working);
    DrawModifyLineMarker(dc, working->GetPointX(k), working->GetPointY(k), R2_BLACK);
    working->SetPoint(k, x, y);
    DrawModifyLineImage(dc, working);
    DrawModifyLineMarker(dc, working->GetPointX(k), working->GetPointY(k), R2_COPYPEN);
    rubber->SetPoint(1, x, y);
    DrawModifyLineImage(dc, rubber);
}

// ---- The keys and the double click ----

bool CDesignView::NudgeModifyLinePoint(float dx, float dy)
{
    if (ToolClickHandler != &CDesignView::ToolModifyLine || !ToolMoveHandler ||
        m_pDocument->GetStep(CurrentCommand) == 0)
        return false;
    const FloatPoint p{ModifyLineCursor.x + dx, ModifyLineCursor.y + dy};
    // The tool reads the pointer: the key moved it.
    LastMousePoint = p;
    UpdateCursorReadout(0, p.x, p.y);
    return true;
}

bool CDesignView::ConfirmModifyLinePoint()
{
    if (ToolClickHandler != &CDesignView::ToolModifyLine || m_pDocument->GetStep(CurrentCommand) == 0)
        return false;
    ButtonDownInView = 0;
    (this->*ToolClickHandler)(TOOL_LCLICK, ModifyLineCursor.x, ModifyLineCursor.y);
    return true;
}

bool CDesignView::EndModifyLineByDoubleClick(float x, float y)
{
    if (ToolClickHandler != &CDesignView::ToolModifyLine)
        return false;
    SetToolStep(CurrentCommand, 3);
    (this->*ToolClickHandler)(kModifyLineDoubleClick, x, y);
    return true;
}
