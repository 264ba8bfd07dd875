// The pattern view's arc and circle tools: 三点弧 (32781), 圆规式圆弧 (32782) and 圆 (32784).
//
// Each tool keeps a rubber segment from its first point (the chord of the three-point arc, the
// radius of the compass arc and of the circle) and the arc or circle being made on the pick
// stack, the segment below. Every object on the pick stack is on the screen, drawn once in XOR; a
// change erases it, changes it and draws it again. A finished arc or circle is added with one undo
// record and the tool starts again at step 0.
//
// No arc or circle of a radius that is not above 0 is added: such a record would not be a length
// about a centre. Typed angles are brought within a turn by a remainder, so that no typed number
// makes the angle arithmetic run on, and no angle that is not a finite number is stored.
#include "view/DesignView.h"

#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "lines/DrawLine.h"

#include <QPoint>
#include <QWidget>

#include <cmath>

namespace {

constexpr unsigned kArc3PointCommand = 32781;
constexpr unsigned kArcCompassCommand = 32782;
constexpr unsigned kCircleCommand = 32784;

constexpr float kArcTurn = CDrawArc::kTwoPi;
constexpr float kDegreesToRadians = CDrawArc::kPi / 180.0f;
constexpr float kRadiansToDegrees = 180.0f / CDrawArc::kPi;

// Whether kind carries a typed number in x (a typed value, not a point).
bool ArcToolTypedNumber(unsigned kind)
{
    return (kind & 0x800000u) != 0;
}

// A typed angle (radians) within a turn of 0: its remainder after whole turns. An angle already
// within a turn stays exactly as typed.
float ArcToolReducedAngle(float a)
{
    return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(kArcTurn)));
}

// The end angle of an arc that starts at s (within a turn of 0) for the end direction e: e plus
// whole turns until it is not below s, computed by the remainder so that any angle gives its
// answer at once. A typed end (typed true) a full turn or more beyond s makes a full circle,
// whose end lies one turn after its start; a clicked end gives a sweep of less than a turn.
float ArcToolEndAngle(float s, float e, bool typed)
{
    const double turn = kArcTurn;
    double d = static_cast<double>(e) - s;
    if (typed) {
        if (d < 0.0) {
            d = std::fmod(d, turn);
            if (d < 0.0)
                d += turn;
        }
        if (d >= turn) {
            float full = static_cast<float>(s + turn);
            if (full - s < kArcTurn)
                full = std::nextafter(full, INFINITY);
            return full;
        }
    } else {
        d = std::fmod(d, turn);
        if (d < 0.0)
            d += turn;
        if (d >= turn)
            d = 0.0;
    }
    return static_cast<float>(s + d);
}

// The direction of the segment from its point 0 to its point 1.
float ArcToolDirection(const CDrawObj& segment)
{
    return static_cast<float>(std::atan2(static_cast<double>(segment.GetPointY(1)) - segment.GetPointY(0),
                                         static_cast<double>(segment.GetPointX(1)) - segment.GetPointX(0)));
}

float ArcToolLength(const CDrawObj& segment)
{
    return static_cast<float>(std::hypot(static_cast<double>(segment.GetPointX(1)) - segment.GetPointX(0),
                                         static_cast<double>(segment.GetPointY(1)) - segment.GetPointY(0)));
}

// Whether an arc may go into the document: valid, and about a centre at a radius above 0.
bool ArcToolAddable(const CDrawArc& arc)
{
    return (arc.m_dwState & DOS_VALID) && arc.HasCenter() && arc.GetRadius() > 0.0f;
}

} // namespace

// ---- 三点弧 ----

void CDesignView::ToolArc3Point(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kArc3PointCommand);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & TOOL_LCLICK) || !std::isfinite(x) || !std::isfinite(y))
        return;
    switch (step) {
    case 0: {
        auto* chord = new CDrawLine(x, y, x, y);
        doc->PushPicked(chord, kArc3PointCommand);
        CXorDrawing(*this).Draw(chord);
        doc->SetStep(1, kArc3PointCommand);
        PostToMainWindow(WM_SHOWPROMPT, kArc3PointCommand, 1);
        return;
    }
    case 1: {
        CDrawObj* chord = doc->TopPicked(kArc3PointCommand);
        if (!chord)
            return;
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(chord);
            chord->SetPoint(1, x, y);
            xorDrawing.Draw(chord);
        }
        if (!(chord->m_dwState & DOS_VALID))
            return;
        // Ctrl held now: this point is the end of the arc and the last one the point between.
        const int ctrl = GetKeyState(VK_CONTROL);
        auto* arc = new CDrawArc(chord->GetPointX(0), chord->GetPointY(0), x, y, x, y);
        doc->PushPicked(arc, kArc3PointCommand);
        CXorDrawing(*this).Draw(arc);
        doc->AllocIndexArray(1);
        doc->GetIndexArray()[0] = ctrl;
        doc->SetStep(2, kArc3PointCommand);
        PostToMainWindow(WM_SHOWPROMPT, kArc3PointCommand, 2);
        return;
    }
    case 2: {
        const int* entries = doc->GetIndexArray();
        const bool ctrl = entries && (entries[0] & 0xFF00) != 0;
        auto* arc = dynamic_cast<CDrawArc*>(doc->PopPicked(kArc3PointCommand));
        CDrawObj* chord = doc->PopPicked(kArc3PointCommand);
        {
            CXorDrawing xorDrawing(*this);
            if (arc) {
                xorDrawing.Draw(arc);
                arc->SetPoint(ctrl ? 1 : 2, x, y);
                xorDrawing.Draw(arc);
            }
            xorDrawing.Draw(chord);
        }
        delete chord;
        if (!arc || !ArcToolAddable(*arc) || !doc->AddObject(arc))
            delete arc;
        RestartTool();
        return;
    }
    default:
        return;
    }
}

