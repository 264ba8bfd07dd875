#include "WindowTimers.h"
#include "GuiApp.h"
#include "ScreenMetrics.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

namespace window_timers_test {

TEST(WindowTimersTest, ManualTimersGoOffOnlyWhenFired)
{
    CManualTimers manual;
    std::vector<unsigned> fired;
    CWindowTimers timers([&](unsigned id) { fired.push_back(id); });

    EXPECT_FALSE(timers.IsSet(1));
    EXPECT_EQ(timers.Interval(1), -1);
    EXPECT_FALSE(timers.Fire(1));
    EXPECT_EQ(timers.Set(1, 200), 1u);
    EXPECT_EQ(timers.Set(7, 50), 7u);
    EXPECT_TRUE(timers.IsSet(1));
    EXPECT_EQ(timers.Interval(1), 200);
    // Setting again restarts it with the new interval.
    timers.Set(1, 300);
    EXPECT_EQ(timers.Interval(1), 300);

    EXPECT_TRUE(timers.Fire(7));
    EXPECT_TRUE(timers.Fire(1));
    EXPECT_TRUE(timers.Fire(1));
    EXPECT_EQ(fired, (std::vector<unsigned>{7, 1, 1}));

    EXPECT_TRUE(timers.Kill(1));
    EXPECT_FALSE(timers.Kill(1));
    EXPECT_FALSE(timers.IsSet(1));
    EXPECT_FALSE(timers.Fire(1));
    EXPECT_EQ(fired.size(), 3u);
}

TEST(WindowTimersTest, ClockTimerCallsTheHandlerAndAHandlerMayKillIt)
{
    platformtest::EnsureGuiApp();
    ASSERT_FALSE(CManualTimers::Active());
    int calls = 0;
    CWindowTimers* self = nullptr;
    CWindowTimers timers([&](unsigned id) {
        ++calls;
        self->Kill(id); // a timer that stops itself, as an auto-scroll at its end does
    });
    self = &timers;
    timers.Set(3, 1);
    QElapsedTimer clock;
    clock.start();
    while (calls == 0 && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timers.IsSet(3));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(WindowTimersTest, ScreenSizeOverridesNest)
{
    {
        CScreenSizeOverride outer(QSize(1024, 768));
        EXPECT_EQ(GetScreenSize(), QSize(1024, 768));
        {
            CScreenSizeOverride inner(QSize(1920, 1080));
            EXPECT_EQ(GetScreenSize(), QSize(1920, 1080));
        }
        EXPECT_EQ(GetScreenSize(), QSize(1024, 768));
    }
}

} // namespace window_timers_test
