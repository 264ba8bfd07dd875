#include "app/MainFrame.h"
#include "MessageBox.h"

#include "SettingsStore.h"
#include "app/AppHelpers.h"
#include "document/CommandState.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "bars/ColumnToolBar.h"
#include "bars/CommandBar.h"
#include "bars/PieceBar.h"
#include "base/PointDefaults.h"
#include "dialogs/BlockInsertDlg.h"
#include "dialogs/CurveTemplateDlg.h"
#include "dialogs/CalculatorDlg.h"
#include "dialogs/DigitizerDlg.h"
#include "dialogs/SettingsDialogs.h"
#include "dialogs/ToolbarChooserDlg.h"
#include "document/CmdUI.h"
#include "document/DocTemplate.h"
#include "lines/DrawPoint.h"
#include "process/Profile.h"
#include "view/DesignView.h"
#include "windows/SplashWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <cstring>

namespace {

CMainFrame* g_pMainFrame = nullptr;

// The text of a toolbar button: the command's name up to a colon or an opening parenthesis.
QString ButtonText(unsigned id)
{
    QString name = QString::fromStdString(CommandName(id)).trimmed();
    for (QChar stop : {QChar(0xFF1A), QChar(0xFF08), QChar('(')}) {
        int at = name.indexOf(stop);
        if (at > 0)
            name = name.left(at);
    }
    // A name that ends with the prompt's separator (修改刀口角度；) shows without it.
    while (name.endsWith(QChar(0xFF1B)) || name.endsWith(QChar(';')))
        name.chop(1);
    return name;
}

} // namespace

CMainFrame* GetMainFrame() { return g_pMainFrame; }

CMainFrame::CMainFrame()
{
    g_pMainFrame = this;
    m_fActualZoom = CMonitorDlg::ZoomFromText(GetProfileString("Settings", "Actual Zoom", ""));
    uint32_t shape = 0;
    g_nDotShape = CSettingsStore::Instance().GetDword(ProfileKey("Settings"), "Dot Shape", shape)
                      ? static_cast<int>(shape)
                      : 0;
    g_fDotSize = m_fDotSize;
    g_bHasMainWindow = true;
    // The block library's file, for the whole run.
    LocateBlockLibraryFile();
    // The curve template library's file, likewise.
    LocateCurveLibraryFile();
}

CMainFrame::~CMainFrame()
{
    // The document windows go while this frame is still whole: their area reports activations
    // as they close.
    if (m_pMdiArea) {
        QObject::disconnect(m_pMdiArea, nullptr, this, nullptr);
        delete m_pMdiArea;
        m_pMdiArea = nullptr;
    }
    delete m_pIdleTimer;
    m_pIdleTimer = nullptr;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    g_bHasMainWindow = false;
}

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QStringLiteral("Velmora"));
    setObjectName(QString::number(IDR_MAINFRAME));
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* child = dynamic_cast<CChildFrame*>(w))
            child->OnMDIActivate(true);
        UpdateCommandUI();
    });

    CreateActions();
    CreateMenus();

    // Toolbars: the standard and the drawing toolbar show, the other eight start hidden.
    const auto& bars = MainToolBars();
    for (const ToolBarInfo& info : bars) {
        bool visible = info.barId == ID_STANDARD_TOOLBAR || info.barId == ID_VIEW_DRAWING_TOOLBAR;
        if (!CreateToolBar(info, visible))
            return false;
    }

    m_wndPieceBar = new CPieceBar(this);
    addDockWidget(Qt::RightDockWidgetArea, m_wndPieceBar);
    m_wndPieceBar->OnInitialUpdate();
    m_wndPieceBar->hide();

    // The command bar is a plain bar along the bottom edge: it cannot be moved or floated.
    m_wndCommandBar = new CCommandBar(this);
    auto* commandDock = new QDockWidget(this);
    commandDock->setObjectName(QString::number(IDC_COMMAND_BAR));
    commandDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    commandDock->setTitleBarWidget(new QWidget(commandDock));
    commandDock->setWidget(m_wndCommandBar);
    addDockWidget(Qt::BottomDockWidgetArea, commandDock);

    m_wndDrawingBar->SetColumns(2);

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(250);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_pIdleTimer->start();
    UpdateCommandUI();

    CSplashWnd::ShowSplashScreen(this);
    return true;
}

