// CScreenPolyline: how a curve or arc last looked on the screen, kept with it by the drawing
// view: the device pixels of its polyline, and everything they were found from (the entity's
// geometry, the view's scale and origins and the device context's mapping but its viewport
// origin) as exact bit patterns. The view finds the pixels again whenever any of that differs, so
// a change of the entity or of the zoom drops them without the entity having to say so; a scroll,
// which moves the viewport origin alone, moves them with it when they are movable. A copy of an
// entity starts without them.
#pragma once

#include "Gdi.h"
#include "PixelsMove.h"

#include <cstdint>
#include <vector>

struct CScreenPolyline {
    CScreenPolyline() = default;
    // Copies start empty: what the view kept belongs to the entity it drew.
    CScreenPolyline(const CScreenPolyline&) {}
    CScreenPolyline& operator=(const CScreenPolyline&) { return *this; }

    std::vector<uint32_t> from;
    std::vector<CPoint> pixels;
    // The viewport origin the pixels are for, and how they move with it.
    CPoint at;
    CPixelsMove move;
};

// CScreenPicture: how the members of a pattern piece last looked on the screen, kept with the
// piece by the drawing view: every pixel their polylines set, in order, with the pen colour and
// raster operation of each run of polylines set in one pen, and everything the pixels were found from (each member's
// kind, pen, state and geometry, the view's transform and display flags, the device context's
// mapping but its viewport origin, raster operation and image) as exact bit patterns. The view
// draws the members anew whenever any of that differs; after a scroll, which moves the viewport
// origin and the clip box alone, it moves the pixels with them when the picture is movable and
// stays on the image. A copy of a piece starts without it.
struct CScreenPicture {
    CScreenPicture() = default;
    CScreenPicture(const CScreenPicture&) {}
    CScreenPicture& operator=(const CScreenPicture&) { return *this; }

    std::vector<uint32_t> from;
    // Three words a run of polylines set one after another in one pen colour and raster
    // operation: colour, raster operation, pixel count.
    std::vector<uint32_t> runs;
    // Offsets of the pixels into the image's rows.
    std::vector<uint32_t> pixels;
    // The image's width, height and row length in pixels.
    int image[3] = {0, 0, 0};
    // Where the device context's current position was left, in logical units.
    CPoint end;
    // The viewport origin and the clip box of the repaint (logical units) the pixels are for;
    // the box of the polylines' device points; and how the pixels move with the viewport origin:
    // not at all unless every member was drawn (none left out by the clip box) and none reached
    // off the image; else as every curve's polyline moves.
    CPoint at;
    int clip[4] = {0, 0, 0, 0};
    int box[4] = {0, 0, -1, -1};
    CPixelsMove move;
    // Whether the pixels stand for the members: false when something of them was drawn otherwise
    // (the members are then painted one by one while from stays the same, without keeping).
    bool whole = false;
    // A box in model units holding every member drawn (left, bottom, right, top), found as they
    // were painted for from; known only when each member had one that cheap. It holds as long as
    // the members' part of from does, whatever the view.
    float members[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool membersKnown = false;
};
