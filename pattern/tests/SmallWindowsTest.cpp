#include "FileDialog.h"
#include "ShellTestSupport.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "bars/ColumnToolBar.h"
#include "bars/CommandBar.h"
#include "bars/LineStylePopup.h"
#include "bars/LineWeightPopup.h"
#include "base/PointDefaults.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "view/DesignView.h"
#include "windows/DataTipWnd.h"
#include "windows/SplashWnd.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace shelltest;

namespace {

class SmallWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        WriteProfileInt("Settings", "Show Measure Dialog", 0);
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    }
    void TearDown() override
    {
        m_app.reset();
        ProcessEvents();
        ResetProgramState();
    }
    CMainFrame* StartWithDocument()
    {
        m_app = std::make_unique<CPatternApp>();
        EXPECT_TRUE(m_app->InitInstance({"-nologo"}));
        m_app->OnFileNew();
        return m_app->GetMainWnd();
    }
    static void Release(QWidget* w, int y)
    {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, y), w->mapToGlobal(QPointF(10, y)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    }
    static uint32_t Setting(const char* name)
    {
        uint32_t v = 0xFFFFFFFF;
        CSettingsStore::Instance().GetDword(ProfileKey("Settings"), name, v);
        return v;
    }

    std::unique_ptr<CPatternApp> m_app;
};

} // namespace

TEST_F(SmallWindowsTest, PickersWriteTheRowAndLetTheFrameApplyIt)
{
    CMainFrame* frame = StartWithDocument();
    CDesignDoc* doc = frame->GetActiveDocument();
    auto* line = new CDrawLine(0, 0, 10, 0);
    auto* point = new CDrawPoint(5, 5);
    auto* other = new CDrawLine(0, 5, 10, 5);
    doc->AddObject(line);
    doc->AddObject(point);
    doc->AddObject(other);
    // The restyle puts copies in the entities' slots (one undo step): the line is the one there.
    const int lineSlot = line->m_nIndex;
    auto Line = [&] { return doc->GetObjectAt(lineSlot); };
    Line()->Select(true);
    point->Select(true);

    // Weight picker: nine rows; the third row writes 3, and the frame gives the selected line
    // (not the point, not the unselected line) weight 3 and deselects it.
    auto* weight = new CLineWeightPopup(frame->GetActiveView());
    ASSERT_EQ(weight->RowHeight(), weight->height() / 9);
    Release(weight, 2 * weight->RowHeight() + 1);
    EXPECT_EQ(Setting("Line Weight"), 3u);
    ProcessEvents();
    EXPECT_EQ(Line()->m_nLineWeight, 3);
    EXPECT_FALSE(Line()->m_dwState & DOS_SELECTED);
    EXPECT_NE(point->m_nLineWeight, 3);
    EXPECT_TRUE(point->m_dwState & DOS_SELECTED);
    EXPECT_NE(other->m_nLineWeight, 3);

    // Style picker: the first row writes 0 (solid).
    Line()->Select(true);
    Line()->m_nLineStyle = 2;
    auto* style = new CLineStylePopup(frame->GetActiveView());
    Release(style, 1);
    EXPECT_EQ(Setting("Line Style"), 0u);
    ProcessEvents();
    EXPECT_EQ(Line()->m_nLineStyle, 0);

    // A click in the strip below the last whole row writes nothing but still tells the frame.
    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Style", 4);
    Line()->Select(true);
    auto* strip = new CLineStylePopup(frame->GetActiveView());
    strip->resize(strip->width(), 5 * 19 + 3);
    EXPECT_EQ(strip->RowAt(5 * 19 + 1), -1);
    Release(strip, 5 * 19 + 1);
    EXPECT_EQ(Setting("Line Style"), 4u);
    ProcessEvents();
    EXPECT_EQ(Line()->m_nLineStyle, 4);
}

