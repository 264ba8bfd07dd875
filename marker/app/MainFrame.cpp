#include "app/MainFrame.h"

#include "File.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "app/CommandTable.h"
#include "app/MarkApp.h"
#include "app/MarkDoc.h"
#include "app/MarkerHelpers.h"
#include "app/MarkerMessages.h"
#include "app/MarkerParts.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/PiecePropertyGrid.h"
#include "bars/TreeBar.h"
#include "base/PointList.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "document/CommandState.h"
#include "process/FilePaths.h"
#include "view/MarkView.h"
#include "windows/SplashWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

// The property grid bar as the relay calls it.
class CGridBarLink : public CGridBarInterface {
public:
    explicit CGridBarLink(CGridBar* bar) : m_pBar(bar) {}
    void ShowFabric(const CClothInfo* fabric) override { m_pBar->ShowFabric(fabric); }
    void ShowPiece(CDrawCutPiece* piece) override { m_pBar->ShowPiece(piece); }
    void Clear() override { m_pBar->Clear(); }
    void ShowPieceValues() override { m_pBar->ShowPieceValues(); }
    CDrawCutPiece* ShownPiece() override { return m_pBar->GetPiece(); }

private:
    CGridBar* m_pBar;
};

namespace {

CMainFrame* g_pMainFrame = nullptr;

// The wait cursor while a handler runs.
class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// The longest start of text that fits in limit bytes without splitting a UTF-8 character.
std::string CutOnCharacter(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string Format(const char* format, ...)
{
    char buffer[CMainFrame::kPromptSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Whether two fabric records hold the same values, as a file keeps them.
bool SameFabric(const CClothInfo& a, const CClothInfo& b)
{
    CMemFile first, second;
    a.Write(&first, false);
    b.Write(&second, false);
    return first.Data() == second.Data();
}

// A copy of the piece, its parts numbered first as copying needs.
std::unique_ptr<CDrawCutPiece> CopyOf(CDrawCutPiece& piece)
{
    piece.NumberParts();
    return std::make_unique<CDrawCutPiece>(piece);
}

} // namespace

const unsigned CMainFrame::kPaneIds[kPaneCount] = {0,
                                                   ID_INDICATOR_USED_LENGTH,
                                                   ID_INDICATOR_UTILISATION,
                                                   ID_INDICATOR_PLACED,
                                                   ID_INDICATOR_UNPLACED,
                                                   ID_INDICATOR_LAY_TIME,
                                                   ID_INDICATOR_MOUSE};
const int CMainFrame::kPaneWidths[kPaneCount] = {0, 110, 90, 60, 60, 100, 80};

CMainFrame* GetMainFrame()
{
    return g_pMainFrame;
}

CMainFrame::CMainFrame(CMarkDoc* doc) : m_pDoc(doc)
{
    g_pMainFrame = this;
    SetMainWnd(this);
    // The whole lay's temporary file lives in the program's private temporary folder.
    const std::string dir = PrivateTempDirectory();
    if (!dir.empty())
        m_strLayTempPath = dir + "/临时排料文件";
}

CMainFrame::~CMainFrame()
{
    DeleteLayTempFile();
    delete m_pIdleTimer;
    m_pIdleTimer = nullptr;
    // The bars and the view go while the frame is whole; they may still tell the main window.
    delete m_pView;
    m_pView = nullptr;
    m_pViewPart = nullptr;
    delete m_pGridBarLink;
    m_pGridBarLink = nullptr;
    if (GetMainWnd() == this)
        SetMainWnd(nullptr);
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

void CMainFrame::DeleteLayTempFile()
{
    std::error_code ec;
    if (!m_strLayTempPath.empty() && std::filesystem::is_regular_file(m_strLayTempPath, ec))
        std::filesystem::remove(m_strLayTempPath, ec);
}

QToolBar* CMainFrame::CreateToolBar(const ToolBarInfo& info, Qt::ToolBarArea area)
{
    auto* bar = new QToolBar(QString::fromUtf8(info.title), this);
    bar->setObjectName(QString::number(info.resourceId));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (unsigned id : info.buttons) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(m_actions[id]);
    }
    addToolBar(area, bar);
    return bar;
}

bool CMainFrame::OnCreate()
{
    setWindowTitle(QString::fromStdString(LoadString(IDR_MAINFRAME).substr(0, LoadString(IDR_MAINFRAME).find('\n'))));
    setObjectName(QString::number(IDR_MAINFRAME));
    m_pView = new CMarkView(m_pDoc, this);
    setCentralWidget(m_pView);
    CreateActions();

    // The menu bar, menu 128.
    std::vector<QMenu*> stack;
    for (const MenuEntry& e : MainMenu()) {
        stack.resize(static_cast<size_t>(e.level));
        if (e.level == 0) {
            QMenu* popup = menuBar()->addMenu(QString::fromUtf8(e.text));
            connect(popup, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            stack.push_back(popup);
        } else if (e.id == 0) {
            stack.back()->addSeparator();
        } else {
            QAction* a = m_actions[e.id];
            const QString text = QString::fromUtf8(e.text);
            a->setText(text.section('\t', 0, 0));
            // The key named after the tab runs the command from anywhere in the window.
            if (const QString key = text.section('\t', 1); !key.isEmpty())
                a->setShortcut(QKeySequence(key));
            stack.back()->addAction(a);
        }
    }

    // Toolbars 128 and 524; the first at its place at the top, the second at the bottom.
    m_wndToolBar = CreateToolBar(FirstToolBar(), Qt::TopToolBarArea);
    m_wndToolBar2 = CreateToolBar(SecondToolBar(), Qt::BottomToolBarArea);

    // The piece bar.
    m_pPieceDock = new QDockWidget(QStringLiteral("Piece Bar"), this);
    m_pPieceDock->setObjectName(QString::number(ID_PIECE_BAR));
    m_wndPieceBar = new CPieceBar(m_pPieceDock);
    m_wndPieceBar->resize(200, 100);
    m_pPieceDock->setWidget(m_wndPieceBar);

    // The status bar: the prompt, then the six panes by id.
    for (int i = 0; i < kPaneCount; ++i) {
        m_panes[i] = new QLabel(this);
        if (i == 0) {
            statusBar()->addWidget(m_panes[i], 1);
            continue;
        }
        m_panes[i]->setObjectName(QString::number(kPaneIds[i]));
        m_panes[i]->setText(QString::fromStdString(LoadString(kPaneIds[i])));
        m_panes[i]->setFrameShape(QFrame::Panel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(m_panes[i]);
    }

    // The fabric tree bar and the property grid bar.
    m_pTreeDock = new QDockWidget(QStringLiteral("TreeBar"), this);
    m_pTreeDock->setObjectName(QString::number(ID_TREE_BAR));
    m_wndTreeBar = new CTreeBar(m_pTreeDock);
    m_wndTreeBar->resize(150, 100);
    m_pTreeDock->setWidget(m_wndTreeBar);
    m_wndGridBar = new CGridBar(this);
    if (!m_wndGridBar->OnCreate())
        return false;
    m_pGridBarLink = new CGridBarLink(m_wndGridBar);

    // Docking on every side; the grid bar on the right, the piece bar at the top.
    for (QDockWidget* dock : {static_cast<QDockWidget*>(m_wndGridBar), m_pTreeDock, m_pPieceDock})
        dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::RightDockWidgetArea, m_wndGridBar);
    addDockWidget(Qt::TopDockWidgetArea, m_pPieceDock);

    for (int i = 1; i < kPaneCount; ++i)
        SetPaneInfo(i, kPaneIds[i], false, kPaneWidths[i]);

    m_pPieceBarPart = m_wndPieceBar;
    m_pTreeBarPart = m_wndTreeBar;
    m_pGridBarPart = m_pGridBarLink;
    m_pViewPart = m_pView;
    m_pDocPart = m_pDoc;

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(250);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_pIdleTimer->start();
    UpdateCommandUI();

    CSplashWnd::ShowSplashScreen(this);
    return true;
}

void CMainFrame::DockTreeBar()
{
    addDockWidget(Qt::TopDockWidgetArea, m_pTreeDock);
    splitDockWidget(m_pPieceDock, m_pTreeDock, Qt::Horizontal);
    // The piece bar takes most of the row; the grid bar wide enough for its labels and values.
    resizeDocks({m_pPieceDock, m_pTreeDock}, {3, 1}, Qt::Horizontal);
    resizeDocks({m_wndGridBar}, {220}, Qt::Horizontal);
    resizeDocks({m_pPieceDock}, {200}, Qt::Vertical);
}

void CMainFrame::SetParts(CPieceBarInterface* pieceBar, CTreeBarInterface* treeBar, CGridBarInterface* gridBar,
                          CMarkViewInterface* view, CMarkDocInterface* doc)
{
    if (pieceBar)
        m_pPieceBarPart = pieceBar;
    if (treeBar)
        m_pTreeBarPart = treeBar;
    if (gridBar)
        m_pGridBarPart = gridBar;
    if (view)
        m_pViewPart = view;
    if (doc)
        m_pDocPart = doc;
}

void CMainFrame::CreateActions()
{
    auto make = [this](unsigned id) {
        if (m_actions.count(id))
            return;
        const QString name = QString::fromStdString(CommandName(id));
        auto* action = new QAction(name, this);
        action->setData(id);
        action->setToolTip(name);
        action->setStatusTip(name);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        addAction(action);
        m_actions[id] = action;
    };
    for (const MenuEntry& e : MainMenu())
        if (e.id != 0)
            make(e.id);
    for (const ToolBarInfo* bar : {&FirstToolBar(), &SecondToolBar()})
        for (unsigned id : bar->buttons)
            if (id)
                make(id);
}

QAction* CMainFrame::GetAction(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CMainFrame::RouteCommand(unsigned id, CCmdUI* ui)
{
    if (m_pView && m_pView->OnCmdMsg(id, ui))
        return true;
    if (m_pDoc && m_pDoc->OnCmdMsg(id, ui))
        return true;
    if (OnCmdMsg(id, ui))
        return true;
    if (CMarkApp* app = GetMarkApp())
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
    for (auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        const bool handled = RouteCommand(id, &ui);
        ApplyCommandState(action, handled, ui);
    }
}

bool CMainFrame::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_APP_EXIT:
        if (!ui)
            close();
        return true;
    case ID_FILE_OPEN:
        if (!ui)
            OnFileOpen();
        return true;
    default:
        return false;
    }
}

void CMainFrame::ShowWhenHidden(QWidget* bar)
{
    if (bar && bar->isHidden())
        bar->show();
}

intptr_t CMainFrame::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    auto* fabric = reinterpret_cast<CClothInfo*>(wParam);
    auto* piece = reinterpret_cast<CDrawCutPiece*>(wParam);
    CPieceBarInterface* pieceBar = m_pPieceBarPart;
    CTreeBarInterface* treeBar = m_pTreeBarPart;
    CGridBarInterface* gridBar = m_pGridBarPart;
    CMarkViewInterface* view = m_pViewPart;
    if (!pieceBar || !treeBar || !gridBar || !view)
        return 0;
    switch (message) {
    case WM_FABRIC_NAME_CHANGED:
        MarkChanged();
        return treeBar->SetSelectedName(lParam ? reinterpret_cast<const char*>(lParam) : "");
    case WM_MAKE_MATERIAL_FABRICS: {
        const intptr_t made = OnMakeMaterialFabrics(fabric, lParam);
        if (made)
            MarkChanged();
        return made;
    }
    case WM_LOAD_PIECE_FILE:
    case WM_ADD_PIECE_FILE:
        // A file dialog cancelled, or a file that could not be read, changes nothing but the
        // copy in hand, which is the bar's again; one the bar refuses stops the command.
        if (!GiveCopyInHandBack())
            return 1;
        // Once the fabrics are confirmed each piece goes to its own material's fabric.
        if (pieceBar->m_bFabricsConfirmed && pieceBar == m_wndPieceBar && treeBar == m_wndTreeBar) {
            if (LoadPiecesToFabrics(message == WM_ADD_PIECE_FILE ? 1 : 0)) {
                MarkChanged();
                FollowLayCounts();
                FollowShownCounts();
            }
            return 1;
        }
        if (pieceBar->LoadPieces(message == WM_ADD_PIECE_FILE ? 1 : 0)) {
            MarkChanged();
            FollowLayCounts();
            FollowShownCounts();
        }
        return 1;
    case WM_TAKE_DOWN_ALL_PIECES: {
        const intptr_t taken = OnTakeDownAllPieces();
        FollowShownCounts();
        return taken;
    }
    case WM_FABRIC_SELECTED:
        gridBar->ShowFabric(fabric);
        view->SetFabric(fabric);
        return 1;
    case WM_FABRIC_STRIPES_CHANGED:
        MarkChanged();
        view->SetFabric(fabric);
        return 1;
    case WM_FABRIC_EDITED:
        // An edit ended without a change (Enter on a value as it was) leaves the marker as it is.
        if (!fabric || !m_pDoc || !SameFabric(*fabric, *m_pDoc->GetFabric()))
            MarkChanged();
        treeBar->UpdateSelectedFabric(fabric);
        view->SetFabric(fabric);
        return 1;
    case WM_SHOW_PIECE_PROPERTIES:
        OnShowPieceProperties(piece);
        if (lParam != 0) {
            const bool placing = view->BeginPlacePiece(piece) != 0;
            pieceBar->m_bPlacing = placing ? 1 : 0;
            return placing ? 1 : 0;
        }
        ShowWhenHidden(m_wndGridBar);
        return 1;
    case WM_PIECE_PROPERTIES_EDITED:
        OnPiecePropertiesEdited(piece);
        FollowLayCounts();
        return 1;
    case WM_CLEAR_PIECE_BAR:
        if (!GiveCopyInHandBack())
            return 1;
        if (!pieceBar->GetPieces().empty())
            MarkChanged();
        pieceBar->RemoveAllPieces();
        FollowLayCounts();
        return 1;
    case WM_DELETE_BAR_PIECE:
        if (!GiveCopyInHandBack())
            return 1;
        if (pieceBar->DeleteCurrentPiece()) {
            MarkChanged();
            FollowLayCounts();
        }
        return 1;
    case WM_SHOW_PIECE_INFO:
        ShowWhenHidden(m_pPieceDock);
        ShowWhenHidden(m_wndGridBar);
        return 1;
    case WM_SHOW_FABRIC_INFO:
        ShowWhenHidden(m_wndGridBar);
        ShowWhenHidden(m_pTreeDock);
        if (!treeBar->m_bFabricMode)
            treeBar->m_bFabricMode = 1;
        return 1;
    case WM_SWITCH_FABRIC:
        return OnSwitchFabric(fabric, reinterpret_cast<CClothInfo*>(lParam));
    case WM_CONFIRM_FABRIC: {
        const intptr_t confirmed = OnConfirmFabric();
        if (confirmed)
            MarkChanged();
        return confirmed;
    }
    case WM_RESET_BARS:
        m_pGridPieceShown.reset();
        pieceBar->RemoveAllPieces();
        treeBar->m_bFabricMode = 1;
        treeBar->RemoveAllFabrics();
        gridBar->Clear();
        pieceBar->m_bFabricsConfirmed = 0;
        // The figures of the marker that was go with it: the panes show their names again. So
        // does its prompt: the prompt line is empty, as at start.
        for (int i = 1; i <= 5; ++i)
            ShowPaneText(i, QString::fromStdString(LoadString(kPaneIds[i])));
        m_strPrompt.clear();
        m_panes[0]->clear();
        return 1;
    case WM_ADD_FABRIC_ITEM:
        treeBar->AddFabric(fabric, 0);
        return 1;
    case WM_SET_LOADED:
        if (wParam != 0)
            pieceBar->m_bFabricsConfirmed = 1;
        return 1;
    case WM_SHOW_MOUSE_POS:
        // Both coordinates are signed: a point left of the fabric is negative.
        ShowCursorPosition(static_cast<float>(static_cast<int32_t>(wParam)),
                           static_cast<float>(static_cast<int32_t>(lParam)));
        return 1;
    case WM_FULL_SCREEN: {
        const bool on = wParam != 0;
        for (QWidget* bar : {static_cast<QWidget*>(m_pPieceDock), static_cast<QWidget*>(m_pTreeDock),
                             static_cast<QWidget*>(m_wndGridBar), static_cast<QWidget*>(statusBar()),
                             static_cast<QWidget*>(m_wndToolBar), static_cast<QWidget*>(m_wndToolBar2)})
            if (bar)
                bar->setVisible(!on);
        return 1;
    }
    case WM_UPDATE_BAR_PIECE: {
        const intptr_t updated = OnUpdateBarPiece(piece);
        FollowShownCounts();
        return updated;
    }
    case WM_LIBRARY_FABRIC_CHOSEN:
        if (fabric)
            *treeBar->m_pChosenFabric = *fabric;
        return 1;
    case WM_CHECK_PLAID_STATE:
        for (CDrawCutPiece* p : pieceBar->GetPieces())
            if (p->m_info.GetInt(CutPieceInfo::kMainPiece) < 0 && p->GetMatchPointCount() < 1)
                view->m_bPlaidCheck = false;
        return 1;
    case WM_COPY_MATCH_POINT:
        OnCopyMatchPoints(piece);
        return 1;
    case WM_COPY_MAIN_MATCH_POINT:
        OnCopyMainMatchPoints(piece);
        return 1;
    case WM_CLEAR_MATCH_POINTS:
        for (CDrawCutPiece* p : pieceBar->GetPieces()) {
            p->ClearMatchPoints();
            // Without points the piece is no longer a main or a matched piece.
            p->m_info.SetInt(CutPieceInfo::kMainPiece, -1);
        }
        return 1;
    case WM_SHOW_USED_LENGTH:
        ShowPaneText(1, QString::fromStdString(
                            Format("已用长度(cm)%3.2f", static_cast<double>(static_cast<int32_t>(wParam)) * 0.1)));
        return 1;
    case WM_SHOW_UTILISATION:
        ShowPaneText(
            2, QString::fromStdString(Format("用料率(%%)%2.2f", static_cast<double>(static_cast<int32_t>(wParam)))));
        return 1;
    case WM_SHOW_PLACED_COUNT:
        ShowPaneText(3, QString::fromStdString(Format("已排:%d", static_cast<int>(static_cast<int32_t>(wParam)))));
        return 1;
    case WM_SHOW_UNPLACED_COUNT:
        ShowPaneText(4, QString::fromStdString(Format("未排:%d", static_cast<int>(static_cast<int32_t>(wParam)))));
        return 1;
    case WM_SHOW_LAY_TIME:
        ShowPaneText(5, QString::fromStdString(Format("用时(m:s) %d:%d", static_cast<int>(static_cast<int32_t>(wParam)),
                                                      static_cast<int>(static_cast<int32_t>(lParam)))));
        return 1;
    case WM_SELECT_BAR_PIECE:
        pieceBar->SelectPiece(piece);
        ShowWhenHidden(m_wndGridBar);
        return 1;
    case WM_SHOW_LAY_STATS:
        for (int i = 1; i <= 5; ++i)
            SetPaneInfo(i, kPaneIds[i], wParam == 0, wParam == 0 ? 0 : kPaneWidths[i]);
        return 1;
    case WM_SET_ALL_SHRINKAGE:
        pieceBar->SetAllShrinkage(static_cast<float>(static_cast<uint32_t>(wParam)) * 0.01f,
                                  static_cast<float>(static_cast<uint32_t>(lParam)) * 0.01f);
        return 1;
    case WM_FREE_REGIONS:
        if (m_pDocPart)
            m_pDocPart->FreeRegions();
        pieceBar->FreeAllRegions();
        return 1;
    default:
        return 0;
    }
}

void CMainFrame::MarkChanged()
{
    if (m_pDoc)
        m_pDoc->SetModifiedFlag(true);
}

bool CMainFrame::GiveCopyInHandBack()
{
    if (m_pViewPart && m_pViewPart->CopyInHand())
        m_pViewPart->GiveCopyBack();
    return !m_pViewPart || !m_pViewPart->CopyInHand();
}

void CMainFrame::FollowLayCounts()
{
    for (int i : {3, 4})
        if (m_panes[i] && m_panes[i]->text() != QString::fromStdString(LoadString(kPaneIds[i]))) {
            ShowLayCounts();
            return;
        }
}

void CMainFrame::ShowLayTimeOf(const std::string& layTime)
{
    ShowPaneText(5, QString::fromStdString(layTime.empty() ? LoadString(kPaneIds[5]) : layTime));
}

void CMainFrame::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

void CMainFrame::OnShowPieceProperties(CDrawCutPiece* piece)
{
    m_pGridPieceShown.reset();
    if (piece) {
        m_pGridPieceShown = std::make_unique<CutPieceInfo>(piece->m_info);
        const std::vector<CDrawCutPiece*> bar = m_pPieceBarPart->GetPieces();
        m_bGridShowsLaidCopy = std::find(bar.begin(), bar.end(), piece) == bar.end();
        m_bGridShowsSplitPart = m_bGridShowsLaidCopy && m_pDoc && m_pDoc->IsSplitPart(piece);
    }
    m_pGridBarPart->ShowPiece(piece);
}

void CMainFrame::OnPiecePropertiesEdited(CDrawCutPiece* piece)
{
    if (!piece)
        return;
    if (!m_pGridPieceShown) {
        MarkChanged();
        m_pPieceBarPart->ReplacePiece(piece);
        return;
    }
    // A laid copy's values of the rows the user changed go to its bar piece: the spacing, the
    // rules, the remark, the colour. Its counts are those of the bar when it was taken and its
    // outline is turned as it lies; the bar keeps its own.
    const CutPieceInfo& shown = *m_pGridPieceShown;
    const bool laid = m_bGridShowsLaidCopy;
    // A bar piece's 反转片数 stays within its 套中片数: the grid shows what was kept and says why.
    const std::string kept = laid ? std::string() : KeepFlippedWithinCount(shown, &piece->m_info);
    if (!kept.empty())
        m_pGridBarPart->ShowPieceValues();
    const int taken = laid ? m_pPieceBarPart->TakeEditedRows(piece, shown, false) : TakeBarPieceEdit(piece, shown);
    if (taken < 0) {
        // No bar piece of its name, size and material to take the edit (a part of a split, or a
        // piece whose entry was deleted): the grid shows the stored values again and says why.
        if (EditedRowCount(shown, piece->m_info) > 0) {
            piece->m_info = shown;
            piece->SetSpacing(shown.GetInt(CutPieceInfo::kSpacingX), shown.GetInt(CutPieceInfo::kSpacingY));
            m_pGridBarPart->ShowPieceValues();
            SetPromptF("%s", m_bGridShowsSplitPart
                                 ? "分割出的裁片在裁片栏中没有裁片，属性修改未采用：请在裁片栏中选取原裁片修改"
                                 : "裁片栏中已没有此裁片（同名、同号型、同物料），属性修改未采用");
        }
        return;
    }
    if (taken > 0)
        MarkChanged();
    if (laid && (piece->m_info.GetInt(CutPieceInfo::kToLay) != shown.GetInt(CutPieceInfo::kToLay) ||
                 piece->m_info.GetInt(CutPieceInfo::kFlippedToLay) != shown.GetInt(CutPieceInfo::kFlippedToLay))) {
        // Counts typed for a laid copy are stored nowhere: the grid shows the copy's own again.
        piece->m_info.SetInt(CutPieceInfo::kToLay, shown.GetInt(CutPieceInfo::kToLay));
        piece->m_info.SetInt(CutPieceInfo::kFlippedToLay, shown.GetInt(CutPieceInfo::kFlippedToLay));
        m_pGridBarPart->ShowPieceValues();
        SetPromptF("%s", "已排裁片的套中片数、反转片数不改变裁片栏：请在裁片栏中选取裁片修改");
    }
    if (!kept.empty())
        SetPromptF("%s", kept.c_str());
    *m_pGridPieceShown = piece->m_info;
}

intptr_t CMainFrame::OnTakeDownAllPieces()
{
    CWaitCursor wait;
    // A copy being placed is the bar's again before every copy is laid.
    if (m_pView)
        m_pView->EndOperations();
    const std::vector<CDrawCutPiece*> pieces = m_pPieceBarPart->GetPieces();
    if (pieces.empty() || !m_pDocPart)
        return 0;
    const CClothInfo& fabric = *m_pDocPart->GetFabric();
    const int grain = fabric.m_block.grainAngle;
    const float repeatX = FabricRepeatX(fabric);
    const float repeatY = FabricRepeatY(fabric);
    int added = 0;
    // Adds the piece, turned once by the grain direction when there is one.
    auto add = [&](CDrawCutPiece& piece) {
        if (grain != 0) {
            std::unique_ptr<CDrawCutPiece> turned = CopyOf(piece);
            TurnByGrain(*turned, grain);
            m_pDocPart->AddPiece(turned.get());
        } else {
            m_pDocPart->AddPiece(&piece);
        }
        ++added;
    };
    for (CDrawCutPiece* p : pieces) {
        CutPieceInfo& info = p->m_info;
        int flipped = info.GetInt(CutPieceInfo::kFlippedToLay);
        info.SetInt(CutPieceInfo::kToLay, info.GetInt(CutPieceInfo::kToLay) - flipped);
        // The plain copies may be flipped on the marker only when the piece has no mirrored ones.
        // That is the copies' permission: the bar piece keeps its own (its 翻转允许), so that a
        // take-down whose copies all come back leaves the bar as it was.
        const int ownFlipAllowed = info.GetInt(CutPieceInfo::kFlipAllowed);
        info.SetInt(CutPieceInfo::kFlipAllowed, flipped < 1 ? 1 : 0);
        for (int plain = info.GetInt(CutPieceInfo::kToLay); plain > 0; --plain) {
            add(*p);
            info.SetInt(CutPieceInfo::kToLay, plain - 1);
        }
        std::unique_ptr<CDrawCutPiece> mirrored = CopyOf(*p);
        info.SetInt(CutPieceInfo::kFlipAllowed, ownFlipAllowed);
        mirrored->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
        mirrored->Mirror(repeatX, repeatY);
        mirrored->m_info.SetInt(CutPieceInfo::kFlipAllowed, 0);
        for (; flipped > 0; --flipped) {
            add(*mirrored);
            info.SetInt(CutPieceInfo::kFlippedToLay, flipped - 1);
        }
        // A negative count from the bar lays nothing and ends at 0.
        info.SetInt(CutPieceInfo::kToLay, 0);
        info.SetInt(CutPieceInfo::kFlippedToLay, 0);
        mirrored.reset();
        m_pPieceBarPart->RefreshPieceRow(p);
    }
    if (added > 0)
        m_pViewPart->m_bPiecesAdded = true;
    return 1;
}

intptr_t CMainFrame::OnMakeMaterialFabrics(CClothInfo* fabric, intptr_t view)
{
    ShowWhenHidden(m_wndGridBar);
    if (m_pPieceBarPart->m_bFabricsConfirmed)
        return 0;
    m_pTreeBarPart->m_bFabricMode = 1;
    m_pTreeBarPart->RemoveAllFabrics();
    std::vector<std::string> materials;
    int count = 0;
    m_pPieceBarPart->CollectMaterials(materials, count);
    if (count == 0 || !fabric)
        return 1;
    for (const std::string& material : materials) {
        fabric->SetName(material);
        m_pTreeBarPart->AddFabric(fabric, view);
        m_pGridBarPart->ShowFabric(fabric);
    }
    return 1;
}

// Where a point of a laid piece lies on a bar piece of the same name, size and material. A point
// made on a key point of the piece goes to that key point of the bar piece, however the laid copy
// was turned (by the fabric's grain, the lay or the user) or mirrored; any other point keeps its
// place relative to the corner of the bounds. Turns keep the order of a piece's key points; a
// mirror reverses it, so a copy mirrored against the bar piece is read on the bar piece mirrored,
// and what is found there mirrored back.
static FloatPoint PointOnBarPiece(const CDrawCutPiece& laid, CDrawCutPiece& barPiece, FloatPoint at)
{
    const bool mirrored =
        ((laid.m_info.GetInt(CutPieceInfo::kOrientation) ^ barPiece.m_info.GetInt(CutPieceInfo::kOrientation)) & 0x2) !=
        0;
    std::unique_ptr<CDrawCutPiece> mirror;
    if (mirrored) {
        mirror = CopyOf(barPiece);
        mirror->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
        if (!mirror->Mirror(0.0f, 0.0f))
            mirror.reset();
    }
    const CDrawCutPiece& read = mirror ? *mirror : barPiece;
    CPointList laidPoints, barPoints;
    laid.CollectPoints(&laidPoints);
    read.CollectPoints(&barPoints);
    if (laidPoints.GetSize() == barPoints.GetSize()) {
        int nearest = -1;
        float best = 0.05f; // mm: the point clicked is the key point itself
        for (int k = 0; k < laidPoints.GetSize(); ++k) {
            const float d = std::fmax(std::fabs(laidPoints[k].x - at.x), std::fabs(laidPoints[k].y - at.y));
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        if (nearest >= 0) {
            const FloatPoint found = barPoints[nearest];
            if (!mirror)
                return found;
            // Back about the line the bar piece was mirrored about.
            return barPiece.GetMirrorLine().Image(found);
        }
    }
    return {at.x - laid.m_bounds.GetPointX(0) + barPiece.m_bounds.GetPointX(0),
            at.y - laid.m_bounds.GetPointY(0) + barPiece.m_bounds.GetPointY(0)};
}

// A bar piece that is not yet a main or matched piece takes the laid piece's main-piece index, and
// its plaid reference at the first point given to it (kept relative to the corner of its bounds).
static void TakePlaidRole(CDrawCutPiece& barPiece, const CDrawCutPiece& laid, FloatPoint first)
{
    if (laid.m_info.GetInt(CutPieceInfo::kMainPiece) < 0 || barPiece.m_info.GetInt(CutPieceInfo::kMainPiece) >= 0)
        return;
    barPiece.m_info.SetInt(CutPieceInfo::kMainPiece, laid.m_info.GetInt(CutPieceInfo::kMainPiece));
    barPiece.m_info.SetFloat(CutPieceInfo::kPlaidX, first.x - barPiece.BoundsCorner().x);
    barPiece.m_info.SetFloat(CutPieceInfo::kPlaidY, first.y - barPiece.BoundsCorner().y);
}

void CMainFrame::OnCopyMatchPoints(const CDrawCutPiece* piece)
{
    if (!piece)
        return;
    FloatPoint reference{};
    int main = -1;
    piece->GetPlaidReference(&reference, &main);
    for (CDrawCutPiece* p : m_pPieceBarPart->GetPieces()) {
        if (PieceName(*p) != PieceName(*piece) || PieceSize(*p) != PieceSize(*piece) ||
            PieceMaterial(*p) != PieceMaterial(*piece))
            continue;
        // The bar piece keeps its own points and takes the copied ones where they lie on it.
        const int n = piece->GetMatchPointCount();
        for (int i = 0; i < n; ++i) {
            FloatPoint at{};
            int id = 0, first = 0, third = 0;
            piece->GetMatchPoint(i, &at.x, &at.y, &id, &first, &third);
            const FloatPoint on = PointOnBarPiece(*piece, *p, at);
            p->AddMatchPoint(on.x, on.y, first, id, third);
        }
        TakePlaidRole(*p, *piece, PointOnBarPiece(*piece, *p, reference));
    }
}

void CMainFrame::OnCopyMainMatchPoints(const CDrawCutPiece* piece)
{
    if (!piece)
        return;
    FloatPoint reference{};
    int main = -1;
    piece->GetPlaidReference(&reference, &main);
    for (CDrawCutPiece* p : m_pPieceBarPart->GetPieces()) {
        if (PieceName(*p) != PieceName(*piece) || PieceSize(*p) != PieceSize(*piece) ||
            PieceMaterial(*p) != PieceMaterial(*piece))
            continue;
        const int n = piece->GetMainMatchPointCount();
        for (int i = 0; i < n; ++i) {
            FloatPoint at{};
            int second = 0, first = 0, third = 0;
            piece->GetMainMatchPoint(i, &at.x, &at.y, &second, &first, &third);
            const FloatPoint on = PointOnBarPiece(*piece, *p, at);
            p->AddMainMatchPoint(on.x, on.y, first, second, third);
        }
        TakePlaidRole(*p, *piece, PointOnBarPiece(*piece, *p, reference));
    }
}

void CMainFrame::SetPromptF(const char* format, ...)
{
    std::vector<char> buffer(kPromptSize * 4, '\0');
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    std::string text = n > 0 ? std::string(buffer.data()) : std::string();
    m_strPrompt = CutOnCharacter(text, kPromptSize - 1);
    if (m_panes[0])
        m_panes[0]->setText(QString::fromUtf8(m_strPrompt.c_str()));
}

void CMainFrame::ShowCursorPosition(float x, float y)
{
    m_panes[6]->setText(QString::fromStdString(Format("%5.0f,%5.0f", static_cast<double>(x), static_cast<double>(y))));
}

void CMainFrame::OnSetMessageString(unsigned id, const char* text)
{
    std::string shown;
    if (text) {
        shown = text;
        m_strPrompt = shown;
    } else if (id == IDS_IDLE_MESSAGE) {
        shown = m_strPrompt;
    } else {
        shown = CommandName(id);
    }
    if (m_panes[0])
        m_panes[0]->setText(QString::fromStdString(shown));
}

void CMainFrame::SetPaneInfo(int index, unsigned id, bool disabled, int width)
{
    if (index <= 0 || index >= kPaneCount || !m_panes[index])
        return;
    QLabel* pane = m_panes[index];
    pane->setObjectName(QString::number(id));
    pane->setEnabled(!disabled);
    // A pane shown is never narrower than its text: no figure loses its digits.
    pane->setFixedWidth(width > 0 ? std::max(width, pane->sizeHint().width()) : width);
}

void CMainFrame::ShowPaneText(int index, const QString& text)
{
    QLabel* pane = m_panes[index];
    pane->setText(text);
    if (pane->isEnabled() && pane->maximumWidth() > 0 && pane->sizeHint().width() > pane->maximumWidth())
        pane->setFixedWidth(pane->sizeHint().width());
}

QString CMainFrame::GetPaneText(int index) const
{
    return index >= 0 && index < kPaneCount && m_panes[index] ? m_panes[index]->text() : QString();
}

int CMainFrame::IsMarkerLoaded() const
{
    return m_pPieceBarPart ? m_pPieceBarPart->m_bFabricsConfirmed : 0;
}

void CMainFrame::ReadPieceBarSection(CFile* file)
{
    if (m_wndPieceBar)
        m_wndPieceBar->ReadSection(file);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // A hover tip shows while the pointer is over its command; the prompt comes back when
        // it leaves: the tip is not kept as the prompt.
        if (tip.isEmpty())
            OnSetMessageString(IDS_IDLE_MESSAGE, nullptr);
        else if (m_panes[0])
            m_panes[0]->setText(tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A lay running stops, its thread joined, before the frame goes; then a changed marker is
    // offered for saving, and Cancel keeps the program open.
    if (m_pView)
        m_pView->StopAutoLay();
    if (m_pDoc && !m_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    if (CMarkApp* app = GetMarkApp())
        app->SaveBarState();
    event->accept();
}
