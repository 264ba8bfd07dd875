// The pop-up menus of the pattern view: the modify-line tool's menu, the curve tool's menu with its
// UNDO, REDO and 结束 of the curve being drawn, the menus of a text and of a block under the
// cursor, and the precise-drawing switch that decides whether the curve tool's right click opens
// its menu.
//
// The curve tool at step 2 keeps on its pick stack, top first, the marker of the last key point
// and the curve being drawn, whose last node may be a floating node that follows the cursor (it
// floats exactly when it is not on the marker); the index array keeps the last key point in its
// entries 0 and 1 (tools/CurveTools.cpp).
#include "view/DesignView.h"

#include "PopupMenu.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "document/CmdUI.h"
#include "lines/DrawPoint.h"
#include "marks/DrawText.h"
#include "tools/ToolHelpers.h"

#include <QAction>
#include <QMetaObject>
#include <QWidget>

#include <memory>

namespace {

constexpr unsigned kCurveToolCommand = 32783;

// Whether the curve's last node floats: it is not on the marker's point.
bool MenuCurveFloats(const CDrawCurve& curve, const CDrawObj& marker)
{
    const int n = curve.m_points.GetSize();
    return n > 0 && (curve.m_points[n - 1].x != marker.GetPointX(0) || curve.m_points[n - 1].y != marker.GetPointY(0));
}

// The last node of the curve taken away and the spline solved again.
void MenuCurveDropLastNode(CDrawCurve& curve)
{
    const int n = curve.m_points.GetSize();
    if (n == 0)
        return;
    curve.RemoveNodes(n - 1, 1);
    curve.m_bTangentsFixed = 0;
    curve.RecomputeSpline();
}

} // namespace

// ---- Showing the menus ----

void CDesignView::TrackViewMenu(CMenu& menu, CPoint client)
{
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The state of each item as the view's and the document's handlers give it: a command that
    // nobody handles yet is disabled.
    for (unsigned id : popup->CommandIds()) {
        CCmdUI ui(id);
        const bool handled = OnCmdMsg(id, &ui) || m_pDocument->OnCmdMsg(id, &ui);
        popup->EnableItem(id, handled && ui.m_bEnabled);
        if (ui.m_nCheck >= 0)
            popup->CheckItem(id, ui.m_nCheck != 0);
    }
    const QPoint screen = viewport()->mapToGlobal(QPoint(client.x, client.y));
    const unsigned chosen = popup->Track(screen.x(), screen.y(), this);
    if (!chosen)
        return;
    // The command comes as a message after the right click has done its work; a view that is gone
    // by then gets none.
    QMetaObject::invokeMethod(
        this, [this, chosen] { RunMenuCommand(chosen); }, Qt::QueuedConnection);
}

void CDesignView::RunMenuCommand(unsigned id)
{
    if (m_bDestroyed)
        return;
    CCmdUI ui(id);
    if (OnCmdMsg(id, &ui)) {
        if (ui.m_bEnabled)
            OnCmdMsg(id, nullptr);
    } else if (m_pDocument->OnCmdMsg(id, &ui) && ui.m_bEnabled) {
        m_pDocument->OnCmdMsg(id, nullptr);
    }
}

CDrawObj* CDesignView::MenuEntityAt(CPoint client)
{
    const FloatPoint m = ModelPoint(client);
    return m_pDocument->HitTest(m.x, m.y, 0xFFFFFFFFu, 0, 5.0f / Scale);
}

void CDesignView::ShowModifyLineMenu(CPoint client)
{
    CMenu menu;
    if (LoadPopupMenu(IDR_MODIFY_LINE_MENU, menu))
        TrackViewMenu(menu, client);
}

void CDesignView::ShowCurveMenu(CPoint client)
{
    CMenu menu;
    if (!LoadPopupMenu(IDR_CURVE_MENU, menu))
        return;
    if (ShowLengths)
        menu.CheckItem(kLengthDisplayCommand, true);
    TrackViewMenu(menu, client);
}

