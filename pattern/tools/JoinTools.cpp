// The pattern view's join tool: 顺连接 (32834) makes two free straight lines meet where their
// infinite lines cross, cutting or lengthening each so that the end clicked near stays.
//
// Between its two steps the first line waits in the selection list, marked picked so that the
// second pick passes it over, and the first click point waits on the pick stack. Both lines are
// replaced by their joined copies as one undo step; the tool ends after one join.
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"

#include <cmath>
#include <memory>

namespace jointools {
namespace {

constexpr unsigned kJoinCommand = 32834;

bool GivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}

using toolhelpers::Finite;

// A free straight line; null for anything else (a piece answered whole, a piece's member).
CDrawLine* AsFreeLine(CDrawObj* e)
{
    if (!e || !(e->m_dwType & DOT_LINE) || (e->m_dwType & DOT_PIECE))
        return nullptr;
    return dynamic_cast<CDrawLine*>(e);
}

double Distance(float ax, float ay, float bx, float by)
{
    return std::hypot(static_cast<double>(ax) - bx, static_cast<double>(ay) - by);
}

// Moves one end of the copy to the crossing (ix, iy). When the crossing lies inside the line the
// end nearer the click (qx, qy) stays (on a tie the start goes); otherwise the end nearer the
// crossing goes there (on a tie the end point). False when the copy refuses the point.
bool JoinEnd(const CDrawObj& line, CDrawObj& copy, float qx, float qy, float ix, float iy)
{
    const float x0 = line.GetPointX(0), y0 = line.GetPointY(0);
    const float x1 = line.GetPointX(1), y1 = line.GetPointY(1);
    const double length = Distance(x0, y0, x1, y1);
    const double d0 = Distance(x0, y0, ix, iy), d1 = Distance(x1, y1, ix, iy);
    int moved;
    if (d0 < length && d1 < length) {
        // The crossing is inside: the far side of the click goes.
        moved = Distance(x0, y0, qx, qy) < Distance(x1, y1, qx, qy) ? 1 : 0;
    } else {
        moved = d0 < d1 ? 0 : 1;
    }
    return copy.SetPoint(moved, ix, iy);
}

// A crossing within this distance (mm) of a line's end is that end.
constexpr double kTouchingEnd = 0.01;

void SnapToTouchingEnd(const CDrawObj& a, const CDrawObj& b, float& ix, float& iy)
{
    for (const CDrawObj* line : {&a, &b})
        for (int i = 0; i < 2; ++i) {
            const float ex = line->GetPointX(i), ey = line->GetPointY(i);
            if (Distance(ex, ey, ix, iy) <= kTouchingEnd) {
                ix = ex;
                iy = ey;
                return;
            }
        }
}

} // namespace
} // namespace jointools

namespace join = jointools;

// ---- 顺连接 (32834) ----

void CDesignView::ToolJoin(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = join::kJoinCommand;
    CDesignDoc* doc = m_pDocument;
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!join::GivesPoint(kind) || !join::Finite(x, y))
        return;
    const int step = doc->GetStep(cmd);
    if (step == 0) {
        CDrawObj* first = join::AsFreeLine(doc->HitTest(x, y, DOT_LINE, 0, 5.0f / Scale));
        if (!first)
            return;
        MarkPickedEntity(first);
        doc->PushPicked(new CDrawPoint(x, y), cmd);
        doc->AddToSelection(&first, 1, true, false);
        SetToolStep(cmd, 1);
        return;
    }
    if (step != 1)
        return;
    // The first line is marked picked, so the hit test passes it over.
    CDrawObj* second = join::AsFreeLine(doc->HitTest(x, y, DOT_LINE, 0, 5.0f / Scale));
    CDrawObj* first = doc->GetSelectionCount() > 0 ? join::AsFreeLine(doc->GetSelectedAt(0)) : nullptr;
    if (!second || !first || second == first)
        return;
    MarkPickedEntity(second);
    std::unique_ptr<CDrawObj> firstPick(doc->PopPicked(cmd));
    if (!firstPick) {
        EndTool();
        return;
    }
    const float px = firstPick->GetPointX(0), py = firstPick->GetPointY(0);

    CPointList crossings;
    static_cast<CDrawLineBase*>(second)->GetIntersections(first, &crossings, 3);
    if (crossings.GetSize() == 0 || !join::Finite(crossings[0].x, crossings[0].y)) {
        // Parallel lines never meet: nothing changes.
        EndTool();
        return;
    }
    float ix = crossings[0].x, iy = crossings[0].y;
    // The crossing is worked out in floats: where one line already ends on the other (a T) it
    // comes out a few micrometres off that end, and the end would count as inside its line. The
    // crossing is that end then, so the touching line stays as it is and the other is cut there.
    join::SnapToTouchingEnd(*first, *second, ix, iy);

    std::unique_ptr<CDrawObj> firstCopy(CloneObject(first));
    std::unique_ptr<CDrawObj> secondCopy(CloneObject(second));
    // A copy that refuses the crossing, or that would shrink to a point, leaves both lines as they
    // are.
    if (!firstCopy || !secondCopy || !join::JoinEnd(*first, *firstCopy, px, py, ix, iy) ||
        !join::JoinEnd(*second, *secondCopy, x, y, ix, iy) || !(firstCopy->m_dwState & DOS_VALID) ||
        !(secondCopy->m_dwState & DOS_VALID)) {
        EndTool();
        return;
    }
    firstCopy->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
    // The first line's mark goes before the step records it, so that undo brings it back as it was.
    doc->ClearSelection();
    CDrawObj* olds[] = {second, first};
    CDrawObj* news[] = {secondCopy.get(), firstCopy.get()};
    if (doc->ReplaceObjects(olds, 2, news, 2)) {
        for (auto* copy : {&secondCopy, &firstCopy})
            if (doc->GetObjectAt((*copy)->m_nIndex) == copy->get())
                (void)copy->release();
    }
    EndTool();
}
