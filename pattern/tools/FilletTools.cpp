// The pattern view's corner fillet tool, 加圆角 (33163).
//
// Two crossing line-like entities are picked (free ones or members of a pattern piece), each near
// the arm of the corner that gets the fillet. Their bisector through the crossing is chosen
// between the two picks; then, as the mouse moves, the fillet's centre slides along it (the foot
// of the pointer on it) and the arc, tangent to both entities with the radius of the centre's
// distance from the first, follows. A click adds the arc as a new free entity (one undo step);
// the picked entities stay as they were.
//
// The pick stack holds, bottom to top, the bisector line (from the corner to the centre), the
// arc, and the radius lines to the second and to the first entity; the index array holds the
// bisector's equation a·x + b·y + c = 0 as float bits. All four stay on the screen in XOR between
// the moves.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "arcs/DrawArc.h"
#include "arcs/FilletArc.h"
#include "base/DrawObj.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>

namespace fillettools {
namespace {

// Any line-like entity, free or a member of a pattern piece.
constexpr uint32_t kFilletPickMask = DOT_PIECE | DOT_LINEBASE;
constexpr unsigned kTypedValueBit = 0x800000;

// The four entries of the pick stack from step 2 on, popped (all null when the stack does not
// hold them: nothing is popped then).
struct FilletPicks {
    std::unique_ptr<CDrawLine> bisector;
    std::unique_ptr<CDrawArc> arc;
    std::unique_ptr<CDrawLine> toSecond; // from the centre to the foot on the second entity
    std::unique_ptr<CDrawLine> toFirst;  // the top entry
};

FilletPicks PopFilletPicks(CDesignDoc* doc, unsigned command)
{
    FilletPicks picks;
    const int n = doc->GetPickedCount();
    if (n < 4 || !dynamic_cast<CDrawLine*>(doc->GetPickedAt(n - 1)) ||
        !dynamic_cast<CDrawLine*>(doc->GetPickedAt(n - 2)) || !dynamic_cast<CDrawArc*>(doc->GetPickedAt(n - 3)) ||
        !dynamic_cast<CDrawLine*>(doc->GetPickedAt(n - 4)))
        return picks;
    picks.toFirst.reset(static_cast<CDrawLine*>(doc->PopPicked(command)));
    picks.toSecond.reset(static_cast<CDrawLine*>(doc->PopPicked(command)));
    picks.arc.reset(static_cast<CDrawArc*>(doc->PopPicked(command)));
    picks.bisector.reset(static_cast<CDrawLine*>(doc->PopPicked(command)));
    return picks;
}

// Pushes the four back in their order; the stack owns them again.
void PushFilletPicks(CDesignDoc* doc, unsigned command, FilletPicks& picks)
{
    doc->PushPicked(picks.bisector.release(), command);
    doc->PushPicked(picks.arc.release(), command);
    doc->PushPicked(picks.toSecond.release(), command);
    doc->PushPicked(picks.toFirst.release(), command);
}

// The direction from (x0, y0) to (x, y), radians.
float FilletDirection(float x0, float y0, float x, float y)
{
    return std::atan2(y - y0, x - x0);
}

} // namespace
} // namespace fillettools

namespace fil = fillettools;

void CDesignView::OnEditFillet()
{
    ActivateTool(kFilletCommand);
}

