// CMainFrame: the main window of the pattern design program: the document area (MDI), the menu
// bar, the ten toolbars, the cut-piece bar and the command bar. It routes every command from
// the menus and toolbars along view, document, child frame, main frame and application; keeps
// the drawing settings of the program (dot size, actual-size zoom); relays the program's own
// window messages between the tools of the active view, the command bar and the cut-piece bar;
// and offers the full-screen mode and the toolbar chooser.
#pragma once

#include "document/CmdTarget.h"

#include <QMainWindow>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CCalculatorDlg;
class CChildFrame;
class CColumnToolBar;
class CCommandBar;
class CDesignDoc;
class CDesignView;
class CPieceBar;
class QAction;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget {
public:
    // Reads the actual-size zoom and the dot shape from the settings.
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window with its menus and bars (resource 128); false when a bar cannot be made.
    bool LoadFrame();

    // ---- Command routing ----

    // Offers the command to the active view, its document, its child frame, this frame and the
    // application, in this order: runs it (ui null) or asks its state. False when nobody has a
    // handler.
    bool RouteCommand(unsigned id, class CCmdUI* ui);
    // Runs a command as its menu item or button would.
    void OnCommand(unsigned id);
    // Updates every menu item and button from the handlers' answers (done when a menu opens and
    // while the program is idle).
    void UpdateCommandUI();
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    QAction* GetAction(unsigned id) const;

    // ---- The program's window messages ----

    // A sent message: the handler runs now and answers.
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // A posted message: the handler runs from the event loop, in posting order.
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // Sees every message as the frame handles it, in order (tests record the prompts and values
    // that the tools post).
    std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)> m_messageObserver;

    // ---- Called by the view while the mouse moves (values in the display unit) ----
    void ShowCursorPosition(float x, float y);
    void ShowCursorOffset(float dx, float dy);

    // ---- The active document window ----
    CChildFrame* GetActiveChildFrame() const;
    CDesignView* GetActiveView() const;
    CDesignDoc* GetActiveDocument() const;
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    // Adds a document window to the document area.
    void AddChildFrame(CChildFrame* frame);

    // ---- Full-screen mode ----
    void BeginFullScreen();
    void EndFullScreen();

    // ---- Bars ----
    QToolBar* GetToolBar(unsigned barId) const;
    CColumnToolBar* m_wndDrawingBar = nullptr;
    CPieceBar* m_wndPieceBar = nullptr;
    CCommandBar* m_wndCommandBar = nullptr;
    QToolBar* m_pFullScreenBar = nullptr;
    // The calculator: made by the first 计算器 command, then shown and hidden; owned by the frame
    // as its child window.
    CCalculatorDlg* m_pCalculator = nullptr;
    // 计算器: makes and shows the calculator, or hides and shows it again.
    void OnCalculator();
    // 选择数字化仪型号: runs the tablet model dialog alone.
    void OnSelectDigitizer();

    bool m_bFullScreen = false;
    // Set when the main window is asked to close, cleared again when a document stops it.
    bool m_bClosing = false;
    bool m_bSavedToolBarVisible = false;
    QRect m_rcSavedWindow;
    bool m_bSavedWindowMaximized = false;
    bool m_bSavedChildMaximized = false;
    // Factor for showing the pattern at its real size (profile "Actual Zoom", 1.0 when empty).
    float m_fActualZoom = 1.0f;
    // Size in millimetres of the mark of new point entities.
    float m_fDotSize = 5.0f;

    // The recent files shown in the File menu (kept by the application).
    void UpdateRecentFileMenu(const std::vector<std::string>& files);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The prompt line shows the tool's prompt again in place of a command's name.
    void EndCommandHint();
    void CreateActions();
    void CreateMenus();
    QToolBar* CreateToolBar(const struct ToolBarInfo& info, bool visible);
    void ToggleBar(QWidget* bar);
    void OnToolbarChooser();
    // WM_REDRAWALL: selected points take the program's dot shape and size.
    void OnRedrawAll();

    QMdiArea* m_pMdiArea = nullptr;
    std::map<unsigned, QAction*> m_actions;
    std::map<unsigned, QToolBar*> m_toolBars;
    std::vector<QAction*> m_recentActions;
    QAction* m_pRecentPlaceholder = nullptr;
    QTimer* m_pIdleTimer = nullptr;
};

// The program's main window, null before it is made and after it is gone.
CMainFrame* GetMainFrame();
