// The points of an outline element or a seam line as the cut-piece operations trace it: the
// element's polyline 1.0 apart, in the element's own direction, finite points only. Anything
// that is not line-like gives no points.
#pragma once

#include "base/DrawObj.h"
#include "base/FloatPoint.h"
#include "base/PointList.h"
#include "lines/DrawLineBase.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace cut_pieces {

inline std::vector<FloatPoint> ElementPoints(const CDrawObj* e)
{
    std::vector<FloatPoint> path;
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    if (!line)
        return path;
    CPointList points;
    line->CollectPoints(1.0f, &points, 0);
    path.reserve(static_cast<size_t>(points.GetSize()));
    for (int i = 0; i < points.GetSize(); ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y))
            path.push_back(points[i]);
    return path;
}

} // namespace cut_pieces
