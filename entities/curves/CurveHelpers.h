// Small helpers that the sources of the curve family share.
#pragma once

#include "Numeric.h"

#include <algorithm>
#include <cmath>

// Whether v is too small to change 1.0 when added to it.
inline bool IsNegligible(double v)
{
    return v + 1.0 == 1.0;
}

inline bool Finite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The number of steps a curve segment of this length is cut into when `asked` are wanted: steps of
// at least 1.0 where the length allows, at most `asked`, made up to the next even count above.
inline int SegmentStepCount(double length, int asked)
{
    asked = std::max(asked, 1);
    double step = length / asked;
    if (step < 1.0)
        step = 1.0;
    const int n = std::clamp(TruncToInt(length / step), 0, asked);
    return 2 * ((n + 2) / 2);
}
