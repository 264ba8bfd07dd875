// Small helpers that the sources of the curve family share.
#pragma once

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