void CDesignView::PreviewArc3Point(unsigned, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kArc3PointCommand);
    CDrawObj* top = doc->TopPicked(kArc3PointCommand);
    if (!top || (step != 1 && step != 2))
        return;
    int point = 1; // the chord's end
    if (step == 2) {
        const int* entries = doc->GetIndexArray();
        point = entries && (entries[0] & 0xFF00) != 0 ? 1 : 2;
    }
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(top);
    top->SetPoint(point, x, y);
    xorDrawing.Draw(top);
}

// ---- 圆规式圆弧 ----

void CDesignView::ToolArcCompass(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kArcCompassCommand);
    auto setStep = [&](int next) {
        doc->SetStep(next, kArcCompassCommand);
        PostToMainWindow(WM_SHOWPROMPT, kArcCompassCommand, next);
    };
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & TOOL_LCLICK) || !std::isfinite(x) || !std::isfinite(y))
        return;
    const bool typed = ArcToolTypedNumber(kind);

    switch (step) {
    case 0: {
        auto* segment = new CDrawLine(x, y, x, y);
        doc->PushPicked(segment, kArcCompassCommand);
        CXorDrawing(*this).Draw(segment);
        setStep(1);
        return;
    }
    case 1: {
        CDrawObj* segment = doc->TopPicked(kArcCompassCommand);
        if (!segment)
            return;
        const float cx = segment->GetPointX(0), cy = segment->GetPointY(0);
        if (typed) {
            // A radius that is not above 0 makes no arc: the step waits for another.
            const float r = x;
            if (!(r > 0.0f))
                return;
            auto* circle = new CDrawArc(cx, cy, r, 0.0f, kArcTurn);
            if (!circle->HasCenter()) {
                delete circle;
                return;
            }
            // The radius segment runs to the mouse cursor.
            const QPoint client = viewport()->mapFromGlobal(GetCursorPos());
            CPoint c(client.x(), client.y());
            FloatPoint m;
            ClientToModel(&c, 1, &m);
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(segment);
            segment->SetPoint(1, m.x, m.y);
            xorDrawing.Draw(segment);
            xorDrawing.Draw(circle);
            doc->PushPicked(circle, kArcCompassCommand);
            setStep(2);
            return;
        }
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(segment);
        segment->SetPoint(1, x, y);
        xorDrawing.Draw(segment);
        if (!(segment->m_dwState & DOS_VALID))
            return;
        const float theta = ArcToolDirection(*segment);
        auto* arc = new CDrawArc(cx, cy, ArcToolLength(*segment), theta, theta);
        xorDrawing.Draw(arc);
        doc->PushPicked(arc, kArcCompassCommand);
        setStep(3);
        return;
    }
    case 2: {
        auto* arc = dynamic_cast<CDrawArc*>(doc->PopPicked(kArcCompassCommand));
        CDrawObj* segment = doc->TopPicked(kArcCompassCommand);
        if (!arc || !segment) {
            delete arc;
            return;
        }
        const float cx = segment->GetPointX(0), cy = segment->GetPointY(0);
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(arc);
        xorDrawing.Draw(segment);
        float start;
        if (typed)
            start = ArcToolReducedAngle(TypedNumber(x) * kDegreesToRadians);
        else {
            segment->SetPoint(1, x, y);
            if (!(segment->m_dwState & DOS_VALID)) {
                xorDrawing.Draw(segment);
                delete arc;
                EndTool();
                return;
            }
            start = ArcToolDirection(*segment);
        }
        xorDrawing.Draw(segment);
        // The typed radius stays; the start has no sweep yet.
        arc->SetArc(cx, cy, arc->GetRadius(), start, start);
        xorDrawing.Draw(arc);
        doc->PushPicked(arc, kArcCompassCommand);
        setStep(3);
        return;
    }
    case 3: {
        auto* arc = dynamic_cast<CDrawArc*>(doc->PopPicked(kArcCompassCommand));
        CDrawObj* segment = doc->PopPicked(kArcCompassCommand);
        if (arc && segment) {
            const float cx = segment->GetPointX(0), cy = segment->GetPointY(0);
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(arc);
            xorDrawing.Draw(segment);
            const float start = arc->m_fStartAngle;
            float end;
            if (typed)
                end = TypedNumber(x) * kDegreesToRadians;
            else
                end = static_cast<float>(std::atan2(static_cast<double>(y) - cy, static_cast<double>(x) - cx));
            arc->SetArc(cx, cy, arc->GetRadius(), start, ArcToolEndAngle(start, end, typed));
            if (ArcToolAddable(*arc) && doc->AddObject(arc)) {
                xorDrawing.Draw(arc);
                arc = nullptr;
            }
        }
        delete arc;
        delete segment;
        RestartTool();
        return;
    }
    default:
        return;
    }
}

