// CWindowTimers: the numbered timers of one window, as a window's SetTimer and KillTimer give
// them: each timer, once set, calls the window's handler with its id every interval until it is
// killed. While a CManualTimers lives, no timer runs by the clock: a test sees which timers are
// set and at which interval, and makes one go off with Fire, so no test waits or depends on
// timing.
#pragma once

#include <functional>
#include <map>
#include <memory>

class QTimer;

class CWindowTimers {
public:
    explicit CWindowTimers(std::function<void(unsigned id)> handler);
    ~CWindowTimers();
    CWindowTimers(const CWindowTimers&) = delete;
    CWindowTimers& operator=(const CWindowTimers&) = delete;

    // Starts (or restarts) timer id every ms milliseconds; answers id.
    unsigned Set(unsigned id, int ms);
    // Stops timer id; false when it was not set.
    bool Kill(unsigned id);
    bool IsSet(unsigned id) const;
    // The interval of timer id in milliseconds; -1 when it is not set.
    int Interval(unsigned id) const;
    // Timer id goes off now: the handler is called with id; false, nothing called, when the timer
    // is not set.
    bool Fire(unsigned id);

private:
    struct Entry {
        int ms = 0;
        std::unique_ptr<QTimer> timer; // null while timers are manual
    };
    std::function<void(unsigned id)> m_handler;
    std::map<unsigned, Entry> m_timers;
};

// While one lives, timers set from then on run only when a test fires them. They nest.
class CManualTimers {
public:
    CManualTimers();
    ~CManualTimers();
    CManualTimers(const CManualTimers&) = delete;
    CManualTimers& operator=(const CManualTimers&) = delete;

    static bool Active();
};
