#include "Dialog.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PictureWnd.h"
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "process/QtTexts.h"
#include "app/Resource.h"
#include "bars/ColumnToolBar.h"
#include "bars/CommandBar.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "dialogs/AutoSaveDlg.h"
#include "dialogs/SizeTableDlg.h"
#include "dialogs/ToolbarChooserDlg.h"
#include "dialogs/UnitsDlg.h"
#include "document/CmdUI.h"
#include "document/DocTemplate.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "process/ClipboardFormat.h"
#include "process/FilePaths.h"
#include "process/InstanceLock.h"
#include "process/SingleInstance.h"
#include "store/PatternData.h"
#include "view/DesignView.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLocale>
#include <QMdiArea>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace shelltest;

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        // New documents ask nothing unless a test wants the unit dialog.
        WriteProfileInt("Settings", "Show Measure Dialog", 0);
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
        m_previousModal = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        m_dir = MakeTempDir("pattern-shell");
    }
    void TearDown() override
    {
        m_app.reset();
        ProcessEvents();
        CDialog::SetModalHandler(std::move(m_previousModal));
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        ResetProgramState();
    }

    CPatternApp& Start(std::vector<std::string> args = {"-nologo"})
    {
        m_app = std::make_unique<CPatternApp>();
        EXPECT_TRUE(m_app->InitInstance(args));
        ProcessEvents();
        return *m_app;
    }
    // Ends the program as a crash would: no shutdown steps, the documents vanish with the process.
    void Crash() { m_app.reset(); }

    CPatternApp& app() const { return *m_app; }
    CMainFrame* Frame() const { return m_app->GetMainWnd(); }
    int DocumentCount() const { return static_cast<int>(m_app->GetDocTemplate()->GetDocuments().size()); }
    CDesignDoc* Doc(int i = 0) const
    {
        return static_cast<CDesignDoc*>(m_app->GetDocTemplate()->GetDocuments()[static_cast<size_t>(i)].get());
    }
    CDesignDoc* NewDoc()
    {
        m_app->OnFileNew();
        return Doc(DocumentCount() - 1);
    }
    bool Enabled(unsigned id) const
    {
        Frame()->UpdateCommandUI();
        return Frame()->GetAction(id)->isEnabled();
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // A document with one of each kind of entity, saved under path.
    std::string SaveSample(const std::string& name)
    {
        CDesignDoc* doc = NewDoc();
        doc->AddObject(new CDrawLine(0, 0, 250, 40));
        doc->AddObject(new CDrawRect(-30, -30, 120, 90));
        doc->AddObject(new CDrawPoint(17.5f, -4.25f));
        doc->m_strNote = "note";
        CFileDialogCapture dialog({Path(name)});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        return Path(name);
    }

    // The pieces (name, UTF-8) of a piece file as the reader gives them; none without the file.
    static std::vector<std::string> PieceFileNames(const std::string& pattern)
    {
        std::vector<std::string> out;
        const std::string path = ReplaceExtension(pattern, "pie");
        if (!std::filesystem::exists(path))
            return out;
        CFile f(path, CFile::modeRead);
        PieceFileContent content;
        ReadPieceFile(f, content);
        for (const auto& p : content.pieces)
            out.push_back(GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)));
        return out;
    }

    std::unique_ptr<CPatternApp> m_app;
    CDialog::ModalHandler m_previousModal;
    std::string m_dir;
};

} // namespace

TEST_F(ShellTest, StartsMaximisedWithMenusAndBarsAndNoDocument)
{
    CPatternApp& app = Start();
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().isEmpty());

    QStringList menus;
    for (QAction* a : frame->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"文件(&F)", "绘图(&D)", "编辑(&E)", "样片处理(&P)", "裁片管理(&G)", "标注(&M)",
                                  "检查(&C)", "视区(&V)", "帮助(&H)"}));
    EXPECT_EQ(frame->GetAction(ID_FILE_OPEN)->text(), "打开(&O)...");
    EXPECT_EQ(frame->GetAction(ID_FILE_OPEN)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frame->GetAction(ID_APP_ABOUT)->text(), "关于Orvane(&A)...");

    // The standard and the drawing toolbar show; the eight others start hidden.
    int bars = 0;
    for (const ToolBarInfo& info : MainToolBars()) {
        QToolBar* bar = frame->GetToolBar(info.barId);
        ASSERT_NE(bar, nullptr) << info.barId;
        bool shown = info.barId == ID_STANDARD_TOOLBAR || info.barId == ID_VIEW_DRAWING_TOOLBAR;
        EXPECT_EQ(bar->isVisible(), shown) << info.title;
        ++bars;
    }
    EXPECT_EQ(bars, 10);
    EXPECT_EQ(frame->toolBarArea(frame->m_wndDrawingBar), Qt::LeftToolBarArea);
    EXPECT_EQ(frame->m_wndDrawingBar->m_nColumns, 2);
    EXPECT_FALSE(frame->m_wndPieceBar->isVisible());
    EXPECT_EQ(frame->m_wndPieceBar->windowTitle(), "裁片管理器");
    EXPECT_TRUE(frame->m_wndCommandBar->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Velmora");
}

TEST_F(ShellTest, ClipboardFormatIsRegisteredAtEveryStartNotTakenFromTheSettings)
{
    // A value left by an earlier run means nothing in this one.
    WriteProfileInt("Clipboard", "Clipboard Value", 0xC0DE);
    CPatternApp& app = Start();
    EXPECT_EQ(app.m_nClipboardFormat, RegisterClipboardFormat("ZeruzODA Objects"));
    EXPECT_EQ(ClipboardFormatMimeType(app.m_nClipboardFormat), "application/x-zeruzoda-objects");
    EXPECT_EQ(GetProfileInt("Clipboard", "Clipboard Value", 0), static_cast<int>(app.m_nClipboardFormat));
}

TEST_F(ShellTest, SecondInstanceIsRefusedAndLeavesTheAutosaveListAlone)
{
    WriteProfileInt("AutoSave File Section", "AutoSave File Numbers", 1);
    std::string running = CreatePrivateTempFile("KEST");
    WriteProfileString("AutoSave File Section", "AutoSave File1", running);
    CInstanceLock firstCopy;
    ASSERT_TRUE(firstCopy.Acquire(kInstanceMutexName));

    CreateSingleInstanceMutex(kInstanceMutexName);
    EXPECT_EQ(g_dwInstanceMutexError, ERROR_ALREADY_EXISTS);
    CMessageBoxCapture box;
    CPatternApp app;
    EXPECT_FALSE(app.InitInstance({"-nologo"}));
    app.ExitInstance();
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_EQ(box.m_requests[0].text, "已有打板程序在运行");
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(running));
    CloseSingleInstanceMutex();
}

