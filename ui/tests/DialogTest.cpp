// The modal dialog base: an OK, the handler's as the user's, is checked before the values are
// taken back, and a refused OK keeps the dialog open. Every dialog stays on the screen, and every
// main window opens wholly on it.
#include "GridTestSupport.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "ScreenMetrics.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Takes a positive number back from its line; refuses anything else with a message.
class CNumberDlg : public CDialog {
public:
    CNumberDlg() : CDialog(1, nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        m_pEdit = new QLineEdit(this);
        layout->addWidget(m_pEdit);
        AddOkCancel(layout);
    }
    void LoadValues() override { m_pEdit->setText(QString::number(m_nValue)); }
    void StoreValues() override
    {
        ++m_nStores;
        m_nValue = m_pEdit->text().toInt();
    }
    bool CheckValues() override
    {
        if (m_pEdit->text().toInt() > 0)
            return true;
        ShowMessageBox("请输入正数。", MB_OK);
        return false;
    }

    QLineEdit* m_pEdit;
    int m_nValue = 7;
    int m_nStores = 0;
};

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gridtest::EnsureApp(); }
    void TearDown() override { CDialog::SetModalHandler(nullptr); }
};

} // namespace

TEST_F(DialogTest, HandlersOkIsCheckedAndARefusalKeepsTheDialogOpen)
{
    struct Case {
        std::vector<const char*> answers; // what the user types on each turn; null: Cancel
        int result;
        int value;
        int stores;
        size_t messages;
    } cases[] = {
        {{"12"}, IDOK, 12, 1, 0},                // accepted at once
        {{"0", "-3", "5"}, IDOK, 5, 1, 2},       // two refusals, then a good value
        {{"0", nullptr}, IDCANCEL, 7, 0, 1},     // refused, then cancelled: nothing stored
        {{nullptr}, IDCANCEL, 7, 0, 0},
    };
    for (const Case& c : cases) {
        CMessageBoxCapture boxes;
        CNumberDlg dlg;
        size_t turn = 0;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& number = dynamic_cast<CNumberDlg&>(d);
            EXPECT_EQ(number.GetRefusedOkCount(), static_cast<int>(turn));
            const char* text = turn < c.answers.size() ? c.answers[turn] : nullptr;
            ++turn;
            if (!text)
                return IDCANCEL;
            number.m_pEdit->setText(QString::fromUtf8(text));
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(turn, c.answers.size());
        EXPECT_EQ(dlg.m_nValue, c.value);
        EXPECT_EQ(dlg.m_nStores, c.stores);
        EXPECT_EQ(boxes.m_requests.size(), c.messages);
    }
}

TEST_F(DialogTest, AHandlerThatKeepsPressingOkOnARefusedDialogEndsAsCancel)
{
    CMessageBoxCapture boxes;
    CNumberDlg dlg;
    int asked = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        ++asked;
        dynamic_cast<CNumberDlg&>(d).m_pEdit->setText("0");
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(asked, CDialog::kMaxRefusedOk);
    EXPECT_EQ(dlg.m_nStores, 0);
    EXPECT_EQ(dlg.m_nValue, 7);
}

TEST_F(DialogTest, TheUsersOkButtonIsCheckedTheSameWay)
{
    CMessageBoxCapture boxes;
    CNumberDlg dlg;
    dlg.LoadValues();
    dlg.m_pEdit->setText("0");
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nStores, 0);
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    dlg.m_pEdit->setText("9");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nValue, 9);
}

