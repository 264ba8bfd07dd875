// CDesignView: the grading program's view of the piece document. This build shows the pieces of
// the grading workspace (every shown size, at their own coordinates) fitted into the window, shows
// the cursor's position in the status bar, and keeps the one-file-at-a-time rule: while it is
// active New, Open and the recent files are disabled. Saving is disabled until the view writes
// piece files.
#pragma once

#include "document/CmdTarget.h"
#include "drawview/DrawView.h"

class CDesignDoc;
class CDrawCutPiece;

class CDesignView : public CDrawView, public CCmdTarget {
public:
    explicit CDesignView(CDesignDoc* doc, QWidget* parent = nullptr);

    CDesignDoc* GetDocument() const { return m_pDocument; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // The workspace was filled or emptied: fit and paint it again.
    void OnWorkspaceChanged();
    // WM_SHOWPIECENEST from the piece manager bar: the piece's group becomes the current one.
    void OnShowPieceNest(const CDrawCutPiece* piece);

private:
    // Fits the pieces of the shown sizes into the window.
    void FitWorkspace();

    CDesignDoc* m_pDocument;
};
