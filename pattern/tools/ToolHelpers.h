// Small helpers that the pattern view's tool families share.
#pragma once

#include "base/FloatPoint.h"

#include <cstring>

namespace toolhelpers {

// The document's index array keeps a tool's floats as their raw 32 bits.
inline void StoreFloat(int* slot, float value)
{
    std::memcpy(slot, &value, sizeof value);
}
inline float LoadFloat(const int* slot)
{
    float value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}
inline void StoreFloat(int* entries, int i, float value)
{
    StoreFloat(entries + i, value);
}
inline float LoadFloat(const int* entries, int i)
{
    return LoadFloat(entries + i);
}

// The foot of (qx, qy) on the line a·x + b·y + c = 0 (a² + b² = 1).
inline FloatPoint FootOn(float a, float b, float c, float qx, float qy)
{
    const float along = b * qx - a * qy;
    return {b * along - a * c, -a * along - b * c};
}

} // namespace toolhelpers