void CDesignView::ShowTextContextMenu(CPoint client)
{
    CDrawObj* e = MenuEntityAt(client);
    if (!dynamic_cast<CDrawText*>(e))
        return;
    MenuPoint = ModelPoint(client);
    MenuClientPoint = client;
    CMenu menu;
    if (!LoadPopupMenu(IDR_TEXT_MENU, menu))
        return;
    // A text of a pattern piece moves and turns with its piece.
    if (e->m_dwType & DOT_PIECE) {
        menu.DeleteItem(ID_TEXT_MOVE);
        menu.DeleteItem(ID_TEXT_ROTATE);
    }
    TrackViewMenu(menu, client);
}

void CDesignView::ShowBlockContextMenu(CPoint client)
{
    CDrawObj* e = MenuEntityAt(client);
    if (!e || !(e->m_dwType & DOT_BLOCK))
        return;
    MenuPoint = ModelPoint(client);
    MenuClientPoint = client;
    CMenu menu;
    if (!LoadPopupMenu(IDR_BLOCK_MENU, menu))
        return;
    // A block of a pattern piece is saved with its piece.
    if (e->m_dwType & DOT_PIECE)
        menu.DeleteItem(ID_BLOCK_SAVE);
    TrackViewMenu(menu, client);
}

// ---- The commands of the menus ----

bool CDesignView::OnMenuCmdMsg(unsigned id, CCmdUI* ui)
{
    // The block menu (tools/BlockTools.cpp).
    if (OnBlockMenuCmdMsg(id, ui))
        return true;
    // The text menu (tools/TextLabelTools.cpp).
    if (OnTextMenuCmdMsg(id, ui))
        return true;
    void (CDesignView::*run)() = nullptr;
    switch (id) {
    case ID_MODIFY_LINE_CURVE:
        run = &CDesignView::OnModifyLineModifyCurve;
        break;
    case ID_MODIFY_LINE_ADD_POINTS:
        run = &CDesignView::OnModifyLineAddPoints;
        break;
    case ID_MODIFY_LINE_DELETE_POINTS:
        run = &CDesignView::OnModifyLineDeletePoints;
        break;
    case ID_MODIFY_LINE_EXIT:
        run = &CDesignView::OnModifyLineExit;
        break;
    case ID_CURVE_UNDO_POINT:
        run = &CDesignView::OnCurveUndoPoint;
        break;
    case ID_CURVE_REDO_POINT:
        run = &CDesignView::OnCurveRedoPoint;
        break;
    case ID_CURVE_FINISH:
        run = &CDesignView::OnCurveFinish;
        break;
    default:
        return false;
    }
    if (!ui)
        (this->*run)();
    return true;
}

void CDesignView::OnModifyLineModifyCurve()
{
    ModifyLineMode = 0;
}

void CDesignView::OnModifyLineAddPoints()
{
    ModifyLineMode = 1;
}

void CDesignView::OnModifyLineDeletePoints()
{
    ModifyLineMode = 2;
}

void CDesignView::OnModifyLineExit()
{
    RestartTool();
    ModifyLineMode = 0;
    EndTool();
    Invalidate(true);
}

void CDesignView::DropCurveRedoCopy()
{
    CurveRedoCopy.reset();
    CurveRedoCopyFloats = false;
}

void CDesignView::OnCurveUndoPoint()
{
    if (ToolClickHandler != &CDesignView::ToolCurve || m_pDocument->GetStep(kCurveToolCommand) != 2)
        return;
    CDrawObj* marker = m_pDocument->PopPicked(kCurveToolCommand);
    auto* curve = dynamic_cast<CDrawCurve*>(m_pDocument->TopPicked(kCurveToolCommand));
    auto* point = dynamic_cast<CDrawPoint*>(marker);
    if (!curve || !point) {
        if (marker)
            m_pDocument->PushPicked(marker, kCurveToolCommand);
        return;
    }
    const bool floats = MenuCurveFloats(*curve, *point);
    CurveRedoCopy = std::make_unique<CDrawCurve>(*curve);
    CurveRedoCopyFloats = floats;
    // At least two key points stay: one more must be there to be taken back.
    const int keyPoints = curve->m_points.GetSize() - (floats ? 1 : 0);
    if (keyPoints >= 3) {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        if (floats)
            MenuCurveDropLastNode(*curve);
        MenuCurveDropLastNode(*curve);
        const int n = curve->m_points.GetSize();
        const FloatPoint last = curve->m_points[n - 1];
        point->SetXY(last.x, last.y);
        if (int* entries = m_pDocument->GetIndexArray(); entries && m_pDocument->GetIndexCount() >= 2) {
            toolhelpers::StoreFloat(entries, 0, last.x);
            toolhelpers::StoreFloat(entries, 1, last.y);
        }
        xorDrawing.Draw(curve);
    }
    m_pDocument->PushPicked(marker, kCurveToolCommand);
}

