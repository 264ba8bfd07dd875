#include "Rgn.h"

#include <cstddef>

bool CRgn::CreatePolygonRgn(const CPoint* points, int count, int fillMode)
{
    if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING) || !m_polygons.empty())
        return false;
    m_polygons.emplace_back(points, points + count);
    m_nFillMode = fillMode;
    return true;
}

bool CRgn::DeleteObject()
{
    if (m_polygons.empty())
        return false;
    m_polygons.clear();
    return true;
}

bool CRgn::PtInRegion(int x, int y) const
{
    // A ray from the pixel centre towards +x. Edges are taken half-open in y so that a vertex on
    // the ray counts once; the centre never lies on an integer edge, so no edge passes through it.
    const double px = x + 0.5;
    const double py = y + 0.5;
    int crossings = 0;
    int winding = 0;
    for (const auto& poly : m_polygons) {
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const CPoint& a = poly[i];
            const CPoint& b = poly[(i + 1) % n];
            if ((a.y <= py) == (b.y <= py))
                continue;
            const double t = (py - a.y) / static_cast<double>(b.y - a.y);
            const double xCross = a.x + t * (b.x - a.x);
            if (xCross > px) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    return m_nFillMode == ALTERNATE ? (crossings % 2) != 0 : winding != 0;
}
