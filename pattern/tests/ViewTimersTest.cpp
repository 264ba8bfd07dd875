// The pattern view's window timers: their ids and periods, the dispatch of a tick to the tool
// that owns it, the busy flag that drops ticks while a tick's dialog runs, the timers stopped
// with the view, and real ticks arriving inside a modal dialog's message loop.
#include "ToolHarness.h"
#include "WindowTimers.h"
#include "app/DesignDoc.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace toolharness;

namespace viewtimerstest {

class ViewTimersTest : public CToolTest {
protected:
    void TearDown() override
    {
        CDesignView::TimerBusy = 0;
        CToolTest::TearDown();
    }
    CManualTimers m_manual;
};

TEST_F(ViewTimersTest, TimerIdsAndPeriods)
{
    EXPECT_EQ(CDesignView::TOOL_TIMER_LINKED_CHECK, 1u);
    EXPECT_EQ(CDesignView::TOOL_TIMER_CURVE_TEMPLATE, 2u);
    View().SetTimer(CDesignView::TOOL_TIMER_LINKED_CHECK, CDesignView::kLinkedCheckPeriod);
    View().SetTimer(CDesignView::TOOL_TIMER_CURVE_TEMPLATE, CDesignView::kCurveTemplatePeriod);
    EXPECT_EQ(View().TimerInterval(1), 20);
    EXPECT_EQ(View().TimerInterval(2), 75);
    View().OnDestroy();
    EXPECT_FALSE(View().IsTimerSet(1));
    EXPECT_FALSE(View().IsTimerSet(2));
}

// A tick of timer 1 for no tool, for another tool, or for the linked check at another step stops
// timer 1 and clears the busy flag, whatever the flag was.
TEST_F(ViewTimersTest, TimerOneStopsWhenItsCheckIsNotAtItsWalk)
{
    struct Case {
        const char* what;
        unsigned command; // 0: no tool
        int step;
        int busy;
    };
    const Case cases[] = {
        {"no tool", 0, 0, 0},
        {"another tool", 32970, 0, 1},
        {"another tool busy", 32970, 6, 1},
        {"the check at step 0", CDesignView::kLinkedMatchCommand, 0, 0},
        {"the check at step 5, busy", CDesignView::kLinkedMatchCommand, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        View().EndTool();
        if (c.command) {
            Start(c.command);
            Doc().SetStep(c.step, c.command);
        }
        View().SetTimer(1, 20);
        CDesignView::TimerBusy = c.busy;
        EXPECT_TRUE(View().FireTimer(1));
        EXPECT_FALSE(View().IsTimerSet(1));
        EXPECT_EQ(CDesignView::TimerBusy, 0);
    }
}

// Other ids reach the handler and do nothing; a tick of timer 2 while timer 1's tick is busy
// leaves the flag to its owner.
TEST_F(ViewTimersTest, OtherIdsAndABusyTimerTwoDoNothing)
{
    View().SetTimer(7, 10);
    EXPECT_TRUE(View().FireTimer(7));
    EXPECT_TRUE(View().IsTimerSet(7));
    View().SetTimer(2, 75);
    CDesignView::TimerBusy = 1;
    View().OnTimer(2);
    EXPECT_EQ(CDesignView::TimerBusy, 1);
    EXPECT_TRUE(View().IsTimerSet(2));
    EXPECT_FALSE(View().FireTimer(3)); // never set
}

// Without CManualTimers the clock drives the timers, also while a modal dialog runs its loop: the
// first tick of timer 1 (no tool active) stops it, and the dialog closes once that happened.
TEST(ViewTimersClockTest, TimerTicksInsideAModalDialogsLoop)
{
    shelltest::EnsureQtApp();
    shelltest::ResetProgramState();
    {
        ASSERT_FALSE(CManualTimers::Active());
        CToolHarness h;
        h.View().SetTimer(CDesignView::TOOL_TIMER_LINKED_CHECK, CDesignView::kLinkedCheckPeriod);
        ASSERT_TRUE(h.View().IsTimerSet(1));
        QDialog dialog;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!h.View().IsTimerSet(1))
                dialog.accept();
        });
        watch.start(1);
        dialog.setModal(true);
        dialog.exec();
        EXPECT_FALSE(h.View().IsTimerSet(1));
    }
    shelltest::ResetProgramState();
}

} // namespace viewtimerstest
