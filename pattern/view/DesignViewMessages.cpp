// The program's window messages at the pattern view: what the command bar types and the
// digitizer reads reach the active tool; prompts and values go to the main window. A number means
// a message only together with its receiver: 0x415 is a typed point here and a line-weight change
// at the main frame.
#include "view/DesignView.h"

#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"

#include <QMetaObject>

#include <cstring>

namespace {

// A float carried in a message parameter as its 32-bit pattern.
float FloatOf(uintptr_t bits)
{
    const uint32_t b = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &b, sizeof value);
    return value;
}

// The factor that turns a value typed in a display unit into millimetres.
float TypedFactor(int unit)
{
    switch (unit) {
    case 1: return 10.0f;
    case 2: return 25.4f;
    case 3: return 33.333f;
    default: return 1.0f;
    }
}

} // namespace

void CDesignView::PostToMainWindow(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // Without a main window the message has no receiver and is dropped.
    if (CMainFrame* frame = GetMainFrame())
        frame->PostMessage(message, wParam, lParam);
}

intptr_t CDesignView::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (m_bDestroyed)
        return 0;
    const float typed = TypedFactor(m_pDocument ? m_pDocument->m_nUnit : 0);
    switch (message) {
    case WM_DIGITIZERDATA:
        OnDigitizerData(static_cast<int>(wParam), reinterpret_cast<int32_t*>(lParam));
        return 0;
    case WM_TYPEDRELPOINT: {
        // A point relative to the last one, in millimetres.
        const float x = LastPoint.x + FloatOf(wParam);
        const float y = LastPoint.y + FloatOf(static_cast<uintptr_t>(lParam));
        if (ToolClickHandler) {
            (this->*ToolClickHandler)(TOOL_TYPEDREL, x, y);
            LastPoint = {x, y};
        }
        return 0;
    }
    case WM_TYPEDSNAPVALUE: {
        // A number typed for a step that has passed since is dropped.
        const unsigned command = static_cast<unsigned>(lParam) & 0xFFFFu;
        const int step = static_cast<int>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFFu);
        if (!ToolClickHandler || command != (CurrentCommand & 0xFFFFu) || !CurrentCommand ||
            m_pDocument->GetStep(CurrentCommand) != step)
            return 0;
        (this->*ToolClickHandler)(TOOL_TYPEDREL, FloatOf(wParam) * typed, 0.0f);
        return 0;
    }
    case WM_TYPEDPOINT: {
        // An absolute point in the display unit.
        const float x = FloatOf(wParam) * typed;
        const float y = FloatOf(static_cast<uintptr_t>(lParam)) * typed;
        if (ToolClickHandler) {
            (this->*ToolClickHandler)(TOOL_TYPEDABS, x, y);
            LastPoint = {x, y};
        }
        return 0;
    }
    case WM_TYPEDORTHOPOINT: {
        // A point typed while the bar expects no value: a click of the tool, or a pick.
        FloatPoint p{FloatOf(wParam), FloatOf(static_cast<uintptr_t>(lParam))};
        if (IsKeyDown(VK_SHIFT))
            p = Orthogonal(p);
        if (ToolClickHandler)
            (this->*ToolClickHandler)(TOOL_LCLICK, p.x, p.y);
        else
            PickEntity(p.x, p.y, true, 0xFFFFFFFFu, 0);
        LastPoint = p;
        return 0;
    }
    default: return 0;
    }
}

void CDesignView::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // The view is the context of the queued call: when it is gone before the call, Qt drops it.
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

void CDesignView::OnDigitizerData(int code, int32_t* reading)
{
    // The digitizer run is not built yet: the reading is taken and dropped.
    ++m_nDigitizerReadings;
    (void)code;
    (void)reading;
}

void CDesignView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // The timers of the linked seam-matching animation and of the curve-template slide.
    KillTimer(1);
    KillTimer(2);
}
