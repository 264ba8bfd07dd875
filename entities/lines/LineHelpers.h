// Small helpers of the line family that sources of several families use. A source includes this
// header rather than keeping a copy of its own.
#pragma once

#include "base/BaseHelpers.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

#include <cfloat>
#include <cmath>

// The entity as a line of any kind (null when it is none).
inline CDrawLineBase* AsLine(CDrawObj* e)
{
    return dynamic_cast<CDrawLineBase*>(e);
}
inline const CDrawLineBase* AsLine(const CDrawObj* e)
{
    return dynamic_cast<const CDrawLineBase*>(e);
}

// The entity as a straight line, by its kind (null when it is none).
inline const CDrawLine* AsDrawLine(const CDrawObj* other)
{
    return other != nullptr && (other->m_dwType & DOT_LINE) ? dynamic_cast<const CDrawLine*>(other) : nullptr;
}

// The length of the tangent lines that the lines and arcs give out.
inline constexpr double kTangentLength = 10000.0;

// How far p lies from the line's drawn course (its polyline in steps of 0.5); FLT_MAX when it has
// no course.
inline float DistanceFromCourse(const CDrawLineBase& line, FloatPoint p)
{
    CPointList pts;
    line.CollectPoints(0.5f, &pts, 0);
    float best = FLT_MAX;
    for (int i = 0; i < pts.GetSize(); ++i) {
        const FloatPoint a = pts[i];
        const FloatPoint b = i + 1 < pts.GetSize() ? pts[i + 1] : a;
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len2 = dx * dx + dy * dy;
        float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        best = std::fmin(best, Dist(p.x, p.y, a.x + t * dx, a.y + t * dy));
    }
    return best;
}