void CMainFrame::CreateActions()
{
    auto make = [this](unsigned id, const QString& text) {
        if (m_actions.count(id))
            return;
        auto* action = new QAction(text, this);
        action->setData(id);
        action->setIconText(ButtonText(id));
        std::string name = CommandName(id);
        action->setToolTip(QString::fromStdString(name));
        action->setStatusTip(QString::fromStdString(name));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        connect(action, &QAction::hovered, this, [this, id] {
            if (m_wndCommandBar)
                m_wndCommandBar->ShowHint(CommandName(id));
        });
        m_actions[id] = action;
    };
    for (const MenuEntry& e : MainMenu()) {
        if (e.id == 0 || e.id == ID_FILE_MRU_FILE1)
            continue;
        QString text = QString::fromUtf8(e.text);
        QKeySequence key = ShortcutOf(text);
        make(e.id, text.section('\t', 0, 0));
        if (!key.isEmpty())
            m_actions[e.id]->setShortcut(key);
    }
    for (const ToolBarInfo& info : MainToolBars())
        for (unsigned id : info.buttons)
            if (id)
                make(id, ButtonText(id));
    make(ID_VIEW_FULL_SCREEN, ButtonText(ID_VIEW_FULL_SCREEN));
    m_actions[ID_VIEW_REFRESH]->setShortcut(QKeySequence(Qt::Key_F5));
    for (int i = 0; i < 4; ++i) {
        unsigned id = ID_FILE_MRU_FILE1 + static_cast<unsigned>(i);
        auto* action = new QAction(this);
        action->setData(id);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_recentActions.push_back(action);
        m_actions[id] = action;
    }
}

void CMainFrame::EndCommandHint()
{
    if (m_wndCommandBar)
        m_wndCommandBar->EndHint();
}

