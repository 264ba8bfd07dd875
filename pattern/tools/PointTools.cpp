// The pattern view's point tools: 任意点 (32772), 相对点 (32773), 等分点 (32774) and 定长点 (32775).
// None has a preview; each places CDrawPoint entities with the point style of the settings.
//
// 等分点 and 定长点 collect the picked lines as copies in a chain of their own on the pick stack;
// the document's lines are not changed. The picks are put in the selection and marked on the
// screen until the next repaint.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

constexpr unsigned kAnyPointCommand = 32772;
constexpr unsigned kRelativePointCommand = 32773;
constexpr unsigned kEqualDivisionCommand = 32774;
constexpr unsigned kFixedLengthPointCommand = 32775;

// Any line-like entity; a pattern piece is looked into and its member under the point answered.
constexpr uint32_t kPickLineOrPieceMember = 0x80000002u;

bool GivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}
bool IsTyped(unsigned kind)
{
    return (kind & 0x800000u) != 0;
}


bool IsFinitePoint(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

CDrawPoly* AsChain(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr;
}

// The chain of picked lines: the first entry of the pick stack (null when there is none).
CDrawPoly* PickedChain(const CDesignDoc* doc)
{
    return doc->GetPickedCount() > 0 ? AsChain(doc->GetPickedAt(0)) : nullptr;
}

// Adds the points as one undo step (none: no step); the document owns them afterwards.
void AddPointsAsOneStep(CDesignDoc* doc, std::vector<std::unique_ptr<CDrawPoint>>& points)
{
    std::vector<CDrawObj*> objs;
    for (auto& p : points)
        if (p && IsFinitePoint(p->GetPointX(0), p->GetPointY(0)))
            objs.push_back(p.get());
    if (objs.empty() || !doc->AddObjects(objs.data(), static_cast<int>(objs.size())))
        return;
    for (auto& p : points)
        if (p && IsFinitePoint(p->GetPointX(0), p->GetPointY(0)))
            (void)p.release();
}

} // namespace

// ---- Shared by the point tools ----

bool CDesignView::AddPointEntity(float x, float y)
{
    if (!IsFinitePoint(x, y))
        return false;
    auto* point = new CDrawPoint(x, y);
    if (!m_pDocument->AddObject(point)) {
        delete point;
        return false;
    }
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(point);
    return true;
}

CDrawObj* CDesignView::HitLineAt(float x, float y, uint32_t typeMask)
{
    if (!IsFinitePoint(x, y))
        return nullptr;
    CDrawObj* hit = m_pDocument->HitTest(x, y, typeMask, 0, 5.0f / Scale);
    // A piece answered whole (its reference point selected) is no line to measure along.
    if (!hit || !(hit->m_dwType & DOT_LINEBASE) || !dynamic_cast<CDrawLineBase*>(hit))
        return nullptr;
    return hit;
}

void CDesignView::MarkPickedEntity(CDrawObj* e)
{
    CDC* dc = GetDC();
    dc->SetROP2(R2_MASKNOTPEN);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    DrawObject(e, dc, PaintNormal);
    dc->SelectObject(oldBrush);
    ReleaseDC(dc);
    // The drawing went over the snap marker, if one was shown.
    SnapMarkerShown = 0;
}

void CDesignView::StartPickedChain(CDrawObj* hit, unsigned command)
{
    auto chain = std::make_unique<CDrawPoly>();
    if (chain->AddChildCopy(hit) < 0)
        return;
    MarkPickedEntity(hit);
    m_pDocument->AddToSelection(&hit, 1, false, false);
    m_pDocument->PushPicked(chain.release(), command);
}

void CDesignView::AddToPickedChain(CDrawObj* hit)
{
    CDrawPoly* chain = PickedChain(m_pDocument);
    if (!chain)
        return;
    MarkPickedEntity(hit);
    // A line that does not join an end of the chain is refused with a message, and not selected.
    if (chain->AddJoiningCopy(hit) >= 0)
        m_pDocument->AddToSelection(&hit, 1, false, false);
}

// ---- 任意点 ----

