// CRegionRaster: the device pixels a filled polygon region covers, as the painter fills it, kept
// by whoever paints the same region again and again (a mark region's hatch on the drawing view).
// The painter finds them once, for a region lying inside its image, and sets them again with the
// brush selected at each repaint: a scroll, which moves the viewport origin alone, moves them
// with it. The keeper's own key (from) says what the polygon was found from; the painter keeps
// beside the pixels the mapping they were found through, its viewport origin aside. A copy starts
// empty: what was kept belongs to the entity painted.
#pragma once

#include "Gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CRegionRaster {
    CRegionRaster() = default;
    CRegionRaster(const CRegionRaster&) {}
    CRegionRaster& operator=(const CRegionRaster&) { return *this; }

    // The keeper's key of what the polygon was found from (the painter does not look at it).
    std::vector<uint32_t> from;
    // Whether spans hold the pixels of the polygon the key stands for.
    bool known = false;
    // The mapping the pixels were found through: mapping mode, window origin, resolution, and
    // the fill rule.
    int32_t mapping[6] = {0, 0, 0, 0, 0, 0};
    // The viewport origin they are for, and the box of the polygon's device points there (left,
    // top, right, bottom, all inclusive).
    CPoint at;
    int32_t box[4] = {0, 0, -1, -1};
    // The covered pixels, a row at a time from the top: y, the first column and the column after
    // the last of each span, in device pixels at the viewport origin at.
    std::vector<int32_t> spans;

    // Forgets the pixels (and the key), keeping no memory.
    void Forget()
    {
        std::vector<uint32_t>().swap(from);
        std::vector<int32_t>().swap(spans);
        known = false;
    }
    // Bytes held, for a view's account of what it keeps.
    std::size_t Bytes() const { return sizeof(*this) + from.capacity() * sizeof(uint32_t) + spans.capacity() * sizeof(int32_t); }
};