TEST_F(ShellTest, CommandsRouteToTheActiveViewAndDocumentAndToolsStayDisabled)
{
    Start();
    // No document: the application's and the frame's commands only.
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    EXPECT_TRUE(Enabled(ID_FILE_OPEN));
    EXPECT_TRUE(Enabled(ID_VIEW_TOOLBAR_CHOOSER));
    for (unsigned id : std::initializer_list<unsigned>{ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE, ID_EDIT_UNDO, ID_EDIT_REDO, ID_VIEW_ZOOM_OUT,
                        ID_VIEW_FULL_SCREEN, ID_SETTINGS_UNITS})
        EXPECT_FALSE(Enabled(id)) << id;

    NewDoc();
    EXPECT_EQ(Frame()->GetMdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(Frame()->GetActiveChildFrame()->isMaximized());
    // A maximised document window adds its title to the frame's.
    EXPECT_EQ(Frame()->windowTitle(), "Velmora - [DORUZOZ1]");
    for (unsigned id : std::initializer_list<unsigned>{ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE, ID_VIEW_ZOOM_OUT,
                        ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_PREVIOUS, ID_VIEW_FULL_SCREEN, ID_SETTINGS_UNITS})
        EXPECT_TRUE(Enabled(id)) << id;
    // Tools that are not built yet are in the menus and toolbars, disabled.
    for (unsigned id : std::initializer_list<unsigned>{32879u, 32926u})
        EXPECT_FALSE(Enabled(id)) << id;
    // A new document has no step to undo or redo and nothing to copy.
    for (unsigned id : std::initializer_list<unsigned>{ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_COPY})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Frame()->GetAction(32776)->text(), "直线");

    // Toggles: the frame's toolbar commands show their bar with a check mark.
    EXPECT_FALSE(Frame()->GetToolBar(ID_VIEW_DART_TOOLBAR)->isVisible());
    Frame()->OnCommand(ID_VIEW_DART_TOOLBAR);
    EXPECT_TRUE(Frame()->GetToolBar(ID_VIEW_DART_TOOLBAR)->isVisible());
    EXPECT_TRUE(Frame()->GetAction(ID_VIEW_DART_TOOLBAR)->isChecked());
    Frame()->OnCommand(ID_VIEW_PIECE_BAR);
    EXPECT_TRUE(Frame()->m_wndPieceBar->isVisible());

    // The view's command: zoom window sets the mouse mode and checks the item.
    Frame()->OnCommand(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(Frame()->GetActiveView()->MouseMode, CDrawView::MouseZoomWindow);
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->GetAction(ID_VIEW_ZOOM_IN)->isChecked());

    // The document's command: undo and redo of the document's store.
    CDesignDoc* doc = Doc();
    doc->AddObject(new CDrawLine(0, 0, 10, 10));
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Frame()->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetObjectAt(0), nullptr);
    Frame()->OnCommand(ID_EDIT_REDO);
    EXPECT_NE(doc->GetObjectAt(doc->GetObjectCount() - 1), nullptr);
}

TEST_F(ShellTest, ToolbarChooserAndSettingsDialogsExchangeTheirValues)
{
    Start();
    // The chooser opens with its defaults whatever shows; OK applies all nine boxes.
    Frame()->OnCommand(ID_VIEW_PLEAT_TOOLBAR);
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = static_cast<CToolbarChooserDlg&>(d);
        EXPECT_TRUE(dlg.m_pBox[0]->isChecked());
        EXPECT_TRUE(dlg.m_pBox[1]->isChecked());
        EXPECT_FALSE(dlg.m_pBox[4]->isChecked()); // pleat, though it shows
        dlg.m_pBox[1]->setChecked(false);         // drawing off
        dlg.m_pBox[8]->setChecked(true);          // check on
        return IDOK;
    });
    Frame()->OnCommand(ID_VIEW_TOOLBAR_CHOOSER);
    EXPECT_FALSE(Frame()->GetToolBar(ID_VIEW_DRAWING_TOOLBAR)->isVisible());
    EXPECT_FALSE(Frame()->GetToolBar(ID_VIEW_PLEAT_TOOLBAR)->isVisible());
    EXPECT_TRUE(Frame()->GetToolBar(ID_VIEW_CHECK_TOOLBAR)->isVisible());
    CDialog::SetModalHandler([](CDialog& d) {
        static_cast<CToolbarChooserDlg&>(d).m_pBox[0]->setChecked(false);
        return IDCANCEL;
    });
    Frame()->OnCommand(ID_VIEW_TOOLBAR_CHOOSER);
    EXPECT_TRUE(Frame()->GetToolBar(ID_STANDARD_TOOLBAR)->isVisible());

    // Units: the dialog shows the document's unit; OK sets document, program and profile.
    CDesignDoc* doc = NewDoc();
    doc->m_nUnit = 3;
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = static_cast<CUnitsDlg&>(d);
        EXPECT_TRUE(dlg.m_pRadio[3]->isChecked()); // 市寸, beyond the check box in tab order
        dlg.m_pRadio[1]->setChecked(true);
        return IDOK;
    });
    Frame()->OnCommand(ID_SETTINGS_UNITS);
    EXPECT_EQ(doc->m_nUnit, 1);
    EXPECT_EQ(g_nCurrentUnit, 1);
    EXPECT_EQ(GetProfileInt("Settings", "Scale Int Item", -1), 1);

    // Autosave switch: the profile's value goes in, the choice goes to document and profile.
    WriteProfileInt("AutoSave File Section", "Auto Save or Not", 1);
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = static_cast<CAutoSaveDlg&>(d);
        EXPECT_TRUE(dlg.m_pCheck->isChecked());
        dlg.m_pCheck->setChecked(false);
        return IDOK;
    });
    Frame()->OnCommand(ID_SETTINGS_AUTOSAVE);
    EXPECT_FALSE(doc->RecordFileActive);
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "Auto Save or Not", -1), 0);
    // Cancel changes neither the document nor the profile.
    doc->RecordFileActive = true;
    CDialog::SetModalHandler([](CDialog& d) {
        static_cast<CAutoSaveDlg&>(d).m_pCheck->setChecked(true);
        return IDCANCEL;
    });
    Frame()->OnCommand(ID_SETTINGS_AUTOSAVE);
    EXPECT_TRUE(doc->RecordFileActive);
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "Auto Save or Not", -1), 0);
}

TEST_F(ShellTest, NewDocumentAsksForTheUnitUntilOneWasChosen)
{
    WriteProfileInt("Settings", "Show Measure Dialog", 1);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 0);
    Start();
    int asked = 0;
    CDialog::SetModalHandler([&asked](CDialog& d) {
        if (d.GetTemplateId() == IDD_SIZE_TABLE)
            return IDCANCEL; // the size table dialog, which follows
        ++asked;
        EXPECT_EQ(d.GetTemplateId(), unsigned(IDD_UNITS));
        static_cast<CUnitsDlg&>(d).m_pRadio[2]->setChecked(true);
        return IDOK;
    });
    CDesignDoc* doc = NewDoc();
    EXPECT_EQ(doc->m_nUnit, 2);
    EXPECT_EQ(GetProfileInt("Settings", "Scale Int Item", -1), 2);
    EXPECT_EQ(GetProfileInt("Settings", "Show Measure Dialog", -1), 0);
    NewDoc();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Doc(1)->m_nUnit, 2);
}

