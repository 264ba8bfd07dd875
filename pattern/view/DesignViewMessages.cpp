// The program's window messages at the pattern view: what the command bar types and the
// digitizer reads reach the active tool; prompts and values go to the main window. A number means
// a message only together with its receiver: 0x415 is a typed point here and a line-weight change
// at the main frame.
#include "view/DesignView.h"

#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"

#include <QMetaObject>

#include <cmath>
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
    switch (message) {
    case WM_DIGITIZERDATA: return OnDigitizerData(static_cast<int>(wParam), reinterpret_cast<int32_t*>(lParam));
    case WM_TYPEDRELPOINT: return OnTypedRelPoint(wParam, lParam);
    case WM_TYPEDSNAPVALUE: return OnTypedSnapValue(wParam, lParam);
    case WM_TYPEDPOINT: return OnTypedPoint(wParam, lParam);
    case WM_TYPEDORTHOPOINT: return OnTypedOrthoPoint(wParam, lParam);
    case WM_LINESTYLECHANGED: return OnLineStyleChanged(wParam, lParam);
    default: return 0;
    }
}

namespace {

void ShowBarPrompt(const char* text)
{
    if (CMainFrame* frame = GetMainFrame())
        if (CCommandBar* bar = frame->m_wndCommandBar)
            bar->SetPrompt(text);
}

} // namespace

bool CDesignView::StepAsksForValue() const
{
    // A TAB in the step's prompt says that a value may be typed, not that a point may not: the
    // line and curve tools take relative coordinates at such steps. The tool's row says where a
    // typed number is all the step reads.
    const ToolRow* row = CurrentCommand ? FindToolRow(CurrentCommand) : nullptr;
    const int step = m_pDocument->GetStep(CurrentCommand);
    // While the projection snap is on, a tool past its first point takes a typed number as the
    // projection's distance.
    if (row && step >= 1 && (SnapModes & SNAP_PROJECTION))
        return true;
    return row && step >= 0 && step < 32 && (row->valueSteps >> step) & 1u;
}

void CDesignView::KeepSimilarToolPoint()
{
    // The similar tool keeps its reference point in entries 4 and 5 of the index array; the
    // points of its later steps are typed and measured from it.
    if (CurrentCommand != 32833 || m_pDocument->GetStep(CurrentCommand) <= 0)
        return;
    if (const int* index = m_pDocument->GetIndexArray(); index && m_pDocument->GetIndexCount() >= 6) {
        float keep[2];
        std::memcpy(keep, index + 4, sizeof keep);
        LastPoint = {keep[0], keep[1]};
    }
}

intptr_t CDesignView::OnTypedOrthoPoint(uintptr_t wx, intptr_t ly)
{
    FloatPoint p{FloatOf(wx), FloatOf(static_cast<uintptr_t>(ly))};
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return 0;
    if (IsKeyDown(VK_SHIFT))
        p = Orthogonal(p);
    if (ToolClickHandler)
        (this->*ToolClickHandler)(TOOL_LCLICK, p.x, p.y);
    else
        PickEntity(p.x, p.y, true, 0xFFFFFFFFu, 0);
    LastPoint = p;
    KeepSimilarToolPoint();
    return -1;
}

intptr_t CDesignView::OnTypedRelPoint(uintptr_t wdx, intptr_t ldy)
{
    if (!CurrentCommand)
        return 0;
    const int step = m_pDocument->GetStep(CurrentCommand);
    const bool relativeSnap = (SnapModes & SNAP_RELATIVE) && RelativeBasePending == 0;
    if (!ToolClickHandler)
        return 0;
    if (step == 0 && !relativeSnap) {
        // At a tool's first point there is no last point yet to measure the offset from.
        ShowBarPrompt("相对坐标需要上一点，请先指定第一点");
        return 0;
    }
    const float dx = FloatOf(wdx), dy = FloatOf(static_cast<uintptr_t>(ldy));
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    // A tool takes a typed point and a typed number in one kind: where the step asks for a value,
    // a point would arrive as that value. Where the tool takes an offset's x as its number (a
    // length along the direction it has fixed), the offset gives it.
    if (!relativeSnap && StepAsksForValue()) {
        const ToolRow* row = FindToolRow(CurrentCommand);
        if (!row || step < 0 || step >= 32 || !((row->offsetValueSteps >> step) & 1u)) {
            ShowBarPrompt("此步需输入数值，不能输入坐标点");
            return 0;
        }
        (this->*ToolClickHandler)(TOOL_TYPEDREL, dx, 0.0f);
        return -1;
    }
    const float x = LastPoint.x + dx, y = LastPoint.y + dy;
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0;
    (this->*ToolClickHandler)(TOOL_TYPEDREL, x, y);
    LastPoint = {x, y};
    KeepSimilarToolPoint();
    if (RelativeBasePending == 0 && (SnapModes & SNAP_RELATIVE))
        SnapModes &= ~SNAP_RELATIVE;
    return -1;
}

intptr_t CDesignView::OnTypedSnapValue(uintptr_t wvalue, intptr_t lParam)
{
    float value = FloatOf(wvalue);
    if (!(SnapModes & SNAP_RATIO))
        value *= TypedFactor(m_pDocument ? m_pDocument->m_nUnit : 0);
    if (!std::isfinite(value))
        return 0;
    if (SnapModes & SNAP_FIXEDLENGTH) {
        ShowBarPrompt("(定长线)请选择一条已有线条");
        TypedFixedLength = value;
        return -1;
    }
    if (SnapModes & SNAP_RATIO) {
        ShowBarPrompt("(比率线)请选择一条已有线条");
        TypedRatio = value;
        return -1;
    }
    if (SnapModes & SNAP_PROJECTION)
        ShowBarPrompt("(投影线)请选择一条已有线条");
    const unsigned command = static_cast<unsigned>(lParam) & 0xFFFFu;
    const int step = static_cast<int>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFFu);
    if (!CurrentCommand || command != (CurrentCommand & 0xFFFFu) || m_pDocument->GetStep(CurrentCommand) != step)
        return 0;
    if (ToolClickHandler) {
        const float y = (CurrentCommand == 32866 || CurrentCommand == 32864) ? 999999.0f : 0.0f;
        (this->*ToolClickHandler)(TOOL_TYPEDREL, value, y);
    }
    return -1;
}

intptr_t CDesignView::OnTypedPoint(uintptr_t wx, intptr_t ly)
{
    const float f = TypedFactor(m_pDocument ? m_pDocument->m_nUnit : 0);
    const float x = FloatOf(wx) * f, y = FloatOf(static_cast<uintptr_t>(ly)) * f;
    if (!std::isfinite(x) || !std::isfinite(y) || !ToolClickHandler)
        return 0;
    (this->*ToolClickHandler)(TOOL_TYPEDABS, x, y);
    // The typed point is the last point, as after a click: a relative point typed next is
    // measured from it.
    LastPoint = {x, y};
    KeepSimilarToolPoint();
    return -1;
}

void CDesignView::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // The view is the context of the queued call: when it is gone before the call, Qt drops it.
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { SendMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

void CDesignView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // The timers of the linked seam-matching animation and of the curve-template slide.
    KillTimer(1);
    KillTimer(2);
    // The digitizer's dialog goes while the view is still whole: its reading stops with it.
    if (DigitizerDialog && DigitizerDialog->parent() == this) {
        delete DigitizerDialog;
        DigitizerDialog = nullptr;
    }
    ForgetDigitizerGrading();
}
