#include "MainThreadQuestion.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

struct CMainThreadQuestion::State {
    std::mutex lock;
    std::condition_variable changed;
    bool cancelled = false;
    unsigned asked = 0;    // the number of the question being waited for
    unsigned answered = 0; // the number of the last question answered
    int answer = IDCANCEL;
};

CMainThreadQuestion::CMainThreadQuestion() : m_state(std::make_shared<State>())
{
}

CMainThreadQuestion::~CMainThreadQuestion()
{
    Cancel();
}

void CMainThreadQuestion::Cancel()
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    m_state->cancelled = true;
    m_state->changed.notify_all();
}

bool CMainThreadQuestion::IsCancelled() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->cancelled;
}

int CMainThreadQuestion::Ask(const std::string& text, unsigned type, const std::string& caption)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        if (IsCancelled())
            return IDCANCEL;
        return ShowMessageBox(text, type, caption);
    }
    std::shared_ptr<State> state = m_state;
    unsigned number;
    {
        std::lock_guard<std::mutex> hold(state->lock);
        if (state->cancelled)
            return IDCANCEL;
        number = ++state->asked;
    }
    // The call holds the state, not this object: it may run after the asker has gone.
    QMetaObject::invokeMethod(
        app,
        [state, number, text, type, caption] {
            {
                std::lock_guard<std::mutex> hold(state->lock);
                if (state->cancelled)
                    return;
            }
            const int answer = ShowMessageBox(text, type, caption);
            std::lock_guard<std::mutex> hold(state->lock);
            state->answer = answer;
            state->answered = number;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> wait(state->lock);
    state->changed.wait(wait, [&] { return state->cancelled || state->answered == number; });
    return state->answered == number && !state->cancelled ? state->answer : IDCANCEL;
}