TEST_F(ShellTest, SaveReopenAndSaveAsGiveTheSameBytes)
{
    Start();
    std::string first = SaveSample("first.bpd");
    CDesignDoc* doc = Doc();
    EXPECT_EQ(doc->GetPathName(), first);
    EXPECT_EQ(doc->GetTitle(), "first.bpd");
    EXPECT_FALSE(doc->IsChanged());
    std::vector<uint8_t> bytes = ReadBytes(first);
    ASSERT_GT(bytes.size(), 23u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "DF1.0");
    EXPECT_EQ(app().GetRecentFiles().front(), first);
    Frame()->OnCommand(ID_FILE_CLOSE);
    EXPECT_EQ(DocumentCount(), 0);

    // Reopened from the command line, saved under another name: the same bytes.
    app().ExitInstance();
    m_app.reset();
    Start({"-nologo", first});
    ASSERT_EQ(DocumentCount(), 1);
    EXPECT_EQ(Doc()->GetObjectCount(), 3);
    EXPECT_EQ(Doc()->m_strNote, "note");
    CFileDialogCapture dialog({Path("second.bpd")});
    Frame()->OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadBytes(Path("second.bpd")), bytes);
    // The file dialogs start in the folder last used, also after a new start.
    Frame()->OnCommand(ID_FILE_OPEN);
    ASSERT_EQ(dialog.m_requests.size(), 2u);
    EXPECT_EQ(dialog.m_requests[0].directory, m_dir);
    EXPECT_EQ(dialog.m_requests[1].directory, m_dir);
    EXPECT_EQ(Doc()->GetPathName(), Path("second.bpd"));
    // Opening a file that is already open shows its window again.
    EXPECT_EQ(app().OpenDocumentFile(Path("second.bpd")), Doc());
    EXPECT_EQ(DocumentCount(), 1);

    // A path given relative to the working folder is kept whole, so the recent-file list still
    // finds the file from elsewhere.
    Frame()->OnCommand(ID_FILE_CLOSE);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(first).parent_path());
    CDocument* relative = app().OpenDocumentFile("first.bpd");
    std::filesystem::current_path(cwd);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->GetPathName(), first);
    EXPECT_EQ(app().GetRecentFiles().front(), first);
}

