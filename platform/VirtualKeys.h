// Virtual key codes, the mouse-key flags of mouse messages, the dialog codes of WM_GETDLGCODE,
// and the translation of Qt's keys and modifiers into them.
#pragma once

#include <QPoint>
#include <Qt>

enum VirtualKey : unsigned {
    VK_LBUTTON = 0x01,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21, // Page Up
    VK_NEXT = 0x22,  // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};

// The key flags of mouse messages.
enum MouseKeyFlag : unsigned {
    MK_LBUTTON = 0x1,
    MK_RBUTTON = 0x2,
    MK_SHIFT = 0x4,
    MK_CONTROL = 0x8,
    MK_MBUTTON = 0x10,
};

// What a control asks of the dialog manager (WM_GETDLGCODE).
enum DialogCode : unsigned {
    DLGC_WANTARROWS = 0x1,
    DLGC_WANTTAB = 0x2,
    DLGC_WANTALLKEYS = 0x4,
    DLGC_WANTCHARS = 0x80,
};

// The virtual key of a Qt key: letters and digits are their upper-case character, the keys above
// by their code; 0 for a key without one here.
unsigned VirtualKeyFromQt(int qtKey);

// MK_SHIFT and MK_CONTROL of the modifiers, and MK_LBUTTON … of the buttons.
unsigned MouseKeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Whether Shift (VK_SHIFT), Ctrl (VK_CONTROL) or Alt (VK_MENU) is held now, as the last input
// event left them (asked at the call, not taken from the flags of the message being handled).
bool IsKeyDown(unsigned vk);

// While one lives, IsKeyDown answers from the keys it holds instead of the keyboard: tests play a
// person holding Shift or Ctrl. They nest; the newest one answers.
class CKeyStateOverride {
public:
    explicit CKeyStateOverride(Qt::KeyboardModifiers held);
    ~CKeyStateOverride();
    CKeyStateOverride(const CKeyStateOverride&) = delete;
    CKeyStateOverride& operator=(const CKeyStateOverride&) = delete;
    // Changes the keys held while it lives.
    void Set(Qt::KeyboardModifiers held) { m_held = held; }

private:
    friend bool IsKeyDown(unsigned vk);
    Qt::KeyboardModifiers m_held;
    CKeyStateOverride* m_pOuter;
};

// The state of Shift, Ctrl or Alt as the window system reports a key: the high bit (0x8000) set
// while the key is held, 0 otherwise.
short GetKeyState(unsigned vk);

// The pointer's position on the screen, as the window system reports it now.
QPoint GetCursorPos();

// While one lives, GetCursorPos answers its point instead of the window system's: tests place the
// pointer where a person would hold it. They nest; the newest one answers.
class CCursorPosOverride {
public:
    explicit CCursorPosOverride(QPoint screen);
    ~CCursorPosOverride();
    CCursorPosOverride(const CCursorPosOverride&) = delete;
    CCursorPosOverride& operator=(const CCursorPosOverride&) = delete;
    void Set(QPoint screen) { m_pos = screen; }

private:
    friend QPoint GetCursorPos();
    QPoint m_pos;
    CCursorPosOverride* m_pOuter;
};
