// CRgn: a region of the plane made of integer polygons with the window system's fill rules.
// Alternate fill covers a point crossed an odd number of times by a ray from it; winding fill
// covers a point around which the outlines turn a non-zero number of times. A point (x, y)
// stands for the pixel whose centre is (x + 0.5, y + 0.5), so a region covers the pixels on its
// left and top edges and not those on its right and bottom edges, as the window system's do.
#pragma once

#include "Gdi.h"

#include <vector>

enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

class CRgn {
public:
    CRgn() = default;

    // Makes the region of one polygon (closed from its last point back to its first). False,
    // nothing made, for fewer than three points, an unknown fill mode, or a region that already
    // holds polygons (delete it first).
    bool CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // Empties the region; false when it held nothing.
    bool DeleteObject();

    bool IsEmpty() const { return m_polygons.empty(); }
    // Whether the region covers the pixel (x, y) by its fill rule.
    bool PtInRegion(int x, int y) const;

    int GetFillMode() const { return m_nFillMode; }
    const std::vector<std::vector<CPoint>>& GetPolygons() const { return m_polygons; }

private:
    std::vector<std::vector<CPoint>> m_polygons;
    int m_nFillMode = ALTERNATE;
};
