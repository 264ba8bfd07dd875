// Layora as a marker maker uses it: the program started (and started again), pieces loaded into
// the piece bar from piece files, fabrics made per material, a piece clicked for its properties,
// and every piece taken down onto the marker.
#include "LayoraTestSupport.h"

#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "app/MarkerMessages.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "ScreenMetrics.h"
#include "process/InstanceLock.h"
#include "view/MarkView.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace layora_test {
namespace {

TEST_F(LayoraTest, StartsWithItsFrameBarsAndPanes)
{
    CMessageBoxCapture boxes;
    Start();
    CMainFrame& frame = *Frame();
    EXPECT_EQ(frame.windowTitle().toStdString(), "Orvane服装CAD--排版");
    EXPECT_EQ(GetMainWnd(), &frame);
    // The bars by id, where the frame docks them: the tree bar in the piece bar's row.
    EXPECT_EQ(frame.m_pPieceDock->objectName(), "407");
    EXPECT_EQ(frame.m_pTreeDock->objectName(), "408");
    EXPECT_EQ(frame.m_wndGridBar->objectName(), "409");
    EXPECT_EQ(frame.dockWidgetArea(frame.m_pPieceDock), Qt::TopDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.m_pTreeDock), Qt::TopDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.m_wndGridBar), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.toolBarArea(frame.m_wndToolBar), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(frame.m_wndToolBar2), Qt::BottomToolBarArea);
    EXPECT_EQ(frame.m_wndToolBar->objectName(), "128");
    EXPECT_EQ(frame.m_wndToolBar2->objectName(), "524");
    const std::vector<std::string> texts = {"用料长度(cm)", "用料率(%)",   "已排裁片",
                                            "未排裁片",     "排料时间(s)", "鼠标位置"};
    for (int i = 1; i < CMainFrame::kPaneCount; ++i) {
        EXPECT_EQ(frame.GetPaneText(i).toStdString(), texts[static_cast<size_t>(i - 1)]);
        EXPECT_EQ(frame.GetPane(i)->maximumWidth(), CMainFrame::kPaneWidths[i]);
    }
    // The commands of this program are enabled; printing is grey, and so is 调入临时文件 while
    // there is no whole-lay temporary file.
    for (unsigned id : std::vector<unsigned>{ID_LOAD_PIECES, ID_ADD_PIECES, ID_TAKE_DOWN_ALL, ID_MAKE_FABRICS, ID_SHOW_NET_EDGE,
                        ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_CONFIRM_FABRIC})
        EXPECT_TRUE(Enabled(id)) << id;
    for (unsigned id : std::vector<unsigned>{ID_FILE_PRINT, ID_LOAD_LAY_FILE})
        EXPECT_FALSE(Enabled(id)) << id;
    // Numbers keep their decimal point; the mark file type is registered.
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", 1234.5);
    EXPECT_STREQ(number, "1234.50");
    EXPECT_TRUE(std::filesystem::exists(Path("data/applications/layora.desktop")));
    EXPECT_TRUE(std::filesystem::exists(Path("data/mime/packages/layora-mark.xml")));
    EXPECT_TRUE(boxes.m_requests.empty());
}

// The file dialogs' columns and the standard buttons speak Chinese, as the program does.
TEST_F(LayoraTest, TheWindowSystemsTextsAreChinese)
{
    Start();
    shelltest::ExpectWindowSystemTextsInChinese();
}

