// Glyph outlines and character widths for plotter text: the outline of one character of a
// LOGFONT's face as the font file holds it (polygons of line and quadratic-spline records,
// coordinates in 16.16 fixed units with y upward from the base line), read through FreeType from
// the installed font that writes the face (InstalledFamilyForFace, then fontconfig).
#pragma once

#include "Font.h"

#include <cstdint>
#include <string>
#include <vector>

// A 16.16 fixed value of v: trunc(v × 65536), held to the int32 range.
int32_t ToFixed(double v);

struct POINTFX {
    int32_t x = 0; // 16.16 fixed
    int32_t y = 0;
};

// A 2 × 2 transform of 16.16 fixed values applied to the outline: x' = eM11 x + eM21 y,
// y' = eM12 x + eM22 y.
struct MAT2 {
    int32_t eM11 = 0x10000;
    int32_t eM12 = 0;
    int32_t eM21 = 0;
    int32_t eM22 = 0x10000;
};

// Left bearing (A), black-box width (B) and right bearing (C) of a character; A + B + C is its
// advance.
struct ABC {
    int32_t abcA = 0;
    uint32_t abcB = 0;
    int32_t abcC = 0;
};

struct GLYPHMETRICS {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    int32_t gmptGlyphOriginX = 0;
    int32_t gmptGlyphOriginY = 0;
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};

enum : uint16_t { TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2 };

// One record of a polygon: a line through its points, or a quadratic B-spline whose points are
// control points with the on-curve points between two of them implied, its last point on the
// curve. Each record begins where the one before ended (the first at the polygon's start).
struct TTPOLYCURVE {
    uint16_t wType = TT_PRIM_LINE;
    std::vector<POINTFX> apfx;
};

// One closed contour: the start point and its records; the contour closes from its last point
// back to the start.
struct TTPOLYGON {
    POINTFX pfxStart;
    std::vector<TTPOLYCURVE> curves;
};

// The outline of the character (one character as UTF-8) in the LOGFONT's face at |lfHeight|
// units to the em (16 when 0), transformed by the matrix; the font's escapement plays no part.
// False, with the polygons emptied, when no font file writes the face or the character cannot be
// loaded (error says why); a character without contours (a space) answers true with none.
bool GetGlyphOutline(const LOGFONT& lf, const std::string& utf8Char, const MAT2& transform, GLYPHMETRICS* metrics,
                     std::vector<TTPOLYGON>* polygons, std::string* error = nullptr);

// The font file (and the face's index in it) that writes the LOGFONT's face; empty when none.
std::string GlyphFontFile(const LOGFONT& lf, int* faceIndex = nullptr);