TEST_F(ShellTest, OpenFailuresTellTheirCauseAndChangeNothing)
{
    // A file of the command line that cannot be opened ends the start-up, and the program's exit
    // code says that it failed.
    {
        CMessageBoxCapture box;
        m_app = std::make_unique<CPatternApp>();
        EXPECT_EQ(m_app->Run({"-nologo", Path("missing.bpd")}), 1);
        ASSERT_EQ(box.m_requests.size(), 1u);
        // The cause in the program's language, no system text in English.
        EXPECT_EQ(box.m_requests[0].text, "无法打开文件：" + Path("missing.bpd") + "\n文件不存在");
    }
    m_app.reset();

    // In a running program, with a new document and a good file open, each bad file is reported
    // with its cause and leaves the windows and the active document as they were.
    Start();
    NewDoc();
    CPatternData good;
    good.AddObject(new CDrawLine(0, 0, 10, 10));
    good.SavePatternFile(Path("good.bpd"), "");
    ASSERT_NE(app().OpenDocumentFile(Path("good.bpd")), nullptr);
    ProcessEvents();
    ASSERT_EQ(Frame()->windowTitle().toStdString(), "Velmora - [good.bpd]");

    WriteBytes(Path("bad.bpd"), {'D', 'F', '1', '.', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    WriteBytes(Path("empty.bpd"), {});
    WriteBytes(Path("locked.bpd"), {});
    ::chmod(Path("locked.bpd").c_str(), 0);
    struct Case {
        std::string path;
        const char* cause;
    } cases[] = {
        {Path("bad.bpd"), "文件格式不对或文件已损坏"},
        {Path("empty.bpd"), "文件不完整"},
        {Path("gone.bpd"), "文件不存在"},
        {Path("locked.bpd"), "没有访问该文件的权限"},
    };
    for (const Case& c : cases) {
        // The superuser reads any file.
        if (::geteuid() == 0 && c.path == Path("locked.bpd"))
            continue;
        CMessageBoxCapture box;
        EXPECT_EQ(app().OpenDocumentFile(c.path), nullptr) << c.path;
        ProcessEvents();
        ASSERT_EQ(box.m_requests.size(), 1u) << c.path;
        EXPECT_EQ(box.m_requests[0].text, "无法打开文件：" + c.path + "\n" + c.cause);
        EXPECT_EQ(DocumentCount(), 2);
        EXPECT_EQ(Frame()->GetMdiArea()->subWindowList().size(), 2);
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path("good.bpd"));
        EXPECT_EQ(Frame()->windowTitle().toStdString(), "Velmora - [good.bpd]");
    }
}

// 打开 reads regular files only: a pipe named like a pattern is refused at once instead of waiting
// for a writer, and a folder is told as such; the open work stays as it was.
TEST_F(ShellTest, PipesAndFoldersNamedLikeAPatternAreRefusedAtOnce)
{
    Start();
    NewDoc();
    ASSERT_EQ(::mkfifo(Path("pipe.bpd").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.bpd"));
    const struct {
        std::string path;
        const char* cause;
    } cases[] = {
        {Path("pipe.bpd"), "这不是普通文件（是管道或设备），不能打开"},
        {Path("folder.bpd"), "这是一个文件夹，不是文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CMessageBoxCapture box;
        CFileDialogCapture dialog({c.path});
        Frame()->OnCommand(ID_FILE_OPEN);
        ProcessEvents();
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "无法打开文件：" + c.path + "\n" + c.cause);
        EXPECT_EQ(DocumentCount(), 1);
    }
}

// The sketch picture beside a pattern is read only when it is a regular file: 打开 of a pattern
// with a pipe named like its picture does not wait for a writer, and the pattern opens without a
// picture. A watcher stands in for the writer, so that a program that does wait on the pipe is
// let go (it reads an empty pipe) and the test tells of it instead of hanging.
TEST_F(ShellTest, APipeNamedLikeTheSketchPictureIsNotWaitedOn)
{
    Start();
    const std::string pattern = SaveSample("coat.bpd");
    Frame()->OnCommand(ID_FILE_CLOSE);
    ProcessEvents();
    ASSERT_EQ(DocumentCount(), 0);
    const std::string pipe = Path("coat.bmp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> opened{false}, waitedOn{false};
    std::thread watcher([&] {
        while (!opened) {
            // A writer's end opens without waiting only while a reader waits at the other.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waitedOn = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    CMessageBoxCapture box;
    {
        CFileDialogCapture dialog({pattern});
        Frame()->OnCommand(ID_FILE_OPEN);
    }
    ProcessEvents();
    opened = true;
    watcher.join();
    EXPECT_FALSE(waitedOn);
    EXPECT_TRUE(box.m_requests.empty());
    ASSERT_EQ(DocumentCount(), 1);
    EXPECT_EQ(Doc()->GetPathName(), pattern);
    CDesignView* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->SketchPicture, nullptr);
    EXPECT_EQ(view->SketchPicture->m_pPicture, nullptr);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(ShellTest, WorkKeptByAutosaveComesBackWhateverTheCommandLineNames)
{
    Start();
    CDesignDoc* doc = NewDoc();
    const std::string autosave = doc->RecordFilePath;
    doc->AddObject(new CDrawLine(0, 0, 300, 0));
    Crash();

    // The program then died while it reopened autosave files: the flag stayed set. Started with a
    // damaged file, it brings the work back first, reports the file, and stays with the work.
    WriteProfileInt("AutoSave File Section", "File Open By Auto Save", 1);
    WriteBytes(Path("bad.bpd"), {'D', 'F', '1', '.', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    {
        CMessageBoxCapture box;
        Start({"-nologo", Path("bad.bpd")});
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_NE(box.m_requests[0].text.find("文件格式不对或文件已损坏"), std::string::npos);
    }
    ASSERT_EQ(DocumentCount(), 1);
    EXPECT_EQ(Doc()->RecordFilePath, autosave);
    EXPECT_EQ(Doc()->GetObjectCount(), 1);
    EXPECT_TRUE(Frame()->isVisible());

    // Ended without the user being asked about it (as an ended start-up ends), the work's file
    // stays listed for the next start.
    app().ExitInstance();
    m_app.reset();
    EXPECT_TRUE(std::filesystem::exists(autosave));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", -1), 1);
    EXPECT_EQ(GetProfileString("AutoSave File Section", "AutoSave File1"), autosave);

    // A flag left set does not refuse the user's file: the work and the file both open.
    WriteProfileInt("AutoSave File Section", "File Open By Auto Save", 1);
    CPatternData good;
    good.SavePatternFile(Path("good.bpd"), "");
    Start({"-nologo", Path("good.bpd")});
    ASSERT_EQ(DocumentCount(), 2);
    EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path("good.bpd"));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "File Open By Auto Save", -1), 0);

    // Once the user was asked about it, the work's file goes at the end.
    {
        CMessageBoxCapture no(IDNO);
        EXPECT_TRUE(Frame()->close());
    }
    app().ExitInstance();
    EXPECT_FALSE(std::filesystem::exists(autosave));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", -1), 0);
}

TEST_F(ShellTest, ADamagedAutosaveFileIsReportedOnceAndKeptOnDisk)
{
    Start();
    CDesignDoc* doc = NewDoc();
    const std::string autosave = doc->RecordFilePath;
    doc->AddObject(new CDrawLine(0, 0, 300, 0));
    Crash();
    WriteBytes(autosave, {'D', 'F', '1', '.', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});

    {
        CMessageBoxCapture box;
        Start();
        ASSERT_EQ(box.m_requests.size(), 2u);
        EXPECT_NE(box.m_requests[0].text.find("文件格式不对或文件已损坏"), std::string::npos);
        EXPECT_EQ(box.m_requests[1].text, LoadString(IDS_AUTOSAVE_NOT_RECOVERED) + autosave);
    }
    EXPECT_EQ(DocumentCount(), 0);
    app().ExitInstance();
    m_app.reset();
    // Not offered again, and not destroyed.
    EXPECT_TRUE(std::filesystem::exists(autosave));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", -1), 0);
    {
        CMessageBoxCapture box;
        Start();
        EXPECT_TRUE(box.m_requests.empty());
    }
}

TEST_F(ShellTest, StaleTemporariesOfInterruptedAutosavesGoAtStart)
{
    const std::string dir = PrivateTempDirectory();
    const std::string own = CreatePrivateTempFile("KEST");
    const std::string name = std::filesystem::path(own).filename().string();
    const std::string stale = dir + "/." + name + ".a1B2c3";
    const std::string stalePsn = dir + "/.KESxyz789.psn.Q9w8E7";
    const std::string foreign = dir + "/.notes.txt.a1B2c3";
    for (const std::string& p : {stale, stalePsn, foreign})
        WriteBytes(p, {1, 2, 3});
    Start();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(stalePsn));
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_TRUE(std::filesystem::exists(own));
}

TEST_F(ShellTest, AFolderThatRefusesAutosaveFilesIsToldOnceAndLosesNothing)
{
    Start();
    // A cache folder below a plain file cannot be made.
    WriteBytes(Path("plain"), {1});
    const std::string cache = std::getenv("XDG_CACHE_HOME");
    ::setenv("XDG_CACHE_HOME", Path("plain/cache").c_str(), 1);
    CMessageBoxCapture box;
    CDesignDoc* a = NewDoc();
    NewDoc();
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ASSERT_EQ(box.m_requests.size(), 1u);
    // The folder is named, and its cause given in the program's language.
    EXPECT_EQ(box.m_requests[0].text, "无法建立自动保存文件，文档的改动不会自动保存（文档本身没有受到影响）：\n" +
                                          Path("plain/cache") + "/kest-software/tmp\n文件不存在");
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_TRUE(a->RecordFilePath.empty());
    EXPECT_FALSE(a->RecordFileActive);
    a->AddObject(new CDrawLine(0, 0, 1, 1));
    EXPECT_TRUE(a->IsChanged());
}

TEST_F(ShellTest, FileNamesOfNineteenBytesOrMoreAreRefused)
{
    Start();
    struct Case {
        const char* name;
        bool saved;
    } cases[] = {
        {"abcdefghijklmnopqr.bpd", true},   // 18 bytes
        {"abcdefghijklmnopqrs.bpd", false}, // 19 bytes
        {"一二三四五六七八九.bpd", true},   // 9 Chinese characters: 18 bytes
        {"一二三四五六七八九十.bpd", false},
    };
    CDesignDoc* doc = NewDoc();
    for (const Case& c : cases) {
        CMessageBoxCapture box;
        EXPECT_EQ(doc->OnSaveDocument(Path(c.name)), c.saved) << c.name;
        EXPECT_EQ(std::filesystem::exists(Path(c.name)), c.saved) << c.name;
        ASSERT_EQ(box.m_requests.size(), c.saved ? 0u : 1u) << c.name;
        if (!c.saved) {
            EXPECT_EQ(box.m_requests[0].text, "文件名超过20个字节，无法保存");
        }
    }
}

TEST_F(ShellTest, ChangedMeansDifferentFromWhatWasSaved)
{
    Start();
    std::string path = SaveSample("base.bpd");
    CDesignDoc* doc = Doc();
    struct Step {
        const char* what;
        std::function<void()> run;
        bool changed;
    } steps[] = {
        {"saved", [] {}, false},
        {"edit", [&] { doc->AddObject(new CDrawLine(1, 1, 2, 2)); }, true},
        {"undo back to the saved state", [&] { doc->Undo(); }, false},
        {"redo", [&] { doc->Redo(); }, true},
        {"save", [&] { doc->OnSaveDocument(path); }, false},
        {"undo after saving", [&] { doc->Undo(); }, true},
        {"another edit drops the saved step", [&] { doc->AddObject(new CDrawLine(5, 5, 6, 6)); }, true},
        {"its undo", [&] { doc->Undo(); }, true},
    };
    for (Step& s : steps) {
        s.run();
        EXPECT_EQ(doc->IsChanged(), s.changed) << s.what;
    }
}

TEST_F(ShellTest, ClosePromptCases)
{
    Start();
    std::string saved = SaveSample("prompt.bpd");
    std::vector<uint8_t> savedBytes = ReadBytes(saved);
    Frame()->OnCommand(ID_FILE_CLOSE);

    enum Setup { Unchanged, EditUndo, EditedWithPath, EditedNew };
    struct Case {
        const char* what;
        Setup setup;
        int answer;
        std::optional<std::string> dialog; // the save dialog's answer (new documents)
        bool programCloses;
        bool stillOpen;
        const char* question; // empty: nothing asked
    } cases[] = {
        {"unchanged", Unchanged, IDYES, std::nullopt, false, false, ""},
        {"edit and undo", EditUndo, IDYES, std::nullopt, false, false, ""},
        {"No closes", EditedWithPath, IDNO, std::nullopt, false, false, "将改动保存到%吗？"},
        {"Cancel keeps", EditedWithPath, IDCANCEL, std::nullopt, false, true, "将改动保存到%吗？"},
        {"Cancel keeps while the program closes", EditedWithPath, IDCANCEL, std::nullopt, true, true,
         "将改动保存到%吗？"},
        {"Yes saves", EditedWithPath, IDYES, std::nullopt, false, false, "将改动保存到%吗？"},
        {"new: Yes, dialog cancelled keeps", EditedNew, IDYES, std::nullopt, false, true,
         "该文档还未被保存，是否保存？"},
        {"new: Yes, saved", EditedNew, IDYES, std::string("fresh.bpd"), false, false, "该文档还未被保存，是否保存？"},
        // The close prompt's save takes any name; only 保存 and 另存为 check its length.
        {"new: Yes, a long name saved", EditedNew, IDYES, std::string("a-name-far-beyond-nineteen-bytes.bpd"), false,
         false, "该文档还未被保存，是否保存？"},
        {"new: Cancel while the program closes", EditedNew, IDCANCEL, std::nullopt, true, true,
         "该文档还未被保存，是否保存？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(saved, savedBytes);
        CDesignDoc* doc = c.setup == EditedNew ? NewDoc() : static_cast<CDesignDoc*>(app().OpenDocumentFile(saved));
        ASSERT_NE(doc, nullptr);
        if (c.setup != Unchanged)
            doc->AddObject(new CDrawLine(3, 3, 9, 9));
        if (c.setup == EditUndo)
            doc->Undo();
        std::vector<std::optional<std::string>> replies;
        if (c.dialog)
            replies.push_back(Path(*c.dialog));
        CFileDialogCapture dialog(replies);
        CMessageBoxCapture box(c.answer);
        if (c.programCloses)
            Frame()->close();
        else
            Frame()->OnCommand(ID_FILE_CLOSE);

        std::string question = c.question;
        if (size_t at = question.find('%'); at != std::string::npos)
            question.replace(at, 1, saved);
        ASSERT_EQ(box.m_requests.size(), question.empty() ? 0u : 1u);
        if (!question.empty()) {
            EXPECT_EQ(box.m_requests[0].text, question);
        }
        EXPECT_EQ(DocumentCount(), c.stillOpen ? 1 : 0);
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_FALSE(Frame()->m_bClosing);
        bool wroteSaved = ReadBytes(saved) != savedBytes;
        EXPECT_EQ(wroteSaved, c.setup == EditedWithPath && c.answer == IDYES);
        if (c.dialog) {
            EXPECT_TRUE(std::filesystem::exists(Path(*c.dialog)));
        }
        if (c.setup == EditedNew && c.answer == IDYES) {
            EXPECT_EQ(dialog.m_requests.size(), 1u);
        }
        // Leave nothing open for the next case.
        while (DocumentCount() > 0) {
            CMessageBoxCapture no(IDNO);
            Doc()->OnCloseDocument();
        }
    }
}

TEST_F(ShellTest, APatternWithPiecesAndMarksWithoutAPieceFileSaysSoOnOpeningAndClosesUnchangedAskingNothing)
{
    Start();
    // A sewn piece with a grain line, a text, a notch and a dimension, and marks of the pattern
    // outside any piece.
    CDesignDoc* doc = NewDoc();
    CDrawPiece* piece = toolharness::MakePiece(0, 0, 100, 60);
    CDrawObj* elements[4];
    int atEnd[4] = {0, 0, 0, 0};
    float widths[4] = {10, 10, 10, 10};
    for (int i = 0; i < 4; ++i)
        elements[i] = piece->GetOutlineElement(i);
    piece->SetSeamAllowance(elements, atEnd, widths, 4);
    piece->m_strName = Utf8ToGb("前片");
    piece->SetGrainLine(new CDrawGrainLine(50, 10, 50, 50));
    auto* label = new CDrawText;
    label->SetBox(20, 30, 30, 8, 0, Utf8ToGb("前片 M"));
    EXPECT_TRUE(piece->AddMark(label));
    CDrawObj* right = piece->GetOutlineElement(1);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 30.0f;
    notches->m_pPiece = piece;
    notches->BuildMarks(right, piece->GetSeamLine(right));
    EXPECT_TRUE(piece->AddMark(notches));
    auto* along = new CDrawDimension(piece->GetOutlineElement(0), 20.0f, 80.0f, 5.0f);
    along->Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_TRUE(piece->AddMark(along));
    EXPECT_TRUE(doc->AddObject(piece));
    // A slanted text: painting writes the escapement of its angle into its font record.
    auto* title = new CDrawText;
    title->SetBox(0, 120, 40, 10, 0.5f, Utf8ToGb("衬衫"));
    EXPECT_TRUE(doc->AddObject(title));
    EXPECT_TRUE(doc->AddObject(new CDrawGrainLine(150, 0, 150, 60)));
    {
        CFileDialogCapture dialog({Path("shirt.bpd")});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
    }
    const std::vector<uint8_t> bytes = ReadBytes(Path("shirt.bpd"));
    {
        CMessageBoxCapture no(IDNO);
        Frame()->OnCommand(ID_FILE_CLOSE);
    }
    ASSERT_EQ(DocumentCount(), 0);

    // Opened, shown and painted, fitted to the window and painted again, then closed: nothing
    // asked, and the file as it was. (Its piece was never made a cut piece, so no piece file
    // stands beside it: the opening says so.)
    CDesignDoc* opened = nullptr;
    {
        CMessageBoxCapture told;
        opened = static_cast<CDesignDoc*>(app().OpenDocumentFile(Path("shirt.bpd")));
        ProcessEvents();
        ASSERT_EQ(told.m_requests.size(), 1u);
        EXPECT_EQ(told.m_requests[0].text.rfind("未找到裁片文件：\n" + Path("shirt.pie") + "\n", 0), 0u);
    }
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->GetObjectCount(), 3);
    ProcessEvents();
    EXPECT_FALSE(opened->IsChanged()) << "opened";
    Frame()->GetActiveView()->viewport()->grab();
    EXPECT_FALSE(opened->IsChanged()) << "painted";
    Frame()->OnCommand(ID_VIEW_ZOOM_ALL);
    Frame()->GetActiveView()->viewport()->grab();
    EXPECT_FALSE(opened->IsChanged()) << "fitted and painted again";
    // Nothing to undo or redo either.
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    CMessageBoxCapture box(IDYES);
    Frame()->OnCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(box.m_requests.empty()) << box.m_requests.front().text;
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(ReadBytes(Path("shirt.bpd")), bytes);
}

TEST_F(ShellTest, ClosePromptSaveCopiesTheSizeTableAndReportsAFailedSave)
{
    Start();
    std::vector<uint8_t> table = {2, 0, 0, 0, 1, 0, 0, 0, 'X'};
    WriteBytes(Path("sizes.psn"), table);
    WriteProfileString("Settings", "Size File Name", Path("sizes.psn"));
    CDesignDoc* doc = NewDoc();
    doc->AddObject(new CDrawLine(0, 0, 1, 1));
    {
        CFileDialogCapture dialog({Path("coat.bpd")});
        CMessageBoxCapture box(IDYES);
        Frame()->OnCommand(ID_FILE_CLOSE);
    }
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_EQ(ReadBytes(Path("coat.psn")), table);
    EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("coat.psn"));

    // A save that cannot be written is reported and the document stays.
    doc = NewDoc();
    doc->AddObject(new CDrawLine(0, 0, 1, 1));
    CFileDialogCapture dialog({Path("no/such/folder/coat.bpd")});
    CMessageBoxCapture box(IDYES);
    Frame()->OnCommand(ID_FILE_CLOSE);
    ASSERT_EQ(box.m_requests.size(), 2u);
    EXPECT_EQ(box.m_requests[1].text.rfind("无法保存文件：", 0), 0u);
    EXPECT_EQ(DocumentCount(), 1);
}

TEST_F(ShellTest, SizeTableBesideAFileUnderADottedFolderIsFound)
{
    Start();
    std::string folder = Path("spring.2024");
    std::filesystem::create_directory(folder);
    std::string saved = SaveSample("dotted.bpd");
    std::filesystem::rename(saved, folder + "/coat");
    // A table of one size, M, the base: one that reads (one that does not is never taken).
    WriteBytes(folder + "/coat.psn", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'M', 1, 0, 0, 0, 'M', 0, 0, 0, 0});
    Frame()->OnCommand(ID_FILE_CLOSE);
    ASSERT_NE(app().OpenDocumentFile(folder + "/coat"), nullptr);
    EXPECT_EQ(GetProfileString("Settings", "Size File Name"), folder + "/coat.psn");
}

TEST_F(ShellTest, AutosaveFilesAreWrittenRecoveredUnderTheirNameAndDeletedAtExit)
{
    Start();
    CDesignDoc* doc = NewDoc();
    std::string autosave = doc->RecordFilePath;
    EXPECT_TRUE(IsPrivateTempFile(autosave, "KEST"));
    EXPECT_TRUE(doc->RecordFileActive);
    struct stat st {};
    ASSERT_EQ(::stat(autosave.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", 0), 1);
    EXPECT_EQ(GetProfileString("AutoSave File Section", "AutoSave File1"), autosave);
    NewDoc(); // a second document that is never edited
    std::string untouched = Doc(1)->RecordFilePath;

    doc->AddObject(new CDrawLine(0, 0, 300, 0));
    doc->AddObject(new CDrawRect(0, 0, 50, 50));
    ASSERT_GT(std::filesystem::file_size(autosave), 19u);
    std::string psn = ReplaceExtension(autosave, "psn");
    // A table of one size, M, the base, beside it: the program's own, deleted at the end.
    WriteBytes(psn, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'M', 1, 0, 0, 0, 'M', 0, 0, 0, 0});

    Crash();
    Start();
    // The edited work comes back at once, shown as work that never had a file; the empty file of
    // the untouched one is not opened.
    ASSERT_EQ(DocumentCount(), 1);
    CDesignDoc* recovered = Doc();
    EXPECT_EQ(recovered->GetObjectCount(), 2);
    EXPECT_TRUE(recovered->GetPathName().empty());
    const std::string name = "无标题";
    EXPECT_EQ(recovered->GetTitle(), name);
    ProcessEvents();
    EXPECT_EQ(Frame()->windowTitle().toStdString(), "Velmora - [" + name + "]");
    EXPECT_EQ(recovered->RecordFilePath, autosave);
    EXPECT_TRUE(recovered->IsChanged());
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "File Open By Auto Save", -1), 0);
    // It keeps recording into its autosave file.
    recovered->AddObject(new CDrawPoint(1, 1));
    // Saving it asks for a name: its title, to which the pattern file's extension is added.
    {
        CFileDialogCapture dialog;
        Frame()->OnCommand(ID_FILE_SAVE);
        std::vector<std::pair<std::string, std::string>> asked;
        for (const FileDialogRequest& r : dialog.m_requests)
            asked.emplace_back(r.fileName, r.defaultExt);
        EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"无标题", "bpd"}}));
    }

    // A normal end asks about every document, so every autosave file goes. The recovered work is
    // asked about as work not saved yet, never offered to be saved into its autosave file.
    {
        CMessageBoxCapture no(IDNO);
        EXPECT_TRUE(Frame()->close());
        ASSERT_EQ(no.m_requests.size(), 1u);
        EXPECT_EQ(no.m_requests[0].text, "该文档还未被保存，是否保存？");
    }
    EXPECT_EQ(app().ExitInstance(), 0);
    EXPECT_FALSE(std::filesystem::exists(autosave));
    EXPECT_FALSE(std::filesystem::exists(psn));
    EXPECT_FALSE(std::filesystem::exists(untouched));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", -1), 0);
    std::string value;
    EXPECT_FALSE(CSettingsStore::Instance().GetString(ProfileKey("AutoSave File Section"), "AutoSave File1", value));
    EXPECT_FALSE(CSettingsStore::Instance().GetString(ProfileKey("AutoSave File Section"), "AutoSave File2", value));
}

