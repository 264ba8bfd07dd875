// Conversions from floating point to integers. The drawing and plotting code truncates model
// coordinates toward zero; far-away values (guide rays, FLT_MAX sentinels) would overflow an int,
// which C++ leaves undefined, so every such conversion goes through TruncToInt, which clamps.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

inline int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

// A 64-bit integer held to the int range.
inline int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
