// CPageLimits: the laying area a cut piece is tested against before it is placed on a page or a
// plotter sheet: its width (across, y) and length (along, x) in centimetres and the margin kept
// free at its lower and upper edge in y, in millimetres. There is no margin in x.
//
// A plain record: every field starts at 0, so a default record is an area of no size, which no
// piece fits except one lying exactly at its origin with no extent.
#pragma once

#include <cstdint>

class CPageLimits {
public:
    CPageLimits() = default;
    CPageLimits(int32_t widthCm, int32_t lengthCm, int32_t marginMm)
        : width(widthCm), length(lengthCm), margin(marginMm)
    {
    }
    CPageLimits(const CPageLimits&) = default;
    CPageLimits& operator=(const CPageLimits&) = default;
    virtual ~CPageLimits() = default;

    int32_t width = 0;  // centimetres, compared in y
    int32_t length = 0; // centimetres, compared in x
    int32_t margin = 0; // millimetres, at the lower and the upper edge in y
};
