// CRgn: a region of the integer plane, as the window system's regions are: a set of pixels made
// from polygons (with the alternate or the winding fill rule) or ellipses, combined with others
// (and, or, exclusive or, difference, copy) and asked whether it holds a point.
//
// A point (x, y) stands for the pixel whose centre is (x + 0.5, y + 0.5). A polygon covers the
// pixels whose centres lie inside it by its fill rule: alternate fill covers a centre crossed an
// odd number of times by a ray from it, winding fill one around which the outline turns a
// non-zero number of times. A centre lying exactly on an edge belongs to the side on its right
// (+x), so a region covers the pixels on its left and top edges and not those on its right and
// bottom edges. An ellipse covers the pixels whose centres lie inside or on the ellipse inscribed
// in its bounding box (left and top inclusive, right and bottom exclusive).
//
// Every answer is exact on the integer grid: the pixels are found with integer arithmetic only
// and kept as horizontal bands of disjoint spans (rows with the same spans share a band), so two
// regions built from the same points cover the same pixels on every machine. The result of a
// combination is one of three kinds: empty, a single rectangle, or more than one rectangle.
//
// Coordinates are limited to ±kMaxCoord, and a region to kMaxRows rows and kMaxSpans spans:
// beyond them creation fails (nothing is made), as the window system refuses a region it cannot
// hold. kMaxRows (65,536) is 65 m in the model's millimetres and 6.5 m in the cut piece's tenths,
// far beyond any piece, while a region of a damaged outline stays quick to scan.
#pragma once

#include "Gdi.h"

#include <vector>

enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

// What a combination (or the region's coverage) came to.
enum RegionKind : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// How CombineRgn combines its two sources.
enum RegionCombineMode : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

class CRgn {
public:
    static constexpr int kMaxCoord = (1 << 27) - 1;
    static constexpr int kMaxRows = 1 << 16;
    static constexpr long long kMaxSpans = 1 << 22;

    CRgn() = default;

    // Makes the region of one polygon (closed from its last point back to its first). False,
    // nothing made, for fewer than three points, an unknown fill mode, a coordinate beyond the
    // limit, a region too large to hold, or a region that is already made (delete it first). A
    // polygon without area makes an empty region.
    bool CreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // Whether CreatePolygonRgn would make the region of these points (on a region not yet made),
    // found from the points' range, the rows and the edges' crossings alone, without making it.
    static bool CanCreatePolygonRgn(const CPoint* points, int count, int fillMode);
    // Makes the region of the ellipse inscribed in the box (the corners in any order). A box
    // without width or height makes an empty region. False as for a polygon.
    bool CreateEllipticRgn(int x1, int y1, int x2, int y2);
    // This region becomes a combined with b by mode (b is not used by RGN_COPY); either source may
    // be this region itself. This region need not be made before. Answers the kind of the result,
    // or RGN_ERROR (this region unchanged) when a source is not made, the mode is unknown or the
    // result would be too large.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    // Forgets the region; false when none was made.
    bool DeleteObject();

    // Whether no region has been made (an empty region that was made is not "empty" here: it
    // exists and covers nothing).
    bool IsEmpty() const { return !m_bMade; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION by what the region covers; RGN_ERROR when none
    // was made.
    int GetRegionKind() const;
    // Whether the region covers the pixel (x, y).
    bool PtInRegion(int x, int y) const;
    // The covered pixels as disjoint rectangles (right and bottom exclusive), row band by row
    // band from the top, left to right inside a band.
    std::vector<CRect> GetRects() const;

    // How to paint the region: the polygon it was made from with its fill rule, or (for an
    // ellipse or a combination) its rectangles, as polygons, with the alternate rule.
    int GetFillMode() const { return m_nFillMode; }
    std::vector<std::vector<CPoint>> GetPolygons() const;

private:
    // Rows top … bottom - 1 covered by the same spans: xs holds left0, right0, left1, right1, …
    // (rights exclusive), ascending, no two spans touching.
    struct Band {
        int top = 0;
        int bottom = 0;
        std::vector<int> xs;
    };
    // Appends one row band, merged into the last band when it continues it with the same spans.
    // Rows without spans are left out.
    static void AppendBand(std::vector<Band>& bands, int top, int bottom, const std::vector<int>& xs);
    static long long SpanCount(const std::vector<Band>& bands);
    void Take(std::vector<Band>&& bands, const std::vector<CPoint>* polygon, int fillMode);

    bool m_bMade = false;
    std::vector<Band> m_bands;
    std::vector<CPoint> m_polygon; // the polygon it was made from; empty otherwise
    int m_nFillMode = ALTERNATE;
};
