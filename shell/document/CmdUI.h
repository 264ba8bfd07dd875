// CCmdUI: what a command's handler says about the menu item or button of the command: enabled or
// not, checked or not. The main frame asks the windows along the command route before it shows a
// menu and while the program is idle; a command that no window handles is disabled.
#pragma once

class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}

    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(int check = 1) { m_nCheck = check; }

    unsigned m_nID;
    bool m_bEnabled = true;
    int m_nCheck = -1; // -1: the handler sets no check mark
};
