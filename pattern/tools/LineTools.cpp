// The pattern view's line tools: the straight line (a chain of segments), the parallel line and
// the perpendicular line. Their rubber bands live on the pick stack and are drawn in XOR, so that
// drawing one again takes it from the screen.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace linetools {
namespace {

using toolhelpers::FootOn;
using toolhelpers::KeepChainSegment;
using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

constexpr unsigned kStraightLine = 32776;
constexpr unsigned kParallelLine = 32777;
constexpr unsigned kPerpendicularLine = 32778;

// The kinds' bits: a point is given; the point or number was typed.
constexpr unsigned kGivesPoint = 0x1;
constexpr unsigned kTyped = 0x800000;


// The rubber line on top of the command's pick stack (null when there is none).
CDrawLine* TopLine(CDesignDoc* doc, unsigned command)
{
    return dynamic_cast<CDrawLine*>(doc->TopPicked(command));
}


} // namespace
} // namespace linetools

// ---- Shared by the line tools ----

void CDesignView::SetToolStep(unsigned command, int step)
{
    GetDocument()->SetStep(step, command);
    PostToMainWindow(WM_SHOWPROMPT, command, step);
}

CPoint CDesignView::ClientOf(float x, float y) const
{
    FloatPoint p{x, y};
    CPoint c;
    ModelToClient(&p, 1, &c);
    return c;
}

// ---- 直线 (32776) ----

void CDesignView::ToolStraightLine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(linetools::kStraightLine);
    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            EndTool();
            return;
        }
        // The chain ends: its rubber segment goes from the screen; the tool stays.
        if (CDrawObj* band = doc->PopPicked(linetools::kStraightLine)) {
            CXorDrawing xor_(*this);
            xor_.Draw(band);
            delete band;
        }
        RestartTool();
        return;
    }
    if (!(kind & linetools::kGivesPoint))
        return;
    if (step == 0) {
        doc->PushPicked(new CDrawLine(x, y, x, y), linetools::kStraightLine);
        SetToolStep(linetools::kStraightLine, 1);
        return;
    }
    const bool typed = (kind & linetools::kTyped) != 0;
    if (SnapModes & SNAP_PROJECTION) {
        if (step == 1 && typed) {
            // The length of the projected segment; the line to end on is picked next.
            if (!doc->AllocIndexArray(1))
                return;
            linetools::StoreFloat(doc->GetIndexArray(), x);
            SetToolStep(linetools::kStraightLine, 2);
            return;
        }
        if (step == 2) {
            ProjectStraightSegment(x, y);
            return;
        }
        SnapModes &= ~SNAP_PROJECTION;
        FinishStraightSegment(x, y);
        return;
    }
    if (SnapModes & SNAP_RELATIVE) {
        if (step != 3) {
            // The click fixes the base point (the view keeps it as LastPoint); the end is typed
            // relative to it.
            SetToolStep(linetools::kStraightLine, 3);
            return;
        }
        SnapModes &= ~SNAP_RELATIVE;
        if (typed) {
            if (!doc->AllocIndexArray(2))
                return;
            int* index = doc->GetIndexArray();
            linetools::StoreFloat(index, x);
            linetools::StoreFloat(index + 1, y);
            SetToolStep(linetools::kStraightLine, 4);
            FinishStraightSegment(linetools::LoadFloat(index), linetools::LoadFloat(index + 1));
            return;
        }
        FinishStraightSegment(x, y);
        return;
    }
    FinishStraightSegment(x, y);
}

void CDesignView::FinishStraightSegment(float x, float y)
{
    CDesignDoc* doc = GetDocument();
    CDrawObj* band = doc->PopPicked(linetools::kStraightLine);
    FloatPoint next{x, y};
    if (band) {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        band->SetPoint(1, x, y);
        const CPoint c = ClientOf(x, y);
        ShowLengthLabel(1, c.x, c.y, std::string());
        // A segment whose ends coincide is dropped (and stays off the screen); the chain goes on
        // from the point it had reached, not from the point given, so that it never opens.
        if (band->m_dwState & DOS_VALID)
            xor_.Draw(band);
        next = linetools::KeepChainSegment(*doc, band);
    }
    doc->PushPicked(new CDrawLine(next.x, next.y, next.x, next.y), linetools::kStraightLine);
    SetToolStep(linetools::kStraightLine, 1);
}

