#include "layout/ClothPreviewFrameWnd.h"

#include "app/AppHelpers.h"
#include "document/CommandState.h"
#include "app/Resource.h"
#include "document/CmdUI.h"
#include "layout/ClothPreviewPieceBar.h"
#include "layout/ClothPreviewThread.h"
#include "layout/ClothPreviewView.h"
#include "layout/LayoutResources.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <vector>

CClothPreviewFrameWnd::CClothPreviewFrameWnd(CClothPreviewThread* thread) : m_pThread(thread) {}

CClothPreviewFrameWnd::~CClothPreviewFrameWnd()
{
    delete m_pIdleTimer;
    m_pIdleTimer = nullptr;
    // The view and its pieces go before the bar and its pieces.
    delete m_pView;
    m_pView = nullptr;
}

QString CClothPreviewFrameWnd::FrameTitle()
{
    return QString::fromUtf8(kClothPreviewDocString).section('\n', 0, 0);
}

QAction* CClothPreviewFrameWnd::MakeAction(unsigned id)
{
    if (QAction* a = GetAction(id))
        return a;
    auto* action = new QAction(QString::fromStdString(LayoutCommandName(id)), this);
    action->setData(id);
    action->setToolTip(QString::fromStdString(LayoutToolTip(id)));
    action->setStatusTip(QString::fromStdString(LayoutCommandName(id)));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
}

bool CClothPreviewFrameWnd::LoadFrame(unsigned resourceId)
{
    if (resourceId != IDR_CLOTHPREVIEW)
        return false;
    setWindowTitle(FrameTitle());
    setObjectName(QString::number(resourceId));
    std::vector<QMenu*> stack;
    for (const MenuEntry& e : ClothPreviewMenu()) {
        stack.resize(static_cast<size_t>(e.level));
        const QString text = QString::fromUtf8(e.text);
        if (e.level == 0) {
            QMenu* menu = menuBar()->addMenu(text);
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            stack.push_back(menu);
            continue;
        }
        QAction* action = MakeAction(e.id);
        action->setText(text.section('\t', 0, 0));
        const QKeySequence key = ShortcutOf(text);
        if (!key.isEmpty())
            action->setShortcut(key);
        stack.back()->addAction(action);
    }
    m_pView = new CClothPreviewView(this, this);
    setCentralWidget(m_pView);
    if (OnCreate() != 0)
        return false;
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(250);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_pIdleTimer->start();
    UpdateCommandUI();
    return true;
}

int CClothPreviewFrameWnd::OnCreate()
{
    m_wndPieceBar = new CClothPreviewPieceBar(this);
    m_wndPieceBar->setWindowTitle(QStringLiteral("Piece Bar"));
    m_wndPieceBar->setObjectName(QString::number(ID_LAYOUT_PIECE_BAR));
    m_wndPieceBar->resize(70, 200);
    m_wndPieceBar->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_wndPieceBar->OnInitialUpdate();

    const ToolBarInfo* info = ClothPreviewToolBar(IDR_CLOTHPREVIEW_TOOLBAR);
    if (!info)
        return -1;
    m_wndToolBar = new QToolBar(QString::fromUtf8(info->title), this);
    m_wndToolBar->setObjectName(QString::number(info->barId));
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_wndToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    for (unsigned id : info->buttons) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(id);
        action->setIcon(LayoutButtonIcon(id));
        m_wndToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndPieceBar);
    return 0;
}

QAction* CClothPreviewFrameWnd::GetAction(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CClothPreviewFrameWnd::RouteCommand(unsigned id, CCmdUI* ui)
{
    if (m_pView && m_pView->OnCmdMsg(id, ui))
        return true;
    return OnCmdMsg(id, ui);
}

void CClothPreviewFrameWnd::OnCommand(unsigned id)
{
    CCmdUI ui(id);
    // A disabled item cannot be chosen.
    if (!RouteCommand(id, &ui) || !ui.m_bEnabled)
        return;
    RouteCommand(id, nullptr);
    UpdateCommandUI();
}

void CClothPreviewFrameWnd::UpdateCommandUI()
{
    for (auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        const bool handled = RouteCommand(id, &ui);
        ApplyCommandState(action, handled, ui);
    }
}

bool CClothPreviewFrameWnd::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (id != ID_LAYOUT_PIECE_BAR)
        return false;
    if (ui)
        ui->SetCheck(m_wndPieceBar && m_wndPieceBar->isVisible());
    else if (m_wndPieceBar)
        m_wndPieceBar->setVisible(!m_wndPieceBar->isVisible());
    return true;
}

void CClothPreviewFrameWnd::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The layout thread ends with its frame.
    if (m_pThread)
        m_pThread->PostQuitMessage();
}
