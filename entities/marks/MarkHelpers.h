// Small helpers of the mark family that sources of several families use. A source includes this
// header rather than keeping a copy of its own.
#pragma once

#include "base/BaseHelpers.h"

#include <cmath>

// A barb runs 4.33 mm back along the shaft and 2.5 mm across it: 5 mm at 30 degrees.
inline constexpr float kAlong = 4.33f;
inline constexpr float kAcross = 2.5f;

// The length of a tick across a line, 5 units.
inline constexpr float kTickLength = 5.0f;

// An angle brought into [-pi, pi]; large angles (from a record) are first brought near the range
// (NearTurns), so the steps stay few. A non-finite angle is returned as it is.
inline float IntoHalfTurns(float a)
{
    if (!std::isfinite(a))
        return a;
    a = NearTurns(a);
    while (a < -kPi)
        a += kTwoPi;
    while (a > kPi)
        a -= kTwoPi;
    return a;
}
