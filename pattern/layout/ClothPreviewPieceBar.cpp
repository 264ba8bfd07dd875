#include "layout/ClothPreviewPieceBar.h"

#include "ScreenMetrics.h"
#include "cutpieces/DrawCutPiece.h"
#include "layout/ClothPreviewFrameWnd.h"
#include "layout/ClothPreviewView.h"
#include "layout/LayoutResources.h"


CClothPreviewPieceBar::CClothPreviewPieceBar(QWidget* parent) : CPieceBar(parent)
{
    m_bOwnWindow = true;
}

CClothPreviewPieceBar::~CClothPreviewPieceBar()
{
    if (GetCapture() == Client())
        ReleaseCapture();
}

CClothPreviewView* CClothPreviewPieceBar::TargetView() const
{
    if (m_pTargetView)
        return m_pTargetView;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CClothPreviewFrameWnd*>(w))
            return frame->GetActiveView();
    return nullptr;
}

intptr_t CClothPreviewPieceBar::ViewPoint(int x, int y) const
{
    CClothPreviewView* view = TargetView();
    const QPoint screen = Client()->mapToGlobal(QPoint(x, y));
    const QPoint p = view ? view->viewport()->mapFromGlobal(screen) : QPoint(x, y);
    return MakePointParam(p.x(), p.y());
}

void CClothPreviewPieceBar::OnRButtonDown(int x, int y)
{
    m_bRightDown = true;
    const int hit = HitTestThumbnail(x, y);
    CClothPreviewView* view = TargetView();
    if (hit < 0 || hit >= static_cast<int>(m_entries.size()) || !m_entries[static_cast<size_t>(hit)].m_pShown ||
        !view) {
        // Beside the thumbnails nothing starts; the release opens the menu.
        m_nDragIndex = -1;
        m_pDragPiece = nullptr;
        return;
    }
    m_nDragIndex = hit;
    m_pDragPiece = m_entries[static_cast<size_t>(hit)].m_pShown;
    SetCapture(Client());
    view->SendMessage(WM_PIECEDRAG_BEGIN, reinterpret_cast<uintptr_t>(m_pDragPiece), ViewPoint(x, y));
}

void CClothPreviewPieceBar::OnMouseMove(int x, int y, bool buttonsOrKeysDown)
{
    if (m_pDragPiece && m_bRightDown) {
        if (CClothPreviewView* view = TargetView())
            view->SendMessage(WM_PIECEDRAG_MOVE, reinterpret_cast<uintptr_t>(m_pDragPiece), ViewPoint(x, y));
        return;
    }
    CPieceBar::OnMouseMove(x, y, buttonsOrKeysDown);
}

void CClothPreviewPieceBar::OnRButtonUp(int x, int y)
{
    m_bRightDown = false;
    if (!m_pDragPiece) {
        TrackContextMenu(x, y);
        return;
    }
    ReleaseCapture();
    CDrawCutPiece* piece = m_pDragPiece;
    const intptr_t point = ViewPoint(x, y);
    m_nDragIndex = -1;
    m_pDragPiece = nullptr;
    CClothPreviewView* view = TargetView();
    if (!view)
        return;
    // The piece leaves the bar; the view owns it from the drop on. A piece the bar no longer holds
    // is not placed, but the drop still ends the drag in the view: its box goes, its cursor comes
    // back.
    CDrawCutPiece* dropped = RemoveCutPiece(piece) ? piece : nullptr;
    view->SendMessage(WM_PIECEDRAG_DROP, reinterpret_cast<uintptr_t>(dropped), point);
}

void CClothPreviewPieceBar::OnRButtonDblClk(int, int) {}
