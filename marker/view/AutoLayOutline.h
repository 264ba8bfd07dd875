// Outlines for the automatic lay.
#pragma once

#include "NestGeometry.h"

// The outline grown outward by `distance` (> 0): one simple outline, counter-clockwise, that holds
// every point within `distance` of the area the outline encloses (by either fill rule: both lobes
// of a figure eight, a part wound twice) and of each of its edges (a spike out and back, the walls
// of a slit), its holes and slits filled. Where a point of the closed path `alsoHeld` (none when
// empty) lies outside that, the path is grown with the outline, and held likewise. Parts that
// would come out apart are joined by their hull. An outline whose growth would take longer than
// about a second (a damaged piece of thousands of teeth or spikes; counted before any of it) is
// grown as the hull of its points, each grown by a square of `distance`. The outline as given when it
// has fewer than three distinct points or a coordinate (of either) that is not a finite number or
// lies beyond the engine's range.
nest::COutline GrowOutline(const nest::COutline& outline, double distance, const nest::COutline& alsoHeld = {});

// An outline with fewer points that holds the piece's and reaches at most `allowance` beyond it,
// and never beyond the box of the outline given (for outlines too detailed for the lay engine);
// simple, as GrowOutline. The outline as given where the simplification would take too long.
nest::COutline SimplifyOutlineOutward(const nest::COutline& outline, double allowance);