TEST_F(ShellTest, AnAutosaveCountBeyondTheListStillKeepsTheNewDocumentsWork)
{
    // A damaged or hand-edited profile: the largest count, and one below zero. The new document's
    // entry is one that the next start reads, and its work comes back after a crash.
    for (const int count : {INT32_MAX, -5}) {
        SCOPED_TRACE(count);
        WriteProfileInt("AutoSave File Section", "AutoSave File Numbers", count);
        Start();
        CDesignDoc* doc = NewDoc();
        const std::string autosave = doc->RecordFilePath;
        const int n = GetProfileInt("AutoSave File Section", "AutoSave File Numbers", 0);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, CPatternApp::kMaxAutoSaveEntries);
        EXPECT_EQ(GetProfileString("AutoSave File Section", "AutoSave File" + std::to_string(n)), autosave);
        doc->AddObject(new CDrawLine(0, 0, 300, 0));
        Crash();

        Start();
        ASSERT_EQ(DocumentCount(), 1);
        EXPECT_EQ(Doc()->RecordFilePath, autosave);
        EXPECT_EQ(Doc()->GetObjectCount(), 1);
        {
            CMessageBoxCapture no(IDNO);
            EXPECT_TRUE(Frame()->close());
        }
        app().ExitInstance();
        m_app.reset();
        EXPECT_FALSE(std::filesystem::exists(autosave));
    }
}