void CDesignView::ToolAnyPoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kAnyPointCommand;
    CDesignDoc* doc = m_pDocument;
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!GivesPoint(kind) || !IsFinitePoint(x, y))
        return;
    switch (doc->GetStep(cmd)) {
    case 0:
        if (SnapModes & SNAP_PROJECTION) {
            // The click is the base point; the distance is typed next.
            if (!doc->AllocIndexArray(3))
                return;
            StoreFloat(doc->GetIndexArray(), 0, x);
            StoreFloat(doc->GetIndexArray(), 1, y);
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        } else if (SnapModes & SNAP_RELATIVE) {
            // The click only fixes the base of the typed relative coordinates.
            doc->SetStep(3, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
        } else {
            AddPointEntity(x, y);
            RestartTool();
        }
        return;
    case 1:
        if (IsTyped(kind)) {
            int* entries = doc->GetIndexArray();
            if (!entries)
                return;
            StoreFloat(entries, 2, x);
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        } else {
            // A point instead of the distance cancels the projection input; the snap stays on.
            RestartTool();
        }
        return;
    case 2: {
        const int* entries = doc->GetIndexArray();
        CDrawObj* hit = HitLineAt(x, y, DOT_LINEBASE);
        if (!entries || !hit)
            return;
        const float baseX = LoadFloat(entries, 0), baseY = LoadFloat(entries, 1);
        const float distance = LoadFloat(entries, 2);
        CPointList found;
        static_cast<CDrawLineBase*>(hit)->PointAtLengthFromXY(distance, &found, baseX, baseY);
        // The candidate nearest to the pick; the first of equal distances.
        int best = -1;
        double bestDistance = 0.0;
        for (int i = 0; i < found.GetSize(); ++i) {
            if (!IsFinitePoint(found[i].x, found[i].y))
                continue;
            const double d = std::hypot(static_cast<double>(found[i].x) - x, static_cast<double>(found[i].y) - y);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best < 0)
            return;
        AddPointEntity(found[best].x, found[best].y);
        RestartTool();
        SnapModes &= ~SNAP_PROJECTION;
        return;
    }
    case 3:
        AddPointEntity(x, y);
        SnapModes &= ~SNAP_RELATIVE;
        RestartTool();
        return;
    default:
        return;
    }
}

// ---- 相对点 ----

void CDesignView::ToolRelativePoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kRelativePointCommand;
    CDesignDoc* doc = m_pDocument;
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!GivesPoint(kind) || !IsFinitePoint(x, y))
        return;
    switch (doc->GetStep(cmd)) {
    case 0:
        // The reference point; the view measures typed relative coordinates from this click.
        doc->PushPicked(new CDrawPoint(x, y), cmd);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        return;
    case 1: {
        std::unique_ptr<CDrawObj> reference(doc->PopPicked(cmd));
        AddPointEntity(x, y);
        RestartTool();
        return;
    }
    default:
        return;
    }
}

// ---- 等分点 ----

void CDesignView::ToolEqualDivisionPoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kEqualDivisionCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            EndTool();
        } else if (step == 1) {
            // The picking ends: the start and end points are placed with the small cross.
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
            SetToolCursor(2, 0);
        } else {
            RestartTool();
        }
        return;
    }
    if (!GivesPoint(kind) || !IsFinitePoint(x, y))
        return;
    switch (step) {
    case 0:
        if (CDrawObj* hit = HitLineAt(x, y, kPickLineOrPieceMember)) {
            StartPickedChain(hit, cmd);
            if (!PickedChain(doc))
                return;
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        }
        return;
    case 1:
        if (CDrawObj* hit = HitLineAt(x, y, kPickLineOrPieceMember))
            AddToPickedChain(hit);
        return;
    case 2:
    case 3: {
        // The start (step 2) and the end (step 3) of the stretch: a click on the chain, moved
        // onto it. A click off the chain, or one that cannot be placed on it, changes nothing.
        CDrawPoly* chain = PickedChain(doc);
        if (!chain)
            return;
        float px = x, py = y;
        if (!chain->HitTest(&px, &py, 5.0f / Scale, 0xFFFFFFFFu) || !chain->PlacePointOn(&px, &py) ||
            !IsFinitePoint(px, py))
            return;
        doc->PushPicked(new CDrawPoint(px, py), cmd);
        doc->SetStep(step + 1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, step + 1);
        return;
    }
    case 4: {
        if (!IsTyped(kind))
            return;
        // The count is the number as typed, made whole: truncated in millimetres; in the other
        // units rounded up when its fraction is above one half (a typed 3 in inches comes back as
        // 2.99999…), truncated otherwise.
        const double typed = TypedNumber(x);
        if (!std::isfinite(typed))
            return;
        double whole = std::trunc(typed);
        if (m_pDocument->m_nUnit != 0 && typed - whole > 0.5)
            whole += 1.0;
        // So many points are no division a person asks for: the count is refused and may be
        // typed again.
        if (whole > kMaxDivisionCount)
            return;
        const int count = whole < 2.0 ? 0 : static_cast<int>(whole);
        std::unique_ptr<CDrawObj> end(doc->PopPicked(cmd));
        std::unique_ptr<CDrawObj> start(doc->PopPicked(cmd));
        std::unique_ptr<CDrawObj> chainObj(doc->PopPicked(cmd));
        CDrawPoly* chain = AsChain(chainObj.get());
        auto* a = dynamic_cast<CDrawPoint*>(start.get());
        auto* b = dynamic_cast<CDrawPoint*>(end.get());
        if (chain && a && b && count >= 2) {
            CPointList division;
            chain->DivideBetween(count, &division, a, b);
            std::vector<std::unique_ptr<CDrawPoint>> points;
            for (int i = 0; i < division.GetSize(); ++i)
                points.push_back(std::make_unique<CDrawPoint>(division[i].x, division[i].y));
            AddPointsAsOneStep(doc, points);
        }
        RestartTool();
        return;
    }
    default:
        return;
    }
}