void CDesignView::ProjectStraightSegment(float x, float y)
{
    CDesignDoc* doc = GetDocument();
    auto* target = dynamic_cast<CDrawLineBase*>(doc->HitTest(x, y, DOT_LINEBASE, 0, 5.0f / Scale));
    const int* index = doc->GetIndexArray();
    if (!target || !index)
        return;
    CDrawObj* band = doc->PopPicked(linetools::kStraightLine);
    if (!band)
        return;
    {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        CPointList points;
        const float length = linetools::LoadFloat(index);
        target->PointAtLengthFromXY(length, &points, band->GetPointX(0), band->GetPointY(0));
        if (points.IsEmpty()) {
            // No point of that line lies at the length: everything stays, the mode too.
            xor_.Draw(band);
            doc->PushPicked(band, linetools::kStraightLine);
        } else {
            int nearest = 0;
            float best = std::hypot(points[0].x - x, points[0].y - y);
            for (int i = 1; i < points.GetSize(); ++i) {
                const float d = std::hypot(points[i].x - x, points[i].y - y);
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            const FloatPoint end = points[nearest];
            band->SetPoint(1, end.x, end.y);
            const CPoint c = ClientOf(end.x, end.y);
            ShowLengthLabel(1, c.x, c.y, std::string());
            if (band->m_dwState & DOS_VALID)
                xor_.Draw(band);
            const FloatPoint next = linetools::KeepChainSegment(*doc, band);
            doc->PushPicked(new CDrawLine(next.x, next.y, next.x, next.y), linetools::kStraightLine);
            SnapModes &= ~SNAP_PROJECTION;
        }
    }
    SetToolStep(linetools::kStraightLine, 1);
}

void CDesignView::PreviewStraightLine(unsigned, float x, float y)
{
    CDrawLine* band = linetools::TopLine(GetDocument(), linetools::kStraightLine);
    if (!band)
        return;
    CXorDrawing xor_(*this);
    xor_.Draw(band);
    band->SetPoint(1, x, y);
    if (PreciseDrawing) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(band->GetLength(nullptr, false)));
        const CPoint c = ClientOf(x, y);
        ShowLengthLabel(1, c.x, c.y, text);
    }
    xor_.Draw(band);
}

// ---- 平行线 (32777) ----

void CDesignView::ToolParallelLine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(linetools::kParallelLine);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & linetools::kGivesPoint))
        return;
    if (step == 0) {
        CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINE, 0, 5.0f / Scale);
        auto* line = dynamic_cast<CDrawLine*>(hit);
        if (!line)
            return;
        // The marker from the pick point and the rubber parallel show once the cursor leaves
        // the line. The parallel starts on the line itself: the line, drawn once in XOR to show
        // it picked, comes back as the first move takes the parallel from the screen.
        auto* marker = new CDrawLine(x, y, x, y);
        auto* parallel = new CDrawLine(line->GetPointX(0), line->GetPointY(0), line->GetPointX(1), line->GetPointY(1));
        marker->m_dwState |= DOS_HIDDEN;
        doc->PushPicked(marker, linetools::kParallelLine);
        doc->PushPicked(parallel, linetools::kParallelLine);
        {
            CXorDrawing xor_(*this);
            xor_.Draw(hit);
        }
        doc->AddToSelection(&hit, 1, false, false);
        SetToolStep(linetools::kParallelLine, 1);
        SetToolCursor(2, 0);
        return;
    }

    auto* base = doc->GetSelectionCount() > 0 ? dynamic_cast<CDrawLine*>(doc->GetSelectedAt(0)) : nullptr;
    CDrawObj* top = doc->PopPicked(linetools::kParallelLine);
    CDrawObj* marker = doc->PopPicked(linetools::kParallelLine);
    auto* parallel = dynamic_cast<CDrawLine*>(top);
    {
        CXorDrawing xor_(*this);
        xor_.Draw(parallel);
        xor_.Draw(marker);
        delete marker;
        // A typed offset goes along the line's normal (negative: the other way); a point gives
        // the parallel through it, unless it lies within 1 mm of the line.
        bool make = false;
        float offset = 0.0f;
        if (base && parallel) {
            if (kind & linetools::kTyped) {
                offset = x;
                make = true;
            } else {
                const float distance = base->GetDistanceToXY(x, y);
                make = distance > 1.0f;
                offset = static_cast<float>(base->GetSideOfPoint(x, y)) * distance;
            }
        }
        if (make && base->GetParallelLine(offset, parallel)) {
            parallel->m_dwState &= ~(DOS_HIDDEN | DOS_SELECTED | DOS_PICKED);
            xor_.Draw(parallel);
            // A copy of a piece's line is a plain line of the document.
            parallel->m_dwType &= ~(DOT_PIECE | DOT_CUTPIECE);
            if (!doc->AddObject(parallel))
                delete parallel;
        } else
            delete top;
    }
    RestartTool();
}

