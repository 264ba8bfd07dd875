// A closed outline grown outward by a box: the boundary of every point that lies within halfX
// along x and halfY along y of the area the outline encloses (the outline's sum with the box
// [-halfX, halfX] x [-halfY, halfY]). Two outlines grown so, by half a spacing each, share no
// point exactly when no two of their points come closer than the spacing along x and along y at
// once: along every edge, sloped, concave or near the centre alike.
#pragma once

#include "Gdi.h"

#include <vector>

// The grown outline, on the same integer grid, closed (its last point is its first) and traced
// counter-clockwise (y up) from its lowest point, corners only; pockets the growth closes off are
// filled. The outline is given closed or open, in either direction; one that crosses itself grows
// around all it encloses. Empty when there is nothing to grow: no
// growth asked for, fewer than three distinct points, no area, or coordinates beyond the region
// grid's range. An outline too detailed to grow in reasonable time (a damaged piece) gives its
// grown bounding box.
std::vector<CPoint> GrowOutlineByBox(const std::vector<CPoint>& outline, int halfX, int halfY);
