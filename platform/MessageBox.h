// Message boxes. Every question the programs put to the user goes through ShowMessageBox, so a
// test installs a handler that answers in the user's place and no test waits for a person.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    // The second button is the default one (Enter presses it); without, the first.
    MB_DEFBUTTON2 = 0x100,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    std::string text;    // UTF-8
    std::string caption; // UTF-8; empty: the program's name
    unsigned type = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows a message box with a UTF-8 text and answers the button pressed (IDOK, IDYES …).
int ShowMessageBox(const std::string& text, unsigned type = MB_OK, const std::string& caption = {});

// Shows a message box that needs no answer on the user-interface thread: at once when called
// there (or when no application runs), otherwise queued to that thread without waiting, so that
// code running in any thread can report through it.
void PostMessageBox(const std::string& text, unsigned type = MB_OK, const std::string& caption = {});

// Replaces the handler that answers message boxes and answers the old one; an empty handler
// restores the default (a dialog when a window system runs, otherwise a line on stderr and the
// default button's answer).
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// For tests: answers every message box with a fixed reply and keeps what was asked, for as long
// as it lives.
class CMessageBoxCapture {
public:
    explicit CMessageBoxCapture(int reply = IDOK);
    ~CMessageBoxCapture();
    CMessageBoxCapture(const CMessageBoxCapture&) = delete;
    CMessageBoxCapture& operator=(const CMessageBoxCapture&) = delete;

    std::vector<MessageBoxRequest> m_requests;
    int m_nReply;

private:
    MessageBoxHandler m_previous;
};