TEST_F(ShellTest, AutosaveListNamingForeignFilesOpensAndDeletesNothing)
{
    // A pattern file outside the program's private folder, named like an autosave file, and a
    // link inside the folder that points at it.
    Start();
    std::string sample = SaveSample("sample.bpd");
    m_app.reset();
    ResetProgramState();
    std::string foreign = Path("KESabc123.tmp");
    std::filesystem::copy_file(sample, foreign);
    std::string link = PrivateTempDirectory() + "/KESlnk123.tmp";
    ASSERT_EQ(::symlink(foreign.c_str(), link.c_str()), 0);
    WriteProfileInt("AutoSave File Section", "AutoSave File Numbers", 3);
    WriteProfileString("AutoSave File Section", "AutoSave File1", foreign);
    WriteProfileString("AutoSave File Section", "AutoSave File2", link);
    WriteProfileString("AutoSave File Section", "AutoSave File3", sample);

    Start();
    EXPECT_EQ(DocumentCount(), 0);
    app().ExitInstance();
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(sample));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", -1), 0);
    EXPECT_EQ(GetProfileString("AutoSave File Section", "AutoSave File1"), "");
    // The document open path refuses such a file too while autosave files are reopened, and
    // says so.
    WriteProfileInt("AutoSave File Section", "File Open By Auto Save", 1);
    CMessageBoxCapture box;
    EXPECT_EQ(app().OpenDocumentFile(foreign), nullptr);
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_EQ(box.m_requests[0].text, "无法打开文件：" + foreign + "\n这不是本程序的自动保存文件");
    WriteProfileInt("AutoSave File Section", "File Open By Auto Save", 0);
}

