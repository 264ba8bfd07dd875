// How the marker program's bars, dialogs and document reach the main frame: a window that takes
// sent messages (the handler runs at once and answers) and posted ones (the handler runs later,
// from the message loop), and the program's main window.
#pragma once

#include <cstdint>

class CMessageTarget {
public:
    virtual ~CMessageTarget() = default;
    virtual intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // A target without a message loop of its own handles a posted message at once.
    virtual void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
    {
        SendMessage(message, wParam, lParam);
    }
};

// The application's main window, null while there is none; the main frame registers itself.
CMessageTarget* GetMainWnd();
// Answers the window it replaces.
CMessageTarget* SetMainWnd(CMessageTarget* window);
