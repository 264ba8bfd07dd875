// The drawing view's window: mouse and key messages reaching the view's handlers, drawing on the
// window outside a repaint, window timers and the cross cursor.
#include "ShellTestSupport.h"

#include "VirtualKeys.h"
#include "arcs/DrawArc.h"
#include "drawview/DrawView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs the handlers it is called with: "down", "up", "move", "rup", "dbl" with the client point,
// "key" with the virtual key, "timer" with the id.
class CLogView : public CDrawView {
public:
    void OnLButtonDown(unsigned flags, CPoint p) override
    {
        Log("down", p.x, p.y);
        CDrawView::OnLButtonDown(flags, p);
    }
    void OnLButtonUp(unsigned, CPoint p) override { Log("up", p.x, p.y); }
    void OnMouseMove(unsigned, CPoint p) override { Log("move", p.x, p.y); }
    void OnRButtonUp(unsigned, CPoint p) override { Log("rup", p.x, p.y); }
    void OnLButtonDblClk(unsigned, CPoint p) override { Log("dbl", p.x, p.y); }
    void OnKeyUp(unsigned key, unsigned, unsigned) override { Log("key", static_cast<int>(key), 0); }
    void OnTimer(unsigned id) override { Log("timer", static_cast<int>(id), 0); }
    void OnBoxSelect(CRect) override { m_log.push_back("box"); }
    void OnPointClick(CPoint) override { m_log.push_back("click"); }

    void Log(const char* what, int a, int b)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b));
    }
    std::vector<std::string> m_log;
};

class DrawViewInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(400, 300);
        m_view.show();
        shelltest::ProcessEvents();
        m_view.OnInitialUpdate();
        shelltest::ProcessEvents();
        m_view.m_log.clear();
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, CPoint p)
    {
        const QPointF pos(p.x, p.y);
        QMouseEvent e(type, pos, m_view.viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &e);
    }
    void Key(QEvent::Type type, int key, bool repeat = false)
    {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(&m_view, &e);
    }
    QImage Shown() { return m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    shelltest::CQtApp m_app;
    CLogView m_view;
};

} // namespace

TEST_F(DrawViewInputTest, MouseMessagesReachTheirHandlersAndABandDragKeepsItsRelease)
{
    // Mouse mode 0: the press, the moves, the release, the double click and the right button.
    m_view.EnableBoxSelect(false);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 20});
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {15, 25});
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {16, 26});
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {16, 26});
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {40, 50});
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {41, 51});
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {41, 51});
    EXPECT_EQ(m_view.m_log, (std::vector<std::string>{"down 10,20", "move 15,25", "up 16,26", "dbl 16,26",
                                                       "move 40,50", "rup 41,51"}));

    // Mouse mode 3: the band drag takes the moves and the release, and reports the band.
    m_view.m_log.clear();
    m_view.EnableBoxSelect(true);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 20});
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {80, 90});
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {80, 90});
    EXPECT_EQ(m_view.m_log, (std::vector<std::string>{"down 10,20", "box"}));
}

TEST_F(DrawViewInputTest, KeyReleasesArriveOnceAsVirtualKeys)
{
    const struct {
        int qt;
        int vk;
    } keys[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Left, VK_LEFT},
                {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},  {Qt::Key_Down, VK_DOWN},
                {Qt::Key_End, VK_END},       {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Return, VK_RETURN}};
    for (const auto& k : keys) {
        m_view.m_log.clear();
        Key(QEvent::KeyPress, k.qt);
        Key(QEvent::KeyRelease, k.qt, true); // a held key's repeats
        Key(QEvent::KeyPress, k.qt, true);
        Key(QEvent::KeyRelease, k.qt);
        EXPECT_EQ(m_view.m_log, std::vector<std::string>{"key " + std::to_string(k.vk) + ",0"}) << k.qt;
    }
}