TEST_F(SmallWindowsTest, PickerRepaintsOnlyWhenTheHotRowChanges)
{
    auto* picker = new CLineWeightPopup(nullptr);
    int h = picker->RowHeight();
    auto move = [&](int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, y), picker->mapToGlobal(QPointF(5, y)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picker, &e);
    };
    move(h + 1);
    EXPECT_EQ(picker->m_nHotRow, 1);
    move(h + 2);
    EXPECT_EQ(picker->m_nHotRow, 1);
    move(4 * h);
    EXPECT_EQ(picker->m_nHotRow, 4);
    picker->close();
    ProcessEvents();
}

TEST_F(SmallWindowsTest, MainFrameSettingsAndRelayedMessages)
{
    WriteProfileString("Settings", "Actual Zoom", "1.25");
    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Dot Shape", 6);
    CMainFrame* frame = StartWithDocument();
    EXPECT_FLOAT_EQ(frame->m_fActualZoom, 1.25f);
    EXPECT_EQ(g_nDotShape, 6);
    EXPECT_FLOAT_EQ(frame->m_fDotSize, 5.0f);

    // WM_REDRAWALL: selected points take the dot shape and size.
    CDesignDoc* doc = frame->GetActiveDocument();
    auto* point = new CDrawPoint(1, 1);
    doc->AddObject(point);
    point->Select(true);
    g_nDotShape = 7;
    EXPECT_EQ(frame->SendMessage(WM_REDRAWALL, 0, 0), 1);
    EXPECT_EQ(point->m_nDotShape, 7);
    EXPECT_EQ(point->m_nLineWeight, 50000);
    EXPECT_FALSE(point->m_dwState & DOS_SELECTED);

    // Pieces and points are found by their type bits: a cut piece is a piece (its own style is
    // not changed), a point with a flag bit is still a point.
    auto* cutPiece = new CDrawComposite();
    cutPiece->m_dwType = DOT_PIECE | DOT_CUTPIECE;
    cutPiece->m_nLineStyle = 0;
    doc->AddObject(cutPiece);
    cutPiece->Select(true);
    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Style", 3);
    EXPECT_EQ(frame->SendMessage(WM_LINESTYLECHANGED, 0, 0), 1);
    EXPECT_EQ(cutPiece->m_nLineStyle, 0);
    auto* mirrored = new CDrawPoint(2, 2);
    mirrored->m_dwType |= DOT_MIRRORED;
    doc->AddObject(mirrored);
    mirrored->Select(true);
    EXPECT_EQ(frame->SendMessage(WM_REDRAWALL, 0, 0), 1);
    EXPECT_EQ(mirrored->m_nDotShape, 7);

    // WM_DIGITIZERDATA goes on to the active view and answers -1; without a document window it
    // does nothing, with the same answer.
    int32_t reading[2] = {61000, 45700};
    EXPECT_EQ(frame->SendMessage(WM_DIGITIZERDATA, 3, reinterpret_cast<intptr_t>(reading)), -1);
    EXPECT_EQ(frame->GetActiveView()->m_nDigitizerReadings, 1);

    // WM_SHOWPROMPT and WM_SHOWVALUE reach the command bar.
    EXPECT_EQ(frame->SendMessage(WM_SHOWPROMPT, 32776, 0), 1);
    EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text(), "直线          选择第一点");
    float v = 12.345f;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    EXPECT_EQ(frame->SendMessage(WM_SHOWVALUE, bits, 0), 1);
    EXPECT_EQ(frame->m_wndCommandBar->m_wndInput->text(), "12.35");
    frame->ShowCursorPosition(1.5f, -20.25f);
    EXPECT_EQ(frame->m_wndCommandBar->m_wndX->text(), "x:  1.5");
    EXPECT_EQ(frame->m_wndCommandBar->m_wndY->text(), "y:-20.2");
    // Hovering a menu item or button shows the command's name as the prompt.
    frame->GetAction(32941)->hover();
    EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text(), "加缝边");
}

