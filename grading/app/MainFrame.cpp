#include "app/MainFrame.h"

#include "FileDialog.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/FullScreenToolBar.h"
#include "app/GradeApp.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "document/CmdUI.h"
#include "document/CommandState.h"
#include "document/DocTemplate.h"
#include "view/DesignView.h"
#include "windows/SplashWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

namespace {

CMainFrame* g_pMainFrame = nullptr;

// The text of a toolbar button: the command's short name (after the line feed), else its name.
QString ButtonText(unsigned id)
{
    const std::string text = LoadString(id);
    const size_t feed = text.find('\n');
    if (feed != std::string::npos && id != ID_MODIFY_CURVE && id != ID_SPLIT_PIECE)
        return QString::fromStdString(text.substr(feed + 1)).section('\n', 0, 0);
    return QString::fromStdString(text.substr(0, feed));
}

} // namespace

CMainFrame* GetMainFrame() { return g_pMainFrame; }

CMainFrame::CMainFrame() { g_pMainFrame = this; }

CMainFrame::~CMainFrame()
{
    delete m_pwndFullScreenBar;
    m_pwndFullScreenBar = nullptr;
    // The document windows go while this frame is still whole.
    if (m_pMdiArea) {
        QObject::disconnect(m_pMdiArea, nullptr, this, nullptr);
        delete m_pMdiArea;
        m_pMdiArea = nullptr;
    }
    delete m_pIdleTimer;
    m_pIdleTimer = nullptr;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

bool CMainFrame::LoadFrame()
{
    setWindowTitle(QString::fromStdString(LoadString(IDS_APP_TITLE)));
    setObjectName(QString::number(IDR_MAINFRAME));
    m_pMdiArea = new QMdiArea(this);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { UpdateCommandUI(); });

    CreateActions();

    // 1. The main toolbar, docked at the top.
    const ToolBarInfo& info = MainToolBar();
    m_wndToolBar = new QToolBar(QString::fromUtf8(info.title), this);
    m_wndToolBar->setObjectName(QString::number(info.barId));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (unsigned id : info.buttons) {
        if (id == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(m_actions[id]);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    // 2. The piece manager bar, on the left.
    if (!CreatePieceBar())
        return false;

    // 3. The status bar: the prompt, stretching, and the cursor position, 150 pixels.
    m_pPromptPane = new QLabel(this);
    m_pPositionPane = new QLabel(this);
    m_pPositionPane->setObjectName(QString::number(ID_INDICATOR_POSITION));
    m_pPositionPane->setFixedWidth(kPositionPaneWidth);
    statusBar()->addWidget(m_pPromptPane, 1);
    statusBar()->addPermanentWidget(m_pPositionPane);

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(250);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_pIdleTimer->start();
    UpdateCommandUI();

    // 6. The splash over the frame.
    CSplashWnd::ShowSplashScreen(this);
    return true;
}

bool CMainFrame::CreatePieceBar()
{
    m_pPieceBarDock = new QDockWidget(QStringLiteral("Piece Bar"), this);
    m_pPieceBarDock->setObjectName(QString::number(ID_VIEW_PIECE_BAR));
    m_pPieceBarDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_wndPieceBar = new CPieceBar(m_pPieceBarDock);
    m_pPieceBarDock->setWidget(m_wndPieceBar);
    addDockWidget(Qt::LeftDockWidgetArea, m_pPieceBarDock);
    return true;
}

void CMainFrame::ResetPieceBarFilter()
{
    if (m_wndPieceBar)
        m_wndPieceBar->ResetMaterialFilter();
}

void CMainFrame::RefreshPieceBar()
{
    if (m_wndPieceBar)
        m_wndPieceBar->RefreshPieces();
}

void CMainFrame::CreateActions()
{
    auto make = [this](unsigned id, const QString& text) {
        if (m_actions.count(id))
            return;
        auto* action = new QAction(text, this);
        action->setData(id);
        action->setIconText(ButtonText(id));
        const QString name = QString::fromStdString(CommandName(id));
        action->setToolTip(name);
        action->setStatusTip(name);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // The action is also the frame's, so that its key works without a menu shown.
        addAction(action);
        m_actions[id] = action;
    };
    for (const auto* menu : {&MainMenu(), &DocumentMenu()})
        for (const MenuEntry& e : *menu)
            if (e.id != 0 && e.id != ID_FILE_MRU_FILE1)
                make(e.id, QString::fromUtf8(e.text).section('\t', 0, 0));
    for (unsigned id : MainToolBar().buttons)
        if (id)
            make(id, ButtonText(id));
    // A command may have two keys (Ctrl+C and Ctrl+Insert).
    std::map<unsigned, QList<QKeySequence>> keys;
    for (const Accelerator& a : Accelerators()) {
        make(a.id, ButtonText(a.id));
        keys[a.id].append(QKeySequence(QString::fromUtf8(a.key)));
    }
    for (const auto& [id, sequences] : keys)
        m_actions[id]->setShortcuts(sequences);
    for (unsigned i = 0; i < static_cast<unsigned>(CGradeApp::kRecentFileCount); ++i) {
        const unsigned id = ID_FILE_MRU_FILE1 + i;
        auto* action = new QAction(this);
        action->setData(id);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_recentActions.push_back(action);
        m_actions[id] = action;
    }
}

void CMainFrame::LoadMenu(bool document)
{
    const int menu = document ? 1 : 0;
    if (m_nMenu == menu)
        return;
    m_nMenu = menu;
    // The old menus go; the actions stay with the frame.
    QMenuBar* bar = menuBar();
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            m->deleteLater();
    bar->clear();
    m_pRecentPlaceholder = nullptr;
    std::vector<QMenu*> stack;
    for (const MenuEntry& e : document ? DocumentMenu() : MainMenu()) {
        stack.resize(static_cast<size_t>(e.level));
        const QString text = e.text ? QString::fromUtf8(e.text) : QString();
        if (e.level == 0) {
            if (e.id != 0) {
                bar->addAction(m_actions[e.id]);
                continue;
            }
            QMenu* popup = bar->addMenu(text);
            connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            stack.push_back(popup);
            continue;
        }
        QMenu* parent = stack.back();
        if (e.id == 0 && !e.text)
            parent->addSeparator();
        else if (e.id == ID_FILE_MRU_FILE1) {
            m_pRecentPlaceholder = parent->addAction(text);
            m_pRecentPlaceholder->setEnabled(false);
            for (QAction* a : m_recentActions)
                parent->addAction(a);
        } else {
            QAction* action = m_actions[e.id];
            action->setText(text.section('\t', 0, 0));
            parent->addAction(action);
        }
    }
}

QAction* CMainFrame::GetAction(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CChildFrame* CMainFrame::GetActiveChildFrame() const
{
    if (!m_pMdiArea)
        return nullptr;
    if (auto* child = dynamic_cast<CChildFrame*>(m_pMdiArea->currentSubWindow()))
        return child;
    // While the program's window is not the active one the area names no current window: the
    // one document window counts.
    const auto list = m_pMdiArea->subWindowList();
    return list.size() == 1 ? dynamic_cast<CChildFrame*>(list.front()) : nullptr;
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
    if (CGradeApp* app = GetGradeApp())
        return app->OnCmdMsg(id, ui);
    return false;
}

void CMainFrame::OnCommand(unsigned id)
{
    CCmdUI ui(id);
    if (!RouteCommand(id, &ui) || !ui.m_bEnabled)
        return;
    RouteCommand(id, nullptr);
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    LoadMenu(GetActiveChildFrame() != nullptr);
    for (auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        const bool handled = RouteCommand(id, &ui);
        ApplyCommandState(action, handled, ui);
    }
    const std::vector<std::string> none;
    const std::vector<std::string>& files = GetGradeApp() ? GetGradeApp()->GetRecentFiles() : none;
    for (size_t i = 0; i < m_recentActions.size(); ++i) {
        QAction* a = m_recentActions[i];
        if (i < files.size())
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
        a->setVisible(i < files.size());
    }
    if (m_pRecentPlaceholder)
        m_pRecentPlaceholder->setVisible(files.empty());
}

bool CMainFrame::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_FILE_OPEN:
        if (!ui)
            OnFileOpen();
        return true;
    case ID_VIEW_FULL_SCREEN:
        if (ui) {
            ui->Enable(GetActiveView() != nullptr);
            ui->SetCheck(m_bFullScreen);
        } else
            OnViewFullScreen();
        return true;
    case ID_VIEW_PIECE_BAR:
        if (ui) {
            ui->Enable(m_pPieceBarDock != nullptr);
            ui->SetCheck(m_pPieceBarDock && m_pPieceBarDock->isVisible());
        } else if (m_pPieceBarDock)
            m_pPieceBarDock->setVisible(!m_pPieceBarDock->isVisible());
        return true;
    case ID_APP_EXIT:
        if (!ui)
            close();
        return true;
    default: return false;
    }
}

void CMainFrame::OnFileOpen()
{
    FileDialogRequest r;
    r.open = true;
    r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    r.filter = "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||";
    if (auto path = ShowFileDialog(r))
        if (CGradeApp* app = GetGradeApp())
            app->OpenDocumentFile(*path);
}

void CMainFrame::OnViewFullScreen()
{
    if (m_bFullScreen) {
        EndFullScreen();
        return;
    }
    CChildFrame* child = GetActiveChildFrame();
    if (!child)
        return;
    m_bToolBarWasVisible = m_wndToolBar->isVisible();
    m_wndToolBar->hide();
    m_pwndFullScreenBar = new CFullScreenToolBar(this, m_actions[ID_VIEW_FULL_SCREEN]);
    m_pwndFullScreenBar->show();
    m_rcMainFrame = geometry();
    m_bMainFrameWasMaximized = isMaximized();
    // Without a caption, over the whole screen.
    showFullScreen();
    m_bChildMax = child->isMaximized();
    child->showMaximized();
    m_bFullScreen = true;
}

void CMainFrame::EndFullScreen()
{
    delete m_pwndFullScreenBar;
    m_pwndFullScreenBar = nullptr;
    if (m_bToolBarWasVisible)
        m_wndToolBar->show();
    if (m_bMainFrameWasMaximized)
        showMaximized();
    else {
        showNormal();
        setGeometry(m_rcMainFrame);
    }
    if (CChildFrame* child = GetActiveChildFrame()) {
        if (m_bChildMax)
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
    CGradeApp* app = GetGradeApp();
    while (app && app->GetDocTemplate() && !app->GetDocTemplate()->GetDocuments().empty())
        if (!app->GetDocTemplate()->GetDocuments().front()->OnCloseDocument()) {
            event->ignore();
            return;
        }
    event->accept();
}

intptr_t CMainFrame::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    (void)lParam;
    switch (message) {
    case WM_SHOWPIECENEST:
        if (CDesignView* view = GetActiveView())
            view->OnShowPieceNest(reinterpret_cast<const CDrawCutPiece*>(wParam));
        return 0;
    default: return 0;
    }
}

void CMainFrame::SetPrompt(const char* text)
{
    if (m_pPromptPane)
        m_pPromptPane->setText(QString::fromUtf8(text ? text : ""));
}

void CMainFrame::SetPrompt(std::string text)
{
    SetPrompt(text.c_str());
}

void CMainFrame::ShowCursorPosition(float x, float y)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "X=%-7.0f Y=%-7.0f", static_cast<double>(x), static_cast<double>(y));
    if (m_pPositionPane)
        m_pPositionPane->setText(QString::fromLatin1(buffer));
}

QString CMainFrame::GetPaneText(int pane) const
{
    const QLabel* label = pane == 0 ? m_pPromptPane : m_pPositionPane;
    return label ? label->text() : QString();
}
