// The fillet arc of a corner between two line-like entities.
#include "arcs/FilletArc.h"

#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

#include <algorithm>
#include <cmath>

namespace {

// The distance within which a point lies on an entity.
constexpr float kOnEntity = 1.0f;

bool IsFiniteFilletPoint(FloatPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

bool ShapeFilletArc(const CDrawLineBase& first, const CDrawLineBase& second, FloatPoint corner, FloatPoint centre,
                    CDrawArc* arc, FilletArcShape* shape)
{
    if (!arc || !shape || !IsFiniteFilletPoint(corner) || !IsFiniteFilletPoint(centre))
        return false;
    CDrawLine toFirst, toSecond;
    if (!first.GetPerpendicularLine(centre.x, centre.y, &toFirst) ||
        !second.GetPerpendicularLine(centre.x, centre.y, &toSecond))
        return false;
    FilletArcShape found;
    found.foot1 = {toFirst.GetPointX(1), toFirst.GetPointY(1)};
    found.foot2 = {toSecond.GetPointX(1), toSecond.GetPointY(1)};
    const float distance = first.LengthToXY(centre.x, centre.y, 0);
    const float distance2 = second.LengthToXY(centre.x, centre.y, 0);
    if (!IsFiniteFilletPoint(found.foot1) || !IsFiniteFilletPoint(found.foot2) || !std::isfinite(distance) ||
        !std::isfinite(distance2))
        return false;
    found.radius = std::max(distance, kMinFilletRadius);
    // A centre that lies on an entity (within the 1.0 of the entities' own tests) has no fillet:
    // the perpendicular answered there is the normal through the centre, not a foot.
    const bool onFirst = distance < kOnEntity, onSecond = distance2 < kOnEntity;
    if (onFirst)
        found.foot1 = centre;
    if (onSecond)
        found.foot2 = centre;
    if (onFirst || onSecond) {
        *shape = found;
        return true;
    }

    // The arc's middle point: where the circle of the radius about the centre meets the segment
    // from the corner to the centre.
    const CDrawArc circle(centre.x, centre.y, found.radius, 0.0f, CDrawArc::kTwoPi);
    const CDrawLine toCorner(corner.x, corner.y, centre.x, centre.y);
    CPointList crossings;
    if (circle.GetIntersections(&toCorner, &crossings, 0) && !crossings.IsEmpty()) {
        const FloatPoint m = crossings[0];
        // Three points in a row make no arc: the arc is left as it was rather than made invalid.
        CDrawArc trial;
        if (trial.SetArcThroughPoints(found.foot1.x, found.foot1.y, m.x, m.y, found.foot2.x, found.foot2.y))
            found.shaped =
                arc->SetArcThroughPoints(found.foot1.x, found.foot1.y, m.x, m.y, found.foot2.x, found.foot2.y);
    }
    *shape = found;
    return true;
}
