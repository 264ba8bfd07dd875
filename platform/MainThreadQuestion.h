// A question that a worker thread puts to the user and waits for: the message box shows on the
// user-interface thread (windows live there), which stays free meanwhile, and the worker gets the
// button pressed. PostMessageBox does not wait; this does. The owner of the worker can give up the
// question from any thread (Cancel), for instance when the window the worker serves closes: the
// worker then gets IDCANCEL at once, and a box not yet shown is never shown.
#pragma once

#include "MessageBox.h"

#include <memory>
#include <string>

class CMainThreadQuestion {
public:
    CMainThreadQuestion();
    ~CMainThreadQuestion();
    CMainThreadQuestion(const CMainThreadQuestion&) = delete;
    CMainThreadQuestion& operator=(const CMainThreadQuestion&) = delete;

    // Shows the message box on the user-interface thread and waits for its answer (IDYES, IDNO …);
    // called there (or without an application) it is shown at once. IDCANCEL when the question was
    // given up, before or while it waited.
    int Ask(const std::string& text, unsigned type = MB_YESNO, const std::string& caption = {});
    // Gives up the question being waited for, and every later one. Any thread.
    void Cancel();
    bool IsCancelled() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
