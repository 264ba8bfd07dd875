// The fillet arc of a corner: the arc tangent to two crossing line-like entities (straight lines,
// arcs, curves or chains) about a centre on the corner's bisector.
#pragma once

#include "base/FloatPoint.h"

class CDrawArc;
class CDrawLineBase;

// Where the fillet about a centre touches the two entities, and its radius.
struct FilletArcShape {
    FloatPoint foot1; // the foot of the perpendicular from the centre on the first entity
    FloatPoint foot2; // the same on the second entity
    float radius = 0.0f;
    // Whether the arc was reshaped: false, the arc kept as it was, when the circle of the radius
    // about the centre does not meet the segment from the corner to the centre, or when the feet
    // and that point lie in a row.
    bool shaped = false;
};

// The smallest radius a fillet is given: a centre nearer the first entity still finds its arc's
// middle point on a circle of this radius.
inline constexpr float kMinFilletRadius = 2.0f;

// Shapes arc as the fillet of the corner at corner between first and second about centre: the
// radius is the distance from the centre to the first entity (at least kMinFilletRadius); the arc
// runs from the foot on the first entity through the point at the radius from the centre towards
// the corner to the foot on the second. A centre lying on either entity (within 1.0) has no
// fillet: that foot is the centre itself and the arc is left as it was. False, arc and shape
// untouched, when a perpendicular from the centre onto either entity cannot be dropped or a
// coordinate is not a finite number.
bool ShapeFilletArc(const CDrawLineBase& first, const CDrawLineBase& second, FloatPoint corner, FloatPoint centre,
                    CDrawArc* arc, FilletArcShape* shape);
