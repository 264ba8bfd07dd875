#include "VirtualKeys.h"

#include <QCursor>
#include <QGuiApplication>

unsigned VirtualKeyFromQt(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<unsigned>(qtKey); // Qt's codes are the upper-case characters
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

unsigned MouseKeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    return flags;
}

namespace {

CKeyStateOverride* g_pKeyState = nullptr;

} // namespace

CKeyStateOverride::CKeyStateOverride(Qt::KeyboardModifiers held) : m_held(held), m_pOuter(g_pKeyState)
{
    g_pKeyState = this;
}

CKeyStateOverride::~CKeyStateOverride() { g_pKeyState = m_pOuter; }

short GetKeyState(unsigned vk)
{
    return IsKeyDown(vk) ? static_cast<short>(0x8000) : static_cast<short>(0);
}

bool IsKeyDown(unsigned vk)
{
    const Qt::KeyboardModifiers mods =
        g_pKeyState ? g_pKeyState->m_held : QGuiApplication::keyboardModifiers();
    switch (vk) {
    case VK_SHIFT:
        return mods & Qt::ShiftModifier;
    case VK_CONTROL:
        return mods & Qt::ControlModifier;
    case VK_MENU:
        return mods & Qt::AltModifier;
    default:
        return false;
    }
}

namespace {
CCursorPosOverride* g_pCursorPos = nullptr;
} // namespace

CCursorPosOverride::CCursorPosOverride(QPoint screen) : m_pos(screen), m_pOuter(g_pCursorPos)
{
    g_pCursorPos = this;
}

CCursorPosOverride::~CCursorPosOverride() { g_pCursorPos = m_pOuter; }

QPoint GetCursorPos()
{
    return g_pCursorPos ? g_pCursorPos->m_pos : QCursor::pos();
}
