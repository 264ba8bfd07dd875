// Curves for the curve tests: built node by node as the drawing tools build them, through points
// on a circle (closed) and along a straight run.
#pragma once

#include "curves/DrawCurve.h"

#include <cmath>
#include <initializer_list>
#include <memory>

// The curve point at parameter t.
inline FloatPoint CurvePointAt(const CDrawCurve& curve, float t)
{
    CDrawPoint p;
    curve.GetPointAt(t, &p);
    return {p.GetPointX(0), p.GetPointY(0)};
}

// A curve through the points, appended with recompute set, then recomputed (so that two points
// have a spline too).
inline std::unique_ptr<CDrawCurve> CurveThrough(std::initializer_list<FloatPoint> points)
{
    auto curve = std::make_unique<CDrawCurve>();
    for (const FloatPoint& p : points)
        curve->AppendNode(p.x, p.y, 1.0f, true);
    curve->RecomputeSpline();
    return curve;
}

// A closed curve through n points evenly spaced counter-clockwise on the circle about (cx, cy),
// the first point repeated at the end.
inline std::unique_ptr<CDrawCurve> CircleCurve(float cx, float cy, float r, int n)
{
    auto curve = std::make_unique<CDrawCurve>();
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * 3.14159265358979 * (k % n) / n;
        curve->AppendNode(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)), 1.0f, false);
    }
    curve->RecomputeSpline();
    return curve;
}

// The straight run from (0, 0) to (100, 0) through (50, 0).
inline std::unique_ptr<CDrawCurve> StraightRun()
{
    return CurveThrough({{0, 0}, {50, 0}, {100, 0}});
}