// A pipe or a folder where the desktop entry goes is neither waited on nor replaced: the program
// starts, registers the mark file type and leaves that name as it found it.
TEST_F(LayoraTest, ADesktopEntryThatIsNoFileIsLeftAndTheProgramStarts)
{
    const std::string entry = Path("data/applications/layora.desktop");
    const struct {
        const char* name;
        bool pipe; // else a folder
    } cases[] = {{"a folder", false}, {"a pipe", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Path("data"));
        std::filesystem::create_directories(Path("data/applications"));
        if (c.pipe)
            ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(entry);
        CMessageBoxCapture boxes;
        Start();
        EXPECT_NE(Frame(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(Path("data/mime/packages/layora-mark.xml")));
        EXPECT_EQ(std::filesystem::status(entry).type(),
                  c.pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
        EXPECT_TRUE(boxes.m_requests.empty());
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(LayoraTest, ASecondStartEndsSilentlyAndEmbeddingAtOnce)
{
    CMessageBoxCapture boxes;
    Start();
    CMainFrame* first = Frame();
    // The second copy finds the lock held.
    CInstanceLock other;
    EXPECT_FALSE(other.Acquire(kInstanceMutexName));
    CMarkApp second;
    const uint32_t saved = g_dwInstanceMutexError;
    g_dwInstanceMutexError = ERROR_ALREADY_EXISTS;
    EXPECT_FALSE(second.InitInstance({"-nologo"}));
    g_dwInstanceMutexError = saved;
    EXPECT_EQ(second.GetMainWnd(), nullptr);
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(GetMarkApp(), &second);
    EXPECT_EQ(m_app->GetMainWnd(), first);
    EXPECT_EQ(GetMainWnd(), first);
    CMarkApp embedded;
    EXPECT_TRUE(embedded.InitInstance({"-Embedding"}));
    EXPECT_TRUE(embedded.IsEmbedded());
    EXPECT_EQ(embedded.GetMainWnd(), nullptr);
    EXPECT_EQ(embedded.Run({"-Automation"}), 0);
}

TEST_F(LayoraTest, BarPlacesAreKeptFromOneRunToTheNext)
{
    Start();
    Frame()->addDockWidget(Qt::LeftDockWidgetArea, Frame()->m_wndGridBar);
    Frame()->close();
    m_app.reset();
    CloseSingleInstanceMutex();
    Start();
    EXPECT_EQ(Frame()->dockWidgetArea(Frame()->m_wndGridBar), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(GetOwnProfileString("Bar State", "State").empty());
    EXPECT_EQ(OwnProfileKey("Bar State"), "Software\\Kest Software\\Layora\\Bar State");
}

TEST_F(LayoraTest, TheFrameOpensWhereItWasLeftAndMaximisedTheFirstTime)
{
    Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(Frame()->isMaximized());
    EXPECT_EQ(Frame()->frameGeometry().size(), screen.size());
    // Made smaller and moved, then closed: the next start shows it there again.
    Frame()->showNormal();
    const QRect left(screen.left() + 40, screen.top() + 30, screen.width() / 2, screen.height() / 2);
    Frame()->setGeometry(left);
    shelltest::ProcessEvents();
    ExitAndStartAgain();
    EXPECT_FALSE(Frame()->isMaximized());
    EXPECT_EQ(Frame()->geometry(), left);
}

// From the second start on the frame opens where it was left, but wholly on the screen: after it
// was taken out of maximised (which gives it back the whole screen as its own size, the title bar
// and borders on top), and after it was left larger than the screen (a larger screen before).
TEST_F(LayoraTest, TheFrameOpensWhollyOnTheScreenFromTheSecondStartOn)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto expectOnScreen = [&](const char* when) {
        SCOPED_TRACE(when);
        const QRect frame = Frame()->frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The status bar, with its panes, above the screen's lower edge.
        const QStatusBar* status = Frame()->statusBar();
        EXPECT_LE(status->mapToGlobal(QPoint(0, status->height())).y(), screen.bottom() + 1);
    };
    Start();
    expectOnScreen("the first start, maximised");
    Frame()->showNormal();
    shelltest::ProcessEvents();
    expectOnScreen("taken out of maximised");
    ExitAndStartAgain();
    expectOnScreen("the second start");
    ExitAndStartAgain();
    expectOnScreen("the third start");
    Frame()->setGeometry(screen.left() + 100, screen.top() + 60, screen.width() + 300, screen.height() + 200);
    shelltest::ProcessEvents();
    ExitAndStartAgain();
    expectOnScreen("left larger than the screen");
    EXPECT_FALSE(Frame()->isMaximized());
}

// A frame left maximised, once larger than the screens below, opens covering a smaller screen that
// the window system did not maximise it onto (here the window system maximises onto a screen larger
// than the platform's): the status panes above the lower edge, the fabric grid on the screen; and
// so at the next start. The screens are a 1600 × 1000 and a 1280 × 1000 one at the test screen's
// scale.
TEST_F(LayoraTest, AFrameLeftMaximisedOpensWhollyOnASmallerScreen)
{
    Start();
    Frame()->showNormal();
    shelltest::ProcessEvents();
    Frame()->setGeometry(40, 30, 1900, 1150);
    shelltest::ProcessEvents();
    Frame()->showMaximized();
    shelltest::ProcessEvents();
    for (const QSize size : {QSize(720, 450), QSize(576, 450)}) {
        SCOPED_TRACE(size.width());
        const CScreenSizeOverride screen(size);
        const QRect area(QPoint(0, 0), size);
        for (const char* start : {"the first start on it", "the next"}) {
            SCOPED_TRACE(start);
            ExitAndStartAgain();
            const QRect frame = Frame()->frameGeometry();
            EXPECT_EQ(frame, area) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            // Every pane and the grid bar wholly within the screen's right and lower edges.
            std::vector<const QWidget*> shown{Frame()->m_wndGridBar, Frame()->statusBar()};
            for (int i = 1; i < CMainFrame::kPaneCount; ++i)
                shown.push_back(Frame()->GetPane(i));
            for (const QWidget* w : shown) {
                SCOPED_TRACE(w->objectName().toStdString());
                ASSERT_TRUE(w->isVisible());
                const QPoint corner = w->mapToGlobal(QPoint(w->width(), w->height()));
                EXPECT_LE(corner.x(), area.right() + 1);
                EXPECT_LE(corner.y(), area.bottom() + 1);
            }
        }
    }
}

TEST_F(LayoraTest, TheMenuKeysRunTheirCommands)
{
    Start();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    const struct {
        QKeySequence key;
        unsigned id;
        bool openDialog; // the file dialog the command shows: 打开 reads, 保存 of a new marker writes
    } keys[] = {{QKeySequence(QStringLiteral("Ctrl+O")), ID_FILE_OPEN, true},
                {QKeySequence(QStringLiteral("Ctrl+S")), ID_FILE_SAVE, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(Frame()->GetAction(k.id)->shortcut(), k.key);
        CFileDialogCapture dialog({std::nullopt});
        QTest::keySequence(Frame(), k.key);
        shelltest::ProcessEvents();
        ASSERT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_EQ(dialog.m_requests[0].open, k.openDialog);
    }
    // Ctrl+N on a changed marker asks whether to save it first.
    EXPECT_EQ(Frame()->GetAction(ID_FILE_NEW)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    std::unique_ptr<CDrawCutPiece> piece = MarkerPiece("Front", "M", "A");
    LoadPieces(WritePieceFile("one.pie", {piece.get()}));
    CMessageBoxCapture boxes(IDCANCEL);
    QTest::keySequence(Frame(), QKeySequence(QStringLiteral("Ctrl+N")));
    shelltest::ProcessEvents();
    EXPECT_EQ(boxes.m_requests.size(), 1u);
}

// A click with Shift held on a cell of a grid: the selection reaches from the current cell to it.
void ShiftClickCell(CGridCtrl& grid, int row, int col)
{
    CRect r;
    ASSERT_TRUE(grid.CellBounds(row, col, &r));
    const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::ShiftModifier);
        QCoreApplication::sendEvent(grid.viewport(), &event);
    }
    shelltest::ProcessEvents();
}

TEST_F(LayoraTest, AMarkFileNamedAtStartIsToldAndTheProgramEnds)
{
    // Mark files are not read yet: opening one (a double click on it starts the program with its
    // path) tells the user instead of ending without a word.
    shelltest::WriteBytes(Path("lay.sff"), {1, 2, 3});
    CMessageBoxCapture boxes;
    bool started = true;
    Start({"-nologo", Path("lay.sff")}, &started);
    EXPECT_FALSE(started);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(Path("lay.sff")), std::string::npos);
}

TEST_F(LayoraTest, FullScreenCommandHidesTheBarsAndBringsThemBack)
{
    Start();
    CMainFrame& frame = *Frame();
    const std::vector<QWidget*> bars = {frame.m_pPieceDock, frame.m_pTreeDock,  frame.m_wndGridBar,
                                        frame.statusBar(),  frame.m_wndToolBar, frame.m_wndToolBar2};
    Command(ID_ZOOM_FULL_SCREEN);
    EXPECT_TRUE(frame.GetAction(ID_ZOOM_FULL_SCREEN)->isChecked());
    for (QWidget* bar : bars)
        EXPECT_TRUE(bar->isHidden());
    Command(ID_ZOOM_FULL_SCREEN);
    EXPECT_FALSE(frame.GetAction(ID_ZOOM_FULL_SCREEN)->isChecked());
    for (QWidget* bar : bars)
        EXPECT_FALSE(bar->isHidden());
}

// The pieces of a style: two names in two sizes and a sleeve, materials A, B, A.
struct Style {
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    Style()
    {
        pieces.push_back(MarkerPiece("Front", "M", "A", 2, 0));
        pieces.push_back(MarkerPiece("Back", "M", "B", 1, 0));
        pieces.push_back(MarkerPiece("Front", "L", "A", 3, 1));
    }
    std::vector<CDrawCutPiece*> Raw() const
    {
        std::vector<CDrawCutPiece*> out;
        for (const auto& p : pieces)
            out.push_back(p.get());
        return out;
    }
};

TEST_F(LayoraTest, PieceFilesLoadedReplacedAndAdded)
{
    Start();
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    Style style;
    const std::string file = WritePieceFile("style.pie", style.Raw());
    LoadPieces(file);
    ASSERT_EQ(bar.GetPieces().size(), 3u);
    EXPECT_EQ(bar.Names(), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(bar.SizeNames(), (std::vector<std::string>{"M", "L"}));
    EXPECT_EQ(bar.Grid().GetCellText(0, 1), "Front");
    EXPECT_EQ(bar.Grid().GetCellText(3, 0), "L");
    EXPECT_EQ(bar.Grid().GetCellInteger(3, 1), 3);
    // Added: the same pieces count twice; replaced: once again.
    LoadPieces(file, true);
    EXPECT_EQ(bar.GetPieces().size(), 3u);
    EXPECT_EQ(bar.FindPiece("Front", "L", "A")->m_info.GetInt(CutPieceInfo::kToLay), 6);
    EXPECT_EQ(bar.FindPiece("Front", "L", "A")->m_info.GetInt(CutPieceInfo::kFlippedToLay), 2);
    EXPECT_EQ(bar.Grid().GetCellInteger(3, 1), 6);
    auto other = MarkerPiece("Sleeve", "M", "A");
    LoadPieces(WritePieceFile("other.pie", {other.get()}));
    EXPECT_EQ(bar.Names(), (std::vector<std::string>{"Sleeve"}));
    // A damaged file is told and leaves the bar as it was.
    std::vector<uint8_t> bytes = PieceFileBytes(style.Raw());
    bytes.resize(bytes.size() - 40);
    shelltest::WriteBytes(Path("damaged.pie"), bytes);
    {
        CMessageBoxCapture boxes;
        LoadPieces(Path("damaged.pie"));
        EXPECT_EQ(boxes.m_requests.size(), 1u);
    }
    EXPECT_EQ(bar.Names(), (std::vector<std::string>{"Sleeve"}));
}

TEST_F(LayoraTest, PieceCountsOutsideTheSettingsRangeAreRefused)
{
    Start();
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    auto huge = MarkerPiece("Huge", "M", "A", 1, 0);
    huge->m_info.SetInt(CutPieceInfo::kPieceCount, 1 << 30);
    auto good = MarkerPiece("Good", "M", "A", 100, 100);
    auto negative = MarkerPiece("Neg", "M", "A", 1, 0);
    negative->m_info.SetInt(CutPieceInfo::kFlippedCount, -1);
    CMessageBoxCapture boxes;
    LoadPieces(WritePieceFile("counts.pie", {huge.get(), good.get(), negative.get()}));
    EXPECT_EQ(bar.Names(), (std::vector<std::string>{"Good"}));
    EXPECT_EQ(boxes.m_requests.size(), 1u);
}

TEST_F(LayoraTest, SectionWrittenReadsBackByteForByte)
{
    Start();
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    Style style;
    LoadPieces(WritePieceFile("style.pie", style.Raw()));
    CMemFile written;
    bar.WriteSection(&written);
    CMemFile in(written.Data());
    Frame()->ReadPieceBarSection(&in);
    EXPECT_EQ(in.GetPosition(), in.GetLength());
    CMemFile again;
    bar.WriteSection(&again);
    EXPECT_EQ(again.Data(), written.Data());
    EXPECT_EQ(bar.Names(), (std::vector<std::string>{"Front", "Back"}));
    // A count past the bytes left is refused before anything is read, and the bar is empty.
    std::vector<uint8_t> bad = written.Data();
    bad[0] = 0xFF;
    bad[1] = 0xFF;
    bad[2] = 0xFF;
    bad[3] = 0x7F;
    CMemFile badIn(bad);
    EXPECT_THROW(bar.ReadSection(&badIn), CFileException);
    EXPECT_TRUE(bar.GetPieces().empty());
}

TEST_F(LayoraTest, BarEntriesUpdatedAndDeleted)
{
    Start();
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    Style style;
    LoadPieces(WritePieceFile("style.pie", style.Raw()));
    // A piece coming back from the marker: one more to lay, and one more flipped when it was
    // mirrored and may not be flipped.
    struct Row {
        int orientation, flip, toLay, flipped;
    };
    for (const Row& row : {Row{0, 0, 3, 0}, Row{2, 1, 4, 0}, Row{2, 0, 5, 1}}) {
        bar.UpdatePieceEntry("Front", "M", "A", row.orientation, row.flip);
        EXPECT_EQ(bar.FindPiece("Front", "M", "A")->m_info.GetInt(CutPieceInfo::kToLay), row.toLay);
        EXPECT_EQ(bar.FindPiece("Front", "M", "A")->m_info.GetInt(CutPieceInfo::kFlippedToLay), row.flipped);
        EXPECT_EQ(bar.Grid().GetCellInteger(2, 1), row.toLay);
    }
    bar.UpdatePieceEntry("Nobody", "M", "A", 0, 0);
    // 裁片删除 on two cells (a click, then a Shift click) deletes nothing; on one cell the pieces
    // of that name and size.
    markertest::GridUser user(bar.Grid());
    user.ClickCell(2, 1);
    ShiftClickCell(bar.Grid(), 2, 2);
    Command(ID_DELETE_PIECE);
    EXPECT_EQ(bar.GetPieces().size(), 3u);
    user.ClickCell(2, 1);
    user.ClickCell(2, 2);
    Command(ID_DELETE_PIECE);
    EXPECT_EQ(bar.GetPieces().size(), 2u);
    EXPECT_EQ(bar.FindPiece("Back", "M", "A"), nullptr);
    EXPECT_EQ(bar.Names(), (std::vector<std::string>{"Front"}));
}

TEST_F(LayoraTest, TakingDownLaysEveryCopyPlainOrMirrored)
{
    struct Row {
        int count, flipped, grain;
        int plain, mirrored;
    };
    for (const Row& row : {Row{3, 1, 0, 2, 1}, Row{2, 0, 0, 2, 0}, Row{3, 1, 90, 2, 1}, Row{1, 1, 0, 0, 1}}) {
        SCOPED_TRACE(row.count * 100 + row.flipped * 10 + row.grain);
        Start();
        auto piece = MarkerPiece("Front", "M", "A", row.count, row.flipped, "Front\nM A");
        LoadPieces(WritePieceFile("one.pie", {piece.get()}));
        Doc()->GetFabric()->m_block.grainAngle = row.grain;
        Doc()->GetFabric()->m_block.grainLimit = 3; // the automatic lay that follows turns nothing
        Command(ID_TAKE_DOWN_ALL);
        const std::vector<CDrawCutPiece*> laid = Laid();
        ASSERT_EQ(laid.size(), static_cast<size_t>(row.plain + row.mirrored));
        int mirrored = 0;
        for (CDrawCutPiece* p : laid) {
            if (p->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2)
                ++mirrored;
            // A plain copy may be flipped only when the piece has no mirrored copies; a mirrored
            // one never.
            EXPECT_EQ(p->m_info.GetInt(CutPieceInfo::kFlipAllowed),
                      (p->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) == 0 && row.flipped < 1 ? 1 : 0);
            // Turned once by the grain direction from the bar piece's orientation.
            EXPECT_FLOAT_EQ(Width(*p), row.grain == 90 ? 50.0f : 100.0f);
        }
        EXPECT_EQ(mirrored, row.mirrored);
        CDrawCutPiece* bar = Frame()->m_wndPieceBar->FindPiece("Front", "M", "A");
        EXPECT_EQ(bar->m_info.GetInt(CutPieceInfo::kToLay), 0);
        EXPECT_EQ(bar->m_info.GetInt(CutPieceInfo::kFlippedToLay), 0);
        // The bar piece keeps its own permission.
        EXPECT_EQ(bar->m_info.GetInt(CutPieceInfo::kFlipAllowed), piece->m_info.GetInt(CutPieceInfo::kFlipAllowed));
        EXPECT_FLOAT_EQ(Width(*bar), 100.0f);
        EXPECT_TRUE(Frame()->GetView()->m_bPiecesAdded);
        EXPECT_EQ(Frame()->m_wndPieceBar->Grid().GetCellInteger(2, 1), 0);
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

TEST_F(LayoraTest, TakingDownAnEmptyBarChangesNothing)
{
    Start();
    EXPECT_EQ(Frame()->SendMessage(WM_TAKE_DOWN_ALL_PIECES, 0, 0), 0);
    EXPECT_EQ(Doc()->GetObjectCount(), 0);
    EXPECT_FALSE(Frame()->GetView()->m_bPiecesAdded);
}

TEST_F(LayoraTest, FabricsPerMaterialInTheTree)
{
    Start();
    Style style;
    LoadPieces(WritePieceFile("style.pie", style.Raw()));
    Frame()->m_wndGridBar->close();
    Command(ID_MAKE_FABRICS);
    CTreeBar& tree = *Frame()->m_wndTreeBar;
    std::vector<std::string> names;
    int count = 0;
    tree.GetFabricNames(names, count);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(count, 2);
    ASSERT_NE(tree.SelectedEntry(), nullptr);
    EXPECT_EQ(tree.SelectedEntry()->fabric->GetName(), "B");
    EXPECT_FALSE(Frame()->m_wndGridBar->isHidden());
    EXPECT_EQ(Frame()->m_wndGridBar->GetFabric()->GetName(), "B");
    EXPECT_EQ(Doc()->GetFabric()->GetName(), "B");
    // The user picks A: the grid bar and the document's fabric follow.
    tree.Tree()->setCurrentItem(tree.Tree()->topLevelItem(0));
    EXPECT_EQ(Frame()->m_wndGridBar->GetFabric()->GetName(), "A");
    EXPECT_EQ(Doc()->GetFabric()->GetName(), "A");
    // Once confirmed the tree stays as it is.
    Frame()->SendMessage(WM_SET_LOADED, 1, 0);
    EXPECT_EQ(Frame()->SendMessage(WM_MAKE_MATERIAL_FABRICS, reinterpret_cast<uintptr_t>(Doc()->GetFabric()), 0), 0);
    EXPECT_EQ(tree.Entries().size(), 2u);
}

TEST_F(LayoraTest, EachFabricEntryDeletesOnlyItsOwnLayFile)
{
    Start();
    CTreeBar& tree = *Frame()->m_wndTreeBar;
    // A fabric named like a path next to a file of that name.
    const std::string victim = Path("x");
    shelltest::WriteBytes(victim, {1, 2, 3});
    CClothInfo fabric;
    fabric.SetName("../x");
    tree.AddFabric(&fabric, 0);
    fabric.SetName(victim);
    tree.AddFabric(&fabric, 0);
    ASSERT_EQ(tree.Entries().size(), 2u);
    std::vector<std::string> files;
    for (const auto& e : tree.Entries()) {
        ASSERT_FALSE(e->layFile.empty());
        EXPECT_TRUE(std::filesystem::exists(e->layFile));
        files.push_back(e->layFile);
    }
    Frame()->SendMessage(WM_RESET_BARS, 0, 0);
    EXPECT_TRUE(tree.Entries().empty());
    for (const std::string& f : files)
        EXPECT_FALSE(std::filesystem::exists(f));
    EXPECT_TRUE(std::filesystem::exists(victim));
}

TEST_F(LayoraTest, AClickedPieceShowsItsPropertiesAndIsPlaced)
{
    Start();
    Style style;
    LoadPieces(WritePieceFile("style.pie", style.Raw()));
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    markertest::GridUser(bar.Grid()).ClickCell(3, 1);
    CGridBar& grid = *Frame()->m_wndGridBar;
    ASSERT_NE(grid.GetPiece(), nullptr);
    EXPECT_EQ(grid.Grid().GetCellText(0, 0), "裁片属性");
    EXPECT_EQ(grid.GetPiece()->m_info.GetText(CutPieceInfo::kSizeName), "L");
    EXPECT_EQ(bar.m_bPlacing, 1);
    ASSERT_NE(Doc()->GetPlacingPiece(), nullptr);
    // 3 to lay with 1 flipped: more plain copies remain, so the piece is placed plain.
    EXPECT_EQ(Doc()->GetPlacingPiece()->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2, 0);
}

// Starts the program with a style and two fabrics, clicks a piece, and writes the window to the
// file that LAYORA_PICTURE names (to look at under a real display).
TEST_F(LayoraTest, PictureOfTheFrameWithPieces)
{
    const char* picture = std::getenv("LAYORA_PICTURE");
    if (!picture)
        GTEST_SKIP() << "LAYORA_PICTURE names no file";
    Start();
    Style style;
    style.pieces.push_back(MarkerPiece("Sleeve", "L", "B", 2, 2));
    style.pieces.push_back(MarkerPiece("Collar", "S", "A", 1, 0, nullptr, 60, 20));
    LoadPieces(WritePieceFile("style.pie", style.Raw()));
    Command(ID_MAKE_FABRICS);
    Frame()->m_wndPieceBar->Grid().SetCurrentCell(3, 1);
    Frame()->resize(1280, 800);
    Frame()->SetPromptF("%s", "选择裁片");
    Frame()->SendMessage(WM_SHOW_MOUSE_POS, static_cast<uintptr_t>(-5), 120);
    shelltest::ProcessEvents();
    EXPECT_TRUE(Frame()->grab().save(QString::fromUtf8(picture)));
}

} // namespace
} // namespace layora_test