// ---- 定长点 ----

void CDesignView::ToolFixedLengthPoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kFixedLengthPointCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    // The candidates on the pick stack, popped (the last pushed first) and taken from the screen.
    auto popCandidates = [&]() {
        std::vector<std::unique_ptr<CDrawPoint>> candidates;
        const int* entries = doc->GetIndexArray();
        const int count = entries ? entries[0] : 0;
        CXorDrawing xorDrawing(*this);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CDrawObj> top(doc->PopPicked(cmd));
            if (!top)
                break;
            xorDrawing.Draw(top.get());
            if (auto* point = dynamic_cast<CDrawPoint*>(top.get())) {
                (void)top.release();
                candidates.emplace_back(point);
            }
        }
        return candidates;
    };

    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            EndTool();
        } else if (step == 2) {
            // The picking ends: the base point is placed with the small cross.
            doc->SetStep(3, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
            SetToolCursor(2, 0);
        } else {
            RestartTool();
        }
        return;
    }
    if (kind == TOOL_MOVE) {
        // Enter in the view: every candidate becomes a point, as one undo step.
        if (step != 4)
            return;
        // Added in the order in which they were found.
        std::vector<std::unique_ptr<CDrawPoint>> points = popCandidates();
        std::reverse(points.begin(), points.end());
        AddPointsAsOneStep(doc, points);
        RestartTool();
        return;
    }
    if (!GivesPoint(kind) || !IsFinitePoint(x, y))
        return;
    switch (step) {
    case 0:
        // The length is typed; a click changes nothing.
        if (!IsTyped(kind) || !doc->AllocIndexArray(1))
            return;
        StoreFloat(doc->GetIndexArray(), 0, x);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        SetToolCursor(1, 0);
        return;
    case 1:
        if (CDrawObj* hit = HitLineAt(x, y, kPickLineOrPieceMember)) {
            StartPickedChain(hit, cmd);
            if (!PickedChain(doc))
                return;
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        }
        return;
    case 2: {
        CDrawObj* hit = HitLineAt(x, y, kPickLineOrPieceMember);
        CDrawPoly* chain = PickedChain(doc);
        if (!hit || !chain)
            return;
        // A line already in the chain is not taken twice, also when the chain turned it round to
        // join it.
        std::unique_ptr<CDrawObj> turned(CloneObject(hit));
        if (turned)
            turned->ReversePoints();
        for (int i = 0; i < chain->GetChildCount(); ++i)
            if (const CDrawObj* element = chain->GetChild(i);
                element && (element->IsSameAs(hit) || (turned && element->IsSameAs(turned.get()))))
                return;
        AddToPickedChain(hit);
        return;
    }
    case 3: {
        // The base point B: the points of each line of the chain, in chain order, at the length
        // from B.
        const int* entries = doc->GetIndexArray();
        if (!entries)
            return;
        const float length = LoadFloat(entries, 0);
        if (!(length > 0.0f))
            return;
        std::unique_ptr<CDrawObj> chainObj(doc->PopPicked(cmd));
        CDrawPoly* chain = AsChain(chainObj.get());
        CPointList found;
        if (chain) {
            const CDrawPoint base(x, y);
            for (int i = 0; i < chain->GetChildCount(); ++i)
                if (const auto* line = dynamic_cast<const CDrawLineBase*>(chain->GetChild(i)))
                    line->PointsAtDistance(length, &found, &base);
        }
        chainObj.reset();
        std::vector<FloatPoint> candidates;
        for (int i = 0; i < found.GetSize(); ++i)
            if (IsFinitePoint(found[i].x, found[i].y))
                candidates.push_back(found[i]);
        if (candidates.empty()) {
            EndTool();
            return;
        }
        if (candidates.size() == 1) {
            AddPointEntity(candidates[0].x, candidates[0].y);
            EndTool();
            return;
        }
        // Several: each is marked and waits on the pick stack for the choice.
        int* counts = doc->GetIndexArray();
        counts[0] = static_cast<int>(candidates.size());
        CXorDrawing xorDrawing(*this);
        for (const FloatPoint& c : candidates) {
            auto* mark = new CDrawPoint(c.x, c.y);
            xorDrawing.Draw(mark);
            doc->PushPicked(mark, cmd);
        }
        doc->SetStep(4, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 4);
        return;
    }
    case 4: {
        // The candidate nearest to the click; of equal distances the one pushed last.
        std::vector<std::unique_ptr<CDrawPoint>> candidates = popCandidates();
        const CDrawPoint* best = nullptr;
        double bestDistance = 0.0;
        for (const auto& c : candidates) {
            const double d =
                std::hypot(static_cast<double>(c->GetPointX(0)) - x, static_cast<double>(c->GetPointY(0)) - y);
            if (!best || d < bestDistance) {
                best = c.get();
                bestDistance = d;
            }
        }
        if (best)
            AddPointEntity(best->GetPointX(0), best->GetPointY(0));
        RestartTool();
        return;
    }
    default:
        return;
    }
}
