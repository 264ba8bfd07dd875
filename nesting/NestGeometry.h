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

// How the closed segments ab and cd meet: 0 not at all (or at least no orientation is zero), 1 they
// cross at a single point inside both, 2 possibly touching (an end on the other segment, or lying
// along each other): some orientation is exactly zero.
inline int SegmentsMeet(SPoint a, SPoint b, SPoint c, SPoint d)
{
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d);
    const double o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0)
        return 2;
    return ((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) ? 1 : 0;
}

// True when p lies inside the outline moved by (dx, dy) and not on its boundary.
bool PointStrictlyInOutline(SPoint p, const COutline& outline, double dx = 0.0, double dy = 0.0);

// Even-odd point-in-polygon test, with the outline moved by (dx, dy).
bool PointInOutline(SPoint p, const COutline& outline, double dx = 0.0, double dy = 0.0);

// Distance from p to the segment ab, and its square.
double SegmentDistance(SPoint p, SPoint a, SPoint b);
inline double SegmentDistance2(SPoint p, SPoint a, SPoint b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double wx = p.x - a.x, wy = p.y - a.y;
    const double dot = wx * vx + wy * vy;
    if (dot <= 0)
        return wx * wx + wy * wy;
    const double len2 = vx * vx + vy * vy;
    if (dot >= len2)
        return (p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y);
    const double cross = wx * vy - wy * vx;
    return cross * cross / len2;
}

} // namespace nest
