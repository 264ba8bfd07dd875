// CMainFrame: the main window of the grading program: the document area (MDI), the menu bar (menu
// 128 while no document is open, menu 132 with one), the main toolbar, the status bar with the
// prompt and the cursor position, and the piece manager bar. It routes every command from the
// menus, toolbar and keys along view, document, child frame, main frame and application; relays
// the piece manager bar's clicks to the active view; and offers the full-screen mode.
#pragma once

#include "document/CmdTarget.h"

#include <QMainWindow>
#include <QRect>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCmdUI;
class CChildFrame;
class CDesignDoc;
class CDesignView;
class CFullScreenToolBar;
class CPieceBar;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with its menus and bars; false when a bar cannot be made.
    bool LoadFrame();

    // ---- Command routing ----

    // Offers the command to the active view, its document, its child frame, this frame and the
    // application, in this order: runs it (ui null) or asks its state. False when nobody has a
    // handler.
    bool RouteCommand(unsigned id, CCmdUI* ui);
    // Runs a command as its menu item, button or key would: nothing when it is disabled.
    void OnCommand(unsigned id);
    // Updates every menu item and button from the handlers' answers, and shows the menu bar of
    // the state (done when a menu opens and while the program is idle).
    void UpdateCommandUI();
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    QAction* GetAction(unsigned id) const;

    // ---- The program's window messages (sent: the handler runs now and answers) ----
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

    // ---- Status bar ----
    // The prompt of pane 0 ("" clears it).
    void SetPrompt(const char* text);
    void SetPrompt(std::string text);
    // "X=%-7.0f Y=%-7.0f" in pane 1 (values already in the display unit).
    void ShowCursorPosition(float x, float y);
    QString GetPaneText(int pane) const;

    // ---- The active document window ----
    CChildFrame* GetActiveChildFrame() const;
    CDesignView* GetActiveView() const;
    CDesignDoc* GetActiveDocument() const;
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    void AddChildFrame(CChildFrame* frame);

    // 打开: the file dialog for piece files, then the application opens the file chosen.
    void OnFileOpen();

    // ---- Full-screen mode ----
    // Enters the mode (with an active document window) or leaves it.
    void OnViewFullScreen();
    void EndFullScreen();

    // ---- The piece manager bar ----
    // Makes the bar, docked on the left; true when there is none to make.
    bool CreatePieceBar();
    // The bar shows every material again (before a file is read into the workspace).
    void ResetPieceBarFilter();
    // The bar shows the workspace's groups as they are now (a file was read, the workspace
    // emptied).
    void RefreshPieceBar();
    CPieceBar* m_wndPieceBar = nullptr;
    // The dock the bar lives in, shown and hidden by 裁片管理器.
    QDockWidget* m_pPieceBarDock = nullptr;

    QToolBar* m_wndToolBar = nullptr;
    CFullScreenToolBar* m_pwndFullScreenBar = nullptr;
    bool m_bFullScreen = false;
    bool m_bToolBarWasVisible = false;
    QRect m_rcMainFrame;
    bool m_bMainFrameWasMaximized = false;
    bool m_bChildMax = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    // Fills the menu bar with menu 128 or 132.
    void LoadMenu(bool document);

    QMdiArea* m_pMdiArea = nullptr;
    QLabel* m_pPromptPane = nullptr;
    QLabel* m_pPositionPane = nullptr;
    std::map<unsigned, QAction*> m_actions;
    std::vector<QAction*> m_recentActions;
    QAction* m_pRecentPlaceholder = nullptr;
    QTimer* m_pIdleTimer = nullptr;
    int m_nMenu = -1; // the menu bar shown: 0 menu 128, 1 menu 132
};

// The program's main window, null before it is made and after it is gone.
CMainFrame* GetMainFrame();