TEST_F(ShellTest, ProgramCloseAsksEveryDocumentAndStopsAtCancel)
{
    Start();
    CDesignDoc* a = NewDoc();
    a->AddObject(new CDrawLine(0, 0, 1, 1));
    NewDoc(); // unchanged
    {
        CMessageBoxCapture box(IDCANCEL);
        EXPECT_FALSE(Frame()->close());
    }
    EXPECT_GE(DocumentCount(), 1);
    CMessageBoxCapture box(IDNO);
    EXPECT_TRUE(Frame()->close());
    EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(ShellTest, FullScreenNeedsADocumentAndComesBack)
{
    Start();
    Frame()->OnCommand(ID_VIEW_FULL_SCREEN);
    EXPECT_FALSE(Frame()->m_bFullScreen);
    NewDoc();
    Frame()->GetActiveChildFrame()->showNormal();
    Frame()->OnCommand(ID_VIEW_FULL_SCREEN);
    EXPECT_TRUE(Frame()->m_bFullScreen);
    EXPECT_FALSE(Frame()->GetToolBar(ID_STANDARD_TOOLBAR)->isVisible());
    ASSERT_NE(Frame()->m_pFullScreenBar, nullptr);
    EXPECT_TRUE(Frame()->GetActiveChildFrame()->isMaximized());
    Frame()->OnCommand(ID_VIEW_FULL_SCREEN);
    EXPECT_FALSE(Frame()->m_bFullScreen);
    EXPECT_EQ(Frame()->m_pFullScreenBar, nullptr);
    EXPECT_TRUE(Frame()->GetToolBar(ID_STANDARD_TOOLBAR)->isVisible());
    EXPECT_FALSE(Frame()->GetActiveChildFrame()->isMaximized());
}

// Only work lost in a crash comes back: a pattern saved and closed leaves nothing behind at once
// (not only at the program's end), one saved and left open unchanged neither; one with unsaved
// work comes back under its file's name, and saving it proposes that file.
TEST_F(ShellTest, OnlyUnsavedWorkComesBackAfterACrashNamedAsItsFile)
{
    Start();
    SaveSample("closed.bpd");
    CDesignDoc* closedDoc = Doc(0);
    const std::string closedAutosave = closedDoc->RecordFilePath;
    closedDoc->AddObject(new CDrawPoint(5, 5));
    {
        CMessageBoxCapture yes(IDYES);
        Frame()->OnCommand(ID_FILE_SAVE);
    }
    EXPECT_EQ(std::filesystem::file_size(closedAutosave), 0u) << "a save leaves no work to recover";
    Frame()->OnCommand(ID_FILE_CLOSE);
    ASSERT_EQ(DocumentCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(closedAutosave));
    EXPECT_FALSE(std::filesystem::exists(CDesignDoc::AutoSaveNameFile(closedAutosave)));
    EXPECT_EQ(GetProfileInt("AutoSave File Section", "AutoSave File Numbers", -1), 0);

    SaveSample("saved.bpd");
    const std::string edited = SaveSample("edited.bpd");
    Doc(1)->AddObject(new CDrawLine(0, 0, 10, 10));
    NewDoc()->AddObject(new CDrawLine(0, 0, 20, 20)); // never saved
    Crash();

    Start();
    ASSERT_EQ(DocumentCount(), 2);
    CDesignDoc* recovered = Doc(0);
    EXPECT_EQ(recovered->GetTitle(), "edited.bpd");
    EXPECT_EQ(recovered->m_strRecoveredFrom, edited);
    EXPECT_TRUE(recovered->GetPathName().empty());
    EXPECT_TRUE(recovered->IsChanged());
    EXPECT_EQ(Doc(1)->GetTitle(), "无标题");
    {
        CFileDialogCapture dialog({edited});
        recovered->DoFileSave();
        ASSERT_EQ(dialog.m_requests.size(), 1u);
        EXPECT_EQ(dialog.m_requests[0].fileName, edited);
    }
    EXPECT_EQ(recovered->GetPathName(), edited);
    EXPECT_FALSE(recovered->IsChanged());
}

// The file dialogs show Qt's own texts in Chinese: the columns of the file list, and sizes and
// dates in the Chinese locale.
TEST(ChineseQtTextsTest, TheFileListsColumnsSpeakChinese)
{
    EnsureQtApp();
    const QLocale before;
    std::unique_ptr<QTranslator> translator = InstallChineseQtTexts();
    ASSERT_NE(translator, nullptr);
    QFileSystemModel model;
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    // Qt's own Chinese word for the size column ("体积").
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("体积"));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(before);
}

