// Plain plane geometry for the lay engine: points, boxes, outlines and the few exact predicates the
// engine needs. Outlines are closed implicitly (the last point is not repeated).
#pragma once

#include <cmath>
#include <vector>

namespace nest {

struct SPoint {
    double x = 0.0;
    double y = 0.0;
};

struct SBox {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
    // True when the interiors of the two boxes meet (boxes that only touch do not).
    bool Overlaps(const SBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

using COutline = std::vector<SPoint>;

// Signed area: positive for a counter-clockwise outline.
double SignedArea(const COutline& outline);
SBox BoundingBox(const COutline& outline);

// The outline of a copy as it lies: mirrored (x -> -x) when flipped, then turned counter-clockwise by
// `degrees` about the outline's own origin. Multiples of 90 degrees turn exactly.
COutline TurnOutline(const COutline& outline, double degrees, bool flipped);

// Cross product of (b - a) and (c - a): positive when c lies left of the line a->b.
inline double Orient(SPoint a, SPoint b, SPoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when the closed segments ab and cd share at least one point (touching counts).
bool SegmentsMeet(SPoint a, SPoint b, SPoint c, SPoint d);

// Even-odd point-in-polygon test, with the outline moved by (dx, dy).
bool PointInOutline(SPoint p, const COutline& outline, double dx = 0.0, double dy = 0.0);

// Distance from p to the segment ab.
double SegmentDistance(SPoint p, SPoint a, SPoint b);

} // namespace nest
