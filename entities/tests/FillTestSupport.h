// Fills for the fill tests: closed outlines of straight lines through given corners.
#pragma once

#include "fills/DrawFill.h"
#include "lines/DrawLine.h"

#include <initializer_list>
#include <memory>
#include <vector>

// A fill of straight lines from corner to corner, closed back to the first.
inline std::unique_ptr<CDrawFill> PolygonFill(std::initializer_list<FloatPoint> corners)
{
    const std::vector<FloatPoint> c(corners);
    auto fill = std::make_unique<CDrawFill>();
    for (size_t i = 0; i < c.size(); ++i) {
        const FloatPoint a = c[i], b = c[(i + 1) % c.size()];
        fill->AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    return fill;
}

// The start point of every child, in order.
inline std::vector<FloatPoint> ChildStarts(const CDrawComposite& c)
{
    std::vector<FloatPoint> starts;
    for (int i = 0; i < c.GetChildCount(); ++i)
        starts.push_back({c.GetChild(i)->GetPointX(0), c.GetChild(i)->GetPointY(0)});
    return starts;
}
