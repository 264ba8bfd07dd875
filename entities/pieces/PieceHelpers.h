// Small helpers that the sources of the piece family share: the end points of an entity, distance
// and direction between points.
#pragma once

#include "base/DrawObj.h"
#include "base/FloatPoint.h"

#include <cmath>

inline int LastIndex(const CDrawObj* e)
{
    return e->GetPointCount() > 0 ? e->GetPointCount() - 1 : 0;
}
inline FloatPoint First(const CDrawObj* e)
{
    return {e->GetPointX(0), e->GetPointY(0)};
}
inline FloatPoint Last(const CDrawObj* e)
{
    return {e->GetPointX(LastIndex(e)), e->GetPointY(LastIndex(e))};
}
inline float Dist(FloatPoint a, FloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The direction from one point to another, radians.
inline double Direction(FloatPoint from, FloatPoint to)
{
    return std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x);
}
