// CClothPreviewFrameWnd: the frame of the piece layout window, a single-document frame with the
// menu of resource 130, toolbar 276 along the top, the piece bar docked on the left and the layout
// view in the middle. Commands from its menu and toolbar go to the view, then to the frame.
// Closing it ends the layout thread.
#pragma once

#include "document/CmdTarget.h"

#include <QMainWindow>

#include <map>

class CClothPreviewPieceBar;
class CClothPreviewThread;
class CClothPreviewView;
class QAction;
class QTimer;
class QToolBar;

class CClothPreviewFrameWnd : public QMainWindow, public CCmdTarget {
public:
    explicit CClothPreviewFrameWnd(CClothPreviewThread* thread);
    ~CClothPreviewFrameWnd() override;

    // Makes the menu of the resource, the view, the piece bar and the toolbar; false when
    // OnCreate fails.
    bool LoadFrame(unsigned resourceId);
    // The piece bar ("Piece Bar", 70 × 200, id 410) and toolbar 276, docked: 0, or -1 when a bar
    // cannot be made or the toolbar not loaded.
    int OnCreate();

    // ---- Commands ----
    // The view, then the frame: runs the command (ui null) or asks its state.
    bool RouteCommand(unsigned id, class CCmdUI* ui);
    void OnCommand(unsigned id);
    void UpdateCommandUI();
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    QAction* GetAction(unsigned id) const;
    QToolBar* GetToolBar() const { return m_wndToolBar; }

    CClothPreviewView* GetActiveView() const { return m_pView; }
    CClothPreviewPieceBar* GetPieceBar() const { return m_wndPieceBar; }
    CClothPreviewThread* GetThread() const { return m_pThread; }

    // The frame's title: the first field of the template's string.
    static QString FrameTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(unsigned id);

    CClothPreviewThread* m_pThread;
    CClothPreviewPieceBar* m_wndPieceBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    CClothPreviewView* m_pView = nullptr;
    std::map<unsigned, QAction*> m_actions;
    QTimer* m_pIdleTimer = nullptr;
};