void CDesignView::OnCurveRedoPoint()
{
    if (!CurveRedoCopy || ToolClickHandler != &CDesignView::ToolCurve || m_pDocument->GetStep(kCurveToolCommand) != 2)
        return;
    CDrawObj* marker = m_pDocument->PopPicked(kCurveToolCommand);
    auto* point = dynamic_cast<CDrawPoint*>(marker);
    if (!point || !dynamic_cast<CDrawCurve*>(m_pDocument->TopPicked(kCurveToolCommand))) {
        if (marker)
            m_pDocument->PushPicked(marker, kCurveToolCommand);
        return;
    }
    std::unique_ptr<CDrawObj> old(m_pDocument->PopPicked(kCurveToolCommand));
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(old.get());
    old.reset();

    auto* restored = new CDrawCurve(*static_cast<CDrawCurve*>(CurveRedoCopy.get()));
    if (CurveRedoCopyFloats)
        MenuCurveDropLastNode(*restored);
    xorDrawing.Draw(restored);
    const int n = restored->m_points.GetSize();
    if (n > 0) {
        const FloatPoint last = restored->m_points[n - 1];
        point->SetXY(last.x, last.y);
        if (int* entries = m_pDocument->GetIndexArray(); entries && m_pDocument->GetIndexCount() >= 2) {
            toolhelpers::StoreFloat(entries, 0, last.x);
            toolhelpers::StoreFloat(entries, 1, last.y);
        }
    }
    m_pDocument->PushPicked(restored, kCurveToolCommand);
    m_pDocument->PushPicked(marker, kCurveToolCommand);
    DropCurveRedoCopy();
}

void CDesignView::OnCurveFinish()
{
    if (ToolClickHandler != &CDesignView::ToolCurve)
        return;
    const int step = m_pDocument->GetStep(kCurveToolCommand);
    if (step != 2 && step != 6) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawObj> marker(m_pDocument->PopPicked(kCurveToolCommand));
    std::unique_ptr<CDrawObj> picked(m_pDocument->PopPicked(kCurveToolCommand));
    auto* curve = dynamic_cast<CDrawCurve*>(picked.get());
    if (curve && marker) {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(curve);
        // Every node, but the floating one when the last node is not on the last key point.
        const int keep = curve->m_points.GetSize() - (MenuCurveFloats(*curve, *marker) ? 1 : 0);
        auto finished = std::make_unique<CDrawCurve>();
        for (int i = 0; i < keep; ++i)
            finished->AppendNode(curve->m_points[i].x, curve->m_points[i].y, 1.0f, true);
        finished->m_bTangentsFixed = 0;
        finished->RecomputeSpline();
        if (finished->m_dwState & DOS_VALID) {
            finished->RecomputeSpline();
            CDrawCurve* added = finished.get();
            if (m_pDocument->AddObject(finished.get())) {
                finished.release();
                xorDrawing.Draw(added);
            }
        }
    }
    marker.reset();
    picked.reset();
    RestartTool();
}

// ---- The precise-drawing switch ----

void CDesignView::OnPreciseDrawingSwitch()
{
    const char* text;
    if (PreciseDrawing == 0) {
        text = "画曲线开关(开)";
        PreciseDrawing = 1;
    } else {
        text = "画曲线开关(关)";
        PreciseDrawing = 0;
    }
    // The item is found by its command wherever the menu bar shows the drawing menu.
    if (CMainFrame* frame = GetMainFrame())
        if (QAction* item = frame->GetAction(ID_PRECISE_DRAWING))
            item->setText(QString::fromUtf8(text));
}
