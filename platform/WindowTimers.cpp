#include "WindowTimers.h"

#include <QTimer>

namespace {
int g_nManual = 0;
} // namespace

CManualTimers::CManualTimers()
{
    ++g_nManual;
}

CManualTimers::~CManualTimers()
{
    --g_nManual;
}

bool CManualTimers::Active()
{
    return g_nManual > 0;
}

CWindowTimers::CWindowTimers(std::function<void(unsigned id)> handler) : m_handler(std::move(handler))
{
}

CWindowTimers::~CWindowTimers() = default;

unsigned CWindowTimers::Set(unsigned id, int ms)
{
    Kill(id);
    Entry& entry = m_timers[id];
    entry.ms = ms;
    if (!CManualTimers::Active()) {
        entry.timer = std::make_unique<QTimer>();
        QObject::connect(entry.timer.get(), &QTimer::timeout, [this, id] { Fire(id); });
        entry.timer->start(ms);
    }
    return id;
}

bool CWindowTimers::Kill(unsigned id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    // The timer may be the one whose timeout is running: it goes once that call has returned.
    if (it->second.timer) {
        it->second.timer->stop();
        it->second.timer.release()->deleteLater();
    }
    m_timers.erase(it);
    return true;
}

bool CWindowTimers::IsSet(unsigned id) const
{
    return m_timers.count(id) != 0;
}

int CWindowTimers::Interval(unsigned id) const
{
    auto it = m_timers.find(id);
    return it == m_timers.end() ? -1 : it->second.ms;
}

bool CWindowTimers::Fire(unsigned id)
{
    if (!IsSet(id))
        return false;
    if (m_handler)
        m_handler(id);
    return true;
}
