// CScreenPolyline: how a curve or arc last looked on the screen, kept with it by the drawing
// view: the device pixels of its polyline, and everything they were found from (the entity's
// geometry, the view's scale and origins and the device context's mapping) as exact bit
// patterns. The view finds the pixels again whenever any of that differs, so a change of the
// entity or of the zoom drops them without the entity having to say so; a copy of an entity
// starts without them.
#pragma once

#include "Gdi.h"

#include <cstdint>
#include <vector>

struct CScreenPolyline {
    CScreenPolyline() = default;
    // Copies start empty: what the view kept belongs to the entity it drew.
    CScreenPolyline(const CScreenPolyline&) {}
    CScreenPolyline& operator=(const CScreenPolyline&) { return *this; }

    std::vector<uint32_t> from;
    std::vector<CPoint> pixels;
};
