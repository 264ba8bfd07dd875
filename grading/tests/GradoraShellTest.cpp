// Start-up and frames of the grading program: one copy, the maximised frame with its toolbar and
// status panes and no document, the full-screen mode by Esc and its way back.
#include "GradoraTestSupport.h"

#include "GridCtrl.h"
#include "MessageBox.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/FullScreenToolBar.h"
#include "process/InstanceLock.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace gradora_test;
using namespace piece_file_test;

namespace {

// A graded file of one group in S, M and L.
Bytes GradedFile()
{
    PieceFileSpec spec;
    for (const char* size : {"S", "M", "L"})
        spec.pieces.push_back(NamedPiece("front", size, "fabric1"));
    spec.groups = {GroupBytes("front", "fabric1", 0)};
    spec.sizes = {SizeBytes("S", 0x0000FF, false), SizeBytes("M", 0x00FF00, true), SizeBytes("L", 0xFF0000, false)};
    return spec.File();
}

// An environment variable set for as long as it lives (unset for null), then as it was.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

// Started with a piece file as its argument, the program shows the maximised frame with its
// toolbar, the two status panes and the menu of no document, and opens nothing; numbers keep
// the decimal point whatever the environment's numeric locale.
TEST_F(GradoraTest, StartsMaximisedWithoutDocumentWhateverTheArgument)
{
    const std::string file = Write("given.pie", GradedFile());
    EnvGuard all("LC_ALL", nullptr), numeric("LC_NUMERIC", "C.utf8");
    Start({"-nologo", file});
    std::setlocale(LC_ALL, "C");

    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(theGradingSpace.pieces.empty());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Orvane服装CAD--推码");

    ASSERT_NE(frame->m_wndToolBar, nullptr);
    EXPECT_TRUE(frame->m_wndToolBar->isVisible());
    int buttons = 0;
    for (QAction* a : frame->m_wndToolBar->actions())
        buttons += a->isSeparator() ? 0 : 1;
    EXPECT_EQ(buttons, 21);
    frame->SetPrompt("选择裁片");
    frame->ShowCursorPosition(12.4f, -3.0f);
    EXPECT_EQ(frame->GetPaneText(0).toStdString(), "选择裁片");
    EXPECT_EQ(frame->GetPaneText(1).toStdString(), "X=12      Y=-3     ");
    EXPECT_EQ(frame->findChild<QLabel*>(QString::number(ID_INDICATOR_POSITION))->width(), kPositionPaneWidth);

    QStringList menus;
    for (QAction* a : frame->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"文件(&F)", "查看(&V)", "帮助(&H)"}));
    EXPECT_TRUE(Enabled(ID_FILE_OPEN));
    EXPECT_FALSE(Enabled(ID_VIEW_FULL_SCREEN));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));

    // With the file open the menu bar is the document's: its file commands in a File menu, and
    // 关闭 there closes the document.
    ASSERT_TRUE(Open(file));
    frame->UpdateCommandUI();
    menus.clear();
    for (QAction* a : frame->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"文件(&F)", "查看(&V)", "帮助(&H)", "Orvane服装CAD"}));
    EXPECT_FALSE(Enabled(ID_APP_TITLE_ITEM));
    QMenu* files = frame->menuBar()->actions().front()->menu();
    ASSERT_NE(files, nullptr);
    QStringList items;
    QAction* close = nullptr;
    for (QAction* a : files->actions()) {
        // The recent files' entries change with the run: they are left out here.
        if (a->isSeparator() || !a->isVisible() || a->text().startsWith('&') || a->text() == QStringLiteral("最近文件"))
            continue;
        items << a->text();
        if (a->text() == QStringLiteral("关闭(&C)"))
            close = a;
    }
    EXPECT_EQ(items, (QStringList{"打开(&O)...", "关闭(&C)", "保存(&S)", "另存为(&A)...", "添加裁片(&D)...",
                                  "打印(&P)...", "打印预览(&V)", "打印设置(&R)...", "打印到绘图仪", "退出(&X)"}));
    ASSERT_NE(close, nullptr);
    Q_EMIT files->aboutToShow();
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(Enabled(ID_FILE_OPEN)) << "one piece file at a time";
    close->trigger();
    shelltest::ProcessEvents();
    EXPECT_EQ(DocumentCount(), 0);
}

// The window system's own dialogs and buttons speak Chinese once the program runs: the file
// dialog's columns and the standard buttons.
TEST_F(GradoraTest, TheWindowSystemsTextsAreChinese)
{
    Start();
    shelltest::ExpectWindowSystemTextsInChinese();
}

// Numbers read and written by the program keep the decimal point.
TEST_F(GradoraTest, NumericLocaleStaysC)
{
    EnvGuard all("LC_ALL", nullptr), numeric("LC_NUMERIC", "C.utf8");
    Start();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::setlocale(LC_ALL, "C");
}

// A second copy says so once and makes no window; the first one's lock stays.
TEST_F(GradoraTest, SecondInstanceShowsTheBoxOnce)
{
    CInstanceLock first;
    ASSERT_TRUE(first.Acquire(kInstanceMutexName));
    CMessageBoxCapture box;
    bool started = true;
    Start({"-nologo"}, &started);
    EXPECT_FALSE(started);
    EXPECT_EQ(Frame(), nullptr);
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_EQ(box.m_requests[0].text, "已有推码程序在运行 ");
    CloseSingleInstanceMutex();
    CInstanceLock again;
    EXPECT_FALSE(again.Acquire(kInstanceMutexName)) << "the first copy keeps its lock";
}

