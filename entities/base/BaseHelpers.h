// Small helpers that sources of more than one family use: the turn constants, distances, the
// points of an entity, the finiteness checks. A source includes this header rather than keeping a
// copy of its own (the sources of a library are compiled in batches, so a helper defined in two
// sources would be defined twice).
#pragma once

#include "File.h"
#include "base/DrawObj.h"
#include "base/FloatPoint.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr double kPiDouble = 3.14159265358979323846;

// The distance between two points, in double.
inline double PointDistance(FloatPoint a, FloatPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The distance between two points, worked out in double and rounded to float.
inline float RoundedDistance(FloatPoint a, FloatPoint b)
{
    return static_cast<float>(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

// The distance between (x0, y0) and (x1, y1), in float.
inline float Dist(float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    return std::sqrt(dx * dx + dy * dy);
}

// The distance between two points, in float.
inline float PointDist(FloatPoint a, FloatPoint b)
{
    return Dist(a.x, a.y, b.x, b.y);
}

// The distance between (x0, y0) and (x1, y1), in double.
inline double Distance(double x0, double y0, double x1, double y1)
{
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

inline FloatPoint Mid(FloatPoint a, FloatPoint b)
{
    return {0.5f * (a.x + b.x), 0.5f * (a.y + b.y)};
}

// An angle (radians) that lies more than 32 turns from zero, as only a stored or typed value can,
// brought within half a turn of zero by std::remainder at once; a nearer angle, or one that is not
// finite, is returned as it is. A loop that then steps the angle into a range by whole or half
// turns takes a few steps at most (a float far out is not even changed by adding a turn).
inline float NearTurns(float a)
{
    if (std::isfinite(a) && std::fabs(a) > 64.0f * kPi)
        a = static_cast<float>(std::remainder(static_cast<double>(a), 2.0 * static_cast<double>(kPi)));
    return a;
}

inline double ClampedAcos(double v)
{
    return std::acos(std::clamp(v, -1.0, 1.0));
}

inline bool IsFinite(float v)
{
    return std::isfinite(v);
}
inline bool IsFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

inline bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

inline bool AllFinite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Point i of an entity; the first and the last point (the entity holds at least one).
inline FloatPoint PointOf(const CDrawObj* e, int i)
{
    return {e->GetPointX(i), e->GetPointY(i)};
}
inline FloatPoint FirstPointOf(const CDrawObj* e)
{
    return {e->GetPointX(0), e->GetPointY(0)};
}
inline FloatPoint LastPointOf(const CDrawObj* e)
{
    const int last = e->GetPointCount() - 1;
    return {e->GetPointX(last), e->GetPointY(last)};
}

// Whether the entity is a chain (or carries the chain's kind: fills, regular polygons, multi-lines).
inline bool IsChain(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_POLY);
}

// A string of a record, cut at its first zero.
inline std::string ReadRecordString(CFile* file)
{
    std::string s = file->ReadString();
    const size_t zero = s.find('\0');
    if (zero != std::string::npos)
        s.resize(zero);
    return s;
}