void CDesignView::ToolFillet(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kFilletCommand);
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;

    if (step == 0) {
        CDrawObj* first = HitLineAt(x, y, fil::kFilletPickMask);
        if (!first)
            return;
        MarkPickedEntity(first);
        SnapMarkerShown = 0;
        doc->AddToSelection(&first, 1, true, false);
        doc->PushPicked(new CDrawPoint(x, y), kFilletCommand);
        SetToolStep(kFilletCommand, 1);
        return;
    }

    if (step == 1) {
        // The first entity is marked picked, so the hit test passes it over; a member of a pattern
        // piece is found through its piece, which is not marked, so the same edge is refused here.
        CDrawObj* second = HitLineAt(x, y, fil::kFilletPickMask);
        CDrawObj* first = doc->GetSelectionCount() > 0 ? doc->GetSelectedAt(0) : nullptr;
        if (!second || !first || second == first)
            return;
        doc->AddToSelection(&second, 1, true, false);
        MarkPickedEntity(second);
        SnapMarkerShown = 0;
        std::unique_ptr<CDrawObj> firstPick(doc->PopPicked(kFilletCommand));
        auto* p1 = dynamic_cast<CDrawPoint*>(firstPick.get());
        CDrawComposite candidates;
        if (!p1 || !static_cast<CDrawLineBase*>(second)->GetAngleBisector(first, &candidates) ||
            candidates.GetChildCount() == 0 || !candidates.GetChild(0)) {
            // The two do not cross: nothing to round.
            EndTool();
            return;
        }
        const CDrawObj* bisector = candidates.GetChild(0);
        const float xc = bisector->GetPointX(0), yc = bisector->GetPointY(0);
        const float alpha = static_cast<const CDrawLineBase*>(bisector)->GetAngle(nullptr, nullptr);
        const float theta2 = fil::FilletDirection(xc, yc, x, y);
        const float theta1 = fil::FilletDirection(xc, yc, p1->GetPointX(0), p1->GetPointY(0));
        if (!std::isfinite(alpha) || !std::isfinite(theta1) || !std::isfinite(theta2) || !doc->AllocIndexArray(3)) {
            EndTool();
            return;
        }
        const float beta = toolhelpers::BisectorBetweenPicks(alpha, theta1, theta2);
        doc->PushPicked(new CDrawLine(xc, yc, xc, yc), kFilletCommand);
        toolhelpers::StoreDirection(doc->GetIndexArray(), beta, xc, yc);
        doc->PushPicked(new CDrawArc, kFilletCommand);
        doc->PushPicked(new CDrawLine(x, y, x, y), kFilletCommand);
        doc->PushPicked(new CDrawLine(x, y, x, y), kFilletCommand);
        SetToolStep(kFilletCommand, 2);
        SetToolCursor(2, 0);
        return;
    }

    fil::FilletPicks picks = fil::PopFilletPicks(doc, kFilletCommand);
    if (!picks.arc)
        return;
    // The arc is added once a move has shaped it: before that it is empty, and a click waits.
    const bool typed = (kind & fil::kTypedValueBit) != 0;
    if (!typed && !(picks.arc->m_dwState & DOS_VALID)) {
        fil::PushFilletPicks(doc, kFilletCommand, picks);
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(picks.bisector.get());
    }
    // A typed value ends the fillet without adding it.
    if (!typed && doc->AddObject(picks.arc.get()))
        (void)picks.arc.release();
    RestartTool();
}

void CDesignView::PreviewFillet(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int* entries = doc->GetIndexArray();
    if (doc->GetStep(kFilletCommand) < 2 || !entries || doc->GetIndexCount() < 3 || !std::isfinite(x) ||
        !std::isfinite(y) || doc->GetSelectionCount() < 2)
        return;
    auto* first = dynamic_cast<CDrawLineBase*>(doc->GetSelectedAt(0));
    auto* second = dynamic_cast<CDrawLineBase*>(doc->GetSelectedAt(1));
    fil::FilletPicks picks = fil::PopFilletPicks(doc, kFilletCommand);
    if (!picks.arc)
        return;
    if (!first || !second) {
        fil::PushFilletPicks(doc, kFilletCommand, picks);
        return;
    }
    const float a = toolhelpers::LoadFloat(entries, 0), b = toolhelpers::LoadFloat(entries, 1),
                c = toolhelpers::LoadFloat(entries, 2);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(picks.bisector.get());
        const FloatPoint centre = toolhelpers::FootOn(a, b, c, x, y);
        const FloatPoint corner{picks.bisector->GetPointX(0), picks.bisector->GetPointY(0)};
        picks.bisector->SetPoint(1, centre.x, centre.y);
        // The arc and the radius lines are on the screen once a move has shaped the arc.
        const bool shown = (picks.arc->m_dwState & DOS_VALID) != 0;
        if (shown) {
            xorDrawing.Draw(picks.arc.get());
            xorDrawing.Draw(picks.toFirst.get());
            xorDrawing.Draw(picks.toSecond.get());
        }
        FilletArcShape shape;
        if (!ShapeFilletArc(*first, *second, corner, centre, picks.arc.get(), &shape)) {
            // No perpendicular from the centre: the arc stays as it was and is drawn again.
            if (shown) {
                xorDrawing.Draw(picks.toSecond.get());
                xorDrawing.Draw(picks.toFirst.get());
                xorDrawing.Draw(picks.arc.get());
            }
            xorDrawing.Draw(picks.bisector.get());
            fil::PushFilletPicks(doc, kFilletCommand, picks);
            return;
        }
        picks.toFirst->SetPoint(0, centre.x, centre.y);
        picks.toFirst->SetPoint(1, shape.foot1.x, shape.foot1.y);
        picks.toSecond->SetPoint(0, centre.x, centre.y);
        picks.toSecond->SetPoint(1, shape.foot2.x, shape.foot2.y);
        if (picks.arc->m_dwState & DOS_VALID) {
            xorDrawing.Draw(picks.toFirst.get());
            xorDrawing.Draw(picks.toSecond.get());
            xorDrawing.Draw(picks.arc.get());
        }
        PostShownValue(shape.radius);
        xorDrawing.Draw(picks.bisector.get());
    }
    fil::PushFilletPicks(doc, kFilletCommand, picks);
}
