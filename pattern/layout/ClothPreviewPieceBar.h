// CClothPreviewPieceBar: the piece bar of the piece layout window. It is the cut-piece bar with
// its piece file commands, standing in a window of its own, and lets the user drag a piece with
// the right button onto the layout view: the press on a thumbnail grabs its shown piece and takes
// the mouse, the moves and the release go to the view (WM_PIECEDRAG_BEGIN, _MOVE, _DROP) in the
// view's client pixels, and at the release the piece leaves the bar for the view, wherever the
// button was let go. A right press beside the thumbnails starts nothing; its release opens the
// bar's context menu.
#pragma once

#include "bars/PieceBar.h"

class CClothPreviewView;
class CDrawCutPiece;

class CClothPreviewPieceBar : public CPieceBar {
public:
    explicit CClothPreviewPieceBar(QWidget* parent);
    ~CClothPreviewPieceBar() override;

    void OnRButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y, bool buttonsOrKeysDown) override;
    void OnRButtonUp(int x, int y) override;
    // Swallowed.
    void OnRButtonDblClk(int x, int y) override;

    // The entry being dragged (-1 when none) and its piece (not owned; null when none).
    int m_nDragIndex = -1;
    CDrawCutPiece* m_pDragPiece = nullptr;

    // The view the drag goes to: the active view of the bar's frame, or the one a test sets.
    CClothPreviewView* m_pTargetView = nullptr;

private:
    CClothPreviewView* TargetView() const;
    // The bar's client point in the view's client pixels, through the screen.
    intptr_t ViewPoint(int x, int y) const;
    bool m_bRightDown = false;
};
