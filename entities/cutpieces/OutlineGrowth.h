// A closed outline grown outward by a box: the boundary of every point that lies within halfX
// along x and halfY along y of the area the outline encloses (the outline's sum with the box
// [-halfX, halfX] x [-halfY, halfY]). Two outlines grown so, by half a spacing each, share no
// point exactly when no two of their points come closer than the spacing along x and along y at
// once: along every edge, sloped, concave or near the centre alike.
#pragma once

#include "Gdi.h"

#include <cstddef>
#include <vector>

// The grown outline, on the same integer grid, closed (its last point is its first) and traced
// counter-clockwise (y up) from its lowest point, corners only; pockets the growth closes off are
// filled. The outline is given closed or open, in either direction; one that crosses or touches
// itself (a figure eight, a spike out and back along one line) grows around all it encloses and
// every point of it. Empty when there is nothing to grow: no growth asked for, fewer than three
// distinct points, all its points on one line, or coordinates beyond the region grid's range
// (every outline within it is grown with exact arithmetic). An outline too detailed to grow in
// reasonable time gives its grown bounding box, decided up front on counts: over 20,000 points, more
// pairs of its grown edges lying close than a fixed bound (counted before any is tested), or more
// crossings among them than another (counted before any is kept). Only a damaged piece comes near
// the bounds: a simple outline, spikes aside, is grown along its outer side only.
struct OutlineGrowthWork;
std::vector<CPoint> GrowOutlineByBox(const std::vector<CPoint>& outline, int halfX, int halfY,
                                     OutlineGrowthWork* work = nullptr);

// What a growth took, where its caller asks: the pairs of segments whose boxes meet (counted before
// any is tested; past the bound where the counting stopped), the pairs tested for a meeting, the
// points the segments are split at, and whether the grown bounding box was taken.
struct OutlineGrowthWork {
    long long pairs = 0, tested = 0;
    std::size_t splits = 0;
    bool tookBox = false;
};