// Every dialog, ours or the toolkit's, stays wholly on the screen: placed by the program before or
// after it shows (a remembered place off the screen among them), or made larger while it shows. It
// moves no further than it must; a dialog larger than the screen shows its top left corner.
TEST_F(DialogTest, DialogsStayOnTheScreenWhereverTheProgramPutsThem)
{
    const QRect screenArea(0, 0, 1600, 900);
    const CScreenSizeOverride screen(screenArea.size());
    struct Case {
        const char* what;
        QPoint placed; // the frame's top left
        bool placedBeforeShowing;
        QSize size;
        QSize grownTo; // empty: not grown after showing
    } cases[] = {
        {"opened against the right edge", {1400, 100}, true, {400, 300}, {}},
        {"moved past the right edge after it shows", {1400, 100}, false, {400, 300}, {}},
        {"a remembered place below and right of the screen", {3000, 2000}, true, {400, 300}, {}},
        {"a remembered place above and left of the screen", {-500, -40}, false, {400, 300}, {}},
        {"widened past the right edge", {1000, 100}, true, {400, 300}, {630, 300}},
        {"larger than the screen", {100, 100}, true, {1700, 1000}, {}},
        {"wholly on the screen", {300, 200}, true, {400, 300}, {500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.resize(c.size);
        if (c.placedBeforeShowing)
            dialog.move(c.placed);
        dialog.show();
        if (!c.placedBeforeShowing)
            dialog.move(c.placed);
        if (!c.grownTo.isEmpty())
            dialog.resize(c.grownTo);
        QCoreApplication::processEvents();
        const QRect frame = dialog.frameGeometry();
        EXPECT_EQ(dialog.size(), c.grownTo.isEmpty() ? c.size : c.grownTo);
        if (frame.width() <= screenArea.width() && frame.height() <= screenArea.height()) {
            EXPECT_TRUE(screenArea.contains(frame)) << frame.x() << "," << frame.y();
        }
        // Only as far as it must (a place given before the window shows is the window's, without
        // the frame the window system adds).
        const QPoint expected(std::max(0, std::min(c.placed.x(), screenArea.width() - frame.width())),
                              std::max(0, std::min(c.placed.y(), screenArea.height() - frame.height())));
        const int border = frame.height() - dialog.height();
        EXPECT_NEAR(frame.x(), expected.x(), border);
        EXPECT_NEAR(frame.y(), expected.y(), border);
    }
}

// A main window opens wholly on the screen, its status bar above the lower edge: shown with a size
// remembered from a larger screen, with the whole screen as its own size (the title bar and the
// borders on top), and when it leaves maximised for such a size. One that fits keeps its place.
TEST_F(DialogTest, MainWindowsOpenWhollyOnTheScreen)
{
    const QRect screenArea(0, 0, 1280, 1000);
    const CScreenSizeOverride screen(screenArea.size());
    struct Case {
        const char* what;
        QRect geometry; // the window's own, as the program gives it
        bool maximisedFirst;
    } cases[] = {
        {"a size from a larger screen", {100, 80, 1600, 1200}, false},
        {"the whole screen as its size", {0, 0, 1280, 1000}, false},
        {"the whole screen as its size, maximised first", {0, 0, 1280, 1000}, true},
        {"placed below the lower edge", {200, 700, 600, 400}, false},
        {"on the screen", {200, 100, 600, 400}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow window;
        window.setStatusBar(new QStatusBar(&window));
        window.setGeometry(c.geometry);
        if (c.maximisedFirst) {
            window.showMaximized();
            QCoreApplication::processEvents();
            window.showNormal();
        } else {
            window.show();
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(screenArea.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        const QStatusBar* status = window.statusBar();
        EXPECT_LE(status->mapToGlobal(QPoint(0, status->height())).y(), screenArea.bottom() + 1);
        if (screenArea.contains(c.geometry.adjusted(-10, -40, 10, 10))) {
            EXPECT_EQ(window.geometry(), c.geometry);
        }
    }
    // Put partly off the screen after it first showed (as the user drags it), then minimised and
    // restored, or hidden and shown again: it stays where it was put (give or take the offscreen
    // window system's frame margins), not pulled back onto the screen.
    QMainWindow window;
    window.setGeometry(200, 100, 600, 400);
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    window.move(-298, 100);
    QCoreApplication::processEvents();
    const QPoint put = window.pos();
    window.showMinimized();
    QCoreApplication::processEvents();
    window.showNormal();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_LE(std::abs(window.x() - put.x()), 4) << window.x();
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_LE(std::abs(window.x() - put.x()), 4) << window.x();
}

// A main window shown maximised but larger than the screen (here the window system maximises onto
// a screen larger than the platform's; elsewhere one that does not maximise leaves it at a size
// from a larger screen) covers the screen, its status bar above the lower edge. One the window
// system maximises within the screen stays so.
TEST_F(DialogTest, AMainWindowMaximisedInNameOnlyCoversTheScreen)
{
    const QRect real = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        QSize screen;
        bool fitted;
    } cases[] = {
        {"a smaller screen", {real.width() * 9 / 10, real.height() * 5 / 8}, true},
        {"a narrower screen", {real.width() * 3 / 4, real.height()}, true},
        {"the screen it is maximised onto", real.size(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CScreenSizeOverride screen(c.screen);
        const QRect area(QPoint(0, 0), c.screen);
        QMainWindow window;
        window.setStatusBar(new QStatusBar(&window));
        window.setGeometry(40, 30, real.width() + 300, real.height() + 200);
        window.showMaximized();
        gridtest::ProcessEvents();
        if (c.fitted) {
            EXPECT_EQ(window.frameGeometry(), area);
        } else {
            EXPECT_TRUE(window.isMaximized());
        }
        EXPECT_TRUE(area.contains(window.geometry()));
        const QStatusBar* status = window.statusBar();
        EXPECT_LE(status->mapToGlobal(QPoint(0, status->height())).y(), area.bottom() + 1);
    }
}
