// The points of an outline element or a seam line as the cut-piece operations trace it: the
// element's polyline 1.0 apart, in the element's own direction, finite points only, ending where the
// element ends (EndedAtItsEnd). Anything that is not line-like gives no points.
#pragma once

#include "base/DrawObj.h"
#include "base/FloatPoint.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace cut_pieces {

// The line-like entity a polyline ends with: a chain's last line-like member (its own last one for
// a chain in it), else the entity itself; null for none.
inline const CDrawObj* LastLineOf(const CDrawObj* e)
{
    const auto* chain = dynamic_cast<const CDrawComposite*>(e);
    if (!chain)
        return e;
    for (int i = chain->GetChildCount(); i-- > 0;)
        if (dynamic_cast<const CDrawLineBase*>(chain->GetChild(i)))
            return LastLineOf(chain->GetChild(i));
    return nullptr;
}

// A curve's or a chain's polyline put to end where it ends. The samples are kept a millimetre apart
// (a curve drawn as an offset, as the seam-allowance tool draws a seam line; a chain's last line), so
// the end is left out where it lies within a millimetre of the sample kept before it, and which
// sample that is turns on the float steps of where the line lies. A curve's last sample then gives
// way to its end (it may lie a little past it); a line's start (a corner) stays and the end follows.
// A line alone keeps the polyline it has: one under a millimetre is one point, and its neighbours
// meet across it.
inline void EndedAtItsEnd(const CDrawObj* e, std::vector<FloatPoint>& path)
{
    // (The type bits first: a line, the most usual element, is passed over without a cast.)
    if (!(e->m_dwType & (DOT_COMPOSITE | DOT_CURVE)) ||
        (!dynamic_cast<const CDrawComposite*>(e) && !dynamic_cast<const CDrawCurve*>(e)))
        return;
    const CDrawObj* last = LastLineOf(e);
    FloatPoint end;
    if (const auto* curve = dynamic_cast<const CDrawCurve*>(last); curve && curve->GetPointCount() >= 2)
        end = curve->GetShownNode(curve->GetPointCount() - 1);
    else if (dynamic_cast<const CDrawLine*>(last))
        end = {last->GetPointX(1), last->GetPointY(1)};
    else
        return;
    if (path.empty() || !std::isfinite(end.x) || !std::isfinite(end.y) ||
        (end.x == path.back().x && end.y == path.back().y))
        return;
    const FloatPoint before = path.back();
    const double gap = std::hypot(static_cast<double>(end.x) - before.x, static_cast<double>(end.y) - before.y);
    if (dynamic_cast<const CDrawCurve*>(last) && path.size() >= 2 && gap < 1.0)
        path.back() = end;
    else
        path.push_back(end);
}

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
    EndedAtItsEnd(e, path);
    return path;
}

} // namespace cut_pieces