TEST_F(DrawViewInputTest, DrawingTwiceInNotXorRestoresThePixelsAndOnlyTheTouchedPartIsShown)
{
    const QImage before = Shown();
    struct Case {
        int rop;
        int style;
        int width;
    } cases[] = {{R2_NOTXORPEN, PS_SOLID, 1}, {R2_NOTXORPEN, PS_DASH, 1}, {R2_XORPEN, PS_SOLID, 2},
                 {R2_NOTXORPEN, PS_SOLID, 2}};
    for (const Case& c : cases) {
        auto draw = [&] {
            CDC* dc = m_view.GetDC();
            dc->SetMapMode(MM_TEXT);
            dc->SetViewportOrg(0, 0);
            dc->SetROP2(c.rop);
            CPen pen(c.style, c.width, RGB(0, 200, 0));
            CBrush hollow = CBrush::MakeHollow();
            dc->SelectObject(&pen);
            dc->SelectObject(&hollow);
            dc->MoveTo(50, 60);
            dc->LineTo(150, 100);
            dc->Rectangle(60, 70, 90, 120);
            m_view.ReleaseDC(dc);
        };
        draw();
        // The line from (50, 60) to (150, 100) and the box up to (90, 120), with the pen's margin.
        const QRect shown = m_view.LastShownRect();
        EXPECT_TRUE(shown.contains(QRect(QPoint(50, 60), QPoint(149, 119)))) << c.rop;
        EXPECT_LE(shown.width(), 100 + 2 * (c.width + 2) + 1);
        EXPECT_LE(shown.height(), 60 + 2 * (c.width + 2) + 1);
        const QImage once = Shown();
        EXPECT_NE(once, before);
        draw();
        EXPECT_EQ(Shown(), before) << c.rop << " " << c.style;
    }
}

TEST_F(DrawViewInputTest, WindowTimersRunUntilKilled)
{
    EXPECT_EQ(m_view.SetTimer(1, 5), 1u);
    m_view.SetTimer(2, 5);
    EXPECT_TRUE(m_view.IsTimerSet(1));
    QElapsedTimer clock;
    clock.start();
    while (m_view.m_log.size() < 4 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(m_view.m_log.size(), 4u);
    EXPECT_TRUE(m_view.KillTimer(1));
    EXPECT_TRUE(m_view.KillTimer(2));
    EXPECT_FALSE(m_view.KillTimer(2));
    EXPECT_FALSE(m_view.IsTimerSet(1));
    m_view.m_log.clear();
    clock.restart();
    while (clock.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(m_view.m_log.empty());
}

TEST_F(DrawViewInputTest, CrossCursorLeavesTheToolCursorIndex)
{
    m_view.SetToolCursor(2, 0);
    m_view.SetCrossCursor();
    EXPECT_EQ(m_view.GetShownCursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(m_view.ToolCursor, 2);
    m_view.SetToolCursor(9, 0);
    EXPECT_EQ(m_view.GetShownCursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(m_view.ToolCursor, 9);
}

TEST(KeyState, AnOverrideAnswersForTheKeyboardWhileItLives)
{
    shelltest::EnsureQtApp();
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    {
        CKeyStateOverride shift(Qt::ShiftModifier);
        EXPECT_TRUE(IsKeyDown(VK_SHIFT));
        EXPECT_FALSE(IsKeyDown(VK_CONTROL));
        {
            CKeyStateOverride ctrl(Qt::ControlModifier);
            EXPECT_FALSE(IsKeyDown(VK_SHIFT));
            EXPECT_TRUE(IsKeyDown(VK_CONTROL));
        }
        EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    }
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
}

TEST_F(DrawViewInputTest, AnArcDrawnOnTheWindowShowsAllItsPixels)
{
    m_view.SetWorldSize(1000, 1000);
    const QImage before = Shown();
    CDrawArc arc(0, 0, 40, 0, 3.1415927f);
    CDC* dc = m_view.GetDC();
    dc->SetROP2(R2_NOTXORPEN);
    m_view.DrawObject(&arc, dc, CDrawView::PaintNormal);
    m_view.ReleaseDC(dc);
    const QRect shown = m_view.LastShownRect();
    // Every pixel that changed lies in the part shown again.
    QImage backing = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < backing.height(); ++y)
        for (int x = 0; x < backing.width(); ++x)
            if (backing.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(shown.contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(changed, 20);
}