bool CMainFrame::event(QEvent* event)
{
    // The pointer left a button or menu item whose name the prompt line shows: the tool's prompt
    // comes back.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        EndCommandHint();
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::CreateMenus()
{
    std::vector<QMenu*> stack;
    for (const MenuEntry& e : MainMenu()) {
        stack.resize(static_cast<size_t>(e.level));
        QString text = e.text ? QString::fromUtf8(e.text) : QString();
        if (e.level == 0) {
            QMenu* menu = menuBar()->addMenu(text);
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            connect(menu, &QMenu::aboutToHide, this, [this] { EndCommandHint(); });
            stack.push_back(menu);
            continue;
        }
        QMenu* parent = stack.back();
        if (e.id == 0 && !e.text) {
            parent->addSeparator();
        } else if (e.id == 0) {
            QMenu* sub = parent->addMenu(text);
            connect(sub, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            stack.push_back(sub);
        } else if (e.id == ID_FILE_MRU_FILE1) {
            m_pRecentPlaceholder = parent->addAction(text);
            m_pRecentPlaceholder->setEnabled(false);
            for (QAction* a : m_recentActions)
                parent->addAction(a);
        } else {
            QAction* action = m_actions[e.id];
            // The menu item shows the full text with its shortcut; the button keeps its short one.
            if (parent->actions().contains(action))
                continue;
            parent->addAction(action);
        }
    }
}

QToolBar* CMainFrame::CreateToolBar(const ToolBarInfo& info, bool visible)
{
    QToolBar* bar;
    QString title = QString::fromUtf8(info.title);
    if (info.barId == ID_VIEW_DRAWING_TOOLBAR) {
        m_wndDrawingBar = new CColumnToolBar(title, this);
        for (unsigned id : info.buttons)
            if (id)
                m_wndDrawingBar->AddButton(m_actions[id]);
        m_wndDrawingBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
        bar = m_wndDrawingBar;
        addToolBar(Qt::LeftToolBarArea, bar);
    } else {
        bar = new QToolBar(title, this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (unsigned id : info.buttons) {
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(m_actions[id]);
        }
        if (info.barId != ID_STANDARD_TOOLBAR)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    bar->setObjectName(QString::number(info.barId));
    bar->setVisible(visible);
    m_toolBars[info.barId] = bar;
    return bar;
}

QToolBar* CMainFrame::GetToolBar(unsigned barId) const
{
    auto it = m_toolBars.find(barId);
    return it == m_toolBars.end() ? nullptr : it->second;
}

QAction* CMainFrame::GetAction(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CChildFrame* CMainFrame::GetActiveChildFrame() const
{
    return m_pMdiArea ? dynamic_cast<CChildFrame*>(m_pMdiArea->currentSubWindow()) : nullptr;
}

CDesignView* CMainFrame::GetActiveView() const
{
    CChildFrame* child = GetActiveChildFrame();
    return child ? child->GetActiveView() : nullptr;
}

CDesignDoc* CMainFrame::GetActiveDocument() const
{
    CChildFrame* child = GetActiveChildFrame();
    return child ? child->GetDocument() : nullptr;
}

void CMainFrame::AddChildFrame(CChildFrame* frame)
{
    m_pMdiArea->addSubWindow(frame);
}

bool CMainFrame::RouteCommand(unsigned id, CCmdUI* ui)
{
    if (CChildFrame* child = GetActiveChildFrame()) {
        if (CDesignView* view = child->GetActiveView(); view && view->OnCmdMsg(id, ui))
            return true;
        if (CDesignDoc* doc = child->GetDocument(); doc && doc->OnCmdMsg(id, ui))
            return true;
        if (child->OnCmdMsg(id, ui))
            return true;
    }
    if (OnCmdMsg(id, ui))
        return true;
    if (CPatternApp* app = GetPatternApp())
        return app->OnCmdMsg(id, ui);
    return false;
}

void CMainFrame::OnCommand(unsigned id)
{
    CCmdUI ui(id);
    // A command whose item is disabled does nothing, as a disabled menu item cannot be chosen.
    if (!RouteCommand(id, &ui) || !ui.m_bEnabled)
        return;
    RouteCommand(id, nullptr);
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    for (auto& [id, action] : m_actions) {
        if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 4)
            continue;
        CCmdUI ui(id);
        const bool handled = RouteCommand(id, &ui);
        ApplyCommandState(action, handled, ui);
    }
    if (CPatternApp* app = GetPatternApp())
        UpdateRecentFileMenu(app->GetRecentFiles());
}

void CMainFrame::UpdateRecentFileMenu(const std::vector<std::string>& files)
{
    for (size_t i = 0; i < m_recentActions.size(); ++i) {
        QAction* a = m_recentActions[i];
        if (i < files.size()) {
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
            a->setVisible(true);
        } else
            a->setVisible(false);
    }
    if (m_pRecentPlaceholder)
        m_pRecentPlaceholder->setVisible(files.empty());
}

void CMainFrame::ToggleBar(QWidget* bar)
{
    if (bar)
        bar->setVisible(!bar->isVisible());
}

bool CMainFrame::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_PIECE_TOOLBAR:
    case ID_VIEW_DART_TOOLBAR:
    case ID_VIEW_PLEAT_TOOLBAR:
    case ID_VIEW_MEASURE_TOOLBAR:
    case ID_VIEW_CHECK_TOOLBAR:
    case ID_VIEW_SEAM_TOOLBAR:
    case ID_VIEW_DRAWING_TOOLBAR:
    case ID_VIEW_ANNOTATION_TOOLBAR:
    case ID_VIEW_SNAP_TOOLBAR: {
        QToolBar* bar = GetToolBar(id);
        if (ui)
            ui->SetCheck(bar && bar->isVisible());
        else
            ToggleBar(bar);
        return true;
    }
    case ID_VIEW_PIECE_BAR:
        if (ui)
            ui->SetCheck(m_wndPieceBar && m_wndPieceBar->isVisible());
        else
            ToggleBar(m_wndPieceBar);
        return true;
    case ID_VIEW_FULL_SCREEN:
        if (ui) {
            ui->Enable(GetActiveView() != nullptr);
            ui->SetCheck(m_bFullScreen);
        } else if (m_bFullScreen)
            EndFullScreen();
        else
            BeginFullScreen();
        return true;
    case ID_VIEW_TOOLBAR_CHOOSER:
        if (!ui)
            OnToolbarChooser();
        return true;
    case ID_VIEW_CALCULATOR:
        if (ui)
            ui->SetCheck(m_pCalculator && m_pCalculator->isVisible());
        else
            OnCalculator();
        return true;
    case ID_SETTINGS_DIGITIZER_MODEL:
        // A setting of the pattern view's digitizer input: offered while a view is open.
        if (ui)
            ui->Enable(GetActiveView() != nullptr);
        else
            OnSelectDigitizer();
        return true;
    case ID_APP_EXIT:
        if (!ui)
            close();
        return true;
    default: return false;
    }
}

void CMainFrame::OnSelectDigitizer()
{
    // The dialog keeps the choice in the settings itself; no result is used here.
    CDigitizerModelDlg dlg(nullptr);
    dlg.DoModal();
}

void CMainFrame::OnCalculator()
{
    if (!m_pCalculator) {
        m_pCalculator = new CCalculatorDlg(this);
        m_pCalculator->show();
    } else if (m_pCalculator->isVisible())
        m_pCalculator->hide();
    else
        m_pCalculator->show();
}

void CMainFrame::OnToolbarChooser()
{
    CToolbarChooserDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    for (int i = 0; i < CToolbarChooserDlg::kBoxes; ++i)
        if (QToolBar* bar = GetToolBar(CToolbarChooserDlg::kBarIds[i]))
            bar->setVisible(dlg.m_bShow[i] != 0);
}

void CMainFrame::BeginFullScreen()
{
    CChildFrame* child = GetActiveChildFrame();
    if (!child)
        return;
    QToolBar* standard = GetToolBar(ID_STANDARD_TOOLBAR);
    m_bSavedToolBarVisible = standard && standard->isVisible();
    if (standard)
        standard->hide();
    const ToolBarInfo& info = FullScreenToolBar();
    m_pFullScreenBar = new QToolBar(QString::fromUtf8(info.title), this);
    m_pFullScreenBar->setObjectName(QString::number(info.resourceId));
    m_pFullScreenBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pFullScreenBar->setMovable(false);
    for (unsigned id : info.buttons)
        m_pFullScreenBar->addAction(m_actions[id]);
    addToolBar(Qt::TopToolBarArea, m_pFullScreenBar);
    m_bSavedWindowMaximized = isMaximized();
    m_rcSavedWindow = geometry();
    m_bSavedChildMaximized = child->isMaximized();
    showFullScreen();
    child->showMaximized();
    m_bFullScreen = true;
}

void CMainFrame::EndFullScreen()
{
    delete m_pFullScreenBar;
    m_pFullScreenBar = nullptr;
    if (m_bSavedToolBarVisible)
        if (QToolBar* standard = GetToolBar(ID_STANDARD_TOOLBAR))
            standard->show();
    if (m_bSavedWindowMaximized)
        showMaximized();
    else {
        showNormal();
        setGeometry(m_rcSavedWindow);
    }
    if (CChildFrame* child = GetActiveChildFrame()) {
        if (m_bSavedChildMaximized)
            child->showMaximized();
        else
            child->showNormal();
    }
    m_bFullScreen = false;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bFullScreen)
        EndFullScreen();
    m_bClosing = true;
    // Every document is asked; a Cancel (or a save that did not happen) stops the close.
    CPatternApp* app = GetPatternApp();
    while (app && app->GetDocTemplate() && !app->GetDocTemplate()->GetDocuments().empty()) {
        CDocument* doc = app->GetDocTemplate()->GetDocuments().front().get();
        if (!doc->OnCloseDocument()) {
            m_bClosing = false;
            event->ignore();
            return;
        }
    }
    event->accept();
}

intptr_t CMainFrame::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (m_messageObserver)
        m_messageObserver(message, wParam, lParam);
    switch (message) {
    case WM_SHOWPROMPT:
        return m_wndCommandBar ? m_wndCommandBar->ShowPrompt(static_cast<unsigned>(wParam), static_cast<int>(lParam))
                               : 0;
    case WM_SHOWVALUE:
        return m_wndCommandBar ? m_wndCommandBar->ShowValue(static_cast<uint32_t>(wParam)) : 0;
    case WM_LINEWEIGHTCHANGED:
    case WM_LINESTYLECHANGED:
        // The active view restyles the selection as one undo step.
        if (CDesignView* view = GetActiveView())
            view->OnLineSettingChanged(message == WM_LINESTYLECHANGED, message == WM_LINESTYLECHANGED ? 0 : 1);
        return 1;
    case WM_REDRAWALL:
        OnRedrawAll();
        return 1;
    case WM_ADDCUTPIECE:
        // A piece made by a view, for the cut-piece bar; sent, so the piece is named on return.
        // 1 when the bar added a cut piece.
        return m_wndPieceBar ? m_wndPieceBar->AddCutPiece(reinterpret_cast<CDrawPiece*>(wParam),
                                                          reinterpret_cast<QWidget*>(lParam))
                             : 0;
    case WM_SELECTCUTPIECE:
        // A view shows the pattern piece again: its cut piece follows the hidden state.
        return m_wndPieceBar ? m_wndPieceBar->OnSelectCutPiece(reinterpret_cast<CDrawPiece*>(wParam)) : 1;
    case WM_DIGITIZERDATA:
        // The reading lives on the sender's stack: sent on at once, never posted.
        if (CDesignView* view = GetActiveView())
            view->SendMessage(message, wParam, lParam);
        return -1;
    default: return 0;
    }
}

void CMainFrame::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

void CMainFrame::ShowCursorPosition(float x, float y)
{
    if (m_wndCommandBar)
        m_wndCommandBar->ShowCursorPosition(x, y);
}

void CMainFrame::ShowCursorOffset(float dx, float dy)
{
    if (m_wndCommandBar)
        m_wndCommandBar->ShowCursorOffset(dx, dy);
}

void CMainFrame::OnRedrawAll()
{
    CDesignView* view = GetActiveView();
    CDesignDoc* doc = GetActiveDocument();
    if (!view || !doc)
        return;
    for (int i = 0; i < doc->GetObjectCount(); ++i) {
        CDrawObj* obj = doc->GetObjectAt(i);
        if (!obj || !(obj->m_dwType & DOT_POINT) || !(obj->m_dwState & DOS_SELECTED))
            continue;
        obj->Select(false);
        auto* point = static_cast<CDrawPoint*>(obj);
        point->m_nDotShape = g_nDotShape;
        point->m_nLineWeight = static_cast<int32_t>(m_fDotSize * 10000.0f);
    }
    doc->UpdateAllViews();
}
