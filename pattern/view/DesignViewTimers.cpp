// The pattern view's window timers and their dispatch.
//
// Timer 1 (20 ms) walks the copy of the linked matching check (32968) along the docking line;
// timer 2 (75 ms) slides the fit of the curve-template call tool (32798). The timers run on the
// window's own CWindowTimers, so they also go off while a modal dialog runs its message loop
// (the end of a walk shows one): TimerBusy drops the ticks that arrive meanwhile.
#include "view/DesignView.h"

#include "app/DesignDoc.h"

unsigned CDesignView::SetTimer(unsigned id, int ms)
{
    return m_viewTimers.Set(id, ms);
}

bool CDesignView::KillTimer(unsigned id)
{
    return m_viewTimers.Kill(id);
}

bool CDesignView::IsTimerSet(unsigned id) const
{
    return m_viewTimers.IsSet(id);
}

int CDesignView::TimerInterval(unsigned id) const
{
    return m_viewTimers.Interval(id);
}

bool CDesignView::FireTimer(unsigned id)
{
    return m_viewTimers.Fire(id);
}

void CDesignView::OnTimer(unsigned id)
{
    if (id == TOOL_TIMER_LINKED_CHECK) {
        if (CurrentCommand != kLinkedMatchCommand || m_pDocument->GetStep(kLinkedMatchCommand) != 6) {
            KillTimer(TOOL_TIMER_LINKED_CHECK);
            TimerBusy = 0;
            return;
        }
        if (TimerBusy)
            return;
        TimerBusy = 1;
        LinkedMatchTick();
        TimerBusy = 0;
        return;
    }
    if (id == TOOL_TIMER_CURVE_TEMPLATE) {
        if (TimerBusy)
            return;
        // The tick of the curve-template call tool (it kills the timer when 32798 is not the
        // current command and does nothing unless its step is 2).
        TickCurveTemplate();
        return;
    }
    // Other ids: nothing.
}