// Esc enters the full-screen mode with the one-button bar, and leaves it again: the caption, the
// window's rectangle, the toolbar and the document window's restored state come back. Closing in
// full screen restores the frame first.
TEST_F(GradoraTest, EscTogglesFullScreenAndRestoresTheFrame)
{
    Start();
    CMainFrame* frame = Frame();
    Frame()->OnCommand(ID_VIEW_FULL_SCREEN);
    EXPECT_FALSE(frame->m_bFullScreen) << "no document window";
    ASSERT_TRUE(Open(Write("full.pie", GradedFile())));

    frame->showNormal();
    const QRect normal(40, 30, 900, 600);
    frame->setGeometry(normal);
    CChildFrame* child = frame->GetActiveChildFrame();
    ASSERT_NE(child, nullptr);
    child->showNormal();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const QRect before = frame->geometry();
    auto escape = [&] {
        frame->UpdateCommandUI();
        QTest::keyClick(child->GetActiveView(), Qt::Key_Escape);
        shelltest::ProcessEvents();
    };

    escape();
    ASSERT_TRUE(frame->m_bFullScreen);
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_FALSE(frame->m_wndToolBar->isVisible());
    ASSERT_NE(frame->m_pwndFullScreenBar, nullptr);
    EXPECT_EQ(frame->m_pwndFullScreenBar->actions().size(), 1);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_TRUE(frame->GetAction(ID_VIEW_FULL_SCREEN)->isChecked());

    escape();
    EXPECT_FALSE(frame->m_bFullScreen);
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_EQ(frame->m_pwndFullScreenBar, nullptr);
    EXPECT_TRUE(frame->m_wndToolBar->isVisible());
    EXPECT_EQ(frame->geometry(), before);
    EXPECT_FALSE(child->isMaximized());

    escape();
    ASSERT_TRUE(frame->m_bFullScreen);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->m_bFullScreen);
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(frame->m_wndToolBar->isHidden());
    EXPECT_EQ(DocumentCount(), 0);
}

// The piece manager bar's click reaches the active view through the frame: its group becomes
// the current one.
TEST_F(GradoraTest, PieceNestMessageReachesTheView)
{
    Start();
    ASSERT_TRUE(Open(Write("nest.pie", GradedFile())));
    CDrawCutPiece* piece = theGradingSpace.pieces[2].get();
    Frame()->SendMessage(WM_SHOWPIECENEST, reinterpret_cast<uintptr_t>(piece), 0);
    EXPECT_STREQ(g_szCurPieceName, "front");
    EXPECT_STREQ(g_szCurMaterial, "fabric1");
}

// The keys of table 128 sit on their commands (two keys for copy, cut, paste and undo); Ctrl+N
// pressed while a file is open makes no second document on the one workspace. The view's print
// preview asks its settings first, and the view reads no plotter correction before a plot.
TEST_F(GradoraTest, KeysPreviewAndPlotterSettingOfTheOpenDocument)
{
    WriteProfileString("Settings", "PlotterErrorX", "2.0");
    Start();
    struct Key {
        unsigned id;
        QList<QKeySequence> keys;
    } table[] = {
        {ID_EDIT_COPY, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
        {ID_EDIT_CUT, {QKeySequence("Shift+Del"), QKeySequence("Ctrl+X")}},
        {ID_EDIT_PASTE, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
        {ID_EDIT_UNDO, {QKeySequence("Alt+Backspace"), QKeySequence("Ctrl+Z")}},
        {ID_EDIT_DELETE, {QKeySequence("Del")}},
        {ID_FILE_NEW, {QKeySequence("Ctrl+N")}},
        {ID_FILE_OPEN, {QKeySequence("Ctrl+O")}},
        {ID_FILE_PRINT, {QKeySequence("Ctrl+P")}},
        {ID_FILE_SAVE, {QKeySequence("Ctrl+S")}},
        {ID_VIEW_FULL_SCREEN, {QKeySequence("Esc")}},
        {ID_HELP, {QKeySequence("F1")}},
        {ID_CONTEXT_HELP, {QKeySequence("Shift+F1")}},
        {ID_NEXT_PANE, {QKeySequence("F6")}},
        {ID_PREV_PANE, {QKeySequence("Shift+F6")}},
    };
    for (const Key& k : table) {
        SCOPED_TRACE(k.id);
        ASSERT_NE(Frame()->GetAction(k.id), nullptr);
        EXPECT_EQ(Frame()->GetAction(k.id)->shortcuts(), k.keys);
    }
    // Nobody handles the editing keys yet: disabled, they do nothing.
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_HELP));

    ASSERT_TRUE(Open(Write("keys.pie", GradedFile())));
    CDesignView* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    Frame()->UpdateCommandUI();
    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    shelltest::ProcessEvents();
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(theGradingSpace.pieces.size(), 3u);

    // 打印预览 asks its settings first: cancelled, no preview.
    EXPECT_TRUE(Enabled(ID_FILE_PRINT_PREVIEW));
    Frame()->OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    EXPECT_FLOAT_EQ(view->PlotterErrorX, 1.0f);
}

// The display unit of the pattern program's settings ("Scale Int Item"), read when a document is
// made, is the unit of the grids' real cells: centimetres show 125 mm as 12.500.
TEST_F(GradoraTest, TheDocumentsDisplayUnitReachesTheGrids)
{
    WriteProfileInt("Settings", "Scale Int Item", 1);
    Start();
    ASSERT_TRUE(Open(Write("unit.pie", GradedFile())));
    EXPECT_EQ(g_nDisplayUnit, 1);
    CGridCtrl grid(1, 1);
    ASSERT_TRUE(grid.SetCellReal(0, 0, 125.0f));
    EXPECT_EQ(grid.GetCellText(0, 0), "12.500");
    EXPECT_FLOAT_EQ(grid.GetCellReal(0, 0), 125.0f);
    CloseDocument();
    g_nDisplayUnit = 0;
    CGridCtrl::SetDisplayUnit(0);
}