// A pattern opened without a size table beside it keeps none when it is saved or saved under
// another name: the table used last belongs to another pattern. One opened with its table takes
// it along.
TEST_F(ShellTest, APatternWithoutASizeTableOfItsOwnIsSavedWithoutOne)
{
    Start();
    const std::string bodice = SaveSample("bodice.bpd");
    Frame()->OnCommand(ID_FILE_CLOSE);
    ASSERT_FALSE(std::filesystem::exists(Path("bodice.psn")));
    // Tables of one size each (X, B), the base: tables that read.
    const std::vector<uint8_t> other = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'X', 1, 0, 0, 0, 'X', 0, 0, 0, 0},
                               own = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'B', 1, 0, 0, 0, 'B', 0, 0, 0, 0};
    WriteBytes(Path("other.psn"), other);
    struct Case {
        const char* what;
        bool ownTable;
        const char* saveAs; // null: 保存 under its own name
        bool table;         // the pattern's own table is beside the saved file (else none)
    };
    const Case cases[] = {
        {"saved as another file", false, "front.bpd", false},
        {"saved under its name", false, nullptr, false},
        {"with its own table, saved as another file", true, "back.bpd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("bodice.psn"));
        if (c.ownTable)
            WriteBytes(Path("bodice.psn"), own);
        WriteProfileString("Settings", "Size File Name", Path("other.psn"));
        ASSERT_NE(app().OpenDocumentFile(bodice), nullptr);
        Doc()->AddObject(new CDrawLine(5, 5, 50, 50));
        if (c.saveAs) {
            CFileDialogCapture dialog({Path(c.saveAs)});
            Frame()->OnCommand(ID_FILE_SAVE_AS);
        } else {
            Frame()->OnCommand(ID_FILE_SAVE);
        }
        EXPECT_FALSE(Doc()->IsChanged());
        const std::string saved = Path(c.saveAs ? c.saveAs : "bodice.bpd");
        const std::string beside = saved.substr(0, saved.size() - 3) + "psn";
        if (c.table)
            EXPECT_EQ(ReadBytes(beside), own);
        else
            EXPECT_FALSE(std::filesystem::exists(beside));
        EXPECT_EQ(ReadBytes(Path("other.psn")), other);
        Frame()->OnCommand(ID_FILE_CLOSE);
        ASSERT_EQ(DocumentCount(), 0);
    }
}

// Two patterns opened with their piece files; a cut piece of one deleted, by 删除裁片 in the bar
// or by deleting pattern pieces in the drawing, down to its last one or not; the other pattern
// shown; the program closed (the window's close and 退出). Each changed pattern is asked about
// its pattern file and its piece file (the piece file alone once the pattern was saved without
// it), and the piece file written holds what the bar held, no piece left included.
TEST_F(ShellTest, ClosingTheProgramKeepsPatternAndPieceFileOfAPatternNotShownInStep)
{
    struct Case {
        const char* what;
        std::vector<std::string> pieces; // of the pattern a piece is deleted from (UTF-8)
        bool inBar;                      // 删除裁片 in the bar, or pattern pieces deleted in the drawing
        bool exitCommand;                // 退出, or the main window's close
        std::vector<std::string> left;
        bool savedFirst = false; // 保存 before the switch, its piece file question answered No
    };
    const std::vector<Case> cases = {
        {"bar, one of two", {"前片", "后片"}, true, false, {"后片"}},
        {"bar, the only one", {"前片"}, true, false, {}},
        {"view, the only one", {"前片"}, false, true, {}},
        {"view, both", {"前片", "后片"}, false, false, {}},
        {"bar, the only one, pattern saved", {"前片"}, true, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        const std::string a = Path("a.bpd"), b = Path("b.bpd");
        // Each pattern drafted, its pieces put into the bar and saved with its piece file.
        for (const auto& [path, names] : {std::pair{a, c.pieces}, std::pair{b, std::vector<std::string>{"袖"}}}) {
            CDesignDoc* doc = NewDoc();
            for (size_t i = 0; i < names.size(); ++i) {
                CDrawPiece* piece = toolharness::MakePiece(100.0f * static_cast<float>(i), 0, 60, 60);
                piece->m_strName = Utf8ToGb(names[i]);
                piece->m_strSize = "M";
                piece->m_strMaterial = Utf8ToGb("面料1");
                ASSERT_TRUE(doc->AddObject(piece));
            }
            Frame()->OnCommand(ID_PIECES_TO_PIECE_BAR);
            {
                CFileDialogCapture dialog({path});
                CMessageBoxCapture yes(IDYES);
                Frame()->OnCommand(ID_FILE_SAVE_AS);
            }
            {
                CMessageBoxCapture no(IDNO);
                Frame()->OnCommand(ID_FILE_CLOSE);
            }
        }
        ASSERT_EQ(DocumentCount(), 0);
        ASSERT_EQ(PieceFileNames(a).size(), c.pieces.size());

        // 打开 twice; the first pattern's window made active again.
        for (const std::string& path : {a, b}) {
            CFileDialogCapture dialog({path});
            Frame()->OnCommand(ID_FILE_OPEN);
            ProcessEvents();
        }
        ASSERT_EQ(DocumentCount(), 2);
        CDesignDoc* first = Doc(0);
        QMdiArea* area = Frame()->GetMdiArea();
        area->activateNextSubWindow();
        ProcessEvents();
        ASSERT_EQ(Frame()->GetActiveView()->GetDocument(), first);
        CPieceBar* bar = Frame()->m_wndPieceBar;
        ASSERT_EQ(bar->m_pieces.size(), c.pieces.size());

        if (c.inBar) {
            // A right click on the first thumbnail, 删除裁片 chosen from its menu.
            bar->Client()->resize(80, 400);
            CPopupMenuCapture menu(32810);
            QTest::mouseClick(bar->Client(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
            ASSERT_EQ(menu.m_shown.size(), 1u);
        } else {
            // The pieces brought back into the drawing, all selected there (全部选中) and deleted.
            Frame()->OnCommand(ID_PIECES_TO_VIEW);
            Frame()->OnCommand(ID_EDIT_SELECT_ALL);
            Frame()->OnCommand(ID_EDIT_CLEAR);
        }
        ProcessEvents();
        ASSERT_EQ(bar->m_pieces.size(), c.left.size());
        ASSERT_TRUE(first->IsChanged());
        if (c.savedFirst) {
            CMessageBoxCapture no(IDNO);
            Frame()->OnCommand(ID_FILE_SAVE);
            ASSERT_EQ(no.m_requests.size(), 1u);
            EXPECT_EQ(no.m_requests[0].text, "是否保存裁片文件？");
            ASSERT_FALSE(first->IsChanged());
        }

        // The other pattern shown, then the program closed.
        area->activateNextSubWindow();
        ProcessEvents();
        ASSERT_NE(Frame()->GetActiveView()->GetDocument(), first);
        {
            CMessageBoxCapture box(IDYES);
            if (c.exitCommand)
                Frame()->OnCommand(ID_APP_EXIT);
            else
                Frame()->close();
            ProcessEvents();
            std::vector<std::string> asked;
            for (const auto& r : box.m_requests)
                asked.push_back(r.text);
            std::vector<std::string> expected{"是否保存裁片文件？"};
            if (!c.savedFirst)
                expected.insert(expected.begin(), "将改动保存到" + a + "吗？");
            EXPECT_EQ(asked, expected);
        }
        EXPECT_EQ(DocumentCount(), 0);
        EXPECT_EQ(PieceFileNames(a), c.left);
        EXPECT_EQ(PieceFileNames(b), (std::vector<std::string>{"袖"}));

        // Started again and the pattern opened: the deleted pieces stay deleted.
        app().ExitInstance();
        m_app.reset();
        ProcessEvents();
        Start();
        {
            CMessageBoxCapture box;
            CFileDialogCapture dialog({a});
            Frame()->OnCommand(ID_FILE_OPEN);
            ProcessEvents();
            EXPECT_TRUE(box.m_requests.empty());
        }
        EXPECT_EQ(Frame()->m_wndPieceBar->m_pieces.size(), c.left.size());
        m_app.reset();
        ProcessEvents();
        ResetProgramState();
        WriteProfileInt("Settings", "Show Measure Dialog", 0);
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
}