TEST_F(SmallWindowsTest, FrameMessagesThatChangeEntitiesRepaintTheView)
{
    CMainFrame* frame = StartWithDocument();
    frame->resize(800, 600);
    CDesignDoc* doc = frame->GetActiveDocument();
    CDesignView* view = frame->GetActiveView();
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Weight", 5);
    auto* line = new CDrawLine(-200, 0, 200, 0);
    line->m_crColor = RGB(0, 0, 255);
    auto* point = new CDrawPoint(0, 60);
    point->m_crColor = RGB(0, 0, 255);
    point->m_nDotShape = 0;
    doc->AddObject(line);
    doc->AddObject(point);
    const int lineSlot = line->m_nIndex;
    view->ZoomAll();
    ProcessEvents();
    // Pixels of a colour on the screen as a person sees it (red is the selection's colour).
    auto count = [&](QRgb colour, const char* picture = nullptr) {
        const QImage image = view->viewport()->grab().toImage();
        if (picture)
            image.save(QString::fromStdString(std::string(SUITE_TEST_OUTPUT_DIR) + "/" + picture), "PNG");
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    const unsigned messages[] = {WM_LINEWEIGHTCHANGED, WM_LINESTYLECHANGED, WM_REDRAWALL};
    for (unsigned message : messages) {
        SCOPED_TRACE(message);
        // A restyle puts a copy in the line's slot: the line is the one there.
        CDrawObj* target = message == WM_REDRAWALL ? static_cast<CDrawObj*>(point) : doc->GetObjectAt(lineSlot);
        target->Select(true);
        doc->UpdateAllViews();
        const bool weight = message == WM_LINEWEIGHTCHANGED;
        ASSERT_GT(count(qRgb(255, 0, 0), weight ? "repaint_selected.png" : nullptr), 0);
        frame->SendMessage(message, 0, 0);
        EXPECT_EQ(count(qRgb(255, 0, 0), weight ? "repaint_weight_changed.png" : nullptr), 0)
            << "the view still shows the selection";
        EXPECT_GT(count(qRgb(0, 0, 255)), 0);
    }
}

TEST_F(SmallWindowsTest, AShortcutWhileTheSplashShowsOnlyClosesIt)
{
    m_app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(m_app->InitInstance({}));
    CMainFrame* frame = m_app->GetMainWnd();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_NE(g_pSplashWnd, nullptr);
    CFileDialogCapture dialog;
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(g_pSplashWnd, nullptr);
    EXPECT_TRUE(dialog.m_requests.empty()) << "the shortcut ran";
    // Without the splash the same keys open the file dialog.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialog.m_requests.size(), 1u);
    // QTest's release of Ctrl itself still names Ctrl among the modifiers, and Qt takes the last key
    // event's for the keys held now: a release without any, so that the tests after this one in the
    // same process do not find Ctrl held (which stops every snap).
    QTest::keyRelease(frame, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
    CSplashWnd::EnableSplash(false);
}

TEST(ColumnToolBar, WrapsAfterEveryNthButton)
{
    EnsureQtApp();
    QWidget parent;
    CColumnToolBar bar(QStringLiteral("bar"), &parent);
    EXPECT_EQ(bar.m_nColumns, 3);
    std::vector<std::unique_ptr<QAction>> actions;
    for (int i = 0; i < 7; ++i) {
        actions.push_back(std::make_unique<QAction>(QString::number(i)));
        bar.AddButton(actions.back().get());
    }
    bar.SetColumns(2);
    const bool wrapped[7] = {false, true, false, true, false, true, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar.IsWrapped(i), wrapped[i]) << i;
    // The seventh button stands alone in the fourth row.
    EXPECT_GT(bar.GetButton(6)->y(), bar.GetButton(4)->y());
    EXPECT_EQ(bar.GetButton(6)->x(), bar.GetButton(0)->x());
}

TEST(SplashWnd, ShowsOnceAndAKeyOrClickOnlyClosesIt)
{
    EnsureQtApp();
    QWidget owner;
    owner.resize(600, 400);
    CSplashWnd::EnableSplash(false);
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(g_pSplashWnd, nullptr);

    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplashScreen(&owner);
    ASSERT_NE(g_pSplashWnd, nullptr);
    CSplashWnd* first = g_pSplashWnd;
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(g_pSplashWnd, first);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(QEvent::MouseMove));
    EXPECT_TRUE(CSplashWnd::FilterAppMessage(QEvent::MouseButtonPress));
    EXPECT_EQ(g_pSplashWnd, nullptr);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(QEvent::MouseButtonPress)); // nothing left to close

    // Without a key or a click it closes by itself after two seconds.
    CSplashWnd::ShowSplashScreen(&owner);
    ASSERT_NE(g_pSplashWnd, nullptr);
    QElapsedTimer t;
    t.start();
    while (g_pSplashWnd && t.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(g_pSplashWnd, nullptr);
    EXPECT_GE(t.elapsed(), CSplashWnd::kTimeoutMs / 2); // not at once
    CSplashWnd::EnableSplash(false);
    ProcessEvents();
}

TEST(DataTipWnd, RequestsLinesPlacementAndHiding)
{
    EnsureQtApp();
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    {
        CDataTipWnd tip;
        EXPECT_EQ(CDataTipWnd::InstanceCount(), 1);
        EXPECT_TRUE(CDataTipWnd::KeyboardHookInstalled());
        ASSERT_TRUE(tip.Create(&owner));
        tip.ShowTip(10, 10, "ignored while tips are off");
        EXPECT_FALSE(tip.m_pTimer->isActive());
        tip.m_bOn = true;

        tip.ShowTip(400, 10, "outside the owner");
        EXPECT_FALSE(tip.m_pTimer->isActive());

        tip.ShowTip(20, 30, "长度 12.5\n角度 30");
        EXPECT_TRUE(tip.m_pTimer->isActive());
        ASSERT_EQ(tip.m_lines.size(), 2u);
        EXPECT_EQ(tip.m_lines[1], "角度 30");
        QPoint last = tip.m_ptLast;
        tip.m_pTimer->stop();
        tip.ShowTip(20, 30, "the same point again");
        EXPECT_FALSE(tip.m_pTimer->isActive()); // the delay starts only once per point
        EXPECT_EQ(tip.m_ptLast, last);

        tip.ShowTip(21, 30, "");
        EXPECT_TRUE(tip.m_lines.empty());

        // A text beyond 1999 bytes is cut before the first character that does not fit whole.
        std::string longText(1997, 'x');
        longText += "长度"; // three bytes each: the first one ends at byte 2000
        tip.ShowTip(22, 30, longText);
        ASSERT_EQ(tip.m_lines.size(), 1u);
        EXPECT_EQ(tip.m_lines[0], std::string(1997, 'x'));

        // Near the right edge of the screen the tip opens to the left of the point; near the
        // bottom edge above it.
        QRect screen = QGuiApplication::primaryScreen()->geometry();
        tip.m_lines = {"a rather long line of text for the tip", "second"};
        tip.m_ptLast = QPoint(screen.width() - 5, screen.height() - 5);
        tip.PopUp();
        EXPECT_EQ(CDataTipWnd::CurrentTip(), &tip);
        EXPECT_TRUE(tip.isVisible());
        EXPECT_LT(tip.geometry().right(), tip.m_ptLast.x());
        EXPECT_LT(tip.geometry().top(), tip.m_ptLast.y());
        EXPECT_EQ(tip.m_rcHover, QRect(tip.m_ptLast - QPoint(2, 2), tip.m_ptLast + QPoint(2, 2)));

        // Any key hides the shown tip.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&owner, &key);
        EXPECT_FALSE(tip.isVisible());
        EXPECT_EQ(CDataTipWnd::CurrentTip(), nullptr);

        // A move 3 pixels away from the tip's point hides it.
        tip.m_ptLast = QPoint(300, 300);
        tip.PopUp();
        ASSERT_TRUE(tip.isVisible());
        QPointF away(tip.m_ptLast + QPoint(3, 0));
        QMouseEvent moveEvent(QEvent::MouseMove, tip.mapFromGlobal(away), away, Qt::NoButton, Qt::NoButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&tip, &moveEvent);
        EXPECT_FALSE(tip.isVisible());
    }
    EXPECT_EQ(CDataTipWnd::InstanceCount(), 0);
    EXPECT_FALSE(CDataTipWnd::KeyboardHookInstalled());
}