void CDesignView::PreviewArcCompass(unsigned, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kArcCompassCommand);
    if (step < 1 || step > 3)
        return;
    CDrawArc* arc = nullptr;
    if (step >= 2) {
        arc = dynamic_cast<CDrawArc*>(doc->PopPicked(kArcCompassCommand));
        if (!arc)
            return;
    }
    CDrawObj* segment = doc->TopPicked(kArcCompassCommand);
    if (!segment) {
        delete arc;
        return;
    }
    float shown = 0.0f;
    {
        CXorDrawing xorDrawing(*this);
        if (step == 3)
            xorDrawing.Draw(arc);
        xorDrawing.Draw(segment);
        segment->SetPoint(1, x, y);
        xorDrawing.Draw(segment);
        if (step == 1) {
            shown = ArcToolLength(*segment);
        } else if (step == 2) {
            // The circle of the typed radius stays; the value is the direction from its start.
            shown = (ArcToolDirection(*segment) - arc->m_fStartAngle) * kRadiansToDegrees;
        } else {
            const float start = arc->m_fStartAngle;
            const float end = ArcToolEndAngle(start, ArcToolDirection(*segment), false);
            arc->SetArc(segment->GetPointX(0), segment->GetPointY(0), arc->GetRadius(), start, end);
            xorDrawing.Draw(arc);
            shown = (end - start) * kRadiansToDegrees;
        }
    }
    if (arc)
        doc->PushPicked(arc, kArcCompassCommand);
    PostShownValue(shown, step == 1);
}

// ---- 圆 ----

void CDesignView::ToolCircle(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kCircleCommand);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & TOOL_LCLICK) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        auto* segment = new CDrawLine(x, y, x, y);
        auto* circle = new CDrawArc(x, y, 0.0f, 0.0f, kArcTurn);
        doc->PushPicked(segment, kCircleCommand);
        doc->PushPicked(circle, kCircleCommand);
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(segment);
        xorDrawing.Draw(circle);
        doc->SetStep(1, kCircleCommand);
        PostToMainWindow(WM_SHOWPROMPT, kCircleCommand, 1);
        return;
    }
    if (step != 1)
        return;
    auto* circle = dynamic_cast<CDrawArc*>(doc->PopPicked(kCircleCommand));
    CDrawObj* segment = doc->PopPicked(kCircleCommand);
    if (circle && segment) {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(segment);
        xorDrawing.Draw(circle);
        const float cx = segment->GetPointX(0), cy = segment->GetPointY(0);
        float r = x;
        if (!ArcToolTypedNumber(kind)) {
            segment->SetPoint(1, x, y);
            r = ArcToolLength(*segment);
        }
        // A circle on its centre, or of a typed radius not above 0, is not added.
        if (circle->SetArc(cx, cy, r, 0.0f, kArcTurn) && ArcToolAddable(*circle) && doc->AddObject(circle)) {
            xorDrawing.Draw(circle);
            circle = nullptr;
        }
    }
    delete circle;
    delete segment;
    RestartTool();
}

void CDesignView::PreviewCircle(unsigned, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kCircleCommand) != 1)
        return;
    auto* circle = dynamic_cast<CDrawArc*>(doc->PopPicked(kCircleCommand));
    CDrawObj* segment = doc->TopPicked(kCircleCommand);
    if (!circle || !segment) {
        delete circle;
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(segment);
        xorDrawing.Draw(circle);
        segment->SetPoint(1, x, y);
        circle->ResizeKeepingMiddle(ArcToolLength(*segment));
        xorDrawing.Draw(segment);
        xorDrawing.Draw(circle);
    }
    doc->PushPicked(circle, kCircleCommand);
    PostShownValue(circle->GetRadius());
}