void CDesignView::PreviewParallelLine(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    auto* base = doc->GetSelectionCount() > 0 ? dynamic_cast<CDrawLine*>(doc->GetSelectedAt(0)) : nullptr;
    if (!base || doc->GetPickedCount() < 2)
        return;
    CDrawObj* top = doc->PopPicked(linetools::kParallelLine);
    auto* parallel = dynamic_cast<CDrawLine*>(top);
    CDrawObj* marker = doc->TopPicked(linetools::kParallelLine);
    if (!parallel || !marker) {
        doc->PushPicked(top, linetools::kParallelLine);
        return;
    }
    float shown = 0.0f;
    {
        CXorDrawing xor_(*this);
        xor_.Draw(parallel);
        xor_.Draw(marker);
        const float distance = base->GetDistanceToXY(x, y);
        if (distance > 1.0f &&
            base->GetParallelLine(static_cast<float>(base->GetSideOfPoint(x, y)) * distance, parallel)) {
            parallel->m_dwState &= ~(DOS_HIDDEN | DOS_SELECTED | DOS_PICKED);
            marker->SetPoint(1, x, y);
            marker->m_dwState &= ~DOS_HIDDEN;
            xor_.Draw(marker);
            xor_.Draw(parallel);
            shown = distance;
        } else {
            // Too close to the line: neither shows until the cursor moves away again.
            parallel->m_dwState |= DOS_HIDDEN;
            marker->m_dwState |= DOS_HIDDEN;
        }
    }
    PostShownValue(shown);
    doc->PushPicked(parallel, linetools::kParallelLine);
}

// ---- 垂线 (32778) ----

void CDesignView::ToolPerpendicularLine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(linetools::kPerpendicularLine);
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!(kind & linetools::kGivesPoint))
        return;
    if (step == 0) {
        auto* base = dynamic_cast<CDrawLineBase*>(doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, 5.0f / Scale));
        if (!base)
            return;
        // The direction of the perpendicular through the pick point; its point 0 to its point 1
        // runs along (-b, a).
        CDrawLine perpendicular;
        float a, b, c;
        if (!base->GetPerpendicularLine(x, y, &perpendicular) || !perpendicular.GetLineEquation(&a, &b, &c))
            return;
        if (!doc->AllocIndexArray(3))
            return;
        int* index = doc->GetIndexArray();
        linetools::StoreFloat(index, a);
        linetools::StoreFloat(index + 1, b);
        linetools::StoreFloat(index + 2, 0.0f);
        {
            // The picked entity is marked by one drawing with the mask-not-pen signal.
            CXorDrawing xor_(*this);
            xor_.DC()->SetROP2(R2_MASKNOTPEN);
            xor_.Draw(base);
        }
        SetToolStep(linetools::kPerpendicularLine, 1);
        SetToolCursor(2, 0);
        return;
    }
    int* index = doc->GetIndexArray();
    if (!index)
        return;
    const float a = linetools::LoadFloat(index), b = linetools::LoadFloat(index + 1);
    if (step == 1) {
        // The start: the stored line now passes through it.
        doc->PushPicked(new CDrawLine(x, y, x, y), linetools::kPerpendicularLine);
        linetools::StoreFloat(doc->GetIndexArray() + 2, -(a * x + b * y));
        SetToolStep(linetools::kPerpendicularLine, 2);
        return;
    }
    CDrawObj* band = doc->PopPicked(linetools::kPerpendicularLine);
    if (!band)
        return;
    {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        const float c = linetools::LoadFloat(index + 2);
        FloatPoint end;
        if (kind & linetools::kTyped) {
            // A typed length along (-b, a); negative goes the other way.
            const float norm = std::sqrt(a * a + b * b);
            end = {band->GetPointX(0) + x * -b / norm, band->GetPointY(0) + x * a / norm};
        } else
            end = linetools::FootOn(a, b, c, x, y);
        band->SetPoint(1, end.x, end.y);
        xor_.Draw(band);
        if (!(band->m_dwState & DOS_VALID) || !doc->AddObject(band))
            delete band;
    }
    RestartTool();
}

void CDesignView::PreviewPerpendicularLine(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(linetools::kPerpendicularLine) != 2)
        return;
    const int* index = doc->GetIndexArray();
    CDrawLine* band = linetools::TopLine(doc, linetools::kPerpendicularLine);
    if (!index || !band)
        return;
    const float a = linetools::LoadFloat(index), b = linetools::LoadFloat(index + 1),
                c = linetools::LoadFloat(index + 2);
    const FloatPoint end = linetools::FootOn(a, b, c, x, y);
    {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        band->SetPoint(1, end.x, end.y);
        xor_.Draw(band);
    }
    // The length, negative when the end lies against the direction (-b, a) from the start, so
    // that typing the number shown gives the segment shown.
    const float sx = band->GetPointX(0), sy = band->GetPointY(0);
    bool against;
    if (std::fabs(b) >= std::fabs(a))
        against = (b < 0 && end.x < sx) || (b > 0 && end.x > sx);
    else
        against = (a > 0 && end.y < sy) || (a < 0 && end.y > sy);
    const float length = std::hypot(end.x - sx, end.y - sy);
    PostShownValue(against ? -length : length);
}
